/*
 * Checks how CHAT_CONTROLLER mends a stored conversation and how it cleans a message array for
 * sending. Two tables of JSON texts drive RepairMessageArray and SanitizeMessages: a row is
 * parsed, the array is changed in place, and the result and the captured log lines are compared
 * with the row. The two treat neighbouring user messages differently: the repair joins their
 * content, while the sanitizer keeps the later one unless the earlier one holds tool results. A
 * last test runs RepairHistory against a real store and checks that a file appears only once
 * something had to be repaired.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <core/chat_controller.h>
#include <core/chat_history_store.h>

#include "../agent_log.h"
#include "test_env.h"

using nlohmann::json;

namespace
{
// One row for either table. Both texts are parsed before they are compared, so spacing and the
// order of keys in an object do not matter, but the order of messages and content blocks does.
struct REPAIR_CASE
{
    const char*              name;
    std::string              input;
    std::string              output;
    // The return value expected from RepairMessageArray. It must be false when the array comes
    // back as it went in, since RepairHistory is expected to write nothing in that case.
    bool                     changed;
    // Expected lines in the order they are logged. An empty list is a check too: no line starting
    // with CHAT_CONTROLLER may appear.
    std::vector<std::string> log;
};

// The index is that of the later message, the one folded into its predecessor. With three user
// messages in a row, the second is folded from index 1, the third moves up to index 1 and is
// folded from there, so this same line is expected twice.
const std::string MERGED_AT_1 = "CHAT_CONTROLLER::RepairMessageArray - merged consecutive user messages at index 1";

// The part of a filled-in result that does not depend on the call. The wording must match the
// controller's text exactly, because whole blocks are compared.
const char* const INTERRUPTED =
        R"("content":"Tool execution was interrupted. No result available.","is_error":true)";

// Builds the block that the repair supplies for a call without a result: for "a" it is a
// tool_result with tool_use_id "a", the interruption text and is_error true. The id is pasted in
// without escaping, so it must not contain quotes or backslashes.
std::string interrupted( const std::string& aId )
{
    return R"({"type":"tool_result","tool_use_id":")" + aId + "\"," + INTERRUPTED + "}";
}
} // namespace


// Runs RepairMessageArray over damaged and undamaged conversations. Tool calls must be answered in
// the user message right after them, so most rows vary what stands in that place.
TEST( ChatControllerRepair, MessageArrays )
{
    // Results for the two calls below, kept apart because one row expects only the one for "a" to
    // be added.
    const std::string rA = interrupted( "a" );
    const std::string rB = interrupted( "b" );
    // The calls come as "b" then "a" so that the order of the added results can be told from the
    // order of the calls: the rows expect "a" before "b".
    const std::string twoCalls =
            R"({"role":"assistant","content":[{"type":"tool_use","id":"b","name":"x","input":{}},)"
            R"({"type":"tool_use","id":"a","name":"x","input":{}}]})";

    // When no answer exists, a new user message is put in at index 1 and the text after it, now at
    // index 2, is folded in; hence the logged index 2. A partial answer keeps its own result first
    // and gets the other one appended. Removing a message that held only orphans leaves two
    // assistant messages side by side, and these are not merged. Error entries and other elements
    // without a user role separate user messages, so nothing is joined across them.
    const std::vector<REPAIR_CASE> cases = {
        { "empty", "[]", "[]", false, {} },
        { "not an array", "null", "null", false, {} },
        { "nothing to repair",
          R"([{"role":"user","content":"hi"},{"role":"assistant","content":"ho"}])",
          R"([{"role":"user","content":"hi"},{"role":"assistant","content":"ho"}])", false, {} },
        { "results in id order, inserted, then merged with the text that follows",
          ( "[" + twoCalls + R"(,{"role":"user","content":"go on"}])" ),
          ( "[" + twoCalls + R"(,{"role":"user","content":[)" + rA + "," + rB
            + R"(,{"type":"text","text":"go on"}]}])" ),
          true, { "CHAT_CONTROLLER::RepairMessageArray - merged consecutive user messages at index 2" } },
        { "missing result appended to the partial answer",
          ( "[" + twoCalls + R"(,{"role":"user","content":[{"type":"tool_result","tool_use_id":"b","content":"ok"}]}])" ),
          ( "[" + twoCalls + R"(,{"role":"user","content":[{"type":"tool_result","tool_use_id":"b","content":"ok"},)"
            + rA + "]}]" ),
          true, {} },
        { "calls as the last message",
          ( "[" + twoCalls + "]" ),
          ( "[" + twoCalls + R"(,{"role":"user","content":[)" + rA + "," + rB + "]}]" ), true, {} },
        { "orphan results: the message goes, or keeps its text",
          R"([{"role":"assistant","content":"a"},{"role":"user","content":[{"type":"tool_result","tool_use_id":"z","content":"r"}]},)"
          R"({"role":"assistant","content":"b"},{"role":"user","content":[{"type":"tool_result","tool_use_id":"z","content":"r"},{"type":"text","text":"t"}]}])",
          R"([{"role":"assistant","content":"a"},{"role":"assistant","content":"b"},{"role":"user","content":[{"type":"text","text":"t"}]}])",
          true, {} },
        { "a result in the first message is never an orphan",
          R"([{"role":"user","content":[{"type":"tool_result","tool_use_id":"z","content":"r"}]}])",
          R"([{"role":"user","content":[{"type":"tool_result","tool_use_id":"z","content":"r"}]}])", false, {} },
        { "server tool use without its result dropped, with it kept",
          R"([{"role":"user","content":"q"},{"role":"assistant","content":[)"
          R"({"type":"server_tool_use","id":"s1","name":"web_search","input":{}},)"
          R"({"type":"web_search_tool_result","tool_use_id":"s1","content":[]},)"
          R"({"type":"server_tool_use","id":"s2","name":"web_search","input":{}},{"type":"text","text":"t"}]}])",
          R"([{"role":"user","content":"q"},{"role":"assistant","content":[)"
          R"({"type":"server_tool_use","id":"s1","name":"web_search","input":{}},)"
          R"({"type":"web_search_tool_result","tool_use_id":"s1","content":[]},{"type":"text","text":"t"}]}])",
          true, { "CHAT_CONTROLLER::RepairMessageArray - removing orphaned server_tool_use id=s2" } },
        { "three user messages in a row",
          R"([{"role":"user","content":"a"},{"role":"user","content":"b"},{"role":"user","content":[{"type":"text","text":"c"}]}])",
          R"([{"role":"user","content":[{"type":"text","text":"a"},{"type":"text","text":"b"},{"type":"text","text":"c"}]}])",
          true, { MERGED_AT_1, MERGED_AT_1 } },
        { "the compaction marker's content wins",
          R"([{"role":"user","content":"old"},{"role":"user","content":[{"type":"text","text":"summary"}],"_compaction":true}])",
          R"([{"role":"user","content":[{"type":"text","text":"summary"}],"_compaction":true}])", true,
          { MERGED_AT_1 } },
        { "an error entry between user messages keeps them apart",
          R"([{"role":"user","content":"a"},{"_error":true,"message":"m","can_retry":true},{"role":"user","content":"b"}])",
          R"([{"role":"user","content":"a"},{"_error":true,"message":"m","can_retry":true},{"role":"user","content":"b"}])",
          false, {} },
        // A stored chat may hold anything: values of the wrong type read as missing.
        { "ids, names and roles that are not strings",
          R"([{"role":7,"content":"x"},{"role":"assistant","content":[{"type":"tool_use","id":5,"name":"x"},)"
          R"({"type":"server_tool_use","id":"s","name":[]}]},{"role":"user","content":[{"type":"tool_result","tool_use_id":null}]},"junk",)"
          R"({"role":"user","content":5},{"role":"user","content":"y","_compaction":"yes"}])",
          R"([{"role":7,"content":"x"},{"role":"assistant","content":[{"type":"tool_use","id":5,"name":"x"},)"
          R"({"type":"server_tool_use","id":"s","name":[]}]},{"role":"user","content":[{"type":"tool_result","tool_use_id":null}]},"junk",)"
          R"({"role":"user","content":[{"type":"text","text":"y"}]}])",
          true, { "CHAT_CONTROLLER::RepairMessageArray - merged consecutive user messages at index 5" } },
    };

    for( const REPAIR_CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // A fresh array for each row, since the repair works in place.
        json messages = json::parse( c.input );

        // Must exist before the call, or the lines logged by the repair would be missed.
        AGENT_LOG_CAPTURE log;
        bool              changed = false;
        // Wrongly typed values must not raise a JSON type error, as the row with numeric ids and a
        // bare string shows. A throw ends the whole test here, so the rows after it are not run.
        ASSERT_NO_THROW( changed = CHAT_CONTROLLER::RepairMessageArray( messages ) );
        EXPECT_EQ( messages, json::parse( c.output ) ) << messages.dump();
        // Checked apart from the array: a repair that changes the array but returns false would
        // fail here.
        EXPECT_EQ( changed, c.changed );
        EXPECT_EQ( LogLinesStartingWith( log, "CHAT_CONTROLLER" ), c.log );
    }
}


// Runs SanitizeMessages over arrays as they may stand before sending. Unlike the repair it may
// drop content: of the user messages "a" and "b" just "b" remains, whereas after tool results "b"
// is appended as a text block, because dropping the results would leave their calls unanswered.
TEST( ChatControllerRepair, Sanitize )
{
    // Stripped media are removed at both levels, in a message and inside a tool result, while the
    // image with real data stays. A user message that held nothing else keeps its place with an
    // empty content array. Consecutive assistant messages cause a log line but no change, so the
    // closing "context was sanitized" line is not expected there.
    const std::vector<REPAIR_CASE> cases = {
        { "the later of two user messages stays",
          R"([{"role":"user","content":"a"},{"role":"user","content":"b"}])",
          R"([{"role":"user","content":"b"}])", true,
          { "CHAT_CONTROLLER::SanitizeMessages - removing duplicate user message",
            "CHAT_CONTROLLER::SanitizeMessages - context was sanitized" } },
        { "a user message after tool results joins them",
          R"([{"role":"user","content":[{"type":"tool_result","tool_use_id":"t","content":"r"}]},{"role":"user","content":"b"}])",
          R"([{"role":"user","content":[{"type":"tool_result","tool_use_id":"t","content":"r"},{"type":"text","text":"b"}]}])",
          true,
          { "CHAT_CONTROLLER::SanitizeMessages - merging into tool_result user message",
            "CHAT_CONTROLLER::SanitizeMessages - context was sanitized" } },
        { "consecutive assistant messages both stay",
          R"([{"role":"assistant","content":"a"},{"role":"assistant","content":"b"}])",
          R"([{"role":"assistant","content":"a"},{"role":"assistant","content":"b"}])", false,
          { "CHAT_CONTROLLER::SanitizeMessages - consecutive assistant messages" } },
        { "media no longer stored left out, also inside tool results",
          R"([{"role":"user","content":[{"type":"image","source":{"type":"base64","media_type":"image/png","data":"__stripped__"}},)"
          R"({"type":"tool_result","tool_use_id":"t","content":[{"type":"text","text":"shot"},)"
          R"({"type":"image","source":{"type":"base64","media_type":"image/png","data":"__stripped__"}},)"
          R"({"type":"image","source":{"type":"base64","media_type":"image/png","data":"AAAA"}}]},)"
          R"({"type":"document","source":{"type":"base64","media_type":"application/pdf","data":"__stripped__"}}]},)"
          R"({"role":"assistant","content":"ok"},)"
          R"({"role":"user","content":[{"type":"image","source":{"type":"base64","media_type":"image/png","data":"__stripped__"}}]}])",
          R"([{"role":"user","content":[{"type":"tool_result","tool_use_id":"t","content":[{"type":"text","text":"shot"},)"
          R"({"type":"image","source":{"type":"base64","media_type":"image/png","data":"AAAA"}}]}]},)"
          R"({"role":"assistant","content":"ok"},{"role":"user","content":[]}])",
          true, { "CHAT_CONTROLLER::SanitizeMessages - context was sanitized" } },
        { "messages without a role are not sent",
          R"([{"role":"user","content":"a"},{"_error":true,"message":"m"},{"role":5,"content":"x"},"junk",{"role":"assistant","content":"b"}])",
          R"([{"role":"user","content":"a"},{"role":"assistant","content":"b"}])", true,
          { "CHAT_CONTROLLER::SanitizeMessages - context was sanitized" } },
        { "nothing to do", R"([{"role":"user","content":"a"}])", R"([{"role":"user","content":"a"}])", false, {} },
        { "not an array", "null", "null", false, {} },
    };

    for( const REPAIR_CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        json messages = json::parse( c.input );

        AGENT_LOG_CAPTURE log;
        ASSERT_NO_THROW( CHAT_CONTROLLER::SanitizeMessages( messages ) );
        EXPECT_EQ( messages, json::parse( c.output ) ) << messages.dump();
        // The order counts: the line for the single step comes before the summary line.
        EXPECT_EQ( LogLinesStartingWith( log, "CHAT_CONTROLLER" ), c.log );
    }
}


// Shows that RepairHistory writes to disk only when the repair changed something, using the file's
// existence as the sign.
TEST( ChatControllerRepair, HistorySavedOnlyWhenRepaired )
{
    wxString dir = CHAT_HISTORY_STORE::GetChatsDirectory();
    // A file left by an earlier run would make the first check fail.
    RemoveTree( dir );

    CHAT_HISTORY_STORE store;
    store.SetChatId( "repair-test" );

    CHAT_CONTROLLER controller( nullptr );
    controller.m_historyStore = &store;
    // Alternating roles and no tool calls, so there is nothing to repair.
    controller.m_history = json::parse( R"([{"role":"user","content":"a"},{"role":"assistant","content":"b"}])" );

    AGENT_LOG_CAPTURE quiet;
    controller.RepairHistory();
    EXPECT_FALSE( wxFileExists( store.GetChatFilePath() ) );

    // A third entry whose call t1 has no result. It also follows another assistant message, which
    // the repair leaves alone.
    controller.m_history.push_back( { { "role", "assistant" },
                                      { "content", json::array( { { { "type", "tool_use" },
                                                                    { "id", "t1" },
                                                                    { "name", "x" },
                                                                    { "input", json::object() } } } ) } } );
    controller.RepairHistory();
    // Three entries plus the added user message make 4, with the result for t1 at index 3. The
    // size is asserted because the next line indexes into the array.
    ASSERT_EQ( controller.m_history.size(), 4u );
    EXPECT_EQ( controller.m_history[3]["content"][0]["tool_use_id"], "t1" );

    // A second store reads the file back, so the comparison covers what was written and not what
    // the first store holds in memory.
    CHAT_HISTORY_STORE reader;
    EXPECT_EQ( reader.LoadChat( "repair-test" ), controller.m_history );
    RemoveTree( dir );
}
