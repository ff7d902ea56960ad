/*
 * Classifies, compares and prints tool events. Construction derives the pass flag and the position
 * flag from category, kind and command string, and later setters do not derive them again. Any
 * event can also serve as a pattern: Matches treats its own object as the pattern and the argument
 * as what happened, and the action and selection tests build on it, while the editor, move and
 * simulator tests search the command string. Trace text comes from tables that pair a bit with a
 * name.
 */
#include <tool/tool_event.h>

#include <qoid.h>

#include <tool/actions.h>
#include <tool/tool_action.h>

namespace
{
// One row of a bit-to-name table. The value is a plain int so that the enums and the MD_ constants
// can share the same lookup.
struct FLAG_NAME
{
    int         value;
    const char* name;
};

const FLAG_NAME categoryNames[] = {
    { TC_MOUSE, "mouse" },
    { TC_KEYBOARD, "keyboard" },
    { TC_COMMAND, "command" },
    { TC_MESSAGE, "message" },
    { TC_VIEW, "view" },
};

const FLAG_NAME kindNames[] = {
    { TA_MOUSE_CLICK, "click" },
    { TA_MOUSE_DBLCLICK, "double click" },
    { TA_MOUSE_UP, "button-up" },
    { TA_MOUSE_DOWN, "button-down" },
    { TA_MOUSE_DRAG, "drag" },
    { TA_MOUSE_MOTION, "motion" },
    { TA_MOUSE_WHEEL, "wheel" },
    { TA_KEY_PRESSED, "key-pressed" },
    { TA_VIEW_REFRESH, "view-refresh" },
    { TA_VIEW_ZOOM, "view-zoom" },
    { TA_VIEW_PAN, "view-pan" },
    { TA_VIEW_DIRTY, "view-dirty" },
    { TA_CHANGE_LAYER, "change-layer" },
    { TA_CANCEL_TOOL, "cancel-tool" },
    { TA_CHOICE_MENU_UPDATE, "choice-menu-update" },
    { TA_CHOICE_MENU_CHOICE, "choice-menu-choice" },
    { TA_UNDO_REDO_PRE, "undo-redo-pre" },
    { TA_UNDO_REDO_POST, "undo-redo-post" },
    { TA_ACTION, "action" },
    { TA_ACTIVATE, "activate" },
};

const FLAG_NAME buttonNames[] = {
    { BUT_LEFT, "left" },
    { BUT_RIGHT, "right" },
    { BUT_MIDDLE, "middle" },
    { BUT_AUX1, "aux1" },
    { BUT_AUX2, "aux2" },
};

const FLAG_NAME modifierNames[] = {
    { MD_SHIFT, "shift" },
    { MD_CTRL, "ctrl" },
    { MD_ALT, "alt" },
    { MD_SUPER, "super" },
    { MD_META, "meta" },
    { MD_ALTGR, "altgr" },
};

/// Names of every row sharing a bit with aValue, each followed by a blank.
template <size_t N>
std::string flagNames( const FLAG_NAME ( &aTable )[N], int aValue )
{
    std::string text;

    for( const FLAG_NAME& row : aTable )
    {
        // Several rows can hit: a button value of 0x3 gives "left right ", zero gives an empty
        // string, and a bit without a row adds nothing.
        if( row.value & aValue )
        {
            text += row.name;
            text += " ";
        }
    }

    return text;
}
} // namespace


TOOL_EVENT::TOOL_EVENT( TOOL_EVENT_CATEGORY aCategory, TOOL_EVENT_KIND aKind, TOOL_ACTION_SCOPE aScope ) :
        m_category( aCategory ),
        m_kind( aKind ),
        m_scope( aScope ),
        m_passEvent( false ),
        m_hasPosition( false ),
        m_forceImmediate( false ),
        m_reactivate( false ),
        m_mouseButtons( 0 ),
        m_keyCode( 0 ),
        m_modifiers( 0 ),
        m_synchronousState( nullptr ),
        m_commit( nullptr ),
        m_firstResponder( nullptr )
{
    // The flags set above are placeholders until this call. No command string or id exists yet, so
    // only category and kind decide here.
    init();
}


TOOL_EVENT::TOOL_EVENT( TOOL_EVENT_CATEGORY aCategory, TOOL_EVENT_KIND aKind, const std::string& aCommandStr,
                        TOOL_ACTION_SCOPE aScope ) :
        TOOL_EVENT( aCategory, aKind, aScope )
{
    if( aCategory == TC_COMMAND || aCategory == TC_MESSAGE )
        m_commandStr = aCommandStr;

    // The delegated constructor already ran this while the command string was empty. It must run
    // again because a string naming the cancel action turns the pass flag on.
    init();
}


void TOOL_EVENT::init()
{
    if( m_category == TC_MESSAGE )
        m_passEvent = true;
    else
        m_passEvent = IsCancelInteractive() || m_kind == TA_ACTIVATE;

    // Tested before the category, since a cancel sent as a command would otherwise count as having
    // a position.
    if( m_kind == TA_CANCEL_TOOL )
        m_hasPosition = false;
    else
        m_hasPosition = m_category == TC_MOUSE || m_category == TC_COMMAND;

    m_forceImmediate = false;
    m_reactivate = false;
}


// Where assertions are compiled out or continued past, a caller still gets a default vector
// instead of a stale position.
VECTOR2D TOOL_EVENT::returnCheckedPosition( const VECTOR2D& aPos ) const
{
    wxASSERT_MSG( HasPosition(), wxS( "Attempted to get position from non-position event" ) );

    return HasPosition() ? aPos : VECTOR2D();
}


bool TOOL_EVENT::Matches( const TOOL_EVENT& aEvent ) const
{
    // Categories are bit sets, so one shared bit is enough to go on; TC_NONE on either side never
    // matches.
    if( ( m_category & aEvent.m_category ) == 0 )
        return false;

    if( m_category == TC_COMMAND || m_category == TC_MESSAGE )
    {
        // When both sides have a string it settles the match alone, and ids and kinds are not
        // looked at. If either is empty, the ids decide, and failing those, the kinds.
        if( !m_commandStr.empty() && !aEvent.m_commandStr.empty() )
            return m_commandStr == aEvent.m_commandStr;

        if( m_commandId && aEvent.m_commandId )
            return *m_commandId == *aEvent.m_commandId;
    }

    // A message without any kind still reaches a pattern that waits for any kind.
    if( m_kind == TA_ANY && aEvent.m_category == TC_MESSAGE && aEvent.m_kind == TA_NONE )
        return true;

    // One common bit suffices: a pattern of drag or button-up (0x14) accepts a button-up (0x4) but
    // not a click (0x1).
    return ( m_kind & aEvent.m_kind ) != 0;
}


bool TOOL_EVENT::IsAction( const TOOL_ACTION* aAction ) const
{
    return Matches( aAction->MakeEvent() );
}


bool TOOL_EVENT::IsCancelInteractive() const
{
    // Tests for a string or id come first, so an event with neither is judged by its kind alone.
    return ( !m_commandStr.empty() && m_commandStr == ACTIONS::cancelInteractive.GetName() )
           || ( m_commandId && *m_commandId == ACTIONS::cancelInteractive.GetId() )
           || ( m_kind == TA_CANCEL_TOOL );
}


bool TOOL_EVENT::IsSelectionEvent() const
{
    return Matches( EVENTS::ClearedEvent ) || Matches( EVENTS::UnselectedEvent )
           || Matches( EVENTS::SelectedEvent ) || Matches( EVENTS::PointSelectedEvent );
}


bool TOOL_EVENT::IsPointEditor() const
{
    return ( m_commandStr.find( "PointEditor" ) != std::string::npos )
           || ( m_commandId && *m_commandId == ACTIONS::activatePointEditor.GetId() );
}


bool TOOL_EVENT::IsMoveTool() const
{
    return m_commandStr.find( "InteractiveMove" ) != std::string::npos;
}


bool TOOL_EVENT::IsEditorTool() const
{
    return m_commandStr.find( "InteractiveEdit" ) != std::string::npos;
}


bool TOOL_EVENT::IsSimulator() const
{
    return m_commandStr.find( "Simulation" ) != std::string::npos;
}


bool TOOL_EVENT::IsActionInGroup( const TOOL_ACTION_GROUP& aGroup ) const
{
    // Groups are compared by id only, and an event without a group belongs to none.
    return m_actionGroup && m_actionGroup->GetId() == aGroup.GetId();
}


bool TOOL_EVENT::IsClick( int aButtonMask ) const
{
    // Every button of the event must be in the mask: with mask 0x3, left (0x1) passes and middle
    // (0x4) fails. An event with no buttons passes any mask. The kind is tested by bit, so a click
    // combined with TA_PRIME counts too.
    return ( m_kind & TA_MOUSE_CLICK ) && ( ( aButtonMask & m_mouseButtons ) == m_mouseButtons );
}


bool TOOL_EVENT::IsDblClick( int aButtonMask ) const
{
    return m_kind == TA_MOUSE_DBLCLICK && ( ( aButtonMask & m_mouseButtons ) == m_mouseButtons );
}


std::string TOOL_EVENT::Format() const
{
    std::string ev;

    ev += "category: " + flagNames( categoryNames, m_category ) + " ";
    ev += "action: " + flagNames( kindNames, m_kind ) + " ";
    ev += "action-group: ";

    if( m_actionGroup )
        ev += m_actionGroup->GetName() + "(" + std::to_string( m_actionGroup->GetId() ) + ") ";
    else
        ev += "none ";

    // Kind bits, not the category, choose the optional parts, so a TA_ANY pattern prints buttons,
    // key and modifiers alike.
    if( m_kind & TA_MOUSE )
        ev += "btns: " + flagNames( buttonNames, m_mouseButtons ) + " ";

    if( m_kind & TA_KEYBOARD )
        ev += "key: " + std::to_string( m_keyCode ) + " ";

    if( m_kind & ( TA_MOUSE | TA_KEYBOARD ) )
        ev += "mods: " + flagNames( modifierNames, m_modifiers ) + " ";

    if( m_commandId )
        ev += "cmd-id: " + std::to_string( *m_commandId ) + " ";

    ev += "cmd-str: " + m_commandStr;

    return ev;
}


std::string TOOL_EVENT_LIST::CommandNames() const
{
    std::string names;

    // An event without a command string still contributes its blank.
    for( const TOOL_EVENT& event : m_events )
        names += event.getCommandStr() + " ";

    return names;
}


std::string TOOL_EVENT_LIST::Format() const
{
    std::string text;

    for( const TOOL_EVENT& event : m_events )
        text += event.Format() + " ";

    return text;
}


// Defined here because the header only forward-declares QOID, which must be complete to be
// returned by value.
QOID TOOL_EVENT_EMPTY_PARAMETER<QOID>::Value()
{
    return niluuid;
}
