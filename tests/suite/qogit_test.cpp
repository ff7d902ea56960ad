#include <map>
#include <string>
#include <vector>

#include <git2.h>
#include <gtest/gtest.h>
#include <wx/filename.h>

#include <qogit_common.h>
#include <qogit_utils.h>
#include <trace_helpers.h>

#include "log_capture.h"
#include "test_env.h"

namespace
{
/// Real repositories in a temporary folder: work folders and bare remotes.
class QogitTest : public ::testing::Test
{
protected:
    // libgit2 counts its init calls, so this one pairs with the shutdown in TearDown() and has to
    // come before any other git_ call.
    void SetUp() override { git_libgit2_init(); }

    void TearDown() override
    {
        // The credentials test installs a lookup that captures one of its local variables by
        // reference; left in place, it would dangle in the tests that follow.
        SetGitSecretLookup( nullptr );
        // Objects local to the test body are already destroyed here, so repository states held
        // there go before the library does.
        git_libgit2_shutdown();
    }

    wxString file( const wxString& aRelative ) const { return m_dir.File( aRelative ); }

    // ASSERT_TRUE only leaves this helper: a failed write marks the test as failed, but the test
    // body runs on.
    void write( const wxString& aRelative, const std::string& aText )
    {
        // Creates the missing parent folders too, so "w/sub/s.txt" needs no separate step for
        // "sub".
        wxFileName::Mkdir( wxFileName( file( aRelative ) ).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
        ASSERT_TRUE( WriteTextFile( file( aRelative ), aText ) );
    }

    /// A git state on a new repository in aRelative.
    std::unique_ptr<QOGIT_COMMON> init( const wxString& aRelative )
    {
        auto             common = std::make_unique<QOGIT_COMMON>();
        GIT_INIT_HANDLER handler( common.get() );
        // EXPECT rather than ASSERT, since gtest's fatal assertions cannot be used in a function
        // that returns a value. The state is returned even when this fails.
        EXPECT_EQ( handler.InitializeRepository( file( aRelative ) ), 0 );
        return common;
    }

    /// A bare repository in aRelative; its file:// URL.
    wxString bare( const wxString& aRelative )
    {
        git_repository* repo = nullptr;
        // The last argument, 1, asks for a bare repository. Only the folder on disk is wanted, so
        // the handle is freed right away.
        EXPECT_EQ( git_repository_init( &repo, file( aRelative ).utf8_string().c_str(), 1 ), 0 );
        git_repository_free( repo );
        return wxS( "file://" ) + file( aRelative );
    }

    /// A git state on a clone of aUrl in aRelative.
    std::unique_ptr<QOGIT_COMMON> clone( const wxString& aUrl, const wxString& aRelative )
    {
        git_repository* repo = nullptr;
        EXPECT_EQ( git_clone( &repo, aUrl.utf8_string().c_str(), file( aRelative ).utf8_string().c_str(), nullptr ), 0 );
        // The open handle is passed on to the state object; it is not freed here.
        return std::make_unique<QOGIT_COMMON>( repo );
    }

    // aFiles are relative to the top of the working tree. The author is fixed, and
    // BranchesCommitsAndUndo reads it back from the history.
    static int commit( QOGIT_COMMON& aCommon, const std::vector<wxString>& aFiles, const wxString& aMessage )
    {
        GIT_COMMIT_HANDLER handler( aCommon.GetRepo() );
        int                rc = handler.PerformCommit( aFiles, aMessage, wxS( "Ada" ), wxS( "ada@example.org" ) );
        EXPECT_EQ( rc, 0 ) << handler.GetErrorString();
        return rc;
    }

    // Status code per file, keyed by path relative to aPrefix. The prefix has to end in a slash,
    // or the keys would begin with one.
    static std::map<wxString, int> codes( QOGIT_COMMON& aCommon, const wxString& aPrefix )
    {
        std::map<wxString, int> out;
        GIT_STATUS_HANDLER      handler( &aCommon );
        std::map<wxString, FileStatus> states = handler.GetFileStatus();
        auto [local, remote] = aCommon.GetDifferentFiles();
        // Lays the comparison with the remote over the work folder's states in place, so it has to
        // follow GetFileStatus().
        handler.UpdateRemoteStatus( local, remote, states );

        for( const auto& [path, status] : states )
        {
            wxString relative = path;
            // The rest is written only on a match: "/tmp/x/w/a.txt" with prefix "/tmp/x/w/"
            // becomes "a.txt", while a path outside the prefix keeps its full form.
            relative.StartsWith( aPrefix, &relative );
            out[relative] = status.status;
        }

        return out;
    }

    // gtest builds a new fixture for each test, so no test sees the files of another.
    TEMP_DIR m_dir;
};


TEST_F( QogitTest, FileStatesCoverEveryCode )
{
    auto common = init( wxS( "w" ) );
    write( wxS( "w/current.txt" ), "c" );
    write( wxS( "w/modified.txt" ), "m" );
    write( wxS( "w/deleted.txt" ), "d" );
    // Lies beside the work folder "w", not in it, so git takes no rules for "w" from it. The rule
    // that counts is in the next file.
    write( wxS( ".gitignore" ), "" );
    write( wxS( "w/.gitignore" ), "*.log\n" );
    commit( *common, { wxS( "current.txt" ), wxS( "modified.txt" ), wxS( "deleted.txt" ), wxS( ".gitignore" ) },
            wxS( "first" ) );

    GIT_STATUS_HANDLER status( common.get() );
    EXPECT_FALSE( status.HasChangedFiles() ) << "ignored files are no change";
    write( wxS( "w/build.log" ), "ignored" );
    // "*.log" matches the new file, so the tree still counts as unchanged.
    EXPECT_FALSE( status.HasChangedFiles() );

    write( wxS( "w/modified.txt" ), "m2" );
    // Removed from the folder only; the index still lists it, which is what makes it deleted
    // rather than unknown.
    wxRemoveFile( file( wxS( "w/deleted.txt" ) ) );
    write( wxS( "w/untracked.txt" ), "u" );
    write( wxS( "w/added.txt" ), "a" );

    git_index* index = nullptr;
    ASSERT_EQ( git_repository_index( &index, common->GetRepo() ), 0 );
    // Staging is all that separates added.txt from untracked.txt. git_index_add_bypath() changes
    // the index in memory, and git_index_write() puts it on disk.
    ASSERT_EQ( git_index_add_bypath( index, "added.txt" ), 0 );
    ASSERT_EQ( git_index_write( index ), 0 );
    git_index_free( index );

    // The handler was made before these changes, so it has to look at the folder afresh on each
    // call.
    EXPECT_TRUE( status.HasChangedFiles() );

    std::map<wxString, int> expected{ { wxS( "current.txt" ), GIT_FILE_STATE_CURRENT },
                                      { wxS( ".gitignore" ), GIT_FILE_STATE_CURRENT },
                                      { wxS( "modified.txt" ), GIT_FILE_STATE_MODIFIED },
                                      { wxS( "deleted.txt" ), GIT_FILE_STATE_DELETED },
                                      { wxS( "untracked.txt" ), GIT_FILE_STATE_UNTRACKED },
                                      { wxS( "added.txt" ), GIT_FILE_STATE_ADDED },
                                      { wxS( "build.log" ), GIT_FILE_STATE_IGNORED } };
    // Whole maps are compared, so an unexpected extra path fails as well as a wrong code.
    EXPECT_EQ( codes( *common, file( wxS( "w/" ) ) ), expected );

    // A pathspec keeps to its folder.
    write( wxS( "w/sub/s.txt" ), "s" );
    std::map<wxString, FileStatus> below = status.GetFileStatus( wxS( "sub/" ) );
    ASSERT_EQ( below.size(), 1u );
    // GetFileStatus() keys its result by full path; codes() is what shortens them.
    EXPECT_EQ( below.begin()->first, file( wxS( "w/sub/s.txt" ) ) );
    EXPECT_EQ( status.GetCurrentBranchName(), wxS( "master" ) );
}


// Folders "a" and "b" act as two users of one remote. Each block starts from the commits the
// previous one left behind.
TEST_F( QogitTest, PushPullAndRemoteStatesThroughABareRemote )
{
    wxString url = bare( wxS( "remote.git" ) );
    auto     a = init( wxS( "a" ) );

    EXPECT_FALSE( a->HasPushAndPullRemote() );
    // An unborn branch has nothing to push. After the first commit the same call gives true,
    // although there is still no upstream.
    EXPECT_FALSE( a->HasLocalCommits() ) << "nothing committed yet";

    {
        GIT_PUSH_HANDLER push( a.get() );
        EXPECT_NE( push.PerformPush(), 0 );
        EXPECT_EQ( push.GetErrorString(), wxS( "The repository has no remote." ) );
        // Since reading resets the message, code that needs it twice has to keep a copy.
        EXPECT_EQ( push.GetErrorString(), wxS( "No error" ) ) << "reading removes the message";
    }

    RemoteConfig config;
    config.url = url;
    config.connType = 2;
    ASSERT_TRUE( GIT_INIT_HANDLER( a.get() ).SetupRemote( config ) );
    EXPECT_TRUE( a->HasPushAndPullRemote() );
    EXPECT_EQ( a->GetRemoteURL(), url );

    write( wxS( "a/one.txt" ), "1" );
    // two.txt stays untouched until the merge step, so it can serve as the control that reads
    // CURRENT while one.txt is behind.
    write( wxS( "a/two.txt" ), "2" );
    commit( *a, { wxS( "one.txt" ), wxS( "two.txt" ) }, wxS( "first" ) );
    EXPECT_TRUE( a->HasLocalCommits() ) << "no upstream yet: every commit is local";

    GIT_PUSH_HANDLER push( a.get() );
    ASSERT_EQ( push.PerformPush(), 0 ) << push.GetErrorString();
    // The answer was true for want of an upstream, so the push must also leave the repository
    // knowing what its branch is compared with.
    EXPECT_FALSE( a->HasLocalCommits() );

    // Cloned after the push, so b starts from the first commit and its later pulls have a common
    // base with a.
    auto b = clone( url, wxS( "b" ) );
    EXPECT_EQ( ReadTextFile( file( wxS( "b/one.txt" ) ) ), "1" );

    // a commits and pushes; b, before pulling, sees the file behind; a, before pushing, ahead.
    write( wxS( "a/one.txt" ), "1a" );
    commit( *a, { wxS( "one.txt" ) }, wxS( "second" ) );
    EXPECT_TRUE( a->HasLocalCommits() );
    // The file matches a's own last commit but not the remote's, hence ahead and not modified.
    EXPECT_EQ( codes( *a, file( wxS( "a/" ) ) )[wxS( "one.txt" )], GIT_FILE_STATE_AHEAD );
    ASSERT_EQ( GIT_PUSH_HANDLER( a.get() ).PerformPush(), 0 );

    // A fetch brings in the remote's commits without touching the work folder: b's file still
    // holds "1" while the remote has "1a".
    ASSERT_TRUE( GIT_PULL_HANDLER( b.get() ).PerformFetch() );
    std::map<wxString, int> before = codes( *b, file( wxS( "b/" ) ) );
    EXPECT_EQ( before[wxS( "one.txt" )], GIT_FILE_STATE_BEHIND );
    EXPECT_EQ( before[wxS( "two.txt" )], GIT_FILE_STATE_CURRENT );

    // Fast-forward.
    GIT_PULL_HANDLER pull( b.get() );
    // b has no commit of its own yet, so its branch can simply move forward to a's commit.
    ASSERT_EQ( pull.PerformPull(), 0 ) << pull.GetErrorString();
    EXPECT_EQ( ReadTextFile( file( wxS( "b/one.txt" ) ) ), "1a" );
    EXPECT_EQ( codes( *b, file( wxS( "b/" ) ) )[wxS( "one.txt" )], GIT_FILE_STATE_CURRENT );

    // Both change different files: the pull merges.
    write( wxS( "a/two.txt" ), "2a" );
    commit( *a, { wxS( "two.txt" ) }, wxS( "third" ) );
    ASSERT_EQ( GIT_PUSH_HANDLER( a.get() ).PerformPush(), 0 );
    write( wxS( "b/three.txt" ), "3" );
    // a's third commit is already on the remote, so this one makes the histories part and a
    // fast-forward is no longer possible.
    commit( *b, { wxS( "three.txt" ) }, wxS( "b's" ) );
    ASSERT_EQ( GIT_PULL_HANDLER( b.get() ).PerformPull(), 0 );
    EXPECT_EQ( ReadTextFile( file( wxS( "b/two.txt" ) ) ), "2a" );
    EXPECT_EQ( ReadTextFile( file( wxS( "b/three.txt" ) ) ), "3" );
    // Accepted because the merge contains the remote's latest commit; without the pull, the push
    // would not be a fast-forward.
    ASSERT_EQ( GIT_PUSH_HANDLER( b.get() ).PerformPush(), 0 );

    // Both change the same line: the pull stops with a conflict, shown as such.
    ASSERT_EQ( GIT_PULL_HANDLER( a.get() ).PerformPull(), 0 );
    // a has just pulled b's merge, so both sides now change the same starting text, "1a".
    write( wxS( "a/one.txt" ), "from a" );
    commit( *a, { wxS( "one.txt" ) }, wxS( "a's" ) );
    ASSERT_EQ( GIT_PUSH_HANDLER( a.get() ).PerformPush(), 0 );
    write( wxS( "b/one.txt" ), "from b" );
    commit( *b, { wxS( "one.txt" ) }, wxS( "b's again" ) );

    GIT_PULL_HANDLER conflicted( b.get() );
    EXPECT_LT( conflicted.PerformPull(), 0 );
    EXPECT_NE( conflicted.GetErrorString(), wxS( "No error" ) );
    EXPECT_EQ( conflicted.GetOutcome(), GIT_PULL_HANDLER::OUTCOME::CONFLICTS );
    // Conflicts are listed relative to the working tree, unlike the full paths of GetFileStatus().
    EXPECT_EQ( conflicted.GetConflicts(), std::vector<std::string>{ "one.txt" } );
    EXPECT_EQ( codes( *b, file( wxS( "b/" ) ) )[wxS( "one.txt" )], GIT_FILE_STATE_CONFLICT );

    // Resolving takes the work folder's text.
    write( wxS( "b/one.txt" ), "both" );
    EXPECT_EQ( GIT_RESOLVE_CONFLICT_HANDLER( b->GetRepo() ).PerformResolveConflict(), 0 );
    // Checks only that the conflict is gone, not which state takes its place.
    EXPECT_NE( codes( *b, file( wxS( "b/" ) ) )[wxS( "one.txt" )], GIT_FILE_STATE_CONFLICT );

    // A remote given relative to the working tree, as git accepts it, is fetched from and pushed to.
    ASSERT_EQ( git_remote_set_url( a->GetRepo(), "origin", "../remote.git" ), 0 );
    // "../remote.git" counts from the folder "a", where it names the remote next to it. b has not
    // pushed its resolution, so a is still level with the remote and can push without pulling.
    write( wxS( "a/two.txt" ), "2 relative" );
    commit( *a, { wxS( "two.txt" ) }, wxS( "relative" ) );
    {
        GIT_PUSH_HANDLER relativePush( a.get() );
        EXPECT_EQ( relativePush.PerformPush(), 0 ) << relativePush.GetErrorString();
        GIT_PULL_HANDLER relativeFetch( a.get() );
        EXPECT_TRUE( relativeFetch.PerformFetch() ) << relativeFetch.GetErrorString();
    }

    // A held mutex makes a background fetch give up at once.
    std::lock_guard<std::mutex> held( a->GetGitActionMutex() );
    // A fetch that waited for the mutex would hang here, since the lock is held until the test
    // body ends.
    EXPECT_FALSE( GIT_PULL_HANDLER( a.get() ).PerformFetch() );
}


TEST_F( QogitTest, BranchesCommitsAndUndo )
{
    auto common = init( wxS( "w" ) );
    // Before the first commit HEAD names master but no such reference exists, so listing the
    // references alone would give nothing.
    EXPECT_EQ( common->GetBranchNames(), std::vector<wxString>{ wxS( "master" ) } ) << "unborn branch";

    write( wxS( "w/a.txt" ), "a" );
    commit( *common, { wxS( "a.txt" ) }, wxS( "first" ) );

    // The commit lands in the history with its author.
    git_reference* head = nullptr;
    git_commit*    last = nullptr;
    ASSERT_EQ( git_repository_head( &head, common->GetRepo() ), 0 );
    // Reads the commit through libgit2 itself, independently of the handler that wrote it.
    // git_repository_head() gives a resolved reference, so its target is the commit's id.
    ASSERT_EQ( git_commit_lookup( &last, common->GetRepo(), git_reference_target( head ) ), 0 );
    EXPECT_STREQ( git_commit_author( last )->name, "Ada" );
    EXPECT_STREQ( git_commit_author( last )->email, "ada@example.org" );
    EXPECT_STREQ( git_commit_message( last ), "first" );
    // The author and message strings belong to the commit, so it is freed only after they were
    // compared.
    git_commit_free( last );
    git_reference_free( head );

    {
        GIT_COMMIT_HANDLER empty( common->GetRepo() );
        // Refused for having no files; the next call has a file but no message.
        EXPECT_NE( empty.PerformCommit( {}, wxS( "nothing" ), wxS( "Ada" ), wxS( "a@b" ) ), 0 );
        EXPECT_NE( empty.PerformCommit( { wxS( "a.txt" ) }, wxEmptyString, wxS( "Ada" ), wxS( "a@b" ) ), 0 );
    }

    // Created in reverse order, so the sorted list below cannot come from the order of creation.
    for( const char* name : { "zeta", "beta", "alpha" } )
        EXPECT_EQ( QOGIT::PROJECT_GIT_UTILS::CreateBranch( common->GetRepo(), wxString::FromUTF8( name ) ), 0 );

    EXPECT_NE( QOGIT::PROJECT_GIT_UTILS::CreateBranch( common->GetRepo(), wxS( "beta" ) ), 0 ) << "exists";
    // The current branch leads and the others follow by name; sorting alone would put alpha before
    // master.
    EXPECT_EQ( common->GetBranchNames(),
               ( std::vector<wxString>{ wxS( "master" ), wxS( "alpha" ), wxS( "beta" ), wxS( "zeta" ) } ) );

    GIT_BRANCH_HANDLER branches( common.get() );
    ASSERT_EQ( branches.SwitchToBranch( wxS( "beta" ) ), 0 ) << branches.GetErrorString();
    EXPECT_EQ( common->GetBranchNames().front(), wxS( "beta" ) );
    // Makes a.txt differ between beta and master, so that switching has to rewrite it. Without
    // this commit the local change below would not be in the way.
    write( wxS( "w/a.txt" ), "on beta" );
    commit( *common, { wxS( "a.txt" ) }, wxS( "beta's" ) );

    // A local change the switch would overwrite stops it; an unknown branch too.
    write( wxS( "w/a.txt" ), "unsaved" );
    EXPECT_NE( branches.SwitchToBranch( wxS( "master" ) ), 0 );
    // A refused switch must leave the unsaved text alone: master has "a", beta "on beta", the
    // folder "unsaved".
    EXPECT_EQ( ReadTextFile( file( wxS( "w/a.txt" ) ) ), "unsaved" );
    EXPECT_NE( branches.SwitchToBranch( wxS( "nowhere" ) ), 0 );
    // The message of the refused switch above was not read, so this also shows that a later
    // failure replaces an earlier one.
    EXPECT_EQ( branches.GetErrorString(), wxS( "Branch 'nowhere' not found." ) );

    // Revert undoes the last commit with a new one; removing from the index untracks.
    write( wxS( "w/a.txt" ), "on beta" );
    // The committed text was put back just before, so the revert meets no local change. The commit
    // before beta's held "a", which is what returns.
    EXPECT_EQ( GIT_REVERT_HANDLER( common->GetRepo() ).PerformRevert(), 0 );
    EXPECT_EQ( ReadTextFile( file( wxS( "w/a.txt" ) ) ), "a" );

    GIT_REMOVE_FROM_INDEX_HANDLER remove( common->GetRepo() );
    // Only names the files; the index changes in PerformRemoveFromIndex().
    remove.AddFiles( { wxS( "a.txt" ) } );
    EXPECT_EQ( remove.PerformRemoveFromIndex(), 0 );
    EXPECT_TRUE( wxFileName::FileExists( file( wxS( "w/a.txt" ) ) ) );
    // The last commit still has the file while the index does not, so git sees both a staged
    // deletion and a new file. The handler reports the latter.
    EXPECT_EQ( codes( *common, file( wxS( "w/" ) ) )[wxS( "a.txt" )], GIT_FILE_STATE_UNTRACKED );
}


TEST_F( QogitTest, CredentialsStayOutOfUrlsConfigAndTraces )
{
    const std::string secret = "s3cr3t-pw";
    auto              common = init( wxS( "w" ) );
    // Recording has to start before SetupRemote(), the first call that is given the secret.
    LOG_CAPTURE       traces( traceGit );

    GIT_INIT_HANDLER handler( common.get() );
    EXPECT_TRUE( handler.IsRepository( file( wxS( "w" ) ) ) );
    EXPECT_FALSE( handler.IsRepository( file( wxS( "elsewhere" ) ) ) );

    RemoteConfig config;
    // The secret goes in twice, inside the URL and in its own field, and must not come out of
    // either.
    config.url = wxS( "https://ada:" ) + wxString::FromUTF8( secret ) + wxS( "@git.example.org/p.git" );
    config.username = wxS( "ada" );
    config.password = wxString::FromUTF8( secret );
    ASSERT_TRUE( handler.SetupRemote( config ) );
    EXPECT_EQ( common->GetRemoteURL(), wxS( "https://git.example.org/p.git" ) );

    // Reads the file as it lies on disk, so the secret would be found under any key.
    std::string gitConfig = ReadTextFile( file( wxS( "w/.git/config" ) ) );
    EXPECT_EQ( gitConfig.find( secret ), std::string::npos ) << gitConfig;

    for( const wxString& line : traces.Lines() )
        EXPECT_FALSE( line.Contains( wxString::FromUTF8( secret ) ) ) << line;

    // libgit2 gets them through the callback only: once per kind, then a refusal.
    QOGIT_CREDENTIALS credentials;
    // The callback's payload. It remembers across calls what was already offered, which is why
    // both calls below share it.
    credentials.common = common.get();
    git_credential* credential = nullptr;
    EXPECT_EQ( QogitCredentialCallback( &credential, "https://git.example.org/p.git", nullptr,
                                        GIT_CREDENTIAL_USERPASS_PLAINTEXT, &credentials ),
               0 );
    ASSERT_NE( credential, nullptr );
    // In a real connection libgit2 takes over the credential; called directly, the test has to
    // free it.
    git_credential_free( credential );
    // libgit2 asks again after a server rejects a login, so offering the same password each time
    // would go round in circles.
    EXPECT_EQ( QogitCredentialCallback( &credential, "https://git.example.org/p.git", nullptr,
                                        GIT_CREDENTIAL_USERPASS_PLAINTEXT, &credentials ),
               GIT_EAUTH );

    // A new user name looks the password up again, by remote URL and user name.
    std::vector<std::string> asked;
    // Stands in for the system's secret store and notes each question as "service key".
    SetGitSecretLookup(
            [&]( const wxString& aService, const wxString& aKey, wxString& aSecret )
            {
                asked.push_back( aService.utf8_string() + " " + aKey.utf8_string() );
                aSecret = wxS( "stored" );
                return true;
            } );
    // Drops the password kept for ada; otherwise the next call would return it for bob.
    common->SetUsername( wxS( "bob" ) );
    EXPECT_EQ( common->GetPassword( common->GetRemoteURL() ), wxS( "stored" ) );
    EXPECT_EQ( common->GetPassword( common->GetRemoteURL() ), wxS( "stored" ) );
    // Two reads but one question: the second answer comes from the password already held.
    EXPECT_EQ( asked, std::vector<std::string>{ "https://git.example.org/p.git bob" } );

    // Other URL forms are kept as they are.
    for( const char* url : { "git@host:p.git", "/srv/git/p.git", "ssh://host/p.git" } )
    {
        // The config still carries ada and the password from above; neither may be worked into
        // these addresses.
        config.url = wxString::FromUTF8( url );
        ASSERT_TRUE( handler.SetupRemote( config ) );
        EXPECT_EQ( common->GetRemoteURL(), config.url );
    }
}


TEST_F( QogitTest, NoRepositoryAndACorruptOne )
{
    // A state without a repository: queries answer empty or false, and actions report failure
    // instead of using a null handle.
    QOGIT_COMMON none;
    EXPECT_EQ( none.GetGitRootDirectory(), wxString() );
    EXPECT_FALSE( none.HasPushAndPullRemote() );
    EXPECT_FALSE( none.HasLocalCommits() );
    EXPECT_TRUE( none.GetBranchNames().empty() );
    EXPECT_TRUE( GIT_STATUS_HANDLER( &none ).GetFileStatus().empty() );
    EXPECT_FALSE( GIT_STATUS_HANDLER( &none ).HasChangedFiles() );
    EXPECT_LT( GIT_PULL_HANDLER( &none ).PerformPull(), 0 );
    EXPECT_NE( GIT_PUSH_HANDLER( &none ).PerformPush(), 0 );
    EXPECT_NE( GIT_BRANCH_HANDLER( &none ).SwitchToBranch( wxS( "x" ) ), 0 );
    EXPECT_FALSE( GIT_INIT_HANDLER( &none ).SetupRemote( RemoteConfig() ) );
    // These handlers take the repository itself rather than the state, so null is passed directly.
    EXPECT_NE( GIT_COMMIT_HANDLER( nullptr ).PerformCommit( { wxS( "a" ) }, wxS( "m" ), wxS( "n" ), wxS( "e" ) ), 0 );
    EXPECT_NE( GIT_REVERT_HANDLER( nullptr ).PerformRevert(), 0 );

    // A ".git" that is garbage: no repository is found, nothing crashes.
    write( wxS( "p/.git/HEAD" ), "garbage" );
    write( wxS( "p/a.txt" ), "a" );
    // This ".git" holds only a HEAD, without the objects and refs folders a repository needs.
    EXPECT_EQ( QOGIT::PROJECT_GIT_UTILS::GetRepositoryForFile( file( wxS( "p" ) ).utf8_string().c_str() ), nullptr );
    EXPECT_FALSE( GIT_INIT_HANDLER( &none ).IsRepository( file( wxS( "p" ) ) ) );
}
TEST_F( QogitTest, PasswordsNeverTravelInClear )
{
    struct CASE
    {
        const char* url;
        const char* password;
        bool        refused;
    };

    const CASE cases[] = {
        { "http://git.example.org/r.git", "pw", true },
        { "HTTP://git.example.org/r.git", "pw", true },
        { "http://ada:pw@git.example.org/r.git", "", true },
        { "http://ada@git.example.org/r.git", "", false },
        { "http://git.example.org/r.git", "", false },
        { "https://git.example.org/r.git", "pw", false },
        { "ssh://git@git.example.org/r.git", "pw", false },
        { "http://localhost:8080/r.git", "pw", false },
        { "http://127.0.0.1/r.git", "pw", false },
        { "http://127.8.9.10:99/r.git", "pw", false },
        { "http://[::1]:8080/r.git", "pw", false },
        { "http://user:p@ss@127.0.0.1/r.git", "", false },
        { "http://localhost.example.org/r.git", "pw", true },
        { "http://128.0.0.1/r.git", "pw", true },
        { "http://evil.org@127.0.0.1.evil.org/r.git", "pw", true },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.url );
        EXPECT_EQ( QogitPasswordTravelsInClear( wxString::FromUTF8( c.url ), wxString::FromUTF8( c.password ) ),
                   c.refused );
    }

    // User info and port are both dropped; a plain path has no host and gives an empty string.
    EXPECT_EQ( QogitUrlHost( wxS( "https://ada:pw@git.example.org:8443/g/r.git" ) ), wxS( "git.example.org" ) );
    EXPECT_EQ( QogitUrlHost( wxS( "/srv/r.git" ) ), wxString() );
    // The leading blank is ignored, and the text names the host without repeating the password.
    EXPECT_EQ( QogitClearPasswordRefusal( wxS( " http://ada:pw@git.example.org/r.git" ) ),
               wxS( "A password is never sent to 'git.example.org' over plain http: use an https address instead." ) );
}


TEST( QogitUrls, CredentialsAreCutFromTheAuthorityOnly )
{
    // The authority runs from "://" to the next slash, and everything up to its last '@' is cut:
    // "user:p@ss@host" leaves "host". A user name without a password goes too, as in the ssh case.
    const std::pair<const char*, const char*> cases[] = {
        { "https://ada:pw@git.example.org/g/r.git", "https://git.example.org/g/r.git" },
        { "http://ada@127.0.0.1:8080/r", "http://127.0.0.1:8080/r" },
        { "http://user:p@ss@host/r", "http://host/r" },
        { "ssh://git@host/srv/r.git", "ssh://host/srv/r.git" },
        { "https://host/g/r@v2", "https://host/g/r@v2" },     // '@' in the path stays
        { "git@host:g/r.git", "git@host:g/r.git" },           // no scheme: unchanged
        { "/srv/git/r.git", "/srv/git/r.git" },
    };

    for( const auto& [url, bare] : cases )
    {
        SCOPED_TRACE( url );
        EXPECT_EQ( QogitUrlWithoutCredentials( wxString::FromUTF8( url ) ), wxString::FromUTF8( bare ) );
    }
}


// Pushes a small tree of projects from "src", then clones it through the handler and checks the
// project list, the refusals and the connection types.
TEST_F( QogitTest, CloneListsProjectFilesNearestTheTopFirst )
{
    wxString url = bare( wxS( "remote.git" ) );
    auto     src = init( wxS( "src" ) );

    RemoteConfig config;
    config.url = url;
    config.connType = 2;
    ASSERT_TRUE( GIT_INIT_HANDLER( src.get() ).SetupRemote( config ) );

    for( const char* name : { "b/b.orvil_pro", "a/a.orvil_pro", "top.orvil_pro", "a/deep/d.orvil_pro", "readme.txt" } )
        write( wxS( "src/" ) + wxString::FromUTF8( name ), "{}" );

    commit( *src, { wxS( "b/b.orvil_pro" ), wxS( "a/a.orvil_pro" ), wxS( "top.orvil_pro" ),
                    wxS( "a/deep/d.orvil_pro" ), wxS( "readme.txt" ) },
            wxS( "projects" ) );
    ASSERT_EQ( GIT_PUSH_HANDLER( src.get() ).PerformPush(), 0 );

    // Starts without a repository; PerformClone() opens the new one into it.
    QOGIT_COMMON      common;
    GIT_CLONE_HANDLER handler( &common );
    common.SetRemote( url );
    // Works the type out from the remote, so it has to follow SetRemote().
    common.updateConnectionType();
    EXPECT_EQ( common.GetConnType(), QOGIT_COMMON::GIT_CONN_TYPE::LOCAL );
    handler.SetClonePath( file( wxS( "copy" ) ) );

    ASSERT_TRUE( handler.PerformClone() ) << handler.GetErrorString();
    ASSERT_NE( common.GetRepo(), nullptr );
    EXPECT_EQ( ReadTextFile( file( wxS( "copy/a/a.orvil_pro" ) ) ), "{}" );
    // Fewer folders come first, then names: top at depth 0, a/a and b/b at 1, a/deep/d at 2.
    // Sorting by name alone would put a/deep/d before b/b. The readme is no project file and is
    // left out.
    EXPECT_EQ( common.GetProjectDirs(), ( std::vector<wxString>{ wxS( "top.orvil_pro" ), wxS( "a/a.orvil_pro" ),
                                                                  wxS( "b/b.orvil_pro" ),
                                                                  wxS( "a/deep/d.orvil_pro" ) } ) );

    // A folder that is not empty is refused, with libgit2's reason.
    GIT_CLONE_HANDLER again( &common );
    again.SetClonePath( file( wxS( "copy" ) ) );
    EXPECT_FALSE( again.PerformClone() );
    EXPECT_NE( again.GetErrorString(), wxS( "No error" ) );

    // A password over plain http to another host is refused before anything is sent.
    QOGIT_COMMON      plain;
    GIT_CLONE_HANDLER refused( &plain );
    plain.SetRemote( wxS( "http://git.example.org/r.git" ) );
    plain.SetUsername( wxS( "ada" ) );
    plain.SetPassword( wxS( "pw" ) );
    refused.SetClonePath( file( wxS( "plain" ) ) );
    EXPECT_FALSE( refused.PerformClone() );
    EXPECT_TRUE( refused.GetErrorString().Contains( wxS( "over plain http" ) ) );
    // The target folder was not even created, so the refusal comes before the clone touches the
    // disk.
    EXPECT_FALSE( wxFileName::Exists( file( wxS( "plain" ) ) ) );

    // Only the text of the address is judged, and no host is contacted. The form without a scheme,
    // "git@h:g/r.git", counts as SSH.
    for( const auto& [remote, type] : { std::pair<const char*, QOGIT_COMMON::GIT_CONN_TYPE>{
                                                "https://h/r.git", QOGIT_COMMON::GIT_CONN_TYPE::HTTPS },
                                        { "git@h:g/r.git", QOGIT_COMMON::GIT_CONN_TYPE::SSH },
                                        { "ssh://h/r.git", QOGIT_COMMON::GIT_CONN_TYPE::SSH } } )
    {
        common.SetRemote( wxString::FromUTF8( remote ) );
        common.updateConnectionType();
        EXPECT_EQ( common.GetConnType(), type ) << remote;
    }
}

} // namespace
