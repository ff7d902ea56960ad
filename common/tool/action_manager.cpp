#include <tool/action_manager.h>

#include <wx/log.h>

#include <hotkeys_basic.h>
#include <trace_helpers.h>
#include <selection/selection.h>
#include <tool/tool_action.h>
#include <tool/tool_base.h>
#include <tool/tool_manager.h>
#include <tool/tools_holder.h>

namespace
{
/// Toolbar states as three digits, highest bit first.
wxString toolbarStateText( const TOOL_ACTION& aAction )
{
    wxString text;

    for( TOOLBAR_STATE state : { TOOLBAR_STATE::CANCELLABLE, TOOLBAR_STATE::TOGGLE_ENTRY, TOOLBAR_STATE::HIDDEN } )
        text += aAction.CheckToolbarState( state ) ? wxT( "1" ) : wxT( "0" );

    return text;
}
} // namespace


ACTION_CONDITIONS::ACTION_CONDITIONS() :
        checkCondition( []( const SELECTION& )
                        {
                            return false;
                        } ),
        enableCondition( []( const SELECTION& )
                         {
                             return true;
                         } ),
        showCondition( []( const SELECTION& )
                       {
                           return true;
                       } )
{
}


ACTION_MANAGER::ACTION_MANAGER( TOOL_MANAGER* aToolManager ) :
        m_toolMgr( aToolManager )
{
    // The trace's arguments cost more than the registration: built only when it is on.
    const bool traced = wxLog::IsAllowedTraceMask( orvilTraceToolStack );

    for( TOOL_ACTION* action : GetActionList() )
    {
        // Ids given by an earlier manager of this program file stay.
        if( action->GetId() == -1 )
            action->SetId( MakeActionId() );

        if( traced )
        {
            const std::optional<TOOL_ACTION_GROUP>& group = action->GetGroup();

            wxLogTrace( orvilTraceToolStack,
                        wxT( "ACTION_MANAGER::ACTION_MANAGER: Registering action %s with ID %d, UI ID %d, group %s(%d), "
                             "toolbar state %s" ),
                        action->GetName(), action->GetId(), action->GetUIId(),
                        group ? group->GetName() : std::string( "none" ),
                        group ? group->GetId() : 0, toolbarStateText( *action ) );
        }

        RegisterAction( action );
    }
}


ACTION_MANAGER::~ACTION_MANAGER() = default;


std::list<TOOL_ACTION*>& ACTION_MANAGER::GetActionList()
{
    static std::list<TOOL_ACTION*> actionList;

    return actionList;
}


void ACTION_MANAGER::RegisterAction( TOOL_ACTION* aAction )
{
    // Names are "app.tool.action": the tool part finds the tool that a context hot key needs.
    wxASSERT( aAction->GetName().find( '.', 0 ) != std::string::npos );

    wxASSERT_MSG( m_actionNameIndex.find( aAction->m_name ) == m_actionNameIndex.end(),
                  wxString::Format( wxT( "Action '%s' already registered" ), aAction->GetName() ) );

    m_actionNameIndex[aAction->m_name] = aAction;

    if( aAction->m_uiid )
        m_uiIdIndex[*aAction->m_uiid] = aAction;
}


void ACTION_MANAGER::SetConditions( const TOOL_ACTION& aAction, const ACTION_CONDITIONS& aConditions )
{
    TOOLS_HOLDER* holder = m_toolMgr ? m_toolMgr->GetToolHolder() : nullptr;

    if( holder )
        holder->UnregisterUIUpdateHandler( aAction );

    m_conditions[aAction.GetId()] = aConditions;

    wxLogTrace( orvilTraceToolStack, wxT( "ACTION_MANAGER::SetConditions: Registering conditions for ID %d - %s" ),
                aAction.GetId(), aAction.GetName() );

    if( holder )
        holder->RegisterUIUpdateHandler( aAction, aConditions );
}


const ACTION_CONDITIONS* ACTION_MANAGER::GetCondition( const TOOL_ACTION& aAction ) const
{
    auto it = m_conditions.find( aAction.GetId() );
    return it != m_conditions.end() ? &it->second : nullptr;
}


int ACTION_MANAGER::MakeActionId()
{
    static int currentActionId = 1;

    return currentActionId++;
}


TOOL_ACTION* ACTION_MANAGER::FindAction( const std::string& aActionName ) const
{
    auto it = m_actionNameIndex.find( aActionName );
    return it != m_actionNameIndex.end() ? it->second : nullptr;
}


bool ACTION_MANAGER::IsActionUIId( int aId ) const
{
    return aId >= ACTION_BASE_UI_ID || m_uiIdIndex.count( aId ) > 0;
}


int ACTION_MANAGER::GetHotKey( const TOOL_ACTION& aAction ) const
{
    auto it = m_primaryHotKeys.find( aAction.GetId() );
    return it != m_primaryHotKeys.end() ? it->second : 0;
}


void ACTION_MANAGER::UpdateHotKeys( bool aFullUpdate )
{
    // Shared by every manager of this program file; the readers only add and overwrite.
    static std::map<std::string, int>                 legacyHotKeyMap;
    static std::map<std::string, std::pair<int, int>> userHotKeyMap;
    static bool                                       hotKeyFilesRead = false;

    m_actionHotKeys.clear();
    m_primaryHotKeys.clear();

    TOOLS_HOLDER* holder = m_toolMgr ? m_toolMgr->GetToolHolder() : nullptr;

    if( holder && ( aFullUpdate || !hotKeyFilesRead ) )
    {
        ReadLegacyHotkeySections( holder->ConfigBaseName(), legacyHotKeyMap );
        ReadHotkeyFile( wxEmptyString, userHotKeyMap );
        hotKeyFilesRead = true;
    }

    for( const auto& [name, action] : m_actionNameIndex )
    {
        if( aFullUpdate )
            processHotKey( action, legacyHotKeyMap, userHotKeyMap );

        if( action->GetHotKey() > 0 )
            m_actionHotKeys[action->GetHotKey()].push_back( action );

        if( action->GetHotKeyAlt() > 0 )
            m_actionHotKeys[action->GetHotKeyAlt()].push_back( action );

        m_primaryHotKeys[action->GetId()] = action->GetHotKey();
    }
}


void ACTION_MANAGER::processHotKey( TOOL_ACTION* aAction, const std::map<std::string, int>& aLegacyMap,
                                    const std::map<std::string, std::pair<int, int>>& aHotKeyMap )
{
    aAction->SetHotKey( aAction->GetDefaultHotKey(), aAction->GetHotKeyAlt() );

    if( !aAction->GetLegacyName().empty() )
    {
        auto legacy = aLegacyMap.find( aAction->GetLegacyName() );

        if( legacy != aLegacyMap.end() )
            aAction->SetHotKey( legacy->second, 0 );
    }

    auto user = aHotKeyMap.find( aAction->GetName() );

    if( user != aHotKeyMap.end() )
        aAction->SetHotKey( user->second.first, user->second.second );
}


bool ACTION_MANAGER::RunHotKey( int aHotKey ) const
{
    wxASSERT( m_toolMgr );

    if( !m_toolMgr )
        return false;

    int key = aHotKey & ~MD_MODIFIER_MASK;
    int mod = aHotKey & MD_MODIFIER_MASK;

    if( key >= 'a' && key <= 'z' )
        key = key - 'a' + 'A';

    wxLogTrace( orvilTraceToolStack, wxT( "ACTION_MANAGER::RunHotKey Key: %s" ), KeyCodeToText( aHotKey ) );

    auto bound = m_actionHotKeys.find( key | mod );

    if( bound == m_actionHotKeys.end() )
    {
        // Letters are never retried without Shift.
        if( key >= 'A' && key <= 'Z' )
            return false;

        // A character the keyboard makes with Shift, such as '?', is bound without it.
        int unshifted = key | ( mod & ~MD_SHIFT );

        wxLogTrace( orvilTraceToolStack, wxT( "ACTION_MANAGER::RunHotKey No actions found, searching with key: %s" ),
                    KeyCodeToText( unshifted ) );

        bound = m_actionHotKeys.find( unshifted );

        if( bound == m_actionHotKeys.end() )
            return false;
    }

    // Running an action may rebuild the tables: the candidates are taken first.
    const TOOL_ACTION*            context = nullptr;
    int                           bestPriority = -1;
    std::list<const TOOL_ACTION*> global;

    for( const TOOL_ACTION* action : bound->second )
    {
        if( action->GetScope() == TOOL_ACTION_SCOPE::GLOBAL )
        {
            global.push_back( action );
            continue;
        }

        // Of the active tools, the one deepest in the stack wins.
        if( TOOL_BASE* tool = m_toolMgr->FindTool( action->GetToolName() ) )
        {
            int priority = m_toolMgr->GetPriority( tool->GetId() );

            if( priority >= 0 && priority > bestPriority )
            {
                bestPriority = priority;
                context = action;
            }
        }
    }

    static const SELECTION noSelection;

    TOOLS_HOLDER*    holder = m_toolMgr->GetToolHolder();
    const SELECTION& selection = holder ? holder->GetCurrentSelection() : noSelection;

    auto isEnabled = [&]( const TOOL_ACTION* aAction )
    {
        const ACTION_CONDITIONS* conditions = GetCondition( *aAction );
        return !conditions || conditions->enableCondition( selection );
    };

    if( context )
    {
        bool enabled = isEnabled( context );

        wxLogTrace( orvilTraceToolStack, wxT( "ACTION_MANAGER::RunHotKey %s context action: %s for hotkey %s" ),
                    enabled ? wxT( "Running" ) : wxT( "Not running" ), context->GetName(), KeyCodeToText( aHotKey ) );

        if( enabled )
            return m_toolMgr->RunAction( *context );
    }
    else
    {
        for( const TOOL_ACTION* action : global )
        {
            bool enabled = isEnabled( action );

            wxLogTrace( orvilTraceToolStack, wxT( "ACTION_MANAGER::RunHotKey %s global action: %s for hotkey %s" ),
                        enabled ? wxT( "Running" ) : wxT( "Not running" ), action->GetName(), KeyCodeToText( aHotKey ) );

            if( enabled && m_toolMgr->RunAction( *action ) )
                return true;
        }
    }

    wxLogTrace( orvilTraceToolStack, wxT( "ACTION_MANAGER::RunHotKey No action found for key %s" ),
                KeyCodeToText( aHotKey ) );

    return false;
}
