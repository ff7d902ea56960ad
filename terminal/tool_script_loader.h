#ifndef TOOL_SCRIPT_LOADER_H
#define TOOL_SCRIPT_LOADER_H

#include <string>
#include <unordered_map>

/// The agent's Python script tools as the terminal sees them: the manifest, the shared preamble
/// and bounding-box scripts and every tool's script, read from the agent's Python folder. In
/// development mode (AGENT_PYTHON_DIR set) the scripts are read again for every program built.
class TOOL_SCRIPT_LOADER
{
public:
    struct ToolEntry
    {
        std::string app;
        std::string script;
        std::string scriptPath;  ///< relative to the Python folder
        bool        needsBbox = false;
        bool        readOnly = false;
    };

    TOOL_SCRIPT_LOADER();

    /// AGENT_PYTHON_DIR when set and not empty, else SharedSupport/agent/python beside the
    /// executable's folder.
    static std::string FindPythonDir();

    /// The whole file; "" when it cannot be opened.
    static std::string ReadFile( const std::string& aPath );

    const std::string& GetManifestJson() const { return m_manifestJson; }
    bool               HasTool( const std::string& aName ) const;
    std::string        GetApp( const std::string& aName ) const;
    bool               IsReadOnly( const std::string& aName ) const;

    /// The tool's program: TOOL_ARGS from aArgsJson, the preamble, the bounding-box script when
    /// the tool needs it, and the tool's script. Empty for an unknown tool.
    std::string BuildPythonCode( const std::string& aName, const std::string& aArgsJson ) const;

    /// "run_shell <app> " followed by the program. Empty for an unknown tool.
    std::string BuildCommand( const std::string& aName, const std::string& aArgsJson ) const;

    const std::string& GetPythonDir() const { return m_pythonDir; }
    bool               IsDevMode() const { return m_devMode; }

    /// aText as the body of a single-quoted Python string literal.
    static std::string EscapeForPythonLiteral( const std::string& aText );

private:
    std::string m_pythonDir;
    std::string m_preamble;
    std::string m_bboxHelper;
    std::string m_manifestJson;
    bool        m_devMode;

    std::unordered_map<std::string, ToolEntry> m_tools;
};

#endif
