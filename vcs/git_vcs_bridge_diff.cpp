// The diff operations of GIT_VCS_BRIDGE: text diffs between commits, the index and the working
// copy, and a file's bytes at a commit.
#include <git_vcs_bridge.h>

#include <stdexcept>

#include <git2.h>
#include <nlohmann/json.hpp>

#include "git_vcs_bridge_util.h"

using json = nlohmann::json;
using namespace GIT_BRIDGE;

namespace
{
/// The tree of the commit aRevision names; null for an empty text or anything that is no commit.
GIT_PTR<git_tree> CommitTreeOf( git_repository* aRepo, const std::string& aRevision )
{
    if( aRevision.empty() )
        return nullptr;

    git_object* rawObj = nullptr;

    if( git_revparse_single( &rawObj, aRepo, aRevision.c_str() ) != 0 )
        return nullptr;

    GIT_PTR<git_object> obj( rawObj );
    git_commit*         rawCommit = nullptr;

    if( git_commit_lookup( &rawCommit, aRepo, git_object_id( obj.get() ) ) != 0 )
        return nullptr;

    GIT_PTR<git_commit> commit( rawCommit );
    git_tree*           rawTree = nullptr;

    if( git_commit_tree( &rawTree, commit.get() ) != 0 )
        return nullptr;

    return GIT_PTR<git_tree>( rawTree );
}


std::string blobBytes( git_repository* aRepo, const git_oid* aId )
{
    git_blob* rawBlob = nullptr;

    if( git_blob_lookup( &rawBlob, aRepo, aId ) != 0 )
        return std::string();

    GIT_PTR<git_blob> blob( rawBlob );
    return std::string( static_cast<const char*>( git_blob_rawcontent( blob.get() ) ),
                        static_cast<size_t>( git_blob_rawsize( blob.get() ) ) );
}


/// The bytes of aPath in aTree; empty for a null tree or a missing path.
std::string ReadTreeFile( git_repository* aRepo, git_tree* aTree, const std::string& aPath )
{
    if( !aTree )
        return std::string();

    git_tree_entry* rawEntry = nullptr;

    if( git_tree_entry_bypath( &rawEntry, aTree, aPath.c_str() ) != 0 )
        return std::string();

    GIT_PTR<git_tree_entry> entry( rawEntry );
    return blobBytes( aRepo, git_tree_entry_id( entry.get() ) );
}


/// The bytes of aPath's stage-0 index entry; empty when there is none.
std::string ReadIndexFile( git_repository* aRepo, const std::string& aPath )
{
    git_index* rawIndex = nullptr;

    if( git_repository_index( &rawIndex, aRepo ) != 0 )
        return std::string();

    GIT_PTR<git_index>     index( rawIndex );
    const git_index_entry* entry = git_index_get_bypath( index.get(), aPath.c_str(), 0 );
    return entry ? blobBytes( aRepo, &entry->id ) : std::string();
}


int AppendPatchLine( const git_diff_delta*, const git_diff_hunk*, const git_diff_line* aLine, void* aPayload )
{
    std::string& patch = *static_cast<std::string*>( aPayload );

    if( aLine->origin == '+' || aLine->origin == '-' || aLine->origin == ' ' )
        patch += aLine->origin;

    patch.append( aLine->content, aLine->content_len );
    return 0;
}


/// The whole of aText as an added file.
std::string newFilePatch( const std::string& aPath, const std::string& aText )
{
    size_t lines = 0;

    for( char c : aText )
        lines += c == '\n';

    if( aText.back() != '\n' )
        ++lines;

    std::string patch = "--- /dev/null\n+++ b/" + aPath + "\n@@ -0,0 +1," + std::to_string( lines ) + " @@\n";
    size_t      start = 0;

    while( start < aText.size() )
    {
        size_t end = aText.find( '\n', start );

        if( end == std::string::npos )
            end = aText.size();

        patch += "+" + aText.substr( start, end - start ) + "\n";
        start = end + 1;
    }

    return patch;
}
} // namespace


json GIT_VCS_BRIDGE::GetTextDiff( const std::string& aOldCommit, const std::string& aNewCommit,
                                  const std::string& aPath )
{
    std::lock_guard<std::recursive_mutex> lock( m_repoMutex );
    requireRepo( m_repo );

    git_diff_options options = GIT_DIFF_OPTIONS_INIT;
    PATHSPEC         pathspec( { aPath } );
    options.pathspec = pathspec.m_array;

    git_diff*         rawDiff = nullptr;
    GIT_PTR<git_tree> oldTree;
    GIT_PTR<git_tree> newTree;
    std::string       oldContent;
    std::string       newContent;

    if( aNewCommit == "INDEX" )
    {
        oldTree = CommitTreeOf( m_repo, aOldCommit.empty() ? std::string( "HEAD" ) : aOldCommit );
        GitErrorThrow( git_diff_tree_to_index( &rawDiff, m_repo, oldTree.get(), nullptr, &options ),
                       "diff tree to index" );
        oldContent = ReadTreeFile( m_repo, oldTree.get(), aPath );
        newContent = ReadIndexFile( m_repo, aPath );
    }
    else if( aNewCommit.empty() && aOldCommit == "INDEX" )
    {
        GitErrorThrow( git_diff_index_to_workdir( &rawDiff, m_repo, nullptr, &options ), "diff index to workdir" );
        oldContent = ReadIndexFile( m_repo, aPath );
        newContent = ReadWorkdirFile( *this, aPath );
    }
    else if( aNewCommit.empty() )
    {
        oldTree = CommitTreeOf( m_repo, aOldCommit );
        options.flags |= GIT_DIFF_INCLUDE_UNTRACKED;
        GitErrorThrow( git_diff_tree_to_workdir( &rawDiff, m_repo, oldTree.get(), &options ), "diff tree to workdir" );
        oldContent = ReadTreeFile( m_repo, oldTree.get(), aPath );
        newContent = ReadWorkdirFile( *this, aPath );
    }
    else
    {
        oldTree = CommitTreeOf( m_repo, aOldCommit );
        newTree = CommitTreeOf( m_repo, aNewCommit );
        GitErrorThrow( git_diff_tree_to_tree( &rawDiff, m_repo, oldTree.get(), newTree.get(), &options ),
                       "diff trees" );
        oldContent = ReadTreeFile( m_repo, oldTree.get(), aPath );
        newContent = ReadTreeFile( m_repo, newTree.get(), aPath );
    }

    GIT_PTR<git_diff> diff( rawDiff );

    if( oldContent.find( '\0' ) != std::string::npos || newContent.find( '\0' ) != std::string::npos )
        return { { "filePath", aPath }, { "isBinary", true } };

    std::string patch;
    git_diff_print( diff.get(), GIT_DIFF_FORMAT_PATCH, AppendPatchLine, &patch );

    if( patch.find( "@@" ) == std::string::npos && oldContent.empty() && !newContent.empty() )
        patch = newFilePatch( aPath, newContent );

    return { { "filePath", aPath }, { "patch", patch }, { "oldContent", oldContent }, { "newContent", newContent } };
}


std::string GIT_VCS_BRIDGE::GetFileAtCommit( const std::string& aCommit, const std::string& aPath )
{
    std::lock_guard<std::recursive_mutex> lock( m_repoMutex );
    requireRepo( m_repo );

    git_oid oid;
    GitErrorThrow( git_oid_fromstrn( &oid, aCommit.c_str(), aCommit.size() ), "parse oid" );

    git_commit* rawCommit = nullptr;
    GitErrorThrow( git_commit_lookup( &rawCommit, m_repo, &oid ), "commit lookup" );
    GIT_PTR<git_commit> commit( rawCommit );

    git_tree* rawTree = nullptr;
    GitErrorThrow( git_commit_tree( &rawTree, commit.get() ), "commit tree" );
    GIT_PTR<git_tree> tree( rawTree );

    git_tree_entry* rawEntry = nullptr;
    GitErrorThrow( git_tree_entry_bypath( &rawEntry, tree.get(), aPath.c_str() ), "tree entry" );
    GIT_PTR<git_tree_entry> entry( rawEntry );

    git_blob* rawBlob = nullptr;
    GitErrorThrow( git_blob_lookup( &rawBlob, m_repo, git_tree_entry_id( entry.get() ) ), "blob lookup" );
    GIT_PTR<git_blob> blob( rawBlob );

    return std::string( static_cast<const char*>( git_blob_rawcontent( blob.get() ) ),
                        static_cast<size_t>( git_blob_rawsize( blob.get() ) ) );
}
