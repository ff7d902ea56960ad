#ifndef BUTTON_ROW_PANEL_H
#define BUTTON_ROW_PANEL_H

#include <functional>
#include <vector>

#include <wx/panel.h>

class wxBoxSizer;

/// One button of a BUTTON_ROW_PANEL.
struct BUTTON_ROW_ITEM
{
    int                                    m_id;      ///< wxID_ANY for any id
    wxString                               m_label;
    wxString                               m_tooltip; ///< set even when empty
    std::function<void( wxCommandEvent& )> m_callback;
};


/// A row of buttons: one group at the left end, one at the right, each button running its item's
/// callback when clicked.
class BUTTON_ROW_PANEL : public wxPanel
{
public:
    BUTTON_ROW_PANEL( wxWindow* aParent, const std::vector<BUTTON_ROW_ITEM>& aLeftButtons,
                      const std::vector<BUTTON_ROW_ITEM>& aRightButtons );

private:
    void addButtonGroup( bool aLeft, const std::vector<BUTTON_ROW_ITEM>& aButtons );

    wxBoxSizer* m_sizer;
};

#endif
