#ifndef DIALOG_GIT_SWITCH_H
#define DIALOG_GIT_SWITCH_H

#include <cstdint>
#include <map>

#include <wx/timer.h>

#include <dialog_shim.h>

struct git_repository;
class wxButton;
class wxListCtrl;
class wxListEvent;
class wxTextCtrl;

/// The tip of a listed branch.
struct BRANCH_DATA
{
    wxString lastCommit;  ///< full message of the tip commit
    int64_t  lastUpdated; ///< its commit time, seconds since the epoch
};

/// Picks a local or remote-tracking branch to switch to (OK), or names one to add (wxID_ADD). The
/// repository (not owned) is only read.
class DIALOG_GIT_SWITCH : public DIALOG_SHIM
{
public:
    DIALOG_GIT_SWITCH( wxWindow* aParent, git_repository* aRepository );
    ~DIALOG_GIT_SWITCH() override;

    /// The name entry's text as typed or set.
    wxString GetBranchName() const;

private:
    friend class GIT_DIALOGS_TEST_ACCESS;

    /// Rebuilds m_branches and m_currentBranch from the repository.
    void GetBranches();

    /// Fills the list from the repository.
    void PopulateBranchList();

    void onNameText( wxCommandEvent& aEvent );
    void onTimer( wxTimerEvent& aEvent );
    void onItemSelected( wxListEvent& aEvent );
    void onItemActivated( wxListEvent& aEvent );
    void onSwitch( wxCommandEvent& aEvent );

    /// Ends the dialog (modal or not) with aResult.
    void endWith( int aResult );

    /// Shows "Switch" (enabled unless aName is the current branch) or "Add".
    void showAction( bool aListed, const wxString& aName );

    git_repository*                 m_repository;
    std::map<wxString, BRANCH_DATA> m_branches;
    wxString                        m_currentBranch;
    wxString                        m_lastEnteredText;
    wxTimer                         m_timer;
    wxListCtrl*                     m_branchList;
    wxTextCtrl*                     m_name;
    wxButton*                       m_switchButton;
};

#endif
