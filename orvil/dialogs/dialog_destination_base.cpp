#include <dialogs/dialog_destination_base.h>

#include <wx/intl.h>

#include <std_bitmap_button.h>


DIALOG_DESTINATION_BASE::DIALOG_DESTINATION_BASE( wxWindow* aParent, wxWindowID aId, const wxString& aTitle,
                                                  const wxPoint& aPos, const wxSize& aSize, long aStyle ) :
        DIALOG_SHIM( aParent, aId, aTitle, aPos, aSize, aStyle )
{
    wxBoxSizer* mainSizer = new wxBoxSizer( wxVERTICAL );

    wxFlexGridSizer* grid = new wxFlexGridSizer( 4, 2, 5, 5 );
    grid->AddGrowableCol( 1 );
    grid->AddGrowableRow( 3 );
    grid->SetFlexibleDirection( wxBOTH );

    m_labelDescription = new wxStaticText( this, wxID_ANY, _( "Description:" ) );
    m_labelDescription->Wrap( -1 );
    grid->Add( m_labelDescription, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );

    m_textDescription = new wxTextCtrl( this, wxID_ANY, wxEmptyString );
    grid->Add( m_textDescription, 0, wxEXPAND | wxALL, 5 );

    m_labelFormat = new wxStaticText( this, wxID_ANY, _( "Format:" ) );
    m_labelFormat->Wrap( -1 );
    grid->Add( m_labelFormat, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );

    m_choiceFormat = new wxChoice( this, wxID_ANY );
    m_choiceFormat->SetMinSize( wxSize( 100, -1 ) );
    m_choiceFormat->SetSelection( 0 );
    grid->Add( m_choiceFormat, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );

    m_labelOutputPath = new wxStaticText( this, wxID_ANY, _( "Destination path:" ) );
    m_labelOutputPath->Wrap( -1 );
    grid->Add( m_labelOutputPath, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );

    wxBoxSizer* pathSizer = new wxBoxSizer( wxHORIZONTAL );

    m_textOutputPath = new wxTextCtrl( this, wxID_ANY, wxEmptyString );
    m_textOutputPath->SetMinSize( wxSize( 350, -1 ) );
    pathSizer->Add( m_textOutputPath, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5 );

    m_buttonBrowse = new STD_BITMAP_BUTTON( this, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxDefaultSize, 4 );
    pathSizer->Add( m_buttonBrowse, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );

    grid->Add( pathSizer, 1, wxEXPAND, 5 );

    m_labelIncludeJobs = new wxStaticText( this, wxID_ANY, _( "Include jobs:" ) );
    m_labelIncludeJobs->Wrap( -1 );
    grid->Add( m_labelIncludeJobs, 0, wxTOP, 5 );

    m_listJobs = new wxCheckListBox( this, wxID_ANY );
    m_listJobs->SetMinSize( wxSize( 300, 200 ) );
    grid->Add( m_listJobs, 1, wxEXPAND | wxALL, 5 );

    mainSizer->Add( grid, 1, wxEXPAND | wxALL, 10 );

    m_buttonSizer = new wxStdDialogButtonSizer();
    m_buttonOK = new wxButton( this, wxID_OK );
    m_buttonSizer->AddButton( m_buttonOK );
    m_buttonCancel = new wxButton( this, wxID_CANCEL );
    m_buttonSizer->AddButton( m_buttonCancel );
    m_buttonSizer->Realize();
    mainSizer->Add( m_buttonSizer, 0, wxEXPAND | wxBOTTOM, 5 );

    SetSizer( mainSizer );
    Layout();
    mainSizer->Fit( this );
    Centre( wxBOTH );

    m_buttonBrowse->Bind( wxEVT_BUTTON, &DIALOG_DESTINATION_BASE::OnBrowseOutputPath, this );
}


DIALOG_DESTINATION_BASE::~DIALOG_DESTINATION_BASE()
{
    m_buttonBrowse->Unbind( wxEVT_BUTTON, &DIALOG_DESTINATION_BASE::OnBrowseOutputPath, this );
}
