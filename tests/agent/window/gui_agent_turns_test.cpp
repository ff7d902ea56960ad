/*
 * Drives whole chat turns through the agent window and its real web page, with a loopback service
 * replaying scripted event streams, and checks the text the page shows afterwards. The helpers at
 * the top build the events, which a test groups into responses for the requests it expects. The
 * fixture types into the page, pumps the main loop until the window is idle, then reads the chat.
 * Answers are checked twice: in the live page and again after the stored conversation is loaded.
 * Script results arrive as main loop events, so a wait must keep that loop running.
 */
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/app.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include <tools/tool_handler.h>
#include <tools/tool_registry.h>
#include <widgets/webview_panel.h>

#include "agent_chat_fixture.h"

using nlohmann::json;

namespace
{
// Waits return as soon as their condition holds, so only a failing run takes this long.
// waitForPage checks the bound between evaluations, and one evaluation may itself wait this long,
// so a page that stops answering can take nearly twice the time.
const int TURN_TIMEOUT_MS = 30000;

// The event name is read from the payload's own "type", so the two cannot disagree. aData must
// hold a string there, since a const lookup does not add a missing key.
std::string turnSse( const json& aData )
{
    return "event: " + aData["type"].get<std::string>() + "\ndata: " + aData.dump();
}

// One answer is split over several of these, so spaces at the joins belong to the pieces: "Plain
// answer " and "arrives **whole**." only read correctly with the trailing space.
std::string turnText( const std::string& aText )
{
    return turnSse(
            { { "type", "content_block_delta" }, { "delta", { { "type", "text_delta" }, { "text", aText } } } } );
}

std::string turnStop( const std::string& aReason )
{
    return turnSse( { { "type", "message_delta" }, { "delta", { { "stop_reason", aReason } } } } );
}

// The order is start, thought, signature, stop. Text events pushed after these carry no block
// start of their own.
std::vector<std::string> turnThinking( const std::string& aThought )
{
    return { turnSse( { { "type", "content_block_start" }, { "content_block", { { "type", "thinking" } } } } ),
             turnSse( { { "type", "content_block_delta" },
                        { "delta", { { "type", "thinking_delta" }, { "thinking", aThought } } } } ),
             turnSse( { { "type", "content_block_delta" },
                        { "delta", { { "type", "signature_delta" }, { "signature", "sig" } } } } ),
             turnSse( { { "type", "content_block_stop" } } ) };
}

// aInput is JSON text carried as a string inside JSON, so dump() escapes it once more:
// {"net":"VCC"} travels as "{\"net\":\"VCC\"}".
std::vector<std::string> turnToolCall( const std::string& aId, const std::string& aInput )
{
    return { turnSse( { { "type", "content_block_start" },
                        { "content_block", { { "type", "tool_use" }, { "id", aId }, { "name", "probe_net" } } } } ),
             turnSse( { { "type", "content_block_delta" },
                        { "delta", { { "type", "input_json_delta" }, { "partial_json", aInput } } } } ),
             turnSse( { { "type", "content_block_stop" } } ) };
}

/// A model answer streamed in pieces a little apart, as the service sends them.
FAKE_WEB_SERVICE::RESPONSE turnAnswer( std::vector<std::string> aBlocks )
{
    return FAKE_WEB_SERVICE::Sse( aBlocks, 20 );
}

/// "probe_net" answers on the controller's tool thread.
class TURN_PROBE_TOOL : public TOOL_HANDLER
{
public:
    // This must stay the name that turnToolCall writes into its block, as that ties the scripted
    // call to this handler.
    std::vector<std::string> GetToolNames() const override { return { "probe_net" }; }
    std::string Execute( const std::string&, const json& aInput ) override
    {
        // For {"net":"VCC"} this gives "probed VCC"; without "net" the default leaves "probed ".
        // No member is touched, so running on another thread needs no lock.
        return "probed " + aInput.value( "net", std::string() );
    }
    std::string GetDescription( const std::string&, const json& aInput ) const override
    {
        return "Probing " + aInput.value( "net", std::string() );
    }
};


/**
 * The agent window with its real chat page, signed in, its model service the loopback fake.
 * Turns are driven from the page as a person does; what counts is the page's chat afterwards.
 */
class GuiAgentTurns : public AGENT_CHAT_FIXTURE
{
protected:
    void SetUp() override
    {
        // Titles have a route of their own, so a title request neither uses up a scripted answer
        // nor counts in messageRequests().
        m_service.Route( "/api/llm/title", { FAKE_WEB_SERVICE::Json( 200, R"({"title":"Turn test"})" ) } );
        TOOL_REGISTRY::Instance().RegisterHandler( m_probe );

        // The fixture's page is a recorder; this one runs the window's scripts in its real page.
        m_frame->SetPageScriptRunner( nullptr );
        m_frame->GetBridge()->SetScriptRunner( nullptr );

        wxWebView* view = m_frame->GetWebViewPanel()->GetWebView();
        ASSERT_NE( view, nullptr ) << "no web view backend";
        // Bound before the first evalInPage call, because this handler is what fills m_results.
        // Without it each evaluation would run into its timeout.
        view->Bind( wxEVT_WEBVIEW_SCRIPT_RESULT,
                    [this]( wxWebViewEvent& aEvent )
                    {
                        // The client data is the number evalInPage cast to a pointer; it is cast
                        // back and never dereferenced.
                        intptr_t token = reinterpret_cast<intptr_t>( aEvent.GetClientData() );

                        // Tokens start at 1, so a script run without client data arrives as 0 and
                        // is passed over.
                        if( token > 0 )
                            m_results[token] = aEvent.IsError() ? wxS( "error" ) : aEvent.GetString();

                        aEvent.Skip();
                    } );

        m_frame->Show();
        // The page's value is turned into a string, so a flag that is not set yet compares as
        // "false" and the polling goes on.
        ASSERT_TRUE( waitForPage( wxS( "String(window._pageReadyAcked === true)" ), wxS( "true" ) ) )
                << m_log.Describe();

        // What the window sent before its page had loaded is lost: start from a fresh chat.
        SignIn();
        m_frame->m_signIn->RefreshAuthState();
        m_frame->DoNewChat();
        RunMainLoopFor( 100 );
    }

    void TearDown() override
    {
        // The registry is a singleton that outlives the test. TearDown also runs after a failed
        // assertion in SetUp, so the handler is not left behind then either.
        TOOL_REGISTRY::Instance().RemoveHandler( m_probe.get() );
    }

    // Makes an asynchronous script look like a blocking call: it takes a fresh token, starts the
    // script and pumps the main loop until the handler has stored that token's result. A failed
    // script gives "error" and a timeout "no result". A late result lands under its own token and
    // cannot be taken for a later call's.
    wxString evalInPage( const wxString& aScript )
    {
        intptr_t token = ++m_nextToken;
        m_frame->GetWebViewPanel()->GetWebView()->RunScriptAsync( aScript, reinterpret_cast<void*>( token ) );
        RunMainLoopUntil( [&]() { return m_results.count( token ) > 0; }, TURN_TIMEOUT_MS );
        return m_results.count( token ) ? m_results[token] : wxString( wxS( "no result" ) );
    }

    // Polls by exact text comparison, pumping the main loop between tries so the window can keep
    // working.
    bool waitForPage( const wxString& aScript, const wxString& aExpected )
    {
        auto start = std::chrono::steady_clock::now();

        while( std::chrono::steady_clock::now() - start < std::chrono::milliseconds( TURN_TIMEOUT_MS ) )
        {
            if( evalInPage( aScript ) == aExpected )
                return true;

            RunMainLoopFor( 20 );
        }

        return false;
    }

    /// Types aText into the page's input and sends it.
    void type( const std::string& aText )
    {
        // dump() yields a quoted and escaped script literal, so quotes or line breaks in aText
        // cannot break the script. The closing 'ok' gives the evaluation a plain string result.
        evalInPage( wxString::FromUTF8( "App.Input.setText(" + json( aText ).dump() + "); App.Input.submit(); 'ok'" ) );
    }

    /// Waits until the window is idle: no request, no streaming, no queue, nothing left to render.
    bool waitForTurnEnd()
    {
        // This also holds before a turn has started, so callers first wait for a sign of the turn,
        // such as a request, m_isGenerating or text in the page.
        bool idle = RunMainLoopUntil(
                [this]()
                {
                    return m_frame->m_chatController->IsIdle() && !m_frame->m_llmClient->m_running.load()
                           && !m_frame->m_isGenerating && m_frame->m_queuedMessages.empty()
                           && !m_frame->m_renderPending;
                },
                TURN_TIMEOUT_MS );

        // The page runs what was sent to it before it is read.
        RunMainLoopFor( 150 );
        return idle;
    }

    /// The text of the page's chat, white space runs made single spaces.
    std::string chatText()
    {
        // textContent carries no markup, so "**whole**" rendered as bold reads "whole".
        return evalInPage( wxS( "document.querySelector('.content-wrapper').textContent.replace(/\\s+/g, ' ')" ) )
                .utf8_string();
    }

    /// The chat as stored, rebuilt in the page as reopening it from the history does.
    std::string reopenedChatText()
    {
        // Taken before DoNewChat, which moves the window to another chat.
        std::string chatId = m_frame->m_historyStore.m_chatId;
        m_frame->DoNewChat();
        RunMainLoopFor( 100 );
        m_frame->LoadConversation( chatId );
        // The outcome is not checked here; a chat that did not load shows up as missing answers in
        // the caller.
        RunMainLoopUntil( [&]() { return m_frame->m_historyStore.m_chatId == chatId; }, TURN_TIMEOUT_MS );
        RunMainLoopFor( 150 );
        return chatText();
    }

    size_t messageRequests() const
    {
        size_t count = 0;

        for( const FAKE_WEB_SERVICE::REQUEST& request : m_service.Requests() )
            count += request.path == "/api/llm/messages" ? 1 : 0;

        return count;
    }

    // The search moves on by one character, so overlapping matches count: "aa" is found twice in
    // "aaa".
    static size_t occurrences( const std::string& aText, const std::string& aPart )
    {
        size_t count = 0;

        for( size_t at = aText.find( aPart ); at != std::string::npos; at = aText.find( aPart, at + 1 ) )
            ++count;

        return count;
    }

    /// Each of aAnswers stands in aChat once, in the order given.
    static void expectAnswersOnceInOrder( const std::string& aChat, const std::vector<std::string>& aAnswers,
                                          const char* aWhen )
    {
        size_t last = 0;

        for( const std::string& answer : aAnswers )
        {
            EXPECT_EQ( occurrences( aChat, answer ), 1u ) << aWhen << ": \"" << answer << "\" in: " << aChat;
            size_t at = aChat.find( answer );

            // A missing answer has already failed the count above. Storing npos in last would make
            // each later answer look out of order too.
            if( at != std::string::npos )
            {
                EXPECT_GE( at, last ) << aWhen << ": \"" << answer << "\" out of order in: " << aChat;
                last = at;
            }
        }
    }

    void expectAnswers( const std::vector<std::string>& aAnswers )
    {
        expectAnswersOnceInOrder( chatText(), aAnswers, "after the turn" );
        // Runs second because reopening replaces the live chat that the first check reads.
        expectAnswersOnceInOrder( reopenedChatText(), aAnswers, "reopened from history" );
    }

    std::shared_ptr<TURN_PROBE_TOOL> m_probe = std::make_shared<TURN_PROBE_TOOL>();
    std::map<intptr_t, wxString>     m_results;
    intptr_t                         m_nextToken = 0;
};
} // namespace


TEST_F( GuiAgentTurns, FinishedAnswersStayOnThePage )
{
    struct CASE
    {
        const char*                         name;
        std::vector<FAKE_WEB_SERVICE::RESPONSE> script;
        std::vector<std::string>            answers;
    };

    std::vector<std::string> thinking = turnThinking( "Pondering the nets" );
    thinking.push_back( turnText( "Answer after " ) );
    thinking.push_back( turnText( "*thinking*." ) );
    thinking.push_back( turnStop( "end_turn" ) );

    // Text comes before the tool call, and the "tool_use" stop makes the turn go on: the second
    // scripted response answers the request that follows the tool's result.
    std::vector<std::string> tool = { turnText( "Let me probe " ), turnText( "the net." ) };

    for( const std::string& block : turnToolCall( "toolu_1", R"({"net":"VCC"})" ) )
        tool.push_back( block );

    tool.push_back( turnStop( "tool_use" ) );

    const std::vector<CASE> cases = {
        { "plain",
          { turnAnswer( { turnText( "Plain answer " ), turnText( "arrives **whole**." ), turnStop( "end_turn" ) } ) },
          { "Plain answer arrives whole." } },
        { "thinking then answer", { turnAnswer( thinking ) }, { "Answer after thinking." } },
        { "tool call then follow-up",
          { turnAnswer( tool ),
            turnAnswer( { turnText( "VCC is " ), turnText( "**fine**." ), turnStop( "end_turn" ) } ) },
          { "Let me probe the net.", "VCC is fine." } },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        m_frame->DoNewChat();
        m_service.Route( "/api/llm/messages", c.script );
        // The service's request list grows across the cases, so each case compares with the count
        // taken just before it types.
        size_t before = messageRequests();

        type( std::string( "Question: " ) + c.name );
        ASSERT_TRUE( RunMainLoopUntil( [&]() { return messageRequests() > before; }, TURN_TIMEOUT_MS ) );
        ASSERT_TRUE( waitForTurnEnd() ) << m_log.Describe();
        expectAnswers( c.answers );
    }
}


TEST_F( GuiAgentTurns, AQueuedMessageGetsItsOwnAnswerAfterTheFirst )
{
    FAKE_WEB_SERVICE::RESPONSE first =
            turnAnswer( { turnText( "First answer, " ), turnText( "held back." ), turnStop( "end_turn" ) } );
    // The gate keeps the first answer back until the second message is queued. The response is
    // copied into the route, but the copy shares this gate, so opening it through first releases
    // the routed one.
    first.gate = std::make_shared<FAKE_WEB_SERVICE::GATE>();
    m_service.Route( "/api/llm/messages",
                     { first, turnAnswer( { turnText( "Second answer " ), turnText( "follows." ),
                                            turnStop( "end_turn" ) } ) } );

    type( "one" );
    ASSERT_TRUE( RunMainLoopUntil( [this]() { return m_frame->m_isGenerating; }, TURN_TIMEOUT_MS ) );
    type( "two" );
    ASSERT_TRUE( RunMainLoopUntil( [this]() { return !m_frame->m_queuedMessages.empty(); }, TURN_TIMEOUT_MS ) );

    first.gate->Open();
    // Waiting for the second request keeps waitForTurnEnd from accepting a quiet moment between
    // the two turns.
    ASSERT_TRUE( RunMainLoopUntil( [this]() { return messageRequests() == 2; }, TURN_TIMEOUT_MS ) );
    ASSERT_TRUE( waitForTurnEnd() ) << m_log.Describe();
    expectAnswers( { "First answer, held back.", "Second answer follows." } );
}


TEST_F( GuiAgentTurns, AStoppedAnswerKeepsWhatStreamed )
{
    // No stop event is scripted, so the turn is cut off by the stop click rather than finished by
    // the model.
    FAKE_WEB_SERVICE::RESPONSE held = turnAnswer( { turnText( "Partial words " ), turnText( "so far" ) } );
    held.holdMs = 20000;
    m_service.Route( "/api/llm/messages", { held } );

    type( "stop me" );
    // Both pieces must be on the page before the stop, or the kept text could end after the first.
    ASSERT_TRUE( waitForPage(
            wxS( "String(document.querySelector('.content-wrapper').textContent.indexOf('Partial words so far') >= 0)" ),
            wxS( "true" ) ) );

    evalInPage( wxS( "App.Bridge.sendMsg('stop_click'); 'ok'" ) );
    ASSERT_TRUE( waitForTurnEnd() ) << m_log.Describe();
    expectAnswers( { "Partial words so far" } );
}


TEST_F( GuiAgentTurns, AnAnswerAfterAFailedRequestAndRetryStays )
{
    m_service.Route( "/api/llm/messages",
                     { FAKE_WEB_SERVICE::Json( 500, R"({"error":{"type":"api_error","message":"Internal error"}})" ),
                       turnAnswer( { turnText( "Retried answer " ), turnText( "is here." ),
                                     turnStop( "end_turn" ) } ) } );

    type( "retry me" );
    // The link shows that the failure has reached the page; the wait after it lets the failed turn
    // finish before the click.
    ASSERT_TRUE( waitForPage( wxS( "String(!!document.querySelector('a[href=\"agent:retry\"]'))" ), wxS( "true" ) ) );
    ASSERT_TRUE( waitForTurnEnd() );

    evalInPage( wxS( "document.querySelector('a[href=\"agent:retry\"]').click(); 'ok'" ) );
    // Two requests are the failed one and the one the click caused.
    ASSERT_TRUE( RunMainLoopUntil( [this]() { return messageRequests() == 2; }, TURN_TIMEOUT_MS ) );
    ASSERT_TRUE( waitForTurnEnd() ) << m_log.Describe();
    expectAnswers( { "Retried answer is here." } );
}
