/*
 * Builds the fixed widget layout of one destination row and routes its mouse and button events.
 * The constructor creates the controls with placeholder text and empty bitmaps, nests them in
 * sizers, then binds each event source to a private handler that forwards to a virtual one. The
 * destructor undoes the same six bindings, so the two lists have to stay in step.
 */
#include <dialogs/panel_destination_base.h>

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/translation.h>

#include <std_bitmap_button.h>


PANEL_DESTINATION_BASE::PANEL_DESTINATION_BASE( wxWindow* aParent, wxWindowID aId, const wxPoint& aPos,
                                                const wxSize& aSize, long aStyle, const wxString& aName ) :
        wxPanel( aParent, aId, aPos, aSize, aStyle, aName )
{
    SetBackgroundColour( wxSystemSettings::GetColour( wxSYS_COLOUR_3DLIGHT ) );

    wxBoxSizer* mainSizer = new wxBoxSizer( wxVERTICAL );

    wxFlexGridSizer* topSizer = new wxFlexGridSizer( 1, 3, 5, 5 );
    // Column 1 holds the description and takes all spare width, which pushes the status icon to
    // the right edge.
    topSizer->AddGrowableCol( 1 );
    topSizer->SetFlexibleDirection( wxBOTH );

    m_typeIcon = new wxStaticBitmap( this, wxID_ANY, wxNullBitmap );
    topSizer->Add( m_typeIcon, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5 );

    m_descriptionLabel = new wxStaticText( this, wxID_ANY, wxS( "dummy" ) );
    m_descriptionLabel->SetFont( wxFont( wxNORMAL_FONT->GetPointSize(), wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                                         wxFONTWEIGHT_BOLD ) );
    topSizer->Add( m_descriptionLabel, 0, wxALIGN_CENTER_VERTICAL | wxTOP, 1 );

    m_statusIcon = new wxStaticBitmap( this, wxID_ANY, wxNullBitmap );
    topSizer->Add( m_statusIcon, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5 );

    mainSizer->Add( topSizer, 0, wxEXPAND | wxTOP, 6 );
    mainSizer->Add( 0, 2, 0, 0, 0 );

    m_pathLabel = new wxStaticText( this, wxID_ANY, wxS( "path" ) );
    mainSizer->Add( m_pathLabel, 0, wxLEFT | wxRIGHT, 6 );

    wxBoxSizer* buttonSizer = new wxBoxSizer( wxHORIZONTAL );
    m_propertiesButton = new STD_BITMAP_BUTTON( this, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxDefaultSize, 4 );
    m_propertiesButton->SetToolTip( _( "Edit destination options" ) );
    buttonSizer->Add( m_propertiesButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    m_deleteButton = new STD_BITMAP_BUTTON( this, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxDefaultSize, 4 );
    m_deleteButton->SetToolTip( _( "Delete destination" ) );
    buttonSizer->Add( m_deleteButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    // This spacer has proportion 1 and absorbs the spare width, so the first two buttons stay on
    // the left while Generate and Open output move to the right.
    buttonSizer->Add( 10, 0, 1, 0, 0 );
    m_generateButton = new wxButton( this, wxID_ANY, _( "Generate" ) );
    buttonSizer->Add( m_generateButton, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxLEFT, 5 );
    m_openOutputButton = new STD_BITMAP_BUTTON( this, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxDefaultSize, 4 );
    m_openOutputButton->SetToolTip( _( "Open output" ) );
    buttonSizer->Add( m_openOutputButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    mainSizer->Add( buttonSizer, 0, wxEXPAND | wxTOP, 10 );

    // The panel owns the sizer tree from here on, and it already owns the controls as their
    // parent, so none of them is deleted by hand.
    SetSizer( mainSizer );
    Layout();
    mainSizer->Fit( this );

    // Mouse events do not propagate up the window tree as command events do, which is why the
    // status icon gets a binding of its own.
    Bind( wxEVT_RIGHT_DOWN, &PANEL_DESTINATION_BASE::onRightDown, this );
    m_statusIcon->Bind( wxEVT_LEFT_DOWN, &PANEL_DESTINATION_BASE::onLastStatusClick, this );
    m_propertiesButton->Bind( wxEVT_BUTTON, &PANEL_DESTINATION_BASE::onProperties, this );
    m_deleteButton->Bind( wxEVT_BUTTON, &PANEL_DESTINATION_BASE::onDelete, this );
    m_generateButton->Bind( wxEVT_BUTTON, &PANEL_DESTINATION_BASE::onGenerate, this );
    m_openOutputButton->Bind( wxEVT_BUTTON, &PANEL_DESTINATION_BASE::onOpenOutput, this );
}


PANEL_DESTINATION_BASE::~PANEL_DESTINATION_BASE()
{
    // The child controls still exist at this point, because the wxWindow destructor that deletes
    // them runs after this body.
    Unbind( wxEVT_RIGHT_DOWN, &PANEL_DESTINATION_BASE::onRightDown, this );
    m_statusIcon->Unbind( wxEVT_LEFT_DOWN, &PANEL_DESTINATION_BASE::onLastStatusClick, this );
    m_propertiesButton->Unbind( wxEVT_BUTTON, &PANEL_DESTINATION_BASE::onProperties, this );
    m_deleteButton->Unbind( wxEVT_BUTTON, &PANEL_DESTINATION_BASE::onDelete, this );
    m_generateButton->Unbind( wxEVT_BUTTON, &PANEL_DESTINATION_BASE::onGenerate, this );
    m_openOutputButton->Unbind( wxEVT_BUTTON, &PANEL_DESTINATION_BASE::onOpenOutput, this );
}
