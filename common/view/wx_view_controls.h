#ifndef QOGFX_WX_VIEW_CONTROLS_H
#define QOGFX_WX_VIEW_CONTROLS_H

#include <functional>
#include <memory>

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/timer.h>

#include <view/view_controls.h>

class COMMON_SETTINGS;
class EDA_DRAW_PANEL_GAL;
class EVENT_COUNTER;
class wxMouseEvent;
class wxScrollWinEvent;
class wxZoomGestureEvent;
class wxPanGestureEvent;

namespace QOGFX
{
class ZOOM_CONTROLLER;

/// What the view controls ask of the platform; tests replace it.
struct VIEW_CONTROLS_PLATFORM
{
    std::function<wxPoint()>                    mousePosition;    ///< screen pixels
    std::function<bool( wxWindow*, int, int )>  warpPointer;      ///< client pixels; true when done
    std::function<bool( wxWindow* )>            infiniteDragPrepare;
    std::function<void()>                       infiniteDragRelease;
    std::function<bool( int )>                  keyDown;          ///< toolkit key code
    std::function<bool( wxWindow* )>            hasFocus;
    std::function<bool( wxWindow* )>            isTopLevelActive;

    /// The real platform.
    static VIEW_CONTROLS_PLATFORM System();
};


/// Pointer, button, wheel, gesture and scroll-bar input of a drawing panel, turned into view
/// changes: the cursor in world units, drag panning and zooming, key panning, auto-panning near
/// the border.
class WX_VIEW_CONTROLS : public VIEW_CONTROLS, public wxEvtHandler
{
public:
    enum STATE
    {
        IDLE = 1,
        DRAG_PANNING = 2,
        AUTO_PANNING = 3,
        DRAG_ZOOMING = 4
    };

    WX_VIEW_CONTROLS( VIEW* aView, EDA_DRAW_PANEL_GAL* aParentPanel );
    ~WX_VIEW_CONTROLS() override;

    virtual void SetSettingsFlag( bool aEnabled ) { m_settings.m_settingsFlag = aEnabled; }
    virtual void SetAutoPan( bool aEnabled ) { m_settings.m_autoPan = aEnabled; }
    virtual void SetAutoPanAllowed( bool aAllowed ) { m_settings.m_autoPanAllowed = aAllowed; }
    virtual void SetAutoPanParameter( float aParameter ) { m_settings.m_autoPanParameter = aParameter; }
    virtual void SetAutoPanAcceleration( float aAcceleration ) { m_settings.m_autoPanAcceleration = aAcceleration; }
    virtual void SetAutoPanMargin( float aMargin ) { m_settings.m_autoPanMargin = aMargin; }

    /// Keeps the cursor (and, with aWarp, the pointer) inside the auto-pan border.
    virtual void LimitCursorToMargin( bool aWarp );

    VECTOR2D GetMousePosition( bool aWorldCoordinates = true ) const override;

    /// The tracked cursor, snapped to the grid by the display options' snapping mode.
    virtual VECTOR2D GetTrackedCursorPosition( bool aSnap ) const;
    VECTOR2D         GetRawCursorPosition( bool aSnap = true ) const override { return GetTrackedCursorPosition( aSnap ); }

    VECTOR2D GetCursorPosition( bool aSnap ) const override;
    using VIEW_CONTROLS::GetCursorPosition;

    virtual void ForceCursorTo( bool aEnabled, const VECTOR2D& aPosition = VECTOR2D( 0, 0 ) );
    void ForceCursorPosition( bool aEnabled, const VECTOR2D& aPosition = VECTOR2D( 0, 0 ) ) override
    {
        ForceCursorTo( aEnabled, aPosition );
    }

    void SetCursorPosition( const VECTOR2D& aPosition, bool aWarpView = true, bool aTriggeredByArrows = false,
                            long aArrowCommand = 0 ) override;
    void SetCrosshairPosition( const VECTOR2D& aPosition, bool aWarpView = true ) override;

    virtual void SetGrabPointer( bool aEnabled ) { m_settings.m_grabPointer = aEnabled; }

    virtual void WarpPointerTo( const VECTOR2D& aPosition, bool aWorldCoordinates = false, bool aWarpView = false );
    void WarpMouseCursor( const VECTOR2D& aPosition, bool aWorldCoordinates = false, bool aWarpView = false ) override
    {
        WarpPointerTo( aPosition, aWorldCoordinates, aWarpView );
    }

    virtual void PanToCursor();
    void         CenterOnCursor() override { PanToCursor(); }

    /// Input preferences from the common settings; picks the zoom controller.
    virtual void LoadSettings();

    /// Copies the common input settings into aSettings.
    static void CopyCommonSettings( const COMMON_SETTINGS& aCommon, VC_SETTINGS& aSettings );

    void CancelDrag();
    void UpdateScrollbars();

    void SetState( int aState ) { m_state = aState; }
    int  GetState() const { return m_state; }

    /// The platform pointer in client pixels.
    VECTOR2D GetClientMousePosition() const;
    void     FocusCanvasIfActive();

    /// Warps the pointer back into the client area; true when it moved.
    bool ClampPointerToClient( int& aX, int& aY );

    ZOOM_CONTROLLER* GetZoomController() const { return m_zoomController.get(); }
    const VECTOR2D&  GetPanDirection() const { return m_panDirection; }
    wxTimer&         GetPanTimer() { return m_panTimer; }
    std::uint64_t    GetMotionEventCount() const;

    void SetPlatform( VIEW_CONTROLS_PLATFORM aPlatform ) { m_platform = std::move( aPlatform ); }

    void onMotion( wxMouseEvent& aEvent );
    void onButton( wxMouseEvent& aEvent );
    void onWheel( wxMouseEvent& aEvent );
    void onMagnify( wxMouseEvent& aEvent );
    void onZoomGesture( wxZoomGestureEvent& aEvent );
    void onPanGesture( wxPanGestureEvent& aEvent );
    void onScroll( wxScrollWinEvent& aEvent );
    void onTimer( wxTimerEvent& aEvent );

private:
    bool handleAutoPanning( const wxMouseEvent& aEvent );
    void postPointerRefresh( bool aSetModifiers );

    std::unique_ptr<EVENT_COUNTER>   m_motionEventCounter;
    int                              m_state;
    EDA_DRAW_PANEL_GAL*              m_parentPanel;
    VECTOR2D                         m_dragStartPoint;
    VECTOR2D                         m_panDirection;
    wxTimer                          m_panTimer;
    VECTOR2D                         m_scrollScale;
    wxPoint                          m_lastScrollPosition;
    VECTOR2D                         m_zoomStartPoint;
    VECTOR2D                         m_cursorPosition;
    bool                             m_updateCursor;
    bool                             m_keyPanActive;
    VECTOR2D                         m_keyPanLast;
    bool                             m_infinitePanWorks;
    std::unique_ptr<ZOOM_CONTROLLER> m_zoomController;
    double                           m_gestureLastZoom;
    VECTOR2D                         m_gestureLastPos;
    VIEW_CONTROLS_PLATFORM           m_platform;
};
} // namespace QOGFX

#endif
