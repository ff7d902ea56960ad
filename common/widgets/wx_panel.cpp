#include <widgets/wx_panel.h>

#include <wx/dcclient.h>
#include <wx/settings.h>


WX_PANEL::WX_PANEL( wxWindow* aParent, wxWindowID aId, const wxPoint& aPos, const wxSize& aSize,
                    long aStyle, const wxString& aName ) :
        wxPanel( aParent, aId, aPos, aSize, aStyle, aName ),
        m_borderLeft( false ),
        m_borderRight( false ),
        m_borderTop( false ),
        m_borderBottom( false )
{
    Bind( wxEVT_PAINT, &WX_PANEL::onPaint, this );
}


WX_PANEL::~WX_PANEL()
{
    Unbind( wxEVT_PAINT, &WX_PANEL::onPaint, this );
}


void WX_PANEL::SetBorderSides( bool aLeft, bool aRight, bool aTop, bool aBottom )
{
    m_borderLeft = aLeft;
    m_borderRight = aRight;
    m_borderTop = aTop;
    m_borderBottom = aBottom;
}


void WX_PANEL::onPaint( wxPaintEvent& aEvent )
{
    wxSize     size = GetClientSize();
    wxPaintDC  dc( this );

    // A line a little darker than the panel, after the desktop theme.
    const double weight = 0.18;
    wxColour     face = wxSystemSettings::GetColour( wxSYS_COLOUR_BTNFACE );
    wxColour     border = wxSystemSettings::GetColour( wxSYS_COLOUR_ACTIVEBORDER );
    auto         mix = [&]( unsigned char aFace, unsigned char aBorder )
    {
        return static_cast<unsigned char>( aFace * ( 1.0 - weight ) + aBorder * weight );
    };

    wxColour line( mix( face.Red(), border.Red() ), mix( face.Green(), border.Green() ),
                   mix( face.Blue(), border.Blue() ), border.Alpha() );

    dc.SetPen( wxPen( line, 1, wxPENSTYLE_SOLID ) );

    if( m_borderLeft )
        dc.DrawLine( 0, 0, 0, size.y - 1 );

    if( m_borderRight )
        dc.DrawLine( size.x - 1, 0, size.x - 1, size.y - 1 );

    if( m_borderTop )
        dc.DrawLine( 0, 0, size.x - 1, 0 );

    if( m_borderBottom )
        dc.DrawLine( 0, size.y - 1, size.x - 1, size.y - 1 );
}
