#ifndef GRID_TRICKS_H
#define GRID_TRICKS_H

#include <wx/event.h>

class wxGridEvent;
class wxMenu;
class WX_GRID;

/// Command ids of the grid's context menu. Users of GRID_TRICKS number their own commands from
/// GRIDTRICKS_FIRST_CLIENT_ID.
enum GRIDTRICKS_MENU_IDS
{
    GRIDTRICKS_FIRST_ID = 901,
    GRIDTRICKS_ID_CUT,        // 902
    GRIDTRICKS_ID_COPY,       // 903
    GRIDTRICKS_ID_DELETE,     // 904
    GRIDTRICKS_ID_PASTE,      // 905
    GRIDTRICKS_ID_SELECT,     // 906
    GRIDTRICKS_LAST_ID = 1000,

    GRIDTRICKS_FIRST_CLIENT_ID = 1101,
    GRIDTRICKS_LAST_CLIENT_ID = 1200
};


/**
 * The standard behaviour of a grid: a context menu with copy and select all, copying the
 * selected cells as tab-separated text, and a hook for double clicks. Pushed on the grid as its
 * event handler, so it sees the grid's events first.
 */
class GRID_TRICKS : public wxEvtHandler
{
public:
    explicit GRID_TRICKS( WX_GRID* aGrid );
    ~GRID_TRICKS() override;

protected:
    virtual void onGridCellLeftClick( wxGridEvent& aEvent );

    /// True when the double click was handled here; otherwise the grid handles it.
    virtual bool handleDoubleClick( wxGridEvent& aEvent );

    /// Fills aMenu with the grid's commands and pops it up on the grid.
    virtual void showPopupMenu( wxMenu& aMenu, wxGridEvent& aEvent );

    /// Copy (GRIDTRICKS_ID_COPY), cut and select all; other ids are left alone.
    virtual void doPopupSelection( wxCommandEvent& aEvent );

    virtual bool toggleCell( int aRow, int aCol, bool aPreserveSelection = false ) { return false; }
    virtual void paste_clipboard() {}
    virtual void paste_text( const wxString& aText ) {}

    /// Puts the selected cells (the cursor cell when none) on the clipboard as tab-separated
    /// text; with aCut the copied cells are emptied.
    virtual void cutcopy( bool aCopy, bool aDelete );

    /// The selected cells as text: columns split by tabs, rows by new lines.
    wxString selectionAsText() const;

    WX_GRID* m_grid;
    bool     m_enableSingleClickEdit; ///< a click on the cursor cell opens its editor
    bool     m_multiCellEditEnabled;  ///< toggling a check cell toggles the whole selection

private:
    void onGridCellLeftDClick( wxGridEvent& aEvent );
    void onGridCellRightClick( wxGridEvent& aEvent );
    void onGridLabelRightClick( wxGridEvent& aEvent );
    void onPopupSelection( wxCommandEvent& aEvent );
};

#endif
