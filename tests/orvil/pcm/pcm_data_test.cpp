/*
 * Checks how package manager metadata is converted between JSON and its C++ structures, and which
 * identifiers are accepted. The tests are mostly tables: a case edits a valid document from
 * basePackage(), the loop converts it, and the result is compared with what the case expects.
 * Reading is lenient about unknown words in some fields, which get a fallback value, but strict
 * about missing keys and wrong JSON types, which throw. traces() collects the trace lines logged
 * during a conversion, so that a fallback meant to be logged can be checked too.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/log.h>

#include <pcm/pcm_data.h>

#include "../log_capture.h"

using json = nlohmann::json;

namespace
{
// A package without the optional keys, such as "maintainer", "tags" or "runtime", so that a case
// can add just what it tests. Each call parses a new object, and edits made by one case do not
// reach the next.
json basePackage()
{
    return json::parse( R"({
        "name": "Tool",
        "description": "One line",
        "description_full": "Many lines",
        "identifier": "com.example.tool",
        "type": "plugin",
        "author": { "name": "Ann", "contact": { "email": "ann@example.com" } },
        "license": "MIT",
        "resources": { "homepage": "https://example.com" },
        "versions": [ { "version": "1.0", "status": "stable", "orvil_version": "0.1" } ]
    })" );
}


/// Trace lines of the package manager written while aBody runs.
std::vector<wxString> traces( const std::function<void()>& aBody )
{
    // wxWidgets drops trace messages whose mask is not enabled, so the mask has to be added before
    // aBody runs.
    wxLog::AddTraceMask( tracePcm );
    std::vector<wxString> lines;

    {
        LOG_CAPTURE capture;
        aBody();

        // Other log levels are left out. A record "(mask) Skipping package" is cut after its first
        // space and gives "Skipping package".
        for( const LOG_CAPTURE::RECORD& record : capture.Records() )
        {
            // The toolkit puts the mask in front.
            if( record.level == wxLOG_Trace )
                lines.push_back( record.text.AfterFirst( ' ' ) );
        }
    }

    wxLog::RemoveTraceMask( tracePcm );
    return lines;
}
} // namespace


TEST( PcmData, PackagesReadAndWriteBack )
{
    struct CASE
    {
        const char*                               name;
        std::function<void( json& )>              input;
        std::function<void( const PCM_PACKAGE& )> check;
        std::function<void( json& )>              written; ///< the input as it is written back
        // Compared as a whole and in order, so an empty list demands that reading logs no trace
        // line.
        std::vector<wxString>                     traces;
    };

    auto noChange = []( json& ) {};

    // Shows what happens to values the structures cannot hold as given. An unknown status turns
    // into "invalid" and an unknown runtime into "swig", while a missing runtime stays missing.
    // Fractions are cut off, not rounded: epoch 2.7 is read as 2 and size 5.9 as 5. In these cases
    // the fallback is what gets written back, so the original text or fraction is lost.
    const std::vector<CASE> cases = {
        { "every optional field",
          []( json& p )
          {
              p["maintainer"] = { { "name", "Bo" }, { "contact", { { "web", "https://bo.example" } } } };
              // The JSON library makes an object of a brace list only if each element is a pair
              // that starts with a string. Two plain strings therefore become the array ["fab",
              // "gerber"].
              p["tags"] = { "fab", "gerber" };
              p["keep_on_update"] = { "^config/" };
              // update() merges these keys into the existing version, which keeps its "version",
              // "status" and "orvil_version".
              p["versions"][0].update( json::parse( R"({ "version_epoch": 1,
                  "download_url": "https://example.com/t.zip", "download_sha256": "ab",
                  "download_size": 12, "install_size": 34, "platforms": [ "linux" ],
                  "orvil_version_max": "0.9", "keep_on_update": [ "x" ], "runtime": "ipc" })" ) );
          },
          []( const PCM_PACKAGE& p )
          {
              ASSERT_TRUE( p.maintainer.has_value() );
              EXPECT_EQ( p.maintainer->contact.at( "web" ), wxS( "https://bo.example" ) );
              const PCM_PACKAGE_VERSION& v = p.versions.at( 0 );
              EXPECT_EQ( v.version_epoch, 1 );
              EXPECT_EQ( v.download_size, 12u );
              EXPECT_EQ( v.runtime, PCM_PACKAGE_RUNTIME_IPC );
              EXPECT_EQ( v.platforms, std::vector<std::string>{ "linux" } );
          },
          noChange, {} },
        { "text outside ASCII",
          []( json& p ) { p["name"] = "Z\xc3\xa4hler \xe2\x86\x92 PCB"; },
          []( const PCM_PACKAGE& p ) { EXPECT_EQ( p.name, wxString::FromUTF8( "Z\xc3\xa4hler \xe2\x86\x92 PCB" ) ); },
          noChange, {} },
        { "unknown type",
          []( json& p ) { p["type"] = "widget"; },
          []( const PCM_PACKAGE& p )
          {
              // An unknown type does not stop the reading: the license and the versions are still
              // filled in. "widget" itself is not kept, so the package is written back with the
              // type "invalid".
              EXPECT_EQ( p.type, PT_INVALID );
              EXPECT_EQ( p.license, wxS( "MIT" ) );
              EXPECT_EQ( p.versions.size(), 1u );
          },
          []( json& p ) { p["type"] = "invalid"; },
          { wxS( "Skipping package 'com.example.tool' with unrecognized type 'widget'" ) } },
        { "plugin of category fab",
          []( json& p ) { p["category"] = "fab"; },
          []( const PCM_PACKAGE& p )
          {
              // The pair plugin and "fab" is read as a type of its own. It is written as type
              // "fab" without a category, and reading that again gives PT_FAB with the category
              // unset, as the case "fab without category" shows.
              EXPECT_EQ( p.type, PT_FAB );
              EXPECT_EQ( p.category, PC_FAB );
          },
          []( json& p )
          {
              p["type"] = "fab";
              p.erase( "category" );
          },
          {} },
        { "plugin of category general",
          []( json& p ) { p["category"] = "general"; },
          []( const PCM_PACKAGE& p ) { EXPECT_EQ( p.type, PT_PLUGIN ); },
          []( json& p ) { p.erase( "category" ); }, {} },
        { "library of category fab",
          []( json& p )
          {
              // The category changes the type of a plugin but not of a library; in both it is
              // missing from the written form.
              p["type"] = "library";
              p["category"] = "fab";
          },
          []( const PCM_PACKAGE& p ) { EXPECT_EQ( p.type, PT_LIBRARY ); },
          []( json& p ) { p.erase( "category" ); }, {} },
        { "fab without category",
          []( json& p ) { p["type"] = "fab"; },
          []( const PCM_PACKAGE& p )
          {
              EXPECT_EQ( p.type, PT_FAB );
              EXPECT_FALSE( p.category.has_value() );
          },
          noChange, {} },
        { "unknown runtime",
          []( json& p ) { p["versions"][0]["runtime"] = "lua"; },
          []( const PCM_PACKAGE& p ) { EXPECT_EQ( p.versions[0].runtime, PCM_PACKAGE_RUNTIME_SWIG ); },
          []( json& p ) { p["versions"][0]["runtime"] = "swig"; }, {} },
        { "no runtime",
          noChange,
          []( const PCM_PACKAGE& p ) { EXPECT_FALSE( p.versions[0].runtime.has_value() ); },
          noChange, {} },
        { "unknown status",
          []( json& p ) { p["versions"][0]["status"] = "retired"; },
          []( const PCM_PACKAGE& p ) { EXPECT_EQ( p.versions[0].status, PVS_INVALID ); },
          []( json& p ) { p["versions"][0]["status"] = "invalid"; }, {} },
        { "fractional epoch",
          []( json& p ) { p["versions"][0]["version_epoch"] = 2.7; },
          []( const PCM_PACKAGE& p ) { EXPECT_EQ( p.versions[0].version_epoch, 2 ); },
          []( json& p ) { p["versions"][0]["version_epoch"] = 2; }, {} },
        { "fractional size",
          []( json& p ) { p["versions"][0]["download_size"] = 5.9; },
          []( const PCM_PACKAGE& p ) { EXPECT_EQ( p.versions[0].download_size, 5u ); },
          []( json& p ) { p["versions"][0]["download_size"] = 5; }, {} },
        { "empty lists",
          []( json& p )
          {
              // An empty list is written like an absent one, in the package and in its versions,
              // so all four keys disappear.
              p["tags"] = json::array();
              p["keep_on_update"] = json::array();
              p["versions"][0]["platforms"] = json::array();
              p["versions"][0]["keep_on_update"] = json::array();
          },
          []( const PCM_PACKAGE& p ) { EXPECT_TRUE( p.tags.empty() ); },
          []( json& p )
          {
              p.erase( "tags" );
              p.erase( "keep_on_update" );
              p["versions"][0].erase( "platforms" );
              p["versions"][0].erase( "keep_on_update" );
          },
          {} },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        json input = basePackage();
        c.input( input );

        PCM_PACKAGE           package;
        // The package is assigned inside the lambda so that one read supplies both the object and
        // its trace lines.
        std::vector<wxString> lines = traces( [&]() { package = input.get<PCM_PACKAGE>(); } );

        c.check( package );
        EXPECT_EQ( lines, c.traces );

        // Starts from the edited input, not from basePackage(), so "written" has to state just the
        // differences a round trip makes.
        json expected = input;
        c.written( expected );
        // Objects are equal only if they have the same keys, so an unset optional field written as
        // null would fail here.
        EXPECT_EQ( json( package ), expected ) << json( package ).dump( 1 );
    }
}


TEST( PcmData, InstalledEntriesAndRepositoriesRoundTrip )
{
    // "pinned" is left out on purpose: reading must accept that and take it as false.
    json entry = { { "package", basePackage() },
                   { "current_version", "1.0" },
                   { "repository_id", "0123456789abcdef" },
                   { "repository_name", "Main" },
                   { "install_timestamp", 1700000000 } };

    PCM_INSTALLATION_ENTRY read = entry.get<PCM_INSTALLATION_ENTRY>();
    EXPECT_FALSE( read.pinned );
    EXPECT_EQ( read.install_timestamp, 1700000000u );

    // Always all six keys, "pinned" false included.
    json written = read;
    EXPECT_EQ( written.size(), 6u );
    EXPECT_EQ( written["pinned"], false );
    written.erase( "pinned" );
    EXPECT_EQ( written, entry );

    json repository = json::parse( R"({
        "name": "Main",
        "packages": { "url": "https://example.com/packages.json", "update_timestamp": 5,
                      "sha256": "00" },
        "resources": { "url": "https://example.com/resources.zip", "update_timestamp": 6 },
        "manifests": { "url": "https://example.com/manifests.zip", "update_timestamp": 7 },
        "maintainer": { "name": "Bo", "contact": {} }
    })" );

    PCM_REPOSITORY repo = repository.get<PCM_REPOSITORY>();
    EXPECT_EQ( repo.packages.sha256, wxS( "00" ) );
    // An absent hash stays unset and, as the comparison below shows, adds no key when written. The
    // empty "contact" object, in contrast to empty lists in a package, is kept.
    EXPECT_FALSE( repo.resources->sha256.has_value() );
    EXPECT_EQ( json( repo ), repository );

    repository.erase( "resources" );
    repository.erase( "manifests" );
    repository.erase( "maintainer" );
    EXPECT_EQ( json( repository.get<PCM_REPOSITORY>() ), repository );
}


TEST( PcmData, WrongDocumentsFailWithTheLibrarysErrors )
{
    struct CASE
    {
        const char*                  name;
        std::function<void( json& )> change;
        // Searched for inside what(), because the library puts its own prefix with the exception's
        // name and number in front.
        const char*                  message; ///< part of the library's text
    };

    // Each change breaks one thing in an entry that is otherwise readable. Numbers are not parsed
    // from text, so the epoch "2" fails although 2.7 is accepted above. A list in place of the
    // package fails at the first lookup of a key by name, hence the message about at().
    const std::vector<CASE> cases = {
        { "no long description", []( json& p ) { p["package"].erase( "description_full" ); },
          "key 'description_full' not found" },
        { "pinned as text", []( json& p ) { p["pinned"] = "yes"; }, "type must be boolean, but is string" },
        { "type as number", []( json& p ) { p["package"]["type"] = 2; }, "type must be string, but is number" },
        { "epoch as text", []( json& p ) { p["package"]["versions"][0]["version_epoch"] = "2"; },
          "type must be number, but is string" },
        { "versions as object", []( json& p ) { p["package"]["versions"] = json::object(); },
          "type must be array, but is object" },
        { "resource as number", []( json& p ) { p["package"]["resources"]["homepage"] = 3; },
          "type must be string, but is number" },
        { "timestamp as boolean", []( json& p ) { p["install_timestamp"] = true; },
          "type must be number, but is boolean" },
        { "no version", []( json& p ) { p.erase( "current_version" ); }, "key 'current_version' not found" },
        { "package is a list", []( json& p ) { p["package"] = json::array(); }, "cannot use at() with array" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        json entry = { { "package", basePackage() },
                       { "current_version", "1.0" },
                       { "repository_id", "" },
                       { "repository_name", "Local file" },
                       { "install_timestamp", 1 } };
        c.change( entry );

        try
        {
            // The result is dropped, since only the exception matters. If none is thrown, the next
            // line records the failure and the loop goes on to the other cases.
            entry.get<PCM_INSTALLATION_ENTRY>();
            ADD_FAILURE() << "read without an error";
        }
        catch( const json::exception& e )
        {
            EXPECT_NE( std::string( e.what() ).find( c.message ), std::string::npos ) << e.what();
        }
    }
}


TEST( PcmData, IdentifiersThatMayNameFolders )
{
    const std::string hundred( 100, 'a' );

    struct CASE
    {
        std::string identifier;
        bool        valid;
    };

    // Letters and digits may stand anywhere; dot, dash and underscore are accepted inside but
    // refused at either end, which also rules out "..". The length runs from 1 to 100, so a
    // hundred letters pass and one more fails. Slash and backslash are refused because they could
    // separate folders in a path.
    const std::vector<CASE> cases = {
        { "com.example.tool", true },   { "a", true },          { "A-b_c.9", true },
        { hundred, true },              { hundred + "a", false }, { "", false },
        { ".hidden", false },           { "tool.", false },     { "-x", false },
        { "x_", false },                { "..", false },        { "a/b", false },
        { "a b", false },               { "a\\b", false },      { "\xc3\xa4", false },
    };

    // The bytes c3 a4 decode to the single letter ä, so that case tests a letter outside ASCII and
    // not a failed conversion.
    for( const CASE& c : cases )
        EXPECT_EQ( PcmIsValidIdentifier( wxString::FromUTF8( c.identifier ) ), c.valid ) << c.identifier;
}
