/*
 * Keeps one authentication session for the window and drives the steps that depend on it. GetAuth
 * chooses between a session made here and a shared one handed over; EnsureAuth and AdoptShared
 * install one, then wire it, configure cloud sync and refresh the page's flag, in that order.
 * DoSignIn starts the browser sign-in, whose redirect arrives as an event at OnAuthCallback. An
 * unset hook skips its step, except m_makeAuth and m_readConfig, which are called unchecked and
 * must stay set.
 */
#include <agent_sign_in.h>

#include <wx/intl.h>
#include <wx/log.h>

#include <nuv/agent_auth.h>
#include <nuv/auth_callback_server.h>


AGENT_SIGN_IN::AGENT_SIGN_IN( wxEvtHandler* aWindow ) :
        m_readConfig( ReadSupabaseConfig ),
        m_makeAuth( []() { return std::make_unique<AGENT_AUTH>(); } ),
        m_window( aWindow )
{
}


AGENT_SIGN_IN::~AGENT_SIGN_IN()
{
    // Without this Unbind the window could still call a handler on a destroyed object, so m_window
    // must still be alive here if the binding was made.
    if( m_authCallbackBound && m_window )
        m_window->Unbind( EVT_AUTH_CALLBACK, &AGENT_SIGN_IN::OnAuthCallback, this );
}


AGENT_AUTH* AGENT_SIGN_IN::GetAuth() const
{
    return m_ownsAuth ? m_fallback.get() : m_shared.get();
}


void AGENT_SIGN_IN::EnsureAuth()
{
    if( GetAuth() )
        return;

    wxLogTrace( wxS( "Agent" ), wxS( "No shared auth from launcher, creating fallback auth" ) );
    m_fallback = m_makeAuth();
    m_ownsAuth = true;

    std::string url, key;
    m_readConfig( url, key );

    if( !url.empty() && !key.empty() )
        m_fallback->Configure( url, key );
    else
        m_fallback->LoadSession();

    // Tests the address alone, so the registry can receive an empty key here, whereas
    // ConfigureCloudSync requires both values.
    if( !url.empty() && m_registryService )
        m_registryService( url, key );

    wire();
    ConfigureCloudSync();
    RefreshAuthState();
}


void AGENT_SIGN_IN::AdoptShared( std::shared_ptr<AGENT_AUTH> aAuth )
{
    if( !aAuth )
        return;

    m_shared = std::move( aAuth );
    m_ownsAuth = false;
    // GetAuth already returns the shared session at this point, so the wired objects get the new
    // pointer before the fallback is deleted; the other order would leave them with a dangling
    // one.
    wire();
    m_fallback.reset();
    ConfigureCloudSync();
    RefreshAuthState();
}


bool AGENT_SIGN_IN::IsSignedIn()
{
    EnsureAuth();
    return GetAuth() && GetAuth()->IsAuthenticated();
}


void AGENT_SIGN_IN::wire()
{
    if( m_wire )
        m_wire( GetAuth() );
}


void AGENT_SIGN_IN::DoSignIn()
{
    wxLogInfo( wxS( "AGENT_FRAME::DoSignIn called" ) );
    EnsureAuth();

    AGENT_AUTH* auth = GetAuth();

    // A stored session that is still valid needs no browser: the page only learns of it.
    if( auth && auth->IsAuthenticated() )
    {
        RefreshAuthState();
        return;
    }
    auth->SetCallbackHandler( m_window );

    if( !m_authCallbackBound && m_window )
    {
        // Bound once however often sign-in is started; a second Bind would run OnAuthCallback
        // twice for one redirect.
        m_window->Bind( EVT_AUTH_CALLBACK, &AGENT_SIGN_IN::OnAuthCallback, this );
        m_authCallbackBound = true;
    }

    std::string url;
    auth->StartSignIn( "agent", &url );

    if( !url.empty() && m_showLinkDialog )
        m_showLinkDialog( url );
}


void AGENT_SIGN_IN::OnAuthCallback( wxCommandEvent& aEvent )
{
    std::string url( aEvent.GetString().utf8_str() );
    std::string error;
    AGENT_AUTH* auth = GetAuth();

    if( auth && auth->HandleOAuthCallback( url, &error ) )
    {
        RefreshAuthState();

        if( m_bringForward )
            m_bringForward();

        return;
    }

    // Every failure is shown, with or without a session.
    if( !auth )
        error = "not signed in";

    if( m_showError )
        m_showError( wxString::Format( _( "Sign in failed: %s" ), wxString::FromUTF8( error ) ) );
}


void AGENT_SIGN_IN::RefreshAuthState()
{
    AGENT_AUTH* auth = GetAuth();
    bool        signedIn = auth && auth->IsAuthenticated();

    if( m_showAuthState )
        m_showAuthState( signedIn );
}


void AGENT_SIGN_IN::ConfigureCloudSync()
{
    AGENT_AUTH* auth = GetAuth();

    if( !auth || !m_hasCloudSync || !m_hasCloudSync() )
        return;

    std::string url, key;
    m_readConfig( url, key );

    if( url.empty() || key.empty() )
        return;

    if( m_configureCloud )
        m_configureCloud( auth, url, key );

    std::string email = auth->GetUserEmail();

    if( !email.empty() && m_setIdentity )
        m_setIdentity( email );

    // After EnsureAuth this can repeat its registration, but after AdoptShared it is the only one.
    if( m_registryService )
        m_registryService( url, key );

    if( m_syncAll )
        m_syncAll();
}
