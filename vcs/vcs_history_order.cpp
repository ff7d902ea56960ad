// The history's order: libgit2's topological walk with commit times, on a graph of commits kept
// between walks, and the orders per head computed on a worker thread.
#include <vcs_history_order.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

#include <git2.h>

#include <core/atomic_write.h>
#include <git_handles.h>

#include "vcs_commit_graph_file.h"
#include "vcs_history_cache.h"

namespace
{
constexpr uint32_t GRAPH_NO_PARENT = VCS_COMMIT_GRAPH_FILE::NO_PARENT;
constexpr uint32_t GRAPH_EDGE_FLAG = VCS_COMMIT_GRAPH_FILE::EDGE_FLAG;

/// Dates libgit2 and git read alike from a committer line: git's reading of a missing, negative or
/// far-future date is not libgit2's, so a file holding one is not taken.
constexpr uint64_t GRAPH_LATEST_TIME = uint64_t( 1 ) << 33;


/// libgit2's comparison of its walk's heap: the newer commit first.
int heapCompare( int64_t aTime, int64_t bTime )
{
    if( aTime < bTime )
        return 1;

    if( aTime > bTime )
        return -1;

    return 0;
}


/// stat's view of a file, to tell a replaced one; empty when there is none.
std::string fileKey( const std::string& aPath )
{
    struct stat info;

    if( stat( aPath.c_str(), &info ) != 0 )
        return std::string();

    return aPath + ":" + std::to_string( info.st_ino ) + ":" + std::to_string( info.st_size ) + ":"
           + std::to_string( info.st_mtim.tv_sec ) + "." + std::to_string( info.st_mtim.tv_nsec );
}
} // namespace


VCS_COMMIT_GRAPH::VCS_COMMIT_GRAPH() :
        m_cacheFolder( VCS_HISTORY_CACHE::Folder() )
{
}


VCS_COMMIT_GRAPH::VCS_COMMIT_GRAPH( std::string aCacheFolder ) :
        m_cacheFolder( std::move( aCacheFolder ) )
{
}


VCS_COMMIT_GRAPH::~VCS_COMMIT_GRAPH() = default;


void VCS_COMMIT_GRAPH::forgetAll()
{
    m_nodes.clear();
    m_parents.clear();
    m_byOid.clear();
    m_byOidCount = 0;
    m_byPosition.clear();
    m_file.reset();
    m_fileKey.clear();
    m_cache.reset();
    m_cacheTried = false;
    m_byCached.clear();
    m_learnt = 0;
    m_cacheKnown = 0;
}


std::string VCS_COMMIT_GRAPH::CachePath( const std::string& aFolder, git_repository* aRepo )
{
    return VCS_HISTORY_CACHE::PathFor( aFolder, git_repository_commondir( aRepo ) );
}


void VCS_COMMIT_GRAPH::openCache( git_repository* aRepo )
{
    if( m_cacheTried || !m_nodes.empty() )
        return;

    m_cacheTried = true;
    m_cachePath.clear();

    // As for git's file: a shallow history holds commits libgit2's walk cannot read.
    if( m_cacheFolder.empty() || git_repository_is_shallow( aRepo ) )
        return;

    // The objects' folder: the worktrees of a repository share it and its commits.
    m_cacheGitDir = git_repository_commondir( aRepo );
    m_cachePath = VCS_HISTORY_CACHE::PathFor( m_cacheFolder, m_cacheGitDir );

    std::string key = fileKey( m_cachePath );

    if( key.empty() || key == m_rejectedCacheKey )
        return;

    m_cache = VCS_HISTORY_CACHE::Read( m_cachePath, m_cacheGitDir );

    if( !m_cache )
        return;

    m_cacheKnown = m_cache->KnownCount();
    m_byCached.assign( m_cache->Count(), UINT32_MAX );
    m_nodes.reserve( m_nodes.size() + m_cache->Count() );
    m_parents.reserve( m_parents.size() + m_cache->Count() + m_cache->Count() / 8 );
}


void VCS_COMMIT_GRAPH::openFile( git_repository* aRepo )
{
    std::string key;
    std::string objects = std::string( git_repository_commondir( aRepo ) ) + "objects/info/";
    std::string single = objects + "commit-graph";
    std::string chain = objects + "commit-graphs/commit-graph-chain";
    std::string path;

    // libgit2 1.5 knows no shallow history; a file there would show commits its walk cannot.
    // As git: the single file, else the chain.
    if( !git_repository_is_shallow( aRepo ) )
    {
        key = fileKey( single );
        path = single;

        if( key.empty() )
        {
            key = fileKey( chain );
            path = chain;
        }
    }

    // git replaces the files whole (a chain's files are named by their content), and positions
    // differ in others: what was read by position goes with them.
    if( key == m_fileKey && ( m_file || key.empty() || m_fileKey == m_rejectedKey ) )
        return;

    forgetAll();
    m_fileKey = key;

    if( key.empty() || key == m_rejectedKey )
        return;

    std::unique_ptr<VCS_COMMIT_GRAPH_FILE> file = VCS_COMMIT_GRAPH_FILE::Read( objects, path == chain );
    bool                                   good = file != nullptr;

    if( !good )
    {
        m_rejectedKey = key;
        return;
    }

    m_byPosition.assign( file->Count(), UINT32_MAX );
    m_nodes.reserve( file->Count() );
    m_parents.reserve( file->Count() + file->Count() / 8 );
    m_file = std::move( file );
}


uint32_t VCS_COMMIT_GRAPH::nodeOfPosition( uint32_t aPosition )
{
    uint32_t& node = m_byPosition[aPosition];

    if( node == UINT32_MAX )
    {
        node = static_cast<uint32_t>( m_nodes.size() );
        NODE& added = m_nodes.emplace_back();
        std::memcpy( added.oid.id, m_file->Id( aPosition ), GIT_OID_RAWSZ );
        added.position = aPosition;
    }

    return node;
}


uint32_t VCS_COMMIT_GRAPH::nodeOfCached( uint32_t aCachePosition )
{
    uint32_t node = m_byCached[aCachePosition];

    if( node != UINT32_MAX )
        return node;

    git_oid oid;
    std::memcpy( oid.id, m_cache->Id( aCachePosition ), GIT_OID_RAWSZ );

    // A commit of git's file is known by its position there, whatever the cache holds.
    uint32_t position = m_file ? m_file->Find( oid ) : UINT32_MAX;

    if( position != UINT32_MAX )
    {
        node = nodeOfPosition( position );
    }
    else
    {
        node = static_cast<uint32_t>( m_nodes.size() );
        NODE& added = m_nodes.emplace_back();
        added.oid = oid;

        if( m_cache->Known( aCachePosition ) )
            added.cached = aCachePosition;
    }

    m_byCached[aCachePosition] = node;
    return node;
}


uint32_t VCS_COMMIT_GRAPH::nodeOf( const git_oid& aOid )
{
    if( uint32_t slot = m_byOid.empty() ? 0 : oidSlot( aOid ) )
        return slot - 1;

    // A commit of the file is always known by its position.
    if( m_file )
    {
        uint32_t position = m_file->Find( aOid );

        if( position != UINT32_MAX )
            return nodeOfPosition( position );
    }

    if( m_cache )
    {
        uint32_t position = m_cache->Find( aOid );

        if( position != UINT32_MAX )
            return nodeOfCached( position );
    }

    // Half full at most; a table of indices, so that a walk that reads every commit does not
    // allocate for each.
    if( ( m_byOidCount + 1 ) * 2 > m_byOid.size() )
    {
        std::vector<uint32_t> old( std::max<size_t>( 1024, m_byOid.size() * 2 ), 0 );
        old.swap( m_byOid );

        for( uint32_t slot : old )
        {
            if( slot )
                oidSlot( m_nodes[slot - 1].oid ) = slot;
        }
    }

    uint32_t node = static_cast<uint32_t>( m_nodes.size() );
    m_nodes.emplace_back().oid = aOid;
    oidSlot( aOid ) = node + 1;
    ++m_byOidCount;
    return node;
}


uint32_t& VCS_COMMIT_GRAPH::oidSlot( const git_oid& aOid )
{
    // Ids are hashes already: their first bytes spread well.
    size_t hash;
    std::memcpy( &hash, aOid.id, sizeof( hash ) );

    size_t mask = m_byOid.size() - 1;

    for( size_t at = hash & mask;; at = ( at + 1 ) & mask )
    {
        uint32_t& slot = m_byOid[at];

        if( !slot || std::memcmp( m_nodes[slot - 1].oid.id, aOid.id, GIT_OID_RAWSZ ) == 0 )
            return slot;
    }
}


VCS_COMMIT_GRAPH::LOAD VCS_COMMIT_GRAPH::readCommit( git_odb* aOdb, const git_oid& aOid, int64_t& aTime,
                                                     std::vector<git_oid>& aParents )
{
    // As libgit2's walk reads a commit: the tree line passed over, the parents, any author lines
    // checked, the committer's time.
    git_odb_object* rawObject = nullptr;

    aParents.clear();

    if( git_odb_read( &rawObject, aOdb, &aOid ) != 0 )
        return LOAD::FAILED;

    GIT_PTR<git_odb_object> object( rawObject );

    if( git_odb_object_type( object.get() ) != GIT_OBJECT_COMMIT )
        return LOAD::FAILED;

    const char* buffer = static_cast<const char*>( git_odb_object_data( object.get() ) );
    const char* end = buffer + git_odb_object_size( object.get() );

    if( end - buffer < 46 )
        return LOAD::FAILED;

    buffer += 46;

    while( end - buffer >= 48 && std::memcmp( buffer, "parent ", 7 ) == 0 && buffer[47] == '\n' )
    {
        git_oid parent;

        if( git_oid_fromstrn( &parent, buffer + 7, GIT_OID_HEXSZ ) != 0 )
            break;

        aParents.push_back( parent );
        buffer += 48;
    }

    if( aParents.size() > 0xffff )
        return LOAD::FAILED;

    // One signature line after its header; false when libgit2 would refuse it.
    auto signatureLine = [&]( const char* aHeader, int64_t* aLineTime )
    {
        size_t      headerLength = std::strlen( aHeader );
        const char* lineEnd = static_cast<const char*>( std::memchr( buffer, '\n', end - buffer ) );

        if( !lineEnd || buffer + headerLength >= lineEnd || std::memcmp( buffer, aHeader, headerLength ) != 0 )
            return false;

        std::string text( buffer + headerLength, lineEnd );

        if( text.find( '\0' ) != std::string::npos )
            return false;

        git_signature* rawSignature = nullptr;

        if( git_signature_from_buffer( &rawSignature, text.c_str() ) != 0 )
            return false;

        if( aLineTime )
            *aLineTime = rawSignature->when.time;

        git_signature_free( rawSignature );
        buffer = lineEnd + 1;
        return true;
    };

    while( end - buffer >= 7 && std::memcmp( buffer, "author ", 7 ) == 0 )
    {
        if( !signatureLine( "author ", nullptr ) )
            return LOAD::FAILED;
    }

    if( !signatureLine( "committer ", &aTime ) )
        return LOAD::FAILED;

    return LOAD::DONE;
}


VCS_COMMIT_GRAPH::LOAD VCS_COMMIT_GRAPH::load( git_odb* aOdb, uint32_t aNode )
{
    std::vector<uint32_t>& parents = m_loading;
    int64_t                time = 0;

    parents.clear();

    if( m_nodes[aNode].position != UINT32_MAX )
    {
        VCS_COMMIT_GRAPH_FILE::ENTRY entry = m_file->Entry( m_nodes[aNode].position );
        uint32_t                     first = entry.first;
        uint32_t                     second = entry.second;
        uint64_t                     date = entry.date;

        if( date == 0 || date >= GRAPH_LATEST_TIME )
            return LOAD::FILE_WRONG;

        time = static_cast<int64_t>( date );

        if( first != GRAPH_NO_PARENT )
            parents.push_back( first );

        if( second != GRAPH_NO_PARENT )
        {
            if( first == GRAPH_NO_PARENT )
                return LOAD::FILE_WRONG;

            if( !( second & GRAPH_EDGE_FLAG ) )
            {
                parents.push_back( second );
            }
            else
            {
                // Parents from the second on, the last one marked.
                for( size_t edge = second & ~GRAPH_EDGE_FLAG;; ++edge )
                {
                    if( edge >= entry.edgeCount || parents.size() > 0xffff )
                        return LOAD::FILE_WRONG;

                    uint32_t value = VCS_COMMIT_GRAPH_FILE::Be32( entry.edges + edge * 4 );
                    parents.push_back( value & ~GRAPH_EDGE_FLAG );

                    if( value & GRAPH_EDGE_FLAG )
                        break;
                }
            }
        }

        // Parents lie in the commit's own file or below it.
        for( uint32_t parent : parents )
        {
            if( parent >= entry.limit )
                return LOAD::FILE_WRONG;
        }

        for( uint32_t& parent : parents )
            parent = nodeOfPosition( parent );
    }
    else if( m_nodes[aNode].cached != UINT32_MAX )
    {
        uint32_t position = m_nodes[aNode].cached;
        uint32_t count = m_cache->ParentCount( position );

        time = m_cache->Time( position );

        for( uint32_t i = 0; i < count; ++i )
            parents.push_back( nodeOfCached( m_cache->Parent( position, i ) ) );
    }
    else
    {
        std::vector<git_oid>& parentIds = m_loadingIds;
        LOAD                  read = readCommit( aOdb, m_nodes[aNode].oid, time, parentIds );

        if( read != LOAD::DONE )
            return read;

        ++m_commitsRead;
        ++m_learnt;

        for( const git_oid& parent : parentIds )
            parents.push_back( nodeOf( parent ) );
    }

    NODE& node = m_nodes[aNode];
    node.time = time;
    node.firstParent = static_cast<uint32_t>( m_parents.size() );
    node.parentCount = static_cast<uint32_t>( parents.size() );
    node.loaded = true;
    m_parents.insert( m_parents.end(), parents.begin(), parents.end() );
    return LOAD::DONE;
}


void VCS_COMMIT_GRAPH::loadFile( const std::atomic<bool>* aCancel )
{
    if( !m_file || !m_nodes.empty() )
        return;

    const uint32_t        count = m_file->Count();
    std::vector<uint32_t> level( count );
    uint32_t              top = 0;
    auto                  cancelled = [&]( uint32_t aDone )
    {
        return aCancel && ( aDone & 4095 ) == 0 && aCancel->load();
    };

    for( uint32_t position = 0; position < count; ++position )
    {
        if( cancelled( position ) )
            return;

        level[position] = m_file->Level( position );

        // No level is above the count of commits.
        if( level[position] == 0 || level[position] > count )
            return;

        top = std::max( top, level[position] );
    }

    // Positions by level, the highest first; of one level in the file's order.
    std::vector<uint32_t> firstOfLevel( size_t( top ) + 2, 0 );

    for( uint32_t value : level )
        ++firstOfLevel[top - value + 1];

    for( size_t i = 1; i < firstOfLevel.size(); ++i )
        firstOfLevel[i] += firstOfLevel[i - 1];

    std::vector<uint32_t>& positionOf = level; // the levels are not needed any more

    for( uint32_t position = 0; position < count; ++position )
        m_byPosition[position] = firstOfLevel[top - level[position]]++;

    for( uint32_t position = 0; position < count; ++position )
        positionOf[m_byPosition[position]] = position;

    // Made in their order, each commit's id and entry asked for some nodes ahead, as they lie all
    // over the file. An entry the file has wrong stays unloaded, for the walk that reaches it to
    // find; so do the rest when the walk is called off.
    constexpr uint32_t AHEAD = 16;

    m_nodes.resize( count );
    bool stop = false;

    for( uint32_t node = 0; node < count; ++node )
    {
        if( node + AHEAD < count )
            m_file->Prefetch( positionOf[node + AHEAD] );

        std::memcpy( m_nodes[node].oid.id, m_file->Id( positionOf[node] ), GIT_OID_RAWSZ );
        m_nodes[node].position = positionOf[node];
        stop = stop || cancelled( node );

        if( !stop )
            load( nullptr, node );
    }
}


VCS_COMMIT_GRAPH::LOAD VCS_COMMIT_GRAPH::checkCached( git_odb* aOdb, uint32_t aNode )
{
    const NODE&          node = m_nodes[aNode];
    int64_t              time = 0;
    std::vector<git_oid> parents;
    LOAD                 read = readCommit( aOdb, node.oid, time, parents );

    if( read != LOAD::DONE )
        return read;

    if( time != node.time || parents.size() != node.parentCount )
        return LOAD::CACHE_WRONG;

    for( uint32_t i = 0; i < node.parentCount; ++i )
    {
        if( !git_oid_equal( &parents[i], &m_nodes[m_parents[node.firstParent + i]].oid ) )
            return LOAD::CACHE_WRONG;
    }

    return LOAD::DONE;
}


VCS_COMMIT_GRAPH::LOAD VCS_COMMIT_GRAPH::walk( git_repository* aRepo, const git_oid& aHead,
                                               std::vector<git_oid>& aOut, const std::atomic<bool>* aCancel )
{
    git_odb* rawOdb = nullptr;

    if( git_repository_odb( &rawOdb, aRepo ) != 0 )
        return LOAD::FAILED;

    GIT_PTR<git_odb> odb( rawOdb );

    // Every commit below the head, each once.
    uint32_t              head = nodeOf( aHead );
    std::vector<uint32_t> reached;
    std::vector<uint32_t> stack = { head };
    uint32_t              mark = ++m_walkMark;

    reached.reserve( std::max<size_t>( m_file ? m_file->Count() : 0, m_cache ? m_cache->Count() : m_nodes.size() ) );
    m_nodes[head].mark = mark;

    // The cache holds what this program read, so the head, which libgit2 has just read for the
    // caller, is read once more to see that it agrees.
    if( m_nodes[head].cached != UINT32_MAX )
    {
        if( !m_nodes[head].loaded )
        {
            LOAD loaded = load( odb.get(), head );

            if( loaded != LOAD::DONE )
                return loaded;
        }

        LOAD checked = checkCached( odb.get(), head );

        if( checked != LOAD::DONE )
            return checked;
    }

    while( !stack.empty() )
    {
        uint32_t node = stack.back();
        stack.pop_back();

        if( aCancel && ( reached.size() & 1023 ) == 0 && aCancel->load() )
            return LOAD::FAILED;

        if( !m_nodes[node].loaded )
        {
            LOAD loaded = load( odb.get(), node );

            if( loaded != LOAD::DONE )
                return loaded;
        }

        reached.push_back( node );
        m_usedFile = m_usedFile || m_nodes[node].position != UINT32_MAX;
        m_usedCache = m_usedCache || m_nodes[node].cached != UINT32_MAX;

        const NODE& item = m_nodes[node];

        for( uint32_t i = 0; i < item.parentCount; ++i )
        {
            uint32_t parent = m_parents[item.firstParent + i];

            if( m_nodes[parent].mark != mark )
            {
                m_nodes[parent].mark = mark;
                stack.push_back( parent );
            }
        }
    }

    // libgit2's sort: each commit's count of children plus one, in 16 bits as there; the head is
    // the only tip; a commit enters the heap when its last child has left it.
    std::vector<uint16_t> inDegree( m_nodes.size() );

    for( uint32_t node : reached )
        inDegree[node] = 1;

    for( uint32_t node : reached )
    {
        const NODE& item = m_nodes[node];

        for( uint32_t i = 0; i < item.parentCount; ++i )
        {
            uint16_t& degree = inDegree[m_parents[item.firstParent + i]];

            if( degree )
                ++degree;
        }
    }

    std::vector<uint32_t> heap;
    auto                  compare = [&]( uint32_t a, uint32_t b )
    {
        return heapCompare( m_nodes[a].time, m_nodes[b].time );
    };

    // libgit2's binary heap, step by step, so that commits of one time come out in its order.
    auto insert = [&]( uint32_t aNode )
    {
        heap.push_back( aNode );
        size_t el = heap.size() - 1;

        while( el > 0 )
        {
            size_t   parentEl = ( el - 1 ) >> 1;
            uint32_t parent = heap[parentEl];

            if( compare( parent, aNode ) <= 0 )
                break;

            heap[el] = parent;
            el = parentEl;
        }

        heap[el] = aNode;
    };

    auto pop = [&]()
    {
        uint32_t top = heap[0];

        if( heap.size() > 1 )
        {
            heap[0] = heap.back();
            heap.pop_back();

            size_t   el = 0;
            uint32_t parent = heap[0];

            while( true )
            {
                size_t kidEl = ( el << 1 ) + 1;

                if( kidEl >= heap.size() )
                    break;

                uint32_t kid = heap[kidEl];

                if( kidEl + 1 < heap.size() && compare( kid, heap[kidEl + 1] ) > 0 )
                {
                    kid = heap[kidEl + 1];
                    kidEl += 1;
                }

                if( compare( parent, kid ) <= 0 )
                    break;

                heap[el] = kid;
                el = kidEl;
            }

            heap[el] = parent;
        }
        else
        {
            heap.pop_back();
        }

        return top;
    };

    if( inDegree[head] == 1 )
        insert( head );

    aOut.clear();
    aOut.reserve( reached.size() );

    while( !heap.empty() )
    {
        uint32_t    next = pop();
        const NODE& item = m_nodes[next];

        for( uint32_t i = 0; i < item.parentCount; ++i )
        {
            uint32_t  parent = m_parents[item.firstParent + i];
            uint16_t& degree = inDegree[parent];

            if( degree == 0 )
                continue;

            if( --degree == 1 )
                insert( parent );
        }

        inDegree[next] = 0;
        aOut.push_back( item.oid );
    }

    // Commits left over lie on a loop, which no history has: the cache was wrong.
    if( aOut.size() != reached.size() && m_usedCache )
        return LOAD::CACHE_WRONG;

    return LOAD::DONE;
}


bool VCS_COMMIT_GRAPH::TopologicalOrder( git_repository* aRepo, const git_oid& aHead, std::vector<git_oid>& aOut,
                                         const std::atomic<bool>* aCancel )
{
    aOut.clear();
    openFile( aRepo );
    openCache( aRepo );
    loadFile( aCancel );
    m_usedFile = false;
    m_usedCache = false;
    m_commitsRead = 0;

    LOAD result = walk( aRepo, aHead, aOut, aCancel );

    if( result == LOAD::CACHE_WRONG )
    {
        // Everything again without the cache file; the next SaveCache replaces it.
        m_rejectedCacheKey = fileKey( m_cachePath );
        forgetAll();
        openFile( aRepo );
        openCache( aRepo );
        m_usedFile = false;
        m_usedCache = false;
        m_commitsRead = 0;
        result = walk( aRepo, aHead, aOut, aCancel );
    }

    if( result == LOAD::FILE_WRONG )
    {
        // Everything again from the commits themselves.
        m_rejectedKey = m_fileKey;
        forgetAll();
        m_fileKey = m_rejectedKey;
        openCache( aRepo );
        m_usedFile = false;
        m_usedCache = false;
        m_commitsRead = 0;
        result = walk( aRepo, aHead, aOut, aCancel );
    }

    git_error_clear();

    if( result != LOAD::DONE )
    {
        aOut.clear();

        // A commit that failed to read may be read on a later walk (objects arrive by fetch);
        // nodes stay as they are, the failed one unloaded.
        return false;
    }

    return true;
}


bool VCS_COMMIT_GRAPH::SaveCache()
{
    if( m_cachePath.empty() || m_learnt == 0
        || ( m_learnt < CACHE_REWRITE_COMMITS && uint64_t( m_learnt ) * 10 <= m_cacheKnown ) )
    {
        return false;
    }

    // What the walks read, from the objects or the file, and what the file holds besides (the
    // commits of heads not walked since); not what git's file gives.
    std::vector<VCS_HISTORY_CACHE::COMMIT> commits;
    std::vector<git_oid>                   parents;

    commits.reserve( m_nodes.size() + ( m_cache ? m_cache->KnownCount() : 0 ) );
    parents.reserve( m_parents.size() );

    for( const NODE& node : m_nodes )
    {
        if( !node.loaded || node.position != UINT32_MAX )
            continue;

        VCS_HISTORY_CACHE::COMMIT& commit = commits.emplace_back();
        commit.oid = node.oid;
        commit.time = node.time;
        commit.firstParent = static_cast<uint32_t>( parents.size() );
        commit.parentCount = node.parentCount;

        for( uint32_t i = 0; i < node.parentCount; ++i )
            parents.push_back( m_nodes[m_parents[node.firstParent + i]].oid );
    }

    for( uint32_t position = 0; m_cache && position < m_cache->Count(); ++position )
    {
        uint32_t node = m_byCached[position];

        if( !m_cache->Known( position )
            || ( node != UINT32_MAX && m_nodes[node].loaded && m_nodes[node].position == UINT32_MAX ) )
        {
            continue;
        }

        VCS_HISTORY_CACHE::COMMIT& commit = commits.emplace_back();
        std::memcpy( commit.oid.id, m_cache->Id( position ), GIT_OID_RAWSZ );
        commit.time = m_cache->Time( position );
        commit.firstParent = static_cast<uint32_t>( parents.size() );
        commit.parentCount = m_cache->ParentCount( position );

        for( uint32_t i = 0; i < commit.parentCount; ++i )
        {
            git_oid& parent = parents.emplace_back();
            std::memcpy( parent.id, m_cache->Id( m_cache->Parent( position, i ) ), GIT_OID_RAWSZ );
        }
    }

    std::error_code ec;
    std::filesystem::create_directories( m_cacheFolder, ec );

    uint32_t written = static_cast<uint32_t>( commits.size() );

    if( !ReplaceFileAtomically( m_cachePath, VCS_HISTORY_CACHE::Encode( m_cacheGitDir, std::move( commits ), parents ) ) )
        return false;

    // The file read stays mapped: its commits are still known by their position in it.
    m_learnt = 0;
    m_cacheKnown = written;
    return true;
}


bool GitRevwalkOrder( git_repository* aRepo, const git_oid& aHead, std::vector<git_oid>& aOut )
{
    aOut.clear();

    git_revwalk* rawWalk = nullptr;

    if( git_revwalk_new( &rawWalk, aRepo ) != 0 )
        return false;

    GIT_PTR<git_revwalk> walk( rawWalk );
    git_revwalk_sorting( walk.get(), GIT_SORT_TOPOLOGICAL | GIT_SORT_TIME );

    if( git_revwalk_push( walk.get(), &aHead ) != 0 )
        return false;

    git_oid oid;
    int     rc = 0;

    while( ( rc = git_revwalk_next( &oid, walk.get() ) ) == 0 )
        aOut.push_back( oid );

    if( rc != GIT_ITEROVER )
    {
        aOut.clear();
        return false;
    }

    return true;
}


VCS_HISTORY_ORDERS::VCS_HISTORY_ORDERS( std::string aGitDir ) :
        m_gitDir( std::move( aGitDir ) )
{
}


VCS_HISTORY_ORDERS::~VCS_HISTORY_ORDERS()
{
    m_cancel = true;

    if( m_worker.joinable() )
        m_worker.join();
}


void VCS_HISTORY_ORDERS::Prepare( const git_oid& aHead )
{
    std::lock_guard<std::mutex>  caller( m_callMutex );
    std::unique_lock<std::mutex> lock( m_mutex );
    prepareLocked( lock, aHead );
}


void VCS_HISTORY_ORDERS::prepareLocked( std::unique_lock<std::mutex>& aLock, const git_oid& aHead )
{
    for( const auto& [head, order] : m_orders )
    {
        if( git_oid_equal( &head, &aHead ) )
            return;
    }

    if( m_walking && git_oid_equal( &m_walkHead, &aHead ) )
        return;

    // Another head's walk is of no use any more; what it read stays in the graph.
    if( m_worker.joinable() )
    {
        m_cancel = true;
        aLock.unlock();
        m_worker.join();
        aLock.lock();
    }

    m_cancel = false;
    m_walking = true;
    m_walkHead = aHead;
    ++m_walksStarted;
    m_worker = std::thread( &VCS_HISTORY_ORDERS::run, this, aHead );
}


void VCS_HISTORY_ORDERS::run( git_oid aHead )
{
    auto order = std::make_shared<std::vector<git_oid>>();
    bool cancelled = false;
    bool published = false;

    try
    {
        git_repository* rawRepo = nullptr;

        if( git_repository_open( &rawRepo, m_gitDir.c_str() ) == 0 )
        {
            GIT_PTR<git_repository>     repo( rawRepo );
            std::lock_guard<std::mutex> graphLock( m_graphMutex );

            bool walked = m_graph.TopologicalOrder( repo.get(), aHead, *order, &m_cancel );

            if( !walked )
            {
                cancelled = m_cancel.load();

                // libgit2's own walk decides what a commit it reads otherwise gives.
                if( !cancelled )
                    GitRevwalkOrder( repo.get(), aHead, *order );
            }

            publish( aHead, cancelled, std::move( order ) );
            published = true;

            // Once the order is out: the next window on this repository need not read it all again.
            if( walked )
                m_graph.SaveCache();
        }

        git_error_clear();
    }
    catch( ... )
    {
        order = std::make_shared<std::vector<git_oid>>();
    }

    if( !published )
        publish( aHead, cancelled, std::move( order ) );
}


void VCS_HISTORY_ORDERS::publish( const git_oid& aHead, bool aCancelled, ORDER aOrder )
{
    std::lock_guard<std::mutex> lock( m_mutex );
    m_walking = false;

    if( !aCancelled )
    {
        m_orders.emplace_back( aHead, std::move( aOrder ) );

        if( m_orders.size() > KEPT_ORDERS )
            m_orders.erase( m_orders.begin() );
    }

    m_done.notify_all();
}


VCS_HISTORY_ORDERS::ORDER VCS_HISTORY_ORDERS::Get( const git_oid& aHead )
{
    std::lock_guard<std::mutex>  caller( m_callMutex );
    std::unique_lock<std::mutex> lock( m_mutex );

    while( true )
    {
        for( auto it = m_orders.begin(); it != m_orders.end(); ++it )
        {
            if( git_oid_equal( &it->first, &aHead ) )
            {
                // The one in use is the last to go.
                ORDER order = it->second;
                std::rotate( it, it + 1, m_orders.end() );
                return order;
            }
        }

        prepareLocked( lock, aHead );
        m_done.wait( lock, [&] { return !m_walking || !git_oid_equal( &m_walkHead, &aHead ); } );
    }
}
