/*
 * Fills in the update notice and gives its buttons their effect. The base class builds the
 * controls and connects the buttons to virtual handlers, which are overridden here: two end the
 * modal loop with a result code for the caller, two send a stored address through a scheme check
 * to the browser.
 */
#include <update/dialog_update_notice.h>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/stattext.h>

#include <build_version.h>
#include <launch_external.h>


DIALOG_UPDATE_NOTICE::DIALOG_UPDATE_NOTICE( wxWindow* aParent, const wxString& aNewVersion,
                                            const wxString& aDetailsUrl, const wxString& aDownloadsUrl ) :
        DIALOG_UPDATE_NOTICE_BASE( aParent, wxID_ANY, _( "Update Available" ) ),
        m_detailsUrl( aDetailsUrl ),
        m_downloadsUrl( aDownloadsUrl )
{
    // As label text: an "&" in a version shows as itself and makes no mnemonic.
    m_message->SetLabelText( wxString::Format( _( "Nuv %s is now available (you have %s). Would you like to "
                                                  "download it now?" ),
                                               aNewVersion, GetMajorMinorPatchVersion() ) );

    // Without a cancel button the toolkit would let Escape pass; it ends the notice as the close
    // box does.
    Bind( wxEVT_CHAR_HOOK,
          [this]( wxKeyEvent& aEvent )
          {
              if( aEvent.GetKeyCode() != WXK_ESCAPE || aEvent.HasModifiers() )
              {
                  // This hook sees keys before the controls do, so whatever it doesn't handle must
                  // be skipped or the buttons would get no keyboard input.
                  aEvent.Skip();
                  return;
              }

              // EndModal is valid only while the dialog runs modally; otherwise a close request is
              // sent.
              if( IsModal() )
                  EndModal( wxID_CANCEL );
              else
                  Close();
          } );

    // The base class sized the window around an empty message, so it is fitted again now that the
    // text is set.
    Fit();
    Layout();
}


bool DIALOG_UPDATE_NOTICE::OpenOfferAddress( const wxString& aUrl )
{
    wxString lower = aUrl.Lower();

    if( !lower.StartsWith( wxS( "https://" ) ) && !lower.StartsWith( wxS( "http://" ) ) )
    {
        wxLogWarning( wxS( "DIALOG_UPDATE_NOTICE: refused to open non-web address '%s'" ), aUrl );
        return false;
    }

    LaunchBrowser( aUrl );
    return true;
}


void DIALOG_UPDATE_NOTICE::OnSkipVersion( wxCommandEvent& aEvent )
{
    EndModal( wxID_NO );
}


void DIALOG_UPDATE_NOTICE::OnRemindLater( wxCommandEvent& aEvent )
{
    EndModal( wxID_RETRY );
}


void DIALOG_UPDATE_NOTICE::OnViewDetails( wxCommandEvent& aEvent )
{
    OpenOfferAddress( m_detailsUrl );
}


void DIALOG_UPDATE_NOTICE::OnOpenDownloads( wxCommandEvent& aEvent )
{
    OpenOfferAddress( m_downloadsUrl );
}
