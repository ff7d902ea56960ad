#ifndef APP_SETTINGS_H
#define APP_SETTINGS_H

#include <memory>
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
