// The control tool in a frame with a tool manager, answering the common actions against a
// switchboard, modules and editor frames that record what they are asked.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <api_plugin_manager.h>
#include <common_settings.h>
#include <control/common_control.h>
#include <dialogs/dialog_configure_paths.h>
#include <eda_base_frame.h>
#include <launch_external.h>
#include <origin_transforms.h>
#include <pgm_base.h>
#include <qoface.h>
#include <qostatusbar.h>
#include <qoway.h>
#include <tool/actions.h>
#include <tool/tool_manager.h>
#include <version_info.h>
#include <wx_grid.h>

#include "assert_recorder.h"
#include "control_test_support.h"
#include "event_pump.h"
#include "modal_capture.h"
#include "test_env.h"

namespace
{
typedef std::vector<std::string> JOURNAL;

// Kept at namespace scope so that it outlives each frame built with it.
const EDA_IU_SCALE controlScale( 1000000.0 );


/// A module that records the windows asked of it; it can fail with an exception instead.
class FAKE_QOFACE : public QOFACE
{
public:
    // Takes references to the fixture's pointers, not their values: the fakes are built before any
    // frame exists, and Frame() fills in the expected parent and router later.
    FAKE_QOFACE( JOURNAL& aJournal, wxWindow*& aExpectedParent, QOWAY*& aExpectedQoway ) :
            m_journal( aJournal ),
            m_parent( aExpectedParent ),
            m_qoway( aExpectedQoway )
    {
    }

    bool OnQofaceStart( PGM_BASE*, int, QOWAY* ) override { return true; }
    void OnQofaceEnd() override {}
    void* IfaceOrAddress( int ) override { return nullptr; }

    wxWindow* CreateQoWindow( wxWindow* aParent, int aClassId, QOWAY* aQoway, int aCtlBits ) override
    {
        // Written before the throw below, so a failing request still leaves its line in the
        // journal. Parent and router are compared here and noted as words, as their addresses
        // change from run to run.
        m_journal.push_back( "window " + std::to_string( aClassId ) + ( aParent == m_parent ? " parent" : " other parent" )
                             + ( aQoway == m_qoway ? " router" : " other router" ) + " bits "
                             + std::to_string( aCtlBits ) );

        if( m_throw )
            throw std::runtime_error( "the module failed" );

        // Null is enough, since the tests judge the request and not a window.
        return nullptr;
    }

    bool m_throw = false;

private:
    JOURNAL&   m_journal;
    wxWindow*& m_parent;
    QOWAY*&    m_qoway;
};


/// A switchboard that records what the tool asks and answers with the test's modules and frames.
class CONTROL_RECORDING_QOWAY : public QOWAY
{
public:
    explicit CONTROL_RECORDING_QOWAY( JOURNAL& aJournal ) : m_journal( aJournal ) {}

    QOFACE* QoFACE( FACE_T aFace, bool aDoLoad ) override
    {
        // Each request is noted, whether or not a module is found, along with whether loading was
        // allowed.
        m_journal.push_back( "module " + std::to_string( aFace ) + ( aDoLoad ? " load" : " no load" ) );

        // A module already loaded is handed out even when loading is not allowed. Asking count()
        // first avoids creating an empty entry through operator[].
        if( m_loaded.count( aFace ) )
            return m_loaded[aFace];

        // Loading moves the module into the loaded set, so a later request finds it there. A "no
        // load" request for a module that is merely loadable falls through to null.
        if( aDoLoad && m_loadable.count( aFace ) )
            return m_loaded[aFace] = m_loadable[aFace];

        return nullptr;
    }

    wxWindow* Player( FRAME_T aFrameType, bool aDoCreate, wxTopLevelWindow* aParent ) override
    {
        // For a footprint editor asked for without a parent this reads "player 9 create no
        // parent".
        m_journal.push_back( "player " + std::to_string( aFrameType ) + ( aDoCreate ? " create" : " find" )
                             + ( aParent ? " parent" : " no parent" ) );
        // A type the test has not supplied gives null, which stands for an editor that cannot be
        // created.
        return m_players.count( aFrameType ) ? m_players[aFrameType] : nullptr;
    }

    void CommonSettingsChanged( int aFlags ) override { m_journal.push_back( "settings " + std::to_string( aFlags ) ); }

    void OnOrvilExit() override { m_journal.push_back( "exit" ); }

    std::map<FACE_T, QOFACE*>     m_loaded;   ///< modules loaded already
    std::map<FACE_T, QOFACE*>     m_loadable; ///< modules that a load request gets
    std::map<FRAME_T, wxWindow*>  m_players;

private:
    JOURNAL& m_journal;
};


/// Records how it is brought forward; never really takes the focus.
template <class BASE>
class FORWARD_RECORDER : public BASE
{
public:
    // The journal and the name come first; the remaining arguments go unchanged to the constructor
    // of the frame or dialog.
    template <typename... ARGS>
    FORWARD_RECORDER( JOURNAL& aJournal, const std::string& aName, ARGS&&... aArgs ) :
            BASE( std::forward<ARGS>( aArgs )... ),
            m_journal( aJournal ),
            m_name( aName )
    {
    }

    bool IsIconized() const override { return m_iconized; }

    // Notes the request and changes a flag without touching the real window, so the outcome does
    // not depend on a window manager.
    void Iconize( bool aIconize = true ) override
    {
        m_journal.push_back( m_name + ( aIconize ? " iconize" : " restore" ) );
        m_iconized = aIconize;
    }

    void Raise() override { m_journal.push_back( m_name + " raise" ); }
    void SetFocus() override { m_journal.push_back( m_name + " focus" ); }

    bool m_iconized = false;

private:
    JOURNAL&    m_journal;
    std::string m_name;
};


typedef FORWARD_RECORDER<wxFrame>  EDITOR_FRAME;
typedef FORWARD_RECORDER<wxDialog> BLOCKING_DIALOG;


/// A frame that holds the control tool in its tool manager.
class CONTROL_FRAME : public EDA_BASE_FRAME
{
public:
    CONTROL_FRAME( FRAME_T aType, QOWAY* aQoway, JOURNAL& aJournal ) :
            EDA_BASE_FRAME( nullptr, aType, wxS( "control" ), wxDefaultPosition, wxSize( 300, 200 ),
                            wxDEFAULT_FRAME_STYLE, wxS( "controlTestFrame" ), aQoway, controlScale ),
            m_journal( aJournal )
    {
        // The frame creates and deletes its own manager. The environment is set before the tool is
        // registered and initialised, so the tool can already find this frame as its holder.
        m_toolManager = new TOOL_MANAGER;
        m_toolManager->SetEnvironment( nullptr, nullptr, nullptr, nullptr, this );
        m_toolManager->RegisterTool( new COMMON_CONTROL );
        m_toolManager->InitTools();
    }

    ~CONTROL_FRAME() override
    {
        // Tools are shut down while the manager and the frame still exist. The inherited pointer
        // is then cleared, because the base class destructor has yet to run.
        m_toolManager->ShutdownAllTools();
        delete m_toolManager;
        m_toolManager = nullptr;
    }

    ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_transforms; }

    // Reported as not iconised, so bringing the frame forward comes down to a raise and a focus.
    bool IsIconized() const override { return false; }
    void Raise() override { m_journal.push_back( "frame raise" ); }
    void SetFocus() override { m_journal.push_back( "frame focus" ); }

    void Run( const TOOL_ACTION& aAction ) { m_toolManager->RunAction( aAction ); }

private:
    JOURNAL&          m_journal;
    ORIGIN_TRANSFORMS m_transforms;
};


/// Message boxes as MODAL_CAPTURE records them, and the titles of the other modal dialogs.
class DIALOG_CAPTURE : public MODAL_CAPTURE
{
public:
    std::vector<wxString> m_titles;

protected:
    int Enter( wxDialog* aDialog ) override
    {
        // Message boxes are left to the base class, which records their text; other dialogs leave
        // just their title here. Both kinds then get the base class's answer.
        if( !dynamic_cast<wxMessageDialogBase*>( aDialog ) )
            m_titles.push_back( aDialog->GetTitle() );

        return MODAL_CAPTURE::Enter( aDialog );
    }
};


class GuiCommonControl : public ::testing::Test
{
protected:
    // Initialisation follows the order of declaration: the journal comes before the objects that
    // refer to it, and m_settings before the copies taken from it.
    GuiCommonControl() :
            m_qoway( m_journal ),
            m_schematic( m_journal, m_expectedParent, m_expectedQoway ),
            m_board( m_journal, m_expectedParent, m_expectedQoway ),
            m_settings( *Pgm().GetCommonSettings() ),
            m_savedPages( m_settings.m_WebPages ),
            m_savedApi( m_settings.m_ApiServerEnabled )
    {
        // The dialog hooks, the browser launcher and the common settings outlive a test, so the
        // constructor keeps their former values for the destructor to put back.
        m_savedDialogs = COMMON_CONTROL::Dialogs();
        m_savedLauncher = SetBrowserLauncher(
                [this]( const wxString& aUrl )
                {
                    // Notes the address before answering, so a page counts as asked for even when
                    // the browser is made to fail.
                    m_pages.push_back( aUrl );
                    return m_browserWorks;
                } );
    }

    ~GuiCommonControl() override
    {
        // The frame goes first, while the switchboard and the journal it refers to still exist;
        // members are destroyed after this body.
        delete m_frame;
        COMMON_CONTROL::Dialogs() = m_savedDialogs;
        // The test's launcher captures this fixture, so it must be replaced before the fixture is
        // gone.
        SetBrowserLauncher( m_savedLauncher );
        m_settings.m_WebPages = m_savedPages;
        m_settings.m_ApiServerEnabled = m_savedApi;
    }

    // Call it once per test: the destructor deletes the one frame held in m_frame. Until it has
    // run, the fake modules have no parent or router to compare with.
    CONTROL_FRAME& Frame( FRAME_T aType = FRAME_PROJECT_MANAGER )
    {
        m_frame = new CONTROL_FRAME( aType, &m_qoway, m_journal );
        m_expectedParent = m_frame;
        m_expectedQoway = &m_qoway;
        return *m_frame;
    }

    JOURNAL         m_journal;
    wxWindow*       m_expectedParent = nullptr;
    QOWAY*          m_expectedQoway = nullptr;
    CONTROL_RECORDING_QOWAY m_qoway;
    FAKE_QOFACE     m_schematic;
    FAKE_QOFACE     m_board;
    CONTROL_FRAME*  m_frame = nullptr;

    std::vector<wxString> m_pages;
    bool                  m_browserWorks = true;

    COMMON_SETTINGS& m_settings;

private:
    COMMON_SETTINGS::WEB_PAGES m_savedPages;
    bool                       m_savedApi;
    COMMON_CONTROL::DIALOGS    m_savedDialogs;
    BROWSER_LAUNCHER           m_savedLauncher;
};
} // namespace


TEST_F( GuiCommonControl, LibraryTablesAreShownByTheModuleThatOwnsThem )
{
    struct CASE
    {
        const TOOL_ACTION& action;
        JOURNAL            expected;
    };

    const CASE cases[] = {
        { ACTIONS::showSymbolLibTable, { "module 0 load", "window 73 parent router bits 0" } },
        { ACTIONS::showFootprintLibTable, { "module 1 load", "window 74 parent router bits 0" } },
        { ACTIONS::showDesignBlockLibTable, { "module 0 load", "window 72 parent router bits 0" } },
    };

    CONTROL_FRAME& frame = Frame();
    // Modules are loadable but not loaded. The first case loads module 0 and the third finds it
    // already loaded, yet both ask with "load", so their module lines are the same.
    m_qoway.m_loadable = { { FACE_SCH, &m_schematic }, { FACE_PCB, &m_board } };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.action.GetName() );
        // Cleared for each case, so the comparison covers exactly one action.
        m_journal.clear();
        frame.Run( c.action );
        EXPECT_EQ( m_journal, c.expected );
    }
}


TEST_F( GuiCommonControl, LibraryTableOfAMissingOrFailingModule )
{
    CONTROL_FRAME& frame = Frame();

    {
        // No module: the user is told which editor is missing, and nothing more happens.
        MODAL_CAPTURE boxes;
        frame.Run( ACTIONS::showFootprintLibTable );
        EXPECT_EQ( m_journal, JOURNAL{ "module 1 load" } );
        ASSERT_EQ( boxes.Messages().size(), 1u );
        EXPECT_EQ( boxes.Messages()[0].message, wxS( "The board editor is not installed." ) );
        EXPECT_TRUE( boxes.Messages()[0].style & wxICON_ERROR );
    }

    m_qoway.m_loadable = { { FACE_SCH, &m_schematic } };
    // The fake notes the window request and then throws, so the journal proves that the module was
    // reached.
    m_schematic.m_throw = true;
    m_journal.clear();

    // Two actions in a row: the second shows that an exception from the first leaves the tool and
    // its manager working.
    frame.Run( ACTIONS::showSymbolLibTable );
    frame.Run( ACTIONS::showDesignBlockLibTable );
    EXPECT_EQ( m_journal, ( JOURNAL{ "module 0 load", "window 73 parent router bits 0", "module 0 load",
                                     "window 72 parent router bits 0" } ) )
            << "the module's exception is swallowed and the next request is served";
}


TEST_F( GuiCommonControl, PathsGoToALoadedBoardModuleElseToTheCommonDialog )
{
    CONTROL_FRAME& frame = Frame();
    int            answer = wxID_CANCEL;
    JOURNAL        dialogs;

    // The answer is captured by reference, so changing the variable below changes what the next
    // dialog returns without installing the hook again.
    COMMON_CONTROL::Dialogs().configurePaths = [&]( wxWindow* aParent )
    {
        m_journal.push_back( aParent == &frame ? "paths dialog" : "paths dialog other parent" );
        return answer;
    };

    // A board module that can be loaded but is not loaded yet is not loaded for this.
    m_qoway.m_loadable = { { FACE_PCB, &m_board } };

    // The module is asked for without loading, so null comes back although the board module could
    // be loaded, and the common dialog takes over.
    frame.Run( ACTIONS::configurePaths );
    EXPECT_EQ( m_journal, ( JOURNAL{ "module 1 no load", "paths dialog" } ) ) << "cancelled: no notification";

    answer = wxID_OK;
    m_journal.clear();
    frame.Run( ACTIONS::configurePaths );
    // An OK adds the notice to the switchboard, with flag value 1; the cancelled run above ended
    // after the dialog.
    EXPECT_EQ( m_journal, ( JOURNAL{ "module 1 no load", "paths dialog", "settings 1" } ) );

    // Now the module counts as loaded. It also throws, which must not make the tool fall back to
    // the common dialog.
    m_qoway.m_loaded = { { FACE_PCB, &m_board } };
    m_board.m_throw = true;
    m_journal.clear();
    frame.Run( ACTIONS::configurePaths );
    EXPECT_EQ( m_journal, ( JOURNAL{ "module 1 no load", "window 71 parent router bits 0" } ) )
            << "the loaded module's window, never the common dialog; its exception is swallowed";
}


TEST_F( GuiCommonControl, EditorRequestsBringTheEditorForward )
{
    struct CASE
    {
        const TOOL_ACTION& action;
        FRAME_T            type;
    };

    const CASE cases[] = {
        { ACTIONS::showSymbolBrowser, FRAME_SYMBOL_BROWSER },
        { ACTIONS::showSymbolEditor, FRAME_SYMBOL_EDITOR },
        { ACTIONS::showFootprintBrowser, FRAME_FOOTPRINT_BROWSER },
        { ACTIONS::showFootprintEditor, FRAME_FOOTPRINT_EDITOR },
    };

    CONTROL_FRAME& frame = Frame();
    // One frame stands in for all four editor types. It has no parent, so the test must destroy it
    // itself.
    EDITOR_FRAME*  editor = new EDITOR_FRAME( m_journal, "editor", nullptr, wxID_ANY, wxS( "editor" ) );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.action.GetName() );
        // Replaces the whole map, so a request for any type but the expected one would get null.
        m_qoway.m_players = { { c.type, editor } };
        m_journal.clear();

        frame.Run( c.action );

        // The editor is requested with creation allowed and without a parent, then raised before
        // it takes the focus.
        EXPECT_EQ( m_journal, ( JOURNAL{ "player " + std::to_string( c.type ) + " create no parent", "editor raise",
                                         "editor focus" } ) );
    }

    EXPECT_FALSE( editor->IsShown() ) << "a hidden editor is only raised and focused";
    editor->Destroy();
}


TEST_F( GuiCommonControl, AnIconisedEditorIsRestoredAndABlockingDialogComesLast )
{
    CONTROL_FRAME&   frame = Frame();
    EDITOR_FRAME*    editor = new EDITOR_FRAME( m_journal, "editor", nullptr, wxID_ANY, wxS( "editor" ) );
    BLOCKING_DIALOG* dialog = new BLOCKING_DIALOG( m_journal, "dialog", nullptr, wxID_ANY, wxS( "blocking" ) );

    // Set directly and not through Iconize(), so no extra line gets into the journal.
    editor->m_iconized = true;
    m_qoway.m_players = { { FRAME_FOOTPRINT_EDITOR, editor } };
    m_qoway.SetBlockingDialog( dialog );

    frame.Run( ACTIONS::showFootprintEditor );

    // The restore has to come before the raise, and the blocking dialog follows the editor so that
    // it ends up in front with the focus.
    EXPECT_EQ( m_journal, ( JOURNAL{ "player 9 create no parent", "editor restore", "editor raise", "editor focus",
                                     "dialog raise", "dialog focus" } ) );

    // Taken off the switchboard before the dialog is destroyed, so no pointer to it is left
    // behind.
    m_qoway.SetBlockingDialog( nullptr );
    dialog->Destroy();
    editor->Destroy();
}


TEST_F( GuiCommonControl, AnEditorThatCannotBeHadIsReported )
{
    CONTROL_FRAME&  frame = Frame();
    ASSERT_RECORDER recorder;

    // No players are set, so the switchboard answers null.
    frame.Run( ACTIONS::showSymbolEditor );

    EXPECT_TRUE( recorder.Has( wxS( "ShowPlayer" ), wxS( "editor != nullptr" ), wxS( "Cannot open/create the editor frame" ) ) )
            << recorder.Describe();
    // The journal ends with the request: after the assertion nothing is raised or focused.
    EXPECT_EQ( m_journal, JOURNAL{ "player 1 create no parent" } );
}


TEST_F( GuiCommonControl, ProjectManagerIsBroughtForwardOnlyWhenItIsTheTopFrame )
{
    CONTROL_FRAME& frame = Frame( FRAME_PROJECT_MANAGER );
    DIALOG_CAPTURE boxes;

    // A message box takes only a shown window as its parent.
    frame.Show();

    // The top frame is a project manager, so it is brought forward and no message appears.
    m_qoway.SetTop( &frame );
    frame.Run( ACTIONS::showProjectManager );
    EXPECT_EQ( m_journal, ( JOURNAL{ "frame raise", "frame focus" } ) );
    EXPECT_TRUE( boxes.Messages().empty() );

    // A top frame of another kind, and none at all: stand-alone.
    CONTROL_FRAME other( FRAME_PCB_EDITOR, &m_qoway, m_journal );

    // A board editor as top frame and then no top frame each lead to one message box and leave the
    // journal empty, which makes the two boxes counted below.
    for( wxFrame* top : { static_cast<wxFrame*>( &other ), static_cast<wxFrame*>( nullptr ) } )
    {
        m_qoway.SetTop( top );
        m_journal.clear();
        frame.Run( ACTIONS::showProjectManager );
        EXPECT_TRUE( m_journal.empty() );
    }

    // The switchboard must not go on pointing at the local frame, which ends with this test. This
    // stands before the ASSERT, which may return early.
    m_qoway.SetTop( nullptr );

    ASSERT_EQ( boxes.Messages().size(), 2u );

    for( const CAPTURED_MESSAGE& box : boxes.Messages() )
    {
        EXPECT_EQ( box.message, wxS( "Can not switch to project manager in stand-alone mode." ) );
        // The box is opened without a caption of its own, so it shows the wxWidgets default.
        EXPECT_EQ( box.caption, wxString( wxMessageBoxCaptionStr ) );
        EXPECT_EQ( box.parent, &frame );
        EXPECT_TRUE( box.style & wxOK );
        EXPECT_FALSE( box.style & ( wxCANCEL | wxYES_NO ) );
    }
}


TEST_F( GuiCommonControl, QuitEndsTheSuiteAfterTheDispatch )
{
    CONTROL_FRAME& frame = Frame();

    frame.Run( ACTIONS::quit );
    // The switchboard is told to exit only once events are processed, so the frame and its tools
    // are not torn down while the action is still being dispatched.
    EXPECT_TRUE( m_journal.empty() ) << "not from inside the handler";

    EXPECT_TRUE( PumpEventsUntil( [&]() { return !m_journal.empty(); }, 2000 ) );
    EXPECT_EQ( m_journal, JOURNAL{ "exit" } );
}


TEST_F( GuiCommonControl, WebPagesComeFromTheSettings )
{
    CONTROL_FRAME& frame = Frame();
    DIALOG_CAPTURE boxes;
    frame.Show();

    m_settings.m_WebPages.documentation = wxS( "https://docs.test/start" );
    m_settings.m_WebPages.contribute = wxS( "https://code.test/join" );
    // The percent sign shows that the configured address is used as plain text and not as a format
    // string.
    m_settings.m_WebPages.new_issue = wxS( "https://issues.test/100%/new" );

    // With a working browser no message may appear; with a failing one the same three pages are
    // still asked for.
    for( bool works : { true, false } )
    {
        m_browserWorks = works;
        m_pages.clear();

        frame.Run( ACTIONS::help );
        frame.Run( ACTIONS::getInvolved );
        frame.Run( ACTIONS::reportBug );

        ASSERT_EQ( m_pages.size(), 3u );
        EXPECT_EQ( m_pages[0], wxS( "https://docs.test/start" ) );
        EXPECT_EQ( m_pages[1], wxS( "https://code.test/join" ) );
        // The report in the address is the version information, built here with the same arguments
        // as the expected call.
        EXPECT_EQ( m_pages[2], BugReportAddress( wxS( "https://issues.test/100%/new" ),
                                                 GetVersionInfoData( wxS( "Nuv" ), false, true ) ) );
    }

    // Only the contributors' page says that the browser failed.
    ASSERT_EQ( boxes.Messages().size(), 1u );
    const CAPTURED_MESSAGE& box = boxes.Messages()[0];
    EXPECT_EQ( box.caption, wxS( "Get involved with Nuv" ) );
    EXPECT_EQ( box.message, wxS( "Could not launch the default browser.\nFor information on how to contribute to Nuv, "
                                 "visit https://code.test/join" ) );
    EXPECT_EQ( box.parent, &frame );
    EXPECT_TRUE( box.style & wxOK );
}


TEST_F( GuiCommonControl, ReloadPluginsOnlyWithTheApiSwitchedOn )
{
    TEMP_DIR   documents;
    // Redirects the documents folder to a temporary one before the plug-in path is asked for
    // below, so the user's own plug-ins stay out of the test.
    SCOPED_ENV docs( wxS( "XDG_DOCUMENTS_DIR" ), documents.Path() );
    TEMP_DIR   empty;
    // The plug-in manager is shared by the whole program; reading an empty folder clears whatever
    // it held before.
    Pgm().GetPluginManager().ReloadPlugins( empty.Path() );

    wxString plugins = API_PLUGIN_MANAGER::UserPluginsPath();
    wxFileName::Mkdir( plugins + wxS( "/good" ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
    wxFileName::Mkdir( plugins + wxS( "/broken" ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
    ASSERT_TRUE( WriteTextFile( plugins + wxS( "/good/plugin.json" ), R"({ "identifier": "org.good" })" ) );
    // A lone bracket is incomplete JSON, so this plug-in cannot be read and must turn up as a
    // problem in the status bar.
    ASSERT_TRUE( WriteTextFile( plugins + wxS( "/broken/plugin.json" ), "[" ) );

    CONTROL_FRAME& frame = Frame();
    QOSTATUSBAR*   bar = new QOSTATUSBAR( 2, &frame, wxID_ANY, 0 );
    frame.SetStatusBar( bar );

    // With the API off the action must leave both the plug-in list and the status bar untouched,
    // although the files are already in place.
    m_settings.m_ApiServerEnabled = false;
    frame.Run( ACTIONS::pluginsReload );
    EXPECT_TRUE( Pgm().GetPluginManager().GetPlugins().empty() );
    EXPECT_EQ( bar->GetFullFieldText( 1 ), wxString() );

    m_settings.m_ApiServerEnabled = true;
    frame.Run( ACTIONS::pluginsReload );
    // The readable plug-in is kept and the broken one left out: one bad file does not stop the
    // reload.
    ASSERT_EQ( Pgm().GetPluginManager().GetPlugins().size(), 1u );
    EXPECT_EQ( Pgm().GetPluginManager().GetPlugins()[0].identifier, wxS( "org.good" ) );
    EXPECT_TRUE( bar->GetFullFieldText( 1 ).StartsWith( wxS( "plugin: " ) ) ) << bar->GetFullFieldText( 1 );
    EXPECT_TRUE( bar->GetFullFieldText( 1 ).Contains( wxS( "broken" ) ) );

    // Any other status bar gets no report; the plug-ins are read all the same.
    frame.SetStatusBar( nullptr );
    // The frame has let go of the bar just above, so deleting it leaves no dangling pointer in the
    // frame.
    delete bar;
    // Empties the list again, so the single plug-in counted below must come from the next reload.
    Pgm().GetPluginManager().ReloadPlugins( empty.Path() );
    frame.CreateStatusBar( 2 );
    frame.Run( ACTIONS::pluginsReload );
    EXPECT_EQ( Pgm().GetPluginManager().GetPlugins().size(), 1u );

    // Leaves the shared manager empty for later tests, as the folder read above is temporary.
    Pgm().GetPluginManager().ReloadPlugins( empty.Path() );
}


TEST_F( GuiCommonControl, DialogCommandsOpenTheirDialogsForTheFrame )
{
    CONTROL_FRAME& frame = Frame();
    DIALOG_CAPTURE boxes;

    // Without dialogs filled in, nothing opens.
    COMMON_CONTROL::Dialogs() = COMMON_CONTROL::DIALOGS();
    frame.Run( ACTIONS::about );
    frame.Run( ACTIONS::listHotKeys );
    frame.Run( ACTIONS::configurePaths );
    // The one line comes from configurePaths, which asks for the board module before it looks for
    // a dialog. The other two commands leave no trace.
    EXPECT_EQ( m_journal, JOURNAL{ "module 1 no load" } );

    COMMON_CONTROL::Dialogs().about = [&]( EDA_BASE_FRAME* aParent )
    {
        m_journal.push_back( aParent == &frame ? "about" : "about other parent" );
    };

    COMMON_CONTROL::Dialogs().hotkeyList = [&]( EDA_BASE_FRAME* aParent )
    {
        m_journal.push_back( aParent == &frame ? "hotkeys" : "hotkeys other parent" );
    };

    m_journal.clear();
    frame.Run( ACTIONS::about );
    frame.Run( ACTIONS::listHotKeys );
    EXPECT_EQ( m_journal, ( JOURNAL{ "about", "hotkeys" } ) );

    // This dialog is not one of the replaced hooks; it is a real one, recognised by the title the
    // capture collects.
    frame.Run( ACTIONS::openPreferences );
    EXPECT_EQ( boxes.m_titles, std::vector<wxString>{ wxS( "Preferences" ) } );
}


namespace
{
/// Lets the paths dialog run its own modal loop; once it shows, sets the first row's path through
/// the cell editor (left open) and presses aButton.
class PATHS_DIALOG_DRIVER : public wxModalDialogHook
{
public:
    PATHS_DIALOG_DRIVER( const wxString& aPath, int aButton ) :
            m_path( aPath ),
            m_button( aButton )
    {
        // From here until the destructor the driver sees each modal dialog the program opens, so
        // keep it in a block around the one action it serves.
        Register();
    }

    ~PATHS_DIALOG_DRIVER() override { Unregister(); }

    // Stays false when the button is not found, which lets a test tell a real press from a loop
    // that was merely ended.
    bool m_pressed = false;

protected:
    int Enter( wxDialog* aDialog ) override
    {
        // Any answer but wxID_NONE keeps a dialog from being shown, so an unexpected one is
        // cancelled and cannot block the test.
        if( !dynamic_cast<DIALOG_CONFIGURE_PATHS*>( aDialog ) )
            return wxID_CANCEL;

        // Enter runs before the modal loop starts. The queued call is carried out once that loop
        // handles events, when the grid and the buttons can be used.
        aDialog->CallAfter(
                [this, aDialog]()
                {
                    WX_GRID* grid = findGrid( aDialog );

                    if( grid && grid->GetNumberRows() > 0 )
                    {
                        grid->SetGridCursor( 0, DIALOG_CONFIGURE_PATHS::PATH_COL );
                        grid->EnableCellEditControl();
                        wxGridCellEditor* editor = grid->GetCellEditor( 0, DIALOG_CONFIGURE_PATHS::PATH_COL );

                        // ChangeValue sends no text event. The new path sits in the open editor
                        // alone, so pressing OK has to commit an edit still in progress.
                        if( wxTextCtrl* text = dynamic_cast<wxTextCtrl*>( editor->GetControl() ) )
                            text->ChangeValue( m_path );

                        // GetCellEditor adds a reference for the caller, which is given back here.
                        editor->DecRef();
                    }

                    if( wxWindow* button = aDialog->FindWindow( m_button ) )
                    {
                        wxCommandEvent press( wxEVT_BUTTON, m_button );
                        press.SetEventObject( button );
                        // Handled at once, so by the next check the button's own handler has
                        // normally ended the modal loop already.
                        button->GetEventHandler()->ProcessEvent( press );
                        m_pressed = true;
                    }

                    // Whatever happened, the modal loop must end.
                    if( aDialog->IsModal() )
                        aDialog->EndModal( wxID_ABORT );
                } );

        // Lets the dialog go on to its own modal loop, where the queued call above is waiting.
        return wxID_NONE;
    }

    // The hook's base class declares this as pure virtual, so it is needed even though it has
    // nothing to do.
    void Exit( wxDialog* ) override {}

private:
    // Searches depth first and returns the first grid it meets, or null; a child is tested before
    // its own children.
    static WX_GRID* findGrid( wxWindow* aWindow )
    {
        for( wxWindow* child : aWindow->GetChildren() )
        {
            if( WX_GRID* grid = dynamic_cast<WX_GRID*>( child ) )
                return grid;

            if( WX_GRID* grid = findGrid( child ) )
                return grid;
        }

        return nullptr;
    }

    wxString m_path;
    int      m_button;
};
} // namespace


TEST_F( GuiCommonControl, ConfigurePathsRunsTheDialogAndAnnouncesOnlyASavedChange )
{
    CONTROL_FRAME& frame = Frame();
    // The local variables and the stored settings belong to the whole program, so both are copied
    // here and put back at the end.
    ENV_VAR_MAP    savedVars = Pgm().GetLocalEnvVariables();
    auto           savedStored = Pgm().GetCommonSettings()->m_Env.vars;
    // Saving the dialog also writes RUN_LIBS into the process environment, which the two saved
    // maps do not cover.
    SCOPED_ENV     variable( wxS( "RUN_LIBS" ) );

    Pgm().GetLocalEnvVariables() = { { wxS( "RUN_LIBS" ), wxS( "/old" ) } };

    {
        // The new path is typed in before Cancel is pressed, so the test proves that an edit is
        // dropped and not merely that nothing was entered.
        PATHS_DIALOG_DRIVER driver( wxS( "/cancelled" ), wxID_CANCEL );
        frame.Run( ACTIONS::configurePaths );
        // Without this check the test would also pass if the dialog had never opened.
        EXPECT_TRUE( driver.m_pressed );
    }

    EXPECT_EQ( m_journal, JOURNAL{ "module 1 no load" } ) << "cancelled: nothing announced";
    EXPECT_EQ( Pgm().GetLocalEnvVariables().at( wxS( "RUN_LIBS" ) ), wxS( "/old" ) );

    m_journal.clear();

    {
        // The blanks around the path must be trimmed: " /new " is stored as "/new".
        PATHS_DIALOG_DRIVER driver( wxS( " /new " ), wxID_OK );
        frame.Run( ACTIONS::configurePaths );
        EXPECT_TRUE( driver.m_pressed );
    }

    EXPECT_EQ( m_journal, ( JOURNAL{ "module 1 no load", "settings 1" } ) );
    // A saved change must reach three places: the program's variable map, the process environment
    // and the common settings.
    EXPECT_EQ( Pgm().GetLocalEnvVariables().at( wxS( "RUN_LIBS" ) ), wxS( "/new" ) );
    EXPECT_EQ( wxGetenv( wxS( "RUN_LIBS" ) ), wxString( wxS( "/new" ) ) );
    EXPECT_EQ( Pgm().GetCommonSettings()->m_Env.vars.at( wxS( "RUN_LIBS" ) ), wxS( "/new" ) );

    Pgm().GetLocalEnvVariables() = savedVars;
    Pgm().GetCommonSettings()->m_Env.vars = savedStored;
}
