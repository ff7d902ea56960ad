#ifndef SETTINGS_MANAGER_H
#define SETTINGS_MANAGER_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/debug.h>
#include <wx/string.h>

#include <json_settings.h>

class COLOR_SETTINGS;
class JSON_SETTINGS;
class COMMON_SETTINGS;
class PROJECT;
class REPORTER;
class QOWAY;

/// Owns every settings object of the process and the open projects.
class SETTINGS_MANAGER
{
public:
    explicit SETTINGS_MANAGER( bool aHeadless = false );
    ~SETTINGS_MANAGER();

    /// Takes ownership of aSettings, points it at the settings folder and loads it when asked.
    JSON_SETTINGS* registerSettings( JSON_SETTINGS* aSettings, bool aLoadNow = true );

    template <typename T>
    T* RegisterSettings( T* aSettings, bool aLoadNow = true )
    {
        return static_cast<T*>( registerSettings( aSettings, aLoadNow ) );
    }

    /// First registered settings object of type T, or null.
    template <typename T>
    T* GetAppSettings() const
    {
        for( const auto& s : m_settings )
        {
            if( T* t = dynamic_cast<T*>( s.get() ) )
                return t;
        }

        return nullptr;
    }

    /// The registered settings object of type T, which the program registers as aName; null, with
    /// a debug assertion, when it was never registered.
    template <typename T>
    T* GetAppSettings( const char* aName ) const
    {
        T* settings = GetAppSettings<T>();
        wxASSERT_MSG( settings, wxString::Format( wxS( "Tried to GetAppSettings before registering: %s" ), aName ) );
        return settings;
    }

    void Load();
    void Load( JSON_SETTINGS* aSettings );

    /// Writes every registered settings object that changed.
    void Save();
    void Save( JSON_SETTINGS* aSettings );

    /// Puts every registered settings object back to its defaults (nothing is written).
    void ResetToDefaults();

    /// Every registered settings object's state and the bytes of every file directly in the
    /// user settings folder, taken at one moment.
    struct SNAPSHOT
    {
        std::vector<std::pair<JSON_SETTINGS*, JSON_SETTINGS::STATE>> states;
        std::map<wxString, std::string>                               files; ///< full path -> bytes
    };

    SNAPSHOT TakeSnapshot() const;

    /// Puts the settings back as aSnapshot found them, in memory and on disk: changed files get
    /// their old bytes, files made since go again. Objects registered since are left alone.
    void RestoreSnapshot( const SNAPSHOT& aSnapshot );

    /// Empties the recent-file history of every registered program settings object and writes
    /// the ones that held any.
    void ClearFileHistory();

    /// Optionally writes aSettings, then releases (destroys) it.
    void FlushAndRelease( JSON_SETTINGS* aSettings, bool aSave = true );

    COMMON_SETTINGS* GetCommonSettings() const { return m_commonSettings; }

    /// The colour theme named aName ("user" is the user's own), made and loaded on first use. The
    /// manager keeps it for the rest of its life.
    COLOR_SETTINGS* GetColorSettings( const wxString& aName = wxS( "user" ) );

    /// Reads every colour theme in use again from its file (after themes were installed).
    void ReloadColorSettings();

    /// Folder in which aSettings is kept (the user settings folder).
    wxString GetPathForSettingsFile( JSON_SETTINGS* aSettings ) const;

    /// The user settings folder: $XDG_CONFIG_HOME/orvil, else ~/.config/orvil.
    static wxString GetUserSettingsPath();

    bool IsOK() const { return m_ok; }

    // Projects

    /// Opens the project file aFullPath (or makes a new in-memory project for a missing file).
    bool LoadProject( const wxString& aFullPath, bool aSetActive = true );
    bool UnloadProject( PROJECT* aProject, bool aSave = true );
    bool SaveProject( const wxString& aFullPath = wxEmptyString, PROJECT* aProject = nullptr );

    std::vector<wxString> GetOpenProjects() const;
    PROJECT*              GetProject( const wxString& aFullPath ) const;
    bool                  IsProjectOpen() const;

    /// The active project; an empty default project when none is open.
    PROJECT& Prj() const;

    void TriggerBackupIfNeeded( REPORTER& aReporter ) const {}

    /// The switchboard of the program, for settings that reach the program's frames.
    void   SetQoway( QOWAY* aQoway ) { m_qoway = aQoway; }
    QOWAY* GetQoway() const { return m_qoway; }

private:
    std::vector<std::unique_ptr<JSON_SETTINGS>> m_settings;
    COMMON_SETTINGS*                            m_commonSettings;
    std::vector<std::unique_ptr<PROJECT>>       m_projects;
    std::vector<COLOR_SETTINGS*>                m_colorSettings; ///< also in m_settings
    bool                                        m_headless;
    bool                                        m_ok;
    QOWAY*                                      m_qoway = nullptr;
};

#endif
