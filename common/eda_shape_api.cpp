/*
 * Carries a graphic shape across its boundaries: builds one from a geometry primitive, packs it
 * into and reads it back from a protobuf message, names and describes it for the user, and
 * compares two of them. Each task switches on m_shape, which decides the meaning of m_start and
 * m_end and whether the arc, curve or polygon members count. Packing sends defining points only,
 * so reading must derive the arc centre and the flattened curve again. Equality is exact, Compare
 * gives a tolerant ordering, and Similarity gives a score from the same members, falling from 1.0
 * towards 0.
 */
#include "eda_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <google/protobuf/any.pb.h>
#include <wx/debug.h>
#include <wx/intl.h>

#include <api/api_utils.h>
#include <eda_units.h>
#include <geometry/shape_arc.h>
#include <geometry/shape_circle.h>
#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>
#include <geometry/shape_rect.h>
#include <geometry/shape_segment.h>
#include <geometry/shape_simple.h>
#include <qoapi/common/types/base_types.pb.h>
#include <units_provider.h>
#include <widgets/msgpanel.h>

#include "eda_shape_private.h"

using namespace qoapi::common;

namespace
{
/// Wire value of a line style; 0 for a style outside the enumeration.
types::StrokeLineStyle shapeStyleToWire( LINE_STYLE aStyle )
{
    switch( aStyle )
    {
    case LINE_STYLE::DEFAULT:
    case LINE_STYLE::SOLID: return types::SLS_SOLID;
    case LINE_STYLE::DASH: return types::SLS_DASH;
    case LINE_STYLE::DOT: return types::SLS_DOT;
    case LINE_STYLE::DASH_DOT: return types::SLS_DASHDOT;
    case LINE_STYLE::DASH_DOT_DOT: return types::SLS_DASHDOTDOT;
    }

    // Reached only by a value outside the enumeration, since each case returns. Serialize then
    // leaves the style field unset, and Deserialize, finding no style it knows, keeps the one the
    // stroke already has.
    return types::SLS_UNKNOWN;
}


/// Length of the longest run of consecutive elements both lists hold in the same order.
template <typename T>
int longestCommonRun( const std::vector<T>& aA, const std::vector<T>& aB )
{
    if( aA.empty() || aB.empty() )
        return 0;

    // The extra element at index 0 is never written and stays 0, so a run that starts at the first
    // element of aB needs no special case.
    std::vector<int> previous( aB.size() + 1, 0 );
    std::vector<int> current( aB.size() + 1, 0 );
    int              best = 0;

    for( size_t i = 1; i <= aA.size(); ++i )
    {
        for( size_t j = 1; j <= aB.size(); ++j )
        {
            // A mismatch resets the run to 0, because the elements must be consecutive; carrying
            // the old value over would count a subsequence with gaps.
            current[j] = aA[i - 1] == aB[j - 1] ? previous[j - 1] + 1 : 0;
            best = std::max( best, current[j] );
        }

        // The finished row becomes the one to look back on. The stale values now in current do no
        // harm, as the inner loop overwrites each index from 1 up before reading it.
        std::swap( previous, current );
    }

    return best;
}


/// The steps between the polygon's vertices in global order, the first from the origin.
std::vector<VECTOR2I> polygonSteps( const SHAPE_POLY_SET* aPoly )
{
    std::vector<VECTOR2I> steps;

    if( !aPoly )
        return steps;

    VECTOR2I previous( 0, 0 );

    for( int i = 0; i < aPoly->TotalVertices(); ++i )
    {
        const VECTOR2I& vertex = aPoly->CVertex( i );
        steps.push_back( previous - vertex );
        previous = vertex;
    }

    return steps;
}


// Writes the value in the user's current units; aUnits is dereferenced and must not be null.
wxString shapeDistanceText( UNITS_PROVIDER* aUnits, double aValue )
{
    return EDA_UNIT_UTILS::UI::StringFromValue( aUnits->GetIuScale(), aUnits->GetUserUnits(), aValue, true );
}


// The unit is fixed to degrees here, whatever unit the user has chosen for lengths.
wxString shapeAngleText( UNITS_PROVIDER* aUnits, const EDA_ANGLE& aAngle )
{
    return EDA_UNIT_UTILS::UI::StringFromValue( aUnits->GetIuScale(), EDA_UNITS::DEGREES, aAngle.AsDegrees(),
                                                true );
}
} // namespace


// Starts as UNDEFINED with zero width and unset fill, and each known primitive overwrites what it
// can supply. Rectangles, circles and simple polygons leave the width at 0, while segments, chains
// and arcs bring their own.
EDA_SHAPE::EDA_SHAPE( const SHAPE& aShape ) :
        m_shape( SHAPE_T::UNDEFINED ),
        m_stroke( 0, LINE_STYLE::DEFAULT, COLOR4D::UNSPECIFIED ),
        m_fill( FILL_UNSET ),
        m_fillColor( 0.0, 0.0, 0.0, 1.0 )
{
    switch( aShape.Type() )
    {
    case SH_RECT:
    {
        const auto& rect = static_cast<const SHAPE_RECT&>( aShape );
        m_shape = SHAPE_T::S_RECT;
        m_start = rect.GetPosition();
        // The far corner is position plus size: a rectangle at (10,20), 30 wide and 5 high, ends
        // at (40,25).
        m_end = rect.GetPosition() + VECTOR2I( rect.GetWidth(), rect.GetHeight() );
        break;
    }

    case SH_SEGMENT:
    {
        const auto& segment = static_cast<const SHAPE_SEGMENT&>( aShape );
        m_shape = SHAPE_T::S_SEGMENT;
        m_start = segment.GetSeg().A;
        m_end = segment.GetSeg().B;
        m_stroke.SetWidth( segment.GetWidth() );
        break;
    }

    case SH_LINE_CHAIN:
    {
        const auto& chain = static_cast<const SHAPE_LINE_CHAIN&>( aShape );
        m_shape = SHAPE_T::S_POLYGON;
        m_poly = std::make_unique<SHAPE_POLY_SET>();
        // Kept as it is: an open chain stays open.
        m_poly->Outline( m_poly->NewOutline() ) = chain;
        m_stroke.SetWidth( chain.Width() );
        break;
    }

    case SH_CIRCLE:
    {
        const auto& circle = static_cast<const SHAPE_CIRCLE&>( aShape );
        m_shape = SHAPE_T::S_CIRCLE;
        m_start = circle.GetCenter();
        // Any point of the circle would do as the end; the one at the right is exact in integers.
        // Centre (100,50) with radius 20 gives (120,50).
        m_end = circle.GetCenter() + VECTOR2I( circle.GetRadius(), 0 );
        break;
    }

    case SH_SIMPLE:
        m_shape = SHAPE_T::S_POLYGON;
        // GetPolygonSet creates the empty set that the outline is appended to. The edges are
        // straight, so an error of 0 asks for no approximation.
        static_cast<const SHAPE_SIMPLE&>( aShape ).TransformToPolygon( GetPolygonSet(), 0, ERROR_INSIDE );
        break;

    case SH_ARC:
    {
        const auto& arc = static_cast<const SHAPE_ARC&>( aShape );
        m_shape = SHAPE_T::S_ARC;
        SetArcGeometry( arc.GetP0(), arc.GetArcMid(), arc.GetP1() );
        m_stroke.SetWidth( arc.GetWidth() );
        break;
    }

    default: break;
    }
}


// Touching a mutable_ accessor of one geometry selects that member of the message's oneof, and
// Deserialize switches on that choice. A case must therefore touch its own geometry only, or the
// last one touched would replace the others.
void EDA_SHAPE::Serialize( google::protobuf::Any& aContainer ) const
{
    types::GraphicShape shape;

    types::GraphicAttributes* attributes = shape.mutable_attributes();
    // Takes the width through the virtual GetWidth, so a derived item's override is what gets
    // sent, not necessarily the width in m_stroke.
    attributes->mutable_stroke()->mutable_width()->set_value_nm( int64_t( GetWidth() ) );

    if( types::StrokeLineStyle style = shapeStyleToWire( m_stroke.GetLineStyle() ); style != types::SLS_UNKNOWN )
        attributes->mutable_stroke()->set_style( style );

    attributes->mutable_fill()->set_fill_type( m_fill == FILLED_SHAPE ? types::GFT_FILLED : types::GFT_UNFILLED );

    switch( m_shape )
    {
    case SHAPE_T::S_SEGMENT:
        PackVector2( *shape.mutable_segment()->mutable_start(), m_start );
        PackVector2( *shape.mutable_segment()->mutable_end(), m_end );
        break;

    case SHAPE_T::S_RECT:
        PackVector2( *shape.mutable_rectangle()->mutable_top_left(), m_start );
        PackVector2( *shape.mutable_rectangle()->mutable_bottom_right(), m_end );
        shape.mutable_rectangle()->mutable_corner_radius()->set_value_nm( m_cornerRadius );
        break;

    case SHAPE_T::S_ARC:
        PackVector2( *shape.mutable_arc()->mutable_start(), m_start );
        // The middle point goes out in place of the centre: with both ends it fixes the radius and
        // which way the arc bulges.
        PackVector2( *shape.mutable_arc()->mutable_mid(), GetArcMid() );
        PackVector2( *shape.mutable_arc()->mutable_end(), m_end );
        break;

    case SHAPE_T::S_CIRCLE:
        PackVector2( *shape.mutable_circle()->mutable_center(), m_start );
        PackVector2( *shape.mutable_circle()->mutable_radius_point(), m_end );
        break;

    // The const GetPolygonSet makes an empty set on first use, so a polygon without points is
    // still sent as a polygon.
    case SHAPE_T::S_POLYGON: PackPolySet( *shape.mutable_polygon(), GetPolygonSet() ); break;

    case SHAPE_T::S_CURVE:
        PackVector2( *shape.mutable_bezier()->mutable_start(), m_start );
        PackVector2( *shape.mutable_bezier()->mutable_control1(), m_bezierC1 );
        PackVector2( *shape.mutable_bezier()->mutable_control2(), m_bezierC2 );
        PackVector2( *shape.mutable_bezier()->mutable_end(), m_end );
        break;

    default:
        // An UNDEFINED shape asserts but is still packed, with attributes and no geometry. Reading
        // such a message leaves the receiver's kind as it was.
        wxOnAssert( "common/eda_shape", __LINE__, "Serialize", "false",
                    wxS( "Unhandled shape in EDA_SHAPE::Serialize" ) );
        break;
    }

    aContainer.PackFrom( shape );
}


// Returns false before any member is touched when the container holds another message type or
// can't be parsed, so a failed call leaves the shape intact. A message without geometry still
// returns true.
bool EDA_SHAPE::Deserialize( const google::protobuf::Any& aContainer )
{
    types::GraphicShape shape;

    if( !aContainer.UnpackTo( &shape ) )
        return false;

    // The cases below write only the members of their own kind. Without this reset, a segment read
    // over a curve would keep the old control points, which operator==, for one, compares whatever
    // the kind.
    m_endsSwapped = false;
    m_proxyItem = false;
    m_editState = 0;
    m_start = m_end = m_arcCenter = m_bezierC1 = m_bezierC2 = VECTOR2I( 0, 0 );
    m_arcMidCache = ARC_MID_CACHE();

    // Goes through the virtual SetFilled, so a derived item can choose its own stored fill.
    SetFilled( shape.attributes().fill().fill_type() == types::GFT_FILLED );

    m_stroke.SetWidth( static_cast<int>( shape.attributes().stroke().width().value_nm() ) );
    // Raised by hand because most of the geometry below is assigned straight to the members,
    // bypassing the setters that would mark the hatching stale.
    m_hatchingDirty = true;

    switch( shape.attributes().stroke().style() )
    {
    case types::SLS_DEFAULT: m_stroke.SetLineStyle( LINE_STYLE::DEFAULT ); break;
    case types::SLS_SOLID: m_stroke.SetLineStyle( LINE_STYLE::SOLID ); break;
    case types::SLS_DASH: m_stroke.SetLineStyle( LINE_STYLE::DASH ); break;
    case types::SLS_DOT: m_stroke.SetLineStyle( LINE_STYLE::DOT ); break;
    case types::SLS_DASHDOT: m_stroke.SetLineStyle( LINE_STYLE::DASH_DOT ); break;
    case types::SLS_DASHDOTDOT: m_stroke.SetLineStyle( LINE_STYLE::DASH_DOT_DOT ); break;
    default: break;
    }

    switch( shape.geometry_case() )
    {
    case types::GraphicShape::kSegment:
        m_shape = SHAPE_T::S_SEGMENT;
        m_start = UnpackVector2( shape.segment().start() );
        m_end = UnpackVector2( shape.segment().end() );
        break;

    case types::GraphicShape::kRectangle:
        m_shape = SHAPE_T::S_RECT;
        m_start = UnpackVector2( shape.rectangle().top_left() );
        m_end = UnpackVector2( shape.rectangle().bottom_right() );
        SetCornerRadius( static_cast<int>( shape.rectangle().corner_radius().value_nm() ) );
        break;

    case types::GraphicShape::kArc:
        m_shape = SHAPE_T::S_ARC;
        // Only three points travel, and the centre was zeroed above, so the arc is set through
        // SetArcGeometry and not by assigning the ends.
        SetArcGeometry( UnpackVector2( shape.arc().start() ), UnpackVector2( shape.arc().mid() ),
                        UnpackVector2( shape.arc().end() ) );
        break;

    case types::GraphicShape::kCircle:
        m_shape = SHAPE_T::S_CIRCLE;
        m_start = UnpackVector2( shape.circle().center() );
        m_end = UnpackVector2( shape.circle().radius_point() );
        break;

    case types::GraphicShape::kPolygon:
    {
        m_shape = SHAPE_T::S_POLYGON;
        SHAPE_POLY_SET& poly = GetPolygonSet();
        poly = UnpackPolySet( shape.polygon() );

        // Fracturing joins each hole to its outline by a cut, so the stored polygon consists of
        // outlines alone.
        if( poly.HasHoles() )
            poly.Fracture( true );

        break;
    }

    case types::GraphicShape::kBezier:
        m_shape = SHAPE_T::S_CURVE;
        m_start = UnpackVector2( shape.bezier().start() );
        m_bezierC1 = UnpackVector2( shape.bezier().control1() );
        m_bezierC2 = UnpackVector2( shape.bezier().control2() );
        m_end = UnpackVector2( shape.bezier().end() );
        // The flattened points are not part of the message. They depend on the ends and both
        // control points, so this must follow the four assignments.
        RefreshBezierPoints( getOwnMaxError() );
        break;

    default: break;
    }

    return true;
}


// A proxy item stands for something other than a plain graphic, so its names are looked up first;
// only segments and rectangles have one. The untranslated "?" marks a kind without a name.
wxString EDA_SHAPE::GetShortKindName() const
{
    if( IsProxyItem() )
    {
        switch( m_shape )
        {
        case SHAPE_T::S_SEGMENT: return _( "Thermal Spoke" );
        case SHAPE_T::S_RECT: return _( "Number Box" );
        default: return wxS( "?" );
        }
    }

    switch( m_shape )
    {
    case SHAPE_T::S_SEGMENT: return _( "Line" );
    case SHAPE_T::S_RECT: return _( "Rect" );
    case SHAPE_T::S_ARC: return _( "Arc" );
    case SHAPE_T::S_CIRCLE: return _( "Circle" );
    case SHAPE_T::S_POLYGON: return _( "Polygon" );
    case SHAPE_T::S_CURVE: return _( "Bezier Curve" );
    default: return wxS( "?" );
    }
}


wxString EDA_SHAPE::GetKindName() const
{
    if( IsProxyItem() )
    {
        switch( m_shape )
        {
        case SHAPE_T::S_SEGMENT: return _( "Thermal Spoke Template" );
        case SHAPE_T::S_RECT: return _( "Pad Number Box" );
        default: return _( "Unrecognized" );
        }
    }

    switch( m_shape )
    {
    case SHAPE_T::S_SEGMENT: return _( "Segment" );
    case SHAPE_T::S_RECT: return _( "Rectangle" );
    case SHAPE_T::S_ARC: return _( "Arc" );
    case SHAPE_T::S_CIRCLE: return _( "Circle" );
    case SHAPE_T::S_POLYGON: return _( "Polygon" );
    case SHAPE_T::S_CURVE: return _( "Curve" );
    default: return _( "Unrecognized" );
    }
}


// Appends to aList and keeps what is there: the kind, then measures that depend on it, then the
// stroke's entries. An UNDEFINED shape gets no measures but still shows its kind and stroke.
void EDA_SHAPE::AppendShapeMsgPanelInfo( UNITS_PROVIDER* aUnitsProvider, std::vector<MSG_PANEL_ENTRY>& aList ) const
{
    auto add = [&]( const wxString& aUpper, const wxString& aLower )
    {
        MSG_PANEL_ENTRY entry;
        entry.upperText = aUpper;
        entry.lowerText = aLower;
        aList.push_back( entry );
    };

    add( _( "Shape" ), GetKindName() );

    switch( m_shape )
    {
    case SHAPE_T::S_SEGMENT:
        add( _( "Length" ), shapeDistanceText( aUnitsProvider, ShapePointDistance( m_start, m_end ) ) );
        add( _( "Angle" ), shapeAngleText( aUnitsProvider, GetSegmentDirection() ) );
        break;

    case SHAPE_T::S_RECT:
        // The corners may come in any order, hence the absolute value. Widening to double before
        // subtracting matters for far corners: -2000000000 and 2000000000 lie 4000000000 apart,
        // more than an int holds.
        add( _( "Width" ), shapeDistanceText( aUnitsProvider, std::abs( double( m_start.x ) - m_end.x ) ) );
        add( _( "Height" ), shapeDistanceText( aUnitsProvider, std::abs( double( m_start.y ) - m_end.y ) ) );
        break;

    case SHAPE_T::S_ARC:
        add( _( "Length" ), shapeDistanceText( aUnitsProvider, GetLength() ) );
        add( _( "Angle" ), shapeAngleText( aUnitsProvider, GetArcAngle() ) );
        add( _( "Radius" ), shapeDistanceText( aUnitsProvider, GetRadius() ) );
        break;

    case SHAPE_T::S_CIRCLE: add( _( "Radius" ), shapeDistanceText( aUnitsProvider, GetRadius() ) ); break;

    case SHAPE_T::S_POLYGON: add( _( "Points" ), wxString::Format( wxS( "%d" ), GetPointCount() ) ); break;

    case SHAPE_T::S_CURVE: add( _( "Length" ), shapeDistanceText( aUnitsProvider, GetLength() ) ); break;

    default: break;
    }

    m_stroke.GetMsgPanelInfo( aUnitsProvider, aList, true, true );
}


bool EDA_SHAPE::operator==( const EDA_SHAPE& aOther ) const
{
    if( m_shape != aOther.m_shape || m_fill != aOther.m_fill || m_stroke.GetWidth() != aOther.m_stroke.GetWidth()
        || m_stroke.GetLineStyle() != aOther.m_stroke.GetLineStyle() || m_fillColor != aOther.m_fillColor
        || m_start != aOther.m_start || m_end != aOther.m_end || m_arcCenter != aOther.m_arcCenter
        || m_bezierC1 != aOther.m_bezierC1 || m_bezierC2 != aOther.m_bezierC2
        || m_bezierPoints != aOther.m_bezierPoints )
    {
        return false;
    }

    // No polygon counts as zero vertices, so a missing set equals an empty one. The loop below
    // runs only for equal, non-zero counts, which means both pointers are set there.
    int count = m_poly ? m_poly->TotalVertices() : 0;
    int otherCount = aOther.m_poly ? aOther.m_poly->TotalVertices() : 0;

    if( count != otherCount )
        return false;

    for( int i = 0; i < count; ++i )
    {
        if( m_poly->CVertex( i ) != aOther.m_poly->CVertex( i ) )
            return false;
    }

    return true;
}


// Negative places this shape before aOther, positive after it, and 0 means no difference beyond
// the tolerance. The first deciding member wins, so the order of the tests is the sort order:
// position, kind, details of the kind, stroke, fill. aOther must not be null.
int EDA_SHAPE::Compare( const EDA_SHAPE* aOther ) const
{
    constexpr int64_t EPSILON = 2;

// Returns from Compare itself, not just from the macro. Coordinates 2 apart count as equal and
// fall through to the next test, while 3 apart returns 3. The subtraction is done in 64 bits and
// clamped, so 2000000000 against -2000000000 gives 2147483647 and not a wrapped, wrong sign.
#define EPSILON_RETURN( mine, theirs )                                                          \
    do                                                                                          \
    {                                                                                           \
        int64_t difference = int64_t( mine ) - int64_t( theirs );                               \
        if( std::llabs( difference ) > EPSILON )                                                \
            return int( std::clamp<int64_t>( difference, INT32_MIN, INT32_MAX ) );              \
    } while( false )

// For kinds, counts, radii and styles, where a difference of 1 already matters and a tolerance
// would hide it.
#define EXACT_RETURN( mine, theirs )                                                            \
    do                                                                                          \
    {                                                                                           \
        int64_t difference = int64_t( mine ) - int64_t( theirs );                               \
        if( difference != 0 )                                                                   \
            return int( std::clamp<int64_t>( difference, INT32_MIN, INT32_MAX ) );              \
    } while( false )

    EPSILON_RETURN( m_start.x, aOther->m_start.x );
    EPSILON_RETURN( m_start.y, aOther->m_start.y );
    EPSILON_RETURN( m_end.x, aOther->m_end.x );
    EPSILON_RETURN( m_end.y, aOther->m_end.y );
    EXACT_RETURN( int( m_shape ), int( aOther->m_shape ) );

    int vertices = m_poly ? m_poly->TotalVertices() : 0;
    int otherVertices = aOther->m_poly ? aOther->m_poly->TotalVertices() : 0;

    // The kinds are equal from here on, so switching on this shape's kind alone is enough.
    switch( m_shape )
    {
    case SHAPE_T::S_RECT: EXACT_RETURN( m_cornerRadius, aOther->m_cornerRadius ); break;

    case SHAPE_T::S_ARC:
    {
        // Two arcs can share both ends and still bulge differently; their middle points tell them
        // apart.
        VECTOR2I mid = GetArcMid();
        VECTOR2I otherMid = aOther->GetArcMid();
        EPSILON_RETURN( mid.x, otherMid.x );
        EPSILON_RETURN( mid.y, otherMid.y );
        break;
    }

    case SHAPE_T::S_CURVE:
        EPSILON_RETURN( m_bezierC1.x, aOther->m_bezierC1.x );
        EPSILON_RETURN( m_bezierC1.y, aOther->m_bezierC1.y );
        EPSILON_RETURN( m_bezierC2.x, aOther->m_bezierC2.x );
        EPSILON_RETURN( m_bezierC2.y, aOther->m_bezierC2.y );
        break;

    case SHAPE_T::S_POLYGON: EXACT_RETURN( vertices, otherVertices ); break;

    default: break;
    }

    // Only the points both shapes hold are compared; then the longer list comes after.
    size_t commonBezier = std::min( m_bezierPoints.size(), aOther->m_bezierPoints.size() );

    for( size_t i = 0; i < commonBezier; ++i )
    {
        EPSILON_RETURN( m_bezierPoints[i].x, aOther->m_bezierPoints[i].x );
        EPSILON_RETURN( m_bezierPoints[i].y, aOther->m_bezierPoints[i].y );
    }

    EXACT_RETURN( m_bezierPoints.size(), aOther->m_bezierPoints.size() );

    // Zero when either polygon is missing, which keeps the loop from dereferencing a null m_poly.
    int commonVertices = std::min( vertices, otherVertices );

    for( int i = 0; i < commonVertices; ++i )
    {
        const VECTOR2I& mine = m_poly->CVertex( i );
        const VECTOR2I& theirs = aOther->m_poly->CVertex( i );
        EPSILON_RETURN( mine.x, theirs.x );
        EPSILON_RETURN( mine.y, theirs.y );
    }

    // Already settled for S_POLYGON in the switch; this decides for another kind that holds a
    // polygon.
    EXACT_RETURN( vertices, otherVertices );

    EPSILON_RETURN( m_stroke.GetWidth(), aOther->m_stroke.GetWidth() );
    EXACT_RETURN( int( m_stroke.GetLineStyle() ), int( aOther->m_stroke.GetLineStyle() ) );

#undef EPSILON_RETURN
#undef EXACT_RETURN

    // Both values are small enumerators, so a plain subtraction can't overflow.
    return int( m_fill ) - int( aOther->m_fill );
}


// Shapes of different kinds score 0. Otherwise the score starts at 1.0 and each difference
// multiplies it by 0.9, so two differing members give 0.81.
double EDA_SHAPE::Similarity( const EDA_SHAPE& aOther ) const
{
    if( m_shape != aOther.m_shape )
        return 0.0;

    double similarity = 1.0;

    auto weigh = [&]( bool aDiffers )
    {
        if( aDiffers )
            similarity *= 0.9;
    };

    weigh( m_fill != aOther.m_fill );
    weigh( m_stroke.GetWidth() != aOther.m_stroke.GetWidth() );
    weigh( m_stroke.GetLineStyle() != aOther.m_stroke.GetLineStyle() );
    weigh( m_fillColor != aOther.m_fillColor );
    weigh( m_start != aOther.m_start );
    weigh( m_end != aOther.m_end );
    weigh( m_arcCenter != aOther.m_arcCenter );
    weigh( m_bezierC1 != aOther.m_bezierC1 );
    weigh( m_bezierC2 != aOther.m_bezierC2 );

    int bezierRun = longestCommonRun( m_bezierPoints, aOther.m_bezierPoints );
    // Counts the points of both lists that lie outside the longest common run: sizes 5 and 4 with
    // a run of 3 give 9 - 6 = 3, a factor of 0.729. Identical lists give 0, and two empty ones do
    // too, which leaves the score unchanged.
    int bezierDiff = int( m_bezierPoints.size() + aOther.m_bezierPoints.size() ) - 2 * bezierRun;
    similarity *= std::pow( 0.9, bezierDiff );

    // Passes the raw pointer, since GetPolygonSet would create a set just for the comparison. A
    // four-point polygon that was only moved differs in its first step: 8 - 2 * 3 = 2, a factor of
    // 0.81.
    std::vector<VECTOR2I> steps = polygonSteps( m_poly.get() );
    std::vector<VECTOR2I> otherSteps = polygonSteps( aOther.m_poly.get() );
    int polyDiff = int( steps.size() + otherSteps.size() ) - 2 * longestCommonRun( steps, otherSteps );
    similarity *= std::pow( 0.9, polyDiff );

    return similarity;
}
