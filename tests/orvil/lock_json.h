#ifndef TEST_LOCK_JSON_H
#define TEST_LOCK_JSON_H

#include <string>

#include <wx/string.h>

/// The text of a project lock file held by aUser on aHost.
inline std::string LockJson( const wxString& aUser, const wxString& aHost )
{
    return "{\"username\": \"" + std::string( aUser.ToUTF8() ) + "\", \"hostname\": \""
           + std::string( aHost.ToUTF8() ) + "\"}";
}

#endif
