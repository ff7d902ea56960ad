#ifndef EDA_BASE_FRAME_H
#define EDA_BASE_FRAME_H

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>
#include <wx/aui/framemanager.h>
#include <wx/filename.h>
#include <wx/frame.h>

#include <frame_type.h>
#include <origin_transforms.h>
#include <qoway_holder.h>
#include <tool/tools_holder.h>
#include <undo_redo_container.h>
#include <units_provider.h>

class ACTION_MENU;
class ACTION_TOOLBAR;
class TOOL_INTERACTIVE;
struct ACTION_CONDITIONS;
class APP_SETTINGS_BASE;
class FILE_HISTORY;
class SEARCH_STACK;
class TOOL_ACTION;
class TOOLBAR_SETTINGS;
class SETTINGS_MANAGER;
class WX_INFOBAR;
class wxDropFilesEvent;
class wxMenuBar;
class wxTimer;
class wxTimerEvent;
struct WINDOW_PLACEMENT;
struct WINDOW_SETTINGS;
enum class INFOBAR_MESSAGE_TYPE;
enum class TOOLBAR_LOC;

/// Sent by a frame, processed on the frame itself, after its user units changed. The client data
/// is the frame; the integer value is the new units.
wxDECLARE_EVENT( EDA_EVT_UNITS_CHANGED, wxCommandEvent );

/// Makes a toolbar control as a child of the toolbar and adds it there.
typedef std::function<void( ACTION_TOOLBAR* )> ACTION_TOOLBAR_CONTROL_FACTORY;

/// Base of every top-level frame: the toolkit frame, its tool framework, the switchboard it works
/// with, the user units with the internal-unit scale, the pane layout, the toolbars built from the
/// frame's toolbar settings, the window state, recent files, auto-save and the info bar.
class EDA_BASE_FRAME : public wxFrame, public TOOLS_HOLDER, public QOWAY_HOLDER, public UNITS_PROVIDER,
                       public UNDO_REDO_HISTORY
{
public:
    EDA_BASE_FRAME( wxWindow* aParent, FRAME_T aFrameType, const wxString& aTitle,
                    const wxPoint& aPos, const wxSize& aSize, long aStyle,
                    const wxString& aFrameName, QOWAY* aQoway, const EDA_IU_SCALE& aIuScale );

    ~EDA_BASE_FRAME() override;

    FRAME_T GetFrameType() const { return m_frameType; }

    /// Changes the user units and tells the frame's listeners through EDA_EVT_UNITS_CHANGED.
    void SwitchUserUnits( EDA_UNITS aUnits );

    /// Brings what the frame shows up to date after a change of the user units.
    virtual void RefreshAfterUnitsChange() {}

    /// Builds and shows the modal "Preferences" dialog, opening on aStartPage (a translated page
    /// caption, under the group captioned aStartParentPage when that is not empty) or, with an
    /// empty aStartPage, on the page shown last. Applies the result on OK.
    void ShowPreferences( wxString aStartPage, wxString aStartParentPage );

    /// The Preferences menu command: the dialog on its remembered page.
    void ShowPreferencesFromMenu( wxCommandEvent& aEvent );

    /// An item of the language menu: hands its id to the switchboard.
    void OnLanguageMenu( wxCommandEvent& aEvent );

    /// The window that receives the frame's tool input, or null.
    wxWindow* GetToolCanvas() const override { return nullptr; }

    /// Switches between metric and imperial user units; nothing here.
    virtual void ToggleUnitsSystem() {}

    /// The frame's own coordinate transforms; the identity here.
    virtual ORIGIN_TRANSFORMS& GetCoordinateTransforms() { return m_coordTransforms; }

    /// Traces the key event, then lets it go on.
    virtual void OnCharHook( wxKeyEvent& aEvent );

    virtual void OnFrameMove( wxMoveEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnSize( wxSizeEvent& aEvent ) { aEvent.Skip(); }

    /// Name under which the frame's state is kept: the override when set, else the window name.
    virtual wxString GetSettingsName() const;

    /// Brings the status bar fields up to date.
    virtual void RefreshStatusFields() {}

    virtual void RefreshTitle() {}

    virtual bool IsDocumentModified() const { return false; }

    // ---- Content state read by the editor conditions (undo and redo counts: UNDO_REDO_HISTORY) ----

    /// Whether the frame's content is modified; never here.
    virtual bool IsContentModified() const { return false; }

    /// Drops the frame's reference to a toolbar control that goes away.
    virtual void ForgetToolbarControl( int aId ) {}

    /// Re-reads the icon theme and rebuilds the menu bar.
    virtual void ApplyThemeChange();

    /// Whether the frame runs as a modal window; a modal frame is not destroyed by its close.
    virtual bool IsModal() const { return false; }

    /// Writes aText into the first field of the status bar.
    void ShowStatusText( const wxString& aText );

    /// Whether aFileName (a file, or a folder without name and extension) can be written. When it
    /// cannot and aVerbose is set, the reason is shown in an error dialog.
    bool IsWritable( const wxFileName& aFileName, bool aVerbose = true );

    /// Folders in which the frame's module looks for its files (its module record's).
    virtual SEARCH_STACK& ModuleSearchPaths();

    /// Help name of the frame's module record.
    virtual wxString ModuleHelpName();

    /// Shows the current tool again and rebuilds the menu bar in the new language.
    void ShowChangedLanguage() override;

    /// Applies changed common settings: the tools' input settings and hot keys, the API server,
    /// the local history, the icon theme, the menu bar and the toolbars.
    void CommonSettingsChanged( int aFlags ) override;

    // ---- Toolbars ----

    /// Rebuilds the toolbars of locations 1, 0, 2 and 3 from the frame's toolbar settings.
    virtual void RecreateToolbars();

    /// The toolbar of aLocation, or null.
    ACTION_TOOLBAR* GetToolbar( TOOLBAR_LOC aLocation ) const;

    TOOLBAR_SETTINGS* GetToolbarSettings() const { return m_toolbarSettings; }

    /// The application's title as this frame names it.
    const wxString& GetApplicationTitle() const { return m_applicationTitle; }

    /// Extension (without dot) of dropped files the frame accepts, and the action that opens them.
    const std::map<wxString, const TOOL_ACTION*>& GetAcceptedExtensions() const { return m_acceptedExtensions; }

    // ---- Frame base operations the topics below rely on ----

    /// The frame's program settings: those of its module's record; null when there are none.
    virtual APP_SETTINGS_BASE* config() const;

    /// File name of the frame's current document; empty when there is none.
    virtual wxString CurrentDocumentPath() const { return wxEmptyString; }

    /// Rebuilds the menu bar from the event loop (unless the frame is closing by then).
    void ReCreateMenuBar();

    /// Keeps the enable, check and show states of menu id aId up to date with aConditions; a
    /// later call for the same id replaces them (RegisterUIUpdateHandler).
    void BindCommandConditions( int aId, const ACTION_CONDITIONS& aConditions );

    /// Appends the "Set Language" submenu to aMasterMenu.
    void AddLanguageSubmenu( ACTION_MENU* aMasterMenu, TOOL_INTERACTIVE* aControlTool );

    /// The frame has accepted a close.
    bool IsClosing() const { return m_closing; }

    // ---- Close that ends a session ----

    /// Marks the frame's next close as one that ends the session, so that its document is recorded
    /// as still open; the project manager sets it on peer editors before it closes them.
    void SetSessionEnding( bool aEnding = true ) { m_sessionEnding = aEnding; }
    bool IsSessionEnding() const { return m_sessionEnding; }

    // ---- Toolbar controls ----

    /// Registers the maker of the toolbar control named aName; a name keeps its first maker.
    void AddToolbarControlFactory( const std::string& aName, const ACTION_TOOLBAR_CONTROL_FACTORY& aFactory );

    /// The maker registered under exactly aName, or null.
    ACTION_TOOLBAR_CONTROL_FACTORY* FindToolbarControlFactory( const std::string& aName );

    // ---- Window state and frame settings (eda_base_frame_window.cpp) ----

    /// Restores the placement, pane layout, recent folder and recent files kept in aCfg.
    virtual void LoadSettings( APP_SETTINGS_BASE* aCfg );

    /// Records the window block, the document state and the recent files in aCfg.
    virtual void SaveSettings( APP_SETTINGS_BASE* aCfg );

    /// The window block of aCfg.
    virtual WINDOW_SETTINGS* GetWindowStateSettings( APP_SETTINGS_BASE* aCfg );

    /// Applies a saved placement, corrected for the displays there are now.
    virtual void LoadWindowState( const WINDOW_PLACEMENT& aPlacement );

    /// When open files are remembered, restores the window state the project's local settings keep
    /// for aFileName (name with extension); does nothing when none is kept.
    void LoadWindowStateForFile( const wxString& aFileName );

    /// Writes the frame's placement, pane layout and recent folder into aCfg; nothing while the
    /// frame is iconised.
    void SaveWindowSettings( WINDOW_SETTINGS* aCfg );

    /// Remembers the placement before maximising.
    void OnMaximize( wxMaximizeEvent& aEvent );

    // ---- Recent-files history (eda_base_frame_history.cpp) ----

    /// The file of a recent-files menu id, or an empty text when the file is gone (the user is
    /// asked whether it leaves the list). aFileType is a description for the caller's use.
    wxString GetFileFromHistory( int cmdId, const wxString& aFileType, FILE_HISTORY* aFileHistory = nullptr );

    /// Adds aFullFileName to aFileHistory (the frame's own when null) and refreshes the menu bar.
    void UpdateFileHistory( const wxString& aFullFileName, FILE_HISTORY* aFileHistory = nullptr );

    /// Empties the frame's recent-files list and refreshes the menu bar.
    virtual void ClearFileHistory();

    /// Empties the frame's recent-files list when the frame keeps one.
    void ForgetRecentFiles() override;

    FILE_HISTORY* GetFileHistory() const { return m_fileHistory.get(); }

    // ---- Auto-save and recovery (eda_base_frame_autosave.cpp) ----

    /// Starts the auto-save timer when unsaved changes appear and stops it when they are gone.
    bool ProcessEvent( wxEvent& aEvent ) override;

    virtual void MarkContentModified() { m_contentModified = true; }
    virtual bool HasUnsavedChanges() { return m_contentModified; }

    /// Saves through the project's local history; true when nothing further is needed.
    virtual bool RunAutoSave();

    /// Offers the recovery of auto-save files that an earlier run left for aFiles of the project
    /// in aProjectPath, and carries out the user's choice.
    void CheckForAutosaveFiles( const wxString& aProjectPath, const std::vector<wxString>& aFiles );

    // ---- Info bar and pane layout (eda_base_frame_infobar.cpp) ----

    /// Creates the info bar and docks it at the top of the pane layout.
    void AddInfoBarPane();

    /// Completes the first layout with the info bar hidden.
    void FinishPaneLayout();

    /// Re-applies the saved pane layout and shows every toolbar pane.
    void RestorePaneLayout();

    /// aType is GENERIC unless given.
    void ShowErrorInInfoBar( const wxString& aMessage, bool aShowCloseButton = false,
                             INFOBAR_MESSAGE_TYPE aType = INFOBAR_MESSAGE_TYPE() );

    /// aCallback, when not empty, runs when the message is dismissed.
    void ShowErrorInInfoBar( const wxString& aMessage, bool aShowCloseButton, std::function<void()> aCallback );

    void ShowWarningInInfoBar( const wxString& aMessage, bool aShowCloseButton = false );
    void ShowInfoInInfoBar( const wxString& aMessage, bool aShowCloseButton = false );

    WX_INFOBAR* GetInfoBar() const { return m_infoBar; }

    wxAuiManager& GetAuiManager() { return m_auiManager; }

    // ---- Menus, toolbars, UI conditions, about box and dropped files
    //      (eda_base_frame_menus.cpp, eda_base_frame_drop.cpp) ----

    /// Refits the controls of every toolbar to their best widths.
    virtual void RefitToolbarControls();

    /// Makes every toolbar icon of the pane layout again, after the icon theme or size changed.
    virtual void RefreshAllToolbarBitmaps();

    /// Shows aAction on the toolbar group that holds it, on every toolbar.
    void SelectToolbarAction( const TOOL_ACTION& aAction );

    /// Limits each toolbar's pane to the toolbar's current size.
    void UpdateToolbarPaneSizes();

    /// Appends the standard "Help" menu to aMenuBar.
    void AppendHelpMenu( wxMenuBar* aMenuBar );

    /// Where aAction sits in the menu bar, as "Run: <menu> > <item>", or "Run: <name>".
    wxString RunCommandDescription( const TOOL_ACTION& aAction );

    using TOOLS_HOLDER::RegisterUIUpdateHandler;
    using TOOLS_HOLDER::UnregisterUIUpdateHandler;

    /// Answers update-UI events of aId from aConditions (a copy taken now); replaces an earlier
    /// registration of the id.
    void RegisterUIUpdateHandler( int aId, const ACTION_CONDITIONS& aConditions ) override;

    /// Drops the conditions of aId; nothing when there are none.
    void UnregisterUIUpdateHandler( int aId ) override;

    /// Sets enable, show, check and (undo and redo) text of aEvent from aConditions, evaluated on
    /// aFrame's current selection. A condition that throws leaves the event skipped.
    static void EvaluateUIConditions( wxUpdateUIEvent& aEvent, EDA_BASE_FRAME* aFrame,
                                      ACTION_CONDITIONS aConditions );

    /// The About menu command: the about dialog for this frame.
    void ShowAboutFromMenu( wxCommandEvent& aEvent );

    /// Opens the dropped files whose extensions the frame accepts; derived frames bind it to the
    /// drop event.
    virtual void CollectDroppedFiles( wxDropFilesEvent& aEvent );

protected:
    // ---- Menus, toolbars, UI conditions and dropped files ----

    /// Registers the frame's own item conditions: the check marks of the language menu here.
    virtual void setupUIConditions();

    /// Calls the handler registered for the event's id; skips the event when there is none.
    void DispatchUpdateUI( wxUpdateUIEvent& aEvent );

    /// Opens each file of m_droppedFiles with the action accepted for its extension.
    virtual void OpenAcceptedFiles();

    std::map<int, std::function<void( wxUpdateUIEvent& )>> m_uiUpdateHandlers;
    bool                                                   m_uiUpdateDispatcherBound = false;
    std::vector<wxFileName>                                m_droppedFiles;

    // ---- Close flow ----

    /// Answers a close request: refused while a blocking dialog is open or AllowClose says no;
    /// otherwise saves the settings, runs PerformClose and destroys the frame unless modal.
    void HandleCloseRequest( wxCloseEvent& aEvent );

    /// Whether the frame may close now; it may veto aEvent's close by returning false.
    virtual bool AllowClose( wxCloseEvent& aEvent ) { return true; }

    /// The frame's own work once a close is accepted and its settings are saved.
    virtual void PerformClose() {}

    virtual void HandleIconize( wxIconizeEvent& aEvent ) {}

    /// Hands menu open, close and highlight events to the tool dispatcher when there is one.
    void ForwardMenuEvent( wxMenuEvent& aEvent );

    /// Deletes the action set, tool manager and tool dispatcher and clears their pointers.
    void destroyToolFramework();

    void OnSysColourChange( wxSysColourChangedEvent& aEvent );
    void OnIconize( wxIconizeEvent& aEvent );

    ORIGIN_TRANSFORMS m_coordTransforms;
    wxString          m_settingsName;  ///< overrides the window name in GetSettingsName
    SETTINGS_MANAGER* m_settingsStore;

    // ---- Frame base operations the topics below rely on ----

    virtual void doReCreateMenuBar() {}

    /// ReCreateMenuBar and a repaint of the current menu bar, when the frame has one.
    void recreateMenuBarIfAny();

    /// Registers the factories of toolbar controls; runs before the toolbars are built.
    virtual void configureToolbars() {}

    /// Deletes the toolbar of aLocation; the next rebuild makes a new one.
    void deleteToolbar( TOOLBAR_LOC aLocation );

    TOOLBAR_SETTINGS*                      m_toolbarSettings;
    std::array<ACTION_TOOLBAR*, 4>         m_toolbars;
    std::map<wxString, const TOOL_ACTION*> m_acceptedExtensions;
    wxString                               m_applicationTitle;

    bool m_closing;        ///< the frame has accepted a close
    bool m_sessionEnding;  ///< the close came from the desktop session ending

    std::map<std::string, ACTION_TOOLBAR_CONTROL_FACTORY> m_toolbarControlFactories;

    // ---- Window state and frame settings ----

    /// Moves and shrinks the frame into the client area of its display.
    void ensureWindowIsOnScreen();

    wxPoint                         m_windowPos;
    wxSize                          m_windowSize;
    bool                            m_maximizeIfDefaultSize;
    int                             m_displayNumber;
    wxPoint                         m_restorePos;
    wxSize                          m_restoreSize;
    wxString                        m_savedPerspective;
    std::unique_ptr<nlohmann::json> m_auiLayoutState;
    wxString                        m_lastFolder;

    // The hotkeys page starts its file choosers in the frame's last folder and moves it.
    friend class PANEL_HOTKEYS_EDITOR;

    // ---- Recent-files history ----

    std::unique_ptr<FILE_HISTORY> m_fileHistory;

    // ---- Auto-save and recovery ----

    static constexpr int AUTOSAVE_TIMER_ID = 5999;

    void HandleAutoSaveTimer( wxTimerEvent& aEvent );

    bool                     m_autoSaveSupported;
    bool                     m_autoSaveArmed;
    bool                     m_contentModified;
    std::unique_ptr<wxTimer> m_autoSaveTimer;

    // ---- Info bar and pane layout ----

    wxAuiManager m_auiManager;
    WX_INFOBAR*  m_infoBar;

private:
    FRAME_T m_frameType;

    wxDECLARE_EVENT_TABLE();
};

#endif
