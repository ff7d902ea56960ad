/*
 * Cuts a corner where two segments share an endpoint, either with a straight chamfer or with an
 * arc that runs through the corner point. Both operations look up the common endpoint, lay out the
 * cut from there towards the far ends and return the new shape together with what is left of each
 * segment. The input segments stay as they are, and an empty result means that the corner cannot
 * be cut as asked.
 */
#include <geometry/corner_operations.h>

#include <cmath>
#include <cstdlib>

#include <geometry/circle.h>
#include <geometry/line.h>
#include <trigo.h>


namespace
{
double cornerDistance( const VECTOR2I& aA, const VECTOR2I& aB )
{
    const double dx = std::abs( double( aB.x ) - aA.x );
    const double dy = std::abs( double( aB.y ) - aA.y );

    if( dx == dy )
        return dx * 1.4142135623730951;

    if( dx == 0.0 )
        return dy;

    if( dy == 0.0 )
        return dx;

    return std::hypot( dx, dy );
}

/// The segment's direction away from the corner aCorner, scaled to aLength.
VECTOR2I cornerAwayFrom( const SEG& aSeg, const VECTOR2I& aCorner, int aLength )
{
    const bool nearA = ( aSeg.A - aCorner ).Length() < ( aSeg.B - aCorner ).Length();
    return ( nearA ? aSeg.B - aSeg.A : aSeg.A - aSeg.B ).Resize( aLength );
}

/// The first crossing of the circle with the segment farther than 8 from the corner.
std::optional<VECTOR2I> cornerExit( const CIRCLE& aCircle, const SEG& aSeg, const VECTOR2I& aCorner )
{
    for( const VECTOR2I& p : aCircle.Intersect( aSeg ) )
    {
        // The circle is drawn through the corner, so one crossing is the corner itself, possibly
        // shifted by rounding; the margin of 8 passes over it and leaves the real exit.
        if( cornerDistance( p, aCorner ) > 8.0 )
            return p;
    }

    return std::nullopt;
}

std::optional<SEG> cornerTrimmed( const VECTOR2I& aFar, const VECTOR2I& aCut )
{
    // A cut that lands on the far end uses up the segment: a distance of 100 on a horizontal
    // segment 100 long leaves nothing.
    if( aFar == aCut )
        return std::nullopt;

    return SEG( aFar, aCut );
}
} // namespace


// The result refers into aSeg, so the segment has to outlive it; a point that is neither end
// yields A.
const VECTOR2I& OppositeEnd( const SEG& aSeg, const VECTOR2I& aPoint )
{
    return aPoint == aSeg.A ? aSeg.B : aSeg.A;
}


std::optional<VECTOR2I> CommonEndpoint( const SEG& aSegA, const SEG& aSegB )
{
    if( aSegA.A == aSegB.A || aSegA.A == aSegB.B )
        return aSegA.A;

    if( aSegA.B == aSegB.A || aSegA.B == aSegB.B )
        return aSegA.B;

    return std::nullopt;
}


std::optional<CHAMFER_CUT> ChamferSegments( const SEG& aSegA, const SEG& aSegB, const CHAMFER_DISTANCES& aDistances )
{
    if( aDistances.m_FirstDistance == 0 && aDistances.m_SecondDistance == 0 )
        return std::nullopt;

    if( ( aSegA.A - aSegA.B ).Length() < aDistances.m_FirstDistance
        || ( aSegB.A - aSegB.B ).Length() < aDistances.m_SecondDistance )
    {
        return std::nullopt;
    }

    const std::optional<VECTOR2I> corner = CommonEndpoint( aSegA, aSegB );

    if( !corner )
        return std::nullopt;

    const VECTOR2I& farA = OppositeEnd( aSegA, *corner );
    const VECTOR2I& farB = OppositeEnd( aSegB, *corner );
    const VECTOR2I  cutA = *corner + ( farA - *corner ).Resize( aDistances.m_FirstDistance );
    const VECTOR2I  cutB = *corner + ( farB - *corner ).Resize( aDistances.m_SecondDistance );

    return CHAMFER_CUT{ SEG( cutA, cutB ), cornerTrimmed( farA, cutA ), cornerTrimmed( farB, cutB ) };
}


std::optional<CORNER_RELIEF> CornerReliefArc( const SEG& aSegA, const SEG& aSegB, int aRadius, bool aAddSlot )
{
    const std::optional<VECTOR2I> corner = CommonEndpoint( aSegA, aSegB );

    if( !corner )
        return std::nullopt;

    const double angle = aSegA.Angle( aSegB ).AsDegrees();

    if( angle == 0.0 || angle == 180.0 )
        return std::nullopt;

    const int      longest = std::max( ( aSegA.A - aSegA.B ).Length(), ( aSegB.A - aSegB.B ).Length() );
    // Both directions get the same length, or the sum would lean towards the longer segment:
    // (100,0) and (0,50) become (100,0) and (0,100), whose sum (100,100) halves the angle.
    const VECTOR2I bisector = ( cornerAwayFrom( aSegA, *corner, longest ) + cornerAwayFrom( aSegB, *corner, longest ) )
                                      .Resize( aRadius );
    const VECTOR2I centre = *corner + bisector;
    const CIRCLE   circle( centre, aRadius );

    const std::optional<VECTOR2I> exitA = cornerExit( circle, aSegA, *corner );
    const std::optional<VECTOR2I> exitB = cornerExit( circle, aSegB, *corner );

    if( !exitA || !exitB )
        return std::nullopt;

    const VECTOR2I& farA = OppositeEnd( aSegA, *corner );
    const VECTOR2I& farB = OppositeEnd( aSegB, *corner );
    CORNER_RELIEF   relief{ SHAPE_ARC( *exitA, *corner, *exitB, 0 ), cornerTrimmed( farA, *exitA ),
                            cornerTrimmed( farB, *exitB ), false };

    // An arc through a corner of angle a spans 360 - 2a degrees: 240 for a 60 degree corner, whose
    // opening is narrower than the circle. A right angle gives 180, and the extra 0.001 keeps
    // rounding from marking it as narrow.
    relief.m_narrowMouth = std::abs( relief.m_arc.GetCentralAngle().AsDegrees() ) > 180.001;

    if( !relief.m_narrowMouth || !aAddSlot )
        return relief;

    // A half circle whose ends run on parallel to the bisector into the segments.
    VECTOR2I q1 = *corner;
    VECTOR2I q2 = *corner;
    RotatePoint( q1, centre, EDA_ANGLE( -90.0 ) );
    RotatePoint( q2, centre, EDA_ANGLE( 90.0 ) );
    SHAPE_ARC half( q2, *corner, q1, 0 );

    // P0 has to lie on the side of the first segment, since slotA below is sought from P0 on aSegA
    // and slotB from P1 on aSegB.
    if( ( relief.m_arc.GetP0() - centre ).Dot( half.GetP0() - centre ) <= 0 )
        half.Reverse();

    const VECTOR2I                toCentre = centre - *corner;
    const std::optional<VECTOR2I> slotA = RAY( half.GetP0(), half.GetP0() + toCentre ).Intersect( aSegA );
    const std::optional<VECTOR2I> slotB = RAY( half.GetP1(), half.GetP1() + toCentre ).Intersect( aSegB );

    if( !slotA || !slotB )
        return std::nullopt;

    return CORNER_RELIEF{ half, cornerTrimmed( farA, *slotA ), cornerTrimmed( farB, *slotB ), true };
}
