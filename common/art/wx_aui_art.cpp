/*
 * Measures and draws toolbar buttons, and adapts the notebook tabs and dock captions of wxAUI.
 * GetToolSize reserves the room that DrawButton later fills, so the paddings and text heights of
 * the two belong together. For the overflow menu, ShowDropDown has BuildOverflowMenu make the
 * entries, pushes a ToolbarCommandCapture onto the window while the menu is open and returns the
 * id it caught. Tabs and docks keep the wxAUI drawing, apart from a hidden close button, the
 * caption text colours and the missing gradient.
 */
#include <art/wx_aui_art.h>

#include <wx/aui/auibook.h>
#include <wx/aui/framemanager.h>
#include <wx/dc.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <common_settings.h>
#include <panel_notebook_base.h>
#include <pgm_base.h>
#include <qoplatform/ui.h>

namespace
{
// Holds tall letters and descenders, so the text row gets the same height whatever letters a label
// has.
const wxString LABEL_HEIGHT_SAMPLE = wxS( "ABCDHgj" );

constexpr int DEFAULT_ICON_SIZE = 24;
} // namespace


int WX_AUI_TOOLBAR_ART::ToolbarIconSize()
{
    PGM_BASE* pgm = PgmOrNull();

    if( COMMON_SETTINGS* common = pgm ? pgm->GetCommonSettings() : nullptr )
        return common->m_ToolbarIconSize;

    return DEFAULT_ICON_SIZE;
}


std::optional<int> WX_AUI_TOOLBAR_ART::BackgroundLightness( int aState, bool aSticky, bool aDarkTheme )
{
    // The order of the tests sets the priority: disabled beats pressed, and pressed beats hover
    // and checked. The values are meant for wxColour::ChangeLightness, where 100 leaves a colour
    // as it is, less darkens and more lightens; a checked button under the mouse gets 50 in a dark
    // theme and 180 in a light one.
    if( aState & wxAUI_BUTTON_STATE_DISABLED )
        return std::nullopt;

    bool checked = aState & wxAUI_BUTTON_STATE_CHECKED;

    if( aState & wxAUI_BUTTON_STATE_PRESSED )
        return aDarkTheme ? 20 : 150;

    if( ( aState & wxAUI_BUTTON_STATE_HOVER ) || aSticky )
    {
        if( checked )
            return aDarkTheme ? 50 : 180;

        return aDarkTheme ? 40 : 170;
    }

    if( checked )
        return aDarkTheme ? 40 : 170;

    return std::nullopt;
}


wxSize WX_AUI_TOOLBAR_ART::GetToolSize( wxDC& aDc, wxWindow* aWindow, const wxAuiToolBarItem& aItem )
{
    int    size = ToolbarIconSize();
    wxSize result( size, size );

    if( ( m_flags & wxAUI_TB_TEXT ) && !aItem.GetLabel().IsEmpty() )
    {
        aDc.SetFont( m_font );

        if( m_textOrientation == wxAUI_TBTOOL_TEXT_BOTTOM )
        {
            // Only the height of the sample is kept, as the second call overwrites tw with the
            // label's width. With icon size 24, a label 40 wide and a row 15 high, the tool
            // becomes 46 by 39.
            int tw = 0;
            int th = 0;
            aDc.GetTextExtent( LABEL_HEIGHT_SAMPLE, &tw, &th );
            aDc.GetTextExtent( aItem.GetLabel(), &tw, nullptr );
            result = wxSize( std::max( tw + 6, size ), size + th );
        }
        else if( m_textOrientation == wxAUI_TBTOOL_TEXT_RIGHT )
        {
            int tw = 0;
            int lh = 0;
            aDc.GetTextExtent( aItem.GetLabel(), &tw, &lh );
            result = wxSize( size + 6 + tw, std::max( size, lh ) );
        }
    }

    // The arrow's room is added on top of each layout, with or without a label.
    if( aItem.HasDropDown() )
        result.x += GetElementSize( wxAUI_TBART_DROPDOWN_SIZE ) + 4;

    return result;
}


void WX_AUI_TOOLBAR_ART::DrawButton( wxDC& aDc, wxWindow* aWindow, const wxAuiToolBarItem& aItem,
                                     const wxRect& aRect )
{
    wxBitmap bitmap = aItem.GetCurrentBitmapFor( aWindow );
    wxSize   bmpSize = bitmap.IsOk() ? bitmap.GetLogicalSize() : wxSize( 0, 0 );
    int      bw = bmpSize.x;
    int      bh = bmpSize.y;
    int      x = aRect.x;
    int      y = aRect.y;
    int      w = aRect.width;
    int      h = aRect.height;

    wxPoint bmpPos;
    wxPoint textPos;
    bool    withLabel = ( m_flags & wxAUI_TB_TEXT ) && !aItem.GetLabel().IsEmpty();

    if( withLabel )
    {
        aDc.SetFont( m_font );

        int tw = 0;
        int th = 0;
        aDc.GetTextExtent( LABEL_HEIGHT_SAMPLE, &tw, &th );
        aDc.GetTextExtent( aItem.GetLabel(), &tw, nullptr );

        if( m_textOrientation == wxAUI_TBTOOL_TEXT_BOTTOM )
        {
            // The bitmap is centred in the height left above the text row. In a 46 by 39 rectangle
            // at (0, 0), a 24 by 24 bitmap goes to (11, 0) and a text of 40 by 15 to (4, 23).
            bmpPos = wxPoint( x + w / 2 - bw / 2, y + ( h - th ) / 2 - bh / 2 );
            textPos = wxPoint( x + w / 2 - tw / 2 + 1, y + h - th - 1 );
        }
        else if( m_textOrientation == wxAUI_TBTOOL_TEXT_RIGHT )
        {
            bmpPos = wxPoint( x + 3, y + h / 2 - bh / 2 );
            textPos = wxPoint( x + bw + 6, y + h / 2 - th / 2 );
        }
    }
    else
    {
        bmpPos = wxPoint( x + w / 2 - bw / 2, y + h / 2 - bh / 2 );
    }

    bool dark = QOPLATFORM::UI::UsesDarkTheme();

    // Painted before the bitmap and the label, which it would otherwise cover.
    if( std::optional<int> lightness = BackgroundLightness( aItem.GetState(), aItem.IsSticky(), dark ) )
    {
        aDc.SetPen( wxPen( m_highlightColour, 1, wxPENSTYLE_SOLID ) );
        aDc.SetBrush( wxBrush( m_highlightColour.ChangeLightness( *lightness ), wxBRUSHSTYLE_SOLID ) );
        aDc.DrawRectangle( x, y, w, h );
    }

    if( bitmap.IsOk() )
        aDc.DrawBitmap( bitmap, bmpPos, true );

    bool disabled = aItem.GetState() & wxAUI_BUTTON_STATE_DISABLED;
    aDc.SetTextForeground( wxSystemSettings::GetColour( disabled ? wxSYS_COLOUR_GRAYTEXT
                                                                 : wxSYS_COLOUR_BTNTEXT ) );

    if( withLabel )
        aDc.DrawText( aItem.GetLabel(), textPos );
}


wxString WX_AUI_TOOLBAR_ART::OverflowEntryText( const wxString& aShortHelp, const wxString& aLabel )
{
    wxString text = aShortHelp;

    if( text.IsEmpty() )
        text = aLabel;

    if( text.IsEmpty() )
        text = wxS( " " );

    // Only the first line counts, and its first tab splits the name from the shortcut: "Save", a
    // tab and "(Ctrl+S)" become "Save", a tab and "Ctrl+S". Without a tab AfterFirst gives an
    // empty string, and the name stands alone.
    text = text.BeforeFirst( '\n' );

    wxString name = text.BeforeFirst( '\t' );
    wxString shortcut = text.AfterFirst( '\t' );

    if( !shortcut.IsEmpty() && shortcut.StartsWith( wxS( "(" ) ) && shortcut.EndsWith( wxS( ")" ) ) )
        shortcut = shortcut.Mid( 1, shortcut.length() - 2 );

    if( !shortcut.IsEmpty() )
        name << wxS( "\t" ) << shortcut;

    return name;
}


wxMenu* WX_AUI_TOOLBAR_ART::BuildOverflowMenu( const wxAuiToolBarItemArray& aItems, wxWindow* aWindow )
{
    wxMenu* menu = new wxMenu;
    // True only when an entry was added since the last separator, so leading and repeated
    // separators are dropped.
    bool    separatorAllowed = false;

    for( size_t i = 0; i < aItems.GetCount(); ++i )
    {
        const wxAuiToolBarItem& item = aItems.Item( i );
        int                     kind = item.GetKind();

        if( kind == wxITEM_SEPARATOR )
        {
            if( separatorAllowed )
            {
                menu->AppendSeparator();
                separatorAllowed = false;
            }

            continue;
        }

        // Kinds outside this range, such as embedded controls, get no menu entry.
        if( kind > wxITEM_RADIO || kind < wxITEM_SEPARATOR )
            continue;

        wxString text = OverflowEntryText( item.GetShortHelp(), item.GetLabel() );
        bool     checked = item.GetState() & wxAUI_BUTTON_STATE_CHECKED;
        wxItemKind menuKind = wxITEM_NORMAL;

        // Only an item that is checked now becomes a check or radio entry; an unchecked one is a
        // plain entry and shows its bitmap.
        if( checked && ( kind == wxITEM_CHECK || kind == wxITEM_RADIO ) )
            menuKind = static_cast<wxItemKind>( kind );

        wxMenuItem* menuItem = new wxMenuItem( menu, item.GetId(), text, item.GetShortHelp(), menuKind );

        if( menuKind == wxITEM_NORMAL )
            menuItem->SetBitmap( item.GetBitmapBundle() );

        menu->Append( menuItem );

        // The mark is set after Append, when the item already sits in its menu.
        if( menuKind != wxITEM_NORMAL )
            menuItem->Check( true );

        separatorAllowed = true;
    }

    return menu;
}


int WX_AUI_TOOLBAR_ART::ShowDropDown( wxWindow* aWindow, const wxAuiToolBarItemArray& aItems )
{
    std::unique_ptr<wxMenu> menu( BuildOverflowMenu( aItems, aWindow ) );

    wxPoint pt = aWindow->ScreenToClient( wxGetMousePosition() );
    wxRect  clientRect = aWindow->GetClientRect();
    pt.y = clientRect.y + clientRect.height;

    // PopupMenu returns once the menu has closed. The id must be read before PopEventHandler( true
    // ), which deletes the capture; it is 0 when nothing was chosen.
    ToolbarCommandCapture* capture = new ToolbarCommandCapture;
    aWindow->PushEventHandler( capture );
    aWindow->PopupMenu( menu.get(), pt );
    int command = capture->GetCommandId();
    aWindow->PopEventHandler( true );

    return command;
}


void WX_AUI_TOOLBAR_ART::UpdateColoursFromSystem()
{
    wxAuiGenericToolBarArt::UpdateColoursFromSystem();
}


int WX_AUI_TAB_ART::CloseButtonStateFor( const wxAuiNotebookPage& aPage, int aCloseButtonState )
{
    // A page whose window is of another class keeps the state it came with.
    if( PANEL_NOTEBOOK_BASE* panel = dynamic_cast<PANEL_NOTEBOOK_BASE*>( aPage.window ) )
    {
        if( !panel->GetClosable() )
            return wxAUI_BUTTON_STATE_HIDDEN;
    }

    return aCloseButtonState;
}


wxAuiTabArt* WX_AUI_TAB_ART::Clone()
{
    return new WX_AUI_TAB_ART();
}


void WX_AUI_TAB_ART::DrawTab( wxDC& aDc, wxWindow* aWindow, const wxAuiNotebookPage& aPage,
                              const wxRect& aRect, int aCloseButtonState, wxRect* aOutTabRect,
                              wxRect* aOutButtonRect, int* aXExtent )
{
    wxAuiGenericTabArt::DrawTab( aDc, aWindow, aPage, aRect, CloseButtonStateFor( aPage, aCloseButtonState ),
                                 aOutTabRect, aOutButtonRect, aXExtent );
}


WX_AUI_DOCK_ART::WX_AUI_DOCK_ART() : wxAuiDefaultDockArt()
{
    SetColour( wxAUI_DOCKART_ACTIVE_CAPTION_TEXT_COLOUR, wxSystemSettings::GetColour( wxSYS_COLOUR_BTNTEXT ) );
    SetColour( wxAUI_DOCKART_INACTIVE_CAPTION_TEXT_COLOUR, wxSystemSettings::GetColour( wxSYS_COLOUR_BTNTEXT ) );
    SetMetric( wxAUI_DOCKART_GRADIENT_TYPE, wxAUI_GRADIENT_NONE );
}


bool ToolbarCommandCapture::ProcessEvent( wxEvent& aEvent )
{
    // The command stops here, so the window does not run it as well; ShowDropDown returns it to
    // its caller instead. Other events go on to the next handler, so the window keeps working
    // while the menu is open.
    if( aEvent.GetEventType() == wxEVT_MENU )
    {
        m_lastId = aEvent.GetId();
        return true;
    }

    if( GetNextHandler() )
        return GetNextHandler()->ProcessEvent( aEvent );

    return false;
}
