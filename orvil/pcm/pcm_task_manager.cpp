/*
 * Queues package downloads, installs and removals, runs them behind a progress dialog, and
 * installs single archives from disk. DownloadAndInstall and Uninstall only store closures;
 * RunQueue starts one thread for each of the two queues and waits for both. A download task that
 * succeeds puts an install task on the install queue, and that task checks the archive's hash,
 * unpacks it and records the package in m_pcm. InstallFromFile shares the installFiles step but
 * works on the calling thread, without the queues. The queues, the archive paths in use and the
 * changed types each have their own mutex.
 */
#include <pcm/pcm_task_manager.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <optional>
#include <thread>


#include <nlohmann/json.hpp>
#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/sstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <orvil_curl_easy.h>
#include <paths.h>
#include <reporter.h>
#include <wxstream_helper.h>

#include <pcm/dialogs/dialog_pcm_progress.h>
#include <pcm/plugin_content_manager.h>

namespace
{
constexpr int CURL_ABORTED = 42; // libcurl's CURLE_ABORTED_BY_CALLBACK

// The result points into aPackage.versions, so it is valid only while that package lives and its
// list is unchanged. Versions are compared for equality, not ordered; without a match the result
// is null, which callers test before use.
const PCM_PACKAGE_VERSION* findVersion( const PCM_PACKAGE& aPackage, const wxString& aVersion )
{
    for( const PCM_PACKAGE_VERSION& version : aPackage.versions )
    {
        if( version.version == aVersion )
            return &version;
    }

    return nullptr;
}


} // namespace


PCM_TASK_MANAGER::PCM_TASK_MANAGER( std::shared_ptr<PLUGIN_CONTENT_MANAGER> aPcm ) :
        m_pcm( std::move( aPcm ) )
{
}


// Defined where DIALOG_PCM_PROGRESS is a complete type, which the deleter of m_progress_dialog
// needs.
PCM_TASK_MANAGER::~PCM_TASK_MANAGER() = default;


DIALOG_PCM_PROGRESS* PCM_TASK_MANAGER::createProgressDialog( wxWindow* aParent, bool aShowDownloadSection )
{
    return new DIALOG_PCM_PROGRESS( aParent, aShowDownloadSection );
}


wxString PCM_TASK_MANAGER::downloadFolder()
{
    return PATHS::GetUserCachePath() + wxFileName::GetPathSeparator() + wxS( "pcm" );
}


// Called from the worker threads as well, so text goes through the dialog's QueueReport. Without a
// dialog the message is dropped.
void PCM_TASK_MANAGER::report( const wxString& aText, int aSeverity )
{
    if( m_progress_dialog )
        m_progress_dialog->QueueReport( aText, static_cast<SEVERITY>( aSeverity ) );
}


void PCM_TASK_MANAGER::recordChangedType( PCM_PACKAGE_TYPE aType )
{
    std::lock_guard<std::mutex> lock( m_changed_types_mutex );
    m_changed_package_types.insert( aType );
}


void PCM_TASK_MANAGER::DownloadAndInstall( const PCM_PACKAGE& aPackage, const wxString& aVersion,
                                           const wxString& aRepositoryId, bool aIsUpdate )
{
    // Everything is captured by value, because the task runs later, on a thread of RunQueue, when
    // the caller's arguments may be gone.
    PCM_TASK task = [this, aPackage, aVersion, aRepositoryId, aIsUpdate]()
    {
        return downloadTask( aPackage, aVersion, aRepositoryId, aIsUpdate );
    };

    std::lock_guard<std::mutex> lock( m_download_mutex );
    m_download_queue.push_back( std::move( task ) );
}


void PCM_TASK_MANAGER::Uninstall( const PCM_PACKAGE& aPackage )
{
    PCM_TASK task = [this, aPackage]()
    {
        return uninstallTask( aPackage );
    };

    // Removals share the install queue, so one thread carries out both, one after another, in the
    // order queued.
    std::lock_guard<std::mutex> lock( m_install_mutex );
    m_install_queue.push_back( std::move( task ) );
}


// Picks an archive name that no pending task holds and marks it as taken. For identifier "a.b" and
// version "1.2" the first call gives a.b_v1.2.zip, a second one before release a.b_v1.2-2.zip,
// then a.b_v1.2-3.zip. Only reservations are looked at, not the disk: a leftover file of the same
// name is truncated by downloadFile. Each reservation must be given back with releaseArchivePath,
// or later names keep counting up.
wxString PCM_TASK_MANAGER::reserveArchivePath( const wxString& aIdentifier, const wxString& aVersion )
{
    wxString base = downloadFolder() + wxFileName::GetPathSeparator()
                    + wxString::Format( wxS( "%s_v%s" ), aIdentifier, aVersion );

    std::lock_guard<std::mutex> lock( m_archives_mutex );
    wxString                    path = base + wxS( ".zip" );

    // The same package queued twice must not share one archive file.
    for( int n = 2; m_archives_in_use.count( path ); ++n )
        path = wxString::Format( wxS( "%s-%d.zip" ), base, n );

    m_archives_in_use.insert( path );
    return path;
}


void PCM_TASK_MANAGER::releaseArchivePath( const wxString& aPath )
{
    std::lock_guard<std::mutex> lock( m_archives_mutex );
    m_archives_in_use.erase( aPath );
}


TASK_STATUS PCM_TASK_MANAGER::downloadTask( const PCM_PACKAGE& aPackage, const wxString& aVersion,
                                            const wxString& aRepositoryId, bool aIsUpdate )
{
    // Must come before reserveArchivePath, which puts both texts into a file name, and before the
    // identifier is used to find the package's folders.
    if( !PcmIsValidIdentifier( aPackage.identifier ) || !PcmIsValidVersionText( aVersion ) )
    {
        report( wxString::Format( _( "Package %s has an invalid identifier or version and was not installed." ),
                                  aPackage.name ),
                RPT_SEVERITY_ERROR );
        return FAILED;
    }

    const PCM_PACKAGE_VERSION* version = findVersion( aPackage, aVersion );

    if( !version )
    {
        report( wxString::Format( _( "Version %s of package %s not found!" ), aVersion, aPackage.identifier ),
                RPT_SEVERITY_ERROR );
        return FAILED;
    }

    // Checked before the transfer, since installPackage refuses an archive without a checksum
    // anyway.
    if( !version->download_sha256 )
    {
        report( wxString::Format( _( "Package %s has no checksum and was not installed." ), aPackage.name ),
                RPT_SEVERITY_ERROR );
        return FAILED;
    }

    if( !wxFileName::DirExists( downloadFolder() )
        && !wxFileName::Mkdir( downloadFolder(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) )
    {
        report( _( "Unable to create download directory!" ), RPT_SEVERITY_ERROR );
        return FAILED;
    }

    // The reservation outlives this method on success: it passes to the install task, whose finish
    // step releases it. On a failed download it is released here, after the partial file is
    // deleted, so that the name is not handed out while the file is still being removed.
    wxString archive = reserveArchivePath( aPackage.identifier, aVersion );
    uint64_t limit = PcmArchiveSizeLimit( *version );

    if( downloadFile( archive, version->download_url.value_or( wxString() ), limit ) != 0 )
    {
        wxRemoveFile( archive );
        releaseArchivePath( archive );
        return FAILED;
    }

    PCM_TASK task = [this, aPackage, aVersion, aRepositoryId, aIsUpdate, archive]()
    {
        return installPackage( aPackage, aVersion, aRepositoryId, wxFileName( archive ), aIsUpdate );
    };

    // The task is pushed before this method returns, so by the time the download thread sets
    // downloadsFinished, all follow-up installs are in the queue.
    std::lock_guard<std::mutex> lock( m_install_mutex );
    m_install_queue.push_back( std::move( task ) );
    return SUCCESS;
}


// Streams aUrl into aFilePath and returns libcurl's result code, 0 for success. It uses
// m_progress_dialog without a null test, so it may run only while RunQueue has the dialog open. An
// aSizeLimit of 0 means no limit.
int PCM_TASK_MANAGER::downloadFile( const wxString& aFilePath, const wxString& aUrl, uint64_t aSizeLimit )
{
    std::ofstream out( aFilePath.fn_str(), std::ios::binary | std::ios::trunc );

    bool     tooLarge = false;
    uint64_t lastTotal = 0;

    auto onTransfer = [&]( size_t aDownloadTotal, size_t aDownloaded, size_t, size_t ) -> int
    {
        // The total is 0 while the server has announced no size, so the bytes received count too.
        // With a limit of 1000, an announced 5000 stops the transfer at once, and an unannounced
        // body stops at the first call that sees more than 1000 bytes. Returning non-zero makes
        // libcurl abort.
        if( aSizeLimit > 0 && std::max<uint64_t>( aDownloadTotal, aDownloaded ) > aSizeLimit )
        {
            tooLarge = true;
            return 1;
        }

        lastTotal = aDownloadTotal;

        // An announced size of up to 1024 bytes, including the 0 of an unknown size, is passed on
        // as 0 of 0 instead of a fraction.
        if( aDownloadTotal <= 1024 )
            m_progress_dialog->SetDownloadProgress( 0, 0 );
        else
            m_progress_dialog->SetDownloadProgress( aDownloaded, aDownloadTotal );

        return m_progress_dialog->IsCancelled() ? 1 : 0;
    };

    int         code = 0;
    std::string errorText;

    {
        ORVIL_CURL_EASY curl;
        curl.SetOutputStream( &out );
        curl.SetURL( std::string( aUrl.utf8_string() ) );
        curl.SetFollowRedirects( true );
        curl.SetTransferCallback( onTransfer, 250000 );
        curl.SetStallTimeout( 100, 30 );

        report( wxString::Format( _( "Downloading package url: '%s'" ), aUrl ), RPT_SEVERITY_ACTION );

        code = curl.Perform();
        // Closing flushes what the stream still buffers, so a full disk may show up only here. The
        // stream is tested after that; a file that could not be opened fails the same test, and a
        // transfer that libcurl called successful then becomes an error.
        out.close();

        if( code == 0 && !out )
            code = 23; // libcurl's CURLE_WRITE_ERROR

        // Fetched while curl still exists; it is destroyed at the end of this block.
        if( code != 0 )
            errorText = curl.GetErrorText( code );
    }

    if( lastTotal > 0 )
    {
        m_progress_dialog->SetDownloadProgress( lastTotal, lastTotal );
        m_progress_dialog->SetDownloadProgress( lastTotal, lastTotal );
    }

    // A size overrun and a cancel by the user both end as code 42, and tooLarge tells them apart.
    // The user's own cancel is not reported as an error, though the code returned is still
    // non-zero and the task counts as failed.
    if( code != 0 && ( code != CURL_ABORTED || tooLarge ) )
    {
        wxString reason = tooLarge ? _( "Download is too large." ) : wxString::FromUTF8( errorText );
        report( wxString::Format( _( "Failed to download url %s\n%s" ), aUrl, reason ), RPT_SEVERITY_ERROR );
    }

    return code;
}


// Install half of a queued download, run on the install thread. Returns go through finish, so that
// the path reserved by downloadTask is released whatever the outcome.
TASK_STATUS PCM_TASK_MANAGER::installPackage( const PCM_PACKAGE& aPackage, const wxString& aVersion,
                                              const wxString& aRepositoryId, const wxFileName& aFilePath,
                                              bool aIsUpdate )
{
    wxString archive = aFilePath.GetFullPath();

    auto finish = [&]( TASK_STATUS aStatus, bool aDeleteArchive )
    {
        // Deleted before the name is released, so a new download given the same name cannot lose
        // its file to this call.
        if( aDeleteArchive )
            wxRemoveFile( archive );

        releaseArchivePath( archive );
        return aStatus;
    };

    if( !PcmIsValidIdentifier( aPackage.identifier ) || !PcmIsValidVersionText( aVersion ) )
    {
        report( wxString::Format( _( "Package %s has an invalid identifier or version and was not installed." ),
                                  aPackage.name ),
                RPT_SEVERITY_ERROR );
        return finish( FAILED, true );
    }

    const PCM_PACKAGE_VERSION* version = findVersion( aPackage, aVersion );

    if( !version )
    {
        report( wxString::Format( _( "Version %s of package %s not found!" ), aVersion, aPackage.identifier ),
                RPT_SEVERITY_ERROR );
        return finish( FAILED, false );
    }

    // Stays empty for a first install; only an update has earlier files to which the patterns can
    // apply.
    PCM_KEEP_PATTERNS keep;

    if( aIsUpdate )
        CollectKeepPatterns( aPackage, *version, keep );

    // Guards the dereference of the optional checksum below.
    if( !version->download_sha256 )
    {
        report( wxString::Format( _( "Package %s has no checksum and was not installed." ), aPackage.name ),
                RPT_SEVERITY_ERROR );
        return finish( FAILED, true );
    }

    bool hashMatches = false;

    {
        // The block closes the file before it is unpacked or deleted; Windows refuses to delete a
        // file that is open in this way.
        std::ifstream in( archive.fn_str(), std::ios::binary );
        hashMatches = in && PLUGIN_CONTENT_MANAGER::CheckStreamHash( in, *version->download_sha256 );
    }

    if( !hashMatches )
    {
        report( wxString::Format( _( "Downloaded archive hash for package %s does not match repository entry. "
                                     "This may indicate a problem with the package, if the issue persists "
                                     "report this to repository maintainers." ),
                                  aPackage.name ),
                RPT_SEVERITY_ERROR );
        return finish( FAILED, true );
    }

    bool ok = installFiles( aPackage, archive, aIsUpdate, keep, true, true );

    if( ok )
        m_pcm->MarkInstalled( aPackage, version->version, aRepositoryId );

    // Recorded on failure too, because an attempt that got as far as installFiles may already have
    // changed files on disk.
    recordChangedType( aPackage.type );
    return finish( ok ? SUCCESS : FAILED, true );
}


// Puts the package's files in place and returns whether that worked. An update has three steps:
// the previous version is set aside, the archive is extracted, and then the old files are
// discarded on success or restored on failure. A first install has nothing to restore, so its
// folders are removed on failure if aRemoveOnFailure is set. Recording the result in m_pcm is left
// to the caller.
bool PCM_TASK_MANAGER::installFiles( const PCM_PACKAGE& aPackage, const wxString& aFilePath, bool aIsUpdate,
                                     const PCM_KEEP_PATTERNS& aKeep, bool aMultiThreaded, bool aRemoveOnFailure )
{
    if( aIsUpdate )
    {
        report( wxString::Format( _( "Removing previous version of package '%s'." ), aPackage.name ),
                RPT_SEVERITY_ACTION );

        // Setting aside may fail halfway, so restorePrevious is needed here as well. It gets false
        // because extraction has not begun; after a failed extraction it gets true.
        if( !setPreviousAside( aPackage.identifier, aKeep ) )
        {
            restorePrevious( aPackage.identifier, false );
            return false;
        }
    }

    if( aMultiThreaded )
        report( wxString::Format( _( "Installing package '%s'." ), aPackage.name ), RPT_SEVERITY_ACTION );

    if( extractArchive( aFilePath, aPackage.identifier, aMultiThreaded ) )
    {
        // Only now may the old version go; until extraction has succeeded it is the only way back.
        if( aIsUpdate )
            discardPrevious( aPackage.identifier );

        return true;
    }

    if( aIsUpdate )
        restorePrevious( aPackage.identifier, true );
    else if( aRemoveOnFailure )
        removePackageFolders( aPackage.identifier, {} );

    return false;
}


TASK_STATUS PCM_TASK_MANAGER::uninstallTask( const PCM_PACKAGE& aPackage )
{
    if( !PcmIsValidIdentifier( aPackage.identifier ) )
    {
        report( wxString::Format( _( "Package %s has an invalid identifier and was not removed." ), aPackage.name ),
                RPT_SEVERITY_ERROR );
        return FAILED;
    }

    bool removed = removePackageFolders( aPackage.identifier, {} );

    // A package whose files could not all be removed stays installed.
    if( removed )
        m_pcm->MarkUninstalled( aPackage );

    // The type is recorded even when removal failed, since some of the files may be gone by then.
    std::lock_guard<std::mutex> lock( m_changed_types_mutex );
    m_changed_package_types.insert( aPackage.type );

    if( removed )
        report( wxString::Format( _( "Package %s uninstalled" ), aPackage.name ), RPT_SEVERITY_ACTION );

    return removed ? SUCCESS : FAILED;
}


// Runs all queued tasks and returns when both worker threads have ended. Downloads and installs
// overlap: the install thread starts on an archive as soon as it is queued, while the next
// download is running. The threads capture this method's locals by reference, so both must be
// joined before it returns.
void PCM_TASK_MANAGER::RunQueue( wxWindow* aParent )
{
    m_progress_dialog.reset();
    m_progress_dialog.reset( createProgressDialog( aParent, true ) );

    size_t tasks = 0;

    {
        std::lock_guard<std::mutex> lock( m_download_mutex );
        tasks += m_download_queue.size();
    }

    {
        std::lock_guard<std::mutex> lock( m_install_mutex );
        tasks += m_install_queue.size();
    }

    m_progress_dialog->SetNumPhases( static_cast<int>( tasks ) );
    m_progress_dialog->Show();
    wxSafeYield();

    std::mutex              runLock;
    std::condition_variable runCondition;
    bool                    downloadsFinished = false; // guarded by runLock
    // Atomic because both threads update them through count.
    std::atomic<int>        run( 0 ), succeeded( 0 ), failed( 0 );

    // Called once for each task that ran. A package that downloads and installs counts as two
    // operations; one whose download fails counts as one, as no install task follows.
    auto count = [&]( TASK_STATUS aStatus )
    {
        run++;

        if( aStatus == SUCCESS )
            succeeded++;
        else if( aStatus != INITIALIZED )
            failed++;

        m_progress_dialog->AdvancePhase();
    };

    auto installQueueEmpty = [&]()
    {
        std::lock_guard<std::mutex> lock( m_install_mutex );
        return m_install_queue.empty();
    };

    std::thread downloadThread( [&]()
    {
        while( true )
        {
            PCM_TASK task;

            {
                std::lock_guard<std::mutex> lock( m_download_mutex );

                // Tested under the same lock as the removal below, so front() is never called on
                // an empty queue. The lock is dropped before the task runs, leaving the queue open
                // to others during a long download.
                if( m_download_queue.empty() || m_progress_dialog->IsCancelled() )
                    break;

                task = std::move( m_download_queue.front() );
                m_download_queue.pop_front();
            }

            count( task() );
            runCondition.notify_all();
        }

        // Set under runLock, so the install thread cannot see the flag change between its two
        // tests at the end of a round.
        std::lock_guard<std::mutex> lock( runLock );
        downloadsFinished = true;
        runCondition.notify_all();
    } );

    std::thread installThread( [&]()
    {
        std::unique_lock<std::mutex> lock( runLock );

        while( true )
        {
            // The timeout matters: cancelling does not signal runCondition, and the notification
            // after a download is sent without runLock and can fall between the test and the wait.
            // In either case the loop looks again after at most about 100 ms.
            while( !downloadsFinished && installQueueEmpty() && !m_progress_dialog->IsCancelled() )
                runCondition.wait_for( lock, std::chrono::milliseconds( 100 ) );

            // Released while tasks run, or the download thread would be held up at setting
            // downloadsFinished until the installs were done.
            lock.unlock();

            while( !m_progress_dialog->IsCancelled() )
            {
                PCM_TASK task;

                {
                    std::lock_guard<std::mutex> queueLock( m_install_mutex );

                    if( m_install_queue.empty() )
                        break;

                    task = std::move( m_install_queue.front() );
                    m_install_queue.pop_front();
                }

                count( task() );
            }

            lock.lock();

            // An install may have been queued after the inner loop found nothing. With runLock
            // held, downloadsFinished cannot change during this test, and if it is true no more
            // installs will come from downloads. An empty queue together with the flag therefore
            // means the work is done.
            if( ( !installQueueEmpty() || !downloadsFinished ) && !m_progress_dialog->IsCancelled() )
                continue;

            break;
        }

        // Two packages, one installed and one whose download failed, give run = 3 and failed = 1:
        // "1 out of 3 operations failed."
        if( failed > 0 )
            m_progress_dialog->QueueReport( wxString::Format( _( "%d out of %d operations failed." ),
                                                              failed.load(), run.load() ),
                                            RPT_SEVERITY_ACTION );
        else if( succeeded == run )
            m_progress_dialog->QueueReport( _( "All operations completed successfully." ), RPT_SEVERITY_ACTION );
        else
            m_progress_dialog->QueueReport( wxString::Format( _( "%d out of %d operations were initialized "
                                                                 "but not successful." ),
                                                              run.load() - succeeded.load(), run.load() ),
                                            RPT_SEVERITY_ACTION );

        m_progress_dialog->SetFinished();
    } );

    m_progress_dialog->KeepRefreshing( true );

    // Both threads use the dialog up to their end, so they are joined before it is destroyed.
    downloadThread.join();
    installThread.join();

    m_pcm->PromptToEnableApi();

    m_progress_dialog->Destroy();
    // Destroy has taken over deleting the window; release makes the pointer let go, so that it is
    // not deleted a second time.
    m_progress_dialog.release();

    if( aParent )
        aParent->Raise();
}


// Installs a package from an archive chosen by the user, with the metadata read from the archive
// itself. Problems found before installation go to wxLogError, because the progress dialog, which
// report needs, is created only after all checks and questions. The archive is not reserved or
// deleted as a downloaded one is.
TASK_STATUS PCM_TASK_MANAGER::InstallFromFile( wxWindow* aParent, const wxString& aFilePath )
{
    std::unique_ptr<wxFFileInputStream> stream;

    {
        // Silences wxWidgets' own message about a file that will not open. The block must end
        // before the wxLogError below, which would otherwise be silenced too.
        wxLogNull quiet;
        stream = std::make_unique<wxFFileInputStream>( aFilePath, wxS( "rb" ) );
    }

    if( !stream->IsOk() )
    {
        wxLogError( _( "Could not open archive file." ) );
        return FAILED;
    }

    // Stays null unless a metadata.json entry was read, parsed and validated, and the test after
    // the loop relies on that.
    nlohmann::json metadata;
    wxString       parseError;
    bool           badFormat = false;

    {
        wxLogNull        quiet;
        wxZipInputStream zip( *stream, wxConvLocal );

        badFormat = !zip.IsOk();

        while( !badFormat )
        {
            std::unique_ptr<wxZipEntry> entry( zip.GetNextEntry() );

            if( !entry )
                break;

            if( entry->GetName() != wxS( "metadata.json" ) )
                continue;

            wxString           text;
            wxStringOutputStream out( &text, wxConvUTF8 );

            if( !CopyStreamData( zip, out, entry->GetSize() ) )
                continue;

            try
            {
                // The arguments true and false make bad JSON throw and refuse comments. The result
                // reaches metadata only after validation, so a document that fails it is not kept.
                nlohmann::json parsed = nlohmann::json::parse( std::string( text.utf8_string() ), nullptr, true,
                                                               false );
                m_pcm->ValidateJson( parsed, JSON_URI( "#" ) );
                metadata = std::move( parsed );
            }
            catch( const std::exception& e )
            {
                metadata = nlohmann::json();
                parseError = wxString::FromUTF8( e.what() );
                break;
            }
        }
    }

    // Closes the archive before installFiles opens it again by path. The zip stream reads from
    // this one, so it had to go out of scope first.
    stream.reset();

    if( badFormat )
    {
        wxLogError( _( "Invalid archive file format." ) );
        return FAILED;
    }

    // No return here: metadata is null after a parse error, so the next test logs the general
    // message as well and leaves.
    if( !parseError.IsEmpty() )
        wxLogError( _( "Unable to parse package metadata:\n\n%s" ), parseError );

    if( metadata.is_null() )
    {
        wxLogError( _( "Archive does not contain a valid metadata.json file" ) );
        return FAILED;
    }

    PCM_PACKAGE package;

    try
    {
        metadata.get_to( package );
    }
    catch( const std::exception& e )
    {
        wxLogError( _( "Unable to parse package metadata:\n\n%s" ), wxString::FromUTF8( e.what() ) );
        wxLogError( _( "Archive does not contain a valid metadata.json file" ) );
        return FAILED;
    }

    PLUGIN_CONTENT_MANAGER::PreparePackageVersions( package );

    // Nothing here lets the user choose between versions, so none or several are refused. This
    // also makes front() below valid.
    if( package.versions.size() != 1 )
    {
        wxLogError( _( "Archive metadata must have a single version defined" ) );
        return FAILED;
    }

    // A reference into package.versions, so that list must not change from here on.
    const PCM_PACKAGE_VERSION& version = package.versions.front();

    if( !PcmIsValidIdentifier( package.identifier ) || !PcmIsValidVersionText( version.version ) )
    {
        wxLogError( _( "Archive metadata holds an invalid package identifier or version." ) );
        return FAILED;
    }

    if( !version.compatible
        && wxMessageBox( _( "This package version is incompatible with your Nuv version or platform. Are you sure "
                            "you want to install it anyway?" ),
                         _( "Install package" ), wxICON_EXCLAMATION | wxYES_NO, aParent )
                   == wxNO )
    {
        return FAILED;
    }

    bool              isUpdate = false;
    PCM_KEEP_PATTERNS keep;

    for( const PCM_INSTALLATION_ENTRY& entry : m_pcm->GetInstalledPackages() )
    {
        if( entry.package.identifier != package.identifier )
            continue;

        wxString question = wxString::Format( _( "Package with identifier %s is already installed. Would you like "
                                                 "to update it to the version from selected file?" ),
                                              package.identifier );

        // Declining the update gives INITIALIZED, which the caller can tell from FAILED; nothing
        // has been changed at this point.
        if( wxMessageBox( question, _( "Update package" ), wxICON_EXCLAMATION | wxYES_NO, aParent ) == wxNO )
            return INITIALIZED;

        isUpdate = true;
        CollectKeepPatterns( package, version, keep );
        break;
    }

    m_progress_dialog.reset();
    m_progress_dialog.reset( createProgressDialog( aParent, false ) );
    m_progress_dialog->Show();

    // Runs to the end on this thread, so no worker can still be using the dialog when it is
    // destroyed below.
    bool ok = installFiles( package, aFilePath, isUpdate, keep, false, false );

    if( ok )
        m_pcm->MarkInstalled( package, version.version, wxEmptyString );

    m_progress_dialog->SetFinished();
    m_pcm->PromptToEnableApi();
    m_progress_dialog->KeepRefreshing( false );
    m_progress_dialog->Destroy();
    m_progress_dialog.release();

    if( aParent )
        aParent->Raise();

    recordChangedType( package.type );
    return ok ? SUCCESS : FAILED;
}
