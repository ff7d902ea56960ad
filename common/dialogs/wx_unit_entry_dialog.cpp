/*
 * Runs two prompts for lengths, one for a single value and one for a point. The base class creates
 * the controls first, then one UNIT_BINDER per field ties label, text box and unit text to the
 * parent frame. The constructors put the defaults in through the binders, and GetValue() reads the
 * entry back through them and clamps it to int.
 */
#include <dialogs/wx_unit_entry_dialog.h>

#include <limits>

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <eda_base_frame.h>
#include <origin_transforms.h>
#include <units/unit_binder.h>

namespace
{
// The comparisons are made in long long, before the cast, so an entry of 3000000000 gives
// 2147483647 instead of a wrapped negative number.
int clampEntryValue( long long aValue )
{
    if( aValue > std::numeric_limits<int>::max() )
        return std::numeric_limits<int>::max();

    if( aValue < std::numeric_limits<int>::min() )
        return std::numeric_limits<int>::min();

    return static_cast<int>( aValue );
}


std::string entryDialogKey( const wxString& aText )
{
    wxScopedCharBuffer utf8 = aText.ToUTF8();
    return utf8.data() ? std::string( utf8.data(), utf8.length() ) : std::string();
}
} // namespace


WX_UNIT_ENTRY_DIALOG::WX_UNIT_ENTRY_DIALOG( EDA_BASE_FRAME* aParent, const wxString& aCaption,
                                            const wxString& aLabel, long long aDefaultValue ) :
        WX_UNIT_ENTRY_DIALOG_BASE( aParent, wxID_ANY, aCaption, wxDefaultPosition, wxDefaultSize,
                                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER ),
        m_unit_binder( std::make_unique<UNIT_BINDER>( aParent, m_label, m_textCtrl, m_units, true, true ) )
{
    m_label->SetLabel( aLabel );
    m_unit_binder->SetValue( aDefaultValue );

    // One class serves many prompts, so the key is built from the texts to tell them apart.
    m_DialogKey = entryDialogKey( aCaption + aLabel );
    m_initialFocusTarget = m_textCtrl;

    SetupStandardButtons();
    Layout();
    m_mainSizer->Fit( this );
}


// Defined here, where UNIT_BINDER is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
WX_UNIT_ENTRY_DIALOG::~WX_UNIT_ENTRY_DIALOG() = default;


int WX_UNIT_ENTRY_DIALOG::GetValue()
{
    return clampEntryValue( m_unit_binder->GetValue() );
}


WX_PT_ENTRY_DIALOG::WX_PT_ENTRY_DIALOG( EDA_BASE_FRAME* aParent, const wxString& aCaption, const wxString& aLabelX,
                                        const wxString& aLabelY, const VECTOR2I& aDefaultValue,
                                        bool aShowResetButton ) :
        WX_PT_ENTRY_DIALOG_BASE( aParent, wxID_ANY, aCaption, wxDefaultPosition, wxDefaultSize,
                                 wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER ),
        m_unit_binder_x( std::make_unique<UNIT_BINDER>( aParent, m_labelX, m_textCtrlX, m_unitsX, true, true ) ),
        m_unit_binder_y( std::make_unique<UNIT_BINDER>( aParent, m_labelY, m_textCtrlY, m_unitsY, true, true ) )
{
    m_buttonReset->Show( aShowResetButton );

    m_labelX->SetLabel( aLabelX );
    m_labelY->SetLabel( aLabelY );

    // The coordinate types are set before the values, so the defaults already count as absolute X
    // and Y positions when they reach the fields.
    m_unit_binder_x->SetCoordType( ORIGIN_TRANSFORMS::ABS_X_COORD );
    m_unit_binder_y->SetCoordType( ORIGIN_TRANSFORMS::ABS_Y_COORD );

    OptOut( m_textCtrlX );
    OptOut( m_textCtrlY );

    m_unit_binder_x->SetValue( aDefaultValue.x );
    m_unit_binder_y->SetValue( aDefaultValue.y );

    m_DialogKey = entryDialogKey( aCaption + aLabelX + aLabelY );
    m_initialFocusTarget = m_textCtrlX;

    SetupStandardButtons();
    finishDialogSettings();
}


WX_PT_ENTRY_DIALOG::~WX_PT_ENTRY_DIALOG() = default;


VECTOR2I WX_PT_ENTRY_DIALOG::GetValue()
{
    return VECTOR2I( clampEntryValue( m_unit_binder_x->GetValue() ), clampEntryValue( m_unit_binder_y->GetValue() ) );
}


void WX_PT_ENTRY_DIALOG::OnResetButton( wxCommandEvent& aEvent )
{
    // The zeros are internal coordinates, so with a shifted user origin the fields can show other
    // numbers.
    m_unit_binder_x->SetValue( 0 );
    m_unit_binder_y->SetValue( 0 );
}
