/*
 * Builds the widgets of the execute-command job dialog in one constructor and connects two of them
 * to handlers that a derived class can override. No job is read or written here; the fields start
 * empty for the derived dialog to fill. The layout nests sizers: a two-column grid of labelled
 * fields on top, then the check boxes, the variables table and the buttons. The destructor undoes
 * the two connections.
 */
#include <dialogs/dialog_executecommand_job_settings_base.h>

#include <wx/settings.h>
#include <wx/translation.h>

#include <wx_grid.h>


// Each control gets the dialog as its parent, which owns and deletes it, so the member pointers
// are not freed here. The size in aSize does not last, because Fit() near the end sizes the dialog
// to its contents.
DIALOG_EXECUTECOMMAND_JOB_SETTINGS_BASE::DIALOG_EXECUTECOMMAND_JOB_SETTINGS_BASE( wxWindow* aParent, wxWindowID aId,
                                                                                  const wxString& aTitle,
                                                                                  const wxPoint& aPos,
                                                                                  const wxSize& aSize, long aStyle ) :
        DIALOG_SHIM( aParent, aId, aTitle, aPos, aSize, aStyle )
{
    wxBoxSizer* mainSizer = new wxBoxSizer( wxVERTICAL );

    // Zero rows means as many as the items need. Items fill the two columns from left to right, so
    // a label must be added just before its control. Row 0 holds the command, and this sizer is
    // the only item of mainSizer with a stretch factor, so making the dialog 100 pixels taller
    // makes the editor 100 pixels taller.
    wxFlexGridSizer* fields = new wxFlexGridSizer( 0, 2, 5, 5 );
    fields->AddGrowableCol( 1 );
    fields->AddGrowableRow( 0 );
    fields->SetFlexibleDirection( wxBOTH );

    m_textCommand = new wxStaticText( this, wxID_ANY, _( "Command:" ) );
    fields->Add( m_textCommand, 0, wxALIGN_TOP | wxTOP, 3 );

    m_textCtrlCommand = new wxStyledTextCtrl( this, wxID_ANY, wxDefaultPosition, wxSize( -1, 80 ) );
    // With tabs off and a width of 4, a tab inserted at column 6 becomes two spaces and ends at
    // column 8.
    m_textCtrlCommand->SetUseTabs( false );
    m_textCtrlCommand->SetTabWidth( 4 );
    m_textCtrlCommand->SetIndent( 4 );
    m_textCtrlCommand->SetTabIndents( false );
    m_textCtrlCommand->SetBackSpaceUnIndents( false );
    m_textCtrlCommand->SetViewEOL( false );
    m_textCtrlCommand->SetViewWhiteSpace( false );
    m_textCtrlCommand->SetMarginWidth( 0, 0 );
    m_textCtrlCommand->SetMarginWidth( 1, 0 );
    m_textCtrlCommand->SetMarginWidth( 2, 0 );
    m_textCtrlCommand->SetIndentationGuides( false );
    m_textCtrlCommand->SetReadOnly( false );
    m_textCtrlCommand->SetSelBackground( true, wxSystemSettings::GetColour( wxSYS_COLOUR_HIGHLIGHT ) );
    m_textCtrlCommand->SetSelForeground( true, wxSystemSettings::GetColour( wxSYS_COLOUR_HIGHLIGHTTEXT ) );
    fields->Add( m_textCtrlCommand, 1, wxEXPAND, 0 );

    m_textOutputPath = new wxStaticText( this, wxID_ANY, _( "Output path:" ) );
    fields->Add( m_textOutputPath, 0, wxALIGN_CENTER_VERTICAL, 0 );
    m_textCtrlOutputPath = new wxTextCtrl( this, wxID_ANY );
    m_textCtrlOutputPath->SetMinSize( wxSize( 350, -1 ) );
    fields->Add( m_textCtrlOutputPath, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL, 0 );

    mainSizer->Add( fields, 1, wxEXPAND | wxALL, 10 );

    m_cbRecordOutput = new wxCheckBox( this, wxID_ANY, _( "Record output messages" ) );
    mainSizer->Add( m_cbRecordOutput, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10 );
    m_cbIgnoreExitCode = new wxCheckBox( this, wxID_ANY, _( "Ignore non-zero exit code" ) );
    mainSizer->Add( m_cbIgnoreExitCode, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10 );

    mainSizer->Add( 0, 10, 0, 0, 0 );
    mainSizer->Add( new wxStaticText( this, wxID_ANY, _( "Available text variables:" ) ), 0, wxLEFT | wxRIGHT, 10 );
    mainSizer->Add( 0, 2, 0, 0, 0 );

    m_path_subs_grid = new WX_GRID( this, wxID_ANY );
    // The cells must exist before the columns can be sized; the single row is only a starting
    // size.
    m_path_subs_grid->CreateGrid( 1, 2 );
    m_path_subs_grid->EnableEditing( false );
    m_path_subs_grid->EnableGridLines( true );
    m_path_subs_grid->EnableDragGridSize( false );
    m_path_subs_grid->SetMargins( 0, 0 );
    m_path_subs_grid->SetColSize( 0, 200 );
    m_path_subs_grid->SetColSize( 1, 300 );
    m_path_subs_grid->AutoSizeColumns();
    m_path_subs_grid->EnableDragColMove( false );
    m_path_subs_grid->EnableDragColSize( true );
    m_path_subs_grid->SetColLabelSize( 0 );
    m_path_subs_grid->EnableDragRowSize( true );
    m_path_subs_grid->SetRowLabelSize( 0 );
    m_path_subs_grid->SetColLabelAlignment( wxALIGN_CENTER, wxALIGN_CENTER );
    m_path_subs_grid->SetRowLabelAlignment( wxALIGN_CENTER, wxALIGN_CENTER );
    m_path_subs_grid->SetDefaultCellAlignment( wxALIGN_LEFT, wxALIGN_CENTER );
    m_path_subs_grid->SetToolTip( _( "This is a read-only table which shows pertinent environment variables." ) );
    mainSizer->Add( m_path_subs_grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10 );

    m_sdbSizer = new wxStdDialogButtonSizer();
    m_sdbSizerOK = new wxButton( this, wxID_OK );
    m_sdbSizer->AddButton( m_sdbSizerOK );
    m_sdbSizerCancel = new wxButton( this, wxID_CANCEL );
    m_sdbSizer->AddButton( m_sdbSizerCancel );
    // Realize() arranges the buttons in the platform's order, so it has to follow the AddButton()
    // calls.
    m_sdbSizer->Realize();
    mainSizer->Add( m_sdbSizer, 0, wxEXPAND | wxALL, 5 );

    SetSizer( mainSizer );
    Layout();
    mainSizer->Fit( this );
    // Centring comes after Fit() because it depends on the final size.
    Centre( wxBOTH );

    m_cbRecordOutput->Bind( wxEVT_CHECKBOX, &DIALOG_EXECUTECOMMAND_JOB_SETTINGS_BASE::onRecordOutputToggled, this );
    m_path_subs_grid->Bind( wxEVT_SIZE, &DIALOG_EXECUTECOMMAND_JOB_SETTINGS_BASE::onVariableGridSize, this );
}


// Unbind() must name the same event, method and object as Bind() did. The child windows still
// exist at this point, since wxWindow deletes them in its own destructor, which runs later.
DIALOG_EXECUTECOMMAND_JOB_SETTINGS_BASE::~DIALOG_EXECUTECOMMAND_JOB_SETTINGS_BASE()
{
    m_cbRecordOutput->Unbind( wxEVT_CHECKBOX, &DIALOG_EXECUTECOMMAND_JOB_SETTINGS_BASE::onRecordOutputToggled, this );
    m_path_subs_grid->Unbind( wxEVT_SIZE, &DIALOG_EXECUTECOMMAND_JOB_SETTINGS_BASE::onVariableGridSize, this );
}
