/*
 * Checks what CHAT_CONTROLLER hands to the model and what it writes to disk while an answer
 * streams in. The tests set the controller's members directly and call single methods, with no
 * request sent. Those for tools go through the process-wide TOOL_REGISTRY, which SCOPED_REGISTRY
 * restores afterwards. The snapshot tests write real chat files, so their fixture removes the
 * chats directory before and after each test and reads the results back through a separate store.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <core/chat_controller.h>
#include <core/chat_history_store.h>
#include <tools/tool_handler.h>
#include <tools/tool_registry.h>

#include "../agent_log.h"
#include "test_env.h"

using nlohmann::json;

namespace
{
/// A handler whose run-time definitions a test sets.
class DYNAMIC_TOOLS : public TOOL_HANDLER
{
public:
    // Names no fixed tools, so the handler contributes nothing but its run-time definitions.
    std::vector<std::string> GetToolNames() const override { return {}; }
    std::string              Execute( const std::string&, const json& ) override { return ""; }
    // Returns the list as it stands at the time of the call, so a test can change it between two
    // merges while the handler stays registered.
    std::vector<ToolDefinition> GetDynamicToolDefinitions() const override { return m_tools; }

    std::vector<ToolDefinition> m_tools;
};

/// Leaves the process-wide registry as it found it.
class SCOPED_REGISTRY
{
public:
    // Members are initialised in the order of their declaration, so the reference is bound before
    // the two flags are read through it, and m_dynamic exists by the time the body registers it.
    SCOPED_REGISTRY() :
            m_registry( TOOL_REGISTRY::Instance() ),
            m_schematic( m_registry.m_schematicEditorOpen ),
            m_pcb( m_registry.m_pcbEditorOpen )
    {
        m_registry.RegisterHandler( m_dynamic );
    }

    // Runs as well when a failed ASSERT leaves the test early. A handler left in the singleton
    // would still be there for later tests in the same process.
    ~SCOPED_REGISTRY()
    {
        m_registry.m_schematicEditorOpen = m_schematic;
        m_registry.m_pcbEditorOpen = m_pcb;
        m_registry.RemoveHandler( m_dynamic.get() );
    }

    /// Sets what the registry's handlers define at run time.
    void SetDynamicToolDefinitions( std::vector<ToolDefinition> aTools ) { m_dynamic->m_tools = std::move( aTools ); }

    TOOL_REGISTRY& operator*() { return m_registry; }
    // The arrow reaches the registry's own members, as in registry->m_pcbEditorOpen, while the dot
    // reaches this wrapper's methods.
    TOOL_REGISTRY* operator->() { return &m_registry; }

private:
    TOOL_REGISTRY&                 m_registry;
    bool                           m_schematic;
    bool                           m_pcb;
    // Shared with the registry. The reference kept here lets a test change the definitions after
    // registration and keeps the pointer valid for RemoveHandler().
    std::shared_ptr<DYNAMIC_TOOLS> m_dynamic = std::make_shared<DYNAMIC_TOOLS>();
};

// Fills just the name and the three fields that decide whether a tool is offered. By default the
// tool is general, not deferred and not read-only.
ToolDefinition tool( const std::string& aName, bool aReadOnly = false, ToolGroup aGroup = ToolGroup::GENERAL,
                     bool aDeferred = false )
{
    ToolDefinition definition;
    definition.name = aName;
    definition.read_only = aReadOnly;
    definition.group = aGroup;
    definition.deferred = aDeferred;
    return definition;
}

// Keeps order and duplicates, so a comparison of names also checks the position of each tool and
// whether one appears twice.
std::vector<std::string> names( const std::vector<ToolDefinition>& aTools )
{
    std::vector<std::string> result;

    for( const ToolDefinition& t : aTools )
        result.push_back( t.name );

    return result;
}
} // namespace


TEST( ChatControllerContext, RequestCopy )
{
    // History and request are JSON texts, parsed in the loop. An empty log list means that nothing
    // may be logged.
    struct CASE
    {
        const char*              name;
        const char*              history;
        const char*              request;
        std::vector<std::string> log;
    };

    // In the second case the markers stand at indexes 1 and 3 of six entries. The copy starts at 3
    // and drops the error entry at 4, which leaves entries 3 and 5: "2 of 6" in the log. Only a
    // boolean true makes a marker or an error entry, so "yes" and 1 go through with their keys.
    const std::vector<CASE> cases = {
        { "error entries are never sent",
          R"([{"role":"user","content":"a"},{"role":"assistant","content":"b"},{"_error":true,"message":"m","can_retry":true}])",
          R"([{"role":"user","content":"a"},{"role":"assistant","content":"b"}])", {} },
        { "from the last of two markers on, without the marker key",
          R"([{"role":"user","content":"a"},{"role":"user","content":"s1","_compaction":true},{"role":"assistant","content":"b"},)"
          R"({"role":"user","content":"s2","_compaction":true},{"_error":true,"message":"m"},{"role":"assistant","content":"c"}])",
          R"([{"role":"user","content":"s2"},{"role":"assistant","content":"c"}])",
          { "CHAT_CONTROLLER::BuildApiContext - compaction at index 3, sending 2 of 6 messages" } },
        { "a marker as the last message",
          R"([{"role":"user","content":"a"},{"role":"user","content":"s","_compaction":true}])",
          R"([{"role":"user","content":"s"}])",
          { "CHAT_CONTROLLER::BuildApiContext - compaction at index 1, sending 1 of 2 messages" } },
        { "a marker key that is not true is no marker",
          R"([{"role":"user","content":"a","_compaction":"yes"},{"role":"assistant","content":"b","_error":1}])",
          R"([{"role":"user","content":"a","_compaction":"yes"},{"role":"assistant","content":"b","_error":1}])", {} },
        { "empty", "[]", "[]", {} },
        { "not an array", "null", "[]", {} },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        CHAT_CONTROLLER controller( nullptr );
        controller.m_history = json::parse( c.history );
        // Kept to show that the error entries and marker keys are removed from the copy alone; the
        // stored history still needs them.
        json before = controller.m_history;

        AGENT_LOG_CAPTURE log;
        EXPECT_EQ( controller.BuildApiContext(), json::parse( c.request ) );
        EXPECT_EQ( LogLines( log ), c.log );
        EXPECT_EQ( controller.m_history, before );
    }
}


TEST( ChatControllerContext, ToolsForRequest )
{
    using G = ToolGroup;
    const std::vector<ToolDefinition> all = {
        tool( "general", false ),
        tool( "read", true ),
        tool( "sch", false, G::SCHEMATIC ),
        tool( "sch_deferred", true, G::SCHEMATIC, true ),
        tool( "pcb_deferred", false, G::PCB, true ),
        tool( "general_deferred", false, G::GENERAL, true ),
    };

    struct CASE
    {
        AGENT_MODE                  mode;
        bool                        schematic;
        bool                        pcb;
        std::vector<ToolDefinition> tools;
        std::vector<std::string>    offered;
    };

    const std::vector<std::string> everything = names( all );

    // PLAN offers read-only tools only, so two writing tools give an empty list. In EXECUTE a tool
    // is dropped when it is deferred and belongs to an editor that is closed while the other one
    // is open. With only the schematic open, "pcb_deferred" goes; with only the board open,
    // "sch_deferred" goes but "sch" stays, as it is not deferred. With neither editor open nothing
    // is dropped.
    const std::vector<CASE> cases = {
        { PLAN, true, true, all, { "read", "sch_deferred" } },
        { PLAN, false, false, { tool( "a" ), tool( "b" ) }, {} },
        { EXECUTE, false, false, all, everything },
        { EXECUTE, true, true, all, everything },
        { EXECUTE, true, false, all, { "general", "read", "sch", "sch_deferred", "general_deferred" } },
        { EXECUTE, false, true, all, { "general", "read", "sch", "pcb_deferred", "general_deferred" } },
    };

    // One guard serves all cases, since each of them sets both editor flags anew.
    SCOPED_REGISTRY registry;

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( std::to_string( c.mode ) + " sch=" + std::to_string( c.schematic ) + " pcb="
                      + std::to_string( c.pcb ) );
        CHAT_CONTROLLER controller( nullptr );
        controller.m_tools = c.tools;
        controller.m_agentMode = c.mode;
        registry->m_schematicEditorOpen = c.schematic;
        registry->m_pcbEditorOpen = c.pcb;
        EXPECT_EQ( names( controller.GetToolsForRequest() ), c.offered );
    }
}


TEST( ChatControllerContext, DynamicToolsMergedOnce )
{
    SCOPED_REGISTRY registry;
    registry.SetDynamicToolDefinitions( {} );

    CHAT_CONTROLLER controller( nullptr );
    controller.m_tools = { tool( "built_in" ) };

    AGENT_LOG_CAPTURE log;
    controller.MergeDynamicTools();
    EXPECT_EQ( names( controller.m_tools ), std::vector<std::string>{ "built_in" } );
    // An empty answer must not set the flag, or "dyn1" below would never be merged.
    EXPECT_FALSE( controller.m_dynamicToolsMerged );

    // Asked again while the registry had none; a name already offered is appended as well.
    registry.SetDynamicToolDefinitions( { tool( "dyn1" ), tool( "built_in" ) } );
    controller.MergeDynamicTools();
    registry.SetDynamicToolDefinitions( { tool( "late" ) } );
    // The flag is set by now, so "late" is not picked up although the registry offers it.
    controller.MergeDynamicTools();

    EXPECT_EQ( names( controller.m_tools ), ( std::vector<std::string>{ "built_in", "dyn1", "built_in" } ) );
    // The count covers the appended duplicate too. One line for three calls shows that the first
    // and the last merged nothing.
    EXPECT_EQ( LogLines( log ), std::vector<std::string>{ "CHAT_CONTROLLER: Merged 2 dynamic tool schemas" } );
}


namespace
{
/// A controller with a store and a clock that the test moves.
class StreamingSnapshot : public ::testing::Test
{
protected:
    // The store and the controller get the same chat id, which is also the one saved() loads. The
    // directory is removed first so that a file from an earlier run cannot be taken for a new
    // snapshot.
    StreamingSnapshot() :
            m_controller( nullptr )
    {
        RemoveTree( CHAT_HISTORY_STORE::GetChatsDirectory() );
        m_store.SetChatId( "snapshot-test" );
        m_controller.m_historyStore = &m_store;
        m_controller.m_chatId = "snapshot-test";
        m_controller.m_history = json::parse( R"([{"role":"user","content":"q"}])" );
        // The lambda reads m_now on each call, so a test moves the controller's time by changing
        // the member.
        m_controller.SetClock( [this]() { return m_now; } );
        // Puts the clock well over five seconds past a default-constructed time point, so that the
        // first snapshot is due.
        m_now += std::chrono::hours( 1 );
    }

    ~StreamingSnapshot() override { RemoveTree( CHAT_HISTORY_STORE::GetChatsDirectory() ); }

    // Reads through a new store, so the result comes from the file and not from anything m_store
    // holds.
    json saved()
    {
        CHAT_HISTORY_STORE reader;
        return reader.LoadChat( "snapshot-test" );
    }

    // Snapshots append the partial answer only in this state. ASSERT_TRUE leaves just this helper
    // when it fails; the calling test goes on.
    void waiting() { ASSERT_TRUE( m_controller.m_state.TransitionTo( AGENT_STATE::WAITING_FOR_LLM ) ); }

    // The clock and the store are declared before the controller and so outlive it, which matters
    // because it holds a pointer to the store and a lambda that reads m_now.
    std::chrono::steady_clock::time_point m_now{};
    CHAT_HISTORY_STORE                    m_store;
    CHAT_CONTROLLER                       m_controller;
    AGENT_LOG_CAPTURE                     m_log;
};
} // namespace


TEST_F( StreamingSnapshot, PartialAnswerOnlyWhileWaitingAndThinkingOnlyWithItsSignature )
{
    waiting();
    m_controller.m_responseText = "partial";
    // The accented letter shows that the text reaches the file as UTF-8.
    m_controller.m_thinkingText = wxString::FromUTF8( "th\xc3\xa9" );
    m_controller.SaveStreamingSnapshot();

    // Thinking without a signature is left out.
    EXPECT_EQ( saved(), json::parse( R"([{"role":"user","content":"q"},{"role":"assistant","content":[{"type":"text","text":"partial"}]}])" ) );
    // The partial answer goes to the file only; the history in memory still holds just the
    // question.
    EXPECT_EQ( m_controller.m_history.size(), 1u );

    // With a signature the thinking is saved too, as a block ahead of the text.
    m_controller.m_thinkingSignature = "sig";
    m_controller.SaveStreamingSnapshot();
    EXPECT_EQ( saved()[1]["content"],
               json::parse( "[{\"type\":\"thinking\",\"thinking\":\"th\xc3\xa9\",\"signature\":\"sig\"},"
                            "{\"type\":\"text\",\"text\":\"partial\"}]" ) );

    ASSERT_TRUE( m_controller.m_state.TransitionTo( AGENT_STATE::TOOL_USE_DETECTED ) );
    ASSERT_TRUE( m_controller.m_state.TransitionTo( AGENT_STATE::EXECUTING_TOOL ) );
    m_controller.SaveStreamingSnapshot();
    // m_responseText still holds "partial", but outside the waiting state the history alone is
    // written, and it replaces the longer file from before.
    EXPECT_EQ( saved(), m_controller.m_history );

    // "partial" has 7 characters, and responseLen reports them even in the last line, where
    // nothing was appended. historyMsgs does not count the partial answer.
    EXPECT_EQ( LogLinesStartingWith( m_log, "CHAT_CONTROLLER::SaveStreamingSnapshot" ),
               ( std::vector<std::string>{
                       "CHAT_CONTROLLER::SaveStreamingSnapshot - chatId=snapshot-test, historyMsgs=1, appendedStreaming=1, responseLen=7",
                       "CHAT_CONTROLLER::SaveStreamingSnapshot - chatId=snapshot-test, historyMsgs=1, appendedStreaming=1, responseLen=7",
                       "CHAT_CONTROLLER::SaveStreamingSnapshot - chatId=snapshot-test, historyMsgs=1, appendedStreaming=0, responseLen=7" } ) );
}


TEST_F( StreamingSnapshot, OnlyAfterMoreThanFiveSeconds )
{
    waiting();
    m_controller.m_responseText = "a";

    // The first one after the start is due at once.
    m_controller.SaveStreamingSnapshotIfDue();
    // Two entries: the question and the partial answer.
    EXPECT_EQ( saved().size(), 2u );

    // The steps add up. Counted from the first save they reach 4000, 5000 and 5001 ms, and only
    // the last is over the limit. A check that writes nothing must not restart the count, or the 1
    // ms step would not write. The save does restart it, so 4999 ms later is too early again.
    const std::pair<std::chrono::milliseconds, bool> steps[] = {
        { std::chrono::milliseconds( 4000 ), false },
        { std::chrono::milliseconds( 1000 ), false }, // exactly 5 s
        { std::chrono::milliseconds( 1 ), true },
        { std::chrono::milliseconds( 4999 ), false },
    };

    for( const auto& [step, writes] : steps )
    {
        m_now += step;
        // The text grows at each step so that a skipped save shows: the file holds "a" twice, then
        // "abbb", and still "abbb" when the text is "abbbb".
        m_controller.m_responseText += "b";
        m_controller.SaveStreamingSnapshotIfDue();
        SCOPED_TRACE( m_controller.m_responseText );
        EXPECT_EQ( saved()[1]["content"][0]["text"] == m_controller.m_responseText, writes );
    }
}


TEST_F( StreamingSnapshot, NothingWithoutStoreOrChat )
{
    waiting();
    m_controller.m_responseText = "a";
    // Each condition is tried alone: first a store without a chat id, then a chat id without a
    // store.
    m_controller.m_chatId.clear();
    m_controller.SaveStreamingSnapshot();
    m_controller.m_chatId = "snapshot-test";
    m_controller.m_historyStore = nullptr;
    m_controller.SaveStreamingSnapshot();

    // m_store kept its own chat id, so this is the path a snapshot would have used. The empty log
    // shows that the method returns before its log line.
    EXPECT_FALSE( wxFileExists( m_store.GetChatFilePath() ) );
    EXPECT_TRUE( LogLinesStartingWith( m_log, "CHAT_CONTROLLER" ).empty() );
}
