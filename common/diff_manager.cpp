/*
 * Keeps a record per view with the editor's callbacks and at most one overlay item, and moves that
 * item into and out of the view. RegisterOverlay() or SetCallbacks() creates the record and makes
 * the view active; the calls without a view argument then work on that active view. Pointer moves
 * go to UpdateHover(), whose stored index decides which highlight a later HandleClick() acts on.
 * The lower-case helpers expect the caller to hold the lock. Callbacks may re-enter the manager
 * and change the table, so records are looked up again after them or not used any more.
 */
#include <diff_manager.h>

#include <wx/log.h>

#include <common_settings.h>
#include <gal/graphics_abstraction_layer.h>
#include <pgm_base.h>
#include <view/view.h>

using QOGFX::PREVIEW::DIFF_OVERLAY_ITEM;

namespace
{
/// Overlays show unless the common settings switch them off; read at every call.
bool diffOverlaysAllowed()
{
    // With no program object or no settings the answer is yes.
    PGM_BASE*        program = PgmOrNull();
    COMMON_SETTINGS* settings = program ? program->GetCommonSettings() : nullptr;
    return !settings || settings->m_ShowAgentDiffOverlays;
}


// The caller keeps ownership of the item, so it must take the item out of the view before deleting
// it.
void diffPutIntoView( QOGFX::VIEW* aView, DIFF_OVERLAY_ITEM* aItem )
{
    aView->Add( aItem, -1 );
    aView->SetVisible( aItem, true );
    aView->Update( aItem );
    aView->MarkDirty();
}


/// Calls a copy of aCallback: the callback may replace or clear the record that holds it.
template <typename CALLBACK, typename... ARGS>
bool diffCall( const CALLBACK& aCallback, ARGS&&... aArgs )
{
    CALLBACK copy = aCallback;

    // An unset callback reports false, which the item buttons pass on as a click that was not
    // consumed.
    if( !copy )
        return false;

    copy( std::forward<ARGS>( aArgs )... );
    return true;
}
} // namespace


DIFF_MANAGER& DIFF_MANAGER::GetInstance()
{
    static DIFF_MANAGER instance;
    return instance;
}


DIFF_MANAGER::~DIFF_MANAGER()
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );

    for( auto& [view, state] : m_states )
    {
        // The view holds a plain pointer to the item, so the item leaves the view before it is
        // deleted.
        if( view && state.m_item )
            view->Remove( state.m_item.get() );

        state.m_item.reset();
    }

    m_states.clear();
}


// Looks up without creating a record, unlike the operator[] used for registration. The pointer
// holds until the record is erased, which a callback can cause.
DIFF_VIEW_STATE* DIFF_MANAGER::findState( QOGFX::VIEW* aView )
{
    auto it = m_states.find( aView );
    return it == m_states.end() ? nullptr : &it->second;
}


void DIFF_MANAGER::RegisterOverlay( QOGFX::VIEW* aView, AGENT_CHANGE_TRACKER* aTracker, const wxString& aFileName,
                                    DIFF_CALLBACKS aCallbacks, std::function<BOX2I()> aBoxProvider,
                                    std::function<std::vector<DIFF_ITEM_HIGHLIGHT>()>       aHighlightProvider,
                                    std::function<std::vector<WIRING_GUIDE_PREVIEW_DATA>()> aWiringGuideProvider )
{
    // An overlay needs a view to live in.
    if( !aView )
        return;

    std::lock_guard<std::recursive_mutex> lock( m_mutex );

    // The record is filled before the checks below, so a view registered while overlays are
    // switched off still has its callbacks, and ShowDiff() can use them later.
    m_activeView = aView;
    DIFF_VIEW_STATE& state = m_states[aView];
    state.m_callbacks = std::move( aCallbacks );
    state.m_tracker = aTracker;
    state.m_fileName = aFileName;
    state.m_boxProvider = aBoxProvider;

    if( !diffOverlaysAllowed() || !aBoxProvider )
        return;

    // The provider is asked once up front: a box of width 0 and height 500, for example, ends here
    // and no item is created.
    const BOX2I box = aBoxProvider();

    if( box.GetWidth() <= 0 || box.GetHeight() <= 0 )
        return;

    // A view has one item at most, so the old one goes before the new one is made.
    if( state.m_item )
    {
        aView->Remove( state.m_item.get() );
        state.m_item.reset();
    }

    // The item gets the provider itself and not just the box, so its area can follow the changes;
    // m_box holds the area as it was at registration.
    state.m_item = std::make_unique<DIFF_OVERLAY_ITEM>( aBoxProvider );
    state.m_showing = true;
    state.m_box = box;

    // The optional providers are attached before the item enters the view, so its first update can
    // already use them.
    if( aHighlightProvider )
        state.m_item->SetHighlightProvider( aHighlightProvider );

    if( aWiringGuideProvider )
        state.m_item->SetWiringGuideProvider( aWiringGuideProvider );

    diffPutIntoView( aView, state.m_item.get() );

    wxLogGeneric( wxLOG_Info, wxS( "Agent diff: showing dynamic overlay at (%d,%d) size (%d,%d)" ), int( box.GetX() ),
                  int( box.GetY() ), int( box.GetWidth() ), int( box.GetHeight() ) );
}


// Only the record's callbacks and source data change; an overlay that is already showing stays in
// the view.
void DIFF_MANAGER::SetCallbacks( QOGFX::VIEW* aView, DIFF_CALLBACKS aCallbacks )
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );

    m_activeView = aView;
    DIFF_VIEW_STATE& state = m_states[aView];
    state.m_callbacks = std::move( aCallbacks );
    state.m_tracker = nullptr;
    state.m_fileName.clear();
    state.m_boxProvider = nullptr;
}


void DIFF_MANAGER::ShowDiff( const BOX2I& aBox )
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );

    if( !m_activeView || !diffOverlaysAllowed() )
        return;

    wxLogGeneric( wxLOG_Info, wxS( "Agent diff: showing overlay at (%d,%d) size (%d,%d)" ), int( aBox.GetX() ),
                  int( aBox.GetY() ), int( aBox.GetWidth() ), int( aBox.GetHeight() ) );

    QOGFX::VIEW*     view = m_activeView;
    DIFF_VIEW_STATE& state = m_states[view];
    state.m_showing = true;
    state.m_box = aBox;

    if( state.m_item )
    {
        view->Remove( state.m_item.get() );
        state.m_item.reset();
    }

    // This item is built from a fixed box, so it does not follow later changes as a registered one
    // does.
    state.m_item = std::make_unique<DIFF_OVERLAY_ITEM>( aBox );
    diffPutIntoView( view, state.m_item.get() );

    // The refresh comes last because the callback may drop the record, after which the state
    // reference would dangle.
    diffCall( state.m_callbacks.onRefresh );
}


void DIFF_MANAGER::clearDiff( QOGFX::VIEW* aView )
{
    DIFF_VIEW_STATE* state = findState( aView );

    if( !state )
        return;

    if( state->m_showing )
        wxLogGeneric( wxLOG_Info, wxS( "Agent diff: clearing overlay" ) );

    state->m_showing = false;

    // Out of the record first: the refresh callback may show a new item or drop the record.
    std::unique_ptr<DIFF_OVERLAY_ITEM> item = std::move( state->m_item );

    // Without an item there is nothing to redraw, so clearing twice runs the refresh callback
    // once. The state is not touched after the callback, and the item is deleted on return, when
    // the view has already let go of it.
    if( aView && item )
    {
        aView->Remove( item.get() );
        aView->MarkDirty();
        diffCall( state->m_callbacks.onRefresh );
    }
}


void DIFF_MANAGER::ClearDiff( QOGFX::VIEW* aView )
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );
    clearDiff( aView );
}


void DIFF_MANAGER::ClearActiveDiff()
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );

    if( m_activeView )
        clearDiff( m_activeView );
}


// Does nothing for a view without a visible item, so the callback runs only after an item was
// updated.
void DIFF_MANAGER::refreshOverlay( QOGFX::VIEW* aView )
{
    DIFF_VIEW_STATE* state = findState( aView );

    if( !state || !state->m_showing || !state->m_item || !aView )
        return;

    aView->Update( state->m_item.get() );
    aView->MarkDirty();
    diffCall( state->m_callbacks.onRefresh );
}


void DIFF_MANAGER::RefreshOverlay( QOGFX::VIEW* aView )
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );
    refreshOverlay( aView );
}


void DIFF_MANAGER::RefreshOverlay()
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );

    if( m_activeView )
        refreshOverlay( m_activeView );
}


void DIFF_MANAGER::RefreshAllOverlays()
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );

    // The views first: a callback may change the table.
    std::vector<QOGFX::VIEW*> views;

    for( const auto& [view, state] : m_states )
    {
        if( view && state.m_showing )
            views.push_back( view );
    }

    // Each view is looked up again inside the call, so one that an earlier callback unregistered
    // is skipped.
    for( QOGFX::VIEW* view : views )
        refreshOverlay( view );
}


// Tests the buttons of the whole overlay first and those of the hovered highlight second, so the
// overlay's buttons win where both would match. False leaves the click to the caller.
bool DIFF_MANAGER::handleClick( QOGFX::VIEW* aView, const VECTOR2I& aPoint )
{
    DIFF_VIEW_STATE* state = findState( aView );

    if( !state )
    {
        wxLogGeneric( wxLOG_Debug, wxS( "DIFF_MANAGER::HandleClick: view %p not registered (%zu states)" ),
                      static_cast<void*>( aView ), m_states.size() );
        return false;
    }

    if( !state->m_showing || !state->m_item || !aView )
    {
        wxLogGeneric( wxLOG_Debug, wxS( "DIFF_MANAGER::HandleClick: state not ready (active=%d item=%p)" ),
                      state->m_showing ? 1 : 0, static_cast<void*>( state->m_item.get() ) );
        return false;
    }

    const int button = state->m_item->HitTestButton( aPoint, aView );
    wxLogGeneric( wxLOG_Debug, wxS( "DIFF_MANAGER::HandleClick: point=(%d,%d) btn=%d" ), aPoint.x, aPoint.y, button );

    switch( button )
    {
    // Reject runs the callback while the overlay still exists and clears it afterwards.
    // clearDiff() finds the record anew, so a callback that already cleared or unregistered the
    // view does no harm. The click counts as consumed even when no callback is set; approve works
    // the same way.
    case 2:
        diffCall( state->m_callbacks.onReject );
        clearDiff( aView );
        return true;

    // Viewing the diff decides nothing, so the overlay stays.
    case 3:
        diffCall( state->m_callbacks.onViewDiff );
        return true;

    case 1:
        diffCall( state->m_callbacks.onApprove );
        clearDiff( aView );
        return true;

    default: break;
    }

    // The item buttons belong to the highlight that UpdateHover() stored last, not to one searched
    // for at aPoint.
    const int                               itemButton = state->m_item->HitTestItemButton( aPoint, aView );
    const int                               hovered = state->m_item->GetHoveredIndex();
    const std::vector<DIFF_ITEM_HIGHLIGHT>& highlights = state->m_item->GetHighlights();

    // The stored index can be older than the list: index 3 with only three highlights left is
    // refused here instead of reading past the end.
    if( itemButton == 0 || hovered < 0 || hovered >= int( highlights.size() ) || highlights[hovered].itemIds.empty() )
        return false;

    // A copy: the callback may clear the overlay, and with it the list.
    const std::vector<QOID> ids = highlights[hovered].itemIds;

    // Accepting or rejecting single items does not clear the overlay, since other highlights may
    // still be pending.
    if( itemButton == 1 )
        return diffCall( state->m_callbacks.onApproveItems, ids );

    if( itemButton == 2 )
        return diffCall( state->m_callbacks.onRejectItems, ids );

    return false;
}


bool DIFF_MANAGER::HandleClick( QOGFX::VIEW* aView, const VECTOR2I& aPoint )
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );
    return handleClick( aView, aPoint );
}


bool DIFF_MANAGER::HandleClick( const VECTOR2I& aPoint )
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );
    return m_activeView ? handleClick( m_activeView, aPoint ) : false;
}


// Finds the first highlight whose enlarged box contains aPoint and hands its index to the item, or
// -1 when none does. Where boxes overlap, the lower index wins.
bool DIFF_MANAGER::UpdateHover( QOGFX::VIEW* aView, const VECTOR2I& aPoint )
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );
    DIFF_VIEW_STATE*                      state = findState( aView );

    if( !state || !state->m_showing || !state->m_item )
        return false;

    // Both margins are in world units and grow as the view zooms out, so they cover a steady area
    // on screen. At a world scale of 0.5, wpp is 2, raise is 2580 and minWidth is 260. Without a
    // usable scale they stay 0 and the plain box is tested.
    int raise = 0;
    int minWidth = 0;

    if( aView && aView->GetGAL() && aView->GetGAL()->GetWorldScale() > 0.0 )
    {
        const double wpp = 1.0 / aView->GetGAL()->GetWorldScale();
        raise = static_cast<int>( 20 * wpp + 2540 );
        minWidth = static_cast<int>( 130 * wpp );
    }

    const std::vector<DIFF_ITEM_HIGHLIGHT>& highlights = state->m_item->GetHighlights();
    int                                     hovered = -1;

    for( size_t i = 0; i < highlights.size() && hovered < 0; ++i )
    {
        // A highlight without ids cannot be hovered, which matches handleClick(), where it could
        // not be acted on.
        if( highlights[i].itemIds.empty() )
            continue;

        const BOX2I& box = highlights[i].box;
        // The edges are long long so that sums cannot overflow int: 2000000000 plus a width of
        // 500000000 is still correct.
        long long    left = box.GetX();
        long long    right = left + box.GetWidth();
        // Y grows downwards, so subtracting extends the area above the box; the bottom edge stays.
        long long    top = static_cast<long long>( box.GetY() ) - raise;
        long long    bottom = static_cast<long long>( box.GetY() ) + box.GetHeight();

        // A narrow box is widened to the left with its right edge fixed. With minWidth 260, a box
        // from 100 to 200 is tested from -60 to 200.
        if( right - left < minWidth )
            left = right - minWidth;

        if( aPoint.x >= left && aPoint.x <= right && aPoint.y >= top && aPoint.y <= bottom )
            hovered = int( i );
    }

    return state->m_item->SetHoveredIndex( hovered );
}


// Unlike clearDiff(), this runs no refresh callback. The item is moved out first, so it outlives
// the record and is deleted only after the view has released it.
void DIFF_MANAGER::unregisterOverlay( QOGFX::VIEW* aView )
{
    auto it = m_states.find( aView );

    if( it == m_states.end() )
        return;

    std::unique_ptr<DIFF_OVERLAY_ITEM> item = std::move( it->second.m_item );

    if( item && aView )
        aView->Remove( item.get() );

    m_states.erase( it );

    // With the active view forgotten, the calls without a view argument do nothing until another
    // view is registered.
    if( m_activeView == aView )
        m_activeView = nullptr;
}


void DIFF_MANAGER::UnregisterOverlay( QOGFX::VIEW* aView )
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );
    unregisterOverlay( aView );
}


void DIFF_MANAGER::UnregisterOverlay()
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );

    if( m_activeView )
        unregisterOverlay( m_activeView );
}


void DIFF_MANAGER::DetachOverlayItem( QOGFX::VIEW* aView )
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );

    // The caller took the item over: it is neither removed nor deleted here.
    if( DIFF_VIEW_STATE* state = findState( aView ) )
        (void) state->m_item.release();
}


bool DIFF_MANAGER::IsShowing( QOGFX::VIEW* aView )
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );
    DIFF_VIEW_STATE*                      state = findState( aView );
    return state && state->m_showing;
}


bool DIFF_MANAGER::IsShowing()
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );
    // This takes the lock a second time on the same thread, which works because the mutex is
    // recursive.
    return m_activeView && IsShowing( m_activeView );
}


// The tracker is borrowed, never deleted here; it is null for an unknown view and after
// SetCallbacks().
AGENT_CHANGE_TRACKER* DIFF_MANAGER::GetTracker( QOGFX::VIEW* aView )
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );
    DIFF_VIEW_STATE*                      state = findState( aView );
    return state ? state->m_tracker : nullptr;
}


wxString DIFF_MANAGER::GetFileName( QOGFX::VIEW* aView )
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );
    DIFF_VIEW_STATE*                      state = findState( aView );
    return state ? state->m_fileName : wxString();
}


// The item stays owned by the manager and the lock is released on return, so the pointer holds
// only until the overlay is replaced, cleared or unregistered.
QOGFX::PREVIEW::DIFF_OVERLAY_ITEM* DIFF_MANAGER::GetOverlayItem( QOGFX::VIEW* aView )
{
    std::lock_guard<std::recursive_mutex> lock( m_mutex );
    DIFF_VIEW_STATE*                      state = findState( aView );
    return state ? state->m_item.get() : nullptr;
}
