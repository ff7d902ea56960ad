/*
 * Writes a stroke's width, style and colour as text, reads them back, and breaks the outline of a
 * shape into the marks of a dashed or dotted line. For drawing, Stroke turns the style into a list
 * of lengths that alternate mark and gap, and the segment and arc helpers walk along the outline
 * with it, calling the stroker for the marks. For files, Format and ParseStroke are counterparts:
 * a style word or list changed in one has to change in the other. The parser only sets what it
 * finds in the text, so the caller's stroke supplies the rest.
 */
#include "stroke_params.h"

#include <cmath>
#include <cstdlib>
#include <set>

#include <wx/debug.h>
#include <wx/intl.h>

#include <eda_units.h>
#include <gal/painter.h>
#include <geometry/eda_angle.h>
#include <geometry/geometry_utils.h>
#include <geometry/shape_arc.h>
#include <geometry/shape_collisions.h>
#include <geometry/shape_line_chain.h>
#include <geometry/shape_rect.h>
#include <geometry/shape_segment.h>
#include <geometry/shape_simple.h>
#include <math/util.h>
#include <richio.h>
#include <string_utils.h>
#include <units_provider.h>
#include <widgets/msgpanel.h>

// LINE_STYLE::DEFAULT has no entry, so each lookup has to handle a miss: the message panel then
// shows "Default", and strokeStyleName gives an empty string.
const std::map<LINE_STYLE, LINE_STYLE_DESC> lineStyleNames = {
    { LINE_STYLE::SOLID, { _( "Solid" ), BITMAPS::stroke_solid } },
    { LINE_STYLE::DASH, { _( "Dashed" ), BITMAPS::stroke_dash } },
    { LINE_STYLE::DOT, { _( "Dotted" ), BITMAPS::stroke_dot } },
    { LINE_STYLE::DASH_DOT, { _( "Dash-Dot" ), BITMAPS::stroke_dashdot } },
    { LINE_STYLE::DASH_DOT_DOT, { _( "Dash-Dot-Dot" ), BITMAPS::stroke_dashdotdot } },
};


namespace
{
// The T_ tokens in ParseStroke stand for these words, so the list and the tokens have to stay in
// step.
const std::vector<std::string> strokeKeywords = { "color", "dash",  "dash_dot", "dash_dot_dot", "default",
                                                  "dot",   "solid", "stroke",   "type",         "width" };

using STROKER = std::function<void( const VECTOR2I&, const VECTOR2I& )>;

// Bounds the walks along a segment or arc. Marks and gaps both count, so 10000 pieces are at most
// 5000 marks. Without the limit, a pattern of zero lengths would never advance and the loops would
// not end.
constexpr int STROKE_MAX_PIECES = 10000;


wxString strokeStyleName( LINE_STYLE aStyle )
{
    auto it = lineStyleNames.find( aStyle );
    return it == lineStyleNames.end() ? wxString() : it->second.name;
}


/// Angle of a vector in degrees, in [-180, 180), exact on the axes and diagonals.
double strokeVectorAngle( const VECTOR2I& aVector )
{
    double deg = EDA_ANGLE( aVector ).AsDegrees();
    // 180 becomes -180, so the direction straight to the left has a single value and equal
    // directions compare equal in strokeArc.
    return deg >= 180.0 ? deg - 360.0 : deg;
}


// Lays the pattern from aA towards aB. Even pieces are marks and odd ones gaps, so aPattern needs
// an even, non-zero number of entries; with an odd number, marks and gaps would change places on
// each pass. For a segment from (0, 0) to (100, 0) and the pattern {30, 10}, the marks are 0 to
// 30, 40 to 70 and 80 to 100.
void strokeSegment( const VECTOR2I& aA, const VECTOR2I& aB, const std::vector<double>& aPattern,
                    const STROKER& aStroker )
{
    // Widened before the subtraction, as the distance between two far coordinates can exceed an
    // int: 2000000000 less -2000000000 is 4000000000.
    const double dx = double( aB.x ) - aA.x;
    const double dy = double( aB.y ) - aA.y;
    const BOX2I  clip( VECTOR2I( std::min( aA.x, aB.x ), std::min( aA.y, aB.y ) ),
                       VECTOR2L( int64_t( std::abs( dx ) ), int64_t( std::abs( dy ) ) ) );
    const double angle = std::atan2( dy, dx );
    const double c = std::cos( angle );
    const double s = std::sin( angle );

    double px = aA.x;
    double py = aA.y;

    for( int i = 0; i < STROKE_MAX_PIECES; ++i )
    {
        const double len = aPattern[i % aPattern.size()];
        const double qx = px + len * c;
        const double qy = py + len * s;
        int          x1 = QoROUND<double, int>( px );
        int          y1 = QoROUND<double, int>( py );
        int          x2 = QoROUND<double, int>( qx );
        int          y2 = QoROUND<double, int>( qy );

        // ClipLine trims a piece that runs past the end, so 80 to 110 becomes 80 to 100, and
        // reports one wholly outside the segment's box, which ends the walk.
        if( ClipLine( clip, x1, y1, x2, y2 ) )
            break;

        if( i % 2 == 0 )
            aStroker( VECTOR2I( x1, y1 ), VECTOR2I( x2, y2 ) );

        // Goes on from the unrounded end, so rounding errors do not add up along the segment.
        px = qx;
        py = qy;
    }
}


// Works in degrees, always with increasing angle from the first end to the second. A length
// becomes an angle through the circumference: at radius 1000 a length of 100 is 100 * 360 /
// 6283.2, about 5.73 degrees.
void strokeArc( const SHAPE_ARC& aArc, LINE_STYLE aStyle, const std::vector<double>& aPattern,
                const STROKER& aStroker )
{
    const VECTOR2I centre = aArc.GetCenter();
    const double   r = aArc.GetRadius();
    const double   circumference = r * 6.283185307179586;

    auto point = [&]( double aDeg ) -> VECTOR2I
    {
        EDA_ANGLE t( aDeg );
        return VECTOR2I( QoROUND<double, int>( centre.x + r * t.Cos() ),
                         QoROUND<double, int>( centre.y + r * t.Sin() ) );
    };

    double a0 = strokeVectorAngle( aArc.GetP0() - centre );
    double a1 = strokeVectorAngle( aArc.GetP1() - centre );

    // Ends in the same direction mean a full circle, not an empty arc.
    if( a0 == a1 )
        a1 = a0 + 360.0;

    // Brings a0 below a1 by moving one of them a full turn. From 170 to -170, a1 becomes 190 and
    // the sweep is 20 degrees; from 90 to 0, a0 becomes -270 and the sweep is 270.
    if( a0 > a1 )
    {
        if( a1 < 0.0 )
        {
            // std::fmod keeps the sign of its first argument, so a negative result still needs the
            // 360 added.
            a1 = std::fmod( a1, 360.0 );

            if( a1 < 0.0 )
                a1 += 360.0;
        }
        else
        {
            a0 = std::fmod( a0, 360.0 );

            if( a0 < 0.0 )
                a0 += 360.0;

            a0 -= 360.0;
        }
    }

    wxASSERT_MSG( a0 < a1, wxS( "startAngle < arcEndAngle" ) );

    for( int i = 0; i < STROKE_MAX_PIECES && a0 < a1; ++i )
    {
        const size_t pos = i % aPattern.size();
        // The last piece is cut off at the end of the arc.
        const double an = std::min( a1, a0 + aPattern[pos] * 360.0 / circumference );

        if( i % 2 == 0 )
        {
            // In the mixed styles only the first entry of the pattern is a dash; the other marks
            // are dots.
            const bool dash = aStyle == LINE_STYLE::DASH
                              || ( ( aStyle == LINE_STYLE::DASH_DOT || aStyle == LINE_STYLE::DASH_DOT_DOT )
                                   && pos == 0 );

            if( dash )
            {
                // A dash follows the curve in chords of half a degree, the last one shorter: 5.73
                // degrees take 12 chords. A dot is drawn as one chord.
                for( double t = a0; t < an; )
                {
                    VECTOR2I p1 = point( t );
                    t += 0.5;
                    aStroker( p1, point( std::min( an, t ) ) );
                }
            }
            else
            {
                aStroker( point( a0 ), point( an ) );
            }
        }

        a0 = an;
    }
}
} // namespace


// These are the words ParseStroke accepts after "type". A value outside the enumeration gives an
// empty string.
wxString STROKE_PARAMS::GetLineStyleToken( LINE_STYLE aStyle )
{
    switch( aStyle )
    {
    case LINE_STYLE::DEFAULT: return wxS( "default" );
    case LINE_STYLE::SOLID: return wxS( "solid" );
    case LINE_STYLE::DASH: return wxS( "dash" );
    case LINE_STYLE::DOT: return wxS( "dot" );
    case LINE_STYLE::DASH_DOT: return wxS( "dash_dot" );
    case LINE_STYLE::DASH_DOT_DOT: return wxS( "dash_dot_dot" );
    }

    return wxEmptyString;
}


void STROKE_PARAMS::Format( OUTPUTFORMATTER* aFormatter, const EDA_IU_SCALE& aIuScale ) const
{
    wxASSERT_MSG( aFormatter != nullptr, wxS( "aFormatter != nullptr" ) );

    if( !aFormatter )
        return;

    const std::string width = EDA_UNIT_UTILS::FormatInternalUnits( aIuScale, m_width );
    const std::string type = GetLineStyleToken( m_lineType ).utf8_string();

    // An unspecified colour is left out of the text, so reading it back leaves the colour of the
    // target stroke untouched.
    if( m_color == COLOR4D::UNSPECIFIED )
    {
        aFormatter->Print( "(stroke (width %s) (type %s))", width.c_str(), type.c_str() );
    }
    else
    {
        // Red, green and blue are written as whole numbers up to 255 and alpha as a fraction. A
        // red of 0.25 is 63.75, written as 64 and read back as about 0.251.
        aFormatter->Print( "(stroke (width %s) (type %s) (color %d %d %d %s))", width.c_str(), type.c_str(),
                           QoROUND<double, int>( m_color.r * 255.0 ), QoROUND<double, int>( m_color.g * 255.0 ),
                           QoROUND<double, int>( m_color.b * 255.0 ), FormatDouble2Str( m_color.a ).c_str() );
    }
}


void STROKE_PARAMS::GetMsgPanelInfo( UNITS_PROVIDER* aUnitsProvider, std::vector<MSG_PANEL_ENTRY>& aList,
                                     bool aIncludeStyle, bool aIncludeWidth ) const
{
    if( aIncludeStyle )
    {
        auto     it = lineStyleNames.find( m_lineType );
        wxString text = it == lineStyleNames.end() ? _( "Default" ) : it->second.name;
        MSG_PANEL_ENTRY entry;
        entry.upperText = _( "Line Style" );
        entry.lowerText = text;
        aList.push_back( entry );
    }

    // Without a units provider the width cannot be put into user units, so its entry is omitted.
    if( aIncludeWidth && aUnitsProvider )
    {
        MSG_PANEL_ENTRY entry;
        entry.upperText = _( "Line Width" );
        entry.lowerText = EDA_UNIT_UTILS::UI::StringFromValue( aUnitsProvider->GetIuScale(),
                                                               aUnitsProvider->GetUserUnits(), m_width, true );
        aList.push_back( entry );
    }
}


// aShape and aRenderSettings must not be null, as both are used unchecked. The mark and gap
// lengths come from the render settings for the given width.
void STROKE_PARAMS::Stroke( const SHAPE* aShape, LINE_STYLE aLineStyle, int aWidth,
                            const QOGFX::RENDER_SETTINGS* aRenderSettings, const STROKER& aStroker )
{
    const double dash = aRenderSettings->GetDashLength( aWidth );
    const double dot = aRenderSettings->GetDotLength( aWidth );
    const double gap = aRenderSettings->GetGapLength( aWidth );

    std::vector<double> pattern;

    switch( aLineStyle )
    {
    case LINE_STYLE::DASH: pattern = { dash, gap }; break;
    case LINE_STYLE::DOT: pattern = { dot, gap }; break;
    case LINE_STYLE::DASH_DOT: pattern = { dash, gap, dot, gap }; break;
    case LINE_STYLE::DASH_DOT_DOT: pattern = { dash, gap, dot, gap, dot, gap }; break;
    // SOLID and DEFAULT end up here too, so callers have to settle on a broken style first. After
    // the assertion, marks and gaps one line width long are drawn.
    default:
        wxFAIL_MSG( wxString::Format( wxS( "%s: unimplemented for %s" ), wxS( "Stroke" ),
                                      strokeStyleName( aLineStyle ) ) );
        pattern.assign( 6, double( aWidth ) );
        break;
    }

    switch( aShape->Type() )
    {
    case SH_SEGMENT:
    {
        const SEG& seg = static_cast<const SHAPE_SEGMENT*>( aShape )->GetSeg();
        strokeSegment( seg.A, seg.B, pattern, aStroker );
        break;
    }

    case SH_ARC: strokeArc( *static_cast<const SHAPE_ARC*>( aShape ), aLineStyle, pattern, aStroker ); break;

    case SH_SIMPLE:
    {
        const SHAPE_SIMPLE* poly = static_cast<const SHAPE_SIMPLE*>( aShape );

        // The pattern starts afresh on each side, so each side begins with a mark.
        for( size_t i = 0; i < poly->GetSegmentCount(); ++i )
        {
            SEG seg = poly->GetSegment( int( i ) );
            strokeSegment( seg.A, seg.B, pattern, aStroker );
        }

        break;
    }

    case SH_RECT:
    {
        const SHAPE_LINE_CHAIN outline = static_cast<const SHAPE_RECT*>( aShape )->Outline();
        std::set<ssize_t>      arcsDone;

        for( int i = 0; i < outline.SegmentCount(); ++i )
        {
            if( outline.IsArcSegment( size_t( i ) ) )
            {
                // A rounded corner shows up in the outline as a run of short segments. The first
                // of them strokes the whole arc and the set makes the others of the same arc skip
                // it, so a corner of eight segments is stroked once.
                ssize_t arc = outline.ArcOfPoint( size_t( i ) );

                if( arc >= 0 && arcsDone.insert( arc ).second )
                    strokeArc( outline.CArcs()[size_t( arc )], aLineStyle, pattern, aStroker );
            }
            else
            {
                SEG seg = outline.Segment( i );
                strokeSegment( seg.A, seg.B, pattern, aStroker );
            }
        }

        break;
    }

    default:
        wxFAIL_MSG( wxString::Format( wxS( "%s: unimplemented for %s" ), wxS( "Stroke" ),
                                      wxString::FromUTF8( ShapeTypeName( aShape->Type() ) ) ) );
        break;
    }
}


STROKE_PARAMS_PARSER::STROKE_PARAMS_PARSER( const std::string& aText, int aIuPerFileUnit, const wxString& aSource ) :
        DSNLEXER( aText, strokeKeywords, aSource ),
        m_iuPerFileUnit( aIuPerFileUnit )
{
}


int STROKE_PARAMS_PARSER::parseInt( const char* aExpected )
{
    if( NextTok() != DSN_NUMBER )
        Expecting( aExpected );

    // Only leading digits are read: "12.7" gives 12.
    return int( std::strtol( CurText().c_str(), nullptr, 10 ) );
}


double STROKE_PARAMS_PARSER::parseDouble( const char* aExpected )
{
    if( NextTok() != DSN_NUMBER )
        Expecting( aExpected );

    // The base class has to be named, because this class's parseDouble hides the inherited one.
    return DSNLEXER::parseDouble();
}


// Starts after the word "stroke" and reads up to the bracket that closes its list. The inner lists
// may come in any order, and a repeated one replaces the earlier value. The code relies on
// Expecting not returning: at the end of the text it is the only way out of the loop.
void STROKE_PARAMS_PARSER::ParseStroke( STROKE_PARAMS& aStroke )
{
    for( int token = NextTok(); token != DSN_RIGHT; token = NextTok() )
    {
        if( token != DSN_LEFT )
            Expecting( DSN_LEFT );

        token = NextTok();

        switch( token )
        {
        case T_width:
            // The file holds file units: a width of 0.5 with 1000 internal units per file unit
            // gives 500.
            aStroke.SetWidth( QoROUND<double, int>( parseDouble( "stroke width" ) * m_iuPerFileUnit ) );
            NeedRIGHT();
            break;

        case T_type:
        {
            switch( NextTok() )
            {
            case T_solid: aStroke.SetLineStyle( LINE_STYLE::SOLID ); break;
            case T_dash: aStroke.SetLineStyle( LINE_STYLE::DASH ); break;
            case T_dot: aStroke.SetLineStyle( LINE_STYLE::DOT ); break;
            case T_dash_dot: aStroke.SetLineStyle( LINE_STYLE::DASH_DOT ); break;
            case T_dash_dot_dot: aStroke.SetLineStyle( LINE_STYLE::DASH_DOT_DOT ); break;
            case T_default: aStroke.SetLineStyle( LINE_STYLE::DEFAULT ); break;
            default: Expecting( "solid, dash, dash_dot, dash_dot_dot, dot or default" );
            }

            NeedRIGHT();
            break;
        }

        case T_color:
        {
            COLOR4D color;
            // Separate statements fix the order in which the numbers are read. 51 gives 0.2.
            color.r = parseInt( "red" ) / 255.0;
            color.g = parseInt( "green" ) / 255.0;
            color.b = parseInt( "blue" ) / 255.0;
            color.a = std::clamp( parseDouble( "alpha" ), 0.0, 1.0 );
            aStroke.SetColor( color );
            NeedRIGHT();
            break;
        }

        default: Expecting( "width, type, or color" );
        }
    }
}
