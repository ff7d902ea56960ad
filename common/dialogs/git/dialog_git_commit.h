#ifndef DIALOG_GIT_COMMIT_H
#define DIALOG_GIT_COMMIT_H

#include <map>
#include <vector>

#include <dialog_shim.h>

struct git_repository;
class wxButton;
class wxListCtrl;
class wxListEvent;
class wxTextCtrl;

/// Picks the files of a commit, its message and its author ("name <email>"). Staged changes
/// start ticked, changes only in the work folder unticked.
class DIALOG_GIT_COMMIT : public DIALOG_SHIM
{
public:
    /// aFiles: path (as the caller gives it) to libgit2 status flags, one row each in key order.
    DIALOG_GIT_COMMIT( wxWindow* aParent, git_repository* aRepository, const wxString& aDefaultAuthorName,
                       const wxString& aDefaultAuthorEmail, const std::map<wxString, int>& aFiles );

    ~DIALOG_GIT_COMMIT() override;

    /// The ticked file names, first row to last.
    std::vector<wxString> GetSelectedFiles() const;

    /// The message as typed.
    wxString GetCommitMessage() const;

    /// The author text before the first "<", trailing blanks removed; empty without a "<".
    wxString GetAuthorName() const;

    /// The author text between the first "<" and the first ">" after it, trailing blanks removed.
    wxString GetAuthorEmail() const;

private:
    friend class GIT_DIALOGS_TEST_ACCESS;

    void onMessageText( wxCommandEvent& aEvent );
    void onItemChecked( wxListEvent& aEvent );
    void onItemUnchecked( wxListEvent& aEvent );

    /// Gives every other selected row the tick state of aItem.
    void spreadCheck( long aItem, bool aChecked );

    wxListCtrl* m_files;
    wxTextCtrl* m_message;
    wxTextCtrl* m_author;
    wxButton*   m_commitButton;
    bool        m_spreading;
};

#endif
