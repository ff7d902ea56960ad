/*
 * Carries progress from worker threads to the window without letting them touch a control. The
 * setters store numbers in atomics and QueueReport() appends to a list under the mutex; updateUI()
 * then reads both and changes the gauges, the log and the buttons. Cancel and Close are handled on
 * the GUI side and also act by setting shared values.
 */
#include <pcm/dialogs/dialog_pcm_progress.h>

#include <algorithm>
#include <mutex>

#include <wx/app.h>

#include <wx_html_report_box.h>


DIALOG_PCM_PROGRESS::DIALOG_PCM_PROGRESS( wxWindow* aParent, bool aShowDownloadSection ) :
        DIALOG_PCM_PROGRESS_BASE( aParent ),
        PROGRESS_REPORTER_BASE( 1 ),
        m_downloaded( 0 ),
        m_downloadTotal( 0 ),
        m_taskProgress( 0 ),
        m_taskTotal( 0 ),
        m_finished( false ),
        m_disabler( this )
{
    // Lines show as they are written; nothing else ever flushes the log.
    m_reporter->SetImmediateMode();

    // updateUI() scales its fractions to 1000, so the ranges must match.
    m_downloadGauge->SetRange( 1000 );
    m_overallGauge->SetRange( 1000 );

    if( !aShowDownloadSection )
    {
        m_panelDownload->Hide();
        // Hidden windows take no room in a sizer, so a new layout gives the space to the main
        // panel.
        Layout();
    }
}


void DIALOG_PCM_PROGRESS::QueueReport( const wxString& aText, SEVERITY aSeverity )
{
    std::lock_guard<std::mutex> lock( m_mutex );
    m_reports.emplace_back( aText, aSeverity );
}


void DIALOG_PCM_PROGRESS::SetDownloadProgress( uint64_t aDownloaded, uint64_t aTotal )
{
    // Limits the count to the total: 1200 of 1000 is stored as 1000.
    m_downloaded = static_cast<int64_t>( std::min( aDownloaded, aTotal ) );
    m_downloadTotal = static_cast<int64_t>( aTotal );
}


void DIALOG_PCM_PROGRESS::SetTaskProgress( uint64_t aProgress, uint64_t aTotal )
{
    m_taskProgress = static_cast<int64_t>( std::min( aProgress, aTotal ) );
    m_taskTotal = static_cast<int64_t>( aTotal );
}


void DIALOG_PCM_PROGRESS::SetFinished()
{
    m_finished = true;
}


void DIALOG_PCM_PROGRESS::AdvancePhase()
{
    // The progress count is left alone: it only tells a waiting refresh that Close was pressed,
    // and a task that ends after Close must not undo that.
    m_phase++;
    // The total stays, so the gauge stands at the start of the phase: phase 2 of 4 gives (0 + 2) /
    // 4, or 500.
    m_taskProgress = 0;
}


bool DIALOG_PCM_PROGRESS::updateUI()
{
    // Read before the queue is drained, so lines queued ahead of SetFinished() are in the log when
    // Close is enabled.
    bool    finished = m_finished;
    int     phase = m_phase;
    int     numPhases = m_numPhases;
    int64_t current = m_taskProgress;
    int64_t total = m_taskTotal;

    double fraction = 0.0;

    // Example: 50 of 200 in phase 1 of 4 gives (0.25 + 1) / 4 = 0.3125, shown as 312. Without a
    // total, just the completed phases count.
    if( total >= 1 )
    {
        fraction = static_cast<double>( current ) / static_cast<double>( total );

        if( numPhases >= 1 )
            fraction = ( fraction + phase ) / numPhases;
    }
    else if( numPhases >= 1 )
    {
        fraction = static_cast<double>( phase ) / numPhases;
    }

    m_overallGauge->SetValue( ( fraction > 1.0 || finished ) ? 1000 : static_cast<int>( fraction * 1000 ) );

    uint64_t downloaded = static_cast<uint64_t>( m_downloaded.load() );
    uint64_t downloadTotal = static_cast<uint64_t>( m_downloadTotal.load() );

    if( downloadTotal != 0 )
    {
        // Rounds up to whole kB: 1500 bytes show as 2.
        m_downloadText->SetLabel( wxString::Format( _( "Downloaded %lld/%lld kB" ),
                                                    static_cast<long long>( ( downloaded + 999 ) / 1000 ),
                                                    static_cast<long long>( ( downloadTotal + 999 ) / 1000 ) ) );

        double share = static_cast<double>( downloaded ) / static_cast<double>( downloadTotal );
        // The two counts are loaded separately and may not belong together, hence the limit.
        m_downloadGauge->SetValue( ( share > 1.0 || finished ) ? 1000 : static_cast<int>( share * 1000 ) );
    }
    else
    {
        m_downloadText->SetLabel( wxEmptyString );
        m_downloadGauge->SetValue( 0 );
    }

    std::lock_guard<std::mutex> lock( m_mutex );

    for( const auto& [text, severity] : m_reports )
        m_reporter->Report( text, severity );

    m_reports.clear();

    if( finished )
    {
        m_buttonCancel->Enable( false );
        m_buttonClose->Enable( true );
    }

    wxSafeYield( this );
    return true;
}


void DIALOG_PCM_PROGRESS::OnCancelButton( wxCommandEvent& aEvent )
{
    SetNumPhases( 1 );
    m_taskProgress = 1;
    m_taskTotal = 1;

    m_reporter->Report( _( "Aborting remaining tasks." ), RPT_SEVERITY_INFO );

    // The next refresh sees m_finished and swaps the buttons. The event is not skipped, so
    // wxDialog does not close the window.
    m_cancelled = true;
    m_finished = true;
}


void DIALOG_PCM_PROGRESS::OnCloseButton( wxCommandEvent& aEvent )
{
    m_progress = m_maxProgress.load();
}
