/*
 * Shows a row of two-line text entries, each placed to the right of the one before. Positions are
 * worked out when an entry is added or the panel is resized and are stored in the entry, so
 * painting only reads them. m_nextX carries the left edge of the next entry between calls, and
 * m_charSize supplies the margins and line height, so it has to be measured before anything is
 * placed.
 */
#include <widgets/msgpanel.h>

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include <advanced_config.h>
#include <qoid.h>
#include <qoui.h>

wxBEGIN_EVENT_TABLE( EDA_MSG_PANEL, wxPanel )
    EVT_DPI_CHANGED( EDA_MSG_PANEL::onDpiChanged )
    EVT_SIZE( EDA_MSG_PANEL::onResize )
    EVT_PAINT( EDA_MSG_PANEL::onPaintEvent )
wxEND_EVENT_TABLE()


EDA_MSG_PANEL::EDA_MSG_PANEL( wxWindow* aParent, wxWindowID aId, const wxPoint& aPosition, const wxSize& aSize,
                              long aStyle, const wxString& aName ) :
        wxPanel( aParent, aId, aPosition, aSize, aStyle, aName ),
        m_nextX( 0 ),
        m_charSize( 0, 0 )
{
    SetFont( QOUI::GetStatusFont( this ) );
    SetBackgroundColour( wxSystemSettings::GetColour( wxSYS_COLOUR_BTNFACE ) );
    // With this style the system does not erase the background, so paint() has to fill the whole
    // client area itself.
    SetBackgroundStyle( wxBG_STYLE_PAINT );

    updateCharSize();
    InvalidateBestSize();
}


void EDA_MSG_PANEL::updateCharSize()
{
    wxFont font = QOUI::GetControlFont( this );
    int    width = 0;
    int    height = 0;

    GetTextExtent( wxS( "W" ), &width, &height, nullptr, nullptr, &font );
    m_charSize = wxSize( width, height );
}


wxSize EDA_MSG_PANEL::DoGetBestSize() const
{
    return wxSize( -1, 2 * m_charSize.y );
}


// The cached character size belongs to the old resolution, and the best height is derived from it,
// so it is measured again first.
void EDA_MSG_PANEL::onDpiChanged( wxDPIChangedEvent& aEvent )
{
    updateCharSize();
    InvalidateBestSize();
    aEvent.Skip();
}


void EDA_MSG_PANEL::onResize( wxSizeEvent& aEvent )
{
    // Entries are placed afresh from the left because their y positions depend on the client
    // height.
    m_nextX = 0;

    for( MSG_PANEL_ENTRY& entry : m_items )
        placeEntry( entry );
}


// Puts the entry at m_nextX and moves that on by the padded text width plus one character. With a
// client height of 40 and a character height of 16, the upper text starts at y 4 and the lower at
// 24.
void EDA_MSG_PANEL::placeEntry( MSG_PANEL_ENTRY& aEntry )
{
    int height = GetClientSize().y;

    // Equal lengths measure the lower text.
    const wxString& longer = aEntry.upperText.Length() > aEntry.lowerText.Length() ? aEntry.upperText
                                                                                   : aEntry.lowerText;
    wxString padded = longer + wxString( ' ', aEntry.extraSpaces );

    // Zero marks an empty row, whose first entry is indented by one character width.
    if( m_nextX == 0 )
        m_nextX = m_charSize.x;

    aEntry.x = m_nextX;
    aEntry.upperY = height / 2 - m_charSize.y;
    aEntry.lowerY = height - m_charSize.y;

    m_nextX += GetTextExtent( padded ).x + m_charSize.x;
}


void EDA_MSG_PANEL::AddMessageItem( const wxString& aUpperText, const wxString& aLowerText )
{
    MSG_PANEL_ENTRY entry;
    entry.upperText = aUpperText;
    entry.lowerText = aLowerText;
    entry.extraSpaces = 6;

    placeEntry( entry );
    m_items.push_back( entry );
    Refresh();
}


void EDA_MSG_PANEL::ClearItems()
{
    m_items.clear();
    m_nextX = 0;
    Refresh();
}


void EDA_MSG_PANEL::onPaintEvent( wxPaintEvent& aEvent )
{
    wxPaintDC dc( this );
    paint( dc );
    aEvent.Skip();
}


void EDA_MSG_PANEL::paint( wxDC& aDC )
{
    wxColour face = wxSystemSettings::GetColour( wxSYS_COLOUR_BTNFACE );
    wxSize   size = GetClientSize();

    aDC.SetPen( wxPen( face ) );
    aDC.SetBrush( wxBrush( face ) );
    aDC.DrawRectangle( 0, 0, size.x, size.y );

    aDC.SetBackground( wxBrush( face ) );
    aDC.SetBackgroundMode( wxSOLID );
    aDC.SetTextBackground( face );
    aDC.SetFont( QOUI::GetControlFont( this ) );

    // Without a top-level window to ask, the text keeps its normal colour; it is greyed only when
    // that window is known to be inactive.
    wxTopLevelWindow* top = dynamic_cast<wxTopLevelWindow*>( wxGetTopLevelParent( this ) );
    wxColour          text = top && !top->IsActive() ? wxSystemSettings::GetColour( wxSYS_COLOUR_GRAYTEXT )
                                                     : wxSystemSettings::GetColour( wxSYS_COLOUR_WINDOWTEXT );

    for( const MSG_PANEL_ENTRY& entry : m_items )
    {
        aDC.SetTextForeground( text );

        if( !entry.upperText.IsEmpty() )
            aDC.DrawText( entry.upperText, entry.x, entry.upperY );

        if( !entry.lowerText.IsEmpty() )
            aDC.DrawText( entry.lowerText, entry.x, entry.lowerY );
    }
}


// The mode is read once, on the first call, so later configuration changes have no effect while
// the program runs. Zero or less gives no text, 2 gives the first 8 characters, and any other
// positive value gives the full id.
std::optional<wxString> FormatItemIdForDisplay( const QOID& aId )
{
    static const int mode = ADVANCED_CFG::GetCfg().m_DisplayItemIds;

    if( mode <= 0 )
        return std::nullopt;

    wxString text = aId.AsString();

    if( mode == 2 )
        return text.Left( 8 );

    return text;
}
