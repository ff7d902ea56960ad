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
#include <tree/tree_folder_states.h>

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
    prune( m_readAheadTasks );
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

    // The task keeps the git state it was started for, whatever the tree holds meanwhile.
    std::shared_ptr<QOGIT_COMMON> common = m_TreeProject->GetSharedGitCommon();

    // A pass that starts now, or runs once more after this one, reads the files after anything
    // the armed timer was to look at: it is not needed any more.
    m_gitStatusTimer.Stop();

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
    wxString                         treeDir = m_treeDir;
    unsigned                         build = m_buildGeneration.load();

    pruneTasks();
    ++m_workCounts.statuses;
    m_gitStatusTasks.push_back( GetOrvilThreadPool()
                                        .submit_task(
                                                [this, common, alive, treeDir, build]()
                                                {
                                                    try
                                                    {
                                                        updateGitStatusIconMap( common.get(), treeDir, build );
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


void PROJECT_TREE_PANE::updateGitStatusIconMap( QOGIT_COMMON* common, const wxString& aTreeDir, unsigned aBuild )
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

    // Paths as the tree shows them (through the same link, if any); a folder that git reports
    // whole (ignored) is the folder's own path. Every file is kept, shown or not: folders not
    // opened yet get their items later, and folders show what lies below them.
    wxString repoProjectDir = workdir + pathspec;
    bool     samePaths = aTreeDir.IsEmpty() || aTreeDir == repoProjectDir;
    auto     fresh = std::make_shared<std::map<wxString, int>>();

    // Each path is taken over from the status map, not copied.
    while( !states.empty() )
    {
        auto     node = states.extract( states.begin() );
        wxString treePath = std::move( node.key() );

        if( !samePaths && treePath.StartsWith( repoProjectDir ) )
            treePath.replace( 0, repoProjectDir.length(), aTreeDir );

        if( treePath.length() > 1 && treePath.Last() == '/' )
            treePath.RemoveLast();

        fresh->emplace_hint( fresh->end(), std::move( treePath ), node.mapped().status );
    }

    for( auto& [folder, state] : RollUpFolderStates( *fresh, aTreeDir ) )
        fresh->try_emplace( folder, state );

    wxString branch = handler.GetCurrentBranchName();
    auto     handOver = std::make_shared<GIT_STATUS_RESULT>();
    bool     changed = false;

    // The first result for the icons sets every item: it needs no list of changes.
    handOver->whole = !m_gitIconsInitialized;

    // The states before are let go after the lock, on this thread.
    GIT_STATES previous;

    {
        // Held only to swap the states: the GUI thread never waits for this pass.
        std::lock_guard<std::mutex> statusLock( m_gitStatusMutex );

        if( aBuild != m_buildGeneration.load() )
            return;

        static const std::map<wxString, int> none;
        const std::map<wxString, int>&       before = m_gitStatus ? *m_gitStatus : none;

        // Both maps are sorted: one walk finds what is new or different.
        auto old = before.begin();

        for( auto it = fresh->begin(); !handOver->whole && it != fresh->end(); ++it )
        {
            while( old != before.end() && old->first < it->first )
                ++old;

            if( old == before.end() || old->first != it->first || old->second != it->second )
                handOver->changed.emplace_back( it->first, it->second );
        }

        changed = !handOver->changed.empty();
        previous = std::move( m_gitStatus );
        m_gitStatus = fresh;
        m_currentBranch = branch;
    }

    wxLogTrace( traceGit, wxS( "updateGitStatusIconMap: Updated git status icons" ) );

    if( changed || handOver->whole )
    {
        // The update carries the states themselves: the GUI thread needs no lock for them.
        handOver->states = fresh;
        handOver->branch = branch;
        handOver->build = aBuild;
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

    if( !root.IsOk() || aResult.build != m_buildGeneration.load() )
        return;

    releaseStates( m_shownStates );
    m_shownStates = aResult.states;

    // Only the items there are, from whichever side is smaller; the root's own state is never set.
    if( !aResult.whole && aResult.changed.size() <= m_itemsByPath.size() )
    {
        for( const auto& [path, state] : aResult.changed )
        {
            auto item = m_itemsByPath.find( path );

            if( item != m_itemsByPath.end() && item->second != root )
                m_TreeProject->SetItemState( item->second, state );
        }
    }
    else
    {
        for( const auto& [path, item] : m_itemsByPath )
        {
            auto state = aResult.states->find( path );

            if( state != aResult.states->end() && item != root )
                m_TreeProject->SetItemState( item, state->second );
        }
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


void PROJECT_TREE_PANE::releaseStates( GIT_STATES& aStates )
{
    // States of a large project take a while to free: a worker does it.
    if( aStates )
        GetOrvilThreadPool().detach_task( [states = std::move( aStates )]() mutable { states.reset(); } );

    aStates.reset();
}


std::map<wxString, int> PROJECT_TREE_PANE::GetGitStates()
{
    std::lock_guard<std::mutex> lock( m_gitStatusMutex );
    return m_gitStatus ? *m_gitStatus : std::map<wxString, int>();
}


void PROJECT_TREE_PANE::RunGitStatusUpdate()
{
    updateGitStatusIconMap( m_TreeProject ? m_TreeProject->GetGitCommon() : nullptr, m_treeDir,
                            m_buildGeneration.load() );
}
