/*
 * Builds the controls and layout of the two entry dialogs that derived classes fill. Each
 * constructor stacks an input area over a button row and fits the window to the result. The label
 * texts are placeholders, so a derived class that sets its own has to fit the window again. The
 * point dialog also routes its Reset button to the virtual OnResetButton() until it is destroyed.
 */
#include <dialogs/wx_unit_entry_dialog_base.h>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// Creates both buttons as children of aParent and hands them back through the references; the
// returned sizer only arranges them and still has to be added to a row.
wxStdDialogButtonSizer* entryButtons( wxWindow* aParent, wxButton*& aOk, wxButton*& aCancel )
{
    wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer();
    aOk = new wxButton( aParent, wxID_OK );
    buttons->AddButton( aOk );
    aCancel = new wxButton( aParent, wxID_CANCEL );
    buttons->AddButton( aCancel );
    // Realize() puts the buttons in the platform's usual order, so it comes after both have been
    // added.
    buttons->Realize();
    return buttons;
}
} // namespace


WX_UNIT_ENTRY_DIALOG_BASE::WX_UNIT_ENTRY_DIALOG_BASE( wxWindow* aParent, wxWindowID aId, const wxString& aTitle,
                                                      const wxPoint& aPos, const wxSize& aSize, long aStyle ) :
        DIALOG_SHIM( aParent, aId, aTitle, aPos, aSize, aStyle )
{
    m_mainSizer = new wxBoxSizer( wxVERTICAL );

    wxBoxSizer* row = new wxBoxSizer( wxHORIZONTAL );
    m_label = new wxStaticText( this, wxID_ANY, _( "MyLabel" ) );
    row->Add( m_label, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    m_textCtrl = new wxTextCtrl( this, wxID_ANY, wxEmptyString );
    // Proportion 1 gives the text box the spare width, while label and units keep their own.
    row->Add( m_textCtrl, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    m_units = new wxStaticText( this, wxID_ANY, _( "unit" ) );
    row->Add( m_units, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    m_mainSizer->Add( row, 1, wxEXPAND, 5 );

    wxBoxSizer* buttonRow = new wxBoxSizer( wxHORIZONTAL );
    buttonRow->AddStretchSpacer();
    m_sdbSizer = entryButtons( this, m_sdbSizerOK, m_sdbSizerCancel );
    buttonRow->Add( m_sdbSizer, 0, wxALL, 5 );
    m_mainSizer->Add( buttonRow, 0, wxEXPAND, 5 );

    SetSizer( m_mainSizer );
    Layout();
    m_mainSizer->Fit( this );
    Centre( wxBOTH );
}


WX_PT_ENTRY_DIALOG_BASE::WX_PT_ENTRY_DIALOG_BASE( wxWindow* aParent, wxWindowID aId, const wxString& aTitle,
                                                  const wxPoint& aPos, const wxSize& aSize, long aStyle ) :
        DIALOG_SHIM( aParent, aId, aTitle, aPos, aSize, aStyle )
{
    m_mainSizer = new wxBoxSizer( wxVERTICAL );

    // Zero rows means as many as needed: the six controls added below fill two rows of three, so
    // the order of the Add() calls decides which cell each one gets. Column 1, with the text
    // boxes, takes the extra width.
    wxFlexGridSizer* grid = new wxFlexGridSizer( 0, 3, 5, 0 );
    grid->AddGrowableCol( 1 );
    grid->SetFlexibleDirection( wxBOTH );

    m_labelX = new wxStaticText( this, wxID_ANY, _( "X label:" ) );
    grid->Add( m_labelX, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5 );
    m_textCtrlX = new wxTextCtrl( this, wxID_ANY, wxEmptyString );
    grid->Add( m_textCtrlX, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL, 5 );
    m_unitsX = new wxStaticText( this, wxID_ANY, _( "unit" ) );
    grid->Add( m_unitsX, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5 );

    m_labelY = new wxStaticText( this, wxID_ANY, _( "Y label:" ) );
    grid->Add( m_labelY, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5 );
    m_textCtrlY = new wxTextCtrl( this, wxID_ANY, wxEmptyString );
    grid->Add( m_textCtrlY, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL, 5 );
    m_unitsY = new wxStaticText( this, wxID_ANY, _( "unit" ) );
    grid->Add( m_unitsY, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5 );

    m_mainSizer->Add( grid, 1, wxEXPAND | wxALL, 5 );

    wxBoxSizer* buttonRow = new wxBoxSizer( wxHORIZONTAL );
    m_buttonReset = new wxButton( this, wxID_ANY, _( "Reset" ) );
    // A hidden Reset button keeps its place in the row.
    buttonRow->Add( m_buttonReset, 0, wxALL | wxRESERVE_SPACE_EVEN_IF_HIDDEN, 5 );
    buttonRow->AddStretchSpacer();
    m_sdbSizer = entryButtons( this, m_sdbSizerOK, m_sdbSizerCancel );
    buttonRow->Add( m_sdbSizer, 0, wxALL, 5 );
    m_mainSizer->Add( buttonRow, 0, wxEXPAND, 5 );

    SetSizer( m_mainSizer );
    Layout();
    m_mainSizer->Fit( this );
    Centre( wxBOTH );

    // The handler is named through the base class, but the call is virtual, so an override in a
    // derived dialog runs.
    m_buttonReset->Bind( wxEVT_BUTTON, &WX_PT_ENTRY_DIALOG_BASE::OnResetButton, this );
}


WX_PT_ENTRY_DIALOG_BASE::~WX_PT_ENTRY_DIALOG_BASE()
{
    // Unbind() finds the handler by the same event, method and object that Bind() was given. The
    // button still exists here, because child windows are destroyed later, in the base class
    // destructors.
    m_buttonReset->Unbind( wxEVT_BUTTON, &WX_PT_ENTRY_DIALOG_BASE::OnResetButton, this );
}
