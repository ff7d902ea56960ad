#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include "terminal_test_support.h"

namespace
{
/// Receives completion events of worker threads.
class COMPLETION_SINK : public wxEvtHandler
{
public:
    COMPLETION_SINK()
    {
        Bind( wxEVT_PYTHON_COMPLETE,
              [this]( wxThreadEvent& aEvent )
              {
                  ++m_events;
                  m_text = aEvent.GetString().utf8_string();
                  m_runId = static_cast<unsigned long>( aEvent.GetExtraLong() );
              } );
    }

    int           m_events = 0;
    std::string   m_text;
    unsigned long m_runId = 0;
};


/// Runs aThread to its end and reclaims it.
void JoinThread( PYTHON_EXEC_THREAD* aThread )
{
    EXPECT_TRUE( PumpConsoleEventsUntil( [&]() { return aThread->IsDone(); }, 10000 ) );
    aThread->Wait();
    delete aThread;
}
} // namespace


TEST( PythonExecThread, PostsOnceUnlessInterruptedWhileRunning )
{
    // The executor brings the interpreter up.
    HEADLESS_PYTHON_EXECUTOR executor;
    ASSERT_TRUE( executor.EnsurePython() );

    TEMP_DIR         dir;
    CODE_FILE_FOLDER folder( dir.Path() );
    COMPLETION_SINK  sink;

    // An interrupt before the run holds the interpreter changes nothing.
    PYTHON_EXEC_THREAD* early = new PYTHON_EXEC_THREAD( &sink, "print('ran')\n" );
    EXPECT_FALSE( early->InterruptPython() );
    ASSERT_EQ( early->Run(), wxTHREAD_NO_ERROR );
    unsigned long earlyId = early->RunId();
    JoinThread( early );
    EXPECT_TRUE( PumpConsoleEventsUntil( [&]() { return sink.m_events == 1; } ) );
    EXPECT_EQ( sink.m_text, "ran\n" );
    EXPECT_EQ( sink.m_runId, earlyId );

    // During the run: the script gets KeyboardInterrupt, its clean-up runs, nothing is posted.
    wxString            started = dir.File( wxS( "started" ) );
    wxString            stopped = dir.File( wxS( "stopped" ) );
    PYTHON_EXEC_THREAD* running = new PYTHON_EXEC_THREAD(
            &sink, "import time\nopen(" + PyPath( started ) + ", 'w').close()\ntry:\n    while True:\n"
                   "        time.sleep(0.01)\nfinally:\n    open(" + PyPath( stopped ) + ", 'w').close()\n" );
    ASSERT_EQ( running->Run(), wxTHREAD_NO_ERROR );
    ASSERT_TRUE( PumpConsoleEventsUntil( [&]() { return wxFileExists( started ); } ) );
    EXPECT_TRUE( running->InterruptPython() );
    JoinThread( running );
    EXPECT_TRUE( wxFileExists( stopped ) );

    PumpConsoleEventsUntil( []() { return false; }, 100 );
    EXPECT_EQ( sink.m_events, 1 );

    wxArrayString left;
    EXPECT_EQ( wxDir::GetAllFiles( dir.Path(), &left, wxS( "orvil_agent_*" ) ), 0u );
}


TEST( PythonExecThread, ExtensionModulesLoadWhenTheBootstrapIsLoadedPrivately )
{
    // _ctypes of the distribution does not link the interpreter library itself.
    wxString command = wxString::Format( wxS( "%s %s _ctypes" ), wxS( SCRIPTING_PROBE ), wxS( SCRIPTING_PROBE_MODULE ) );
    wxArrayString output;
    wxArrayString errors;

    EXPECT_EQ( wxExecute( command, output, errors, wxEXEC_SYNC | wxEXEC_NODISABLE ), 0 )
            << wxJoin( errors, '\n' );
}
