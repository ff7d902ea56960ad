/*
 * Drives a player frame's ShowModal and FinishModal from inside the modal loop. The fixture's
 * runModal queues a callback, enters the loop and returns once the callback or the watchdog has
 * finished it; the tests compare what the callback saw with the state afterwards. The fixture
 * holds one frame and an optional parent, so tests that run several cases delete what they made
 * and clear the pointers before the next case.
 */
#include <gtest/gtest.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "assert_recorder.h"
#include "test_player_frame.h"

namespace
{
const wxString NON_MODAL_MESSAGE = wxS( "ShowModal() shouldn't be called on non-modal frame" );

/// A modal player frame, owned by the fixture, over an optional parent frame.
class GuiQowayPlayerModal : public ::testing::Test, protected PLAYER_TEST_BASE
{
protected:
    void TearDown() override
    {
        // The frame goes first because it may be a child of m_parent, or of a panel inside it.
        // Deleting the parent first would delete the frame too and leave m_frame pointing at freed
        // memory.
        delete m_frame;
        delete m_parent;
    }

    TEST_PLAYER* makeFrame( wxWindow* aParent = nullptr, bool aModal = true )
    {
        // The previous pointer is overwritten, so a test that makes a second frame has to delete
        // the first one beforehand.
        m_frame = new TEST_PLAYER( &m_qoway, aParent );
        m_frame->m_modal = aModal;
        return m_frame;
    }

    /// ShowModal with aInside queued to run within its loop. A watchdog ends a loop that aInside
    /// left running, so a fault fails the test rather than hanging it.
    bool runModal( const std::function<void()>& aInside, wxString* aResult, wxWindow* aFocusAfter = nullptr )
    {
        wxTimer watchdog;
        watchdog.Bind( wxEVT_TIMER,
                       [this]( wxTimerEvent& )
                       {
                           m_watchdogFired = true;
                           m_frame->FinishModal( false, wxS( "watchdog" ) );
                       } );
        watchdog.StartOnce( 5000 );

        // ShowModal blocks, so the callback has to be queued before it is entered. Called
        // directly, it would run before there is a loop to finish.
        m_frame->CallAfter( aInside );
        bool result = m_frame->ShowModal( aResult, aFocusAfter );

        watchdog.Stop();
        return result;
    }

    QOWAY        m_qoway;
    wxFrame*     m_parent = nullptr;
    TEST_PLAYER* m_frame = nullptr;
    bool         m_watchdogFired = false;
};


TEST_F( GuiQowayPlayerModal, LoopRunsUntilFinishModalAndHandsBackItsResult )
{
    struct CASE
    {
        bool     retVal;
        wxString result;
    };

    const CASE cases[] = { { true, wxS( "U12" ) }, { false, wxEmptyString } };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.result );
        makeFrame();

        bool     runningInside = false;
        bool     shownInside = false;
        // The old text makes the case with an empty result count: the variable ends up empty only
        // if ShowModal writes to it even then.
        wxString result = wxS( "stale" );

        bool ret = runModal(
                [&]()
                {
                    runningInside = !m_frame->IsModalLoopDone();
                    shownInside = m_frame->IsShown();
                    m_frame->FinishModal( c.retVal, c.result );
                },
                &result );

        EXPECT_FALSE( m_watchdogFired );
        EXPECT_TRUE( runningInside );
        EXPECT_TRUE( shownInside );
        EXPECT_EQ( ret, c.retVal );
        EXPECT_EQ( result, c.result );
        EXPECT_TRUE( m_frame->IsModalLoopDone() );
        EXPECT_FALSE( m_frame->IsShown() );

        delete m_frame;
        // TearDown deletes m_frame as well, and null keeps it from deleting the last frame twice.
        m_frame = nullptr;
    }
}


TEST_F( GuiQowayPlayerModal, FinishModalBeforeShowModalStoresAndHidesButExitsNothing )
{
    makeFrame();
    // Shown first so that the hiding done by FinishModal can be seen without a loop.
    m_frame->Show();

    m_frame->FinishModal( true, wxS( "early" ) );

    EXPECT_FALSE( m_frame->IsShown() );
    // A frame whose loop has not started counts as done, the same answer as after a finished loop.
    EXPECT_TRUE( m_frame->IsModalLoopDone() );
    EXPECT_EQ( m_frame->m_modalResult, wxS( "early" ) );

    // The early finish does not end the next loop before it starts.
    bool     runningInside = false;
    wxString result;

    bool ret = runModal(
            [&]()
            {
                runningInside = !m_frame->IsModalLoopDone();
                m_frame->FinishModal( false, wxS( "late" ) );
            },
            &result );

    EXPECT_FALSE( m_watchdogFired );
    EXPECT_TRUE( runningInside );
    EXPECT_FALSE( ret );
    EXPECT_EQ( result, wxS( "late" ) );
}


TEST_F( GuiQowayPlayerModal, ResultPointingAtTheFramesOwnTextKeepsIt )
{
    makeFrame();

    // The result pointer is the frame's own m_modalResult. Clearing the target before copying into
    // it would wipe the text that is to be returned.
    bool ret = runModal( [&]() { m_frame->FinishModal( true, wxS( "own" ) ); }, &m_frame->m_modalResult );

    EXPECT_TRUE( ret );
    EXPECT_EQ( m_frame->m_modalResult, wxS( "own" ) );
}


TEST_F( GuiQowayPlayerModal, NonModalFrameAssertsAndStillRunsTheLoop )
{
    makeFrame( nullptr, false );

    ASSERT_RECORDER recorder;
    bool            runningInside = false;
    wxString        result;

    bool ret = runModal(
            [&]()
            {
                runningInside = !m_frame->IsModalLoopDone();
                m_frame->FinishModal( true, wxS( "done" ) );
            },
            &result );

    EXPECT_TRUE( recorder.Has( wxS( "ShowModal" ), wxS( "IsModal()" ), NON_MODAL_MESSAGE ) )
            << recorder.Describe();
    // A count of 1 shows that the missing modal flag raised no further assertion while the loop
    // ran and ended.
    EXPECT_EQ( recorder.Count(), 1u );
    EXPECT_FALSE( m_watchdogFired );
    EXPECT_TRUE( runningInside );
    EXPECT_TRUE( ret );
    EXPECT_EQ( result, wxS( "done" ) );
}


TEST_F( GuiQowayPlayerModal, TopLevelWindowAboveIsDisabledWhileTheLoopRuns )
{
    struct CASE
    {
        const char* name;
        bool        throughPanel; ///< the frame's parent is a panel inside the top-level window
    };

    const CASE cases[] = { { "parent is the top-level window", false },
                           { "parent is a panel inside it", true } };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );

        m_parent = new wxFrame( nullptr, wxID_ANY, wxS( "parent" ) );
        m_parent->Show();
        // With the panel in between, the frame's direct parent is not a top-level window, so the
        // window to disable has to be searched for further up. The panel is deleted together with
        // m_parent.
        wxWindow* parent = c.throughPanel ? static_cast<wxWindow*>( new wxPanel( m_parent ) ) : m_parent;
        makeFrame( parent );

        // Starts as true so that the test also fails if the callback never runs.
        bool parentEnabledInside = true;

        runModal(
                [&]()
                {
                    parentEnabledInside = m_parent->IsEnabled();
                    m_frame->FinishModal( true, wxEmptyString );
                },
                nullptr );

        EXPECT_FALSE( m_watchdogFired );
        EXPECT_FALSE( parentEnabledInside );
        EXPECT_TRUE( m_parent->IsEnabled() );

        delete m_frame;
        m_frame = nullptr;
        delete m_parent;
        m_parent = nullptr;
    }
}


TEST_F( GuiQowayPlayerModal, FocusWindowThatWentAwayDuringTheLoopIsLeftAlone )
{
    m_parent = new wxFrame( nullptr, wxID_ANY, wxS( "other" ) );
    wxTextCtrl* focusAfter = new wxTextCtrl( m_parent, wxID_ANY );
    m_parent->Show();
    makeFrame();

    bool ret = runModal(
            [&]()
            {
                // ShowModal still holds this pointer as the window to focus afterwards. It has to
                // notice the deletion, since focusing the control on the way out would use freed
                // memory.
                delete focusAfter;
                m_frame->FinishModal( true, wxEmptyString );
            },
            nullptr, focusAfter );

    EXPECT_FALSE( m_watchdogFired );
    EXPECT_TRUE( ret );
}
} // namespace
