/*
 * Starts, loads, lists, searches and deletes chats, and packs the current one for the cloud. The
 * history store holds the id of the current chat, and the controller and the page are told the id
 * when the chat changes. Ids that arrive from the page pass through isListedChat before a chat is
 * loaded or deleted. A chat must be saved before the store starts a new one, because saving passes
 * the messages alone and relies on the store's own id.
 */
#include <agent_frame.h>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <agent_llm_client.h>
#include <bridge/webview_bridge.h>
#include <cc_controller.h>
#include <cloud/agent_cloud_sync.h>
#include <core/chat_controller.h>
#include <project.h>


std::string AGENT_FRAME::ProjectFolder()
{
    // The chat store is queried by this text, so the same UTF-8 form has to be used for listing
    // chats and for marking a new one.
    return Prj().GetProjectPath().utf8_string();
}


void AGENT_FRAME::DoNewChat()
{
    wxLogInfo( wxS( "AGENT_FRAME::DoNewChat called" ) );

    bool busy = false;

    // Backend 1 is Claude Code, which reports a running turn through its own flag; otherwise the
    // chat controller is asked.
    if( m_backend == 1 && m_ccController )
        busy = m_ccController->m_turnInProgress;
    else if( m_chatController )
        busy = m_chatController->IsBusy();

    if( busy )
    {
        wxMessageBox( _( "Please wait for the current response to complete before starting a new chat." ),
                      _( "Chat in Progress" ), wxOK | wxICON_INFORMATION );
        return;
    }

    if( m_backend == 1 && m_ccController )
    {
        nlohmann::json history = m_ccController->m_history;

        if( history.is_array() && !history.empty() )
        {
            m_chatMessages = history;
            // Saved while the store still holds the old chat's id, which StartNewChat below
            // replaces. An empty history is skipped, so this branch writes no blank chat.
            m_historyStore.SaveChat( m_chatMessages );
            wxLogInfo( wxS( "AGENT_FRAME::DoNewChat - saved CC history (%zu messages) before new chat" ),
                       history.size() );
        }

        m_ccController->NewSession();
    }
    else if( m_chatController )
    {
        m_chatController->NewChat();
    }

    m_chatMessages = nlohmann::json::array();
    m_apiContext = nlohmann::json::array();

    m_fullHtmlContent = ShowOnboarding();
    m_welcomeShown = true;
    m_bridge->SetFullContent( m_fullHtmlContent );

    m_historyStore.StartNewChat();
    m_historyStore.m_projectPath = ProjectFolder();

    // The controller takes over the id the store has just made, so both name the same chat.
    if( m_chatController )
        m_chatController->m_chatId = m_historyStore.m_chatId;

    m_bridge->SetTitle( wxS( "New Chat" ) );
    m_bridge->SetActiveChat( m_historyStore.m_chatId );

    // These caches and indexes describe cards and thinking blocks of the old page; an index of -1
    // means that none is current.
    m_thinkingTexts.clear();
    m_expandedThinking.clear();
    m_expandedToolResults.clear();
    m_toolCardHtml.clear();
    m_toolCardCounter = 0;
    m_currentToolCardIndex = -1;
    m_queuedBubbleHtml.clear();
    m_thinkingIndex = -1;
    m_thinkingText.clear();
    m_thinkingHtml.clear();
    m_thinkingExpanded = false;
    m_isThinking = false;
    m_thinkingDirty = false;

    m_bridge->FocusInput();
}


bool AGENT_FRAME::isListedChat( const std::string& aChatId, const char* aAction )
{
    // Ids come from the page: only a chat the store lists for this project is touched.
    for( const ChatSummary& chat : m_historyStore.ListChats( ProjectFolder() ) )
    {
        if( chat.chatId == aChatId )
            return true;
    }

    wxLogInfo( wxS( "AGENT_FRAME::%s - refused chat id not in the history list: %s" ), aAction,
               wxString::FromUTF8( aChatId ) );
    return false;
}


void AGENT_FRAME::LoadConversation( const std::string& aChatId )
{
    bool inFlight = m_llmClient && m_llmClient->m_running.load();

    wxLogInfo( wxS( "AGENT_FRAME::LoadConversation called with id: %s, isGenerating=%d, llmInProgress=%d" ),
               wxString::FromUTF8( aChatId ), m_isGenerating ? 1 : 0, inFlight ? 1 : 0 );

    // Checked before anything is stopped, so a refused id leaves a running answer alone.
    if( !isListedChat( aChatId, "LoadConversation" ) )
        return;

    if( m_isGenerating )
    {
        wxLogInfo( wxS( "AGENT_FRAME::LoadConversation - stopping generating animation" ) );
        FinishStreaming();
    }

    // A SendRequest that is still waiting reads this flag after its next wait pass and returns its
    // cancelled error. The LLM client has a flag of its own, set below when a request is running.
    m_cancelRequested = true;
    clearStreamedAnswer();
    m_isCompacting = false;
    m_toolCardHtml.clear();
    m_currentToolCardIndex = -1;

    if( inFlight )
    {
        wxLogInfo( wxS( "AGENT_FRAME::LoadConversation - cancelling in-progress LLM request" ) );
        m_llmClient->m_cancelRequested.store( true );
    }

    if( m_chatController )
        m_chatController->LoadChat( aChatId );

    m_bridge->SetActiveChat( aChatId );
}


// The filter ignores case, and an empty one keeps all chats: "amp" finds "Audio AMP board". The
// default title is put in after the test, so a search for "untitled" does not find a chat whose
// stored title is empty.
nlohmann::json AGENT_FRAME::BuildHistoryList( const wxString& aFilter )
{
    wxString       filter = aFilter.Lower();
    nlohmann::json list = nlohmann::json::array();

    for( const ChatSummary& chat : m_historyStore.ListChats( ProjectFolder() ) )
    {
        if( !filter.IsEmpty() && !wxString::FromUTF8( chat.title ).Lower().Contains( filter ) )
            continue;

        list.push_back( { { "id", chat.chatId },
                          { "title", chat.title.empty() ? std::string( "Untitled Chat" ) : chat.title },
                          { "timestamp", chat.lastUpdated } } );
    }

    return list;
}


void AGENT_FRAME::DoHistoryOpen()
{
    m_bridge->SetActiveChat( m_historyStore.m_chatId );
    m_bridge->SetHistoryList( BuildHistoryList( wxEmptyString ) );
}


void AGENT_FRAME::DoHistorySearch( const wxString& aQuery )
{
    m_bridge->SetHistoryList( BuildHistoryList( aQuery ) );
}


void AGENT_FRAME::DoHistoryDelete( const std::string& aChatId )
{
    wxLogInfo( wxS( "AGENT_FRAME::DoHistoryDelete - id: %s" ), wxString::FromUTF8( aChatId ) );

    if( !isListedChat( aChatId, "DoHistoryDelete" ) )
        return;

    // When the local delete fails, the cloud copy and the shown list stay as they were.
    if( !m_historyStore.DeleteChat( aChatId ) )
        return;

    // Its stored copy goes too, so the next sync does not bring it back.
    if( m_cloudSync )
        m_cloudSync->DeleteChat( aChatId );

    if( aChatId == m_historyStore.m_chatId )
        DoNewChat();

    m_bridge->SetHistoryList( BuildHistoryList( wxEmptyString ) );
}


std::string AGENT_FRAME::BuildCloudChatRecord() const
{
    nlohmann::json record = { { "id", m_historyStore.m_chatId },
                              { "title", m_historyStore.m_title },
                              { "project_path", m_historyStore.m_projectPath },
                              { "created_at", m_historyStore.m_createdAt },
                              { "last_updated", m_historyStore.m_lastUpdated },
                              { "messages", m_chatMessages } };

    // The replace handler swaps invalid UTF-8 for the replacement character, where the library's
    // default would throw. An indent of -1 keeps the record on one line.
    return record.dump( -1, ' ', false, nlohmann::json::error_handler_t::replace );
}


void AGENT_FRAME::UploadChatToCloud()
{
    if( m_historyStore.m_chatId.empty() || !m_cloudSync )
        return;

    m_cloudSync->UploadChat( m_historyStore.m_chatId, BuildCloudChatRecord() );
}
