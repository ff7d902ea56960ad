#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/weakref.h>

#include <agent_frame.h>
#include <agent_llm_client.h>
#include <agent_sign_in.h>
#include <bridge/webview_bridge.h>
#include <cc_controller.h>
#include <core/chat_controller.h>
#include <nuv/agent_auth.h>
#include <shared_handles.h>
#include <tools/tool_registry.h>
#include <tools/tool_schemas.h>
#include <qoway.h>
#include <test_env.h>
#include <widget_test_utils.h>
#include <widgets/webview_panel.h>

namespace
{
/// A switchboard whose terminal module answers as the test says: a window, null, or a throw.
class TERMINAL_QOWAY : public QOWAY
{
public:
    enum ANSWER
    {
        WINDOW,
        NONE,
        THROW
    };

    wxWindow* Player( FRAME_T aFrameType, bool aDoCreate, wxTopLevelWindow* aParent ) override
    {
        if( aFrameType != FRAME_TERMINAL )
            return QOWAY::Player( aFrameType, aDoCreate, aParent );

        ANSWER answer = m_calls < m_answers.size() ? m_answers[m_calls] : NONE;
        m_calls++;

        if( answer == THROW )
            throw std::runtime_error( "no terminal module" );

        return answer == WINDOW ? m_terminal : nullptr;
    }

    std::vector<ANSWER> m_answers;
    size_t              m_calls = 0;
    wxWindow*           m_terminal = nullptr;
};


/// A sign-in session that keeps no secrets and records its end.
class QUIET_WINDOW_AUTH : public AGENT_AUTH
{
public:
    QUIET_WINDOW_AUTH( std::vector<std::string>* aLog, std::string aName ) :
            m_log( aLog ),
            m_name( std::move( aName ) )
    {
    }

    ~QUIET_WINDOW_AUTH() override { m_log->push_back( "deleted " + m_name ); }

    std::vector<std::string>* m_log;
    std::string               m_name;

protected:
    bool openInBrowser( const std::string&, bool ) override { return true; }
    bool saveTokens( const std::string&, const std::string& ) override { return true; }
    bool loadTokens( std::string& a, std::string& r ) override
    {
        a.clear();
        r.clear();
        return true;
    }
    bool removeTokens() override { return true; }
};


/// Keeps the application alive while a test's window goes; records the log.
class GuiAgentFrame : public ::testing::Test
{
protected:
    GuiAgentFrame() :
            m_log( { wxS( "Agent" ) } ),
            m_exitOnFrameDelete( wxTheApp->GetExitOnFrameDelete() )
    {
        wxTheApp->SetExitOnFrameDelete( false );
        m_frame = new AGENT_FRAME( &m_qoway, nullptr );
        m_frame->SetPageScriptRunner( [this]( const wxString& aScript ) { m_scripts.push_back( aScript ); } );
    }

    ~GuiAgentFrame() override
    {
        delete m_frame.get();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete );
    }

    void menu( int aId, bool* aSkipped = nullptr )
    {
        wxCommandEvent event( wxEVT_MENU, aId );
        event.SetEventObject( m_frame.get() );
        m_frame->ProcessWindowEvent( event );

        if( aSkipped )
            *aSkipped = event.GetSkipped();
    }

    LOG_RECORDER           m_log;
    TERMINAL_QOWAY         m_qoway;
    wxWeakRef<AGENT_FRAME> m_frame;
    std::vector<wxString>  m_scripts;
    bool                   m_exitOnFrameDelete;
};


const wxString PRELOAD_WARNING = wxS( "AGENT: Terminal qoface preload failed after 2 attempts \u2014 run_terminal / "
                                      "run_shell tools will fail until qoface load succeeds." );
} // namespace


TEST_F( GuiAgentFrame, OpeningFilesReportsSuccessAndChangesNothing )
{
    const std::vector<std::vector<wxString>> lists = {
        {},
        { wxS( "/tmp/board.orvil_pcb" ) },
        { wxS( "/no/such/project.orvil_pro" ), wxS( "" ), wxS( "relative/schematic.orvil_sch" ) },
    };

    wxString title = m_frame->GetTitle();
    EXPECT_EQ( title, wxS( "Agent" ) );
    bool     shown = m_frame->IsShown();
    size_t   children = m_frame->GetChildren().size();

    for( const std::vector<wxString>& files : lists )
    {
        for( int ctl : { 0, 1, 0x7fffffff } )
        {
            QOWAY_PLAYER* player = m_frame;
            EXPECT_TRUE( player->OpenProjectFiles( files, ctl ) );
        }
    }

    EXPECT_EQ( m_frame->GetTitle(), title );
    EXPECT_EQ( m_frame->IsShown(), shown );
    EXPECT_EQ( m_frame->GetChildren().size(), children );
    EXPECT_EQ( m_frame->GetName(), wxS( "agent_frame_name" ) );
    EXPECT_EQ( m_frame->GetFrameType(), FRAME_AGENT );
}


TEST_F( GuiAgentFrame, ToolCanvasIsTheWindowItself )
{
    const AGENT_FRAME&  asFrame = *m_frame;
    const TOOLS_HOLDER& asHolder = *m_frame;
    EDA_BASE_FRAME&     asBase = *m_frame;

    EXPECT_EQ( asFrame.GetToolCanvas(), static_cast<wxWindow*>( m_frame ) );
    EXPECT_EQ( asHolder.GetToolCanvas(), static_cast<wxWindow*>( m_frame ) );
    EXPECT_EQ( asBase.GetToolCanvas(), static_cast<wxWindow*>( m_frame ) );
}


TEST_F( GuiAgentFrame, IsBuiltHiddenWithThePageFillingIt )
{
    EXPECT_FALSE( m_frame->IsShown() );
    EXPECT_EQ( m_frame->GetSize(), wxSize( 500, 600 ) );
    EXPECT_EQ( m_frame->GetBackgroundColour(), wxColour( wxS( "#1E1E1E" ) ) );
    ASSERT_NE( m_frame->GetWebViewPanel(), nullptr );
    EXPECT_EQ( m_frame->GetWebViewPanel()->GetParent(), m_frame.get() );
    ASSERT_NE( m_frame->GetSizer(), nullptr );
    EXPECT_NE( m_frame->GetSizer()->GetItem( m_frame->GetWebViewPanel() ), nullptr );
    EXPECT_NE( m_frame->GetBridge(), nullptr );
    EXPECT_NE( m_frame->m_llmClient, nullptr );
    EXPECT_NE( m_frame->m_chatController, nullptr );
    EXPECT_EQ( m_frame->m_ccController, nullptr );
    EXPECT_FALSE( m_frame->m_historyStore.m_chatId.empty() );
    EXPECT_EQ( m_frame->m_chatController->m_chatId, m_frame->m_historyStore.m_chatId );
    EXPECT_EQ( m_frame->m_toolDefinitions.size(), ToolSchemas::GetToolDefinitions().size() );
    EXPECT_FALSE( m_frame->m_toolDefinitions.empty() );
}


TEST_F( GuiAgentFrame, AcceleratorsRunTheirPageScripts )
{
    struct CASE
    {
        int         id;
        bool        generating;
        const char* script;
    };

    const std::vector<CASE> cases = {
        { ID_AGENT_FOCUS_INPUT, false, "App.Input.focus()" },
        { ID_AGENT_SEARCH, false, "App.Search.open()" },
        { ID_AGENT_ESCAPE, false, "App.Search.close()" },
        { ID_AGENT_ESCAPE, true, "if(App.Search.isOpen()){App.Search.close()}else{App.Bridge.sendMsg('stop_click')}" },
    };

    for( const CASE& c : cases )
    {
        m_scripts.clear();
        m_frame->m_isGenerating = c.generating;
        menu( c.id );
        ASSERT_EQ( m_scripts.size(), 1u ) << c.id;
        EXPECT_EQ( m_scripts[0].utf8_string(), c.script ) << c.id << " generating=" << c.generating;
    }

    // Ctrl+C is not swallowed: the web view copies its selection.
    m_scripts.clear();
    bool skipped = false;
    menu( ID_AGENT_COPY, &skipped );
    EXPECT_TRUE( skipped );
    EXPECT_TRUE( m_scripts.empty() );
}


TEST_F( GuiAgentFrame, UserCloseHidesAndKeepsTheChatSessionEndDestroys )
{
    // The start-up step fills the page on the first turns of the event loop.
    m_frame->Show();

    for( int turn = 0; turn < 3; ++turn )
    {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }

    m_frame->AppendChatHtml( wxS( "<div>hello</div>" ) );
    const wxString chat = m_frame->m_fullHtmlContent;
    EXPECT_TRUE( chat.EndsWith( wxS( "<div>hello</div>" ) ) );

    for( int round = 0; round < 2; ++round )
    {
        EXPECT_FALSE( m_frame->Close() );
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        ASSERT_TRUE( m_frame ) << "round " << round;
        EXPECT_FALSE( m_frame->IsShown() );
        EXPECT_EQ( m_frame->m_fullHtmlContent, chat );
        EXPECT_EQ( m_log.Count( wxLOG_Trace, wxS( "Agent window hidden (close vetoed to preserve auth state)" ) ),
                   round + 1 );
        m_frame->Show();
    }

    // The exit menu command hides too.
    menu( wxID_EXIT );
    EXPECT_FALSE( m_frame->IsShown() );

    m_frame->SetSessionEnding();
    m_frame->Close();
    RunMainLoopUntil( [this]() { return !m_frame; }, 2000 );
    EXPECT_FALSE( m_frame );
    EXPECT_EQ( m_log.Count( wxLOG_Trace, wxS( "Agent window hidden (close vetoed to preserve auth state)" ) ), 2 );
}


TEST_F( GuiAgentFrame, ACloseThatCannotBeVetoedDestroys )
{
    m_frame->Close( true );
    RunMainLoopUntil( [this]() { return !m_frame; }, 2000 );
    EXPECT_FALSE( m_frame );
}


TEST_F( GuiAgentFrame, AsTheProgramsTopWindowTheUserCloseDestroys )
{
    // The stand-alone agent program: hiding its only window would leave it running unseen.
    m_frame->Show();
    m_qoway.SetTop( m_frame.get() );

    EXPECT_TRUE( m_frame->Close() );
    RunMainLoopUntil( [this]() { return !m_frame; }, 2000 );
    m_qoway.SetTop( nullptr );
    EXPECT_FALSE( m_frame );
    EXPECT_EQ( m_log.Count( wxLOG_Trace, wxS( "Agent window hidden (close vetoed to preserve auth state)" ) ), 0 );
}


TEST_F( GuiAgentFrame, TerminalPreloadTriesTwiceAndWarnsOnce )
{
    wxFrame terminal( nullptr, wxID_ANY, wxS( "terminal" ) );

    struct CASE
    {
        std::vector<TERMINAL_QOWAY::ANSWER> answers;
        size_t                              calls;
        int                                 preloadedAttempt; // 0: none
        int                                 threwLines;
    };

    using A = TERMINAL_QOWAY::ANSWER;
    const std::vector<CASE> cases = {
        { { A::WINDOW }, 1, 1, 0 },
        { { A::NONE, A::WINDOW }, 2, 2, 0 },
        { { A::THROW, A::WINDOW }, 2, 2, 1 },
        { { A::NONE, A::NONE }, 2, 0, 0 },
        { { A::THROW, A::THROW }, 2, 0, 2 },
    };

    for( const CASE& c : cases )
    {
        m_qoway.m_answers = c.answers;
        m_qoway.m_calls = 0;
        m_qoway.m_terminal = &terminal;
        m_log.Clear();

        m_frame->PreloadTerminal();

        EXPECT_EQ( m_qoway.m_calls, c.calls );
        EXPECT_EQ( m_log.Count( wxLOG_Warning, PRELOAD_WARNING ), c.preloadedAttempt ? 0 : 1 );
        EXPECT_EQ( m_log.Count( wxLOG_Warning ), c.preloadedAttempt ? 0 : 1 );

        for( int attempt : { 1, 2 } )
        {
            EXPECT_EQ( m_log.Count( wxLOG_Info, wxString::Format( wxS( "AGENT: Terminal qoface preloaded (attempt %d)" ),
                                                                  attempt ) ),
                       attempt == c.preloadedAttempt ? 1 : 0 );
        }

        int threw = 0;

        for( int attempt : { 1, 2 } )
        {
            threw += m_log.Count( wxLOG_Info, wxString::Format( wxS( "AGENT: Terminal qoface preload attempt %d "
                                                                     "threw \u2014 retrying" ),
                                                                attempt ) );
        }

        EXPECT_EQ( threw, c.threwLines );
    }

    // The window works without a terminal: its accelerators still run.
    m_scripts.clear();
    menu( ID_AGENT_SEARCH );
    EXPECT_EQ( m_scripts.size(), 1u );
}


TEST_F( GuiAgentFrame, PreloadIsQueuedByConstruction )
{
    m_qoway.m_answers = { TERMINAL_QOWAY::NONE, TERMINAL_QOWAY::NONE };
    EXPECT_EQ( m_qoway.m_calls, 0u );

    RunMainLoopUntil( [this]() { return m_qoway.m_calls >= 2; }, 2000 );
    RunMainLoopFor( 50 );

    EXPECT_EQ( m_qoway.m_calls, 2u );
    EXPECT_EQ( m_log.Count( wxLOG_Warning, PRELOAD_WARNING ), 1 );
}


TEST_F( GuiAgentFrame, AppendedChatGoesInFrontOfQueuedBubblesInCopyAndPage )
{
    std::vector<wxString> bridgeScripts;
    m_frame->GetBridge()->SetScriptRunner( [&]( const wxString& aScript ) { bridgeScripts.push_back( aScript ); } );
    m_frame->GetBridge()->OnMessage( wxS( "{\"action\":\"page_ready\"}" ) );
    bridgeScripts.clear();

    m_frame->AppendChatHtml( wxS( "<p>firstelement</p>" ) );
    m_frame->m_queuedBubbleHtml = wxS( "<div class=\"queued\">later</div>" );
    m_frame->m_fullHtmlContent += m_frame->m_queuedBubbleHtml;
    m_frame->AppendChatHtml( wxS( "<p>secondelement</p>" ) );

    EXPECT_EQ( m_frame->m_fullHtmlContent,
               wxS( "<p>firstelement</p><p>secondelement</p><div class=\"queued\">later</div>" ) );

    // The page gets each element once, in order, and never the queued bubble again.
    ASSERT_EQ( bridgeScripts.size(), 2u );
    EXPECT_NE( bridgeScripts[0].Find( wxS( "firstelement" ) ), wxNOT_FOUND );
    EXPECT_NE( bridgeScripts[1].Find( wxS( "secondelement" ) ), wxNOT_FOUND );
    EXPECT_EQ( bridgeScripts[1].Find( wxS( "queued" ) ), wxNOT_FOUND );
}


TEST_F( GuiAgentFrame, DestructionWaitsForARunningRequestAtMostFiveSeconds )
{
    m_frame->m_llmClient->m_running.store( true ); // a request that never ends

    auto start = std::chrono::steady_clock::now();
    delete m_frame.get();
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>( std::chrono::steady_clock::now() - start );

    EXPECT_GE( elapsed.count(), 5000 );
    EXPECT_LE( elapsed.count(), 5000 + 50 + 1500 ); // the polls' own overhead on a loaded machine
    EXPECT_EQ( m_log.Count( wxLOG_Warning, wxS( "LLM request did not finish within timeout during AGENT_FRAME "
                                                "destruction" ) ),
               1 );
}


TEST_F( GuiAgentFrame, DestructionWithoutARequestIsQuickAndQuiet )
{
    auto start = std::chrono::steady_clock::now();
    delete m_frame.get();
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>( std::chrono::steady_clock::now() - start );

    EXPECT_LT( elapsed.count(), 1000 );
    EXPECT_EQ( m_log.Count( wxLOG_Warning ), 0 );
}


TEST_F( GuiAgentFrame, ClaudeCodeConversationIsSavedAtDestructionOnlyWhenNotEmpty )
{
    TEMP_DIR   home;
    SCOPED_ENV homeEnv( wxS( "HOME" ), home.Path() );
    wxString   chats = CHAT_HISTORY_STORE::GetChatsDirectory();
    ASSERT_TRUE( chats.StartsWith( home.Path() ) ) << chats;

    auto countChats = [&]()
    {
        wxArrayString files;

        if( wxDirExists( chats ) )
            wxDir::GetAllFiles( chats, &files, wxS( "*.json" ) );

        return files.size();
    };

    struct CASE
    {
        int            backend;
        nlohmann::json history;
        size_t         saved;
    };

    const std::vector<CASE> cases = {
        { 1, nlohmann::json::array(), 0 },
        { 1, nlohmann::json::array( { { { "role", "user" }, { "content", "hi" } } } ), 1 },
        // With the language-model backend nothing is saved here.
        { 0, nlohmann::json::array( { { { "role", "user" }, { "content", "hi" } } } ), 0 },
    };

    for( const CASE& c : cases )
    {
        RemoveTree( chats );
        AGENT_FRAME* frame = new AGENT_FRAME( &m_qoway, nullptr );
        frame->m_backend = c.backend;
        frame->m_ccController = std::make_unique<CC_CONTROLLER>( frame );
        frame->m_ccController->m_history = c.history;
        m_log.Clear();
        delete frame;

        EXPECT_EQ( countChats(), c.saved ) << c.history.dump();
        EXPECT_EQ( m_log.Count( wxLOG_Info, wxS( "AGENT_FRAME::~AGENT_FRAME - saved CC history (1 messages) before "
                                                 "destruction" ) ),
                   static_cast<int>( c.saved ) );
    }
}


TEST_F( GuiAgentFrame, TheManagersSessionReplacesTheFallbackAndOutlivesTheWindow )
{
    std::vector<std::string> log;
    m_frame->m_signIn->m_makeAuth = [&]() { return std::make_unique<QUIET_WINDOW_AUTH>( &log, "fallback" ); };
    m_frame->m_signIn->m_readConfig = []( std::string& aUrl, std::string& aKey )
    {
        aUrl.clear();
        aKey.clear();
    };

    auto expectWired = [this]( AGENT_AUTH* aAuth, bool aOwned )
    {
        EXPECT_EQ( m_frame->m_auth, aAuth );
        EXPECT_EQ( m_frame->m_ownsAuth, aOwned );
        EXPECT_EQ( m_frame->m_llmClient->m_auth, aAuth );
        EXPECT_EQ( m_frame->m_chatController->m_auth, aAuth );
    };

    // Something needed a session before the manager handed one over.
    m_frame->m_signIn->EnsureAuth();
    AGENT_AUTH* fallback = m_frame->m_signIn->GetAuth();
    ASSERT_NE( fallback, nullptr );
    expectWired( fallback, true );

    std::shared_ptr<AGENT_AUTH> shared = std::make_shared<QUIET_WINDOW_AUTH>( &log, "shared" );
    uint64_t                    handle = SHARED_HANDLES::Publish( shared );
    std::shared_ptr<AGENT_AUTH> withdrawn = std::make_shared<QUIET_WINDOW_AUTH>( &log, "withdrawn" );
    uint64_t                    withdrawnHandle = SHARED_HANDLES::Publish( withdrawn );
    SHARED_HANDLES::Withdraw( withdrawnHandle );

    auto mail = [this]( MAIL_T aCommand, std::string aPayload )
    {
        QOWAY_MAIL_EVENT event( FRAME_AGENT, aCommand, aPayload );
        m_frame->QowayMailIn( event );
    };

    // Payloads that name no live session change nothing.
    for( const std::string& bad : { std::string(), std::string( "abc" ), std::string( "12x" ), std::string( "-1" ),
                                    std::string( " 1" ), std::to_string( withdrawnHandle ),
                                    std::string( "99999999999999999999999" ) } )
    {
        mail( MAIL_AGENT_SHARED_AUTH, bad );
        expectWired( fallback, true );
    }

    // The right handle under another mail is not a hand-over.
    mail( MAIL_AUTH_STATE_CHANGED, std::to_string( handle ) );
    expectWired( fallback, true );
    EXPECT_TRUE( log.empty() );

    EXPECT_EQ( m_log.Count( wxLOG_Trace, wxS( "Using shared auth from launcher" ) ), 0 );
    mail( MAIL_AGENT_SHARED_AUTH, std::to_string( handle ) );
    expectWired( shared.get(), false );
    EXPECT_EQ( log, std::vector<std::string>{ "deleted fallback" } );
    EXPECT_EQ( TOOL_REGISTRY::Instance().GetAuth(), shared.get() );
    EXPECT_EQ( m_log.Count( wxLOG_Trace, wxS( "Using shared auth from launcher" ) ), 1 );

    // The window goes; the manager's session stays with the manager.
    delete m_frame.get();
    EXPECT_EQ( log, std::vector<std::string>{ "deleted fallback" } );
    EXPECT_EQ( shared.use_count(), 1 );
    SHARED_HANDLES::Withdraw( handle );
}
