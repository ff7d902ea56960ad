/*
 * Lets the user edit the list of package repositories in a grid, with the name in column 0 and the
 * URL in column 1. The grid is the only store of the list: SetData fills it, the buttons change
 * it, and GetData reads it back in row order. An added repository is fetched first, because its
 * name comes from the fetched data.
 */
#include <pcm/dialogs/dialog_manage_repositories.h>

#include <wx/menu.h>
#include <wx/textdlg.h>

#include <bitmaps.h>
#include <display_error.h>
#include <grid_tricks.h>
#include <orvil_settings.h>
#include <pgm_base.h>
#include <progress/wx_progress_reporters.h>
#include <qo_bitmap.h>
#include <settings_manager.h>
#include <std_bitmap_button.h>
#include <widgets/split_button.h>
#include <wx_grid.h>

#include <pcm/plugin_content_manager.h>


DIALOG_MANAGE_REPOSITORIES::DIALOG_MANAGE_REPOSITORIES( wxWindow* aParent,
                                                        std::shared_ptr<PLUGIN_CONTENT_MANAGER> aPcm ) :
        DIALOG_MANAGE_REPOSITORIES_BASE( aParent, wxID_ANY, _( "Manage Repositories" ) ),
        m_pcm( std::move( aPcm ) ),
        m_gridTricks( nullptr )
{
    m_buttonAdd->SetBitmap( QoBitmapBundle( BITMAPS::small_plus ) );
    m_buttonRemove->SetBitmap( QoBitmapBundle( BITMAPS::small_trash ) );
    m_buttonMoveUp->SetBitmap( QoBitmapBundle( BITMAPS::small_up ) );
    m_buttonMoveDown->SetBitmap( QoBitmapBundle( BITMAPS::small_down ) );

    // Layout gives the buttons their sizes, so it must come before GetSize is read for the minimum
    // size.
    Layout();
    m_buttonAdd->SetExtraWidth( 4 );
    m_buttonAdd->SetMinSize( m_buttonRemove->GetSize() );

    m_buttonAdd->Bind( wxEVT_BUTTON, &DIALOG_MANAGE_REPOSITORIES::OnAddButtonClicked, this );

    wxMenu*     menu = m_buttonAdd->GetDropDownMenu();
    wxMenuItem* addDefault = menu->Append( wxID_ANY, _( "Add Default Repository" ) );
    menu->Bind( wxEVT_MENU, &DIALOG_MANAGE_REPOSITORIES::OnAddDefaultClicked, this, addDefault->GetId() );

    m_gridTricks = new GRID_TRICKS( m_grid );
    // A pushed handler must be popped again before the grid is destroyed; the destructor does so.
    m_grid->PushEventHandler( m_gridTricks );

    for( int col = 0; col < m_grid->GetNumberCols(); ++col )
        m_grid->SetColMinimalWidth( col, GetTextExtent( m_grid->GetColLabelValue( col ) ).x + 8 );

    finishDialogSettings();
}


DIALOG_MANAGE_REPOSITORIES::~DIALOG_MANAGE_REPOSITORIES()
{
    // The argument true also deletes the GRID_TRICKS made in the constructor.
    m_grid->PopEventHandler( true );
    m_gridTricks = nullptr;
}


void DIALOG_MANAGE_REPOSITORIES::SetData( const REPOSITORY_PAIRS& aData )
{
    m_grid->Freeze();

    // Old rows go first, so that row i then belongs to aData[i].
    if( m_grid->GetNumberRows() > 0 )
        m_grid->DeleteRows( 0, m_grid->GetNumberRows() );

    m_grid->AppendRows( static_cast<int>( aData.size() ) );

    for( size_t i = 0; i < aData.size(); ++i )
    {
        m_grid->SetCellValue( static_cast<int>( i ), 0, aData[i].first );
        m_grid->SetCellValue( static_cast<int>( i ), 1, aData[i].second );
    }

    fitColumnWidths();
    m_grid->Thaw();
}


DIALOG_MANAGE_REPOSITORIES::REPOSITORY_PAIRS DIALOG_MANAGE_REPOSITORIES::GetData()
{
    REPOSITORY_PAIRS pairs;

    for( int row = 0; row < m_grid->GetNumberRows(); ++row )
        pairs.emplace_back( m_grid->GetCellValue( row, 0 ), m_grid->GetCellValue( row, 1 ) );

    return pairs;
}


void DIALOG_MANAGE_REPOSITORIES::fitColumnWidths()
{
    for( int col = 0; col < m_grid->GetNumberCols(); ++col )
        m_grid->SetColSize( col, m_grid->GetVisibleWidth( col, true, true, false ) );
}


// Compares the exact text, so two URLs that differ in case or in a final slash count as different.
// The first match wins, and -1 means none.
int DIALOG_MANAGE_REPOSITORIES::findRow( int aColumn, const wxString& aText )
{
    for( int row = 0; row < m_grid->GetNumberRows(); ++row )
    {
        if( m_grid->GetCellValue( row, aColumn ) == aText )
            return row;
    }

    return -1;
}


void DIALOG_MANAGE_REPOSITORIES::selectRow( int aRow )
{
    m_grid->ClearSelection();
    m_grid->SelectRow( aRow );
}


void DIALOG_MANAGE_REPOSITORIES::OnAddButtonClicked( wxCommandEvent& aEvent )
{
    wxTextEntryDialog entry( this, _( "Fully qualified repository url:" ), _( "Add Repository" ), wxEmptyString,
                             wxOK | wxCANCEL | wxCENTRE );

    if( entry.ShowModal() == wxID_OK )
        addRepository( entry.GetValue() );
}


void DIALOG_MANAGE_REPOSITORIES::OnAddDefaultClicked( wxCommandEvent& aEvent )
{
    PGM_BASE*       pgm = PgmOrNull();
    ORVIL_SETTINGS* settings = pgm ? pgm->GetSettingsManager().GetAppSettings<ORVIL_SETTINGS>( "orvil" ) : nullptr;

    // Without a program object or its settings the click does nothing.
    if( settings )
        addRepository( settings->m_PcmDefaultRepositoryUrl );
}


void DIALOG_MANAGE_REPOSITORIES::addRepository( const wxString& aUrl )
{
    // A URL already listed is only selected, which avoids a second fetch and a double entry.
    int existing = findRow( 1, aUrl );

    if( existing >= 0 )
    {
        selectRow( existing );
        return;
    }

    PCM_REPOSITORY       repository;
    WX_PROGRESS_REPORTER reporter( GetParent(), wxEmptyString, 1, wxPD_CAN_ABORT, true );

    // repository is used only after a successful fetch. A failure that left no error text ends
    // without a message.
    if( !m_pcm->FetchRepository( aUrl, repository, &reporter ) )
    {
        // The reason goes to the user here, not only to the log.
        if( !m_pcm->GetLastError().IsEmpty() )
        {
            DisplayErrorMessage( this, wxString::Format( _( "Could not add the repository %s." ), aUrl ),
                                 m_pcm->GetLastError() );
        }

        return;
    }

    wxString name = repository.name;
    int      counter = 1;

    // With "Main" taken the new name is "Main (1)", and with that taken too "Main (2)". Each try
    // starts from repository.name, so the suffixes do not pile up.
    while( findRow( 0, name ) >= 0 )
        name = wxString::Format( "%s (%d)", repository.name, counter++ );

    m_grid->Freeze();
    m_grid->AppendRows();
    int row = m_grid->GetNumberRows() - 1;
    m_grid->SetCellValue( row, 0, name );
    m_grid->SetCellValue( row, 1, aUrl );
    fitColumnWidths();
    m_grid->Thaw();

    selectRow( row );
}


void DIALOG_MANAGE_REPOSITORIES::OnGridCellClicked( wxGridEvent& aEvent )
{
    selectRow( aEvent.GetRow() );
}


void DIALOG_MANAGE_REPOSITORIES::OnMoveUpButtonClicked( wxCommandEvent& aEvent )
{
    m_grid->OnMoveRowUp(
            [this]( int aRow )
            {
                // Needs a row above, so aRow must be at least 1.
                m_grid->SwapRows( aRow, aRow - 1 );
            } );
}


void DIALOG_MANAGE_REPOSITORIES::OnMoveDownButtonClicked( wxCommandEvent& aEvent )
{
    m_grid->OnMoveRowDown(
            [this]( int aRow )
            {
                // Needs a row below, so aRow must not be the last.
                m_grid->SwapRows( aRow, aRow + 1 );
            } );
}


void DIALOG_MANAGE_REPOSITORIES::OnRemoveButtonClicked( wxCommandEvent& aEvent )
{
    m_grid->OnDeleteRows(
            [this]( int aRow )
            {
                m_grid->DeleteRows( aRow );
                // The removed row may have held the widest text of a column.
                fitColumnWidths();
            } );
}


void DIALOG_MANAGE_REPOSITORIES::OnSaveButtonClicked( wxCommandEvent& aEvent )
{
    // Nothing is stored here: wxID_SAVE tells the caller of ShowModal that the pairs in the grid
    // are to be kept, and GetData returns them.
    EndModal( wxID_SAVE );
}
