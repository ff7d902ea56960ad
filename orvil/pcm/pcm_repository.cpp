// The package manager's repositories: their list, download, validation and cache.

#include <pcm/plugin_content_manager.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/progdlg.h>

#include <background_jobs_monitor.h>
#include <paths.h>
#include <progress/wx_progress_reporters.h>

#include <pcm/dialogs/dialog_pcm.h>
#include <pcm/pcm_sha256.h>

namespace
{
// Upper limits handed to DownloadToStream: 20 * 1024 for the repository description, 10 * 1024 *
// 1024 for the package list and 100 * 1024 * 1024 for the resources.
constexpr size_t REPOSITORY_CAP = 20480;
constexpr size_t PACKAGES_CAP = 10485760;
constexpr size_t RESOURCES_CAP = 104857600;

/// Seconds a fresh resources archive is kept before it may be fetched again.
constexpr int64_t RESOURCES_MIN_AGE = 600;


wxString cacheFolder( const wxString& aRepositoryId )
{
    return PATHS::GetUserCachePath() + wxS( "/pcm/" ) + aRepositoryId;
}


int64_t secondsSinceEpoch()
{
    // The system clock is needed because the result is compared with a file's modification time.
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>( now ).count();
}


/// Replaces aPath's content with aText; failures are not reported.
void writeText( const wxString& aPath, const std::string& aText )
{
    std::ofstream out( aPath.fn_str(), std::ios::binary | std::ios::trunc );
    out << aText;
}


nlohmann::json readJsonFile( const wxString& aPath )
{
    std::ifstream in( aPath.fn_str(), std::ios::binary );

    if( !in )
        throw std::runtime_error( "cannot open " + std::string( aPath.utf8_string() ) );

    return nlohmann::json::parse( in );
}


/// Prepares each package and indexes it by identifier; a later duplicate wins.
void indexPackages( PCM_REPOSITORY& aRepository )
{
    aRepository.package_map.clear();

    for( size_t i = 0; i < aRepository.package_list.size(); ++i )
    {
        PLUGIN_CONTENT_MANAGER::PreparePackageVersions( aRepository.package_list[i] );
        // Stores positions, so package_list must not be reordered or shortened without indexing
        // again. For the identifiers A, B, A the map holds A = 2 and B = 1.
        aRepository.package_map[aRepository.package_list[i].identifier] = i;
    }
}
} // namespace


// Cache folders of names no longer listed are removed while their old identifiers are still known,
// then the list is rebuilt in the given order. The memory cache is emptied for unchanged
// repositories too, so the next CacheRepository call contacts each of them again.
void PLUGIN_CONTENT_MANAGER::SetRepositoryList( const REPOSITORY_LIST& aList )
{
    // Matched by name: a renamed repository loses its folder, one with a new address keeps it.
    for( const auto& [id, name, url] : m_repositories )
    {
        bool kept = std::any_of( aList.begin(), aList.end(),
                                 [&]( const auto& aPair ) { return aPair.first == name; } );

        if( !kept )
            DiscardRepositoryCache( id );
    }

    m_repositories.clear();
    m_repository_cache.clear();

    for( const auto& [name, url] : aList )
        m_repositories.emplace_back( PcmRepositoryId( url ), name, url );
}


void PLUGIN_CONTENT_MANAGER::DiscardRepositoryCache( const wxString& aRepositoryId )
{
    // An empty identifier would make cacheFolder name the parent that holds the folders of all
    // repositories.
    if( aRepositoryId.IsEmpty() )
        return;

    m_repository_cache.erase( aRepositoryId );

    wxString folder = cacheFolder( aRepositoryId );

    if( wxDirExists( folder ) )
    {
        wxLogNull silence;
        wxFileName::Rmdir( folder, wxPATH_RMDIR_RECURSIVE );
    }
}


// Downloads, validates and converts the repository description. aRepository is written only after
// these steps have succeeded, so it keeps its content on failure. A parsing problem is stored in
// m_lastError in any case, but logged only while a dialog window is set.
bool PLUGIN_CONTENT_MANAGER::FetchRepository( const wxString& aUrl, PCM_REPOSITORY& aRepository,
                                              PROGRESS_REPORTER* aReporter )
{
    aReporter->SetTitle( _( "Fetching repository" ) );

    std::stringstream body;

    if( !DownloadToStream( aUrl, &body, aReporter, REPOSITORY_CAP, PCM_ACCEPT_V2 ) )
        return false;

    try
    {
        nlohmann::json document = nlohmann::json::parse( body.str() );
        // A document without schema_version counts as version 1. A value that is not a number
        // throws in get and ends in the catch below.
        int            schemaVersion = 1;

        if( document.is_object() && document.contains( "schema_version" ) )
            schemaVersion = document["schema_version"].get<int>();

        THROWING_ERROR_HANDLER handler;
        const JSON_SCHEMA_VALIDATOR& validator = schemaVersion > 1 ? *m_schema_validator_v2 : *m_schema_validator_v1;
        validator.Validate( document, handler, JSON_URI( "#/definitions/Repository" ) );

        PCM_REPOSITORY repository = document.get<PCM_REPOSITORY>();
        aRepository = std::move( repository );
        // Set after the move, which would otherwise overwrite it. CacheRepository passes it on to
        // fetchPackages to pick the matching validator.
        aRepository.schema_version = schemaVersion;
        return true;
    }
    catch( const std::exception& e )
    {
        m_lastError = wxString::Format( _( "Unable to parse repository: %s" ), wxString::FromUTF8( e.what() ) )
                      + wxS( "\n" )
                      + _( "The given repository URL does not look like a valid Orvil package repository. "
                           "Please double check the URL." );

        if( m_dialog_window )
        {
            wxLogError( _( "Unable to parse repository: %s" ), wxString::FromUTF8( e.what() ) );
            wxLogError( _( "The given repository URL does not look like a valid Orvil package repository. "
                           "Please double check the URL." ) );
        }

        return false;
    }
}


// aPackages is replaced only when download, hash, validation and conversion have succeeded.
// Without aHash the hash step is left out.
bool PLUGIN_CONTENT_MANAGER::fetchPackages( const wxString& aUrl, const std::optional<wxString>& aHash,
                                            std::vector<PCM_PACKAGE>& aPackages, PROGRESS_REPORTER* aReporter,
                                            int aSchemaVersion )
{
    aReporter->SetTitle( _( "Fetching repository packages" ) );

    std::stringstream body;

    if( !DownloadToStream( aUrl, &body, aReporter, PACKAGES_CAP, PCM_ACCEPT_V2 ) )
    {
        if( m_dialog_window )
            wxLogError( _( "Unable to load repository packages url." ) );

        return false;
    }

    // Nothing is parsed before the bytes are known to be the announced ones.
    if( aHash && !CheckStreamHash( body, *aHash ) )
    {
        if( m_dialog_window )
            wxLogError( _( "Packages hash doesn't match. Repository may be corrupted." ) );

        return false;
    }

    try
    {
        // str() returns the whole buffer, however far CheckStreamHash has read in it.
        nlohmann::json document = nlohmann::json::parse( body.str() );

        THROWING_ERROR_HANDLER handler;
        const JSON_SCHEMA_VALIDATOR& validator = aSchemaVersion < 2 ? *m_schema_validator_v1 : *m_schema_validator_v2;
        validator.Validate( document, handler, JSON_URI( "#/definitions/PackageArray" ) );

        std::vector<PCM_PACKAGE> packages = document.at( "packages" ).get<std::vector<PCM_PACKAGE>>();
        aPackages.swap( packages );
        return true;
    }
    catch( const std::exception& e )
    {
        if( m_dialog_window )
            wxLogError( _( "Unable to parse packages metadata:\n\n%s" ), wxString::FromUTF8( e.what() ) );

        return false;
    }
}


// Makes a repository available in m_repository_cache. It tries memory first, then fetches the
// repository description, then takes the package list from disk if the timestamps match and from
// the network if not. False means an unknown identifier or a failed fetch, and nothing is cached
// then. Resources and the metadata of installed packages are refreshed last and do not affect the
// result.
bool PLUGIN_CONTENT_MANAGER::CacheRepository( const wxString& aRepositoryId )
{
    // Once loaded, a repository is not fetched again until SetRepositoryList or
    // DiscardRepositoryCache drops it.
    if( m_repository_cache.count( aRepositoryId ) )
        return true;

    auto entry = std::find_if( m_repositories.begin(), m_repositories.end(),
                               [&]( const auto& aEntry ) { return std::get<0>( aEntry ) == aRepositoryId; } );

    if( entry == m_repositories.end() )
        return false;

    const wxString url = std::get<2>( *entry );

    // A window over the dialog; else the running check's reporter; else nothing shown at all.
    std::unique_ptr<WX_PROGRESS_REPORTER> window;
    // Declared outside the lock's scope: reporter is a plain pointer into the job, and this shared
    // pointer keeps the job alive during the download, after the mutex has been released.
    std::shared_ptr<BACKGROUND_JOB>       job;
    BACKGROUND_JOB_REPORTER               silent;
    PROGRESS_REPORTER*                    reporter = &silent;

    if( m_dialog_window )
    {
        window = std::make_unique<WX_PROGRESS_REPORTER>( m_dialog_window, wxEmptyString, 1, wxPD_CAN_ABORT, true );
        reporter = window.get();
    }
    else
    {
        std::lock_guard<std::mutex> lock( m_job_mutex );
        job = m_update_background_job;

        if( job && job->m_reporter )
            reporter = job->m_reporter.get();
    }

    PCM_REPOSITORY fresh;

    // Always fetched anew: offline, no repository becomes available, whatever is on disk.
    if( !FetchRepository( url, fresh, reporter ) )
        return false;

    const wxString folder = cacheFolder( aRepositoryId );
    const wxString repositoryFile = folder + wxS( "/repository.json" );
    const wxString packagesFile = folder + wxS( "/packages.json" );
    bool           fromDisk = false;

    if( wxFileName::FileExists( repositoryFile ) && wxFileName::FileExists( packagesFile ) )
    {
        PCM_REPOSITORY stored;

        try
        {
            stored = readJsonFile( repositoryFile ).get<PCM_REPOSITORY>();
        }
        catch( const std::exception& )
        {
            if( m_dialog_window )
                wxLogError( _( "Failed to parse locally stored repository.json." ) );

            stored = PCM_REPOSITORY();
        }

        // Equality decides, not order: a stored 1700 against a fresh 1600 also leads to a new
        // download.
        if( stored.packages.update_timestamp == fresh.packages.update_timestamp )
        {
            try
            {
                stored.package_list = readJsonFile( packagesFile ).at( "packages" ).get<std::vector<PCM_PACKAGE>>();
                // Needed for stored packages too, because compatible depends on the running suite,
                // which may have changed since the list was written.
                indexPackages( stored );
                m_repository_cache[aRepositoryId] = std::move( stored );
                fromDisk = true;
            }
            catch( const std::exception& )
            {
                if( m_dialog_window )
                {
                    wxLogError( _( "Packages cache for current repository is corrupted, it will be "
                                   "redownloaded." ) );
                }
            }
        }
    }

    if( !fromDisk )
    {
        if( !fetchPackages( fresh.packages.url, fresh.packages.sha256, fresh.package_list, reporter,
                            fresh.schema_version ) )
        {
            return false;
        }

        indexPackages( fresh );

        {
            wxLogNull silence;
            wxFileName::Mkdir( folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
        }

        try
        {
            // The update timestamp saved in this file is what a later run compares with the
            // fetched one.
            writeText( repositoryFile, nlohmann::json( fresh ).dump( 4 ) + "\n" );

            nlohmann::json packages = { { "packages", fresh.package_list } };
            writeText( packagesFile, packages.dump( 4 ) + "\n" );
        }
        catch( const std::exception& )
        {
            // The cache on disk is only a shortcut; the repository stays usable from memory.
        }

        // Copied rather than moved, because cacheResources still needs fresh.
        m_repository_cache[aRepositoryId] = fresh;
    }

    // Takes fresh and not the cached entry, which may come from disk and carry an older resources
    // reference.
    cacheResources( aRepositoryId, fresh, reporter );
    // Has to follow the storing in m_repository_cache, since it looks the repository up there.
    updateInstalledPackagesMetadata( aRepositoryId );
    return true;
}


// Keeps resources.zip up to date. Callers get no result: once a download has been tried and
// failed, neither the new archive nor the old one is left.
void PLUGIN_CONTENT_MANAGER::cacheResources( const wxString& aRepositoryId, const PCM_REPOSITORY& aRepository,
                                             PROGRESS_REPORTER* aReporter )
{
    if( !aRepository.resources )
        return;

    const PCM_RESOURCE_REFERENCE& reference = *aRepository.resources;
    const wxString                file = cacheFolder( aRepositoryId ) + wxS( "/resources.zip" );
    int64_t                       age = 0;
    wxStructStat                  info;

    // Holds the archive's modification time in seconds since the epoch, not a duration; 0 stands
    // for no archive.
    if( wxStat( file, &info ) == 0 )
        age = static_cast<int64_t>( info.st_mtime );

    // With an archive from second 1000, nothing is fetched up to second 1600. At 2000, an
    // announced timestamp of 1200 leads to a download and one of 900 does not. Without an archive,
    // any timestamp above 0 does.
    if( secondsSinceEpoch() <= age + RESOURCES_MIN_AGE || static_cast<int64_t>( reference.update_timestamp ) <= age )
        return;

    // Fetched beside the archive and moved in place only once whole and checked, so that a
    // partial or unverified archive is never left for the icon loader.
    const wxString partial = file + wxS( ".part" );
    bool           ok = false;

    {
        std::ofstream out( partial.fn_str(), std::ios::binary | std::ios::trunc );

        if( out )
        {
            aReporter->SetTitle( _( "Downloading resources" ) );
            ok = DownloadToStream( reference.url, &out, aReporter, RESOURCES_CAP, std::string() );
            // Closing writes out what is still buffered, so a full disk may show only now; fail()
            // has to be asked afterwards.
            out.close();
            ok = ok && !out.fail();
        }
    }

    if( ok && reference.sha256 )
    {
        std::ifstream in( partial.fn_str(), std::ios::binary );
        bool          matches = in && CheckStreamHash( in, *reference.sha256 );
        in.close();

        if( !matches )
        {
            if( m_dialog_window )
            {
                wxLogError( _( "Resources file hash doesn't match and will not be used. Repository may be "
                               "corrupted." ) );
            }

            ok = false;
        }
    }

    wxLogNull silence;

    if( ok && wxRenameFile( partial, file, true ) )
        return;

    // Reached on any failure. With the old archive gone its time reads as 0, so the next call
    // tries again without waiting for RESOURCES_MIN_AGE.
    wxRemoveFile( partial );

    if( wxFileName::FileExists( file ) )
        wxRemoveFile( file );
}


// Loads nothing itself; a repository that is not cached gives the shared empty list. The reference
// holds until the repository leaves m_repository_cache.
const std::vector<PCM_PACKAGE>& PLUGIN_CONTENT_MANAGER::GetRepositoryPackageList( const wxString& aRepositoryId )
{
    static const std::vector<PCM_PACKAGE> empty;

    auto it = m_repository_cache.find( aRepositoryId );
    return it == m_repository_cache.end() ? empty : it->second.package_list;
}


// Replaces the metadata of packages installed from this repository with what it lists now. The
// installed version and the pin stay, and a package the repository no longer lists keeps the
// metadata it has.
void PLUGIN_CONTENT_MANAGER::updateInstalledPackagesMetadata( const wxString& aRepositoryId )
{
    auto cached = m_repository_cache.find( aRepositoryId );

    if( cached == m_repository_cache.end() )
    {
        wxLogTrace( tracePcm, wxS( "Invalid/Missing repository " ) + aRepositoryId );
        return;
    }

    const PCM_REPOSITORY& repository = cached->second;

    for( auto& [identifier, entry] : m_installed )
    {
        if( entry.repository_id != aRepositoryId )
            continue;

        auto indexed = repository.package_map.find( entry.package.identifier );

        if( indexed == repository.package_map.end() )
            continue;

        std::optional<PCM_PACKAGE_VERSION> installed;

        for( const PCM_PACKAGE_VERSION& version : entry.package.versions )
        {
            if( version.version == entry.current_version )
            {
                // A copy, because assigning entry.package below destroys the version it is taken
                // from.
                installed = version;
                break;
            }
        }

        entry.package = repository.package_list[indexed->second];

        bool listed = std::any_of( entry.package.versions.begin(), entry.package.versions.end(),
                                   [&]( const PCM_PACKAGE_VERSION& aVersion )
                                   {
                                       return aVersion.version == entry.current_version;
                                   } );

        // A version the repository dropped stays known while it is installed.
        if( !listed && installed )
        {
            entry.package.versions.push_back( *installed );
            // Restores the newest-first order: 1.1 added to 2.0 and 1.2 goes last, 3.0 would go
            // first. GetPackageUpdateVersion needs the installed version in this list, or it
            // offers no update.
            std::sort( entry.package.versions.begin(), entry.package.versions.end(),
                       []( const PCM_PACKAGE_VERSION& a, const PCM_PACKAGE_VERSION& b )
                       {
                           return a.parsed_version > b.parsed_version;
                       } );
        }
    }
}
