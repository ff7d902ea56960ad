#ifndef QOGFX_VIEW_CONTROLS_H
#define QOGFX_VIEW_CONTROLS_H

#include <wx/event.h>

#include <math/vector2d.h>

namespace QOGFX
{
class VIEW;

/// Posted by a canvas's view controls, as a mouse event with the current pointer and modifier
/// keys, when the pointer's world position changes while it keeps its place on the screen.
wxDECLARE_EVENT( EVT_REFRESH_MOUSE, wxMouseEvent );

/// Everything that decides how the pointer and the cursor of a canvas behave.
struct VC_SETTINGS
{
    VC_SETTINGS() { Reset(); }

    /// Back to the defaults.
    void Reset();

    bool     m_forceCursorPosition; ///< the cursor stays at m_forcedPosition
    VECTOR2D m_forcedPosition;      ///< world position of a forced cursor
    bool     m_snapping;            ///< the cursor snaps to the grid
    bool     m_grabPointer;         ///< the pointer is kept inside the canvas
    bool     m_centerOnZoom;        ///< a zoom about the cursor also centres the view on it
    bool     m_autoPan;             ///< the active tool wants the view to follow the pointer
    bool     m_autoPanAllowed;      ///< the user allows that
    float    m_autoPanMargin;       ///< border of the canvas, as a fraction of its size, that pans
};


/**
 * Pointer and cursor of one canvas. The pointer is where the mouse is; the cursor is the point
 * tools work at: the pointer in world units, or a position that a tool forced.
 */
class VIEW_CONTROLS
{
public:
    explicit VIEW_CONTROLS( VIEW* aView );
    virtual ~VIEW_CONTROLS();

    VIEW_CONTROLS( const VIEW_CONTROLS& ) = delete;
    VIEW_CONTROLS& operator=( const VIEW_CONTROLS& ) = delete;

    /// The pointer in world units (aWorldCoordinates) or in canvas pixels.
    virtual VECTOR2D GetMousePosition( bool aWorldCoordinates = true ) const;

    /// The cursor: the forced position while forcing is on, else the pointer in world units. The
    /// view has no grid here, so aEnableSnapping leaves the position as it is.
    virtual VECTOR2D GetCursorPosition( bool aEnableSnapping ) const;

    /// The cursor with the snapping of the current settings.
    VECTOR2D GetCursorPosition() const { return GetCursorPosition( m_settings.m_snapping ); }

    /// Forces the cursor to aPosition (world units), or lets it follow the pointer again.
    virtual void ForceCursorPosition( bool aEnabled, const VECTOR2D& aPosition = VECTOR2D( 0, 0 ) );

    /// Moves the pointer to aPosition, given in world units or in canvas pixels. aWarpView would
    /// bring an off-screen position into view; the view is left alone here.
    virtual void WarpMouseCursor( const VECTOR2D& aPosition, bool aWorldCoordinates = false, bool aWarpView = false );

    const VC_SETTINGS& GetSettings() const { return m_settings; }
    void               ApplySettings( const VC_SETTINGS& aSettings ) { m_settings = aSettings; }

    /// True once the pointer was moved by WarpMouseCursor.
    bool IsCursorWarped() const { return m_cursorWarped; }

    VIEW* GetView() const { return m_view; }

protected:
    VIEW*       m_view;
    VC_SETTINGS m_settings;
    VECTOR2D    m_pointer; ///< pointer position in canvas pixels
    bool        m_cursorWarped;
};
} // namespace QOGFX

#endif
