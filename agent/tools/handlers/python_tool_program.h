#ifndef PYTHON_TOOL_PROGRAM_H
#define PYTHON_TOOL_PROGRAM_H

#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

/**
 * The terminal command of one script tool call: "run_shell", the document word, a space and the
 * program: the line that sets TOOL_ARGS from aInput, the target line (which rebinds the document
 * or raises a clear error) and aCode. Every value taken from the input or the container reaches
 * Python as JSON text decoded by json.loads, never as code. aContainer gives the multi-board
 * container description; it is asked only for a sub-project target. Throws the JSON library's
 * type error for members of a wrong type.
 */
std::string BuildRunShellCommand( const std::string& aTool, const std::string& aDocType, const nlohmann::json& aInput,
                                  const std::string& aCode, const std::function<std::string()>& aContainer );

/// True for the tools whose program carries the placement library.
bool PythonToolNeedsBbox( const std::string& aTool );

#endif
