#ifndef PCM_TASK_MANAGER_H
#define PCM_TASK_MANAGER_H

#include <cstdint>
#include <deque>
#include <forward_list>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/regex.h>
#include <wx/string.h>

#include <pcm/pcm_data.h>

class DIALOG_PCM_PROGRESS;
class PLUGIN_CONTENT_MANAGER;
class wxWindow;

/// Result of one package task.
enum TASK_STATUS : int32_t
{
    FAILED = -1,
    INITIALIZED = 0,
    SUCCESS = 1,
};

/// One queued package operation; owns copies of all it needs.
using PCM_TASK = std::function<TASK_STATUS()>;

/// Compiled keep_on_update patterns.
using PCM_KEEP_PATTERNS = std::forward_list<wxRegEx>;


/// Collects the full paths of the files and of the folders below a folder.
class PATH_COLLECTOR : public wxDirTraverser
{
public:
    PATH_COLLECTOR( std::vector<wxString>& aFiles, std::vector<wxString>& aDirs ) :
            m_files( aFiles ),
            m_dirs( aDirs )
    {
    }

    wxDirTraverseResult OnFile( const wxString& aFilePath ) override
    {
        m_files.push_back( aFilePath );
        return wxDIR_CONTINUE;
    }

    wxDirTraverseResult OnDir( const wxString& aDirPath ) override
    {
        m_dirs.push_back( aDirPath );
        return wxDIR_CONTINUE;
    }

private:
    std::vector<wxString>& m_files;
    std::vector<wxString>& m_dirs;
};


/// Adds one extended, case-sensitive expression per valid text of aPatterns to aTarget.
void CompileKeepPatterns( const std::vector<std::string>& aPatterns, PCM_KEEP_PATTERNS& aTarget );

/// The keep_on_update patterns of aPackage and of aVersion, compiled into aTarget.
void CollectKeepPatterns( const PCM_PACKAGE& aPackage, const PCM_PACKAGE_VERSION& aVersion,
                          PCM_KEEP_PATTERNS& aTarget );

/// Largest archive of aVersion fetched: its announced size, else 2 GiB.
uint64_t PcmArchiveSizeLimit( const PCM_PACKAGE_VERSION& aVersion );

/// Whether aVersion may name a file: not empty, no "/", "\" or control character.
bool PcmIsValidVersionText( const wxString& aVersion );


/**
 * Carries out one batch of package changes: downloads on one worker thread, installs and
 * removals on a second, every step reported in a package progress window. Also installs a
 * package from an archive file. A failed update leaves the previous version in place.
 */
class PCM_TASK_MANAGER
{
public:
    explicit PCM_TASK_MANAGER( std::shared_ptr<PLUGIN_CONTENT_MANAGER> aPcm );
    virtual ~PCM_TASK_MANAGER();

    PCM_TASK_MANAGER( const PCM_TASK_MANAGER& ) = delete;
    PCM_TASK_MANAGER& operator=( const PCM_TASK_MANAGER& ) = delete;

    /// Queues the download and install of aVersion; aIsUpdate replaces an installed copy.
    void DownloadAndInstall( const PCM_PACKAGE& aPackage, const wxString& aVersion,
                             const wxString& aRepositoryId, bool aIsUpdate );

    void Uninstall( const PCM_PACKAGE& aPackage );

    /// Runs every queued task and returns once the user closed the progress window.
    void RunQueue( wxWindow* aParent );

    /// Types of the packages installed, updated or removed; read after a run.
    const std::unordered_set<PCM_PACKAGE_TYPE>& GetChangedPackageTypes() const { return m_changed_package_types; }

    /// Installs the package archive aFilePath, asking what must be asked over aParent.
    TASK_STATUS InstallFromFile( wxWindow* aParent, const wxString& aFilePath );

protected:
    /// The progress window of a run or of an install from a file.
    virtual DIALOG_PCM_PROGRESS* createProgressDialog( wxWindow* aParent, bool aShowDownloadSection );

    /// Downloads aUrl into aFilePath, at most aSizeLimit bytes; libcurl's result code, 0 on success.
    int downloadFile( const wxString& aFilePath, const wxString& aUrl, uint64_t aSizeLimit );

    TASK_STATUS installPackage( const PCM_PACKAGE& aPackage, const wxString& aVersion,
                                const wxString& aRepositoryId, const wxFileName& aFilePath, bool aIsUpdate );

    /// Writes the package files of the archive aFilePath below the install root; false when an
    /// entry could not be written, the archive is refused, or the run was cancelled.
    bool extractArchive( const wxString& aFilePath, const wxString& aPackageId, bool aMultiThreaded );

    /// Removes the package's folders, or with aKeep only the files no pattern keeps. False when
    /// a folder could not be removed.
    bool removePackageFolders( const wxString& aPackageId, const PCM_KEEP_PATTERNS& aKeep );

    /// Where downloaded archives go: "pcm" in the user cache folder.
    static wxString downloadFolder();

    std::unique_ptr<DIALOG_PCM_PROGRESS> m_progress_dialog;

private:
    TASK_STATUS downloadTask( const PCM_PACKAGE& aPackage, const wxString& aVersion,
                              const wxString& aRepositoryId, bool aIsUpdate );
    TASK_STATUS uninstallTask( const PCM_PACKAGE& aPackage );

    /// Replaces (aIsUpdate) or installs the package's files from aFilePath; on failure an
    /// update brings the previous files back.
    bool installFiles( const PCM_PACKAGE& aPackage, const wxString& aFilePath, bool aIsUpdate,
                       const PCM_KEEP_PATTERNS& aKeep, bool aMultiThreaded, bool aRemoveOnFailure );

    /// Moves the installed folders of aPackageId aside and brings back the files aKeep keeps.
    bool setPreviousAside( const wxString& aPackageId, const PCM_KEEP_PATTERNS& aKeep );

    /// Puts the folders moved aside back; after an extraction (aExtracted) every package folder
    /// written since goes first.
    void restorePrevious( const wxString& aPackageId, bool aExtracted );
    void discardPrevious( const wxString& aPackageId );

    /// The archive path for aIdentifier at aVersion, not used by another task of this manager.
    wxString reserveArchivePath( const wxString& aIdentifier, const wxString& aVersion );
    void     releaseArchivePath( const wxString& aPath );

    void recordChangedType( PCM_PACKAGE_TYPE aType );

    void report( const wxString& aText, int aSeverity );

    std::deque<PCM_TASK>                 m_download_queue;
    std::mutex                           m_download_mutex;
    std::deque<PCM_TASK>                 m_install_queue;
    std::mutex                           m_install_mutex;
    std::shared_ptr<PLUGIN_CONTENT_MANAGER> m_pcm;
    std::mutex                           m_changed_types_mutex;
    std::unordered_set<PCM_PACKAGE_TYPE> m_changed_package_types;
    std::mutex                           m_archives_mutex;
    std::set<wxString>                   m_archives_in_use; ///< guarded by m_archives_mutex
};

#endif
