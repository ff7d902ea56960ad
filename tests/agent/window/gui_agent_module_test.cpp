/*
 * Checks the agent module from the switchboard's side: loading the library, asking its face for
 * windows, and asking again while a window is being deleted or cannot be built. The first test
 * loads the real module file through QOWAY, while the others create the face object directly. The
 * rule behind most checks is that the face observes one window: a live one is handed out again,
 * and a dying or deleted one is replaced by a new build. Windows are deleted while the tests go
 * on, so the fixture keeps the application from ending with them.
 */
#include <dlfcn.h>

#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/webview.h>
#include <wx/weakref.h>

#include <agent_frame.h>
#include <qoface_agent.h>
#include <qoplatform/ui.h>
#include <qoway.h>
#include <tool/action_manager.h>
#include <tool/tool_action.h>
#include <widget_test_utils.h>

namespace
{
/// A switchboard beside a terminal module that never loads.
class NO_TERMINAL_QOWAY : public QOWAY
{
public:
    wxWindow* Player( FRAME_T aFrameType, bool aDoCreate, wxTopLevelWindow* aParent ) override
    {
        if( aFrameType == FRAME_TERMINAL )
        {
            // Counted before refusing, so the test can tell how often the preload tried.
            m_terminalRequests++;
            return nullptr;
        }

        return QOWAY::Player( aFrameType, aDoCreate, aParent );
    }

    int m_terminalRequests = 0;
};


/// A module object whose next window fails to build.
class THROWING_QOFACE_AGENT : public QOFACE_AGENT
{
public:
    bool m_throw = false;

protected:
    AGENT_FRAME* buildFrame( wxWindow* aParent, QOWAY* aQoway ) override
    {
        // Throws before the base builds anything, so a failed build leaves no window behind.
        if( m_throw )
            throw std::runtime_error( "window failed" );

        return QOFACE_AGENT::buildFrame( aParent, aQoway );
    }
};


class GuiAgentModule : public ::testing::Test
{
protected:
    GuiAgentModule() :
            m_exitOnFrameDelete( wxTheApp->GetExitOnFrameDelete() )
    {
        // By default wxWidgets leaves the main loop once the last top-level window is deleted,
        // which would cut short the later loop runs. The destructor restores the saved value for
        // other tests.
        wxTheApp->SetExitOnFrameDelete( false );
    }

    ~GuiAgentModule() override { wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete ); }

    /// Runs the loop until aWindow is gone.
    static bool waitGone( wxWeakRef<wxWindow>& aWindow )
    {
        // Destroy() on a top-level window only schedules the deletion, so the loop has to run
        // before the weak reference turns null.
        return RunMainLoopUntil( [&]() { return !aWindow; }, 3000 );
    }

    static wxWebView* findWebView( wxWindow* aWindow )
    {
        // Depth first, starting with the window itself; null means there is no web view in this
        // subtree.
        if( wxWebView* view = dynamic_cast<wxWebView*>( aWindow ) )
            return view;

        for( wxWindow* child : aWindow->GetChildren() )
        {
            if( wxWebView* view = findWebView( child ) )
                return view;
        }

        return nullptr;
    }

    LOG_RECORDER m_log;
    bool         m_exitOnFrameDelete;
};
} // namespace


TEST_F( GuiAgentModule, RealModuleServesOneAgentWindowAtATime )
{
    NO_TERMINAL_QOWAY qoway;
    qoway.SetModuleFile( FACE_AGENT, wxS( AGENT_MODULE_FILE ) );

    QOFACE* face = qoway.QoFACE( FACE_AGENT, true );
    ASSERT_NE( face, nullptr ) << qoway.LastLoadError();

    // RTLD_NOLOAD succeeds just for a library that is already loaded, which proves the switchboard
    // loaded this file. It still adds a reference, given back by dlclose() below.
    void* handle = dlopen( AGENT_MODULE_FILE, RTLD_NOW | RTLD_NOLOAD );
    ASSERT_NE( handle, nullptr );
    auto getter = reinterpret_cast<QOFACE_GETTER_FUNC*>( dlsym( handle, QOFACE_GETTER_NAME ) );
    ASSERT_NE( getter, nullptr );

    for( int i = 0; i < 3; ++i )
    {
        int version = 0;
        EXPECT_EQ( getter( &version ), face );
        EXPECT_EQ( version, 1 );
    }

    // The version pointer is optional.
    EXPECT_EQ( getter( nullptr ), face );
    dlclose( handle );

    for( int type : { int( FRAME_TERMINAL ), int( FRAME_VCS ), 0, -1, 23, 1000 } )
        EXPECT_EQ( face->CreateQoWindow( nullptr, type, &qoway, 0 ), nullptr ) << type;

    EXPECT_EQ( face->IfaceOrAddress( 0 ), nullptr );

    // Two requests, one window.
    wxWindow* first = qoway.QOWAY::Player( FRAME_AGENT, true );
    // The call above names the base class because the override declares no default for its third
    // parameter.
    ASSERT_NE( first, nullptr ) << qoway.LastLoadError();
    EXPECT_EQ( face->CreateQoWindow( nullptr, FRAME_AGENT, &qoway, 0 ), first );
    EXPECT_EQ( static_cast<wxFrame*>( first )->GetTitle(), wxS( "Agent" ) );

    // The real chat page loads, in the desktop theme's variant.
    wxWebView* view = findWebView( first );
    ASSERT_NE( view, nullptr );
    wxString className;
    RunMainLoopUntil(
            [&]()
            {
                wxString ready;
                // The script may fail or report "undefined" while the page is still loading, so
                // both count as not ready yet.
                return view->RunScript( wxS( "typeof App" ), &ready ) && ready == wxS( "object" );
            },
            15000 );
    ASSERT_TRUE( view->RunScript( wxS( "document.documentElement.className" ), &className ) );
    EXPECT_EQ( className, QOPLATFORM::UI::UsesDarkTheme() ? wxS( "h-full" ) : wxS( "h-full light" ) );

    // The preload found no terminal: two attempts, one warning, and the window stays.
    RunMainLoopUntil( [&]() { return qoway.m_terminalRequests >= 2; }, 3000 );
    // The wait above ends at the second request; this extra time would let a wrong third one show
    // up.
    RunMainLoopFor( 50 );
    EXPECT_EQ( qoway.m_terminalRequests, 2 );
    EXPECT_EQ( m_log.Count( wxLOG_Warning ), 1 );
    EXPECT_EQ( face->CreateQoWindow( nullptr, FRAME_AGENT, &qoway, 0 ), first );

    // A window whose destruction is scheduled is not handed out again.
    wxWeakRef<wxWindow> dying( first );
    first->Destroy();
    wxWindow* second = face->CreateQoWindow( nullptr, FRAME_AGENT, &qoway, 0 );
    ASSERT_NE( second, nullptr );
    // The first window still exists at this point, so the new one can't have reused its address.
    EXPECT_NE( second, first );
    ASSERT_TRUE( waitGone( dying ) );
    // The late deletion of the first window must not make the face forget the second.
    EXPECT_EQ( face->CreateQoWindow( nullptr, FRAME_AGENT, &qoway, 0 ), second );

    // After the window is destroyed, the next request builds a fresh one.
    wxWeakRef<wxWindow> gone( second );
    delete second;
    // A direct delete takes effect at once, so no loop is needed here.
    EXPECT_FALSE( gone );
    wxWindow* third = face->CreateQoWindow( nullptr, FRAME_AGENT, &qoway, 0 );
    ASSERT_NE( third, nullptr );
    EXPECT_EQ( face->CreateQoWindow( nullptr, FRAME_AGENT, &qoway, 0 ), third );

    delete third;
    // Runs what is still queued before the switchboard shuts down.
    wxTheApp->ProcessPendingEvents();
    qoway.OnQowayEnd();
}


TEST_F( GuiAgentModule, AFailedWindowLeavesTheObservedOne )
{
    NO_TERMINAL_QOWAY     qoway;
    THROWING_QOFACE_AGENT face;

    EXPECT_TRUE( face.OnQofaceStart( nullptr, 0, &qoway ) );

    // No window yet: the exception passes on and nothing is observed.
    face.m_throw = true;
    EXPECT_THROW( face.CreateQoWindow( nullptr, FRAME_AGENT, &qoway, 0 ), std::runtime_error );
    EXPECT_EQ( face.CurrentFrame(), nullptr );

    face.m_throw = false;
    wxWindow* first = face.CreateQoWindow( nullptr, FRAME_AGENT, &qoway, 0 );
    ASSERT_NE( first, nullptr );

    // A live window is handed out without building one, so nothing can fail.
    face.m_throw = true;
    // With the flag set, any attempt to build would throw, so getting the window back proves that
    // none was made.
    EXPECT_EQ( face.CreateQoWindow( nullptr, FRAME_AGENT, &qoway, 0 ), first );

    // While it is being deleted a new one is built; that fails, and the old one is still observed.
    wxWeakRef<wxWindow> dying( first );
    first->Destroy();
    EXPECT_THROW( face.CreateQoWindow( nullptr, FRAME_AGENT, &qoway, 0 ), std::runtime_error );
    // The face must not drop the old window before the new one is built.
    EXPECT_EQ( face.CurrentFrame(), first );

    ASSERT_TRUE( waitGone( dying ) );
    // The observation ends by itself when the window is deleted, with no further request.
    EXPECT_EQ( face.CurrentFrame(), nullptr );

    face.m_throw = false;
    wxWindow* second = face.CreateQoWindow( nullptr, FRAME_AGENT, &qoway, 0 );
    ASSERT_NE( second, nullptr );
    EXPECT_EQ( face.CurrentFrame(), second );
    delete second;
    wxTheApp->ProcessPendingEvents();
    face.OnQofaceEnd();
}


TEST_F( GuiAgentModule, GetActionsKeepsTheCallersEntries )
{
    QOFACE_AGENT face;
    // The address is just a marker to compare with; GetActions() must not dereference the entries
    // it is given.
    TOOL_ACTION* mine = reinterpret_cast<TOOL_ACTION*>( 0x10 );
    std::vector<TOOL_ACTION*> actions = { mine, nullptr };

    face.GetActions( actions );

    const std::list<TOOL_ACTION*>& list = ACTION_MANAGER::GetActionList();
    // The registered actions are appended after the caller's two entries, in list order, and the
    // null entry is kept as well.
    ASSERT_EQ( actions.size(), 2 + list.size() );
    EXPECT_EQ( actions[0], mine );
    EXPECT_EQ( actions[1], nullptr );
    EXPECT_TRUE( std::equal( list.begin(), list.end(), actions.begin() + 2 ) );
}
