/*
 * Builds and inspects real git repositories for tests through libgit2. Content usually goes from a
 * written file through the index into a tree and then a commit, and commits are passed around as
 * hexadecimal ids. The open repository handle is shared by the methods and freed with the object;
 * other libgit2 objects are freed in the function that obtained them or by its caller. Library
 * errors are reported as test failures without stopping the function.
 */
#include "git_test_repo.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace
{
// Only negative results are errors in libgit2. The failure is non-fatal, so callers carry on with
// the following line.
void check( int aResult, const char* aWhat )
{
    if( aResult < 0 )
    {
        const git_error* err = git_error_last();
        ADD_FAILURE() << aWhat << ": " << ( err && err->message ? err->message : "?" );
    }
}


std::string oidText( const git_oid* aOid )
{
    // One byte more than the 40 hexadecimal digits, for the terminating null.
    char buf[GIT_OID_HEXSZ + 1] = {};
    git_oid_tostr( buf, sizeof( buf ), aOid );
    return buf;
}


git_oid parseOid( const std::string& aHash )
{
    git_oid oid;
    check( git_oid_fromstr( &oid, aHash.c_str() ), "parse id" );
    return oid;
}


// The caller owns the returned commit and must free it; it is null when the lookup failed.
git_commit* lookupCommit( git_repository* aRepo, const std::string& aHash )
{
    git_oid     oid = parseOid( aHash );
    git_commit* commit = nullptr;
    check( git_commit_lookup( &commit, aRepo, &oid ), "commit lookup" );
    return commit;
}


void forceCheckout( git_repository* aRepo )
{
    git_checkout_options opts = GIT_CHECKOUT_OPTIONS_INIT;
    // Local changes are overwritten and untracked files deleted, so the folder matches HEAD
    // afterwards.
    opts.checkout_strategy = GIT_CHECKOUT_FORCE | GIT_CHECKOUT_REMOVE_UNTRACKED;
    check( git_checkout_head( aRepo, &opts ), "checkout" );
}
} // namespace


TEST_REPO::TEST_REPO( bool aBare ) :
        m_repo( nullptr )
{
    git_repository_init_options opts = GIT_REPOSITORY_INIT_OPTIONS_INIT;
    opts.flags = GIT_REPOSITORY_INIT_MKPATH | ( aBare ? GIT_REPOSITORY_INIT_BARE : 0 );
    // Naming the first branch keeps the tests independent of a default branch set in the user's
    // git configuration.
    opts.initial_head = "main";
    check( git_repository_init_ext( &m_repo, PathUtf8().c_str(), &opts ), "init" );
}


TEST_REPO::~TEST_REPO()
{
    git_repository_free( m_repo );
}


void TEST_REPO::Write( const std::string& aPath, const std::string& aText )
{
    fs::path file = fs::path( PathUtf8() ) / aPath;
    fs::create_directories( file.parent_path() );
    // Binary mode keeps line endings as given. The file is closed on return, so a following stage
    // or commit sees the full text.
    std::ofstream out( file, std::ios::binary | std::ios::trunc );
    out << aText;
}


std::string TEST_REPO::Read( const std::string& aPath ) const
{
    std::ifstream in( fs::path( PathUtf8() ) / aPath, std::ios::binary );
    // A missing file reads as empty text; Exists tells the two apart.
    return std::string( std::istreambuf_iterator<char>( in ), std::istreambuf_iterator<char>() );
}


bool TEST_REPO::Exists( const std::string& aPath ) const
{
    return fs::exists( fs::path( PathUtf8() ) / aPath );
}


void TEST_REPO::Remove( const std::string& aPath )
{
    fs::remove( fs::path( PathUtf8() ) / aPath );
}


void TEST_REPO::StageFile( const std::string& aPath )
{
    git_index* index = nullptr;
    check( git_repository_index( &index, m_repo ), "index" );
    check( git_index_add_bypath( index, aPath.c_str() ), "add" );
    check( git_index_write( index ), "write index" );
    git_index_free( index );
}


std::string TEST_REPO::CommitAll( const std::string& aMessage, git_time_t aTime )
{
    git_index* index = nullptr;
    check( git_repository_index( &index, m_repo ), "index" );
    check( git_index_add_all( index, nullptr, GIT_INDEX_ADD_DEFAULT, nullptr, nullptr ), "add all" );
    // Also drops entries whose files were deleted, so removals become part of the commit.
    check( git_index_update_all( index, nullptr, nullptr, nullptr ), "update all" );
    // Saves the index to disk; without this, a later reader of the repository would see the
    // commit's files as staged differently.
    check( git_index_write( index ), "write index" );

    git_oid treeId;
    check( git_index_write_tree( &treeId, index ), "write tree" );
    git_index_free( index );

    git_tree* tree = nullptr;
    check( git_tree_lookup( &tree, m_repo, &treeId ), "tree" );

    git_signature* sig = nullptr;
    check( git_signature_new( &sig, "Test Author", "author@example.com", aTime, 0 ), "signature" );

    git_object*       head = nullptr;
    git_commit*       parent = nullptr;
    const git_commit* parents[1] = {};

    // Before the first commit HEAD points to a branch that does not exist yet. The lookup then
    // fails, parent stays null and a root commit is made.
    if( git_revparse_single( &head, m_repo, "HEAD" ) == 0 )
    {
        check( git_commit_lookup( &parent, m_repo, git_object_id( head ) ), "parent" );
        parents[0] = parent;
    }

    git_oid id;
    check( git_commit_create( &id, m_repo, "HEAD", sig, sig, nullptr, aMessage.c_str(), tree, parent ? 1 : 0,
                              parents ),
           "commit" );

    git_commit_free( parent );
    git_object_free( head );
    git_signature_free( sig );
    git_tree_free( tree );
    return oidText( &id );
}


// Commits the index as it stands, without staging anything, which lets a test build merges by
// naming several parents. The fixed time makes equal content, message and parents give the same
// id.
std::string TEST_REPO::CommitWithParents( const std::string& aMessage, const std::vector<std::string>& aParents )
{
    git_index* index = nullptr;
    check( git_repository_index( &index, m_repo ), "index" );
    git_oid treeId;
    check( git_index_write_tree( &treeId, index ), "write tree" );
    git_index_free( index );

    git_tree* tree = nullptr;
    check( git_tree_lookup( &tree, m_repo, &treeId ), "tree" );

    git_signature* sig = nullptr;
    check( git_signature_new( &sig, "Test Author", "author@example.com", 1000000000, 0 ), "signature" );

    std::vector<git_commit*>       owned;
    std::vector<const git_commit*> parents;

    for( const std::string& hash : aParents )
    {
        owned.push_back( lookupCommit( m_repo, hash ) );
        parents.push_back( owned.back() );
    }

    git_oid id;
    // Updating HEAD requires the first parent to be the current tip, so the order of aParents
    // matters.
    check( git_commit_create( &id, m_repo, "HEAD", sig, sig, nullptr, aMessage.c_str(), tree, parents.size(),
                              parents.data() ),
           "commit" );

    for( git_commit* c : owned )
        git_commit_free( c );

    git_signature_free( sig );
    git_tree_free( tree );
    return oidText( &id );
}


void TEST_REPO::CreateBranch( const std::string& aName, const std::string& aHash )
{
    git_commit*    commit = lookupCommit( m_repo, aHash );
    git_reference* ref = nullptr;
    // The final 1 forces creation, so an existing branch of that name is moved to the commit.
    check( git_branch_create( &ref, m_repo, aName.c_str(), commit, 1 ), "branch" );
    git_reference_free( ref );
    git_commit_free( commit );
}


void TEST_REPO::Checkout( const std::string& aName )
{
    // HEAD must move first, because the checkout takes its content from HEAD.
    check( git_repository_set_head( m_repo, ( "refs/heads/" + aName ).c_str() ), "set head" );
    forceCheckout( m_repo );
}


void TEST_REPO::DetachAt( const std::string& aHash )
{
    git_oid oid = parseOid( aHash );
    check( git_repository_set_head_detached( m_repo, &oid ), "detach" );
    forceCheckout( m_repo );
}


std::string TEST_REPO::Head() const
{
    git_reference* head = nullptr;

    // The lookup does not follow HEAD, so an attached HEAD gives a name such as "refs/heads/main",
    // even before the first commit, and a detached one gives the commit id.
    if( git_reference_lookup( &head, m_repo, "HEAD" ) != 0 )
        return "?";

    std::string result;

    if( git_reference_type( head ) == GIT_REFERENCE_SYMBOLIC )
        result = git_reference_symbolic_target( head );
    else
        result = oidText( git_reference_target( head ) );

    git_reference_free( head );
    return result;
}


std::string TEST_REPO::BranchTip( const std::string& aName ) const
{
    git_reference* ref = nullptr;

    if( git_reference_lookup( &ref, m_repo, ( "refs/heads/" + aName ).c_str() ) != 0 )
        return std::string();

    std::string result = oidText( git_reference_target( ref ) );
    git_reference_free( ref );
    return result;
}


std::vector<std::string> TEST_REPO::IndexPaths() const
{
    std::vector<std::string> paths;
    git_index*               index = nullptr;
    check( git_repository_index( &index, m_repo ), "index" );
    // The 1 forces a reload from disk, so changes written by another process or handle are seen.
    check( git_index_read( index, 1 ), "read index" );

    for( size_t i = 0; i < git_index_entrycount( index ); ++i )
    {
        const git_index_entry* entry = git_index_get_byindex( index, i );

        // Stage 0 is a normal entry; the sides of an unresolved conflict have stages 1 to 3 and
        // are left out.
        if( GIT_INDEX_ENTRY_STAGE( entry ) == 0 )
            paths.push_back( entry->path );
    }

    git_index_free( index );
    return paths;
}


void TEST_REPO::PushAndFetch( const std::string& aName, const std::string& aUrl,
                              const std::vector<std::string>& aBranches )
{
    git_remote* remote = nullptr;

    // An existing remote keeps its configured address; aUrl matters only when the remote is
    // created.
    if( git_remote_lookup( &remote, m_repo, aName.c_str() ) != 0 )
        check( git_remote_create( &remote, m_repo, aName.c_str(), aUrl.c_str() ), "remote" );

    std::vector<std::string> specs;
    std::vector<char*>       pointers;

    // "main" becomes "refs/heads/main:refs/heads/main". Without a leading plus the push is not
    // forced.
    for( const std::string& branch : aBranches )
        specs.push_back( "refs/heads/" + branch + ":refs/heads/" + branch );

    // Pointers are taken only after specs is complete, since a growing vector moves its strings
    // and would leave them dangling.
    for( std::string& spec : specs )
        pointers.push_back( spec.data() );

    git_strarray refspecs = { pointers.data(), pointers.size() };
    check( git_remote_push( remote, &refspecs, nullptr ), "push" );
    // With no refspecs given, the remote's configured ones apply, which brings the remote-tracking
    // branches up to date.
    check( git_remote_fetch( remote, nullptr, nullptr, nullptr ), "fetch" );
    git_remote_free( remote );
}


void TEST_REPO::DeleteBranch( const std::string& aName )
{
    git_reference* ref = nullptr;
    check( git_branch_lookup( &ref, m_repo, aName.c_str(), GIT_BRANCH_LOCAL ), "branch lookup" );
    // libgit2 refuses to delete the branch that HEAD is on. Deleting does not free the handle, so
    // that still follows.
    check( git_branch_delete( ref ), "branch delete" );
    git_reference_free( ref );
}
