#pragma once

// Conversions between the toolkit's strings and standard strings and paths, for the sources of
// this library.

#include <filesystem>
#include <string>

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
