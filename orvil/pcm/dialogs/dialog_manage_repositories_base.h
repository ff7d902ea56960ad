/*
 * Declares the controls and the event hooks that the concrete repository dialog builds on. The
 * controls are created by the constructor and the hooks are called from its event connections;
 * each hook merely skips its event until a derived class overrides it.
 */
#ifndef DIALOG_MANAGE_REPOSITORIES_BASE_H
#define DIALOG_MANAGE_REPOSITORIES_BASE_H

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include <dialog_shim.h>

// Forward declarations are enough, since these types are used here only through pointers and
// references.
class SPLIT_BUTTON;
class STD_BITMAP_BUTTON;
class WX_GRID;
class wxGridEvent;

/// Layout of the repository list dialog: the grid of names and addresses, its buttons, Save and Cancel.
class DIALOG_MANAGE_REPOSITORIES_BASE : public DIALOG_SHIM
{
public:
    DIALOG_MANAGE_REPOSITORIES_BASE( wxWindow* aParent, wxWindowID aId = wxID_ANY,
                                     const wxString& aTitle = _( "Manage Repositories" ),
                                     const wxPoint& aPos = wxDefaultPosition, const wxSize& aSize = wxDefaultSize,
                                     long aStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER );
    ~DIALOG_MANAGE_REPOSITORIES_BASE() override;

protected:
    virtual void OnGridCellClicked( wxGridEvent& aEvent );
    virtual void OnMoveUpButtonClicked( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnMoveDownButtonClicked( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnRemoveButtonClicked( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnSaveButtonClicked( wxCommandEvent& aEvent ) { aEvent.Skip(); }

    // The controls are child windows of the dialog, which destroys them; these plain pointers must
    // not be deleted.
    WX_GRID*           m_grid;
    SPLIT_BUTTON*      m_buttonAdd;
    STD_BITMAP_BUTTON* m_buttonMoveUp;
    STD_BITMAP_BUTTON* m_buttonMoveDown;
    STD_BITMAP_BUTTON* m_buttonRemove;
    wxButton*          m_buttonSave;
    wxButton*          m_buttonCancel;
};

#endif
