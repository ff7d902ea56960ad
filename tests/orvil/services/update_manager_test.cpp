/*
 * Follows the online update check from the request text and the parsing of replies, through the
 * HTTP post, to the dialogs a user sees. The first three tests call the static functions of
 * UPDATE_MANAGER directly, while the GuiUpdateManager tests run whole checks against a local fake
 * web service. There a modal hook answers dialogs and records their texts, and the event loop must
 * be pumped because results arrive as queued calls. The fixture changes program-wide settings and
 * puts them back, so its set-up and tear-down order matters.
 */
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>

#include <background_jobs_monitor.h>
#include <build_version.h>
#include <common_settings.h>
#include <fake_web_service.h>
#include <launch_external.h>
#include <orvil_settings.h>
#include <pgm_base.h>
#include <settings_manager.h>
#include <update/dialog_update_notice.h>
#include <update/update_manager.h>

#include "../log_capture.h"
#include "event_pump.h"
#include "modal_capture.h"

namespace
{
// A complete offer, with the four texts that ParseResponse() requires. The two raw strings join
// into one JSON object.
const char* const UPDATE_OFFER_REPLY = R"({"version":"99.1.0","release_date":"2030-01-01",)"
                          R"("details_url":"https://nuv.example/news","downloads_url":"https://nuv.example/get"})";

// The pointer is dereferenced unchecked, so ORVIL_SETTINGS must already be registered. The
// fixture's constructor sees to that before its first call.
ORVIL_SETTINGS& updateCheckSettings()
{
    return *Pgm().GetSettingsManager().GetAppSettings<ORVIL_SETTINGS>();
}


/// Answers message boxes as MODAL_CAPTURE does and the update notice with m_noticeAnswer,
/// recording each notice's message.
class UPDATE_DIALOGS : public wxModalDialogHook
{
public:
    // While registered, the hook is asked about modal dialogs before they show. Keep an object of
    // this class only as long as its answers are wanted.
    UPDATE_DIALOGS() { Register(); }
    ~UPDATE_DIALOGS() override { Unregister(); }

    std::vector<wxString> m_boxes;
    std::vector<long>     m_icons;
    std::vector<wxString> m_notices;
    // wxID_RETRY is the notice's Remind answer; a test sets wxID_NO to play Skip.
    int                   m_noticeAnswer = wxID_RETRY;

protected:
    // Returning anything but wxID_NONE keeps the dialog from being shown and becomes the result of
    // its ShowModal(), so no test blocks waiting for a user.
    int Enter( wxDialog* aDialog ) override
    {
        if( wxMessageDialogBase* box = dynamic_cast<wxMessageDialogBase*>( aDialog ) )
        {
            EXPECT_EQ( box->GetCaption(), wxS( "Check for Updates" ) );
            m_boxes.push_back( box->GetMessage() );
            // The style also carries button flags; the mask leaves just the icon, which tests
            // compare with values such as wxICON_WARNING.
            m_icons.push_back( box->GetMessageDialogStyle() & wxICON_MASK );
            return wxID_OK;
        }

        if( DIALOG_UPDATE_NOTICE* notice = dynamic_cast<DIALOG_UPDATE_NOTICE*>( aDialog ) )
        {
            // GetLabelText() gives the text without mnemonic markup, so an escaped "&&" in the
            // label is recorded as the single "&" a user sees.
            m_notices.push_back( notice->GetMessage()->GetLabelText() );
            return m_noticeAnswer;
        }

        // A dialog of another kind fails the test but is still answered, so the run goes on
        // instead of hanging.
        ADD_FAILURE() << "unexpected dialog " << aDialog->GetTitle();
        return wxID_CANCEL;
    }

    void Exit( wxDialog* ) override {}
};


/// A reporter that only keeps its last message.
std::shared_ptr<BACKGROUND_JOB_REPORTER> makeUpdateReporter()
{
    return std::make_shared<BACKGROUND_JOB_REPORTER>();
}
} // namespace


// Every tilde in the version becomes a hyphen, so "10.0.1~rc2~3" is sent as "10.0.1-rc2-3". An
// empty last check stays in the body as an empty text, and the platform expected here is Linux.
TEST( UpdateRequest, TheBodyIsCompactSortedAndHasNoTilde )
{
    EXPECT_EQ( UPDATE_MANAGER::BuildRequest( wxS( "10.0.1~rc2~3" ), wxS( "de-DE" ), wxS( "2026-03-04T05:06:07" ) ),
               R"({"arch":"","current_version":"10.0.1-rc2-3","lang":"de-DE","last_check":"2026-03-04T05:06:07",)"
               R"("platform":"linux"})" );
    EXPECT_EQ( UPDATE_MANAGER::BuildRequest( wxS( "1.0" ), wxS( "en" ), wxEmptyString ),
               R"({"arch":"","current_version":"1.0","lang":"en","last_check":"","platform":"linux"})" );
}


TEST( UpdateRequest, RepliesNeedAllFourTexts )
{
    struct CASE
    {
        std::string reply;
        bool        ok;
    };

    // The refused replies are, in order, one without release_date, one with a number for version,
    // one with a null date, an array, no input at all and JSON that breaks off.
    const std::vector<CASE> cases = {
        { UPDATE_OFFER_REPLY, true },
        // Only the first JSON value is read.
        { std::string( UPDATE_OFFER_REPLY ) + " trailing {", true },
        { R"({"version":"2","details_url":"d","downloads_url":"u"})", false },
        { R"({"version":2,"release_date":"r","details_url":"d","downloads_url":"u"})", false },
        { R"({"version":"2","release_date":null,"details_url":"d","downloads_url":"u"})", false },
        { "[]", false },
        { "", false },
        { "{\"version\":", false },
    };

    for( const CASE& c : cases )
    {
        std::istringstream in( c.reply );
        UPDATE_OFFER       offer;
        std::string        error;

        EXPECT_EQ( UPDATE_MANAGER::ParseResponse( in, offer, error ), c.ok ) << c.reply;
        // An error text must be present exactly when parsing fails.
        EXPECT_EQ( error.empty(), c.ok ) << c.reply;
    }

    // The loop looks only at success, so the offer is parsed once more from a fresh stream to
    // compare its values.
    std::istringstream in( UPDATE_OFFER_REPLY );
    UPDATE_OFFER       offer;
    std::string        error;
    ASSERT_TRUE( UPDATE_MANAGER::ParseResponse( in, offer, error ) );
    EXPECT_EQ( offer.version, "99.1.0" );
    EXPECT_EQ( offer.detailsUrl, "https://nuv.example/news" );
    EXPECT_EQ( offer.downloadsUrl, "https://nuv.example/get" );
}


TEST( UpdateRequest, ThePostCarriesTheHeadersAndRefusesLargeReplies )
{
    FAKE_WEB_SERVICE service;
    // Builds a reply whose body is exactly aBytes spaces, since only the size matters to the
    // limit.
    auto             body = []( size_t aBytes )
    {
        FAKE_WEB_SERVICE::RESPONSE response;
        response.contentType = "application/json";
        response.parts = { { std::string( aBytes, ' ' ), 0, nullptr } };
        return response;
    };

    // The limit is inclusive: a body of exactly MAX_REPLY_BYTES passes with code 200, and one byte
    // more gives code 0 and a message on the reporter.
    service.Route( "/limit", { body( UPDATE_MANAGER::MAX_REPLY_BYTES ) } );
    service.Route( "/over", { body( UPDATE_MANAGER::MAX_REPLY_BYTES + 1 ) } );
    // An HTTP error is still an answer, so its status is returned and the reporter stays empty.
    // Code 0 means that no usable reply came.
    service.Route( "/gone", { FAKE_WEB_SERVICE::Json( 503, "{}" ) } );

    struct CASE
    {
        std::string path;
        int         code;
        wxString    report;
    };

    for( const CASE& c : { CASE{ "/limit", 200, wxEmptyString }, CASE{ "/over", 0, wxS( "Download is too large." ) },
                           CASE{ "/gone", 503, wxEmptyString } } )
    {
        // Each case gets its own reporter, so a message from an earlier case cannot be taken for
        // this one's.
        auto               reporter = makeUpdateReporter();
        std::ostringstream out;
        int code = UPDATE_MANAGER::PostRequest( wxString::FromUTF8( service.BaseUrl() + c.path ), "{\"a\":1}", &out,
                                                reporter.get(), UPDATE_MANAGER::MAX_REPLY_BYTES );

        EXPECT_EQ( code, c.code ) << c.path;
        EXPECT_EQ( reporter->GetMessage(), c.report ) << c.path;
    }

    // The first request is the one to "/limit". Header names are looked up in lower case.
    FAKE_WEB_SERVICE::REQUEST request = service.Requests().front();
    EXPECT_EQ( request.method, "POST" );
    EXPECT_EQ( request.body, "{\"a\":1}" );
    EXPECT_EQ( request.headers["accept"], "application/json" );
    EXPECT_EQ( request.headers["content-type"], "application/json" );
    EXPECT_EQ( request.headers["charset"], "utf-8" );

    // Nothing listening: 0, with the client's reason on the job.
    auto               reporter = makeUpdateReporter();
    std::ostringstream out;
    EXPECT_EQ( UPDATE_MANAGER::PostRequest( wxString::Format( wxS( "http://127.0.0.1:%d/x" ),
                                                              FAKE_WEB_SERVICE::ClosedPort() ),
                                            "{}", &out, reporter.get(), 0 ),
               0 );
    // The wording comes from the HTTP client, so only its presence is checked.
    EXPECT_FALSE( reporter->GetMessage().IsEmpty() );
}


// Points the program's web address at m_service for one test and gives it a parent frame and blank
// update settings. Tests script the reply with answer(), then run a check and look at the dialogs
// and the stored settings.
class GuiUpdateManager : public ::testing::Test
{
protected:
    GuiUpdateManager()
    {
        {
            MODAL_CAPTURE pending;
            m_log = std::make_unique<LOG_CAPTURE>();
        }

        // The real address is kept for the destructor. With the fake service's address in place,
        // checks reach the route that answer() scripts.
        m_site = Pgm().GetCommonSettings()->m_WebPages.site_base_url;
        Pgm().GetCommonSettings()->m_WebPages.site_base_url = wxString::FromUTF8( m_service.BaseUrl() );
        m_parent = new wxFrame( nullptr, wxID_ANY, wxS( "manager" ) );

        // The program's manager settings, made for this test when there are none yet; others' are
        // given back as they were.
        SETTINGS_MANAGER& manager = Pgm().GetSettingsManager();

        // m_ownSettings stays null when settings already exist, and the destructor releases only
        // what was registered here.
        if( !manager.GetAppSettings<ORVIL_SETTINGS>() )
            m_ownSettings = manager.RegisterSettings( new ORVIL_SETTINGS, false );

        ORVIL_SETTINGS& settings = updateCheckSettings();
        m_savedLastCheck = settings.m_LastUpdateCheckTime;
        m_savedSkipped = settings.m_lastReceivedUpdate;
        // Each test starts as if no check had run and no version had been skipped. The old values
        // were saved just above.
        settings.m_LastUpdateCheckTime.clear();
        settings.m_lastReceivedUpdate.clear();
    }

    ~GuiUpdateManager() override
    {
        // The manager goes first, while the frame it was given still exists. Calls already queued
        // then run before the frame is destroyed.
        m_updates.reset();
        wxTheApp->ProcessPendingEvents();
        wxLog::FlushActive();
        m_parent->Destroy();

        // The saved values go back before the settings are released below, because
        // updateCheckSettings() needs them registered.
        updateCheckSettings().m_LastUpdateCheckTime = m_savedLastCheck;
        updateCheckSettings().m_lastReceivedUpdate = m_savedSkipped;

        if( m_ownSettings )
            Pgm().GetSettingsManager().FlushAndRelease( m_ownSettings, false );
        Pgm().GetCommonSettings()->m_WebPages.site_base_url = m_site;
        // The closing test sets this flag, which is program-wide and would otherwise carry over
        // into later tests.
        Pgm().m_Quitting = false;
    }

    /// Runs a check to its end and the calls it queued.
    void check( bool aManual )
    {
        // The manager is kept between calls, so several checks in one test go through the same
        // object, as in a running program.
        if( !m_updates )
            m_updates = std::make_unique<UPDATE_MANAGER>();

        m_updates->CheckForUpdate( m_parent, aManual );
        // The end of the work does not mean that its queued results have been handled, so the
        // pending events are processed afterwards. On a timeout the assertion leaves only this
        // helper, not the calling test.
        ASSERT_TRUE( PumpEventsUntil( [&]() { return !m_updates->IsWorking(); } ) );
        wxTheApp->ProcessPendingEvents();
    }

    // Sets the replies for the path the update check posts to. Call it before check(), and again
    // whenever the next check should see something else.
    void answer( std::vector<FAKE_WEB_SERVICE::RESPONSE> aScript )
    {
        m_service.Route( "/api/v1/update", std::move( aScript ) );
    }

    // Members are destroyed in reverse order, so the log capture outlives both the service and the
    // manager.
    std::unique_ptr<LOG_CAPTURE>    m_log;
    FAKE_WEB_SERVICE                m_service;
    wxFrame*                        m_parent = nullptr;
    std::unique_ptr<UPDATE_MANAGER> m_updates;
    wxString                        m_site;
    ORVIL_SETTINGS*                 m_ownSettings = nullptr;
    wxString                        m_savedLastCheck;
    wxString                        m_savedSkipped;
};


TEST_F( GuiUpdateManager, ManualChecksReportEveryOutcome )
{
    struct CASE
    {
        std::vector<FAKE_WEB_SERVICE::RESPONSE> script;
        wxString                                text;
        long                                    icon;
    };

    FAKE_WEB_SERVICE::RESPONSE noContent = FAKE_WEB_SERVICE::Json( 204, "" );
    // A 204 reply has no body, so the part made by Json() is removed.
    noContent.parts.clear();

    const std::vector<CASE> cases = {
        { { noContent },
          wxString::Format( wxS( "You're up to date.\n\nNuv %s is the latest version." ), GetMajorMinorPatchVersion() ),
          wxICON_INFORMATION },
        { { FAKE_WEB_SERVICE::Json( 503, "{}" ) }, wxS( "Update server returned HTTP 503." ), wxICON_WARNING },
        { { FAKE_WEB_SERVICE::Json( 200, R"({"version":"2","details_url":"d","downloads_url":"u"})" ) },
          wxS( "Unable to parse update response from server: " ), wxICON_ERROR },
    };

    for( const CASE& c : cases )
    {
        answer( c.script );
        // A new hook for each case starts with empty lists, so the single box found below belongs
        // to this check.
        UPDATE_DIALOGS dialogs;
        check( true );

        ASSERT_EQ( dialogs.m_boxes.size(), 1u ) << c.text;
        // Only the beginning is compared, because the parse error goes on with a detail that is
        // not fixed here.
        EXPECT_TRUE( dialogs.m_boxes[0].StartsWith( c.text ) ) << dialogs.m_boxes[0];
        EXPECT_EQ( dialogs.m_icons[0], c.icon ) << c.text;
        EXPECT_TRUE( dialogs.m_notices.empty() );
        EXPECT_FALSE( updateCheckSettings().m_LastUpdateCheckTime.IsEmpty() ) << "every check notes its time";
        // Clearing the time makes the next case prove that it stored one itself, even after a 503
        // or an unreadable reply.
        updateCheckSettings().m_LastUpdateCheckTime.clear();
    }

    // No answer at all.
    Pgm().GetCommonSettings()->m_WebPages.site_base_url =
            wxString::Format( wxS( "http://127.0.0.1:%d" ), FAKE_WEB_SERVICE::ClosedPort() );
    // The service is now out of reach, so the texts must be the connection advice and not an HTTP
    // status. The destructor restores the address.
    UPDATE_DIALOGS dialogs;
    check( true );
    ASSERT_EQ( dialogs.m_boxes.size(), 1u );
    EXPECT_EQ( dialogs.m_boxes[0],
               wxS( "Could not check for updates.\n\nPlease check your internet connection and try again." ) );
    EXPECT_EQ( dialogs.m_icons[0], wxICON_WARNING );
}


TEST_F( GuiUpdateManager, AutomaticChecksStaySilentUnlessANewVersionIsOffered )
{
    FAKE_WEB_SERVICE::RESPONSE noContent = FAKE_WEB_SERVICE::Json( 204, "" );
    noContent.parts.clear();

    // A recognizable old time, looked for later in the first request and expected to be replaced
    // by the check.
    updateCheckSettings().m_LastUpdateCheckTime = wxS( "2020-01-01T00:00:00" );

    // No update, a server error and a reply without the required texts: the same kinds of outcome
    // that bring up a box in a manual check.
    for( const FAKE_WEB_SERVICE::RESPONSE& response :
         { noContent, FAKE_WEB_SERVICE::Json( 503, "{}" ), FAKE_WEB_SERVICE::Json( 200, "{}" ) } )
    {
        answer( { response } );
        UPDATE_DIALOGS dialogs;
        check( false );
        EXPECT_TRUE( dialogs.m_boxes.empty() ) << response.status;
        EXPECT_TRUE( dialogs.m_notices.empty() ) << response.status;
    }

    // The request carried the stored time; the time is now the check's own.
    std::vector<FAKE_WEB_SERVICE::REQUEST> requests = m_service.Requests();
    ASSERT_EQ( requests.size(), 3u );
    wxString version = GetNuvVersion();
    version.Replace( wxS( "~" ), wxS( "-" ) );
    // Only the first request can carry the 2020 time, since that check then stored its own for the
    // following ones.
    EXPECT_EQ( requests[0].body, UPDATE_MANAGER::BuildRequest( version, Pgm().GetLanguageTag(),
                                                               wxS( "2020-01-01T00:00:00" ) ) );
    wxString stamp = updateCheckSettings().m_LastUpdateCheckTime;
    EXPECT_NE( stamp, wxS( "2020-01-01T00:00:00" ) );
    wxDateTime parsed;
    // The stored time must parse as an ISO date and time joined by "T", the form the request also
    // uses.
    EXPECT_TRUE( parsed.ParseISOCombined( stamp, 'T' ) ) << stamp;

    // An offer shows the notice with the version as written; Remind stores nothing.
    answer( { FAKE_WEB_SERVICE::Json( 200, R"({"version":"R&D 9","release_date":"",)"
                                           R"("details_url":"https://a","downloads_url":"https://b"})" ) } );
    {
        // This offer has an empty release_date, which is accepted: the text must be present but
        // may be empty.
        UPDATE_DIALOGS dialogs;
        check( false );
        ASSERT_EQ( dialogs.m_notices.size(), 1u );
        // The "&" must be escaped in the label, or it would be taken as a mnemonic and be missing
        // from the recorded text.
        EXPECT_EQ( dialogs.m_notices[0], wxString::Format( wxS( "Nuv R&D 9 is now available (you have %s). Would you "
                                                                "like to download it now?" ),
                                                           GetMajorMinorPatchVersion() ) );
        EXPECT_TRUE( updateCheckSettings().m_lastReceivedUpdate.IsEmpty() );
    }

    // Skip stores it: the next automatic check is silent, a manual one shows it again.
    answer( { FAKE_WEB_SERVICE::Json( 200, UPDATE_OFFER_REPLY ) } );
    {
        UPDATE_DIALOGS dialogs;
        // wxID_NO is the code of the Skip button, which makes the manager remember version 99.1.0.
        dialogs.m_noticeAnswer = wxID_NO;
        check( false );
        ASSERT_EQ( dialogs.m_notices.size(), 1u );
        EXPECT_EQ( updateCheckSettings().m_lastReceivedUpdate, wxS( "99.1.0" ) );
    }
    {
        UPDATE_DIALOGS dialogs;
        check( false );
        EXPECT_TRUE( dialogs.m_notices.empty() );
        EXPECT_TRUE( dialogs.m_boxes.empty() );
        // The same hook serves both checks: the list is empty after the automatic one, so the one
        // notice counted next comes from the manual check, which ignores the skipped version.
        check( true );
        EXPECT_EQ( dialogs.m_notices.size(), 1u );
        EXPECT_TRUE( dialogs.m_boxes.empty() );
    }
}


TEST_F( GuiUpdateManager, OneCheckAtATimeAndClosingCancelsQuietly )
{
    FAKE_WEB_SERVICE::RESPONSE slow = FAKE_WEB_SERVICE::Json( 200, UPDATE_OFFER_REPLY );
    // The reply is held back for 20 seconds, which keeps the check running throughout the test.
    slow.headerDelayMs = 20000;
    answer( { slow } );

    UPDATE_DIALOGS dialogs;
    // The check is started directly, because check() would wait for it to end.
    m_updates = std::make_unique<UPDATE_MANAGER>();
    m_updates->CheckForUpdate( m_parent, false );
    // Waiting until the server has the request makes sure that a transfer is really under way when
    // the later calls arrive.
    ASSERT_TRUE( PumpEventsUntil( [&]() { return m_service.RequestCount() == 1; } ) );

    std::vector<std::shared_ptr<BACKGROUND_JOB>> jobs = GetBackgroundJobMonitor().Jobs();
    ASSERT_EQ( jobs.size(), 1u );
    EXPECT_EQ( jobs[0]->m_name, wxS( "Update Check" ) );

    // A manual request meanwhile only says that a check runs; an automatic one says nothing.
    m_updates->CheckForUpdate( m_parent, true );
    m_updates->CheckForUpdate( m_parent, false );
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ( dialogs.m_boxes, std::vector<wxString>{ wxS( "An update check is already in progress." ) } );
    EXPECT_EQ( dialogs.m_icons, std::vector<long>{ wxICON_INFORMATION } );
    // Neither of the two extra calls reached the server.
    EXPECT_EQ( m_service.RequestCount(), 1u );

    // The manager goes (its frame is closing): the transfer stops at once and nothing is shown.
    Pgm().m_Quitting = true;
    wxStopWatch watch;
    m_updates.reset();
    // Waiting for the delayed reply would take about 20 seconds, so staying under 5 shows that
    // destroying the manager cuts the transfer short.
    EXPECT_LT( watch.Time(), 5000 );
    wxTheApp->ProcessPendingEvents();

    // The one box is still the "already in progress" message from before; closing added none.
    EXPECT_EQ( dialogs.m_boxes.size(), 1u );
    EXPECT_TRUE( dialogs.m_notices.empty() );
    EXPECT_TRUE( GetBackgroundJobMonitor().Jobs().empty() );
}


// No UPDATE_DIALOGS object is used here: it would answer the notice before it opened, and this
// test needs the real dialog to run.
TEST_F( GuiUpdateManager, TheNoticeEndsWithItsButtonsCodesAndOpensOnlyWebAddresses )
{
    std::vector<wxString> opened;
    // The replacement records addresses instead of starting a browser. It refers to the local
    // list, so the saved launcher must be put back before the test ends.
    BROWSER_LAUNCHER      saved = SetBrowserLauncher(
            [&]( const wxString& aUrl )
            {
                opened.push_back( aUrl );
                return true;
            } );

    struct CASE
    {
        const char* what;
        int         expected;
    };

    for( const CASE& c : { CASE{ "skip", wxID_NO }, CASE{ "remind", wxID_RETRY }, CASE{ "close", wxID_CANCEL },
                           CASE{ "escape", wxID_CANCEL } } )
    {
        // The details address is a web address and the downloads address is a script, so only the
        // first may reach the launcher.
        DIALOG_UPDATE_NOTICE notice( m_parent, wxS( "9.9 & more" ), wxS( "https://nuv.example/news" ),
                                     wxS( "javascript:alert(1)" ) );

        EXPECT_EQ( notice.GetTitle(), wxS( "Update Available" ) );
        EXPECT_TRUE( notice.GetMessage()->GetLabelText().StartsWith( wxS( "Nuv 9.9 & more is now available" ) ) );

        std::string what = c.what;

        // Queued before ShowModal(), the call runs once the modal loop handles events. The dialog
        // can be captured by reference because it outlives that loop.
        notice.CallAfter(
                [&notice, what]()
                {
                    // Sends the click straight to the button's handlers, which run before press()
                    // returns, so no real pointer input is needed.
                    auto press = [&]( wxButton* aButton )
                    {
                        wxCommandEvent click( wxEVT_BUTTON, aButton->GetId() );
                        click.SetEventObject( aButton );
                        aButton->ProcessWindowEvent( click );
                    };

                    // The browser buttons leave the dialog open.
                    press( notice.GetDetailsButton() );
                    press( notice.GetDetailsButton() );
                    press( notice.GetDownloadsButton() );

                    if( what == "skip" )
                    {
                        press( notice.GetSkipButton() );
                    }
                    else if( what == "remind" )
                    {
                        press( notice.GetRemindButton() );
                    }
                    else if( what == "close" )
                    {
                        notice.Close();
                    }
                    else
                    {
                        // wxWidgets dialogs look for Escape in the char hook event, so this takes
                        // the same way as a real key press.
                        wxKeyEvent escape( wxEVT_CHAR_HOOK );
                        escape.m_keyCode = WXK_ESCAPE;
                        escape.SetEventObject( &notice );
                        notice.ProcessWindowEvent( escape );
                    }
                } );

        EXPECT_EQ( notice.ShowModal(), c.expected ) << c.what;
    }

    // Each run opened the announcement twice; the downloads address is no web address and stays shut.
    EXPECT_EQ( opened, std::vector<wxString>( 8, wxS( "https://nuv.example/news" ) ) );
    SetBrowserLauncher( saved );
}
