/*
 * Extends wxGrid with a column that takes up spare width, explicit commit and cancel of an open
 * cell editor, and row operations completed by callbacks. The grid does the range checks,
 * selection and cursor movement, while the callbacks change the rows themselves. An open editor is
 * settled first: adding a row commits it, and deleting or moving rows discards it, so no edit
 * lands on a row that has shifted.
 */
#include <wx_grid.h>

#include <algorithm>
#include <set>

#include <wx/dcclient.h>
#include <wx/utils.h>


WX_GRID::WX_GRID( wxWindow* aParent, wxWindowID aId, const wxPoint& aPos, const wxSize& aSize,
                  long aStyle, const wxString& aName ) :
        wxGrid( aParent, aId, aPos, aSize, aStyle, aName ),
        m_flexCol( -1 )
{
}


WX_GRID::~WX_GRID()
{
    if( m_flexCol >= 0 )
        Unbind( wxEVT_SIZE, &WX_GRID::onSize, this );
}


void WX_GRID::SetupColumnAutosizer( int aFlexCol )
{
    // Binds the handler on the first call; later calls just change the column. aFlexCol should be
    // 0 or more, since a negative m_flexCol stands for no handler bound.
    if( m_flexCol < 0 )
        Bind( wxEVT_SIZE, &WX_GRID::onSize, this );

    m_flexCol = aFlexCol;
}


void WX_GRID::onSize( wxSizeEvent& aEvent )
{
    // Lets wxGrid handle the resize as well.
    aEvent.Skip();

    if( m_flexCol < 0 || m_flexCol >= GetNumberCols() )
        return;

    int others = GetRowLabelSize();

    for( int col = 0; col < GetNumberCols(); ++col )
    {
        if( col != m_flexCol )
            others += GetColSize( col );
    }

    // With a client width of 500, row labels of 80 and other columns adding up to 300, the
    // flexible column gets 120. If the others leave too little room, it gets the minimal
    // acceptable width.
    int width = GetClientSize().GetWidth() - others;
    SetColSize( m_flexCol, std::max( width, GetColMinimalAcceptableWidth() ) );
}


bool WX_GRID::CommitPendingChanges( bool aQuietMode )
{
    if( !IsCellEditControlEnabled() )
        return true;

    const int row = GetGridCursorRow();
    const int col = GetGridCursorCol();

    // GetCellEditor() returns a counted reference, which DecRef() gives back once the text has
    // been read.
    wxGridCellEditor* editor = GetCellEditor( row, col );
    wxString          pending = editor->GetValue();
    editor->DecRef();

    const wxString before = GetCellValue( row, col );
    // Cleared just before the editor closes, so that finding it set afterwards means the grid
    // applied this edit. TryBefore() sets it.
    m_cellChangeApplied = false;

    DisableCellEditControl();

    // Still open: a handler kept the editor.
    if( IsCellEditControlEnabled() )
        return false;

    // An unchanged text raises no change; a changed one was taken only when the grid applied it
    // (handlers may still rewrite the cell, trimming it for instance).
    return pending == before || m_cellChangeApplied;
}


// Runs ahead of the grid's own handlers, so the change is noted even if one of them consumes the
// event.
bool WX_GRID::TryBefore( wxEvent& aEvent )
{
    if( aEvent.GetEventType() == wxEVT_GRID_CELL_CHANGED )
        m_cellChangeApplied = true;

    return wxGrid::TryBefore( aEvent );
}


void WX_GRID::CancelPendingChanges()
{
    if( !IsCellEditControlEnabled() )
        return;

    HideCellEditControl();

    // The editor's text is dropped: only the shown cell value stays.
    const int          row = GetGridCursorRow();
    const int          col = GetGridCursorCol();
    wxGridCellEditor*  editor = GetCellEditor( row, col );
    // Puts the editor back to its starting value, so that closing it below finds no change to
    // save.
    editor->Reset();
    editor->DecRef();

    EnableCellEditControl( false );
}


void WX_GRID::OnDeleteRows( const std::function<bool( int aRow )>& aCheck,
                            const std::function<void( int aRow )>& aDeleter )
{
    // The check runs right before each deletion and sees the grid as earlier deletions left it.
    // Rows that fail it are kept and the rest still go.
    OnDeleteRows(
            [&]( int aRow )
            {
                if( aCheck( aRow ) )
                    aDeleter( aRow );
            } );
}


// aAdder inserts the row and returns the cell to go to. A pair outside the grid, such as -1 and 0,
// leaves cursor and selection alone. Nothing is added if the pending edit cannot be committed.
void WX_GRID::OnAddRow( const std::function<std::pair<int, int>()>& aAdder )
{
    if( !CommitPendingChanges() )
        return;

    auto [row, col] = aAdder();

    if( row < 0 || row >= GetNumberRows() || col < 0 || col >= GetNumberCols() )
        return;

    ClearSelection();
    MakeCellVisible( row, col );
    SetGridCursor( row, col );
}


void WX_GRID::OnDeleteRows( const std::function<void( int aRow )>& aDeleter )
{
    // The set removes duplicates, and its descending order keeps the remaining indexes valid: for
    // rows 2 and 5, row 5 goes first and row 2 does not shift.
    std::set<int, std::greater<int>> rows;

    for( int row : GetSelectedRows() )
        rows.insert( row );

    wxGridBlocks blocks = GetSelectedBlocks();

    for( const wxGridBlockCoords& block : blocks )
    {
        for( int row = block.GetTopRow(); row <= block.GetBottomRow(); ++row )
            rows.insert( row );
    }

    // With nothing selected, the row of the cursor is used.
    if( rows.empty() && GetGridCursorRow() >= 0 && GetGridCursorRow() < GetNumberRows() )
        rows.insert( GetGridCursorRow() );

    if( rows.empty() )
    {
        wxBell();
        return;
    }

    CancelPendingChanges();
    ClearSelection();

    for( int row : rows )
    {
        // Checked again for each row because a callback may remove more than the row it was given.
        if( row >= 0 && row < GetNumberRows() )
            aDeleter( row );
    }
}


// Gives the width that the widest chosen text needs, plus a margin. With aKeep the current width
// is the lower limit. The column itself is not resized, and an invalid column gives 0.
int WX_GRID::GetVisibleWidth( int aCol, bool aHeader, bool aContents, bool aKeep )
{
    if( aCol < 0 || aCol >= GetNumberCols() )
        return 0;

    const int margin = 10;
    int       width = aKeep ? GetColSize( aCol ) : 0;

    if( aHeader )
    {
        wxClientDC dc( GetGridColLabelWindow() );
        dc.SetFont( GetLabelFont() );
        width = std::max( width, dc.GetTextExtent( GetColLabelValue( aCol ) ).x + margin );
    }

    if( aContents )
    {
        wxClientDC dc( GetGridWindow() );

        for( int row = 0; row < GetNumberRows(); ++row )
        {
            // Set for every row, since cells can have fonts of their own.
            dc.SetFont( GetCellFont( row, aCol ) );
            width = std::max( width, dc.GetTextExtent( GetCellValue( row, aCol ) ).x + margin );
        }
    }

    return width;
}


wxSize WX_GRID::DoGetBestSize() const
{
    // wxDefaultSize stands for no override.
    if( m_bestSizeOverride != wxDefaultSize )
        return m_bestSizeOverride;

    return wxGrid::DoGetBestSize();
}


// A single selected row takes precedence over the cursor; with none or several selected, the
// cursor's row counts.
int WX_GRID::currentRow() const
{
    wxArrayInt selected = GetSelectedRows();

    if( selected.size() == 1 )
        return selected[0];

    return GetGridCursorRow();
}


void WX_GRID::moveRow( int aDelta, const std::function<void( int aRow )>& aMover )
{
    int row = currentRow();
    int target = row + aDelta;

    if( row < 0 || row >= GetNumberRows() || target < 0 || target >= GetNumberRows() )
    {
        wxBell();
        return;
    }

    CancelPendingChanges();
    // The callback gets the row's index before the move and must do the move itself; the lines
    // below only make cursor and selection follow.
    aMover( row );
    // The column is -1 if the grid has no cursor yet, so it is raised to 0.
    SetGridCursor( target, std::max( GetGridCursorCol(), 0 ) );
    ClearSelection();
    SelectRow( target );
    MakeCellVisible( target, std::max( GetGridCursorCol(), 0 ) );
}


void WX_GRID::OnMoveRowUp( const std::function<void( int aRow )>& aMover )
{
    moveRow( -1, aMover );
}


void WX_GRID::OnMoveRowDown( const std::function<void( int aRow )>& aMover )
{
    moveRow( 1, aMover );
}


// Exchanges the cell values only; fonts, colours and row heights stay where they are. Both rows
// must exist.
void WX_GRID::SwapRows( int aRowA, int aRowB )
{
    for( int col = 0; col < GetNumberCols(); ++col )
    {
        wxString a = GetCellValue( aRowA, col );
        SetCellValue( aRowA, col, GetCellValue( aRowB, col ) );
        SetCellValue( aRowB, col, a );
    }
}
