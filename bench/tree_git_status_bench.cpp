// Makes a git repository of 20,000 files, lists it as the project tree does with each file's git
// state, and prints how long that takes against "git status --porcelain" on the same repository.
// Usage: tree_git_status_bench [files]
#include <algorithm>
#include <chrono>
#include <future>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <unistd.h>

#include <git2.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/regex.h>

#include <qogit_common.h>
#include <qogit_utils.h>
#include <qoplatform/io.h>

#include <tree/tree_file_type.h>
#include <tree/tree_folder_listing.h>
#include <tree/tree_path_hash.h>

namespace
{
using CLOCK = std::chrono::steady_clock;

double since( CLOCK::time_point aStart )
{
    return std::chrono::duration<double>( CLOCK::now() - aStart ).count();
}


int run( const std::string& aCommand )
{
    return std::system( aCommand.c_str() );
}


/// The tree's listing: every entry below aDir with its kind, read as the pane reads the folders
/// of an opened folder: the folders of one level together.
void listFolder( const wxString& aDir, std::vector<std::pair<wxString, TREE_FILE_TYPE>>& aOut )
{
    std::vector<wxString> level = { aDir };

    while( !level.empty() )
    {
        std::vector<wxString> next;

        for( std::vector<TREE_FOLDER_ENTRY>& listing : ListTreeFolders( level ) )
        {
            for( TREE_FOLDER_ENTRY& entry : listing )
            {
                if( QOPLATFORM::IO::IsDotFile( entry.m_path ) )
                    continue;

                if( entry.m_isDir )
                {
                    aOut.emplace_back( entry.m_path, TREE_FILE_TYPE::DIRECTORY );
                    next.push_back( entry.m_path );
                }
                else
                {
                    TREE_FILE_TYPE type = TreeFileTypeOf( entry.m_path );
                    aOut.emplace_back( std::move( entry.m_path ), type );
                }
            }
        }

        level.swap( next );
    }
}
} // namespace


int main( int argc, char** argv )
{
    wxInitializer init;
    git_libgit2_init();

    int files = argc > 1 ? std::atoi( argv[1] ) : 20000;

    char        pattern[] = "/tmp/tree_bench_XXXXXX";
    std::string root = mkdtemp( pattern );

    std::printf( "Making %d files in %s ...\n", files, root.c_str() );

    for( int i = 0; i < files; ++i )
    {
        std::string folder = root + "/d" + std::to_string( i / 100 );

        if( i % 100 == 0 )
            wxFileName::Mkdir( folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );

        std::ofstream( folder + "/f" + std::to_string( i ) + ( i % 2 ? ".txt" : ".orvil_sch" ) ) << i << "\n";
    }

    std::ofstream( root + "/p.orvil_pro" ) << "{}\n";

    // No automatic garbage collection: it would pack the objects in the background while the
    // timings run.
    run( "git -C " + root + " init -q && git -C " + root + " config gc.auto 0 && git -C " + root + " add -A && git -C "
         + root + " -c user.name=bench -c user.email=bench@example.invalid commit -q -m files" );

    // Some changes, so that both sides have something to report.
    for( int i = 0; i < files; i += 200 )
        std::ofstream( root + "/d" + std::to_string( i / 100 ) + "/f" + std::to_string( i ) + ".orvil_sch" ) << "x\n";

    for( int i = 0; i < 100; ++i )
        std::ofstream( root + "/new" + std::to_string( i ) + ".txt" ) << i << "\n";

    // Warm both caches once.
    run( "git -C " + root + " status --porcelain > /dev/null" );

    const wxString rootPath = wxString::FromUTF8( root );

    std::vector<std::pair<wxString, TREE_FILE_TYPE>> warm;
    listFolder( rootPath, warm );

    // One tree run as in the pane: the listing on the window's thread, the status as a background
    // task, then each listed entry takes its state.
    auto treeRun = [&]( size_t& aEntries, int& aChanged )
    {
        auto            treeStart = CLOCK::now();
        git_repository* repo = QOGIT::PROJECT_GIT_UTILS::GetRepositoryForFile( root.c_str() );
        QOGIT_COMMON    common( repo );

        auto statusTask = std::async( std::launch::async,
                                      [&common]()
                                      {
                                          GIT_STATUS_HANDLER handler( &common );
                                          return handler.GetFileStatus();
                                      } );

        std::vector<std::pair<wxString, TREE_FILE_TYPE>> listed;
        listFolder( rootPath, listed );

        // As the pane: its cache of the listed paths, then each state of a listed path goes into
        // its state map, in the states' order.
        std::unordered_map<wxString, size_t, TREE_PATH_HASH> cache;

        for( size_t i = 0; i < listed.size(); ++i )
            cache.emplace( listed[i].first, i );

        std::map<wxString, FileStatus> states = statusTask.get();
        std::map<wxString, int>        model;
        auto                           next = model.begin();

        for( const auto& [path, status] : states )
        {
            if( cache.find( path ) == cache.end() )
                continue;

            auto it = model.try_emplace( next, path, status.status );
            next = std::next( it );
        }

        double time = since( treeStart );
        aEntries = model.size();
        aChanged = 0;

        for( const auto& [path, state] : model )
            aChanged += state != GIT_FILE_STATE_CURRENT ? 1 : 0;

        return time;
    };

    // Both sides in turn, several times: a shared machine makes single runs vary by half.
    const int           rounds = 9;
    std::vector<double> gitTimes;
    std::vector<double> treeTimes;
    size_t              entries = 0;
    int                 changed = 0;

    for( int round = 0; round < rounds; ++round )
    {
        auto gitStart = CLOCK::now();
        run( "git -C " + root + " status --porcelain > /dev/null" );
        gitTimes.push_back( since( gitStart ) );

        treeTimes.push_back( treeRun( entries, changed ) );
    }

    auto median = []( std::vector<double> aTimes )
    {
        std::sort( aTimes.begin(), aTimes.end() );
        return aTimes[aTimes.size() / 2];
    };

    double gitTime = median( gitTimes );
    double treeTime = median( treeTimes );

    std::printf( "%zu listed files with a state, %d not current\n", entries, changed );
    std::printf( "git status --porcelain: %.3f s (median of %d, fastest %.3f s)\n", gitTime, rounds,
                 *std::min_element( gitTimes.begin(), gitTimes.end() ) );
    std::printf( "tree with git status:   %.3f s (median of %d, fastest %.3f s)\n", treeTime, rounds,
                 *std::min_element( treeTimes.begin(), treeTimes.end() ) );
    std::printf( "ratio: %.2f (target <= 1.5)\n", gitTime > 0 ? treeTime / gitTime : 0.0 );

    wxFileName::Rmdir( wxString::FromUTF8( root ), wxPATH_RMDIR_RECURSIVE );
    git_libgit2_shutdown();
    return 0;
}
