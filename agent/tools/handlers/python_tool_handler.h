#ifndef PYTHON_TOOL_HANDLER_H
#define PYTHON_TOOL_HANDLER_H

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <tools/tool_handler.h>

/**
 * The design tools written as Python scripts. The handler never runs a script: for each call it
 * builds a "run_shell" command that the terminal window runs against the open document. The
 * folder, the shared preamble, the placement library and every script are read once, when the
 * handler is made; afterwards it is only read, from any thread.
 */
class PYTHON_TOOL_HANDLER : public TOOL_HANDLER
{
public:
    using DESCRIBE = std::function<std::string( const nlohmann::json& )>;

    struct PYTHON_TOOL
    {
        std::string m_docType;  ///< "sch", "mbs", "pcb" or "none"
        std::string m_script;
        DESCRIBE    m_describe; ///< the progress text rule; may be empty
    };

    PYTHON_TOOL_HANDLER();

    /// AGENT_PYTHON_DIR when set and not empty, else "agent/python" in the stock data folder.
    static std::string FindPythonDir();

    /// Sets what gives the multi-board container description ("" for a plain project).
    static void SetProjectContextProvider( std::function<std::string()> aProvider );

    std::vector<std::string> GetToolNames() const override;

    /// Refuses: these tools run in the terminal window only.
    std::string Execute( const std::string& aName, const nlohmann::json& aInput ) override;

    /// The tool's progress text; throws the JSON library's type error on input of a wrong type.
    std::string GetDescription( const std::string& aName, const nlohmann::json& aInput ) const override;

    bool RequiresIPC( const std::string& aName ) const override { return m_tools.count( aName ) > 0; }

    /// The "run_shell" command of a call; "" for a name not served. Throws the JSON library's
    /// type error for a target or container member of a wrong type.
    std::string GetIPCCommand( const std::string& aName, const nlohmann::json& aInput ) const override;

    const std::string& GetPythonDir() const { return m_pythonDir; }

private:
    static std::string ReadFile( const std::string& aPath );

    void Register( const std::string& aName, const std::string& aDocType, const std::string& aScript,
                   DESCRIBE aDescribe );

    std::string                                  m_pythonDir;
    std::string                                  m_preamble;
    std::string                                  m_bbox;
    std::unordered_map<std::string, PYTHON_TOOL> m_tools;
};

#endif
