#ifndef DIFF_MANAGER_H
#define DIFF_MANAGER_H

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <wx/string.h>

#include <diff_overlay_item.h>

class AGENT_CHANGE_TRACKER;

namespace QOGFX
{
class VIEW;
}

/// What an editor is called back with from its overlay.
struct DIFF_CALLBACKS
{
    std::function<void()>                         onViewDiff;
    std::function<void()>                         onApprove;
    std::function<void()>                         onReject;
    std::function<void()>                         onRefresh;
    std::function<void( const std::vector<QOID>& )> onApproveItems;
    std::function<void( const std::vector<QOID>& )> onRejectItems;
};


/// What the manager keeps for one view.
struct DIFF_VIEW_STATE
{
    bool                                              m_showing = false;
    BOX2I                                             m_box;
    std::unique_ptr<QOGFX::PREVIEW::DIFF_OVERLAY_ITEM> m_item;
    DIFF_CALLBACKS                                    m_callbacks;
    AGENT_CHANGE_TRACKER*                             m_tracker = nullptr;
    wxString                                          m_fileName;
    std::function<BOX2I()>                            m_boxProvider;
};


/**
 * The overlays through which the agent's pending changes show on the editors' canvases, one per
 * registered view. One instance per deliverable; every operation holds a recursive lock, also
 * while it calls into the view and the editor's callbacks.
 */
class DIFF_MANAGER
{
public:
    static DIFF_MANAGER& GetInstance();

    ~DIFF_MANAGER();

    DIFF_MANAGER( const DIFF_MANAGER& ) = delete;
    DIFF_MANAGER& operator=( const DIFF_MANAGER& ) = delete;

    /// Makes aView active, keeps the callbacks, tracker, file name and box provider, and shows an
    /// overlay driven by the providers (when overlays are allowed and the box is not empty).
    void RegisterOverlay( QOGFX::VIEW* aView, AGENT_CHANGE_TRACKER* aTracker, const wxString& aFileName,
                          DIFF_CALLBACKS aCallbacks, std::function<BOX2I()> aBoxProvider,
                          std::function<std::vector<DIFF_ITEM_HIGHLIGHT>()>       aHighlightProvider,
                          std::function<std::vector<WIRING_GUIDE_PREVIEW_DATA>()> aWiringGuideProvider );

    /// Makes aView active and keeps its callbacks; forgets tracker, file name and box provider.
    void SetCallbacks( QOGFX::VIEW* aView, DIFF_CALLBACKS aCallbacks );

    /// Shows a fixed box on the active view.
    void ShowDiff( const BOX2I& aBox );

    /// Hides aView's overlay and deletes its item; the registration stays.
    void ClearDiff( QOGFX::VIEW* aView );
    void ClearActiveDiff();

    void RefreshOverlay( QOGFX::VIEW* aView );
    void RefreshOverlay();
    void RefreshAllOverlays();

    /// Acts on a click at aPoint (world units); true when the click was consumed.
    bool HandleClick( QOGFX::VIEW* aView, const VECTOR2I& aPoint );
    bool HandleClick( const VECTOR2I& aPoint );

    /// Which highlight is under the pointer; true when that changed.
    bool UpdateHover( QOGFX::VIEW* aView, const VECTOR2I& aPoint );

    void UnregisterOverlay( QOGFX::VIEW* aView );
    void UnregisterOverlay();

    /// Forgets aView's item without taking it out of the view or deleting it.
    void DetachOverlayItem( QOGFX::VIEW* aView );

    bool                  IsShowing( QOGFX::VIEW* aView );
    bool                  IsShowing();
    AGENT_CHANGE_TRACKER* GetTracker( QOGFX::VIEW* aView );
    wxString              GetFileName( QOGFX::VIEW* aView );

    /// The overlay item of aView, for callers that switch its buttons on; null without one.
    QOGFX::PREVIEW::DIFF_OVERLAY_ITEM* GetOverlayItem( QOGFX::VIEW* aView );

private:
    DIFF_MANAGER() = default;

    DIFF_VIEW_STATE* findState( QOGFX::VIEW* aView );
    void             clearDiff( QOGFX::VIEW* aView );
    bool             handleClick( QOGFX::VIEW* aView, const VECTOR2I& aPoint );
    void             refreshOverlay( QOGFX::VIEW* aView );
    void             unregisterOverlay( QOGFX::VIEW* aView );

    std::recursive_mutex                                m_mutex;
    std::unordered_map<QOGFX::VIEW*, DIFF_VIEW_STATE> m_states;
    QOGFX::VIEW*                                        m_activeView = nullptr;
};

#endif
