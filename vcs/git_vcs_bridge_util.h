#ifndef GIT_VCS_BRIDGE_UTIL_H
#define GIT_VCS_BRIDGE_UTIL_H

// Helpers shared by the sources of GIT_VCS_BRIDGE; callers hold the bridge's lock.

#include <string>
#include <vector>

#include <git2.h>
#include <wx/string.h>

#include <git_handles.h>

namespace GIT_BRIDGE
{
/// libgit2 takes paths as bytes and the file system holds UTF-8, whatever the C library's locale.
std::string toUtf8( const wxString& aText );

/// The 40-digit id.
std::string oidText( const git_oid* aOid );

std::string lastErrorMessage( const char* aFallback );

/// Throws "No repository open" for a null repository.
void requireRepo( git_repository* aRepo );

/// Working directory of the repository with a trailing "/", or "" for a bare one.
std::string workdir( git_repository* aRepo );

GIT_PTR<git_commit> peelToCommit( git_reference* aRef );

/// HEAD's commit, or null when HEAD is unborn or unreadable.
GIT_PTR<git_commit> headCommit( git_repository* aRepo );

/// Checks aTarget out in safe mode, then points HEAD at aRefName. Moving HEAD first would make
/// libgit2 see nothing to change and leave the old commit's files under the new branch. When the
/// checkout fails ("checkout head: ..."), HEAD, index and files are as they were.
void attachHead( git_repository* aRepo, const std::string& aRefName, git_commit* aTarget );

/// Drops index changes that a failed operation left in the repository's shared index object, so
/// later operations see the index file as it is on disk.
void reloadIndex( git_repository* aRepo );

/// A git_strarray over its own copies of the paths, so it stays valid however the paths were
/// passed (a braced list is a temporary gone after the constructor).
struct PATHSPEC
{
    explicit PATHSPEC( std::vector<std::string> aPaths ) : m_paths( std::move( aPaths ) )
    {
        for( std::string& path : m_paths )
            m_pointers.push_back( path.data() );

        m_array.strings = m_pointers.data();
        m_array.count = m_pointers.size();
    }

    PATHSPEC( const PATHSPEC& ) = delete;
    PATHSPEC& operator=( const PATHSPEC& ) = delete;

    std::vector<std::string> m_paths;
    std::vector<char*>       m_pointers;
    git_strarray             m_array;
};
} // namespace GIT_BRIDGE

#endif
