#include <account/session_manager.h>

#include <wx/event.h>

#include <nuv/agent_auth.h>


SESSION_MANAGER::SESSION_MANAGER( wxFrame* aFrame ) :
        m_frame( aFrame ),
        m_auth( std::make_shared<AGENT_AUTH>() )
{
}


SESSION_MANAGER::~SESSION_MANAGER() = default;


void SESSION_MANAGER::Initialize()
{
    // No sign-in service is configured in this program yet; the session stays signed out.
}


void SESSION_MANAGER::OnAccountButtonClick( wxMouseEvent& aEvent )
{
    aEvent.Skip();
}
