#ifndef VCS_PAGE_HOST_H
#define VCS_PAGE_HOST_H

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>
#include <wx/string.h>

class QOWAY;
class VCS_IPC_HANDLER;
class wxEvtHandler;
class wxTopLevelWindow;

/// Public host names of the two hosted-git services the page can connect to.
extern const char* const VcsGitHubHost;
extern const char* const VcsGitLabHost;

/// What the version-control page and its request handler need of the window that shows them:
/// the open project, a way to run scripts in the page and the watch hook. The window implements
/// it; the pushes to the page and the mail dispatch live here so that they work without a window.
class VCS_PAGE_HOST
{
public:
    virtual ~VCS_PAGE_HOST() = default;

    /// Folder of the open project; empty when no project is open.
    virtual wxString CurrentProjectPath() const = 0;

    /// Runs aScript in the page without waiting for a result; dropped without a live page view.
    virtual void RunPageScript( const wxString& aScript ) = 0;

    /// Called with the repository folder once the handler has (re)opened it.
    virtual void StartWatching( const wxString& aPath ) {}
    virtual void StopWatching() {}

    /// Where a sign-in listener posts its callback (EVT_AUTH_CALLBACK); the window.
    virtual wxEvtHandler* AuthCallbackTarget() { return nullptr; }

    /// Brings the window forward after a finished sign-in.
    virtual void BringToFront() {}

    /// The switchboard that opens the diff viewer and the board editor; null without one.
    virtual QOWAY* PageQoway() { return nullptr; }

    /// The window itself, parent of the board editor; null without one.
    virtual wxTopLevelWindow* PageWindow() { return nullptr; }

    /// One entry of a pop-up menu; id 0 is a separator.
    struct MENU_ITEM
    {
        int      id;
        wxString label;
    };

    /// Shows aItems as a pop-up menu at the pointer until it closes; the chosen id, or -1 when
    /// it closed without a choice.
    virtual int PopupMenuAtPointer( const std::vector<MENU_ITEM>& aItems ) { return -1; }

    /// Completes a hosted-git sign-in from the listener's callback address: connects the
    /// account, tells the page and brings the window forward. A callback without token or user
    /// name changes nothing. Neither token nor query reaches the log.
    void CompleteVcsSignIn( const wxString& aCallbackUrl );

    /// Pushes {"action": aAction, "data": aData} to the page's VcsApp.onMessage.
    void SendToWebView( const wxString& aAction, const nlohmann::json& aData );

    /// Pushes "project_changed" with an empty object.
    void NotifyProjectChanged();

    /// The window became active (aActive) or lost the focus: on activation the page reloads, as
    /// files and branches may have changed outside meanwhile.
    void WindowActivated( bool aActive );

    /// Handles a mail to the window: a finished hosted-git sign-in becomes a page notice, the
    /// auto-init mail asks aHandler to make sure the project has a repository (when there is a
    /// handler), and any other mail tells the page that the project changed.
    void DeliverMail( int aMailId, const std::string& aPayload, VCS_IPC_HANDLER* aHandler );
};

/// Whether a change of aChangedPath, seen by the window's watch on the top folder and the ".git"
/// folder of the repository in aRepoPath, can change what the page shows: a file or folder of the
/// top folder other than ".git", or ".git/HEAD" (a branch switch). The index and other files
/// of ".git" change with the page's own requests and do not count.
bool VcsChangeNeedsRefresh( const wxString& aRepoPath, const wxString& aChangedPath );

/// The script that hands aReply (an object) to the page's VcsApp.onResponse. Throws the JSON
/// library's error when a text in aReply is not valid UTF-8.
wxString VcsReplyScript( const nlohmann::json& aReply );

/// The script that hands a push {"action", "data"} to the page's VcsApp.onMessage; never throws
/// (invalid UTF-8 is replaced).
wxString VcsPushScript( const wxString& aAction, const nlohmann::json& aData );

/// aHtml for the desktop's theme: on a light desktop the root element gets the class "light",
/// on a dark one the page is left as it is.
wxString VcsThemedPage( const wxString& aHtml, bool aDarkDesktop );

/// What the page is told of its surroundings: the hosted services' REST addresses and whether
/// its diff log may copy file contents.
struct VCS_PAGE_SETTINGS
{
    wxString githubApi = wxS( "https://api.github.com" );
    wxString gitlabHost = wxS( "https://gitlab.com" );
    bool     debugLog = false;
};

/// True for "https://" followed by a host (and port) alone: no user part, path, query or blanks.
bool IsVcsHttpsOrigin( const wxString& aAddress );

/// aHtml with aSettings in its settings block and content policy. An address that is not an
/// https origin is refused: logged, left out of the policy and given to the page empty, so no
/// token goes there. The policy lets the page connect to the accepted addresses alone.
wxString VcsConfiguredPage( const wxString& aHtml, const VCS_PAGE_SETTINGS& aSettings );

/// The settings from the advanced configuration.
VCS_PAGE_SETTINGS VcsPageSettingsFromConfig();

/// The whole version-control page.
wxString GetVcsHtmlTemplate();

#endif
