/*
 * Signs the user in through the browser and keeps the resulting session usable and shared between
 * programs. StartSignIn opens the sign-in page, HandleOAuthCallback takes the tokens from the
 * returning URL, and IsAuthenticated and GetAccessToken renew them through RefreshToken near
 * expiry. Tokens go to the secret store, the other details to a JSON file, and the access token
 * also to the environment for GetTokenFromEnvironment. m_mutex is recursive because methods that
 * lock it call one another. Configure comes first, as it supplies the service address and loads
 * the stored session.
 */
#include <nuv/agent_auth.h>

#include <launch_external.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <common_settings.h>
#include <nuv/auth_callback_server.h>
#include <nuv/url_query.h>
#include <orvil_curl_easy.h>
#include <paths.h>
#include <qoplatform/secrets.h>

AGENT_AUTH* AGENT_AUTH::s_instance = nullptr;

namespace
{
const wxChar* const TRACE_AGENT = wxS( "Agent" );
const char* const   ENV_TOKEN = AGENT_AUTH::TOKEN_VARIABLE;
const char* const   PLACEHOLDER_EMAIL = "unknown-user@nuv.invalid";

/// Guards s_instance. Taken before a session's own lock, never while holding one.
std::mutex& instanceLock()
{
    static std::mutex s_lock;
    return s_lock;
}

/// Guards the store notice; may be taken while a session's lock is held.
std::mutex& noticeLock()
{
    static std::mutex s_lock;
    return s_lock;
}

std::function<void()> s_onStoreUnavailable;
bool                  s_storeNoticeGiven = false;

bool isUtf8( const std::string& aText )
{
    // With a null target ToWChar only measures, so the text is checked without a buffer for the
    // result.
    return aText.empty() || wxConvUTF8.ToWChar( nullptr, 0, aText.data(), aText.size() ) != wxCONV_FAILED;
}

std::string randomState()
{
    std::random_device device;
    char               text[33];

    // Four values of 8 hex digits make 32 characters. Each snprintf also writes a terminator that
    // the next one overwrites, and the last, starting at offset 24, ends exactly at the 33rd byte.
    for( int i = 0; i < 4; ++i )
        snprintf( text + 8 * i, 9, "%08x", static_cast<unsigned>( device() ) );

    return std::string( text, 32 );
}

const wxString SECRET_SERVICE = wxS( "nuv-agent-session" );
const wxString SECRET_KEY = wxS( "tokens" );
} // namespace


// Swaps the last folder of the program's own data directory for "orvil", so a/b/prog gives
// a/b/orvil/agent_session.json. Programs with different names but the same parent folder thus
// share one session, which is why RefreshToken rereads it.
std::string GetAgentSessionFilePath()
{
    wxFileName dir = wxFileName::DirName( wxStandardPaths::Get().GetUserDataDir() );

    if( dir.GetDirCount() > 0 )
        dir.RemoveLastDir();

    dir.AppendDir( wxS( "orvil" ) );
    dir.SetFullName( wxS( "agent_session.json" ) );
    return std::string( dir.GetFullPath().fn_str() );
}


// Looks first in the source tree this was built from: the folder of __FILE__, root/common/nuv,
// loses two levels and gains "agent", which gives root/agent/supabase_config.json. Failing that,
// the stock data folder is tried; an empty result means that neither has the file.
std::string GetSupabaseConfigPath()
{
    wxFileName source( wxString::FromUTF8( __FILE__ ) );
    wxFileName dev = wxFileName::DirName( source.GetPath() );

    if( dev.GetDirCount() >= 2 )
    {
        dev.RemoveLastDir();
        dev.RemoveLastDir();
        dev.AppendDir( wxS( "agent" ) );
        dev.SetFullName( wxS( "supabase_config.json" ) );

        if( dev.FileExists() )
            return std::string( dev.GetFullPath().fn_str() );
    }

    wxFileName stock( PATHS::GetStockDataPath(), wxS( "supabase_config.json" ) );

    if( stock.FileExists() )
        return std::string( stock.GetFullPath().fn_str() );

    return std::string();
}


void ReadSupabaseConfig( std::string& aProjectUrl, std::string& aPublishableKey )
{
    aProjectUrl.clear();
    aPublishableKey.clear();

    std::string path = GetSupabaseConfigPath();

    if( path.empty() )
        return;

    try
    {
        // A file that cannot be opened makes parse throw as well, so one handler covers both
        // cases.
        std::ifstream  in( path );
        nlohmann::json config = nlohmann::json::parse( in );
        aProjectUrl = config.value( "project_url", std::string() );
        aPublishableKey = config.value( "publishable_key", std::string() );
    }
    catch( const std::exception& )
    {
        // The first value may already be set when the second throws; half a configuration is not
        // returned.
        aProjectUrl.clear();
        aPublishableKey.clear();
    }
}


AGENT_AUTH::AGENT_AUTH() :
        m_signInPageUrl( COMMON_SETTINGS::SiteBaseUrl() + "/auth" )
{
}


AGENT_AUTH::~AGENT_AUTH()
{
    std::lock_guard<std::mutex> lock( instanceLock() );

    // A later Configure on another object may have replaced the pointer, and the temporary object
    // in GetTokenFromEnvironment never sets it, so only the registered object clears it.
    if( s_instance == this )
        s_instance = nullptr;
}


void AGENT_AUTH::Configure( const std::string& aProjectUrl, const std::string& aPublishableKey )
{
    {
        // This scope ends before instanceLock is taken, because GetTokenFromEnvironment nests the
        // two locks the other way round and holding both here could deadlock.
        std::lock_guard<std::recursive_mutex> lock( m_mutex );
        m_projectUrl = aProjectUrl;
        m_publishableKey = aPublishableKey;
    }

    {
        std::lock_guard<std::mutex> lock( instanceLock() );
        s_instance = this;
    }

    // Replaces whatever the members held with the stored session; without a session file they end
    // up empty.
    LoadSession();
}


void AGENT_AUTH::SetCallbackHandler( wxEvtHandler* aHandler )
{
    m_callbackHandler = aHandler;
}


void AGENT_AUTH::SetOnSessionChanged( std::function<void()> aCallback )
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );
    m_onSessionChanged = std::move( aCallback );
}


void AGENT_AUTH::SetOnStoreUnavailable( std::function<void()> aCallback )
{
    std::lock_guard<std::mutex> lock( noticeLock() );
    s_onStoreUnavailable = std::move( aCallback );
    // A newly set callback can get its own notice even if one was already given in this process.
    s_storeNoticeGiven = false;
}


// Prefers a local callback server, whose redirect address goes into the sign-in URL. Without a
// handler, or when the server does not start, the redirect uses the program's own URL scheme, and
// a browser that does not open is then reported in a message box.
bool AGENT_AUTH::StartSignIn( const std::string& aSuffix, std::string* aUrl )
{
    std::string state = randomState();

    if( m_callbackHandler )
    {
        auto server = std::make_unique<AUTH_CALLBACK_SERVER>( m_callbackHandler );
        // Replaces the server of an earlier sign-in attempt, so at most one is kept.
        m_callbackServer = std::move( server );

        if( m_callbackServer->Start() )
        {
            std::string redirect = m_callbackServer->GetRedirectUri( aSuffix );
            // Set before the browser opens, so that the expected state is in place when the
            // callback arrives.
            m_callbackServer->SetExpectedState( state );

            // The manager's listener also passes the hosted-git account callback on.
            if( aSuffix.empty() )
                m_callbackServer->AcceptPathsHolding( "vcs-callback" );

            std::string url = m_signInPageUrl + "?redirect_uri=" + redirect + "&signout=true&state=" + state;

            if( aUrl )
                *aUrl = url;

            openInBrowser( url, true );
            return true;
        }

        m_callbackServer.reset();
    }

    std::string redirect = "nuv://callback" + ( aSuffix.empty() ? std::string() : "/" + aSuffix );
    std::string url = m_signInPageUrl + "?redirect_uri=" + redirect + "&signout=true&state=" + state;

    if( openInBrowser( url, false ) )
        return true;

    wxMessageBox( _( "Could not open browser. Please check your default browser settings." ), _( "Error" ),
                  wxOK | wxICON_ERROR );
    return false;
}


bool AGENT_AUTH::openInBrowser( const std::string& aUrl, bool aPortalFirst )
{
    // The portal is tried only on request, and a failure there falls through to the default
    // browser.
    if( aPortalFirst && OpenThroughDesktopPortal( aUrl ) )
        return true;

    return wxLaunchDefaultBrowser( wxString::FromUTF8( aUrl ) );
}


// An error reply, a missing access token and broken text are all rejected before a member changes,
// so a refused callback leaves the current session as it was. Otherwise the tokens are stored,
// missing user details fetched, the session saved and the listener told, in that order.
bool AGENT_AUTH::HandleOAuthCallback( const std::string& aCallbackUrl, std::string* aError )
{
    std::map<std::string, std::string> query = NUV::ParseQueryParams( aCallbackUrl );
    std::string                        error;
    std::function<void()>              changed;

    auto fail = [&]( const std::string& aText )
    {
        if( aError )
            *aError = aText;

        return false;
    };

    if( query.count( "error" ) )
    {
        // The description is the fuller text; the bare error code stands in when none was sent.
        error = query.count( "error_description" ) ? query["error_description"] : query["error"];
        wxLogTrace( TRACE_AGENT, wxS( "OAuth error: %s" ), wxString::FromUTF8( error ) );
        return fail( error );
    }

    if( !query.count( "access_token" ) )
        return fail( "No access token in callback" );

    // saveTokens replaces invalid UTF-8 when it writes JSON and would thereby store a different
    // token, so such text is refused here.
    for( const char* key : { "access_token", "refresh_token", "user_email" } )
    {
        if( query.count( key ) && !isUtf8( query[key] ) )
            return fail( "Invalid value in callback" );
    }

    {
        std::lock_guard<std::recursive_mutex> lock( m_mutex );

        m_accessToken = query["access_token"];

        if( query.count( "refresh_token" ) )
            m_refreshToken = query["refresh_token"];

        if( query.count( "expires_in" ) )
        {
            const std::string& text = query["expires_in"];
            long long          seconds = 0;
            // The number has to span the whole text: "3600" at time 1700000000 gives an expiry of
            // 1700003600, while "3600s" stops short of the end and is ignored.
            auto [end, ec] = std::from_chars( text.data(), text.data() + text.size(), seconds );

            // A value that is not a whole number of seconds leaves the expiry as it was.
            if( ec == std::errc() && end == text.data() + text.size() )
                m_tokenExpiry = seconds + now();
        }

        if( query.count( "user_email" ) )
            m_userEmail = query["user_email"];

        // Needs the access token stored above, and runs before SaveSession so that fetched details
        // reach the file.
        if( m_userEmail.empty() || m_firstName.empty() )
            fetchUser();

        SaveSession();
        // Copied under the lock and called after its release, so that the listener does not run
        // with the session locked.
        changed = m_onSessionChanged;
    }

    if( changed )
        changed();

    return true;
}


// Expects m_mutex to be held by the caller. A status other than 200 leaves the user details as
// they are.
void AGENT_AUTH::fetchUser()
{
    std::string body;
    long        status = request( m_projectUrl + "/auth/v1/user",
                                  { { "apikey", m_publishableKey }, { "Authorization", "Bearer " + m_accessToken } },
                                  nullptr, body );

    if( status != 200 )
        return;

    try
    {
        nlohmann::json user = nlohmann::json::parse( body );

        // An address already known, for example from the callback, is kept.
        if( m_userEmail.empty() )
            m_userEmail = user.at( "email" ).get<std::string>();

        if( user.is_object() && user.contains( "user_metadata" ) && user["user_metadata"].is_object() )
        {
            const nlohmann::json& meta = user["user_metadata"];

            if( meta.contains( "avatar_url" ) )
                m_avatarUrl = meta["avatar_url"].get<std::string>();

            if( meta.contains( "full_name" ) )
            {
                std::string name = meta["full_name"].get<std::string>();
                // Takes the first word: "First Last" gives "First", and a name without a space is
                // taken whole because find returns npos.
                m_firstName = name.substr( 0, name.find( ' ' ) );
            }
        }
    }
    catch( const std::exception& )
    {
        // A reply without a usable email still ends with a non-empty address, while one that was
        // already read survives a bad field in the metadata.
        if( m_userEmail.empty() )
            m_userEmail = PLACEHOLDER_EMAIL;
    }
}


// Sends a POST when aPostBody is given, and returns the HTTP status, or 0 when the request brought
// no usable answer. RefreshToken relies on that 0 to tell a network failure from a refusal by the
// service.
long AGENT_AUTH::request( const std::string& aUrl, const std::map<std::string, std::string>& aHeaders,
                          const std::string* aPostBody, std::string& aBody )
{
    ORVIL_CURL_EASY    curl;
    std::ostringstream out;

    curl.SetURL( aUrl );
    curl.SetOutputStream( &out );

    for( const auto& [name, value] : aHeaders )
        curl.SetHeader( name, value );

    // libcurl copies the text, so aPostBody need not outlive this call.
    if( aPostBody )
        curl_easy_setopt( curl.GetCurl(), CURLOPT_COPYPOSTFIELDS, aPostBody->c_str() );

    // The GUI thread may be waiting on the lock held across this request.
    curl_easy_setopt( curl.GetCurl(), CURLOPT_TIMEOUT_MS, m_requestTimeoutMs );
    curl_easy_setopt( curl.GetCurl(), CURLOPT_CONNECTTIMEOUT_MS, m_requestTimeoutMs );

    int  code = curl.Perform();
    long status = 0;
    // The status can already read 200 when a transfer breaks off halfway, which is why the result
    // code is looked at as well. CURLE_HTTP_RETURNED_ERROR keeps its status, since the service did
    // answer.
    curl_easy_getinfo( curl.GetCurl(), CURLINFO_RESPONSE_CODE, &status );

    // Cut short (a time-out included): no usable answer.
    if( code != 0 && code != CURLE_HTTP_RETURNED_ERROR )
        status = 0;

    aBody = out.str();
    return status;
}


// Asks for more than REFRESH_MARGIN_S seconds of remaining life, so that renewal starts while the
// token can still serve if the renewal fails. An expiry of 0, as SignOut leaves it, fails both
// this test and notExpired.
bool AGENT_AUTH::validWithMargin() const
{
    return now() + REFRESH_MARGIN_S < m_tokenExpiry;
}


bool AGENT_AUTH::notExpired() const
{
    return now() < m_tokenExpiry;
}


// May block for the length of a network request, because RefreshToken runs with the lock held.
bool AGENT_AUTH::IsAuthenticated()
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );

    if( m_accessToken.empty() )
        return false;

    if( validWithMargin() )
        return true;

    if( RefreshToken() )
        return true;

    // RefreshToken also returns false for a token that is inside the margin but not expired, and
    // it may have replaced the token from disk, so both conditions are tested afresh.
    return !m_accessToken.empty() && notExpired();
}


// Takes the same steps as IsAuthenticated but hands out the token; an empty text means there is
// none that is still unexpired.
std::string AGENT_AUTH::GetAccessToken()
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );

    if( m_accessToken.empty() )
        return std::string();

    if( validWithMargin() || RefreshToken() )
        return m_accessToken;

    if( !m_accessToken.empty() && notExpired() )
        return m_accessToken;

    return std::string();
}


// Tries the disk, then the service, then the disk again. False can still leave a usable token,
// which callers check with notExpired. The stored session is cleared only when the service
// answered with a refusal and the token on hand has expired.
bool AGENT_AUTH::RefreshToken()
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );

    // Another program may have renewed the session already. A renewal brings a new refresh token
    // too, so the one in memory can be out of date.
    ReloadFromDisk();

    if( !m_accessToken.empty() && validWithMargin() )
    {
        wxLogTrace( TRACE_AGENT, wxS( "Token already refreshed by another instance" ) );
        return true;
    }

    if( m_refreshToken.empty() )
        return false;

    std::string body;
    std::string post = nlohmann::json( { { "refresh_token", m_refreshToken } } ).dump();
    long        status = request( m_projectUrl + "/auth/v1/token?grant_type=refresh_token",
                                  { { "apikey", m_publishableKey }, { "Content-Type", "application/json" } },
                                  &post, body );

    try
    {
        // Goes to the handler below, which keeps the stored session; falling through could clear
        // it for a mere network failure.
        if( status == 0 )
            throw std::runtime_error( "no answer from the service" );

        if( status == 200 )
        {
            nlohmann::json reply = nlohmann::json::parse( body );
            // All three values are read before a member is assigned, so a reply that lacks one
            // throws and leaves the present tokens in place.
            std::string    access = reply.at( "access_token" ).get<std::string>();
            std::string    refresh = reply.at( "refresh_token" ).get<std::string>();
            int64_t        expiresIn = reply.at( "expires_in" ).get<int64_t>();

            m_accessToken = access;
            m_refreshToken = refresh;
            m_tokenExpiry = now() + expiresIn;
            // Makes the new pair available to other programs, which reload it at the start of
            // their own RefreshToken.
            SaveSession();
            wxLogTrace( TRACE_AGENT, wxS( "Token refreshed successfully" ) );
            return true;
        }
    }
    catch( const std::exception& e )
    {
        // Also a request that timed out: the stored session is kept, never cleared.
        wxLogTrace( TRACE_AGENT, wxS( "Token refresh exception: %s" ), e.what() );
        ReloadFromDisk();
        return !m_accessToken.empty() && validWithMargin();
    }

    wxLogTrace( TRACE_AGENT, wxS( "Token refresh failed with code %ld, checking disk" ), status );
    // The refusal may only mean that another program used this refresh token first, in which case
    // its newer session is on disk.
    ReloadFromDisk();

    if( validWithMargin() )
    {
        wxLogTrace( TRACE_AGENT, wxS( "Token recovered from disk after failed refresh" ) );
        return true;
    }

    if( notExpired() )
    {
        wxLogTrace( TRACE_AGENT, wxS( "Token refresh failed but token still valid, keeping session" ) );
        return false;
    }

    wxLogTrace( TRACE_AGENT, wxS( "Token refresh failed definitively, clearing session" ) );
    ClearSession();
    return false;
}


void AGENT_AUTH::SignOut()
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );

    m_accessToken.clear();
    m_refreshToken.clear();
    m_userEmail.clear();
    m_firstName.clear();
    m_avatarUrl.clear();
    m_tokenExpiry = 0;
    // Removes the stored copies only, which is why the members are emptied above.
    ClearSession();
    wxLogTrace( TRACE_AGENT, wxS( "Signed out" ) );

    if( m_onSessionChanged )
        m_onSessionChanged();
}


void AGENT_AUTH::SaveSession()
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );

    // The tokens go to the secret store; the file keeps the rest.
    nlohmann::json session = { { "avatar_url", m_avatarUrl },
                               { "first_name", m_firstName },
                               { "token_expiry", m_tokenExpiry },
                               { "user_email", m_userEmail } };

    // Child processes inherit the variable. Its form is token, bar, expiry, for example
    // abc|1700003600, which GetTokenFromEnvironment splits again. An empty token leaves it alone;
    // ClearSession is what unsets it.
    if( !m_accessToken.empty() )
        setenv( ENV_TOKEN, ( m_accessToken + "|" + std::to_string( m_tokenExpiry ) ).c_str(), 1 );

    // A failing store does not stop the save: the tokens remain in memory and in the environment,
    // and the file is still written.
    if( !saveTokens( m_accessToken, m_refreshToken ) )
        storeUnavailable();

    // Invalid UTF-8 is replaced, because the default error handler of dump would throw.
    std::string text = session.dump( -1, ' ', false, nlohmann::json::error_handler_t::replace );

    if( WriteSessionFile( text ) )
        wxLogTrace( TRACE_AGENT, wxS( "Saved session to secure storage" ) );
    else
        wxLogTrace( TRACE_AGENT, wxS( "FAILED to save session to disk (path: %s)" ), GetAgentSessionFilePath() );
}


void AGENT_AUTH::storeUnavailable()
{
    std::function<void()> notice;

    {
        std::lock_guard<std::mutex> lock( noticeLock() );

        if( s_storeNoticeGiven )
            return;

        s_storeNoticeGiven = true;
        // Copied so that it runs outside noticeLock, which is not recursive: a notice that calls
        // SetOnStoreUnavailable would otherwise deadlock. SaveSession still holds the session's
        // lock, so a notice must not wait for a thread that needs the session.
        notice = s_onStoreUnavailable;
    }

    wxLogTrace( TRACE_AGENT, wxS( "Secret store unavailable; the session lasts this run only" ) );

    if( notice )
        notice();
    else
        wxLogWarning( _( "The desktop's secret store is not available: you will have to sign in again "
                         "the next time you start the program." ) );
}


void AGENT_AUTH::ClearSession()
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );

    // File, secret and variable have to go together, since ReloadFromDisk or
    // GetTokenFromEnvironment could pick up a copy left behind.
    unlink( GetAgentSessionFilePath().c_str() );
    removeTokens();
    unsetenv( ENV_TOKEN );
    wxLogTrace( TRACE_AGENT, wxS( "Cleared session from secure storage" ) );
}


void AGENT_AUTH::LoadSession()
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );

    // Starting from an empty session makes a missing file mean signed out instead of keeping the
    // previous user.
    m_accessToken.clear();
    m_refreshToken.clear();
    m_userEmail.clear();
    m_firstName.clear();
    m_avatarUrl.clear();
    m_tokenExpiry = 0;

    std::string text;

    if( !ReadSessionFile( text ) )
        return;

    try
    {
        nlohmann::json session = nlohmann::json::parse( text );

        if( !loadTokens( m_accessToken, m_refreshToken ) || m_accessToken.empty() )
        {
            // A file from before the secret store: its tokens move there on the next save.
            m_accessToken = session.value( "access_token", std::string() );
            m_refreshToken = session.value( "refresh_token", std::string() );
        }

        m_avatarUrl = session.value( "avatar_url", std::string() );
        m_firstName = session.value( "first_name", std::string() );
        m_tokenExpiry = session.value( "token_expiry", int64_t( 0 ) );
        m_userEmail = session.value( "user_email", std::string() );
        wxLogTrace( TRACE_AGENT, wxS( "Loaded session for %s" ), wxString::FromUTF8( m_userEmail ) );
    }
    catch( const std::exception& e )
    {
        wxLogTrace( TRACE_AGENT, wxS( "Failed to parse session: %s" ), e.what() );
    }
}


// Unlike LoadSession, this keeps the members when the file is missing, does not parse or yields no
// complete token pair, so RefreshToken can go on with what it had.
bool AGENT_AUTH::ReloadFromDisk()
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );
    std::string                           text;

    if( !ReadSessionFile( text ) )
        return false;

    try
    {
        nlohmann::json session = nlohmann::json::parse( text );
        std::string    access;
        std::string    refresh;

        if( !loadTokens( access, refresh ) || access.empty() )
        {
            access = session.value( "access_token", std::string() );
            refresh = session.value( "refresh_token", std::string() );
        }

        // An access token without its refresh token could not be renewed, so the pair is taken
        // together or not at all.
        if( access.empty() || refresh.empty() )
            return false;

        m_accessToken = access;
        m_refreshToken = refresh;
        m_tokenExpiry = session.value( "token_expiry", int64_t( 0 ) );
        m_userEmail = session.value( "user_email", std::string() );
        m_firstName = session.value( "first_name", std::string() );
        m_avatarUrl = session.value( "avatar_url", std::string() );
        return true;
    }
    catch( const std::exception& )
    {
        return false;
    }
}


bool AGENT_AUTH::WriteSessionFile( const std::string& aContent )
{
    std::string path = GetAgentSessionFilePath();
    wxFileName  file( wxString( path.c_str(), *wxConvFileName ) );

    if( !wxFileName::DirExists( file.GetPath() ) && !wxFileName::Mkdir( file.GetPath(), 0777, wxPATH_MKDIR_FULL ) )
    {
        wxLogTrace( TRACE_AGENT, wxS( "SecureStore: Failed to create directory %s" ), file.GetPath() );
        return false;
    }

    // Written beside the target and renamed over it at the end, so a reader finds the old content
    // or the new but no mixture.
    std::string temp = path + ".tmp";
    unlink( temp.c_str() );
    // After the unlink, O_EXCL ensures a new file, so the mode given here applies and no older
    // file's permissions carry over.
    int fd = open( temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600 );

    if( fd < 0 )
    {
        wxLogTrace( TRACE_AGENT, wxS( "WriteSessionFile: cannot open %s for writing (errno=%d)" ),
                    wxString( temp.c_str(), *wxConvFileName ), errno );
        return false;
    }

    size_t written = 0;

    while( written < aContent.size() )
    {
        ssize_t n = write( fd, aContent.data() + written, aContent.size() - written );

        if( n < 0 && errno == EINTR )
            continue;

        if( n <= 0 )
            break;

        written += static_cast<size_t>( n );
    }

    bool ok = written == aContent.size();
    // close is called whatever ok says, and its own failure counts as a failed write.
    ok = ( close( fd ) == 0 ) && ok;

    if( !ok || chmod( temp.c_str(), 0600 ) != 0 || rename( temp.c_str(), path.c_str() ) != 0 )
    {
        unlink( temp.c_str() );
        return false;
    }

    return true;
}


// Fails for a missing or empty file, for one above MAX_SESSION_FILE and for one that ends before
// the size fstat gave; a partial text is not handed back.
bool AGENT_AUTH::ReadSessionFile( std::string& aContent )
{
    std::string path = GetAgentSessionFilePath();
    int         fd = open( path.c_str(), O_RDONLY | O_CLOEXEC );

    if( fd < 0 )
        return false;

    struct stat info;

    if( fstat( fd, &info ) != 0 || info.st_size < 1 )
    {
        close( fd );
        return false;
    }

    if( info.st_size > MAX_SESSION_FILE )
    {
        wxLogTrace( TRACE_AGENT, wxS( "SecureStore: Session file too large (%lld bytes): %s" ),
                    static_cast<long long>( info.st_size ), wxString( path.c_str(), *wxConvFileName ) );
        close( fd );
        return false;
    }

    aContent.assign( static_cast<size_t>( info.st_size ), '\0' );
    size_t done = 0;

    while( done < aContent.size() )
    {
        ssize_t n = read( fd, aContent.data() + done, aContent.size() - done );

        if( n < 0 && errno == EINTR )
            continue;

        if( n <= 0 )
            break;

        done += static_cast<size_t>( n );
    }

    close( fd );

    if( done != aContent.size() )
    {
        aContent.clear();
        return false;
    }

    return true;
}


bool AGENT_AUTH::saveTokens( const std::string& aAccess, const std::string& aRefresh )
{
    // Both tokens go into one secret, so they are replaced together and cannot get out of step.
    std::string value = nlohmann::json( { { "access_token", aAccess }, { "refresh_token", aRefresh } } )
                                .dump( -1, ' ', false, nlohmann::json::error_handler_t::replace );
    return QOPLATFORM::SECRETS::SaveSecret( SECRET_SERVICE, SECRET_KEY, wxString::FromUTF8( value ) );
}


// False only when LoadSecret fails, with the arguments untouched. An empty or malformed secret
// gives true and two empty tokens, so callers test the access token as well.
bool AGENT_AUTH::loadTokens( std::string& aAccess, std::string& aRefresh )
{
    wxString value;

    if( !QOPLATFORM::SECRETS::LoadSecret( SECRET_SERVICE, SECRET_KEY, value ) )
        return false;

    aAccess.clear();
    aRefresh.clear();

    if( value.empty() )
        return true;

    try
    {
        nlohmann::json tokens = nlohmann::json::parse( std::string( value.utf8_str() ) );
        aAccess = tokens.value( "access_token", std::string() );
        aRefresh = tokens.value( "refresh_token", std::string() );
    }
    catch( const std::exception& )
    {
        aAccess.clear();
        aRefresh.clear();
    }

    return true;
}


bool AGENT_AUTH::removeTokens()
{
    return QOPLATFORM::SECRETS::RemoveSecret( SECRET_SERVICE, SECRET_KEY );
}


std::string AGENT_AUTH::GetUserEmail()
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );
    return m_userEmail;
}


std::string AGENT_AUTH::GetFirstName()
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );
    return m_firstName;
}


std::string AGENT_AUTH::GetAvatarUrl()
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );
    return m_avatarUrl;
}


// Looks in the live session, then the environment, then the stored session, and returns the first
// unexpired token or an empty text. It makes no request, so an expired token is not renewed here.
std::string AGENT_AUTH::GetTokenFromEnvironment()
{
    {
        // This scope has to end before the reader below is created, because the AGENT_AUTH
        // destructor takes instanceLock and that mutex is not recursive.
        std::lock_guard<std::mutex> lock( instanceLock() );

        if( s_instance )
        {
            std::lock_guard<std::recursive_mutex> inner( s_instance->m_mutex );

            if( !s_instance->m_accessToken.empty() && s_instance->notExpired() )
                return s_instance->m_accessToken;
        }
    }

    int64_t nowS = static_cast<int64_t>( std::time( nullptr ) );

    if( const char* env = getenv( ENV_TOKEN ) ; env && *env )
    {
        std::string text( env );
        size_t      bar = text.find( '|' );
        std::string token = text.substr( 0, bar );
        long long   expiry = 0;

        // Without a bar the expiry stays 0 and the token is not used; "abc|1700003600" at time
        // 1700000000 yields "abc".
        if( bar != std::string::npos )
        {
            const char* begin = text.c_str() + bar + 1;
            std::from_chars( begin, text.c_str() + text.size(), expiry );
        }

        if( !token.empty() && nowS < expiry )
            return token;
    }

    try
    {
        // Not configured, so it does not become s_instance; it only lends its file and secret
        // readers.
        AGENT_AUTH  reader;
        std::string text;

        if( !reader.ReadSessionFile( text ) )
            return std::string();

        nlohmann::json session = nlohmann::json::parse( text );
        std::string    access;
        std::string    refresh;

        if( !reader.loadTokens( access, refresh ) || access.empty() )
            access = session.value( "access_token", std::string() );

        if( !access.empty() && nowS < session.value( "token_expiry", int64_t( 0 ) ) )
            return access;
    }
    catch( const std::exception& )
    {
    }

    return std::string();
}


// Changes memory only; the file, the secret store and the environment keep what they held.
void AGENT_AUTH::SetAccessToken( const std::string& aToken, int64_t aExpiresAt )
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );
    storeToken( aToken, aExpiresAt );
}


void AGENT_AUTH::ClearAccessToken()
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );
    storeToken( std::string(), 0 );
}


// Expects m_mutex to be held by the caller.
void AGENT_AUTH::storeToken( const std::string& aToken, int64_t aExpiresAt )
{
    m_accessToken = aToken;
    m_tokenExpiry = aExpiresAt;
}


int64_t AGENT_AUTH::now() const
{
    // Seconds since the epoch, the unit of m_tokenExpiry and of the saved token_expiry.
    return static_cast<int64_t>( std::time( nullptr ) );
}


void AGENT_AUTH::setUserEmail( const std::string& aEmail )
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );
    // Reaches the session file only with the next SaveSession.
    m_userEmail = aEmail;
}
