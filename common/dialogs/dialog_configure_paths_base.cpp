/*
 * Lays out a variable grid in a titled box with add and delete buttons, above a row of standard
 * OK, Cancel and Help buttons. The constructor binds the button clicks and the dialog's update
 * events to small private functions that call the virtual handlers, and the destructor unbinds
 * them. The add and delete buttons start without pictures, and the grid has only placeholder
 * contents, both of which a derived class supplies.
 */
#include <dialogs/dialog_configure_paths_base.h>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <std_bitmap_button.h>
#include <wx_grid.h>


DIALOG_CONFIGURE_PATHS_BASE::DIALOG_CONFIGURE_PATHS_BASE( wxWindow* aParent, wxWindowID aId, const wxString& aTitle,
                                                          const wxPoint& aPos, const wxSize& aSize, long aStyle ) :
        DIALOG_SHIM( aParent, aId, aTitle, aPos, aSize, aStyle )
{
    m_mainSizer = new wxBoxSizer( wxVERTICAL );

    wxStaticBoxSizer* box = new wxStaticBoxSizer( new wxStaticBox( this, wxID_ANY, _( "Environment Variables" ) ),
                                                  wxVERTICAL );

    m_varGrid = new WX_GRID( box->GetStaticBox(), wxID_ANY );
    // A derived class that needs more columns has to append them, and the single blank row is
    // there until it is removed.
    m_varGrid->CreateGrid( 1, 2 );
    m_varGrid->EnableEditing( true );
    m_varGrid->EnableGridLines( true );
    m_varGrid->EnableDragGridSize( false );
    m_varGrid->SetMargins( 0, 0 );
    m_varGrid->SetColSize( 0, 100 );
    m_varGrid->SetColSize( 1, 180 );
    m_varGrid->EnableDragColMove( false );
    m_varGrid->EnableDragColSize( true );
    m_varGrid->EnableDragRowSize( true );
    m_varGrid->SetColLabelValue( 0, _( "Name" ) );
    m_varGrid->SetColLabelValue( 1, _( "Path" ) );
    m_varGrid->SetColLabelSize( wxGRID_AUTOSIZE );
    m_varGrid->SetColLabelAlignment( wxALIGN_CENTER, wxALIGN_CENTER );
    // A zero width hides the row labels.
    m_varGrid->SetRowLabelSize( 0 );
    m_varGrid->SetRowLabelAlignment( wxALIGN_CENTER, wxALIGN_CENTER );
    m_varGrid->SetDefaultCellAlignment( wxALIGN_LEFT, wxALIGN_CENTER );
    m_varGrid->SetMinSize( wxSize( 604, 170 ) );
    box->Add( m_varGrid, 1, wxEXPAND | wxALL, 5 );

    wxBoxSizer* buttons = new wxBoxSizer( wxHORIZONTAL );
    m_addButton = new STD_BITMAP_BUTTON( box->GetStaticBox(), wxID_ANY, wxNullBitmap, wxDefaultPosition,
                                         wxDefaultSize, wxBU_AUTODRAW );
    buttons->Add( m_addButton, 0, wxLEFT | wxBOTTOM, 5 );
    // An empty spacer whose left and right borders of 5 leave a gap of 10 between the two buttons.
    buttons->Add( 0, 0, 0, wxLEFT | wxRIGHT, 5 );
    m_deleteButton = new STD_BITMAP_BUTTON( box->GetStaticBox(), wxID_ANY, wxNullBitmap, wxDefaultPosition,
                                            wxDefaultSize, wxBU_AUTODRAW );
    buttons->Add( m_deleteButton, 0, wxBOTTOM, 5 );
    box->Add( buttons, 0, wxEXPAND, 5 );

    m_mainSizer->Add( box, 1, wxEXPAND | wxALL, 5 );

    m_sdbSizer = new wxStdDialogButtonSizer();
    m_sdbSizerOK = new wxButton( this, wxID_OK );
    m_sdbSizer->AddButton( m_sdbSizerOK );
    m_sdbSizerCancel = new wxButton( this, wxID_CANCEL );
    m_sdbSizer->AddButton( m_sdbSizerCancel );
    m_sdbSizerHelp = new wxButton( this, wxID_HELP );
    m_sdbSizer->AddButton( m_sdbSizerHelp );
    // Realize() puts the buttons in the platform's usual order, so it has to follow the last
    // AddButton().
    m_sdbSizer->Realize();
    m_mainSizer->Add( m_sdbSizer, 0, wxEXPAND | wxALL, 5 );

    SetSizer( m_mainSizer );
    Layout();
    // Shrinks or grows the dialog to fit its contents, with the grid's minimum of 604 by 170 as
    // the main influence.
    m_mainSizer->Fit( this );
    Centre( wxBOTH );

    // Bound on the dialog itself, so update events that travel up from child windows may arrive
    // here too, and the handler can run very often.
    Bind( wxEVT_UPDATE_UI, &DIALOG_CONFIGURE_PATHS_BASE::onUpdateUI, this );
    m_addButton->Bind( wxEVT_BUTTON, &DIALOG_CONFIGURE_PATHS_BASE::onAdd, this );
    m_deleteButton->Bind( wxEVT_BUTTON, &DIALOG_CONFIGURE_PATHS_BASE::onRemove, this );
    m_sdbSizerHelp->Bind( wxEVT_BUTTON, &DIALOG_CONFIGURE_PATHS_BASE::onHelp, this );
}


DIALOG_CONFIGURE_PATHS_BASE::~DIALOG_CONFIGURE_PATHS_BASE()
{
    // Done while the buttons still exist, since child windows are destroyed later by the wxWidgets
    // base classes.
    Unbind( wxEVT_UPDATE_UI, &DIALOG_CONFIGURE_PATHS_BASE::onUpdateUI, this );
    m_addButton->Unbind( wxEVT_BUTTON, &DIALOG_CONFIGURE_PATHS_BASE::onAdd, this );
    m_deleteButton->Unbind( wxEVT_BUTTON, &DIALOG_CONFIGURE_PATHS_BASE::onRemove, this );
    m_sdbSizerHelp->Unbind( wxEVT_BUTTON, &DIALOG_CONFIGURE_PATHS_BASE::onHelp, this );
}


void DIALOG_CONFIGURE_PATHS_BASE::OnShowPendingError( wxUpdateUIEvent& aEvent )
{
    aEvent.Skip();
}
