/*
 * Paints one-pixel lines along chosen edges of a wxPanel. The side flags start out false, so a new
 * panel shows no line until SetBorderSides() sets one. The constructor binds the paint handler,
 * which hands the client size to drawBorders(); that reads the flags and the colour afresh at each
 * paint.
 */
#include <widgets/wx_panel.h>

#include <wx/dcclient.h>
#include <wx/settings.h>

WX_PANEL::WX_PANEL( wxWindow* aParent, wxWindowID aId, const wxPoint& aPos, const wxSize& aSize, long aStyle,
                    const wxString& aName ) :
        wxPanel( aParent, aId, aPos, aSize, aStyle, aName ),
        m_borderLeft( false ),
        m_borderRight( false ),
        m_borderTop( false ),
        m_borderBottom( false ),
        m_borderColour( COLOR4D::UNSPECIFIED )
{
    Bind( wxEVT_PAINT, &WX_PANEL::OnPaint, this );
}


WX_PANEL::~WX_PANEL()
{
    Unbind( wxEVT_PAINT, &WX_PANEL::OnPaint, this );
}


// Stores the flags without asking for a repaint, so new sides show at the next paint event.
void WX_PANEL::SetBorderSides( bool aLeft, bool aRight, bool aTop, bool aBottom )
{
    m_borderLeft = aLeft;
    m_borderRight = aRight;
    m_borderTop = aTop;
    m_borderBottom = aBottom;
}


void WX_PANEL::OnPaint( wxPaintEvent& aEvent )
{
    wxSize    size = GetClientSize();
    // Needed even with no side chosen: on Windows a paint handler that creates no wxPaintDC leaves
    // the area invalid and is called again and again.
    wxPaintDC dc( this );
    drawBorders( dc, size );
}


void WX_PANEL::drawBorders( wxDC& aDC, const wxSize& aSize )
{
    COLOR4D colour = m_borderColour;

    if( colour == COLOR4D::UNSPECIFIED )
    {
        // Between the face colour and the border colour, close to the face.
        const double weight = 0.18;
        COLOR4D      face( wxSystemSettings::GetColour( wxSYS_COLOUR_BTNFACE ) );
        COLOR4D      border( wxSystemSettings::GetColour( wxSYS_COLOUR_ACTIVEBORDER ) );

        // For a face of 0.90 and a border of 0.40 a channel becomes 0.90 * 0.82 + 0.40 * 0.18 =
        // 0.81; alpha is not mixed.
        colour = COLOR4D( face.r * ( 1.0 - weight ) + border.r * weight,
                          face.g * ( 1.0 - weight ) + border.g * weight,
                          face.b * ( 1.0 - weight ) + border.b * weight, border.a );
    }

    aDC.SetPen( wxPen( colour.ToColour(), 1, wxPENSTYLE_SOLID ) );

    int w = aSize.x;
    int h = aSize.y;

    if( m_borderLeft )
        aDC.DrawLine( 0, 0, 0, h - 1 );

    if( m_borderRight )
        aDC.DrawLine( w - 1, 0, w - 1, h - 1 );

    if( m_borderTop )
        aDC.DrawLine( 0, 0, w - 1, 0 );

    if( m_borderBottom )
        aDC.DrawLine( 0, h - 1, w - 1, h - 1 );
}
