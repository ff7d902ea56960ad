/*
 * Builds the manager frame's menu bar and swaps it in for the one on screen. Menus of tool actions
 * are created with the tool that answers them, while entries added with a plain menu id, such as
 * the imports, reach the frame through its event table. Settings, environment, policy and folders
 * on disk decide some entries while the bar is built, and two File items get conditions that are
 * asked again later. The recent-projects menu is one process-wide object, and each new bar
 * receives a clone of it, so replacing a bar leaves the original intact.
 */
#include <frame/orvil_manager_frame.h>

#include <wx/dir.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include <common_settings.h>
#include <file_history.h>
#include <local_history.h>
#include <paths.h>
#include <pgm_base.h>
#include <project.h>
#include <qoplatform/policy.h>

#include <tool/action_manager.h>
#include <tool/action_menu.h>
#include <tool/actions.h>
#include <tool/tool_manager.h>
#include <control/common_control.h>

#include <frame/orvil_manager_menu_ids.h>
#include <frame/wx_menubar.h>
#include <tools/orvil_manager_actions.h>
#include <tools/orvil_manager_control.h>

namespace
{
// Lives for the whole process; every File menu shows a copy of it.
ACTION_MENU* s_openRecentMenu = nullptr;


// Returns a new menu that the caller must attach; doReCreateMenuBar hands it to the File menu. The
// entries carry ids instead of tool actions, so each id needs its EVT_MENU line in the frame's
// event table, or choosing the entry does nothing.
ACTION_MENU* buildImportMenu( TOOL_INTERACTIVE* aTool )
{
    struct IMPORT_ITEM
    {
        const char* m_label;
        const char* m_help;
        int         m_id;
    };

    // The texts stay untranslated here because the array is initialised once; the loop below
    // translates them on every build, so a rebuilt menu follows a language change.
    static const IMPORT_ITEM items[] = {
        { "Altium Project...", "Import Altium Schematic and PCB (*.PrjPcb)", MENU_IMPORT_ALTIUM },
        { "CADSTAR Project...", "Import CADSTAR Archive Schematic and PCB (*.csa, *.cpa)", MENU_IMPORT_CADSTAR },
        { "EAGLE Project...", "Import EAGLE CAD XML schematic and board", MENU_IMPORT_EAGLE },
        { "EasyEDA (JLCEDA) Std Backup...", "Import EasyEDA (JLCEDA) Standard schematic and board",
          MENU_IMPORT_EASYEDA_STD },
        { "EasyEDA (JLCEDA) Pro Project...", "Import EasyEDA (JLCEDA) Professional schematic and board",
          MENU_IMPORT_EASYEDA_PRO },
        { "PADS Project...", "Import PADS Logic schematic and PADS ASCII PCB (*.asc, *.txt)", MENU_IMPORT_PADS },
        { "gEDA / Lepton EDA Project...", "Import gEDA or Lepton EDA schematic and PCB layout", MENU_IMPORT_GEDA },
    };

    ACTION_MENU* importMenu = new ACTION_MENU( false, aTool );
    importMenu->SetTitle( _( "Import Non-Orvil Project..." ) );
    importMenu->SetIcon( BITMAPS::import_project );

    for( const IMPORT_ITEM& item : items )
    {
        importMenu->Add( wxGetTranslation( item.m_label ), wxGetTranslation( item.m_help ), item.m_id,
                         BITMAPS::import_project );
    }

    return importMenu;
}
} // namespace


// Builds everything anew on each call instead of editing the old bar, so texts, conditions and
// optional entries match the current language and settings.
void ORVIL_MANAGER_FRAME::doReCreateMenuBar()
{
    // The menus hand their actions to these tools; a tool that is not registered leaves its
    // menus without an owner, and then only items the frame itself handles do anything.
    TOOL_INTERACTIVE* controlTool = m_toolManager ? m_toolManager->GetTool<ORVIL_MANAGER_CONTROL>() : nullptr;
    // Owns the Help menu; the other menus on the bar belong to the manager's control tool.
    TOOL_INTERACTIVE* commonControl = m_toolManager ? m_toolManager->GetTool<COMMON_CONTROL>() : nullptr;

    FILE_HISTORY* fileHistory = GetFileHistory();
    // Remembered now because SetMenuBar replaces the frame's pointer. It is null on the first
    // build, and the delete at the end then does nothing.
    wxMenuBar*    oldMenuBar = GetMenuBar();
    WX_MENUBAR*   menuBar = new WX_MENUBAR();

    COMMON_SETTINGS* common = PgmOrNull() ? Pgm().GetCommonSettings() : nullptr;

    //-- File menu
    ACTION_MENU* fileMenu = new ACTION_MENU( false, controlTool );

    // Set before the recent list is filled below, so that the text is already in place at that
    // point.
    if( fileHistory )
        fileHistory->SetClearText( _( "Clear Recent Projects" ) );

    if( !s_openRecentMenu )
    {
        // Never shown itself: each copy takes the tool of the frame that shows it.
        s_openRecentMenu = new ACTION_MENU( false, nullptr );
        s_openRecentMenu->SetIcon( BITMAPS::recent );

        if( fileHistory )
        {
            // Attaches the menu to the history first, so that later changes of the history can
            // reach it, then fills it with the entries already known.
            fileHistory->UseMenu( s_openRecentMenu );
            fileHistory->AddFilesToMenu( s_openRecentMenu );
        }
    }

    // Stands outside the block above because the shared menu outlives a language change; the title
    // is translated again for every bar.
    s_openRecentMenu->SetTitle( _( "Open Recent" ) );

    fileMenu->Add( ORVIL_MANAGER_ACTIONS::newProject );

    // The settings are null without a program object, and the repository entry is then left out
    // too.
    if( common && common->m_GitTrackingEnabled )
        fileMenu->Add( ORVIL_MANAGER_ACTIONS::newFromRepository );

    // Looked up once per build: a demo folder that appears later shows up with the next rebuild.
    if( wxDir::Exists( PATHS::GetStockDemosPath() ) )
        fileMenu->Add( ORVIL_MANAGER_ACTIONS::openDemoProject );

    fileMenu->Add( ORVIL_MANAGER_ACTIONS::openProject );

    // A menu bar deletes its menus with itself, so it gets a clone; putting the shared menu in
    // directly would leave s_openRecentMenu dangling after the next rebuild. The shared menu has
    // no tool, hence the SetTool call on the clone.
    ACTION_MENU* openRecentMenu = s_openRecentMenu->Clone();
    openRecentMenu->SetTool( controlTool );
    wxMenuItem* openRecentItem = fileMenu->Add( openRecentMenu );

    fileMenu->AppendSeparator();
    fileMenu->Add( ORVIL_MANAGER_ACTIONS::openAssemblyViewer );

    fileMenu->AppendSeparator();
    fileMenu->Add( ORVIL_MANAGER_ACTIONS::viewJobsets );
    fileMenu->Add( ORVIL_MANAGER_ACTIONS::newJobs );
    fileMenu->Add( ORVIL_MANAGER_ACTIONS::openJobset );

    // Asks the frame for its history each time: loading the settings replaces the history.
    ACTION_CONDITIONS recentConditions;
    recentConditions.enableCondition =
            [this]( const SELECTION& )
            {
                return GetFileHistory() && GetFileHistory()->GetCount() > 0;
            };
    // Tied to the id of the submenu's own item, so an empty history greys out Open Recent as a
    // whole.
    BindCommandConditions( openRecentItem->GetId(), recentConditions );

    fileMenu->AppendSeparator();
    fileMenu->Add( ORVIL_MANAGER_ACTIONS::closeProject );

    fileMenu->AppendSeparator();
    wxMenuItem* restoreItem = fileMenu->Add( ORVIL_MANAGER_ACTIONS::restoreLocalHistory );

    ACTION_CONDITIONS restoreConditions;
    restoreConditions.enableCondition =
            [this]( const SELECTION& )
            {
                COMMON_SETTINGS* settings = PgmOrNull() ? Pgm().GetCommonSettings() : nullptr;

                // Each test guards the next: the project path is not asked for until a qoway is
                // known to exist. With automatic backup off the item is disabled even if a history
                // is on disk.
                return settings && settings->m_AutoBackup && HasQoway()
                       && LOCAL_HISTORY::HistoryExists( Prj().GetProjectPath() );
            };
    BindCommandConditions( restoreItem->GetId(), restoreConditions );

    fileMenu->AppendSeparator();
    fileMenu->Add( ACTIONS::saveAs );

    fileMenu->AppendSeparator();
    fileMenu->Add( buildImportMenu( controlTool ) );

    fileMenu->AppendSeparator();
    fileMenu->Add( ORVIL_MANAGER_ACTIONS::archiveProject );
    fileMenu->Add( ORVIL_MANAGER_ACTIONS::unarchiveProject );

    fileMenu->AppendSeparator();
    fileMenu->AddQuitOrClose( nullptr, wxS( "Nuv" ) );

    //-- Edit menu
    ACTION_MENU* editMenu = new ACTION_MENU( false, controlTool );
    editMenu->Add( ACTIONS::cut );
    editMenu->Add( ACTIONS::copy );
    editMenu->Add( ACTIONS::paste );

    wxString editCfg;

    // Both the variable and the exact value 1 are needed: unset, empty, 0 or true all leave the
    // entry out.
    if( wxGetEnv( wxS( "ORVIL_EDIT_ADVANCED_CFG" ), &editCfg ) && editCfg == wxS( "1" ) )
    {
        editMenu->Add( _( "Edit Advanced Config..." ), _( "Edit advanced settings" ), MENU_EDIT_ADVANCED_CONFIG,
                       BITMAPS::editor );
    }

    //-- View menu
    ACTION_MENU* viewMenu = new ACTION_MENU( false, controlTool );

    ACTION_MENU* panelsMenu = new ACTION_MENU( false, controlTool );
    panelsMenu->SetTitle( _( "Panels" ) );
    panelsMenu->Add( ORVIL_MANAGER_ACTIONS::showLocalHistory, ACTION_MENU::CHECK );
    viewMenu->Add( panelsMenu );

    viewMenu->AppendSeparator();
    viewMenu->Add( ACTIONS::zoomRedraw );

    viewMenu->AppendSeparator();
    viewMenu->Add( ORVIL_MANAGER_ACTIONS::openTextEditor );
    viewMenu->Add( ORVIL_MANAGER_ACTIONS::openProjectDirectory );

    //-- Tools menu
    ACTION_MENU* toolsMenu = new ACTION_MENU( false, controlTool );
    toolsMenu->Add( ORVIL_MANAGER_ACTIONS::showAiAssistant );
    toolsMenu->Add( ORVIL_MANAGER_ACTIONS::editSchematic );
    toolsMenu->Add( ORVIL_MANAGER_ACTIONS::editSymbols );
    toolsMenu->Add( ORVIL_MANAGER_ACTIONS::editPCB );
    toolsMenu->Add( ORVIL_MANAGER_ACTIONS::editFootprints );

    toolsMenu->AppendSeparator();
    toolsMenu->Add( ORVIL_MANAGER_ACTIONS::viewGerbers );
    toolsMenu->Add( ORVIL_MANAGER_ACTIONS::convertImage );
    toolsMenu->Add( ORVIL_MANAGER_ACTIONS::showCalculator );
    toolsMenu->Add( ORVIL_MANAGER_ACTIONS::editDrawingSheet );

    wxMenuItem* pcmItem = toolsMenu->Add( ORVIL_MANAGER_ACTIONS::pluginContentManager );

    // Asked once per build. DISABLED keeps the entry visible but greyed; every other answer leaves
    // it as it was added.
    if( QOPLATFORM::POLICY::QueryPolicy( wxS( "PluginAndContentManager" ) ) == QOPLATFORM::POLICY::DISABLED )
        pcmItem->Enable( false );

    toolsMenu->AppendSeparator();
    // Carries a plain id, which the event table passes to OnEditLocalFile instead of to a tool.
    toolsMenu->Add( _( "Edit Local File..." ), _( "Edit local file in text editor" ), MENU_EDIT_LOCAL_FILE,
                    BITMAPS::editor );

    //-- Preferences menu
    ACTION_MENU* prefsMenu = new ACTION_MENU( false, controlTool );
    prefsMenu->Add( ACTIONS::configurePaths );
    prefsMenu->Add( ACTIONS::showSymbolLibTable );
    prefsMenu->Add( ACTIONS::showFootprintLibTable );
    prefsMenu->Add( ACTIONS::showDesignBlockLibTable );
    prefsMenu->Add( ACTIONS::openPreferences );

    prefsMenu->AppendSeparator();
    AddLanguageSubmenu( prefsMenu, controlTool );

    //-- Help menu
    ACTION_MENU* helpMenu = new ACTION_MENU( false, commonControl );
    helpMenu->Add( ACTIONS::help );
    helpMenu->Add( ACTIONS::listHotKeys );
    helpMenu->Add( ACTIONS::getInvolved );
    helpMenu->Add( ACTIONS::reportBug );

    helpMenu->AppendSeparator();
    helpMenu->Add( ORVIL_MANAGER_ACTIONS::checkForUpdate );

    helpMenu->AppendSeparator();
    helpMenu->Add( ACTIONS::about );

    // The order of these calls is the order on screen, and the ampersand marks the letter for
    // keyboard access. From here on the bar owns the menus.
    menuBar->Append( fileMenu, _( "&File" ) );
    menuBar->Append( editMenu, _( "&Edit" ) );
    menuBar->Append( viewMenu, _( "&View" ) );
    menuBar->Append( toolsMenu, _( "&Tools" ) );
    menuBar->Append( prefsMenu, _( "&Preferences" ) );
    menuBar->Append( helpMenu, _( "&Help" ) );

    // Install first, delete second: deleting the old bar while it is still attached would leave
    // the frame pointing at freed memory. The deletion takes the old menus along, including the
    // earlier clone of the recent list.
    SetMenuBar( menuBar );
    delete oldMenuBar;
}
