#ifndef TOOLS_HOLDER_H
#define TOOLS_HOLDER_H

#include <string>
#include <vector>

#include <wx/string.h>

#include <selection/selection.h>

struct ACTION_CONDITIONS;
class ACTIONS;
class TOOL_ACTION;
class TOOL_DISPATCHER;
class TOOL_MANAGER;
class wxWindow;

/**
 * The part of a frame that belongs to the tool framework: its tool manager, action set and tool
 * dispatcher, the names of the running tools and the input preferences the tools read. The frame
 * creates the three objects in its tool set-up and deletes them when it closes.
 */
class TOOLS_HOLDER
{
public:
    TOOLS_HOLDER();
    virtual ~TOOLS_HOLDER();

    TOOLS_HOLDER( const TOOLS_HOLDER& ) = delete;
    TOOLS_HOLDER& operator=( const TOOLS_HOLDER& ) = delete;

    TOOL_MANAGER*    GetToolManager() const { return m_toolManager; }
    ACTIONS*         GetActions() const { return m_actions; }
    TOOL_DISPATCHER* GetToolDispatcher() const { return m_toolDispatcher; }

    /// The window that receives tool input; none by default.
    virtual wxWindow* GetToolCanvas() const { return nullptr; }

    /// Binds the update handler of the action's UI id to the conditions.
    virtual void RegisterUIUpdateHandler( const TOOL_ACTION& aAction, const ACTION_CONDITIONS& aConditions );
    virtual void RegisterUIUpdateHandler( int aID, const ACTION_CONDITIONS& aConditions ) {}

    virtual void UnregisterUIUpdateHandler( const TOOL_ACTION& aAction );
    virtual void UnregisterUIUpdateHandler( int aID ) {}

    /// The selection that conditions are evaluated for; always empty here.
    virtual SELECTION& GetCurrentSelection() { return m_dummySelection; }

    /// Name of the frame's section in the older configuration; none here.
    virtual wxString ConfigBaseName() const { return wxEmptyString; }

    /// The action name of the running tool, the selection tool's when none runs.
    std::string CurrentToolName() const;

    /// A hot key of a tool action acts at once, even when the tool was not selected before.
    bool GetDoImmediateActions() const { return m_immediateActions; }

    /// What a left-button drag on the canvas does.
    int GetDragAction() const { return m_dragAction; }

    /// Moving an item warps the pointer to its anchor.
    bool GetMoveWarpsCursor() const { return m_moveWarpsCursor; }

protected:
    TOOL_MANAGER*            m_toolManager;
    ACTIONS*                 m_actions;
    TOOL_DISPATCHER*         m_toolDispatcher;
    SELECTION                m_dummySelection;
    std::vector<std::string> m_toolStack; ///< action names of the running tools, bottom first
    bool                     m_immediateActions;
    int                      m_dragAction;
    bool                     m_moveWarpsCursor;
};

#endif
