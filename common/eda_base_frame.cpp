#include <eda_base_frame.h>

#include <nlohmann/json.hpp>
#include <wx/timer.h>

#include <file_history.h>
#include <paths.h>
#include <window_placement.h>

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
        m_closing( false ),
        m_sessionEnding( false ),
        m_windowPos( 0, 0 ),
        m_windowSize( FrameDefaultSize( aFrameType ) ),
        m_maximizeIfDefaultSize( false ),
        m_displayNumber( -1 ),
        m_restorePos( 0, 0 ),
        m_restoreSize( 0, 0 ),
        m_lastFolder( PATHS::GetDefaultUserProjectsPath() ),
        m_autoSaveSupported( false ),
        m_autoSaveArmed( false ),
        m_contentModified( false ),
        m_autoSaveTimer( std::make_unique<wxTimer>( this, AUTOSAVE_TIMER_ID ) ),
        m_infoBar( nullptr ),
        m_frameType( aFrameType )
{
    SetSizeHints( FrameMinimumSize( aFrameType ) );
    m_windowSize = GetClientSize();

    Bind( wxEVT_TIMER, &EDA_BASE_FRAME::HandleAutoSaveTimer, this, AUTOSAVE_TIMER_ID );
    Bind( wxEVT_MAXIMIZE, &EDA_BASE_FRAME::OnMaximize, this );
}


EDA_BASE_FRAME::~EDA_BASE_FRAME()
{
    Unbind( wxEVT_TIMER, &EDA_BASE_FRAME::HandleAutoSaveTimer, this, AUTOSAVE_TIMER_ID );

    m_autoSaveTimer.reset();
    m_fileHistory.reset();
}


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


void EDA_BASE_FRAME::AddToolbarControlFactory( const std::string& aName,
                                               const ACTION_TOOLBAR_CONTROL_FACTORY& aFactory )
{
    m_toolbarControlFactories.emplace( aName, aFactory );
}


ACTION_TOOLBAR_CONTROL_FACTORY* EDA_BASE_FRAME::FindToolbarControlFactory( const std::string& aName )
{
    auto it = m_toolbarControlFactories.find( aName );
    return it == m_toolbarControlFactories.end() ? nullptr : &it->second;
}


void EDA_BASE_FRAME::ReCreateMenuBar()
{
    CallAfter(
            [this]()
            {
                if( !m_closing )
                    doReCreateMenuBar();
            } );
}
