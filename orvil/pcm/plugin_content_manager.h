#ifndef PLUGIN_CONTENT_MANAGER_H
#define PLUGIN_CONTENT_MANAGER_H

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <wx/string.h>

/**
 * Engine of the plugin and content manager: the package repositories and the background check
 * for package updates. The check runs on a thread of its own and reports the number of packages
 * with updates through the callback given at construction, on that thread: the receiver hands the
 * number to the GUI thread itself.
 */
class PLUGIN_CONTENT_MANAGER
{
public:
    /// Takes the number of packages that have an update; called from the update thread.
    using UPDATE_COUNT_CALLBACK = std::function<void( int aCount )>;

    /// Counts the installed packages that have an update; runs on the update thread and should
    /// return soon once aCancel is set.
    using UPDATE_COUNTER = std::function<int( const std::atomic<bool>& aCancel )>;

    using REPOSITORY_LIST = std::vector<std::pair<wxString, wxString>>;

    explicit PLUGIN_CONTENT_MANAGER( UPDATE_COUNT_CALLBACK aAvailableUpdateCallback );

    /// Stops a running update check first.
    ~PLUGIN_CONTENT_MANAGER();

    PLUGIN_CONTENT_MANAGER( const PLUGIN_CONTENT_MANAGER& ) = delete;
    PLUGIN_CONTENT_MANAGER& operator=( const PLUGIN_CONTENT_MANAGER& ) = delete;

    /// Replaces the repository list (name and address of each).
    void SetRepositoryList( const REPOSITORY_LIST& aList );
    REPOSITORY_LIST GetRepositoryList() const;

    /// Starts the background update check unless one runs.
    void RunBackgroundUpdate();

    /// When the update thread runs, cancels it and waits for it.
    void StopBackgroundUpdate();

    /// Whether an update check is running.
    bool IsUpdateRunning() const { return m_updateRunning; }

    /// Recomputes the package installation root from the environment.
    void Update3rdPartyPath();

    /// Replaces how updates are counted. Without a counter no installed package is known, so
    /// the check reports 0.
    void SetUpdateCounter( UPDATE_COUNTER aCounter );

private:
    UPDATE_COUNT_CALLBACK m_availableUpdateCallback;
    UPDATE_COUNTER        m_counter;
    REPOSITORY_LIST       m_repositories;
    mutable std::mutex    m_mutex;
    std::thread           m_updateThread;
    std::atomic<bool>     m_updateRunning;
    std::atomic<bool>     m_updateCancel;
};

#endif
