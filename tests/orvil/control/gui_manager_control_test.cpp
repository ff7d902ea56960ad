#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

#include <common_settings.h>
#include <fake_web_service.h>
#include <orvil_settings.h>
#include <paths.h>
#include <pgm_base.h>
#include <project.h>
#include <project_file.h>
#include <settings_manager.h>
#include <shared_handles.h>
#include <tool/tool_event.h>
#include <tool/tool_manager.h>

#include <nuv/agent_auth.h>
#include <account/session_manager.h>
#include <pcm/plugin_content_manager.h>
#include <tool/action_menu.h>
#include <qostatusbar.h>
#include <tools/orvil_manager_actions.h>
#include <update/update_manager.h>

#include "../../common/draw_frame/test_draw_frame.h"
#include "../../agent/scoped_site.h"
#include "control_fixture.h"
#include <tools/manager_control_plans.h>
#include "event_pump.h"

namespace
{
// Fixed id of the sub-board. Its text form goes into the container's project file, so the
// container can be written in one string.
const QOID SUB_A( QOID::BYTES{ 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x41, 0x11, 0x81, 0x11, 0x11, 0x11, 0x11, 0x11,
                               0x11, 0x11 } );


// The opening helpers use fatal assertions, which return from the helper alone. A test that calls
// one has to check HasFatalFailure() before it goes on.
class GuiManagerControl : public GuiControlFixture
{
public:
    // Public because the set-up functions in SHOW_CASES are plain lambdas, not members, and reach
    // the switchboard through the fixture they are given.
    CONTROL_SWITCHBOARD& board() { return m_board; }

    /// A container whose one sub-board has a project file and a schematic.
    void openContainerWithOneBoard()
    {
        // The sub-board lies in a/ and the container in mb/, both under the temporary folder. The
        // relative path ../a/a.orvil_pro in the container therefore leads from mb/ to this
        // project.
        singleProject( wxS( "a" ), { wxS( "orvil_sch" ) } );
        wxString file = project( wxS( "mb/main.orvil_pro" ),
                                 "{\"multi_board\": {\"container\": true, \"sub_projects\": [{\"uuid\": \""
                                         + SUB_A.AsStdString() + "\", \"name\": \"a\", \"relative_path\": "
                                         "\"../a/a.orvil_pro\", \"label\": \"\", \"kind\": \"standard\"}]}}\n" );
        ASSERT_TRUE( m_frame->OpenProject( wxFileName( file ) ) );
    }

    // Opens a project named amp with one design file per extension. For example, { "sch",
    // "orvil_sch" } gives amp/amp.sch and amp/amp.orvil_sch, and the design files exist before the
    // project is opened.
    void openSingle( const std::vector<wxString>& aDesignExts )
    {
        ASSERT_TRUE( m_frame->OpenProject( wxFileName( singleProject( wxS( "amp" ), aDesignExts ) ) ) );
    }

    // The extension comes without its dot: "orvil_sch" gives amp/amp.orvil_sch inside the
    // temporary folder.
    wxString designFile( const wxString& aExt ) const
    {
        return m_dir.File( wxS( "amp/amp." ) + aExt );
    }
};
} // namespace



namespace
{
// One ShowPlayer request with its expected outcome. The rows are filled by position, so a new or
// moved field means changing each row of the table.
struct SHOW_CASE
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores, as GoogleTest demands.
    const char*                                name;
    // Runs before the recorders exist, so dialogs and log lines from opening a project do not
    // count as results of the request.
    std::function<void( GuiManagerControl& )>  setUp;
    // Kept as an address and turned into an event inside the test, so the table can be built
    // before the action objects themselves are constructed.
    const TOOL_ACTION*                         action;
    // 0 when the editor is up, -1 when the request is refused or fails. The test also uses it to
    // decide whether the frame must be shown or gone.
    int                                        result;
    std::vector<wxString>                      messages; ///< message boxes, in order
    std::vector<wxString>                      errors;   ///< error-level log lines
    std::vector<FRAME_T>                       created;  ///< frame requests that may create
    // Paths are relative to the temporary folder, which is not known when the table is built. A
    // file is listed even if the editor then fails to open it.
    std::vector<wxString>                      opened;   ///< files a new editor was asked for
};


// Both texts must stay above SHOW_CASES: objects in one source file are constructed in order of
// definition, and the table copies these strings while it is built.
const wxString NO_PROJECT_PCB = wxS( "Create (or open) a project to edit a pcb." );
const wxString NO_PROJECT_SCH = wxS( "Create (or open) a project to edit a schematic." );


// Frame numbers in the expected texts are values of FRAME_T: 26 for FRAME_VCS, 25 for
// FRAME_TERMINAL and 0 for FRAME_SCH. Renumbering that enumeration changes these messages. In
// BothSchematics the old format is listed first and the current one is still expected, so the
// choice does not follow the order in which the files were made.
const SHOW_CASE SHOW_CASES[] = {
    { "BoardEditorWithoutProject", []( GuiManagerControl& ) {}, &ORVIL_MANAGER_ACTIONS::editPCB, -1,
      { NO_PROJECT_PCB }, {}, {}, {} },
    { "SchematicEditorWithoutProject", []( GuiManagerControl& ) {}, &ORVIL_MANAGER_ACTIONS::editSchematic, -1,
      { NO_PROJECT_SCH }, {}, {}, {} },
    { "SymbolEditorNeedsNoProject", []( GuiManagerControl& ) {}, &ORVIL_MANAGER_ACTIONS::editSymbols, 0, {}, {},
      { FRAME_SYMBOL_EDITOR }, {} },
    { "CurrentSchematic", []( GuiManagerControl& f ) { f.openSingle( { wxS( "orvil_sch" ) } ); },
      &ORVIL_MANAGER_ACTIONS::editSchematic, 0, {}, {}, { FRAME_SCH }, { wxS( "amp/amp.orvil_sch" ) } },
    { "LegacySchematicOnly", []( GuiManagerControl& f ) { f.openSingle( { wxS( "sch" ) } ); },
      &ORVIL_MANAGER_ACTIONS::editSchematic, 0, {}, {}, { FRAME_SCH }, { wxS( "amp/amp.sch" ) } },
    { "BothSchematics", []( GuiManagerControl& f ) { f.openSingle( { wxS( "sch" ), wxS( "orvil_sch" ) } ); },
      &ORVIL_MANAGER_ACTIONS::editSchematic, 0, {}, {}, { FRAME_SCH }, { wxS( "amp/amp.orvil_sch" ) } },
    { "LegacyBoardOnly", []( GuiManagerControl& f ) { f.openSingle( { wxS( "brd" ) } ); },
      &ORVIL_MANAGER_ACTIONS::editPCB, 0, {}, {}, { FRAME_PCB_EDITOR }, { wxS( "amp/amp.brd" ) } },
    // A window that does not come up is told in an error box, and logged.
    { "FailingModule", []( GuiManagerControl& f ) { f.board().m_failingLoad = { FRAME_VCS }; },
      &ORVIL_MANAGER_ACTIONS::showVersionControl, -1,
      { wxS( "Application failed to load:\nmodule of frame 26 is missing" ) },
      { wxS( "Application failed to load:\nmodule of frame 26 is missing" ) }, { FRAME_VCS }, {} },
    { "MissingSchematicEditor",
      []( GuiManagerControl& f )
      {
          // The project is needed first. Without it the request would stop at the message about
          // creating or opening a project and would not get as far as the failing module.
          f.openSingle( { wxS( "orvil_sch" ) } );
          f.board().m_failingLoad = { FRAME_SCH };
      },
      &ORVIL_MANAGER_ACTIONS::editSchematic, -1, { wxS( "Application failed to load:\nmodule of frame 0 is missing" ) },
      { wxS( "Application failed to load:\nmodule of frame 0 is missing" ) }, { FRAME_SCH }, {} },
    { "NoFrame", []( GuiManagerControl& f ) { f.board().m_noFrame = { FRAME_TERMINAL }; },
      &ORVIL_MANAGER_ACTIONS::showTerminal, -1, { wxS( "Application cannot start (frame type 25)." ) },
      { wxS( "Application cannot start (frame type 25)." ) }, { FRAME_TERMINAL }, {} },
    { "EditorCannotOpenTheFile",
      []( GuiManagerControl& f )
      {
          // Here the frame itself comes up and is asked for the file, but reports failure. The
          // result is -1 with no message box and no error line from the control, unlike a module
          // that fails to load.
          f.openSingle( { wxS( "orvil_pcb" ) } );
          f.board().m_board.m_openResult = false;
      },
      &ORVIL_MANAGER_ACTIONS::editPCB, -1, {}, {}, { FRAME_PCB_EDITOR }, { wxS( "amp/amp.orvil_pcb" ) } },
};


} // namespace


// A fixture of its own, because GoogleTest does not let TEST_F tests, which use GuiManagerControl
// directly, run on a class that takes parameters.
class GuiShowPlayerCase : public GuiManagerControl, public ::testing::WithParamInterface<SHOW_CASE>
{
};


// Sets up one row, sends its action straight to ShowPlayer so that the return code can be seen,
// then compares the recorders with the row and looks at the frame that is left behind.
TEST_P( GuiShowPlayerCase, OpensRaisesOrRefuses )
{
    const SHOW_CASE& c = GetParam();
    c.setUp( *this );

    // A fatal failure in the set-up has returned from the helper only, so the test has to stop
    // here itself.
    if( HasFatalFailure() )
        return;

    // Drops whatever the set-up asked for, so the list compared below holds just the frames of
    // this request.
    m_board.m_created.clear();

    DIALOG_LOG  dialogs;
    LOG_CAPTURE log;

    EXPECT_EQ( control()->ShowPlayer( c.action->MakeEvent() ), c.result );
    // Checked for failing rows too: a guard left up after an error would make later requests be
    // refused as reentrant.
    EXPECT_FALSE( control()->IsOpeningPlayer() ) << "the guard is always cleared";

    EXPECT_EQ( dialogs.m_messages, c.messages );
    EXPECT_EQ( log.Errors(), c.errors );
    EXPECT_EQ( m_board.m_created, c.created );

    std::vector<wxString> opened;

    for( STAND_IN_EDITOR_MODULE* module : { &m_board.m_schematic, &m_board.m_board, &m_board.m_others } )
    {
        for( STAND_IN_EDITOR* editor : module->m_created )
            opened.insert( opened.end(), editor->m_opened.begin(), editor->m_opened.end() );
    }

    std::vector<wxString> expected;

    for( const wxString& relative : c.opened )
        expected.push_back( m_dir.File( relative ) );

    EXPECT_EQ( opened, expected );

    // A new frame is up and in front; one that could not open its file is gone.
    for( FRAME_T type : c.created )
    {
        // Looks the frame up without permission to create it. A lookup that could create one would
        // hide that a failed frame has gone.
        wxWindow* frame = m_board.Player( type, false, nullptr );

        if( c.result == 0 )
        {
            ASSERT_NE( frame, nullptr );
            EXPECT_TRUE( frame->IsShown() );
        }
        else
        {
            // wxWidgets delays the deletion of top-level windows, so a frame that was told to go
            // may still be found, marked as being deleted.
            EXPECT_TRUE( !frame || frame->IsBeingDeleted() );
        }
    }
}


// The name function replaces the running index, giving for example
// GuiCases/GuiShowPlayerCase.OpensRaisesOrRefuses/LegacyBoardOnly.
INSTANTIATE_TEST_SUITE_P( GuiCases, GuiShowPlayerCase, ::testing::ValuesIn( SHOW_CASES ),
                          []( const ::testing::TestParamInfo<SHOW_CASE>& aInfo )
                          {
                              return std::string( aInfo.param.name );
                          } );


// Makes a second request from inside the creation of the first to prove that the guard refuses it,
// then checks that a request on a container takes a path which does not raise that guard.
TEST_F( GuiManagerControl, ShowPlayerRefusesReentryAndLeavesTheContainerGuardAlone )
{
    // While one editor comes up, a second request is refused and the first goes on.
    std::vector<int> inner;
    bool             guardDuring = false;
    // Called while ShowPlayer is still creating a frame, which is the moment when the guard
    // matters. The type check keeps the hook from asking again if the footprint editor were
    // created after all.
    m_board.m_whileCreating = [&]( FRAME_T aType )
    {
        guardDuring = control()->IsOpeningPlayer();

        if( aType == FRAME_SYMBOL_EDITOR )
            inner.push_back( control()->ShowPlayer( ORVIL_MANAGER_ACTIONS::editFootprints.MakeEvent() ) );
    };

    LOG_CAPTURE log;
    EXPECT_EQ( control()->ShowPlayer( ORVIL_MANAGER_ACTIONS::editSymbols.MakeEvent() ), 0 );
    EXPECT_EQ( inner, ( std::vector<int>{ -1 } ) );
    EXPECT_TRUE( guardDuring );
    // The refused footprint editor is missing here, so the guard stopped the request before it
    // reached the switchboard.
    EXPECT_EQ( m_board.m_created, ( std::vector<FRAME_T>{ FRAME_SYMBOL_EDITOR } ) );

    bool warned = false;

    // The refusal is a warning, so it is searched for among all records and not in Errors(). Frame
    // type 9 is the footprint editor, the inner request and not the outer one.
    for( const LOG_CAPTURE::RECORD& record : log.Records() )
        warned |= record.level == wxLOG_Warning
                  && record.text == wxS( "ShowPlayer: reentrancy guard active, skipping frame type 9" );

    EXPECT_TRUE( warned );

    // A container hands the schematic editor to the sub-board picker: one board opens without a
    // chooser, in a peer editor, and the guard stays down.
    openContainerWithOneBoard();
    ASSERT_FALSE( HasFatalFailure() );
    // Two lists are emptied because they tell different things: the first holds frame requests to
    // the switchboard, the second the editors made by the schematic module. The peer editor must
    // appear in the second alone.
    m_board.m_created.clear();
    m_board.m_schematic.m_created.clear();
    // Starts as true so that the false expected at the end also proves that the hook ran.
    guardDuring = true;
    m_board.m_schematic.m_whileCreating = [&]()
    {
        guardDuring = control()->IsOpeningPlayer();
    };

    DIALOG_LOG dialogs;
    EXPECT_EQ( control()->ShowPlayer( ORVIL_MANAGER_ACTIONS::editSchematic.MakeEvent() ), 0 );
    EXPECT_TRUE( dialogs.m_titles.empty() );
    EXPECT_TRUE( dialogs.m_messages.empty() );
    EXPECT_TRUE( m_board.m_created.empty() ) << "no editor of the container itself";
    ASSERT_EQ( m_board.m_schematic.m_created.size(), 1u );
    EXPECT_EQ( m_board.m_schematic.m_created[0]->m_opened,
               ( std::vector<wxString>{ m_dir.File( wxS( "a/a.orvil_sch" ) ) } ) );
    EXPECT_FALSE( guardDuring );
    // The hook refers to a local variable of this test and must not outlive it.
    m_board.m_schematic.m_whileCreating = nullptr;
}


// Requests the agent twice: the first time it must be laid out beside the editor and get the
// sign-in, the second time it must get the sign-in again while both windows stay where they are.
TEST_F( GuiManagerControl, AgentTakesTheSignInAndItsPlaceBesideTheEditor )
{
    openSingle( { wxS( "orvil_sch" ) } );
    ASSERT_FALSE( HasFatalFailure() );

    // The schematic editor is a drawing frame on screen.
    TEST_DRAW_FRAME* editor = new TEST_DRAW_FRAME( &m_board, FRAME_SCH );
    // Registered as the schematic editor, so the control finds this frame when it looks for an
    // editor to place the agent beside.
    m_board.RegisterPlayer( FRAME_SCH, editor );
    editor->Show( true );

    EXPECT_EQ( control()->ShowPlayer( ORVIL_MANAGER_ACTIONS::showAiAssistant.MakeEvent() ), 0 );
    ASSERT_EQ( m_board.m_others.m_created.size(), 1u );
    STAND_IN_EDITOR* agent = m_board.m_others.m_created[0];

    // GetFromWindow gives wxNOT_FOUND for a window on no display, and display 0 is used then. The
    // expected rectangles come from PlanAgentLayout itself, so this checks that the plan is
    // applied to both windows, not its arithmetic.
    int          display = wxDisplay::GetFromWindow( editor );
    AGENT_LAYOUT layout = PlanAgentLayout( wxDisplay( display == wxNOT_FOUND ? 0 : display ).GetClientArea() );
    EXPECT_EQ( editor->GetRect(), layout.editor );
    EXPECT_EQ( agent->GetRect(), layout.agent );

    // The sign-in goes as a handle of the shared hand-over, never as an address.
    ASSERT_EQ( m_board.Destinations( MAIL_AGENT_SHARED_AUTH ), ( std::vector<int>{ FRAME_AGENT } ) );
    // The last mail must be the sign-in. The reference points into m_mails, so it is used before
    // the next request adds another mail.
    const std::string& handle = m_board.m_mails.back().payload;
    // The payload is a decimal number that resolves to the very object held by the session
    // manager, not to a copy.
    EXPECT_EQ( SHARED_HANDLES::Resolve<AGENT_AUTH>( std::stoull( handle ) ), m_frame->GetSessionManager()->GetAuth() );

    // Shown already: raised and handed the sign-in again, not moved.
    editor->SetSize( wxRect( 10, 10, 800, 600 ) );
    agent->SetSize( wxRect( 40, 40, 700, 500 ) );
    EXPECT_EQ( control()->ShowPlayer( ORVIL_MANAGER_ACTIONS::showAiAssistant.MakeEvent() ), 0 );
    // Mails are not cleared between the two requests, so 2 means one sign-in for each.
    EXPECT_EQ( m_board.Destinations( MAIL_AGENT_SHARED_AUTH ).size(), 2u );
    EXPECT_EQ( agent->GetRect(), wxRect( 40, 40, 700, 500 ) );
    EXPECT_EQ( editor->GetRect(), wxRect( 10, 10, 800, 600 ) );

    editor->Destroy();
}


namespace
{
/// A drawing editor that reports itself iconized (the test display has no window manager).
class ICONIZED_EDITOR : public TEST_DRAW_FRAME
{
public:
    using TEST_DRAW_FRAME::TEST_DRAW_FRAME;

    bool IsIconized() const override { return true; }
};
} // namespace


// An iconized editor still counts as shown, so this proves that being shown is not enough for the
// side-by-side layout.
TEST_F( GuiManagerControl, AgentKeepsItsPlaceWhenTheOnlyEditorIsIconized )
{
    openSingle( { wxS( "orvil_sch" ) } );
    ASSERT_FALSE( HasFatalFailure() );

    TEST_DRAW_FRAME* editor = new ICONIZED_EDITOR( &m_board, FRAME_SCH );
    m_board.RegisterPlayer( FRAME_SCH, editor );
    editor->SetSize( wxRect( 10, 10, 800, 600 ) );
    editor->Show( true );

    EXPECT_EQ( control()->ShowPlayer( ORVIL_MANAGER_ACTIONS::showAiAssistant.MakeEvent() ), 0 );
    ASSERT_EQ( m_board.m_others.m_created.size(), 1u );
    EXPECT_EQ( editor->GetRect(), wxRect( 10, 10, 800, 600 ) );
    // Written as 0u because a plain 0 could also be a null window pointer, which makes the
    // wxDisplay constructor ambiguous.
    EXPECT_NE( m_board.m_others.m_created[0]->GetRect(), PlanAgentLayout( wxDisplay( 0u ).GetClientArea() ).agent );

    editor->Destroy();
}


// Runs each listed action once through the tool manager and checks an effect of its handler, such
// as a message, a dialog title or a requested frame. Dialogs are answered by hooks and program
// starts are made to fail, so nothing waits for a user.
TEST_F( GuiManagerControl, EveryActionReachesItsHandler )
{
    // The update check asks a loopback port on which nothing listens.
    SCOPED_SITE site( "http://127.0.0.1:" + std::to_string( FAKE_WEB_SERVICE::ClosedPort() ) );
    const wxString noContainer = wxS( "The current session is not a multi-board project." );
    const QOID     unknown( QOID::BYTES{ 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x43, 0x33, 0x83, 0x33, 0x33, 0x33, 0x33,
                                         0x33, 0x33, 0x33 } );

    // No program can start: the suite's programs and the editor are nowhere.
    TEMP_DIR   empty;
    SCOPED_ENV path( wxS( "PATH" ), empty.Path() );
    Pgm().SetTextEditor( wxS( "no-such-editor" ) );

    // Created here but not opened until the loadProject case. The cases before it depend on there
    // being no active project.
    wxString              projectFile = singleProject( wxS( "amp" ), {} );
    std::vector<wxString> viewer = { empty.File( wxS( "glenvo" ) ), wxS( "a.gbr" ) };

    DIALOG_LOG            dialogs;
    LOG_CAPTURE           log;
    std::vector<wxString> fileDialogs; // the native file dialog keeps its title as its message
    dialogs.m_onDialog = [&]( wxDialog* aDialog )
    {
        if( wxFileDialog* files = dynamic_cast<wxFileDialog*>( aDialog ) )
            fileDialogs.push_back( files->GetMessage() );
    };

    struct CASE
    {
        const TOOL_ACTION*    action;
        std::function<void()> run;   ///< runs the action through the tool manager
        std::function<bool()> check; ///< what only its handler does
    };

    TOOL_MANAGER* manager = m_frame->GetToolManager();

    // Wraps an action without a parameter and expects RunAction to report it as handled. The
    // action is held by reference, which works because the actions are static objects.
    auto plain = [&]( const TOOL_ACTION& aAction )
    {
        return [&aAction, manager]()
        {
            EXPECT_TRUE( manager->RunAction( aAction ) ) << aAction.GetName();
        };
    };

    // Path and repository dialogs are answered as cancelled, by title.
    std::vector<wxString> pathTitles;
    // An empty path means cancelled, so archive and unarchive stop after the question, whose title
    // is kept for the check.
    m_frame->SetPathQuestion(
            [&]( ORVIL_MANAGER_FRAME::PATH_DIALOG, const wxString& aTitle, const wxString&, const wxString& )
            {
                pathTitles.push_back( aTitle );
                return wxString();
            } );

    int cloneAsked = 0;
    control()->SetCloneQuestion(
            [&]( ORVIL_MANAGER_CONTROL::CLONE_ANSWER& )
            {
                ++cloneAsked;
                return false;
            } );

    // The title is copied into the returned check, since the argument is gone by the time the
    // check runs. Exactly one question is allowed, so a handler that asks twice fails.
    auto pathAsked = [&]( const wxString& aTitle )
    {
        return [&pathTitles, aTitle]()
        {
            return pathTitles.size() == 1 && pathTitles[0] == aTitle;
        };
    };

    // Compares the last message only, so a handler may show others before it. The test for an
    // empty list comes first because back() needs an element.
    auto lastMessage = [&]( const wxString& aText )
    {
        return [&dialogs, aText]()
        {
            return !dialogs.m_messages.empty() && dialogs.m_messages.back() == aText;
        };
    };

    auto lastTitle = [&]( const wxString& aText )
    {
        return [&dialogs, aText]()
        {
            return !dialogs.m_titles.empty() && dialogs.m_titles.back() == aText;
        };
    };

    auto fileDialog = [&]()
    {
        return fileDialogs.size() == 1 && fileDialogs[0] == wxS( "Open Existing Project" );
    };

    auto fileDialogTitled = [&]( const wxString& aTitle )
    {
        return [&fileDialogs, aTitle]()
        {
            return fileDialogs.size() == 1 && fileDialogs[0] == aTitle;
        };
    };

    // m_created is not emptied between cases. The five cases that use this check expect five
    // different types, so an entry left by one cannot satisfy the next.
    auto created = [&]( FRAME_T aType )
    {
        return [this, aType]()
        {
            return !m_board.m_created.empty() && m_board.m_created.back() == aType;
        };
    };

    // For handlers whose failure text is not pinned down: any message box is enough. It is itself
    // the check, not a function that builds one.
    auto anyMessage = [&]()
    {
        return !dialogs.m_messages.empty();
    };

    // showLocalHistory toggles the pane, so its check compares against the state from before the
    // cases ran.
    bool historyShown = m_frame->IsLocalHistoryShown();

    // As on a fresh home: the default template folder, no template used before, so the selector
    // starts on its first template.
    Pgm().GetLocalEnvVariables()[wxS( "ORVIL_USER_TEMPLATE_DIR" )] = PATHS::GetUserTemplatesPath();

    if( ORVIL_SETTINGS* settings = Pgm().GetSettingsManager().GetAppSettings<ORVIL_SETTINGS>() )
        settings->m_RecentTemplates.clear();

    using A = ORVIL_MANAGER_ACTIONS;
    // The order matters. Cases that expect a complaint about a missing project or container come
    // before loadProject, and closeProject follows it because it needs a project to close. The
    // checks that just return true belong to actions with no effect recorded here.
    std::vector<CASE> cases = {
        // A fresh home has the built-in templates: the selector, answered with OK, takes its first
        // template, and the folder of the new project is asked for.
        { &A::newProject, plain( A::newProject ), fileDialogTitled( wxS( "New Project Folder" ) ) },
        { &A::newFromRepository, plain( A::newFromRepository ), [&]() { return cloneAsked == 1; } },
        { &A::manageSubBoards, plain( A::manageSubBoards ), lastMessage( noContainer ) },
        { &A::syncCrossBoardNets, plain( A::syncCrossBoardNets ), lastMessage( noContainer ) },
        { &A::switchSubBoard, plain( A::switchSubBoard ), lastMessage( noContainer ) },
        { &A::spawnPeerSchematic, plain( A::spawnPeerSchematic ), lastMessage( noContainer ) },
        { &A::openSubProjectSchematicById, [&]() { manager->RunAction( A::openSubProjectSchematicById, unknown ); },
          lastMessage( wxS( "Failed to open the selected sub-board's schematic editor." ) ) },
        { &A::openSubProjectPcbById, [&]() { manager->RunAction( A::openSubProjectPcbById, unknown ); },
          lastMessage( wxS( "Failed to open the selected sub-board's PCB editor." ) ) },
        { &A::editMultiBoardSchematic, plain( A::editMultiBoardSchematic ), lastMessage( noContainer ) },
        { &A::openAssemblyViewer, plain( A::openAssemblyViewer ), lastMessage( noContainer ) },
        { &A::newJobs, plain( A::newJobs ), fileDialogTitled( wxS( "Create New Jobset" ) ) },
        { &A::viewJobsets, plain( A::viewJobsets ), lastMessage( wxS( "Open or create a project first." ) ) },
        { &A::openDemoProject, plain( A::openDemoProject ), fileDialog },
        { &A::openProject, plain( A::openProject ), fileDialog },
        { &A::openJobset, plain( A::openJobset ), fileDialogTitled( wxS( "Open Jobset" ) ) },
        { &A::saveAs, plain( A::saveAs ), [&]() { return pathTitles.empty() && dialogs.m_messages.empty(); } },
        { &A::archiveProject, plain( A::archiveProject ), pathAsked( wxS( "Archive Project Files" ) ) },
        { &A::unarchiveProject, plain( A::unarchiveProject ), pathAsked( wxS( "Unzip Project" ) ) },
        { &A::restoreLocalHistory, plain( A::restoreLocalHistory ),
          lastMessage( wxS( "This project has no local history to restore from." ) ) },
        { &A::showLocalHistory, plain( A::showLocalHistory ),
          [&]() { return m_frame->IsLocalHistoryShown() != historyShown; } },
        { &A::editSchematic, plain( A::editSchematic ),
          lastMessage( wxS( "Create (or open) a project to edit a schematic." ) ) },
        { &A::editPCB, plain( A::editPCB ), lastMessage( wxS( "Create (or open) a project to edit a pcb." ) ) },
        { &A::editSymbols, plain( A::editSymbols ), created( FRAME_SYMBOL_EDITOR ) },
        { &A::editFootprints, plain( A::editFootprints ), created( FRAME_FOOTPRINT_EDITOR ) },
        { &A::showAiAssistant, plain( A::showAiAssistant ), created( FRAME_AGENT ) },
        { &A::showVersionControl, plain( A::showVersionControl ), created( FRAME_VCS ) },
        { &A::showTerminal, plain( A::showTerminal ), created( FRAME_TERMINAL ) },
        { &A::viewGerbers, plain( A::viewGerbers ), anyMessage },
        { &A::convertImage, plain( A::convertImage ), anyMessage },
        { &A::showCalculator, plain( A::showCalculator ), anyMessage },
        { &A::editDrawingSheet, plain( A::editDrawingSheet ), anyMessage },
        { &A::openTextEditor, plain( A::openTextEditor ), anyMessage },
        { &A::editOtherSch, plain( A::editOtherSch ), anyMessage },
        { &A::editOtherPCB, plain( A::editOtherPCB ), anyMessage },
        { &A::viewDroppedGerbers, [&]() { manager->RunAction( A::viewDroppedGerbers, &viewer ); }, anyMessage },
        { &A::pluginContentManager, plain( A::pluginContentManager ),
          lastTitle( wxS( "Plugin And Content Manager" ) ) },
        { &A::checkForUpdate, plain( A::checkForUpdate ),
          [&]()
          {
              // The manual check ends with a message box, answered here rather than after the test.
              UPDATE_MANAGER* updates = m_frame->GetUpdateManager();
              // The check runs in the background, so events are pumped until the update manager is
              // idle. Without an update manager the case fails.
              bool ran = updates && PumpEventsUntil( [&]() { return !updates->IsWorking(); } );
              wxTheApp->ProcessPendingEvents();
              return ran;
          } },
        { &A::loadProject, [&]() { manager->RunAction( A::loadProject, &projectFile ); },
          [&]() { return m_frame->GetProjectFileName() == projectFile; } },
        { &A::closeProject, plain( A::closeProject ), [&]() { return !m_frame->IsProjectActive(); } },
        { &A::zoomRedraw, plain( A::zoomRedraw ), []() { return true; } },
        { &A::updateMenu, [&]() { manager->RunAction( A::updateMenu, static_cast<ACTION_MENU*>( nullptr ) ); },
          []() { return true; } },
        { &A::openProjectDirectory, plain( A::openProjectDirectory ), []() { return true; } },
    };

    // Together with the count of distinct actions below, this shows that 42 different actions were
    // run and none was listed twice.
    ASSERT_EQ( cases.size(), 42u );
    std::set<const TOOL_ACTION*> distinct;

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.action->GetName() );
        distinct.insert( c.action );

        m_frame->GetStatusBar()->SetStatusText( wxEmptyString, 0 );
        // Emptied before each case so that an earlier message or title cannot satisfy a later
        // check. The clone counter is not reset, which is why its check asks for exactly 1.
        dialogs.m_messages.clear();
        dialogs.m_titles.clear();
        fileDialogs.clear();
        pathTitles.clear();

        c.run();
        EXPECT_TRUE( c.check() );
    }

    EXPECT_EQ( distinct.size(), 42u );

    // A null project name loads nothing.
    wxString* none = nullptr;
    // A typed null pointer, so RunAction gets the same parameter type as in the loadProject case.
    // The project was closed above and none may be active afterwards.
    manager->RunAction( A::loadProject, none );
    EXPECT_FALSE( m_frame->IsProjectActive() );

    if( m_frame->GetPcm() )
        m_frame->GetPcm()->StopBackgroundUpdate();

    // The program object is shared by the tests of one process, so the name of the missing editor
    // must not stay behind.
    Pgm().SetTextEditor( wxEmptyString );
}


namespace
{
/// An editor that reports the last file it opened as its document.
class DOCUMENT_EDITOR : public STAND_IN_EDITOR
{
public:
    using STAND_IN_EDITOR::STAND_IN_EDITOR;

    wxString CurrentDocumentPath() const override { return m_opened.empty() ? wxString() : m_opened.back(); }
};
} // namespace


// A document is remembered only if reopening is switched on and saving of the local settings is
// not held back. The three cases are the one that meets both conditions and the two that each
// break one.
TEST_F( GuiManagerControl, AnOpenedDocumentIsRememberedForTheNextSession )
{
    struct CASE
    {
        const char* name;
        bool        restore;
        bool        guarded;
        bool        remembered;
    };

    const CASE cases[] = {
        { "remembered", true, false, true },
        { "reopening switched off", false, false, false },
        { "local settings guarded", true, true, false },
    };

    COMMON_SETTINGS* common = Pgm().GetCommonSettings();
    // Kept to be put back at the end, as the common settings belong to the whole process. The loop
    // uses non-fatal checks, so a failing case still reaches that line.
    bool             restoreBefore = common->m_System.restore_last_session;
    openSingle( { wxS( "orvil_sch" ) } );
    ASSERT_FALSE( HasFatalFailure() );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );

        PROJECT_LOCAL_SETTINGS& local = m_frame->Prj().GetLocalSettings();
        // The first case leaves a remembered file behind. Without clearing, the two later cases
        // would find it and fail.
        local.ClearFileState();
        local.SetSaveHeld( c.guarded );
        common->m_System.restore_last_session = c.restore;

        DOCUMENT_EDITOR* editor = new DOCUMENT_EDITOR( &m_board, nullptr, FRAME_SCH, true );
        m_board.RegisterPlayer( FRAME_SCH, editor );

        EXPECT_EQ( control()->ShowPlayer( ORVIL_MANAGER_ACTIONS::editSchematic.MakeEvent() ), 0 );
        EXPECT_EQ( editor->m_opened, ( std::vector<wxString>{ designFile( wxS( "orvil_sch" ) ) } ) );

        // The state is looked up by the file's name within the project folder, not by its full
        // path.
        const PROJECT_LOCAL_SETTINGS::FILE_STATE* state = local.GetFileState( wxS( "amp.orvil_sch" ) );
        EXPECT_EQ( state != nullptr, c.remembered );

        if( state )
        {
            EXPECT_TRUE( state->open );
            EXPECT_TRUE( state->hasWindow );
            // Reads the settings file back, which proves that the entry was written to disk and
            // not just kept in memory.
            EXPECT_NE( ReadTextFile( m_dir.File( wxS( "amp/amp.orvil_prl" ) ) ).find( "amp.orvil_sch" ),
                       std::string::npos );
        }

        local.SetSaveHeld( false );
        // The switchboard is told before the frame is destroyed, so it does not keep a closing
        // editor when the next case registers its own.
        m_board.PlayerDidClose( FRAME_SCH );
        editor->Destroy();
    }

    common->m_System.restore_last_session = restoreBefore;
}

