/*
 * Tracks a simulated pointer, kept in screen pixels, and a crosshair, and moves the view to follow
 * them. A cursor query returns the forced position if one is set, otherwise the pointer converted
 * to world coordinates and, on request, snapped to the grid. Nearly all of this depends on the
 * view, and without one positions pass through unconverted.
 */
#include <view/view_controls.h>

#include <gal/graphics_abstraction_layer.h>
#include <view/view.h>


namespace QOGFX
{
wxDEFINE_EVENT( EVT_POINTER_REFRESH, wxMouseEvent );

void VC_SETTINGS::Reset()
{
    m_forceCursorPosition = false;
    m_forcedPosition = VECTOR2D( 0, 0 );
    m_snapping = true;
    m_grabPointer = false;
    m_centerOnZoom = true;
    m_autoPan = false;
    m_autoPanAllowed = true;
    m_autoPanMargin = 0.02f;
    m_settingsFlag = false;
    m_raiseOnHover = false;
    m_autoPanParameter = 0.15f;
    m_autoPanAcceleration = 5.0f;
    m_warpCursor = true;
    m_zoomAcceleration = false;
    m_zoomSpeed = 5;
    m_zoomSpeedAuto = true;
    m_zoomModifier = 0;
    m_panHModifier = 308;
    m_panVModifier = 306;
    m_panKey = 0;
    m_dragLeft = 0;
    m_dragMiddle = 2;
    m_dragRight = 2;
    m_reverseZoom = false;
    m_reversePanH = false;
    m_keyboardCursorValid = false;
    m_keyboardCursorCommand = 0;
    m_keyboardCursorPosition = VECTOR2D( 0, 0 );
}


VIEW_CONTROLS::VIEW_CONTROLS( VIEW* aView ) :
        m_view( aView ),
        m_cursorWarped( false )
{
}


VIEW_CONTROLS::~VIEW_CONTROLS() = default;


VECTOR2D VIEW_CONTROLS::GetMousePosition( bool aWorldCoordinates ) const
{
    // Without a view the caller gets pixels even when asking for world coordinates.
    if( aWorldCoordinates && m_view )
        return m_view->ToWorld( m_pointer );

    return m_pointer;
}


VECTOR2D VIEW_CONTROLS::GetCursorPosition( bool aEnableSnapping ) const
{
    // A forced position wins over the pointer and is returned as given, without snapping.
    if( m_settings.m_forceCursorPosition )
        return m_settings.m_forcedPosition;

    return GetRawCursorPosition( aEnableSnapping );
}


VECTOR2D VIEW_CONTROLS::GetRawCursorPosition( bool aEnableSnapping ) const
{
    VECTOR2D position = GetMousePosition( true );

    // The grid belongs to the GAL, so a view with none attached gives the unsnapped position.
    if( aEnableSnapping && m_view && m_view->GetGAL() )
        return m_view->GetGAL()->GetGridPoint( position );

    return position;
}


void VIEW_CONTROLS::warpViewTo( const VECTOR2D& aPosition )
{
    if( !m_view )
        return;

    VECTOR2D screen = m_view->ToScreen( aPosition );
    VECTOR2D size = m_view->GetScreenSize();

    // The borders count as visible: on a screen 800 wide, x = 800 leaves the view alone and 801
    // recentres it.
    if( screen.x < 0 || screen.y < 0 || screen.x > size.x || screen.y > size.y )
        m_view->SetCenter( aPosition );
}


void VIEW_CONTROLS::SetCursorPosition( const VECTOR2D& aPosition, bool aWarpView, bool aTriggeredByArrows,
                                       long aArrowCommand )
{
    // The view has to move first, because WarpMouseCursor turns the world position into pixels
    // using the current centre.
    if( aWarpView )
        warpViewTo( aPosition );

    m_movedByArrows = aTriggeredByArrows;
    m_lastArrowCommand = aArrowCommand;
    m_cursorMoves++;
    WarpMouseCursor( aPosition, true );
}


void VIEW_CONTROLS::SetCrosshairPosition( const VECTOR2D& aPosition, bool aWarpView )
{
    if( aWarpView )
        warpViewTo( aPosition );

    m_crosshairPosition = aPosition;
    m_crosshairMoves++;
}


void VIEW_CONTROLS::CenterOnCursor()
{
    m_centerOnCursorCount++;

    if( !m_view )
        return;

    // Reads the cursor before the pointer is warped, as the warp would change the answer. If the
    // view's boundary limits the new centre, the pointer still goes to the middle of the screen
    // and so lands on a different world point.
    m_view->SetCenter( GetCursorPosition() );
    WarpMouseCursor( VECTOR2D( m_view->GetScreenSize().x / 2, m_view->GetScreenSize().y / 2 ), false );
}


void VIEW_CONTROLS::ForceCursorPosition( bool aEnabled, const VECTOR2D& aPosition )
{
    m_settings.m_forceCursorPosition = aEnabled;
    m_settings.m_forcedPosition = aPosition;
}


void VIEW_CONTROLS::WarpMouseCursor( const VECTOR2D& aPosition, bool aWorldCoordinates, bool aWarpView )
{
    // A world position is converted once, here. Since pixels are stored, a later pan or zoom
    // changes the world point under the pointer.
    m_pointer = aWorldCoordinates && m_view ? m_view->ToScreen( aPosition ) : aPosition;
    m_cursorWarped = true;
}
} // namespace QOGFX
