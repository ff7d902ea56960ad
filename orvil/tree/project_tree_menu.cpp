/*
 * Describes the project tree's context menu as plain data, without creating a wxWidgets menu, and
 * proposes names for archives. BuildProjectTreeMenu works in two passes: it first folds the
 * selected items into a set of flags, then turns these flags into entries in a fixed order. The
 * version-control part depends on the TREE_MENU_GIT facts alone and is built by
 * treeMenuGitSubmenu. Nothing here reads the disk or the repository, so the result follows
 * entirely from the arguments and the translations in use.
 */
#include <tree/project_tree_menu.h>

#include <wx/filename.h>
#include <wx/translation.h>

#include <file_ext.h>

#include <tree/project_tree_pane.h>

namespace
{
TREE_MENU_ENTRY treeMenuCommand( int aId, const wxString& aLabel, const wxString& aHelp, BITMAPS aIcon, bool aEnabled = true )
{
    TREE_MENU_ENTRY entry;
    entry.id = aId;
    entry.label = aLabel;
    entry.help = aHelp;
    entry.icon = aIcon;
    entry.enabled = aEnabled;
    return entry;
}


// The defaults of TREE_MENU_ENTRY (id 0, no label, no submenu) are exactly what IsSeparator tests,
// so changing one of them would change what counts as a separator.
TREE_MENU_ENTRY treeMenuSeparator()
{
    return TREE_MENU_ENTRY();
}


// aChildren is taken by value and moved, so a caller that passes a temporary or moves its list
// avoids copying the whole subtree.
TREE_MENU_ENTRY treeMenuSubmenu( int aId, const wxString& aLabel, std::vector<TREE_MENU_ENTRY> aChildren )
{
    TREE_MENU_ENTRY entry;
    entry.id = aId;
    entry.label = aLabel;
    entry.submenu = true;
    entry.children = std::move( aChildren );
    return entry;
}


// Commands that do not apply are disabled rather than left out, so the layout stays the same
// whatever state the repository is in; only the branch list and the wording of the last entry
// vary.
std::vector<TREE_MENU_ENTRY> treeMenuGitSubmenu( const TREE_MENU_GIT& aGit )
{
    std::vector<TREE_MENU_ENTRY> branches;

    // The current branch (position 0) is never offered.
    for( size_t i = 1; i < aGit.branches.size() && i < 6; ++i )
    {
        // The id encodes the position in aGit.branches: position i gets PTP_GIT_SWITCH_BRANCH + i.
        // With eight branches, positions 1 to 5 are listed and 6 and 7 are left to "Other...". The
        // five ids after PTP_GIT_SWITCH_BRANCH must therefore stay free of other commands, and a
        // handler must use the same branch order to map an id back to its name.
        branches.push_back( treeMenuCommand( PTP_GIT_SWITCH_BRANCH + int( i ), aGit.branches[i],
                                         _( "Switch to branch " ) + aGit.branches[i], BITMAPS::INVALID_BITMAP,
                                         aGit.hasRepo ) );
    }

    // The base id itself, with offset 0, stands for the choice of a branch that is not listed. It
    // is added even when there is no other branch.
    branches.push_back( treeMenuCommand( PTP_GIT_SWITCH_BRANCH, _( "Other..." ), _( "Switch to a different branch" ),
                                     BITMAPS::INVALID_BITMAP, aGit.hasRepo ) );

    // Adding the project to version control needs the absence of a repository, the opposite of
    // switching branches. Both commit commands share the single changed flag. The two wordings of
    // the integration toggle share one id, so its handler has to find out the current state for
    // itself.
    return {
        treeMenuCommand( PTP_GIT_INIT, _( "Add Project to Version Control..." ), _( "Initialize a new repository" ),
                     BITMAPS::INVALID_BITMAP, !aGit.hasRepo ),
        treeMenuCommand( PTP_GIT_COMMIT_PROJECT, _( "Commit Project..." ), _( "Commit changes to the local repository" ),
                     BITMAPS::INVALID_BITMAP, aGit.changed ),
        treeMenuCommand( PTP_GIT_PUSH, _( "Push" ), _( "Push committed local changes to remote repository" ),
                     BITMAPS::INVALID_BITMAP, aGit.canPush ),
        treeMenuCommand( PTP_GIT_PULL, _( "Pull" ), _( "Pull changes from remote repository into local" ),
                     BITMAPS::INVALID_BITMAP, aGit.canPull ),
        treeMenuSeparator(),
        treeMenuCommand( PTP_GIT_COMMIT_FILE, _( "Commit File..." ), _( "Commit changes to the local repository" ),
                     BITMAPS::INVALID_BITMAP, aGit.changed ),
        treeMenuSeparator(),
        treeMenuSubmenu( PTP_GIT_SWITCH_BRANCH, _( "Switch to Branch" ), std::move( branches ) ),
        treeMenuSeparator(),
        aGit.disabled ? treeMenuCommand( PTP_GIT_TOGGLE_INTEGRATION, _( "Enable Git Integration" ),
                                     _( "Re-enable Git integration for this project" ), BITMAPS::INVALID_BITMAP,
                                     aGit.canToggle )
                      : treeMenuCommand( PTP_GIT_TOGGLE_INTEGRATION, _( "Disable Git Integration" ),
                                     _( "Disable Git integration for this project" ), BITMAPS::INVALID_BITMAP,
                                     aGit.canToggle ),
    };
}
} // namespace


std::vector<TREE_MENU_ENTRY> BuildProjectTreeMenu( const std::vector<TREE_MENU_ITEM>& aSelection,
                                                   const TREE_MENU_GIT& aGit, bool aMultiBoard )
{
    std::vector<TREE_MENU_ENTRY> menu;

    if( aSelection.empty() )
        return menu;

    // The flags start from what a selection could allow, and the items then narrow or extend them.
    // Switching project and the New submenu need a single item from the outset.
    const bool one = aSelection.size() == 1;
    bool       switchProject = one;
    bool       newMenu = one;
    bool       openDirs = true;
    bool       textEditor = true;
    bool       open = false;
    bool       archive = false;
    bool       unarchive = false;
    bool       runJobs = false;
    bool       canRename = false;
    bool       canDelete = true;

    // After this loop exactly one of open and openDirs is set, because each case that sets the
    // first clears the second. Every menu for a selection thus has "Open" or its directory
    // counterpart. Example: a lone project file that is not the root keeps switchProject and
    // textEditor, sets open and clears newMenu and openDirs, which gives the switch command, a
    // separator, "Open" and the text editor.
    for( const TREE_MENU_ITEM& item : aSelection )
    {
        // Rename and delete follow the last item; the other flags, once changed, stay so.
        canRename = item.canDelete;
        canDelete = item.canDelete;

        switch( item.type )
        {
        case TREE_FILE_TYPE::LEGACY_PROJECT:
        case TREE_FILE_TYPE::PROJECT:
            // The root stands for the open project and its folder: it can be archived and can hold
            // new files, but there is nothing to switch to. Another project file can be opened or
            // switched to instead.
            if( item.isRoot )
            {
                archive = true;
                canRename = false;
                switchProject = false;
            }
            else
            {
                canRename = false;
                open = true;
                openDirs = false;
                newMenu = false;
            }

            break;

        case TREE_FILE_TYPE::DIRECTORY:
            archive = true;
            // One folder is enough to withdraw the text editor from the whole selection, since no
            // later item sets the flag again.
            textEditor = false;
            switchProject = false;
            break;

        case TREE_FILE_TYPE::ARCHIVE:
        case TREE_FILE_TYPE::PDF:
            unarchive = unarchive || item.type == TREE_FILE_TYPE::ARCHIVE;
            textEditor = false;
            open = true;
            openDirs = false;
            newMenu = false;
            switchProject = false;
            break;

        case TREE_FILE_TYPE::JOBSET:
            runJobs = true;
            open = true;
            textEditor = false;
            openDirs = false;
            newMenu = false;
            switchProject = false;
            break;

        default:
            open = true;
            openDirs = false;
            newMenu = false;
            switchProject = false;
            break;
        }
    }

    if( switchProject )
    {
        menu.push_back( treeMenuCommand( PTP_SWITCH_PROJECT, _( "Switch to this Project" ),
                                     _( "Close all editors, and switch to the selected project" ), BITMAPS::open ) );
        menu.push_back( treeMenuSeparator() );
    }

    if( open )
    {
        menu.push_back( treeMenuCommand( PTP_OPEN, _( "Open" ),
                                     one ? _( "Open the file in its default editor" )
                                         : _( "Open each file in its default editor" ),
                                     BITMAPS::open ) );
    }

    // Still set only for a single folder or the root item, so there is one clear directory to
    // create the new file in.
    if( newMenu )
    {
        std::vector<TREE_MENU_ENTRY> entries{
            treeMenuCommand( PTP_NEW_SCHEMATIC, _( "Schematic..." ),
                         _( "Create a new schematic (.orvil_sch) in this directory" ), BITMAPS::new_document ),
            treeMenuCommand( PTP_NEW_PCB, _( "PCB..." ), _( "Create a new PCB (.orvil_pcb) in this directory" ),
                         BITMAPS::new_document ),
        };

        if( aMultiBoard )
        {
            entries.push_back( treeMenuSeparator() );
            entries.push_back( treeMenuCommand( PTP_NEW_BOARD, _( "Board..." ),
                                            _( "Add a new sub-board to this multi-board project" ),
                                            BITMAPS::tree_multi_board ) );
        }

        entries.push_back( treeMenuSeparator() );
        entries.push_back( treeMenuCommand( PTP_NEW_DIRECTORY, _( "Directory..." ), _( "Create a new subdirectory" ),
                                        BITMAPS::tree_folder ) );
        // wxID_ANY marks a submenu that is not a command of its own; unlike the id 0 of a
        // separator, it is not zero.
        menu.push_back( treeMenuSubmenu( wxID_ANY, _( "New" ), std::move( entries ) ) );
    }

    if( openDirs )
    {
        menu.push_back( treeMenuCommand( PTP_OPEN_IN_FILE_MANAGER,
                                     one ? _( "Open Directory in File Explorer" )
                                         : _( "Open Directories in File Explorer" ),
                                     one ? _( "Opens the directory in the default system file manager" )
                                         : _( "Opens the directories in the default system file manager" ),
                                     BITMAPS::open_directory ) );
    }

    if( textEditor )
    {
        menu.push_back( treeMenuCommand( PTP_EDIT_TEXT, _( "Edit in a Text Editor" ),
                                     one ? _( "Open the file in a Text Editor" ) : _( "Open files in a Text Editor" ),
                                     BITMAPS::open_with_text_editor ) );
    }

    // The flag records that some selected item can be archived, but the command handles one
    // folder, so a larger selection does not offer it. Unarchiving and running jobs follow the
    // same rule.
    if( archive && one )
    {
        menu.push_back( treeMenuCommand( PTP_ARCHIVE, _( "Archive..." ), _( "Create a zip archive of this directory" ),
                                     BITMAPS::tree_archive ) );
    }

    if( unarchive && one )
    {
        menu.push_back( treeMenuCommand( PTP_UNARCHIVE, _( "Unarchive..." ),
                                     _( "Extract this archive into a target directory" ), BITMAPS::tree_archive ) );
    }

    if( runJobs && one )
        menu.push_back( treeMenuCommand( PTP_RUN_JOBS, _( "Run Jobs" ), wxEmptyString, BITMAPS::icon_jobset_editor ) );

    if( canRename )
    {
        menu.push_back( treeMenuCommand( PTP_RENAME, one ? _( "Rename File..." ) : _( "Rename Files..." ),
                                     one ? _( "Rename file" ) : _( "Rename files" ), BITMAPS::editor ) );
    }

    if( canDelete )
    {
        // Each of these flags means that an entry has been added above, so the separator cannot
        // become the first line of the menu.
        if( switchProject || newMenu || openDirs || textEditor || canRename )
            menu.push_back( treeMenuSeparator() );

        menu.push_back( treeMenuCommand( PTP_MOVE_TO_TRASH, _( "Move to Trash" ),
                                     one ? _( "Delete the file and its content" )
                                         : _( "Delete the files and their contents" ),
                                     BITMAPS::trash ) );
    }

    // No check for an empty menu is needed before this separator, because an open command of one
    // kind or the other is already in the list.
    if( aGit.gitMenu )
    {
        menu.push_back( treeMenuSeparator() );
        menu.push_back( treeMenuSubmenu( wxID_ANY, _( "Version Control" ), treeMenuGitSubmenu( aGit ) ) );
    }

    return menu;
}


wxString DefaultArchiveName( const wxString& aDir, const wxDateTime& aNow )
{
    // DirName takes the whole text as a folder, so the last component is not mistaken for a file
    // name: /p/amp gives "amp", and a folder called v1.2 keeps its dot. A bare root has no
    // components and falls back to "archive".
    wxFileName dir = wxFileName::DirName( aDir );
    wxString   base = dir.GetDirCount() > 0 ? dir.GetDirs().Last() : wxString( wxS( "archive" ) );

    // The time is written without colons, which Windows does not allow in file names. From the
    // year down to the seconds its fields have fixed widths, so archives of one folder sort by age
    // when sorted by name.
    return base + wxS( "-" ) + aNow.Format( wxS( "%Y-%m-%d_%H%M%S" ) ) + wxS( "." )
           + wxString::FromUTF8( FILEEXT::ArchiveFileExtension );
}
