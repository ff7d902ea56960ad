/*
 * Draws a two-part button with the native renderer and turns a click into either a button command
 * or a popup menu. The mouse and focus handlers record renderer flags for the two parts, mostly
 * through setStates, whose Refresh leads to OnPaint, where both parts are drawn from those flags.
 * Press and release both ask onMainPart which side of the arrow boundary the pointer is on. The
 * window's minimum size is derived from a content size, the arrow width and the extra width.
 */
#include <widgets/split_button.h>

#include <algorithm>

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/renderer.h>
#include <wx/settings.h>

SPLIT_BUTTON::SPLIT_BUTTON( wxWindow* aParent, wxWindowID aId, const wxString& aLabel, const wxPoint& aPos,
                            const wxSize& aSize ) :
        wxPanel( aParent, aId, aPos, aSize, wxTAB_TRAVERSAL | wxBORDER_NONE, wxS( "DropDownButton" ) ),
        m_mainPartState( 0 ),
        m_arrowPartState( 0 ),
        m_paintEnabled( true ),
        m_arrowWidth( 20 ),
        m_extraWidth( 10 ),
        m_text( aLabel ),
        m_dropDownMenu( nullptr ),
        m_contentSize( 0, 0 )
{
    // Only a default size gets a minimum here; with an explicit size m_contentSize stays 0 x 0.
    // Example: a default button of 85 x 34 and a text 120 wide give a content of 120 x 35 and a
    // minimum of 150 x 35.
    if( aSize == wxDefaultSize )
    {
        wxSize defaultSize = wxButton::GetDefaultSize( aParent );
        int    textWidth = GetTextExtent( m_text ).GetWidth();

        m_contentSize = wxSize( std::max( defaultSize.x + 1, textWidth ), defaultSize.y + 1 );
        wxPanel::SetMinSize( wxSize( m_contentSize.x + m_arrowWidth + m_extraWidth, m_contentSize.y ) );
    }

    Bind( wxEVT_PAINT, &SPLIT_BUTTON::OnPaint, this );
    Bind( wxEVT_LEFT_UP, &SPLIT_BUTTON::OnLeftButtonUp, this );
    Bind( wxEVT_LEFT_DOWN, &SPLIT_BUTTON::OnLeftButtonDown, this );
    Bind( wxEVT_KILL_FOCUS, &SPLIT_BUTTON::OnKillFocus, this );
    Bind( wxEVT_LEAVE_WINDOW, &SPLIT_BUTTON::OnMouseLeave, this );
    Bind( wxEVT_ENTER_WINDOW, &SPLIT_BUTTON::OnMouseEnter, this );
    // OnPaint reads the text colour from the system each time, so a repaint is enough to follow a
    // colour change.
    Bind( wxEVT_SYS_COLOUR_CHANGED,
          [this]( wxSysColourChangedEvent& )
          {
              Refresh();
          } );

    m_dropDownMenu = new wxMenu;
}


SPLIT_BUTTON::~SPLIT_BUTTON()
{
    // The button owns its menu, so a pointer got from GetDropDownMenu is valid only while the
    // button lives.
    delete m_dropDownMenu;
}


void SPLIT_BUTTON::setStates( int aMain, int aArrow )
{
    m_mainPartState = aMain;
    m_arrowPartState = aArrow;
    Refresh();
}


void SPLIT_BUTTON::SetMinSize( const wxSize& aSize )
{
    // The content size is kept apart from the window's minimum so that SetExtraWidth can compute
    // the minimum again without adding the widths twice. With the initial widths, a content of 24
    // x 24 gives 54 x 24.
    m_contentSize = aSize;
    wxPanel::SetMinSize( wxSize( aSize.x + m_arrowWidth + m_extraWidth, aSize.y ) );
}


void SPLIT_BUTTON::SetExtraWidth( int aPixels )
{
    m_extraWidth = aPixels;
    SetMinSize( m_contentSize );
}


void SPLIT_BUTTON::SetBitmap( const wxBitmapBundle& aBitmap )
{
    m_image = aBitmap;
    // The image replaces the label in OnPaint, so its size also replaces the content size taken
    // from the label.
    SetMinSize( m_image.GetDefaultSize() );
}


void SPLIT_BUTTON::SetLabel( const wxString& aLabel )
{
    if( aLabel == m_text )
        return;

    m_text = aLabel;
    Refresh();
}


bool SPLIT_BUTTON::Enable( bool aEnable )
{
    m_paintEnabled = aEnable;
    wxPanel::Enable( aEnable );

    // The states change only when they do not fit yet: a repeated call causes no repaint, and
    // enabling a button that is already enabled keeps its hover or pressed look.
    if( !aEnable && !( m_mainPartState == wxCONTROL_DISABLED && m_arrowPartState == wxCONTROL_DISABLED ) )
        setStates( wxCONTROL_DISABLED, wxCONTROL_DISABLED );
    else if( aEnable && ( m_mainPartState == wxCONTROL_DISABLED || m_arrowPartState == wxCONTROL_DISABLED ) )
        setStates( 0, 0 );

    return aEnable;
}


void SPLIT_BUTTON::OnKillFocus( wxFocusEvent& aEvent )
{
    if( m_mainPartState != 0 || m_arrowPartState != 0 )
        setStates( 0, 0 );

    aEvent.Skip();
}


void SPLIT_BUTTON::OnMouseLeave( wxMouseEvent& aEvent )
{
    if( m_mainPartState != 0 || m_arrowPartState != 0 )
        setStates( 0, 0 );

    aEvent.Skip();
}


void SPLIT_BUTTON::OnMouseEnter( wxMouseEvent& aEvent )
{
    if( m_mainPartState != wxCONTROL_CURRENT || m_arrowPartState != wxCONTROL_CURRENT )
        setStates( wxCONTROL_CURRENT, wxCONTROL_CURRENT );

    aEvent.Skip();
}


void SPLIT_BUTTON::OnLeftButtonUp( wxMouseEvent& aEvent )
{
    setStates( 0, 0 );

    if( onMainPart( aEvent.GetX() ) )
    {
        // Sent once the current event is over, like a native button's command.
        CallAfter(
                [this]()
                {
                    // Starting at GetEventHandler instead of the window itself lets handlers
                    // pushed onto the window see the command first.
                    wxEvtHandler* handler = GetEventHandler();
                    wxCHECK_RET( handler, wxS( "The split button has no event handler" ) );

                    wxCommandEvent command( wxEVT_BUTTON, GetId() );
                    command.SetEventObject( this );
                    handler->ProcessEvent( command );
                } );
    }

    aEvent.Skip();
}


void SPLIT_BUTTON::OnLeftButtonDown( wxMouseEvent& aEvent )
{
    if( onMainPart( aEvent.GetX() ) )
    {
        setStates( wxCONTROL_PRESSED, wxCONTROL_PRESSED );
    }
    else
    {
        setStates( 0, wxCONTROL_PRESSED );

        // Returns when the menu closes.
        PopupMenu( m_dropDownMenu, wxPoint( 0, GetSize().GetHeight() ) );

        // Other handlers may have run while the menu was open, so only the arrow part is reset and
        // the main part keeps the state it has now.
        m_arrowPartState = 0;
        Refresh();
    }

    aEvent.Skip();
}


void SPLIT_BUTTON::OnPaint( wxPaintEvent& aEvent )
{
    wxPaintDC          dc( this );
    wxSize             size = GetSize();
    wxRendererNative&  renderer = wxRendererNative::Get();
    // The same boundary as in onMainPart: in a window 150 wide the main part covers x 0 to 129.
    int                mainWidth = size.x - m_arrowWidth;
    wxRect             mainRect( 0, 0, mainWidth, size.y );

    renderer.DrawPushButton( this, dc, mainRect, m_mainPartState );

    SetForegroundColour( wxSystemSettings::GetColour( m_paintEnabled ? wxSYS_COLOUR_BTNTEXT
                                                                     : wxSYS_COLOUR_GRAYTEXT ) );
    dc.SetTextForeground( GetForegroundColour() );

    if( m_image.IsOk() )
    {
        wxBitmap bitmap = m_image.GetBitmapFor( this );
        wxSize   bitmapSize = m_image.GetDefaultSize();
        // An image too wide for the main part starts at the left edge instead of at a negative x.
        // With a main part of 130, an image 24 wide is drawn at 53 and one 140 wide at 0.
        int      x = mainWidth - bitmapSize.x < -1 ? 0 : ( mainWidth - bitmapSize.x ) / 2;
        int      y = ( size.y - bitmapSize.y ) / 2;

        dc.DrawBitmap( bitmap, x, y, true );
    }
    else
    {
        // DrawLabel centres only horizontally here, so the top is moved down to centre one line: a
        // height of 35 and a character height of 17 give 8.
        mainRect.SetTop( mainRect.GetTop() + ( size.y - GetCharHeight() ) / 2 - 1 );
        dc.DrawLabel( m_text, wxNullBitmap, mainRect, wxALIGN_CENTER_HORIZONTAL );
    }

    // Drawn after the main part and starting two pixels inside it, so that the arrow's outline
    // lies over the main part's right edge.
    wxRect arrowRect( size.x - m_arrowWidth - 2, 0, m_arrowWidth, size.y );
    renderer.DrawPushButton( this, dc, arrowRect, m_arrowPartState );
    renderer.DrawDropArrow( this, dc, arrowRect, m_arrowPartState );
}
