#include <geometry/shape_utils.h>

#include <wx/debug.h>

#include <geometry/shape_arc.h>
#include <geometry/shape_rect.h>


namespace
{
int saturatedCoord( int64_t aValue )
{
    return int( std::clamp<int64_t>( aValue, INT32_MIN, INT32_MAX ) );
}

/// The point at aRadius from aCentre in compass direction aDirection (0 north ... 7 north-west),
/// axis directions only.
VECTOR2I compass( const VECTOR2I& aCentre, int aRadius, int aDirection )
{
    int64_t x = aCentre.x;
    int64_t y = aCentre.y;

    switch( aDirection )
    {
    case 0: y -= aRadius; break;
    case 2: x += aRadius; break;
    case 4: y += aRadius; break;
    case 6: x -= aRadius; break;
    default: break;
    }

    return VECTOR2I( saturatedCoord( x ), saturatedCoord( y ) );
}
} // namespace


VECTOR2I GetPoint( const SHAPE_RECT& aRect, int aDirection, int aOutset )
{
    const int64_t x = aRect.GetPosition().x;
    const int64_t y = aRect.GetPosition().y;
    const int64_t w = aRect.GetWidth();
    const int64_t h = aRect.GetHeight();
    const int64_t o = aOutset;

    switch( aDirection )
    {
    case 0: return VECTOR2I( saturatedCoord( x + w / 2 ), saturatedCoord( y - o ) );
    case 1: return VECTOR2I( saturatedCoord( x + w + o ), saturatedCoord( y - o ) );
    case 2: return VECTOR2I( saturatedCoord( x + w + o ), saturatedCoord( y + h / 2 ) );
    case 3: return VECTOR2I( saturatedCoord( x + w + o ), saturatedCoord( y + h + o ) );
    case 4: return VECTOR2I( saturatedCoord( x + w / 2 ), saturatedCoord( y + h + o ) );
    case 5: return VECTOR2I( saturatedCoord( x - o ), saturatedCoord( y + h + o ) );
    case 6: return VECTOR2I( saturatedCoord( x - o ), saturatedCoord( y + h / 2 ) );
    case 7: return VECTOR2I( saturatedCoord( x - o ), saturatedCoord( y - o ) );
    default:
        wxFAIL_MSG( wxS( "Invalid direction" ) );
        return VECTOR2I( 0, 0 );
    }
}


void MakeArcCw90( SHAPE_ARC& aArc, const VECTOR2I& aCentre, int aRadius, int aDirection )
{
    if( aDirection != 1 && aDirection != 3 && aDirection != 5 && aDirection != 7 )
    {
        wxFAIL_MSG( wxS( "Invalid direction" ) );
        aArc = SHAPE_ARC();
        return;
    }

    // Clockwise on a y-down screen is a positive turn from +x toward +y.
    VECTOR2I start = compass( aCentre, aRadius, ( aDirection + 7 ) % 8 );
    aArc = SHAPE_ARC( aCentre, start, EDA_ANGLE( 90.0 ), 0 );
}


void MakeArcCw180( SHAPE_ARC& aArc, const VECTOR2I& aCentre, int aRadius, int aDirection )
{
    if( aDirection != 0 && aDirection != 2 && aDirection != 4 && aDirection != 6 )
    {
        wxFAIL_MSG( wxS( "Invalid direction" ) );
        aArc = SHAPE_ARC();
        return;
    }

    // Direction 0 starts at the west point, 2 at the north, and so on.
    VECTOR2I start = compass( aCentre, aRadius, ( aDirection + 6 ) % 8 );
    aArc = SHAPE_ARC( aCentre, start, EDA_ANGLE( 180.0 ), 0 );
}
