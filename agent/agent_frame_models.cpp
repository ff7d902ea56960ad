// Models, the agent preferences file, the Claude Code promotion and the deferred start-up step.
#include <agent_frame.h>

#include <exception>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <api_server.h>
#include <agent_sign_in.h>
#include <bridge/webview_bridge.h>
#include <cc_controller.h>
#include <common_settings.h>
#include <qoway.h>
#include <core/agent_preferences.h>
#include <core/chat_controller.h>
#include <nuv/agent_auth.h>
#include <pgm_base.h>
#include <project.h>


wxString AGENT_FRAME::GetPreferencesPath()
{
    // The preference readers and writers below all take their path from here, so they work on the
    // same file.
    return AgentPreferencesPath();
}


std::string AGENT_FRAME::LoadModelPreference()
{
    return ReadAgentModelPreference( GetPreferencesPath() );
}


bool AGENT_FRAME::SaveModelPreference( const std::string& aModel )
{
    return WriteAgentPreference( GetPreferencesPath(), "model", aModel );
}


bool AGENT_FRAME::IsCcPromoDismissed()
{
    return ReadAgentCcPromoDismissed( GetPreferencesPath() );
}


bool AGENT_FRAME::SetCcPromoDismissed()
{
    return WriteAgentPreference( GetPreferencesPath(), "cc_promo_dismissed", true );
}


void AGENT_FRAME::DoModelChange( const std::string& aModel )
{
    wxLogInfo( wxS( "AGENT_FRAME::DoModelChange - model: %s" ), wxString::FromUTF8( aModel ) );

    // Choosing the current model again does nothing, not even a save or a restart.
    // RunDeferredStartup has to clear m_currentModel first because of this test.
    if( aModel == m_currentModel )
        return;

    m_currentModel = aModel;

    if( aModel != AGENT_CLAUDE_CODE_MODEL )
    {
        if( m_backend == 1 && m_ccController )
        {
            // The Claude Code conversation lives in its controller, so it is copied and saved
            // before Stop. The controller object itself is kept for the next switch.
            m_chatMessages = m_ccController->m_history;
            m_historyStore.SaveChat( m_chatMessages );
            m_ccController->Stop();
        }

        m_backend = 0;

        if( m_chatController )
            m_chatController->SetModel( aModel );
    }
    else
    {
        m_backend = 1;

        if( !m_ccController )
            m_ccController = std::make_unique<CC_CONTROLLER>( this );

        // The home folder is the fallback; it stays when the project path is empty or reading it
        // throws.
        wxString workingDir = wxGetHomeDir();

        try
        {
            wxString projectPath = Prj().GetProjectPath();

            if( !projectPath.IsEmpty() )
                workingDir = projectPath;
        }
        catch( const std::exception& )
        {
        }

        wxString socketPath;

        try
        {
            socketPath = Pgm().GetApiServer().SocketPath();
        }
        catch( const std::exception& )
        {
            wxLogWarning( wxS( "AGENT_FRAME: Could not get API socket path for CC MCP config" ) );
        }

        wxString python;

        // The first existing candidate wins, so /usr/bin/python3 is taken when both exist. With
        // neither, python stays empty and Start is still called, as it is with an empty socket
        // path.
        for( const wxChar* candidate : { wxS( "/usr/bin/python3" ), wxS( "/usr/local/bin/python3" ) } )
        {
            if( wxFileName::FileExists( candidate ) )
            {
                python = candidate;
                wxLogInfo( wxS( "AGENT_FRAME: Found Python at %s" ), python );
                break;
            }
        }

        if( python.IsEmpty() )
            wxLogWarning( wxS( "AGENT_FRAME: No Python3 found for CC MCP config" ) );

        wxLogInfo( wxS( "AGENT_FRAME: CC start - socket=%s, python=%s" ), socketPath, python );
        m_ccController->Start( std::string( workingDir.mb_str() ), std::string( socketPath.mb_str() ),
                               std::string( python.mb_str() ) );
        m_bridge->SetPlanMode( false );
        wxLogInfo( wxS( "AGENT_FRAME::DoModelChange - switched to Claude Code backend" ) );
    }

    // Both branches end here, so the choice is stored whichever backend was picked.
    SaveModelPreference( m_currentModel );
}


// Shows the card to a signed-in user when the Claude Code program was found, another model is
// selected and the card was not dismissed before. The preferences file is read last, after the
// tests that need no file.
void AGENT_FRAME::MaybeShowCcPromo()
{
    if( !m_auth || !m_auth->IsAuthenticated() )
        return;

    if( !m_ccAvailable || m_currentModel == AGENT_CLAUDE_CODE_MODEL || IsCcPromoDismissed() )
        return;

    m_bridge->ShowCcPromo();
}


void AGENT_FRAME::DoCcPromoAccept()
{
    // A preferences file that cannot take the answer stops here, as a failed write would.
    if( !SetCcPromoDismissed() )
        return;

    // The switch comes before the model list is sent, because the list goes out with
    // m_currentModel as its selection.
    DoModelChange( AGENT_CLAUDE_CODE_MODEL );
    m_bridge->SetModelList( AgentModelNames( m_ccAvailable ), m_currentModel );
    m_bridge->GlowModelDropdown();
    // The text is put in the input box for the user to send; nothing is sent here.
    m_bridge->SetInputText( wxS( "Set up the Nuv MCP (" ) + wxString::FromUTF8( COMMON_SETTINGS::SiteBaseUrl() )
                            + wxS( "/docs/features/agent/integrations/claude-code)" ) );
    m_bridge->FocusInput();
}


void AGENT_FRAME::DoCcPromoDismiss()
{
    SetCcPromoDismissed();
}


// The sign-in state and m_ccAvailable must be settled before MaybeShowCcPromo runs, since it tests
// both. The model list needs m_ccAvailable as well.
void AGENT_FRAME::RunDeferredStartup()
{
    // The manager hands its session over; as the switchboard's top frame (the stand-alone agent)
    // none will come, so the window's own session, read from the stored one, is made now.
    if( m_signIn && HasQoway() && Qoway().GetTop() == this )
        m_signIn->EnsureAuth();
    else if( m_signIn )
        m_signIn->RefreshAuthState();

    m_ccAvailable = FindClaudeCodeProgram( wxGetHomeDir() );

    m_bridge->SetModelList( AgentModelNames( m_ccAvailable ), m_currentModel );
    m_bridge->SetTitle( wxS( "New Chat" ) );
    m_bridge->SetActiveChat( m_historyStore.m_chatId );
    m_bridge->SetHistoryList( BuildHistoryList( wxEmptyString ) );
    m_bridge->SetPlanMode( m_agentMode == 1 );

    if( m_currentModel == AGENT_CLAUDE_CODE_MODEL )
    {
        // Cleared because DoModelChange returns at once when asked for the model already set;
        // without it, a remembered Claude Code choice would leave its controller unstarted.
        m_currentModel.clear();
        DoModelChange( AGENT_CLAUDE_CODE_MODEL );
    }

    m_fullHtmlContent = ShowOnboarding();
    m_welcomeShown = true;
    m_bridge->SetFullContent( m_fullHtmlContent );

    MaybeShowCcPromo();

    // Queued for the event loop, so this start-up step finishes before the terminal is loaded.
    CallAfter( &AGENT_FRAME::PreloadTerminal );
}
