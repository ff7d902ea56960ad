#ifndef VCS_HISTORY_ORDER_H
#define VCS_HISTORY_ORDER_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <git2/oid.h>
#include <git2/types.h>

typedef struct git_repository git_repository;

class VCS_COMMIT_GRAPH_FILE;
class VCS_HISTORY_CACHE;

/// The commits of a repository as the history's order needs them: parents and commit time. Kept
/// between walks, so a walk from another head reads only the commits not met before; the
/// commit-graph file git writes (or its chain of files), when there is one, gives them without
/// reading any commit, and so does the program's own file of what earlier walks read
/// (VCS_HISTORY_CACHE, written by SaveCache) for the commits it holds.
///
/// TopologicalOrder gives exactly the order of libgit2's walk with GIT_SORT_TOPOLOGICAL |
/// GIT_SORT_TIME pushed from one commit: a commit comes after all its children, and of the commits
/// whose children have all come, the newest next, ties broken as libgit2's heap breaks them.
/// Not thread-safe: one walk at a time.
class VCS_COMMIT_GRAPH
{
public:
    /// The cache files in VCS_HISTORY_CACHE::Folder() as it is when made.
    VCS_COMMIT_GRAPH();

    /// The cache files in aCacheFolder; empty for none.
    explicit VCS_COMMIT_GRAPH( std::string aCacheFolder );
    ~VCS_COMMIT_GRAPH();

    VCS_COMMIT_GRAPH( const VCS_COMMIT_GRAPH& ) = delete;
    VCS_COMMIT_GRAPH& operator=( const VCS_COMMIT_GRAPH& ) = delete;

    /// The commits reachable from aHead, newest first in the history's order (the caller has read
    /// aHead as a commit, as libgit2's walk does before it starts). False when a commit
    /// cannot be read as libgit2's walk reads it quickly (missing, not a commit, a header it would
    /// reject) or aCancel was set: the caller then leaves the answer to libgit2's own walk.
    bool TopologicalOrder( git_repository* aRepo, const git_oid& aHead, std::vector<git_oid>& aOut,
                           const std::atomic<bool>* aCancel = nullptr );

    /// Writes what the walks read from the objects to the repository's cache file when they read
    /// enough commits that are not in it, replacing the file whole; false when nothing was
    /// written. The caller calls it after a walk, off the thread that waits for orders.
    bool SaveCache();

    /// Whether the last walk's commits came from the commit-graph file (in it or an earlier walk).
    bool UsedCommitGraphFile() const { return m_usedFile; }

    /// Whether the last walk took commits from the cache file (in it or an earlier walk).
    bool UsedCache() const { return m_usedCache; }

    /// Commits the last walk read from the object database.
    uint32_t CommitsRead() const { return m_commitsRead; }

    /// The cache file of aRepo in aFolder.
    static std::string CachePath( const std::string& aFolder, git_repository* aRepo );

    /// Commits read from the objects and not in the cache file before the file is written again:
    /// this many, or a tenth of what the file holds.
    static constexpr uint32_t CACHE_REWRITE_COMMITS = 1000;

private:
    struct NODE
    {
        git_oid  oid{};
        int64_t  time = 0;
        uint32_t firstParent = 0; ///< into m_parents
        uint32_t parentCount = 0;
        uint32_t position = UINT32_MAX; ///< in the commit-graph file, or none
        uint32_t cached = UINT32_MAX;   ///< in the cache file, when it has the commit's record
        uint32_t mark = 0;              ///< the last walk that reached it
        bool     loaded = false;
    };

    enum class LOAD
    {
        DONE,
        FAILED,     ///< libgit2's walk may read this commit otherwise
        FILE_WRONG, ///< the file says what libgit2 might not read from the commit
        CACHE_WRONG ///< the cache file says what libgit2 does not read from the commit
    };

    /// Opens the commit-graph file of aRepo once; the commits it holds are known by position.
    void openFile( git_repository* aRepo );

    /// Maps the cache file of aRepo, when there is one not found wrong; only with no nodes yet,
    /// so that a commit in it is always known by its position there.
    void openCache( git_repository* aRepo );

    /// With no nodes yet: a node for each commit of the file, laid out by level, the newest first,
    /// as the walks go through them, and loaded from the file. Levels that cannot be right leave
    /// the nodes to the walks; aCancel set leaves the loading to them.
    void loadFile( const std::atomic<bool>* aCancel );

    uint32_t nodeOf( const git_oid& aOid );
    uint32_t nodeOfPosition( uint32_t aPosition );
    uint32_t nodeOfCached( uint32_t aCachePosition );

    /// The slot of aOid in m_byOid: its node's, or the empty one where it goes.
    uint32_t& oidSlot( const git_oid& aOid );

    /// Reads a commit as libgit2's walk reads it: its parents and committer time.
    static LOAD readCommit( struct git_odb* aOdb, const git_oid& aOid, int64_t& aTime, std::vector<git_oid>& aParents );

    /// Reads the parents and time of a node, from the file, the cache file or from the object
    /// database aOdb.
    LOAD load( struct git_odb* aOdb, uint32_t aNode );

    /// CACHE_WRONG when the cache's record of aNode is not what the object database holds.
    LOAD checkCached( struct git_odb* aOdb, uint32_t aNode );

    /// One walk; FILE_WRONG asks for another without the file.
    LOAD walk( git_repository* aRepo, const git_oid& aHead, std::vector<git_oid>& aOut,
               const std::atomic<bool>* aCancel );

    void forgetAll();

    std::vector<NODE>                                            m_nodes;
    std::vector<uint32_t>                                        m_parents;
    std::vector<uint32_t>                                        m_loading; ///< parents of the commit being read
    std::vector<git_oid>                                         m_loadingIds;
    std::vector<uint32_t>                                        m_byOid;  ///< open addressing, node + 1, of nodes in no file
    size_t                                                       m_byOidCount = 0;
    std::vector<uint32_t>                                        m_byPosition; ///< of the file's commits
    std::unique_ptr<VCS_COMMIT_GRAPH_FILE>                       m_file;
    std::string                                                  m_fileKey;    ///< path and stat of the open file
    std::string                                                  m_rejectedKey; ///< of a file found wrong
    bool                                                         m_usedFile = false;
    uint32_t                                                     m_walkMark = 0;

    std::string                                                  m_cacheFolder;
    std::string                                                  m_cachePath;  ///< of the open repository, or none
    std::string                                                  m_cacheGitDir;
    std::unique_ptr<VCS_HISTORY_CACHE>                           m_cache;
    bool                                                         m_cacheTried = false;
    std::string                                                  m_rejectedCacheKey; ///< of a cache file found wrong
    std::vector<uint32_t>                                        m_byCached;  ///< nodes of the cache's commits
    uint32_t                                                     m_learnt = 0; ///< read since the cache was read or written
    uint32_t                                                     m_cacheKnown = 0; ///< commits in the cache file then
    bool                                                         m_usedCache = false;
    uint32_t                                                     m_commitsRead = 0;
};


/// The history's order per head commit, computed on a worker thread with a repository handle of
/// its own, so it can start when the window opens and a page waits only for what is left of it.
/// A commit and everything below it never change, so an order is kept for its head commit, and
/// asking with another head (a commit, a branch switch, a pull) gives that head's order. Once an
/// order is handed out, the worker keeps what its walk read from the objects in the repository's
/// cache file (VCS_COMMIT_GRAPH::SaveCache), so that the next window on it reads little.
class VCS_HISTORY_ORDERS
{
public:
    using ORDER = std::shared_ptr<const std::vector<git_oid>>;

    /// aGitDir: the repository's git folder, opened again by the worker.
    explicit VCS_HISTORY_ORDERS( std::string aGitDir );

    /// Cancels a walk on its way and waits for its thread.
    ~VCS_HISTORY_ORDERS();

    VCS_HISTORY_ORDERS( const VCS_HISTORY_ORDERS& ) = delete;
    VCS_HISTORY_ORDERS& operator=( const VCS_HISTORY_ORDERS& ) = delete;

    /// Starts the order from aHead on the worker unless it is known or on its way; a walk from
    /// another head on its way is cancelled.
    void Prepare( const git_oid& aHead );

    /// The order from aHead: at once when known, else when the worker has it. Empty when
    /// libgit2's walk fails too.
    ORDER Get( const git_oid& aHead );

    /// How many walks were started (tests).
    int WalksStarted() const { return m_walksStarted; }

private:
    void prepareLocked( std::unique_lock<std::mutex>& aLock, const git_oid& aHead );
    void run( git_oid aHead );

    /// Hands the order of aHead to those who wait for it.
    void publish( const git_oid& aHead, bool aCancelled, ORDER aOrder );

    /// Orders kept: the current head's and a few before it, for switching back and forth.
    static constexpr size_t KEPT_ORDERS = 4;

    std::string                                 m_gitDir;
    std::mutex                                  m_callMutex; ///< one Prepare or Get at a time
    std::mutex                                  m_mutex;     ///< what the worker shares
    std::condition_variable                     m_done;
    std::vector<std::pair<git_oid, ORDER>>      m_orders; ///< newest last
    std::thread                                 m_worker;
    bool                                        m_walking = false;
    git_oid                                     m_walkHead{};
    std::atomic<bool>                           m_cancel{ false };
    std::mutex                                  m_graphMutex; ///< the worker's, held for a walk
    VCS_COMMIT_GRAPH                            m_graph;
    int                                         m_walksStarted = 0;
};

/// libgit2's own walk from aHead in the history's order; false when it fails.
bool GitRevwalkOrder( git_repository* aRepo, const git_oid& aHead, std::vector<git_oid>& aOut );

#endif
