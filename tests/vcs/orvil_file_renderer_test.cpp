// Item-by-item comparison of two versions of a design file, with no exporter beside the program.
#include <set>
#include <string>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <orvil_file_renderer.h>
#include <process/orvil_cli_util.h>
#include <test_env.h>
#include <widget_test_utils.h>

using json = nlohmann::json;

namespace
{
/// A board holding aItems.
std::string board( const std::string& aItems )
{
    // The net has no uuid and is not an item type that the diff reports, so the text around aItems
    // adds nothing to the result.
    return "(orvil_pcb (version 20240108) (generator \"orvil\")\n"
           "  (net 1 \"GND\")\n"
           + aItems + "\n)\n";
}


// Holds a nested pad with its own uuid. A change to the pad must be reported under the footprint's
// uuid b-fp, never as an item of its own.
const char* const FOOTPRINT = "(footprint \"R_0603\" (layer \"F.Cu\") (uuid \"b-fp\") (at 10.16 -5.08 90)\n"
                              "    (pad \"1\" smd rect (at -0.8 0) (size 0.9 0.95) (uuid \"pad-1\")))";
// Its uuid is unquoted, unlike the other two, and it has no "at" child; the tests expect it at 0
// 0.
const char* const SEGMENT = "(segment (start 0 0) (end 1.27 0) (width 0.25) (uuid c-seg))";
const char* const VIA = "(via (at 1.27 2.54) (size 0.8) (uuid \"a-via\"))";


class OrvilFileRenderer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Nothing to export with: these tests are about the items.
        OrvilCliUtil::SetExecutablePathOverride( m_noExporter.File( wxS( "program" ) ) );
    }

    // The override is static and outlives the fixture, so it is put back for the tests that
    // follow.
    void TearDown() override { OrvilCliUtil::SetExecutablePathOverride( wxEmptyString ); }

    /// The changed items of a board diff as "change type uuid x y" lines.
    std::vector<std::string> changes( const std::string& aOld, const std::string& aNew,
                                      const std::string& aPath = "board.orvil_pcb" )
    {
        json result = ORVIL_FILE_RENDERER().GetVisualDiff( aOld, aNew, aPath );
        std::vector<std::string> lines;

        for( const json& item : result.at( "changedItems" ) )
        {
            std::ostringstream line;
            // The stream prints six significant digits, so a float-rounded 10.15999984741211
            // becomes 10.16 and the expected lines can use the numbers as they stand in the board
            // text.
            line << item.at( "changeType" ).get<std::string>() << " " << item.at( "itemType" ).get<std::string>()
                 << " " << item.at( "uuid" ).get<std::string>() << " " << item.at( "x" ).get<double>() << " "
                 << item.at( "y" ).get<double>();
            lines.push_back( line.str() );
        }

        return lines;
    }

    TEMP_DIR     m_noExporter;
    LOG_RECORDER m_log;
};
} // namespace


TEST_F( OrvilFileRenderer, ResultShape )
{
    // The segment stands in both versions unchanged and must therefore be missing from the
    // changes; only the added via and the deleted footprint remain.
    std::string oldText = board( std::string( FOOTPRINT ) + "\n  " + SEGMENT );
    std::string newText = board( std::string( VIA ) + "\n  " + SEGMENT );
    json        result = ORVIL_FILE_RENDERER().GetVisualDiff( oldText, newText, "pcb/main.orvil_pcb" );

    std::set<std::string> keys;

    for( const auto& [key, value] : result.items() )
        keys.insert( key );

    EXPECT_EQ( keys, ( std::set<std::string>{ "success", "fileIsNew", "beforeSvg", "afterSvg", "changedItems",
                                               "isSch" } ) );
    EXPECT_EQ( result.at( "success" ), true );
    EXPECT_EQ( result.at( "fileIsNew" ), false );
    EXPECT_EQ( result.at( "isSch" ), false );
    EXPECT_EQ( result.at( "beforeSvg" ), "" );
    EXPECT_EQ( result.at( "afterSvg" ), "" );

    // The coordinates are single-precision values widened to double: 1.27 as a float is
    // 1.2699999809265137. The comparison is exact and also fixes the order, with the new side's
    // items first and deleted ones last.
    json expected = json::parse( R"([
        { "uuid": "a-via", "changeType": "added", "itemType": "via", "x": 1.2699999809265137, "y": 2.5399999618530273 },
        { "uuid": "b-fp", "changeType": "deleted", "itemType": "footprint", "x": 10.15999984741211, "y": -5.079999923706055 }
    ])" );
    EXPECT_EQ( result.at( "changedItems" ), expected ) << result.at( "changedItems" ).dump();

    // A new file: every item added, no picture of the old side.
    json created = ORVIL_FILE_RENDERER().GetVisualDiff( "", newText, "main.orvil_pcb" );
    EXPECT_EQ( created.at( "fileIsNew" ), true );
    EXPECT_EQ( created.at( "changedItems" ).size(), 2u );
}


// A modified item is reported with the type and position of the new side, a deleted one with those
// of the old side. A side that cannot be read counts as holding no items at all: in "unreadable
// old text" the footprint before the broken gr_text is reported as added.
TEST_F( OrvilFileRenderer, ChangedItems )
{
    struct CASE
    {
        const char*              name;
        std::string              oldText;
        std::string              newText;
        // Lines in the exact order of the result. In the order case a, c and d come first, sorted
        // by uuid with added and modified mixed, then the deleted b and z.
        std::vector<std::string> expected;
    };

    std::string fp = FOOTPRINT;
    std::string seg = SEGMENT;
    std::string via = VIA;
    // aText is a copy, so the shared strings stay as they are. aFrom must occur in it: find()
    // would otherwise give npos and replace() would throw. Only the first match is changed.
    auto        replace = []( std::string aText, const std::string& aFrom, const std::string& aTo )
    {
        return aText.replace( aText.find( aFrom ), aFrom.size(), aTo );
    };

    // Numbers are compared by value, so 10.160 equals 10.16 and 90.0 equals 90. In the case with
    // repeated children, (at 1 2) sets both coordinates, (at x 3) leaves x at 1 and sets y to 3,
    // and (at 4) changes neither, which gives "last 1 3".
    const CASE cases[] = {
        { "formatting only", board( fp + "\n" + seg ),
          board( "(footprint  \"R_0603\"\n\t(layer \"F.Cu\")   (uuid \"b-fp\") (at 10.160 -5.0800 90.0)\n"
                 "(pad \"1\" smd rect (at -0.80 0.0) (size 0.90 0.950) (uuid \"pad-1\")))\n"
                 "(segment (start 0 0) (end 1.270 0) (width 0.250) (uuid c-seg))" ),
          {} },
        { "moved footprint", board( fp ), board( replace( fp, "(at 10.16 -5.08 90)", "(at 12 -3.5 90)" ) ),
          { "modified footprint b-fp 12 -3.5" } },
        { "pad changed", board( fp ), board( replace( fp, "(size 0.9 0.95)", "(size 1 0.95)" ) ),
          { "modified footprint b-fp 10.16 -5.08" } },
        { "segment changed", board( seg ), board( replace( seg, "(width 0.25)", "(width 0.3)" ) ),
          { "modified segment c-seg 0 0" } },
        { "type changed", board( "(gr_line (start 0 0) (end 1 1) (uuid g))" ),
          board( "(gr_arc (start 0 0) (end 1 1) (uuid g))" ), { "modified gr_arc g 0 0" } },
        { "order: new side by uuid, then deleted",
          board( "(via (at 1 1) (uuid \"d\"))\n(via (at 2 2) (uuid \"b\"))\n(via (at 3 3) (uuid \"z\"))" ),
          board( "(via (at 9 9) (uuid \"d\"))\n(via (at 4 4) (uuid \"c\"))\n(via (at 5 5) (uuid \"a\"))" ),
          { "added via a 5 5", "added via c 4 4", "modified via d 9 9", "deleted via b 2 2",
            "deleted via z 3 3" } },
        { "first of two equal uuids wins",
          board( "(via (at 1 1) (uuid u))\n(via (at 2 2) (uuid u))" ),
          board( "(via (at 1 1) (uuid u))\n(via (at 7 7) (uuid u))" ), {} },
        { "change to the first of two equal uuids",
          board( "(via (at 1 1) (uuid u))\n(via (at 2 2) (uuid u))" ),
          board( "(via (at 3 1) (uuid u))\n(via (at 2 2) (uuid u))" ), { "modified via u 3 1" } },
        { "no uuid, other types, nested uuids and non-text uuids are never reported", board( "" ),
          board( "(via (at 1 1))\n(net 2 \"VCC\" (uuid n))\n(footprint (property (uuid deep)))\n"
                 "(via (uuid 42))\n(zone (uuid))\n(via (uuid \"\"))" ),
          {} },
        { "last uuid and at children count; odd coordinates leave 0", board( "" ),
          board( "(via (uuid first) (at 1 2) (uuid last) (at x 3) (at 4))" ), { "added via last 1 3" } },
        { "unreadable old text", board( fp + "\n(gr_text \"oops" ), board( fp + "\n" + seg ),
          { "added footprint b-fp 10.16 -5.08", "added segment c-seg 0 0" } },
        { "unreadable new text", board( seg ), "(orvil_pcb (segment \"", { "deleted segment c-seg 0 0" } },
        { "deleted file", board( via ), "", { "deleted via a-via 1.27 2.54" } },
        { "root not a list", "orvil_pcb ", board( via ), { "added via a-via 1.27 2.54" } },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( changes( c.oldText, c.newText ), c.expected ) << c.name;
}


TEST_F( OrvilFileRenderer, UnreadableTextIsLoggedOnce )
{
    // The old text is present but breaks off inside a quoted string. It therefore does not make
    // the file new, while the via still counts as added because no old items could be read.
    json result = ORVIL_FILE_RENDERER().GetVisualDiff( "(orvil_pcb \"x", board( VIA ), "b.orvil_pcb" );

    EXPECT_EQ( result.at( "fileIsNew" ), false );
    EXPECT_EQ( result.at( "changedItems" ).size(), 1u );
    EXPECT_EQ( m_log.Count( wxLOG_Error, wxS( "RENDERER: S-expression parse error: missing closing quote" ) ), 1 )
            << m_log.Describe();
    EXPECT_EQ( m_log.Count( wxLOG_Error ), 1 ) << m_log.Describe();

    // A file from a commit nested past any real design does not bring the thread down.
    m_log.Clear();
    // The 200000 open brackets would cost a recursive reader at least one stack frame each, so it
    // has to give up at a depth limit.
    std::string deep = "(orvil_pcb (via (uuid v) " + std::string( 200000, '(' );
    EXPECT_TRUE( ORVIL_FILE_RENDERER().ExtractItems( deep, { "via" } ).empty() );
    EXPECT_EQ( m_log.Count( wxLOG_Error, wxS( "RENDERER: S-expression parse error: nesting too deep" ) ), 1 );
}


TEST_F( OrvilFileRenderer, FileKinds )
{
    // Holds item types of both kinds. A schematic path picks wire, symbol and sheet, a board path
    // only the footprint, so the same text gives 3 or 1. The kind follows the path and not the
    // root name.
    std::string sch = "(orvil_sch (version 1)\n"
                      "  (wire (pts (xy 0 0) (xy 1 0)) (uuid w1))\n"
                      "  (symbol (lib_id \"R\") (at 50.8 25.4 0) (uuid s1))\n"
                      "  (footprint (at 1 1) (uuid f1))\n"
                      "  (sheet (at 2 2) (uuid sh1))\n)\n";

    struct CASE
    {
        std::string path;
        bool        supported;
        bool        isSch;
        size_t      items;
    };

    // The extension counts in any letter case, but only after a dot at the very end of the file
    // name: a later suffix, a bare "orvil_sch" or a folder with that ending is refused.
    const CASE cases[] = {
        { "sheets/main.orvil_sch", true, true, 3 },
        { "Main.ORVIL_SCH", true, true, 3 },
        { "boards/Main.ORVIL_PCB", true, false, 1 },
        { "x.orvil_pcb.bak", false, false, 0 },
        { "orvil_sch", false, false, 0 },
        { "dir.orvil_sch/notes", false, false, 0 },
        { "", false, false, 0 },
    };

    for( const CASE& c : cases )
    {
        m_log.Clear();
        json result = ORVIL_FILE_RENDERER().GetVisualDiff( "", sch, c.path );

        if( !c.supported )
        {
            // A refusal is exactly these two fields, with the path repeated as given, and it
            // leaves the log empty.
            EXPECT_EQ( result, ( json{ { "success", false }, { "error", "Unsupported file type: " + c.path } } ) )
                    << c.path;
            EXPECT_EQ( m_log.Entries().size(), 0u ) << c.path;
            continue;
        }

        EXPECT_EQ( result.at( "isSch" ), c.isSch ) << c.path;
        EXPECT_EQ( result.at( "changedItems" ).size(), c.items ) << c.path;
    }
}
