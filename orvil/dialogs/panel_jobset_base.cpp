/*
 * Lays out the job-set editor and routes its events. Two boxed panes share the upper area, jobs on
 * the left and a scrolled destination list on the right, with the save and run buttons below. Grid
 * events have handlers of their own, while the seven buttons share onButton, which tells them
 * apart by source. Constructor and destructor walk the same button list, so a new button has to be
 * added to both and to onButton.
 */
#include <dialogs/panel_jobset_base.h>

#include <wx/statbox.h>
#include <wx/translation.h>

#include <std_bitmap_button.h>
#include <wx_grid.h>


PANEL_JOBSET_BASE::PANEL_JOBSET_BASE( wxWindow* aParent, wxWindowID aId, const wxPoint& aPos, const wxSize& aSize,
                                      long aStyle, const wxString& aName ) :
        wxPanel( aParent, aId, aPos, aSize, aStyle, aName )
{
    wxBoxSizer* mainSizer = new wxBoxSizer( wxVERTICAL );
    wxBoxSizer* upperSizer = new wxBoxSizer( wxHORIZONTAL );

    // Jobs
    wxStaticBoxSizer* jobsSizer = new wxStaticBoxSizer( new wxStaticBox( this, wxID_ANY, _( "Jobs" ) ), wxVERTICAL );
    // The controls of this pane are created as children of the static box itself, not as its
    // siblings, so that the box does not overlap them.
    wxWindow*         jobsBox = jobsSizer->GetStaticBox();

    m_jobsGrid = new WX_GRID( jobsBox, wxID_ANY );
    // The five rows are provisional: PANEL_JOBSET deletes them when it first fills the grid. The
    // three columns hold number, source and description and are addressed by index elsewhere.
    m_jobsGrid->CreateGrid( 5, 3 );
    m_jobsGrid->EnableEditing( true );
    m_jobsGrid->EnableGridLines( true );
    m_jobsGrid->EnableDragGridSize( false );
    m_jobsGrid->SetMargins( 0, 0 );
    // Starting widths only. PANEL_JOBSET sets the first two from measured text and recomputes the
    // third whenever the grid is resized.
    m_jobsGrid->SetColSize( 0, 30 );
    m_jobsGrid->SetColSize( 1, 30 );
    m_jobsGrid->SetColSize( 2, 260 );
    m_jobsGrid->EnableDragColMove( false );
    m_jobsGrid->EnableDragColSize( false );
    // Size 0 hides the column headers, and the row labels are hidden the same way below, so the
    // job number needs a column of its own.
    m_jobsGrid->SetColLabelSize( 0 );
    m_jobsGrid->EnableDragRowSize( true );
    m_jobsGrid->SetRowLabelSize( 0 );
    m_jobsGrid->SetColLabelAlignment( wxALIGN_CENTER, wxALIGN_CENTER );
    m_jobsGrid->SetRowLabelAlignment( wxALIGN_CENTER, wxALIGN_CENTER );
    m_jobsGrid->SetDefaultCellAlignment( wxALIGN_LEFT, wxALIGN_CENTER );
    jobsSizer->Add( m_jobsGrid, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 3 );

    wxBoxSizer* jobButtons = new wxBoxSizer( wxHORIZONTAL );
    m_addJobButton = new STD_BITMAP_BUTTON( jobsBox, wxID_ANY, wxNullBitmap );
    m_addJobButton->SetToolTip( _( "Add a job" ) );
    m_moveUpButton = new STD_BITMAP_BUTTON( jobsBox, wxID_ANY, wxNullBitmap );
    m_moveUpButton->SetToolTip( _( "Move up" ) );
    m_moveDownButton = new STD_BITMAP_BUTTON( jobsBox, wxID_ANY, wxNullBitmap );
    m_moveDownButton->SetToolTip( _( "Move down" ) );
    m_deleteJobButton = new STD_BITMAP_BUTTON( jobsBox, wxID_ANY, wxNullBitmap );
    m_deleteJobButton->SetToolTip( _( "Delete jobs" ) );
    jobButtons->Add( m_addJobButton, 0, wxALL, 5 );
    jobButtons->Add( m_moveUpButton, 0, wxALL, 5 );
    jobButtons->Add( m_moveDownButton, 0, wxALL, 5 );
    // A fixed gap sets the delete button apart from the add and move buttons.
    jobButtons->Add( 20, 0, 0, 0, 0 );
    jobButtons->Add( m_deleteJobButton, 0, wxALL, 5 );
    jobButtons->AddStretchSpacer();
    jobsSizer->Add( jobButtons, 0, wxEXPAND | wxLEFT | wxRIGHT, 3 );

    // The proportions 3 here and 2 for the destinations split the width: 1000 pixels give 600 to
    // jobs and 400 to destinations, as long as both minimum sizes fit.
    upperSizer->Add( jobsSizer, 3, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5 );

    // Destinations
    wxStaticBoxSizer* destSizer =
            new wxStaticBoxSizer( new wxStaticBox( this, wxID_ANY, _( "Destinations" ) ), wxVERTICAL );
    wxWindow* destBox = destSizer->GetStaticBox();

    m_destinationList = new wxScrolledWindow( destBox, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL );
    // The scroll step must not be zero or the window cannot scroll. The scrollable height itself
    // comes from FitInside, which PANEL_JOBSET calls whenever it adds or removes a row.
    m_destinationList->SetScrollRate( 5, 5 );
    // Besides arranging the rows, this sizer is the record of which rows exist:
    // PANEL_JOBSET::GetDestinationRows reads its items.
    m_destinationListSizer = new wxBoxSizer( wxVERTICAL );
    m_destinationList->SetSizer( m_destinationListSizer );
    destSizer->Add( m_destinationList, 1, wxEXPAND, 0 );

    wxBoxSizer* destButtons = new wxBoxSizer( wxHORIZONTAL );
    m_addDestinationButton = new STD_BITMAP_BUTTON( destBox, wxID_ANY, wxNullBitmap );
    m_addDestinationButton->SetToolTip( _( "Add a destination" ) );
    destButtons->Add( m_addDestinationButton, 0, wxEXPAND | wxLEFT, 3 );
    destSizer->Add( destButtons, 0, 0, 0 );

    upperSizer->Add( destSizer, 2, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5 );
    mainSizer->Add( upperSizer, 1, wxEXPAND | wxALL, 5 );

    // Bottom row
    wxBoxSizer* bottomSizer = new wxBoxSizer( wxHORIZONTAL );
    bottomSizer->AddStretchSpacer();
    m_saveButton = new wxButton( this, wxID_ANY, _( "Save Jobset" ) );
    bottomSizer->Add( m_saveButton, 0, wxALIGN_CENTER_VERTICAL, 0 );
    bottomSizer->Add( 10, 0, 0, 0, 0 );
    m_generateAllButton = new wxButton( this, wxID_ANY, _( "Generate All Destinations" ) );
    bottomSizer->Add( m_generateAllButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5 );
    mainSizer->Add( bottomSizer, 0, wxEXPAND | wxTOP | wxBOTTOM, 5 );

    SetSizer( mainSizer );
    Layout();

    m_jobsGrid->Bind( wxEVT_GRID_CELL_CHANGED, &PANEL_JOBSET_BASE::onJobCellEdited, this );
    m_jobsGrid->Bind( wxEVT_SIZE, &PANEL_JOBSET_BASE::onJobsGridSize, this );

    // The casts give all entries one type, which the braced list needs for its element type to be
    // deduced.
    for( wxButton* button : { (wxButton*) m_addJobButton, (wxButton*) m_moveUpButton, (wxButton*) m_moveDownButton,
                              (wxButton*) m_deleteJobButton, (wxButton*) m_addDestinationButton, m_saveButton,
                              m_generateAllButton } )
    {
        button->Bind( wxEVT_BUTTON, &PANEL_JOBSET_BASE::onButton, this );
    }
}


PANEL_JOBSET_BASE::~PANEL_JOBSET_BASE()
{
    // Unbind finds a handler only if event type, method and object match those given to Bind. The
    // controls still exist here, since wxWindow deletes its children after this body.
    m_jobsGrid->Unbind( wxEVT_GRID_CELL_CHANGED, &PANEL_JOBSET_BASE::onJobCellEdited, this );
    m_jobsGrid->Unbind( wxEVT_SIZE, &PANEL_JOBSET_BASE::onJobsGridSize, this );

    for( wxButton* button : { (wxButton*) m_addJobButton, (wxButton*) m_moveUpButton, (wxButton*) m_moveDownButton,
                              (wxButton*) m_deleteJobButton, (wxButton*) m_addDestinationButton, m_saveButton,
                              m_generateAllButton } )
    {
        button->Unbind( wxEVT_BUTTON, &PANEL_JOBSET_BASE::onButton, this );
    }
}


// Compares the event's source with each button and calls the matching virtual method, so the
// override in PANEL_JOBSET runs. An event from another source is skipped and stays available to
// other handlers.
void PANEL_JOBSET_BASE::onButton( wxCommandEvent& aEvent )
{
    wxObject* source = aEvent.GetEventObject();

    if( source == m_addJobButton )
        OnAddJobButton( aEvent );
    else if( source == m_moveUpButton )
        OnMoveJobUpButton( aEvent );
    else if( source == m_moveDownButton )
        OnMoveJobDownButton( aEvent );
    else if( source == m_deleteJobButton )
        OnJobButtonDelete( aEvent );
    else if( source == m_addDestinationButton )
        OnAddDestinationButton( aEvent );
    else if( source == m_saveButton )
        OnSaveJobsetButton( aEvent );
    else if( source == m_generateAllButton )
        OnGenerateAllDestinationsClick( aEvent );
    else
        aEvent.Skip();
}
