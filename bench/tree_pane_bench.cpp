// The project tree pane of the manager, in its frame on a display, opening projects of 2,000,
// 20,000 and 100,000 files in git repositories: the time until every top-level item and the git
// icons of the shown items are there, the longest stall of the GUI thread (a 5 ms timer on it),
// and the process's CPU time in the 5 s after that; against "git status --porcelain" on the same
// repository, both sides alternating over a few rounds (medians printed).
// Usage: ORVIL_TEST_TIME_LIMIT=3600 tests/support/with-display build/bench/tree_pane_bench --gui
//        [TREE_PANE_BENCH_SIZES=2000,20000,100000] [TREE_PANE_BENCH_ROUNDS=3]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <git2.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include <common_settings.h>
#include <pgm_base.h>
#include <qogit_common.h>
#include <qogit_utils.h>

#include <tree/project_tree.h>
#include <tree/project_tree_item.h>
#include <tree/project_tree_pane.h>

#include "open/open_fixture.h"

namespace
{
using CLOCK = std::chrono::steady_clock;

double secondsSince( CLOCK::time_point aStart )
{
    return std::chrono::duration<double>( CLOCK::now() - aStart ).count();
}


double processCpuSeconds()
{
    timespec now{};
    clock_gettime( CLOCK_PROCESS_CPUTIME_ID, &now );
    return now.tv_sec + now.tv_nsec / 1e9;
}


double median( std::vector<double> aValues )
{
    std::sort( aValues.begin(), aValues.end() );
    return aValues.empty() ? 0.0 : aValues[aValues.size() / 2];
}


std::vector<int> envList( const char* aName, std::vector<int> aDefault )
{
    const char* text = std::getenv( aName );

    if( !text || !*text )
        return aDefault;

    std::vector<int> out;
    std::string      all( text );
    size_t           start = 0;

    while( start <= all.size() )
    {
        size_t end = all.find( ',', start );
        std::string part = all.substr( start, end == std::string::npos ? std::string::npos : end - start );

        if( !part.empty() )
            out.push_back( std::atoi( part.c_str() ) );

        if( end == std::string::npos )
            break;

        start = end + 1;
    }

    return out;
}


void writeFile( const std::string& aPath, const std::string& aText )
{
    std::ofstream out( aPath, std::ios::binary );
    out << aText;
}


/// A project of about aFiles files in a git repository: a few design files at the top, folders
/// nested up to four deep, one large flat folder of outputs, files of kinds the tree hides, some
/// modified and some untracked files (one modified file deep in a folder).
struct BENCH_PROJECT
{
    std::string           dir;
    std::string           projectFile;
    std::set<std::string> topLevel; ///< names the root must show
    std::string           modifiedDeep;
    std::string           modifiedTop;
    std::string           untrackedTop;

    void Make( const std::string& aDir, int aFiles )
    {
        dir = aDir;
        projectFile = dir + "/board.orvil_pro";
        wxFileName::Mkdir( wxString::FromUTF8( dir ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );

        writeFile( projectFile, "{}\n" );
        const char* topFiles[] = { "board.orvil_sch", "board.orvil_pcb", "power.orvil_sch", "io.orvil_sch",
                                   "README.md",       "notes.txt",       "bom.csv",         "fp-info-cache" };

        for( const char* name : topFiles )
        {
            writeFile( dir + "/" + name, std::string( "top " ) + name + "\n" );

            if( std::string( name ) != "fp-info-cache" )
                topLevel.insert( name );
        }

        const char* kinds[] = { ".orvil_sch", ".orvil_pcb", ".txt", ".csv", ".gbr", ".md", ".orvil_sym",
                                ".xyz",       ".step",      ".pdf", ".svg", ".drl", ".net", ".bak" };
        const int   kindCount = sizeof( kinds ) / sizeof( kinds[0] );

        // A tenth of the files in one flat output folder; the rest spread over nested folders.
        int flat = aFiles / 10;
        int nested = aFiles - flat - 8;
        wxFileName::Mkdir( wxString::FromUTF8( dir + "/outputs" ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
        topLevel.insert( "outputs" );

        for( int i = 0; i < flat; ++i )
            writeFile( dir + "/outputs/out" + std::to_string( i ) + kinds[( i * 7 ) % kindCount], "o\n" );

        // Eight top folders, ten sub-folders each, ten below those, leaves of ~files each.
        const char* tops[] = { "libraries", "sheets", "boards", "docs", "fabrication", "simulation", "scripts",
                               "archive" };
        int leaves = 8 * 10 * 10;
        int perLeaf = std::max( 1, nested / leaves );
        int made = 0;

        for( int t = 0; t < 8; ++t )
        {
            topLevel.insert( tops[t] );

            for( int s = 0; s < 10; ++s )
            {
                for( int l = 0; l < 10; ++l )
                {
                    std::string leaf = dir + "/" + tops[t] + "/part" + std::to_string( s ) + "/unit" + std::to_string( l );

                    // Every third leaf has one more folder level.
                    if( l % 3 == 0 )
                        leaf += "/detail";

                    wxFileName::Mkdir( wxString::FromUTF8( leaf ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );

                    for( int f = 0; f < perLeaf && made < nested; ++f, ++made )
                        writeFile( leaf + "/f" + std::to_string( f ) + kinds[( f + l ) % kindCount], "n\n" );
                }
            }
        }

        std::string git = "cd '" + dir + "' && git init -q -b main . && git add -A && "
                          "git -c user.name=bench -c user.email=bench@example.org commit -q -m files";

        if( std::system( git.c_str() ) != 0 )
            ADD_FAILURE() << "git failed: " << git;

        // Changes so that icons of several states appear.
        modifiedTop = dir + "/board.orvil_sch";
        writeFile( modifiedTop, "changed\n" );
        modifiedDeep = dir + "/libraries/part3/unit4/f0" + kinds[( 0 + 4 ) % kindCount];
        writeFile( modifiedDeep, "changed\n" );
        untrackedTop = dir + "/new-notes.txt";
        writeFile( untrackedTop, "new\n" );
        topLevel.insert( "new-notes.txt" );

        for( int i = 0; i < flat; i += 97 )
            writeFile( dir + "/outputs/out" + std::to_string( i ) + kinds[( i * 7 ) % kindCount], "changed\n" );

        for( int i = 0; i < aFiles / 200; ++i )
            writeFile( dir + "/outputs/new" + std::to_string( i ) + ".txt", "new\n" );
    }
};


class GuiTreePaneBench : public GuiOpenFixture
{
protected:
    void SetUp() override
    {
        git_libgit2_init();
        GuiOpenFixture::SetUp();
        m_common = Pgm().GetCommonSettings();
        m_oldGit = m_common->m_GitTrackingEnabled;
        m_common->m_GitTrackingEnabled = true;
        m_frame->SetSize( 400, 800 );
        m_frame->Show();
    }

    void TearDown() override
    {
        m_common->m_GitTrackingEnabled = m_oldGit;
        GuiOpenFixture::TearDown();
        git_libgit2_shutdown();
    }

    PROJECT_TREE_PANE* pane() const { return m_frame->GetProjectTreePane(); }
    PROJECT_TREE*      tree() const { return pane()->GetProjectTree(); }

    /// Whether the root shows exactly the expected top-level names, has its branch, and every
    /// shown item with a known git state shows it (the two changed files checked by name).
    bool settled( const BENCH_PROJECT& aProject )
    {
        wxTreeItemId root = tree()->GetRootItem();

        if( !root.IsOk() || !tree()->GetItemText( root ).EndsWith( wxS( "[main]" ) ) )
            return false;

        std::set<std::string> shown;
        wxTreeItemIdValue     cookie;
        bool                  modifiedShown = false;
        bool                  untrackedShown = false;

        for( wxTreeItemId child = tree()->GetFirstChild( root, cookie ); child.IsOk();
             child = tree()->GetNextChild( root, cookie ) )
        {
            shown.insert( tree()->GetItemText( child ).utf8_string() );
            PROJECT_TREE_ITEM* data = pane()->itemDataOf( child );
            std::string        path = data ? data->GetFileName().utf8_string() : std::string();

            if( path == aProject.modifiedTop )
                modifiedShown = tree()->GetItemState( child ) == GIT_FILE_STATE_MODIFIED;

            if( path == aProject.untrackedTop )
                untrackedShown = tree()->GetItemState( child ) == GIT_FILE_STATE_UNTRACKED;
        }

        return shown == aProject.topLevel && modifiedShown && untrackedShown;
    }

    struct RESULT
    {
        double seconds = 0;
        double stall = 0;
        double cpuAfter = 0; ///< in the 5 s after settling
        double cpuIdle = 0;  ///< in the 2 s after those
        bool   done = false;
        std::vector<std::pair<double, double>> longStalls; ///< end from the start, length
    };

    /// Opens the project and runs the event loop as the program does until it has settled;
    /// then five more seconds and two after those, counting the process's CPU time in each.
    RESULT openOnce( const BENCH_PROJECT& aProject )
    {
        RESULT          result;
        CLOCK::time_point start = CLOCK::now();
        CLOCK::time_point settledAt;
        wxGUIEventLoop  loop;
        wxEventLoopActivator active( &loop );
        CLOCK::time_point last = CLOCK::now();
        double          stall = 0;
        bool            measuring = true;

        wxTimer stallTimer;
        stallTimer.Bind( wxEVT_TIMER,
                         [&]( wxTimerEvent& )
                         {
                             if( !measuring )
                                 return;

                             double gap = secondsSince( last );

                             // Long ones are told with when they ended, from the start.
                             if( gap > 0.05 )
                                 result.longStalls.emplace_back( secondsSince( start ), gap );

                             stall = std::max( stall, gap );
                             last = CLOCK::now();
                         } );


        wxTimer check;
        check.Bind( wxEVT_TIMER,
                    [&]( wxTimerEvent& )
                    {
                        if( secondsSince( start ) > 300 )
                        {
                            loop.Exit();
                            return;
                        }

                        if( settled( aProject ) )
                        {
                            settledAt = CLOCK::now();
                            result.done = true;
                            loop.Exit();
                        }
                    } );

        stallTimer.Start( 5 );
        check.Start( 5 );
        last = CLOCK::now();
        start = last;

        // The frame opens the project as the program's Open Project does.
        m_frame->OpenProject( wxFileName( wxString::FromUTF8( aProject.projectFile ) ) );
        loop.Run();

        result.seconds = std::chrono::duration<double>( settledAt - start ).count();
        stall = std::max( stall, secondsSince( last ) );
        result.stall = stall;
        measuring = false;
        check.Stop();
        stallTimer.Stop();

        if( !result.done )
            return result;

        // Five seconds of the program's own loop, idle events included.
        double    cpuStart = processCpuSeconds();
        wxTimer   end;
        end.Bind( wxEVT_TIMER, [&]( wxTimerEvent& ) { loop.Exit(); } );
        end.StartOnce( 5000 );
        loop.Run();
        result.cpuAfter = processCpuSeconds() - cpuStart;

        cpuStart = processCpuSeconds();
        end.StartOnce( 2000 );
        loop.Run();
        result.cpuIdle = processCpuSeconds() - cpuStart;

        m_frame->CloseProject( false );
        wxTheApp->ProcessPendingEvents();
        return result;
    }

    COMMON_SETTINGS* m_common = nullptr;
    bool             m_oldGit = true;
};


double gitStatusSeconds( const std::string& aDir )
{
    std::string       command = "cd '" + aDir + "' && git status --porcelain > /dev/null";
    CLOCK::time_point start = CLOCK::now();

    if( std::system( command.c_str() ) != 0 )
        ADD_FAILURE() << "git status failed";

    return secondsSince( start );
}


TEST_F( GuiTreePaneBench, OpenProjectsOfEachSize )
{
    std::vector<int> sizes = envList( "TREE_PANE_BENCH_SIZES", { 2000, 20000, 100000 } );
    std::vector<int> roundsList = envList( "TREE_PANE_BENCH_ROUNDS", { 3 } );
    int              rounds = roundsList.empty() ? 3 : std::max( 1, roundsList[0] );

    std::printf( "%8s %10s %10s %12s %10s %14s %14s\n", "files", "pane s", "git s", "pane/limit", "stall ms",
                 "cpu 0-5 s ms", "cpu 5-7 s ms" );

    for( int size : sizes )
    {
        BENCH_PROJECT project;
        std::string   dir = m_dir.Path().utf8_string() + "/bench" + std::to_string( size );
        CLOCK::time_point made = CLOCK::now();
        project.Make( dir, size );
        std::fprintf( stderr, "made %d files in %.1f s\n", size, secondsSince( made ) );

        std::vector<double> pane, git, stalls, cpu, idle;

        for( int round = 0; round < rounds; ++round )
        {
            RESULT result = openOnce( project );
            ASSERT_TRUE( result.done ) << "the pane did not settle for " << size << " files";
            pane.push_back( result.seconds );
            stalls.push_back( result.stall );
            cpu.push_back( result.cpuAfter );
            idle.push_back( result.cpuIdle );
            git.push_back( gitStatusSeconds( dir ) );
            std::fprintf( stderr, "  round %d: pane %.3f s, git %.3f s, stall %.0f ms, cpu after %.0f ms, then %.0f ms\n",
                          round, result.seconds, git.back(), result.stall * 1000, result.cpuAfter * 1000,
                          result.cpuIdle * 1000 );

            for( const auto& [at, length] : result.longStalls )
                std::fprintf( stderr, "    stall of %.0f ms ending at %.3f s\n", length * 1000, at );
        }

        double limit = 1.5 * median( git ) + 0.5;
        std::printf( "%8d %10.3f %10.3f %12.2f %10.0f %14.0f %14.0f\n", size, median( pane ), median( git ),
                     median( pane ) / limit, *std::max_element( stalls.begin(), stalls.end() ) * 1000,
                     *std::max_element( cpu.begin(), cpu.end() ) * 1000,
                     *std::max_element( idle.begin(), idle.end() ) * 1000 );
        std::fflush( stdout );

        std::system( ( "rm -rf '" + dir + "'" ).c_str() );
    }
}
} // namespace
