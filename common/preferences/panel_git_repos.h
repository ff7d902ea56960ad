#ifndef PANEL_GIT_REPOS_H
#define PANEL_GIT_REPOS_H

#include <utility>

#include <preferences/panel_git_repos_base.h>

/// The "Version Control" preferences page: git tracking, the remote check interval and the
/// commit author, by default the one of the user's git configuration.
class PANEL_GIT_REPOS : public PANEL_GIT_REPOS_BASE
{
public:
    explicit PANEL_GIT_REPOS( wxWindow* aParent );

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    /// Ticks "Use default values" and empties both author fields; changes no setting.
    void ResetPanel() override;

protected:
    void onTrackingSwitchClicked( wxCommandEvent& aEvent ) override;
    void onUseDefaultsClicked( wxCommandEvent& aEvent ) override;

    /// The name and e-mail of the user's default git configuration; both empty unless both are set.
    std::pair<wxString, wxString> getDefaultAuthorAndEmail();
};

#endif
