#ifndef PROJECT_TREE_MENU_H
#define PROJECT_TREE_MENU_H

#include <vector>

#include <wx/datetime.h>
#include <wx/string.h>

#include <bitmaps.h>

#include "tree_file_type.h"

/// What the context menu needs of one selected item.
struct TREE_MENU_ITEM
{
    TREE_FILE_TYPE type = TREE_FILE_TYPE::OTHER;
    bool           isRoot = false;    ///< the tree's root item (the open project file)
    bool           canDelete = false; ///< PROJECT_TREE_ITEM::CanDelete
};

/// The repository and settings facts the context menu depends on.
struct TREE_MENU_GIT
{
    bool                  gitMenu = false;  ///< git tracking on, with an available backend
    bool                  hasRepo = false;
    bool                  changed = false;
    bool                  disabled = false; ///< integration switched off for the project
    bool                  canToggle = false;
    bool                  canPull = false;
    bool                  canPush = false;
    std::vector<wxString> branches;         ///< the current branch first
};

/// One entry of the menu: a command, a separator (id 0, no label) or a submenu (its entries in
/// children).
struct TREE_MENU_ENTRY
{
    int                          id = 0;
    wxString                     label;
    wxString                     help;
    BITMAPS                      icon = BITMAPS::INVALID_BITMAP;
    bool                         enabled = true;
    bool                         submenu = false;
    std::vector<TREE_MENU_ENTRY> children;

    bool IsSeparator() const { return id == 0 && label.IsEmpty() && !submenu; }
};

/// The context menu for a selection (in selection order); empty for an empty selection.
/// aMultiBoard: the open project is a multi-board container.
std::vector<TREE_MENU_ENTRY> BuildProjectTreeMenu( const std::vector<TREE_MENU_ITEM>& aSelection,
                                                   const TREE_MENU_GIT& aGit, bool aMultiBoard );

/// The proposed archive name of folder aDir at aNow: its last component ("archive" without
/// one), "-", the local time as "%Y-%m-%d_%H%M%S", "." and the archive extension.
wxString DefaultArchiveName( const wxString& aDir, const wxDateTime& aNow );

#endif
