#ifndef PTY_TEST_SUPPORT_H
#define PTY_TEST_SUPPORT_H

#include <string>

#include <dirent.h>

#include <pty_handler.h>

#include "terminal_test_support.h"

/// Collects what a shell sends: all bytes in order and the number of exit events.
class PTY_SINK : public wxEvtHandler
{
public:
    PTY_SINK()
    {
        Bind( wxEVT_PTY_DATA, [this]( wxThreadEvent& aEvent ) { m_output += aEvent.GetPayload<std::string>(); } );
        Bind( wxEVT_PTY_EXIT, [this]( wxThreadEvent& ) { ++m_exits; } );
    }

    /// Waits (bounded) until the output holds aText after what was seen before.
    bool WaitFor( const std::string& aText, long aTimeoutMs = 10000 )
    {
        return PumpConsoleEventsUntil( [&]() { return m_output.find( aText ) != std::string::npos; }, aTimeoutMs );
    }

    std::string m_output;
    int         m_exits = 0;
};

/// Number of descriptors the test process has open.
inline int OpenDescriptors()
{
    int  count = 0;
    DIR* dir = opendir( "/proc/self/fd" );

    if( !dir )
        return -1;

    while( dirent* entry = readdir( dir ) )
    {
        if( entry->d_name[0] != '.' )
            ++count;
    }

    closedir( dir );
    return count;
}

/// A quiet zsh start in the test's home (no first-run questions).
inline void PrepareShellHome()
{
    wxString home = wxGetHomeDir();

    if( !wxFileExists( home + wxS( "/.zshrc" ) ) )
        WriteTextFile( home + wxS( "/.zshrc" ), "" );
}

#endif
