#ifndef TOOL_BASE_H
#define TOOL_BASE_H

#include <string>

class TOOL_MANAGER;

/// What kind of tool a tool is.
enum TOOL_TYPE : int
{
    INTERACTIVE = 0x01
};

/// Unique number of a tool within a program file.
typedef int TOOL_ID;

/// Identity of a tool and the reset its manager asks of it.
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

    /// Brings the tool back to a clean state.
    virtual void Reset( RESET_REASON aReason ) = 0;

    TOOL_TYPE          GetType() const { return m_type; }
    TOOL_ID            GetId() const { return m_toolId; }
    const std::string& GetName() const { return m_toolName; }
    TOOL_MANAGER*      GetManager() const { return m_toolMgr; }

protected:
    friend class TOOL_MANAGER;

    TOOL_TYPE     m_type;
    TOOL_ID       m_toolId;
    std::string   m_toolName;
    TOOL_MANAGER* m_toolMgr;
};

#endif
