/*
 * Implements a frame whose tools can be driven without a real canvas, and a listening tool that
 * records what reaches it. The frame's constructor ties the view to its graphics layer and
 * painter; StartTools() then builds the tool manager and registers the view tool and the listener.
 * Frame and listener write to one journal, owned by the frame, so entries from both appear in the
 * order they happened. The settings can be filled between construction and StartTools().
 */
#include "view_test_frame.h"

#include <tool/actions.h>


int VIEW_LISTENER::gridChanged( const TOOL_EVENT& aEvent )
{
    m_journal.push_back( "grid changed by key" );
    return 0;
}


int VIEW_LISTENER::refreshPreview( const TOOL_EVENT& aEvent )
{
    m_journal.push_back( "refresh preview" );
    return 0;
}


int VIEW_LISTENER::gridOrigin( const TOOL_EVENT& aEvent )
{
    m_gridOrigins.push_back( aEvent.Parameter<VECTOR2D>() );
    return 0;
}


int VIEW_LISTENER::click( const TOOL_EVENT& aEvent )
{
    // Keeps a copy of the event, so a test can look at it after the handling is over.
    m_clicks.push_back( aEvent );
    return 0;
}


int VIEW_LISTENER::cancel( const TOOL_EVENT& aEvent )
{
    m_journal.push_back( "cancel" );
    return 0;
}


void VIEW_LISTENER::setTransitions()
{
    Go( &VIEW_LISTENER::cancel, TOOL_EVENT( TC_COMMAND, TA_CANCEL_TOOL, TOOL_ACTION_SCOPE::GLOBAL ) );
    Go( &VIEW_LISTENER::gridChanged, EVENTS::GridChangedByKeyEvent );
    Go( &VIEW_LISTENER::refreshPreview, ACTIONS::refreshPreview.MakeEvent() );
    Go( &VIEW_LISTENER::gridOrigin, ACTIONS::gridSetOrigin.MakeEvent() );
    // One transition takes single and double clicks. Joining the two flags with | gives an
    // integer, hence the cast.
    Go( &VIEW_LISTENER::click, TOOL_EVENT( TC_MOUSE, static_cast<TOOL_EVENT_KIND>( TA_MOUSE_CLICK | TA_MOUSE_DBLCLICK ),
                                           TOOL_ACTION_SCOPE::GLOBAL ) );
}


// The view, controls and painter exist even when aWithCanvas is false; the frame then only hands
// out null for its view and graphics layer. Settings passed in stay the caller's, while those made
// here are deleted with the frame.
VIEW_TEST_FRAME::VIEW_TEST_FRAME( FRAME_T aType, bool aWithCanvas, VIEW_TEST_SETTINGS* aSettings ) :
        EDA_BASE_FRAME( nullptr, aType, wxS( "view" ), wxDefaultPosition, wxSize( 300, 200 ), wxDEFAULT_FRAME_STYLE,
                        wxS( "viewTestFrame" ), nullptr, Scale() ),
        m_controls( &m_view ),
        m_painter( &m_gal ),
        m_withCanvas( aWithCanvas ),
        m_settings( aSettings ? aSettings : new VIEW_TEST_SETTINGS ),
        m_ownSettings( aSettings == nullptr )
{
    m_view.SetGAL( &m_gal );
    m_view.SetPainter( &m_painter );
    m_view.SetScreenSize( VECTOR2D( m_clientSize.x, m_clientSize.y ) );
}


VIEW_TEST_FRAME::~VIEW_TEST_FRAME()
{
    // Null unless StartTools() ran. The tools are shut down and the manager deleted while the
    // settings, view and journal they refer to still exist. The pointer is cleared because the
    // base class destructor runs after this one.
    if( m_toolManager )
    {
        m_toolManager->ShutdownAllTools();
        delete m_toolManager;
        m_toolManager = nullptr;
    }

    if( m_ownSettings )
        delete m_settings;
}


const EDA_IU_SCALE& VIEW_TEST_FRAME::Scale()
{
    // One internal unit per micrometre.
    static const EDA_IU_SCALE scale( 1000.0 );
    return scale;
}


void VIEW_TEST_FRAME::StartTools()
{
    m_toolManager = new TOOL_MANAGER;
    // The environment is set before the tools are registered and initialised. Without a canvas,
    // the tools get null for both view and controls.
    m_toolManager->SetEnvironment( nullptr, m_withCanvas ? &m_view : nullptr, m_withCanvas ? &m_controls : nullptr,
                                   m_settings, this );
    m_tools = new COMMON_TOOLS;
    m_listener = new VIEW_LISTENER( m_journal );
    m_toolManager->RegisterTool( m_tools );
    m_toolManager->RegisterTool( m_listener );
    m_toolManager->InitTools();
}
