/*
 * Implements the project pane's tree control: its icons, its sort order and its hold on the git
 * state object. Icons are built on demand, through EnsureIcons, and both image lists follow a
 * fixed index order that other code relies on: kind minus one for the item icon, git state for the
 * state icon. The tree owns the state list and has to detach it before deleting it.
 */
#include "project_tree.h"

#include <map>

#include <wx/imaglist.h>

#include <bitmaps.h>
#include <qo_bitmap.h>
#include <qogit_common.h>
#include <qoui.h>

#include "project_tree_item.h"
#include "project_tree_pane.h"

// The class has no default constructor, so wxWidgets gets its type information without a way to
// create it by name.
wxIMPLEMENT_ABSTRACT_CLASS( PROJECT_TREE, wxTreeCtrl );

namespace
{
// The icon of each kind, in kind order from 1.
const BITMAPS s_kindIcons[PROJECT_TREE::ICON_COUNT] = {
    BITMAPS::tree_legacy_project,       // LEGACY_PROJECT
    BITMAPS::tree_project,              // PROJECT
    BITMAPS::tree_schematic,            // LEGACY_SCHEMATIC
    BITMAPS::tree_schematic,            // SCHEMATIC
    BITMAPS::tree_pcb,                  // LEGACY_PCB
    BITMAPS::tree_pcb,                  // PCB
    BITMAPS::tree_gerber,               // GERBER
    BITMAPS::tree_gerber_job,           // GERBER_JOB
    BITMAPS::tree_html,                 // HTML
    BITMAPS::tree_pdf,                  // PDF
    BITMAPS::tree_text,                 // TEXT
    BITMAPS::tree_text,                 // MARKDOWN
    BITMAPS::tree_netlist,              // NETLIST
    BITMAPS::tree_spice_netlist,        // SPICE_NETLIST
    BITMAPS::tree_other,                // OTHER
    BITMAPS::tree_folder,               // DIRECTORY
    BITMAPS::tree_footprint_assignment, // FOOTPRINT_ASSIGNMENT
    BITMAPS::tree_report,               // REPORT
    BITMAPS::tree_footprint_place,      // FOOTPRINT_PLACE
    BITMAPS::tree_drill,                // DRILL
    BITMAPS::tree_drill,                // DRILL_NC
    BITMAPS::tree_drill,                // DRILL_XNC
    BITMAPS::tree_svg,                  // SVG
    BITMAPS::tree_csv,                  // CSV
    BITMAPS::tree_drawing_sheet,        // DRAWING_SHEET
    BITMAPS::tree_footprint,            // FOOTPRINT
    BITMAPS::tree_symbol_lib,           // LEGACY_SYMBOL_LIB
    BITMAPS::tree_symbol_lib,           // SYMBOL_LIB
    BITMAPS::tree_text,                 // DESIGN_RULES
    BITMAPS::tree_archive,              // ARCHIVE
    BITMAPS::tree_text,                 // JOBSET
    BITMAPS::tree_multi_board,          // MULTI_BOARD_SCHEMATIC
};

// The git state icons, at the state indices of the git layer (GIT_FILE_STATE).
const BITMAPS s_stateIcons[PROJECT_TREE::STATE_ICON_COUNT] = {
    BITMAPS::git_untracked, BITMAPS::git_current, BITMAPS::git_modified, BITMAPS::git_added, BITMAPS::git_deleted,
    BITMAPS::git_behind,    BITMAPS::git_ahead,   BITMAPS::git_conflict, BITMAPS::git_ignored
};
} // namespace


// The git object exists from the start, so callers can use it before a repository is known. No
// icons are made here; the null state list marks them as not built.
PROJECT_TREE::PROJECT_TREE( PROJECT_TREE_PANE* aParent ) :
        wxTreeCtrl( aParent, ID_PROJECT_TREE, wxDefaultPosition, wxDefaultSize,
                    wxTR_MULTIPLE | wxTR_NO_LINES | wxTR_HAS_BUTTONS, wxDefaultValidator, wxS( "EDATreeCtrl" ) ),
        m_projectTreePane( aParent ),
        m_statusImageList( nullptr ),
        m_gitCommon( std::make_shared<QOGIT_COMMON>( nullptr ) )
{
    SetFont( QOUI::GetControlFont( this ) );
}


PROJECT_TREE::~PROJECT_TREE()
{
    // Drops only the tree's share; background work that holds its own share keeps the object
    // alive.
    m_gitCommon.reset();

    // The items go before the state list they point into.
    SetStateImageList( nullptr );
    // SetStateImageList does not take ownership, so the list has to be deleted here.
    delete m_statusImageList;
}


void PROJECT_TREE::EnsureIcons()
{
    // LoadIcons builds both icon sets together, so the state list stands for both.
    if( !m_statusImageList )
        LoadIcons();
}


void PROJECT_TREE::LoadIcons()
{
    wxVector<wxBitmapBundle>          images;
    std::map<BITMAPS, wxBitmapBundle> made;

    // Kinds that show the same icon share its bundle, which draws it once for all of them.
    for( BITMAPS icon : s_kindIcons )
    {
        auto it = made.find( icon );

        if( it == made.end() )
            it = made.emplace( icon, QoBitmapBundleDef( icon, 22 ) ).first;

        // Added once per kind, even for a shared icon, so the list keeps its 32 entries. PCB is
        // kind 6 and finds its image at index 5, though LEGACY_PCB at index 4 looks the same.
        images.push_back( it->second );
    }

    SetImages( images );

    // On a rebuild the control still points to the old list, so that one is deleted only after the
    // new list has been set.
    wxImageList* old = m_statusImageList;
    m_statusImageList = new wxImageList( 16, 16, true, STATE_ICON_COUNT );

    // The order of adding gives the index: untracked is 0, modified is 2 and ignored is 8.
    for( BITMAPS icon : s_stateIcons )
        m_statusImageList->Add( QoBitmap( icon, 16 ) );

    SetStateImageList( m_statusImageList );
    delete old;
}


std::shared_ptr<QOGIT_COMMON> PROJECT_TREE::ReplaceGitCommon( std::shared_ptr<QOGIT_COMMON> aGitCommon )
{
    // The caller receives the tree's share of the old object and so decides when to let it go. A
    // null argument would break the promise that GetGitCommon is never null.
    std::shared_ptr<QOGIT_COMMON> old = std::move( m_gitCommon );
    m_gitCommon = std::move( aGitCommon );
    return old;
}


// For a root with children A and B, where A holds a1, the result is A, a1, B. Items are appended,
// so whatever aItems held before stays. Each recursion level has its own cookie, as the cookie
// marks the position among one item's children.
void PROJECT_TREE::collectItems( const wxTreeItemId& aItem, std::vector<wxTreeItemId>& aItems ) const
{
    wxTreeItemIdValue cookie;

    for( wxTreeItemId child = GetFirstChild( aItem, cookie ); child.IsOk(); child = GetNextChild( aItem, cookie ) )
    {
        aItems.push_back( child );
        collectItems( child, aItems );
    }
}


// wxTreeCtrl calls this while sorting siblings. An item without PROJECT_TREE_ITEM data casts to
// null, which compares as equal.
int PROJECT_TREE::OnCompareItems( const wxTreeItemId& aFirst, const wxTreeItemId& aSecond )
{
    return CompareProjectTreeItems( dynamic_cast<PROJECT_TREE_ITEM*>( GetItemData( aFirst ) ),
                                    dynamic_cast<PROJECT_TREE_ITEM*>( GetItemData( aSecond ) ) );
}
