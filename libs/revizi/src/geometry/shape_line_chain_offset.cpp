#include <geometry/shape_line_chain.h>

#include <utility>

#include <wx/debug.h>

#include <geometry/shape_poly_set.h>


namespace
{
int offsetSideSign( const VECTOR2I& aDir, const VECTOR2I& aStart, const SHAPE_LINE_CHAIN& aSide )
{
    const VECTOR2I s1 = aSide.CPoint( 1 );
    const int64_t  cross = int64_t( aDir.x ) * ( int64_t( s1.y ) - aStart.y )
                          - int64_t( aDir.y ) * ( int64_t( s1.x ) - aStart.x );
    return ( cross > 0 ) - ( cross < 0 );
}
} // namespace


bool SHAPE_LINE_CHAIN::OffsetLine( int aAmount, int aCornerStrategy, int aMaxError, SHAPE_LINE_CHAIN& aLeft,
                                   SHAPE_LINE_CHAIN& aRight, bool aSimplify ) const
{
    if( PointCount() < 2 )
        return false;

    SHAPE_POLY_SET poly;
    poly.OffsetLineChain( *this, aAmount, aCornerStrategy, aMaxError, aSimplify );

    if( poly.OutlineCount() != 1 || poly.COutline( 0 ).PointCount() < 3 || poly.HasHoles() )
        return false;

    SHAPE_LINE_CHAIN outline = poly.COutline( 0 );
    wxASSERT( outline.IsClosed() );

    const VECTOR2I start = CPoint( 0 );
    const VECTOR2I end = CPoint( -1 );

    outline.Split( start, true );
    outline.Split( end, true );

    const int startIndex = outline.Find( start );
    const int endIndex = outline.Find( end );

    if( startIndex < 0 || endIndex < 0 )
        return false;

    aLeft.Clear();
    aRight.Clear();

    const int count = outline.PointCount();
    int       i = startIndex;

    while( i != endIndex )
    {
        aLeft.Append( outline.CPoint( i ) );
        i = ( i + 1 ) % count;

        if( i == startIndex )
            return false;
    }

    aLeft.Append( outline.CPoint( endIndex ) );

    if( aLeft.PointCount() < 2 )
        return false;

    while( i != startIndex )
    {
        aRight.Append( outline.CPoint( i ) );
        i = ( i + 1 ) % count;
    }

    aRight.Append( outline.CPoint( startIndex ) );

    if( aRight.PointCount() < 2 )
        return false;

    if( aLeft.CPoint( 0 ) != start )
    {
        aLeft = aLeft.Reversed();
        wxASSERT( aLeft.CPoint( 0 ) == start );
    }

    if( aRight.CPoint( 0 ) != start )
    {
        aRight = aRight.Reversed();
        wxASSERT( aRight.CPoint( 0 ) == start );
    }

    const VECTOR2I dir = CPoint( 1 ) - start;
    const int      right = offsetSideSign( dir, start, aRight );
    const int      left = offsetSideSign( dir, start, aLeft );

    if( right < 0 && left > 0 )
        std::swap( aLeft, aRight );
    else if( !( right > 0 && left < 0 ) )
        return false;

    if( aLeft.PointCount() > 3 && aRight.PointCount() > 3 )
    {
        aLeft.Remove( 0 );
        aLeft.Remove( -1 );
        aRight.Remove( 0 );
        aRight.Remove( -1 );
        return true;
    }

    return false;
}
