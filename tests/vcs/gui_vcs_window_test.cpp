// The module loaded by a real switchboard, and the window with its real web view.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <regex>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include <project.h>
#include <qoface.h>
#include <qoway.h>
#include <vcs_frame.h>
#include <vcs_ipc_handler.h>
#include <widgets/webview_panel.h>

#include "git_test_repo.h"
#include "test_env.h"
#include "widget_test_utils.h"

using json = nlohmann::json;

namespace
{
const int PAGE_TIMEOUT_MS = 15000;

/// WebKit's sandbox cannot start as root, and a headless run has no accessibility bus.
void prepareWebKit()
{
    // A variable that is already set keeps its value. SetUp runs this before a test creates its
    // web view, because the processes WebKit starts inherit the environment.
    for( const char* name : { "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "NO_AT_BRIDGE" } )
    {
        if( !wxGetEnv( name, nullptr ) )
            wxSetEnv( name, wxS( "1" ) );
    }
}


/// Sends standard error to a file while alive.
class STDERR_CAPTURE
{
public:
    // The switch is made on descriptor 2 rather than on the stdio stream, so text from the loaded
    // module and from C libraries lands in the file as well.
    STDERR_CAPTURE() :
            m_path( m_dir.File( wxS( "stderr.txt" ) ) )
    {
        fflush( stderr );
        m_saved = dup( 2 );
        int fd = open( m_path.utf8_string().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600 );
        dup2( fd, 2 );
        close( fd );
    }

    ~STDERR_CAPTURE() { Stop(); }

    // Puts the original standard error back. It may be called more than once: the test calls it
    // before reading the text, and the destructor's later call finds m_saved at -1 and returns.
    void Stop()
    {
        if( m_saved < 0 )
            return;

        // Flushed while descriptor 2 still leads to the file; after the next line, text held in
        // the stream would go to the original output and be missing from Text().
        fflush( stderr );
        dup2( m_saved, 2 );
        close( m_saved );
        m_saved = -1;
    }

    std::string Text() const { return ReadTextFile( m_path ); }

private:
    // Has to stay above m_path: members are initialised in declaration order, and the constructor
    // builds m_path from this folder.
    TEMP_DIR m_dir;
    wxString m_path;
    int      m_saved = -1;
};


// Searches depth first, aWindow itself before its children, and returns the first web view met or
// nullptr. aWindow must not be null, since its child list is read.
wxWebView* findWebView( wxWindow* aWindow )
{
    if( wxWebView* view = wxDynamicCast( aWindow, wxWebView ) )
        return view;

    for( wxWindow* child : aWindow->GetChildren() )
    {
        if( wxWebView* view = findWebView( child ) )
            return view;
    }

    return nullptr;
}


/// What the last script of waitForScript gave.
wxString g_lastScriptResult;


/// Runs aScript in aView until it gives aExpected or the time runs out.
bool waitForScript( wxWebView* aView, const wxString& aScript, const wxString& aExpected )
{
    wxString result;
    bool     done = false;

    // Results of other scripts run in the same view arrive here too; one that differs from
    // aExpected only leads to another round.
    auto onResult = [&]( wxWebViewEvent& aEvent )
    {
        // A script error becomes the text "error" instead of ending the wait, so a script naming
        // objects of a page that is still loading is simply tried again.
        result = aEvent.IsError() ? wxString( wxS( "error" ) ) : aEvent.GetString();
        done = true;
        aEvent.Skip();
    };

    aView->Bind( wxEVT_WEBVIEW_SCRIPT_RESULT, onResult );
    wxStopWatch clock;
    bool        matched = false;

    // Each round sends aScript again, so a script with side effects can run several times before
    // it matches. The inner wait has its own limit, so a round begun just before the deadline can
    // stretch the call to almost twice PAGE_TIMEOUT_MS.
    while( !matched && clock.Time() < PAGE_TIMEOUT_MS )
    {
        done = false;
        aView->RunScriptAsync( aScript );
        RunMainLoopUntil( [&]() { return done; }, PAGE_TIMEOUT_MS );
        matched = done && result == aExpected;
        g_lastScriptResult = result;

        if( !matched )
            RunMainLoopFor( 20 );
    }

    // The handler writes to locals of this function and must not outlive it. wxWidgets finds the
    // binding by the functor object itself, so this has to be the same named lambda that was
    // bound.
    aView->Unbind( wxEVT_WEBVIEW_SCRIPT_RESULT, onResult );
    return matched;
}


class GUI_VCS_FIXTURE : public GIT_TEST
{
protected:
    void SetUp() override
    {
        GIT_TEST::SetUp();
        prepareWebKit();
        m_exitOnFrameDelete = wxTheApp->GetExitOnFrameDelete();
        // Tests delete their top-level windows and then go on running the main loop or start the
        // next test; with the default setting the loss of the last frame would end the
        // application's loop.
        wxTheApp->SetExitOnFrameDelete( false );
        m_log = std::make_unique<LOG_RECORDER>();
    }

    void TearDown() override
    {
        m_log.reset();
        wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete );
        GIT_TEST::TearDown();
    }

    std::unique_ptr<LOG_RECORDER> m_log;
    bool                          m_exitOnFrameDelete = true;
};

using GuiVcsModule = GUI_VCS_FIXTURE;
using GuiVcsWindow = GUI_VCS_FIXTURE;


/// A switchboard whose open project is the test's own.
class PROJECT_QOWAY : public QOWAY
{
public:
    PROJECT& Prj() const override { return m_project; }

    mutable PROJECT m_project;
};
} // namespace


TEST_F( GuiVcsModule, LoadsThroughTheSwitchboardAndBuildsFreshWindows )
{
    STDERR_CAPTURE capture;
    wxWindow*      first = nullptr;

    {
        QOWAY qoway;
        qoway.SetModuleFile( FACE_VCS, wxS( VCS_MODULE_FILE ) );

        first = qoway.Player( FRAME_VCS, true );
        ASSERT_NE( first, nullptr ) << qoway.LastLoadError();
        EXPECT_EQ( static_cast<wxFrame*>( first )->GetTitle(), wxS( "Version Control" ) );

        QOFACE* face = qoway.QoFACE( FACE_VCS, false );
        ASSERT_NE( face, nullptr );

        // The one exported entry hands out the same module object.
        void* handle = dlopen( VCS_MODULE_FILE, RTLD_NOW | RTLD_NOLOAD );
        // RTLD_NOLOAD yields a handle only if the library is already in the process, so a non-null
        // handle proves that the switchboard loaded this very file.
        ASSERT_NE( handle, nullptr );
        auto getter = reinterpret_cast<QOFACE_GETTER_FUNC*>( dlsym( handle, QOFACE_GETTER_NAME ) );
        ASSERT_NE( getter, nullptr );
        int version = 0;
        EXPECT_EQ( getter( &version ), face );
        EXPECT_EQ( version, 1 );
        // Drops only the reference taken by the dlopen above; the switchboard's own keeps the
        // module loaded.
        dlclose( handle );

        for( int type : { 24, 25, 0, 27, -1, 1000 } )
            EXPECT_EQ( face->CreateQoWindow( nullptr, type, &qoway, 0 ), nullptr ) << type;

        wxWindow* a = face->CreateQoWindow( nullptr, FRAME_VCS, &qoway, 0 );
        wxWindow* b = face->CreateQoWindow( nullptr, FRAME_VCS, &qoway, 0 );
        ASSERT_NE( a, nullptr );
        ASSERT_NE( b, nullptr );
        EXPECT_NE( a, b );
        EXPECT_NE( a, first );
        delete a;
        delete b;

        // A closed window is gone with its page; the next request shows a new page.
        wxWebView* view = findWebView( first );
        ASSERT_NE( view, nullptr );
        ASSERT_TRUE( waitForScript( view, wxS( "typeof VcsApp" ), wxS( "object" ) ) ) << m_log->Describe();

        // The page's first requests (status, branches, identity) all get their answers.
        EXPECT_TRUE( waitForScript( view, wxS( "String( Bridge.pending.size )" ), wxS( "0" ) ) );
        // The marker lives in the page's global object. The second window's page must report it as
        // undefined, which shows that it was loaded anew and not reused.
        ASSERT_TRUE( waitForScript( view, wxS( "window.marker = 'old'; window.marker" ), wxS( "old" ) ) );

        // Read before closing, because first must not be dereferenced once the window is
        // destroyed; the wait looks the window up by this number instead.
        int firstId = first->GetId();
        // true forces the close, so it cannot be vetoed. wxWidgets destroys a closed frame later
        // from the event loop, which is why the loop runs before the check.
        first->Close( true );
        RunMainLoopUntil( [&]() { return wxWindow::FindWindowById( firstId ) == nullptr; }, PAGE_TIMEOUT_MS );
        ASSERT_EQ( wxWindow::FindWindowById( firstId ), nullptr );

        wxWindow* second = qoway.Player( FRAME_VCS, true );
        ASSERT_NE( second, nullptr );
        wxWebView* secondView = findWebView( second );
        ASSERT_NE( secondView, nullptr );
        ASSERT_TRUE( waitForScript( secondView, wxS( "typeof VcsApp" ), wxS( "object" ) ) );
        EXPECT_TRUE( waitForScript( secondView, wxS( "typeof window.marker" ), wxS( "undefined" ) ) );

        delete second;
        qoway.OnQowayEnd();
    }

    // Every start of the module reports the library's start on standard error.
    {
        QOWAY qoway;
        qoway.SetModuleFile( FACE_VCS, wxS( VCS_MODULE_FILE ) );
        ASSERT_NE( qoway.QoFACE( FACE_VCS, true ), nullptr );
        qoway.OnQowayEnd();
    }

    capture.Stop();
    std::string text = capture.Text();
    // The group takes the count: "VCS: git_libgit2_init() = 1" followed by a newline gives 1. A
    // negative error code does not match [0-9]+, so a failed start shows up as a missing line in
    // the total.
    std::regex  line( "VCS: git_libgit2_init\\(\\) = ([0-9]+)\n" );
    int         starts = 0;

    for( auto it = std::sregex_iterator( text.begin(), text.end(), line ); it != std::sregex_iterator(); ++it )
    {
        EXPECT_GT( std::stoi( ( *it )[1] ), 0 );
        ++starts;
    }

    // One start for each of the two switchboards. The four windows built in the first block must
    // not add any.
    EXPECT_EQ( starts, 2 ) << text;
}


TEST_F( GuiVcsWindow, StubPageRequestGetsItsOneReplyAndPushes )
{
    TEST_REPO repo;
    repo.Write( "a.txt", "a\n" );
    repo.CommitAll( "first" );

    PROJECT_QOWAY qoway;
    qoway.m_project.SetProjectFullName( repo.Path() + wxS( "/board.orvil_pro" ) );

    VCS_FRAME* frame = new VCS_FRAME( &qoway, nullptr );
    frame->Show();

    std::vector<wxString> probes;
    frame->WebPanel()->AddMessageHandler( wxS( "probe" ),
                                          [&]( const wxString& aText )
                                          {
                                              probes.push_back( aText );
                                          } );

    // A stand-in for the page: posts two requests on "vcs" and hands back every answer.
    frame->WebPanel()->SetPage( wxS( R"(<html><body><script>
var ready = setInterval( function() {
    var h = window.webkit && window.webkit.messageHandlers;
    if( !h || !h.vcs || !h.probe ) return;
    clearInterval( ready );
    window.VcsApp = {
        onResponse: function( r ) { h.probe.postMessage( JSON.stringify( r ) ); },
        onMessage: function( m ) { h.probe.postMessage( 'push ' + JSON.stringify( m ) ); }
    };
    h.vcs.postMessage( JSON.stringify( { action: 'get_branches', requestId: 'w1' } ) );
    h.vcs.postMessage( JSON.stringify( { action: 'no_such_action', requestId: 'w2' } ) );
}, 5 );
</script></body></html>)" ) );

    ASSERT_TRUE( RunMainLoopUntil( [&]() { return probes.size() >= 2; }, PAGE_TIMEOUT_MS ) ) << m_log->Describe();
    // The wait stops at two or more, so this catches an extra message that came in by then, such
    // as a second answer to one request.
    ASSERT_EQ( probes.size(), 2u );

    json branches = json::parse( probes[0].utf8_string() );
    EXPECT_EQ( branches["requestId"], "w1" );
    EXPECT_EQ( branches["success"], true );
    EXPECT_EQ( branches["payload"]["current"], "main" );

    EXPECT_EQ( json::parse( probes[1].utf8_string() ),
               ( json{ { "error", "Unknown action: no_such_action" }, { "requestId", "w2" }, { "success", false } } ) );

    // A mail reaches the page as a push.
    std::string payload = R"({"username":"ann","host":"gitlab.com"})";
    // The payload carries a host as well; the expected push keeps only the username.
    QOWAY_MAIL_EVENT mail( FRAME_VCS, MAIL_VCS_AUTH_COMPLETE, payload );
    frame->QowayMailIn( mail );

    ASSERT_TRUE( RunMainLoopUntil( [&]() { return probes.size() >= 3; }, PAGE_TIMEOUT_MS ) );
    EXPECT_EQ( probes[2], wxS( R"(push {"action":"gitlab_auth_complete","data":{"username":"ann"}})" ) );

    delete frame;
}


TEST_F( GuiVcsWindow, RealPageRoundTripsAStatusRequest )
{
    TEST_REPO repo;
    repo.Write( "a.txt", "a\n" );
    repo.CommitAll( "first" );

    PROJECT_QOWAY qoway;
    qoway.m_project.SetProjectFullName( repo.Path() + wxS( "/board.orvil_pro" ) );

    VCS_FRAME* frame = new VCS_FRAME( &qoway, nullptr );
    frame->Show();

    wxWebView* view = findWebView( frame );
    ASSERT_NE( view, nullptr );
    ASSERT_TRUE( waitForScript( view, wxS( "document.title" ), wxS( "Orvil VCS" ) ) ) << m_log->Describe();

    // Branches come back from the handler and show in the bar.
    EXPECT_TRUE( waitForScript( view, wxS( "document.getElementById( 'branch-name' ).textContent" ), wxS( "main" ) ) );

    // A status request goes to the handler and its one answer is the repository's status.
    ASSERT_TRUE( waitForScript( view,
                                wxS( "window.__status = ''; Bridge.send( 'get_status' ).then("
                                     " function( p ) { window.__status = 'repository ' + p.hasRepo + ' ' + p.repoPath; },"
                                     " function( e ) { window.__status = 'refused ' + e.message; } ); 'sent'" ),
                                wxS( "sent" ) ) );
    // Gives 'real' when the status begins as expected, and otherwise the status text itself, so
    // that the failure message shows what arrived. Only the start is compared, which allows for
    // more text after the path.
    EXPECT_TRUE( waitForScript( view, wxS( "window.__status.indexOf( 'repository true " ) + repo.Path()
                                              + wxS( "' ) === 0 ? 'real' : window.__status" ),
                                wxS( "real" ) ) )
            << g_lastScriptResult;

    // A push from the program starts a full refresh, which is answered in full.
    ASSERT_TRUE( waitForScript( view, wxS( "window.__refreshed = 0; var r = App.refresh; App.refresh = function() {"
                                           " ++window.__refreshed; return r.apply( this, arguments ); }; 'ok'" ),
                                wxS( "ok" ) ) );
    // "1 0" means one refresh counted by the wrapper above and no request still waiting for its
    // answer.
    frame->NotifyProjectChanged();
    EXPECT_TRUE( waitForScript( view, wxS( "window.__refreshed + ' ' + Bridge.pending.size" ), wxS( "1 0" ) ) )
            << g_lastScriptResult;

    // Activating the window refreshes the page (changes made outside show); losing the focus
    // does not.
    ASSERT_TRUE( waitForScript( view, wxS( "window.__refreshed = 0; 'ok'" ), wxS( "ok" ) ) );
    // Both events are built by hand and processed directly, so the result does not depend on a
    // window manager giving focus. If the leaving event refreshed as well, the counter would go on
    // to 2.
    wxActivateEvent leaving( wxEVT_ACTIVATE, false, frame->GetId() );
    leaving.SetEventObject( frame );
    frame->ProcessWindowEvent( leaving );
    wxActivateEvent coming( wxEVT_ACTIVATE, true, frame->GetId() );
    coming.SetEventObject( frame );
    frame->ProcessWindowEvent( coming );
    EXPECT_TRUE( waitForScript( view, wxS( "window.__refreshed + ' ' + Bridge.pending.size" ), wxS( "1 0" ) ) )
            << g_lastScriptResult;

    // A file written outside into the top folder refreshes it too, once for a burst of writes.
    ASSERT_TRUE( waitForScript( view, wxS( "window.__refreshed = 0; 'ok'" ), wxS( "ok" ) ) );
    repo.Write( "outside.txt", "1\n" );
    repo.Write( "outside.txt", "2\n" );
    EXPECT_TRUE( waitForScript( view, wxS( "window.__refreshed + ' ' + Bridge.pending.size" ), wxS( "1 0" ) ) )
            << g_lastScriptResult;

    delete frame;
}


namespace
{
/// Runs the handler's page scripts in a web view and picks aChoice from every menu.
class WEBVIEW_HOST : public VCS_PAGE_HOST
{
public:
    WEBVIEW_HOST( wxWebView* aView, int aChoice ) : m_view( aView ), m_choice( aChoice ) {}

    wxString CurrentProjectPath() const override { return m_path; }
    void     RunPageScript( const wxString& aScript ) override { m_view->RunScriptAsync( aScript ); }
    int      PopupMenuAtPointer( const std::vector<MENU_ITEM>& ) override { return m_choice; }

    wxWebView* m_view;
    int        m_choice;
    wxString   m_path;
};
} // namespace


TEST_F( GuiVcsWindow, ContextMenuPathReachesThePageUnchanged )
{
    wxFrame*   frame = new wxFrame( nullptr, wxID_ANY, wxS( "stub" ) );
    wxWebView* view = wxWebView::New( frame, wxID_ANY );
    frame->Show();
    // The stub defines the names that the handler's script uses and records each call with its
    // argument, so the test sees the path as the page received it.
    view->SetPage( wxS( "<html><body><script>var State = { multiSelected: new Set() }; window.__calls = [];"
                        " var Actions = { stage: function( p ) { window.__calls.push( [ 'stage', p ] ); } };"
                        "</script></body></html>" ),
                   wxS( "about:blank" ) );
    ASSERT_TRUE( waitForScript( view, wxS( "typeof Actions" ), wxS( "object" ) ) );

    TEST_REPO repo;
    WEBVIEW_HOST host( view, 6000 );
    host.m_path = repo.Path();
    VCS_IPC_HANDLER handler( &host );

    // The quotes, the backslash, the newline, the closing script tag and U+2028 (E2 80 A8), which
    // older JavaScript treats as a line end, can each break a script that quotes the path by hand.
    // The last letter (C3 A9) checks the UTF-8 conversion.
    const std::string path = "we\"ird\\name'</script>\n\xE2\x80\xA8 \xC3\xA9.txt";
    handler.OnMessage( wxString::FromUTF8( json( { { "action", "show_context_menu" }, { "path", path } } ).dump() ) );

    // stage must be called once, with an array of one path. The text comparison works because
    // JSON.stringify and dump() both write compact JSON, escape the quote, backslash and newline
    // alike, and leave non-ASCII characters as they are.
    json expected = json::array( { json::array( { "stage", json::array( { path } ) } ) } );
    EXPECT_TRUE( waitForScript( view, wxS( "JSON.stringify( window.__calls )" ), wxString::FromUTF8( expected.dump() ) ) );

    frame->Destroy();
}
