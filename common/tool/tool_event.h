#ifndef TOOL_EVENT_H
#define TOOL_EVENT_H

#include <deque>
#include <optional>
#include <string>
#include <typeinfo>

#include <wx/debug.h>
#include <wx/string.h>

#include <math/vector2d.h>
#include <qo_any.h>

class COMMIT;
class TOOL_ACTION;
class TOOL_BASE;

/// Where an event comes from. A bit set, so that a pattern can name several sources.
enum TOOL_EVENT_CATEGORY : int
{
    TC_NONE = 0x00,
    TC_MOUSE = 0x01,
    TC_KEYBOARD = 0x02,
    TC_COMMAND = 0x04,
    TC_MESSAGE = 0x08,
    TC_VIEW = 0x10
};

/// What happened. A bit set; TA_ANY in a pattern matches every kind.
enum TOOL_EVENT_KIND : int
{
    TA_NONE = 0x0,
    TA_MOUSE_CLICK = 0x1,
    TA_MOUSE_DBLCLICK = 0x2,
    TA_MOUSE_UP = 0x4,
    TA_MOUSE_DOWN = 0x8,
    TA_MOUSE_DRAG = 0x10,
    TA_MOUSE_MOTION = 0x20,
    TA_MOUSE_WHEEL = 0x40,
    TA_MOUSE = 0x7f,

    TA_KEY_PRESSED = 0x80,
    TA_KEYBOARD = TA_KEY_PRESSED,

    TA_VIEW_REFRESH = 0x100,
    TA_VIEW_ZOOM = 0x200,
    TA_VIEW_PAN = 0x400,
    TA_VIEW_DIRTY = 0x800,

    TA_CHANGE_LAYER = 0x1000,
    TA_CANCEL_TOOL = 0x2000,

    TA_CHOICE_MENU_UPDATE = 0x4000,
    TA_CHOICE_MENU_CHOICE = 0x8000,
    TA_CHOICE_MENU_CLOSED = 0x10000,
    TA_CHOICE_MENU = 0x1c000,

    TA_UNDO_REDO_PRE = 0x20000,
    TA_UNDO_REDO_POST = 0x40000,

    TA_ACTION = 0x80000,
    TA_ACTIVATE = 0x100000,

    /// Combined with TA_MOUSE_CLICK in the click that the tool manager posts on a tool's behalf.
    TA_PRIME = 0x800000,

    TA_ANY = -1
};

enum TOOL_MOUSE_BUTTONS : int
{
    BUT_NONE = 0x0,
    BUT_LEFT = 0x1,
    BUT_RIGHT = 0x2,
    BUT_MIDDLE = 0x4,
    BUT_AUX1 = 0x8,
    BUT_AUX2 = 0x10,
    BUT_BUTTON_MASK = 0x1f
};

/// Modifier bits of events and of hot key codes.
constexpr int MD_SHIFT = 0x1000;
constexpr int MD_CTRL = 0x2000;
constexpr int MD_ALT = 0x4000;
constexpr int MD_SUPER = 0x8000;
constexpr int MD_META = 0x10000;
constexpr int MD_ALTGR = 0x20000;
constexpr int MD_MODIFIER_MASK = 0x3f000;

/// CONTEXT: the action's hot key works only while its tool is active. GLOBAL: it always works.
enum class TOOL_ACTION_SCOPE : int
{
    CONTEXT = 1,
    GLOBAL = 3
};

/// Progress of an action run at once together with a commit.
enum SYNC_STATE : int
{
    SYNC_RUNNING = 0,
    SYNC_FINISHED = 1,
    SYNC_CANCELLED = 2
};

/// A named set of actions; the events of a grouped action carry the group.
class TOOL_ACTION_GROUP
{
public:
    TOOL_ACTION_GROUP( int aId, const std::string& aName ) :
            m_id( aId ),
            m_name( aName )
    {
    }

    int                GetId() const { return m_id; }
    const std::string& GetName() const { return m_name; }

private:
    int         m_id;
    std::string m_name;
};


/// Something that happened to a tool, or, used as a pattern, what a tool waits for.
/// The value a parameter read gives when the event has none of the type: T's zero value.
template <typename T>
struct TOOL_EVENT_EMPTY_PARAMETER
{
    static T Value() { return T{}; }
};

class QOID;

/// A fresh QOID is random; the empty one is the nil identifier.
template <>
struct TOOL_EVENT_EMPTY_PARAMETER<QOID>
{
    static QOID Value();
};


class TOOL_EVENT
{
public:
    TOOL_EVENT( TOOL_EVENT_CATEGORY aCategory = TC_NONE, TOOL_EVENT_KIND aKind = TA_NONE,
                TOOL_ACTION_SCOPE aScope = TOOL_ACTION_SCOPE::GLOBAL );

    /// The command string is kept only for command and message events.
    TOOL_EVENT( TOOL_EVENT_CATEGORY aCategory, TOOL_EVENT_KIND aKind, const std::string& aCommandStr,
                TOOL_ACTION_SCOPE aScope = TOOL_ACTION_SCOPE::GLOBAL );

    TOOL_EVENT_CATEGORY Category() const { return m_category; }
    TOOL_EVENT_KIND     Kind() const { return m_kind; }
    TOOL_ACTION_SCOPE   Scope() const { return m_scope; }

    bool PassEvent() const { return m_passEvent; }
    void SetPassEvent( bool aPass = true ) { m_passEvent = aPass; }

    bool HasPosition() const { return m_hasPosition; }
    void SetHasPosition( bool aHasPosition ) { m_hasPosition = aHasPosition; }

    bool ForceImmediate() const { return m_forceImmediate; }
    void SetForceImmediate( bool aForce = true ) { m_forceImmediate = aForce; }

    const std::optional<TOOL_ACTION_GROUP>& GetActionGroup() const { return m_actionGroup; }
    void SetActionGroup( const TOOL_ACTION_GROUP& aGroup ) { m_actionGroup = aGroup; }

    bool IsReactivate() const { return m_reactivate; }
    void SetReactivate( bool aReactivate = true ) { m_reactivate = aReactivate; }

    /// Drags: current position minus the drag origin.
    VECTOR2D Delta() const { return returnCheckedPosition( m_mouseDelta ); }
    VECTOR2D Position() const { return returnCheckedPosition( m_mousePos ); }
    VECTOR2D DragOrigin() const { return returnCheckedPosition( m_mouseDragOrigin ); }

    void SetDelta( const VECTOR2D& aDelta ) { m_mouseDelta = aDelta; }
    void SetPosition( const VECTOR2D& aPosition ) { m_mousePos = aPosition; }
    void SetDragOrigin( const VECTOR2D& aOrigin ) { m_mouseDragOrigin = aOrigin; }

    int  Buttons() const { return m_mouseButtons; }
    void SetButtons( int aButtons ) { m_mouseButtons = aButtons; }

    int  KeyCode() const { return m_keyCode; }
    void SetKeyCode( int aKeyCode ) { m_keyCode = aKeyCode; }

    int  Modifiers( int aMask = MD_MODIFIER_MASK ) const { return m_modifiers & aMask; }
    void SetModifiers( int aModifiers ) { m_modifiers = aModifiers; }

    SYNC_STATE* SynchronousState() const { return m_synchronousState; }
    void        SetSynchronous( SYNC_STATE* aState ) { m_synchronousState = aState; }

    COMMIT* Commit() const { return m_commit; }
    void    SetCommit( COMMIT* aCommit ) { m_commit = aCommit; }

    TOOL_BASE* FirstResponder() const { return m_firstResponder; }
    void       SetFirstResponder( TOOL_BASE* aTool ) { m_firstResponder = aTool; }

    std::optional<int> GetCommandId() const { return m_commandId; }
    void               SetCommandId( int aId ) { m_commandId = aId; }

    const std::string& getCommandStr() const { return m_commandStr; }
    void               SetCommandString( const std::string& aCommand ) { m_commandStr = aCommand; }

    const qo::any& Param() const { return m_param; }

    template <typename T>
    void SetParameter( const T& aParam )
    {
        m_param = aParam;
    }

    /// The parameter as a T; an empty or differently typed parameter is reported and gives T's
    /// zero value.
    template <typename T>
    T Parameter() const
    {
        T param = TOOL_EVENT_EMPTY_PARAMETER<T>::Value();

        wxASSERT_MSG( m_param.has_value(), "Attempted to get a parameter from an event with no parameter." );

        if( !m_param.has_value() )
            return param;

        try
        {
            param = qo::any_cast<T>( m_param );
        }
        catch( const qo::bad_any_cast& )
        {
            wxASSERT_MSG( false, wxString::Format( "Requested parameter type %s from event with parameter type %s.",
                                                   typeid( T ).name(), m_param.type().name() ) );
        }

        return param;
    }

    /// Whether aEvent fits this event taken as a pattern.
    bool Matches( const TOOL_EVENT& aEvent ) const;

    /// Whether this pattern matches the event that aAction makes.
    bool IsAction( const TOOL_ACTION* aAction ) const;

    bool IsCancelInteractive() const;
    bool IsSelectionEvent() const;
    bool IsPointEditor() const;
    bool IsMoveTool() const;
    bool IsEditorTool() const;
    bool IsSimulator() const;
    bool IsActionInGroup( const TOOL_ACTION_GROUP& aGroup ) const;

    /// A click (possibly with other kind bits) whose buttons all lie in aButtonMask.
    bool IsClick( int aButtonMask = BUT_BUTTON_MASK ) const;

    /// Exactly a double click, whose buttons all lie in aButtonMask.
    bool IsDblClick( int aButtonMask = BUT_BUTTON_MASK ) const;

    /// Text for trace output.
    std::string Format() const;

private:
    void init();

    VECTOR2D returnCheckedPosition( const VECTOR2D& aPos ) const;

    TOOL_EVENT_CATEGORY              m_category;
    TOOL_EVENT_KIND                  m_kind;
    TOOL_ACTION_SCOPE                m_scope;
    bool                             m_passEvent;
    bool                             m_hasPosition;
    bool                             m_forceImmediate;
    std::optional<TOOL_ACTION_GROUP> m_actionGroup;
    bool                             m_reactivate;
    VECTOR2D                         m_mouseDelta;
    VECTOR2D                         m_mousePos;
    VECTOR2D                         m_mouseDragOrigin;
    int                              m_mouseButtons;
    int                              m_keyCode;
    int                              m_modifiers;
    SYNC_STATE*                      m_synchronousState;
    COMMIT*                          m_commit;
    qo::any                          m_param;
    TOOL_BASE*                       m_firstResponder;
    std::optional<int>               m_commandId;
    std::string                      m_commandStr;
};


/// Alternatives: an event matches the list when it matches any of its events.
class TOOL_EVENT_LIST
{
public:
    typedef std::deque<TOOL_EVENT>::iterator       iterator;
    typedef std::deque<TOOL_EVENT>::const_iterator const_iterator;

    TOOL_EVENT_LIST() = default;

    TOOL_EVENT_LIST( const TOOL_EVENT& aEvent ) { m_events.push_back( aEvent ); }

    void Add( const TOOL_EVENT& aEvent ) { m_events.push_back( aEvent ); }

    void Add( const TOOL_EVENT_LIST& aList )
    {
        for( const TOOL_EVENT& event : aList )
            m_events.push_back( event );
    }

    size_t size() const { return m_events.size(); }
    bool   empty() const { return m_events.empty(); }

    iterator       begin() { return m_events.begin(); }
    iterator       end() { return m_events.end(); }
    const_iterator begin() const { return m_events.begin(); }
    const_iterator end() const { return m_events.end(); }
    const_iterator cbegin() const { return m_events.cbegin(); }
    const_iterator cend() const { return m_events.cend(); }

    /// Command strings of the events, each followed by a blank.
    std::string CommandNames() const;

    /// Texts of the events, each followed by a blank.
    std::string Format() const;

private:
    std::deque<TOOL_EVENT> m_events;
};


/// The two operands' events, left ones first.
inline TOOL_EVENT_LIST operator||( const TOOL_EVENT_LIST& aA, const TOOL_EVENT_LIST& aB )
{
    TOOL_EVENT_LIST list( aA );
    list.Add( aB );
    return list;
}

#endif
