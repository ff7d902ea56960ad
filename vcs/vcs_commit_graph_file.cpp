// The commit-graph files git writes: mapped, checked, and read by position.
#include <vcs_commit_graph_file.h>

#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <git2.h>

namespace
{
/// A commit's data: its tree's id, two parents, generation and time.
constexpr size_t COMMIT_DATA_SIZE = GIT_OID_RAWSZ + 16;

// Joins two big-endian words, the high one first: 00 00 00 01 00 00 00 02 gives 0x100000002.
uint64_t commitGraphBe64( const unsigned char* aData )
{
    return ( uint64_t( VCS_COMMIT_GRAPH_FILE::Be32( aData ) ) << 32 ) | VCS_COMMIT_GRAPH_FILE::Be32( aData + 4 );
}
} // namespace


/// One file, mapped: the commits' ids in order, and for each its parents (as positions among the
/// commits of this file and the ones below it) and commit time.
struct VCS_COMMIT_GRAPH_FILE::LAYER
{
    // Owns the mapping. The chunk pointers below lead into it and are valid only as long as the
    // layer lives; MAP_FAILED means that nothing is mapped.
    void*                data = MAP_FAILED;
    size_t               size = 0;
    uint32_t             count = 0;
    uint32_t             first = 0; ///< position of its first commit: the count of the layers below
    // 256 big-endian counts: entry b tells how many ids have a first byte of at most b.
    const unsigned char* fanout = nullptr;
    const unsigned char* ids = nullptr;
    const unsigned char* commits = nullptr;
    // Stays null, with edgeCount 0, when the file has no such chunk.
    const unsigned char* edges = nullptr;
    size_t               edgeCount = 0;

    /// The data of the commit at aPosition (counted over the whole chain), which lies in this file.
    const unsigned char* Commit( uint32_t aPosition ) const
    {
        // The offset is widened before multiplying, since 36 bytes per commit pass 32 bits at
        // about 119 million commits. A position below first would wrap around.
        return commits + size_t( aPosition - first ) * COMMIT_DATA_SIZE;
    }

    LAYER() = default;
    // A copy would unmap the same memory a second time.
    LAYER( const LAYER& ) = delete;
    LAYER& operator=( const LAYER& ) = delete;

    ~LAYER()
    {
        if( data != MAP_FAILED )
            munmap( data, size );
    }

    bool Map( const std::string& aPath )
    {
        int fd = open( aPath.c_str(), O_RDONLY | O_CLOEXEC );

        if( fd < 0 )
            return false;

        struct stat info;

        // An empty file cannot be mapped; data then keeps MAP_FAILED and the result is false.
        if( fstat( fd, &info ) == 0 && info.st_size > 0 )
        {
            size = static_cast<size_t>( info.st_size );
            data = mmap( nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0 );
        }

        // The mapping stays valid after its descriptor is closed.
        close( fd );
        return data != MAP_FAILED;
    }

    /// Reads the header and the chunks this needs; false on anything unexpected. Chunks it does
    /// not know are passed over, as git does. aBases: the ids of the files below it in a chain.
    bool Parse( const std::vector<std::string>& aBases )
    {
        const unsigned char* base = static_cast<const unsigned char*>( data );

        // The size is tested first so that the eight header bytes can be read: signature, version,
        // hash version, number of chunks and number of files below. The other 20 bytes are the
        // checksum at the end.
        if( size < 8 + 20 || std::memcmp( base, "CGPH", 4 ) != 0 || base[4] != 1 || base[5] != 1 )
            return false;

        unsigned chunks = base[6];

        // The table has one closing entry more than there are chunks, each a 4-byte name and an
        // 8-byte offset. Three chunks thus need at least 8 + 48 + 20 = 76 bytes. A single file
        // must state 0 files below it.
        if( base[7] != aBases.size() || size < 8 + ( chunks + 1 ) * size_t( 12 ) + 20 )
            return false;

        size_t fanoutSize = 0, idsSize = 0, commitsSize = 0, edgesSize = 0;
        const unsigned char* bases = nullptr;
        size_t               basesSize = 0;

        for( unsigned i = 0; i < chunks; ++i )
        {
            const unsigned char* entry = base + 8 + i * 12;
            uint64_t             start = commitGraphBe64( entry + 4 );
            // A chunk ends where the next entry's chunk starts, which is why the closing entry is
            // needed.
            uint64_t             end = commitGraphBe64( entry + 16 );

            // Compared in 64 bits before anything is narrowed. The size check above keeps size -
            // 20 from wrapping.
            if( start > end || end > size - 20 )
                return false;

            const unsigned char* chunk = base + start;
            size_t               length = static_cast<size_t>( end - start );

            if( std::memcmp( entry, "OIDF", 4 ) == 0 )
                fanout = chunk, fanoutSize = length;
            else if( std::memcmp( entry, "OIDL", 4 ) == 0 )
                ids = chunk, idsSize = length;
            else if( std::memcmp( entry, "CDAT", 4 ) == 0 )
                commits = chunk, commitsSize = length;
            else if( std::memcmp( entry, "EDGE", 4 ) == 0 )
                edges = chunk, edgesSize = length;
            else if( std::memcmp( entry, "BASE", 4 ) == 0 )
                bases = chunk, basesSize = length;
        }

        if( !fanout || fanoutSize != 256 * 4 || !ids || !commits )
            return false;

        // The files below, as the chain names them.
        if( !aBases.empty() )
        {
            if( !bases || basesSize != aBases.size() * GIT_OID_RAWSZ )
                return false;

            for( size_t i = 0; i < aBases.size(); ++i )
            {
                git_oid id;
                git_oid_fromraw( &id, bases + i * GIT_OID_RAWSZ );

                char text[GIT_OID_HEXSZ + 1] = {};
                git_oid_tostr( text, sizeof( text ), &id );

                // git_oid_tostr writes lower-case hex, so the names in the chain must be lower
                // case to match.
                if( aBases[i] != text )
                    return false;
            }
        }

        // The last count covers every first byte and is therefore the number of commits.
        count = Be32( fanout + 255 * 4 );

        // Exact sizes let Commit and Find index the chunks without further bounds checks.
        if( idsSize != size_t( count ) * GIT_OID_RAWSZ || commitsSize != size_t( count ) * COMMIT_DATA_SIZE || edgesSize % 4 != 0 )
            return false;

        edgeCount = edgesSize / 4;

        // Counts that never fall, with the last one equal to count, keep every search range of
        // Find inside ids.
        for( unsigned i = 1; i < 256; ++i )
        {
            if( Be32( fanout + i * 4 ) < Be32( fanout + ( i - 1 ) * 4 ) )
                return false;
        }

        // Sorted ids, so that a search finds each.
        for( uint32_t i = 1; i < count; ++i )
        {
            // Equality is refused too, so an id occurs once per file.
            if( std::memcmp( ids + ( i - 1 ) * GIT_OID_RAWSZ, ids + i * GIT_OID_RAWSZ, GIT_OID_RAWSZ ) >= 0 )
                return false;
        }

        return true;
    }

    /// The position of aOid in this file, or UINT32_MAX.
    uint32_t Find( const git_oid& aOid ) const
    {
        unsigned firstByte = aOid.id[0];
        // The counts narrow the search to ids sharing the first byte. With 40 at entry 0x11 and 43
        // at entry 0x12, an id starting with 12 is sought at positions 40 to 42. Byte 0 has no
        // entry before it and starts at 0.
        uint32_t low = firstByte ? Be32( fanout + ( firstByte - 1 ) * 4 ) : 0;
        uint32_t high = Be32( fanout + firstByte * 4 );

        // high is exclusive, so an empty range skips the loop and reports the id as absent.
        while( low < high )
        {
            uint32_t mid = low + ( high - low ) / 2;
            int      cmp = std::memcmp( ids + size_t( mid ) * GIT_OID_RAWSZ, aOid.id, GIT_OID_RAWSZ );

            if( cmp == 0 )
                return mid;

            if( cmp < 0 )
                low = mid + 1;
            else
                high = mid;
        }

        return UINT32_MAX;
    }
};


VCS_COMMIT_GRAPH_FILE::VCS_COMMIT_GRAPH_FILE() = default;


// Defined here because destroying the layers needs the complete LAYER type, which the header only
// declares.
VCS_COMMIT_GRAPH_FILE::~VCS_COMMIT_GRAPH_FILE() = default;


// Collects the file names, then maps and checks the files from the oldest up, giving each the
// names before it as its expected bases. The first failure ends the loop, and the layers mapped so
// far are released with the object.
std::unique_ptr<VCS_COMMIT_GRAPH_FILE> VCS_COMMIT_GRAPH_FILE::Read( const std::string& aInfoFolder, bool aChain )
{
    std::unique_ptr<VCS_COMMIT_GRAPH_FILE> file( new VCS_COMMIT_GRAPH_FILE() );
    std::vector<std::string>               names;
    bool                                   good = true;

    if( !aChain )
    {
        // An empty name selects the single file when the path is built below.
        names.emplace_back();
    }
    else
    {
        std::ifstream list( aInfoFolder + "commit-graphs/commit-graph-chain" );
        std::string   line;

        // A chain list that cannot be opened yields no lines, and the empty names then count as a
        // failure.
        while( std::getline( list, line ) )
        {
            git_oid id;

            // Only a full hex id is accepted, as the line becomes part of a file name.
            if( line.size() != GIT_OID_HEXSZ || git_oid_fromstrn( &id, line.c_str(), GIT_OID_HEXSZ ) != 0 )
                good = false;

            names.push_back( line );
        }

        good = good && !names.empty();
    }

    for( size_t i = 0; good && i < names.size(); ++i )
    {
        auto        layer = std::make_unique<LAYER>();
        std::string path = names[i].empty() ? aInfoFolder + "commit-graph"
                                            : aInfoFolder + "commit-graphs/graph-" + names[i] + ".graph";
        std::vector<std::string> bases( names.begin(), names.begin() + static_cast<long>( i ) );

        // The order matters: Parse reads what Map mapped and sets the count added last. The sum is
        // taken in 64 bits and stays below NO_PARENT, so no position can be mistaken for that mark
        // or carry EDGE_FLAG.
        good = layer->Map( path ) && layer->Parse( bases ) && uint64_t( file->m_count ) + layer->count < NO_PARENT;

        if( good )
        {
            // Taken before the total grows: files of 100 and 20 commits get first 0 and 100, and
            // m_count ends at 120.
            layer->first = file->m_count;
            file->m_count += layer->count;
            file->m_layers.push_back( std::move( layer ) );
        }
    }

    // Parsing an id may have left a libgit2 error for this thread, which a later caller could take
    // for its own.
    git_error_clear();
    return good ? std::move( file ) : nullptr;
}


const VCS_COMMIT_GRAPH_FILE::LAYER& VCS_COMMIT_GRAPH_FILE::layerOf( uint32_t aPosition ) const
{
    // Goes from the newest file down and takes the first one that starts at or before aPosition,
    // which must be below Count(). A file without commits is passed over this way. Read never
    // returns an object without layers, so size() - 1 does not wrap.
    for( size_t i = m_layers.size() - 1; i > 0; --i )
    {
        if( aPosition >= m_layers[i]->first )
            return *m_layers[i];
    }

    return *m_layers[0];
}


const unsigned char* VCS_COMMIT_GRAPH_FILE::Id( uint32_t aPosition ) const
{
    const LAYER& layer = layerOf( aPosition );
    return layer.ids + size_t( aPosition - layer.first ) * GIT_OID_RAWSZ;
}


uint32_t VCS_COMMIT_GRAPH_FILE::Find( const git_oid& aOid ) const
{
    for( const std::unique_ptr<LAYER>& layer : m_layers )
    {
        uint32_t position = layer->Find( aOid );

        // The position within the file becomes one within the chain by adding the commits below
        // it.
        if( position != UINT32_MAX )
            return layer->first + position;
    }

    return UINT32_MAX;
}


uint32_t VCS_COMMIT_GRAPH_FILE::Level( uint32_t aPosition ) const
{
    // The word at byte 28 holds the level in its upper 30 bits; the lower two belong to the commit
    // time, as Entry reads it.
    return Be32( layerOf( aPosition ).Commit( aPosition ) + 28 ) >> 2;
}


void VCS_COMMIT_GRAPH_FILE::Prefetch( uint32_t aPosition ) const
{
    const unsigned char* entry = layerOf( aPosition ).Commit( aPosition );

    __builtin_prefetch( Id( aPosition ) );

    // The parents and the date, which may cross into the next line.
    __builtin_prefetch( entry + 20 );
    // Byte 35 is the last of the 36, so both ends of the 16 bytes are asked for.
    __builtin_prefetch( entry + 35 );
}


VCS_COMMIT_GRAPH_FILE::ENTRY VCS_COMMIT_GRAPH_FILE::Entry( uint32_t aPosition ) const
{
    const LAYER&         layer = layerOf( aPosition );
    const unsigned char* data = layer.Commit( aPosition );
    ENTRY                entry;

    entry.first = Be32( data + 20 );
    // Handed on as stored, EDGE_FLAG included; following it into edges is left to the caller.
    entry.second = Be32( data + 24 );
    // The time has 34 bits, the top two sharing a word with the level. A word of 0xD means level 3
    // and adds 2^32 seconds to the low word.
    entry.date = ( uint64_t( Be32( data + 28 ) & 3 ) << 32 ) | Be32( data + 32 );
    // An index in second counts within this file's own list, so the list travels with the entry.
    // Its numbers are big-endian and need Be32.
    entry.edges = layer.edges;
    entry.edgeCount = layer.edgeCount;
    entry.limit = layer.first + layer.count;
    return entry;
}
