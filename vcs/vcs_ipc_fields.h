#ifndef VCS_IPC_FIELDS_H
#define VCS_IPC_FIELDS_H

// Reading the members of a page request; shared by the sources of VCS_IPC_HANDLER.

#include <string>

#include <nlohmann/json.hpp>
#include <wx/string.h>

/// A present member must be text (the JSON library's type error otherwise); absent is aDefault.
inline std::string VcsTextField( const nlohmann::json& aRequest, const char* aName,
                                 const std::string& aDefault = "" )
{
    auto it = aRequest.find( aName );
    return it == aRequest.end() ? aDefault : it->get<std::string>();
}


/// A present member must be a boolean; absent is false.
inline bool VcsFlagField( const nlohmann::json& aRequest, const char* aName )
{
    auto it = aRequest.find( aName );
    return it != aRequest.end() && it->get<bool>();
}


/// The request's "requestId" when it is text, else "".
inline wxString VcsRequestId( const nlohmann::json& aRequest )
{
    auto it = aRequest.find( "requestId" );
    return it != aRequest.end() && it->is_string() ? wxString::FromUTF8( it->get<std::string>() ) : wxString();
}


/// True for a relative path that stays inside the working folder: no "..", no leading "/" and no
/// zero byte.
inline bool VcsPathStaysInRepo( const std::string& aPath )
{
    if( !aPath.empty() && aPath[0] == '/' )
        return false;

    if( aPath.find( '\0' ) != std::string::npos )
        return false;

    size_t start = 0;

    while( start <= aPath.size() )
    {
        size_t end = aPath.find( '/', start );

        if( end == std::string::npos )
            end = aPath.size();

        if( aPath.compare( start, end - start, ".." ) == 0 && end - start == 2 )
            return false;

        start = end + 1;
    }

    return true;
}

#endif
