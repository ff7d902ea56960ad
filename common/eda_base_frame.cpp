/*
 * Gives the frames built on it their shared window behaviour: closing, menus, toolbars, units and
 * reactions to changed settings. A close request passes a check for blocking dialogs, then
 * AllowClose, and only then sets m_closing, saves the settings and destroys the window. Changes of
 * theme, language and common settings all end in a menu bar rebuild, which is queued and dropped
 * if the frame is closing by then. Toolbars sit in an array indexed by location and are created on
 * first use from m_toolbarSettings, which must be set before RecreateToolbars is called.
 */
#include <eda_base_frame.h>

#include <algorithm>

#include <nlohmann/json.hpp>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/wupdlock.h>

#include <api_server.h>
#include <app_settings.h>
#include <bitmap_store.h>
#include <common_settings.h>
#include <dialog_shim.h>
#include <display_error.h>
#include <file_history.h>
#include <local_history.h>
#include <paths.h>
#include <pgm_base.h>
#include <project.h>
#include <qoface_base.h>
#include <qoway.h>
#include <search_stack.h>
#include <socket_sender.h>
#include <trace_helpers.h>
#include <toolbar_settings.h>
#include <window_placement.h>
#include <write_permission.h>

#include <qoplatform/app.h>

#include <art/wx_aui_art.h>
#include <tool/action_manager.h>
#include <tool/action_menu.h>
#include <tool/action_toolbar.h>
#include <tool/actions.h>
#include <tool/tool_dispatcher.h>
#include <tool/tool_manager.h>
#include <widgets/wx_infobar.h>

// Sent by SwitchUserUnits, with the new units as its int and the frame as its client data.
wxDEFINE_EVENT( EDA_EVT_UNITS_CHANGED, wxCommandEvent );

namespace
{
// Items of the "Set Language" submenu.
constexpr int ID_LANGUAGE_FIRST = 6103;
// The event table includes both ends, so 6150 - 6103 + 1 = 48 languages can be handled; an id
// beyond that would reach no handler.
constexpr int ID_LANGUAGE_LAST = 6150;

// Used both to empty and to fill the toolbars. A location missing from this list would be neither
// cleared nor rebuilt.
constexpr TOOLBAR_LOC REBUILD_ORDER[] = { TOOLBAR_LOC::LEFT, TOOLBAR_LOC::TOP_MAIN, TOOLBAR_LOC::TOP_AUX,
                                          TOOLBAR_LOC::RIGHT };

constexpr long VERTICAL_TOOLBAR_STYLE = wxAUI_TB_TEXT | wxAUI_TB_OVERFLOW | wxAUI_TB_VERTICAL
                                        | wxAUI_TB_PLAIN_BACKGROUND;
constexpr long HORIZONTAL_TOOLBAR_STYLE = wxAUI_TB_TEXT | wxAUI_TB_OVERFLOW | wxAUI_TB_HORZ_LAYOUT
                                          | wxAUI_TB_HORIZONTAL | wxAUI_TB_PLAIN_BACKGROUND;

/// A suite dialog below aParent, through suite dialogs only, that blocks closing.
wxWindow* findBlockingDialog( wxWindow* aParent )
{
    // Dialogs count as children of their parent window in wxWidgets, so this list holds them along
    // with the ordinary controls.
    for( wxWindow* child : aParent->GetChildren() )
    {
        if( DIALOG_SHIM* dialog = dynamic_cast<DIALOG_SHIM*>( child ) )
        {
            // The dialog is tested before those it opened, so of two nested blocking dialogs the
            // outer one is returned.
            if( dialog->IsBlockingClose() )
                return dialog;

            if( wxWindow* below = findBlockingDialog( dialog ) )
                return below;
        }
    }

    return nullptr;
}
} // namespace


wxBEGIN_EVENT_TABLE( EDA_BASE_FRAME, wxFrame )
    EVT_MENU( wxID_ABOUT, EDA_BASE_FRAME::ShowAboutFromMenu )
    EVT_MENU( wxID_PREFERENCES, EDA_BASE_FRAME::ShowPreferencesFromMenu )
    EVT_CHAR_HOOK( EDA_BASE_FRAME::OnCharHook )
    EVT_MENU_OPEN( EDA_BASE_FRAME::ForwardMenuEvent )
    EVT_MENU_CLOSE( EDA_BASE_FRAME::ForwardMenuEvent )
    EVT_MENU_HIGHLIGHT_ALL( EDA_BASE_FRAME::ForwardMenuEvent )
    EVT_MOVE( EDA_BASE_FRAME::OnFrameMove )
    EVT_SYS_COLOUR_CHANGED( EDA_BASE_FRAME::OnSysColourChange )
    EVT_ICONIZE( EDA_BASE_FRAME::OnIconize )
    EVT_MENU_RANGE( ID_LANGUAGE_FIRST, ID_LANGUAGE_LAST, EDA_BASE_FRAME::OnLanguageMenu )
wxEND_EVENT_TABLE()


EDA_BASE_FRAME::EDA_BASE_FRAME( wxWindow* aParent, FRAME_T aFrameType, const wxString& aTitle,
                                const wxPoint& aPos, const wxSize& aSize, long aStyle,
                                const wxString& aFrameName, QOWAY* aQoway,
                                const EDA_IU_SCALE& aIuScale ) :
        wxFrame( aParent, wxID_ANY, aTitle, aPos, aSize, aStyle, aFrameName ),
        QOWAY_HOLDER( aQoway, QOWAY_HOLDER::FRAME ),
        UNITS_PROVIDER( aIuScale, EDA_UNITS::MM ),
        m_settingsStore( PgmOrNull() ? &PgmOrNull()->GetSettingsManager() : nullptr ),
        m_toolbarSettings( nullptr ),
        m_toolbars{ nullptr, nullptr, nullptr, nullptr },
        m_closing( false ),
        m_sessionEnding( false ),
        m_windowPos( 0, 0 ),
        m_windowSize( FrameDefaultSize( aFrameType ) ),
        m_maximizeIfDefaultSize( false ),
        m_displayNumber( -1 ),
        m_restorePos( 0, 0 ),
        m_restoreSize( 0, 0 ),
        m_lastFolder( PATHS::GetDefaultUserProjectsPath() ),
        m_autoSaveSupported( false ),
        m_autoSaveArmed( false ),
        m_contentModified( false ),
        m_autoSaveTimer( std::make_unique<wxTimer>( this, AUTOSAVE_TIMER_ID ) ),
        m_infoBar( nullptr ),
        m_frameType( aFrameType )
{
    // The manager takes ownership of the art provider, so it is not deleted here.
    m_auiManager.SetArtProvider( new WX_AUI_DOCK_ART() );

    SetSizeHints( FrameMinimumSize( aFrameType ) );
    m_windowSize = GetClientSize();

    // The timer was created with this frame as owner and the same id, so its ticks arrive here and
    // other timers do not match.
    Bind( wxEVT_TIMER, &EDA_BASE_FRAME::HandleAutoSaveTimer, this, AUTOSAVE_TIMER_ID );
    Bind( wxEVT_CLOSE_WINDOW, &EDA_BASE_FRAME::HandleCloseRequest, this );
    Bind( wxEVT_MAXIMIZE, &EDA_BASE_FRAME::OnMaximize, this );

    wxAcceleratorEntry entries[1];
    entries[0].Set( wxACCEL_CTRL, int( 'Q' ), wxID_EXIT );
    SetAcceleratorTable( wxAcceleratorTable( 1, entries ) );

    // Skip passes the event on to the default handling of wxWidgets.
    Bind( wxEVT_DPI_CHANGED, []( wxDPIChangedEvent& aEvent ) { aEvent.Skip(); } );
}


EDA_BASE_FRAME::~EDA_BASE_FRAME()
{
    // Unbinding comes first so that no tick or close request runs a handler while the members
    // below are torn down. The arguments must match those given to Bind, or nothing is removed.
    Unbind( wxEVT_TIMER, &EDA_BASE_FRAME::HandleAutoSaveTimer, this, AUTOSAVE_TIMER_ID );
    Unbind( wxEVT_CLOSE_WINDOW, &EDA_BASE_FRAME::HandleCloseRequest, this );

    // Destroying the timer also stops it.
    m_autoSaveTimer.reset();
    m_fileHistory.reset();

    ShutdownSocketSender();
    QOPLATFORM::APP::ClearShutdownBlock( this );
}


void EDA_BASE_FRAME::destroyToolFramework()
{
    delete m_actions;
    // Each pointer is cleared after its delete. ForwardMenuEvent tests the dispatcher for null and
    // then skips the event, and a second call here deletes nothing.
    m_actions = nullptr;
    delete m_toolManager;
    m_toolManager = nullptr;
    delete m_toolDispatcher;
    m_toolDispatcher = nullptr;
}


void EDA_BASE_FRAME::HandleCloseRequest( wxCloseEvent& aEvent )
{
    // A close already under way: later requests are not answered at all.
    if( m_closing )
        return;

    wxWindow* blocking = findBlockingDialog( this );

    // This window is looked up by name because the search above finds only dialogs below the
    // frame. It holds up closing for the FRAME_SCH type alone.
    if( !blocking && m_frameType == FRAME_SCH )
        blocking = wxWindow::FindWindowByName( wxS( "FotmapFrame" ) );

    if( blocking )
    {
        // The window in the way is brought forward with a beep, so the user sees why nothing
        // closed. m_closing is still false at this point, so the next request is checked from the
        // start.
        blocking->Raise();
        wxBell();

        // wxWidgets asserts when an event that cannot be vetoed is vetoed, so each Veto here is
        // guarded.
        if( aEvent.CanVeto() )
            aEvent.Veto();

        return;
    }

    // Set before AllowClose runs, so that its answer can depend on whether the session is ending.
    if( aEvent.GetEventType() == wxEVT_QUERY_END_SESSION || aEvent.GetEventType() == wxEVT_END_SESSION )
        m_sessionEnding = true;

    if( !AllowClose( aEvent ) )
    {
        if( aEvent.CanVeto() )
            aEvent.Veto();

        return;
    }

    // Set only once nothing can refuse any more. From here on further close requests return at
    // once and queued menu bar rebuilds do nothing.
    m_closing = true;

    if( m_infoBar )
        m_infoBar->Dismiss();

    // Settings are saved before PerformClose, while the window state they may read is still
    // intact. A module without settings has nothing to save.
    if( APP_SETTINGS_BASE* cfg = config() )
        SaveSettings( cfg );

    PerformClose();

    // A modal frame is not destroyed here and stays for the code that runs it. Destroy on a
    // top-level window is delayed until pending events are done, so this handler still returns
    // into a live object.
    if( !IsModal() )
        Destroy();
}


void EDA_BASE_FRAME::OnCharHook( wxKeyEvent& aEvent )
{
    wxLogTrace( orvilTraceKeyEvent, wxS( "EDA_BASE_FRAME::OnCharHook %s" ), dump( aEvent ) );
    // The key is only logged; without Skip it would stop here and never arrive at the focused
    // control.
    aEvent.Skip();
}


void EDA_BASE_FRAME::ForwardMenuEvent( wxMenuEvent& aEvent )
{
    // With a dispatcher, the dispatcher alone decides whether the event goes further; this handler
    // adds no Skip of its own.
    if( m_toolDispatcher )
        m_toolDispatcher->DispatchWxEvent( aEvent );
    else
        aEvent.Skip();
}


void EDA_BASE_FRAME::OnSysColourChange( wxSysColourChangedEvent& aEvent )
{
    ApplyThemeChange();
    // The default handler passes colour changes on to child windows, so the event must not end
    // here.
    aEvent.Skip();
}


void EDA_BASE_FRAME::OnIconize( wxIconizeEvent& aEvent )
{
    HandleIconize( aEvent );
    aEvent.Skip();
}


void EDA_BASE_FRAME::ApplyThemeChange()
{
    // The store learns of the theme first, since toolbars refreshed before that could pick up
    // bitmaps of the old theme.
    GetBitmapStore()->ThemeChanged();
    RefreshAllToolbarBitmaps();

    recreateMenuBarIfAny();
}


wxString EDA_BASE_FRAME::GetSettingsName() const
{
    return m_settingsName.IsEmpty() ? GetName() : m_settingsName;
}


void EDA_BASE_FRAME::ShowStatusText( const wxString& aText )
{
    // Setting a status text on a frame without a status bar would assert.
    if( GetStatusBar() )
        SetStatusText( aText, 0 );
}


bool EDA_BASE_FRAME::IsWritable( const wxFileName& aFileName, bool aVerbose )
{
    // An empty string means the file can be written. With aVerbose false the reason is dropped and
    // the caller gets just the result.
    wxString problem = WritePermissionProblem( aFileName );

    if( problem.IsEmpty() )
        return true;

    // "?" marks a name that asserted; there is nothing to tell the user.
    if( aVerbose && problem != wxS( "?" ) )
        DisplayErrorMessage( this, problem, wxEmptyString );

    return false;
}


void EDA_BASE_FRAME::SwitchUserUnits( EDA_UNITS aUnits )
{
    SetUserUnits( aUnits );
    // The units are stored first, then the frame refreshes, then the event goes out, so listeners
    // find a frame that already uses the new units.
    RefreshAfterUnitsChange();

    wxCommandEvent event( EDA_EVT_UNITS_CHANGED, 0 );
    event.SetInt( static_cast<int>( aUnits ) );
    event.SetClientData( this );

    // Processed here and by pushed handlers only; it does not travel to parent windows.
    ProcessEventLocally( event );
}


void EDA_BASE_FRAME::AddToolbarControlFactory( const std::string& aName,
                                               const ACTION_TOOLBAR_CONTROL_FACTORY& aFactory )
{
    // emplace does not overwrite: a second factory under a name already taken is ignored and the
    // first one stays.
    m_toolbarControlFactories.emplace( aName, aFactory );
}


ACTION_TOOLBAR_CONTROL_FACTORY* EDA_BASE_FRAME::FindToolbarControlFactory( const std::string& aName )
{
    auto it = m_toolbarControlFactories.find( aName );
    // Points at the stored factory itself, so changes made through it last. An unknown name gives
    // null.
    return it == m_toolbarControlFactories.end() ? nullptr : &it->second;
}


void EDA_BASE_FRAME::ReCreateMenuBar()
{
    // The rebuild waits for the event loop because the caller may itself be running from a menu of
    // the bar to be replaced. m_closing is tested when the rebuild runs, not when it is queued, as
    // the frame may start to close in between.
    CallAfter(
            [this]()
            {
                if( !m_closing )
                    doReCreateMenuBar();
            } );
}


void EDA_BASE_FRAME::recreateMenuBarIfAny()
{
    // A frame that has no menu bar is not given one by a change of settings.
    if( GetMenuBar() )
    {
        ReCreateMenuBar();
        // The rebuild is still queued at this point, so this repaints the present bar.
        GetMenuBar()->Refresh();
    }
}


SEARCH_STACK& EDA_BASE_FRAME::ModuleSearchPaths()
{
    return Qoface().ModuleInfo().SearchPaths();
}


wxString EDA_BASE_FRAME::ModuleHelpName()
{
    return Qoface().ModuleInfo().GetHelpName();
}


APP_SETTINGS_BASE* EDA_BASE_FRAME::config() const
{
    // May be null; callers in this class test the result before they use it.
    return Qoface().ModuleInfo().GetSettings();
}


void EDA_BASE_FRAME::ShowChangedLanguage()
{
    // The base class switches language first, so that the menu bar is rebuilt with the new texts.
    TOOLS_HOLDER::ShowChangedLanguage();

    recreateMenuBarIfAny();
}


void EDA_BASE_FRAME::CommonSettingsChanged( int aFlags )
{
    TOOLS_HOLDER::CommonSettingsChanged( aFlags );

    PGM_BASE*        pgm = PgmOrNull();
    COMMON_SETTINGS* common = pgm ? pgm->GetCommonSettings() : nullptr;

    if( pgm && common && pgm->HasApiServer() )
    {
        ORVIL_API_SERVER& server = pgm->GetApiServer();

        // Acts only when the server's state and the setting differ: running but disabled stops it,
        // stopped but enabled starts it. Other settings changes leave it alone.
        if( server.Running() && !common->m_ApiServerEnabled )
            server.Stop();
        else if( !server.Running() && common->m_ApiServerEnabled )
            server.Start();
    }

    // A negative length must be raised to 0 before the cast: -1 as a 64-bit size_t would be
    // 18446744073709551615 instead of no files.
    if( common && m_fileHistory )
        m_fileHistory->SetMaxFiles( static_cast<size_t>( std::max( 0, common->m_FileHistoryLength ) ) );

    // Runs on any settings change while backup is on, not just when it is switched on. The project
    // path is reached through the Qoway, hence the HasQoway test.
    if( common && common->m_AutoBackup && HasQoway() )
        Qoway().LocalHistory().Init( Prj().GetProjectPath() );

    GetBitmapStore()->ThemeChanged();
    RefreshAllToolbarBitmaps();

    recreateMenuBarIfAny();

    // A frame without toolbar settings has no toolbars to rebuild.
    if( m_toolbarSettings )
        RecreateToolbars();
}


void EDA_BASE_FRAME::RecreateToolbars()
{
    // Holds back repainting until the function returns, so the half-built toolbars are not seen.
    wxWindowUpdateLocker noUpdates( this );

    wxASSERT( m_toolbarSettings );

    // The assertion does not stop a release build, so the missing settings are also handled here.
    if( !m_toolbarSettings )
        return;

    // All toolbars are emptied before any is filled, so a control that moves from one to another
    // is not in both at once.
    for( TOOLBAR_LOC location : REBUILD_ORDER )
    {
        if( ACTION_TOOLBAR* toolbar = m_toolbars[static_cast<size_t>( location )] )
            toolbar->ClearToolbar();
    }

    for( TOOLBAR_LOC location : REBUILD_ORDER )
    {
        APP_SETTINGS_BASE* cfg = config();
        // Without module settings, custom toolbars count as switched off.
        std::optional<TOOLBAR_CONFIGURATION> toolbarConfig =
                m_toolbarSettings->GetToolbarConfig( location, cfg ? cfg->m_CustomToolbars : false );

        // A location without a configuration gets no new toolbar. One that already exists there
        // stays, emptied by the first loop.
        if( !toolbarConfig )
            continue;

        // A reference to the array slot, so a toolbar created below is stored at once. Existing
        // ones are reused and just get the new configuration.
        ACTION_TOOLBAR*& toolbar = m_toolbars[static_cast<size_t>( location )];

        if( !toolbar )
        {
            bool vertical = location == TOOLBAR_LOC::TOP_MAIN || location == TOOLBAR_LOC::LEFT;
            toolbar = new ACTION_TOOLBAR( this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                          vertical ? VERTICAL_TOOLBAR_STYLE : HORIZONTAL_TOOLBAR_STYLE );
            toolbar->SetAuiManager( &m_auiManager );
        }

        toolbar->ApplyConfiguration( *toolbarConfig );
    }
}


ACTION_TOOLBAR* EDA_BASE_FRAME::GetToolbar( TOOLBAR_LOC aLocation ) const
{
    // Null until RecreateToolbars has created a toolbar for this location, and again after
    // deleteToolbar.
    return m_toolbars[static_cast<size_t>( aLocation )];
}


void EDA_BASE_FRAME::deleteToolbar( TOOLBAR_LOC aLocation )
{
    ACTION_TOOLBAR*& toolbar = m_toolbars[static_cast<size_t>( aLocation )];

    if( toolbar )
    {
        toolbar->Destroy();
        // Clearing the slot keeps GetToolbar from handing out a dead pointer and lets
        // RecreateToolbars create a new toolbar here.
        toolbar = nullptr;
    }
}
