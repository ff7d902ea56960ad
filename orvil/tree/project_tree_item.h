#ifndef PROJECT_TREE_ITEM_H
#define PROJECT_TREE_ITEM_H

#include <wx/string.h>
#include <wx/treebase.h>

#include "tree_file_type.h"

class wxTreeCtrl;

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

    /// A folder's own path; for a file, its folder (without a trailing separator).
    wxString GetDir() const;

    /// Whether the file may be renamed or moved to the trash: not for project, schematic, board,
    /// drawing-sheet, footprint, symbol-library and design-rule files, nor for folders.
    bool CanDelete() const;

private:
    TREE_FILE_TYPE m_type;
    wxString       m_file;
    bool           m_isProjectRoot;
    bool           m_childrenLoaded;
    wxTreeCtrl*    m_parent;
    int            m_state;
};

/// Sibling order of the project tree: folders, then project root files, then by path without
/// regard to case. Negative, zero or positive; 0 when either item has no data.
int CompareProjectTreeItems( const PROJECT_TREE_ITEM* aFirst, const PROJECT_TREE_ITEM* aSecond );

#endif
