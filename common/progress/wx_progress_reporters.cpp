/*
 * Shows a reporter's progress either in a dialog or in a gauge, on one scale of 0 to 1000. Each
 * class overrides updateUI, which reads the current progress, passes it through shownValue,
 * updates the control and then yields to a limited category of events, so the window stays alive
 * during long work.
 */
#include <progress/wx_progress_reporters.h>

#include <wx/evtloop.h>
#include <wx/utils.h>

namespace
{
constexpr int PROGRESS_RANGE = 1000;

/// The value to show: anything outside the scale shows an empty bar.
int shownValue( int aProgress )
{
    // Both ends are kept, but 1001 gives 0 and is not cut to 1000.
    return ( aProgress >= 0 && aProgress <= PROGRESS_RANGE ) ? aProgress : 0;
}
} // namespace


WX_PROGRESS_REPORTER::WX_PROGRESS_REPORTER( wxWindow* aParent, const wxString& aTitle, int aNumPhases,
                                            int aCanAbort, bool aReserveSpace ) :
        PROGRESS_REPORTER_BASE( aNumPhases ),
        wxProgressDialog( aTitle, aReserveSpace ? wxString( ' ', 80 ) : wxString(), 1, aParent,
                          aCanAbort | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME ),
        m_messageWidth( 0 )
{
}


WX_PROGRESS_REPORTER::~WX_PROGRESS_REPORTER()
{
}


void WX_PROGRESS_REPORTER::SetTitle( const wxString& aTitle )
{
    // The qualified name matters: a plain SetTitle would call this override again without end.
    wxProgressDialog::SetTitle( aTitle );
}


bool WX_PROGRESS_REPORTER::updateUI()
{
    int value = shownValue( CurrentProgress() );

    // The dialog is constructed with a maximum of 1, so the range must be widened before a value
    // up to 1000 is passed to Update.
    SetRange( PROGRESS_RANGE );

    wxString message;

    {
        std::lock_guard<std::mutex> lock( m_mutex );
        message = m_rptMessage;
    }

    if( m_messageChanged )
    {
        int width = GetTextExtent( message ).x;

        // The dialog grows but does not shrink: after a message 200 pixels wide, one of 150 causes
        // no refit, which avoids a jumping window.
        if( width > m_messageWidth )
        {
            m_messageWidth = width;
            Fit();
        }

        // Cleared only now: a message that changed meanwhile is shown next time without a refit.
        m_messageChanged.exchange( false );
    }

    // Disables the program's other top-level windows until this method returns, so the events
    // handled below cannot start something else there.
    wxWindowDisabler disabler( this );
    bool             goOn = wxProgressDialog::Update( value, message );

    if( wxEventLoopBase* loop = wxEventLoopBase::GetActive() )
        loop->YieldFor( wxEVT_CATEGORY_TIMER );

    return goOn;
}


GAUGE_PROGRESS_REPORTER::GAUGE_PROGRESS_REPORTER( wxWindow* aParent, int aNumPhases ) :
        PROGRESS_REPORTER_BASE( aNumPhases ),
        wxGauge( aParent, wxID_ANY, PROGRESS_RANGE, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL,
                 wxDefaultValidator, wxGaugeNameStr )
{
}


GAUGE_PROGRESS_REPORTER::~GAUGE_PROGRESS_REPORTER()
{
}


bool GAUGE_PROGRESS_REPORTER::updateUI()
{
    SetValue( shownValue( CurrentProgress() ) );

    // Handles pending interface events, so the gauge can repaint while the caller keeps the GUI
    // thread busy.
    if( wxEventLoopBase* loop = wxEventLoopBase::GetActive() )
        loop->YieldFor( wxEVT_CATEGORY_UI );

    return true;
}
