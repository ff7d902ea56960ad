#include <tree/project_tree_pane.h>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/treectrl.h>

#include <common_settings.h>
#include <pgm_base.h>
#include <qogit_common.h>
#include <qogit_utils.h>
#include <thread_pool.h>
#include <trace_helpers.h>

#include <frame/orvil_manager_frame.h>
#include <tree/project_tree.h>
#include <tree/project_tree_item.h>

namespace
{
COMMON_SETTINGS* commonSettings()
{
    return PgmOrNull() ? Pgm().GetCommonSettings() : nullptr;
}


bool gitTracking()
{
    COMMON_SETTINGS* settings = commonSettings();
    return settings && settings->m_System.git_integration;
}
} // namespace


void PROJECT_TREE_PANE::pruneTasks()
{
    auto prune = []( std::vector<std::shared_future<void>>& aTasks )
    {
        std::erase_if( aTasks,
                       []( const std::shared_future<void>& aTask )
                       {
                           return !aTask.valid()
                                  || aTask.wait_for( std::chrono::seconds( 0 ) ) == std::future_status::ready;
                       } );
    };

    prune( m_gitSyncTasks );
    prune( m_gitStatusTasks );
}


void PROJECT_TREE_PANE::onGitStatusTimer( wxTimerEvent& aEvent )
{
    wxLogTrace( traceGit, wxS( "onGitStatusTimer" ) );

    if( !gitTracking() )
        return;

    if( m_TreeProject )
        gitStatusTimerHandler();
}


void PROJECT_TREE_PANE::gitStatusTimerHandler()
{
    if( !m_TreeProject || !m_TreeProject->GetGitCommon() )
        return;

    if( m_TreeProject->GetGitCommon()->IsCancelled() )
        return;

    updateTreeCache();

    // The task keeps the git state it was started for, whatever the tree holds meanwhile.
    std::shared_ptr<QOGIT_COMMON> common = m_TreeProject->GetSharedGitCommon();

    pruneTasks();
    ++m_workCounts.statuses;
    m_gitStatusTasks.push_back( GetOrvilThreadPool().submit_task(
                                                          [this, common]()
                                                          {
                                                              updateGitStatusIconMap( common.get() );
                                                          } )
                                        .share() );
}


void PROJECT_TREE_PANE::onGitSyncTimer( wxTimerEvent& aEvent )
{
    wxLogTrace( traceGit, wxS( "onGitSyncTimer" ) );

    if( !gitTracking() || !m_TreeProject )
        return;

    std::shared_ptr<QOGIT_COMMON>    common = m_TreeProject->GetSharedGitCommon();
    std::weak_ptr<std::atomic<bool>> alive = m_alive;

    pruneTasks();
    ++m_workCounts.fetches;
    m_gitSyncTasks.push_back( GetOrvilThreadPool()
                                      .submit_task(
                                              [this, common, alive]()
                                              {
                                                  if( !common || !common->GetRepo() )
                                                  {
                                                      wxLogTrace( traceGit,
                                                                  wxS( "onGitSyncTimer: No git repository found" ) );
                                                      return;
                                                  }

                                                  if( common->IsCancelled() )
                                                  {
                                                      wxLogTrace( traceGit, wxS( "onGitSyncTimer: Cancelled" ) );
                                                      return;
                                                  }

                                                  GIT_PULL_HANDLER handler( common.get() );
                                                  handler.PerformFetch();

                                                  if( common->IsCancelled() )
                                                      return;

                                                  CallAfter(
                                                          [this, alive]()
                                                          {
                                                              auto live = alive.lock();

                                                              if( live && *live )
                                                                  gitStatusTimerHandler();
                                                          } );
                                              } )
                                      .share() );

    COMMON_SETTINGS* settings = commonSettings();

    if( settings && settings->m_System.git_update_interval > 0 )
    {
        wxLogTrace( traceGit, wxS( "onGitSyncTimer: Restarting git sync timer" ) );
        m_gitSyncTimer.StartOnce( settings->m_System.git_update_interval * 60000 );
    }
}


void PROJECT_TREE_PANE::updateGitStatusIconMap( QOGIT_COMMON* common )
{
    std::unique_lock<std::mutex> statusLock( m_gitStatusMutex, std::try_to_lock );

    if( !statusLock.owns_lock() )
        return;

    std::unique_lock<std::mutex> cacheLock( m_treeCacheMutex, std::try_to_lock );

    if( !cacheLock.owns_lock() )
        return;

    if( !common )
        return;

    std::unique_lock<std::mutex> gitLock( common->GetGitActionMutex(), std::try_to_lock );

    if( !gitLock.owns_lock() )
    {
        wxLogTrace( traceGit, wxS( "updateGitStatusIconMap: Failed to acquire git action mutex" ) );
        return;
    }

    // Read under the mutex: closing the project frees the repository holding it.
    if( !common->GetRepo() )
    {
        wxLogTrace( traceGit, wxS( "updateGitStatusIconMap: No git repository found" ) );
        return;
    }

    if( common->IsCancelled() )
    {
        wxLogTrace( traceGit, wxS( "updateGitStatusIconMap: Cancelled" ) );
        return;
    }

    GIT_STATUS_HANDLER handler( common );
    wxString           workdir = handler.GetWorkingDirectory();
    wxString           projectDir = common->GetProjectDir();
    wxString           pathspec;

    // The project's folder below the work folder, seen as the repository sees it.
    if( !projectDir.IsEmpty() && projectDir.StartsWith( workdir, &pathspec ) && !pathspec.IsEmpty()
        && !pathspec.EndsWith( wxS( "/" ) ) )
    {
        pathspec += wxS( "/" );
    }

    std::map<wxString, FileStatus> states = handler.GetFileStatus( pathspec );

    // Paths of the tree as the repository sees them (through the same link, if any).
    wxString treeDir;

    if( ORVIL_MANAGER_FRAME* frame = GetManagerFrame() )
        treeDir = wxFileName( frame->GetProjectFileName() ).GetPathWithSep();

    wxString repoProjectDir = workdir + pathspec;

    for( const auto& [path, item] : m_treeCache )
    {
        wxString relative;
        int      state = GIT_FILE_STATE_CURRENT;

        if( path.StartsWith( treeDir, &relative ) )
        {
            auto it = states.find( repoProjectDir + relative );

            if( it != states.end() )
                state = it->second.status;
        }

        m_gitStatus[path] = state;
    }

    std::weak_ptr<std::atomic<bool>> alive = m_alive;

    CallAfter(
            [this, alive]()
            {
                auto live = alive.lock();

                if( live && *live )
                    updateGitStatusIcons();
            } );
}


void PROJECT_TREE_PANE::updateGitStatusIcons()
{
    std::unique_lock<std::mutex> statusLock( m_gitStatusMutex, std::try_to_lock );

    if( !statusLock.owns_lock() )
    {
        m_gitStatusTimer.StartOnce( 500 );
        return;
    }

    std::unique_lock<std::mutex> cacheLock( m_treeCacheMutex, std::try_to_lock );

    if( !cacheLock.owns_lock() )
    {
        m_gitStatusTimer.StartOnce( 500 );
        return;
    }

    // Items deleted since the cache was filled: their ids are gone, the paths are not.
    if( m_cacheGeneration != m_treeGeneration )
        fillTreeCache();

    for( const auto& [path, state] : m_gitStatus )
    {
        auto it = m_treeCache.find( path );

        if( it == m_treeCache.end() || !it->second.IsOk() || it->second == m_root )
            continue;

        PROJECT_TREE_ITEM* data = itemDataOf( it->second );

        // The cache may name an item that has gone since.
        if( !data || data->GetFileName() != path || data->GetType() == TREE_FILE_TYPE::DIRECTORY )
            continue;

        m_TreeProject->SetItemState( it->second, state );
    }

    m_gitIconsInitialized = true;
}


std::map<wxString, int> PROJECT_TREE_PANE::GetGitStates()
{
    std::lock_guard<std::mutex> lock( m_gitStatusMutex );
    return m_gitStatus;
}
