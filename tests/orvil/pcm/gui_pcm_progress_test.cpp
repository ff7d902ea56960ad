/*
 * Tests the progress window: how counters become gauge values and a label, what Cancel and Close
 * do, and how report lines from worker threads reach the log. Values are handed over through
 * setters and QueueReport, and the tests read the controls after KeepRefreshing has carried them
 * across on the main thread. With false it does one pass and returns; with true it keeps handling
 * events until Close is pressed. While the window exists the other windows of the program are
 * disabled.
 */
#include <thread>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <wx_html_report_box.h>

#include <event_pump.h>

#include "pcm_task_fixture.h"

using namespace pcm_test;

namespace
{
/// The progress window with its controls and counters open to the tests.
class OPEN_PROGRESS : public DIALOG_PCM_PROGRESS
{
public:
    explicit OPEN_PROGRESS( bool aShowDownload = true ) : DIALOG_PCM_PROGRESS( nullptr, aShowDownload ) {}

    void SetPhase( int aPhase ) { m_phase = aPhase; }

    int      DownloadGauge() const { return m_downloadGauge->GetValue(); }
    int      OverallGauge() const { return m_overallGauge->GetValue(); }
    wxString DownloadText() const { return m_downloadText->GetLabel(); }
    bool     CancelEnabled() const { return m_buttonCancel->IsEnabled(); }
    bool     CloseEnabled() const { return m_buttonClose->IsEnabled(); }
    bool     DownloadShown() const { return m_panelDownload->IsShown(); }

    // Takes the text of each line held by the reporter, in order; ShownLines() asks separately how
    // many of them are displayed.
    std::vector<wxString> Log() const
    {
        std::vector<wxString> texts;

        for( const auto& [text, severity] : m_reporter->GetLines() )
            texts.push_back( text );

        return texts;
    }

    std::vector<SEVERITY> Severities() const
    {
        std::vector<SEVERITY> severities;

        for( const auto& [text, severity] : m_reporter->GetLines() )
            severities.push_back( severity );

        return severities;
    }

    size_t ShownLines() const { return m_reporter->ShownCount(); }

    // Sends the click straight to the button's event handling, so the handler has run by the time
    // this returns and no event loop is needed. The event object is set by hand, as a real click
    // would do it.
    void Press( wxButton* aButton )
    {
        wxCommandEvent event( wxEVT_BUTTON, aButton->GetId() );
        event.SetEventObject( aButton );
        aButton->ProcessWindowEvent( event );
    }

    void PressCancel() { Press( m_buttonCancel ); }
    void PressClose() { Press( m_buttonClose ); }
};
} // namespace


TEST( GuiPcmProgress, GaugesAndDownloadLabel )
{
    struct CASE
    {
        uint64_t downloaded, downloadTotal;
        int      numPhases, phase;
        uint64_t task, taskTotal;
        bool     finished;
        wxString label;
        int      downloadGauge, overallGauge;
    };

    // Gauges run from 0 to 1000. In the first row 1200 of 2500 gives 480, sizes round up to 2/3
    // kB, and phase 1 of 4 plus half a task gives 1.5 / 4 = 375. More bytes than the total are
    // capped at it, a total of 0 leaves the label empty, and without phases the task alone counts,
    // so 3 of 4 gives 750. Finishing fills both gauges whatever the counters say.
    const CASE cases[] = {
        { 1200, 2500, 4, 1, 5, 10, false, wxS( "Downloaded 2/3 kB" ), 480, 375 },
        { 5000, 4000, 4, 2, 0, 0, false, wxS( "Downloaded 4/4 kB" ), 1000, 500 },
        { 0, 0, 0, 0, 3, 4, false, wxEmptyString, 0, 750 },
        { 10, 4000, 4, 0, 0, 0, true, wxS( "Downloaded 1/4 kB" ), 1000, 1000 },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.label );
        OPEN_PROGRESS dialog;
        EXPECT_EQ( dialog.DownloadText(), wxS( "Waiting..." ) );

        dialog.SetDownloadProgress( c.downloaded, c.downloadTotal );
        dialog.SetNumPhases( c.numPhases );
        dialog.SetPhase( c.phase );
        dialog.SetTaskProgress( c.task, c.taskTotal );

        if( c.finished )
            dialog.SetFinished();

        dialog.KeepRefreshing( false );

        EXPECT_EQ( dialog.DownloadText(), c.label );
        EXPECT_EQ( dialog.DownloadGauge(), c.downloadGauge );
        EXPECT_EQ( dialog.OverallGauge(), c.overallGauge );
        EXPECT_EQ( dialog.CancelEnabled(), !c.finished );
        EXPECT_EQ( dialog.CloseEnabled(), c.finished );
    }
}


TEST( GuiPcmProgress, CancelWritesAtOnceAndWaitsForClose )
{
    OPEN_PROGRESS dialog;
    dialog.SetNumPhases( 4 );
    dialog.Show();

    dialog.PressCancel();
    // Queued after the cancel, this line must wait for the next refresh, while the cancel message
    // is in the log already.
    dialog.QueueReport( wxS( "later line" ), RPT_SEVERITY_ACTION );

    EXPECT_TRUE( dialog.IsCancelled() );
    EXPECT_EQ( dialog.Log(), std::vector<wxString>{ wxS( "Aborting remaining tasks." ) } );
    EXPECT_EQ( dialog.Severities().front(), RPT_SEVERITY_INFO );

    dialog.KeepRefreshing( false );
    EXPECT_EQ( dialog.Log(), ( std::vector<wxString>{ wxS( "Aborting remaining tasks." ), wxS( "later line" ) } ) );
    EXPECT_EQ( dialog.ShownLines(), 2u );
    // Cancelling fills the gauge and swaps the buttons just as SetFinished does, although that was
    // not called here.
    EXPECT_EQ( dialog.OverallGauge(), 1000 );
    EXPECT_FALSE( dialog.CancelEnabled() );
    EXPECT_TRUE( dialog.CloseEnabled() );

    // The waiting refresh goes on until Close, however long that takes.
    int refreshes = 0;
    // Runs only if the waiting refresh handles pending events, and the count of 1 shows that it
    // did.
    dialog.CallAfter( [&]() { ++refreshes; } );
    wxTimer timer;
    timer.Bind( wxEVT_TIMER, [&]( wxTimerEvent& ) { dialog.PressClose(); } );
    // KeepRefreshing( true ) blocks this thread, so Close has to come from a timer that fires
    // inside it. The check for 250 ms leaves some room below the 300 for timer inaccuracy.
    timer.StartOnce( 300 );

    wxStopWatch watch;
    dialog.KeepRefreshing( true );
    EXPECT_GE( watch.Time(), 250 );
    EXPECT_EQ( refreshes, 1 );
    // Close ends the waiting but does not hide the window; that is left to the caller.
    EXPECT_TRUE( dialog.IsShown() );
}


TEST( GuiPcmProgress, LinesFromTwoThreadsKeepTheirOrder )
{
    OPEN_PROGRESS         dialog;
    std::mutex            orderMutex;
    std::vector<wxString> expected;

    auto worker = [&]( const wxString& aName )
    {
        for( int i = 0; i < 200; ++i )
        {
            // Held over both the note in expected and the call to QueueReport. Otherwise the other
            // thread could slip in between, and the two orders would differ without any mistake in
            // the queue.
            std::lock_guard<std::mutex> lock( orderMutex );
            wxString                    line = wxString::Format( wxS( "%s %d" ), aName, i );
            expected.push_back( line );
            dialog.QueueReport( line, RPT_SEVERITY_ACTION );
        }
    };

    std::thread a( worker, wxS( "a" ) );
    std::thread b( worker, wxS( "b" ) );

    // Refreshes in between drain the queue while the workers add to it.
    for( int i = 0; i < 20; ++i )
        dialog.KeepRefreshing( false );

    // Both workers must be done before the last refresh, or lines could still be missing from the
    // log. They also use dialog, expected and the mutex by reference, so they may not outlive this
    // function.
    a.join();
    b.join();
    dialog.KeepRefreshing( false );

    EXPECT_EQ( dialog.Log(), expected );
}


TEST( GuiPcmProgress, OtherWindowsAreDisabledWhileItExists )
{
    wxFrame* frame = new wxFrame( nullptr, wxID_ANY, wxS( "other" ) );
    frame->Show();
    EXPECT_TRUE( frame->IsEnabled() );

    {
        auto* dialog = new OPEN_PROGRESS( false );
        dialog->Show();
        EXPECT_FALSE( frame->IsEnabled() );
        EXPECT_TRUE( dialog->IsEnabled() );
        EXPECT_FALSE( dialog->DownloadShown() );
        // Deleted directly, not through Destroy(), so that the destructor has given the other
        // windows back before the next check.
        delete dialog;
    }

    EXPECT_TRUE( frame->IsEnabled() );
    frame->Destroy();
}
