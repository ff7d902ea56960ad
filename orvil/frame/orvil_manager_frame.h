#ifndef ORVIL_MANAGER_FRAME_H
#define ORVIL_MANAGER_FRAME_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/weakref.h>

#include <bitmap_button.h>

#include <eda_base_frame.h>
#include <face_type.h>
#include <origin_transforms.h>

class wxAuiNotebook;
class JOBSET_FRAME;
class QOID;
class wxAuiNotebookEvent;
class wxIdleEvent;
class PLUGIN_CONTENT_MANAGER;
class SESSION_MANAGER;
class UPDATE_MANAGER;
class LOCAL_HISTORY_PANE;
class LOCKFILE;
class ORVIL_SETTINGS;
class PROJECT;
class PROJECT_FILE;
class PROJECT_TREE_PANE;
class QOSTATUSBAR;

/// The project manager's main window: the project tree in the centre, the main toolbar at the
/// left edge, the local-history pane, the editors notebook and the status bar.
class ORVIL_MANAGER_FRAME : public EDA_BASE_FRAME
{
public:
    ORVIL_MANAGER_FRAME( wxWindow* aParent, const wxString& aTitle, const wxPoint& aPos, const wxSize& aSize );
    ~ORVIL_MANAGER_FRAME() override;

    wxStatusBar* OnCreateStatusBar( int aNumber, long aStyle, wxWindowID aId, const wxString& aName ) override;

    void OnSize( wxSizeEvent& aEvent ) override;

    SEARCH_STACK&      ModuleSearchPaths() override;
    wxString           ModuleHelpName() override;
    APP_SETTINGS_BASE* config() const override;

    void LoadSettings( APP_SETTINGS_BASE* aCfg ) override;
    void SaveSettings( APP_SETTINGS_BASE* aCfg ) override;

    wxString CurrentDocumentPath() const override { return GetProjectFileName(); }

    ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_originTransforms; }

    void ShowChangedLanguage() override;
    void CommonSettingsChanged( int aFlags ) override;

    /// The window that receives the frame's tool input: the project tree pane.
    wxWindow* GetToolCanvas() const override;

    /// Composes the status text (project file, board mode, version) and shows it in field 0.
    void UpdateStatusBarText();

    /// Shows or hides the local-history pane.
    void ToggleLocalHistory();

    /// Replaces the main toolbar and docks the new one.
    void RebuildMainToolbarPane();

    void onNotebookPageCloseRequest( wxAuiNotebookEvent& aEvent );
    void onNotebookPageClosed( wxAuiNotebookEvent& aEvent );

    /// Questions project loading puts to the user or the system; replaceable so that the
    /// loading logic runs without dialogs.
    struct PROJECT_QUESTIONS
    {
        std::function<bool()>                  otherInstanceRuns;
        std::function<bool( const wxString& )> askOverrideLock;
        std::function<bool()>                  askRestoreUnsaved;
        std::function<void( const wxString& )> showError;
    };

    void SetProjectQuestions( const PROJECT_QUESTIONS& aQuestions ) { m_questions = aQuestions; }

    /// Opens aProjectFileName as the active project. False when the file does not exist, an
    /// editor refused to close, the user kept another party's lock, or the project did not load.
    bool LoadProject( const wxFileName& aProjectFileName );

    /// Closes the active project; false, after a message, when an open editor refused to close.
    bool CloseProject( bool aSave );

    /// Asks every editor and module window to close; a refusal is told to the user by the
    /// window's title and gives false.
    bool CloseAllPlayers( bool aForce );

    /// Takes the active project's lock, marks it read-only when needed, titles the frame and
    /// registers the local-history saver.
    void ProjectChanged();

    /// Creates the project file and, when asked, an empty schematic and board, in an existing
    /// writable folder. Existing files are kept.
    void CreateNewProject( const wxFileName& aProjectFileName, bool aCreateStubFiles = true );

    /// The frame's settings as the manager's settings; null (after an assertion) when missing.
    ORVIL_SETTINGS* orvilSettings() const;

    wxString GetSchematicFileName() const;
    wxString GetLegacySchematicFileName() const;
    wxString GetBoardFileName() const;
    wxString GetLegacyBoardFileName() const;

    /// Set by a load, a new project or a restore; consumed by the first idle work.
    bool GetReopenEditors() const { return m_openSavedWindows; }

    /// Queues the preload of the editors' libraries.
    void PreloadAllLibraries();

    /// Restores the project files to commit aHash of the local history.
    bool RestoreCommitFromHistory( const wxString& aHash );

    /// Full file name of the active project, empty when none is open.
    wxString GetProjectFileName() const;

    /// The multi-board container's project file, or null. When the remembered container is gone,
    /// the first open project that is a container is remembered instead.
    PROJECT_FILE* GetMultiBoardProjectFile();

    /// Writes the list of open job sets into the project's local settings; unless aForce, nothing
    /// is written while the local settings are guarded against writing.
    void SaveOpenJobsetList( bool aForce );

    bool IsProjectActive() const { return m_activeProject; }

    PROJECT_TREE_PANE*  GetProjectTreePane() const { return m_leftWin; }
    LOCAL_HISTORY_PANE* GetLocalHistoryPane() const { return m_historyPane; }
    /// The editors' notebook, a hidden pane until it has pages; made on first use.
    wxAuiNotebook*      GetEditorsNotebook();
    QOSTATUSBAR*        GetQoStatusBar() const;

    int  GetProjectTreeWidth() const { return m_leftWinWidth; }
    bool GetLocalHistoryShown() const { return m_showHistoryPanel; }

    // ---- Opening projects, multi-board container, peer editors, job sets, editors notebook ----
    // (manager_frame_project.cpp, manager_frame_peers.cpp, manager_frame_jobsets.cpp)

    /// LoadProject, then the container rules: a container is remembered, set up when it has no
    /// sub-boards, given its multi-board file and saved; any other project clears the container.
    bool OpenProject( const wxFileName& aProjectFileName );

    /// Rebuilds the project tree (after archive, unarchive, new board and new project).
    void RefreshProjectTree();

    /// Rebuilds the project tree (after a foreign-project import).
    void ReCreateTreePrj();

    /// Remembers aProject (may be null) as the multi-board container.
    void setMultiBoardContainer( PROJECT* aProject );

    /// Opens the schematic or board of sub-board aSubProjectId in a peer editor, or raises the
    /// peer that shows it already. False, without a message, when that is not possible.
    bool SpawnPeerSchematicEditor( const QOID& aSubProjectId );
    bool SpawnPeerPcbEditor( const QOID& aSubProjectId );
    void OpenSubBoardSchematic( const QOID& aSubProjectId );

    /// Opens aFileName in a job-set window, or raises the window that shows it. With aCreate a
    /// missing file is written first with one destination; with aRemember the list of open job
    /// sets is saved.
    void OpenJobsetFile( const wxFileName& aFileName, bool aCreate = false, bool aRemember = false );

    /// A job-set window closes.
    void OnJobsetFrameClosed( JOBSET_FRAME* aFrame );

    /// Asks every job-set window to close; false at the first refusal.
    bool CloseJobsetFrames();

    const std::vector<JOBSET_FRAME*>& GetJobsetFrames() const { return m_jobsetFrames; }

    /// Hides the notebook's tab strip while it has fewer than two pages.
    void UpdateNotebookTabs();

    // ---- Work after a project load, closing, action conditions, dropped files, the menu
    //      commands for editing files, and the package-manager and update hooks ----

    /// The first idle moment after a project load, a new project or a history restore: reopens
    /// the last session's editors, runs the background checks and hands the agent window the
    /// sign-in. Does nothing otherwise.
    void OnIdle( wxIdleEvent& aEvent );

    /// Takes the package-update count on the GUI thread: the notification and the badge.
    void OnPcmUpdateCount( int aCount );

    /// Records the open projects and closes the project; false keeps the frame open.
    bool canCloseWindow( wxCloseEvent& aEvent );

    /// Whether the local-history pane is on screen.
    bool IsLocalHistoryShown() const;

    /// Whether the open project is a multi-board container.
    bool HasMultiBoardContainer();

    void OnEditLocalFile( wxCommandEvent& aEvent );
    void OnEditAdvancedConfig( wxCommandEvent& aEvent );

    /// A new package manager in place of any previous one, with the repositories of the settings.
    void CreatePCM();

    /// CreatePCM unless a package manager exists.
    void EnsurePCM();

    std::shared_ptr<PLUGIN_CONTENT_MANAGER> GetPcm() const { return m_pcm; }

    /// Runs an update check (a manual one when aManual); the checker drops it while one runs.
    void CheckForUpdates( bool aManual );

    UPDATE_MANAGER* GetUpdateManager() const { return m_updateManager.get(); }

    /// Remembers the toolbar's package-manager button (not owned) and refreshes its badge.
    void SetPcmButton( BITMAP_BUTTON* aButton );

    /// Shows the pending package-update count on the package-manager button.
    void UpdatePcmButtonBadge();

    int GetPendingPcmUpdates() const { return m_pcmUpdateCount; }

    SESSION_MANAGER* GetSessionManager() const { return m_sessionManager.get(); }

    /// Asks for the agent window and mails it the handle of the manager's sign-in, when there is one.
    void handOverSignIn();

    /// Whether the project's file or local settings must not be written now.
    bool projectWriteGuarded() const;

    /// The folder the frame last worked in: where "Open Existing Project" starts.
    const wxString& GetMruPath() const { return m_mruPath; }

    // ---- Archives, the local-history restore and recent projects (manager_frame_project.cpp) ----

    /// The dialogs that ask for a path.
    enum class PATH_DIALOG
    {
        SAVE_ARCHIVE,    ///< a new zip file, asking before it replaces one
        OPEN_ARCHIVE,    ///< an existing zip file
        TARGET_FOLDER,   ///< an existing folder
        SAVE_PROJECT_TO  ///< a new folder, typed as a file name
    };

    /// Answers a path dialog: kind, title, start folder, proposed name; empty when cancelled.
    using PATH_QUESTION = std::function<wxString( PATH_DIALOG, const wxString&, const wxString&, const wxString& )>;

    /// Replaces the path dialogs (tests); an empty function brings them back.
    void SetPathQuestion( PATH_QUESTION aQuestion ) { m_askPath = std::move( aQuestion ); }

    /// Shows the path dialog of aKind, or asks the test's question; empty when cancelled.
    wxString AskPath( PATH_DIALOG aKind, const wxString& aTitle, const wxString& aFolder, const wxString& aName );

    /// The open project's file name with the archive extension.
    wxFileName ArchiveFileName() const;

    /// Unpacks a chosen archive into a chosen folder and opens the one project file found at
    /// its top; the open project's editors are closed first when the folder is its own.
    void UnarchiveFiles();

    /// The local-history restore dialog of the open project.
    void RestoreLocalHistory();

    /// Opens the project of a recent-project entry.
    void OnFileHistory( wxCommandEvent& aEvent );

    /// Empties the recent-project list.
    void OnClearFileHistory( wxCommandEvent& aEvent );

    // ---- Importing a foreign project (import_project/) ----

    void OnImportAltiumProject( wxCommandEvent& aEvent );
    void OnImportCadstarProject( wxCommandEvent& aEvent );
    void OnImportEagleProject( wxCommandEvent& aEvent );
    void OnImportEasyEdaStdProject( wxCommandEvent& aEvent );
    void OnImportEasyEdaProProject( wxCommandEvent& aEvent );
    void OnImportPadsProject( wxCommandEvent& aEvent );
    void OnImportGedaProject( wxCommandEvent& aEvent );

    /// Asks for a foreign project file and a destination folder, then creates, loads and fills
    /// a new project named after the file. The extension lists name the schematic and board
    /// files beside the chosen one ("INPUT": the chosen file's own extension); the file types
    /// go to the editors unchanged.
    void ImportForeignProject( const wxString& aTitle, const wxString& aWildcard,
                               const std::vector<std::string>& aSchFileExtensions,
                               const std::vector<std::string>& aPcbFileExtensions, int aSchFileType,
                               int aPcbFileType );

    /// The choosers of the import.
    enum class IMPORT_DIALOG
    {
        FOREIGN_FILE, ///< an existing file of the format
        DESTINATION,  ///< a folder, existing or new
        LOCATE_FILE   ///< a file the foreign project names but that is missing
    };

    /// Answers an import chooser: kind, title, start folder, wildcard; empty when cancelled.
    using IMPORT_QUESTION =
            std::function<wxString( IMPORT_DIALOG, const wxString&, const wxString&, const wxString& )>;

    /// Replaces the import choosers (tests); an empty function brings them back.
    void SetImportQuestion( IMPORT_QUESTION aQuestion ) { m_askImport = std::move( aQuestion ); }

    /// Shows the import chooser of aKind, or asks the test's question; empty when cancelled.
    wxString AskImportPath( IMPORT_DIALOG aKind, const wxString& aTitle, const wxString& aFolder,
                            const wxString& aWildcard );

protected:
    bool AllowClose( wxCloseEvent& aEvent ) override { return canCloseWindow( aEvent ); }
    void PerformClose() override;
    void setupUIConditions() override;
    void OpenAcceptedFiles() override;

private:
    /// Reopens the remembered editors of the current project, with a progress dialog.
    void restoreSession();

    /// Runs aAction at once with a pointer to aPath as its parameter.
    void runFileAction( const TOOL_ACTION& aAction, wxString aPath );

    /// Detaches the package manager's count from this frame, stops its check and frees the
    /// update checker and the account controller; run by the destructor.
    void shutdownServices();

    struct PCM_COUNT_SINK;

    std::shared_ptr<PLUGIN_CONTENT_MANAGER> m_pcm;
    std::shared_ptr<PCM_COUNT_SINK>         m_pcmCountSink;
    std::unique_ptr<UPDATE_MANAGER>         m_updateManager;
    std::unique_ptr<SESSION_MANAGER>        m_sessionManager;
    wxWeakRef<BITMAP_BUTTON>                m_pcmButton; ///< not owned; the toolbar may replace it
    int                                     m_pcmUpdateCount = 0;
    uint64_t                                m_sharedAuthHandle = 0; ///< last handed to the agent window

    // ---- end of the block ----

protected:
    void doReCreateMenuBar() override;

private:
    void setupTools();
    void setProgramIcons();
    void fitToContent();
    void onExit( wxCommandEvent& aEvent );
    void onFileWatcherReset( wxCommandEvent& aEvent );
    void addMainToolbarPane();
    wxString versionText() const;
    bool     takeProjectLock( LOCKFILE& aLock, const wxString& aFullPath, bool* aUserOverrode );

    /// Shows aMessage as an error (through the questions' hook when set).
    void showError( const wxString& aMessage );

    /// Tells the user why the last restore from the local history wrote nothing.
    void reportRestoreFailure();
    wxString withProjectExt( const std::string& aExt ) const;

    /// Stores the frame's state in the manager's settings and writes them to their file.
    void saveManagerSettings();

    // ---- Opening projects, peers and job sets (see the public block above) ----
    bool spawnPeerEditor( const QOID& aSubProjectId, FRAME_T aFrameType, FACE_T aFace, const std::string& aExt );
    void closePeerEditors();
    void reopenJobsets();
    void enforceHistorySizeLimit( const wxString& aProjectPath );

    std::vector<JOBSET_FRAME*> m_jobsetFrames;

    bool                m_openSavedWindows;
    bool                m_restoredFromHistory;
    int                 m_leftWinWidth;
    bool                m_activeProject;
    bool                m_showHistoryPanel;
    PROJECT_TREE_PANE*  m_leftWin;
    LOCAL_HISTORY_PANE* m_historyPane;
    wxAuiNotebook*      m_notebook;
    int                 m_lastToolbarIconSize;
    PROJECT*            m_multiBoardProject;
    ORIGIN_TRANSFORMS   m_originTransforms;
    PROJECT_QUESTIONS   m_questions;
    wxString            m_mruPath;
    PATH_QUESTION       m_askPath;
    IMPORT_QUESTION     m_askImport;

    wxDECLARE_EVENT_TABLE();
};

#endif
