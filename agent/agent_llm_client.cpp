#include <agent_llm_client.h>
#include <chat_events.h>
#include <llm_stream_state.h>
#include <token_destination.h>
#include <tools/tool_definition.h>

#include <chrono>
#include <mutex>
#include <thread>

#include <curl/curl.h>
#include <nlohmann/json.hpp>
#include <wx/log.h>
#include <wx/thread.h>

#include <common_settings.h>
#include <nuv/agent_auth.h>

using nlohmann::json;

namespace
{
constexpr int  MAX_ATTEMPTS = 4;
constexpr long STUCK_REQUEST_WAIT_MS = 3000;
constexpr int  ERROR_TEXT_LIMIT = 500;


std::string modelId( const std::string& aDisplayName )
{
    if( aDisplayName == "Claude 4.7 Opus" )
        return "claude-opus-4-7";

    if( aDisplayName == "Claude 4.6 Opus" )
        return "claude-opus-4-6";

    if( aDisplayName == "Claude 4.6 Sonnet" )
        return "claude-sonnet-4-6";

    return "claude-opus-4-8";
}


/// True for libcurl results that a fresh attempt may cure.
bool retryableCurlResult( CURLcode aCode )
{
    switch( aCode )
    {
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return true;
    default:
        return false;
    }
}


bool retryableStatus( long aStatus )
{
    return aStatus == 502 || aStatus == 503 || aStatus == 529;
}


int progressCallback( void* aUserp, curl_off_t, curl_off_t, curl_off_t, curl_off_t )
{
    return static_cast<LLMStreamState*>( aUserp )->Cancelled() ? 1 : 0;
}


/// One request to the proxy, on its own detached thread.
class LLM_REQUEST_THREAD : public wxThread
{
public:
    LLM_REQUEST_THREAD( AGENT_LLM_CLIENT* aClient, wxEvtHandler* aHandler, const std::string& aModel,
                        const json& aMessages, const std::vector<ToolDefinition>& aTools,
                        AGENT_MODE aAgentMode, const std::string& aConversationId,
                        const std::string& aConversationTitle, const std::string& aChatStoragePath,
                        const std::string& aLogStoragePath, const std::string& aSystemPrompt,
                        const std::map<std::string, int32_t>& aToolDurations, uint64_t aGeneration,
                        std::shared_ptr<LLM_REQUEST_SHARED> aShared, std::function<void( int )> aSleep ) :
            wxThread( wxTHREAD_DETACHED ),
            m_auth( aClient->m_auth ),
            m_url( aClient->GetUrl() ),
            m_handler( aHandler ),
            m_model( aModel ),
            m_messages( aMessages ),
            m_tools( aTools ),
            m_agentMode( aAgentMode ),
            m_conversationId( aConversationId ),
            m_conversationTitle( aConversationTitle ),
            m_chatStoragePath( aChatStoragePath ),
            m_logStoragePath( aLogStoragePath ),
            m_systemPrompt( aSystemPrompt ),
            m_toolDurations( aToolDurations ),
            m_generation( aGeneration ),
            m_shared( std::move( aShared ) ),
            m_sleep( std::move( aSleep ) )
    {
    }

    ~LLM_REQUEST_THREAD() override { finish(); }

protected:
    ExitCode Entry() override
    {
        try
        {
            run();
        }
        catch( const std::exception& e )
        {
            postError( std::string( "LLM request failed: " ) + e.what(), 0 );
        }
        catch( ... )
        {
            postError( "LLM request failed", 0 );
        }

        finish();
        return 0;
    }

private:
    void run();
    std::string buildBody( const std::string& aModelId );

    bool abandoned() const { return m_shared->generation.load() != m_generation; }
    bool cancelled() const { return m_shared->cancelRequested.load() || abandoned(); }

    void postError( const std::string& aText, long aStatus )
    {
        {
            std::lock_guard<std::mutex> lock( m_shared->postLock );

            if( !abandoned() )
                PostLLMStreamError( m_handler, aText, aStatus );
        }

        finish();
    }

    void postComplete()
    {
        finish();
        std::lock_guard<std::mutex> lock( m_shared->postLock );

        if( !abandoned() )
            PostLLMStreamComplete( m_handler, LLMStreamComplete{ true, 200, std::string() } );
    }

    /// Clears the running flag once, and only while this thread's request is the current one:
    /// by the time the thread object is deleted a newer request may already be running.
    void finish()
    {
        if( m_finished )
            return;

        m_finished = true;
        std::lock_guard<std::mutex> lock( m_shared->postLock );

        if( !abandoned() )
            m_shared->running.store( false );
    }

    /// Waits aMs between attempts, waking early on a cancel.
    void sleepBeforeRetry( int aMs )
    {
        if( m_sleep )
        {
            m_sleep( aMs );
            return;
        }

        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds( aMs );

        while( !cancelled() && std::chrono::steady_clock::now() < until )
            std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );
    }

    AGENT_AUTH*                         m_auth;
    std::string                         m_url;
    wxEvtHandler*                       m_handler;
    std::string                         m_model;
    json                                m_messages;
    std::vector<ToolDefinition>         m_tools;
    AGENT_MODE                          m_agentMode;
    std::string                         m_conversationId;
    std::string                         m_conversationTitle;
    std::string                         m_chatStoragePath;
    std::string                         m_logStoragePath;
    std::string                         m_systemPrompt;
    std::map<std::string, int32_t>      m_toolDurations;
    uint64_t                            m_generation;
    std::shared_ptr<LLM_REQUEST_SHARED> m_shared;
    std::function<void( int )>          m_sleep;
    bool                                m_finished = false;
};


std::string LLM_REQUEST_THREAD::buildBody( const std::string& aModelId )
{
    const char* mode = m_agentMode == PLAN ? "plan" : "execute";

    json metadata = json::object();
    metadata["agent_mode"] = mode;

    const std::pair<const char*, const std::string*> optional[] = {
        { "conversation_id", &m_conversationId },
        { "conversation_title", &m_conversationTitle },
        { "chat_storage_path", &m_chatStoragePath },
        { "log_storage_path", &m_logStoragePath },
        { "system_prompt", &m_systemPrompt },
    };

    for( const auto& [key, value] : optional )
    {
        if( !value->empty() )
            metadata[key] = *value;
    }

    if( !m_toolDurations.empty() )
    {
        json durations = json::object();

        for( const auto& [id, ms] : m_toolDurations )
            durations[id] = ms;

        metadata["tool_durations"] = std::move( durations );
        m_toolDurations.clear();
    }

    json body = json::object();
    body["model"] = aModelId;
    body["messages"] = m_messages;
    body["stream"] = true;
    body["max_tokens"] = aModelId.rfind( "claude-opus", 0 ) == 0 ? 128000 : 131072;
    body["metadata"] = std::move( metadata );

    if( !m_tools.empty() )
    {
        json tools = json::array();

        for( const ToolDefinition& tool : m_tools )
        {
            json entry = { { "name", tool.name },
                           { "description", tool.description },
                           { "input_schema", tool.input_schema } };

            if( tool.deferred )
                entry["defer_loading"] = true;

            tools.push_back( std::move( entry ) );
        }

        body["tools"] = std::move( tools );
    }

    // Throws on text that is not valid UTF-8.
    return body.dump();
}


struct CURL_DELETER
{
    void operator()( CURL* aCurl ) const { curl_easy_cleanup( aCurl ); }
};


struct SLIST_DELETER
{
    void operator()( curl_slist* aList ) const { curl_slist_free_all( aList ); }
};


void LLM_REQUEST_THREAD::run()
{
    std::unique_ptr<CURL, CURL_DELETER> curl( curl_easy_init() );

    if( !curl )
    {
        postError( "Failed to initialize curl", 0 );
        return;
    }

    const std::string id = modelId( m_model );
    std::string       body;

    try
    {
        body = buildBody( id );
    }
    catch( const json::exception& e )
    {
        postError( std::string( "Failed to encode the LLM request: " ) + e.what(), 0 );
        return;
    }

    wxLogInfo( "LLM_REQUEST: model=%s, messages=%zu, tools=%zu, body_size=%zu bytes, url=%s", wxString::FromUTF8( id ),
               m_messages.is_array() ? m_messages.size() : size_t( 0 ), m_tools.size(), body.size(),
               wxString::FromUTF8( m_url ) );

    bool plainLoopback = false;

    if( !TokenMayGoTo( m_url, &plainLoopback ) )
    {
        postError( "Refusing to send the sign-in token to " + m_url + ": an https address is required", 0 );
        return;
    }

    std::string token = m_auth ? m_auth->GetAccessToken() : std::string();

    if( token.empty() )
    {
        postError( "Not authenticated. Please sign in.", 0 );
        return;
    }

    const char* mode = m_agentMode == PLAN ? "plan" : "execute";
    curl_slist* list = nullptr;
    list = curl_slist_append( list, "Content-Type: application/json" );
    list = curl_slist_append( list, ( "Authorization: Bearer " + token ).c_str() );
    list = curl_slist_append( list, ( std::string( "X-Agent-Mode: " ) + mode ).c_str() );
    std::unique_ptr<curl_slist, SLIST_DELETER> headers( list );

    LLMStreamState state;
    CURL*          handle = curl.get();

    curl_easy_setopt( handle, CURLOPT_URL, m_url.c_str() );
    curl_easy_setopt( handle, CURLOPT_NOSIGNAL, 1L );
    curl_easy_setopt( handle, CURLOPT_FOLLOWLOCATION, 1L );
    // Redirects stay on https (plain http only for a proxy on this machine); libcurl itself drops
    // the Authorization header when a redirect leads to another host.
    curl_easy_setopt( handle, CURLOPT_REDIR_PROTOCOLS_STR, plainLoopback ? "http,https" : "https" );
    curl_easy_setopt( handle, CURLOPT_UNRESTRICTED_AUTH, 0L );
    curl_easy_setopt( handle, CURLOPT_POST, 1L );
    curl_easy_setopt( handle, CURLOPT_POSTFIELDS, body.data() );
    curl_easy_setopt( handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>( body.size() ) );
    curl_easy_setopt( handle, CURLOPT_CONNECTTIMEOUT, 30L );
    curl_easy_setopt( handle, CURLOPT_HTTPHEADER, headers.get() );
    curl_easy_setopt( handle, CURLOPT_NOPROGRESS, 0L );
    curl_easy_setopt( handle, CURLOPT_XFERINFOFUNCTION, progressCallback );
    curl_easy_setopt( handle, CURLOPT_XFERINFODATA, &state );
    curl_easy_setopt( handle, CURLOPT_WRITEFUNCTION, AGENT_LLM_CLIENT::StreamWriteCallback );
    curl_easy_setopt( handle, CURLOPT_WRITEDATA, &state );

    CURLcode result = CURLE_OK;
    long     status = 0;

    for( int attempt = 1; attempt <= MAX_ATTEMPTS; ++attempt )
    {
        state = LLMStreamState();
        state.handler = m_handler;
        state.cancelFlag = &m_shared->cancelRequested;
        state.shared = m_shared.get();
        state.generation = m_generation;

        result = curl_easy_perform( handle );

        if( cancelled() )
            return;

        status = 0;

        if( result == CURLE_OK )
            curl_easy_getinfo( handle, CURLINFO_RESPONSE_CODE, &status );

        std::string reason;

        if( result != CURLE_OK && retryableCurlResult( result ) )
            reason = curl_easy_strerror( result );
        else if( result == CURLE_OK && retryableStatus( status ) )
            reason = "HTTP " + std::to_string( status );

        if( reason.empty() || attempt == MAX_ATTEMPTS )
            break;

        int delay = 1000 << ( attempt - 1 );
        wxLogInfo( wxS( "LLM request failed (attempt %d/%d): %s \u2014 retrying in %dms" ), attempt,
                   MAX_ATTEMPTS, wxString::FromUTF8( reason ), delay );
        sleepBeforeRetry( delay );

        if( cancelled() )
            return;

        curl_easy_setopt( handle, CURLOPT_FRESH_CONNECT, 1L );
    }

    if( result != CURLE_OK )
        postError( std::string( "Curl error: " ) + curl_easy_strerror( result ), 0 );
    else if( status == 200 )
        postComplete();
    else
        postError( state.buffer.substr( 0, ERROR_TEXT_LIMIT ), status );
}
} // namespace


AGENT_LLM_CLIENT::AGENT_LLM_CLIENT( AGENT_FRAME* aFrame ) :
        m_frame( aFrame ),
        m_shared( std::make_shared<LLM_REQUEST_SHARED>() ),
        m_url( COMMON_SETTINGS::SiteBaseUrl() + "/api/llm/messages" ),
        m_running( m_shared->running ),
        m_cancelRequested( m_shared->cancelRequested ),
        m_generation( m_shared->generation )
{
    // libcurl's global set-up must not first happen on a request thread, racing another.
    static std::once_flag curlReady;
    std::call_once( curlReady, []() { curl_global_init( CURL_GLOBAL_DEFAULT ); } );
}


AGENT_LLM_CLIENT::~AGENT_LLM_CLIENT()
{
    // A thread still running co-owns the shared block; moving the generation on makes it stop
    // at its next check and post nothing to a receiver that may be gone with this client.
    m_shared->cancelRequested.store( true );
    std::lock_guard<std::mutex> lock( m_shared->postLock );
    m_shared->generation.fetch_add( 1 );
}


bool AGENT_LLM_CLIENT::AskStreamWithToolsAsync( const nlohmann::json& aMessages,
                                                const std::vector<ToolDefinition>& aTools,
                                                wxEvtHandler* aHandler )
{
    if( m_running.load() && m_cancelRequested.load() )
    {
        auto start = std::chrono::steady_clock::now();

        while( m_running.load()
               && std::chrono::steady_clock::now() - start < std::chrono::milliseconds( STUCK_REQUEST_WAIT_MS ) )
        {
            std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );
        }

        if( m_running.load() )
        {
            wxLogWarning( wxS( "Cancelled LLM request did not finish within %dms \u2014 force-clearing" ),
                          static_cast<int>( STUCK_REQUEST_WAIT_MS ) );
            std::lock_guard<std::mutex> lock( m_shared->postLock );
            m_generation.fetch_add( 1 );
            m_running.store( false );
        }
    }

    if( m_running.load() )
    {
        PostLLMStreamError( aHandler, "Another LLM request is already in progress", 0 );
        return false;
    }

    m_cancelRequested.store( false );
    m_running.store( true );

    std::string systemPrompt = m_systemPrompt;

    if( m_agentMode == PLAN && !m_planPrompt.empty() )
        systemPrompt += "\n" + m_planPrompt;

    LLM_REQUEST_THREAD* thread = new LLM_REQUEST_THREAD(
            this, aHandler, m_model, aMessages, aTools, m_agentMode, m_conversationId,
            m_conversationTitle, m_chatStoragePath, m_logStoragePath, systemPrompt, m_toolDurations,
            m_generation.load(), m_shared, m_retrySleep );
    m_toolDurations.clear();

    if( thread->Create() != wxTHREAD_NO_ERROR )
    {
        delete thread;
        m_running.store( false );
        PostLLMStreamError( aHandler, "Failed to create LLM request thread", 0 );
        return false;
    }

    if( thread->Run() != wxTHREAD_NO_ERROR )
    {
        delete thread;
        m_running.store( false );
        PostLLMStreamError( aHandler, "Failed to start LLM request thread", 0 );
        return false;
    }

    return true;
}
