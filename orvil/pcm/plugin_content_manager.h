#ifndef PLUGIN_CONTENT_MANAGER_H
#define PLUGIN_CONTENT_MANAGER_H

#include <atomic>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <json_schema_validator.h>
#include <nlohmann/json_fwd.hpp>
#include <wx/string.h>

#include <pcm/pcm_data.h>

class DIALOG_PCM;
class PROGRESS_REPORTER;

/// The media type asked for when fetching repository files.
extern const std::string PCM_ACCEPT_V2;


/// Ends a validation at its first violation with std::invalid_argument, naming the place.
class THROWING_ERROR_HANDLER : public JSON_SCHEMA_ERROR_HANDLER
{
public:
    void Error( const std::string& aPointer, const nlohmann::json& aInstance,
                const std::string& aMessage ) override;
};


/**
 * Engine of the plugin and content manager: where packages are installed, the list of installed
 * packages, the package schemas, downloads with a size cap and their SHA-256 checks, the package
 * repositories and the background check for package updates.
 *
 * The check runs on a thread of its own and reports the number of packages with updates through
 * the callback given at construction, on that thread: the receiver hands the number to the GUI
 * thread itself. Otherwise the manager is used by one thread at a time; failures are reported to
 * the user only while the package manager dialog is attached.
 */
class PLUGIN_CONTENT_MANAGER
{
public:
    /// Takes the number of packages that have an update; called from the update thread.
    using UPDATE_COUNT_CALLBACK = std::function<void( int aCount )>;

    /// Counts the installed packages that have an update; runs on the update thread and should
    /// return soon once aCancel is set.
    using UPDATE_COUNTER = std::function<int( const std::atomic<bool>& aCancel )>;

    using REPOSITORY_LIST = std::vector<std::pair<wxString, wxString>>;

    explicit PLUGIN_CONTENT_MANAGER( UPDATE_COUNT_CALLBACK aAvailableUpdateCallback );

    /// Stops a running update check first.
    ~PLUGIN_CONTENT_MANAGER();

    PLUGIN_CONTENT_MANAGER( const PLUGIN_CONTENT_MANAGER& ) = delete;
    PLUGIN_CONTENT_MANAGER& operator=( const PLUGIN_CONTENT_MANAGER& ) = delete;

    /// Replaces the repository list (name and address of each).
    void SetRepositoryList( const REPOSITORY_LIST& aList );
    REPOSITORY_LIST GetRepositoryList() const;

    /// Starts the background update check unless one runs.
    void RunBackgroundUpdate();

    /// When the update thread runs, cancels it and waits for it.
    void StopBackgroundUpdate();

    /// Whether an update check is running.
    bool IsUpdateRunning() const { return m_updateRunning; }

    /// Recomputes the package installation root: the versioned "3RD_PARTY" path variable, else
    /// the default. Installed entries are not read again.
    void Update3rdPartyPath();

    const wxString& Get3rdPartyPath() const { return m_3rd_party_path; }

    /// The open package manager dialog, or null; failures are reported only while it is set.
    void        SetDialogWindow( DIALOG_PCM* aDialog ) { m_dialog_window = aDialog; }
    DIALOG_PCM* GetDialogWindow() const { return m_dialog_window; }

    /// Installed packages by identifier.
    const std::map<wxString, PCM_INSTALLATION_ENTRY>& GetInstalledPackages() const { return m_installed; }

    /// Writes the installed packages to installed_packages.json in the user settings folder. The
    /// old file stays whole until the new one is complete. Failures are silent.
    void SaveInstalledPackages();

    /// Records a finished installation of aPackage at aVersion from the repository aRepositoryId
    /// (empty for a file). A pinned package stays pinned. Not saved here.
    void MarkInstalled( const PCM_PACKAGE& aPackage, const wxString& aVersion, const wxString& aRepositoryId );

    /// Set when a package that needs the API server was installed from the dialog while the server
    /// is off.
    bool IsApiEnablePending() const { return m_api_enable_pending; }

    /// Checks aJson against the version 2 package schema at aSchemaLocation; the first violation
    /// throws std::invalid_argument with the place and the reason.
    void ValidateJson( const nlohmann::json& aJson, const JSON_URI& aSchemaLocation ) const;

    /**
     * Fetches aUrl (http or https only, redirects included) into aOutput.
     *
     * @param aSizeLimit is the largest body accepted in bytes, 0 for no cap.
     * @param aAccept is the "Accept" header's value; empty sends none.
     * @return true when the whole body arrived. After a failure aOutput holds what arrived.
     */
    bool DownloadToStream( const wxString& aUrl, std::ostream* aOutput, PROGRESS_REPORTER* aReporter,
                           size_t aSizeLimit, const std::string& aAccept );

    /// Whether the SHA-256 of aStream from its position to its end, as lower-case hexadecimal
    /// text, equals aHash exactly. Reads in constant memory.
    static bool CheckStreamHash( std::istream& aStream, const wxString& aHash );

    /// Replaces how updates are counted. Without a counter no installed package is known, so
    /// the check reports 0.
    void SetUpdateCounter( UPDATE_COUNTER aCounter );

private:
    /// The cached repository aRepositoryId; throws std::out_of_range when it is not cached.
    PCM_REPOSITORY& getCachedRepository( const wxString& aRepositoryId );

    void readInstalledPackages();
    void scanInstalledFolders();

    DIALOG_PCM*                                    m_dialog_window;
    std::unique_ptr<JSON_SCHEMA_VALIDATOR>         m_schema_validator_v1;
    std::unique_ptr<JSON_SCHEMA_VALIDATOR>         m_schema_validator_v2;
    wxString                                       m_3rd_party_path;
    std::unordered_map<wxString, PCM_REPOSITORY>   m_repository_cache;
    std::map<wxString, PCM_INSTALLATION_ENTRY>     m_installed;
    bool                                           m_api_enable_pending;

    UPDATE_COUNT_CALLBACK m_availableUpdateCallback;
    UPDATE_COUNTER        m_counter;
    REPOSITORY_LIST       m_repositories;
    mutable std::mutex    m_mutex;
    std::thread           m_updateThread;
    std::atomic<bool>     m_updateRunning;
    std::atomic<bool>     m_updateCancel;
};

#endif
