#ifndef COMMON_TOOLS_H
#define COMMON_TOOLS_H

#include <functional>
#include <optional>
#include <vector>

#include <wx/string.h>

#include <eda_units.h>
#include <math/vector2d.h>
#include <tool/tool_interactive.h>

class EDA_BASE_FRAME;
class VIEW_TOOLS_HOST;
class wxWindow;
struct WINDOW_SETTINGS;

/**
 * The view tool of every drawing frame ("common.Control"): cursor keys and simulated clicks,
 * panning, zoom steps, presets and fits, centring, grid choice, grid origin and grid settings,
 * user units and display toggles. It keeps the frame's grids in internal units and the last
 * metric and imperial units chosen.
 */
class COMMON_TOOLS : public TOOL_INTERACTIVE
{
public:
    COMMON_TOOLS();
    ~COMMON_TOOLS() override;

    /// Rebuilds the grid list from the window settings (not for reason 5) and applies the grid.
    void Reset( RESET_REASON aReason ) override;

    /// Remembers aUnit as the last metric or imperial units.
    void SetLastUnits( EDA_UNITS aUnit );

    EDA_UNITS GetLastMetricUnits() const { return m_lastMetricUnits; }
    EDA_UNITS GetLastImperialUnits() const { return m_lastImperialUnits; }

    /// Grid sizes in internal units, in the order of the settings' grid list.
    const std::vector<VECTOR2I>& GetGridSizes() const { return m_gridSizes; }

    /// Asks for a point in a modal dialog: parent, title, x label, y label, initial value and
    /// whether a reset button shows. Answers the entered point, or nothing when cancelled.
    typedef std::function<std::optional<VECTOR2I>( wxWindow*, const wxString&, const wxString&,
                                                   const wxString&, const VECTOR2I&, bool )>
            POINT_ENTRY;

    /// The point entry used for the grid origin; replaceable.
    static POINT_ENTRY& PointEntry();

    /// The modifier keys held now, as MD_SHIFT, MD_CTRL and MD_ALT bits; replaceable.
    typedef std::function<int()> MODIFIER_STATE;
    static MODIFIER_STATE& HeldModifiers();

    // ---- Cursor and view ----
    int CursorControl( const TOOL_EVENT& aEvent );
    int PanControl( const TOOL_EVENT& aEvent );
    int CancelCurrentTool( const TOOL_EVENT& aEvent );
    int RedrawView( const TOOL_EVENT& aEvent );

    // ---- Zoom and centre ----
    int ZoomStepAtCursor( const TOOL_EVENT& aEvent );
    int ZoomStepAtCenter( const TOOL_EVENT& aEvent );
    int CenterViewOnCursor( const TOOL_EVENT& aEvent );
    int ZoomToFitScreen( const TOOL_EVENT& aEvent );
    int ZoomToFitObjects( const TOOL_EVENT& aEvent );
    int ZoomToFitSelection( const TOOL_EVENT& aEvent );
    int ZoomToPresetAction( const TOOL_EVENT& aEvent );
    int CenterOnContents( const TOOL_EVENT& aEvent );
    int CenterOnSelection( const TOOL_EVENT& aEvent );

    // ---- Grid ----
    int NextGrid( const TOOL_EVENT& aEvent );
    int PreviousGrid( const TOOL_EVENT& aEvent );
    int SelectGridPreset( const TOOL_EVENT& aEvent );
    int SelectFastGrid1( const TOOL_EVENT& aEvent );
    int SelectFastGrid2( const TOOL_EVENT& aEvent );
    int CycleFastGrid( const TOOL_EVENT& aEvent );
    int ToggleGridVisible( const TOOL_EVENT& aEvent );
    int ToggleGridOverride( const TOOL_EVENT& aEvent );
    int GridProperties( const TOOL_EVENT& aEvent );
    int EditGridOrigin( const TOOL_EVENT& aEvent );

    // ---- Units and display ----
    int SwitchUnits( const TOOL_EVENT& aEvent );
    int ToggleUnits( const TOOL_EVENT& aEvent );
    int TogglePolarDisplay( const TOOL_EVENT& aEvent );
    int ResetLocalOrigin( const TOOL_EVENT& aEvent );
    int ToggleAlwaysShowCursor( const TOOL_EVENT& aEvent );
    int SetSmallCrosshair( const TOOL_EVENT& aEvent );
    int SetFullWindowCrosshair( const TOOL_EVENT& aEvent );
    int Set45DegreeCrosshair( const TOOL_EVENT& aEvent );
    int ToggleItemBoundingBoxes( const TOOL_EVENT& aEvent );

private:
    enum ZOOM_FIT_MODE
    {
        FIT_SCREEN = 0,
        FIT_OBJECTS = 1,
        FIT_SELECTION = 2
    };

    enum CENTER_MODE
    {
        CENTER_CONTENTS = 0,
        CENTER_SELECTION = 1
    };

    void setTransitions() override;

    int ZoomToFit( ZOOM_FIT_MODE aMode );
    int ZoomStep( bool aZoomIn, bool aCenterOnCursor );
    int ZoomToPreset( int aIndex, bool aCenterOnCursor );
    int CenterView( CENTER_MODE aMode );
    int ApplyGrid( bool aFromHotkey );
    int SetGridIndex( int aIndex, bool aFromHotkey );

    /// The tool holder as a drawing frame, reporting a holder that is none.
    template <typename T>
    T* getEditFrame() const
    {
        wxASSERT( dynamic_cast<T*>( getToolHolderInternal() ) );
        return dynamic_cast<T*>( getToolHolderInternal() );
    }

    /// The frame's base part; null without a frame.
    EDA_BASE_FRAME* baseFrame() const;

    /// The window settings of the tool manager's settings; null without settings.
    WINDOW_SETTINGS* windowSettings() const;

    /// Crosshair and cursor display changes: writes the options back and tells their observers.
    void applyDisplayOptions();

    VIEW_TOOLS_HOST*      m_frame;
    std::vector<VECTOR2I> m_gridSizes;
    EDA_UNITS             m_lastImperialUnits;
    EDA_UNITS             m_lastMetricUnits;
};

#endif
