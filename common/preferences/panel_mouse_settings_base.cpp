/*
 * Builds the page in one vertical sizer as three headed sections, then connects the scroll grid's
 * radio buttons and the two preset buttons to virtual handlers. Sizer cells fill in the order of
 * the Add() calls, so that order is the layout. Two lambdas in the constructor add the repeated
 * rows of the drag and scroll sections. The destructor undoes the bindings, and both ends take the
 * buttons from scrollRadios(), which needs the radio pointers to be stored first. Settings are
 * neither read nor written here.
 */
#include <preferences/panel_mouse_settings_base.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>


namespace
{
// Adds a caption and a line across the page below it. Both windows are children of aParent, which
// destroys them; aSizer only places them, so it must belong to the layout of aParent.
void addMouseHeading( wxWindow* aParent, wxSizer* aSizer, const wxString& aText )
{
    wxStaticText* heading = new wxStaticText( aParent, wxID_ANY, aText );
    aSizer->Add( heading, 0, wxTOP | wxRIGHT | wxLEFT, 13 );
    aSizer->Add( new wxStaticLine( aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL ), 0,
                 wxEXPAND | wxTOP | wxBOTTOM, 2 );
}
} // namespace


PANEL_MOUSE_SETTINGS_BASE::PANEL_MOUSE_SETTINGS_BASE( wxWindow* aParent, wxWindowID aId, const wxPoint& aPos,
                                                      const wxSize& aSize, long aStyle, const wxString& aName ) :
        RESETTABLE_PANEL( aParent, aId, aPos, aSize, aStyle, aName )
{
    wxBoxSizer* main = new wxBoxSizer( wxVERTICAL );

    // Pan and zoom
    addMouseHeading( this, main, _( "Pan and Zoom" ) );

    // Zero rows lets the sizer grow as cells arrive, three to a row. The nine cells added below
    // make three rows, with the middle column left to spacers; without the empty cells a later
    // control would slip into the row above.
    wxFlexGridSizer* panZoom = new wxFlexGridSizer( 0, 3, 5, 0 );
    panZoom->AddGrowableCol( 0 );
    panZoom->AddGrowableCol( 1 );
    panZoom->AddGrowableCol( 2 );

    m_checkZoomCenter = new wxCheckBox( this, wxID_ANY, _( "Center and warp cursor on zoom" ) );
    m_checkZoomCenter->SetToolTip( _( "Center the cursor on screen when zooming." ) );
    panZoom->Add( m_checkZoomCenter, 0, wxALL, 5 );
    panZoom->Add( 30, 0, 0 );
    m_checkAutoPan = new wxCheckBox( this, wxID_ANY, _( "Automatically pan while moving object" ) );
    m_checkAutoPan->SetToolTip(
            _( "When drawing a track or moving an item, pan when approaching the edge of the display." ) );
    panZoom->Add( m_checkAutoPan, 0, wxALL, 5 );

    m_checkZoomAcceleration = new wxCheckBox( this, wxID_ANY, _( "Use zoom acceleration" ) );
    m_checkZoomAcceleration->SetToolTip( _( "Zoom faster when scrolling quickly" ) );
    panZoom->Add( m_checkZoomAcceleration, 0, wxALL, 5 );
    panZoom->Add( 0, 0 );
    panZoom->Add( 0, 0 );

    wxBoxSizer* zoomSpeed = new wxBoxSizer( wxHORIZONTAL );
    zoomSpeed->Add( new wxStaticText( this, wxID_ANY, _( "Zoom speed:" ) ), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    m_zoomSpeed = new wxSlider( this, wxID_ANY, 5, 1, 10 );
    m_zoomSpeed->SetMinSize( wxSize( 120, -1 ) );
    m_zoomSpeed->SetToolTip( _( "How far to zoom in for each rotation of the mouse wheel" ) );
    // Starts disabled to agree with the Automatic box ticked below, because SetValue() on a
    // checkbox sends no event that could bring the slider into line.
    m_zoomSpeed->Enable( false );
    zoomSpeed->Add( m_zoomSpeed, 1, wxEXPAND | wxALL, 5 );
    m_checkAutoZoomSpeed = new wxCheckBox( this, wxID_ANY, _( "Automatic" ) );
    m_checkAutoZoomSpeed->SetValue( true );
    m_checkAutoZoomSpeed->SetToolTip( _( "Pick the zoom speed automatically" ) );
    zoomSpeed->Add( m_checkAutoZoomSpeed, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    panZoom->Add( zoomSpeed, 1, wxEXPAND );
    panZoom->Add( 0, 0 );

    wxBoxSizer* panSpeed = new wxBoxSizer( wxHORIZONTAL );
    panSpeed->Add( new wxStaticText( this, wxID_ANY, _( "Auto pan speed:" ) ), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                   5 );
    m_autoPanSpeed = new wxSlider( this, wxID_ANY, 5, 1, 10 );
    m_autoPanSpeed->SetMinSize( wxSize( 120, -1 ) );
    m_autoPanSpeed->SetToolTip( _( "How fast to pan when moving an object off the edge of the screen" ) );
    panSpeed->Add( m_autoPanSpeed, 1, wxEXPAND | wxALL, 5 );
    panZoom->Add( panSpeed, 1, wxEXPAND );

    main->Add( panZoom, 0, wxEXPAND | wxTOP | wxLEFT, 5 );
    main->Add( 0, 15 );

    // Drag gestures
    addMouseHeading( this, main, _( "Drag Gestures" ) );

    wxFlexGridSizer* drags = new wxFlexGridSizer( 0, 2, 5, 5 );

    // Appends one row, label first, because cells fill from left to right. The first entry is
    // selected at once, since a wxChoice otherwise starts without a selection and reports
    // wxNOT_FOUND; aItems must therefore not be empty.
    auto addChoice = [&]( const wxString& aLabel, const wxArrayString& aItems ) -> wxChoice*
    {
        drags->Add( new wxStaticText( this, wxID_ANY, aLabel ), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5 );
        wxChoice* choice = new wxChoice( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, aItems );
        choice->SetSelection( 0 );
        drags->Add( choice, 0, wxEXPAND );
        return choice;
    };

    // An entry's position is its selection index: "Drag any object" is 2. Reordering a list
    // changes what an index means to code that stores or compares it.
    wxArrayString leftItems;
    leftItems.Add( _( "Draw selection rectangle" ) );
    leftItems.Add( _( "Drag selected objects; otherwise draw selection rectangle" ) );
    leftItems.Add( _( "Drag any object (selected or not)" ) );

    wxArrayString otherItems;
    otherItems.Add( _( "Pan" ) );
    otherItems.Add( _( "Zoom" ) );
    otherItems.Add( _( "None" ) );

    wxArrayString keyItems;
    keyItems.Add( _( "None" ) );
    keyItems.Add( _( "Alt" ) );
    keyItems.Add( _( "Ctrl" ) );
    keyItems.Add( _( "Shift" ) );

    m_choiceLeftButtonDrag = addChoice( _( "Left button drag:" ), leftItems );
    m_choiceMiddleButtonDrag = addChoice( _( "Middle button drag:" ), otherItems );
    m_choiceRightButtonDrag = addChoice( _( "Right button drag:" ), otherItems );
    m_choicePanMoveKey = addChoice( _( "Pan on mouse movement with key:" ), keyItems );

    main->Add( drags, 0, wxEXPAND | wxTOP | wxLEFT, 5 );
    main->Add( 0, 15 );

    // Scroll gestures
    addMouseHeading( this, main, _( "Scroll Gestures" ) );

    wxBoxSizer* scroll = new wxBoxSizer( wxHORIZONTAL );
    wxBoxSizer* scrollLeft = new wxBoxSizer( wxVERTICAL );

    wxBoxSizer* scrollTitle = new wxBoxSizer( wxHORIZONTAL );
    m_scrollLabel = new wxStaticText( this, wxID_ANY, _( "Vertical touchpad or scroll wheel movement:" ) );
    scrollTitle->Add( m_scrollLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    m_scrollWarning = new wxStaticBitmap( this, wxID_ANY, wxNullBitmap );
    m_scrollWarning->SetToolTip( _( "Only one action can be assigned to each column" ) );
    // A hidden window takes no room in its sizer, so code that shows the warning has to lay the
    // page out again.
    m_scrollWarning->Hide();
    scrollTitle->Add( m_scrollWarning, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    scrollLeft->Add( scrollTitle, 0, wxEXPAND );

    wxFlexGridSizer* grid = new wxFlexGridSizer( 0, 6, 8, 0 );
    grid->AddGrowableCol( 0 );

    grid->Add( new wxStaticText( this, wxID_ANY, wxEmptyString ) );

    // This order must match the indexes 0 to 3 by which the radio pointers are stored below. The
    // first entry is wrapped in wxString so that the braced list has a single element type.
    for( const wxString& column : { wxString( wxS( "--" ) ), _( "Ctrl" ), _( "Shift" ), _( "Alt" ) } )
        grid->Add( new wxStaticText( this, wxID_ANY, column ), 0, wxALIGN_CENTER_HORIZONTAL );

    grid->Add( new wxStaticText( this, wxID_ANY, wxEmptyString ) );

    // Fills one row of six cells and hands the four buttons back through aRadios. The result is
    // the row's Reverse box, or null when aReverse is false.
    auto addRow = [&]( const wxString& aLabel, wxRadioButton*( &aRadios )[4], bool aReverse ) -> wxCheckBox*
    {
        grid->Add( new wxStaticText( this, wxID_ANY, aLabel ), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5 );

        for( int i = 0; i < 4; ++i )
        {
            // wxRB_GROUP on the first button starts a new group that lasts until the next button
            // with that style. Without it the rows would share one group, and choosing Ctrl for
            // zoom would clear the choice made for panning.
            aRadios[i] = new wxRadioButton( this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                            i == 0 ? wxRB_GROUP : 0 );
            grid->Add( aRadios[i], 0, wxALIGN_CENTER );
        }

        if( !aReverse )
        {
            // Holds the sixth cell. Without it the "Pan left/right:" label, cell 18 counting from
            // 0, would move into cell 17, the last column of the row above.
            grid->Add( 0, 0 );
            return nullptr;
        }

        wxCheckBox* box = new wxCheckBox( this, wxID_ANY, _( "Reverse" ) );
        grid->Add( box, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5 );
        return box;
    };

    wxRadioButton* zoom[4];
    wxRadioButton* panV[4];
    wxRadioButton* panH[4];

    m_checkZoomReverse = addRow( _( "Zoom:" ), zoom, true );
    addRow( _( "Pan up/down:" ), panV, false );
    m_checkPanHReverse = addRow( _( "Pan left/right:" ), panH, true );

    m_rbZoomNone = zoom[0];
    m_rbZoomCtrl = zoom[1];
    m_rbZoomShift = zoom[2];
    m_rbZoomAlt = zoom[3];
    m_rbPanVNone = panV[0];
    m_rbPanVCtrl = panV[1];
    m_rbPanVShift = panV[2];
    m_rbPanVAlt = panV[3];
    m_rbPanHNone = panH[0];
    m_rbPanHCtrl = panH[1];
    m_rbPanHShift = panH[2];
    m_rbPanHAlt = panH[3];

    grid->Add( 0, 0 );

    // These spacers form a closing row that shows nothing but gives the four radio columns an
    // equal least width of 42; a longer translated title can still widen its column.
    for( int i = 0; i < 4; ++i )
        grid->Add( 42, 0 );

    grid->Add( 0, 0 );

    scrollLeft->Add( grid, 0, wxEXPAND | wxALL, 5 );

    m_checkEnablePanH = new wxCheckBox( this, wxID_ANY, _( "Pan left/right with horizontal movement" ) );
    m_checkEnablePanH->SetToolTip( _( "Pan the canvas left and right when scrolling left to right on the touchpad" ) );
    scrollLeft->Add( m_checkEnablePanH, 0, wxALL, 5 );

    scroll->Add( scrollLeft, 1, wxEXPAND );

    wxBoxSizer* presets = new wxBoxSizer( wxVERTICAL );
    m_mouseDefaults = new wxButton( this, wxID_ANY, _( "Reset to Mouse Defaults" ) );
    presets->Add( m_mouseDefaults, 0, wxEXPAND | wxALL, 5 );
    m_trackpadDefaults = new wxButton( this, wxID_ANY, _( "Reset to Trackpad Defaults" ) );
    presets->Add( m_trackpadDefaults, 0, wxEXPAND | wxALL, 5 );
    scroll->Add( presets, 0, wxALL, 5 );

    main->Add( scroll, 0, wxEXPAND | wxTOP | wxLEFT, 5 );

    // SetSizer() hands the whole sizer tree to the panel, which deletes it. Fit() then sizes the
    // panel to the tree's minimum, so every control has to be in place by now.
    SetSizer( main );
    Layout();
    main->Fit( this );

    // The bound address names a virtual method, so a click reaches the override in a derived page.
    for( wxRadioButton* radio : scrollRadios() )
        radio->Bind( wxEVT_RADIOBUTTON, &PANEL_MOUSE_SETTINGS_BASE::onScrollModifierRadio, this );

    m_mouseDefaults->Bind( wxEVT_BUTTON, &PANEL_MOUSE_SETTINGS_BASE::onMousePresetButton, this );
    m_trackpadDefaults->Bind( wxEVT_BUTTON, &PANEL_MOUSE_SETTINGS_BASE::onTrackpadPresetButton, this );
}


// Unbind() matches a handler by the same event type, method and object as Bind(), so these calls
// must mirror the constructor's. The controls still exist here: the window base class destroys its
// children after this body has run.
PANEL_MOUSE_SETTINGS_BASE::~PANEL_MOUSE_SETTINGS_BASE()
{
    for( wxRadioButton* radio : scrollRadios() )
        radio->Unbind( wxEVT_RADIOBUTTON, &PANEL_MOUSE_SETTINGS_BASE::onScrollModifierRadio, this );

    m_mouseDefaults->Unbind( wxEVT_BUTTON, &PANEL_MOUSE_SETTINGS_BASE::onMousePresetButton, this );
    m_trackpadDefaults->Unbind( wxEVT_BUTTON, &PANEL_MOUSE_SETTINGS_BASE::onTrackpadPresetButton, this );
}


// Serves both binding and unbinding. A button added to the grid has to be added here too, or
// choosing it never calls onScrollModifierRadio().
std::vector<wxRadioButton*> PANEL_MOUSE_SETTINGS_BASE::scrollRadios() const
{
    return { m_rbZoomNone, m_rbZoomCtrl, m_rbZoomShift, m_rbZoomAlt, m_rbPanVNone, m_rbPanVCtrl,
             m_rbPanVShift, m_rbPanVAlt, m_rbPanHNone, m_rbPanHCtrl, m_rbPanHShift, m_rbPanHAlt };
}
