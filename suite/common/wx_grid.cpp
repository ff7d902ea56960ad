#include <wx_grid.h>

#include <algorithm>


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
    if( m_flexCol < 0 )
        Bind( wxEVT_SIZE, &WX_GRID::onSize, this );

    m_flexCol = aFlexCol;
}


void WX_GRID::onSize( wxSizeEvent& aEvent )
{
    aEvent.Skip();

    if( m_flexCol < 0 || m_flexCol >= GetNumberCols() )
        return;

    int others = GetRowLabelSize();

    for( int col = 0; col < GetNumberCols(); ++col )
    {
        if( col != m_flexCol )
            others += GetColSize( col );
    }

    int width = GetClientSize().GetWidth() - others;
    SetColSize( m_flexCol, std::max( width, GetColMinimalAcceptableWidth() ) );
}


bool WX_GRID::CommitPendingChanges( bool aQuietMode )
{
    if( !IsCellEditControlEnabled() )
        return true;

    const int row = GetGridCursorRow();
    const int col = GetGridCursorCol();

    wxGridCellEditor* editor = GetCellEditor( row, col );
    wxString          pending = editor->GetValue();
    editor->DecRef();

    DisableCellEditControl();

    // Still open: a handler kept the editor. A different cell text: a handler vetoed the change.
    if( IsCellEditControlEnabled() )
        return false;

    return GetCellValue( row, col ) == pending;
}
