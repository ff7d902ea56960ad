#include <eda_base_frame.h>

wxDEFINE_EVENT( EDA_EVT_UNITS_CHANGED, wxCommandEvent );

namespace
{
// Items of the "Set Language" submenu.
constexpr int ID_LANGUAGE_FIRST = 6103;
constexpr int ID_LANGUAGE_LAST = 6150;
} // namespace


wxBEGIN_EVENT_TABLE( EDA_BASE_FRAME, wxFrame )
    EVT_MENU( wxID_PREFERENCES, EDA_BASE_FRAME::ShowPreferencesFromMenu )
    EVT_MENU_RANGE( ID_LANGUAGE_FIRST, ID_LANGUAGE_LAST, EDA_BASE_FRAME::OnLanguageMenu )
wxEND_EVENT_TABLE()


EDA_BASE_FRAME::EDA_BASE_FRAME( wxWindow* aParent, FRAME_T aFrameType, const wxString& aTitle,
                                const wxPoint& aPos, const wxSize& aSize, long aStyle,
                                const wxString& aFrameName, QOWAY* aQoway,
                                const EDA_IU_SCALE& aIuScale ) :
        wxFrame( aParent, wxID_ANY, aTitle, aPos, aSize, aStyle, aFrameName ),
        QOWAY_HOLDER( aQoway, QOWAY_HOLDER::FRAME ),
        UNITS_PROVIDER( aIuScale, EDA_UNITS::MM ),
        m_frameType( aFrameType )
{
}


EDA_BASE_FRAME::~EDA_BASE_FRAME() = default;


void EDA_BASE_FRAME::SwitchUserUnits( EDA_UNITS aUnits )
{
    SetUserUnits( aUnits );
    RefreshAfterUnitsChange();

    wxCommandEvent event( EDA_EVT_UNITS_CHANGED, 0 );
    event.SetInt( static_cast<int>( aUnits ) );
    event.SetClientData( this );

    // Processed here and by pushed handlers only; it does not travel to parent windows.
    ProcessEventLocally( event );
}
