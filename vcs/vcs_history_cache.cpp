// The program's own file of the commits a history walk read: written whole, mapped and checked
// when read.
#include <vcs_history_cache.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <paths.h>

namespace
{
constexpr char     CACHE_MAGIC[8] = { 'V', 'C', 'S', 'H', 'I', 'S', 'T', '\n' };
constexpr uint32_t CACHE_VERSION = 1;
constexpr size_t   CACHE_HEADER = 24;
constexpr size_t   CACHE_FANOUT = 256 * 4;
constexpr size_t   CACHE_RECORD = VCS_HISTORY_CACHE::RECORD_SIZE;
constexpr uint32_t CACHE_NO_RECORD = UINT32_MAX;

/// Commits of more parents than libgit2's walk counts are not written (it gives up on them).
constexpr uint32_t CACHE_MOST_PARENTS = 0xffff;

std::mutex& folderMutex()
{
    static std::mutex mutex;
    return mutex;
}


std::string& folderOverride()
{
    static std::string folder;
    return folder;
}


size_t padded( size_t aSize )
{
    return ( aSize + 7 ) & ~size_t( 7 );
}


uint64_t rotate( uint64_t aValue, int aBits )
{
    return ( aValue << aBits ) | ( aValue >> ( 64 - aBits ) );
}


} // namespace


// Against a file cut short or damaged, four words at a time so that it keeps up with reading.
uint64_t VCS_HISTORY_CACHE::Checksum( const unsigned char* aData, size_t aSize )
{
    constexpr uint64_t P1 = 0x9e3779b185ebca87ull;
    constexpr uint64_t P2 = 0xc2b2ae3d27d4eb4full;
    constexpr uint64_t P3 = 0x165667b19e3779f9ull;

    uint64_t lanes[4] = { P1 + P2, P2, 0, 0 - P1 };
    size_t   at = 0;

    for( ; at + 32 <= aSize; at += 32 )
    {
        for( int lane = 0; lane < 4; ++lane )
        {
            uint64_t word;
            std::memcpy( &word, aData + at + lane * 8, sizeof( word ) );
            lanes[lane] = rotate( lanes[lane] + word * P2, 31 ) * P1;
        }
    }

    uint64_t hash = rotate( lanes[0], 1 ) + rotate( lanes[1], 7 ) + rotate( lanes[2], 12 ) + rotate( lanes[3], 18 );
    hash ^= uint64_t( aSize ) * P3;

    for( ; at < aSize; ++at )
        hash = rotate( hash ^ ( aData[at] * P3 ), 11 ) * P1;

    hash ^= hash >> 33;
    hash *= P2;
    hash ^= hash >> 29;
    hash *= P3;
    hash ^= hash >> 32;
    return hash;
}


namespace
{

void putU32( std::string& aOut, size_t aAt, uint32_t aValue )
{
    std::memcpy( &aOut[aAt], &aValue, sizeof( aValue ) );
}


uint32_t getU32( const unsigned char* aData )
{
    uint32_t value;
    std::memcpy( &value, aData, sizeof( value ) );
    return value;
}


bool oidLess( const git_oid& a, const git_oid& b )
{
    return std::memcmp( a.id, b.id, GIT_OID_RAWSZ ) < 0;
}
} // namespace


std::string VCS_HISTORY_CACHE::Folder()
{
    {
        std::lock_guard<std::mutex> lock( folderMutex() );

        if( !folderOverride().empty() )
            return folderOverride();
    }

    std::string cache = PATHS::GetUserCachePath().utf8_string();
    return cache.empty() ? std::string() : cache + "/vcs-history";
}


void VCS_HISTORY_CACHE::SetFolder( const std::string& aFolder )
{
    std::lock_guard<std::mutex> lock( folderMutex() );
    folderOverride() = aFolder;
}


std::string VCS_HISTORY_CACHE::PathFor( const std::string& aFolder, const std::string& aGitDir )
{
    // FNV-1a: the same name for a folder in every run of every build.
    uint64_t hash = 0xcbf29ce484222325ull;

    for( unsigned char c : aGitDir )
        hash = ( hash ^ c ) * 0x100000001b3ull;

    char name[32];
    std::snprintf( name, sizeof( name ), "%016llx.history", static_cast<unsigned long long>( hash ) );
    return aFolder + "/" + name;
}


std::string VCS_HISTORY_CACHE::Encode( const std::string& aGitDir, std::vector<COMMIT> aCommits,
                                       const std::vector<git_oid>& aParents )
{
    aCommits.erase( std::remove_if( aCommits.begin(), aCommits.end(),
                                    []( const COMMIT& a ) { return a.parentCount > CACHE_MOST_PARENTS; } ),
                    aCommits.end() );

    // The records in the order given (a walk's, so the next walk reads the file front to back),
    // the first of an id; then the parents without a record of their own, as they come.
    using BY_ID = std::pair<git_oid, uint32_t>;

    auto byIdLess = []( const BY_ID& a, const BY_ID& b ) { return oidLess( a.first, b.first ); };
    auto firstOfEach = [&]( std::vector<BY_ID>& aList )
    {
        std::stable_sort( aList.begin(), aList.end(), byIdLess );
        aList.erase( std::unique( aList.begin(), aList.end(),
                                  []( const BY_ID& a, const BY_ID& b ) { return git_oid_equal( &a.first, &b.first ); } ),
                     aList.end() );
    };

    std::vector<BY_ID> byId;
    byId.reserve( aCommits.size() );

    for( uint32_t i = 0; i < aCommits.size(); ++i )
        byId.emplace_back( aCommits[i].oid, i );

    firstOfEach( byId );

    std::vector<uint32_t> kept;
    kept.reserve( byId.size() );

    for( const BY_ID& entry : byId )
        kept.push_back( entry.second );

    std::sort( kept.begin(), kept.end() );

    std::vector<BY_ID> unread;

    for( uint32_t index : kept )
    {
        const COMMIT& commit = aCommits[index];

        for( uint32_t i = 0; i < commit.parentCount; ++i )
        {
            BY_ID parent( aParents[commit.firstParent + i], static_cast<uint32_t>( unread.size() ) );

            if( !std::binary_search( byId.begin(), byId.end(), parent, byIdLess ) )
                unread.push_back( parent );
        }
    }

    firstOfEach( unread );
    std::sort( unread.begin(), unread.end(), []( const BY_ID& a, const BY_ID& b ) { return a.second < b.second; } );

    std::vector<git_oid> ids;
    ids.reserve( kept.size() + unread.size() );

    for( uint32_t index : kept )
        ids.push_back( aCommits[index].oid );

    for( const BY_ID& entry : unread )
        ids.push_back( entry.first );

    byId.clear();

    for( uint32_t i = 0; i < ids.size(); ++i )
        byId.emplace_back( ids[i], i );

    std::sort( byId.begin(), byId.end(), byIdLess );

    auto positionOf = [&]( const git_oid& aOid )
    {
        return std::lower_bound( byId.begin(), byId.end(), BY_ID( aOid, 0 ), byIdLess )->second;
    };

    size_t parentTotal = 0;

    for( uint32_t index : kept )
        parentTotal += aCommits[index].parentCount;

    size_t fanoutAt = padded( CACHE_HEADER + aGitDir.size() );
    size_t sortedAt = fanoutAt + CACHE_FANOUT;
    size_t recordsAt = padded( sortedAt + ids.size() * 4 );
    size_t parentsAt = recordsAt + ids.size() * CACHE_RECORD;
    size_t checksumAt = padded( parentsAt + parentTotal * 4 );

    std::string out( checksumAt + 8, '\0' );
    std::memcpy( &out[0], CACHE_MAGIC, sizeof( CACHE_MAGIC ) );
    putU32( out, 8, CACHE_VERSION );
    putU32( out, 12, static_cast<uint32_t>( ids.size() ) );
    putU32( out, 16, static_cast<uint32_t>( parentTotal ) );
    putU32( out, 20, static_cast<uint32_t>( aGitDir.size() ) );
    std::memcpy( &out[CACHE_HEADER], aGitDir.data(), aGitDir.size() );

    uint32_t below = 0;

    for( unsigned byte = 0; byte < 256; ++byte )
    {
        while( below < byId.size() && byId[below].first.id[0] == byte )
            ++below;

        putU32( out, fanoutAt + byte * 4, below );
    }

    for( size_t i = 0; i < byId.size(); ++i )
        putU32( out, sortedAt + i * 4, byId[i].second );

    for( size_t i = 0; i < ids.size(); ++i )
    {
        std::memcpy( &out[recordsAt + i * CACHE_RECORD], ids[i].id, GIT_OID_RAWSZ );
        putU32( out, recordsAt + i * CACHE_RECORD + RECORD_PARENT_COUNT, CACHE_NO_RECORD );
    }

    uint32_t parentAt = 0;

    for( size_t i = 0; i < kept.size(); ++i )
    {
        const COMMIT& commit = aCommits[kept[i]];
        size_t        record = recordsAt + i * CACHE_RECORD;

        putU32( out, record + RECORD_FIRST_PARENT, parentAt );
        putU32( out, record + RECORD_PARENT_COUNT, commit.parentCount );
        std::memcpy( &out[record + RECORD_TIME], &commit.time, sizeof( commit.time ) );

        for( uint32_t p = 0; p < commit.parentCount; ++p )
            putU32( out, parentsAt + size_t( parentAt++ ) * 4, positionOf( aParents[commit.firstParent + p] ) );
    }

    uint64_t checksum = Checksum( reinterpret_cast<const unsigned char*>( out.data() ), checksumAt );
    std::memcpy( &out[checksumAt], &checksum, sizeof( checksum ) );
    return out;
}


std::unique_ptr<VCS_HISTORY_CACHE> VCS_HISTORY_CACHE::Read( const std::string& aPath, const std::string& aGitDir )
{
    int fd = open( aPath.c_str(), O_RDONLY | O_CLOEXEC );

    if( fd < 0 )
        return nullptr;

    std::unique_ptr<VCS_HISTORY_CACHE> cache( new VCS_HISTORY_CACHE() );
    struct stat                        info;

    if( fstat( fd, &info ) == 0 && S_ISREG( info.st_mode ) && info.st_size > 0 )
    {
        // Read whole at once: the checksum goes over every page anyway.
        void* data = mmap( nullptr, static_cast<size_t>( info.st_size ), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0 );

        if( data != MAP_FAILED )
        {
            cache->m_data = data;
            cache->m_size = static_cast<size_t>( info.st_size );
        }
    }

    close( fd );

    if( !cache->m_data || !cache->parse( aGitDir ) )
        return nullptr;

    return cache;
}


VCS_HISTORY_CACHE::~VCS_HISTORY_CACHE()
{
    if( m_data )
        munmap( m_data, m_size );
}


bool VCS_HISTORY_CACHE::parse( const std::string& aGitDir )
{
    const unsigned char* base = static_cast<const unsigned char*>( m_data );

    if( m_size < CACHE_HEADER + 8 || std::memcmp( base, CACHE_MAGIC, sizeof( CACHE_MAGIC ) ) != 0
        || getU32( base + 8 ) != CACHE_VERSION )
    {
        return false;
    }

    uint64_t count = getU32( base + 12 );
    uint64_t parentTotal = getU32( base + 16 );
    uint64_t pathLength = getU32( base + 20 );

    if( pathLength != aGitDir.size() || count >= CACHE_NO_RECORD )
        return false;

    uint64_t fanoutAt = padded( CACHE_HEADER + pathLength );
    uint64_t sortedAt = fanoutAt + CACHE_FANOUT;
    uint64_t recordsAt = padded( sortedAt + count * 4 );
    uint64_t parentsAt = recordsAt + count * CACHE_RECORD;
    uint64_t checksumAt = padded( parentsAt + parentTotal * 4 );

    if( m_size != checksumAt + 8 || std::memcmp( base + CACHE_HEADER, aGitDir.data(), pathLength ) != 0 )
        return false;

    uint64_t checksum;
    std::memcpy( &checksum, base + checksumAt, sizeof( checksum ) );

    if( checksum != Checksum( base, checksumAt ) )
        return false;

    m_count = static_cast<uint32_t>( count );
    m_fanout = base + fanoutAt;
    m_sorted = base + sortedAt;
    m_records = base + recordsAt;
    m_parents = base + parentsAt;

    // A fan-out that only rises and ends at the count keeps every search inside the table.
    for( unsigned b = 0, below = 0; b < 256; ++b )
    {
        uint32_t upTo = getU32( m_fanout + b * 4 );

        if( upTo < below || upTo > m_count )
            return false;

        below = upTo;
    }

    if( getU32( m_fanout + 255 * 4 ) != m_count )
        return false;

    // Every record once in the ids' order, each under its first byte, so that a search finds each.
    for( uint32_t i = 0; i < m_count; ++i )
    {
        uint32_t position = getU32( m_sorted + size_t( i ) * 4 );

        if( position >= m_count )
            return false;

        unsigned firstByte = Id( position )[0];
        uint32_t low = firstByte ? getU32( m_fanout + ( firstByte - 1 ) * 4 ) : 0;

        if( i < low || i >= getU32( m_fanout + firstByte * 4 ) )
            return false;

        if( i > 0 && std::memcmp( Id( getU32( m_sorted + size_t( i - 1 ) * 4 ) ), Id( position ), GIT_OID_RAWSZ ) >= 0 )
            return false;
    }

    // Parents in range: what the walk takes from the file holds together.
    for( uint32_t i = 0; i < m_count; ++i )
    {
        uint32_t parents = ParentCount( i );

        if( parents == CACHE_NO_RECORD )
            continue;

        uint64_t first = record( i, RECORD_FIRST_PARENT );

        if( parents > CACHE_MOST_PARENTS || first + parents > parentTotal )
            return false;

        for( uint32_t p = 0; p < parents; ++p )
        {
            if( Parent( i, p ) >= m_count )
                return false;
        }

        ++m_known;
    }

    return true;
}


uint32_t VCS_HISTORY_CACHE::Find( const git_oid& aOid ) const
{
    unsigned firstByte = aOid.id[0];
    uint32_t low = firstByte ? getU32( m_fanout + ( firstByte - 1 ) * 4 ) : 0;
    uint32_t high = getU32( m_fanout + firstByte * 4 );

    while( low < high )
    {
        uint32_t mid = low + ( high - low ) / 2;
        uint32_t position = getU32( m_sorted + size_t( mid ) * 4 );
        int      cmp = std::memcmp( Id( position ), aOid.id, GIT_OID_RAWSZ );

        if( cmp == 0 )
            return position;

        if( cmp < 0 )
            low = mid + 1;
        else
            high = mid;
    }

    return UINT32_MAX;
}
