#ifndef DIALOG_GIT_SWITCH_H
#define DIALOG_GIT_SWITCH_H

#include <dialog_shim.h>

struct git_repository;
class wxListBox;
class wxTextCtrl;

/// Picks a local branch to switch to (wxID_OK), or names a new one to create (wxID_ADD).
class DIALOG_GIT_SWITCH : public DIALOG_SHIM
{
public:
    DIALOG_GIT_SWITCH( wxWindow* aParent, git_repository* aRepository );

    /// The branch typed or picked.
    wxString GetBranchName() const;

private:
    wxListBox*  m_branches;
    wxTextCtrl* m_name;
};

#endif
