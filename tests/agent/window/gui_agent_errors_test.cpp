/*
 * Checks what the chat window does when a turn fails: the error box and its links, the stored
 * record, the queued messages and the sign-in state. Fail sends the error event straight into the
 * frame, and the tests then read the frame's fields and the recorded page scripts. Two tests start
 * elsewhere, one from a click on the retry link and one from a stored chat drawn anew.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "agent_chat_fixture.h"

namespace
{
class GuiAgentErrors : public AGENT_CHAT_FIXTURE
{
protected:
    // ProcessWindowEvent runs the handlers before it returns, so a test can check the outcome on
    // the next line. The payload is a bare pointer that this helper does not free.
    void Fail( const std::string& aMessage, long aStatus, const std::string& aType, bool aCanRetry )
    {
        wxThreadEvent event( EVT_CHAT_ERROR );
        event.SetPayload<ChatErrorData*>( new ChatErrorData{ aMessage, aStatus, aType, aCanRetry, false } );
        m_frame->ProcessWindowEvent( event );
    }
};
} // namespace


TEST_F( GuiAgentErrors, BillingAndRetryInOneRowAndTheRecordKept )
{
    SignIn();
    m_frame->m_lastUserMessage = wxS( "make a board" );
    m_frame->m_queuedMessages.push_back( { wxS( "first" ), {} } );
    // The empty text must leave no blank line behind: the input gets "first\nsecond", in a single
    // call.
    m_frame->m_queuedMessages.push_back( { wxS( "" ), {} } );
    m_frame->m_queuedMessages.push_back( { wxS( "second" ), {} } );
    m_frame->m_isGenerating = true;

    Fail( R"({"error":{"message":"Monthly limit reached"}})", 429, "", true );

    wxString html = m_frame->m_fullHtmlContent;
    EXPECT_NE( html.Find( wxS( ">Monthly limit reached</p><div style=\"display:flex; gap:8px; margin-top:8px;\">" ) ),
               wxNOT_FOUND )
            << html;
    EXPECT_NE( html.Find( m_service.BaseUrl() + wxS( "/dashboard/billing" ) ), wxNOT_FOUND );
    EXPECT_NE( html.Find( wxS( "Update Billing</a><a href=\"agent:retry\"" ) ), wxNOT_FOUND );

    EXPECT_EQ( Scripts( wxS( "App.Input.prependText" ) ),
               std::vector<wxString>{ Call( wxS( "App.Input.prependText" ), wxS( "first\nsecond" ) ) } );
    EXPECT_TRUE( m_frame->m_queuedMessages.empty() );
    EXPECT_FALSE( m_frame->m_isGenerating );
    EXPECT_TRUE( m_frame->m_agentState.IsIdle() );

    ASSERT_FALSE( m_frame->m_chatMessages.empty() );
    // Whole objects are compared, so an extra key such as the status would fail here too.
    EXPECT_EQ( m_frame->m_chatMessages.back(),
               nlohmann::json( { { "_error", true }, { "message", "Monthly limit reached" }, { "can_retry", true } } ) );
    EXPECT_EQ( m_frame->m_chatController->m_history, m_frame->m_chatMessages );
    EXPECT_TRUE( m_frame->m_auth->IsAuthenticated() );
}


TEST_F( GuiAgentErrors, RetryOnlyWithFlagAndLastMessage )
{
    struct CASE
    {
        bool        canRetry;
        const char* last;
        bool        retry;
    };

    // The link needs both the flag and a last message; either one alone gives false.
    for( const CASE& c : { CASE{ true, "again", true }, CASE{ false, "again", false }, CASE{ true, "", false } } )
    {
        // Emptied so that a link found below belongs to this case and not to an earlier one.
        m_frame->m_fullHtmlContent.clear();
        m_frame->m_lastUserMessage = wxString::FromUTF8( c.last );
        Fail( R"({"error":"x"})", 500, "", c.canRetry );

        EXPECT_EQ( m_frame->m_fullHtmlContent.Find( wxS( "agent:retry" ) ) != wxNOT_FOUND, c.retry ) << c.canRetry << c.last;
        EXPECT_NE( m_frame->m_fullHtmlContent.Find( wxS( "The server is temporarily unavailable. (500)" ) ), wxNOT_FOUND );
    }
}


TEST_F( GuiAgentErrors, AuthenticationFailuresSignOut )
{
    struct CASE
    {
        const char* message;
        long        status;
        const char* type;
        bool        signedOut;
    };

    // A 401 signs out unless the message is the refused token bypass; the authentication type
    // signs out even with status 0, and a 403 does not.
    const CASE cases[] = {
        { "{}", 401, "", true },
        { "token bypass refused", 401, "", false },
        { "", 0, "authentication_error", true },
        { "{}", 403, "", false },
    };

    for( const CASE& c : cases )
    {
        // An earlier case may have signed out, so each one starts signed in and with no recorded
        // scripts.
        SignIn();
        m_scripts.clear();
        Fail( c.message, c.status, c.type, false );

        EXPECT_EQ( !m_frame->m_auth->IsAuthenticated(), c.signedOut ) << c.message << " " << c.type;
        EXPECT_EQ( !Scripts( wxS( "App.Auth.setState(false)" ) ).empty(), c.signedOut ) << c.message;
    }
}


TEST_F( GuiAgentErrors, RetryLinkSendsTheLastMessageAgain )
{
    SignIn();
    Submit( "count the nets" );
    WaitForRequest();
    wxTheApp->ProcessPendingEvents();

    // Set idle by hand, so that the retry does not arrive while the first turn still counts as
    // generating.
    m_frame->m_isGenerating = false;
    m_frame->m_agentState.SetState( AGENT_STATE::IDLE );
    size_t before = UserMessages().size();

    Page( { { "action", "link_click" }, { "href", "agent:retry" } } );
    WaitForRequest();

    ASSERT_EQ( UserMessages().size(), before + 1 );
    EXPECT_NE( UserMessages().back().dump().find( "count the nets" ), std::string::npos );
    EXPECT_EQ( m_frame->m_lastUserMessage, wxS( "count the nets" ) );
}


TEST_F( GuiAgentErrors, RebuildOfStoredChatReachesThePage )
{
    // The error entry has no message, which is why the fallback text is expected below.
    m_frame->m_chatMessages = nlohmann::json::parse( R"([{"_error":true},{"role":"user","content":"hi"}])" );
    m_frame->m_queuedBubbleHtml = wxS( "<div>queued</div>" );
    m_frame->m_renderChatHistory();

    EXPECT_TRUE( m_frame->m_queuedBubbleHtml.IsEmpty() );
    EXPECT_NE( m_frame->m_fullHtmlContent.Find( wxS( "An error occurred." ) ), wxNOT_FOUND );
    EXPECT_EQ( Scripts( wxS( "App.Chat.setFullContent" ) ).back(),
               Call( wxS( "App.Chat.setFullContent" ), m_frame->m_fullHtmlContent ) );
}
