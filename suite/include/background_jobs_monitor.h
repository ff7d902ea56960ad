#ifndef BACKGROUND_JOBS_MONITOR_H
#define BACKGROUND_JOBS_MONITOR_H

#include <vector>

class QOSTATUSBAR;

/// Tells the registered status bars about long-running background jobs.
class BACKGROUND_JOBS_MONITOR
{
public:
    void RegisterStatusBar( QOSTATUSBAR* aStatusBar );
    void UnregisterStatusBar( QOSTATUSBAR* aStatusBar );

    const std::vector<QOSTATUSBAR*>& StatusBars() const { return m_statusBars; }

private:
    std::vector<QOSTATUSBAR*> m_statusBars;
};

BACKGROUND_JOBS_MONITOR& GetBackgroundJobMonitor();

#endif
