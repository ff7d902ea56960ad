#ifndef UPDATE_MANAGER_H
#define UPDATE_MANAGER_H

#include <atomic>
#include <functional>
#include <future>

class wxWindow;

/**
 * Checks for a newer version of the program. The check runs on the shared thread pool, one at a
 * time; what it finds goes back to the GUI thread as calls queued on the parent window.
 */
class UPDATE_MANAGER
{
public:
    /// The check itself, run on the pool: aManual tells a check the user asked for; it should
    /// return soon once aCancel is set. It returns the work to run on the GUI thread afterwards
    /// (empty for nothing), which gets the parent window.
    using CHECK = std::function<std::function<void( wxWindow* aParent )>( bool aManual,
                                                                         const std::atomic<bool>& aCancel )>;

    /// Without a check function there is no update service to ask, and a check finds nothing.
    explicit UPDATE_MANAGER( CHECK aCheck = CHECK() );

    /// Cancels a running check and waits for it.
    ~UPDATE_MANAGER();

    UPDATE_MANAGER( const UPDATE_MANAGER& ) = delete;
    UPDATE_MANAGER& operator=( const UPDATE_MANAGER& ) = delete;

    /// Starts a check for aParent unless one runs; a request while one runs is logged and dropped.
    /// aParent must outlive this checker (the frame that owns it).
    void CheckForUpdate( wxWindow* aParent, bool aManual );

    bool IsWorking() const { return m_working; }

private:
    CHECK             m_check;
    std::atomic<bool> m_working;
    std::atomic<bool> m_cancel;
    std::future<void> m_task;
};

#endif
