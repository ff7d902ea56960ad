/*
 * Carries out the project manager's commands. Reset fetches the manager frame and setTransitions
 * ties each action's event to a handler; a command then runs from its event through goOnMainStack
 * and runOnMainStack into that handler. m_onMainStack records that a handler is already running
 * there, so nested use does not switch again. Most handlers take what they need from m_frame or
 * from a pointer in the event, pass the work on and return 0; choosing a project by dialog returns
 * -1 when nothing is chosen.
 */
#include <tools/orvil_manager_control.h>

#include <vector>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/translation.h>

#include <execute_file.h>
#include <file_ext.h>
#include <launch_external.h>
#include <paths.h>
#include <project.h>
#include <qoplatform/ui.h>
#include <tool/action_menu.h>
#include <tool/actions.h>
#include <tool/conditional_menu.h>
#include <tool/tool_event.h>
#include <tool/tool_manager.h>

#include <selection/selection.h>

#include <frame/orvil_manager_frame.h>
#include <tools/manager_control_plans.h>
#include <tools/orvil_manager_actions.h>


// The tool name "orvil.Control" is also the prefix of every action name in ORVIL_MANAGER_ACTIONS.
// m_frame stays null until Reset has run.
ORVIL_MANAGER_CONTROL::ORVIL_MANAGER_CONTROL() :
        TOOL_INTERACTIVE( "orvil.Control" ),
        m_frame( nullptr ),
        m_openingPlayer( false )
{
}


// Looks the frame up anew at every reset, whatever the reason. Most handlers use m_frame without a
// check, so they depend on this having run with the manager frame as the tool's holder.
void ORVIL_MANAGER_CONTROL::Reset( RESET_REASON aReason )
{
    m_frame = dynamic_cast<ORVIL_MANAGER_FRAME*>( getToolHolderInternal() );

    // The tool belongs in the manager frame's tool manager only.
    wxASSERT_MSG( m_frame, wxS( "dynamic_cast<T*>( getToolHolderInternal() )" ) );
}


// Registers a handler so that it runs inside runOnMainStack. The outer lambda outlives this call
// and therefore copies this and aHandler; the inner one captures by reference, which relies on
// RunMainStack returning only after the handler has finished.
void ORVIL_MANAGER_CONTROL::goOnMainStack( int ( ORVIL_MANAGER_CONTROL::*aHandler )( const TOOL_EVENT& ),
                                           const TOOL_EVENT_LIST& aEvents )
{
    Go(
            [this, aHandler]( const TOOL_EVENT& aEvent )
            {
                int result = -1;

                runOnMainStack(
                        [&]()
                        {
                            result = ( this->*aHandler )( aEvent );
                        } );

                return result;
            },
            aEvents );
}


// Runs aFunc through RunMainStack, or directly when a handler is already running there, so code
// called from a handler may use this again without a second switch.
void ORVIL_MANAGER_CONTROL::runOnMainStack( const std::function<void()>& aFunc )
{
    if( m_onMainStack )
    {
        aFunc();
        return;
    }

    RunMainStack(
            [&]()
            {
                // Set inside the function given to RunMainStack, so the flag is true only once the
                // switch has been made.
                m_onMainStack = true;

                try
                {
                    aFunc();
                }
                catch( ... )
                {
                    // Cleared before the exception moves on; left true, it would make every later
                    // call take the direct path without the switch.
                    m_onMainStack = false;
                    throw;
                }

                m_onMainStack = false;
            } );
}


void ORVIL_MANAGER_CONTROL::setTransitions()
{
    goOnMainStack( &ORVIL_MANAGER_CONTROL::NewProject,                  ORVIL_MANAGER_ACTIONS::newProject.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::NewFromRepository,           ORVIL_MANAGER_ACTIONS::newFromRepository.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::ManageSubBoards,             ORVIL_MANAGER_ACTIONS::manageSubBoards.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::SyncCrossBoardNets,          ORVIL_MANAGER_ACTIONS::syncCrossBoardNets.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::SwitchSubBoard,              ORVIL_MANAGER_ACTIONS::switchSubBoard.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::SpawnPeerSchematic,          ORVIL_MANAGER_ACTIONS::spawnPeerSchematic.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::OpenSubProjectSchematicById, ORVIL_MANAGER_ACTIONS::openSubProjectSchematicById.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::OpenSubProjectPcbById,       ORVIL_MANAGER_ACTIONS::openSubProjectPcbById.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::EditMultiBoardSchematic,     ORVIL_MANAGER_ACTIONS::editMultiBoardSchematic.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::OpenAssemblyViewer,          ORVIL_MANAGER_ACTIONS::openAssemblyViewer.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::NewJobsetFile,               ORVIL_MANAGER_ACTIONS::newJobs.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::ViewJobsets,                 ORVIL_MANAGER_ACTIONS::viewJobsets.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::OpenDemoProject,             ORVIL_MANAGER_ACTIONS::openDemoProject.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::OpenProject,                 ORVIL_MANAGER_ACTIONS::openProject.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::OpenJobsetFile,              ORVIL_MANAGER_ACTIONS::openJobset.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::CloseProject,                ORVIL_MANAGER_ACTIONS::closeProject.MakeEvent() );
    // saveAs, like zoomRedraw and updateMenu below, comes from the common ACTIONS and not from the
    // manager's own set; here it leads to SaveProjectAs.
    goOnMainStack( &ORVIL_MANAGER_CONTROL::SaveProjectAs,               ACTIONS::saveAs.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::LoadProject,                 ORVIL_MANAGER_ACTIONS::loadProject.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::ViewDroppedGerbers,          ORVIL_MANAGER_ACTIONS::viewDroppedGerbers.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::ArchiveProject,              ORVIL_MANAGER_ACTIONS::archiveProject.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::UnarchiveProject,            ORVIL_MANAGER_ACTIONS::unarchiveProject.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::ExploreProject,              ORVIL_MANAGER_ACTIONS::openProjectDirectory.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::RestoreLocalHistory,         ORVIL_MANAGER_ACTIONS::restoreLocalHistory.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::ToggleLocalHistory,          ORVIL_MANAGER_ACTIONS::showLocalHistory.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::Refresh,                     ACTIONS::zoomRedraw.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::UpdateMenu,                  ACTIONS::updateMenu.MakeEvent() );

    goOnMainStack( &ORVIL_MANAGER_CONTROL::ShowPlayer,                  ORVIL_MANAGER_ACTIONS::editSchematic.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::ShowPlayer,                  ORVIL_MANAGER_ACTIONS::editSymbols.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::ShowPlayer,                  ORVIL_MANAGER_ACTIONS::editPCB.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::ShowPlayer,                  ORVIL_MANAGER_ACTIONS::editFootprints.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::ShowPlayer,                  ORVIL_MANAGER_ACTIONS::showAiAssistant.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::ShowPlayer,                  ORVIL_MANAGER_ACTIONS::showVersionControl.MakeEvent() );

    // These seven carry a wxString pointer, null by default, where the six above carry a frame
    // type, so an action moved between the groups needs another parameter type.
    goOnMainStack( &ORVIL_MANAGER_CONTROL::Execute,                     ORVIL_MANAGER_ACTIONS::viewGerbers.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::Execute,                     ORVIL_MANAGER_ACTIONS::convertImage.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::Execute,                     ORVIL_MANAGER_ACTIONS::showCalculator.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::Execute,                     ORVIL_MANAGER_ACTIONS::editDrawingSheet.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::Execute,                     ORVIL_MANAGER_ACTIONS::openTextEditor.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::Execute,                     ORVIL_MANAGER_ACTIONS::editOtherSch.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::Execute,                     ORVIL_MANAGER_ACTIONS::editOtherPCB.MakeEvent() );

    goOnMainStack( &ORVIL_MANAGER_CONTROL::ShowTerminal,                ORVIL_MANAGER_ACTIONS::showTerminal.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::ShowPluginManager,           ORVIL_MANAGER_ACTIONS::pluginContentManager.MakeEvent() );
    goOnMainStack( &ORVIL_MANAGER_CONTROL::CheckForUpdate,              ORVIL_MANAGER_ACTIONS::checkForUpdate.MakeEvent() );
}


int ORVIL_MANAGER_CONTROL::OpenProject( const TOOL_EVENT& aEvent )
{
    return openProjectWithDialog( m_frame->GetMruPath() );
}


int ORVIL_MANAGER_CONTROL::OpenDemoProject( const TOOL_EVENT& aEvent )
{
    return openProjectWithDialog( PATHS::GetStockDemosPath() );
}


// Shared by OpenProject and OpenDemoProject, which differ only in the start folder. Returns -1
// when the user cancels or PlanChosenProject turns the file down, and 0 once the path has been
// handed to the frame, whatever comes of it there.
int ORVIL_MANAGER_CONTROL::openProjectWithDialog( const wxString& aStartFolder )
{
    // wxWidgets reads this as pairs of description and pattern joined by "|" and preselects the
    // first, so the order decides which filter the user starts with.
    wxString wildcard = wxString::FromUTF8( FILEEXT::AllProjectFilesWildcard() + "|" + FILEEXT::ProjectFileWildcard()
                                            + "|" + FILEEXT::LegacyProjectFileWildcard() );

    wxFileDialog dlg( m_frame, _( "Open Existing Project" ), aStartFolder, wxEmptyString, wildcard,
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST );

    dlg.SetDirectory( aStartFolder );
    QOPLATFORM::UI::EnableNonLocalFileChooser( &dlg );

    if( dlg.ShowModal() == wxID_CANCEL )
        return -1;

    // Checked again although the dialog asks for an existing file: a typed name may have an
    // extension outside the filters, and the file may vanish before this line.
    std::optional<wxString> chosen = PlanChosenProject( dlg.GetPath() );

    // A vanished file or another kind of file opens nothing, without a word.
    if( !chosen )
        return -1;

    m_frame->OpenProject( wxFileName( *chosen ) );
    return 0;
}


int ORVIL_MANAGER_CONTROL::CloseProject( const TOOL_EVENT& aEvent )
{
    m_frame->CloseProject( true );
    return 0;
}


// Hands the path on as given, without the checks of PlanChosenProject. A null pointer, the
// action's default, loads nothing and still returns 0.
int ORVIL_MANAGER_CONTROL::LoadProject( const TOOL_EVENT& aEvent )
{
    if( wxString* path = aEvent.Parameter<wxString*>() )
        m_frame->LoadProject( wxFileName( *path ) );

    return 0;
}


int ORVIL_MANAGER_CONTROL::ViewDroppedGerbers( const TOOL_EVENT& aEvent )
{
    std::vector<wxString>* arguments = aEvent.Parameter<std::vector<wxString>*>();

    // front() and begin() + 1 below need at least one entry. With just the program in the vector,
    // the file list is empty and the program is still started.
    if( !arguments || arguments->empty() )
        return 0;

    // Program and files stay separate arguments: no file name is ever read as command text.
    ExecuteFile( arguments->front(), std::vector<wxString>( arguments->begin() + 1, arguments->end() ), nullptr,
                 false );
    return 0;
}


int ORVIL_MANAGER_CONTROL::ExploreProject( const TOOL_EVENT& aEvent )
{
    LaunchExternal( m_frame->Prj().GetProjectPath() );
    return 0;
}


int ORVIL_MANAGER_CONTROL::ToggleLocalHistory( const TOOL_EVENT& aEvent )
{
    m_frame->ToggleLocalHistory();
    return 0;
}


// Bound to the common zoomRedraw action, so the usual redraw command refreshes the project tree in
// the manager.
int ORVIL_MANAGER_CONTROL::Refresh( const TOOL_EVENT& aEvent )
{
    m_frame->RefreshProjectTree();
    return 0;
}


int ORVIL_MANAGER_CONTROL::UpdateMenu( const TOOL_EVENT& aEvent )
{
    // The pointer may be null: the dynamic_cast then yields null as well, and both steps below are
    // skipped.
    ACTION_MENU* menu = aEvent.Parameter<ACTION_MENU*>();

    if( CONDITIONAL_MENU* conditional = dynamic_cast<CONDITIONAL_MENU*>( menu ) )
    {
        // The manager has no selection: only entries that hold without one appear.
        SELECTION none;
        conditional->Evaluate( none );
    }

    // Comes after Evaluate, so that a conditional menu is updated with the entries that evaluation
    // has settled on; other menus need just this step.
    if( menu )
        menu->UpdateAll();

    return 0;
}


int ORVIL_MANAGER_CONTROL::CheckForUpdate( const TOOL_EVENT& aEvent )
{
    m_frame->CheckForUpdates( true );
    return 0;
}
