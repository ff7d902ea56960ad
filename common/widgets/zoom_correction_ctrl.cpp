/*
 * Turns a zoom correction factor into a whole PPI number that the user can edit, and draws a ruler
 * to check it by. The factor times the reference PPI fills the field, and GetValue() divides the
 * field by the same reference to get the factor back. The ruler keeps no copy of the factor or the
 * unit: its paint handler asks the parent control for both and has ZoomRulerTicks() work out the
 * ticks. Code that changes the field or the unit therefore has to refresh the ruler afterwards.
 */
#include "zoom_correction_ctrl.h"

#include <algorithm>
#include <cmath>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <advanced_config.h>
#include <qoui.h>


namespace
{
/// Rounds to the nearest whole number, halves away from zero.
int roundHalfAway( double aValue )
{
    return static_cast<int>( std::lround( aValue ) );
}
} // namespace


double UsableZoomReferencePpi( double aConfigured )
{
    // NaN fails this comparison too and gives the default.
    return aConfigured > 0.0 ? aConfigured : ADVANCED_CFG::DEFAULT_ZOOM_CORRECTION_BASE_PPI;
}


int DetectedDisplayPpi( double aScaleFactor )
{
    return static_cast<int>( 96.0 / aScaleFactor );
}


std::vector<ZOOM_RULER_TICK> ZoomRulerTicks( double aBasePpi, double aScale, int aUnit, int aWidth,
                                             const std::function<int( const wxString& )>& aTextWidth )
{
    std::vector<ZOOM_RULER_TICK> ticks;

    double perUnit = UsableZoomReferencePpi( aBasePpi );

    // Millimetres are the fallback, so a unit of -1 (no selection) is drawn as mm.
    if( aUnit == ZOOM_RULER_CM )
        perUnit /= 2.54;
    else if( aUnit != ZOOM_RULER_IN )
        perUnit /= 25.4;

    double pixelsPerUnit = perUnit * aScale;
    int    labelWidth = aTextWidth( wxS( "000_" ) );
    // Lets the first label pass the spacing test below wherever it falls.
    double lastLabel = -labelWidth;

    double step;
    int    perMajor;
    double divisor;

    // In each unit perMajor ticks lie between major ticks, and a tick index divided by divisor
    // gives the number to print: in cm, index 20 / 10 prints 2.
    if( aUnit == ZOOM_RULER_IN )
    {
        step = pixelsPerUnit * 0.25;
        perMajor = 4;
        divisor = 4.0;
    }
    else if( aUnit == ZOOM_RULER_CM )
    {
        step = pixelsPerUnit / 10.0;
        perMajor = 10;
        divisor = 10.0;
    }
    else
    {
        step = pixelsPerUnit;
        perMajor = 10;
        divisor = 1.0;
    }

    // Drops every other tick when they would crowd. All three values change together so that the
    // labels stay true: at 72 PPI in cm the step is 2.83, which becomes 5.67 with perMajor 5 and
    // divisor 5, and index 5 still prints 1 at column 28.
    if( step < 3.0 )
    {
        step *= 2.0;
        perMajor /= 2;
        divisor *= 0.5;
    }

    // A step that does not move would never end the walk.
    if( aWidth < 0 || !( step > 0.0 ) || !std::isfinite( step ) )
        return ticks;

    for( double x = 0.0; x <= aWidth; x += step )
    {
        ZOOM_RULER_TICK tick;
        // x is a running sum and picks up floating-point error, so the quotient is rounded to get
        // the whole tick index back.
        int             index = roundHalfAway( x / step );
        tick.column = static_cast<int>( x );
        tick.major = perMajor > 0 && index % perMajor == 0;

        if( tick.major )
        {
            int value = roundHalfAway( index / divisor );

            // Leaves out the zero, labels close to the right edge, and labels nearer to the last
            // one than the sample text is wide. The tick itself is still added.
            if( value > 0 && x < aWidth - 10 && x - lastLabel >= labelWidth )
            {
                tick.label = wxString::Format( wxS( "%d" ), value );
                tick.labelX = static_cast<int>( x - aTextWidth( tick.label ) / 2 );
                lastLabel = x;
            }
        }

        ticks.push_back( tick );
    }

    return ticks;
}


// Keeps the address of aValue, which must outlive the control because later edits write through
// it.
ZOOM_CORRECTION_CTRL::ZOOM_CORRECTION_CTRL( wxWindow* aParent, double& aValue, double aReferencePpi ) :
        wxPanel( aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE ),
        m_referencePpi( UsableZoomReferencePpi( aReferencePpi ) ),
        m_value( &aValue )
{
    int margin = QOUI::GetStdMargin();

    wxBoxSizer* outer = new wxBoxSizer( wxVERTICAL );
    wxBoxSizer* first = new wxBoxSizer( wxHORIZONTAL );

    m_ppiLabel = new wxStaticText( this, wxID_ANY, _( "Display PPI: " ) );
    first->Add( m_ppiLabel, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, margin );

    // shownPpi() reads m_referencePpi, which the initialiser list has already set.
    m_ppiField = new wxSpinCtrl( this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                 10, 1000, shownPpi( aValue ) );
    first->Add( m_ppiField, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, margin );

    m_detectButton = new wxButton( this, wxID_ANY, _( "Detect" ) );
    first->Add( m_detectButton, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, margin );

    outer->Add( first, 0, wxEXPAND, margin );

    wxBoxSizer* second = new wxBoxSizer( wxHORIZONTAL );
    m_ruler = new ZOOM_CORRECTION_RULER( this );
    second->Add( m_ruler, 1, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, margin );

    m_unitChoice = new wxChoice( this, wxID_ANY );
    // The order must match ZOOM_RULER_UNIT, since GetUnit() returns the bare selection index and
    // the ruler uses it as the unit.
    m_unitChoice->Append( wxS( "mm" ) );
    m_unitChoice->Append( wxS( "cm" ) );
    m_unitChoice->Append( wxS( "in" ) );
    m_unitChoice->SetSelection( 0 );
    second->Add( m_unitChoice, 0, wxTOP | wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, margin );

    outer->Add( second, 0, wxEXPAND | wxTOP, margin );
    SetSizer( outer );

    // Looks the display up at each call, so it follows a window moved to another display; when
    // none is found, display 0 is used.
    m_displayScale = [this]()
    {
        int index = wxDisplay::GetFromWindow( this );
        return wxDisplay( index == wxNOT_FOUND ? 0u : static_cast<unsigned>( index ) ).GetScaleFactor();
    };

    m_detectButton->Bind( wxEVT_BUTTON, &ZOOM_CORRECTION_CTRL::onDetectClicked, this );
    m_ppiField->Bind( wxEVT_SPINCTRL, &ZOOM_CORRECTION_CTRL::onSpinChanged, this );
    m_unitChoice->Bind( wxEVT_CHOICE, &ZOOM_CORRECTION_CTRL::onUnitsChanged, this );
    m_ruler->Refresh();
}


int ZOOM_CORRECTION_CTRL::shownPpi( double aCorrection ) const
{
    double ppi = aCorrection * m_referencePpi;

    // The field keeps to its range; a value outside shows the nearest limit.
    if( !std::isfinite( ppi ) )
        return ppi > 0 ? 1000 : 10;

    // The fraction is dropped: a factor of 1.1 at a reference of 91 is 100.1 and shows 100, which
    // GetValue() reads back as about 1.0989. Clamping before the cast keeps huge values from
    // overflowing int.
    return static_cast<int>( std::clamp( std::trunc( ppi ), 10.0, 1000.0 ) );
}


bool ZOOM_CORRECTION_CTRL::TransferDataToWindow()
{
    m_ppiField->SetValue( shownPpi( *m_value ) );
    m_ruler->Refresh();
    return true;
}


bool ZOOM_CORRECTION_CTRL::TransferDataFromWindow()
{
    *m_value = GetValue();
    return true;
}


void ZOOM_CORRECTION_CTRL::ShowValue( double aCorrection )
{
    m_ppiField->SetValue( shownPpi( aCorrection ) );
    m_ruler->Refresh();
}


double ZOOM_CORRECTION_CTRL::GetValue() const
{
    return m_ppiField->GetValue() / m_referencePpi;
}


int ZOOM_CORRECTION_CTRL::GetUnit() const
{
    return m_unitChoice->GetSelection();
}


void ZOOM_CORRECTION_CTRL::onSpinChanged( wxSpinEvent& aEvent )
{
    *m_value = GetValue();
    m_ruler->Refresh();
}


void ZOOM_CORRECTION_CTRL::onDetectClicked( wxCommandEvent& aEvent )
{
    m_ppiField->SetValue( DetectedDisplayPpi( m_displayScale() ) );
    m_ruler->Refresh();
}


void ZOOM_CORRECTION_CTRL::onUnitsChanged( wxCommandEvent& aEvent )
{
    m_ruler->Refresh();
}


ZOOM_CORRECTION_RULER::ZOOM_CORRECTION_RULER( wxWindow* aParent ) :
        wxPanel( aParent, wxID_ANY, wxDefaultPosition, wxSize( 200, 30 ), wxBORDER_NONE )
{
    // With this style the system does not erase the background, so onPaint() has to clear the
    // whole area itself.
    SetBackgroundStyle( wxBG_STYLE_PAINT );
    Bind( wxEVT_PAINT, &ZOOM_CORRECTION_RULER::onPaint, this );
    Bind( wxEVT_SIZE,
          [this]( wxSizeEvent& aEvent )
          {
              // Tick count and label limits depend on the width, so a resize needs a full repaint.
              // Skip() lets the default size handling go on.
              Refresh();
              aEvent.Skip();
          } );
}


void ZOOM_CORRECTION_RULER::onPaint( wxPaintEvent& aEvent )
{
    wxPaintDC dc( this );
    dc.SetBackground( wxBrush( GetBackgroundColour() ) );
    dc.Clear();

    wxSize size = GetClientSize();
    int    w = size.x;
    int    h = size.y;

    dc.SetPen( wxPen( wxSystemSettings::GetColour( wxSYS_COLOUR_BTNTEXT ), 1, wxPENSTYLE_SOLID ) );
    dc.DrawLine( 0, h - 1, w, h - 1 );

    ZOOM_CORRECTION_CTRL* control = dynamic_cast<ZOOM_CORRECTION_CTRL*>( GetParent() );

    // Under any other kind of parent only the base line is drawn.
    if( !control )
        return;

    // Must come before the ticks are worked out, because textWidth measures with the font set in
    // the DC.
    dc.SetFont( GetFont() );
    dc.SetTextForeground( wxSystemSettings::GetColour( wxSYS_COLOUR_BTNTEXT ) );

    auto textWidth = [&dc]( const wxString& aText ) { return dc.GetTextExtent( aText ).x; };

    for( const ZOOM_RULER_TICK& tick : ZoomRulerTicks( ADVANCED_CFG::GetCfg().m_ZoomCorrectionBasePpi,
                                                       control->GetValue(), control->GetUnit(), w, textWidth ) )
    {
        dc.DrawLine( tick.column, h - 1, tick.column, h - ( tick.major ? 16 : 8 ) );

        if( !tick.label.IsEmpty() )
            dc.DrawText( tick.label, tick.labelX, 0 );
    }
}
