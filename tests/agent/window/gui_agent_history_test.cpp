#include <algorithm>

#include <wx/filename.h>

#include <modal_capture.h>
#include <project.h>

#include "agent_chat_fixture.h"


namespace
{
/// The agent window with a project open in aFolder and chats stored beside it.
class GuiAgentHistory : public AGENT_CHAT_FIXTURE
{
protected:
    GuiAgentHistory()
    {
        m_project.SetProjectFullName( m_home.Path() + wxS( "/amp/amp.orvil_pro" ) );
        m_frame->SetPrjOverride( &m_project );
    }

    ~GuiAgentHistory() override
    {
        if( m_frame )
            m_frame->SetPrjOverride( nullptr );
    }

    std::string ProjectFolder() const { return m_project.GetProjectPath().utf8_string(); }

    /// Stores a chat as the history store writes it.
    static void StoreChat( const std::string& aId, const std::string& aTitle, const std::string& aProjectPath )
    {
        CHAT_HISTORY_STORE store;
        store.StartNewChat();
        store.SetChatId( aId );
        store.SetTitle( aTitle );
        store.m_projectPath = aProjectPath;
        ASSERT_TRUE( store.SaveChat( nlohmann::json::array( { { { "role", "user" }, { "content", aTitle } } } ) ) );
    }

    static wxString ChatFile( const std::string& aId )
    {
        return CHAT_HISTORY_STORE::GetChatsDirectory() + wxS( "/" ) + wxString::FromUTF8( aId ) + wxS( ".json" );
    }

    static std::vector<std::string> Ids( const nlohmann::json& aList )
    {
        std::vector<std::string> ids;

        for( const nlohmann::json& entry : aList )
            ids.push_back( entry["id"].get<std::string>() );

        return ids;
    }

    PROJECT m_project;
};
} // namespace


TEST_F( GuiAgentHistory, ANewChatIsRefusedWhileBusyAndOtherwiseStartsFresh )
{
    MODAL_CAPTURE capture;
    std::string   firstId = m_frame->m_historyStore.m_chatId;

    m_frame->m_chatController->m_state.TransitionTo( AGENT_STATE::WAITING_FOR_LLM );
    Page( { { "action", "new_chat" } } );

    ASSERT_EQ( capture.Messages().size(), 1u );
    EXPECT_EQ( capture.Messages()[0].caption, wxS( "Chat in Progress" ) );
    EXPECT_EQ( capture.Messages()[0].message,
               wxS( "Please wait for the current response to complete before starting a new chat." ) );
    EXPECT_TRUE( capture.Messages()[0].style & wxICON_INFORMATION );
    EXPECT_EQ( m_frame->m_historyStore.m_chatId, firstId );
    EXPECT_TRUE( m_scripts.empty() );

    m_frame->m_chatController->m_state.Reset();
    m_frame->m_chatMessages = nlohmann::json::array( { { { "role", "user" }, { "content", "old" } } } );
    m_frame->m_fullHtmlContent = wxS( "<p>old chat</p>" );
    m_frame->m_queuedMessages.push_back( { wxS( "typed meanwhile" ), {} } );
    m_frame->m_toolCardCounter = 4;
    m_frame->m_thinkingTexts = { wxS( "thought" ) };

    Page( { { "action", "new_chat" } } );

    EXPECT_EQ( capture.Messages().size(), 1u );
    std::string newId = m_frame->m_historyStore.m_chatId;
    EXPECT_NE( newId, firstId );
    EXPECT_EQ( m_frame->m_chatController->m_chatId, newId );
    EXPECT_EQ( m_frame->m_historyStore.m_projectPath, ProjectFolder() );
    EXPECT_TRUE( m_frame->m_chatMessages.empty() );
    EXPECT_TRUE( m_frame->m_welcomeShown );
    EXPECT_EQ( m_frame->m_fullHtmlContent, m_frame->ShowOnboarding() );
    EXPECT_EQ( m_frame->m_toolCardCounter, 0 );
    EXPECT_TRUE( m_frame->m_thinkingTexts.empty() );
    EXPECT_EQ( m_frame->m_queuedMessages.size(), 1u ); // the queue is not the chat's
    EXPECT_EQ( Scripts( wxS( "App.TopBar.setTitle(" ) ), std::vector<wxString>{ wxS( "App.TopBar.setTitle('New Chat');" ) } );
    EXPECT_EQ( Scripts( wxS( "App.TopBar.setActiveChat(" ) ),
               std::vector<wxString>{ Call( wxS( "App.TopBar.setActiveChat" ), wxString::FromUTF8( newId ) ) } );
    EXPECT_EQ( m_scripts.back(), wxS( "App.Input.focus();" ) );
}


TEST_F( GuiAgentHistory, ANewChatOnClaudeCodeSavesItsHistoryFirstWhenThereIsOne )
{
    MODAL_CAPTURE capture;
    m_frame->m_backend = 1;

    for( bool withHistory : { false, true } )
    {
        auto          cc = std::make_unique<CHAT_TEST_CC>( m_frame.get() );
        CHAT_TEST_CC* fake = cc.get();
        m_frame->m_ccController = std::move( cc );

        if( withHistory )
            fake->m_history = nlohmann::json::array( { { { "role", "user" }, { "content", "cc turn" } } } );

        std::string oldId = m_frame->m_historyStore.m_chatId;

        // A running Claude Code turn refuses the new chat, whatever the chat controller says.
        fake->m_turnInProgress = true;
        Page( { { "action", "new_chat" } } );
        EXPECT_EQ( m_frame->m_historyStore.m_chatId, oldId );
        fake->m_turnInProgress = false;

        Page( { { "action", "new_chat" } } );

        EXPECT_EQ( fake->m_calls, std::vector<std::string>{ "new" } );
        EXPECT_EQ( wxFileExists( ChatFile( oldId ) ), withHistory ) << withHistory;
        EXPECT_NE( m_frame->m_historyStore.m_chatId, oldId );
    }

    EXPECT_EQ( capture.Messages().size(), 2u );
}


TEST_F( GuiAgentHistory, TheListHoldsThisProjectsChatsAndChatsWithoutOneFilteredByTitle )
{
    StoreChat( "2026-01-01_10-00-00", "Power Supply", ProjectFolder() );
    StoreChat( "2026-01-01_10-00-01", "power rails", "" );
    StoreChat( "2026-01-01_10-00-02", "Amplifier", ProjectFolder() );
    StoreChat( "2026-01-01_10-00-03", "Power elsewhere", "/other/project/" );
    StoreChat( "2026-01-01_10-00-04", "", ProjectFolder() );

    auto sorted = []( std::vector<std::string> aIds )
    {
        std::sort( aIds.begin(), aIds.end() );
        return aIds;
    };

    struct CASE
    {
        const char*              filter;
        std::vector<std::string> ids;
    };

    const std::vector<CASE> cases = {
        { "", { "2026-01-01_10-00-00", "2026-01-01_10-00-01", "2026-01-01_10-00-02", "2026-01-01_10-00-04" } },
        { "POWER", { "2026-01-01_10-00-00", "2026-01-01_10-00-01" } },
        { "pLy", { "2026-01-01_10-00-00" } },
        { "untitled", { "2026-01-01_10-00-04" } },
        { "nothing like it", {} },
    };

    for( const CASE& c : cases )
    {
        nlohmann::json list = m_frame->BuildHistoryList( wxString::FromUTF8( c.filter ) );
        EXPECT_EQ( sorted( Ids( list ) ), c.ids ) << c.filter;

        for( const nlohmann::json& entry : list )
        {
            EXPECT_EQ( entry.size(), 3u );
            EXPECT_FALSE( entry["title"].get<std::string>().empty() );
            EXPECT_EQ( entry["timestamp"].get<std::string>().size(), 19u ) << entry.dump();
        }
    }

    // The page gets the same lists.
    Page( { { "action", "history_search" }, { "query", "AMP" } } );
    Page( { { "action", "history_open" } } );

    std::vector<wxString> lists = Scripts( wxS( "App.TopBar.setHistoryList(" ) );
    ASSERT_EQ( lists.size(), 2u );
    EXPECT_TRUE( lists[0].Contains( wxS( "\"title\":\"Amplifier\"" ) ) );
    EXPECT_FALSE( lists[0].Contains( wxS( "Power" ) ) );
    EXPECT_FALSE( lists[1].Contains( wxS( "elsewhere" ) ) );
    EXPECT_EQ( Scripts( wxS( "App.TopBar.setActiveChat(" ) ),
               std::vector<wxString>{ Call( wxS( "App.TopBar.setActiveChat" ),
                                            wxString::FromUTF8( m_frame->m_historyStore.m_chatId ) ) } );
}


TEST_F( GuiAgentHistory, DeletingTheCurrentChatStartsANewOne )
{
    StoreChat( "2026-02-01_09-00-00", "keep", ProjectFolder() );
    m_frame->m_historyStore.m_projectPath = ProjectFolder();
    ASSERT_TRUE( m_frame->m_historyStore.SaveChat( nlohmann::json::array() ) );
    std::string current = m_frame->m_historyStore.m_chatId;

    // Another chat goes without a new chat.
    Page( { { "action", "history_delete" }, { "conversation_id", "2026-02-01_09-00-00" } } );
    EXPECT_FALSE( wxFileExists( ChatFile( "2026-02-01_09-00-00" ) ) );
    EXPECT_EQ( m_frame->m_historyStore.m_chatId, current );
    EXPECT_EQ( Scripts( wxS( "App.TopBar.setHistoryList(" ) ).size(), 1u );

    m_scripts.clear();
    Page( { { "action", "history_delete" }, { "conversation_id", current } } );

    EXPECT_FALSE( wxFileExists( ChatFile( current ) ) );
    EXPECT_NE( m_frame->m_historyStore.m_chatId, current );
    EXPECT_TRUE( m_frame->m_welcomeShown );
    EXPECT_EQ( Scripts( wxS( "App.TopBar.setTitle('New Chat');" ) ).size(), 1u );
    EXPECT_EQ( Scripts( wxS( "App.TopBar.setHistoryList(" ) ), std::vector<wxString>{ wxS( "App.TopBar.setHistoryList([]);" ) } );
}


TEST_F( GuiAgentHistory, ChatIdsFromThePageAreTakenOnlyWhenListedForThisProject )
{
    // Files the page must not reach: one beside the chats folder, one of another project.
    wxString chats = CHAT_HISTORY_STORE::GetChatsDirectory();
    StoreChat( "2026-03-01_08-00-00", "other project", "/other/project/" );
    ASSERT_TRUE( WriteTextFile( chats + wxS( "/../x.json" ), "[]" ) );

    for( const char* id : { "../x", "2026-03-01_08-00-00", "missing", "/etc/passwd" } )
    {
        for( const char* action : { "history_select", "history_delete" } )
        {
            m_scripts.clear();
            m_log.Clear();
            Page( { { "action", action }, { "conversation_id", id } } );

            EXPECT_TRUE( m_scripts.empty() ) << action << " " << id;
            const char* method = std::string( action ) == "history_select" ? "LoadConversation" : "DoHistoryDelete";
            EXPECT_EQ( m_log.Count( wxLOG_Info, wxString::Format( wxS( "AGENT_FRAME::%s - refused chat id not in the "
                                                                       "history list: %s" ),
                                                                  method, id ) ),
                       1 )
                    << m_log.Describe();
            EXPECT_FALSE( m_frame->m_cancelRequested ) << action << " " << id;
        }
    }

    EXPECT_TRUE( wxFileExists( chats + wxS( "/../x.json" ) ) );
    EXPECT_TRUE( wxFileExists( ChatFile( "2026-03-01_08-00-00" ) ) );
}


TEST_F( GuiAgentHistory, LoadingDuringARequestCancelsItAndKeepsTheQueue )
{
    StoreChat( "2026-04-01_07-00-00", "stored", ProjectFolder() );

    m_frame->m_isGenerating = true;
    Submit( "typed meanwhile" );
    m_frame->m_llmClient->m_running.store( true );
    m_frame->m_toolCardHtml = { { 2, wxS( "<div>running</div>" ) } };
    m_frame->m_currentToolCardIndex = 2;
    m_scripts.clear();

    Page( { { "action", "history_select" }, { "conversation_id", "2026-04-01_07-00-00" } } );

    EXPECT_TRUE( m_frame->m_llmClient->m_cancelRequested.load() );
    EXPECT_TRUE( m_frame->m_cancelRequested );
    EXPECT_FALSE( m_frame->m_isGenerating );
    EXPECT_TRUE( m_frame->m_toolCardHtml.empty() );
    EXPECT_EQ( m_frame->m_currentToolCardIndex, -1 );
    EXPECT_EQ( m_frame->m_queuedMessages.size(), 1u );
    EXPECT_EQ( m_frame->m_queuedMessages[0].text, wxS( "typed meanwhile" ) );
    EXPECT_EQ( m_scripts.back(), wxS( "App.TopBar.setActiveChat('2026-04-01_07-00-00');" ) );
    EXPECT_EQ( m_log.Count( wxLOG_Info, wxS( "AGENT_FRAME::LoadConversation - cancelling in-progress LLM request" ) ), 1 );

    m_frame->m_llmClient->m_running.store( false );
}


TEST_F( GuiAgentHistory, TheCloudRecordIsCompactWithSortedKeys )
{
    m_frame->m_historyStore.m_chatId = "2026-05-01_06-00-00";
    m_frame->m_historyStore.m_title = "Filter \"design\"";
    m_frame->m_historyStore.m_projectPath = "/p/amp/";
    m_frame->m_historyStore.m_createdAt = "2026-05-01 06:00:00";
    m_frame->m_historyStore.m_lastUpdated = "2026-05-01 06:10:00";
    m_frame->m_chatMessages = nlohmann::json::array( { { { "role", "user" }, { "content", "Ω\n" } } } );

    EXPECT_EQ( m_frame->BuildCloudChatRecord(),
               "{\"created_at\":\"2026-05-01 06:00:00\",\"id\":\"2026-05-01_06-00-00\",\"last_updated\":\"2026-05-01 "
               "06:10:00\",\"messages\":[{\"content\":\"\xce\xa9\\n\",\"role\":\"user\"}],\"project_path\":\"/p/amp/\","
               "\"title\":\"Filter \\\"design\\\"\"}" );
}
