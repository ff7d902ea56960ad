/*
 * Builds real manager frames and checks their panes, toolbar, status bar, key handling, geometry
 * and saved settings. The fixture registers a fresh ORVIL_SETTINGS for each test and hands it to
 * the module info, from where a frame picks it up while it is constructed; tests therefore change
 * settings first and call makeFrame() afterwards. Some state outlives a single test, such as the
 * common settings, the advanced configuration and the stored toolbar layouts, and the tests that
 * change it put it back themselves. Failed assertions inside the program are caught with
 * ASSERT_RECORDER where they are the expected outcome.
 */
#include <memory>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/display.h>
#include <wx/treectrl.h>

#include <advanced_config.h>
#include <background_jobs_monitor.h>
#include <build_version.h>
#include <common_settings.h>
#include <notifications_manager.h>
#include <orvil_settings.h>
#include <project.h>
#include <qostatusbar.h>
#include <settings_manager.h>
#include <window_placement.h>

#include <art/wx_aui_art.h>
#include <panel_notebook_base.h>
#include <tool/action_toolbar.h>
#include <tool/tool_action.h>
#include <tool/tool_dispatcher.h>
#include <tool/tool_interactive.h>
#include <tool/tool_manager.h>

#include <app/pgm_orvil.h>
#include <control/common_control.h>
#include <frame/orvil_manager_frame.h>
#include <frame/toolbars_orvil_manager.h>
#include <history/local_history_pane.h>
#include <tools/orvil_manager_actions.h>
#include <tree/project_tree_pane.h>

#include "assert_recorder.h"
#include "event_pump.h"
#include "test_env.h"

namespace
{
/// The frame with its closing flag reachable.
class MANAGER_TEST_FRAME : public ORVIL_MANAGER_FRAME
{
public:
    // The size passed here is not the one the frame ends up with: WindowGeometryRestoredOrFitted
    // expects either the default size or the stored one.
    MANAGER_TEST_FRAME() : ORVIL_MANAGER_FRAME( nullptr, wxS( "Nuv" ), wxDefaultPosition, wxSize( 320, 900 ) ) {}

    // Puts the frame in its closing state without closing it, so that SaveSettings can be called
    // on a live frame as if during shutdown.
    void SetClosing() { m_closing = true; }
};

/// A notebook page that may or may not agree to close.
class TEST_PAGE : public PANEL_NOTEBOOK_BASE
{
public:
    // The closable mark and the consent are independent: the mark is set on the base class once,
    // here, while the consent is what GetCanClose() answers when asked.
    TEST_PAGE( wxWindow* aParent, bool aClosable, bool aCanClose ) :
            PANEL_NOTEBOOK_BASE( aParent ),
            m_canClose( aCanClose )
    {
        SetClosable( aClosable );
    }

    bool GetCanClose() override { return m_canClose; }

private:
    bool m_canClose;
};

// The part of the name before ".press" is the name KEY_TOOL registers under. F9 is the hotkey the
// key events in the test below rely on.
TOOL_ACTION s_keyAction( TOOL_ACTION_ARGS()
        .Name( "orvil.FrameTestKeys.press" )
        .Scope( TOOL_ACTION_SCOPE::GLOBAL )
        .DefaultHotkey( WXK_F9 ) );

/// Counts the runs of s_keyAction.
class KEY_TOOL : public TOOL_INTERACTIVE
{
public:
    KEY_TOOL() : TOOL_INTERACTIVE( "orvil.FrameTestKeys" ) {}

    void Reset( RESET_REASON aReason ) override {}

    int m_runs = 0;

private:
    // Ties the action's event to onPress. Without this transition F9 would reach no handler and
    // m_runs would stay at 0.
    void setTransitions() override { Go( &KEY_TOOL::onPress, s_keyAction.MakeEvent() ); }

    int onPress( const TOOL_EVENT& aEvent )
    {
        ++m_runs;
        return 0;
    }
};

const wxString SEPARATOR = wxS( "  \u00B7  " );

// Turns a toolbar into a list of names that can be compared in one expectation, order included.
// Actions give their own name, the other items a fixed word.
std::vector<std::string> toolbarDescription( ACTION_TOOLBAR* aToolbar )
{
    std::vector<std::string> out;

    for( size_t i = 0; i < aToolbar->GetToolCount(); ++i )
    {
        wxAuiToolBarItem* item = aToolbar->FindToolByIndex( static_cast<int>( i ) );

        switch( item->GetKind() )
        {
        case wxITEM_SEPARATOR:
            out.push_back( "separator" );
            break;

        default:
            // The action lookup comes first, so an item with an action is listed by name whatever
            // its proportion. An item that is neither an action nor a stretch becomes "?", which
            // makes a comparison fail instead of hiding the item.
            if( const TOOL_ACTION* action = aToolbar->GetAction( item->GetId() ) )
                out.push_back( action->GetName() );
            else if( item->GetProportion() == 1 )
                out.push_back( "stretch" );
            else
                out.push_back( "?" );
        }
    }

    return out;
}

// The built-in layout from first to last item: eight actions, a stretch that pushes the rest to
// the far end, a separator and three more actions. A change to the default layout has to be
// repeated here.
const std::vector<std::string> DEFAULT_TOOLBAR = {
    "orvil.Control.showAiAssistant",      "orvil.Control.editSymbols",    "orvil.Control.editFootprints",
    "orvil.Control.viewGerbers",          "orvil.Control.convertImage",   "orvil.Control.showCalculator",
    "orvil.Control.editDrawingSheet",     "orvil.Control.pluginContentManager",
    "stretch",                            "separator",
    "orvil.Control.OpenProjectDirectory", "orvil.Control.showTerminal",   "orvil.Control.showVersionControl",
};
} // namespace


// Gives each test its own settings object and cleans up the frames and the project it made. Tests
// create frames through makeFrame() and, where they need one, a project through openProject().
class GuiManagerFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_settings = Pgm().GetSettingsManager().RegisterSettings( new ORVIL_SETTINGS, false );
        // Has to happen before the first makeFrame(): a frame built while the module info has no
        // settings asserts and keeps its defaults, as WithoutSettingsObjectAssertsAndKeepsDefaults
        // shows.
        ManagerProgram().GetModuleInfo().SetSettings( m_settings );
    }

    void TearDown() override
    {
        // The order matters: the frames use the settings, so they go first, then the module info
        // drops its pointer, and only then is the settings object released.
        m_frames.clear();
        ManagerProgram().GetModuleInfo().SetSettings( nullptr );
        Pgm().GetSettingsManager().FlushAndRelease( m_settings, false );

        // Unloads only what openProject() loaded. The temporary folder is still there at this
        // point, as m_projectDir is destroyed later, with the fixture.
        if( m_project )
            Pgm().GetSettingsManager().UnloadProject( &Pgm().GetSettingsManager().Prj(), false );
    }

    // The fixture owns the frame. The returned pointer stays valid when more frames are added,
    // because the vector moves the unique_ptr and not the frame, but it dangles after
    // m_frames.clear().
    MANAGER_TEST_FRAME* makeFrame()
    {
        m_frames.push_back( std::make_unique<MANAGER_TEST_FRAME>() );
        return m_frames.back().get();
    }

    /// Opens a project in a folder with a few files, as the settings manager's active project.
    wxString openProject()
    {
        // Kept in the fixture so that the files outlive this call. The checks below are EXPECT and
        // not ASSERT because ASSERT can only be used in a function that returns void.
        m_projectDir = std::make_unique<TEMP_DIR>();
        wxString file = m_projectDir->File( wxS( "demo.orvil_pro" ) );
        EXPECT_TRUE( WriteTextFile( file, "{}" ) );
        EXPECT_TRUE( WriteTextFile( m_projectDir->File( wxS( "demo.orvil_sch" ) ), "" ) );
        Pgm().GetSettingsManager().LoadProject( file, true );
        // Tells TearDown() that there is a project to unload.
        m_project = true;
        return file;
    }

    ORVIL_SETTINGS*                          m_settings = nullptr;
    std::vector<std::unique_ptr<MANAGER_TEST_FRAME>> m_frames;
    std::unique_ptr<TEMP_DIR>                m_projectDir;
    bool                                     m_project = false;
};


TEST_F( GuiManagerFrame, NamedFrameWithItsPanes )
{
    MANAGER_TEST_FRAME* frame = makeFrame();

    EXPECT_EQ( frame->GetName(), wxS( "OrvilFrame" ) );
    EXPECT_EQ( frame->GetFrameType(), FRAME_PROJECT_MANAGER );
    EXPECT_EQ( frame->GetTitle(), wxS( "Nuv " ) + GetNuvVersion() );
    EXPECT_EQ( frame->GetApplicationTitle(), wxS( "Nuv" ) );
    EXPECT_TRUE( frame->HasFlag( wxWANTS_CHARS ) );
    // Tool events are aimed at the project tree, as the frame has no drawing canvas.
    EXPECT_EQ( frame->GetToolCanvas(), frame->GetProjectTreePane() );

    wxAuiManager& aui = frame->GetAuiManager();
    EXPECT_EQ( aui.GetManagedWindow(), frame );
    EXPECT_EQ( aui.GetFlags(), static_cast<unsigned>( wxAUI_MGR_LIVE_RESIZE ) );
    EXPECT_NE( dynamic_cast<WX_AUI_DOCK_ART*>( aui.GetArtProvider() ), nullptr );
    // The editors' notebook, hidden while it has no pages, is made when first asked for.
    EXPECT_FALSE( aui.GetPane( wxS( "Editors" ) ).IsOk() );

    struct PANE
    {
        const char* name;
        wxWindow*   window;
        int         direction;
        int         layer;
        bool        shown;
        bool        captionShown;
        const char* caption;
        bool        toolbar;
        bool        floatable;
        bool        movable;
        bool        closeButton;
    };

    // Filling this table calls GetEditorsNotebook(), which creates the "Editors" pane. The check
    // that the pane doesn't exist yet must therefore stay above it, and the count below includes
    // it.
    const PANE panes[] = {
        { "TopMainToolbar", frame->GetToolbar( TOOLBAR_LOC::TOP_MAIN ), wxAUI_DOCK_LEFT, 2, true, false, "", true,
          true, false, true },
        { "LocalHistory", frame->GetLocalHistoryPane(), wxAUI_DOCK_LEFT, 1, false, true, "Local History", false,
          false, false, true },
        { "Editors", frame->GetEditorsNotebook(), wxAUI_DOCK_RIGHT, 1, false, false, "Editors", false, true, true,
          true },
        { "ProjectTree", frame->GetProjectTreePane(), wxAUI_DOCK_CENTER, 0, true, false, "Project Files", false,
          false, false, false },
    };

    // Four panes and no more: a pane added to the frame without a row here fails at this line.
    EXPECT_EQ( aui.GetAllPanes().GetCount(), std::size( panes ) );

    for( const PANE& p : panes )
    {
        wxAuiPaneInfo& info = aui.GetPane( wxString::FromUTF8( p.name ) );
        // For an unknown name GetPane() returns a shared null pane, so the test stops here instead
        // of comparing the fields of that one.
        ASSERT_TRUE( info.IsOk() ) << p.name;
        EXPECT_EQ( info.window, p.window ) << p.name;
        EXPECT_EQ( info.dock_direction, p.direction ) << p.name;
        EXPECT_EQ( info.dock_layer, p.layer ) << p.name;
        EXPECT_EQ( info.IsShown(), p.shown ) << p.name;
        EXPECT_EQ( info.HasCaption(), p.captionShown ) << p.name;
        EXPECT_EQ( info.caption, wxString::FromUTF8( p.caption ) ) << p.name;
        EXPECT_EQ( info.IsToolbar(), p.toolbar ) << p.name;
        EXPECT_EQ( info.IsFloatable(), p.floatable ) << p.name;
        EXPECT_EQ( info.IsMovable(), p.movable ) << p.name;
        EXPECT_EQ( info.HasCloseButton(), p.closeButton ) << p.name;
        EXPECT_FALSE( info.HasGripper() ) << p.name;
        // Only the toolbar's row may have a border; for that pane the condition is false whatever
        // HasBorder() says.
        EXPECT_FALSE( info.HasBorder() && !p.toolbar ) << p.name;
    }

    EXPECT_TRUE( aui.GetPane( wxS( "TopMainToolbar" ) ).IsDocked() );
    EXPECT_TRUE( aui.GetPane( wxS( "TopMainToolbar" ) ).IsFixed() == false );
    // The two flags differ: optionDockFixed takes the resize sash from the dock that holds the
    // toolbar, while the pane itself stays resizable. IsFixed() is the opposite of IsResizable()
    // and so is false.
    EXPECT_TRUE( aui.GetPane( wxS( "TopMainToolbar" ) ).HasFlag( wxAuiPaneInfo::optionDockFixed ) );
    EXPECT_TRUE( aui.GetPane( wxS( "TopMainToolbar" ) ).IsResizable() );
    EXPECT_TRUE( aui.GetPane( wxS( "Editors" ) ).IsResizable() );
    EXPECT_TRUE( aui.GetPane( wxS( "ProjectTree" ) ).IsResizable() );

    wxAuiNotebook* notebook = frame->GetEditorsNotebook();
    EXPECT_NE( dynamic_cast<WX_AUI_TAB_ART*>( notebook->GetArtProvider() ), nullptr );

    for( long style : { wxAUI_NB_TOP, wxAUI_NB_TAB_MOVE, wxAUI_NB_SCROLL_BUTTONS, wxAUI_NB_CLOSE_ON_ALL_TABS } )
        EXPECT_TRUE( notebook->HasFlag( style ) ) << style;

    EXPECT_EQ( aui.GetPane( wxS( "ProjectTree" ) ).min_size, wxSize( 0, 80 ) );
    // The minimum is given for the client area, 40 by 200, and converted, because GetMinSize()
    // speaks of the whole window with its decorations.
    EXPECT_EQ( frame->GetMinSize(), frame->ClientToWindowSize( wxSize( 40, 200 ) ) );
}


TEST_F( GuiManagerFrame, ToolManagerWorksOnTheFrameAndTakesItsKeys )
{
    MANAGER_TEST_FRAME*   frame = makeFrame();
    TOOL_MANAGER* manager = frame->GetToolManager();
    ASSERT_NE( manager, nullptr );

    // The manager frame edits no document, so model, view and view controls are null. Tools that
    // run here can't count on them.
    EXPECT_EQ( manager->GetModel(), nullptr );
    EXPECT_EQ( manager->GetView(), nullptr );
    EXPECT_EQ( manager->GetViewControls(), nullptr );
    EXPECT_EQ( manager->GetSettings(), m_settings );
    EXPECT_EQ( manager->GetToolHolder(), static_cast<TOOLS_HOLDER*>( frame ) );
    EXPECT_NE( dynamic_cast<ORVIL_MANAGER_ACTIONS*>( frame->GetActions() ), nullptr );
    ASSERT_NE( frame->GetToolDispatcher(), nullptr );

    // The suite's control tool is registered under its own name and answers the common actions.
    EXPECT_NE( dynamic_cast<COMMON_CONTROL*>( manager->FindTool( std::string( "common.SuiteControl" ) ) ),
               nullptr );

    KEY_TOOL* tool = new KEY_TOOL;
    // The tool joins a manager that the frame has already set up, and InitTools() follows before
    // the first key is sent.
    manager->RegisterTool( tool );
    manager->InitTools();

    struct CASE
    {
        wxEventType type;
        int         key;
        int         runs;    ///< of the tool, afterwards
        bool        skipped; ///< the toolkit goes on with the key
    };

    // The run count adds up over the rows: F9 as a char hook makes it 1, F9 as a plain char makes
    // it 2, and F11, which no action takes here, leaves it at 2 and is skipped so that the toolkit
    // can go on with it. Reordering the rows changes the expected numbers.
    const CASE cases[] = {
        { wxEVT_CHAR_HOOK, WXK_F9, 1, false },
        { wxEVT_CHAR, WXK_F9, 2, false },
        { wxEVT_CHAR_HOOK, WXK_F11, 2, true },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.type == wxEVT_CHAR ? "char" : "char hook" );

        wxKeyEvent key( c.type );
        key.m_keyCode = c.key;
        key.SetEventObject( frame );
        // Handled synchronously, so the counter and the skipped flag can be read straight after
        // the call.
        frame->ProcessWindowEvent( key );

        EXPECT_EQ( tool->m_runs, c.runs );
        EXPECT_EQ( key.GetSkipped(), c.skipped );
    }

    // The dispatcher lets go of the frame's keys when the frame goes.
    m_frames.clear();
}


TEST_F( GuiManagerFrame, StatusBarAndDroppedFileKinds )
{
    MANAGER_TEST_FRAME*  frame = makeFrame();
    QOSTATUSBAR* statusBar = frame->GetQoStatusBar();
    ASSERT_NE( statusBar, nullptr );

    // Without a project the part before the first separator is empty. With one, the project's full
    // path is put in front of this same text, as checked further down.
    wxString expected = SEPARATOR + wxS( "Single-Board" ) + SEPARATOR + wxS( "Nuv " ) + GetNuvVersion();
    EXPECT_EQ( statusBar->GetFieldsCount(), 1 );
    EXPECT_EQ( statusBar->GetFullFieldText( 0 ), expected ) << "no project: the text starts with the separator";
    EXPECT_EQ( statusBar->GetToolTipText(), expected );
    EXPECT_EQ( statusBar->GetQoStyle(), 27 );

    // Signed out, the account control asks to sign in.
    ASSERT_NE( statusBar->GetAccountLabelButton(), nullptr );
    ASSERT_NE( statusBar->GetProfileButton(), nullptr );
    EXPECT_EQ( statusBar->GetLabelButtonText(), wxS( "Sign In" ) );
    EXPECT_TRUE( statusBar->GetAccountLabelButton()->IsShown() );
    EXPECT_FALSE( statusBar->GetProfileButton()->IsShown() );

    auto listed = []( const std::vector<QOSTATUSBAR*>& aBars, QOSTATUSBAR* aBar )
    {
        return std::find( aBars.begin(), aBars.end(), aBar ) != aBars.end();
    };

    EXPECT_TRUE( listed( GetBackgroundJobMonitor().StatusBars(), statusBar ) );
    EXPECT_TRUE( listed( GetNotificationsManager().StatusBars(), statusBar ) );

    const std::map<wxString, const TOOL_ACTION*> extensions = {
        { wxS( "orvil_pro" ), &ORVIL_MANAGER_ACTIONS::loadProject },
        { wxS( "pro" ), &ORVIL_MANAGER_ACTIONS::loadProject },
        { wxS( "gbr" ), &ORVIL_MANAGER_ACTIONS::viewDroppedGerbers },
        { wxS( "gbrjob" ), &ORVIL_MANAGER_ACTIONS::viewDroppedGerbers },
        { wxS( "drl" ), &ORVIL_MANAGER_ACTIONS::viewDroppedGerbers },
    };

    // The whole map is compared, so an extension too many fails as well as a missing one. The
    // values are pointers to the static actions, not copies of them.
    EXPECT_EQ( frame->GetAcceptedExtensions(), extensions );

    wxString projectFile = openProject();
    // The project was opened after the frame was built, so the text is refreshed explicitly before
    // it is read.
    frame->UpdateStatusBarText();
    EXPECT_EQ( statusBar->GetFullFieldText( 0 ), projectFile + expected );

    // Destroys the frame and its status bar. From here on statusBar is a dangling pointer that may
    // only be compared by address, which is all that listed() does.
    m_frames.clear();
    EXPECT_FALSE( listed( GetBackgroundJobMonitor().StatusBars(), statusBar ) ) << "unregistered with the frame";
    EXPECT_FALSE( listed( GetNotificationsManager().StatusBars(), statusBar ) );
}


TEST_F( GuiManagerFrame, StatusTextFitsTheWidthOnceShown )
{
    MANAGER_TEST_FRAME* frame = makeFrame();
    QOSTATUSBAR*        statusBar = frame->GetQoStatusBar();
    ASSERT_NE( statusBar, nullptr );
    openProject();
    frame->UpdateStatusBarText();
    frame->Show();

    wxString full = statusBar->GetFullFieldText( 0 );
    // Resizes the frame and returns the text then shown. The text is fitted while events are
    // handled, so the lambda waits until it differs from the one read just after the resize. If it
    // never changes, the wait runs to its limit and the current text is returned.
    auto     shownAt = [&]( int aWidth )
    {
        frame->SetSize( wxSize( aWidth, 600 ) );
        wxString before = statusBar->GetStatusText( 0 );
        PumpEventsUntil( [&]() { return statusBar->GetStatusText( 0 ) != before; }, 2000 );
        return statusBar->GetStatusText( 0 );
    };

    wxString narrow = shownAt( 300 );
    EXPECT_LT( narrow.length(), full.length() );
    // Accepts three dots as well as the single ellipsis character.
    EXPECT_TRUE( narrow.Contains( wxS( "..." ) ) || narrow.Contains( wxS( "\u2026" ) ) ) << narrow;
    // Widening brings the full text back, so the shortened text must not replace the stored one.
    EXPECT_EQ( shownAt( 1600 ), full );
}


TEST_F( GuiManagerFrame, HiddenVersionLeavesItOutOfTitleAndStatus )
{
    ADVANCED_CFG& cfg = ADVANCED_CFG::GetCfg();
    // The configuration object is shared by the whole program. The flag is set only while the
    // frame is constructed, which is when title and status text are composed, and is cleared
    // before the first check so that a failure can't leave it on for later tests.
    cfg.m_HideVersionFromTitle = true;
    MANAGER_TEST_FRAME* frame = makeFrame();
    cfg.m_HideVersionFromTitle = false;

    EXPECT_EQ( frame->GetTitle(), wxS( "Nuv" ) );
    EXPECT_EQ( frame->GetQoStatusBar()->GetFullFieldText( 0 ), SEPARATOR + wxS( "Single-Board" ) + SEPARATOR + wxS( "Nuv" ) );
}


TEST_F( GuiManagerFrame, MainToolbarHasTheDefaultLayout )
{
    MANAGER_TEST_FRAME*     frame = makeFrame();
    ACTION_TOOLBAR* toolbar = frame->GetToolbar( TOOLBAR_LOC::TOP_MAIN );
    ASSERT_NE( toolbar, nullptr );

    for( TOOLBAR_LOC other : { TOOLBAR_LOC::LEFT, TOOLBAR_LOC::TOP_AUX, TOOLBAR_LOC::RIGHT } )
        EXPECT_EQ( frame->GetToolbar( other ), nullptr ) << static_cast<int>( other );

    EXPECT_TRUE( toolbar->HasFlag( wxAUI_TB_VERTICAL ) );
    EXPECT_NE( dynamic_cast<WX_AUI_TOOLBAR_ART*>( toolbar->GetArtProvider() ), nullptr );
    EXPECT_EQ( toolbarDescription( toolbar ), DEFAULT_TOOLBAR );

    // GetAction() finds an action by item id, so two items with the same id would be taken for the
    // same action. insert() reports a repeated id with second == false.
    std::set<int> ids;

    for( size_t i = 0; i < toolbar->GetToolCount(); ++i )
    {
        wxAuiToolBarItem* item = toolbar->FindToolByIndex( static_cast<int>( i ) );

        if( const TOOL_ACTION* action = toolbar->GetAction( item->GetId() ) )
        {
            EXPECT_TRUE( ids.insert( item->GetId() ).second ) << action->GetName() << " shares its id";
            EXPECT_EQ( item->GetShortHelp(), action->GetButtonTooltip() );
            EXPECT_TRUE( item->GetBitmapBundle().IsOk() ) << action->GetName();
        }
    }

    ORVIL_MANAGER_TOOLBAR_SETTINGS* settings = dynamic_cast<ORVIL_MANAGER_TOOLBAR_SETTINGS*>( frame->GetToolbarSettings() );
    ASSERT_NE( settings, nullptr );
    EXPECT_EQ( settings->GetFilename(), wxS( "orvil-toolbars" ) );
    EXPECT_EQ( settings->GetFullFilename(), wxS( "orvil-toolbars.json" ) );

    // No default layout exists for these places, which agrees with the null toolbars above.
    for( TOOLBAR_LOC other : { TOOLBAR_LOC::LEFT, TOOLBAR_LOC::TOP_AUX, TOOLBAR_LOC::RIGHT } )
        EXPECT_FALSE( settings->DefaultToolbarConfiguration( other ) ) << static_cast<int>( other );
}


TEST_F( GuiManagerFrame, SecondFrameReusesStoredToolbarSettings )
{
    MANAGER_TEST_FRAME* first = makeFrame();
    MANAGER_TEST_FRAME* second = makeFrame();

    // Asked for after both frames exist: the settings manager holds one toolbar settings object,
    // and both frames must point to it instead of having their own.
    TOOLBAR_SETTINGS* shared = Pgm().GetSettingsManager().GetAppSettings<ORVIL_MANAGER_TOOLBAR_SETTINGS>();
    ASSERT_NE( shared, nullptr );
    EXPECT_EQ( first->GetToolbarSettings(), shared );
    EXPECT_EQ( second->GetToolbarSettings(), shared );

    // A stored layout is used once custom toolbars are allowed.
    TOOLBAR_CONFIGURATION custom;
    custom.AppendAction( ORVIL_MANAGER_ACTIONS::showTerminal.GetName() )
            .AppendSeparator()
            .AppendAction( ORVIL_MANAGER_ACTIONS::showCalculator.GetName() );
    shared->m_Toolbars[TOOLBAR_LOC::TOP_MAIN] = custom;

    // The stored layout is already there, but m_CustomToolbars is still off, so a new frame must
    // ignore it.
    MANAGER_TEST_FRAME* builtIn = makeFrame();
    EXPECT_EQ( toolbarDescription( builtIn->GetToolbar( TOOLBAR_LOC::TOP_MAIN ) ), DEFAULT_TOOLBAR );

    // Read while a frame builds its toolbar, hence a further frame. The flag needs no reset, as
    // m_settings is new for each test.
    m_settings->m_CustomToolbars = true;
    MANAGER_TEST_FRAME* customised = makeFrame();
    EXPECT_EQ( toolbarDescription( customised->GetToolbar( TOOLBAR_LOC::TOP_MAIN ) ),
               ( std::vector<std::string>{ "orvil.Control.showTerminal", "separator", "orvil.Control.showCalculator" } ) );

    // The layouts belong to the settings manager and not to the fixture, so they would otherwise
    // still be there for the next test.
    shared->m_Toolbars.clear();
}


TEST_F( GuiManagerFrame, ToolbarSkipsToolsWithoutAction )
{
    MANAGER_TEST_FRAME*     frame = makeFrame();
    ACTION_TOOLBAR* toolbar = frame->GetToolbar( TOOLBAR_LOC::TOP_MAIN );

    TOOLBAR_CONFIGURATION config;
    config.AppendAction( "orvil.Control.nosuch" ).AppendAction( ORVIL_MANAGER_ACTIONS::showTerminal.GetName() );

    // Created after the frame, so that it records what ApplyConfiguration() raises and not
    // something from the construction.
    ASSERT_RECORDER recorder;
    toolbar->ApplyConfiguration( config );

    EXPECT_TRUE( recorder.Has( wxS( "ApplyConfiguration" ), wxS( "\"Assert failure\"" ), wxS( "Unable to find toolbar tool orvil.Control.nosuch" ) ) )
            << recorder.Describe();
    // The unknown name is reported and dropped, and the action after it is still added: one bad
    // entry doesn't cost the rest of the toolbar.
    EXPECT_EQ( toolbarDescription( toolbar ), std::vector<std::string>{ "orvil.Control.showTerminal" } );
}


TEST_F( GuiManagerFrame, LocalHistoryPaneFollowsSavedFlagAndToggles )
{
    for( bool saved : { false, true } )
    {
        // Set before makeFrame(), because the frame takes the pane's first state from this flag.
        // For false the pane then goes hidden, shown, hidden; for true it goes shown, hidden,
        // shown.
        m_settings->m_ShowHistoryPanel = saved;
        MANAGER_TEST_FRAME*    frame = makeFrame();
        wxAuiPaneInfo& pane = frame->GetAuiManager().GetPane( wxS( "LocalHistory" ) );

        EXPECT_EQ( frame->GetLocalHistoryShown(), saved );
        EXPECT_EQ( pane.IsShown(), saved );

        frame->ToggleLocalHistory();
        EXPECT_EQ( pane.IsShown(), !saved );
        // The pane's own flag and the window's visibility are separate; if the layout weren't
        // updated after the toggle, only the first would follow.
        EXPECT_EQ( frame->GetLocalHistoryPane()->IsShown(), !saved );

        frame->ToggleLocalHistory();
        EXPECT_EQ( pane.IsShown(), saved );
    }
}


TEST_F( GuiManagerFrame, WindowGeometryRestoredOrFitted )
{
    MANAGER_TEST_FRAME* fitted = makeFrame();
    wxRect      rect = fitted->GetRect();
    wxRect      area = wxDisplay( 0u ).GetClientArea();

    // No saved size: the manager's default size, within the display, centred.
    wxSize wanted = FrameDefaultSize( FRAME_PROJECT_MANAGER );
    // Width and height are limited separately. A default 1000 wide on an area 800 wide gives 800,
    // and the height is left alone if it fits.
    EXPECT_EQ( rect.GetSize(), wxSize( std::min( wanted.x, area.width ), std::min( wanted.y, area.height ) ) );
    EXPECT_LE( rect.height, area.height );
    // The tolerance of 2 covers the integer halves on both sides, such as 501 / 2 giving 250.
    EXPECT_NEAR( rect.x + rect.width / 2, area.x + area.width / 2, 2 );
    EXPECT_NEAR( rect.y + rect.height / 2, area.y + area.height / 2, 2 );

    // The placement is read when a frame is built, so it affects the next frame and not the one
    // above.
    m_settings->m_Window.placement.width = 500;
    m_settings->m_Window.placement.height = 600;
    m_settings->m_Window.placement.x = 30;
    m_settings->m_Window.placement.y = 40;

    MANAGER_TEST_FRAME* restored = makeFrame();
    EXPECT_EQ( restored->GetSize(), wxSize( 500, 600 ) );
    EXPECT_EQ( restored->GetPosition(), wxPoint( 30, 40 ) );
}


TEST_F( GuiManagerFrame, SaveSettingsKeepsOpenProjectsWhileClosing )
{
    m_settings->m_LeftWinWidth = 123;
    MANAGER_TEST_FRAME* frame = makeFrame();
    EXPECT_EQ( frame->GetProjectTreeWidth(), 123 );

    wxString project = openProject();
    frame->ToggleLocalHistory();

    // A leftover entry that the save must replace, not extend, with the one project that is open
    // now.
    m_settings->m_OpenProjects = { wxS( "/elsewhere/old.orvil_pro" ) };
    frame->SaveSettings( m_settings );
    EXPECT_EQ( m_settings->m_OpenProjects, std::vector<wxString>{ project } );
    EXPECT_TRUE( m_settings->m_ShowHistoryPanel );
    // The width saved is the one the tree pane really has, which needn't be the 123 loaded at the
    // start.
    EXPECT_EQ( m_settings->m_LeftWinWidth, frame->GetProjectTreePane()->GetSize().x );
    EXPECT_EQ( m_settings->m_Window.placement.width, frame->GetSize().x );

    m_settings->m_OpenProjects = { wxS( "/elsewhere/old.orvil_pro" ) };
    // With the closing flag set, SaveSettings leaves m_OpenProjects as it finds it. The project is
    // still open here, so without that rule its path would replace the entry again.
    frame->SetClosing();
    frame->SaveSettings( m_settings );
    EXPECT_EQ( m_settings->m_OpenProjects, std::vector<wxString>{ wxS( "/elsewhere/old.orvil_pro" ) } );
}


TEST_F( GuiManagerFrame, WithoutSettingsObjectAssertsAndKeepsDefaults )
{
    // Takes away the settings that SetUp() installed. TearDown() sets the same null pointer again
    // and releases m_settings as usual.
    ManagerProgram().GetModuleInfo().SetSettings( nullptr );
    m_settings->m_LeftWinWidth = 77;

    // Has to exist before makeFrame(), as the assertions are raised during construction.
    ASSERT_RECORDER recorder;
    MANAGER_TEST_FRAME*     frame = makeFrame();

    EXPECT_TRUE( recorder.Has( wxS( "config" ), wxS( "ret" ) ) ) << recorder.Describe();
    EXPECT_TRUE( recorder.Has( wxS( "LoadSettings" ), wxS( "settings" ) ) ) << recorder.Describe();
    EXPECT_EQ( frame->config(), nullptr );
    // The 77 put into m_settings must not show up: the frame can't reach that object and stays
    // with its default of 250.
    EXPECT_EQ( frame->GetProjectTreeWidth(), 250 ) << "defaults kept";
    EXPECT_NE( frame->GetToolbar( TOOLBAR_LOC::TOP_MAIN ), nullptr ) << "the frame is built all the same";

    // The frame has asserted several times by now, and config() was called once more above.
    // Clearing leaves only what SaveSettings() adds.
    recorder.Clear();
    COMMON_SETTINGS other;
    APP_SETTINGS_BASE wrongKind( wxS( "other-program" ), 1 );
    // The object is valid but isn't an ORVIL_SETTINGS, so SaveSettings has to test the type and
    // give up with an assertion.
    frame->SaveSettings( &wrongKind );
    EXPECT_TRUE( recorder.Has( wxS( "SaveSettings" ), wxS( "settings" ) ) ) << recorder.Describe();
}


TEST_F( GuiManagerFrame, NotebookPageCloseNeedsClosableMarkAndConsent )
{
    MANAGER_TEST_FRAME* frame = makeFrame();
    openProject();
    // The project's local settings file serves as the sign that the handler stored the state: it
    // is there after a close request only if something was written.
    wxString localSettings = m_projectDir->File( wxS( "demo.orvil_prl" ) );

    struct CASE
    {
        const char* what;
        int         kind; // 0 plain panel, 1 suite page
        bool        closable;
        bool        canClose;
        bool        allowed;
        bool        stored;
    };

    // The second row shows the order of steps: the state is stored although the page then refuses.
    // A suite page without the mark is refused with nothing stored, and a page of another class is
    // let go, also with nothing stored.
    const CASE cases[] = {
        { "closable and willing", 1, true, true, true, true },
        { "closable but refusing", 1, true, false, false, true },
        { "without the closable mark", 1, false, true, false, false },
        { "not a suite page", 0, false, false, true, false },
    };

    wxAuiNotebook* notebook = frame->GetEditorsNotebook();

    for( const CASE& c : cases )
    {
        // Removes the file of the previous row, so that its existence says something about this
        // row only.
        if( wxFileName::FileExists( localSettings ) )
            wxRemoveFile( localSettings );

        wxWindow* page = c.kind ? static_cast<wxWindow*>( new TEST_PAGE( notebook, c.closable, c.canClose ) )
                                : new wxPanel( notebook );
        notebook->AddPage( page, wxString::FromUTF8( c.what ) );

        // The event is made by hand and passed straight to the handler. A notify event is allowed
        // until somebody vetoes it, so IsAllowed() tells whether the handler objected.
        wxAuiNotebookEvent event( wxEVT_AUINOTEBOOK_PAGE_CLOSE, notebook->GetId() );
        event.SetSelection( notebook->GetPageIndex( page ) );
        event.SetEventObject( notebook );
        frame->onNotebookPageCloseRequest( event );
        // Lets work that was queued during the request finish before the file is looked for.
        wxTheApp->ProcessPendingEvents();

        EXPECT_EQ( event.IsAllowed(), c.allowed ) << c.what;
        EXPECT_EQ( wxFileName::FileExists( localSettings ), c.stored ) << c.what;

        // The handler only answers the request, and the notebook never saw the event, so the page
        // is still there even when closing was allowed and has to be removed here.
        notebook->DeletePage( notebook->GetPageIndex( page ) );
    }
}


TEST_F( GuiManagerFrame, CommonSettingsChangesRebuildToolbarOrTree )
{
    MANAGER_TEST_FRAME* frame = makeFrame();
    openProject();

    COMMON_SETTINGS* common = Pgm().GetCommonSettings();
    int              oldSize = common->m_ToolbarIconSize;
    wxTreeCtrl*      tree = frame->GetProjectTreePane()->GetTreeCtrl();

    // Fetches the toolbar anew at each call, because a settings change may rebuild it and an older
    // pointer would no longer be the frame's toolbar.
    auto firstIconSize = [&]()
    {
        ACTION_TOOLBAR*   toolbar = frame->GetToolbar( TOOLBAR_LOC::TOP_MAIN );
        wxAuiToolBarItem* item = toolbar->FindToolByIndex( 0 );
        return item->GetBitmapBundle().GetDefaultSize();
    };

    // Layout-only changes leave the tree alone.
    common->m_ToolbarIconSize = 32;
    frame->CommonSettingsChanged( 2 );
    EXPECT_EQ( firstIconSize(), wxSize( 32, 32 ) );
    // The project was opened after the frame was built and the tree hasn't been filled since. A
    // count of zero thus proves that this change didn't rebuild it.
    EXPECT_EQ( tree->GetCount(), 0u );
    // After a rebuild the docking manager must point to the toolbar the frame now has, not to the
    // window it replaced.
    EXPECT_EQ( frame->GetAuiManager().GetPane( wxS( "TopMainToolbar" ) ).window,
               frame->GetToolbar( TOOLBAR_LOC::TOP_MAIN ) );

    common->m_ToolbarIconSize = 16;
    frame->CommonSettingsChanged( 0 );
    EXPECT_EQ( firstIconSize(), wxSize( 16, 16 ) );
    EXPECT_GT( tree->GetCount(), 0u ) << "other changes rebuild the project tree";
    EXPECT_EQ( frame->GetAuiManager().GetPane( wxS( "TopMainToolbar" ) ).window,
               frame->GetToolbar( TOOLBAR_LOC::TOP_MAIN ) );

    // The common settings are shared by the whole program, so the size found at the start is put
    // back for the tests that follow.
    common->m_ToolbarIconSize = oldSize;
}
