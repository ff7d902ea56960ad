#ifndef MODULE_INFO_H
#define MODULE_INFO_H

#include <wx/string.h>

#include <search_stack.h>

class APP_SETTINGS_BASE;

/// Describes one program or loadable module: name, settings object, help name and search paths.
class MODULE_INFO
{
public:
    /// aName is a static text; the record does not own it.
    explicit MODULE_INFO( const char* aName );
    ~MODULE_INFO() = default;

    const char* GetName() const { return m_name; }

    /// The settings object once registered; owned by the settings store.
    APP_SETTINGS_BASE* GetSettings() const { return m_settings; }
    void               SetSettings( APP_SETTINGS_BASE* aSettings ) { m_settings = aSettings; }

    /// Sets the help name to the record's name, decoded from UTF-8.
    void            SetupHelpName();
    const wxString& GetHelpName() const { return m_helpName; }

    /// Writes the settings object to its file and releases it; nothing without one.
    void ReleaseSettings();

    SEARCH_STACK&       SearchPaths() { return m_searchPaths; }
    const SEARCH_STACK& SearchPaths() const { return m_searchPaths; }

private:
    const char*        m_name;
    APP_SETTINGS_BASE* m_settings;
    wxString           m_helpName;
    SEARCH_STACK       m_searchPaths;
};

// Names of the suite's programs, as the launcher and the execute action know them.
extern const wxString FOTMAP_EXE;
extern const wxString BRAYCE_EXE;
extern const wxString TESMOR_EXE;
extern const wxString GLENVO_EXE;
extern const wxString PIXMOLD_EXE;
extern const wxString NUMORO_EXE;
extern const wxString PAGRIN_EXE;
extern const wxString AGENT_EXE;

#endif
