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
class TOOL_EVENT;
class TOOL_MANAGER;
class wxWindow;

/**
 * The part of a frame that belongs to the tool framework: its tool manager, action set and tool
 * dispatcher, the names of the running tools and the input preferences the tools read. The frame
 * creates the three objects in its tool set-up and deletes them when it closes.
 *
 * The running tools form a short stack of action names: a tool pushes its name when it starts and
 * pops it when it ends, and ending the tool on top starts the one it interrupted again.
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

    /// Binds the update handler of the action's UI id to the conditions.
    virtual void RegisterUIUpdateHandler( const TOOL_ACTION& aAction, const ACTION_CONDITIONS& aConditions );
    virtual void RegisterUIUpdateHandler( int aID, const ACTION_CONDITIONS& aConditions ) {}

    virtual void UnregisterUIUpdateHandler( const TOOL_ACTION& aAction );
    virtual void UnregisterUIUpdateHandler( int aID ) {}

    /// The selection that conditions are evaluated for; always empty here.
    virtual SELECTION& GetCurrentSelection() { return m_dummySelection; }

    /// A tool calls this when it starts, with the event that started it. Only the last three
    /// names are kept.
    virtual void PushTool( const TOOL_EVENT& aEvent );

    /// A tool calls this when it ends, with the event that started it. When it was on top of a
    /// tool it interrupted, that tool's action is posted to start it again.
    virtual void PopTool( const TOOL_EVENT& aEvent );

    /// Shows which tool is running; nothing here.
    virtual void DisplayToolMsg( const wxString& aMsg ) {}

    /// Shows the current tool's name again, in the new language.
    virtual void ShowChangedLanguage();

    /// Reloads the hot keys (all of them when aFlags has the hot-keys-changed bit, 4) and takes the
    /// input preferences again from the common settings.
    virtual void CommonSettingsChanged( int aFlags );

    /// The window that receives the tools' input.
    virtual wxWindow* GetToolCanvas() const = 0;

    /// Redraws the canvas; nothing here.
    virtual void RefreshCanvas() {}

    /// Name of the frame's section in the older configuration; none here.
    virtual wxString ConfigBaseName() const { return wxEmptyString; }

    /// The action name of the running tool, the selection tool's when none runs.
    std::string CurrentToolName() const;

    /// Whether aAction's tool is the running one. With no tool running only the selection tool's
    /// own action object is, not another action of the same name.
    bool IsCurrentTool( const TOOL_ACTION& aAction ) const;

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
