/*
 * Tests creating a project from a git repository without any network: the repositories are made in
 * the test folder and reached by file URLs. The fixture opens a project with a repository of its
 * own and answers the clone and folder questions from prepared values. A test sets those values,
 * runs the command and checks the opened project, the stored connection settings, the messages and
 * where the password went. A failed clone must leave the open project and its git connection as
 * they were.
 */
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include <git2.h>
#include <gtest/gtest.h>
#include <wx/filename.h>

#include <common_settings.h>
#include <pgm_base.h>
#include <project.h>
#include <project_file.h>
#include <qogit_common.h>
#include <qogit_utils.h>
#include <qoplatform/secrets.h>

#include <tools/orvil_manager_actions.h>
#include <tree/project_tree.h>
#include <tree/project_tree_pane.h>

#include "control_fixture.h"
#include "private_secret_service.h"

namespace
{
/// The project "motor" open in a repository of its own; clone and new-folder questions answered
/// by the test; real repositories made in the test folder.
class GuiManagerClone : public GuiControlFixture
{
protected:
    void SetUp() override
    {
        GuiControlFixture::SetUp();
        // libgit2 counts its initialisations, so this one is paired with the shutdown in
        // TearDown(), which comes after the base has torn down its part.
        git_libgit2_init();

        m_common = Pgm().GetCommonSettings();
        // The settings object is shared by the whole program, so the old value is kept and put
        // back in TearDown().
        m_oldGit = m_common->m_GitTrackingEnabled;
        m_common->m_GitTrackingEnabled = true;

        m_project = singleProject( wxS( "motor" ), {} );
        // Its remote is a local path: nothing may reach the network.
        m_ownUrl = wxS( "file://" ) + file( wxS( "motor-remote.git" ) );
        // The repository and its remote exist before the project is loaded, so that the project
        // tree can find them while loading.
        git_repository* own = nullptr;
        git_remote*     origin = nullptr;
        ASSERT_EQ( git_repository_init( &own, file( wxS( "motor" ) ).utf8_string().c_str(), 0 ), 0 );
        ASSERT_EQ( git_remote_create( &origin, own, "origin", m_ownUrl.utf8_string().c_str() ), 0 );
        git_remote_free( origin );
        git_repository_free( own );

        ASSERT_TRUE( m_frame->LoadProject( wxFileName( m_project ) ) );
        stopTreeTimers();

        ASSERT_TRUE( wxFileName::Mkdir( file( wxS( "work" ) ) ) );

        // Each question is recorded as "title|name", with "|all" added when the flag is set, so
        // one string comparison covers everything asked. The folder argument is not recorded.
        control()->SetNewProjectQuestion(
                [this]( const wxString& aTitle, const wxString&, const wxString& aName, bool aAllFiles )
                {
                    m_folderQuestions.push_back( aTitle + wxS( "|" ) + aName + ( aAllFiles ? wxS( "|all" ) : wxS( "" ) ) );
                    return m_newFolder;
                } );

        control()->SetCloneQuestion(
                [this]( ORVIL_MANAGER_CONTROL::CLONE_ANSWER& aAnswer )
                {
                    aAnswer = m_clone;
                    return true;
                } );
    }

    void TearDown() override
    {
        // These callbacks capture the fixture or locals of a test, so they are removed while the
        // control tool still exists.
        control()->SetNewProjectQuestion( nullptr );
        control()->SetCloneQuestion( nullptr );
        control()->SetSecretSaver( nullptr );
        m_common->m_GitTrackingEnabled = m_oldGit;
        GuiControlFixture::TearDown();
        git_libgit2_shutdown();
    }

    wxString file( const wxString& aRelative ) const { return m_dir.File( aRelative ); }

    // The tree's timers would start git work on their own between two steps of a test. They are
    // stopped after each project load made through this fixture.
    void stopTreeTimers()
    {
        m_frame->GetProjectTreePane()->GetGitSyncTimer().Stop();
        m_frame->GetProjectTreePane()->GetGitStatusTimer().Stop();
    }

    /// A bare repository aName.git holding aFiles (relative path, text) in one commit; its URL.
    wxString remote( const wxString& aName, const std::vector<std::pair<wxString, std::string>>& aFiles )
    {
        // A normal repository with a working folder is needed to commit the files; the bare one
        // that the tests clone from is then made as a clone of it.
        const wxString  work = file( wxS( "src-" ) + aName );
        git_repository* repo = nullptr;
        EXPECT_EQ( git_repository_init( &repo, work.utf8_string().c_str(), 0 ), 0 );

        std::vector<wxString> names;

        for( const auto& [name, text] : aFiles )
        {
            // Makes missing parents too, so a name such as "a/a.orvil_pro" works without further
            // preparation.
            wxFileName::Mkdir( wxFileName( work + wxS( "/" ) + name ).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
            EXPECT_TRUE( WriteTextFile( work + wxS( "/" ) + name, text ) );
            names.push_back( name );
        }

        GIT_COMMIT_HANDLER commit( repo );
        EXPECT_EQ( commit.PerformCommit( names, wxS( "files" ), wxS( "T" ), wxS( "t@example.org" ) ), 0 );
        git_repository_free( repo );

        const wxString    bare = file( aName + wxS( ".git" ) );
        git_clone_options options = GIT_CLONE_OPTIONS_INIT;
        options.bare = 1;
        git_repository* made = nullptr;
        EXPECT_EQ( git_clone( &made, work.utf8_string().c_str(), bare.utf8_string().c_str(), &options ), 0 );
        git_repository_free( made );
        return wxS( "file://" ) + bare;
    }

    // The connection type is the index of the choice: 0 is stored as "https", 1 as "ssh" and 2 as
    // "local", as the first test checks. The URL does not have to match it.
    ORVIL_MANAGER_CONTROL::CLONE_ANSWER cloneOf( const wxString& aUrl, int aConnType = 2 )
    {
        ORVIL_MANAGER_CONTROL::CLONE_ANSWER answer;
        answer.name = wxS( "boards" );
        answer.location = aUrl;
        answer.url = aUrl;
        answer.connType = aConnType;
        answer.username = wxS( "ada" );
        return answer;
    }

    int newFromRepository()
    {
        // Opening the cloned project can start the timers again, so they are stopped before the
        // result is returned.
        int result = control()->NewFromRepository( ORVIL_MANAGER_ACTIONS::newFromRepository.MakeEvent() );
        stopTreeTimers();
        return result;
    }

    COMMON_SETTINGS*                          m_common = nullptr;
    bool                                      m_oldGit = false;
    wxString                                  m_ownUrl;
    wxString                                  m_project;
    ORVIL_MANAGER_CONTROL::NEW_PROJECT_ANSWER m_newFolder;
    ORVIL_MANAGER_CONTROL::CLONE_ANSWER       m_clone;
    std::vector<wxString>                     m_folderQuestions;
};
} // namespace


TEST_F( GuiManagerClone, OpensTheFirstProjectAndRemembersTheConnection )
{
    // "b" is given before "a", yet a/a.orvil_pro is expected to open, so the first project goes by
    // path and not by the order given here.
    const wxString url = remote( wxS( "two" ), { { wxS( "b/b.orvil_pro" ), "{}\n" },
                                                 { wxS( "a/a.orvil_pro" ), "{}\n" },
                                                 { wxS( "readme.txt" ), "r" } } );
    DIALOG_LOG dialogs;

    // All three cases clone the same file URL. Only the chosen type differs, which shows that the
    // stored type comes from the answer and is not derived from the URL.
    const std::pair<int, const char*> cases[] = { { 2, "local" }, { 1, "ssh" }, { 0, "https" } };

    for( const auto& [choice, stored] : cases )
    {
        SCOPED_TRACE( stored );
        // Each case gets a folder of its own, for example "work/ssh", so no clone meets the files
        // of another.
        const wxString folder = file( wxS( "work/" ) + wxString::FromUTF8( stored ) );
        m_folderQuestions.clear();
        m_clone = cloneOf( url, choice );
        m_clone.sshKey = wxS( "/keys/id_test" );
        m_newFolder = { folder, true };

        // If the command fails, its first message is printed; the test for an empty list keeps
        // that from indexing nothing.
        ASSERT_EQ( newFromRepository(), 0 ) << ( dialogs.m_messages.empty() ? wxString() : dialogs.m_messages[0] );
        EXPECT_EQ( m_folderQuestions, std::vector<wxString>{ wxS( "Create New Project|boards|all" ) } );
        EXPECT_EQ( m_frame->GetProjectFileName(), folder + wxS( "/a/a.orvil_pro" ) );
        // The other project is not opened, but it must have been cloned as well.
        EXPECT_TRUE( wxFileName::FileExists( folder + wxS( "/b/b.orvil_pro" ) ) );

        PROJECT_LOCAL_SETTINGS& settings = m_frame->Prj().GetLocalSettings();
        EXPECT_EQ( settings.m_GitRepoType, wxString::FromUTF8( stored ) );
        EXPECT_EQ( settings.m_GitRepoUsername, wxS( "ada" ) );
        EXPECT_EQ( settings.m_GitSSHKey, wxS( "/keys/id_test" ) );
    }

    EXPECT_TRUE( dialogs.m_messages.empty() );
}


TEST_F( GuiManagerClone, FailuresExplainThemselvesAndLeaveTheOpenProjectAlone )
{
    PROJECT_TREE* tree = m_frame->GetProjectTreePane()->GetProjectTree();
    QOGIT_COMMON* own = tree->GetGitCommon();
    ASSERT_NE( own->GetRepo(), nullptr );
    git_repository* ownRepo = own->GetRepo();
    // Serves as a mark on the open project's connection. A clone that borrowed this object and
    // reset its state would clear it, which the last check would show.
    own->SetCancelled( true );

    // Cloning this one succeeds; the failure comes later, when no project file is found.
    const wxString empty = remote( wxS( "empty" ), { { wxS( "readme.txt" ), "r" } } );

    struct CASE
    {
        ORVIL_MANAGER_CONTROL::CLONE_ANSWER clone;
        wxString                            message;  ///< start of the message shown
        bool                                folderAsked;
    };

    ORVIL_MANAGER_CONTROL::CLONE_ANSWER plainHttp = cloneOf( wxS( "http://ada@git.example.org/r.git" ), 0 );
    // It is the password together with plain http that is refused. This happens before the folder
    // question, so the made-up host is not contacted.
    plainHttp.password = wxS( "secret" );

    const CASE cases[] = {
        { cloneOf( wxS( "file://" ) + file( wxS( "nowhere.git" ) ) ), wxS( "Could not clone the repository" ), true },
        { cloneOf( empty ), wxS( "No project files were found in the repository." ), true },
        { plainHttp, wxS( "A password is never sent to 'git.example.org' over plain http" ), false },
    };

    int round = 0;

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.clone.url );
        // A new log for each case, so exactly one message is expected every time.
        DIALOG_LOG dialogs;
        m_folderQuestions.clear();
        m_clone = c.clone;
        m_newFolder = { file( wxString::Format( wxS( "work/f%d" ), round++ ) ), true };

        EXPECT_EQ( newFromRepository(), -1 );
        ASSERT_EQ( dialogs.m_messages.size(), 1u );
        EXPECT_TRUE( dialogs.m_messages[0].StartsWith( c.message ) ) << dialogs.m_messages[0];
        // Messages may name the host or the URL, but not the password.
        EXPECT_FALSE( dialogs.m_messages[0].Contains( wxS( "secret" ) ) );
        EXPECT_EQ( m_folderQuestions.size(), c.folderAsked ? 1u : 0u );
        EXPECT_EQ( m_frame->GetProjectFileName(), m_project );
    }

    // The open project's git connection is the one it had.
    EXPECT_EQ( tree->GetGitCommon(), own );
    // Comparing the pointers shows that the repository was not closed and opened again, which an
    // equal URL alone would not.
    EXPECT_EQ( own->GetRepo(), ownRepo );
    EXPECT_EQ( own->GetRemoteURL(), m_ownUrl );
    EXPECT_TRUE( own->IsCancelled() );
}


TEST_F( GuiManagerClone, PasswordGoesToTheSecretStoreOrIsReported )
{
    const wxString url = remote( wxS( "one" ), { { wxS( "p.orvil_pro" ), "{}\n" } } );
    // The accented letter makes sure that the password survives the conversion to the store and
    // back.
    const wxString password = wxS( "pw-\u00e9-7" );

    PRIVATE_SECRET_SERVICE service;
    std::string            error;

    // Where no secret service can be started, only this part is left out, with a note in the
    // output; the failing store below is tested in either case.
    if( service.Start( error ) )
    {
        DIALOG_LOG dialogs;
        m_clone = cloneOf( url );
        m_clone.password = password;
        m_newFolder = { file( wxS( "work/stored" ) ), true };

        ASSERT_EQ( newFromRepository(), 0 );
        EXPECT_TRUE( dialogs.m_messages.empty() );

        wxString stored;
        // The secret is filed under the repository URL and the user name, so both are needed to
        // find it again.
        EXPECT_TRUE( QOPLATFORM::SECRETS::LoadSecret( url, wxS( "ada" ), stored ) );
        EXPECT_EQ( stored, password );

        // The settings are written out here so that the file itself can be searched for the
        // password.
        ASSERT_TRUE( m_frame->Prj().GetLocalSettings().SaveToFile( file( wxS( "work/stored" ) ), true ) );
        EXPECT_EQ( ReadTextFile( file( wxS( "work/stored/p.orvil_prl" ) ) ).find( password.utf8_string() ),
                   std::string::npos );
    }

    else
    {
        std::cout << "no secret service, the stored password is not checked: " << error << std::endl;
    }

    service.Stop();

    // A store that fails is reported; the password is kept nowhere.
    std::vector<wxString> saved;
    // Stands in for the store and reports failure by returning false. What it was given is kept as
    // "service|key|secret".
    control()->SetSecretSaver(
            [&]( const wxString& aService, const wxString& aKey, const wxString& aSecret )
            {
                saved.push_back( aService + wxS( "|" ) + aKey + wxS( "|" ) + aSecret );
                return false;
            } );

    DIALOG_LOG dialogs;
    m_clone = cloneOf( url );
    m_clone.password = password;
    m_newFolder = { file( wxS( "work/failed" ) ), true };

    // The clone itself still counts as successful; only the message tells that the password was
    // not stored.
    ASSERT_EQ( newFromRepository(), 0 );
    EXPECT_EQ( saved, std::vector<wxString>{ url + wxS( "|ada|" ) + password } );
    ASSERT_EQ( dialogs.m_messages.size(), 1u );
    EXPECT_TRUE( dialogs.m_messages[0].StartsWith( wxS( "The password could not be stored" ) ) );

    // The log has been captured since SetUp(), so this covers both parts of the test.
    for( const LOG_CAPTURE::RECORD& record : m_log->Records() )
        EXPECT_FALSE( record.text.Contains( password ) ) << record.text;
}
