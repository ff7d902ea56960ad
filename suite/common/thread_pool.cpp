/*
 * Runs queued tasks on a fixed set of worker threads, which take them in the order they were
 * added. One mutex guards the queue, the running count and the stop flag. One condition wakes
 * workers for new tasks, and another wakes callers of wait(). Destruction waits for the remaining
 * work before it stops and joins the workers.
 */
#include <thread_pool.h>

#include <algorithm>

THREAD_POOL::THREAD_POOL( unsigned aThreads )
{
    unsigned count = aThreads ? aThreads : std::max( 2u, std::thread::hardware_concurrency() );

    for( unsigned i = 0; i < count; ++i )
        m_workers.emplace_back( [this]() { worker(); } );
}


THREAD_POOL::~THREAD_POOL()
{
    wait();

    {
        std::lock_guard<std::mutex> lock( m_mutex );
        m_stopping = true;
    }

    m_taskAvailable.notify_all();

    for( std::thread& thread : m_workers )
        thread.join();
}


void THREAD_POOL::detach_task( std::function<void()> aTask )
{
    {
        std::lock_guard<std::mutex> lock( m_mutex );
        m_queue.push_back( std::move( aTask ) );
    }

    m_taskAvailable.notify_one();
}


void THREAD_POOL::purge()
{
    std::lock_guard<std::mutex> lock( m_mutex );
    // Only tasks that have not started are dropped; wait() still blocks until the running ones
    // end.
    m_queue.clear();
    m_tasksDone.notify_all();
}


void THREAD_POOL::wait()
{
    std::unique_lock<std::mutex> lock( m_mutex );
    m_tasksDone.wait( lock, [this]() { return m_queue.empty() && m_running == 0; } );
}


size_t THREAD_POOL::get_tasks_queued() const
{
    std::lock_guard<std::mutex> lock( m_mutex );
    return m_queue.size();
}


size_t THREAD_POOL::get_tasks_running() const
{
    std::lock_guard<std::mutex> lock( m_mutex );
    return m_running;
}


void THREAD_POOL::worker()
{
    std::unique_lock<std::mutex> lock( m_mutex );

    while( true )
    {
        m_taskAvailable.wait( lock, [this]() { return m_stopping || !m_queue.empty(); } );

        // Waking with an empty queue means that a stop was requested.
        if( m_queue.empty() )
            return;

        std::function<void()> task = std::move( m_queue.front() );
        m_queue.pop_front();
        // Counted before the lock is released, so wait() cannot see an empty queue and a zero
        // count while this task is still to run.
        ++m_running;
        lock.unlock();

        try
        {
            task();
        }
        catch( ... )
        {
            // A task's failure is its own business; the worker carries on.
        }

        lock.lock();
        --m_running;

        if( m_running == 0 && m_queue.empty() )
            m_tasksDone.notify_all();
    }
}


THREAD_POOL& GetOrvilThreadPool()
{
    static THREAD_POOL pool;
    return pool;
}
