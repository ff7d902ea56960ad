#pragma once

// Conversions between the toolkit's strings and standard strings, paths and JSON, for the sources
// of this library.

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>
#include <wx/string.h>

/// aText as UTF-8.
inline std::string utf8( const wxString& aText )
{
    return std::string( aText.ToUTF8() );
}

/// A file name of the toolkit as a path, in the file system's encoding.
inline std::filesystem::path toPath( const wxString& aPath )
{
    return std::filesystem::path( std::string( aPath.fn_str() ) );
}

inline wxString fromPath( const std::filesystem::path& aPath )
{
    return wxString( aPath.c_str(), wxConvFile );
}

/// The string at aKey of a JSON object, or aDefault when it is missing or not a string.
inline wxString text( const nlohmann::json& aObject, const char* aKey, const wxString& aDefault = wxEmptyString )
{
    auto it = aObject.find( aKey );
    return it != aObject.end() && it->is_string() ? wxString::FromUTF8( it->get<std::string>() ) : aDefault;
}
