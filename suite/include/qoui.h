#ifndef QOUI_H
#define QOUI_H

#include <wx/font.h>

class wxWindow;

/// Fonts shared by the suite's windows.
namespace QOUI
{
/// The font of ordinary controls.
wxFont GetControlFont( wxWindow* aWindow );

/// The font of status bars and status panels.
wxFont GetStatusFont( wxWindow* aWindow );
} // namespace QOUI

#endif
