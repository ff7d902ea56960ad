/*
 * Hosts the drawing canvas: it owns the graphics backend, decides when a repaint happens and feeds
 * window events to the tools. Refresh requests are throttled by time and end in DoRePaint, which
 * updates items, redraws dirty targets and draws the cursor while holding the backend's context
 * lock. Paint and idle handlers are connected only while drawing is enabled; StopDrawing
 * disconnects them and the one-shot timer, through ForceRefresh, connects them again. An exception
 * during a repaint leads to rebuilding the same backend, then to Cairo, and finally to drawing
 * being stopped.
 */
#include <class_draw_panel_gal.h>

#include <chrono>
#include <cmath>
#include <random>
#include <sstream>
#include <stdexcept>

#include <wx/dcclient.h>
#include <wx/log.h>
#include <wx/time.h>

#include <base_screen.h>
#include <common_settings.h>
#include <display_error.h>
#include <eda_draw_frame.h>
#include <gal/cairo/cairo_gal.h>
#include <gal/gal_display_options.h>
#include <gal/graphics_abstraction_layer.h>
#include <gal/opengl/opengl_gal.h>
#include <gal/painter.h>
#include <pgm_base.h>
#include <qoplatform/ui.h>
#include <qoui.h>
#include <tool/tool_dispatcher.h>
#include <trace_helpers.h>
#include <view/view.h>
#include <view/view_overlay.h>
#include <view/wx_view_controls.h>
#include <widgets/wx_infobar.h>

namespace
{
const wxChar* const traceDrawPanel = wxT( "ORVIL_DRAW_PANEL" );
const wxChar* const traceGalOpenGlError = wxT( "ORVIL_GAL_OPENGL_ERROR" );

// Returns null when no program object exists, so callers must check the result.
COMMON_SETTINGS* drawPanelCommonSettings()
{
    PGM_BASE* pgm = PgmOrNull();
    return pgm ? pgm->GetCommonSettings() : nullptr;
}

// The generator is seeded once and then reused. A context must be unlocked with the same cookie
// that locked it, which is why callers keep the value in a local.
int drawPanelCookie()
{
    static std::mt19937 generator( std::random_device{}() );
    return std::uniform_int_distribution<int>()( generator );
}

/// One measured step of a repaint.
class STOPWATCH
{
public:
    explicit STOPWATCH( const std::string& aName ) : m_name( aName ) {}

    void Start()
    {
        m_running = true;
        m_start = m_last = std::chrono::system_clock::now();
    }

    void Stop()
    {
        if( m_running )
        {
            m_running = false;
            m_stop = std::chrono::system_clock::now();
        }
    }

    // Reads the running time without stopping the watch, or the final time after Stop. A watch
    // that was never started has equal default time points and gives 0ns, so steps skipped in a
    // repaint can still be printed. The unit follows the size: 1500 ns is shown as 1.5µs and
    // 2500000 ns as 2.5ms.
    wxString Text()
    {
        auto end = m_running ? ( m_last = std::chrono::system_clock::now() ) : m_stop;
        double x = static_cast<double>( std::chrono::duration_cast<std::chrono::nanoseconds>( end - m_start ).count() );

        std::ostringstream out;

        if( !m_name.empty() )
            out << m_name << ": ";

        if( x < 1000.0 )
            out << x << "ns";
        else if( x < 1e6 )
            out << x / 1000.0 << "µs";
        else if( x < 1e9 )
            out << x / 1e6 << "ms";
        else
            out << x / 1e9 << "s";

        return wxString::FromUTF8( out.str() );
    }

private:
    std::string                           m_name;
    std::chrono::system_clock::time_point m_start;
    std::chrono::system_clock::time_point m_last;
    std::chrono::system_clock::time_point m_stop;
    bool                                  m_running = false;
};
} // namespace


// Leaves the panel with a backend but with drawing still disabled; painting begins after
// StartDrawing or ForceRefresh. The view, painter and view controls are still null here, so code
// called from this point has to cope with their absence.
EDA_DRAW_PANEL_GAL::EDA_DRAW_PANEL_GAL( wxWindow* aParentWindow, wxWindowID aWindowId, const wxPoint& aPosition,
                                        const wxSize& aSize, QOGFX::GAL_DISPLAY_OPTIONS& aOptions,
                                        GAL_TYPE aGalType ) :
        wxScrolledCanvas( aParentWindow, aWindowId, aPosition, aSize, wxVSCROLL | wxHSCROLL, wxASCII_STR( wxPanelNameStr ) ),
        m_paintEventCounter( std::make_unique<EVENT_COUNTER>( "Draw panel paint events" ) ),
        m_parent( aParentWindow ),
        m_edaFrame( nullptr ),
        m_lastRepaintStart( 0 ),
        m_lastRepaintEnd( 0 ),
        m_drawing( false ),
        m_drawingEnabled( false ),
        m_needIdleRefresh( false ),
        m_forcePaintOnce( false ),
        m_gal( nullptr ),
        m_view( nullptr ),
        m_painter( nullptr ),
        m_viewControls( nullptr ),
        m_backend( GAL_TYPE_NONE ),
        m_options( aOptions ),
        m_eventDispatcher( nullptr ),
        m_lostFocus( false ),
        m_backendRecoveryTried( false ),
        m_stealsFocus( true ),
        m_focusCompanion( nullptr ),
        m_localClock( [] { return static_cast<long long>( wxGetLocalTimeMillis().GetValue() ); } ),
        m_utcClock( [] { return static_cast<long long>( wxGetUTCTimeMillis().GetValue() ); } )
{
    m_refreshTimer.SetOwner( this );

    COMMON_SETTINGS* common = drawPanelCommonSettings();
    ShowScrollbars( common && common->m_ShowEditorScrollbars ? wxSHOW_SB_ALWAYS : wxSHOW_SB_NEVER,
                    common && common->m_ShowEditorScrollbars ? wxSHOW_SB_ALWAYS : wxSHOW_SB_NEVER );
    SetLayoutDirection( wxLayout_LeftToRight );

    // The frame may be several levels up, or missing when the panel sits in some other window. In
    // that case m_edaFrame stays null and its users have to test it.
    for( wxWindow* window = aParentWindow; window; window = window->GetParent() )
    {
        if( EDA_DRAW_FRAME* frame = dynamic_cast<EDA_DRAW_FRAME*>( window ) )
        {
            m_edaFrame = frame;
            break;
        }
    }

    SwitchBackend( aGalType );

    SetBackgroundStyle( wxBG_STYLE_PAINT );
    EnableScrolling( false, false );
    QOPLATFORM::UI::EnableOverlayScrollbars( this, false );
    QOPLATFORM::UI::ConfigureCanvasWindow( this );

    Bind( wxEVT_SIZE, &EDA_DRAW_PANEL_GAL::onSize, this );
    Bind( wxEVT_ENTER_WINDOW, &EDA_DRAW_PANEL_GAL::onEnter, this );
    Bind( wxEVT_KILL_FOCUS, &EDA_DRAW_PANEL_GAL::onLostFocus, this );

    const wxEventType events[] = {
        wxEVT_LEFT_UP,     wxEVT_LEFT_DOWN,     wxEVT_LEFT_DCLICK,   wxEVT_RIGHT_UP,    wxEVT_RIGHT_DOWN,
        wxEVT_RIGHT_DCLICK, wxEVT_MIDDLE_UP,    wxEVT_MIDDLE_DOWN,   wxEVT_MIDDLE_DCLICK, wxEVT_AUX1_UP,
        wxEVT_AUX1_DOWN,   wxEVT_AUX1_DCLICK,   wxEVT_AUX2_UP,       wxEVT_AUX2_DOWN,   wxEVT_AUX2_DCLICK,
        wxEVT_MOTION,      wxEVT_MOUSEWHEEL,    wxEVT_CHAR,          wxEVT_CHAR_HOOK,   wxEVT_MAGNIFY,
        QOGFX::EVT_POINTER_REFRESH
    };

    // Mouse, keyboard and gesture events share one handler, so focus handling, dispatch and the
    // refresh that follows are the same for them.
    for( wxEventType eventType : events )
        Connect( eventType, wxEventHandler( EDA_DRAW_PANEL_GAL::OnEvent ), nullptr, this );

    Bind( wxEVT_TIMER, &EDA_DRAW_PANEL_GAL::onRefreshTimer, this, m_refreshTimer.GetId() );
    Bind( wxEVT_SHOW, &EDA_DRAW_PANEL_GAL::onShowEvent, this );
}


EDA_DRAW_PANEL_GAL::~EDA_DRAW_PANEL_GAL()
{
    // Show events are cut off first, so that hiding the window during destruction cannot reach a
    // half-destroyed panel.
    Unbind( wxEVT_SHOW, &EDA_DRAW_PANEL_GAL::onShowEvent, this );
    StopDrawing();

    wxASSERT( !m_drawing );

    // The order matters: the view holds a raw pointer to the debug overlay, so the view is deleted
    // before the overlay is released. The view and the painter were both given the GAL, and the
    // painter goes last.
    delete m_viewControls;
    m_viewControls = nullptr;
    delete m_view;
    m_view = nullptr;
    delete m_gal;
    m_gal = nullptr;

    m_debugOverlay.reset();
    delete m_painter;
    m_painter = nullptr;
}


// Both clocks must be callable and return milliseconds. The local one drives repaint throttling
// and the UTC one the pause between error dialogs, so replacing them makes both timings
// controllable.
void EDA_DRAW_PANEL_GAL::SetClocks( CLOCK aLocal, CLOCK aUtc )
{
    m_localClock = std::move( aLocal );
    m_utcClock = std::move( aUtc );
}


void EDA_DRAW_PANEL_GAL::SetFocus()
{
    QOPLATFORM::UI::ResetImeFocus( this );
    wxScrolledCanvas::SetFocus();
    m_lostFocus = false;
}


void EDA_DRAW_PANEL_GAL::onPaint( wxPaintEvent& aEvent )
{
    // wxWidgets requires a wxPaintDC to be created in a paint handler, even though the drawing
    // itself goes through the GAL.
    wxPaintDC dc( this );
    DoRePaint( false );
}


// Returns false only when the repaint could not be attempted, which callers use to schedule a
// retry. True means it was attempted, even if nothing needed drawing or an error was handled. With
// aOnlyIfNeeded set, a clean view and an unmoved cursor lead to no drawing.
bool EDA_DRAW_PANEL_GAL::DoRePaint( bool aOnlyIfNeeded )
{
    // A busy mutex means another repaint is in progress, so this one gives up instead of waiting.
    std::unique_lock<std::mutex> lock( m_refreshMutex, std::try_to_lock );

    if( !lock.owns_lock() )
        return false;

    // An invisible canvas is normally skipped; m_forcePaintOnce lifts that one condition, but not
    // the need for an initialised and unlocked GAL.
    if( !m_drawingEnabled || !m_gal || m_gal->IsContextLocked() || !m_gal->IsInitialized()
        || ( !m_gal->IsVisible() && !m_forcePaintOnce ) || m_drawing )
    {
        return false;
    }

    m_lastRepaintStart = m_localClock();

    // Only a panel placed directly in the frame records its centre in the screen. A panel nested
    // deeper would otherwise overwrite the main canvas position.
    if( m_edaFrame && m_edaFrame == m_parent && m_edaFrame->GetScreen() && m_view )
        m_edaFrame->GetScreen()->m_viewCenter = m_view->GetCenter();

    COMMON_SETTINGS* common = drawPanelCommonSettings();

    if( common && common->m_ShowEditorScrollbars && m_viewControls )
        m_viewControls->UpdateScrollbars();

    const bool wasDrawing = m_drawing;
    m_drawing = true;
    m_paintEventCounter->Count();

    QOGFX::RENDER_SETTINGS* settings = m_painter ? m_painter->GetSettings() : nullptr;
    wxASSERT( m_painter );

    STOPWATCH cntUpd( "view-upd-items" );
    STOPWATCH cntTotal( "view-total" );
    STOPWATCH cntCtx( "view-context-create" );
    STOPWATCH cntCtxDestroy( "view-context-destroy" );
    STOPWATCH cntRedraw( "view-redraw-rects" );
    cntTotal.Start();

    bool viewDirty = false;

    try
    {
        VECTOR2D cursor = m_viewControls ? m_viewControls->GetCursorPosition( true ) : VECTOR2D();
        bool     isDirty = m_view && m_view->IsDirty();
        bool     cursorMoved = !( cursor.x == m_lastCursorPosition.x ) || !( cursor.y == m_lastCursorPosition.y );
        // Without a view this stays false, so the drawing block below can use m_view without
        // testing it.
        bool     draw = false;

        auto updateItems = [&]()
        {
            cntUpd.Start();

            try
            {
                m_view->UpdateItems();
            }
            catch( const std::out_of_range& err )
            {
                // An out-of-range error in one update is only traced and the repaint goes on.
                // Other runtime errors are rethrown to reach the backend recovery at the end of
                // DoRePaint.
                wxLogTrace( traceDrawPanel, wxS( "Out of Range error: %s" ), err.what() );
            }
            catch( const std::runtime_error& err )
            {
                wxLogTrace( traceDrawPanel, wxS( "Runtime error during UpdateItems: %s" ), err.what() );
                throw;
            }

            cntUpd.Stop();
        };

        // Marking the view dirty makes a forced paint redraw its contents even if nothing has
        // changed.
        if( m_forcePaintOnce && m_view )
            m_view->MarkDirty();

        if( m_view && ( ( m_view->IsDirty() ) || !aOnlyIfNeeded ) )
        {
            if( m_view->HasPendingItemUpdates() )
                updateItems();

            draw = true;
        }
        else if( m_view )
        {
            if( m_view->HasPendingItemUpdates() )
            {
                updateItems();
                // Updating items can make the view dirty, so the state is asked again here instead
                // of relying on the earlier test.
                draw = m_view->IsDirty() || cursorMoved;
            }
            else
            {
                draw = cursorMoved;
            }
        }

        ( void ) isDirty;

        if( draw )
        {
            m_lastCursorPosition = cursor;

            cntCtx.Start();
            const int cookie = drawPanelCookie();
            m_gal->LockContext( cookie );

            // Releases the context if anything below throws. Stack unwinding runs this destructor
            // before the catch blocks, so recovery can replace the GAL without a lock still being
            // held on it.
            struct CONTEXT_UNLOCKER
            {
                QOGFX::GAL* gal;
                int         cookie;
                bool        armed = true;
                ~CONTEXT_UNLOCKER()
                {
                    if( armed && gal->IsContextLocked() )
                        gal->UnlockContext( cookie );
                }
            } unlocker{ m_gal, cookie };

            m_gal->BeginDrawing();
            cntCtx.Stop();

            // Without a separate overlay target, overlay changes end up in the common picture, so
            // the whole view has to be redrawn for them.
            if( m_view->IsTargetDirty( QOGFX::TARGET_OVERLAY ) && !m_gal->HasOverlayTarget() )
                m_view->MarkDirty();

            if( settings )
            {
                m_gal->SetClearColor( settings->GetBackgroundColor() );
                m_gal->SetGridColor( settings->GetGridColor() );
                m_gal->SetCursorColor( settings->GetCursorColor() );
            }

            // OpenGL is cleared for each drawn frame. Other backends are cleared further down, and
            // only when the non-cached target is about to be redrawn; clearing them otherwise
            // would wipe content that is not drawn again.
            if( m_backend == GAL_TYPE_OPENGL )
                m_gal->ClearScreen();

            if( m_view->IsDirty() )
            {
                viewDirty = true;
                // Read before ClearTargets and Redraw, since the grid must be drawn again exactly
                // when this target is renewed, and before the items so that they lie on top of it.
                bool nonCachedDirty = m_view->IsTargetDirty( QOGFX::TARGET_NONCACHED );

                if( m_backend != GAL_TYPE_OPENGL && nonCachedDirty )
                    m_gal->ClearScreen();

                m_view->ClearTargets();

                if( nonCachedDirty )
                    m_gal->DrawGrid();

                cntRedraw.Start();
                m_view->Redraw();
                cntRedraw.Stop();
            }

            m_gal->DrawCursor( cursor );

            cntCtxDestroy.Start();
            m_gal->EndDrawing();
            // Disarmed before the regular unlock so that the guard does not unlock a second time
            // on leaving the block.
            unlocker.armed = false;
            m_gal->UnlockContext( cookie );
            cntCtxDestroy.Stop();

            // A completed frame proves the backend works, so a later failure again gets one
            // attempt at rebuilding it.
            m_backendRecoveryTried = false;
        }

        cntTotal.Stop();

        if( viewDirty && wxLog::IsAllowedTraceMask( traceGalProfile ) )
        {
            wxLogTrace( traceGalProfile, wxS( "View timing: %s %s %s %s %s\n" ), cntTotal.Text(), cntUpd.Text(),
                        cntRedraw.Text(), cntCtx.Text(), cntCtxDestroy.Text() );
        }
    }
    catch( const std::exception& err )
    {
        wxLogTrace( traceDrawPanel, wxS( "DoRePaint exception: %s" ), err.what() );

        // Successful recovery has already started the refresh timer, so drawing must not be
        // stopped here. The force flag is left set and still applies to the next repaint.
        if( recoverFromGraphicsError( err ) )
        {
            m_drawing = wasDrawing;
            return true;
        }

        // With the handlers disconnected and the timer stopped, the failing repaint is not
        // repeated until something calls ForceRefresh or StartDrawing.
        StopDrawing();
        reportDrawingFailure( &err );
    }
    catch( ... )
    {
        DisplayErrorMessage( m_parent, _( "Graphics error" ), _( "Unknown exception" ) );
        StopDrawing();
    }

    m_forcePaintOnce = false;
    m_lastRepaintEnd = m_localClock();
    m_drawing = wasDrawing;
    return true;
}


// Shows at most one dialog per 30 seconds, so repeated failures do not bury the user in messages.
// The time is static and therefore shared by the panels. After a dialog at 1000000 ms, a failure
// at 1020000 is only traced, while one at 1030001 is shown. aError must not be null.
void EDA_DRAW_PANEL_GAL::reportDrawingFailure( const std::exception* aError )
{
    static long long lastDialog = 0;
    const long long  now = m_utcClock();

    if( lastDialog != 0 && now - lastDialog <= 30000 )
    {
        wxLogTrace( traceGalOpenGlError, wxS( "Suppressing graphics error dialog (cooldown): %s" ), aError->what() );
        return;
    }

    lastDialog = now;
    DisplayErrorMessage( m_parent, _( "Graphics error" ), wxString::FromUTF8( aError->what() ) );
}


// Works in two steps: rebuild the backend that failed, once, then fall back to Cairo. Returns true
// if a new backend is in place and a repaint is scheduled, false if the caller should stop
// drawing. A repeated failure on Cairo has nothing left to fall back to. Exceptions raised while
// switching are reported here and do not leave the method.
bool EDA_DRAW_PANEL_GAL::recoverFromGraphicsError( const std::exception& aError )
{
    const GAL_TYPE previous = m_backend;

    try
    {
        if( !m_backendRecoveryTried )
        {
            m_backendRecoveryTried = true;
            // Clearing the recorded type defeats the early return in SwitchBackend, which would
            // otherwise keep the failed GAL. It also makes the type differ, so the grid settings
            // are carried over.
            m_backend = GAL_TYPE_NONE;

            if( SwitchBackend( previous ) )
            {
                // SwitchBackend stopped drawing and its timer, so the repaint has to be scheduled
                // after the switch.
                m_refreshTimer.StartOnce( 100 );
                return true;
            }
        }

        if( m_backend == GAL_TYPE_CAIRO )
        {
            DisplayErrorMessage( m_parent, _( "Graphics error" ), wxString::FromUTF8( aError.what() ) );
            return false;
        }

        m_backendRecoveryTried = false;
        SwitchBackend( GAL_TYPE_CAIRO );
        DisplayInfoMessage( m_parent, _( "Could not use OpenGL, falling back to software rendering" ),
                            wxString::FromUTF8( aError.what() ) );
        m_refreshTimer.StartOnce( 100 );
        return true;
    }
    catch( const std::exception& err )
    {
        DisplayErrorMessage( m_parent, _( "Graphics error during recovery" ), wxString::FromUTF8( err.what() ) );
    }
    catch( ... )
    {
        DisplayErrorMessage( m_parent, _( "Graphics error during recovery" ),
                             _( "Unknown exception during backend switch" ) );
    }

    return false;
}


// Resizes the GAL and the view together under the context lock. If a repaint holds the context the
// event is ignored. Both early exits and the normal end must leave the context unlocked.
void EDA_DRAW_PANEL_GAL::onSize( wxSizeEvent& aEvent )
{
    if( !m_gal || m_gal->IsContextLocked() )
        return;

    const int cookie = drawPanelCookie();
    m_gal->LockContext( cookie );

    wxSize   clientSize = GetClientSize();
    VECTOR2I oldSize = m_gal->GetScreenPixelSize();

    if( VECTOR2I( clientSize.x, clientSize.y ) == oldSize )
    {
        m_gal->UnlockContext( cookie );
        return;
    }

    // The lower bound keeps the surface usable when the window is collapsed: a client area of 0 by
    // 0 becomes 10 by 10.
    VECTOR2I newSize( std::max( clientSize.x + 1, 10 ), std::max( clientSize.y + 1, 10 ) );
    VECTOR2D bottomRight;

    // The old bottom right corner must be converted before the resize, while the view still has
    // its former dimensions.
    if( m_view )
        bottomRight = m_view->ToWorld( VECTOR2D( oldSize.x, oldSize.y ), true );

    m_gal->ResizeScreen( newSize.x, newSize.y );

    if( m_view )
    {
        m_view->SetScreenSize( VECTOR2D( newSize.x, newSize.y ) );

        WX_INFOBAR* infobar = m_edaFrame ? m_edaFrame->GetInfoBar() : nullptr;

        if( infobar && infobar->IsLocked() )
        {
            // While the infobar is locked, the bottom right world point is kept in place. Half the
            // new screen is converted as a distance, not a position, and subtracted from that
            // corner to get the centre.
            VECTOR2D halfScreen( std::ceil( 0.5 * newSize.x ), std::ceil( 0.5 * newSize.y ) );
            m_view->SetCenter( bottomRight - m_view->ToWorld( halfScreen, false ) );
        }

        // Only the cached and non-cached targets are marked here; the next repaint redraws them at
        // the new size.
        m_view->MarkTargetDirty( QOGFX::TARGET_CACHED );
        m_view->MarkTargetDirty( QOGFX::TARGET_NONCACHED );
    }

    m_gal->UnlockContext( cookie );
}


// Too early a request is delayed, not dropped. The minimum gap after the last repaint is 16 ms
// when the swap interval is 0, and 3 ms otherwise. With a swap interval of 0 and 5 ms elapsed, the
// timer is set to 11 ms; requests arriving meanwhile share that timer.
void EDA_DRAW_PANEL_GAL::Refresh( bool aEraseBackground, const wxRect* aRect )
{
    const long long delta = m_localClock() - m_lastRepaintEnd;
    const long long minInterval = ( m_gal && m_gal->IsInitialized() && m_gal->GetSwapInterval() == 0 ) ? 16 : 3;

    if( delta < minInterval )
    {
        if( !m_refreshTimer.IsRunning() )
            m_refreshTimer.StartOnce( static_cast<int>( minInterval - delta ) );

        return;
    }

    // A repaint that could not be attempted is left to the idle handler.
    if( !DoRePaint( true ) )
        m_needIdleRefresh = true;
}


// Enables drawing when needed and repaints without the throttling of Refresh. This is also where
// the timer ends up, so while the GAL is uninitialised it keeps rearming itself every 100 ms.
void EDA_DRAW_PANEL_GAL::ForceRefresh()
{
    if( !m_drawingEnabled )
    {
        if( !m_gal || ( !m_gal->IsInitialized() && !m_forcePaintOnce ) )
        {
            m_refreshTimer.StartOnce( 100 );
            return;
        }

        Connect( wxEVT_PAINT, wxPaintEventHandler( EDA_DRAW_PANEL_GAL::onPaint ), nullptr, this );
        Connect( wxEVT_IDLE, wxIdleEventHandler( EDA_DRAW_PANEL_GAL::onIdle ), nullptr, this );
        m_drawingEnabled = true;
    }

    if( !DoRePaint( false ) && m_forcePaintOnce )
        m_needIdleRefresh = true;
}


// Only arms the timer; the handlers are connected when it fires and ForceRefresh finds an
// initialised GAL.
void EDA_DRAW_PANEL_GAL::StartDrawing()
{
    m_refreshTimer.StartOnce( 100 );
}


void EDA_DRAW_PANEL_GAL::StopDrawing()
{
    m_refreshTimer.Stop();

    // The flag mirrors whether the handlers are connected, which makes repeated calls harmless and
    // keeps them from being connected twice.
    if( m_drawingEnabled )
    {
        Disconnect( wxEVT_PAINT, wxPaintEventHandler( EDA_DRAW_PANEL_GAL::onPaint ), nullptr, this );
        Disconnect( wxEVT_IDLE, wxIdleEventHandler( EDA_DRAW_PANEL_GAL::onIdle ), nullptr, this );
    }

    m_drawingEnabled = false;
}


// The painter setting changes before the layer colours are recomputed, so the view picks up the
// new contrast layer.
void EDA_DRAW_PANEL_GAL::SetHighContrastLayer( int aLayer )
{
    SetTopLayer( aLayer );

    if( m_painter )
        m_painter->GetSettings()->SetHighContrastLayer( aLayer );

    if( m_view )
        m_view->UpdateAllLayersColor();
}


void EDA_DRAW_PANEL_GAL::SetTopLayer( int aLayer )
{
    if( !m_view )
        return;

    // Earlier top layers are cleared first, otherwise they would accumulate with the new one.
    m_view->ClearTopLayers();
    m_view->SetTopLayer( aLayer, true );
    m_view->UpdateAllLayersOrder();
}


void EDA_DRAW_PANEL_GAL::GetMsgPanelInfo( EDA_DRAW_FRAME* aFrame, std::vector<MSG_PANEL_ENTRY>& aList )
{
    wxASSERT( false );
}


BOX2I EDA_DRAW_PANEL_GAL::GetDefaultViewBox() const
{
    return BOX2I();
}


// Replaces the GAL and hands the new one to painter and view. True does not promise the requested
// type: OpenGL may be replaced by Cairo and still count as success. False means construction
// failed and a plain GAL was installed. Unless the early return is taken, drawing is left stopped
// and the caller has to start it again.
bool EDA_DRAW_PANEL_GAL::SwitchBackend( GAL_TYPE aGalType )
{
    // Testing m_gal lets the first call through even when GAL_TYPE_NONE is requested, which equals
    // the initial m_backend.
    if( aGalType == m_backend && m_gal )
        return true;

    // A size of zero means there is nothing to restore, and the new GAL then keeps its own grid
    // size.
    VECTOR2D gridSize( 0, 0 );
    bool     gridVisible = true;

    if( m_gal && aGalType != m_backend )
    {
        gridSize = m_gal->GetGridSize();
        gridVisible = m_gal->GetGridVisibility();
    }

    StopDrawing();

    QOGFX::GAL* newGal = nullptr;
    GAL_TYPE    effective = aGalType;
    bool        result = true;

    try
    {
        switch( aGalType )
        {
        case GAL_TYPE_OPENGL:
        {
            wxString error = QOGFX::OPENGL_GAL::CheckFeatures( m_options );

            if( !error.IsEmpty() )
            {
                DisplayInfoMessage( m_parent, _( "Could not use OpenGL, falling back to software rendering" ), error );
                newGal = new QOGFX::CAIRO_GAL( m_options, this, this, this, wxS( "CairoCanvas" ) );
                effective = GAL_TYPE_CAIRO;
            }
            else
            {
                newGal = new QOGFX::OPENGL_GAL( MakeViewControlSettings(), m_options, this, this, this,
                                                wxS( "GLCanvas" ) );
            }

            break;
        }

        case GAL_TYPE_CAIRO:
            newGal = new QOGFX::CAIRO_GAL( m_options, this, this, this, wxS( "CairoCanvas" ) );
            break;

        default:
            wxASSERT( aGalType == GAL_TYPE_NONE );
            newGal = new QOGFX::GAL( m_options );
            effective = GAL_TYPE_NONE;
            break;
        }
    }
    catch( const std::runtime_error& err )
    {
        newGal = new QOGFX::GAL( m_options );
        DisplayErrorMessage( m_parent, _( "Error switching GAL backend" ), wxString::FromUTF8( err.what() ) );
        effective = GAL_TYPE_NONE;
        result = false;
    }

    m_options.NotifyChanged();

    // The old GAL is deleted only after a replacement exists; the painter and the view are
    // redirected below before anything is drawn.
    delete m_gal;
    m_gal = newGal;

    wxSize clientSize = GetClientSize();
    m_gal->ResizeScreen( std::max( clientSize.x, 10 ), std::max( clientSize.y, 10 ) );

    if( gridSize.x > 0 && gridSize.y > 0 )
        m_gal->SetGridSize( VECTOR2D( std::max( 1.0, gridSize.x ), std::max( 1.0, gridSize.y ) ) );

    m_gal->SetGridVisibility( gridVisible );
    m_gal->SetNativeCursorStyle( 1, false );

    if( m_painter )
        m_painter->SetGAL( m_gal );

    if( m_view )
    {
        m_view->SetGAL( m_gal );
        m_view->SetScreenSize( VECTOR2D( m_gal->GetScreenPixelSize().x, m_gal->GetScreenPixelSize().y ) );
        m_view->SetUseOpenGL( effective == GAL_TYPE_OPENGL );
    }

    // Records the type really in use, so a later request for OpenGL after a fallback is tried
    // again.
    m_backend = effective;
    return result;
}


void EDA_DRAW_PANEL_GAL::onIdle( wxIdleEvent& aEvent )
{
    if( m_needIdleRefresh )
    {
        // Cleared before the call because Refresh sets it again if the repaint cannot be
        // attempted.
        m_needIdleRefresh = false;
        Refresh();
    }

    aEvent.Skip();
}


// Focus is left alone while the user types in an input control or works in a modal dialog, and
// also when the frame is missing or not the active window.
bool EDA_DRAW_PANEL_GAL::mayTakeFocus() const
{
    if( QOUI::IsInputControlFocused() || QOUI::IsModalDialogFocused() )
        return false;

    return m_edaFrame && QOPLATFORM::UI::IsTopLevelActive( m_edaFrame );
}


// Lost focus is regained on the next event, if allowed, before dispatching. With no dispatcher the
// event is skipped so that other handlers can still process it.
void EDA_DRAW_PANEL_GAL::OnEvent( wxEvent& aEvent )
{
    if( m_lostFocus && m_stealsFocus && mayTakeFocus() )
        SetFocus();

    if( m_eventDispatcher )
        m_eventDispatcher->DispatchWxEvent( aEvent );
    else
        aEvent.Skip();

    Refresh();
}


void EDA_DRAW_PANEL_GAL::onEnter( wxMouseEvent& aEvent )
{
    if( m_stealsFocus && mayTakeFocus() )
        SetFocus();

    aEvent.Skip();
}


// A drag or a half-finished tool gesture is abandoned, since its closing mouse or key event may go
// to another window.
void EDA_DRAW_PANEL_GAL::onLostFocus( wxFocusEvent& aEvent )
{
    m_lostFocus = true;

    if( m_viewControls )
        m_viewControls->CancelDrag();

    if( m_eventDispatcher )
        m_eventDispatcher->ResetState();

    aEvent.Skip();
}


void EDA_DRAW_PANEL_GAL::onRefreshTimer( wxTimerEvent& aEvent )
{
    ForceRefresh();
}


void EDA_DRAW_PANEL_GAL::onShowEvent( wxShowEvent& aEvent )
{
    if( m_gal && m_gal->IsInitialized() && m_gal->IsVisible() )
        OnShow();
}


void EDA_DRAW_PANEL_GAL::SetCurrentCursor( int aCursor )
{
    if( m_gal )
        m_gal->SetNativeCursorStyle( aCursor, false );
}


// Created on first use. The view receives a raw pointer while m_debugOverlay keeps the object
// alive, so ClearDebugOverlay removes it from the view before releasing it.
std::shared_ptr<QOGFX::VIEW_OVERLAY> EDA_DRAW_PANEL_GAL::GetDebugOverlay()
{
    if( !m_debugOverlay )
    {
        m_debugOverlay = std::make_shared<QOGFX::VIEW_OVERLAY>();

        if( m_view )
            m_view->Add( m_debugOverlay.get(), -1 );
    }

    return m_debugOverlay;
}


void EDA_DRAW_PANEL_GAL::ClearDebugOverlay()
{
    if( m_debugOverlay )
    {
        if( m_view )
            m_view->Remove( m_debugOverlay.get() );

        m_debugOverlay.reset();
    }
}


// Defaults are set first, so the settings are complete even when no common settings are available.
QOGFX::VC_SETTINGS EDA_DRAW_PANEL_GAL::MakeViewControlSettings()
{
    QOGFX::VC_SETTINGS settings;
    settings.Reset();

    if( COMMON_SETTINGS* common = drawPanelCommonSettings() )
        QOGFX::WX_VIEW_CONTROLS::CopyCommonSettings( *common, settings );

    return settings;
}
