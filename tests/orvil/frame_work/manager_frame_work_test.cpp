/*
 * Runs a real ORVIL_MANAGER_FRAME through idle moments, file drops, update checks, closing and
 * history restores, and checks what it asks of the program around it. A recording QOWAY notes
 * agent requests and mails, and a recording tool takes the actions that would open projects,
 * editors or the viewer. The tests get their frame from makeFrame(), usually load a project
 * written by project(), call Idle() by hand and then read the records. Settings, the quit flag and
 * notifications belong to the whole program, so SetUp and TearDown put them back around every
 * test.
 */
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/weakref.h>

#include <bitmap_button.h>
#include <common_settings.h>
#include <execute_file.h>
#include <fake_web_service.h>
#include <mail_type.h>
#include <notifications_manager.h>
#include <orvil_settings.h>
#include <pgm_base.h>
#include <project.h>
#include <project_file.h>
#include <qoway.h>
#include <settings_manager.h>
#include <shared_handles.h>

#include <panel_notebook_base.h>
#include <tool/action_manager.h>
#include <tool/actions.h>
#include <tool/tool_event.h>
#include <tool/tool_interactive.h>
#include <tool/tool_manager.h>

#include <nuv/agent_auth.h>
#include <account/session_manager.h>
#include <app/pgm_orvil.h>
#include <frame/orvil_manager_frame.h>
#include <pcm/plugin_content_manager.h>
#include <tools/orvil_manager_actions.h>
#include <tools/orvil_manager_control.h>
#include <tree/project_tree_pane.h>

#include "../../agent/scoped_site.h"
#include "../history/history_fixture.h"
#include "../pcm/pcm_repository_fixture.h"
#include "event_pump.h"
#include "test_env.h"

namespace
{
/// The frame with the drop of accepted files reachable.
class TEST_FRAME : public ORVIL_MANAGER_FRAME
{
public:
    TEST_FRAME() : ORVIL_MANAGER_FRAME( nullptr, wxS( "Nuv" ), wxDefaultPosition, wxSize( 320, 600 ) ) {}

    // OpenAcceptedFiles() takes no argument and works from m_droppedFiles, so the list is filled
    // before the call and emptied after it, leaving nothing behind for later events.
    void Drop( const std::vector<wxFileName>& aFiles )
    {
        m_droppedFiles = aFiles;
        OpenAcceptedFiles();
        m_droppedFiles.clear();
    }

    // Calls the idle handler directly with a fresh event, so a test decides exactly when the
    // deferred work runs. One call stands for one idle moment.
    void Idle()
    {
        wxIdleEvent idle;
        OnIdle( idle );
    }
};


/// Records the frame requests and mails of the frame; the agent window is never there.
class RECORDING_QOWAY : public QOWAY
{
public:
    struct MAIL
    {
        FRAME_T     destination;
        MAIL_T      command;
        std::string payload;
    };

    // The agent request is noted with its create flag and answered with nullptr even when creation
    // is asked for. Other frame types go to the base class, which is how windows registered with
    // RegisterPlayer() are still found.
    wxWindow* Player( FRAME_T aFrameType, bool aDoCreate, wxTopLevelWindow* aParent ) override
    {
        if( aFrameType == FRAME_AGENT )
        {
            m_agentRequests.push_back( aDoCreate );
            return nullptr;
        }

        return QOWAY::Player( aFrameType, aDoCreate, aParent );
    }

    // The payload is copied before the mail is passed on, because the base call gets it as a
    // changeable reference. The record therefore keeps what the frame sent.
    void SendMail( FRAME_T aDestination, MAIL_T aCommand, std::string& aPayload, wxWindow* aSource,
                   bool aFromOtherThread ) override
    {
        m_mails.push_back( { aDestination, aCommand, aPayload } );
        QOWAY::SendMail( aDestination, aCommand, aPayload, aSource, aFromOtherThread );
    }

    // One entry per request, holding its create flag: a single true means the window was asked for
    // once, with leave to create it.
    std::vector<bool> m_agentRequests;
    std::vector<MAIL> m_mails;
};


/// Records the manager actions run with a file parameter; the viewer action starts the program
/// of its argument vector as its handler would.
class ACTION_RECORDER : public TOOL_INTERACTIVE
{
public:
    ACTION_RECORDER() : TOOL_INTERACTIVE( "orvil.FrameWorkRecorder" ) {}

    void Reset( RESET_REASON aReason ) override {}

    // Command name and parameter as text, in the order run. The text is a path for the file
    // actions and "frame N" for the editor actions.
    std::vector<std::pair<std::string, wxString>> m_runs;
    // One argument vector per viewer action, with the program at index 0 and the files after it.
    std::vector<std::vector<wxString>>            m_viewerRuns;
    // Off by default, so viewer actions are only recorded until a test asks for a real process.
    bool                                          m_startViewer = false;
    // What ExecuteFile() returned for the last start; it stays 0 while nothing was started.
    long                                          m_viewerPid = 0;

private:
    void setTransitions() override
    {
        for( const TOOL_ACTION* action : { &ORVIL_MANAGER_ACTIONS::loadProject, &ORVIL_MANAGER_ACTIONS::openTextEditor } )
            Go( &ACTION_RECORDER::onFile, action->MakeEvent() );

        for( const TOOL_ACTION* action : { &ORVIL_MANAGER_ACTIONS::editSchematic, &ORVIL_MANAGER_ACTIONS::editPCB } )
            Go( &ACTION_RECORDER::onEditor, action->MakeEvent() );

        Go( &ACTION_RECORDER::onViewer, ORVIL_MANAGER_ACTIONS::viewDroppedGerbers.MakeEvent() );
    }

    // The parameter is a pointer to the caller's string, so the text is copied here; the record
    // must outlive the event.
    int onFile( const TOOL_EVENT& aEvent )
    {
        m_runs.emplace_back( aEvent.getCommandStr(), *aEvent.Parameter<wxString*>() );
        return 0;
    }

    // These actions carry a frame type by value instead of a string. Writing it as a number lets
    // both kinds share m_runs: a FRAME_T of 8 becomes "frame 8".
    int onEditor( const TOOL_EVENT& aEvent )
    {
        m_runs.emplace_back( aEvent.getCommandStr(), wxString::Format( wxS( "frame %d" ), (int) aEvent.Parameter<FRAME_T>() ) );
        return 0;
    }

    int onViewer( const TOOL_EVENT& aEvent )
    {
        std::vector<wxString> argv = *aEvent.Parameter<std::vector<wxString>*>();
        m_viewerRuns.push_back( argv );

        // The empty check guards argv[0] and argv.begin() + 1. Program and arguments are handed
        // over separately, so a vector of the viewer and three files starts the viewer with
        // exactly three arguments.
        if( m_startViewer && !argv.empty() )
            m_viewerPid = ExecuteFile( argv[0], std::vector<wxString>( argv.begin() + 1, argv.end() ), nullptr, false );

        return 0;
    }
};


/// An editor window of a given type.
class EDITOR_FRAME : public EDA_BASE_FRAME
{
public:
    // aType is passed to the base class, so the window can be registered with a QOWAY under the
    // type the manager frame looks for.
    EDITOR_FRAME( FRAME_T aType, QOWAY* aQoway ) :
            EDA_BASE_FRAME( nullptr, aType, wxS( "editor" ), wxDefaultPosition, wxSize( 200, 100 ),
                            wxDEFAULT_FRAME_STYLE, wxS( "editor" ), aQoway, unityScale )
    {
    }

    ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_transforms; }

private:
    ORIGIN_TRANSFORMS m_transforms;
};


// A notebook page that refuses every request to close, used to make closing the whole frame fail.
class REFUSING_PAGE : public PANEL_NOTEBOOK_BASE
{
public:
    explicit REFUSING_PAGE( wxWindow* aParent ) : PANEL_NOTEBOOK_BASE( aParent ) {}

    bool GetCanClose() override { return false; }
};


// Evaluates a condition against an empty selection, so it suits conditions that depend on the
// state of the frame and not on selected items.
bool evaluate( const SELECTION_CONDITION& aCondition )
{
    SELECTION none;
    return aCondition( none );
}
} // namespace


// Shared set-up for the frame tests. The frame is held by a weak reference, which turns null once
// the window is destroyed, so a test may delete or close its frame and TearDown still knows
// whether one is left.
class GuiManagerFrameWork : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_settings = Pgm().GetSettingsManager().RegisterSettings( new ORVIL_SETTINGS, false );
        ManagerProgram().GetModuleInfo().SetSettings( m_settings );
        // The common settings outlive the test, so the switch is remembered here and written back
        // in TearDown.
        m_restoreSwitch = Pgm().GetCommonSettings()->m_System.restore_last_session;
        Pgm().m_Quitting = false;
    }

    void TearDown() override
    {
        // Null when the test already deleted its frame or let it close. Otherwise the project is
        // closed while the frame still exists, and only then is the frame deleted.
        if( m_frame )
        {
            m_frame->CloseProject( false );
            delete m_frame.get();
        }

        // Covers projects the frame did not close itself, such as one loaded directly through the
        // settings manager; left open, they would show up in the next test's list.
        for( const wxString& open : Pgm().GetSettingsManager().GetOpenProjects() )
        {
            if( PROJECT* project = Pgm().GetSettingsManager().GetProject( open ) )
                Pgm().GetSettingsManager().UnloadProject( project, false );
        }

        Pgm().GetCommonSettings()->m_System.restore_last_session = m_restoreSwitch;
        Pgm().m_Quitting = false;
        GetNotificationsManager().Remove( wxS( "pcm" ) );
        // The module has to let go of the settings before the manager releases them, or it would
        // be left pointing at an object that is gone.
        ManagerProgram().GetModuleInfo().SetSettings( nullptr );
        Pgm().GetSettingsManager().FlushAndRelease( m_settings, false );
    }

    // Builds a frame wired to the recorders. The recorder is registered before InitTools(), so it
    // is set up along with the other tools. Every call makes a new frame and a new recorder and
    // overwrites m_frame and m_recorder, so an earlier frame must be deleted first.
    TEST_FRAME* makeFrame()
    {
        m_frame = new TEST_FRAME();
        m_frame->SetQoway( &m_qoway );
        m_recorder = new ACTION_RECORDER();
        TOOL_MANAGER* manager = m_frame->GetToolManager();
        manager->RegisterTool( m_recorder );
        manager->InitTools();

        // The recorder takes the manager's file and editor actions in place of its control tool.
        manager->ClearTransitions( manager->GetTool<ORVIL_MANAGER_CONTROL>() );
        return m_frame.get();
    }

    // Writes a minimal project file into the test's folder and returns its full path. Calling it
    // again with the same name rewrites the file and gives the same path, which lets a test load
    // one project twice.
    wxString project( const wxString& aName )
    {
        wxString file = m_dir.File( aName + wxS( ".orvil_pro" ) );
        EXPECT_TRUE( WriteTextFile( file, "{}\n" ) );
        return file;
    }

    /// The sign-in objects that the mails to the agent window name, in order.
    std::vector<std::shared_ptr<AGENT_AUTH>> handedAuth() const
    {
        // The payload is a handle number in decimal text. It is resolved when this method is
        // called, not when the mail was sent, so an entry that was valid before comes back as
        // nullptr once its handle no longer stands.
        std::vector<std::shared_ptr<AGENT_AUTH>> out;

        for( const RECORDING_QOWAY::MAIL& mail : m_qoway.m_mails )
        {
            if( mail.destination == FRAME_AGENT && mail.command == MAIL_AGENT_SHARED_AUTH )
                out.push_back( SHARED_HANDLES::Resolve<AGENT_AUTH>( std::stoull( mail.payload ) ) );
        }

        return out;
    }

    TEMP_DIR                m_dir;
    // The frame keeps a pointer to this object. TearDown deletes the frame before the fixture's
    // members are destroyed, so the pointer stays valid for the frame's whole life.
    RECORDING_QOWAY         m_qoway;
    ORVIL_SETTINGS*         m_settings = nullptr;
    wxWeakRef<TEST_FRAME>   m_frame;
    ACTION_RECORDER*        m_recorder = nullptr;
    bool                    m_restoreSwitch = true;
};


TEST_F( GuiManagerFrameWork, SessionRestoreOpensEachEditorOnceAndForgetsTheStates )
{
    Pgm().GetCommonSettings()->m_System.restore_last_session = true;
    // With both checks off, the idle moments below do no update work and only the session restore
    // is observed.
    m_settings->m_PcmUpdateCheck = false;
    m_settings->m_UpdateCheck = false;

    TEST_FRAME* frame = makeFrame();
    ASSERT_TRUE( frame->LoadProject( wxFileName( project( wxS( "amp" ) ) ) ) );

    PROJECT_LOCAL_SETTINGS& local = Pgm().GetSettingsManager().Prj().GetLocalSettings();
    // Five states that should open two editors: the second schematic entry is a duplicate, the
    // project file has no editor to open, and old.orvil_pcb is marked as not open.
    local.m_files = { { wxS( "amp.orvil_sch" ), true }, { wxS( "amp.orvil_pcb" ), true },
                      { wxS( "amp.orvil_sch" ), true }, { wxS( "amp.orvil_pro" ), true },
                      { wxS( "old.orvil_pcb" ), false } };

    frame->Idle();

    using RUN = std::pair<std::string, wxString>;
    EXPECT_EQ( m_recorder->m_runs, ( std::vector<RUN>{ { "orvil.Control.editSchematic", wxS( "frame 0" ) },
                                                        { "orvil.Control.editPCB", wxS( "frame 8" ) } } ) );
    // All five states are dropped, including those that opened nothing.
    EXPECT_TRUE( local.m_files.empty() );
    EXPECT_FALSE( frame->GetReopenEditors() );

    // The work is done once per load: a later idle moment does nothing.
    local.m_files = { { wxS( "amp.orvil_sch" ), true } };
    frame->Idle();
    EXPECT_EQ( m_recorder->m_runs.size(), 2u );
    // The entry added after the first idle moment is still there, so the second one did not even
    // clear the list.
    EXPECT_EQ( local.m_files.size(), 1u );

    // With the switch off the states are still forgotten after the next load, and nothing opens.
    Pgm().GetCommonSettings()->m_System.restore_last_session = false;
    ASSERT_TRUE( frame->LoadProject( wxFileName( project( wxS( "amp" ) ) ) ) );
    // Fetched anew, because the earlier reference belongs to the settings of the project as it was
    // first loaded.
    PROJECT_LOCAL_SETTINGS& again = Pgm().GetSettingsManager().Prj().GetLocalSettings();
    again.m_files = { { wxS( "amp.orvil_sch" ), true } };
    frame->Idle();
    EXPECT_EQ( m_recorder->m_runs.size(), 2u );
    EXPECT_TRUE( again.m_files.empty() );
}


TEST_F( GuiManagerFrameWork, AgentWindowAndChecksOnlyAfterALoadWithOneHandOverEach )
{
    TEST_FRAME* frame = makeFrame();

    // No project was ever loaded: no agent window, no checks.
    frame->Idle();
    frame->Idle();
    EXPECT_TRUE( m_qoway.m_agentRequests.empty() );
    EXPECT_TRUE( m_qoway.m_mails.empty() );
    EXPECT_EQ( frame->GetUpdateManager(), nullptr );
    EXPECT_EQ( frame->GetPcm(), nullptr );

    ASSERT_TRUE( frame->LoadProject( wxFileName( project( wxS( "one" ) ) ) ) );
    // Two idle moments after one load: the expectations below allow one request and one hand-over,
    // so the second moment must add nothing.
    frame->Idle();
    frame->Idle();

    EXPECT_EQ( m_qoway.m_agentRequests, std::vector<bool>{ true } );
    ASSERT_EQ( handedAuth().size(), 1u );
    // The agent gets the session manager's own sign-in object, not another one with the same
    // content.
    EXPECT_EQ( handedAuth()[0], frame->GetSessionManager()->GetAuth() );
    EXPECT_NE( frame->GetUpdateManager(), nullptr );
    ASSERT_NE( frame->GetPcm(), nullptr );

    // A second load brings a second request and a new hand-over. The first mail is still on
    // record, but its handle now resolves to nullptr.
    ASSERT_TRUE( frame->LoadProject( wxFileName( project( wxS( "two" ) ) ) ) );
    frame->Idle();
    EXPECT_EQ( m_qoway.m_agentRequests.size(), 2u );
    ASSERT_EQ( handedAuth().size(), 2u );
    EXPECT_EQ( handedAuth()[0], nullptr ) << "only the latest hand-over stays valid";
    EXPECT_NE( handedAuth()[1], nullptr );

    // Once the manager frees its sign-in, what the agent was handed resolves to nothing.
    std::string payload = m_qoway.m_mails.back().payload;
    frame->GetPcm()->StopBackgroundUpdate();
    frame->CloseProject( false );
    // Deleting the frame also clears the weak reference, so TearDown does not delete it again.
    delete frame;
    EXPECT_EQ( SHARED_HANDLES::Resolve<AGENT_AUTH>( std::stoull( payload ) ), nullptr );
}


TEST_F( GuiManagerFrameWork, ChecksFollowTheirSwitches )
{
    // The program check asks a loopback port on which nothing listens.
    SCOPED_SITE site( "http://127.0.0.1:" + std::to_string( FAKE_WEB_SERVICE::ClosedPort() ) );

    struct CASE
    {
        bool packages;
        bool program;
    };

    // Each switch is on alone once and both are off once, so a check that followed the wrong
    // switch would show up as an object that exists when it should not.
    for( const CASE c : { CASE{ false, false }, CASE{ true, false }, CASE{ false, true } } )
    {
        SCOPED_TRACE( testing::Message() << "packages " << c.packages << ", program " << c.program );
        m_settings->m_PcmUpdateCheck = c.packages;
        m_settings->m_UpdateCheck = c.program;

        TEST_FRAME* frame = makeFrame();
        ASSERT_TRUE( frame->LoadProject( wxFileName( project( wxS( "sw" ) ) ) ) );
        frame->Idle();

        EXPECT_EQ( frame->GetPcm() != nullptr, c.packages );
        EXPECT_EQ( frame->GetUpdateManager() != nullptr, c.program );

        frame->CloseProject( false );
        // makeFrame() overwrites m_frame on the next pass, so a frame left alive here would be out
        // of TearDown's reach.
        delete frame;
    }
}


TEST_F( GuiManagerFrameWork, PackageCountReachesTheGuiThreadThenTheNotificationAndBadge )
{
    // A repository with updates for two of three installed packages.
    REPOSITORY_SERVER        server;
    pcm_test::FAKE_REPOSITORY repo( server );
    const std::string        id( repo.Id().utf8_string() );
    // com.a and com.b are installed as 1.0 and published as 2.0 as well, which makes two updates.
    // com.c is published with the fixture's default versions and adds none, so the expected count
    // is 2.
    pcm_test::json           updated = pcm_test::json::array( { pcm_test::Version( "2.0" ), pcm_test::Version( "1.0" ) } );
    repo.Publish( pcm_test::json::array( { pcm_test::Package( "com.a", updated ), pcm_test::Package( "com.b", updated ),
                                           pcm_test::Package( "com.c" ) } ) );

    TEMP_DIR   root;
    Pgm().SetLocalEnvVariable( ENV_VAR::GetVersionedEnvVarName( wxS( "3RD_PARTY" ) ), root.Path() );
    PATHS::EnsurePathExists( PATHS::GetUserSettingsPath() );
    pcm_test::json list = { { "packages", { pcm_test::Installed( pcm_test::Package( "com.a" ), "1.0", id ),
                                            pcm_test::Installed( pcm_test::Package( "com.b" ), "1.0", id ),
                                            pcm_test::Installed( pcm_test::Package( "com.c" ), "1.0", id ) } } };
    ASSERT_TRUE( WriteTextFile( pcm_test::InstalledListPath(), list.dump() ) );

    // Must be set before EnsurePCM(), since the engine gets its repositories from these settings
    // when it is made.
    m_settings->m_PcmRepositories = { { wxS( "Main" ), repo.Url() } };
    TEST_FRAME*    frame = makeFrame();
    // The frame is the button's parent, so wxWidgets deletes the button together with the frame.
    BITMAP_BUTTON* button = new BITMAP_BUTTON( frame, wxID_ANY );
    frame->SetPcmButton( button );
    EXPECT_FALSE( button->GetShowBadge() );

    frame->EnsurePCM();
    std::shared_ptr<PLUGIN_CONTENT_MANAGER> pcm = frame->GetPcm();
    ASSERT_NE( pcm, nullptr );
    ASSERT_EQ( pcm->GetRepositories().size(), 1u );
    EXPECT_EQ( std::get<2>( pcm->GetRepositories()[0] ), repo.Url() );
    frame->EnsurePCM();
    EXPECT_EQ( frame->GetPcm(), pcm ) << "a second ensure keeps the engine";

    // The list is gone before the update runs, yet two updates are still counted, so the engine
    // works from what it read earlier.
    unlink( pcm_test::InstalledListPath().fn_str() );
    Pgm().SetLocalEnvVariable( ENV_VAR::GetVersionedEnvVarName( wxS( "3RD_PARTY" ) ), wxEmptyString );

    pcm->RunBackgroundUpdate();
    // Waiting until no jobs are left lets the check finish before it is stopped; stopping at once
    // could leave nothing counted.
    ASSERT_TRUE( pcm_test::WaitForNoJobs() );
    pcm->StopBackgroundUpdate();

    // Counted on the update thread; nothing touched until the GUI thread takes the count.
    EXPECT_EQ( frame->GetPendingPcmUpdates(), 0 );
    EXPECT_EQ( GetNotificationsManager().Notifications().count( wxS( "pcm" ) ), 0u );

    // Pumping events delivers the count that the update thread left for the GUI thread. Until then
    // the pending number was 0 and there was no notification.
    ASSERT_TRUE( PumpEventsUntil( [&]() { return button->GetShowBadge(); } ) );
    EXPECT_EQ( frame->GetPendingPcmUpdates(), 2 );
    EXPECT_EQ( button->GetBadgeText(), wxS( "2" ) );
    ASSERT_EQ( GetNotificationsManager().Notifications().count( wxS( "pcm" ) ), 1u );
    const NOTIFICATION& notice = GetNotificationsManager().Notifications().at( wxS( "pcm" ) );
    EXPECT_EQ( notice.title, wxS( "PCM Updates Available" ) );
    EXPECT_EQ( notice.description, wxS( "2 package update(s) available" ) );
    EXPECT_EQ( notice.href, wxEmptyString );

    // Called straight on the GUI thread. The notification changes within the call and is replaced
    // under the same key, while the badge needs another round of events.
    frame->OnPcmUpdateCount( 3 );
    EXPECT_EQ( GetNotificationsManager().Notifications().at( wxS( "pcm" ) ).description,
               wxS( "3 package update(s) available" ) );
    EXPECT_EQ( button->GetBadgeText(), wxS( "2" ) ) << "the badge follows after the current event";
    ASSERT_TRUE( PumpEventsUntil( [&]() { return button->GetBadgeText() == wxS( "3" ); } ) );

    // A count of zero takes the notification away at once and hides the badge later, the same
    // split as for a rising count.
    frame->OnPcmUpdateCount( 0 );
    EXPECT_EQ( GetNotificationsManager().Notifications().count( wxS( "pcm" ) ), 0u );
    ASSERT_TRUE( PumpEventsUntil( [&]() { return !button->GetShowBadge(); } ) );

    // While the program quits, counts are dropped.
    Pgm().m_Quitting = true;
    frame->OnPcmUpdateCount( 5 );
    EXPECT_EQ( frame->GetPendingPcmUpdates(), 0 );
    EXPECT_EQ( GetNotificationsManager().Notifications().count( wxS( "pcm" ) ), 0u );
    // Cleared so that the last step tests the missing frame, not the dropping of counts during
    // quitting.
    Pgm().m_Quitting = false;

    frame->CreatePCM();
    EXPECT_NE( frame->GetPcm(), pcm ) << "create always makes a new engine";

    // A count still on its way when the frame goes never reaches it.
    std::shared_ptr<PLUGIN_CONTENT_MANAGER> kept = frame->GetPcm();
    delete frame;
    kept->RunBackgroundUpdate();
    kept->StopBackgroundUpdate();
    // Delivers whatever the update queued. The test passes if none of it touches the deleted
    // frame.
    wxTheApp->ProcessPendingEvents();
}


TEST_F( GuiManagerFrameWork, ClosingRecordsTheOpenProjectsAndAVetoKeepsTheFrame )
{
    TEST_FRAME* frame = makeFrame();
    wxString    first = project( wxS( "first" ) );
    wxString    second = project( wxS( "second" ) );
    ASSERT_TRUE( frame->LoadProject( wxFileName( first ) ) );
    // Loaded beside the frame's own project, so the recorded list has to hold both projects in
    // load order.
    ASSERT_TRUE( Pgm().GetSettingsManager().LoadProject( second, false ) );

    // A notebook page that refuses keeps the frame and the project open.
    REFUSING_PAGE* page = new REFUSING_PAGE( frame->GetEditorsNotebook() );
    frame->GetEditorsNotebook()->AddPage( page, wxS( "jobs" ) );
    // Emptied so that whatever is found afterwards was written by Close().
    m_settings->m_OpenProjects.clear();

    EXPECT_FALSE( frame->Close( false ) );
    EXPECT_FALSE( frame->IsClosing() );
    EXPECT_TRUE( frame->IsProjectActive() );
    // The list is filled even though the close was refused, so it is recorded before the notebook
    // pages are asked.
    EXPECT_EQ( m_settings->m_OpenProjects, ( std::vector<wxString>{ first, second } ) );

    // Removes the refusing page, so nothing stands in the way of the second Close().
    frame->GetEditorsNotebook()->DeletePage( 0 );
    m_settings->m_OpenProjects.clear();

    EXPECT_TRUE( frame->Close( false ) );
    EXPECT_TRUE( frame->IsClosing() );
    EXPECT_TRUE( Pgm().m_Quitting );
    EXPECT_FALSE( frame->GetProjectTreePane()->IsShown() );

    // Recorded before the project closed, and the settings saved during the close kept it.
    EXPECT_EQ( m_settings->m_OpenProjects, ( std::vector<wxString>{ first, second } ) );
    EXPECT_TRUE( Pgm().GetSettingsManager().GetOpenProjects().empty() );

    // wxWidgets destroys a closed top-level window later, from the event loop, so events must run
    // before the weak reference turns null.
    ASSERT_TRUE( PumpEventsUntil( [&]() { return !m_frame; } ) ) << "the closed frame is destroyed";
}


TEST_F( GuiManagerFrameWork, ActionConditionsFollowTheFrame )
{
    TEST_FRAME*     frame = makeFrame();
    ACTION_MANAGER* actions = frame->GetToolManager()->GetActionManager();

    // A missing condition is reported as a failure and then counts as disabled, which avoids a
    // null access. The loops that expect false therefore still fail for an action that has no
    // condition at all.
    auto enabled = [&]( const TOOL_ACTION& aAction )
    {
        const ACTION_CONDITIONS* conditions = actions->GetCondition( aAction );
        EXPECT_NE( conditions, nullptr ) << aAction.GetName();
        return conditions && evaluate( conditions->enableCondition );
    };

    // Actions that need an active project: all off before the load below and all on after it.
    const TOOL_ACTION* projectBound[] = { &ACTIONS::saveAs, &ORVIL_MANAGER_ACTIONS::closeProject,
                                          &ORVIL_MANAGER_ACTIONS::archiveProject, &ORVIL_MANAGER_ACTIONS::newJobs,
                                          &ORVIL_MANAGER_ACTIONS::openJobset, &ORVIL_MANAGER_ACTIONS::viewJobsets };
    // Stay off even with a project loaded, as the project made here is a bare file with no further
    // boards.
    const TOOL_ACTION* multiBoard[] = { &ORVIL_MANAGER_ACTIONS::manageSubBoards,
                                        &ORVIL_MANAGER_ACTIONS::openAssemblyViewer };

    for( const TOOL_ACTION* action : projectBound )
        EXPECT_FALSE( enabled( *action ) ) << action->GetName();

    ASSERT_TRUE( frame->LoadProject( wxFileName( project( wxS( "cond" ) ) ) ) );

    for( const TOOL_ACTION* action : projectBound )
        EXPECT_TRUE( enabled( *action ) ) << action->GetName();

    for( const TOOL_ACTION* action : multiBoard )
        EXPECT_FALSE( enabled( *action ) ) << action->GetName();

    for( const TOOL_ACTION* action : { &ACTIONS::cut, &ACTIONS::copy, &ACTIONS::paste } )
        EXPECT_FALSE( enabled( *action ) ) << action->GetName();

    const ACTION_CONDITIONS* history = actions->GetCondition( ORVIL_MANAGER_ACTIONS::showLocalHistory );
    ASSERT_NE( history, nullptr );
    EXPECT_TRUE( evaluate( history->enableCondition ) );

    // The history pane starts hidden, so the first toggle shows it and the second hides it; the
    // check mark has to follow both times.
    for( bool shown : { true, false } )
    {
        frame->ToggleLocalHistory();
        EXPECT_EQ( frame->IsLocalHistoryShown(), shown );
        EXPECT_EQ( evaluate( history->checkCondition ), shown );
    }
}


TEST_F( GuiManagerFrameWork, DroppedProjectWinsAndViewerFilesArriveAsSeparateArguments )
{
    TEST_FRAME* frame = makeFrame();
    TEMP_DIR    bin;
    wxString    output = bin.File( wxS( "args.txt" ) );

    // The viewer stands in as a script that writes each argument it gets in brackets.
    wxString viewer = bin.File( wxS( "glenvo" ) );
    ASSERT_TRUE( WriteTextFile( viewer, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '"
                                                + output.utf8_string() + "'\n" ) );
    ASSERT_TRUE( wxFileName( viewer ).SetPermissions( wxPOSIX_USER_READ | wxPOSIX_USER_WRITE | wxPOSIX_USER_EXECUTE ) );
    // PATH holds only this folder, so a search for the viewer can find nothing but the script. The
    // script itself needs no PATH, as it names /bin/sh in full and uses shell built-ins.
    SCOPED_ENV path( wxS( "PATH" ), bin.Path() );

    // A space, quotes, a command substitution and a line break: joined into one command line,
    // these names would be split or changed, so they arrive intact only as separate arguments.
    const std::vector<wxString> gerbers = { m_dir.File( wxS( "top copper.gbr" ) ),
                                            m_dir.File( wxS( "say \"hi\" $(id).gbrjob" ) ),
                                            m_dir.File( wxS( "two\nlines.drl" ) ) };
    std::vector<wxFileName> drop;

    for( const wxString& file : gerbers )
        drop.emplace_back( file );

    // A project file among them: only the first project opens.
    std::vector<wxFileName> withProjects = drop;
    // One project goes in second place and one at the end, so neither being first in the drop nor
    // being last decides. The .pro ending counts as a project file too, and the viewer files
    // beside it are ignored.
    withProjects.insert( withProjects.begin() + 1, wxFileName( m_dir.File( wxS( "b.pro" ) ) ) );
    withProjects.emplace_back( m_dir.File( wxS( "c.orvil_pro" ) ) );
    frame->Drop( withProjects );

    using RUN = std::pair<std::string, wxString>;
    EXPECT_EQ( m_recorder->m_runs, ( std::vector<RUN>{ { "orvil.Control.loadProject", m_dir.File( wxS( "b.pro" ) ) } } ) );
    EXPECT_TRUE( m_recorder->m_viewerRuns.empty() );

    // Viewer files alone: one viewer start with every file as an argument of its own.
    m_recorder->m_startViewer = true;
    frame->Drop( drop );

    ASSERT_EQ( m_recorder->m_viewerRuns.size(), 1u );
    std::vector<wxString> expected = { viewer };
    expected.insert( expected.end(), gerbers.begin(), gerbers.end() );
    EXPECT_EQ( m_recorder->m_viewerRuns[0], expected );

    ASSERT_GT( m_recorder->m_viewerPid, 0 );
    // The brackets show where each argument begins and ends. The third name contains a line break,
    // so its bracket pair spans two lines of the output.
    std::string written = "[" + gerbers[0].utf8_string() + "]\n[" + gerbers[1].utf8_string() + "]\n["
                          + gerbers[2].utf8_string() + "]\n";
    // The script runs on its own after the start, so the file may be missing or half written at
    // first; the wait goes on until the full text is there.
    EXPECT_TRUE( PumpEventsUntil( [&]() { return ReadTextFile( output ) == written; } ) ) << ReadTextFile( output );

    // Without the viewer program nothing happens.
    SCOPED_ENV nowhere( wxS( "PATH" ), m_dir.Path() );
    frame->Drop( drop );
    frame->Drop( {} );
    // Both counts are those of the earlier drops, so neither the drop without a viewer nor the
    // empty drop ran an action.
    EXPECT_EQ( m_recorder->m_viewerRuns.size(), 1u );
    EXPECT_EQ( m_recorder->m_runs.size(), 1u );
}


TEST_F( GuiManagerFrameWork, AHistoryRestoreMarksTheOpenEditorsModified )
{
    m_settings->m_PcmUpdateCheck = false;
    m_settings->m_UpdateCheck = false;

    HISTORY_PROJECT history;
    TEST_FRAME*     frame = makeFrame();

    // Every question is answered with no by a function, so loading the project cannot stop at a
    // dialog waiting for a user.
    ORVIL_MANAGER_FRAME::PROJECT_QUESTIONS questions;
    questions.otherInstanceRuns = []() { return false; };
    questions.askOverrideLock = []( const wxString& ) { return false; };
    questions.askRestoreUnsaved = []() { return false; };
    frame->SetProjectQuestions( questions );

    ASSERT_TRUE( frame->LoadProject( wxFileName( history.Path() + wxS( "/demo.orvil_pro" ) ) ) );
    // Uses up the work that follows a load, so the later idle moments show only the effect of the
    // restore.
    frame->Idle();

    struct CASE
    {
        const char* name;
        wxString    hash;
        bool        marked;
    };

    // The field marked serves twice: it is the expected result of the restore and the expected
    // modified state of both editors. An unknown hash must therefore fail and leave the editors
    // unmarked.
    for( const CASE& c : { CASE{ "no such commit", wxS( "0123456789abcdef0123456789abcdef01234567" ), false },
                           CASE{ "restored", history.FirstHash(), true } } )
    {
        SCOPED_TRACE( c.name );
        EXPECT_EQ( frame->RestoreCommitFromHistory( c.hash ), c.marked );

        // Editors open after the restore, found without being created.
        std::unique_ptr<EDITOR_FRAME> editors[2];
        FRAME_T                         types[2] = { FRAME_SCH, FRAME_PCB_EDITOR };

        for( int i = 0; i < 2; ++i )
        {
            // Made after the restore has returned, so the mark can only come from the idle moment
            // that follows.
            editors[i] = std::make_unique<EDITOR_FRAME>( types[i], &m_qoway );
            m_qoway.RegisterPlayer( types[i], editors[i].get() );
        }

        frame->Idle();

        for( int i = 0; i < 2; ++i )
        {
            EXPECT_EQ( editors[i]->HasUnsavedChanges(), c.marked ) << i;
            // Unregisters the window before the unique_ptr destroys it at the end of the pass;
            // otherwise m_qoway would keep a pointer to a deleted editor.
            m_qoway.PlayerDidClose( types[i] );
        }
    }
}
