// The screenshot tool with fake editors, the command-line exporter stand-in and the real SVG
// renderer, and its cropping on synthetic pictures.
#include <cstdio>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/base64.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <process/orvil_cli_util.h>
#include <test_env.h>
#include <tools/handlers/screenshot_handler.h>

#include "../agent_log.h"
#include "board_tool_fixture.h"
#include "scoped_tool_context.h"

using nlohmann::json;

namespace
{
/// 400 × 200 on the schematic background with a dark block.
const char SCREENSHOT_TEST_SVG[] =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"200\">"
        "<rect width=\"400\" height=\"200\" fill=\"rgb(245,244,239)\"/>"
        "<rect x=\"100\" y=\"50\" width=\"100\" height=\"50\" fill=\"black\"/></svg>";


// Reverses the tool's encoding: the base64 text under "image" becomes bytes, which are read as a
// PNG from memory. The stream reads the buffer without owning it, so the buffer must live until
// the image is loaded. Parsing throws on plain error text, so callers first make sure that the
// result is a JSON object.
wxImage screenshotDecodeResult( const std::string& aResult )
{
    json           result = json::parse( aResult );
    wxMemoryBuffer bytes = wxBase64Decode( wxString::FromUTF8( result["image"]["base64"].get<std::string>() ) );
    wxMemoryInputStream stream( bytes.GetData(), bytes.GetDataLen() );
    return wxImage( stream, wxBITMAP_TYPE_PNG );
}


/// The editors: each answers "export_screenshot" as scripted, writing the picture it reports.
struct FAKE_EDITORS
{
    // The callback keeps a pointer to this object, so the object must stay alive and in place
    // while requests can arrive. Constructing another one replaces the callback.
    explicit FAKE_EDITORS( SCOPED_TOOL_CONTEXT& aContext )
    {
        aContext->SetSendRequest(
                [this]( int aFrame, const std::string& aPayload )
                {
                    // Recorded before the answer is chosen, so refused requests are listed too. An
                    // entry reads like "0 {...}": the frame number, one space, then the payload,
                    // and the tests take it apart by that layout.
                    m_calls.push_back( std::to_string( aFrame ) + " " + aPayload );
                    std::string mode = aFrame == 0 ? m_schematic : m_board;

                    // Apart from the two keywords the mode is itself the reply, returned unchanged
                    // and with no file written. That lets a case script an error text, broken JSON
                    // or a path that does not exist.
                    if( mode != "ok" && mode != "bad svg" )
                        return mode;

                    // The picture goes into the folder named in the request, so the tool must have
                    // created that folder before asking. "ok" and "bad svg" both report success
                    // and differ just in the file's content, which moves the failure from the
                    // editor's reply to the renderer.
                    std::string svg = json::parse( aPayload )["output_dir"].get<std::string>() + "/view.svg";
                    WriteTextFile( wxString::FromUTF8( svg ), mode == "ok" ? SCREENSHOT_TEST_SVG : "not a picture" );
                    return json( { { "success", true }, { "svg_path", svg } } ).dump();
                } );
    }

    // Both editors start out closed, so a test sets an answer only for the one it wants to be
    // open.
    std::string              m_schematic = "Error: Target frame is not open.";
    std::string              m_board = "Error: Target frame is not open.";
    std::vector<std::string> m_calls;
};


class ScreenshotHandler : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program as if it lay beside the stand-in exporter.
        OrvilCliUtil::SetExecutablePathOverride( StandInDir() + wxS( "/orvil" ) );
        // The member constructors have already run here, so the registry is blank and both
        // temporary folders exist. Making m_project the open project puts the amp files inside it
        // and the files in m_outside beyond it, a difference that decides whether an editor is
        // asked at all.
        m_context->SetProjectPath( m_project.PathUtf8() );
        WriteTextFile( m_project.File( wxS( "amp.orvil_sch" ) ), "(schematic)" );
        WriteTextFile( m_project.File( wxS( "amp.orvil_pcb" ) ), "(pcb)" );
        // The upper-case extension checks that the type is recognised whatever its case: the cases
        // below expect this file to be exported as a board.
        WriteTextFile( m_outside.File( wxS( "other.ORVIL_PCB" ) ), "(pcb)" );
        WriteTextFile( m_outside.File( wxS( "other.orvil_sch" ) ), "(schematic)" );
        WriteTextFile( m_outside.File( wxS( "notes.txt" ) ), "x" );
    }

    // The override is set by a static call and no member restores it, so without this a later test
    // would still look for the exporter beside this fixture's path.
    void TearDown() override { OrvilCliUtil::SetExecutablePathOverride( wxEmptyString ); }

    // The record holds one JSON array of arguments per line, in the order of the runs. It is read
    // afresh on each call, and tests that expect no run rely on an absent record giving an empty
    // list.
    std::vector<json> cliRuns() const
    {
        std::vector<json> runs;

        for( const std::string& line : TextLines( ReadTextFile( m_project.File( wxS( "cli.jsonl" ) ) ) ) )
            runs.push_back( json::parse( line ) );

        return runs;
    }

    SCOPED_TOOL_CONTEXT m_context;
    TEMP_DIR            m_project;
    TEMP_DIR            m_outside;
    // Must stay below m_project, whose path its initializer uses. Members are destroyed in reverse
    // order, so the variable also goes before the folder does.
    SCOPED_ENV          m_record{ wxS( "ORVIL_CLI_STAND_IN_RECORD" ), m_project.File( wxS( "cli.jsonl" ) ) };
    // The same drawing that the fake editors write, so a successful result does not depend on
    // which of the two routes produced it.
    SCOPED_ENV          m_svg{ wxS( "ORVIL_CLI_STAND_IN_SVG" ), wxString::FromUTF8( SCREENSHOT_TEST_SVG ) };
    SCREENSHOT_HANDLER  m_handler;
};
} // namespace


TEST( ScreenshotShell, RefusesShellCharacters )
{
    // Each character is put into the middle of an otherwise acceptable path, so a refusal can come
    // from that character alone. Failures print its number, because a line break would be
    // invisible in the message.
    for( char c : std::string( "`$\\\"!#&|;(){}[]<>?*~\n\r" ) )
    {
        std::string path = "/p/a";
        path += c;
        path += "b.orvil_sch";
        EXPECT_FALSE( IsSafeForShell( path ) ) << int( c );
    }

    // Spaces and the apostrophe are accepted as well as the empty string, so a true result does
    // not mean that the path could stand unquoted on a command line.
    for( const char* safe : { "", "/p/my board.orvil_pcb", "/p/o'neil.orvil_sch", "/p/a-b_c.d+e@f%g,h=i:j" } )
        EXPECT_TRUE( IsSafeForShell( safe ) ) << safe;
}


TEST_F( ScreenshotHandler, ChecksThePathFirst )
{
    struct CASE
    {
        json        input;
        std::string result;
    };

    const std::string txt = m_outside.PathUtf8() + "/notes.txt";
    // The cases fix the order of the checks. "/p/a;b.orvil_sch" does not exist, yet the complaint
    // is about its characters; "missing.txt" has a wrong type too, yet it is reported as not
    // found; "notes.txt" exists, so its type is what fails. An empty object is valid input and
    // means the current view, which fails here because no editor callback is set.
    const std::vector<CASE> cases = {
        { { { "file_path", "/p/a;b.orvil_sch" } }, "Error: file_path contains characters that are not allowed" },
        { { { "file_path", "/p/$(x).orvil_sch" } }, "Error: file_path contains characters that are not allowed" },
        { { { "file_path", m_outside.PathUtf8() + "/missing.txt" } },
          "Error: File not found: " + m_outside.PathUtf8() + "/missing.txt" },
        { { { "file_path", txt } }, "Error: Unsupported file type 'txt'. Expected .orvil_sch or .orvil_pcb" },
        { { { "file_path", 5 } }, "Error: file_path must be a string" },
        { json::array(), "Error: The tool input must be a JSON object" },
        { json::object(), "Error: Failed to export current view. Is a schematic or PCB editor open?" },
    };

    // Taken before the first listing and held to the end of the test, so that both listings of the
    // temporary folders fall under the same lock.
    TEMP_FOLDERS_LOCK     folders;
    std::set<std::string> before = TempFoldersNamed( "nuv_screenshot_" );

    for( const CASE& c : cases )
        EXPECT_EQ( m_handler.Execute( "screenshot", c.input ), c.result ) << c.input;

    // The same set as before means that none of the calls left a working folder behind.
    EXPECT_EQ( TempFoldersNamed( "nuv_screenshot_" ), before );
    EXPECT_TRUE( cliRuns().empty() );
    EXPECT_EQ( m_handler.Execute( "snap", json::object() ), "Error: Unknown tool: snap" );
    EXPECT_EQ( m_handler.GetDescription( "screenshot", { { "file_path", "/a/b/amp.orvil_pcb" } } ),
               "Taking screenshot of amp.orvil_pcb" );
    EXPECT_EQ( m_handler.GetDescription( "screenshot", json::object() ), "Taking screenshot of current view" );
}


TEST_F( ScreenshotHandler, EditorsAndExporterInTurn )
{
    const std::string inSch = m_project.PathUtf8() + "/amp.orvil_sch";
    const std::string outPcb = m_outside.PathUtf8() + "/other.ORVIL_PCB";
    const std::string outSch = m_outside.PathUtf8() + "/other.orvil_sch";
    const std::string noView = "Error: Failed to export current view. Is a schematic or PCB editor open?";
    const std::string ok = "ok";

    // Both editors are given an answer even where one should not be asked; the frames column then
    // shows who was really asked. With both set to "ok" and no path, for example, just frame 0 may
    // appear.
    struct CASE
    {
        const char*              what;
        json                     input;
        std::string              schematic; ///< the schematic editor's answer: "ok", "bad svg" or a reply
        std::string              board;
        std::string              cliExit;
        std::string              result;    ///< the label, or the whole error text
        std::vector<int>         frames;    ///< editors asked, in order
        std::vector<std::string> cliHead;   ///< the exporter's first argument per run
    };

    const std::string notOpen = "Error: Target frame is not open.";
    // Without a path, frame 0 is asked first and frame 8 follows if the first reply leads to no
    // existing picture. A sheet of the project asks frame 0 and then falls back to the exporter;
    // files outside the project go straight to the exporter. In the last case the picture file
    // does exist, so the choice is already made: the rendering failure ends the call, although the
    // board editor would have answered.
    const std::vector<CASE> cases = {
        { "no editor answers", json::object(), notOpen, notOpen, "0", noView, { 0, 8 }, {} },
        { "the schematic editor", json::object(), ok, ok, "0", "current schematic sheet", { 0 }, {} },
        { "only the board editor", json::object(), notOpen, ok, "0", "current PCB view", { 0, 8 }, {} },
        { "no picture where reported", json::object(), "{\"success\":true,\"svg_path\":\"/no/such.svg\"}", ok, "0",
          "current PCB view", { 0, 8 }, {} },
        { "success without a path", json::object(), "{\"success\":true}", ok, "0", "current PCB view", { 0, 8 }, {} },
        { "reply not an object", json::object(), "[1]", ok, "0", "current PCB view", { 0, 8 }, {} },
        { "success of the wrong type", json::object(), "{\"success\":\"true\"}", ok, "0", "current PCB view",
          { 0, 8 }, {} },
        { "a sheet of the project", { { "file_path", inSch }, { "view", "fit" } }, ok, notOpen, "0",
          "amp.orvil_sch", { 0 }, {} },
        { "the editor fails, the exporter draws", { { "file_path", inSch } }, "{\"success\":false}", notOpen, "0",
          "amp.orvil_sch", { 0 }, { "sch" } },
        { "both fail", { { "file_path", inSch } }, notOpen, notOpen, "1", "Error: Failed to export SVG from " + inSch,
          { 0 }, { "sch" } },
        { "a board outside the project", { { "file_path", outPcb } }, ok, ok, "0", "other.ORVIL_PCB", {}, { "pcb" } },
        { "a sheet outside the project", { { "file_path", outSch } }, ok, ok, "0", "other.orvil_sch", {}, { "sch" } },
        { "a picture the renderer refuses", json::object(), "bad svg", ok, "0", "Error: Failed to convert SVG to PNG",
          { 0 }, {} },
    };

    TEMP_FOLDERS_LOCK     folders;
    std::set<std::string> before = TempFoldersNamed( "nuv_screenshot_" );

    for( const CASE& c : cases )
    {
        // Built anew for each case, so the call list starts empty and the registry's callback
        // points at a live object.
        FAKE_EDITORS editors( m_context );
        editors.m_schematic = c.schematic;
        editors.m_board = c.board;
        SCOPED_ENV exit( wxS( "ORVIL_CLI_STAND_IN_EXIT" ), wxString::FromUTF8( c.cliExit ) );
        // The record gathers the runs of several calls, so it is removed to leave this case's runs
        // alone. The return value is ignored because there may be no record yet.
        std::remove( m_project.File( wxS( "cli.jsonl" ) ).utf8_str() );

        std::string result = m_handler.Execute( "screenshot", c.input );

        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It separates whole error texts from labels such as "current PCB view".
        if( c.result.rfind( "Error: ", 0 ) == 0 )
        {
            EXPECT_EQ( result, c.result ) << c.what;
        }
        else
        {
            // With exceptions switched off, bad JSON gives a value that is no object, so the
            // assertion below can print the case and the raw reply.
            json parsed = json::parse( result, nullptr, false );
            ASSERT_TRUE( parsed.is_object() ) << c.what << ": " << result;
            EXPECT_EQ( parsed["text"], "Screenshot of " + c.result ) << c.what;
            EXPECT_EQ( parsed["image"]["media_type"], "image/png" ) << c.what;
            wxImage image = screenshotDecodeResult( result );
            ASSERT_TRUE( image.IsOk() ) << c.what;
            EXPECT_FALSE( image.HasAlpha() ) << c.what;
        }

        std::vector<int> frames;

        // The conversion reads the leading digits and stops at the space, so "8 {...}" gives 8.
        for( const std::string& call : editors.m_calls )
            frames.push_back( std::stoi( call ) );

        EXPECT_EQ( frames, c.frames ) << c.what;

        std::vector<std::string> heads;

        for( const json& run : cliRuns() )
            heads.push_back( run[0] );

        EXPECT_EQ( heads, c.cliHead ) << c.what;
        // Compared after every case, successful or not, so a leftover folder is blamed on the case
        // that made it.
        EXPECT_EQ( TempFoldersNamed( "nuv_screenshot_" ), before ) << c.what;
    }
}


TEST_F( ScreenshotHandler, FallbackWithoutAnExporterGivesTheToolsError )
{
    // An empty folder replaces the path from SetUp, so no exporter lies beside the program. The
    // first case reaches the exporter after the closed editor has refused; the second goes there
    // directly. The caller gets the same error text for both, and the cause shows up in the log.
    TEMP_DIR noExporter;
    OrvilCliUtil::SetExecutablePathOverride( noExporter.File( wxS( "orvil" ) ) );
    FAKE_EDITORS editors( m_context );

    struct CASE
    {
        const char* what;
        std::string path;
    };

    const CASE cases[] = {
        { "the editor fails first", m_project.PathUtf8() + "/amp.orvil_sch" },
        { "a board outside the project", m_outside.PathUtf8() + "/other.ORVIL_PCB" },
    };

    TEMP_FOLDERS_LOCK     folders;
    std::set<std::string> before = TempFoldersNamed( "nuv_screenshot_" );

    for( const CASE& c : cases )
    {
        // Created inside the loop so that each case sees its own log lines, and exactly one
        // message is expected from each.
        AGENT_LOG_CAPTURE log;

        EXPECT_EQ( m_handler.Execute( "screenshot", { { "file_path", c.path } } ),
                   "Error: Failed to export SVG from " + c.path )
                << c.what;
        EXPECT_EQ( LogLinesStartingWith( log, "SCREENSHOT: orvil-cli" ),
                   std::vector<std::string>{ "SCREENSHOT: orvil-cli not found" } )
                << c.what;
    }

    EXPECT_TRUE( cliRuns().empty() );
    EXPECT_EQ( TempFoldersNamed( "nuv_screenshot_" ), before );
}


TEST_F( ScreenshotHandler, RequestAndCommandLines )
{
    FAKE_EDITORS editors( m_context );
    editors.m_schematic = "ok";
    // The path lies inside the project, so the request names the sheet by its bare file name. The
    // two view settings are to be passed on, while the unknown key must not reach the editor.
    json input = { { "file_path", m_project.PathUtf8() + "/amp.orvil_sch" },
                   { "show_pads", false },
                   { "layers", { "F.Cu" } },
                   { "ignored", 1 } };

    ASSERT_EQ( json::parse( m_handler.Execute( "screenshot", input ) )["text"], "Screenshot of amp.orvil_sch" );
    ASSERT_EQ( editors.m_calls.size(), 1u );
    json request = json::parse( editors.m_calls[0].substr( 2 ) );
    std::string outDir = request["output_dir"];
    EXPECT_EQ( outDir.rfind( "/tmp/nuv_screenshot_", 0 ), 0u );
    // The folder name differs from run to run, so it is taken from the request and put back into
    // the expected text. The JSON library sorts object keys, which is why the whole payload can be
    // compared as one string.
    EXPECT_EQ( editors.m_calls[0], "0 {\"output_dir\":\"" + outDir + "\",\"sheet_file\":\"amp.orvil_sch\","
                                   "\"type\":\"export_screenshot\",\"view_config\":{\"layers\":[\"F.Cu\"],"
                                   "\"show_pads\":false}}" );

    // The exporter gets one argument each, in order.
    const std::string board = m_outside.PathUtf8() + "/other.ORVIL_PCB";
    const std::string sheet = m_outside.PathUtf8() + "/other.orvil_sch";
    m_handler.Execute( "screenshot", { { "file_path", board } } );
    m_handler.Execute( "screenshot", { { "file_path", sheet } } );

    std::vector<json> runs = cliRuns();
    ASSERT_EQ( runs.size(), 2u );
    // The output path follows "-o": index 10 among the board command's twelve arguments and index
    // 7 among the sheet command's nine. A new option placed before it moves these numbers. Just
    // the folder part is reused below; the last part of the path is spelled out in the
    // expectation.
    std::string pcbOut = runs[0][10];
    std::string schOut = runs[1][7];
    EXPECT_EQ( pcbOut.rfind( "/tmp/nuv_screenshot_", 0 ), 0u );
    EXPECT_EQ( runs[0], json( { "pcb", "export", "svg", "--exclude-drawing-sheet", "--fit-page-to-board", "--theme",
                                "_builtin_default", "--layers", "F.Cu,B.Cu,F.Silkscreen,B.Silkscreen,Edge.Cuts", "-o",
                                pcbOut.substr( 0, pcbOut.rfind( '/' ) ) + "/pcb.svg", board } ) );
    EXPECT_EQ( runs[1], json( { "sch", "export", "svg", "--exclude-drawing-sheet", "--theme", "_builtin_default", "-o",
                                schOut.substr( 0, schOut.rfind( '/' ) ) + "/svg_out", sheet } ) );
}


namespace
{
// The constructor is told not to clear the pixels, since the fill that follows covers the whole
// picture.
wxImage screenshotCanvas( int aWidth, int aHeight, const wxColour& aBackground )
{
    wxImage image( aWidth, aHeight, false );
    image.SetRGB( wxRect( 0, 0, aWidth, aHeight ), aBackground.Red(), aBackground.Green(), aBackground.Blue() );
    return image;
}
} // namespace


TEST_F( ScreenshotHandler, CropsAndScalesToTheModel )
{
    // The test writes a PNG itself before the tool runs, so the handler must be registered here.
    // The list of handlers is shared by the process and takes ownership of the new object.
    if( !wxImage::FindHandler( wxBITMAP_TYPE_PNG ) )
        wxImage::AddHandler( new wxPNGHandler );

    const wxColour  paper( 245, 244, 239 );
    const wxString  png = m_project.File( wxS( "shot.png" ) );

    struct CASE
    {
        const char* what;
        std::string model;
        int         width;
        int         height;
        wxRect      content;
        bool        transparent; ///< the rest is transparent red, not paper
        wxSize      size;
        std::string cropLine;    ///< "" for none
    };

    // The margin is a twentieth of the content but at least 10 pixels: 2000x1000 becomes
    // 2200x1100, while 100x50 becomes 120x70. The result is then scaled down, never up, to the
    // model's limit: 1100 x 1568 / 2200 = 784. An all-background picture is not cropped, just
    // scaled, and fractions are dropped: 1000 x 1568 / 3000 = 522.67 gives 522.
    const std::vector<CASE> cases = {
        { "large content, small limit", "model-x", 4096, 4096, wxRect( 1000, 500, 2000, 1000 ), false,
          wxSize( 1568, 784 ), "SCREENSHOT: Cropped 2200x1100 -> 1568x784 (maxDim=1568)" },
        { "large content, large limit", "claude-opus-4-7", 4096, 4096, wxRect( 1000, 500, 2000, 1000 ), false,
          wxSize( 2200, 1100 ), "SCREENSHOT: Cropped 2200x1100 -> 2200x1100 (maxDim=2576)" },
        { "small content near the corner", "", 300, 200, wxRect( 10, 5, 100, 50 ), false, wxSize( 120, 70 ),
          "SCREENSHOT: Cropped 120x70 -> 120x70 (maxDim=1568)" },
        { "all background", "", 3000, 1000, wxRect(), false, wxSize( 1567, 522 ), "" },
        { "transparent pixels are background", "4.8", 400, 300, wxRect( 200, 100, 50, 50 ), true, wxSize( 70, 70 ),
          "SCREENSHOT: Cropped 70x70 -> 70x70 (maxDim=2576)" },
    };

    for( const CASE& c : cases )
    {
        wxImage image = screenshotCanvas( c.width, c.height, c.transparent ? *wxRED : paper );

        // Red differs strongly from the paper colour, so if transparency were ignored, the whole
        // canvas would count as content and nothing would be cut away.
        if( c.transparent )
        {
            image.InitAlpha();
            memset( image.GetAlpha(), 0, static_cast<size_t>( c.width ) * c.height );
        }

        if( !c.content.IsEmpty() )
        {
            image.SetRGB( c.content, 0, 0, 0 );

            if( c.transparent )
            {
                // GetBottom is the last row inside the rectangle, so one is added to include it: y
                // 100 and height 50 cover rows 100 to 149. The alpha plane has one byte per pixel,
                // which makes y times the width the start of a row.
                for( int y = c.content.y; y < c.content.GetBottom() + 1; ++y )
                    memset( image.GetAlpha() + y * c.width + c.content.x, 255, c.content.width );
            }
        }

        ASSERT_TRUE( image.SaveFile( png, wxBITMAP_TYPE_PNG ) );
        // Set before the call because the size limit follows the registry's model, as the two
        // cases with identical content show.
        m_context->m_model = c.model;
        AGENT_LOG_CAPTURE log;

        ASSERT_TRUE( m_handler.CropAndResize( png.utf8_string(), paper.Red(), paper.Green(), paper.Blue() ) ) << c.what;

        wxImage result( png, wxBITMAP_TYPE_PNG );
        ASSERT_TRUE( result.IsOk() );
        EXPECT_EQ( result.GetSize(), c.size ) << c.what;
        EXPECT_FALSE( result.HasAlpha() ) << c.what;
        EXPECT_EQ( LogLinesStartingWith( log, "SCREENSHOT: Cropped" ),
                   c.cropLine.empty() ? std::vector<std::string>{} : std::vector<std::string>{ c.cropLine } )
                << c.what;

        // This large crop is not scaled, so its edges can be checked to the pixel.
        if( c.size == wxSize( 2200, 1100 ) )
        {
            // Cut at (900, 450): the margin is one twentieth of the content on each side.
            EXPECT_EQ( result.GetRed( 99, 49 ), 245 );
            // The content begins at column 1000 - 900 = 100 and row 500 - 450 = 50, and ends at
            // 2099 and 1049. The four probes lie just outside and just inside two opposite
            // corners.
            EXPECT_EQ( result.GetRed( 100, 50 ), 0 );
            EXPECT_EQ( result.GetRed( 2099, 1049 ), 0 );
            EXPECT_EQ( result.GetRed( 2100, 1050 ), 245 );
        }

        if( c.transparent )
        {
            // Flattened onto the background exactly.
            EXPECT_EQ( result.GetRed( 0, 0 ), 245 );
            EXPECT_EQ( result.GetGreen( 0, 0 ), 244 );
            EXPECT_EQ( result.GetBlue( 0, 0 ), 239 );
            // The 10-pixel margin starts the cut at (190, 90), so the content that began at (200,
            // 100) now begins here.
            EXPECT_EQ( result.GetRed( 10, 10 ), 0 );
        }

        // Just 5 rows lie above the content, fewer than the margin of 10, yet the height stays 70.
        // The cut therefore starts at row 0 and takes 15 rows below instead, and the content keeps
        // its old coordinates.
        if( c.size == wxSize( 120, 70 ) )
        {
            EXPECT_EQ( result.GetRed( 9, 4 ), 245 );
            EXPECT_EQ( result.GetRed( 10, 5 ), 0 );
            EXPECT_EQ( result.GetRed( 110, 55 ), 245 );
        }
    }

    // A file that is no picture.
    WriteTextFile( png, "not a png" );
    EXPECT_FALSE( m_handler.CropAndResize( png.utf8_string(), 0, 16, 35 ) );
    // The encoded text is still that of "not a png", so the failed crop left the file as it was.
    EXPECT_EQ( SCREENSHOT_HANDLER::ReadFileAsBase64( png.utf8_string() ), "bm90IGEgcG5n" );
    WriteTextFile( png, "" );
    EXPECT_EQ( SCREENSHOT_HANDLER::ReadFileAsBase64( png.utf8_string() ), "" );
    // An empty file and a missing one give the same empty text, so a caller cannot tell them apart
    // by the result.
    EXPECT_EQ( SCREENSHOT_HANDLER::ReadFileAsBase64( "/no/such/file" ), "" );
}
