#include <qogit_utils.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include <git2.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <qogit_common.h>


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
wxString realPath( const wxString& aPath )
{
    char resolved[PATH_MAX];

    if( !realpath( aPath.fn_str(), resolved ) )
        return aPath;

    return wxString( resolved, wxConvFile );
}


wxString withSep( const wxString& aPath )
{
    return aPath.EndsWith( wxS( "/" ) ) ? aPath : aPath + wxS( "/" );
}
} // namespace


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


bool GIT_STATUS_HANDLER::HasChangedFiles()
{
    return !GetFileStatus().empty();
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

    git_status_options options = GIT_STATUS_OPTIONS_INIT;
    options.show = GIT_STATUS_SHOW_INDEX_AND_WORKDIR;
    options.flags = GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_RECURSE_UNTRACKED_DIRS
                    | GIT_STATUS_OPT_EXCLUDE_SUBMODULES;

    std::string spec = aPathspec.utf8_string();
    char*       specs[] = { spec.data() };

    if( !spec.empty() )
    {
        options.pathspec.strings = specs;
        options.pathspec.count = 1;
    }

    git_status_list* list = nullptr;

    if( git_status_list_new( &list, repo, &options ) != 0 )
        return result;

    wxString workdir = GetWorkingDirectory();
    size_t   count = git_status_list_entrycount( list );

    for( size_t i = 0; i < count; ++i )
    {
        const git_status_entry* entry = git_status_byindex( list, i );
        const git_diff_delta*   delta = entry->index_to_workdir ? entry->index_to_workdir : entry->head_to_index;

        if( !delta )
            continue;

        const char* path = delta->new_file.path ? delta->new_file.path : delta->old_file.path;
        unsigned    flags = entry->status;
        int         state = GIT_FILE_STATE_CURRENT;

        if( flags & GIT_STATUS_CONFLICTED )
            state = GIT_FILE_STATE_CONFLICT;
        else if( flags & GIT_STATUS_IGNORED )
            state = GIT_FILE_STATE_NONE;
        else if( flags & GIT_STATUS_WT_NEW )
            state = GIT_FILE_STATE_UNTRACKED;
        else if( flags & ( GIT_STATUS_INDEX_DELETED | GIT_STATUS_WT_DELETED ) )
            state = GIT_FILE_STATE_DELETED;
        else if( flags & GIT_STATUS_INDEX_NEW )
            state = GIT_FILE_STATE_ADDED;
        else if( flags & ( GIT_STATUS_INDEX_MODIFIED | GIT_STATUS_WT_MODIFIED | GIT_STATUS_INDEX_RENAMED
                           | GIT_STATUS_WT_RENAMED | GIT_STATUS_INDEX_TYPECHANGE | GIT_STATUS_WT_TYPECHANGE ) )
            state = GIT_FILE_STATE_MODIFIED;

        FileStatus status;
        status.filePath = workdir + wxString::FromUTF8( path );
        status.status = state;
        status.gitStatus = flags;
        result[status.filePath] = status;
    }

    git_status_list_free( list );
    return result;
}


namespace
{
int fetchProgress( const git_indexer_progress*, void* aPayload )
{
    // A non-zero answer stops the transfer.
    return static_cast<QOGIT_COMMON*>( aPayload )->IsCancelled() ? -1 : 0;
}
} // namespace


bool GIT_PULL_HANDLER::PerformFetch( bool aSkipLock )
{
    if( !m_common )
        return false;

    std::unique_lock<std::mutex> lock( m_common->GetGitActionMutex(), std::defer_lock );

    if( !aSkipLock && !lock.try_lock() )
        return false;

    // Read under the mutex: closing the project frees the repository holding it.
    git_repository* repo = m_common->GetRepo();

    if( !repo )
        return false;

    git_strarray remotes = { nullptr, 0 };

    if( git_remote_list( &remotes, repo ) != 0 )
        return false;

    bool ok = remotes.count > 0;

    for( size_t i = 0; i < remotes.count && ok && !m_common->IsCancelled(); ++i )
    {
        git_remote* remote = nullptr;

        if( git_remote_lookup( &remote, repo, remotes.strings[i] ) != 0 )
        {
            ok = false;
            break;
        }

        git_fetch_options options = GIT_FETCH_OPTIONS_INIT;
        options.callbacks.transfer_progress = fetchProgress;
        options.callbacks.payload = m_common;

        ok = git_remote_fetch( remote, nullptr, &options, nullptr ) == 0;
        git_remote_free( remote );
    }

    git_strarray_dispose( &remotes );
    return ok;
}
