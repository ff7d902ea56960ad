// Times the version-control window's status (GIT_VCS_BRIDGE::GetStatus, what the page's refresh
// asks for) against "git status --porcelain -uall" on generated repositories of 10,000 and 50,000
// files in nested folders, some modified, some deleted, some staged, untracked files in known and
// new folders, ignored ones; runs alternated, medians printed. The window's answer is checked
// against git's first.
//
//   vcs_status_bench [files ...] [--rounds N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <git2.h>
#include <nlohmann/json.hpp>
#include <wx/init.h>

#include <git_vcs_bridge.h>

#include "vcs_bench_support.h"

namespace fs = std::filesystem;

namespace
{
// Creates the parent folders first, since an ofstream does not make them. An existing file is
// truncated, so the same call also serves to modify a committed file.
void writeFile( const std::string& aPath, const std::string& aText )
{
    fs::create_directories( fs::path( aPath ).parent_path() );
    std::ofstream( aPath, std::ios::binary ) << aText;
}


/// The relative path of file aIndex: three levels of folders, 20 files in each leaf.
std::string benchFilePath( int aIndex )
{
    // For example, 4321 gives p2/s1/l6/f4321.txt: 4321 / 2000 = 2, 4321 / 200 % 10 = 1, 4321 / 20
    // % 10 = 6, and an odd index takes .txt. The index is part of the file name, so no two indices
    // share a path.
    return "p" + std::to_string( aIndex / 2000 ) + "/s" + std::to_string( aIndex / 200 % 10 ) + "/l"
           + std::to_string( aIndex / 20 % 10 ) + "/f" + std::to_string( aIndex ) + ( aIndex % 2 ? ".txt" : ".orvil_sch" );
}


/// aFiles committed files, then the changes: every 97th modified, every 499th deleted, every 997th
/// modified and staged, 1 in 200 as many untracked files in known folders and a new nested
/// folder, ignored build output.
bool makeRepository( const std::string& aDir, int aFiles )
{
    // Written before "git add -A", so it is committed with the files and does not itself turn up
    // as untracked.
    writeFile( aDir + "/.gitignore", "build/\n*.bak\n" );

    for( int i = 0; i < aFiles; ++i )
        writeFile( aDir + "/" + benchFilePath( i ), "line " + std::to_string( i ) + "\n" );

    // With gc.auto at 0 git starts no automatic clean-up that could run into the timings. The
    // author is given on the command line because BENCH_FOLDER has pointed HOME at an empty
    // folder.
    if( !run( { "git", "init", "-q", "-b", "main", aDir } ) || !run( { "git", "-C", aDir, "config", "gc.auto", "0" } )
        || !run( { "git", "-C", aDir, "add", "-A" } )
        || !run( { "git", "-C", aDir, "-c", "user.name=Bench", "-c", "user.email=bench@example.com", "commit", "-q",
                   "-m", "files" } ) )
    {
        return false;
    }

    // Paths are gathered and staged by one git process at the end, rather than one process for
    // each file. They are relative to the repository, which -C makes git's working folder.
    std::vector<std::string> staged = { "git", "-C", aDir, "add", "--" };

    for( int i = 0; i < aFiles; ++i )
    {
        std::string path = aDir + "/" + benchFilePath( i );

        // The order of the tests decides where an index matches several: 1999 is 3 modulo 499 and
        // also 5 modulo 997, and is deleted, not staged. Staging a path that had been deleted
        // would give a different status.
        if( i % 499 == 3 )
        {
            fs::remove( path );
        }
        else if( i % 997 == 5 )
        {
            writeFile( path, "staged " + std::to_string( i ) + "\n" );
            staged.push_back( benchFilePath( i ) );
        }
        else if( i % 97 == 1 )
        {
            // The new text is longer than the committed "line N", so the change shows in the file
            // size as well as in the content.
            writeFile( path, "changed " + std::to_string( i ) + "\n" );
        }
    }

    // The first five entries are the command itself; more than five means that at least one path
    // was added.
    if( staged.size() > 5 && !run( staged ) )
        return false;

    // Each round adds two untracked files and two ignored ones, so 10,000 files get 100 untracked.
    // As i stays below aFiles / 200, i * 200 + 1 is still the index of a committed file, whose
    // folder therefore exists.
    for( int i = 0; i < aFiles / 200; ++i )
    {
        writeFile( aDir + "/" + benchFilePath( i * 200 ) + ".new", "new\n" );
        writeFile( aDir + "/added/n" + std::to_string( i % 7 ) + "/x" + std::to_string( i ) + ".txt", "new\n" );
        writeFile( aDir + "/build/out" + std::to_string( i ) + ".o", "ignored\n" );
        writeFile( aDir + "/" + benchFilePath( i * 200 + 1 ) + ".bak", "ignored\n" );
    }

    return true;
}


/// The window's lists from "git status --porcelain=v1 -z -uall", in the window's shape.
nlohmann::json statusFromPorcelain( const std::string& aText )
{
    // Made as arrays explicitly: a default json value is null, and null does not equal an empty
    // array when the two answers are compared.
    nlohmann::json staged = nlohmann::json::array();
    nlohmann::json unstaged = nlohmann::json::array();
    nlohmann::json untracked = nlohmann::json::array();

    auto word = []( char aCode )
    {
        switch( aCode )
        {
        case 'A': return "added";
        case 'D': return "deleted";
        case 'R': return "renamed";
        default: return "modified";
        }
    };

    // A record is two status letters, a space, the path and a NUL. " M p0/s0/l0/f1.txt" has x = '
    // ' and y = 'M', so it goes to the unstaged list only; "MM" would put its path into both
    // lists.
    for( size_t pos = 0; pos + 3 < aText.size(); )
    {
        size_t      end = aText.find( '\0', pos );
        std::string path = aText.substr( pos + 3, end - pos - 3 );
        char        x = aText[pos];
        char        y = aText[pos + 1];

        pos = end + 1;

        // A rename or copy is followed by a second NUL-ended field with the source path. It has to
        // be stepped over, or it would be read as a record of its own.
        if( x == 'R' || x == 'C' )
            pos = aText.find( '\0', pos ) + 1;

        // Untracked entries are plain path strings, without the path and status object of the
        // other two lists.
        if( x == '?' )
        {
            untracked.push_back( path );
            continue;
        }

        if( x != ' ' )
            staged.push_back( { { "path", path }, { "status", word( x ) } } );

        if( y != ' ' )
            unstaged.push_back( { { "path", path }, { "status", word( y ) } } );
    }

    return { { "staged", staged }, { "unstaged", unstaged }, { "untracked", untracked } };
}
} // namespace


// The module is made at the first call and lives until the program ends; every caller gets the
// same one.
QOFACE_BASE& Qoface()
{
    static VCS_BENCH_QOFACE module( "vcs_status_bench" );
    return module;
}


// For each size this builds a repository, compares the two answers once and only then times them
// in turn. Returns 1 when the answers differ or a timed run fails, 2 when the folder, the
// repository or the bridge could not be set up.
int main( int argc, char** argv )
{
    std::vector<int> sizes;
    int              rounds = 9;

    for( int i = 1; i < argc; ++i )
    {
        // At least one round is needed because median() indexes into its list without testing for
        // an empty one. Sizes are raised to 100, which also covers text that atoi reads as 0.
        if( std::string( argv[i] ) == "--rounds" && i + 1 < argc )
            rounds = std::max( 1, std::atoi( argv[++i] ) );
        else
            sizes.push_back( std::max( 100, std::atoi( argv[i] ) ) );
    }

    if( sizes.empty() )
        sizes = { 10000, 50000 };

    // Has to come before libgit2 starts and before git is spawned, as both take HOME and the
    // configuration paths from the environment that this sets.
    BENCH_FOLDER folder( "vcs-status-bench" );

    if( folder.Path().empty() )
        return 2;

    const std::string root = folder.Path();

    wxInitializer init;
    git_libgit2_init();
    int result = 0;

    std::printf( "%8s %14s %18s %8s %s\n", "files", "git status", "window's status", "ratio", "(ms, medians)" );

    for( int files : sizes )
    {
        const std::string repo = std::string( root ) + "/repo" + std::to_string( files );

        if( !makeRepository( repo, files ) )
        {
            std::fprintf( stderr, "vcs_status_bench: could not make the repository of %d files\n", files );
            result = 2;
            break;
        }

        std::vector<std::string> gitArgs = { "git", "-C", repo, "status", "--porcelain", "-uall" };
        std::string              porcelain;

        // Warms both sides' caches and checks that they agree.
        run( { "git", "-C", repo, "status", "--porcelain=v1", "-z", "-uall" }, &porcelain );

        GIT_VCS_BRIDGE bridge;

        if( !bridge.OpenRepo( wxString::FromUTF8( repo ) ) )
        {
            result = 2;
            break;
        }

        nlohmann::json window = bridge.GetStatus();
        nlohmann::json git = statusFromPorcelain( porcelain );

        // JSON arrays are equal only with the same elements in the same order, so this checks the
        // order of the paths too.
        if( window != git )
        {
            std::fprintf( stderr, "vcs_status_bench: the window's status differs from git's at %d files\n", files );
            result = 1;
            break;
        }

        std::vector<double> gitTimes;
        std::vector<double> windowTimes;

        for( int round = 0; round < rounds; ++round )
        {
            // Git's time includes starting the process and waiting for its exit, while the bridge
            // answers inside this process.
            BENCH_CLOCK::time_point start = BENCH_CLOCK::now();

            if( !run( gitArgs ) )
                return 1;

            gitTimes.push_back( msSince( start ) );

            start = BENCH_CLOCK::now();
            // Nothing changes the repository between rounds, so a count other than the first
            // answer's means that the timed call did different work, and the bench stops.
            size_t listed = bridge.GetStatus()["unstaged"].size();
            windowTimes.push_back( msSince( start ) );

            if( listed != window["unstaged"].size() )
                return 1;
        }

        // The ratio is the window's time over git's: 12 ms against 10 ms prints 1.20, and below 1
        // the window is faster.
        std::printf( "%8d %14.1f %18.1f %8.2f (%zu staged, %zu unstaged, %zu untracked)\n", files, median( gitTimes ),
                     median( windowTimes ), median( windowTimes ) / median( gitTimes ), window["staged"].size(),
                     window["unstaged"].size(), window["untracked"].size() );
    }

    git_libgit2_shutdown();
    return result;
}
