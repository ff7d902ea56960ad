#ifndef DIALOG_GIT_REPOSITORY_H
#define DIALOG_GIT_REPOSITORY_H

#include <dialog_shim.h>

struct git_repository;
class wxButton;
class wxChoice;
class wxFilePickerCtrl;
class wxTextCtrl;

/// Asks for a remote: URL, connection (0 HTTPS, 1 SSH, 2 local), user name, password, SSH key.
class DIALOG_GIT_REPOSITORY : public DIALOG_SHIM
{
public:
    /// aUrl preset in the URL field when not empty.
    DIALOG_GIT_REPOSITORY( wxWindow* aParent, git_repository* aRepository, const wxString& aUrl = wxEmptyString );

    /// The "Name:" text: the default name of a project cloned from the repository. Filled from
    /// the location's last component until the user edits it.
    wxString GetRepoName() const;

    /// The "Location:" text as typed.
    wxString GetLocation() const;

    wxString GetRepoURL() const;
    wxString GetUsername() const;
    wxString GetPassword() const;
    wxString GetRepoSSHPath() const;
    int      GetRepoType() const;

    wxButton* GetCancelButton() const { return m_cancel; }

    /// The last component of a repository address without ".git"; never "." nor "..".
    static wxString NameFromLocation( const wxString& aLocation );

private:
    void onLocationText( wxCommandEvent& aEvent );

    wxTextCtrl*       m_name;
    bool              m_nameEdited;
    wxTextCtrl*       m_url;
    wxChoice*         m_connection;
    wxTextCtrl*       m_username;
    wxTextCtrl*       m_password;
    wxFilePickerCtrl* m_sshKey;
    wxButton*         m_cancel;
};

#endif
