#include <progress_reporter.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include <wx/utils.h>

namespace
{
// Steps of SetCurrentProgress within one phase.
constexpr int FRACTION_STEPS = 1000;

int toInt( double aValue )
{
    if( std::isnan( aValue ) )
        return 0;

    return (int) std::lround( std::clamp( aValue, (double) INT_MIN, (double) INT_MAX ) );
}
} // namespace


PROGRESS_REPORTER_BASE::PROGRESS_REPORTER_BASE( int aNumPhases ) :
        m_messageChanged( false ),
        m_phase( 0 ),
        m_numPhases( aNumPhases ),
        m_progress( 0 ),
        m_maxProgress( FRACTION_STEPS ),
        m_cancelled( false )
{
}


void PROGRESS_REPORTER_BASE::SetNumPhases( int aNumPhases )
{
    m_numPhases = aNumPhases;
}


void PROGRESS_REPORTER_BASE::AddPhases( int aNumPhases )
{
    m_numPhases += aNumPhases;
}


void PROGRESS_REPORTER_BASE::BeginPhase( int aPhase )
{
    m_phase = aPhase;
    m_progress = 0;
}


void PROGRESS_REPORTER_BASE::AdvancePhase()
{
    m_phase++;
    m_progress = 0;
}


void PROGRESS_REPORTER_BASE::AdvancePhase( const wxString& aMessage )
{
    AdvancePhase();
    Report( aMessage );
}


void PROGRESS_REPORTER_BASE::Report( const wxString& aMessage )
{
    std::lock_guard<std::mutex> lock( m_mutex );

    if( aMessage != m_rptMessage )
    {
        m_rptMessage = aMessage;
        m_messageChanged = true;
    }
}


void PROGRESS_REPORTER_BASE::SetCurrentProgress( double aProgress )
{
    m_maxProgress = FRACTION_STEPS;
    m_progress = toInt( aProgress * FRACTION_STEPS );
}


void PROGRESS_REPORTER_BASE::SetMaxProgress( int aMaxProgress )
{
    m_maxProgress = aMaxProgress;
}


void PROGRESS_REPORTER_BASE::AdvanceProgress()
{
    m_progress++;
}


int PROGRESS_REPORTER_BASE::CurrentProgress() const
{
    int numPhases = m_numPhases;
    int maxProgress = m_maxProgress;

    if( numPhases <= 0 )
        return 0;

    double inPhase = maxProgress > 0 ? (double) m_progress / maxProgress : 0.0;
    return toInt( 1000.0 * ( m_phase + inPhase ) / numPhases );
}


bool PROGRESS_REPORTER_BASE::KeepRefreshing( bool aWait )
{
    // A waiting caller stays until the work is done or the display refuses, even once cancelled:
    // the work may still be winding down.
    while( true )
    {
        if( !updateUI() )
        {
            m_cancelled = true;
            break;
        }

        if( !aWait || m_progress >= m_maxProgress )
            break;

        wxMilliSleep( 20 );
    }

    return !m_cancelled;
}
