/*
 * Builds a window for editing a list of names and URLs: a grid that takes up the spare height, a
 * row of buttons under it, and Save and Cancel at the bottom. The constructor creates the controls
 * as children of the dialog, nests them in sizers, fits the window to them and last connects five
 * events to virtual handlers, so a derived class reacts by overriding. The destructor removes the
 * same five connections.
 */
#include <pcm/dialogs/dialog_manage_repositories_base.h>

#include <std_bitmap_button.h>
#include <widgets/split_button.h>
#include <wx_grid.h>


DIALOG_MANAGE_REPOSITORIES_BASE::DIALOG_MANAGE_REPOSITORIES_BASE( wxWindow* aParent, wxWindowID aId,
                                                                  const wxString& aTitle, const wxPoint& aPos,
                                                                  const wxSize& aSize, long aStyle ) :
        DIALOG_SHIM( aParent, aId, aTitle, aPos, aSize, aStyle )
{
    // The sizers form one tree under mainSizer, which the dialog owns once SetSizer() is called,
    // so none of them is deleted by hand.
    wxBoxSizer* mainSizer = new wxBoxSizer( wxVERTICAL );
    wxBoxSizer* inner = new wxBoxSizer( wxVERTICAL );

    m_grid = new WX_GRID( this, wxID_ANY );
    m_grid->CreateGrid( 5, 2 );
    // Cells cannot be typed into, but code can still fill them with SetCellValue().
    m_grid->EnableEditing( false );
    m_grid->EnableGridLines( true );
    m_grid->EnableDragGridSize( false );
    m_grid->SetMargins( 0, 0 );
    m_grid->SetColSize( 0, 200 );
    m_grid->SetColSize( 1, 400 );
    m_grid->EnableDragColMove( false );
    m_grid->EnableDragColSize( true );
    m_grid->SetColLabelSize( 22 );
    m_grid->SetColLabelValue( 0, _( "Name" ) );
    m_grid->SetColLabelValue( 1, _( "URL" ) );
    m_grid->SetColLabelAlignment( wxALIGN_CENTER, wxALIGN_CENTER );
    m_grid->SetRowLabelSize( 0 );
    m_grid->EnableDragRowSize( false );
    m_grid->SetDefaultCellAlignment( wxALIGN_LEFT, wxALIGN_CENTER );

    // The list keeps room for its heading and a few rows whatever it holds: the dialog's
    // minimum size follows from it.
    m_grid->SetMinSize( FromDIP( wxSize( 600, 180 ) ) );
    // Proportion 1 gives the grid all the extra height when the dialog is enlarged; the button row
    // below has 0 and keeps its height.
    inner->Add( m_grid, 1, wxEXPAND, 5 );

    wxBoxSizer* buttons = new wxBoxSizer( wxHORIZONTAL );

    m_buttonAdd = new SPLIT_BUTTON( this, wxID_ANY, _( "Add Existing" ) );
    m_buttonAdd->SetToolTip( _( "Add repository" ) );
    buttons->Add( m_buttonAdd, 0, wxTOP | wxBOTTOM | wxRIGHT, 5 );

    // The three bitmap buttons start without a picture; whoever derives from this class has to set
    // one.
    m_buttonMoveUp = new STD_BITMAP_BUTTON( this, wxID_ANY, wxNullBitmap );
    m_buttonMoveUp->SetToolTip( _( "Move up" ) );
    buttons->Add( m_buttonMoveUp, 0, wxALL, 5 );

    m_buttonMoveDown = new STD_BITMAP_BUTTON( this, wxID_ANY, wxNullBitmap );
    m_buttonMoveDown->SetToolTip( _( "Move down" ) );
    buttons->Add( m_buttonMoveDown, 0, wxALL, 5 );

    buttons->Add( 20, 0, 0, wxEXPAND, 5 );

    m_buttonRemove = new STD_BITMAP_BUTTON( this, wxID_ANY, wxNullBitmap );
    m_buttonRemove->SetToolTip( _( "Remove repository" ) );
    buttons->Add( m_buttonRemove, 0, wxALL, 5 );

    inner->Add( buttons, 0, wxEXPAND, 5 );
    mainSizer->Add( inner, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10 );

    wxStdDialogButtonSizer* standard = new wxStdDialogButtonSizer();
    m_buttonSave = new wxButton( this, wxID_SAVE );
    standard->AddButton( m_buttonSave );
    m_buttonCancel = new wxButton( this, wxID_CANCEL );
    standard->AddButton( m_buttonCancel );
    // Realize() puts the buttons in the platform's usual order and must follow the last
    // AddButton().
    standard->Realize();
    mainSizer->Add( standard, 0, wxEXPAND | wxALL, 5 );

    SetSizer( mainSizer );
    Layout();
    mainSizer->Fit( this );
    Centre( wxBOTH );

    // The pointers name base class methods, but a call through a pointer to a virtual method
    // reaches the override of the derived class.
    m_grid->Bind( wxEVT_GRID_CELL_LEFT_CLICK, &DIALOG_MANAGE_REPOSITORIES_BASE::OnGridCellClicked, this );
    m_buttonMoveUp->Bind( wxEVT_BUTTON, &DIALOG_MANAGE_REPOSITORIES_BASE::OnMoveUpButtonClicked, this );
    m_buttonMoveDown->Bind( wxEVT_BUTTON, &DIALOG_MANAGE_REPOSITORIES_BASE::OnMoveDownButtonClicked, this );
    m_buttonRemove->Bind( wxEVT_BUTTON, &DIALOG_MANAGE_REPOSITORIES_BASE::OnRemoveButtonClicked, this );
    m_buttonSave->Bind( wxEVT_BUTTON, &DIALOG_MANAGE_REPOSITORIES_BASE::OnSaveButtonClicked, this );
}


// Unbind() finds a connection only by the same event, method and object, so this list has to match
// the one in the constructor. The controls still exist here, because the window base class
// destroys its children later.
DIALOG_MANAGE_REPOSITORIES_BASE::~DIALOG_MANAGE_REPOSITORIES_BASE()
{
    m_grid->Unbind( wxEVT_GRID_CELL_LEFT_CLICK, &DIALOG_MANAGE_REPOSITORIES_BASE::OnGridCellClicked, this );
    m_buttonMoveUp->Unbind( wxEVT_BUTTON, &DIALOG_MANAGE_REPOSITORIES_BASE::OnMoveUpButtonClicked, this );
    m_buttonMoveDown->Unbind( wxEVT_BUTTON, &DIALOG_MANAGE_REPOSITORIES_BASE::OnMoveDownButtonClicked, this );
    m_buttonRemove->Unbind( wxEVT_BUTTON, &DIALOG_MANAGE_REPOSITORIES_BASE::OnRemoveButtonClicked, this );
    m_buttonSave->Unbind( wxEVT_BUTTON, &DIALOG_MANAGE_REPOSITORIES_BASE::OnSaveButtonClicked, this );
}


// Skipping lets the grid go on with its own treatment of the click; an override that does not skip
// replaces it.
void DIALOG_MANAGE_REPOSITORIES_BASE::OnGridCellClicked( wxGridEvent& aEvent )
{
    aEvent.Skip();
}
