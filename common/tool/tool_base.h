#ifndef TOOL_BASE_H
#define TOOL_BASE_H

#include <functional>
#include <string>

#include <wx/debug.h>

class EDA_ITEM;
class TOOL_EVENT;
class TOOL_MANAGER;
class TOOLS_HOLDER;

namespace QOGFX
{
class VIEW;
class VIEW_CONTROLS;
} // namespace QOGFX

/// What kind of tool a tool is.
enum TOOL_TYPE : int
{
    INTERACTIVE = 0x01 ///< driven by events, with handlers running in coroutines
};

/// Unique number of a tool within a program file.
typedef int TOOL_ID;

/// A tool handler: runs for the event that started it, returns when done.
typedef std::function<int( const TOOL_EVENT& )> TOOL_STATE_FUNC;


/// Identity of a tool and its access to what the tool manager holds for it.
class TOOL_BASE
{
public:
    TOOL_BASE( TOOL_TYPE aType, TOOL_ID aId, const std::string& aName = std::string() ) :
            m_type( aType ),
            m_toolId( aId ),
            m_toolName( aName ),
            m_toolMgr( nullptr )
    {
    }

    virtual ~TOOL_BASE() = default;

    TOOL_BASE( const TOOL_BASE& ) = delete;
    TOOL_BASE& operator=( const TOOL_BASE& ) = delete;

    /// Why a tool is reset.
    enum RESET_REASON : int
    {
        RUN = 0,               ///< the tool is about to run
        MODEL_RELOAD = 1,      ///< the model was reloaded
        SUPERMODEL_RELOAD = 2, ///< the model above the model was reloaded
        GAL_SWITCH = 3,        ///< the canvas changed its drawing back end
        REDRAW = 4,            ///< settings changed that the tool shows
        SHUTDOWN = 5           ///< the frame is closing
    };

    /// One-time set-up once every tool is registered; false drops the tool.
    virtual bool Init() { return true; }

    /// Back to a clean state.
    virtual void Reset( RESET_REASON aReason ) = 0;

    TOOL_TYPE          GetType() const { return m_type; }
    TOOL_ID            GetId() const { return m_toolId; }
    const std::string& GetName() const { return m_toolName; }
    TOOL_MANAGER*      GetManager() const { return m_toolMgr; }

    /// Whether a handler of this tool runs; false for a tool that no manager holds.
    bool IsToolActive() const;

protected:
    friend class TOOL_MANAGER;

    /// Called when the tool is registered.
    void attachManager( TOOL_MANAGER* aManager ) { m_toolMgr = aManager; }

    // The environment the manager holds; none for a tool that no manager holds.
    TOOLS_HOLDER*         getToolHolderInternal() const;
    EDA_ITEM*             getModelInternal() const;
    QOGFX::VIEW*          getView() const;
    QOGFX::VIEW_CONTROLS* getViewControls() const;

    /// The frame as a T; reported, and null, when it is not one.
    template <typename T>
    T* getEditFrame() const
    {
        wxASSERT( dynamic_cast<T*>( getToolHolderInternal() ) );
        return dynamic_cast<T*>( getToolHolderInternal() );
    }

    /// The model as a T; reported, and null, when it is not one.
    template <typename T>
    T* getModel() const
    {
        EDA_ITEM* m = getModelInternal();

        wxASSERT( dynamic_cast<T*>( m ) );
        return dynamic_cast<T*>( m );
    }

    TOOL_TYPE     m_type;
    TOOL_ID       m_toolId;
    std::string   m_toolName;
    TOOL_MANAGER* m_toolMgr;
};

#endif
