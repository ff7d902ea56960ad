#ifndef PROJECT_TREE_PANE_H
#define PROJECT_TREE_PANE_H

#include <wx/panel.h>

class wxTreeCtrl;
class wxTreeEvent;
class wxTreeItemId;
class EDA_BASE_FRAME;

/// Context-menu commands of the project tree.
enum PROJECT_TREE_PANE_ID
{
    PTP_RUN_JOBS = 8732
};

/// The project's files as a tree, in the centre of the manager frame.
///
/// This pane lists the project folder's files; it has no file watcher, git status or file
/// operations.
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

    wxTreeCtrl* GetTreeCtrl() const { return m_tree; }

    /// Full path of the file or folder aItem shows; empty for the hidden root.
    wxString GetItemPath( const wxTreeItemId& aItem ) const;

    /// "Run Jobs": opens the job-set file in its window and generates all its destinations.
    void RunJobs( const wxString& aJobsetFile );

private:
    void onRight( wxTreeEvent& aEvent );
    void onRunJobs( wxCommandEvent& aEvent );

    EDA_BASE_FRAME* m_frame;
    wxTreeCtrl*     m_tree;
};

#endif
