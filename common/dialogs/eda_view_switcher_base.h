#ifndef EDA_VIEW_SWITCHER_BASE_H
#define EDA_VIEW_SWITCHER_BASE_H

#include <wx/intl.h>

#include <dialog_shim.h>

class wxListBox;
class wxStaticText;

/// Layout of a small borderless popup: a title line above a list of choices.
class EDA_VIEW_SWITCHER_BASE : public DIALOG_SHIM
{
public:
    EDA_VIEW_SWITCHER_BASE( wxWindow* aParent, wxWindowID aId = wxID_ANY,
                            const wxString& aTitle = _( "View Preset Switcher" ),
                            const wxPoint& aPos = wxDefaultPosition, const wxSize& aSize = wxDefaultSize,
                            long aStyle = wxSTAY_ON_TOP );

    ~EDA_VIEW_SWITCHER_BASE() override;

protected:
    wxStaticText* m_TitleLabel;
    wxListBox*    m_ChoiceList;
};

#endif
