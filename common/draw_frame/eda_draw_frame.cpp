/*
 * Implements the common behaviour of a drawing window: its canvas, message panel, status bar, side
 * panes, scripting console and library file dialogs. The constructor leaves the canvas and screen
 * null, so methods here check the canvas before using it, and the destructor deletes both.
 * Activation, move and DPI events lead to canvas repaints, with DPI changes passing through the
 * move handler to share its rescaling. The backend recorded by SwitchCanvasType() is what the
 * destructor saves.
 */
#include <eda_draw_frame.h>

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

#include <base_screen.h>
#include <class_draw_panel_gal.h>
#include <color_settings.h>
#include <eda_item.h>
#include <gal/graphics_abstraction_layer.h>
#include <lockfile.h>
#include <pgm_base.h>
#include <qoplatform/ui.h>
#include <qostatusbar.h>
#include <qoui.h>
#include <settings_manager.h>
#include <tool/actions.h>
#include <tool/common_tools.h>
#include <selection/selection_conditions.h>
#include <tool/conditional_menu.h>
#include <tool/grid_menu.h>
#include <tool/tool_dispatcher.h>
#include <tool/tool_manager.h>
#include <tool/tool_menu.h>
#include <tool/zoom_menu.h>
#include <view/view.h>
#include <widgets/msgpanel.h>

namespace
{
/// The outside scripting console's frame type.
constexpr FRAME_T FRAME_SCRIPTING_CONSOLE = static_cast<FRAME_T>( 19 );
} // namespace


// Shared by all frames of the process: once set, no frame saves its canvas type on destruction.
bool EDA_DRAW_FRAME::s_acceleratedFailed = false;


wxBEGIN_EVENT_TABLE( EDA_DRAW_FRAME, QOWAY_PLAYER )
    EVT_UPDATE_UI( ID_GRID_SELECT, EDA_DRAW_FRAME::OnUpdateSelectGrid )
    EVT_UPDATE_UI( ID_ZOOM_SELECT, EDA_DRAW_FRAME::OnUpdateSelectZoom )
    EVT_ACTIVATE( EDA_DRAW_FRAME::OnFrameActivate )
wxEND_EVENT_TABLE()


EDA_DRAW_FRAME::EDA_DRAW_FRAME( QOWAY* aQoway, wxWindow* aParent, FRAME_T aFrameType, const wxString& aTitle,
                                const wxPoint& aPos, const wxSize& aSize, long aStyle,
                                const wxString& aFrameName, const EDA_IU_SCALE& aIuScale ) :
        QOWAY_PLAYER( aQoway, aParent, aFrameType, aTitle, aPos, aSize, aStyle, aFrameName, aIuScale ),
        m_gridColour( COLOR4D( DARKGRAY ) ),
        m_backgroundColour( COLOR4D( BLACK ) ),
        m_showSheetBorder( false ),
        m_gridSelectBox( nullptr ),
        m_zoomSelectBox( nullptr ),
        m_overrideLocksCheck( nullptr ),
        m_searchData( std::make_unique<EDA_SEARCH_DATA>() ),
        m_msgPanel( nullptr ),
        m_msgPanelHeight( 0 ),
        m_colorSettingsCache( nullptr ),
        m_findPane( nullptr ),
        m_propertiesPane( nullptr ),
        m_netInspectorPane( nullptr ),
        m_backendType( CANVAS_NONE ),
        m_screen( nullptr ),
        m_drawPanel( nullptr ),
        m_lastIconSize( 0 ),
        m_polarCoords( false )
{
    SetUserUnits( EDA_UNITS::MM );

    m_auiManager.SetFlags( wxAUI_MGR_ALLOW_FLOATING | wxAUI_MGR_TRANSPARENT_HINT | wxAUI_MGR_HINT_FADE
                           | wxAUI_MGR_LIVE_RESIZE );

    // Frames without a taskbar entry get no status bar. onDpiChanged() tests the same style bit
    // before touching the field widths, so the two conditions must stay alike.
    if( !( aStyle & wxFRAME_NO_TASKBAR ) )
    {
        wxStatusBar* statusBar = CreateStatusBar( STATUS_FIELD_COUNT, wxSTB_DEFAULT_STYLE, 0, wxStatusBarNameStr );
        statusBar->SetDoubleBuffered( true );
        statusBar->SetFont( QOUI::GetStatusFont( this ) );
        UpdateStatusFieldWidths();
    }

    createMessagePanel();

    // The base table has no size entry (frames route size themselves); this frame keeps its own.
    Bind( wxEVT_SIZE, &EDA_DRAW_FRAME::OnSize, this );
    Bind( wxEVT_DPI_CHANGED, &EDA_DRAW_FRAME::onDpiChanged, this );
}


// The order matters: the tool framework goes while canvas and screen still exist, then the canvas,
// then the screen. The pane manager must be uninitialised before the frame window itself is
// destroyed. The document lock is held until the end.
EDA_DRAW_FRAME::~EDA_DRAW_FRAME()
{
    if( !s_acceleratedFailed )
        saveCanvasTypeSetting( m_backendType );

    destroyToolFramework();

    delete m_drawPanel;
    // Cleared because other methods, among them the deferred repaint from activation, take null to
    // mean that there is no canvas.
    m_drawPanel = nullptr;

    delete m_screen;
    m_screen = nullptr;

    m_auiManager.UnInit();

    ReleaseDocumentLock();
}


wxWindow* EDA_DRAW_FRAME::GetToolCanvas() const
{
    return m_drawPanel;
}


void EDA_DRAW_FRAME::RefreshCanvas()
{
    if( m_drawPanel )
        m_drawPanel->Refresh();
}


COMMON_TOOLS* EDA_DRAW_FRAME::commonTools() const
{
    // Null until a tool manager exists, so callers must allow for it.
    return m_toolManager ? m_toolManager->GetTool<COMMON_TOOLS>() : nullptr;
}


void EDA_DRAW_FRAME::ZoomToFit()
{
    if( m_toolManager )
        m_toolManager->RunAction( ACTIONS::zoomFitScreen );
}


COLOR_SETTINGS* EDA_DRAW_FRAME::GetColourTheme( bool aForceRefresh )
{
    // Looked up on first use and then kept. If a forced refresh finds no program object, the
    // earlier pointer is returned, or null if there was none.
    if( !m_colorSettingsCache || aForceRefresh )
    {
        if( PGM_BASE* pgm = PgmOrNull() )
            m_colorSettingsCache = pgm->GetSettingsManager().GetColorSettings( wxS( "user" ) );
    }

    return m_colorSettingsCache;
}


void EDA_DRAW_FRAME::OnFrameActivate( wxActivateEvent& aEvent )
{
    handleActivateEvent( aEvent );
    // Lets further handlers see the event too.
    aEvent.Skip();
}


// The message panel is refreshed on activation and deactivation alike, the canvas on activation
// alone. An iconized frame does neither.
void EDA_DRAW_FRAME::handleActivateEvent( wxActivateEvent& aEvent )
{
    if( IsIconized() )
        return;

    if( m_msgPanel )
        m_msgPanel->Refresh();

    if( !aEvent.GetActive() || !m_drawPanel )
        return;

    // Set before the repaint is queued, so that it already holds when the queued call or an
    // earlier paint runs.
    m_drawPanel->SetForcePaintOnce( true );

    // The canvas may be gone by the time this runs: look it up again.
    CallAfter(
            [this]()
            {
                if( EDA_DRAW_PANEL_GAL* canvas = GetDrawPanel() )
                    canvas->ForceRefresh();
            } );
}


void EDA_DRAW_FRAME::OnFrameMove( wxMoveEvent& aEvent )
{
    double oldFactor = m_displayOptions.m_scaleFactor;
    m_displayOptions.UpdateScaleFactor();

    // Acts on a changed scale factor alone, so ordinary moves cost no redraw.
    if( oldFactor != m_displayOptions.m_scaleFactor && m_drawPanel )
    {
        wxSize client = GetClientSize();
        m_drawPanel->GetGAL()->ResizeScreen( client.x, client.y );

        // Every target has to be redrawn, as their content was made for the old scale factor.
        for( int target = 0; target < QOGFX::TARGETS_NUMBER; ++target )
            m_drawPanel->GetView()->MarkTargetDirty( target );
    }

    aEvent.Skip();
}


void EDA_DRAW_FRAME::OnSize( wxSizeEvent& aEvent )
{
    QOWAY_PLAYER::OnSize( aEvent );
    // Read after the base handler has run.
    m_windowSize = GetClientSize();
    aEvent.Skip();
}


void EDA_DRAW_FRAME::onDpiChanged( wxDPIChangedEvent& aEvent )
{
    if( !( GetWindowStyle() & wxFRAME_NO_TASKBAR ) )
        UpdateStatusFieldWidths();

    // The handler ignores the event's position, so an empty move event is enough to run its scale
    // check.
    wxMoveEvent moveEvent;
    OnFrameMove( moveEvent );

    relayoutMessagePanel();
    aEvent.Skip();
}


void EDA_DRAW_FRAME::SwitchCanvasType( CANVAS_TYPE aCanvasType )
{
    if( !m_drawPanel )
        return;

    m_drawPanel->SwitchBackend( static_cast<EDA_DRAW_PANEL_GAL::GAL_TYPE>( aCanvasType ) );
    // Read back from the panel instead of copying aCanvasType, so that the recorded type is the
    // backend actually in use.
    m_backendType = static_cast<CANVAS_TYPE>( m_drawPanel->GetBackend() );
    EnableCanvas( true );
}


void EDA_DRAW_FRAME::EnableCanvas( bool aEnable )
{
    if( !m_drawPanel )
        return;

    m_drawPanel->SetEvtHandlerEnabled( aEnable );
    m_drawPanel->StartDrawing();
}


// Drops the stored pointer without deleting the control, so that a toolbar control about to go
// leaves no dangling pointer here. Other ids are ignored.
void EDA_DRAW_FRAME::ForgetToolbarControl( int aId )
{
    switch( aId )
    {
    case ID_ZOOM_SELECT: m_zoomSelectBox = nullptr; break;
    case ID_GRID_SELECT: m_gridSelectBox = nullptr; break;
    case ID_OVERRIDE_LOCKS: m_overrideLocksCheck = nullptr; break;
    default: break;
    }
}


void EDA_DRAW_FRAME::ShowChangedLanguage()
{
    QOWAY_PLAYER::ShowChangedLanguage();

    // The pane manager stores captions as plain text, so they have to be translated and set again
    // after a language change. Panes that were not created are null and skipped.
    const std::pair<wxWindow*, wxString> panes[] = { { m_findPane, _( "Search" ) },
                                                     { m_propertiesPane, _( "Properties" ) },
                                                     { m_netInspectorPane, _( "Net Inspector" ) } };

    for( const auto& [pane, caption] : panes )
    {
        if( pane )
            m_auiManager.GetPane( pane ).Caption( caption );
    }
}


void EDA_DRAW_FRAME::UpdatePropertiesPane()
{
    // While the frame is closing, the pane and the data it shows may be partly torn down.
    if( m_closing )
        return;

    // A properties pane shows its data through the toolkit's transfer-to-window call.
    if( m_propertiesPane && m_propertiesPane->IsShownOnScreen() )
        m_propertiesPane->TransferDataToWindow();
}


void EDA_DRAW_FRAME::ToggleScriptingConsole()
{
    if( !HasQoway() )
        return;

    // Taken before the console is shown, then used to centre it. A frame at (100, 50) sized 1200 x
    // 800 has its centre at (700, 450), so a console of 600 x 400 is placed at (400, 250).
    wxPoint center = GetPosition() + wxPoint( GetSize().x / 2, GetSize().y / 2 );
    // The first request, with false, looks for an existing console; the one with true follows if
    // that yields null. An existing console just has its visibility flipped.
    wxWindow* console = Qoway().Player( FRAME_SCRIPTING_CONSOLE, false );

    if( console )
    {
        console->Show( !console->IsShown() );
    }
    else
    {
        console = Qoway().Player( FRAME_SCRIPTING_CONSOLE, true, Qoway().GetTop() );

        if( !console )
            return;

        if( !console->IsShown() )
            console->Show( true );

        if( auto* top = dynamic_cast<wxTopLevelWindow*>( console ); top && top->IsIconized() )
            top->Iconize( false );

        console->Raise();
    }

    wxSize size = console->GetSize();
    console->SetPosition( center - wxPoint( size.x / 2, size.y / 2 ) );
}


bool EDA_DRAW_FRAME::IsScriptingConsoleShown()
{
    if( !HasQoway() )
        return false;

    wxWindow* console = Qoway().Player( FRAME_SCRIPTING_CONSOLE, false );
    // A console that does not exist counts as not shown.
    return console && console->IsShown();
}


void EDA_DRAW_FRAME::AddZoomAndGridSubMenus( TOOL_MENU& aMenu )
{
    COMMON_TOOLS*     tools = commonTools();
    CONDITIONAL_MENU& menu = aMenu.GetMenu();

    menu.AddSeparator( 1000 );

    // The menus are handed over as shared pointers first, because AddMenu() below gets raw
    // pointers and the local owners end with this method.
    auto zoomMenu = std::make_shared<ZOOM_MENU>( this );
    zoomMenu->SetTool( tools );
    aMenu.AddSubMenu( zoomMenu );

    auto gridMenu = std::make_shared<GRID_MENU>( this );
    gridMenu->SetTool( tools );
    aMenu.AddSubMenu( gridMenu );

    // Both entries use the separator's order value, 1000, which keeps the three together.
    menu.AddMenu( zoomMenu.get(), SELECTION_CONDITIONS::ShowAlways, 1000 );
    menu.AddMenu( gridMenu.get(), SELECTION_CONDITIONS::ShowAlways, 1000 );
}


// aFilename is both the suggestion and the result. On cancel the method returns false and leaves
// m_lastFolder alone, but aFilename may already carry the new extension and the default name.
bool EDA_DRAW_FRAME::BrowseLibraryFile( const wxString& aTitle, bool aDoOpen, wxFileName& aFilename,
                                        const wxString& aWildcard, const wxString& aExtension,
                                        bool aIsDirectory, wxFileDialogCustomizeHook* aCustomizeHook )
{
    aFilename.SetExt( aExtension );

    wxString folder = aFilename.GetPath();

    // A name without a path starts in the folder of the last accepted choice.
    if( folder.IsEmpty() )
        folder = m_lastFolder;

    // Just opening a directory uses the directory dialog, where the wildcard and the hook have no
    // part. Saving a directory library goes through the file dialog, which lets the user type a
    // new name.
    if( aIsDirectory && aDoOpen )
    {
        wxDirDialog dlg( this, aTitle, folder, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST );

        if( dlg.ShowModal() == wxID_CANCEL )
            return false;

        // Assigned from a string, the last path component becomes the file name: choosing
        // /libs/foo with extension "bar" gives /libs/foo.bar, and /libs is remembered as the last
        // folder.
        aFilename = dlg.GetPath();
        aFilename.SetExt( aExtension );
    }
    else
    {
        if( aFilename.GetName().IsEmpty() )
            aFilename.SetName( wxS( "Library" ) );

        // When saving, the dialog asks before overwriting and also changes the working directory
        // to the chosen folder.
        long style = aDoOpen ? ( wxFD_OPEN | wxFD_FILE_MUST_EXIST )
                             : ( wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR );

        wxFileDialog dlg( this, aTitle, folder, aFilename.GetFullName(), aWildcard, style );

        // Must be set before ShowModal(). The dialog refers to the caller's hook object, which
        // therefore has to live until this method returns.
        if( aCustomizeHook )
            dlg.SetCustomizeHook( *aCustomizeHook );

        QOPLATFORM::UI::EnableNonLocalFileChooser( &dlg );

        if( dlg.ShowModal() == wxID_CANCEL )
            return false;

        aFilename = dlg.GetPath();
        aFilename.SetExt( aExtension );
    }

    // Reached after an accepted dialog alone, so a cancelled one does not move the starting
    // folder.
    m_lastFolder = aFilename.GetPath();
    return true;
}
