// Which package versions suit this suite, which update an installed package is offered, and how
// the package views show a package.

#include <pcm/plugin_content_manager.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/tokenzr.h>

#include <build_version.h>
#include <common_settings.h>
#include <pgm_base.h>
#include <qoway.h>

#include <pcm/dialogs/dialog_pcm.h>

namespace
{
using VERSION3 = std::array<int, 3>;

/// The running suite's version, read once.
const VERSION3 RUNNING_VERSION = []()
{
    // Runs during static initialisation, possibly before main, so GetMajorMinorPatchTuple must not
    // need anything that is set up later.
    const auto& [major, minor, patch] = GetMajorMinorPatchTuple();
    return VERSION3{ major, minor, patch };
}();


/// One part of a dotted version as the C library's strtol reads it; 0 when it holds no number.
int readPart( const wxString& aPart )
{
    wxCharBuffer narrow = aPart.mb_str();

    if( !narrow.data() )
        return 0;

    errno = 0;
    char* end = nullptr;
    long  value = std::strtol( narrow.data(), &end, 10 );

    // No digits, or a value outside int, gives 0 rather than a clamped number. Text behind the
    // digits is ignored: "9rc1" reads as 9, "rc1" as 0. errno is cleared beforehand because strtol
    // sets it on overflow but does not reset it.
    if( end == narrow.data() || errno == ERANGE || value < INT_MIN || value > INT_MAX )
        return 0;

    return static_cast<int>( value );
}


/// Major, minor and patch of aText; missing minor and patch parts take aDefault. Empty parts
/// between dots count, trailing dots do not.
VERSION3 readVersion( const wxString& aText, int aDefault )
{
    // With a default of 999, "8" gives 8.999.999, "8.0." gives 8.0.999 and "8..1" gives 8.0.1, the
    // empty part reading as 0. Parts after the third are ignored.
    VERSION3          result = { 0, aDefault, aDefault };
    wxStringTokenizer parts( aText, wxS( "." ), wxTOKEN_RET_EMPTY );

    for( size_t i = 0; i < result.size() && parts.HasMoreTokens(); ++i )
        result[i] = readPart( parts.GetNextToken() );

    return result;
}
} // namespace


// Fills parsed_version and compatible and sorts the versions newest first. GetPackageUpdateVersion
// and GetPackageState rely on these results, so it has to run on a package before they see it.
void PLUGIN_CONTENT_MANAGER::PreparePackageVersions( PCM_PACKAGE& aPackage )
{
    for( PCM_PACKAGE_VERSION& version : aPackage.versions )
    {
        VERSION3 number = readVersion( version.version, 0 );
        // The epoch stands first, so epoch 1 with version 0.1 ranks above epoch 0 with version
        // 9.0.
        version.parsed_version = { version.version_epoch.value_or( 0 ), number[0], number[1], number[2] };
        version.compatible = true;

        if( readVersion( version.orvil_version, 0 ) > RUNNING_VERSION )
            version.compatible = false;

        // Filling up with 999 makes a short upper bound cover its whole series: "8.0" becomes
        // 8.0.999, which admits a running 8.0.5 but not 8.1.0. The lower bound is filled with 0,
        // so "8.0" starts at 8.0.0.
        if( version.orvil_version_max && readVersion( *version.orvil_version_max, 999 ) < RUNNING_VERSION )
            version.compatible = false;

        // An empty list means no restriction; otherwise one entry must be exactly "linux".
        if( !version.platforms.empty()
            && std::none_of( version.platforms.begin(), version.platforms.end(),
                             []( const std::string& aPlatform )
                             {
                                 return wxString( aPlatform.c_str(), wxConvLibc ) == wxS( "linux" );
                             } ) )
        {
            version.compatible = false;
        }
    }

    std::sort( aPackage.versions.begin(), aPackage.versions.end(),
               []( const PCM_PACKAGE_VERSION& a, const PCM_PACKAGE_VERSION& b )
               {
                   return a.parsed_version > b.parsed_version;
               } );
}


namespace
{
/// How stable a status is, smaller being more stable. A status the repository spells in a way
/// this program does not know ranks below every known one.
int statusRank( PCM_PACKAGE_VERSION_STATUS aStatus )
{
    // Known statuses rank by their enum value, so reordering the enumerators would change which
    // updates are offered.
    switch( aStatus )
    {
    case PVS_STABLE:
    case PVS_TESTING:
    case PVS_DEVELOPMENT:
    case PVS_DEPRECATED: return static_cast<int>( aStatus );
    default: return static_cast<int>( PVS_DEPRECATED ) + 1;
    }
}
} // namespace


wxString PLUGIN_CONTENT_MANAGER::GetPackageUpdateVersion( const PCM_PACKAGE& aPackage )
{
    wxASSERT_MSG( m_installed.count( aPackage.identifier ),
                  wxS( "GetPackageUpdateVersion called on a not installed package" ) );

    const PCM_INSTALLATION_ENTRY& entry = m_installed.at( aPackage.identifier );

    auto installed = std::find_if( entry.package.versions.begin(), entry.package.versions.end(),
                                   [&]( const PCM_PACKAGE_VERSION& aVersion )
                                   {
                                       // Compared as text: "1.0" and "1.0.0" are different
                                       // versions here, though both parse to the same numbers.
                                       return aVersion.version == entry.current_version;
                                   } );

    wxASSERT_MSG( installed != entry.package.versions.end(), wxS( "Installed package version not found" ) );

    // Without the installed version nothing can be compared: no update is offered.
    if( installed == entry.package.versions.end() )
        return wxEmptyString;

    for( const PCM_PACKAGE_VERSION& version : aPackage.versions )
    {
        if( version.compatible && statusRank( version.status ) <= statusRank( installed->status )
            && installed->parsed_version < version.parsed_version )
        {
            // The first match is the newest one because the list is sorted in descending order.
            return version.version;
        }
    }

    return wxEmptyString;
}


// The reference points into m_installed and ends with the entry, for example at MarkUninstalled.
const wxString& PLUGIN_CONTENT_MANAGER::GetInstalledPackageVersion( const wxString& aPackageId ) const
{
    wxASSERT_MSG( m_installed.count( aPackageId ), wxS( "Installed package not found." ) );
    return m_installed.at( aPackageId ).current_version;
}


void PLUGIN_CONTENT_MANAGER::SetPinned( const wxString& aPackageId, bool aPinned )
{
    // Unlike operator[], find does not add an entry for an unknown identifier.
    auto it = m_installed.find( aPackageId );

    if( it != m_installed.end() )
        it->second.pinned = aPinned;
}


bool PLUGIN_CONTENT_MANAGER::IsPackagePinned( const wxString& aPackageId ) const
{
    auto it = m_installed.find( aPackageId );
    return it != m_installed.end() && it->second.pinned;
}


// May go to the network, as CacheRepository fetches a repository that is not yet in memory. If
// that fails or the package is not listed, the answer rests on whether it is installed.
PCM_PACKAGE_STATE PLUGIN_CONTENT_MANAGER::GetPackageState( const wxString& aRepositoryId, const wxString& aPackageId )
{
    const bool              installed = m_installed.count( aPackageId ) > 0;
    const PCM_PACKAGE_STATE fallback = installed ? PCM_STATE_INSTALLED : PCM_STATE_UNAVAILABLE;

    if( aRepositoryId.IsEmpty() || !CacheRepository( aRepositoryId ) )
        return fallback;

    auto cached = m_repository_cache.find( aRepositoryId );

    if( cached == m_repository_cache.end() )
        return fallback;

    const PCM_REPOSITORY& repository = cached->second;
    auto                  indexed = repository.package_map.find( aPackageId );

    if( indexed == repository.package_map.end() || indexed->second >= repository.package_list.size() )
        return fallback;

    const PCM_PACKAGE& package = repository.package_list[indexed->second];

    if( !installed )
    {
        bool compatible = std::any_of( package.versions.begin(), package.versions.end(),
                                       []( const PCM_PACKAGE_VERSION& aVersion ) { return aVersion.compatible; } );
        return compatible ? PCM_STATE_AVAILABLE : PCM_STATE_UNAVAILABLE;
    }

    // The package is known to be installed at this point, which GetPackageUpdateVersion requires.
    return GetPackageUpdateVersion( package ).IsEmpty() ? PCM_STATE_INSTALLED : PCM_STATE_UPDATE_AVAILABLE;
}


std::vector<PCM_INSTALLATION_ENTRY> PLUGIN_CONTENT_MANAGER::GetInstalledPackages() const
{
    std::vector<PCM_INSTALLATION_ENTRY> entries;
    entries.reserve( m_installed.size() );

    for( const auto& [identifier, entry] : m_installed )
        entries.push_back( entry );

    std::sort( entries.begin(), entries.end(),
               []( const PCM_INSTALLATION_ENTRY& a, const PCM_INSTALLATION_ENTRY& b )
               {
                   // The identifier settles equal timestamps, so the order does not vary between
                   // calls.
                   if( a.install_timestamp != b.install_timestamp )
                       return a.install_timestamp < b.install_timestamp;

                   return a.package.identifier.compare( b.package.identifier ) < 0;
               } );

    return entries;
}


void PLUGIN_CONTENT_MANAGER::MarkUninstalled( const PCM_PACKAGE& aPackage )
{
    // If aPackage refers to the entry's own package, it is gone after this line. An unknown
    // identifier changes nothing.
    m_installed.erase( aPackage.identifier );
}


void PLUGIN_CONTENT_MANAGER::PromptToEnableApi()
{
    if( !m_api_enable_pending )
        return;

    // Cleared before the message box, which runs an event loop, so a nested call does not ask
    // again. Without a dialog window the request is dropped unasked.
    m_api_enable_pending = false;

    if( !m_dialog_window )
        return;

    int answer = wxMessageBox( _( "This plugin requires the Orvil API, which is currently disabled in "
                                  "preferences. Would you like to enable it?" ),
                               _( "Enable Orvil API" ), wxYES_NO | wxICON_QUESTION, m_dialog_window );

    if( answer != wxYES )
        return;

    if( COMMON_SETTINGS* common = Pgm().GetCommonSettings() )
        common->m_ApiServerEnabled = true;

    // The open frames start the API server as they apply the changed settings.
    if( m_dialog_window->HasQoway() )
        m_dialog_window->Qoway().CommonSettingsChanged( 0 );
}
