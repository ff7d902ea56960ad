#ifndef SESSION_DROPDOWN_H
#define SESSION_DROPDOWN_H

#include <wx/frame.h>

class SESSION_MANAGER;
class wxFocusEvent;
class wxHyperlinkCtrl;
class wxHyperlinkEvent;
class wxPanel;

/**
 * The small borderless window above the status bar's account button: who is signed in, a link
 * to the account dashboard and one to sign out. It closes as soon as the focus leaves it and
 * notes when (SESSION_MANAGER::s_lastDropdownClose), so the click that took the focus away does
 * not open it again at once.
 */
class SESSION_DROPDOWN : public wxFrame
{
public:
    SESSION_DROPDOWN( wxWindow* aParent, SESSION_MANAGER* aSessionManager, const wxPoint& aPosition );

    wxHyperlinkCtrl* GetDashboardLink() const { return m_dashboard; }
    wxHyperlinkCtrl* GetSignOutLink() const { return m_signOut; }
    wxPanel*         GetPanel() const { return m_panel; }

    void OnDashboard( wxHyperlinkEvent& aEvent );
    void OnSignOut( wxHyperlinkEvent& aEvent );
    void OnKillFocus( wxFocusEvent& aEvent );

private:
    SESSION_MANAGER* m_sessionManager;
    wxPanel*         m_panel;
    wxHyperlinkCtrl* m_dashboard;
    wxHyperlinkCtrl* m_signOut;
    bool             m_closing;
};

#endif
