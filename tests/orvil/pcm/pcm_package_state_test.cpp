/*
 * Tests how package versions are parsed, ordered and judged compatible, and how the manager
 * derives update offers and package states from them. Package records are built as JSON and pass
 * through prepared(), or are written to the installed list before a manager is constructed, which
 * prepares them while reading. The state tests add a repository on a local server and count its
 * requests. Limits are computed from the running version, so the expectations hold whichever
 * version is being built.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <build_version.h>
#include <common_settings.h>

#include <assert_recorder.h>

#include "pcm_repository_fixture.h"

using namespace pcm_test;

namespace
{
/// The running version with aDelta added to its patch part, as dotted text.
std::string running( int aMajorDelta = 0, int aMinorDelta = 0, int aPatchDelta = 0 )
{
    // Each delta goes to its own part without carry or borrow. With a running version of 9.0.0, a
    // patch delta of -1 gives "9.0.-1"; the parser keeps the sign, so the result still ranks below
    // the running version.
    const auto& [major, minor, patch] = GetMajorMinorPatchTuple();
    return std::to_string( major + aMajorDelta ) + "." + std::to_string( minor + aMinorDelta ) + "."
           + std::to_string( patch + aPatchDelta );
}


// Gives a limit without minor and patch, for the cases about missing parts.
std::string runningMajor()
{
    return std::to_string( std::get<0>( GetMajorMinorPatchTuple() ) );
}


// Converting from JSON does not complete a package: PreparePackageVersions() works on it in place,
// filling in parsed_version and compatible and sorting the versions newest first.
PCM_PACKAGE prepared( const json& aPackage )
{
    PCM_PACKAGE package = aPackage.get<PCM_PACKAGE>();
    PLUGIN_CONTENT_MANAGER::PreparePackageVersions( package );
    return package;
}
} // namespace


// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class PcmPackageState : public PCM_FIXTURE
{
};


// Needs no fixture, since preparing versions is a static step that uses neither a manager nor the
// installed list.
TEST( PcmVersions, ParsingAndCompatibility )
{
    const auto& [major, minor, patch] = GetMajorMinorPatchTuple();
    // The tuple feeds the helpers above, so it is first checked against the version text.
    EXPECT_EQ( wxString::Format( wxS( "%d.%d.%d" ), major, minor, patch ), GetMajorMinorPatchVersion() );

    struct CASE
    {
        const char*              name;
        json                     version; ///< fields over Version( "1.0" )
        // Epoch, major, minor and patch, in the order in which they are compared.
        std::array<int, 4>       parsed;
        bool                     compatible;
    };

    // Empty or missing parts count as zero, a number ends at its first other character, and parts
    // after the third are dropped. A maximum binds only the parts it names: "9" admits all of 9.x,
    // while "9.0" admits minor 0 alone, hence the computed expectation in that row. Platform names
    // are case-sensitive, an empty platform list excludes nothing, and these rows expect the tests
    // to run on Linux.
    const std::vector<CASE> cases = {
        { "plain", json::object(), { 0, 1, 0, 0 }, true },
        { "empty middle part", { { "version", "1..2" } }, { 0, 1, 0, 2 }, true },
        { "leading dot", { { "version", ".5" } }, { 0, 0, 5, 0 }, true },
        { "trailing dot", { { "version", "8." } }, { 0, 8, 0, 0 }, true },
        { "extra parts", { { "version", "1.2.3.4" } }, { 0, 1, 2, 3 }, true },
        { "letters stop a part", { { "version", "2.1rc1.x" } }, { 0, 2, 1, 0 }, true },
        { "sign and spaces", { { "version", " -3.+4" } }, { 0, -3, 4, 0 }, true },
        { "epoch", { { "version", "2.0" }, { "version_epoch", 1 } }, { 1, 2, 0, 0 }, true },
        { "minimum is the running version", { { "orvil_version", running() } }, { 0, 1, 0, 0 }, true },
        { "minimum a patch above", { { "orvil_version", running( 0, 0, 1 ) } }, { 0, 1, 0, 0 }, false },
        { "minimum with the major only", { { "orvil_version", runningMajor() } }, { 0, 1, 0, 0 }, true },
        { "empty minimum", { { "orvil_version", "" } }, { 0, 1, 0, 0 }, true },
        { "maximum of the major", { { "orvil_version_max", runningMajor() } }, { 0, 1, 0, 0 }, true },
        { "maximum of the major, minor 0", { { "orvil_version_max", runningMajor() + ".0" } }, { 0, 1, 0, 0 },
          std::get<1>( GetMajorMinorPatchTuple() ) == 0 },
        { "maximum below", { { "orvil_version_max", running( 0, 0, -1 ) } }, { 0, 1, 0, 0 }, false },
        { "maximum is the running version", { { "orvil_version_max", running() } }, { 0, 1, 0, 0 }, true },
        { "maximum a major above", { { "orvil_version_max", running( 1 ) } }, { 0, 1, 0, 0 }, true },
        { "linux", { { "platforms", { "windows", "linux" } } }, { 0, 1, 0, 0 }, true },
        { "Linux", { { "platforms", { "Linux" } } }, { 0, 1, 0, 0 }, false },
        { "other platforms", { { "platforms", { "macos" } } }, { 0, 1, 0, 0 }, false },
        { "no platforms", { { "platforms", json::array() } }, { 0, 1, 0, 0 }, true },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        json version = Version( "1.0" );

        // Fields of the case replace those of the base record or are added to it, so a row states
        // just what differs.
        for( auto& [key, value] : c.version.items() )
            version[key] = value;

        PCM_PACKAGE package = prepared( Package( "com.a", json::array( { version } ) ) );
        EXPECT_EQ( package.versions[0].parsed_version, c.parsed );
        EXPECT_EQ( package.versions[0].compatible, c.compatible );
    }

    // Newest first; an epoch outranks every number, and 1.2 equals 1.2.0.
    json        epoch = Version( "2.0" );
    // The epoch makes this version { 1, 2, 0, 0 }, which outranks { 0, 10, 0, 0 }. The other three
    // show that parts compare as numbers: as text, "9.9.9" would come before "10.0".
    epoch["version_epoch"] = 1;
    PCM_PACKAGE package = prepared(
            Package( "com.a", json::array( { Version( "1.2" ), epoch, Version( "10.0" ), Version( "9.9.9" ) } ) ) );

    std::vector<wxString> order;

    for( const PCM_PACKAGE_VERSION& version : package.versions )
        order.push_back( version.version );

    EXPECT_EQ( order, ( std::vector<wxString>{ wxS( "2.0" ), wxS( "10.0" ), wxS( "9.9.9" ), wxS( "1.2" ) } ) );
    EXPECT_EQ( prepared( Package( "x", json::array( { Version( "1.2" ) } ) ) ).versions[0].parsed_version,
               prepared( Package( "x", json::array( { Version( "1.2.0" ) } ) ) ).versions[0].parsed_version );
}


// Installs com.a at 1.0 with a given status, offers it a set of versions and checks which one is
// chosen.
TEST_F( PcmPackageState, UpdateOffers )
{
    // As a minimum, one patch above the running version is the smallest step that makes a version
    // incompatible.
    const std::string tooNew = running( 0, 0, 1 );

    struct CASE
    {
        const char* name;
        const char* installedStatus;
        json        offered;  ///< the repository's versions
        const char* update;
    };

    // The offer is the newest compatible version that is above the installed one and whose status
    // ranks no lower than the installed status. Stability is a threshold and not a preference: an
    // installed testing version gets 3.0 testing although 2.0 stable is also there. In the last
    // row 4.0 is deprecated and passed over, so 3.0 is offered.
    const std::vector<CASE> cases = {
        { "newer stable", "stable", json::array( { Version( "2.0" ) } ), "2.0" },
        { "nothing newer", "stable", json::array( { Version( "1.0" ), Version( "0.9" ) } ), "" },
        { "stable is not offered testing", "stable", json::array( { Version( "2.0", "testing" ) } ), "" },
        // An unknown status ranks below every known one.
        { "stable is not offered an unknown status", "stable", json::array( { Version( "2.0", "nightly" ) } ), "" },
        { "deprecated is not offered an unknown status", "deprecated",
          json::array( { Version( "2.0", "invalid" ) } ), "" },
        { "unknown is offered unknown", "nightly", json::array( { Version( "2.0", "nightly" ) } ), "2.0" },
        { "unknown is offered stable", "nightly", json::array( { Version( "2.0" ) } ), "2.0" },
        { "testing is offered stable and testing", "testing",
          json::array( { Version( "3.0", "testing" ), Version( "2.0", "stable" ) } ), "3.0" },
        { "testing is not offered development", "testing", json::array( { Version( "3.0", "development" ) } ), "" },
        { "incompatible newer skipped", "stable",
          json::array( { Version( "3.0", "stable", tooNew ), Version( "2.0" ) } ), "2.0" },
        { "newest qualifying under a less stable one", "stable",
          json::array( { Version( "4.0", "deprecated" ), Version( "3.0" ), Version( "2.0" ) } ), "3.0" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        Reset();
        // The installed status is found by looking up the current version in the package's own
        // version list, so the list must hold "1.0" with the status of the case. It is written
        // after Reset(), which would delete it.
        WriteInstalled( { Installed( Package( "com.a", json::array( { Version( "1.0", c.installedStatus ) } ) ), "1.0",
                                     "" ) } );

        TEST_PCM pcm;
        EXPECT_EQ( pcm.GetPackageUpdateVersion( prepared( Package( "com.a", c.offered ) ) ), wxString( c.update ) );
    }

    // Not installed: the assertion, then the map's error.
    TEST_PCM pcm;
    {
        // The recorder notes the assertion and lets the call continue to the lookup that throws.
        // The block ends its life before the next part sets up a recorder of its own.
        ASSERT_RECORDER recorder;
        EXPECT_THROW( pcm.GetPackageUpdateVersion( prepared( Package( "com.none" ) ) ), std::out_of_range );
        EXPECT_TRUE( recorder.Has( wxEmptyString, wxEmptyString,
                                   wxS( "GetPackageUpdateVersion called on a not installed package" ) ) );
        EXPECT_THROW( pcm.GetInstalledPackageVersion( wxS( "com.none" ) ), std::out_of_range );
        EXPECT_TRUE( recorder.Has( wxEmptyString, wxEmptyString, wxS( "Installed package not found." ) ) );
    }

    // An entry whose own list lacks its current version is offered nothing.
    Reset();
    // The current version is 1.0 but the list holds only 0.5, so there is no status to compare the
    // offered 2.0 with.
    WriteInstalled( { Installed( Package( "com.a", json::array( { Version( "0.5" ) } ) ), "1.0", "" ) } );
    TEST_PCM broken;
    ASSERT_RECORDER recorder;
    EXPECT_EQ( broken.GetPackageUpdateVersion( prepared( Package( "com.a", json::array( { Version( "2.0" ) } ) ) ) ),
               wxEmptyString );
    EXPECT_TRUE( recorder.Has( wxEmptyString, wxEmptyString, wxS( "Installed package version not found" ) ) );
    // The installed version comes from the entry itself and not from the version list, so it is
    // still found.
    EXPECT_EQ( broken.GetInstalledPackageVersion( wxS( "com.a" ) ), wxS( "1.0" ) );
}


// Asks for states against a published repository, covering packages that are new, incompatible,
// outdated, pinned, current, removed from the repository or installed from a file.
TEST_F( PcmPackageState, StatesFromTheRepository )
{
    REPOSITORY_SERVER server;
    FAKE_REPOSITORY   repo( server );
    const std::string tooNew = running( 0, 0, 1 );
    // The manager matches installed entries to repositories by this id, so the entries below must
    // carry it.
    const std::string id( repo.Id().utf8_string() );

    repo.Publish( json::array( { Package( "com.new", json::array( { Version( "1.0" ) } ) ),
                                 Package( "com.future", json::array( { Version( "1.0", "stable", tooNew ) } ) ),
                                 Package( "com.updated", json::array( { Version( "2.0" ), Version( "1.0" ) } ) ),
                                 Package( "com.pinned", json::array( { Version( "2.0" ), Version( "1.0" ) } ) ),
                                 Package( "com.current", json::array( { Version( "1.0" ) } ) ) } ) );

    // com.gone is installed from this repository but no longer published there, and com.file came
    // from no repository.
    WriteInstalled( { Installed( Package( "com.updated" ), "1.0", id ),
                      Installed( Package( "com.pinned" ), "1.0", id, true ),
                      Installed( Package( "com.current" ), "1.0", id ),
                      Installed( Package( "com.gone" ), "1.0", id ),
                      Installed( Package( "com.file" ), "1.0", "" ) } );

    TEST_PCM pcm;
    // Setting the list makes no request yet; the count of zero below relies on that.
    pcm.SetRepositoryList( { { wxS( "Main" ), repo.Url() } } );

    // An empty repository id makes no request.
    EXPECT_EQ( pcm.GetPackageState( wxEmptyString, wxS( "com.file" ) ), PCM_STATE_INSTALLED );
    EXPECT_EQ( pcm.GetPackageState( wxEmptyString, wxS( "com.new" ) ), PCM_STATE_UNAVAILABLE );
    EXPECT_EQ( repo.Requests( repo.RepositoryPath() ), 0 );

    struct CASE
    {
        const char*       package;
        wxString          repository;
        PCM_PACKAGE_STATE state;
    };

    // An installed package is never reported as unavailable: when the repository no longer has it,
    // or the repository id is unknown, it stays INSTALLED. A package that is not installed is
    // UNAVAILABLE in the same situations, and also when its one version is incompatible. A pin
    // does not hide an available update.
    const std::vector<CASE> cases = {
        { "com.new", repo.Id(), PCM_STATE_AVAILABLE },
        { "com.future", repo.Id(), PCM_STATE_UNAVAILABLE },
        { "com.updated", repo.Id(), PCM_STATE_UPDATE_AVAILABLE },
        { "com.pinned", repo.Id(), PCM_STATE_UPDATE_AVAILABLE },
        { "com.current", repo.Id(), PCM_STATE_INSTALLED },
        { "com.gone", repo.Id(), PCM_STATE_INSTALLED },
        { "com.unknown", repo.Id(), PCM_STATE_UNAVAILABLE },
        { "com.updated", wxS( "0123456789abcdef" ), PCM_STATE_INSTALLED },
        { "com.new", wxS( "0123456789abcdef" ), PCM_STATE_UNAVAILABLE },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.package );
        EXPECT_EQ( pcm.GetPackageState( c.repository, wxString::FromUTF8( c.package ) ), c.state );
    }

    // Seven of the cases above ask about this repository, so a count of one shows that the later
    // answers come from the cache.
    EXPECT_EQ( repo.Requests( repo.RepositoryPath() ), 1 ) << "fetched once, on the first question";
    EXPECT_TRUE( pcm.IsPackagePinned( wxS( "com.pinned" ) ) );
    EXPECT_FALSE( pcm.IsPackagePinned( wxS( "com.updated" ) ) );
    // Asking about a package that is not installed gives false, unlike the version queries, which
    // throw.
    EXPECT_FALSE( pcm.IsPackagePinned( wxS( "com.unknown" ) ) );
}


// Checks the order of GetInstalledPackages() and that removing a package changes the manager but
// not the file.
TEST_F( PcmPackageState, InstalledOrderAndUninstall )
{
    // The order is by install time and then by identifier, so com.z at 100 and com.b at 200 lead
    // the three at 300. Among those, com.B comes first because capital letters sort before small
    // ones.
    WriteInstalled( { Installed( Package( "com.c" ), "1.0", "", false, 300 ),
                      Installed( Package( "com.b" ), "1.0", "", false, 200 ),
                      Installed( Package( "com.a" ), "1.0", "", false, 300 ),
                      Installed( Package( "com.B" ), "1.0", "", false, 300 ),
                      Installed( Package( "com.z" ), "1.0", "", false, 100 ) } );

    TEST_PCM              pcm;
    std::vector<wxString> order;

    for( const PCM_INSTALLATION_ENTRY& entry : pcm.GetInstalledPackages() )
        order.push_back( entry.package.identifier );

    EXPECT_EQ( order, ( std::vector<wxString>{ wxS( "com.z" ), wxS( "com.b" ), wxS( "com.B" ), wxS( "com.a" ),
                                              wxS( "com.c" ) } ) );

    pcm.MarkUninstalled( prepared( Package( "com.b" ) ) );
    // Removing a package that is not installed has no effect: five entries less com.b leave four.
    pcm.MarkUninstalled( prepared( Package( "com.none" ) ) );
    EXPECT_EQ( pcm.GetInstalledPackages().size(), 4u );
    EXPECT_FALSE( FindInstalled( pcm, wxS( "com.b" ) ) );
    EXPECT_NE( ReadTextFile( InstalledListPath() ).find( "com.b" ), std::string::npos ) << "not saved here";

    // Installed entries are prepared when read.
    EXPECT_TRUE( FindInstalled( pcm, wxS( "com.a" ) )->package.versions[0].compatible );
    EXPECT_EQ( FindInstalled( pcm, wxS( "com.a" ) )->package.versions[0].parsed_version,
               ( std::array<int, 4>{ 0, 1, 0, 0 } ) );
}


// Raises the question about enabling the API while a dialog is set, then takes the dialog away
// before the question is asked.
TEST_F( PcmPackageState, TheApiQuestionIsDroppedWithoutADialog )
{
    COMMON_SETTINGS* common = Pgm().GetCommonSettings();
    ASSERT_NE( common, nullptr );
    bool saved = common->m_ApiServerEnabled;
    // The API must be off, or installing an ipc package would leave nothing to ask.
    common->m_ApiServerEnabled = false;

    json ipc = Package( "com.ipc" );
    ipc["versions"][0]["runtime"] = "ipc";

    int      standIn = 0;
    TEST_PCM pcm;
    // The address of a plain int stands in for a dialog. It must be non-null for the question to
    // be raised, and nothing may be called through it.
    pcm.SetDialogWindow( reinterpret_cast<DIALOG_PCM*>( &standIn ) );
    pcm.MarkInstalled( ipc.get<PCM_PACKAGE>(), wxS( "1.0" ), wxEmptyString );
    ASSERT_TRUE( pcm.IsApiEnablePending() );

    pcm.SetDialogWindow( nullptr );
    pcm.PromptToEnableApi();
    // The question is discarded and not kept for a later dialog, and the setting below stays as it
    // was.
    EXPECT_FALSE( pcm.IsApiEnablePending() );
    EXPECT_FALSE( common->m_ApiServerEnabled );

    // The settings object outlives this test, so later tests must find the earlier value.
    common->m_ApiServerEnabled = saved;
}
