// The manager frame's action conditions, dropped files and the menu commands for editing files.

#include <frame/orvil_manager_frame.h>

#include <wx/filedlg.h>
#include <wx/intl.h>

#include <execute_file.h>
#include <file_ext.h>
#include <pgm_base.h>
#include <project.h>

#include <qoplatform/ui.h>

#include <tool/action_manager.h>
#include <tool/actions.h>
#include <tool/tool_manager.h>

#include <dialogs/dialog_edit_cfg.h>
#include <frame/manager_frame_plans.h>
#include <history/local_history_pane.h>
#include <tools/orvil_manager_actions.h>


// The base class sets its conditions first, then the manager adds its own. The condition lambdas
// outlive this call, so they capture the frame and read its state when evaluated; capturing a
// local by reference would leave them dangling.
void ORVIL_MANAGER_FRAME::setupUIConditions()
{
    EDA_BASE_FRAME::setupUIConditions();

    ACTION_MANAGER* manager = m_toolManager ? m_toolManager->GetActionManager() : nullptr;

    wxASSERT( manager );

    // Still needed after the assertion, which compiles to nothing in builds with asserts disabled.
    if( !manager )
        return;

    // The manager's conditions look at the frame, never at a selection.
    auto activeProject = [this]( const SELECTION& )
    {
        return IsProjectActive();
    };

    auto multiBoard = [this]( const SELECTION& )
    {
        return HasMultiBoardContainer();
    };

    auto historyShown = [this]( const SELECTION& )
    {
        return IsLocalHistoryShown();
    };

    auto never = []( const SELECTION& )
    {
        return false;
    };

    // Captures by reference, which works because it is called only inside this function. Each
    // action gets fresh conditions with just the enable part set.
    auto enableWhen = [&]( const TOOL_ACTION& aAction, const SELECTION_CONDITION& aCondition )
    {
        ACTION_CONDITIONS conditions;
        conditions.enableCondition = aCondition;
        manager->SetConditions( aAction, conditions );
    };

    enableWhen( ACTIONS::saveAs, activeProject );
    enableWhen( ORVIL_MANAGER_ACTIONS::closeProject, activeProject );
    enableWhen( ORVIL_MANAGER_ACTIONS::archiveProject, activeProject );
    enableWhen( ORVIL_MANAGER_ACTIONS::newJobs, activeProject );
    enableWhen( ORVIL_MANAGER_ACTIONS::openJobset, activeProject );
    enableWhen( ORVIL_MANAGER_ACTIONS::viewJobsets, activeProject );
    enableWhen( ORVIL_MANAGER_ACTIONS::manageSubBoards, multiBoard );
    enableWhen( ORVIL_MANAGER_ACTIONS::openAssemblyViewer, multiBoard );

    // Only the check condition is set: the tick follows the pane, and enabling stays at its
    // default.
    ACTION_CONDITIONS history;
    history.checkCondition = historyShown;
    manager->SetConditions( ORVIL_MANAGER_ACTIONS::showLocalHistory, history );

    enableWhen( ACTIONS::cut, never );
    enableWhen( ACTIONS::copy, never );
    enableWhen( ACTIONS::paste, never );
}


bool ORVIL_MANAGER_FRAME::IsLocalHistoryShown() const
{
    if( !m_historyPane )
        return false;

    // The AUI manager's lookup is not const, though it changes nothing.
    wxAuiPaneInfo& pane = const_cast<wxAuiManager&>( m_auiManager ).GetPane( m_historyPane );
    // For a window it does not manage, GetPane returns an empty pane info, so IsOk has to come
    // before IsShown.
    return pane.IsOk() && pane.IsShown();
}


bool ORVIL_MANAGER_FRAME::HasMultiBoardContainer()
{
    return GetMultiBoardProjectFile() != nullptr;
}


// A project file takes precedence: once it is loaded, the other files of the same drop are not
// opened.
void ORVIL_MANAGER_FRAME::OpenAcceptedFiles()
{
    if( m_droppedFiles.empty() )
        return;

    DROPPED_FILES_PLAN plan = PlanDroppedFiles( m_droppedFiles );

    if( !plan.projectFile.IsEmpty() )
    {
        runFileAction( ORVIL_MANAGER_ACTIONS::loadProject, plan.projectFile );
        return;
    }

    for( const wxFileName& file : plan.otherFiles )
    {
        // Uses find, so an unknown extension adds no entry to the map. An extension registered
        // with a null action is skipped too.
        auto it = m_acceptedExtensions.find( file.GetExt() );

        if( it != m_acceptedExtensions.end() && it->second )
            runFileAction( *it->second, file.GetFullPath() );
    }

    if( plan.viewerFiles.empty() )
        return;

    wxString viewer = FindProgramFile( wxS( "glenvo" ), true );

    if( viewer.IsEmpty() || !m_toolManager )
        return;

    // The viewer and its files as separate arguments; a file name never becomes command text.
    std::vector<wxString> arguments;
    // The program comes first, so two dropped files give three entries: viewer, first file, second
    // file.
    arguments.push_back( viewer );
    arguments.insert( arguments.end(), plan.viewerFiles.begin(), plan.viewerFiles.end() );

    // Passes the address of a local vector, so the action must be done with it before this
    // function returns.
    m_toolManager->RunAction<std::vector<wxString>*>( ORVIL_MANAGER_ACTIONS::viewDroppedGerbers, &arguments );
}


void ORVIL_MANAGER_FRAME::OnEditLocalFile( wxCommandEvent& aEvent )
{
    wxFileDialog dlg( this, _( "Edit File in Text Editor" ), Prj().GetProjectPath(), wxEmptyString,
                      wxString::FromUTF8( FILEEXT::AllFilesWildcard ), wxFD_OPEN );

    QOPLATFORM::UI::EnableNonLocalFileChooser( &dlg );

    if( dlg.ShowModal() == wxID_CANCEL )
        return;

    wxString path = dlg.GetPath();

    // The order matters: PgmOrNull is tested before Pgm() is used. Without a configured editor
    // nothing is opened.
    if( !path.IsEmpty() && PgmOrNull() && !Pgm().GetTextEditor( true ).IsEmpty() )
        runFileAction( ORVIL_MANAGER_ACTIONS::openTextEditor, path );
}


void ORVIL_MANAGER_FRAME::OnEditAdvancedConfig( wxCommandEvent& aEvent )
{
    // ShowModal blocks until the dialog closes, so a stack object lives long enough.
    DIALOG_EDIT_CFG dlg( this );
    dlg.ShowModal();
}
