/*
 * Declares the controls and event handlers of a wxWidgets dialog for a subclass to use. The
 * subclass reads and fills the protected control members directly and overrides the handlers it
 * cares about. The handlers defined inline only call Skip(), so an event that a subclass leaves
 * alone goes on to the next handler and finally to wxWidgets' own processing, such as that for
 * closing or for OK.
 */
#ifndef DIALOG_GIT_REPOSITORY_BASE_H
#define DIALOG_GIT_REPOSITORY_BASE_H

#include <dialog_shim.h>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxFileDirPickerEvent;
class wxFilePickerCtrl;
class wxPanel;
class wxStaticText;
class wxTextCtrl;
class wxUpdateUIEvent;

/// The controls of the git repository dialog. Every handler lets the event go on; a subclass
/// overrides those it needs.
class DIALOG_GIT_REPOSITORY_BASE : public DIALOG_SHIM
{
public:
    DIALOG_GIT_REPOSITORY_BASE( wxWindow* aParent, wxWindowID aId, const wxString& aTitle,
                                const wxPoint& aPos = wxDefaultPosition, const wxSize& aSize = wxDefaultSize,
                                long aStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER );

    ~DIALOG_GIT_REPOSITORY_BASE() override;

protected:
    virtual void OnDialogClose( wxCloseEvent& aEvent ) { aEvent.Skip(); }
    // This one and OnFileUpdated have no inline body because their event classes are only
    // forward-declared above: calling Skip() needs the full definition, so the bodies belong where
    // the event headers are included.
    virtual void OnUiUpdate( wxUpdateUIEvent& aEvent );
    virtual void OnUrlFocusLost( wxFocusEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnConnectionTypeChosen( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnKeyCheckToggled( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnFileUpdated( wxFileDirPickerEvent& aEvent );
    virtual void OnTestConnection( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnAccept( wxCommandEvent& aEvent ) { aEvent.Skip(); }

    wxStaticText*     m_connectionHeader;
    wxStaticText*     m_nameLabel;
    wxTextCtrl*       m_nameText;
    wxStaticText*     m_urlLabel;
    wxTextCtrl*       m_urlText;
    wxStaticText*     m_connTypeLabel;
    wxChoice*         m_connTypeChoice;
    wxPanel*          m_authPanel;
    wxStaticText*     m_authHeader;
    wxCheckBox*       m_sshKeyCheck;
    wxFilePickerCtrl* m_sshKeyPicker;
    wxStaticText*     m_userLabel;
    wxTextCtrl*       m_userText;
    wxStaticText*     m_passwordLabel;
    wxTextCtrl*       m_passwordText;
    wxButton*         m_okButton;
    wxButton*         m_cancelButton;
    wxButton*         m_testButton;
};

#endif
