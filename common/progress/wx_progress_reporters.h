#ifndef WX_PROGRESS_REPORTERS_H
#define WX_PROGRESS_REPORTERS_H

#include <wx/gauge.h>
#include <wx/progdlg.h>

#include <progress_reporter.h>

/**
 * A progress dialog that is itself a progress reporter, on a scale of 0 to 1000.
 *
 * Reports may come from any thread; the dialog repaints in updateUI() on the GUI thread.
 */
class WX_PROGRESS_REPORTER : public PROGRESS_REPORTER_BASE, public wxProgressDialog
{
public:
    /**
     * @param aCanAbort progress-dialog style bits; 1 (wxPD_CAN_ABORT) gives a cancel button.
     * @param aReserveSpace open with a message line of 80 blanks so that later messages fit.
     */
    WX_PROGRESS_REPORTER( wxWindow* aParent, const wxString& aTitle, int aNumPhases, int aCanAbort,
                          bool aReserveSpace );

    ~WX_PROGRESS_REPORTER() override;

    /// Sets the dialog's title, through either base.
    void SetTitle( const wxString& aTitle ) override;

private:
    bool updateUI() override;

    int m_messageWidth; ///< widest message shown so far, in pixels
};


/// A progress reporter drawn into a horizontal gauge inside another window.
class GAUGE_PROGRESS_REPORTER : public PROGRESS_REPORTER_BASE, public wxGauge
{
public:
    GAUGE_PROGRESS_REPORTER( wxWindow* aParent, int aNumPhases );

    ~GAUGE_PROGRESS_REPORTER() override;

private:
    /// Shows the progress; a gauge cannot be cancelled, so this always returns true.
    bool updateUI() override;
};

#endif
