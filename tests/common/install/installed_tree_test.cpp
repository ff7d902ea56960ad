// The tree "cmake --install" makes in a temporary prefix: the programs, the module files and
// libraries they load and the stock data, nothing else; its programs start from there on their own.
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <paths.h>
#include <process/process_util.h>
#include <qoway.h>

#include "../single_top/launcher_child.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace
{
// Shared limit for the command run, the two polls and the final wait. Each gets the full amount,
// so one program in the window test can use it three times.
const int INSTALLED_START_LIMIT = 60;

// Splits at commas and drops empty pieces, so "a,,b," gives a and b. Spaces are kept as part of a
// name.
std::set<std::string> installedNames( const char* aCommaList )
{
    std::set<std::string> names;
    std::stringstream     in( aCommaList );
    std::string           name;

    while( std::getline( in, name, ',' ) )
    {
        if( !name.empty() )
            names.insert( name );
    }

    return names;
}


/// Every file and link below aRoot, as a path relative to it ("bin/orvil").
std::set<std::string> installedFilesBelow( const std::string& aRoot )
{
    std::set<std::string> files;
    std::error_code       ec;

    // Errors go into ec instead of being thrown: a root that does not exist gives an empty set,
    // and an error during the walk ends it.
    for( auto it = fs::recursive_directory_iterator( aRoot, ec ); !ec && it != fs::recursive_directory_iterator();
         it.increment( ec ) )
    {
        // is_directory() follows links, so a link to a folder would be left out without the second
        // test. The walk does not enter such links, and the link itself counts as one entry.
        if( !it->is_directory() || it->is_symlink() )
            files.insert( fs::relative( it->path(), aRoot ).string() );
    }

    return files;
}


/// The files of aFiles below aFolder ("bin/orvil" below "bin": "orvil"), taken out of aFiles.
std::set<std::string> takeBelow( std::set<std::string>& aFiles, const std::string& aFolder )
{
    std::set<std::string> below;
    // The slash keeps "bin" from also matching a sibling such as "binary/x".
    const std::string     prefix = aFolder + "/";

    for( auto it = aFiles.begin(); it != aFiles.end(); )
    {
        // Searching backwards from position 0 can only match at the start, so this is a plain
        // prefix test.
        if( it->rfind( prefix, 0 ) == 0 )
        {
            // Copied out before the erase, which makes the iterator invalid; erase() then returns
            // the next one to go on with.
            below.insert( it->substr( prefix.size() ) );
            it = aFiles.erase( it );
        }
        else
        {
            ++it;
        }
    }

    return below;
}


/// Private home and XDG folders for one installed program.
class INSTALLED_RUN_SITE
{
public:
    // Mode 0700 matters for the runtime folder, since the XDG rules ask that only its owner can
    // reach it.
    INSTALLED_RUN_SITE()
    {
        for( const char* sub : { "home", "config", "data", "cache", "runtime", "work" } )
            wxFileName::Mkdir( m_root.File( wxString::FromUTF8( sub ) ), 0700, wxPATH_MKDIR_FULL );
    }

    // The paths lie inside m_root, so the site must live longer than the program started with
    // them.
    std::map<std::string, std::string> Environment() const
    {
        return { { "HOME", at( "home" ) },
                 { "XDG_CONFIG_HOME", at( "config" ) },
                 { "XDG_DATA_HOME", at( "data" ) },
                 { "XDG_CACHE_HOME", at( "cache" ) },
                 { "XDG_RUNTIME_DIR", at( "runtime" ) },
                 // Whatever the program loads, it finds from its own place.
                 { "LD_LIBRARY_PATH", "" } };
    }

    std::string WorkDir() const { return at( "work" ); }

    /// Every session log the program wrote.
    std::string SessionLog() const
    {
        std::string all;
        std::error_code ec;

        // A missing log folder ends up in ec and gives an empty text, which is fine for a failure
        // message. The order in which several logs are joined is not fixed.
        for( const auto& entry : fs::directory_iterator( at( "data" ) + "/nuv/logs", ec ) )
            all += ReadTextFile( wxString::FromUTF8( entry.path().string() ) );

        return all;
    }

private:
    std::string at( const char* aSub ) const { return m_root.PathUtf8() + "/" + aSub; }

    TEMP_DIR m_root;
};


// Installs once per test suite into a prefix that all its tests share. The tests therefore must
// not change the tree, or the result of a later one would depend on the order they run in.
class InstalledTree : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_prefix = std::make_unique<TEMP_DIR>();
        std::string out;
        std::string err;
        // The status and output are only stored here. SetUp() checks them, so each test reports a
        // failed install with the text that cmake printed.
        s_installStatus = ProcessUtil::RunCommand( CMAKE_PROGRAM, { "--install", BUILD_DIR, "--prefix", s_prefix->PathUtf8() },
                                                   out, err, 300 );
        s_installOutput = out + err;
    }

    // Lets go of the prefix when the suite ends, not at program exit when other statics are being
    // destroyed.
    static void TearDownTestSuite() { s_prefix.reset(); }

    // A fatal failure in SetUp() keeps the test body from running, so no test looks at a
    // half-installed tree.
    void SetUp() override { ASSERT_EQ( s_installStatus, 0 ) << s_installOutput; }

    static std::string Prefix() { return s_prefix->PathUtf8(); }

    static std::string Installed( const std::string& aRelative ) { return Prefix() + "/" + aRelative; }

    static std::unique_ptr<TEMP_DIR> s_prefix;
    static int                       s_installStatus;
    static std::string               s_installOutput;
};

std::unique_ptr<TEMP_DIR> InstalledTree::s_prefix;
// Starts as a failure, so the tests can pass only after an install has set it to 0.
int                       InstalledTree::s_installStatus = -1;
std::string               InstalledTree::s_installOutput;


// Inherits the set-up under a second suite name. googletest calls the suite set-up for each suite,
// so the install runs again for these tests.
class GuiInstalledTree : public InstalledTree
{
};
} // namespace


TEST_F( InstalledTree, HoldsWhatShipsAndTheStockData )
{
    // Each takeBelow() call removes the files it returns. What remains in this set at the end
    // belongs to none of the three folders and must be nothing.
    std::set<std::string> files = installedFilesBelow( Prefix() );
    std::set<std::string> programs = takeBelow( files, INSTALL_BIN_DIR );
    std::set<std::string> libraries = takeBelow( files, INSTALL_MODULE_DIR );
    std::set<std::string> data = takeBelow( files, INSTALL_DATA_DIR );

    // A program that only some configurations build ships when it was built.
    std::set<std::string> expectedPrograms = installedNames( DELIVERABLE_PROGRAMS );

    for( const std::string& name : installedNames( OPTIONAL_PROGRAMS ) )
    {
        // Looks in the build tree, not the prefix: an optional program that was built but not
        // installed has to fail the comparison.
        if( fs::exists( ProgramDir().utf8_string() + "/" + name ) )
            expectedPrograms.insert( name );
    }

    EXPECT_EQ( programs, expectedPrograms );
    EXPECT_EQ( libraries, installedNames( DELIVERABLE_LIBRARIES ) );
    EXPECT_EQ( data, installedFilesBelow( BUILD_DIR "/share/orvil" ) ) << "the stock data the build tree's programs read";
    // Names one known file, because two empty sets would also pass the comparison above.
    EXPECT_TRUE( data.count( "agent/prompts/core.md" ) );
    EXPECT_EQ( files, std::set<std::string>() ) << "nothing else";
}


TEST_F( InstalledTree, SwitchboardOfAnInstalledProgramFindsEachModule )
{
    // The override applies to the whole process, so it must be undone before another test relies
    // on it.
    PATHS::SetExecutablePathOverride( wxString::FromUTF8( Installed( INSTALL_BIN_DIR ) ) );
    QOWAY qoway;
    // The folders are copied into a local list while the override is active; the checks below no
    // longer depend on it.
    std::vector<wxString> folders = qoway.ModuleSearchPaths();
    // Put back before the first check, so a failing check cannot leave the override in place.
    PATHS::SetExecutablePathOverride( ProgramDir() );

    for( FACE_T face : { FACE_AGENT, FACE_TERMINAL, FACE_VCS } )
    {
        wxString name = QOWAY::ModuleFileName( face );
        wxString found;

        for( const wxString& folder : folders )
        {
            // The first folder with the file wins, which keeps the search order meaningful.
            if( found.IsEmpty() && wxFileName::FileExists( folder + wxS( "/" ) + name ) )
                found = folder + wxS( "/" ) + name;
        }

        // Compares the full path, so a copy of the module found earlier in some other folder fails
        // as well.
        EXPECT_EQ( found.utf8_string(), Installed( INSTALL_MODULE_DIR "/" ) + name.utf8_string() );
    }
}


TEST_F( GuiInstalledTree, ManagerRefusesAnUnknownFrame )
{
    SCOPED_ENV  noLibraryPath( wxS( "LD_LIBRARY_PATH" ) );
    std::string out;
    std::string err;
    int         status = ProcessUtil::RunCommand( Installed( INSTALL_BIN_DIR "/orvil" ), { "--frame", "nosuch" }, out, err,
                                                  INSTALLED_START_LIMIT );

    // Zero would mean that the program accepted the frame name; a negative status is refused too.
    EXPECT_GT( status, 0 ) << out << err;
    EXPECT_NE( err.find( "Unknown frame: nosuch\n" ), std::string::npos ) << err;
}


TEST_F( GuiInstalledTree, AgentWindowOpensFromTheInstalledModule )
{
    struct CASE
    {
        const char*              program;
        std::vector<std::string> args;
    };

    // The same window is opened in two ways: by the manager with a frame argument and by the
    // separate launcher without any.
    const CASE cases[] = {
        { "orvil", { "--frame", "agent" } },
        { "agent_launcher", {} },
    };

    for( const CASE& c : cases )
    {
        // Created anew for each program, so settings and logs do not carry over. Declared before
        // the child, it is destroyed after it, and the folders outlast the child object.
        INSTALLED_RUN_SITE site;
        LAUNCHER_CHILD     child( Installed( INSTALL_BIN_DIR "/" ) + c.program, c.args, site.WorkDir(),
                                  site.Environment() );
        ASSERT_TRUE( child.Started() ) << c.program;

        unsigned long window = 0;
        // Also stops when the child ends, so a crash at start fails at once through the window
        // check below instead of using up the limit.
        PollFor(
                [&]()
                {
                    window = FindMappedWindow( "Agent", child.Pid() );
                    return window != 0 || child.HasEnded();
                },
                INSTALLED_START_LIMIT );
        ASSERT_NE( window, 0u ) << c.program << "\n" << site.SessionLog();

        // Closed as the user would; a close during start-up is dropped, so ask until it ends.
        auto lastRequest = std::chrono::steady_clock::time_point();
        PollFor(
                [&]()
                {
                    if( child.HasEnded() )
                        return true;

                    // lastRequest starts at the epoch of the clock, so the first pass normally
                    // asks straight away. After that at least 500 ms pass between requests,
                    // however often the poll runs.
                    if( std::chrono::steady_clock::now() - lastRequest > std::chrono::milliseconds( 500 ) )
                    {
                        RequestWindowClose( window );
                        lastRequest = std::chrono::steady_clock::now();
                    }

                    return false;
                },
                INSTALLED_START_LIMIT );
        // Reached after a poll that ran out as well, so a program that ignores the requests fails
        // here, as does one that ends with an error.
        EXPECT_EQ( child.Wait( INSTALLED_START_LIMIT ), 0 ) << c.program << "\n" << site.SessionLog();
    }
}
