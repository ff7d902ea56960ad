/*
 * Adds a browse button to a grid's text cell editor and puts the path picked in a dialog into the
 * cell. The button is a sibling of the text control, so SetSize, Show and Destroy have to treat
 * both alike. Browse starts the dialog where BrowseStart says, remembers the chosen folder through
 * m_currentDir, makes the path relative if asked and reopens the edit if the dialog ended it.
 * m_currentDir is read and written through without a null check, so it must point to a string that
 * outlives the editor.
 */
#include <grid_text_editors.h>

#include <algorithm>

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/textctrl.h>

#include <bitmaps.h>
#include <expand_vars.h>
#include <qo_bitmap.h>
#include <std_bitmap_button.h>
#include <wx_grid.h>


// Base class destructors cannot reach this class's Destroy(), so a button still present has to go
// here. Destroy() clears the pointer, which prevents a second removal.
GRID_CELL_PATH_EDITOR::~GRID_CELL_PATH_EDITOR()
{
    if( m_browseButton )
        m_browseButton->Destroy();
}


void GRID_CELL_PATH_EDITOR::Create( wxWindow* aParent, wxWindowID aId, wxEvtHandler* aEventHandler )
{
    wxGridCellTextEditor::Create( aParent, aId, aEventHandler );

    STD_BITMAP_BUTTON* button = new STD_BITMAP_BUTTON( aParent, wxID_ANY, wxNullBitmap );
    button->SetBitmap( QoBitmapBundle( BITMAPS::small_folder ) );
    button->SetToolTip( _( "Browse" ) );

    // Clicking must leave the focus in the text, or the grid would close the edit first.
    button->SetCanFocus( false );
    button->Hide();
    // The handler captures this, so the button must not outlive the editor.
    button->Bind( wxEVT_BUTTON, [this]( wxCommandEvent& ) { Browse(); } );
    m_browseButton = button;
}


void GRID_CELL_PATH_EDITOR::SetSize( const wxRect& aRect )
{
    // The button is as wide as the row is high, but at least 16. A 200 by 24 cell at x = 10 gives
    // the text 176 pixels, 10 to 185, and puts the button at 186.
    int    buttonWidth = std::max( aRect.height, 16 );
    wxRect textRect = aRect;
    textRect.width = std::max( aRect.width - buttonWidth, 1 );

    wxGridCellTextEditor::SetSize( textRect );

    if( m_browseButton )
        m_browseButton->SetSize( textRect.GetRight() + 1, aRect.y, buttonWidth, aRect.height );
}


void GRID_CELL_PATH_EDITOR::Show( bool aShow, wxGridCellAttr* aAttr )
{
    wxGridCellTextEditor::Show( aShow, aAttr );

    if( m_browseButton )
        m_browseButton->Show( aShow );
}


void GRID_CELL_PATH_EDITOR::Destroy()
{
    if( m_browseButton )
        m_browseButton->Destroy();

    m_browseButton = nullptr;
    wxGridCellTextEditor::Destroy();
}


// Tries the cell's path as a folder, then the folder that contains it, then the last one used.
// Variables are expanded first because DirExists needs a real path.
wxString GRID_CELL_PATH_EDITOR::BrowseStart() const
{
    wxString current = m_control ? Text()->GetValue() : wxString();

    if( !current.IsEmpty() )
    {
        wxFileName name( ExpandEnvVarSubstitutions( current, nullptr ) );

        if( wxFileName::DirExists( name.GetFullPath() ) )
            return name.GetFullPath();

        if( wxFileName::DirExists( name.GetPath() ) )
            return name.GetPath();
    }

    return *m_currentDir;
}


void GRID_CELL_PATH_EDITOR::Browse()
{
    if( !m_control || !m_grid )
        return;

    // Remembered before the dialog opens, to find the same cell again afterwards.
    int      row = m_grid->GetGridCursorRow();
    int      col = m_grid->GetGridCursorCol();
    wxString start = BrowseStart();
    wxString chosen;
    wxString folder;

    // With neither an extension nor a filter function, the cell holds a folder.
    if( m_ext.IsEmpty() && !m_fileFilterFn )
    {
        wxDirDialog dlg( m_dlg, _( "Select Path" ), start, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST );

        if( dlg.ShowModal() != wxID_OK )
            return;

        chosen = dlg.GetPath();
        folder = chosen;
    }
    else
    {
        // The filter function wins over m_ext. An m_ext of "pdf" gives "PDF files (*.pdf)|*.pdf".
        wxString wildcard = m_fileFilterFn ? m_fileFilterFn( m_grid, row )
                                           : wxString::Format( _( "%s files" ), m_ext.Upper() )
                                                     + wxS( " (*." ) + m_ext + wxS( ")|*." ) + m_ext;

        wxFileDialog dlg( m_dlg, _( "Select a File" ), start, wxEmptyString, wildcard,
                          wxFD_OPEN | wxFD_FILE_MUST_EXIST );

        if( dlg.ShowModal() != wxID_OK )
            return;

        chosen = dlg.GetPath();
        folder = wxFileName( chosen ).GetPath();
    }

    if( chosen.IsEmpty() )
        return;

    *m_currentDir = folder;

    if( m_normalize && !m_normalizeBasePath.IsEmpty() )
    {
        wxFileName name( chosen );

        // A path outside the base stays absolute: with base /p, /p/lib/a.txt becomes lib/a.txt,
        // but /q/a.txt would need "../q/a.txt" and is left alone.
        if( name.MakeRelativeTo( m_normalizeBasePath ) && !name.GetFullPath().StartsWith( wxS( ".." ) ) )
            chosen = name.GetFullPath();
    }

    // The dialog took the focus, which may have closed the edit: open it again on the same cell.
    if( !m_grid->IsCellEditControlShown() && row >= 0 && col >= 0 )
    {
        // EnableCellEditControl works on the cursor cell, so the cursor has to be set first.
        m_grid->SetGridCursor( row, col );
        m_grid->EnableCellEditControl();
    }

    // Checked again because the edit may have been closed since the test at the top.
    if( m_control )
    {
        // Unlike SetValue, ChangeValue sends no text event.
        Text()->ChangeValue( chosen );
        Text()->SetInsertionPointEnd();
        Text()->SetFocus();
    }
}
