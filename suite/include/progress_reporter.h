#ifndef PROGRESS_REPORTER_H
#define PROGRESS_REPORTER_H

#include <atomic>
#include <mutex>

#include <wx/string.h>

/// What long operations report their progress to; may be called from worker threads except
/// KeepRefreshing, which belongs to the GUI thread.
class PROGRESS_REPORTER
{
public:
    PROGRESS_REPORTER() = default;
    PROGRESS_REPORTER( const PROGRESS_REPORTER& ) = delete;
    PROGRESS_REPORTER& operator=( const PROGRESS_REPORTER& ) = delete;

    virtual ~PROGRESS_REPORTER() = default;

    virtual void SetNumPhases( int aNumPhases ) = 0;
    virtual void AddPhases( int aNumPhases ) = 0;

    /// Starts phase aPhase (counted from 0) with no progress in it yet.
    virtual void BeginPhase( int aPhase ) = 0;
    virtual void AdvancePhase() = 0;
    virtual void AdvancePhase( const wxString& aMessage ) = 0;

    /// Sets the message shown with the progress.
    virtual void Report( const wxString& aMessage ) = 0;

    /// Progress within the current phase, 0.0 to 1.0.
    virtual void SetCurrentProgress( double aProgress ) = 0;

    /// Counts the current phase in aMaxProgress steps of AdvanceProgress().
    virtual void SetMaxProgress( int aMaxProgress ) = 0;
    virtual void AdvanceProgress() = 0;

    /// Refreshes the display once, or with aWait until the progress count reaches its maximum or
    /// the display refuses a refresh; a cancel alone does not end the wait. False once the
    /// operation is cancelled.
    virtual bool KeepRefreshing( bool aWait = false ) = 0;

    virtual void SetTitle( const wxString& aTitle ) = 0;
    virtual bool IsCancelled() const = 0;
};


/// Keeps phases, progress, message and the cancel flag; derived classes show them in updateUI().
class PROGRESS_REPORTER_BASE : public PROGRESS_REPORTER
{
public:
    explicit PROGRESS_REPORTER_BASE( int aNumPhases );

    void SetNumPhases( int aNumPhases ) override;
    void AddPhases( int aNumPhases ) override;
    void BeginPhase( int aPhase ) override;
    void AdvancePhase() override;
    void AdvancePhase( const wxString& aMessage ) override;
    void Report( const wxString& aMessage ) override;
    void SetCurrentProgress( double aProgress ) override;
    void SetMaxProgress( int aMaxProgress ) override;
    void AdvanceProgress() override;
    bool KeepRefreshing( bool aWait = false ) override;
    void SetTitle( const wxString& aTitle ) override {}
    bool IsCancelled() const override { return m_cancelled; }

    /// Overall progress, 1000 for 100 %. Values set out of range are passed through unchanged.
    int CurrentProgress() const;

protected:
    /// Brings the display up to date (GUI thread only); false asks to cancel the operation.
    virtual bool updateUI() = 0;

    wxString          m_rptMessage;     ///< guarded by m_mutex
    std::mutex        m_mutex;          ///< also for derived classes; phases never take it
    std::atomic<bool> m_messageChanged; ///< set when m_rptMessage changes; the display clears it

    std::atomic<int>  m_phase;
    std::atomic<int>  m_numPhases;
    std::atomic<int>  m_progress;
    std::atomic<int>  m_maxProgress;
    std::atomic<bool> m_cancelled;
};

#endif
