/*
 * Keeps this machine's chat files and agent logs in step with a per-user folder in a cloud storage
 * bucket. A full sync retries outstanding deletes, lists the remote chats, downloads, then uploads
 * chats and finally logs. One JSON object, keyed by "chat:" plus id or "log:" plus file name and
 * guarded by m_stateMutex, remembers what was last synced and so decides which side has changed.
 * Configure has to come first, since uploads and full syncs do nothing before it. Network work
 * started by UploadChat, UploadLog, SyncAll and DeleteChat runs on threads that carry their own
 * copies of the credentials, and the destructor aborts and collects them.
 */
#include <cloud/agent_cloud_sync.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include <sys/stat.h>

#include <curl/curl.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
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
// The wxLogTrace mask: these lines appear only when the "Agent" trace mask is enabled.
const char*  CLOUD_TRACE = "Agent";


// Both values set here are secrets that scrubbedText blots out of traces; another secret header
// would have to be added there too.
void addAuthHeaders( ORVIL_CURL_EASY& aCurl, const std::string& aAccessToken, const std::string& aPublishableKey )
{
    aCurl.SetHeader( "Authorization", "Bearer " + aAccessToken );
    aCurl.SetHeader( "apikey", aPublishableKey );
}


// Status 0, which means no answer arrived, is a failure, and so is a 3xx left over after redirects
// were followed.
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
        // Escaping the whole path at once would also encode the slashes and turn the folders into
        // one long name. "me/chats/a b.json" becomes "me/chats/a%20b.json"; the last segment has
        // no slash after it and takes the rest of the string.
        url += aCurl.Escape( aObjectPath.substr( start, slash == std::string::npos ? std::string::npos : slash - start ) );

        if( slash == std::string::npos )
            break;

        url += '/';
        start = slash + 1;
    }

    return url;
}


/// Points aCurl at the storage object aObjectPath, signed in; returns the address.
std::string aimAtStorageObject( ORVIL_CURL_EASY& aCurl, const std::string& aProjectUrl, const std::string& aObjectPath,
                                const std::string& aAccessToken, const std::string& aPublishableKey )
{
    std::string url = storageObjectUrl( aCurl, aProjectUrl, aObjectPath );
    aCurl.SetURL( url );
    aCurl.SetFollowRedirects( true );
    addAuthHeaders( aCurl, aAccessToken, aPublishableKey );
    return url;
}


/// aText with every occurrence of the token and the key blotted out, for trace lines that carry
/// what the service or the transfer said.
wxString scrubbedText( std::string aText, const std::string& aAccessToken, const std::string& aPublishableKey )
{
    for( const std::string* secret : { &aAccessToken, &aPublishableKey } )
    {
        // An empty string is found at every position, so without this test the loop below would
        // insert asterisks without end.
        if( secret->empty() )
            continue;

        // The search goes on after the three asterisks just written, so a replacement is never
        // scanned again and the loop ends even for a secret made of asterisks.
        for( size_t at = aText.find( *secret ); at != std::string::npos; at = aText.find( *secret, at + 3 ) )
            aText.replace( at, secret->size(), "***" );
    }

    return wxString::FromUTF8( aText );
}


/// The size of a plain file, or -1.
long long plainFileSize( const std::string& aPath )
{
    struct stat info;

    // An empty file gives 0 and a missing file or a folder gives -1; downloadChats relies on the
    // difference to overwrite an empty chat but leave an unreadable one alone.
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

    // A folder that does not exist yet is a normal case and yields an empty list; asking first
    // keeps wxDir from logging an error about it.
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


/// What the listing tells of one remote chat.
struct CLOUD_REMOTE_CHAT
{
    std::string name; ///< "<id>.json"
    std::string id;
    // Tells a listed size of 0 from no size at all; remoteDiffers compares sizes only when this is
    // set.
    bool        hasSize = false;
    uint64_t    size = 0;
    std::string eTag;      ///< empty when the listing gives none
    std::string updatedAt; ///< empty when the listing gives none
};


/// The chat that a listing entry names; false for entries that are no chat of the folder and
/// for sizes that are not numbers.
bool readRemoteChat( const json& aEntry, CLOUD_REMOTE_CHAT& aChat )
{
    // Members are only ever filled in, not reset, so the callers pass a fresh CLOUD_REMOTE_CHAT
    // for each entry and ignore it when the result is false.
    if( !aEntry.is_object() )
        return false;

    auto name = aEntry.find( "name" );

    if( name == aEntry.end() || !name->is_string() )
        return false;

    aChat.name = name->get<std::string>();

    // The length test keeps size() - 5 from wrapping below zero. The explicit length 2 is needed
    // because the set of forbidden characters holds a NUL, at which a plain literal would end. A
    // slash would let a listed name point outside the chats folder once it is used as a file name.
    if( aChat.name.size() <= 4 || aChat.name.compare( aChat.name.size() - 5, 5, ".json" ) != 0
        || aChat.name.find_first_of( std::string( "/\0", 2 ) ) != std::string::npos )
    {
        return false;
    }

    aChat.id = aChat.name.substr( 0, aChat.name.size() - 5 );

    if( !CHAT_HISTORY_STORE::IsValidChatId( aChat.id ) )
        return false;

    auto metadata = aEntry.find( "metadata" );

    if( metadata != aEntry.end() && metadata->is_object() )
    {
        if( auto size = metadata->find( "size" ); size != metadata->end() )
        {
            if( !size->is_number() )
                return false;

            // Whole numbers arrive as unsigned, while a size written as 1234.0 arrives as a float
            // and gives 1234. The bound 1.8e19 lies below 2^64 (about 1.845e19), so the cast
            // cannot overflow. A negative whole number fits neither branch, and the chat is then
            // accepted without a size.
            if( size->is_number_unsigned() )
            {
                aChat.hasSize = true;
                aChat.size = size->get<uint64_t>();
            }
            else if( size->is_number_float() && size->get<double>() >= 0 && size->get<double>() < 1.8e19 )
            {
                aChat.hasSize = true;
                aChat.size = static_cast<uint64_t>( size->get<double>() );
            }
        }

        if( auto tag = metadata->find( "eTag" ); tag != metadata->end() && tag->is_string() )
            aChat.eTag = tag->get<std::string>();
    }

    if( auto updated = aEntry.find( "updated_at" ); updated != aEntry.end() && updated->is_string() )
        aChat.updatedAt = updated->get<std::string>();

    return true;
}


/// The SHA-256 of aData in lower-case hexadecimal.
std::string syncContentHash( const std::string& aData )
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int  length = 0;

    // The digest is taken over the raw bytes, so a chat that is merely reformatted counts as
    // changed.
    if( EVP_Digest( aData.data(), aData.size(), digest, &length, EVP_sha256(), nullptr ) != 1 )
        throw std::runtime_error( "SHA-256 is not available" );

    static const char HEX[] = "0123456789abcdef";
    std::string       text;

    for( unsigned int i = 0; i < length; ++i )
    {
        // High half first: the byte 0xA7 gives "a" and then "7", so the 32 bytes of the digest
        // become 64 characters.
        text += HEX[digest[i] >> 4];
        text += HEX[digest[i] & 15];
    }

    return text;
}


/// Whether aRecord has aMember set to true.
bool syncRecordFlag( const json& aRecord, const char* aMember )
{
    if( !aRecord.is_object() )
        return false;

    // Only a JSON true counts; a missing member, the number 1 or the text "true" all read as
    // false.
    auto it = aRecord.find( aMember );
    return it != aRecord.end() && it->is_boolean() && it->get<bool>();
}


/// The delete attempts that aRecord counts; a count that is not a small number counts as spent.
int deleteAttempts( const json& aRecord )
{
    auto it = aRecord.find( "delete_attempts" );

    if( it == aRecord.end() )
        return 0;

    // An unsigned value too large for long long comes out negative here and is caught by the same
    // test. Reading a damaged count as 1000 stops the retries instead of starting them afresh.
    if( !it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 1000 )
        return 1000;

    return static_cast<int>( it->get<long long>() );
}


/// A chat deleted here: its record keeps it from being downloaded again.
bool isTombstone( const json& aRecord )
{
    return syncRecordFlag( aRecord, "deleted" );
}


/// Whether aContent differs from what aRecord says was last synced. A record of a length only
/// (written before records held hashes) is compared by length.
bool localDiffers( const json& aRecord, const std::string& aContent )
{
    // A null record means never synced, which counts as a local change so that the content goes
    // up.
    if( !aRecord.is_object() )
        return true;

    // The hash decides alone when there is one. The size beside it may be the listing's and need
    // not match the local length.
    if( auto hash = aRecord.find( "sha256" ); hash != aRecord.end() && hash->is_string() )
        return hash->get<std::string>() != syncContentHash( aContent );

    auto size = aRecord.find( "size" );

    // With neither hash nor size there is nothing to compare with, so content that is not empty
    // counts as changed.
    if( size == aRecord.end() )
        return !aContent.empty();

    return !( size->is_number_unsigned() && size->get<uint64_t>() == aContent.size() );
}


/// Whether the listed remote copy differs from what aRecord says was last synced: another size,
/// or another eTag or update time where both the record and the listing have one. A chat never
/// synced counts as changed.
bool remoteDiffers( const json& aRecord, const CLOUD_REMOTE_CHAT& aRemote )
{
    if( !aRecord.is_object() )
        return true;

    // A listing without a size cannot prove a change by size; a record without a usable size, set
    // against a listing that has one, counts as changed.
    if( aRemote.hasSize )
    {
        auto size = aRecord.find( "size" );

        if( size == aRecord.end() || !size->is_number_unsigned() || size->get<uint64_t>() != aRemote.size )
            return true;
    }

    for( const auto& [member, listed] : { std::pair<const char*, const std::string*>( "etag", &aRemote.eTag ),
                                          std::pair<const char*, const std::string*>( "updated_at", &aRemote.updatedAt ) } )
    {
        auto recorded = aRecord.find( member );

        // A value missing on either side says nothing. After an upload the record holds size and
        // hash only, so a listing with the same size and a new eTag still compares equal, and
        // downloadChats then adds the eTag to the record.
        if( !listed->empty() && recorded != aRecord.end() && recorded->is_string()
            && recorded->get<std::string>() != *listed )
        {
            return true;
        }
    }

    return false;
}


/// The record of content last synced, with what the listing said of the remote copy when known.
json syncedRecord( const std::string& aContent, const CLOUD_REMOTE_CHAT* aRemote )
{
    // The hash is of the content held here, while the size may be replaced below by the listing's:
    // localDiffers works with the first and remoteDiffers with the second.
    json record = { { "size", aContent.size() }, { "sha256", syncContentHash( aContent ) } };

    if( aRemote )
    {
        // The listing's own size, so that the next listing compares equal.
        if( aRemote->hasSize )
            record["size"] = aRemote->size;

        if( !aRemote->eTag.empty() )
            record["etag"] = aRemote->eTag;

        if( !aRemote->updatedAt.empty() )
            record["updated_at"] = aRemote->updatedAt;
    }

    return record;
}


/// A remote chat kept beside a local one under aId: the stored id follows the file name and the
/// title says which copy it is. Content that is no chat document is kept as it came.
std::string remoteCopyContent( const std::string& aData, const std::string& aId )
{
    try
    {
        json chat = json::parse( aData );

        if( !chat.is_object() )
            return aData;

        chat["id"] = aId;

        // A title "Plan" becomes "Plan (remote copy)"; a missing, empty or non-text title is left
        // as it is.
        if( auto title = chat.find( "title" ); title != chat.end() && title->is_string() && !title->get<std::string>().empty() )
            *title = title->get<std::string>() + " (remote copy)";

        // The strict handler throws on text that is not valid UTF-8, so such a chat takes the
        // catch below and is kept byte for byte instead of being altered.
        return chat.dump( 2, ' ', false, json::error_handler_t::strict );
    }
    catch( const std::exception& )
    {
        return aData;
    }
}


/// The user data folder without its last component, then "orvil".
wxFileName orvilDataFolder()
{
    // DirName reads the whole path as folders; otherwise the last component would be taken for a
    // file name and RemoveLastDir would drop the one before it. "/home/me/.app" becomes
    // "/home/me/orvil".
    wxFileName dir = wxFileName::DirName( wxStandardPaths::Get().GetUserDataDir() );
    dir.RemoveLastDir();
    dir.AppendDir( wxS( "orvil" ) );
    return dir;
}
} // namespace


// The state starts as an empty object, not null, so lookups work before anything has been loaded.
AGENT_CLOUD_SYNC::AGENT_CLOUD_SYNC() :
        m_syncState( std::make_unique<json>( json::object() ) )
{
}


AGENT_CLOUD_SYNC::~AGENT_CLOUD_SYNC()
{
    // Raised before the list is taken: StartWorker then refuses new tasks, and running transfers
    // see the flag in their callback and abort, which keeps the joins below short.
    m_shuttingDown.store( true, std::memory_order_seq_cst );

    std::vector<std::thread> threads;

    {
        // Only the swap needs the lock. Joining while holding it would block a StartWorker call on
        // another thread until the transfers had ended.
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


// The pointer is used only while m_authMutex is held, so once this returns no call here still uses
// the previous object. The new one has to outlive its use here or be replaced first; null means
// signed out.
void AGENT_CLOUD_SYNC::SetAuth( AGENT_AUTH* aAuth )
{
    std::lock_guard<std::mutex> lock( m_authMutex );
    m_auth = aAuth;
}


// The state is loaded before m_configured is raised, because that flag lets uploads and syncs
// compare against it. Loading replaces what is in memory; a deletion recorded earlier survives
// because DeleteChat saved it to the file. Tasks already running keep the address and key they
// were started with.
void AGENT_CLOUD_SYNC::Configure( const std::string& aProjectUrl, const std::string& aPublishableKey )
{
    m_projectUrl = aProjectUrl;
    m_publishableKey = aPublishableKey;
    LoadSyncState();
    m_configured.store( true );
    wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Configured with %s" ), wxString::FromUTF8( aProjectUrl ) );
}


// The e-mail address serves as the user id and names the user's top folder in the bucket.
std::string AGENT_CLOUD_SYNC::GetUserId() const
{
    std::lock_guard<std::mutex> lock( m_authMutex );
    return m_auth ? m_auth->GetUserEmail() : std::string();
}


// Token and user are read under one lock, so both come from the same sign-in object. Both must be
// present: without a user the object paths would begin with a slash and belong to no folder.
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


// Runs aTask on a thread of its own, which stays in m_threads until the destructor collects it.
// Once shutdown has begun the task is dropped silently, so callers must not count on it having
// run.
void AGENT_CLOUD_SYNC::StartWorker( std::function<void()> aTask )
{
    std::lock_guard<std::mutex> lock( m_threadsMutex );

    // Read under the lock: a thread added after the destructor took the list would never be joined.
    if( m_shuttingDown.load() )
        return;

    m_threads.emplace_back( std::move( aTask ) );
}


// A result other than zero makes libcurl abort the transfer, which is how shutdown interrupts a
// long upload or download.
ORVIL_CURL_EASY::TRANSFER_CALLBACK AGENT_CLOUD_SYNC::TransferCallback()
{
    return [this]( size_t, size_t, size_t, size_t ) -> int
    {
        return m_shuttingDown.load() ? 1 : 0;
    };
}


// Sends a prepared request and returns the HTTP status, whatever it is; callers judge it with
// succeeded. The object and listing requests all pass through here, so the token's destination is
// checked before anything is sent.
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
        // With 0, libcurl withholds the Authorization header when a redirect leads to another
        // host.
        curl_easy_setopt( handle, CURLOPT_UNRESTRICTED_AUTH, 0L );
        // Error answers keep their body for the trace.
        curl_easy_setopt( handle, CURLOPT_FAILONERROR, 0L );
    }

    aCurl.SetTransferCallback( TransferCallback(), TRANSFER_CALLBACK_INTERVAL );

    int  code = aCurl.Perform();
    long status = aCurl.GetResponseStatusCode();

    // A transfer can break off after a 200 has arrived, leaving a truncated body; throwing keeps a
    // download from storing half a chat. With any other status the caller sees a failure anyway,
    // so the transfer error needs no exception.
    if( code != 0 && succeeded( status ) )
        throw std::runtime_error( aCurl.GetErrorText( code ) );

    return status;
}


// Blocks until the transfer ends and reports failure only as false: exceptions are caught and
// traced, so worker tasks can call it without a handler of their own.
bool AGENT_CLOUD_SYNC::UploadToStorageWithToken( const std::string& aObjectPath, const std::string& aData,
                                                 const std::string& aAccessToken, const std::string& aProjectUrl,
                                                 const std::string& aPublishableKey )
{
    if( aAccessToken.empty() )
        return false;

    try
    {
        ORVIL_CURL_EASY curl;
        std::string     url = aimAtStorageObject( curl, aProjectUrl, aObjectPath, aAccessToken, aPublishableKey );
        curl.SetHeader( "Content-Type", "application/octet-stream" );
        // Asks the service to replace an object that already exists, which a later upload of the
        // same chat or log depends on.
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


// aData is assigned only on success; after false it still holds what the caller put there.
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
        std::string     url = aimAtStorageObject( curl, aProjectUrl, aObjectPath, aAccessToken, aPublishableKey );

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


bool AGENT_CLOUD_SYNC::DeleteFromStorageWithToken( const std::string& aObjectPath, const std::string& aAccessToken,
                                                   const std::string& aProjectUrl, const std::string& aPublishableKey )
{
    if( aAccessToken.empty() )
        return false;

    try
    {
        ORVIL_CURL_EASY curl;
        std::string     url = aimAtStorageObject( curl, aProjectUrl, aObjectPath, aAccessToken, aPublishableKey );

        // libcurl sends GET by default; this changes only the method word, and the address and
        // headers stay as prepared.
        if( CURL* handle = curl.GetCurl() )
            curl_easy_setopt( handle, CURLOPT_CUSTOMREQUEST, "DELETE" );

        long        status = perform( curl, url );
        // Read before the status is judged, because a 400 counts as deleted only when its body
        // says "not_found"; other 400 answers remain failures, and runDelete counts them as
        // attempts.
        std::string body = curl.GetResponseBody();

        // An object that is not there any more is as good as deleted.
        if( succeeded( status ) || status == 404 || ( status == 400 && body.find( "not_found" ) != std::string::npos ) )
            return true;

        wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Delete failed with HTTP %ld for %s: %s" ), status,
                    wxString::FromUTF8( aObjectPath ), scrubbedText( body, aAccessToken, aPublishableKey ) );
    }
    catch( const std::exception& e )
    {
        wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Delete exception for %s: %s" ), wxString::FromUTF8( aObjectPath ),
                    scrubbedText( e.what(), aAccessToken, aPublishableKey ) );
    }

    return false;
}


// The result tells a failed listing from an empty folder, which runFullSync needs: after a failure
// no chats are downloaded and ordinary chat uploads wait. A request or parse that fails leaves
// aList an empty array.
bool AGENT_CLOUD_SYNC::listRemoteChats( const std::string& aAccessToken, const std::string& aProjectUrl,
                                        const std::string& aPublishableKey, const std::string& aUser, json& aList )
{
    aList = json::array();

    if( aAccessToken.empty() || aUser.empty() )
        return false;

    try
    {
        json body = { { "limit", 1000 }, { "prefix", aUser + "/chats/" } };

        ORVIL_CURL_EASY curl;
        std::string     url = aProjectUrl + "/storage/v1/object/list/" + STORAGE_BUCKET;
        curl.SetURL( url );
        curl.SetFollowRedirects( true );
        addAuthHeaders( curl, aAccessToken, aPublishableKey );
        curl.SetHeader( "Content-Type", "application/json" );
        // Bytes in the user name that are not valid UTF-8 are replaced instead of making dump
        // throw.
        curl.SetPostFields( body.dump( -1, ' ', false, json::error_handler_t::replace ) );

        long status = perform( curl, url );

        if( succeeded( status ) )
        {
            aList = json::parse( curl.GetResponseBody() );
            return aList.is_array();
        }

        wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: List remote chats failed with HTTP %ld: %s" ), status,
                    scrubbedText( curl.GetResponseBody(), aAccessToken, aPublishableKey ) );
    }
    catch( const std::exception& e )
    {
        wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: List remote chats exception: %s" ),
                    scrubbedText( e.what(), aAccessToken, aPublishableKey ) );
    }

    return false;
}


// A failed request gives an empty array, just like an empty folder; code that must tell them apart
// uses listRemoteChats.
json AGENT_CLOUD_SYNC::ListRemoteChatsWith( const std::string& aAccessToken, const std::string& aProjectUrl,
                                            const std::string& aPublishableKey, const std::string& aUser )
{
    json list;
    listRemoteChats( aAccessToken, aProjectUrl, aPublishableKey, aUser, list );
    return list;
}


void AGENT_CLOUD_SYNC::DownloadChatsWithToken( const std::string& aAccessToken, const std::string& aProjectUrl,
                                               const std::string& aPublishableKey )
{
    if( !m_configured.load() || aAccessToken.empty() )
        return;

    // The folder is that of the user signed in now, while the token is the caller's, so the two
    // have to belong to the same user.
    std::string user = GetUserId();

    if( user.empty() )
        return;

    wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Checking for remote-only chats" ) );

    json list;

    if( listRemoteChats( aAccessToken, aProjectUrl, aPublishableKey, user, list ) )
        downloadChats( list, user, aAccessToken, aProjectUrl, aPublishableKey );
}


// Settles each listed chat by what changed since its record. Unchanged remotely: nothing is
// fetched. Changed remotely only, or absent here: the remote content is written. Changed on both
// sides: the local file stays and the remote content is saved under a new id. A failure skips that
// chat without updating its record, so the next run tries again.
void AGENT_CLOUD_SYNC::downloadChats( const json& aList, const std::string& aUser, const std::string& aAccessToken,
                                      const std::string& aProjectUrl, const std::string& aPublishableKey )
{
    if( !aList.is_array() || aList.empty() )
        return;

    wxString chatsDir = wxString::FromUTF8( GetChatsDirectory() );

    if( !wxFileName::DirExists( chatsDir ) )
        wxFileName::Mkdir( chatsDir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );

    // Every name taken here or there, so that a kept remote copy gets a name of its own.
    std::set<std::string> local;
    // Grows beyond local: it also gets the listed names and the copies written during this run,
    // while local stays the set of files found at the start.
    std::set<std::string> taken;

    for( const std::string& name : cloudFolderFiles( GetChatsDirectory(), "*.json" ) )
    {
        local.insert( name );
        taken.insert( name );
    }

    for( const json& entry : aList )
    {
        CLOUD_REMOTE_CHAT remote;

        if( readRemoteChat( entry, remote ) )
            taken.insert( remote.name );
    }

    int downloaded = 0;

    for( const json& entry : aList )
    {
        CLOUD_REMOTE_CHAT remote;

        if( m_shuttingDown.load() )
            return;

        if( !readRemoteChat( entry, remote ) )
            continue;

        std::string key = "chat:" + remote.id;
        // Handed back to setStateEntry later as the expected value, so a change another task makes
        // during the download, such as a deletion, is not overwritten.
        json        record = stateEntry( key );
        std::string path = GetChatsDirectory() + "/" + remote.name;
        bool        exists = local.count( remote.name ) > 0;

        // A chat deleted here is never brought back.
        if( isTombstone( record ) )
            continue;

        if( exists && !remoteDiffers( record, remote ) )
        {
            // After an upload the record knows no eTag or update time yet: take the listing's.
            json known = record;

            if( !remote.eTag.empty() && !known.contains( "etag" ) )
                known["etag"] = remote.eTag;

            if( !remote.updatedAt.empty() && !known.contains( "updated_at" ) )
                known["updated_at"] = remote.updatedAt;

            // Saving rewrites the whole state file, so it is done only when the listing added
            // something.
            if( known != record )
                setStateEntry( key, known, record );

            continue;
        }

        std::string localContent;

        // ReadWholeFile also fails on an empty file, hence the size test: an empty chat goes on
        // with empty content and may be replaced, while one that cannot be read is skipped rather
        // than overwritten unseen.
        if( exists && plainFileSize( path ) != 0 && !ReadWholeFile( path, localContent ) )
            continue;

        std::string data;

        if( !DownloadFromStorageWithToken( aUser + "/chats/" + remote.name, data, aAccessToken, aProjectUrl,
                                           aPublishableKey )
            || data.empty() )
        {
            continue;
        }

        // Both sides already hold the same bytes, for instance after the state file was lost; only
        // the record is renewed and no file is written.
        if( exists && data == localContent )
        {
            setStateEntry( key, syncedRecord( data, &remote ), record );
            continue;
        }

        // Overwriting is allowed only when nothing here would be lost: no file, an empty one, or
        // content whose hash is still the one last synced.
        if( !exists || localContent.empty() || !localDiffers( record, localContent ) )
        {
            // Written beside the old chat and renamed over it: a failed write leaves the old one.
            // A chat deleted meanwhile stays deleted.
            if( isTombstone( stateEntry( key ) )
                || !ReplaceFileAtomically( chatsDir + wxS( "/" ) + wxString::FromUTF8( remote.name ), data ) )
            {
                continue;
            }

            setStateEntry( key, syncedRecord( data, &remote ), record );
            wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Downloaded chat %s (%zu bytes)" ),
                        wxString::FromUTF8( remote.name ), data.size() );
            ++downloaded;
            continue;
        }

        // Changed here and there: the local chat stays, the remote one is kept beside it.
        std::string copyId = remote.id + "-remote";

        // For "abc" the names tried are "abc-remote", "abc-remote-2", "abc-remote-3" and so on. An
        // id that still has a record is passed over too; reusing a deleted chat's id would give
        // the copy that chat's tombstone.
        for( int n = 2; taken.count( copyId + ".json" ) || !stateEntry( "chat:" + copyId ).is_null(); ++n )
            copyId = remote.id + "-remote-" + std::to_string( n );

        std::string copyName = copyId + ".json";
        // The copy gets no record, so the chat upload later in a full sync treats it as new and
        // sends it up under its own name.
        std::string copy = remoteCopyContent( data, copyId );

        if( !ReplaceFileAtomically( chatsDir + wxS( "/" ) + wxString::FromUTF8( copyName ), copy ) )
            continue;

        // Keeps a later entry of this run from choosing the same name.
        taken.insert( copyName );

        // The remote copy is now known here; the local chat still differs from it and goes up.
        setStateEntry( key, syncedRecord( data, &remote ), record );
        wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Chat %s changed here and remotely; the remote copy is kept as %s" ),
                    wxString::FromUTF8( remote.id ), wxString::FromUTF8( copyId ) );
        wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Downloaded chat %s (%zu bytes)" ), wxString::FromUTF8( copyName ),
                    copy.size() );
        ++downloaded;
    }

    if( downloaded > 0 )
        wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Downloaded %d remote chats" ), downloaded );
    else
        wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: No new remote chats to download" ) );
}


// Runs on the calling thread and returns when the transfer is over, unlike UploadChat and
// UploadLog, which hand the work to a thread.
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


// Checks on the calling thread, cheap tests first, then uploads on a worker. The content is copied
// into the task, so the caller may change its own at once.
void AGENT_CLOUD_SYNC::UploadChat( const std::string& aChatId, const std::string& aContent )
{
    if( !m_configured.load() || aContent.empty() || aContent.size() > MAX_OBJECT_BYTES )
        return;

    // The id becomes one file name and one object name: nothing that leaves its folder.
    if( !isStorableChatId( aChatId ) )
        return;

    std::string key = "chat:" + aChatId;

    // A deleted chat never counts as unchanged, so it passes this test and is stopped by the
    // tombstone check in runUpload.
    if( IsUnchanged( key, aContent ) )
        return;

    CLOUD_CREDENTIALS credentials = GetCredentials();

    if( !credentials.valid )
        return;

    startUpload( { "chat", aChatId, credentials.userId + "/chats/" + aChatId + ".json", key, aContent, credentials,
                   m_projectUrl, m_publishableKey } );
}


void AGENT_CLOUD_SYNC::UploadLog( const std::string& aPath )
{
    // Zero and -1 both end here: an empty log, a missing one and a folder are not uploaded.
    if( !m_configured.load() || plainFileSize( aPath ) <= 0 )
        return;

    std::string name = wxFileName( wxString::FromUTF8( aPath ) ).GetFullName().utf8_string();
    // Only the file name enters the key and the object path, so logs of the same name from
    // different folders share one record and one object.
    std::string key = "log:" + name;
    std::string content;

    if( !ReadWholeFile( aPath, content ) )
        return;

    // Measured on what was read, since a log may grow after its size was asked.
    if( content.size() > MAX_OBJECT_BYTES )
    {
        wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Log file too large to upload: %s (%zu bytes)" ),
                    wxString::FromUTF8( name ), content.size() );
        return;
    }

    if( IsUnchanged( key, content ) )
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

    // self is null when no shared pointer owns this object, so the call goes through this; self is
    // captured only to hold the object alive until the task ends.
    StartWorker( [this, self, upload = std::move( aUpload )]() { runUpload( upload ); } );
}


void AGENT_CLOUD_SYNC::runUpload( const UPLOAD& aUpload )
{
    // The chat may have been deleted between the request and the start of this thread; uploading
    // it would bring the remote copy back.
    if( m_shuttingDown.load() || isTombstone( stateEntry( aUpload.key ) ) )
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

    // The upload is left unrecorded at shutdown, so the next sync simply sends the same content
    // again.
    if( m_shuttingDown.load() )
        return;

    RecordSynced( aUpload.key, aUpload.content );
    wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: %s %s uploaded successfully" ), title, name );
}


// Returns at once; the sync runs on a worker with the credentials, address and key as they are
// now.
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


// Uploads the changed files of one folder, one after another. False means only that shutdown has
// begun: a file that cannot be read or uploaded is skipped and does not stop the rest.
bool AGENT_CLOUD_SYNC::syncFolder( const std::string& aFolder, const char* aPattern, const std::string& aKind,
                                   const json* aListing, const CLOUD_CREDENTIALS& aCredentials,
                                   const std::string& aProjectUrl, const std::string& aPublishableKey )
{
    bool chats = aKind == "chat";

    // A chat goes up only over a remote copy known to be the one last synced: without a listing
    // no chat goes up.
    std::map<std::string, CLOUD_REMOTE_CHAT> remote;

    if( chats && aListing )
    {
        for( const json& entry : *aListing )
        {
            CLOUD_REMOTE_CHAT chat;

            if( readRemoteChat( entry, chat ) )
                remote[chat.name] = chat;
        }
    }

    for( const std::string& file : cloudFolderFiles( aFolder, aPattern ) )
    {
        if( m_shuttingDown.load() )
            return false;

        // The "*.json" pattern guarantees the five characters cut off here: "abc.json" gives the
        // key "chat:abc", while a log keeps its full name, as in "log:agent-1.log". UploadChat and
        // UploadLog build the same keys, so the records are shared.
        std::string name = chats ? file.substr( 0, file.size() - 5 ) : file;
        std::string key = aKind + ":" + name;
        std::string path = aFolder + "/" + file;
        long long   size = plainFileSize( path );
        std::string content;

        // The size is tested first so that a huge file is not read into memory, and again
        // afterwards because the file may have grown in between.
        if( size <= 0 || size > static_cast<long long>( MAX_OBJECT_BYTES ) || !ReadWholeFile( path, content )
            || content.size() > MAX_OBJECT_BYTES )
        {
            continue;
        }

        json record = stateEntry( key );
        bool revived = false;

        // A deleted chat whose file is here after the deletion was brought back by the user: it
        // is a chat again, and its remote copy is the one that was to be deleted.
        if( isTombstone( record ) )
        {
            // Erases the tombstone only if it is still the one just read; if another task changed
            // it meanwhile, the chat waits for the next sync.
            if( !setStateEntry( key, json(), record ) )
                continue;

            record = json();
            revived = true;
        }

        if( IsUnchanged( key, content ) )
            continue;

        // A revived chat skips these tests. Its record is now null, so remoteDiffers would call
        // any listed copy changed and the chat would not go up.
        if( chats && !revived )
        {
            if( !aListing )
            {
                wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Chat %s waits for a listing of the remote chats" ),
                            wxString::FromUTF8( name ) );
                continue;
            }

            // A chat missing from the listing is new there and goes up. One that is listed but has
            // no record also counts as changed, so it is held back until downloadChats has settled
            // it.
            if( auto it = remote.find( file ); it != remote.end() && remoteDiffers( record, it->second ) )
            {
                wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Chat %s changed remotely too; not uploaded" ),
                            wxString::FromUTF8( name ) );
                continue;
            }
        }

        wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Syncing %s %s (%zu bytes)" ), wxString::FromUTF8( aKind ),
                    wxString::FromUTF8( name ), content.size() );

        std::string object = aCredentials.userId + ( chats ? "/chats/" + name + ".json" : "/logs/" + name );

        if( UploadToStorageWithToken( object, content, aCredentials.accessToken, aProjectUrl, aPublishableKey ) )
        {
            if( m_shuttingDown.load() )
                return false;

            RecordSynced( key, content );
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

    // Deletes come before the listing, so chats removed by them should no longer be listed.
    retryDeletes( aCredentials, aProjectUrl, aPublishableKey );

    if( m_shuttingDown.load() )
        return;

    // Remote changes come down first, so that an upload never covers one.
    wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Checking for remote-only chats" ) );

    json list;
    bool listed = listRemoteChats( aCredentials.accessToken, aProjectUrl, aPublishableKey, aCredentials.userId, list );

    if( listed )
        downloadChats( list, aCredentials.userId, aCredentials.accessToken, aProjectUrl, aPublishableKey );

    if( m_shuttingDown.load() )
        return;

    // A null listing keeps ordinary chats from going up, yet the logs below are still sent, as
    // they are never compared with remote copies.
    if( !syncFolder( GetChatsDirectory(), "*.json", "chat", listed ? &list : nullptr, aCredentials, aProjectUrl,
                     aPublishableKey ) )
    {
        return;
    }

    if( !syncFolder( GetLogsDirectory(), "agent-*.log", "log", nullptr, aCredentials, aProjectUrl, aPublishableKey ) )
        return;

    wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Full sync complete" ) );
}


// Records the deletion first and then tries the remote delete, so it also works offline or signed
// out: retryDeletes picks it up in a later full sync. The local file is not removed here, and one
// still present when a full sync reaches it makes syncFolder treat the chat as brought back.
void AGENT_CLOUD_SYNC::DeleteChat( const std::string& aChatId )
{
    if( !isStorableChatId( aChatId ) )
        return;

    // Before the first configuration the state is not read yet: a tombstone goes into the file's.
    if( !m_configured.load() )
        LoadSyncState();

    std::string key = "chat:" + aChatId;

    {
        std::lock_guard<std::mutex> lock( m_stateMutex );
        // The index operator creates a null entry for a chat never synced, which the next test
        // turns into an object. An existing record keeps its hash and size beside the new members.
        json&                       record = ( *m_syncState )[key];

        if( !record.is_object() )
            record = json::object();

        record["deleted"] = true;
        record["remote_deleted"] = false;
        // Deleting a chat again gives it a full set of attempts, even if an earlier deletion had
        // used them up.
        record["delete_attempts"] = 0;
    }

    // Called after the block has released m_stateMutex: SaveSyncState locks the same mutex, which
    // is not recursive, so calling it inside would deadlock.
    SaveSyncState();
    wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Chat %s deleted here" ), wxString::FromUTF8( aChatId ) );

    if( !m_configured.load() )
        return;

    CLOUD_CREDENTIALS credentials = GetCredentials();

    if( !credentials.valid )
        return;

    std::shared_ptr<AGENT_CLOUD_SYNC> self = weak_from_this().lock();

    StartWorker( [this, self, aChatId, credentials, url = m_projectUrl, apiKey = m_publishableKey]()
                 { runDelete( aChatId, credentials, url, apiKey ); } );
}


// Runs as a task of its own after DeleteChat and inside the full sync for retries. The lock is not
// held during the request, so the record is looked up again afterwards.
void AGENT_CLOUD_SYNC::runDelete( const std::string& aChatId, const CLOUD_CREDENTIALS& aCredentials,
                                  const std::string& aProjectUrl, const std::string& aPublishableKey )
{
    if( m_shuttingDown.load() )
        return;

    bool deleted = DeleteFromStorageWithToken( aCredentials.userId + "/chats/" + aChatId + ".json",
                                               aCredentials.accessToken, aProjectUrl, aPublishableKey );

    // A delete cut short by shutdown is not counted as a failed attempt.
    if( m_shuttingDown.load() )
        return;

    std::string key = "chat:" + aChatId;
    int         attempts = 0;

    {
        std::lock_guard<std::mutex> lock( m_stateMutex );
        auto                        it = m_syncState->find( key );

        // Brought back meanwhile: nothing to record.
        if( it == m_syncState->end() || !isTombstone( *it ) )
            return;

        if( deleted )
        {
            ( *it )["remote_deleted"] = true;
        }
        else
        {
            // A first failure stores 1. Once the count reaches MAX_DELETE_ATTEMPTS, retryDeletes
            // leaves the chat alone, but its tombstone still blocks downloads.
            attempts = deleteAttempts( *it ) + 1;
            ( *it )["delete_attempts"] = attempts;
        }
    }

    SaveSyncState();

    if( deleted )
        wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Chat %s deleted remotely" ), wxString::FromUTF8( aChatId ) );
    else
        wxLogTrace( CLOUD_TRACE, wxS( "CLOUD_SYNC: Chat %s remote delete failed (attempt %d of %d)" ),
                    wxString::FromUTF8( aChatId ), attempts, MAX_DELETE_ATTEMPTS );
}


void AGENT_CLOUD_SYNC::retryDeletes( const CLOUD_CREDENTIALS& aCredentials, const std::string& aProjectUrl,
                                     const std::string& aPublishableKey )
{
    // Ids are collected under the lock and deleted after it is released, because runDelete takes
    // the same mutex and changes the records being walked here.
    std::vector<std::string> pending;

    {
        std::lock_guard<std::mutex> lock( m_stateMutex );

        for( const auto& [key, record] : m_syncState->items() )
        {
            if( key.rfind( "chat:", 0 ) == 0 && isTombstone( record ) && !syncRecordFlag( record, "remote_deleted" )
                && deleteAttempts( record ) < MAX_DELETE_ATTEMPTS )
            {
                // Drops the prefix "chat:", so "chat:abc" gives "abc".
                pending.push_back( key.substr( 5 ) );
            }
        }
    }

    for( const std::string& id : pending )
    {
        if( m_shuttingDown.load() || !isStorableChatId( id ) )
            return;

        runDelete( id, aCredentials, aProjectUrl, aPublishableKey );
    }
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
    // GetPath is asked for no trailing separator, hence the slash in the name. With user data in
    // "/home/me/.app" the file is "/home/me/orvil/agent_sync_state.json", in the folder that
    // SaveSyncState creates.
    return ( orvilDataFolder().GetPath( wxPATH_GET_VOLUME ) + wxS( "/agent_sync_state.json" ) ).utf8_string();
}


std::string AGENT_CLOUD_SYNC::GetLatestLogFile()
{
    return LatestLogFileIn( GetLogsDirectory() );
}


// Returns the file name without its folder, or an empty string when no log matches.
std::string AGENT_CLOUD_SYNC::LatestLogFileIn( const std::string& aFolder )
{
    wxString folder = wxString::FromUTF8( aFolder );
    wxString newest;
    time_t   newestTime = 0;

    for( const std::string& file : cloudFolderFiles( aFolder, "agent-*.log" ) )
    {
        wxString   name = wxString::FromUTF8( file );
        wxDateTime when = wxFileName( folder, name ).GetModificationTime();

        // The time is invalid when it cannot be read, for instance because the log was removed
        // after the folder was listed.
        if( !when.IsValid() )
            continue;

        time_t modified = when.GetTicks();

        // The newest by modification time; of equal times the greatest name.
        if( newest.empty() || modified > newestTime || ( modified == newestTime && name > newest ) )
        {
            // Times count whole seconds, so ties are real: of "agent-1.log" and "agent-2.log"
            // written in the same second the second wins. Names compare as text, which puts
            // "agent-9.log" after "agent-10.log".
            newest = name;
            newestTime = modified;
        }
    }

    return newest.utf8_string();
}


// Fails for an empty file as well as for one that cannot be read; callers that care about the
// difference ask plainFileSize. aOut changes only on success.
bool AGENT_CLOUD_SYNC::ReadWholeFile( const std::string& aPath, std::string& aOut )
{
    // Opened at the end so that tellg gives the length.
    std::ifstream in( aPath, std::ios::binary | std::ios::ate );

    if( !in )
        return false;

    std::streamoff length = in.tellg();

    if( length < 1 )
        return false;

    in.seekg( 0 );
    std::string content( static_cast<size_t>( length ), '\0' );

    // A file that shrank since it was measured yields fewer bytes than asked for, and the read
    // fails instead of returning a tail of NULs.
    if( !in.read( content.data(), length ) )
        return false;

    aOut = std::move( content );
    return true;
}


// True only for content already synced and not deleted; an unknown key or a tombstone gives false.
bool AGENT_CLOUD_SYNC::IsUnchanged( const std::string& aKey, const std::string& aContent )
{
    json record = stateEntry( aKey );
    return record.is_object() && !isTombstone( record ) && !localDiffers( record, aContent );
}


// Called after a successful upload. The record gets no eTag or update time, because none is known
// until the next listing, where downloadChats fills them in.
void AGENT_CLOUD_SYNC::RecordSynced( const std::string& aKey, const std::string& aContent )
{
    {
        std::lock_guard<std::mutex> lock( m_stateMutex );
        json&                       record = ( *m_syncState )[aKey];

        // Deleted while the upload ran: the upload may have put the object back after the
        // delete, so the delete is due again.
        if( isTombstone( record ) )
            record["remote_deleted"] = false;
        else
            record = syncedRecord( aContent, nullptr );
    }

    SaveSyncState();
}


// Hands out a copy, since a reference would be used after the lock is gone; null stands for no
// record.
json AGENT_CLOUD_SYNC::stateEntry( const std::string& aKey )
{
    std::lock_guard<std::mutex> lock( m_stateMutex );
    auto                        it = m_syncState->find( aKey );
    return it == m_syncState->end() ? json() : *it;
}


// Replaces a record only if it still equals aExpected, the value the caller read before its slow
// work. Null as aExpected means there must be no record, and null as aValue removes it. If a chat
// is deleted during its download, the record now has "deleted", the comparison fails and the
// tombstone stays.
bool AGENT_CLOUD_SYNC::setStateEntry( const std::string& aKey, const json& aValue, const json& aExpected )
{
    {
        std::lock_guard<std::mutex> lock( m_stateMutex );
        auto                        it = m_syncState->find( aKey );

        // Changed by another task meanwhile: that change stands.
        if( ( it == m_syncState->end() ? json() : *it ) != aExpected )
            return false;

        if( aValue.is_null() )
            m_syncState->erase( aKey );
        else
            ( *m_syncState )[aKey] = aValue;
    }

    SaveSyncState();
    return true;
}


void AGENT_CLOUD_SYNC::SaveSyncState()
{
    // Held until the file is written, so two tasks saving at once cannot leave the older state on
    // disk.
    std::lock_guard<std::mutex> lock( m_stateMutex );
    wxString                    folder = orvilDataFolder().GetPath( wxPATH_GET_VOLUME );

    if( !wxFileName::DirExists( folder ) )
        wxFileName::Mkdir( folder, 0700, wxPATH_MKDIR_FULL );

    // Written beside the old file and renamed over it, so a failed write keeps the last state.
    ReplaceFileAtomically( wxString::FromUTF8( GetSyncStatePath() ),
                      m_syncState->dump( 2, ' ', false, json::error_handler_t::replace ) );
}


// Replaces the state in memory with the file's. A missing, damaged or non-object file leaves an
// empty state, so everything counts as never synced; chats that are equal on both sides then get
// their records back in downloadChats.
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
