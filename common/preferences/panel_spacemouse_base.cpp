/*
 * Builds the form in the constructor: a heading and a line above a two-column grid of sliders and
 * check boxes. Two local helpers each create a control, place it in a given grid row and return
 * it, and the results are kept in the member pointers that the derived page reads and fills.
 */
#include <preferences/panel_spacemouse_base.h>

#include <wx/checkbox.h>
#include <wx/gbsizer.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statline.h>
#include <wx/stattext.h>


PANEL_SPACEMOUSE_BASE::PANEL_SPACEMOUSE_BASE( wxWindow* aParent, wxWindowID aId, const wxPoint& aPos,
                                              const wxSize& aSize, long aStyle, const wxString& aName ) :
        RESETTABLE_PANEL( aParent, aId, aPos, aSize, aStyle, aName )
{
    wxBoxSizer* main = new wxBoxSizer( wxVERTICAL );

    main->Add( new wxStaticText( this, wxID_ANY, _( "Pan and Rotate" ) ), 0, wxTOP | wxRIGHT | wxLEFT, 13 );
    main->Add( new wxStaticLine( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL ), 0,
               wxEXPAND | wxTOP | wxBOTTOM, 2 );

    wxGridBagSizer* grid = new wxGridBagSizer( 1, 10 );
    grid->SetFlexibleDirection( wxBOTH );
    // Rows 2 and 6 get no control, so each takes this height of 16 and forms a gap; the rows in
    // use are 0 and 1, 3 to 5, and 7.
    grid->SetEmptyCellSize( wxSize( -1, 16 ) );

    auto addSpeed = [&]( int aRow, const wxString& aLabel, const wxString& aTooltip ) -> wxSlider*
    {
        grid->Add( new wxStaticText( this, wxID_ANY, aLabel ), wxGBPosition( aRow, 0 ), wxGBSpan( 1, 1 ),
                   wxALIGN_CENTER_VERTICAL | wxLEFT, 5 );
        // Starts at 5 in a range of 1 to 10; the derived page's loadSettings replaces the starting
        // value.
        wxSlider* slider = new wxSlider( this, wxID_ANY, 5, 1, 10 );
        slider->SetMinSize( wxSize( 160, -1 ) );
        slider->SetToolTip( aTooltip );
        grid->Add( slider, wxGBPosition( aRow, 1 ), wxGBSpan( 1, 1 ), wxEXPAND | wxRIGHT, 5 );
        return slider;
    };

    auto addBox = [&]( int aRow, const wxString& aLabel ) -> wxCheckBox*
    {
        wxCheckBox* box = new wxCheckBox( this, wxID_ANY, aLabel );
        // Spans both columns, so a long label does not widen the label column of the sliders.
        grid->Add( box, wxGBPosition( aRow, 0 ), wxGBSpan( 1, 2 ), wxLEFT, 5 );
        return box;
    };

    // Creation order is also the default tab order, so keep these calls in the order of the rows.
    m_rotationSpeed = addSpeed( 0, _( "Rotation speed:" ), _( "How far to zoom in for each rotation of the mouse wheel" ) );
    m_reverseRotation = addBox( 1, _( "Reverse rotation direction" ) );
    m_reverseRotation->SetToolTip( _( "Swap the direction of rotation" ) );
    m_panSpeed = addSpeed( 3, _( "Pan speed:" ), _( "How fast to pan when moving an object off the edge of the screen" ) );
    m_reversePanY = addBox( 4, _( "Reverse vertical pan direction" ) );
    m_reversePanX = addBox( 5, _( "Reverse horizontal pan direction" ) );
    m_reverseZoom = addBox( 7, _( "Reverse zoom direction" ) );

    // Spare width goes to the column that holds the sliders.
    grid->AddGrowableCol( 1 );
    grid->AddGrowableRow( 0 );
    grid->AddGrowableRow( 3 );

    main->Add( grid, 0, wxEXPAND | wxTOP | wxLEFT, 5 );

    // The panel owns the sizer from here on, so it is not deleted here.
    SetSizer( main );
    Layout();
    main->Fit( this );
}
