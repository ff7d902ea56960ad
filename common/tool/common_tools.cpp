/*
 * Handles the commands that the editors share for cursor, view, grid, units and crosshair display.
 * Reset() fetches the host frame and converts the configured grids to internal units; m_frame is
 * null before that. setTransitions() ties actions to handlers, and related handlers funnel into
 * one worker: zoom steps end in ZoomToPreset(), fits in ZoomToFit(), and grid choices in
 * ApplyGrid(). The chosen grid is an index in the window settings, while m_gridSizes holds the
 * converted sizes, so both lists must keep the same order.
 */
#include <tool/common_tools.h>

#include <algorithm>
#include <cmath>

#include <wx/intl.h>
#include <wx/utils.h>

#include <app_settings.h>
#include <eda_base_frame.h>
#include <eda_item.h>
#include <gal/gal_display_options.h>
#include <gal/graphics_abstraction_layer.h>
#include <gal/painter.h>
#include <math/util.h>
#include <tool/actions.h>
#include <tool/tool_manager.h>
#include <tool/view_tools_host.h>
#include <view/view.h>
#include <view/view_controls.h>


// The two remembered units start as inch and millimetre so that ToggleUnits() has a valid target
// before the user has picked any unit.
COMMON_TOOLS::COMMON_TOOLS() :
        TOOL_INTERACTIVE( "common.Control" ),
        m_frame( nullptr ),
        m_lastImperialUnits( EDA_UNITS::INCH ),
        m_lastMetricUnits( EDA_UNITS::MM )
{
}


COMMON_TOOLS::~COMMON_TOOLS() = default;


// Returns a reference to the callable itself, not to its result, so a caller can also replace the
// way modifiers are read. Calling it takes a second pair of parentheses: HeldModifiers()().
COMMON_TOOLS::MODIFIER_STATE& COMMON_TOOLS::HeldModifiers()
{
    // Initialised once, on first use. Only the lambda is stored; the keys are polled anew on each
    // call, so the result reflects the keyboard at that moment.
    static MODIFIER_STATE state = []()
    {
        int modifiers = 0;

        if( wxGetKeyState( WXK_SHIFT ) )
            modifiers |= MD_SHIFT;

        if( wxGetKeyState( WXK_CONTROL ) )
            modifiers |= MD_CTRL;

        if( wxGetKeyState( WXK_ALT ) )
            modifiers |= MD_ALT;

        return modifiers;
    };

    return state;
}


// Casts sideways from the host interface to the window class. The result is null when m_frame is
// null or the host is not an EDA_BASE_FRAME, so callers have to test it.
EDA_BASE_FRAME* COMMON_TOOLS::baseFrame() const
{
    return dynamic_cast<EDA_BASE_FRAME*>( m_frame );
}


// Needs both a frame and the settings from the tool manager and returns null if either is absent.
// A non-null result therefore also proves that m_frame is set, which Reset() and the grid handlers
// rely on.
WINDOW_SETTINGS* COMMON_TOOLS::windowSettings() const
{
    EDA_BASE_FRAME*    frame = baseFrame();
    APP_SETTINGS_BASE* settings = m_toolMgr ? m_toolMgr->GetSettings() : nullptr;

    if( !frame || !settings )
        return nullptr;

    return frame->GetWindowStateSettings( settings );
}


void COMMON_TOOLS::Reset( RESET_REASON aReason )
{
    // Has to come first: baseFrame() and windowSettings() below both work from m_frame.
    m_frame = getEditFrame<VIEW_TOOLS_HOST>();
    m_gridSizes.clear();

    // On shutdown the settings are not touched; the cached sizes are already gone.
    if( aReason == SHUTDOWN )
        return;

    WINDOW_SETTINGS* settings = windowSettings();
    EDA_BASE_FRAME*  frame = baseFrame();

    if( !settings )
        return;

    // The defaults are written into the settings themselves, not just used here, so the stored
    // list and m_gridSizes match entry for entry.
    if( settings->grid.grids.empty() && frame->config() )
        settings->grid.grids = frame->config()->DefaultGridSizeList();

    EDA_IU_SCALE scale = frame->GetIuScale();

    for( const GRID& grid : settings->grid.grids )
    {
        // Grid sizes are stored as text and read as millimetres whatever unit the user has chosen;
        // the frame's scale turns them into its internal units.
        double x = EDA_UNIT_UTILS::UI::DoubleValueFromString( scale, EDA_UNITS::MM, grid.x );
        double y = EDA_UNIT_UTILS::UI::DoubleValueFromString( scale, EDA_UNITS::MM, grid.y );

        // Appended in list order, because last_size_idx and the fast grid indices address this
        // vector by position.
        m_gridSizes.emplace_back( QoROUND<double, int>( x ), QoROUND<double, int>( y ) );
    }

    // Puts the restored index into effect. False, because no key was pressed and no hotkey event
    // should go out.
    ApplyGrid( false );
}


// Records the unit under its own family and leaves the other one alone. It does not switch the
// frame; ToggleUnits() uses the value later.
void COMMON_TOOLS::SetLastUnits( EDA_UNITS aUnit )
{
    if( EDA_UNIT_UTILS::IsImperialUnit( aUnit ) )
        m_lastImperialUnits = aUnit;
    else if( EDA_UNIT_UTILS::IsMetricUnit( aUnit ) )
        m_lastMetricUnits = aUnit;
    else
        wxASSERT_MSG( false, wxS( "Invalid unit" ) );
}


// ---- Cursor and view ----

int COMMON_TOOLS::CancelCurrentTool( const TOOL_EVENT& aEvent )
{
    // Choosing the selection tool is carried out as a cancel: the event is processed at once.
    TOOL_EVENT cancel( TC_COMMAND, TA_CANCEL_TOOL, TOOL_ACTION_SCOPE::GLOBAL );
    m_toolMgr->ProcessEvent( cancel );
    return 0;
}


// Moves the cursor by grid steps or imitates a mouse click, depending on the event's parameter.
// The click cases return early, so the cursor update at the end runs for moves only.
int COMMON_TOOLS::CursorControl( const TOOL_EVENT& aEvent )
{
    ACTIONS::CURSOR_EVENT_TYPE type = aEvent.Parameter<ACTIONS::CURSOR_EVENT_TYPE>();
    QOGFX::VIEW*               view = getView();
    QOGFX::VIEW_CONTROLS*      controls = getViewControls();

    if( !m_frame || !view || !controls )
        return 0;

    VECTOR2D                       gridSize;
    std::unique_ptr<GRID_PROVIDER> provider = m_frame->CreateGridProvider();

    // The frame's provider can name a grid that suits the current selection, so this step may
    // differ from the visible grid. The graphics layer's step is the fallback.
    if( provider )
        gridSize = provider->GetGridSize( provider->GetSelectionGrid( getToolHolderInternal()->GetCurrentSelection() ) );
    else if( view->GetGAL() )
        gridSize = view->GetGAL()->GetGridSize();

    // In a mirrored view, world x runs against the screen, so left and right swap signs; y is not
    // affected. With a step of 50 and the cursor at x = 200, CURSOR_LEFT_FAST gives -300 normally
    // and 700 when mirrored.
    bool     mirroredX = view->IsMirroredX();
    VECTOR2D cursor = controls->GetRawCursorPosition( false );

    switch( type )
    {
    case ACTIONS::CURSOR_UP: cursor.y -= gridSize.y; break;
    case ACTIONS::CURSOR_UP_FAST: cursor.y -= 10 * gridSize.y; break;
    case ACTIONS::CURSOR_DOWN: cursor.y += gridSize.y; break;
    case ACTIONS::CURSOR_DOWN_FAST: cursor.y += 10 * gridSize.y; break;
    case ACTIONS::CURSOR_LEFT: cursor.x += mirroredX ? gridSize.x : -gridSize.x; break;
    case ACTIONS::CURSOR_LEFT_FAST: cursor.x += mirroredX ? 10 * gridSize.x : -10 * gridSize.x; break;
    case ACTIONS::CURSOR_RIGHT: cursor.x += mirroredX ? -gridSize.x : gridSize.x; break;
    case ACTIONS::CURSOR_RIGHT_FAST: cursor.x += mirroredX ? -10 * gridSize.x : 10 * gridSize.x; break;

    case ACTIONS::CURSOR_CLICK:
    case ACTIONS::CURSOR_DBL_CLICK:
    case ACTIONS::CURSOR_CONTEXT_MENU:
    {
        // Only the double click has its own kind; the context menu is a single click that differs
        // by button.
        TOOL_EVENT_KIND kind = type == ACTIONS::CURSOR_DBL_CLICK ? TA_MOUSE_DBLCLICK : TA_MOUSE_CLICK;
        TOOL_EVENT      click( TC_MOUSE, kind, TOOL_ACTION_SCOPE::GLOBAL );

        click.SetButtons( type == ACTIONS::CURSOR_CONTEXT_MENU ? BUT_RIGHT : BUT_LEFT );
        // A key-driven click has no mouse event to take modifiers from, so they are polled here
        // and cut down to the three known bits.
        click.SetModifiers( HeldModifiers()() & ( MD_SHIFT | MD_CTRL | MD_ALT ) );
        // Carries the original request along, so a receiver can tell this click from one made with
        // the mouse.
        click.SetParameter( type );
        click.SetPosition( controls->GetMousePosition( true ) );

        m_toolMgr->ProcessEvent( click );
        return 0;
    }

    default: wxFAIL_MSG( wxS( "CursorControl(): unexpected request" ) );
    }

    // The type goes along as well, which tells the view controls that the move came from the
    // keyboard and in which direction.
    controls->SetCursorPosition( cursor, true, true, type );
    m_toolMgr->PostAction( ACTIONS::refreshPreview );

    return 0;
}


// Shifts the view's centre by ten grid steps. It uses the graphics layer's grid and not the
// selection's, and mirrors left and right as CursorControl() does.
int COMMON_TOOLS::PanControl( const TOOL_EVENT& aEvent )
{
    ACTIONS::CURSOR_EVENT_TYPE type = aEvent.Parameter<ACTIONS::CURSOR_EVENT_TYPE>();
    QOGFX::VIEW*               view = getView();

    if( !view || !view->GetGAL() )
        return 0;

    VECTOR2D center = view->GetCenter();
    VECTOR2D gridSize = view->GetGAL()->GetGridSize();
    VECTOR2D step( 10 * gridSize.x, 10 * gridSize.y );
    bool     mirroredX = view->IsMirroredX();

    switch( type )
    {
    case ACTIONS::CURSOR_UP: center.y -= step.y; break;
    case ACTIONS::CURSOR_DOWN: center.y += step.y; break;
    case ACTIONS::CURSOR_LEFT: center.x += mirroredX ? step.x : -step.x; break;
    case ACTIONS::CURSOR_RIGHT: center.x += mirroredX ? -step.x : step.x; break;
    default: wxFAIL; break;
    }

    view->SetCenter( center );
    return 0;
}


int COMMON_TOOLS::RedrawView( const TOOL_EVENT& aEvent )
{
    // Only repaints; scale and centre stay as they are.
    if( m_frame )
        m_frame->RedrawScreen();

    return 0;
}


// ---- Zoom and centre ----

int COMMON_TOOLS::ZoomStepAtCursor( const TOOL_EVENT& aEvent )
{
    // The handler serves two actions: whatever is not zoomIn counts as zooming out. Bear this in
    // mind before binding a third action to it.
    return ZoomStep( aEvent.IsAction( &ACTIONS::zoomIn ), true );
}


int COMMON_TOOLS::ZoomStepAtCenter( const TOOL_EVENT& aEvent )
{
    return ZoomStep( aEvent.IsAction( &ACTIONS::zoomInCenter ), false );
}


// Looks for the nearest preset at least a factor of 1.3 away, so that a step is always visible
// even if presets lie close together. The search relies on zoom_factors being in ascending order.
// The result idx counts from 1, as ZoomToPreset() expects.
int COMMON_TOOLS::ZoomStep( bool aZoomIn, bool aCenterOnCursor )
{
    QOGFX::VIEW*     view = getView();
    WINDOW_SETTINGS* settings = windowSettings();

    if( !view || !view->GetGAL() || !settings )
        return 0;

    double                     zoom = view->GetGAL()->GetZoomFactor();
    const std::vector<double>& zoomList = settings->zoom_factors;
    int                        count = static_cast<int>( zoomList.size() );
    int                        idx;

    // Without presets either way ends in a fit: there is no preset to step to.
    if( count == 0 )
        return ZoomToPreset( 0, aCenterOnCursor );

    if( aZoomIn )
    {
        // With presets 0.5, 1, 1.5 and 2 and a zoom of 1, the target is 1.3; the first preset to
        // reach it is 1.5 at i = 2, so idx is 3. If none reaches the target, idx keeps its start
        // value, the last preset.
        double target = zoom * 1.3;
        idx = count;

        for( int i = 0; i < count; ++i )
        {
            if( zoomList[i] >= target )
            {
                idx = i + 1;
                break;
            }
        }
    }
    else
    {
        // Searches downwards from the largest. In the same list a zoom of 1 gives a target of
        // about 0.77, so 0.5 at i = 0 is chosen and idx is 1. If no preset is small enough, the
        // first one is used.
        double target = zoom / 1.3;
        idx = 1;

        for( int i = count - 1; i >= 0; --i )
        {
            if( zoomList[i] <= target )
            {
                idx = i + 1;
                break;
            }
        }
    }

    return ZoomToPreset( idx, aCenterOnCursor );
}


int COMMON_TOOLS::ZoomToPresetAction( const TOOL_EVENT& aEvent )
{
    // The parameter uses the numbering of ZoomToPreset(): 0 fits the screen, 1 is the first
    // preset.
    return ZoomToPreset( aEvent.Parameter<int>(), false );
}


int COMMON_TOOLS::ZoomToPreset( int aIndex, bool aCenterOnCursor )
{
    // Zero is reserved for fitting, which is why presets are numbered from 1.
    if( aIndex == 0 )
        return ZoomToFit( FIT_SCREEN );

    QOGFX::VIEW*          view = getView();
    QOGFX::VIEW_CONTROLS* controls = getViewControls();
    WINDOW_SETTINGS*      settings = windowSettings();

    if( !view || !m_frame || !settings )
        return 0;

    const std::vector<double>& zoomList = settings->zoom_factors;

    // A preset that the list does not hold is ignored.
    if( aIndex < 0 || aIndex > static_cast<int>( zoomList.size() ) )
        return 0;

    // Zero and out-of-range values have been dealt with above, so aIndex is between 1 and the list
    // size and the subtraction stays inside the list.
    double scale = zoomList[aIndex - 1];

    if( aCenterOnCursor && controls )
    {
        view->SetScale( scale, controls->GetCursorPosition() );

        // Done after the scale is set, so the centring applies to the new scale.
        if( controls->GetSettings().m_centerOnZoom )
            controls->CenterOnCursor();
    }
    else
    {
        view->SetScale( scale, VECTOR2D( 0, 0 ) );
    }

    m_frame->RefreshCanvasNow();
    return 0;
}


int COMMON_TOOLS::ZoomToFitScreen( const TOOL_EVENT& aEvent )
{
    return ZoomToFit( FIT_SCREEN );
}


int COMMON_TOOLS::ZoomToFitObjects( const TOOL_EVENT& aEvent )
{
    return ZoomToFit( FIT_OBJECTS );
}


int COMMON_TOOLS::ZoomToFitSelection( const TOOL_EVENT& aEvent )
{
    return ZoomToFit( FIT_SELECTION );
}


// Works out the scale at which a box fills the canvas, then applies the scale and centres on the
// box. The mode decides which box is used and, together with the frame type, how much margin is
// left around it.
int COMMON_TOOLS::ZoomToFit( ZOOM_FIT_MODE aMode )
{
    QOGFX::VIEW*     view = getView();
    VIEW_TOOLS_HOST* frame = getEditFrame<VIEW_TOOLS_HOST>();
    EDA_BASE_FRAME*  base = dynamic_cast<EDA_BASE_FRAME*>( frame );

    if( !view || !frame || !base )
        return 0;

    BOX2I  bBox = frame->GetDocumentBox( true );
    BOX2I  defaultBox = frame->GetCanvasDefaultViewBox();
    wxSize clientSize = frame->GetCanvasClientSize();

    // Scale 1 is the reference for the measurement: the client size converted to world units next,
    // and GetScale() further down, both depend on it.
    view->SetScale( 1.0, VECTOR2D( 0, 0 ) );

    VECTOR2D screenSize = view->ToWorld( VECTOR2D( clientSize.x, clientSize.y ), false );
    FRAME_T  frameType = base->GetFrameType();

    switch( aMode )
    {
    // The PCB editor asks for its document box with the other flag value; other frames keep the
    // box fetched above.
    case FIT_SCREEN:
        if( frameType == FRAME_PCB_EDITOR )
            bBox = frame->GetDocumentBox( false );

        break;

    case FIT_OBJECTS:
        if( frameType == FRAME_SCH )
            bBox = frame->GetDocumentBox( false );
        else
            aMode = FIT_SCREEN;

        break;

    case FIT_SELECTION:
    {
        SELECTION& selection = getToolHolderInternal()->GetCurrentSelection();

        if( selection.GetSize() == 0 )
            return 0;

        bBox = selection.GetBoundingBox();
        break;
    }
    }

    // An empty document or a flat box has no usable extent, and a zero side would distort the
    // ratio, so the frame's default box takes over.
    if( bBox.GetWidth() == 0 || bBox.GetHeight() == 0 )
        bBox = defaultBox;

    // The larger of the two ratios wins, so the whole box fits in both directions. If the screen
    // spans 1000 by 500 world units and the box is 2000 by 2000, the ratios are 2 and 4 and the
    // scale becomes 0.25.
    VECTOR2D vsize( static_cast<double>( bBox.GetWidth() ), static_cast<double>( bBox.GetHeight() ) );
    double   scale = view->GetScale()
                   / std::max( std::fabs( vsize.x / screenSize.x ), std::fabs( vsize.y / screenSize.y ) );

    // If the default box has no extent either, the division is by zero and gives no finite scale.
    // The view then goes to the origin.
    if( !std::isfinite( scale ) )
    {
        view->SetCenter( VECTOR2D( 0, 0 ) );
        frame->RefreshCanvasNow();
        return 0;
    }

    // A divisor above 1 shrinks the drawing a little so that it does not touch the edges. Canvases
    // of 767 pixels or less in height get the larger allowance.
    double margin = clientSize.y > 767 ? 1.04 : 1.1;

    // Browsers and library editors leave more room, whatever the canvas height. Fitting a
    // selection skips this and keeps the margin from above.
    if( aMode == FIT_SCREEN )
    {
        if( frameType == FRAME_SYMBOL_BROWSER || frameType == FRAME_FOOTPRINT_BROWSER )
            margin = 1.3;
        else if( frameType == FRAME_SYMBOL_EDITOR || frameType == FRAME_FOOTPRINT_EDITOR )
            margin = 1.48;
    }

    // For the scale of 0.25 and a margin of 1.04, the view is set to about 0.24.
    view->SetScale( scale / margin, VECTOR2D( 0, 0 ) );

    VECTOR2I center = bBox.GetCenter();
    view->SetCenter( VECTOR2D( center.x, center.y ) );
    frame->RefreshCanvasNow();
    return 0;
}


int COMMON_TOOLS::CenterOnContents( const TOOL_EVENT& aEvent )
{
    return CenterView( CENTER_CONTENTS );
}


int COMMON_TOOLS::CenterOnSelection( const TOOL_EVENT& aEvent )
{
    return CenterView( CENTER_SELECTION );
}


// Moves the view without changing its scale. An empty selection leaves the view alone, whereas
// empty contents fall back to the centre of the default view box.
int COMMON_TOOLS::CenterView( CENTER_MODE aMode )
{
    QOGFX::VIEW* view = getView();

    if( !view || !m_frame )
        return 0;

    VECTOR2D center( 0, 0 );

    if( aMode == CENTER_SELECTION )
    {
        SELECTION& selection = getToolHolderInternal()->GetCurrentSelection();

        if( selection.GetSize() == 0 )
            return 0;

        VECTOR2I c = selection.GetBoundingBox().GetCenter();
        center = VECTOR2D( c.x, c.y );
    }
    else
    {
        // Without a model, or with a box that lacks width or height, there is no meaningful centre
        // to take, so the default view box supplies one.
        EDA_ITEM* model = getModel<EDA_ITEM>();
        BOX2I     box = model ? model->GetViewBoundingBox() : BOX2I();

        VECTOR2I c = ( box.GetWidth() != 0 && box.GetHeight() != 0 ) ? box.GetCenter()
                                                                     : m_frame->GetCanvasDefaultViewBox().GetCenter();
        center = VECTOR2D( c.x, c.y );
    }

    view->SetCenter( center );

    // The canvas may be larger than its client area, for instance by its scroll bars. Half of that
    // difference, converted to world units, is added to the centre: a border of 16 pixels shifts
    // it by the equivalent of 8.
    wxSize   border = m_frame->GetCanvasSize() - m_frame->GetCanvasClientSize();
    VECTOR2D shift = view->ToWorld( VECTOR2D( border.x, border.y ), false );
    VECTOR2D now = view->GetCenter();

    view->SetCenter( VECTOR2D( now.x + 0.5 * shift.x, now.y + 0.5 * shift.y ) );
    m_frame->RefreshCanvasNow();
    return 0;
}


int COMMON_TOOLS::CenterViewOnCursor( const TOOL_EVENT& aEvent )
{
    if( QOGFX::VIEW_CONTROLS* controls = getViewControls() )
        controls->CenterOnCursor();

    return 0;
}


// ---- Grid ----

int COMMON_TOOLS::ApplyGrid( bool aFromHotkey )
{
    // Every grid change ends here. It brings the stored index into range and then passes the grid
    // to the frame, the graphics layer and the crosshair.
    WINDOW_SETTINGS* settings = windowSettings();

    if( !settings || !m_frame )
        return 0;

    // A reference, so the corrected index is also what the settings keep. With five grids, 7
    // becomes 4 and -1 becomes 0. With no grids the inner bound is -1 and the outer max still
    // gives 0.
    int& index = settings->grid.last_size_idx;
    index = std::max( std::min( index, static_cast<int>( m_gridSizes.size() ) - 1 ), 0 );

    // The frame refreshes its grid selector through its UI-update handler, which wants an event
    // argument; an empty one serves.
    wxUpdateUIEvent dummy;
    m_frame->OnUpdateSelectGrid( dummy );

    QOGFX::VIEW*          view = getView();
    QOGFX::VIEW_CONTROLS* controls = getViewControls();

    if( view && view->GetGAL() )
    {
        // An empty grid list leaves the graphics layer's step as it is.
        if( index < static_cast<int>( m_gridSizes.size() ) )
            view->GetGAL()->SetGridSize( VECTOR2D( m_gridSizes[index].x, m_gridSizes[index].y ) );

        view->GetGAL()->SetGridVisibility( settings->grid.show );
    }

    if( view )
        view->MarkTargetDirty( QOGFX::TARGET_NONCACHED );

    // Comes after the new step is set, so that a position snapped to the grid is worked out with
    // that step.
    if( controls )
        controls->SetCrosshairPosition( controls->GetCursorPosition( true ), false );

    if( aFromHotkey )
        m_toolMgr->PostEvent( EVENTS::GridChangedByKeyEvent );

    return 0;
}


// Clamps the request into the list and lets ApplyGrid() do the rest. With an empty list the clamp
// yields -1, which ApplyGrid() turns into 0.
int COMMON_TOOLS::SetGridIndex( int aIndex, bool aFromHotkey )
{
    WINDOW_SETTINGS* settings = windowSettings();

    if( !settings )
        return 0;

    settings->grid.last_size_idx = std::min( std::max( aIndex, 0 ), static_cast<int>( m_gridSizes.size() ) - 1 );
    return ApplyGrid( aFromHotkey );
}


int COMMON_TOOLS::NextGrid( const TOOL_EVENT& aEvent )
{
    WINDOW_SETTINGS* settings = windowSettings();

    if( !settings )
        return 0;

    int& index = settings->grid.last_size_idx;

    // Wraps from the last grid to the first; an empty list also ends at 0. The reference writes
    // straight into the settings, which ApplyGrid() then reads.
    if( index + 1 < static_cast<int>( m_gridSizes.size() ) )
        index++;
    else
        index = 0;

    return ApplyGrid( true );
}


int COMMON_TOOLS::PreviousGrid( const TOOL_EVENT& aEvent )
{
    WINDOW_SETTINGS* settings = windowSettings();

    if( !settings )
        return 0;

    int& index = settings->grid.last_size_idx;

    // Wraps from the first grid to the last. With an empty list this gives -1, and ApplyGrid()
    // raises it to 0.
    if( --index < 0 )
        index = static_cast<int>( m_gridSizes.size() ) - 1;

    return ApplyGrid( true );
}


int COMMON_TOOLS::SelectGridPreset( const TOOL_EVENT& aEvent )
{
    // The index counts from 0 here. False, since the choice was not made with a hotkey and no key
    // event should follow.
    return SetGridIndex( aEvent.Parameter<int>(), false );
}


int COMMON_TOOLS::SelectFastGrid1( const TOOL_EVENT& aEvent )
{
    // The fast index comes from the settings and may exceed the present list; SetGridIndex()
    // clamps it.
    WINDOW_SETTINGS* settings = windowSettings();
    return settings ? SetGridIndex( settings->grid.fast_grid_1, true ) : 0;
}


int COMMON_TOOLS::SelectFastGrid2( const TOOL_EVENT& aEvent )
{
    WINDOW_SETTINGS* settings = windowSettings();
    return settings ? SetGridIndex( settings->grid.fast_grid_2, true ) : 0;
}


int COMMON_TOOLS::CycleFastGrid( const TOOL_EVENT& aEvent )
{
    WINDOW_SETTINGS* settings = windowSettings();

    if( !settings )
        return 0;

    // Only an exact match with the first fast grid leads to the second. From any other grid, the
    // second one included, the next stop is the first.
    if( settings->grid.last_size_idx == settings->grid.fast_grid_1 )
        return SetGridIndex( settings->grid.fast_grid_2, true );

    return SetGridIndex( settings->grid.fast_grid_1, true );
}


int COMMON_TOOLS::ToggleGridVisible( const TOOL_EVENT& aEvent )
{
    if( m_frame )
        m_frame->SetGridVisibility( !m_frame->IsGridVisible() );

    return 0;
}


int COMMON_TOOLS::ToggleGridOverride( const TOOL_EVENT& aEvent )
{
    // Flips whether grid overrides apply, by way of the frame; the selected grid index is not
    // touched.
    if( m_frame )
        m_frame->SetGridOverrides( !m_frame->IsGridOverridden() );

    return 0;
}


// Opens the grid page of the preferences below the page of the current editor. A frame type not
// listed, such as the symbol browser, raises an assertion and opens nothing.
int COMMON_TOOLS::GridProperties( const TOOL_EVENT& aEvent )
{
    EDA_BASE_FRAME* frame = baseFrame();

    if( !frame )
        return 0;

    wxString parentPage;

    switch( frame->GetFrameType() )
    {
    case FRAME_SCH: parentPage = _( "Schematic Editor" ); break;
    case FRAME_SYMBOL_EDITOR: parentPage = _( "Symbol Editor" ); break;
    case FRAME_PCB_EDITOR: parentPage = _( "PCB Editor" ); break;
    case FRAME_FOOTPRINT_EDITOR: parentPage = _( "Footprint Editor" ); break;
    case FRAME_FOOTPRINT_BROWSER: parentPage = _( "Footprint Browser" ); break;
    case FRAME_GERBER_VIEWER: parentPage = _( "Gerber Viewer" ); break;
    case FRAME_DRAWING_SHEET_EDITOR: parentPage = _( "Drawing Sheet Editor" ); break;
    default: wxFAIL_MSG( wxS( "Unknown frame: " ) + GetName() ); return 0;
    }

    // Deferred until the current event has been handled, so the dialog does not open inside this
    // handler. The page name is captured by value because the local is gone by then, and the frame
    // is looked up again because m_frame may have changed in the meantime.
    frame->CallAfter(
            [this, parentPage]()
            {
                if( EDA_BASE_FRAME* f = baseFrame() )
                    f->ShowPreferences( _( "Grids" ), parentPage );
            } );

    return 0;
}


int COMMON_TOOLS::EditGridOrigin( const TOOL_EVENT& aEvent )
{
    EDA_BASE_FRAME* frame = baseFrame();

    if( !frame )
        return 0;

    VECTOR2I                origin = m_frame->GetGridOrigin();
    // Stays empty if the entry dialog supplies no point, and the origin is then left as it was.
    std::optional<VECTOR2I> value;

    // The dialog is run on the main stack and not on the stack of the tool's handler. The lambda
    // may capture by reference because its result is needed, and read, right after the call.
    RunMainStack(
            [&]()
            {
                value = PointEntry()( frame, _( "Grid Origin" ), _( "X:" ), _( "Y:" ), origin, true );
            } );

    if( !value )
        return 0;

    // The frame must hold the new origin before the tools are reset and before it is read back for
    // the action below.
    m_frame->SetGridOrigin( *value );
    m_toolMgr->ResetTools( TOOL_BASE::REDRAW );

    // The receiver gets the origin by value: nobody has to free it.
    VECTOR2I newOrigin = m_frame->GetGridOrigin();
    m_toolMgr->RunAction( ACTIONS::gridSetOrigin, VECTOR2D( newOrigin.x, newOrigin.y ) );

    m_frame->ForceRefreshCanvas();
    return 0;
}


// ---- Units and display ----

int COMMON_TOOLS::SwitchUnits( const TOOL_EVENT& aEvent )
{
    // Remembers the unit within its family first, then switches the frame, so a later
    // ToggleUnits() can return to exactly this unit.
    EDA_UNITS units = aEvent.Parameter<EDA_UNITS>();

    if( EDA_UNIT_UTILS::IsMetricUnit( units ) )
        m_lastMetricUnits = units;
    else if( EDA_UNIT_UTILS::IsImperialUnit( units ) )
        m_lastImperialUnits = units;
    else
        wxASSERT_MSG( false, wxS( "Invalid unit for the frame" ) );

    if( EDA_BASE_FRAME* frame = baseFrame() )
        frame->SwitchUserUnits( units );

    return 0;
}


int COMMON_TOOLS::ToggleUnits( const TOOL_EVENT& aEvent )
{
    EDA_BASE_FRAME* frame = baseFrame();

    if( !frame )
        return 0;

    // The frame's present unit decides the direction. After choosing inches and then millimetres,
    // one toggle goes back to inches and the next to millimetres.
    if( EDA_UNIT_UTILS::IsImperialUnit( frame->GetUserUnits() ) )
        frame->SwitchUserUnits( m_lastMetricUnits );
    else
        frame->SwitchUserUnits( m_lastImperialUnits );

    return 0;
}


int COMMON_TOOLS::TogglePolarDisplay( const TOOL_EVENT& aEvent )
{
    EDA_BASE_FRAME* frame = baseFrame();

    if( !frame )
        return 0;

    // Clears the old text first, as the fields are written again in the new coordinate form by
    // RefreshStatusFields() below.
    if( frame->GetStatusBar() )
        frame->SetStatusText( wxEmptyString );

    m_frame->SetShowPolarCoords( !m_frame->GetShowPolarCoords() );
    frame->RefreshStatusFields();
    return 0;
}


int COMMON_TOOLS::ResetLocalOrigin( const TOOL_EVENT& aEvent )
{
    if( !m_frame || !m_frame->HasCurrentScreen() )
        return 0;

    const QOGFX::VC_SETTINGS& vcSettings = m_toolMgr->GetCurrentToolVC();
    QOGFX::VIEW_CONTROLS*     controls = getViewControls();

    // A tool that forces the cursor to a position takes precedence, so the local origin lands
    // where the cursor is held and not where the mouse happens to be.
    if( vcSettings.m_forceCursorPosition )
        m_frame->SetScreenLocalOrigin( vcSettings.m_forcedPosition );
    else if( controls )
        m_frame->SetScreenLocalOrigin( controls->GetCursorPosition() );

    baseFrame()->RefreshStatusFields();
    return 0;
}


// Shared last step of the crosshair handlers: stores the frame's options in the window settings,
// if there are any, then notifies the observers. It uses m_frame unchecked, so callers must have
// tested it first.
void COMMON_TOOLS::applyDisplayOptions()
{
    QOGFX::GAL_DISPLAY_OPTIONS& options = m_frame->GetGalDisplayOptions();

    if( WINDOW_SETTINGS* settings = windowSettings() )
        m_frame->WriteDisplayOptions( *settings );

    options.NotifyChanged();
}


int COMMON_TOOLS::ToggleAlwaysShowCursor( const TOOL_EVENT& aEvent )
{
    if( !m_frame )
        return 0;

    QOGFX::GAL_DISPLAY_OPTIONS& options = m_frame->GetGalDisplayOptions();
    // Changes the frame's own options object through the reference; applyDisplayOptions() then
    // reads the new value from the frame.
    options.m_alwaysShowCrosshairs = !options.m_alwaysShowCrosshairs;
    applyDisplayOptions();
    return 0;
}


int COMMON_TOOLS::SetSmallCrosshair( const TOOL_EVENT& aEvent )
{
    if( !m_frame )
        return 0;

    // The three crosshair setters assign a fixed mode, so repeating one has no further effect,
    // unlike the toggle above.
    m_frame->GetGalDisplayOptions().m_crosshairMode = QOGFX::CROSS_HAIR_MODE::SMALL_CROSSHAIR;
    applyDisplayOptions();
    return 0;
}


int COMMON_TOOLS::SetFullWindowCrosshair( const TOOL_EVENT& aEvent )
{
    if( !m_frame )
        return 0;

    m_frame->GetGalDisplayOptions().m_crosshairMode = QOGFX::CROSS_HAIR_MODE::FULLSCREEN_CROSSHAIR;
    applyDisplayOptions();
    return 0;
}


int COMMON_TOOLS::Set45DegreeCrosshair( const TOOL_EVENT& aEvent )
{
    if( !m_frame )
        return 0;

    m_frame->GetGalDisplayOptions().m_crosshairMode = QOGFX::CROSS_HAIR_MODE::FULLSCREEN_DIAGONAL;
    applyDisplayOptions();
    return 0;
}


int COMMON_TOOLS::ToggleItemBoundingBoxes( const TOOL_EVENT& aEvent )
{
    if( !m_frame || !m_frame->HasCanvas() )
        return 0;

    QOGFX::VIEW* view = m_frame->GetCanvasView();

    if( !view || !view->GetPainter() )
        return 0;

    // The flag lives in the painter's render settings and does not pass through
    // applyDisplayOptions(), so this handler does not write it to the window settings.
    QOGFX::RENDER_SETTINGS* settings = view->GetPainter()->GetSettings();
    settings->SetDrawBoundingBoxes( !settings->GetDrawBoundingBoxes() );

    // Existing drawings were made with the old flag, so all items are marked for update before the
    // canvas is refreshed.
    view->UpdateAllItems( QOGFX::ALL );
    m_frame->ForceRefreshCanvas();
    return 0;
}


// Binds handlers to the events of the actions. Where several actions share a handler, it tells
// them apart by the event's parameter or by IsAction(), so a new binding must supply what that
// handler reads.
void COMMON_TOOLS::setTransitions()
{
    Go( &COMMON_TOOLS::CancelCurrentTool, ACTIONS::selectionTool.MakeEvent() );

    Go( &COMMON_TOOLS::CursorControl, ACTIONS::cursorUp.MakeEvent() );
    Go( &COMMON_TOOLS::CursorControl, ACTIONS::cursorDown.MakeEvent() );
    Go( &COMMON_TOOLS::CursorControl, ACTIONS::cursorLeft.MakeEvent() );
    Go( &COMMON_TOOLS::CursorControl, ACTIONS::cursorRight.MakeEvent() );
    Go( &COMMON_TOOLS::CursorControl, ACTIONS::cursorUpFast.MakeEvent() );
    Go( &COMMON_TOOLS::CursorControl, ACTIONS::cursorDownFast.MakeEvent() );
    Go( &COMMON_TOOLS::CursorControl, ACTIONS::cursorLeftFast.MakeEvent() );
    Go( &COMMON_TOOLS::CursorControl, ACTIONS::cursorRightFast.MakeEvent() );
    Go( &COMMON_TOOLS::CursorControl, ACTIONS::cursorClick.MakeEvent() );
    Go( &COMMON_TOOLS::CursorControl, ACTIONS::cursorDblClick.MakeEvent() );
    // The context menu request is treated as one more cursor event and becomes a right click
    // there.
    Go( &COMMON_TOOLS::CursorControl, ACTIONS::showContextMenu.MakeEvent() );

    // These actions must carry one of the four plain direction values; PanControl() asserts on
    // anything else.
    Go( &COMMON_TOOLS::PanControl, ACTIONS::panUp.MakeEvent() );
    Go( &COMMON_TOOLS::PanControl, ACTIONS::panDown.MakeEvent() );
    Go( &COMMON_TOOLS::PanControl, ACTIONS::panLeft.MakeEvent() );
    Go( &COMMON_TOOLS::PanControl, ACTIONS::panRight.MakeEvent() );

    Go( &COMMON_TOOLS::RedrawView, ACTIONS::zoomRedraw.MakeEvent() );
    Go( &COMMON_TOOLS::ZoomStepAtCursor, ACTIONS::zoomIn.MakeEvent() );
    Go( &COMMON_TOOLS::ZoomStepAtCursor, ACTIONS::zoomOut.MakeEvent() );
    Go( &COMMON_TOOLS::ZoomStepAtCenter, ACTIONS::zoomInCenter.MakeEvent() );
    Go( &COMMON_TOOLS::ZoomStepAtCenter, ACTIONS::zoomOutCenter.MakeEvent() );
    Go( &COMMON_TOOLS::CenterViewOnCursor, ACTIONS::zoomCenter.MakeEvent() );
    Go( &COMMON_TOOLS::ZoomToFitScreen, ACTIONS::zoomFitScreen.MakeEvent() );
    Go( &COMMON_TOOLS::ZoomToFitObjects, ACTIONS::zoomFitObjects.MakeEvent() );
    Go( &COMMON_TOOLS::ZoomToFitSelection, ACTIONS::zoomFitSelection.MakeEvent() );
    Go( &COMMON_TOOLS::ZoomToPresetAction, ACTIONS::zoomPreset.MakeEvent() );
    Go( &COMMON_TOOLS::CenterOnContents, ACTIONS::centerContents.MakeEvent() );
    Go( &COMMON_TOOLS::CenterOnSelection, ACTIONS::centerSelection.MakeEvent() );

    Go( &COMMON_TOOLS::NextGrid, ACTIONS::gridNext.MakeEvent() );
    Go( &COMMON_TOOLS::PreviousGrid, ACTIONS::gridPrev.MakeEvent() );
    Go( &COMMON_TOOLS::SelectGridPreset, ACTIONS::gridPreset.MakeEvent() );
    Go( &COMMON_TOOLS::SelectFastGrid1, ACTIONS::gridFast1.MakeEvent() );
    Go( &COMMON_TOOLS::SelectFastGrid2, ACTIONS::gridFast2.MakeEvent() );
    Go( &COMMON_TOOLS::CycleFastGrid, ACTIONS::gridFastCycle.MakeEvent() );
    Go( &COMMON_TOOLS::ToggleGridVisible, ACTIONS::toggleGrid.MakeEvent() );
    Go( &COMMON_TOOLS::ToggleGridOverride, ACTIONS::toggleGridOverrides.MakeEvent() );
    Go( &COMMON_TOOLS::GridProperties, ACTIONS::editGrids.MakeEvent() );
    Go( &COMMON_TOOLS::EditGridOrigin, ACTIONS::editGridOrigin.MakeEvent() );

    // One handler serves the three unit actions; the unit itself arrives as the event's EDA_UNITS
    // parameter.
    Go( &COMMON_TOOLS::SwitchUnits, ACTIONS::imperialUnits.MakeEvent() );
    Go( &COMMON_TOOLS::SwitchUnits, ACTIONS::mils.MakeEvent() );
    Go( &COMMON_TOOLS::SwitchUnits, ACTIONS::metricUnits.MakeEvent() );
    Go( &COMMON_TOOLS::ToggleUnits, ACTIONS::toggleUnits.MakeEvent() );
    Go( &COMMON_TOOLS::TogglePolarDisplay, ACTIONS::togglePolarCoords.MakeEvent() );
    Go( &COMMON_TOOLS::ResetLocalOrigin, ACTIONS::resetLocalCoords.MakeEvent() );
    Go( &COMMON_TOOLS::ToggleAlwaysShowCursor, ACTIONS::toggleCursor.MakeEvent() );
    Go( &COMMON_TOOLS::SetSmallCrosshair, ACTIONS::cursorSmallCrosshairs.MakeEvent() );
    Go( &COMMON_TOOLS::SetFullWindowCrosshair, ACTIONS::cursorFullCrosshairs.MakeEvent() );
    Go( &COMMON_TOOLS::Set45DegreeCrosshair, ACTIONS::cursor45Crosshairs.MakeEvent() );
    Go( &COMMON_TOOLS::ToggleItemBoundingBoxes, ACTIONS::toggleBoundingBoxes.MakeEvent() );
}
