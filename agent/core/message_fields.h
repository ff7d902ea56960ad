#ifndef MESSAGE_FIELDS_H
#define MESSAGE_FIELDS_H

#include <string>

#include <nlohmann/json.hpp>

/**
 * Tolerant reads of stored messages and blocks. A chat file may hold any JSON, so a key whose
 * value has another type than expected reads as missing instead of throwing.
 */
namespace message_fields
{
/// The text under aKey, or nullptr when aValue is not an object or the key holds no string.
inline const std::string* Text( const nlohmann::json& aValue, const char* aKey )
{
    if( !aValue.is_object() )
        return nullptr;

    auto it = aValue.find( aKey );

    if( it == aValue.end() || !it->is_string() )
        return nullptr;

    return &it->get_ref<const std::string&>();
}

/// The text under aKey, empty when missing or not a string.
inline std::string TextOr( const nlohmann::json& aValue, const char* aKey )
{
    const std::string* text = Text( aValue, aKey );
    return text ? *text : std::string();
}

/// The text under aKey equals aExpected.
inline bool Is( const nlohmann::json& aValue, const char* aKey, const char* aExpected )
{
    const std::string* text = Text( aValue, aKey );
    return text && *text == aExpected;
}

/// The value under aKey is the boolean true.
inline bool IsTrue( const nlohmann::json& aValue, const char* aKey )
{
    if( !aValue.is_object() )
        return false;

    auto it = aValue.find( aKey );
    return it != aValue.end() && it->is_boolean() && it->get<bool>();
}

/// The array under aKey, or nullptr.
inline const nlohmann::json* Array( const nlohmann::json& aValue, const char* aKey )
{
    if( !aValue.is_object() )
        return nullptr;

    auto it = aValue.find( aKey );
    return it != aValue.end() && it->is_array() ? &*it : nullptr;
}

inline nlohmann::json* Array( nlohmann::json& aValue, const char* aKey )
{
    return const_cast<nlohmann::json*>( Array( static_cast<const nlohmann::json&>( aValue ), aKey ) );
}

/// aMessage has an array "content" holding a "tool_result" block.
inline bool HoldsToolResult( const nlohmann::json& aMessage )
{
    const nlohmann::json* content = Array( aMessage, "content" );

    if( !content )
        return false;

    for( const nlohmann::json& block : *content )
    {
        if( Is( block, "type", "tool_result" ) )
            return true;
    }

    return false;
}
} // namespace message_fields

#endif
