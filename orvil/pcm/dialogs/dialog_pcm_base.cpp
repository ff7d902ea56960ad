/*
 * Builds the package manager's window and routes its control events to virtual handlers. The
 * constructor creates a notebook with three pages and a row of buttons below it, fits and centres
 * the result, and then binds ten events to members that a derived class can override. No package
 * data is read here: the choice, the type tabs, the installed page and the grid start out empty.
 * The destructor undoes the bindings one by one, so a Bind() added to the constructor needs its
 * matching Unbind() there.
 */
#include <pcm/dialogs/dialog_pcm_base.h>

#include <wx/settings.h>

#include <std_bitmap_button.h>
#include <wx_grid.h>


DIALOG_PCM_BASE::DIALOG_PCM_BASE( wxWindow* aParent, wxWindowID aId, const wxString& aTitle, const wxPoint& aPos,
                                  const wxSize& aSize, long aStyle ) :
        DIALOG_SHIM( aParent, aId, aTitle, aPos, aSize, aStyle )
{
    SetSizeHints( wxSize( 940, 550 ), wxDefaultSize );

    wxBoxSizer* mainSizer = new wxBoxSizer( wxVERTICAL );

    // A notebook page must be a child of its notebook, so the three panels take m_mainNotebook as
    // parent. The AddPage() order fixes the indexes: repository 0, installed 1, pending 2.
    m_mainNotebook = new wxNotebook( this, wxID_ANY );

    // Repository page: the repository choice and the type tabs.
    m_repositoryPage = new wxPanel( m_mainNotebook, wxID_ANY );
    wxBoxSizer* repositorySizer = new wxBoxSizer( wxVERTICAL );
    wxBoxSizer* choiceRow = new wxBoxSizer( wxHORIZONTAL );

    m_repositoryChoice = new wxChoice( m_repositoryPage, wxID_ANY );
    choiceRow->Add( m_repositoryChoice, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    m_manageButton = new wxButton( m_repositoryPage, wxID_ANY, _( "Manage..." ) );
    choiceRow->Add( m_manageButton, 0, wxALL, 5 );
    repositorySizer->Add( choiceRow, 0, wxEXPAND, 5 );

    m_typeNotebook = new wxNotebook( m_repositoryPage, wxID_ANY );
    // With its 5 pixel border on both sides this asks for 910 pixels of width, and the outer
    // notebook's border makes it 920, which leaves 20 of the 940 minimum for the notebook's own
    // frame.
    m_typeNotebook->SetMinSize( wxSize( 900, 400 ) );
    repositorySizer->Add( m_typeNotebook, 1, wxEXPAND | wxALL, 5 );
    m_repositoryPage->SetSizer( repositorySizer );
    // The title is stored with its %d unformatted, as on the other two pages; a count shows once
    // the text has been formatted and set again.
    m_mainNotebook->AddPage( m_repositoryPage, _( "Repository (%d)" ), true );

    m_installedPage = new wxPanel( m_mainNotebook, wxID_ANY );
    // The empty sizer lets a derived class add the page's content through GetSizer().
    m_installedPage->SetSizer( new wxBoxSizer( wxVERTICAL ) );
    m_mainNotebook->AddPage( m_installedPage, _( "Installed (%d)" ), false );

    // Pending page: the queued actions.
    m_pendingPage = new wxPanel( m_mainNotebook, wxID_ANY );
    m_pendingPage->SetForegroundColour( wxSystemSettings::GetColour( wxSYS_COLOUR_WINDOW ) );
    wxBoxSizer* pendingSizer = new wxBoxSizer( wxVERTICAL );

    m_pendingGrid = new WX_GRID( m_pendingPage, wxID_ANY );
    // Starts with no rows. Code that fills or reads the grid relies on the column order 0 action,
    // 1 package, 2 version, 3 repository.
    m_pendingGrid->CreateGrid( 0, 4 );
    m_pendingGrid->EnableEditing( false );
    m_pendingGrid->EnableGridLines( true );
    m_pendingGrid->EnableDragGridSize( false );
    m_pendingGrid->SetMargins( 0, 0 );
    m_pendingGrid->SetColSize( 0, 100 );
    m_pendingGrid->SetColSize( 1, 200 );
    m_pendingGrid->SetColSize( 2, 80 );
    m_pendingGrid->SetColSize( 3, 200 );
    // Columns can be resized but not moved, so a column's index is also its position on screen.
    m_pendingGrid->EnableDragColMove( false );
    m_pendingGrid->EnableDragColSize( true );
    m_pendingGrid->SetColLabelSize( 22 );
    m_pendingGrid->SetColLabelValue( 0, _( "Action" ) );
    m_pendingGrid->SetColLabelValue( 1, _( "Package" ) );
    m_pendingGrid->SetColLabelValue( 2, _( "Version" ) );
    m_pendingGrid->SetColLabelValue( 3, _( "Repository" ) );
    m_pendingGrid->SetColLabelAlignment( wxALIGN_CENTER, wxALIGN_CENTER );
    m_pendingGrid->EnableDragRowSize( false );
    m_pendingGrid->SetRowLabelSize( 0 );
    m_pendingGrid->SetDefaultCellAlignment( wxALIGN_LEFT, wxALIGN_CENTER );
    pendingSizer->Add( m_pendingGrid, 1, wxEXPAND | wxALL, 5 );

    wxBoxSizer* discardRow = new wxBoxSizer( wxHORIZONTAL );
    // Created without an image; until a bitmap is set, the tooltip alone tells what the button
    // does.
    m_discardActionButton = new STD_BITMAP_BUTTON( m_pendingPage, wxID_ANY, wxNullBitmap );
    m_discardActionButton->SetToolTip( _( "Discard action" ) );
    discardRow->Add( m_discardActionButton, 0, wxALL, 5 );
    discardRow->AddStretchSpacer();
    pendingSizer->Add( discardRow, 0, wxEXPAND, 5 );
    m_pendingPage->SetSizer( pendingSizer );
    m_mainNotebook->AddPage( m_pendingPage, _( "Pending (%d)" ), false );

    mainSizer->Add( m_mainNotebook, 1, wxEXPAND | wxALL, 5 );

    wxBoxSizer* bottomRow = new wxBoxSizer( wxHORIZONTAL );
    m_refreshButton = new wxButton( this, wxID_ANY, _( "Refresh" ) );
    bottomRow->Add( m_refreshButton, 0, wxALL, 5 );
    m_installFromFileButton = new wxButton( this, wxID_ANY, _( "Install from File..." ) );
    bottomRow->Add( m_installFromFileButton, 0, wxALL, 5 );
    m_openDirectoryButton = new wxButton( this, wxID_ANY, _( "Open Package Directory" ) );
    bottomRow->Add( m_openDirectoryButton, 0, wxALL, 5 );
    // Takes up the spare width, which pushes the standard buttons to the right edge.
    bottomRow->AddStretchSpacer();

    wxStdDialogButtonSizer* standard = new wxStdDialogButtonSizer();
    // These three buttons get no label and so show the stock text of their ids. The ids also give
    // them their roles in the button sizer, and wxDialog by default maps Escape to the wxID_CANCEL
    // button, here the one for discarding all.
    m_closeButton = new wxButton( this, wxID_OK );
    standard->AddButton( m_closeButton );
    m_applyButton = new wxButton( this, wxID_APPLY );
    standard->AddButton( m_applyButton );
    m_discardAllButton = new wxButton( this, wxID_CANCEL );
    standard->AddButton( m_discardAllButton );
    // Realize() arranges the added buttons in the platform's order, so it must follow the last
    // AddButton().
    standard->Realize();
    bottomRow->Add( standard, 0, wxEXPAND | wxALL, 5 );

    mainSizer->Add( bottomRow, 0, wxEXPAND, 5 );

    SetSizer( mainSizer );
    Layout();
    // Fit() sizes the window from the sizer's minimum, whatever aSize asked for. Centring comes
    // after it because it needs the final size.
    mainSizer->Fit( this );
    Centre( wxBOTH );

    // The handlers are virtual, so these member pointers reach a derived class's override without
    // a second binding.
    m_repositoryChoice->Bind( wxEVT_CHOICE, &DIALOG_PCM_BASE::OnRepositorySelected, this );
    m_manageButton->Bind( wxEVT_BUTTON, &DIALOG_PCM_BASE::OnManageClicked, this );
    m_pendingGrid->Bind( wxEVT_GRID_CELL_LEFT_CLICK, &DIALOG_PCM_BASE::OnPendingGridCellClicked, this );
    m_discardActionButton->Bind( wxEVT_BUTTON, &DIALOG_PCM_BASE::OnDiscardSelectedClicked, this );
    m_refreshButton->Bind( wxEVT_BUTTON, &DIALOG_PCM_BASE::OnRefreshClicked, this );
    m_installFromFileButton->Bind( wxEVT_BUTTON, &DIALOG_PCM_BASE::OnInstallFromFileClicked, this );
    m_openDirectoryButton->Bind( wxEVT_BUTTON, &DIALOG_PCM_BASE::OnOpenPackageDirectoryClicked, this );
    m_applyButton->Bind( wxEVT_BUTTON, &DIALOG_PCM_BASE::OnApplyClicked, this );
    m_discardAllButton->Bind( wxEVT_BUTTON, &DIALOG_PCM_BASE::OnDiscardAllClicked, this );
    m_closeButton->Bind( wxEVT_BUTTON, &DIALOG_PCM_BASE::OnCloseClicked, this );
}


// Unbind() finds a binding by event type, method and object, so the arguments must mirror those in
// the constructor. The controls still exist at this point, as wxWidgets destroys child windows
// later, in the window base class.
DIALOG_PCM_BASE::~DIALOG_PCM_BASE()
{
    m_repositoryChoice->Unbind( wxEVT_CHOICE, &DIALOG_PCM_BASE::OnRepositorySelected, this );
    m_manageButton->Unbind( wxEVT_BUTTON, &DIALOG_PCM_BASE::OnManageClicked, this );
    m_pendingGrid->Unbind( wxEVT_GRID_CELL_LEFT_CLICK, &DIALOG_PCM_BASE::OnPendingGridCellClicked, this );
    m_discardActionButton->Unbind( wxEVT_BUTTON, &DIALOG_PCM_BASE::OnDiscardSelectedClicked, this );
    m_refreshButton->Unbind( wxEVT_BUTTON, &DIALOG_PCM_BASE::OnRefreshClicked, this );
    m_installFromFileButton->Unbind( wxEVT_BUTTON, &DIALOG_PCM_BASE::OnInstallFromFileClicked, this );
    m_openDirectoryButton->Unbind( wxEVT_BUTTON, &DIALOG_PCM_BASE::OnOpenPackageDirectoryClicked, this );
    m_applyButton->Unbind( wxEVT_BUTTON, &DIALOG_PCM_BASE::OnApplyClicked, this );
    m_discardAllButton->Unbind( wxEVT_BUTTON, &DIALOG_PCM_BASE::OnDiscardAllClicked, this );
    m_closeButton->Unbind( wxEVT_BUTTON, &DIALOG_PCM_BASE::OnCloseClicked, this );
}


void DIALOG_PCM_BASE::OnPendingGridCellClicked( wxGridEvent& aEvent )
{
    // Skip() lets the grid go on with its own handling of the click; an override that leaves it
    // out suppresses that.
    aEvent.Skip();
}
