#ifndef PYTHON_TOOL_FOLDER_H
#define PYTHON_TOOL_FOLDER_H

#include <string>
#include <vector>

#include "test_env.h"

/// One script tool as the agent ships it: name, document word, script path.
struct SCRIPT_TOOL
{
    std::string name;
    std::string word;
    std::string script;
};

/// The 44 script tools in registration order.
const std::vector<SCRIPT_TOOL>& ScriptTools();

/**
 * A Python tool folder: "common/preamble.py", "common/bbox.py" and one script per tool. Each
 * script calls report(tool, document), which the preamble defines: it prints one JSON line with
 * the tool, the document's name and TOOL_ARGS.
 */
class PYTHON_TOOL_FOLDER
{
public:
    PYTHON_TOOL_FOLDER();

    void        Write( const std::string& aRelative, const std::string& aText ) const;
    void        Remove( const std::string& aRelative ) const;
    std::string Path() const { return m_dir.PathUtf8(); }

private:
    TEMP_DIR m_dir;
};

struct PYTHON_RUN
{
    int         exitCode = -1;
    std::string out;
    std::string err;
};

/**
 * Runs the program of a "run_shell" command in python3 after a fake API preamble that binds
 * `orvil`, `sch`, `mbs` and `board` to objects with a `name` ("sch", "mbs", "board"; the
 * project-path lookups give "sch:" or "board:" followed by the path). An uncaught exception
 * prints {"error": message} on standard output. aWord receives the document word.
 */
PYTHON_RUN RunToolCommand( const std::string& aCommand, std::string* aWord = nullptr );

#endif
