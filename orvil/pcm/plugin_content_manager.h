#ifndef PLUGIN_CONTENT_MANAGER_H
#define PLUGIN_CONTENT_MANAGER_H

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include <json_schema_validator.h>
#include <nlohmann/json_fwd.hpp>
#include <wx/bitmap.h>
#include <wx/string.h>

#include <pcm/pcm_data.h>

struct BACKGROUND_JOB;
class DIALOG_PCM;
class PROGRESS_REPORTER;

/// The media type asked for when fetching repository files.
extern const std::string PCM_ACCEPT_V2;


/// How the package views show a package. GetPackageState gives only the first four kinds that
/// are not pending.
enum PCM_PACKAGE_STATE : int
{
    PCM_STATE_AVAILABLE = 0,
    PCM_STATE_UNAVAILABLE = 1,
    PCM_STATE_INSTALLED = 2,
    PCM_STATE_PENDING_INSTALL = 3,
    PCM_STATE_PENDING_UNINSTALL = 4,
    PCM_STATE_UPDATE_AVAILABLE = 5,
    PCM_STATE_PENDING_UPDATE = 6,
};


/// Package icons by package identifier.
using PCM_ICON_MAP = std::unordered_map<wxString, wxBitmap>;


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
 * repositories with their cache, which versions suit this suite and the background check for
 * package updates.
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

    /// Name and address of each repository, as the settings keep them.
    using REPOSITORY_LIST = std::vector<std::pair<wxString, wxString>>;

    /// Id, name and address of each configured repository.
    using REPOSITORY_ENTRIES = std::vector<std::tuple<wxString, wxString, wxString>>;

    explicit PLUGIN_CONTENT_MANAGER( UPDATE_COUNT_CALLBACK aAvailableUpdateCallback );

    /// Stops a running update check first.
    ~PLUGIN_CONTENT_MANAGER();

    PLUGIN_CONTENT_MANAGER( const PLUGIN_CONTENT_MANAGER& ) = delete;
    PLUGIN_CONTENT_MANAGER& operator=( const PLUGIN_CONTENT_MANAGER& ) = delete;

    /// Replaces the repository list and forgets every cached repository. A repository whose name
    /// is no longer listed loses its cache folder.
    void SetRepositoryList( const REPOSITORY_LIST& aList );

    /// The configured repositories in the user's order.
    REPOSITORY_ENTRIES GetRepositories() const { return m_repositories; }

    /// Forgets the repository aRepositoryId in memory and on disk; an empty id does nothing.
    void DiscardRepositoryCache( const wxString& aRepositoryId );

    /// Downloads and checks the repository description at aUrl; aRepository is assigned only on
    /// success.
    bool FetchRepository( const wxString& aUrl, PCM_REPOSITORY& aRepository, PROGRESS_REPORTER* aReporter );

    /// Why the last download or repository fetch failed, for the user; empty when it succeeded
    /// or the user cancelled it.
    const wxString& GetLastError() const { return m_lastError; }

    /// Makes the repository aRepositoryId available with its packages, from memory, from its
    /// cache folder while its package list is unchanged, else from the network. Whether it is
    /// available afterwards.
    bool CacheRepository( const wxString& aRepositoryId );

    /// The packages of a cached repository; an empty list for one that is not cached.
    const std::vector<PCM_PACKAGE>& GetRepositoryPackageList( const wxString& aRepositoryId );

    /// Starts the background update check unless one runs or has not been stopped since.
    void RunBackgroundUpdate();

    /// When the update thread exists, cancels it and waits for it.
    void StopBackgroundUpdate();

    /// Recomputes the package installation root: the versioned "3RD_PARTY" path variable, else
    /// the default. Installed entries are not read again.
    void Update3rdPartyPath();

    const wxString& Get3rdPartyPath() const { return m_3rd_party_path; }

    /// The open package manager dialog, or null; failures are reported only while it is set.
    void        SetDialogWindow( DIALOG_PCM* aDialog ) { m_dialog_window = aDialog; }
    DIALOG_PCM* GetDialogWindow() const { return m_dialog_window; }

    /// Copies of the installed entries, oldest installation first, then by identifier.
    std::vector<PCM_INSTALLATION_ENTRY> GetInstalledPackages() const;

    /// Writes the installed packages to installed_packages.json in the user settings folder. The
    /// old file stays whole until the new one is complete. Failures are silent.
    void SaveInstalledPackages();

    /// Records a finished installation of aPackage at aVersion from the repository aRepositoryId
    /// (empty for a file). A pinned package stays pinned. Not saved here.
    void MarkInstalled( const PCM_PACKAGE& aPackage, const wxString& aVersion, const wxString& aRepositoryId );

    /// Forgets the installation of aPackage, if any. Not saved here.
    void MarkUninstalled( const PCM_PACKAGE& aPackage );

    /// Set when a package that needs the API server was installed from the dialog while the server
    /// is off.
    bool IsApiEnablePending() const { return m_api_enable_pending; }

    /// Once after installations that need the API server: asks the user, over the attached
    /// dialog, to enable it. Without a dialog the question is dropped.
    void PromptToEnableApi();

    /// Fills each version's parsed_version and compatible, then orders the versions newest first.
    static void PreparePackageVersions( PCM_PACKAGE& aPackage );

    /// The version an installed package is offered from aPackage's versions, empty for none: the
    /// newest compatible one that is newer and at least as stable as the installed version.
    wxString GetPackageUpdateVersion( const PCM_PACKAGE& aPackage );

    /// The installed version of an installed package.
    const wxString& GetInstalledPackageVersion( const wxString& aPackageId ) const;

    bool IsPackagePinned( const wxString& aPackageId ) const;

    /// Pins or unpins an installed package; a package that is not installed is left alone. Saved
    /// with the installed list.
    void SetPinned( const wxString& aPackageId, bool aPinned );

    /// How the package aPackageId of the repository aRepositoryId (empty: installed from a file)
    /// stands; may fetch the repository.
    PCM_PACKAGE_STATE GetPackageState( const wxString& aRepositoryId, const wxString& aPackageId );

    /// Relevance of aPackage for the search text aSearchTerm; 0 when nothing matches.
    int ScorePackageForFilter( const PCM_PACKAGE& aPackage, const wxString& aSearchTerm );

    /// Icons of the installed packages, from the install root.
    PCM_ICON_MAP GetInstalledPackageBitmaps();

    /// Icons of a repository's packages, from its cached resources archive.
    PCM_ICON_MAP GetRepositoryPackageBitmaps( const wxString& aRepositoryId );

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

protected:
    /// Downloads, checks and reads a package list; aPackages is replaced only on success.
    bool fetchPackages( const wxString& aUrl, const std::optional<wxString>& aHash,
                        std::vector<PCM_PACKAGE>& aPackages, PROGRESS_REPORTER* aReporter, int aSchemaVersion );

    /// The cached repository aRepositoryId; throws std::out_of_range when it is not cached.
    PCM_REPOSITORY& getCachedRepository( const wxString& aRepositoryId );

    /// Gives installed entries of aRepositoryId the repository's current package records.
    void updateInstalledPackagesMetadata( const wxString& aRepositoryId );

private:
    void readInstalledPackages();
    void scanInstalledFolders();
    void updateWorker();

    /// Fetches the resources archive of aRepository into its cache folder when it is due.
    void cacheResources( const wxString& aRepositoryId, const PCM_REPOSITORY& aRepository,
                         PROGRESS_REPORTER* aReporter );

    DIALOG_PCM*                                    m_dialog_window;
    wxString                                       m_lastError;
    std::unique_ptr<JSON_SCHEMA_VALIDATOR>         m_schema_validator_v1;
    std::unique_ptr<JSON_SCHEMA_VALIDATOR>         m_schema_validator_v2;
    wxString                                       m_3rd_party_path;
    std::unordered_map<wxString, PCM_REPOSITORY>   m_repository_cache;
    REPOSITORY_ENTRIES                             m_repositories;
    std::map<wxString, PCM_INSTALLATION_ENTRY>     m_installed;
    UPDATE_COUNT_CALLBACK                          m_available_update_callback;
    std::thread                                    m_update_thread;
    std::shared_ptr<BACKGROUND_JOB>                m_update_background_job; ///< guarded by m_job_mutex
    std::mutex                                     m_job_mutex;
    bool                                           m_api_enable_pending;
};

#endif
