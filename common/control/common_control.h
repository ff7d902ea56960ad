#ifndef COMMON_CONTROL_H
#define COMMON_CONTROL_H

#include <functional>
#include <vector>

#include <wx/string.h>

#include <tool/tool_interactive.h>

class EDA_BASE_FRAME;
class wxWindow;


/**
 * Answers the commands that every frame of the suite shares: quit, about, the hot key list,
 * documentation, preferences, paths, the library tables, the library browsers and editors of the
 * other modules, the calculator, the project manager, problem reports, the contributors' page and
 * the plug-in reload. Each command is a short handler; the tool keeps no state of its own.
 */
class COMMON_CONTROL : public TOOL_INTERACTIVE
{
public:
    COMMON_CONTROL();

    /// Takes the frame that holds the tool.
    void Reset( RESET_REASON aReason ) override;

    int OpenPreferences( const TOOL_EVENT& aEvent );
    int ConfigurePaths( const TOOL_EVENT& aEvent );
    int ShowLibraryTable( const TOOL_EVENT& aEvent );
    int ShowPlayer( const TOOL_EVENT& aEvent );
    int Quit( const TOOL_EVENT& aEvent );
    int ShowHelp( const TOOL_EVENT& aEvent );
    int ListHotKeys( const TOOL_EVENT& aEvent );
    int About( const TOOL_EVENT& aEvent );
    int GetInvolved( const TOOL_EVENT& aEvent );
    int ReportBug( const TOOL_EVENT& aEvent );
    int Execute( const TOOL_EVENT& aEvent );
    int ShowProjectManager( const TOOL_EVENT& aEvent );
    int ReloadPlugins( const TOOL_EVENT& aEvent );

    /**
     * Starts aProgram with aParameters (split like a command line, no shell) as a child process.
     * A program that cannot be started leaves nothing behind. Uses none of the tool's state.
     *
     * @return 0.
     */
    int LaunchProgram( const wxString& aProgram, const wxString& aParameters );

    /// As above, with each of aArguments passed to the program as one argument, unchanged.
    int LaunchProgram( const wxString& aProgram, const std::vector<wxString>& aArguments );

    /**
     * Windows of the common dialog layer that some commands open, reached through these entries
     * that the layer (or a test) fills. An empty entry opens nothing; an empty path dialog counts
     * as cancelled.
     */
    struct DIALOGS
    {
        std::function<void( EDA_BASE_FRAME* aParent )> about;          ///< the about dialog, modal
        std::function<void( EDA_BASE_FRAME* aParent )> hotkeyList;     ///< the read-only hot key list, modal
        std::function<int( wxWindow* aParent )>        configurePaths; ///< the path dialog, modal; its end code
    };

    static DIALOGS& Dialogs();

protected:
    void setTransitions() override;

private:
    /// Restores, raises and focuses aFrame, then raises and focuses the switchboard's blocking
    /// dialog when there is one.
    void showFrame( wxWindow* aFrame );

    EDA_BASE_FRAME* m_frame; ///< the frame that holds the tool; null until the first reset
};


/// Whether aProgram is the name of one of the suite's own programs (exact and case-sensitive).
bool IsSuiteProgram( const wxString& aProgram );

/// The address that opens a new problem report on aNewIssuePage with aVersionInfo as its body:
/// the version information in a fenced block, percent-escaped from its UTF-8 form.
wxString BugReportAddress( const wxString& aNewIssuePage, const wxString& aVersionInfo );

#endif
