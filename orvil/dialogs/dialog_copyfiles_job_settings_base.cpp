#include <dialogs/dialog_copyfiles_job_settings_base.h>

#include <wx/translation.h>


DIALOG_COPYFILES_JOB_SETTINGS_BASE::DIALOG_COPYFILES_JOB_SETTINGS_BASE( wxWindow* aParent, wxWindowID aId,
                                                                        const wxString& aTitle, const wxPoint& aPos,
                                                                        const wxSize& aSize, long aStyle ) :
        DIALOG_SHIM( aParent, aId, aTitle, aPos, aSize, aStyle )
{
    wxBoxSizer* mainSizer = new wxBoxSizer( wxVERTICAL );

    wxFlexGridSizer* fields = new wxFlexGridSizer( 0, 2, 5, 5 );
    fields->AddGrowableCol( 1 );
    fields->SetFlexibleDirection( wxBOTH );

    m_textSource = new wxStaticText( this, wxID_ANY, _( "Source:" ) );
    fields->Add( m_textSource, 0, wxALIGN_CENTER_VERTICAL, 0 );
    m_textCtrlSource = new wxTextCtrl( this, wxID_ANY );
    m_textCtrlSource->SetMinSize( wxSize( 350, -1 ) );
    fields->Add( m_textCtrlSource, 0, wxEXPAND, 0 );

    m_textDestination = new wxStaticText( this, wxID_ANY, _( "Destination:" ) );
    fields->Add( m_textDestination, 0, wxALIGN_CENTER_VERTICAL, 0 );
    m_textCtrlDest = new wxTextCtrl( this, wxID_ANY );
    m_textCtrlDest->SetMinSize( wxSize( 350, -1 ) );
    fields->Add( m_textCtrlDest, 0, wxEXPAND, 0 );

    mainSizer->Add( fields, 0, wxEXPAND | wxALL, 10 );

    m_cbGenerateError = new wxCheckBox( this, wxID_ANY, _( "Generate error if no files copied" ) );
    mainSizer->Add( m_cbGenerateError, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10 );
    m_cbOverwrite = new wxCheckBox( this, wxID_ANY, _( "Overwrite files in destination" ) );
    m_cbOverwrite->SetValue( true );
    mainSizer->Add( m_cbOverwrite, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10 );

    m_sdbSizer = new wxStdDialogButtonSizer();
    m_sdbSizerOK = new wxButton( this, wxID_OK );
    m_sdbSizer->AddButton( m_sdbSizerOK );
    m_sdbSizerCancel = new wxButton( this, wxID_CANCEL );
    m_sdbSizer->AddButton( m_sdbSizerCancel );
    m_sdbSizer->Realize();
    mainSizer->Add( m_sdbSizer, 0, wxEXPAND | wxALL, 5 );

    SetSizer( mainSizer );
    Layout();
    mainSizer->Fit( this );
    Centre( wxBOTH );

    m_cbGenerateError->Bind( wxEVT_CHECKBOX, &DIALOG_COPYFILES_JOB_SETTINGS_BASE::onGenerateErrorToggled, this );
}


DIALOG_COPYFILES_JOB_SETTINGS_BASE::~DIALOG_COPYFILES_JOB_SETTINGS_BASE()
{
    m_cbGenerateError->Unbind( wxEVT_CHECKBOX, &DIALOG_COPYFILES_JOB_SETTINGS_BASE::onGenerateErrorToggled, this );
}
