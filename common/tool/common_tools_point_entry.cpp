// The point entry that the grid-origin command uses unless it is replaced: a small modal dialog
// with two fields in the parent frame's user units.
#include <tool/common_tools.h>

#include <limits>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <units_provider.h>

namespace
{
int clampToInt( long long aValue )
{
    return static_cast<int>( std::max<long long>( std::min<long long>( aValue, std::numeric_limits<int>::max() ),
                                                  std::numeric_limits<int>::min() ) );
}


std::optional<VECTOR2I> askForPoint( wxWindow* aParent, const wxString& aTitle, const wxString& aXLabel,
                                     const wxString& aYLabel, const VECTOR2I& aValue, bool aShowReset )
{
    static const EDA_IU_SCALE unitScale( 1.0 );

    UNITS_PROVIDER*     units = dynamic_cast<UNITS_PROVIDER*>( aParent );
    const EDA_IU_SCALE& scale = units ? units->GetIuScale() : unitScale;
    EDA_UNITS           userUnits = units ? units->GetUserUnits() : EDA_UNITS::MM;

    wxDialog    dialog( aParent, wxID_ANY, aTitle );
    wxTextCtrl* x = new wxTextCtrl( &dialog, wxID_ANY,
                                    EDA_UNIT_UTILS::UI::StringFromValue( scale, userUnits, aValue.x, true ) );
    wxTextCtrl* y = new wxTextCtrl( &dialog, wxID_ANY,
                                    EDA_UNIT_UTILS::UI::StringFromValue( scale, userUnits, aValue.y, true ) );

    wxFlexGridSizer* fields = new wxFlexGridSizer( 2, 5, 5 );
    fields->Add( new wxStaticText( &dialog, wxID_ANY, aXLabel ), 0, wxALIGN_CENTER_VERTICAL );
    fields->Add( x, 1, wxEXPAND );
    fields->Add( new wxStaticText( &dialog, wxID_ANY, aYLabel ), 0, wxALIGN_CENTER_VERTICAL );
    fields->Add( y, 1, wxEXPAND );

    wxBoxSizer* buttons = new wxBoxSizer( wxHORIZONTAL );

    if( aShowReset )
    {
        wxButton* reset = new wxButton( &dialog, wxID_ANY, _( "Reset" ) );
        reset->Bind( wxEVT_BUTTON,
                     [&]( wxCommandEvent& )
                     {
                         x->SetValue( EDA_UNIT_UTILS::UI::StringFromValue( scale, userUnits, 0, true ) );
                         y->SetValue( EDA_UNIT_UTILS::UI::StringFromValue( scale, userUnits, 0, true ) );
                     } );
        buttons->Add( reset, 0, wxRIGHT, 10 );
    }

    buttons->Add( dialog.CreateStdDialogButtonSizer( wxOK | wxCANCEL ), 1, wxEXPAND );

    wxBoxSizer* top = new wxBoxSizer( wxVERTICAL );
    top->Add( fields, 1, wxEXPAND | wxALL, 10 );
    top->Add( buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10 );
    dialog.SetSizerAndFit( top );

    if( dialog.ShowModal() != wxID_OK )
        return std::nullopt;

    return VECTOR2I( clampToInt( EDA_UNIT_UTILS::UI::ValueFromString( scale, userUnits, x->GetValue() ) ),
                     clampToInt( EDA_UNIT_UTILS::UI::ValueFromString( scale, userUnits, y->GetValue() ) ) );
}
} // namespace


COMMON_TOOLS::POINT_ENTRY& COMMON_TOOLS::PointEntry()
{
    static POINT_ENTRY entry = &askForPoint;
    return entry;
}
