#ifndef PROJECT_TREE_PANE_H
#define PROJECT_TREE_PANE_H

#include <wx/panel.h>
#include <wx/treebase.h>

#include "tree_file_type.h"

class wxTreeCtrl;
class wxTreeEvent;
class wxIdleEvent;
class EDA_BASE_FRAME;
class ORVIL_MANAGER_FRAME;
class PROJECT_TREE;
class PROJECT_TREE_ITEM;

/// Context-menu commands of the project tree.
enum PROJECT_TREE_PANE_ID
{
    PTP_RUN_JOBS = 8732
};

/// The project's files as a tree, in the centre of the manager frame.
class PROJECT_TREE_PANE : public wxPanel
{
public:
    explicit PROJECT_TREE_PANE( EDA_BASE_FRAME* aParent );

    /// Rebuilds the tree from the open project's folder.
    void ReCreateTreePrj();

    /// Re-creates the watcher of the project folder. There is no watcher in this pane.
    void FileWatcherReset() {}

    /// Clears the tree.
    void EmptyTreePrj();

    wxTreeCtrl*   GetTreeCtrl() const;
    PROJECT_TREE* GetProjectTree() const { return m_TreeProject; }

    /// The manager frame that owns the pane; null when the pane lives in another frame.
    ORVIL_MANAGER_FRAME* GetManagerFrame() const;

    /// Full path of the file or folder aItem shows; empty for an item without one.
    wxString GetItemPath( const wxTreeItemId& aItem ) const;

    /// The item record of aItem, or null.
    PROJECT_TREE_ITEM* itemDataOf( const wxTreeItemId& aItem ) const;

    /// The extension of files of kind aType (see TreeFileTypeExtension).
    static wxString fileTypeExtension( TREE_FILE_TYPE aType );

    /// "Run Jobs": opens the job-set file in its window and generates all its destinations.
    void RunJobs( const wxString& aJobsetFile );

    /// The item to open at the next idle event; null when none.
    PROJECT_TREE_ITEM* GetPendingActivation() const { return m_pendingActivation; }

private:
    void onRight( wxTreeEvent& aEvent );
    void onRunJobs( wxCommandEvent& aEvent );
    void onItemActivated( wxTreeEvent& aEvent );
    void onItemDeleted( wxTreeEvent& aEvent );
    void handleIdle( wxIdleEvent& aEvent );

    EDA_BASE_FRAME*    m_frame;
    PROJECT_TREE*      m_TreeProject;
    wxTreeItemId       m_root;
    PROJECT_TREE_ITEM* m_pendingActivation;
};

#endif
