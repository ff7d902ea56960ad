#include <bitmap_button.h>

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

BITMAP_BUTTON::BITMAP_BUTTON( wxWindow* aParent, wxWindowID aId, const wxPoint& aPos, const wxSize& aSize,
                              long aStyle ) :
        wxPanel( aParent, aId, aPos, aSize, aStyle ),
        m_isToolButton( false ),
        m_showHoverHighlight( false ),
        m_padding( 0 ),
        m_acceptDragIn( false ),
        m_checked( false ),
        m_pressed( false ),
        m_hovered( false ),
        m_showBadge( false )
{
    SetBackgroundStyle( wxBG_STYLE_PAINT );

    Bind( wxEVT_PAINT, &BITMAP_BUTTON::onPaint, this );
    Bind( wxEVT_LEFT_DOWN, &BITMAP_BUTTON::onLeftDown, this );
    Bind( wxEVT_LEFT_UP, &BITMAP_BUTTON::onLeftUp, this );
    Bind( wxEVT_ENTER_WINDOW, &BITMAP_BUTTON::onEnter, this );
    Bind( wxEVT_LEAVE_WINDOW, &BITMAP_BUTTON::onLeave, this );
}


void BITMAP_BUTTON::SetBitmap( const wxBitmapBundle& aBitmap )
{
    m_normalBitmap = aBitmap;
    InvalidateBestSize();
    Refresh();
}


void BITMAP_BUTTON::SetDisabledBitmap( const wxBitmapBundle& aBitmap )
{
    m_disabledBitmap = aBitmap;
    Refresh();
}


void BITMAP_BUTTON::SetPadding( int aPadding )
{
    m_padding = aPadding;
    InvalidateBestSize();
    Refresh();
}


void BITMAP_BUTTON::Check( bool aCheck )
{
    m_checked = aCheck;
    Refresh();
}


bool BITMAP_BUTTON::Enable( bool aEnable )
{
    bool changed = wxPanel::Enable( aEnable );
    Refresh();
    return changed;
}


wxSize BITMAP_BUTTON::DoGetBestSize() const
{
    wxSize icon = m_normalBitmap.IsOk() ? m_normalBitmap.GetPreferredLogicalSizeFor( this ) : wxSize( 0, 0 );
    return wxSize( std::max( 1, icon.x + 2 * m_padding ), std::max( 1, icon.y + 2 * m_padding ) );
}


void BITMAP_BUTTON::onPaint( wxPaintEvent& aEvent )
{
    wxAutoBufferedPaintDC dc( this );
    wxRect                rect( wxPoint( 0, 0 ), GetClientSize() );

    dc.SetBackground( wxBrush( GetBackgroundColour() ) );
    dc.Clear();

    bool highlighted = m_pressed || m_checked || ( m_hovered && ( m_showHoverHighlight || !m_isToolButton ) );

    if( IsEnabled() && ( highlighted || !m_isToolButton ) )
    {
        wxColour base = wxSystemSettings::GetColour( wxSYS_COLOUR_HIGHLIGHT );
        dc.SetPen( wxPen( base ) );
        dc.SetBrush( wxBrush( base.ChangeLightness( m_pressed || m_checked ? 150 : 180 ) ) );
        dc.DrawRectangle( rect );
    }

    const wxBitmapBundle& bundle = IsEnabled() || !m_disabledBitmap.IsOk() ? m_normalBitmap : m_disabledBitmap;

    if( bundle.IsOk() )
    {
        wxBitmap bitmap = bundle.GetBitmapFor( this );
        wxSize   size = bitmap.GetLogicalSize();
        dc.DrawBitmap( bitmap, ( rect.width - size.x ) / 2, ( rect.height - size.y ) / 2, true );
    }

    if( m_showBadge && !m_badgeText.IsEmpty() )
    {
        dc.SetFont( GetFont().Smaller() );
        wxSize text = dc.GetTextExtent( m_badgeText );
        int    height = text.y + 2;
        int    width = std::max( height, text.x + 4 );
        wxRect badge( rect.GetRight() - width + 1, rect.GetTop(), width, height );

        dc.SetPen( *wxTRANSPARENT_PEN );
        dc.SetBrush( wxBrush( wxColour( 200, 40, 40 ) ) );
        dc.DrawRoundedRectangle( badge, height / 2.0 );
        dc.SetTextForeground( *wxWHITE );
        dc.DrawLabel( m_badgeText, badge, wxALIGN_CENTER );
    }
}


void BITMAP_BUTTON::onLeftDown( wxMouseEvent& aEvent )
{
    if( !IsEnabled() )
        return;

    m_pressed = true;
    Refresh();
}


void BITMAP_BUTTON::onLeftUp( wxMouseEvent& aEvent )
{
    bool wasPressed = m_pressed;
    m_pressed = false;
    Refresh();

    if( wasPressed && IsEnabled() && wxRect( GetClientSize() ).Contains( aEvent.GetPosition() ) )
        click();
}


void BITMAP_BUTTON::onEnter( wxMouseEvent& aEvent )
{
    m_hovered = true;

    // A drag that started elsewhere and comes in with the button held counts as a press here.
    if( m_acceptDragIn && aEvent.LeftIsDown() && IsEnabled() )
        m_pressed = true;

    Refresh();
    aEvent.Skip();
}


void BITMAP_BUTTON::onLeave( wxMouseEvent& aEvent )
{
    m_hovered = false;
    m_pressed = false;
    Refresh();
    aEvent.Skip();
}


void BITMAP_BUTTON::click()
{
    wxCommandEvent event( wxEVT_BUTTON, GetId() );
    event.SetEventObject( this );
    ProcessWindowEvent( event );
}
