#include <dialogs/dialog_import_choose_project_base.h>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>


DIALOG_IMPORT_CHOOSE_PROJECT_BASE::DIALOG_IMPORT_CHOOSE_PROJECT_BASE( wxWindow* aParent, wxWindowID aId,
                                                                      const wxString& aTitle,
                                                                      const wxPoint& aPos, const wxSize& aSize,
                                                                      long aStyle ) :
        DIALOG_SHIM( aParent, aId, aTitle, aPos, aSize, aStyle )
{
    SetSizeHints( wxDefaultSize, wxDefaultSize );

    m_mainSizer = new wxBoxSizer( wxVERTICAL );

    m_titleText = new wxStaticText( this, wxID_ANY,
                                    _( "This project file contains multiple PCB+Schematic combinations.\n"
                                       "Choose which one should be imported to Nuv." ) );
    m_titleText->Wrap( -1 );
    m_mainSizer->Add( m_titleText, 0, wxALL, 5 );

    m_listCtrl = new wxListCtrl( this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxLC_HRULES | wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_VRULES );
    m_mainSizer->Add( m_listCtrl, 1, wxALL | wxEXPAND, 5 );

    wxBoxSizer* buttonsSizer = new wxBoxSizer( wxHORIZONTAL );

    m_sdbSizer = new wxStdDialogButtonSizer();
    m_sdbSizerOK = new wxButton( this, wxID_OK );
    m_sdbSizer->AddButton( m_sdbSizerOK );
    m_sdbSizer->Realize();

    buttonsSizer->Add( m_sdbSizer, 1, wxEXPAND, 5 );
    m_mainSizer->Add( buttonsSizer, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5 );

    SetSizer( m_mainSizer );
    Layout();
    m_mainSizer->Fit( this );

    Bind( wxEVT_CLOSE_WINDOW, &DIALOG_IMPORT_CHOOSE_PROJECT_BASE::OnClose, this );
    m_listCtrl->Bind( wxEVT_LIST_ITEM_ACTIVATED, &DIALOG_IMPORT_CHOOSE_PROJECT_BASE::OnItemActivated, this );
}


DIALOG_IMPORT_CHOOSE_PROJECT_BASE::~DIALOG_IMPORT_CHOOSE_PROJECT_BASE()
{
    Unbind( wxEVT_CLOSE_WINDOW, &DIALOG_IMPORT_CHOOSE_PROJECT_BASE::OnClose, this );
    m_listCtrl->Unbind( wxEVT_LIST_ITEM_ACTIVATED, &DIALOG_IMPORT_CHOOSE_PROJECT_BASE::OnItemActivated, this );
}


void DIALOG_IMPORT_CHOOSE_PROJECT_BASE::OnClose( wxCloseEvent& aEvent )
{
    aEvent.Skip();
}


void DIALOG_IMPORT_CHOOSE_PROJECT_BASE::OnItemActivated( wxListEvent& aEvent )
{
    aEvent.Skip();
}
