#ifndef ORVIL_MANAGER_CONTROL_H
#define ORVIL_MANAGER_CONTROL_H

#include <functional>

#include <wx/filename.h>

#include <tool/tool_interactive.h>

#include <frame_type.h>

class ORVIL_MANAGER_FRAME;
class QOID;
class wxString;

/**
 * The project manager's control tool: answers every "orvil.Control" action and the common
 * "Save As", redraw and menu-update actions. Handlers return 0 when the command was handled (also
 * after an explanatory message) and -1 when nothing was opened, or it was cancelled or failed.
 */
class ORVIL_MANAGER_CONTROL : public TOOL_INTERACTIVE
{
public:
    ORVIL_MANAGER_CONTROL();

    /// Takes the manager frame that holds the tool.
    void Reset( RESET_REASON aReason ) override;

    // Projects
    int NewProject( const TOOL_EVENT& aEvent );
    int NewFromRepository( const TOOL_EVENT& aEvent );
    int OpenProject( const TOOL_EVENT& aEvent );
    int OpenDemoProject( const TOOL_EVENT& aEvent );
    int CloseProject( const TOOL_EVENT& aEvent );
    int SaveProjectAs( const TOOL_EVENT& aEvent );
    int LoadProject( const TOOL_EVENT& aEvent );
    int ViewDroppedGerbers( const TOOL_EVENT& aEvent );
    int ArchiveProject( const TOOL_EVENT& aEvent );
    int UnarchiveProject( const TOOL_EVENT& aEvent );
    int ExploreProject( const TOOL_EVENT& aEvent );
    int RestoreLocalHistory( const TOOL_EVENT& aEvent );
    int ToggleLocalHistory( const TOOL_EVENT& aEvent );
    int Refresh( const TOOL_EVENT& aEvent );
    int UpdateMenu( const TOOL_EVENT& aEvent );
    int CheckForUpdate( const TOOL_EVENT& aEvent );

    // Job sets
    int NewJobsetFile( const TOOL_EVENT& aEvent );
    int OpenJobsetFile( const TOOL_EVENT& aEvent );
    int ViewJobsets( const TOOL_EVENT& aEvent );

    // Multi-board containers (orvil_manager_control_boards.cpp)
    int ManageSubBoards( const TOOL_EVENT& aEvent );
    int SyncCrossBoardNets( const TOOL_EVENT& aEvent );
    int SwitchSubBoard( const TOOL_EVENT& aEvent );
    int SpawnPeerSchematic( const TOOL_EVENT& aEvent );
    int OpenSubProjectSchematicById( const TOOL_EVENT& aEvent );
    int OpenSubProjectPcbById( const TOOL_EVENT& aEvent );
    int EditMultiBoardSchematic( const TOOL_EVENT& aEvent );
    int OpenAssemblyViewer( const TOOL_EVENT& aEvent );

    // Editors and programs (orvil_manager_control_players.cpp)

    /// Opens or raises the editor or module frame of the event's FRAME_T.
    int ShowPlayer( const TOOL_EVENT& aEvent );
    int ShowTerminal( const TOOL_EVENT& aEvent );

    /// Starts the stand-alone program of the action, the event's file (if any) as its argument.
    int Execute( const TOOL_EVENT& aEvent );
    int ShowPluginManager( const TOOL_EVENT& aEvent );

    /// The answer of a new-project file dialog: the path as chosen (empty when cancelled) and the
    /// state of its "new folder" check box.
    struct NEW_PROJECT_ANSWER
    {
        wxString path;
        bool     createNewDir = true;
    };

    /// Asks for a new project's file: title, start folder, default name, whether every file is shown.
    using NEW_PROJECT_QUESTION = std::function<NEW_PROJECT_ANSWER( const wxString&, const wxString&,
                                                                   const wxString&, bool )>;

    /// Replaces the new-project file dialog (tests); an empty function brings the dialog back.
    void SetNewProjectQuestion( NEW_PROJECT_QUESTION aQuestion ) { m_askNewProject = std::move( aQuestion ); }

    /// What the repository dialog of a clone gave after OK.
    struct CLONE_ANSWER
    {
        wxString name;         ///< "Name:", the default name of the new project
        wxString location;     ///< "Location:", the service the password is stored under
        wxString url;          ///< the repository address the dialog kept
        int      connType = 0; ///< 0 HTTPS, 1 SSH, 2 local
        wxString sshKey;       ///< private key file
        wxString username;
        wxString password;
    };

    /// Asks for the repository to clone; false when the user cancelled.
    using CLONE_QUESTION = std::function<bool( CLONE_ANSWER& )>;

    /// Replaces the repository dialog of the clone (tests); an empty function brings it back.
    void SetCloneQuestion( CLONE_QUESTION aQuestion ) { m_askClone = std::move( aQuestion ); }

    /// Stores a secret under (service, key); true on success.
    using SECRET_SAVER = std::function<bool( const wxString&, const wxString&, const wxString& )>;

    /// Replaces the desktop secret store (tests); an empty function brings it back.
    void SetSecretSaver( SECRET_SAVER aSaver ) { m_saveSecret = std::move( aSaver ); }

    /// Asks for the file of a new project in a folder of its own; an empty file name when the user
    /// cancelled or the folder cannot be used.
    wxFileName CheckNewProjectFolder( const wxString& aDefaultName = wxEmptyString, bool aAllFiles = false );

    /// Tells the user, in an error box, that an editor or module window did not come up; logged too.
    void ReportPlayerFailure( const wxString& aText );

    /// Whether an editor frame is being brought up now.
    bool IsOpeningPlayer() const { return m_openingPlayer; }

protected:
    void setTransitions() override;

private:
    /// Binds aHandler to aEvents so that it runs on the program's main stack: its dialogs run
    /// nested event loops, in which a web view's script engine (the agent window's, loaded in
    /// the background) may run, and that engine aborts the program on a coroutine's stack.
    void goOnMainStack( int ( ORVIL_MANAGER_CONTROL::*aHandler )( const TOOL_EVENT& ),
                        const TOOL_EVENT_LIST& aEvents );

    /// Runs aFunc on the main stack: at once when a handler already runs there.
    void runOnMainStack( const std::function<void()>& aFunc );

    /// Asks for a project file below aStartFolder and opens it; 0 when a project was opened.
    int openProjectWithDialog( const wxString& aStartFolder );

    /// Opens the schematic or board editor of a sub-board of the container, choosing the
    /// sub-board when there are several.
    int openSubBoardEditorViaPicker( FRAME_T aFrameType );

    /// Opens sub-board aId in a peer schematic or board editor; explains a failure.
    int openSubProjectById( const QOID& aId, bool aBoard );

    /// The container's project file name: the open project that owns it, else the current one.
    wxString containerProjectPath() const;

    /// The new-project file dialog, or the test's answer.
    NEW_PROJECT_ANSWER askNewProjectFile( const wxString& aTitle, const wxString& aFolder, const wxString& aName,
                                          bool aAllFiles );

    /// The repository dialog of the clone, or the test's answer; false when cancelled.
    bool askCloneRepository( CLONE_ANSWER& aAnswer );

    NEW_PROJECT_QUESTION m_askNewProject;
    CLONE_QUESTION       m_askClone;
    SECRET_SAVER         m_saveSecret;

    ORVIL_MANAGER_FRAME* m_frame;         ///< the frame that holds the tool; null until the first reset
    bool                 m_openingPlayer; ///< an editor frame is being brought up
    bool                 m_onMainStack = false; ///< a handler of this tool runs on the main stack
};

#endif
