#ifndef TOOL_INTERACTIVE_H
#define TOOL_INTERACTIVE_H

#include <functional>
#include <memory>
#include <string>

#include <tool/tool_base.h>
#include <tool/tool_event.h>

class ACTION_MENU;
class TOOL_MENU;

/// When a tool's context menu opens.
enum CONTEXT_MENU_TRIGGER : int
{
    MENU_ON_RIGHT_CLICK = 0, ///< on a right click
    MENU_NOW = 1,            ///< at the next context-menu dispatch, once
    MENU_OFF = 2             ///< never
};


/**
 * Base of every tool driven by events. A tool declares in setTransitions which of its handlers
 * starts on which events; a running handler can wait for further events (Wait), show a context
 * menu and run code on the main stack.
 */
class TOOL_INTERACTIVE : public TOOL_BASE
{
public:
    /// A tool with the next tool id.
    explicit TOOL_INTERACTIVE( const std::string& aName );

    TOOL_INTERACTIVE( TOOL_ID aId, const std::string& aName );

    ~TOOL_INTERACTIVE() override;

    /// Asks the manager to run this tool.
    void Activate();

    /// The tool's context menu; none when the program runs without a graphical interface.
    TOOL_MENU* GetToolMenu() const { return m_menu.get(); }

    /// Makes this tool the owner of aMenu and its submenus and schedules it with aTrigger; a null
    /// menu schedules no menu at all.
    void SetContextMenu( ACTION_MENU* aMenu, CONTEXT_MENU_TRIGGER aTrigger = MENU_ON_RIGHT_CLICK );

    /// From inside a running handler: runs aFunc on the main stack and returns after it has. An
    /// exception leaving aFunc is thrown again here, in the handler.
    void RunMainStack( std::function<void()> aFunc );

    /// Starts aStateFunc of this tool on any event of aConditions.
    template <class T>
    void Go( int ( T::*aStateFunc )( const TOOL_EVENT& ), const TOOL_EVENT_LIST& aConditions )
    {
        TOOL_STATE_FUNC sptr = std::bind( aStateFunc, static_cast<T*>( this ), std::placeholders::_1 );
        goInternal( sptr, aConditions );
    }

    /// Starts aState on any event of aConditions; for a tool that wraps its handlers.
    void Go( const TOOL_STATE_FUNC& aState, const TOOL_EVENT_LIST& aConditions ) { goInternal( aState, aConditions ); }

    /**
     * From inside a running handler: suspends it until an event of aEventList reaches the tool.
     * @return the event, valid until the next wake-up, or null when the tool is being shut down
     *         (the handler should then return).
     */
    TOOL_EVENT* Wait( const TOOL_EVENT_LIST& aEventList );

    /// Removes the tool's transitions and declares them again.
    void resetTransitions();

protected:
    /// Declares the tool's transitions with Go.
    virtual void setTransitions() = 0;

private:
    void goInternal( const TOOL_STATE_FUNC& aState, const TOOL_EVENT_LIST& aConditions );

    std::unique_ptr<TOOL_MENU> m_menu;
};

#endif
