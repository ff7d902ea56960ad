#include "terminal_panel.h"

#include <wx/log.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "headless_python_executor.h"

namespace
{
const char SHELL_NOT_RUNNING[] = "Error: Shell not running.\n";
const char PYTHON_TIMED_OUT[] = "Error: Python execution timed out";

wxString fromUtf8( const std::string& aText )
{
    return wxString::FromUTF8( aText.data(), aText.size() );
}
} // namespace


TERMINAL_PANEL::TERMINAL_PANEL( wxWindow* aParent, TERMINAL_MODE aMode ) :
        wxPanel( aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER ),
        m_mode( aMode ),
        m_engine( std::make_unique<HEADLESS_PYTHON_EXECUTOR>() )
{
    m_engine->SetRunTimeLimit( PYTHON_LIMIT_MS );
    m_engine->SetShellTimeLimit( SHELL_LIMIT_MS );

    // The user's own shell runs as the user.
    m_engine->SetShellConfined( false );

    m_output = new wxTextCtrl( this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_PROCESS_ENTER | wxTE_NOHIDESEL | wxTE_RICH2 );

    wxFont font = wxSystemSettings::GetFont( wxSYS_ANSI_FIXED_FONT );
    font.SetPointSize( 12 );
    m_output->SetFont( font );

    wxColour background( 30, 30, 30 );
    m_output->SetBackgroundColour( background );
    m_output->SetForegroundColour( *wxWHITE );
    m_output->SetDefaultStyle( wxTextAttr( *wxWHITE, background ) );

    wxBoxSizer* sizer = new wxBoxSizer( wxVERTICAL );
    sizer->Add( m_output, 1, wxEXPAND | wxALL, 0 );
    SetSizer( sizer );

    append( wxS( "Orvil Dev Terminal\n" ) );
    append( wxS( "Type 'ipc' to enter IPC Python Shell.\n" ) );
    append( wxS( "Type 'exit' to switch back to System Shell.\n\n" ) );
    showPrompt();
    Layout();

    m_output->Bind( wxEVT_KEY_DOWN, &TERMINAL_PANEL::OnKeyDown, this );
    m_output->Bind( wxEVT_CHAR, &TERMINAL_PANEL::OnChar, this );
}


TERMINAL_PANEL::~TERMINAL_PANEL()
{
    // The engine gives a running script up without waiting, releases the blocking flag and ends
    // the shell; the callback is not told.
    m_completionCallback = nullptr;
    m_engine.reset();
}


wxString TERMINAL_PANEL::GetTitle() const
{
    switch( m_mode )
    {
    case MODE_SYSTEM: return wxS( "System" );
    case MODE_PYTHON: return wxS( "Python" );
    case MODE_IPC: return wxS( "IPC Shell" );
    }

    return wxS( "Terminal" );
}


wxString TERMINAL_PANEL::GetPrompt() const
{
    switch( m_mode )
    {
    case MODE_PYTHON: return wxS( ">>> " );
    case MODE_IPC: return wxS( "ipc> " );
    default: return wxS( "sys> " );
    }
}


void TERMINAL_PANEL::append( const wxString& aText )
{
    m_output->AppendText( aText );
}


void TERMINAL_PANEL::showPrompt()
{
    append( GetPrompt() );
    m_inputStart = m_output->GetLastPosition();
    m_output->SetInsertionPointEnd();
}


void TERMINAL_PANEL::replaceInput( const wxString& aText )
{
    m_output->Remove( m_inputStart, m_output->GetLastPosition() );
    append( aText );
    m_output->SetInsertionPointEnd();
}


void TERMINAL_PANEL::OnKeyDown( wxKeyEvent& aEvent )
{
    int  key = aEvent.GetKeyCode();
    long caret = m_output->GetInsertionPoint();
    long last = m_output->GetLastPosition();

    switch( key )
    {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if( last > m_inputStart )
        {
            wxString line = m_output->GetRange( m_inputStart, last );
            line.Trim( true ).Trim( false );
            append( wxS( "\n" ) );
            ExecuteCommand( line );
        }
        else
        {
            append( wxS( "\n" ) );
            showPrompt();
        }

        return;

    case WXK_UP:
        if( m_history.empty() )
            return;

        if( m_historyIndex > 0 )
            --m_historyIndex;

        if( m_historyIndex >= 0 && m_historyIndex < static_cast<int>( m_history.size() ) )
            replaceInput( m_history[m_historyIndex] );

        return;

    case WXK_DOWN:
        if( m_history.empty() )
            return;

        if( m_historyIndex < static_cast<int>( m_history.size() ) )
            ++m_historyIndex;

        replaceInput( m_historyIndex < static_cast<int>( m_history.size() ) ? m_history[m_historyIndex] : wxString() );
        return;

    case WXK_HOME:
        m_output->SetInsertionPoint( m_inputStart );
        return;

    case WXK_BACK:
    case WXK_LEFT:
        if( caret == m_inputStart )
            return;

        break;

    default:
        break;
    }

    aEvent.Skip();
}


void TERMINAL_PANEL::OnChar( wxKeyEvent& aEvent )
{
    if( m_output->GetInsertionPoint() < m_inputStart )
        m_output->SetInsertionPointEnd();

    aEvent.Skip();
}


void TERMINAL_PANEL::ExecuteCommand( const wxString& aLine )
{
    if( !aLine.IsEmpty() )
    {
        m_history.push_back( aLine );
        m_historyIndex = static_cast<int>( m_history.size() );
    }

    if( aLine == wxS( "exit" ) )
    {
        if( m_mode == MODE_PYTHON || m_mode == MODE_IPC )
        {
            m_mode = MODE_SYSTEM;
            append( wxS( "Exited to System Shell.\n" ) );
        }
        else
        {
            append( wxS( "Use the close tab button to close this terminal.\n" ) );
        }

        showPrompt();
        return;
    }

    if( aLine == wxS( "clear" ) )
    {
        m_output->Clear();
        showPrompt();
        return;
    }

    if( aLine == wxS( "ipc" ) )
    {
        if( EnsurePython() )
        {
            m_mode = MODE_IPC;
            append( wxS( "Entering IPC Python Shell.\n" ) );
            append( wxS( "Usage:\n" ) );
            append( wxS( "  import dodu\n" ) );
            append( wxS( "  orvil = dodu.Orvil()\n" ) );
        }

        showPrompt();
        return;
    }

    if( aLine == wxS( "python" ) )
    {
        if( EnsurePython() )
        {
            m_mode = MODE_PYTHON;
            append( wxS( "Entering Python Mode.\n" ) );
        }

        showPrompt();
        return;
    }

    if( m_mode == MODE_SYSTEM )
    {
        ProcessSystemCommand( aLine );
        showPrompt();
        return;
    }

    // The prompt follows when the run has finished.
    RunLocalPython( aLine );
    m_output->SetInsertionPointEnd();
}


std::string TERMINAL_PANEL::ProcessSystemCommand( const wxString& aCommand )
{
    std::string output = m_engine->RunSystemCommand( aCommand );

    if( output == SHELL_NOT_RUNNING )
    {
        if( m_engine->ShellPid() <= 0 )
            append( wxS( "Error: Failed to launch system shell.\n" ) );

        return output;
    }

    append( fromUtf8( output ) );

    if( m_engine->LastCommandTimedOut() )
        append( wxS( "\n[Timeout waiting for shell response]\n" ) );

    append( wxS( "\n" ) );
    return output;
}


void TERMINAL_PANEL::CleanupShell()
{
    m_engine->CloseShell();
}


bool TERMINAL_PANEL::EnsurePython()
{
    if( m_pythonInitialized )
        return true;

    if( !m_engine->EnsurePython() )
    {
        append( wxS( "Error: Failed to initialize Python Scripting environment.\n" ) );
        return false;
    }

    m_pythonInitialized = true;
    return true;
}


std::string TERMINAL_PANEL::RunLocalPython( const wxString& aCode )
{
    if( !EnsurePython() )
        return "Error: Python not initialized";

    if( m_pythonRunning )
        return "Error: Python execution already in progress";

    std::string started = m_engine->RunPython( aCode.utf8_string(),
                                               [this]( const std::string& aText, bool aSuccess )
                                               {
                                                   onRunFinished( aText, aSuccess );
                                               } );

    if( started.empty() )
        m_pythonRunning = true;

    return started;
}


void TERMINAL_PANEL::onRunFinished( const std::string& aText, bool aSuccess )
{
    bool timedOut = !aSuccess && aText == PYTHON_TIMED_OUT;

    if( timedOut )
        append( wxS( "[Timeout waiting for Python execution]\n" ) );
    else if( !m_engine->m_pythonResult.empty() )
        append( fromUtf8( m_engine->m_pythonResult ) );

    m_pythonRunning = false;

    wxLogInfo( wxS( "TERMINAL_PANEL: FinishPythonExecution called, timedOut=%d, hasCallback=%d" ), timedOut ? 1 : 0,
               m_completionCallback ? 1 : 0 );

    if( m_completionCallback )
    {
        wxLogInfo( wxS( "TERMINAL_PANEL: Invoking callback, success=%d, result_len=%zu" ), aSuccess ? 1 : 0,
                   aText.size() );
        COMPLETION callback = std::move( m_completionCallback );
        m_completionCallback = nullptr;
        callback( aText, aSuccess );
    }
    else
    {
        wxLogInfo( wxS( "TERMINAL_PANEL: No callback set, result won't be sent to agent" ) );
    }

    showPrompt();
}


void TERMINAL_PANEL::DisplayAgentCommand( const wxString& aCommand, const wxString& aContext )
{
    wxString prefix = wxS( "[agent] " );

    if( aContext == wxS( "sch" ) )
        prefix = wxS( "[agent:schematic] " );
    else if( aContext == wxS( "pcb" ) )
        prefix = wxS( "[agent:pcb] " );
    else if( aContext == wxS( "shell" ) )
        prefix = wxS( "[agent:shell] $ " );

    wxString text = m_output->GetValue();

    if( !text.IsEmpty() && !text.EndsWith( wxS( "\n" ) ) )
        append( wxS( "\n" ) );

    wxString command = aCommand;
    command.Replace( wxS( "\n" ), wxS( "\n    " ) );
    append( prefix + command + wxS( "\n" ) );
    m_output->ShowPosition( m_output->GetLastPosition() );
}
