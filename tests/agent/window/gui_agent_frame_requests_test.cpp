/*
 * Tests how the agent window trades requests and mail with other frames, with a fake switchboard
 * in place of the real one and a clock that moves only when the window pauses. A request leaves
 * through SendMail, which records it and may answer at once; otherwise the window's wait calls the
 * sleep hook, where a test can answer, cancel or let time run out. Replies come back as mail, and
 * terminal requests carry an id that the reply has to repeat. The tool registry and the API server
 * outlive a single test, so tests that register something there also remove it.
 */
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <map>
#include <set>
#include <stdexcept>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include <agent_frame.h>
#include <api/api_handler.h>
#include <api_server.h>
#include <api_test_client.h>
#include <pgm_base.h>
#include <qoapi/common/commands/project_commands.pb.h>
#include <agent_request_id.h>
#include <bridge/webview_bridge.h>
#include <chat_events.h>
#include <core/chat_controller.h>
#include <process/process_util.h>
#include <qoway.h>
#include <test_env.h>
#include <widget_test_utils.h>
#include <tools/tool_handler.h>
#include <tools/tool_registry.h>

extern const char AGENT_SCHEMATIC_SNAPSHOT_PROGRAM[];

using qoapi::common::ApiResponse;
using qoapi::common::commands::GetInstructions;
using qoapi::common::commands::GetInstructionsResponse;

namespace
{
struct SENT_MAIL
{
    FRAME_T     dest;
    MAIL_T      command;
    std::string payload;
};


/**
 * A switchboard of fake frames: plain windows registered by type, a terminal made on demand when
 * allowed, and mail recorded and answered by the test.
 */
class FAKE_FRAMES_QOWAY : public QOWAY
{
public:
    // Runs after the fixture's destructor body, as the switchboard is a member of the fixture, so
    // the agent window is already deleted when the fake frames go.
    ~FAKE_FRAMES_QOWAY() override
    {
        for( auto& [type, frame] : m_owned )
            frame->Destroy();
    }

    // The call is recorded before anything else, so m_players also shows calls that throw or find
    // nothing. A registered window wins over creation, and a null result stands for a frame that
    // is not open.
    wxWindow* Player( FRAME_T aType, bool aDoCreate, wxTopLevelWindow* aParent ) override
    {
        m_players.push_back( { aType, aDoCreate } );

        if( m_throwFor == aType )
            throw std::runtime_error( "module failed" );

        if( m_frames.count( aType ) )
            return m_frames[aType];

        // Both conditions count: the caller must ask for creation and the test must have allowed
        // the type.
        if( aDoCreate && m_creatable.count( aType ) )
        {
            Open( aType );
            // Filled only here, so windows a test opens itself through Open do not count as
            // created on demand.
            m_created.push_back( aType );
            return m_frames[aType];
        }

        return nullptr;
    }

    void SendMail( FRAME_T aDest, MAIL_T aCommand, std::string& aPayload, wxWindow* aSource,
                   bool aFromOtherThread ) override
    {
        // The payload is copied before m_answer sees it, so the record keeps the text as it was
        // sent even if the answer changes the string.
        m_sent.push_back( { aDest, aCommand, aPayload } );

        // Runs inside the send, so a reply given here reaches the window before its wait has
        // paused even once.
        if( m_answer )
            m_answer( aDest, aCommand, aPayload );
    }

    // One window goes into both maps: m_frames is what Player looks up, m_owned is what gets
    // destroyed. Whoever destroys the frames early has to clear both, or Player would hand out a
    // dead window.
    void Open( FRAME_T aType )
    {
        wxFrame* frame = new wxFrame( nullptr, wxID_ANY, wxString::Format( wxS( "fake %d" ), int( aType ) ) );
        m_owned[aType] = frame;
        m_frames[aType] = frame;
    }

    std::map<FRAME_T, wxWindow*>                                  m_frames;
    std::map<FRAME_T, wxFrame*>                                   m_owned;
    std::set<FRAME_T>                                             m_creatable;
    std::vector<FRAME_T>                                          m_created;
    std::vector<std::pair<FRAME_T, bool>>                         m_players;
    std::vector<SENT_MAIL>                                        m_sent;
    std::function<void( FRAME_T, MAIL_T, std::string& )>          m_answer;
    // The frame type for which Player throws, after it has recorded the call.
    int                                                           m_throwFor = -1;
};


/// A tool served by the test: synchronous, or asynchronous on a thread of its own.
class TEST_TOOL_HANDLER : public TOOL_HANDLER
{
public:
    std::vector<std::string> GetToolNames() const override { return { "test_sync", "test_async", "test_silent" }; }

    // Echoes the arguments behind "sync:", so a test can see exactly what reached the tool;
    // {"fail":true} takes the exception path instead.
    std::string Execute( const std::string& aName, const nlohmann::json& aInput ) override
    {
        m_inputs.push_back( aInput );

        if( aInput.value( "fail", false ) )
            throw std::runtime_error( "handler broke" );

        return "sync:" + aInput.dump();
    }

    bool IsAsync( const std::string& aName ) const override { return aName != "test_sync"; }

    void ExecuteAsync( const std::string& aName, const nlohmann::json& aInput, const std::string& aToolUseId,
                       wxEvtHandler* aHandler ) override
    {
        // Recorded before the silent tool leaves, so its call is listed although it never reports.
        m_toolUseIds.push_back( aToolUseId );

        if( aName == "test_silent" )
            return;

        // The thread is detached and outlives this call, so it captures the handler pointer and
        // the input by value. Its report goes out through PostAsyncToolComplete and is picked up
        // by the window while it waits.
        std::thread(
                [aHandler, aInput]()
                {
                    AsyncToolCompleteData data;
                    // The same id the window passes in for relayed tools, as the check of
                    // m_toolUseIds shows.
                    data.toolUseId = "mcp";
                    data.result = "async:" + aInput.dump();
                    data.success = true;
                    PostAsyncToolComplete( aHandler, data );
                } )
                .detach();
    }

    std::vector<nlohmann::json> m_inputs;
    std::vector<std::string>    m_toolUseIds;
};


// Owns an agent window wired to the fake switchboard and to a test clock. The window is made in
// the constructor and deleted in the destructor body, while the log, the switchboard and the
// hooks' data still exist.
class GuiAgentFrameRequests : public ::testing::Test
{
public:
    GuiAgentFrameRequests() :
            m_log( { wxS( "Agent" ) } ),
            m_exitOnFrameDelete( wxTheApp->GetExitOnFrameDelete() )
    {
        // wxWidgets by default ends the application when its last top-level window is deleted,
        // which would affect the tests that follow; the old setting is put back in the destructor.
        wxTheApp->SetExitOnFrameDelete( false );
        m_frame = new AGENT_FRAME( &m_qoway, nullptr );

        // The terminal preload queued by the window runs now, finding no terminal.
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessPendingEvents();
        // Allowed only after the preload has run, otherwise each test would start with a terminal
        // already open.
        m_qoway.m_creatable.insert( FRAME_TERMINAL );
        m_frame->SetPageScriptRunner( []( const wxString& ) {} );
        m_frame->GetBridge()->SetScriptRunner( [this]( const wxString& aScript ) { m_bridgeScripts.push_back( aScript ); } );
        m_frame->GetBridge()->OnMessage( wxS( "{\"action\":\"page_ready\"}" ) );
        // Clock and sleep are replaced together: time moves only by what the window sleeps, so a
        // wait of 120000 ms takes hardly any real time and its length can be checked exactly.
        m_frame->m_requestClock = [this]() { return m_now; };
        m_frame->m_requestSleep = [this]( int aMs )
        {
            m_now += aMs;
            ++m_pauses;

            // Called after the clock and the counter have moved, so an answer given at pause 3 is
            // found with three pauses already on the clock.
            if( m_atPause )
                m_atPause( m_pauses );
        };
        // Drops what the setup itself caused, so the tests count only their own calls and scripts.
        m_qoway.m_players.clear();
        m_bridgeScripts.clear();
    }

    ~GuiAgentFrameRequests() override
    {
        // The weak reference turns null when the window dies, so a test may delete the window
        // itself and this line then deletes null, which does nothing.
        delete m_frame.get();
        // Runs what is still queued while the members that queued calls may refer to are alive.
        wxTheApp->ProcessPendingEvents();
        wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete );
    }

    // Hands mail directly to the window, without the switchboard. The payload goes by reference
    // because the window writes the answer of a relayed tool into it.
    void mail( MAIL_T aCommand, std::string& aPayload )
    {
        QOWAY_MAIL_EVENT event( FRAME_AGENT, aCommand, aPayload );
        m_frame->QowayMailIn( event );
    }

    /// The reply to the last request, with its id when it carried one.
    void reply( const std::string& aText )
    {
        std::string rest;
        // Looks at the last mail sent, whichever request that was. Editor requests carry no id, so
        // the split gives an empty one and the reply goes back without an id.
        std::string id = m_qoway.m_sent.empty() ? std::string()
                                                : SplitRequestId( m_qoway.m_sent.back().payload, rest );
        std::string payload = TagWithRequestId( id, aText );
        mail( MAIL_AGENT_RESPONSE, payload );
    }

    LOG_RECORDER                        m_log;
    FAKE_FRAMES_QOWAY                   m_qoway;
    wxWeakRef<AGENT_FRAME>              m_frame;
    std::vector<wxString>               m_bridgeScripts;
    // The starting value does not matter; the tests compare only differences.
    long long                           m_now = 1000000;
    int                                 m_pauses = 0;
    // Gets the number of pauses counted since the test began or last set m_pauses to zero. A test
    // that waits twice and relies on the number must reset it in between.
    std::function<void( int aPause )>   m_atPause;
    bool                                m_exitOnFrameDelete;
};
} // namespace


TEST_F( GuiAgentFrameRequests, SendRequestAnswersEveryWayAWaitCanEnd )
{
    // One way for a wait to end. A case answers during the send, at a chosen pause, or not at all
    // when both functions are null.
    struct CASE
    {
        const char*                                   name;
        int                                           frame;
        std::vector<FRAME_T>                          open;
        std::function<void( GuiAgentFrameRequests& )> duringSend; // the target answers in its handler
        std::function<void( GuiAgentFrameRequests&, int )> atPause;
        std::string                                   expected;
        size_t                                        mails;
        long long                                     waited;     // ms on the test clock
    };

    // The window pauses 10 ms at a time, which gives the expected waits: an answer at pause 3
    // shows 30, a cancel at pause 2 shows 20, and the time-out takes 12000 pauses to reach 120000.
    const std::vector<CASE> cases = {
        { "editor not open", FRAME_SCH, {}, nullptr, nullptr, "Error: Target frame is not open.", 0, 0 },
        { "terminal created on demand", FRAME_TERMINAL, {}, []( GuiAgentFrameRequests& t ) { t.reply( "made" ); },
          nullptr, "made", 1, 0 },
        { "reply during the send", FRAME_PCB_EDITOR, { FRAME_PCB_EDITOR },
          []( GuiAgentFrameRequests& t ) { t.reply( "{\"ok\":true}" ); }, nullptr, "{\"ok\":true}", 1, 0 },
        { "later reply", FRAME_TERMINAL, { FRAME_TERMINAL }, nullptr,
          []( GuiAgentFrameRequests& t, int aPause )
          {
              if( aPause == 3 )
                  t.reply( "late but fine" );
          },
          "late but fine", 1, 30 },
        { "empty reply", FRAME_TERMINAL, { FRAME_TERMINAL }, nullptr,
          []( GuiAgentFrameRequests& t, int aPause )
          {
              // An empty reply still ends the wait at once, and the error names the 10 ms waited
              // instead of running on to the limit.
              if( aPause == 1 )
                  t.reply( "" );
          },
          "Error: Tool returned empty response after 10 ms.", 1, 10 },
        { "cancel", FRAME_SCH, { FRAME_SCH }, nullptr,
          []( GuiAgentFrameRequests& t, int aPause )
          {
              // The flag is not reset here. The time-out case that follows would end as cancelled
              // if the next request did not start with it cleared.
              if( aPause == 2 )
                  t.m_frame->m_cancelRequested = true;
          },
          "Error: Tool execution cancelled by user.", 1, 20 },
        { "time-out", FRAME_TERMINAL, { FRAME_TERMINAL }, nullptr, nullptr,
          "Error: Tool execution timed out after 120000 ms (no response received).", 1, 120000 },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        m_qoway.m_sent.clear();
        m_qoway.m_created.clear();
        m_qoway.m_players.clear();

        // Frames from the previous case go first, and both maps are emptied, so that each case
        // sees only the frames listed in its open field.
        for( auto& [type, frame] : m_qoway.m_owned )
            frame->Destroy();

        m_qoway.m_owned.clear();
        m_qoway.m_frames.clear();

        for( FRAME_T type : c.open )
            m_qoway.Open( type );

        m_qoway.m_answer = [&]( FRAME_T, MAIL_T, std::string& )
        {
            if( c.duringSend )
                c.duringSend( *this );
        };
        // An empty function has to stay empty here: wrapped in a lambda it would look set to the
        // sleep hook and throw std::bad_function_call at the first pause.
        m_atPause = c.atPause ? std::function<void( int )>( [&]( int aPause ) { c.atPause( *this, aPause ); } )
                              : std::function<void( int )>();
        m_pauses = 0;
        long long start = m_now;

        EXPECT_EQ( m_frame->SendRequest( c.frame, "do it" ), c.expected );
        // Measured on the test clock, so the result is exact: 0 for answers given during the send,
        // and 0 as well when nothing could be sent.
        EXPECT_EQ( m_now - start, c.waited );
        ASSERT_EQ( m_qoway.m_sent.size(), c.mails );

        ASSERT_FALSE( m_qoway.m_players.empty() );
        // The second value is the creation flag. The window sets it for the terminal even when one
        // is open already, and never for the editors in the table.
        EXPECT_EQ( m_qoway.m_players[0].second, c.frame == FRAME_TERMINAL ) << "only the terminal is created";

        if( c.mails )
        {
            EXPECT_EQ( m_qoway.m_sent[0].dest, c.frame );
            EXPECT_EQ( m_qoway.m_sent[0].command, MAIL_AGENT_REQUEST );

            std::string rest;
            // The id is split off first, since the recorded terminal payload is not just the text
            // of the request.
            std::string id = SplitRequestId( m_qoway.m_sent[0].payload, rest );
            EXPECT_EQ( rest, "do it" );
            EXPECT_EQ( id.empty(), c.frame != FRAME_TERMINAL ) << "editors get the payload unchanged";
        }

        // Only the case with a closed terminal leads to a creation; the closed schematic editor
        // stays closed and gives the error.
        EXPECT_EQ( m_qoway.m_created.size(), ( c.frame == FRAME_TERMINAL && c.open.empty() ) ? 1u : 0u );
    }

    // With the limit reached one pass earlier the time-out would show 119990.
    EXPECT_EQ( m_log.Count( wxLOG_Error, wxString::Format( wxS( "AGENT: SendRequest TIMEOUT after 120000 ms waiting "
                                                                "for frame %d (no response received)" ),
                                                           int( FRAME_TERMINAL ) ) ),
               1 );
}


// The inner call is made from the pause hook and so runs inside the outer SendRequest, on the same
// thread. It has to return without waiting, because the outer wait cannot go on before the hook
// returns.
TEST_F( GuiAgentFrameRequests, ANestedRequestIsRefusedAndTheFirstGoesOn )
{
    m_qoway.Open( FRAME_TERMINAL );
    std::string nested;

    m_atPause = [&]( int aPause )
    {
        // At pause 2 the reply still fits the outer request: the refused one sent no mail, so the
        // last recorded payload, from which reply takes the id, is the outer one's.
        if( aPause == 1 )
            nested = m_frame->SendRequest( FRAME_SCH, "inner" );
        else if( aPause == 2 )
            reply( "outer answer" );
    };

    EXPECT_EQ( m_frame->SendRequest( FRAME_TERMINAL, "outer" ), "outer answer" );
    EXPECT_EQ( nested, "Error: Concurrent tool execution blocked. Please retry." );
    EXPECT_EQ( m_qoway.m_sent.size(), 1u ) << "the refused request sends nothing";
    EXPECT_EQ( m_log.Count( wxLOG_Warning, wxString::Format( wxS( "AGENT: SendRequest - reentrant call blocked "
                                                                  "(frame %d)" ),
                                                             int( FRAME_SCH ) ) ),
               1 );

    // The flag is cleared: the next request runs.
    m_atPause = [&]( int ) { reply( "again" ); };
    // The count of pauses goes on from the first request, which is why this hook ignores the
    // number and answers at the first pause it gets.
    EXPECT_EQ( m_frame->SendRequest( FRAME_TERMINAL, "next" ), "again" );
}


TEST_F( GuiAgentFrameRequests, RepliesAreTiedToTheirRequests )
{
    m_qoway.Open( FRAME_TERMINAL );
    m_qoway.Open( FRAME_SCH );

    // The first request times out; its answer comes while the second one waits.
    EXPECT_EQ( m_frame->SendRequest( FRAME_TERMINAL, "slow" ),
               "Error: Tool execution timed out after 120000 ms (no response received)." );
    // Kept now because it holds the first request's id; later sends append to the list and back()
    // would then give theirs.
    std::string staleRequest = m_qoway.m_sent.back().payload;

    // While request 2 waits it is offered three replies in turn: one with the old id 1, one
    // without an id, and one with its own id. Only the third may end the wait, so a wrong match
    // shows up as a wrong text.
    m_atPause = [&]( int aPause )
    {
        std::string rest;
        std::string oldId = SplitRequestId( staleRequest, rest );

        if( aPause == 1 )
        {
            std::string stale = TagWithRequestId( oldId, "answer to slow" );
            mail( MAIL_AGENT_RESPONSE, stale );
        }
        else if( aPause == 2 )
        {
            std::string untagged = "an editor's late answer";
            mail( MAIL_AGENT_RESPONSE, untagged );
        }
        else if( aPause == 3 )
        {
            reply( "answer to fast" );
        }
    };
    // The timed-out request used up thousands of pauses; without the reset the hook would never
    // see pauses 1 to 3 and this request would time out too.
    m_pauses = 0;

    EXPECT_EQ( m_frame->SendRequest( FRAME_TERMINAL, "fast" ), "answer to fast" );
    EXPECT_EQ( m_log.Count( wxLOG_Info, wxS( "AGENT: dropped a reply to request 1, which no longer waits" ) ), 1 );
    EXPECT_EQ( m_log.Count( wxLOG_Info, wxS( "AGENT: dropped a reply without request id while the terminal request 2 "
                                             "waits" ) ),
               1 );

    // An editor answers without an id, and that answer is taken; a terminal answer to a
    // notification, whose id no request waits for, is not.
    m_pauses = 0;
    m_atPause = [&]( int aPause )
    {
        if( aPause == 1 )
        {
            TOOL_REGISTRY::Instance().SendNotification( FRAME_TERMINAL, "fire and forget" );
            std::string rest;
            // The notification is now the last mail sent, so this is its id and not one of the
            // waiting editor request.
            std::string id = SplitRequestId( m_qoway.m_sent.back().payload, rest );
            EXPECT_FALSE( id.empty() );
            EXPECT_EQ( rest, "fire and forget" );
            std::string notified = TagWithRequestId( id, "notification done" );
            mail( MAIL_AGENT_RESPONSE, notified );
        }
        else if( aPause == 2 )
        {
            std::string plain = "{\"editor\":1}";
            mail( MAIL_AGENT_RESPONSE, plain );
        }
    };

    EXPECT_EQ( m_frame->SendRequest( FRAME_SCH, "{\"cmd\":\"x\"}" ), "{\"editor\":1}" );
    // The notification went out during the wait and is the last entry, so the editor request is
    // the one before it.
    EXPECT_EQ( m_qoway.m_sent[m_qoway.m_sent.size() - 2].payload, "{\"cmd\":\"x\"}" );
}


TEST_F( GuiAgentFrameRequests, TheRegistryAndTheChatEngineRequestThroughTheWindow )
{
    m_qoway.Open( FRAME_SCH );
    // Answers inside the send, so neither call needs a pause hook.
    m_qoway.m_answer = [this]( FRAME_T aDest, MAIL_T, std::string& )
    {
        if( aDest == FRAME_SCH )
            reply( "from the editor" );
    };

    EXPECT_EQ( TOOL_REGISTRY::Instance().SendRequest( FRAME_SCH, "q" ), "from the editor" );
    ASSERT_TRUE( m_frame->m_chatController->m_sendRequest );
    EXPECT_EQ( m_frame->m_chatController->m_sendRequest( FRAME_SCH, "q" ), "from the editor" );

    // Once the window is gone the registry's callback answers as unset.
    delete m_frame.get();
    // The callback can still be fetched and called after the window is deleted; it gives an error
    // text and does not reach for the window.
    EXPECT_EQ( TOOL_REGISTRY::Instance().GetSendRequest()( FRAME_SCH, "q" ), "Error: SendRequest function not configured" );
}


TEST_F( GuiAgentFrameRequests, SelectionMailSetsThePill )
{
    struct CASE
    {
        std::string payload;
        const char* label;     // nullptr: the pill is hidden
        bool        changes;   // false: nothing at all changes
    };

    // A selection payload is a header line, a line with the kind, and then the JSON, which may
    // itself run over several lines.
    auto selection = []( const char* aKind, const std::string& aJson )
    {
        return std::string( "JSON_PAYLOAD\n" ) + aKind + "\n" + aJson;
    };

    // The first item names the pill and the others are only counted: three pins with "3" first
    // give "pin 3 +2". A ref is shown alone, a pad without a number gets "?", and a net name loses
    // its leading slash, so "/GND" shows as GND while "/" leaves nothing to add.
    const std::vector<CASE> cases = {
        { selection( "SCH", R"({"selection":[{"ref":"R5"}]})" ), "Add: R5", true },
        { selection( "SCH", R"({"selection":[{"type":"pin","number":"3"},{"type":"pin"},{"type":"pin"}]})" ),
          "Add: pin 3 +2", true },
        { selection( "PCB", R"({"selection":[{"type":"pad"}]})" ), "Add: pad ?", true },
        { selection( "PCB", R"({"selection":[{"type":"track","net_name":"/GND"}]})" ), "Add: track \u00B7 GND", true },
        { selection( "SCH", R"({"selection":[{"type":"wire","net_name":"/"}]})" ), "Add: wire", true },
        { selection( "SCH", R"({"selection":[{"type":"junction"}]})" ), "Add: junction", true },
        { selection( "SCH", R"({"selection":[{"uuid":"x"}]})" ), "Add: Selection", true },
        { selection( "PCB", "{\n\"selection\":\n[{\"ref\":\"U1\"}]\n}" ), "Add: U1", true },
        { selection( "SCH", R"({"selection":[]})" ), nullptr, true },
        { selection( "SCH", R"([1,2])" ), nullptr, true },
        { std::string( "SELECTION\nSCH\nCLEARED" ), nullptr, true },
        // Ignored: the board's twin of the cleared text, bad JSON, a wrongly typed net name,
        // any other payload.
        { std::string( "SELECTION\nPCB\nCLEARED" ), "", false },
        { selection( "SCH", "{not json" ), "", false },
        { selection( "SCH", R"({"selection":[{"type":"wire","net_name":7}]})" ), "", false },
        { std::string( "hello" ), "", false },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.payload );
        // A known label is set before each case, so that an ignored payload, which keeps it,
        // differs from one that hides the pill by emptying it.
        m_frame->m_selectionPillLabel = wxS( "Add: before" );
        m_bridgeScripts.clear();

        std::string payload = c.payload;
        mail( MAIL_SELECTION, payload );

        if( !c.changes )
        {
            EXPECT_EQ( m_frame->m_selectionPillLabel, wxS( "Add: before" ) );
            EXPECT_TRUE( m_bridgeScripts.empty() );
            continue;
        }

        wxString label = c.label ? wxString::FromUTF8( c.label ) : wxString();
        EXPECT_EQ( m_frame->m_selectionPillLabel, label );
        ASSERT_EQ( m_bridgeScripts.size(), 1u );
        // A hidden pill is sent as an empty label with false, so the script call is checked for
        // both arguments together.
        EXPECT_NE( m_bridgeScripts[0].Find( wxString::Format( wxS( "setSelectionPill('%s', %s)" ), label,
                                                              c.label ? wxS( "true" ) : wxS( "false" ) ) ),
                   wxNOT_FOUND )
                << m_bridgeScripts[0];
    }

    // The JSON text is kept by kind; the cleared text keeps both.
    std::string board = selection( "PCB", R"({"selection":[{"ref":"U1"}]})" );
    mail( MAIL_SELECTION, board );
    std::string cleared = "SELECTION\nSCH\nCLEARED";
    mail( MAIL_SELECTION, cleared );
    // The stored text ends with a line break that the payload did not have; comparisons with the
    // original JSON must allow for it.
    EXPECT_EQ( m_frame->m_pcbSelectionJson, "{\"selection\":[{\"ref\":\"U1\"}]}\n" );
    // This is the last schematic payload of the table, the one with the net name 7. It was ignored
    // for the pill but its text was stored all the same, and the cleared mail did not remove it.
    EXPECT_EQ( m_frame->m_schSelectionJson, "{\"selection\":[{\"type\":\"wire\",\"net_name\":7}]}\n" );
}


TEST_F( GuiAgentFrameRequests, ChangeNotificationsRefreshPendingChangesAndHideThePill )
{
    int queries = 0;
    // The query is replaced by a counter, so each notification can be checked to ask exactly once.
    m_frame->m_queryPendingChanges = [&]() { ++queries; };

    // Both commands are treated alike and the payload text plays no part.
    for( MAIL_T command : { MAIL_AGENT_DIFF_CHANGED, MAIL_AGENT_CHECK_CHANGES } )
    {
        m_frame->m_selectionPillLabel = wxS( "Add: R1" );
        std::string payload = "anything";
        mail( command, payload );
        EXPECT_TRUE( m_frame->m_selectionPillLabel.IsEmpty() );
    }

    EXPECT_EQ( queries, 2 );
    EXPECT_EQ( m_log.Count( wxLOG_Info, wxS( "AGENT_FRAME: Received diff/check changes notification, refreshing panel" ) ),
               2 );

    // Mail the window does not serve changes nothing.
    std::string conflicts = "x";
    mail( MAIL_AGENT_CONFLICTS, conflicts );
    EXPECT_EQ( conflicts, "x" );
    EXPECT_EQ( queries, 2 );
}


TEST_F( GuiAgentFrameRequests, RelayedAgentToolsAnswerInThePayload )
{
    auto handler = std::make_shared<TEST_TOOL_HANDLER>();
    // The registry is shared by the whole process, so the handler is taken out again at the end of
    // the test.
    TOOL_REGISTRY::Instance().RegisterHandler( handler );

    struct CASE
    {
        std::string payload;
        std::string expected;
    };

    // The arguments travel as JSON text inside the JSON request. Either layer can therefore be
    // broken on its own, and the cases cover both.
    auto call = []( const std::string& aName, const std::string& aArgs )
    {
        return nlohmann::json{ { "tool_name", aName }, { "tool_args_json", aArgs } }.dump();
    };

    // Empty arguments count as {}. An unknown tool answers with a plain error text, while broken
    // JSON and a throwing tool answer with a JSON object. Where the expected text stops after the
    // colon it is only a prefix, as the rest comes from the JSON parser.
    const std::vector<CASE> cases = {
        { call( "test_sync", "{\"a\":1}" ), "sync:{\"a\":1}" },
        { call( "test_sync", "" ), "sync:{}" },
        { call( "test_async", "{\"b\":2}" ), "async:{\"b\":2}" },
        { call( "no_such_tool", "{}" ), "Error: No handler found for tool 'no_such_tool'" },
        { "not json", R"({"message":"Agent tool execution failed: )" },
        { call( "test_sync", "{broken" ), R"({"message":"Agent tool execution failed: )" },
        { call( "test_sync", "{\"fail\":true}" ),
          R"({"message":"Agent tool execution failed: handler broke","status":"error"})" },
    };

    // The asynchronous tool's thread needs real time to report.
    m_atPause = []( int ) { std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) ); };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.payload );
        std::string payload = c.payload;
        mail( MAIL_MCP_EXECUTE_AGENT_TOOL, payload );

        // A search from the end that may only match at position 0 is a test for a prefix. It picks
        // out the error cases, whose replies must also parse as whole JSON objects.
        if( c.expected.rfind( "{\"message\"", 0 ) == 0 )
        {
            nlohmann::json reply = nlohmann::json::parse( payload );
            EXPECT_EQ( payload.rfind( c.expected, 0 ), 0u ) << payload;
            EXPECT_EQ( reply["status"], "error" );
            // nlohmann::json keeps its keys sorted by default, so message comes before status.
            EXPECT_EQ( reply.begin().key(), "message" );
        }
        else
        {
            EXPECT_EQ( payload, c.expected );
        }

        // The waiting flag must be down after each call, including those that failed, so that the
        // next relayed tool starts afresh.
        EXPECT_FALSE( m_frame->m_relayedToolWaiting );
    }

    // Of all the cases only test_async gets as far as ExecuteAsync; the synchronous, unknown and
    // unreadable calls leave no id here.
    EXPECT_EQ( handler->m_toolUseIds, std::vector<std::string>{ "mcp" } );

    // An asynchronous tool that never reports ends at the request limit with the error reply;
    // its late report reaches nothing.
    m_atPause = nullptr;
    long long   start = m_now;
    std::string silent = call( "test_silent", "{}" );
    mail( MAIL_MCP_EXECUTE_AGENT_TOOL, silent );
    // The limit is reached on the test clock alone; with no pause hook set, this takes no real
    // sleeping.
    EXPECT_EQ( m_now - start, 120000 );
    EXPECT_EQ( silent, R"({"message":"Agent tool execution failed: Tool execution timed out after 120000 ms (no )"
                       R"(response received).","status":"error"})" );

    TOOL_REGISTRY::Instance().RemoveHandler( handler.get() );
}


TEST_F( GuiAgentFrameRequests, AuthStateMailFromAnAgentSignInBringsTheWindowForward )
{
    // An empty payload still reports a change of the sign-in state but must not bring up the
    // window; only the mail marked as coming from the agent does that.
    std::string quiet;
    mail( MAIL_AUTH_STATE_CHANGED, quiet );
    EXPECT_FALSE( m_frame->IsShown() );

    // The attention request needs a running event loop, as the window always has one.
    bool delivered = false;
    m_frame->CallAfter(
            [&]()
            {
                std::string fromAgent = "source=agent";
                mail( MAIL_AUTH_STATE_CHANGED, fromAgent );
                delivered = true;
            } );
    RunMainLoopUntil( [&]() { return delivered; }, 5000 );
    ASSERT_TRUE( delivered );
    EXPECT_TRUE( m_frame->IsShown() );
    m_frame->Hide();
}


// The VCS frame is neither open nor allowed to be created, so Player returns null, and the mail
// goes out regardless.
TEST_F( GuiAgentFrameRequests, VcsAutoInitMailsEvenWithoutAWindowAndSwallowsFailures )
{
    m_frame->NotifyVcsAutoInit();
    ASSERT_EQ( m_qoway.m_sent.size(), 1u );
    EXPECT_EQ( m_qoway.m_sent[0].dest, FRAME_VCS );
    EXPECT_EQ( m_qoway.m_sent[0].command, MAIL_VCS_AUTO_INIT );
    EXPECT_EQ( m_qoway.m_sent[0].payload, "" );
    ASSERT_EQ( m_qoway.m_players.size(), 1u );
    EXPECT_EQ( m_qoway.m_players[0], std::make_pair( FRAME_VCS, true ) );

    // Now Player throws. The call must not let the exception out, and the count below stays at 1
    // because the failure comes before the send.
    m_qoway.m_throwFor = FRAME_VCS;
    m_frame->NotifyVcsAutoInit();
    EXPECT_EQ( m_qoway.m_sent.size(), 1u );
}


TEST_F( GuiAgentFrameRequests, SchematicSummaryRunsTheSnapshotProgram )
{
    // Without a schematic editor the terminal is not asked.
    EXPECT_EQ( m_frame->TakeSchematicSummary(), "" );
    EXPECT_TRUE( m_qoway.m_sent.empty() );
    EXPECT_EQ( m_log.Count( wxLOG_Info, wxS( "AGENT: schematic summary skipped \u2014 SCH editor not open" ) ), 1 );

    m_qoway.Open( FRAME_SCH );
    m_qoway.Open( FRAME_TERMINAL );

    TEMP_DIR dir;

    // A small stand-in of the schematic object: some attributes missing, one list that fails.
    const std::string fakeSch = R"PY(
class _O:
    def __init__(self, **kw):
        self.__dict__.update(kw)
class _List:
    def __init__(self, items):
        self.items = items
    def get_all(self):
        return self.items
class _Broken:
    def get_wires(self):
        raise RuntimeError("no wires")
sch = _O(
    symbols=_List([
        _O(id=_O(value="s1"), reference="R5", value="10k", lib_id="Device:R", position=_O(x=12345678, y=-2000000), angle=90),
        _O(reference="U1"),
    ]),
    labels=_List([_O(id=_O(value="l1"), text="", name="VCC", position=_O(x=1000000, y=500000))]),
    crud=_O(get_wires=lambda: [1, 2, 3]),
)
)PY";

    std::string program;
    // Plays the terminal for real: it takes the program out of the request, runs it under python3
    // behind the fake schematic, and replies with what it printed. The test therefore needs
    // python3 on the machine.
    m_qoway.m_answer = [&]( FRAME_T aDest, MAIL_T, std::string& aPayload )
    {
        std::string request;
        SplitRequestId( aPayload, request );
        ASSERT_EQ( request.rfind( "run_shell sch ", 0 ), 0u );
        // The prefix "run_shell sch " is 14 characters long; what follows is the program itself.
        program = request.substr( 14 );

        std::string script = dir.File( wxS( "snap.py" ) ).utf8_string();
        // The fake comes first in the script, since the program expects a variable named sch to
        // exist.
        WriteTextFile( wxString::FromUTF8( script ), fakeSch + program );
        std::string out, err;
        ProcessUtil::RunCommand( "python3", { script }, out, err, 30 );

        // Python's print ends its output with a line break, which is not part of the answer.
        if( !out.empty() && out.back() == '\n' )
            out.pop_back();

        EXPECT_FALSE( out.empty() ) << err;

        // A failed run is sent back as an error text, so the window's wait ends now and not at the
        // time-out.
        reply( out.empty() ? "Error: " + err : out );
    };

    nlohmann::json summary = nlohmann::json::parse( m_frame->TakeSchematicSummary() );
    // Positions are divided by a million and rounded to two decimals: 12345678 becomes 12.35 and
    // -2000000 becomes -2.0.
    EXPECT_EQ( summary["symbols"]["s1"],
               nlohmann::json( { { "ref", "R5" }, { "val", "10k" }, { "lib", "Device:R" }, { "x", 12.35 },
                                 { "y", -2.0 }, { "ang", 90 } } ) );
    // The second symbol has only a reference. Without an id it is stored under the empty key, and
    // its other values fall back to empty texts and zeros.
    EXPECT_EQ( summary["symbols"][""],
               nlohmann::json( { { "ref", "U1" }, { "val", "" }, { "lib", "" }, { "x", 0 }, { "y", 0 }, { "ang", 0 } } ) );
    // The label's text is empty, so its name is used instead.
    EXPECT_EQ( summary["labels"]["l1"], nlohmann::json( { { "name", "VCC" }, { "x", 1.0 }, { "y", 0.5 } } ) );
    EXPECT_EQ( summary["wire_count"], 3 );
    // The program must arrive exactly as defined, with nothing added or escaped on the way.
    EXPECT_EQ( program, AGENT_SCHEMATIC_SNAPSHOT_PROGRAM );

    // Error texts and answers that are not an object give nothing.
    for( const std::string answer : { "Error: Python execution already in progress", "[1]" } )
    {
        m_qoway.m_answer = [&]( FRAME_T, MAIL_T, std::string& ) { reply( answer ); };
        EXPECT_EQ( m_frame->TakeSchematicSummary(), "" ) << answer;
    }

    // While the controller is being destroyed no mail may go out, even though both frames are
    // open. The flag is lowered again so that the window's teardown starts from the usual state.
    m_frame->m_chatController->m_destroying.store( true );
    size_t sent = m_qoway.m_sent.size();
    EXPECT_EQ( m_frame->TakeSchematicSummary(), "" );
    EXPECT_EQ( m_qoway.m_sent.size(), sent );
    m_frame->m_chatController->m_destroying.store( false );
}


namespace
{
/// Answers GetInstructions; counts its calls.
class WAIT_API_HANDLER : public API_HANDLER
{
public:
    // Ties the request type to the method that answers it, so the server can find this handler by
    // the message it receives.
    WAIT_API_HANDLER() { registerHandler<GetInstructions, GetInstructionsResponse>( &WAIT_API_HANDLER::answer ); }

    HANDLER_RESULT<GetInstructionsResponse> answer( const HANDLER_CONTEXT<GetInstructions>& aCtx )
    {
        ++m_calls;
        GetInstructionsResponse response;
        response.set_instructions( "served while waiting" );
        return response;
    }

    int m_calls = 0;
};
} // namespace


TEST_F( GuiAgentFrameRequests, OutsideClientsAreServedWhileARequestWaits )
{
    ORVIL_API_SERVER& server = Pgm().GetApiServer();
    WAIT_API_HANDLER  handler;
    // The server keeps a pointer to this local object, so it must be deregistered before the test
    // returns.
    server.RegisterHandler( &handler );
    server.SetReadyToReply();
    ASSERT_TRUE( server.Start() );
    m_qoway.Open( FRAME_TERMINAL );

    std::promise<std::optional<ApiResponse>> answered;
    std::future<std::optional<ApiResponse>>  answer = answered.get_future();
    std::string                              path = server.SocketPath().utf8_string();

    // The client asks only once the request waits; the terminal answers once the client has
    // its answer, which only the wait itself can have given.
    m_qoway.m_answer = [&]( FRAME_T, MAIL_T, std::string& )
    {
        // Connecting and receiving block, and the main thread is busy inside SendRequest, so the
        // client needs a thread of its own.
        std::thread(
                [&answered, path]()
                {
                    API_TEST_CLIENT client;
                    // A failed connection or send gives an empty optional, so the future becomes
                    // ready in that case too and the terminal still gets to answer.
                    answered.set_value( client.Connect( path ) && client.Send( GetInstructions() ) ? client.Receive()
                                                                                                    : std::nullopt );
                } )
                .detach();
    };
    m_atPause = [&]( int )
    {
        // Each pause spends up to 1 ms of real time while the test clock moves 10 ms, so the
        // client has roughly 12 seconds before the request would time out. Asking whether the
        // future is ready does not use it up; get is called once, after the wait.
        if( answer.wait_for( std::chrono::milliseconds( 1 ) ) == std::future_status::ready )
            reply( "terminal done" );
    };

    EXPECT_EQ( m_frame->SendRequest( FRAME_TERMINAL, "run_terminal ls" ), "terminal done" );
    std::optional<ApiResponse> response = answer.get();
    ASSERT_TRUE( response );
    GetInstructionsResponse instructions;
    ASSERT_TRUE( response->message().UnpackTo( &instructions ) );
    EXPECT_EQ( instructions.instructions(), "served while waiting" );
    // One request from the client must lead to one call, however many pauses the wait took.
    EXPECT_EQ( handler.m_calls, 1 );

    // The server stops before its handler is removed, so no request can arrive for a handler that
    // is being taken away.
    server.Stop();
    server.DeregisterHandler( &handler );
    server.SetReadyToReply( false );
}
