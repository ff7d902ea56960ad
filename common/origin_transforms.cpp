/*
 * Default coordinate conversion that hands each value back unchanged in both directions and
 * ignores the coordinate type. The int overloads go through the virtual 64-bit ones, so an
 * override there reaches int callers too.
 */
#include <origin_transforms.h>

int ORIGIN_TRANSFORMS::ToUserOrigin( int aValue, COORD_TYPES_T aCoordType ) const
{
    // The inner cast picks the 64-bit overload; without it this method would call itself without
    // end.
    return static_cast<int>( ToUserOrigin( static_cast<int64_t>( aValue ), aCoordType ) );
}


int64_t ORIGIN_TRANSFORMS::ToUserOrigin( int64_t aValue, COORD_TYPES_T aCoordType ) const
{
    return aValue;
}


double ORIGIN_TRANSFORMS::ToUserOrigin( double aValue, COORD_TYPES_T aCoordType ) const
{
    return aValue;
}


EDA_ANGLE ORIGIN_TRANSFORMS::ToUserOrigin( const EDA_ANGLE& aValue, COORD_TYPES_T aCoordType ) const
{
    return aValue;
}


int ORIGIN_TRANSFORMS::FromUserOrigin( int aValue, COORD_TYPES_T aCoordType ) const
{
    return static_cast<int>( FromUserOrigin( static_cast<int64_t>( aValue ), aCoordType ) );
}


int64_t ORIGIN_TRANSFORMS::FromUserOrigin( int64_t aValue, COORD_TYPES_T aCoordType ) const
{
    return aValue;
}


double ORIGIN_TRANSFORMS::FromUserOrigin( double aValue, COORD_TYPES_T aCoordType ) const
{
    return aValue;
}


EDA_ANGLE ORIGIN_TRANSFORMS::FromUserOrigin( const EDA_ANGLE& aValue, COORD_TYPES_T aCoordType ) const
{
    return aValue;
}
