#ifndef PROJECT_TREE_H
#define PROJECT_TREE_H

#include <memory>
#include <vector>

#include <wx/treectrl.h>

class wxImageList;
class PROJECT_TREE_PANE;
class QOGIT_COMMON;

/// Window id of the project tree inside its pane.
constexpr int ID_PROJECT_TREE = 6258;

/// The tree control of the project pane: sibling order, one icon per kind of file, a state icon
/// per item (its git state), and the project's git state object.
class PROJECT_TREE : public wxTreeCtrl
{
public:
    explicit PROJECT_TREE( PROJECT_TREE_PANE* aParent );
    ~PROJECT_TREE() override;

    /// (Re)builds the 32 kind icons and the 9 state icons, for the current theme.
    void LoadIcons();

    /// Builds the icons unless they are there. The tree starts without them (an empty tree needs
    /// none, and drawing them would hold up the manager's first window): whoever adds the first
    /// item calls this.
    void EnsureIcons();

    /// The git state; never null while the tree exists.
    QOGIT_COMMON* GetGitCommon() const { return m_gitCommon.get(); }

    /// The git state shared: background work keeps it alive while it runs.
    std::shared_ptr<QOGIT_COMMON> GetSharedGitCommon() const { return m_gitCommon; }

    /// Replaces the git state and returns the one it held.
    std::shared_ptr<QOGIT_COMMON> ReplaceGitCommon( std::shared_ptr<QOGIT_COMMON> aGitCommon );

    PROJECT_TREE_PANE* GetProjectTreePane() const { return m_projectTreePane; }

    /// Appends every item below aItem, depth first, each before its children; not aItem itself.
    void collectItems( const wxTreeItemId& aItem, std::vector<wxTreeItemId>& aItems ) const;

    /// Number of kind icons, one per TREE_FILE_TYPE from 1.
    static constexpr int ICON_COUNT = 32;

    /// Number of state icons: one per git state index, untracked (0) to ignored (8).
    static constexpr int STATE_ICON_COUNT = 9;

protected:
    int OnCompareItems( const wxTreeItemId& aFirst, const wxTreeItemId& aSecond ) override;

private:
    PROJECT_TREE_PANE* m_projectTreePane;
    wxImageList*       m_statusImageList;
    std::shared_ptr<QOGIT_COMMON> m_gitCommon;

    wxDECLARE_ABSTRACT_CLASS( PROJECT_TREE );
};

#endif
