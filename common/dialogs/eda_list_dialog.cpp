#include <dialogs/eda_list_dialog.h>

#include <algorithm>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>


bool NaturalLess( const wxString& aLeft, const wxString& aRight )
{
    size_t i = 0;
    size_t j = 0;

    while( i < aLeft.length() && j < aRight.length() )
    {
        if( wxIsdigit( aLeft[i] ) && wxIsdigit( aRight[j] ) )
        {
            size_t iEnd = i;
            size_t jEnd = j;

            while( iEnd < aLeft.length() && wxIsdigit( aLeft[iEnd] ) )
                ++iEnd;

            while( jEnd < aRight.length() && wxIsdigit( aRight[jEnd] ) )
                ++jEnd;

            // Compare the numbers without their leading zeros: longer is larger, else by digits.
            wxString a = aLeft.Mid( i, iEnd - i );
            wxString b = aRight.Mid( j, jEnd - j );
            a.erase( 0, std::min( a.find_first_not_of( '0' ), a.length() - 1 ) );
            b.erase( 0, std::min( b.find_first_not_of( '0' ), b.length() - 1 ) );

            if( a.length() != b.length() )
                return a.length() < b.length();

            if( a != b )
                return a < b;

            i = iEnd;
            j = jEnd;
            continue;
        }

        wxUniChar a = wxTolower( aLeft[i] );
        wxUniChar b = wxTolower( aRight[j] );

        if( a != b )
            return a < b;

        ++i;
        ++j;
    }

    return aLeft.length() - i < aRight.length() - j;
}


EDA_LIST_DIALOG::EDA_LIST_DIALOG( wxWindow* aParent, const wxString& aTitle, const wxArrayString& aItemHeaders,
                                  const std::vector<wxArrayString>& aItemList, const wxString& aSelection,
                                  bool aSortList ) :
        DIALOG_SHIM( aParent, wxID_ANY, aTitle ),
        m_itemsList( aItemList ),
        m_preselect( aSelection )
{
    wxBoxSizer* main = new wxBoxSizer( wxVERTICAL );

    m_filterBox = new wxTextCtrl( this, wxID_ANY );
    m_filterBox->SetHint( _( "Filter" ) );
    main->Add( m_filterBox, 0, wxEXPAND | wxALL, 5 );

    m_listLabel = new wxStaticText( this, wxID_ANY, wxEmptyString );
    m_listLabel->Hide();
    main->Add( m_listLabel, 0, wxLEFT | wxRIGHT | wxTOP, 5 );

    m_listBox = new wxListCtrl( this, wxID_ANY, wxDefaultPosition, wxSize( -1, 200 ),
                                wxLC_REPORT | wxLC_SINGLE_SEL );

    for( size_t col = 0; col < aItemHeaders.size(); ++col )
        m_listBox->AppendColumn( aItemHeaders[col], wxLIST_FORMAT_LEFT, aItemHeaders.size() == 1 ? 260 : 160 );

    main->Add( m_listBox, 1, wxEXPAND | wxALL, 5 );

    wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton( new wxButton( this, wxID_OK ) );
    buttons->AddButton( new wxButton( this, wxID_CANCEL ) );
    buttons->Realize();
    main->Add( buttons, 0, wxEXPAND | wxALL, 5 );

    SetSizer( main );

    if( aSortList )
    {
        std::stable_sort( m_itemsList.begin(), m_itemsList.end(),
                          []( const wxArrayString& a, const wxArrayString& b )
                          {
                              return NaturalLess( a.IsEmpty() ? wxString() : a[0], b.IsEmpty() ? wxString() : b[0] );
                          } );
    }

    fillList();

    m_filterBox->Bind( wxEVT_TEXT, &EDA_LIST_DIALOG::onFilterChanged, this );
    m_listBox->Bind( wxEVT_LIST_ITEM_ACTIVATED, &EDA_LIST_DIALOG::onItemActivated, this );

    SetupStandardButtons();
    finishDialogSettings();
}


EDA_LIST_DIALOG::~EDA_LIST_DIALOG()
{
    m_filterBox->Unbind( wxEVT_TEXT, &EDA_LIST_DIALOG::onFilterChanged, this );
    m_listBox->Unbind( wxEVT_LIST_ITEM_ACTIVATED, &EDA_LIST_DIALOG::onItemActivated, this );
}


void EDA_LIST_DIALOG::SetListLabel( const wxString& aLabel )
{
    m_listLabel->SetLabel( aLabel );
    m_listLabel->Show();
    m_listBox->SetSingleStyle( wxLC_NO_HEADER );
    Layout();
}


void EDA_LIST_DIALOG::HideFilter()
{
    m_filterBox->Hide();
    Layout();
}


wxString EDA_LIST_DIALOG::GetTextSelection( int aColumn ) const
{
    if( aColumn < 0 || aColumn >= m_listBox->GetColumnCount() )
    {
        wxASSERT_MSG( false, wxS( "Invalid list control column." ) );
        return wxEmptyString;
    }

    long row = m_listBox->GetNextItem( -1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED );

    return row >= 0 ? m_listBox->GetItemText( row, aColumn ) : wxString();
}


void EDA_LIST_DIALOG::SelectRow( long aRow )
{
    m_listBox->SetItemState( aRow, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED );
}


void EDA_LIST_DIALOG::fillList()
{
    const wxString filter = m_filterBox->GetValue().Lower();

    m_listBox->DeleteAllItems();

    for( const wxArrayString& row : m_itemsList )
    {
        if( row.IsEmpty() )
            continue;

        if( !filter.IsEmpty() && !row[0].Lower().Contains( filter ) )
            continue;

        long item = m_listBox->InsertItem( m_listBox->GetItemCount(), row[0] );

        for( int col = 1; col < (int) row.size() && col < m_listBox->GetColumnCount(); ++col )
            m_listBox->SetItem( item, col, row[col] );

        if( !m_preselect.IsEmpty() && row[0] == m_preselect )
            SelectRow( item );
    }
}


void EDA_LIST_DIALOG::onFilterChanged( wxCommandEvent& aEvent )
{
    fillList();
}


void EDA_LIST_DIALOG::onItemActivated( wxListEvent& aEvent )
{
    if( IsModal() )
        EndModal( wxID_OK );
}
