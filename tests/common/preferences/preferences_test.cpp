// The preferences command of the frame base: the page tree it assembles with and without editor
// modules, its laziness, the start page, OK and Cancel, and modules that fail.
#include <dlfcn.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include <dialogs/paged_dialog.h>
#include <dialogs/wx_treebook.h>
#include <eda_base_frame.h>
#include <eda_units.h>
#include <hotkeys_basic.h>
#include <common_settings.h>
#include <json_settings.h>
#include <origin_transforms.h>
#include <paths.h>
#include <pgm_base.h>
#include <preferences/panel_hotkeys_editor.h>
#include <preferences/panel_maintenance.h>
#include <qoface.h>
#include <qoway.h>
#include <settings_manager.h>
#include <tool/action_manager.h>
#include <tool/tool_action.h>
#include <tool/tool_interactive.h>
#include <tool/tool_manager.h>

#include "assert_recorder.h"
#include "prefs_test_module.h"
#include "test_env.h"

namespace
{
// Kept at namespace scope so that it outlives the frames built with it.
const EDA_IU_SCALE testScale( 1000000.0 );

// One ordered list that several recorders append to, so a test can check the order of steps across
// objects. OkAppliesTheResultAndCancelDoesNot, for example, expects "reset 4", "save", "settings
// 4" from a tool, a settings object and the switchboard in turn.
typedef std::vector<std::string> EVENT_LOG;

/// The module's control; the switchboard later loads the same file and gets the same object.
PREFS_TEST_MODULE_CONTROL& moduleControl()
{
    // Being a function-local static, the module is opened on the first call only, and nothing
    // closes it. The control and its actions therefore keep their state from test to test, which
    // is why the fixture resets them.
    static void* handle = dlopen( PREFS_TEST_MODULE_FILE, RTLD_NOW | RTLD_LOCAL );

    auto    getter = reinterpret_cast<QOFACE_GETTER_FUNC*>( dlsym( handle, QOFACE_GETTER_NAME ) );
    int     version = 0;
    QOFACE* qoface = getter( &version );

    // The cast is unchecked: the module has to answer id 0 with its PREFS_TEST_MODULE_CONTROL. The
    // version the getter fills in is not used.
    return *static_cast<PREFS_TEST_MODULE_CONTROL*>( qoface->IfaceOrAddress( 0 ) );
}


/// Switchboard that records what the preferences command asks of it.
class PREFS_RECORDING_QOWAY : public QOWAY
{
public:
    explicit PREFS_RECORDING_QOWAY( EVENT_LOG& aLog ) :
            m_log( aLog )
    {
    }

    // Notes the face before handing the request to the base class, so a face whose module is
    // missing or fails to start is recorded too, in the order of asking.
    QOFACE* QoFACE( FACE_T aFace, bool aDoLoad ) override
    {
        m_facesAsked.push_back( aFace );
        return QOWAY::QoFACE( aFace, aDoLoad );
    }

    // Only logs the broadcast and does not pass it to the base class. The entry goes into the log
    // shared with the tool and the settings, so its place after the save can be checked.
    void CommonSettingsChanged( int aFlags ) override
    {
        m_log.push_back( "settings " + std::to_string( aFlags ) );
    }

    // Records the menu id without calling the base class, so the language commands sent by a test
    // do not reach the real language switch.
    void SetLanguage( int aMenuId ) override { m_languages.push_back( aMenuId ); }

    /// Serves aFaces from the test module.
    void UseTestModuleFor( const std::vector<FACE_T>& aFaces )
    {
        // Each face gets the same file, so all of them share one control: its window requests,
        // start counts and action counts run over all the faces together.
        for( FACE_T face : aFaces )
            SetModuleFile( face, wxS( PREFS_TEST_MODULE_FILE ) );
    }

    // Faces in the order they were asked for, repeats included.
    std::vector<FACE_T> m_facesAsked;
    std::vector<int>    m_languages;

private:
    // A reference, not a copy: the log has to outlive the switchboard.
    EVENT_LOG& m_log;
};


// Tool that turns each reset into a log entry holding the numeric reason, such as "reset 4". It
// shows whether and when the preferences command resets the tools of the frame it was opened from.
class RECORDING_TOOL : public TOOL_INTERACTIVE
{
public:
    explicit RECORDING_TOOL( EVENT_LOG& aLog ) :
            TOOL_INTERACTIVE( 1, "prefstest.Recorder" ),
            m_log( aLog )
    {
    }

    void Reset( RESET_REASON aReason ) override { m_log.push_back( "reset " + std::to_string( aReason ) ); }

    // Left empty because the tool reacts to no events; only its Reset() matters here.
    void setTransitions() override {}

private:
    EVENT_LOG& m_log;
};


// Settings object that stands in the settings manager like a real one but writes nothing to disk.
// Its "save" entry shows that the manager was told to save, and where that fell among the other
// steps.
class RECORDING_SETTINGS : public JSON_SETTINGS
{
public:
    explicit RECORDING_SETTINGS( EVENT_LOG& aLog ) :
            JSON_SETTINGS( wxS( "prefs_test" ), 1 ),
            m_log( aLog )
    {
    }

    bool SaveToFile( const wxString& aFolder, bool aForce ) override
    {
        m_log.push_back( "save" );
        // Reports success although no file was written, so the caller goes on as after a normal
        // save.
        return true;
    }

private:
    EVENT_LOG& m_log;
};


/// A frame with a tool manager, as the frames that offer the preferences command have.
class PREFS_FRAME : public EDA_BASE_FRAME
{
public:
    PREFS_FRAME( FRAME_T aType, QOWAY* aQoway, const wxString& aName = wxS( "prefsTestFrame" ) ) :
            EDA_BASE_FRAME( nullptr, aType, wxS( "prefs" ), wxDefaultPosition, wxSize( 400, 300 ),
                            wxDEFAULT_FRAME_STYLE, aName, aQoway, testScale )
    {
        // The base class holds the pointer, but this class creates the manager and deletes it in
        // its destructor, which runs before the base part of the frame is torn down.
        m_toolManager = new TOOL_MANAGER;
    }

    ~PREFS_FRAME() override { delete m_toolManager; }

    ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_transforms; }

private:
    ORIGIN_TRANSFORMS m_transforms;
};


/// Answers the preferences dialog while it is shown modally: runs the inspection, then presses
/// the given button. Any other modal dialog is counted and cancelled unseen.
class PREFERENCES_DRIVER : public wxModalDialogHook, public wxEvtHandler
{
public:
    // The driver acts from construction to destruction, so it must be alive while
    // ShowPreferences() runs. An empty inspection is allowed; the button is then pressed straight
    // away.
    PREFERENCES_DRIVER( int aButton, std::function<void( PAGED_DIALOG& )> aInspect = {} ) :
            m_button( aButton ),
            m_inspect( std::move( aInspect ) ),
            m_watchdog( this )
    {
        Bind( wxEVT_TIMER, &PREFERENCES_DRIVER::onWatchdog, this );
        wxModalDialogHook::Register();
    }

    ~PREFERENCES_DRIVER() override { wxModalDialogHook::Unregister(); }

    int                   m_shown = 0;
    std::vector<wxString> m_otherDialogs; ///< messages or titles of the other modal dialogs

protected:
    // Called by wxWidgets just before a dialog is shown modally. Any result other than wxID_NONE
    // becomes the result of ShowModal() and the dialog never appears; wxID_NONE lets it open as
    // usual.
    int Enter( wxDialog* aDialog ) override
    {
        PAGED_DIALOG* dialog = dynamic_cast<PAGED_DIALOG*>( aDialog );

        if( !dialog )
        {
            wxMessageDialogBase* box = dynamic_cast<wxMessageDialogBase*>( aDialog );
            // A message box is recorded by its message, any other dialog by its title. Tests print
            // the first entry when a dialog they did not expect turned up.
            m_otherDialogs.push_back( box ? box->GetMessage() : aDialog->GetTitle() );
            return wxID_CANCEL;
        }

        m_shown++;
        m_dialog = dialog;
        // Thirty seconds for the inspection and the button press together. Without this limit a
        // dialog that ignores its button would block the test run inside its modal loop.
        m_watchdog.StartOnce( 30000 );

        // The dialog is not yet on screen at this point, so the work is queued; it runs once the
        // modal event loop handles pending events, when the start page has been chosen and the
        // window is shown.
        wxTheApp->CallAfter(
                [this, dialog]()
                {
                    if( m_inspect )
                        m_inspect( *dialog );

                    // Runs even after a failed ASSERT_ in the inspection, because such a macro
                    // returns only from the inspection's own function. The dialog is thus closed
                    // in any case and the test goes on to its later checks.
                    press( dialog, m_button );
                } );

        return wxID_NONE;
    }

    void Exit( wxDialog* aDialog ) override
    {
        // From here the dialog may be destroyed, so the timer is stopped and the pointer dropped
        // before either could touch it.
        m_watchdog.Stop();
        m_dialog = nullptr;
    }

private:
    // Imitates a click: the event starts at the button and, being a command event, travels up
    // through its parents to the dialog's handler. The dialog must have a window with this id.
    static void press( PAGED_DIALOG* aDialog, int aButton )
    {
        wxWindow*      button = aDialog->FindWindow( aButton );
        wxCommandEvent click( wxEVT_BUTTON, aButton );

        click.SetEventObject( button );
        button->GetEventHandler()->ProcessEvent( click );
    }

    void onWatchdog( wxTimerEvent& )
    {
        // Marks the test as failed, then ends the modal loop as if cancelled so that
        // ShowPreferences() returns and the remaining tests can run.
        ADD_FAILURE() << "the preferences dialog was never answered";

        if( m_dialog )
            m_dialog->EndModal( wxID_CANCEL );
    }

    int                                   m_button;
    std::function<void( PAGED_DIALOG& )> m_inspect;
    wxTimer                               m_watchdog;
    // Set only while the preferences dialog is open, between Enter() and Exit(); null otherwise.
    PAGED_DIALOG*                         m_dialog = nullptr;
};


/// Each page as "caption" or "group caption/caption", in tree order.
std::vector<wxString> pagePaths( WX_TREEBOOK& aBook )
{
    // The result has one entry per page, so a position in it is also the page's index in the book.
    // Tests rely on this to look up the selected page's path.
    std::vector<wxString> paths;

    for( size_t i = 0; i < aBook.GetPageCount(); ++i )
    {
        int parent = aBook.GetPageParent( i );

        // Only one level of parent is followed. The page "Grids" below "PCB Editor" becomes "PCB
        // Editor/Grids", which tells it from the pages of the same caption in other groups.
        paths.push_back( parent == wxNOT_FOUND ? aBook.GetPageText( i )
                                               : aBook.GetPageText( parent ) + wxS( "/" ) + aBook.GetPageText( i ) );
    }

    return paths;
}


// Finds a page by its full path and gives the first match, or -1 when there is none. The path list
// is made anew on each call, so the answer fits the tree as it is now.
int pageIndex( WX_TREEBOOK& aBook, const wxString& aPath )
{
    std::vector<wxString> paths = pagePaths( aBook );

    auto it = std::find( paths.begin(), paths.end(), aPath );
    return it == paths.end() ? -1 : static_cast<int>( it - paths.begin() );
}


// Gives null when the page called "Hotkeys" is not a PANEL_HOTKEYS_EDITOR, so callers check the
// result before using it.
PANEL_HOTKEYS_EDITOR* hotkeysPage( WX_TREEBOOK& aBook )
{
    return dynamic_cast<PANEL_HOTKEYS_EDITOR*>( aBook.GetPage( pageIndex( aBook, wxS( "Hotkeys" ) ) ) );
}


// A LAZY_PAGE is an empty holder that receives the real page as its child when first needed, so
// having children means built. A page of another type was made during assembly and counts as
// built. A holder whose module gave no window stays unbuilt.
bool isBuilt( WX_TREEBOOK& aBook, int aIndex )
{
    wxWindow* page = aBook.GetPage( aIndex );
    return !dynamic_cast<LAZY_PAGE*>( page ) || !page->GetChildren().IsEmpty();
}


// Order matters, since the whole tree is compared entry by entry. These five pages come before the
// module groups and the four of COMMON_TAIL after them, so a tree without modules has nine pages.
const std::vector<wxString> COMMON_HEAD = { wxS( "Common" ), wxS( "Mouse and Touchpad" ), wxS( "SpaceMouse" ),
                                            wxS( "Hotkeys" ), wxS( "Version Control" ) };
// "Packages and Updates" holds the manager's update checks: there whatever modules load.
const std::vector<wxString> COMMON_TAIL = { wxS( "Packages and Updates" ), wxS( "Plugins" ), wxS( "Agent" ),
                                            wxS( "Maintenance" ) };

// One expected entry of the tree, tying a path to the class id that the page must request from its
// module when it is built.
struct MODULE_PAGE
{
    wxString path;
    int      classId; ///< -1 for a page that is not the module's
};

// Listed in tree order, which is not the order of the ids: "Data Sources" (40) stands before
// "Simulator" (39). There are two group headers and thirteen module pages, fifteen entries in all.
const std::vector<MODULE_PAGE> SCHEMATIC_PAGES = {
    { wxS( "Symbol Editor" ), -1 },
    { wxS( "Symbol Editor/Display Options" ), 28 },
    { wxS( "Symbol Editor/Grids" ), 29 },
    { wxS( "Symbol Editor/Editing Options" ), 30 },
    { wxS( "Symbol Editor/Colors" ), 31 },
    { wxS( "Symbol Editor/Toolbars" ), 32 },
    { wxS( "Schematic Editor" ), -1 },
    { wxS( "Schematic Editor/Display Options" ), 33 },
    { wxS( "Schematic Editor/Grids" ), 34 },
    { wxS( "Schematic Editor/Editing Options" ), 35 },
    { wxS( "Schematic Editor/Colors" ), 36 },
    { wxS( "Schematic Editor/Toolbars" ), 37 },
    { wxS( "Schematic Editor/Field Name Templates" ), 38 },
    { wxS( "Schematic Editor/Data Sources" ), 40 },
    { wxS( "Schematic Editor/Simulator" ), 39 },
};

// Three groups come from the one board module: ten entries for the footprint editor, eight for the
// PCB editor and five for the 3D viewer, 23 in total. The "Origins & Axes" pages (49 and 56) stand
// out of id order.
const std::vector<MODULE_PAGE> BOARD_PAGES = {
    { wxS( "Footprint Editor" ), -1 },
    { wxS( "Footprint Editor/Display Options" ), 41 },
    { wxS( "Footprint Editor/Grids" ), 42 },
    { wxS( "Footprint Editor/Origins & Axes" ), 49 },
    { wxS( "Footprint Editor/Editing Options" ), 43 },
    { wxS( "Footprint Editor/Colors" ), 44 },
    { wxS( "Footprint Editor/Toolbars" ), 45 },
    { wxS( "Footprint Editor/Footprint Defaults" ), 46 },
    { wxS( "Footprint Editor/Graphics Defaults" ), 47 },
    { wxS( "Footprint Editor/User Layer Names" ), 48 },
    { wxS( "PCB Editor" ), -1 },
    { wxS( "PCB Editor/Display Options" ), 50 },
    { wxS( "PCB Editor/Grids" ), 51 },
    { wxS( "PCB Editor/Origins & Axes" ), 56 },
    { wxS( "PCB Editor/Editing Options" ), 52 },
    { wxS( "PCB Editor/Colors" ), 53 },
    { wxS( "PCB Editor/Toolbars" ), 54 },
    { wxS( "PCB Editor/Plugins" ), 55 },
    { wxS( "3D Viewer" ), -1 },
    { wxS( "3D Viewer/General" ), 57 },
    { wxS( "3D Viewer/Toolbars" ), 60 },
    { wxS( "3D Viewer/Realtime Renderer" ), 58 },
    { wxS( "3D Viewer/Raytracing Renderer" ), 59 },
};

const std::vector<MODULE_PAGE> GERBER_PAGES = {
    { wxS( "Gerber Viewer" ), -1 },
    { wxS( "Gerber Viewer/Display Options" ), 61 },
    { wxS( "Gerber Viewer/Colors" ), 65 },
    { wxS( "Gerber Viewer/Toolbars" ), 66 },
    { wxS( "Gerber Viewer/Grids" ), 64 },
    { wxS( "Gerber Viewer/Excellon Options" ), 63 },
};

const std::vector<MODULE_PAGE> DRAWING_SHEET_PAGES = {
    { wxS( "Drawing Sheet Editor" ), -1 },
    { wxS( "Drawing Sheet Editor/Display Options" ), 67 },
    { wxS( "Drawing Sheet Editor/Grids" ), 68 },
    { wxS( "Drawing Sheet Editor/Colors" ), 69 },
    { wxS( "Drawing Sheet Editor/Toolbars" ), 70 },
};


// Puts together the tree for a given set of modules. The groups keep the order schematic, board,
// gerber, drawing sheet whichever are present. With only the drawing sheet, for example, the
// result has 5 + 5 + 4 = 14 entries.
std::vector<MODULE_PAGE> expectedTree( bool aSchematic, bool aBoard, bool aGerber, bool aDrawingSheet )
{
    std::vector<MODULE_PAGE> tree;

    for( const wxString& caption : COMMON_HEAD )
        tree.push_back( { caption, -1 } );

    // The pairs hold pointers to the page tables, so walking this list does not copy the tables
    // themselves.
    for( auto [present, pages] : { std::pair( aSchematic, &SCHEMATIC_PAGES ), std::pair( aBoard, &BOARD_PAGES ),
                                   std::pair( aGerber, &GERBER_PAGES ),
                                   std::pair( aDrawingSheet, &DRAWING_SHEET_PAGES ) } )
    {
        if( present )
            tree.insert( tree.end(), pages->begin(), pages->end() );
    }

    for( const wxString& caption : COMMON_TAIL )
        tree.push_back( { caption, -1 } );

    return tree;
}


// Drops the class ids so that an expected tree can be compared directly with the result of
// pagePaths().
std::vector<wxString> pathsOf( const std::vector<MODULE_PAGE>& aTree )
{
    std::vector<wxString> paths;

    for( const MODULE_PAGE& page : aTree )
        paths.push_back( page.path );

    return paths;
}


// The file that ReadHotkeyFile() reads when given an empty name; tests write it to plant keys and
// remove it to start without any.
wxString userHotkeyFile()
{
    return PATHS::GetUserSettingsPath() + wxS( "/user.hotkeys" );
}


void removeUserHotkeyFile()
{
    if( wxFileExists( userHotkeyFile() ) )
        wxRemoveFile( userHotkeyFile() );
}


/// Pages made during assembly: three common pages and the empty group headers.
const std::set<wxString> BUILT_AT_ONCE = { wxS( "Hotkeys" ),          wxS( "Plugins" ),
                                           wxS( "Maintenance" ),      wxS( "Symbol Editor" ),
                                           wxS( "Schematic Editor" ), wxS( "Footprint Editor" ),
                                           wxS( "PCB Editor" ),       wxS( "3D Viewer" ),
                                           wxS( "Gerber Viewer" ),    wxS( "Drawing Sheet Editor" ) };


// Shared set-up for the tests. The module control and the user hot key file both outlive a single
// test, so they are put back before and after each one, and a test that stops early leaves nothing
// behind for the next.
class GuiPreferences : public ::testing::Test
{
protected:
    void SetUp() override
    {
        moduleControl().Reset();

        // The actions live in the module, which stays loaded, so keys given by an earlier test
        // would still be on them. Both the primary and the alternate key are cleared.
        for( TOOL_ACTION* action : moduleControl().actions )
            action->SetHotKey( 0, 0 );

        removeUserHotkeyFile();
    }

    void TearDown() override
    {
        moduleControl().Reset();
        removeUserHotkeyFile();
    }

    // Declared before m_qoway because the switchboard keeps a reference to it: members are built
    // in this order and destroyed in reverse.
    EVENT_LOG       m_log;
    PREFS_RECORDING_QOWAY m_qoway{ m_log };
};
} // namespace


// Runs the command once for each set of modules, compares the whole tree, and then builds each
// module page by hand to see what it requests.
TEST_F( GuiPreferences, PageTreeFollowsTheModulesThatLoad )
{
    struct CASE
    {
        const char*         name;
        std::vector<FACE_T> faces;
        bool                schematic, board, gerber, drawingSheet;
    };

    const CASE cases[] = {
        { "no module", {}, false, false, false, false },
        { "drawing sheet only", { FACE_DRAWING_SHEET }, false, false, false, true },
        { "board only", { FACE_BOARD }, false, true, false, false },
        { "every module", { FACE_SCHEMATIC, FACE_BOARD, FACE_GERBER, FACE_DRAWING_SHEET }, true, true, true, true },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );

        EVENT_LOG       log;
        PREFS_RECORDING_QOWAY qoway( log );
        qoway.UseTestModuleFor( c.faces );

        PREFS_FRAME frame( FRAME_PROJECT_MANAGER, &qoway );
        // Forgets whatever making the frame may have caused, so that the requests counted below
        // come from the preferences command alone.
        moduleControl().Reset();

        std::vector<MODULE_PAGE> expected = expectedTree( c.schematic, c.board, c.gerber, c.drawingSheet );

        PREFERENCES_DRIVER driver( wxID_CANCEL,
                [&]( PAGED_DIALOG& aDialog )
                {
                    WX_TREEBOOK& book = *aDialog.GetTreebook();

                    // An ASSERT, because the loop below uses one index for both the expected list
                    // and the book; with trees of different shape it would compare unrelated
                    // pages.
                    ASSERT_EQ( pagePaths( book ), pathsOf( expected ) );

                    // Opening built no module page.
                    EXPECT_TRUE( moduleControl().windowRequests.empty() );

                    // Each module page asks its module for its own class id, once.
                    std::vector<int> expectedIds;

                    for( size_t i = 0; i < expected.size(); ++i )
                    {
                        // Group headers and common pages have id -1 and ask nothing of the module.
                        if( expected[i].classId < 0 )
                            continue;

                        expectedIds.push_back( expected[i].classId );

                        wxWindow* page = book.ResolvePage( i );
                        ASSERT_NE( page, nullptr ) << expected[i].path;
                        // The test module names each window after the id it was asked for, "panel
                        // 51" for instance, so the name proves that the page asked for the right
                        // class.
                        EXPECT_EQ( page->GetName(), wxString::Format( wxS( "panel %d" ), expected[i].classId ) )
                                << expected[i].path;
                        // A second call must hand back the same window. Were the page built again,
                        // its id would also appear twice in windowRequests and fail the comparison
                        // after the loop.
                        EXPECT_EQ( book.ResolvePage( i ), page );
                    }

                    EXPECT_EQ( moduleControl().windowRequests, expectedIds );
                } );

        frame.ShowPreferences( wxEmptyString, wxEmptyString );

        EXPECT_EQ( driver.m_shown, 1 );
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE( driver.m_otherDialogs.empty() ) << driver.m_otherDialogs.front();
        // Cancelling must not send a settings change to the switchboard.
        EXPECT_TRUE( log.empty() );
    }
}


// Checks the full tree by number and which pages exist as real windows right after opening. The 58
// pages are 9 common ones plus 15 schematic, 23 board, 6 gerber and 5 drawing sheet entries.
TEST_F( GuiPreferences, EveryModuleGivesFiftyEightPagesAndBuildsOnlyTheFixedOnes )
{
    m_qoway.UseTestModuleFor( { FACE_SCHEMATIC, FACE_BOARD, FACE_GERBER, FACE_DRAWING_SHEET } );
    PREFS_FRAME frame( FRAME_PROJECT_MANAGER, &m_qoway );

    PREFERENCES_DRIVER driver( wxID_CANCEL,
            [&]( PAGED_DIALOG& aDialog )
            {
                WX_TREEBOOK& book = *aDialog.GetTreebook();
                int          topLevel = 0;
                int          selected = book.GetSelection();

                ASSERT_EQ( book.GetPageCount(), 58u );

                for( size_t i = 0; i < book.GetPageCount(); ++i )
                {
                    wxString path = pagePaths( book )[i];
                    bool     lazy = dynamic_cast<LAZY_PAGE*>( book.GetPage( i ) ) != nullptr;

                    if( book.GetPageParent( i ) == wxNOT_FOUND )
                        topLevel++;

                    // Lazy: the common pages of the table and every module page. Of these only
                    // the page on show has been built, and "Common", which the book shows as its
                    // first page the moment it is added.
                    EXPECT_EQ( lazy, !BUILT_AT_ONCE.count( path ) ) << path;

                    if( lazy )
                    {
                        // The page on show and page 0 must have a child, every other lazy page
                        // must still be empty. A page built too early shows up here under its
                        // path.
                        EXPECT_EQ( isBuilt( book, i ), static_cast<int>( i ) == selected || i == 0 ) << path;
                    }
                }

                // Nine common pages and seven module groups.
                EXPECT_EQ( topLevel, 16 );
                EXPECT_EQ( pagePaths( book )[selected], wxS( "3D Viewer/Toolbars" ) );
                // Only the start page, class id 60, was requested although every module is loaded.
                EXPECT_EQ( moduleControl().windowRequests, std::vector<int>{ 60 } );
                EXPECT_NE( hotkeysPage( book ), nullptr );

                wxWindow* maintenancePage = book.GetPage( pageIndex( book, wxS( "Maintenance" ) ) );
                auto*     maintenance = dynamic_cast<PANEL_MAINTENANCE*>( maintenancePage );
                ASSERT_NE( maintenance, nullptr );
                // The maintenance page must be given the frame that opened the dialog.
                EXPECT_EQ( maintenance->GetFrame(), &frame );
            } );

    // Each of the seven groups has a "Toolbars" page, so the group caption is needed to pick this
    // one.
    frame.ShowPreferences( wxS( "Toolbars" ), wxS( "3D Viewer" ) );
    EXPECT_EQ( driver.m_shown, 1 );

    // Only the four editor modules are asked for, in their order.
    EXPECT_EQ( m_qoway.m_facesAsked,
               ( std::vector<FACE_T>{ FACE_SCHEMATIC, FACE_BOARD, FACE_GERBER, FACE_DRAWING_SHEET } ) );
}


// Opens the dialog from frames of different types and looks at all seven groups each time: the one
// belonging to the frame must be expanded and the others collapsed.
TEST_F( GuiPreferences, GroupsOfTheOpeningFrameAreExpanded )
{
    const std::vector<wxString> groups = { wxS( "Symbol Editor" ), wxS( "Schematic Editor" ),
                                           wxS( "Footprint Editor" ), wxS( "PCB Editor" ),
                                           wxS( "3D Viewer" ), wxS( "Gerber Viewer" ),
                                           wxS( "Drawing Sheet Editor" ) };

    struct CASE
    {
        FRAME_T  frameType;
        wxString expanded; ///< empty: none
    };

    const CASE cases[] = {
        { FRAME_PROJECT_MANAGER, wxEmptyString },
        { FRAME_PCB_EDITOR, wxS( "PCB Editor" ) },
        { FRAME_SYMBOL_EDITOR, wxS( "Symbol Editor" ) },
        { FRAME_SCH, wxS( "Schematic Editor" ) },
        { FRAME_FOOTPRINT_EDITOR, wxS( "Footprint Editor" ) },
        { FRAME_3D_VIEWER, wxS( "3D Viewer" ) },
        { FRAME_GERBER_VIEWER, wxS( "Gerber Viewer" ) },
        { FRAME_DRAWING_SHEET_EDITOR, wxS( "Drawing Sheet Editor" ) },
        { FRAME_AGENT, wxEmptyString },
    };

    m_qoway.UseTestModuleFor( { FACE_SCHEMATIC, FACE_BOARD, FACE_GERBER, FACE_DRAWING_SHEET } );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( FrameTypeName( c.frameType ) );

        PREFS_FRAME        frame( c.frameType, &m_qoway );
        PREFERENCES_DRIVER driver( wxID_CANCEL,
                [&]( PAGED_DIALOG& aDialog )
                {
                    WX_TREEBOOK& book = *aDialog.GetTreebook();

                    for( const wxString& group : groups )
                    {
                        int index = pageIndex( book, group );
                        ASSERT_GE( index, 0 ) << group;
                        // Compares two truth values. For a frame without a group the expected
                        // caption is empty and equals no group name, so each group must be
                        // collapsed.
                        EXPECT_EQ( book.IsNodeExpanded( index ), group == c.expanded ) << group;
                    }
                } );

        // Opened on a top-level page: showing a group's page would expand that group too.
        frame.ShowPreferences( wxS( "Common" ), wxEmptyString );
        EXPECT_EQ( driver.m_shown, 1 );
    }
}


// Covers how the start page is looked up. "Grids" without a group opens the first one in tree
// order, 29 in the symbol editor. "Plugins" without a group opens the top-level page, although
// "PCB Editor/Plugins" comes earlier in the tree. When the caption is not found in the named
// group, "Common" opens instead of a page of that caption elsewhere.
TEST_F( GuiPreferences, StartPageIsFoundByCaptionAndGroup )
{
    m_qoway.UseTestModuleFor( { FACE_SCHEMATIC, FACE_BOARD, FACE_GERBER, FACE_DRAWING_SHEET } );
    PREFS_FRAME frame( FRAME_PROJECT_MANAGER, &m_qoway );

    struct CASE
    {
        wxString startPage;
        wxString startGroup;
        wxString shown;   ///< path of the page the dialog opens on
        int      classId; ///< the module page built for it, or -1
    };

    // An empty start page opens the page shown when the last dialog closed.
    const CASE cases[] = {
        { wxS( "Grids" ), wxS( "PCB Editor" ), wxS( "PCB Editor/Grids" ), 51 },
        { wxEmptyString, wxEmptyString, wxS( "PCB Editor/Grids" ), 51 },
        { wxS( "Grids" ), wxS( "Gerber Viewer" ), wxS( "Gerber Viewer/Grids" ), 64 },
        { wxS( "Grids" ), wxEmptyString, wxS( "Symbol Editor/Grids" ), 29 },
        { wxS( "Plugins" ), wxS( "PCB Editor" ), wxS( "PCB Editor/Plugins" ), 55 },
        { wxS( "Plugins" ), wxEmptyString, wxS( "Plugins" ), -1 },
        { wxS( "Agent" ), wxEmptyString, wxS( "Agent" ), -1 },
        { wxS( "Grids" ), wxS( "Agent" ), wxS( "Common" ), -1 },
        { wxS( "No Such Page" ), wxEmptyString, wxS( "Common" ), -1 },
    };

    // The cases depend on their order: the second has no start page and expects "PCB
    // Editor/Grids", which the first one left on show.
    for( const CASE& c : cases )
    {
        SCOPED_TRACE( ( c.startPage + wxS( " in " ) + c.startGroup ).ToStdString() );
        // Drops the window requests of the previous case, so that each case sees just the page
        // built for its own dialog.
        moduleControl().Reset();

        PREFERENCES_DRIVER driver( wxID_CANCEL,
                [&]( PAGED_DIALOG& aDialog )
                {
                    WX_TREEBOOK& book = *aDialog.GetTreebook();
                    int          selected = book.GetSelection();

                    ASSERT_NE( selected, wxNOT_FOUND );
                    EXPECT_EQ( pagePaths( book )[selected], c.shown );

                    // The module must have been asked for exactly the page on show, or for nothing
                    // when that is a common page.
                    if( c.classId >= 0 )
                        EXPECT_EQ( moduleControl().windowRequests, std::vector<int>{ c.classId } );
                    else
                        EXPECT_TRUE( moduleControl().windowRequests.empty() );
                } );

        frame.ShowPreferences( c.startPage, c.startGroup );
        EXPECT_EQ( driver.m_shown, 1 );
    }
}


// Checks what follows the dialog's result. OK must reset the tools, save the settings, tell the
// switchboard and write the hot key file, in that order for the three logged steps; Cancel must do
// none of these.
TEST_F( GuiPreferences, OkAppliesTheResultAndCancelDoesNot )
{
    struct CASE
    {
        int       button;
        EVENT_LOG expected;
        bool      hotkeyFileWritten;
    };

    const CASE cases[] = {
        { wxID_CANCEL, {}, false },
        { wxID_OK, { "reset 4", "save", "settings 4" }, true },
    };

    m_qoway.UseTestModuleFor( { FACE_BOARD } );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.button == wxID_OK ? "OK" : "Cancel" );
        // File and log are shared by the cases, so both are emptied to keep one case's results out
        // of the next.
        removeUserHotkeyFile();
        m_log.clear();

        PREFS_FRAME frame( FRAME_PCB_EDITOR, &m_qoway );
        frame.GetToolManager()->RegisterTool( new RECORDING_TOOL( m_log ) );

        // Put under the settings manager so that a save of all settings also reaches this object
        // and shows in the log.
        auto* settings = Pgm().GetSettingsManager().RegisterSettings( new RECORDING_SETTINGS( m_log ), false );

        // The user changes a hot key of a module action on the page.
        PREFERENCES_DRIVER driver( c.button,
                [&]( PAGED_DIALOG& aDialog )
                {
                    moduleControl().actions[0]->SetHotKey( KeyTextToCode( wxS( "Ctrl+Shift+F7" ) ) );
                } );

        frame.ShowPreferences( wxEmptyString, wxEmptyString );
        // Released before the log is compared, and without a save of its own: the Cancel case
        // expects an empty log even after this call. The manager must also let go of the object
        // before the log it refers to is gone.
        Pgm().GetSettingsManager().FlushAndRelease( settings, false );

        EXPECT_EQ( driver.m_shown, 1 );
        EXPECT_EQ( m_log, c.expected );

        // Action name mapped to its primary and alternate key codes, read back from disk so that
        // the check covers the written file and not the action in memory.
        std::map<std::string, std::pair<int, int>> stored;
        ReadHotkeyFile( wxEmptyString, stored );

        if( c.hotkeyFileWritten )
        {
            ASSERT_EQ( stored.count( "prefstest.Module.first" ), 1u );
            EXPECT_EQ( stored["prefstest.Module.first"].first, KeyTextToCode( wxS( "Ctrl+Shift+F7" ) ) );
        }
        else
        {
            EXPECT_TRUE( stored.empty() );
        }
    }
}


// Cancel has to undo more than the dialog's own edits: values already changed in memory, a
// settings file already rewritten, and a file created while the dialog was open.
TEST_F( GuiPreferences, CancelPutsEverySettingBackInMemoryAndOnDisk )
{
    SETTINGS_MANAGER& manager = Pgm().GetSettingsManager();
    COMMON_SETTINGS*  common = manager.GetCommonSettings();
    // Forced, so that the file exists and matches the values in memory before the state to return
    // to is read.
    ASSERT_TRUE( common->SaveToFile( wxEmptyString, true ) );

    const wxString commonFile = wxFileName( common->GetDefaultFolder(), common->GetFullFilename() ).GetFullPath();
    const wxString madeFile = wxFileName( SETTINGS_MANAGER::GetUserSettingsPath(), wxS( "made-meanwhile.json" ) )
                                      .GetFullPath();
    const std::string commonBefore = ReadTextFile( commonFile );
    const bool        backupBefore = common->m_AutoBackup;
    const wxString    editorBefore = common->m_TextEditorPath;

    PREFS_FRAME frame( FRAME_PROJECT_MANAGER, &m_qoway );

    // Two pages left with changes: one stores its value only, the other writes its file at once;
    // a third file appears meanwhile.
    PREFERENCES_DRIVER driver( wxID_CANCEL,
            [&]( PAGED_DIALOG& )
            {
                common->m_TextEditorPath = wxS( "/usr/bin/changed-editor" );
                // Inverting the current value guarantees a real change whatever the setting was
                // before.
                common->m_AutoBackup = !backupBefore;
                // Comes after both assignments, so by the time Cancel is pressed the file on disk
                // no longer matches commonBefore and has to be put back.
                ASSERT_TRUE( common->SaveToFile() );
                ASSERT_TRUE( WriteTextFile( madeFile, "{}" ) );
            } );

    frame.ShowPreferences( wxEmptyString, wxEmptyString );

    EXPECT_EQ( driver.m_shown, 1 );
    EXPECT_EQ( common->m_TextEditorPath, editorBefore );
    EXPECT_EQ( common->m_AutoBackup, backupBefore );
    // Memory and file are checked separately, because restoring one does not restore the other. If
    // only the file were put back, the manager's next save would write the changed values over it
    // again.
    EXPECT_EQ( ReadTextFile( commonFile ), commonBefore );
    EXPECT_FALSE( wxFileExists( madeFile ) );

    // Nothing was left to save: the next save writes what was there.
    manager.Save();
    EXPECT_EQ( ReadTextFile( commonFile ), commonBefore );
}


// Checks both the content and the order of the hot key list, and that keys stored by the user are
// put on the listed actions when the dialog opens.
TEST_F( GuiPreferences, HotkeysPageListsManagerThenModuleActionsWithStoredKeys )
{
    struct CASE
    {
        const char*         name;
        bool                managerFrame;
        std::vector<FACE_T> faces;
        size_t              moduleCopies; ///< how often the module's two actions follow
    };

    // The one test module serves every face it is loaded for, so its actions repeat.
    const CASE cases[] = {
        { "manager frame and two modules", true, { FACE_SCHEMATIC, FACE_DRAWING_SHEET }, 2 },
        { "no manager frame", false, { FACE_BOARD }, 1 },
        { "manager frame, no module", true, {}, 0 },
    };

    // Each line holds the action name, the primary key and the alternate key, separated by tabs;
    // the second line leaves the alternate empty. The file is written once and serves all three
    // cases, since each of them ends with Cancel.
    WriteTextFile( userHotkeyFile(), "prefstest.Module.second\tAlt+F3\tCtrl+J\n"
                                     "common.Control.zoomFitScreen\tShift+F9\t\n" );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );

        EVENT_LOG       log;
        PREFS_RECORDING_QOWAY qoway( log );
        qoway.UseTestModuleFor( c.faces );

        std::unique_ptr<PREFS_FRAME> manager;

        // A second frame of the manager type, separate from the one that opens the dialog. Its
        // actions must head the list even though the command is given from the schematic frame.
        if( c.managerFrame )
            manager = std::make_unique<PREFS_FRAME>( FRAME_PROJECT_MANAGER, &qoway, wxS( "OrvilFrame" ) );

        PREFS_FRAME frame( FRAME_SCH, &qoway );

        // Built in the order the page must show: first the manager frame's actions as its action
        // map yields them, then the module's two actions once per loaded face. Two faces thus add
        // four entries.
        std::vector<TOOL_ACTION*> expected;

        if( manager )
        {
            for( const auto& [name, action] : manager->GetToolManager()->GetActionManager()->GetActions() )
                expected.push_back( action );
        }

        for( size_t i = 0; i < c.moduleCopies; ++i )
        {
            for( TOOL_ACTION* action : moduleControl().actions )
                expected.push_back( action );
        }

        TOOL_ACTION* zoomFit = nullptr;

        if( manager )
            zoomFit = manager->GetToolManager()->GetActionManager()->GetActions().at( "common.Control.zoomFitScreen" );

        // Remembered because the stored key will overwrite them; they are put back at the end of
        // the case so that Shift+F9 does not stay on the action.
        int oldZoomKey = zoomFit ? zoomFit->GetHotKey() : 0;
        int oldZoomAlt = zoomFit ? zoomFit->GetHotKeyAlt() : 0;

        PREFERENCES_DRIVER driver( wxID_CANCEL,
                [&]( PAGED_DIALOG& aDialog )
                {
                    PANEL_HOTKEYS_EDITOR* page = hotkeysPage( *aDialog.GetTreebook() );
                    ASSERT_NE( page, nullptr );
                    // Compares pointers, so the page must list the very action objects and not
                    // copies; only then can an edit on the page reach them.
                    EXPECT_EQ( page->GetActionList(), expected );
                } );

        // The case before left Alt+F3 on this action. Without clearing it, the last case, which
        // loads no module and expects 0, would see the old key.
        moduleControl().actions[1]->SetHotKey( 0, 0 );
        frame.ShowPreferences( wxEmptyString, wxEmptyString );
        EXPECT_EQ( driver.m_shown, 1 );

        // The stored keys were put on the listed actions.
        if( c.moduleCopies > 0 )
        {
            EXPECT_EQ( moduleControl().actions[1]->GetHotKey(), KeyTextToCode( wxS( "Alt+F3" ) ) );
            EXPECT_EQ( moduleControl().actions[1]->GetHotKeyAlt(), KeyTextToCode( wxS( "Ctrl+J" ) ) );
        }
        else
        {
            EXPECT_EQ( moduleControl().actions[1]->GetHotKey(), 0 );
        }

        if( zoomFit )
        {
            EXPECT_EQ( zoomFit->GetHotKey(), KeyTextToCode( wxS( "Shift+F9" ) ) );
            zoomFit->SetHotKey( oldZoomKey, oldZoomAlt );
        }
    }
}


// A module that throws while starting or listing its actions must cost only its own groups. The
// other modules keep their pages, the dialog still opens, and no message box appears.
TEST_F( GuiPreferences, FailingModulesLoseOnlyTheirOwnPages )
{
    struct CASE
    {
        const char* name;
        int         throwOnStart;
        int         throwOnActions;
        bool        schematic, board, drawingSheet;
    };

    // Starts and action requests are counted over the modules in their order.
    const CASE cases[] = {
        { "schematic module fails to start", 1, 0, false, true, true },
        { "schematic actions throw", 0, 1, false, true, true },
        { "board actions throw", 0, 2, true, false, true },
        { "drawing sheet actions throw", 0, 3, true, true, false },
    };

    // The counters number the calls, not the faces. With throwOnActions at 3 the schematic module
    // makes the first request, the board the second and the drawing sheet the third; the gerber
    // file is not there and so takes no number.
    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );

        EVENT_LOG       log;
        PREFS_RECORDING_QOWAY qoway( log );
        qoway.UseTestModuleFor( { FACE_SCHEMATIC, FACE_BOARD, FACE_DRAWING_SHEET } );

        // A module file that is not there is no module.
        qoway.SetModuleFile( FACE_GERBER, wxS( "/nonexistent/_gerber.qoface" ) );

        PREFS_FRAME frame( FRAME_PROJECT_MANAGER, &qoway );

        // The reset comes first, because the counters set below must start from zero and must not
        // themselves be wiped.
        moduleControl().Reset();
        moduleControl().throwOnStart = c.throwOnStart;
        moduleControl().throwOnActions = c.throwOnActions;

        std::vector<wxString> expected = pathsOf( expectedTree( c.schematic, c.board, false, c.drawingSheet ) );

        PREFERENCES_DRIVER driver( wxID_CANCEL,
                [&]( PAGED_DIALOG& aDialog )
                {
                    EXPECT_EQ( pagePaths( *aDialog.GetTreebook() ), expected );
                } );

        frame.ShowPreferences( wxEmptyString, wxEmptyString );

        EXPECT_EQ( driver.m_shown, 1 );
        // The failure must be handled without telling the user in a modal dialog; any message that
        // did appear is printed here.
        EXPECT_TRUE( driver.m_otherDialogs.empty() ) << "reported: " << driver.m_otherDialogs.front();
    }
}


// Covers a module that is loaded but gives no window for one page. The page must stay as an empty
// holder that can be selected, left and selected again, and pressing OK must work with it in the
// book.
TEST_F( GuiPreferences, ModulePageWithoutWindowStaysEmpty )
{
    m_qoway.UseTestModuleFor( { FACE_BOARD } );
    PREFS_FRAME frame( FRAME_PROJECT_MANAGER, &m_qoway );

    // 51 is the id of "PCB Editor/Grids", the start page used below. It has to be set before the
    // dialog opens, since opening already tries to build that page.
    moduleControl().missingIds = { 51 };

    PREFERENCES_DRIVER driver( wxID_OK,
            [&]( PAGED_DIALOG& aDialog )
            {
                WX_TREEBOOK& book = *aDialog.GetTreebook();
                int          grids = pageIndex( book, wxS( "PCB Editor/Grids" ) );

                ASSERT_EQ( book.GetSelection(), grids );
                // Asks once more after the failed attempt at opening; the answer must again be
                // null, with no child added.
                EXPECT_EQ( book.ResolvePage( grids ), nullptr );
                EXPECT_TRUE( book.GetPage( grids )->GetChildren().IsEmpty() );

                // Leaving it and coming back is harmless.
                book.SetSelection( pageIndex( book, wxS( "PCB Editor/Colors" ) ) );
                book.SetSelection( grids );
                EXPECT_EQ( book.GetSelection(), grids );
            } );

    frame.ShowPreferences( wxS( "Grids" ), wxS( "PCB Editor" ) );
    EXPECT_EQ( driver.m_shown, 1 );
}


// Sends menu events straight to the frame. Of the five ids only 6103, 6120 and 6150 may reach
// SetLanguage(); 6102 and 6151 lie just outside and must be left alone.
TEST_F( GuiPreferences, MenuCommandsReachTheirHandlers )
{
    PREFS_FRAME frame( FRAME_PROJECT_MANAGER, &m_qoway );

    for( int id : { 6102, 6103, 6120, 6150, 6151 } )
    {
        wxCommandEvent menu( wxEVT_MENU, id );
        frame.GetEventHandler()->ProcessEvent( menu );
    }

    EXPECT_EQ( m_qoway.m_languages, ( std::vector<int>{ 6103, 6120, 6150 } ) );

    // The Preferences command opens the dialog on the page shown last.
    {
        // The inner scope ends this driver before the next one is made. With both registered, each
        // would answer the second dialog and press its button.
        PREFERENCES_DRIVER first( wxID_CANCEL );
        frame.ShowPreferences( wxS( "Agent" ), wxEmptyString );
        ASSERT_EQ( first.m_shown, 1 );
    }

    wxString shown;
    PREFERENCES_DRIVER driver( wxID_CANCEL,
            [&]( PAGED_DIALOG& aDialog )
            {
                WX_TREEBOOK& book = *aDialog.GetTreebook();
                shown = book.GetPageText( book.GetSelection() );
            } );

    wxCommandEvent preferences( wxEVT_MENU, wxID_PREFERENCES );
    // Returns only after the modal dialog has been closed, so the captured caption is ready to be
    // checked.
    frame.GetEventHandler()->ProcessEvent( preferences );

    EXPECT_EQ( driver.m_shown, 1 );
    EXPECT_EQ( shown, wxS( "Agent" ) );
}


// A frame without a switchboard must still open the dialog with the nine common pages and come
// through OK. The missing switchboard is reported by an assertion, which the recorder collects for
// checking.
TEST_F( GuiPreferences, FrameWithoutSwitchboardGetsCommonPagesAndAssertions )
{
    PREFS_FRAME frame( FRAME_PROJECT_MANAGER, nullptr );
    ASSERT_RECORDER recorder;

    std::vector<wxString> tree;
    PREFERENCES_DRIVER    driver( wxID_OK,
            [&]( PAGED_DIALOG& aDialog )
            {
                tree = pagePaths( *aDialog.GetTreebook() );
            } );

    frame.ShowPreferences( wxEmptyString, wxEmptyString );

    EXPECT_EQ( driver.m_shown, 1 );
    EXPECT_EQ( tree, pathsOf( expectedTree( false, false, false, false ) ) );
    EXPECT_TRUE( recorder.Has( wxS( "Qoway" ), wxS( "m_qoway" ) ) ) << recorder.Describe();

    // Emptied so that the check below proves that the language command raised the assertion
    // itself.
    recorder.Clear();
    wxCommandEvent language( wxEVT_MENU, 6103 );
    frame.GetEventHandler()->ProcessEvent( language );
    EXPECT_TRUE( recorder.Has( wxS( "Qoway" ), wxS( "m_qoway" ) ) ) << recorder.Describe();
}


// Measures the laid-out first page and reports what is cut off or squeezed, both within the page
// and for the page within the dialog.
TEST_F( GuiPreferences, TheCommonPageFitsAtTheDefaultSize )
{
    PREFS_FRAME frame( FRAME_PROJECT_MANAGER, &m_qoway );
    std::vector<wxString> outside;

    PREFERENCES_DRIVER driver( wxID_CANCEL,
            [&]( PAGED_DIALOG& aDialog )
            {
                WX_TREEBOOK& book = *aDialog.GetTreebook();
                // ChangeSelection() picks the page without sending page change events; the layout
                // call then gives the windows their final sizes before they are measured.
                book.ChangeSelection( 0 );
                aDialog.Layout();

                wxWindow* page = book.GetPage( 0 );
                ASSERT_NE( page, nullptr );

                // Every control shown on the page lies inside what the page shows of itself, and
                // the page inside the dialog.
                const wxRect shownPage( page->GetClientSize() );
                std::vector<wxWindow*> windows( page->GetChildren().begin(), page->GetChildren().end() );

                for( size_t i = 0; i < windows.size(); ++i )
                {
                    wxWindow* window = windows[i];

                    if( !window->IsShown() )
                        continue;

                    // Goes through screen coordinates to express the window's rectangle in the
                    // page's client area, where the visible part starts at 0,0.
                    wxRect rect( page->ScreenToClient( window->GetScreenPosition() ), window->GetSize() );
                    wxSize best = window->GetBestSize();

                    // A window fails if it reaches past the visible area or is narrower than it
                    // needs. On a page 600 wide, one at x 500 with width 120 ends at 619 and is
                    // outside. Height is checked only by the containment test.
                    if( !shownPage.Contains( rect ) || rect.width < best.x )
                    {
                        outside.push_back( wxString::Format( wxS( "%s '%s' at %d,%d size %dx%d (needs %d) in %dx%d" ),
                                                             window->GetClassInfo()->GetClassName(),
                                                             window->GetLabel(), rect.x, rect.y, rect.width,
                                                             rect.height, best.x, shownPage.width,
                                                             shownPage.height ) );
                    }
                }

                wxRect pageInDialog( aDialog.ScreenToClient( page->GetScreenPosition() ), page->GetSize() );
                EXPECT_TRUE( wxRect( aDialog.GetClientSize() ).Contains( pageInDialog ) );
            } );

    frame.ShowPreferences( wxS( "Common" ), wxEmptyString );
    EXPECT_EQ( driver.m_shown, 1 );

    // Reported after the dialog has closed, one failure for each window, so a single run names all
    // of them with their measurements.
    for( const wxString& line : outside )
        ADD_FAILURE() << line;
}
