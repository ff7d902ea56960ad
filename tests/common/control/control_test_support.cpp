/*
 * Helpers for the control tests: one builds the expected URL text independently of the code under
 * test, the other writes an executable shell script that reports how it was called. The script
 * uses absolute paths for its tools, so it still works when a test narrows PATH to one folder.
 */
#include "control_test_support.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "test_env.h"


std::string PercentEncode( const std::string& aBytes )
{
    static const char hex[] = "0123456789ABCDEF";
    std::string       out;

    // Unsigned, so that bytes from 0x80 up give an index from 0 to 15 after the shift; 0xC3
    // becomes "%C3".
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


void WriteArgsRecorder( const wxString& aFolder, const wxString& aName, const wxString& aOutput,
                        const wxString& aHoldUntil )
{
    wxString    path = aFolder + wxS( "/" ) + aName;
    std::string script = "#!/bin/sh\n"
                         "{ echo \"$$\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > '"
                         + aOutput.utf8_string() + "'\n";

    // Stays running (at most ten seconds) until the hold file appears.
    if( !aHoldUntil.IsEmpty() )
    {
        // Gives up after 1000 rounds, so a test that fails before creating the hold file leaves no
        // program running for good.
        script += "n=0; while [ ! -e '" + aHoldUntil.utf8_string() + "' ] && [ $n -lt 1000 ]; do "
                  "/bin/sleep 0.01; n=$((n+1)); done\n";
    }

    // A failed ASSERT returns from this function alone, not from the calling test, which goes on
    // without a usable script.
    ASSERT_TRUE( WriteTextFile( path, script ) );
    ASSERT_TRUE( wxFileName( path ).SetPermissions( wxPOSIX_USER_READ | wxPOSIX_USER_WRITE | wxPOSIX_USER_EXECUTE ) );
}

