#ifndef PROJECT_TREE_PANE_H
#define PROJECT_TREE_PANE_H

#include <atomic>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <wx/datetime.h>
#include <wx/laywin.h>
#include <wx/timer.h>
#include <wx/treebase.h>

#include "tree_file_type.h"
#include "tree_path_hash.h"
#include "tree_shown_entries.h"

class wxDir;
class wxFileName;
class wxFileSystemWatcherBase;
class wxFileSystemWatcherEvent;
class wxIdleEvent;
class wxPaintEvent;
class wxPanel;
class wxSysColourChangedEvent;
class wxTreeCtrl;
class wxTreeEvent;
class EDA_BASE_FRAME;
class ORVIL_MANAGER_FRAME;
class PROJECT_TREE;
class PROJECT_TREE_ITEM;
class QOGIT_COMMON;
struct RemoteConfig;
struct TREE_MENU_ENTRY;

/// Window id of the project pane.
constexpr int ID_PROJECT_TREE_PANE = 6257;

/// How long the project folder's ".git" must stay unchanged before the tree takes up the
/// repository made or removed there (git writes the folder's files one by one).
constexpr int REPOSITORY_RESCAN_DELAY_MS = 500;

/// Context-menu commands of the project tree.
enum PROJECT_TREE_PANE_ID
{
    PTP_EDIT_TEXT = 8700,
    PTP_SWITCH_PROJECT = 8701,
    PTP_NEW_DIRECTORY = 8702,
    PTP_NEW_SCHEMATIC = 8703,
    PTP_NEW_PCB = 8704,
    PTP_NEW_BOARD = 8705,
    PTP_OPEN = 8706,
    PTP_OPEN_IN_FILE_MANAGER = 8707,
    PTP_ARCHIVE = 8708,
    PTP_UNARCHIVE = 8709,
    PTP_MOVE_TO_TRASH = 8710,
    PTP_RENAME = 8711,
    PTP_GIT_INIT = 8712,
    PTP_GIT_COMMIT_PROJECT = 8714,
    PTP_GIT_COMMIT_FILE = 8715,
    PTP_GIT_SYNC = 8716,
    PTP_GIT_FETCH = 8717,
    PTP_GIT_PUSH = 8718,
    PTP_GIT_PULL = 8719,
    PTP_GIT_RESOLVE_CONFLICT = 8720,
    PTP_GIT_REVERT = 8721,
    PTP_GIT_TOGGLE_INTEGRATION = 8723,
    PTP_GIT_REMOVE_FROM_INDEX = 8725,
    PTP_GIT_SWITCH_BRANCH = 8726,
    PTP_GIT_BRANCH_FIRST = 8727,
    PTP_GIT_BRANCH_LAST = 8731,
    PTP_RUN_JOBS = 8732
};

/// The project's files as a tree, in the centre of the manager frame: it follows the project
/// folder live, shows each file's git state and offers the file commands of its context menu.
/// With no project open it shows an empty state with "Open Project..." and "New Project...".
/// A folder gets its items when it is opened or looked up by path; folders are read off the GUI
/// thread (those one level ahead of the shown ones in advance), and large folders are filled in
/// batches, so the GUI thread never works long on one call. Folders show the most pressing git
/// state below them.
class PROJECT_TREE_PANE : public wxSashLayoutWindow
{
public:
    explicit PROJECT_TREE_PANE( EDA_BASE_FRAME* aParent );
    ~PROJECT_TREE_PANE() override;

    /// Rebuilds the tree from the open project's folder and starts the git timers.
    void ReCreateTreePrj();

    /// Empties the pane when the project closes; waits for, or abandons, running git work.
    void EmptyTreePrj();

    /// Re-creates the watches of the project folder and of the folders listed in the tree.
    void FileWatcherReset();

    /// The tree control, made on first use: a pane that has shown no project has its empty state
    /// only.
    wxTreeCtrl*   GetTreeCtrl();
    PROJECT_TREE* GetProjectTree() { return tree(); }

    /// The manager frame that owns the pane; null when the pane lives in another frame.
    ORVIL_MANAGER_FRAME* GetManagerFrame() const;

    /// Full path of the file or folder aItem shows; empty for an item without one.
    wxString GetItemPath( const wxTreeItemId& aItem ) const;

    /// The item record of aItem, or null.
    PROJECT_TREE_ITEM* itemDataOf( const wxTreeItemId& aItem ) const;

    /// The records of the selected items, in selection order.
    std::vector<PROJECT_TREE_ITEM*> GetSelectedData();

    /// The extension of files of kind aType (see TreeFileTypeExtension).
    static wxString fileTypeExtension( TREE_FILE_TYPE aType );

    /// Base names of the project files (current or legacy) among the entries of aDir.
    static std::vector<wxString> projectNamesInDir( const wxDir& aDir );

    /// The folder of aItem (the project folder for an item without one), as a folder name.
    static wxFileName itemDirectory( PROJECT_TREE_ITEM* aItem, ORVIL_MANAGER_FRAME* aFrame );

    /// Asks for a plain file name: trimmed; empty on cancel and, after a message, for names
    /// with path separators.
    static wxString askForPlainFileName( wxWindow* aParent, const wxString& aMessage, const wxString& aCaption );

    /// Shows aPath below aParent when it passes the filters; the item that shows it, or an
    /// invalid id. aProjectNames: the project names of aParent's folder (null: read them).
    /// aRecurse: a folder's own entries are shown too.
    wxTreeItemId addItemToProjectTree( const wxString& aPath, const wxTreeItemId& aParent,
                                       std::vector<wxString>* aProjectNames, bool aRecurse );

    /// The item of the file or folder aPath (the root for the project folder and file), making
    /// the items of the folders on the way; invalid when the tree does not show it.
    wxTreeItemId FindItem( const wxString& aPath );

    /// The tree item of folder aPath (the root for the project folder); invalid when not listed.
    wxTreeItemId findDirectoryItem( const wxString& aPath );

    /// Whether folders are still being read, read ahead or filled in.
    bool IsLoading() const { return !m_folderReads.empty() || !m_pendingFolders.empty() || m_readAheadRunning > 0; }

    /// Fills in every folder whose items are still pending, now.
    void FinishPendingFolders();

    /// How long the GUI thread puts in items before it lets other events through (at least one run
    /// of 64 items goes in each time).
    void SetBatchBudget( long aMs ) { m_batchBudgetMs = aMs; }

    /// How a folder's entries are read, on any thread. Default (empty): ListTreeFolder.
    using FOLDER_LISTER = std::function<std::vector<TREE_FOLDER_ENTRY>( const wxString& aDir )>;
    void SetFolderLister( FOLDER_LISTER aLister ) { m_lister = std::move( aLister ); }

    /// Starts one git status refresh.
    void gitStatusTimerHandler();

    /// Shows the empty state (true) or the tree (false).
    void showEmptyState( bool aShow );

    /// "Run Jobs": opens the job-set file in its window and generates all its destinations.
    void RunJobs( const wxString& aJobsetFile );

    // Seen by tests.
    PROJECT_TREE_ITEM* GetPendingActivation() const { return m_pendingActivation; }
    wxTimer&           GetGitSyncTimer() { return m_gitSyncTimer; }
    wxTimer&           GetGitStatusTimer() { return m_gitStatusTimer; }
    wxTimer&           GetRepositoryRescanTimer() { return m_repositoryRescanTimer; }
    wxFileSystemWatcherBase* GetWatcher() const { return m_watcher; }
    wxPanel*           GetEmptyStatePanel() const { return m_emptyStatePanel; }
    bool               GetWatcherNeedReset() const { return m_watcherNeedReset; }

    /// Counts of the pane's work so far: fetch and status tasks, folders read for their opening
    /// and reads ahead, batches of items put in.
    struct WORK_COUNTS
    {
        int fetches = 0;
        int statuses = 0;
        int folderReads = 0;
        int readsAhead = 0;
        int batches = 0;
    };

    const WORK_COUNTS& GetWorkCounts() const { return m_workCounts; }

    /// Windows of the close wait: silent for aQuietMs, then periods of aPeriodMs.
    void SetCloseWaitTimes( int aQuietMs, int aPeriodMs )
    {
        m_closeQuietMs = aQuietMs;
        m_closePeriodMs = aPeriodMs;
    }

    /// How a folder is chosen: the chosen folder, empty on cancel. Default: the folder dialog.
    using FOLDER_CHOOSER = std::function<wxString( wxWindow* aParent, const wxString& aTitle, const wxString& aStart )>;
    void SetFolderChooser( FOLDER_CHOOSER aChooser ) { m_chooseFolder = std::move( aChooser ); }

    /// Whether the last EmptyTreePrj showed its progress window.
    bool ClosingProgressShown() const { return m_closingProgressShown; }

    /// Git state of each file, as the last status refresh left it.
    std::map<wxString, int> GetGitStates();

    /// Icon updates queued by status refreshes so far.
    int GetIconUpdatesQueued() const { return m_iconUpdatesQueued.load(); }

    /// The status refresh's mutex, seen by tests that hold it.
    std::mutex& GetGitStatusMutex() { return m_gitStatusMutex; }

    /// Runs one status computation on the calling thread, as the status task does.
    void RunGitStatusUpdate();

    /// Whether a status pass is running now.
    bool GitStatusPassRunning() const { return m_gitStatusPass.load() != GIT_PASS_IDLE; }

    /// Whether the open project has files that differ from its repository's HEAD.
    bool projectHasChangedFiles();

    /// The context menu's entries for the current selection, with the git facts of this moment.
    std::vector<TREE_MENU_ENTRY> BuildContextMenu();

    /// How the git commands ask their questions; tests answer in place of the dialogs.
    struct GIT_DIALOGS
    {
        /// The default remote: false when skipped, else aConfig filled.
        std::function<bool( wxWindow* aParent, RemoteConfig& aConfig )> askRemote;

        /// The branch to switch to: wxID_OK, wxID_ADD (create it first) or wxID_CANCEL.
        std::function<int( wxWindow* aParent, wxString& aBranch )> askBranch;

        /// The commit: false when cancelled, else the files ticked, the message and the author.
        std::function<bool( wxWindow* aParent, const std::map<wxString, int>& aCandidates, const wxString& aName,
                            const wxString& aEmail, std::vector<wxString>& aFiles, wxString& aMessage,
                            wxString& aAuthorName, wxString& aAuthorEmail )>
                askCommit;
    };

    /// Replaces the git dialogs (an empty member keeps its dialog).
    void SetGitDialogs( GIT_DIALOGS aDialogs ) { m_gitDialogs = std::move( aDialogs ); }

    /// The clock of the archive name.
    void SetClock( std::function<wxDateTime()> aClock ) { m_clock = std::move( aClock ); }

    /// How the archive's file is chosen: the path, empty on cancel. Default: the save dialog.
    using FILE_CHOOSER = std::function<wxString( wxWindow* aParent, const wxString& aTitle, const wxString& aDir,
                                                 const wxString& aName )>;
    void SetSaveFileChooser( FILE_CHOOSER aChooser ) { m_chooseSaveFile = std::move( aChooser ); }

private:
    /// The tree control, made when first asked for, sized to the pane and hidden.
    PROJECT_TREE* tree();

    void onSize( wxSizeEvent& aEvent );
    void onThemeChanged( wxSysColourChangedEvent& aEvent );
    void onOpenProjectButton( wxCommandEvent& aEvent );
    void onNewProjectButton( wxCommandEvent& aEvent );

    void onRight( wxTreeEvent& aEvent );
    void onRunJobs( wxCommandEvent& aEvent );
    void onItemActivated( wxTreeEvent& aEvent );
    void onItemExpanding( wxTreeEvent& aEvent );
    void onItemDeleted( wxTreeEvent& aEvent );
    void handleIdle( wxIdleEvent& aEvent );

    void onOpenInDefaultEditor( wxCommandEvent& aEvent );
    void onOpenInTextEditor( wxCommandEvent& aEvent );
    void onSwitchToProject( wxCommandEvent& aEvent );
    void onCreateNewDirectory( wxCommandEvent& aEvent );

    // New design files.
    void onCreateNewSchematic( wxCommandEvent& aEvent );
    void onCreateNewPcb( wxCommandEvent& aEvent );
    void onCreateNewBoard( wxCommandEvent& aEvent );

    /// The one selected item and its existing folder; false otherwise.
    bool newDesignFileFolder( PROJECT_TREE_ITEM*& aItem, wxFileName& aFolder );
    void onOpenDirectory( wxCommandEvent& aEvent );
    void onUnarchiveFiles( wxCommandEvent& aEvent );
    void onDeleteFile( wxCommandEvent& aEvent );
    void onRenameFile( wxCommandEvent& aEvent );

    void onArchiveDirectory( wxCommandEvent& aEvent );
    void onPaint( wxPaintEvent& aEvent );

    void onGitInitializeProject( wxCommandEvent& aEvent );
    void onGitCommit( wxCommandEvent& aEvent );
    void onGitPull( wxCommandEvent& aEvent );
    void onGitPush( wxCommandEvent& aEvent );
    void onGitFetch( wxCommandEvent& aEvent );
    void onGitSwitchBranch( wxCommandEvent& aEvent );
    void onGitRemoveVCS( wxCommandEvent& aEvent );
    void onGitSyncProject( wxCommandEvent& aEvent );
    void onGitResolveConflict( wxCommandEvent& aEvent );
    void onGitRevert( wxCommandEvent& aEvent );
    void onGitRemoveFromIndex( wxCommandEvent& aEvent );

    /// Binds the git commands and the archive command.
    void bindGitCommands();

    void onFileSystemEvent( wxFileSystemWatcherEvent& aEvent );
    void shutdownFileWatcher();

    void onGitStatusTimer( wxTimerEvent& aEvent );
    void onRepositoryRescanTimer( wxTimerEvent& aEvent );
    void onGitSyncTimer( wxTimerEvent& aEvent );
    using GIT_STATES = std::shared_ptr<const std::map<wxString, int>>;

    /// What a status pass hands to the GUI thread: the states (files and folders, never changed
    /// once made), those that changed since the last pass, the branch, the tree it was made for.
    /// The first result after a rebuild or a reset of the icons sets every item's state.
    struct GIT_STATUS_RESULT
    {
        GIT_STATES                            states;
        std::vector<std::pair<wxString, int>> changed;
        wxString                              branch;
        unsigned                              build = 0;
        bool                                  whole = false; ///< every item takes its state
    };

    /// A status pass on a worker for the tree of build aBuild, whose project folder is aTreeDir.
    void updateGitStatusIconMap( QOGIT_COMMON* aCommon, const wxString& aTreeDir, unsigned aBuild );
    void updateGitStatusIcons( const GIT_STATUS_RESULT& aResult );

    /// Lets go of aStates, freeing them on a worker.
    static void releaseStates( GIT_STATES& aStates );

    /// Forgets finished tasks; waits for none.
    void pruneTasks();

    /// A folder's entries being put in as items.
    struct PENDING_FOLDER
    {
        wxTreeItemId                  item;
        wxString                      dir;
        std::vector<TREE_SHOWN_ENTRY> entries;
        size_t                        next = 0;
    };

    /// Gives folder item aItem (folder aDir) its items: from the listing read ahead, else from one
    /// read on a thread of its own. aWhole: all of them now, waiting for the listing; else as many
    /// as the time budget allows, the rest in batches (after the listing, if it is slow).
    void loadFolder( const wxTreeItemId& aItem, const wxString& aDir, bool aWhole );

    /// Puts in the pending items of aItem's folder now, if any.
    void finishPendingFolder( const wxTreeItemId& aItem );

    /// Puts in pending items for up to aBudgetMs; restarts the batch timer when some are left.
    void runPendingFolders( long aBudgetMs );

    /// Puts in the next items of aPending while aMore holds; true when all are in.
    bool insertPending( PENDING_FOLDER& aPending, const std::function<bool()>& aMore );

    static constexpr size_t APPEND_ITEM = static_cast<size_t>( -1 );

    /// Puts the item of aEntry below aParent, before its child at aBefore or last, with its known
    /// git state.
    wxTreeItemId insertEntry( const wxTreeItemId& aParent, const TREE_SHOWN_ENTRY& aEntry,
                              size_t aBefore = APPEND_ITEM );

    /// Starts reading folder aDir on a thread of its own, for its opening.
    void startFolderRead( const wxString& aDir );

    /// Puts the listing of aDir read for its opening among the listings read ahead, waiting for
    /// it with aWait; whether a listing of aDir is there.
    bool takeFolderRead( const wxString& aDir, bool aWait );

    /// The listing of aDir read for its opening is there (aWait: once it is): the folder is
    /// filled in (aWait: all of it now).
    void folderRead( const wxString& aDir, bool aWait );

    /// Reads the folders aDirs (shown, not opened) on a worker; their expand buttons follow.
    void readAhead( const std::vector<wxString>& aDirs );

    /// What decides which entries are shown, for the open project.
    TREE_FOLDER_RULES folderRules() const;

    /// Forgets everything the tree's items were made from: pending folders, listings, paths.
    void forgetItems();

    void onBatchTimer( wxTimerEvent& aEvent );

    EDA_BASE_FRAME*    m_Parent;
    PROJECT_TREE*      m_TreeProject; ///< null until the first project (tree())
    bool               m_selectNextCreated;
    wxTreeItemId       m_root;
    wxPanel*           m_emptyStatePanel;
    std::vector<wxString> m_filters;
    std::unique_ptr<TREE_NAME_FILTER> m_nameFilter;          ///< m_filters compiled, for this thread
    wxFileSystemWatcherBase* m_watcher;
    PROJECT_TREE_ITEM* m_pendingActivation;
    bool               m_watcherNeedReset;
    wxTimer            m_repositoryRescanTimer; ///< a ".git" change of the project folder waits for its rebuild
    wxTimer            m_gitSyncTimer;
    wxTimer            m_gitStatusTimer;
    wxTimer            m_batchTimer;          ///< the next batch of pending items
    long               m_batchBudgetMs = 20;

    std::deque<PENDING_FOLDER> m_pendingFolders;
    std::unordered_map<wxString, wxTreeItemId, TREE_PATH_HASH> m_itemsByPath; ///< every item, root included
    std::unordered_map<wxString, std::vector<TREE_SHOWN_ENTRY>, TREE_PATH_HASH> m_readAhead; ///< folders not opened
    std::unordered_map<wxString, unsigned, TREE_PATH_HASH> m_readAheadWanted; ///< folder to its latest request
    std::unordered_set<wxString, TREE_PATH_HASH> m_readAheadStale; ///< changed while being read
    unsigned           m_readAheadRequests = 0;
    int                m_readAheadRunning = 0;
    std::vector<std::shared_future<void>> m_readAheadTasks;
    std::unordered_map<wxString, std::shared_future<std::vector<TREE_SHOWN_ENTRY>>, TREE_PATH_HASH>
                       m_folderReads;         ///< folders being read for their opening
    FOLDER_LISTER      m_lister;
    GIT_STATES         m_shownStates;         ///< the states the GUI thread applied last

    /// Every fetch and status task not known to have ended; all are waited for on destruction.
    std::vector<std::shared_future<void>> m_gitSyncTasks;
    std::vector<std::shared_future<void>> m_gitStatusTasks;

    std::mutex                                 m_gitStatusMutex;
    GIT_STATES                                 m_gitStatus;     ///< guarded by m_gitStatusMutex
    std::atomic<unsigned>                      m_buildGeneration{ 0 }; ///< counts tree rebuilds
    std::atomic<bool>                          m_gitIconsInitialized;
    wxString                                   m_currentBranch; ///< guarded by m_gitStatusMutex
    wxString                                   m_treeDir;       ///< the tree's project folder, with separator
    std::atomic<int>                           m_iconUpdatesQueued{ 0 };

    enum GIT_PASS_STATE : int { GIT_PASS_IDLE, GIT_PASS_RUNNING, GIT_PASS_AGAIN };
    std::atomic<int>                           m_gitStatusPass{ GIT_PASS_IDLE };
    GIT_DIALOGS                                m_gitDialogs;
    std::function<wxDateTime()>                m_clock;
    FILE_CHOOSER                               m_chooseSaveFile;

    WORK_COUNTS m_workCounts;
    int         m_closeQuietMs;
    int         m_closePeriodMs;
    bool        m_closingProgressShown;
    FOLDER_CHOOSER m_chooseFolder;

    /// Cleared by the destructor, so that late results of tasks are dropped.
    std::shared_ptr<std::atomic<bool>> m_alive;
};

#endif
