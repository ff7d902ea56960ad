/*
 * Fills in a screen's drawing origin, page count and page number text.
 */
#include <base_screen.h>

BASE_SCREEN::BASE_SCREEN( EDA_ITEM* aParent, ORVIL_T aType ) :
        EDA_ITEM( aParent, aType, false, false )
{
}


void BASE_SCREEN::InitDataPoints( const VECTOR2I& aPageSizeIU )
{
    // A centred page of 1000 by 600 gets the origin (-500, -300), so (0, 0) is its middle.
    if( m_center )
        m_drawOrigin = VECTOR2I( -( aPageSizeIU.x / 2 ), -( aPageSizeIU.y / 2 ) );
    else
        m_drawOrigin = VECTOR2I( 0, 0 );

    m_localOrigin = VECTOR2D( 0, 0 );
}


void BASE_SCREEN::SetPageCount( int aPageCount )
{
    if( aPageCount > 0 )
        m_pageCount = aPageCount;
}


wxString BASE_SCREEN::GetPageNumber() const
{
    if( m_pageNumber.IsEmpty() )
        return wxString::Format( wxS( "%d" ), m_virtualPageNumber );

    return m_pageNumber;
}
