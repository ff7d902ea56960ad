/*
 * Sets up the project tree pane, switches it between the tree and a "No project open" panel, and
 * takes it down again. The tree control is created by tree() when first needed, so code that must
 * not create it tests m_TreeProject instead. Timers, the file watcher and background tasks work on
 * the pane's members, and the destructor therefore stops the sources of new work before it waits
 * for the tasks. EmptyTreePrj closes a project: it clears the tree first, then gives up the Git
 * repository under the mutex that Git operations hold.
 */
#include <tree/project_tree_pane.h>

#include <chrono>
#include <thread>

#include <wx/button.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/fswatcher.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>
#include <wx/translation.h>
#include <wx/treectrl.h>

#include <bitmap_store.h>
#include <eda_base_frame.h>
#include <file_ext.h>
#include <qogit_common.h>
#include <qogit_utils.h>
#include <tool/tool_manager.h>

#include <dialogs/panel_jobset.h>
#include <frame/orvil_manager_frame.h>
#include <jobsets/jobset_frame.h>
#include <tools/orvil_manager_actions.h>
#include <tree/project_tree.h>
#include <tree/project_tree_item.h>

namespace
{
// The files the tree shows: file names are matched, case ignored.
const char* const s_filters[] = {
    "^.*\\.pro$",       "^.*\\.orvil_pro$", "^.*\\.pdf$",          "^.*\\.sch$",        "^.*\\.orvil_sch$",
    "^[^$].*\\.brd$",   "^[^$].*\\.orvil_pcb$", "^[^$].*\\.orvil_dru$", "^[^$].*\\.orvil_wks$",
    "^[^$].*\\.orvil_mod$", "^.*\\.net$",   "^.*\\.cir$",          "^.*\\.lib$",        "^.*\\.orvil_sym$",
    "^.*\\.txt$",       "^.*\\.md$",        "^.*\\.pho$",          "^.*\\.gbr$",        "^.*\\.gbrjob$",
    "^.*\\.gb[alops]$", "^.*\\.gt[alops]$", "^.*\\.g[0-9]{1,2}$",  "^.*\\.gm[0-9]{1,2}$", "^.*\\.gko$",
    "^.*\\.odt$",       "^.*\\.htm$",       "^.*\\.html$",         "^.*\\.rpt$",        "^.*\\.csv$",
    "^.*\\.pos$",       "^.*\\.cmp$",       "^.*\\.drl$",          "^.*\\.nc$",         "^.*\\.xnc$",
    "^.*\\.svg$",       "^.*\\.ps$",        "^.*\\.zip$",          "^.*\\.orvil_jobset", "^.*\\.orvil_mbs$",
};
} // namespace


// Leaves m_TreeProject null, so the handlers bound here must cope with a pane that has no tree
// yet. The windows created here are children of the pane and are deleted by wxWidgets along with
// it.
PROJECT_TREE_PANE::PROJECT_TREE_PANE( EDA_BASE_FRAME* aParent ) :
        wxSashLayoutWindow( aParent, ID_PROJECT_TREE_PANE, wxDefaultPosition, wxDefaultSize,
                            wxNO_BORDER | wxTAB_TRAVERSAL, wxS( "layoutWindow" ) ),
        m_Parent( aParent ),
        m_TreeProject( nullptr ),
        m_selectNextCreated( false ),
        m_emptyStatePanel( nullptr ),
        m_watcher( nullptr ),
        m_pendingActivation( nullptr ),
        m_watcherNeedReset( false ),
        m_gitIconsInitialized( false ),
        m_closeQuietMs( 2000 ),
        m_closePeriodMs( 30000 ),
        m_closingProgressShown( false ),
        m_alive( std::make_shared<std::atomic<bool>>( true ) )
{
    m_emptyStatePanel = new wxPanel( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER | wxTAB_TRAVERSAL );
    m_emptyStatePanel->SetBackgroundColour( wxSystemSettings::GetColour( wxSYS_COLOUR_WINDOW ) );

    wxStaticText* title = new wxStaticText( m_emptyStatePanel, wxID_ANY, _( "No project open" ), wxDefaultPosition,
                                            wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL | wxST_ELLIPSIZE_END );
    wxFont titleFont = title->GetFont();
    titleFont.SetWeight( wxFONTWEIGHT_BOLD );
    titleFont.SetPointSize( titleFont.GetPointSize() + 2 );
    title->SetFont( titleFont );

    wxButton* openButton = new wxButton( m_emptyStatePanel, wxID_ANY, _( "Open Project..." ) );
    wxButton* newButton = new wxButton( m_emptyStatePanel, wxID_ANY, _( "New Project..." ) );
    openButton->SetMinSize( wxSize( 200, -1 ) );
    newButton->SetMinSize( wxSize( 200, -1 ) );

    wxBoxSizer* column = new wxBoxSizer( wxVERTICAL );
    column->Add( title, 0, wxEXPAND | wxBOTTOM, 12 );
    column->Add( openButton, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 8 );
    column->Add( newButton, 0, wxALIGN_CENTER_HORIZONTAL );

    // Equal stretch spacers on both sides centre the column horizontally; the pair in panelSizer
    // does the same vertically.
    wxBoxSizer* row = new wxBoxSizer( wxHORIZONTAL );
    row->AddStretchSpacer();
    row->Add( column, 0, wxALIGN_CENTER_VERTICAL );
    row->AddStretchSpacer();

    wxBoxSizer* panelSizer = new wxBoxSizer( wxVERTICAL );
    panelSizer->AddStretchSpacer();
    panelSizer->Add( row, 0, wxEXPAND | wxLEFT | wxRIGHT, 16 );
    panelSizer->AddStretchSpacer();
    m_emptyStatePanel->SetSizer( panelSizer );
    m_emptyStatePanel->Hide();

    openButton->Bind( wxEVT_BUTTON, &PROJECT_TREE_PANE::onOpenProjectButton, this );
    newButton->Bind( wxEVT_BUTTON, &PROJECT_TREE_PANE::onNewProjectButton, this );

    Bind( wxEVT_SIZE, &PROJECT_TREE_PANE::onSize, this );
    Bind( wxEVT_FSWATCHER, &PROJECT_TREE_PANE::onFileSystemEvent, this );
    Bind( wxEVT_SYS_COLOUR_CHANGED, &PROJECT_TREE_PANE::onThemeChanged, this );

    // SetOwner without an id gives each timer a new one. It has to come before the Bind calls,
    // which read that id to send each timer to its own handler.
    m_gitSyncTimer.SetOwner( this );
    m_gitStatusTimer.SetOwner( this );
    m_repositoryRescanTimer.SetOwner( this );
    m_batchTimer.SetOwner( this );
    Bind( wxEVT_TIMER, &PROJECT_TREE_PANE::onBatchTimer, this, m_batchTimer.GetId() );
    Bind( wxEVT_TIMER, &PROJECT_TREE_PANE::onGitSyncTimer, this, m_gitSyncTimer.GetId() );
    Bind( wxEVT_TIMER, &PROJECT_TREE_PANE::onGitStatusTimer, this, m_gitStatusTimer.GetId() );
    Bind( wxEVT_TIMER, &PROJECT_TREE_PANE::onRepositoryRescanTimer, this, m_repositoryRescanTimer.GetId() );

    // Tree events travel up from the control to its parent, so binding them on the pane by id
    // works even before the control exists.
    Bind( wxEVT_TREE_ITEM_ACTIVATED, &PROJECT_TREE_PANE::onItemActivated, this, ID_PROJECT_TREE );
    Bind( wxEVT_TREE_ITEM_EXPANDING, &PROJECT_TREE_PANE::onItemExpanding, this, ID_PROJECT_TREE );
    Bind( wxEVT_TREE_ITEM_RIGHT_CLICK, &PROJECT_TREE_PANE::onRight, this, ID_PROJECT_TREE );
    Bind( wxEVT_TREE_DELETE_ITEM, &PROJECT_TREE_PANE::onItemDeleted, this, ID_PROJECT_TREE );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onOpenInTextEditor, this, PTP_EDIT_TEXT );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onSwitchToProject, this, PTP_SWITCH_PROJECT );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onCreateNewDirectory, this, PTP_NEW_DIRECTORY );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onCreateNewSchematic, this, PTP_NEW_SCHEMATIC );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onCreateNewPcb, this, PTP_NEW_PCB );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onCreateNewBoard, this, PTP_NEW_BOARD );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onOpenInDefaultEditor, this, PTP_OPEN );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onOpenDirectory, this, PTP_OPEN_IN_FILE_MANAGER );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onUnarchiveFiles, this, PTP_UNARCHIVE );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onDeleteFile, this, PTP_MOVE_TO_TRASH );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onRenameFile, this, PTP_RENAME );
    Bind( wxEVT_MENU, &PROJECT_TREE_PANE::onRunJobs, this, PTP_RUN_JOBS );
    Bind( wxEVT_IDLE, &PROJECT_TREE_PANE::handleIdle, this );
    Bind( wxEVT_PAINT, &PROJECT_TREE_PANE::onPaint, this );
    bindGitCommands();

    for( const char* filter : s_filters )
        m_filters.push_back( wxString::FromUTF8( filter ) );

    m_filters.push_back( wxS( "^no Orvil files found" ) );

    // The first fill comes last, when the panel, timers, handlers and filters are all in place.
    ReCreateTreePrj();
}


// The order matters: the flag is cleared, handlers and timers are stopped and the watcher is shut
// down, so that these start no further work, and then the running tasks are awaited. Waiting first
// would let a timer start a task that nobody waits for.
PROJECT_TREE_PANE::~PROJECT_TREE_PANE()
{
    // The flag is held by a shared pointer, so code that keeps a copy of the pointer can still
    // read it after the pane is gone.
    m_alive->store( false );

    Unbind( wxEVT_FSWATCHER, &PROJECT_TREE_PANE::onFileSystemEvent, this );
    Unbind( wxEVT_SYS_COLOUR_CHANGED, &PROJECT_TREE_PANE::onThemeChanged, this );

    m_gitSyncTimer.Stop();
    m_gitStatusTimer.Stop();
    m_repositoryRescanTimer.Stop();
    m_batchTimer.Stop();
    Unbind( wxEVT_TIMER, &PROJECT_TREE_PANE::onBatchTimer, this, m_batchTimer.GetId() );
    Unbind( wxEVT_TIMER, &PROJECT_TREE_PANE::onGitSyncTimer, this, m_gitSyncTimer.GetId() );
    Unbind( wxEVT_TIMER, &PROJECT_TREE_PANE::onGitStatusTimer, this, m_gitStatusTimer.GetId() );
    Unbind( wxEVT_TIMER, &PROJECT_TREE_PANE::onRepositoryRescanTimer, this, m_repositoryRescanTimer.GetId() );

    shutdownFileWatcher();

    // Every task still running uses this pane's members: wait for all of them.
    for( std::shared_future<void>& task : m_gitSyncTasks )
    {
        // Calling wait() on a future without a shared state is undefined, hence the valid() test
        // here and in the loops below. The wait has no time limit and blocks this thread, so a
        // task must be able to finish without needing the thread that destroys the pane.
        if( task.valid() )
            task.wait();
    }

    for( std::shared_future<void>& task : m_gitStatusTasks )
    {
        if( task.valid() )
            task.wait();
    }

    for( std::shared_future<void>& task : m_readAheadTasks )
    {
        if( task.valid() )
            task.wait();
    }
}


// Creates the control if there is none yet, so the result is not null.
wxTreeCtrl* PROJECT_TREE_PANE::GetTreeCtrl()
{
    return tree();
}


PROJECT_TREE* PROJECT_TREE_PANE::tree()
{
    if( !m_TreeProject )
    {
        m_TreeProject = new PROJECT_TREE( this );
        m_TreeProject->Hide();
        // onSize skips a tree that does not exist, so a new one has to take the current client
        // size here. It stays hidden until showEmptyState( false ) shows it.
        m_TreeProject->SetSize( 0, 0, GetClientSize().x, GetClientSize().y );
    }

    return m_TreeProject;
}


// Null when the pane sits in another kind of frame; callers have to check.
ORVIL_MANAGER_FRAME* PROJECT_TREE_PANE::GetManagerFrame() const
{
    return dynamic_cast<ORVIL_MANAGER_FRAME*>( m_Parent );
}


// Looks at m_TreeProject directly rather than through tree(), so asking about an item does not
// create the control. Null also for an item that carries no data.
PROJECT_TREE_ITEM* PROJECT_TREE_PANE::itemDataOf( const wxTreeItemId& aItem ) const
{
    if( !aItem.IsOk() || !m_TreeProject )
        return nullptr;

    return dynamic_cast<PROJECT_TREE_ITEM*>( m_TreeProject->GetItemData( aItem ) );
}


wxString PROJECT_TREE_PANE::fileTypeExtension( TREE_FILE_TYPE aType )
{
    return TreeFileTypeExtension( aType );
}


// An empty string stands for an invalid item as well as for one without data.
wxString PROJECT_TREE_PANE::GetItemPath( const wxTreeItemId& aItem ) const
{
    PROJECT_TREE_ITEM* data = itemDataOf( aItem );
    return data ? data->GetFileName() : wxString();
}


// Exactly one of the two windows is visible afterwards. With aShow false, tree() creates the
// control if needed; with aShow true, the window to hide may not exist, hence the null test.
void PROJECT_TREE_PANE::showEmptyState( bool aShow )
{
    if( !m_emptyStatePanel )
        return;

    // The empty state needs no tree control; one made before is hidden.
    wxWindow* shown = aShow ? static_cast<wxWindow*>( m_emptyStatePanel ) : tree();
    wxWindow* hidden = aShow ? static_cast<wxWindow*>( m_TreeProject ) : m_emptyStatePanel;

    if( hidden )
        hidden->Hide();

    shown->SetSize( 0, 0, GetClientSize().x, GetClientSize().y );
    shown->Show();

    // Setting a size that is already in force sends no size event, so the layout is requested
    // directly.
    if( aShow )
        m_emptyStatePanel->Layout();
}


// No sizer manages the two windows, which cover the same area. Both are resized, even the hidden
// one, so that either fits when it is shown.
void PROJECT_TREE_PANE::onSize( wxSizeEvent& aEvent )
{
    wxSize size = GetClientSize();

    if( m_TreeProject )
        m_TreeProject->SetSize( 0, 0, size.x, size.y );

    if( m_emptyStatePanel )
        m_emptyStatePanel->SetSize( 0, 0, size.x, size.y );

    aEvent.Skip();
}


void PROJECT_TREE_PANE::onThemeChanged( wxSysColourChangedEvent& aEvent )
{
    // The store has to learn of the change before LoadIcons runs; otherwise the tree could pick up
    // bitmaps of the previous theme.
    if( BITMAP_STORE* store = GetBitmapStore() )
        store->ThemeChanged();

    if( m_TreeProject )
    {
        m_TreeProject->LoadIcons();
        m_TreeProject->Refresh( true );
    }

    aEvent.Skip();
}


void PROJECT_TREE_PANE::onOpenProjectButton( wxCommandEvent& aEvent )
{
    if( m_Parent && m_Parent->GetToolManager() )
        m_Parent->GetToolManager()->RunAction( ORVIL_MANAGER_ACTIONS::openProject );
}


void PROJECT_TREE_PANE::onNewProjectButton( wxCommandEvent& aEvent )
{
    if( m_Parent && m_Parent->GetToolManager() )
        m_Parent->GetToolManager()->RunAction( ORVIL_MANAGER_ACTIONS::newProject );
}


// Gives the absolute folder an item stands for: a folder's own path, or the folder of a file. An
// item path without a folder falls back to that of the open project. A null item gives an empty
// wxFileName, which callers have to recognise.
wxFileName PROJECT_TREE_PANE::itemDirectory( PROJECT_TREE_ITEM* aItem, ORVIL_MANAGER_FRAME* aFrame )
{
    if( !aItem )
        return wxFileName();

    wxString dir = aItem->GetDir();

    if( dir.IsEmpty() && aFrame )
        dir = wxFileName( aFrame->GetProjectFileName() ).GetPath();

    wxFileName result = wxFileName::DirName( dir );
    result.Normalize( wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE );
    return result;
}


// An empty result means "do nothing": the user cancelled, typed only blanks, or was told that the
// name is not accepted. Blanks around the name are removed, so "  amp " becomes "amp".
wxString PROJECT_TREE_PANE::askForPlainFileName( wxWindow* aParent, const wxString& aMessage,
                                                 const wxString& aCaption )
{
    wxString name = wxGetTextFromUser( aMessage, aCaption, wxEmptyString, aParent );

    if( name.IsEmpty() )
        return wxString();

    name.Trim( true ).Trim( false );

    if( name.IsEmpty() )
        return wxString();

    // Both slashes are refused on every platform, not just the native separator, so an entry such
    // as sub/amp or ..\amp cannot lead into another folder.
    if( name.Contains( wxFileName::GetPathSeparator() ) || name.Contains( wxS( "/" ) ) || name.Contains( wxS( "\\" ) ) )
    {
        wxMessageBox( _( "Please enter a plain file name without path separators." ), aCaption,
                      wxOK | wxICON_EXCLAMATION, aParent );
        return wxString();
    }

    return name;
}


void PROJECT_TREE_PANE::onRunJobs( wxCommandEvent& aEvent )
{
    std::vector<PROJECT_TREE_ITEM*> selection = GetSelectedData();

    if( selection.size() != 1 )
        return;

    wxString file = selection[0]->GetFileName();

    if( wxFileName( file ).GetExt() == wxString::FromUTF8( FILEEXT::OrvilJobsetFileExtension ) )
        RunJobs( file );
}


// Opens the job set first and then searches the frames for the one that shows it, comparing full
// paths. If no frame with a panel matches, for instance because opening failed, no job runs.
void PROJECT_TREE_PANE::RunJobs( const wxString& aJobsetFile )
{
    ORVIL_MANAGER_FRAME* manager = GetManagerFrame();

    if( !manager )
        return;

    manager->OpenJobsetFile( wxFileName( aJobsetFile ), false, true );

    for( JOBSET_FRAME* frame : manager->GetJobsetFrames() )
    {
        if( frame && frame->GetJobsetFileName() == wxFileName( aJobsetFile ).GetFullPath() && frame->GetPanel() )
        {
            frame->GetPanel()->GenerateAllDestinations();
            // Stops at the first match, so the jobs are generated once.
            return;
        }
    }
}


// Closes the project in the pane. The visible part is done at once; the repository then has to
// wait for a running Git operation, in stages: a short quiet wait, a progress dialog, and a
// question that lets the user go on waiting or abandon the operation.
void PROJECT_TREE_PANE::EmptyTreePrj()
{
    // The watcher goes first, so that no new file event is raised for a tree that is being
    // emptied.
    shutdownFileWatcher();

    m_pendingActivation = nullptr;

    if( m_TreeProject )
        m_TreeProject->DeleteAllItems();

    // Item ids are worthless once the items are deleted, so the root and the pane's own records of
    // items are cleared together with them.
    m_root = wxTreeItemId();
    forgetItems();
    showEmptyState( true );

    QOGIT_COMMON* common = m_TreeProject ? m_TreeProject->GetGitCommon() : nullptr;
    // Reset before the early return, so the flag tells about this close and not an earlier one.
    m_closingProgressShown = false;

    if( !common || !common->GetRepo() )
        return;

    // Set before the first attempt to lock: the operation that holds the mutex is asked to stop
    // early, and the wait below need not last for its full length.
    common->SetCancelled( true );

    // Polls instead of blocking, so that the wait can be given up. A free mutex is taken at the
    // first try without any delay; a busy one is tried about every 50 ms, roughly 40 times within
    // the initial 2000 ms of m_closeQuietMs.
    std::unique_lock<std::mutex> lock( common->GetGitActionMutex(), std::defer_lock );
    auto                         start = std::chrono::steady_clock::now();

    while( !lock.try_lock() )
    {
        if( std::chrono::steady_clock::now() - start >= std::chrono::milliseconds( m_closeQuietMs ) )
            break;

        std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
    }

    // Each round shows the progress dialog for at most m_closePeriodMs, initially 30 seconds, and
    // then asks. The loops stop as soon as the lock is owned, which they must, since try_lock on a
    // lock already owned throws.
    while( !lock.owns_lock() )
    {
        {
            // The inner block destroys this application-modal dialog before the question appears.
            wxProgressDialog progress( _( "Please wait" ), _( "Closing project..." ), 100, nullptr,
                                       wxPD_APP_MODAL | wxPD_SMOOTH );
            m_closingProgressShown = true;

            auto periodStart = std::chrono::steady_clock::now();

            while( !lock.try_lock()
                   && std::chrono::steady_clock::now() - periodStart < std::chrono::milliseconds( m_closePeriodMs ) )
            {
                progress.Pulse();
                std::this_thread::sleep_for( std::chrono::milliseconds( 100 ) );
                // Keeps the dialog painted, but also dispatches other pending events, so handlers
                // can run in the middle of this close; by then the items and m_root are already
                // cleared.
                wxYield();
            }
        }

        if( lock.owns_lock() )
            break;

        wxMessageDialog question( this, _( "A Git operation is still running.\nKeep waiting, or abandon?" ),
                                  _( "Git Operation Delayed" ), wxYES_NO | wxICON_QUESTION );
        question.SetYesNoLabels( _( "Keep Waiting" ), _( "Abandon" ) );

        // Any answer other than Abandon starts another round.
        if( question.ShowModal() == wxID_NO )
        {
            // The running operation keeps its object; a thread frees both once it has ended.
            std::shared_ptr<QOGIT_COMMON> old =
                    m_TreeProject->ReplaceGitCommon( std::make_shared<QOGIT_COMMON>( nullptr ) );

            // The thread owns a share of the old object and touches nothing of the pane, so it may
            // outlive both the pane and the next project. The lock makes it wait for the operation
            // to end. The guard is released at the end of the body, before the captured pointer,
            // so the mutex is still alive when it is unlocked.
            std::thread(
                    [old]()
                    {
                        std::lock_guard<std::mutex> oldLock( old->GetGitActionMutex() );
                        git_repository*             repo = old->GetRepo();
                        QOGIT::PROJECT_GIT_UTILS::RemoveVCS( repo, wxEmptyString, false, nullptr );
                        old->SetRepo( nullptr );
                    } )
                    .detach();

            // The lock was not obtained on this path, so leaving releases nothing, and the tree
            // already holds a fresh object without a repository.
            return;
        }
    }

    // From here on the mutex is held until the function returns, so no operation that takes it can
    // be using the repository. Clearing the pointer afterwards keeps later code from reaching the
    // old handle and lets a second call return early.
    git_repository* repo = common->GetRepo();
    QOGIT::PROJECT_GIT_UTILS::RemoveVCS( repo, wxEmptyString, false, nullptr );
    common->SetRepo( nullptr );
}
