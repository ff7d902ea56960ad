#include <frame/orvil_manager_frame.h>

#include <wx/filename.h>

#include <common_settings.h>
#include <local_history.h>
#include <pgm_base.h>
#include <project.h>
#include <project_file.h>
#include <qoway.h>
#include <settings_manager.h>
#include <usage_sync.h>

#include <progress/wx_progress_reporters.h>

#include <dialogs/dialog_multi_board_setup.h>
#include <tree/project_tree_pane.h>


bool ORVIL_MANAGER_FRAME::OpenProject( const wxFileName& aProjectFileName )
{
    // LoadProject remembers a container, and clears it for any other project.
    if( !LoadProject( aProjectFileName ) )
        return false;

    PROJECT&      project = Prj();
    PROJECT_FILE& projectFile = project.GetProjectFile();

    if( !projectFile.IsContainer() )
        return true;

    wxFileName fn( project.GetProjectFullName() );

    if( projectFile.SubProjects().empty() )
    {
        DIALOG_MULTI_BOARD_SETUP dlg( this, projectFile, fn.GetFullName() );
        dlg.ShowModal();
        projectFile.SaveToFile( fn.GetPath() );
    }

    EnsureMbsFile( projectFile, fn.GetName() );
    USAGE_SYNC::Instance().TrackEvent( "mbs.setup", "orvil" );
    projectFile.SaveToFile( fn.GetPath() );

    UpdateStatusBarText();
    SetTitle( fn.GetName() + wxS( "  \u2014  " ) + wxS( "Nuv" ) );
    return true;
}


void ORVIL_MANAGER_FRAME::RefreshProjectTree()
{
    m_leftWin->ReCreateTreePrj();
}


void ORVIL_MANAGER_FRAME::ReCreateTreePrj()
{
    m_leftWin->ReCreateTreePrj();
}


bool ORVIL_MANAGER_FRAME::projectWriteGuarded() const
{
    if( Prj().IsNullProject() )
        return false;

    PROJECT_FILE&           projectFile = Prj().GetProjectFile();
    PROJECT_LOCAL_SETTINGS& local = Prj().GetLocalSettings();

    return projectFile.IsWriteGuarded() || projectFile.IsSaveHeld() || local.IsWriteGuarded()
           || local.IsSaveHeld();
}


void ORVIL_MANAGER_FRAME::enforceHistorySizeLimit( const wxString& aProjectPath )
{
    COMMON_SETTINGS* common = PgmOrNull() ? Pgm().GetCommonSettings() : nullptr;

    if( !common || !common->m_AutoBackup || common->m_BackupSizeLimit <= 0 )
        return;

    WX_PROGRESS_REPORTER reporter( this, _( "Local History" ), 3, 0, true );
    Qoway().LocalHistory().EnforceSizeLimit( aProjectPath, static_cast<unsigned long long>( common->m_BackupSizeLimit ),
                                             &reporter );
}
