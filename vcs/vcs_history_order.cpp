// The history's order: libgit2's topological walk with commit times, on a graph of commits kept
// between walks, and the orders per head computed on a worker thread.
#include <vcs_history_order.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <git2.h>

#include <git_handles.h>

namespace
{
constexpr uint32_t GRAPH_NO_PARENT = 0x70000000;
constexpr uint32_t GRAPH_EDGE_FLAG = 0x80000000;

/// Dates libgit2 and git read alike from a committer line: git's reading of a missing, negative or
/// far-future date is not libgit2's, so a file holding one is not taken.
constexpr uint64_t GRAPH_LATEST_TIME = uint64_t( 1 ) << 33;


inline uint32_t graphBe32( const unsigned char* aData )
{
    uint32_t value;
    std::memcpy( &value, aData, sizeof( value ) );
    return __builtin_bswap32( value );
}


uint64_t graphBe64( const unsigned char* aData )
{
    return ( uint64_t( graphBe32( aData ) ) << 32 ) | graphBe32( aData + 4 );
}


/// libgit2's comparison of its walk's heap: the newer commit first.
int heapCompare( int64_t aTime, int64_t bTime )
{
    if( aTime < bTime )
        return 1;

    if( aTime > bTime )
        return -1;

    return 0;
}
} // namespace


namespace
{
/// One file of commit-graph data, mapped: the commits' ids in order, and for each its parents (as
/// positions among the commits of this file and the ones below it) and commit time.
struct GRAPH_LAYER
{
    void*                data = MAP_FAILED;
    size_t               size = 0;
    uint32_t             count = 0;
    uint32_t             first = 0; ///< position of its first commit: the count of the layers below
    const unsigned char* fanout = nullptr;
    const unsigned char* ids = nullptr;
    const unsigned char* commits = nullptr;
    const unsigned char* edges = nullptr;
    size_t               edgeCount = 0;

    GRAPH_LAYER() = default;
    GRAPH_LAYER( const GRAPH_LAYER& ) = delete;
    GRAPH_LAYER& operator=( const GRAPH_LAYER& ) = delete;

    ~GRAPH_LAYER()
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

        if( fstat( fd, &info ) == 0 && info.st_size > 0 )
        {
            size = static_cast<size_t>( info.st_size );
            data = mmap( nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0 );
        }

        close( fd );
        return data != MAP_FAILED;
    }

    /// Reads the header and the chunks this needs; false on anything unexpected. Chunks it does
    /// not know are passed over, as git does. aBases: the ids of the files below it in a chain.
    bool Parse( const std::vector<std::string>& aBases )
    {
        const unsigned char* base = static_cast<const unsigned char*>( data );

        if( size < 8 + 20 || std::memcmp( base, "CGPH", 4 ) != 0 || base[4] != 1 || base[5] != 1 )
            return false;

        unsigned chunks = base[6];

        if( base[7] != aBases.size() || size < 8 + ( chunks + 1 ) * size_t( 12 ) + 20 )
            return false;

        size_t fanoutSize = 0, idsSize = 0, commitsSize = 0, edgesSize = 0;
        const unsigned char* bases = nullptr;
        size_t               basesSize = 0;

        for( unsigned i = 0; i < chunks; ++i )
        {
            const unsigned char* entry = base + 8 + i * 12;
            uint64_t             start = graphBe64( entry + 4 );
            uint64_t             end = graphBe64( entry + 16 );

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

                if( aBases[i] != text )
                    return false;
            }
        }

        count = graphBe32( fanout + 255 * 4 );

        if( idsSize != size_t( count ) * GIT_OID_RAWSZ || commitsSize != size_t( count ) * 36 || edgesSize % 4 != 0 )
            return false;

        edgeCount = edgesSize / 4;

        for( unsigned i = 1; i < 256; ++i )
        {
            if( graphBe32( fanout + i * 4 ) < graphBe32( fanout + ( i - 1 ) * 4 ) )
                return false;
        }

        // Sorted ids, so that a search finds each.
        for( uint32_t i = 1; i < count; ++i )
        {
            if( std::memcmp( ids + ( i - 1 ) * GIT_OID_RAWSZ, ids + i * GIT_OID_RAWSZ, GIT_OID_RAWSZ ) >= 0 )
                return false;
        }

        return true;
    }

    /// The position of aOid in this file, or UINT32_MAX.
    uint32_t Find( const git_oid& aOid ) const
    {
        unsigned firstByte = aOid.id[0];
        uint32_t low = firstByte ? graphBe32( fanout + ( firstByte - 1 ) * 4 ) : 0;
        uint32_t high = graphBe32( fanout + firstByte * 4 );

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
} // namespace


/// The commit-graph data of a repository: the file objects/info/commit-graph, or without it the
/// chain of files objects/info/commit-graphs lists, the oldest first. Positions count the
/// commits of all files in that order.
struct VCS_COMMIT_GRAPH::GRAPH_FILE
{
    std::vector<std::unique_ptr<GRAPH_LAYER>> layers;
    uint32_t                                  count = 0;

    bool Add( std::unique_ptr<GRAPH_LAYER> aLayer )
    {
        if( uint64_t( count ) + aLayer->count >= GRAPH_NO_PARENT )
            return false;

        aLayer->first = count;
        count += aLayer->count;
        layers.push_back( std::move( aLayer ) );
        return true;
    }

    /// The file holding position aPosition (below count).
    const GRAPH_LAYER& LayerOf( uint32_t aPosition ) const
    {
        for( size_t i = layers.size() - 1; i > 0; --i )
        {
            if( aPosition >= layers[i]->first )
                return *layers[i];
        }

        return *layers[0];
    }

    const unsigned char* Id( uint32_t aPosition ) const
    {
        const GRAPH_LAYER& layer = LayerOf( aPosition );
        return layer.ids + size_t( aPosition - layer.first ) * GIT_OID_RAWSZ;
    }

    /// The position of aOid, or UINT32_MAX.
    uint32_t Find( const git_oid& aOid ) const
    {
        for( const std::unique_ptr<GRAPH_LAYER>& layer : layers )
        {
            uint32_t position = layer->Find( aOid );

            if( position != UINT32_MAX )
                return layer->first + position;
        }

        return UINT32_MAX;
    }
};


size_t VCS_COMMIT_GRAPH::OID_HASH::operator()( const git_oid& aOid ) const
{
    size_t hash;
    std::memcpy( &hash, aOid.id, sizeof( hash ) );
    return hash;
}


bool VCS_COMMIT_GRAPH::OID_EQUAL::operator()( const git_oid& a, const git_oid& b ) const
{
    return std::memcmp( a.id, b.id, GIT_OID_RAWSZ ) == 0;
}


VCS_COMMIT_GRAPH::VCS_COMMIT_GRAPH() = default;


VCS_COMMIT_GRAPH::~VCS_COMMIT_GRAPH() = default;


void VCS_COMMIT_GRAPH::forgetAll()
{
    m_nodes.clear();
    m_parents.clear();
    m_byOid.clear();
    m_byPosition.clear();
    m_file.reset();
    m_fileKey.clear();
}


void VCS_COMMIT_GRAPH::openFile( git_repository* aRepo )
{
    std::string key;
    std::string objects = std::string( git_repository_commondir( aRepo ) ) + "objects/info/";
    std::string single = objects + "commit-graph";
    std::string chain = objects + "commit-graphs/commit-graph-chain";
    std::string path;
    struct stat info;

    // libgit2 1.5 knows no shallow history; a file there would show commits its walk cannot.
    // As git: the single file, else the chain.
    if( m_fileAllowed && !git_repository_is_shallow( aRepo ) )
    {
        if( stat( single.c_str(), &info ) == 0 )
            path = single;
        else if( stat( chain.c_str(), &info ) == 0 )
            path = chain;

        if( !path.empty() )
        {
            key = path + ":" + std::to_string( info.st_ino ) + ":" + std::to_string( info.st_size ) + ":"
                  + std::to_string( info.st_mtim.tv_sec ) + "." + std::to_string( info.st_mtim.tv_nsec );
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

    auto                     file = std::make_unique<GRAPH_FILE>();
    std::vector<std::string> names;
    bool                     good = true;

    if( path == single )
    {
        names.emplace_back();
    }
    else
    {
        std::ifstream list( chain );
        std::string   line;

        while( std::getline( list, line ) )
        {
            git_oid id;

            if( line.size() != GIT_OID_HEXSZ || git_oid_fromstrn( &id, line.c_str(), GIT_OID_HEXSZ ) != 0 )
                good = false;

            names.push_back( line );
        }

        good = good && !names.empty();
    }

    for( size_t i = 0; good && i < names.size(); ++i )
    {
        auto        layer = std::make_unique<GRAPH_LAYER>();
        std::string layerPath = names[i].empty() ? single : objects + "commit-graphs/graph-" + names[i] + ".graph";
        std::vector<std::string> bases( names.begin(), names.begin() + static_cast<long>( i ) );

        good = layer->Map( layerPath ) && layer->Parse( bases ) && file->Add( std::move( layer ) );
    }

    git_error_clear();

    if( !good )
    {
        m_rejectedKey = key;
        return;
    }

    m_byPosition.assign( file->count, UINT32_MAX );
    m_nodes.reserve( file->count );
    m_parents.reserve( file->count + file->count / 8 );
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


uint32_t VCS_COMMIT_GRAPH::nodeOf( const git_oid& aOid )
{
    auto found = m_byOid.find( aOid );

    if( found != m_byOid.end() )
        return found->second;

    // A commit of the file is always known by its position.
    if( m_file )
    {
        uint32_t position = m_file->Find( aOid );

        if( position != UINT32_MAX )
            return nodeOfPosition( position );
    }

    uint32_t node = static_cast<uint32_t>( m_nodes.size() );
    m_nodes.emplace_back().oid = aOid;
    m_byOid.emplace( aOid, node );
    return node;
}


VCS_COMMIT_GRAPH::LOAD VCS_COMMIT_GRAPH::load( git_odb* aOdb, uint32_t aNode )
{
    std::vector<uint32_t>& parents = m_loading;
    int64_t                time = 0;

    parents.clear();

    if( m_nodes[aNode].position != UINT32_MAX )
    {
        uint32_t             position = m_nodes[aNode].position;
        const GRAPH_LAYER&   layer = m_file->LayerOf( position );
        const unsigned char* entry = layer.commits + size_t( position - layer.first ) * 36;
        uint32_t             first = graphBe32( entry + 20 );
        uint32_t             second = graphBe32( entry + 24 );
        uint64_t             date = ( uint64_t( graphBe32( entry + 28 ) & 3 ) << 32 ) | graphBe32( entry + 32 );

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
                    if( edge >= layer.edgeCount || parents.size() > 0xffff )
                        return LOAD::FILE_WRONG;

                    uint32_t value = graphBe32( layer.edges + edge * 4 );
                    parents.push_back( value & ~GRAPH_EDGE_FLAG );

                    if( value & GRAPH_EDGE_FLAG )
                        break;
                }
            }
        }

        // Parents lie in the commit's own file or below it.
        for( uint32_t parent : parents )
        {
            if( parent >= layer.first + layer.count )
                return LOAD::FILE_WRONG;
        }

        for( uint32_t& parent : parents )
            parent = nodeOfPosition( parent );
    }
    else
    {
        // As libgit2's walk reads a commit: the tree line passed over, the parents, any author
        // lines checked, the committer's time.
        git_oid         oid = m_nodes[aNode].oid;
        git_odb_object* rawObject = nullptr;

        if( git_odb_read( &rawObject, aOdb, &oid ) != 0 )
            return LOAD::FAILED;

        GIT_PTR<git_odb_object> object( rawObject );

        if( git_odb_object_type( object.get() ) != GIT_OBJECT_COMMIT )
            return LOAD::FAILED;

        const char* buffer = static_cast<const char*>( git_odb_object_data( object.get() ) );
        const char* end = buffer + git_odb_object_size( object.get() );

        if( end - buffer < 46 )
            return LOAD::FAILED;

        buffer += 46;

        std::vector<git_oid> parentIds;

        while( end - buffer >= 48 && std::memcmp( buffer, "parent ", 7 ) == 0 && buffer[47] == '\n' )
        {
            git_oid parent;

            if( git_oid_fromstrn( &parent, buffer + 7, GIT_OID_HEXSZ ) != 0 )
                break;

            parentIds.push_back( parent );
            buffer += 48;
        }

        if( parentIds.size() > 0xffff )
            return LOAD::FAILED;

        // One signature line after its header; false when libgit2 would refuse it.
        auto signatureLine = [&]( const char* aHeader, int64_t* aTime )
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

            if( aTime )
                *aTime = rawSignature->when.time;

            git_signature_free( rawSignature );
            buffer = lineEnd + 1;
            return true;
        };

        while( end - buffer >= 7 && std::memcmp( buffer, "author ", 7 ) == 0 )
        {
            if( !signatureLine( "author ", nullptr ) )
                return LOAD::FAILED;
        }

        if( !signatureLine( "committer ", &time ) )
            return LOAD::FAILED;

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

    reached.reserve( m_file ? m_file->count : m_nodes.size() );
    m_nodes[head].mark = mark;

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

    return LOAD::DONE;
}


bool VCS_COMMIT_GRAPH::TopologicalOrder( git_repository* aRepo, const git_oid& aHead, std::vector<git_oid>& aOut,
                                         const std::atomic<bool>* aCancel )
{
    aOut.clear();
    openFile( aRepo );
    m_usedFile = false;

    LOAD result = walk( aRepo, aHead, aOut, aCancel );

    if( result == LOAD::FILE_WRONG )
    {
        // Everything again from the commits themselves.
        m_rejectedKey = m_fileKey;
        forgetAll();
        m_fileKey = m_rejectedKey;
        m_usedFile = false;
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


void VCS_HISTORY_ORDERS::SetUseCommitGraphFile( bool aUse )
{
    std::lock_guard<std::mutex> graphLock( m_graphMutex );
    m_graph.SetUseCommitGraphFile( aUse );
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

    try
    {
        git_repository* rawRepo = nullptr;

        if( git_repository_open( &rawRepo, m_gitDir.c_str() ) == 0 )
        {
            GIT_PTR<git_repository>     repo( rawRepo );
            std::lock_guard<std::mutex> graphLock( m_graphMutex );

            if( !m_graph.TopologicalOrder( repo.get(), aHead, *order, &m_cancel ) )
            {
                cancelled = m_cancel.load();

                // libgit2's own walk decides what a commit it reads otherwise gives.
                if( !cancelled )
                    GitRevwalkOrder( repo.get(), aHead, *order );
            }
        }

        git_error_clear();
    }
    catch( ... )
    {
        order->clear();
    }

    std::lock_guard<std::mutex> lock( m_mutex );
    m_walking = false;

    if( !cancelled )
    {
        m_orders.emplace_back( aHead, std::move( order ) );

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
