#ifndef TOOL_MANAGER_H
#define TOOL_MANAGER_H

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include <math/vector2d.h>
#include <qo_any.h>
#include <tool/tool_base.h>
#include <tool/tool_event.h>
#include <tool/tool_interactive.h>

class ACTION_MANAGER;
class ACTION_MENU;
class APP_SETTINGS_BASE;
class COMMIT;
class EDA_ITEM;
class TOOL_ACTION;
class TOOLS_HOLDER;

namespace QOGFX
{
class VIEW;
class VIEW_CONTROLS;
struct VC_SETTINGS;
} // namespace QOGFX


/**
 * Owns the tools of one frame and runs them: it registers, initialises, resets, starts and shuts
 * down tools, keeps the stack of active tools and hands events to the tool handlers, each of which
 * runs in a coroutine of its own on the GUI thread.
 *
 * Wherever several tools are visited in turn (resetting, starting handlers for an event,
 * destruction) they are visited in the order they were registered.
 */
class TOOL_MANAGER
{
public:
    TOOL_MANAGER();
    ~TOOL_MANAGER();

    TOOL_MANAGER( const TOOL_MANAGER& ) = delete;
    TOOL_MANAGER& operator=( const TOOL_MANAGER& ) = delete;

    /// The next tool id of this program file; the first is 0.
    static TOOL_ID MakeToolId();

    /// Takes ownership of aTool. Call before InitTools.
    void RegisterTool( TOOL_BASE* aTool );

    /// Initialises every tool (dropping those that fail), loads the hot keys and resets the tools.
    void InitTools();

    /// Cancels the active tool (unless aReason is REDRAW) and resets every tool.
    void ResetTools( TOOL_BASE::RESET_REASON aReason );

    /// Activates the tool; false when no interactive tool has that id or name.
    bool InvokeTool( TOOL_ID aToolId );
    bool InvokeTool( const std::string& aToolName );

    /// Wakes the tool's waiting handler with no event, so that it can end.
    void ShutdownTool( TOOL_BASE* aTool );
    void ShutdownTool( TOOL_ID aToolId );
    void ShutdownTool( const std::string& aToolName );

    /// Shuts every active tool down; from then on events and actions are refused.
    void ShutdownAllTools();

    TOOL_BASE* FindTool( TOOL_ID aId ) const;
    TOOL_BASE* FindTool( const std::string& aName ) const;

    /// The tool registered as a T, or null.
    template <typename T>
    T* GetTool()
    {
        auto it = m_toolTypes.find( typeid( T ).name() );
        return it != m_toolTypes.end() ? static_cast<T*>( it->second ) : nullptr;
    }

    /// Whether a handler of the tool runs; false for an id that names no tool.
    bool IsToolActive( TOOL_ID aId ) const;

    /// Position of the id on the active-tool stack counted from the top (0), or -1.
    int GetPriority( int aToolId ) const;

    /// The tool on top of the active-tool stack, or -1.
    TOOL_ID GetCurrentToolId() const;

    struct TOOL_STATE;

    /// The state of the tool on top of the active-tool stack, or null.
    TOOL_STATE* GetCurrentToolState() const;

    /// View-control settings of the current tool; the view controls' own without one.
    const QOGFX::VC_SETTINGS& GetCurrentToolVC() const;

    /// The hot key of aAction, 0 for none.
    int GetHotKey( const TOOL_ACTION& aAction ) const;

    /// The pointer, in world units with view controls, else in screen pixels.
    VECTOR2D GetMousePosition() const;

    /// The cursor of the view controls, else the pointer in screen pixels.
    VECTOR2D GetCursorPosition() const;

    void SetEnvironment( EDA_ITEM* aModel, QOGFX::VIEW* aView, QOGFX::VIEW_CONTROLS* aViewControls,
                         APP_SETTINGS_BASE* aSettings, TOOLS_HOLDER* aFrame );

    EDA_ITEM*             GetModel() const { return m_model; }
    QOGFX::VIEW*          GetView() const { return m_view; }
    QOGFX::VIEW_CONTROLS* GetViewControls() const { return m_viewControls; }
    APP_SETTINGS_BASE*    GetSettings() const { return m_settings; }
    TOOLS_HOLDER*         GetToolHolder() const { return m_frame; }
    ACTION_MANAGER*       GetActionManager() const { return m_actionManager.get(); }

    // Events and actions.

    /// Processes the event at once; true when something handled it. Refused (true) once shutting
    /// down.
    bool ProcessEvent( const TOOL_EVENT& aEvent );

    /// Queues the event; it is processed after the event being processed now.
    void PostEvent( const TOOL_EVENT& aEvent );

    /// Posts a left click at aPosition for the tool that is about to start.
    void PrimeTool( const VECTOR2D& aPosition );

    /// Cancels the active tool.
    void DeactivateTool();
    void CancelTool();

    /// Runs the action now; its result.
    bool RunAction( const TOOL_ACTION& aAction ) { return doRunAction( aAction, true, qo::any(), nullptr ); }

    template <typename T>
    bool RunAction( const TOOL_ACTION& aAction, T aParam )
    {
        return doRunAction( aAction, true, qo::any( aParam ), nullptr );
    }

    /// Runs the named action now. True whenever the action exists, even when nothing handled it:
    /// unlike the form that takes the action, this only says whether the name was known.
    bool RunAction( const std::string& aActionName ) { return doRunAction( aActionName, true, qo::any(), nullptr ); }

    template <typename T>
    bool RunAction( const std::string& aActionName, T aParam )
    {
        return doRunAction( aActionName, true, qo::any( aParam ), nullptr );
    }

    /// Queues the action; it runs after the event being processed now.
    void PostAction( const TOOL_ACTION& aAction ) { doRunAction( aAction, false, qo::any(), nullptr ); }

    template <typename T>
    void PostAction( const TOOL_ACTION& aAction, T aParam )
    {
        doRunAction( aAction, false, qo::any( aParam ), nullptr );
    }

    void PostAction( const std::string& aActionName ) { doRunAction( aActionName, false, qo::any(), nullptr ); }

    template <typename T>
    void PostAction( const std::string& aActionName, T aParam )
    {
        doRunAction( aActionName, false, qo::any( aParam ), nullptr );
    }

    /**
     * Opens the context menu of the topmost active tool that has one, when it is due for aEvent
     * (a right click, or at once), and returns when it has closed. The tool's handler then gets a
     * choice event with command id -1 when nothing was chosen, and a menu-closed event in any case.
     */
    void DispatchContextMenu( const TOOL_EVENT& aEvent );

    /// Moves the pointer back to where the context menu opened, once.
    void WarpToMenuCursor();

    // Calls from tools, for registered tools only.

    /// Adds a transition: aHandler starts on any event of aConditions.
    void ScheduleNextHandler( TOOL_BASE* aTool, const TOOL_STATE_FUNC& aHandler, const TOOL_EVENT_LIST& aConditions );

    void ClearTransitions( TOOL_BASE* aTool );

    /// Suspends the running handler of aTool until an event of aConditions; the event, or null when
    /// the tool is shut down.
    TOOL_EVENT* ScheduleWait( TOOL_BASE* aTool, const TOOL_EVENT_LIST& aConditions );

    void ScheduleContextMenu( TOOL_BASE* aTool, ACTION_MENU* aMenu, CONTEXT_MENU_TRIGGER aTrigger );

    /// Runs aFunc on the main stack from inside the running handler of aTool.
    void RunMainStack( TOOL_BASE* aTool, std::function<void()> aFunc );

protected:
    // Menus run their refresh action through doRunAction.
    friend class ACTION_MENU;

    typedef std::pair<TOOL_EVENT_LIST, TOOL_STATE_FUNC> TRANSITION;
    typedef std::list<TOOL_ID>                          ID_LIST;

    bool invokeTool( TOOL_BASE* aTool );

    /// Puts the tool on top of the active-tool stack; true when it was started anew.
    bool runTool( TOOL_BASE* aTool );

    /// Done with a handler whose coroutine has stopped: brings back the handler it interrupted, or
    /// takes the tool off the stack. Returns where a scan of the stack goes on.
    ID_LIST::iterator finishHandler( TOOL_STATE* aState );

    bool isOnActiveStack( TOOL_BASE* aTool ) const;

    void setActiveState( TOOL_STATE* aState );
    void saveViewControls( TOOL_STATE* aState );
    void applyViewControls( const TOOL_STATE* aState );

    bool processEvent( const TOOL_EVENT& aEvent );
    bool dispatchInternal( TOOL_EVENT& aEvent );
    bool dispatchActivation( const TOOL_EVENT& aEvent );
    bool dispatchHotKey( const TOOL_EVENT& aEvent );

    /**
     * Runs the action now or posts it. Now without a commit: whether the event was handled. Now
     * with a commit: the handler may set the event's synchronous state to SYNC_RUNNING, and the
     * call then waits (the toolkit keeps processing events) until it changes; false when it ends
     * as SYNC_CANCELLED or the wait was abandoned because the tools were shut down, else true.
     * Posting always answers false; a posted action may carry a commit only for the API, which
     * keeps it alive: any other caller's is refused with an assertion and nothing is posted.
     * After ShutdownAllTools nothing runs and the answer is true.
     */
    bool doRunAction( const TOOL_ACTION& aAction, bool aNow, const qo::any& aParam, COMMIT* aCommit,
                      bool aFromAPI = false );

    /// The action of that name as above; true whenever the action exists, whatever it did.
    bool doRunAction( const std::string& aActionName, bool aNow, const qo::any& aParam, COMMIT* aCommit );

    void updateFrameStatus();

    TOOL_STATE* stateOf( TOOL_BASE* aTool ) const;

    std::vector<TOOL_BASE*>                     m_registrationOrder;
    std::map<TOOL_BASE*, TOOL_STATE*>           m_toolState;
    std::map<std::string, TOOL_STATE*>          m_toolNameIndex;
    std::map<TOOL_ID, TOOL_STATE*>              m_toolIdIndex;
    std::map<std::string, TOOL_BASE*>           m_toolTypes;
    ID_LIST                                     m_activeStack;
    std::unique_ptr<ACTION_MANAGER>             m_actionManager;
    std::map<TOOL_ID, std::optional<VECTOR2D>>  m_savedCursors;
    EDA_ITEM*                                   m_model;
    QOGFX::VIEW*                                m_view;
    QOGFX::VIEW_CONTROLS*                       m_viewControls;
    TOOLS_HOLDER*                               m_frame;
    APP_SETTINGS_BASE*                          m_settings;
    std::list<TOOL_EVENT>                       m_eventQueue;
    VECTOR2D                                    m_menuCursor;
    bool                                        m_warpAfterMenu;
    bool                                        m_menuShown;
    TOOL_ID                                     m_menuOwner;
    TOOL_STATE*                                 m_activeState;
    bool                                        m_shuttingDown;
};

#endif
