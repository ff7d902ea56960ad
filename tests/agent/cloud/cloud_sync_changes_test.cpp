// Changes on both sides and deletions against a storage service that keeps what it is sent:
// nothing changed here or there is lost, and nothing deleted here comes back.
#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/dir.h>

#include "cloud_sync_fixture.h"

using json = nlohmann::json;

namespace
{
/// The hosted storage of one user's folder: uploads replace an object and give it a new eTag
/// and update time, downloads and deletes work on what is there, and the listing tells all of it.
class STORED_OBJECTS
{
public:
    struct OBJECT
    {
        std::string data;
        int         version = 0;
    };

    void Put( const std::string& aName, const std::string& aData )
    {
        std::lock_guard<std::mutex> lock( m_lock );
        OBJECT&                     object = m_objects[aName];
        object.data = aData;
        object.version = ++m_versions;
    }

    bool Has( const std::string& aName ) const
    {
        std::lock_guard<std::mutex> lock( m_lock );
        return m_objects.count( aName ) > 0;
    }

    std::string Get( const std::string& aName ) const
    {
        std::lock_guard<std::mutex> lock( m_lock );
        auto                        it = m_objects.find( aName );
        return it == m_objects.end() ? std::string() : it->second.data;
    }

    /// Answers every request with 503 while set.
    void SetDown( bool aDown ) { m_down = aDown; }

    /// Refuses deletes with 403 while set.
    void SetRefuseDeletes( bool aRefuse ) { m_refuseDeletes = aRefuse; }

    void Serve( FAKE_WEB_SERVICE& aService, const std::string& aObjectPrefix, const std::string& aListPath )
    {
        aService.HandlePrefix( aObjectPrefix,
                               [this, aObjectPrefix]( const FAKE_WEB_SERVICE::REQUEST& aRequest )
                               {
                                   if( m_down )
                                       return FAKE_WEB_SERVICE::Json( 503, "{\"error\":\"down\"}" );

                                   std::string name = aRequest.path.substr( aObjectPrefix.size() );

                                   if( aRequest.method == "POST" )
                                   {
                                       Put( name, aRequest.body );
                                       return FAKE_WEB_SERVICE::Json( 200, "{\"Key\":\"k\"}" );
                                   }

                                   std::lock_guard<std::mutex> lock( m_lock );
                                   auto                        it = m_objects.find( name );

                                   if( aRequest.method == "DELETE" && m_refuseDeletes )
                                       return FAKE_WEB_SERVICE::Json( 403, "{\"error\":\"refused\"}" );

                                   if( it == m_objects.end() )
                                       return FAKE_WEB_SERVICE::Json( 404, "{\"error\":\"not_found\"}" );

                                   if( aRequest.method == "DELETE" )
                                   {
                                       m_objects.erase( it );
                                       return FAKE_WEB_SERVICE::Json( 200, "[]" );
                                   }

                                   return FAKE_WEB_SERVICE::Json( 200, it->second.data );
                               } );

        aService.Handle( aListPath,
                         [this]( const FAKE_WEB_SERVICE::REQUEST& )
                         {
                             if( m_down )
                                 return FAKE_WEB_SERVICE::Json( 503, "{\"error\":\"down\"}" );

                             std::lock_guard<std::mutex> lock( m_lock );
                             json                        list = json::array();

                             for( const auto& [name, object] : m_objects )
                             {
                                 if( name.rfind( "chats/", 0 ) != 0 )
                                     continue;

                                 std::string tick = std::to_string( 10 + object.version );
                                 list.push_back( { { "name", name.substr( 6 ) },
                                                   { "updated_at", "2026-01-01T00:00:" + tick + ".000Z" },
                                                   { "metadata",
                                                     { { "size", object.data.size() },
                                                       { "eTag", "\"v" + tick + "\"" } } } } );
                             }

                             return FAKE_WEB_SERVICE::Json( 200, list.dump() );
                         } );
    }

private:
    mutable std::mutex            m_lock;
    std::map<std::string, OBJECT> m_objects;
    int                           m_versions = 0;
    std::atomic<bool>             m_down{ false };
    std::atomic<bool>             m_refuseDeletes{ false };
};


class CloudSyncChanges : public CLOUD_SYNC_FIXTURE
{
protected:
    CloudSyncChanges() { m_storage.Serve( m_service, Object( "" ), LIST ); }

    void FullSync( AGENT_CLOUD_SYNC& aSync )
    {
        size_t done = CountTraces( "CLOUD_SYNC: Full sync complete" );
        aSync.SyncAll();
        ASSERT_TRUE( WaitForTrace( "CLOUD_SYNC: Full sync complete", done + 1 ) );
    }

    /// The chat files of the chats folder.
    static std::vector<std::string> ChatFiles()
    {
        std::vector<std::string> names;
        wxDir                    dir( ChatsDir() );
        wxString                 name;

        for( bool more = dir.IsOpened() && dir.GetFirst( &name, wxS( "*.json" ), wxDIR_FILES ); more;
             more = dir.GetNext( &name ) )
        {
            names.push_back( name.utf8_string() );
        }

        std::sort( names.begin(), names.end() );
        return names;
    }

    /// Requests received with aMethod for aPath.
    size_t Count( const std::string& aMethod, const std::string& aPath ) const
    {
        std::vector<std::string> paths = Paths( aMethod );
        return static_cast<size_t>( std::count( paths.begin(), paths.end(), aPath ) );
    }

    STORED_OBJECTS m_storage;
};


std::string chatText( const std::string& aId, const std::string& aTitle, const std::string& aMessages )
{
    return "{\n  \"id\": \"" + aId + "\",\n  \"messages\": [" + aMessages + "],\n  \"title\": \"" + aTitle + "\"\n}";
}
} // namespace


TEST_F( CloudSyncChanges, AnEditOfTheSameLengthGoesUp )
{
    // By a save of the open chat.
    auto sync = MakeSync();
    sync->UploadChat( "saved", "{\"messages\":[\"a\"]}" );
    ASSERT_TRUE( WaitForTrace( "CLOUD_SYNC: Chat saved uploaded successfully" ) );
    sync->UploadChat( "saved", "{\"messages\":[\"b\"]}" );
    ASSERT_TRUE( WaitForTrace( "CLOUD_SYNC: Chat saved uploaded successfully", 2 ) );
    EXPECT_EQ( m_storage.Get( "chats/saved.json" ), "{\"messages\":[\"b\"]}" );

    // The same content again is not sent.
    size_t before = m_service.RequestCount();
    sync->UploadChat( "saved", "{\"messages\":[\"b\"]}" );
    sync.reset();
    EXPECT_EQ( m_service.RequestCount(), before );

    // By a full sync, for chats and logs alike.
    PutChat( "file.json", chatText( "file", "T", "1" ) );
    PutLog( "agent-1.log", "line one\n" );
    sync = MakeSync();
    FullSync( *sync );
    ASSERT_EQ( m_storage.Get( "chats/file.json" ), chatText( "file", "T", "1" ) );

    PutChat( "file.json", chatText( "file", "T", "2" ) );
    PutLog( "agent-1.log", "line two\n" );
    FullSync( *sync );
    EXPECT_EQ( m_storage.Get( "chats/file.json" ), chatText( "file", "T", "2" ) );
    EXPECT_EQ( m_storage.Get( "logs/agent-1.log" ), "line two\n" );
    EXPECT_EQ( ReadChat( "file.json" ), chatText( "file", "T", "2" ) );

    // Nothing changed: nothing goes up.
    before = Paths( "POST" ).size();
    FullSync( *sync );
    EXPECT_EQ( Paths( "POST" ).size(), before + 1 ); // the listing only
}


TEST_F( CloudSyncChanges, ChangedOnBothSidesKeepsBoth )
{
    const std::string first = chatText( "c", "Plan", "\"hello\"" );
    const std::string local = chatText( "c", "Plan", "\"hello\", \"local\"" );
    const std::string remote = chatText( "c", "Plan", "\"hello\", \"from the other machine, longer\"" );
    ASSERT_GT( remote.size(), local.size() );

    PutChat( "c.json", first );
    auto sync = MakeSync();
    FullSync( *sync );
    ASSERT_EQ( m_storage.Get( "chats/c.json" ), first );

    PutChat( "c.json", local );
    m_storage.Put( "chats/c.json", remote );
    FullSync( *sync );

    // The local chat is as edited here and went up; the remote one is beside it, under its own id.
    EXPECT_EQ( ReadChat( "c.json" ), local );
    EXPECT_EQ( ChatFiles(), ( std::vector<std::string>{ "c-remote.json", "c.json" } ) );

    json copy = json::parse( ReadChat( "c-remote.json" ) );
    EXPECT_EQ( copy.at( "id" ), "c-remote" );
    EXPECT_EQ( copy.at( "title" ), "Plan (remote copy)" );
    EXPECT_EQ( copy.at( "messages" ), json::parse( "[\"hello\", \"from the other machine, longer\"]" ) );

    EXPECT_EQ( m_storage.Get( "chats/c.json" ), local );
    EXPECT_EQ( m_storage.Get( "chats/c-remote.json" ), ReadChat( "c-remote.json" ) );

    // Settled: the next syncs move nothing and make no further copies.
    size_t gets = Paths( "GET" ).size();
    size_t posts = Paths( "POST" ).size();
    FullSync( *sync );
    FullSync( *sync );
    EXPECT_EQ( Paths( "GET" ).size(), gets );
    EXPECT_EQ( Paths( "POST" ).size(), posts + 2 ); // the listings
    EXPECT_EQ( ChatFiles(), ( std::vector<std::string>{ "c-remote.json", "c.json" } ) );

    // A second clash takes the next free name.
    PutChat( "c.json", chatText( "c", "Plan", "\"again here\"" ) );
    m_storage.Put( "chats/c.json", chatText( "c", "Plan", "\"again there\"" ) );
    FullSync( *sync );
    EXPECT_EQ( ChatFiles(), ( std::vector<std::string>{ "c-remote-2.json", "c-remote.json", "c.json" } ) );
    EXPECT_EQ( ReadChat( "c.json" ), chatText( "c", "Plan", "\"again here\"" ) );
}


TEST_F( CloudSyncChanges, AnUnchangedChatTakesTheNewerRemoteCopy )
{
    const std::string first = chatText( "c", "Plan", "\"hello there\"" );

    struct CASE
    {
        const char* name;
        std::string remote;
    };

    const CASE cases[] = {
        { "longer", chatText( "c", "Plan", "\"hello there\", \"and more\"" ) },
        { "shorter", chatText( "c", "Plan", "\"hi\"" ) },
        { "same length", chatText( "c", "Plan", "\"HELLO THERE\"" ) },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        RemoveTree( ChatsDir() );
        wxRemoveFile( StatePath() );
        m_storage.Put( "chats/c.json", first );

        auto sync = MakeSync();
        FullSync( *sync ); // brought down once: now known on both sides
        ASSERT_EQ( ReadChat( "c.json" ), first );

        m_storage.Put( "chats/c.json", c.remote );
        size_t posts = Paths( "POST" ).size();
        FullSync( *sync );

        EXPECT_EQ( ReadChat( "c.json" ), c.remote );
        EXPECT_EQ( ChatFiles(), std::vector<std::string>{ "c.json" } );
        EXPECT_EQ( Paths( "POST" ).size(), posts + 1 ); // the listing; the old copy never went up
        EXPECT_EQ( m_storage.Get( "chats/c.json" ), c.remote );
    }
}


TEST_F( CloudSyncChanges, ADeletedChatIsDeletedRemotelyAndStaysDeleted )
{
    struct CASE
    {
        const char* name;
        int         service; ///< at the deletion: 0 up, 1 answering 503, 2 unreachable, 3 not configured
    };

    const CASE cases[] = { { "service up", 0 }, { "service down", 1 }, { "service unreachable", 2 },
                           { "not signed in to the sync yet", 3 } };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        RemoveTree( ChatsDir() );
        wxRemoveFile( StatePath() );
        m_log.Clear();

        PutChat( "gone.json", chatText( "gone", "Old", "1" ) );
        PutChat( "kept.json", chatText( "kept", "New", "2" ) );
        auto sync = MakeSync();
        FullSync( *sync );
        ASSERT_TRUE( m_storage.Has( "chats/gone.json" ) );

        if( c.service == 1 )
            m_storage.SetDown( true );

        std::string closed = "http://127.0.0.1:" + std::to_string( FAKE_WEB_SERVICE::ClosedPort() );
        std::shared_ptr<AGENT_CLOUD_SYNC> deleting = c.service == 3 ? MakeSync( false )
                                                     : c.service == 2 ? MakeSync( true, closed )
                                                                      : sync;

        ASSERT_TRUE( wxRemoveFile( ChatsDir() + wxS( "/gone.json" ) ) );
        deleting->DeleteChat( "gone" );

        if( c.service == 0 )
        {
            ASSERT_TRUE( WaitForTrace( "CLOUD_SYNC: Chat gone deleted remotely" ) );
            EXPECT_FALSE( m_storage.Has( "chats/gone.json" ) );
        }
        else if( c.service != 3 )
        {
            ASSERT_TRUE( WaitForTrace( "CLOUD_SYNC: Chat gone remote delete failed (attempt 1 of 5)" ) );
            EXPECT_TRUE( m_storage.Has( "chats/gone.json" ) );
        }

        // A sync while the service is still down brings nothing back.
        if( c.service == 1 )
        {
            FullSync( *sync );
            EXPECT_EQ( ChatFiles(), std::vector<std::string>{ "kept.json" } );
            m_storage.SetDown( false );
        }

        deleting.reset();
        sync = MakeSync(); // the next start of the window
        FullSync( *sync );
        FullSync( *sync );

        EXPECT_FALSE( m_storage.Has( "chats/gone.json" ) );
        EXPECT_TRUE( m_storage.Has( "chats/kept.json" ) );
        EXPECT_EQ( ChatFiles(), std::vector<std::string>{ "kept.json" } );
        EXPECT_EQ( Count( "GET", Object( "chats/gone.json" ) ), 0u );
        EXPECT_EQ( json::parse( ReadTextFile( StatePath() ) ).at( "chat:gone" ).at( "deleted" ), true );
    }
}


TEST_F( CloudSyncChanges, RefusedDeletesAreTriedABoundedNumberOfTimes )
{
    PutChat( "gone.json", chatText( "gone", "Old", "1" ) );
    auto sync = MakeSync();
    FullSync( *sync );

    m_storage.SetRefuseDeletes( true );
    ASSERT_TRUE( wxRemoveFile( ChatsDir() + wxS( "/gone.json" ) ) );
    sync->DeleteChat( "gone" );
    ASSERT_TRUE( WaitForTrace( "CLOUD_SYNC: Chat gone remote delete failed (attempt 1 of 5)" ) );

    for( int i = 0; i < AGENT_CLOUD_SYNC::MAX_DELETE_ATTEMPTS + 2; ++i )
        FullSync( *sync );

    // Each attempt was made once; the listed chat never came back.
    EXPECT_EQ( Count( "DELETE", Object( "chats/gone.json" ) ), static_cast<size_t>( AGENT_CLOUD_SYNC::MAX_DELETE_ATTEMPTS ) );
    EXPECT_TRUE( m_storage.Has( "chats/gone.json" ) );
    EXPECT_TRUE( ChatFiles().empty() );
    EXPECT_EQ( Count( "GET", Object( "chats/gone.json" ) ), 0u );

    // The user brings the file back: it is a chat again and goes up.
    PutChat( "gone.json", chatText( "gone", "Old", "1, 2" ) );
    FullSync( *sync );
    EXPECT_EQ( m_storage.Get( "chats/gone.json" ), chatText( "gone", "Old", "1, 2" ) );
    EXPECT_FALSE( json::parse( ReadTextFile( StatePath() ) ).at( "chat:gone" ).contains( "deleted" ) );
}
