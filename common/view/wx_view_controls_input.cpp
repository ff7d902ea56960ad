/*
 * Turns wheel, magnify, touch-gesture and scroll-bar events into a new centre or scale of m_view,
 * and in return sets the panel's scroll bars from the viewport. Pans are reckoned as shares of the
 * visible area or as pixel distances converted to world units. UpdateScrollbars() stores in
 * m_scrollScale the factor that onScroll() divides by, so it has to run before a thumb position
 * can be read.
 */
#include <view/wx_view_controls.h>

#include <wx/log.h>
#include <wx/scrolwin.h>

#include <class_draw_panel_gal.h>
#include <gal/zoom_controller.h>
#include <trace_helpers.h>
#include <view/view.h>

namespace QOGFX
{
// At most one modifier may be held, and none gives 0, so a zoom modifier setting of 0 makes the
// plain wheel zoom. Zoom is tested before horizontal panning and wins if both settings are equal;
// any remaining modifier pans vertically.
void WX_VIEW_CONTROLS::onWheel( wxMouseEvent& aEvent )
{
    // Share of the visible area panned per unit of rotation: a rotation of 120 gives a step of
    // 0.12, or 12% of the screen.
    const double wheelPanSpeed = 0.001;

    if( aEvent.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL )
    {
        const double   step = aEvent.GetWheelRotation() * wheelPanSpeed;
        const VECTOR2D screenWorld = m_view->ToWorld( m_view->GetScreenSize(), false );
        m_view->SetCenter( m_view->GetCenter() + VECTOR2D( step * screenWorld.x, 0 ) );
        postPointerRefresh( true );
        return;
    }

    int modifiers = 0;

    if( aEvent.ShiftDown() )
    {
        if( aEvent.ControlDown() || aEvent.AltDown() )
        {
            aEvent.Skip();
            return;
        }

        modifiers = WXK_SHIFT;
    }
    else if( aEvent.ControlDown() )
    {
        if( aEvent.AltDown() )
        {
            aEvent.Skip();
            return;
        }

        modifiers = WXK_CONTROL;
    }
    else if( aEvent.AltDown() )
    {
        modifiers = WXK_ALT;
    }

    if( modifiers == m_settings.m_zoomModifier )
    {
        int rotation = aEvent.GetWheelRotation();

        if( m_settings.m_reverseZoom )
            rotation = -rotation;

        const double zoomScale = m_zoomController->ScaleForRotation( rotation );

        if( wxLog::IsAllowedTraceMask( traceGalProfile ) )
            wxLogTrace( traceGalProfile, wxS( "Zoom: %.5f\n" ), zoomScale * m_view->GetScale() );

        if( m_settings.m_centerOnZoom )
        {
            PanToCursor();
            m_view->SetScale( m_view->GetScale() * zoomScale, VECTOR2D( 0, 0 ) );
        }
        else
        {
            const VECTOR2D anchor = m_view->ToWorld( VECTOR2D( aEvent.GetX(), aEvent.GetY() ) );
            m_view->SetScale( m_view->GetScale() * zoomScale, anchor );
        }

        aEvent.Skip();
        postPointerRefresh( true );
        return;
    }

    const double   step = aEvent.GetWheelRotation() * wheelPanSpeed;
    const VECTOR2D screenWorld = m_view->ToWorld( m_view->GetScreenSize(), false );

    if( modifiers == m_settings.m_panHModifier )
    {
        const double dx = m_settings.m_reversePanH ? screenWorld.x * step : -screenWorld.x * step;
        m_view->SetCenter( m_view->GetCenter() + VECTOR2D( dx, 0 ) );
    }
    else
    {
        m_view->SetCenter( m_view->GetCenter() + VECTOR2D( 0, -screenWorld.y * step ) );
    }

    postPointerRefresh( true );
}


void WX_VIEW_CONTROLS::onMagnify( wxMouseEvent& aEvent )
{
    const VECTOR2D anchor = m_view->ToWorld( VECTOR2D( aEvent.GetX(), aEvent.GetY() ) );
    // Magnification is a relative change: 0.25 gives a factor of 1.25, and 0 leaves the scale as
    // it is.
    const double   factor = 1.0 + static_cast<double>( static_cast<float>( aEvent.GetMagnification() ) );
    m_view->SetScale( m_view->GetScale() * factor, anchor );
    aEvent.Skip();
}


void WX_VIEW_CONTROLS::onZoomGesture( wxZoomGestureEvent& aEvent )
{
    const VECTOR2D pos( aEvent.GetPosition().x, aEvent.GetPosition().y );

    // Resetting both values makes the first event pan by nothing and keeps an earlier gesture from
    // causing a jump.
    if( aEvent.IsGestureStart() )
    {
        m_gestureLastPos = pos;
        m_gestureLastZoom = 1.0;
    }

    // The centre moves before the scale changes, so the finger movement is converted at the old
    // scale and the anchor below is looked up in the already panned view.
    m_view->SetCenter( m_view->GetCenter() - m_view->ToWorld( pos - m_gestureLastPos, false ) );
    // The event's factor counts from the start of the gesture, so only its change since the last
    // event is applied: going from 1.5 to 1.8 multiplies the scale by 1.2.
    m_view->SetScale( m_view->GetScale() * aEvent.GetZoomFactor() / m_gestureLastZoom, m_view->ToWorld( pos ) );

    m_gestureLastZoom = aEvent.GetZoomFactor();
    m_gestureLastPos = pos;
    postPointerRefresh( true );
}


void WX_VIEW_CONTROLS::onPanGesture( wxPanGestureEvent& aEvent )
{
    const VECTOR2D delta( aEvent.GetDelta().x, aEvent.GetDelta().y );
    m_view->SetCenter( m_view->GetCenter() - m_view->ToWorld( delta, false ) );
    postPointerRefresh( true );
}


void WX_VIEW_CONTROLS::onScroll( wxScrollWinEvent& aEvent )
{
    const wxEventType type = aEvent.GetEventType();
    const bool        horizontal = aEvent.GetOrientation() == wxHORIZONTAL;
    VECTOR2D          center = m_view->GetCenter();
    const VECTOR2D    boundaryOrigin = m_view->GetBoundaryOrigin();
    const VECTOR2D    boundarySize = m_view->GetBoundarySize();

    // Undoes the mapping of UpdateScrollbars(): with a factor of 4, thumb position 1400 lies 350
    // world units from the boundary's origin, or from its far edge when X is mirrored.
    if( type == wxEVT_SCROLLWIN_THUMBTRACK )
    {
        if( horizontal )
        {
            if( m_view->IsMirroredX() )
                center.x = boundaryOrigin.x + boundarySize.x - aEvent.GetPosition() / m_scrollScale.x;
            else
                center.x = boundaryOrigin.x + aEvent.GetPosition() / m_scrollScale.x;
        }
        else
        {
            center.y = boundaryOrigin.y + aEvent.GetPosition() / m_scrollScale.y;
        }

        m_view->SetCenter( center );
    }
    else if( type == wxEVT_SCROLLWIN_THUMBRELEASE || type == wxEVT_SCROLLWIN_TOP || type == wxEVT_SCROLLWIN_BOTTOM )
    {
        // The view already follows the thumb.
    }
    else
    {
        // Share of the screen to move, positive for a lower centre coordinate: with 200 world
        // units visible, a page up moves the centre by -100.
        double amount;

        if( type == wxEVT_SCROLLWIN_PAGEUP )
            amount = 0.5;
        else if( type == wxEVT_SCROLLWIN_PAGEDOWN )
            amount = -0.5;
        else if( type == wxEVT_SCROLLWIN_LINEUP )
            amount = 0.05;
        else if( type == wxEVT_SCROLLWIN_LINEDOWN )
            amount = -0.05;
        else
        {
            wxASSERT_MSG( false, wxS( "Unhandled event type" ) );
            return;
        }

        const VECTOR2D screenWorld = m_view->ToWorld( m_view->GetScreenSize(), false );

        if( horizontal )
            m_view->SetCenter( center + VECTOR2D( -screenWorld.x * amount, 0 ) );
        else
            m_view->SetCenter( center + VECTOR2D( 0, -screenWorld.y * amount ) );
    }

    m_parentPanel->Refresh();
}


void WX_VIEW_CONTROLS::UpdateScrollbars()
{
    const VECTOR2D vpOrigin = m_view->GetViewportOrigin();
    const VECTOR2D vpSize = m_view->GetViewportSize();
    const VECTOR2D boundaryOrigin = m_view->GetBoundaryOrigin();
    const VECTOR2D boundarySize = m_view->GetBoundarySize();

    // One visible width or height spans 2000 scroll units. Stored ahead of the early return below,
    // since onScroll() needs the current factor even when the bars stay unchanged.
    m_scrollScale = VECTOR2D( 2000.0 / vpSize.x, 2000.0 / vpSize.y );

    // A bar's largest position is its range less the thumb, so adding the thumb length lets the
    // centre reach the far edge of the boundary.
    const int rangeX = static_cast<int>( m_parentPanel->GetScrollThumb( wxHORIZONTAL )
                                         + m_scrollScale.x * boundarySize.x );
    const int rangeY = static_cast<int>( m_parentPanel->GetScrollThumb( wxVERTICAL )
                                         + m_scrollScale.y * boundarySize.y );

    // Positions stand for the viewport's centre, not its edge: a height of 500 gives a factor of
    // 4, and an origin 100 past the boundary's gives (250 + 100) * 4 = 1400.
    const int posY = static_cast<int>( ( 0.5 * vpSize.y + vpOrigin.y - boundaryOrigin.y ) * m_scrollScale.y );
    int       posX;

    if( m_view->IsMirroredX() )
        posX = static_cast<int>( ( boundaryOrigin.x + boundarySize.x - ( 0.5 * vpSize.x + vpOrigin.x ) )
                                 * m_scrollScale.x );
    else
        posX = static_cast<int>( ( 0.5 * vpSize.x + vpOrigin.x - boundaryOrigin.x ) * m_scrollScale.x );

    if( wxPoint( posX, posY ) == m_lastScrollPosition
        && m_parentPanel->GetScrollRange( wxHORIZONTAL ) == rangeX
        && m_parentPanel->GetScrollRange( wxVERTICAL ) == rangeY )
    {
        return;
    }

    m_parentPanel->SetScrollbars( 1, 1, rangeX, rangeY, posX, posY, true );
    m_lastScrollPosition = wxPoint( posX, posY );
    postPointerRefresh( false );
}
} // namespace QOGFX
