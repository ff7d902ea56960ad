#ifndef QOUI_H
#define QOUI_H

#include <wx/font.h>
#include <wx/string.h>

class wxBitmapBundle;
class wxMenuItem;
class wxWindow;

/// Fonts shared by the suite's windows.
namespace QOUI
{
/// The font of ordinary controls.
wxFont GetControlFont( wxWindow* aWindow );

/// The font of status bars and status panels.
wxFont GetStatusFont( wxWindow* aWindow );

/// The font of information texts (descriptions, list entries).
wxFont GetInfoFont( wxWindow* aWindow );

/// The smaller font of secondary information (paths under a title, hints).
wxFont GetSmallInfoFont( wxWindow* aWindow );

/// Size of aSingleLine drawn in aWindow's font.
wxSize GetTextSize( const wxString& aSingleLine, wxWindow* aWindow );

/// Puts aImage on aMenuItem; the toolkit shows it where the desktop shows menu icons.
void AddBitmapToMenuItem( wxMenuItem* aMenuItem, const wxBitmapBundle& aImage );

/// Whether aFocus (the focused window when null) takes typed text.
bool IsInputControlFocused( wxWindow* aFocus = nullptr );

/// Whether the focused window belongs to a modal dialog that is being shown.
bool IsModalDialogFocused();

/// Whether aFocus (the focused window when null) is an input control that accepts input now.
bool IsInputControlEditable( wxWindow* aFocus = nullptr );

/// Standard margin around groups of controls in dialogs, in pixels.
int GetStdMargin();

/// Window name that marks an input whose keyboard focus the canvas may take back.
extern const wxString s_FocusStealableInputName;
} // namespace QOUI

#endif
