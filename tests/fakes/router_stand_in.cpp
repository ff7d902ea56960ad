// Stands in for the Java runtime running the autorouter archive in tests. Called as
// "<runtime> -jar <archive> --gui.enabled=false -de <design> -do <session> -mp <passes>"; the test
// sets its behaviour through the environment:
//   ROUTER_STAND_IN_RECORD       file that gets one JSON array of the arguments per run
//   ROUTER_STAND_IN_STDOUT       text written to the standard output
//   ROUTER_STAND_IN_STDERR       text written to the error output
//   ROUTER_STAND_IN_DELAY_MS     milliseconds to wait before ending
//   ROUTER_STAND_IN_IGNORE_TERM  "1": ignore SIGTERM
//   ROUTER_STAND_IN_READY        file created once the signal handling is in place
//   ROUTER_STAND_IN_SESSION      "none": write no session file
//   ROUTER_STAND_IN_EXIT         exit status (default 0)
// The session file after "-do" names the design file after "-de" and its size; a missing design
// file ends the run with status 2.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace
{
std::string routerEnv( const char* aName )
{
    const char* value = std::getenv( aName );
    return value ? std::string( value ) : std::string();
}


std::string optionValue( const std::vector<std::string>& aArgs, const std::string& aOption )
{
    for( size_t i = 0; i + 1 < aArgs.size(); ++i )
    {
        if( aArgs[i] == aOption )
            return aArgs[i + 1];
    }

    return std::string();
}
} // namespace


int main( int argc, char** argv )
{
    std::vector<std::string> args( argv + 1, argv + argc );

    if( std::string record = routerEnv( "ROUTER_STAND_IN_RECORD" ); !record.empty() )
        std::ofstream( record, std::ios::app ) << nlohmann::json( args ).dump() << "\n";

    if( routerEnv( "ROUTER_STAND_IN_IGNORE_TERM" ) == "1" )
        std::signal( SIGTERM, SIG_IGN );

    if( std::string ready = routerEnv( "ROUTER_STAND_IN_READY" ); !ready.empty() )
        std::ofstream( ready ) << "ready\n";

    std::string   design = optionValue( args, "-de" );
    std::ifstream in( design, std::ios::binary );

    if( !in )
    {
        fprintf( stderr, "cannot read %s\n", design.c_str() );
        return 2;
    }

    std::string content( ( std::istreambuf_iterator<char>( in ) ), std::istreambuf_iterator<char>() );

    fputs( routerEnv( "ROUTER_STAND_IN_STDOUT" ).c_str(), stdout );
    fputs( routerEnv( "ROUTER_STAND_IN_STDERR" ).c_str(), stderr );
    fflush( stdout );
    fflush( stderr );

    if( std::string delay = routerEnv( "ROUTER_STAND_IN_DELAY_MS" ); !delay.empty() )
        std::this_thread::sleep_for( std::chrono::milliseconds( std::atol( delay.c_str() ) ) );

    std::string session = optionValue( args, "-do" );

    if( !session.empty() && routerEnv( "ROUTER_STAND_IN_SESSION" ) != "none" )
        std::ofstream( session ) << "(session \"" << design << "\" " << content.size() << ")\n";

    return std::atoi( routerEnv( "ROUTER_STAND_IN_EXIT" ).c_str() );
}
