#include <dialogs/dialog_edit_cfg.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/srchctrl.h>
#include <wx/sizer.h>

#include <advanced_config.h>
#include <wx_grid.h>

namespace
{
enum CFG_COLUMN
{
    KEY_COL = 0,
    VALUE_COL = 1,
    EXTANT_COL = 2
};


PARAM_CFG* findParam( const wxString& aKey )
{
    for( PARAM_CFG& param : ADVANCED_CFG::GetCfg().GetEntries() )
    {
        if( param.m_Ident == aKey )
            return &param;
    }

    return nullptr;
}


bool textIsTrue( const wxString& aText )
{
    return aText.IsSameAs( wxS( "true" ), false ) || aText.IsSameAs( wxS( "yes" ), false )
           || aText.IsSameAs( wxS( "1" ), false );
}


wxString rangeError( const PARAM_CFG& aParam, const wxString& aText, const wxString& aMin,
                     const wxString& aMax )
{
    return wxString::Format( _( "'%s' is out of range for %s: enter a value from %s to %s." ),
                             wxString( aText ).Trim( true ).Trim( false ), aParam.m_Ident, aMin, aMax );
}


/// The leading base-10 integer of aText (0 when there is none). False, with a message in aError,
/// when it lies outside the parameter's range or the 32-bit range.
bool parseIntParam( const PARAM_CFG& aParam, const wxString& aText, int& aValue, wxString* aError )
{
    long long    value = 0;
    bool         overflow = false;
    wxCharBuffer narrow = aText.mb_str( wxConvLibc );

    if( narrow.data() )
    {
        errno = 0;
        value = std::strtoll( narrow.data(), nullptr, 10 );
        overflow = ( errno == ERANGE );
    }

    const long long lo = std::max<double>( aParam.m_Min, std::numeric_limits<int>::min() );
    const long long hi = std::min<double>( aParam.m_Max, std::numeric_limits<int>::max() );

    if( overflow || value < lo || value > hi )
    {
        if( aError )
            *aError = rangeError( aParam, aText, wxString::Format( wxS( "%lld" ), lo ),
                                  wxString::Format( wxS( "%lld" ), hi ) );

        return false;
    }

    aValue = static_cast<int>( value );
    return true;
}


/// aText read in the C locale, starting from aCurrent. False, with a message in aError, when the
/// result lies outside the parameter's range.
bool parseDoubleParam( const PARAM_CFG& aParam, const wxString& aText, double aCurrent, double& aValue,
                       wxString* aError )
{
    double value = aCurrent;
    aText.ToCDouble( &value );

    if( !aParam.InRange( value ) )
    {
        if( aError )
            *aError = rangeError( aParam, aText, wxString::FromCDouble( aParam.m_Min ),
                                  wxString::FromCDouble( aParam.m_Max ) );

        return false;
    }

    aValue = value;
    return true;
}
} // namespace


wxString paramValueString( const PARAM_CFG& aParam )
{
    try
    {
        switch( aParam.m_Type )
        {
        case PARAM_CFG_INT:      return wxString::Format( wxS( "%d" ), aParam.Live<int>() );
        case PARAM_CFG_DOUBLE:   return wxString::FromCDouble( aParam.Live<double>(), -1 );
        case PARAM_CFG_BOOL:     return aParam.Live<bool>() ? wxS( "true" ) : wxS( "false" );
        case PARAM_CFG_WXSTRING: return aParam.Live<wxString>();
        default:
            wxLogError( wxS( "Unsupported PARAM_CFG variant: %d" ), aParam.m_Type );
            return wxEmptyString;
        }
    }
    catch( ... )
    {
        wxLogError( wxS( "Error converting parameter value to string." ) );
        return wxEmptyString;
    }
}


wxString paramDefaultString( const PARAM_CFG& aParam )
{
    try
    {
        switch( aParam.m_Type )
        {
        case PARAM_CFG_INT:      return wxString::Format( wxS( "%d" ), aParam.Default<int>() );
        case PARAM_CFG_DOUBLE:   return wxString::FromCDouble( aParam.Default<double>(), -1 );
        case PARAM_CFG_BOOL:     return aParam.Default<bool>() ? wxS( "true" ) : wxS( "false" );
        case PARAM_CFG_WXSTRING: return aParam.Default<wxString>();
        default:                 return wxEmptyString;
        }
    }
    catch( ... )
    {
        wxLogError( wxS( "Error converting parameter default value to string." ) );
        return wxEmptyString;
    }
}


DIALOG_EDIT_CFG::DIALOG_EDIT_CFG( wxWindow* aParent ) :
        wxDialog( aParent, wxID_ANY, _( "Edit Advanced Configuration" ), wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER ),
        m_grid( nullptr ),
        m_filterCtrl( nullptr ),
        m_contextRow( -1 )
{
    m_filterCtrl = new wxSearchCtrl( this, wxID_ANY, wxEmptyString );
    m_filterCtrl->ShowCancelButton( true );
    m_filterCtrl->SetDescriptiveText( _( "Filter" ) );

    m_grid = new WX_GRID( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS );
    m_grid->CreateGrid( 0, 3, wxGrid::wxGridSelectCells );
    m_grid->SetColLabelValue( KEY_COL, _( "Key" ) );
    m_grid->SetColLabelValue( VALUE_COL, _( "Value" ) );
    m_grid->SetColLabelValue( EXTANT_COL, _( "Extant" ) );
    m_grid->SetColSize( KEY_COL, 100 );
    m_grid->SetColSize( VALUE_COL, 80 );
    m_grid->SetColSize( EXTANT_COL, 0 );
    m_grid->SetRowLabelSize( 0 );
    m_grid->SetupColumnAutosizer( VALUE_COL );

    wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer();
    wxButton*               okButton = new wxButton( this, wxID_OK, _( "OK" ) );
    okButton->SetDefault();
    buttons->AddButton( okButton );
    buttons->Realize();

    wxBoxSizer* sizer = new wxBoxSizer( wxVERTICAL );
    sizer->Add( m_filterCtrl, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5 );
    sizer->Add( m_grid, 1, wxEXPAND | wxALL, 5 );
    sizer->Add( buttons, 0, wxEXPAND | wxALL, 5 );
    SetSizer( sizer );

    SetSizeHints( wxSize( 700, 500 ), wxDefaultSize );

    m_grid->Bind( wxEVT_GRID_CELL_CHANGING, &DIALOG_EDIT_CFG::OnCellChanging, this );
    m_grid->Bind( wxEVT_GRID_CELL_CHANGED, &DIALOG_EDIT_CFG::OnCellChange, this );
    m_grid->Bind( wxEVT_GRID_CELL_RIGHT_CLICK, &DIALOG_EDIT_CFG::OnCellRightClick, this );
    m_grid->Bind( wxEVT_GRID_CELL_LEFT_DCLICK, &DIALOG_EDIT_CFG::OnCellLeftDClick, this );
    m_filterCtrl->Bind( wxEVT_TEXT, &DIALOG_EDIT_CFG::OnFilterText, this );
    m_filterCtrl->Bind( wxEVT_SEARCHCTRL_CANCEL_BTN, &DIALOG_EDIT_CFG::OnFilterText, this );

    Layout();
    Centre( wxBOTH );
}


DIALOG_EDIT_CFG::~DIALOG_EDIT_CFG() = default;


bool DIALOG_EDIT_CFG::TransferDataToWindow()
{
    m_cfgRows.clear();

    for( const PARAM_CFG& param : ADVANCED_CFG::GetCfg().GetEntries() )
    {
        CFG_ROW row;
        row.key = param.m_Ident;
        row.value = paramValueString( param );
        row.extant = ( row.value != paramDefaultString( param ) ) ? wxS( "1" ) : wxS( "0" );
        m_cfgRows.push_back( row );
    }

    std::sort( m_cfgRows.begin(), m_cfgRows.end(),
               []( const CFG_ROW& a, const CFG_ROW& b )
               {
                   return a.key.CmpNoCase( b.key ) < 0;
               } );

    updateRows();
    return true;
}


bool DIALOG_EDIT_CFG::TransferDataFromWindow()
{
    if( !m_grid->CommitPendingChanges( false ) )
        return false;

    writeParam();
    return true;
}


void DIALOG_EDIT_CFG::writeParam()
{
    for( int row = 0; row < m_grid->GetNumberRows(); ++row )
    {
        wxString key = m_grid->GetCellValue( row, KEY_COL );
        wxString value = m_grid->GetCellValue( row, VALUE_COL );
        wxString extant = m_grid->GetCellValue( row, EXTANT_COL );

        if( key.IsEmpty() || extant != wxS( "1" ) )
            continue;

        PARAM_CFG* param = findParam( key );

        if( !param || !param->m_Pt_param )
            continue;

        switch( param->m_Type )
        {
        case PARAM_CFG_INT:
        {
            int number = 0;

            if( parseIntParam( *param, value, number, nullptr ) )
                param->Live<int>() = number;

            break;
        }

        case PARAM_CFG_DOUBLE:
        {
            double number = 0.0;

            if( parseDoubleParam( *param, value, param->Live<double>(), number, nullptr ) )
                param->Live<double>() = number;

            break;
        }

        case PARAM_CFG_BOOL:
            param->Live<bool>() = textIsTrue( value );
            break;

        case PARAM_CFG_WXSTRING:
            param->Live<wxString>() = value;
            break;

        default:
            wxFAIL_MSG( wxString::Format( wxS( "Unsupported PARAM_CFG variant: %d" ), param->m_Type ) );
            break;
        }
    }

    ADVANCED_CFG::GetCfg().Save();
}


void DIALOG_EDIT_CFG::updateRows()
{
    if( m_grid->GetNumberRows() > 0 )
        m_grid->DeleteRows( 0, m_grid->GetNumberRows() );

    wxString filter = m_filterText.Upper();

    for( const CFG_ROW& cfgRow : m_cfgRows )
    {
        if( !filter.IsEmpty() && !cfgRow.key.Upper().Contains( filter ) )
            continue;

        int row = m_grid->GetNumberRows();
        m_grid->AppendRows( 1 );
        m_grid->SetCellValue( row, KEY_COL, cfgRow.key );
        m_grid->SetCellValue( row, VALUE_COL, cfgRow.value );
        m_grid->SetCellValue( row, EXTANT_COL, cfgRow.extant );

        // An edited key would send the row's value into whichever parameter it named.
        m_grid->SetReadOnly( row, KEY_COL );
        m_grid->SetReadOnly( row, EXTANT_COL );
        updateRowFont( row );
    }
}


void DIALOG_EDIT_CFG::updateRowFont( int aRow )
{
    wxFont font = m_grid->GetCellFont( aRow, KEY_COL );
    font.SetWeight( m_grid->GetCellValue( aRow, EXTANT_COL ) == wxS( "1" ) ? wxFONTWEIGHT_BOLD
                                                                           : wxFONTWEIGHT_NORMAL );
    m_grid->SetCellFont( aRow, KEY_COL, font );
    m_grid->SetCellFont( aRow, VALUE_COL, font );
}


void DIALOG_EDIT_CFG::OnCellChanging( wxGridEvent& aEvent )
{
    if( aEvent.GetCol() == VALUE_COL )
    {
        const PARAM_CFG* param = findParam( m_grid->GetCellValue( aEvent.GetRow(), KEY_COL ) );
        wxString         error;
        bool             accepted = true;

        if( param && param->m_Type == PARAM_CFG_INT )
        {
            int number = 0;
            accepted = parseIntParam( *param, aEvent.GetString(), number, &error );
        }
        else if( param && param->m_Type == PARAM_CFG_DOUBLE )
        {
            double number = 0.0;
            double current = param->m_Pt_param ? param->Live<double>() : 0.0;
            accepted = parseDoubleParam( *param, aEvent.GetString(), current, number, &error );
        }

        if( !accepted )
        {
            wxLogError( wxS( "%s" ), error );
            aEvent.Veto();
            return;
        }
    }

    aEvent.Skip();
}


void DIALOG_EDIT_CFG::OnCellChange( wxGridEvent& aEvent )
{
    int row = aEvent.GetRow();

    if( aEvent.GetCol() == VALUE_COL )
    {
        m_grid->SetCellValue( row, EXTANT_COL, wxS( "1" ) );
        updateRowFont( row );

        wxString key = m_grid->GetCellValue( row, KEY_COL );
        wxString value = m_grid->GetCellValue( row, VALUE_COL );

        for( CFG_ROW& cfgRow : m_cfgRows )
        {
            if( cfgRow.key == key )
            {
                cfgRow.value = value;
                cfgRow.extant = wxS( "1" );
                break;
            }
        }
    }

    writeParam();
    aEvent.Skip();
}


void DIALOG_EDIT_CFG::OnCellLeftDClick( wxGridEvent& aEvent )
{
    if( aEvent.GetCol() != VALUE_COL )
    {
        aEvent.Skip();
        return;
    }

    int      row = aEvent.GetRow();
    wxString key = m_grid->GetCellValue( row, KEY_COL );
    bool     isBool = false;

    for( const PARAM_CFG& param : ADVANCED_CFG::GetCfg().GetEntries() )
    {
        if( param.m_Ident == key && param.m_Type == PARAM_CFG_BOOL )
        {
            isBool = true;
            break;
        }
    }

    if( !isBool )
    {
        aEvent.Skip();
        return;
    }

    wxString text = textIsTrue( m_grid->GetCellValue( row, VALUE_COL ) ) ? wxS( "false" ) : wxS( "true" );

    m_grid->SetCellValue( row, VALUE_COL, text );
    m_grid->SetCellValue( row, EXTANT_COL, wxS( "1" ) );
    updateRowFont( row );
    writeParam();

    for( CFG_ROW& cfgRow : m_cfgRows )
    {
        if( cfgRow.key == key )
        {
            cfgRow.value = text;
            cfgRow.extant = wxS( "1" );
            break;
        }
    }
}


void DIALOG_EDIT_CFG::OnCellRightClick( wxGridEvent& aEvent )
{
    m_contextRow = aEvent.GetRow();

    wxMenu      menu;
    wxMenuItem* item = menu.Append( wxID_ANY, _( "Reset to default" ) );

    menu.Bind( wxEVT_MENU, &DIALOG_EDIT_CFG::OnResetToDefault, this, item->GetId() );
    PopupMenu( &menu );
    menu.Unbind( wxEVT_MENU, &DIALOG_EDIT_CFG::OnResetToDefault, this, item->GetId() );
}


void DIALOG_EDIT_CFG::OnResetToDefault( wxCommandEvent& aEvent )
{
    if( m_contextRow < 0 || m_contextRow >= m_grid->GetNumberRows() )
        return;

    wxString   key = m_grid->GetCellValue( m_contextRow, KEY_COL );
    PARAM_CFG* param = findParam( key );
    wxString   text = param ? paramDefaultString( *param ) : wxString();

    m_grid->SetCellValue( m_contextRow, VALUE_COL, text );
    m_grid->SetCellValue( m_contextRow, EXTANT_COL, wxS( "0" ) );
    updateRowFont( m_contextRow );

    if( param )
    {
        try
        {
            switch( param->m_Type )
            {
            case PARAM_CFG_INT:      param->Live<int>() = param->Default<int>(); break;
            case PARAM_CFG_DOUBLE:   param->Live<double>() = param->Default<double>(); break;
            case PARAM_CFG_BOOL:     param->Live<bool>() = param->Default<bool>(); break;
            case PARAM_CFG_WXSTRING: param->Live<wxString>() = param->Default<wxString>(); break;
            default:                 break;
            }
        }
        catch( ... )
        {
            // A parameter whose default or live value cannot be reached keeps what it holds.
        }
    }

    for( CFG_ROW& cfgRow : m_cfgRows )
    {
        if( cfgRow.key == key )
        {
            cfgRow.value = text;
            cfgRow.extant = wxS( "0" );
            break;
        }
    }

    writeParam();
}


void DIALOG_EDIT_CFG::OnFilterText( wxCommandEvent& aEvent )
{
    m_filterText = m_filterCtrl->GetValue();
    updateRows();
    aEvent.Skip();
}
