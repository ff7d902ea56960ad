/*
 * Tests the checks that downloaded data must pass: the SHA-256 comparison of a stream, the
 * identifiers derived from repository addresses, and validation against the JSON schemas. The
 * validation tests start from one valid package and alter single parts of it, so each failure has
 * one cause. A violation arrives as an exception whose text names the place and the value. The
 * last test replaces the stock data folder to show that a schema that cannot be used rejects
 * documents instead of letting them through.
 */
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <json_schema_validator.h>
#include <paths.h>

#include <pcm/pcm_sha256.h>
#include <pcm/plugin_content_manager.h>

#include <test_env.h>

#include "../log_capture.h"

using json = nlohmann::json;

namespace
{
// The bytes repeat every 251 positions. That is a prime, so the pattern never lines up with blocks
// of a power of two, and a block that is skipped, repeated or swapped changes the hash.
std::string pattern( size_t aLength )
{
    std::string bytes( aLength, 0 );

    for( size_t i = 0; i < aLength; ++i )
        bytes[i] = static_cast<char>( i % 251 );

    return bytes;
}


// Each call parses a new document, so a test can change its copy without affecting the others.
json validPackage()
{
    return json::parse( R"({
        "name": "Tool", "description": "d", "description_full": "f", "identifier": "com.example.tool",
        "type": "plugin", "author": { "name": "Ann", "contact": { "email": "ann@example.com" } },
        "license": "MIT", "resources": { "homepage": "https://example.com" },
        "versions": [ { "version": "1.0.2", "status": "stable", "orvil_version": "0.1",
                        "download_url": "https://example.com/tool.zip", "download_size": 10,
                        "download_sha256": "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" } ]
    })" );
}


/// The text of the error that validating aJson at aWhere throws, empty when it passes.
std::string violation( const PLUGIN_CONTENT_MANAGER& aPcm, const json& aJson, const std::string& aWhere = "" )
{
    try
    {
        // The default aWhere is empty and selects the root of the schema, which describes a single
        // package. Only std::invalid_argument counts as a violation; another exception escapes and
        // fails the test.
        aPcm.ValidateJson( aJson, JSON_URI( aWhere ) );
    }
    catch( const std::invalid_argument& e )
    {
        return e.what();
    }

    return std::string();
}
} // namespace


TEST( PcmHash, CheckStreamHash )
{
    struct CASE
    {
        std::string data;
        const char* hash;
        bool        matches;
    };

    // The hash must match in full and in lower case: capitals, a missing last digit and an empty
    // text all fail. The three long inputs are one byte below, exactly at and one byte above 1 MiB
    // (1048576), where reading in blocks would most likely go wrong.
    const std::vector<CASE> cases = {
        { "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", true },
        { "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", true },
        { "abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD", false },
        { "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015a", false },
        { "abc", "", false },
        { "abd", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", false },
        { pattern( 1048575 ), "8b55c6a2d3444092a316985030e00c1e6f8608eaf912c896dee7c374d440ed11", true },
        { pattern( 1048576 ), "631b84027d6b9e52b539c4e8373622d23032dfadc64d60af87339c9037e4f769", true },
        { pattern( 1048577 ), "5769f52bc3eef28afa39c6fc68cadb7d0bd69812ae3a3d71452f519ec3c7aa56", true },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( std::to_string( c.data.size() ) + " bytes against " + c.hash );
        std::istringstream stream( c.data );
        EXPECT_EQ( PLUGIN_CONTENT_MANAGER::CheckStreamHash( stream, wxString::FromAscii( c.hash ) ), c.matches );
    }

    // From the stream's position on.
    std::istringstream stream( "xyzabc" );
    // Skips "xyz", so only "abc" is hashed. A caller that has already read from the stream must
    // rewind it first to check the whole content.
    stream.seekg( 3 );
    EXPECT_TRUE( PLUGIN_CONTENT_MANAGER::CheckStreamHash(
            stream, wxS( "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" ) ) );
}


TEST( PcmHash, RepositoryIds )
{
    // An id is the first 16 hex digits of the SHA-256 of the address. The empty address below
    // shows it: e3b0c44298fc1c14 begins the hash of empty data used in the test above. Changing
    // the derivation would give known repositories new ids.
    EXPECT_EQ( PcmRepositoryId( wxS( "https://example.com/repository.json" ) ), wxS( "1dae0c9bc4250391" ) );
    EXPECT_EQ( PcmRepositoryId( wxString::FromUTF8( "https://example.com/\xc3\xa4/repository.json" ) ),
               wxS( "e2ab5b3c51be22a5" ) );
    // The two addresses differ only in one non-ASCII letter. A lossy conversion before hashing
    // could turn both into the same text and give them one id.
    EXPECT_NE( PcmRepositoryId( wxString::FromUTF8( "https://example.com/\xc3\xa4" ) ),
               PcmRepositoryId( wxString::FromUTF8( "https://example.com/\xc3\xb6" ) ) );
    EXPECT_EQ( PcmRepositoryId( wxEmptyString ), wxS( "e3b0c44298fc1c14" ) );
}


TEST( PcmValidate, ViolationsNameTheirPlace )
{
    PLUGIN_CONTENT_MANAGER pcm( []( int ) {} );
    // The unchanged package must pass first, or the failures below would prove nothing about the
    // altered member.
    EXPECT_EQ( violation( pcm, validPackage() ), "" );

    json badIdentifier = validPackage();
    badIdentifier["identifier"] = "../x";
    std::string text = violation( pcm, badIdentifier );
    // Searching backwards from position 0 can only match at the very start, so this is a "starts
    // with" test. The validator's own message after the value is left uncompared.
    EXPECT_EQ( text.rfind( "At /identifier, value:\n\"../x\"\n", 0 ), 0u ) << text;
    EXPECT_EQ( text.back(), '\n' );
    // One line break each after the place, the value and the message, so this value and message
    // each take one line.
    EXPECT_EQ( std::count( text.begin(), text.end(), '\n' ), 3 ) << text;

    json escaped = validPackage();
    // In a JSON pointer "~" is written as "~0" and "/" as "~1", so the key a/b~c appears as
    // a~1b~0c. Without this the key would read as two levels.
    escaped["resources"]["a/b~c"] = 5;
    text = violation( pcm, escaped );
    EXPECT_EQ( text.rfind( "At /resources/a~1b~0c, value:\n5\n", 0 ), 0u ) << text;

    json noStatus = validPackage();
    noStatus["versions"][0].erase( "status" );
    text = violation( pcm, noStatus );
    // A missing member has no place of its own, so the error names the object that lacks it and
    // prints that object whole.
    EXPECT_EQ( text.rfind( "At /versions/0, value:\n" + noStatus["versions"][0].dump() + "\n", 0 ), 0u ) << text;

    // The pointer to the root is the empty string, which is why nothing stands between "At" and
    // the comma.
    text = violation( pcm, json::array() );
    EXPECT_EQ( text.rfind( "At , value:\n[]\n", 0 ), 0u ) << text;
}


TEST( PcmValidate, BothSchemasCheckIdentifiersAndHashes )
{
    // The resources entry has no sha256 and is still valid, so that hash is optional there; once
    // given, it must be well formed, as the short one below shows.
    json repository = json::parse( R"({
        "name": "Main", "schema_version": 2,
        "packages": { "url": "https://example.com/packages.json", "update_timestamp": 1700000000,
                      "sha256": "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
        "resources": { "url": "https://example.com/resources.zip", "update_timestamp": 1700000000 }
    })" );

    struct CASE
    {
        const char*                  name;
        const char*                  where;
        // A function rather than a value, so every run builds a fresh document. The lambdas that
        // capture by reference read the repository above, which must outlive the cases.
        std::function<json()>        document;
        bool                         valid;
    };

    // In the package lists the outer braces become a JSON object, because their element is a pair
    // that starts with a string, while the inner braces around a package become an array of one.
    const std::vector<CASE> cases = {
        { "repository", "#/definitions/Repository", [&]() { return repository; }, true },
        { "repository without packages", "#/definitions/Repository",
          [&]() { json r = repository; r.erase( "packages" ); return r; }, false },
        { "packages hash in capitals", "#/definitions/Repository",
          [&]() { json r = repository; r["packages"]["sha256"] = "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"; return r; },
          false },
        { "short resources hash", "#/definitions/Repository",
          [&]() { json r = repository; r["resources"]["sha256"] = "e3b0"; return r; }, false },
        { "package list", "#/definitions/PackageArray",
          []() { return json{ { "packages", { validPackage() } } }; }, true },
        { "empty package list", "#/definitions/PackageArray", []() { return json{ { "packages", json::array() } }; }, true },
        { "no package list", "#/definitions/PackageArray", []() { return json::object(); }, false },
        { "unknown type is read later", "#/definitions/PackageArray",
          []() { json p = validPackage(); p["type"] = "widget"; return json{ { "packages", { p } } }; }, true },
        { "identifier with a slash", "#/definitions/PackageArray",
          []() { json p = validPackage(); p["identifier"] = "a/b"; return json{ { "packages", { p } } }; }, false },
        { "identifier too long", "#/definitions/PackageArray",
          []() { json p = validPackage(); p["identifier"] = std::string( 101, 'a' ); return json{ { "packages", { p } } }; },
          false },
        { "archive hash in capitals", "#/definitions/PackageArray",
          []()
          {
              json p = validPackage();
              // The same hash as in the valid package, only in capitals, so the case of the
              // letters alone causes the refusal.
              p["versions"][0]["download_sha256"] = "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855";
              return json{ { "packages", { p } } };
          },
          false },
        { "version without a download", "#/definitions/PackageArray",
          []()
          {
              json p = validPackage();
              // Without both its address and its hash a version is still valid, so code that reads
              // versions must expect these members to be absent.
              p["versions"][0].erase( "download_sha256" );
              p["versions"][0].erase( "download_url" );
              return json{ { "packages", { p } } };
          },
          true },
        { "one package at the root", "", []() { return validPackage(); }, true },
        { "a package without versions", "",
          []() { json p = validPackage(); p["versions"] = json::array(); return p; }, false },
    };

    // Both schema files must give the same verdict on every case, so a rule changed in one has to
    // be changed in the other.
    for( const char* file : { "pcm.v1.schema.json", "pcm.v2.schema.json" } )
    {
        JSON_SCHEMA_VALIDATOR validator( PATHS::GetStockDataPath() + wxS( "/schemas/" ) + file );

        for( const CASE& c : cases )
        {
            SCOPED_TRACE( std::string( file ) + ": " + c.name );
            // A new handler for each case keeps an error from one document out of the next, while
            // the validator is loaded once per file.
            THROWING_ERROR_HANDLER handler;
            bool                   valid = true;

            try
            {
                validator.Validate( c.document(), handler, JSON_URI( c.where ) );
            }
            catch( const std::invalid_argument& e )
            {
                valid = false;
            }

            EXPECT_EQ( valid, c.valid );
        }
    }
}


TEST( PcmValidate, AnUnusableSchemaRefusesEverything )
{
    struct CASE
    {
        const char*                name;
        // No value means that the file is not created at all, which differs from a file with
        // unusable text.
        std::optional<std::string> schema;
    };

    const std::vector<CASE> cases = {
        { "missing", std::nullopt },
        { "not JSON", "{ \"definitions\": " },
        { "not a schema", "{ \"type\": 5 }" },
        { "no such definition", "{ \"definitions\": {} }" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        TEMP_DIR   stock;
        // The variable must point to the temporary folder before the manager is created below.
        // Declared after the folder, it is also restored before the folder is removed.
        SCOPED_ENV env( wxS( "ORVIL_STOCK_DATA_HOME" ), stock.Path() );

        if( c.schema )
        {
            wxFileName::Mkdir( stock.File( wxS( "schemas" ) ) );
            ASSERT_TRUE( WriteTextFile( stock.File( wxS( "schemas/pcm.v2.schema.json" ) ), *c.schema ) );
        }

        LOG_CAPTURE            capture;
        PLUGIN_CONTENT_MANAGER pcm( []( int ) {} );
        // Creating the manager logs nothing about the bad schema; the error appears only once
        // something is validated.
        EXPECT_TRUE( capture.Errors().empty() );

        // The second attempt must be refused like the first but add no log entry. The place is
        // empty because the document as a whole is rejected.
        for( int attempt = 0; attempt < 2; ++attempt )
        {
            EXPECT_EQ( violation( pcm, validPackage(), "#/definitions/Package" ).rfind( "At , value:\n", 0 ), 0u );
        }

        // Logged once, naming the file.
        ASSERT_EQ( capture.Errors().size(), 1u );
        EXPECT_TRUE( capture.Errors()[0].Contains( wxS( "pcm.v2.schema.json" ) ) ) << capture.Errors()[0];
    }
}
