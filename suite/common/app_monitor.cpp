#include <app_monitor.h>

namespace
{
const size_t MAX_BREADCRUMBS = 100;

std::deque<APP_MONITOR::BREADCRUMB>& breadcrumbs()
{
    static std::deque<APP_MONITOR::BREADCRUMB> list;
    return list;
}
} // namespace


namespace APP_MONITOR
{
void AddTransactionBreadcrumb( const wxString& aMessage, const wxString& aCategory )
{
    breadcrumbs().push_back( { aMessage, aCategory } );

    if( breadcrumbs().size() > MAX_BREADCRUMBS )
        breadcrumbs().pop_front();
}


std::deque<BREADCRUMB> GetTransactionBreadcrumbs()
{
    return breadcrumbs();
}
} // namespace APP_MONITOR
