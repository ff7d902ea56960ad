/*
 * Covers the scripting console, library file dialogs, the zoom and grid submenus and the choice of
 * units on a real drawing frame. Substitutes replace what would need a user or another module: a
 * switchboard that makes a plain window as the console, and a modal dialog hook that notes each
 * file or folder dialog and cancels it. The menu and units tests first make the canvas, then the
 * tool manager, then register and initialise the tools that the frame looks up.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/modalhook.h>

#include <selection/selection.h>
#include <tool/action_menu.h>
#include <tool/common_tools.h>
#include <tool/conditional_menu.h>
#include <tool/tool_menu.h>

#include "test_draw_frame.h"
#include "test_env.h"
#include "../tool_manager/tool_test_tools.h"

namespace
{
constexpr FRAME_T FRAME_CONSOLE = static_cast<FRAME_T>( 19 );

/// A switchboard that makes a plain hidden frame when the scripting console is asked for, unless
/// told to fail.
class CONSOLE_QOWAY : public QOWAY
{
public:
    // A live window is returned before anything else is looked at, so a second request does not
    // create another. m_created grows after the refusals, so it counts windows really made.
    wxWindow* Player( FRAME_T aFrameType, bool aDoCreate = true, wxTopLevelWindow* aParent = nullptr ) override
    {
        if( wxWindow* live = findLivePlayer( aFrameType ) )
            return live;

        if( !aDoCreate || aFrameType != FRAME_CONSOLE || m_fail )
            return nullptr;

        ++m_created;
        auto* console = new wxFrame( aParent, wxID_ANY, wxS( "console" ), wxPoint( 0, 0 ), wxSize( 300, 200 ) );
        // Registering is what lets findLivePlayer return this window on the next call.
        RegisterPlayer( aFrameType, console );
        m_console = console;
        return console;
    }

    bool      m_fail = false;
    int       m_created = 0;
    // A plain pointer for the test to measure the window with; it is not cleared when the window
    // goes.
    wxWindow* m_console = nullptr;
};


class GuiDrawFrameMisc : public ::testing::Test, protected DRAW_FRAME_TEST_BASE
{
};


TEST_F( GuiDrawFrameMisc, ScriptingConsoleIsMadeOnceThenToggledAroundTheFrameCentre )
{
    // Declared before the frame that keeps its address, so it is destroyed after it.
    CONSOLE_QOWAY   qoway;
    TEST_DRAW_FRAME frame( &qoway );
    frame.SetSize( 100, 50, 900, 600 );

    // Asking does not create it; a failed creation stops quietly.
    EXPECT_FALSE( frame.IsScriptingConsoleShown() );
    qoway.m_fail = true;
    frame.ToggleScriptingConsole();
    EXPECT_EQ( qoway.m_created, 0 );
    EXPECT_FALSE( frame.IsScriptingConsoleShown() );

    qoway.m_fail = false;
    frame.ToggleScriptingConsole();
    ASSERT_EQ( qoway.m_created, 1 );
    EXPECT_TRUE( frame.IsScriptingConsoleShown() );
    EXPECT_TRUE( frame.IsScriptingConsoleVisible() );

    // Both centres come from the actual geometry, as a window manager may change the requested
    // one. With 900x600 at (100, 50) the centre is (550, 350), which puts the 300x200 console at
    // (400, 250).
    wxPoint frameCentre = frame.GetPosition() + wxPoint( frame.GetSize().x / 2, frame.GetSize().y / 2 );
    wxPoint consoleCentre = qoway.m_console->GetPosition()
                            + wxPoint( qoway.m_console->GetSize().x / 2, qoway.m_console->GetSize().y / 2 );
    EXPECT_EQ( consoleCentre, frameCentre );

    // Later calls hide and show the same window: the count stays at 1.
    frame.ToggleScriptingConsole();
    EXPECT_EQ( qoway.m_created, 1 );
    EXPECT_FALSE( frame.IsScriptingConsoleShown() );

    frame.ToggleScriptingConsole();
    EXPECT_TRUE( frame.IsScriptingConsoleShown() );
    qoway.m_console->Destroy();
}


/// Records the file and folder dialogs that would open, and cancels them.
class FILE_DIALOG_CAPTURE : public wxModalDialogHook
{
public:
    FILE_DIALOG_CAPTURE() { Register(); }
    ~FILE_DIALOG_CAPTURE() override { Unregister(); }

    struct SEEN
    {
        bool     folder = false;
        wxString name;
        wxString directory;
        long     style = 0;
    };

    std::vector<SEEN> m_seen;

protected:
    // Any result other than wxID_NONE tells wxWidgets not to show the dialog and to use that
    // result, so ShowModal returns as if the user had cancelled. Dialogs of other kinds are
    // cancelled too, but not noted.
    int Enter( wxDialog* aDialog ) override
    {
        if( auto* file = dynamic_cast<wxFileDialog*>( aDialog ) )
            m_seen.push_back( { false, file->GetFilename(), file->GetDirectory(), file->GetWindowStyle() } );
        else if( auto* dir = dynamic_cast<wxDirDialog*>( aDialog ) )
            m_seen.push_back( { true, wxEmptyString, dir->GetPath(), dir->GetWindowStyle() } );

        return wxID_CANCEL;
    }

    // Pure virtual in wxModalDialogHook, so it needs a body even with nothing to do.
    void Exit( wxDialog* ) override {}
};


TEST_F( GuiDrawFrameMisc, LibraryBrowsingProposesANameAndCancelChangesNothing )
{
    TEST_DRAW_FRAME frame( &m_qoway );
    TEMP_DIR        dir;
    frame.SetLastFolder( dir.Path() );

    FILE_DIALOG_CAPTURE capture;

    // Saving with no name proposes "Library" with the extension, in the last folder.
    wxFileName name;
    EXPECT_FALSE( frame.BrowseLibraryFile( wxS( "Save Library" ), false, name, wxS( "*.lib" ), wxS( "lib" ), false ) );
    ASSERT_EQ( capture.m_seen.size(), 1u );
    EXPECT_EQ( capture.m_seen[0].name, wxS( "Library.lib" ) );
    EXPECT_EQ( capture.m_seen[0].directory, dir.Path() );
    EXPECT_TRUE( capture.m_seen[0].style & wxFD_SAVE );
    EXPECT_TRUE( capture.m_seen[0].style & wxFD_OVERWRITE_PROMPT );

    // Opening a named file starts in its own folder.
    wxFileName existing( dir.File( wxS( "parts.txt" ) ) );
    EXPECT_FALSE( frame.BrowseLibraryFile( wxS( "Open" ), true, existing, wxS( "*.lib" ), wxS( "lib" ), false ) );
    ASSERT_EQ( capture.m_seen.size(), 2u );
    // The requested extension replaces the file's own: parts.txt is proposed as parts.lib.
    EXPECT_EQ( capture.m_seen[1].name, wxS( "parts.lib" ) );
    EXPECT_TRUE( capture.m_seen[1].style & wxFD_OPEN );
    EXPECT_TRUE( capture.m_seen[1].style & wxFD_FILE_MUST_EXIST );

    // A folder library opens in a folder chooser.
    wxFileName folder;
    EXPECT_FALSE( frame.BrowseLibraryFile( wxS( "Open Folder" ), true, folder, wxEmptyString, wxS( "pretty" ), true ) );
    ASSERT_EQ( capture.m_seen.size(), 3u );
    EXPECT_TRUE( capture.m_seen[2].folder );
    EXPECT_TRUE( capture.m_seen[2].style & wxDD_DIR_MUST_EXIST );

    // None of the three cancelled dialogs may move the last folder.
    EXPECT_EQ( frame.GetLastFolder(), dir.Path() );
}


TEST_F( GuiDrawFrameMisc, ZoomAndGridSubmenusJoinTheContextMenu )
{
    // Must outlive the frame, which deletes the tools that write to it.
    JOURNAL         journal;
    TEST_DRAW_FRAME frame( &m_qoway );
    frame.MakeCanvas();
    TOOL_MANAGER* manager = frame.MakeToolManager();
    auto*         owner = new SCRIPTED_TOOL( "test.MenuOwner", journal );
    manager->RegisterTool( new COMMON_TOOLS );
    manager->RegisterTool( owner );
    manager->InitTools();

    TOOL_MENU menu( *owner );
    frame.AddZoomAndGridSubMenus( menu );

    SELECTION selection;
    // The menu is evaluated for an empty selection before its items are read.
    menu.GetMenu().Evaluate( selection );

    std::vector<wxString> titles;

    for( wxMenuItem* item : menu.GetMenu().GetMenuItems() )
    {
        // An item without a submenu gives null here and is passed over.
        if( auto* sub = dynamic_cast<ACTION_MENU*>( item->GetSubMenu() ) )
        {
            titles.push_back( sub->GetTitle() );
            // The submenus belong to COMMON_TOOLS although another tool owns the context menu.
            EXPECT_EQ( sub->GetTool(), manager->GetTool<COMMON_TOOLS>() );
        }
    }

    EXPECT_EQ( titles, ( std::vector<wxString>{ wxS( "Zoom" ), wxS( "Grid" ) } ) );
}


TEST_F( GuiDrawFrameMisc, UnitsToolDecidesTheSecondaryUnitsAndTheToggle )
{
    TEST_DRAW_FRAME frame( &m_qoway );
    frame.MakeCanvas();
    TOOL_MANAGER* manager = frame.MakeToolManager();
    manager->RegisterTool( new COMMON_TOOLS );
    manager->InitTools();

    COMMON_TOOLS* tools = manager->GetTool<COMMON_TOOLS>();
    // The tool remembers one unit for each system, so the second call does not replace the first:
    // inches are still the answer further down.
    tools->SetLastUnits( EDA_UNITS::INCH );
    tools->SetLastUnits( EDA_UNITS::MM );

    EDA_UNITS primary;
    EDA_UNITS secondary;

    // The secondary unit comes from the other system. Mils are imperial, so the last metric unit,
    // millimetres, is expected; with millimetres as primary it is inches.
    frame.SetUserUnits( EDA_UNITS::MILS );
    frame.GetPrimaryAndSecondaryUnits( primary, secondary );
    EXPECT_EQ( primary, EDA_UNITS::MILS );
    EXPECT_EQ( secondary, EDA_UNITS::MM );

    frame.SetUserUnits( EDA_UNITS::MM );
    frame.GetPrimaryAndSecondaryUnits( primary, secondary );
    EXPECT_EQ( secondary, EDA_UNITS::INCH );

    // With the tool, the toggle is the tool's: millimetres go to the last imperial units.
    frame.ToggleUnitsSystem();
    EXPECT_EQ( frame.GetUserUnits(), EDA_UNITS::INCH );
}
} // namespace
