/*
 * Runs the application's main loop from test code until a condition holds or time runs out, and
 * collects log records for later checks. A polling timer drives the wait: each tick in the main
 * loop first runs queued events, then asks the condition, then decides whether to leave.
 * LOG_RECORDER makes itself the active log target in its constructor and puts the former target
 * and level back in its destructor, so nested recorders must end in reverse order.
 */
#include "widget_test_utils.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

bool RunMainLoopUntil( const std::function<bool()>& aDone, int aTimeoutMs )
{
    if( aDone() )
        return true;

    wxStopWatch clock;
    bool        done = false;
    wxTimer     poll;

    poll.Bind( wxEVT_TIMER,
               [&]( wxTimerEvent& )
               {
                   // Leaving from inside a modal dialog's loop would end that loop instead.
                   if( wxEventLoopBase::GetActive() != wxTheApp->GetMainLoop() )
                       return;

                   // Queued calls run at idle time, which a busy machine may not reach before the
                   // timer fires again: run them here so they never depend on load.
                   wxTheApp->ProcessPendingEvents();
                   done = aDone();

                   if( done || clock.Time() >= aTimeoutMs )
                   {
                       poll.Stop();
                       wxTheApp->ExitMainLoop();
                   }
               } );

    poll.Start( 5 );
    wxTheApp->MainLoop();
    poll.Stop();
    // The loop can also be ended by something other than the timer, so the condition gets one last
    // look.
    return done || aDone();
}


void RunMainLoopFor( int aMs )
{
    wxStopWatch clock;
    // The limit lies a second beyond the wait, so that the condition ends the loop: 200 ms gets a
    // limit of 1200 ms.
    RunMainLoopUntil(
            [&]()
            {
                return clock.Time() >= aMs;
            },
            aMs + 1000 );
}


LOG_RECORDER::LOG_RECORDER( const std::vector<wxString>& aTraceMasks ) :
        m_masks( aTraceMasks )
{
    m_previous = wxLog::SetActiveTarget( this );
    m_previousLevel = wxLog::GetLogLevel();
    wxLog::SetLogLevel( wxLOG_Max );

    for( const wxString& mask : m_masks )
        wxLog::AddTraceMask( mask );
}


LOG_RECORDER::~LOG_RECORDER()
{
    for( const wxString& mask : m_masks )
        wxLog::RemoveTraceMask( mask );

    wxLog::SetLogLevel( m_previousLevel );
    wxLog::SetActiveTarget( m_previous );
}


int LOG_RECORDER::Count( wxLogLevel aLevel, const wxString& aText ) const
{
    int count = 0;

    for( const ENTRY& entry : m_entries )
    {
        if( entry.level == aLevel && entry.text == aText )
            ++count;
    }

    return count;
}


int LOG_RECORDER::Count( wxLogLevel aLevel ) const
{
    int count = 0;

    for( const ENTRY& entry : m_entries )
    {
        if( entry.level == aLevel )
            ++count;
    }

    return count;
}


wxString LOG_RECORDER::Describe() const
{
    wxString text;

    for( const ENTRY& entry : m_entries )
        text << entry.level << wxS( ": " ) << entry.text << wxS( "\n" );

    return text;
}


void LOG_RECORDER::DoLogRecord( wxLogLevel aLevel, const wxString& aMsg, const wxLogRecordInfo& aInfo )
{
    wxString text = aMsg;

    // The toolkit puts the trace mask in front of a trace line.
    for( const wxString& mask : m_masks )
    {
        // On a match StartsWith() writes the rest back into text: with mask "ABC", "(ABC) hello"
        // becomes "hello". Without a match text stays whole.
        if( aLevel == wxLOG_Trace && text.StartsWith( wxS( "(" ) + mask + wxS( ") " ), &text ) )
            break;
    }

    m_entries.push_back( { aLevel, text } );
}
