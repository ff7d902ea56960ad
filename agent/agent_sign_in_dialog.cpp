/*
 * Builds a small modal dialog around one address, which both the hyperlink and the copy button
 * use, so what is opened and what is copied cannot differ.
 */
#include <agent_sign_in_dialog.h>

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/hyperlink.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>


DIALOG_SIGN_IN_LINK::DIALOG_SIGN_IN_LINK( wxWindow* aParent, const std::string& aUrl ) :
        wxDialog( aParent, wxID_ANY, _( "Sign In" ) ),
        m_url( wxString::FromUTF8( aUrl ) )
{
    // The controls belong to the dialog as their parent window, and SetSizerAndFit hands it the
    // sizer, so none of them is deleted by hand.
    wxBoxSizer* sizer = new wxBoxSizer( wxVERTICAL );

    sizer->Add( new wxStaticText( this, wxID_ANY,
                                  _( "If the browser did not open automatically,\nclick the link below or copy it to "
                                     "your browser:" ) ),
                0, wxALL, 16 );

    m_link = new wxHyperlinkCtrl( this, wxID_ANY, _( "Open sign-in page" ), m_url );
    sizer->Add( m_link, 0, wxLEFT | wxRIGHT, 16 );

    m_copyButton = new wxButton( this, wxID_ANY, _( "Copy Link" ) );
    m_copyButton->Bind( wxEVT_BUTTON, [this]( wxCommandEvent& ) { CopyLink(); } );
    sizer->Add( m_copyButton, 0, wxALL, 16 );

    sizer->Add( CreateStdDialogButtonSizer( wxOK ), 0, wxEXPAND | wxALL, 8 );

    SetSizerAndFit( sizer );
    Centre( wxBOTH );
}


void DIALOG_SIGN_IN_LINK::CopyLink()
{
    if( !wxTheClipboard->Open() )
        return;

    // The clipboard takes ownership of the data object. Close must follow a successful Open, or
    // the clipboard stays locked.
    wxTheClipboard->SetData( new wxTextDataObject( m_url ) );
    wxTheClipboard->Close();
}


void ShowSignInLinkDialog( wxWindow* aParent, const std::string& aUrl )
{
    // The dialog can live on the stack because ShowModal returns only once it is closed.
    DIALOG_SIGN_IN_LINK dialog( aParent, aUrl );
    dialog.ShowModal();
}
