#include <set>

#include <gtest/gtest.h>

#include <eda_units.h>
#include <gal/painter.h>
#include <geometry/shape_arc.h>
#include <geometry/shape_circle.h>
#include <geometry/shape_rect.h>
#include <geometry/shape_segment.h>
#include <io_error.h>
#include <origin_transforms.h>
#include <richio.h>
#include <stroke_params.h>
#include <units_provider.h>
#include <widgets/msgpanel.h>

#include "assert_recorder.h"
#include "test_painter.h"


namespace
{
const EDA_IU_SCALE strokeTestScale( 10000.0 );

struct STROKE_PIECE
{
    VECTOR2I a;
    VECTOR2I b;
};

std::vector<STROKE_PIECE> walkStroke( const SHAPE& aShape, LINE_STYLE aStyle, int aWidth )
{
    TEST_RENDER_SETTINGS settings;
    settings.m_dashLengthRatio = 12.0;
    settings.m_gapLengthRatio = 3.0;

    std::vector<STROKE_PIECE> pieces;
    STROKE_PARAMS::Stroke( &aShape, aStyle, aWidth, &settings,
                           [&]( const VECTOR2I& aA, const VECTOR2I& aB )
                           {
                               pieces.push_back( { aA, aB } );
                           } );
    return pieces;
}


class STROKE_TEST_UNITS : public UNITS_PROVIDER
{
public:
    STROKE_TEST_UNITS() : UNITS_PROVIDER( strokeTestScale, EDA_UNITS::MM ) {}

    ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_transforms; }

private:
    ORIGIN_TRANSFORMS m_transforms;
};


/// Reads aText, which starts with "(stroke", into aStroke.
void parseStrokeText( const std::string& aText, STROKE_PARAMS& aStroke )
{
    STROKE_PARAMS_PARSER parser( aText, 10000 );
    parser.NeedLEFT();
    parser.NextTok();
    parser.ParseStroke( aStroke );
}
} // namespace


TEST( StrokeParams, FormatsShortAndLongForms )
{
    struct CASE
    {
        STROKE_PARAMS stroke;
        const char*   text;
    };

    const CASE cases[] = {
        { STROKE_PARAMS( 2500, LINE_STYLE::DASH ), "(stroke (width 0.25) (type dash))" },
        { STROKE_PARAMS( 0, LINE_STYLE::DEFAULT ), "(stroke (width 0) (type default))" },
        { STROKE_PARAMS( 10000, LINE_STYLE::SOLID, COLOR4D( 0, 0, 0, 0 ) ),
          "(stroke (width 1) (type solid) (color 0 0 0 0))" },
        { STROKE_PARAMS( 10000, LINE_STYLE::DOT, COLOR4D( 1, 0.5, 0, 0.25 ) ),
          "(stroke (width 1) (type dot) (color 255 128 0 0.25))" },
        { STROKE_PARAMS( 10000, LINE_STYLE( 5 ) ), "(stroke (width 1) (type ))" },
        { STROKE_PARAMS( 10000, LINE_STYLE( -2 ) ), "(stroke (width 1) (type ))" },
    };

    for( const CASE& c : cases )
    {
        STRING_FORMATTER out;
        c.stroke.Format( &out, strokeTestScale );
        EXPECT_EQ( out.GetString(), c.text );
    }

    ASSERT_RECORDER recorder;
    STROKE_PARAMS().Format( nullptr, strokeTestScale );
    EXPECT_TRUE( recorder.Has( wxEmptyString, wxEmptyString, wxS( "aFormatter != nullptr" ) ) );
}


TEST( StrokeParams, ReadsItemsOverWhatWasThere )
{
    const STROKE_PARAMS start( 7, LINE_STYLE::SOLID, COLOR4D( 0.1, 0.2, 0.3, 0.4 ) );

    struct CASE
    {
        const char*   text;
        STROKE_PARAMS expected;
    };

    const CASE cases[] = {
        { "(stroke)", start },
        { "(stroke (width 0.25))", STROKE_PARAMS( 2500, LINE_STYLE::SOLID, start.m_color ) },
        { "(stroke (width 1) (width 2))", STROKE_PARAMS( 20000, LINE_STYLE::SOLID, start.m_color ) },
        { "(stroke (type default))", STROKE_PARAMS( 7, LINE_STYLE::DEFAULT, start.m_color ) },
        { "(stroke (type dash_dot_dot) (type dot))", STROKE_PARAMS( 7, LINE_STYLE::DOT, start.m_color ) },
        { "(stroke (color 300 -5 12.9 1.7) (type dash))",
          STROKE_PARAMS( 7, LINE_STYLE::DASH, COLOR4D( 300 / 255.0, -5 / 255.0, 12 / 255.0, 1.0 ) ) },
        { "(stroke (color 1 2 3 -0.5))", STROKE_PARAMS( 7, LINE_STYLE::SOLID, COLOR4D( 1 / 255.0, 2 / 255.0, 3 / 255.0, 0 ) ) },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.text );
        STROKE_PARAMS stroke = start;
        parseStrokeText( c.text, stroke );
        EXPECT_EQ( stroke.m_width, c.expected.m_width );
        EXPECT_EQ( stroke.m_lineType, c.expected.m_lineType );
        EXPECT_EQ( stroke.m_color, c.expected.m_color );
    }

    // Components outside the channel range are kept and written back as they were read.
    STROKE_PARAMS stroke;
    parseStrokeText( "(stroke (width 1) (type solid) (color 300 -5 12.9 1.7))", stroke );
    STRING_FORMATTER out;
    stroke.Format( &out, strokeTestScale );
    EXPECT_EQ( out.GetString(), "(stroke (width 1) (type solid) (color 300 -5 12 1))" );
}


TEST( StrokeParams, ReadErrorsNameWhatWasExpectedAndKeepEarlierItems )
{
    struct CASE
    {
        const char* text;
        const char* expecting;
    };

    const CASE cases[] = {
        { "(stroke (width 1) (width x))", "Expecting stroke width" },
        { "(stroke (width 1) (type wavy))", "Expecting solid, dash, dash_dot, dash_dot_dot, dot or default" },
        { "(stroke (width 1) (color x 0 0 1))", "Expecting red" },
        { "(stroke (width 1) (color 0 x 0 1))", "Expecting green" },
        { "(stroke (width 1) (color 0 0 x 1))", "Expecting blue" },
        { "(stroke (width 1) (color 0 0 0))", "Expecting alpha" },
        { "(stroke (width 1) (colour 0 0 0 1))", "Expecting width, type, or color" },
        { "(stroke (width 1) width)", "Expecting '('" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.text );
        STROKE_PARAMS stroke( 5, LINE_STYLE::DASH );

        try
        {
            parseStrokeText( c.text, stroke );
            ADD_FAILURE() << "no error";
        }
        catch( const PARSE_ERROR& e )
        {
            EXPECT_TRUE( e.What().StartsWith( c.expecting ) ) << e.What();
        }

        EXPECT_EQ( stroke.m_width, 10000 );
        EXPECT_EQ( stroke.m_lineType, LINE_STYLE::DASH );
        EXPECT_EQ( stroke.m_color, COLOR4D::UNSPECIFIED );
    }
}


TEST( StrokeParams, StyleTokensAndPanel )
{
    EXPECT_EQ( STROKE_PARAMS::GetLineStyleToken( LINE_STYLE::DASH_DOT ), wxS( "dash_dot" ) );
    EXPECT_EQ( STROKE_PARAMS::GetLineStyleToken( LINE_STYLE::DEFAULT ), wxS( "default" ) );
    EXPECT_EQ( STROKE_PARAMS::GetLineStyleToken( LINE_STYLE( 9 ) ), wxEmptyString );
    EXPECT_EQ( lineStyleNames.size(), 5u );
    EXPECT_EQ( int( lineStyleNames.at( LINE_STYLE::SOLID ).bitmap ), 568 );
    EXPECT_EQ( int( lineStyleNames.at( LINE_STYLE::DASH ).bitmap ), 564 );

    STROKE_TEST_UNITS            units;
    std::vector<MSG_PANEL_ENTRY> items;
    STROKE_PARAMS( 2500, LINE_STYLE::DEFAULT ).GetMsgPanelInfo( &units, items, true, true );
    STROKE_PARAMS( 10, LINE_STYLE::DASH_DOT ).GetMsgPanelInfo( &units, items, true, false );
    ASSERT_EQ( items.size(), 3u );
    EXPECT_EQ( items[0].upperText, wxS( "Line Style" ) );
    EXPECT_EQ( items[0].lowerText, wxS( "Default" ) );
    EXPECT_EQ( items[1].upperText, wxS( "Line Width" ) );
    EXPECT_EQ( items[1].lowerText, wxS( "0.25 mm" ) );
    EXPECT_EQ( items[2].lowerText, wxS( "Dash-Dot" ) );
}


TEST( StrokeWalk, SegmentDashesAreClippedToTheSegment )
{
    TEST_RENDER_SETTINGS settings;
    settings.m_dashLengthRatio = 12.0;
    settings.m_gapLengthRatio = 3.0;
    EXPECT_DOUBLE_EQ( settings.GetDashLength( 100 ), 1100.0 );
    EXPECT_DOUBLE_EQ( settings.GetGapLength( 100 ), 400.0 );
    EXPECT_DOUBLE_EQ( settings.GetDotLength( 100 ), 20.0 );
    settings.m_dashLengthRatio = 0.5;
    settings.m_gapLengthRatio = -3.0;
    EXPECT_DOUBLE_EQ( settings.GetDashLength( 100 ), 100.0 );
    EXPECT_DOUBLE_EQ( settings.GetGapLength( 100 ), 100.0 );

    std::vector<STROKE_PIECE> pieces =
            walkStroke( SHAPE_SEGMENT( VECTOR2I( 0, 0 ), VECTOR2I( 10000, 0 ) ), LINE_STYLE::DASH, 100 );
    ASSERT_EQ( pieces.size(), 7u );

    for( size_t i = 0; i < pieces.size(); ++i )
    {
        EXPECT_EQ( pieces[i].a, VECTOR2I( int( i ) * 1500, 0 ) );
        EXPECT_EQ( pieces[i].b, VECTOR2I( std::min( 10000, int( i ) * 1500 + 1100 ), 0 ) );
    }

    pieces = walkStroke( SHAPE_SEGMENT( VECTOR2I( 0, 0 ), VECTOR2I( 1000, 0 ) ), LINE_STYLE::DASH, 100 );
    ASSERT_EQ( pieces.size(), 1u );
    EXPECT_EQ( pieces[0].b, VECTOR2I( 1000, 0 ) );

    // Going backwards and upwards: the walk runs from the first end point to the second.
    pieces = walkStroke( SHAPE_SEGMENT( VECTOR2I( 0, 3000 ), VECTOR2I( 0, 0 ) ), LINE_STYLE::DASH_DOT, 100 );
    ASSERT_EQ( pieces.size(), 3u );
    EXPECT_EQ( pieces[0].a, VECTOR2I( 0, 3000 ) );
    EXPECT_EQ( pieces[0].b, VECTOR2I( 0, 1900 ) );
    EXPECT_EQ( pieces[1].a, VECTOR2I( 0, 1500 ) );
    EXPECT_EQ( pieces[1].b, VECTOR2I( 0, 1480 ) );
    EXPECT_EQ( pieces[2].a, VECTOR2I( 0, 1080 ) );
    EXPECT_EQ( pieces[2].b, VECTOR2I( 0, 0 ) );

    pieces = walkStroke( SHAPE_SEGMENT( VECTOR2I( 5, 5 ), VECTOR2I( 5, 5 ) ), LINE_STYLE::DASH, 100 );
    ASSERT_EQ( pieces.size(), 1u );
    EXPECT_EQ( pieces[0].a, VECTOR2I( 5, 5 ) );
    EXPECT_EQ( pieces[0].b, VECTOR2I( 5, 5 ) );

    // Zero-long pieces never leave the start: the walk stops at its cap.
    EXPECT_EQ( walkStroke( SHAPE_SEGMENT( VECTOR2I( 0, 0 ), VECTOR2I( 100, 0 ) ), LINE_STYLE::DOT, 0 ).size(),
               5000u );
}


TEST( StrokeWalk, ArcsRunTowardsIncreasingAngles )
{
    // One dash longer than the whole circle: the arc comes back as one run of half-degree chords.
    const int d = 1000;

    struct CASE
    {
        VECTOR2I start;
        VECTOR2I mid;
        VECTOR2I end;
        size_t   chords;
    };

    const CASE cases[] = {
        { { d, -d }, { 1414, 0 }, { d, d }, 180 },     // -45 to 45
        { { d, d }, { -1414, 0 }, { d, -d }, 540 },    // 45 to 315
        { { -d, d }, { -1414, 0 }, { -d, -d }, 180 },  // 135 to 225
        { { -d, d }, { 0, -1414 }, { d, d }, 540 },    // 135 to 45
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( testing::Message() << c.start.x << "," << c.start.y );
        std::vector<STROKE_PIECE> pieces = walkStroke( SHAPE_ARC( c.start, c.mid, c.end, 0 ), LINE_STYLE::DASH, 1000 );
        ASSERT_EQ( pieces.size(), c.chords );
        EXPECT_EQ( pieces.front().a, c.start );
        EXPECT_EQ( pieces.back().b, c.end );

        for( size_t i = 1; i < pieces.size(); ++i )
            ASSERT_EQ( pieces[i].a, pieces[i - 1].b );
    }

    // Equal ends: a full circle.
    SHAPE_ARC circle( VECTOR2I( 0, 0 ), VECTOR2I( d, d ), EDA_ANGLE( 360.0 ) );
    std::vector<STROKE_PIECE> pieces = walkStroke( circle, LINE_STYLE::DASH, 1000 );
    EXPECT_EQ( pieces.size(), 720u );
}


TEST( StrokeWalk, RoundedRectangleStrokesEachCornerOnce )
{
    // Dots of 200 and gaps of 4000: one piece per side and one chord per corner.
    std::vector<STROKE_PIECE> pieces =
            walkStroke( SHAPE_RECT( VECTOR2I( 0, 0 ), 1000, 1000, 100 ), LINE_STYLE::DOT, 1000 );
    ASSERT_EQ( pieces.size(), 8u );

    std::set<std::pair<int, int>> starts;

    for( const STROKE_PIECE& piece : pieces )
        starts.insert( { piece.a.x, piece.a.y } );

    EXPECT_EQ( starts.size(), 8u );
}


TEST( StrokeWalk, UnsupportedStylesAndShapesAssert )
{
    ASSERT_RECORDER recorder;

    EXPECT_TRUE( walkStroke( SHAPE_CIRCLE( VECTOR2I( 0, 0 ), 100 ), LINE_STYLE::DASH, 10 ).empty() );
    EXPECT_TRUE( recorder.Has( wxEmptyString, wxEmptyString, wxS( "Stroke: unimplemented for SH_CIRCLE" ) ) )
            << recorder.Describe();

    std::vector<STROKE_PIECE> pieces =
            walkStroke( SHAPE_SEGMENT( VECTOR2I( 0, 0 ), VECTOR2I( 1000, 0 ) ), LINE_STYLE::SOLID, 100 );
    EXPECT_TRUE( recorder.Has( wxEmptyString, wxEmptyString, wxS( "Stroke: unimplemented for Solid" ) ) );
    ASSERT_EQ( pieces.size(), 6u );
    EXPECT_EQ( pieces[1].a, VECTOR2I( 200, 0 ) );
    EXPECT_EQ( pieces[1].b, VECTOR2I( 300, 0 ) );

    // The piece that starts on the far end is clipped to that point.
    EXPECT_EQ( pieces[5].a, VECTOR2I( 1000, 0 ) );
    EXPECT_EQ( pieces[5].b, VECTOR2I( 1000, 0 ) );
}
