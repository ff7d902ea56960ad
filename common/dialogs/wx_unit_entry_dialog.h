#ifndef WX_UNIT_ENTRY_DIALOG_H
#define WX_UNIT_ENTRY_DIALOG_H

#include <memory>

#include <math/vector2d.h>

#include <dialogs/wx_unit_entry_dialog_base.h>

class EDA_BASE_FRAME;
class UNIT_BINDER;

/// Asks for one length in the frame's user units (expressions allowed); answers internal units.
class WX_UNIT_ENTRY_DIALOG : public WX_UNIT_ENTRY_DIALOG_BASE
{
public:
    WX_UNIT_ENTRY_DIALOG( EDA_BASE_FRAME* aParent, const wxString& aCaption, const wxString& aLabel,
                          long long aDefaultValue );
    ~WX_UNIT_ENTRY_DIALOG() override;

    /// The entered value, clamped to the int range.
    int GetValue();

private:
    std::unique_ptr<UNIT_BINDER> m_unit_binder;
};


/// Asks for a point as absolute coordinates through the frame's origin transforms; answers
/// internal units.
class WX_PT_ENTRY_DIALOG : public WX_PT_ENTRY_DIALOG_BASE
{
public:
    WX_PT_ENTRY_DIALOG( EDA_BASE_FRAME* aParent, const wxString& aCaption, const wxString& aLabelX,
                        const wxString& aLabelY, const VECTOR2I& aDefaultValue, bool aShowResetButton );
    ~WX_PT_ENTRY_DIALOG() override;

    /// The entered point, each coordinate clamped to the int range.
    VECTOR2I GetValue();

protected:
    /// Shows the internal origin in both fields.
    void OnResetButton( wxCommandEvent& aEvent ) override;

private:
    std::unique_ptr<UNIT_BINDER> m_unit_binder_x;
    std::unique_ptr<UNIT_BINDER> m_unit_binder_y;
};

#endif
