/*
 * Adds click handling, a popup menu and clipboard actions to a grid. The handlers are bound on
 * this object, not on the grid, so it sees only events that reach it through the grid's handler
 * chain. A right click on a cell shows the menu; the choice returns as a menu event and runs
 * through onPopupSelection to doPopupSelection. Copy and cut share cutcopy, which takes its text
 * from selectionAsText.
 */
#include <grid_tricks.h>

#include <wx/clipbrd.h>
#include <wx/menu.h>
#include <wx/translation.h>

#include <wx_grid.h>


GRID_TRICKS::GRID_TRICKS( WX_GRID* aGrid ) :
        m_grid( aGrid ),
        m_enableSingleClickEdit( true ),
        m_multiCellEditEnabled( true )
{
    Bind( wxEVT_GRID_CELL_LEFT_CLICK, &GRID_TRICKS::onGridCellLeftClick, this );
    Bind( wxEVT_GRID_CELL_LEFT_DCLICK, &GRID_TRICKS::onGridCellLeftDClick, this );
    Bind( wxEVT_GRID_CELL_RIGHT_CLICK, &GRID_TRICKS::onGridCellRightClick, this );
    Bind( wxEVT_GRID_LABEL_RIGHT_CLICK, &GRID_TRICKS::onGridLabelRightClick, this );
    // Only ids within this range and the client range below are delivered, so a new menu entry
    // needs an id from one of them.
    Bind( wxEVT_MENU, &GRID_TRICKS::onPopupSelection, this, GRIDTRICKS_FIRST_ID, GRIDTRICKS_LAST_ID );
    Bind( wxEVT_MENU, &GRID_TRICKS::onPopupSelection, this, GRIDTRICKS_FIRST_CLIENT_ID,
          GRIDTRICKS_LAST_CLIENT_ID );
}


GRID_TRICKS::~GRID_TRICKS() = default;


void GRID_TRICKS::onGridCellLeftClick( wxGridEvent& aEvent )
{
    // Skipping passes the click on, so the grid still does its own work, such as moving the
    // cursor.
    aEvent.Skip();
}


bool GRID_TRICKS::handleDoubleClick( wxGridEvent& aEvent )
{
    // False means not handled, which makes the caller pass the event on to the grid.
    return false;
}


void GRID_TRICKS::onGridCellLeftDClick( wxGridEvent& aEvent )
{
    if( !handleDoubleClick( aEvent ) )
        aEvent.Skip();
}


void GRID_TRICKS::onGridCellRightClick( wxGridEvent& aEvent )
{
    // Can live on the stack because PopupMenu returns only after the menu has closed.
    wxMenu menu;
    showPopupMenu( menu, aEvent );
}


void GRID_TRICKS::onGridLabelRightClick( wxGridEvent& aEvent )
{
    aEvent.Skip();
}


void GRID_TRICKS::showPopupMenu( wxMenu& aMenu, wxGridEvent& aEvent )
{
    // The text after the tab is shown as the entry's shortcut.
    aMenu.Append( GRIDTRICKS_ID_COPY, _( "Copy" ) + "\tCtrl+C", _( "Copy selected cells to clipboard" ) );
    aMenu.Append( GRIDTRICKS_ID_SELECT, _( "Select All" ) + "\tCtrl+A", _( "Select all cells" ) );
    m_grid->PopupMenu( &aMenu );
}


void GRID_TRICKS::onPopupSelection( wxCommandEvent& aEvent )
{
    doPopupSelection( aEvent );
}


void GRID_TRICKS::doPopupSelection( wxCommandEvent& aEvent )
{
    switch( aEvent.GetId() )
    {
    case GRIDTRICKS_ID_COPY: cutcopy( true, false ); break;
    case GRIDTRICKS_ID_CUT: cutcopy( true, true ); break;
    case GRIDTRICKS_ID_SELECT: m_grid->SelectAll(); break;
    // Ids from the client range have no action here.
    default: break;
    }
}


wxString GRID_TRICKS::selectionAsText() const
{
    // Without a selection the cursor cell is the whole range.
    int top = m_grid->GetGridCursorRow();
    int bottom = top;
    int left = m_grid->GetGridCursorCol();
    int right = left;
    bool any = false;

    for( const wxGridBlockCoords& block : m_grid->GetSelectedBlocks() )
    {
        // The first block replaces the cursor cell instead of extending it. With the cursor in row
        // 5 and a block over rows 1 to 2, the range is 1 to 2, not 1 to 5.
        top = any ? std::min( top, block.GetTopRow() ) : block.GetTopRow();
        bottom = any ? std::max( bottom, block.GetBottomRow() ) : block.GetBottomRow();
        left = any ? std::min( left, block.GetLeftCol() ) : block.GetLeftCol();
        right = any ? std::max( right, block.GetRightCol() ) : block.GetRightCol();
        any = true;
    }

    wxString text;

    // The cursor coordinates are -1 when there is no current cell.
    if( top < 0 || left < 0 )
        return text;

    for( int row = top; row <= bottom; ++row )
    {
        for( int col = left; col <= right; ++col )
        {
            // Unselected cells inside the bounding rectangle give empty fields, so columns stay
            // aligned: selecting the first and third of three cells gives "a", two tabs and "c".
            if( !any || m_grid->IsInSelection( row, col ) )
                text << m_grid->GetCellValue( row, col );

            // Tabs and line breaks go only between cells and rows, so the text has no trailing
            // separator.
            if( col < right )
                text << wxS( "\t" );
        }

        if( row < bottom )
            text << wxS( "\n" );
    }

    return text;
}


// When both flags are set the copy has to come first, since clearing the cells destroys the text
// to be copied.
void GRID_TRICKS::cutcopy( bool aCopy, bool aDelete )
{
    if( aCopy && wxTheClipboard->Open() )
    {
        // The clipboard takes ownership of the data object, so it must not be deleted here.
        wxTheClipboard->SetData( new wxTextDataObject( selectionAsText() ) );
        wxTheClipboard->Close();
    }

    if( !aDelete )
        return;

    // Tests every cell, since a selection may consist of several separate blocks. Read-only cells
    // keep their value.
    for( int row = 0; row < m_grid->GetNumberRows(); ++row )
    {
        for( int col = 0; col < m_grid->GetNumberCols(); ++col )
        {
            if( m_grid->IsInSelection( row, col ) && !m_grid->IsReadOnly( row, col ) )
                m_grid->SetCellValue( row, col, wxEmptyString );
        }
    }
}
