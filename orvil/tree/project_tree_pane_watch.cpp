/*
 * Keeps the project tree in step with the disk while the program runs. A reset puts watches on the
 * project folder and on the folders shown in the tree; each event is then traced to the item of
 * its folder, and items are added, deleted or selected to match. Folders whose children are not
 * loaded get only a fresh listing, and git work is put off through timers. Items that go away are
 * dropped from the pane's lookup tables, and idle time serves resets and activations that had to
 * wait. Resets need a running event loop.
 */
#include <tree/project_tree_pane.h>

#include <stack>

#include <wx/dir.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/fswatcher.h>
#include <wx/log.h>
#include <wx/treectrl.h>

#include <advanced_config.h>
#include <trace_helpers.h>

#include <frame/orvil_manager_frame.h>
#include <tree/project_tree.h>
#include <tree/project_tree_item.h>

namespace
{
/// Raises its creator's flag when an error is logged; records nothing.
class WatcherLogHandler : public wxLog
{
public:
    // aError must outlive the handler, which writes through the pointer on every logged error.
    explicit WatcherLogHandler( bool* aError ) : m_error( aError ) {}

protected:
    void DoLogTextAtLevel( wxLogLevel aLevel, const wxString& aText ) override
    {
        // Warnings and lesser messages leave the flag alone, so they do not count as a failed
        // start.
        if( aLevel == wxLOG_Error || aLevel == wxLOG_FatalError )
            *m_error = true;
    }

private:
    bool* m_error;
};


/// Adds a watch on folder aPath with every event kind, without log messages.
bool addWatch( wxFileSystemWatcherBase* aWatcher, const wxString& aPath )
{
    // wxLogNull silences logging only while it is in scope, so a failure reaches the caller
    // through the return value alone.
    wxLogNull quiet;
    return aWatcher->Add( wxFileName::DirName( aPath ), wxFSW_EVENT_ALL );
}
} // namespace


void PROJECT_TREE_PANE::shutdownFileWatcher()
{
    if( !m_watcher )
        return;

    wxLogNull quiet; // watches of folders that are gone cannot be removed, and need not be
    m_watcher->RemoveAll();
    // The watcher becomes its own event owner again, as it was when constructed, so nothing it
    // sends while being destroyed reaches the pane.
    m_watcher->SetOwner( m_watcher );
    delete m_watcher;
    // onFileSystemEvent tests this pointer, so an event that was already queued for the pane is
    // ignored after the shutdown.
    m_watcher = nullptr;
}


void PROJECT_TREE_PANE::FileWatcherReset()
{
    // The watcher works through the event loop: without one running, the reset waits for it.
    if( !wxEventLoopBase::GetActive() )
    {
        // handleIdle sees this flag and calls the reset again when the loop is running.
        m_watcherNeedReset = true;
        return;
    }

    m_watcherNeedReset = false;

    wxString projectDir =
            GetManagerFrame() ? wxFileName( GetManagerFrame()->GetProjectFileName() ).GetPath() : wxString();

    if( !m_watcher )
    {
        bool       failed = false;
        WatcherLogHandler handler( &failed );
        // The handler lives on the stack, so the previous log target must be back in place before
        // this block is left, also on the early return.
        wxLog*     old = wxLog::SetActiveTarget( &handler );

        m_watcher = new wxFileSystemWatcher();
        m_watcher->SetOwner( this );

        wxLog::SetActiveTarget( old );

        if( failed )
            return;
    }
    else
    {
        wxLogNull quiet;
        // An existing watcher is reused: its old watches go and the folders are added afresh, so
        // folders no longer in the tree are not watched on.
        m_watcher->RemoveAll();
    }

    if( projectDir.IsEmpty() || !addWatch( m_watcher, projectDir ) )
    {
        wxLogTrace( tracePathsAndFiles, wxS( "%s: failed to add '%s'\n" ), wxS( "FileWatcherReset" ), projectDir );
        return;
    }

    if( !m_root.IsOk() )
        return;

    // The limit counts subfolders only, as the project folder was added above: with a limit of 2,
    // the project folder and two subfolders are watched.
    const int                limit = ADVANCED_CFG::GetCfg().m_MaxFilesystemWatchers;
    int                      count = 0;
    bool                     full = false;
    std::stack<wxTreeItemId> stack;
    wxTreeItemId             current = m_root;

    for( ;; )
    {
        wxTreeItemIdValue cookie;

        for( wxTreeItemId child = tree()->GetFirstChild( current, cookie ); child.IsOk();
             child = tree()->GetNextChild( current, cookie ) )
        {
            if( count >= limit )
            {
                full = true;
                break;
            }

            PROJECT_TREE_ITEM* data = itemDataOf( child );

            if( !data || data->GetType() != TREE_FILE_TYPE::DIRECTORY )
                continue;

            const wxString& path = data->GetFileName();

            // The text is matched anywhere in the path, so folders below a ".history" folder are
            // left out as well.
            if( path.Contains( wxS( ".history" ) ) )
                continue;

            wxLogTrace( tracePathsAndFiles, wxS( "%s: add '%s'\n" ), wxS( "FileWatcherReset" ), path );

            if( wxDirExists( path ) && wxIsReadable( path ) && addWatch( m_watcher, path ) )
            {
                ++count;

                // Only folders whose children are loaded have items to walk. A closed folder is
                // still watched itself, so that its listing can be read again when it changes.
                if( data->AreChildrenLoaded() && tree()->GetChildrenCount( child, false ) > 0 )
                    stack.push( child );
            }
        }

        if( full || stack.empty() )
            break;

        // The walk uses its own stack in place of recursion; a folder is on it only if its watch
        // was added, so nothing is watched below a folder that failed.
        current = stack.top();
        stack.pop();
    }

    if( full )
        wxLogTrace( tracePathsAndFiles, wxS( "%s: too many directories to watch\n" ), wxS( "FileWatcherReset" ) );
}


wxTreeItemId PROJECT_TREE_PANE::findDirectoryItem( const wxString& aPath )
{
    if( !m_root.IsOk() )
        return wxTreeItemId();

    // The project folder is matched by its path first and stands for the root item, whatever path
    // the root's own data holds.
    if( GetManagerFrame() && aPath == wxFileName( GetManagerFrame()->GetProjectFileName() ).GetPath() )
        return m_root;

    wxTreeItemId       item = FindItem( aPath );
    PROJECT_TREE_ITEM* data = itemDataOf( item );

    // A path can also belong to a file's item, which is no folder to add to; the caller then gets
    // an invalid id.
    if( item == m_root || ( data && data->GetType() == TREE_FILE_TYPE::DIRECTORY ) )
        return item;

    return wxTreeItemId();
}


void PROJECT_TREE_PANE::onFileSystemEvent( wxFileSystemWatcherEvent& aEvent )
{
    const int changes = wxFSW_EVENT_CREATE | wxFSW_EVENT_DELETE | wxFSW_EVENT_RENAME | wxFSW_EVENT_MODIFY;

    if( !m_watcher || !( aEvent.GetChangeType() & changes ) )
        return;

    const wxFileName& eventPath = aEvent.GetPath();

    if( eventPath.GetFullPath().Contains( wxS( ".history" ) ) )
        return;

    wxString dir = eventPath.GetPath( wxPATH_GET_VOLUME );
    wxString fullPath = eventPath.GetFullPath();

    if( eventPath.GetFullName().IsEmpty() )
    {
        // The event path of a folder can end in a separator, which leaves the file name empty.
        // "/p/lib/" gives "/p/lib" as its folder; cutting once more yields the parent "/p" and the
        // entry "/p/lib", as for a file.
        dir = dir.BeforeLast( '/' );
        fullPath = fullPath.BeforeLast( '/' );
    }

    wxTreeItemId folder = findDirectoryItem( dir );

    // An event in a folder without an item in the tree changes nothing shown, and does not refresh
    // the git status either.
    if( !folder.IsOk() )
        return;

    std::weak_ptr<std::atomic<bool>> alive = m_alive;

    // A repository made or removed in the project folder ("git init" in a terminal) changes what
    // the git layer works on: once the folder has settled, the tree is built again over it, as at
    // a project load.
    if( fullPath.AfterLast( '/' ) == wxS( ".git" ) && wxFileName::DirName( dir ) == wxFileName::DirName( m_treeDir ) )
    {
        wxLogTrace( traceGit, wxS( "Repository of the project folder changed" ) );
        // Starting a running timer starts its delay over, so the many events of one "git init"
        // lead to a single rebuild.
        m_repositoryRescanTimer.StartOnce( REPOSITORY_RESCAN_DELAY_MS );
        return;
    }

    CallAfter(
            [this, alive]()
            {
                auto live = alive.lock();

                // The call runs later from the event loop, so it holds only a weak reference and
                // does nothing once the flag is gone or false.
                if( !live || !*live )
                    return;

                wxLogTrace( traceGit, wxS( "File system event detected, refreshing the git status" ) );
                // Each event starts the 1.5 seconds over: changes at 0 s and 1 s give one refresh
                // at about 2.5 s.
                m_gitStatusTimer.StartOnce( 1500 );
            } );

    // Items of a folder not opened yet are made when it opens: its listing is read again.
    auto opened = [&]( const wxTreeItemId& aFolder ) -> bool
    {
        PROJECT_TREE_ITEM* data = itemDataOf( aFolder );

        // True means the folder's items may be changed now. False means the caller must leave them
        // alone, as they do not exist yet.
        if( aFolder == m_root || !data || data->AreChildrenLoaded() )
        {
            finishPendingFolder( aFolder );
            return true;
        }

        m_readAhead.erase( data->GetFileName() );
        readAhead( { data->GetFileName() } );
        return false;
    };

    auto childWithPath = [&]( const wxTreeItemId& aParent, const wxString& aPath ) -> wxTreeItemId
    {
        auto shown = m_itemsByPath.find( aPath );

        // An item with this path under another parent is no match, so a change in one folder
        // cannot delete an item elsewhere.
        if( shown == m_itemsByPath.end() || tree()->GetItemParent( shown->second ) != aParent )
            return wxTreeItemId();

        return shown->second;
    };

    // A plain modification ends in the default branch: the items stay as they are and only the git
    // refresh started above follows.
    switch( aEvent.GetChangeType() )
    {
    case wxFSW_EVENT_DELETE:
    {
        if( !opened( folder ) )
            break;

        wxTreeItemId gone = childWithPath( folder, fullPath );

        // Deleting the item raises the event handled by onItemDeleted, which clears the lookup
        // tables; they are not touched here.
        if( gone.IsOk() )
            tree()->Delete( gone );

        break;
    }

    case wxFSW_EVENT_RENAME:
    {
        const wxFileName& newPath = aEvent.GetNewPath();
        wxString          newFull = newPath.GetFullPath();

        if( opened( folder ) )
        {
            wxTreeItemId old = childWithPath( folder, fullPath );

            if( old.IsOk() )
                tree()->Delete( old );
        }

        PROJECT_TREE_ITEM* folderData = itemDataOf( folder );

        // The new name is shown only if something exists there now, file or folder, since it may
        // have been moved or removed again before the event arrived.
        if( folderData && wxFileName::Exists( newFull, wxFILE_EXISTS_ANY ) && folderData->GetFileName() != newFull )
        {
            wxTreeItemId newFolder = findDirectoryItem( newPath.GetPath( wxPATH_GET_VOLUME ) );

            if( newFolder.IsOk() && opened( newFolder ) )
            {
                wxTreeItemId added = addItemToProjectTree( newFull, newFolder, nullptr, true );

                if( added.IsOk() )
                {
                    tree()->UnselectAll();
                    tree()->SelectItem( added );
                }
            }
        }

        m_selectNextCreated = false;
        break;
    }

    case wxFSW_EVENT_CREATE:
    {
        // A file made through the pane's own commands is shown and selected wherever it is.
        if( !m_selectNextCreated && !opened( folder ) )
            break;

        wxTreeItemId added = addItemToProjectTree( fullPath, folder, nullptr, true );

        if( m_selectNextCreated && added.IsOk() )
        {
            tree()->UnselectAll();
            tree()->SelectItem( added );
            m_selectNextCreated = false;
        }

        break;
    }

    default:
        break;
    }
}


void PROJECT_TREE_PANE::onItemDeleted( wxTreeEvent& aEvent )
{
    if( PROJECT_TREE_ITEM* data = itemDataOf( aEvent.GetItem() ) )
    {
        auto shown = m_itemsByPath.find( data->GetFileName() );

        // The entry is erased only when it still points at this item; one that by now belongs to
        // another item with the same path must stay.
        if( shown != m_itemsByPath.end() && shown->second == aEvent.GetItem() )
            m_itemsByPath.erase( shown );

        if( data->GetType() == TREE_FILE_TYPE::DIRECTORY )
        {
            std::erase_if( m_pendingFolders,
                           [&]( const PENDING_FOLDER& aPending ) { return aPending.item == aEvent.GetItem(); } );
            m_readAhead.erase( data->GetFileName() );
        }
    }

    // An item that goes is never opened later, nor another one made at its address.
    if( m_pendingActivation && itemDataOf( aEvent.GetItem() ) == m_pendingActivation )
        m_pendingActivation = nullptr;

    aEvent.Skip();
}


void PROJECT_TREE_PANE::handleIdle( wxIdleEvent& aEvent )
{
    aEvent.Skip();

    if( m_watcherNeedReset )
    {
        // A due reset also drops an activation that was waiting.
        m_pendingActivation = nullptr;
        FileWatcherReset();
    }

    if( !m_pendingActivation || !m_root.IsOk() )
        return;

    std::vector<wxTreeItemId> items;
    tree()->collectItems( m_root, items );
    // The root is put in by hand so that it can be activated like the items collected below it.
    items.insert( items.begin(), m_root );

    for( const wxTreeItemId& item : items )
    {
        // The pointer is only compared until an item in the tree is found to own it, and is used
        // after that. Without a match it stays set and the next idle event looks again.
        if( itemDataOf( item ) == m_pendingActivation )
        {
            PROJECT_TREE_ITEM* pending = m_pendingActivation;
            // Cleared before the call, so that an idle event arriving while Activate runs does not
            // start it a second time.
            m_pendingActivation = nullptr;
            pending->Activate( this );
            return;
        }
    }
}
