#include "poly_set_fuzz_input.h"

#include <sstream>
#include <vector>

#include <geometry/shape_poly_set.h>

std::string FuzzPolySetInput( const uint8_t* aData, size_t aSize )
{
    const SHAPE_LINE_CHAIN first( std::vector<VECTOR2I>{ { 0, 0 }, { 10, 0 }, { 10, 10 } }, true );
    SHAPE_POLY_SET         set( first );

    std::stringstream stream( std::string( reinterpret_cast<const char*>( aData ), aSize ) );
    (void) set.Parse( stream );

    if( set.OutlineCount() < 1 || set.CPolygon( 0 ).size() != 1 || set.COutline( 0 ).CPoints() != first.CPoints() )
        return "the set's own polygon changed";

    for( int i = 0; i < set.OutlineCount(); ++i )
    {
        if( set.CPolygon( i ).empty() )
            return "a polygon without an outline";

        for( const SHAPE_LINE_CHAIN& contour : set.CPolygon( i ) )
        {
            if( !contour.IsClosed() )
                return "an open contour";
        }
    }

    // What the set holds can be written, boxed and measured.
    (void) set.Format();
    (void) set.BBox( 0 );
    (void) set.SquaredDistance( VECTOR2I( 5, 5 ) );
    return {};
}
