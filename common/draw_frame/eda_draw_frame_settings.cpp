/*
 * Moves preferences between the settings objects and the frame, and chooses the canvas backend.
 * LoadSettings and SaveSettings mirror each other for units, undo limit, display options and
 * search data, while CommonSettingsChanged reapplies the shared preferences to a running frame.
 * The backend comes from the common settings, may be overridden by an environment variable, and
 * falls back to software once acceleration is marked as failed. Units are kept as a current unit
 * plus the last metric and last imperial one, which the common tools remember.
 */
#include <eda_draw_frame.h>

#include <algorithm>

#include <wx/timer.h>

#include <app_settings.h>
#include <class_draw_panel_gal.h>
#include <common_settings.h>
#include <eda_item.h>
#include <pgm_base.h>
#include <tool/action_manager.h>
#include <tool/action_toolbar.h>
#include <tool/actions.h>
#include <tool/common_tools.h>
#include <tool/editor_conditions.h>
#include <tool/tool_event.h>
#include <tool/tool_manager.h>
#include <view/wx_view_controls.h>

namespace
{
// Null when there is no program object, so callers must test the result and fall back to defaults.
COMMON_SETTINGS* commonSettings()
{
    PGM_BASE* pgm = PgmOrNull();
    return pgm ? pgm->GetCommonSettings() : nullptr;
}


// Forces software rendering for "1", and for "true" or "yes" in any letter case. Existence is
// reported separately: a value of "0" forces nothing, yet the variable exists, and that alone
// keeps saveCanvasTypeSetting from storing a choice.
bool softwareRenderingForced( bool* aVariableExists = nullptr )
{
    wxString value;
    bool     exists = wxGetEnv( wxS( "ORVIL_SOFTWARE_RENDERING" ), &value );

    if( aVariableExists )
        *aVariableExists = exists;

    return exists
           && ( value.IsSameAs( wxS( "1" ) ) || value.IsSameAs( wxS( "true" ), false )
                || value.IsSameAs( wxS( "yes" ), false ) );
}
} // namespace


EDA_DRAW_FRAME::CANVAS_TYPE EDA_DRAW_FRAME::loadCanvasTypeSetting()
{
    int canvasType = CANVAS_ACCELERATED;

    if( COMMON_SETTINGS* common = commonSettings() )
        canvasType = common->m_CanvasBackend;

    // The unsigned cast lets one comparison catch both ends of the range: a stored -1 becomes a
    // huge number and is rejected like a value above CANVAS_SOFTWARE.
    if( static_cast<unsigned>( canvasType ) > CANVAS_SOFTWARE )
    {
        wxASSERT( false );
        canvasType = CANVAS_ACCELERATED;
    }

    if( canvasType == CANVAS_NONE )
        canvasType = CANVAS_ACCELERATED;

    // Comes after the corrections above, so the environment overrides whatever the settings hold.
    if( softwareRenderingForced() )
        canvasType = CANVAS_SOFTWARE;

    return static_cast<CANVAS_TYPE>( canvasType );
}


// After acceleration has failed, a stored accelerated choice is replaced for this frame only; the
// setting itself is not rewritten here.
void EDA_DRAW_FRAME::pickCanvasType()
{
    m_backendType = loadCanvasTypeSetting();

    if( m_backendType == CANVAS_ACCELERATED && s_acceleratedFailed )
        m_backendType = CANVAS_SOFTWARE;
}


// Frame types outside this list still load the shared canvas type, but saveCanvasTypeSetting
// refuses to store one for them.
bool EDA_DRAW_FRAME::KeepsCanvasType( FRAME_T aFrameType )
{
    switch( aFrameType )
    {
    case FRAME_SCH:
    case FRAME_SYMBOL_EDITOR:
    case FRAME_PCB_EDITOR:
    case FRAME_FOOTPRINT_EDITOR:
    case FRAME_GERBER_VIEWER:
    case FRAME_DRAWING_SHEET_EDITOR: return true;
    default: return false;
    }
}


// Returns true only when the value was written to the common settings. An unlisted frame type, an
// existing environment variable, a value out of range or absent settings all give false and change
// nothing.
bool EDA_DRAW_FRAME::saveCanvasTypeSetting( CANVAS_TYPE aCanvasType )
{
    if( !KeepsCanvasType( GetFrameType() ) )
        return false;

    bool variableExists = false;
    softwareRenderingForced( &variableExists );

    // A canvas type forced from the environment is not the user's choice.
    if( variableExists )
        return false;

    if( static_cast<unsigned>( aCanvasType ) > CANVAS_SOFTWARE )
    {
        wxASSERT( false );
        return false;
    }

    COMMON_SETTINGS* common = commonSettings();

    if( !common )
        return false;

    common->m_CanvasBackend = aCanvasType;
    return true;
}


void EDA_DRAW_FRAME::CommonSettingsChanged( int aFlags )
{
    QOWAY_PLAYER::CommonSettingsChanged( aFlags );

    COMMON_SETTINGS* common = commonSettings();

    // Only a timer that is already running is touched, so a preference change does not start an
    // auto save by itself. The interval is in seconds and the timer takes milliseconds: 300
    // becomes 300000. An interval of zero or less stops the timer and disarms the auto save.
    if( m_autoSaveSupported && m_autoSaveTimer && m_autoSaveTimer->IsRunning() && common )
    {
        if( common->m_Backup.auto_save_interval > 0 )
        {
            m_autoSaveTimer->Start( common->m_Backup.auto_save_interval * 1000, wxTIMER_ONE_SHOT );
        }
        else
        {
            m_autoSaveTimer->Stop();
            m_autoSaveArmed = false;
        }
    }

    if( m_drawPanel )
        m_drawPanel->GetViewControls()->LoadSettings();

    if( common )
        m_displayOptions.ReadCommonConfig( *common, this );

    // Running the preset again with the stored index makes the tools pick up the current grid
    // settings.
    if( APP_SETTINGS_BASE* cfg = config(); cfg && m_toolManager )
        m_toolManager->RunAction( ACTIONS::gridPreset, windowSettings( cfg )->grid.last_size_idx );

    UpdateGridSelectBox();

    // LoadSettings records the icon size, so the panes are resized only after a real change, or
    // when no size has been recorded and the value is still 0.
    if( common && ( m_lastIconSize == 0 || m_lastIconSize != common->m_ToolbarIconSize ) )
    {
        UpdateToolbarPaneSizes();
        m_lastIconSize = common->m_ToolbarIconSize;
    }

    pickCanvasType();

    if( m_drawPanel )
    {
        // SwitchCanvasType leaves m_backendType at what the canvas reports, so the request is
        // kept aside: comparing with m_backendType afterwards would never see a failed switch.
        CANVAS_TYPE requested = m_backendType;

        if( requested != static_cast<CANVAS_TYPE>( m_drawPanel->GetBackend() ) )
            SwitchCanvasType( requested );

        CANVAS_TYPE inUse = static_cast<CANVAS_TYPE>( m_drawPanel->GetBackend() );

        // The canvas did not take the requested backend. Recording the one in use keeps
        // m_backendType true to the canvas, and the flag makes pickCanvasType choose software from
        // then on.
        if( requested != inUse )
        {
            m_backendType = inUse;
            s_acceleratedFailed = true;
        }
    }

    if( m_toolManager )
        m_toolManager->RunAction( ACTIONS::updatePreferences );
}


// The base class runs even for a null aCfg; the frame's own values then stay as they are.
void EDA_DRAW_FRAME::LoadSettings( APP_SETTINGS_BASE* aCfg )
{
    QOWAY_PLAYER::LoadSettings( aCfg );

    if( !aCfg )
        return;

    SetUserUnits( static_cast<EDA_UNITS>( aCfg->m_Units.units ) );
    SetMaxUndoItems( aCfg->m_MaxUndoItems );

    if( COMMON_SETTINGS* common = commonSettings() )
        m_displayOptions.ReadConfig( *common, *windowSettings( aCfg ), this );

    m_searchData->findText = aCfg->m_FindReplace.find_string;
    m_searchData->replaceText = aCfg->m_FindReplace.replace_string;
    m_searchData->searchMode = static_cast<EDA_SEARCH_MODE>( aCfg->m_FindReplace.match_mode );
    m_searchData->caseSensitive = aCfg->m_FindReplace.match_case;
    m_searchData->replaceMode = aCfg->m_FindReplace.replace_mode;

    for( const wxString& text : aCfg->m_FindReplace.find_history )
        m_findHistory.Add( text );

    for( const wxString& text : aCfg->m_FindReplace.replace_history )
        m_replaceHistory.Add( text );

    if( COMMON_SETTINGS* common = commonSettings() )
        m_lastIconSize = common->m_ToolbarIconSize;
}


void EDA_DRAW_FRAME::SaveSettings( APP_SETTINGS_BASE* aCfg )
{
    QOWAY_PLAYER::SaveSettings( aCfg );

    if( !aCfg )
        return;

    aCfg->m_Units.units = static_cast<int>( GetUserUnits() );
    aCfg->m_MaxUndoItems = GetMaxUndoItems();

    m_displayOptions.WriteConfig( *windowSettings( aCfg ) );

    aCfg->m_FindReplace.replace_mode = m_searchData->replaceMode;
    aCfg->m_FindReplace.find_string = m_searchData->findText;
    aCfg->m_FindReplace.replace_string = m_searchData->replaceText;

    // Only the first ten texts of each history are stored; of fourteen, those at index 0 to 9 are
    // kept.
    const size_t maxHistory = 10;

    aCfg->m_FindReplace.find_history.clear();
    aCfg->m_FindReplace.replace_history.clear();

    // The texts go in unchanged: a round trip through the C library's character conversion lost
    // every entry with a character outside the current locale.
    for( size_t i = 0; i < m_findHistory.GetCount() && i < maxHistory; ++i )
        aCfg->m_FindReplace.find_history.push_back( m_findHistory[i] );

    for( size_t i = 0; i < m_replaceHistory.GetCount() && i < maxHistory; ++i )
        aCfg->m_FindReplace.replace_history.push_back( m_replaceHistory[i] );

    // Without the common tools the stored last units keep their previous values.
    if( COMMON_TOOLS* tools = commonTools() )
    {
        aCfg->m_Units.last_metric_units = static_cast<int>( tools->GetLastMetricUnits() );
        aCfg->m_Units.last_imperial_units = static_cast<int>( tools->GetLastImperialUnits() );
    }
}


// Both remembered units are handed to the tools before the action selects the current one, so the
// unit of the other system is already known when units are switched. Values other than inches and
// mils select metric units.
void EDA_DRAW_FRAME::ApplyUnitsSettings( APP_SETTINGS_BASE* aCfg )
{
    if( !aCfg )
        return;

    if( m_toolManager )
    {
        if( COMMON_TOOLS* tools = commonTools() )
        {
            tools->SetLastUnits( static_cast<EDA_UNITS>( aCfg->m_Units.last_imperial_units ) );
            tools->SetLastUnits( static_cast<EDA_UNITS>( aCfg->m_Units.last_metric_units ) );
        }

        if( aCfg->m_Units.units == static_cast<int>( EDA_UNITS::INCH ) )
            m_toolManager->RunAction( ACTIONS::imperialUnits );
        else if( aCfg->m_Units.units == static_cast<int>( EDA_UNITS::MILS ) )
            m_toolManager->RunAction( ACTIONS::mils );
        else
            m_toolManager->RunAction( ACTIONS::metricUnits );
    }
}


void EDA_DRAW_FRAME::ToggleUnitsSystem()
{
    if( COMMON_TOOLS* tools = commonTools() )
    {
        TOOL_EVENT dummy;
        tools->ToggleUnits( dummy );
        return;
    }

    // Without the common tools there are no remembered units, so the switch is fixed: inches
    // become millimetres, and anything else, mils included, becomes inches. The unit is set and
    // the display refreshed before the event goes out, so handlers read the new unit.
    SetUserUnits( GetUserUnits() == EDA_UNITS::INCH ? EDA_UNITS::MM : EDA_UNITS::INCH );
    RefreshAfterUnitsChange();

    wxCommandEvent event( EDA_EVT_UNITS_CHANGED );
    event.SetClientData( this );
    event.SetInt( static_cast<int>( GetUserUnits() ) );
    ProcessEventLocally( event );
}


void EDA_DRAW_FRAME::RefreshAfterUnitsChange()
{
    if( m_toolManager )
        m_toolManager->RunAction( ACTIONS::updateUnits );

    RefreshStatusFields();
    RefreshUnitsDependents();
    UpdatePropertiesPane();

    switch( GetUserUnits() )
    {
    case EDA_UNITS::INCH: SelectToolbarAction( ACTIONS::imperialUnits ); break;
    case EDA_UNITS::MILS: SelectToolbarAction( ACTIONS::mils ); break;
    default: SelectToolbarAction( ACTIONS::metricUnits ); break;
    }
}


// The secondary unit is taken from the other measuring system, preferably the one last used there.
// Without the common tools, inches or mils pair with millimetres, and millimetres pair with mils.
void EDA_DRAW_FRAME::GetPrimaryAndSecondaryUnits( EDA_UNITS& aPrimaryUnits, EDA_UNITS& aSecondaryUnits )
{
    COMMON_TOOLS* tools = commonTools();

    aPrimaryUnits = GetUserUnits();

    if( EDA_UNIT_UTILS::IsImperialUnit( aPrimaryUnits ) )
        aSecondaryUnits = tools ? tools->GetLastMetricUnits() : EDA_UNITS::MM;
    else
        aSecondaryUnits = tools ? tools->GetLastImperialUnits() : EDA_UNITS::MILS;
}


void EDA_DRAW_FRAME::setupUIConditions()
{
    EDA_BASE_FRAME::setupUIConditions();

    ACTION_MANAGER* mgr = m_toolManager ? m_toolManager->GetActionManager() : nullptr;

    if( !mgr )
    {
        wxASSERT( mgr );
        return;
    }

    EDITOR_CONDITIONS cond( this );

    // Wraps a condition so that it controls only the check mark of an action and leaves the other
    // conditions at their defaults.
    auto checkWhen = []( const SELECTION_CONDITION& aCondition )
    {
        ACTION_CONDITIONS conditions;
        conditions.checkCondition = aCondition;
        return conditions;
    };

    mgr->SetConditions( ACTIONS::metricUnits, checkWhen( cond.Units( EDA_UNITS::MM ) ) );
    mgr->SetConditions( ACTIONS::imperialUnits, checkWhen( cond.Units( EDA_UNITS::INCH ) ) );
    mgr->SetConditions( ACTIONS::mils, checkWhen( cond.Units( EDA_UNITS::MILS ) ) );
}
