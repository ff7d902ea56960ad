/*
 * Wraps libgit2 for project folders: finding and releasing repositories, creating branches, and
 * mapping files to states. GetFileStatus does the main work. It gathers path and flag entries,
 * turns the flags into one state for each path, and returns a map keyed by the working directory
 * plus the relative path. HasChangedFiles reads such a map, while UpdateRemoteStatus refines one
 * that the caller passes in and so depends on the same key form. The handler methods reach the
 * repository through m_common and give empty results when there is none.
 */
#include <qogit_utils.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <thread>

#include <git2.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <qogit_common.h>
#include <qogit_status_scan.h>


// Flags of 0 let libgit2 search upward through the parent folders, so a path deep inside a work
// tree finds its repository. The caller owns the returned handle and must free it; null means that
// none could be opened.
git_repository* QOGIT::PROJECT_GIT_UTILS::GetRepositoryForFile( const char* aPath )
{
    git_repository* repo = nullptr;

    // An empty path would find the repository of the working folder.
    if( !aPath || !*aPath )
        return nullptr;

    if( git_repository_open_ext( &repo, aPath, 0, nullptr ) != 0 )
        return nullptr;

    return repo;
}


namespace
{
// Resolves symlinks. A path that cannot be resolved, such as a missing one, comes back as given,
// so callers always have something to compare.
wxString realPath( const wxString& aPath )
{
    char resolved[PATH_MAX];

    if( !realpath( aPath.fn_str(), resolved ) )
        return aPath;

    return wxString( resolved, wxConvFile );
}


// The closing slash makes prefix tests stop at folder borders: "/a/bc/" does not start with
// "/a/b/", though "/a/bc" starts with "/a/b".
wxString withSep( const wxString& aPath )
{
    return aPath.EndsWith( wxS( "/" ) ) ? aPath : aPath + wxS( "/" );
}
} // namespace


// With project "/link/board" resolving to "/data/repo/board" and work folder "/data/repo", the
// part below is "board/" and the result is "/link/". If both are the same folder, that part is
// empty and the project path returns whole. When the link lies below the work folder, the endings
// may differ and aWorkDir is used instead.
wxString QOGIT::PROJECT_GIT_UTILS::ComputeSymlinkPreservingWorkDir( const wxString& aProjectDir,
                                                                   const wxString& aWorkDir )
{
    wxString realProject = withSep( realPath( aProjectDir ) );
    wxString realWork = withSep( realPath( aWorkDir ) );
    wxString project = withSep( aProjectDir );
    wxString below;

    // The project folder's part below the work folder, cut from the project folder as given.
    if( realProject.StartsWith( realWork, &below ) && project.EndsWith( below ) )
        return project.Left( project.length() - below.length() );

    return withSep( aWorkDir );
}


// The handle is freed and the caller's pointer nulled first, whatever happens later. False
// therefore means only that deleting the folder failed; a missing folder counts as success.
bool QOGIT::PROJECT_GIT_UTILS::RemoveVCS( git_repository*& aRepo, const wxString& aProjectPath, bool aRemoveGitDir,
                                          wxString* aErrors )
{
    if( aRepo )
    {
        git_repository_free( aRepo );
        aRepo = nullptr;
    }

    if( !aRemoveGitDir )
        return true;

    wxString gitDir = withSep( aProjectPath ) + wxS( ".git" );

    if( wxDirExists( gitDir ) && !wxFileName::Rmdir( gitDir, wxPATH_RMDIR_RECURSIVE ) )
    {
        if( aErrors )
            *aErrors = wxString::Format( wxS( "Cannot remove '%s'." ), gitDir );

        return false;
    }

    return true;
}


// Untracked and conflicted files count as changes too. Each call gathers the whole status anew, so
// avoid calling it in a loop.
bool GIT_STATUS_HANDLER::HasChangedFiles()
{
    for( const auto& [path, status] : GetFileStatus() )
    {
        if( status.status != GIT_FILE_STATE_CURRENT && status.status != GIT_FILE_STATE_IGNORED )
            return true;
    }

    return false;
}


// Both sets hold paths relative to the working directory. Paths without an entry in aStates are
// skipped, and entries with a local state such as modified keep it.
void GIT_STATUS_HANDLER::UpdateRemoteStatus( const std::set<wxString>& aLocalChanged,
                                             const std::set<wxString>& aRemoteChanged,
                                             std::map<wxString, FileStatus>& aStates )
{
    wxString workdir = GetWorkingDirectory();

    auto mark = [&]( const std::set<wxString>& aPaths, int aState )
    {
        for( const wxString& path : aPaths )
        {
            auto it = aStates.find( workdir + path );

            if( it != aStates.end() && it->second.status == GIT_FILE_STATE_CURRENT )
                it->second.status = aState;
        }
    };

    // The order matters for a path in both sets: the first call makes it AHEAD, and the second
    // then leaves it alone because it is no longer CURRENT.
    mark( aLocalChanged, GIT_FILE_STATE_AHEAD );
    mark( aRemoteChanged, GIT_FILE_STATE_BEHIND );
}


// Reading consumes: each call removes the newest message, so repeated calls walk back through
// older ones until "No error" is returned.
wxString QOGIT_ERRORS::GetErrorString()
{
    if( m_errors.empty() )
        return wxS( "No error" );

    wxString newest = m_errors.back();
    m_errors.pop_back();
    return newest;
}


// Call this straight after the failing libgit2 call, since a later call on the same thread may
// replace the last error.
void QOGIT_ERRORS::AddGitError( const wxString& aWhat )
{
    const git_error* error = git_error_last();

    if( error && error->message )
        AddErrorString( aWhat + wxS( ": " ) + wxString::FromUTF8( error->message ) );
    else
        AddErrorString( aWhat );
}


// Branches from the commit at HEAD without checking the new branch out. It gives -1 for missing
// arguments or an unreadable HEAD, as in a repository with no commits, and otherwise libgit2's own
// code. The final 0 turns force off, so an existing name is an error. The pointers start as null
// so that the frees at the end work after a partial failure.
int QOGIT::PROJECT_GIT_UTILS::CreateBranch( git_repository* aRepo, const wxString& aName )
{
    git_reference* head = nullptr;
    git_commit*    commit = nullptr;
    git_reference* branch = nullptr;

    if( !aRepo || aName.IsEmpty() || git_repository_head( &head, aRepo ) != 0 )
        return -1;

    int rc = git_commit_lookup( &commit, aRepo, git_reference_target( head ) );

    if( rc == 0 )
        rc = git_branch_create( &branch, aRepo, aName.utf8_string().c_str(), commit, 0 );

    git_reference_free( branch );
    git_commit_free( commit );
    git_reference_free( head );
    return rc;
}


wxString GIT_STATUS_HANDLER::GetWorkingDirectory()
{
    git_repository* repo = m_common ? m_common->GetRepo() : nullptr;
    const char*     workdir = repo ? git_repository_workdir( repo ) : nullptr;

    return workdir ? withSep( wxString::FromUTF8( workdir ) ) : wxString();
}


wxString GIT_STATUS_HANDLER::GetCurrentBranchName()
{
    if( !m_common )
        return wxString();

    m_common->UpdateCurrentBranchInfo();
    return m_common->GetCurrentBranchName();
}


std::map<wxString, FileStatus> GIT_STATUS_HANDLER::GetFileStatus( const wxString& aPathspec )
{
    std::map<wxString, FileStatus> result;
    git_repository*                repo = m_common ? m_common->GetRepo() : nullptr;

    if( !repo || git_repository_is_bare( repo ) )
        return result;

    std::string                    spec = aPathspec.utf8_string();
    std::vector<QOGIT_PATH_STATUS> entries;

    // The library status is tried only if the scan reports failure. When both fail the map is
    // empty, which callers cannot tell from having no entries.
    if( !QogitScanStatus( repo, spec, entries ) && !QogitLibraryStatus( repo, spec, entries ) )
        return result;

    wxString workdir = GetWorkingDirectory();

    // Parts of the map are made on a few threads, then their nodes are moved into one map in
    // order: neither the paths nor the nodes are copied again.
    size_t                                      parts = std::clamp<size_t>( entries.size() / 1500, 1, 4 );
    std::vector<std::map<wxString, FileStatus>> partMaps( parts );

    // Each call writes only to its own map and merely reads the shared entries, so no lock is
    // needed. With 5000 entries there are 3 parts, covering 0-1665, 1666-3332 and 3333-4999.
    auto makePart = [&]( size_t aPart )
    {
        std::map<wxString, FileStatus>& part = partMaps[aPart];
        std::wstring                    wide = workdir.ToStdWstring();
        size_t                          base = wide.size();
        size_t                          last = entries.size() * ( aPart + 1 ) / parts;

        for( size_t i = entries.size() * aPart / parts; i < last; ++i )
        {
            const std::string& path = entries[i].path;
            unsigned           flags = entries[i].flags;
            int                state = GIT_FILE_STATE_CURRENT;

            // Several flags can be set at once and the first match wins. A file added to the index
            // and then deleted from disk is DELETED, while one added and then edited is ADDED.
            if( flags & GIT_STATUS_CONFLICTED )
                state = GIT_FILE_STATE_CONFLICT;
            else if( flags & GIT_STATUS_IGNORED )
                state = GIT_FILE_STATE_IGNORED;
            else if( flags & GIT_STATUS_WT_NEW )
                state = GIT_FILE_STATE_UNTRACKED;
            else if( flags & ( GIT_STATUS_INDEX_DELETED | GIT_STATUS_WT_DELETED ) )
                state = GIT_FILE_STATE_DELETED;
            else if( flags & GIT_STATUS_INDEX_NEW )
                state = GIT_FILE_STATE_ADDED;
            else if( flags & ( GIT_STATUS_INDEX_MODIFIED | GIT_STATUS_WT_MODIFIED | GIT_STATUS_INDEX_RENAMED
                               | GIT_STATUS_WT_RENAMED | GIT_STATUS_INDEX_TYPECHANGE | GIT_STATUS_WT_TYPECHANGE ) )
                state = GIT_FILE_STATE_MODIFIED;

            // Plain ASCII is widened as it is; anything else is read as UTF-8.
            wxString full;

            if( std::all_of( path.begin(), path.end(), []( char c ) { return ( c & 0x80 ) == 0; } ) )
            {
                // Cutting back to the folder prefix drops the previous path but keeps the buffer
                // for reuse.
                wide.resize( base );
                wide.insert( wide.end(), path.begin(), path.end() );
                full.assign( wide.data(), wide.size() );
            }
            else
            {
                full = workdir + wxString::FromUTF8( path );
            }

            // Paths come sorted as the map sorts them, so each goes at the end; a repeated path
            // takes the later state.
            auto it = part.emplace_hint( part.end(), std::piecewise_construct, std::forward_as_tuple( full ),
                                         std::forward_as_tuple() );
            it->second.filePath.swap( full );
            it->second.status = state;
            it->second.gitStatus = flags;
        }
    };

    std::vector<std::thread> threads;

    for( size_t part = 1; part < parts; ++part )
        threads.emplace_back( makePart, part );

    // The calling thread does the first part itself, so a small status starts no threads. The
    // joins must come before the maps are read, and before the locals captured by reference go
    // away.
    makePart( 0 );

    for( std::thread& thread : threads )
        thread.join();

    result.swap( partMaps[0] );

    for( size_t part = 1; part < parts; ++part )
    {
        while( !partMaps[part].empty() )
        {
            auto node = partMaps[part].extract( partMaps[part].begin() );
            auto it = result.insert( result.end(), std::move( node ) );

            // A path already there (the node was kept) takes the later state.
            if( node )
                it->second = node.mapped();
        }
    }

    return result;
}


// The payload must be set as a QOGIT_REPO_MIXIN pointer, because the cast from void* cannot adjust
// a pointer to another class. Without one, GIT_PASSTHROUGH makes libgit2 act as if no callback
// were set.
int credentials_cb( git_credential** aOut, const char* aUrl, const char* aUsernameFromUrl, unsigned int aAllowedTypes,
                    void* aPayload )
{
    auto* mixin = static_cast<QOGIT_REPO_MIXIN*>( aPayload );

    if( !mixin )
        return GIT_PASSTHROUGH;

    return QogitCredentialCallback( aOut, aUrl, aUsernameFromUrl, aAllowedTypes, &mixin->GetCredentials() );
}
