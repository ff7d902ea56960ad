#ifndef APP_MONITOR_H
#define APP_MONITOR_H

#include <deque>
#include <mutex>

#include <wx/string.h>

namespace APP_MONITOR
{
/// One step of what the program did, kept for a crash report.
struct BREADCRUMB
{
    wxString message;
    wxString category;
};

/// Records a step; only the latest steps are kept.
void AddTransactionBreadcrumb( const wxString& aMessage, const wxString& aCategory );

/// The kept steps, oldest first.
std::deque<BREADCRUMB> GetTransactionBreadcrumbs();

/// The crash-report client: one per process, made on first use. Here it keeps the user identity
/// that reports would carry.
class SENTRY
{
public:
    static SENTRY* Instance();

    void     SetUser( const wxString& aUser );
    wxString GetUser() const;

private:
    SENTRY() = default;

    mutable std::mutex m_mutex;
    wxString           m_user;
};
} // namespace APP_MONITOR

#endif
