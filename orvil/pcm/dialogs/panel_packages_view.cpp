/*
 * Runs the list side of the package view: it creates one tile per package, ranks and filters the
 * tiles, and tracks which one is selected. SetData fills m_tiles and m_tileOrder, then
 * rebuildTileList puts the visible tiles into the sizer in ranked order. Selecting a tile leads to
 * selectTile, which fills the details pane. UpdatePackageState feeds results back into the tile,
 * the pane and the set behind "Update All".
 */
#include <pcm/dialogs/panel_packages_view.h>

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/settings.h>

#include <common_settings.h>
#include <grid_tricks.h>
#include <pgm_base.h>
#include <widgets/wx_panel.h>
#include <widgets/wx_splitter_window.h>
#include <wx_grid.h>

#include <pcm/dialogs/panel_package.h>
#include <pcm/plugin_content_manager.h>


// Both callbacks are kept by reference, so the objects passed in must outlive the view.
PANEL_PACKAGES_VIEW::PANEL_PACKAGES_VIEW( wxWindow* aParent, std::shared_ptr<PLUGIN_CONTENT_MANAGER> aPcm,
                                          const PCM_ACTION_CALLBACK& aActionCallback,
                                          const PCM_PIN_CALLBACK& aPinCallback ) :
        PANEL_PACKAGES_VIEW_BASE( aParent ),
        m_actionCallback( aActionCallback ),
        m_pinCallback( aPinCallback ),
        m_selectedTile( nullptr ),
        m_pcm( std::move( aPcm ) ),
        m_gridTricks( nullptr )
{
    // The base handler would set the sash to 0, so it is replaced before the first idle event by
    // the one that restores the saved position.
    m_listDetailsSplitter->Unbind( wxEVT_IDLE, &PANEL_PACKAGES_VIEW::OnSplitterFirstIdle, this );
    m_listDetailsSplitter->Bind( wxEVT_IDLE, &PANEL_PACKAGES_VIEW::OnSplitterRestoreIdle, this );

    m_listDetailsSplitter->SetPaneMinimums( 350, 450 );

    // The sample letters have an ascender and a descender, so the height fits either; a 16 pixel
    // text gives a 26 pixel field.
    m_filterField->SetMinSize( wxSize( -1, GetTextExtent( wxS( "qb" ) ).y + 10 ) );
    m_filterField->Bind( wxEVT_TEXT, &PANEL_PACKAGES_VIEW::OnFilterChanged, this );
    m_filterField->SetDescriptiveText( _( "Filter" ) );

    m_listSide->SetBorderSides( false, true, false, false );

    m_gridTricks = new GRID_TRICKS( m_gridVersions );
    m_gridVersions->PushEventHandler( m_gridTricks );

    for( int col = 0; col < m_gridVersions->GetNumberCols(); ++col )
    {
        int labelWidth = GetTextExtent( m_gridVersions->GetColLabelValue( col ) ).x;
        m_gridVersions->SetColMinimalWidth( col, labelWidth + 8 );
        m_gridVersions->SetColSize( col, m_gridVersions->GetVisibleWidth( col, true, true, false ) );
    }

    // The version actions work from GetSelectedRows, so a click has to select whole rows.
    m_gridVersions->SetSelectionMode( wxGrid::wxGridSelectRows );

    wxColour background = wxSystemSettings::GetColour( wxSYS_COLOUR_BTNFACE );
    m_listSide->SetBackgroundColour( background );
    m_tileList->SetBackgroundColour( background );
    m_detailsScroller->SetBackgroundColour( background );

    m_detailsScroller->EnableScrolling( false, true );

    ClearPackages();
}


PANEL_PACKAGES_VIEW::~PANEL_PACKAGES_VIEW()
{
    // Needed if the view is destroyed before an idle event arrived; otherwise the handler has
    // already removed itself.
    m_listDetailsSplitter->Unbind( wxEVT_IDLE, &PANEL_PACKAGES_VIEW::OnSplitterRestoreIdle, this );
    m_filterField->Unbind( wxEVT_TEXT, &PANEL_PACKAGES_VIEW::OnFilterChanged, this );

    if( PGM_BASE* pgm = PgmOrNull() )
    {
        if( COMMON_SETTINGS* settings = pgm->GetCommonSettings() )
            settings->m_PackageManager.sash_pos = m_listDetailsSplitter->GetSashPosition();
    }

    // A pushed handler must be popped before its window is destroyed; passing true also deletes
    // it.
    m_gridVersions->PopEventHandler( true );
    m_gridTricks = nullptr;
}


// Runs once, on the first idle event, and unbinds itself so that later idle events do not undo a
// sash move by the user.
void PANEL_PACKAGES_VIEW::OnSplitterRestoreIdle( wxIdleEvent& aEvent )
{
    if( PGM_BASE* pgm = PgmOrNull() )
    {
        if( COMMON_SETTINGS* settings = pgm->GetCommonSettings() )
            m_listDetailsSplitter->SetSashPosition( settings->m_PackageManager.sash_pos, true );
    }

    m_tileList->FitInside();
    m_listDetailsSplitter->Unbind( wxEVT_IDLE, &PANEL_PACKAGES_VIEW::OnSplitterRestoreIdle, this );
}


void PANEL_PACKAGES_VIEW::ClearPackages()
{
    // The details, the selection and the maps are dropped first, since the tile pointers they rely
    // on become invalid once the children are destroyed.
    clearPackageDetails();
    m_selectedTile = nullptr;
    m_updatablePackages.clear();
    m_tiles.clear();
    m_tileOrder.clear();

    // Hidden tiles are outside the sizer: destroy every child tile, not only the listed ones.
    m_tileList->GetSizer()->Clear( false );
    m_tileList->DestroyChildren();
    m_tileList->FitInside();
    m_tileList->Layout();
}


// Replaces the whole list. Both the map and the order must be complete before rebuildTileList,
// which looks up each ordered identifier with at() and would throw on a missing one.
void PANEL_PACKAGES_VIEW::SetData( const std::vector<PACKAGE_VIEW_DATA>& aPackageData )
{
    ClearPackages();

    for( const PACKAGE_VIEW_DATA& data : aPackageData )
    {
        const wxString& id = data.package.identifier;

        // One tile per identifier: a repeated record would leave a second tile outside the map.
        if( m_tiles.count( id ) )
            continue;

        PANEL_PACKAGE* tile = new PANEL_PACKAGE( m_tileList, m_actionCallback, m_pinCallback, data );
        tile->SetClickCallback( [this, tile]() { selectTile( tile ); } );

        m_tiles.emplace( id, tile );
        m_tileOrder.push_back( id );

        // A pinned package is left out, so "Update All" does not touch it.
        if( data.state == PCM_STATE_UPDATE_AVAILABLE && !data.pinned )
            m_updatablePackages.insert( id );
    }

    rebuildTileList();
    m_updateAllButton->Enable( !m_updatablePackages.empty() );
}


void PANEL_PACKAGES_VIEW::selectTile( PANEL_PACKAGE* aTile )
{
    if( m_selectedTile && m_selectedTile != aTile )
        m_selectedTile->SetSelected( false );

    aTile->SetSelected( true );
    // Must be set before showPackageDetails, which asks the selected tile for its suggested
    // version and sets the buttons from its state.
    m_selectedTile = aTile;
    showPackageDetails( aTile->GetPackageData() );
    Layout();
}


// Ranks every tile and shows those above zero. A package without versions gets 0, a search shorter
// than three characters gives the others 1, and a longer one uses the manager's score. Ranks of 1,
// 0 and 5 for tiles A, B and C show C, then A, and hide B.
void PANEL_PACKAGES_VIEW::rebuildTileList()
{
    wxString search = m_filterField->GetValue();
    search.Trim( true );

    std::vector<std::pair<int, size_t>> ranked;

    for( size_t i = 0; i < m_tileOrder.size(); ++i )
    {
        PANEL_PACKAGE*     tile = m_tiles.at( m_tileOrder[i] );
        const PCM_PACKAGE& package = tile->GetPackageData().package;
        int                rank = 1;

        if( package.versions.empty() )
            rank = 0;
        else if( search.length() >= 3 )
            rank = m_pcm->ScorePackageForFilter( package, search );

        ranked.emplace_back( rank, i );
    }

    // The stable sort keeps the order given to SetData among equal ranks.
    std::stable_sort( ranked.begin(), ranked.end(),
                      []( const auto& a, const auto& b )
                      {
                          return a.first > b.first;
                      } );

    wxSizer* sizer = m_tileList->GetSizer();
    // Passing false detaches the tiles without deleting them, so they can be added again in the
    // new order.
    sizer->Clear( false );

    for( const auto& [rank, index] : ranked )
    {
        PANEL_PACKAGE* tile = m_tiles.at( m_tileOrder[index] );

        if( rank <= 0 )
        {
            tile->Hide();
            continue;
        }

        sizer->Add( tile, 0, wxEXPAND, 0 );
        tile->Show();

        // With nothing selected, the first visible tile, which has the highest rank, is selected
        // by a simulated click.
        if( !m_selectedTile )
        {
            wxMouseEvent dummy;
            tile->OnTileClick( dummy );
        }
    }

    m_tileList->FitInside();
    m_tileList->SetScrollRate( 0, 15 );

    wxSizeEvent resize( m_tileList->GetSize() );
    resize.SetEventObject( m_tileList );
    // The event is cloned into the queue, so the local object may go out of scope before it is
    // handled.
    wxPostEvent( m_tileList, resize );
}


void PANEL_PACKAGES_VIEW::OnFilterChanged( wxCommandEvent& aEvent )
{
    clearPackageDetails();

    if( m_selectedTile )
        m_selectedTile->SetSelected( false );

    // Cleared before the rebuild, so that the best match for the new filter becomes the selection.
    m_selectedTile = nullptr;
    rebuildTileList();
}


void PANEL_PACKAGES_VIEW::UpdatePackageState( const wxString& aPackageId, PCM_PACKAGE_STATE aState, bool aPinned )
{
    auto it = m_tiles.find( aPackageId );

    if( it == m_tiles.end() )
        return;

    PANEL_PACKAGE* tile = it->second;
    tile->SetState( aState, aPinned );

    // The state is already stored in the tile, so clicking it again refreshes the details pane
    // with the new values.
    if( tile == m_selectedTile )
    {
        wxMouseEvent dummy;
        tile->OnTileClick( dummy );
    }

    if( aState == PCM_STATE_UPDATE_AVAILABLE && !aPinned )
        m_updatablePackages.insert( aPackageId );
    else
        m_updatablePackages.erase( aPackageId );

    m_updateAllButton->Enable( !m_updatablePackages.empty() );
}


void PANEL_PACKAGES_VIEW::OnUpdateAllButton( wxCommandEvent& aEvent )
{
    // Works on a copy, since a callback that ends in UpdatePackageState erases from the set during
    // the loop.
    std::vector<wxString> ids( m_updatablePackages.begin(), m_updatablePackages.end() );

    for( const wxString& id : ids )
    {
        auto it = m_tiles.find( id );

        if( it == m_tiles.end() )
            continue;

        // A copy: the callback may change the tile's record.
        PACKAGE_VIEW_DATA data = it->second->GetPackageData();
        m_actionCallback( data, PCM_ACTION_UPDATE, data.update_version );
    }
}
