#ifndef BACKGROUND_JOBS_MONITOR_H
#define BACKGROUND_JOBS_MONITOR_H

#include <memory>
#include <mutex>
#include <vector>

#include <wx/string.h>

#include <progress_reporter.h>

class QOSTATUSBAR;

/// The progress of a background job; nothing is drawn, the cancel flag may be set from any thread.
class BACKGROUND_JOB_REPORTER : public PROGRESS_REPORTER_BASE
{
public:
    BACKGROUND_JOB_REPORTER() : PROGRESS_REPORTER_BASE( 1 ) {}

    /// Asks the job to stop; it reads IsCancelled() between its steps.
    void Cancel() { m_cancelled = true; }

    /// The job's current message.
    wxString GetMessage()
    {
        std::lock_guard<std::mutex> lock( m_mutex );
        return m_rptMessage;
    }

private:
    bool updateUI() override { return !m_cancelled; }
};


/// One long-running job of the program, shown while it runs.
struct BACKGROUND_JOB
{
    wxString                                 m_name;
    std::shared_ptr<BACKGROUND_JOB_REPORTER> m_reporter;
};


/// Tells the registered status bars about long-running background jobs. Jobs may be created and
/// removed from any thread.
class BACKGROUND_JOBS_MONITOR
{
public:
    void RegisterStatusBar( QOSTATUSBAR* aStatusBar );
    void UnregisterStatusBar( QOSTATUSBAR* aStatusBar );

    const std::vector<QOSTATUSBAR*>& StatusBars() const { return m_statusBars; }

    /// Registers a job titled aName with a fresh progress reporter.
    std::shared_ptr<BACKGROUND_JOB> Create( const wxString& aName );

    /// Forgets aJob; a job that is not registered is ignored.
    void Remove( const std::shared_ptr<BACKGROUND_JOB>& aJob );

    /// The registered jobs, oldest first.
    std::vector<std::shared_ptr<BACKGROUND_JOB>> Jobs() const;

private:
    std::vector<QOSTATUSBAR*>                    m_statusBars;
    mutable std::mutex                           m_jobsMutex;
    std::vector<std::shared_ptr<BACKGROUND_JOB>> m_jobs;
};

/// The program's one monitor, also reached through PGM_BASE::GetBackgroundJobsMonitor.
BACKGROUND_JOBS_MONITOR& GetBackgroundJobMonitor();

#endif
