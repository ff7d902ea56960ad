#include "control_test_support.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "test_env.h"


std::string PercentEncode( const std::string& aBytes )
{
    static const char hex[] = "0123456789ABCDEF";
    std::string       out;

    for( unsigned char c : aBytes )
    {
        bool plain = ( c >= 'A' && c <= 'Z' ) || ( c >= 'a' && c <= 'z' ) || ( c >= '0' && c <= '9' )
                     || c == '-' || c == '.' || c == '_' || c == '~';

        if( plain )
        {
            out += static_cast<char>( c );
        }
        else
        {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }

    return out;
}


void WriteArgsRecorder( const wxString& aFolder, const wxString& aName, const wxString& aOutput )
{
    wxString    path = aFolder + wxS( "/" ) + aName;
    std::string script = "#!/bin/sh\n"
                         "{ echo \"$$\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > '"
                         + aOutput.utf8_string() + "'\n";

    ASSERT_TRUE( WriteTextFile( path, script ) );
    ASSERT_TRUE( wxFileName( path ).SetPermissions( wxPOSIX_USER_READ | wxPOSIX_USER_WRITE | wxPOSIX_USER_EXECUTE ) );
}

