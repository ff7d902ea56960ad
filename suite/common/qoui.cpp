#include <qoui.h>

#include <wx/settings.h>
#include <wx/window.h>

wxFont QOUI::GetControlFont( wxWindow* aWindow )
{
    return wxSystemSettings::GetFont( wxSYS_DEFAULT_GUI_FONT );
}


wxFont QOUI::GetStatusFont( wxWindow* aWindow )
{
    // Status lines are dense: one step smaller than the controls around them.
    wxFont font = GetControlFont( aWindow );
    font.SetFractionalPointSize( font.GetFractionalPointSize() * 0.9 );
    return font;
}
