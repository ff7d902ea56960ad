/*
 * Runs the git commands of the project tree: creating a repository, committing, pulling, pushing,
 * fetching, switching branches, syncing and turning git integration on or off. bindGitCommands
 * ties menu ids to handlers, and the handlers work on one QOGIT_COMMON taken from the tree, which
 * carries the repository pointer and the git-action mutex. The commit, conflict, revert and index
 * handlers take that mutex before a helper works on the raw pointer, and test the pointer again
 * once they hold it. Pull, push, fetch and a successful commit end by starting a one-shot timer.
 */
#include <tree/project_tree_pane.h>

#include <chrono>
#include <set>
#include <thread>

#include <git2.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>
#include <wx/treectrl.h>

#include <display_error.h>
#include <file_ext.h>
#include <pgm_base.h>
#include <project.h>
#include <project_file.h>
#include <qogit_common.h>
#include <qogit_utils.h>
#include <qoplatform/secrets.h>
#include <settings_manager.h>
#include <trace_helpers.h>

#include <dialogs/git/dialog_git_commit.h>
#include <dialogs/git/dialog_git_repository.h>
#include <dialogs/git/dialog_git_switch.h>
#include <progress/wx_progress_reporters.h>
#include <frame/orvil_manager_frame.h>
#include <tree/project_tree.h>
#include <tree/project_tree_item.h>

namespace
{
/// The open project, or null.
PROJECT* gitCommandProject()
{
    // PgmOrNull has to come first, because Pgm() is dereferenced right after it.
    if( !PgmOrNull() || !Pgm().GetSettingsManager().IsProjectOpen() )
        return nullptr;

    PROJECT& project = Pgm().GetSettingsManager().Prj();
    // The null project counts as no project, so callers need a single null test.
    return project.IsNullProject() ? nullptr : &project;
}


/// Takes the git-action mutex for a command on the GUI thread: background work holds it only
/// briefly, so a few seconds are waited at most.
bool treeLockGitCommand( std::unique_lock<std::mutex>& aLock )
{
    // 100 tries with a 20 ms pause come to about 2 seconds, during which the GUI thread is
    // blocked. aLock must arrive deferred: try_lock on a lock that already owns its mutex throws.
    // After a false result the caller holds nothing and has to leave the repository alone.
    for( int i = 0; i < 100; ++i )
    {
        if( aLock.try_lock() )
            return true;

        std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
    }

    wxLogTrace( traceGit, wxS( "treeLockGitCommand: another git operation is running" ) );
    return false;
}


// Returns a fresh reporter by unique_ptr, so the handler that receives it owns it and no two
// commands share one.
std::unique_ptr<PROGRESS_REPORTER> treeFetchProgress( wxWindow* aParent )
{
    return std::make_unique<WX_PROGRESS_REPORTER>( aParent, _( "Fetch Remote" ), 1, 0, true );
}


/// Whether aPath lies inside the folder aDir (with a trailing separator), compared by whole
/// path components.
bool treeIsInsideFolder( const wxString& aPath, const wxString& aDir )
{
    // The added slash keeps sibling folders apart: for "/work/amp" the prefix becomes
    // "/work/amp/", so "/work/amp/a.txt" is inside while "/work/amp2/a.txt" is not.
    wxString dir = aDir.EndsWith( wxS( "/" ) ) ? aDir : aDir + wxS( "/" );
    return aPath.StartsWith( dir );
}
} // namespace


// Two commit ids share onGitCommit, and the branch chooser shares onGitSwitchBranch with a whole
// range of ids for single branches. Those two handlers therefore look at the event id to learn
// which entry was picked.
void PROJECT_TREE_PANE::bindGitCommands()
{
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onArchiveDirectory, this, PTP_ARCHIVE );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onGitInitializeProject, this, PTP_GIT_INIT );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onGitCommit, this, PTP_GIT_COMMIT_PROJECT );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onGitCommit, this, PTP_GIT_COMMIT_FILE );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onGitSyncProject, this, PTP_GIT_SYNC );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onGitFetch, this, PTP_GIT_FETCH );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onGitPush, this, PTP_GIT_PUSH );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onGitPull, this, PTP_GIT_PULL );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onGitResolveConflict, this, PTP_GIT_RESOLVE_CONFLICT );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onGitRevert, this, PTP_GIT_REVERT );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onGitRemoveVCS, this, PTP_GIT_TOGGLE_INTEGRATION );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onGitRemoveFromIndex, this, PTP_GIT_REMOVE_FROM_INDEX );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onGitSwitchBranch, this, PTP_GIT_SWITCH_BRANCH );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onGitSwitchBranch, this, PTP_GIT_BRANCH_FIRST, PTP_GIT_BRANCH_LAST );
}


// Creates the repository, then asks for a remote, sets it up, fetches from it and stores the
// credentials. Leaving at a later step does not undo the earlier ones: if the user skips the
// remote, the new repository stays and nothing is fetched or stored.
void PROJECT_TREE_PANE::onGitInitializeProject( wxCommandEvent& aEvent )
{
    // A missing root item gives an empty folder, which the next test turns into an error message.
    PROJECT_TREE_ITEM* rootData = itemDataOf( tree()->GetRootItem() );
    wxString           dir = rootData ? rootData->GetDir() : wxString();

    if( dir.IsEmpty() )
    {
        wxLogError( _( "Failed to initialize git project: project directory is empty." ) );
        return;
    }

    QOGIT_COMMON*    common = tree()->GetGitCommon();
    GIT_INIT_HANDLER handler( common );
    wxWindow*        parent = wxGetTopLevelParent( this );

    if( handler.IsRepository( dir ) )
    {
        DisplayInfoMessage( parent, _( "The selected directory is already a Git project." ) );
        return;
    }

    if( handler.InitializeRepository( dir ) != 0 )
    {
        DisplayErrorMessage( m_Parent, _( "Failed to initialize Git project." ), handler.GetErrorString() );
        return;
    }

    // The cancel flag is cleared before the fetch further down; onGitRemoveVCS does the same when
    // it opens a repository.
    common->SetCancelled( false );

    // git_repository_workdir returns null for a bare repository, in which case the project folder
    // is left as it was.
    if( const char* workdir = common->GetRepo() ? git_repository_workdir( common->GetRepo() ) : nullptr )
    {
        common->SetProjectDir(
                QOGIT::PROJECT_GIT_UTILS::ComputeSymlinkPreservingWorkDir( dir, wxString::FromUTF8( workdir ) ) );
    }

    RemoteConfig config;

    // When askRemote is set it replaces the dialog completely and fills config itself; a false
    // result means the same as Skip.
    if( m_gitDialogs.askRemote )
    {
        if( !m_gitDialogs.askRemote( parent, config ) )
            return;
    }
    else
    {
        DIALOG_GIT_REPOSITORY dialog( parent, common->GetRepo(), wxEmptyString );
        dialog.SetTitle( _( "Set default remote" ) );
        dialog.GetCancelButton()->SetLabel( _( "Skip" ) );
        dialog.Layout();

        if( dialog.ShowModal() != wxID_OK )
            return;

        // The recognised address keeps what the field loses ("ssh://", the SSH user).
        config.url = dialog.GetFullUrl().IsEmpty() ? dialog.GetUrl() : dialog.GetFullUrl();
        config.username = dialog.GetUserName();
        config.password = dialog.GetPassword();
        config.sshKey = dialog.GetSshKeyPath().IsEmpty() ? wxString()
                                                          : wxFileName( dialog.GetSshKeyPath() ).GetFullPath();
        config.connType = dialog.GetConnectionType();
    }

    if( !handler.SetupRemote( config ) )
    {
        DisplayErrorMessage( m_Parent, _( "Failed to set default remote." ), handler.GetErrorString() );
        return;
    }

    GIT_PULL_HANDLER pull( common );
    pull.SetProgressReporter( treeFetchProgress( this ) );
    // The result is not consulted: the credentials below are stored whether or not the remote
    // could be reached.
    pull.PerformFetch( false );

    // The password goes to the secret store only; nothing to store without one.
    if( !config.password.IsEmpty() )
        QOPLATFORM::SECRETS::SaveSecret( common->GetRemoteURL(), config.username, config.password );

    if( PROJECT* project = gitCommandProject() )
    {
        PROJECT_LOCAL_SETTINGS& settings = project->GetLocalSettings();
        // onGitRemoveVCS reads the user name and key back from these settings when integration is
        // turned on again.
        settings.m_GitRepoUsername = config.username;
        settings.m_GitSSHKey = config.sshKey;
        // Type 1 is stored as "ssh" and 0 as "https"; another value, such as 2, becomes "local".
        settings.m_GitRepoType = config.connType == 1   ? wxS( "ssh" )
                                 : config.connType == 0 ? wxS( "https" )
                                                        : wxS( "local" );
    }
}


// Works in three stages: read the file states under the mutex, let the user choose files and
// message with the mutex free, then take it again to commit. Holding it while the dialog is open
// would block other git work for as long as the user thinks.
void PROJECT_TREE_PANE::onGitCommit( wxCommandEvent& aEvent )
{
    std::vector<PROJECT_TREE_ITEM*> selection = GetSelectedData();
    QOGIT_COMMON*                   common = tree()->GetGitCommon();

    if( !common->GetRepo() )
    {
        wxMessageBox( _( "The selected directory is not a Git project." ), wxMessageBoxCaptionStr, wxOK | wxCENTRE );
        return;
    }

    GIT_USER_CONFIG    author = GIT_CONFIG_HANDLER( common ).GetUserConfig();
    GIT_STATUS_HANDLER status( common );
    std::map<wxString, FileStatus> states;
    wxString                       workdir;

    {
        std::unique_lock<std::mutex> lock( common->GetGitActionMutex(), std::defer_lock );

        // The earlier repository test ran without the mutex, so the pointer is tested again here.
        // Failing at this point ends the command without a message.
        if( !treeLockGitCommand( lock ) || !common->GetRepo() )
            return;

        states = status.GetFileStatus();
        workdir = status.GetWorkingDirectory();
    }

    // Holds the selected files by the path the tree uses. Folders are left out, so selecting a
    // folder does not select the files in it.
    std::set<wxString> selected;

    for( PROJECT_TREE_ITEM* item : selection )
    {
        if( item->GetType() != TREE_FILE_TYPE::DIRECTORY )
            selected.insert( item->GetFileName() );
    }

    PROJECT* project = gitCommandProject();
    // Needed below to recognise the backup folder; without an open project the name comes from the
    // tree's folder.
    wxString projectName = project ? project->GetProjectName() : wxFileName( m_treeDir ).GetName();

    // Paths as the tree shows them: the work folder seen through the project folder's links.
    wxString linkedWorkdir = common->GetProjectDir();

    // The slash is needed because treeForm joins this string directly to a relative path.
    if( !linkedWorkdir.IsEmpty() && !linkedWorkdir.EndsWith( wxS( "/" ) ) )
        linkedWorkdir += wxS( "/" );

    // Swaps the real work folder for the linked one. With workdir "/data/repo/" and linkedWorkdir
    // "/home/proj/", "/data/repo/sub/a.txt" becomes "/home/proj/sub/a.txt". A path outside
    // workdir, or an empty linkedWorkdir, leaves the path unchanged.
    auto treeForm = [&]( const wxString& aPath )
    {
        wxString relative;

        if( !linkedWorkdir.IsEmpty() && aPath.StartsWith( workdir, &relative ) )
            return linkedWorkdir + relative;

        return aPath;
    };

    // Maps paths relative to the work folder to their raw git status; this is what the user gets
    // to choose from.
    std::map<wxString, int> candidates;
    const bool              onlySelected = aEvent.GetId() == PTP_GIT_COMMIT_FILE;

    for( const auto& [path, state] : states )
    {
        wxString treePath = treeForm( path );

        // Unchanged and ignored files have nothing to commit, and conflicted ones are kept out of
        // the choice.
        if( state.status == GIT_FILE_STATE_CURRENT || state.status == GIT_FILE_STATE_CONFLICT
            || state.status == GIT_FILE_STATE_IGNORED )
        {
            continue;
        }

        // The repository may reach beyond the project, so changes outside the tree's folder are
        // not offered. With no tree folder nothing is offered at all.
        if( m_treeDir.IsEmpty() || !treeIsInsideFolder( treePath, m_treeDir ) )
            continue;

        wxFileName fn( treePath );

        // Lock files, backup files and the contents of the backup folder are not offered, even if
        // git reports them as changed. For a project "amp", a file in "/work/amp-backups" is
        // skipped.
        if( fn.GetExt().CmpNoCase( wxString::FromUTF8( FILEEXT::LockFileExtension ) ) == 0
            || fn.GetFullName().StartsWith( wxString::FromUTF8( FILEEXT::LockFilePrefix ) )
            || fn.GetFullName().EndsWith( wxString::FromUTF8( FILEEXT::BackupFileSuffix ) )
            || fn.GetPath().Contains( projectName + wxS( "-backups" ) ) )
        {
            continue;
        }

        // The comparison uses the tree form, because the selection holds tree paths; the raw path
        // would miss files seen through a link.
        if( onlySelected && !selected.count( treePath ) )
            continue;

        wxString key = path;
        // The key is cut from the raw path and not from treePath, since workdir is the real
        // folder: "/data/repo/sub/a.txt" gives "sub/a.txt". A path outside workdir stays whole.
        key.StartsWith( workdir, &key );
        candidates[key] = static_cast<int>( state.gitStatus );
    }

    std::vector<wxString> files;
    wxString              message;
    wxString              authorName;
    wxString              authorEmail;
    wxWindow*             parent = wxGetTopLevelParent( this );

    // When askCommit is set it stands in for the dialog and fills the same four results, so the
    // checks below cover both ways.
    if( m_gitDialogs.askCommit )
    {
        if( !m_gitDialogs.askCommit( parent, candidates, author.authorName, author.authorEmail, files, message,
                                     authorName, authorEmail ) )
        {
            return;
        }
    }
    else
    {
        DIALOG_GIT_COMMIT dialog( parent, common->GetRepo(), author.authorName, author.authorEmail, candidates );

        if( dialog.ShowModal() != wxID_OK )
            return;

        files = dialog.GetSelectedFiles();
        message = dialog.GetCommitMessage();
        authorName = dialog.GetAuthorName();
        authorEmail = dialog.GetAuthorEmail();
    }

    if( message.IsEmpty() )
    {
        wxMessageBox( _( "Discarding commit due to empty commit message." ), wxMessageBoxCaptionStr, wxOK | wxCENTRE );
        return;
    }

    if( files.empty() )
    {
        wxMessageBox( _( "Discarding commit due to empty file selection." ), wxMessageBoxCaptionStr, wxOK | wxCENTRE );
        return;
    }

    // Starts as a failure, so that not getting the mutex ends in the error message below.
    int      result = -1;
    wxString error;

    {
        std::unique_lock<std::mutex> lock( common->GetGitActionMutex(), std::defer_lock );

        // The repository may have been replaced or dropped while the dialog was open, hence the
        // new test. The mutex stays held until the error text has been read.
        if( treeLockGitCommand( lock ) && common->GetRepo() )
        {
            GIT_COMMIT_HANDLER handler( common->GetRepo() );
            result = handler.PerformCommit( files, message, authorName, authorEmail );
            error = handler.GetErrorString();
        }
        else
        {
            error = _( "Another git operation is running." );
        }
    }

    if( result == 0 )
    {
        wxLogTrace( traceGit, wxS( "Created commit" ) );
        // Fires once after 500 ms. Starting a running timer again restarts it, so commands in
        // quick succession lead to one refresh instead of several.
        m_gitStatusTimer.StartOnce( 500 );
    }
    else
    {
        wxMessageBox( wxString::Format( _( "Failed to create commit: %s" ), error ), wxMessageBoxCaptionStr,
                      wxOK | wxCENTRE );
    }
}


void PROJECT_TREE_PANE::onGitPull( wxCommandEvent& aEvent )
{
    QOGIT_COMMON* common = tree()->GetGitCommon();

    if( !common->GetRepo() )
        return;

    GIT_PULL_HANDLER handler( common );
    handler.SetProgressReporter( treeFetchProgress( this ) );

    // Only a negative result counts as failure here, whereas onGitPush treats any nonzero result
    // as one.
    if( handler.PerformPull() < 0 )
        DisplayErrorMessage( m_Parent, _( "Failed to pull project" ), handler.GetErrorString() );

    // Started after a failed pull as well.
    m_gitStatusTimer.StartOnce( 500 );
}


void PROJECT_TREE_PANE::onGitPush( wxCommandEvent& aEvent )
{
    QOGIT_COMMON* common = tree()->GetGitCommon();

    if( !common->GetRepo() )
        return;

    GIT_PUSH_HANDLER handler( common );
    handler.SetProgressReporter( treeFetchProgress( this ) );

    if( handler.PerformPush() != 0 )
        DisplayErrorMessage( m_Parent, _( "Failed to push project" ), handler.GetErrorString() );

    // As with a pull, the timer is started whatever the outcome.
    m_gitStatusTimer.StartOnce( 500 );
}


void PROJECT_TREE_PANE::onGitFetch( wxCommandEvent& aEvent )
{
    // Guards against a tree that does not exist yet or carries no git data, since both are
    // dereferenced below.
    if( !m_TreeProject || !m_TreeProject->GetGitCommon() )
        return;

    GIT_PULL_HANDLER handler( m_TreeProject->GetGitCommon() );
    handler.PerformFetch( false );
    m_gitStatusTimer.StartOnce( 500 );
}


// The chooser entry asks for a branch, while the entries in the branch range name one directly.
// Both ways end in the same SwitchToBranch call.
void PROJECT_TREE_PANE::onGitSwitchBranch( wxCommandEvent& aEvent )
{
    QOGIT_COMMON* common = tree()->GetGitCommon();

    if( !common->GetRepo() )
        return;

    GIT_BRANCH_HANDLER handler( common );
    wxString           branch;

    if( aEvent.GetId() == PTP_GIT_SWITCH_BRANCH )
    {
        wxWindow* parent = wxGetTopLevelParent( this );
        int       answer = wxID_CANCEL;

        if( m_gitDialogs.askBranch )
        {
            answer = m_gitDialogs.askBranch( parent, branch );
        }
        else
        {
            DIALOG_GIT_SWITCH dialog( parent, common->GetRepo() );
            answer = dialog.ShowModal();
            branch = dialog.GetBranchName();
        }

        // wxID_ADD asks for a new branch: it is created first and then switched to like an
        // existing one. An answer other than wxID_ADD or wxID_OK leaves without switching.
        if( answer == wxID_ADD )
        {
            // The lock lives in this block alone, so the mutex is free again before SwitchToBranch
            // runs.
            std::unique_lock<std::mutex> lock( common->GetGitActionMutex(), std::defer_lock );

            if( treeLockGitCommand( lock ) && common->GetRepo() )
                QOGIT::PROJECT_GIT_UTILS::CreateBranch( common->GetRepo(), branch );
        }
        else if( answer != wxID_OK )
        {
            return;
        }
    }
    else
    {
        std::vector<wxString> names = common->GetBranchNames();
        size_t                position = size_t( aEvent.GetId() - PTP_GIT_SWITCH_BRANCH );

        // The names are read afresh, and the list may have become shorter since the menu was
        // built, so a position past its end is ignored.
        if( position >= names.size() )
            return;

        branch = names[position];
    }

    wxLogTrace( traceGit, wxS( "onGitSwitchBranch: Switching to branch '%s'" ), branch );

    if( handler.SwitchToBranch( branch ) != 0 )
        DisplayErrorMessage( m_Parent, handler.GetErrorString() );
}


// Flips the project's integration flag and brings the repository into line with it: turning it off
// frees the repository and clears the tree's icons, turning it on opens the repository again.
void PROJECT_TREE_PANE::onGitRemoveVCS( wxCommandEvent& aEvent )
{
    PROJECT*      project = gitCommandProject();
    QOGIT_COMMON* common = tree()->GetGitCommon();

    // The flag lives in the project's local settings, so without a project there is nothing to
    // flip.
    if( !project )
        return;

    PROJECT_LOCAL_SETTINGS& settings = project->GetLocalSettings();
    settings.m_GitIntegrationDisabled = !settings.m_GitIntegrationDisabled;

    wxLogTrace( traceGit, wxS( "onGitRemoveVCS: Git integration %s" ),
                settings.m_GitIntegrationDisabled ? wxS( "disabled" ) : wxS( "enabled" ) );

    if( settings.m_GitIntegrationDisabled )
    {
        // Freed under the mutex, so that no background task is using it.
        {
            std::lock_guard<std::mutex> lock( common->GetGitActionMutex() );
            git_repository*             repo = common->GetRepo();
            QOGIT::PROJECT_GIT_UTILS::RemoveVCS( repo, wxEmptyString, false, nullptr );
            // Cleared before the mutex is released, so the next holder finds null instead of a
            // freed repository.
            common->SetRepo( nullptr );
        }

        m_gitIconsInitialized = false;
        releaseStates( m_shownStates );
        std::vector<wxTreeItemId> items;

        if( tree()->GetRootItem().IsOk() )
        {
            items.push_back( tree()->GetRootItem() );
            tree()->collectItems( tree()->GetRootItem(), items );
        }

        // Takes the git icons off the items, as no status will replace them while integration is
        // off.
        for( const wxTreeItemId& item : items )
            tree()->SetItemState( item, wxTREE_ITEMSTATE_NONE );
    }
    else
    {
        wxString        dir = project->GetProjectPath();
        // A path that cannot be converted to the C library's encoding gives an empty buffer; repo
        // is then null, as if no repository had been found.
        wxCharBuffer    local = dir.mb_str( wxConvLibc );
        git_repository* repo = local.length() > 0 ? QOGIT::PROJECT_GIT_UTILS::GetRepositoryForFile( local.data() )
                                                  : nullptr;

        {
            std::lock_guard<std::mutex> lock( common->GetGitActionMutex() );

            // The old repository is freed and replaced under one lock, so nobody holding the mutex
            // sees the freed pointer. repo may be null here, which leaves the tree without a
            // repository although integration is on.
            if( git_repository* old = common->GetRepo() )
                git_repository_free( old );

            common->SetRepo( repo );
        }

        if( repo )
        {
            common->SetCancelled( false );

            if( const char* workdir = git_repository_workdir( repo ) )
            {
                common->SetProjectDir(
                        QOGIT::PROJECT_GIT_UTILS::ComputeSymlinkPreservingWorkDir( dir, wxString::FromUTF8( workdir ) ) );
            }

            // Restores what onGitInitializeProject put into the settings.
            common->SetUsername( settings.m_GitRepoUsername );
            common->SetSSHKey( settings.m_GitSSHKey );
        }
    }

    // Reached from both branches, so the new flag is written even if no repository was found.
    settings.SaveToFile( project->GetProjectPath() );
}


void PROJECT_TREE_PANE::onGitSyncProject( wxCommandEvent& aEvent )
{
    wxLogTrace( traceGit, wxS( "Syncing project" ) );
    QOGIT_COMMON* common = tree()->GetGitCommon();

    if( !common->GetRepo() )
    {
        wxLogTrace( traceGit, wxS( "sync: No git repository found" ) );
        return;
    }

    GIT_SYNC_HANDLER handler( common );
    handler.PerformSync();
}


void PROJECT_TREE_PANE::onGitResolveConflict( wxCommandEvent& aEvent )
{
    QOGIT_COMMON*                common = tree()->GetGitCommon();
    std::unique_lock<std::mutex> lock( common->GetGitActionMutex(), std::defer_lock );

    // The first test spares a command without a repository the wait for the mutex; the second is
    // needed because the pointer may have changed during that wait. The lock outlives the
    // temporary handler.
    if( common->GetRepo() && treeLockGitCommand( lock ) && common->GetRepo() )
        GIT_RESOLVE_CONFLICT_HANDLER( common->GetRepo() ).PerformResolveConflict();
}


void PROJECT_TREE_PANE::onGitRevert( wxCommandEvent& aEvent )
{
    QOGIT_COMMON*                common = tree()->GetGitCommon();
    std::unique_lock<std::mutex> lock( common->GetGitActionMutex(), std::defer_lock );

    // Same pattern as in onGitResolveConflict: test, lock, test again.
    if( common->GetRepo() && treeLockGitCommand( lock ) && common->GetRepo() )
        GIT_REVERT_HANDLER( common->GetRepo() ).PerformRevert();
}


// Collects the selected files relative to the repository root and passes them to the handler in
// one go.
void PROJECT_TREE_PANE::onGitRemoveFromIndex( wxCommandEvent& aEvent )
{
    QOGIT_COMMON* common = tree()->GetGitCommon();

    if( !common->GetRepo() )
        return;

    wxString              workdir = common->GetGitRootDirectory();
    std::vector<wxString> files;

    for( PROJECT_TREE_ITEM* item : GetSelectedData() )
    {
        wxString relative;

        // StartsWith both filters and converts: with root "/work/amp/", "/work/amp/sub/a.txt" is
        // added as "sub/a.txt", and a file elsewhere is skipped. Folders are skipped too.
        if( item->GetType() != TREE_FILE_TYPE::DIRECTORY && item->GetFileName().StartsWith( workdir, &relative ) )
            files.push_back( relative );
    }

    std::unique_lock<std::mutex> lock( common->GetGitActionMutex(), std::defer_lock );

    // The paths were gathered without the mutex; it is held from here until the handler is done.
    if( treeLockGitCommand( lock ) && common->GetRepo() )
    {
        GIT_REMOVE_FROM_INDEX_HANDLER handler( common->GetRepo() );
        handler.AddFiles( files );
        handler.PerformRemoveFromIndex();
    }
}
