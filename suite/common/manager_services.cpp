/*
 * Implements the program-wide registries for background jobs and notifications, a start-up check
 * that has nothing to ask, and the naming of the program's environment variables. Both registries
 * keep raw status bar pointers through the same two list helpers, so a bar has to be unregistered
 * before it is destroyed. The job list is guarded by a mutex; the status bar lists and the
 * notifications are changed without one. The variable functions all build versioned names through
 * GetVersionedEnvVarName, so that one prefix rule serves lookup, completion and help.
 */
#include <algorithm>

#include <wx/filename.h>
#include <wx/window.h>

#include <background_jobs_monitor.h>
#include <build_version.h>
#include <env_vars.h>
#include <library_manager.h>
#include <notifications_manager.h>
#include <qostatusbar.h>
#include <startwizard.h>

namespace
{
// Null and already listed items are ignored, so registering the same pointer twice leaves one
// entry and one removal is enough.
template <typename T>
void addOnce( std::vector<T*>& aList, T* aItem )
{
    if( aItem && std::find( aList.begin(), aList.end(), aItem ) == aList.end() )
        aList.push_back( aItem );
}

template <typename T>
void removeAll( std::vector<T*>& aList, T* aItem )
{
    // remove only shifts the kept items forward; erase then cuts off the leftover tail. An item
    // that is not in the list changes nothing.
    aList.erase( std::remove( aList.begin(), aList.end(), aItem ), aList.end() );
}
} // namespace


void BACKGROUND_JOBS_MONITOR::RegisterStatusBar( QOSTATUSBAR* aStatusBar )
{
    addOnce( m_statusBars, aStatusBar );
}


void BACKGROUND_JOBS_MONITOR::UnregisterStatusBar( QOSTATUSBAR* aStatusBar )
{
    removeAll( m_statusBars, aStatusBar );
}


std::shared_ptr<BACKGROUND_JOB> BACKGROUND_JOBS_MONITOR::Create( const wxString& aName )
{
    auto job = std::make_shared<BACKGROUND_JOB>();
    job->m_name = aName;
    job->m_reporter = std::make_shared<BACKGROUND_JOB_REPORTER>();

    // The job is fully built before the lock is taken, so other threads never find a half-filled
    // one in the list.
    std::lock_guard<std::mutex> lock( m_jobsMutex );
    m_jobs.push_back( job );
    return job;
}


void BACKGROUND_JOBS_MONITOR::Remove( const std::shared_ptr<BACKGROUND_JOB>& aJob )
{
    std::lock_guard<std::mutex> lock( m_jobsMutex );
    // Jobs are matched by pointer, not by name. Removal drops only the list's reference; the job
    // lives on while someone else holds it.
    m_jobs.erase( std::remove( m_jobs.begin(), m_jobs.end(), aJob ), m_jobs.end() );
}


std::vector<std::shared_ptr<BACKGROUND_JOB>> BACKGROUND_JOBS_MONITOR::Jobs() const
{
    std::lock_guard<std::mutex> lock( m_jobsMutex );
    // The caller gets a copy of the list and can walk it without the lock, but the jobs themselves
    // are still shared.
    return m_jobs;
}


BACKGROUND_JOBS_MONITOR& GetBackgroundJobMonitor()
{
    // A local static is built on the first call, and the language makes that safe when several
    // threads arrive together.
    static BACKGROUND_JOBS_MONITOR monitor;
    return monitor;
}


void NOTIFICATIONS_MANAGER::RegisterStatusBar( QOSTATUSBAR* aStatusBar )
{
    addOnce( m_statusBars, aStatusBar );
}


void NOTIFICATIONS_MANAGER::UnregisterStatusBar( QOSTATUSBAR* aStatusBar )
{
    removeAll( m_statusBars, aStatusBar );
}


void NOTIFICATIONS_MANAGER::CreateOrUpdate( const wxString& aKey, const wxString& aTitle,
                                            const wxString& aDescription, const wxString& aHref )
{
    // A key that is already present has its notification replaced, so repeated reports under one
    // key do not pile up.
    m_notifications[aKey] = NOTIFICATION{ aTitle, aDescription, aHref };
}


void NOTIFICATIONS_MANAGER::Remove( const wxString& aKey )
{
    m_notifications.erase( aKey );
}


NOTIFICATIONS_MANAGER& GetNotificationsManager()
{
    static NOTIFICATIONS_MANAGER manager;
    return manager;
}


bool STARTWIZARD::CheckAndRun( wxWindow* aParent )
{
    // No first-run question is open in this suite.
    return false;
}


wxString ENV_VAR::GetVersionedEnvVarName( const wxString& aBaseName )
{
    // Only the major number goes into the name: "9.0" gives "9", and TEMPLATE_DIR becomes
    // ORVIL9_TEMPLATE_DIR.
    wxString major = GetMajorMinorVersion().BeforeFirst( '.' );
    return wxS( "ORVIL" ) + major + wxS( "_" ) + aBaseName;
}


// An empty optional means the variable is not in the map, which differs from one that is present
// with an empty value.
std::optional<wxString> ENV_VAR::GetVersionedEnvVarValue( const ENV_VAR_MAP& aMap, const wxString& aBaseName )
{
    auto it = aMap.find( GetVersionedEnvVarName( aBaseName ) );

    if( it == aMap.end() )
        return std::nullopt;

    return it->second;
}


void ENV_VAR::GetEnvVarAutocompleteTokens( wxArrayString* aVars )
{
    for( const wxString& name : GetPredefinedEnvVars() )
        aVars->Add( name );

    if( PGM_BASE* pgm = PgmOrNull() )
    {
        for( const auto& [name, value] : pgm->GetLocalEnvVariables() )
        {
            // A local variable may carry a predefined name, or one already in the caller's array,
            // and must not be offered twice.
            if( aVars->Index( name ) == wxNOT_FOUND )
                aVars->Add( name );
        }
    }
}


const std::vector<wxString>& ENV_VAR::GetPredefinedEnvVars()
{
    static const std::vector<wxString> names = { GetVersionedEnvVarName( wxS( "TEMPLATE_DIR" ) ),
                                                 wxS( "ORVIL_USER_TEMPLATE_DIR" ),
                                                 GetVersionedEnvVarName( wxS( "3RD_PARTY" ) ) };
    return names;
}


bool ENV_VAR::IsEnvVarImmutable( const wxString& aName )
{
    // The folder of the installed templates belongs to the installation.
    return aName == GetVersionedEnvVarName( wxS( "TEMPLATE_DIR" ) );
}


wxString ENV_VAR::LookUpEnvVarHelp( const wxString& aName )
{
    if( aName == GetVersionedEnvVarName( wxS( "TEMPLATE_DIR" ) ) )
        return _( "The folder of the project templates installed with the program." );

    if( aName == wxS( "ORVIL_USER_TEMPLATE_DIR" ) )
        return _( "The folder of the user's own project templates." );

    if( aName == GetVersionedEnvVarName( wxS( "3RD_PARTY" ) ) )
        return _( "The folder into which the package manager installs libraries and plugins." );

    return wxEmptyString;
}
