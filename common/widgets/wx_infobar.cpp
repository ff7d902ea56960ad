#include <widgets/wx_infobar.h>

#include <wx/timer.h>

namespace
{
constexpr int INFOBAR_CLOSE_ID = 2000;
} // namespace


WX_INFOBAR::WX_INFOBAR( wxWindow* aParent, wxAuiManager* aMgr, wxWindowID aWinid ) :
        wxInfoBarGeneric( aParent, aWinid ),
        m_autoHideTime( 0 ),
        m_updating( false ),
        m_hideTimer( new wxTimer( this, INFOBAR_CLOSE_ID ) ),
        m_auiManager( aMgr ),
        m_messageType( INFOBAR_MESSAGE_TYPE::GENERIC )
{
    SetShowHideEffects( wxSHOW_EFFECT_NONE, wxSHOW_EFFECT_NONE );
    Bind( wxEVT_TIMER, &WX_INFOBAR::onHideTimer, this, INFOBAR_CLOSE_ID );
}


WX_INFOBAR::~WX_INFOBAR()
{
    Unbind( wxEVT_TIMER, &WX_INFOBAR::onHideTimer, this, INFOBAR_CLOSE_ID );
    delete m_hideTimer;
}


void WX_INFOBAR::ShowMessage( const wxString& aMessage, int aFlags )
{
    if( m_updating )
        return;

    m_updating = true;
    m_message = aMessage;
    m_message.Trim( true );

    wxInfoBarGeneric::ShowMessage( m_message, aFlags );

    if( m_autoHideTime > 0 )
        m_hideTimer->StartOnce( m_autoHideTime );

    m_messageType = INFOBAR_MESSAGE_TYPE::GENERIC;
    m_updating = false;
}


void WX_INFOBAR::ShowMessageForDuration( const wxString& aMessage, int aTime, int aFlags,
                                         INFOBAR_MESSAGE_TYPE aType )
{
    if( m_updating )
        return;

    m_autoHideTime = aTime;
    ShowMessage( aMessage, aFlags );
    m_messageType = aType;
}


void WX_INFOBAR::Dismiss()
{
    if( !IsShownOnScreen() || m_updating )
        return;

    m_updating = true;
    wxInfoBarGeneric::Dismiss();
    m_updating = false;
}


void WX_INFOBAR::onHideTimer( wxTimerEvent& aEvent )
{
    m_hideTimer->Stop();
    m_autoHideTime = 0;
    Dismiss();
}
