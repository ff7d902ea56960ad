/*
 * Wraps one libcurl easy handle for HTTP transfers with limits on size, speed and redirects. The
 * setters prepare the handle, Perform runs the transfer, and status, error text and body are read
 * afterwards. During a transfer libcurl calls the static onWrite and onTransfer, which get the
 * object back from their user pointer. When the wrapper itself stops a transfer it puts the reason
 * in m_failure, which then takes priority over libcurl's own error and status. Redirects are
 * followed either by libcurl or, when held to one origin, by performSameOrigin.
 */
#include <orvil_curl_easy.h>

#include <climits>
#include <cstring>
#include <mutex>
#include <ostream>

#include <arpa/inet.h>
#include <curl/curl.h>


ORVIL_CURL_EASY::ORVIL_CURL_EASY() :
        m_headers( nullptr ),
        m_output( nullptr ),
        m_interval( 0 ),
        m_called( false ),
        m_lastTotal( 0 ),
        m_downloaded( 0 )
{
    // libcurl's global set-up is not thread-safe; do it once, before the first handle.
    static std::once_flag once;
    std::call_once( once, []() { curl_global_init( CURL_GLOBAL_DEFAULT ); } );

    m_errorBuffer[0] = 0;
    m_CURL = curl_easy_init();

    // Without a handle the object still exists: setters that return bool mostly report false, and
    // Perform returns CURLE_FAILED_INIT.
    if( !m_CURL )
        return;

    // Only web addresses, also behind a redirect: never file:, ftp: and the like.
    curl_easy_setopt( m_CURL, CURLOPT_PROTOCOLS_STR, "http,https" );
    curl_easy_setopt( m_CURL, CURLOPT_REDIR_PROTOCOLS_STR, "http,https" );
    curl_easy_setopt( m_CURL, CURLOPT_MAXREDIRS, 10L );
    curl_easy_setopt( m_CURL, CURLOPT_SSL_VERIFYPEER, 1L );
    curl_easy_setopt( m_CURL, CURLOPT_SSL_VERIFYHOST, 2L );
    // A status of 400 or above becomes an error result instead of a body; SetKeepErrorBody
    // switches this off.
    curl_easy_setopt( m_CURL, CURLOPT_FAILONERROR, 1L );
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt( m_CURL, CURLOPT_NOSIGNAL, 1L );
    // libcurl keeps the raw addresses of this buffer and of the object, so the object must stay in
    // place as long as the handle is in use.
    curl_easy_setopt( m_CURL, CURLOPT_ERRORBUFFER, m_errorBuffer );
    curl_easy_setopt( m_CURL, CURLOPT_WRITEFUNCTION, &ORVIL_CURL_EASY::onWrite );
    curl_easy_setopt( m_CURL, CURLOPT_WRITEDATA, this );
}


ORVIL_CURL_EASY::~ORVIL_CURL_EASY()
{
    // The handle goes first, since it still refers to the header list, which libcurl does not
    // copy.
    if( m_CURL )
        curl_easy_cleanup( m_CURL );

    if( m_headers )
        curl_slist_free_all( m_headers );
}


std::string ORVIL_CURL_EASY::Escape( const std::string& aText )
{
    // libcurl takes the length as an int, so a longer text would be cut by the cast. An empty
    // result stands for failure as well as for empty input.
    if( aText.size() > static_cast<size_t>( INT_MAX ) )
        return std::string();

    char* escaped = curl_easy_escape( m_CURL, aText.data(), static_cast<int>( aText.size() ) );

    if( !escaped )
        return std::string();

    std::string result( escaped );
    // The string was allocated by libcurl and has to be released by it, after the copy is made.
    curl_free( escaped );
    return result;
}


bool ORVIL_CURL_EASY::SetURL( const std::string& aUrl )
{
    // Kept as well as handed to libcurl, because performSameOrigin needs the starting address to
    // work out the permitted origin.
    m_url = aUrl;
    return m_CURL && curl_easy_setopt( m_CURL, CURLOPT_URL, aUrl.c_str() ) == CURLE_OK;
}


bool ORVIL_CURL_EASY::SetFollowRedirects( bool aFollow )
{
    m_followRedirects = aFollow;
    return m_CURL && curl_easy_setopt( m_CURL, CURLOPT_FOLLOWLOCATION, aFollow ? 1L : 0L ) == CURLE_OK;
}


void ORVIL_CURL_EASY::SetTransferCallback( const TRANSFER_CALLBACK& aCallback, size_t aIntervalMicroseconds )
{
    m_callback = aCallback;
    // The interval is the shortest gap between two callback calls, apart from the exceptions made
    // in transfer.
    m_interval = std::chrono::microseconds( aIntervalMicroseconds );

    if( !m_CURL )
        return;

    curl_easy_setopt( m_CURL, CURLOPT_XFERINFOFUNCTION, &ORVIL_CURL_EASY::onTransfer );
    curl_easy_setopt( m_CURL, CURLOPT_XFERINFODATA, this );
    // libcurl reports no progress unless this is switched off, so an empty callback also ends the
    // reports.
    curl_easy_setopt( m_CURL, CURLOPT_NOPROGRESS, aCallback ? 0L : 1L );
}


// Ends a transfer that stays below aBytesPerSecond for aSeconds. Unlike a total time limit, this
// lets a large but steady download finish.
bool ORVIL_CURL_EASY::SetStallTimeout( long aBytesPerSecond, long aSeconds )
{
    return m_CURL && curl_easy_setopt( m_CURL, CURLOPT_LOW_SPEED_LIMIT, aBytesPerSecond ) == CURLE_OK
           && curl_easy_setopt( m_CURL, CURLOPT_LOW_SPEED_TIME, aSeconds ) == CURLE_OK;
}


bool ORVIL_CURL_EASY::SetHeader( const std::string& aName, const std::string& aValue )
{
    // A line break would start a header of the caller's input's choosing.
    if( aName.find_first_of( "\r\n:" ) != std::string::npos || aValue.find_first_of( "\r\n" ) != std::string::npos )
        return false;

    // libcurl drops a header given without a value, its own defaults included.
    std::string line = aValue.empty() ? aName + ":" : aName + ": " + aValue;
    // The append leaves the old list intact when it fails, so m_headers is only replaced on
    // success. A name that was set before is added again, not replaced.
    curl_slist* list = curl_slist_append( m_headers, line.c_str() );

    if( !list )
        return false;

    m_headers = list;
    return true;
}


bool ORVIL_CURL_EASY::SetPostFields( const std::string& aBody )
{
    // The size must be set before the body: COPYPOSTFIELDS copies at once and would otherwise
    // measure the data up to its first zero byte. It also turns the request into a POST.
    return m_CURL && curl_easy_setopt( m_CURL, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>( aBody.size() ) ) == CURLE_OK
           && curl_easy_setopt( m_CURL, CURLOPT_COPYPOSTFIELDS, aBody.data() ) == CURLE_OK;
}


long ORVIL_CURL_EASY::GetResponseStatusCode()
{
    long status = 0;

    // A transfer ended by this wrapper's own limits has no answer to report.
    if( !m_failure.empty() )
        return 0;

    if( !m_CURL || curl_easy_getinfo( m_CURL, CURLINFO_RESPONSE_CODE, &status ) != CURLE_OK )
        return 0;

    return status;
}


int ORVIL_CURL_EASY::Perform()
{
    if( !m_CURL )
        return CURLE_FAILED_INIT;

    // Handed over here because SetHeader may have started the list since the last transfer. A null
    // list restores libcurl's own headers.
    curl_easy_setopt( m_CURL, CURLOPT_HTTPHEADER, m_headers );

    // Everything left from an earlier transfer is reset, so the same object can perform again
    // without reporting an old failure or counting old bytes against the limit.
    m_errorBuffer[0] = 0;
    m_failure.clear();
    m_called = false;
    m_lastTotal = 0;
    m_downloaded = 0;
    m_body.clear();

    CURLcode result = m_followRedirects && m_sameOrigin ? static_cast<CURLcode>( performSameOrigin() )
                                                        : curl_easy_perform( m_CURL );

    // When the announced length is already too large, libcurl stops by itself and onWrite never
    // sets the reason, so it is filled in here.
    if( result == CURLE_FILESIZE_EXCEEDED && m_failure.empty() )
        m_failure = "response larger than " + std::to_string( m_maxBody ) + " bytes";

    // Progress calls are rate-limited, so the last bytes may not have been seen by the callback.
    if( result == CURLE_OK && m_callback )
    {
        curl_off_t total = 0;
        curl_easy_getinfo( m_CURL, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total );

        // libcurl gives -1 for an unknown length; the callback sees 0 instead.
        size_t dlTotal = total > 0 ? static_cast<size_t>( total ) : 0;

        // The forced call skips the rate limit. The callback can still refuse here, which turns a
        // finished transfer into an aborted one.
        if( transfer( dlTotal, m_downloaded, 0, 0, true ) != 0 )
            result = CURLE_ABORTED_BY_CALLBACK;
    }

    // A transfer ended by a limit leaves nothing that could pass for a whole answer.
    if( !m_failure.empty() )
        m_body.clear();

    return result;
}


std::string ORVIL_CURL_EASY::GetErrorText( int aCode )
{
    // libcurl would only speak of a write error when onWrite stopped the transfer, so the
    // wrapper's own reason is the more useful text.
    if( !m_failure.empty() )
        return m_failure;

    std::string text = curl_easy_strerror( static_cast<CURLcode>( aCode ) );

    if( m_errorBuffer[0] )
        text += std::string( ": " ) + m_errorBuffer;

    return text;
}


size_t ORVIL_CURL_EASY::onWrite( char* aData, size_t aSize, size_t aCount, void* aThis )
{
    ORVIL_CURL_EASY* self = static_cast<ORVIL_CURL_EASY*>( aThis );
    size_t           bytes = aSize * aCount;

    self->m_downloaded += bytes;

    // Covers answers that do not announce their length. With a limit of 1000, chunks of 900 and
    // 200 bytes make 1100, so the second is refused; returning 0 tells libcurl to stop. A limit of
    // 0 means none.
    if( self->m_maxBody > 0 && self->m_downloaded > self->m_maxBody )
    {
        self->m_failure = "response larger than " + std::to_string( self->m_maxBody ) + " bytes";
        return 0;
    }

    if( !self->m_output )
    {
        // Running out of memory throws, and an exception must not pass through libcurl's C code,
        // so it becomes a short count.
        try
        {
            self->m_body.append( aData, bytes );
        }
        catch( ... )
        {
            return 0;
        }

        return bytes;
    }

    try
    {
        self->m_output->write( aData, static_cast<std::streamsize>( bytes ) );
    }
    catch( ... )
    {
        return 0;
    }

    // A short count makes libcurl end the transfer with a write error.
    return self->m_output->good() ? bytes : 0;
}


// Has the signature that libcurl's progress option expects. Negative counts are clamped, since a
// cast to size_t would make them huge.
int ORVIL_CURL_EASY::onTransfer( void* aThis, long long aDlTotal, long long aDlNow, long long aUlTotal,
                                 long long aUlNow )
{
    auto toSize = []( long long aValue )
    {
        return aValue > 0 ? static_cast<size_t>( aValue ) : size_t( 0 );
    };

    ORVIL_CURL_EASY* self = static_cast<ORVIL_CURL_EASY*>( aThis );
    return self->transfer( toSize( aDlTotal ), toSize( aDlNow ), toSize( aUlTotal ), toSize( aUlNow ), false );
}


// A result other than 0 makes libcurl abort the transfer. Calls are dropped while the interval
// runs, except the first one, a forced one and one with a changed download total: a total going
// from 0 to 5000 passes at once.
int ORVIL_CURL_EASY::transfer( size_t aDlTotal, size_t aDlNow, size_t aUlTotal, size_t aUlNow, bool aForce )
{
    if( !m_callback )
        return 0;

    // The steady clock does not jump when the system time is changed, so the interval stays true.
    auto now = std::chrono::steady_clock::now();

    // A newly announced total is passed on at once, so a size check need not wait.
    if( !aForce && m_called && aDlTotal == m_lastTotal && now - m_lastCall < m_interval )
        return 0;

    m_called = true;
    m_lastCall = now;
    m_lastTotal = aDlTotal;

    try
    {
        return m_callback( aDlTotal, aDlNow, aUlTotal, aUlNow );
    }
    catch( ... )
    {
        // Nothing may cross libcurl's C frames.
        return 1;
    }
}


// With aKeep set, an answer such as 404 ends with CURLE_OK and its body is kept, so the caller
// must look at the status code.
bool ORVIL_CURL_EASY::SetKeepErrorBody( bool aKeep )
{
    return m_CURL && curl_easy_setopt( m_CURL, CURLOPT_FAILONERROR, aKeep ? 0L : 1L ) == CURLE_OK;
}


bool ORVIL_CURL_EASY::SetConnectTimeout( long aSeconds )
{
    return m_CURL && curl_easy_setopt( m_CURL, CURLOPT_CONNECTTIMEOUT, aSeconds ) == CURLE_OK;
}


// Works in two places: libcurl checks the announced length, and onWrite counts the bytes that
// really arrive. 0 lifts both limits.
void ORVIL_CURL_EASY::SetMaxResponseSize( size_t aBytes )
{
    m_maxBody = aBytes;

    // An announced length above the limit fails before the body comes.
    if( m_CURL )
        curl_easy_setopt( m_CURL, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>( aBytes ) );
}


// Takes effect only while following redirects is switched on, as Perform asks for both.
void ORVIL_CURL_EASY::SetSameOriginRedirects( bool aSameOrigin )
{
    m_sameOrigin = aSameOrigin;
}


namespace
{
/// Scheme, host and port of aUrl in lower case ("https://host:443"); empty when it does not parse.
std::string curlUrlOrigin( const std::string& aUrl )
{
    CURLU* url = curl_url();

    if( !url )
        return std::string();

    std::string origin;

    if( curl_url_set( url, CURLUPART_URL, aUrl.c_str(), 0 ) == CURLUE_OK )
    {
        // Null at first, so that those not reached after a failed call can still go to curl_free,
        // which ignores null.
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;

        if( curl_url_get( url, CURLUPART_SCHEME, &scheme, 0 ) == CURLUE_OK
            && curl_url_get( url, CURLUPART_HOST, &host, 0 ) == CURLUE_OK
            && curl_url_get( url, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT ) == CURLUE_OK )
        {
            origin = std::string( scheme ) + "://" + host + ":" + port;

            // Changes only ASCII letters, so the result does not depend on the locale.
            for( char& c : origin )
                c = static_cast<char>( c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c );
        }

        curl_free( scheme );
        curl_free( host );
        curl_free( port );
    }

    curl_url_cleanup( url );
    return origin;
}
} // namespace


// True for https to any host and for plain http to this machine only. An address that does not
// parse has an empty origin and fails both prefix tests.
bool ORVIL_CURL_EASY::IsSecureOrLoopback( const std::string& aUrl )
{
    std::string origin = curlUrlOrigin( aUrl );

    if( origin.rfind( "https://", 0 ) == 0 )
        return true;

    if( origin.rfind( "http://", 0 ) != 0 )
        return false;

    std::string host = origin.substr( 7, origin.rfind( ':' ) - 7 );
    in_addr     address{};

    if( host == "localhost" || host == "[::1]" )
        return true;

    // 127.0.0.0/8, written as a plain address (not a name that merely begins with 127.).
    return inet_pton( AF_INET, host.c_str(), &address ) == 1 && ( ntohl( address.s_addr ) >> 24 ) == 127;
}


int ORVIL_CURL_EASY::performSameOrigin()
{
    // Taken once from the starting address, so each hop is compared with that and not with the hop
    // before.
    const std::string origin = curlUrlOrigin( m_url );
    const long        maxRedirects = 10;

    // libcurl must hand back each redirect unfollowed, so that its target can be checked before
    // any request goes there.
    curl_easy_setopt( m_CURL, CURLOPT_FOLLOWLOCATION, 0L );

    for( long hops = 0;; ++hops )
    {
        CURLcode result = curl_easy_perform( m_CURL );

        if( result != CURLE_OK )
            return result;

        long status = 0;
        curl_easy_getinfo( m_CURL, CURLINFO_RESPONSE_CODE, &status );

        char* location = nullptr;
        // libcurl has already resolved a relative Location into a full address here; the pointer
        // stays null when the answer names no target.
        curl_easy_getinfo( m_CURL, CURLINFO_REDIRECT_URL, &location );

        if( status < 300 || status > 399 || !location )
            return CURLE_OK;

        // The pointer belongs to the handle and may not survive its next use, so the address is
        // copied.
        std::string next( location );

        // Ten redirects are followed; an eleventh arrives with hops at 10 and is refused.
        if( hops >= maxRedirects )
        {
            m_failure = "too many redirects";
            return CURLE_TOO_MANY_REDIRECTS;
        }

        // The empty test is needed because two addresses that do not parse would both give "" and
        // compare as equal.
        if( origin.empty() || curlUrlOrigin( next ) != origin )
        {
            m_failure = "redirect refused: " + curlUrlOrigin( next ) + " is not the address asked for";
            return CURLE_REMOTE_ACCESS_DENIED;
        }

        // As browsers do: 303, and 301 or 302 after a POST, go on as a GET without a body.
        char* method = nullptr;
        curl_easy_getinfo( m_CURL, CURLINFO_EFFECTIVE_METHOD, &method );
        bool post = method && std::strcmp( method, "POST" ) == 0;

        // Other redirects, such as 307 and 308, skip this and repeat the request with its method
        // and body.
        if( status == 303 || ( post && ( status == 301 || status == 302 ) ) )
            curl_easy_setopt( m_CURL, CURLOPT_HTTPGET, 1L );

        curl_easy_setopt( m_CURL, CURLOPT_URL, next.c_str() );
        // What was collected from the redirect answer is dropped, so the body holds only the final
        // answer and the size limit counts each answer afresh.
        m_body.clear();
        m_downloaded = 0;
    }
}
