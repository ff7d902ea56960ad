// Stands in for the Claude Code program in tests. CLAUDE_STAND_IN_SCRIPT names a JSON file:
//   "record"       file that gets {"argv": [...], "env": [...], "cwd": "..."} at the start
//   "input"        file that gets every line read from standard input, byte for byte
//   "ignore_term"  true: SIGTERM is ignored
//   "steps"        run in order, each an object with one of:
//     "out" / "err"          text written to standard output / error at once
//     "out_hex" / "err_hex"  bytes, as hexadecimal, written the same way
//     "sleep_ms"             pause
//     "read"                 number of lines to read from standard input (ends at its end)
//     "close_stdin"          true: closes standard input
//     "exit"                 ends with this status
//     "signal"               ends by this signal
// Without an "exit" or "signal" step it reads its input to the end and exits 0.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

#include <nlohmann/json.hpp>

extern char** environ;

namespace
{
std::string s_inputFile;
std::string s_inputPending;


void writeAll( int aFd, const std::string& aBytes )
{
    size_t done = 0;

    while( done < aBytes.size() )
    {
        ssize_t n = write( aFd, aBytes.data() + done, aBytes.size() - done );

        if( n < 0 && errno == EINTR )
            continue;

        if( n <= 0 )
            return;

        done += static_cast<size_t>( n );
    }
}


std::string fromHex( const std::string& aHex )
{
    std::string bytes;

    for( size_t i = 0; i + 1 < aHex.size(); i += 2 )
        bytes += static_cast<char>( std::stoi( aHex.substr( i, 2 ), nullptr, 16 ) );

    return bytes;
}


/// Reads one line of input and records it; false at the end of the input.
bool readLine()
{
    while( true )
    {
        size_t end = s_inputPending.find( '\n' );

        if( end != std::string::npos )
        {
            std::string line = s_inputPending.substr( 0, end + 1 );
            s_inputPending.erase( 0, end + 1 );

            if( !s_inputFile.empty() )
                std::ofstream( s_inputFile, std::ios::binary | std::ios::app ) << line;

            return true;
        }

        char    buffer[4096];
        ssize_t n = read( 0, buffer, sizeof( buffer ) );

        if( n < 0 && errno == EINTR )
            continue;

        if( n <= 0 )
            return false;

        s_inputPending.append( buffer, static_cast<size_t>( n ) );
    }
}
} // namespace


int main( int argc, char** argv )
{
    const char* scriptPath = std::getenv( "CLAUDE_STAND_IN_SCRIPT" );
    nlohmann::json script = nlohmann::json::object();

    if( scriptPath )
    {
        std::ifstream in( scriptPath );
        script = nlohmann::json::parse( in, nullptr, false );

        if( !script.is_object() )
            return 90;
    }

    if( script.value( "ignore_term", false ) )
        signal( SIGTERM, SIG_IGN );

    s_inputFile = script.value( "input", "" );

    if( std::string record = script.value( "record", "" ); !record.empty() )
    {
        nlohmann::json env = nlohmann::json::array();

        for( char** entry = environ; *entry; ++entry )
            env.push_back( *entry );

        char cwd[4096] = {};

        if( !getcwd( cwd, sizeof( cwd ) - 1 ) )
            cwd[0] = '\0';

        nlohmann::json data = { { "argv", std::vector<std::string>( argv, argv + argc ) },
                                { "env", env },
                                { "cwd", cwd },
                                { "pid", static_cast<int>( getpid() ) } };
        std::ofstream( record + ".part" ) << data.dump();
        std::rename( ( record + ".part" ).c_str(), record.c_str() );
    }

    for( const nlohmann::json& step : script.value( "steps", nlohmann::json::array() ) )
    {
        if( step.contains( "out" ) )
            writeAll( 1, step["out"].get<std::string>() );
        else if( step.contains( "err" ) )
            writeAll( 2, step["err"].get<std::string>() );
        else if( step.contains( "out_hex" ) )
            writeAll( 1, fromHex( step["out_hex"].get<std::string>() ) );
        else if( step.contains( "err_hex" ) )
            writeAll( 2, fromHex( step["err_hex"].get<std::string>() ) );
        else if( step.contains( "sleep_ms" ) )
            std::this_thread::sleep_for( std::chrono::milliseconds( step["sleep_ms"].get<int>() ) );
        else if( step.contains( "read" ) )
        {
            for( int i = 0; i < step["read"].get<int>() && readLine(); ++i )
            {
            }
        }
        else if( step.contains( "close_stdin" ) )
            close( 0 );
        else if( step.contains( "exit" ) )
            _exit( step["exit"].get<int>() );
        else if( step.contains( "signal" ) )
        {
            signal( step["signal"].get<int>(), SIG_DFL );
            raise( step["signal"].get<int>() );
        }
    }

    while( readLine() )
    {
    }

    return 0;
}
