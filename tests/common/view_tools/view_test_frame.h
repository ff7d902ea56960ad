#ifndef VIEW_TEST_FRAME_H
#define VIEW_TEST_FRAME_H

#include <optional>
#include <string>
#include <vector>

#include <app_settings.h>
#include <eda_base_frame.h>
#include <eda_item.h>
#include <gal/gal_display_options.h>
#include <gal/graphics_abstraction_layer.h>
#include <gal/painter.h>
#include <origin_transforms.h>
#include <tool/common_tools.h>
#include <tool/tool_interactive.h>
#include <tool/tool_manager.h>
#include <tool/view_tools_host.h>
#include <view/view.h>
#include <view/view_controls.h>
#include "../test_painter.h"

/// An item with a given box.
class BOX_ITEM : public EDA_ITEM
{
public:
    explicit BOX_ITEM( const BOX2I& aBox ) : EDA_ITEM( nullptr, SCH_TEXT_T ), m_box( aBox ) {}

    wxString GetClassName() const override { return wxS( "BOX_ITEM" ); }
    BOX2I    GetBoundingBox() const override { return m_box; }

    BOX2I m_box;
};


/// What the frame and the listening tool saw, in order.
typedef std::vector<std::string> VIEW_JOURNAL;


/// Settings of the test frame; the default grids can be replaced.
class VIEW_TEST_SETTINGS : public APP_SETTINGS_BASE
{
public:
    VIEW_TEST_SETTINGS() : APP_SETTINGS_BASE( wxS( "view_tools_test" ), 1 ) {}

    std::vector<GRID> DefaultGridSizeList() const override
    {
        return m_defaultGrids ? *m_defaultGrids : APP_SETTINGS_BASE::DefaultGridSizeList();
    }

    std::optional<std::vector<GRID>> m_defaultGrids;
};


/// Takes the messages and actions that the view tool sends to other tools.
class VIEW_LISTENER : public TOOL_INTERACTIVE
{
public:
    explicit VIEW_LISTENER( VIEW_JOURNAL& aJournal ) :
            TOOL_INTERACTIVE( "test.Listener" ),
            m_journal( aJournal )
    {
    }

    void Reset( RESET_REASON aReason ) override {}

    std::vector<TOOL_EVENT> m_clicks;       ///< mouse clicks received
    std::vector<VECTOR2D>   m_gridOrigins;  ///< origins received with "common.Control.gridSetOrigin"

private:
    int gridChanged( const TOOL_EVENT& aEvent );
    int refreshPreview( const TOOL_EVENT& aEvent );
    int gridOrigin( const TOOL_EVENT& aEvent );
    int click( const TOOL_EVENT& aEvent );
    int cancel( const TOOL_EVENT& aEvent );

    void setTransitions() override;

    VIEW_JOURNAL& m_journal;
};


/**
 * A frame with a canvas for the view tools: the base frame with its tool manager, the view tool
 * and a listener, and a recording view, view controls and graphics layer. What a real canvas
 * would do (repaints, the grid selector, status fields) goes into the journal.
 */
class VIEW_TEST_FRAME : public EDA_BASE_FRAME, public VIEW_TOOLS_HOST
{
public:
    explicit VIEW_TEST_FRAME( FRAME_T aType = FRAME_PCB_EDITOR, bool aWithCanvas = true,
                              VIEW_TEST_SETTINGS* aSettings = nullptr );
    ~VIEW_TEST_FRAME() override;

    static const EDA_IU_SCALE& Scale();

    /// Registers the tools and resets them; the settings can be filled before.
    void StartTools();

    template <typename... ARGS>
    void Run( ARGS&&... aArgs )
    {
        m_toolManager->RunAction( std::forward<ARGS>( aArgs )... );
    }

    COMMON_TOOLS*  Tools() const { return m_tools; }
    VIEW_LISTENER* Listener() const { return m_listener; }
    TOOL_MANAGER*  Manager() const { return m_toolManager; }

    WINDOW_SETTINGS& Window() { return m_settings->m_Window; }

    /// Puts the pointer at the world point aWorld.
    void PointAt( const VECTOR2D& aWorld ) { m_controls.WarpMouseCursor( aWorld, true ); }

    void Note( const std::string& aText ) { m_journal.push_back( aText ); }

    /// Whether calls were queued on the frame for later.
    bool HasQueuedCalls() const { return m_pendingEvents && !m_pendingEvents->IsEmpty(); }

    // ---- Base frame ----
    ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_transforms; }
    APP_SETTINGS_BASE* config() const override { return m_settings; }
    void               RefreshStatusFields() override { m_statusRefreshes++; }
    bool               IsContentModified() const override { return m_contentModified; }
    SELECTION&         GetCurrentSelection() override { return m_selection; }

    // ---- Canvas ----
    bool         HasCanvas() const override { return m_withCanvas; }
    QOGFX::VIEW* GetCanvasView() const override { return m_withCanvas ? &m_view : nullptr; }
    QOGFX::GAL*  GetCanvasGAL() const override { return m_withCanvas ? &m_gal : nullptr; }
    wxSize       GetCanvasSize() const override { return m_canvasSize; }
    wxSize       GetCanvasClientSize() const override { return m_clientSize; }
    BOX2I        GetCanvasDefaultViewBox() const override { return m_defaultBox; }
    void         RefreshCanvasNow() override { Note( "refresh" ); }
    void         ForceRefreshCanvas() override { Note( "force refresh" ); }

    // ---- Document, grid and screen ----
    const BOX2I GetDocumentBox( bool aIncludeAllVisible ) const override
    {
        return aIncludeAllVisible ? m_documentBox : m_objectsBox;
    }

    void     RedrawScreen() override { Note( "redraw" ); }
    VECTOR2I GetGridOrigin() const override { return m_gridOrigin; }
    void     SetGridOrigin( const VECTOR2I& aOrigin ) override { m_gridOrigin = aOrigin; }
    void     SetGridVisibility( bool aVisible ) override { Window().grid.show = aVisible; }
    bool     IsGridVisible() const override { return m_settings->m_Window.grid.show; }
    void     SetGridOverrides( bool aOverride ) override { Window().grid.overrides_enabled = aOverride; }
    bool     IsGridOverridden() const override { return m_settings->m_Window.grid.overrides_enabled; }
    void     OnUpdateSelectGrid( wxUpdateUIEvent& aEvent ) override { Note( "select grid" ); }

    void GetPrimarySecondaryUnits( EDA_UNITS& aPrimary, EDA_UNITS& aSecondary ) const override
    {
        aPrimary = EDA_UNITS::MM;
        aSecondary = EDA_UNITS::MILS;
    }

    bool HasCurrentScreen() const override { return m_hasScreen; }
    void SetScreenLocalOrigin( const VECTOR2D& aOrigin ) override { m_localOrigin = aOrigin; }
    bool IsScriptingConsoleVisible() const override { return m_consoleShown; }

    // ---- Display state ----
    bool GetShowPolarCoords() const override { return m_polar; }
    void SetShowPolarCoords( bool aShow ) override { m_polar = aShow; }

    QOGFX::GAL_DISPLAY_OPTIONS& GetGalDisplayOptions() override { return m_displayOptions; }

    void WriteDisplayOptions( WINDOW_SETTINGS& aSettings ) override
    {
        aSettings.cursor.always_show_cursor = m_displayOptions.m_alwaysShowCrosshairs;
        aSettings.cursor.cross_hair_mode = static_cast<int>( m_displayOptions.m_crosshairMode );
        Note( "write display options" );
    }

    VIEW_JOURNAL m_journal;
    int          m_statusRefreshes = 0; ///< the tool manager also asks after every action
    SELECTION    m_selection;

    mutable QOGFX::VIEW         m_view;
    QOGFX::VIEW_CONTROLS        m_controls;
    mutable QOGFX::GAL          m_gal;
    TEST_PAINTER                m_painter;
    QOGFX::GAL_DISPLAY_OPTIONS  m_displayOptions;

    BOX2I    m_documentBox;
    BOX2I    m_objectsBox;
    BOX2I    m_defaultBox;
    wxSize   m_canvasSize = wxSize( 820, 620 );
    wxSize   m_clientSize = wxSize( 800, 600 );
    VECTOR2I m_gridOrigin;
    VECTOR2D m_localOrigin;
    bool     m_hasScreen = true;
    bool     m_consoleShown = false;
    bool     m_polar = false;
    bool     m_contentModified = false;

private:
    bool                m_withCanvas;
    VIEW_TEST_SETTINGS* m_settings;
    bool                m_ownSettings;
    ORIGIN_TRANSFORMS   m_transforms;
    COMMON_TOOLS*       m_tools = nullptr;
    VIEW_LISTENER*      m_listener = nullptr;
};

#endif
