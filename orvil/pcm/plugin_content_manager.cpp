/*
 * Keeps the record of which packages are installed, looks for newer versions in the background,
 * and downloads and verifies the files this needs. Construction settles the install root first,
 * then reads the saved list and completes it with package folders found on disk; all of this ends
 * up in m_installed, which saving, marking and the update check work from. The check runs on its
 * own thread from RunBackgroundUpdate until StopBackgroundUpdate joins it. m_job_mutex covers only
 * the job pointer: the worker reads the package and repository containers without a lock, so they
 * must not be changed while it runs.
 */
#include <pcm/plugin_content_manager.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <istream>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>
#include <wx/debug.h>
#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <background_jobs_monitor.h>
#include <build_version.h>
#include <common_settings.h>
#include <env_vars.h>
#include <orvil_curl_easy.h>
#include <paths.h>
#include <pgm_base.h>
#include <progress_reporter.h>

#include <pcm/pcm_sha256.h>

#include "pcm_package_folder.h"

// The extern declaration in the header gives this constant external linkage; without it, a const
// at namespace scope would be local to this source file.
const std::string PCM_ACCEPT_V2 = "application/vnd.orvil.pcm.v2+json";

namespace
{
const wxString INSTALLED_PACKAGES_FILE = wxS( "installed_packages.json" );

wxString schemaPath( const wxString& aFileName )
{
    // With an empty name the whole stock path counts as a folder, so AppendDir adds "schemas"
    // below its last part instead of taking that part for a file name.
    wxFileName stock( PATHS::GetStockDataPath(), wxEmptyString );
    stock.Normalize( wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE
                     | wxPATH_NORM_LONG | wxPATH_NORM_SHORTCUT );
    stock.AppendDir( wxS( "schemas" ) );
    stock.SetFullName( aFileName );
    return stock.GetFullPath();
}


wxString installedListPath()
{
    return PATHS::GetUserSettingsPath() + wxFileName::GetPathSeparator() + INSTALLED_PACKAGES_FILE;
}


/// Where a save must replace the file: the target of a link, so the link stays.
wxString resolveLink( const wxString& aPath )
{
    // Given a null buffer, realpath allocates the result, which has to be freed here. It returns
    // null when the path does not exist, as before the first save, and the path is then used
    // unchanged.
    if( char* real = realpath( aPath.fn_str(), nullptr ) )
    {
        wxString resolved( real, wxConvFile );
        free( real );
        return resolved;
    }

    return aPath;
}


// Whole seconds, the same unit as the st_mtime that scanInstalledFolders stores, so both kinds of
// install_timestamp can be compared.
uint64_t unixTimeNow()
{
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<uint64_t>( std::chrono::duration_cast<std::chrono::seconds>( now ).count() );
}
} // namespace


void THROWING_ERROR_HANDLER::Error( const std::string& aPointer, const nlohmann::json& aInstance,
                                    const std::string& aMessage )
{
    throw std::invalid_argument( "At " + aPointer + ", value:\n" + aInstance.dump() + "\n" + aMessage + "\n" );
}


PLUGIN_CONTENT_MANAGER::PLUGIN_CONTENT_MANAGER( UPDATE_COUNT_CALLBACK aAvailableUpdateCallback ) :
        m_dialog_window( nullptr ),
        m_available_update_callback( std::move( aAvailableUpdateCallback ) ),
        m_api_enable_pending( false )
{
    // Has to come before scanInstalledFolders, which searches below m_3rd_party_path.
    Update3rdPartyPath();

    m_schema_validator_v1 = std::make_unique<JSON_SCHEMA_VALIDATOR>( schemaPath( wxS( "pcm.v1.schema.json" ) ) );
    m_schema_validator_v2 = std::make_unique<JSON_SCHEMA_VALIDATOR>( schemaPath( wxS( "pcm.v2.schema.json" ) ) );

    // The list goes first because the scan leaves out folders of listed packages. The other way
    // round, the scan's placeholder entries would take the identifiers, and emplace would then
    // ignore the real entries from the list.
    readInstalledPackages();
    scanInstalledFolders();

    // Runs after both sources are in, so placeholder entries get their parsed version and
    // compatibility like the listed ones.
    for( auto& [identifier, entry] : m_installed )
        PreparePackageVersions( entry.package );
}


// Fills m_installed from the saved list. A missing file simply means an empty list, an unreadable
// one is logged, and a document without a "packages" array is passed over without a message.
void PLUGIN_CONTENT_MANAGER::readInstalledPackages()
{
    wxString path = installedListPath();

    if( !wxFileName::FileExists( path ) )
        return;

    nlohmann::json document;

    try
    {
        std::ifstream in( path.fn_str(), std::ios::binary );

        // Checked separately so that the log names the file that could not be opened; parsing a
        // failed stream would report a syntax error instead.
        if( !in )
            throw std::runtime_error( "cannot open " + std::string( path.utf8_string() ) );

        document = nlohmann::json::parse( in );
    }
    catch( const std::exception& e )
    {
        wxLogError( _( "Error loading installed packages list: %s" ), wxString::FromUTF8( e.what() ) );
        return;
    }

    if( !document.is_object() || !document.contains( "packages" ) || !document["packages"].is_array() )
        return;

    // A bad entry is skipped alone, so the next save keeps every good one.
    for( const nlohmann::json& item : document["packages"] )
    {
        try
        {
            PCM_INSTALLATION_ENTRY entry = item.get<PCM_INSTALLATION_ENTRY>();

            // The identifier is turned into a folder name and is the key of m_installed, so an
            // unusable one is rejected here. The throw lands in the catch just below and costs
            // only this entry.
            if( !PcmIsValidIdentifier( entry.package.identifier ) )
            {
                throw std::invalid_argument( wxString::Format( _( "Invalid package identifier '%s'" ),
                                                               entry.package.identifier ).utf8_string() );
            }

            // The key is copied before the entry is moved, because a pair builds its first member
            // before its second. If an identifier occurs twice in the file, the first entry stays.
            m_installed.emplace( entry.package.identifier, std::move( entry ) );
        }
        catch( const std::exception& e )
        {
            wxLogError( _( "Error loading installed packages list: %s" ), wxString::FromUTF8( e.what() ) );
        }
    }
}


// Creates an entry for every package folder the list does not account for: an unlisted
// "com_example_tool" becomes package com.example.tool at version 0.0. A name found below several
// type folders gives one entry, since it joins ownedFolders after the first.
void PLUGIN_CONTENT_MANAGER::scanInstalledFolders()
{
    // Folders of listed packages are theirs whatever their name maps back to: "com_my_tool" is
    // the folder of com.my_tool, not a package com.my.tool of its own.
    std::set<wxString> ownedFolders;

    for( const auto& [identifier, entry] : m_installed )
        ownedFolders.insert( packageFolderName( identifier ) );

    for( const wxString& typeFolder : PCM_PACKAGE_DIRECTORIES )
    {
        wxString root = m_3rd_party_path + wxFileName::GetPathSeparator() + typeFolder;

        if( !wxDirExists( root ) )
            continue;

        wxDir dir;

        {
            // Silences only the attempt to open; a folder that cannot be read is skipped, and
            // logging works again for the loop below.
            wxLogNull silence;

            if( !dir.Open( root ) )
                continue;
        }

        wxString name;
        bool     more = dir.GetFirst( &name, wxEmptyString, wxDIR_DIRS | wxDIR_HIDDEN );

        for( ; more; more = dir.GetNext( &name ) )
        {
            if( ownedFolders.count( name ) )
                continue;

            wxString identifier = name;
            identifier.Replace( wxS( "_" ), wxS( "." ) );

            // Catches folders whose name differs from the listed one but maps to the same
            // identifier. With com.my.tool listed, its own folder is "com_my_tool", while a folder
            // literally named "com.my.tool" passes the check above and stops here.
            if( m_installed.count( identifier ) )
                continue;

            if( !PcmIsValidIdentifier( identifier ) )
            {
                wxLogTrace( tracePcm, wxS( "Skipping folder '%s': not a package identifier" ),
                            root + wxFileName::GetPathSeparator() + name );
                continue;
            }

            // A folder name says nothing about version or type, so one placeholder version is made
            // up. Its text has to equal current_version below, or the entry would point to a
            // version it does not contain.
            PCM_PACKAGE_VERSION version;
            version.version = wxS( "0.0" );
            version.status = PVS_STABLE;
            version.orvil_version = GetMajorMinorVersion();
            version.compatible = true;

            PCM_INSTALLATION_ENTRY entry;
            entry.package.name = name;
            entry.package.identifier = identifier;
            entry.package.type = PT_INVALID;
            entry.package.versions.push_back( version );
            entry.current_version = wxS( "0.0" );
            entry.repository_name = wxS( "<unknown>" );
            entry.pinned = false;

            wxStructStat info;

            // The folder's modification time stands in for the install time. Times of zero or
            // below are left out: cast to an unsigned type, -1 would become 18446744073709551615
            // and sort as the newest installation.
            if( wxStat( root + wxFileName::GetPathSeparator() + name, &info ) == 0 && info.st_mtime > 0 )
                entry.install_timestamp = static_cast<uint64_t>( info.st_mtime );

            m_installed.emplace( identifier, std::move( entry ) );
            ownedFolders.insert( name );
        }
    }
}


// The worker uses this object's members, so it has to be joined before they go. Destroying a
// std::thread that is still joinable would also end the program.
PLUGIN_CONTENT_MANAGER::~PLUGIN_CONTENT_MANAGER()
{
    StopBackgroundUpdate();

    std::lock_guard<std::mutex> lock( m_job_mutex );
    m_update_background_job.reset();
}


void PLUGIN_CONTENT_MANAGER::RunBackgroundUpdate()
{
    // Running, or finished and not yet stopped: a new check follows only a stop.
    if( m_update_thread.joinable() )
        return;

    std::shared_ptr<BACKGROUND_JOB> job = Pgm().GetBackgroundJobsMonitor().Create( _( "PCM Update" ) );

    {
        std::lock_guard<std::mutex> lock( m_job_mutex );
        // Stored before the thread starts, so updateWorker finds its job and StopBackgroundUpdate
        // can cancel it from the first moment.
        m_update_background_job = job;
    }

    m_update_thread = std::thread( &PLUGIN_CONTENT_MANAGER::updateWorker, this );
}


// Caches the repositories that unpinned packages came from, counts the unpinned packages with an
// update and hands the number to the callback. The callback is not called when the check was
// cancelled, failed or had no installed packages to look at. Exceptions are caught here because
// one that leaves a thread function ends the program.
void PLUGIN_CONTENT_MANAGER::updateWorker()
{
    std::shared_ptr<BACKGROUND_JOB> job;

    {
        std::lock_guard<std::mutex> lock( m_job_mutex );
        // This copy keeps the job and its reporter alive for the whole check, whatever happens to
        // the member.
        job = m_update_background_job;
    }

    try
    {
        PROGRESS_REPORTER* reporter = job ? job->m_reporter.get() : nullptr;

        if( reporter && !m_installed.empty() )
        {
            // One phase per repository and one per installed package: 2 repositories and 5
            // packages make 7. The loops therefore advance before they skip anything.
            reporter->SetNumPhases( static_cast<int>( m_installed.size() + m_repositories.size() ) );
            reporter->Report( _( "Preparing to fetch repositories" ) );

            // Repositories that only pinned packages came from are left alone.
            std::set<wxString> wanted;

            for( const auto& [identifier, entry] : m_installed )
            {
                if( !entry.pinned )
                    wanted.insert( entry.repository_id );
            }

            for( const auto& [id, name, url] : m_repositories )
            {
                reporter->AdvancePhase();

                if( !wanted.count( id ) )
                    continue;

                reporter->Report( _( "Fetching repository..." ) );
                // The result is not needed: a repository that could not be made available is
                // missing from m_repository_cache, and the review below passes over its packages.
                CacheRepository( id );

                if( reporter->IsCancelled() )
                    break;
            }

            if( !reporter->IsCancelled() )
            {
                reporter->Report( _( "Reviewing packages..." ) );

                int  count = 0;
                bool reviewed = true;

                for( const auto& [identifier, entry] : m_installed )
                {
                    reporter->AdvancePhase();

                    // The cache test has to stay first, because GetPackageState may fetch a
                    // repository that is not cached. It also leaves out packages whose repository
                    // was not loaded in this check.
                    if( m_repository_cache.count( entry.repository_id )
                        && GetPackageState( entry.repository_id, entry.package.identifier )
                                   == PCM_STATE_UPDATE_AVAILABLE
                        && !entry.pinned )
                    {
                        ++count;
                    }

                    if( reporter->IsCancelled() )
                    {
                        reviewed = false;
                        break;
                    }
                }

                // A review that was cut short has only a partial count, which would understate the
                // updates, so nothing is reported.
                if( reviewed )
                    m_available_update_callback( count );
            }
        }
    }
    catch( const std::exception& e )
    {
        wxLogTrace( tracePcm, wxS( "PLUGIN_CONTENT_MANAGER: update check failed: %s" ), wxString::FromUTF8( e.what() ) );
    }
    catch( ... )
    {
        wxLogTrace( tracePcm, wxS( "PLUGIN_CONTENT_MANAGER: update check failed" ) );
    }

    // Reached after success, failure and cancellation alike, so the job leaves the monitor in each
    // case.
    std::lock_guard<std::mutex> lock( m_job_mutex );

    if( m_update_background_job )
    {
        Pgm().GetBackgroundJobsMonitor().Remove( m_update_background_job );
        m_update_background_job.reset();
    }
}


// Must not be called from the update callback: that runs on the very thread joined here, and a
// thread cannot join itself.
void PLUGIN_CONTENT_MANAGER::StopBackgroundUpdate()
{
    if( !m_update_thread.joinable() )
        return;

    {
        // The lock has to end before join(). The worker takes the same mutex in its last step, so
        // waiting with it held would block both threads for good.
        std::lock_guard<std::mutex> lock( m_job_mutex );

        if( m_update_background_job && m_update_background_job->m_reporter )
            m_update_background_job->m_reporter->Cancel();
    }

    // After this the thread is no longer joinable, which is what lets RunBackgroundUpdate start a
    // new check.
    m_update_thread.join();
}


void PLUGIN_CONTENT_MANAGER::Update3rdPartyPath()
{
    std::optional<wxString> root = ENV_VAR::GetVersionedEnvVarValue( Pgm().GetLocalEnvVariables(), wxS( "3RD_PARTY" ) );

    // An empty value would put packages in the working folder.
    if( root && !root->IsEmpty() )
        m_3rd_party_path = *root;
    else
        m_3rd_party_path = PATHS::GetDefault3rdPartyPath();
}


void PLUGIN_CONTENT_MANAGER::SaveInstalledPackages()
{
    std::string text;

    // The complete text is built before any file is touched. An entry that cannot be serialised,
    // for instance because of invalid UTF-8, ends the save with the old list in place.
    try
    {
        nlohmann::json document = { { "packages", nlohmann::json::array() } };

        for( const auto& [identifier, entry] : m_installed )
            document["packages"].push_back( entry );

        text = document.dump( 4 ) + "\n";
    }
    catch( const std::exception& )
    {
        return;
    }

    // Written beside the list and renamed over it, so a failed or killed save keeps the old list.
    wxLogNull  silence;
    wxTempFile file;

    if( !file.Open( resolveLink( installedListPath() ) ) )
        return;

    if( file.Write( text.data(), text.size() ) && file.Flush() )
        file.Commit();
    else
        file.Discard();
}


PCM_REPOSITORY& PLUGIN_CONTENT_MANAGER::getCachedRepository( const wxString& aRepositoryId )
{
    // The assertion alone does not stop a build without wx assertions; there at() throws, and
    // MarkInstalled depends on that exception to fall back to "Unknown".
    wxASSERT_MSG( m_repository_cache.count( aRepositoryId ), wxS( "Repository is not cached." ) );
    return m_repository_cache.at( aRepositoryId );
}


void PLUGIN_CONTENT_MANAGER::MarkInstalled( const PCM_PACKAGE& aPackage, const wxString& aVersion,
                                            const wxString& aRepositoryId )
{
    bool pinned = false;

    if( auto it = m_installed.find( aPackage.identifier ); it != m_installed.end() )
    {
        pinned = it->second.pinned;
        // The old entry has to go, since emplace below would keep it and drop the new one. For the
        // same reason the pin is saved first. aPackage must not refer into m_installed, as it is
        // copied only after this erase.
        m_installed.erase( it );
    }

    PCM_INSTALLATION_ENTRY entry;
    entry.package = aPackage;
    entry.current_version = aVersion;
    entry.repository_id = aRepositoryId;

    if( aRepositoryId.IsEmpty() )
    {
        entry.repository_name = _( "Local file" );
    }
    else
    {
        // The repository may not be in the cache at this point; the installation is still
        // recorded, only without the repository's name.
        try
        {
            entry.repository_name = getCachedRepository( aRepositoryId ).name;
        }
        catch( const std::exception& )
        {
            entry.repository_name = _( "Unknown" );
        }
    }

    entry.install_timestamp = unixTimeNow();
    entry.pinned = pinned;

    m_installed.emplace( aPackage.identifier, std::move( entry ) );

    // Only the first version says whether the package needs the API server.
    if( m_dialog_window && !aPackage.versions.empty() && aPackage.versions.front().runtime
        && *aPackage.versions.front().runtime == PCM_PACKAGE_RUNTIME_IPC )
    {
        COMMON_SETTINGS* common = Pgm().GetCommonSettings();

        // Only remembered here; the question to the user is left to PromptToEnableApi. A later
        // package that does not need the server leaves the flag set.
        if( common && !common->m_ApiServerEnabled )
            m_api_enable_pending = true;
    }
}


void PLUGIN_CONTENT_MANAGER::ValidateJson( const nlohmann::json& aJson, const JSON_URI& aSchemaLocation ) const
{
    THROWING_ERROR_HANDLER handler;
    m_schema_validator_v2->Validate( aJson, handler, aSchemaLocation );
}


// One transfer callback serves the size cap, the progress display and cancelling: a non-zero
// return makes libcurl stop with code 42, aborted by callback. tooLarge then tells an oversized
// body from a cancelled download. aReporter is used without a test and must not be null.
bool PLUGIN_CONTENT_MANAGER::DownloadToStream( const wxString& aUrl, std::ostream* aOutput,
                                               PROGRESS_REPORTER* aReporter, size_t aSizeLimit,
                                               const std::string& aAccept )
{
    bool tooLarge = false;

    auto onTransfer = [&]( size_t aDownloadTotal, size_t aDownloaded, size_t, size_t ) -> int
    {
        // The announced size stops a large download early, and the received size covers servers
        // that announce nothing. With a limit of 1000000, an announced 0 and 1000001 bytes
        // received, the transfer ends here.
        if( aSizeLimit > 0 && std::max( aDownloadTotal, aDownloaded ) > aSizeLimit )
        {
            tooLarge = true;
            return 1;
        }

        // Covers an unknown total, given as 0, and so avoids dividing by it. Above that, 500000 of
        // 2000000 bytes shows as 0.25 and "500/2000 kB".
        if( aDownloadTotal <= 1000 )
        {
            aReporter->SetCurrentProgress( 0.0 );
        }
        else
        {
            aReporter->SetCurrentProgress( static_cast<double>( aDownloaded ) / aDownloadTotal );
            aReporter->Report( wxString::Format( _( "Downloading %lld/%lld kB" ),
                                                 static_cast<long long>( aDownloaded / 1000 ),
                                                 static_cast<long long>( aDownloadTotal / 1000 ) ) );
        }

        return aReporter->KeepRefreshing( false ) ? 0 : 1;
    };

    int         code = 0;
    std::string errorText;

    m_lastError.clear();

    {
        // The transfer object lives only in this block, so the error text is copied out and the
        // connection is closed before a message box can hold things up.
        ORVIL_CURL_EASY curl;
        curl.SetOutputStream( aOutput );
        curl.SetURL( std::string( aUrl.utf8_string() ) );
        curl.SetFollowRedirects( true );
        curl.SetTransferCallback( onTransfer, 250000 );
        curl.SetStallTimeout( 100, 30 );

        // Without a value, not even libcurl's default "Accept" goes out.
        curl.SetHeader( "Accept", aAccept );

        code = curl.Perform();

        if( code != 0 )
            errorText = curl.GetErrorText( code );
    }

    if( !aReporter->IsCancelled() )
        aReporter->SetCurrentProgress( 1.0 );

    if( code == 0 )
        return true;

    // Code 42 without tooLarge means the user cancelled; m_lastError then stays empty and nothing
    // is shown.
    if( code == 42 && tooLarge )
        m_lastError = _( "Download is too large." );
    else if( code != 42 )
        m_lastError = wxString::FromUTF8( errorText );

    // The error text is passed as an argument to "%s", because a percent sign in it would
    // otherwise be read as a format.
    if( m_dialog_window )
    {
        if( code == 42 && tooLarge )
            wxMessageBox( _( "Download is too large." ), wxMessageBoxCaptionStr, wxOK | wxCENTRE, nullptr );
        else if( code != 42 )
            wxLogError( wxS( "%s" ), wxString::FromUTF8( errorText ) );
    }

    return false;
}


bool PLUGIN_CONTENT_MANAGER::CheckStreamHash( std::istream& aStream, const wxString& aHash )
{
    PCM_SHA256        digest;
    std::vector<char> buffer( 1024 * 1024 );

    // The last read is usually short and sets the stream's fail state, yet its bytes still count,
    // so gcount decides and not the state. A stream of 2.5 MiB gives reads of 1, 1 and 0.5 MiB,
    // then the loop ends. An empty stream yields the digest of no data.
    while( aStream )
    {
        aStream.read( buffer.data(), static_cast<std::streamsize>( buffer.size() ) );
        std::streamsize got = aStream.gcount();

        if( got <= 0 )
            break;

        digest.Update( buffer.data(), static_cast<size_t>( got ) );
    }

    return wxString::FromAscii( digest.Finish().c_str() ) == aHash;
}
