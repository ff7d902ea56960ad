/*
 * Checks the diff manager through its public calls: callbacks and box providers are registered per
 * view, clicks and hovers go in as world points, and the tests read back the outcome. Results are
 * gathered in three places: the fixture's list of callback names, the calls recorded by each view,
 * and log lines caught by a temporary log target. The manager is a single instance shared by the
 * tests, so the fixture unregisters its views after each one. The last test loads a separate
 * module and compares manager addresses.
 */
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <wx/log.h>

#include <common_settings.h>
#include <diff_manager.h>
#include <gal/recording_gal.h>
#include <pgm_base.h>
#include <view/view.h>

using QOGFX::PREVIEW::DIFF_OVERLAY_ITEM;

namespace
{
/// Takes the log over while alive and keeps the information and debug lines with their levels.
class DIFF_LOG : public wxLog
{
public:
    DIFF_LOG()
    {
        // The old level is saved before it is raised to the maximum; at a lower level debug lines
        // could be filtered out before they reach this target.
        m_level = wxLog::GetLogLevel();
        wxLog::SetLogLevel( wxLOG_Max );
        // SetActiveTarget hands back the target it replaces without deleting it, so the destructor
        // can reinstate it.
        m_previous = wxLog::SetActiveTarget( this );
    }

    ~DIFF_LOG() override
    {
        // Without this wxLog would keep a pointer to a destroyed object once the test's local goes
        // out of scope.
        wxLog::SetActiveTarget( m_previous );
        wxLog::SetLogLevel( m_level );
    }

    // Matches a fragment, so a test can name the start of a message and leave out what follows.
    bool Has( wxLogLevel aLevel, const wxString& aPart ) const
    {
        for( const auto& [level, text] : m_lines )
        {
            if( level == aLevel && text.Contains( aPart ) )
                return true;
        }

        return false;
    }

    std::vector<std::pair<wxLogLevel, wxString>> m_lines;

protected:
    void DoLogRecord( wxLogLevel aLevel, const wxString& aMessage, const wxLogRecordInfo& aInfo ) override
    {
        // Lines of other levels are dropped and not passed on, so a warning raised while this log
        // is active leaves no trace.
        if( aLevel == wxLOG_Info || aLevel == wxLOG_Debug )
            m_lines.emplace_back( aLevel, aMessage );
    }

private:
    wxLog*     m_previous;
    wxLogLevel m_level;
};


/// Two views drawing through recording graphics layers, callbacks that note what they are asked,
/// and a clean manager before and after.
class DiffManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for( int i = 0; i < 2; ++i )
        {
            // At 0.01 pixels per unit one pixel is 100 world units; the 85 pixel button pitch thus
            // becomes the 8500 units used in actionButton.
            m_gal[i].SetWorldScale( 0.01 );
            m_view[i].SetGAL( &m_gal[i] );
        }

        m_settings = Pgm().GetCommonSettings();
        m_settings->m_ShowAgentDiffOverlays = true;
    }

    void TearDown() override
    {
        for( int i = 0; i < 2; ++i )
        {
            // Unregistering comes first, while the view still has its graphics layer. The manager
            // outlives the fixture and would otherwise keep a state for a dead view, which later
            // tests would see.
            m_manager.UnregisterOverlay( &m_view[i] );
            m_view[i].SetGAL( nullptr );
        }

        m_settings->m_ShowAgentDiffOverlays = true;
    }

    // Builds a full set of callbacks that append the tag and their own name to m_events. The tag
    // tells which registration's callbacks ran after a replacement. The two item callbacks also
    // copy the identifiers into m_ids, so the test can compare them after the click has returned.
    DIFF_CALLBACKS noting( const std::string& aTag = "" )
    {
        DIFF_CALLBACKS callbacks;
        callbacks.onViewDiff = [this, aTag]() { m_events.push_back( aTag + "onViewDiff" ); };
        callbacks.onApprove = [this, aTag]() { m_events.push_back( aTag + "onApprove" ); };
        callbacks.onReject = [this, aTag]() { m_events.push_back( aTag + "onReject" ); };
        callbacks.onRefresh = [this, aTag]() { m_events.push_back( aTag + "onRefresh" ); };
        callbacks.onApproveItems = [this, aTag]( const std::vector<QOID>& aIds )
        {
            m_events.push_back( aTag + "onApproveItems" );
            m_ids = aIds;
        };
        callbacks.onRejectItems = [this, aTag]( const std::vector<QOID>& aIds )
        {
            m_events.push_back( aTag + "onRejectItems" );
            m_ids = aIds;
        };
        return callbacks;
    }

    std::vector<std::string> viewCalls( int aView ) const
    {
        std::vector<std::string> names;

        // An Add is listed with its value, giving "Add(-1)"; other calls are listed by name alone.
        for( const QOGFX::VIEW::CALL& call : m_view[aView].GetCalls() )
            names.push_back( call.m_Name + ( call.m_Name == "Add" ? "(" + std::to_string( call.m_Value ) + ")" : "" ) );

        return names;
    }

    /// The point inside the rightmost action button (View Diff) of an overlay on aBox.
    static VECTOR2I actionButton( const BOX2I& aBox, int aIndex )
    {
        // Each index steps 8500 units to the left, and the 10 lands just inside the button's left
        // edge. For m_box and index 0 this gives x = 1 + 30000 - 8500 + 10 = 21511 and y = 2 -
        // 1500 = -1498. Index 1 hits Approve and index 2 Reject.
        return VECTOR2I( int( aBox.GetX() + aBox.GetWidth() - ( aIndex + 1 ) * 8500 + 10 ), int( aBox.GetY() - 1500 ) );
    }

    DIFF_MANAGER&            m_manager = DIFF_MANAGER::GetInstance();
    // Declared before the views that point to them, so the views are destroyed first.
    QOGFX::RECORDING_GAL     m_gal[2];
    QOGFX::VIEW              m_view[2];
    COMMON_SETTINGS*         m_settings = nullptr;
    std::vector<std::string> m_events;
    std::vector<QOID>        m_ids;
    const BOX2I              m_box{ VECTOR2I( 1, 2 ), VECTOR2L( 30000, 40000 ) };
};
} // namespace


TEST_F( DiffManagerTest, RegisterOverlayShowsAProviderDrivenItem )
{
    int asked = 0;
    DIFF_LOG log;
    m_manager.RegisterOverlay( &m_view[0], nullptr, wxS( "a.sch" ), noting(),
                               [&]()
                               {
                                   ++asked;
                                   return m_box;
                               },
                               nullptr, nullptr );

    // Pins how often one registration evaluates the provider; a provider with side effects would
    // show them twice.
    EXPECT_EQ( asked, 2 );
    EXPECT_TRUE( m_events.empty() ); // no onRefresh
    EXPECT_EQ( viewCalls( 0 ), ( std::vector<std::string>{ "Add(-1)", "SetVisible", "Update", "MarkDirty" } ) );
    EXPECT_TRUE( m_view[0].IsVisible( m_manager.GetOverlayItem( &m_view[0] ) ) );
    EXPECT_TRUE( m_manager.IsShowing( &m_view[0] ) );
    EXPECT_EQ( m_manager.GetFileName( &m_view[0] ), wxS( "a.sch" ) );
    EXPECT_TRUE( log.Has( wxLOG_Info, wxS( "Agent diff: showing dynamic overlay at (1,2) size (30000,40000)" ) ) );

    // A zero box or no provider keeps the item but takes the callbacks and the active view.
    DIFF_OVERLAY_ITEM* item = m_manager.GetOverlayItem( &m_view[0] );
    // Makes the second view active, so that the registrations below have something to take back.
    m_manager.SetCallbacks( &m_view[1], noting() );

    for( bool withProvider : { true, false } )
    {
        std::function<BOX2I()> provider;

        // One side of zero length is enough to count as a zero box; the height here is 10.
        if( withProvider )
            provider = []() { return BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 0, 10 ) ); };

        m_manager.RegisterOverlay( &m_view[0], nullptr, wxS( "b.sch" ), noting( "new " ), provider, nullptr, nullptr );
        EXPECT_EQ( m_manager.GetOverlayItem( &m_view[0] ), item );
        EXPECT_EQ( m_manager.GetFileName( &m_view[0] ), wxS( "b.sch" ) );
    }

    // The clear reaches the first view, which shows that registering made it active again. The tag
    // shows that the newest callbacks are in use, and the single entry that neither registration
    // raised a refresh itself.
    m_manager.ClearActiveDiff();
    EXPECT_EQ( m_events, std::vector<std::string>{ "new onRefresh" } );
    EXPECT_FALSE( m_manager.IsShowing( &m_view[0] ) );

    // A null view stores nothing.
    m_manager.RegisterOverlay( nullptr, nullptr, wxS( "c" ), noting(), [&]() { return m_box; }, nullptr, nullptr );
    EXPECT_EQ( m_manager.GetFileName( nullptr ), wxEmptyString );
}


TEST_F( DiffManagerTest, OverlaysSwitchedOffOrWithoutSettings )
{
    m_settings->m_ShowAgentDiffOverlays = false;
    m_manager.SetCallbacks( &m_view[0], noting() );

    DIFF_LOG log;
    m_manager.ShowDiff( m_box );
    m_manager.RegisterOverlay( &m_view[0], nullptr, wxEmptyString, noting(), [&]() { return m_box; }, nullptr,
                               nullptr );
    EXPECT_EQ( m_manager.GetOverlayItem( &m_view[0] ), nullptr );
    EXPECT_TRUE( log.m_lines.empty() );

    // Without a program (and so without settings) the overlay shows.
    PGM_BASE* program = PgmOrNull();
    // The setting is still off at this point, so an overlay that shows proves that missing
    // settings count as switched on. The program is put back right after the call because the next
    // SetUp goes through Pgm().
    SetPgm( nullptr );
    m_manager.ShowDiff( m_box );
    SetPgm( program );
    EXPECT_TRUE( m_manager.IsShowing() );
    EXPECT_TRUE( log.Has( wxLOG_Info, wxS( "Agent diff: showing overlay at (1,2) size (30000,40000)" ) ) );
}


TEST_F( DiffManagerTest, ActionButtons )
{
    // Setting callbacks also makes the view active, and the active view is what ShowDiff and the
    // HandleClick without a view work on.
    m_manager.SetCallbacks( &m_view[0], noting() );
    m_manager.ShowDiff( m_box );
    EXPECT_EQ( m_events, std::vector<std::string>{ "onRefresh" } );

    // Buttons are off by default: a click on their place is not consumed.
    EXPECT_FALSE( m_manager.HandleClick( actionButton( m_box, 0 ) ) );

    m_manager.GetOverlayItem( &m_view[0] )->SetShowButtons( true );
    m_events.clear();
    EXPECT_TRUE( m_manager.HandleClick( &m_view[0], actionButton( m_box, 0 ) ) );
    // View Diff leaves the overlay up, while Approve takes it down and raises a refresh after its
    // own callback.
    EXPECT_EQ( m_events, std::vector<std::string>{ "onViewDiff" } );
    EXPECT_TRUE( m_manager.IsShowing() );

    m_events.clear();
    m_view[0].ClearCalls();
    DIFF_LOG log;
    EXPECT_TRUE( m_manager.HandleClick( &m_view[0], actionButton( m_box, 1 ) ) );
    EXPECT_EQ( m_events, ( std::vector<std::string>{ "onApprove", "onRefresh" } ) );
    EXPECT_EQ( viewCalls( 0 ), ( std::vector<std::string>{ "Remove", "MarkDirty" } ) );
    EXPECT_EQ( m_manager.GetOverlayItem( &m_view[0] ), nullptr );
    EXPECT_FALSE( m_manager.IsShowing() );
    EXPECT_TRUE( log.Has( wxLOG_Info, wxS( "Agent diff: clearing overlay" ) ) );
    EXPECT_TRUE( log.Has( wxLOG_Debug, wxS( "DIFF_MANAGER::HandleClick: point=(" ) ) );

    // The callbacks stay for the next overlay.
    m_events.clear();
    m_manager.ShowDiff( m_box );
    // Approving removed the item, so ShowDiff made a new one whose buttons are off again.
    m_manager.GetOverlayItem( &m_view[0] )->SetShowButtons( true );
    EXPECT_TRUE( m_manager.HandleClick( actionButton( m_box, 2 ) ) );
    EXPECT_EQ( m_events, ( std::vector<std::string>{ "onRefresh", "onReject", "onRefresh" } ) );
}


TEST_F( DiffManagerTest, HighlightButtonsAndHover )
{
    std::vector<DIFF_ITEM_HIGHLIGHT> highlights( 2 );
    highlights[0].box = BOX2I( VECTOR2I( 10000, 20000 ), VECTOR2L( 100, 100 ) );
    highlights[0].itemIds = { QOID(), QOID() };
    highlights[1].box = BOX2I( VECTOR2I( 50000, 20000 ), VECTOR2L( 30000, 100 ) ); // no ids

    m_manager.RegisterOverlay( &m_view[0], nullptr, wxEmptyString, noting(), [&]() { return m_box; },
                               [&]() { return highlights; }, nullptr );
    m_manager.GetOverlayItem( &m_view[0] )->ViewDraw( 286, &m_view[0] );

    // Raised by 20 px + 2540 and at least 130 px wide (100 world units a pixel), the right edge kept.
    struct CASE
    {
        const char* name;
        VECTOR2I    point;
        bool        changed;
    };

    // The order of the cases matters, since each result depends on the hover left by the one
    // before. The first highlight reacts from x = 10100 - 13000 = -2900 and from y = 20000 - 2000
    // - 2540 = 15460, so that corner still belongs to it and x = -2901 does not. A highlight
    // without identifiers is not hovered, so the last case reports no change.
    for( const CASE& c : { CASE{ "inside", { 10050, 20050 }, true }, CASE{ "same highlight", { 10000, 20100 }, false },
                           CASE{ "raised top", { 10100 - 13000, 20000 - 4540 }, false },
                           CASE{ "outside", { 10100 - 13001, 20050 }, true }, CASE{ "still outside", { 0, 0 }, false },
                           CASE{ "without ids", { 60000, 20050 }, false } } )
    {
        EXPECT_EQ( m_manager.UpdateHover( &m_view[0], c.point ), c.changed ) << c.name;
    }

    // The loop ended with nothing hovered, and the item buttons answer for the hovered highlight.
    EXPECT_TRUE( m_manager.UpdateHover( &m_view[0], VECTOR2I( 10050, 20050 ) ) );

    // The hovered highlight's buttons hand over its identifiers; the overlay stays.
    const int buttonY = 20000 - 900 - 2540;
    // A button is 18 pixels high, so 900 is half of it and buttonY = 16560 its middle. Two buttons
    // of 65 pixels end at the right edge 10100: Reject spans 3600 to 10100 and Approve starts at
    // -2900.
    EXPECT_TRUE( m_manager.HandleClick( &m_view[0], VECTOR2I( 10099, buttonY ) ) );
    EXPECT_EQ( m_events, std::vector<std::string>{ "onRejectItems" } );
    EXPECT_EQ( m_ids, highlights[0].itemIds );
    EXPECT_TRUE( m_manager.HandleClick( &m_view[0], VECTOR2I( 10100 - 13000, buttonY ) ) );
    EXPECT_EQ( m_events.back(), "onApproveItems" );
    EXPECT_TRUE( m_manager.IsShowing() );

    // An empty callback calls nothing and does not consume the click.
    DIFF_CALLBACKS partial = noting();
    partial.onRejectItems = nullptr;
    m_manager.SetCallbacks( &m_view[0], partial );
    m_events.clear();
    EXPECT_FALSE( m_manager.HandleClick( &m_view[0], VECTOR2I( 10099, buttonY ) ) );
    EXPECT_TRUE( m_events.empty() );

    // Without ids nothing can be acted on.
    highlights[0].itemIds.clear();
    // Drawn again after the change, so the click is judged against the emptied list. The approve
    // callback is still set in partial, hence the refusal comes from the missing identifiers.
    m_manager.GetOverlayItem( &m_view[0] )->ViewDraw( 286, &m_view[0] );
    EXPECT_FALSE( m_manager.HandleClick( &m_view[0], VECTOR2I( 10100 - 13000, buttonY ) ) );
}


TEST_F( DiffManagerTest, UnknownDetachedAndUnregisteredViews )
{
    DIFF_LOG log;
    EXPECT_FALSE( m_manager.HandleClick( &m_view[1], VECTOR2I( 0, 0 ) ) );
    // The count of zero relies on earlier tests having unregistered their views in TearDown.
    EXPECT_TRUE( log.Has( wxLOG_Debug, wxS( "not registered (0 states)" ) ) );
    EXPECT_FALSE( m_manager.UpdateHover( &m_view[1], VECTOR2I( 0, 0 ) ) );
    EXPECT_FALSE( m_manager.IsShowing( &m_view[1] ) );
    EXPECT_EQ( m_manager.GetTracker( &m_view[1] ), nullptr );

    m_manager.SetCallbacks( &m_view[0], noting() );
    m_manager.ShowDiff( m_box );
    DIFF_OVERLAY_ITEM* item = m_manager.GetOverlayItem( &m_view[0] );
    // Detaching hands the item to the caller but leaves the state active: IsShowing stays true,
    // while clicks and hovers find no item to test.
    m_manager.DetachOverlayItem( &m_view[0] );
    EXPECT_TRUE( m_manager.IsShowing() );
    EXPECT_FALSE( m_manager.HandleClick( VECTOR2I( 0, 0 ) ) );
    EXPECT_TRUE( log.Has( wxLOG_Debug, wxS( "DIFF_MANAGER::HandleClick: state not ready (active=1 item=" ) ) );
    EXPECT_FALSE( m_manager.UpdateHover( &m_view[0], VECTOR2I( 0, 0 ) ) );
    // The view must let go of the item before it is deleted, or it would hold a dangling pointer.
    m_view[0].Remove( item );
    delete item; // the caller took it over

    m_manager.UnregisterOverlay( &m_view[0] );
    m_events.clear();
    // No view is active any more, so showing and clearing have no target and the callbacks set
    // earlier stay silent.
    m_manager.ShowDiff( m_box );
    m_manager.ClearActiveDiff();
    EXPECT_FALSE( m_manager.HandleClick( VECTOR2I( 0, 0 ) ) );
    EXPECT_FALSE( m_manager.IsShowing() );
    EXPECT_TRUE( m_events.empty() );
}


TEST_F( DiffManagerTest, CallbacksMayCallBackIn )
{
    for( int kind = 0; kind < 3; ++kind )
    {
        SCOPED_TRACE( kind );
        // Runs from inside a callback of the manager: kind 0 swaps the callbacks being run, kind 1
        // clears the overlay, kind 2 drops the whole state.
        auto reenter = [this, kind]()
        {
            if( kind == 0 )
                m_manager.SetCallbacks( &m_view[0], noting( "replaced " ) );
            else if( kind == 1 )
                m_manager.ClearDiff( &m_view[0] );
            else
                m_manager.UnregisterOverlay( &m_view[0] );
        };

        std::vector<DIFF_ITEM_HIGHLIGHT> highlights( 1 );
        highlights[0].box = BOX2I( VECTOR2I( 10000, 20000 ), VECTOR2L( 30000, 100 ) );
        highlights[0].itemIds = { QOID() };

        DIFF_CALLBACKS callbacks;
        callbacks.onApprove = reenter;
        // Approving raises onRefresh after onApprove, so reenter runs again on a state that its
        // first run has already changed.
        callbacks.onRefresh = reenter;
        callbacks.onApproveItems = [&]( const std::vector<QOID>& aIds )
        {
            // Runs before aIds is read; identifiers that merely referred into the removed overlay
            // would be gone by the next line.
            reenter();
            m_ids = aIds; // still readable after the overlay went
        };

        m_manager.RegisterOverlay( &m_view[0], nullptr, wxEmptyString, callbacks, [&]() { return m_box; },
                                   [&]() { return highlights; }, nullptr );
        DIFF_OVERLAY_ITEM* item = m_manager.GetOverlayItem( &m_view[0] );
        item->ViewDraw( 286, &m_view[0] );
        item->SetShowButtons( true );
        ASSERT_TRUE( m_manager.UpdateHover( &m_view[0], VECTOR2I( 20000, 20050 ) ) );
        // Identifiers left from an earlier round would satisfy the size check below.
        m_ids.clear();
        // The highlight ends at x = 40000, so Approve spans 27000 to 33500 and x = 30000 falls
        // inside it.
        EXPECT_TRUE( m_manager.HandleClick( &m_view[0], VECTOR2I( 30000, 20000 - 900 - 2540 + 10 ) ) );
        EXPECT_EQ( m_ids.size(), 1u );

        // Registers afresh because reenter may have replaced the callbacks, cleared the overlay or
        // dropped the state.
        m_manager.RegisterOverlay( &m_view[0], nullptr, wxEmptyString, callbacks, [&]() { return m_box; }, nullptr,
                                   nullptr );
        m_manager.GetOverlayItem( &m_view[0] )->SetShowButtons( true );
        EXPECT_TRUE( m_manager.HandleClick( &m_view[0], actionButton( m_box, 1 ) ) );
        EXPECT_EQ( m_manager.GetOverlayItem( &m_view[0] ), nullptr );
        // Drops what kinds 0 and 1 leave behind, including callbacks that refer to locals of this
        // round.
        m_manager.UnregisterOverlay( &m_view[0] );
    }
}


TEST( DiffManagerInstances, EachDeliverableKeepsItsOwn )
{
    // Left open: the module's statics live until the program ends.
    void* handle = dlopen( DIFF_TEST_MODULE_FILE, RTLD_NOW | RTLD_LOCAL );
    // Must stop the test here: with glibc a null handle makes dlsym search the program itself
    // instead of the module.
    ASSERT_NE( handle, nullptr ) << dlerror();

    auto moduleInstance = reinterpret_cast<void* ( * )()>( dlsym( handle, "DiffManagerOfModule" ) );
    ASSERT_NE( moduleInstance, nullptr );

    void* theirs = moduleInstance();
    EXPECT_NE( theirs, nullptr );
    EXPECT_NE( theirs, static_cast<void*>( &DIFF_MANAGER::GetInstance() ) );
    // A second call giving the same address shows that the module has one lasting instance, not a
    // new one per call.
    EXPECT_EQ( theirs, moduleInstance() );
}
