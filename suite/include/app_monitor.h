#ifndef APP_MONITOR_H
#define APP_MONITOR_H

#include <deque>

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
} // namespace APP_MONITOR

#endif
