/*
 * Tracks which tools run in a frame as a stack of action names, and copies the input preferences
 * out of the common settings. PushTool and PopTool bracket a tool's run: both take the name from
 * the event's command string, so a tool must hand both the same event. Names turn back into
 * actions through the tool manager's action manager, which supplies the friendly name to display
 * and the event that restarts an interrupted tool.
 */
#include <tool/tools_holder.h>

#include <algorithm>

#include <wx/debug.h>
#include <wx/strconv.h>

#include <common_settings.h>
#include <pgm_base.h>
#include <tool/action_manager.h>
#include <tool/actions.h>
#include <tool/tool_action.h>
#include <tool/tool_event.h>
#include <tool/tool_manager.h>

namespace
{
/// Tools remembered at most; a fourth push forgets the oldest.
const size_t MAX_TOOL_STACK = 3;

/// Change flag of CommonSettingsChanged: the hot keys were edited.
const int HOTKEYS_CHANGED = 4;
} // namespace


// The preferences set here hold until CommonSettingsChanged first runs.
TOOLS_HOLDER::TOOLS_HOLDER() :
        m_toolManager( nullptr ),
        m_actions( nullptr ),
        m_toolDispatcher( nullptr ),
        m_immediateActions( true ),
        m_dragAction( 0 ),
        m_moveWarpsCursor( true )
{
}


TOOLS_HOLDER::~TOOLS_HOLDER() = default;


void TOOLS_HOLDER::RegisterUIUpdateHandler( const TOOL_ACTION& aAction, const ACTION_CONDITIONS& aConditions )
{
    RegisterUIUpdateHandler( aAction.GetUIId(), aConditions );
}


void TOOLS_HOLDER::UnregisterUIUpdateHandler( const TOOL_ACTION& aAction )
{
    UnregisterUIUpdateHandler( aAction.GetUIId() );
}


/// The action of that name known to the frame's tool manager, or null.
static TOOL_ACTION* findAction( TOOL_MANAGER* aManager, const std::string& aName )
{
    return aManager ? aManager->GetActionManager()->FindAction( aName ) : nullptr;
}


void TOOLS_HOLDER::PushTool( const TOOL_EVENT& aEvent )
{
    const std::string& actionName = aEvent.getCommandStr();

    wxASSERT_MSG( !actionName.empty(), wxT( "Pushed Empty Tool Name!" ) );

    m_toolStack.push_back( actionName );

    // With A, B, C on the stack, pushing D leaves B, C, D.
    if( m_toolStack.size() > MAX_TOOL_STACK )
        m_toolStack.erase( m_toolStack.begin() );

    // A name without an action, or a frame without a tool manager, shows the raw name instead.
    if( TOOL_ACTION* action = findAction( m_toolManager, actionName ) )
        DisplayToolMsg( action->GetFriendlyName() );
    else
        DisplayToolMsg( wxString( actionName.c_str(), wxConvLibc ) );
}


void TOOLS_HOLDER::PopTool( const TOOL_EVENT& aEvent )
{
    const std::string& actionName = aEvent.getCommandStr();

    wxASSERT_MSG( !aEvent.getCommandStr().empty(), wxT( "Popped Empty Tool Name!" ) );

    // Searching from the top removes the latest entry when a name is on the stack twice.
    auto found = std::find( m_toolStack.rbegin(), m_toolStack.rend(), actionName );

    // A name already dropped by the size limit is no longer found, and its tool ends without
    // changing the stack.
    if( found == m_toolStack.rend() )
        return;

    // base() points one past the element found, hence the extra step. Both flags must be taken
    // before erase(), which invalidates entry.
    auto entry = std::next( found ).base();
    bool wasBottom = entry == m_toolStack.begin();
    bool wasTop = std::next( entry ) == m_toolStack.end();

    m_toolStack.erase( entry );

    if( !wasBottom && wasTop )
    {
        // The tool below was interrupted: start it again. Starting pushes its name back.
        if( TOOL_ACTION* action = findAction( m_toolManager, m_toolStack.back() ) )
        {
            // With A, B on the stack, ending B leaves A; without this removal the restarted A
            // would be listed twice.
            m_toolStack.pop_back();

            TOOL_EVENT evt = action->MakeEvent();
            evt.SetHasPosition( false );
            evt.SetReactivate( true );
            m_toolManager->PostEvent( evt );
        }

        return;
    }

    DisplayToolMsg( ACTIONS::selectionTool.GetFriendlyName() );
}


void TOOLS_HOLDER::ShowChangedLanguage()
{
    if( !m_toolManager )
        return;

    // With an empty stack CurrentToolName gives the selection tool, so its name is the one shown.
    if( TOOL_ACTION* action = findAction( m_toolManager, CurrentToolName() ) )
        DisplayToolMsg( action->GetFriendlyName() );
}


void TOOLS_HOLDER::CommonSettingsChanged( int aFlags )
{
    if( m_toolManager )
        m_toolManager->GetActionManager()->UpdateHotKeys( ( aFlags & HOTKEYS_CHANGED ) != 0 );

    // These preferences are taken over whatever aFlags says.
    if( COMMON_SETTINGS* settings = Pgm().GetCommonSettings() )
    {
        m_moveWarpsCursor = settings->m_WarpToAnchorOnMove;
        m_dragAction = settings->m_DragLeft;
        m_immediateActions = settings->m_HotkeysActImmediately;
    }
}


std::string TOOLS_HOLDER::CurrentToolName() const
{
    return m_toolStack.empty() ? ACTIONS::selectionTool.GetName() : m_toolStack.back();
}


bool TOOLS_HOLDER::IsCurrentTool( const TOOL_ACTION& aAction ) const
{
    if( m_toolStack.empty() )
        return &aAction == &ACTIONS::selectionTool;

    return m_toolStack.back() == aAction.GetName();
}
