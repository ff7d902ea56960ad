/*
 * Drives LOCAL_HISTORY on small project folders and reads the results back with libgit2 itself, so
 * a snapshot is not judged by the code that made it. PROJECT_FIXTURE lays out the project; collect
 * and commitInfo turn a commit into its message, parent count and sorted file paths. In the other
 * direction, writeRawTree and commitRawTree put hand-built trees at the head of the history for
 * the restore test. commitRawTree opens an existing repository, so a snapshot has to be taken
 * before it. Within a test the steps build on each other, since the project files, the head commit
 * and the save tag carry over from one step to the next.
 */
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
    // Paths of the files relative to the project root, with "/" between folders. A folder shows up
    // only through the files below it.
    std::vector<std::string> paths;
};

// Walks the tree depth first and appends to aOut without clearing it. aPrefix is either empty or
// ends in "/", so a name can be joined to it directly: the root entry "sub" leads to a call with
// "sub/", which adds "sub/board.orvil_pcb".
void collect( git_repository* aRepo, git_tree* aTree, const std::string& aPrefix, std::vector<std::string>& aOut )
{
    for( size_t i = 0; i < git_tree_entrycount( aTree ); ++i )
    {
        // The entry belongs to aTree and must not be freed. It stays valid while that tree is
        // alive, which is why a subtree is released only after its own walk has returned.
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
            // Whatever is not a tree lands here, so a stored symbolic link would be listed like a
            // plain file.
            aOut.push_back( name );
        }
    }
}

// Reads one commit straight from the repository of the project's history. If the repository, the
// hash or the commit cannot be resolved, the result keeps its defaults: empty message, 0 parents,
// no paths. The caller's comparison with the expected message then fails instead of the helper
// stopping the test.
COMMIT_INFO commitInfo( const wxString& aProject, const wxString& aHash )
{
    COMMIT_INFO     info;
    git_repository* repo = nullptr;
    git_oid         oid;
    git_commit*     commit = nullptr;
    git_tree*       tree = nullptr;

    // libgit2 counts its init and shutdown calls. This pair keeps the library up for the helper
    // and leaves the count of other users as it was.
    git_libgit2_init();

    // Each condition needs the one before it: the lookup uses both the open repository and the
    // parsed id. When one fails, the rest are skipped and their pointers stay null for the cleanup
    // below.
    if( git_repository_open( &repo, LOCAL_HISTORY::HistoryPath( aProject ).utf8_str() ) == 0
        && git_oid_fromstr( &oid, aHash.utf8_str() ) == 0 && git_commit_lookup( &commit, repo, &oid ) == 0 )
    {
        info.message = git_commit_message( commit );
        info.parents = git_commit_parentcount( commit );
        git_commit_tree( &tree, commit );
        collect( repo, tree, "", info.paths );
        // Sorting lets a test write its expected list in plain string order, whatever order the
        // tree holds: "demo.orvil_pro" comes before "sub/board.orvil_pcb".
        std::sort( info.paths.begin(), info.paths.end() );
    }

    // The libgit2 free functions accept null, so a single cleanup serves both success and failure.
    // The tree and commit go before the repository they came from, and the shutdown comes after
    // all of them.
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

    // Creates each folder before the file inside it. The .git folder stands for a project that is
    // under version control of its own; since the tests compare the complete path list of a
    // snapshot, a stray ".git/config" would make them fail.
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


// Asks every question of a project that has no snapshot yet. Queries answer false or an empty
// string, and tagging or restoring reports failure through its return value.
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
    // The name .history exists at this point, so a mere check that something is there would not be
    // enough to answer false.
    EXPECT_FALSE( LOCAL_HISTORY::HistoryExists( project.path ) );
    EXPECT_FALSE( history.CommitFullProjectSnapshot( project.path, wxS( "x" ) ) );
    EXPECT_EQ( ReadTextFile( project.dir.File( wxS( ".history" ) ) ), "not a repository" );
}


// Follows the board file through its contents: v1 goes into "First", v2 into "Close", v3 is only
// on disk, and restoring "First" brings v1 back.
TEST( LocalHistory, SnapshotsTagsAndRestore )
{
    PROJECT_FIXTURE project;
    LOCAL_HISTORY   history;

    ASSERT_TRUE( history.CommitFullProjectSnapshot( project.path, wxS( "First" ) ) );
    EXPECT_TRUE( LOCAL_HISTORY::HistoryExists( project.path ) );

    wxString first = history.GetHeadHash( project.path );
    // A full SHA-1 in hex has 40 digits. The test stops here on any other length, because the hash
    // is the key for the steps that follow.
    ASSERT_EQ( first.length(), 40u );

    COMMIT_INFO info = commitInfo( project.path, first );
    EXPECT_EQ( info.message, "First" );
    // The comparison covers the whole list, so it also shows that neither .git nor the files of
    // the history itself were taken in.
    EXPECT_EQ( info.paths, ( std::vector<std::string>{ "demo.orvil_pro", "sub/board.orvil_pcb" } ) );

    // Nothing changed: no new snapshot.
    ASSERT_TRUE( history.CommitFullProjectSnapshot( project.path, wxS( "Again" ) ) );
    EXPECT_EQ( history.GetHeadHash( project.path ), first );

    // Without a save tag the head counts as newer than the last save. TagSave then marks the
    // current head as saved, and the answer turns to false until another snapshot moves the head
    // on.
    EXPECT_TRUE( history.HeadNewerThanLastSave( project.path ) );
    ASSERT_TRUE( history.TagSave( project.path, wxS( "project" ) ) );
    EXPECT_FALSE( history.HeadNewerThanLastSave( project.path ) );

    WriteTextFile( project.dir.File( wxS( "sub/board.orvil_pcb" ) ), "board v2\n" );
    ASSERT_TRUE( history.CommitFullProjectSnapshot( project.path, wxS( "Close" ) ) );
    EXPECT_TRUE( history.HeadNewerThanLastSave( project.path ) );

    // This text is in no snapshot when the restore begins, so the restore replaces content the
    // history does not hold yet.
    WriteTextFile( project.dir.File( wxS( "sub/board.orvil_pcb" ) ), "board v3, unsaved\n" );
    ASSERT_TRUE( history.RestoreCommit( project.path, first ) );
    EXPECT_EQ( ReadTextFile( project.dir.File( wxS( "sub/board.orvil_pcb" ) ) ), "board v1\n" );

    // The state before the restore was kept.
    COMMIT_INFO head = commitInfo( project.path, history.GetHeadHash( project.path ) );
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: 0 on a match, npos otherwise.
    EXPECT_EQ( head.message.rfind( "Restored from", 0 ), 0u ) << head.message;
    EXPECT_FALSE( history.RestoreCommit( project.path, wxS( "not-a-hash" ) ) );
}


// Uses one registered saver for both kinds of auto-save: first for a commit in the history, then
// for recovery files that are compared with the saved files by time.
TEST( LocalHistory, SaversCommitAndWriteRecoveryFiles )
{
    PROJECT_FIXTURE project;
    LOCAL_HISTORY   history;
    // Only the address counts. The same pointer registers the saver and later removes it, and the
    // value 0 is not read here.
    int             key = 0;

    // The saver writes the state held in memory below the folder it is given, not into the
    // project, and reports the full path of each file written. The target may lack the "sub"
    // folder; with wxPATH_MKDIR_FULL missing parents are created and an existing folder is no
    // error.
    history.RegisterSaver( &key,
                           []( const wxString& aFolder, std::vector<wxString>& aFiles )
                           {
                               wxString file = aFolder + wxS( "/sub/board.orvil_pcb" );
                               wxFileName::Mkdir( aFolder + wxS( "/sub" ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
                               WriteTextFile( file, "edited in memory\n" );
                               aFiles.push_back( file );
                           } );
    EXPECT_EQ( history.SaverCount(), 1u );

    // This snapshot gives the auto-save commit something to build on, hence the single parent
    // expected below.
    ASSERT_TRUE( history.CommitFullProjectSnapshot( project.path, wxS( "Open" ) ) );
    ASSERT_TRUE( history.RunRegisteredSaversAndCommit( project.path, wxS( "Autosave" ), wxEmptyString ) );

    COMMIT_INFO info = commitInfo( project.path, history.GetHeadHash( project.path ) );
    EXPECT_EQ( info.message, "Autosave" );
    EXPECT_EQ( info.parents, 1u );
    // The saver wrote just the board, yet demo.orvil_pro is listed too: an auto-save commit still
    // holds the whole project, not merely the files the savers reported.
    EXPECT_EQ( info.paths, ( std::vector<std::string>{ "demo.orvil_pro", "sub/board.orvil_pcb" } ) );
    // The project's own file is untouched by an auto-save commit.
    EXPECT_EQ( ReadTextFile( project.dir.File( wxS( "sub/board.orvil_pcb" ) ) ), "board v1\n" );

    wxString saved = project.dir.File( wxS( "sub/board.orvil_pcb" ) );
    wxString other = project.dir.File( wxS( "demo.orvil_pro" ) );
    // The auto-save commit alone leaves nothing to recover; recovery files come from the separate
    // call below.
    EXPECT_TRUE( history.FindStaleAutosaveFiles( project.path, { saved, other } ).empty() );

    // The recovery file must be newer than the saved one.
    std::filesystem::last_write_time( std::string( saved.fn_str() ),
                                      std::filesystem::file_time_type::clock::now() - std::chrono::hours( 1 ) );
    // The saved file was just set back by an hour. That wide gap keeps the comparison from
    // depending on how finely the file system stores times.
    ASSERT_TRUE( history.RunRegisteredSaversAsAutosaveFiles( project.path ) );

    auto stale = history.FindStaleAutosaveFiles( project.path, { saved, other } );
    // Two files were asked about, but the saver covers one of them, so demo.orvil_pro has no
    // recovery file to report. In the pair, first is the recovery file and second the project file
    // it belongs to.
    ASSERT_EQ( stale.size(), 1u );
    EXPECT_EQ( stale[0].second, saved );
    EXPECT_EQ( ReadTextFile( stale[0].first ), "edited in memory\n" );

    // Saved again after the auto-save: nothing to recover.
    WriteTextFile( saved, "saved\n" );
    // The write gave the saved file a time at or after that of the recovery file. Equal times must
    // count as nothing to recover too, because both writes can fall into one tick of the file
    // system clock.
    EXPECT_TRUE( history.FindStaleAutosaveFiles( project.path, { saved } ).empty() );

    history.UnregisterSaver( &key );
    EXPECT_EQ( history.SaverCount(), 0u );
}


// Builds a chain of four snapshots and trims it, checking that the newest state, the recovery
// files and the project's own files all survive.
TEST( LocalHistory, SizeLimitKeepsNewestSnapshot )
{
    PROJECT_FIXTURE project;
    LOCAL_HISTORY   history;

    for( int i = 0; i < 4; ++i )
    {
        // Each round fills the board with another letter, 'a' to 'd'. The content has to differ,
        // since an unchanged project gets no new commit and the chain would be shorter.
        std::string big( 20000, char( 'a' + i ) );
        WriteTextFile( project.dir.File( wxS( "sub/board.orvil_pcb" ) ), big );
        ASSERT_TRUE( history.CommitFullProjectSnapshot( project.path, wxString::Format( wxS( "v%d" ), i ) ) );
    }

    // The autosave folder sits inside the history folder, so trimming has to work around it. The
    // file is read back after the trim.
    wxFileName::Mkdir( LOCAL_HISTORY::HistoryPath( project.path ) + wxS( "/autosave" ), wxS_DIR_DEFAULT,
                       wxPATH_MKDIR_FULL );
    WriteTextFile( LOCAL_HISTORY::AutosaveFileFor( project.path, wxS( "x.txt" ) ), "keep" );

    // A limit of 0 trims nothing and still reports success: the head, "v3", keeps "v2" as its
    // parent.
    ASSERT_TRUE( history.EnforceSizeLimit( project.path, 0, nullptr ) );
    EXPECT_EQ( commitInfo( project.path, history.GetHeadHash( project.path ) ).parents, 1u );

    // Now the limit takes effect. The head is a fresh commit without a parent and with its own
    // message, so hashes noted before a trim no longer name the head.
    ASSERT_TRUE( history.EnforceSizeLimit( project.path, 1000, nullptr ) );
    COMMIT_INFO head = commitInfo( project.path, history.GetHeadHash( project.path ) );
    EXPECT_EQ( head.parents, 0u );
    EXPECT_EQ( head.message, "Trimmed history" );
    EXPECT_EQ( ReadTextFile( LOCAL_HISTORY::AutosaveFileFor( project.path, wxS( "x.txt" ) ) ), "keep" );
    EXPECT_EQ( ReadTextFile( project.dir.File( wxS( "sub/board.orvil_pcb" ) ) ), std::string( 20000, 'd' ) );
}


namespace
{
/// One entry of a hand-made snapshot tree: a file with its content, or a folder with its entries.
struct RAW_ENTRY
{
    // Goes into the tree exactly as given, so it may be "..", "." or hold slashes.
    std::string            name;
    std::string            content;
    std::vector<RAW_ENTRY> children;
    // Decides which of the other fields is used: children for a folder, content for a file. It
    // cannot be inferred from them, as both an empty file and an empty folder are possible.
    bool                   folder = false;
};

RAW_ENTRY rawFile( const std::string& aName, const std::string& aContent )
{
    return { aName, aContent, {}, false };
}

RAW_ENTRY rawFolder( const std::string& aName, std::vector<RAW_ENTRY> aChildren )
{
    return { aName, "", std::move( aChildren ), true };
}

/// Writes a tree object byte by byte, so that names the library would refuse can be stored.
git_oid writeRawTree( git_odb* aOdb, const std::vector<RAW_ENTRY>& aEntries )
{
    // Each entry is the mode, a space, the name, a zero byte and the 20 raw bytes of the id. The
    // file "demo.orvil_pro" takes 7 + 14 + 1 + 20 = 42 bytes. Entries keep the caller's order;
    // nothing sorts them.
    std::string bytes;

    for( const RAW_ENTRY& e : aEntries )
    {
        git_oid oid;

        // Children are written first because the parent's entry needs their id. The recursion ends
        // at files and at folders without entries.
        if( e.folder )
            oid = writeRawTree( aOdb, e.children );
        else
            git_odb_write( &oid, aOdb, e.content.data(), e.content.size(), GIT_OBJECT_BLOB );

        bytes += ( e.folder ? "40000 " : "100644 " ) + e.name;
        // Added as a single character, because appending the string "\0" would add nothing.
        bytes.push_back( '\0' );
        bytes.append( reinterpret_cast<const char*>( oid.id ), GIT_OID_RAWSZ );
    }

    git_oid tree;
    git_odb_write( &tree, aOdb, bytes.data(), bytes.size(), GIT_OBJECT_TREE );
    return tree;
}

/// Commits aEntries as the new head of the project's history; returns the commit's hash.
wxString commitRawTree( const wxString& aProject, const std::vector<RAW_ENTRY>& aEntries )
{
    git_libgit2_init();

    git_repository* repo = nullptr;
    git_odb*        odb = nullptr;
    git_tree*       tree = nullptr;
    git_signature*  sig = nullptr;
    git_commit*     parent = nullptr;
    // Starts at zero because a failed EXPECT_EQ does not leave the function, so the id is turned
    // into text even when no commit was made.
    git_oid         commitOid{};
    git_oid         headOid;
    char            hex[GIT_OID_HEXSZ + 1] = {};

    // The history must exist already. EXPECT is used since the ASSERT macros return without a
    // value and so do not compile in a function that returns a string.
    EXPECT_EQ( git_repository_open( &repo, LOCAL_HISTORY::HistoryPath( aProject ).utf8_str() ), 0 );
    git_repository_odb( &odb, repo );

    git_oid treeOid = writeRawTree( odb, aEntries );
    EXPECT_EQ( git_tree_lookup( &tree, repo, &treeOid ), 0 );
    git_signature_now( &sig, "Test", "test@localhost" );

    // For a branch without commits the parent stays null and the new commit becomes a root.
    // Otherwise it must be the current tip, as libgit2 refuses to move HEAD to a commit whose
    // first parent is another one.
    if( git_reference_name_to_id( &headOid, repo, "HEAD" ) == 0 )
        git_commit_lookup( &parent, repo, &headOid );

    const git_commit* parents[1] = { parent };
    EXPECT_EQ( git_commit_create( &commitOid, repo, "HEAD", sig, sig, nullptr, "crafted", tree, parent ? 1 : 0,
                                  parents ),
               0 );
    git_oid_tostr( hex, sizeof( hex ), &commitOid );

    git_commit_free( parent );
    git_signature_free( sig );
    git_tree_free( tree );
    git_odb_free( odb );
    git_repository_free( repo );
    git_libgit2_shutdown();
    return wxString::FromUTF8( hex );
}
} // namespace


// Restores hand-made commits, most of which hold one entry that would lead out of the project.
// Such a commit has to be refused as a whole, with the entry named in the error; the last case
// shows that a link on its own is no reason to refuse.
TEST( LocalHistory, RestoreWritesOnlyInsideTheProject )
{
    struct CASE
    {
        const char*                                        what;
        // A function rather than a fixed tree, because the path of the outside folder is not known
        // until the case runs.
        std::function<std::vector<RAW_ENTRY>( const std::string& aOutside )> tree;
        // Changes the project folder after the first snapshot and before the restore; empty when
        // the case needs no change on disk.
        std::function<void( const PROJECT_FIXTURE& aProject, const std::string& aOutside )> prepare;
        const char*                                        refusedEntry; ///< nullptr: restores whole
    };

    const std::vector<CASE> cases = {
        { "absolute entry name",
          []( const std::string& aOutside )
          {
              // The entry name is itself a full path with slashes, which an ordinary tree entry,
              // naming a single path component, does not contain.
              return std::vector<RAW_ENTRY>{ rawFile( aOutside + "/victim.txt", "planted\n" ),
                                             rawFile( "demo.orvil_pro", "restored\n" ) };
          },
          nullptr, "/victim.txt" },
        { "parent folder entry",
          []( const std::string& )
          {
              // The good entry comes first here. A restore that wrote files while still checking
              // would have replaced demo.orvil_pro before reaching the "..", and the loop below
              // expects it to hold "{}\n" still.
              return std::vector<RAW_ENTRY>{ rawFile( "demo.orvil_pro", "restored\n" ),
                                             rawFolder( "..", { rawFile( "victim.txt", "planted\n" ) } ) };
          },
          nullptr, ".." },
        { "current folder entry",
          []( const std::string& )
          {
              // The expected error text is the dot in quotes, since a bare dot would also match
              // any file name with an extension.
              return std::vector<RAW_ENTRY>{ rawFile( "demo.orvil_pro", "restored\n" ), rawFile( ".", "x" ) };
          },
          nullptr, "'.'" },
        { "project folder linked out",
          []( const std::string& )
          {
              return std::vector<RAW_ENTRY>{ rawFile( "demo.orvil_pro", "restored\n" ),
                                             rawFolder( "out", { rawFile( "victim.txt", "planted\n" ) } ) };
          },
          []( const PROJECT_FIXTURE& aProject, const std::string& aOutside )
          {
              // The stored path "out/victim.txt" looks ordinary. It leaves the project only
              // through this link, so the names in the tree are not enough to judge it.
              std::filesystem::create_directory_symlink( aOutside, aProject.dir.PathUtf8() + "/out" );
          },
          "out" },
        { "project file linked out",
          []( const std::string& )
          {
              return std::vector<RAW_ENTRY>{ rawFile( "demo.orvil_pro", "restored\n" ),
                                             rawFile( "victim.txt", "planted\n" ) };
          },
          []( const PROJECT_FIXTURE& aProject, const std::string& aOutside )
          {
              // The target exists with known content, so the check below can tell an untouched
              // file from an overwritten one.
              WriteTextFile( wxString::FromUTF8( aOutside + "/victim.txt" ), "mine\n" );
              std::filesystem::create_symlink( aOutside + "/victim.txt", aProject.dir.PathUtf8() + "/victim.txt" );
          },
          "victim.txt" },
        { "dangling link in the project",
          []( const std::string& )
          {
              return std::vector<RAW_ENTRY>{ rawFile( "demo.orvil_pro", "restored\n" ),
                                             rawFile( "victim.txt", "planted\n" ) };
          },
          []( const PROJECT_FIXTURE& aProject, const std::string& aOutside )
          {
              // The link's target does not exist. A test for existence that follows links would
              // say nothing is there, while writing through the link would create the file
              // outside.
              std::filesystem::create_symlink( aOutside + "/victim.txt", aProject.dir.PathUtf8() + "/victim.txt" );
          },
          "victim.txt" },
        { "valid tree with a link that stays inside",
          []( const std::string& )
          {
              return std::vector<RAW_ENTRY>{ rawFile( "demo.orvil_pro", "restored\n" ),
                                             rawFolder( "inner", { rawFile( "board.orvil_pcb", "via link\n" ) } ),
                                             rawFolder( "new", { rawFolder( "deep", { rawFile( "x.txt", "x\n" ) } ) } ) };
          },
          []( const PROJECT_FIXTURE& aProject, const std::string& )
          {
              // The relative target is resolved from the folder holding the link, so "inner" leads
              // to the project's own "sub" and "inner/board.orvil_pcb" ends up in
              // "sub/board.orvil_pcb".
              std::filesystem::create_directory_symlink( "sub", aProject.dir.PathUtf8() + "/inner" );
          },
          nullptr },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.what );
        PROJECT_FIXTURE project;
        TEMP_DIR        outside;
        LOCAL_HISTORY   history;

        // Creates the repository that commitRawTree opens.
        ASSERT_TRUE( history.CommitFullProjectSnapshot( project.path, wxS( "First" ) ) );

        if( c.prepare )
            c.prepare( project, outside.PathUtf8() );

        wxString hash = commitRawTree( project.path, c.tree( outside.PathUtf8() ) );
        // Read after the crafted commit has become the head. A successful restore records the
        // earlier state as a new commit, so an unchanged head shows that the refusal came before
        // that step.
        wxString headBefore = history.GetHeadHash( project.path );

        if( !c.refusedEntry )
        {
            ASSERT_TRUE( history.RestoreCommit( project.path, hash ) ) << history.LastRestoreError();
            EXPECT_EQ( ReadTextFile( project.dir.File( wxS( "demo.orvil_pro" ) ) ), "restored\n" );
            EXPECT_EQ( ReadTextFile( project.dir.File( wxS( "sub/board.orvil_pcb" ) ) ), "via link\n" );
            EXPECT_EQ( ReadTextFile( project.dir.File( wxS( "new/deep/x.txt" ) ) ), "x\n" );
            EXPECT_TRUE( history.LastRestoreError().IsEmpty() );
            continue;
        }

        EXPECT_FALSE( history.RestoreCommit( project.path, hash ) );

        // Nothing written, outside or in, and no snapshot taken.
        EXPECT_EQ( ReadTextFile( project.dir.File( wxS( "demo.orvil_pro" ) ) ), "{}\n" );
        // Passes when the file is missing and when it still holds "mine\n", which covers the cases
        // with and without a prepared target.
        EXPECT_FALSE( wxFileName::Exists( outside.File( wxS( "victim.txt" ) ) )
                      && ReadTextFile( outside.File( wxS( "victim.txt" ) ) ) != "mine\n" );
        // The place where the ".." entry would have landed, right beside the project folder.
        EXPECT_FALSE( wxFileName::Exists( project.dir.File( wxS( "../victim.txt" ) ) ) );
        EXPECT_EQ( history.GetHeadHash( project.path ), headBefore );

        wxString why = history.LastRestoreError();
        EXPECT_NE( why.Find( wxString::FromUTF8( c.refusedEntry ) ), wxNOT_FOUND ) << why;
    }
}
