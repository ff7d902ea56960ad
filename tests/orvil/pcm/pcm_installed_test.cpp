/*
 * Tests how the plugin content manager builds its list of installed packages, changes it and
 * writes it back. Each test prepares a temporary install root and an installed_packages.json, then
 * constructs a manager, which reads both at once, so files and folders must be in place before
 * make() is called. Expectations go against the manager's entries, the logged errors, the recorded
 * assertions or the saved text. The root reaches the manager through an environment variable held
 * by the program object, and the list lies in the user settings folder, so the fixture resets both
 * around each test.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <build_version.h>
#include <common_settings.h>
#include <env_vars.h>
#include <paths.h>
#include <pgm_base.h>

#include <pcm/plugin_content_manager.h>

#include <assert_recorder.h>
#include <test_env.h>

#include "../log_capture.h"

using json = nlohmann::json;

namespace
{
// Builds the smallest package record these tests need, with one stable version "1.0". A non-empty
// aRuntime is written into that version.
json package( const std::string& aIdentifier, const std::string& aRuntime = std::string() )
{
    json p = { { "name", "Package " + aIdentifier },
               { "description", "d" },
               { "description_full", "f" },
               { "identifier", aIdentifier },
               { "type", "plugin" },
               { "author", { { "name", "Ann" }, { "contact", json::object() } } },
               { "license", "MIT" },
               { "resources", json::object() },
               { "versions", json::array( { { { "version", "1.0" }, { "status", "stable" }, { "orvil_version", "0.1" } } } ) } };

    // Without a runtime the key is left out altogether, so the record looks like one that never
    // named a runtime.
    if( !aRuntime.empty() )
        p["versions"][0]["runtime"] = aRuntime;

    return p;
}


/// The installed entry of aIdentifier; an empty entry when there is none.
PCM_INSTALLATION_ENTRY installedEntry( const PLUGIN_CONTENT_MANAGER& aPcm, const wxString& aIdentifier )
{
    for( const PCM_INSTALLATION_ENTRY& installed : aPcm.GetInstalledPackages() )
    {
        if( installed.package.identifier == aIdentifier )
            return installed;
    }

    // ADD_FAILURE marks the test as failed but lets it run on, so callers go on comparing against
    // the blank entry returned below.
    ADD_FAILURE() << "not installed: " << aIdentifier;
    return PCM_INSTALLATION_ENTRY();
}


// aVersion sets the installed version alone; the package inside still lists just "1.0", so entry(
// "com.b", "2.0" ) names a version missing from its own list. The "pinned" key is left out, and
// tests that need a pin add it themselves.
json entry( const std::string& aIdentifier, const std::string& aVersion = "1.0" )
{
    return { { "package", package( aIdentifier ) },
             { "current_version", aVersion },
             { "repository_id", "" },
             { "repository_name", "Local file" },
             { "install_timestamp", 1700000000 } };
}


/// A fresh install root and no installed list, each restored after the test.
class PcmInstalled : public ::testing::Test
{
protected:
    // Besides the framework's call before each test, the table tests call this at the start of
    // every case. Assigning a new TEMP_DIR drops the previous one, so folders made by one case are
    // not seen by the next.
    void SetUp() override
    {
        m_root = std::make_unique<TEMP_DIR>();
        setRoot( m_root->Path() );
        // The tests write the list straight into this folder, so it has to exist before any of
        // them does so.
        PATHS::EnsurePathExists( PATHS::GetUserSettingsPath() );
        removeList();
    }

    void TearDown() override
    {
        removeList();
        setRoot( wxEmptyString );
    }

    // The result is ignored because a missing list is the normal case. unlink() removes a symbolic
    // link itself and not its target, which also suits the test that puts a link at this path.
    static void removeList() { unlink( listPath().fn_str() ); }

    static void setRoot( const wxString& aPath )
    {
        // The variable's name carries the program version, so it is built by the same helper and
        // not spelled out here.
        Pgm().SetLocalEnvVariable( ENV_VAR::GetVersionedEnvVarName( wxS( "3RD_PARTY" ) ), aPath );
    }

    static wxString listPath() { return PATHS::GetUserSettingsPath() + wxS( "/installed_packages.json" ); }

    // wxPATH_MKDIR_FULL also creates the parents, such as "plugins" in "plugins/com_x". The
    // assertion sits in a void helper, so a failure leaves this function but not the test that
    // called it.
    void makeFolder( const wxString& aRelative )
    {
        ASSERT_TRUE( wxFileName::Mkdir( m_root->File( aRelative ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
    }

    // Constructing the manager already reads the list and scans the folders; files written later
    // are not in its entries. The callback does nothing, as no test here looks at update counts.
    std::unique_ptr<PLUGIN_CONTENT_MANAGER> make() { return std::make_unique<PLUGIN_CONTENT_MANAGER>( []( int ) {} ); }

    std::unique_ptr<TEMP_DIR> m_root;
};
} // namespace


// Runs a table of list contents and folder layouts through the constructor and compares the
// resulting identifiers and logged errors.
TEST_F( PcmInstalled, ReadsTheListAndTheFoldersOnDisk )
{
    // The broken entry stands between two good ones, so finding com.c afterwards proves that
    // reading goes on past the error.
    json badSecond = json::array( { entry( "com.a" ), entry( "com.b" ), entry( "com.c" ) } );
    badSecond[1].erase( "current_version" );

    struct CASE
    {
        const char*           name;
        std::optional<std::string> list;      ///< installed_packages.json, none when absent
        std::vector<wxString> folders;        ///< below the install root
        std::vector<wxString> identifiers;    ///< installed afterwards
        std::vector<std::string> errors;      ///< parts of the logged errors, one per error
    };

    // A folder name gives an identifier by turning underscores into dots: com_example_tool becomes
    // com.example.tool. That cannot be reversed for a listed com.my_tool, whose folder com_my_tool
    // would read as com.my.tool; the case expects the listed package alone, so its folder must be
    // recognised as already covered. The same name under two type folders counts once. Valid JSON
    // of the wrong shape yields an empty list without an error, while a syntax error or a bad
    // entry is logged.
    const std::vector<CASE> cases = {
        { "no list", std::nullopt, {}, {}, {} },
        { "empty list", R"({"packages": []})", {}, {}, {} },
        { "an array", "[1, 2]", {}, {}, {} },
        { "no packages", R"({"other": []})", {}, {}, {} },
        { "packages not a list", R"({"packages": {}})", {}, {}, {} },
        { "not JSON", "{\"packages\": [", {}, {}, { "Error loading installed packages list: " } },
        { "a bad second entry is skipped alone", json{ { "packages", badSecond } }.dump(), {},
          { wxS( "com.a" ), wxS( "com.c" ) },
          { "Error loading installed packages list: [json.exception.out_of_range.403] key 'current_version' not found" } },
        { "an identifier that cannot name a folder", json{ { "packages", { entry( "../evil" ), entry( "com.a" ) } } }.dump(),
          {}, { wxS( "com.a" ) }, { "Error loading installed packages list: Invalid package identifier '../evil'" } },
        { "a folder", std::nullopt, { wxS( "plugins/com_example_tool" ) }, { wxS( "com.example.tool" ) }, {} },
        { "one folder in two types", std::nullopt,
          { wxS( "plugins/com_example_tool" ), wxS( "scripts/com_example_tool" ) }, { wxS( "com.example.tool" ) }, {} },
        { "the folder of a listed package", json{ { "packages", { entry( "com.my_tool" ) } } }.dump(),
          { wxS( "plugins/com_my_tool" ), wxS( "footprints/com_my_tool" ) }, { wxS( "com.my_tool" ) }, {} },
        { "folders that are no identifiers", std::nullopt,
          { wxS( "plugins/__pycache__" ), wxS( "plugins/.git" ), wxS( "colors/a b" ), wxS( "plugins/_" ) }, {}, {} },
        { "a folder outside the type folders", std::nullopt, { wxS( "other/com_x" ) }, {}, {} },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // Must come before the list and folders of this case are written, since it deletes the
        // list and changes the root.
        SetUp();

        if( c.list )
        {
            ASSERT_TRUE( WriteTextFile( listPath(), *c.list ) );
        }

        for( const wxString& folder : c.folders )
            makeFolder( folder );

        // Files in a type folder are no packages.
        WriteTextFile( m_root->File( wxS( "plugins/com_file" ) ), "x" );

        // Has to exist before make(), because the errors are logged while the manager is being
        // constructed.
        LOG_CAPTURE                             capture;
        std::unique_ptr<PLUGIN_CONTENT_MANAGER> pcm = make();

        std::vector<wxString> identifiers;

        for( const PCM_INSTALLATION_ENTRY& installed : pcm->GetInstalledPackages() )
            identifiers.push_back( installed.package.identifier );

        // The table gives its identifiers in alphabetical order; sorting makes the comparison
        // independent of the order in which the manager returns them.
        std::sort( identifiers.begin(), identifiers.end() );
        EXPECT_EQ( identifiers, c.identifiers );

        std::vector<wxString> errors = capture.Errors();
        // Stopping on a different count keeps the loop below from indexing past the end of
        // c.errors.
        ASSERT_EQ( errors.size(), c.errors.size() );

        // The expected texts are prefixes, so the JSON case need not spell out the parser's own
        // message after the colon.
        for( size_t i = 0; i < errors.size(); ++i )
            EXPECT_TRUE( errors[i].StartsWith( wxString::FromUTF8( c.errors[i] ) ) ) << errors[i];
    }
}


// Checks the entry made up for a folder that no list mentions, next to a list that names one
// package twice.
TEST_F( PcmInstalled, AFolderBecomesAnUnknownPackage )
{
    json list = { { "packages", { entry( "com.b", "2.0" ), entry( "com.b", "3.0" ) } } };
    ASSERT_TRUE( WriteTextFile( listPath(), list.dump() ) );
    makeFolder( wxS( "plugins/com_example_tool" ) );

    // A fixed modification time lets the install timestamp be compared exactly. It is set after
    // the folder is created and before the manager scans it, as both creating the folder and
    // adding to it would change the time.
    struct utimbuf times = { 1600000000, 1600000000 };
    ASSERT_EQ( utime( m_root->File( wxS( "plugins/com_example_tool" ) ).fn_str(), &times ), 0 );

    std::unique_ptr<PLUGIN_CONTENT_MANAGER> pcm = make();

    // Of two entries for one package the first stays.
    EXPECT_EQ( installedEntry( *pcm, wxS( "com.b" ) ).current_version, wxS( "2.0" ) );

    // The identifier has dots, but the name keeps the folder's spelling with underscores. With no
    // record to read, type, version and repository name are placeholders.
    const PCM_INSTALLATION_ENTRY found = installedEntry( *pcm, wxS( "com.example.tool" ) );
    EXPECT_EQ( found.package.name, wxS( "com_example_tool" ) );
    EXPECT_EQ( found.package.type, PT_INVALID );
    EXPECT_EQ( found.current_version, wxS( "0.0" ) );
    EXPECT_EQ( found.repository_id, wxEmptyString );
    EXPECT_EQ( found.repository_name, wxS( "<unknown>" ) );
    EXPECT_EQ( found.install_timestamp, 1600000000u );
    EXPECT_FALSE( found.pinned );
    // An assertion and not an expectation, because the lines below index the first version.
    ASSERT_EQ( found.package.versions.size(), 1u );
    EXPECT_EQ( found.package.versions[0].version, wxS( "0.0" ) );
    EXPECT_EQ( found.package.versions[0].status, PVS_STABLE );
    // The invented version asks for the running major and minor version as its minimum, which fits
    // with it being compatible below.
    EXPECT_EQ( found.package.versions[0].orvil_version, GetMajorMinorVersion() );
    EXPECT_TRUE( found.package.versions[0].compatible );
}


// Compares the saved file as text, then parses it and loads it into another manager, so both the
// layout and the content are covered.
TEST_F( PcmInstalled, SavesInIdentifierOrderAndReadsBack )
{
    std::unique_ptr<PLUGIN_CONTENT_MANAGER> pcm = make();
    pcm->SaveInstalledPackages();
    EXPECT_EQ( ReadTextFile( listPath() ), "{\n    \"packages\": []\n}\n" );

    // The entries are given as c, a, b so that sorting on save is visible. Index 1 is com.a, which
    // moves to the front, so the pin shows up in the text block compared below.
    json list = { { "packages", { entry( "com.c" ), entry( "com.a" ), entry( "com.b" ) } } };
    list["packages"][1]["pinned"] = true;
    ASSERT_TRUE( WriteTextFile( listPath(), list.dump() ) );

    // A new manager is needed: the first one was constructed before this list was written.
    pcm = make();
    pcm->SaveInstalledPackages();

    std::string text = ReadTextFile( listPath() );
    // The JSON library keeps object keys in alphabetical order, which makes the text predictable.
    // The block runs through the comma after the first entry, since two more entries follow.
    const char* first = R"({
    "packages": [
        {
            "current_version": "1.0",
            "install_timestamp": 1700000000,
            "package": {
                "author": {
                    "contact": {},
                    "name": "Ann"
                },
                "description": "d",
                "description_full": "f",
                "identifier": "com.a",
                "license": "MIT",
                "name": "Package com.a",
                "resources": {},
                "type": "plugin",
                "versions": [
                    {
                        "orvil_version": "0.1",
                        "status": "stable",
                        "version": "1.0"
                    }
                ]
            },
            "pinned": true,
            "repository_id": "",
            "repository_name": "Local file"
        },
)";
    EXPECT_EQ( text.substr( 0, std::string( first ).size() ), first );
    // Eight characters are four spaces, the bracket, a newline, the brace and the final newline.
    EXPECT_EQ( text.substr( text.size() - 8 ), "    ]\n}\n" );

    json saved = json::parse( text );
    ASSERT_EQ( saved["packages"].size(), 3u );

    for( size_t i = 0; i < 3; ++i )
    {
        // Builds "com.a", "com.b" and "com.c" from the index: for i = 1, the one-letter string "b"
        // gets "com." inserted in front.
        EXPECT_EQ( saved["packages"][i]["package"]["identifier"], std::string( 1, "abc"[i] ).insert( 0, "com." ) );
        // The entries read in had five keys, or six with the pin. All are saved with six, so
        // "pinned" is written even where it was absent.
        EXPECT_EQ( saved["packages"][i].size(), 6u );
    }

    // Nothing is left beside the list.
    wxArrayString files;
    // The trailing star also matches names that merely begin like the list, so a leftover
    // temporary or backup file with an added suffix would raise the count above one.
    wxDir::GetAllFiles( PATHS::GetUserSettingsPath(), &files, wxS( "installed_packages.json*" ), wxDIR_FILES );
    EXPECT_EQ( files.size(), 1u );

    std::unique_ptr<PLUGIN_CONTENT_MANAGER> again = make();
    EXPECT_TRUE( installedEntry( *again, wxS( "com.a" ) ).pinned );
    EXPECT_EQ( again->GetInstalledPackages().size(), 3u );
}


// Covers a user whose list is a symbolic link to a file kept somewhere else.
TEST_F( PcmInstalled, SavingThroughALinkKeepsTheLink )
{
    TEMP_DIR elsewhere;
    wxString target = elsewhere.File( wxS( "list.json" ) );
    ASSERT_TRUE( WriteTextFile( target, json{ { "packages", { entry( "com.a" ) } } }.dump() ) );
    // symlink() fails when the path already exists, so this depends on SetUp() having removed the
    // list.
    ASSERT_EQ( symlink( target.fn_str(), listPath().fn_str() ), 0 );

    std::unique_ptr<PLUGIN_CONTENT_MANAGER> pcm = make();
    ASSERT_EQ( pcm->GetInstalledPackages().size(), 1u );

    PCM_PACKAGE added = json( package( "com.b" ) ).get<PCM_PACKAGE>();
    pcm->MarkInstalled( added, wxS( "1.0" ), wxEmptyString );
    pcm->SaveInstalledPackages();

    // NO_FOLLOW makes the check look at the path itself. A save that moved a new file over the
    // path would leave a regular file there and fail here.
    EXPECT_TRUE( wxFileName( listPath() ).Exists( wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW ) );
    // Reading through the target path shows that the new content went to the linked file: com.a
    // from before and com.b added here.
    EXPECT_EQ( json::parse( ReadTextFile( target ) )["packages"].size(), 2u );
}


// Each case installs com.a into a new manager and checks the stored entry, the recorded assertion
// and whether the question about enabling the API is left pending.
TEST_F( PcmInstalled, MarkInstalled )
{
    int         dialogStandIn = 0;
    // No dialog exists, so the pointer may be stored and tested for null but nothing may be called
    // through it.
    DIALOG_PCM* dialog = reinterpret_cast<DIALOG_PCM*>( &dialogStandIn );

    struct CASE
    {
        const char* name;
        bool        wasPinned;    ///< installed and pinned before
        const char* repository;
        bool        dialog;
        std::vector<std::string> runtimes; ///< of the package's versions, in order; "" for none
        bool        apiEnabled;
        // From this field on, the values are the expected results.
        const char* repositoryName;
        bool        pinned;
        bool        apiPending;
        bool        uncachedAssert;
    };

    // The question becomes pending when three things meet: a dialog is set, the API is off and the
    // first version's runtime is "ipc". The ipc rows take away one condition at a time, and the
    // last two swap the order of the versions.
    const std::vector<CASE> cases = {
        { "first install from a file", false, "", false, { "" }, true, "Local file", false, false, false },
        { "reinstall keeps the pin", true, "", false, { "" }, true, "Local file", true, false, false },
        { "unknown repository", false, "0123456789abcdef", false, { "" }, true, "Unknown", false, false, true },
        { "ipc with the dialog and the API off", false, "", true, { "ipc" }, false, "Local file", false, true, false },
        { "ipc without the dialog", false, "", false, { "ipc" }, false, "Local file", false, false, false },
        { "ipc with the API on", false, "", true, { "ipc" }, true, "Local file", false, false, false },
        { "swig with the API off", false, "", true, { "swig" }, false, "Local file", false, false, false },
        { "no runtime with the API off", false, "", true, { "" }, false, "Local file", false, false, false },
        { "only the first version counts", false, "", true, { "swig", "ipc" }, false, "Local file", false, false, false },
        { "ipc first", false, "", true, { "ipc", "swig" }, false, "Local file", false, true, false },
    };

    COMMON_SETTINGS* common = Pgm().GetCommonSettings();
    ASSERT_NE( common, nullptr );
    // The settings object is shared by the whole process, so the value is put back after the loop.
    bool savedApi = common->m_ApiServerEnabled;

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        SetUp();

        if( c.wasPinned )
        {
            // The earlier version is 0.5, so finding 1.0 afterwards shows that the entry was
            // replaced while its pin was carried over.
            json list = { { "packages", { entry( "com.a", "0.5" ) } } };
            list["packages"][0]["pinned"] = true;
            ASSERT_TRUE( WriteTextFile( listPath(), list.dump() ) );
        }

        json p = package( "com.a" );
        p["versions"] = json::array();

        for( const std::string& runtime : c.runtimes )
        {
            // The number comes from the array's size before the push: the first version is "1.0",
            // the second "1.1".
            json v = { { "version", "1." + std::to_string( p["versions"].size() ) },
                       { "status", "stable" },
                       { "orvil_version", "0.1" } };

            if( !runtime.empty() )
                v["runtime"] = runtime;

            p["versions"].push_back( v );
        }

        common->m_ApiServerEnabled = c.apiEnabled;

        std::unique_ptr<PLUGIN_CONTENT_MANAGER> pcm = make();
        pcm->SetDialogWindow( c.dialog ? dialog : nullptr );

        ASSERT_RECORDER recorder;
        // Taken just before the call as the lower bound; the upper bound allows five seconds for a
        // slow machine.
        uint64_t        before = static_cast<uint64_t>( time( nullptr ) );
        pcm->MarkInstalled( p.get<PCM_PACKAGE>(), wxS( "1.0" ), wxString::FromUTF8( c.repository ) );

        EXPECT_EQ( recorder.Has( wxEmptyString, wxEmptyString, wxS( "Repository is not cached." ) ), c.uncachedAssert );

        const PCM_INSTALLATION_ENTRY installed = installedEntry( *pcm, wxS( "com.a" ) );
        EXPECT_EQ( installed.current_version, wxS( "1.0" ) );
        EXPECT_EQ( installed.repository_id, wxString::FromUTF8( c.repository ) );
        EXPECT_EQ( installed.repository_name, wxString::FromUTF8( c.repositoryName ) );
        EXPECT_EQ( installed.pinned, c.pinned );
        EXPECT_EQ( installed.package.versions.size(), c.runtimes.size() );
        EXPECT_GE( installed.install_timestamp, before );
        EXPECT_LE( installed.install_timestamp, before + 5 );
        EXPECT_EQ( pcm->IsApiEnablePending(), c.apiPending );

        // Not written until saved.
        EXPECT_EQ( wxFileName::FileExists( listPath() ), c.wasPinned );
    }

    common->m_ApiServerEnabled = savedApi;
}


// The manager keeps its own copy of the root, and a changed variable takes effect only through
// Update3rdPartyPath().
TEST_F( PcmInstalled, TheRootFollowsThePathVariable )
{
    makeFolder( wxS( "plugins/com_x" ) );

    std::unique_ptr<PLUGIN_CONTENT_MANAGER> pcm = make();
    EXPECT_EQ( pcm->Get3rdPartyPath(), m_root->Path() );
    EXPECT_EQ( pcm->GetInstalledPackages().size(), 1u );

    setRoot( wxS( "/elsewhere/packages" ) );
    EXPECT_EQ( pcm->Get3rdPartyPath(), m_root->Path() );

    pcm->Update3rdPartyPath();
    EXPECT_EQ( pcm->Get3rdPartyPath(), wxS( "/elsewhere/packages" ) );

    // What was found stays; the new root is not read.
    EXPECT_EQ( pcm->GetInstalledPackages().size(), 1u );

    // An empty variable counts as unset, so the default path is used.
    setRoot( wxEmptyString );
    pcm->Update3rdPartyPath();
    EXPECT_EQ( pcm->Get3rdPartyPath(), PATHS::GetDefault3rdPartyPath() );
}
