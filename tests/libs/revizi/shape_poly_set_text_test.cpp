/*
 * Checks the text side of the polygon set: the dump written by Format, and the "polyset" text read
 * by Parse. A table of inputs pins down the return value and the number of outlines left behind,
 * and the blocks after it look at the points themselves. The last test feeds stored files to the
 * fuzz entry point, so inputs kept there are replayed as ordinary test cases.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <assert_recorder.h>
#include <geometry/shape_poly_set.h>
#include <poly_set_fuzz_input.h>


namespace
{
using PTS = std::vector<VECTOR2I>;

PTS textPoints( const SHAPE_LINE_CHAIN& aChain )
{
    PTS points;

    for( int i = 0; i < aChain.PointCount(); ++i )
        points.push_back( aChain.CPoint( i ) );

    return points;
}

// Parse adds to aSet instead of clearing it, so outlines already there, and polygons read before
// an error, are still in the set afterwards.
bool parseText( SHAPE_POLY_SET& aSet, const std::string& aText )
{
    std::stringstream in( aText );
    return aSet.Parse( in );
}
} // namespace


TEST( PolySetText, Format )
{
    EXPECT_EQ( SHAPE_POLY_SET().Format(), "SHAPE_LINE_CHAIN poly; \n" );

    SHAPE_POLY_SET set( SHAPE_LINE_CHAIN( PTS{ { 0, 0 }, { 10, 0 }, { 10, 10 } }, true ) );
    set.AddHole( SHAPE_LINE_CHAIN( PTS{ { 2, 2 }, { 4, 2 }, { 4, 4 } }, true ) );
    // The comparison is exact to the character: the doubled semicolon, the space before "poly" and
    // the one before the line end belong to the expected text.
    EXPECT_EQ( set.Format(), "SHAPE_LINE_CHAIN poly; \n"
                             "{ auto tmp = SHAPE_LINE_CHAIN( { VECTOR2I( 0, 0), VECTOR2I( 10, 0), VECTOR2I( 10, 10)}, true );;\n"
                             " poly.AddOutline(tmp); } \n"
                             "{ auto tmp = SHAPE_LINE_CHAIN( { VECTOR2I( 2, 2), VECTOR2I( 4, 2), VECTOR2I( 4, 4)}, true );;\n"
                             " poly.AddHole(tmp); } \n" );

    // The dump is for reading by people: the reader refuses it.
    SHAPE_POLY_SET reread;
    // Parse wants "polyset" as its first word, while the dump starts with "SHAPE_LINE_CHAIN", so
    // it stops before adding an outline.
    EXPECT_FALSE( parseText( reread, set.Format() ) );
    EXPECT_EQ( reread.OutlineCount(), 0 );
}


TEST( PolySetText, Parse )
{
    const struct
    {
        const char* name;
        const char* text;
        bool        ok;
        // Outlines in the set after the call, also when it fails. With "polyset 2" and a second
        // record cut short, the result is false but the first polygon stays, hence 1.
        int         added;
    } cases[] = {
        { "no polygons", "polyset 0", true, 0 },
        { "negative polygon count", "polyset -1", false, 0 },
        { "wrong keyword", "polygons 1 poly 1 3 0 0 1 0 1 1", false, 0 },
        { "outline and hole", "polyset 1 poly 2 3 0 0 10 0 10 10 3 2 2 4 2 4 4", true, 1 },
        { "second record cut short", "polyset 2 poly 1 3 0 0 1 0 1 1 pol", false, 1 },
        { "a record missing its keyword at the end", "polyset 2 poly 1 3 0 0 1 0 1 1", false, 1 },
        { "points missing at the end", "polyset 1 poly 1 4 0 0 1 0 1 1", false, 0 },
        { "huge count at the end of input", "polyset 2000000000", false, 0 },
        { "huge point count at the end of input", "polyset 1 poly 1 2000000000", false, 0 },
        { "negative contour count", "polyset 1 poly -1", false, 0 },
        { "no contours: no outline", "polyset 1 poly 0", false, 0 },
        { "numbers as strtol reads them", "polyset 1 poly 1 3 0 0 12abc 0 x 5", true, 1 },
    };

    for( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );
        SHAPE_POLY_SET set;
        EXPECT_EQ( parseText( set, c.text ), c.ok );
        EXPECT_EQ( set.OutlineCount(), c.added );
    }

    {
        SCOPED_TRACE( "contours, holes and dropped repeats" );
        SHAPE_POLY_SET set;
        // The first contour announces 4 points, 0,0 0,0 5,0 5,5. The repeated 0,0 is dropped,
        // which leaves the three points expected below; the second contour becomes the hole.
        ASSERT_TRUE( parseText( set, "polyset 1 poly 2 4 0 0 0 0 5 0 5 5 3 2 2 4 2 4 4" ) );
        ASSERT_EQ( set.OutlineCount(), 1 );
        EXPECT_EQ( textPoints( set.COutline( 0 ) ), ( PTS{ { 0, 0 }, { 5, 0 }, { 5, 5 } } ) );
        // The text carries no closed flag; the reader closes the contours itself.
        EXPECT_TRUE( set.COutline( 0 ).IsClosed() );
        ASSERT_EQ( set.HoleCount( 0 ), 1 );
        EXPECT_EQ( textPoints( set.CHole( 0, 0 ) ), ( PTS{ { 2, 2 }, { 4, 2 }, { 4, 4 } } ) );
    }

    {
        SCOPED_TRACE( "strtol conversions" );
        SHAPE_POLY_SET set;
        // A number ends at the first character that does not fit, and a word without digits counts
        // as 0: "12abc" gives 12 and "x" gives 0, so the last point is 0,5.
        ASSERT_TRUE( parseText( set, "polyset 1 poly 1 3 0 0 12abc 0 x 5" ) );
        EXPECT_EQ( textPoints( set.COutline( 0 ) ), ( PTS{ { 0, 0 }, { 12, 0 }, { 0, 5 } } ) );
    }

    {
        SCOPED_TRACE( "parsed polygons follow the set's own" );
        SHAPE_POLY_SET set( SHAPE_LINE_CHAIN( PTS{ { 100, 100 }, { 110, 100 }, { 110, 110 } }, true ) );
        set.AddOutline( SHAPE_LINE_CHAIN( PTS{ { 200, 200 }, { 210, 200 }, { 210, 210 } }, true ) );
        ASSERT_TRUE( parseText( set, "polyset 1 poly 1 3 0 0 1 0 1 1" ) );
        ASSERT_EQ( set.OutlineCount(), 3 );
        EXPECT_EQ( set.COutline( 0 ).CPoint( 0 ), VECTOR2I( 100, 100 ) );
        EXPECT_EQ( set.COutline( 1 ).CPoint( 0 ), VECTOR2I( 200, 200 ) );
        EXPECT_EQ( textPoints( set.COutline( 2 ) ), ( PTS{ { 0, 0 }, { 1, 0 }, { 1, 1 } } ) );
    }
}


TEST( PolySetText, FuzzSeedCorpusReplays )
{
    // Counted because the loop would also pass on an empty directory.
    size_t files = 0;

    for( const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator( POLY_SET_FUZZ_CORPUS ) )
    {
        std::ifstream in( entry.path(), std::ios::binary );
        // The extra parentheses keep this from being read as a function declaration.
        std::string   data( ( std::istreambuf_iterator<char>( in ) ), std::istreambuf_iterator<char>() );

        ASSERT_RECORDER recorder;   // assertions on bad text are allowed
        // An empty string means that the input passed; other text is shown together with the
        // file's path.
        EXPECT_EQ( FuzzPolySetInput( reinterpret_cast<const uint8_t*>( data.data() ), data.size() ), "" )
                << entry.path();
        ++files;
    }

    EXPECT_GT( files, 0u );
}
