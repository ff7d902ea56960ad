// Drawing design files with the command-line exporter, here a stand-in program beside the test
// binary that records its arguments and does what the environment tells it.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/filename.h>

#include <orvil_file_renderer.h>
#include <process/orvil_cli_util.h>
#include <test_env.h>
#include <widget_test_utils.h>

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace
{
const char* const BOARD = "(orvil_pcb (version 1)\n  (via (at 1 2) (uuid v1))\n)\n";
const char* const SCHEMATIC = "(orvil_sch (version 1)\n  (wire (pts (xy 0 0) (xy 1 0)) (uuid w1))\n)\n";


/// The temporary folders of exports that exist now.
std::set<std::string> exportFolders()
{
    std::set<std::string> folders;
    std::error_code       ec;

    // The error_code forms end the loop on a failure instead of throwing, so an unreadable folder
    // gives a set with what was found so far. A plain ++ on the iterator could throw.
    for( fs::directory_iterator it( "/tmp", ec ), end; !ec && it != end; it.increment( ec ) )
    {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if( it->path().filename().string().rfind( "nuv_vcs_", 0 ) == 0 )
            folders.insert( it->path().string() );
    }

    return folders;
}


/// Gone, or a zombie waiting for whoever adopted it.
bool processGone( pid_t aPid )
{
    // Signal 0 delivers nothing and only checks whether the process can be signalled.
    if( kill( aPid, 0 ) != 0 )
        return true;

    std::ifstream stat( "/proc/" + std::to_string( aPid ) + "/stat" );
    std::string   line;
    std::getline( stat, line );
    // The program name stands in parentheses and may itself hold spaces or parentheses, so the
    // last one is the reliable mark. In "12 (a) b) Z 1" the state letter Z lies two places after
    // it. If the process vanishes before the file is read, the line is empty and the answer is
    // false; a later call then gives true through kill().
    size_t close = line.rfind( ')' );
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}


class SvgExport : public ::testing::Test
{
protected:
    SvgExport() :
            m_record( wxS( "ORVIL_CLI_STAND_IN_RECORD" ), m_dir.File( wxS( "args.jsonl" ) ) )
    {
    }

    // The program as if it lay beside the stand-in exporter.
    void SetUp() override { OrvilCliUtil::SetExecutablePathOverride( StandInDir() + wxS( "/orvil" ) ); }

    // The override is not held by the fixture object, so a test that points it elsewhere, as
    // InstallPathIsNeverShellCode does, leaves the reset to this call.
    void TearDown() override { OrvilCliUtil::SetExecutablePathOverride( wxEmptyString ); }

    /// The argument vectors the stand-in was started with, one per run.
    std::vector<std::vector<std::string>> runs() const
    {
        std::vector<std::vector<std::string>> result;

        for( const std::string& line : TextLines( ReadTextFile( m_dir.File( wxS( "args.jsonl" ) ) ) ) )
            result.push_back( json::parse( line ).get<std::vector<std::string>>() );

        return result;
    }

    /// The export folder of the last run, checked for its name and for being gone.
    void expectFolderGone()
    {
        std::vector<std::vector<std::string>> all = runs();
        ASSERT_FALSE( all.empty() );

        // The input file is the last argument and lies directly in the export folder, so its
        // parent is that folder.
        fs::path input = all.back().back();
        std::string folder = input.parent_path().string();
        EXPECT_EQ( folder.rfind( "/tmp/nuv_vcs_", 0 ), 0u ) << folder;
        // The prefix has 13 characters and six more must follow, 19 in all.
        EXPECT_EQ( folder.size(), std::string( "/tmp/nuv_vcs_" ).size() + 6 ) << folder;
        EXPECT_FALSE( fs::exists( folder ) ) << folder;
    }

    std::vector<wxString> logs( wxLogLevel aLevel ) const
    {
        std::vector<wxString> texts;

        for( const LOG_RECORDER::ENTRY& entry : m_log.Entries() )
        {
            if( entry.level == aLevel )
                texts.push_back( entry.text );
        }

        return texts;
    }

    // Must be declared before m_record, whose initial value is a path inside this folder.
    TEMP_DIR     m_dir;
    SCOPED_ENV   m_record;
    LOG_RECORDER m_log;
};
} // namespace


TEST_F( SvgExport, ArgumentsOfBothKinds )
{
    ORVIL_FILE_RENDERER renderer;
    std::string         boardSvg = renderer.ExportToSvg( BOARD, false );
    // Checked between the two exports, because afterwards the last run is the schematic's.
    expectFolderGone();
    std::string schematicSvg = renderer.ExportToSvg( SCHEMATIC, true );
    expectFolderGone();

    std::vector<std::vector<std::string>> all = runs();
    ASSERT_EQ( all.size(), 2u );

    std::string boardDir = fs::path( all[0].back() ).parent_path().string();
    std::string schematicDir = fs::path( all[1].back() ).parent_path().string();
    EXPECT_NE( boardDir, schematicDir );

    // The whole vector is compared, so the order and number of arguments count as well. A board
    // export names its output file, while a schematic export names a folder, svg_out, and the
    // picture has to be found in it.
    EXPECT_EQ( all[0], ( std::vector<std::string>{ "pcb", "export", "svg", "--exclude-drawing-sheet",
                                                   "--fit-page-to-board", "--theme", "_builtin_default",
                                                   "--layers", "F.Cu,B.Cu,F.Silkscreen,B.Silkscreen,Edge.Cuts",
                                                   "-o", boardDir + "/diff_out.svg",
                                                   boardDir + "/diff_input.orvil_pcb" } ) );
    EXPECT_EQ( all[1], ( std::vector<std::string>{ "sch", "export", "svg", "--exclude-drawing-sheet",
                                                   "--no-background-color", "--theme", "_builtin_default",
                                                   "-o", schematicDir + "/svg_out",
                                                   schematicDir + "/diff_input.orvil_sch" } ) );

    // The stand-in draws the input's size: the file reached it byte for byte.
    EXPECT_NE( boardSvg.find( "pcb " + std::to_string( strlen( BOARD ) ) + " bytes" ), std::string::npos ) << boardSvg;
    EXPECT_NE( schematicSvg.find( "sch " + std::to_string( strlen( SCHEMATIC ) ) + " bytes" ), std::string::npos )
            << schematicSvg;

    // Found once, used for both exports.
    int lookups = 0;

    // StartsWith gives a bool, which adds 1 for each matching line.
    for( const wxString& line : logs( wxLOG_Info ) )
        lookups += line.StartsWith( wxS( "OrvilCLI: Looking for orvil-cli at: " ) );

    EXPECT_EQ( lookups, 1 );
    EXPECT_EQ( m_log.Count( wxLOG_Error ) + m_log.Count( wxLOG_Warning ), 0 ) << m_log.Describe();
}


TEST_F( SvgExport, InstallPathIsNeverShellCode )
{
    // An install folder whose name would run commands if it went through a shell.
    TEMP_DIR    install;
    // Quotes of both kinds, a space, $() and backticks: a shell would either break on the name or
    // run touch and leave a file named pwned or pwned2.
    wxString    folder = install.File( wxS( "we\"ird $(touch pwned) `touch pwned2` 'x" ) );
    std::string folderUtf8( folder.utf8_str() );
    fs::create_directories( folderUtf8 );
    fs::copy_file( std::string( ( StandInDir() + wxS( "/orvil-cli" ) ).utf8_str() ), folderUtf8 + "/orvil-cli" );
    OrvilCliUtil::SetExecutablePathOverride( folder + wxS( "/orvil" ) );

    std::string svg = ORVIL_FILE_RENDERER().ExportToSvg( BOARD, false );

    // The export has to succeed as well; an exporter that failed to start would also leave no
    // pwned files behind.
    EXPECT_NE( svg.find( "<svg" ), std::string::npos );
    EXPECT_EQ( runs().size(), 1u );

    for( const char* name : { "pwned", "pwned2" } )
    {
        // A relative name, so this looks in the working directory of the test; the next check
        // looks in the folder that holds the oddly named one.
        EXPECT_FALSE( fs::exists( name ) );
        EXPECT_FALSE( fs::exists( std::string( install.PathUtf8() ) + "/" + name ) );
    }
}


TEST_F( SvgExport, Failures )
{
    struct CASE
    {
        const char*           name;
        bool                  isSch;
        const char*           exitCode;
        const char*           output;
        const char*           stdErr;
        // Whether ExportToSvg should return any text.
        bool                  picture;
        std::vector<wxString> errors;
        // Compared only with the debug lines that mention stderr; other debug lines are ignored.
        std::vector<wxString> debug;
    };

    const CASE cases[] = {
        { "exit 2", true, "2", "svg", "boom\n", false, { wxS( "RENDERER: orvil-cli sch export failed (exit 2)" ) },
          { wxS( "RENDERER: sch export stderr: boom\n" ) } },
        { "exit 1, board", false, "1", "svg", "", false, { wxS( "RENDERER: orvil-cli pcb export failed (exit 1)" ) }, {} },
        { "warnings only", false, "0", "svg", "careful", true, {}, { wxS( "RENDERER: pcb export stderr: careful" ) } },
        { "empty board picture", false, "0", "empty", "", false, {}, {} },
        { "empty schematic picture", true, "0", "empty", "", false, {}, {} },
        { "no schematic picture", true, "0", "none", "", false, { wxS( "RENDERER: SVG output file not found at: " ) }, {} },
    };

    for( const CASE& c : cases )
    {
        SCOPED_ENV exitCode( wxS( "ORVIL_CLI_STAND_IN_EXIT" ), c.exitCode );
        SCOPED_ENV output( wxS( "ORVIL_CLI_STAND_IN_OUTPUT" ), c.output );
        SCOPED_ENV stdErr( wxS( "ORVIL_CLI_STAND_IN_STDERR" ), c.stdErr );
        // The log is compared as a whole below, so entries of the previous case have to go first.
        m_log.Clear();

        std::string svg = ORVIL_FILE_RENDERER().ExportToSvg( c.isSch ? SCHEMATIC : BOARD, c.isSch );
        EXPECT_EQ( svg.empty(), !c.picture ) << c.name;
        EXPECT_EQ( logs( wxLOG_Error ), c.errors ) << c.name;

        std::vector<wxString> debug;

        for( const wxString& line : logs( wxLOG_Debug ) )
        {
            if( line.Contains( wxS( "stderr" ) ) )
                debug.push_back( line );
        }

        EXPECT_EQ( debug, c.debug ) << c.name;
        expectFolderGone();
    }

    // A board picture that is not there names the file looked for.
    SCOPED_ENV output( wxS( "ORVIL_CLI_STAND_IN_OUTPUT" ), wxS( "none" ) );
    m_log.Clear();
    EXPECT_EQ( ORVIL_FILE_RENDERER().ExportToSvg( BOARD, false ), "" );
    // The folder name differs from run to run, so the expected message is built from the recorded
    // arguments.
    std::string dir = fs::path( runs().back().back() ).parent_path().string();
    EXPECT_EQ( logs( wxLOG_Error ),
               std::vector<wxString>{ wxS( "RENDERER: SVG output file not found at: " ) + wxString::FromUTF8( dir )
                                      + wxS( "/diff_out.svg" ) } );
}


TEST_F( SvgExport, SchematicWithTwoPicturesGivesOne )
{
    SCOPED_ENV  output( wxS( "ORVIL_CLI_STAND_IN_OUTPUT" ), wxS( "two" ) );
    std::string svg = ORVIL_FILE_RENDERER().ExportToSvg( SCHEMATIC, true );

    EXPECT_NE( svg.find( "sch " ), std::string::npos );
    // Starts one character past the first hit, so a second picture would be found. Had the first
    // search failed, 1 + npos would wrap to 0, and the check above would already have reported it.
    EXPECT_EQ( svg.find( "sch ", 1 + svg.find( "sch " ) ), std::string::npos );
    expectFolderGone();
}


TEST_F( SvgExport, SlowExporterIsKilledWithWhatItStarted )
{
    SCOPED_ENV sleep( wxS( "ORVIL_CLI_STAND_IN_SLEEP" ), wxS( "30" ) );
    SCOPED_ENV pids( wxS( "ORVIL_CLI_STAND_IN_PIDS" ), m_dir.File( wxS( "pids" ) ) );

    ORVIL_FILE_RENDERER renderer;
    renderer.SetExportTimeLimit( 1 );

    auto        start = std::chrono::steady_clock::now();
    std::string svg = renderer.ExportToSvg( BOARD, false );

    EXPECT_EQ( svg, "" );
    EXPECT_LT( std::chrono::steady_clock::now() - start, std::chrono::seconds( 15 ) );
    EXPECT_EQ( logs( wxLOG_Error ), ( std::vector<wxString>{ wxS( "ProcessUtil: Command timed out after 1 seconds" ),
                                                             wxS( "RENDERER: orvil-cli pcb export failed (exit -1)" ) } ) );
    expectFolderGone();

    std::ifstream in( std::string( m_dir.File( wxS( "pids" ) ).utf8_str() ) );
    pid_t         exporter = 0;
    pid_t         helper = 0;
    in >> exporter >> helper;
    // An unreadable number leaves 0 here. The test must stop then, because kill() with process 0
    // addresses the caller's own group and would report it as running.
    ASSERT_GT( exporter, 0 );
    ASSERT_GT( helper, 0 );
    // Checked without waiting: the exporter itself must be gone by the time ExportToSvg returns.
    EXPECT_TRUE( processGone( exporter ) );

    // The helper is killed at the same moment; its adopter may take a little while to reap it.
    bool helperGone = false;

    // At most 200 rounds of 10 ms, about 2 seconds.
    for( int i = 0; i < 200 && !helperGone; ++i )
    {
        helperGone = processGone( helper );

        if( !helperGone )
            std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );
    }

    EXPECT_TRUE( helperGone );
}


TEST_F( SvgExport, NoExporter )
{
    TEMP_DIR empty;
    OrvilCliUtil::SetExecutablePathOverride( empty.File( wxS( "orvil" ) ) );
    // Folders may be there already, so the test compares before and after instead of expecting
    // none.
    std::set<std::string> before = exportFolders();

    ORVIL_FILE_RENDERER renderer;
    EXPECT_EQ( renderer.ExportToSvg( BOARD, false ), "" );

    EXPECT_EQ( exportFolders(), before );
    EXPECT_TRUE( runs().empty() );
    EXPECT_EQ( logs( wxLOG_Warning ),
               ( std::vector<wxString>{ wxS( "OrvilCLI: orvil-cli not found at " ) + empty.File( wxS( "orvil-cli" ) ),
                                        wxString::FromUTF8( "RENDERER: orvil-cli not available \u2014 SVG export skipped" ) } ) );
    EXPECT_EQ( m_log.Count( wxLOG_Error ), 0 );

    // Looked for again once it is there.
    OrvilCliUtil::SetExecutablePathOverride( StandInDir() + wxS( "/orvil" ) );
    // The same renderer is used again on purpose: a failed lookup must not be remembered, although
    // ArgumentsOfBothKinds shows that a successful one is.
    EXPECT_NE( renderer.ExportToSvg( BOARD, false ), "" );
    expectFolderGone();
}


TEST_F( SvgExport, DiffDrawsBothVersions )
{
    // Differs from BOARD in one digit, so both texts have the same length and the same byte count
    // in their pictures. The two pictures must therefore differ in something else.
    std::string newBoard = "(orvil_pcb (version 1)\n  (via (at 3 2) (uuid v1))\n)\n";
    json        result = ORVIL_FILE_RENDERER().GetVisualDiff( BOARD, newBoard, "b.orvil_pcb" );

    EXPECT_NE( result.at( "beforeSvg" ).get<std::string>().find( std::to_string( strlen( BOARD ) ) + " bytes" ),
               std::string::npos );
    EXPECT_NE( result.at( "afterSvg" ).get<std::string>().find( std::to_string( newBoard.size() ) + " bytes" ),
               std::string::npos );
    EXPECT_NE( result.at( "beforeSvg" ), result.at( "afterSvg" ) );

    // Nothing to draw for a missing side, and the exporter is not started for it.
    json deleted = ORVIL_FILE_RENDERER().GetVisualDiff( BOARD, "", "b.orvil_pcb" );
    EXPECT_NE( deleted.at( "beforeSvg" ), "" );
    EXPECT_EQ( deleted.at( "afterSvg" ), "" );
    // Two runs for the first diff and one for the deleted file.
    EXPECT_EQ( runs().size(), 3u );
}


TEST_F( SvgExport, ConcurrentDiffsMatchSequentialOnes )
{
    std::vector<std::pair<std::string, std::string>> inputs;

    for( int n = 0; n < 2; ++n )
    {
        std::string oldItems;
        std::string newItems;

        for( int i = 0; i < 300; ++i )
        {
            std::string uuid = "u" + std::to_string( n ) + "-" + std::to_string( i );
            oldItems += "  (via (at " + std::to_string( i ) + " 1) (uuid " + uuid + "))\n";

            // Leaves out a third of the items and moves some others. For n = 0, item 3 is missing,
            // item 5 moves from x = 5 to 6, and item 7 stays. Of 300 items 100 are deleted, 40
            // moved and 160 unchanged, so the diff has all these kinds to deal with.
            if( i % 3 != n )
                newItems += "  (via (at " + std::to_string( i + ( i % 5 == 0 ) ) + " 1) (uuid " + uuid + "))\n";
        }

        inputs.emplace_back( "(orvil_pcb\n" + oldItems + ")\n", "(orvil_pcb\n" + newItems + ")\n" );
    }

    std::vector<json> sequential;

    for( const auto& [oldText, newText] : inputs )
        sequential.push_back( ORVIL_FILE_RENDERER().GetVisualDiff( oldText, newText, "b.orvil_pcb" ) );

    // Sized beforehand, so each thread writes its own element and the vector does not move
    // meanwhile.
    std::vector<json>        concurrent( inputs.size() );
    std::vector<std::thread> threads;

    for( size_t i = 0; i < inputs.size(); ++i )
    {
        // The index is captured by value because the loop goes on changing it. The vectors are
        // captured by reference and outlive the threads, which are joined below.
        threads.emplace_back(
                [&, i]
                {
                    ORVIL_FILE_RENDERER renderer;
                    concurrent[i] = renderer.GetVisualDiff( inputs[i].first, inputs[i].second, "b.orvil_pcb" );
                } );
    }

    for( std::thread& thread : threads )
        thread.join();

    // wxWidgets holds back messages logged by other threads until the main thread flushes them.
    wxLog::FlushActive();

    ASSERT_EQ( sequential.size(), 2u );
    // With equal inputs, results that got swapped between threads would go unnoticed.
    EXPECT_NE( sequential[0], sequential[1] );
    EXPECT_NE( sequential[0].at( "afterSvg" ), "" );
    // The export folders differ between runs, so equality also requires that their paths do not
    // show up in the result.
    EXPECT_EQ( concurrent, sequential );
    // Two inputs with two sides each, drawn once in sequence and once in threads: 2 * 2 * 2.
    EXPECT_EQ( runs().size(), 8u );
}
