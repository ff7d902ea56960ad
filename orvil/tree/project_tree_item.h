#ifndef PROJECT_TREE_ITEM_H
#define PROJECT_TREE_ITEM_H

#include <set>

#include <wx/string.h>
#include <wx/treebase.h>

#include "tree_file_type.h"

class wxTreeCtrl;
class PROJECT_TREE_PANE;

/// The data of one project tree item: its kind and the full path of its file or folder.
class PROJECT_TREE_ITEM : public wxTreeItemData
{
public:
    PROJECT_TREE_ITEM( TREE_FILE_TYPE aType, const wxString& aFullPath, wxTreeCtrl* aParent );

    TREE_FILE_TYPE GetType() const { return m_type; }

    const wxString& GetFileName() const { return m_file; }
    void            SetFileName( const wxString& aFullPath ) { m_file = aFullPath; }

    /// Set on the files the pane shows as the project's root files; they sort before others.
    bool IsProjectRoot() const { return m_isProjectRoot; }
    void SetProjectRoot( bool aRoot ) { m_isProjectRoot = aRoot; }

    bool AreChildrenLoaded() const { return m_childrenLoaded; }
    void SetChildrenLoaded( bool aLoaded ) { m_childrenLoaded = aLoaded; }

    int GetState() const { return m_state; }

    /// Shows the kind's icon for aState; ignored when negative or when the tree has no block of
    /// 32 icons for that state.
    void SetState( int aState );

    /// A folder's own path; for a file, its folder (without a trailing separator).
    wxString GetDir() const;

    /// Whether the file may be renamed or moved to the trash: not for project, schematic, board,
    /// drawing-sheet, footprint, symbol-library and design-rule files, nor for folders.
    bool CanDelete() const;

    /// Moves the file to the desktop trash and removes the item (which destroys this object); on
    /// failure shows the reason and keeps the item. Nothing for a kind CanDelete refuses.
    void Delete();

    /// Renames the file, in its folder, to aNewName (a name without folder). With aCheckType a
    /// new extension that changes the file's kind is confirmed first. The path kept here is not
    /// changed: the pane follows the file system. True when the file was renamed.
    bool Rename( const wxString& aNewName, bool aCheckType );

    /// Opens the item as its kind asks: a manager action, a mail to an editor, another project,
    /// a job-set window, the desktop's application; a folder expands or collapses.
    void Activate( PROJECT_TREE_PANE* aTreePane );

private:
    TREE_FILE_TYPE m_type;
    wxString       m_file;
    bool           m_isProjectRoot;
    bool           m_childrenLoaded;
    wxTreeCtrl*    m_parent;
    int            m_state;
};

/// Adds aFileName and, recursively, every existing sheet file it references to aSheets. Files
/// already in aSheets are not read again; only regular files are read.
void CollectSheetFiles( const wxString& aFileName, std::set<wxString>& aSheets );

/// Sibling order of the project tree: folders, then project root files, then by path without
/// regard to case. Negative, zero or positive; 0 when either item has no data.
int CompareProjectTreeItems( const PROJECT_TREE_ITEM* aFirst, const PROJECT_TREE_ITEM* aSecond );

#endif
