/*
 * Builds the bare windows of the template selector and of one template tile, without any template
 * data. The dialog has three columns (recent list, tiles, info page) above a row of buttons, and
 * its controls are bound to virtual handlers that the derived dialog overrides. The tile is an
 * icon beside a title and a description, all empty until the derived tile fills them. Window
 * parents own the controls and windows own their sizers, so nothing is deleted by hand.
 */
#include <dialogs/dialog_template_selector_base.h>

#include <wx/intl.h>
#include <wx/settings.h>


DIALOG_TEMPLATE_SELECTOR_BASE::DIALOG_TEMPLATE_SELECTOR_BASE( wxWindow* aParent, wxWindowID aId,
                                                              const wxString& aTitle, const wxPoint& aPos,
                                                              const wxSize& aSize, long aStyle ) :
        DIALOG_SHIM( aParent, aId, aTitle, aPos, aSize, aStyle )
{
    // The dialog cannot be made smaller than 500 by 400; the default size as maximum means no
    // upper limit.
    SetSizeHints( wxSize( 500, 400 ), wxDefaultSize );

    wxBoxSizer* mainSizer = new wxBoxSizer( wxVERTICAL );
    wxBoxSizer* columnsSizer = new wxBoxSizer( wxHORIZONTAL );

    m_recentPanel = new wxPanel( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL );
    // Fixes a least width only; -1 leaves the height to the sizer.
    m_recentPanel->SetMinSize( wxSize( 220, -1 ) );
    wxBoxSizer* recentPanelSizer = new wxBoxSizer( wxVERTICAL );

    m_recentLabel = new wxStaticText( m_recentPanel, wxID_ANY, _( "Recent project templates" ) );
    m_recentLabel->Wrap( -1 );
    recentPanelSizer->Add( m_recentLabel, 0, wxALL, 5 );

    m_recentScroll = new wxScrolledWindow( m_recentPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL );
    // Starting rates for both scrolled windows; the derived constructor replaces them with
    // vertical scrolling in steps of 25 pixels.
    m_recentScroll->SetScrollRate( 10, 10 );
    m_recentSizer = new wxBoxSizer( wxVERTICAL );
    m_recentScroll->SetSizer( m_recentSizer );
    recentPanelSizer->Add( m_recentScroll, 1, wxEXPAND | wxALL, 5 );

    m_recentPanel->SetSizer( recentPanelSizer );
    columnsSizer->Add( m_recentPanel, 0, wxEXPAND | wxALL, 5 );

    m_templatesPanel = new wxPanel( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL );
    wxBoxSizer* templatesSizer = new wxBoxSizer( wxVERTICAL );

    // With wxTE_PROCESS_ENTER the field handles Enter itself; otherwise the key would go to the
    // dialog's default button.
    m_searchCtrl = new wxSearchCtrl( m_templatesPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                     wxTE_PROCESS_ENTER );
    m_searchCtrl->ShowSearchButton( true );
    m_searchCtrl->ShowCancelButton( true );
    templatesSizer->Add( m_searchCtrl, 0, wxEXPAND | wxALL, 5 );

    // The order is a contract: ApplyFilter compares the selected index with 0, 1 and 2, and the
    // settings store that index. A new entry also needs the count passed below and
    // TEMPLATE_FILTER_COUNT raised.
    wxString filters[] = { _( "All Templates" ), _( "User Templates" ), _( "System Templates" ) };
    m_filterChoice = new wxChoice( m_templatesPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, filters );
    m_filterChoice->SetSelection( 0 );
    templatesSizer->Add( m_filterChoice, 0, wxALL, 5 );

    m_tilesScroll = new wxScrolledWindow( m_templatesPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL );
    m_tilesScroll->SetScrollRate( 10, 10 );
    m_tilesSizer = new wxBoxSizer( wxVERTICAL );
    m_tilesScroll->SetSizer( m_tilesSizer );
    templatesSizer->Add( m_tilesScroll, 1, wxEXPAND | wxALL, 5 );

    m_templatesPanel->SetSizer( templatesSizer );
    // Proportion 1 against the info page's 2, while the recent list has 0 and keeps its own width.
    // With 1800 pixels to share, the tiles get 600 and the info page 1200; while the info page is
    // hidden, the tiles take all that the recent list leaves.
    columnsSizer->Add( m_templatesPanel, 1, wxEXPAND | wxALL, 5 );

    m_infoPanel = new wxPanel( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL );
    wxBoxSizer* infoSizer = new wxBoxSizer( wxVERTICAL );
    // Stays an empty panel here; ensureWebView puts the page view into it when a description is
    // first needed.
    m_webviewHost = new wxPanel( m_infoPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL );
    infoSizer->Add( m_webviewHost, 1, wxEXPAND | wxALL, 5 );
    m_infoPanel->SetSizer( infoSizer );
    // Hidden from the start, matching the browsing page; ShowPage later shows either this panel or
    // the recent list.
    m_infoPanel->Hide();
    columnsSizer->Add( m_infoPanel, 2, wxEXPAND | wxALL, 5 );

    mainSizer->Add( columnsSizer, 1, wxEXPAND, 5 );

    wxBoxSizer* buttonsSizer = new wxBoxSizer( wxHORIZONTAL );

    m_backButton = new wxButton( this, wxID_ANY, _( "Go Back" ) );
    // There is nothing to go back from until a template's info page is shown.
    m_backButton->Enable( false );
    buttonsSizer->Add( m_backButton, 0, wxALL, 5 );
    // An empty stretching item that pushes the standard buttons to the right edge, away from "Go
    // Back".
    buttonsSizer->Add( 0, 0, 1, wxEXPAND, 5 );

    m_sdbSizer = new wxStdDialogButtonSizer();
    m_sdbSizerOK = new wxButton( this, wxID_OK );
    m_sdbSizer->AddButton( m_sdbSizerOK );
    m_sdbSizerCancel = new wxButton( this, wxID_CANCEL );
    m_sdbSizer->AddButton( m_sdbSizerCancel );
    // Puts the buttons into the platform's usual order, so it has to follow the last AddButton.
    m_sdbSizer->Realize();
    buttonsSizer->Add( m_sdbSizer, 0, wxEXPAND, 5 );

    mainSizer->Add( buttonsSizer, 0, wxEXPAND | wxALL, 5 );

    SetSizer( mainSizer );
    Layout();
    Centre( wxBOTH );

    // The handlers are virtual, so a pointer to the base method still reaches the override in the
    // derived dialog. The search button and a text change share one handler, and both therefore go
    // through its delay.
    m_searchCtrl->Bind( wxEVT_SEARCHCTRL_CANCEL_BTN, &DIALOG_TEMPLATE_SELECTOR_BASE::OnSearchCancel, this );
    m_searchCtrl->Bind( wxEVT_SEARCHCTRL_SEARCH_BTN, &DIALOG_TEMPLATE_SELECTOR_BASE::OnSearchText, this );
    m_searchCtrl->Bind( wxEVT_TEXT, &DIALOG_TEMPLATE_SELECTOR_BASE::OnSearchText, this );
    m_filterChoice->Bind( wxEVT_CHOICE, &DIALOG_TEMPLATE_SELECTOR_BASE::OnFilterChoice, this );
    m_backButton->Bind( wxEVT_BUTTON, &DIALOG_TEMPLATE_SELECTOR_BASE::OnGoBack, this );
}


DIALOG_TEMPLATE_SELECTOR_BASE::~DIALOG_TEMPLATE_SELECTOR_BASE()
{
    // The child controls outlive this destructor and are destroyed later by the window base class.
    // Unbinding keeps their late events from reaching handlers of a dialog part that is already
    // gone. Each call must name the same event, method and object as its Bind.
    m_searchCtrl->Unbind( wxEVT_SEARCHCTRL_CANCEL_BTN, &DIALOG_TEMPLATE_SELECTOR_BASE::OnSearchCancel, this );
    m_searchCtrl->Unbind( wxEVT_SEARCHCTRL_SEARCH_BTN, &DIALOG_TEMPLATE_SELECTOR_BASE::OnSearchText, this );
    m_searchCtrl->Unbind( wxEVT_TEXT, &DIALOG_TEMPLATE_SELECTOR_BASE::OnSearchText, this );
    m_filterChoice->Unbind( wxEVT_CHOICE, &DIALOG_TEMPLATE_SELECTOR_BASE::OnFilterChoice, this );
    m_backButton->Unbind( wxEVT_BUTTON, &DIALOG_TEMPLATE_SELECTOR_BASE::OnGoBack, this );
}


TEMPLATE_WIDGET_BASE::TEMPLATE_WIDGET_BASE( wxWindow* aParent, wxWindowID aId, const wxPoint& aPos,
                                            const wxSize& aSize, long aStyle, const wxString& aName ) :
        wxPanel( aParent, aId, aPos, aSize, aStyle, aName )
{
    SetForegroundColour( wxSystemSettings::GetColour( wxSYS_COLOUR_BTNTEXT ) );
    SetBackgroundColour( wxSystemSettings::GetColour( wxSYS_COLOUR_WINDOW ) );

    wxBoxSizer* sizer = new wxBoxSizer( wxHORIZONTAL );

    // An empty bitmap holds the icon's place in the sizer until a template is set.
    m_bitmapIcon = new wxStaticBitmap( this, wxID_ANY, wxNullBitmap );
    sizer->Add( m_bitmapIcon, 0, wxLEFT | wxTOP | wxBOTTOM, 5 );

    wxBoxSizer* textColumn = new wxBoxSizer( wxVERTICAL );

    m_staticTitle = new wxStaticText( this, wxID_ANY, wxEmptyString );
    // -1 turns automatic wrapping off, so that the text breaks only where it holds a line break.
    m_staticTitle->Wrap( -1 );
    textColumn->Add( m_staticTitle, 0, wxBOTTOM, 0 );

    m_staticDescription = new wxStaticText( this, wxID_ANY, wxEmptyString );
    m_staticDescription->Wrap( -1 );
    textColumn->Add( m_staticDescription, 0, wxEXPAND, 0 );

    // The text column takes the width that the icon leaves.
    sizer->Add( textColumn, 1, wxEXPAND | wxALL, 5 );

    SetSizer( sizer );
    Layout();
    // Shrinks the tile to the least size its contents need, so it comes after all items are in the
    // sizer.
    sizer->Fit( this );
}


TEMPLATE_WIDGET_BASE::~TEMPLATE_WIDGET_BASE() = default;
