/*
 * Builds the script calls and page HTML for a version-control web view, and turns window events,
 * mails and sign-in callbacks into notices for that page. Every notice sent here goes through
 * SendToWebView, which has VcsPushScript wrap it as a script and hands the text to the window's
 * own RunPageScript. Settings take a separate path: they are read from the advanced configuration,
 * and VcsConfiguredPage checks them and writes them into the HTML. The free functions keep no
 * changing state, so they can be called in any order.
 */
#include <vcs_page_host.h>

#include <exception>

#include <nlohmann/json.hpp>

#include <wx/filename.h>
#include <wx/log.h>

#include <advanced_config.h>
#include <mail_type.h>
#include <vcs_credentials.h>
#include <vcs_ipc_handler.h>

using json = nlohmann::json;

// Bare host names without a scheme, compared as text with the host of a mail or sign-in; the page
// settings hold full addresses instead.
const char* const VcsGitHubHost = "github.com";
const char* const VcsGitLabHost = "gitlab.com";


wxString VcsReplyScript( const json& aReply )
{
    // The typeof test keeps the script from raising an error while the page has not defined
    // VcsApp; the reply is then lost, not queued. JSON text is itself a valid script expression,
    // so it needs no quoting.
    return wxS( "if(typeof VcsApp !== 'undefined') VcsApp.onResponse(" ) + wxString::FromUTF8( aReply.dump() )
           + wxS( ");" );
}


wxString VcsPushScript( const wxString& aAction, const json& aData )
{
    json notice = { { "action", aAction.utf8_string() }, { "data", aData } };
    // The arguments before the error handler are the defaults: compact output on one line, with
    // non-ASCII text left unescaped.
    std::string text = notice.dump( -1, ' ', false, json::error_handler_t::replace );

    return wxS( "if(typeof VcsApp !== 'undefined') VcsApp.onMessage(" ) + wxString::FromUTF8( text ) + wxS( ");" );
}


wxString VcsThemedPage( const wxString& aHtml, bool aDarkDesktop )
{
    wxString page = aHtml;

    // Matches the root tag literally, so a template whose tag is written differently comes back
    // unchanged and stays dark.
    if( !aDarkDesktop )
        page.Replace( wxS( "<html lang=\"en\">" ), wxS( "<html lang=\"en\" class=\"light\">" ) );

    return page;
}


bool IsVcsHttpsOrigin( const wxString& aAddress )
{
    const wxString scheme = wxS( "https://" );

    if( !aAddress.StartsWith( scheme ) || aAddress.length() == scheme.length() )
        return false;

    for( wxUniChar c : aAddress.Mid( scheme.length() ) )
    {
        bool allowed = ( c >= 'a' && c <= 'z' ) || ( c >= 'A' && c <= 'Z' ) || ( c >= '0' && c <= '9' ) || c == '.'
                       || c == '-' || c == ':' || c == '[' || c == ']';

        if( !allowed )
            return false;
    }

    return true;
}


wxString VcsConfiguredPage( const wxString& aHtml, const VCS_PAGE_SETTINGS& aSettings )
{
    // The template's own block and policy, as written in vcs.html.
    static const wxString templateSettings =
            wxS( "<script id=\"vcs-settings\" type=\"application/json\">{\"debugLog\":false,"
                 "\"githubApi\":\"https://api.github.com\",\"gitlabHost\":\"https://gitlab.com\"}</script>" );
    // Both template texts must match vcs.html character for character; otherwise Replace finds
    // nothing and the page keeps its built-in values.
    static const wxString templatePolicy =
            wxS( "<meta http-equiv=\"Content-Security-Policy\" content=\"connect-src https://api.github.com "
                 "https://gitlab.com\">" );

    auto accepted = []( const wxString& aAddress, const char* aName )
    {
        if( IsVcsHttpsOrigin( aAddress ) )
            return aAddress;

        wxLogWarning( wxS( "VCS page: %s is not an https address; the service stays unreachable" ), aName );
        return wxString();
    };

    wxString github = accepted( aSettings.githubApi, "the GitHub REST host" );
    wxString gitlab = accepted( aSettings.gitlabHost, "the GitLab host" );

    json values = { { "githubApi", github.utf8_string() },
                    { "gitlabHost", gitlab.utf8_string() },
                    { "debugLog", aSettings.debugLog } };

    // Inside a script element "</" must not appear; the addresses hold no such text anyway.
    wxString block = wxS( "<script id=\"vcs-settings\" type=\"application/json\">" )
                     + wxString::FromUTF8( values.dump() ) + wxS( "</script>" );

    wxString sources;

    for( const wxString& origin : { github, gitlab } )
    {
        if( !origin.empty() && !sources.Contains( origin + wxS( " " ) ) )
            sources += origin + wxS( " " );
    }

    sources.Trim();

    // When both addresses were refused, 'none' blocks every connection.
    wxString policy = wxS( "<meta http-equiv=\"Content-Security-Policy\" content=\"connect-src " )
                      + ( sources.empty() ? wxString( wxS( "'none'" ) ) : sources ) + wxS( "\">" );

    wxString page = aHtml;
    page.Replace( templateSettings, block, false );
    page.Replace( templatePolicy, policy, false );
    return page;
}


VCS_PAGE_SETTINGS VcsPageSettingsFromConfig()
{
    const ADVANCED_CFG& cfg = ADVANCED_CFG::GetCfg();
    VCS_PAGE_SETTINGS   settings;

    // Copied unchecked over the defaults, so an empty configured address does not fall back to the
    // public one; VcsConfiguredPage refuses it.
    settings.githubApi = cfg.m_VcsGitHubApiHost;
    settings.gitlabHost = cfg.m_VcsGitLabHost;
    settings.debugLog = cfg.m_VcsPageDebugLog;
    return settings;
}


void VCS_PAGE_HOST::SendToWebView( const wxString& aAction, const json& aData )
{
    RunPageScript( VcsPushScript( aAction, aData ) );
}


void VCS_PAGE_HOST::NotifyProjectChanged()
{
    SendToWebView( wxS( "project_changed" ), json::object() );
}


bool VcsChangeNeedsRefresh( const wxString& aRepoPath, const wxString& aChangedPath )
{
    // DirName takes the last path part as a folder, not a file name, so it counts among the
    // folders compared below.
    wxFileName top = wxFileName::DirName( aRepoPath );
    wxFileName changed( aChangedPath );
    top.Normalize( wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE );
    changed.Normalize( wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE );

    const wxArrayString& topDirs = top.GetDirs();
    const wxArrayString& dirs = changed.GetDirs();

    // A path with fewer folders lies outside the repository, and one ending in a separator has no
    // name to judge.
    if( dirs.size() < topDirs.size() || changed.GetFullName().IsEmpty() )
        return false;

    for( size_t i = 0; i < topDirs.size(); ++i )
    {
        if( dirs[i] != topDirs[i] )
            return false;
    }

    if( dirs.size() == topDirs.size() )
        return changed.GetFullName() != wxS( ".git" );

    // With the repository in /w/board, /w/board/.git/HEAD has one folder more, named ".git", and
    // counts; /w/board/.git/index and /w/board/sub/a.txt do not.
    return dirs.size() == topDirs.size() + 1 && dirs.Last() == wxS( ".git" ) && changed.GetFullName() == wxS( "HEAD" );
}


void VCS_PAGE_HOST::WindowActivated( bool aActive )
{
    if( aActive )
        NotifyProjectChanged();
}


void VCS_PAGE_HOST::DeliverMail( int aMailId, const std::string& aPayload, VCS_IPC_HANDLER* aHandler )
{
    switch( aMailId )
    {
    case MAIL_VCS_AUTH_COMPLETE:
    {
        wxString action;
        json     data;

        try
        {
            json        payload = json::parse( aPayload );
            std::string user = payload.value( "username", std::string() );
            // A payload without a host counts as GitHub. For example,
            // {"host":"gitlab.com","username":"ann"} gives "gitlab_auth_complete" with
            // {"username":"ann"}.
            std::string host = payload.value( "host", std::string( VcsGitHubHost ) );

            action = host == VcsGitLabHost ? wxS( "gitlab_auth_complete" ) : wxS( "github_auth_complete" );
            data = { { "username", user } };
        }
        catch( const std::exception& )
        {
            // Reached when the payload is not JSON, is not an object or holds a field of the wrong
            // type; the page still gets a notice, but without a user name.
            action = wxS( "github_auth_complete" );
            data = json::object();
        }

        SendToWebView( action, data );
        break;
    }

    case MAIL_VCS_AUTO_INIT:
        if( aHandler )
            aHandler->AutoInitIfNeeded();

        break;

    default:
        NotifyProjectChanged();
        break;
    }
}


void VCS_PAGE_HOST::CompleteVcsSignIn( const wxString& aCallbackUrl )
{
    std::string url = aCallbackUrl.utf8_string();
    // Cut at the "?" because the query can carry the token.
    wxLogMessage( wxS( "VCS_FRAME: VCS auth callback: %s" ), wxString::FromUTF8( url.substr( 0, url.find( '?' ) ) ) );

    VCS_SIGN_IN signIn;

    if( !ReadVcsSignIn( url, signIn ) )
    {
        wxLogError( wxS( "VCS_FRAME: VCS callback missing token or username" ) );
        return;
    }

    // The account is connected before the page is told, so anything the page requests in answer to
    // the notice comes after that step.
    ConnectHostAccount( signIn.host, signIn.user, signIn.token, false );

    SendToWebView( signIn.host == VcsGitLabHost ? wxS( "gitlab_auth_complete" ) : wxS( "github_auth_complete" ),
                   json{ { "username", signIn.user } } );
    BringToFront();

    wxLogMessage( wxS( "VCS_FRAME: %s VCS auth complete for @%s" ), wxString::FromUTF8( signIn.provider ),
                  wxString::FromUTF8( signIn.user ) );
}
