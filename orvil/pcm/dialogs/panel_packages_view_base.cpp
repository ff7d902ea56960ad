/*
 * Creates the widgets of the package list view and connects them to overridable handlers. A
 * splitter holds the list side, with the filter row above a scrolled tile list, and the details
 * side, where one scroller carries the page, the version grid and the buttons. The tile list and
 * the grid start empty and are filled by the derived class. The bindings are made last, when all
 * the widgets exist, and the destructor removes them one by one.
 */
#include <pcm/dialogs/panel_packages_view_base.h>

#include <wx/intl.h>

#include <html_window.h>
#include <widgets/wx_panel.h>
#include <widgets/wx_splitter_window.h>
#include <wx_grid.h>


PANEL_PACKAGES_VIEW_BASE::PANEL_PACKAGES_VIEW_BASE( wxWindow* aParent, wxWindowID aId, const wxPoint& aPos,
                                                    const wxSize& aSize, long aStyle, const wxString& aName ) :
        wxPanel( aParent, aId, aPos, aSize, aStyle, aName )
{
    wxBoxSizer* topSizer = new wxBoxSizer( wxVERTICAL );

    m_listDetailsSplitter = new WX_SPLITTER_WINDOW( this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                    wxSP_3D | wxSP_LIVE_UPDATE, wxS( "splitter" ) );
    // On a resize the left pane takes a quarter of the change: 400 more pixels give the list 100
    // and the details 300.
    m_listDetailsSplitter->SetSashGravity( 0.25 );
    // This handler is not virtual; a derived class that wants another starting position has to
    // unbind it first.
    m_listDetailsSplitter->Bind( wxEVT_IDLE, &PANEL_PACKAGES_VIEW_BASE::OnSplitterFirstIdle, this );

    // List side: filter row above the tiles.
    m_listSide = new WX_PANEL( m_listDetailsSplitter, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxBORDER_NONE | wxTAB_TRAVERSAL );
    wxBoxSizer* listSizer = new wxBoxSizer( wxVERTICAL );
    wxBoxSizer* filterRow = new wxBoxSizer( wxHORIZONTAL );

    m_filterField = new wxSearchCtrl( m_listSide, wxID_ANY, wxEmptyString );
    m_filterField->ShowSearchButton( true );
    m_filterField->ShowCancelButton( false );
    filterRow->Add( m_filterField, 1, wxEXPAND | wxALL, 5 );

    m_updateAllButton = new wxButton( m_listSide, wxID_ANY, _( "Update All" ) );
    filterRow->Add( m_updateAllButton, 0, wxALL, 5 );
    listSizer->Add( filterRow, 0, wxEXPAND, 5 );

    m_tileList = new wxScrolledWindow( m_listSide, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxVSCROLL | wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE );
    m_tileList->SetScrollRate( 5, 5 );
    // The sizer starts empty but must exist, because the derived class reaches it through
    // GetSizer() to add and detach tiles.
    m_tileList->SetSizer( new wxBoxSizer( wxVERTICAL ) );
    listSizer->Add( m_tileList, 1, wxEXPAND, 5 );
    m_listSide->SetSizer( listSizer );

    // Details side: page, then versions grid and buttons, all in one scroller.
    m_detailsSide = new wxPanel( m_listDetailsSplitter, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxTAB_TRAVERSAL );
    wxBoxSizer* detailsSizer = new wxBoxSizer( wxHORIZONTAL );

    m_detailsScroller = new wxScrolledWindow( m_detailsSide, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                              wxVSCROLL );
    m_detailsScroller->SetScrollRate( 5, 5 );
    // Only the width has a minimum; the height follows the pane.
    m_detailsScroller->SetMinSize( wxSize( 480, -1 ) );
    wxBoxSizer* scrollerSizer = new wxBoxSizer( wxVERTICAL );

    // The page never shows scrollbars of its own; it has to be made as tall as its content, and
    // the surrounding scroller moves it together with the grid.
    m_metadataPage = new HTML_WINDOW( m_detailsScroller, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxHW_SCROLLBAR_NEVER, wxS( "htmlWindow" ) );
    m_metadataPage->SetMinSize( wxSize( -1, 100 ) );
    scrollerSizer->Add( m_metadataPage, 0, wxEXPAND, 5 );

    // Grid and button row share this sizer, so one ShowItems call can show or hide both.
    m_versionsArea = new wxBoxSizer( wxVERTICAL );

    m_gridVersions = new WX_GRID( m_detailsScroller, wxID_ANY );
    // No rows yet, and five columns whose indexes 0 to 4 must agree with the labels below and with
    // the cells written by showPackageDetails.
    m_gridVersions->CreateGrid( 0, 5 );
    m_gridVersions->EnableEditing( false );
    m_gridVersions->EnableGridLines( true );
    m_gridVersions->EnableDragGridSize( false );
    m_gridVersions->SetMargins( 0, 0 );
    m_gridVersions->AutoSizeColumns();
    m_gridVersions->EnableDragColMove( false );
    m_gridVersions->EnableDragColSize( true );
    m_gridVersions->SetColLabelSize( 22 );
    m_gridVersions->SetColLabelValue( 0, _( "Version" ) );
    m_gridVersions->SetColLabelValue( 1, _( "Download Size" ) );
    m_gridVersions->SetColLabelValue( 2, _( "Install Size" ) );
    m_gridVersions->SetColLabelValue( 3, _( "Compatible" ) );
    m_gridVersions->SetColLabelValue( 4, _( "Status" ) );
    m_gridVersions->SetColLabelAlignment( wxALIGN_CENTER, wxALIGN_CENTER );
    m_gridVersions->EnableDragRowSize( false );
    // A width of zero hides the row labels.
    m_gridVersions->SetRowLabelSize( 0 );
    m_gridVersions->SetRowLabelAlignment( wxALIGN_CENTER, wxALIGN_CENTER );
    m_gridVersions->SetDefaultCellAlignment( wxALIGN_CENTER, wxALIGN_CENTER );
    m_versionsArea->Add( m_gridVersions, 0, wxEXPAND | wxALL, 5 );

    wxBoxSizer* buttonRow = new wxBoxSizer( wxHORIZONTAL );
    m_showAllCheck = new wxCheckBox( m_detailsScroller, wxID_ANY, _( "Show all versions" ) );
    buttonRow->Add( m_showAllCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    // Takes the spare width, which keeps the check box on the left and the two buttons on the
    // right.
    buttonRow->AddStretchSpacer();
    m_downloadButton = new wxButton( m_detailsScroller, wxID_ANY, _( "Download" ) );
    buttonRow->Add( m_downloadButton, 0, wxALL, 5 );
    m_actionButton = new wxButton( m_detailsScroller, wxID_ANY, _( "Install" ) );
    buttonRow->Add( m_actionButton, 0, wxALL, 5 );
    m_versionsArea->Add( buttonRow, 0, wxEXPAND, 5 );

    scrollerSizer->Add( m_versionsArea, 0, wxEXPAND | wxLEFT | wxRIGHT, 3 );
    m_detailsScroller->SetSizer( scrollerSizer );
    detailsSizer->Add( m_detailsScroller, 1, wxEXPAND, 5 );
    m_detailsSide->SetSizer( detailsSizer );

    // Both panes were created as children of the splitter, which it requires of the windows it
    // manages.
    m_listDetailsSplitter->SplitVertically( m_listSide, m_detailsSide );
    topSizer->Add( m_listDetailsSplitter, 1, wxEXPAND | wxALL, 5 );
    SetSizer( topSizer );
    Layout();

    // The pointers name virtual methods, so an override in the derived class is called without
    // being bound again.
    m_updateAllButton->Bind( wxEVT_BUTTON, &PANEL_PACKAGES_VIEW_BASE::OnUpdateAllButton, this );
    m_detailsScroller->Bind( wxEVT_SIZE, &PANEL_PACKAGES_VIEW_BASE::OnDetailsResized, this );
    m_metadataPage->Bind( wxEVT_HTML_LINK_CLICKED, &PANEL_PACKAGES_VIEW_BASE::OnMetadataLinkClicked, this );
    m_metadataPage->Bind( wxEVT_MOUSEWHEEL, &PANEL_PACKAGES_VIEW_BASE::OnMetadataMouseWheel, this );
    m_gridVersions->Bind( wxEVT_GRID_CELL_LEFT_CLICK, &PANEL_PACKAGES_VIEW_BASE::OnVersionCellClick, this );
    m_showAllCheck->Bind( wxEVT_CHECKBOX, &PANEL_PACKAGES_VIEW_BASE::OnShowAllVersionsToggled, this );
    m_downloadButton->Bind( wxEVT_BUTTON, &PANEL_PACKAGES_VIEW_BASE::OnDownloadVersionClicked, this );
    m_actionButton->Bind( wxEVT_BUTTON, &PANEL_PACKAGES_VIEW_BASE::OnVersionActionClicked, this );
}


// Each Unbind repeats the event, method and object of its Bind, since that is how wxWidgets finds
// the entry. The widgets still exist here, as the wxWindow destructor deletes them afterwards.
PANEL_PACKAGES_VIEW_BASE::~PANEL_PACKAGES_VIEW_BASE()
{
    m_updateAllButton->Unbind( wxEVT_BUTTON, &PANEL_PACKAGES_VIEW_BASE::OnUpdateAllButton, this );
    m_detailsScroller->Unbind( wxEVT_SIZE, &PANEL_PACKAGES_VIEW_BASE::OnDetailsResized, this );
    m_metadataPage->Unbind( wxEVT_HTML_LINK_CLICKED, &PANEL_PACKAGES_VIEW_BASE::OnMetadataLinkClicked, this );
    m_metadataPage->Unbind( wxEVT_MOUSEWHEEL, &PANEL_PACKAGES_VIEW_BASE::OnMetadataMouseWheel, this );
    m_gridVersions->Unbind( wxEVT_GRID_CELL_LEFT_CLICK, &PANEL_PACKAGES_VIEW_BASE::OnVersionCellClick, this );
    m_showAllCheck->Unbind( wxEVT_CHECKBOX, &PANEL_PACKAGES_VIEW_BASE::OnShowAllVersionsToggled, this );
    m_downloadButton->Unbind( wxEVT_BUTTON, &PANEL_PACKAGES_VIEW_BASE::OnDownloadVersionClicked, this );
    m_actionButton->Unbind( wxEVT_BUTTON, &PANEL_PACKAGES_VIEW_BASE::OnVersionActionClicked, this );
}


// Skipping leaves the click to the grid's own handling. The body is here and not in the header
// because wxGridEvent is only forward-declared there.
void PANEL_PACKAGES_VIEW_BASE::OnVersionCellClick( wxGridEvent& aEvent )
{
    aEvent.Skip();
}


// Sets the sash once and then unbinds itself; if it stayed bound, each idle event would move the
// sash back after the user dragged it.
void PANEL_PACKAGES_VIEW_BASE::OnSplitterFirstIdle( wxIdleEvent& aEvent )
{
    m_listDetailsSplitter->SetSashPosition( 0 );
    m_listDetailsSplitter->Unbind( wxEVT_IDLE, &PANEL_PACKAGES_VIEW_BASE::OnSplitterFirstIdle, this );
}
