// The frame's info bar and its pane layout.
#include <eda_base_frame.h>

#include <advanced_config.h>
#include <widgets/wx_infobar.h>

namespace
{
// AddInfoBarPane gives the pane this name and FinishPaneLayout finds it by the same name, so both
// must use this constant.
const wxString INFOBAR_PANE_NAME = wxS( "InfoBar" );

/// Shows aMessage on aInfoBar for aDuration milliseconds, with only the close button when asked.
void showTimedMessage( WX_INFOBAR* aInfoBar, const wxString& aMessage, bool aShowCloseButton, int aDuration,
                       int aIcon, INFOBAR_MESSAGE_TYPE aType )
{
    // The bar is reused for successive messages, so buttons left from the previous one have to go
    // before this one adds its own.
    aInfoBar->ClearButtons();

    if( aShowCloseButton )
        aInfoBar->AddStandardCloseButton( _( "Hide this message." ) );

    aInfoBar->ShowMessageForDuration( aMessage, aDuration, aIcon, aType );
}
} // namespace


void EDA_BASE_FRAME::AddInfoBarPane()
{
    // The bar is a child window of the frame, which destroys it along with its other children. The
    // Show... methods below need this call to have been made first.
    m_infoBar = new WX_INFOBAR( this, &m_auiManager, wxID_ANY );

    wxAuiPaneInfo pane;
    pane.DefaultPane()
            .CaptionVisible( false )
            .Movable( false )
            .Resizable( true )
            .PaneBorder( false )
            .DockFixed( true )
            .Name( INFOBAR_PANE_NAME )
            .Top()
            .Layer( 1 );

    // The pane sits in layer 1 of the top dock, outside panes of layer 0, so it lies further from
    // the frame's centre than they do.
    m_auiManager.AddPane( m_infoBar, pane );
}


void EDA_BASE_FRAME::FinishPaneLayout()
{
    // Changes to a pane's info take effect only at the manager's next Update, hence the second
    // call after Hide. AddInfoBarPane must have run before.
    m_auiManager.Update();
    m_auiManager.GetPane( INFOBAR_PANE_NAME ).Hide();
    m_auiManager.Update();
}


void EDA_BASE_FRAME::RestorePaneLayout()
{
    if( !ADVANCED_CFG::GetCfg().m_EnableSavedPaneLayouts )
        return;

    // The saved layout refers to panes by name, so the toolbars and the info bar must have been
    // added before this. Passing true makes the manager lay the panes out at once.
    if( !m_savedPerspective.IsEmpty() )
        m_auiManager.LoadPerspective( m_savedPerspective, true );

    // A toolbar the saved layout had hidden comes back.
    wxAuiPaneInfoArray& panes = m_auiManager.GetAllPanes();

    for( size_t i = 0; i < panes.GetCount(); ++i )
    {
        if( panes.Item( i ).IsToolbar() )
            panes.Item( i ).Show();
    }
}


void EDA_BASE_FRAME::ShowErrorInInfoBar( const wxString& aMessage, bool aShowCloseButton, INFOBAR_MESSAGE_TYPE aType )
{
    // A frame that never created its info bar gets a debug assertion and no message, instead of a
    // null dereference.
    wxCHECK_RET( m_infoBar, wxS( "The frame has no info bar" ) );

    // The duration is in milliseconds: this overload shows its message for 8 seconds, the one with
    // a callback for 6.
    showTimedMessage( m_infoBar, aMessage, aShowCloseButton, 8000, wxICON_ERROR, aType );
}


void EDA_BASE_FRAME::ShowErrorInInfoBar( const wxString& aMessage, bool aShowCloseButton,
                                         std::function<void()> aCallback )
{
    wxCHECK_RET( m_infoBar, wxS( "The frame has no info bar" ) );

    // The callback is set before the message appears, so it is in place however soon the user
    // dismisses the bar. An empty function is not handed on.
    if( aCallback )
        m_infoBar->SetDismissCallback( std::move( aCallback ) );

    showTimedMessage( m_infoBar, aMessage, aShowCloseButton, 6000, wxICON_ERROR, INFOBAR_MESSAGE_TYPE::GENERIC );
}


void EDA_BASE_FRAME::ShowWarningInInfoBar( const wxString& aMessage, bool aShowCloseButton )
{
    wxCHECK_RET( m_infoBar, wxS( "The frame has no info bar" ) );

    showTimedMessage( m_infoBar, aMessage, aShowCloseButton, 6000, wxICON_WARNING, INFOBAR_MESSAGE_TYPE::GENERIC );
}


void EDA_BASE_FRAME::ShowInfoInInfoBar( const wxString& aMessage, bool aShowCloseButton )
{
    wxCHECK_RET( m_infoBar, wxS( "The frame has no info bar" ) );

    showTimedMessage( m_infoBar, aMessage, aShowCloseButton, 8000, wxICON_INFORMATION, INFOBAR_MESSAGE_TYPE::GENERIC );
}
