/*
 * Gives a tool the calls it makes on its manager: asking to be run, declaring transitions, waiting
 * for events, scheduling a context menu and leaving its handler's stack for a moment. The object
 * itself keeps just its tool menu; transitions, waits and menu schedules live in the state the
 * manager holds for the tool. Each of these calls therefore needs m_toolMgr first, and without it
 * asserts and returns with nothing done.
 */
#include <tool/tool_interactive.h>

#include <wx/log.h>

#include <pgm_base.h>
#include <trace_helpers.h>
#include <tool/action_menu.h>
#include <tool/tool_manager.h>
#include <tool/tool_menu.h>


TOOL_INTERACTIVE::TOOL_INTERACTIVE( TOOL_ID aId, const std::string& aName ) :
        TOOL_BASE( INTERACTIVE, aId, aName )
{
    if( Pgm().IsGUI() )
        m_menu = std::make_unique<TOOL_MENU>( *this );
}


TOOL_INTERACTIVE::TOOL_INTERACTIVE( const std::string& aName ) :
        TOOL_INTERACTIVE( TOOL_MANAGER::MakeToolId(), aName )
{
}


TOOL_INTERACTIVE::~TOOL_INTERACTIVE() = default;


void TOOL_INTERACTIVE::Activate()
{
    wxASSERT_MSG( m_toolMgr, wxT( "The tool is not registered" ) );

    if( !m_toolMgr )
        return;

    m_toolMgr->InvokeTool( m_toolId );
}


void TOOL_INTERACTIVE::resetTransitions()
{
    wxASSERT_MSG( m_toolMgr, wxT( "The tool is not registered" ) );

    if( !m_toolMgr )
        return;

    // The old transitions go first: the manager appends what goInternal passes on, so declaring
    // again without this clear would leave duplicates in the list.
    m_toolMgr->ClearTransitions( this );
    setTransitions();
}


void TOOL_INTERACTIVE::goInternal( const TOOL_STATE_FUNC& aState, const TOOL_EVENT_LIST& aConditions )
{
    wxASSERT_MSG( m_toolMgr, wxT( "The tool is not registered" ) );

    if( !m_toolMgr )
        return;

    wxLogTrace( orvilTraceToolStack, wxT( "TOOL_INTERACTIVE::goInternal: Tool '%s', Registering handler for actions '%s'" ),
                m_toolName, aConditions.CommandNames() );

    m_toolMgr->ScheduleNextHandler( this, aState, aConditions );
}


TOOL_EVENT* TOOL_INTERACTIVE::Wait( const TOOL_EVENT_LIST& aEventList )
{
    wxASSERT_MSG( m_toolMgr, wxT( "The tool is not registered" ) );

    if( !m_toolMgr )
        return nullptr;

    return m_toolMgr->ScheduleWait( this, aEventList );
}


void TOOL_INTERACTIVE::SetContextMenu( ACTION_MENU* aMenu, CONTEXT_MENU_TRIGGER aTrigger )
{
    wxASSERT_MSG( m_toolMgr, wxT( "The tool is not registered" ) );

    if( !m_toolMgr )
        return;

    // A null menu forces MENU_OFF because the manager stops at the topmost tool with any other
    // trigger; it would then stop here with nothing to show.
    if( aMenu )
        aMenu->SetTool( this );
    else
        aTrigger = MENU_OFF;

    m_toolMgr->ScheduleContextMenu( this, aMenu, aTrigger );
}


void TOOL_INTERACTIVE::RunMainStack( std::function<void()> aFunc )
{
    wxASSERT_MSG( m_toolMgr, wxT( "The tool is not registered" ) );

    if( !m_toolMgr )
        return;

    m_toolMgr->RunMainStack( this, std::move( aFunc ) );
}
