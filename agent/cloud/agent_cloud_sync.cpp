#include <cloud/agent_cloud_sync.h>

#include <stdexcept>

#include <nlohmann/json.hpp>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

using json = nlohmann::json;

namespace
{
const char*  STORAGE_BUCKET = "user-data";
const size_t TRANSFER_CALLBACK_INTERVAL = 250000;


void addAuthHeaders( ORVIL_CURL_EASY& aCurl, const std::string& aAccessToken, const std::string& aPublishableKey )
{
    aCurl.SetHeader( "Authorization", "Bearer " + aAccessToken );
    aCurl.SetHeader( "apikey", aPublishableKey );
}


bool succeeded( long aStatus )
{
    return aStatus >= 200 && aStatus <= 299;
}
} // namespace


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


long AGENT_CLOUD_SYNC::perform( ORVIL_CURL_EASY& aCurl )
{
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
        curl.SetURL( aProjectUrl + "/storage/v1/object/" + STORAGE_BUCKET + "/" + aObjectPath );
        curl.SetFollowRedirects( true );
        addAuthHeaders( curl, aAccessToken, aPublishableKey );
        curl.SetHeader( "Content-Type", "application/octet-stream" );
        curl.SetHeader( "x-upsert", "true" );
        curl.SetPostFields( aData );

        long status = perform( curl );

        if( succeeded( status ) )
            return true;

        wxLogTrace( wxS( "Agent" ), wxS( "CLOUD_SYNC: Upload failed with HTTP %ld for %s: %s" ), status,
                    wxString::FromUTF8( aObjectPath ), wxString::FromUTF8( curl.GetResponseBody() ) );
    }
    catch( const std::exception& e )
    {
        wxLogTrace( wxS( "Agent" ), wxS( "CLOUD_SYNC: Upload exception for %s: %s" ),
                    wxString::FromUTF8( aObjectPath ), wxString::FromUTF8( e.what() ) );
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
        curl.SetURL( aProjectUrl + "/storage/v1/object/" + STORAGE_BUCKET + "/" + aObjectPath );
        curl.SetFollowRedirects( true );
        addAuthHeaders( curl, aAccessToken, aPublishableKey );

        long status = perform( curl );

        if( succeeded( status ) )
        {
            aData = curl.GetResponseBody();
            return true;
        }

        wxLogTrace( wxS( "Agent" ), wxS( "CLOUD_SYNC: Download failed with HTTP %ld for %s" ), status,
                    wxString::FromUTF8( aObjectPath ) );
    }
    catch( const std::exception& e )
    {
        wxLogTrace( wxS( "Agent" ), wxS( "CLOUD_SYNC: Download exception for %s: %s" ),
                    wxString::FromUTF8( aObjectPath ), wxString::FromUTF8( e.what() ) );
    }

    return false;
}


json AGENT_CLOUD_SYNC::ListRemoteChatsWith( const std::string& aAccessToken, const std::string& aProjectUrl,
                                            const std::string& aPublishableKey, const std::string& aPrefix )
{
    if( aAccessToken.empty() || aPrefix.empty() )
        return json::array();

    try
    {
        json body = { { "limit", 1000 }, { "prefix", aPrefix + "/chats/" } };

        ORVIL_CURL_EASY curl;
        curl.SetURL( aProjectUrl + "/storage/v1/object/list/" + STORAGE_BUCKET );
        curl.SetFollowRedirects( true );
        addAuthHeaders( curl, aAccessToken, aPublishableKey );
        curl.SetHeader( "Content-Type", "application/json" );
        curl.SetPostFields( body.dump() );

        long status = perform( curl );

        if( succeeded( status ) )
            return json::parse( curl.GetResponseBody() );

        wxLogTrace( wxS( "Agent" ), wxS( "CLOUD_SYNC: List remote chats failed with HTTP %ld: %s" ), status,
                    wxString::FromUTF8( curl.GetResponseBody() ) );
    }
    catch( const std::exception& e )
    {
        wxLogTrace( wxS( "Agent" ), wxS( "CLOUD_SYNC: List remote chats exception: %s" ),
                    wxString::FromUTF8( e.what() ) );
    }

    return json::array();
}


std::string AGENT_CLOUD_SYNC::GetStoragePrefix() const
{
    std::lock_guard<std::mutex> lock( m_mutex );
    return m_userId;
}


void AGENT_CLOUD_SYNC::SetStoragePrefix( const std::string& aUserId )
{
    std::lock_guard<std::mutex> lock( m_mutex );
    m_userId = aUserId;
}


std::string AGENT_CLOUD_SYNC::GetLatestLogFile()
{
    return LatestLogFileIn( wxFileName( wxStandardPaths::Get().GetUserDataDir(), wxS( "logs" ) ).GetFullPath().utf8_string() );
}


std::string AGENT_CLOUD_SYNC::LatestLogFileIn( const std::string& aFolder )
{
    wxString folder = wxString::FromUTF8( aFolder );

    if( !wxFileName::DirExists( folder ) )
        return std::string();

    wxDir dir( folder );

    if( !dir.IsOpened() )
        return std::string();

    wxString  newest;
    time_t    newestTime = 0;
    wxString  name;

    for( bool more = dir.GetFirst( &name, wxS( "agent-*.log" ), wxDIR_FILES ); more; more = dir.GetNext( &name ) )
    {
        time_t modified = wxFileName( folder, name ).GetModificationTime().GetTicks();

        // The newest by modification time; of equal times the greatest name.
        if( newest.empty() || modified > newestTime || ( modified == newestTime && name > newest ) )
        {
            newest = name;
            newestTime = modified;
        }
    }

    return newest.utf8_string();
}


void AGENT_CLOUD_SYNC::UploadChat( const std::string& aChatId, const std::string& aJson )
{
    // Uploads start once a service address and key are configured.
}
