/*
 * Supplies shared look values (a margin, fonts scaled from the system GUI font, text extents) and
 * answers questions about keyboard focus. The focus helpers look at the focused window, or at one
 * passed in, and sort it by its wx class. No state is kept between calls.
 */
#include <qoui.h>

#include <wx/dialog.h>

#include <wx/bmpbndl.h>
#include <wx/listbox.h>
#include <wx/menuitem.h>
#include <wx/settings.h>
#include <wx/stc/stc.h>
#include <wx/textentry.h>
#include <wx/window.h>

// A window opts out of IsInputControlFocused by carrying this name; the test is on GetName(), not
// on its class.
const wxString QOUI::s_FocusStealableInputName = wxS( "QoFocusStealableInput" );


int QOUI::GetStdMargin()
{
    return 6;
}


wxFont QOUI::GetControlFont( wxWindow* aWindow )
{
    return wxSystemSettings::GetFont( wxSYS_DEFAULT_GUI_FONT );
}


wxFont QOUI::GetInfoFont( wxWindow* aWindow )
{
    wxFont font = GetControlFont( aWindow );
    // Scaling the fractional size avoids rounding to whole points: a 9 point base gives 8.1.
    font.SetFractionalPointSize( font.GetFractionalPointSize() * 0.9 );
    return font;
}


wxFont QOUI::GetSmallInfoFont( wxWindow* aWindow )
{
    wxFont font = GetControlFont( aWindow );
    font.SetFractionalPointSize( font.GetFractionalPointSize() * 0.8 );
    return font;
}


wxFont QOUI::GetStatusFont( wxWindow* aWindow )
{
    // Status lines are dense: one step smaller than the controls around them.
    wxFont font = GetControlFont( aWindow );
    font.SetFractionalPointSize( font.GetFractionalPointSize() * 0.9 );
    return font;
}


wxSize QOUI::GetTextSize( const wxString& aSingleLine, wxWindow* aWindow )
{
    wxCoord width = 0;
    wxCoord height = 0;
    aWindow->GetTextExtent( aSingleLine, &width, &height );
    return wxSize( width, height );
}


void QOUI::AddBitmapToMenuItem( wxMenuItem* aMenuItem, const wxBitmapBundle& aImage )
{
    // GTK check and radio items cannot show an image; setting one on a live item is an error there.
    if( aMenuItem->IsCheckable() )
        return;

    aMenuItem->SetBitmap( aImage );
}


bool QOUI::IsInputControlFocused( wxWindow* aFocus )
{
    if( !aFocus )
        aFocus = wxWindow::FindFocus();

    if( !aFocus )
        return false;

    // A marked input lets the canvas have its keys.
    if( aFocus->GetName() == s_FocusStealableInputName )
        return false;

    // wxTextEntry is a mixin outside the wxWindow hierarchy, so it takes a dynamic_cast to find it
    // from a window pointer.
    return dynamic_cast<wxTextEntry*>( aFocus ) || dynamic_cast<wxStyledTextCtrl*>( aFocus )
           || dynamic_cast<wxListBox*>( aFocus );
}


bool QOUI::IsModalDialogFocused()
{
    wxWindow* focus = wxWindow::FindFocus();
    // Without focus, top is null, the cast below yields null too, and the answer is false.
    wxWindow* top = focus ? wxGetTopLevelParent( focus ) : nullptr;

    if( wxDialog* dialog = dynamic_cast<wxDialog*>( top ) )
        return dialog->IsModal();

    return false;
}


// Unlike IsInputControlFocused, this ignores the marked name; a disabled or read-only control
// gives false.
bool QOUI::IsInputControlEditable( wxWindow* aFocus )
{
    if( !aFocus )
        aFocus = wxWindow::FindFocus();

    if( !aFocus || !aFocus->IsEnabled() )
        return false;

    if( wxTextEntry* entry = dynamic_cast<wxTextEntry*>( aFocus ) )
        return entry->IsEditable();

    if( wxStyledTextCtrl* editor = dynamic_cast<wxStyledTextCtrl*>( aFocus ) )
        return !editor->GetReadOnly();

    // A list takes typed text to find its entries.
    return dynamic_cast<wxListBox*>( aFocus ) != nullptr;
}
