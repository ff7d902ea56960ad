/*
 * Checks how package repositories are fetched and cached, using a local HTTP server: what the
 * manager returns, how many requests each path gets, and which files remain in the cache folder.
 * Most tests loop over a table of cases and build a new TEST_PCM for each, so that nothing held in
 * one manager's memory can answer for the next. A repository description leads to a package list
 * and, if announced, to a resources archive, and there are tests for each of these stages. Where
 * earlier managers have already used the server, requests are compared as differences.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>
#include <wx/filename.h>

#include <assert_recorder.h>

#include "../log_capture.h"
#include "pcm_repository_fixture.h"
#include "pcm_test_reporter.h"

#include "pcm_dialog_stand_in.h"

using namespace pcm_test;

namespace
{
using ROUTE = REPOSITORY_SERVER::ROUTE;

// The assertion returns from this helper only. The calling test is marked as failed but runs on.
void setModified( const wxString& aPath, time_t aWhen )
{
    // Access and modification time get the same value; the archive cases depend on the
    // modification time.
    struct utimbuf times = { aWhen, aWhen };
    ASSERT_EQ( utime( aPath.fn_str(), &times ), 0 );
}


/// Schemas that accept only repositories and package lists of their own version, told apart by
/// the name of the repository and of the first package.
void writeTellingSchemas( const TEMP_DIR& aStock )
{
    // wxPATH_MKDIR_FULL creates missing parents and accepts a folder that already exists.
    ASSERT_TRUE( wxFileName::Mkdir( aStock.File( wxS( "schemas" ) ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );

    for( int version : { 1, 2 } )
    {
        std::string name = "v" + std::to_string( version );
        // "const" ties the name to the schema's own version: the v1 schema takes "v1" and refuses
        // "v2". Without a "required" list a missing name would pass, so the test documents have to
        // carry one.
        json        schema = {
            { "$schema", "http://json-schema.org/draft-07/schema#" },
            { "definitions",
              { { "Repository", { { "type", "object" }, { "properties", { { "name", { { "const", name } } } } } } },
                { "PackageArray",
                  { { "type", "object" },
                    { "properties",
                      { { "packages", { { "type", "array" },
                                        { "items", { { "properties",
                                                       { { "name", { { "const", name } } } } } } } } } } } } } } } };

        ASSERT_TRUE( WriteTextFile( aStock.File( wxString::Format( wxS( "schemas/pcm.v%d.schema.json" ), version ) ),
                                    schema.dump() ) );
    }
}
} // namespace


// Adds nothing to the fixture; it gives these tests a suite name of their own.
class PcmRepository : public PCM_FIXTURE
{
};


// Each case uses three managers in turn. The first fills the cache and loses its folder, the
// second fills the folder again, and the third, called "second", starts with an empty memory and a
// full folder. Only the requests of the third are compared with the table.
TEST_F( PcmRepository, RequestsPerPath )
{
    struct CASE
    {
        const char* name;
        /// What changes after a first manager cached the repository.
        std::function<void( FAKE_REPOSITORY&, const wxString& aFolder )> change;
        // The server is destroyed before the measured manager asks for anything.
        bool                  offline;
        int                   repository; ///< requests of a second manager
        int                   packages;
        std::vector<wxString> identifiers;
    };

    // The package becomes "com.b", so the identifiers show whether the stored or the newly
    // published list was used. The timestamp is captured by value because the returned function
    // outlives this call.
    auto republish = []( uint64_t aTimestamp )
    {
        return [aTimestamp]( FAKE_REPOSITORY& aRepo, const wxString& )
        {
            aRepo.Publish( json::array( { Package( "com.b" ) } ), aTimestamp );
        };
    };

    // Capturing bare pointers is enough here, since the arguments are string literals that live as
    // long as the program.
    auto corrupt = []( const char* aFile, const char* aText )
    {
        return [aFile, aText]( FAKE_REPOSITORY&, const wxString& aFolder )
        {
            WriteTextFile( aFolder + wxS( "/" ) + aFile, aText );
        };
    };

    auto nothing = []( FAKE_REPOSITORY&, const wxString& ) {};

    // The timestamp alone decides about a new download: the first publication has 1000, so
    // republishing at 1000 keeps "com.a" without a request for the packages, while 2000 brings
    // "com.b". A stored file that does not parse or has the wrong shape counts as missing and
    // costs one packages request.
    const std::vector<CASE> cases = {
        { "unchanged timestamp", nothing, false, 1, 0, { wxS( "com.a" ) } },
        { "unchanged timestamp, new hash", republish( 1000 ), false, 1, 0, { wxS( "com.a" ) } },
        { "newer timestamp", republish( 2000 ), false, 1, 1, { wxS( "com.b" ) } },
        { "offline with a full cache", nothing, true, 0, 0, {} },
        { "corrupt repository.json", corrupt( "repository.json", "{" ), false, 1, 1, { wxS( "com.a" ) } },
        { "corrupt packages.json", corrupt( "packages.json", "{\"packages\": 3}" ), false, 1, 1, { wxS( "com.a" ) } },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        Reset();

        // Held by pointer so that the offline case can destroy the server in the middle of the
        // test.
        auto            server = std::make_unique<REPOSITORY_SERVER>();
        FAKE_REPOSITORY repo( *server );
        const wxString  folder = CacheFolder( repo.Id() );
        repo.Publish( json::array( { Package( "com.a" ) } ), 1000 );

        {
            TEST_PCM first;
            first.SetRepositoryList( { { wxS( "Main" ), repo.Url() } } );
            ASSERT_TRUE( first.CacheRepository( repo.Id() ) );
            EXPECT_EQ( repo.Requests( repo.RepositoryPath() ), 1 );
            EXPECT_EQ( repo.Requests( repo.PackagesPath() ), 1 );
            EXPECT_TRUE( wxFileName::FileExists( folder + wxS( "/repository.json" ) ) );
            EXPECT_TRUE( wxFileName::FileExists( folder + wxS( "/packages.json" ) ) );

            // Once in memory nothing is fetched or read again, even with the folder gone.
            RemoveTree( CacheFolder() );
            // This removes the whole cache root, so a second success with unchanged counts can
            // only come from memory.
            EXPECT_TRUE( first.CacheRepository( repo.Id() ) );
            EXPECT_EQ( repo.Requests( repo.RepositoryPath() ), 1 );
            EXPECT_EQ( repo.Requests( repo.PackagesPath() ), 1 );
            ASSERT_EQ( first.GetRepositoryPackageList( repo.Id() ).size(), 1u );
        }

        // A new manager with an empty folder downloads everything and stores it again.
        {
            // Without this step the folder would still be missing, and every online case would
            // need a packages request whatever its change was.
            TEST_PCM refill;
            refill.SetRepositoryList( { { wxS( "Main" ), repo.Url() } } );
            ASSERT_TRUE( refill.CacheRepository( repo.Id() ) );
            ASSERT_EQ( repo.Requests( repo.PackagesPath() ), 2 );
        }

        c.change( repo, folder );
        // The address is copied while the server exists. From here on the id is computed from the
        // copy, because the repository object works on a server that may be gone.
        const wxString url = repo.Url();
        // The two earlier managers have already added to these counts, so only the difference
        // belongs to the manager under test.
        int            repositoryBefore = repo.Requests( repo.RepositoryPath() );
        int            packagesBefore = repo.Requests( repo.PackagesPath() );

        if( c.offline )
            server.reset();

        TEST_PCM second;
        second.SetRepositoryList( { { wxS( "Main" ), url } } );
        // A full folder is not enough: without the server the call fails, because the description
        // is requested even when a copy is stored.
        EXPECT_EQ( second.CacheRepository( PcmRepositoryId( url ) ), !c.offline );

        std::vector<wxString> identifiers;

        // After a failed call the list is empty, which is what the offline case expects.
        for( const PCM_PACKAGE& package : second.GetRepositoryPackageList( PcmRepositoryId( url ) ) )
            identifiers.push_back( package.identifier );

        EXPECT_EQ( identifiers, c.identifiers );

        if( server )
        {
            // Skipped for the offline case, which has no server left to count requests.
            EXPECT_EQ( repo.Requests( repo.RepositoryPath() ) - repositoryBefore, c.repository );
            EXPECT_EQ( repo.Requests( repo.PackagesPath() ) - packagesBefore, c.packages );

            // A fresh download is stored again and reads back.
            json stored = json::parse( ReadTextFile( folder + wxS( "/packages.json" ) ) );
            // Holds for the corrupt cases too: the damaged file must have been replaced by a whole
            // list with one package.
            EXPECT_EQ( stored["packages"].size(), 1u );
            // Parsing above throws on an empty file, so back() is not reached with an empty
            // string.
            EXPECT_EQ( ReadTextFile( folder + wxS( "/packages.json" ) ).back(), '\n' );
        }
    }
}


// Replaces the stock schemas with two that accept one name each, so that success or failure
// reveals which schema was applied to a document.
TEST_F( PcmRepository, TheSchemaVersionPicksTheSchema )
{
    TEMP_DIR stock;
    writeTellingSchemas( stock );
    // Set before any manager is built. Locals are destroyed in reverse order, so this object goes
    // before the folder it points to.
    SCOPED_ENV stockEnv( wxS( "ORVIL_STOCK_DATA_HOME" ), stock.Path() );

    REPOSITORY_SERVER server;

    struct CASE
    {
        const char* name;
        json        version;   ///< "schema_version", null for none
        const char* schema;    ///< the only name the schema accepts
        bool        ok;
        int         expected;  ///< schema version of the record
        const char* firstError; ///< part of the first message on failure
    };

    // The version is read as a number and cut to an integer, so true gives 1 and 1.9 gives 1.
    // Version 3 is checked by the second schema, yet the record keeps 3. In "2 is not 1" the
    // document is named "v1" but is checked by the schema that wants "v2", so it fails. A string
    // fails on its type before any schema is chosen.
    const std::vector<CASE> cases = {
        { "none is 1", nullptr, "v1", true, 1, "" },
        { "none is not 2", nullptr, "v2", false, 0, "At " },
        { "2", 2, "v2", true, 2, "" },
        { "2 is not 1", 2, "v1", false, 0, "At " },
        { "3 takes the second schema", 3, "v2", true, 3, "" },
        { "true reads as 1", true, "v1", true, 1, "" },
        { "1.9 reads as 1", 1.9, "v1", true, 1, "" },
        { "a string", "2", "v2", false, 0, "type must be number" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        json document = { { "name", c.schema },
                          { "packages", { { "url", "http://127.0.0.1:9/p.json" }, { "update_timestamp", 5 } } } };

        // Null stands for an absent key, so it must not be written into the document as a value.
        if( !c.version.is_null() )
            document["schema_version"] = c.version;

        // The position in the table gives each case its own path, so the check for exactly one
        // request below is not disturbed by other cases.
        std::string path = "/" + std::to_string( &c - cases.data() ) + ".json";
        server.ServeFile( path, document.dump() );

        TEST_PCM pcm;
        // Errors are expected in the log only if a dialog window is set; the failing cases need
        // it.
        pcm.SetDialogWindow( dialogStandIn() );

        PCM_REPOSITORY     record;
        // A marker that a failed fetch has to leave in place and a successful one has to
        // overwrite.
        record.name = wxS( "untouched" );
        RECORDING_REPORTER reporter;
        LOG_CAPTURE        capture;

        EXPECT_EQ( pcm.FetchRepository( wxString::FromUTF8( server.Url( path ) ), record, &reporter ), c.ok );

        if( c.ok )
        {
            EXPECT_EQ( record.name, wxString::FromUTF8( c.schema ) );
            EXPECT_EQ( record.schema_version, c.expected );
            EXPECT_EQ( record.packages.update_timestamp, 5u );
            EXPECT_TRUE( capture.Errors().empty() );
        }
        else
        {
            EXPECT_EQ( record.name, wxS( "untouched" ) );
            // A failure gives two messages in a fixed order: first the technical reason, then the
            // advice about the address. The size is asserted first because both are accessed by
            // index.
            ASSERT_EQ( capture.Errors().size(), 2u );
            EXPECT_TRUE( capture.Errors()[0].StartsWith( wxS( "Unable to parse repository: " ) ) );
            EXPECT_TRUE( capture.Errors()[0].Contains( wxString::FromUTF8( c.firstError ) ) ) << capture.Errors()[0];
            EXPECT_EQ( capture.Errors()[1], wxS( "The given repository URL does not look like a valid Orvil package "
                                                 "repository. Please double check the URL." ) );
        }

        auto headers = server.Headers( path );
        // Exactly one request per fetch, which also makes the access to the first entry valid.
        ASSERT_EQ( headers.size(), 1u );
        EXPECT_EQ( headers[0]["accept"], PCM_ACCEPT_V2 );
    }

    // The package list goes by the version handed in: below 2 the first schema, else the second.
    server.ServeFile( "/v1.json", json{ { "packages", json::array( { { { "name", "v1" } } } ) } }.dump() );
    server.ServeFile( "/v2.json", json{ { "packages", json::array( { { { "name", "v2" } } } ) } }.dump() );

    // make_tuple turns the literals into const char*, so all entries have the one type that a
    // braced list needs. Version 0 shows that the first schema also serves values below 1.
    for( auto [path, version, ok] : { std::make_tuple( "/v1.json", 1, true ), std::make_tuple( "/v1.json", 2, false ),
                                      std::make_tuple( "/v2.json", 2, true ), std::make_tuple( "/v2.json", 0, false ) } )
    {
        SCOPED_TRACE( std::string( path ) + " as " + std::to_string( version ) );
        TEST_PCM                 pcm;
        RECORDING_REPORTER       reporter;
        std::vector<PCM_PACKAGE> packages;

        // The test schemas accept records the reader refuses: a valid list still fails to convert.
        LOG_CAPTURE capture;
        pcm.SetDialogWindow( dialogStandIn() );
        // The result is false in all four cases, so it says nothing about the schema. The message
        // does: "/v2.json" read as 0 fails the first schema and names "At /packages/0", while
        // "/v2.json" read as 2 passes the second one and fails later, without that place.
        EXPECT_FALSE( pcm.fetchPackages( wxString::FromUTF8( server.Url( path ) ), std::nullopt, packages, &reporter,
                                         version ) );
        ASSERT_EQ( capture.Errors().size(), 1u );
        EXPECT_EQ( capture.Errors()[0].Contains( wxS( "At /packages/0" ) ), !ok ) << capture.Errors()[0];
    }
}


// Every way a package list can fail runs twice, without and with a dialog window. Both runs must
// return false and leave the caller's list alone; only the second may log.
TEST_F( PcmRepository, FailedFetchesReportOnlyWithTheDialogAndChangeNothing )
{
    REPOSITORY_SERVER server;
    // Kept as text because the hash is taken over the exact bytes served.
    const std::string packages = json{ { "packages", json::array( { Package( "com.a" ) } ) } }.dump();

    ROUTE notFound;
    notFound.status = 404;
    ROUTE failed;
    failed.status = 500;
    ROUTE cut;
    cut.body = packages;
    // Only half of the body is sent, so the transfer ends early although the status is not an
    // error.
    cut.sendLimit = packages.size() / 2;
    ROUTE badJson;
    badJson.body = "{ \"packages\": [";
    ROUTE invalid;
    // Well-formed JSON whose package has nothing but a name, so it parses and then fails the
    // schema.
    invalid.body = json{ { "packages", json::array( { { { "name", "x" } } } ) } }.dump();

    struct CASE
    {
        const char*             name;
        ROUTE                   route;
        std::optional<wxString> hash;
        wxString                error;   ///< start of the one message with the dialog
    };

    // No hash means no comparison. The upper-case entry is the right digest in other letters and
    // still fails, so the comparison depends on case.
    const std::vector<CASE> cases = {
        { "not found", notFound, std::nullopt, wxS( "Unable to load repository packages url." ) },
        { "server error", failed, std::nullopt, wxS( "Unable to load repository packages url." ) },
        { "cut short", cut, std::nullopt, wxS( "Unable to load repository packages url." ) },
        { "bad JSON", badJson, std::nullopt, wxS( "Unable to parse packages metadata:\n\n" ) },
        { "against the schema", invalid, std::nullopt, wxS( "Unable to parse packages metadata:\n\nAt /packages/0" ) },
        { "wrong hash", ROUTE(), wxString( 64, '0' ), wxS( "Packages hash doesn't match. Repository may be corrupted." ) },
        { "upper-case hash", ROUTE(), wxString::FromUTF8( PCM_SHA256::Of( packages ) ).Upper(),
          wxS( "Packages hash doesn't match. Repository may be corrupted." ) },
    };

    for( const CASE& c : cases )
    {
        for( bool withDialog : { false, true } )
        {
            SCOPED_TRACE( std::string( c.name ) + ( withDialog ? ", dialog" : "" ) );
            std::string path = "/" + std::to_string( &c - cases.data() ) + ".json";
            ROUTE       route = c.route;

            // A route with neither body nor error status stands for the good list, which leaves
            // the hash as the only reason to fail. The 404 and 500 routes stay empty because of
            // their status.
            if( route.body.empty() && route.status == 200 )
                route.body = packages;

            server.Serve( path, route );

            TEST_PCM pcm;
            pcm.SetDialogWindow( withDialog ? dialogStandIn() : nullptr );

            // One marked element shows both kinds of damage: a cleared or extended list changes
            // the size, an overwritten one the identifier.
            std::vector<PCM_PACKAGE> kept( 1 );
            kept[0].identifier = wxS( "kept" );
            RECORDING_REPORTER reporter;
            LOG_CAPTURE        capture;

            EXPECT_FALSE( pcm.fetchPackages( wxString::FromUTF8( server.Url( path ) ), c.hash, kept, &reporter, 2 ) );
            ASSERT_EQ( kept.size(), 1u );
            EXPECT_EQ( kept[0].identifier, wxS( "kept" ) );

            std::vector<wxString> errors = capture.Errors();

            if( !withDialog )
            {
                EXPECT_TRUE( errors.empty() );
                continue;
            }

            // A failed download reports itself first, except for a cut body with its own text.
            ASSERT_FALSE( errors.empty() );
            // The last message is compared because the download may have logged its own before it.
            EXPECT_TRUE( errors.back().StartsWith( c.error ) ) << errors.back();
        }
    }

    // The same list with its right hash and the version 2 schema.
    server.ServeFile( "/good.json", packages );
    TEST_PCM                 pcm;
    RECORDING_REPORTER       reporter;
    std::vector<PCM_PACKAGE> read;
    ASSERT_TRUE( pcm.fetchPackages( wxString::FromUTF8( server.Url( "/good.json" ) ),
                                    wxString::FromUTF8( PCM_SHA256::Of( packages ) ), read, &reporter, 2 ) );
    ASSERT_EQ( read.size(), 1u );
    EXPECT_EQ( read[0].identifier, wxS( "com.a" ) );
    EXPECT_EQ( server.Headers( "/good.json" )[0]["accept"], PCM_ACCEPT_V2 );

    // A package list has a cap of its own, far above that of a repository description.
    json large = Package( "com.large" );
    // 200000 characters pass here, while 20480 in a repository description are too many in the
    // caching test below.
    large["description_full"] = std::string( 200000, 'x' );
    server.ServeFile( "/large.json", json{ { "packages", json::array( { large } ) } }.dump() );
    EXPECT_TRUE( pcm.fetchPackages( wxString::FromUTF8( server.Url( "/large.json" ) ), std::nullopt, read, &reporter, 2 ) );
    // The vector still held "com.a" from the fetch before, so a size of 1 shows that a successful
    // fetch replaces the content instead of adding to it.
    ASSERT_EQ( read.size(), 1u );
    EXPECT_EQ( read[0].identifier, wxS( "com.large" ) );
}


// Whatever step fails, nothing may remain: no folder, no packages in memory, and no record of the
// failure that would stop a later attempt.
TEST_F( PcmRepository, CachingFailsWithoutAWholeCheckedList )
{
    struct CASE
    {
        const char*                            name;
        std::function<void( FAKE_REPOSITORY& )> publish;
    };

    // The cases that edit the description publish first, then change it, then serve it again. In
    // "packages missing" the description itself is valid, yet the folder must not exist
    // afterwards. In the cap case the maintainer's name alone has 20480 characters, so the
    // description is larger than that.
    const std::vector<CASE> cases = {
        { "wrong hash", []( FAKE_REPOSITORY& r ) { r.Publish( json::array( { Package( "com.a" ) } ), 1, true, true ); } },
        { "packages missing",
          []( FAKE_REPOSITORY& r )
          {
              r.Publish( json::array( { Package( "com.a" ) } ), 1 );
              r.Repository()["packages"]["url"] = "http://127.0.0.1:9/none.json";
              r.serveRepository();
          } },
        { "repository over its cap",
          []( FAKE_REPOSITORY& r )
          {
              r.Publish( json::array( { Package( "com.a" ) } ), 1, false );
              r.Repository()["maintainer"] = { { "name", std::string( 20480, 'm' ) }, { "contact", json::object() } };
              r.serveRepository();
          } },
        { "repository not a repository",
          []( FAKE_REPOSITORY& r )
          {
              r.Publish( json::array( { Package( "com.a" ) } ), 1 );
              r.Repository().erase( "name" );
              r.serveRepository();
          } },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        Reset();

        REPOSITORY_SERVER server;
        FAKE_REPOSITORY   repo( server );
        c.publish( repo );

        TEST_PCM pcm;
        pcm.SetRepositoryList( { { wxS( "Main" ), repo.Url() } } );
        EXPECT_FALSE( pcm.CacheRepository( repo.Id() ) );
        EXPECT_FALSE( wxFileName::DirExists( CacheFolder( repo.Id() ) ) );
        EXPECT_TRUE( pcm.GetRepositoryPackageList( repo.Id() ).empty() );

        // Not cached: the next call tries again.
        int before = repo.Requests( repo.RepositoryPath() );
        EXPECT_FALSE( pcm.CacheRepository( repo.Id() ) );
        // Exactly one more request for the description: the failure was not remembered as a
        // result.
        EXPECT_EQ( repo.Requests( repo.RepositoryPath() ), before + 1 );
    }

    // An id that is not configured fails without a request.
    TEST_PCM pcm;
    EXPECT_FALSE( pcm.CacheRepository( wxS( "0123456789abcdef" ) ) );
    EXPECT_FALSE( pcm.CacheRepository( wxEmptyString ) );
}


// The archive is optional: whether it is skipped, refused or downloaded, the repository itself has
// to be cached.
TEST_F( PcmRepository, ResourcesArchive )
{
    const std::string archive = "PK-archive-bytes";
    // Read once, so that file ages and announced times are measured from the same moment.
    const time_t      now = time( nullptr );

    struct CASE
    {
        const char*         name;
        std::optional<long> age;        ///< seconds since the stored archive was written; none: no archive
        // A value of -now makes the announced timestamp 0.
        long                published;  ///< announced timestamp relative to now
        bool                hash;
        bool                wrongHash;
        int                 status;     ///< of the archive's download
        bool                fetched;
        bool                present;    ///< resources.zip afterwards
    };

    // An existing archive is replaced only if it is old enough and the announced time is newer.
    // Written 700 s ago and announced 10 s ago, it is fetched; announced 800 s ago, it is current;
    // written only 500 s ago, it is kept although outdated. A failed download or wrong hash also
    // removes the old archive. Timestamp 0 prevents a download even when there is no file.
    const std::vector<CASE> cases = {
        { "no archive yet", std::nullopt, -100000, true, false, 200, true, true },
        { "no archive, timestamp 0", std::nullopt, -now, true, false, 200, false, false },
        { "old and outdated", 700, -10, true, false, 200, true, true },
        { "old but current", 700, -800, true, false, 200, false, true },
        { "outdated but written 500 s ago", 500, -10, true, false, 200, false, true },
        { "no hash, used unchecked", std::nullopt, -100000, false, false, 200, true, true },
        { "wrong hash", std::nullopt, -100000, true, true, 200, true, false },
        { "wrong hash over an old archive", 700, -10, true, true, 200, true, false },
        { "failed download", 700, -10, true, false, 404, true, false },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        Reset();

        REPOSITORY_SERVER server;
        FAKE_REPOSITORY   repo( server );
        repo.Publish( json::array( { Package( "com.a" ) } ), 1000 );
        repo.PublishResources( archive, static_cast<uint64_t>( now + c.published ), c.hash, c.wrongHash );

        if( c.status != 200 )
        {
            ROUTE route;
            route.status = c.status;
            // Comes after PublishResources, so that the failing route is the last one given for
            // this path.
            server.Serve( repo.ResourcesPath(), route );
        }

        const wxString file = CacheFolder( repo.Id() ) + wxS( "/resources.zip" );

        if( c.age )
        {
            ASSERT_TRUE( wxFileName::Mkdir( CacheFolder( repo.Id() ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
            ASSERT_TRUE( WriteTextFile( file, "old" ) );
            // Has to follow the write, which sets the modification time to the present.
            setModified( file, now - *c.age );
        }

        TEST_PCM pcm;
        pcm.SetRepositoryList( { { wxS( "Main" ), repo.Url() } } );
        // True in every case, also after a 404 or a wrong hash.
        EXPECT_TRUE( pcm.CacheRepository( repo.Id() ) );
        EXPECT_EQ( repo.Requests( repo.ResourcesPath() ), c.fetched ? 1 : 0 );
        EXPECT_EQ( wxFileName::FileExists( file ), c.present );
        // No partial download may be left behind, whether it succeeded or not.
        EXPECT_FALSE( wxFileName::FileExists( file + wxS( ".part" ) ) );

        if( c.present )
        {
            // The content tells a kept file from a replaced one, which mere existence cannot.
            EXPECT_EQ( ReadTextFile( file ), c.fetched ? archive : std::string( "old" ) );
        }

        if( !server.Headers( repo.ResourcesPath() ).empty() )
        {
            // Unlike the requests for JSON, the one for the archive names no accepted type. Cases
            // without a download have no headers to check.
            EXPECT_EQ( server.Headers( repo.ResourcesPath() )[0].count( "accept" ), 0u );
        }
    }
}


// Follows two repositories through changes of the configured list, and compares what stays on disk
// with what stays in memory.
TEST_F( PcmRepository, TheListDecidesWhichFoldersStay )
{
    REPOSITORY_SERVER server;
    FAKE_REPOSITORY   first( server, "/one" );
    FAKE_REPOSITORY   second( server, "/two" );
    first.Publish( json::array( { Package( "com.a" ) } ) );
    second.Publish( json::array( { Package( "com.b" ) } ) );

    TEST_PCM pcm;
    pcm.SetRepositoryList( { { wxS( "One" ), first.Url() }, { wxS( "Two" ), second.Url() } } );

    auto entries = pcm.GetRepositories();
    ASSERT_EQ( entries.size(), 2u );
    // An entry is made of id, name and address, in this order. The id also names the cache folder.
    EXPECT_EQ( entries[0], std::make_tuple( first.Id(), wxString( wxS( "One" ) ), first.Url() ) );
    EXPECT_EQ( first.Id().size(), 16u );
    EXPECT_EQ( first.Id(), first.Id().Lower() );

    ASSERT_TRUE( pcm.CacheRepository( first.Id() ) );
    ASSERT_TRUE( pcm.CacheRepository( second.Id() ) );

    // An empty id touches nothing.
    pcm.DiscardRepositoryCache( wxEmptyString );
    EXPECT_TRUE( wxFileName::DirExists( CacheFolder( first.Id() ) ) );
    EXPECT_TRUE( wxFileName::DirExists( CacheFolder( second.Id() ) ) );
    EXPECT_EQ( pcm.GetRepositoryPackageList( first.Id() ).size(), 1u );

    // "One" is renamed with the same address, "Two" keeps its name at a new address.
    pcm.SetRepositoryList( { { wxS( "Renamed" ), first.Url() }, { wxS( "Two" ), wxS( "http://127.0.0.1:9/two.json" ) } } );
    // The name decides, not the address: "One" loses its folder although its id is unchanged, and
    // "Two" keeps the folder of its old id although that id is no longer listed.
    EXPECT_FALSE( wxFileName::DirExists( CacheFolder( first.Id() ) ) );
    EXPECT_TRUE( wxFileName::DirExists( CacheFolder( second.Id() ) ) );
    EXPECT_TRUE( pcm.GetRepositoryPackageList( first.Id() ).empty() ) << "the memory cache is cleared as a whole";
    EXPECT_TRUE( pcm.GetRepositoryPackageList( second.Id() ).empty() );

    {
        ASSERT_RECORDER recorder;
        // The failed lookup both raises an assertion and throws, so the recorder has to exist
        // before the call.
        EXPECT_THROW( pcm.getCachedRepository( second.Id() ), std::out_of_range );
        EXPECT_TRUE( recorder.Has( wxEmptyString, wxEmptyString, wxS( "Repository is not cached." ) ) );
    }

    // Discarding forgets one repository in memory and on disk.
    pcm.SetRepositoryList( { { wxS( "Two" ), second.Url() } } );
    // Memory was cleared but the folder stayed, so this call asks for the description and takes
    // the packages from disk.
    ASSERT_TRUE( pcm.CacheRepository( second.Id() ) );
    int before = second.Requests( second.RepositoryPath() );
    pcm.DiscardRepositoryCache( second.Id() );
    EXPECT_FALSE( wxFileName::DirExists( CacheFolder( second.Id() ) ) );
    EXPECT_TRUE( pcm.CacheRepository( second.Id() ) );
    EXPECT_EQ( second.Requests( second.RepositoryPath() ), before + 1 );
    // One request from the first caching and one after the discard. The call in between added
    // none, which shows that the kept folder was used.
    EXPECT_EQ( second.Requests( second.PackagesPath() ), 2 );
}


// For an installed package that its repository lists, the repository's record replaces the stored
// one, but the installed version stays in the list and stays current.
TEST_F( PcmRepository, InstalledEntriesTakeTheRepositoryRecord )
{
    REPOSITORY_SERVER server;
    FAKE_REPOSITORY   repo( server );

    // The repository dropped 1.5, which is installed, and lists 1.0, 2.0 and 1.10.
    json published = Package( "com.a", json::array( { Version( "1.0" ), Version( "2.0" ), Version( "1.10" ) } ) );
    published["description"] = "new";
    repo.Publish( json::array( { published, Package( "com.c" ) } ) );

    json installedA = Package( "com.a", json::array( { Version( "1.5" ) } ) );
    installedA["description"] = "old";
    json installedB = Package( "com.b" );
    json installedC = Package( "com.c", json::array( { Version( "0.5" ) } ) );

    // The last argument names the source repository. "com.b" comes from this one but is not listed
    // there, and "com.c" is listed there but has no source, so neither may change.
    WriteInstalled( { Installed( installedA, "1.5", std::string( repo.Id().utf8_string() ) ),
                      Installed( installedB, "1.0", std::string( repo.Id().utf8_string() ) ),
                      Installed( installedC, "0.5", "" ) } );

    TEST_PCM pcm;
    pcm.SetRepositoryList( { { wxS( "Main" ), repo.Url() } } );
    ASSERT_TRUE( pcm.CacheRepository( repo.Id() ) );

    auto a = FindInstalled( pcm, wxS( "com.a" ) );
    ASSERT_TRUE( a );
    EXPECT_EQ( a->package.description, wxS( "new" ) );
    std::vector<wxString> versions;

    for( const PCM_PACKAGE_VERSION& version : a->package.versions )
        versions.push_back( version.version );

    // Newest first, with 1.5 merged in from the installed record. Parts compare as numbers: 1.10
    // comes before 1.5 because 10 is greater than 5, while a comparison as text would swap them.
    EXPECT_EQ( versions, ( std::vector<wxString>{ wxS( "2.0" ), wxS( "1.10" ), wxS( "1.5" ), wxS( "1.0" ) } ) );
    EXPECT_EQ( a->current_version, wxS( "1.5" ) );

    // Not listed by the repository, or from another source: unchanged.
    EXPECT_EQ( FindInstalled( pcm, wxS( "com.b" ) )->package.versions.size(), 1u );
    EXPECT_EQ( FindInstalled( pcm, wxS( "com.c" ) )->package.versions[0].version, wxS( "0.5" ) );
}
