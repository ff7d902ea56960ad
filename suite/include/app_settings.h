#ifndef APP_SETTINGS_H
#define APP_SETTINGS_H

#include <vector>

#include <json_settings.h>

/// Position, size and state of one frame window.
struct WINDOW_STATE
{
    bool     maximized = false;
    int      size_x = 0;
    int      size_y = 0;
    int      pos_x = 0;
    int      pos_y = 0;
    unsigned display = 0;
};

/// What a frame remembers of itself between sessions.
struct WINDOW_SETTINGS
{
    WINDOW_STATE state;
    wxString     mru_path;
    wxString     perspective;
    std::vector<double> zoom_factors;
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

protected:
    /// Binds a window block under aPrefix ("window").
    void addParamsForWindow( WINDOW_SETTINGS* aWindow, const std::string& aPrefix );
};

#endif
