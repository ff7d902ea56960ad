/*
 * Keeps both workers of a two-thread pool busy so that later tasks must queue, then purges the
 * queue and waits. Atomics shared by the lambdas steer the workers and count what ran.
 */
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <thread_pool.h>

TEST( ThreadPool, PurgeDropsQueuedTasksAndWaitLetsRunningOnesFinish )
{
    THREAD_POOL pool( 2 );

    std::atomic<bool> release{ false };
    std::atomic<int>  started{ 0 };
    std::atomic<int>  finished{ 0 };
    std::atomic<int>  dropped{ 0 };

    for( int i = 0; i < 2; ++i )
    {
        pool.detach_task(
                [&]()
                {
                    ++started;

                    while( !release )
                        std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );

                    ++finished;
                } );
    }

    // Both blocking tasks must be running before more are added; one still queued would upset the
    // counts and be purged.
    while( started < 2 )
        std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );

    for( int i = 0; i < 5; ++i )
        pool.detach_task( [&]() { ++dropped; } );

    EXPECT_EQ( pool.get_tasks_running(), 2u );
    EXPECT_EQ( pool.get_tasks_queued(), 5u );

    pool.purge();
    EXPECT_EQ( pool.get_tasks_queued(), 0u );

    // wait() blocks this thread, so another one has to release the workers. The delay gives wait()
    // time to start first.
    std::thread releaser(
            [&]()
            {
                std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
                release = true;
            } );

    pool.wait();
    EXPECT_EQ( finished, 2 ) << "wait returns only after the running tasks";
    EXPECT_EQ( dropped, 0 );
    releaser.join();

    std::future<int> answer = pool.submit_task( []() { return 42; } );
    EXPECT_EQ( answer.get(), 42 ) << "the pool keeps working after a purge";
}
