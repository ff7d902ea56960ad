#ifndef TERMINAL_FRAME_H
#define TERMINAL_FRAME_H

#include <memory>
#include <string>
#include <vector>

#include <origin_transforms.h>
#include <qoway_player.h>

#include "terminal_command_validator.h"
#include "terminal_panel.h"

class HEADLESS_PYTHON_EXECUTOR;
class TOOL_SCRIPT_LOADER;
class wxAuiNotebook;
class wxAuiNotebookEvent;

/// Menu ids of the terminal window.
enum TERMINAL_MENU_ID
{
    ID_TERMINAL_NEW_TAB = 6000,
    ID_TERMINAL_CLOSE_TAB = 6001,
    ID_TERMINAL_SWITCH_FIRST = 6002,   ///< "Terminal 1"; "Terminal 9" is 6010
    ID_TERMINAL_SWITCH_LAST = 6010
};

/// The folders agent tools may touch: the documents folder (ORVIL_DOCUMENTS_HOME, else "orvil" in
/// the user's data folder), the open project's folder and the folders of the documents of the
/// shown schematic and board editors. Never an empty entry.
std::vector<std::string> GetAllowedPaths( QOWAY& aQoway );

/**
 * The terminal window: a notebook of terminal tabs, and the headless executor that runs the
 * agent's scripts and shell commands without any tab. Built anew for every request of its frame
 * type and destroyed when closed; its first tab opens when it is first shown.
 */
class TERMINAL_FRAME : public QOWAY_PLAYER
{
public:
    TERMINAL_FRAME( QOWAY* aQoway, wxWindow* aParent );
    ~TERMINAL_FRAME() override;

    void OnSize( wxSizeEvent& aEvent ) override;
    void ShowChangedLanguage() override {}
    void CommonSettingsChanged( int aFlags ) override {}
    bool OpenProjectFiles( const std::vector<wxString>& aFileList, int aCtl = 0 ) override { return true; }
    wxWindow* GetToolCanvas() const override { return const_cast<TERMINAL_FRAME*>( this ); }

    ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_originTransforms; }

    void HandleKeyShortcut( int aKey ) {}

    /// Adds a tab of aMode (a shell tab for System) and selects it.
    void AddTerminal( TERMINAL_PANEL::TERMINAL_MODE aMode );

    wxPanel* GetActivePanel() const;
    wxPanel* GetPanel( int aIndex ) const;

    void FocusActiveTerminal();

    /// A close button on the active tab only while two or more tabs are open.
    void UpdateTabClosing();

    std::vector<std::string> GetAllowedPaths() const { return ::GetAllowedPaths( Qoway() ); }

    /// Checks an agent's shell command for the hidden shell (which it keeps in an allowed folder).
    ValidationResult ValidateAgentCommand( const wxString& aCommand );

    /// The tool manifest and scripts, loaded on first use.
    TOOL_SCRIPT_LOADER& GetToolLoader();

    /// Mails 22 (agent request), 46 (outside client's tool call), 47 (tool manifest) and 49
    /// (cancel); every other mail is ignored.
    void QowayMailIn( QOWAY_MAIL_EVENT& aEvent ) override;

    /// Dispatches one agent request (its id line, when it has one, already split off as
    /// aRequestId); answers it exactly once through SendAgentResponse, now or later.
    void ExecuteCommandForAgentAsync( const wxString& aCommand, const std::string& aRequestId = std::string() );

    /// The synchronous interpreter: runs aCommand and returns the answer.
    std::string ExecuteCommandForAgent( const wxString& aCommand );

    /// Runs one manifest tool for an outside client and returns its answer.
    std::string ExecuteMCPTool( const std::string& aToolName, const std::string& aArgsJson );

    /// Ends the running request and mails aResult, behind the id line of aRequestId, to the
    /// agent window.
    void SendAgentResponse( const std::string& aResult, const std::string& aRequestId = std::string() );

    void CancelToolExecution();

    bool IsAgentRequestActive() const { return m_agentRequestActive; }

    /// Test seam: how long an outside client's tool call waits for its script.
    void SetToolWaitLimit( long aMs ) { m_toolWaitLimitMs = aMs; }

    /// Test seam: the deferred step of shell commands accepted but not run yet.
    void RunPendingShellCommands()
    {
        if( m_pendingEvents && !m_pendingEvents->IsEmpty() )
            ProcessPendingEvents();
    }

    HEADLESS_PYTHON_EXECUTOR& GetHeadlessExecutor() { return *m_headlessExecutor; }
    wxAuiNotebook*            GetNotebook() const { return m_notebook; }

    void OnTabClosed( wxAuiNotebookEvent& aEvent );
    void OnTabClosedDone( wxAuiNotebookEvent& aEvent );
    void OnTerminalTitleChanged( wxCommandEvent& aEvent );
    void OnTerminalShortcut( wxCommandEvent& aEvent );
    void OnTerminalShellEnded( wxCommandEvent& aEvent );
    void OnShowWindow( wxShowEvent& aEvent );
    void OnNewTab( wxCommandEvent& aEvent );
    void OnCloseTab( wxCommandEvent& aEvent );
    void OnSwitchTab( wxCommandEvent& aEvent );
    void OnExit( wxCommandEvent& aEvent );

private:
    struct SCRIPT_RUN_CONTEXT;

    void onAgentPythonComplete( const SCRIPT_RUN_CONTEXT& aRun, const std::string& aResult, bool aSuccess );
    void runTerminalCommandDeferred( const wxString& aCommand, long long aStart, const std::string& aRequestId );
    void startScriptRun( const wxString& aRest, const std::string& aRequestId );
    void startShellCommand( const wxString& aLine, const std::string& aRequestId );

    /// A Python run without callback and its waited-for answer (the synchronous forms).
    std::string runPythonAndWait( const std::string& aProgram );

    /// The Window menu lists the tabs there are, each with its key.
    void rebuildWindowMenu();

    wxAuiNotebook*                      m_notebook;
    wxMenu*                             m_windowMenu = nullptr;
    HEADLESS_PYTHON_EXECUTOR*           m_headlessExecutor;   ///< owned, deleted first
    std::unique_ptr<TOOL_SCRIPT_LOADER> m_toolLoader;
    bool                                m_agentRequestActive;
    std::string                         m_activeRequestId;         ///< of the accepted request
    int                                 m_activeFrameType = -1;    ///< its open transaction, -1 none
    long                                m_toolWaitLimitMs;
    ORIGIN_TRANSFORMS                   m_originTransforms;

    wxDECLARE_EVENT_TABLE();
};

#endif
