// GIT_VCS_BRIDGE: opening a repository, the shared error convention and the read-only queries.
#include <git_vcs_bridge.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <set>
#include <stdexcept>

#include <git2.h>
#include <nlohmann/json.hpp>
#include <wx/log.h>

#include <qogit_status_scan.h>

#include "git_vcs_bridge_util.h"
#include "vcs_history_order.h"

using json = nlohmann::json;

// Turns a negative libgit2 result into a runtime_error reading "step: message". Zero and positive
// results pass, since some libgit2 calls return positive values on success.
void GitErrorThrow( int aResult, const std::string& aStep )
{
    if( aResult >= 0 )
        return;

    // The message belongs to the latest failure on this thread, so it has to be read before any
    // other libgit2 call; it may also be null.
    const git_error* err = git_error_last();
    std::string      message = err && err->message ? err->message : "unknown error";
    throw std::runtime_error( aStep + ": " + message );
}


// Gives one word for one side of an entry; the first matching bit wins, so the order of the tests
// is a ranking. GitWindowStatus passes only the bits of the side it asks about.
std::string GitStatusWord( uint16_t aBits, bool aStaged )
{
    if( aStaged )
    {
        if( aBits & GIT_STATUS_INDEX_NEW )
            return "added";
        if( aBits & GIT_STATUS_INDEX_MODIFIED )
            return "modified";
        if( aBits & GIT_STATUS_INDEX_DELETED )
            return "deleted";
        if( aBits & GIT_STATUS_INDEX_RENAMED )
            return "renamed";
        // A type change, such as a file that became a link, has no word of its own and is shown as
        // modified.
        if( aBits & GIT_STATUS_INDEX_TYPECHANGE )
            return "modified";
    }
    else
    {
        if( aBits & GIT_STATUS_WT_MODIFIED )
            return "modified";
        if( aBits & GIT_STATUS_WT_DELETED )
            return "deleted";
        if( aBits & GIT_STATUS_WT_RENAMED )
            return "renamed";
        if( aBits & GIT_STATUS_WT_TYPECHANGE )
            return "modified";
    }

    // Reached when no bit of the chosen side matched. GitWindowStatus keeps the conflict bit only
    // in its unstaged mask, so a conflicted file gets this word in the unstaged list.
    if( aBits & GIT_STATUS_CONFLICTED )
        return "conflict";

    return "modified";
}


namespace GIT_BRIDGE
{
std::string toUtf8( const wxString& aText )
{
    return std::string( aText.utf8_str() );
}


// The extra byte holds the terminating zero, so the full hexadecimal id fits without being cut.
std::string oidText( const git_oid* aOid )
{
    char buf[GIT_OID_HEXSZ + 1] = {};
    git_oid_tostr( buf, sizeof( buf ), aOid );
    return buf;
}


// Returns a copy, so the text survives later libgit2 calls that replace the stored error. Call it
// directly after the failure.
std::string lastErrorMessage( const char* aFallback )
{
    const git_error* err = git_error_last();
    return err && err->message ? err->message : aFallback;
}


// Called by the queries that cannot work without a repository. GetUserConfig and ResolveRef do
// without it, as they have an answer for that state.
void requireRepo( git_repository* aRepo )
{
    if( !aRepo )
        throw std::runtime_error( "No repository open" );
}


// Either empty, for a bare repository, or ending in '/', so a relative path can be appended
// directly.
std::string workdir( git_repository* aRepo )
{
    const char* dir = git_repository_workdir( aRepo );
    std::string text = dir ? dir : "";

    if( !text.empty() && text.back() != '/' )
        text += '/';

    return text;
}


// Follows the reference, through annotated tags too, to its commit. The result is owned by the
// caller and is null when the reference leads to no commit.
GIT_PTR<git_commit> peelToCommit( git_reference* aRef )
{
    git_object* obj = nullptr;

    if( git_reference_peel( &obj, aRef, GIT_OBJECT_COMMIT ) != 0 )
        return nullptr;

    // The cast holds because the peel asked for a commit and nothing else.
    return GIT_PTR<git_commit>( reinterpret_cast<git_commit*>( obj ) );
}


// Null when HEAD cannot be resolved, as in a repository without commits; callers must test for it.
GIT_PTR<git_commit> headCommit( git_repository* aRepo )
{
    git_reference* raw = nullptr;

    if( git_repository_head( &raw, aRepo ) != 0 )
        return nullptr;

    GIT_PTR<git_reference> head( raw );
    return peelToCommit( head.get() );
}


/// Checks the tree of aTarget out in safe mode, comparing the files against aBaseline (HEAD's
/// tree when null). libgit2 finds every conflict before it writes anything, so a failure leaves
/// index and files as they were.
int checkoutSafe( git_repository* aRepo, git_commit* aTarget, git_tree* aBaseline )
{
    git_checkout_options opts = GIT_CHECKOUT_OPTIONS_INIT;
    opts.checkout_strategy = GIT_CHECKOUT_SAFE;
    // Files that differ from the baseline count as local edits that safe mode must not overwrite.
    // While attachHead undoes a checkout, the files already match the target although HEAD has not
    // moved, so it passes the target's tree here.
    opts.baseline = aBaseline;

    return git_checkout_tree( aRepo, reinterpret_cast<git_object*>( aTarget ), &opts );
}


// Moves the files first and HEAD second. If local edits block the checkout, this throws with HEAD
// still where it was; in the other order HEAD would already name a commit the files do not match.
void attachHead( git_repository* aRepo, const std::string& aRefName, git_commit* aTarget )
{
    GitErrorThrow( checkoutSafe( aRepo, aTarget, nullptr ), "checkout head" );

    int rc = git_repository_set_head( aRepo, aRefName.c_str() );

    if( rc < 0 )
    {
        // Kept before the undo below, whose own libgit2 calls can replace the stored error.
        std::string message = lastErrorMessage( "unknown error" );

        // Put the files back under the unchanged HEAD.
        git_tree* rawTarget = nullptr;

        if( git_commit_tree( &rawTarget, aTarget ) == 0 )
        {
            GIT_PTR<git_tree> targetTree( rawTarget );

            // HEAD was not moved, so it still tells which commit to go back to. The result of this
            // checkout is not looked at, because the caller is told of the first failure in any
            // case.
            if( GIT_PTR<git_commit> old = headCommit( aRepo ) )
                checkoutSafe( aRepo, old.get(), targetTree.get() );
        }

        throw std::runtime_error( "set head: " + message );
    }
}


// Rereads the index from disk into the object the repository handle keeps, so later calls on the
// handle see it.
void reloadIndex( git_repository* aRepo )
{
    git_index* raw = nullptr;

    if( git_repository_index( &raw, aRepo ) == 0 )
    {
        GIT_PTR<git_index> index( raw );
        // The 1 forces the read even if the file looks unchanged, and drops changes made only in
        // memory.
        git_index_read( index.get(), 1 );
    }
}
} // namespace GIT_BRIDGE


namespace
{
using namespace GIT_BRIDGE;


/// True when aCommit is aTip or one of its ancestors.
bool onBranch( git_repository* aRepo, git_commit* aTip, git_commit* aCommit )
{
    const git_oid* tip = git_commit_id( aTip );
    const git_oid* commit = git_commit_id( aCommit );
    // libgit2 does not count a commit as its own descendant, hence the separate test for equality.
    // Comparing with 1 makes an error, which is negative, count as "not on the branch".
    return git_oid_equal( tip, commit ) || git_graph_descendant_of( aRepo, tip, commit ) == 1;
}


/// Tries to put a detached HEAD on aRefName; only when that branch holds HEAD's commit, so no
/// commit is left behind.
bool reattachTo( git_repository* aRepo, const std::string& aRefName, git_commit* aHead )
{
    git_reference* raw = nullptr;

    if( git_reference_lookup( &raw, aRepo, aRefName.c_str() ) != 0 )
        return false;

    GIT_PTR<git_reference> ref( raw );
    GIT_PTR<git_commit>    tip = peelToCommit( ref.get() );

    // With main at A-B and HEAD detached at a commit C made on top of B, C cannot be reached from
    // main. Switching would leave C without a name, so HEAD stays.
    if( !tip || !onBranch( aRepo, tip.get(), aHead ) )
        return false;

    // attachHead throws when local edits stand in the way. That must not stop the repository from
    // opening, so it is logged and HEAD stays detached.
    try
    {
        attachHead( aRepo, aRefName, tip.get() );
    }
    catch( const std::exception& e )
    {
        wxLogDebug( wxS( "GIT_VCS_BRIDGE: detached HEAD stays: %s" ), wxString::FromUTF8( e.what() ) );
        return false;
    }

    return true;
}


// Tries to put a detached HEAD back on a branch: main, then master, then the first local branch
// the iterator gives. Each try succeeds only if that branch contains HEAD's commit; otherwise HEAD
// stays detached.
void repairDetachedHead( git_repository* aRepo )
{
    if( git_repository_head_detached( aRepo ) == 0 )
        return;

    GIT_PTR<git_commit> head = headCommit( aRepo );

    // Without HEAD's commit there is no telling what a move would leave behind.
    if( !head )
        return;

    for( const char* name : { "main", "master" } )
    {
        if( reattachTo( aRepo, std::string( "refs/heads/" ) + name, head.get() ) )
        {
            wxLogDebug( wxS( "GIT_VCS_BRIDGE: detached HEAD, switched to %s" ), name );
            return;
        }
    }

    git_branch_iterator* rawIter = nullptr;

    if( git_branch_iterator_new( &rawIter, aRepo, GIT_BRANCH_LOCAL ) != 0 )
        return;

    GIT_PTR<git_branch_iterator> iter( rawIter );
    git_reference*               rawRef = nullptr;
    git_branch_t                 type;

    // Only one further branch is tried; if it does not hold HEAD's commit, the others are not
    // searched.
    if( git_branch_next( &rawRef, &type, iter.get() ) != 0 )
        return;

    GIT_PTR<git_reference> branch( rawRef );
    // The full name, such as "refs/heads/topic", because reattachTo looks up and sets HEAD by full
    // reference names.
    std::string            refName = git_reference_name( branch.get() );

    if( reattachTo( aRepo, refName, head.get() ) )
        wxLogDebug( wxS( "GIT_VCS_BRIDGE: detached HEAD, switched to %s" ), wxString::FromUTF8( refName ) );
}


// Uses the time zone of this computer, not the offset stored in the commit, and the text names no
// zone. With the zone set to UTC, 0 gives "1970-01-01T00:00:00". An unconvertible time gives an
// empty string.
std::string formatLocalTime( git_time_t aTime )
{
    time_t    t = static_cast<time_t>( aTime );
    struct tm local = {};

    if( !localtime_r( &t, &local ) )
        return std::string();

    char buf[64] = {};
    strftime( buf, sizeof( buf ), "%Y-%m-%dT%H:%M:%S", &local );
    return buf;
}


// Looks at the last path component only. "dir/sheet.lck" matches, while a file named just ".lck"
// does not, as something must come before the ending.
bool isLockFile( const std::string& aPath )
{
    size_t      slash = aPath.rfind( '/' );
    std::string name = slash == std::string::npos ? aPath : aPath.substr( slash + 1 );
    return name.size() > 4 && name.compare( name.size() - 4, 4, ".lck" ) == 0;
}
} // namespace


namespace
{
/// The commit HEAD names, through an annotated tag as libgit2's walk takes it; false when HEAD
/// is unborn. Throws when it names no commit.
bool headCommitId( git_repository* aRepo, git_oid& aOut )
{
    if( git_reference_name_to_id( &aOut, aRepo, "HEAD" ) != 0 )
    {
        // A repository without commits is a normal state here, so the failure must not stay behind
        // for a later reader of the last error.
        git_error_clear();
        return false;
    }

    git_object* rawObject = nullptr;
    GitErrorThrow( git_object_lookup( &rawObject, aRepo, &aOut, GIT_OBJECT_ANY ), "revwalk_push" );
    GIT_PTR<git_object> object( rawObject );

    if( git_object_type( object.get() ) != GIT_OBJECT_COMMIT )
    {
        git_object* rawCommit = nullptr;
        GitErrorThrow( git_object_peel( &rawCommit, object.get(), GIT_OBJECT_COMMIT ), "revwalk_push" );
        // The id belongs to rawCommit, so it is copied out before the object is freed.
        aOut = *git_object_id( rawCommit );
        git_object_free( rawCommit );
    }

    return true;
}
} // namespace


GIT_VCS_BRIDGE::GIT_VCS_BRIDGE() :
        m_repo( nullptr )
{
}


GIT_VCS_BRIDGE::~GIT_VCS_BRIDGE()
{
    // Null is allowed, so a bridge that never opened a repository needs no test.
    git_repository_free( m_repo );
}


// Closes the current repository before trying the new one, so after a failure none is open and the
// queries that need one throw.
bool GIT_VCS_BRIDGE::OpenRepo( const wxString& aDirectory )
{
    std::lock_guard<std::recursive_mutex> lock( m_repoMutex );

    git_repository_free( m_repo );
    m_repo = nullptr;
    m_repoPath = aDirectory;
    m_history.reset();

    // The library's owner check stays on: a repository in another user's folder opens only when
    // the user's safe.directory list names it.
    std::string     path = toUtf8( aDirectory );
    git_repository* repo = nullptr;
    // Flags of 0 let libgit2 search upwards from the path, so aDirectory may also be a folder
    // inside the working tree.
    int             rc = git_repository_open_ext( &repo, path.c_str(), 0, nullptr );

    if( rc < 0 )
    {
        fprintf( stderr, "GIT_VCS_BRIDGE: git_repository_open_ext failed at '%s' (ret=%d): %s\n",
                 path.c_str(), rc, lastErrorMessage( "unknown" ).c_str() );
        return false;
    }

    m_repo = repo;
    wxLogDebug( wxS( "GIT_VCS_BRIDGE: Opened repo at %s" ), aDirectory );

    // This can move HEAD to a branch tip, so it must come before resetHistory, which starts its
    // walk from HEAD.
    repairDetachedHead( m_repo );
    resetHistory();
    return true;
}


// Replaces the stored commit orders by a new set for the open repository, or by nothing when none
// is open. Since OpenRepo ends with this call, m_history is set whenever a query gets past
// requireRepo.
void GIT_VCS_BRIDGE::resetHistory()
{
    m_history.reset();

    if( !m_repo )
        return;

    m_history = std::make_unique<VCS_HISTORY_ORDERS>( git_repository_path( m_repo ) );

    // The walk starts now, so the window's first page finds it done or on its way.
    git_oid head;

    try
    {
        if( headCommitId( m_repo, head ) )
            m_history->Prepare( head );
    }
    catch( const std::exception& )
    {
        // The history page reports it.
    }

    git_error_clear();
}


using namespace GIT_BRIDGE;


namespace
{
/// One entry of the window's status: the path of its staged side, that of its unstaged side (they
/// differ for a rename in the working folder), libgit2's status bits, and the path libgit2 sorts
/// its entries by.
struct STATUS_ROW
{
    // After "long.txt" was moved to "moved/long.txt" in the folder only, path is "long.txt" while
    // workPath and key are "moved/long.txt". The staged and untracked lists use path, the unstaged
    // list uses workPath.
    std::string path;
    std::string workPath;
    unsigned    bits = 0;
    std::string key;
};


/// Whether libgit2's rename search could pair two entries of aEntries: it pairs a deleted file
/// with an added or untracked one of the same side.
bool renamesPossible( const std::vector<QOGIT_PATH_STATUS>& aEntries )
{
    // The two sides are kept apart. A file removed from the index but still in the folder is a
    // staged deletion and an untracked file, which makes no pair, so no search is needed.
    bool stagedSource = false, stagedTarget = false, workSource = false, workTarget = false;

    for( const QOGIT_PATH_STATUS& entry : aEntries )
    {
        unsigned bits = entry.flags;

        if( bits & GIT_STATUS_IGNORED )
            continue;

        stagedSource = stagedSource || ( bits & GIT_STATUS_INDEX_DELETED );
        stagedTarget = stagedTarget || ( bits & GIT_STATUS_INDEX_NEW );
        workSource = workSource || ( bits & GIT_STATUS_WT_DELETED );
        workTarget = workTarget || ( bits & GIT_STATUS_WT_NEW );
    }

    return ( stagedSource && stagedTarget ) || ( workSource && workTarget );
}


/// The rows of libgit2's status with the window's options (untracked files one by one, renames
/// on both sides, submodules as libgit2 reports them), of aPaths only when given.
std::vector<STATUS_ROW> libraryStatusRows( git_repository* aRepo, const std::vector<std::string>* aPaths )
{
    git_status_options opts = GIT_STATUS_OPTIONS_INIT;
    opts.show = GIT_STATUS_SHOW_INDEX_AND_WORKDIR;
    // Without recursion a new folder would come back as a single entry "fresh/" instead of one
    // entry per file in it.
    opts.flags = GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_RECURSE_UNTRACKED_DIRS
                 | GIT_STATUS_OPT_RENAMES_HEAD_TO_INDEX | GIT_STATUS_OPT_RENAMES_INDEX_TO_WORKDIR;

    // Declared outside the branch because opts only borrows its array, which must stay alive until
    // git_status_list_new has returned.
    std::unique_ptr<PATHSPEC> spec;

    if( aPaths )
    {
        // Exact paths: the library then reads only the folders that lead to them.
        spec = std::make_unique<PATHSPEC>( *aPaths );
        opts.pathspec = spec->m_array;
        // Without this flag the names would be read as patterns: a file "a[1].txt" would match
        // "a1.txt" and not itself.
        opts.flags |= GIT_STATUS_OPT_DISABLE_PATHSPEC_MATCH;
    }

    git_status_list* rawList = nullptr;
    GitErrorThrow( git_status_list_new( &rawList, aRepo, &opts ), "git status" );
    GIT_PTR<git_status_list> list( rawList );

    std::vector<STATUS_ROW> rows;
    size_t                  count = git_status_list_entrycount( list.get() );

    for( size_t i = 0; i < count; ++i )
    {
        const git_status_entry* entry = git_status_byindex( list.get(), i );
        const char*             rawPath = nullptr;

        // The staged side is asked first, and its new name is the one the index holds; an entry
        // without a staged change takes its index-side name from the other delta.
        if( entry->head_to_index )
            rawPath = entry->head_to_index->new_file.path;
        else if( entry->index_to_workdir )
            rawPath = entry->index_to_workdir->old_file.path;

        if( !rawPath )
            continue;

        STATUS_ROW row{ rawPath, rawPath, entry->status, rawPath };

        // For a rename in the working folder the new name differs from the index name; it is the
        // one to show as unstaged and to sort by.
        if( entry->index_to_workdir && entry->index_to_workdir->new_file.path )
            row.workPath = row.key = entry->index_to_workdir->new_file.path;

        rows.push_back( std::move( row ) );
    }

    return rows;
}
} // namespace


// Collects rows from the scan, from libgit2 or from both, then sorts them into three lists by
// their bits. aSource, if given, receives who answered. Both ways must give the same JSON for the
// same repository.
json GitWindowStatus( git_repository* aRepo, bool aUseScan, VCS_STATUS_SOURCE* aSource )
{
    std::vector<STATUS_ROW>        rows;
    std::vector<QOGIT_PATH_STATUS> scanned;
    VCS_STATUS_SOURCE              source = VCS_STATUS_SOURCE::LIBRARY;

    auto typeChanged = []( const QOGIT_PATH_STATUS& aEntry )
    {
        return ( aEntry.flags & ( GIT_STATUS_INDEX_TYPECHANGE | GIT_STATUS_WT_TYPECHANGE ) ) != 0;
    };

    // A scan that returns false or finds a type change is set aside completely, and libgit2 then
    // answers for the whole repository.
    if( aUseScan && QogitScanStatus( aRepo, std::string(), scanned )
        && std::none_of( scanned.begin(), scanned.end(), typeChanged ) )
    {
        std::vector<std::string> candidates;
        unsigned                 pairable = GIT_STATUS_INDEX_DELETED | GIT_STATUS_INDEX_NEW | GIT_STATUS_WT_DELETED
                                            | GIT_STATUS_WT_NEW;

        // The rename search sees only deleted, added and untracked files: libgit2 answers for
        // those paths, the scan for the rest.
        if( renamesPossible( scanned ) )
        {
            source = VCS_STATUS_SOURCE::SCAN_AND_RENAME_SEARCH;

            for( const QOGIT_PATH_STATUS& entry : scanned )
            {
                // An entry goes to libgit2 whole if any one of these bits is set, so an added file
                // that was edited afterwards is taken from there with both its changes.
                if( ( entry.flags & pairable ) && !( entry.flags & GIT_STATUS_IGNORED ) )
                    candidates.push_back( entry.path );
            }

            rows = libraryStatusRows( aRepo, &candidates );
        }
        else
        {
            source = VCS_STATUS_SOURCE::SCAN;
        }

        // Unchanged files come too; they add nothing below.
        size_t next = 0;

        for( QOGIT_PATH_STATUS& entry : scanned )
        {
            if( !entry.flags )
                continue;

            // Both sorted by path.
            while( next < candidates.size() && candidates[next] < entry.path )
                ++next;

            // libgit2 has already answered for this path; adding the scan's entry as well would
            // list a file twice, or show a renamed file as untracked too.
            if( next < candidates.size() && candidates[next] == entry.path )
                continue;

            rows.push_back( { entry.path, entry.path, entry.flags, entry.path } );
        }

        if( !candidates.empty() )
        {
            // The rows from libgit2 stand first and the scan's are appended, so "a.txt" from the
            // scan may follow "dir/z.txt" until this sort. Without candidates the rows are already
            // in path order.
            std::stable_sort( rows.begin(), rows.end(),
                              []( const STATUS_ROW& a, const STATUS_ROW& b ) { return a.key < b.key; } );
        }
    }
    else
    {
        // Clears an error the scan may have left, so that it is not reported as the cause of a
        // failure here.
        git_error_clear();
        rows = libraryStatusRows( aRepo, nullptr );
    }

    if( aSource )
        *aSource = source;

    json result = { { "staged", json::array() }, { "unstaged", json::array() }, { "untracked", json::array() } };

    for( const STATUS_ROW& row : rows )
    {
        unsigned int bits = row.bits;

        if( ( bits & GIT_STATUS_IGNORED ) || isLockFile( row.path ) )
            continue;

        // Tested before the staged bits and ended with continue, so a file removed from the index
        // but still in the folder is listed once, as untracked, and not as a staged deletion too.
        if( bits & GIT_STATUS_WT_NEW )
        {
            // A path ending in '/' is a folder reported as one entry, such as an untracked
            // repository; the list holds files only.
            if( row.path.empty() || row.path.back() != '/' )
                result["untracked"].push_back( row.path );

            continue;
        }

        // 0x1f covers the five index bits, from INDEX_NEW (0x01) to INDEX_TYPECHANGE (0x10).
        if( bits & 0x1f )
            result["staged"].push_back( { { "path", row.path }, { "status", GitStatusWord( bits & 0x1f, true ) } } );

        // 0x8f00 is the four working-folder bits 0x0100 to 0x0800 plus CONFLICTED (0x8000). This
        // is no else branch: a file added and then edited has 0x0101 and appears in both lists.
        if( bits & 0x8f00 )
        {
            result["unstaged"].push_back(
                    { { "path", row.workPath }, { "status", GitStatusWord( bits & 0x8f00, false ) } } );
        }
    }

    return result;
}


json GIT_VCS_BRIDGE::GetStatus()
{
    // Held for the whole query, because OpenRepo frees and replaces m_repo under the same mutex.
    std::lock_guard<std::recursive_mutex> lock( m_repoMutex );
    requireRepo( m_repo );
    return GitWindowStatus( m_repo, true );
}


// Returns one page of the history from HEAD. aSkip and aMaxCount count positions in the stored
// order, not entries returned.
json GIT_VCS_BRIDGE::GetHistory( int aMaxCount, int aSkip )
{
    std::lock_guard<std::recursive_mutex> lock( m_repoMutex );
    requireRepo( m_repo );

    json    commits = json::array();
    git_oid head;

    // An unborn HEAD gives an empty history.
    if( !headCommitId( m_repo, head ) )
        return commits;

    // The reference below points into what orderPtr holds, so orderPtr has to stay in scope for
    // the whole loop.
    VCS_HISTORY_ORDERS::ORDER orderPtr = m_history->Get( head );
    const std::vector<git_oid>& order = *orderPtr;
    // Both ends are clamped: with 10 commits, a skip of 8 and a count of 5 give positions 8 and 9.
    // Negative arguments count as 0, and a skip past the end gives an empty page.
    size_t first = std::min( order.size(), static_cast<size_t>( std::max( 0, aSkip ) ) );
    size_t last = std::min( order.size(), first + static_cast<size_t>( std::max( 0, aMaxCount ) ) );

    for( size_t i = first; i < last; ++i )
    {
        const git_oid& oid = order[i];
        git_commit* rawCommit = nullptr;

        // A commit that cannot be read is left out, so a page can be shorter than aMaxCount before
        // the history ends.
        if( git_commit_lookup( &rawCommit, m_repo, &oid ) != 0 )
            continue;

        GIT_PTR<git_commit> commit( rawCommit );
        std::string         hash = oidText( &oid );
        const char*         rawMessage = git_commit_message( commit.get() );
        std::string         message = rawMessage ? rawMessage : "";
        const git_signature* author = git_commit_author( commit.get() );

        json entry;
        entry["hash"] = hash;
        entry["shortHash"] = hash.substr( 0, 8 );
        // If there is no line break, find returns npos and the whole message becomes the subject.
        entry["subject"] = message.substr( 0, message.find( '\n' ) );
        entry["message"] = message;
        entry["author"] = author && author->name ? author->name : "";
        entry["email"] = author && author->email ? author->email : "";
        entry["date"] = author ? formatLocalTime( author->when.time ) : std::string();

        unsigned int parentCount = git_commit_parentcount( commit.get() );
        json         parents = json::array();

        // Lists two parents at most. For a merge of three, "parents" holds two ids while
        // "parentCount" says 3.
        for( unsigned int p = 0; p < parentCount && p < 2; ++p )
            parents.push_back( oidText( git_commit_parent_id( commit.get(), p ) ) );

        entry["parents"] = parents;
        entry["parentCount"] = parentCount;

        commits.push_back( std::move( entry ) );
    }

    return commits;
}


json GIT_VCS_BRIDGE::GetBranches()
{
    std::lock_guard<std::recursive_mutex> lock( m_repoMutex );
    requireRepo( m_repo );

    std::string    current;
    git_reference* rawHead = nullptr;

    if( git_repository_head( &rawHead, m_repo ) == 0 )
    {
        GIT_PTR<git_reference> head( rawHead );
        current = git_reference_shorthand( head.get() );
    }
    else if( git_repository_head_unborn( m_repo ) != 0 )
    {
        // Before the first commit HEAD names a branch that does not exist yet, so it cannot be
        // resolved. Reading the symbolic reference itself still gives the name: "refs/heads/main"
        // becomes "main".
        git_reference* rawSym = nullptr;

        if( git_reference_lookup( &rawSym, m_repo, "HEAD" ) == 0 )
        {
            GIT_PTR<git_reference> sym( rawSym );
            const char*            target = git_reference_symbolic_target( sym.get() );
            const std::string      prefix = "refs/heads/";

            if( target && std::string( target ).rfind( prefix, 0 ) == 0 )
                current = std::string( target ).substr( prefix.size() );
        }
    }

    json                  local = json::array();
    json                  remote = json::array();
    std::set<std::string> localNames;

    auto eachBranch = [&]( git_branch_t aType, const std::function<void( const std::string& )>& aVisit )
    {
        git_branch_iterator* rawIter = nullptr;

        if( git_branch_iterator_new( &rawIter, m_repo, aType ) != 0 )
            return;

        GIT_PTR<git_branch_iterator> iter( rawIter );
        git_reference*               rawRef = nullptr;
        git_branch_t                 type;

        while( git_branch_next( &rawRef, &type, iter.get() ) == 0 )
        {
            GIT_PTR<git_reference> ref( rawRef );
            const char*            name = nullptr;

            if( git_branch_name( &name, ref.get() ) == 0 && name )
                aVisit( name );
        }
    };

    // Local branches must be gathered first, since the remote pass below leaves out names found in
    // localNames.
    eachBranch( GIT_BRANCH_LOCAL,
                [&]( const std::string& aName )
                {
                    local.push_back( aName );
                    localNames.insert( aName );
                } );

    // A branch without a commit has no reference for the iterator to find, so the current name is
    // added by hand.
    if( !current.empty() && !localNames.count( current ) )
    {
        local.push_back( current );
        localNames.insert( current );
    }

    eachBranch( GIT_BRANCH_REMOTE,
                [&]( const std::string& aName )
                {
                    // Cuts at the first slash only, so "origin/feature/x" becomes "feature/x" and
                    // is hidden if a local branch has that name.
                    size_t      slash = aName.find( '/' );
                    std::string shortName = slash == std::string::npos ? aName : aName.substr( slash + 1 );

                    if( !localNames.count( shortName ) )
                        remote.push_back( aName );
                } );

    return { { "current", current }, { "local", local }, { "remote", remote } };
}


json GIT_VCS_BRIDGE::GetCommitFiles( const std::string& aHash )
{
    std::lock_guard<std::recursive_mutex> lock( m_repoMutex );
    requireRepo( m_repo );

    git_oid oid;
    // Shorter text is accepted here and filled up with zeros, so an abbreviated hash fails only at
    // the lookup below. Callers need to pass the full hash.
    GitErrorThrow( git_oid_fromstrn( &oid, aHash.c_str(), aHash.size() ), "parse commit hash" );

    git_commit* rawCommit = nullptr;
    GitErrorThrow( git_commit_lookup( &rawCommit, m_repo, &oid ), "commit lookup" );
    GIT_PTR<git_commit> commit( rawCommit );

    git_tree* rawTree = nullptr;
    GitErrorThrow( git_commit_tree( &rawTree, commit.get() ), "commit tree" );
    GIT_PTR<git_tree> tree( rawTree );

    // A root commit, or one whose parent cannot be read, is compared with no tree at all.
    GIT_PTR<git_tree> parentTree;

    // A merge is compared with its first parent only, so it shows what the merge brought into that
    // line.
    if( git_commit_parentcount( commit.get() ) > 0 )
    {
        git_commit* rawParent = nullptr;

        if( git_commit_parent( &rawParent, commit.get(), 0 ) == 0 )
        {
            GIT_PTR<git_commit> parent( rawParent );
            git_tree*           rawParentTree = nullptr;

            if( git_commit_tree( &rawParentTree, parent.get() ) == 0 )
                parentTree.reset( rawParentTree );
        }
    }

    git_diff_options opts = GIT_DIFF_OPTIONS_INIT;
    git_diff*        rawDiff = nullptr;
    // A null old tree counts as empty, which makes each file of a root commit appear as added.
    GitErrorThrow( git_diff_tree_to_tree( &rawDiff, m_repo, parentTree.get(), tree.get(), &opts ), "diff trees" );
    GIT_PTR<git_diff> diff( rawDiff );

    json files = json::array();

    for( size_t i = 0; i < git_diff_num_deltas( diff.get() ); ++i )
    {
        const git_diff_delta* delta = git_diff_get_delta( diff.get(), i );
        const char*           word = "modified";

        switch( delta->status )
        {
        case GIT_DELTA_ADDED:   word = "added"; break;
        case GIT_DELTA_DELETED: word = "deleted"; break;
        case GIT_DELTA_RENAMED: word = "renamed"; break;
        case GIT_DELTA_COPIED:  word = "copied"; break;
        default:                break;
        }

        files.push_back( { { "path", delta->new_file.path ? delta->new_file.path : "" },
                           { "oldPath", delta->old_file.path ? delta->old_file.path : "" },
                           { "status", word } } );
    }

    return files;
}


json GIT_VCS_BRIDGE::GetRemotes()
{
    std::lock_guard<std::recursive_mutex> lock( m_repoMutex );
    requireRepo( m_repo );

    json         remotes = json::array();
    git_strarray names = {};

    if( git_remote_list( &names, m_repo ) != 0 )
        return remotes;

    for( size_t i = 0; i < names.count; ++i )
    {
        git_remote* rawRemote = nullptr;

        if( git_remote_lookup( &rawRemote, m_repo, names.strings[i] ) != 0 )
            continue;

        GIT_PTR<git_remote> remote( rawRemote );
        // The URL may be null; the page then gets an empty string, so the field always holds text.
        const char*         url = git_remote_url( remote.get() );
        remotes.push_back( { { "name", names.strings[i] }, { "url", url ? url : "" } } );
    }

    // The names are used until the loop ends, so the array is released only here.
    git_strarray_dispose( &names );
    return remotes;
}


json GIT_VCS_BRIDGE::GetUserConfig()
{
    std::lock_guard<std::recursive_mutex> lock( m_repoMutex );

    json        result = { { "name", "" }, { "email", "" } };
    git_config* rawConfig = nullptr;
    // With a repository open its own settings take precedence over the user's and the system's;
    // without one only the latter are read, so this query works before OpenRepo.
    int         rc = m_repo ? git_repository_config( &rawConfig, m_repo ) : git_config_open_default( &rawConfig );

    if( rc != 0 )
        return result;

    GIT_PTR<git_config> config( rawConfig );

    for( const char* key : { "name", "email" } )
    {
        git_buf buf = GIT_BUF_INIT;

        // A key that is not set leaves the empty string from above; this is no error for the
        // caller.
        if( git_config_get_string_buf( &buf, config.get(), ( std::string( "user." ) + key ).c_str() ) == 0
            && buf.ptr )
        {
            result[key] = std::string( buf.ptr, buf.size );
        }

        git_buf_dispose( &buf );
    }

    return result;
}


// Gives the full id of whatever aRevision names, or aRevision itself when it is empty, unknown or
// no repository is open. For an annotated tag that is the id of the tag object, not of its commit.
std::string GIT_VCS_BRIDGE::ResolveRef( const std::string& aRevision )
{
    std::lock_guard<std::recursive_mutex> lock( m_repoMutex );

    if( aRevision.empty() || !m_repo )
        return aRevision;

    git_object* rawObj = nullptr;

    if( git_revparse_single( &rawObj, m_repo, aRevision.c_str() ) != 0 )
        return aRevision;

    GIT_PTR<git_object> obj( rawObj );
    return oidText( git_object_id( obj.get() ) );
}


// Only parses the text; true does not mean that such an object exists in the repository.
bool GIT_VCS_BRIDGE::ResolveOid( const std::string& aHex, git_oid& aOid )
{
    std::lock_guard<std::recursive_mutex> lock( m_repoMutex );
    return git_oid_fromstrn( &aOid, aHex.c_str(), aHex.size() ) == 0;
}
