/*
 * Opens the suite's other windows and programs from the project manager. ShowPlayer gets a frame
 * from the Qoway, loads the project's design file into it if it is not yet visible, brings it to
 * the front and records its state in the project's local settings. Execute starts separate
 * programs through COMMON_CONTROL, and ShowPluginManager runs the package dialog and tells editors
 * and modules what to reload. Only one frame is opened at a time: m_openingPlayer is shared state
 * that ShowPlayer sets and must clear on each way out.
 */
#include <tools/orvil_manager_control.h>

#include <set>
#include <vector>

#include <wx/display.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <app_settings.h>
#include <class_draw_panel_gal.h>
#include <common_settings.h>
#include <display_error.h>
#include <eda_draw_frame.h>
#include <io_error.h>
#include <orvil_settings.h>
#include <pgm_base.h>
#include <project.h>
#include <project_file.h>
#include <qoface.h>
#include <qoplatform/policy.h>
#include <qoway.h>
#include <qoway_player.h>
#include <settings_manager.h>
#include <tool/tool_event.h>
#include <tool/tool_manager.h>

#include <control/common_control.h>

#include <account/session_manager.h>
#include <frame/orvil_manager_frame.h>
#include <pcm/dialogs/dialog_pcm.h>
#include <tools/manager_control_plans.h>
#include <tools/orvil_manager_actions.h>

namespace
{
/// The library frame of the editor modules that has no name of its own here.
const FRAME_T LIBRARY_FRAME_17 = static_cast<FRAME_T>( 17 );


/// The project's design file of aExt, or the legacy one of aLegacyExt when only that exists.
wxString designFile( const wxString& aCurrent, const wxString& aLegacy )
{
    // The legacy file wins only when it is the sole one on disk. With both present, or neither,
    // the current name is returned, so the result may name a file that does not exist.
    if( wxFileName::FileExists( aLegacy ) && !wxFileName::FileExists( aCurrent ) )
        return aLegacy;

    return aCurrent;
}


/// Moves the first shown, not iconized drawing editor and the agent window side by side.
void placeAgentBesideEditor( QOWAY& aQoway, wxWindow* aAgent, wxEvtHandler* aDeferTo )
{
    // The schematic editor is tried before the board editor, and the first one that qualifies ends
    // the search. A null, hidden or iconized editor is passed over; if none is left, the agent
    // window stays where it is.
    for( FRAME_T type : { FRAME_SCH, FRAME_PCB_EDITOR } )
    {
        wxWindow* editor = aQoway.Player( type, false );

        if( !editor || !editor->IsShown() )
            continue;

        auto* topLevel = dynamic_cast<wxTopLevelWindow*>( editor );

        if( topLevel && topLevel->IsIconized() )
            continue;

        auto* drawFrame = dynamic_cast<EDA_DRAW_FRAME*>( editor );

        if( !drawFrame )
            continue;

        // A window that lies outside every display gives wxNOT_FOUND, which is no valid index for
        // wxDisplay, so display 0 is used instead.
        int          display = wxDisplay::GetFromWindow( drawFrame );
        AGENT_LAYOUT layout = PlanAgentLayout( wxDisplay( display == wxNOT_FOUND ? 0 : display ).GetClientArea() );

        drawFrame->SetSize( layout.editor );
        aAgent->SetSize( layout.agent );

        if( drawFrame->GetDrawPanel() )
        {
            // The redraw runs later from the event loop, when the editor may already have been
            // closed. The weak reference then gives null, the cast stays null and the callback
            // does nothing; a plain pointer would dangle.
            wxWeakRef<wxWindow> alive( drawFrame );

            aDeferTo->CallAfter(
                    [alive]()
                    {
                        auto* frame = dynamic_cast<EDA_DRAW_FRAME*>( alive.get() );

                        if( frame && frame->GetDrawPanel() )
                            frame->GetDrawPanel()->Refresh( true );
                    } );
        }

        return;
    }
}
} // namespace


void ORVIL_MANAGER_CONTROL::ReportPlayerFailure( const wxString& aText )
{
    // The log goes to the session's file: the user hears of it only in the box.
    wxLogError( wxS( "%s" ), aText );
    DisplayErrorMessage( m_frame, aText );
}


// Shows the frame whose type the event carries. The result is 0 when it is up and -1 when it is
// refused or fails, except that a multi-board project passes on the result of its picker.
int ORVIL_MANAGER_CONTROL::ShowPlayer( const TOOL_EVENT& aEvent )
{
    FRAME_T playerType = aEvent.Parameter<FRAME_T>();

    wxLogInfo( wxS( "ShowPlayer: requested frame type %d" ), (int) playerType );

    if( playerType == FRAME_SCH || playerType == FRAME_PCB_EDITOR )
    {
        if( !m_frame->IsProjectActive() )
        {
            wxString text = playerType == FRAME_SCH ? _( "Create (or open) a project to edit a schematic." )
                                                    : _( "Create (or open) a project to edit a pcb." );
            wxMessageDialog box( m_frame, text, _( "Information" ), wxOK | wxICON_INFORMATION );
            box.SetExtendedMessage( wxEmptyString );
            box.ShowModal();
            return -1;
        }

        // A multi-board project leaves here, before this call has set the guard.
        if( m_frame->GetMultiBoardProjectFile() )
            return openSubBoardEditorViaPicker( playerType );
    }

    // The guard covers all frame types: a request for the board editor is refused while the
    // schematic editor is still loading.
    if( m_openingPlayer )
    {
        wxLogWarning( wxS( "ShowPlayer: reentrancy guard active, skipping frame type %d" ), (int) playerType );
        return -1;
    }

    // From here on each return has to reset the flag. A forgotten one would block every later
    // request.
    m_openingPlayer = true;

    QOWAY&    qoway = m_frame->Qoway();
    wxWindow* player = nullptr;

    try
    {
        // Failure comes in two forms, an IO_ERROR or a null window, and both are reported to the
        // user.
        player = qoway.Player( playerType, true, nullptr );
    }
    catch( const IO_ERROR& error )
    {
        ReportPlayerFailure( _( "Application failed to load:\n" ) + error.What() );
        m_openingPlayer = false;
        return -1;
    }

    if( !player )
    {
        ReportPlayerFailure( wxString::Format( _( "Application cannot start (frame type %d)." ), (int) playerType ) );
        m_openingPlayer = false;
        return -1;
    }

    // The agent window uses the manager's sign-in; it gets a handle, never an address.
    if( playerType == FRAME_AGENT )
        m_frame->handOverSignIn();

    auto* topLevel = dynamic_cast<wxTopLevelWindow*>( player );

    // Only a hidden window gets a file loaded. One that is already visible keeps its document and
    // is just brought forward.
    if( !player->IsShown() )
    {
        wxString file;

        if( playerType == FRAME_SCH )
            file = designFile( m_frame->GetSchematicFileName(), m_frame->GetLegacySchematicFileName() );
        else if( playerType == FRAME_PCB_EDITOR )
            file = designFile( m_frame->GetBoardFileName(), m_frame->GetLegacyBoardFileName() );

        // The name stays empty for frames other than the two design editors, so those are shown
        // without loading anything.
        if( !file.IsEmpty() )
        {
            auto* qowayPlayer = dynamic_cast<QOWAY_PLAYER*>( player );

            if( !qowayPlayer || !qowayPlayer->OpenProjectFiles( std::vector<wxString>{ file }, 0 ) )
            {
                // The window has not been shown yet, so it is destroyed rather than left hidden
                // without its document.
                player->Destroy();
                m_openingPlayer = false;
                return -1;
            }
        }

        wxBusyCursor busy;
        player->Show( true );

        // The layout is applied when the agent window goes from hidden to shown, so a later
        // request does not move a visible one.
        if( playerType == FRAME_AGENT )
            placeAgentBesideEditor( qoway, player, m_frame );
    }

    if( topLevel && topLevel->IsIconized() )
        topLevel->Iconize( false );

    player->Raise();

    if( wxWindow::FindFocus() != player )
        player->SetFocus();

    auto*            document = dynamic_cast<EDA_BASE_FRAME*>( player );
    COMMON_SETTINGS* common = PgmOrNull() ? Pgm().GetCommonSettings() : nullptr;

    // The order of the tests matters: document is checked before its path is read. Nothing is
    // stored for a null project or while writing to the project is guarded.
    if( common && common->m_System.restore_last_session && document && !document->CurrentDocumentPath().IsEmpty()
        && !m_frame->Prj().IsNullProject() && !m_frame->projectWriteGuarded() )
    {
        PROJECT&   project = m_frame->Prj();
        // The path is stored relative to the project: /p/demo/sub/a.sch in /p/demo/ becomes
        // sub/a.sch, which still fits after the project folder is moved.
        wxFileName relative( document->CurrentDocumentPath() );
        relative.MakeRelativeTo( project.GetProjectPath() );

        WINDOW_SETTINGS window;
        document->SaveWindowSettings( &window );

        project.GetLocalSettings().SaveFileState( relative.GetFullPath(), &window, true );
        // SaveFileState has to come first, as this call writes the local settings to disk.
        project.GetLocalSettings().SaveToFile( project.GetProjectPath() );
    }

    m_openingPlayer = false;
    return 0;
}


int ORVIL_MANAGER_CONTROL::ShowTerminal( const TOOL_EVENT& aEvent )
{
    return ShowPlayer( aEvent );
}


// Maps the action to a program name and starts it. It returns 0 in every case, so the result does
// not tell whether anything was launched.
int ORVIL_MANAGER_CONTROL::Execute( const TOOL_EVENT& aEvent )
{
    wxString program;

    if( aEvent.IsAction( &ORVIL_MANAGER_ACTIONS::viewGerbers ) )
        program = wxS( "glenvo" );
    else if( aEvent.IsAction( &ORVIL_MANAGER_ACTIONS::convertImage ) )
        program = wxS( "pixmold" );
    else if( aEvent.IsAction( &ORVIL_MANAGER_ACTIONS::showCalculator ) )
        program = wxS( "numoro" );
    else if( aEvent.IsAction( &ORVIL_MANAGER_ACTIONS::editDrawingSheet ) )
        program = wxS( "pagrin" );
    else if( aEvent.IsAction( &ORVIL_MANAGER_ACTIONS::editOtherSch ) )
        program = wxS( "tesmor" );
    else if( aEvent.IsAction( &ORVIL_MANAGER_ACTIONS::editOtherPCB ) )
        program = wxS( "brayce" );
    else if( aEvent.IsAction( &ORVIL_MANAGER_ACTIONS::openTextEditor ) )
        program = Pgm().GetTextEditor( true );
    else
    {
        wxFAIL_MSG( wxS( "Execute(): unexpected request" ) );
        return 0;
    }

    // Only the text editor lookup can leave this empty, as the other branches set a fixed name.
    if( program.IsEmpty() )
        return 0;

    // A file name stays one argument, whatever blanks or quotes it holds.
    std::vector<wxString> arguments;

    // A parameter that is present but empty still takes this branch. viewGerbers then starts
    // without arguments; the project folder is passed only when there is no parameter at all.
    if( wxString* file = aEvent.Parameter<wxString*>() )
    {
        if( !file->IsEmpty() )
            arguments.push_back( *file );
    }
    else if( aEvent.IsAction( &ORVIL_MANAGER_ACTIONS::viewGerbers ) && m_frame->IsProjectActive() )
    {
        // Passes the folder, not the project file: /p/demo/demo.pro gives /p/demo.
        arguments.push_back( wxFileName( m_frame->Prj().GetProjectFullName() ).GetPath() );
    }

    if( COMMON_CONTROL* control = m_toolMgr->GetTool<COMMON_CONTROL>() )
        control->LaunchProgram( program, arguments );

    return 0;
}


int ORVIL_MANAGER_CONTROL::ShowPluginManager( const TOOL_EVENT& aEvent )
{
    if( QOPLATFORM::POLICY::QueryPolicy( wxS( "PluginAndContentManager" ) ) == QOPLATFORM::POLICY::DISABLED )
        return 0;

    m_frame->SetFocus();
    // Lets the focus change and other pending events be handled before the modal dialog starts.
    wxSafeYield();

    // Must precede GetPcm, whose result the dialog works on.
    m_frame->EnsurePCM();

    DIALOG_PCM dialog( m_frame, m_frame->GetPcm() );
    dialog.ShowModal();

    const std::set<PCM_PACKAGE_TYPE>& changed = dialog.GetChangedPackageTypes();
    QOWAY&                            qoway = m_frame->Qoway();

    // Plugin and fab packages share one mail, so a change to both reloads the plugins once.
    if( changed.count( PCM_PACKAGE_TYPE::PT_PLUGIN ) || changed.count( PCM_PACKAGE_TYPE::PT_FAB ) )
    {
        std::string payload;
        qoway.SendMail( FRAME_PCB_EDITOR, MAIL_RELOAD_PLUGINS, payload, nullptr );
    }

    ORVIL_SETTINGS* settings = m_frame->orvilSettings();

    // Library packages matter here only if at least one of the automatic add and remove settings
    // is on.
    if( changed.count( PCM_PACKAGE_TYPE::PT_LIBRARY ) && settings
        && ( settings->m_PcmLibAutoAdd || settings->m_PcmLibAutoRemove ) )
    {
        // The modules are reset before the mails go out, so that the frames reload their libraries
        // against modules already reset.
        for( FACE_T face : { FACE_SCH, FACE_PCB } )
        {
            if( QOFACE* module = qoway.QoFACE( face, false ) )
                module->Reset();
        }

        for( FRAME_T type : { FRAME_FOOTPRINT_EDITOR, FRAME_FOOTPRINT_BROWSER, LIBRARY_FRAME_17, FRAME_SYMBOL_EDITOR,
                              FRAME_SYMBOL_BROWSER } )
        {
            std::string payload;
            qoway.SendMail( type, MAIL_RELOAD_LIB, payload, nullptr );
        }
    }

    if( changed.count( PCM_PACKAGE_TYPE::PT_COLORTHEME ) )
        Pgm().GetSettingsManager().ReloadColorSettings();

    return 0;
}
