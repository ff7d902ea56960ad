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

#include <vector>

namespace
{
COMMON_SETTINGS* commonSettings()
{
    return PgmOrNull() ? Pgm().GetCommonSettings() : nullptr;
}


bool gitTracking()
{
    COMMON_SETTINGS* settings = commonSettings();
    return settings && settings->m_GitTrackingEnabled;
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


void PROJECT_TREE_PANE::onRepositoryRescanTimer( wxTimerEvent& aEvent )
{
    wxLogTrace( traceGit, wxS( "onRepositoryRescanTimer: rebuilding the tree over the project's repository" ) );

    // The project may have closed meanwhile: the rebuild then finds none and shows the empty pane.
    ReCreateTreePrj();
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

    // One pass at a time: a request during a pass runs one more pass once it ends.
    int state = m_gitStatusPass.load();

    while( true )
    {
        if( state == GIT_PASS_IDLE && m_gitStatusPass.compare_exchange_weak( state, GIT_PASS_RUNNING ) )
            break;

        if( state == GIT_PASS_RUNNING && m_gitStatusPass.compare_exchange_weak( state, GIT_PASS_AGAIN ) )
            return;

        if( state == GIT_PASS_AGAIN )
            return;
    }

    std::weak_ptr<std::atomic<bool>> alive = m_alive;

    pruneTasks();
    ++m_workCounts.statuses;
    m_gitStatusTasks.push_back( GetOrvilThreadPool()
                                        .submit_task(
                                                [this, common, alive]()
                                                {
                                                    try
                                                    {
                                                        updateGitStatusIconMap( common.get() );
                                                    }
                                                    catch( ... )
                                                    {
                                                        // A failed pass leaves the states as they were.
                                                    }

                                                    if( m_gitStatusPass.exchange( GIT_PASS_IDLE ) != GIT_PASS_AGAIN )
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

    if( settings && settings->m_GitRemoteUpdateMinutes > 0 )
    {
        wxLogTrace( traceGit, wxS( "onGitSyncTimer: Restarting git sync timer" ) );
        m_gitSyncTimer.StartOnce( settings->m_GitRemoteUpdateMinutes * 60000 );
    }
}


void PROJECT_TREE_PANE::updateGitStatusIconMap( QOGIT_COMMON* common )
{
    wxLogTrace( traceGit, wxS( "updateGitStatusIconMap: Updating git status icons" ) );

    if( !gitTracking() || !m_TreeProject )
        return;

    if( !common || !common->GetRepo() )
    {
        wxLogTrace( traceGit, wxS( "updateGitStatusIconMap: No git repository found" ) );
        return;
    }

    std::unique_lock<std::mutex> gitLock( common->GetGitActionMutex(), std::try_to_lock );

    if( !gitLock.owns_lock() )
    {
        wxLogTrace( traceGit, wxS( "updateGitStatusIconMap: Failed to acquire git action mutex" ) );
        return;
    }

    // Again under the mutex: closing the project frees the repository holding it.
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
    auto [localChanged, remoteChanged] = common->GetDifferentFiles();
    handler.UpdateRemoteStatus( localChanged, remoteChanged, states );

    // The GUI thread holds the cache and the status map only briefly, and the pass holds each
    // only for its own step: neither side waits for the other's whole run.
    std::unique_lock<std::mutex> cacheLock( m_treeCacheMutex );

    // Paths of the tree as the repository sees them (through the same link, if any).
    wxString treeDir = m_treeDir;
    wxString repoProjectDir = workdir + pathspec;
    std::vector<std::pair<wxString, int>> found;
    found.reserve( states.size() );

    for( const auto& [path, status] : states )
    {
        wxString relative;
        wxString treePath = path;

        if( path.StartsWith( repoProjectDir, &relative ) && !treeDir.IsEmpty() )
            treePath = treeDir + relative;

        if( m_treeCache.find( treePath ) == m_treeCache.end() )
        {
            wxLogTrace( traceGit, wxS( "File '%s' not found in tree cache" ), treePath );
            continue;
        }

        found.emplace_back( std::move( treePath ), status.status );
    }

    cacheLock.unlock();
    wxString branch = handler.GetCurrentBranchName();
    bool     changed = false;
    auto     handOver = std::make_shared<GIT_STATUS_RESULT>();

    {
        std::lock_guard<std::mutex> statusLock( m_gitStatusMutex );

        // The states come sorted, and so mostly do their tree paths: each goes in next to the last.
        auto next = m_gitStatus.begin();

        for( auto& [treePath, status] : found )
        {
            size_t count = m_gitStatus.size();
            auto   it = m_gitStatus.try_emplace( next, std::move( treePath ), status );

            if( m_gitStatus.size() != count )
            {
                changed = true;
            }
            else if( it->second != status )
            {
                it->second = status;
                changed = true;
            }

            next = std::next( it );
        }

        m_currentBranch = branch;

        if( changed || !m_gitIconsInitialized )
            handOver->states = m_gitStatus;
    }

    wxLogTrace( traceGit, wxS( "updateGitStatusIconMap: Updated git status icons" ) );

    if( changed || !m_gitIconsInitialized )
    {
        // The update carries its own copy: the GUI thread never waits for a pass.
        handOver->branch = branch;
        std::weak_ptr<std::atomic<bool>> alive = m_alive;
        ++m_iconUpdatesQueued;

        CallAfter(
                [this, alive, handOver]()
                {
                    auto live = alive.lock();

                    if( live && *live )
                        updateGitStatusIcons( *handOver );
                } );
    }
}


void PROJECT_TREE_PANE::updateGitStatusIcons( const GIT_STATUS_RESULT& aResult )
{
    wxLogTrace( traceGit, wxS( "updateGitStatusIcons: Updating git status icons" ) );

    if( !gitTracking() || !m_TreeProject )
    {
        wxLogTrace( traceGit, wxS( "updateGitStatusIcons: Git is disabled or tree control is null" ) );
        return;
    }

    wxTreeItemId root = m_TreeProject->GetRootItem();

    if( !root.IsOk() )
        return;

    // Every item below the root; the root's own state is never set.
    std::vector<wxTreeItemId> items;
    m_TreeProject->collectItems( root, items );

    for( const wxTreeItemId& item : items )
    {
        PROJECT_TREE_ITEM* data = itemDataOf( item );

        if( !data )
            continue;

        auto it = aResult.states.find( data->GetFileName() );

        if( it != aResult.states.end() )
            m_TreeProject->SetItemState( item, it->second );
    }

    PROJECT_TREE_ITEM* rootData = itemDataOf( root );

    if( !aResult.branch.IsEmpty() && rootData )
    {
        m_TreeProject->SetItemText( root, wxFileName( rootData->GetFileName() ).GetFullName() + wxS( " [" )
                                                  + aResult.branch + wxS( "]" ) );
        m_gitIconsInitialized = true;
    }

    wxLogTrace( traceGit, wxS( "updateGitStatusIcons: Git status icons updated" ) );
}


std::map<wxString, int> PROJECT_TREE_PANE::GetGitStates()
{
    std::lock_guard<std::mutex> lock( m_gitStatusMutex );
    return m_gitStatus;
}


void PROJECT_TREE_PANE::RunGitStatusUpdate()
{
    updateGitStatusIconMap( m_TreeProject ? m_TreeProject->GetGitCommon() : nullptr );
}
