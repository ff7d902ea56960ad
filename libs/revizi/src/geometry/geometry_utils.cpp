#include <geometry/geometry_utils.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include <math/util.h>


int GetArcToSegmentCount( int aRadius, int aMaxError, const EDA_ANGLE& aArcAngle )
{
    double radius = std::max( 1, aRadius );
    double error = std::max( 1, aMaxError );
    double step = 2.0 * std::acos( 1.0 - error / radius ) * 57.29577951308232;

    if( std::isnan( step ) || step > 45.0 )
        step = 45.0;

    double count = std::round( std::abs( aArcAngle.AsDegrees() ) / step );

    if( count > double( std::numeric_limits<int>::max() ) )
    {
        reviziLogOverflow( count, typeid( int ).name() );
        return std::numeric_limits<int>::max();
    }

    if( !( count >= 2.0 ) )
        return 2;

    return int( count );
}


int PolygonRadiusDelta( int aRadius, int aSegCount )
{
    int    count = std::max( 3, aSegCount );
    double delta = std::abs( aRadius * ( 1.0 - 1.0 / std::cos( M_PI / count ) ) );
    return QoROUND( delta );
}
