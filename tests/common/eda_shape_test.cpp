/*
 * Tests EDA_SHAPE on its own, without a derived drawing item: geometry queries, step by step
 * editing, transforms, outlines and hatching, hit tests, and the protobuf form. TEST_SHAPE opens
 * the protected members, and makeRect() and makeArc() build many of the shapes the tests start
 * from. Much of what is checked is state kept beside the points, such as the arc's mid point
 * cache, the edit state and the hatching with its dirty flag, and whether a call carries it along,
 * keeps it or drops it.
 */
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <google/protobuf/any.pb.h>

#include <api/api_utils.h>
#include <eda_shape.h>
#include <eda_units.h>
#include <geometry/shape_arc.h>
#include <geometry/shape_circle.h>
#include <geometry/shape_compound.h>
#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>
#include <geometry/shape_segment.h>
#include <geometry/shape_simple.h>
#include <origin_transforms.h>
#include <qoapi/common/types/base_types.pb.h>
#include <qoapi/common/types/text.pb.h>
#include <units_provider.h>
#include <widgets/msgpanel.h>

#include "assert_recorder.h"

namespace
{
/// A shape with its protected operations opened up.
class TEST_SHAPE : public EDA_SHAPE
{
public:
    TEST_SHAPE( SHAPE_T aType, int aWidth = 0, FILL_T aFill = NO_FILL ) : EDA_SHAPE( aType, aWidth, aFill ) {}

    using EDA_SHAPE::beginEdit;
    using EDA_SHAPE::calcEdit;
    using EDA_SHAPE::continueEdit;
    using EDA_SHAPE::endEdit;
    using EDA_SHAPE::flip;
    using EDA_SHAPE::getBoundingBox;
    using EDA_SHAPE::getPosition;
    using EDA_SHAPE::hitTest;
    using EDA_SHAPE::makeEffectiveShapes;
    using EDA_SHAPE::move;
    using EDA_SHAPE::rotate;
    using EDA_SHAPE::scale;
    using EDA_SHAPE::setPosition;
    using EDA_SHAPE::m_arcCenter;
    using EDA_SHAPE::m_bezierPoints;
    using EDA_SHAPE::m_editState;

    // Writes the three points straight into the members. Unlike SetArcGeometry() it gives no mid
    // point and does not reorder the ends, so a test decides itself which end is the start.
    void SetArcPoints( const VECTOR2I& aCenter, const VECTOR2I& aStart, const VECTOR2I& aEnd )
    {
        m_arcCenter = aCenter;
        m_start = aStart;
        m_end = aEnd;
    }
};


TEST_SHAPE makeRect( const VECTOR2I& aStart, const VECTOR2I& aEnd, int aWidth = 0, FILL_T aFill = NO_FILL )
{
    TEST_SHAPE rect( SHAPE_T::S_RECT, aWidth, aFill );
    rect.SetStart( aStart );
    rect.SetEnd( aEnd );
    return rect;
}


// The arc runs from aStart to aEnd by rising angle, so (100, 0) to (0, 100) about the origin is 90
// degrees, and equal ends make a full circle.
TEST_SHAPE makeArc( const VECTOR2I& aCenter, const VECTOR2I& aStart, const VECTOR2I& aEnd, int aWidth = 0 )
{
    TEST_SHAPE arc( SHAPE_T::S_ARC, aWidth );
    arc.SetArcPoints( aCenter, aStart, aEnd );
    return arc;
}


std::vector<VECTOR2I> outlinePoints( const EDA_SHAPE& aShape )
{
    return aShape.GetPolygonSet().COutline( 0 ).CPoints();
}


// Takes over the shapes: each one is deleted once its type is noted, so the pointers in the
// caller's vector must not be used afterwards.
std::vector<SHAPE_TYPE> kindsOf( const std::vector<SHAPE*>& aShapes )
{
    std::vector<SHAPE_TYPE> kinds;

    for( SHAPE* shape : aShapes )
    {
        kinds.push_back( shape->Type() );
        delete shape;
    }

    return kinds;
}


/// The spacing of hatch lines of slope -1: the smallest step between their intercepts.
int hatchSpacing( const std::vector<SEG>& aLines )
{
    // On a line of slope -1 the sum x + y is the same at every point, so it identifies the line.
    // The set sorts the sums and merges segments lying on one line.
    std::set<int64_t> intercepts;

    for( const SEG& line : aLines )
        intercepts.insert( int64_t( line.A.x ) + line.A.y );

    int64_t smallest = INT64_MAX;
    int64_t previous = INT64_MIN;

    for( int64_t value : intercepts )
    {
        // A step of 1 is taken as rounding of one and the same line. Intercepts 0, 1000, 1001 and
        // 2001 give the steps 1000, 1 and 1000, and the answer is 1000. At least two lines more
        // than 1 apart are needed for a real result.
        if( previous != INT64_MIN && value - previous > 1 )
            smallest = std::min( smallest, value - previous );

        previous = value;
    }

    return int( smallest );
}
} // namespace


TEST( EdaShapeGeometry, RadiusAndArcQueries )
{
    struct RADIUS_CASE
    {
        VECTOR2I end;
        int      radius;
    };

    // A radius of 0 is raised to 1, and the diagonal of (1, 1), about 1.41, rounds down to 1. In
    // the last case start and end lie 2147483648 apart, one more than an int can hold, and half of
    // that is the expected answer.
    for( const RADIUS_CASE& c : std::vector<RADIUS_CASE>{ { { 0, 0 }, 1 },
                                                          { { 3, 4 }, 5 },
                                                          { { 1, 1 }, 1 },
                                                          { { 1073741824, 1073741824 }, 1073741824 } } )
    {
        TEST_SHAPE circle( SHAPE_T::S_CIRCLE );
        circle.SetStart( c.end.x > 1000 ? VECTOR2I( -1073741824, c.end.y ) : VECTOR2I( 0, 0 ) );
        circle.SetEnd( c.end );
        EXPECT_EQ( circle.GetRadius(), c.radius ) << c.end.x;
    }

    TEST_SHAPE arc = makeArc( { 0, 0 }, { 100, 0 }, { 0, 100 } );
    EDA_ANGLE  start, end;
    arc.CalcArcAngles( start, end );
    EXPECT_EQ( start.AsDegrees(), 0.0 );
    EXPECT_EQ( end.AsDegrees(), 90.0 );
    EXPECT_EQ( arc.GetArcAngle().AsDegrees(), 90.0 );
    // The middle lies at 45 degrees, where 100 x 0.7071 rounds to 71 on both axes; the length is
    // radius times angle, about 157.08.
    EXPECT_EQ( arc.GetArcMid(), VECTOR2I( 71, 71 ) );
    EXPECT_FALSE( arc.IsClockwiseArc() );
    EXPECT_DOUBLE_EQ( arc.GetLength(), 100 * M_PI / 2 );

    TEST_SHAPE full = makeArc( { 0, 0 }, { 100, 0 }, { 100, 0 } );
    EXPECT_EQ( full.GetArcAngle().AsDegrees(), 360.0 );

    TEST_SHAPE kept( SHAPE_T::S_ARC );
    kept.SetArcGeometry( { 100, 0 }, { 0, 100 }, { -100, 0 } );
    EXPECT_EQ( kept.GetStart(), VECTOR2I( 100, 0 ) );
    EXPECT_FALSE( kept.EndsSwapped() );

    // The same three points in reverse would run by falling angle, so the ends are exchanged to
    // keep the rising direction and EndsSwapped() remembers it. The mid point is the same either
    // way.
    TEST_SHAPE swapped( SHAPE_T::S_ARC );
    swapped.SetArcGeometry( { -100, 0 }, { 0, 100 }, { 100, 0 } );
    EXPECT_EQ( swapped.GetStart(), VECTOR2I( 100, 0 ) );
    EXPECT_EQ( swapped.GetEnd(), VECTOR2I( -100, 0 ) );
    EXPECT_TRUE( swapped.EndsSwapped() );
    EXPECT_EQ( swapped.GetArcMid(), VECTOR2I( 0, 100 ) );
}


TEST( EdaShapeGeometry, BoxesCentresAndCornerRadius )
{
    TEST_SHAPE backwards = makeRect( { 100, 100 }, { 0, 0 } );
    EXPECT_EQ( backwards.GetRectangleWidth(), -100 );
    EXPECT_EQ( backwards.GetRectangleHeight(), -100 );
    EXPECT_EQ( backwards.GetRectCorners(),
               ( std::vector<VECTOR2I>{ { 100, 100 }, { 0, 100 }, { 0, 0 }, { 100, 0 } } ) );
    EXPECT_EQ( backwards.getBoundingBox(), BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 100, 100 ) ) );

    TEST_SHAPE segment( SHAPE_T::S_SEGMENT, 5 );
    segment.SetEnd( { 10, 0 } );
    // Half of the width 5 is 2 in whole numbers, so the box runs from -2 to 12 and from -2 to 2.
    EXPECT_EQ( segment.getBoundingBox(), BOX2I( VECTOR2I( -2, -2 ), VECTOR2L( 14, 4 ) ) );

    // Halves round away from zero: the centre at 1.5 becomes 2, and the one at -1.5 below becomes
    // -2.
    segment.SetEnd( { 3, 3 } );
    EXPECT_EQ( segment.getCenter(), VECTOR2I( 2, 2 ) );
    segment.SetEnd( { -3, -3 } );
    EXPECT_EQ( segment.getCenter(), VECTOR2I( -2, -2 ) );

    TEST_SHAPE rect = makeRect( { 0, 0 }, { 300, 200 } );
    // A rectangle limits the radius to half its shorter side, 200 / 2 = 100, and to no less than
    // 0. The circle below has no such limit.
    rect.SetCornerRadius( 500 );
    EXPECT_EQ( rect.GetCornerRadius(), 100 );
    rect.SetCornerRadius( -5 );
    EXPECT_EQ( rect.GetCornerRadius(), 0 );

    TEST_SHAPE circle( SHAPE_T::S_CIRCLE );
    circle.SetCornerRadius( 500 );
    EXPECT_EQ( circle.GetCornerRadius(), 500 );

    TEST_SHAPE fresh( SHAPE_T::S_CIRCLE, 0, NO_FILL );
    EXPECT_EQ( fresh.GetLineStyle(), LINE_STYLE::SOLID );
    EXPECT_FALSE( fresh.HasPolygonSet() );
    EXPECT_TRUE( fresh.IsHatchingDirty() );
}


TEST( EdaShapeGeometry, UnsupportedKindsAssertAndGiveNeutralValues )
{
    struct UNSUPPORTED_CASE
    {
        SHAPE_T                                 kind;
        const char*                             function;
        std::function<bool( const TEST_SHAPE& )> neutral;
    };

    const std::vector<UNSUPPORTED_CASE> cases = {
        { SHAPE_T::S_SEGMENT, "GetRadius", []( const TEST_SHAPE& s ) { return s.GetRadius() == 1; } },
        { SHAPE_T::UNDEFINED, "getCenter", []( const TEST_SHAPE& s ) { return s.getCenter() == VECTOR2I( 0, 0 ); } },
        { SHAPE_T::S_CIRCLE, "IsClockwiseArc", []( const TEST_SHAPE& s ) { return !s.IsClockwiseArc(); } },
        { SHAPE_T::S_ARC, "GetRectangleWidth", []( const TEST_SHAPE& s ) { return s.GetRectangleWidth() == 0; } },
        { SHAPE_T::S_RECT, "GetLength", []( const TEST_SHAPE& s ) { return s.GetLength() == 0.0; } },
        { SHAPE_T::S_CIRCLE, "GetLength", []( const TEST_SHAPE& s ) { return s.GetLength() == 0.0; } },
        { SHAPE_T::UNDEFINED, "IsClosed", []( const TEST_SHAPE& s ) { return !s.IsClosed(); } },
        { SHAPE_T::UNDEFINED, "getBoundingBox", []( const TEST_SHAPE& s ) { return !s.getBoundingBox().IsValid(); } },
    };

    for( const UNSUPPORTED_CASE& c : cases )
    {
        ASSERT_RECORDER recorder;
        TEST_SHAPE      shape( c.kind );
        // Gives the shape an extent, so that a fallback of zero differs from a computed value,
        // such as a centre at (5, 5) or a width of 10.
        shape.SetEnd( { 10, 10 } );
        EXPECT_TRUE( c.neutral( shape ) ) << c.function;
        wxString message = wxString::Format( wxS( "%s: unimplemented for %s" ), c.function, ShapeKindName( c.kind ) );
        EXPECT_TRUE( recorder.Has( c.function, wxS( "Assert failure" ), message ) ) << recorder.Describe();
    }

    ASSERT_RECORDER recorder;
    TEST_SHAPE      undefined( SHAPE_T::UNDEFINED );
    undefined.move( { 5, 5 } );
    EXPECT_TRUE( recorder.Has( wxS( "move" ), wxEmptyString, wxS( "move: unimplemented for UNDEFINED" ) ) );
    EXPECT_EQ( undefined.GetStart(), VECTOR2I( 0, 0 ) );
    EXPECT_TRUE( ShapeKindName( static_cast<SHAPE_T>( 9 ) ).IsEmpty() );
}


TEST( EdaShapeEditing, PolygonTraceEndsOpenOrClosed )
{
    // Traces (0, 0), (10, 0), (10, 10). The outline's last point follows the cursor: calcEdit()
    // moves it and continueEdit() fixes it by adding another. aClickLast decides whether the third
    // point is fixed before the trace ends.
    auto trace = []( bool aClickLast )
    {
        TEST_SHAPE poly( SHAPE_T::S_POLYGON );
        poly.beginEdit( { 0, 0 } );
        EXPECT_EQ( outlinePoints( poly ), ( std::vector<VECTOR2I>{ { 0, 0 }, { 0, 0 } } ) );
        poly.calcEdit( { 10, 0 } );
        EXPECT_TRUE( poly.continueEdit( { 10, 0 } ) );
        poly.calcEdit( { 10, 10 } );

        if( aClickLast )
            poly.continueEdit( { 10, 10 } );

        // The argument asks for a closed outline, but the last two points decide. If they
        // coincide, as after a click on (10, 10), the outline closes and keeps all four points;
        // otherwise the loose point is dropped and the outline stays open.
        poly.endEdit( true );
        return poly;
    };

    TEST_SHAPE open = trace( false );
    EXPECT_EQ( outlinePoints( open ), ( std::vector<VECTOR2I>{ { 0, 0 }, { 10, 0 } } ) );
    EXPECT_FALSE( open.IsClosed() );

    TEST_SHAPE closed = trace( true );
    EXPECT_EQ( outlinePoints( closed ), ( std::vector<VECTOR2I>{ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 10, 10 } } ) );
    EXPECT_TRUE( closed.IsClosed() );

    // A segment is complete with its second point, so continueEdit() returns false to say that no
    // further click is wanted.
    TEST_SHAPE segment( SHAPE_T::S_SEGMENT );
    segment.beginEdit( { 0, 0 } );
    segment.calcEdit( { 100, 50 } );
    EXPECT_FALSE( segment.continueEdit( { 100, 50 } ) );
    EXPECT_EQ( segment.GetEnd(), VECTOR2I( 100, 50 ) );
}


TEST( EdaShapeEditing, CurveAndArcConstruction )
{
    TEST_SHAPE curve( SHAPE_T::S_CURVE );
    // The clicks set the end first, then the first and the second control point. continueEdit()
    // returns true until both control points are placed, and the edit state goes from 1 to 3.
    curve.beginEdit( { 0, 0 } );
    EXPECT_EQ( curve.GetEditState(), 1 );
    curve.calcEdit( { 10000, 0 } );
    EXPECT_TRUE( curve.continueEdit( { 10000, 0 } ) );
    curve.calcEdit( { 0, 5000 } );
    EXPECT_TRUE( curve.continueEdit( { 0, 5000 } ) );
    curve.calcEdit( { 10000, 5000 } );
    EXPECT_FALSE( curve.continueEdit( { 10000, 5000 } ) );
    EXPECT_EQ( curve.GetEditState(), 3 );
    EXPECT_EQ( curve.GetEnd(), VECTOR2I( 10000, 0 ) );
    EXPECT_EQ( curve.GetBezierC1(), VECTOR2I( 0, 5000 ) );
    EXPECT_EQ( curve.GetBezierC2(), VECTOR2I( 10000, 5000 ) );
    EXPECT_GT( curve.GetBezierPoints().size(), 2u );

    TEST_SHAPE arc( SHAPE_T::S_ARC );
    arc.beginEdit( { 0, 0 } );
    // The first drag gives a quarter circle on the chord: the centre (50, 50) is equally far from
    // (0, 0) and (100, 0), with a right angle between them.
    arc.calcEdit( { 100, 0 } );
    EXPECT_EQ( arc.GetArcCenter(), VECTOR2I( 50, 50 ) );
    EXPECT_EQ( arc.GetArcAngle().AsDegrees(), 90.0 );

    // Dragging the centre: both candidates equally far from the cursor, the second wins.
    TEST_SHAPE tie = makeArc( { 0, 0 }, { -100, 0 }, { 100, 0 } );
    tie.m_editState = 4;
    tie.calcEdit( { 0, 0 } );
    EXPECT_EQ( tie.GetArcCenter(), VECTOR2I( 0, 0 ) );

    TEST_SHAPE near = makeArc( { 0, 0 }, { -100, 0 }, { 100, 0 } );
    near.m_editState = 4;
    near.calcEdit( { 0, 200 } );
    EXPECT_GT( near.GetArcCenter().y, 0 );
    EXPECT_EQ( near.GetArcCenter().x, 0 );
}


TEST( EdaShapeEditing, Transforms )
{
    // A stored rectangle has only two corners and so has to stay parallel to the axes. A turn of
    // 30 degrees makes it a polygon of four points; a quarter turn maps (x, y) to (y, -x), so
    // (100, 50) goes to (50, -100) and the kind is kept.
    TEST_SHAPE turned = makeRect( { 0, 0 }, { 100, 50 } );
    turned.rotate( { 0, 0 }, EDA_ANGLE( 30.0 ) );
    EXPECT_EQ( turned.GetShape(), SHAPE_T::S_POLYGON );
    EXPECT_EQ( turned.GetPointCount(), 4 );

    TEST_SHAPE square = makeRect( { 0, 0 }, { 100, 50 } );
    square.rotate( { 0, 0 }, EDA_ANGLE( 90.0 ) );
    EXPECT_EQ( square.GetShape(), SHAPE_T::S_RECT );
    EXPECT_EQ( square.GetEnd(), VECTOR2I( 50, -100 ) );

    // Mirroring negates x and would reverse the sweep, so the ends are exchanged too: (0, 100)
    // becomes the start and (-100, 0) the end, again 90 degrees by rising angle.
    TEST_SHAPE flipped = makeArc( { 0, 0 }, { 100, 0 }, { 0, 100 } );
    flipped.flip( { 0, 0 }, 0 );
    EXPECT_EQ( flipped.GetStart(), VECTOR2I( 0, 100 ) );
    EXPECT_EQ( flipped.GetEnd(), VECTOR2I( -100, 0 ) );

    TEST_SHAPE segment( SHAPE_T::S_SEGMENT );
    segment.SetStart( { 3, 3 } );
    segment.SetEnd( { -3, -3 } );
    segment.scale( 0.5 );
    EXPECT_EQ( segment.GetStart(), VECTOR2I( 2, 2 ) );
    EXPECT_EQ( segment.GetEnd(), VECTOR2I( -2, -2 ) );

    // The cache follows a move, so the stored mid point (off the computed one) is still answered.
    TEST_SHAPE moved( SHAPE_T::S_ARC );
    moved.SetArcGeometry( { 100, 0 }, { 70, 70 }, { 0, 100 } );
    moved.move( { 1000, 0 } );
    EXPECT_EQ( moved.GetArcMid(), VECTOR2I( 1070, 70 ) );

    TEST_SHAPE circle( SHAPE_T::S_CIRCLE );
    circle.SetEnd( { 10, 0 } );
    // SetCenter() moves the centre alone, so the end stays at (10, 0) and the radius shrinks from
    // 10 to 5. SetCenterX() below shifts the end along with it, from 10 to 15, and keeps the
    // radius.
    circle.SetCenter( { 5, 0 } );
    EXPECT_EQ( circle.GetRadius(), 5 );
    circle.SetStart( { 0, 0 } );
    circle.SetEnd( { 10, 0 } );
    circle.SetCenterX( 5 );
    EXPECT_EQ( circle.GetEnd(), VECTOR2I( 15, 0 ) );

    TEST_SHAPE rect = makeRect( { 10, 10 }, { 20, 20 } );
    rect.SetRectangleWidth( -20 );
    EXPECT_EQ( rect.GetEnd().x, -10 );
}


TEST( EdaShapeEditing, PolygonPositionAndScaleKeepEveryContour )
{
    TEST_SHAPE empty( SHAPE_T::S_POLYGON );
    // Asking for the polygon set creates one without outlines. Reading and setting the position
    // then have no first point to work on and must cope with that.
    empty.GetPolygonSet();
    EXPECT_EQ( empty.getPosition(), VECTOR2I( 0, 0 ) );
    empty.setPosition( { 5, 5 } );

    TEST_SHAPE      holed( SHAPE_T::S_POLYGON );
    SHAPE_POLY_SET& poly = holed.GetPolygonSet();
    poly.AddOutline( SHAPE_LINE_CHAIN( { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } }, true ) );
    poly.AddHole( SHAPE_LINE_CHAIN( { { 20, 20 }, { 40, 20 }, { 40, 40 } }, true ) );
    poly.AddOutline( SHAPE_LINE_CHAIN( { { 200, 0 }, { 300, 0 }, { 300, 100 } }, true ) );

    // Scaling is about the origin and reaches holes and further outlines too: (40, 20) in the hole
    // goes to (20, 10), and (300, 100) to (150, 50).
    holed.scale( 0.5 );
    EXPECT_EQ( poly.OutlineCount(), 2 );
    ASSERT_EQ( poly.HoleCount( 0 ), 1 );
    EXPECT_EQ( poly.CHole( 0, 0 ).CPoint( 1 ), VECTOR2I( 20, 10 ) );
    EXPECT_EQ( poly.COutline( 1 ).CPoint( 2 ), VECTOR2I( 150, 50 ) );
}


TEST( EdaShapeEditing, CopiesAndSwaps )
{
    TEST_SHAPE hatched = makeRect( { 0, 0 }, { 1000, 1000 }, 10, HATCH );
    hatched.UpdateHatching();
    ASSERT_TRUE( hatched.HasHatching() );
    ASSERT_FALSE( hatched.IsHatchingDirty() );

    // Hatching is derived from the outline and is not copied; the copy is marked dirty so that
    // UpdateHatching() builds its own.
    TEST_SHAPE copy( hatched );
    EXPECT_FALSE( copy.HasHatching() );
    EXPECT_TRUE( copy.IsHatchingDirty() );

    TEST_SHAPE assigned( SHAPE_T::S_SEGMENT );
    assigned = hatched;
    EXPECT_FALSE( assigned.HasHatching() );

    TEST_SHAPE arc( SHAPE_T::S_ARC );
    arc.SetArcGeometry( { 100, 0 }, { 71, 71 }, { 0, 100 } );
    arc.SetIsProxyItem( true );
    // Taken before the exchange to compare with afterwards: the cache, the proxy flag and the
    // hatching stay with their object while kind and geometry change places.
    ARC_MID_CACHE cache = arc.GetArcMidCache();

    arc.ExchangeShape( &hatched );
    EXPECT_EQ( arc.GetShape(), SHAPE_T::S_RECT );
    EXPECT_EQ( hatched.GetShape(), SHAPE_T::S_ARC );
    EXPECT_TRUE( arc.IsProxyItem() );
    EXPECT_FALSE( hatched.IsProxyItem() );
    EXPECT_EQ( arc.GetArcMidCache().mid, cache.mid );
    EXPECT_TRUE( hatched.HasHatching() );
    EXPECT_FALSE( arc.HasHatching() );
    EXPECT_TRUE( arc.IsHatchingDirty() );
}


TEST( EdaShapeOutlines, EffectiveShapesByKindFillAndWidth )
{
    struct EFFECTIVE_CASE
    {
        const char*             name;
        std::function<TEST_SHAPE()> make;
        std::vector<SHAPE_TYPE> kinds;
    };

    auto polygon = []( FILL_T aFill, int aWidth )
    {
        TEST_SHAPE poly( SHAPE_T::S_POLYGON, aWidth, aFill );
        poly.SetPolygonPoints( { { 0, 0 }, { 100, 0 }, { 100, 100 } } );
        poly.GetPolygonSet().Outline( 0 ).SetClosed( true );
        return poly;
    };

    auto circle = []( FILL_T aFill, int aWidth )
    {
        TEST_SHAPE c( SHAPE_T::S_CIRCLE, aWidth, aFill );
        c.SetEnd( { 100, 0 } );
        return c;
    };

    // A fill adds the body, and a width above 0 adds the outline to it. An unfilled shape gives
    // its outline even at width 0, and a hatched one gives body and outline together. An unfilled
    // circle comes out as a full arc, not as the solid SH_CIRCLE.
    const std::vector<EFFECTIVE_CASE> cases = {
        { "segment", [] { return TEST_SHAPE( SHAPE_T::S_SEGMENT ); }, { SH_SEGMENT } },
        { "filled rect w0", [] { return makeRect( { 0, 0 }, { 10, 10 }, 0, FILLED_SHAPE ); }, { SH_SIMPLE } },
        { "filled rect w5",
          [] { return makeRect( { 0, 0 }, { 10, 10 }, 5, FILLED_SHAPE ); },
          { SH_SIMPLE, SH_SEGMENT, SH_SEGMENT, SH_SEGMENT, SH_SEGMENT } },
        { "open rect w0",
          [] { return makeRect( { 0, 0 }, { 10, 10 }, 0, NO_FILL ); },
          { SH_SEGMENT, SH_SEGMENT, SH_SEGMENT, SH_SEGMENT } },
        { "filled circle w0", [&] { return circle( FILLED_SHAPE, 0 ); }, { SH_CIRCLE } },
        { "open circle", [&] { return circle( NO_FILL, 0 ); }, { SH_ARC } },
        { "hatched polygon w0",
          [&] { return polygon( HATCH, 0 ); },
          { SH_SIMPLE, SH_SEGMENT, SH_SEGMENT, SH_SEGMENT } },
        { "filled polygon w0", [&] { return polygon( FILLED_SHAPE, 0 ); }, { SH_SIMPLE } },
        { "arc", [] { return makeArc( { 0, 0 }, { 100, 0 }, { 0, 100 } ); }, { SH_ARC } },
    };

    for( const EFFECTIVE_CASE& c : cases )
        EXPECT_EQ( kindsOf( c.make().MakeEffectiveShapes( false ) ), c.kinds ) << c.name;

    std::vector<SHAPE*> arcs = circle( NO_FILL, 0 ).MakeEffectiveShapes( false );
    ASSERT_EQ( arcs.size(), 1u );
    EXPECT_EQ( static_cast<SHAPE_ARC*>( arcs[0] )->GetP0(), VECTOR2I( 100, 0 ) );
    EXPECT_NEAR( static_cast<SHAPE_ARC*>( arcs[0] )->GetCentralAngle().AsDegrees(), 360.0, 1e-6 );
    // Called only to free the shapes; the returned kinds are not needed.
    kindsOf( arcs );

    // A hatched rectangle: solid without its hatching, outline ovals plus hatching with it.
    TEST_SHAPE     hatched = makeRect( { 0, 0 }, { 1000, 1000 }, 10, HATCH );
    SHAPE_POLY_SET filled;
    hatched.TransformShapeToPolygon( filled, 0, 10, ERROR_INSIDE, false, false );
    EXPECT_EQ( filled.OutlineCount(), 5 );
    hatched.UpdateHatching();
    SHAPE_POLY_SET withHatching;
    hatched.TransformShapeToPolygon( withHatching, 0, 10, ERROR_INSIDE, false, true );
    EXPECT_EQ( withHatching.OutlineCount(), 4 + hatched.GetHatching().OutlineCount() );
}


TEST( EdaShapeOutlines, HatchingSpacingAndEarlyReturns )
{
    TEST_SHAPE wide = makeRect( { 0, 0 }, { 100000, 2000 }, 10, HATCH );
    wide.UpdateHatching();
    EXPECT_FALSE( wide.IsHatchingDirty() );
    EXPECT_EQ( hatchSpacing( wide.GetHatchLines() ), 1000 );

    TEST_SHAPE square = makeRect( { 0, 0 }, { 500, 500 }, 10, HATCH );
    square.UpdateHatching();
    EXPECT_EQ( hatchSpacing( square.GetHatchLines() ), 100 );

    // Cross hatching cuts holes of 90 from a lattice of 100: about 19% stays.
    TEST_SHAPE cross = makeRect( { 0, 0 }, { 2000, 2000 }, 10, CROSS_HATCH );
    cross.UpdateHatching();
    double ratio = cross.GetHatching().Area() / ( 2000.0 * 2000.0 );
    EXPECT_GT( ratio, 0.15 );
    EXPECT_LT( ratio, 0.26 );

    // Without a hatched fill, with a kind that has no area, or with an open outline,
    // UpdateHatching() returns before clearing the dirty flag, so the flag still being set shows
    // that nothing was built.
    TEST_SHAPE unfilled = makeRect( { 0, 0 }, { 500, 500 }, 10, NO_FILL );
    unfilled.UpdateHatching();
    EXPECT_TRUE( unfilled.IsHatchingDirty() );

    TEST_SHAPE segment( SHAPE_T::S_SEGMENT, 10, HATCH );
    segment.UpdateHatching();
    EXPECT_TRUE( segment.IsHatchingDirty() );

    TEST_SHAPE open( SHAPE_T::S_POLYGON, 10, HATCH );
    open.SetPolygonPoints( { { 0, 0 }, { 100, 0 }, { 100, 100 } } );
    open.GetPolygonSet().Outline( 0 ).SetClosed( false );
    open.UpdateHatching();
    EXPECT_TRUE( open.IsHatchingDirty() );
}


TEST( EdaShapeOutlines, PointBoxAndLassoHits )
{
    TEST_SHAPE segment( SHAPE_T::S_SEGMENT );
    segment.SetEnd( { 100, 0 } );
    EXPECT_TRUE( segment.hitTest( VECTOR2I( 50, 0 ), 0 ) );
    EXPECT_FALSE( segment.hitTest( VECTOR2I( 50, 1 ), 0 ) );

    // An arc from 350 to 10 degrees wraps through 0.
    EDA_ANGLE  a350( 350.0 );
    // Works out to (985, -174), so the arc ends at (985, 174) and sweeps 20 degrees. The end angle
    // 10 is smaller than the start angle 350, which a plain range check would get wrong.
    VECTOR2I   start( QoROUND<double, int>( 1000 * std::cos( a350.AsRadians() ) ),
                      QoROUND<double, int>( 1000 * std::sin( a350.AsRadians() ) ) );
    TEST_SHAPE wrapping = makeArc( { 0, 0 }, start, VECTOR2I( start.x, -start.y ) );
    EXPECT_TRUE( wrapping.hitTest( VECTOR2I( 1000, 0 ), 5 ) );
    EXPECT_FALSE( wrapping.hitTest( VECTOR2I( -1000, 0 ), 5 ) );

    TEST_SHAPE inside = segment;
    // With containment asked for, the box from -5 to 95 misses the end at 100 until the accuracy
    // of 10 widens it to 105. The third check asks only for contact, so a box around the middle is
    // enough.
    EXPECT_TRUE( inside.hitTest( BOX2I( VECTOR2I( -5, -5 ), VECTOR2L( 100, 10 ) ), true, 10 ) );
    EXPECT_FALSE( inside.hitTest( BOX2I( VECTOR2I( -5, -5 ), VECTOR2L( 80, 10 ) ), true, 0 ) );
    EXPECT_TRUE( inside.hitTest( BOX2I( VECTOR2I( 40, -5 ), VECTOR2L( 10, 10 ) ), false, 0 ) );

    // A quarter arc; a box that overlaps the arc's box and reaches the circle only on its far
    // side (x about -600) does not select the arc.
    TEST_SHAPE quarter = makeArc( { 0, 0 }, { 1000, 0 }, { 0, 1000 } );
    // Spans x from -700 to 5 and y from 800 to 850. At y = 800 the circle passes x = -600 and 600,
    // and the arc owns only the second, which is outside the box.
    BOX2I      onCircle( VECTOR2I( -700, 800 ), VECTOR2L( 705, 50 ) );
    EXPECT_FALSE( quarter.hitTest( onCircle, false, 0 ) );
    EXPECT_TRUE( quarter.hitTest( BOX2I( VECTOR2I( 690, 690 ), VECTOR2L( 40, 40 ) ), false, 0 ) );

    TEST_SHAPE       rect = makeRect( { 0, 0 }, { 100, 100 } );
    SHAPE_LINE_CHAIN around( { { -10, -10 }, { 200, -10 }, { 200, 200 }, { -10, 200 } }, true );
    SHAPE_LINE_CHAIN partly( { { 50, -10 }, { 200, -10 }, { 200, 200 }, { 50, 200 } }, true );
    EXPECT_TRUE( rect.hitTest( around, true ) );
    EXPECT_FALSE( rect.hitTest( partly, true ) );
    EXPECT_TRUE( rect.hitTest( partly, false ) );
}


TEST( EdaShapeApi, ShapesFromPrimitivesAndRoundTrips )
{
    using namespace qoapi::common;

    // A circle is stored as its centre and a point on it, here 5 to the right, at (15, 20). The
    // fill is left unset, which the message below carries as unfilled.
    EDA_SHAPE circle( SHAPE_CIRCLE( VECTOR2I( 10, 20 ), 5 ) );
    EXPECT_EQ( circle.GetShape(), SHAPE_T::S_CIRCLE );
    EXPECT_EQ( circle.GetStart(), VECTOR2I( 10, 20 ) );
    EXPECT_EQ( circle.GetEnd(), VECTOR2I( 15, 20 ) );
    EXPECT_EQ( circle.GetWidth(), 0 );
    EXPECT_EQ( circle.GetFillMode(), FILL_UNSET );

    google::protobuf::Any any;
    circle.Serialize( any );
    types::GraphicShape message;
    ASSERT_TRUE( any.UnpackTo( &message ) );
    EXPECT_EQ( message.attributes().fill().fill_type(), types::GFT_UNFILLED );
    EXPECT_EQ( message.attributes().stroke().style(), types::SLS_SOLID );
    EXPECT_EQ( message.geometry_case(), types::GraphicShape::kCircle );

    {
        ASSERT_RECORDER recorder;
        EDA_SHAPE       compound( SHAPE_COMPOUND{} );
        EXPECT_EQ( compound.GetShape(), SHAPE_T::UNDEFINED );
        compound.Serialize( any );
        EXPECT_TRUE( recorder.Has( wxS( "Serialize" ), wxS( "false" ), wxS( "Unhandled shape in EDA_SHAPE::Serialize" ) ) );
        ASSERT_TRUE( any.UnpackTo( &message ) );
        EXPECT_EQ( message.geometry_case(), types::GraphicShape::GEOMETRY_NOT_SET );
    }

    TEST_SHAPE hatched( SHAPE_T::S_POLYGON, 0, HATCH );
    hatched.SetPolygonPoints( { { 0, 0 }, { 100, 0 }, { 100, 100 } } );
    hatched.Serialize( any );
    // One object reads the next messages in turn, so each call to Deserialize() must replace the
    // kind and the geometry the previous one left.
    TEST_SHAPE read( SHAPE_T::S_SEGMENT );
    ASSERT_TRUE( read.Deserialize( any ) );
    EXPECT_EQ( read.GetFillMode(), NO_FILL );
    EXPECT_EQ( read.GetShape(), SHAPE_T::S_POLYGON );

    types::GraphicShape rect;
    PackVector2( *rect.mutable_rectangle()->mutable_top_left(), { 0, 0 } );
    PackVector2( *rect.mutable_rectangle()->mutable_bottom_right(), { 300, 200 } );
    rect.mutable_rectangle()->mutable_corner_radius()->set_value_nm( 500 );
    any.PackFrom( rect );
    ASSERT_TRUE( read.Deserialize( any ) );
    EXPECT_EQ( read.GetCornerRadius(), 100 );

    SHAPE_POLY_SET holed;
    holed.AddOutline( SHAPE_LINE_CHAIN( { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } }, true ) );
    // The hole is not kept as a contour of its own: the polygon reads back as a single outline
    // without holes, whereas the plain triangle below keeps its exact points.
    holed.AddHole( SHAPE_LINE_CHAIN( { { 20, 20 }, { 40, 20 }, { 40, 40 } }, true ) );
    types::GraphicShape polygon;
    PackPolySet( *polygon.mutable_polygon(), holed );
    any.PackFrom( polygon );
    ASSERT_TRUE( read.Deserialize( any ) );
    EXPECT_EQ( read.GetPolygonSet().OutlineCount(), 1 );
    EXPECT_FALSE( read.GetPolygonSet().HasHoles() );

    SHAPE_POLY_SET plain( SHAPE_LINE_CHAIN( { { 0, 0 }, { 100, 0 }, { 100, 100 } }, true ) );
    // Emptied so that the holed polygon is not sent along with the new one.
    polygon.Clear();
    PackPolySet( *polygon.mutable_polygon(), plain );
    any.PackFrom( polygon );
    ASSERT_TRUE( read.Deserialize( any ) );
    EXPECT_EQ( outlinePoints( read ), plain.COutline( 0 ).CPoints() );

    TEST_SHAPE arc( SHAPE_T::S_ARC );
    arc.SetArcGeometry( { 100, 0 }, { 71, 71 }, { 0, 100 } );
    arc.Serialize( any );
    ASSERT_TRUE( read.Deserialize( any ) );
    EXPECT_EQ( read.GetStart(), arc.GetStart() );
    EXPECT_EQ( read.GetEnd(), arc.GetEnd() );
    EXPECT_EQ( read.GetArcCenter(), arc.GetArcCenter() );

    types::Text other;
    // A message of another type must be refused before anything is written, so the rectangle keeps
    // its points.
    any.PackFrom( other );
    TEST_SHAPE untouched = makeRect( { 1, 2 }, { 3, 4 } );
    EXPECT_FALSE( untouched.Deserialize( any ) );
    EXPECT_EQ( untouched.GetStart(), VECTOR2I( 1, 2 ) );
}


TEST( EdaShapeApi, ComparisonsNamesAndDescription )
{
    TEST_SHAPE a( SHAPE_T::S_SEGMENT );
    a.SetEnd( { 100, 0 } );
    TEST_SHAPE b = a;
    // Compare() tolerates 2 units on each axis, so (102, 2) still counts as equal to (100, 0),
    // while operator== does not. At 103 the difference is 3 and decides the order.
    b.SetEnd( { 102, 2 } );
    EXPECT_EQ( a.Compare( &b ), 0 );
    EXPECT_FALSE( a == b );
    b.SetEnd( { 103, 0 } );
    EXPECT_LT( a.Compare( &b ), 0 );

    TEST_SHAPE thin = makeRect( { 0, 0 }, { 10, 10 }, 1 );
    TEST_SHAPE thick = makeRect( { 0, 0 }, { 10, 10 }, 2 );
    // A differing line width costs a factor of 0.9; shapes of different kinds have no similarity
    // at all.
    EXPECT_DOUBLE_EQ( thin.Similarity( thick ), 0.9 );
    EXPECT_DOUBLE_EQ( a.Similarity( makeArc( { 0, 0 }, { 100, 0 }, { 0, 100 } ) ), 0.0 );

    // Curves whose flattened lists differ in length: the common part, then the counts.
    TEST_SHAPE longer( SHAPE_T::S_CURVE );
    longer.SetEnd( { 300, 0 } );
    longer.m_bezierPoints = { { 0, 0 }, { 100, 50 }, { 200, 50 }, { 300, 0 } };
    TEST_SHAPE shorter = longer;
    shorter.m_bezierPoints.resize( 2 );
    EXPECT_GT( longer.Compare( &shorter ), 0 );
    EXPECT_LT( shorter.Compare( &longer ), 0 );

    struct NAME_CASE
    {
        SHAPE_T  kind;
        bool     proxy;
        wxString shortName;
        wxString name;
    };

    // The proxy flag chooses other names for some kinds; a proxy arc has none and falls back to
    // the answer for an undefined kind.
    for( const NAME_CASE& c : std::vector<NAME_CASE>{ { SHAPE_T::S_SEGMENT, false, "Line", "Segment" },
                                                      { SHAPE_T::S_SEGMENT, true, "Thermal Spoke", "Thermal Spoke Template" },
                                                      { SHAPE_T::S_RECT, true, "Number Box", "Pad Number Box" },
                                                      { SHAPE_T::S_CURVE, false, "Bezier Curve", "Curve" },
                                                      { SHAPE_T::S_ARC, true, "?", "Unrecognized" },
                                                      { SHAPE_T::UNDEFINED, false, "?", "Unrecognized" } } )
    {
        TEST_SHAPE shape( c.kind );
        shape.SetIsProxyItem( c.proxy );
        EXPECT_EQ( shape.GetShortKindName(), c.shortName );
        EXPECT_EQ( shape.GetKindName(), c.name );
    }

    class SHAPE_TEST_UNITS : public UNITS_PROVIDER
    {
    public:
        SHAPE_TEST_UNITS() : UNITS_PROVIDER( unityScale, EDA_UNITS::MM ) {}
        ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_transforms; }
        ORIGIN_TRANSFORMS  m_transforms;
    } units;

    TEST_SHAPE triangle( SHAPE_T::S_POLYGON );
    triangle.SetPolygonPoints( { { 0, 0 }, { 10, 0 }, { 10, 10 } } );
    std::vector<MSG_PANEL_ENTRY> entries;
    triangle.AppendShapeMsgPanelInfo( &units, entries );
    ASSERT_GE( entries.size(), 2u );
    EXPECT_EQ( entries[0].lowerText, wxS( "Polygon" ) );
    EXPECT_EQ( entries[1].upperText, wxS( "Points" ) );
    EXPECT_EQ( entries[1].lowerText, wxS( "3" ) );
    EXPECT_EQ( entries.back().upperText, wxS( "Line Width" ) );
}
