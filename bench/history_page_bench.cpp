// Times a page of the version-control history (GIT_VCS_BRIDGE::GetHistory, what the history page
// asks for) at the start, middle and end of a generated repository, against "git log
// --topo-order" for the same page, runs alternated; prints the medians. First without, then with
// the commit-graph file git writes, then with a chain of two such files; the pages must be the
// same in all. A window's first page is timed with no cache file of the history and again with
// the one an earlier open wrote ("reopened"); the cache files lie in the bench's own folder.
//
//   history_page_bench [commits] [page size] [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
#include <vcs_history_cache.h>

#include "vcs_bench_support.h"

namespace fs = std::filesystem;

namespace
{
/// The first line git prints for aCommand (a shell command line), or "".
std::string gitOutput( const std::string& aCommand )
{
    FILE* pipe = popen( aCommand.c_str(), "r" );

    if( !pipe )
        return std::string();

    char        line[256] = {};
    std::string text = std::fgets( line, sizeof( line ), pipe ) ? line : "";
    pclose( pipe );

    while( !text.empty() && ( text.back() == '\n' || text.back() == '\r' ) )
        text.pop_back();

    return text;
}


/// aCommits commits on main through git fast-import, with a merged side line every 1000.
bool makeRepository( const std::string& aDir, int aCommits )
{
    if( !run( { "git", "init", "-q", "-b", "main", aDir } ) )
        return false;

    std::string command = "git -C '" + aDir + "' fast-import --quiet";
    FILE*       pipe = popen( command.c_str(), "w" );

    if( !pipe )
        return false;

    long long time = 1500000000;
    int       mark = 0;
    int       mainMark = 0;

    auto commit = [&]( const char* aBranch, int aFrom, int aMerge, const std::string& aText )
    {
        ++mark;
        time += 60;
        std::string message = "change " + std::to_string( mark ) + "\n";
        std::fprintf( pipe,
                      "commit refs/heads/%s\nmark :%d\nauthor Bench <bench@example.com> %lld +0000\n"
                      "committer Bench <bench@example.com> %lld +0000\ndata %zu\n%s",
                      aBranch, mark, time, time, message.size(), message.c_str() );

        if( aFrom )
            std::fprintf( pipe, "from :%d\n", aFrom );

        if( aMerge )
            std::fprintf( pipe, "merge :%d\n", aMerge );

        std::fprintf( pipe, "M 100644 inline %s\ndata %zu\n%s\n", aBranch, aText.size(), aText.c_str() );
        return mark;
    };

    while( mark < aCommits )
    {
        int done = mark;

        if( done > 0 && done % 1000 == 0 )
        {
            int side = commit( "side", mainMark, 0, std::to_string( done ) );
            side = commit( "side", side, 0, std::to_string( done + 1 ) );
            mainMark = commit( "main", mainMark, side, std::to_string( done ) );
        }
        else
        {
            mainMark = commit( "main", mainMark, 0, std::to_string( done ) );
        }
    }

    return pclose( pipe ) == 0;
}
} // namespace


QOFACE_BASE& Qoface()
{
    static VCS_BENCH_QOFACE module( "history_page_bench" );
    return module;
}


int main( int argc, char** argv )
{
    const int commits = argc > 1 ? std::max( 100, std::atoi( argv[1] ) ) : 50000;
    const int pageSize = argc > 2 ? std::max( 1, std::atoi( argv[2] ) ) : 50;
    const int rounds = argc > 3 ? std::max( 1, std::atoi( argv[3] ) ) : 7;

    BENCH_FOLDER folder( "history-page-bench" );

    if( folder.Path().empty() )
        return 2;

    const std::string root = folder.Path();

    const std::string repo = std::string( root ) + "/repo";
    BENCH_CLOCK::time_point made = BENCH_CLOCK::now();

    if( !makeRepository( repo, commits ) )
    {
        std::fprintf( stderr, "history_page_bench: could not make the repository\n" );
        return 2;
    }

    std::printf( "repository: %d commits made in %.0f ms\n", commits, msSince( made ) );
    std::printf( "reopened: the first page at open, with the cache file an earlier open left\n" );

    wxInitializer init;
    git_libgit2_init();

    struct POSITION
    {
        const char*              name;
        int                      skip;
        std::vector<double>      git, first, reopened, later, page;
        std::vector<std::string> hashes; ///< of the page, the same in every state
    };

    std::vector<POSITION> positions = { { "start", 0, {}, {}, {}, {}, {}, {} },
                                        { "middle", commits / 2, {}, {}, {}, {}, {}, {} },
                                        { "end", std::max( 0, commits - pageSize ), {}, {}, {}, {}, {}, {} } };

    // Windows opened with no cache file use a folder emptied before each; reopened ones the
    // folder an earlier open wrote to, one per state.
    const std::string noCache = root + "/cache-none";
    int               stateNumber = 0;

    auto useCacheFolder = [&]( const std::string& aFolder, bool aEmpty )
    {
        std::error_code ec;

        if( aEmpty )
            fs::remove_all( aFolder, ec );

        VCS_HISTORY_CACHE::SetFolder( aFolder );
    };

    auto pageHashes = []( const nlohmann::json& aPage )
    {
        std::vector<std::string> hashes;

        for( const nlohmann::json& commit : aPage )
            hashes.push_back( commit["hash"] );

        return hashes;
    };

    // As git leaves a repository until its maintenance runs, then with the commit-graph file
    // that "git gc" or "git commit-graph write" adds.
    for( const char* state : { "no commit-graph file", "commit-graph file", "chain of two commit-graph files" } )
    {
        bool written = true;

        if( std::string( state ) == "commit-graph file" )
        {
            written = run( { "git", "-C", repo, "commit-graph", "write", "--reachable" } );
        }
        else if( std::string( state ) != "no commit-graph file" )
        {
            // What "git maintenance" and fetches leave: the older commits in one file, the newer
            // in another above it.
            std::string middle = gitOutput( "git -C '" + repo + "' rev-parse HEAD~" + std::to_string( commits / 4 ) );
            std::string input = std::string( root ) + "/middle";
            std::FILE*  list = std::fopen( input.c_str(), "w" );

            if( list )
            {
                std::fprintf( list, "%s\n", middle.c_str() );
                std::fclose( list );
            }

            fs::remove( repo + "/.git/objects/info/commit-graph" );
            written = list && std::system( ( "git -C '" + repo + "' commit-graph write --split=no-merge --stdin-commits < '"
                                             + input + "'" ).c_str() ) == 0
                      && run( { "git", "-C", repo, "commit-graph", "write", "--reachable", "--split=no-merge" } );
        }

        if( !written )
        {
            std::fprintf( stderr, "history_page_bench: could not write the commit-graph files\n" );
            return 2;
        }

        // A window opened and closed before: the cache file it leaves.
        const std::string cached = root + "/cache-" + std::to_string( ++stateNumber );
        useCacheFolder( cached, true );
        {
            GIT_VCS_BRIDGE earlier;

            if( !earlier.OpenRepo( wxString::FromUTF8( repo ) ) )
                return 2;

            earlier.GetHistory( pageSize, 0 );
        }

        // The window that stays open has a folder of its own, out of the way of the others.
        useCacheFolder( root + "/cache-open-" + std::to_string( stateNumber ), true );
        GIT_VCS_BRIDGE warm;

        if( !warm.OpenRepo( wxString::FromUTF8( repo ) ) )
            return 2;

        warm.GetHistory( pageSize, 0 );

        for( POSITION& p : positions )
        {
            p.git.clear();
            p.first.clear();
            p.reopened.clear();
            p.later.clear();
            p.page.clear();
        }

        for( int round = 0; round < rounds; ++round )
        {
            for( POSITION& p : positions )
            {
                BENCH_CLOCK::time_point start = BENCH_CLOCK::now();

                if( !run( { "git", "-C", repo, "log", "--topo-order", "--format=%H%x00%P%x00%an%x00%ae%x00%at%x00%B",
                            "-n", std::to_string( pageSize ), "--skip=" + std::to_string( p.skip ) } ) )
                {
                    return 1;
                }

                p.git.push_back( msSince( start ) );

                // A window just opened asks at once (closed before the next is timed, so that the
                // cache file it writes is not written meanwhile).
                nlohmann::json got;
                useCacheFolder( noCache, true );
                {
                    start = BENCH_CLOCK::now();
                    GIT_VCS_BRIDGE fresh;
                    fresh.OpenRepo( wxString::FromUTF8( repo ) );
                    got = fresh.GetHistory( pageSize, p.skip );
                    p.first.push_back( msSince( start ) );
                }

                // The same once a window on the repository was open before.
                useCacheFolder( cached, false );
                {
                    start = BENCH_CLOCK::now();
                    GIT_VCS_BRIDGE reopened;
                    reopened.OpenRepo( wxString::FromUTF8( repo ) );
                    nlohmann::json page = reopened.GetHistory( pageSize, p.skip );
                    p.reopened.push_back( msSince( start ) );

                    if( page != got )
                    {
                        std::fprintf( stderr, "history_page_bench: %s page differs when reopened\n", p.name );
                        return 1;
                    }
                }

                // A window open for a moment before its history is shown.
                if( p.skip == 0 )
                {
                    useCacheFolder( noCache, true );
                    GIT_VCS_BRIDGE opened;
                    opened.OpenRepo( wxString::FromUTF8( repo ) );
                    usleep( 1500 * 1000 );
                    start = BENCH_CLOCK::now();
                    opened.GetHistory( pageSize, p.skip );
                    p.later.push_back( msSince( start ) );
                }

                // Scrolling in a window that shows the history.
                start = BENCH_CLOCK::now();
                nlohmann::json again = warm.GetHistory( pageSize, p.skip );
                p.page.push_back( msSince( start ) );

                if( got.empty() || got != again || ( !p.hashes.empty() && p.hashes != pageHashes( got ) ) )
                {
                    std::fprintf( stderr, "history_page_bench: %s page differs (%zu and %zu commits)\n", p.name,
                                  got.size(), again.size() );
                    return 1;
                }

                p.hashes = pageHashes( got );
            }
        }

        // A commit made on top, then the history shown again: the new head's first page.
        std::string         tip = gitOutput( "git -C '" + repo + "' rev-parse HEAD" );
        std::vector<double> afterCommit;

        for( int round = 0; round < rounds; ++round )
        {
            std::string top = gitOutput( "GIT_COMMITTER_DATE='1900000000 +0000' GIT_AUTHOR_DATE='1900000000 +0000' "
                                         "GIT_AUTHOR_NAME=Bench GIT_AUTHOR_EMAIL=bench@example.com "
                                         "GIT_COMMITTER_NAME=Bench GIT_COMMITTER_EMAIL=bench@example.com "
                                         "git -C '" + repo + "' commit-tree -p HEAD -m top 'HEAD^{tree}'" );

            if( top.empty() || !run( { "git", "-C", repo, "update-ref", "refs/heads/main", top } ) )
                return 1;

            BENCH_CLOCK::time_point start = BENCH_CLOCK::now();
            nlohmann::json          page = warm.GetHistory( pageSize, 0 );
            afterCommit.push_back( msSince( start ) );

            if( page.empty() || page[0]["hash"] != top )
                return 1;
        }

        run( { "git", "-C", repo, "update-ref", "refs/heads/main", tip } );

        std::printf( "%s: page of %d, medians of %d alternated rounds (ms):\n", state, pageSize, rounds );
        std::printf( "%-8s %10s %16s %10s %16s %12s %10s\n", "where", "git log", "first, at open", "reopened",
                     "first, 1.5 s on", "next pages", "/git log" );

        for( const POSITION& p : positions )
        {
            std::printf( "%-8s %10.2f %16.2f %10.2f %16s %12.2f %10.3f\n", p.name, median( p.git ), median( p.first ),
                         median( p.reopened ),
                         p.later.empty() ? "-" : std::to_string( median( p.later ) ).substr( 0, 6 ).c_str(),
                         median( p.page ), median( p.page ) / median( p.git ) );
        }

        std::printf( "first page after a commit on top: %.2f\n", median( afterCommit ) );

    }

    git_libgit2_shutdown();
    return 0;
}
