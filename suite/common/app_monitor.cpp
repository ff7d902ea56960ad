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


SENTRY* SENTRY::Instance()
{
    static SENTRY* instance = new SENTRY();
    return instance;
}


void SENTRY::SetUser( const wxString& aUser )
{
    std::lock_guard<std::mutex> lock( m_mutex );
    m_user = aUser;
}


wxString SENTRY::GetUser() const
{
    std::lock_guard<std::mutex> lock( m_mutex );
    return m_user;
}
} // namespace APP_MONITOR
