/*
 * Reads typed members from a tool's JSON input and words the error for a bad one. The getters
 * share one lookup that merges absent and null into a null pointer, so that each getter only adds
 * its default and its type check.
 */
#include <tools/util/tool_input.h>

#include <nlohmann/json.hpp>

using nlohmann::json;


namespace
{
const json* toolInputMember( const json& aInput, const char* aKey )
{
    // Checked first because find on a non-object reports "not found", which would make a wrong
    // input look like a missing member.
    if( !aInput.is_object() )
        throw TOOL_INPUT_ERROR( "the input must be an object" );

    auto it = aInput.find( aKey );
    // The pointer refers into aInput and is valid only as long as that value lives unchanged.
    return it == aInput.end() || it->is_null() ? nullptr : &*it;
}
} // namespace


std::string ToolInputText( const json& aInput, const char* aKey, const std::string& aDefault )
{
    const json* member = toolInputMember( aInput, aKey );

    if( !member )
        return aDefault;

    if( !member->is_string() )
        throw TOOL_INPUT_ERROR( std::string( "\"" ) + aKey + "\" must be text" );

    return member->get<std::string>();
}


std::string ToolInputTextOrEmpty( const json& aInput, const char* aKey )
{
    try
    {
        return ToolInputText( aInput, aKey );
    }
    catch( const TOOL_INPUT_ERROR& )
    {
        return std::string();
    }
}


bool ToolInputBool( const json& aInput, const char* aKey, bool aDefault )
{
    const json* member = toolInputMember( aInput, aKey );

    if( !member )
        return aDefault;

    if( !member->is_boolean() )
        throw TOOL_INPUT_ERROR( std::string( "\"" ) + aKey + "\" must be true or false" );

    return member->get<bool>();
}


std::string ToolInputErrorText( const TOOL_INPUT_ERROR& aError )
{
    // The nested braces make nlohmann build an object from the key and value pair; dump then
    // escapes the quotes that the reasons put around member names.
    return json{ { "error", std::string( "Invalid input: " ) + aError.what() } }.dump();
}
