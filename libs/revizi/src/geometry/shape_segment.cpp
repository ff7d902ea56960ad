/*
 * Implements a thick segment: a centre line m_seg with a width, whose ends are round when it is
 * turned into a polygon. Collision tests measure to the centre line and account for the thickness
 * through half(), so the outline is not built for them. Rotate and Move change the two ends and
 * leave the width alone.
 */
#include <geometry/shape_segment.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include <convert_basic_shapes_to_polygon.h>
#include <math/util.h>
#include <trigo.h>


SHAPE_SEGMENT SHAPE_SEGMENT::FromOval( const VECTOR2I& aSize, const VECTOR2I& aCentre, const EDA_ANGLE& aRotation )
{
    VECTOR2I v;
    int      width;

    // The shorter side becomes the width and the rest the length of the centre line. A size of 100
    // by 300 gives width 100 and ends 100 above and below the centre; equal sides give a segment
    // of length 0, which is a circle.
    if( aSize.x <= aSize.y )
    {
        v = VECTOR2I( 0, aSize.y - aSize.x );
        width = aSize.x;
    }
    else
    {
        v = VECTOR2I( aSize.x - aSize.y, 0 );
        width = aSize.y;
    }

    RotatePoint( v, aRotation );

    const VECTOR2I half( QoROUND( v.x * 0.5 ), QoROUND( v.y * 0.5 ) );
    return SHAPE_SEGMENT( aCentre - half, aCentre + half, width );
}


bool SHAPE_SEGMENT::Collide( const VECTOR2I& aP, int aClearance, int* aActual, VECTOR2I* aLocation ) const
{
    const int64_t distSq = m_seg.SquaredDistance( aP );
    const int64_t reach = int64_t( aClearance ) + half();

    // Squares are compared to avoid a root on a miss. With aClearance 10 and half() 50, a distance
    // of 60 misses, while 55 hits and reports 5. A point on the centre line is a hit whatever the
    // clearance.
    if( distSq != 0 && distSq >= reach * reach )
        return false;

    if( aLocation )
        *aLocation = m_seg.NearestPoint( aP );

    // Within the thickness the difference is negative, so the reported gap stops at 0.
    if( aActual )
        *aActual = int( std::max<int64_t>( 0, isqrt( distSq ) - half() ) );

    return true;
}


bool SHAPE_SEGMENT::Collide( const SEG& aSeg, int aClearance, int* aActual, VECTOR2I* aLocation ) const
{
    // A segment without length is a point and is left to the overload above.
    if( aSeg.A == aSeg.B )
        return Collide( aSeg.A, aClearance, aActual, aLocation );

    const int64_t distSq = m_seg.SquaredDistance( aSeg );
    const int64_t reach = int64_t( aClearance ) + half();

    if( distSq != 0 && distSq >= reach * reach )
        return false;

    if( aLocation )
        *aLocation = m_seg.NearestPoint( aSeg );

    if( aActual )
        *aActual = int( std::max<int64_t>( 0, isqrt( distSq ) - half() ) );

    return true;
}


const BOX2I SHAPE_SEGMENT::BBox( int aClearance ) const
{
    // The extents are taken in 64 bits, since two int coordinates can be further apart than an int
    // holds.
    BOX2I box( VECTOR2I( std::min( m_seg.A.x, m_seg.B.x ), std::min( m_seg.A.y, m_seg.B.y ) ),
               VECTOR2L( std::abs( int64_t( m_seg.A.x ) - m_seg.B.x ), std::abs( int64_t( m_seg.A.y ) - m_seg.B.y ) ) );
    box.Inflate( aClearance + half() );
    return box;
}


void SHAPE_SEGMENT::TransformToPolygon( SHAPE_POLY_SET& aBuffer, int aError, ERROR_LOC aErrorLoc ) const
{
    TransformOvalToPolygon( aBuffer, m_seg.A, m_seg.B, m_width, aError, aErrorLoc, 0 );
}


void SHAPE_SEGMENT::Rotate( const EDA_ANGLE& aAngle, const VECTOR2I& aCenter )
{
    RotatePoint( m_seg.A, aCenter, aAngle );
    RotatePoint( m_seg.B, aCenter, aAngle );
}


void SHAPE_SEGMENT::Move( const VECTOR2I& aVector )
{
    m_seg.A += aVector;
    m_seg.B += aVector;
}


bool SHAPE_SEGMENT::IsMultipleOf45( const EDA_ANGLE& aTolerance ) const
{
    const double angle = EDA_ANGLE( m_seg.A - m_seg.B ).Normalize180().AsDegrees();
    // floor keeps the remainder from 0 up to 45 for negative angles too: -30 gives -30 + 45 = 15.
    // Both ends are tested, because 44.9 is as close to a multiple as 0.1 is.
    const double remainder = angle - 45.0 * std::floor( angle / 45.0 );
    const double tolerance = aTolerance.AsDegrees();
    return remainder >= 45.0 - tolerance || remainder <= tolerance;
}


const std::string SHAPE_SEGMENT::Format( bool aCplusPlus ) const
{
    std::stringstream out;

    if( aCplusPlus )
    {
        out << "SHAPE_SEGMENT( VECTOR2I( " << m_seg.A.x << ", " << m_seg.A.y << "), VECTOR2I( " << m_seg.B.x << ", "
            << m_seg.B.y << "), " << m_width << "); ";
    }
    else
    {
        out << SHAPE::Format( false ) << " " << m_seg.A.x << " " << m_seg.A.y << " " << m_seg.B.x << " " << m_seg.B.y
            << " " << m_width;
    }

    return out.str();
}
