/*
 * Builds one package tile and wires its events. The constructor nests box sizers, with an icon
 * column on the left and a text column that holds the name above the description and the two state
 * buttons. It then binds clicks, painting, resizing and the plain state button to virtual
 * handlers, so a subclass changes behaviour by overriding them. The destructor removes the same
 * four bindings.
 */
#include <pcm/dialogs/panel_package_base.h>

#include <wx/intl.h>

#include <widgets/split_button.h>


PANEL_PACKAGE_BASE::PANEL_PACKAGE_BASE( wxWindow* aParent, wxWindowID aId, const wxPoint& aPos,
                                        const wxSize& aSize, long aStyle, const wxString& aName ) :
        wxPanel( aParent, aId, aPos, aSize, aStyle, aName )
{
    // A width of -1 leaves that direction free, so the tile keeps at least 84 pixels of height at
    // whatever width the list gives it.
    SetMinSize( wxSize( -1, 84 ) );

    wxBoxSizer* tileSizer = new wxBoxSizer( wxHORIZONTAL );

    wxBoxSizer* iconColumn = new wxBoxSizer( wxVERTICAL );
    iconColumn->SetMinSize( wxSize( 70, -1 ) );
    // Equal stretch spacers above and below the row, and on both sides of the bitmap, keep the
    // icon centred as the tile grows.
    iconColumn->AddStretchSpacer();

    wxBoxSizer* iconRow = new wxBoxSizer( wxHORIZONTAL );
    iconRow->AddStretchSpacer();
    m_iconBitmap = new wxStaticBitmap( this, wxID_ANY, wxNullBitmap );
    iconRow->Add( m_iconBitmap, 0, wxALL, 5 );
    iconRow->AddStretchSpacer();
    iconColumn->Add( iconRow, 0, wxEXPAND, 5 );
    iconColumn->AddStretchSpacer();

    tileSizer->Add( iconColumn, 0, wxEXPAND, 5 );

    wxBoxSizer* textColumn = new wxBoxSizer( wxVERTICAL );

    m_nameText = new wxStaticText( this, wxID_ANY, _( "Name" ), wxDefaultPosition, wxDefaultSize,
                                   wxST_ELLIPSIZE_END );
    textColumn->Add( m_nameText, 0, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, 5 );

    wxBoxSizer* lowerRow = new wxBoxSizer( wxHORIZONTAL );

    m_descriptionSizer = new wxBoxSizer( wxVERTICAL );
    // Without automatic resizing, a new label leaves the control at the size its sizer gave it.
    m_descriptionText = new wxStaticText( this, wxID_ANY, _( "Description" ), wxDefaultPosition, wxDefaultSize,
                                          wxST_NO_AUTORESIZE );
    m_descriptionSizer->Add( m_descriptionText, 1, wxEXPAND | wxTOP | wxBOTTOM | wxLEFT, 5 );
    lowerRow->Add( m_descriptionSizer, 1, wxEXPAND, 5 );

    wxBoxSizer* buttonColumn = new wxBoxSizer( wxVERTICAL );
    buttonColumn->AddStretchSpacer();
    m_stateButton = new wxButton( this, wxID_ANY, _( "Install" ) );
    buttonColumn->Add( m_stateButton, 0, wxRIGHT | wxTOP | wxBOTTOM, 5 );
    m_stateSplitButton = new SPLIT_BUTTON( this, wxID_ANY, _( "Update" ) );
    buttonColumn->Add( m_stateSplitButton, 0, wxRIGHT | wxTOP | wxBOTTOM, 5 );
    lowerRow->Add( buttonColumn, 0, wxEXPAND, 5 );

    textColumn->Add( lowerRow, 1, wxEXPAND, 5 );
    tileSizer->Add( textColumn, 1, wxEXPAND, 5 );

    SetSizer( tileSizer );
    Layout();

    Bind( wxEVT_LEFT_DOWN, &PANEL_PACKAGE_BASE::OnTileClick, this );
    Bind( wxEVT_PAINT, &PANEL_PACKAGE_BASE::OnTilePaint, this );
    Bind( wxEVT_SIZE, &PANEL_PACKAGE_BASE::OnTileResize, this );
    // Only the plain button is bound here; the split button gets no handler from this class.
    m_stateButton->Bind( wxEVT_BUTTON, &PANEL_PACKAGE_BASE::OnActionButtonClicked, this );
}


PANEL_PACKAGE_BASE::~PANEL_PACKAGE_BASE()
{
    // The child controls are deleted later, by the wxWindow destructor, so m_stateButton is still
    // valid here.
    Unbind( wxEVT_LEFT_DOWN, &PANEL_PACKAGE_BASE::OnTileClick, this );
    Unbind( wxEVT_PAINT, &PANEL_PACKAGE_BASE::OnTilePaint, this );
    Unbind( wxEVT_SIZE, &PANEL_PACKAGE_BASE::OnTileResize, this );
    m_stateButton->Unbind( wxEVT_BUTTON, &PANEL_PACKAGE_BASE::OnActionButtonClicked, this );
}
