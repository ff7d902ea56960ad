#include <view/view_controls.h>

#include <view/view.h>


namespace QOGFX
{
wxDEFINE_EVENT( EVT_REFRESH_MOUSE, wxMouseEvent );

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
}


VIEW_CONTROLS::VIEW_CONTROLS( VIEW* aView ) :
        m_view( aView ),
        m_cursorWarped( false )
{
}


VIEW_CONTROLS::~VIEW_CONTROLS() = default;


VECTOR2D VIEW_CONTROLS::GetMousePosition( bool aWorldCoordinates ) const
{
    if( aWorldCoordinates && m_view )
        return m_view->ToWorld( m_pointer );

    return m_pointer;
}


VECTOR2D VIEW_CONTROLS::GetCursorPosition( bool aEnableSnapping ) const
{
    if( m_settings.m_forceCursorPosition )
        return m_settings.m_forcedPosition;

    return GetMousePosition( true );
}


void VIEW_CONTROLS::ForceCursorPosition( bool aEnabled, const VECTOR2D& aPosition )
{
    m_settings.m_forceCursorPosition = aEnabled;
    m_settings.m_forcedPosition = aPosition;
}


void VIEW_CONTROLS::WarpMouseCursor( const VECTOR2D& aPosition, bool aWorldCoordinates, bool aWarpView )
{
    m_pointer = aWorldCoordinates && m_view ? m_view->ToScreen( aPosition ) : aPosition;
    m_cursorWarped = true;
}
} // namespace QOGFX
