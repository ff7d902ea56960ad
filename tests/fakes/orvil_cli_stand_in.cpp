// Stands in for the suite's command-line exporter in tests. The test sets its behaviour through
// the environment:
//   ORVIL_CLI_STAND_IN_RECORD  file that gets one JSON array of the arguments per run
//   ORVIL_CLI_STAND_IN_STDERR  text written to the error output
//   ORVIL_CLI_STAND_IN_SLEEP   seconds to sleep first, with a helper process sleeping as well
//   ORVIL_CLI_STAND_IN_PIDS    file that gets the ids of this process and of that helper
//   ORVIL_CLI_STAND_IN_OUTPUT  "svg" (default), "empty", "none" or "two" (two pictures)
//   ORVIL_CLI_STAND_IN_EXIT    exit status (default 0)
//   ORVIL_CLI_STAND_IN_SVG     the picture's text, in place of the description below
// The picture goes to the path after "-o": into that folder for "sch", to that file otherwise.
// It names the input's size and a hash of its bytes.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

namespace
{
std::string env( const char* aName )
{
    const char* value = std::getenv( aName );
    return value ? std::string( value ) : std::string();
}


std::string picture( const std::string& aKind, const std::string& aInput )
{
    std::ifstream in( aInput, std::ios::binary );
    std::string   content( ( std::istreambuf_iterator<char>( in ) ), std::istreambuf_iterator<char>() );
    uint64_t      hash = 1469598103934665603ull;

    for( unsigned char c : content )
        hash = ( hash ^ c ) * 1099511628211ull;

    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\"><desc>" << aKind << " " << content.size()
        << " bytes " << std::hex << hash << "</desc></svg>\n";
    return svg.str();
}
} // namespace


int main( int argc, char** argv )
{
    std::vector<std::string> args( argv + 1, argv + argc );

    if( std::string record = env( "ORVIL_CLI_STAND_IN_RECORD" ); !record.empty() )
        std::ofstream( record, std::ios::app ) << nlohmann::json( args ).dump() << "\n";

    if( std::string text = env( "ORVIL_CLI_STAND_IN_STDERR" ); !text.empty() )
        fputs( text.c_str(), stderr );

    if( std::string seconds = env( "ORVIL_CLI_STAND_IN_SLEEP" ); !seconds.empty() )
    {
        pid_t helper = fork();

        if( helper == 0 )
        {
            sleep( static_cast<unsigned>( std::atoi( seconds.c_str() ) ) );
            _exit( 0 );
        }

        if( std::string pids = env( "ORVIL_CLI_STAND_IN_PIDS" ); !pids.empty() )
            std::ofstream( pids ) << getpid() << " " << helper << "\n";

        sleep( static_cast<unsigned>( std::atoi( seconds.c_str() ) ) );
    }

    std::string output;

    for( size_t i = 0; i + 1 < args.size(); ++i )
    {
        if( args[i] == "-o" )
            output = args[i + 1];
    }

    std::string mode = env( "ORVIL_CLI_STAND_IN_OUTPUT" );

    if( !output.empty() && !args.empty() && mode != "none" )
    {
        const std::string& input = args.back();
        const std::string  kind = args.front();
        std::string        content = mode == "empty" ? std::string() : picture( kind, input );

        if( std::string svg = env( "ORVIL_CLI_STAND_IN_SVG" ); !svg.empty() && mode != "empty" )
            content = svg;

        if( kind == "sch" )
        {
            std::ofstream( output + "/diff_input.svg", std::ios::binary ) << content;

            if( mode == "two" )
                std::ofstream( output + "/diff_input-sheet2.svg", std::ios::binary ) << content;
        }
        else
        {
            std::ofstream( output, std::ios::binary ) << content;
        }
    }

    return std::atoi( env( "ORVIL_CLI_STAND_IN_EXIT" ).c_str() );
}
