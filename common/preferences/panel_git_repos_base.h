/*
 * Declares the generated-style form for git preferences: it holds the controls as protected
 * members and offers two click handlers as virtual hooks. A derived page fills and reads the
 * controls and overrides the hooks.
 */
#ifndef PANEL_GIT_REPOS_BASE_H
#define PANEL_GIT_REPOS_BASE_H

#include <dialogs/resettable_panel.h>

class wxCheckBox;
class wxSpinCtrl;
class wxStaticLine;
class wxStaticText;
class wxTextCtrl;

/// Form of the "Version Control" page: git tracking, the remote check interval and the author.
class PANEL_GIT_REPOS_BASE : public RESETTABLE_PANEL
{
public:
    PANEL_GIT_REPOS_BASE( wxWindow* aParent, wxWindowID aId = wxID_ANY, const wxPoint& aPos = wxDefaultPosition,
                          const wxSize& aSize = wxSize( -1, -1 ), long aStyle = wxTAB_TRAVERSAL,
                          const wxString& aName = wxEmptyString );

    ~PANEL_GIT_REPOS_BASE() override;

protected:
    wxCheckBox*   m_enableGit;
    wxStaticText* m_remoteHeading;
    wxStaticLine* m_remoteLine;
    wxStaticText* m_updateIntervalLabel;
    wxSpinCtrl*   m_updateInterval;
    wxStaticText* m_updateIntervalUnits;
    wxStaticText* m_commitHeading;
    wxStaticLine* m_commitLine;
    wxCheckBox*   m_useDefaultAuthor;
    wxStaticText* m_authorNameLabel;
    wxTextCtrl*   m_author;
    wxStaticText* m_authorEmailLabel;
    wxTextCtrl*   m_authorEmail;

    // Both default handlers only skip the event, so wxWidgets goes on looking for another handler.
    // An override that does not call Skip() ends that search, which is usual for a handled click.
    virtual void onTrackingSwitchClicked( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void onUseDefaultsClicked( wxCommandEvent& aEvent ) { aEvent.Skip(); }
};

#endif
