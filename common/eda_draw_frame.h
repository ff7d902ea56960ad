#ifndef EDA_DRAW_FRAME_H
#define EDA_DRAW_FRAME_H

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <wx/arrstr.h>

#include <color4d.h>
#include <gal_display_options_common.h>
#include <math/vector2d.h>
#include <qoway_player.h>
#include <tool/view_tools_host.h>

class BASE_SCREEN;
class COLOR_SETTINGS;
class COMMON_TOOLS;
class DIALOG_SHIM;
class EDA_DRAW_PANEL_GAL;
class EDA_ITEM;
class EDA_MSG_PANEL;
class EDA_SEARCH_DATA;
class HOTKEY_CYCLE_POPUP;
class LOCKFILE;
class PAGE_INFO;
class PROJECT;
class TITLE_BLOCK;
class TOOL_MENU;
class wxCheckBox;
class wxChoice;
class wxFileDialogCustomizeHook;
class wxFileName;
struct MSG_PANEL_ENTRY;
struct PLUGIN_ACTION;

namespace QOGFX
{
class RENDER_SETTINGS;
}

/// Image formats of `EDA_DRAW_FRAME::SaveCanvasImage`; any other value writes PNG.
enum class CANVAS_IMAGE_FORMAT : int
{
    PNG = 0,
    JPEG = 1,
    BMP = 2
};

/**
 * Base of every frame with a drawing canvas: the canvas and its document screen, display options
 * and rendering back end, the grid and zoom selectors, the document lock, the plug-in buttons, the
 * status fields and message panel, view navigation, sheet printing, and the settings, units and
 * canvas type kept between sessions.
 *
 * A derived frame creates the canvas and the screen after this constructor; every operation that
 * needs the canvas before then checks for it or is not called.
 */
class EDA_DRAW_FRAME : public QOWAY_PLAYER, public VIEW_TOOLS_HOST
{
public:
    /// Canvas types: the rendering back ends.
    enum CANVAS_TYPE : int
    {
        CANVAS_NONE = 0,
        CANVAS_ACCELERATED = 1, ///< OpenGL
        CANVAS_SOFTWARE = 2     ///< Cairo
    };

    /// Command ids of the frame's toolbar controls.
    static constexpr int ID_ZOOM_SELECT = 6151;
    static constexpr int ID_GRID_SELECT = 6152;
    static constexpr int ID_OVERRIDE_LOCKS = 6153;

    /// Number of fixed status bar fields.
    static constexpr int STATUS_FIELD_COUNT = 8;

    EDA_DRAW_FRAME( QOWAY* aQoway, wxWindow* aParent, FRAME_T aFrameType, const wxString& aTitle,
                    const wxPoint& aPos, const wxSize& aSize, long aStyle, const wxString& aFrameName,
                    const EDA_IU_SCALE& aIuScale );

    ~EDA_DRAW_FRAME() override;

    // ---- Document, canvas and colours (eda_draw_frame.cpp) ----

    /// Page settings of the current document.
    virtual const PAGE_INFO& GetPageInfo() const = 0;

    /// Grid origin in internal units.
    virtual const VECTOR2I& GetGridOriginPoint() const = 0;

    /// Title block of the current document.
    virtual const TITLE_BLOCK& GetTitleBlockData() const = 0;

    virtual COLOR4D GetCanvasBackground() const { return m_backgroundColour; }
    virtual void    SetCanvasBackground( const COLOR4D& aColour ) { m_backgroundColour = aColour; }

    /// The user's colour theme, fetched again from the settings manager when aForceRefresh is set
    /// or nothing was fetched yet.
    virtual COLOR_SETTINGS* GetColourTheme( bool aForceRefresh = false );

    virtual wxString GetSheetNameText() const { return wxEmptyString; }
    virtual wxString GetSheetPathText() const { return wxEmptyString; }

    virtual BASE_SCREEN* GetScreen() const { return m_screen; }

    /// Makes aScreen the frame's screen; the previous one is not freed.
    virtual void SetCurrentScreen( BASE_SCREEN* aScreen ) { m_screen = aScreen; }

    virtual COLOR4D GetGridColour() { return m_gridColour; }
    virtual void    SetGridColour( const COLOR4D& aColour ) { m_gridColour = aColour; }

    /// Runs the zoom-to-fit action now.
    virtual void ZoomToFit();

    virtual EDA_DRAW_PANEL_GAL* GetDrawPanel() const { return m_drawPanel; }
    wxWindow*                   GetToolCanvas() const override;
    void                        RefreshCanvas() override;

    /// Enables the canvas's input and starts its drawing.
    virtual void EnableCanvas( bool aEnable );

    /// Switches the canvas to aCanvasType; the frame's canvas type is then what the canvas uses.
    virtual void SwitchCanvasType( CANVAS_TYPE aCanvasType );

    CANVAS_TYPE GetCanvasType() const { return m_backendType; }

    EDA_SEARCH_DATA& GetSearchData() { return *m_searchData; }
    wxArrayString&   GetFindHistoryList() { return m_findHistory; }
    wxArrayString&   GetReplaceHistoryList() { return m_replaceHistory; }

    GAL_DISPLAY_OPTIONS_IMPL& GetGalDisplayOptions() override { return m_displayOptions; }

    void OnFrameActivate( wxActivateEvent& aEvent );
    void OnFrameMove( wxMoveEvent& aEvent ) override;
    void OnSize( wxSizeEvent& aEvent ) override;

    void ShowChangedLanguage() override;
    void ForgetToolbarControl( int aId ) override;

    /// Asks the properties pane to show the selection again, when it is on screen.
    void UpdatePropertiesPane();

    /// Shows or hides the scripting console, centred on this frame.
    void ToggleScriptingConsole();
    bool IsScriptingConsoleShown();

    /// Adds the zoom and grid submenus to aMenu.
    void AddZoomAndGridSubMenus( TOOL_MENU& aMenu );

    // ---- Hot key cycle popup (eda_draw_frame_hotkey_popup.cpp) ----

    /// Creates the popup that shows the choices of a cycling hot key, as a child of the frame.
    virtual void MakeHotkeyPopup();

    /**
     * Asks for a library file (or, with aIsDirectory and aDoOpen, a folder) with the title aTitle.
     * aFilename holds the proposal on entry and the choice, with aExtension, on exit.
     *
     * @return false when the user cancelled.
     */
    bool BrowseLibraryFile( const wxString& aTitle, bool aDoOpen, wxFileName& aFilename,
                            const wxString& aWildcard, const wxString& aExtension, bool aIsDirectory,
                            wxFileDialogCustomizeHook* aCustomizeHook = nullptr );

    // ---- What the view tools ask of the frame (eda_draw_frame_host.cpp) ----

    bool         HasCanvas() const override { return m_drawPanel != nullptr; }
    QOGFX::VIEW* GetCanvasView() const override;
    QOGFX::GAL*  GetCanvasGAL() const override;
    wxSize       GetCanvasSize() const override;
    wxSize       GetCanvasClientSize() const override;
    BOX2I        GetCanvasDefaultViewBox() const override;
    void         RefreshCanvasNow() override;
    void         ForceRefreshCanvas() override;

    /// The document's extent; an empty box here.
    const BOX2I GetDocumentBox( bool aIncludeAllVisible = true ) const override { return BOX2I(); }

    /// Marks every target of the view dirty and repaints now.
    void RedrawScreen() override;

    VECTOR2I GetGridOrigin() const override { return GetGridOriginPoint(); }

    /// Stores a new grid origin; a derived frame keeps it with its document, nothing here.
    void SetGridOrigin( const VECTOR2I& aOrigin ) override {}

    void GetPrimarySecondaryUnits( EDA_UNITS& aPrimary, EDA_UNITS& aSecondary ) const override;
    bool HasCurrentScreen() const override { return m_screen != nullptr; }
    void SetScreenLocalOrigin( const VECTOR2D& aOrigin ) override;
    bool IsScriptingConsoleVisible() const override;

    bool GetShowPolarCoords() const override { return m_polarCoords; }
    void SetShowPolarCoords( bool aShow ) override { m_polarCoords = aShow; }

    void WriteDisplayOptions( WINDOW_SETTINGS& aSettings ) override;

    // ---- Grid and zoom selectors (eda_draw_frame_selectors.cpp) ----

    /// Refills the grid selector from the window settings (and refreshes the zoom and units fields).
    void UpdateGridSelectBox();

    /// Refills the zoom selector from the window settings.
    void UpdateZoomSelectBox();

    void OnUpdateSelectGrid( wxUpdateUIEvent& aEvent ) override;
    void OnUpdateSelectZoom( wxUpdateUIEvent& aEvent );

    /// A choice in the grid selector: a grid, the separator or "Edit Grids...".
    void OnSelectGrid( wxCommandEvent& aEvent );

    /// A choice in the zoom selector.
    virtual void OnSelectZoom( wxCommandEvent& aEvent );

    void SetGridVisibility( bool aVisible ) override;
    bool IsGridVisible() const override;

    void SetGridOverrides( bool aOverride ) override;
    bool IsGridOverridden() const override;

    wxChoice* GetGridSelectBox() const { return m_gridSelectBox; }
    wxChoice* GetZoomSelectBox() const { return m_zoomSelectBox; }

    // ---- Document lock and plug-in buttons (eda_draw_frame_plugins.cpp) ----

    /// Locks aFullFileName for this frame, taking over a stale lock of this user and host.
    bool LockDocumentFile( const wxString& aFullFileName );

    /// Gives the lock up; the lock object stays.
    void ReleaseDocumentLock();

    LOCKFILE* GetLockFile() const { return m_lockFile.get(); }

    /// Whether the "Override locks" check box is checked; false without one.
    bool IsLockOverrideChecked() const;

    /// The plug-in actions of aScope: first those aCfg lists, in its order, then the others by
    /// identifier.
    static std::vector<const PLUGIN_ACTION*> GetOrderedPluginActions( int aScope, APP_SETTINGS_BASE* aCfg );

    /// Whether aAction's button shows: as aCfg says, else the action's default.
    static bool IsPluginActionButtonVisible( const PLUGIN_ACTION& aAction, APP_SETTINGS_BASE* aCfg );

    /// Adds the buttons of the visible plug-in actions of GetPluginScope to aToolbar.
    virtual void AddPluginActionButtons( ACTION_TOOLBAR* aToolbar );

    /// A plug-in button was pressed.
    virtual void OnPluginActionButton( wxCommandEvent& aEvent );

    /// Plug-in action scope of the frame; 0 here.
    virtual int GetPluginScope() const { return 0; }

    // ---- Status fields and message panel (eda_draw_frame_status.cpp) ----

    wxStatusBar* OnCreateStatusBar( int aNumber, long aStyle, wxWindowID aId, const wxString& aName ) override;

    /// Sets the widths of the status fields.
    void UpdateStatusFieldWidths();

    /// Zoom and units fields.
    void RefreshStatusFields() override;

    /// "Z <zoom factor>".
    wxString GetZoomText() const;

    void         ShowUnitsInStatusBar();
    virtual void ShowGridInStatusBar();
    void         DisplayToolMsg( const wxString& aMsg ) override;
    void         ShowHintInStatusBar( const wxString& aMsg );

    /// Shows aItem's entries in the message panel.
    void SetMsgPanel( EDA_ITEM* aItem );
    void SetMsgPanel( const std::vector<MSG_PANEL_ENTRY>& aList );
    void SetMsgPanel( const wxString& aTextUpper, const wxString& aTextLower, int aPadding = 6 );
    void AppendMessagePanel( const wxString& aTextUpper, const wxString& aTextLower, int aPadding = 6 );

    virtual void ClearMessagePanel();

    /// Clears the message panel, also while the frame closes.
    void EraseMessagePanel();

    EDA_MSG_PANEL* GetMessagePanel() const { return m_msgPanel; }

    // ---- View focus, grid snapping, canvas image, sheet border (eda_draw_frame_view.cpp) ----

    /// Moves the cursor to aPos, first centring the view on it when aAllowScroll and the position
    /// is near the edge of the view or behind one of the frame's dialogs.
    void FocusOnLocation( const VECTOR2I& aPos, bool aAllowScroll = true );

    /// The frame's child dialogs, shown or not, in child order.
    std::vector<wxWindow*> CollectChildDialogs();

    VECTOR2I SnapToGrid( const VECTOR2I& aPosition ) const;
    VECTOR2I SnapToHalfGrid( const VECTOR2I& aPosition ) const;

    /// Writes the visible canvas to aFileName; false when the image cannot be written.
    bool SaveCanvasImage( const wxString& aFileName, CANVAS_IMAGE_FORMAT aFormat );

    /// Prints the page border and title block of aScreen when the frame shows them.
    void PrintSheetBorder( const QOGFX::RENDER_SETTINGS* aSettings, BASE_SCREEN* aScreen,
                           const std::map<wxString, wxString>* aProperties, double aMils2Iu,
                           const wxString& aFilename, const wxString& aSheetLayer = wxEmptyString );

    void SetShowSheetBorder( bool aShow ) { m_showSheetBorder = aShow; }

    // ---- Settings, units and canvas type (eda_draw_frame_settings.cpp) ----

    void LoadSettings( APP_SETTINGS_BASE* aCfg ) override;
    void SaveSettings( APP_SETTINGS_BASE* aCfg ) override;

    /// Gives the units tool the remembered units of aCfg and switches to aCfg's units.
    void ApplyUnitsSettings( APP_SETTINGS_BASE* aCfg );

    void CommonSettingsChanged( int aFlags ) override;

    void ToggleUnitsSystem() override;
    void RefreshAfterUnitsChange() override;

    /// Called by RefreshAfterUnitsChange for what a derived frame shows in units; nothing here.
    virtual void RefreshUnitsDependents() {}

    void GetPrimaryAndSecondaryUnits( EDA_UNITS& aPrimaryUnits, EDA_UNITS& aSecondaryUnits ) override;

    /// The canvas type of the common settings, or the software one when ORVIL_SOFTWARE_RENDERING
    /// asks for it.
    static CANVAS_TYPE loadCanvasTypeSetting();

    /// Whether frames of aFrameType keep their canvas type in the common settings.
    static bool KeepsCanvasType( FRAME_T aFrameType );

    /// True once a frame of this process failed to switch to the accelerated back end.
    static bool AcceleratedCanvasFailed() { return s_acceleratedFailed; }

    /// Registers the check marks of the units actions.
    void setupUIConditions() override;

protected:
    /// Registers the grid selector, zoom selector and override-locks factories.
    void configureToolbars() override;

    /// Called on activation: refreshes the message panel and, when activated, repaints the canvas.
    virtual void handleActivateEvent( wxActivateEvent& aEvent );

    /// Sets the frame's canvas type from the settings and the process-wide fallback.
    virtual void pickCanvasType();

    /// Stores aCanvasType in the common settings, for the frame types that keep it.
    bool saveCanvasTypeSetting( CANVAS_TYPE aCanvasType );

    void onDpiChanged( wxDPIChangedEvent& aEvent );

    /// The tool manager's common tools; null without a tool manager or without that tool.
    COMMON_TOOLS* commonTools() const;

    /// Places the message panel under the other windows of the frame.
    void createMessagePanel();

    /// Places the message panel again after its best height changed.
    void relayoutMessagePanel();

    /// The window block of aCfg (GetWindowStateSettings), also for const queries.
    WINDOW_SETTINGS* windowSettings( APP_SETTINGS_BASE* aCfg ) const
    {
        return const_cast<EDA_DRAW_FRAME*>( this )->GetWindowStateSettings( aCfg );
    }

    std::unique_ptr<LOCKFILE> m_lockFile;
    COLOR4D                   m_gridColour;
    COLOR4D                   m_backgroundColour;
    bool                      m_showSheetBorder;

    wxChoice*   m_gridSelectBox;
    wxChoice*   m_zoomSelectBox;
    wxCheckBox* m_overrideLocksCheck;

    std::unique_ptr<EDA_SEARCH_DATA> m_searchData;
    wxArrayString                    m_findHistory;
    wxArrayString                    m_replaceHistory;

    EDA_MSG_PANEL*  m_msgPanel;
    int             m_msgPanelHeight;
    COLOR_SETTINGS* m_colorSettingsCache;

    wxWindow* m_findPane;
    wxWindow* m_propertiesPane;
    wxWindow* m_netInspectorPane;

    /// Popup of the cycling hot keys, made by MakeHotkeyPopup; a child window of the frame.
    HOTKEY_CYCLE_POPUP* m_hotkeyCyclePopup = nullptr;

    CANVAS_TYPE              m_backendType;
    BASE_SCREEN*             m_screen;
    EDA_DRAW_PANEL_GAL*      m_drawPanel;
    GAL_DISPLAY_OPTIONS_IMPL m_displayOptions;
    int                      m_lastIconSize;
    bool                     m_polarCoords;

    /// A switch to the accelerated back end failed once in this process.
    static bool s_acceleratedFailed;

private:
    wxDECLARE_EVENT_TABLE();
};


/// Prints the page border and title block of one page through the drawing-sheet item list.
void PrintSheetBorder( const QOGFX::RENDER_SETTINGS* aSettings, const PAGE_INFO& aPageInfo,
                       const wxString& aSheetName, const wxString& aSheetPath, const wxString& aFileName,
                       const TITLE_BLOCK& aTitleBlock, const std::map<wxString, wxString>* aProperties,
                       int aSheetCount, const wxString& aPageNumber, double aMils2Iu, const PROJECT* aProject,
                       const wxString& aSheetLayer, bool aIsFirstPage );

#endif
