/*
 * Answers two requests that a paged dialog makes of a preferences page, running ResetPanel() for
 * the reset command and returning the reset tooltip for a help query at a marker point, and leaves
 * other buttons and points to the usual handling.
 */
#include <dialogs/resettable_panel.h>

#include <wx/intl.h>


RESETTABLE_PANEL::RESETTABLE_PANEL( wxWindow* aParent, wxWindowID aId, const wxPoint& aPos,
                                    const wxSize& aSize, long aStyle, const wxString& aName ) :
        wxPanel( aParent, aId, aPos, aSize, aStyle | RESETTABLE_STYLE, aName )
{
    // Every button event passes here on its way up; only the reset request stops.
    Bind( wxEVT_BUTTON, &RESETTABLE_PANEL::onButton, this );
}


wxString RESETTABLE_PANEL::GetResetTooltip() const
{
    return _( "Reset all settings on this page to their default" );
}


wxString RESETTABLE_PANEL::GetHelpTextAtPoint( const wxPoint& aPt, wxHelpEvent::Origin aOrigin ) const
{
    // The marker lies far outside a window, so a real mouse position does not match it.
    if( aPt == RESET_TOOLTIP_QUERY_POINT )
        return GetResetTooltip();

    return wxPanel::GetHelpTextAtPoint( aPt, aOrigin );
}


void RESETTABLE_PANEL::onButton( wxCommandEvent& aEvent )
{
    if( aEvent.GetId() == ID_RESET_PANEL )
        ResetPanel();
    else
        aEvent.Skip();
}
