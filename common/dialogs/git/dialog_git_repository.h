#ifndef DIALOG_GIT_REPOSITORY_H
#define DIALOG_GIT_REPOSITORY_H

#include <memory>

#include <wx/timer.h>

#include <dialogs/git/dialog_git_repository_base.h>

struct git_repository;
struct GIT_CONNECTION_PROBE;

/// Time a connection test may take before the dialog reports it as failed.
constexpr int GIT_CONNECTION_TEST_TIMEOUT_MS = 30000;

/// Names a remote git repository: its address, how it is reached (0 HTTPS, 1 SSH, 2 local) and
/// the credentials. It recognises what is typed or pasted, checks a chosen SSH key and tests the
/// connection; the caller reads the values after OK and does the git work itself.
class DIALOG_GIT_REPOSITORY : public DIALOG_GIT_REPOSITORY_BASE
{
public:
    /// aRepository: the caller's repository (not owned), or null; the dialog then keeps an empty
    /// temporary one for as long as it lives. aUrl: the first address, or empty to take one
    /// from the clipboard.
    DIALOG_GIT_REPOSITORY( wxWindow* aParent, git_repository* aRepository, const wxString& aUrl = wxEmptyString );

    ~DIALOG_GIT_REPOSITORY() override;

    /// The address field's text.
    wxString GetUrl() const;

    /// The full address last recognised (with an SSH user); the address to clone.
    wxString GetFullUrl() const { return m_fullUrl; }

    /// The name of the repository derived from its address.
    wxString GetRepoName() const;

    wxString GetUserName() const;
    wxString GetPassword() const;

    /// The SSH key path as the picker shows it.
    wxString GetSshKeyPath() const;

    /// 0 HTTPS, 1 SSH, 2 local.
    int GetConnectionType() const;

    wxButton* GetCancelButton() const { return m_cancelButton; }

    /// Ends the modal run; a connection test still running is dropped, never reported later.
    void EndModal( int aResult ) override;

    /// An address's user, password and address without them; false when it is no http(s) address.
    static bool MatchHttpsUrl( const wxString& aUrl, wxString& aUser, wxString& aPassword, wxString& aBareUrl );

    /// An SSH address's user and host-and-path; false when it has none.
    static bool MatchSshUrl( const wxString& aUrl, wxString& aUser, wxString& aHostAndPath );

    /// The repository's name: the last path part without web-page suffixes and ".git"; never
    /// "." nor "..", which give an empty name.
    static wxString RepoNameFromUrl( const wxString& aUrl );

protected:
    void OnUiUpdate( wxUpdateUIEvent& aEvent ) override;
    void OnUrlFocusLost( wxFocusEvent& aEvent ) override;
    void OnConnectionTypeChosen( wxCommandEvent& aEvent ) override;
    void OnKeyCheckToggled( wxCommandEvent& aEvent ) override;
    void OnFileUpdated( wxFileDirPickerEvent& aEvent ) override;
    void OnTestConnection( wxCommandEvent& aEvent ) override;
    void OnAccept( wxCommandEvent& aEvent ) override;

private:
    friend class GIT_DIALOGS_TEST_ACCESS;

    /// Recognises the address field: fills the type, user, password, name and full address.
    void ParseUrlField();

    /// The recognition steps of ParseUrlField, on aText.
    void parseUrlText( const wxString& aText );

    /// Enables the authentication fields the connection type needs.
    void RefreshAuthControls();

    /// Puts a recognised address from the clipboard into the address field.
    void TakeUrlFromClipboard();

    /// Picks and checks the first of the user's default SSH keys.
    void FindDefaultSshKey();

    /// Enables the password field for an encrypted key; else empties and disables it.
    void SetKeyEncrypted( bool aEncrypted );

    /// Sets the picker back to the last key that passed the checks, after the current event.
    void restorePreviousKey();

    /// The address a connection test reaches: the full recognised address while the field holds
    /// what recognition left there, else the field's text.
    wxString testAddress() const;

    /// Makes the empty temporary repository of the connection test.
    void createTempRepo();

    /// Checks the running connection test; reports it when done or timed out.
    void onTestTimer( wxTimerEvent& aEvent );

    /// Shows the outcome of a connection test to aAddress.
    void reportTest( const wxString& aAddress, bool aConnected, const wxString& aError );

    /// Connection-test workers still running, in any dialog.
    static int runningConnectionTests();

    git_repository* m_repository;
    wxString        m_fullUrl;
    wxString        m_recognisedField; ///< the field's text as the last recognition left it
    wxString        m_parsedField;     ///< the field's text after the last ParseUrlField
    wxString        m_prevKeyFile;
    bool            m_ownsTempRepo;
    wxString        m_tempRepoPath;

    std::shared_ptr<GIT_CONNECTION_PROBE> m_probe;
    wxTimer                               m_testTimer;

    inline static int s_testTimeoutMs = GIT_CONNECTION_TEST_TIMEOUT_MS;
};

#endif
