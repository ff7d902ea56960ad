#ifndef RESETTABLE_PANEL_H
#define RESETTABLE_PANEL_H

#include <climits>

#include <wx/panel.h>

/// Style bit that marks a page whose controls can be put back to their defaults.
#define RESETTABLE_STYLE 0x8000

/// Command id of the reset request that the paged dialog sends to a page.
#define ID_RESET_PANEL 6102

/// The point at which the paged dialog asks a page for the tooltip of its reset button.
inline const wxPoint RESET_TOOLTIP_QUERY_POINT( -INT_MAX, INT_MAX );

/// Base of a preferences page that the dialog's "Reset to Defaults" button can reset.
class RESETTABLE_PANEL : public wxPanel
{
public:
    RESETTABLE_PANEL( wxWindow* aParent, wxWindowID aId = wxID_ANY, const wxPoint& aPos = wxDefaultPosition,
                      const wxSize& aSize = wxDefaultSize, long aStyle = wxTAB_TRAVERSAL,
                      const wxString& aName = wxEmptyString );

    /// Puts every control of the page back to its built-in default. Changes no setting.
    virtual void ResetPanel() = 0;

    /// Tooltip of the reset button while this page is shown.
    virtual wxString GetResetTooltip() const;

    /// The reset tooltip at RESET_TOOLTIP_QUERY_POINT, the toolkit's help text elsewhere.
    wxString GetHelpTextAtPoint( const wxPoint& aPt, wxHelpEvent::Origin aOrigin ) const override;

private:
    void onButton( wxCommandEvent& aEvent );
};

#endif
