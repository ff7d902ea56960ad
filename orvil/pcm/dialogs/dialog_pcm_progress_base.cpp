/*
 * Lays out the progress window from two stacked panels and binds its two buttons to virtual
 * handlers. The upper panel holds the download text and gauge, the lower one the overall gauge,
 * the log and the buttons. Nothing here moves a gauge or enables Close afterwards; a derived class
 * does that through the protected members.
 */
#include <pcm/dialogs/dialog_pcm_progress_base.h>

#include <wx/intl.h>
#include <wx/statbox.h>

#include <wx_html_report_box.h>


DIALOG_PCM_PROGRESS_BASE::DIALOG_PCM_PROGRESS_BASE( wxWindow* aParent, wxWindowID aId, const wxString& aTitle,
                                                    const wxPoint& aPos, const wxSize& aSize, long aStyle ) :
        wxDialog( aParent, aId, aTitle, aPos, aSize, aStyle )
{
    SetSizeHints( wxSize( 400, 300 ), wxDefaultSize );

    wxBoxSizer* topSizer = new wxBoxSizer( wxVERTICAL );

    // The download section has a panel of its own so that it can be hidden as a whole.
    m_panelDownload = new wxPanel( this, wxID_ANY );
    wxBoxSizer*       downloadSizer = new wxBoxSizer( wxVERTICAL );
    wxStaticBoxSizer* downloadBox = new wxStaticBoxSizer( wxVERTICAL, m_panelDownload, _( "Download Progress" ) );

    // Controls inside a static box sizer take the box itself as parent, as wxWidgets recommends.
    m_downloadText = new wxStaticText( downloadBox->GetStaticBox(), wxID_ANY, _( "Waiting..." ) );
    m_downloadText->Wrap( -1 );
    downloadBox->Add( m_downloadText, 0, wxALL, 5 );

    // The range of 100 is a starting value; a derived class that changes it must scale its values
    // to match.
    m_downloadGauge = new wxGauge( downloadBox->GetStaticBox(), wxID_ANY, 100, wxDefaultPosition, wxDefaultSize,
                                   wxGA_HORIZONTAL | wxGA_SMOOTH );
    m_downloadGauge->SetValue( 0 );
    downloadBox->Add( m_downloadGauge, 0, wxALL | wxEXPAND, 5 );

    downloadSizer->Add( downloadBox, 1, wxEXPAND | wxALL, 5 );
    m_panelDownload->SetSizer( downloadSizer );
    topSizer->Add( m_panelDownload, 0, wxEXPAND, 5 );

    m_panelMain = new wxPanel( this, wxID_ANY );
    wxBoxSizer* mainSizer = new wxBoxSizer( wxVERTICAL );

    wxStaticBoxSizer* overallBox = new wxStaticBoxSizer( wxVERTICAL, m_panelMain, _( "Overall Progress" ) );
    m_overallGauge = new wxGauge( overallBox->GetStaticBox(), wxID_ANY, 100, wxDefaultPosition, wxDefaultSize,
                                  wxGA_HORIZONTAL );
    m_overallGauge->SetValue( 0 );
    overallBox->Add( m_overallGauge, 0, wxALL | wxEXPAND, 5 );
    mainSizer->Add( overallBox, 0, wxEXPAND | wxALL, 5 );

    wxStaticBoxSizer* detailsBox = new wxStaticBoxSizer( wxVERTICAL, m_panelMain, _( "Details" ) );
    m_reporter = new WX_HTML_REPORT_BOX( detailsBox->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                         wxHW_SCROLLBAR_AUTO );
    // The log has proportion 1 here and its box has the same below, so it takes the height left
    // over by the gauge and the buttons.
    detailsBox->Add( m_reporter, 1, wxALL | wxEXPAND, 5 );
    mainSizer->Add( detailsBox, 1, wxEXPAND | wxALL, 5 );

    wxBoxSizer* buttonSizer = new wxBoxSizer( wxHORIZONTAL );
    // A stretching spacer moves both buttons to the right; the later one keeps a fixed gap of 20
    // between them.
    buttonSizer->Add( 0, 0, 1, wxEXPAND, 5 );

    m_buttonCancel = new wxButton( m_panelMain, wxID_CANCEL, _( "Cancel" ) );
    buttonSizer->Add( m_buttonCancel, 0, wxALL, 5 );
    buttonSizer->Add( 20, 0, 0, wxEXPAND, 5 );

    m_buttonClose = new wxButton( m_panelMain, wxID_OK, _( "Close" ) );
    // Close stays disabled until the derived class reports the end of the work.
    m_buttonClose->Enable( false );
    buttonSizer->Add( m_buttonClose, 0, wxALL, 5 );

    mainSizer->Add( buttonSizer, 0, wxEXPAND, 5 );
    m_panelMain->SetSizer( mainSizer );
    topSizer->Add( m_panelMain, 1, wxEXPAND, 5 );

    SetSizer( topSizer );
    // There is no Fit(), so the window keeps the size passed as aSize.
    Layout();
    Centre( wxBOTH );

    m_buttonCancel->Bind( wxEVT_BUTTON, &DIALOG_PCM_PROGRESS_BASE::OnCancelButton, this );
    m_buttonClose->Bind( wxEVT_BUTTON, &DIALOG_PCM_PROGRESS_BASE::OnCloseButton, this );
}


// Repeats the constructor's Bind() arguments exactly, since Unbind() matches on them.
DIALOG_PCM_PROGRESS_BASE::~DIALOG_PCM_PROGRESS_BASE()
{
    m_buttonCancel->Unbind( wxEVT_BUTTON, &DIALOG_PCM_PROGRESS_BASE::OnCancelButton, this );
    m_buttonClose->Unbind( wxEVT_BUTTON, &DIALOG_PCM_PROGRESS_BASE::OnCloseButton, this );
}
