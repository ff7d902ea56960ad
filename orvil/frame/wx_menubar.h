#ifndef WX_MENUBAR_H
#define WX_MENUBAR_H

#include <wx/menu.h>

/// A menu bar without accelerators of its own (the frame's tool dispatcher handles hot keys),
/// whose action-menu titles keep their " & " when shown as plain text.
class WX_MENUBAR : public wxMenuBar
{
public:
    WX_MENUBAR() = default;

    /// Installs an empty table whatever aTable holds.
    void SetAcceleratorTable( const wxAcceleratorTable& aTable ) override;

    wxString GetMenuLabelText( size_t aPos ) const override;
};

#endif
