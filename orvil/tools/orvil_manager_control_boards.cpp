/*
 * Runs the commands of a multi-board project: switching between sub-boards, opening their editors,
 * syncing nets across boards, showing the 3D assembly and editing the container's own schematic
 * and sub-board list. The commands that work on the container ask the frame for it anew on each
 * call and stop early when there is none. Sub-boards are passed on by their QOID; where the user
 * picks one from a list, the row number is turned back into an id through a list in the same
 * order. The commands that change or rely on the container's file save it themselves, and the
 * multi-board editor is guarded by the shared m_openingPlayer flag while it comes up.
 */
#include <tools/orvil_manager_control.h>

#include <vector>

#include <wx/choicdlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <display_error.h>
#include <io_error.h>
#include <pgm_base.h>
#include <project.h>
#include <project_file.h>
#include <qoface.h>
#include <qoid.h>
#include <qoway.h>
#include <qoway_holder.h>
#include <qoway_player.h>
#include <settings_manager.h>
#include <tool/tool_event.h>

#include <dialogs/dialog_multi_board_setup.h>
#include <frame/orvil_manager_frame.h>
#include <tools/manager_control_plans.h>

namespace
{
// Takes the caption before the text, the reverse of wxMessageBox, so the two must not be mixed up
// when calls are moved between them.
void infoBox( wxWindow* aParent, const wxString& aCaption, const wxString& aText )
{
    wxMessageBox( aText, aCaption, wxOK | wxICON_INFORMATION, aParent );
}


void errorBox( wxWindow* aParent, const wxString& aCaption, const wxString& aText )
{
    wxMessageBox( aText, aCaption, wxOK | wxICON_ERROR, aParent );
}


void noContainer( wxWindow* aParent )
{
    infoBox( aParent, _( "No Multi-Board Project" ), _( "The current session is not a multi-board project." ) );
}


/// The multi-board container of aFrame when it has sub-boards; otherwise says why and gives null.
PROJECT_FILE* containerWithSubBoards( ORVIL_MANAGER_FRAME* aFrame )
{
    PROJECT_FILE* container = aFrame->GetMultiBoardProjectFile();

    if( !container )
    {
        noContainer( aFrame );
        return nullptr;
    }

    if( container->SubProjects().empty() )
    {
        infoBox( aFrame, _( "No Sub-Boards" ), _( "This multi-board project has no sub-boards yet." ) );
        return nullptr;
    }

    return container;
}


/// The chosen index of a single-choice dialog, or -1 when it was cancelled.
int chooseSubBoard( wxWindow* aParent, const wxString& aMessage, const wxString& aCaption,
                    const std::vector<wxString>& aLabels, int aSelection )
{
    wxArrayString choices;

    // The labels keep their order, so the returned row can be used directly as an index into the
    // caller's list of ids.
    for( const wxString& label : aLabels )
        choices.Add( label );

    wxSingleChoiceDialog dlg( aParent, aMessage, aCaption, choices );
    dlg.SetSelection( aSelection );

    if( dlg.ShowModal() != wxID_OK )
        return -1;

    return dlg.GetSelection();
}
} // namespace


wxString ORVIL_MANAGER_CONTROL::containerProjectPath() const
{
    PROJECT_FILE*     container = m_frame->GetMultiBoardProjectFile();
    SETTINGS_MANAGER& mgr = Pgm().GetSettingsManager();

    // The owner is found by address: a project matches only if its project file is the very object
    // the frame returned, not one with equal content. With no container nothing matches, and the
    // current project's name is returned.
    for( const wxString& path : mgr.GetOpenProjects() )
    {
        PROJECT* project = mgr.GetProject( path );

        if( project && &project->GetProjectFile() == container )
            return path;
    }

    return m_frame->Prj().GetProjectFullName();
}


// Opens the schematic of the first sub-board without asking which one. The result is 0 even if the
// editor fails to open, since the error box has already told the user.
int ORVIL_MANAGER_CONTROL::SpawnPeerSchematic( const TOOL_EVENT& aEvent )
{
    PROJECT_FILE* container = containerWithSubBoards( m_frame );

    if( !container )
        return 0;

    // front() needs a non-empty list, which containerWithSubBoards has ensured.
    if( !m_frame->SpawnPeerSchematicEditor( container->SubProjects().front().uuid ) )
        errorBox( m_frame, _( "Open Failed" ), _( "Failed to open peer schematic editor." ) );

    return 0;
}


// A nil id is ignored without a message. A failure is explained in a box and still counts as
// handled, so both id commands return 0 in every case.
int ORVIL_MANAGER_CONTROL::openSubProjectById( const QOID& aId, bool aBoard )
{
    if( aId.IsNil() )
        return 0;

    bool opened = aBoard ? m_frame->SpawnPeerPcbEditor( aId ) : m_frame->SpawnPeerSchematicEditor( aId );

    if( !opened )
    {
        errorBox( m_frame, _( "Open Failed" ),
                  aBoard ? _( "Failed to open the selected sub-board's PCB editor." )
                         : _( "Failed to open the selected sub-board's schematic editor." ) );
    }

    return 0;
}


int ORVIL_MANAGER_CONTROL::OpenSubProjectSchematicById( const TOOL_EVENT& aEvent )
{
    return openSubProjectById( aEvent.Parameter<QOID>(), false );
}


int ORVIL_MANAGER_CONTROL::OpenSubProjectPcbById( const TOOL_EVENT& aEvent )
{
    return openSubProjectById( aEvent.Parameter<QOID>(), true );
}


int ORVIL_MANAGER_CONTROL::SwitchSubBoard( const TOOL_EVENT& aEvent )
{
    PROJECT_FILE* container = m_frame->GetMultiBoardProjectFile();

    if( !container )
    {
        noContainer( m_frame );
        return 0;
    }

    if( container->SubProjects().empty() )
    {
        infoBox( m_frame, _( "No Sub-Boards" ),
                 _( "This multi-board project has no sub-boards yet.\nUse 'File > Manage Sub-Boards...' to add one." ) );
        return 0;
    }

    // The labels and ids are parallel lists, and active is the row of the sub-board in use, which
    // the dialog preselects.
    SUB_BOARD_CHOICES choices = PlanSubBoardChoices( *container, m_frame->GetProjectFileName(), true );
    int chosen = chooseSubBoard( m_frame, _( "Choose the sub-board to activate:" ), _( "Switch Sub-Board" ),
                                 choices.labels, choices.active );

    // Cancelling gives -1 and is dropped here, as is picking the sub-board that is already active.
    // With active 1, choosing row 1 does nothing, while choosing row 2 opens ids[2].
    if( chosen >= 0 && chosen < (int) choices.ids.size() && chosen != choices.active )
        m_frame->OpenSubBoardSchematic( choices.ids[chosen] );

    return 0;
}


// Callers must make sure there is a container first: its absence is treated as a programming
// error, with an assertion and -1, not as something to explain to the user. An empty list or a
// cancelled choice gives 0, and an editor that does not open gives -1.
int ORVIL_MANAGER_CONTROL::openSubBoardEditorViaPicker( FRAME_T aFrameType )
{
    PROJECT_FILE* container = m_frame->GetMultiBoardProjectFile();

    if( !container )
    {
        wxFAIL_MSG( wxS( "openSubBoardEditorViaPicker without a multi-board container" ) );
        return -1;
    }

    if( container->SubProjects().empty() )
    {
        infoBox( m_frame, _( "No Sub-Boards" ),
                 _( "This multi-board project has no sub-boards yet.\nUse 'Manage Sub-Boards...' to add one." ) );
        return 0;
    }

    // Any frame type other than FRAME_PCB_EDITOR is handled as a request for the schematic.
    bool     board = aFrameType == FRAME_PCB_EDITOR;
    wxString caption = board ? _( "Open Sub-Board PCB" ) : _( "Open Sub-Board Schematic" );
    // The first sub-board is the default, so a container with just one opens it without showing
    // the picker.
    QOID     id = container->SubProjects().front().uuid;

    if( container->SubProjects().size() > 1 )
    {
        SUB_BOARD_CHOICES choices = PlanSubBoardChoices( *container, wxEmptyString, false );
        int chosen = chooseSubBoard( m_frame, _( "Choose the sub-board to open:" ), caption, choices.labels, 0 );

        if( chosen < 0 || chosen >= (int) choices.ids.size() )
            return 0;

        id = choices.ids[chosen];
    }

    if( board ? m_frame->SpawnPeerPcbEditor( id ) : m_frame->SpawnPeerSchematicEditor( id ) )
        return 0;

    errorBox( m_frame, _( "Open Failed" ),
              board ? _( "Failed to open the selected sub-board's PCB." )
                    : _( "Failed to open the selected sub-board's schematic." ) );
    return -1;
}


int ORVIL_MANAGER_CONTROL::SyncCrossBoardNets( const TOOL_EVENT& aEvent )
{
    PROJECT_FILE* container = m_frame->GetMultiBoardProjectFile();

    if( !container )
    {
        noContainer( m_frame );
        return 0;
    }

    // The nets are written by the multi-board schematic after the project was loaded.
    container->LoadFromFile( wxEmptyString );

    if( container->CrossBoardNets().empty() )
    {
        // The text holds a dash outside ASCII: it is read as UTF-8 before it is translated.
        infoBox( m_frame, _( "Nothing to Sync" ),
                 wxGetTranslation( wxString::FromUTF8(
                         "No cross-board nets are defined yet.\n\nOpen the multi-board schematic, wire pins between "
                         "module blocks, then save \u2014 the nets will be extracted automatically. If you already "
                         "saved but still see this message, try saving the multi-board schematic again after the "
                         "most recent Nuv update." ) ) );
        return 0;
    }

    CROSS_BOARD_SYNC_RESULT result = ApplyCrossBoardNetsToSubProjectPCBs( *container, false );

    // Written back after the sync whatever the result message says, and before the box appears, so
    // the file is up to date while the user reads it.
    container->SaveToFile( wxEmptyString, false );

    infoBox( m_frame, _( "Cross-Board Net Sync" ), result.message );
    return 0;
}


// Keeps one viewer per manager frame: an existing window is found by name and brought forward, and
// a new one is created only if the search finds nothing.
int ORVIL_MANAGER_CONTROL::OpenAssemblyViewer( const TOOL_EVENT& aEvent )
{
    PROJECT_FILE* container = containerWithSubBoards( m_frame );

    if( !container )
        return 0;

    // This must be the same name the viewer window gives itself. If the two differ, the search
    // fails and each call creates another viewer.
    wxString  name = wxS( "Viewer3DFrameName:" ) + m_frame->GetName();
    wxWindow* viewer = wxWindow::FindWindowByName( name );

    if( !viewer )
    {
        // The viewer is created by the board editor's module, so that module has to be loaded even
        // if no board is open.
        QOFACE* module = m_frame->Qoway().QoFACE( FACE_PCB, true );

        if( !module )
        {
            ReportPlayerFailure( _( "Could not load brayce qoface for 3D viewer." ) + wxS( "\n" )
                                 + QOWAY::NotInstalledMessage( FACE_PCB ) );
            return -1;
        }

        viewer = module->CreateQoWindow( m_frame, FRAME_3D_VIEWER, &m_frame->Qoway(), 0 );

        if( !viewer )
        {
            ReportPlayerFailure( _( "3D Assembly viewer could not be created." ) );
            return -1;
        }
    }

    // The search and the creation both yield a plain wxWindow, while only top-level windows can be
    // minimised, hence the checked cast.
    auto* topLevel = dynamic_cast<wxTopLevelWindow*>( viewer );

    if( topLevel && topLevel->IsIconized() )
        topLevel->Iconize( false );

    viewer->Raise();
    viewer->Show( true );

    if( wxWindow::FindFocus() != viewer )
        viewer->SetFocus();

    return 0;
}


// Makes sure the multi-board schematic file exists, saves the container, then brings up the editor
// on that file. Trouble with the file is explained and gives 0; an editor that does not come up
// gives -1.
int ORVIL_MANAGER_CONTROL::EditMultiBoardSchematic( const TOOL_EVENT& aEvent )
{
    PROJECT_FILE* container = m_frame->GetMultiBoardProjectFile();

    if( !container )
    {
        noContainer( m_frame );
        return 0;
    }

    wxString   path = containerProjectPath();
    wxFileName projectFile( path );
    wxString   folder = projectFile.GetPath( wxPATH_GET_VOLUME );

    wxFileName mbs( EnsureMbsFile( *container, projectFile.GetName() ) );

    if( !mbs.IsOk() || mbs.GetName().IsEmpty() )
    {
        DisplayErrorMessage( m_frame, _( "Could not create or locate the multi-board schematic file." ) );
        return 0;
    }

    // A bare file name is placed in the container's folder, for instance /work/rack for a project
    // file in /work/rack. Without this the existence test below would depend on the working
    // directory.
    if( mbs.IsRelative() && !folder.IsEmpty() )
        mbs.SetPath( folder );

    if( !mbs.FileExists() )
    {
        DisplayErrorMessage( m_frame, _( "Could not create or locate the multi-board schematic file." ) );
        return 0;
    }

    // Saved before the editor starts, so that the file on disk matches the container in memory by
    // the time the editor opens.
    container->SaveToFile( folder, false );

    // Stops a second request from starting another editor while one is still coming up. Once the
    // flag is set below, each return has to clear it again, or this command would be refused from
    // then on.
    if( m_openingPlayer )
        return -1;

    m_openingPlayer = true;

    wxWindow* editor = nullptr;

    try
    {
        editor = m_frame->Qoway().Player( FRAME_MBSCH, true, nullptr );
    }
    catch( const IO_ERROR& error )
    {
        ReportPlayerFailure( _( "Application failed to load:\n" ) + error.What() );
        m_openingPlayer = false;
        return -1;
    }

    if( !editor )
    {
        ReportPlayerFailure( _( "Schematic editor could not start." ) );
        m_openingPlayer = false;
        return -1;
    }

    // The editor is tied to the container's project before it opens the file, because the
    // manager's current project may be a different one. A project that is no longer open gives
    // null and is not set.
    if( !path.IsEmpty() && Pgm().GetSettingsManager().GetProject( path ) )
    {
        if( QOWAY_HOLDER* holder = dynamic_cast<QOWAY_HOLDER*>( editor ) )
            holder->SetPrjOverride( Pgm().GetSettingsManager().GetProject( path ) );
    }

    auto* player = dynamic_cast<QOWAY_PLAYER*>( editor );

    // The window already exists here, so it is destroyed when it cannot open the file; otherwise a
    // hidden, empty editor would remain.
    if( !player || !player->OpenProjectFiles( std::vector<wxString>{ mbs.GetFullPath() }, 0 ) )
    {
        editor->Destroy();
        m_openingPlayer = false;
        return -1;
    }

    {
        wxBusyCursor busy;
        player->Show( true );
    }

    // A minimised window has to be restored first, as raising it alone would not bring it into
    // view.
    if( player->IsIconized() )
        player->Iconize( false );

    player->Raise();
    player->SetFocus();

    m_openingPlayer = false;
    return 0;
}


int ORVIL_MANAGER_CONTROL::ManageSubBoards( const TOOL_EVENT& aEvent )
{
    PROJECT_FILE* container = m_frame->GetMultiBoardProjectFile();

    if( !container )
    {
        noContainer( m_frame );
        return 0;
    }

    wxFileName path( containerProjectPath() );

    {
        DIALOG_MULTI_BOARD_SETUP dlg( m_frame, container, path );
        dlg.ShowModal();
    }

    // The dialog's result is not looked at: the container is saved and the tree refreshed after
    // Cancel as well as after OK. The dialog is gone by then, as its block has ended.
    container->SaveToFile( path.GetPath(), false );
    m_frame->RefreshProjectTree();
    return 0;
}
