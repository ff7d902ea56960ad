// Verifies a 200 MB file with the package manager's hash check and with "openssl dgst -sha256"
// (the fair baseline: the same kind of optimised hash code), and prints how the two times compare. Usage: pcm_hash_bench [folder for the file]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include <pcm/plugin_content_manager.h>

namespace
{
// Writes a file of pseudo-random bytes, then in each round has openssl compute its hash and gives
// that hash to CheckStreamHash as the expected value. A run therefore checks that both agree as
// well as timing them, and the fastest round of each side counts. The exits after the file is
// opened remove it, and a mismatch makes the exit code 1.
constexpr size_t FILE_SIZE = 200u * 1000u * 1000u;
constexpr int    ROUNDS = 3;

using CLOCK = std::chrono::steady_clock;

double since( CLOCK::time_point aStart )
{
    return std::chrono::duration<double>( CLOCK::now() - aStart ).count();
}


/// The hash openssl prints for aPath, empty on failure.
std::string runOpensslSha256( const std::string& aPath )
{
    std::string command = "openssl dgst -sha256 -r '" + aPath + "'";
    FILE*       pipe = popen( command.c_str(), "r" );

    if( !pipe )
        return std::string();

    char        line[256] = {};
    std::string hash;

    // With -r the digest comes first on the line: 256 bits are 64 hex digits. A shorter line gives
    // a shorter string, which main rejects by its length.
    if( fgets( line, sizeof( line ), pipe ) )
        hash = std::string( line ).substr( 0, 64 );

    // pclose waits for openssl and returns its status, so a hash from a failed run is dropped.
    return pclose( pipe ) == 0 ? hash : std::string();
}
} // namespace


int main( int argc, char** argv )
{
    std::string folder = argc > 1 ? argv[1] : "/tmp";
    std::string path = folder + "/pcm_hash_bench_" + std::to_string( getpid() ) + ".bin";

    {
        std::ofstream      out( path, std::ios::binary );
        std::mt19937_64    random( 42 );
        std::vector<uint64_t> block( 1 << 17 );

        for( size_t written = 0; written < FILE_SIZE && out; )
        {
            for( uint64_t& word : block )
                word = random();

            // A block is 131,072 words of 8 bytes, or 1,048,576 bytes. After 190 full blocks
            // 770,560 bytes remain, and the last write is cut to that.
            size_t bytes = std::min( FILE_SIZE - written, block.size() * sizeof( uint64_t ) );
            out.write( reinterpret_cast<const char*>( block.data() ), static_cast<std::streamsize>( bytes ) );
            written += bytes;
        }

        if( !out )
        {
            std::cerr << "cannot write " << path << "\n";
            unlink( path.c_str() );
            return 1;
        }
    }

    double      best = 1e9;
    double      bestTool = 1e9;
    std::string hash;
    bool        verified = true;

    // Alternating rounds, so both see the same state of the page cache.
    for( int round = 0; round < ROUNDS; ++round )
    {
        CLOCK::time_point start = CLOCK::now();
        hash = runOpensslSha256( path );
        bestTool = std::min( bestTool, since( start ) );

        if( hash.size() != 64 )
        {
            std::cerr << "openssl dgst failed\n";
            unlink( path.c_str() );
            return 1;
        }

        std::ifstream in( path, std::ios::binary );
        // The clock starts after the file is opened, so this side times reading and hashing, while
        // the openssl time also includes starting the process.
        start = CLOCK::now();
        verified = verified && PLUGIN_CONTENT_MANAGER::CheckStreamHash( in, wxString::FromAscii( hash.c_str() ) );
        best = std::min( best, since( start ) );
    }

    unlink( path.c_str() );

    double megabytes = FILE_SIZE / 1e6;
    double ours = megabytes / best;
    double tool = megabytes / bestTool;

    std::printf( "file:            %.0f MB, best of %d\n", megabytes, ROUNDS );
    std::printf( "CheckStreamHash: %.1f MB/s (%s)\n", ours, verified ? "verified" : "MISMATCH" );
    std::printf( "openssl dgst:    %.1f MB/s\n", tool );
    std::printf( "time ratio:      %.2f (target 1.10 or less)\n", best / bestTool );

    return verified ? 0 : 1;
}
