#ifndef QOGFX_VIEW_CONTROLS_H
#define QOGFX_VIEW_CONTROLS_H

#include <wx/event.h>

#include <math/vector2d.h>

namespace QOGFX
{
class VIEW;

/// Posted by a canvas's view controls, as a mouse event with the current pointer and modifier
/// keys, when the pointer's world position changes while it keeps its place on the screen.
wxDECLARE_EVENT( EVT_POINTER_REFRESH, wxMouseEvent );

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

    // Pointer, wheel and drag input.
    bool     m_settingsFlag;           ///< follows m_snapping; kept for the editors
    bool     m_raiseOnHover;           ///< raise the editor when hovered while its sister is active
    float    m_autoPanParameter;       ///< auto-pan speed, stored only
    float    m_autoPanAcceleration;    ///< auto-pan step factor
    bool     m_warpCursor;             ///< copied from the common settings; not read by the controls
    bool     m_zoomAcceleration;
    int      m_zoomSpeed;
    bool     m_zoomSpeedAuto;
    int      m_zoomModifier;           ///< key code; 0 none, 306 shift, 307 alt, 308 control
    int      m_panHModifier;
    int      m_panVModifier;
    int      m_panKey;                 ///< key held to pan with the pointer; 0 none
    int      m_dragLeft;               ///< 1 zoom, 2 pan, other values nothing
    int      m_dragMiddle;
    int      m_dragRight;
    bool     m_reverseZoom;
    bool     m_reversePanH;
    bool     m_keyboardCursorValid;    ///< the cursor was last placed by arrow keys
    long long m_keyboardCursorCommand;
    VECTOR2D m_keyboardCursorPosition;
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

    /// The cursor: the forced position while forcing is on, else the pointer in world units,
    /// moved to the nearest grid point of the view's graphics layer when aEnableSnapping is set.
    virtual VECTOR2D GetCursorPosition( bool aEnableSnapping ) const;

    /// The pointer in world units, snapped to the grid when aEnableSnapping; forcing is ignored.
    virtual VECTOR2D GetRawCursorPosition( bool aEnableSnapping = true ) const;

    /// Moves the cursor (and the pointer) to aPosition in world units. With aWarpView a position
    /// outside the screen first becomes the view's centre. aTriggeredByArrows and aArrowCommand
    /// tell whether the keyboard moved it and by which command.
    virtual void SetCursorPosition( const VECTOR2D& aPosition, bool aWarpView = true,
                                    bool aTriggeredByArrows = false, long aArrowCommand = 0 );

    /// Moves the crosshair drawn at the cursor to aPosition (world units); with aWarpView a
    /// position outside the screen first becomes the view's centre.
    virtual void SetCrosshairPosition( const VECTOR2D& aPosition, bool aWarpView = true );
    const VECTOR2D& GetCrosshairPosition() const { return m_crosshairPosition; }

    /// Centres the view on the cursor and puts the pointer at the centre of the screen.
    virtual void CenterOnCursor();

    /// Whether the last cursor move came from the keyboard, and its command.
    bool WasMovedByArrows() const { return m_movedByArrows; }
    long GetLastArrowCommand() const { return m_lastArrowCommand; }

    /// Number of SetCursorPosition, SetCrosshairPosition and CenterOnCursor calls so far.
    int GetCursorMoves() const { return m_cursorMoves; }
    int GetCrosshairMoves() const { return m_crosshairMoves; }
    int GetCenterOnCursorCount() const { return m_centerOnCursorCount; }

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

    /// Moves the view's centre to aPosition when aPosition lies outside the screen.
    void warpViewTo( const VECTOR2D& aPosition );

    VECTOR2D m_crosshairPosition;
    bool     m_movedByArrows = false;
    long     m_lastArrowCommand = 0;
    int      m_cursorMoves = 0;
    int      m_crosshairMoves = 0;
    int      m_centerOnCursorCount = 0;
};
} // namespace QOGFX

#endif
