#ifndef DIALOG_PCM_PROGRESS_H
#define DIALOG_PCM_PROGRESS_H

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include <wx/utils.h>

#include <progress_reporter.h>
#include <reporter.h>

#include <pcm/dialogs/dialog_pcm_progress_base.h>

/**
 * The window of a batch of package changes. Worker threads hand it byte counts, task progress,
 * report lines and the end of the work; the GUI thread shows them on each refresh. Every other
 * window of the program is disabled while it exists. Once the work is over (or cancelled) Close
 * ends a waiting KeepRefreshing().
 */
class DIALOG_PCM_PROGRESS : public DIALOG_PCM_PROGRESS_BASE, public PROGRESS_REPORTER_BASE
{
public:
    DIALOG_PCM_PROGRESS( wxWindow* aParent, bool aShowDownloadSection = true );

    /// Any thread: queues one line for the details log.
    virtual void QueueReport( const wxString& aText, SEVERITY aSeverity );

    /// Any thread: bytes of the current download; 0 of 0 shows none.
    void SetDownloadProgress( uint64_t aDownloaded, uint64_t aTotal );

    /// Any thread: progress within the current task.
    virtual void SetTaskProgress( uint64_t aProgress, uint64_t aTotal );

    /// Any thread: the work is over; Close becomes available.
    void SetFinished();

    /// Any thread: one phase further, with no task progress in it yet.
    void AdvancePhase() override;
    using PROGRESS_REPORTER_BASE::AdvancePhase;

    void SetTitle( const wxString& aTitle ) override {}

protected:
    bool updateUI() override;

    void OnCancelButton( wxCommandEvent& aEvent ) override;
    void OnCloseButton( wxCommandEvent& aEvent ) override;

private:
    std::atomic<int64_t>                       m_downloaded;
    std::atomic<int64_t>                       m_downloadTotal;
    std::atomic<int64_t>                       m_taskProgress;
    std::atomic<int64_t>                       m_taskTotal;
    std::atomic<bool>                          m_finished;
    std::vector<std::pair<wxString, SEVERITY>> m_reports; ///< guarded by m_mutex
    wxWindowDisabler                           m_disabler;
};

#endif
