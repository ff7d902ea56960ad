/*
 * Drives the plugin preferences page, and the process runner behind it, with shell scripts that
 * stand in for Python interpreters. Picks, ticks and detection reach the page as the events a user
 * would cause. A check runs as a child process and its answer arrives through the main loop, so
 * the tests pump that loop before they read the status. The fixture works on the program's shared
 * common settings and puts the two fields it changes back once no child is running. Further cases
 * let answers arrive after a newer pick, or after the page or manager that asked is gone.
 */
#include <cerrno>
#include <memory>
#include <string>

#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/filepicker.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <api_server.h>
#include <common_settings.h>
#include <pgm_base.h>
#include <preferences/panel_plugin_settings.h>
#include <python_manager.h>

#include "../widgets/widget_test_utils.h"
#include "test_env.h"

namespace
{
// These texts are compared in full with the page's status label, so a change of wording there has
// to be repeated here.
const wxString API_OFF = wxS( "Nuv API is not enabled; external Python plugins will not be available" );
const wxString NO_FILE = wxS( "No valid Python interpreter chosen; external Python plugins will not be available" );
const wxString INVALID = wxS( "Not a valid Python 3 interpreter" );


class OPEN_PLUGINS_PAGE : public PANEL_PLUGIN_SETTINGS
{
public:
    using PANEL_PLUGIN_SETTINGS::PANEL_PLUGIN_SETTINGS;
    using PANEL_PLUGIN_SETTINGS_BASE::m_btnDetectAutomatically;
    using PANEL_PLUGIN_SETTINGS_BASE::m_cbEnableApi;
    using PANEL_PLUGIN_SETTINGS_BASE::m_pythonInterpreter;
    using PANEL_PLUGIN_SETTINGS_BASE::m_stApiStatus;
    using PANEL_PLUGIN_SETTINGS_BASE::m_stPythonStatus;

    // GetLabelText() returns the label without mnemonic markers, so the tests compare plain text.
    wxString Status() const { return m_stPythonStatus->GetLabelText(); }
    wxString ApiStatus() const { return m_stApiStatus->GetLabelText(); }

    /// The user picks aPath in the chooser (or types it).
    void Pick( const wxString& aPath )
    {
        // Setting the path from code does not count as a user's choice, so the change event is
        // sent by hand afterwards.
        m_pythonInterpreter->SetPath( aPath );
        wxFileDirPickerEvent event( wxEVT_FILEPICKER_CHANGED, m_pythonInterpreter, m_pythonInterpreter->GetId(),
                                    aPath );
        m_pythonInterpreter->GetEventHandler()->ProcessEvent( event );
    }

    void TickApi( bool aOn )
    {
        // SetValue() sends no checkbox event. The one built here carries the new state as its
        // integer, so a handler that asks the event and one that asks the box get the same answer.
        m_cbEnableApi->SetValue( aOn );
        wxCommandEvent event( wxEVT_CHECKBOX, m_cbEnableApi->GetId() );
        event.SetEventObject( m_cbEnableApi );
        event.SetInt( aOn ? 1 : 0 );
        m_cbEnableApi->GetEventHandler()->ProcessEvent( event );
    }

    void Detect()
    {
        // ProcessEvent() runs the handler before it returns, so the path field can be checked
        // right after Detect().
        wxCommandEvent event( wxEVT_BUTTON, m_btnDetectAutomatically->GetId() );
        event.SetEventObject( m_btnDetectAutomatically );
        m_btnDetectAutomatically->GetEventHandler()->ProcessEvent( event );
    }
};


/// Waits until every interpreter run has ended and reported.
bool waitForChecks()
{
    // The count is asked of the class and not of one manager, so runs whose page is already
    // deleted are waited for too.
    return RunMainLoopUntil( []() { return PYTHON_MANAGER::RunningCount() == 0; }, 60000 );
}


// Signal 0 delivers nothing and only probes the pid. A child that has ended but was not reaped
// still exists for kill(), so ESRCH proves both the end and the reaping.
bool processGone( long aPid )
{
    return kill( static_cast<pid_t>( aPid ), 0 ) != 0 && errno == ESRCH;
}


class GuiPluginsPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_exitOnFrameDelete = wxTheApp->GetExitOnFrameDelete();
        wxTheApp->SetExitOnFrameDelete( false );
        m_frame = new wxFrame( nullptr, wxID_ANY, wxS( "plugins" ) );

        m_common = Pgm().GetCommonSettings();
        ASSERT_TRUE( m_common );
        m_savedApi = m_common->m_ApiServerEnabled;
        m_savedPath = m_common->m_PythonInterpreterPath;

        // Names that a shell would split or expand.
        m_folder = m_dir.File( wxS( "my \"py $HOME\" dir" ) );
        ASSERT_TRUE( wxFileName::Mkdir( m_folder, 0700, wxPATH_MKDIR_FULL ) );
    }

    void TearDown() override
    {
        // Takes along a page that a failed assertion left behind. Its check may still be running,
        // so the wait comes next, while the script folder, a member of the fixture, still exists.
        delete m_frame;
        EXPECT_TRUE( waitForChecks() );
        m_common->m_ApiServerEnabled = m_savedApi;
        m_common->m_PythonInterpreterPath = m_savedPath;
        wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete );
    }

    /// An executable shell script named aName in the test folder.
    wxString fake( const wxString& aName, const std::string& aBody )
    {
        wxString path = m_folder + wxS( "/" ) + aName;
        // The interpreter line and mode 0755 are both needed for the file to be started directly
        // as a program.
        EXPECT_TRUE( WriteTextFile( path, "#!/bin/sh\n" + aBody + "\n" ) );
        chmod( path.fn_str(), 0755 );
        return path;
    }

    // The page loads the common settings here, so a test sets their fields before the call. The
    // frame is the parent, but tests may delete the page earlier.
    OPEN_PLUGINS_PAGE* makePage()
    {
        auto* page = new OPEN_PLUGINS_PAGE( m_frame );
        EXPECT_TRUE( page->TransferDataToWindow() );
        return page;
    }

    /// Runs the loop until the status differs from aBefore and no check runs any more.
    bool settle( OPEN_PLUGINS_PAGE* aPage, const wxString& aBefore )
    {
        // The first wait ends only on a changed text, so this suits no check that ends with the
        // status it began with. If it times out, the second wait is skipped.
        return RunMainLoopUntil( [&]() { return aPage->Status() != aBefore; }, 60000 ) && waitForChecks();
    }

    LOG_RECORDER     m_log; ///< nothing logged may open a message box
    TEMP_DIR         m_dir;
    wxString         m_folder;
    wxFrame*         m_frame = nullptr;
    COMMON_SETTINGS* m_common = nullptr;
    bool             m_savedApi = true;
    wxString         m_savedPath;
    bool             m_exitOnFrameDelete = true;
};
} // namespace


TEST_F( GuiPluginsPage, TheVersionCheckAcceptsOnlyAPython3OnStandardOutputWithExitZero )
{
    struct CASE
    {
        const char* name;
        std::string body;
        wxString    status;
        // Whether storing replaces the old path with the picked one.
        bool        stored;
    };

    // Each rejected script breaks one condition: the stream, the exit code or the major version.
    // "exit-one", for instance, prints a good version but returns 1. The newline in the accepted
    // status is the one the script prints.
    const CASE cases[] = {
        { "python3", "printf 'Python 3.11.4\\n'", wxS( "Found Python 3.11.4\n" ), true },
        { "stderr-only", "printf 'Python 3.11.4\\n' >&2", INVALID, false },
        { "exit-one", "printf 'Python 3.11.4\\n'; exit 1", INVALID, false },
        { "python2", "printf 'Python 2.7.18\\n'", INVALID, false },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        m_common->m_ApiServerEnabled = true;
        // This path does not exist, so the page opens with NO_FILE and without a check. It also
        // shows later whether a rejected pick left the stored value alone.
        m_common->m_PythonInterpreterPath = wxS( "/nowhere/python-old" );

        OPEN_PLUGINS_PAGE* page = makePage();
        EXPECT_EQ( page->Status(), NO_FILE );

        wxString path = fake( wxString::FromUTF8( c.name ), c.body );
        page->Pick( path );

        // The status keeps its text until the interpreter has answered.
        EXPECT_EQ( page->Status(), NO_FILE );
        ASSERT_TRUE( settle( page, NO_FILE ) );
        EXPECT_EQ( page->Status(), c.status );

        EXPECT_TRUE( page->TransferDataFromWindow() );
        EXPECT_EQ( m_common->m_PythonInterpreterPath, c.stored ? path : wxString( wxS( "/nowhere/python-old" ) ) );
        delete page;
    }
}


TEST_F( GuiPluginsPage, MissingFilesEmptyPathsAndTheApiSwitchStartNothing )
{
    // The script creates this file when it runs, so its absence reveals that nothing was started,
    // even if a short run had ended before the count was read.
    wxString marker = m_dir.File( wxS( "ran" ) );
    wxString path = fake( wxS( "python3" ), "touch \"" + std::string( marker.ToUTF8() ) + "\"; echo Python 3.11.4" );

    // API off: no run, whatever the path.
    m_common->m_ApiServerEnabled = false;
    m_common->m_PythonInterpreterPath = path;
    OPEN_PLUGINS_PAGE* page = makePage();
    EXPECT_EQ( page->Status(), API_OFF );
    EXPECT_EQ( page->ApiStatus(), wxString() );
    EXPECT_EQ( PYTHON_MANAGER::RunningCount(), 0 );

    // A missing file: no run either, when picked or when the switch is ticked.
    page->Pick( m_dir.File( wxS( "no-such-python" ) ) );
    EXPECT_EQ( page->Status(), API_OFF );
    page->TickApi( true );
    EXPECT_EQ( page->Status(), NO_FILE );
    EXPECT_EQ( PYTHON_MANAGER::RunningCount(), 0 );
    EXPECT_FALSE( wxFileExists( marker ) );

    // A non-empty unusable path is not stored; a cleared field is.
    EXPECT_TRUE( page->TransferDataFromWindow() );
    // Still the value from before the page was opened, not the missing file that was picked.
    EXPECT_EQ( m_common->m_PythonInterpreterPath, path );
    EXPECT_TRUE( m_common->m_ApiServerEnabled );

    // An empty path gives the same status as a missing file, yet it is stored, which lets a user
    // clear the setting.
    page->Pick( wxEmptyString );
    EXPECT_EQ( page->Status(), NO_FILE );
    EXPECT_TRUE( page->TransferDataFromWindow() );
    EXPECT_EQ( m_common->m_PythonInterpreterPath, wxString() );
    delete page;
}


TEST_F( GuiPluginsPage, DetectionLooksOnThePathAndChangesNothingWhenItFindsNothing )
{
    m_common->m_ApiServerEnabled = true;
    m_common->m_PythonInterpreterPath = wxString();
    OPEN_PLUGINS_PAGE* page = makePage();
    page->Pick( m_dir.File( wxS( "no-such-python" ) ) );

    {
        // With an empty folder as the whole search path, a Python installed on the machine cannot
        // turn up and change the result.
        TEMP_DIR   empty;
        SCOPED_ENV path( wxS( "PATH" ), empty.Path() );
        page->Detect();
        EXPECT_EQ( page->m_pythonInterpreter->GetTextCtrlValue(), m_dir.File( wxS( "no-such-python" ) ) );
        EXPECT_EQ( page->Status(), NO_FILE );
        EXPECT_EQ( PYTHON_MANAGER::RunningCount(), 0 );
    }

    wxString found = fake( wxS( "python3" ), "echo 'Python 3.12.1'" );
    {
        TEMP_DIR   empty;
        // The search has to pass an empty folder and a relative entry before it reaches the
        // script's folder in third place.
        SCOPED_ENV path( wxS( "PATH" ), empty.Path() + wxS( ":relative/bin:" ) + m_folder );
        page->Detect();
    }

    // The field is filled as soon as detection returns, while the status has to wait for the
    // script's answer.
    EXPECT_EQ( page->m_pythonInterpreter->GetTextCtrlValue(), found );
    ASSERT_TRUE( settle( page, NO_FILE ) );
    EXPECT_EQ( page->Status(), wxS( "Found Python 3.12.1\n" ) );
    delete page;
}


TEST_F( GuiPluginsPage, TheApiLineShowsTheSocketWhileTheServerRunsAndTheBoxIsTicked )
{
    // The server belongs to the whole program, so the test insists on finding it stopped and stops
    // it again at the end.
    ORVIL_API_SERVER& server = Pgm().GetApiServer();
    ASSERT_FALSE( server.Running() );

    m_common->m_ApiServerEnabled = true;
    OPEN_PLUGINS_PAGE* page = makePage();
    EXPECT_EQ( page->ApiStatus(), wxString() );

    ASSERT_TRUE( server.Start() );
    // The box is already ticked; the repeated event makes the page look at the server again, now
    // that it runs.
    page->TickApi( true );
    EXPECT_EQ( page->ApiStatus(), wxS( "Listening at " ) + server.SocketPath() );

    page->TickApi( false );
    EXPECT_EQ( page->ApiStatus(), wxString() );
    EXPECT_EQ( page->Status(), API_OFF );
    // Unticking changes only what the page shows; the server itself keeps running.
    EXPECT_TRUE( server.Running() );

    // Storing only records the switch.
    EXPECT_TRUE( page->TransferDataFromWindow() );
    EXPECT_FALSE( m_common->m_ApiServerEnabled );
    EXPECT_TRUE( server.Running() );

    server.Stop();
    delete page;
}


TEST_F( GuiPluginsPage, AnOutdatedCheckNeverCountsAndADestroyedPageGetsNothing )
{
    wxString slowPid = m_dir.File( wxS( "slow.pid" ) );
    wxString gate = m_dir.File( wxS( "gate" ) );
    // The script writes its own pid and then polls until the gate file exists, so the test decides
    // when it answers. Its answer would be accepted, which makes a wrongly used late result
    // visible.
    wxString slow = fake( wxS( "slow-python" ),
                          "echo $$ > \"" + std::string( slowPid.ToUTF8() ) + "\"\n"
                          "while [ ! -e \"" + std::string( gate.ToUTF8() ) + "\" ]; do sleep 0.05; done\n"
                          "echo 'Python 3.12.0'" );
    wxString bad = fake( wxS( "bad-python" ), "exit 1" );

    m_common->m_ApiServerEnabled = true;
    m_common->m_PythonInterpreterPath = wxString();
    OPEN_PLUGINS_PAGE* page = makePage();

    page->Pick( slow );
    // Waits for content and not just for the file, because the shell creates the file before echo
    // writes the pid into it.
    ASSERT_TRUE( RunMainLoopUntil( [&]() { return !ReadTextFile( slowPid ).empty(); }, 60000 ) );
    long pid = std::stol( ReadTextFile( slowPid ) );

    // A newer pick answers first; the slow one, let go afterwards, changes nothing.
    page->Pick( bad );
    ASSERT_TRUE( RunMainLoopUntil( [&]() { return page->Status() == INVALID; }, 60000 ) );
    ASSERT_TRUE( WriteTextFile( gate, "" ) );
    ASSERT_TRUE( waitForChecks() );
    // Finished runs may still have queued events, so these are handled first; a late answer has
    // then had its chance to change the status.
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ( page->Status(), INVALID );
    EXPECT_TRUE( processGone( pid ) );

    EXPECT_TRUE( page->TransferDataFromWindow() );
    // The newer pick was rejected and the older one no longer counts, so the empty path from the
    // start remains.
    EXPECT_EQ( m_common->m_PythonInterpreterPath, wxString() );

    // A check still sleeping when the page goes: its child is ended and reaped.
    wxRemoveFile( slowPid );
    // A gate left from the first round would let the script finish at once, just as the old pid
    // file would satisfy the next wait with the wrong pid.
    wxRemoveFile( gate );
    page->Pick( slow );
    ASSERT_TRUE( RunMainLoopUntil( [&]() { return !ReadTextFile( slowPid ).empty(); }, 60000 ) );
    pid = std::stol( ReadTextFile( slowPid ) );

    // The gate is absent this time, so the script cannot finish by itself and the wait below
    // succeeds only if deleting the page ends it.
    delete page;
    ASSERT_TRUE( waitForChecks() );
    EXPECT_TRUE( processGone( pid ) );
}


TEST( GuiPythonManager, ADestroyedManagerReportsNothingAndALiveOneReportsOnce )
{
    LOG_RECORDER log;
    TEMP_DIR dir;
    wxString script = dir.File( wxS( "py" ) );
    // Different texts on the two streams and an exit code other than 0 or 1 expose any mix-up of
    // the three reported values.
    ASSERT_TRUE( WriteTextFile( script, "#!/bin/sh\necho out; echo err >&2; exit 3\n" ) );
    chmod( script.fn_str(), 0755 );

    int      calls = 0;
    int      code = 0;
    wxString out;
    wxString err;

    {
        PYTHON_MANAGER manager( script );
        manager.Execute( { wxS( "--version" ) },
                         [&]( int aCode, const wxString& aOut, const wxString& aErr )
                         {
                             ++calls;
                             code = aCode;
                             out = aOut;
                             err = aErr;
                         },
                         nullptr, true );
        // Waits inside the block, because the manager has to be alive when its result is
        // delivered.
        ASSERT_TRUE( waitForChecks() );
    }

    EXPECT_EQ( calls, 1 );
    EXPECT_EQ( code, 3 );
    EXPECT_EQ( out, wxS( "out\n" ) );
    EXPECT_EQ( err, wxS( "err\n" ) );

    // Declared outside the block, so a callback that came after the manager's end would still
    // write to a living variable and be noticed.
    bool called = false;
    {
        PYTHON_MANAGER manager( script );
        // The manager is destroyed right after starting the script, before the main loop has run
        // and could deliver a result.
        manager.Execute( {}, [&]( int, const wxString&, const wxString& ) { called = true; }, nullptr, true );
    }

    ASSERT_TRUE( waitForChecks() );
    wxTheApp->ProcessPendingEvents();
    EXPECT_FALSE( called );
}
