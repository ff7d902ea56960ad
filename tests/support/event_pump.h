#ifndef TEST_EVENT_PUMP_H
#define TEST_EVENT_PUMP_H

#include <functional>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/stopwatch.h>

/// Runs the toolkit's event loop until aDone holds or aTimeoutMs has passed; whether aDone holds.
/// Works with and without a display (child process ends, timers and posted calls are delivered).
inline bool PumpEventsUntil( const std::function<bool()>& aDone, long aTimeoutMs = 10000 )
{
    wxEventLoop          loop;
    wxEventLoopActivator active( &loop );
    wxStopWatch          watch;

    while( !aDone() && watch.Time() < aTimeoutMs )
    {
        loop.DispatchTimeout( 20 );

        // The console application object of a headless run is no wxApp: ask the base class.
        if( wxAppConsole* app = wxAppConsole::GetInstance() )
        {
            // A running loop does this between iterations: child ends arrive as signals.
            app->CheckSignal();
            app->ProcessPendingEvents();
        }
    }

    return aDone();
}

/// Like PumpEventsUntil for tests without a display, where events are queued from worker
/// threads: runs the base library's own loop, which a queued event wakes at once. (Without a
/// display the GUI loop's wake-up call would loop back into itself forever.)
inline bool PumpConsoleEventsUntil( const std::function<bool()>& aDone, long aTimeoutMs = 10000 )
{
    // One loop for the whole run: a worker thread that queues an event wakes the active loop, and
    // may do so just after a pump has ended, so the loop must outlive every pump.
    static wxConsoleEventLoop* const loop = new wxConsoleEventLoop;
    wxEventLoopActivator             active( loop );
    wxStopWatch                      watch;

    while( !aDone() && watch.Time() < aTimeoutMs )
    {
        loop->DispatchTimeout( 10 );

        // The application object of a headless run is no wxApp: ask the base class.
        if( wxAppConsole* app = wxAppConsole::GetInstance() )
        {
            // Ends of child processes arrive as signals.
            app->CheckSignal();
            app->ProcessPendingEvents();
        }
    }

    return aDone();
}

#endif
