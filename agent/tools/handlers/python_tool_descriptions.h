#ifndef PYTHON_TOOL_DESCRIPTIONS_H
#define PYTHON_TOOL_DESCRIPTIONS_H

#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

/// The progress text rule of a script tool, made from the call's input; empty for a name
/// without one. A rule throws the JSON library's type error on input of a wrong type.
std::function<std::string( const nlohmann::json& )> PythonToolDescriber( const std::string& aName );

#endif
