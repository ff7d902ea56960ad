#include <cloud/agent_cloud_sync.h>

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include <sys/stat.h>

#include <curl/curl.h>
#include <nlohmann/json.hpp>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include <core/chat_history_store.h>
#include <core/atomic_write.h>
#include <nuv/agent_auth.h>
#include <token_destination.h>

using json = nlohmann::json;

namespace
{
const char*  STORAGE_BUCKET = "user-data";
const size_t TRANSFER_CALLBACK_INTERVAL = 250000;
const char*  CLOUD_TRACE = "Agent";


void addAuthHeaders( ORVIL_CURL_EASY& aCurl, const std::string& aAccessToken, const std::string& aPublishableKey )
{
    aCurl.SetHeader( "Authorization", "Bearer " + aAccessToken );
    aCurl.SetHeader( "apikey", aPublishableKey );
}


bool succeeded( long aStatus )
{
    return aStatus >= 200 && aStatus <= 299;
}


/// The address of an object: each segment of aObjectPath percent-encoded on its own.
std::string storageObjectUrl( ORVIL_CURL_EASY& aCurl, const std::string& aProjectUrl, const std::string& aObjectPath )
{
    std::string url = aProjectUrl + "/storage/v1/object/" + STORAGE_BUCKET + "/";
    size_t      start = 0;

    while( true )
    {
        size_t slash = aObjectPath.find( '/', start );
        url += aCurl.Escape( aObjectPath.substr( start, slash == std::string::npos ? std::string::npos : slash - start ) );

        if( slash == std::string::npos )
            break;

        url += '/';
        start = slash + 1;
    }

    return url;
}


/// aText with every occurrence of the token and the key blotted out, for trace lines that carry
/// what the service or the transfer said.
wxString scrubbedText( std::string aText, const std::string& aAccessToken, const std::string& aPublishableKey )
{
    for( const std::string* secret : { &aAccessToken, &aPublishableKey } )
    {
        if( secret->empty() )
            continue;

        for( size_t at = aText.find( *secret ); at != std::string::npos; at = aText.find( *secret, at + 3 ) )
            aText.replace( at, secret->size(), "***" );
    }

    return wxString::FromUTF8( aText );
}


/// The size of a plain file, or -1.
long long plainFileSize( const std::string& aPath )
{
    struct stat info;

    if( stat( aPath.c_str(), &info ) != 0 || !S_ISREG( info.st_mode ) )
        return -1;

    return static_cast<long long>( info.st_size );
}


/// A chat id that names one file of the chats folder and one object segment.
bool isStorableChatId( const std::string& aChatId )
{
    return CHAT_HISTORY_STORE::IsValidChatId( aChatId );
}


/// The files of aFolder matching aPattern (plain files, hidden ones left out), in folder order.
std::vector<std::string> cloudFolderFiles( const std::string& aFolder, const char* aPattern )
{
    std::vector<std::string> names;
    wxString                 folder = wxString::FromUTF8( aFolder );

    if( !wxFileName::DirExists( folder ) )
        return names;

    wxDir dir( folder );

    if( !dir.IsOpened() )
        return names;

    wxString name;

    for( bool more = dir.GetFirst( &name, wxString::FromUTF8( aPattern ), wxDIR_FILES ); more; more = dir.GetNext( &name ) )
        names.push_back( name.utf8_string() );

    return names;
}


/// The user data folder without its last component, then "orvil".
wxFileName orvilDataFolder()
{
    wxFileName dir = wxFileName::DirName( wxStandardPaths::Get().GetUserDataDir() );
    dir.RemoveLastDir();
    dir.AppendDir( wxS( "orvil" ) );
    return dir;
}
} // namespace


AGENT_CLOUD_SYNC::AGENT_CLOUD_SYNC() :
        m_syncState( std::make_unique<json>( json::object() ) )
{
}


AGENT_CLOUD_SYNC::~AGENT_CLOUD_SYNC()
{
    m_shuttingDown.store( true, std::memory_order_seq_cst );

    std::vector<std::thread> threads;

    {
        std::lock_guard<std::mutex> lock( m_threadsMutex );
        threads.swap( m_threads );
    }

    for( std::thread& thread : threads )
    {
        if( !thread.joinable() )
            continue;

        // The last reference may be dropped by a task of this object: that thread cannot join
        // itself and ends on its own.
        if( thread.get_id() == std::this_thread::get_id() )
            thread.detach();
        else
            thread.join();
    }
}


void AGENT_CLOUD_SYNC::SetAuth( AGENT_AUTH* aAuth )
{
    std::lock_guard<std::mutex> lock( m_authMutex );
    m_auth = aAuth;
}


void AGENT_CLOUD_SYNC::Configure( const std::string& aProjectUrl, const std::string& aPublishableKey )
{
    m_projectUrl = aProjectUrl;
    m_publishableKey = aPublishableKey;
    LoadSyncState();
    m_configured.store( true );
    wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Configured with %s" ), wxString::FromUTF8( aProjectUrl ) );
}


std::string AGENT_CLOUD_SYNC::GetUserId() const
{
    std::lock_guard<std::mutex> lock( m_authMutex );
    return m_auth ? m_auth->GetUserEmail() : std::string();
}


CLOUD_CREDENTIALS AGENT_CLOUD_SYNC::GetCredentials()
{
    CLOUD_CREDENTIALS credentials;

    {
        std::lock_guard<std::mutex> lock( m_authMutex );

        if( m_auth && m_auth->IsAuthenticated() )
        {
            credentials.accessToken = m_auth->GetAccessToken();
            credentials.userId = m_auth->GetUserEmail();
        }
    }

    credentials.valid = !credentials.accessToken.empty() && !credentials.userId.empty();
    return credentials;
}


void AGENT_CLOUD_SYNC::StartWorker( std::function<void()> aTask )
{
    std::lock_guard<std::mutex> lock( m_threadsMutex );

    // Read under the lock: a thread added after the destructor took the list would never be joined.
    if( m_shuttingDown.load() )
        return;

    m_threads.emplace_back( std::move( aTask ) );
}


ORVIL_CURL_EASY::TRANSFER_CALLBACK AGENT_CLOUD_SYNC::TransferCallback()
{
    return [this]( size_t, size_t, size_t, size_t ) -> int
    {
        return m_shuttingDown.load() ? 1 : 0;
    };
}


long AGENT_CLOUD_SYNC::perform( ORVIL_CURL_EASY& aCurl, const std::string& aUrl )
{
    // The bearer token goes to https addresses only, plain http only on this machine, and a
    // redirect may not step down from https.
    bool plainLoopback = false;

    if( !TokenMayGoTo( aUrl, &plainLoopback ) )
        throw std::runtime_error( "Refusing to send the sign-in token to a plain http address" );

    if( CURL* handle = aCurl.GetCurl() )
    {
        curl_easy_setopt( handle, CURLOPT_REDIR_PROTOCOLS_STR, plainLoopback ? "http,https" : "https" );
        curl_easy_setopt( handle, CURLOPT_UNRESTRICTED_AUTH, 0L );
        // Error answers keep their body for the trace.
        curl_easy_setopt( handle, CURLOPT_FAILONERROR, 0L );
    }

    aCurl.SetTransferCallback( TransferCallback(), TRANSFER_CALLBACK_INTERVAL );

    int  code = aCurl.Perform();
    long status = aCurl.GetResponseStatusCode();

    if( code != 0 && succeeded( status ) )
        throw std::runtime_error( aCurl.GetErrorText( code ) );

    return status;
}


bool AGENT_CLOUD_SYNC::UploadToStorageWithToken( const std::string& aObjectPath, const std::string& aData,
                                                 const std::string& aAccessToken, const std::string& aProjectUrl,
                                                 const std::string& aPublishableKey )
{
    if( aAccessToken.empty() )
        return false;

    try
    {
        ORVIL_CURL_EASY curl;
        std::string     url = storageObjectUrl( curl, aProjectUrl, aObjectPath );
        curl.SetURL( url );
        curl.SetFollowRedirects( true );
        addAuthHeaders( curl, aAccessToken, aPublishableKey );
        curl.SetHeader( "Content-Type", "application/octet-stream" );
        curl.SetHeader( "x-upsert", "true" );
        curl.SetPostFields( aData );

        long status = perform( curl, url );

        if( succeeded( status ) )
            return true;

        wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Upload failed with HTTP %ld for %s: %s" ), status,
                    wxString::FromUTF8( aObjectPath ),
                    scrubbedText( curl.GetResponseBody(), aAccessToken, aPublishableKey ) );
    }
    catch( const std::exception& e )
    {
        wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Upload exception for %s: %s" ), wxString::FromUTF8( aObjectPath ),
                    scrubbedText( e.what(), aAccessToken, aPublishableKey ) );
    }

    return false;
}


bool AGENT_CLOUD_SYNC::DownloadFromStorageWithToken( const std::string& aObjectPath, std::string& aData,
                                                     const std::string& aAccessToken,
                                                     const std::string& aProjectUrl,
                                                     const std::string& aPublishableKey )
{
    if( aAccessToken.empty() )
        return false;

    try
    {
        ORVIL_CURL_EASY curl;
        std::string     url = storageObjectUrl( curl, aProjectUrl, aObjectPath );
        curl.SetURL( url );
        curl.SetFollowRedirects( true );
        addAuthHeaders( curl, aAccessToken, aPublishableKey );

        long status = perform( curl, url );

        if( succeeded( status ) )
        {
            aData = curl.GetResponseBody();
            return true;
        }

        wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Download failed with HTTP %ld for %s" ), status,
                    wxString::FromUTF8( aObjectPath ) );
    }
    catch( const std::exception& e )
    {
        wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Download exception for %s: %s" ), wxString::FromUTF8( aObjectPath ),
                    scrubbedText( e.what(), aAccessToken, aPublishableKey ) );
    }

    return false;
}


json AGENT_CLOUD_SYNC::ListRemoteChatsWith( const std::string& aAccessToken, const std::string& aProjectUrl,
                                            const std::string& aPublishableKey, const std::string& aUser )
{
    if( aAccessToken.empty() || aUser.empty() )
        return json::array();

    try
    {
        json body = { { "limit", 1000 }, { "prefix", aUser + "/chats/" } };

        ORVIL_CURL_EASY curl;
        std::string     url = aProjectUrl + "/storage/v1/object/list/" + STORAGE_BUCKET;
        curl.SetURL( url );
        curl.SetFollowRedirects( true );
        addAuthHeaders( curl, aAccessToken, aPublishableKey );
        curl.SetHeader( "Content-Type", "application/json" );
        curl.SetPostFields( body.dump( -1, ' ', false, json::error_handler_t::replace ) );

        long status = perform( curl, url );

        if( succeeded( status ) )
            return json::parse( curl.GetResponseBody() );

        wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: List remote chats failed with HTTP %ld: %s" ), status,
                    scrubbedText( curl.GetResponseBody(), aAccessToken, aPublishableKey ) );
    }
    catch( const std::exception& e )
    {
        wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: List remote chats exception: %s" ),
                    scrubbedText( e.what(), aAccessToken, aPublishableKey ) );
    }

    return json::array();
}


void AGENT_CLOUD_SYNC::DownloadChatsWithToken( const std::string& aAccessToken, const std::string& aProjectUrl,
                                               const std::string& aPublishableKey )
{
    if( !m_configured.load() || aAccessToken.empty() )
        return;

    std::string user = GetUserId();

    if( user.empty() )
        return;

    wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Checking for remote-only chats" ) );

    json list = ListRemoteChatsWith( aAccessToken, aProjectUrl, aPublishableKey, user );

    if( !list.is_array() || list.empty() )
        return;

    wxString chatsDir = wxString::FromUTF8( GetChatsDirectory() );

    if( !wxFileName::DirExists( chatsDir ) )
        wxFileName::Mkdir( chatsDir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );

    std::map<std::string, long long> local;

    for( const std::string& name : cloudFolderFiles( GetChatsDirectory(), "*.json" ) )
        local[name] = plainFileSize( GetChatsDirectory() + "/" + name );

    int downloaded = 0;

    for( const json& entry : list )
    {
        if( !entry.is_object() )
            continue;

        auto nameIt = entry.find( "name" );

        if( nameIt == entry.end() || !nameIt->is_string() )
            continue;

        const std::string& name = nameIt->get_ref<const std::string&>();

        if( name.size() <= 4 || name.compare( name.size() - 5, 5, ".json" ) != 0
            || name.find_first_of( std::string( "/\0", 2 ) ) != std::string::npos )
        {
            continue;
        }

        long long remoteSize = 0;
        auto      metadata = entry.find( "metadata" );

        if( metadata != entry.end() && metadata->is_object() && metadata->contains( "size" ) )
        {
            const json& size = metadata->at( "size" );

            if( !size.is_number() )
                continue;

            remoteSize = size.is_number_float() ? static_cast<long long>( size.get<double>() )
                                                : size.is_number_unsigned() ? static_cast<long long>( size.get<uint64_t>() )
                                                                            : size.get<long long>();
        }

        if( auto it = local.find( name ); it != local.end() && it->second >= remoteSize )
            continue;

        std::string data;

        if( !DownloadFromStorageWithToken( user + "/chats/" + name, data, aAccessToken, aProjectUrl, aPublishableKey )
            || data.empty() )
        {
            continue;
        }

        // Written beside the old chat and renamed over it: a failed write leaves the old one.
        if( !ReplaceFileAtomically( chatsDir + wxS( "/" ) + wxString::FromUTF8( name ), data ) )
            continue;

        wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Downloaded chat %s (%zu bytes)" ), wxString::FromUTF8( name ),
                    data.size() );
        ++downloaded;
    }

    if( downloaded > 0 )
        wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Downloaded %d remote chats" ), downloaded );
    else
        wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: No new remote chats to download" ) );
}


bool AGENT_CLOUD_SYNC::UploadToStorage( const std::string& aObjectPath, const std::string& aData )
{
    CLOUD_CREDENTIALS credentials = GetCredentials();

    if( !credentials.valid )
        return false;

    return UploadToStorageWithToken( aObjectPath, aData, credentials.accessToken, m_projectUrl, m_publishableKey );
}


bool AGENT_CLOUD_SYNC::DownloadFromStorage( const std::string& aObjectPath, std::string& aData )
{
    CLOUD_CREDENTIALS credentials = GetCredentials();

    if( !credentials.valid )
        return false;

    return DownloadFromStorageWithToken( aObjectPath, aData, credentials.accessToken, m_projectUrl,
                                         m_publishableKey );
}


json AGENT_CLOUD_SYNC::ListRemoteChats()
{
    CLOUD_CREDENTIALS credentials = GetCredentials();

    if( !credentials.valid )
        return json::array();

    return ListRemoteChatsWith( credentials.accessToken, m_projectUrl, m_publishableKey, credentials.userId );
}


void AGENT_CLOUD_SYNC::DownloadChats()
{
    CLOUD_CREDENTIALS credentials = GetCredentials();

    if( credentials.valid )
        DownloadChatsWithToken( credentials.accessToken, m_projectUrl, m_publishableKey );
}


void AGENT_CLOUD_SYNC::UploadChat( const std::string& aChatId, const std::string& aContent )
{
    if( !m_configured.load() || aContent.empty() || aContent.size() > MAX_OBJECT_BYTES )
        return;

    // The id becomes one file name and one object name: nothing that leaves its folder.
    if( !isStorableChatId( aChatId ) )
        return;

    std::string key = "chat:" + aChatId;

    if( IsUnchanged( key, aContent.size() ) )
        return;

    CLOUD_CREDENTIALS credentials = GetCredentials();

    if( !credentials.valid )
        return;

    startUpload( { "chat", aChatId, credentials.userId + "/chats/" + aChatId + ".json", key, aContent, credentials,
                   m_projectUrl, m_publishableKey } );
}


void AGENT_CLOUD_SYNC::UploadLog( const std::string& aPath )
{
    if( !m_configured.load() || plainFileSize( aPath ) <= 0 )
        return;

    std::string name = wxFileName( wxString::FromUTF8( aPath ) ).GetFullName().utf8_string();
    std::string key = "log:" + name;
    std::string content;

    if( !ReadWholeFile( aPath, content ) )
        return;

    if( content.size() > MAX_OBJECT_BYTES )
    {
        wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Log file too large to upload: %s (%zu bytes)" ),
                    wxString::FromUTF8( name ), content.size() );
        return;
    }

    if( IsUnchanged( key, content.size() ) )
        return;

    CLOUD_CREDENTIALS credentials = GetCredentials();

    if( !credentials.valid )
        return;

    startUpload( { "log", name, credentials.userId + "/logs/" + name, key, std::move( content ), credentials,
                   m_projectUrl, m_publishableKey } );
}


void AGENT_CLOUD_SYNC::startUpload( UPLOAD aUpload )
{
    // An object owned by a shared pointer stays alive for its tasks; any other is kept by the
    // destructor, which joins them.
    std::shared_ptr<AGENT_CLOUD_SYNC> self = weak_from_this().lock();

    StartWorker( [this, self, upload = std::move( aUpload )]() { runUpload( upload ); } );
}


void AGENT_CLOUD_SYNC::runUpload( const UPLOAD& aUpload )
{
    if( m_shuttingDown.load() )
        return;

    wxString what = aUpload.what == "chat" ? wxS( "chat" ) : wxS( "log" );
    wxString title = aUpload.what == "chat" ? wxS( "Chat" ) : wxS( "Log" );
    wxString name = wxString::FromUTF8( aUpload.name );

    wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Uploading %s %s (%zu bytes)" ), what, name, aUpload.content.size() );

    if( !UploadToStorageWithToken( aUpload.object, aUpload.content, aUpload.credentials.accessToken,
                                   aUpload.projectUrl, aUpload.publishableKey ) )
    {
        wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: %s %s upload failed" ), title, name );
        return;
    }

    if( m_shuttingDown.load() )
        return;

    RecordSynced( aUpload.key, aUpload.content.size() );
    wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: %s %s uploaded successfully" ), title, name );
}


void AGENT_CLOUD_SYNC::SyncAll()
{
    if( !m_configured.load() )
        return;

    CLOUD_CREDENTIALS credentials = GetCredentials();

    if( !credentials.valid )
        return;

    std::shared_ptr<AGENT_CLOUD_SYNC> self = weak_from_this().lock();

    StartWorker( [this, self, credentials, url = m_projectUrl, key = m_publishableKey]()
                 { runFullSync( credentials, url, key ); } );
}


bool AGENT_CLOUD_SYNC::syncFolder( const std::string& aFolder, const char* aPattern, const std::string& aKind,
                                   const CLOUD_CREDENTIALS& aCredentials, const std::string& aProjectUrl,
                                   const std::string& aPublishableKey )
{
    bool chats = aKind == "chat";

    for( const std::string& file : cloudFolderFiles( aFolder, aPattern ) )
    {
        if( m_shuttingDown.load() )
            return false;

        std::string name = chats ? file.substr( 0, file.size() - 5 ) : file;
        std::string key = aKind + ":" + name;
        std::string path = aFolder + "/" + file;
        long long   size = plainFileSize( path );
        std::string content;

        if( size <= 0 || size > static_cast<long long>( MAX_OBJECT_BYTES ) || !ReadWholeFile( path, content )
            || content.size() > MAX_OBJECT_BYTES )
        {
            continue;
        }

        if( IsUnchanged( key, content.size() ) )
            continue;

        wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Syncing %s %s (%zu bytes)" ), wxString::FromUTF8( aKind ),
                    wxString::FromUTF8( name ), content.size() );

        std::string object = aCredentials.userId + ( chats ? "/chats/" + name + ".json" : "/logs/" + name );

        if( UploadToStorageWithToken( object, content, aCredentials.accessToken, aProjectUrl, aPublishableKey ) )
        {
            if( m_shuttingDown.load() )
                return false;

            RecordSynced( key, content.size() );
        }
    }

    return !m_shuttingDown.load();
}


void AGENT_CLOUD_SYNC::runFullSync( const CLOUD_CREDENTIALS& aCredentials, const std::string& aProjectUrl,
                                    const std::string& aPublishableKey )
{
    if( m_shuttingDown.load() )
        return;

    wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Starting full sync for %s" ), wxString::FromUTF8( aCredentials.userId ) );

    if( !syncFolder( GetChatsDirectory(), "*.json", "chat", aCredentials, aProjectUrl, aPublishableKey ) )
        return;

    if( !syncFolder( GetLogsDirectory(), "agent-*.log", "log", aCredentials, aProjectUrl, aPublishableKey ) )
        return;

    DownloadChatsWithToken( aCredentials.accessToken, aProjectUrl, aPublishableKey );
    wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Full sync complete" ) );
}


std::string AGENT_CLOUD_SYNC::GetChatsDirectory()
{
    return CHAT_HISTORY_STORE::GetChatsDirectory().utf8_string();
}


std::string AGENT_CLOUD_SYNC::GetLogsDirectory()
{
    return ( wxStandardPaths::Get().GetUserDataDir() + wxFileName::GetPathSeparator() + wxS( "logs" ) ).utf8_string();
}


std::string AGENT_CLOUD_SYNC::GetSyncStatePath()
{
    return ( orvilDataFolder().GetPath( wxPATH_GET_VOLUME ) + wxS( "/agent_sync_state.json" ) ).utf8_string();
}


std::string AGENT_CLOUD_SYNC::GetLatestLogFile()
{
    return LatestLogFileIn( GetLogsDirectory() );
}


std::string AGENT_CLOUD_SYNC::LatestLogFileIn( const std::string& aFolder )
{
    wxString folder = wxString::FromUTF8( aFolder );
    wxString newest;
    time_t   newestTime = 0;

    for( const std::string& file : cloudFolderFiles( aFolder, "agent-*.log" ) )
    {
        wxString   name = wxString::FromUTF8( file );
        wxDateTime when = wxFileName( folder, name ).GetModificationTime();

        if( !when.IsValid() )
            continue;

        time_t modified = when.GetTicks();

        // The newest by modification time; of equal times the greatest name.
        if( newest.empty() || modified > newestTime || ( modified == newestTime && name > newest ) )
        {
            newest = name;
            newestTime = modified;
        }
    }

    return newest.utf8_string();
}


bool AGENT_CLOUD_SYNC::ReadWholeFile( const std::string& aPath, std::string& aOut )
{
    std::ifstream in( aPath, std::ios::binary | std::ios::ate );

    if( !in )
        return false;

    std::streamoff length = in.tellg();

    if( length < 1 )
        return false;

    in.seekg( 0 );
    std::string content( static_cast<size_t>( length ), '\0' );

    if( !in.read( content.data(), length ) )
        return false;

    aOut = std::move( content );
    return true;
}


bool AGENT_CLOUD_SYNC::IsUnchanged( const std::string& aKey, size_t aLength )
{
    std::lock_guard<std::mutex> lock( m_stateMutex );
    auto                        it = m_syncState->find( aKey );

    if( it == m_syncState->end() || !it->is_object() )
        return false;

    auto size = it->find( "size" );

    if( size == it->end() )
        return aLength == 0;

    return size->is_number_unsigned() && size->get<uint64_t>() == aLength;
}


void AGENT_CLOUD_SYNC::RecordSynced( const std::string& aKey, size_t aLength )
{
    {
        std::lock_guard<std::mutex> lock( m_stateMutex );
        ( *m_syncState )[aKey] = json{ { "size", aLength } };
    }

    SaveSyncState();
}


void AGENT_CLOUD_SYNC::SaveSyncState()
{
    std::lock_guard<std::mutex> lock( m_stateMutex );
    wxString                    folder = orvilDataFolder().GetPath( wxPATH_GET_VOLUME );

    if( !wxFileName::DirExists( folder ) )
        wxFileName::Mkdir( folder, 0700, wxPATH_MKDIR_FULL );

    // Written beside the old file and renamed over it, so a failed write keeps the last state.
    ReplaceFileAtomically( wxString::FromUTF8( GetSyncStatePath() ),
                      m_syncState->dump( 2, ' ', false, json::error_handler_t::replace ) );
}


void AGENT_CLOUD_SYNC::LoadSyncState()
{
    std::lock_guard<std::mutex> lock( m_stateMutex );
    *m_syncState = json::object();

    std::ifstream in( GetSyncStatePath(), std::ios::binary );

    if( !in )
        return;

    try
    {
        // One value; text after it is ignored.
        json value;
        in >> value;

        if( value.is_object() )
            *m_syncState = std::move( value );
    }
    catch( const std::exception& )
    {
    }
}
