/*
 * Checks the full sync and the chat download against a scripted storage service: which local files
 * go up, which listed chats come down, and what the state file records afterwards. A test puts
 * files on disk, sets the listing and the bodies in m_remote, runs the sync, then compares
 * requests, files and traces. SyncAll finishes in the background, so FullSync waits for its
 * closing trace, while the results of DownloadChatsWithToken are read as soon as it returns.
 */
#include <algorithm>
#include <csignal>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/dir.h>

#include "cloud_sync_fixture.h"

using json = nlohmann::json;

class CloudSyncFull : public CLOUD_SYNC_FIXTURE
{
protected:
    CloudSyncFull()
    {
        // Every upload is taken; downloads answer what the test put in m_remote.
        m_service.HandlePrefix( "/storage/v1/object/user-data/",
                                [this]( const FAKE_WEB_SERVICE::REQUEST& aRequest )
                                {
                                    if( aRequest.method == "POST" )
                                        return FAKE_WEB_SERVICE::Json( 200, "{\"Key\":\"k\"}" );

                                    std::string name = aRequest.path.substr( Object( "chats/" ).size() );
                                    auto        it = m_remote.find( name );
                                    return it == m_remote.end() ? FAKE_WEB_SERVICE::Json( 404, "{}" )
                                                                : FAKE_WEB_SERVICE::Json( 200, it->second );
                                } );
    }

    void Listing( const std::string& aBody ) { m_service.Route( LIST, { FAKE_WEB_SERVICE::Json( 200, aBody ) } ); }

    /// One full sync to its end.
    void FullSync( AGENT_CLOUD_SYNC& aSync )
    {
        // Counted before SyncAll, because the log keeps the lines of earlier syncs: with one
        // complete, the wait is for two. A count taken afterwards could already include the new
        // line and wait for one that does not come.
        size_t done = completed();
        aSync.SyncAll();
        ASSERT_TRUE( WaitForTrace( "CLOUD_SYNC: Full sync complete", done + 1 ) );
    }

    /// The object paths uploaded from request aFrom on, sorted.
    std::set<std::string> Uploads( size_t aFrom = 0 ) const
    {
        std::set<std::string>                  found;
        std::vector<FAKE_WEB_SERVICE::REQUEST> requests = m_service.Requests();

        for( size_t i = aFrom; i < requests.size(); ++i )
        {
            // The list request is a POST too and has to be left out. Without the user's prefix an
            // upload reads chats/changed.json.
            if( requests[i].method == "POST" && requests[i].path != LIST )
                found.insert( requests[i].path.substr( Object( "" ).size() ) );
        }

        return found;
    }

    size_t completed() const
    {
        std::vector<std::string> lines = Traces();
        return std::count( lines.begin(), lines.end(), "CLOUD_SYNC: Full sync complete" );
    }

    // Bodies the service hands out, by file name under chats/; a name without an entry is answered
    // with 404.
    std::map<std::string, std::string> m_remote;
};


TEST_F( CloudSyncFull, ChangedFilesUpAndTheSkipRulesDown )
{
    PutChat( "kept.json", "{\"id\":\"kept\"}" );       // recorded with its length: unchanged
    PutChat( "changed.json", "{\"id\":\"changed\"}" ); // recorded with another length
    PutChat( "smaller.json", "{}" );                   // never synced, and listed: kept beside
    PutChat( "larger.json", "{\"id\":\"larger, longer\"}" );
    PutChat( "nometa.json", "{\"id\":\"nm\"}" );
    PutChat( "notes.txt", "not a chat" );
    PutChat( ".hidden.json", "{}" );
    PutLog( "agent-1.log", "log line\n" );
    PutLog( "agent-empty.log", "" );
    PutLog( "other.log", "not a session log" );
    // Neither record has a hash, so the length decides: kept.json has 13 bytes and matches,
    // changed.json has 16 against a recorded 1 and goes up.
    PutState( "{\"chat:kept\":{\"size\":13},\"chat:changed\":{\"size\":1}}" );

    // CAPS.JSON and x.json have bodies although neither may be fetched: a wrong request would get
    // a 200 and leave a file for the checks below to find.
    m_remote = { { "remote.json", "{\"id\":\"remote\"}" },
                 { "smaller.json", "{\"id\":\"smaller, from the service\"}" },
                 { "larger.json", "{\"id\":\"no\"}" },
                 { "nometa.json", "{\"id\":\"no\"}" },
                 { "nosize.json", "{\"id\":\"nosize\"}" },
                 { "CAPS.JSON", "{}" },
                 { "x.json", "{}" } };

    // kept.json is listed with the 13 bytes its record holds, so it is not fetched. The entry in a
    // subfolder, the folder with null metadata and the upper-case extension are passed over, while
    // a missing size does not stop a download.
    Listing( R"([
        {"name":"remote.json","metadata":{"size":15}},
        {"name":"smaller.json","metadata":{"size":33}},
        {"name":"larger.json","metadata":{"size":11}},
        {"name":"nometa.json"},
        {"name":"nosize.json","metadata":{"mimetype":"application/json"}},
        {"name":"CAPS.JSON","metadata":{"size":2}},
        {"name":"sub/x.json","metadata":{"size":2}},
        {"name":"folder","id":null,"metadata":null},
        {"name":"kept.json","metadata":{"size":13}}
    ])" );

    auto sync = MakeSync();
    FullSync( *sync );

    // Chats never synced that are listed too keep both copies: the remote one comes down beside
    // the local one, and both go up.
    EXPECT_EQ( Uploads(), ( std::set<std::string>{ "chats/changed.json", "chats/smaller.json", "chats/larger.json",
                                                   "chats/nometa.json", "chats/smaller-remote.json",
                                                   "chats/larger-remote.json", "chats/nometa-remote.json",
                                                   "logs/agent-1.log" } ) );

    std::vector<FAKE_WEB_SERVICE::REQUEST> requests = m_service.Requests();
    auto list = std::find_if( requests.begin(), requests.end(),
                              []( const FAKE_WEB_SERVICE::REQUEST& r ) { return r.path == LIST; } );
    ASSERT_NE( list, requests.end() );
    EXPECT_EQ( list->method, "POST" );
    EXPECT_EQ( list->body, "{\"limit\":1000,\"prefix\":\"u@x.org/chats/\"}" );
    EXPECT_EQ( list->headers.at( "content-type" ), "application/json" );

    std::vector<std::string> downloads = Paths( "GET" );
    std::sort( downloads.begin(), downloads.end() );
    EXPECT_EQ( downloads, ( std::vector<std::string>{ Object( "chats/larger.json" ), Object( "chats/nometa.json" ),
                                                      Object( "chats/nosize.json" ), Object( "chats/remote.json" ),
                                                      Object( "chats/smaller.json" ) } ) );

    EXPECT_EQ( ReadChat( "remote.json" ), "{\"id\":\"remote\"}" );
    EXPECT_EQ( ReadChat( "smaller.json" ), "{}" );
    // The copy kept beside gets an id that matches its new file name and is written out again with
    // two-space indentation, so it differs from the body served.
    EXPECT_EQ( ReadChat( "smaller-remote.json" ), "{\n  \"id\": \"smaller-remote\"\n}" );
    EXPECT_EQ( ReadChat( "larger.json" ), "{\"id\":\"larger, longer\"}" );
    EXPECT_EQ( ReadChat( "larger-remote.json" ), "{\n  \"id\": \"larger-remote\"\n}" );
    EXPECT_EQ( ReadChat( "nometa.json" ), "{\"id\":\"nm\"}" );
    EXPECT_FALSE( wxFileExists( ChatsDir() + wxS( "/CAPS.JSON" ) ) );
    EXPECT_FALSE( wxFileExists( ChatsDir() + wxS( "/x.json" ) ) );

    std::vector<std::string> traces = Traces();
    EXPECT_NE( std::find( traces.begin(), traces.end(), "CLOUD_SYNC: Downloaded 5 remote chats" ), traces.end() );

    // Downloaded chats are recorded with the listing's size: the next full sync sends none of them.
    json state = json::parse( ReadTextFile( StatePath() ) );
    EXPECT_EQ( state.at( "chat:remote" ),
               json::parse( "{\"size\":15,\"sha256\":\"ba545d051a093882df663d64452e7e6b79977306d1bb2bce5308fceef8f13c41\"}" ) );
    // The listing gave no size here; the 15 is the length of the downloaded body.
    EXPECT_EQ( state.at( "chat:nosize" ),
               json::parse( "{\"size\":15,\"sha256\":\"fe61994b02db2be406c0c7b52cb6fd12af19650aa7382c5f196d165c0ea866ea\"}" ) );
    EXPECT_EQ( state.at( "log:agent-1.log" ),
               json::parse( "{\"size\":9,\"sha256\":\"8e722e34af271ba626bdbdf618ebf1386eaad27b073b6421d329bf5ffca22637\"}" ) );
    EXPECT_FALSE( state.contains( "log:agent-empty.log" ) );

    size_t from = m_service.RequestCount();
    FullSync( *sync );
    std::set<std::string> again = Uploads( from );

    for( const char* chat : { "chats/remote.json", "chats/nosize.json", "chats/kept.json", "chats/changed.json" } )
        EXPECT_EQ( again.count( chat ), 0u ) << chat;
}


// A missing chats folder must not end the sync before the logs go up, and the folder is made once
// there is a chat to store.
TEST_F( CloudSyncFull, NoChatsFolderStillSyncsLogsAndCreatesItForDownloads )
{
    PutLog( "agent-7.log", "seven\n" );
    m_remote = { { "only-remote.json", "{\"id\":\"only-remote\"}" } };
    Listing( R"([{"name":"only-remote.json","metadata":{"size":20}}])" );
    ASSERT_FALSE( wxDirExists( ChatsDir() ) );

    auto sync = MakeSync();
    FullSync( *sync );

    EXPECT_EQ( Uploads(), std::set<std::string>{ "logs/agent-7.log" } );
    EXPECT_EQ( ReadChat( "only-remote.json" ), "{\"id\":\"only-remote\"}" );

    // An empty listing creates nothing.
    RemoveTree( ChatsDir() );
    Listing( "[]" );
    FullSync( *sync );
    EXPECT_FALSE( wxDirExists( ChatsDir() ) );
}


// Feeds the download list answers of the wrong shape. An answer that is broken or not an array
// yields no chats, and inside an array a bad entry is skipped without losing the good ones after
// it.
TEST_F( CloudSyncFull, ListAnswersThatAreNotAsExpected )
{
    struct CASE
    {
        const char*           name;
        const char*           body;
        std::set<std::string> downloaded;
    };

    // A size that is text or a boolean rules its entry out, but numbers pass, even -3, 2.5 or the
    // largest unsigned 64-bit value, and so does metadata that is a list.
    const CASE cases[] = {
        { "an object", R"({"name":"a.json","metadata":{"size":5}})", {} },
        { "text", R"("a.json")", {} },
        { "not JSON", R"([{"name":)", {} },
        { "odd entries",
          R"([1, "a.json", null, [], {"name":5}, {"name":["a.json"]}, {"id":"a.json"},
              {"name":"text-size.json","metadata":{"size":"12"}},
              {"name":"bool-size.json","metadata":{"size":true}},
              {"name":"negative.json","metadata":{"size":-3}},
              {"name":"float.json","metadata":{"size":2.5}},
              {"name":"list-meta.json","metadata":[]},
              {"name":"huge.json","metadata":{"size":18446744073709551615}}])",
          { "negative.json", "float.json", "list-meta.json", "huge.json" } },
    };

    // The two rejected names get bodies as well, so their absence comes from the listed size and
    // not from a 404.
    for( const char* name : { "negative.json", "float.json", "list-meta.json", "huge.json", "text-size.json",
                              "bool-size.json" } )
    {
        m_remote[name] = "{}";
    }

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        RemoveTree( ChatsDir() );
        Listing( c.body );

        auto sync = MakeSync();
        sync->DownloadChatsWithToken( TOKEN, m_service.BaseUrl(), KEY );

        std::set<std::string> found;
        wxDir                 dir( ChatsDir() );
        wxString              file;

        for( bool more = dir.IsOpened() && dir.GetFirst( &file ); more; more = dir.GetNext( &file ) )
            found.insert( file.utf8_string() );

        EXPECT_EQ( found, c.downloaded );
    }
}


// Makes a download fail while it is being written: the old chat has to survive whole, with no
// partial file beside it, and a later try has to succeed.
TEST_F( CloudSyncFull, AFailedWriteKeepsTheLocalChatAndIsNotCounted )
{
    const std::string local = "{\"id\":\"c\",\"messages\":[]}";
    const std::string remote( 4096, 'r' );
    PutChat( "c.json", local );
    // Synced as it is: the remote copy, changed since, replaces it.
    PutState( "{\"chat:c\":{\"size\":24,\"sha256\":\"3a6bdf176a55d607f4a1b536db784cdfb5b402412d71254d0ae27656d9d90095\"}}" );
    m_remote = { { "c.json", remote } };
    Listing( R"([{"name":"c.json","metadata":{"size":4096}}])" );

    // Files may not grow past 1 kB in the child: the write of the download fails part-way.
    int code = RunInChild(
            [&]()
            {
                // By default SIGXFSZ ends the process when the limit is passed; with the signal
                // ignored, the write returns an error the sync can handle.
                signal( SIGXFSZ, SIG_IGN );
                // The remote body has 4096 bytes against this limit of 1024. The hard limit is
                // lowered too, and an ordinary process cannot raise it again, so this has to
                // happen in a child.
                rlimit limit = { 1024, 1024 };
                ASSERT_EQ( setrlimit( RLIMIT_FSIZE, &limit ), 0 );

                auto sync = MakeSync();
                sync->DownloadChatsWithToken( TOKEN, m_service.BaseUrl(), KEY );

                EXPECT_EQ( ReadChat( "c.json" ), local );

                std::vector<std::string> traces = Traces();
                EXPECT_NE( std::find( traces.begin(), traces.end(), "CLOUD_SYNC: No new remote chats to download" ),
                           traces.end() );

                // No temporary file is left behind.
                wxDir    dir( ChatsDir() );
                wxString file;
                int      files = 0;

                // Hidden files are asked for as well, because a temporary file's name could start
                // with a dot; the one file expected is c.json.
                for( bool more = dir.GetFirst( &file, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN ); more;
                     more = dir.GetNext( &file ) )
                {
                    ++files;
                }

                EXPECT_EQ( files, 1 );
            } );

    EXPECT_EQ( code, 0 );
    EXPECT_EQ( ReadChat( "c.json" ), local );

    // Without the limit the same download replaces it.
    auto sync = MakeSync();
    // The local chat still matches its record after the failed try, so the remote copy takes its
    // place under the same name instead of being saved beside it.
    sync->DownloadChatsWithToken( TOKEN, m_service.BaseUrl(), KEY );
    EXPECT_EQ( ReadChat( "c.json" ), remote );
}
