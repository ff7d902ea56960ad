#ifndef DIALOG_SHIM_H
#define DIALOG_SHIM_H

#include <map>

#include <wx/dialog.h>

class UNIT_BINDER;

/// Base of the suite's dialogs.
class DIALOG_SHIM : public wxDialog
{
public:
    DIALOG_SHIM( wxWindow* aParent, wxWindowID aId, const wxString& aTitle,
                 const wxPoint& aPos = wxDefaultPosition, const wxSize& aSize = wxDefaultSize,
                 long aStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER,
                 const wxString& aName = wxDialogNameStr );

    ~DIALOG_SHIM() override;

    /// Records that aBinder serves aControl.
    void RegisterUnitBinder( UNIT_BINDER* aBinder, wxWindow* aControl );

    /// The binder registered for aControl, or null.
    UNIT_BINDER* GetUnitBinder( wxWindow* aControl ) const;

private:
    std::map<wxWindow*, UNIT_BINDER*> m_unitBinders;
};

#endif
