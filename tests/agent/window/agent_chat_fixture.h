#ifndef TEST_AGENT_CHAT_FIXTURE_H
#define TEST_AGENT_CHAT_FIXTURE_H

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include <agent_frame.h>
#include <agent_llm_client.h>
#include <agent_sign_in.h>
#include <bridge/webview_bridge.h>
#include <cc_controller.h>
#include <chat_events.h>
#include <core/chat_controller.h>
#include <fake_web_service.h>
#include <nuv/agent_auth.h>
#include <qoway.h>
#include <test_env.h>
#include <widget_test_utils.h>

#include "../scoped_site.h"


/// The switchboard of the chat tests: records every mail; a schematic editor is open when the
/// test gives one, and answers "get_sch_sheets" with the test's reply while the mail is delivered.
class CHAT_TEST_SWITCHBOARD : public QOWAY
{
public:
    struct MAIL
    {
        FRAME_T     dest;
        MAIL_T      mail;
        std::string payload;
    };

    wxWindow* Player( FRAME_T aFrameType, bool aDoCreate, wxTopLevelWindow* aParent ) override
    {
        return aFrameType == FRAME_SCH ? m_schematic : nullptr;
    }

    void SendMail( FRAME_T aDest, MAIL_T aMail, std::string& aPayload, wxWindow* aSource,
                   bool aFromOtherThread ) override
    {
        m_mails.push_back( { aDest, aMail, aPayload } );

        if( aDest == FRAME_SCH && aMail == MAIL_AGENT_REQUEST && m_agent && m_schematicReply )
            m_agent->m_requestReply = *m_schematicReply;
    }

    std::vector<MAIL> Mails( FRAME_T aDest, MAIL_T aMail ) const
    {
        std::vector<MAIL> found;

        for( const MAIL& mail : m_mails )
        {
            if( mail.dest == aDest && mail.mail == aMail )
                found.push_back( mail );
        }

        return found;
    }

    wxWindow*                  m_schematic = nullptr;
    AGENT_FRAME*               m_agent = nullptr;
    std::optional<std::string> m_schematicReply;
    std::vector<MAIL>          m_mails;
};


/// A session that keeps nothing outside the process.
class CHAT_TEST_AUTH : public AGENT_AUTH
{
protected:
    bool openInBrowser( const std::string&, bool ) override { return true; }
    bool saveTokens( const std::string&, const std::string& ) override { return true; }
    bool loadTokens( std::string& aAccess, std::string& aRefresh ) override
    {
        aAccess.clear();
        aRefresh.clear();
        return true;
    }
    bool removeTokens() override { return true; }
};


/// The Claude Code controller as the tests script it: each send takes the next answer and, when
/// accepted, adds the turn to the history.
class CHAT_TEST_CC : public CC_CONTROLLER
{
public:
    explicit CHAT_TEST_CC( wxEvtHandler* aOwner ) :
            CC_CONTROLLER( aOwner )
    {
    }

    bool SendMessage( const std::string& aText ) override
    {
        m_calls.push_back( "send " + aText );
        bool accepted = m_sendAnswers.empty() ? false : m_sendAnswers.front();

        if( !m_sendAnswers.empty() )
            m_sendAnswers.erase( m_sendAnswers.begin() );

        if( accepted )
            m_history.push_back( { { "role", "user" }, { "content", aText } } );

        return accepted;
    }

    void Stop() override { m_calls.push_back( "stop" ); }
    void NewSession() override { m_calls.push_back( "new" ); }
    void ResumeSession( const std::string& aSessionId ) override { m_calls.push_back( "resume " + aSessionId ); }

    std::vector<bool>        m_sendAnswers;
    std::vector<std::string> m_calls;
};


/// One agent window over a recording page, a private chats folder and a model service that
/// refuses every request, so that a started request ends at once.
class AGENT_CHAT_FIXTURE : public ::testing::Test
{
protected:
    AGENT_CHAT_FIXTURE() :
            m_log( { wxS( "Agent" ) } ),
            m_homeEnv( wxS( "HOME" ), m_home.Path() ),
            m_site( m_service.BaseUrl() ),
            m_exitOnFrameDelete( wxTheApp->GetExitOnFrameDelete() )
    {
        for( const char* path : { "/api/llm/messages", "/api/llm/title" } )
            m_service.Route( path, { FAKE_WEB_SERVICE::Json( 400, R"({"error":"refused in tests"})" ) } );

        wxTheApp->SetExitOnFrameDelete( false );
        m_frame = new AGENT_FRAME( &m_qoway, nullptr );
        m_qoway.m_agent = m_frame;
        m_frame->SetPageScriptRunner( []( const wxString& ) {} );
        m_frame->GetBridge()->SetScriptRunner( [this]( const wxString& aScript ) { m_scripts.push_back( aScript ); } );
        m_frame->GetBridge()->OnMessage( wxS( "{\"action\":\"page_ready\"}" ) );
        m_scripts.clear();

        m_frame->m_signIn->m_makeAuth = []() { return std::make_unique<CHAT_TEST_AUTH>(); };
        m_frame->m_signIn->m_readConfig = []( std::string& aUrl, std::string& aKey )
        {
            aUrl.clear();
            aKey.clear();
        };
    }

    ~AGENT_CHAT_FIXTURE() override
    {
        if( m_frame )
        {
            WaitForRequest();
            delete m_frame.get();
        }

        wxTheApp->ProcessPendingEvents();
        wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete );
    }

    void SignIn()
    {
        m_frame->m_signIn->EnsureAuth();
        ASSERT_NE( m_frame->m_auth, nullptr );
        m_frame->m_auth->SetAccessToken( "token", static_cast<int64_t>( std::time( nullptr ) ) + 3600 );
    }

    /// One page message through the bridge, as the page sends it.
    void Page( const nlohmann::json& aMessage ) { m_frame->GetBridge()->OnMessage( wxString::FromUTF8( aMessage.dump() ) ); }

    void Submit( const std::string& aText, nlohmann::json aAttachments = nullptr )
    {
        nlohmann::json message = { { "action", "submit" }, { "text", aText } };

        if( !aAttachments.is_null() )
            message["attachments"] = aAttachments;

        Page( message );
    }

    /// The scripts the page got that start with aPrefix, in order.
    std::vector<wxString> Scripts( const wxString& aPrefix ) const
    {
        std::vector<wxString> found;

        for( const wxString& script : m_scripts )
        {
            if( script.StartsWith( aPrefix ) )
                found.push_back( script );
        }

        return found;
    }

    static wxString Call( const wxString& aFunction, const wxString& aText )
    {
        return aFunction + wxS( "('" ) + WEBVIEW_BRIDGE::EscapeForJs( aText ) + wxS( "');" );
    }

    /// A started model request fails at once here; waits until its thread has said so.
    void WaitForRequest()
    {
        auto start = std::chrono::steady_clock::now();

        while( m_frame->m_llmClient->m_running.load()
               && std::chrono::steady_clock::now() - start < std::chrono::seconds( 10 ) )
        {
            std::this_thread::sleep_for( std::chrono::milliseconds( 5 ) );
        }
    }

    /// The chat engine reports the end of a turn.
    void TurnComplete( bool aContinuing )
    {
        wxThreadEvent event( EVT_CHAT_TURN_COMPLETE );
        event.SetPayload<ChatTurnCompleteData*>( new ChatTurnCompleteData{ false, aContinuing } );
        m_frame->ProcessWindowEvent( event );
    }

    /// The user messages of the chat controller's history.
    std::vector<nlohmann::json> UserMessages() const
    {
        std::vector<nlohmann::json> found;

        for( const nlohmann::json& message : m_frame->m_chatController->m_history )
        {
            if( message.value( "role", "" ) == "user" )
                found.push_back( message );
        }

        return found;
    }

    static nlohmann::json Attachment( const std::string& aName, const std::string& aData,
                                      const std::string& aType = "image/png" )
    {
        return { { "base64", aData }, { "media_type", aType }, { "filename", aName } };
    }

    LOG_RECORDER           m_log;
    TEMP_DIR               m_home;
    SCOPED_ENV             m_homeEnv;
    FAKE_WEB_SERVICE       m_service;
    SCOPED_SITE            m_site;
    CHAT_TEST_SWITCHBOARD  m_qoway;
    wxWeakRef<AGENT_FRAME> m_frame;
    std::vector<wxString>  m_scripts;
    bool                   m_exitOnFrameDelete;
};

#endif
