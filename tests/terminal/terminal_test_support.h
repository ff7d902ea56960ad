#ifndef TERMINAL_TEST_SUPPORT_H
#define TERMINAL_TEST_SUPPORT_H

#include <string>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <headless_python_executor.h>
#include <python_exec_thread.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/stopwatch.h>
#include <wx/unix/evtloop.h>

#include "event_pump.h"
#include "test_env.h"


/// What a run's completion callback received.
struct RUN_OUTCOME
{
    int         calls = 0;
    std::string text;
    bool        success = false;

    HEADLESS_PYTHON_EXECUTOR::COMPLETION Callback()
    {
        return [this]( const std::string& aText, bool aSuccess )
        {
            ++calls;
            text = aText;
            success = aSuccess;
        };
    }
};

/// Starts aCode and waits (bounded) for its callback.
inline RUN_OUTCOME RunToEnd( HEADLESS_PYTHON_EXECUTOR& aExecutor, const std::string& aCode, long aWaitMs = 20000 )
{
    RUN_OUTCOME outcome;
    std::string started = aExecutor.RunPython( aCode, outcome.Callback() );

    EXPECT_EQ( started, "" );

    if( started.empty() )
    {
        EXPECT_TRUE( PumpConsoleEventsUntil( [&]() { return outcome.calls > 0; }, aWaitMs ) ) << aCode;
    }

    return outcome;
}

/// Points the temporary code files at a private folder for the life of the object.
class CODE_FILE_FOLDER
{
public:
    explicit CODE_FILE_FOLDER( const wxString& aFolder )
    {
        PYTHON_EXEC_THREAD::SetTemporaryFolder( aFolder.utf8_string() );
    }

    ~CODE_FILE_FOLDER() { PYTHON_EXEC_THREAD::SetTemporaryFolder( "/tmp" ); }
};

/// A path inside aDir as a Python string literal (test paths hold no quote or backslash).
inline std::string PyPath( const wxString& aPath )
{
    return "'" + aPath.utf8_string() + "'";
}

/// Whether process aPid is alive (a zombie counts as ended).
inline bool ProcessAlive( long aPid )
{
    std::string stat = ReadTextFile( wxString::Format( wxS( "/proc/%ld/stat" ), aPid ) );

    if( stat.empty() )
        return false;

    size_t close = stat.rfind( ')' );
    return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'Z';
}

#endif
