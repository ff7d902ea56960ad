#include <filesystem>
#include <thread>

#include <git2.h>
#include <gtest/gtest.h>
#include <wx/filename.h>

#include <local_history.h>

#include "test_env.h"

namespace
{
/// Message and parent count of a commit of the project's history.
struct COMMIT_INFO
{
    std::string message;
    unsigned    parents = 0;
    std::vector<std::string> paths;
};

void collect( git_repository* aRepo, git_tree* aTree, const std::string& aPrefix, std::vector<std::string>& aOut )
{
    for( size_t i = 0; i < git_tree_entrycount( aTree ); ++i )
    {
        const git_tree_entry* e = git_tree_entry_byindex( aTree, i );
        std::string           name = aPrefix + git_tree_entry_name( e );

        if( git_tree_entry_type( e ) == GIT_OBJECT_TREE )
        {
            git_tree* sub = nullptr;
            git_tree_lookup( &sub, aRepo, git_tree_entry_id( e ) );
            collect( aRepo, sub, name + "/", aOut );
            git_tree_free( sub );
        }
        else
        {
            aOut.push_back( name );
        }
    }
}

COMMIT_INFO commitInfo( const wxString& aProject, const wxString& aHash )
{
    COMMIT_INFO     info;
    git_repository* repo = nullptr;
    git_oid         oid;
    git_commit*     commit = nullptr;
    git_tree*       tree = nullptr;

    git_libgit2_init();

    if( git_repository_open( &repo, LOCAL_HISTORY::HistoryPath( aProject ).utf8_str() ) == 0
        && git_oid_fromstr( &oid, aHash.utf8_str() ) == 0 && git_commit_lookup( &commit, repo, &oid ) == 0 )
    {
        info.message = git_commit_message( commit );
        info.parents = git_commit_parentcount( commit );
        git_commit_tree( &tree, commit );
        collect( repo, tree, "", info.paths );
        std::sort( info.paths.begin(), info.paths.end() );
    }

    git_tree_free( tree );
    git_commit_free( commit );
    git_repository_free( repo );
    git_libgit2_shutdown();
    return info;
}

/// A small project folder with a hidden folder that must stay out of the history.
struct PROJECT_FIXTURE
{
    TEMP_DIR dir;
    wxString path;

    PROJECT_FIXTURE()
    {
        path = dir.Path();
        WriteTextFile( dir.File( wxS( "demo.orvil_pro" ) ), "{}\n" );
        wxFileName::Mkdir( dir.File( wxS( "sub" ) ) );
        WriteTextFile( dir.File( wxS( "sub/board.orvil_pcb" ) ), "board v1\n" );
        wxFileName::Mkdir( dir.File( wxS( ".git" ) ) );
        WriteTextFile( dir.File( wxS( ".git/config" ) ), "secret\n" );
    }
};
} // namespace


TEST( LocalHistory, NoHistoryAnswersEmpty )
{
    PROJECT_FIXTURE project;
    LOCAL_HISTORY   history;

    EXPECT_FALSE( LOCAL_HISTORY::HistoryExists( project.path ) );
    EXPECT_FALSE( LOCAL_HISTORY::HistoryExists( wxEmptyString ) );
    EXPECT_TRUE( history.GetHeadHash( project.path ).IsEmpty() );
    EXPECT_FALSE( history.HeadNewerThanLastSave( project.path ) );
    EXPECT_FALSE( history.TagSave( project.path, wxS( "project" ) ) );
    EXPECT_FALSE( history.RestoreCommit( project.path, wxS( "0123456789abcdef" ) ) );

    // A plain file where the repository should be is no history, and nothing is written over it.
    WriteTextFile( project.dir.File( wxS( ".history" ) ), "not a repository" );
    EXPECT_FALSE( LOCAL_HISTORY::HistoryExists( project.path ) );
    EXPECT_FALSE( history.CommitFullProjectSnapshot( project.path, wxS( "x" ) ) );
    EXPECT_EQ( ReadTextFile( project.dir.File( wxS( ".history" ) ) ), "not a repository" );
}


TEST( LocalHistory, SnapshotsTagsAndRestore )
{
    PROJECT_FIXTURE project;
    LOCAL_HISTORY   history;

    ASSERT_TRUE( history.CommitFullProjectSnapshot( project.path, wxS( "First" ) ) );
    EXPECT_TRUE( LOCAL_HISTORY::HistoryExists( project.path ) );

    wxString first = history.GetHeadHash( project.path );
    ASSERT_EQ( first.length(), 40u );

    COMMIT_INFO info = commitInfo( project.path, first );
    EXPECT_EQ( info.message, "First" );
    EXPECT_EQ( info.paths, ( std::vector<std::string>{ "demo.orvil_pro", "sub/board.orvil_pcb" } ) );

    // Nothing changed: no new snapshot.
    ASSERT_TRUE( history.CommitFullProjectSnapshot( project.path, wxS( "Again" ) ) );
    EXPECT_EQ( history.GetHeadHash( project.path ), first );

    EXPECT_TRUE( history.HeadNewerThanLastSave( project.path ) );
    ASSERT_TRUE( history.TagSave( project.path, wxS( "project" ) ) );
    EXPECT_FALSE( history.HeadNewerThanLastSave( project.path ) );

    WriteTextFile( project.dir.File( wxS( "sub/board.orvil_pcb" ) ), "board v2\n" );
    ASSERT_TRUE( history.CommitFullProjectSnapshot( project.path, wxS( "Close" ) ) );
    EXPECT_TRUE( history.HeadNewerThanLastSave( project.path ) );

    WriteTextFile( project.dir.File( wxS( "sub/board.orvil_pcb" ) ), "board v3, unsaved\n" );
    ASSERT_TRUE( history.RestoreCommit( project.path, first ) );
    EXPECT_EQ( ReadTextFile( project.dir.File( wxS( "sub/board.orvil_pcb" ) ) ), "board v1\n" );

    // The state before the restore was kept.
    COMMIT_INFO head = commitInfo( project.path, history.GetHeadHash( project.path ) );
    EXPECT_EQ( head.message.rfind( "Restored from", 0 ), 0u ) << head.message;
    EXPECT_FALSE( history.RestoreCommit( project.path, wxS( "not-a-hash" ) ) );
}


TEST( LocalHistory, SaversCommitAndWriteRecoveryFiles )
{
    PROJECT_FIXTURE project;
    LOCAL_HISTORY   history;
    int             key = 0;

    history.RegisterSaver( &key,
                           []( const wxString& aFolder, std::vector<wxString>& aFiles )
                           {
                               wxString file = aFolder + wxS( "/sub/board.orvil_pcb" );
                               wxFileName::Mkdir( aFolder + wxS( "/sub" ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
                               WriteTextFile( file, "edited in memory\n" );
                               aFiles.push_back( file );
                           } );
    EXPECT_EQ( history.SaverCount(), 1u );

    ASSERT_TRUE( history.CommitFullProjectSnapshot( project.path, wxS( "Open" ) ) );
    ASSERT_TRUE( history.RunRegisteredSaversAndCommit( project.path, wxS( "Autosave" ), wxEmptyString ) );

    COMMIT_INFO info = commitInfo( project.path, history.GetHeadHash( project.path ) );
    EXPECT_EQ( info.message, "Autosave" );
    EXPECT_EQ( info.parents, 1u );
    EXPECT_EQ( info.paths, ( std::vector<std::string>{ "demo.orvil_pro", "sub/board.orvil_pcb" } ) );
    // The project's own file is untouched by an auto-save commit.
    EXPECT_EQ( ReadTextFile( project.dir.File( wxS( "sub/board.orvil_pcb" ) ) ), "board v1\n" );

    wxString saved = project.dir.File( wxS( "sub/board.orvil_pcb" ) );
    wxString other = project.dir.File( wxS( "demo.orvil_pro" ) );
    EXPECT_TRUE( history.FindStaleAutosaveFiles( project.path, { saved, other } ).empty() );

    // The recovery file must be newer than the saved one.
    std::filesystem::last_write_time( std::string( saved.fn_str() ),
                                      std::filesystem::file_time_type::clock::now() - std::chrono::hours( 1 ) );
    ASSERT_TRUE( history.RunRegisteredSaversAsAutosaveFiles( project.path ) );

    auto stale = history.FindStaleAutosaveFiles( project.path, { saved, other } );
    ASSERT_EQ( stale.size(), 1u );
    EXPECT_EQ( stale[0].second, saved );
    EXPECT_EQ( ReadTextFile( stale[0].first ), "edited in memory\n" );

    // Saved again after the auto-save: nothing to recover.
    WriteTextFile( saved, "saved\n" );
    EXPECT_TRUE( history.FindStaleAutosaveFiles( project.path, { saved } ).empty() );

    history.UnregisterSaver( &key );
    EXPECT_EQ( history.SaverCount(), 0u );
}


TEST( LocalHistory, SizeLimitKeepsNewestSnapshot )
{
    PROJECT_FIXTURE project;
    LOCAL_HISTORY   history;

    for( int i = 0; i < 4; ++i )
    {
        std::string big( 20000, char( 'a' + i ) );
        WriteTextFile( project.dir.File( wxS( "sub/board.orvil_pcb" ) ), big );
        ASSERT_TRUE( history.CommitFullProjectSnapshot( project.path, wxString::Format( wxS( "v%d" ), i ) ) );
    }

    wxFileName::Mkdir( LOCAL_HISTORY::HistoryPath( project.path ) + wxS( "/autosave" ), wxS_DIR_DEFAULT,
                       wxPATH_MKDIR_FULL );
    WriteTextFile( LOCAL_HISTORY::AutosaveFileFor( project.path, wxS( "x.txt" ) ), "keep" );

    ASSERT_TRUE( history.EnforceSizeLimit( project.path, 0, nullptr ) );
    EXPECT_EQ( commitInfo( project.path, history.GetHeadHash( project.path ) ).parents, 1u );

    ASSERT_TRUE( history.EnforceSizeLimit( project.path, 1000, nullptr ) );
    COMMIT_INFO head = commitInfo( project.path, history.GetHeadHash( project.path ) );
    EXPECT_EQ( head.parents, 0u );
    EXPECT_EQ( head.message, "Trimmed history" );
    EXPECT_EQ( ReadTextFile( LOCAL_HISTORY::AutosaveFileFor( project.path, wxS( "x.txt" ) ) ), "keep" );
    EXPECT_EQ( ReadTextFile( project.dir.File( wxS( "sub/board.orvil_pcb" ) ) ), std::string( 20000, 'd' ) );
}
