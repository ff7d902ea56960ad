#ifndef APP_SETTINGS_H
#define APP_SETTINGS_H

#include <memory>
#include <utility>
#include <vector>

#include <grid_settings.h>
#include <json_settings.h>

/// Position, size and state of one frame window.
struct WINDOW_PLACEMENT
{
    bool     maximized = false;
    int      width = 0;
    int      height = 0;
    int      x = 0;
    int      y = 0;
    unsigned display = 0; ///< index of the display the window was on
};

/// What a frame remembers of itself between sessions.
struct WINDOW_SETTINGS
{
    WINDOW_SETTINGS();
    ~WINDOW_SETTINGS();

    WINDOW_PLACEMENT placement;
    wxString         recentFolder;
    wxString         perspective;

    /// Pane state; null when there is none. Kept in memory only.
    std::unique_ptr<nlohmann::json> paneState;

    std::vector<double> zoom_factors;

    // Grid and cursor of a drawing frame.
    GRID_SETTINGS   grid;
    CURSOR_SETTINGS cursor;
};

/// Settings of one program or module.
class APP_SETTINGS_BASE : public JSON_SETTINGS
{
public:
    APP_SETTINGS_BASE( const wxString& aFilename, int aSchemaVersion );

    // ---- What a drawing frame keeps: units, undo depth, find and replace, plug-in buttons ----

    struct UNITS_STATE
    {
        int units = 1;               ///< EDA_UNITS of the frame
        int last_metric_units = 1;   ///< metric units the user chose last
        int last_imperial_units = 5; ///< imperial units the user chose last
    } m_Units;

    int m_MaxUndoItems = 0; ///< undo and redo depth; 0 keeps everything

    struct FIND_REPLACE
    {
        wxString              find_string;
        wxString              replace_string;
        int                   match_mode = 0; ///< EDA_SEARCH_MODE
        bool                  match_case = false;
        bool                  replace_mode = false;
        std::vector<wxString> find_history;
        std::vector<wxString> replace_history;
    } m_FindReplace;

    /// Plug-in action identifiers in the user's toolbar order, each with whether its button shows.
    std::vector<std::pair<wxString, bool>> m_PluginActions;

    struct FILE_HISTORY
    {
        std::vector<wxString> files;
    } m_System;

    WINDOW_SETTINGS m_Window;

    /// Toolbar layouts stored in the toolbar settings file replace the built-in ones.
    bool m_CustomToolbars = false;

    /// The grids a drawing frame offers when its settings hold none.
    virtual std::vector<GRID> DefaultGridSizeList() const;

protected:
    /// Binds a window block under aPrefix ("window").
    void addParamsForWindow( WINDOW_SETTINGS* aWindow, const std::string& aPrefix );
};

#endif
