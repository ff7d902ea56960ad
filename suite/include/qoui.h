#ifndef QOUI_H
#define QOUI_H

#include <wx/font.h>

class wxWindow;

namespace QOUI
{
/// The font of status bars: the window's normal font, one step smaller.
wxFont GetStatusFont( wxWindow* aWindow );
} // namespace QOUI

#endif
