#include <dialogs/eda_view_switcher_base.h>

#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>


EDA_VIEW_SWITCHER_BASE::EDA_VIEW_SWITCHER_BASE( wxWindow* aParent, wxWindowID aId, const wxString& aTitle,
                                                const wxPoint& aPos, const wxSize& aSize, long aStyle ) :
        DIALOG_SHIM( aParent, aId, aTitle, aPos, aSize, aStyle, wxDialogNameStr )
{
    SetSizeHints( wxDefaultSize, wxDefaultSize );

    wxBoxSizer* mainSizer = new wxBoxSizer( wxVERTICAL );

    m_TitleLabel = new wxStaticText( this, wxID_ANY, _( "View Preset Switcher" ), wxDefaultPosition,
                                     wxDefaultSize, 0 );
    m_TitleLabel->Wrap( -1 );
    m_TitleLabel->SetFont( wxFont( wxNORMAL_FONT->GetPointSize(), wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                                   wxFONTWEIGHT_NORMAL, false, wxEmptyString ) );
    mainSizer->Add( m_TitleLabel, 0, wxALL | wxEXPAND, 5 );

    m_ChoiceList = new wxListBox( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxBORDER_NONE );
    mainSizer->Add( m_ChoiceList, 1, wxBOTTOM | wxLEFT | wxRIGHT | wxEXPAND, 5 );

    SetSizer( mainSizer );
    Layout();
    mainSizer->Fit( this );
    Centre( wxBOTH );
}


EDA_VIEW_SWITCHER_BASE::~EDA_VIEW_SWITCHER_BASE() = default;
