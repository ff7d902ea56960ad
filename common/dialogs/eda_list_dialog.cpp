#include <dialogs/eda_list_dialog.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include <math/util.h>
#include <string_utils.h>

namespace
{
/// Rows 17 and more make the list taller by this factor.
constexpr size_t LIST_TALL_ROWS = 16;
constexpr double LIST_TALL_FACTOR = 1.66;

/// Share of the client width given to the first of two columns.
constexpr double LIST_FIRST_COLUMN_SHARE = 0.42;


int wxCALLBACK compareListRows( wxIntPtr aItem1, wxIntPtr aItem2, wxIntPtr )
{
    const wxString* first = reinterpret_cast<const wxString*>( aItem1 );
    const wxString* second = reinterpret_cast<const wxString*>( aItem2 );
    return StrNumCmp( *first, *second, true );
}
} // namespace


bool NaturalLess( const wxString& aLeft, const wxString& aRight )
{
    return StrNumCmp( aLeft, aRight, true ) < 0;
}


EDA_LIST_DIALOG::EDA_LIST_DIALOG( wxWindow* aParent, const wxString& aTitle, const wxArrayString& aItemHeaders,
                                  const std::vector<wxArrayString>& aItemList, const wxString& aSelection,
                                  bool aSortList ) :
        EDA_LIST_DIALOG_BASE( aParent, wxID_ANY, aTitle ),
        m_sortRows( aSortList )
{
    m_filterEntry->SetHint( _( "Filter" ) );

    populate( aItemHeaders, aItemList, aSelection );

    if( aItemList.size() > LIST_TALL_ROWS )
    {
        wxSize minSize = m_listBox->GetMinSize();
        minSize.y = QoROUND( minSize.y * LIST_TALL_FACTOR );
        m_listBox->SetMinSize( minSize );
    }

    m_DialogKey = std::string( aTitle.ToUTF8() );

    SetupStandardButtons();
    Layout();
    GetSizer()->Fit( this );
    Centre( wxBOTH );
}


EDA_LIST_DIALOG::EDA_LIST_DIALOG( wxWindow* aParent, const wxString& aTitle, bool aSortList ) :
        EDA_LIST_DIALOG_BASE( aParent, wxID_ANY, aTitle ),
        m_sortRows( aSortList )
{
    m_filterEntry->SetHint( _( "Filter" ) );
}


EDA_LIST_DIALOG::~EDA_LIST_DIALOG() = default;


void EDA_LIST_DIALOG::populate( const wxArrayString& aItemHeaders, const std::vector<wxArrayString>& aItemList,
                                const wxString& aSelection )
{
    if( aItemHeaders.size() == 1 )
    {
        m_listBox->AppendColumn( aItemHeaders[0], wxLIST_FORMAT_LEFT, 260 );
        m_listBox->SetMinClientSize( wxSize( 260, 200 ) );
        SetMinClientSize( wxSize( 200, 220 ) );
    }
    else if( aItemHeaders.size() == 2 )
    {
        m_listBox->AppendColumn( aItemHeaders[0], wxLIST_FORMAT_LEFT, 200 );
        m_listBox->AppendColumn( aItemHeaders[1], wxLIST_FORMAT_LEFT, 300 );
        m_listBox->SetMinClientSize( wxSize( 600, 200 ) );
        SetMinClientSize( wxSize( 400, 220 ) );
    }

    m_rows = aItemList;
    InsertItems( m_rows, 0 );

    if( !aSelection.IsEmpty() )
    {
        OptOut( m_listBox );

        long row = m_listBox->FindItem( -1, aSelection );

        if( row != wxNOT_FOUND )
        {
            m_listBox->SetItemState( row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED );
            m_listBox->SetSize( wxSize( m_listBox->GetSize().x, 100 ) );
            m_listBox->EnsureVisible( row );
        }
    }
}


void EDA_LIST_DIALOG::InsertItems( const std::vector<wxArrayString>& itemList, int aPosition )
{
    for( size_t row = 0; row < itemList.size(); ++row )
    {
        // A row of the wrong width is still inserted, with the cells it has.
        wxASSERT( (int) itemList[row].GetCount() == m_listBox->GetColumnCount() );

        for( size_t col = 0; col < itemList[row].GetCount(); ++col )
        {
            long index = aPosition + static_cast<long>( row );

            if( col == 0 )
            {
                m_listBox->InsertItem( index, itemList[row][0] );
                m_listBox->SetItemPtrData( index, reinterpret_cast<wxUIntPtr>( &itemList[row][0] ) );
            }
            else if( static_cast<int>( col ) < m_listBox->GetColumnCount() )
            {
                // The list has no cell for texts beyond its columns.
                m_listBox->SetItem( index, static_cast<int>( col ), itemList[row][col] );
            }
        }
    }

    if( m_sortRows )
        sortRows();
}


void EDA_LIST_DIALOG::appendRow( const wxArrayString& aRow )
{
    long index = m_listBox->InsertItem( m_listBox->GetItemCount(), aRow[0] );
    m_listBox->SetItemPtrData( index, reinterpret_cast<wxUIntPtr>( &aRow[0] ) );

    for( size_t col = 1; col < aRow.GetCount() && static_cast<int>( col ) < m_listBox->GetColumnCount(); ++col )
        m_listBox->SetItem( index, static_cast<int>( col ), aRow[col] );
}


void EDA_LIST_DIALOG::sortRows()
{
    if( m_sortRows )
        m_listBox->SortItems( &compareListRows, 0 );
}


void EDA_LIST_DIALOG::onFilterChanged( wxCommandEvent& aEvent )
{
    const wxString pattern = wxS( "*" ) + m_filterEntry->GetValue().Lower() + wxS( "*" );

    m_listBox->DeleteAllItems();

    for( const wxArrayString& row : m_rows )
    {
        if( !row.IsEmpty() && row[0].Lower().Matches( pattern ) )
            appendRow( row );
    }

    sortRows();
}


void EDA_LIST_DIALOG::fitColumns()
{
    int width = m_listBox->GetClientSize().x;

    if( m_listBox->GetColumnCount() == 1 )
    {
        m_listBox->SetColumnWidth( 0, width );
    }
    else if( m_listBox->GetColumnCount() == 2 )
    {
        int first = QoROUND( width * LIST_FIRST_COLUMN_SHARE );
        m_listBox->SetColumnWidth( 0, first );
        m_listBox->SetColumnWidth( 1, width - first );
    }
}


void EDA_LIST_DIALOG::onWindowResized( wxSizeEvent& aEvent )
{
    fitColumns();
    aEvent.Skip();
}


bool EDA_LIST_DIALOG::Show( bool aShow )
{
    bool result = DIALOG_SHIM::Show( aShow );

    if( aShow )
    {
        wxSizeEvent resized( GetSize(), GetId() );
        onWindowResized( resized );
    }

    return result;
}


void EDA_LIST_DIALOG::onRowActivated( wxListEvent& aEvent )
{
    wxPostEvent( this, wxCommandEvent( wxEVT_BUTTON, wxID_OK ) );
}


wxString EDA_LIST_DIALOG::GetTextSelection( int aColumn ) const
{
    if( unsigned( aColumn ) >= unsigned( m_listBox->GetColumnCount() ) )
    {
        wxASSERT_MSG( unsigned( aColumn ) < unsigned( m_listBox->GetColumnCount() ),
                      wxS( "Invalid list control column." ) );
        return wxEmptyString;
    }

    long row = GetSelectedRow();

    if( row < 0 )
        return wxEmptyString;

    wxListItem info;
    info.SetId( row );
    info.SetColumn( aColumn );
    info.SetMask( wxLIST_MASK_TEXT );

    wxString text;

    if( m_listBox->GetItem( info ) )
        text = info.GetText();

    text.StartsWith( wxS( "\u2606 " ), &text );
    return text;
}


long EDA_LIST_DIALOG::GetSelectedRow() const
{
    return m_listBox->GetNextItem( -1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED );
}


void EDA_LIST_DIALOG::SetListLabel( const wxString& aLabel )
{
    m_listCaption->SetLabel( aLabel );
    m_listBox->SetSingleStyle( wxLC_NO_HEADER );
}


void EDA_LIST_DIALOG::SetOkButtonLabel( const wxString& aLabel )
{
    m_okButton->SetLabel( aLabel );
}


void EDA_LIST_DIALOG::HideFilter()
{
    m_filterEntry->Hide();
}


void EDA_LIST_DIALOG::AddExtraCheckbox( const wxString& aLabel, bool* aValue )
{
    if( !aValue )
    {
        wxASSERT_MSG( aValue, wxS( "Null pointer for checkbox value." ) );
        return;
    }

    wxCheckBox* box = new wxCheckBox( this, wxID_ANY, aLabel );
    box->SetValue( *aValue );

    int border = m_checkboxSizer->GetItemCount() > 0 ? wxTOP | wxBOTTOM : wxBOTTOM;
    m_checkboxSizer->Add( box, 0, border, 5 );

    m_checkboxTargets[box] = aValue;
}


void EDA_LIST_DIALOG::storeCheckboxValues()
{
    for( const auto& [box, value] : m_checkboxTargets )
        *value = box->GetValue();
}


void EDA_LIST_DIALOG::SelectRow( long aRow )
{
    m_listBox->SetItemState( aRow, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED );
}
