// The text terminal tab: modes, command words, input editing, shell and Python runs.
#include <clocale>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <headless_python_executor.h>
#include <terminal_panel.h>

#include "../scoped_landlock_abi.h"
#include "test_env.h"
#include "widget_test_utils.h"

namespace
{
const int PANEL_WAIT_MS = 20000;

const wxString BANNER = wxS( "Orvil Dev Terminal\nType 'ipc' to enter IPC Python Shell.\n"
                             "Type 'exit' to switch back to System Shell.\n\n" );

class GuiTerminalPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_exitOnFrameDelete = wxTheApp->GetExitOnFrameDelete();
        wxTheApp->SetExitOnFrameDelete( false );
        m_log = std::make_unique<LOG_RECORDER>();
        m_frame = new wxFrame( nullptr, wxID_ANY, wxS( "panel" ), wxDefaultPosition, wxSize( 640, 400 ) );
        m_frame->SetSizer( new wxBoxSizer( wxVERTICAL ) );
        m_frame->Show();
    }

    void TearDown() override
    {
        delete m_frame;
        m_log.reset();
        wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete );
    }

    TERMINAL_PANEL* makePanel( TERMINAL_PANEL::TERMINAL_MODE aMode )
    {
        TERMINAL_PANEL* panel = new TERMINAL_PANEL( m_frame, aMode );
        m_frame->GetSizer()->Add( panel, 1, wxEXPAND );
        m_frame->Layout();
        return panel;
    }

    static wxString text( TERMINAL_PANEL* aPanel ) { return aPanel->GetOutput()->GetValue(); }

    static wxString input( TERMINAL_PANEL* aPanel )
    {
        wxTextCtrl* output = aPanel->GetOutput();
        return output->GetRange( aPanel->GetInputStart(), output->GetLastPosition() );
    }

    /// Sends a key to the control's key handler; whether it was passed on to the control.
    static bool key( TERMINAL_PANEL* aPanel, int aKeyCode, bool aChar = false )
    {
        wxKeyEvent event( aChar ? wxEVT_CHAR : wxEVT_KEY_DOWN );
        event.m_keyCode = aKeyCode;
        event.SetEventObject( aPanel->GetOutput() );

        if( aChar )
            aPanel->OnChar( event );
        else
            aPanel->OnKeyDown( event );

        return event.GetSkipped();
    }

    static void type( TERMINAL_PANEL* aPanel, const wxString& aText )
    {
        aPanel->GetOutput()->SetInsertionPointEnd();
        aPanel->GetOutput()->WriteText( aText );
    }

    /// Types aLine and presses Enter.
    static void enter( TERMINAL_PANEL* aPanel, const wxString& aLine )
    {
        type( aPanel, aLine );
        key( aPanel, WXK_RETURN );
    }

    bool waitIdle( TERMINAL_PANEL* aPanel )
    {
        return RunMainLoopUntil( [&]() { return !aPanel->IsPythonRunning(); }, PANEL_WAIT_MS );
    }

    wxFrame*                      m_frame = nullptr;
    std::unique_ptr<LOG_RECORDER> m_log;
    bool                          m_exitOnFrameDelete = true;
};
} // namespace


TEST_F( GuiTerminalPanel, ModesGiveBannerPromptAndTitle )
{
    struct CASE
    {
        int      mode;
        wxString title;
        wxString prompt;
    };

    const CASE cases[] = {
        { 0, wxS( "System" ), wxS( "sys> " ) },
        { 1, wxS( "Python" ), wxS( ">>> " ) },
        { 2, wxS( "IPC Shell" ), wxS( "ipc> " ) },
        { 7, wxS( "Terminal" ), wxS( "sys> " ) },
    };

    for( const CASE& c : cases )
    {
        TERMINAL_PANEL* panel = makePanel( static_cast<TERMINAL_PANEL::TERMINAL_MODE>( c.mode ) );
        EXPECT_EQ( panel->GetTitle(), c.title );
        EXPECT_EQ( panel->GetPrompt(), c.prompt );
        EXPECT_EQ( text( panel ), BANNER + c.prompt );
        EXPECT_EQ( panel->GetInputStart(), panel->GetOutput()->GetLastPosition() );
        panel->Destroy();
    }
}


TEST_F( GuiTerminalPanel, CommandWordsSwitchModes )
{
    TERMINAL_PANEL* panel = makePanel( TERMINAL_PANEL::MODE_SYSTEM );
    bool            interpreterStarts = false;
    int             starts = 0;
    panel->Engine().SetInterpreterStart( [&]() { ++starts; return interpreterStarts; } );

    struct STEP
    {
        const char* line;
        bool        interpreter;
        int         mode;
        const char* shown;    ///< what the line adds after its own line feed
    };

    const STEP steps[] = {
        { "exit", false, 0, "Use the close tab button to close this terminal.\nsys> " },
        { "python", false, 0, "Error: Failed to initialize Python Scripting environment.\nsys> " },
        { "ipc", false, 0, "Error: Failed to initialize Python Scripting environment.\nsys> " },
        { "ipc", true, 2, "Entering IPC Python Shell.\nUsage:\n  import dodu\n  orvil = dodu.Orvil()\nipc> " },
        { "python", true, 1, "Entering Python Mode.\n>>> " },
        { "exit", true, 0, "Exited to System Shell.\nsys> " },
        { "Exit", true, 0, "" },    // case-sensitive: runs in the shell
    };

    for( const STEP& s : steps )
    {
        interpreterStarts = s.interpreter;
        wxString before = text( panel );
        enter( panel, wxString::FromUTF8( s.line ) );
        EXPECT_EQ( static_cast<int>( panel->GetMode() ), s.mode ) << s.line;

        if( *s.shown )
        {
            EXPECT_EQ( text( panel ), before + wxString::FromUTF8( s.line ) + wxS( "\n" ) + wxString::FromUTF8( s.shown ) );
        }
    }

    // A failed start is tried again next time; a good one is kept.
    EXPECT_EQ( starts, 3 );

    enter( panel, wxS( "clear" ) );
    EXPECT_EQ( text( panel ), wxS( "sys> " ) );
    EXPECT_EQ( panel->GetInputStart(), panel->GetOutput()->GetLastPosition() );
}


TEST_F( GuiTerminalPanel, InputEditingAndHistory )
{
    TERMINAL_PANEL* panel = makePanel( TERMINAL_PANEL::MODE_SYSTEM );

    // Enter on an empty input: a new prompt on a new line.
    wxString before = text( panel );
    key( panel, WXK_RETURN );
    EXPECT_EQ( text( panel ), before + wxS( "\nsys> " ) );

    // Up on an empty history does nothing.
    type( panel, wxS( "draft" ) );
    EXPECT_FALSE( key( panel, WXK_UP ) );
    EXPECT_EQ( input( panel ), wxS( "draft" ) );
    panel->GetOutput()->Remove( panel->GetInputStart(), panel->GetOutput()->GetLastPosition() );

    for( const char* line : { "echo a", "echo b", "   ", "echo c" } )
        enter( panel, wxString::FromUTF8( line ) );

    // Blank input is not recorded.
    ASSERT_EQ( panel->GetHistory().size(), 3u );

    const std::pair<int, const char*> walk[] = {
        { WXK_UP, "echo c" }, { WXK_UP, "echo b" }, { WXK_UP, "echo a" }, { WXK_UP, "echo a" },
        { WXK_DOWN, "echo b" }, { WXK_DOWN, "echo c" }, { WXK_DOWN, "" }, { WXK_DOWN, "" },
    };

    for( const auto& [code, shown] : walk )
    {
        EXPECT_FALSE( key( panel, code ) );
        EXPECT_EQ( input( panel ), wxString::FromUTF8( shown ) ) << shown;
    }

    // Backspace and Left at the input start are swallowed; elsewhere they reach the control.
    wxTextCtrl* output = panel->GetOutput();
    output->SetInsertionPoint( panel->GetInputStart() );
    EXPECT_FALSE( key( panel, WXK_BACK ) );
    EXPECT_FALSE( key( panel, WXK_LEFT ) );
    type( panel, wxS( "xy" ) );
    EXPECT_TRUE( key( panel, WXK_BACK ) );

    // Home goes to the input start; typing in old output lands at the end.
    EXPECT_FALSE( key( panel, WXK_HOME ) );
    EXPECT_EQ( output->GetInsertionPoint(), panel->GetInputStart() );
    output->SetInsertionPoint( 3 );
    EXPECT_TRUE( key( panel, 'z', true ) );
    EXPECT_EQ( output->GetInsertionPoint(), output->GetLastPosition() );
}


TEST_F( GuiTerminalPanel, SystemCommandsShowAndReturnTheirOutput )
{
    TERMINAL_PANEL* panel = makePanel( TERMINAL_PANEL::MODE_SYSTEM );

    enter( panel, wxS( "echo shown" ) );
    EXPECT_TRUE( text( panel ).EndsWith( wxS( "echo shown\nshown\nsys> " ) ) ) << text( panel );

    // A command silent past the limit.
    panel->Engine().SetShellTimeLimit( 300 );
    enter( panel, wxS( "sleep 1" ) );
    EXPECT_TRUE( text( panel ).EndsWith( wxS( "\n[Timeout waiting for shell response]\n\nsys> " ) ) ) << text( panel );
    panel->Engine().SetShellTimeLimit( TERMINAL_PANEL::SHELL_LIMIT_MS );

    // Called directly, the output is shown and returned (the prompt is the caller's).
    EXPECT_EQ( panel->ProcessSystemCommand( wxS( "echo word" ) ), "word" );
    EXPECT_TRUE( text( panel ).EndsWith( wxS( "word\n" ) ) );
    EXPECT_EQ( panel->ProcessSystemCommand( wxS( "echo only-error 1>&2" ) ), "only-error" );

    // Typed text reaches the shell as UTF-8 whatever the locale.
    std::string old = std::setlocale( LC_ALL, nullptr );
    std::setlocale( LC_ALL, "C" );
    EXPECT_EQ( panel->ProcessSystemCommand( wxString::FromUTF8( "echo 'Ω'" ) ), "Ω" );
    std::setlocale( LC_ALL, old.c_str() );

    // The user's own shell is not confined: it reads what the user may read, with or without
    // the kernel's confinement.
    TEMP_DIR mine;
    ASSERT_TRUE( WriteTextFile( mine.File( wxS( "own.txt" ) ), "own" ) );
    SCOPED_LANDLOCK_ABI none( 0 );
    panel->CleanupShell();
    EXPECT_EQ( panel->ProcessSystemCommand( wxS( "cat '" ) + mine.File( wxS( "own.txt" ) ) + wxS( "'" ) ), "own" );
}


TEST_F( GuiTerminalPanel, PythonLinesRunAndTellTheCallbackOnce )
{
    TERMINAL_PANEL* panel = makePanel( TERMINAL_PANEL::MODE_PYTHON );

    int         calls = 0;
    std::string result;
    bool        success = false;
    auto        callback = [&]( const std::string& aText, bool aSuccess )
    {
        ++calls;
        result = aText;
        success = aSuccess;
    };

    panel->SetPythonCompletionCallback( callback );
    std::string old = std::setlocale( LC_ALL, nullptr );
    std::setlocale( LC_ALL, "C" );
    enter( panel, wxString::FromUTF8( "print('Ω', 6 * 7)" ) );
    std::setlocale( LC_ALL, old.c_str() );
    ASSERT_TRUE( waitIdle( panel ) ) << m_log->Describe();
    RunMainLoopUntil( [&]() { return calls > 0; }, PANEL_WAIT_MS );

    EXPECT_EQ( calls, 1 );
    EXPECT_EQ( result, "Ω 42\n" );
    EXPECT_TRUE( success );
    EXPECT_TRUE( text( panel ).EndsWith( wxString::FromUTF8( "Ω 42\n>>> " ) ) ) << text( panel );

    // No callback: the run still finishes with a prompt.
    enter( panel, wxS( "x = 1" ) );
    ASSERT_TRUE( waitIdle( panel ) );
    RunMainLoopUntil( [&]() { return text( panel ).EndsWith( wxS( "x = 1\n>>> " ) ); }, PANEL_WAIT_MS );
    EXPECT_EQ( calls, 1 );

    // Past the limit: the time-out line, the failure to the callback, a second line refused meanwhile.
    panel->Engine().SetRunTimeLimit( 300 );
    panel->SetPythonCompletionCallback( callback );
    enter( panel, wxS( "import time; time.sleep(5)" ) );
    EXPECT_EQ( panel->RunLocalPython( wxS( "print(1)" ) ), "Error: Python execution already in progress" );
    RunMainLoopUntil( [&]() { return calls > 1; }, PANEL_WAIT_MS );

    EXPECT_EQ( calls, 2 );
    EXPECT_EQ( result, "Error: Python execution timed out" );
    EXPECT_FALSE( success );
    EXPECT_TRUE( text( panel ).EndsWith( wxS( "[Timeout waiting for Python execution]\n>>> " ) ) ) << text( panel );
}


TEST_F( GuiTerminalPanel, AgentCommandsAreEchoedWithTheirContext )
{
    TERMINAL_PANEL* panel = makePanel( TERMINAL_PANEL::MODE_SYSTEM );

    struct CASE
    {
        const char* context;
        const char* prefix;
    };

    const CASE cases[] = {
        { "pcb", "[agent:pcb] " },
        { "sch", "[agent:schematic] " },
        { "shell", "[agent:shell] $ " },
        { "mbs", "[agent] " },
    };

    for( const CASE& c : cases )
    {
        wxString before = text( panel );
        long     inputStart = panel->GetInputStart();
        panel->DisplayAgentCommand( wxS( "first\nsecond" ), wxString::FromUTF8( c.context ) );

        // The prompt has no line feed at its end: the echo starts on a new line.
        wxString expected = before + ( before.EndsWith( wxS( "\n" ) ) ? wxString() : wxString( wxS( "\n" ) ) )
                            + wxString::FromUTF8( c.prefix ) + wxS( "first\n    second\n" );
        EXPECT_EQ( text( panel ), expected );
        EXPECT_EQ( panel->GetInputStart(), inputStart );
    }
}
