#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <pcm/plugin_content_manager.h>

namespace
{
/// A gate the update thread waits at until the test opens it.
class GATE
{
public:
    void Open()
    {
        std::lock_guard<std::mutex> lock( m_mutex );
        m_open = true;
        m_changed.notify_all();
    }

    /// Waits until open or aCancel; whether it opened.
    bool Wait( const std::atomic<bool>& aCancel )
    {
        std::unique_lock<std::mutex> lock( m_mutex );

        while( !m_open && !aCancel )
            m_changed.wait_for( lock, std::chrono::milliseconds( 5 ) );

        return m_open;
    }

private:
    std::mutex              m_mutex;
    std::condition_variable m_changed;
    bool                    m_open = false;
};


/// Waits until aPcm's check has ended on its own, then joins its thread.
void finish( PLUGIN_CONTENT_MANAGER& aPcm )
{
    while( aPcm.IsUpdateRunning() )
        std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );

    aPcm.StopBackgroundUpdate();
}


struct REPORTS
{
    std::mutex                   mutex;
    std::vector<int>             counts;
    std::vector<std::thread::id> threads;

    void Add( int aCount )
    {
        std::lock_guard<std::mutex> lock( mutex );
        counts.push_back( aCount );
        threads.push_back( std::this_thread::get_id() );
    }
};
} // namespace


TEST( PluginContentManager, ReportsTheCountFromItsOwnThreadOncePerCheck )
{
    REPORTS                reports;
    GATE                   gate;
    std::atomic<int>       counted{ 0 };
    PLUGIN_CONTENT_MANAGER pcm( [&]( int aCount ) { reports.Add( aCount ); } );

    pcm.SetUpdateCounter(
            [&]( const std::atomic<bool>& aCancel )
            {
                ++counted;
                gate.Wait( aCancel );
                return 3;
            } );

    pcm.RunBackgroundUpdate();
    EXPECT_TRUE( pcm.IsUpdateRunning() );

    // A second start while one runs is not a second check.
    pcm.RunBackgroundUpdate();

    gate.Open();
    finish( pcm );

    ASSERT_EQ( reports.counts, std::vector<int>{ 3 } );
    EXPECT_NE( reports.threads[0], std::this_thread::get_id() );
    EXPECT_EQ( counted, 1 );
    EXPECT_FALSE( pcm.IsUpdateRunning() );

    // Once finished, a new check runs again.
    pcm.RunBackgroundUpdate();
    finish( pcm );
    EXPECT_EQ( counted, 2 );
    EXPECT_EQ( reports.counts, ( std::vector<int>{ 3, 3 } ) );
}


TEST( PluginContentManager, StoppingOrFailingReportsNothing )
{
    REPORTS reports;

    {
        PLUGIN_CONTENT_MANAGER pcm( [&]( int aCount ) { reports.Add( aCount ); } );
        GATE                   never;
        pcm.SetUpdateCounter(
                [&]( const std::atomic<bool>& aCancel )
                {
                    never.Wait( aCancel );
                    return 5;
                } );

        pcm.RunBackgroundUpdate();
        pcm.StopBackgroundUpdate();
    }

    {
        PLUGIN_CONTENT_MANAGER pcm( [&]( int aCount ) { reports.Add( aCount ); } );
        pcm.SetUpdateCounter( []( const std::atomic<bool>& ) -> int { throw std::runtime_error( "offline" ); } );
        pcm.RunBackgroundUpdate();
        finish( pcm );
    }

    {
        // The destructor stops a running check before the engine goes.
        GATE never;
        auto pcm = std::make_unique<PLUGIN_CONTENT_MANAGER>( [&]( int aCount ) { reports.Add( aCount ); } );
        pcm->SetUpdateCounter(
                [&]( const std::atomic<bool>& aCancel )
                {
                    never.Wait( aCancel );
                    return 7;
                } );
        pcm->RunBackgroundUpdate();
        pcm.reset();
    }

    EXPECT_TRUE( reports.counts.empty() );

    // Without a counter no package is known to have an update.
    PLUGIN_CONTENT_MANAGER plain( [&]( int aCount ) { reports.Add( aCount ); } );
    plain.RunBackgroundUpdate();
    finish( plain );
    EXPECT_EQ( reports.counts, std::vector<int>{ 0 } );
}
