#ifndef PROJECT_TREE_PANE_H
#define PROJECT_TREE_PANE_H

#include <wx/panel.h>

class wxTreeCtrl;
class EDA_BASE_FRAME;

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

private:
    EDA_BASE_FRAME* m_frame;
    wxTreeCtrl*     m_tree;
};

#endif
