#ifndef TOOL_INPUT_H
#define TOOL_INPUT_H

#include <stdexcept>
#include <string>

#include <nlohmann/json_fwd.hpp>

/// A tool input that is not an object, or a member of the wrong type.
struct TOOL_INPUT_ERROR : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

/// The text member aKey of the tool input; aDefault when absent or null. Throws
/// TOOL_INPUT_ERROR for an input that is not an object or a member that is not text.
std::string ToolInputText( const nlohmann::json& aInput, const char* aKey, const std::string& aDefault = "" );

/// The text member aKey, or empty when absent, null, of another type or not in an object; never
/// throws. For texts shown to the user, such as a call's description.
std::string ToolInputTextOrEmpty( const nlohmann::json& aInput, const char* aKey );

/// The boolean member aKey; aDefault when absent or null; throws like ToolInputText.
bool ToolInputBool( const nlohmann::json& aInput, const char* aKey, bool aDefault );

/// The compact error result for a bad input: {"error":"Invalid input: <reason>"}.
std::string ToolInputErrorText( const TOOL_INPUT_ERROR& aError );

#endif
