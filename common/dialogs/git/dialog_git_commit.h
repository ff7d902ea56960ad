#ifndef DIALOG_GIT_COMMIT_H
#define DIALOG_GIT_COMMIT_H

#include <map>
#include <vector>

#include <dialog_shim.h>

struct git_repository;
class wxCheckListBox;
class wxTextCtrl;

/// Picks the files of a commit (all ticked at first), its message and its author
/// ("name <email>").
class DIALOG_GIT_COMMIT : public DIALOG_SHIM
{
public:
    /// aFiles: path relative to the work folder to git status flags.
    DIALOG_GIT_COMMIT( wxWindow* aParent, git_repository* aRepository, const wxString& aDefaultAuthorName,
                       const wxString& aDefaultAuthorEmail, const std::map<wxString, int>& aFiles );

    std::vector<wxString> GetSelectedFiles() const;
    wxString              GetCommitMessage() const;

    /// The author text before "<", trimmed.
    wxString GetAuthorName() const;

    /// The author text between "<" and ">".
    wxString GetAuthorEmail() const;

private:
    wxCheckListBox* m_files;
    wxTextCtrl*     m_message;
    wxTextCtrl*     m_author;
};

#endif
