#include <dialogs/eda_list_dialog_base.h>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>


EDA_LIST_DIALOG_BASE::EDA_LIST_DIALOG_BASE( wxWindow* aParent, wxWindowID aId, const wxString& aTitle,
                                            const wxPoint& aPos, const wxSize& aSize, long aStyle ) :
        DIALOG_SHIM( aParent, aId, aTitle, aPos, aSize, aStyle )
{
    wxBoxSizer* main = new wxBoxSizer( wxVERTICAL );
    wxBoxSizer* inner = new wxBoxSizer( wxVERTICAL );

    m_listCaption = new wxStaticText( this, wxID_ANY, _( "Items:" ) );
    m_listCaption->Wrap( -1 );
    inner->Add( m_listCaption, 0, wxALL, 5 );

    m_listBox = new wxListCtrl( this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxLC_HRULES | wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_VRULES | wxBORDER_SIMPLE
                                        | wxVSCROLL );
    inner->Add( m_listBox, 3, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5 );

    m_filterEntry = new wxTextCtrl( this, wxID_ANY, wxEmptyString );
    inner->Add( m_filterEntry, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5 );

    m_checkboxSizer = new wxBoxSizer( wxVERTICAL );
    inner->Add( m_checkboxSizer, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5 );

    main->Add( inner, 1, wxEXPAND | wxLEFT | wxRIGHT, 5 );

    m_buttonRow = new wxBoxSizer( wxHORIZONTAL );
    m_buttonSizer = new wxStdDialogButtonSizer();
    m_okButton = new wxButton( this, wxID_OK );
    m_buttonSizer->AddButton( m_okButton );
    m_cancelButton = new wxButton( this, wxID_CANCEL );
    m_buttonSizer->AddButton( m_cancelButton );
    m_buttonSizer->Realize();
    m_buttonRow->Add( m_buttonSizer, 1, wxALL, 5 );
    main->Add( m_buttonRow, 0, wxEXPAND, 5 );

    SetSizer( main );
    Layout();
    main->Fit( this );
    Centre( wxBOTH );

    Bind( wxEVT_SIZE, &EDA_LIST_DIALOG_BASE::onWindowResized, this );
    m_listBox->Bind( wxEVT_LIST_ITEM_ACTIVATED, &EDA_LIST_DIALOG_BASE::onRowActivated, this );
    m_filterEntry->Bind( wxEVT_TEXT, &EDA_LIST_DIALOG_BASE::onFilterChanged, this );
}


EDA_LIST_DIALOG_BASE::~EDA_LIST_DIALOG_BASE()
{
    Unbind( wxEVT_SIZE, &EDA_LIST_DIALOG_BASE::onWindowResized, this );
    m_listBox->Unbind( wxEVT_LIST_ITEM_ACTIVATED, &EDA_LIST_DIALOG_BASE::onRowActivated, this );
    m_filterEntry->Unbind( wxEVT_TEXT, &EDA_LIST_DIALOG_BASE::onFilterChanged, this );
}
