/*
 * Gives libgit2 handles automatic release through std::unique_ptr. The pointer's static type picks
 * the overload, so a GIT_PTR for a type without one here fails to compile once it has to free. The
 * deleter holds no state, and unique_ptr does not call it for null.
 */
#ifndef GIT_HANDLES_H
#define GIT_HANDLES_H

#include <memory>

#include <git2.h>

/// Frees any libgit2 handle with the library's own release call.
struct GIT_FREE
{
    // Locals are destroyed in reverse order, so declare the repository first to free it after the
    // handles opened from it.
    void operator()( git_repository* aHandle ) const { git_repository_free( aHandle ); }
    void operator()( git_index* aHandle ) const { git_index_free( aHandle ); }
    void operator()( git_commit* aHandle ) const { git_commit_free( aHandle ); }
    void operator()( git_tree* aHandle ) const { git_tree_free( aHandle ); }
    void operator()( git_signature* aHandle ) const { git_signature_free( aHandle ); }
    void operator()( git_reference* aHandle ) const { git_reference_free( aHandle ); }
    void operator()( git_object* aHandle ) const { git_object_free( aHandle ); }
    void operator()( git_revwalk* aHandle ) const { git_revwalk_free( aHandle ); }
    void operator()( git_status_list* aHandle ) const { git_status_list_free( aHandle ); }
    void operator()( git_branch_iterator* aHandle ) const { git_branch_iterator_free( aHandle ); }
    void operator()( git_diff* aHandle ) const { git_diff_free( aHandle ); }
    void operator()( git_remote* aHandle ) const { git_remote_free( aHandle ); }
    void operator()( git_config* aHandle ) const { git_config_free( aHandle ); }
    void operator()( git_blob* aHandle ) const { git_blob_free( aHandle ); }
    // Only for entries the caller owns, as from git_tree_entry_bypath; those from
    // git_tree_entry_byindex belong to their tree.
    void operator()( git_tree_entry* aHandle ) const { git_tree_entry_free( aHandle ); }
    void operator()( git_odb* aHandle ) const { git_odb_free( aHandle ); }
    void operator()( git_odb_object* aHandle ) const { git_odb_object_free( aHandle ); }
};

/// An owned libgit2 handle, for example GIT_PTR<git_commit>.
template <typename T>
using GIT_PTR = std::unique_ptr<T, GIT_FREE>;

#endif
