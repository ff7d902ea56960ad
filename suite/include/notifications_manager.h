/*
 * Keeps user notices by key next to a list of status bars, in a manager that callers reach by
 * reference through a free function.
 */
#ifndef NOTIFICATIONS_MANAGER_H
#define NOTIFICATIONS_MANAGER_H

#include <map>
#include <vector>

#include <wx/string.h>

class QOSTATUSBAR;

/// One notice for the user, kept under a key.
struct NOTIFICATION
{
    wxString title;
    wxString description;
    wxString href;
};

/// The notices shown by the registered status bars.
class NOTIFICATIONS_MANAGER
{
public:
    void RegisterStatusBar( QOSTATUSBAR* aStatusBar );
    void UnregisterStatusBar( QOSTATUSBAR* aStatusBar );

    void CreateOrUpdate( const wxString& aKey, const wxString& aTitle, const wxString& aDescription,
                         const wxString& aHref = wxEmptyString );
    void Remove( const wxString& aKey );

    // A reference to the live map, so copy it before changing notices inside a loop over it.
    const std::map<wxString, NOTIFICATION>& Notifications() const { return m_notifications; }
    const std::vector<QOSTATUSBAR*>&        StatusBars() const { return m_statusBars; }

private:
    // Plain pointers, not owned: destroying the manager deletes no bar.
    std::vector<QOSTATUSBAR*>        m_statusBars;
    // Iterates in key order, not in order of arrival.
    std::map<wxString, NOTIFICATION> m_notifications;
};

NOTIFICATIONS_MANAGER& GetNotificationsManager();

#endif
