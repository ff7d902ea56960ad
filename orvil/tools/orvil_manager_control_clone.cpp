// Cloning a project from a git repository.
#include <tools/orvil_manager_control.h>

#include <memory>

#include <wx/translation.h>

#include <display_error.h>
#include <dialogs/git/dialog_git_repository.h>
#include <progress/wx_progress_reporters.h>
#include <project.h>
#include <project_file.h>
#include <qogit_common.h>
#include <qogit_utils.h>
#include <qoplatform/secrets.h>

#include <frame/orvil_manager_frame.h>


// On Cancel the answer is left untouched, so callers may use it only when this returns true.
bool ORVIL_MANAGER_CONTROL::askCloneRepository( CLONE_ANSWER& aAnswer )
{
    if( m_askClone )
        return m_askClone( aAnswer );

    DIALOG_GIT_REPOSITORY dialog( m_frame, nullptr, wxEmptyString );
    dialog.SetTitle( _( "Clone Project from Git Repository" ) );

    if( dialog.ShowModal() != wxID_OK )
        return false;

    aAnswer.name = dialog.GetRepoName();
    aAnswer.location = dialog.GetUrl();
    // Falls back to the plain address when the dialog has no full one. The location above stays
    // the plain address in both cases, because it names the stored password.
    aAnswer.url = dialog.GetFullUrl().IsEmpty() ? dialog.GetUrl() : dialog.GetFullUrl();
    aAnswer.connType = dialog.GetConnectionType();
    aAnswer.sshKey = dialog.GetSshKeyPath();
    aAnswer.username = dialog.GetUserName();
    aAnswer.password = dialog.GetPassword();
    return true;
}


// Asks for the repository and a target folder, clones, loads the first project found, and then
// stores the login details. Nothing is stored unless the clone succeeded and held a project; all
// earlier exits return -1.
int ORVIL_MANAGER_CONTROL::NewFromRepository( const TOOL_EVENT& aEvent )
{
    CLONE_ANSWER answer;

    if( !askCloneRepository( answer ) )
        return -1;

    // Refused before any folder is made.
    if( QogitPasswordTravelsInClear( answer.url, answer.password ) )
    {
        DisplayErrorMessage( m_frame, QogitClearPasswordRefusal( answer.url ) );
        return -1;
    }

    // Only the folder of this file is used for the clone. The project that gets loaded is named by
    // the repository, not by the file name chosen here.
    const wxFileName projectFile = CheckNewProjectFolder( answer.name, true );

    if( !projectFile.IsOk() || projectFile.GetFullPath().IsEmpty() )
        return -1;

    wxString sshKey;

    // Made absolute because the path is also kept in the project's settings, where a relative one
    // would later depend on the working directory.
    if( !answer.sshKey.IsEmpty() )
    {
        wxFileName key( answer.sshKey );
        key.MakeAbsolute();
        sshKey = key.GetFullPath();
    }

    // A git state of its own: a failed clone leaves the open project's connection as it was.
    QOGIT_COMMON      git;
    // The handler keeps working on git through this pointer, so git must be declared first and
    // thereby destroyed last.
    GIT_CLONE_HANDLER handler( &git );
    git.SetCancelled( false );

    // The remote comes first: updateConnectionType gets no argument and has to work from what git
    // already holds.
    git.SetRemote( answer.url );
    git.SetPassword( wxEmptyString );
    git.updateConnectionType();
    handler.SetClonePath( projectFile.GetPath() );
    git.SetUsername( answer.username );
    git.SetPassword( answer.password );
    git.SetSSHKey( sshKey );

    handler.SetProgressReporter(
            std::make_unique<WX_PROGRESS_REPORTER>( m_frame, _( "Clone Repository" ), 1, 0, true ) );

    bool cloned = handler.PerformClone();
    // Drops the progress window before any message box is shown.
    handler.SetProgressReporter( nullptr );

    if( !cloned )
    {
        DisplayErrorMessage( m_frame, handler.GetErrorString() );
        return -1;
    }

    std::vector<wxString> projects = git.GetProjectDirs();

    if( projects.empty() )
    {
        DisplayErrorMessage( m_frame, _( "No project files were found in the repository." ) );
        return -1;
    }

    // The found paths are relative to the clone folder: /work/amp/ and hw/main give
    // /work/amp/hw/main. With several projects the first one is opened.
    m_frame->LoadProject( wxFileName( projectFile.GetPathWithSep() + projects.front() ) );

    if( !answer.password.IsEmpty() )
    {
        bool stored = m_saveSecret ? m_saveSecret( answer.location, answer.username, answer.password )
                                   : QOPLATFORM::SECRETS::SaveSecret( answer.location, answer.username,
                                                                      answer.password );

        // Never kept anywhere else: the user is asked again next time.
        if( !stored )
        {
            DisplayErrorMessage( m_frame, _( "The password could not be stored in the desktop's secret store. It was "
                                             "not saved anywhere else; you will be asked for it again." ) );
        }
    }

    // Fetched after LoadProject, so that the values go to the cloned project and not to the one
    // open before. The password is not among them.
    PROJECT_LOCAL_SETTINGS& settings = m_frame->Prj().GetLocalSettings();
    settings.m_GitRepoUsername = answer.username;
    settings.m_GitSSHKey = sshKey;
    // Any type other than 0 and 1 is recorded as local.
    settings.m_GitRepoType = answer.connType == 0 ? wxS( "https" ) : answer.connType == 1 ? wxS( "ssh" ) : wxS( "local" );
    return 0;
}
