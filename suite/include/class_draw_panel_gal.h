#ifndef CLASS_DRAW_PANEL_GAL_H
#define CLASS_DRAW_PANEL_GAL_H

#include <functional>
#include <memory>

#include <wx/scrolwin.h>
#include <wx/timer.h>

namespace QOGFX
{
class GAL;
class GAL_DISPLAY_OPTIONS;
class VIEW;
class WX_VIEW_CONTROLS;
} // namespace QOGFX

/**
 * The drawing canvas of a frame: a window with a graphics layer, a view and view controls.
 *
 * Back ends: 0 none, 1 accelerated (OpenGL), 2 software (Cairo). This stand-in draws nothing
 * itself; it keeps the state a frame works with (back end, drawing switch, event switch, repaints)
 * and counts repaints. Whether the accelerated back end can be used is a process-wide switch, on by
 * default, so that a failing graphics driver can be reproduced.
 */
class EDA_DRAW_PANEL_GAL : public wxScrolledCanvas
{
public:
    enum GAL_TYPE
    {
        GAL_TYPE_UNKNOWN = -1,
        GAL_TYPE_NONE = 0,
        GAL_TYPE_OPENGL = 1,
        GAL_TYPE_CAIRO = 2,
        GAL_FALLBACK = GAL_TYPE_CAIRO
    };

    EDA_DRAW_PANEL_GAL( wxWindow* aParent, wxWindowID aWindowId, const wxPoint& aPosition,
                        const wxSize& aSize, QOGFX::GAL_DISPLAY_OPTIONS& aOptions,
                        GAL_TYPE aGalType = GAL_TYPE_OPENGL );
    ~EDA_DRAW_PANEL_GAL() override;

    /// Switches to aGalType. When the accelerated back end cannot be used, falls back to the
    /// software one ("Could not use OpenGL, falling back to software rendering") and returns false.
    virtual bool SwitchBackend( GAL_TYPE aGalType );
    GAL_TYPE     GetBackend() const { return m_backend; }

    QOGFX::GAL*              GetGAL() const { return m_gal.get(); }
    QOGFX::VIEW*             GetView() const { return m_view.get(); }
    QOGFX::WX_VIEW_CONTROLS* GetViewControls() const { return m_viewControls.get(); }

    /// Whether the canvas passes its input on to the tools.
    void SetEvtHandlerEnabled( bool aEnabled ) { m_eventsEnabled = aEnabled; }
    bool IsEvtHandlerEnabled() const { return m_eventsEnabled; }

    /// Arms the one-shot start timer (100 ms); drawing begins when it fires.
    void StartDrawing();
    void StopDrawing();
    bool IsDrawingEnabled() const { return m_drawingEnabled; }
    bool IsStartTimerRunning() const { return m_startTimer.IsRunning(); }

    /// Enables drawing (the graphics layer is always ready here) and repaints now.
    void ForceRefresh();

    /// A repaint request; repaints are limited to one per 1/60 s, later requests wait for it.
    void Refresh( bool aEraseBackground = true, const wxRect* aRect = nullptr ) override;

    void SetFocus() override;

    /// Lets the next repaint run even when the canvas is not on screen; cleared by that repaint.
    void SetNextPaintWhenHidden( bool aAllow ) { m_paintWhenHidden = aAllow; }
    bool GetNextPaintWhenHidden() const { return m_paintWhenHidden; }

    /// Repaints now: only while drawing is enabled, and when on screen (or allowed once above).
    void DoRePaint();

    // ---- Input hand-over to the frame's tool dispatcher ----

    /// Where the canvas's input goes (the frame's tool dispatcher); none skips the input.
    void SetEventDispatcher( std::function<void( wxEvent& )> aDispatcher ) { m_eventDispatcher = std::move( aDispatcher ); }

    /// Passes one input event to the event dispatcher, or skips it without one.
    void OnEvent( wxEvent& aEvent );

    int GetRepaintCount() const { return m_repaintCount; }
    int GetFocusRequests() const { return m_focusRequests; }

    /// Whether accelerated drawing works in this process.
    static void SetAcceleratedAvailable( bool aAvailable );
    static bool IsAcceleratedAvailable();

private:
    void onPaint( wxPaintEvent& aEvent );
    void onSize( wxSizeEvent& aEvent );
    void onStartTimer( wxTimerEvent& aEvent );
    void onRefreshTimer( wxTimerEvent& aEvent );

    std::unique_ptr<QOGFX::GAL>              m_gal;
    std::unique_ptr<QOGFX::VIEW>             m_view;
    std::unique_ptr<QOGFX::WX_VIEW_CONTROLS> m_viewControls;
    QOGFX::GAL_DISPLAY_OPTIONS&              m_options;

    GAL_TYPE     m_backend;
    bool         m_eventsEnabled;
    bool         m_drawingEnabled;
    bool         m_paintWhenHidden;
    wxLongLong   m_lastRepaint;
    int          m_repaintCount;
    int          m_focusRequests;
    wxTimer      m_startTimer;
    wxTimer      m_refreshTimer;

    std::function<void( wxEvent& )> m_eventDispatcher;
};

#endif
