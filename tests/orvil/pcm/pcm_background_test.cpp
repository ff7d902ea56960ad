/*
 * Runs the package manager's background update check against a test server and looks at the counts
 * it reports, the requests it makes and the way it stops. The tests publish packages in fake
 * repositories, write the list of installed ones and build a TEST_PCM whose callback stores its
 * counts in a REPORTS. The check runs on another thread, so a test waits for the job to end, or
 * for a request to arrive, before it stops the check and reads the results.
 */
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "pcm_repository_fixture.h"

using namespace pcm_test;

namespace
{
using ROUTE = REPOSITORY_SERVER::ROUTE;

/// The counts a check reported and the threads it reported them on.
struct REPORTS
{
    std::mutex                   mutex;
    std::vector<int>             counts;
    std::vector<std::thread::id> threads;

    // Both vectors grow under one lock, so counts[i] and threads[i] describe the same report.
    void Add( int aCount )
    {
        std::lock_guard<std::mutex> lock( mutex );
        counts.push_back( aCount );
        threads.push_back( std::this_thread::get_id() );
    }

    std::vector<int> Counts()
    {
        std::lock_guard<std::mutex> lock( mutex );
        return counts;
    }
};


std::string idOf( const FAKE_REPOSITORY& aRepo )
{
    return std::string( aRepo.Id().utf8_string() );
}


// Offers 2.0 beside 1.0, so a package installed at 1.0 has an update waiting.
json withUpdate( const std::string& aIdentifier )
{
    return Package( aIdentifier, json::array( { Version( "2.0" ), Version( "1.0" ) } ) );
}
} // namespace


class PcmBackground : public PCM_FIXTURE
{
protected:
    void TearDown() override
    {
        // Waits for running jobs before the base class takes the fixture down. EXPECT_TRUE does
        // not return on failure as ASSERT_TRUE would, so the base TearDown() still runs after a
        // failed wait.
        EXPECT_TRUE( WaitForNoJobs() );
        PCM_FIXTURE::TearDown();
    }
};


TEST_F( PcmBackground, CountsUnpinnedUpdatesOfEveryReachableRepository )
{
    REPOSITORY_SERVER server;
    FAKE_REPOSITORY   broken( server, "/broken" );
    FAKE_REPOSITORY   good( server, "/good" );
    FAKE_REPOSITORY   idle( server, "/idle" );
    FAKE_REPOSITORY   pinnedOnly( server, "/pinned" );

    // "/broken" serves nothing: its fetch fails and the check goes on.
    good.Publish( json::array( { withUpdate( "com.a" ), withUpdate( "com.b" ), withUpdate( "com.p" ),
                                 Package( "com.c" ) } ) );
    idle.Publish( json::array( { withUpdate( "com.x" ) } ) );
    pinnedOnly.Publish( json::array( { withUpdate( "com.q" ) } ) );

    // Two updates count, com.a and com.b. com.p and com.q are pinned, com.c has nothing newer on
    // offer, and com.d belongs to the repository whose fetch fails.
    WriteInstalled( { Installed( Package( "com.a" ), "1.0", idOf( good ) ),
                      Installed( Package( "com.b" ), "1.0", idOf( good ) ),
                      Installed( Package( "com.p" ), "1.0", idOf( good ), true ),
                      Installed( Package( "com.c" ), "1.0", idOf( good ) ),
                      Installed( Package( "com.d" ), "1.0", idOf( broken ) ),
                      Installed( Package( "com.q" ), "1.0", idOf( pinnedOnly ), true ),
                      Installed( Package( "com.f" ), "1.0", "" ) } );

    // Declared before pcm and so destroyed after it: the callback holds a reference to reports and
    // may run until pcm is gone.
    REPORTS  reports;
    TEST_PCM pcm( [&]( int aCount ) { reports.Add( aCount ); } );
    pcm.SetRepositoryList( { { wxS( "Broken" ), broken.Url() },
                             { wxS( "Good" ), good.Url() },
                             { wxS( "Idle" ), idle.Url() },
                             { wxS( "Pinned" ), pinnedOnly.Url() } } );

    pcm.RunBackgroundUpdate();
    pcm.RunBackgroundUpdate(); // a second start while one runs is not a second check
    // The wait comes before the stop because a stop cancels a check still under way, and then no
    // count would arrive.
    ASSERT_TRUE( WaitForNoJobs() );
    pcm.StopBackgroundUpdate();

    ASSERT_EQ( reports.Counts(), std::vector<int>{ 2 } );
    EXPECT_NE( reports.threads[0], std::this_thread::get_id() );
    EXPECT_EQ( broken.Requests( broken.RepositoryPath() ), 1 );
    EXPECT_EQ( good.Requests( good.RepositoryPath() ), 1 );
    EXPECT_EQ( good.Requests( good.PackagesPath() ), 1 );
    EXPECT_EQ( idle.Requests( idle.RepositoryPath() ), 0 ) << "no installed package came from it";
    EXPECT_EQ( pinnedOnly.Requests( pinnedOnly.RepositoryPath() ), 0 ) << "only pinned packages came from it";

    // A finished check is not run again until stopped; after a stop the next one uses the memory cache.
    pcm.RunBackgroundUpdate();
    ASSERT_TRUE( WaitForNoJobs() );
    pcm.StopBackgroundUpdate();
    EXPECT_EQ( reports.Counts(), ( std::vector<int>{ 2, 2 } ) );
    EXPECT_EQ( good.Requests( good.RepositoryPath() ), 1 );
    EXPECT_EQ( broken.Requests( broken.RepositoryPath() ), 2 ) << "a failed repository is tried again";
}


TEST_F( PcmBackground, NothingInstalledOrEverythingPinned )
{
    REPOSITORY_SERVER server;
    FAKE_REPOSITORY   repo( server );
    repo.Publish( json::array( { withUpdate( "com.a" ) } ) );

    for( bool pinned : { false, true } )
    {
        SCOPED_TRACE( pinned ? "all pinned" : "nothing installed" );
        Reset();

        if( pinned )
            WriteInstalled( { Installed( Package( "com.a" ), "1.0", idOf( repo ), true ) } );

        REPORTS  reports;
        TEST_PCM pcm( [&]( int aCount ) { reports.Add( aCount ); } );
        pcm.SetRepositoryList( { { wxS( "Main" ), repo.Url() } } );

        pcm.RunBackgroundUpdate();
        ASSERT_TRUE( WaitForNoJobs() );
        pcm.StopBackgroundUpdate();

        // With nothing installed the callback is not called at all; with pinned packages alone it
        // is called once, with 0. Neither case requests the repository.
        EXPECT_EQ( reports.Counts(), pinned ? std::vector<int>{ 0 } : std::vector<int>{} );
        EXPECT_EQ( repo.Requests( repo.RepositoryPath() ), 0 );
    }
}


TEST_F( PcmBackground, AStopWaitsForTheFetchAndReportsNothing )
{
    REPOSITORY_SERVER server;
    FAKE_REPOSITORY   repo( server );
    repo.Publish( json::array( { withUpdate( "com.a" ) } ) );

    // The package list arrives slowly, in parts.
    ROUTE slow;
    slow.body = json{ { "packages", json::array( { withUpdate( "com.a" ) } ) } }.dump();
    // At 16 bytes every 50 ms a body of 800 bytes would take about 2.5 s, which leaves time to
    // stop the check in mid-transfer.
    slow.chunkSize = 16;
    slow.chunkDelayMs = 50;
    server.Serve( repo.PackagesPath(), slow );
    // The package list is now a body dumped here, so the repository document drops its hash
    // instead of naming one that may not match. serveRepository() has to follow the edit for the
    // served document to show it.
    repo.Repository()["packages"].erase( "sha256" );
    repo.serveRepository();

    WriteInstalled( { Installed( Package( "com.a" ), "1.0", idOf( repo ) ) } );

    REPORTS  reports;
    TEST_PCM pcm( [&]( int aCount ) { reports.Add( aCount ); } );
    pcm.SetRepositoryList( { { wxS( "Main" ), repo.Url() } } );
    pcm.RunBackgroundUpdate();

    auto end = std::chrono::steady_clock::now() + std::chrono::seconds( 20 );

    // Polls until the package list is requested, so the stop falls inside the fetch and not before
    // it. The 20 s deadline keeps the test from hanging if no request comes.
    while( repo.Requests( repo.PackagesPath() ) == 0 && std::chrono::steady_clock::now() < end )
        std::this_thread::sleep_for( std::chrono::milliseconds( 2 ) );

    ASSERT_EQ( repo.Requests( repo.PackagesPath() ), 1 );

    // While it runs the check is a job of the program.
    auto jobs = Pgm().GetBackgroundJobsMonitor().Jobs();
    ASSERT_EQ( jobs.size(), 1u );
    EXPECT_EQ( jobs[0]->m_name, wxS( "PCM Update" ) );

    pcm.StopBackgroundUpdate();

    // Joined: the job is gone and nothing was reported, now or later.
    EXPECT_TRUE( Pgm().GetBackgroundJobsMonitor().Jobs().empty() );
    // jobs is a copy of the monitor's list, so it still has the entry after that list is empty.
    EXPECT_TRUE( jobs[0]->m_reporter->IsCancelled() );
    std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
    EXPECT_TRUE( reports.Counts().empty() );

    // A new start after the stop checks again.
    server.ServeFile( repo.PackagesPath(), slow.body );
    pcm.RunBackgroundUpdate();
    ASSERT_TRUE( WaitForNoJobs() );
    pcm.StopBackgroundUpdate();
    EXPECT_EQ( reports.Counts(), std::vector<int>{ 1 } );
}


TEST_F( PcmBackground, TheDestructorStopsTheCheck )
{
    REPOSITORY_SERVER server;
    FAKE_REPOSITORY   repo( server );
    repo.Publish( json::array( { withUpdate( "com.a" ) } ) );

    ROUTE stalled;
    stalled.stallBeforeHeaders = true;
    stalled.after = REPOSITORY_SERVER::AFTER::STALL;
    server.Serve( repo.RepositoryPath(), stalled );

    WriteInstalled( { Installed( Package( "com.a" ), "1.0", idOf( repo ) ) } );

    REPORTS reports;

    {
        // The inner scope destroys pcm while the stalled request is pending, with no call to
        // StopBackgroundUpdate(). reports lives outside it and can be read afterwards.
        TEST_PCM pcm( [&]( int aCount ) { reports.Add( aCount ); } );
        pcm.SetRepositoryList( { { wxS( "Main" ), repo.Url() } } );
        pcm.RunBackgroundUpdate();

        auto end = std::chrono::steady_clock::now() + std::chrono::seconds( 20 );

        while( repo.Requests( repo.RepositoryPath() ) == 0 && std::chrono::steady_clock::now() < end )
            std::this_thread::sleep_for( std::chrono::milliseconds( 2 ) );
    }

    // Read at once, without WaitForNoJobs(): the destructor must have ended the job before it
    // returned.
    EXPECT_TRUE( Pgm().GetBackgroundJobsMonitor().Jobs().empty() );
    EXPECT_TRUE( reports.Counts().empty() );
}
