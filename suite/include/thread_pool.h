#ifndef THREAD_POOL_H
#define THREAD_POOL_H

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/// A fixed set of worker threads running queued tasks in order.
class THREAD_POOL
{
public:
    /// aThreads 0 means one thread per processor (at least two).
    explicit THREAD_POOL( unsigned aThreads = 0 );

    /// Waits for every queued and running task, then ends the workers.
    ~THREAD_POOL();

    THREAD_POOL( const THREAD_POOL& ) = delete;
    THREAD_POOL& operator=( const THREAD_POOL& ) = delete;

    void detach_task( std::function<void()> aTask );

    template <typename F>
    auto submit_task( F&& aTask ) -> std::future<decltype( aTask() )>
    {
        using R = decltype( aTask() );
        auto task = std::make_shared<std::packaged_task<R()>>( std::forward<F>( aTask ) );
        std::future<R> result = task->get_future();
        detach_task( [task]() { ( *task )(); } );
        return result;
    }

    /// Drops every task that has not started.
    void purge();

    /// Blocks until no task runs and none is queued.
    void wait();

    size_t   get_tasks_queued() const;
    size_t   get_tasks_running() const;
    unsigned get_thread_count() const { return static_cast<unsigned>( m_workers.size() ); }

private:
    void worker();

    mutable std::mutex                m_mutex;
    std::condition_variable           m_taskAvailable;
    std::condition_variable           m_tasksDone;
    std::deque<std::function<void()>> m_queue;
    std::vector<std::thread>          m_workers;
    size_t                            m_running = 0;
    bool                              m_stopping = false;
};

/// The process-wide pool for background work.
THREAD_POOL& GetOrvilThreadPool();

#endif
