/*
 * Drives the progress windows without a running event loop: each test sets a state, calls
 * KeepRefreshing() or Update(), and reads the result back from the window. Those calls also
 * process pending events, which is how timers get to fire and why other windows are disabled
 * meanwhile. One table of progress values serves both the dialog and the gauge. Cancelling is
 * tested by sending the button's event directly and looking at what the next update returns.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <progress/app_progress_dialog.h>
#include <progress/wx_progress_reporters.h>

namespace
{
// Progress within the only phase, and the bar value it must show.
struct BAR_CASE
{
    double progress;
    int    shown;
};

const std::vector<BAR_CASE> BAR_CASES = {
    { 0.25, 250 }, { 1.0, 1000 }, { 1.001, 0 }, { 5.0, 0 }, { -0.1, 0 },
};


/// Clicks a dialog's button the way the user would.
void clickButton( wxWindow* aButton )
{
    // ProcessEvent() runs the handlers before it returns, so the effect of the click is in place
    // without an event loop.
    wxCommandEvent click( wxEVT_BUTTON, aButton->GetId() );
    click.SetEventObject( aButton );
    aButton->GetEventHandler()->ProcessEvent( click );
}


/// A one-shot timer that is due by the time Arm() returns, and what the program looked like when it fired.
class DUE_TIMER : public wxTimer
{
public:
    // The watched window is not owned and must still exist when the timer fires. Without one,
    // watchedWasEnabled stays false.
    explicit DUE_TIMER( wxWindow* aWatched = nullptr ) : m_watched( aWatched ) {}

    void Arm()
    {
        // Due after 1 ms, while the sleep lasts 30 ms and handles no events, so Notify() has to
        // wait until the code under test processes events.
        StartOnce( 1 );
        wxMilliSleep( 30 );
    }

    void Notify() override
    {
        fired = true;
        watchedWasEnabled = m_watched && m_watched->IsEnabled();
    }

    bool fired = false;
    bool watchedWasEnabled = false;

private:
    wxWindow* m_watched;
};
} // namespace


TEST( GuiWxProgressReporter, BarShowsOnlyValuesOnTheScale )
{
    for( const BAR_CASE& c : BAR_CASES )
    {
        SCOPED_TRACE( c.progress );
        // A new reporter for each case, so a 0 cannot be left over from the case before.
        WX_PROGRESS_REPORTER reporter( nullptr, wxS( "Working" ), 1, 0, true );
        reporter.SetCurrentProgress( c.progress );

        EXPECT_TRUE( reporter.KeepRefreshing() );
        EXPECT_EQ( reporter.GetRange(), 1000 );
        EXPECT_EQ( reporter.GetValue(), c.shown );
    }
}


TEST( GuiWxProgressReporter, FirstMessageReservesSpace )
{
    // With space reserved, the message starts as 80 blanks, which makes the dialog wide before any
    // text arrives.
    WX_PROGRESS_REPORTER wide( nullptr, wxS( "Working" ), 1, 0, true );
    EXPECT_EQ( wide.GetMessage(), wxString( ' ', 80 ) );

    WX_PROGRESS_REPORTER narrow( nullptr, wxS( "Working" ), 1, 0, false );
    EXPECT_EQ( narrow.GetMessage(), wxString() );
    EXPECT_LT( narrow.GetSize().x, wide.GetSize().x );
}


TEST( GuiWxProgressReporter, GrowsForWiderMessagesAndNeverShrinks )
{
    // No space is reserved here; otherwise the dialog might already be wide enough and the growth
    // would not show.
    WX_PROGRESS_REPORTER reporter( nullptr, wxS( "Working" ), 1, 0, false );
    reporter.Report( wxS( "Short" ) );
    reporter.KeepRefreshing();
    int narrow = reporter.GetSize().x;

    wxString wide = wxS( "A much longer message " ) + wxString( 'W', 120 );
    reporter.Report( wide );
    reporter.KeepRefreshing();
    EXPECT_EQ( reporter.GetMessage(), wide );
    int widened = reporter.GetSize().x;
    EXPECT_GT( widened, narrow );

    // Several short messages in a row, since a width that crept back a little with each update
    // could slip past a single one.
    for( const wxChar* shorter : { wxS( "a" ), wxS( "b" ), wxS( "c" ) } )
    {
        reporter.Report( shorter );
        reporter.KeepRefreshing();
        EXPECT_EQ( reporter.GetMessage(), shorter );
        EXPECT_EQ( reporter.GetSize().x, widened ) << shorter;
    }
}


TEST( GuiWxProgressReporter, CancelButtonStopsTheOperation )
{
    WX_PROGRESS_REPORTER reporter( nullptr, wxS( "Working" ), 1, 1, true );
    reporter.SetCurrentProgress( 0.5 );
    EXPECT_TRUE( reporter.KeepRefreshing() );

    wxWindow* cancel = reporter.FindWindow( wxID_CANCEL );
    ASSERT_NE( cancel, nullptr );
    // The click only marks the operation as cancelled; the next KeepRefreshing() is what tells the
    // worker to stop.
    clickButton( cancel );

    EXPECT_FALSE( reporter.KeepRefreshing() );
    EXPECT_TRUE( reporter.IsCancelled() );

    // With the abort argument at 0 there is no Cancel button at all.
    WX_PROGRESS_REPORTER noAbort( nullptr, wxS( "Working" ), 1, 0, true );
    EXPECT_EQ( noAbort.FindWindow( wxID_CANCEL ), nullptr );
}


TEST( GuiWxProgressReporter, TitleAndOtherWindowsDuringAnUpdate )
{
    auto frame = std::make_unique<wxFrame>( nullptr, wxID_ANY, wxS( "Other" ) );
    frame->Show();

    WX_PROGRESS_REPORTER reporter( nullptr, wxS( "Working" ), 3, 0, true );
    // Called through the base class, so the title has to reach the window by the virtual call.
    PROGRESS_REPORTER&   asReporter = reporter;
    asReporter.SetTitle( wxS( "Closing project" ) );
    EXPECT_EQ( reporter.GetTitle(), wxS( "Closing project" ) );

    // A timer that falls due runs inside the update, while other windows are disabled.
    DUE_TIMER timer( frame.get() );
    timer.Arm();
    reporter.AdvancePhase( wxS( "Saving" ) );
    EXPECT_TRUE( reporter.KeepRefreshing() );

    EXPECT_TRUE( timer.fired );
    EXPECT_FALSE( timer.watchedWasEnabled );
    EXPECT_TRUE( frame->IsEnabled() );
    // One of three phases is done: 1000 / 3 gives 333.
    EXPECT_EQ( reporter.GetValue(), 333 );

    // Destroy() takes over deleting the frame, so the unique_ptr must let go of it or the frame
    // would be deleted twice.
    frame->Destroy();
    frame.release();
}


TEST( GuiGaugeProgressReporter, GaugeShowsOnlyValuesOnTheScale )
{
    wxFrame frame( nullptr, wxID_ANY, wxS( "Host" ) );

    for( const BAR_CASE& c : BAR_CASES )
    {
        SCOPED_TRACE( c.progress );
        auto* reporter = new GAUGE_PROGRESS_REPORTER( &frame, 1 );
        EXPECT_EQ( reporter->GetParent(), &frame );
        EXPECT_EQ( reporter->GetRange(), 1000 );
        EXPECT_FALSE( reporter->IsVertical() );

        reporter->SetCurrentProgress( c.progress );
        EXPECT_TRUE( reporter->KeepRefreshing() );
        EXPECT_EQ( reporter->GetValue(), c.shown );
        // Deleting a child window detaches it from its parent, so the frame will not delete it a
        // second time.
        delete reporter;
    }
}


TEST( GuiAppProgressDialog, MessageUpdateAndCancel )
{
    APP_PROGRESS_DIALOG blank( wxS( "Restoring" ), wxEmptyString, 3, nullptr,
                               wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_CAN_ABORT );
    // An empty opening message turns into a single space.
    EXPECT_EQ( blank.GetMessage(), wxS( " " ) );
    EXPECT_EQ( blank.GetRange(), 3 );

    // A timer that falls due while restoring fires during the next update.
    DUE_TIMER timer;
    timer.Arm();
    EXPECT_TRUE( blank.Update( 1, wxS( "Restoring 'board'" ) ) );
    EXPECT_TRUE( timer.fired );
    EXPECT_EQ( blank.GetMessage(), wxS( "Restoring 'board'" ) );
    EXPECT_EQ( blank.GetValue(), 1 );

    wxWindow* cancel = blank.FindWindow( wxID_CANCEL );
    ASSERT_NE( cancel, nullptr );
    clickButton( cancel );
    // The cancel shows up as the result of the next update, even though that call brings a new
    // value.
    EXPECT_FALSE( blank.Update( 2 ) );

    APP_PROGRESS_DIALOG titled( wxS( "Restoring" ), wxS( "Starting" ), 3, nullptr, wxPD_APP_MODAL | wxPD_AUTO_HIDE );
    EXPECT_EQ( titled.GetMessage(), wxS( "Starting" ) );
}
