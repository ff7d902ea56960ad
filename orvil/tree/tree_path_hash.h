#ifndef TREE_PATH_HASH_H
#define TREE_PATH_HASH_H

#include <functional>
#include <string_view>

#include <wx/string.h>

/// Hashes a path's characters in place (the toolkit's own hash copies the string first).
struct TREE_PATH_HASH
{
    size_t operator()( const wxString& aPath ) const
    {
        return std::hash<std::wstring_view>()( std::wstring_view( aPath.wc_str(), aPath.length() ) );
    }
};

#endif
