#ifndef WX_GRID_H
#define WX_GRID_H

#include <functional>
#include <utility>

#include <wx/grid.h>

/// The suite's grid: the toolkit's grid with a column that takes the spare width and a commit of
/// the open cell edit that tells whether the edit was taken.
class WX_GRID : public wxGrid
{
public:
    WX_GRID( wxWindow* aParent, wxWindowID aId, const wxPoint& aPos = wxDefaultPosition,
             const wxSize& aSize = wxDefaultSize, long aStyle = wxWANTS_CHARS,
             const wxString& aName = wxGridNameStr );

    ~WX_GRID() override;

    /// Column aFlexCol takes the width that the other columns leave, whenever the grid is resized.
    void SetupColumnAutosizer( int aFlexCol );

    /// Ends an open cell edit, handing its text to the grid's change handlers. False when the
    /// edit was refused (a handler vetoed it); true when it was taken or nothing was open.
    /// aQuietMode is accepted for callers that would rather not be asked; the commit is the same.
    bool CommitPendingChanges( bool aQuietMode = false );

    /// Forgets a click that would open the cell editor when the mouse button is released.
    void CancelSlowClickEdit() { m_waitForSlowClick = false; }

    /// Closes an open cell edit without taking its text.
    void CancelPendingChanges();

    /**
     * Calls aDeleter once for each row to delete: the selected rows, else the cursor row. Rows
     * come from the highest down, so that deleting one leaves the indices still to come valid.
     * Sounds the bell when there is nothing to delete.
     */
    void OnDeleteRows( const std::function<void( int aRow )>& aDeleter );

    /// As above, deleting only the rows that aCheck allows.
    void OnDeleteRows( const std::function<bool( int aRow )>& aCheck,
                       const std::function<void( int aRow )>& aDeleter );

    /// Ends an open cell edit, calls aAdder (which appends a row and answers the cell to edit)
    /// and moves the cursor to that cell. Nothing happens when the open edit is refused.
    void OnAddRow( const std::function<std::pair<int, int>()>& aAdder );

    /**
     * The width column aCol needs to show its label (aHeader) and the texts of its cells
     * (aContents) in full, with a small margin; with aKeep never less than its current width.
     */
    int GetVisibleWidth( int aCol, bool aHeader = true, bool aContents = true, bool aKeep = false );

    /**
     * Moves the current row (the selected row, else the cursor row) one place up: calls aMover
     * with it, then puts the cursor and the selection on the row above. Sounds the bell at the top
     * or without a row.
     */
    void OnMoveRowUp( const std::function<void( int aRow )>& aMover );

    /// As OnMoveRowUp, one place down.
    void OnMoveRowDown( const std::function<void( int aRow )>& aMover );

    /// Exchanges the texts of rows aRowA and aRowB.
    void SwapRows( int aRowA, int aRowB );

    /// The grid reports aSize as its best size from now on.
    void OverrideBestSize( const wxSize& aSize ) { m_bestSizeOverride = aSize; }

protected:
    wxSize DoGetBestSize() const override;

    /// Notes each cell change that the grid applied (see CommitPendingChanges).
    bool TryBefore( wxEvent& aEvent ) override;

private:
    void onSize( wxSizeEvent& aEvent );

    /// The selected row when exactly one is, else the cursor row.
    int  currentRow() const;
    void moveRow( int aDelta, const std::function<void( int aRow )>& aMover );

    int    m_flexCol;
    wxSize m_bestSizeOverride = wxDefaultSize;
    bool   m_cellChangeApplied = false;
};

#endif
