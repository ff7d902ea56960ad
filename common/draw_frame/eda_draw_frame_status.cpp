/*
 * Writes the status bar texts and manages the message panel at the bottom of the frame. The status
 * methods format one value each and put it in a fixed field, and they do nothing once the frame is
 * closing. The message panel takes its height out of m_windowSize, so creating it and laying it
 * out again must keep that sum balanced. Messages arrive as an item, a list or a single pair of
 * texts; the SetMsgPanel forms replace the content, while AppendMessagePanel adds to it.
 */
#include <eda_draw_frame.h>

#include <algorithm>

#include <app_settings.h>
#include <class_draw_panel_gal.h>
#include <draw_frame/draw_frame_rules.h>
#include <eda_item.h>
#include <gal/graphics_abstraction_layer.h>
#include <grid_settings.h>
#include <qostatusbar.h>
#include <qoui.h>
#include <tool/tool_manager.h>
#include <widgets/msgpanel.h>

namespace
{
// These values are positions in the status bar and must match the order of the widths in
// UpdateStatusFieldWidths.
enum STATUS_FIELD
{
    FIELD_MESSAGE = 0,
    FIELD_ZOOM = 1,
    FIELD_CURSOR = 2,
    FIELD_RELATIVE = 3,
    FIELD_GRID = 4,
    FIELD_UNITS = 5,
    FIELD_TOOL = 6,
    FIELD_HINT = 7
};
} // namespace


wxStatusBar* EDA_DRAW_FRAME::OnCreateStatusBar( int aNumber, long aStyle, wxWindowID aId, const wxString& aName )
{
    return new QOSTATUSBAR( aNumber, this, aId, 4 );
}


void EDA_DRAW_FRAME::UpdateStatusFieldWidths()
{
    wxStatusBar* statusBar = GetStatusBar();

    if( !statusBar )
        return;

    auto textWidth = [&]( const wxString& aText )
    {
        return QOUI::GetTextSize( aText, statusBar ).x;
    };

    int spacer = textWidth( wxS( "M" ) );

    // Negative widths are shares of the space left over by the fixed fields: with 600 pixels left,
    // -3, -2 and -1 give 300, 200 and 100. The sample texts stand for long values, so the fixed
    // fields do not change size as the numbers do.
    std::vector<int> widths = { -3,
                                textWidth( wxS( "Z 762000" ) ),
                                textWidth( wxS( "X 1234.1234  Y 1234.1234" ) ),
                                textWidth( wxS( "dx 1234.1234  dy 1234.1234  dist 1234.1234" ) ),
                                textWidth( wxS( "grid 1234.1234 x 1234.1234" ) ),
                                textWidth( _( "Inches" ) ),
                                -2,
                                -1 };

    // Only fixed widths get the spacer; adding pixels to a negative one would turn a share into a
    // fixed size.
    for( int& width : widths )
    {
        if( width >= 0 )
            width += spacer;
    }

    // Fields beyond the common ones keep their present width. They must be in the list because the
    // toolkit expects one width per field.
    for( int field = STATUS_FIELD_COUNT; field < statusBar->GetFieldsCount(); ++field )
        widths.push_back( statusBar->GetStatusWidth( field ) );

    statusBar->SetStatusWidths( int( widths.size() ), widths.data() );
}


// Without a canvas the factor counts as 1.0, giving "Z 1.00".
wxString EDA_DRAW_FRAME::GetZoomText() const
{
    double zoom = m_drawPanel ? m_drawPanel->GetGAL()->GetZoomFactor() : 1.0;
    return wxString::Format( wxS( "Z %.2f" ), zoom );
}


void EDA_DRAW_FRAME::RefreshStatusFields()
{
    if( m_closing )
        return;

    SetStatusText( GetZoomText(), FIELD_ZOOM );
    ShowUnitsInStatusBar();
}


void EDA_DRAW_FRAME::ShowUnitsInStatusBar()
{
    if( m_closing )
        return;

    wxString text;

    switch( GetUserUnits() )
    {
    case EDA_UNITS::INCH: text = _( "inches" ); break;
    case EDA_UNITS::MM: text = _( "mm" ); break;
    case EDA_UNITS::MILS: text = _( "mils" ); break;
    default: text = _( "Units" ); break;
    }

    SetStatusText( text, FIELD_UNITS );
}


// Reads the settings through the tool manager, so without one the field keeps its old text.
void EDA_DRAW_FRAME::ShowGridInStatusBar()
{
    if( m_closing )
        return;

    APP_SETTINGS_BASE* cfg = m_toolManager ? m_toolManager->GetSettings() : nullptr;

    if( !cfg )
        return;

    const GRID_SETTINGS& gridCfg = windowSettings( cfg )->grid;

    // The stored index may lie outside the list (a list edited elsewhere): show the grid the
    // selector shows, and nothing when there is no grid.
    if( gridCfg.grids.empty() )
    {
        SetStatusText( wxEmptyString, FIELD_GRID );
        return;
    }

    int         idx = DRAW_FRAME_RULES::GridEntryForIndex( gridCfg.last_size_idx, int( gridCfg.grids.size() ) );
    const GRID& grid = gridCfg.grids[idx];

    SetStatusText( wxString::Format( _( "grid %s" ), grid.MessageText( GetIuScale(), GetUserUnits() ) ), FIELD_GRID );
}


void EDA_DRAW_FRAME::DisplayToolMsg( const wxString& aMsg )
{
    if( m_closing )
        return;

    SetStatusText( aMsg, FIELD_TOOL );
}


void EDA_DRAW_FRAME::ShowHintInStatusBar( const wxString& aMsg )
{
    if( m_closing )
        return;

    SetStatusText( aMsg, FIELD_HINT );
}


// The panel height is taken from the client area, and m_windowSize keeps what remains for the
// canvas: a client height of 800 and a panel of 40 leave 760.
void EDA_DRAW_FRAME::createMessagePanel()
{
    m_msgPanel = new EDA_MSG_PANEL( this, wxID_ANY, wxPoint( 0, m_windowSize.y ), wxDefaultSize, wxTAB_TRAVERSAL,
                                    wxPanelNameStr );
    m_msgPanel->SetBackgroundColour( COLOR4D( LIGHTGRAY ).ToColour() );

    m_msgPanelHeight = m_msgPanel->GetBestSize().y;
    m_windowSize = GetClientSize();
    m_windowPos = wxPoint( 0, 0 );
    m_windowSize.y -= m_msgPanelHeight;

    m_msgPanel->SetSize( m_windowSize.x, m_msgPanelHeight );
}


void EDA_DRAW_FRAME::relayoutMessagePanel()
{
    if( !m_msgPanel )
        return;

    // The old height is given back before the new one is taken. Going from 40 to 50 with 760 left
    // gives 800 and then 750; without the first step the area would shrink at each call.
    m_windowSize.y += m_msgPanelHeight;
    m_msgPanelHeight = m_msgPanel->GetBestSize().y;
    m_windowSize.y -= m_msgPanelHeight;

    m_msgPanel->SetPosition( wxPoint( 0, m_windowSize.y ) );
    m_msgPanel->SetSize( m_windowSize.x, m_msgPanelHeight );
}


// The item describes itself as entries, which the list overload then shows; that overload also
// handles a closing frame or an absent panel.
void EDA_DRAW_FRAME::SetMsgPanel( EDA_ITEM* aItem )
{
    if( !aItem )
    {
        wxASSERT_MSG( aItem, wxS( "Invalid EDA_ITEM pointer.  Bad programmer." ) );
        return;
    }

    std::vector<MSG_PANEL_ENTRY> items;
    aItem->CollectStatusEntries( this, items );
    SetMsgPanel( items );
}


void EDA_DRAW_FRAME::SetMsgPanel( const std::vector<MSG_PANEL_ENTRY>& aList )
{
    if( m_closing || !m_msgPanel )
        return;

    m_msgPanel->ClearItems();

    for( const MSG_PANEL_ENTRY& entry : aList )
        m_msgPanel->AddMessageItem( entry.upperText, entry.lowerText );
}


void EDA_DRAW_FRAME::SetMsgPanel( const wxString& aTextUpper, const wxString& aTextLower, int aPadding )
{
    if( m_closing || !m_msgPanel )
        return;

    m_msgPanel->ClearItems();
    m_msgPanel->AddMessageItem( aTextUpper, aTextLower );
}


void EDA_DRAW_FRAME::AppendMessagePanel( const wxString& aTextUpper, const wxString& aTextLower, int aPadding )
{
    if( m_closing || !m_msgPanel )
        return;

    m_msgPanel->AddMessageItem( aTextUpper, aTextLower );
}


void EDA_DRAW_FRAME::ClearMessagePanel()
{
    if( m_closing || !m_msgPanel )
        return;

    m_msgPanel->ClearItems();
}


// Unlike ClearMessagePanel, this also empties the panel while the frame is closing.
void EDA_DRAW_FRAME::EraseMessagePanel()
{
    if( m_msgPanel )
        m_msgPanel->ClearItems();
}
