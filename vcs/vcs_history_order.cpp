// The history's order: libgit2's topological walk with commit times, on a graph of commits kept
// between walks, and the orders per head computed on a worker thread.
#include <vcs_history_order.h>

#include <algorithm>
#include <cstring>

#include <sys/stat.h>

#include <git2.h>

#include <git_handles.h>

#include "vcs_commit_graph_file.h"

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
} // namespace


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
    if( !git_repository_is_shallow( aRepo ) )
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

    reached.reserve( m_file ? m_file->Count() : m_nodes.size() );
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
