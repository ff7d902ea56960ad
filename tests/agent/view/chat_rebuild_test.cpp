/*
 * Checks that a stored chat, given as JSON, is turned back into the HTML of the chat page. One
 * test renders a large fixture, compares it with a golden file byte for byte and then inspects
 * what the render left in CHAT_REBUILD_STATE. The other runs short message lists and looks for a
 * piece that must appear and one that must not. Both get their state from the same helper, whose
 * describe callback throws for one tool name.
 */
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <view/chat_rebuild.h>

#include "../agent_log.h"

namespace
{
// Binary mode keeps line ends as they are, which the golden comparison needs. A file that cannot
// be opened reads as an empty string.
std::string ReadChatViewFixture( const std::string& aName )
{
    std::ifstream      in( std::string( CHAT_VIEW_FIXTURE_DIR ) + "/" + aName, std::ios::binary );
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}


CHAT_REBUILD_STATE RebuildStateWithDescriptions()
{
    CHAT_REBUILD_STATE state;
    // Throwing for "run_python" drives the renderer into its fallback label; other names get a
    // predictable "Describe ..." text.
    state.describe = []( const std::string& aName, const nlohmann::json& ) -> std::string
    {
        if( aName == "run_python" )
            throw std::runtime_error( "no handler" );

        return "Describe " + aName;
    };
    return state;
}
} // namespace


// Every entry and block kind of a stored chat, against the document the page gets.
TEST( ChatRebuild, StoredChatMatchesGolden )
{
    AGENT_LOG_CAPTURE  log;
    CHAT_REBUILD_STATE state = RebuildStateWithDescriptions();
    // The leftover text and the counter of 9 must not survive: the render starts both afresh, so
    // the checks below find two texts and a count of 6.
    state.expandedThinking = { 1 };
    state.thinkingTexts = { wxS( "stale" ) };
    state.toolCardCounter = 9;

    nlohmann::json chat = nlohmann::json::parse( ReadChatViewFixture( "stored_chat.json" ) );
    wxString       html = RenderStoredChatHtml( chat, state );

    // Setting this variable rewrites the golden file from the current output, so the comparison
    // below then passes by construction. The temporary stream is closed at the end of the
    // statement, before the file is read again.
    if( getenv( "ORVIL_WRITE_GOLDEN" ) )
        std::ofstream( std::string( CHAT_VIEW_FIXTURE_DIR ) + "/stored_chat.html", std::ios::binary )
                << html.utf8_string();

    EXPECT_EQ( html.utf8_string(), ReadChatViewFixture( "stored_chat.html" ) );

    // Fatal on a wrong size, because the next line reads index 1.
    ASSERT_EQ( state.thinkingTexts.size(), 2u );
    EXPECT_EQ( state.thinkingTexts[1], wxS( "second\nidea" ) );
    EXPECT_EQ( state.toolCardCounter, 6 );
    EXPECT_EQ( state.toolLabels["t1"], wxS( "Describe sch_run_simulation" ) );
    // The description of "run_python" threw, so its label is built from the tool name and the
    // exception is logged once, as checked below.
    EXPECT_EQ( state.toolLabels["t2"], wxS( "Executing run_python" ) );
    EXPECT_EQ( state.toolNames["t3"], "check_status" );
    EXPECT_TRUE( state.currentToolLabel.IsEmpty() );
    EXPECT_EQ( LogLinesStartingWith( log, "GetDescription threw for tool 'run_python': no handler" ).size(), 1u );
}


TEST( ChatRebuild, SmallCases )
{
    struct CASE
    {
        const char* name;
        const char* messages;
        // An empty string is found in any output, so rows with "" here rest on absentPart alone.
        const char* expectedPart;
        // Null means that there is nothing to rule out.
        const char* absentPart;
    };

    // Some rows pin down less obvious rules: "_error" counts by its value and not its presence, a
    // tool result without an id takes the label of the preceding unanswered tool use, and a
    // simulation that failed offers no link to open it.
    const CASE cases[] = {
        { "empty list", "[]", "", "<div" },
        { "not an array", "{\"role\":\"user\"}", "", "<div" },
        { "error false renders as a message", R"([{"_error":false,"role":"user","content":"hi"}])",
          "user-msg py-2", "text-accent-red" },
        { "open context block shown whole", R"([{"role":"user","content":"<project_context>\nx"}])",
          "&lt;project_context&gt;<br>x", nullptr },
        { "edits block after context block",
          R"([{"role":"user","content":"<project_context>\na\n</project_context>\n\n<schematic_changes_by_user>\nb</schematic_changes_by_user>\n\nwords"}])",
          ">words</div>", "schematic_changes" },
        { "empty user text keeps its bubble", R"([{"role":"user","content":"\n"}])",
          "whitespace-pre-wrap break-words\"></div>", nullptr },
        { "unanswered tool use gives its label", R"([{"role":"assistant","content":[{"type":"tool_use","name":"x"}]},
            {"role":"user","content":[{"type":"tool_result","content":"done"}]}])",
          "title=\"Describe x\"", nullptr },
        { "no label at all", R"([{"role":"user","content":[{"type":"tool_result","content":""}]}])",
          "title=\"Tool execution\"", "toggle:toolresult" },
        { "failed simulation has no link", R"([{"role":"assistant","content":[{"type":"tool_use","id":"s","name":"sch_run_simulation"}]},
            {"role":"user","content":[{"type":"tool_result","tool_use_id":"s","is_error":true,"content":"bad"}]}])",
          "var(--accent-red)", "Open in Simulator" },
        { "bare number is json", R"([{"role":"user","content":[{"type":"tool_result","content":"42"}]}])",
          "<code class=\"language-json\">42</code>", nullptr },
        { "user image goes through the stored message", R"([{"role":"user","content":[{"type":"image","source":{"data":"__stripped__"}},{"type":"text","text":"see"}]}])",
          "(Image from previous session)", nullptr },
        { "user image of an unknown type", R"([{"role":"user","content":[{"type":"image","source":{"data":"QUJD","media_type":"image/svg+xml"}}]}])",
          "(Image from previous session)", "<img" },
    };

    for( const CASE& c : cases )
    {
        // A new state for each row keeps labels and counters of one chat out of the next.
        CHAT_REBUILD_STATE state = RebuildStateWithDescriptions();
        std::string        html = RenderStoredChatHtml( nlohmann::json::parse( c.messages ), state ).utf8_string();

        EXPECT_NE( html.find( c.expectedPart ), std::string::npos ) << c.name << "\n" << html;

        if( c.absentPart )
        {
            EXPECT_EQ( html.find( c.absentPart ), std::string::npos ) << c.name << "\n" << html;
        }
    }
}
