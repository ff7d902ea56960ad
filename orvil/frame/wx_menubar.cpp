/*
 * Drops accelerators set on the menu bar and turns action-menu titles into plain text without
 * mnemonic marks.
 */
#include <frame/wx_menubar.h>

#include <tool/action_menu.h>


void WX_MENUBAR::SetAcceleratorTable( const wxAcceleratorTable& aTable )
{
    wxMenuBar::SetAcceleratorTable( wxAcceleratorTable() );
}


wxString WX_MENUBAR::GetMenuLabelText( size_t aPos ) const
{
    const ACTION_MENU* menu = dynamic_cast<const ACTION_MENU*>( GetMenu( aPos ) );

    if( !menu )
        return wxMenuBar::GetMenuLabelText( aPos );

    wxString title = menu->GetTitle();
    // "Place & &Route" becomes "Place {amp} &Route", then "Place {amp} Route", then "Place &
    // Route".
    title.Replace( wxS( " & " ), wxS( " {amp} " ) );
    title.Replace( wxS( "&" ), wxEmptyString );
    title.Replace( wxS( "{amp}" ), wxS( "&" ) );
    return title;
}
