/*
 * Declares a form whose events pass through private forwarding functions to virtual handlers. A
 * derived class overrides the handlers and works on the protected widgets, while the bindings stay
 * the concern of this class alone.
 */
#ifndef DIALOG_CONFIGURE_PATHS_BASE_H
#define DIALOG_CONFIGURE_PATHS_BASE_H

#include <dialog_shim.h>

class STD_BITMAP_BUTTON;
class WX_GRID;
class wxBoxSizer;
class wxButton;
class wxStdDialogButtonSizer;
class wxUpdateUIEvent;

/// Form of the path variables dialog.
class DIALOG_CONFIGURE_PATHS_BASE : public DIALOG_SHIM
{
public:
    DIALOG_CONFIGURE_PATHS_BASE( wxWindow* aParent, wxWindowID aId = wxID_ANY,
                                 const wxString& aTitle = wxEmptyString,
                                 const wxPoint& aPos = wxDefaultPosition, const wxSize& aSize = wxDefaultSize,
                                 long aStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER );

    ~DIALOG_CONFIGURE_PATHS_BASE() override;

protected:
    // Called for update events, so an override should return quickly when it has nothing to do.
    virtual void OnShowPendingError( wxUpdateUIEvent& aEvent );
    virtual void OnAddEnvVar( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnRemoveEnvVar( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnShowHelp( wxCommandEvent& aEvent ) { aEvent.Skip(); }

    // The dialog owns its sizer and child windows and deletes them itself, so derived classes must
    // not.
    wxBoxSizer*             m_mainSizer;
    WX_GRID*                m_varGrid;
    STD_BITMAP_BUTTON*      m_addButton;
    STD_BITMAP_BUTTON*      m_deleteButton;
    wxStdDialogButtonSizer* m_sdbSizer;
    wxButton*               m_sdbSizerOK;
    wxButton*               m_sdbSizerCancel;
    wxButton*               m_sdbSizerHelp;

private:
    // The bindings name these non-virtual functions, and the virtual call inside each one selects
    // the override.
    void onUpdateUI( wxUpdateUIEvent& aEvent ) { OnShowPendingError( aEvent ); }
    void onAdd( wxCommandEvent& aEvent ) { OnAddEnvVar( aEvent ); }
    void onRemove( wxCommandEvent& aEvent ) { OnRemoveEnvVar( aEvent ); }
    void onHelp( wxCommandEvent& aEvent ) { OnShowHelp( aEvent ); }
};

#endif
