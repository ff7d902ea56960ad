/*
 * Runs the commands that the suite's windows share, such as preferences, library tables, help, bug
 * reports and quitting. setTransitions binds each action to a handler, and Reset stores the frame
 * that the handlers then work on, so it has to run first. Through that frame a handler reaches the
 * QOWAY switchboard, which supplies other modules, editor frames and the top window; the common
 * layer's own dialogs come from the table in Dialogs. The handlers return 0 whatever the outcome.
 */
#include <control/common_control.h>

#include <memory>
#include <optional>

#include <wx/msgdlg.h>
#include <wx/toplevel.h>
#include <wx/translation.h>

#include <api_plugin_manager.h>
#include <common_settings.h>
#include <dialogs/dialog_about.h>
#include <dialogs/dialog_configure_paths.h>
#include <dialogs/dialog_list_hotkeys.h>
#include <eda_base_frame.h>
#include <display_error.h>
#include <execute_file.h>
#include <io_error.h>
#include <launch_external.h>
#include <orvil_curl_easy.h>
#include <pgm_base.h>
#include <qoface.h>
#include <qostatusbar.h>
#include <qoway.h>
#include <statusbar_reporter.h>
#include <tool/actions.h>
#include <tool/tool_event.h>
#include <version_info.h>

namespace
{
// Window classes that the schematic and board modules create on request.
constexpr int DIALOG_CONFIGURE_PATHS_CLASS = 71;
constexpr int DIALOG_DESIGN_BLOCK_LIBRARY_TABLE_CLASS = 72;
constexpr int DIALOG_SCH_LIBRARY_TABLE_CLASS = 73;
constexpr int DIALOG_PCB_LIBRARY_TABLE_CLASS = 74;

// Flag of the switchboard's settings notification after the paths changed.
constexpr int PATHS_CHANGED = 1;

const wxString CALCULATOR_PROGRAM = wxS( "numoro" );

// The version information is sent as a fenced block.
const wxString BUG_REPORT_BODY = wxS( "```\n%s\n```" );



// The title of version reports: the frame's application title (the manager sets the product
// name), the product name for a holder without one.
wxString aboutTitle( EDA_BASE_FRAME* aFrame )
{
    if( aFrame && !aFrame->GetApplicationTitle().IsEmpty() )
        return aFrame->GetApplicationTitle();

    return wxS( "Nuv" );
}
} // namespace


bool IsSuiteProgram( const wxString& aProgram )
{
    // The match is exact, including case: a full path or a name with an extension is not found.
    // LaunchProgram passes the result on to ExecuteFile.
    static const wxString programs[] = { wxS( "glenvo" ), wxS( "pixmold" ), wxS( "numoro" ),
                                         wxS( "pagrin" ), wxS( "tesmor" ),  wxS( "brayce" ) };

    for( const wxString& program : programs )
    {
        if( aProgram == program )
            return true;
    }

    return false;
}


wxString BugReportAddress( const wxString& aNewIssuePage, const wxString& aVersionInfo )
{
    wxString        body = wxString::Format( BUG_REPORT_BODY, aVersionInfo );
    // Escaping keeps line breaks, spaces and characters such as & or # inside the body parameter,
    // which they would otherwise end or split.
    ORVIL_CURL_EASY curl;

    // Joined, not formatted: the page address is a setting and may hold a "%".
    return aNewIssuePage + wxS( "?body=" ) + wxString::FromUTF8( curl.Escape( body.utf8_string() ) );
}


COMMON_CONTROL::COMMON_CONTROL() :
        TOOL_INTERACTIVE( "common.SuiteControl" ),
        m_frame( nullptr )
{
}


// The table is built on the first call and handed out by reference, so a change to it holds for
// later calls too. An entry may be emptied, which is why the handlers test it before calling.
COMMON_CONTROL::DIALOGS& COMMON_CONTROL::Dialogs()
{
    // The common layer's own dialogs are the defaults.
    static DIALOGS dialogs = []
    {
        DIALOGS defaults;
        defaults.about = ShowAboutDialog;
        defaults.hotkeyList = ShowHotkeyListDialog;
        defaults.configurePaths = ShowConfigurePathsDialog;
        return defaults;
    }();

    return dialogs;
}


void COMMON_CONTROL::Reset( RESET_REASON aReason )
{
    // A holder that is not a frame is reported, and the tool then has no frame.
    EDA_BASE_FRAME* frame = getEditFrame<EDA_BASE_FRAME>();
    m_frame = dynamic_cast<EDA_BASE_FRAME*>( getToolHolderInternal() ) ? frame : nullptr;
}


int COMMON_CONTROL::OpenPreferences( const TOOL_EVENT& aEvent )
{
    m_frame->ShowPreferences( wxEmptyString, wxEmptyString );
    return 0;
}


int COMMON_CONTROL::ConfigurePaths( const TOOL_EVENT& aEvent )
{
    QOWAY& qoway = m_frame->Qoway();

    // A loaded board module shows its own form of the dialog.
    if( QOFACE* pcb = qoway.QoFACE( FACE_PCB, false ) )
    {
        // An exception from the module ends here and does not reach the caller; the common dialog
        // is not opened in its place.
        try
        {
            pcb->CreateQoWindow( m_frame, DIALOG_CONFIGURE_PATHS_CLASS, &qoway, 0 );
        }
        catch( ... )
        {
        }

        return 0;
    }

    const std::function<int( wxWindow* )>& dialog = Dialogs().configurePaths;

    // The switchboard is notified only after OK, so a cancelled dialog causes no update elsewhere.
    if( dialog && dialog( m_frame ) == wxID_OK )
        qoway.CommonSettingsChanged( PATHS_CHANGED );

    return 0;
}


int COMMON_CONTROL::ShowLibraryTable( const TOOL_EVENT& aEvent )
{
    // The action picks both the module and the window class to ask it for. Design block tables
    // come from the schematic module, so they share FACE_SCH with the symbol tables and differ
    // only in the class.
    FACE_T face;
    int    windowClass;

    if( aEvent.IsAction( &ACTIONS::showSymbolLibTable ) )
    {
        face = FACE_SCH;
        windowClass = DIALOG_SCH_LIBRARY_TABLE_CLASS;
    }
    else if( aEvent.IsAction( &ACTIONS::showFootprintLibTable ) )
    {
        face = FACE_PCB;
        windowClass = DIALOG_PCB_LIBRARY_TABLE_CLASS;
    }
    else if( aEvent.IsAction( &ACTIONS::showDesignBlockLibTable ) )
    {
        face = FACE_SCH;
        windowClass = DIALOG_DESIGN_BLOCK_LIBRARY_TABLE_CLASS;
    }
    else
    {
        return 0;
    }

    QOWAY&  qoway = m_frame->Qoway();
    // Passing true lets the module be loaded when needed, unlike in ConfigurePaths, which only
    // uses one that is already there.
    QOFACE* module = qoway.QoFACE( face, true );

    // The table belongs to the editor: without it the user learns what is missing.
    if( !module )
    {
        DisplayErrorMessage( m_frame, QOWAY::NotInstalledMessage( face ) );
        return 0;
    }

    // The module shows the table itself; nothing is kept of its window.
    try
    {
        module->CreateQoWindow( m_frame, windowClass, &qoway, 0 );
    }
    catch( ... )
    {
    }

    return 0;
}


int COMMON_CONTROL::ShowPlayer( const TOOL_EVENT& aEvent )
{
    // The frame type travels as the event's parameter, so one handler serves the symbol and
    // footprint browsers and editors.
    FRAME_T   playerType = aEvent.Parameter<FRAME_T>();
    wxWindow* editor = nullptr;

    try
    {
        editor = m_frame->Qoway().Player( playerType, true, nullptr );
    }
    catch( const IO_ERROR& error )
    {
        DisplayErrorMessage( m_frame, _( "Application failed to load:\n" ) + error.What() );
        return 0;
    }

    wxASSERT_MSG( editor != nullptr, wxT( "Cannot open/create the editor frame" ) );

    // The assertion above is absent from builds without debug checks and does not end the method,
    // so a null editor has to be caught here too.
    if( !editor )
        return 0;

    showFrame( editor );
    return 0;
}


void COMMON_CONTROL::showFrame( wxWindow* aFrame )
{
    wxTopLevelWindow* topLevel = dynamic_cast<wxTopLevelWindow*>( aFrame );

    // A hidden frame stays hidden.
    if( topLevel && topLevel->IsIconized() )
        topLevel->Iconize( false );

    aFrame->Raise();

    if( wxWindow::FindFocus() != aFrame )
        aFrame->SetFocus();

    // Done last, because the frame raised above would otherwise cover a dialog that is still
    // waiting for an answer.
    if( wxWindow* blocking = m_frame->Qoway().GetBlockingDialog() )
    {
        blocking->Raise();
        blocking->SetFocus();
    }
}


int COMMON_CONTROL::Quit( const TOOL_EVENT& aEvent )
{
    // After this dispatch has finished: ending the suite destroys the frames and their tools.
    EDA_BASE_FRAME* frame = m_frame;

    // The lambda captures the frame pointer rather than this, so it does not depend on the tool
    // when it runs.
    frame->CallAfter(
            [frame]()
            {
                frame->Qoway().OnOrvilExit();
            } );

    return 0;
}


int COMMON_CONTROL::ShowHelp( const TOOL_EVENT& aEvent )
{
    LaunchBrowser( COMMON_SETTINGS::CurrentWebPages().documentation );
    return 0;
}


int COMMON_CONTROL::ListHotKeys( const TOOL_EVENT& aEvent )
{
    if( Dialogs().hotkeyList )
        Dialogs().hotkeyList( m_frame );

    return 0;
}


int COMMON_CONTROL::About( const TOOL_EVENT& aEvent )
{
    if( Dialogs().about )
        Dialogs().about( m_frame );

    return 0;
}


int COMMON_CONTROL::GetInvolved( const TOOL_EVENT& aEvent )
{
    const wxString& page = COMMON_SETTINGS::CurrentWebPages().contribute;

    // When no browser starts, the message gives the address so that the user can open it by hand.
    if( !LaunchBrowser( page ) )
    {
        wxMessageBox( wxString::Format( _( "Could not launch the default browser.\n"
                                           "For information on how to contribute to Nuv, visit %s" ),
                                        page ),
                      _( "Get involved with Nuv" ), wxOK, m_frame );
    }

    return 0;
}


int COMMON_CONTROL::ReportBug( const TOOL_EVENT& aEvent )
{
    // After the warning about an unsupported system no report page is opened.
    if( WarnUserIfOperatingSystemUnsupported() )
        return 0;

    wxString version = GetVersionInfoData( aboutTitle( m_frame ), false, true );

    LaunchBrowser( BugReportAddress( COMMON_SETTINGS::CurrentWebPages().new_issue, version ) );
    return 0;
}


int COMMON_CONTROL::Execute( const TOOL_EVENT& aEvent )
{
    // Bound to the calculator action alone; any other event is a programming error and starts
    // nothing.
    if( !aEvent.IsAction( &ACTIONS::showCalculatorTools ) )
    {
        wxFAIL_MSG( wxT( "Execute(): unexpected request" ) );
        return 0;
    }

    LaunchProgram( CALCULATOR_PROGRAM, wxEmptyString );
    return 0;
}


int COMMON_CONTROL::LaunchProgram( const wxString& aProgram, const wxString& aParameters )
{
    // The handler deletes itself when the program ends.
    TERMINATE_HANDLER* callback = new TERMINATE_HANDLER();

    // A result of 0 or less means that nothing was started, so no end of a program will trigger
    // the handler's own deletion and it must be deleted here. After a successful start it must be
    // left alone, or it would be deleted twice.
    if( ExecuteFile( aProgram, aParameters, callback, IsSuiteProgram( aProgram ) ) <= 0 )
        delete callback;

    return 0;
}


int COMMON_CONTROL::LaunchProgram( const wxString& aProgram, const std::vector<wxString>& aArguments )
{
    TERMINATE_HANDLER* callback = new TERMINATE_HANDLER();

    // Ownership of the handler works as in the other overload; the arguments stay separate strings
    // here.
    if( ExecuteFile( aProgram, aArguments, callback, IsSuiteProgram( aProgram ) ) <= 0 )
        delete callback;

    return 0;
}


int COMMON_CONTROL::ShowProjectManager( const TOOL_EVENT& aEvent )
{
    // When an editor runs on its own, the top window is not the project manager, so the cast or
    // the type test fails and the message below appears.
    EDA_BASE_FRAME* top = dynamic_cast<EDA_BASE_FRAME*>( m_frame->Qoway().GetTop() );

    if( top && top->GetFrameType() == FRAME_PROJECT_MANAGER )
    {
        showFrame( top );
        return 0;
    }

    wxMessageBox( _( "Can not switch to project manager in stand-alone mode." ), wxMessageBoxCaptionStr,
                  wxOK | wxCENTRE, m_frame );
    return 0;
}


int COMMON_CONTROL::ReloadPlugins( const TOOL_EVENT& aEvent )
{
    const COMMON_SETTINGS* settings = Pgm().GetCommonSettings();

    if( !settings || !settings->m_ApiServerEnabled )
        return 0;

    // Stays null when the frame has no status bar of the QOSTATUSBAR class; the plugins are
    // reloaded all the same.
    std::shared_ptr<REPORTER> reporter;

    if( QOSTATUSBAR* statusBar = dynamic_cast<QOSTATUSBAR*>( m_frame->GetStatusBar() ) )
        reporter = std::make_shared<STATUSBAR_WARNING_REPORTER>( statusBar, wxS( "plugin" ) );

    Pgm().GetPluginManager().ReloadPlugins( std::nullopt, reporter );
    return 0;
}


void COMMON_CONTROL::setTransitions()
{
    Go( &COMMON_CONTROL::Quit,               ACTIONS::quit.MakeEvent() );
    Go( &COMMON_CONTROL::OpenPreferences,    ACTIONS::openPreferences.MakeEvent() );
    Go( &COMMON_CONTROL::ConfigurePaths,     ACTIONS::configurePaths.MakeEvent() );
    // These three share one handler, which tells them apart with IsAction: another library table
    // needs a line here and a branch there, or its event is ignored.
    Go( &COMMON_CONTROL::ShowLibraryTable,   ACTIONS::showSymbolLibTable.MakeEvent() );
    Go( &COMMON_CONTROL::ShowLibraryTable,   ACTIONS::showFootprintLibTable.MakeEvent() );
    Go( &COMMON_CONTROL::ShowLibraryTable,   ACTIONS::showDesignBlockLibTable.MakeEvent() );
    Go( &COMMON_CONTROL::ShowPlayer,         ACTIONS::showSymbolBrowser.MakeEvent() );
    Go( &COMMON_CONTROL::ShowPlayer,         ACTIONS::showSymbolEditor.MakeEvent() );
    Go( &COMMON_CONTROL::ShowPlayer,         ACTIONS::showFootprintBrowser.MakeEvent() );
    Go( &COMMON_CONTROL::ShowPlayer,         ACTIONS::showFootprintEditor.MakeEvent() );
    Go( &COMMON_CONTROL::Execute,            ACTIONS::showCalculatorTools.MakeEvent() );
    Go( &COMMON_CONTROL::ShowProjectManager, ACTIONS::showProjectManager.MakeEvent() );
    Go( &COMMON_CONTROL::ShowHelp,           ACTIONS::help.MakeEvent() );
    Go( &COMMON_CONTROL::ListHotKeys,        ACTIONS::listHotKeys.MakeEvent() );
    Go( &COMMON_CONTROL::GetInvolved,        ACTIONS::getInvolved.MakeEvent() );
    Go( &COMMON_CONTROL::ReportBug,          ACTIONS::reportBug.MakeEvent() );
    Go( &COMMON_CONTROL::About,              ACTIONS::about.MakeEvent() );
    Go( &COMMON_CONTROL::ReloadPlugins,      ACTIONS::pluginsReload.MakeEvent() );
}
