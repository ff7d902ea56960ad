/*
 * Checks a line chain's text output, its parsing of a separate number format, its crossings with a
 * segment and the point found at a given distance along it. Format and Parse are not inverses: one
 * writes a C++-like expression, the other reads bare numbers, and the refusal test feeds the first
 * to the second. Parsing is mostly run on chains that already hold points and an arc, so leftovers
 * would show. The last test replays stored fuzz inputs through the shared fuzz entry point.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <assert_recorder.h>
#include <geometry/shape_line_chain.h>
#include <line_chain_fuzz_input.h>


namespace
{
bool parse( SHAPE_LINE_CHAIN& aChain, const std::string& aText )
{
    std::stringstream stream( aText );
    return aChain.Parse( stream );
}


/// A chain holding points and an arc, so that what a parse leaves behind shows.
SHAPE_LINE_CHAIN filled()
{
    // The arc starts at (2, 2), where the two points end, and goes over (12, 12) to (22, 2), which
    // becomes the chain's last point.
    SHAPE_LINE_CHAIN chain( { VECTOR2I( 1, 1 ), VECTOR2I( 2, 2 ) } );
    chain.Append( SHAPE_ARC( VECTOR2I( 2, 2 ), VECTOR2I( 12, 12 ), VECTOR2I( 22, 2 ), 0 ), 1 );
    return chain;
}
} // namespace


TEST( LineChainText, FormatWritesPointsAndFlagOnly )
{
    EXPECT_EQ( SHAPE_LINE_CHAIN().Format(), "SHAPE_LINE_CHAIN( { }, false );" );

    SHAPE_LINE_CHAIN closed( { VECTOR2I( 0, 0 ), VECTOR2I( 100, -50 ) }, true );
    EXPECT_EQ( closed.Format(), "SHAPE_LINE_CHAIN( { VECTOR2I( 0, 0), VECTOR2I( 100, -50)}, true );" );

    // Arcs are flattened in this output: no arc entry appears, and the arc's end (22, 2) is
    // written as a plain point.
    SHAPE_LINE_CHAIN withArc = filled();
    ASSERT_GT( withArc.ArcCount(), 0u );
    const std::string text = withArc.Format( false );
    EXPECT_EQ( text.find( "ARC" ), std::string::npos ) << text;
    EXPECT_TRUE( text.ends_with( ", VECTOR2I( 22, 2)}, false );" ) ) << text;
}


TEST( LineChainText, ParseReplacesTheChain )
{
    ASSERT_RECORDER recorder;

    SHAPE_LINE_CHAIN plain = filled();
    // The text gives point count, closed flag and arc count, then x, y and arc index per point,
    // with -1 for no arc. Here: two points, closed, no arcs, then (0, 0) and (10, 0).
    ASSERT_TRUE( parse( plain, "2 1 0 0 0 -1 10 0 -1" ) );
    EXPECT_TRUE( plain.IsClosed() );
    EXPECT_EQ( plain.CPoints(), ( std::vector<VECTOR2I>{ { 0, 0 }, { 10, 0 } } ) );
    EXPECT_EQ( plain.ArcCount(), 0u );
    EXPECT_EQ( plain.CShapes().size(), 2u );
    EXPECT_FALSE( plain.IsArcPoint( 0 ) );
    // The old chain reached x = 22, so a box kept from before the parse would fail here.
    EXPECT_EQ( plain.BBox(), BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 10, 0 ) ) );

    SHAPE_LINE_CHAIN arc = filled();
    // One arc is announced, so the point may name arc 0; the arc follows as centre (0, 0), start
    // (10, 0) and angle 90. The point (5, 5) is accepted although it does not lie on that arc.
    ASSERT_TRUE( parse( arc, "1 0 1 5 5 0 0 0 10 0 90" ) );
    EXPECT_FALSE( arc.IsClosed() );
    EXPECT_EQ( arc.CPoints(), ( std::vector<VECTOR2I>{ { 5, 5 } } ) );
    EXPECT_EQ( arc.CShapes()[0], ( std::pair<ssize_t, ssize_t>( 0, SHAPE_LINE_CHAIN::SHAPE_IS_PT ) ) );
    ASSERT_EQ( arc.ArcCount(), 1u );
    EXPECT_EQ( arc.CArcs()[0].GetCenter(), VECTOR2I( 0, 0 ) );
    EXPECT_EQ( arc.CArcs()[0].GetP0(), VECTOR2I( 10, 0 ) );
    EXPECT_NEAR( arc.CArcs()[0].GetCentralAngle().AsDegrees(), 90.0, 1e-9 );

    // Up to a whole turn either way.
    SHAPE_LINE_CHAIN turn;
    ASSERT_TRUE( parse( turn, "1 0 1 5 5 0 0 0 10 0 -360" ) );
    EXPECT_EQ( turn.ArcCount(), 1u );

    EXPECT_EQ( recorder.Count(), 0u ) << recorder.Describe();
}


TEST( LineChainText, BadTextIsRefusedAndChangesNothing )
{
    // Covers counts of 99 with nothing behind them, a closed flag of 2, an arc index equal to the
    // arc count or below -1, words in place of numbers, and angles beyond a whole turn: -360.5
    // fails where -360 passes.
    std::vector<std::string> bad = { "", "99 0 0", "0 0 99", "x", "2 1 0 0 0 -1 ten 0 -1",
                                     "1 2 0 5 5 -1", "1 0 0 5 5 0", "1 0 1 5 5 1 0 0 10 0 90",
                                     "1 0 1 5 5 -2 0 0 10 0 90", "1 0 1 5 5 0 0 0 10 0 ninety",
                                     "1 0 1 5 5 0 0 0 10 0 1e300", "1 0 1 5 5 0 0 0 10 0 -360.5" };

    // Every valid text cut before its last token.
    for( const std::string& valid : { std::string( "2 1 0 0 0 -1 10 0 -1" ),
                                      std::string( "1 0 1 5 5 0 0 0 10 0 90" ) } )
    {
        std::stringstream       tokens( valid );
        std::vector<std::string> words;

        for( std::string w; tokens >> w; )
            words.push_back( w );

        // Cuts fall between tokens, since an angle shortened from 90 to 9 would still be valid
        // text. n = 0 gives the empty text, and the full text is never added.
        for( size_t n = 0; n < words.size(); ++n )
        {
            std::string prefix;

            for( size_t i = 0; i < n; ++i )
                prefix += words[i] + " ";

            bad.push_back( prefix );
        }
    }

    bad.push_back( SHAPE_LINE_CHAIN( { VECTOR2I( 0, 0 ), VECTOR2I( 100, -50 ) }, true ).Format() );

    for( const std::string& text : bad )
    {
        SCOPED_TRACE( "\"" + text + "\"" );
        ASSERT_RECORDER recorder;

        SHAPE_LINE_CHAIN fresh;
        EXPECT_FALSE( parse( fresh, text ) );
        EXPECT_EQ( fresh.PointCount(), 0 );
        EXPECT_EQ( fresh.ArcCount(), 0u );
        EXPECT_FALSE( fresh.IsClosed() );

        SHAPE_LINE_CHAIN held = filled();
        // This copy is the reference: a parser that cleared or filled the chain while reading,
        // before it met the error, would leave it different.
        const SHAPE_LINE_CHAIN before = held;
        EXPECT_FALSE( parse( held, text ) );
        EXPECT_EQ( held.CPoints(), before.CPoints() );
        EXPECT_EQ( held.CShapes(), before.CShapes() );
        EXPECT_EQ( held.ArcCount(), before.ArcCount() );

        EXPECT_EQ( recorder.Count(), 0u ) << recorder.Describe();
    }
}


TEST( LineChainSegmentCrossings, SortedAlongTheSegment )
{
    const SHAPE_LINE_CHAIN bend( { VECTOR2I( 0, 0 ), VECTOR2I( 10, 0 ), VECTOR2I( 10, 10 ) } );
    const SHAPE_LINE_CHAIN square( { VECTOR2I( 0, 0 ), VECTOR2I( 10, 0 ), VECTOR2I( 10, 10 ),
                                     VECTOR2I( 0, 10 ) }, true );

    struct CASE
    {
        const char*              name;
        const SHAPE_LINE_CHAIN&  chain;
        SEG                      seg;
        std::vector<VECTOR2I>    points;
        std::vector<int>         indices;   ///< -1: either order (equal distances)
    };

    // Order follows distance from the segment's start. In the square case that is (20, 5), so side
    // 1 at x = 10 is 10 away and the closing side 3 at x = 0 is 20 away. The slanted segment meets
    // (10, 0), shared by sides 0 and 1, and gets one entry from each.
    const std::vector<CASE> cases = {
        { "vertical", bend, SEG( VECTOR2I( 5, -5 ), VECTOR2I( 5, 20 ) ), { { 5, 0 } }, { 0 } },
        { "horizontal", bend, SEG( VECTOR2I( 0, 5 ), VECTOR2I( 20, 5 ) ), { { 10, 5 } }, { 1 } },
        { "square, nearer first", square, SEG( VECTOR2I( 20, 5 ), VECTOR2I( -5, 5 ) ),
          { { 10, 5 }, { 0, 5 } }, { 1, 3 } },
        { "through a vertex", bend, SEG( VECTOR2I( 5, 5 ), VECTOR2I( 15, -5 ) ),
          { { 10, 0 }, { 10, 0 } }, { -1, -1 } },
        { "missing", bend, SEG( VECTOR2I( 20, 20 ), VECTOR2I( 30, 30 ) ), {}, {} },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        std::vector<INTERSECTION> ip;
        EXPECT_EQ( c.chain.Intersect( c.seg, ip ), int( c.points.size() ) );
        ASSERT_EQ( ip.size(), c.points.size() );

        for( size_t i = 0; i < ip.size(); ++i )
        {
            EXPECT_EQ( ip[i].p, c.points[i] );

            if( c.indices[i] >= 0 )
            {
                EXPECT_EQ( ip[i].index_our, c.indices[i] );
            }

            EXPECT_EQ( ip[i].index_their, -1 );
            EXPECT_FALSE( ip[i].is_corner_our || ip[i].is_corner_their );
            EXPECT_TRUE( ip[i].valid );
        }

        if( std::string( c.name ) == "through a vertex" )
        {
            EXPECT_NE( ip[0].index_our, ip[1].index_our );
        }
    }

    // A pre-filled list is re-sorted with the new crossings and counted whole.
    std::vector<INTERSECTION> ip( 1 );
    // From the segment's start (5, -5) this entry is 105 away and the new crossing (5, 0) only 5,
    // so it moves to second place.
    ip[0].p = VECTOR2I( 5, 100 );
    EXPECT_EQ( bend.Intersect( SEG( VECTOR2I( 5, -5 ), VECTOR2I( 5, 20 ) ), ip ), 2 );
    EXPECT_EQ( ip[0].p, VECTOR2I( 5, 0 ) );
    EXPECT_EQ( ip[1].p, VECTOR2I( 5, 100 ) );
}


TEST( LineChainPointAlong, WalksThePath )
{
    const SHAPE_LINE_CHAIN bend( { VECTOR2I( 0, 0 ), VECTOR2I( 10, 0 ), VECTOR2I( 10, 10 ) } );

    EXPECT_EQ( bend.PointAlong( 0 ), VECTOR2I( 0, 0 ) );
    EXPECT_EQ( bend.PointAlong( 15 ), VECTOR2I( 10, 5 ) );
    EXPECT_EQ( bend.PointAlong( 10 ), VECTOR2I( 10, 0 ) );
    EXPECT_EQ( bend.PointAlong( 1000 ), VECTOR2I( 10, 10 ) );

    // A closed chain walks its closing side but stops at its last point.
    const SHAPE_LINE_CHAIN closed( { VECTOR2I( 0, 0 ), VECTOR2I( 10, 0 ), VECTOR2I( 10, 10 ) }, true );
    EXPECT_EQ( closed.PointAlong( 1000 ), VECTOR2I( 10, 10 ) );

    // The running length does not overflow on a chain longer than the int range.
    const SHAPE_LINE_CHAIN longChain( { VECTOR2I( -1000000000, 0 ), VECTOR2I( 1000000000, 0 ),
                                        VECTOR2I( 1000000000, 1000000000 ) } );
    // The first side takes 2000000000, leaving 147483647 on the second. Both sides together
    // measure 3000000000, above the int limit of 2147483647.
    EXPECT_EQ( longChain.PointAlong( 2147483647 ), VECTOR2I( 1000000000, 147483647 ) );

    EXPECT_EQ( SHAPE_LINE_CHAIN().PointAlong( 5 ), VECTOR2I( 0, 0 ) );
    EXPECT_EQ( SHAPE_LINE_CHAIN().PointAlong( 0 ), VECTOR2I( 0, 0 ) );
}


TEST( LineChainText, FuzzSeedCorpusReplays )
{
    size_t files = 0;

    for( const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator( LINE_CHAIN_FUZZ_CORPUS ) )
    {
        std::ifstream in( entry.path(), std::ios::binary );
        std::string   data( ( std::istreambuf_iterator<char>( in ) ), std::istreambuf_iterator<char>() );

        ASSERT_RECORDER recorder;   // assertions on bad text are allowed
        EXPECT_EQ( FuzzLineChainInput( reinterpret_cast<const uint8_t*>( data.data() ), data.size() ), "" )
                << entry.path();
        ++files;
    }

    // An empty corpus directory would skip the loop and pass without testing anything.
    EXPECT_GT( files, 0u );
}
