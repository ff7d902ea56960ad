#ifndef PGM_BASE_H
#define PGM_BASE_H

#include <atomic>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <wx/string.h>

class wxApp;
class wxWindow;
class wxStatusBar;
class wxSingleInstanceChecker;
class SETTINGS_MANAGER;
class COMMON_SETTINGS;
class LIBRARY_MANAGER;
class ORVIL_API_SERVER;
class API_PLUGIN_MANAGER;
class QOWAY;
class BACKGROUND_JOBS_MONITOR;

typedef std::map<wxString, wxString> ENV_VAR_MAP;

/// The host program's object: settings store, API server and process-wide flags.
class PGM_BASE
{
public:
    PGM_BASE();
    virtual ~PGM_BASE();

    PGM_BASE( const PGM_BASE& ) = delete;
    PGM_BASE& operator=( const PGM_BASE& ) = delete;

    /// The platform asks the program to open aFileName (a file dropped on its icon, say).
    virtual void MacOpenFile( const wxString& aFileName ) {}

    /// Creates the settings store and API server; false when the settings folder is unusable.
    virtual bool InitPgm( bool aHeadless = false, bool aSkipPyInit = false, bool aIsUnitTest = false );

    /// Releases what InitPgm made. Safe to call twice.
    virtual void Destroy();

    virtual void HideSplash() {}

    virtual SETTINGS_MANAGER& GetSettingsManager() const;
    SETTINGS_MANAGER&         GetSettingsStore() const { return GetSettingsManager(); }
    bool                      HasSettingsManager() const { return m_settingsManager != nullptr; }

    virtual COMMON_SETTINGS* GetCommonSettings() const;
    virtual void             SaveCommonSettings();

    /// Toolkit id of the user-interface language.
    virtual int GetSelectedLanguageIdentifier() const { return m_languageId; }

    /// Makes aLanguage (a toolkit id; wxLANGUAGE_DEFAULT: the system's) the user-interface language.
    void SetLanguageIdentifier( int aLanguage ) { m_languageId = aLanguage; }

    /// The user-interface language as a tag such as "en-US" (the system's for the default).
    wxString GetLanguageTag() const;

    virtual bool IsGUI() const { return m_isGui; }
    void         SetGUI( bool aGui ) { m_isGui = aGui; }

    virtual void HandleAssert( const wxString& aFile, int aLine, const wxString& aFunc,
                               const wxString& aCond, const wxString& aMsg );
    virtual void HandleException( std::exception_ptr aException, bool aUnhandled = false );

    const ENV_VAR_MAP& GetLocalEnvVariables() const { return m_localEnvVariables; }
    void               SetLocalEnvVariable( const wxString& aName, const wxString& aValue );

    /// The local path variables for editing in place; SetLocalEnvVariables applies them.
    ENV_VAR_MAP& GetLocalEnvVariables() { return m_localEnvVariables; }

    /// Puts every local variable into the process environment and stores those the environment
    /// did not define in the common settings, which the next start reads back.
    virtual void SetLocalEnvVariables();

    /// True when the process environment defined aName, so that it overrides the local value.
    bool IsLocalEnvVarExternal( const wxString& aName ) const { return m_externalEnvVars.count( aName ) > 0; }
    void SetLocalEnvVarExternal( const wxString& aName, bool aExternal );

    /// The program's library tables.
    virtual LIBRARY_MANAGER& GetLibraryManager();

    wxApp& App();

    /// The configured text editor command (else the EDITOR variable's); with aCanShowFileChooser
    /// and none configured, the user is asked to pick one. May be empty.
    virtual const wxString& GetTextEditor( bool aCanShowFileChooser = true );

    /// Uses aEditor as the user's text editor, also in the common settings; empty: none chosen.
    void SetTextEditor( const wxString& aEditor );

    /// Lets the user pick an editor program, starting at aDefaultEditor; empty when none was picked.
    virtual wxString AskUserForPreferredEditor( const wxString& aDefaultEditor = wxEmptyString );

    /// Replaces the editor file chooser (tests); an empty function restores it.
    void SetEditorChooser( std::function<wxString( const wxString& )> aChooser )
    {
        m_editorChooser = std::move( aChooser );
    }

    /// The PDF viewer choice, copied from and back to the common settings.
    void ReadPdfBrowserInfos();
    void WritePdfBrowserInfos();

    const wxString& GetPdfViewerPath() const { return m_pdfViewerPath; }
    void            SetPdfViewerPath( const wxString& aPath ) { m_pdfViewerPath = aPath; }

    /// True when the system's viewer is chosen, or no other viewer is named.
    bool UsesSystemPdfViewer() const { return m_useSystemPdfViewer || m_pdfViewerPath.IsEmpty(); }
    void SetUseSystemPdfViewer( bool aUseSystem ) { m_useSystemPdfViewer = aUseSystem; }

    virtual void PreloadDesignBlockLibraries( QOWAY* aQoway ) {}
    virtual void RegisterLibraryLoadStatusBar( wxStatusBar* aStatusBar ) { m_libraryLoadStatusBar = aStatusBar; }
    virtual void UnregisterLibraryLoadStatusBar( wxStatusBar* aStatusBar );

    /// The manager of the plug-ins that use the API; made on first use.
    API_PLUGIN_MANAGER& GetPluginManager() const;

    /// The program's background jobs, shown in the status bars.
    virtual BACKGROUND_JOBS_MONITOR& GetBackgroundJobsMonitor() const;

    ORVIL_API_SERVER& GetApiServer() const;
    bool              HasApiServer() const { return m_apiServer != nullptr; }

    /// Replaces the API server (deleting the previous one); null removes it.
    void SetApiServer( std::unique_ptr<ORVIL_API_SERVER> aServer );

    /// Set from the first moment the program starts ending; read from any thread.
    std::atomic<bool> m_Exiting{ false };

    /// Set when the top frame began closing.
    bool m_Quitting = false;

    /// Set when the manager frame closes; the frame base then leaves the auto-save timer alone.
    bool m_appClosing = false;

    /// Modal dialogs on screen, innermost last.
    std::vector<void*> m_ModalDialogs;

    std::unique_ptr<wxSingleInstanceChecker> m_pgm_checker;

    /// A checker of other running instances of this program for this user, its lock file in
    /// XDG_RUNTIME_DIR (the home folder when that is not set); null without an application or
    /// when the lock cannot be made.
    static std::unique_ptr<wxSingleInstanceChecker> MakeInstanceChecker();

    /// Makes m_pgm_checker when there is none yet; whether there is one now.
    bool EnsureInstanceChecker();

protected:
    /// Fills the local variables from the stored ones and the environment (see InitPgm), then
    /// gives the variables that have a default their default.
    void loadLocalEnvVariables();

    /// The variables that have a value without any setting, and their values.
    static std::map<wxString, wxString> defaultLocalEnvVariables();

    std::unique_ptr<SETTINGS_MANAGER> m_settingsManager;
    std::unique_ptr<ORVIL_API_SERVER> m_apiServer;
    ENV_VAR_MAP                       m_localEnvVariables;
    std::set<wxString>                m_externalEnvVars;
    std::unique_ptr<LIBRARY_MANAGER>  m_libraryManager;
    wxString                          m_textEditor;
    wxString                          m_pdfViewerPath;
    bool                              m_useSystemPdfViewer = true;
    std::function<wxString( const wxString& )> m_editorChooser;
    wxStatusBar*                      m_libraryLoadStatusBar = nullptr;
    int                               m_languageId;
    bool                              m_isGui;

    mutable std::unique_ptr<API_PLUGIN_MANAGER> m_pluginManager;
};

/// The program object. Every process has one; a missing one is a start-up fault.
PGM_BASE& Pgm();

/// The program object, or null before one was set.
PGM_BASE* PgmOrNull();

/// Makes aPgm the process's program object (null clears it).
void SetPgm( PGM_BASE* aPgm );

#endif
