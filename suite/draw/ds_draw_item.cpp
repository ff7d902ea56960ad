/*
 * Lays out a drawing sheet and prints it. BuildDrawItemsList turns the page size and title block
 * into items measured in mils, and Print later draws them on the DC of the render settings, scaled
 * by m_milsToIu. An item with empty text is a box, any other is text at the corner of its
 * rectangle. The items hold finished text, so the list must be rebuilt after a change of page,
 * properties or names.
 */
#include <drawing_sheet/ds_draw_item.h>

#include <cmath>

#include <wx/dc.h>

#include <gal/painter.h>
#include <page_info.h>
#include <title_block.h>

void DS_DRAW_ITEM_LIST::BuildDrawItemsList( const PAGE_INFO& aPageInfo, const TITLE_BLOCK& aTitleBlock )
{
    m_items.clear();

    // Border 400 mils inside the paper edge; title block in the lower right corner.
    const int margin = 400;
    wxRect    border( margin, margin, aPageInfo.GetWidthMils() - 2 * margin, aPageInfo.GetHeightMils() - 2 * margin );
    m_items.push_back( { border, wxEmptyString } );

    wxString title = aTitleBlock.m_title;

    if( m_properties )
    {
        // The replacements run one after another on the same string, so a placeholder inside a
        // value is expanded only if its name comes later.
        for( const auto& [name, value] : *m_properties )
            title.Replace( wxS( "${" ) + name + wxS( "}" ), value );
    }

    // wxRect::GetRight is x + width - 1: an 11000 by 8500 page has a border 10200 by 7700 with its
    // right edge at 10599, so x is 6599 and y is 6899.
    int x = border.GetRight() - 4000;
    int y = border.GetBottom() - 1200;

    m_items.push_back( { wxRect( x, y, 4000, 1200 ), wxEmptyString } );
    m_items.push_back( { wxRect( x + 100, y + 100, 0, 0 ), title } );
    m_items.push_back( { wxRect( x + 100, y + 400, 0, 0 ), m_fileName } );
    m_items.push_back( { wxRect( x + 100, y + 700, 0, 0 ), m_sheetName } );
    m_items.push_back( { wxRect( x + 100, y + 1000, 0, 0 ),
                         wxString::Format( wxS( "Sheet %s/%d" ), m_pageNumber, m_sheetCount ) } );
}


void DS_DRAW_ITEM_LIST::Print( const QOGFX::RENDER_SETTINGS* aSettings )
{
    wxDC* dc = aSettings ? aSettings->GetPrintDC() : nullptr;

    if( !dc )
        return;

    auto scaled = [&]( int aMils )
    {
        return static_cast<int>( std::lround( aMils * m_milsToIu ) );
    };

    // Unlike the coordinates, the pen width is not scaled; it is only kept from falling below 1.
    dc->SetPen( wxPen( *wxBLACK, std::max( 1, m_penSize ) ) );
    dc->SetBrush( *wxTRANSPARENT_BRUSH );

    for( const DS_DRAW_ITEM& item : m_items )
    {
        if( item.m_text.IsEmpty() )
        {
            dc->DrawRectangle( scaled( item.m_rect.x ), scaled( item.m_rect.y ), scaled( item.m_rect.width ),
                               scaled( item.m_rect.height ) );
        }
        else
        {
            dc->DrawText( item.m_text, scaled( item.m_rect.x ), scaled( item.m_rect.y ) );
        }
    }
}
