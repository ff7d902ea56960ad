/*
 * Builds the project manager's main window and runs the life cycle of the open project. The
 * constructor sets up session, status bar, settings, tree, tools, toolbars and docked panes in an
 * order where later steps use earlier ones, and the destructor undoes the links that point back at
 * the frame. Loading a project goes through the lock check, CloseProject, the settings manager,
 * ProjectChanged and the offer to recover newer history. m_activeProject tells CloseProject
 * whether there is a project to save and unload. Functions installed in m_questions can answer
 * prompts and take errors in place of dialogs.
 */
#include <frame/orvil_manager_frame.h>

#include <wx/aui/auibook.h>
#include <wx/display.h>
#include <wx/iconbndl.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/snglinst.h>

#include <control/common_control.h>
#include <advanced_config.h>
#include <background_jobs_monitor.h>
#include <bitmap_store.h>
#include <build_version.h>
#include <common_settings.h>
#include <display_error.h>
#include <file_ext.h>
#include <local_history.h>
#include <lockfile.h>
#include <notifications_manager.h>
#include <orvil_settings.h>
#include <pgm_base.h>
#include <project.h>
#include <project_file.h>
#include <qoface.h>
#include <qoid.h>
#include <qostatusbar.h>
#include <qoui.h>
#include <qoway.h>
#include <reporter.h>
#include <settings_manager.h>

#include <qoplatform/app.h>
#include <qoplatform/environment.h>
#include <qoplatform/ui.h>

#include <art/wx_aui_art.h>
#include <panel_notebook_base.h>
#include <tool/action_toolbar.h>
#include <tool/tool_action.h>
#include <tool/tool_dispatcher.h>
#include <tool/tool_manager.h>

#include <app/pgm_orvil.h>
#include <account/session_manager.h>
#include <frame/orvil_manager_menu_ids.h>
#include <frame/toolbars_orvil_manager.h>
#include <pcm/plugin_content_manager.h>
#include <update/update_manager.h>
#include <history/local_history_pane.h>
#include <project/new_project.h>
#include <project/project_lock.h>
#include <tools/orvil_manager_actions.h>
#include <tools/orvil_manager_control.h>
#include <tree/project_tree_pane.h>

namespace
{
/// Menu command that rebuilds the project tree's file watcher from the event loop.
constexpr int ID_FILE_WATCHER_RESET = 52913;

// Keys for finding a pane again with GetPane, so they stay untranslated, unlike the captions.
const wxString PANE_MAIN_TOOLBAR = wxS( "TopMainToolbar" );
const wxString PANE_LOCAL_HISTORY = wxS( "LocalHistory" );
const wxString PANE_EDITORS = wxS( "Editors" );
const wxString PANE_PROJECT_TREE = wxS( "ProjectTree" );

/// Reporter that drops every message.
class QUIET_REPORTER : public REPORTER
{
public:
    REPORTER& Report( const wxString& aText, SEVERITY aSeverity ) override { return *this; }
    bool      HoldsMessage() const override { return false; }
};

constexpr long STATUS_BAR_QO_STYLE =
        QOSTATUSBAR_NOTIFICATIONS | QOSTATUSBAR_BACKGROUND_JOBS | QOSTATUSBAR_WARNINGS | QOSTATUSBAR_ACCOUNT;
} // namespace


// The menu ids here belong to entries without a tool action. The range covers the recent projects,
// where the id tells OnFileHistory which one was picked.
wxBEGIN_EVENT_TABLE( ORVIL_MANAGER_FRAME, EDA_BASE_FRAME )
    EVT_SIZE( ORVIL_MANAGER_FRAME::OnSize )
    EVT_IDLE( ORVIL_MANAGER_FRAME::OnIdle )
    EVT_DROP_FILES( ORVIL_MANAGER_FRAME::CollectDroppedFiles )
    EVT_MENU( wxID_EXIT, ORVIL_MANAGER_FRAME::onExit )
    EVT_MENU( MENU_EDIT_LOCAL_FILE, ORVIL_MANAGER_FRAME::OnEditLocalFile )
    EVT_MENU( MENU_EDIT_ADVANCED_CONFIG, ORVIL_MANAGER_FRAME::OnEditAdvancedConfig )
    EVT_MENU( ID_FILE_WATCHER_RESET, ORVIL_MANAGER_FRAME::onFileWatcherReset )
    EVT_MENU_RANGE( ID_RECENT_PROJECT_FIRST, ID_RECENT_PROJECT_LAST, ORVIL_MANAGER_FRAME::OnFileHistory )
    EVT_MENU( ID_RECENT_PROJECT_CLEAR, ORVIL_MANAGER_FRAME::OnClearFileHistory )
    EVT_MENU( MENU_IMPORT_CADSTAR, ORVIL_MANAGER_FRAME::OnImportCadstarProject )
    EVT_MENU( MENU_IMPORT_EAGLE, ORVIL_MANAGER_FRAME::OnImportEagleProject )
    EVT_MENU( MENU_IMPORT_EASYEDA_STD, ORVIL_MANAGER_FRAME::OnImportEasyEdaStdProject )
    EVT_MENU( MENU_IMPORT_EASYEDA_PRO, ORVIL_MANAGER_FRAME::OnImportEasyEdaProProject )
    EVT_MENU( MENU_IMPORT_ALTIUM, ORVIL_MANAGER_FRAME::OnImportAltiumProject )
    EVT_MENU( MENU_IMPORT_PADS, ORVIL_MANAGER_FRAME::OnImportPadsProject )
    EVT_MENU( MENU_IMPORT_GEDA, ORVIL_MANAGER_FRAME::OnImportGedaProject )
wxEND_EVENT_TABLE()


ORVIL_MANAGER_FRAME::ORVIL_MANAGER_FRAME( wxWindow* aParent, const wxString& aTitle, const wxPoint& aPos,
                                          const wxSize& aSize ) :
        EDA_BASE_FRAME( aParent, FRAME_PROJECT_MANAGER, aTitle, aPos, aSize, wxDEFAULT_FRAME_STYLE | wxWANTS_CHARS,
                        wxS( "OrvilFrame" ), &ManagerProgram().Switchboard(), unityScale ),
        m_openSavedWindows( false ),
        m_restoredFromHistory( false ),
        m_leftWinWidth( 250 ),
        m_activeProject( false ),
        m_showHistoryPanel( false ),
        m_leftWin( nullptr ),
        m_historyPane( nullptr ),
        m_notebook( nullptr ),
        m_lastToolbarIconSize( 0 ),
        m_multiBoardProject( nullptr )
{
    // Must exist before CreateStatusBar: that call runs OnCreateStatusBar, which connects the
    // account buttons to the session manager and skips this if there is none.
    m_sessionManager = std::make_unique<SESSION_MANAGER>( this );

    m_applicationTitle = wxS( "Nuv" );

    CreateStatusBar( 1, wxSTB_DEFAULT_STYLE, 0, wxStatusBarNameStr );

    QOSTATUSBAR* statusBar = GetQoStatusBar();
    // The registrations from here to the library load bar are undone in the destructor, so that no
    // monitor keeps a pointer to a destroyed bar.
    GetBackgroundJobMonitor().RegisterStatusBar( statusBar );
    GetNotificationsManager().RegisterStatusBar( statusBar );

    if( PgmOrNull() )
        Pgm().RegisterLibraryLoadStatusBar( statusBar );

    statusBar->SetFont( QOUI::GetStatusFont( this ) );

    // Drawing the icons in every size takes longer than the rest of the window: they come once it
    // is on screen.
    CallAfter(
            [this]()
            {
                setProgramIcons();
            } );

    // Fills m_showHistoryPanel, which decides further down whether the history pane starts
    // visible.
    LoadSettings( config() );

    // GetToolCanvas returns this pane, so it is created before the tools are set up.
    m_leftWin = new PROJECT_TREE_PANE( this );

    setupTools();
    setupUIConditions();

    if( PgmOrNull() )
    {
        SETTINGS_MANAGER& mgr = Pgm().GetSettingsManager();
        m_toolbarSettings = mgr.GetAppSettings<ORVIL_MANAGER_TOOLBAR_SETTINGS>();

        if( !m_toolbarSettings )
            m_toolbarSettings = mgr.RegisterSettings( new ORVIL_MANAGER_TOOLBAR_SETTINGS, true );
    }

    configureToolbars();
    // Creates the toolbar that addMainToolbarPane looks up further down; without it no toolbar
    // pane is added.
    RecreateToolbars();
    ReCreateMenuBar();

    // From here on OnSize lays out the panes; size events that arrive earlier find no managed
    // window and leave the layout alone.
    m_auiManager.SetManagedWindow( this );
    m_auiManager.SetFlags( wxAUI_MGR_LIVE_RESIZE );

    addMainToolbarPane();

    // Gets functions instead of values because the pane outlives a single project: the path is
    // looked up when it is needed, and a chosen commit goes back to RestoreCommitFromHistory.
    m_historyPane = new LOCAL_HISTORY_PANE(
            this,
            [this]()
            {
                return Prj().GetProjectPath();
            },
            [this]( const wxString& aHash )
            {
                RestoreCommitFromHistory( aHash );
            } );

    // Layers grow outwards from the centre: the tree fills the centre at layer 0, this pane sits
    // to its left at layer 1, and the toolbar at layer 2 stays at the outer edge.
    m_auiManager.AddPane( m_historyPane, wxAuiPaneInfo()
                                                 .Name( PANE_LOCAL_HISTORY )
                                                 .Caption( _( "Local History" ) )
                                                 .CaptionVisible( true )
                                                 .PaneBorder( false )
                                                 .Floatable( false )
                                                 .Movable( false )
                                                 .CloseButton( true )
                                                 .Left()
                                                 .Layer( 1 )
                                                 .Hide() );

    if( m_showHistoryPanel )
        m_auiManager.GetPane( PANE_LOCAL_HISTORY ).Show();

    m_auiManager.AddPane( m_leftWin, wxAuiPaneInfo()
                                             .Name( PANE_PROJECT_TREE )
                                             .Caption( _( "Project Files" ) )
                                             .CaptionVisible( false )
                                             .PaneBorder( false )
                                             .Resizable( true )
                                             .CloseButton( false )
                                             .Floatable( false )
                                             .Movable( false )
                                             .Center()
                                             .Layer( 0 ) );

    m_auiManager.Update();
    m_auiManager.GetPane( m_leftWin ).MinSize( wxSize( 0, 80 ) );
    SetMinSize( ClientToWindowSize( wxSize( 40, 200 ) ) );

    APP_SETTINGS_BASE* cfg = config();

    // Width and height both zero are taken as no stored size, so the window is fitted to its panes
    // and centred. fitToContent uses the sizer without a check, so the GetSizer test must stay in
    // front.
    if( GetSizer() && cfg && cfg->m_Window.placement.width == 0 && cfg->m_Window.placement.height == 0 )
    {
        Layout();
        fitToContent();
        Centre( wxBOTH );
    }

    SetTitle( versionText() );

    m_leftWin->SetFocus();

    const TOOL_ACTION* loadProject = &ORVIL_MANAGER_ACTIONS::loadProject;
    const TOOL_ACTION* viewGerbers = &ORVIL_MANAGER_ACTIONS::viewDroppedGerbers;
    // Maps a file extension to the action that opens such a file. Both project formats share one
    // action; the Gerber, Gerber job and drill files share another.
    m_acceptedExtensions[wxString::FromUTF8( FILEEXT::ProjectFileExtension )] = loadProject;
    m_acceptedExtensions[wxString::FromUTF8( FILEEXT::LegacyProjectFileExtension )] = loadProject;
    m_acceptedExtensions[wxString::FromUTF8( FILEEXT::GerberFileExtension )] = viewGerbers;
    m_acceptedExtensions[wxString::FromUTF8( FILEEXT::GerberJobFileExtension )] = viewGerbers;
    m_acceptedExtensions[wxString::FromUTF8( FILEEXT::DrillFileExtension )] = viewGerbers;
    // Turns on the drop events that the event table sends to CollectDroppedFiles.
    DragAcceptFiles( true );

    Raise();

    // The map request goes out now: the display shows the window while the rest of the start runs.
    QOPLATFORM::UI::FlushDisplay( this );

    Bind( wxEVT_DPI_CHANGED,
          [this]( wxDPIChangedEvent& aEvent )
          {
              m_auiManager.Update();
              aEvent.Skip();
          } );

    // OnSize leaves the text out while the window is not on screen, so it is set here in any case.
    UpdateStatusBarText();

    m_sessionManager->Initialize();
}


ORVIL_MANAGER_FRAME::~ORVIL_MANAGER_FRAME()
{
    // The container's destroy hook must not outlive the frame.
    setMultiBoardContainer( nullptr );

    // Mirrors the Bind calls in setupTools, and runs before the tool framework is taken down at
    // the end.
    if( m_toolDispatcher )
    {
        Unbind( wxEVT_CHAR, &TOOL_DISPATCHER::DispatchWxEvent, m_toolDispatcher );
        Unbind( wxEVT_CHAR_HOOK, &TOOL_DISPATCHER::DispatchWxEvent, m_toolDispatcher );
    }

    // The notebook is a child window and is destroyed after this body has run; a page event at
    // that point must not reach handlers of a frame that is already half gone. It is null if no
    // code asked for the notebook.
    if( m_notebook )
    {
        m_notebook->Unbind( wxEVT_AUINOTEBOOK_PAGE_CLOSE, &ORVIL_MANAGER_FRAME::onNotebookPageCloseRequest, this );
        m_notebook->Unbind( wxEVT_AUINOTEBOOK_PAGE_CLOSED, &ORVIL_MANAGER_FRAME::onNotebookPageClosed, this );
    }

    QOSTATUSBAR* statusBar = GetQoStatusBar();
    GetBackgroundJobMonitor().UnregisterStatusBar( statusBar );
    GetNotificationsManager().UnregisterStatusBar( statusBar );

    if( PgmOrNull() )
        Pgm().UnregisterLibraryLoadStatusBar( statusBar );

    // Tools stop first, while the services are still there. shutdownServices then cuts off late
    // package counts before it releases the managers.
    if( m_toolManager )
        m_toolManager->ShutdownAllTools();

    shutdownServices();

    destroyToolFramework();

    // wxAuiManager hooks itself into the frame's event handling and has to be taken out before the
    // frame is destroyed.
    m_auiManager.UnInit();
}


void ORVIL_MANAGER_FRAME::setProgramIcons()
{
    BITMAPS      iconId = IsNightlyVersion() ? BITMAPS::icon_program_nightly : BITMAPS::icon_program;
    wxIconBundle icons;

    for( int size : { 48, 128, 256, 16, 32 } )
    {
        wxIcon icon;
        // The bundle is asked for the same pixel size as the icon, 48 by 48 in the first pass, so
        // the finished set offers one image for each size.
        icon.CopyFromBitmap( GetBitmapStore()->GetBitmapBundle( iconId, size ).GetBitmap( wxSize( size, size ) ) );
        icons.AddIcon( icon );
    }

    SetIcons( icons );
}


void ORVIL_MANAGER_FRAME::fitToContent()
{
    // Large enough for the panes, never smaller than asked for, and within the display.
    wxSize size = GetSize();
    // Grow first, shrink second, so the display has the last word: 800x600 with panes needing
    // 900x500 becomes 900x600, and on a display area of 1024x560 it ends as 900x560.
    size.IncTo( ClientToWindowSize( GetSizer()->GetMinSize() ) );

    int display = wxDisplay::GetFromWindow( this );
    // A window that lies on no display is measured against the first one.
    wxRect area = wxDisplay( display == wxNOT_FOUND ? 0 : display ).GetClientArea();
    size.DecTo( area.GetSize() );

    SetSize( size );
}


void ORVIL_MANAGER_FRAME::setupTools()
{
    // The manager has no model, view or view controls; its tools work on the project.
    m_toolManager = new TOOL_MANAGER;
    m_toolManager->SetEnvironment( nullptr, nullptr, nullptr, config(), this );

    m_actions = new ORVIL_MANAGER_ACTIONS();
    m_toolDispatcher = new TOOL_DISPATCHER( m_toolManager );

    // Keys go to the tools before the toolkit sees them.
    Bind( wxEVT_CHAR, &TOOL_DISPATCHER::DispatchWxEvent, m_toolDispatcher );
    Bind( wxEVT_CHAR_HOOK, &TOOL_DISPATCHER::DispatchWxEvent, m_toolDispatcher );

    // The suite's control tool answers the common actions (help, preferences, quit ...), the
    // manager's own the project commands.
    m_toolManager->RegisterTool( new COMMON_CONTROL );
    m_toolManager->RegisterTool( new ORVIL_MANAGER_CONTROL );

    // Comes after both registrations, because it initialises the tools registered so far.
    m_toolManager->InitTools();
}


wxStatusBar* ORVIL_MANAGER_FRAME::OnCreateStatusBar( int aNumber, long aStyle, wxWindowID aId,
                                                     const wxString& aName )
{
    QOSTATUSBAR* statusBar = new QOSTATUSBAR( aNumber, this, aId, STATUS_BAR_QO_STYLE );
    // wxWidgets reads a negative width as a share of the free space, so the text field grows with
    // the window instead of being 32 pixels wide.
    int          widths[] = { -32 };
    statusBar->SetStatusWidths( 1, widths );

    if( m_sessionManager )
    {
        for( wxWindow* control : { statusBar->GetAccountLabelButton(), statusBar->GetProfileButton() } )
        {
            // Either button may be missing, so each is tested. The click goes to the session
            // manager directly, not through the frame.
            if( control )
                control->Bind( wxEVT_LEFT_UP, &SESSION_MANAGER::OnAccountButtonClick, m_sessionManager.get() );
        }
    }

    return statusBar;
}


QOSTATUSBAR* ORVIL_MANAGER_FRAME::GetQoStatusBar() const
{
    // The unchecked cast relies on OnCreateStatusBar, which creates the bar with this type. A
    // missing bar stays null, which UpdateStatusBarText tests for.
    return static_cast<QOSTATUSBAR*>( GetStatusBar() );
}


void ORVIL_MANAGER_FRAME::OnSize( wxSizeEvent& aEvent )
{
    if( m_auiManager.GetManagedWindow() )
        m_auiManager.Update();

    // Fitting the text measures it again and again; a window not yet on screen fits it once shown.
    if( IsShownOnScreen() )
        UpdateStatusBarText();

    // Passes the event on, so that other handlers of the resize still get it.
    aEvent.Skip();
}


SEARCH_STACK& ORVIL_MANAGER_FRAME::ModuleSearchPaths()
{
    return ManagerProgram().GetModuleInfo().SearchPaths();
}


wxString ORVIL_MANAGER_FRAME::ModuleHelpName()
{
    return ManagerProgram().GetModuleInfo().GetHelpName();
}


APP_SETTINGS_BASE* ORVIL_MANAGER_FRAME::config() const
{
    APP_SETTINGS_BASE* ret = ManagerProgram().GetModuleInfo().GetSettings();
    // The assertion reports a null in debug builds but does nothing in release builds, so callers
    // still have to expect null.
    wxASSERT( ret );
    return ret;
}


void ORVIL_MANAGER_FRAME::LoadSettings( APP_SETTINGS_BASE* aCfg )
{
    EDA_BASE_FRAME::LoadSettings( aCfg );

    ORVIL_SETTINGS* settings = dynamic_cast<ORVIL_SETTINGS*>( aCfg );
    wxASSERT( settings );

    // With settings of another type, or none, the two members keep the values they have.
    if( settings )
    {
        m_leftWinWidth = settings->m_LeftWinWidth;
        m_showHistoryPanel = settings->m_ShowHistoryPanel;
    }
}


void ORVIL_MANAGER_FRAME::SaveSettings( APP_SETTINGS_BASE* aCfg )
{
    EDA_BASE_FRAME::SaveSettings( aCfg );

    ORVIL_SETTINGS* settings = dynamic_cast<ORVIL_SETTINGS*>( aCfg );
    wxASSERT( settings );

    if( !settings )
        return;

    // Needs the tree pane, so this must not run before the constructor has made it. The history
    // pane is tested instead, and counts as hidden while it does not exist.
    settings->m_LeftWinWidth = m_leftWin->GetSize().x;
    settings->m_ShowHistoryPanel = m_historyPane && m_auiManager.GetPane( m_historyPane ).IsShown();

    // While closing, the list stays as the close permission recorded it.
    if( !m_closing && PgmOrNull() )
        settings->m_OpenProjects = Pgm().GetSettingsManager().GetOpenProjects();
}


wxString ORVIL_MANAGER_FRAME::versionText() const
{
    if( ADVANCED_CFG::GetCfg().m_HideVersionFromTitle )
        return wxS( "Nuv" );

    return wxS( "Nuv " ) + GetNuvVersion();
}


void ORVIL_MANAGER_FRAME::UpdateStatusBarText()
{
    QOSTATUSBAR* statusBar = GetQoStatusBar();

    if( !statusBar )
        return;

    wxString separator = wxS( "  \u00B7  " );
    wxString text = Prj().GetProjectFullName();

    // Asking for the board kind searches the open projects if no container is remembered. The
    // field may show a shortened form of the joined text, while the tooltip keeps all of it.
    text << separator << ( GetMultiBoardProjectFile() ? _( "Multi-Board" ) : _( "Single-Board" ) );
    text << separator << versionText();

    statusBar->SetEllipsedTextField( text, 0 );
    statusBar->SetToolTip( text );
}


void ORVIL_MANAGER_FRAME::ShowChangedLanguage()
{
    EDA_BASE_FRAME::ShowChangedLanguage();

    // Toolbars and captions hold text that was translated when they were made, so they are created
    // or set again here.
    RecreateToolbars();
    m_auiManager.GetPane( m_leftWin ).Caption( _( "Project Files" ) );
    m_auiManager.Update();
    m_leftWin->FileWatcherReset();
    UpdateStatusBarText();
}


void ORVIL_MANAGER_FRAME::CommonSettingsChanged( int aFlags )
{
    EDA_BASE_FRAME::CommonSettingsChanged( aFlags );

    if( m_pcm && ( aFlags & 1 ) )
        m_pcm->Update3rdPartyPath();

    COMMON_SETTINGS* common = PgmOrNull() ? Pgm().GetCommonSettings() : nullptr;
    int              iconSize = common ? common->m_ToolbarIconSize : 0;

    // The remembered size starts at 0, so the first call rebuilds the toolbar in any case. After
    // that, 24 followed by 24 changes nothing, while 24 followed by 32 rebuilds it.
    if( m_lastToolbarIconSize == 0 || m_lastToolbarIconSize != iconSize )
    {
        RebuildMainToolbarPane();
        m_lastToolbarIconSize = iconSize;
    }

    // Compares the whole value, not one bit: 2 alone just refreshes the layout, while 3, which
    // also passes the test for bit 1 above, rebuilds the tree.
    if( aFlags == 2 )
        m_auiManager.Update();
    else
        m_leftWin->ReCreateTreePrj();
}


void ORVIL_MANAGER_FRAME::addMainToolbarPane()
{
    ACTION_TOOLBAR* toolbar = GetToolbar( TOOLBAR_LOC::TOP_MAIN );

    if( !toolbar )
        return;

    m_auiManager.AddPane( toolbar, wxAuiPaneInfo()
                                           .ToolbarPane()
                                           .Name( PANE_MAIN_TOOLBAR )
                                           .Left()
                                           .Layer( 2 )
                                           .Gripper( false )
                                           .CaptionVisible( false )
                                           .DockFixed( true )
                                           .Movable( false )
                                           .Resizable( true ) );
}


void ORVIL_MANAGER_FRAME::RebuildMainToolbarPane()
{
    if( ACTION_TOOLBAR* toolbar = GetToolbar( TOOLBAR_LOC::TOP_MAIN ) )
    {
        // The AUI manager has to let go of the toolbar before it is deleted, or its pane would
        // hold a dangling pointer at the next Update.
        m_auiManager.DetachPane( toolbar );
        deleteToolbar( TOOLBAR_LOC::TOP_MAIN );
    }

    RecreateToolbars();
    addMainToolbarPane();
    m_auiManager.Update();
}


void ORVIL_MANAGER_FRAME::ToggleLocalHistory()
{
    wxAuiPaneInfo& pane = m_auiManager.GetPane( PANE_LOCAL_HISTORY );
    pane.Show( !pane.IsShown() );

    // The list reads the history only while it is on screen, so the layout comes first.
    m_auiManager.Update();

    if( pane.IsShown() )
        m_historyPane->RefreshHistory( Prj().GetProjectPath() );
}


// Creates the notebook on first use, so m_notebook is null until then and code that reads the
// member has to test it. The new pane starts hidden, as it has no pages yet.
wxAuiNotebook* ORVIL_MANAGER_FRAME::GetEditorsNotebook()
{
    if( m_notebook )
        return m_notebook;

    wxSize client = GetClientSize();
    // Starts at the lower right corner of the client area, outside what can be seen, until the AUI
    // manager gives it a place.
    m_notebook = new wxAuiNotebook( this, wxID_ANY, wxPoint( client.x, client.y ), wxSize( 700, 590 ),
                                    wxAUI_NB_TOP | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS
                                            | wxAUI_NB_CLOSE_ON_ALL_TABS | wxBORDER_NONE );
    m_notebook->SetArtProvider( new WX_AUI_TAB_ART() );
    m_notebook->Bind( wxEVT_AUINOTEBOOK_PAGE_CLOSE, &ORVIL_MANAGER_FRAME::onNotebookPageCloseRequest, this );
    m_notebook->Bind( wxEVT_AUINOTEBOOK_PAGE_CLOSED, &ORVIL_MANAGER_FRAME::onNotebookPageClosed, this );

    m_auiManager.AddPane( m_notebook, wxAuiPaneInfo()
                                              .Name( PANE_EDITORS )
                                              .Caption( _( "Editors" ) )
                                              .CaptionVisible( false )
                                              .PaneBorder( false )
                                              .Resizable( true )
                                              .Floatable( true )
                                              .CloseButton( true )
                                              .MinSize( 0, 0 )
                                              .Right()
                                              .Layer( 1 )
                                              .Hide() );

    m_auiManager.Update();
    return m_notebook;
}


wxWindow* ORVIL_MANAGER_FRAME::GetToolCanvas() const
{
    return m_leftWin;
}


void ORVIL_MANAGER_FRAME::onNotebookPageCloseRequest( wxAuiNotebookEvent& aEvent )
{
    wxWindow*            page = m_notebook->GetPage( aEvent.GetSelection() );
    PANEL_NOTEBOOK_BASE* panel = dynamic_cast<PANEL_NOTEBOOK_BASE*>( page );

    // A page of another type is not asked anything and simply closes.
    if( !panel )
        return;

    if( !panel->GetClosable() )
    {
        aEvent.Veto();
        return;
    }

    if( !panel->GetCanClose() )
        aEvent.Veto();

    // Deferred because the page is still in the notebook during this event. By the time this runs
    // the page has gone, or has stayed after a veto from GetCanClose.
    CallAfter(
            [this]()
            {
                SaveOpenJobsetList( false );
            } );
}


void ORVIL_MANAGER_FRAME::onNotebookPageClosed( wxAuiNotebookEvent& aEvent )
{
    UpdateNotebookTabs();

    wxAuiPaneInfo& pane = m_auiManager.GetPane( m_notebook );

    if( pane.IsOk() )
    {
        // Closing the last tab hides the pane, so no empty area is left beside the tree. The
        // layout is redone just when the visibility changes.
        bool wanted = m_notebook->GetPageCount() > 0;

        if( pane.IsShown() != wanted )
        {
            pane.Show( wanted );
            m_auiManager.Update();
        }
    }
}


void ORVIL_MANAGER_FRAME::onExit( wxCommandEvent& aEvent )
{
    Close( true );
}


void ORVIL_MANAGER_FRAME::onFileWatcherReset( wxCommandEvent& aEvent )
{
    m_leftWin->FileWatcherReset();
}


// Leaves the decision to ResolveProjectLock and supplies the two answers it may need. Each tries a
// function installed in m_questions first, then looks at the running program or shows a dialog.
// ProjectChanged passes null for aUserOverrode because it has no use for that answer.
bool ORVIL_MANAGER_FRAME::takeProjectLock( LOCKFILE& aLock, const wxString& aFullPath, bool* aUserOverrode )
{
    PROJECT_LOCK_QUESTIONS questions;

    questions.otherInstanceRuns = [this]()
    {
        if( m_questions.otherInstanceRuns )
            return m_questions.otherInstanceRuns();

        if( !PgmOrNull() )
            return false;

        // Without a working instance checker nothing is known about other instances, and the
        // answer is no.
        if( !Pgm().EnsureInstanceChecker() )
            return false;

        return Pgm().m_pgm_checker->IsAnotherRunning();
    };

    questions.askOverride = [this]( const wxString& aMessage )
    {
        if( m_questions.askOverrideLock )
            return m_questions.askOverrideLock( aMessage );

        wxMessageDialog dlg( this, aMessage, _( "File Open Warning" ), wxYES_NO | wxICON_WARNING );
        dlg.SetYesNoLabels( _( "Open Anyway" ), _( "Cancel" ) );
        return dlg.ShowModal() == wxID_YES;
    };

    return ResolveProjectLock( aLock, aFullPath, questions, aUserOverrode );
}


// False can mean two states. A missing file, a refused lock or a refused close leaves the old
// project open; a failed load comes after CloseProject, so no project is open then.
bool ORVIL_MANAGER_FRAME::LoadProject( const wxFileName& aProjectFileName )
{
    if( !wxFileName::Exists( aProjectFileName.GetFullPath() ) )
        return false;

    wxString fullPath = aProjectFileName.GetFullPath();
    bool     userOverrode = false;

    // Any entry in the lock's place (a folder too) is checked before anything closes.
    if( wxFileName::Exists( ProjectLockFileName( aProjectFileName ).GetFullPath() ) )
    {
        // Serves just this check and ends with the block; ProjectChanged takes the lock that stays
        // with the project.
        LOCKFILE lock( fullPath, true );

        if( !takeProjectLock( lock, fullPath, &userOverrode ) )
            return false;
    }

    if( !CloseProject( true ) )
        return false;

    m_activeProject = true;

    SETTINGS_MANAGER& mgr = Pgm().GetSettingsManager();

    // A project the settings manager could not load is not open.
    if( !mgr.LoadProject( fullPath, true ) )
    {
        m_activeProject = false;

        // The failed project may still be registered. It is removed so that it does not count as
        // open when ProjectChanged sets the title.
        if( PROJECT* failed = mgr.GetProject( fullPath ) )
            mgr.UnloadProject( failed, false );

        ProjectChanged();
        showError( wxString::Format( _( "Project file '%s' could not be read: it is not a valid project file." ),
                                     fullPath ) );
        return false;
    }

    ProjectChanged();

    // Waits until here because the override is recorded on the new project, which Prj returns only
    // after the load.
    if( userOverrode )
        Prj().SetLockOverride( true );

    LoadWindowStateForFile( aProjectFileName.GetFullName() );

    if( aProjectFileName.IsDirWritable() )
        m_mruPath = Prj().GetProjectPath();

    LOCAL_HISTORY& history = Qoway().LocalHistory();
    wxString       projectPath = Prj().GetProjectPath();

    if( history.HeadNewerThanLastSave( projectPath ) )
    {
        // Read before the question is shown, so the commit restored is the head that was found to
        // be newer.
        wxString headHash = history.GetHeadHash( projectPath );
        bool     restore;

        if( m_questions.askRestoreUnsaved )
        {
            restore = m_questions.askRestoreUnsaved();
        }
        else
        {
            wxMessageDialog dlg( this,
                                 _( "Nuv found unsaved changes from your last session that are newer than the "
                                    "saved project files." ),
                                 _( "Recover Unsaved Changes" ), wxYES_NO | wxICON_QUESTION );
            dlg.SetExtendedMessage( _( "This can happen if your previous session ended unexpectedly.\n\n"
                                       "Choose 'Restore' to recover those changes, or 'Discard' to keep the "
                                       "currently saved files." ) );
            dlg.SetYesNoLabels( _( "Restore" ), _( "Discard" ) );
            restore = dlg.ShowModal() == wxID_YES;
        }

        if( restore )
        {
            if( !history.RestoreCommit( projectPath, headHash, this ) )
                reportRestoreFailure();
        }
        else
        {
            // Declining still records the files as they are now and tags that state as saved, so
            // the head no longer counts as newer and the same question does not return at the next
            // load.
            history.CommitFullProjectSnapshot( projectPath, wxS( "Declined restore" ) );
            history.TagSave( projectPath, wxS( "project" ) );
        }
    }

    // Runs after the load, so that the list of open projects that SaveSettings stores includes
    // this one.
    saveManagerSettings();

    m_leftWin->ReCreateTreePrj();
    m_historyPane->RefreshHistory( projectPath );

    reopenJobsets();

    wxCommandEvent resetWatcher( wxEVT_MENU, ID_FILE_WATCHER_RESET );
    wxPostEvent( this, resetWatcher );

    // Has to precede UpdateStatusBarText, whose text shows whether there is a container.
    setMultiBoardContainer( Prj().GetProjectFile().IsContainer() ? &Prj() : nullptr );

    UpdateStatusBarText();
    QOPLATFORM::APP::RegisterRestartDocument( fullPath );
    m_openSavedWindows = true;
    QOPLATFORM::ENV::AddRecentDocument( fullPath );
    PreloadAllLibraries();
    return true;
}


// Wraps the switchboard's call so that a refusal is explained to the user, with the name of the
// window if one is known. Callers must stop on false, because an editor is still open.
bool ORVIL_MANAGER_FRAME::CloseAllPlayers( bool aForce )
{
    QOWAY& qoway = Qoway();

    if( qoway.CloseAllPlayers( aForce ) )
        return true;

    const wxString& window = qoway.LastCloseRefusal();

    showError( window.IsEmpty() ? _( "A window did not close, so the project was left as it is." )
                                : wxString::Format( _( "'%s' did not close, so the project was left as it is." ),
                                                    window ) );
    return false;
}


// A refusal by an editor returns false before the project is touched. After that the order is
// fixed: peer editors, preloads, save, history, unload, and last the views that showed the
// project. Without an active project the saving and unloading are skipped and the views are still
// cleared. With aSave false SaveProject is not called, but the backup and history steps still run.
bool ORVIL_MANAGER_FRAME::CloseProject( bool aSave )
{
    QOWAY& qoway = Qoway();

    if( !CloseAllPlayers( false ) )
        return false;

    closePeerEditors();
    setMultiBoardContainer( nullptr );

    for( FACE_T face : { FACE_SCH, FACE_PCB } )
    {
        // A preload still running could work on a project that is unloaded below, so it is
        // cancelled first.
        if( QOFACE* module = qoway.QoFACE( face ) )
            module->CancelPreload( true );
    }

    if( m_activeProject && PgmOrNull() )
    {
        SETTINGS_MANAGER& mgr = Pgm().GetSettingsManager();
        LOCAL_HISTORY&    history = qoway.LocalHistory();
        wxString          projectPath = Prj().GetProjectPath();

        if( !projectWriteGuarded() )
        {
            QUIET_REPORTER quiet;
            // Runs before SaveProject, so that a backup that is due is made before this save
            // changes the files.
            mgr.TriggerBackupIfNeeded( quiet );

            if( aSave )
                mgr.SaveProject();
        }

        // A history save may still be under way, and the comparison below needs its result.
        history.WaitForPendingSave();

        if( !projectPath.IsEmpty() && LOCAL_HISTORY::HistoryExists( projectPath )
            && history.HeadNewerThanLastSave( projectPath ) )
        {
            // Records the closing state and tags it as saved, so that the next LoadProject does
            // not offer to recover it.
            history.CommitFullProjectSnapshot( projectPath, wxS( "Close" ) );
            history.TagSave( projectPath, wxS( "project" ) );
        }

        m_activeProject = false;

        enforceHistorySizeLimit( projectPath );

        // The saver is registered under the project's address, so it has to go before the project
        // does.
        history.UnregisterSaver( &Prj() );
        mgr.UnloadProject( &Prj(), true );

        // Projects can be open besides the main one, such as the sub-boards loaded by
        // spawnPeerEditor; they are unloaded here.
        for( const wxString& open : mgr.GetOpenProjects() )
        {
            if( PROJECT* project = mgr.GetProject( open ) )
                mgr.UnloadProject( project, false );
        }

        ProjectChanged();
    }

    SetStatusText( wxEmptyString, 0 );

    CloseJobsetFrames();

    // Counts down because deleting page i shifts the pages after it: three pages are visited as 2,
    // 1, 0. The cast comes before the subtraction so that an empty notebook gives -1 and no pass,
    // just as a missing one does.
    for( int i = m_notebook ? static_cast<int>( m_notebook->GetPageCount() ) - 1 : -1; i >= 0; --i )
    {
        auto* page = dynamic_cast<PANEL_NOTEBOOK_BASE*>( m_notebook->GetPage( i ) );

        if( page && page->GetProjectTied() )
            m_notebook->DeletePage( i );
    }

    m_leftWin->EmptyTreePrj();
    UpdateNotebookTabs();
    return true;
}


// Brings lock, title and history saver in line with the project that is current now. LoadProject
// calls it after success and failure alike, and CloseProject after unloading.
void ORVIL_MANAGER_FRAME::ProjectChanged()
{
    wxString fileName = GetProjectFileName();

    // A project that already carries a lock keeps it, so repeated calls do not ask the user again.
    if( PgmOrNull() && !Prj().IsNullProject() && !Prj().GetProjectLock() )
    {
        LOCKFILE lock( fileName, true );

        // takeProjectLock works on this same object; whether the lock is valid afterwards decides
        // the read-only state below.
        if( !lock.IsValid() )
            takeProjectLock( lock, fileName, nullptr );

        bool readOnly = !lock.IsValid() || !Prj().GetProjectFile().ShouldWrite();
        Prj().SetReadOnly( readOnly );

        // A folder this user cannot write holds no lock of ours, but another party's lock there is told.
        if( lock.IsValid() && !lock.IsLocked() && !lock.GetOwnerUser().IsEmpty() && !lock.IsHeldByCurrentUser() )
        {
            showError( wxString::Format( _( "Project '%s' is already open by '%s' at '%s'." ), fileName,
                                         lock.GetOwnerUser(), lock.GetOwnerHost() ) );
        }
        // The project takes over the lock and keeps it beyond this block. The move empties the
        // local object, so every test of it has to come before this line.
        Prj().SetProjectLock( std::make_shared<LOCKFILE>( std::move( lock ) ) );
    }

    // Read back from the project because the block above is skipped when the project already has
    // its lock.
    bool readOnly = PgmOrNull() && Prj().IsReadOnly();
    SetTitle( ProjectFrameTitle( fileName, readOnly ) );

    if( PgmOrNull() && !Prj().IsNullProject() )
    {
        // The function captures the frame and not the project, and asks for the current project
        // when it runs. CloseProject unregisters it before the project is unloaded.
        Qoway().LocalHistory().RegisterSaver( &Prj(),
                [this]( const wxString& aFolder, std::vector<wxString>& aFiles )
                {
                    // The project file is what this program records of the project.
                    if( PgmOrNull() && !Prj().IsNullProject() )
                        aFiles.push_back( Prj().GetProjectFullName() );
                } );
    }
}


// Writes the files of a new project but does not open it; loading is a separate step. If the files
// cannot be created, neither the settings nor m_openSavedWindows is touched.
void ORVIL_MANAGER_FRAME::CreateNewProject( const wxFileName& aProjectFileName, bool aCreateStubFiles )
{
    NEW_PROJECT_CONTEXT context;

    if( PgmOrNull() )
        context.settingsManager = &Pgm().GetSettingsManager();

    context.templatePath = ModuleSearchPaths().FindValidPath( wxS( "orvil.orvil_pro" ) );
    context.generatorVersion = GetMajorMinorVersion();
    context.newUuid = []()
    {
        return QOID().AsString();
    };

    if( !CreateNewProjectFiles( aProjectFileName, aCreateStubFiles, context ) )
        return;

    saveManagerSettings();
    m_openSavedWindows = true;
}


void ORVIL_MANAGER_FRAME::saveManagerSettings()
{
    if( ORVIL_SETTINGS* cfg = orvilSettings() )
    {
        // SaveSettings first copies the window's state into cfg; SaveToFile then writes cfg to
        // disk. In the other order the file would hold the old state.
        SaveSettings( cfg );
        cfg->SaveToFile( Pgm().GetSettingsManager().GetPathForSettingsFile( cfg ) );
    }
}


ORVIL_SETTINGS* ORVIL_MANAGER_FRAME::orvilSettings() const
{
    // Qualified because the local variable hides the member function of the same name; the plain
    // name would refer to the variable being initialised.
    APP_SETTINGS_BASE* config = ORVIL_MANAGER_FRAME::config();

    wxASSERT( config );

    if( !config )
        return nullptr;

    auto* ret = dynamic_cast<ORVIL_SETTINGS*>( config );

    wxASSERT( ret );
    return ret;
}


// Swaps the extension on the open project's file name: the project file of /work/amp becomes
// /work/amp with aExt. Nothing checks that such a file exists, and without an open project there
// is no folder or name to build on.
wxString ORVIL_MANAGER_FRAME::withProjectExt( const std::string& aExt ) const
{
    wxFileName fn( GetProjectFileName() );
    fn.SetExt( wxString::FromUTF8( aExt ) );
    return fn.GetFullPath();
}


wxString ORVIL_MANAGER_FRAME::GetSchematicFileName() const
{
    return withProjectExt( FILEEXT::OrvilSchematicFileExtension );
}


wxString ORVIL_MANAGER_FRAME::GetLegacySchematicFileName() const
{
    return withProjectExt( FILEEXT::LegacySchematicFileExtension );
}


wxString ORVIL_MANAGER_FRAME::GetBoardFileName() const
{
    return withProjectExt( FILEEXT::OrvilPcbFileExtension );
}


wxString ORVIL_MANAGER_FRAME::GetLegacyBoardFileName() const
{
    return withProjectExt( FILEEXT::LegacyPcbFileExtension );
}


void ORVIL_MANAGER_FRAME::PreloadAllLibraries()
{
    // Deferred so that LoadProject can return first. The modules are looked up when this runs, and
    // one that is not available is skipped.
    CallAfter(
            [this]()
            {
                QOWAY& qoway = Qoway();

                if( QOFACE* schematic = qoway.QoFACE( FACE_SCH ) )
                    schematic->PreloadLibraries( &qoway );

                if( QOFACE* board = qoway.QoFACE( FACE_PCB ) )
                    board->PreloadLibraries( &qoway );

                Pgm().PreloadDesignBlockLibraries( &qoway );
            } );
}


bool ORVIL_MANAGER_FRAME::RestoreCommitFromHistory( const wxString& aHash )
{
    // Editors close before the restore, so that none keeps an older state that it could later save
    // over the restored files.
    if( !CloseAllPlayers( true ) )
        return false;

    bool restored = Qoway().LocalHistory().RestoreCommit( Prj().GetProjectPath(), aHash, this );

    if( restored )
        m_restoredFromHistory = true;
    else
        reportRestoreFailure();

    // Runs after a failure as well, so that the tree and the history list are up to date in either
    // case.
    m_leftWin->ReCreateTreePrj();
    m_openSavedWindows = true;
    m_historyPane->RefreshHistory( Prj().GetProjectPath() );

    // A restore that failed is reported as such.
    return restored;
}


void ORVIL_MANAGER_FRAME::showError( const wxString& aMessage )
{
    // An installed handler replaces the message box, so callers report errors the same way in both
    // cases.
    if( m_questions.showError )
        m_questions.showError( aMessage );
    else
        DisplayErrorMessage( this, aMessage );
}


void ORVIL_MANAGER_FRAME::reportRestoreFailure()
{
    const wxString& why = Qoway().LocalHistory().LastRestoreError();

    // Without a recorded reason there is nothing to explain, and no message appears.
    if( !why.IsEmpty() )
        showError( _( "The project was not restored." ) + wxS( "\n" ) + why );
}


wxString ORVIL_MANAGER_FRAME::GetProjectFileName() const
{
    // The empty result is part of the contract: ProjectChanged passes it on to build the title
    // when no project is open.
    if( PgmOrNull() && Pgm().GetSettingsManager().IsProjectOpen() )
        return Prj().GetProjectFullName();

    return wxEmptyString;
}
