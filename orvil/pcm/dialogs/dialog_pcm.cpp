/*
 * Runs the package manager window: it fills one view per package type from the chosen repository
 * and another with the installed packages. A request made in a view comes back through a callback,
 * becomes a row of the pending grid plus an entry of m_pendingActions, and shows as a pending
 * state in the views. Applying hands the entries to a task queue, then clears them and reloads
 * both lists. Row n of the grid and entry n of the vector must stay the same request, because
 * discarding works by row number.
 */
#include <pcm/dialogs/dialog_pcm.h>

#include <algorithm>

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <bitmaps.h>
#include <eda_base_frame.h>
#include <grid_tricks.h>
#include <launch_external.h>
#include <orvil_settings.h>
#include <pgm_base.h>
#include <qo_bitmap.h>
#include <qoplatform/ui.h>
#include <settings_manager.h>
#include <std_bitmap_button.h>
#include <wx_grid.h>

#include <pcm/dialogs/dialog_manage_repositories.h>
#include <pcm/dialogs/panel_packages_view.h>
#include <pcm/pcm_task_manager.h>
#include <pcm/plugin_content_manager.h>


// The labels are only marked for translation here, because the table is built during static
// initialisation; they are translated where they are shown. The order counts: loadRepository()
// uses an index into this table as the page number in the type notebook.
const std::vector<std::pair<PCM_PACKAGE_TYPE, wxString>> PCM_PACKAGE_TYPE_TABS = {
    { PT_PLUGIN, wxTRANSLATE( "Plugins (%d)" ) },
    { PT_FAB, wxTRANSLATE( "Fabrication plugins (%d)" ) },
    { PT_LIBRARY, wxTRANSLATE( "Libraries (%d)" ) },
    { PT_DATASOURCE, wxTRANSLATE( "Data sources (%d)" ) },
    { PT_COLORTHEME, wxTRANSLATE( "Color themes (%d)" ) },
};


namespace
{
// Shared by all instances of the dialog; while it is empty, the ordinary file chooser is used.
DIALOG_PCM::OPEN_PATH_QUESTION g_pcmOpenPathQuestion;
}


// Handing the returned function back in a second call restores the earlier behaviour.
DIALOG_PCM::OPEN_PATH_QUESTION DIALOG_PCM::SetOpenPathQuestion( OPEN_PATH_QUESTION aQuestion )
{
    OPEN_PATH_QUESTION previous = std::move( g_pcmOpenPathQuestion );
    g_pcmOpenPathQuestion = std::move( aQuestion );
    return previous;
}


// The order of the steps matters. The default icon and both callbacks are set before the views are
// created and filled, the installed view exists before loadInstalledPackages(), and the type views
// exist before fillRepositoryChoice(), which loads the first repository straight away.
DIALOG_PCM::DIALOG_PCM( EDA_BASE_FRAME* aParent, std::shared_ptr<PLUGIN_CONTENT_MANAGER> aPcm ) :
        DIALOG_PCM_BASE( aParent, wxID_ANY, _( "Plugin And Content Manager" ) ),
        m_pcm( std::move( aPcm ) ),
        m_installedView( nullptr ),
        m_gridTricks( nullptr )
{
    SetMinSize( wxSize( 940, 550 ) );
    SetDoubleBuffered( true );
    m_defaultIcon = QoBitmap( BITMAPS::show_plugin_manager );

    // The check is joined before the dialog attaches, so the manager has one user at a time.
    m_pcm->StopBackgroundUpdate();
    m_pcm->SetDialogWindow( this );

    m_gridTricks = new GRID_TRICKS( m_pendingGrid );
    m_pendingGrid->PushEventHandler( m_gridTricks );
    m_discardActionButton->SetBitmap( QoBitmapBundle( BITMAPS::small_trash ) );

    m_actionCallback = [this]( const PACKAGE_VIEW_DATA& aData, PCM_PACKAGE_ACTION aAction, const wxString& aVersion )
    {
        queueAction( aData, aAction, aVersion );
    };

    // Pinning takes effect at once and is not queued. The manager is told first, because
    // setPackageStateInViews() reads the pin back from it.
    m_pinCallback = [this]( const wxString& aPackageId, PCM_PACKAGE_STATE aState, bool aPinned )
    {
        m_pcm->SetPinned( aPackageId, aPinned );
        setPackageStateInViews( aPackageId, aState );
    };

    m_installedView = new PANEL_PACKAGES_VIEW( m_installedPage, m_pcm, m_actionCallback, m_pinCallback );
    m_installedPage->GetSizer()->Add( m_installedView, 1, wxEXPAND, 5 );

    for( const auto& [type, label] : PCM_PACKAGE_TYPE_TABS )
    {
        auto* view = new PANEL_PACKAGES_VIEW( m_typeNotebook, m_pcm, m_actionCallback, m_pinCallback );
        // Pages are added in table order with a count of 0; loadRepository() puts in the real
        // numbers.
        m_typeNotebook->AddPage( view, wxString::Format( wxGetTranslation( label ), 0 ), false );
        m_repositoryViews[type] = view;
    }

    m_mainNotebook->SetPageText( 0, wxString::Format( _( "Repository (%d)" ), 0 ) );

    loadInstalledPackages();
    updatePendingTabTitle();

    m_mainNotebook->SetSelection( 0 );

    SetupStandardButtons( { { wxID_OK, _( "Close" ) },
                            { wxID_APPLY, _( "Apply Pending Changes" ) },
                            { wxID_CANCEL, _( "Discard Pending Changes" ) } } );

    Bind( wxEVT_CLOSE_WINDOW, &DIALOG_PCM::OnCloseWindow, this );
    m_discardAllButton->Bind( wxEVT_UPDATE_UI, &DIALOG_PCM::OnPendingButtonsUpdateUI, this );
    m_applyButton->Bind( wxEVT_UPDATE_UI, &DIALOG_PCM::OnPendingButtonsUpdateUI, this );

    fillRepositoryChoice();

    // A column can't be dragged narrower than its heading plus 8 pixels.
    for( int col = 0; col < m_pendingGrid->GetNumberCols(); ++col )
        m_pendingGrid->SetColMinimalWidth( col, GetTextExtent( m_pendingGrid->GetColLabelValue( col ) ).x + 8 );

    finishDialogSettings();

    // Fitting may have left a smaller minimum than the window needs.
    SetMinSize( wxSize( std::max( GetMinSize().x, 940 ), std::max( GetMinSize().y, 550 ) ) );
}


// Undoes the constructor. The installed list is saved and the manager lets go of this window
// before the background update starts, so the check does not begin with a pointer to a dialog that
// is going away.
DIALOG_PCM::~DIALOG_PCM()
{
    Unbind( wxEVT_CLOSE_WINDOW, &DIALOG_PCM::OnCloseWindow, this );
    m_discardAllButton->Unbind( wxEVT_UPDATE_UI, &DIALOG_PCM::OnPendingButtonsUpdateUI, this );
    m_applyButton->Unbind( wxEVT_UPDATE_UI, &DIALOG_PCM::OnPendingButtonsUpdateUI, this );

    m_pcm->SaveInstalledPackages();
    m_pcm->SetDialogWindow( nullptr );
    m_pcm->RunBackgroundUpdate();

    // A pushed handler has to be popped before its window is destroyed; true also deletes it, so
    // m_gridTricks is only cleared afterwards.
    m_pendingGrid->PopEventHandler( true );
    m_gridTricks = nullptr;
}


// Serves both Discard All and Apply, which are enabled just while something is queued.
void DIALOG_PCM::OnPendingButtonsUpdateUI( wxUpdateUIEvent& aEvent )
{
    aEvent.Enable( !m_pendingActions.empty() );
}


// Rebuilds the choice from the manager's list and loads the first repository. An earlier selection
// is not kept, so after the list is edited the dialog is back at the top entry.
void DIALOG_PCM::fillRepositoryChoice()
{
    PLUGIN_CONTENT_MANAGER::REPOSITORY_ENTRIES repositories = m_pcm->GetRepositories();

    m_repositoryChoice->Clear();

    // The id travels with the entry as client data, which the control owns and deletes;
    // OnRepositorySelected() reads it back, so the name shown need not be unique.
    for( const auto& [id, name, url] : repositories )
        m_repositoryChoice->Append( name, new wxStringClientData( id ) );

    if( !repositories.empty() )
    {
        m_repositoryChoice->SetSelection( 0 );
        m_selectedRepositoryId = std::get<0>( repositories[0] );
        loadRepository( m_selectedRepositoryId );
    }
    else
    {
        m_selectedRepositoryId.clear();
    }
}


// Shows the packages of one repository, spread over the type tabs. If the repository can't be
// cached, it returns before anything is changed, and the views keep what they had.
void DIALOG_PCM::loadRepository( const wxString& aRepositoryId )
{
    m_mainNotebook->Freeze();

    if( !m_pcm->CacheRepository( aRepositoryId ) )
    {
        // Each Freeze() needs its own Thaw(), on this early way out too, or the notebook would
        // stop repainting.
        m_mainNotebook->Thaw();
        return;
    }

    // The views are emptied before m_repositoryIcons is, since the records given to them carry
    // pointers to bitmaps in that map.
    for( const auto& [type, view] : m_repositoryViews )
        view->ClearPackages();

    PCM_ICON_MAP icons = m_pcm->GetRepositoryPackageBitmaps( aRepositoryId );
    m_repositoryIcons.clear();

    // The bitmaps are copied into the member because the records point at them and the local map
    // ends with this method. Elements of an unordered_map stay in place when others are added, so
    // the addresses hold until the next clear().
    for( auto& [id, bitmap] : icons )
        m_repositoryIcons.emplace( id, bitmap );

    std::vector<PCM_PACKAGE> packages = m_pcm->GetRepositoryPackageList( aRepositoryId );
    std::unordered_map<PCM_PACKAGE_TYPE, std::vector<PACKAGE_VIEW_DATA>> byType;
    wxString repositoryName = m_repositoryChoice->GetStringSelection();

    for( const PCM_PACKAGE& package : packages )
    {
        if( package.type == PT_INVALID )
            continue;

        PACKAGE_VIEW_DATA data;
        data.package = package;

        auto icon = m_repositoryIcons.find( package.identifier );
        data.bitmap = icon != m_repositoryIcons.end() ? &icon->second : &m_defaultIcon;
        data.state = m_pcm->GetPackageState( aRepositoryId, package.identifier );

        // Only an installed package has a current version and a pin; for other packages these
        // fields keep their defaults.
        if( data.state == PCM_STATE_INSTALLED || data.state == PCM_STATE_UPDATE_AVAILABLE )
        {
            data.current_version = m_pcm->GetInstalledPackageVersion( package.identifier );
            data.pinned = m_pcm->IsPackagePinned( package.identifier );
        }

        if( data.state == PCM_STATE_UPDATE_AVAILABLE )
            data.update_version = m_pcm->GetPackageUpdateVersion( package );

        // A queued request outranks the state reported by the manager, so switching repositories
        // does not lose the pending marks. The match is by package identifier alone, whichever
        // repository the request came from, and the first match ends the search.
        for( const PCM_PENDING_ACTION& pending : m_pendingActions )
        {
            if( pending.package.identifier != package.identifier )
                continue;

            switch( pending.action )
            {
            case PCM_ACTION_INSTALL:   data.state = PCM_STATE_PENDING_INSTALL; break;
            case PCM_ACTION_UNINSTALL: data.state = PCM_STATE_PENDING_UNINSTALL; break;
            case PCM_ACTION_UPDATE:    data.state = PCM_STATE_PENDING_UPDATE; break;
            }

            break;
        }

        data.repository_id = aRepositoryId;
        data.repository_name = repositoryName;

        // Fabrication plugins are recognised by category, not by type: a PT_PLUGIN package with
        // category PC_FAB goes to the PT_FAB tab, while one without a category stays under
        // PT_PLUGIN.
        PCM_PACKAGE_TYPE key = package.category && *package.category == PC_FAB ? PT_FAB : package.type;
        byType[key].push_back( std::move( data ) );
    }

    for( size_t n = 0; n < PCM_PACKAGE_TYPE_TABS.size(); ++n )
    {
        PCM_PACKAGE_TYPE type = PCM_PACKAGE_TYPE_TABS[n].first;
        // For a type without packages, operator[] creates an empty list, which clears its tab and
        // sets its count to 0.
        const std::vector<PACKAGE_VIEW_DATA>& list = byType[type];

        m_repositoryViews[type]->SetData( list );
        m_typeNotebook->SetPageText(
                n, wxString::Format( wxGetTranslation( PCM_PACKAGE_TYPE_TABS[n].second ), (int) list.size() ) );
    }

    m_mainNotebook->SetPageText( 0, wxString::Format( _( "Repository (%d)" ), (int) packages.size() ) );
    m_mainNotebook->Thaw();
}


// Rebuilds the installed page from the manager's records. States are taken from the manager
// without regard to m_pendingActions.
void DIALOG_PCM::loadInstalledPackages()
{
    m_installedView->ClearPackages();

    std::vector<PCM_INSTALLATION_ENTRY> installed = m_pcm->GetInstalledPackages();
    PCM_ICON_MAP                        icons = m_pcm->GetInstalledPackageBitmaps();
    // Safe to clear only after ClearPackages() above, as the old records pointed into this map.
    m_installedIcons.clear();

    for( auto& [id, bitmap] : icons )
        m_installedIcons.emplace( id, bitmap );

    std::vector<PACKAGE_VIEW_DATA> list;

    for( const PCM_INSTALLATION_ENTRY& entry : installed )
    {
        PACKAGE_VIEW_DATA data;
        data.package = entry.package;
        data.repository_id = entry.repository_id;
        data.repository_name = entry.repository_name;
        data.current_version = entry.current_version;
        data.pinned = entry.pinned;

        auto icon = m_installedIcons.find( entry.package.identifier );
        data.bitmap = icon != m_installedIcons.end() ? &icon->second : &m_defaultIcon;
        data.state = m_pcm->GetPackageState( entry.repository_id, entry.package.identifier );

        if( data.state == PCM_STATE_UPDATE_AVAILABLE )
            data.update_version = m_pcm->GetPackageUpdateVersion( entry.package );

        list.push_back( std::move( data ) );
    }

    m_installedView->SetData( list );
    m_mainNotebook->SetPageText( 1, wxString::Format( _( "Installed (%d)" ), (int) installed.size() ) );
}


// Adds one request to the pending grid and to m_pendingActions, then marks the package as pending
// in the views. Nothing is downloaded or removed before Apply.
void DIALOG_PCM::queueAction( const PACKAGE_VIEW_DATA& aData, PCM_PACKAGE_ACTION aAction, const wxString& aVersion )
{
    const wxString& id = aData.package.identifier;

    // The question comes before anything is touched, so a No leaves no trace in the grid or the
    // list.
    if( aAction == PCM_ACTION_UPDATE && m_pcm->IsPackagePinned( id ) )
    {
        wxString question = wxString::Format( _( "Are you sure you want to update pinned package from version %s "
                                                 "to %s?" ),
                                              aData.current_version, aVersion );

        if( wxMessageBox( question, _( "Confirm update" ), wxICON_QUESTION | wxYES_NO, this ) == wxNO )
            return;
    }

    m_pendingGrid->Freeze();
    m_pendingGrid->AppendRows();
    int row = m_pendingGrid->GetNumberRows() - 1;

    m_pendingGrid->SetCellValue( row, 1, aData.package.name );
    m_pendingGrid->SetCellValue( row, 3, aData.repository_name );

    PCM_PACKAGE_STATE pending = PCM_STATE_PENDING_INSTALL;

    // The version column depends on the action. Updating from 1.0 to 1.2 shows both with an arrow
    // between them, uninstalling shows the installed version, and installing shows just aVersion.
    switch( aAction )
    {
    case PCM_ACTION_UPDATE:
        m_pendingGrid->SetCellValue( row, 0, _( "Update" ) );
        m_pendingGrid->SetCellValue( row, 2, wxString::Format( wxS( "%s \u279C %s" ), aData.current_version, aVersion ) );
        pending = PCM_STATE_PENDING_UPDATE;
        break;

    case PCM_ACTION_UNINSTALL:
        m_pendingGrid->SetCellValue( row, 0, _( "Uninstall" ) );
        m_pendingGrid->SetCellValue( row, 2, m_pcm->GetInstalledPackageVersion( id ) );
        pending = PCM_STATE_PENDING_UNINSTALL;
        break;

    default:
        m_pendingGrid->SetCellValue( row, 0, _( "Install" ) );
        m_pendingGrid->SetCellValue( row, 2, aVersion );
        break;
    }

    // Appended at the end like the grid row, which keeps row numbers and indexes equal.
    m_pendingActions.push_back( { aAction, aData.repository_id, aData.package, aVersion } );

    m_pendingGrid->Thaw();
    updatePendingTabTitle();
    setPackageStateInViews( id, pending );
}


// A package can be listed on the installed page and on a type tab at once, so every view gets the
// new state; the pin is read from the manager to go with it.
void DIALOG_PCM::setPackageStateInViews( const wxString& aPackageId, PCM_PACKAGE_STATE aState )
{
    bool pinned = m_pcm->IsPackagePinned( aPackageId );

    m_installedView->UpdatePackageState( aPackageId, aState, pinned );

    for( const auto& [type, view] : m_repositoryViews )
        view->UpdatePackageState( aPackageId, aState, pinned );
}


// Drops one request from grid and vector and gives the package back the state the manager reports.
// aIndex must be a valid index of m_pendingActions; later entries move down by one, so callers
// that remove several go from the highest index to the lowest.
void DIALOG_PCM::removePendingAction( size_t aIndex )
{
    m_pendingGrid->DeleteRows( static_cast<int>( aIndex ) );

    // A copy: the state look-up may refresh views that hold the list's records.
    PCM_PENDING_ACTION action = m_pendingActions[aIndex];
    setPackageStateInViews( action.package.identifier,
                            m_pcm->GetPackageState( action.repository_id, action.package.identifier ) );

    m_pendingActions.erase( m_pendingActions.begin() + aIndex );
}


void DIALOG_PCM::OnDiscardSelectedClicked( wxCommandEvent& aEvent )
{
    m_pendingGrid->Freeze();

    wxArrayInt       selected = m_pendingGrid->GetSelectedRows();
    std::vector<int> rows( selected.begin(), selected.end() );
    // With rows 1 and 3 selected, 3 goes first and 1 is still the right row; in rising order,
    // removing 1 would turn row 3 into row 2.
    std::sort( rows.begin(), rows.end(), std::greater<int>() );

    for( int row : rows )
    {
        // Guards against a selected row that has no entry in the list.
        if( row >= 0 && row < static_cast<int>( m_pendingActions.size() ) )
            removePendingAction( row );
    }

    m_pendingGrid->Thaw();
    updatePendingTabTitle();
}


// Counts down from the end so the remaining indexes stay valid: three entries are removed as 2, 1,
// 0. The counter is unsigned, hence the loop on i > 0 with i - 1 as the index.
void DIALOG_PCM::OnDiscardAllClicked( wxCommandEvent& aEvent )
{
    m_pendingGrid->Freeze();

    for( size_t i = m_pendingActions.size(); i > 0; --i )
        removePendingAction( i - 1 );

    m_pendingGrid->Thaw();
    updatePendingTabTitle();
}


// A click anywhere in a row selects that whole row and drops any earlier selection. The event is
// not skipped, so the grid's own click handling does not follow.
void DIALOG_PCM::OnPendingGridCellClicked( wxGridEvent& aEvent )
{
    m_pendingGrid->ClearSelection();
    m_pendingGrid->SelectRow( aEvent.GetRow() );
}


// Called after each change of the pending list; besides the count on the tab it refits the
// columns, as the texts in them have changed.
void DIALOG_PCM::updatePendingTabTitle()
{
    m_mainNotebook->SetPageText( 2, wxString::Format( _( "Pending (%d)" ), (int) m_pendingActions.size() ) );

    for( int col = 0; col < m_pendingGrid->GetNumberCols(); ++col )
        m_pendingGrid->SetColSize( col, m_pendingGrid->GetVisibleWidth( col, true, true, false ) );
}


// Runs all pending requests in the order they were queued, then brings every page up to date.
void DIALOG_PCM::OnApplyClicked( wxCommandEvent& aEvent )
{
    if( m_pendingActions.empty() )
        return;

    m_closeButton->Disable();
    m_applyButton->Disable();
    m_discardAllButton->Disable();

    PCM_TASK_MANAGER tasks( m_pcm );

    // Install and update share one call; its last argument is true for an update.
    for( const PCM_PENDING_ACTION& action : m_pendingActions )
    {
        if( action.action == PCM_ACTION_UNINSTALL )
            tasks.Uninstall( action.package );
        else
            tasks.DownloadAndInstall( action.package, action.version, action.repository_id,
                                      action.action == PCM_ACTION_UPDATE );
    }

    tasks.RunQueue( this );

    // Added to the types already recorded, so the set grows over several runs while the dialog is
    // open.
    for( PCM_PACKAGE_TYPE type : tasks.GetChangedPackageTypes() )
        m_changedPackageTypes.insert( type );

    m_closeButton->Enable();
    m_applyButton->Enable();
    m_discardAllButton->Enable();

    // The installed page is rebuilt first, so the states set while the requests are dropped land
    // on current records. The list is emptied before loadRepository(), which would otherwise mark
    // the packages as pending again.
    loadInstalledPackages();

    wxCommandEvent dummy;
    OnDiscardAllClicked( dummy );

    if( !m_selectedRepositoryId.IsEmpty() )
        loadRepository( m_selectedRepositoryId );
}


// Installs from a local archive directly, without passing through the pending list, and reloads
// both lists afterwards. An empty path means the user cancelled.
void DIALOG_PCM::OnInstallFromFileClicked( wxCommandEvent& aEvent )
{
    wxString path;

    if( g_pcmOpenPathQuestion )
    {
        path = g_pcmOpenPathQuestion( this );
    }
    else
    {
        wxFileDialog dialog( this, _( "Install Package" ), wxEmptyString, wxEmptyString, wxS( "Zip files (*.zip)|*.zip" ),
                             wxFD_OPEN | wxFD_FILE_MUST_EXIST );
        QOPLATFORM::UI::EnableNonLocalFileChooser( &dialog );

        if( dialog.ShowModal() == wxID_OK )
            path = dialog.GetPath();
    }

    if( path.IsEmpty() )
        return;

    PCM_TASK_MANAGER tasks( m_pcm );
    tasks.InstallFromFile( this, path );

    for( PCM_PACKAGE_TYPE type : tasks.GetChangedPackageTypes() )
        m_changedPackageTypes.insert( type );

    loadInstalledPackages();

    if( !m_selectedRepositoryId.IsEmpty() )
        loadRepository( m_selectedRepositoryId );
}


// The editor works on a copy of the name and URL pairs; the manager and the settings change only
// if it ends with wxID_SAVE.
void DIALOG_PCM::OnManageClicked( wxCommandEvent& aEvent )
{
    auto* dialog = new DIALOG_MANAGE_REPOSITORIES( this, m_pcm );

    DIALOG_MANAGE_REPOSITORIES::REPOSITORY_PAIRS pairs;

    for( const auto& [id, name, url] : m_pcm->GetRepositories() )
        pairs.emplace_back( name, url );

    dialog->SetData( pairs );

    if( dialog->ShowModal() == wxID_SAVE )
    {
        pairs = dialog->GetData();
        m_pcm->SetRepositoryList( pairs );

        PGM_BASE*       pgm = PgmOrNull();
        // Without a running program object there are no settings to write to, and the new list
        // then lives only in the manager.
        ORVIL_SETTINGS* settings = pgm ? pgm->GetSettingsManager().GetAppSettings<ORVIL_SETTINGS>() : nullptr;

        if( settings )
            settings->m_PcmRepositories = pairs;

        // The choice still holds the old ids, so it is rebuilt, which also loads the first
        // repository.
        fillRepositoryChoice();
    }

    // The dialog is created with new, so it is released through Destroy(), whichever button closed
    // it.
    dialog->Destroy();
}


// The cache entry has to go first, as loadRepository() starts by asking the manager to cache the
// repository.
void DIALOG_PCM::OnRefreshClicked( wxCommandEvent& aEvent )
{
    m_pcm->DiscardRepositoryCache( m_selectedRepositoryId );
    loadRepository( m_selectedRepositoryId );
}


void DIALOG_PCM::OnRepositorySelected( wxCommandEvent& aEvent )
{
    int selection = m_repositoryChoice->GetSelection();

    if( selection == wxNOT_FOUND )
        return;

    // The cast relies on fillRepositoryChoice() attaching a wxStringClientData to each entry.
    auto* data = static_cast<wxStringClientData*>( m_repositoryChoice->GetClientObject( selection ) );
    m_selectedRepositoryId = data->GetData();
    loadRepository( m_selectedRepositoryId );
}


void DIALOG_PCM::OnOpenPackageDirectoryClicked( wxCommandEvent& aEvent )
{
    LaunchExternal( m_pcm->Get3rdPartyPath() );
}


// Asks for confirmation only when requests are pending; any answer but Yes keeps the dialog open.
void DIALOG_PCM::OnCloseClicked( wxCommandEvent& aEvent )
{
    if( !m_pendingActions.empty() )
    {
        int answer = wxMessageBox( _( "Are you sure you want to close the package manager and discard pending "
                                      "changes?" ),
                                   _( "Plugin and Content Manager" ), wxICON_QUESTION | wxYES_NO, this );

        if( answer != wxYES )
            return;
    }

    EndModal( wxID_OK );
}


// Sends the window's close box through the same question as the Close button. The event is not
// skipped, so the default close handling does not run and EndModal() is what ends the dialog.
void DIALOG_PCM::OnCloseWindow( wxCloseEvent& aEvent )
{
    wxCommandEvent dummy;
    OnCloseClicked( dummy );
}
