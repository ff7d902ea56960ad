// The frame's preferences command: assembles the "Preferences" dialog from the common pages and
// the page groups of the editor modules, shows it and applies the result.
#include <eda_base_frame.h>

#include <vector>

#include <wx/intl.h>

#include <dialogs/paged_dialog.h>
#include <dialogs/wx_treebook.h>
#include <hotkeys_basic.h>
#include <pgm_base.h>
#include <preferences/panel_agent_settings.h>
#include <preferences/panel_common_settings.h>
#include <preferences/panel_git_repos.h>
#include <preferences/panel_hotkeys_editor.h>
#include <preferences/panel_maintenance.h>
#include <preferences/panel_mouse_settings.h>
#include <preferences/panel_packages_and_updates.h>
#include <preferences/panel_plugin_settings.h>
#include <preferences/panel_spacemouse.h>
#include <qoface.h>
#include <qoway.h>
#include <settings_manager.h>
#include <tool/action_manager.h>
#include <tool/tool_manager.h>
#include <widgets/wx_busy_indicator.h>

namespace
{
/// Flag of QOWAY::CommonSettingsChanged: the hot keys changed.
constexpr int PREFS_HOTKEYS_CHANGED = 4;

// Describes one sub-page of a group. ShowPreferences turns it into a factory, so { "Grids", 34 }
// becomes a page made by CreateQoWindow with class id 34.
struct MODULE_PAGE
{
    // Source text only: wxTRANSLATE marks it for extraction and wxGetTranslation looks it up when
    // the dialog is assembled. The static table therefore stays valid after a language change.
    const char* caption;
    // Passed unchanged to the module's CreateQoWindow, so it must match the number that module
    // expects. Tree order does not depend on it: "Data Sources" (40) comes before "Simulator"
    // (39).
    int         classId;
};

/// A group of pages that an editor module builds, headed by an empty page.
struct MODULE_GROUP
{
    // Module asked to build the pages. Several groups may share one, as the three FACE_BOARD
    // groups do. A face must also be in the face loop of ShowPreferences, or its groups are not
    // added.
    FACE_T                   face;
    FRAME_T                  frameType; ///< the group is shown expanded for a frame of this type
    const char*              caption;
    std::vector<MODULE_PAGE> pages;
};

// Tree order; the class ids are the modules' own numbers for their panels.
const std::vector<MODULE_GROUP>& moduleGroups()
{
    // Built once, on the first call, and shared by later calls. Callers get a reference to
    // constant data and may keep pointers into it.
    static const std::vector<MODULE_GROUP> groups = {
        { FACE_SCHEMATIC, FRAME_SYMBOL_EDITOR, wxTRANSLATE( "Symbol Editor" ),
          { { wxTRANSLATE( "Display Options" ), 28 },
            { wxTRANSLATE( "Grids" ), 29 },
            { wxTRANSLATE( "Editing Options" ), 30 },
            { wxTRANSLATE( "Colors" ), 31 },
            { wxTRANSLATE( "Toolbars" ), 32 } } },
        { FACE_SCHEMATIC, FRAME_SCH, wxTRANSLATE( "Schematic Editor" ),
          { { wxTRANSLATE( "Display Options" ), 33 },
            { wxTRANSLATE( "Grids" ), 34 },
            { wxTRANSLATE( "Editing Options" ), 35 },
            { wxTRANSLATE( "Colors" ), 36 },
            { wxTRANSLATE( "Toolbars" ), 37 },
            { wxTRANSLATE( "Field Name Templates" ), 38 },
            { wxTRANSLATE( "Data Sources" ), 40 },
            { wxTRANSLATE( "Simulator" ), 39 } } },
        { FACE_BOARD, FRAME_FOOTPRINT_EDITOR, wxTRANSLATE( "Footprint Editor" ),
          { { wxTRANSLATE( "Display Options" ), 41 },
            { wxTRANSLATE( "Grids" ), 42 },
            { wxTRANSLATE( "Origins & Axes" ), 49 },
            { wxTRANSLATE( "Editing Options" ), 43 },
            { wxTRANSLATE( "Colors" ), 44 },
            { wxTRANSLATE( "Toolbars" ), 45 },
            { wxTRANSLATE( "Footprint Defaults" ), 46 },
            { wxTRANSLATE( "Graphics Defaults" ), 47 },
            { wxTRANSLATE( "User Layer Names" ), 48 } } },
        { FACE_BOARD, FRAME_PCB_EDITOR, wxTRANSLATE( "PCB Editor" ),
          { { wxTRANSLATE( "Display Options" ), 50 },
            { wxTRANSLATE( "Grids" ), 51 },
            { wxTRANSLATE( "Origins & Axes" ), 56 },
            { wxTRANSLATE( "Editing Options" ), 52 },
            { wxTRANSLATE( "Colors" ), 53 },
            { wxTRANSLATE( "Toolbars" ), 54 },
            { wxTRANSLATE( "Plugins" ), 55 } } },
        { FACE_BOARD, FRAME_3D_VIEWER, wxTRANSLATE( "3D Viewer" ),
          { { wxTRANSLATE( "General" ), 57 },
            { wxTRANSLATE( "Toolbars" ), 60 },
            { wxTRANSLATE( "Realtime Renderer" ), 58 },
            { wxTRANSLATE( "Raytracing Renderer" ), 59 } } },
        { FACE_GERBER, FRAME_GERBER_VIEWER, wxTRANSLATE( "Gerber Viewer" ),
          { { wxTRANSLATE( "Display Options" ), 61 },
            { wxTRANSLATE( "Colors" ), 65 },
            { wxTRANSLATE( "Toolbars" ), 66 },
            { wxTRANSLATE( "Grids" ), 64 },
            { wxTRANSLATE( "Excellon Options" ), 63 } } },
        { FACE_DRAWING_SHEET, FRAME_DRAWING_SHEET_EDITOR, wxTRANSLATE( "Drawing Sheet Editor" ),
          { { wxTRANSLATE( "Display Options" ), 67 },
            { wxTRANSLATE( "Grids" ), 68 },
            { wxTRANSLATE( "Colors" ), 69 },
            { wxTRANSLATE( "Toolbars" ), 70 } } },
    };

    return groups;
}


// Returns a factory that creates PANEL only when it is called, which keeps opening the dialog
// cheap. PANEL needs a constructor taking just the parent window; a page needing more arguments
// must be created directly or with its own lambda.
template <typename PANEL>
PAGE_FACTORY pageOf()
{
    return []( wxWindow* aParent ) -> wxWindow*
    {
        return new PANEL( aParent );
    };
}
} // namespace


// Builds the page tree with the dialog's event handling off, runs the dialog modally, then either
// saves and announces the settings or restores the snapshot. An empty aStartPage requests no
// particular page; aStartParentPage is used only together with a start page.
void EDA_BASE_FRAME::ShowPreferences( wxString aStartPage, wxString aStartParentPage )
{
    // Pages store their values as they are left, and some write them at once: Cancel puts every
    // setting back as it was when the dialog opened, on disk too.
    SETTINGS_MANAGER::SNAPSHOT before = Pgm().GetSettingsManager().TakeSnapshot();

    PAGED_DIALOG dlg( this, _( "Preferences" ), true, true, wxEmptyString, wxSize( 980, 560 ) );

    // Nothing of the dialog reacts while its pages are added.
    dlg.SetEvtHandlerEnabled( false );

    {
        // Lives until the end of this block, so the busy state is over before ShowModal waits for
        // the user.
        WX_BUSY_INDICATOR busy;

        WX_TREEBOOK*              book = dlg.GetTreebook();
        // Created at once rather than lazily, because the code below fills its action list while
        // the other pages are being added.
        PANEL_HOTKEYS_EDITOR*     hotkeysPanel = new PANEL_HOTKEYS_EDITOR( this, book, false );
        // A reference to the panel's own list: what the manager and the modules append below goes
        // straight into the hotkeys page.
        std::vector<TOOL_ACTION*>& hotkeyActions = hotkeysPanel->GetActionList();
        std::vector<int>          expand;

        // The manager frame's actions; a program without a manager frame has none to offer.
        wxWindow* manager = wxWindow::FindWindowByName( wxS( "OrvilFrame" ) );

        // The cast gives null both when no such window exists and when the window is not a
        // TOOLS_HOLDER, so one test covers both cases.
        if( TOOLS_HOLDER* holder = dynamic_cast<TOOLS_HOLDER*>( manager ) )
        {
            TOOL_MANAGER* toolManager = holder->GetToolManager();

            if( toolManager && toolManager->GetActionManager() )
            {
                for( const auto& [name, action] : toolManager->GetActionManager()->GetActions() )
                    hotkeyActions.push_back( action );
            }
        }

        book->AddLazyPage( pageOf<PANEL_COMMON_SETTINGS>(), _( "Common" ) );
        book->AddLazyPage( pageOf<PANEL_MOUSE_SETTINGS>(), _( "Mouse and Touchpad" ) );
        book->AddLazyPage( pageOf<PANEL_SPACEMOUSE>(), _( "SpaceMouse" ) );
        book->AddPage( hotkeysPanel, _( "Hotkeys" ) );
        book->AddLazyPage( pageOf<PANEL_GIT_REPOS>(), _( "Version Control" ) );

        // This order decides the order of the modules in the tree; within a module the order of
        // the table applies. The try block is inside the loop so that a failing module does not
        // stop the ones after it.
        for( FACE_T face : { FACE_SCHEMATIC, FACE_BOARD, FACE_GERBER, FACE_DRAWING_SHEET } )
        {
            // A module that fails loses its groups; the pages added before the failure stay.
            try
            {
                QOFACE* qoface = Qoway().QoFACE( face, true );

                if( !qoface )
                    continue;

                // Called once per face, outside the group loop. Inside it, the board module's
                // actions would be appended three times, once for each of its groups.
                qoface->GetActions( hotkeyActions );

                for( const MODULE_GROUP& group : moduleGroups() )
                {
                    if( group.face != face )
                        continue;

                    // The page count before the heading is added is the index the heading will
                    // get. With the five common pages at 0 to 4, "Symbol Editor" gets 5; its five
                    // sub-pages take 6 to 10, so "Schematic Editor" gets 11.
                    if( GetFrameType() == group.frameType )
                        expand.push_back( static_cast<int>( book->GetPageCount() ) );

                    // The heading has to be added right before its sub-pages: they are added
                    // without naming a parent and belong to the group heading that precedes them.
                    book->AddPage( new wxPanel( book, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                wxTAB_TRAVERSAL | wxBORDER_NONE ),
                                   wxGetTranslation( group.caption ) );

                    for( const MODULE_PAGE& page : group.pages )
                    {
                        // Copied into a local so that the factory, which may run long after this
                        // loop has ended, holds its own value.
                        int classId = page.classId;

                        book->AddLazySubPage(
                                [this, qoface, classId]( wxWindow* aParent ) -> wxWindow*
                                {
                                    return qoface->CreateQoWindow( aParent, classId, &Qoway(), 0 );
                                },
                                wxGetTranslation( page.caption ) );
                    }
                }

            }
            catch( ... )
            {
            }
        }

        // The manager's update checks live here: shown whatever modules load.
        book->AddLazyPage( pageOf<PANEL_PACKAGES_AND_UPDATES>(), _( "Packages and Updates" ) );

        book->AddPage( new PANEL_PLUGIN_SETTINGS( book ), _( "Plugins" ) );
        book->AddLazyPage( pageOf<PANEL_AGENT_SETTINGS>(), _( "Agent" ) );
        // Created directly because it also needs the frame, which a pageOf factory cannot pass.
        book->AddPage( new PANEL_MAINTENANCE( book, this ), _( "Maintenance" ) );

        // The page starts from the keys stored in the user's hotkey file.
        ApplyHotkeyFileToActions( wxEmptyString, hotkeyActions );

        // Lays out the pages that already have a window; the null test skips entries that have
        // none yet.
        for( size_t i = 0; i < book->GetPageCount(); ++i )
        {
            if( wxWindow* page = book->GetPage( i ) )
                page->Layout();
        }

        // Expanding waits until the whole tree exists. Each frame type occurs once in the table,
        // so there is at most one index here, and none for a frame type the table does not list.
        for( int index : expand )
            book->ExpandNode( index, true );

        if( !aStartPage.IsEmpty() )
            dlg.SetInitialPage( aStartPage, aStartParentPage );

        // Must come before ShowModal, or the dialog would not respond to the user.
        dlg.SetEvtHandlerEnabled( true );
    }

    // Any result other than wxID_OK, including closing the window, takes the restoring branch.
    if( dlg.ShowModal() == wxID_OK )
    {
        // A frame may have no tool manager; then there are no tools to reset.
        if( TOOL_MANAGER* toolManager = GetToolManager() )
            toolManager->ResetTools( TOOL_BASE::REDRAW );

        Pgm().GetSettingsManager().Save();
        // Sent after the settings are saved. The hotkeys flag is passed on every OK, whether or
        // not a key was edited.
        dlg.Qoway().CommonSettingsChanged( PREFS_HOTKEYS_CHANGED );
    }
    else
    {
        Pgm().GetSettingsManager().RestoreSnapshot( before );
    }
}


// Opens the dialog without asking for a start page; the event's content is not used.
void EDA_BASE_FRAME::ShowPreferencesFromMenu( wxCommandEvent& aEvent )
{
    ShowPreferences( wxEmptyString, wxEmptyString );
}


// The menu item's id is itself the language selector, so the language menu must use ids that
// SetLanguage understands.
void EDA_BASE_FRAME::OnLanguageMenu( wxCommandEvent& aEvent )
{
    Qoway().SetLanguage( aEvent.GetId() );
}
