/*
 * Runs the package manager against a test repository server while its real dialog exists, and
 * checks what the window adds: progress shown over it, a message box asking about the API, and
 * background checks that give way to it. The fixture supplies the switchboard, a host frame and a
 * listening frame, while each test creates its dialog with new and deletes it by hand. That delete
 * matters in itself: it clears the manager's dialog pointer and, in the last test, saves the
 * installed list and starts a new check.
 */
#include <chrono>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/eventfilter.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>

#include <common_settings.h>
#include <eda_base_frame.h>
#include <eda_units.h>
#include <origin_transforms.h>
#include <qoway.h>
#include <progress/wx_progress_reporters.h>

#include <pcm/dialogs/dialog_pcm.h>

#include <modal_capture.h>

#include "../log_capture.h"
#include "pcm_repository_fixture.h"

using namespace pcm_test;

namespace
{
/// The frame the package manager dialog is opened for.
class HOST_FRAME : public EDA_BASE_FRAME
{
public:
    explicit HOST_FRAME( QOWAY* aQoway ) :
            EDA_BASE_FRAME( nullptr, FRAME_PROJECT_MANAGER, wxS( "host" ), wxDefaultPosition, wxSize( 200, 100 ),
                            wxDEFAULT_FRAME_STYLE, wxS( "host" ), aQoway, unityScale )
    {
    }

    ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_transforms; }

private:
    ORIGIN_TRANSFORMS m_transforms;
};


/// Records the titles of the progress windows over aParent that handle events while alive.
class PROGRESS_WATCH : public wxEventFilter
{
public:
    // wxWidgets keeps a bare pointer to the filter, so the destructor has to take it out again. As
    // a local variable the watch covers just its own scope.
    explicit PROGRESS_WATCH( wxWindow* aParent ) : m_parent( aParent ) { wxEvtHandler::AddFilter( this ); }
    ~PROGRESS_WATCH() override { wxEvtHandler::RemoveFilter( this ); }

    // Runs before the event's own handlers. The cast gives null for a missing or different source
    // object, and the set keeps one copy of a title however many events its window sends.
    int FilterEvent( wxEvent& aEvent ) override
    {
        auto* window = dynamic_cast<WX_PROGRESS_REPORTER*>( aEvent.GetEventObject() );

        if( window && window->GetParent() == m_parent )
            titles.insert( window->GetTitle() );

        // Event_Skip passes the event on to its normal handlers; another result would stop it here
        // and disturb the load being watched.
        return Event_Skip;
    }

    std::set<wxString> titles;

private:
    wxWindow* m_parent;
};


/// Whether a progress window is still open.
bool progressWindowOpen()
{
    // Destroy() on a top-level window defers the deletion, so a closed progress window may still
    // be in this list. IsBeingDeleted() leaves it out.
    for( wxWindow* window : wxTopLevelWindows )
    {
        if( dynamic_cast<WX_PROGRESS_REPORTER*>( window ) && !window->IsBeingDeleted() )
            return true;
    }

    return false;
}


/// An open frame that records the settings changes the switchboard announces.
class LISTENING_FRAME : public wxFrame, public QOWAY_LINKED_FRAME
{
public:
    LISTENING_FRAME() : wxFrame( nullptr, wxID_ANY, wxS( "listener" ) ) {}

    void CommonSettingsChanged( int aFlags ) override { flags.push_back( aFlags ); }

    std::vector<int> flags;
};
} // namespace


class GuiPcmRepository : public PCM_FIXTURE
{
protected:
    void SetUp() override
    {
        PCM_FIXTURE::SetUp();
        m_host = new HOST_FRAME( &m_qoway );
        m_listener = new LISTENING_FRAME();
        m_qoway.RegisterPlayer( FRAME_AGENT, m_listener );
        m_pcm = std::make_shared<TEST_PCM>();
    }

    // The manager goes first. The player entry is cleared before the listener is destroyed, so the
    // switchboard is not left with a pointer to a dying frame, and background jobs must have ended
    // before the base fixture is taken down.
    void TearDown() override
    {
        m_pcm.reset();
        m_qoway.RegisterPlayer( FRAME_AGENT, nullptr );
        m_listener->Destroy();
        m_host->Destroy();
        wxTheApp->ProcessPendingEvents();
        EXPECT_TRUE( WaitForNoJobs() );
        PCM_FIXTURE::TearDown();
    }

    QOWAY                     m_qoway;
    HOST_FRAME*               m_host = nullptr;
    LISTENING_FRAME*          m_listener = nullptr;
    std::shared_ptr<TEST_PCM> m_pcm;
};


// The cases form a sequence: each load starts from the files the previous one stored, and the
// second and third damage one of them first. CacheRepository() succeeds in all four although the
// resources archive is refused each time.
TEST_F( GuiPcmRepository, WithTheDialogFailuresAreReported )
{
    REPOSITORY_SERVER server;
    FAKE_REPOSITORY   repo( server );
    repo.Publish( json::array( { Package( "com.a" ) } ) );
    repo.PublishResources( "archive", static_cast<uint64_t>( time( nullptr ) ), true, true );

    const wxString folder = CacheFolder( repo.Id() );

    struct CASE
    {
        const char*           name;
        const char*           file;   ///< stored file made unreadable before the load
        std::vector<wxString> errors;
        int                   packages; ///< downloads of the package list
    };

    const wxString hashError = wxS( "Resources file hash doesn't match and will not be used. Repository may be "
                                    "corrupted." );

    const std::vector<CASE> cases = {
        { "first load", nullptr, { hashError }, 1 },
        { "stored repository.json", "repository.json",
          { wxS( "Failed to parse locally stored repository.json." ), hashError }, 1 },
        { "stored packages.json", "packages.json",
          { wxS( "Packages cache for current repository is corrupted, it will be redownloaded." ), hashError }, 1 },
        { "unchanged", "", { hashError }, 0 },
    };

    DIALOG_PCM* dialog = new DIALOG_PCM( m_host, m_pcm );
    EXPECT_EQ( m_pcm->GetDialogWindow(), dialog );
    EXPECT_EQ( dialog->GetParent(), m_host );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );

        // Null and the empty string both mean that no file is damaged; null is tested first
        // because *c.file would dereference it.
        if( c.file && *c.file )
        {
            ASSERT_TRUE( WriteTextFile( folder + wxS( "/" ) + c.file, "{ broken" ) );
        }

        // The request counter runs on through the whole test, so a case is judged by the
        // difference from this value.
        int before = repo.Requests( repo.PackagesPath() );

        m_pcm->SetRepositoryList( { { wxS( "Main" ), repo.Url() } } );

        // Created anew for each case and before the load, so errors and titles of an earlier case
        // cannot count for this one.
        MODAL_CAPTURE  modal;
        LOG_CAPTURE    capture;
        PROGRESS_WATCH watch( dialog );
        EXPECT_TRUE( m_pcm->CacheRepository( repo.Id() ) );
        EXPECT_FALSE( watch.titles.empty() ) << "the load shows its progress over the dialog";

        for( const wxString& title : watch.titles )
        {
            EXPECT_TRUE( title == wxS( "Fetching repository" ) || title == wxS( "Fetching repository packages" )
                         || title == wxS( "Downloading resources" ) )
                    << title;
        }
        EXPECT_FALSE( progressWindowOpen() ) << "and closes it before it returns";
        EXPECT_EQ( capture.Errors(), c.errors );
        EXPECT_EQ( repo.Requests( repo.PackagesPath() ) - before, c.packages );
        EXPECT_EQ( m_pcm->GetRepositoryPackageList( repo.Id() ).size(), 1u );
        EXPECT_FALSE( wxFileName::FileExists( folder + wxS( "/resources.zip" ) ) );
    }

    // The repository list dialog's check of an address: failures name the address as no repository.
    server.ServeFile( "/not-a-repository.json", "[1, 2]" );
    {
        LOG_CAPTURE             capture;
        PCM_REPOSITORY          record;
        BACKGROUND_JOB_REPORTER reporter;
        EXPECT_FALSE( m_pcm->FetchRepository( wxString::FromUTF8( server.Url( "/not-a-repository.json" ) ), record,
                                              &reporter ) );
        EXPECT_EQ( capture.Errors().size(), 2u );
    }

    delete dialog;
    EXPECT_EQ( m_pcm->GetDialogWindow(), nullptr );
}


// Two packages that need the API are marked as installed and the prompt is requested twice, yet
// one question must cover it all. Each answer gets a new manager and dialog.
TEST_F( GuiPcmRepository, OneApiQuestionForSeveralInstallations )
{
    COMMON_SETTINGS* common = Pgm().GetCommonSettings();
    ASSERT_NE( common, nullptr );
    bool saved = common->m_ApiServerEnabled;

    json ipc = Package( "com.ipc" );
    ipc["versions"][0]["runtime"] = "ipc";
    json other = Package( "com.other" );
    other["versions"][0]["runtime"] = "ipc";

    for( int answer : { wxID_YES, wxID_NO } )
    {
        SCOPED_TRACE( answer == wxID_YES ? "yes" : "no" );
        // Both passes need the API off and an empty record; otherwise the Yes pass would leave it
        // enabled for the No pass.
        common->m_ApiServerEnabled = false;
        m_listener->flags.clear();

        auto        pcm = std::make_shared<TEST_PCM>();
        DIALOG_PCM* dialog = new DIALOG_PCM( m_host, pcm );
        m_host->Show();
        dialog->Show(); // a hidden window is not a message box's parent
        pcm->MarkInstalled( ipc.get<PCM_PACKAGE>(), wxS( "1.0" ), wxEmptyString );
        pcm->MarkInstalled( other.get<PCM_PACKAGE>(), wxS( "1.0" ), wxEmptyString );

        MODAL_CAPTURE modal( answer );
        // The first call asks and settles the request, so the second has nothing left to ask,
        // whichever answer was given.
        pcm->PromptToEnableApi();
        pcm->PromptToEnableApi();

        ASSERT_EQ( modal.Messages().size(), 1u );
        const CAPTURED_MESSAGE& question = modal.Messages()[0];
        EXPECT_EQ( question.caption, wxS( "Enable Orvil API" ) );
        EXPECT_EQ( question.message, wxS( "This plugin requires the Orvil API, which is currently disabled in "
                                          "preferences. Would you like to enable it?" ) );
        EXPECT_TRUE( question.style & wxYES_NO );
        EXPECT_TRUE( question.style & wxICON_QUESTION );
        EXPECT_EQ( question.parent, dialog );
        EXPECT_FALSE( pcm->IsApiEnablePending() );

        EXPECT_EQ( common->m_ApiServerEnabled, answer == wxID_YES );
        EXPECT_EQ( m_listener->flags, answer == wxID_YES ? std::vector<int>{ 0 } : std::vector<int>{} );

        delete dialog;
    }

    common->m_ApiServerEnabled = saved;
}


TEST_F( GuiPcmRepository, TheDialogStopsTheCheckAndStartsItAgain )
{
    REPOSITORY_SERVER server;
    FAKE_REPOSITORY   repo( server );
    repo.Publish( json::array( { Package( "com.a", json::array( { Version( "2.0" ), Version( "1.0" ) } ) ) } ) );

    // Small, delayed pieces keep the first check downloading while the dialog opens: at 16 bytes
    // per 50 ms, 320 bytes take about a second.
    REPOSITORY_SERVER::ROUTE slow;
    slow.body = json{ { "packages", json::array( { Package( "com.a", json::array( { Version( "2.0" ),
                                                                                    Version( "1.0" ) } ) ) } ) } }
                        .dump();
    slow.chunkSize = 16;
    slow.chunkDelayMs = 50;
    server.Serve( repo.PackagesPath(), slow );

    // Version 1.0 is installed and the repository offers 2.0, so a completed check counts one
    // update.
    WriteInstalled( { Installed( Package( "com.a" ), "1.0", std::string( repo.Id().utf8_string() ) ) } );

    std::mutex       mutex;
    std::vector<int> counts;
    auto             pcm = std::make_shared<TEST_PCM>(
            [&]( int aCount )
            {
                std::lock_guard<std::mutex> lock( mutex );
                counts.push_back( aCount );
            } );

    pcm->SetRepositoryList( { { wxS( "Main" ), repo.Url() } } );
    pcm->RunBackgroundUpdate();

    auto end = std::chrono::steady_clock::now() + std::chrono::seconds( 20 );

    // Waits for the request to reach the server, so that the dialog opens during the download and
    // not before it. The 20-second limit keeps a check that never starts from hanging the test.
    while( repo.Requests( repo.PackagesPath() ) == 0 && std::chrono::steady_clock::now() < end )
        std::this_thread::sleep_for( std::chrono::milliseconds( 2 ) );

    // Opening waits for the check; it ends without a count and the dialog attaches afterwards.
    DIALOG_PCM* dialog = new DIALOG_PCM( m_host, pcm );
    EXPECT_TRUE( Pgm().GetBackgroundJobsMonitor().Jobs().empty() );
    EXPECT_EQ( pcm->GetDialogWindow(), dialog );

    {
        std::lock_guard<std::mutex> lock( mutex );
        EXPECT_TRUE( counts.empty() );
    }

    // Closing saves the installed list and starts a new check, which reports.
    server.ServeFile( repo.PackagesPath(), slow.body );
    // Removed first, so that finding the file after the delete shows that closing wrote it.
    unlink( InstalledListPath().fn_str() );
    delete dialog;
    EXPECT_EQ( pcm->GetDialogWindow(), nullptr );
    EXPECT_TRUE( wxFileName::FileExists( InstalledListPath() ) );

    // The new check must finish before it is stopped, or it could end without a count like the
    // first one.
    ASSERT_TRUE( WaitForNoJobs() );
    pcm->StopBackgroundUpdate();

    std::lock_guard<std::mutex> lock( mutex );
    EXPECT_EQ( counts, std::vector<int>{ 1 } );
}
