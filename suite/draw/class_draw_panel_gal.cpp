/*
 * Runs a drawing canvas: it decides when a repaint may happen and keeps the view and the GAL at
 * the window's client size. Refresh requests pass through a rate limit and reach DoRePaint by way
 * of the paint event, while ForceRefresh calls it directly. Repaints do nothing until drawing is
 * enabled, by the start timer or by ForceRefresh. The view is given a raw pointer to the GAL, and
 * the view controls one to the view; the panel owns all three.
 */
#include <class_draw_panel_gal.h>

#include <wx/dcclient.h>
#include <wx/log.h>
#include <wx/time.h>

#include <gal/graphics_abstraction_layer.h>
#include <view/view.h>
#include <view/wx_view_controls.h>

namespace
{
// Shared by all panels; a change affects later SwitchBackend calls, not a backend already chosen.
bool s_acceleratedAvailable = true;

constexpr int START_TIMER_ID = 1;
constexpr int REFRESH_TIMER_ID = 2;
constexpr int MIN_REPAINT_INTERVAL_MS = 17;
} // namespace


void EDA_DRAW_PANEL_GAL::SetAcceleratedAvailable( bool aAvailable )
{
    s_acceleratedAvailable = aAvailable;
}


bool EDA_DRAW_PANEL_GAL::IsAcceleratedAvailable()
{
    return s_acceleratedAvailable;
}


EDA_DRAW_PANEL_GAL::EDA_DRAW_PANEL_GAL( wxWindow* aParent, wxWindowID aWindowId, const wxPoint& aPosition,
                                        const wxSize& aSize, QOGFX::GAL_DISPLAY_OPTIONS& aOptions,
                                        GAL_TYPE aGalType ) :
        wxScrolledCanvas( aParent, aWindowId, aPosition, aSize ),
        m_gal( std::make_unique<QOGFX::GAL>() ),
        m_view( std::make_unique<QOGFX::VIEW>() ),
        m_options( aOptions ),
        m_backend( GAL_TYPE_NONE ),
        m_eventsEnabled( false ),
        m_drawingEnabled( false ),
        m_paintWhenHidden( false ),
        m_lastRepaint( 0 ),
        m_repaintCount( 0 ),
        m_focusRequests( 0 ),
        m_startTimer( this, START_TIMER_ID ),
        m_refreshTimer( this, REFRESH_TIMER_ID )
{
    m_view->SetGAL( m_gal.get() );
    m_viewControls = std::make_unique<QOGFX::WX_VIEW_CONTROLS>( m_view.get() );

    wxSize client = GetClientSize();
    m_view->SetScreenSize( VECTOR2D( client.x, client.y ) );
    m_gal->ResizeScreen( client.x, client.y );

    Bind( wxEVT_PAINT, &EDA_DRAW_PANEL_GAL::onPaint, this );
    Bind( wxEVT_SIZE, &EDA_DRAW_PANEL_GAL::onSize, this );
    Bind( wxEVT_TIMER, &EDA_DRAW_PANEL_GAL::onStartTimer, this, START_TIMER_ID );
    Bind( wxEVT_TIMER, &EDA_DRAW_PANEL_GAL::onRefreshTimer, this, REFRESH_TIMER_ID );

    SwitchBackend( aGalType );
}


EDA_DRAW_PANEL_GAL::~EDA_DRAW_PANEL_GAL()
{
    m_startTimer.Stop();
    m_refreshTimer.Stop();
}


bool EDA_DRAW_PANEL_GAL::SwitchBackend( GAL_TYPE aGalType )
{
    // The fallback still leaves a usable backend set; false only tells the caller that it is not
    // the one requested.
    if( aGalType == GAL_TYPE_OPENGL && !s_acceleratedAvailable )
    {
        wxLogDebug( wxS( "Could not use OpenGL, falling back to software rendering" ) );
        m_backend = GAL_TYPE_CAIRO;
        return false;
    }

    // An unknown type is stored as none and still counts as success.
    m_backend = aGalType == GAL_TYPE_UNKNOWN ? GAL_TYPE_NONE : aGalType;
    return true;
}


void EDA_DRAW_PANEL_GAL::StartDrawing()
{
    // Drawing is enabled only when this one-shot timer fires, so a StopDrawing within the 100 ms
    // cancels the start.
    m_startTimer.StartOnce( 100 );
}


void EDA_DRAW_PANEL_GAL::StopDrawing()
{
    m_startTimer.Stop();
    m_drawingEnabled = false;
}


void EDA_DRAW_PANEL_GAL::ForceRefresh()
{
    m_drawingEnabled = true;
    DoRePaint();
}


void EDA_DRAW_PANEL_GAL::Refresh( bool aEraseBackground, const wxRect* aRect )
{
    // The pending timer will repaint the whole window, so further requests, whatever their
    // rectangle, fold into it.
    if( m_refreshTimer.IsRunning() )
        return;

    wxLongLong sinceLast = wxGetLocalTimeMillis() - m_lastRepaint;

    if( sinceLast >= MIN_REPAINT_INTERVAL_MS )
    {
        wxScrolledCanvas::Refresh( aEraseBackground, aRect );
    }
    else
    {
        // With the last repaint 5 ms ago, the timer waits the remaining 12 ms.
        m_refreshTimer.StartOnce( static_cast<int>( MIN_REPAINT_INTERVAL_MS - sinceLast.ToLong() ) );
    }
}


void EDA_DRAW_PANEL_GAL::SetFocus()
{
    ++m_focusRequests;
    wxScrolledCanvas::SetFocus();
}


void EDA_DRAW_PANEL_GAL::OnEvent( wxEvent& aEvent )
{
    if( !m_eventDispatcher )
    {
        // Skipping lets the event go on to other handlers while no dispatcher is set.
        aEvent.Skip();
        return;
    }

    m_eventDispatcher( aEvent );
}


void EDA_DRAW_PANEL_GAL::DoRePaint()
{
    if( !m_drawingEnabled )
        return;

    if( !IsShownOnScreen() && !m_paintWhenHidden )
        return;

    // The permission to paint while hidden lasts for one repaint. The early returns above leave
    // the time stamp alone, so a skipped repaint does not delay the next refresh.
    m_paintWhenHidden = false;
    m_lastRepaint = wxGetLocalTimeMillis();
    m_view->ClearTargetsDirty();
    ++m_repaintCount;
}


void EDA_DRAW_PANEL_GAL::onPaint( wxPaintEvent& aEvent )
{
    // A paint handler must create a paint DC even when nothing is drawn; on Windows the area would
    // otherwise stay invalid and paint events would keep coming.
    wxPaintDC dc( this );
    DoRePaint();
}


void EDA_DRAW_PANEL_GAL::onSize( wxSizeEvent& aEvent )
{
    wxSize client = GetClientSize();
    m_view->SetScreenSize( VECTOR2D( client.x, client.y ) );
    m_gal->ResizeScreen( client.x, client.y );
    aEvent.Skip();
}


void EDA_DRAW_PANEL_GAL::onStartTimer( wxTimerEvent& aEvent )
{
    m_drawingEnabled = true;
    // Calls the base class, so the first paint is not held back by the rate limit.
    wxScrolledCanvas::Refresh();
}


void EDA_DRAW_PANEL_GAL::onRefreshTimer( wxTimerEvent& aEvent )
{
    wxScrolledCanvas::Refresh();
}
