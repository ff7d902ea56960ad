#ifndef COMMON_SETTINGS_H
#define COMMON_SETTINGS_H

#include <map>
#include <string>

#include <json_settings.h>

/// Suite-wide settings shared by every program and module.
class COMMON_SETTINGS : public JSON_SETTINGS
{
public:
    COMMON_SETTINGS();
    ~COMMON_SETTINGS() override;

    struct APPEARANCE
    {
        int  icon_scale = 0;         ///< quarters of the normal icon size; 0 follows the display
        double canvas_scale = 0.0; ///< drawing canvases' scale factor; 0 or less follows the display
    } m_Appearance;

    struct AUTO_BACKUP
    {
        int  auto_save_interval = 600; ///< seconds; 0 or less turns auto-save off
    } m_Backup;

    struct SYSTEM
    {
        bool restore_last_session = true;
        int  language = 0;
    } m_System;

    // Local API and outside plugins.
    bool     m_ApiServerEnabled = true;  ///< the local API server is to run
    wxString m_PythonInterpreterPath;    ///< interpreter for outside Python plugins

    // Version control.
    bool     m_GitTrackingEnabled = true;  ///< git tracking of the project tree
    int      m_GitRemoteUpdateMinutes = 5; ///< minutes between remote fetches; 0 or less: none
    bool     m_GitUseDefaultValues = true; ///< commits take the author of the git configuration
    wxString m_GitAuthorName;
    wxString m_GitAuthorEmail;

    // Housekeeping.
    int m_Clear3DCacheAfterDays = 30; ///< 0 keeps the 3D model cache for ever

    /// Prompts the user asked not to see again.
    struct SUPPRESSED_PROMPTS
    {
        bool zone_fill_warning = false;
        bool env_var_overwrite_warning = false;
        bool scaled_3d_models_warning = false;
        bool data_collection_prompt = false;
        bool unsaved_project_warning = false;
        bool library_table_migration_prompt = false;
    } m_SuppressedPrompts;

    /// Path variables the user defined (Configure Paths), by name; those the process environment
    /// defines at start take the environment's value instead.
    struct ENVIRONMENT
    {
        std::map<wxString, wxString> vars;
    } m_Env;

    /// Remembered dialog states: dialog key to (control name to value).
    std::map<std::string, std::map<std::string, nlohmann::json>> m_SavedDialogStates;

    // Rendering and look.
    int    m_CanvasBackend = 1;         ///< 1 accelerated, 2 fallback; 0 counts as accelerated
    int    m_Antialiasing = 0;          ///< 0 none, 1 fast, 2 high quality
    int    m_IconTheme = 2;             ///< 0 light, 1 dark, 2 automatic
    int    m_AppTheme = 2;              ///< 0 light, 1 dark, 2 automatic
    int    m_ToolbarIconSize = 24;      ///< pixels: 16, 24 or 32
    bool   m_ShowMenuIcons = true;
    bool   m_ScaleFontsWithIcons = false;
    bool   m_ShowEditorScrollbars = false;
    bool   m_AlternateTableRows = true;
    bool   m_CustomCursors = true;
    double m_ZoomCorrection = 1.0;      ///< canvas zoom factor that makes 100 % true to size
    double m_HighContrastDimming = 0.8; ///< 0..1, how far high-contrast mode dims other layers

    // Helper programs.
    wxString m_TextEditorPath;
    wxString m_FileManagerCommand;      ///< command run to show a folder; "%F" stands for it
    wxString m_PdfViewerPath;
    bool     m_UseSystemPdfViewer = true;

    // Editing and input.
    bool m_WarpToAnchorOnMove = true;
    bool m_HotkeysActImmediately = true;
    bool m_RaiseEditorUnderMouse = false;
    bool m_HotkeyTogglePopup = true;

    // Session and project backups.
    bool      m_ReopenFilesOnLaunch = true;
    int       m_FileHistoryLength = 9;
    bool      m_AutoBackup = true;      ///< project history kept on save
    int       m_BackupFormat = 0;       ///< 0 incremental, 1 zip archives
    int       m_BackupLocation = 0;     ///< 0 project folder, 1 user data folder
    long long m_BackupSizeLimit = 0;    ///< bytes, 0 = no limit

    // Pointing devices: canvases' pan, zoom, drag and scroll gestures, and the 3D mouse.
    bool m_CenterOnZoom = true;
    bool m_AutoPan = true;
    bool m_ZoomAcceleration = false;
    int  m_ZoomSpeed = 5;       ///< 1 to 10
    bool m_ZoomSpeedAuto = true;
    int  m_AutoPanSpeed = 5;    ///< 1 to 10
    int  m_DragLeft = 0;        ///< a DRAG_GESTURE_ACTION
    int  m_DragMiddle = 2;
    int  m_DragRight = 2;
    int  m_MotionPanModifier = 0;    ///< key code, 0 for none
    int  m_ScrollModifierZoom = 0;   ///< key code with which vertical scrolling zooms
    int  m_ScrollModifierPanH = 308; ///< ... pans left/right
    int  m_ScrollModifierPanV = 306; ///< ... pans up/down
    bool m_ReverseScrollZoom = false;
    bool m_ReverseScrollPanH = false;
    bool m_HorizontalPan = false;
    int  m_SpaceMouseRotateSpeed = 5; ///< 1 to 10
    int  m_SpaceMousePanSpeed = 5;    ///< 1 to 10
    bool m_SpaceMouseReverseRotate = false;
    bool m_SpaceMouseReversePanY = false;
    bool m_SpaceMouseReversePanX = false;
    bool m_SpaceMouseReverseZoom = false;

    /// The package manager's window.
    struct PACKAGE_MANAGER
    {
        int sash_pos = 380; ///< width of the package list beside the details, in pixels
    } m_PackageManager;

    struct SESSION
    {
        bool remember_document_state = true;
    } m_Session;

    /// Pages of the maker's web site that the programs open in the browser.
    struct WEB_PAGES
    {
        wxString documentation; ///< the documentation
        wxString new_issue;     ///< the form for a new problem report; takes the query key "body"
        wxString contribute;    ///< how to contribute, on the code host

        // Pages linked from the about dialog.
        wxString website;       ///< the maker's website
        wxString code_host;     ///< the maker's organisation page on the code host
        wxString license;       ///< the license text

        /// Base URL of the maker's web service (no trailing slash); its endpoints are paths below it.
        wxString site_base_url;
        wxString terminal_font; ///< symbols web font of the shell tabs (woff2); empty for none
    } m_WebPages;

    /// Outside programs of the agent.
    struct AGENT
    {
        wxString claude_code_program; ///< the Claude Code program: a name looked for, or a path
        wxString tool_server_version; ///< version of the tool server package that "uvx" runs
        wxString parts_search_url; ///< the parts-search tool server; empty: its tools are not offered
    } m_Agent;

    bool m_ShowAgentDiffOverlays = true;       ///< the agent's pending changes are shown on the canvases
    bool m_FollowAgentSheetNavigation = false; ///< the editor's view follows the agent to another sheet

    /// The web pages of the program's common settings, or the defaults when there are none.
    static const WEB_PAGES& CurrentWebPages();

    /// The agent settings of the program's common settings, or the defaults when there are none.
    static const AGENT& CurrentAgent();

    /// The configured base URL of the maker's web service, as UTF-8.
    static std::string SiteBaseUrl();
};

#endif
