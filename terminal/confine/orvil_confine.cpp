// Starts a program confined by the kernel to the paths it is given:
//   orvil_confine [--write PATH]... [--read PATH]... -- PROGRAM [ARGUMENT]...
// Nothing runs when the confinement cannot be applied; the reason goes to the error stream.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "shell_confinement.h"

namespace
{
constexpr int CONFINE_FAILED = 126;

int fail( const std::string& aText )
{
    std::fprintf( stderr, "orvil_confine: %s; nothing was run.\n", aText.c_str() );
    return CONFINE_FAILED;
}
} // namespace


int main( int argc, char** argv )
{
    SHELL_CONFINEMENT::RULES rules;
    int                      i = 1;

    for( ; i < argc; ++i )
    {
        std::string option = argv[i];

        if( option == "--" )
        {
            ++i;
            break;
        }

        if( ( option == "--write" || option == "--read" ) && i + 1 < argc )
        {
            ( option == "--write" ? rules.writable : rules.readable ).push_back( argv[++i] );
            continue;
        }

        return fail( "unknown option '" + option + "'" );
    }

    if( i >= argc )
        return fail( "no program to run" );

    SHELL_CONFINEMENT::PREPARED confinement;
    std::string                 error;

    if( !confinement.Prepare( rules, error ) )
        return fail( error );

    if( !confinement.Apply() )
        return fail( std::string( "the confinement could not be applied: " ) + std::strerror( errno ) );

    execv( argv[i], argv + i );
    return fail( std::string( "cannot run " ) + argv[i] + ": " + std::strerror( errno ) );
}
