#ifndef CLASS_DRAW_PANEL_GAL_H
#define CLASS_DRAW_PANEL_GAL_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <wx/scrolwin.h>
#include <wx/timer.h>

#include <math/box2.h>
#include <math/vector2d.h>

class EDA_DRAW_FRAME;
class TOOL_DISPATCHER;
struct MSG_PANEL_ENTRY;

namespace QOGFX
{
class GAL;
class GAL_DISPLAY_OPTIONS;
class PAINTER;
class VIEW;
class VIEW_OVERLAY;
class WX_VIEW_CONTROLS;
struct VC_SETTINGS;
} // namespace QOGFX

/// A named count of events, incremented atomically.
class EVENT_COUNTER
{
public:
    explicit EVENT_COUNTER( const std::string& aName ) : m_name( aName ) {}

    void               Count() { ++m_count; }
    std::uint64_t      Get() const { return m_count.load(); }
    const std::string& GetName() const { return m_name; }

private:
    std::string                m_name;
    std::atomic<std::uint64_t> m_count{ 0 };
};


/**
 * The canvas window of an editor frame: one graphics layer (accelerated or software), the view
 * it shows, the painter and the view controls. Repaints are rate-limited; input goes to the
 * frame's tool dispatcher. A failing accelerated layer is rebuilt once, then replaced by the
 * software one.
 */
class EDA_DRAW_PANEL_GAL : public wxScrolledCanvas
{
public:
    enum GAL_TYPE : int32_t
    {
        GAL_TYPE_UNKNOWN = -1,
        GAL_TYPE_NONE = 0,   ///< a layer that draws nothing
        GAL_TYPE_OPENGL = 1, ///< hardware accelerated
        GAL_TYPE_CAIRO = 2,  ///< software rendering
        GAL_FALLBACK = GAL_TYPE_CAIRO
    };

    using CLOCK = std::function<long long()>;

    EDA_DRAW_PANEL_GAL( wxWindow* aParentWindow, wxWindowID aWindowId, const wxPoint& aPosition,
                        const wxSize& aSize, QOGFX::GAL_DISPLAY_OPTIONS& aOptions,
                        GAL_TYPE aGalType = GAL_TYPE_OPENGL );
    ~EDA_DRAW_PANEL_GAL() override;

    /// Switches the graphics layer; true unless creating it failed.
    virtual bool SwitchBackend( GAL_TYPE aGalType );

    virtual QOGFX::VIEW* GetView() const { return m_view; }

    virtual void SetHighContrastLayer( int aLayer );
    virtual void SetTopLayer( int aLayer );

    virtual void GetMsgPanelInfo( EDA_DRAW_FRAME* aFrame, std::vector<MSG_PANEL_ENTRY>& aList );

    /// Called when the panel is shown with a ready layer.
    virtual void OnShow() {}

    virtual BOX2I GetDefaultViewBox() const;

    virtual void onPaint( wxPaintEvent& aEvent );

    void SetFocus() override;

    /// A rate-limited repaint request; both arguments are ignored.
    void Refresh( bool aEraseBackground = true, const wxRect* aRect = nullptr ) override;

    GAL_TYPE                 GetBackend() const { return m_backend; }
    QOGFX::GAL*              GetGAL() const { return m_gal; }
    QOGFX::WX_VIEW_CONTROLS* GetViewControls() const { return m_viewControls; }
    QOGFX::PAINTER*          GetPainter() const { return m_painter; }
    EDA_DRAW_FRAME*          GetParentEDAFrame() const { return m_edaFrame; }

    /// Drawing starts 100 ms later.
    void StartDrawing();
    void StopDrawing();
    bool IsDrawingEnabled() const { return m_drawingEnabled; }

    /// Enables drawing once the layer is ready and repaints now.
    void ForceRefresh();

    /// The next idle event repaints.
    void RequestRefresh() { m_needIdleRefresh = true; }
    bool NeedsIdleRefresh() const { return m_needIdleRefresh; }

    /// One repaint; false when it did not run.
    bool DoRePaint( bool aOnlyIfNeeded = true );

    void             SetEventDispatcher( TOOL_DISPATCHER* aEventDispatcher ) { m_eventDispatcher = aEventDispatcher; }
    TOOL_DISPATCHER* GetEventDispatcher() const { return m_eventDispatcher; }

    /// Hands one input event to the dispatcher (or skips it) and asks for a repaint.
    void OnEvent( wxEvent& aEvent );

    void SetCurrentCursor( int aCursor );

    /// Input settings for a new accelerated layer, copied from the common settings.
    static QOGFX::VC_SETTINGS MakeViewControlSettings();

    std::shared_ptr<QOGFX::VIEW_OVERLAY> GetDebugOverlay();
    void                                 ClearDebugOverlay();

    /// The next repaint draws even when the layer is not visible.
    void SetForcePaintOnce( bool aForce ) { m_forcePaintOnce = aForce; }
    bool GetForcePaintOnce() const { return m_forcePaintOnce; }

    void      SetStealsFocus( bool aStealsFocus ) { m_stealsFocus = aStealsFocus; }
    void      SetFocusCompanion( wxWindow* aWindow ) { m_focusCompanion = aWindow; }
    wxWindow* GetFocusCompanion() const { return m_focusCompanion; }

    std::uint64_t GetPaintEventCount() const { return m_paintEventCounter->Get(); }
    const wxTimer& GetRefreshTimer() const { return m_refreshTimer; }

    /// Millisecond clocks: the local one spaces repaints, the UTC one spaces error dialogs.
    void SetClocks( CLOCK aLocal, CLOCK aUtc );

protected:
    void onIdle( wxIdleEvent& aEvent );
    void onSize( wxSizeEvent& aEvent );
    void onEnter( wxMouseEvent& aEvent );
    void onLostFocus( wxFocusEvent& aEvent );
    void onRefreshTimer( wxTimerEvent& aEvent );
    void onShowEvent( wxShowEvent& aEvent );

    /// Rebuilds the layer after a drawing failure; true when a repaint is scheduled.
    bool recoverFromGraphicsError( const std::exception& aError );
    void reportDrawingFailure( const std::exception* aError );
    bool mayTakeFocus() const;

    std::unique_ptr<EVENT_COUNTER> m_paintEventCounter;
    wxWindow*                      m_parent;
    EDA_DRAW_FRAME*                m_edaFrame;
    long long                      m_lastRepaintStart;
    long long                      m_lastRepaintEnd;
    wxTimer                        m_refreshTimer;
    std::mutex                     m_refreshMutex;
    bool                           m_drawing;
    bool                           m_drawingEnabled;
    bool                           m_needIdleRefresh;
    bool                           m_forcePaintOnce;
    VECTOR2D                       m_lastCursorPosition;

    QOGFX::GAL*                    m_gal;
    QOGFX::VIEW*                   m_view;
    QOGFX::PAINTER*                m_painter;
    QOGFX::WX_VIEW_CONTROLS*       m_viewControls;
    GAL_TYPE                       m_backend;
    QOGFX::GAL_DISPLAY_OPTIONS&    m_options;
    TOOL_DISPATCHER*               m_eventDispatcher;
    bool                           m_lostFocus;
    bool                           m_backendRecoveryTried;
    bool                           m_stealsFocus;
    wxWindow*                      m_focusCompanion;

    std::shared_ptr<QOGFX::VIEW_OVERLAY> m_debugOverlay;

    CLOCK m_localClock;
    CLOCK m_utcClock;
};

#endif
