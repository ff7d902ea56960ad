#include <recovery/dialog_autosave_recovery_base.h>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>


DIALOG_AUTOSAVE_RECOVERY_BASE::DIALOG_AUTOSAVE_RECOVERY_BASE( wxWindow* aParent, wxWindowID aId,
                                                              const wxString& aTitle, const wxPoint& aPos,
                                                              const wxSize& aSize, long aStyle ) :
        wxDialog( aParent, aId, aTitle, aPos, aSize, aStyle )
{
    m_mainSizer = new wxBoxSizer( wxVERTICAL );

    m_messageText = new wxStaticText( this, wxID_ANY,
                                      _( "Orvil found auto-saved changes from a previous session. This usually "
                                         "means Orvil closed unexpectedly while you had unsaved work." ) );
    m_messageText->Wrap( 560 );
    m_mainSizer->Add( m_messageText, 0, wxALL | wxEXPAND, 10 );

    m_fileList = new wxListCtrl( this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxLC_REPORT | wxLC_HRULES | wxLC_VRULES );
    m_mainSizer->Add( m_fileList, 1, wxALL | wxEXPAND, 10 );

    wxBoxSizer* buttons = new wxBoxSizer( wxHORIZONTAL );

    m_restoreButton = new wxButton( this, wxID_ANY, _( "Restore auto-saved" ) );
    m_restoreButton->SetToolTip( _( "Replaces your saved file with the auto-saved version. The previous saved "
                                    "content is discarded." ) );
    buttons->Add( m_restoreButton, 0, wxALL, 5 );

    m_keepCurrentButton = new wxButton( this, wxID_ANY, _( "Keep current" ) );
    m_keepCurrentButton->SetToolTip( _( "Keeps your saved file as-is and discards the auto-saved changes." ) );
    buttons->Add( m_keepCurrentButton, 0, wxALL, 5 );

    m_keepBothButton = new wxButton( this, wxID_ANY, _( "Keep both" ) );
    m_keepBothButton->SetToolTip( _( "Keeps your saved file and writes the auto-saved version alongside it as a "
                                     "separate timestamped file you can review later." ) );
    buttons->Add( m_keepBothButton, 0, wxALL, 5 );

    buttons->AddStretchSpacer();

    m_cancelButton = new wxButton( this, wxID_CANCEL, _( "Cancel open" ) );
    m_cancelButton->SetToolTip( _( "Closes this dialog without making any changes. The auto-saved files stay on "
                                   "disk and will be offered again next time you open the project." ) );
    m_cancelButton->SetDefault();
    buttons->Add( m_cancelButton, 0, wxALL, 5 );

    m_mainSizer->Add( buttons, 0, wxALL | wxEXPAND, 10 );

    SetSizer( m_mainSizer );
    Layout();
    Centre( wxBOTH );

    m_restoreButton->Bind( wxEVT_BUTTON, &DIALOG_AUTOSAVE_RECOVERY_BASE::OnRestore, this );
    m_keepCurrentButton->Bind( wxEVT_BUTTON, &DIALOG_AUTOSAVE_RECOVERY_BASE::OnKeepCurrent, this );
    m_keepBothButton->Bind( wxEVT_BUTTON, &DIALOG_AUTOSAVE_RECOVERY_BASE::OnKeepBoth, this );
    m_cancelButton->Bind( wxEVT_BUTTON, &DIALOG_AUTOSAVE_RECOVERY_BASE::OnCancelOpen, this );
}


DIALOG_AUTOSAVE_RECOVERY_BASE::~DIALOG_AUTOSAVE_RECOVERY_BASE()
{
    m_restoreButton->Unbind( wxEVT_BUTTON, &DIALOG_AUTOSAVE_RECOVERY_BASE::OnRestore, this );
    m_keepCurrentButton->Unbind( wxEVT_BUTTON, &DIALOG_AUTOSAVE_RECOVERY_BASE::OnKeepCurrent, this );
    m_keepBothButton->Unbind( wxEVT_BUTTON, &DIALOG_AUTOSAVE_RECOVERY_BASE::OnKeepBoth, this );
    m_cancelButton->Unbind( wxEVT_BUTTON, &DIALOG_AUTOSAVE_RECOVERY_BASE::OnCancelOpen, this );
}
