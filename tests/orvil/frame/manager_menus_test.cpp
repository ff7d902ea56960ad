/*
 * Builds real manager frames and reads their menu bars back as lists of strings, so that order,
 * separators and submenus are checked in one comparison. The fixture holds the state the menus
 * depend on: the manager settings, the switches in the common settings and an environment variable
 * naming a temporary stock data directory. That state has to be set before makeFrame() builds the
 * bar; menu() then finds a menu and describe() turns it into strings. Enabled states are read
 * after UpdateMenus(), which applies the current conditions to items already built.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filehistory.h>

#include <common_settings.h>
#include <file_history.h>
#include <local_history.h>
#include <project.h>
#include <qoway.h>
#include <orvil_settings.h>
#include <pgm_base.h>
#include <settings_manager.h>

#include <tool/action_manager.h>
#include <tool/action_menu.h>
#include <tool/tool_action.h>

#include <app/pgm_orvil.h>
#include <frame/orvil_manager_frame.h>
#include <frame/wx_menubar.h>
#include <tools/orvil_manager_actions.h>

#include "test_env.h"

namespace
{
/// One line per item: "-" for a separator, "> title" for a submenu, the action name for an
/// action item, "#id label" for a plain item ("#5006" alone for the quit item).
std::vector<std::string> describe( const wxMenu* aMenu )
{
    std::vector<std::string> out;

    for( const wxMenuItem* item : aMenu->GetMenuItems() )
    {
        if( item->IsSeparator() )
        {
            out.push_back( "-" );
            continue;
        }

        // Submenus are handled before the id lookup, so they are not reported as actions or plain
        // ids. An ACTION_MENU gives its own title; a plain wxMenu falls back to the item's label.
        if( const wxMenu* sub = item->GetSubMenu() )
        {
            const ACTION_MENU* actionSub = dynamic_cast<const ACTION_MENU*>( sub );
            out.push_back( "> " + ( actionSub ? actionSub->GetTitle() : item->GetItemLabelText() ).ToStdString() );
            continue;
        }

        std::string name;

        for( const TOOL_ACTION* action : ACTION_MANAGER::GetActionList() )
        {
            if( action->GetUIId() == item->GetId() )
                name = action->GetName();
        }

        // The quit item's label belongs to the shared quit helper; only its id matters here.
        if( name.empty() && item->GetId() == wxID_EXIT )
            name = "#5006";
        else if( name.empty() )
            name = "#" + std::to_string( item->GetId() ) + " " + item->GetItemLabelText().ToStdString();

        out.push_back( name );
    }

    return out;
}


// Matches on the submenu's own title, not the item's label, and returns the first hit or null.
// Items without a submenu drop out because dynamic_cast of a null pointer gives null.
wxMenuItem* findSubmenuItem( wxMenu* aMenu, const wxString& aTitle )
{
    for( wxMenuItem* item : aMenu->GetMenuItems() )
    {
        auto* sub = dynamic_cast<ACTION_MENU*>( item->GetSubMenu() );

        if( sub && sub->GetTitle() == aTitle )
            return item;
    }

    return nullptr;
}


// The File menu with both optional entries present: newFromRepository needs the git switch,
// openDemoProject a "demos" directory in the stock data. A test comparing against it has to
// arrange both before the frame is built.
const std::vector<std::string> FULL_FILE_MENU = {
    "orvil.Control.newProject",
    "orvil.Control.newFromRepository",
    "orvil.Control.openDemoProject",
    "orvil.Control.openProject",
    "> Open Recent",
    "-",
    "orvil.Control.openAssemblyViewer",
    "-",
    "orvil.Control.viewJobsets",
    "orvil.Control.newJobs",
    "orvil.Control.openJobset",
    "-",
    "orvil.Control.closeProject",
    "-",
    "orvil.Control.restoreLocalHistory",
    "-",
    "common.Control.saveAs",
    "-",
    "> Import Non-Orvil Project...",
    "-",
    "orvil.Control.archiveProject",
    "orvil.Control.unarchiveProject",
    "-",
    "#5006",
};
} // namespace


class GuiManagerMenus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_settings = Pgm().GetSettingsManager().RegisterSettings( new ORVIL_SETTINGS, false );
        ManagerProgram().GetModuleInfo().SetSettings( m_settings );

        m_common = Pgm().GetCommonSettings();
        // The common settings outlive the test, so the switch is saved here and put back in
        // TearDown().
        m_savedGit = m_common->m_GitTrackingEnabled;

        m_stockData = std::make_unique<TEMP_DIR>();
        m_stockEnv = std::make_unique<SCOPED_ENV>( wxS( "ORVIL_STOCK_DATA_HOME" ), m_stockData->Path() );
    }

    void TearDown() override
    {
        // The frame goes first, while the settings it was built with are still registered. The
        // module's pointer is cleared before FlushAndRelease(), so that it does not refer to
        // settings being released.
        m_frame.reset();
        m_common->m_GitTrackingEnabled = m_savedGit;
        m_stockEnv.reset();
        ManagerProgram().GetModuleInfo().SetSettings( nullptr );
        Pgm().GetSettingsManager().FlushAndRelease( m_settings, false );
    }

    /// A frame whose first menu bar has been built.
    ORVIL_MANAGER_FRAME* makeFrame()
    {
        // On a second call the new frame is constructed before the assignment destroys the old
        // one. Pointers taken from the earlier frame or its menus must not be used after that.
        m_frame = std::make_unique<ORVIL_MANAGER_FRAME>( nullptr, wxS( "Nuv" ), wxDefaultPosition,
                                                         wxSize( 320, 900 ) );
        // The bar is built from a queued event, not by the call that asks for it, so the queue has
        // to run before a test reads the bar.
        wxTheApp->ProcessPendingEvents();
        return m_frame.get();
    }

    // Works on the current m_stockData, so call it after replacing that and before makeFrame(). A
    // failed ASSERT returns from this helper only; the calling test carries on.
    void withDemos() { ASSERT_TRUE( wxDir::Make( m_stockData->File( wxS( "demos" ) ) ) ); }

    // Compares titles without their mnemonic, so "File" finds "&File". A missing menu bar ends
    // like an unknown title, with a recorded failure and null. That failure does not stop the
    // test, so a caller that needs the menu has to check the pointer itself.
    wxMenu* menu( const wxString& aTitle )
    {
        wxMenuBar* bar = m_frame->GetMenuBar();

        for( size_t i = 0; bar && i < bar->GetMenuCount(); ++i )
        {
            if( bar->GetMenuLabelText( i ) == aTitle )
                return bar->GetMenu( i );
        }

        ADD_FAILURE() << "no menu " << aTitle;
        return nullptr;
    }

    ORVIL_SETTINGS*                      m_settings = nullptr;
    COMMON_SETTINGS*                     m_common = nullptr;
    bool                                 m_savedGit = true;
    // Declared before m_stockEnv and therefore destroyed after it: the directory outlasts the
    // variable that names it.
    std::unique_ptr<TEMP_DIR>            m_stockData;
    std::unique_ptr<SCOPED_ENV>          m_stockEnv;
    std::unique_ptr<ORVIL_MANAGER_FRAME> m_frame;
};


TEST_F( GuiManagerMenus, MenuBarHoldsSixMenusWithTheirItems )
{
    // Both optional File entries are switched on to match FULL_FILE_MENU, and the variable is left
    // unset so that the Edit menu has three items, not four.
    m_common->m_GitTrackingEnabled = true;
    withDemos();
    SCOPED_ENV noAdvanced( wxS( "ORVIL_EDIT_ADVANCED_CFG" ) );

    ORVIL_MANAGER_FRAME* frame = makeFrame();
    wxMenuBar*           bar = frame->GetMenuBar();
    ASSERT_NE( bar, nullptr );
    ASSERT_NE( dynamic_cast<WX_MENUBAR*>( bar ), nullptr );

    std::vector<std::string> titles;

    for( size_t i = 0; i < bar->GetMenuCount(); ++i )
    {
        auto* m = dynamic_cast<ACTION_MENU*>( bar->GetMenu( i ) );
        titles.push_back( m ? m->GetTitle().ToStdString() : "?" );
    }

    EXPECT_EQ( titles, ( std::vector<std::string>{ "&File", "&Edit", "&View", "&Tools", "&Preferences", "&Help" } ) );

    struct MENU_CASE
    {
        const char*              title;
        std::vector<std::string> items;
    };

    const MENU_CASE cases[] = {
        { "File", FULL_FILE_MENU },
        { "Edit", { "common.Interactive.cut", "common.Interactive.copy", "common.Interactive.paste" } },
        { "View",
          { "> Panels", "-", "common.Control.zoomRedraw", "-", "orvil.Control.openTextEditor",
            "orvil.Control.OpenProjectDirectory" } },
        { "Tools",
          { "orvil.Control.showAiAssistant", "orvil.Control.editSchematic", "orvil.Control.editSymbols",
            "orvil.Control.editPCB", "orvil.Control.editFootprints", "-", "orvil.Control.viewGerbers",
            "orvil.Control.convertImage", "orvil.Control.showCalculator", "orvil.Control.editDrawingSheet",
            "orvil.Control.pluginContentManager", "-", "#6259 Edit Local File..." } },
        { "Preferences",
          { "common.SuiteControl.configurePaths", "common.SuiteControl.showSymbolLibTable",
            "common.SuiteControl.showFootprintLibTable", "common.SuiteControl.showDesignBLockLibTable",
            "common.SuiteControl.openPreferences", "-", "> Set Language" } },
        { "Help",
          { "common.SuiteControl.help", "common.SuiteControl.listHotKeys", "common.SuiteControl.getInvolved",
            "common.SuiteControl.reportBug", "-", "orvil.Control.checkForUpdate", "-",
            "common.SuiteControl.about" } },
    };

    for( const MENU_CASE& c : cases )
    {
        wxMenu* m = menu( wxString::FromUTF8( c.title ) );
        ASSERT_NE( m, nullptr ) << c.title;
        EXPECT_NE( dynamic_cast<ACTION_MENU*>( m ), nullptr ) << c.title;
        EXPECT_EQ( describe( m ), c.items ) << c.title;
    }

    // The submenus.
    wxMenuItem* import = findSubmenuItem( menu( wxS( "File" ) ), wxS( "Import Non-Orvil Project..." ) );
    ASSERT_NE( import, nullptr );
    EXPECT_EQ( describe( import->GetSubMenu() ),
               ( std::vector<std::string>{ "#6265 Altium Project...", "#6261 CADSTAR Project...",
                                           "#6262 EAGLE Project...", "#6263 EasyEDA (JLCEDA) Std Backup...",
                                           "#6264 EasyEDA (JLCEDA) Pro Project...", "#6266 PADS Project...",
                                           "#6267 gEDA / Lepton EDA Project..." } ) );
    EXPECT_EQ( import->GetSubMenu()->FindItem( 6262 )->GetHelp(), wxS( "Import EAGLE CAD XML schematic and board" ) );

    wxMenuItem* panels = findSubmenuItem( menu( wxS( "View" ) ), wxS( "Panels" ) );
    ASSERT_NE( panels, nullptr );
    ASSERT_EQ( describe( panels->GetSubMenu() ), std::vector<std::string>{ "orvil.Control.showLocalHistory" } );
    EXPECT_TRUE( panels->GetSubMenu()->FindItemByPosition( 0 )->IsCheckable() );

    // Only the local-history panel item is a check item among the action items.
    EXPECT_FALSE( menu( wxS( "File" ) )->FindItemByPosition( 0 )->IsCheckable() );

    wxMenuItem* localFile = menu( wxS( "Tools" ) )->FindItem( 6259 );
    ASSERT_NE( localFile, nullptr );
    EXPECT_EQ( localFile->GetHelp(), wxS( "Edit local file in text editor" ) );

    // The policy reads as not configured here, so the package manager stays available.
    bar->UpdateMenus();
    wxMenu*     tools = menu( wxS( "Tools" ) );
    // Positions start at 0 and include separators: five editors and tools at 0 to 4, a separator
    // at 5 and four more tools at 6 to 9 put pluginContentManager at 10. A change to the Tools
    // list above moves this index too.
    wxMenuItem* pcm = tools->FindItemByPosition( 10 );
    EXPECT_TRUE( pcm->IsEnabled() );
}


TEST_F( GuiManagerMenus, FileMenuHeadFollowsGitSwitchAndDemos )
{
    struct CASE
    {
        bool                     git;
        bool                     demos;
        std::vector<std::string> head;
    };

    // With neither option, openProject is second and Open Recent third. With one option on, its
    // entry goes between newProject and openProject, and Open Recent falls outside the three
    // entries compared.
    const CASE cases[] = {
        { false, false, { "orvil.Control.newProject", "orvil.Control.openProject", "> Open Recent" } },
        { true, false,
          { "orvil.Control.newProject", "orvil.Control.newFromRepository", "orvil.Control.openProject" } },
        { false, true,
          { "orvil.Control.newProject", "orvil.Control.openDemoProject", "orvil.Control.openProject" } },
    };

    for( const CASE& c : cases )
    {
        m_stockData = std::make_unique<TEMP_DIR>();
        // The old guard is dropped in a step of its own. Assigning straight over it would
        // construct the new guard first and destroy the old one afterwards, so the old guard's
        // cleanup would run after the variable got its new value.
        m_stockEnv.reset();
        m_stockEnv = std::make_unique<SCOPED_ENV>( wxS( "ORVIL_STOCK_DATA_HOME" ), m_stockData->Path() );

        if( c.demos )
            withDemos();

        m_common->m_GitTrackingEnabled = c.git;
        makeFrame();

        wxMenu* file = menu( wxS( "File" ) );
        ASSERT_NE( file, nullptr );
        std::vector<std::string> items = describe( file );
        // Keeps the head of the list. A shorter menu would be padded with empty strings and still
        // fail the comparison.
        items.resize( 3 );
        EXPECT_EQ( items, c.head ) << "git " << c.git << ", demos " << c.demos;
    }
}


TEST_F( GuiManagerMenus, AdvancedConfigItemOnlyWhenVariableIsOne )
{
    struct CASE
    {
        std::optional<const char*> value;
        bool                       offered;
    };

    // The value is matched as an exact string, not as a number or a truth word: "01" and "true"
    // leave the item out just as "0" does.
    const CASE cases[] = {
        { "1", true }, { "true", false }, { "01", false }, { "0", false }, { "", false }, { std::nullopt, false },
    };

    for( const CASE& c : cases )
    {
        // Tests whether a value is present, not what it holds, so nullopt alone takes the
        // constructor without a value. The guard lives until the end of the iteration and so
        // covers the building of the frame.
        std::unique_ptr<SCOPED_ENV> env =
                c.value ? std::make_unique<SCOPED_ENV>( wxS( "ORVIL_EDIT_ADVANCED_CFG" ), wxString( *c.value ) )
                        : std::make_unique<SCOPED_ENV>( wxS( "ORVIL_EDIT_ADVANCED_CFG" ) );
        makeFrame();

        std::string label = c.value ? *c.value : "(unset)";
        wxMenu*     edit = menu( wxS( "Edit" ) );
        ASSERT_NE( edit, nullptr ) << label;
        EXPECT_EQ( edit->GetMenuItemCount(), c.offered ? 4u : 3u ) << label;

        wxMenuItem* item = edit->FindItem( 6260 );
        EXPECT_EQ( item != nullptr, c.offered ) << label;

        if( item )
        {
            EXPECT_EQ( edit->FindItemByPosition( 3 ), item ) << label;
            EXPECT_EQ( item->GetItemLabelText(), wxS( "Edit Advanced Config..." ) );
            EXPECT_EQ( item->GetHelp(), wxS( "Edit advanced settings" ) );
        }
    }
}


TEST_F( GuiManagerMenus, OpenRecentIsMadeOnceAndEnabledOnlyWithFiles )
{
    ORVIL_MANAGER_FRAME* frame = makeFrame();
    // Emptying the history and rebuilding makes the first half of the test start from a bar with
    // no recent files.
    frame->GetFileHistory()->ClearFileHistory();

    frame->ReCreateMenuBar();
    wxTheApp->ProcessPendingEvents();

    wxMenuBar*  firstBar = frame->GetMenuBar();
    wxMenuItem* firstRecent = findSubmenuItem( menu( wxS( "File" ) ), wxS( "Open Recent" ) );
    ASSERT_NE( firstRecent, nullptr );

    firstBar->UpdateMenus();
    EXPECT_FALSE( firstRecent->IsEnabled() );

    // Counts the menus the history writes its entries to. If a rebuild attached another one, the
    // count would be higher after the second bar.
    size_t   attached = frame->GetFileHistory()->GetMenus().GetCount();
    wxMenu*  firstCopy = firstRecent->GetSubMenu();

    TEMP_DIR project;
    wxString file = project.File( wxS( "board.orvil_pro" ) );
    ASSERT_TRUE( WriteTextFile( file, "{}" ) );
    frame->UpdateFileHistory( file );
    wxTheApp->ProcessPendingEvents();

    ASSERT_NE( frame->GetMenuBar(), firstBar );
    wxMenuItem* secondRecent = findSubmenuItem( menu( wxS( "File" ) ), wxS( "Open Recent" ) );
    ASSERT_NE( secondRecent, nullptr );

    // A fresh copy in the new bar; the history still feeds the same one menu.
    EXPECT_NE( secondRecent->GetSubMenu(), firstCopy );
    EXPECT_EQ( frame->GetFileHistory()->GetMenus().GetCount(), attached );
    // Rules out a history that had already gathered several menus before the second rebuild, which
    // the equality alone would miss.
    EXPECT_LE( attached, 1u );

    frame->GetMenuBar()->UpdateMenus();
    EXPECT_TRUE( secondRecent->IsEnabled() );
}


TEST_F( GuiManagerMenus, RebuildWhileClosingKeepsTheMenuBar )
{
    // Derives from the frame to reach m_closing. The local frame is destroyed at the end of the
    // test body, before TearDown() releases the settings.
    struct CLOSING_FRAME : public ORVIL_MANAGER_FRAME
    {
        CLOSING_FRAME() : ORVIL_MANAGER_FRAME( nullptr, wxS( "Nuv" ), wxDefaultPosition, wxSize( 320, 900 ) ) {}
        void SetClosing() { m_closing = true; }
    };

    auto frame = std::make_unique<CLOSING_FRAME>();
    wxTheApp->ProcessPendingEvents();
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE( bar, nullptr );

    // The order is the point: the rebuild is requested while the frame is still open, and the flag
    // is set before the queued event runs. A check made at the time of the request would be too
    // early to keep the bar.
    frame->ReCreateMenuBar();
    frame->SetClosing();
    wxTheApp->ProcessPendingEvents();

    EXPECT_EQ( frame->GetMenuBar(), bar );
}


TEST( GuiWxMenubar, LabelTextAndAccelerators )
{
    struct CASE
    {
        const char* title;
        bool        actionMenu;
        const char* expected;
    };

    // An ampersand before a letter marks a mnemonic and is dropped, while one before a space is
    // text: "&Route & Tune" loses the first and keeps the second. "Pin&&Pad" loses both, so a
    // doubled ampersand does not become a single one. The last case sends a plain wxMenu through
    // the same call.
    const CASE cases[] = {
        { "&Route & Tune", true, "Route & Tune" },
        { "Pin&&Pad", true, "PinPad" },
        { "&Tools", false, "Tools" },
    };

    WX_MENUBAR bar;

    for( const CASE& c : cases )
    {
        wxMenu* m = c.actionMenu ? new ACTION_MENU( false ) : new wxMenu;

        if( auto* am = dynamic_cast<ACTION_MENU*>( m ) )
            am->SetTitle( wxString::FromUTF8( c.title ) );

        bar.Append( m, wxString::FromUTF8( c.title ) );
        EXPECT_EQ( bar.GetMenuLabelText( bar.GetMenuCount() - 1 ), wxString::FromUTF8( c.expected ) ) << c.title;
    }

    // A table with a real entry, Ctrl+Q for quit, is offered to the bar, which is still expected
    // to report an invalid table: it does not take accelerators over.
    wxAcceleratorEntry entries[1];
    entries[0].Set( wxACCEL_CTRL, 'Q', wxID_EXIT );
    bar.SetAcceleratorTable( wxAcceleratorTable( 1, entries ) );

    EXPECT_FALSE( bar.GetAcceleratorTable()->IsOk() );
}


TEST_F( GuiManagerMenus, RestoreFromHistoryNeedsSwitchAndProjectHistory )
{
    // TearDown() restores the git switch but not this one, so the test saves it itself.
    bool savedHistory = m_common->m_AutoBackup;

    TEMP_DIR project;
    wxString file = project.File( wxS( "board.orvil_pro" ) );
    ASSERT_TRUE( WriteTextFile( file, "{}" ) );
    Pgm().GetSettingsManager().LoadProject( file, true );

    ORVIL_MANAGER_FRAME* frame = makeFrame();
    int                  restoreId = ORVIL_MANAGER_ACTIONS::restoreLocalHistory.GetUIId();
    wxMenuItem*          restore = frame->GetMenuBar()->FindItem( restoreId );
    ASSERT_NE( restore, nullptr );

    struct CASE
    {
        bool switchOn;
        bool history;
        bool enabled;
    };

    // The order matters, because a snapshot stays in the project's history. The case without
    // history has to come first; by the third the history exists, so the item is disabled by the
    // switch alone.
    const CASE cases[] = {
        { true, false, false },
        { true, true, true },
        { false, true, false },
    };

    for( const CASE& c : cases )
    {
        if( c.history )
        {
            ASSERT_TRUE( frame->Qoway().LocalHistory().CommitFullProjectSnapshot( frame->Prj().GetProjectPath(),
                                                                                 wxS( "Snapshot" ) ) );
        }

        m_common->m_AutoBackup = c.switchOn;
        frame->GetMenuBar()->UpdateMenus();
        EXPECT_EQ( restore->IsEnabled(), c.enabled ) << "switch " << c.switchOn << ", history " << c.history;
    }

    m_common->m_AutoBackup = savedHistory;
    // The frame goes before the project is unloaded, since it refers to that project through
    // Prj(). The reset in TearDown() then finds an empty pointer and does nothing.
    m_frame.reset();
    Pgm().GetSettingsManager().UnloadProject( &Pgm().GetSettingsManager().Prj(), false );
}
