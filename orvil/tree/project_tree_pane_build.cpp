/*
 * Fills the project tree and finds items in it, reading folders off the GUI thread. A listing
 * arrives either through readAhead, for folders shown but not opened, or through startFolderRead,
 * for one being opened; both end in m_readAhead, from which loadFolder queues a PENDING_FOLDER
 * whose entries insertPending turns into items run by run. Workers get copies of filters and rules
 * and hand results back with CallAfter, so the maps and the tree control are touched on the GUI
 * thread. A rebuild raises m_buildGeneration through forgetItems, and results carrying an older
 * number are dropped.
 */
#include <tree/project_tree_pane.h>

#include <chrono>
#include <future>

#include <git2.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stopwatch.h>
#include <wx/translation.h>
#include <wx/treectrl.h>

#include <common_settings.h>
#include <file_ext.h>
#include <paths.h>
#include <pgm_base.h>
#include <project.h>
#include <project_file.h>
#include <qogit_common.h>
#include <qogit_utils.h>
#include <qoplatform/io.h>
#include <settings_manager.h>
#include <thread_pool.h>
#include <trace_helpers.h>

#include <frame/orvil_manager_frame.h>
#include <tree/project_tree.h>
#include <tree/project_tree_item.h>
#include <tree/tree_folder_listing.h>

namespace
{
// False also when there is no program object or no common settings, so a pane running without them
// gets no repository.
bool gitEnabled()
{
    COMMON_SETTINGS* settings = PgmOrNull() ? Pgm().GetCommonSettings() : nullptr;
    return settings && settings->m_GitTrackingEnabled;
}


/// How long an opening waits for a folder's listing before it fills the folder in later.
constexpr long TREE_READ_WAIT_MS = 50;
} // namespace


// Compares extensions only and returns names without folder or extension, in directory order. A
// folder with both the legacy and the current project file of "amp" yields "amp" twice, which does
// no harm to the membership test it serves. aDir must be open.
std::vector<wxString> PROJECT_TREE_PANE::projectNamesInDir( const wxDir& aDir )
{
    std::vector<wxString> names;
    wxString              name;

    for( bool more = aDir.GetFirst( &name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN ); more;
         more = aDir.GetNext( &name ) )
    {
        wxFileName fn( name );

        if( fn.GetExt() == wxString( FILEEXT::LegacyProjectFileExtension )
            || fn.GetExt() == wxString( FILEEXT::ProjectFileExtension ) )
        {
            names.push_back( fn.GetName() );
        }
    }

    return names;
}


// Adds one path that may have appeared after its folder was listed. The parent is filled in
// completely first, then the path passes the dot-file, name, project and schematic checks, and at
// last it goes in at its sorted place through insertEntry. A path that already has an item gets
// that item back, so repeated calls add nothing.
wxTreeItemId PROJECT_TREE_PANE::addItemToProjectTree( const wxString& aPath, const wxTreeItemId& aParent,
                                                      std::vector<wxString>* aProjectNames, bool aRecurse )
{
    if( QOPLATFORM::IO::IsDotFile( aPath ) )
        return wxTreeItemId();

    // A folder shows all of its entries or none: one not opened yet is filled in first.
    PROJECT_TREE_ITEM* parentData = itemDataOf( aParent );

    // The root's record is of kind PROJECT, not DIRECTORY, so the test below would not load it. If
    // its listing is still being read, it is waited for here; otherwise that listing would later
    // add a second item for aPath.
    if( aParent == m_root && m_folderReads.count( m_treeDir.BeforeLast( '/' ) ) )
        loadFolder( m_root, m_treeDir.BeforeLast( '/' ), true );

    if( parentData && parentData->GetType() == TREE_FILE_TYPE::DIRECTORY )
        loadFolder( aParent, parentData->GetFileName(), true );
    else
        finishPendingFolder( aParent );

    // Looked up only after the parent is filled in, because that step may itself have made the
    // item.
    auto shown = m_itemsByPath.find( aPath );

    if( shown != m_itemsByPath.end() )
        return shown->second;

    wxFileName     fn( aPath );
    TREE_FILE_TYPE type = TREE_FILE_TYPE::DIRECTORY;

    // Folders skip the name filter and keep the kind DIRECTORY; the filter and the kind lookup
    // apply to everything else.
    if( !wxDirExists( aPath ) )
    {
        // Compiled once from m_filters and kept for the GUI thread. The reading threads compile
        // their own from a copy of the patterns.
        if( !m_nameFilter )
            m_nameFilter = std::make_unique<TREE_NAME_FILTER>( m_filters );

        for( const wxString& invalid : m_nameFilter->Invalid() )
            wxFAIL_MSG( wxString::Format( wxS( "Regex %s failed to compile." ), invalid ) );

        if( !m_nameFilter->Admits( fn.GetFullName() ) )
            return wxTreeItemId();

        type = TreeFileTypeOf( aPath );
    }

    wxString   name = fn.GetFullName();
    wxFileName project( GetManagerFrame() ? GetManagerFrame()->GetProjectFileName() : wxString() );
    git_repository* repo = tree()->GetGitCommon()->GetRepo();

    // The root already stands for the open project, so its legacy file, compared without regard to
    // case, gets no item of its own.
    if( type == TREE_FILE_TYPE::LEGACY_PROJECT && fn.GetName().CmpNoCase( project.GetName() ) == 0 )
        return wxTreeItemId();

    // Outside git only the schematics named after a project of their folder are shown.
    if( !repo
        && ( fn.GetExt() == wxString( FILEEXT::LegacySchematicFileExtension )
             || fn.GetExt() == wxString( FILEEXT::OrvilSchematicFileExtension ) ) )
    {
        // Declared outside the block below because aProjectNames may point to it until the search
        // is done.
        std::vector<wxString> read;

        if( !aProjectNames )
        {
            if( !parentData )
                return wxTreeItemId();

            wxDir dir( parentData->GetDir() );

            if( dir.IsOpened() )
                read = projectNamesInDir( dir );

            aProjectNames = &read;
        }

        if( std::find( aProjectNames->begin(), aProjectNames->end(), fn.GetName() ) == aProjectNames->end() )
            return wxTreeItemId();
    }

    // Legacy and current forms of one name: the current one is shown.
    int kind = static_cast<int>( type );

    if( kind >= 1 && kind <= 4 )
    {
        // Collected first and deleted after the loop, since deleting a child during the walk would
        // upset the cookie that GetNextChild goes by.
        std::vector<wxTreeItemId> doomed;
        wxTreeItemIdValue         cookie;

        for( wxTreeItemId child = tree()->GetFirstChild( aParent, cookie ); child.IsOk();
             child = tree()->GetNextChild( aParent, cookie ) )
        {
            PROJECT_TREE_ITEM* data = itemDataOf( child );

            if( !data || wxFileName( data->GetFileName() ).GetName().CmpNoCase( fn.GetName() ) != 0 )
                continue;

            TREE_FILE_TYPE other = data->GetType();

            if( ( type == TREE_FILE_TYPE::LEGACY_SCHEMATIC && other == TREE_FILE_TYPE::SCHEMATIC )
                || ( type == TREE_FILE_TYPE::LEGACY_PROJECT && other == TREE_FILE_TYPE::PROJECT ) )
            {
                return wxTreeItemId();
            }

            // The reverse case: the new file is the current form, so the legacy items of that name
            // give way to it.
            if( ( type == TREE_FILE_TYPE::SCHEMATIC && other == TREE_FILE_TYPE::LEGACY_SCHEMATIC )
                || ( type == TREE_FILE_TYPE::PROJECT && other == TREE_FILE_TYPE::LEGACY_PROJECT ) )
            {
                doomed.push_back( child );
            }
        }

        for( const wxTreeItemId& item : doomed )
            tree()->Delete( item );
    }

    TREE_SHOWN_ENTRY entry;
    entry.path = aPath;
    entry.name = name;
    entry.type = type;
    entry.projectRoot = IsProjectRootName( fn.GetName(), project.GetName() );

    // In its place among its siblings: one pass over them, not a sort of them all.
    PROJECT_TREE_ITEM probe( type, aPath, nullptr );
    probe.SetProjectRoot( entry.projectRoot );
    // Ends as the index of the first sibling that sorts after the new entry. With siblings a, c, d
    // and a new b, the walk passes a, stops at c and leaves 1, so b goes in before c. An entry
    // that sorts last leaves the number of children, which places it at the end.
    size_t            before = 0;
    wxTreeItemIdValue cookie;

    for( wxTreeItemId child = tree()->GetFirstChild( aParent, cookie ); child.IsOk();
         child = tree()->GetNextChild( aParent, cookie ), ++before )
    {
        if( CompareProjectTreeItems( itemDataOf( child ), &probe ) > 0 )
            break;
    }

    wxTreeItemId newItem = insertEntry( aParent, entry, before );

    // A new folder needs its listing in either case: with aRecurse for its items, which this call
    // waits for, without it to learn in the background whether its expand button should stay.
    if( type == TREE_FILE_TYPE::DIRECTORY )
    {
        if( aRecurse )
            loadFolder( newItem, aPath, true );
        else
            readAhead( { aPath } );
    }

    return newItem;
}


// The one place where items below the root get their record, so that the path map, the icon and
// the git state stay in step with the tree. It neither checks for duplicates nor sorts: callers
// pass entries already filtered and in order, or a position they worked out.
wxTreeItemId PROJECT_TREE_PANE::insertEntry( const wxTreeItemId& aParent, const TREE_SHOWN_ENTRY& aEntry,
                                             size_t aBefore )
{
    // The kind's icon of state 0, as PROJECT_TREE_ITEM::SetState( 0 ) gives it.
    bool               icons = tree()->GetImageCount() >= PROJECT_TREE::ICON_COUNT;
    // Icons of state 0 lie in the order of the kinds, starting one lower: a kind of value 3 takes
    // image 2. Without a full image list, -1 leaves the item without an icon.
    int                image = icons ? static_cast<int>( aEntry.type ) - 1 : -1;
    // The tree control takes ownership of the record and deletes it with the item, so pointers to
    // it must not outlive the item.
    PROJECT_TREE_ITEM* data = new PROJECT_TREE_ITEM( aEntry.type, aEntry.path, m_TreeProject );
    wxTreeItemId       item = aBefore == APPEND_ITEM
                                      ? tree()->AppendItem( aParent, aEntry.name, image, image, data )
                                      : tree()->InsertItem( aParent, aBefore, aEntry.name, image, image, data );

    data->SetProjectRoot( aEntry.projectRoot );

    // A folder's button shows until its listing says that it has nothing to show.
    if( aEntry.type == TREE_FILE_TYPE::DIRECTORY )
        tree()->SetItemHasChildren( item, true );

    m_itemsByPath[aEntry.path] = item;

    // Items made after a status pass, such as those of a folder opened later, take their state
    // from the one applied last instead of waiting for the next change. The pointer is null until
    // a pass has been applied and after forgetItems.
    if( m_shownStates )
    {
        auto state = m_shownStates->find( aEntry.path );

        if( state != m_shownStates->end() )
            tree()->SetItemState( item, state->second );
    }

    return item;
}


// Returned by value and gathered on the GUI thread, so that a reading thread never asks the frame
// or the git object. It looks at m_TreeProject rather than tree(), which would create the control
// as a side effect.
TREE_FOLDER_RULES PROJECT_TREE_PANE::folderRules() const
{
    TREE_FOLDER_RULES rules;

    if( GetManagerFrame() )
        rules.projectName = wxFileName( GetManagerFrame()->GetProjectFileName() ).GetName();

    rules.inRepository = m_TreeProject && m_TreeProject->GetGitCommon() && m_TreeProject->GetGitCommon()->GetRepo();
    return rules;
}


// Works once per folder: the first call that gets a listing marks the folder loaded and queues its
// entries, and later calls at most finish what is still queued. The listing comes from
// m_readAhead, from a read already under way, or from a new one started here. An item without a
// record is left alone.
void PROJECT_TREE_PANE::loadFolder( const wxTreeItemId& aItem, const wxString& aDir, bool aWhole )
{
    PROJECT_TREE_ITEM* data = itemDataOf( aItem );

    if( !data )
        return;

    if( data->AreChildrenLoaded() )
    {
        if( aWhole )
            finishPendingFolder( aItem );

        return;
    }

    // Read off this thread: a lookup waits for the listing, an opening only a little, after which
    // the folder is filled in when its listing is there.
    if( !m_readAhead.count( aDir ) )
    {
        // A read for the same folder may be running from an earlier opening; it is joined rather
        // than started twice.
        auto reading = m_folderReads.find( aDir );

        if( reading == m_folderReads.end() )
        {
            startFolderRead( aDir );
            reading = m_folderReads.find( aDir );
        }

        // With aWhole the timed wait is skipped, and takeFolderRead below blocks until the listing
        // is there.
        bool ready = aWhole
                     || reading->second.wait_for( std::chrono::milliseconds( TREE_READ_WAIT_MS ) )
                                == std::future_status::ready;

        if( !ready || !takeFolderRead( aDir, true ) )
        {
            // Not marked as loaded, so that folderRead can fill the folder in once the listing
            // lands. The button stays because it is not known yet whether there is anything to
            // show.
            tree()->SetItemHasChildren( aItem, true );
            return;
        }
    }

    // Set before any item goes in: from here on a second call finishes the pending entries instead
    // of reading the folder again and doubling its items.
    data->SetChildrenLoaded( true );

    // The folders below an opened one are watched too; the project folder always is.
    if( aItem != m_root )
        m_watcherNeedReset = true;

    // Sure to be found: the listing was either there at the start or has just been put there by
    // takeFolderRead.
    auto                          ready = m_readAhead.find( aDir );
    std::vector<TREE_SHOWN_ENTRY> entries = std::move( ready->second );
    m_readAhead.erase( ready );

    // A read ahead of this folder may still be running. With its request gone from the map, its
    // result is ignored when it arrives.
    m_readAheadWanted.erase( aDir );
    m_readAheadStale.erase( aDir );

    // The project file is the root itself.
    if( aItem == m_root )
    {
        std::erase_if( entries, [&]( const TREE_SHOWN_ENTRY& aEntry ) { return aEntry.path == data->GetFileName(); } );
    }

    if( entries.empty() )
    {
        tree()->SetItemHasChildren( aItem, false );
        return;
    }

    tree()->SetItemHasChildren( aItem, true );
    m_pendingFolders.push_back( PENDING_FOLDER{ aItem, aDir, std::move( entries ), 0 } );

    // The entry just queued is at the back. A lookup needs this folder now and takes it out of
    // turn; an opening shares the time budget with the folders queued before it.
    if( aWhole )
        finishPendingFolder( aItem );
    else
        runPendingFolders( m_batchBudgetMs );
}


// Goes on from aPending.next, so a stopped call can be repeated with the same record. The
// read-ahead and the request for new watches come only with the last entry, once for the whole
// folder.
bool PROJECT_TREE_PANE::insertPending( PENDING_FOLDER& aPending, const std::function<bool()>& aMore )
{
    size_t first = aPending.next;

    // At least one run of 64 items goes in at each call, so that every batch moves on.
    while( aPending.next < aPending.entries.size() )
    {
        // The clock is asked only at multiples of 64, and not before this call has put in 64
        // items. With 200 entries and a budget already spent, successive calls stop at 64, 128 and
        // 192, and the fourth puts in the last 8.
        if( aPending.next - first >= 64 && aPending.next % 64 == 0 && !aMore() )
            return false;

        insertEntry( aPending.item, aPending.entries[aPending.next++] );
    }

    // The folders just shown are read ahead, for their buttons and for their opening, and
    // watched.
    std::vector<wxString> folders;

    for( const TREE_SHOWN_ENTRY& entry : aPending.entries )
    {
        if( entry.type == TREE_FILE_TYPE::DIRECTORY )
            folders.push_back( entry.path );
    }

    if( !folders.empty() )
        m_watcherNeedReset = true;

    readAhead( folders );
    return true;
}


// A folder has at most one record in the queue, because loadFolder marks it loaded before queueing
// it, so the search ends at the first match. Without a match nothing happens.
void PROJECT_TREE_PANE::finishPendingFolder( const wxTreeItemId& aItem )
{
    for( auto it = m_pendingFolders.begin(); it != m_pendingFolders.end(); ++it )
    {
        if( it->item != aItem )
            continue;

        PENDING_FOLDER pending = std::move( *it );
        // The erase ends the life of the iterator, so the record is moved out before it and the
        // method returns without going on with the loop.
        m_pendingFolders.erase( it );
        insertPending( pending, []() { return true; } );
        return;
    }
}


// Blocks until the folders being opened are listed and filled in. Reads ahead on the pool are not
// waited for, so IsLoading can still be true afterwards.
void PROJECT_TREE_PANE::FinishPendingFolders()
{
    // Folders being opened are waited for.
    std::vector<wxString> reading;

    // The names are copied because folderRead erases from m_folderReads, which would break a loop
    // running over the map itself.
    for( const auto& [dir, listing] : m_folderReads )
        reading.push_back( dir );

    for( const wxString& dir : reading )
        folderRead( dir, true );

    while( !m_pendingFolders.empty() )
        finishPendingFolder( m_pendingFolders.front().item );
}


// One budget covers all queued folders, taken front to back. Whatever is left waits for the batch
// timer, which gives the event loop a turn in between.
void PROJECT_TREE_PANE::runPendingFolders( long aBudgetMs )
{
    wxStopWatch watch;
    ++m_workCounts.batches;

    while( !m_pendingFolders.empty() )
    {
        PENDING_FOLDER pending = std::move( m_pendingFolders.front() );
        m_pendingFolders.pop_front();

        if( !insertPending( pending, [&]() { return watch.Time() < aBudgetMs; } ) )
        {
            // Back at the front with its position kept, so that this folder is completed before
            // the next one starts.
            m_pendingFolders.push_front( std::move( pending ) );
            break;
        }
    }

    if( !m_pendingFolders.empty() && !m_batchTimer.IsRunning() )
        m_batchTimer.StartOnce( 1 );
}


// The timer fires once per start; runPendingFolders starts it again as long as entries remain, and
// each firing has a fresh budget.
void PROJECT_TREE_PANE::onBatchTimer( wxTimerEvent& aEvent )
{
    runPendingFolders( m_batchBudgetMs );
}


// Lists folders on the pool before they are opened, one task for the whole group. The result
// settles whether each folder keeps its expand button and waits in m_readAhead for loadFolder.
// Folders whose listing is already held are left out.
void PROJECT_TREE_PANE::readAhead( const std::vector<wxString>& aDirs )
{
    std::vector<wxString> dirs;

    // A folder being read is read once more when that read lands, however often it changes.
    for( const wxString& dir : aDirs )
    {
        if( m_readAheadWanted.count( dir ) )
            m_readAheadStale.insert( dir );
        else if( !m_readAhead.count( dir ) )
            dirs.push_back( dir );
    }

    if( dirs.empty() )
        return;

    // Ties a result to the call that asked for it. If a folder is requested as number 3, opened,
    // and requested again as number 5, the result of 3 finds 5 in the map and is passed over.
    unsigned request = ++m_readAheadRequests;

    for( const wxString& dir : dirs )
        m_readAheadWanted[dir] = request;

    ++m_readAheadRunning;
    ++m_workCounts.readsAhead;
    pruneTasks();

    // The pane may be gone when the result arrives. The callback therefore looks at this flag,
    // which the destructor clears, before it touches a member.
    std::weak_ptr<std::atomic<bool>> alive = m_alive;
    unsigned                         build = m_buildGeneration.load();
    // Copied here because the GUI thread may change the members while the worker runs.
    std::vector<wxString>            patterns = m_filters;
    TREE_FOLDER_RULES                rules = folderRules();

    m_readAheadTasks.push_back(
            GetOrvilThreadPool()
                    .submit_task(
                            [this, alive, build, request, dirs, patterns, rules, lister = m_lister]()
                            {
                                // Shared, so that the listings filled in by the worker live on
                                // until the GUI thread has run the callback.
                                auto results = std::make_shared<std::vector<std::vector<TREE_SHOWN_ENTRY>>>();

                                try
                                {
                                    TREE_NAME_FILTER filter( patterns );
                                    std::vector<std::vector<TREE_FOLDER_ENTRY>> listings;

                                    if( lister )
                                    {
                                        for( const wxString& dir : dirs )
                                            listings.push_back( lister( dir ) );
                                    }
                                    else
                                    {
                                        listings = ListTreeFolders( dirs );
                                    }

                                    for( const std::vector<TREE_FOLDER_ENTRY>& listing : listings )
                                        results->push_back( ShownTreeEntries( listing, filter, rules ) );
                                }
                                catch( ... )
                                {
                                    results->clear();
                                }

                                CallAfter(
                                        [this, alive, build, request, dirs, results]()
                                        {
                                            auto live = alive.lock();

                                            if( !live || !*live )
                                                return;

                                            // Counted down before the generation is compared:
                                            // forgetItems does not reset the counter, so a result
                                            // for an earlier tree must still take its share off,
                                            // or IsLoading would stay true.
                                            --m_readAheadRunning;

                                            if( build != m_buildGeneration.load() || results->size() != dirs.size() )
                                                return;

                                            std::vector<wxString> again;

                                            for( size_t i = 0; i < dirs.size(); ++i )
                                            {
                                                auto wanted = m_readAheadWanted.find( dirs[i] );

                                                // A later request, or the folder was opened meanwhile.
                                                if( wanted == m_readAheadWanted.end() || wanted->second != request )
                                                    continue;

                                                // Taken off before the stale check, so that the
                                                // renewed readAhead below sees the folder as not
                                                // being read and accepts it.
                                                m_readAheadWanted.erase( wanted );

                                                if( m_readAheadStale.erase( dirs[i] ) )
                                                {
                                                    again.push_back( dirs[i] );
                                                    continue;
                                                }

                                                auto item = m_itemsByPath.find( dirs[i] );
                                                PROJECT_TREE_ITEM* data =
                                                        item == m_itemsByPath.end() ? nullptr : itemDataOf( item->second );

                                                // The folder's item may have been deleted, or filled
                                                // in by another way, while the listing was made; the
                                                // listing then has no use.
                                                if( !data || data->AreChildrenLoaded() )
                                                    continue;

                                                tree()->SetItemHasChildren( item->second, !( *results )[i].empty() );
                                                m_readAhead[dirs[i]] = std::move( ( *results )[i] );
                                            }

                                            readAhead( again );
                                        } );
                            } )
                    .share() );
}


// Answers from the path map where it can. Otherwise it opens folder after folder from the root
// downwards and waits for each listing, so a path deep in folders not opened yet can hold up the
// GUI thread.
wxTreeItemId PROJECT_TREE_PANE::FindItem( const wxString& aPath )
{
    if( !m_root.IsOk() || m_treeDir.IsEmpty() )
        return wxTreeItemId();

    wxString path = aPath;

    // Items are keyed without a trailing separator; the length test keeps a lone "/" from becoming
    // empty.
    while( path.length() > 1 && path.EndsWith( wxS( "/" ) ) )
        path.RemoveLast();

    wxString projectDir = m_treeDir.BeforeLast( '/' );

    if( path == projectDir )
        return m_root;

    auto found = m_itemsByPath.find( path );

    if( found != m_itemsByPath.end() )
        return found->second;

    wxString relative;

    // m_treeDir ends with a separator, so with the project in /w/amp a path in /w/amp2 does not
    // match.
    if( !path.StartsWith( m_treeDir, &relative ) || relative.IsEmpty() )
        return wxTreeItemId();

    // Each folder on the way is opened, as far as the tree shows them.
    wxTreeItemId folder = m_root;
    wxString     dir = projectDir;

    // For a/b.txt in project folder /w/amp, the first round loads the root and moves on to
    // /w/amp/a with b.txt left over. The second loads that folder, finds no further slash and
    // leaves the loop. A folder on the way that has no item ends the search.
    while( true )
    {
        loadFolder( folder, dir, true );

        int slash = relative.Find( '/' );

        if( slash == wxNOT_FOUND )
            break;

        dir += wxS( "/" ) + relative.Left( slash );
        relative = relative.Mid( slash + 1 );

        auto next = m_itemsByPath.find( dir );

        if( next == m_itemsByPath.end() )
            return wxTreeItemId();

        folder = next->second;
    }

    found = m_itemsByPath.find( path );
    return found != m_itemsByPath.end() ? found->second : wxTreeItemId();
}


// Registers the read in m_folderReads, where loadFolder can wait for it, and lets folderRead know
// when it is done. Callers check first that no read of aDir is under way, as the entry would be
// replaced.
void PROJECT_TREE_PANE::startFolderRead( const wxString& aDir )
{
    using LISTING = std::vector<TREE_SHOWN_ENTRY>;
    // A packaged task gives the listing a future apart from the thread's own, and stores an
    // exception from the lister there until takeFolderRead asks for the result. The task cannot be
    // copied, hence the shared pointer.
    auto job = std::make_shared<std::packaged_task<LISTING()>>(
            [aDir, patterns = m_filters, rules = folderRules(), lister = m_lister]()
            {
                TREE_NAME_FILTER filter( patterns );
                return ShownTreeEntries( lister ? lister( aDir ) : ListTreeFolder( aDir ), filter, rules );
            } );

    std::weak_ptr<std::atomic<bool>> alive = m_alive;
    unsigned                         build = m_buildGeneration.load();

    ++m_workCounts.folderReads;
    m_folderReads[aDir] = job->get_future().share();

    // A thread of its own, so that no work queued on the pool delays what the user opens; waited
    // for on destruction with the other tasks.
    pruneTasks();
    // The last handle of a std::async task blocks until its thread ends. Kept in this list, it
    // does not stall the GUI thread here, and pruneTasks drops it once it has finished.
    m_readAheadTasks.push_back( std::async( std::launch::async,
                                            [this, job, alive, build, aDir]()
                                            {
                                                ( *job )();

                                                CallAfter(
                                                        [this, alive, build, aDir]()
                                                        {
                                                            auto live = alive.lock();

                                                            // If the opening has already taken the listing
                                                            // within its short wait, folderRead finds no entry
                                                            // for the folder and does nothing.
                                                            if( live && *live && build == m_buildGeneration.load() )
                                                                folderRead( aDir, false );
                                                        } );
                                            } )
                                        .share() );
}


// Turns a finished read into a listing like those read ahead, so that loadFolder has a single
// source. When no read is registered, the answer is whether a listing is already held. Without
// aWait it returns false for a read still running.
bool PROJECT_TREE_PANE::takeFolderRead( const wxString& aDir, bool aWait )
{
    auto reading = m_folderReads.find( aDir );

    if( reading == m_folderReads.end() )
        return m_readAhead.count( aDir ) > 0;

    if( !aWait && reading->second.wait_for( std::chrono::seconds( 0 ) ) != std::future_status::ready )
        return false;

    try
    {
        m_readAhead[aDir] = reading->second.get();
    }
    catch( ... )
    {
        // An unreadable folder shows nothing, as one that cannot be opened.
        m_readAhead[aDir].clear();
    }

    m_folderReads.erase( reading );
    return true;
}


// The late half of an opening: loadFolder gave up waiting, and now that the listing is there it is
// called again and finds it in m_readAhead without a new read.
void PROJECT_TREE_PANE::folderRead( const wxString& aDir, bool aWait )
{
    if( !m_folderReads.count( aDir ) || !takeFolderRead( aDir, aWait ) )
        return;

    // The root is keyed in m_itemsByPath by the project file's path, so the project folder has to
    // be recognised by comparison.
    wxTreeItemId item = aDir == m_treeDir.BeforeLast( '/' ) ? m_root : wxTreeItemId();
    auto         shown = m_itemsByPath.find( aDir );

    if( !item.IsOk() && shown != m_itemsByPath.end() )
        item = shown->second;

    PROJECT_TREE_ITEM* data = itemDataOf( item );

    if( !data || data->AreChildrenLoaded() )
        return;

    loadFolder( item, aDir, aWait );

    // The rebuild expanded the root when it may not have had any children yet, so that is made up
    // for here.
    if( item == m_root && tree()->ItemHasChildren( m_root ) && !tree()->IsExpanded( m_root ) )
        tree()->Expand( m_root );
}


// Called once the items themselves are deleted, as the path map and the pending folders hold their
// ids. Running threads are not stopped; they stay in the task lists and their results fail the
// generation check.
void PROJECT_TREE_PANE::forgetItems()
{
    // Listings and status passes still running were made for the tree before: they are dropped.
    ++m_buildGeneration;
    // Does not block: these futures belong to packaged tasks, whose handles, unlike those of
    // std::async, do not wait for the thread.
    m_folderReads.clear();
    m_batchTimer.Stop();
    m_pendingFolders.clear();
    m_itemsByPath.clear();
    m_readAhead.clear();
    m_readAheadWanted.clear();
    m_readAheadStale.clear();
    releaseStates( m_shownStates );
}


// Order matters throughout: timers stop and old git states go first, then items, then the
// bookkeeping about them. The repository is settled before the folder is loaded, since folderRules
// asks for it. Without a project the pane ends in its empty state and no timer is started.
void PROJECT_TREE_PANE::ReCreateTreePrj()
{
    m_gitStatusTimer.Stop();
    m_gitSyncTimer.Stop();

    QOGIT_COMMON* common = m_TreeProject ? m_TreeProject->GetGitCommon() : nullptr;

    if( common && common->GetRepo() )
        common->SetCancelled( true );

    // Moved out under the lock but let go after it, so that a status pass waiting for the mutex is
    // not held up while a large map is given away.
    GIT_STATES previous;

    {
        std::lock_guard<std::mutex> statusLock( m_gitStatusMutex );
        previous = std::move( m_gitStatus );
        m_currentBranch.clear();
    }

    releaseStates( previous );

    m_gitIconsInitialized = false;

    wxString path;
    wxString origin = wxS( "none" );

    if( PgmOrNull() && Pgm().GetSettingsManager().IsProjectOpen() )
    {
        path = Pgm().GetSettingsManager().Prj().GetProjectFullName();
        origin = wxS( "settings-manager" );
    }

    // The frame's file name is only a fallback for when the settings manager has no project open
    // or gives no name.
    if( path.IsEmpty() && GetManagerFrame() )
    {
        path = GetManagerFrame()->GetProjectFileName();
        origin = wxS( "manager-frame" );
    }

    wxLogTrace( tracePathsAndFiles, wxS( "PROJECT_TREE_PANE::ReCreateTreePrj: pro_dir='%s' (resolved from %s)" ), path, origin );

    wxFileName fn( path );

    // The folder to list is taken from this path, so a bare file name such as "amp.ext" gives none
    // and is turned away. A path with neither folder, name nor extension passes, because the
    // default project replaces it further down; an empty one leads to the empty state.
    if( !path.IsEmpty() && !( fn.GetDirCount() == 0 && fn.GetName().IsEmpty() && fn.GetExt().IsEmpty() )
        && fn.GetPath().IsEmpty() )
    {
        wxLogTrace( tracePathsAndFiles, wxS( "PROJECT_TREE_PANE::ReCreateTreePrj: refusing to rebuild from basename-only pro_dir "
                           "'%s' \u2014 leaving existing tree intact" ),
                      path );
        return;
    }

    // Points to a record that the tree control is about to delete along with its items.
    m_pendingActivation = nullptr;

    // The member is tested instead of calling tree(), which would create the control even if only
    // the empty state is to be shown.
    if( m_TreeProject )
        m_TreeProject->DeleteAllItems();

    m_root = wxTreeItemId();
    forgetItems();

    if( path.IsEmpty() )
    {
        showEmptyState( true );
        return;
    }

    showEmptyState( false );

    // The tree control exists from here on, made with the first project.
    common = tree()->GetGitCommon();

    if( common && common->GetRepo() )
    {
        git_repository* repo = common->GetRepo();
        QOGIT::PROJECT_GIT_UTILS::RemoveVCS( repo, wxEmptyString, false, nullptr );
        // Cleared even if the new project turns out to have git turned off, so that the git object
        // does not keep a repository of the project before.
        common->SetRepo( nullptr );
        m_gitIconsInitialized = false;
    }

    bool defaultInUse = false;

    if( fn.GetDirCount() == 0 && fn.GetName().IsEmpty() && fn.GetExt().IsEmpty() )
    {
        fn = wxFileName( PATHS::GetDefaultUserProjectsPath(), _( "untitled" ),
                         wxString( FILEEXT::ProjectFileExtension ) );
        defaultInUse = true;
    }

    bool exists = fn.FileExists();
    wxString projectDir = fn.GetPath();
    // Set before the root is loaded: folderRead and FindItem tell the project folder from others
    // by it.
    m_treeDir = fn.GetPathWithSep();

    PROJECT* project = PgmOrNull() ? &Pgm().GetSettingsManager().Prj() : nullptr;
    bool     gitOff = project && !project->IsNullProject() && project->GetLocalSettings().m_GitIntegrationDisabled;

    if( common && gitEnabled() && !gitOff )
    {
        // A folder name the C library cannot express finds no repository, not the working folder's.
        wxCharBuffer    local = projectDir.mb_str( wxConvLibc );
        git_repository* repo = local.length() > 0 ? QOGIT::PROJECT_GIT_UTILS::GetRepositoryForFile( local.data() )
                                                  : nullptr;
        // May be null. folderRules reads it when the root is loaded below, and outside a
        // repository fewer schematics are shown.
        common->SetRepo( repo );

        if( repo )
        {
            common->SetCancelled( false );

            // Null for a bare repository, which has no working folder; the project folder is then
            // not set.
            if( const char* workdir = git_repository_workdir( repo ) )
            {
                common->SetProjectDir( QOGIT::PROJECT_GIT_UTILS::ComputeSymlinkPreservingWorkDir(
                        projectDir, wxString::FromUTF8( workdir ) ) );
            }

            if( project && !project->IsNullProject() )
            {
                common->SetUsername( project->GetLocalSettings().m_GitRepoUsername );
                common->SetSSHKey( project->GetLocalSettings().m_GitSSHKey );
            }

            common->UpdateCurrentBranchInfo();
        }
    }

    if( !defaultInUse && !exists )
    {
        // A project that exists only in its legacy form counts as existing. The extension is put
        // back at once, so the root carries the current file name either way.
        fn.SetExt( wxString( FILEEXT::LegacyProjectFileExtension ) );
        exists = fn.FileExists();
        fn.SetExt( wxString( FILEEXT::ProjectFileExtension ) );
    }

    tree()->EnsureIcons();
    m_root = tree()->AddRoot( fn.GetFullName(), 0, 0 );
    tree()->SetItemBold( m_root, true );
    tree()->SetItemData( m_root, new PROJECT_TREE_ITEM( TREE_FILE_TYPE::PROJECT, fn.GetFullPath(), m_TreeProject ) );
    // The key is the project file, not its folder. Lookups of the project folder therefore compare
    // with m_treeDir instead of using the map.
    m_itemsByPath[fn.GetFullPath()] = m_root;

    if( !exists )
    {
        // A plain text line, with neither a record nor an entry in the path map.
        tree()->AppendItem( m_root, _( "Empty project" ) );
    }
    else
    {
        wxLogTrace( tracePathsAndFiles, wxS( "PROJECT_TREE_PANE: rebuilding tree, project=%s, walkDir=%s" ),
                    fn.GetFullPath(), projectDir );

        if( !wxDirExists( projectDir ) )
        {
            wxLogTrace( tracePathsAndFiles, wxS( "PROJECT_TREE_PANE: failed to open project directory '%s' for tree rebuild \u2014 "
                               "tree will be empty" ),
                          projectDir );
        }
        else
        {
            // The project folder's items go in as far as the time budget allows, the rest in
            // batches; its folders are read ahead on a worker.
            loadFolder( m_root, projectDir, false );
        }
    }

    tree()->Expand( m_root );
    tree()->Refresh();

    std::weak_ptr<std::atomic<bool>> alive = m_alive;

    // Timers start only after control has returned to the event loop, and not if the pane has been
    // destroyed by then. Both fire once, the status timer 400 ms after the sync timer.
    CallAfter(
            [this, alive]()
            {
                auto live = alive.lock();

                if( !live || !*live )
                    return;

                wxLogTrace( traceGit, wxS( "PROJECT_TREE_PANE::ReCreateTreePrj: starting timers" ) );
                m_gitSyncTimer.StartOnce( 100 );
                m_gitStatusTimer.StartOnce( 500 );
            } );
}


// Waits only briefly for a slow listing, after which the folder fills in by itself. The root is of
// another kind and is loaded by the rebuild, so expanding it does nothing here.
void PROJECT_TREE_PANE::onItemExpanding( wxTreeEvent& aEvent )
{
    PROJECT_TREE_ITEM* expanded = itemDataOf( aEvent.GetItem() );

    if( expanded && expanded->GetType() == TREE_FILE_TYPE::DIRECTORY )
        loadFolder( aEvent.GetItem(), expanded->GetFileName(), false );
}
