/*
 * Runs the registered tools and brings events to them. An event is tried as a hot key first, then
 * offered to waiting handlers from the top of the active stack down, then to the transitions that
 * start new handlers, and last to activation by name and the context menu; posted events follow
 * after that. Handlers are coroutines: ScheduleWait suspends one, and a matching event or a
 * shut-down resumes it. The TOOL_STATE of a tool carries its handler, wait list and view settings
 * between these steps, and finishHandler cleans up once a handler has ended. Tools have to be
 * registered before InitTools, which initialises them and declares their transitions.
 */
#include <tool/tool_manager.h>

#include <algorithm>
#include <exception>
#include <new>
#include <stack>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/window.h>
#include <wx/utils.h>

#include <app_monitor.h>
#include <eda_base_frame.h>
#include <coroutine/coroutine.h>
#include <qoplatform/ui.h>
#include <trace_helpers.h>
#include <view/view_controls.h>
#include <tool/action_manager.h>
#include <tool/action_menu.h>
#include <tool/tool_action.h>
#include <tool/tools_holder.h>

namespace
{
typedef COROUTINE<int, const TOOL_EVENT&> TOOL_COROUTINE;

bool listMatches( const TOOL_EVENT_LIST& aList, const TOOL_EVENT& aEvent )
{
    // An event matches the list when one pattern in it does; an empty list therefore matches
    // nothing, which is why clearing a wait list is enough to disarm it.
    return std::any_of( aList.begin(), aList.end(),
                        [&]( const TOOL_EVENT& aPattern )
                        {
                            return aPattern.Matches( aEvent );
                        } );
}

/// Every category: what a waiting handler is woken by while its context menu is up.
const TOOL_EVENT_CATEGORY ANY_CATEGORY =
        static_cast<TOOL_EVENT_CATEGORY>( TC_MOUSE | TC_KEYBOARD | TC_COMMAND | TC_MESSAGE | TC_VIEW );


/**
 * Shows a copy of aMenu as a pop-up over aWindow (no window: nothing is shown) and returns the id
 * chosen in it, or -1 when nothing was chosen.
 */
int showMenuCopy( ACTION_MENU* aMenu, wxWindow* aWindow )
{
    if( !aMenu || !aWindow )
        return -1;

    // The clone belongs to this function and dies on return, so the tool's own menu is never the
    // one on screen and the choice has to be read before leaving.
    std::unique_ptr<ACTION_MENU> copy( aMenu->Clone() );
    aWindow->PopupMenu( copy.get() );
    return copy->GetSelected();
}


/// The pointer on the screen, or where a pending warp puts it; there is none without a graphical
/// toolkit.
VECTOR2D screenPointer()
{
    if( !wxAppConsole::GetInstance() || !wxAppConsole::GetInstance()->IsGUI() )
        return VECTOR2D();

    wxPoint pointer = QOPLATFORM::UI::GetMousePosition();
    return VECTOR2D( pointer.x, pointer.y );
}
} // namespace


/// What the manager keeps of one tool: its handler, what it waits for and what starts it.
struct TOOL_MANAGER::TOOL_STATE
{
    explicit TOOL_STATE( TOOL_BASE* aTool ) :
            tool( aTool )
    {
        clear();
    }

    /// Copies everything but the saved states.
    TOOL_STATE( const TOOL_STATE& aState ) { *this = aState; }

    // The cofunc pointer is copied as it is, so right after a copy two states name the same
    // handler. That is harmless because ~TOOL_STATE does not delete it; Push drops one of the two
    // with clear(), and finishHandler or the manager's destructor does the deleting.
    TOOL_STATE& operator=( const TOOL_STATE& aState )
    {
        tool = aState.tool;
        idle = aState.idle;
        shutdown = aState.shutdown;
        pendingWait = aState.pendingWait;
        contextMenu = aState.contextMenu;
        menuTrigger = aState.menuTrigger;
        cofunc = aState.cofunc;
        startEvent = aState.startEvent;
        wakeEvent = aState.wakeEvent;
        waitList = aState.waitList;
        transitions = aState.transitions;
        viewSettings = aState.viewSettings;
        return *this;
    }

    ~TOOL_STATE() { wxASSERT_MSG( stateStack.empty(), wxT( "StateStack not empty!" ) ); }

    /// Saves this state and starts afresh; a handler of the same tool is about to start.
    void Push()
    {
        // The copy takes the handler over and clear() then forgets it here. The TOOL_STATE object
        // itself stays in place, so the pointers in the manager's maps and the event pointer that
        // Wait gave to the saved handler remain usable once Pop has copied the contents back.
        stateStack.push( std::make_unique<TOOL_STATE>( *this ) );
        clear();
    }

    /// Brings back the last saved state; false when there is none.
    bool Pop()
    {
        if( stateStack.empty() )
            return false;

        *this = *stateStack.top();
        // Popping after the assignment works because operator= leaves stateStack alone; if it
        // copied that too, the remaining saved states would be lost here.
        stateStack.pop();
        return true;
    }

    /// No handler, no menu, no transitions, default view settings.
    void clear()
    {
        idle = true;
        shutdown = false;
        pendingWait = false;
        cofunc = nullptr;
        contextMenu = nullptr;
        menuTrigger = MENU_OFF;
        viewSettings.Reset();
        // After a Push the tool has no transitions until they are declared again or Pop restores
        // the saved ones, and Pop discards those declared in between.
        transitions.clear();
    }

    TOOL_BASE*                              tool;
    // False from the start of a handler until the last one of the tool has ended. This is separate
    // from being on the active stack: a handler started by a transition alone clears it without an
    // entry there.
    bool                                    idle;
    // Makes ScheduleWait return null to the handler when it is resumed.
    bool                                    shutdown;
    // True while the handler is suspended in Wait; cleared before each resume, so that the handler
    // can wait again.
    bool                                    pendingWait;
    ACTION_MENU*                            contextMenu;
    CONTEXT_MENU_TRIGGER                    menuTrigger;
    // The live handler, or null when none is running or suspended. Owned by the manager through
    // this pointer.
    TOOL_COROUTINE*                         cofunc;
    // The handler takes its event by reference and may stay suspended long after the dispatch is
    // over, so the event is kept here.
    TOOL_EVENT                              startEvent;
    TOOL_EVENT                              wakeEvent;
    TOOL_EVENT_LIST                         waitList;
    std::vector<TRANSITION>                 transitions;
    QOGFX::VC_SETTINGS                      viewSettings;
    // Interrupted handlers of the same tool, the latest on top.
    std::stack<std::unique_ptr<TOOL_STATE>> stateStack;
};


TOOL_MANAGER::TOOL_MANAGER() :
        m_model( nullptr ),
        m_view( nullptr ),
        m_viewControls( nullptr ),
        m_frame( nullptr ),
        m_settings( nullptr ),
        m_warpAfterMenu( true ),
        m_menuShown( false ),
        m_menuOwner( -1 ),
        m_activeState( nullptr ),
        m_shuttingDown( false )
{
    m_actionManager = std::make_unique<ACTION_MANAGER>( this );
}


// The manager owns the tools it has registered. Waiting handlers are not told that the end has
// come; for them to see the null event and finish by themselves, ShutdownAllTools has to run
// first.
TOOL_MANAGER::~TOOL_MANAGER()
{
    for( TOOL_BASE* tool : m_registrationOrder )
    {
        TOOL_STATE* st = m_toolState[tool];

        // A handler still waiting is dropped with its stack; the rest of it never runs.
        delete st->cofunc;
        delete st;
        delete tool;
    }

    m_actionManager.reset();
}


TOOL_ID TOOL_MANAGER::MakeToolId()
{
    // Ids count up from 0 and are shared by all managers, so the -1 used for "no tool" does not
    // clash with them.
    static TOOL_ID toolId = 0;

    return toolId++;
}


TOOL_MANAGER::TOOL_STATE* TOOL_MANAGER::stateOf( TOOL_BASE* aTool ) const
{
    auto it = m_toolState.find( aTool );
    return it != m_toolState.end() ? it->second : nullptr;
}


void TOOL_MANAGER::RegisterTool( TOOL_BASE* aTool )
{
    wxASSERT_MSG( aTool != nullptr, wxT( "Registering no tool" ) );

    if( !aTool )
        return;

    // These checks only report. When execution goes on, the later tool takes over the index entry
    // for the shared name, id or type, while both tools keep their own state and place in the
    // order.
    wxASSERT_MSG( m_toolNameIndex.find( aTool->GetName() ) == m_toolNameIndex.end(),
                  wxT( "Adding two tools with the same name may result in unexpected behavior." ) );
    wxASSERT_MSG( m_toolIdIndex.find( aTool->GetId() ) == m_toolIdIndex.end(),
                  wxT( "Adding two tools with the same ID may result in unexpected behavior." ) );
    wxASSERT_MSG( m_toolTypes.find( typeid( *aTool ).name() ) == m_toolTypes.end(),
                  wxT( "Adding two tools of the same type may result in unexpected behavior." ) );

    wxLogTrace( orvilTraceToolStack, wxT( "TOOL_MANAGER::RegisterTool: Registering tool %s with ID %d" ),
                aTool->GetName(), aTool->GetId() );

    TOOL_STATE* st = stateOf( aTool );

    // The same tool registered again keeps its one state and its place in the order.
    if( !st )
    {
        m_registrationOrder.push_back( aTool );
        st = new TOOL_STATE( aTool );
        m_toolState[aTool] = st;
    }

    m_toolNameIndex[aTool->GetName()] = st;
    m_toolIdIndex[aTool->GetId()] = st;
    m_toolTypes[typeid( *aTool ).name()] = aTool;

    aTool->attachManager( this );
}


void TOOL_MANAGER::InitTools()
{
    for( auto it = m_registrationOrder.begin(); it != m_registrationOrder.end(); )
    {
        TOOL_BASE*  tool = *it;
        TOOL_STATE* st = stateOf( tool );

        wxASSERT( m_toolState.count( tool ) );

        setActiveState( st );

        if( tool->Init() )
        {
            ++it;
            continue;
        }

        wxLogTrace( orvilTraceToolStack, wxT( "TOOL_MANAGER initialization of tool '%s' failed" ), tool->GetName() );

        // Leaving the state now writes the view settings into st while it still exists. If it
        // stayed active, the next setActiveState would write through a pointer to the state
        // deleted below.
        setActiveState( nullptr );
        it = m_registrationOrder.erase( it );
        m_toolState.erase( tool );

        // Entries of another tool that shares the name, id or class stay.
        auto byName = m_toolNameIndex.find( tool->GetName() );

        if( byName != m_toolNameIndex.end() && byName->second == st )
            m_toolNameIndex.erase( byName );

        auto byId = m_toolIdIndex.find( tool->GetId() );

        if( byId != m_toolIdIndex.end() && byId->second == st )
            m_toolIdIndex.erase( byId );

        auto byType = m_toolTypes.find( typeid( *tool ).name() );

        if( byType != m_toolTypes.end() && byType->second == tool )
            m_toolTypes.erase( byType );

        delete st;
        delete tool;
    }

    m_actionManager->UpdateHotKeys( true );
    // Calls Reset on each tool that is left and declares the transitions of the interactive ones,
    // so that events can start their handlers.
    ResetTools( TOOL_BASE::RUN );
}


void TOOL_MANAGER::ResetTools( TOOL_BASE::RESET_REASON aReason )
{
    // The cancel event gives waiting handlers the chance to end before their tools are reset. A
    // redraw keeps them running.
    if( aReason != TOOL_BASE::REDRAW )
        DeactivateTool();

    // By index: a tool may register another one while it is reset.
    for( size_t i = 0; i < m_registrationOrder.size(); ++i )
    {
        TOOL_BASE* tool = m_registrationOrder[i];

        wxLogTrace( orvilTraceToolStack, wxT( "TOOL_MANAGER::ResetTools: Resetting tool '%s'" ), tool->GetName() );

        setActiveState( stateOf( tool ) );
        tool->Reset( aReason );

        if( tool->GetType() == INTERACTIVE )
            static_cast<TOOL_INTERACTIVE*>( tool )->resetTransitions();
    }
}


bool TOOL_MANAGER::InvokeTool( TOOL_ID aToolId )
{
    TOOL_BASE* tool = FindTool( aToolId );

    if( tool && tool->GetType() == INTERACTIVE )
        return invokeTool( tool );

    wxLogTrace( orvilTraceToolStack, wxT( "TOOL_MANAGER::InvokeTool - no tool with ID %d" ), aToolId );
    return false;
}


bool TOOL_MANAGER::InvokeTool( const std::string& aToolName )
{
    TOOL_BASE* tool = FindTool( aToolName );

    if( tool && tool->GetType() == INTERACTIVE )
        return invokeTool( tool );

    wxLogTrace( orvilTraceToolStack, wxT( "TOOL_MANAGER::InvokeTool - no tool with name %s" ), aToolName );
    return false;
}


// Sends an activation event carrying the tool's name instead of running the tool directly. Waiting
// handlers thus see the event first and can end or step back, and dispatchActivation then finds
// the tool by that name and runs it. The result is true whatever became of the event.
bool TOOL_MANAGER::invokeTool( TOOL_BASE* aTool )
{
    wxASSERT( aTool != nullptr );

    if( !aTool )
        return false;

    TOOL_EVENT evt( TC_COMMAND, TA_ACTIVATE, aTool->GetName() );
    evt.SetPosition( GetCursorPosition() );
    processEvent( evt );

    // The dispatch may have left another tool's view settings in force, or no active state at all;
    // those of the tool now on top are applied.
    if( TOOL_STATE* active = GetCurrentToolState() )
        setActiveState( active );

    return true;
}


// Brings a tool to the top of the active stack. A tool that is not there yet is reset and entered;
// one that is there among others is only moved up, without a reset, and false is returned. With
// the stack 4, 2, 7, running 7 gives 7, 4, 2.
bool TOOL_MANAGER::runTool( TOOL_BASE* aTool )
{
    wxASSERT( aTool != nullptr );

    if( !aTool )
        return false;

    APP_MONITOR::AddTransactionBreadcrumb(
            wxString::Format( wxT( "TOOL_MANAGER::runTool - running tool %s" ), aTool->GetName() ), wxT( "tool.run" ) );

    TOOL_STATE* st = stateOf( aTool );

    if( !st )
    {
        wxASSERT_MSG( false, wxT( "You cannot run unregistered tools" ) );
        return false;
    }

    TOOL_ID id = aTool->GetId();

    wxLogTrace( orvilTraceToolStack, wxT( "TOOL_MANAGER::runTool - running tool %s" ), aTool->GetName() );

    if( aTool->GetType() == INTERACTIVE )
        static_cast<TOOL_INTERACTIVE*>( aTool )->resetTransitions();

    if( isOnActiveStack( aTool ) )
    {
        if( m_activeStack.size() > 1 )
        {
            // Splicing keeps the entry itself, so a scan of the stack that stands on it stays valid.
            auto it = std::find( m_activeStack.begin(), m_activeStack.end(), id );

            if( it != m_activeStack.begin() )
                m_activeStack.splice( m_activeStack.begin(), m_activeStack, it );

            return false;
        }

        // The only active tool starts again, under its one entry.
        setActiveState( st );
        aTool->Reset( TOOL_BASE::RUN );
        return true;
    }

    setActiveState( st );
    aTool->Reset( TOOL_BASE::RUN );
    // Reached only when the check above found no entry, which keeps a tool from standing on the
    // stack twice.
    m_activeStack.push_front( id );
    return true;
}


void TOOL_MANAGER::ShutdownTool( TOOL_BASE* aTool )
{
    wxASSERT( aTool != nullptr );

    if( !aTool || !isOnActiveStack( aTool ) )
        return;

    TOOL_STATE* st = stateOf( aTool );

    // Only a handler suspended in Wait can be resumed from here; a tool that is not waiting is
    // left as it is.
    if( !st->pendingWait )
        return;

    // Has to be set before the resume: ScheduleWait reads it as soon as control is back in the
    // handler and returns null because of it.
    st->shutdown = true;
    st->pendingWait = false;
    st->waitList = TOOL_EVENT_LIST();

    if( st->cofunc )
    {
        wxLogTrace( orvilTraceToolStack, wxT( "TOOL_MANAGER::ShutdownTool - Shutting down tool %s" ), aTool->GetName() );

        setActiveState( st );

        // Resume returns false once the handler has run to its end, and only then may it be
        // deleted. A handler that waits again instead stays suspended.
        if( !st->cofunc->Resume() )
            finishHandler( st );
    }
}


void TOOL_MANAGER::ShutdownTool( TOOL_ID aToolId )
{
    TOOL_BASE* tool = FindTool( aToolId );

    if( tool && tool->GetType() == INTERACTIVE )
        ShutdownTool( tool );
    else
        wxLogTrace( orvilTraceToolStack, wxT( "TOOL_MANAGER::ShutdownTool - no tool with ID %d" ), aToolId );
}


void TOOL_MANAGER::ShutdownTool( const std::string& aToolName )
{
    TOOL_BASE* tool = FindTool( aToolName );

    if( tool && tool->GetType() == INTERACTIVE )
        ShutdownTool( tool );
    else
        wxLogTrace( orvilTraceToolStack, wxT( "TOOL_MANAGER::ShutdownTool - no tool with name %s" ), aToolName );
}


void TOOL_MANAGER::ShutdownAllTools()
{
    // From here on ProcessEvent and doRunAction return at once, so a handler that runs actions
    // while it ends starts nothing new, and a caller waiting for a commit stops waiting.
    m_shuttingDown = true;

    // Shutting a tool down changes the stack.
    ID_LIST stack = m_activeStack;

    for( TOOL_ID id : stack )
    {
        auto it = m_toolIdIndex.find( id );

        // All tools are marked before the first one is resumed, so a handler that gets woken as a
        // side effect of another one ending receives the null event too.
        if( it != m_toolIdIndex.end() )
            it->second->shutdown = true;
    }

    for( TOOL_ID id : stack )
        ShutdownTool( id );
}


TOOL_BASE* TOOL_MANAGER::FindTool( TOOL_ID aId ) const
{
    auto it = m_toolIdIndex.find( aId );
    return it != m_toolIdIndex.end() ? it->second->tool : nullptr;
}


TOOL_BASE* TOOL_MANAGER::FindTool( const std::string& aName ) const
{
    auto it = m_toolNameIndex.find( aName );
    return it != m_toolNameIndex.end() ? it->second->tool : nullptr;
}


bool TOOL_MANAGER::IsToolActive( TOOL_ID aId ) const
{
    auto it = m_toolIdIndex.find( aId );
    return it != m_toolIdIndex.end() && !it->second->idle;
}


bool TOOL_MANAGER::isOnActiveStack( TOOL_BASE* aTool ) const
{
    return stateOf( aTool )
           && std::find( m_activeStack.begin(), m_activeStack.end(), aTool->GetId() ) != m_activeStack.end();
}


// Counts the position from the top of the active stack. With the stack 7, 3, 5 the tool 7 has
// priority 0 and 5 has 2, while a tool that is not on it gets -1.
int TOOL_MANAGER::GetPriority( int aToolId ) const
{
    int priority = 0;

    for( TOOL_ID id : m_activeStack )
    {
        if( id == aToolId )
            return priority;

        ++priority;
    }

    return -1;
}


TOOL_ID TOOL_MANAGER::GetCurrentToolId() const
{
    // The -1 of an empty stack is not an id that MakeToolId hands out, so GetCurrentToolState
    // finds nothing for it and returns null.
    return m_activeStack.empty() ? -1 : m_activeStack.front();
}


TOOL_MANAGER::TOOL_STATE* TOOL_MANAGER::GetCurrentToolState() const
{
    auto it = m_toolIdIndex.find( GetCurrentToolId() );
    return it != m_toolIdIndex.end() ? it->second : nullptr;
}


const QOGFX::VC_SETTINGS& TOOL_MANAGER::GetCurrentToolVC() const
{
    // Static because a reference is returned, which has to outlive the call even when there is
    // neither a tool nor view controls.
    static const QOGFX::VC_SETTINGS defaults;

    if( TOOL_STATE* st = GetCurrentToolState() )
        return st->viewSettings;

    wxASSERT_MSG( m_viewControls, wxT( "No current tool and no view controls" ) );

    if( !m_viewControls )
        return defaults;
    return m_viewControls->GetSettings();
}


int TOOL_MANAGER::GetHotKey( const TOOL_ACTION& aAction ) const
{
    return m_actionManager->GetHotKey( aAction );
}


VECTOR2D TOOL_MANAGER::GetMousePosition() const
{
    if( m_viewControls )
        return m_viewControls->GetMousePosition( true );

    return screenPointer();
}


VECTOR2D TOOL_MANAGER::GetCursorPosition() const
{
    if( m_viewControls )
        return m_viewControls->GetCursorPosition();

    return screenPointer();
}


void TOOL_MANAGER::SetEnvironment( EDA_ITEM* aModel, QOGFX::VIEW* aView, QOGFX::VIEW_CONTROLS* aViewControls,
                                   APP_SETTINGS_BASE* aSettings, TOOLS_HOLDER* aFrame )
{
    m_model = aModel;
    m_view = aView;
    m_viewControls = aViewControls;
    m_settings = aSettings;
    m_frame = aFrame;
}


// Cleans up after a handler that has ended and returns where a scan of the active stack goes on.
// With the stack A, B, C and B ending, B is erased and the result is C. If B had interrupted an
// older handler of its own, that one is restored, B keeps its entry and the result is B, so the
// older handler is offered the same event.
TOOL_MANAGER::ID_LIST::iterator TOOL_MANAGER::finishHandler( TOOL_STATE* aState )
{
    auto it = std::find( m_activeStack.begin(), m_activeStack.end(), aState->tool->GetId() );

    // Deleted before Pop, which overwrites cofunc with the pointer of the interrupted handler;
    // afterwards the ended one could not be reached any more.
    delete aState->cofunc;
    aState->cofunc = nullptr;

    if( !aState->Pop() )
    {
        // Without this reset, the tool's next handler would get null from its first Wait after a
        // shut-down.
        aState->shutdown = false;
        aState->pendingWait = false;
        aState->contextMenu = nullptr;
        aState->menuTrigger = MENU_OFF;

        // A handler started by a transition alone never put its tool on the stack.
        if( it != m_activeStack.end() )
            it = m_activeStack.erase( it );

        aState->idle = true;
    }

    if( m_activeState == aState )
        setActiveState( nullptr );

    return it;
}


// Makes aState the one whose settings the view controls follow; null means none. The controls hold
// the live settings, so those are first stored with the state being left and only then replaced.
// In the other order the old tool would be given the new one's settings.
void TOOL_MANAGER::setActiveState( TOOL_STATE* aState )
{
    if( m_activeState && m_viewControls )
        saveViewControls( m_activeState );

    m_activeState = aState;

    if( m_activeState && m_viewControls )
        applyViewControls( aState );
}


// Stores the live settings with the tool. While a menu is up, the cursor position forced for the
// menu must not end up there as the tool's own. Say the tool forced (10, 10) and the menu opened
// at (50, 40): the controls report (50, 40), which equals m_menuCursor, so (10, 10) is stored.
void TOOL_MANAGER::saveViewControls( TOOL_STATE* aState )
{
    aState->viewSettings = m_viewControls->GetSettings();

    if( !m_menuShown )
        return;

    auto it = m_savedCursors.find( aState->tool->GetId() );

    if( it == m_savedCursors.end() )
        return;

    QOGFX::VC_SETTINGS& current = aState->viewSettings;

    if( current.m_forceCursorPosition && current.m_forcedPosition == m_menuCursor )
    {
        // Still the menu's forcing: the tool's own comes back.
        current.m_forceCursorPosition = it->second.has_value();

        if( it->second )
            current.m_forcedPosition = *it->second;
    }
    else if( current.m_forceCursorPosition )
    {
        // The handler forced a position of its own while the menu was up; it replaces the
        // remembered one, so that closing the menu does not undo it.
        it->second = current.m_forcedPosition;
    }
    else
    {
        // The handler gave up forcing the cursor, so there is nothing left to bring back when the
        // menu closes.
        it->second.reset();
    }
}


void TOOL_MANAGER::applyViewControls( const TOOL_STATE* aState )
{
    m_viewControls->ApplySettings( aState->viewSettings );
}


bool TOOL_MANAGER::ProcessEvent( const TOOL_EVENT& aEvent )
{
    // During a shut-down the event counts as handled, but reaches no tool.
    if( m_shuttingDown )
        return true;

    bool handled = processEvent( aEvent );

    if( TOOL_STATE* active = GetCurrentToolState() )
        setActiveState( active );

    updateFrameStatus();
    return handled;
}


// The inner step of event handling, also used for posted events, cancelling and actions. Unlike
// ProcessEvent it does not check for a shut-down, does not put the top tool's settings back and
// does not refresh the frame; callers that need this do it themselves. The result speaks for
// aEvent alone, not for posted events handled along the way.
bool TOOL_MANAGER::processEvent( const TOOL_EVENT& aEvent )
{
    wxLogTrace( orvilTraceToolStack, wxT( "TOOL_MANAGER::processEvent - %s" ), aEvent.Format() );

    // A key that ran a hot key ends here: handlers, transitions and the context menu do not get to
    // see it.
    bool handled = dispatchHotKey( aEvent );

    if( !handled )
    {
        // A copy, because dispatching changes the event: the position flag below and the first
        // responder in dispatchInternal.
        TOOL_EVENT event( aEvent );

        // Without immediate actions, an action that does not select the current tool does not act
        // at the cursor.
        if( m_frame && !m_frame->GetDoImmediateActions() && !event.getCommandStr().empty()
            && event.getCommandStr() != m_frame->CurrentToolName() && !event.ForceImmediate() )
        {
            event.SetHasPosition( false );
        }

        handled = dispatchInternal( event );
        // The |= evaluates the right side even when a handler has already taken the event. With ||
        // an activation seen by a handler would no longer run its tool.
        handled |= dispatchActivation( event );

        DispatchContextMenu( event );

        // Each nested call drains the rest, so posted events go first in, first out.
        while( !m_eventQueue.empty() )
        {
            // Copied and removed before it is processed: the nested call works on the same queue
            // and would otherwise find this event at the front again.
            TOOL_EVENT posted = m_eventQueue.front();
            m_eventQueue.pop_front();
            processEvent( posted );
        }
    }

    wxLogTrace( orvilTraceToolStack, wxT( "TOOL_MANAGER::processEvent - %s handle event: %s" ),
                handled ? wxT( "Did" ) : wxT( "Did not" ), aEvent.Format() );

    return handled;
}


bool TOOL_MANAGER::dispatchHotKey( const TOOL_EVENT& aEvent )
{
    if( aEvent.Kind() != TA_KEY_PRESSED )
        return false;

    return m_actionManager->RunHotKey( aEvent.KeyCode() | aEvent.Modifiers( MD_MODIFIER_MASK ) );
}


// Offers the event to suspended handlers first and starts new ones only if none of them kept it. A
// handler that is woken but passes the event on does not count as handling it; the result is then
// decided by the transitions.
bool TOOL_MANAGER::dispatchInternal( TOOL_EVENT& aEvent )
{
    wxLogTrace( orvilTraceToolStack, wxT( "TOOL_MANAGER::dispatchInternal - received event: %s" ), aEvent.Format() );

    // Waiting handlers, from the top of the stack down.
    for( auto it = m_activeStack.begin(); it != m_activeStack.end(); )
    {
        TOOL_ID id = *it;
        auto    found = m_toolIdIndex.find( id );
        TOOL_STATE* st = found != m_toolIdIndex.end() ? found->second : nullptr;

        // Menu events concern only the tool that opened the menu. Outside a menu m_menuOwner is
        // -1, so they wake no handler.
        if( !st || ( ( aEvent.Kind() & TA_CHOICE_MENU ) && id != m_menuOwner ) )
        {
            ++it;
            continue;
        }

        if( st->pendingWait && !st->cofunc )
        {
            wxFAIL_MSG( wxT( "A tool waits without a handler" ) );
            ++it;
            continue;
        }

        if( !st->pendingWait || !listMatches( st->waitList, aEvent ) )
        {
            ++it;
            continue;
        }

        if( !aEvent.FirstResponder() )
            aEvent.SetFirstResponder( st->tool );

        // Wait hands out a pointer to this copy, so it has to be filled before the resume. The
        // next wake-up overwrites it.
        st->wakeEvent = aEvent;
        // Cleared before the resume because the handler usually waits again during it, and
        // ScheduleWait refuses a wait while one is pending.
        st->pendingWait = false;
        st->waitList = TOOL_EVENT_LIST();

        wxLogTrace( orvilTraceToolStack, wxT( "TOOL_MANAGER::dispatchInternal - Waking tool %s for event: %s" ),
                    st->tool->GetName(), aEvent.Format() );

        setActiveState( st );

        bool ended = !st->cofunc->Resume();

        // A handler that ended hands the scan on to the next tool, or to the handler it interrupted.
        if( ended )
            it = finishHandler( st );
        else
            ++it;

        if( !st->wakeEvent.PassEvent() )
        {
            wxLogTrace( orvilTraceToolStack, wxT( "TOOL_MANAGER::dispatchInternal - tool %s stopped passing event: %s" ),
                        st->tool->GetName(), aEvent.Format() );
            return true;
        }
    }

    // Transitions, in registration order.
    bool handled = false;

    for( size_t i = 0; i < m_registrationOrder.size(); ++i )
    {
        TOOL_STATE* st = stateOf( m_registrationOrder[i] );
        std::optional<TOOL_STATE_FUNC> handler;

        for( const TRANSITION& transition : st->transitions )
        {
            if( listMatches( transition.first, aEvent ) )
            {
                // Taken by value: Push below clears the transition list, and a reference into it
                // would dangle before the coroutine is made.
                handler = transition.second;
                break;
            }
        }

        if( !handler )
            continue;

        if( !aEvent.FirstResponder() )
            aEvent.SetFirstResponder( st->tool );

        // A handler of this tool is alive: save it; it comes back when the new one ends.
        if( st->cofunc )
        {
            // Push resets the view settings to their defaults. Carrying them over lets the new
            // handler begin with what the interrupted one had set.
            QOGFX::VC_SETTINGS viewSettings = st->viewSettings;
            st->Push();
            st->viewSettings = viewSettings;
        }

        st->cofunc = new TOOL_COROUTINE( *handler );

        wxLogTrace( orvilTraceToolStack, wxT( "TOOL_MANAGER::dispatchInternal - Running tool %s for event: %s" ),
                    st->tool->GetName(), aEvent.Format() );

        setActiveState( st );
        st->idle = false;
        st->startEvent = aEvent;

        bool started = true;

        try
        {
            // False means that the handler ended without waiting, so it is cleaned up at once.
            // Otherwise it is suspended in its first Wait and cofunc keeps it alive.
            if( !st->cofunc->Call( st->startEvent ) )
                finishHandler( st );
        }
        catch( const std::bad_alloc& )
        {
            started = false;
            // Also undoes the Push above, so a handler that was interrupted for this one is back
            // in place.
            finishHandler( st );
            wxFAIL_MSG( wxString::Format( wxT( "No stack for a handler of tool %s" ), st->tool->GetName() ) );
        }

        handled = handled || started;

        // A message starts a handler in every tool that takes it; anything else in the first only.
        if( aEvent.Category() != TC_MESSAGE )
            break;
    }

    wxLogTrace( orvilTraceToolStack, wxT( "TOOL_MANAGER::dispatchInternal - %s handle event: %s" ),
                handled ? wxT( "Did" ) : wxT( "Did not" ), aEvent.Format() );

    return handled;
}


// Runs the tool whose name the activation event carries. True means that such a tool exists, even
// if runTool only moved it up the stack; an unknown name leaves the event unhandled.
bool TOOL_MANAGER::dispatchActivation( const TOOL_EVENT& aEvent )
{
    wxLogTrace( orvilTraceToolStack, wxT( "TOOL_MANAGER::dispatchActivation - Received event: %s" ), aEvent.Format() );

    if( aEvent.Kind() != TA_ACTIVATE )
        return false;

    auto it = m_toolNameIndex.find( aEvent.getCommandStr() );

    if( it == m_toolNameIndex.end() )
        return false;

    wxLogTrace( orvilTraceToolStack, wxT( "TOOL_MANAGER::dispatchActivation - Running tool %s for event: %s" ),
                it->second->tool->GetName(), aEvent.Format() );

    runTool( it->second->tool );
    return true;
}


// Opens the menu of the topmost tool that has one, and waits until it is closed. The owner then
// gets a cancel event if nothing was chosen, and a closing event in either case.
void TOOL_MANAGER::DispatchContextMenu( const TOOL_EVENT& aEvent )
{
    // No menu opens from inside a yield: its own loop would run nested in someone else's wait.
    if( wxEventLoopBase* loop = wxEventLoopBase::GetActive(); loop && loop->IsYielding() )
        return;

    TOOL_ID     owner = -1;
    TOOL_STATE* st = nullptr;

    for( TOOL_ID id : m_activeStack )
    {
        auto found = m_toolIdIndex.find( id );

        if( found == m_toolIdIndex.end() || found->second->menuTrigger == MENU_OFF )
            continue;

        owner = id;
        st = found->second;
        break;
    }

    // Only the topmost tool with a menu decides, even when its menu is not due.
    if( !st || ( st->menuTrigger == MENU_ON_RIGHT_CLICK && !aEvent.IsClick( BUT_RIGHT ) ) )
        return;

    // Whatever comes next, normally from the menu, wakes the tool's handler.
    if( st->cofunc )
    {
        st->pendingWait = true;
        // Replaces what the handler was waiting for: a choice made in the menu may arrive as an
        // event it never listed.
        st->waitList = TOOL_EVENT_LIST( TOOL_EVENT( ANY_CATEGORY, TA_ANY, TOOL_ACTION_SCOPE::GLOBAL ) );
    }

    ACTION_MENU* menu = st->contextMenu;

    // Switched off before the menu opens, so that events dispatched while it is up do not open it
    // a second time.
    if( st->menuTrigger == MENU_NOW )
        st->menuTrigger = MENU_OFF;

    if( m_viewControls )
        m_menuCursor = m_viewControls->GetCursorPosition();

    // The cursor stays where the menu opened while it is up; each tool's own forcing comes back after.
    for( const auto& [id, state] : m_toolIdIndex )
    {
        const QOGFX::VC_SETTINGS& vc = state->viewSettings;
        m_savedCursors[id] = vc.m_forceCursorPosition ? std::optional<VECTOR2D>( vc.m_forcedPosition ) : std::nullopt;
    }

    if( m_viewControls )
        m_viewControls->ForceCursorPosition( true, m_menuCursor );

    m_menuShown = true;
    m_menuOwner = owner;

    // With a frame that is not a window, the menu cannot be shown and the result is -1, handled
    // below like a menu that was dismissed.
    int chosen = showMenuCopy( menu, dynamic_cast<wxWindow*>( m_frame ) );

    if( chosen < 0 )
    {
        TOOL_EVENT cancelled( TC_COMMAND, TA_CHOICE_MENU_CHOICE, TOOL_ACTION_SCOPE::GLOBAL );
        cancelled.SetCommandId( -1 );
        cancelled.SetHasPosition( false );
        // The events carry the tool's own menu, not the copy that was shown, so the handler can
        // compare it with the pointer it knows.
        cancelled.SetParameter( menu );
        dispatchInternal( cancelled );
    }
    else if( m_viewControls && m_warpAfterMenu )
    {
        m_viewControls->WarpMouseCursor( m_menuCursor, true, false );
    }

    // Armed again for the next menu, since WarpToMenuCursor may have switched it off during this
    // one.
    m_warpAfterMenu = true;

    TOOL_EVENT closed( TC_COMMAND, TA_CHOICE_MENU_CLOSED, TOOL_ACTION_SCOPE::GLOBAL );
    closed.SetHasPosition( false );
    closed.SetParameter( menu );
    dispatchInternal( closed );

    // Reset only after both events are out: dispatchInternal needs the owner to deliver them, and
    // saveViewControls needs the flag to keep the menu's cursor out of the tools' settings.
    m_menuShown = false;
    m_menuOwner = -1;

    for( const auto& [id, cursor] : m_savedCursors )
    {
        auto it = m_toolIdIndex.find( id );

        if( it == m_toolIdIndex.end() )
        {
            wxFAIL_MSG( wxT( "A saved cursor of a tool that is gone" ) );
            continue;
        }

        QOGFX::VC_SETTINGS& vc = it->second->viewSettings;
        vc.m_forceCursorPosition = cursor.has_value();
        vc.m_forcedPosition = cursor.value_or( VECTOR2D( 0, 0 ) );
    }

    m_savedCursors.clear();
}


// Moves the pointer back to where the menu opened, ahead of the end of the menu. Clearing the flag
// keeps a second call, and DispatchContextMenu itself, from moving it once more.
void TOOL_MANAGER::WarpToMenuCursor()
{
    if( m_viewControls && m_warpAfterMenu )
        m_viewControls->WarpMouseCursor( m_menuCursor, true, false );

    m_warpAfterMenu = false;
}


void TOOL_MANAGER::PostEvent( const TOOL_EVENT& aEvent )
{
    // Only the latest simulator event waits.
    if( aEvent.IsSimulator() && !m_eventQueue.empty() && m_eventQueue.back().IsSimulator() )
        m_eventQueue.pop_back();

    // Only the back of the queue is compared. With a click and simulator event A waiting, posting
    // B leaves the click and B; with A and then a click waiting, all three stay.
    m_eventQueue.push_back( aEvent );
}


// Stands in for a left click at aPosition. Being posted, it is handled after the event now in
// progress, by which time a tool that is just starting can be waiting for it.
void TOOL_MANAGER::PrimeTool( const VECTOR2D& aPosition )
{
    TOOL_EVENT evt( TC_MOUSE, static_cast<TOOL_EVENT_KIND>( TA_PRIME | TA_MOUSE_CLICK ) );

    evt.SetButtons( BUT_LEFT );
    evt.SetModifiers( 0 );
    evt.SetPosition( aPosition );
    PostEvent( evt );
}


// Sends a cancel event and leaves it to the waiting handlers to end; nothing is forced, so a
// handler that ignores it goes on.
void TOOL_MANAGER::DeactivateTool()
{
    TOOL_EVENT evt( TC_COMMAND, TA_CANCEL_TOOL );
    processEvent( evt );
}


void TOOL_MANAGER::CancelTool()
{
    DeactivateTool();
}


void TOOL_MANAGER::ScheduleNextHandler( TOOL_BASE* aTool, const TOOL_STATE_FUNC& aHandler,
                                        const TOOL_EVENT_LIST& aConditions )
{
    TOOL_STATE* st = stateOf( aTool );

    wxASSERT_MSG( st, wxT( "Transition of a tool that is not registered" ) );

    if( !st )
        return;

    // Appended in the order of the calls, and dispatchInternal takes the first match. If two
    // declarations of a tool fit the same event, the earlier one wins.
    st->transitions.emplace_back( aConditions, aHandler );
}


void TOOL_MANAGER::ClearTransitions( TOOL_BASE* aTool )
{
    TOOL_STATE* st = stateOf( aTool );

    wxASSERT_MSG( st, wxT( "Transitions of a tool that is not registered" ) );

    if( !st )
        return;

    // A handler already running is not affected: its coroutine was made from a copy of the
    // function.
    st->transitions.clear();
}


// Called on the handler's own stack. It notes what the handler waits for and switches away; the
// call returns much later, when dispatchInternal or ShutdownTool resumes the coroutine.
TOOL_EVENT* TOOL_MANAGER::ScheduleWait( TOOL_BASE* aTool, const TOOL_EVENT_LIST& aConditions )
{
    TOOL_STATE* st = stateOf( aTool );

    wxASSERT_MSG( st, wxT( "Wait of a tool that is not registered" ) );

    if( !st )
        return nullptr;

    wxASSERT( !st->pendingWait );

    if( st->pendingWait )
        return nullptr;

    st->pendingWait = true;
    st->waitList = aConditions;

    wxASSERT( st->cofunc );

    if( !st->cofunc )
        return nullptr;

    // Everything up to here has to be recorded already, since the dispatcher runs on while the
    // handler is suspended. What follows runs after the wake-up, so shutdown and wakeEvent are
    // those set by whoever resumed it.
    st->cofunc->jumpOut();

    return st->shutdown ? nullptr : &st->wakeEvent;
}


void TOOL_MANAGER::ScheduleContextMenu( TOOL_BASE* aTool, ACTION_MENU* aMenu, CONTEXT_MENU_TRIGGER aTrigger )
{
    TOOL_STATE* st = stateOf( aTool );

    wxASSERT_MSG( st, wxT( "Context menu of a tool that is not registered" ) );

    if( !st )
        return;

    st->contextMenu = aMenu;
    // Nothing opens here. The trigger is looked at when DispatchContextMenu next runs, which even
    // for MENU_NOW is after the handler has given up control.
    st->menuTrigger = aTrigger;
}


void TOOL_MANAGER::RunMainStack( TOOL_BASE* aTool, std::function<void()> aFunc )
{
    TOOL_STATE* st = stateOf( aTool );

    wxASSERT_MSG( st, wxT( "Main stack call of a tool that is not registered" ) );

    if( !st )
        return;

    setActiveState( st );

    wxASSERT( st->cofunc );

    if( !st->cofunc )
        return;

    // An exception cannot cross the switch back: it is carried over and thrown in the handler.
    std::exception_ptr escaped;

    // The lambda may capture by reference because the handler's stack stays intact until aFunc has
    // returned.
    st->cofunc->RunMainStack(
            [&]()
            {
                try
                {
                    aFunc();
                }
                catch( ... )
                {
                    escaped = std::current_exception();
                }
            } );

    if( escaped )
        std::rethrow_exception( escaped );
}


// Runs an action now or posts it for later. An immediate action reports whether its event was
// handled or, with a commit, whether the work was finished; a posted one reports false because
// nothing has happened yet.
bool TOOL_MANAGER::doRunAction( const TOOL_ACTION& aAction, bool aNow, const qo::any& aParam, COMMIT* aCommit,
                                bool aFromAPI )
{
    if( m_shuttingDown )
        return true;

    bool       retVal = false;
    TOOL_EVENT event = aAction.MakeEvent();

    if( event.Category() == TC_COMMAND )
        event.SetPosition( GetCursorPosition() );

    if( aParam.has_value() )
        event.SetParameter( aParam );

    if( aNow )
    {
        // Often a running handler is the caller. The event may switch to other tools' states, so
        // this one is remembered and made active again afterwards, with its view settings.
        TOOL_STATE* current = m_activeState;

        if( aCommit )
        {
            // The handler may ask the caller to wait until it has finished with the commit.
            SYNC_STATE sync = SYNC_FINISHED;

            // The event carries the address of a local variable, so this call must not return
            // while a handler is still working on the commit. Starting at SYNC_FINISHED lets an
            // action that never asks for a wait count as done.
            event.SetSynchronous( &sync );
            event.SetCommit( aCommit );

            processEvent( event );

            // A shut-down wakes every handler with nothing, so one that asked to be waited for may
            // never answer: stop waiting then, and count the action as not done.
            while( sync == SYNC_RUNNING && !m_shuttingDown )
            {
                // Yielding lets the user events arrive that the handler needs in order to finish;
                // the short sleep keeps the loop from taking a whole processor.
                wxYield();
                wxMilliSleep( 1 );
            }

            retVal = sync != SYNC_CANCELLED && sync != SYNC_RUNNING;
        }
        else
        {
            retVal = processEvent( event );
        }

        setActiveState( current );
        updateFrameStatus();
    }
    else
    {
        if( aCommit )
        {
            // The commit may be gone by the time the event is processed; only the API keeps its
            // commits alive until then.
            wxASSERT_MSG( aFromAPI, wxT( "Deferred actions have no way of guaranteeing the lifetime of the COMMIT object" ) );

            if( !aFromAPI )
                return false;

            event.SetCommit( aCommit );
        }

        PostEvent( event );
    }

    return retVal;
}


// Here true means only that an action of this name exists and was passed on; how it went is not
// reported.
bool TOOL_MANAGER::doRunAction( const std::string& aActionName, bool aNow, const qo::any& aParam, COMMIT* aCommit )
{
    TOOL_ACTION* action = m_actionManager->FindAction( aActionName );

    if( !action )
    {
        wxASSERT_MSG( false, wxString::Format( wxT( "Could not find action %s." ), aActionName ) );
        return false;
    }

    doRunAction( *action, aNow, aParam, aCommit );
    return true;
}


void TOOL_MANAGER::updateFrameStatus()
{
    // The tools holder need not be a frame; without one there are no status fields to refresh.
    if( EDA_BASE_FRAME* frame = dynamic_cast<EDA_BASE_FRAME*>( m_frame ) )
        frame->RefreshStatusFields();
}
