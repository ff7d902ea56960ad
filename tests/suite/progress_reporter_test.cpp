/*
 * Exercises PROGRESS_REPORTER_BASE through a small derived class whose display is a counter and a
 * settable answer. Progress is read as thousandths across all phases, and the message flag is
 * watched separately. The refresh tests change the reporter from inside its own refresh callback,
 * which makes waiting loops end at a known count without timing. The last part covers use from
 * several threads and the effect of a cancel on a wait.
 */
#include <chrono>
#include <cmath>
#include <future>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <progress_reporter.h>

namespace
{
/// Counts refreshes; the answer of updateUI and a step run on each refresh are settable.
class COUNTING_REPORTER : public PROGRESS_REPORTER_BASE
{
public:
    explicit COUNTING_REPORTER( int aNumPhases ) : PROGRESS_REPORTER_BASE( aNumPhases ) {}

    bool MessageChanged() const { return m_messageChanged; }
    // Gives a test the base class's lock, so that it can hold it while another thread works.
    std::mutex& Mutex() { return m_mutex; }
    // Sets the flag directly, without a refused refresh, so a test can begin with a reporter that
    // is already cancelled.
    void        Cancel() { m_cancelled = true; }
    void ClearMessageChanged() { m_messageChanged = false; }

    int                   refreshes = 0;
    bool                  goOn = true;
    std::function<void()> onRefresh;

private:
    // Counts first, so the callback sees 1 on the first refresh. The answer is read after the
    // callback, which can therefore refuse the very refresh it runs in.
    bool updateUI() override
    {
        ++refreshes;

        if( onRefresh )
            onRefresh();

        return goOn;
    }
};
} // namespace


TEST( ProgressReporterBase, CurrentProgressCombinesPhases )
{
    struct CASE
    {
        const char*                               name;
        int                                       phases;
        std::function<void( PROGRESS_REPORTER& )> steps;
        int                                       expected;
    };

    // The expected value is (finished phases + progress of the current one) / phases * 1000.
    // BeginPhase counts from 0, so half of the third of four phases gives (2 + 0.5) / 4 = 625.
    // Zero phases, zero steps and a NaN give 0.
    const std::vector<CASE> cases = {
        { "nothing done", 3, []( PROGRESS_REPORTER& ) {}, 0 },
        { "half of the only phase", 1, []( PROGRESS_REPORTER& r ) { r.SetCurrentProgress( 0.5 ); }, 500 },
        { "half of the third of four phases", 4,
          []( PROGRESS_REPORTER& r )
          {
              r.BeginPhase( 2 );
              r.SetCurrentProgress( 0.5 );
          },
          625 },
        { "advancing a phase drops its progress", 2,
          []( PROGRESS_REPORTER& r )
          {
              r.SetCurrentProgress( 0.5 );
              r.AdvancePhase();
          },
          500 },
        { "counted steps", 1,
          []( PROGRESS_REPORTER& r )
          {
              r.SetMaxProgress( 4 );
              r.AdvanceProgress();
              r.AdvanceProgress();
              r.AdvanceProgress();
          },
          750 },
        { "added phases", 1,
          []( PROGRESS_REPORTER& r )
          {
              r.AddPhases( 1 );
              r.SetCurrentProgress( 1.0 );
          },
          500 },
        { "new number of phases", 1,
          []( PROGRESS_REPORTER& r )
          {
              r.SetNumPhases( 10 );
              r.BeginPhase( 9 );
          },
          900 },
        // Out-of-range input is passed on for the display to judge.
        { "just above the end", 1, []( PROGRESS_REPORTER& r ) { r.SetCurrentProgress( 1.001 ); }, 1001 },
        { "far above the end", 1, []( PROGRESS_REPORTER& r ) { r.SetCurrentProgress( 5.0 ); }, 5000 },
        { "negative", 1, []( PROGRESS_REPORTER& r ) { r.SetCurrentProgress( -0.1 ); }, -100 },
        { "not a number", 1, []( PROGRESS_REPORTER& r ) { r.SetCurrentProgress( std::nan( "" ) ); }, 0 },
        { "no phases", 0, []( PROGRESS_REPORTER& r ) { r.SetCurrentProgress( 0.5 ); }, 0 },
        { "no steps", 1, []( PROGRESS_REPORTER& r ) { r.SetMaxProgress( 0 ); r.AdvanceProgress(); }, 0 },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        COUNTING_REPORTER reporter( c.phases );
        c.steps( reporter );
        EXPECT_EQ( reporter.CurrentProgress(), c.expected );
    }
}


TEST( ProgressReporterBase, MessageChangedOnlyWhenTheTextChanges )
{
    COUNTING_REPORTER reporter( 2 );
    EXPECT_FALSE( reporter.MessageChanged() );

    reporter.Report( wxS( "Loading" ) );
    EXPECT_TRUE( reporter.MessageChanged() );

    // Reporting the same text again does not reset the flag; whoever shows the message has to
    // clear it.
    reporter.ClearMessageChanged();
    reporter.Report( wxS( "Loading" ) );
    EXPECT_FALSE( reporter.MessageChanged() );

    reporter.AdvancePhase( wxS( "Saving" ) );
    EXPECT_TRUE( reporter.MessageChanged() );
    // One of two phases is finished, which gives 500; passing a message along does not change the
    // arithmetic.
    EXPECT_EQ( reporter.CurrentProgress(), 500 );
}


TEST( ProgressReporterBase, RefreshingAndCancelling )
{
    COUNTING_REPORTER reporter( 1 );
    EXPECT_TRUE( reporter.KeepRefreshing() );
    EXPECT_EQ( reporter.refreshes, 1 );
    EXPECT_FALSE( reporter.IsCancelled() );

    // Waiting refreshes until the counted steps are done.
    reporter.SetMaxProgress( 3 );
    // Every refresh completes one step, so the wait for three steps takes three refreshes. With
    // the one made earlier that is 4.
    reporter.onRefresh = [&]() { reporter.AdvanceProgress(); };
    EXPECT_TRUE( reporter.KeepRefreshing( true ) );
    EXPECT_EQ( reporter.refreshes, 4 );
    EXPECT_EQ( reporter.CurrentProgress(), 1000 );

    // A refused refresh cancels for good.
    reporter.onRefresh = nullptr;
    reporter.goOn = false;
    EXPECT_FALSE( reporter.KeepRefreshing() );
    EXPECT_TRUE( reporter.IsCancelled() );

    // The display agrees again, but the earlier refusal stays in force.
    reporter.goOn = true;
    EXPECT_FALSE( reporter.KeepRefreshing() );
    EXPECT_TRUE( reporter.IsCancelled() );
}


TEST( ProgressReporterBase, WaitingStopsAtARefusedRefresh )
{
    COUNTING_REPORTER reporter( 1 );
    reporter.SetMaxProgress( 10 );
    // Nothing advances the 10 steps, so the wait can end solely through the refusal at the second
    // refresh.
    reporter.onRefresh = [&]()
    {
        if( reporter.refreshes == 2 )
            reporter.goOn = false;
    };

    EXPECT_FALSE( reporter.KeepRefreshing( true ) );
    EXPECT_EQ( reporter.refreshes, 2 );
}


TEST( ProgressReporterBase, ReportsFromManyThreads )
{
    const int         threads = 4;
    const int         steps = 5000;
    COUNTING_REPORTER reporter( 1 );
    // 4 * 5000 = 20000 steps, so full progress at the end needs the counts of all four workers.
    reporter.SetMaxProgress( threads * steps );

    std::vector<std::thread> workers;

    for( int t = 0; t < threads; ++t )
    {
        workers.emplace_back(
                [&reporter, t, steps]()
                {
                    for( int i = 0; i < steps; ++i )
                    {
                        reporter.AdvanceProgress();
                        reporter.Report( wxString::Format( wxS( "worker %d step %d" ), t, i ) );
                    }
                } );
    }

    // The workers use the reporter by reference, so they must finish before it is read for the
    // final result or goes out of scope.
    for( std::thread& worker : workers )
        worker.join();

    EXPECT_EQ( reporter.CurrentProgress(), 1000 );
    EXPECT_TRUE( reporter.MessageChanged() );
}


TEST( ProgressReporterBase, PhasesNeverWaitForTheMessageLock )
{
    COUNTING_REPORTER           reporter( 1 );
    // Held by this thread to the end of the test. If SetNumPhases or AdvancePhase needed the lock,
    // the task would not be ready within the five seconds.
    std::lock_guard<std::mutex> held( reporter.Mutex() );

    // A derived class may hold the lock for its own queue while a worker changes phases.
    auto phases = std::async( std::launch::async,
                              [&]()
                              {
                                  reporter.SetNumPhases( 4 );
                                  reporter.AdvancePhase();
                              } );

    ASSERT_EQ( phases.wait_for( std::chrono::seconds( 5 ) ), std::future_status::ready );
    // Read while the lock is still held, so this call must do without it as well. One of four
    // phases is done: 250.
    EXPECT_EQ( reporter.CurrentProgress(), 250 );
}


TEST( ProgressReporterBase, AWaitOutlastsACancel )
{
    struct CASE
    {
        const char* name;
        // The refresh counter is at least 1 inside the callback, so 0 matches no refresh.
        int         finishAt;  ///< refresh at which the work completes, 0: never
        int         refuseAt;  ///< refresh the display refuses, 0: never
        int         refreshes;
        bool        result;
    };

    // Both waits start cancelled and return false, but neither ends at once. The first goes on to
    // refresh 3, where the single step is counted; the second goes on to refresh 4, where the
    // display refuses.
    const std::vector<CASE> cases = {
        { "the work ends", 3, 0, 3, false },
        { "the display refuses", 0, 4, 4, false },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        COUNTING_REPORTER reporter( 1 );
        reporter.SetMaxProgress( 1 );
        reporter.Cancel();
        reporter.onRefresh = [&]()
        {
            if( reporter.refreshes == c.finishAt )
                reporter.AdvanceProgress();

            if( reporter.refreshes == c.refuseAt )
                reporter.goOn = false;
        };

        EXPECT_EQ( reporter.KeepRefreshing( true ), c.result );
        EXPECT_EQ( reporter.refreshes, c.refreshes );
    }

    // Without waiting a cancelled reporter still refreshes once.
    COUNTING_REPORTER reporter( 1 );
    reporter.Cancel();
    EXPECT_FALSE( reporter.KeepRefreshing() );
    EXPECT_EQ( reporter.refreshes, 1 );
}
