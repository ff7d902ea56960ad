/*
 * Shows modal message boxes, each blocking until the user answers, and turns the answer about
 * unsaved changes into one bool: true means the caller may go on.
 */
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


void DisplayError( wxWindow* aParent, const wxString& aText )
{
    wxMessageDialog dlg( aParent, aText, _( "Error" ), wxOK | wxCENTRE | wxICON_ERROR );
    dlg.ShowModal();
}


void DisplayInfoMessage( wxWindow* aParent, const wxString& aText, const wxString& aExtraText )
{
    wxMessageDialog dlg( aParent, aText, _( "Information" ), wxOK | wxCENTRE | wxICON_INFORMATION );

    if( !aExtraText.IsEmpty() )
        dlg.SetExtendedMessage( aExtraText );

    dlg.ShowModal();
}


bool HandleUnsavedChanges( wxWindow* aParent, const wxString& aMessage, const std::function<bool()>& aSaveFunction )
{
    wxMessageDialog dlg( aParent, aMessage, _( "Save Changes?" ),
                         wxYES_NO | wxCANCEL | wxYES_DEFAULT | wxICON_WARNING | wxCENTRE );
    dlg.SetExtendedMessage( _( "If you don't save, all your changes will be permanently lost." ) );
    dlg.SetYesNoCancelLabels( _( "Save" ), _( "Discard Changes" ), _( "Cancel" ) );

    switch( dlg.ShowModal() )
    {
    // Saving decides the result: if aSaveFunction returns false, the caller must stop, as with
    // Cancel. An empty function would throw here.
    case wxID_YES: return aSaveFunction();
    case wxID_NO: return true;
    // Cancel and closing the box both mean that the caller must not go on.
    default: return false;
    }
}
