#ifndef LOCAL_HISTORY_H
#define LOCAL_HISTORY_H

#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <wx/string.h>

class wxWindow;
class PROGRESS_REPORTER;

/// The project's file history: a repository in the ".history" folder of the project, into which
/// snapshots of the project's files are committed on saves, automatic saves and backups.
/// Recovery (auto-save) files live in ".history/autosave", mirroring the project's folders.
class LOCAL_HISTORY
{
public:
    /// A saver writes the documents it owns below aFolder, at their project-relative paths, and
    /// appends the full paths it wrote to aFiles.
    using SAVER = std::function<void( const wxString& aFolder, std::vector<wxString>& aFiles )>;

    /// (auto-save file, saved file), both full paths.
    using STALE_ENTRY = std::pair<wxString, wxString>;

    LOCAL_HISTORY() = default;

    /// Prepares the history of the project in aProjectPath.
    void Init( const wxString& aProjectPath );

    const wxString& GetProjectPath() const { return m_projectPath; }

    /// True when aProjectPath holds a readable ".history" repository.
    static bool HistoryExists( const wxString& aProjectPath );

    /// True when the newest snapshot is not the one tagged at the last save.
    bool HeadNewerThanLastSave( const wxString& aProjectPath ) const;

    /// Hash of the newest snapshot, empty when there is none.
    wxString GetHeadHash( const wxString& aProjectPath ) const;

    /// Commits every file of the project (hidden folders excepted). An unchanged project makes no
    /// new commit. False when the history cannot be written.
    bool CommitFullProjectSnapshot( const wxString& aProjectPath, const wxString& aMessage );

    /// Marks the newest snapshot as the last save of kind aTag.
    bool TagSave( const wxString& aProjectPath, const wxString& aTag );

    /// Writes the files of snapshot aHash back into the project. The project's current state is
    /// committed first, so the restore itself can be undone. A snapshot with any entry that would
    /// write outside the project (a name that is not a plain file name, a symbolic link leading out)
    /// restores nothing. False when nothing was restored; see LastRestoreError().
    bool RestoreCommit( const wxString& aProjectPath, const wxString& aHash, wxWindow* aParent = nullptr );

    /// One snapshot of the history.
    struct SNAPSHOT
    {
        wxString  hash;    ///< full hexadecimal id
        wxString  summary; ///< first line of the message
        long long time = 0; ///< commit time, seconds since the epoch
    };

    /// The snapshots reachable from the newest one, newest first; none without a history.
    std::vector<SNAPSHOT> ListSnapshots( const wxString& aProjectPath ) const;

    /// The restore dialog: lists the snapshots of the project in aProjectPath and writes the
    /// chosen one back into the project (RestoreCommit), explaining a failure. True when files
    /// were restored.
    bool ShowRestoreDialog( const wxString& aProjectPath, wxWindow* aParent );

    /// Why the last RestoreCommit failed, naming the entry; empty when it gave no reason.
    const wxString& LastRestoreError() const { return m_lastRestoreError; }

    /// Saves run synchronously here: nothing is ever pending.
    void WaitForPendingSave() {}

    /// When the history is larger than aLimit bytes (0: no limit), keeps only the newest snapshot.
    bool EnforceSizeLimit( const wxString& aProjectPath, unsigned long long aLimit, PROGRESS_REPORTER* aReporter );

    void   RegisterSaver( const void* aKey, SAVER aSaver );
    void   UnregisterSaver( const void* aKey );
    size_t SaverCount() const;

    /// Runs every saver into a staging folder and commits what they wrote on top of the newest
    /// snapshot, with aTitle (and aDescription as body) as message.
    bool RunRegisteredSaversAndCommit( const wxString& aProjectPath, const wxString& aTitle,
                                       const wxString& aDescription );

    /// Runs every saver into the project's auto-save folder.
    bool RunRegisteredSaversAsAutosaveFiles( const wxString& aProjectPath );

    /// Auto-save files left for aFiles (full paths of saved files) that are newer than the saved
    /// file, or whose saved file is gone.
    std::vector<STALE_ENTRY> FindStaleAutosaveFiles( const wxString& aProjectPath,
                                                     const std::vector<wxString>& aFiles ) const;

    /// The auto-save file that belongs to aSavedFile of the project.
    static wxString AutosaveFileFor( const wxString& aProjectPath, const wxString& aSavedFile );

    /// Folder of the project's history repository.
    static wxString HistoryPath( const wxString& aProjectPath );

private:
    std::map<const void*, SAVER> copySavers() const;

    mutable std::mutex           m_mutex;
    wxString                     m_projectPath;
    std::map<const void*, SAVER> m_savers;
    wxString                     m_lastRestoreError;
};

#endif
