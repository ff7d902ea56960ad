/*
 * Builds a resizable dialog in its constructor by nesting box sizers into three rows: a heading
 * with two buttons, a notebook, and the OK button. The two buttons and the notebook are then bound
 * to virtual handlers, so a derived class reacts by overriding them rather than by binding its
 * own. The destructor removes the same bindings, and the handlers here merely skip their events.
 */
#include <dialogs/dialog_about_base.h>

#include <wx/button.h>
#include <wx/font.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>


DIALOG_ABOUT_BASE::DIALOG_ABOUT_BASE( wxWindow* aParent, wxWindowID aId, const wxString& aTitle,
                                      const wxPoint& aPos, const wxSize& aSize, long aStyle ) :
        wxDialog( aParent, aId, aTitle, aPos, aSize, aStyle )
{
    SetSizeHints( wxDefaultSize, wxDefaultSize );

    wxBoxSizer* mainSizer = new wxBoxSizer( wxVERTICAL );
    wxBoxSizer* titleRow = new wxBoxSizer( wxHORIZONTAL );

    // The spacers at both ends and the bitmap take one share each of the free width, and the texts
    // take ten. With 130 pixels left after the buttons and borders, the texts get 100, unless a
    // minimum size asks for more.
    titleRow->Add( 0, 0, 1, wxEXPAND, 5 );

    m_bitmapApp = new wxStaticBitmap( this, wxID_ANY, wxNullBitmap );
    titleRow->Add( m_bitmapApp, 1, wxALIGN_CENTER | wxALL, 5 );

    wxBoxSizer* texts = new wxBoxSizer( wxVERTICAL );

    m_staticTextAppTitle = new wxStaticText( this, wxID_ANY, _( "App Title" ), wxDefaultPosition, wxDefaultSize,
                                             wxALIGN_CENTER_HORIZONTAL );
    m_staticTextAppTitle->SetFont( wxFont( 14, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD ) );
    texts->Add( m_staticTextAppTitle, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 5 );

    m_staticTextBuildVersion = new wxStaticText( this, wxID_ANY, _( "Build Version Info" ), wxDefaultPosition,
                                                 wxDefaultSize, wxALIGN_CENTER_HORIZONTAL );
    texts->Add( m_staticTextBuildVersion, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 5 );

    m_staticTextLibVersion = new wxStaticText( this, wxID_ANY, _( "Lib Version Info" ), wxDefaultPosition,
                                               wxDefaultSize, wxALIGN_CENTER_HORIZONTAL );
    texts->Add( m_staticTextLibVersion, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 5 );

    titleRow->Add( texts, 10, wxEXPAND | wxALL, 5 );

    wxBoxSizer* buttons = new wxBoxSizer( wxVERTICAL );
    // This stretching spacer and its twin below the buttons share the spare height, which keeps
    // the buttons vertically centred.
    buttons->Add( 0, 0, 1, wxEXPAND, 5 );

    m_btCopyVersionInfo = new wxButton( this, wxID_ANY, _( "&Copy Version Info" ) );
    m_btCopyVersionInfo->SetToolTip( _( "Copy Nuv version info to the clipboard" ) );
    buttons->Add( m_btCopyVersionInfo, 0, wxEXPAND | wxALL, 5 );

    m_btReportBug = new wxButton( this, wxID_ANY, _( "&Report Bug" ) );
    m_btReportBug->SetToolTip( _( "Report a problem with Nuv" ) );
    buttons->Add( m_btReportBug, 0, wxEXPAND | wxALL, 5 );

    buttons->Add( 0, 0, 1, wxEXPAND, 5 );
    titleRow->Add( buttons, 0, wxEXPAND | wxALL, 10 );

    titleRow->Add( 0, 0, 1, wxEXPAND, 5 );
    mainSizer->Add( titleRow, 0, wxEXPAND | wxALL, 5 );

    m_notebook = new wxNotebook( this, wxID_ANY );
    m_notebook->SetMinSize( wxSize( 750, 350 ) );
    // The notebook is the only row with a non-zero proportion, so it takes up all height gained
    // when the dialog grows.
    mainSizer->Add( m_notebook, 2, wxEXPAND | wxALL, 5 );

    wxBoxSizer* okRow = new wxBoxSizer( wxHORIZONTAL );
    // The standard wxID_OK lets wxDialog close by itself, so this button needs no binding below.
    m_btOk = new wxButton( this, wxID_OK, _( "&OK" ) );
    m_btOk->SetDefault();
    okRow->Add( m_btOk, 0, wxALL, 5 );
    mainSizer->Add( okRow, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT, 5 );

    SetSizer( mainSizer );
    Layout();
    Centre( wxBOTH );

    // These point to virtual members, so an override in a derived class is what runs.
    m_btCopyVersionInfo->Bind( wxEVT_BUTTON, &DIALOG_ABOUT_BASE::OnCopyVersionInfo, this );
    m_btReportBug->Bind( wxEVT_BUTTON, &DIALOG_ABOUT_BASE::OnReportBug, this );
    m_notebook->Bind( wxEVT_NOTEBOOK_PAGE_CHANGED, &DIALOG_ABOUT_BASE::OnNotebookPageChanged, this );
}


DIALOG_ABOUT_BASE::~DIALOG_ABOUT_BASE()
{
    // Each Unbind() must repeat the arguments of its Bind() to match. The widgets still exist
    // here, as wxWidgets destroys child windows only in the base class destructors.
    m_btCopyVersionInfo->Unbind( wxEVT_BUTTON, &DIALOG_ABOUT_BASE::OnCopyVersionInfo, this );
    m_btReportBug->Unbind( wxEVT_BUTTON, &DIALOG_ABOUT_BASE::OnReportBug, this );
    m_notebook->Unbind( wxEVT_NOTEBOOK_PAGE_CHANGED, &DIALOG_ABOUT_BASE::OnNotebookPageChanged, this );
}


void DIALOG_ABOUT_BASE::OnCopyVersionInfo( wxCommandEvent& aEvent )
{
    aEvent.Skip();
}


void DIALOG_ABOUT_BASE::OnReportBug( wxCommandEvent& aEvent )
{
    aEvent.Skip();
}


void DIALOG_ABOUT_BASE::OnNotebookPageChanged( wxBookCtrlEvent& aEvent )
{
    aEvent.Skip();
}
