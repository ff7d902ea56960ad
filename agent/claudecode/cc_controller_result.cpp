/*
 * Closes a turn when the child's result message arrives and records the tokens it used in
 * Supabase. HandleResultMessage supplies text that was not streamed, completes the tools still
 * pending and posts the end of the turn. recordUsage gathers everything the request needs on the
 * calling thread and gives a detached thread copies of it, so the request does not depend on the
 * controller's lifetime. A shared count of these threads lets the program's end wait briefly for
 * them.
 */
#include <cc_controller.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <curl/curl.h>
#include <wx/log.h>

#include <nuv/agent_auth.h>
#include <chat_events.h>
#include <orvil_curl_easy.h>
#include <tools/tool_registry.h>

namespace
{
/// Longest a usage request may take.
constexpr long CC_USAGE_TIMEOUT_MS = 30000;


/// The usage threads still running; never destroyed, so that a thread ending during the
/// program's end finds it. Once the program ends, threads log nothing more.
struct CC_USAGE_THREADS
{
    // Guards running and ending; done is signalled when a thread has finished.
    std::mutex              mutex;
    std::condition_variable done;
    int                     running = 0;
    bool                    ending = false;
};


CC_USAGE_THREADS& ccUsageThreads()
{
    static CC_USAGE_THREADS* threads = new CC_USAGE_THREADS;
    return *threads;
}


/// At the program's end: waits a little for usage requests under way, then silences them.
struct CC_USAGE_SHUTDOWN
{
    ~CC_USAGE_SHUTDOWN()
    {
        CC_USAGE_THREADS&            threads = ccUsageThreads();
        std::unique_lock<std::mutex> lock( threads.mutex );
        // The wait releases the mutex, so threads can finish meanwhile, and holds it again on
        // return. A thread has therefore either done its logging before ending is set or sees the
        // flag.
        threads.done.wait_for( lock, std::chrono::milliseconds( 200 ), [&]() { return threads.running == 0; } );
        threads.ending = true;
    }
} s_ccUsageShutdown;


/// aText decoded from standard base64; false for a character outside the alphabet or a
/// misplaced "=".
bool ccDecodeBase64( const std::string& aText, std::string& aBytes )
{
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

    aBytes.clear();
    unsigned bits = 0;
    int      count = 0;
    size_t   padding = 0;

    for( char c : aText )
    {
        if( c == '=' )
        {
            ++padding;
            continue;
        }

        size_t value = alphabet.find( c );

        // Nothing but "=" may follow a "=".
        if( value == std::string::npos || padding > 0 )
            return false;

        // Six bits come in per character and a byte goes out once eight are there. For "TWE=", T
        // (19) and W (22) give 1238 with 12 bits; shifted right by 4 that is 77, "M". E (4) makes
        // 10 bits with the 4 left over and yields 97, "a"; the last 2 bits are dropped.
        bits = ( bits << 6 ) | static_cast<unsigned>( value );
        count += 6;

        if( count >= 8 )
        {
            count -= 8;
            aBytes += static_cast<char>( ( bits >> count ) & 0xff );
        }
    }

    return padding <= 2;
}
} // namespace


// Takes the "sub" claim from the middle part of a token of the form header.payload.signature. Any
// failure on the way gives "", which recordUsage takes as a reason to record nothing.
std::string CC_CONTROLLER::UserIdFromToken( const std::string& aToken )
{
    size_t first = aToken.find( '.' );

    if( first == std::string::npos || first + 1 >= aToken.size() )
        return std::string();

    size_t second = aToken.find( '.', first + 1 );

    if( second == std::string::npos )
        return std::string();

    std::string payload = aToken.substr( first + 1, second - first - 1 );

    // Tokens leave out the base64 padding. A length of 6 gets two "="; a length of 5, which no
    // valid encoding has, gets three and is refused by the decoder.
    while( payload.size() % 4 != 0 )
        payload += '=';

    // The URL variant of base64 differs from the standard alphabet in these two characters.
    for( char& c : payload )
    {
        if( c == '-' )
            c = '+';
        else if( c == '_' )
            c = '/';
    }

    std::string bytes;

    if( !ccDecodeBase64( payload, bytes ) || bytes.empty() )
        return std::string();

    // With exceptions off, bad JSON gives a discarded value, which the object test below rejects
    // too.
    nlohmann::json claims = nlohmann::json::parse( bytes, nullptr, false );

    if( !claims.is_object() )
        return std::string();

    auto sub = claims.find( "sub" );
    return sub != claims.end() && sub->is_string() ? sub->get<std::string>() : std::string();
}


void CC_CONTROLLER::HandleResultMessage( const nlohmann::json& aMessage )
{
    wxLogInfo( wxS( "CC_CONTROLLER: Result message received (historySize=%zu)" ), m_history.size() );

    auto member = [&]( const char* aKey ) -> const nlohmann::json*
    {
        if( !aMessage.is_object() )
            return nullptr;

        auto it = aMessage.find( aKey );
        return it != aMessage.end() ? &*it : nullptr;
    };

    if( const nlohmann::json* session = member( "session_id" ); session && session->is_string() )
        m_sessionId = session->get<std::string>();

    if( const nlohmann::json* result = member( "result" ); result && result->is_string() )
    {
        std::string text = result->get<std::string>();

        // Text that was already streamed must not appear twice, so the result's text is used only
        // when this turn has none; it is then posted as a single delta.
        if( !text.empty() && m_responseText.empty() )
        {
            m_responseText = text;
            PostChatEvent( m_owner, EVT_CHAT_TEXT_DELTA, ChatTextDeltaData{ m_responseText, text } );
        }
    }

    // These tools got no result of their own. They are completed before the turn's end is posted,
    // so the events arrive in that order.
    for( const std::string& id : m_pendingToolIds )
    {
        ChatToolCompleteData done;
        done.toolUseId = id;
        done.result = "(completed)";
        done.success = true;
        PostChatEvent( m_owner, EVT_CHAT_TOOL_COMPLETE, done );
    }

    m_pendingToolIds.clear();

    if( const nlohmann::json* usage = member( "usage" ); usage && usage->is_object() )
        recordUsage( *usage, member( "modelUsage" ) );

    // Cleared before the event is queued, so that its handler finds the controller idle.
    m_busy = false;
    PostChatEvent( m_owner, EVT_CHAT_TURN_COMPLETE, ChatTurnCompleteData{ m_toolStartCount > 0, false } );
}


void CC_CONTROLLER::recordUsage( const nlohmann::json& aUsage, const nlohmann::json* aModelUsage )
{
    // A count that is absent, not an integer or too large for an int becomes 0; 3000000000, for
    // example, exceeds 2147483647.
    auto count = [&]( const char* aKey ) -> int
    {
        auto it = aUsage.find( aKey );

        if( it == aUsage.end() || !it->is_number_integer() )
            return 0;

        // Unsigned values are tested first, since one above the int64_t range would turn negative
        // in the signed path.
        if( it->is_number_unsigned() )
            return it->get<uint64_t>() <= static_cast<uint64_t>( INT32_MAX ) ? static_cast<int>( it->get<uint64_t>() ) : 0;

        int64_t value = it->get<int64_t>();
        return value >= INT32_MIN && value <= INT32_MAX ? static_cast<int>( value ) : 0;
    };

    std::string model = "claude-code";

    // Member names are kept in byte order: the first is the smallest.
    if( aModelUsage && aModelUsage->is_object() && !aModelUsage->empty() )
        model = aModelUsage->begin().key();

    TOOL_REGISTRY& registry = TOOL_REGISTRY::Instance();
    std::string    url = registry.GetSupabaseUrl();
    std::string    key = registry.GetSupabaseKey();
    AGENT_AUTH*    auth = registry.GetAuth();

    // The row belongs to a signed-in user; without one nothing is sent.
    if( url.empty() || !auth || !auth->IsAuthenticated() )
        return;

    std::string token = auth->GetAccessToken();
    std::string userId = token.empty() ? std::string() : UserIdFromToken( token );

    if( userId.empty() )
        return;

    nlohmann::json row = { { "user_id", userId },
                           { "model", model },
                           { "input_tokens", count( "input_tokens" ) },
                           { "output_tokens", count( "output_tokens" ) },
                           { "cache_creation_tokens", count( "cache_creation_input_tokens" ) },
                           { "cache_read_tokens", count( "cache_read_input_tokens" ) },
                           { "cost_cents", 0 },
                           { "web_search_count", 0 },
                           { "web_fetch_count", 0 } };
    std::string body = row.dump( -1, ' ', false, nlohmann::json::error_handler_t::replace );

    {
        // Counted before the thread exists, so that the wait at the program's end cannot miss a
        // request that is just starting.
        std::lock_guard<std::mutex> lock( ccUsageThreads().mutex );
        ++ccUsageThreads().running;
    }

    // The thread gets its own copies of the strings, and the function is static, so the controller
    // may be gone before the request ends.
    std::thread( &CC_CONTROLLER::RecordApiUsage, url, key, token, body ).detach();
}


void CC_CONTROLLER::RecordApiUsage( std::string aBaseUrl, std::string aKey, std::string aToken, std::string aBody )
{
    long status = 0;
    bool failed = false;

    // An exception leaving a thread's function would terminate the program.
    try
    {
        ORVIL_CURL_EASY curl;
        curl.SetURL( aBaseUrl + "/rest/v1/api_usage" );
        curl.SetHeader( "Content-Type", "application/json" );
        curl.SetHeader( "apikey", aKey );
        curl.SetHeader( "Authorization", "Bearer " + aToken );
        curl.SetHeader( "Prefer", "return=minimal" );
        curl.SetPostFields( aBody );
        curl_easy_setopt( curl.GetCurl(), CURLOPT_TIMEOUT_MS, CC_USAGE_TIMEOUT_MS );
        curl.Perform();
        status = curl.GetResponseStatusCode();
    }
    catch( ... )
    {
        failed = true;
    }

    CC_USAGE_THREADS&           threads = ccUsageThreads();
    // Held while logging, so that ending cannot be set between the test and the log call.
    std::lock_guard<std::mutex> lock( threads.mutex );

    // Once the program ends the log may be gone: say nothing then.
    if( !threads.ending )
    {
        if( failed )
            wxLogWarning( wxS( "CC_CONTROLLER: Failed to record API usage" ) );
        else if( status >= 200 && status <= 299 )
            wxLogInfo( wxS( "CC_CONTROLLER: Recorded API usage" ) );
        else
            wxLogWarning( wxS( "CC_CONTROLLER: api_usage insert returned %d" ), static_cast<int>( status ) );
    }

    // Reached after a failure as well; otherwise the wait at the end would run its full 200
    // milliseconds.
    --threads.running;
    threads.done.notify_all();
}
