#ifndef VCS_HISTORY_ORDER_H
#define VCS_HISTORY_ORDER_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <git2/oid.h>
#include <git2/types.h>

typedef struct git_repository git_repository;

class VCS_COMMIT_GRAPH_FILE;

/// The commits of a repository as the history's order needs them: parents and commit time. Kept
/// between walks, so a walk from another head reads only the commits not met before; the
/// commit-graph file git writes (or its chain of files), when there is one, gives them without
/// reading any commit.
///
/// TopologicalOrder gives exactly the order of libgit2's walk with GIT_SORT_TOPOLOGICAL |
/// GIT_SORT_TIME pushed from one commit: a commit comes after all its children, and of the commits
/// whose children have all come, the newest next, ties broken as libgit2's heap breaks them.
/// Not thread-safe: one walk at a time.
class VCS_COMMIT_GRAPH
{
public:
    VCS_COMMIT_GRAPH();
    ~VCS_COMMIT_GRAPH();

    VCS_COMMIT_GRAPH( const VCS_COMMIT_GRAPH& ) = delete;
    VCS_COMMIT_GRAPH& operator=( const VCS_COMMIT_GRAPH& ) = delete;

    /// The commits reachable from aHead, newest first in the history's order (the caller has read
    /// aHead as a commit, as libgit2's walk does before it starts). False when a commit
    /// cannot be read as libgit2's walk reads it quickly (missing, not a commit, a header it would
    /// reject) or aCancel was set: the caller then leaves the answer to libgit2's own walk.
    bool TopologicalOrder( git_repository* aRepo, const git_oid& aHead, std::vector<git_oid>& aOut,
                           const std::atomic<bool>* aCancel = nullptr );

    /// Whether the last walk's commits came from the commit-graph file (in it or an earlier walk).
    bool UsedCommitGraphFile() const { return m_usedFile; }

private:
    struct NODE
    {
        git_oid  oid{};
        int64_t  time = 0;
        uint32_t firstParent = 0; ///< into m_parents
        uint32_t parentCount = 0;
        uint32_t position = UINT32_MAX; ///< in the commit-graph file, or none
        uint32_t mark = 0;              ///< the last walk that reached it
        bool     loaded = false;
    };

    enum class LOAD
    {
        DONE,
        FAILED,     ///< libgit2's walk may read this commit otherwise
        FILE_WRONG  ///< the file says what libgit2 might not read from the commit
    };

    struct OID_HASH
    {
        size_t operator()( const git_oid& aOid ) const;
    };
    struct OID_EQUAL
    {
        bool operator()( const git_oid& a, const git_oid& b ) const;
    };

    /// Opens the commit-graph file of aRepo once; the commits it holds are known by position.
    void openFile( git_repository* aRepo );

    uint32_t nodeOf( const git_oid& aOid );
    uint32_t nodeOfPosition( uint32_t aPosition );

    /// Reads the parents and time of a node, from the file or from the object database aOdb.
    LOAD load( struct git_odb* aOdb, uint32_t aNode );

    /// One walk; FILE_WRONG asks for another without the file.
    LOAD walk( git_repository* aRepo, const git_oid& aHead, std::vector<git_oid>& aOut,
               const std::atomic<bool>* aCancel );

    void forgetAll();

    std::vector<NODE>                                            m_nodes;
    std::vector<uint32_t>                                        m_parents;
    std::vector<uint32_t>                                        m_loading; ///< parents of the commit being read
    std::unordered_map<git_oid, uint32_t, OID_HASH, OID_EQUAL>   m_byOid;
    std::vector<uint32_t>                                        m_byPosition; ///< of the file's commits
    std::unique_ptr<VCS_COMMIT_GRAPH_FILE>                       m_file;
    std::string                                                  m_fileKey;    ///< path and stat of the open file
    std::string                                                  m_rejectedKey; ///< of a file found wrong
    bool                                                         m_usedFile = false;
    uint32_t                                                     m_walkMark = 0;
};


/// The history's order per head commit, computed on a worker thread with a repository handle of
/// its own, so it can start when the window opens and a page waits only for what is left of it.
/// A commit and everything below it never change, so an order is kept for its head commit, and
/// asking with another head (a commit, a branch switch, a pull) gives that head's order.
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
