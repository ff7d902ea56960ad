#ifndef JOBS_RUNNER_H
#define JOBS_RUNNER_H

#include <vector>

#include <wx/string.h>

#include <progress/wx_progress_reporters.h>
#include <reporter.h>

class JOB;
class JOBSET;
class PROJECT;
class QOWAY;
struct JOBSET_DESTINATION;
struct JOBSET_JOB;

/// Collects the messages of one job of a run; the destination keeps it until its next run.
class JOBSET_OUTPUT_REPORTER : public WX_STRING_REPORTER
{
public:
    /// aWorkFolder ends with the path separator; aProgressReporter may be null.
    JOBSET_OUTPUT_REPORTER( const wxString& aWorkFolder, PROGRESS_REPORTER* aProgressReporter );
    ~JOBSET_OUTPUT_REPORTER() override;

    /// Drops debug messages, shows warnings with the work folder cut out of them, and passes
    /// the rest to the progress window too.
    REPORTER& Report( const wxString& aText, SEVERITY aSeverity = RPT_SEVERITY_UNDEFINED ) override;

private:
    wxString           m_workFolder;
    bool               m_keepDebug;
    PROGRESS_REPORTER* m_progressReporter;
};


/// The "Running Jobs" window: the running job's title with its latest message under it.
class JOBS_PROGRESS_REPORTER : public WX_PROGRESS_REPORTER
{
public:
    JOBS_PROGRESS_REPORTER( wxWindow* aParent, const wxString& aTitle, int aNumPhases, int aCanAbort,
                            bool aReserveSpace );

    /// Phase steps do not move the bar.
    void AdvancePhase() override {}
    using PROGRESS_REPORTER_BASE::AdvancePhase;

    void Report( const wxString& aMessage ) override;

    wxString m_jobTitle;
};


/// Runs the jobs of a job set destination by destination and delivers their outputs.
class JOBS_RUNNER
{
public:
    /// aReporter receives the run report and must not be null.
    JOBS_RUNNER( QOWAY* aQoway, JOBSET* aJobset, PROJECT* aProject, REPORTER* aReporter,
                 JOBS_PROGRESS_REPORTER* aProgressReporter );

    /// Runs every destination, also after one failed; true when all succeeded.
    bool RunJobsAllDestinations( bool aBail = false );

    /// Runs the jobs of aDestination in a fresh work folder and delivers their outputs; with
    /// aBail the first failing job ends the run.
    bool RunJobsForDestination( JOBSET_DESTINATION* aDestination, bool aBail = false );

    /// Runs a shell command; its exit status, -1 when it cannot start, 4 when its output file
    /// cannot be written.
    int RunExecuteCommandJob( const JOBSET_JOB* aJob, REPORTER* aReporter, PROJECT* aProject );

    /// Copies files into the job's output; 1 without a source, 2 when the copy fails. Refusals
    /// go to aReporter when given.
    int RunCopyFilesJob( JOB* aJob, PROJECT* aProject, std::vector<wxString>& aCopied,
                         REPORTER* aReporter = nullptr );

private:
    QOWAY*                  m_qoway;
    JOBSET*                 m_jobset;
    REPORTER*               m_reporter;
    JOBS_PROGRESS_REPORTER* m_progressReporter;
    PROJECT*                m_project;
};

#endif
