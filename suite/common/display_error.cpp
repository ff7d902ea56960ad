#include <display_error.h>

#include <wx/msgdlg.h>
#include <wx/translation.h>


void DisplayErrorMessage( wxWindow* aParent, const wxString& aText, const wxString& aExtraText )
{
    wxMessageDialog dlg( aParent, aText, _( "Error" ), wxOK | wxCENTRE | wxICON_ERROR );

    if( !aExtraText.IsEmpty() )
        dlg.SetExtendedMessage( aExtraText );

    dlg.ShowModal();
}
