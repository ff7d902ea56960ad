/*
 * Posts a small JSON description of the running program to an update service and shows the answer
 * in a window. CheckForUpdate gathers version and settings on the GUI thread into a REQUEST, and a
 * pool thread runs work on that copy: PostRequest transfers, ParseResponse reads a 200 reply, and
 * results return through CallAfter on the parent window. m_working admits one check at a time,
 * m_closing tells a running one to show nothing more, and m_jobLock guards the job pointer shared
 * by the destructor and the worker. Clearing m_working is the worker's last step.
 */
#include <update/update_manager.h>

#include <algorithm>
#include <sstream>

#include <curl/curl.h>
#include <nlohmann/json.hpp>
#include <wx/datetime.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/window.h>

#include <background_jobs_monitor.h>
#include <build_version.h>
#include <common_settings.h>
#include <orvil_curl_easy.h>
#include <orvil_settings.h>
#include <pgm_base.h>
#include <progress_reporter.h>
#include <settings_manager.h>
#include <thread_pool.h>
#include <update/dialog_update_notice.h>

namespace
{
const wxChar* const TRACE_UPDATE = wxS( "UPDATE" );

// Gives null while there is no program object or no settings manager, so callers test the pointer
// and go on without the setting.
ORVIL_SETTINGS* managerSettings()
{
    PGM_BASE* pgm = PgmOrNull();

    if( !pgm || !pgm->HasSettingsManager() )
        return nullptr;

    return pgm->GetSettingsManager().GetAppSettings<ORVIL_SETTINGS>();
}


/// The program has begun to end: nothing more is shown (GUI thread).
bool programQuitting()
{
    PGM_BASE* pgm = PgmOrNull();
    return pgm && ( pgm->m_Quitting || pgm->m_Exiting );
}


// Quitting is tested here, at the moment of showing, because the program may have begun to end
// after the call was queued.
void showUpdateMessage( const wxString& aText, long aIcon, wxWindow* aParent )
{
    if( programQuitting() )
        return;

    wxMessageBox( aText, _( "Check for Updates" ), wxOK | aIcon, aParent );
}
} // namespace


/// What the worker needs, copied on the GUI thread: it reads no settings itself.
struct UPDATE_MANAGER::REQUEST
{
    wxWindow*          parent = nullptr;
    bool               manual = false;
    wxString           url;
    std::string        body;
    wxString           currentVersion;
    // The version last answered with wxID_NO; an automatic check that is offered the same one
    // stays silent.
    wxString           lastReceived;
    PROGRESS_REPORTER* reporter = nullptr;
    std::shared_ptr<BACKGROUND_JOB> job;
};


UPDATE_MANAGER::UPDATE_MANAGER() :
        m_working( false ),
        m_closing( false )
{
}


UPDATE_MANAGER::~UPDATE_MANAGER()
{
    // Set before the cancel: a cancelled transfer comes back as code 0, and a manual check would
    // otherwise queue the message about the internet connection.
    m_closing = true;

    {
        std::lock_guard<std::mutex> lock( m_jobLock );

        // Null before the first check and after a finished one. The lock keeps the worker from
        // resetting the job between this test and the cancel.
        if( m_job && m_job->m_reporter )
            m_job->m_reporter->Cancel();
    }

    // The task uses this object, so it has to end first. The lock above is already released,
    // because work takes it near its end and a wait with it held would never return.
    if( m_task.valid() )
        m_task.wait();

    std::lock_guard<std::mutex> lock( m_jobLock );
    m_job.reset();
}


wxString UPDATE_MANAGER::UpdateUrl()
{
    return wxString::FromUTF8( COMMON_SETTINGS::SiteBaseUrl() + "/api/v1/update" );
}


std::string UPDATE_MANAGER::BuildRequest( const wxString& aVersion, const wxString& aLanguage,
                                          const wxString& aLastCheck )
{
    wxString version = aVersion;
    // A version such as "9.0.1~rc2" is sent as "9.0.1-rc2".
    version.Replace( wxS( "~" ), wxS( "-" ) );

    // nlohmann's object keeps its keys sorted.
    nlohmann::json request = { { "platform", "linux" },
                               { "arch", "" },
                               { "current_version", version.utf8_string() },
                               { "lang", aLanguage.utf8_string() },
                               { "last_check", aLastCheck.utf8_string() } };

    // The indent of -1 gives a single line. The replace handler turns bytes that are not valid
    // UTF-8 into U+FFFD; the default one would throw, leaving CheckForUpdate with m_working still
    // set.
    return request.dump( -1, ' ', false, nlohmann::json::error_handler_t::replace );
}


bool UPDATE_MANAGER::ParseResponse( std::istream& aReply, UPDATE_OFFER& aOffer, std::string& aError )
{
    try
    {
        // Broken or empty text throws at the extraction, a missing member in at() and a value of
        // another type in get(); the one catch turns each into aError. Members are filled in
        // order, so after a failure aOffer may hold some of them and is not to be used.
        nlohmann::json reply;
        aReply >> reply;

        aOffer.version = reply.at( "version" ).get<std::string>();
        aOffer.releaseDate = reply.at( "release_date" ).get<std::string>();
        aOffer.detailsUrl = reply.at( "details_url" ).get<std::string>();
        aOffer.downloadsUrl = reply.at( "downloads_url" ).get<std::string>();
        return true;
    }
    catch( const std::exception& e )
    {
        aError = e.what();
        return false;
    }
}


void UPDATE_MANAGER::CheckForUpdate( wxWindow* aParent, bool aManual )
{
    // Tests and claims the flag in one step, so two calls cannot both pass. The claim is given
    // back at the end of work.
    if( m_working.exchange( true ) )
    {
        wxLogTrace( TRACE_UPDATE, wxS( "CheckForUpdate skipped: previous check still running" ) );

        if( aManual && aParent )
        {
            // Queued and not shown directly, so this call returns before the modal message opens.
            aParent->CallAfter(
                    [aParent]()
                    {
                        showUpdateMessage( _( "An update check is already in progress." ), wxICON_INFORMATION,
                                           aParent );
                    } );
        }

        return;
    }

    REQUEST request;
    request.parent = aParent;
    request.manual = aManual;
    request.url = UpdateUrl();
    request.currentVersion = GetNuvVersion();

    wxString lastCheck;

    if( ORVIL_SETTINGS* settings = managerSettings() )
    {
        lastCheck = settings->m_LastUpdateCheckTime;
        request.lastReceived = settings->m_lastReceivedUpdate;
    }

    wxString language = PgmOrNull() ? Pgm().GetLanguageTag() : wxString( wxS( "en" ) );
    request.body = BuildRequest( request.currentVersion, language, lastCheck );
    // BuildRequest made the same change on its own copy; this one brings the traced version in
    // line with what is sent.
    request.currentVersion.Replace( wxS( "~" ), wxS( "-" ) );

    {
        std::lock_guard<std::mutex> lock( m_jobLock );
        // The job is held twice: m_job lets the destructor reach the reporter, and the request's
        // copy belongs to the worker.
        m_job = GetBackgroundJobMonitor().Create( _( "Update Check" ) );
        request.job = m_job;
        request.reporter = m_job->m_reporter.get();
    }

    // The lambda copies the request, since the local one ends with this call. The future is kept
    // for the destructor to wait on.
    m_task = GetOrvilThreadPool().submit_task(
            [this, request]()
            {
                work( request );
            } );
}


void UPDATE_MANAGER::work( const REQUEST& aRequest )
{
    // The job's reporter stays alive through the copy of the job held here.
    PROGRESS_REPORTER* reporter = aRequest.reporter;
    wxWindow*          parent = aRequest.parent;
    bool               manual = aRequest.manual;

    // Asked after the transfer and again after parsing, because closing can begin during either.
    auto closing = [this]()
    {
        return m_closing || ( PgmOrNull() && Pgm().m_Exiting );
    };

    // An exception is caught and traced within work, so the steps after the try still run; without
    // them the job would stay listed and no later check could start.
    try
    {
        reporter->SetNumPhases( 1 );
        reporter->Report( _( "Requesting update info" ) );

        wxLogTrace( TRACE_UPDATE, wxS( "POST %s  current=%s  last_received=%s  manual=%d" ), aRequest.url,
                    aRequest.currentVersion, aRequest.lastReceived, manual ? 1 : 0 );

        std::stringstream reply;
        int code = PostRequest( aRequest.url, aRequest.body, &reply, reporter, MAX_REPLY_BYTES );

        wxLogTrace( TRACE_UPDATE, wxS( "Update check responseCode=%d" ), code );

        // A 200 that arrives while closing goes on to the last branch, which asks closing() again
        // and stays silent.
        if( code == 200 && !closing() )
        {
            UPDATE_OFFER offer;
            std::string  error;

            if( !ParseResponse( reply, offer, error ) )
            {
                wxString text = wxString::FromUTF8( error );
                bool     show = manual && !closing();

                // Logged on the GUI thread: a worker's log lines wait there for an idle time.
                auto report = [parent, text, show]()
                {
                    wxLogError( _( "Unable to parse update response: %s" ), text );

                    if( show )
                    {
                        showUpdateMessage( wxString::Format( _( "Unable to parse update response from server: %s" ),
                                                             text ),
                                           wxICON_ERROR, parent );
                    }
                };

                if( parent )
                    parent->CallAfter( report );
                else
                    wxLogError( _( "Unable to parse update response: %s" ), text );
            }
            else if( closing() )
            {
            }
            else if( manual || wxString::FromUTF8( offer.version ) != aRequest.lastReceived )
            {
                // A manual check shows the offer even if it was declined before. With 9.0.2 as the
                // last received version, an automatic check gets here for 9.0.3 but not for 9.0.2.
                wxLogTrace( TRACE_UPDATE, wxS( "Update available: server version=%s" ),
                            wxString::FromUTF8( offer.version ) );

                if( parent )
                {
                    parent->CallAfter(
                            [parent, offer]()
                            {
                                if( programQuitting() )
                                    return;

                                wxString version = wxString::FromUTF8( offer.version );
                                DIALOG_UPDATE_NOTICE notice( parent, version, wxString::FromUTF8( offer.detailsUrl ),
                                                             wxString::FromUTF8( offer.downloadsUrl ) );

                                // Only wxID_NO stores the version. Any other way of closing the
                                // notice leaves the setting alone, and a later automatic check can
                                // offer it again.
                                if( notice.ShowModal() == wxID_NO )
                                {
                                    if( ORVIL_SETTINGS* settings = managerSettings() )
                                        settings->m_lastReceivedUpdate = version;
                                }
                            } );
                }
            }
            else
            {
                wxLogTrace( TRACE_UPDATE,
                            wxS( "Server offered version %s, but it matches last_received_update; suppressing." ),
                            wxString::FromUTF8( offer.version ) );
            }
        }
        else if( manual && parent && !closing() )
        {
            wxString text;
            long     icon = wxICON_WARNING;

            if( code == 204 )
            {
                text = wxString::Format( _( "You're up to date.\n\nNuv %s is the latest version." ),
                                         GetMajorMinorPatchVersion() );
                icon = wxICON_INFORMATION;
            }
            else if( code == 0 )
            {
                // Zero stands for every failed transfer, among them a timeout, a reply over the
                // size limit and a cancelled job.
                text = _( "Could not check for updates.\n\nPlease check your internet connection and try again." );
            }
            else
            {
                text = wxString::Format( _( "Update server returned HTTP %d." ), code );
            }

            parent->CallAfter(
                    [parent, text, icon]()
                    {
                        showUpdateMessage( text, icon, parent );
                    } );
        }
    }
    catch( const std::exception& e )
    {
        wxLogTrace( TRACE_UPDATE, wxS( "Update check failed: %s" ), e.what() );
    }

    // Settings belong to the GUI thread.
    if( parent )
    {
        // Taken when the check ends, not when the GUI thread gets to the call. It is recorded
        // whatever the outcome, and the next request sends it as last_check.
        wxString now = wxDateTime::Now().FormatISOCombined( 'T' );

        parent->CallAfter(
                [now]()
                {
                    if( ORVIL_SETTINGS* settings = managerSettings() )
                        settings->m_LastUpdateCheckTime = now;
                } );
    }

    {
        // Removal and reset share one lock, so the destructor finds either a job that is still
        // listed or none.
        std::lock_guard<std::mutex> lock( m_jobLock );
        GetBackgroundJobMonitor().Remove( m_job );
        m_job.reset();
    }

    // Last: a new check never meets this one's job.
    m_working = false;
}


// One transfer callback serves progress, the size limit and cancelling. A non-zero return from it
// makes curl stop with CURLE_ABORTED_BY_CALLBACK, and tooLarge tells afterwards which of the two
// reasons it was.
int UPDATE_MANAGER::PostRequest( const wxString& aUrl, const std::string& aRequest, std::ostream* aOutput,
                                 PROGRESS_REPORTER* aReporter, size_t aMaxBytes )
{
    ORVIL_CURL_EASY curl;
    bool            tooLarge = false;

    curl.SetHeader( "Accept", "application/json" );
    curl.SetHeader( "Content-Type", "application/json" );
    curl.SetHeader( "charset", "utf-8" );

    curl.SetOutputStream( aOutput );
    curl.SetURL( aUrl.utf8_string() );
    curl.SetPostFields( aRequest );
    curl.SetFollowRedirects( true );
    curl.SetTransferCallback(
            [&]( size_t aDlTotal, size_t aDlNow, size_t, size_t ) -> int
            {
                // The larger of the announced and the received size counts. Against a limit of
                // 20480, a reply announced as 50000 bytes is stopped at once, and one of unknown
                // size as soon as more than 20480 bytes are in.
                if( aMaxBytes > 0 && std::max( aDlTotal, aDlNow ) > aMaxBytes )
                {
                    tooLarge = true;
                    return 1;
                }

                if( !aReporter )
                    return 0;

                // An unknown total comes as 0 and takes the other branch, so the division has no
                // zero divisor. With 5000 of 20000 bytes the progress is 0.25 and the text says
                // 5/20 kB.
                if( aDlTotal > 1000 )
                {
                    aReporter->SetCurrentProgress( static_cast<double>( aDlNow ) / aDlTotal );
                    aReporter->Report( wxString::Format( _( "Downloading %lld/%lld kB" ),
                                                         static_cast<long long>( aDlNow / 1000 ),
                                                         static_cast<long long>( aDlTotal / 1000 ) ) );
                }
                else
                {
                    aReporter->SetCurrentProgress( 0 );
                }

                return aReporter->IsCancelled() ? 1 : 0;
            },
            250000 );

    // Covers the whole request, from connecting to the last byte; a silent server would otherwise
    // keep the pool thread and m_working taken.
    curl_easy_setopt( curl.GetCurl(), CURLOPT_TIMEOUT, REQUEST_TIMEOUT_S );

    int code = curl.Perform();

    if( aReporter && !aReporter->IsCancelled() )
        aReporter->SetCurrentProgress( 1.0 );

    // The client ends on error statuses; their status is the answer all the same.
    if( code == CURLE_HTTP_RETURNED_ERROR )
        return static_cast<int>( curl.GetResponseStatusCode() );

    if( code != CURLE_OK )
    {
        if( aReporter )
        {
            // An abort without tooLarge is a cancel and gets no text.
            if( code == CURLE_ABORTED_BY_CALLBACK && tooLarge )
                aReporter->Report( _( "Download is too large." ) );
            else if( code != CURLE_ABORTED_BY_CALLBACK )
                aReporter->Report( wxString::FromUTF8( curl.GetErrorText( code ) ) );
        }

        return 0;
    }

    return static_cast<int>( curl.GetResponseStatusCode() );
}
