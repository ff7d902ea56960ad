#ifndef TEST_CONTENT_BLOCK_H
#define TEST_CONTENT_BLOCK_H

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

/// A text block of a message's content.
inline nlohmann::json text( const std::string& aText )
{
    return { { "type", "text" }, { "text", aText } };
}

/// An assistant message with the given content.
inline nlohmann::json assistant( nlohmann::json aContent )
{
    return { { "role", "assistant" }, { "content", std::move( aContent ) } };
}

#endif
