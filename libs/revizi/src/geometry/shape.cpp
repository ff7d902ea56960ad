/*
 * Supplies default collision, distance and containment answers for shapes, then the versions that
 * line chains use instead. The defaults hand shape pairs to collideShapes and measure points
 * against the first outline of the shape's polygon form. The chain versions walk their segments
 * directly, so they build no polygon. Distances are compared as 64-bit squares and rooted only for
 * a result. The out-parameters may be null, and a null aActual lets the chain collision tests stop
 * at the first segment within reach.
 */
#include <geometry/shape.h>

#include <cmath>
#include <limits>
#include <sstream>

#include <geometry/shape_collisions.h>
#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>


// Treats the point as a zero-length segment, so a shape that implements the segment test gets the
// point test from it.
bool SHAPE::Collide( const VECTOR2I& aP, int aClearance, int* aActual, VECTOR2I* aLocation ) const
{
    return Collide( SEG( aP, aP ), aClearance, aActual, aLocation );
}


bool SHAPE::Collide( const SHAPE* aShape, int aClearance, VECTOR2I* aMTV ) const
{
    return collideShapes( this, aShape, aClearance, nullptr, nullptr, aMTV );
}


bool SHAPE::Collide( const SHAPE* aShape, int aClearance, int* aActual, VECTOR2I* aLocation ) const
{
    return collideShapes( this, aShape, aClearance, aActual, aLocation, nullptr );
}


VECTOR2I SHAPE::Centre() const
{
    return BBox( 0 ).GetCenter();
}


int SHAPE::Distance( const VECTOR2I& aP ) const
{
    // A shape without an outline yields the int64 maximum, whose root of about 3.04e9 does not fit
    // an int, so the result is capped. The cast drops the fraction: a root of 99.9 gives 99.
    double root = std::sqrt( double( SquaredDistance( aP, false ) ) );
    return root >= double( std::numeric_limits<int>::max() ) ? std::numeric_limits<int>::max() : int( root );
}


int64_t SHAPE::SquaredDistance( const VECTOR2I& aP, bool aOutlineOnly ) const
{
    SHAPE_POLY_SET polygons;
    TransformToPolygon( polygons, 0, ERROR_INSIDE );

    if( polygons.OutlineCount() == 0 )
        return std::numeric_limits<int64_t>::max();

    return polygons.COutline( 0 ).SquaredDistance( aP, aOutlineOnly );
}


bool SHAPE::PointInside( const VECTOR2I& aPt, int aAccuracy, bool aUseBBoxCache ) const
{
    SHAPE_POLY_SET polygons;
    TransformToPolygon( polygons, aAccuracy, ERROR_INSIDE );

    if( polygons.OutlineCount() == 0 )
        return false;

    return polygons.COutline( 0 ).PointInside( aPt, aAccuracy, aUseBBoxCache );
}


bool SHAPE::Parse( std::stringstream& aStream )
{
    return false;
}


const std::string SHAPE::Format( bool aCplusPlus ) const
{
    std::stringstream out;
    out << "shape " << int( m_type );
    return out.str();
}


int SHAPE::ClearanceTo( const SHAPE* aOther ) const
{
    // Splits a shape into the parts to compare; a shape without subshapes stands for itself. The
    // poly set branch points at an outline inside the set, so the pieces must not outlive the
    // shape.
    auto piecesOf = []( const SHAPE* aShape )
    {
        std::vector<const SHAPE*> pieces;

        if( aShape->Type() == SH_POLY_SET )
        {
            const SHAPE_POLY_SET* set = static_cast<const SHAPE_POLY_SET*>( aShape );

            if( set->OutlineCount() > 0 )
                pieces.push_back( &set->COutline( 0 ) );
        }
        else
        {
            aShape->GetSubshapes( pieces );
        }

        if( aShape->SubshapeCount() == 0 )
            pieces.push_back( aShape );

        return pieces;
    };

    std::vector<const SHAPE*> mine = piecesOf( this );
    std::vector<const SHAPE*> theirs = piecesOf( aOther );
    // Stays at the int maximum when no pair is within reach or when one side has no pieces.
    int                       best = std::numeric_limits<int>::max();

    for( const SHAPE* a : mine )
    {
        for( const SHAPE* b : theirs )
        {
            int actual = 0;

            // A pair that is not within reach says nothing about the clearance.
            if( a->Collide( b, 1073741823, &actual, nullptr ) )
                best = std::min( best, actual );
        }
    }

    return best;
}


bool SHAPE_LINE_CHAIN_BASE::Collide( const VECTOR2I& aP, int aClearance, int* aActual,
                                     VECTOR2I* aLocation ) const
{
    // PointInside gets the clearance as its accuracy, so above 1 a point near an edge is also
    // accepted here, with actual distance 0 and aP itself as the location.
    if( IsClosed() && PointInside( aP, aClearance, false ) )
    {
        if( aLocation )
            *aLocation = aP;

        if( aActual )
            *aActual = 0;

        return true;
    }

    // Squared in 64 bits, since a clearance of 50000 already gives 2.5e9, beyond an int.
    const int64_t limit = int64_t( aClearance ) * aClearance;
    int64_t       best = std::numeric_limits<int64_t>::max();
    VECTOR2I      nearest;

    for( size_t i = 0; i < GetSegmentCount(); ++i )
    {
        SEG      s = GetSegment( int( i ) );
        VECTOR2I pn = s.NearestPoint( aP );
        int64_t  d = SEG( pn, aP ).SquaredLength();

        if( d < best )
        {
            best = d;
            nearest = pn;
        }

        if( d == 0 )
            break;

        // Without aActual any segment within reach settles the answer, so aLocation is then a
        // point on the first such segment and not always the nearest one.
        if( !aActual && d < limit )
        {
            if( aLocation )
                *aLocation = pn;

            return true;
        }
    }

    // Reach is exclusive: with clearance 10 a distance of 10 gives 100 >= 100 and misses. Distance
    // 0 is let through, so touching collides even at clearance 0. A chain without segments keeps
    // the maximum and misses.
    if( best != 0 && best >= limit )
        return false;

    if( aLocation )
        *aLocation = nearest;

    if( aActual )
        *aActual = int( isqrt( best ) );

    return true;
}


bool SHAPE_LINE_CHAIN_BASE::Collide( const SEG& aSeg, int aClearance, int* aActual, VECTOR2I* aLocation ) const
{
    // Testing one end is enough: if A is outside and the segment still enters the area, it crosses
    // an edge and the loop below finds distance 0.
    if( IsClosed() && PointInside( aSeg.A, 0, false ) )
    {
        if( aLocation )
            *aLocation = aSeg.A;

        if( aActual )
            *aActual = 0;

        return true;
    }

    const int64_t limit = int64_t( aClearance ) * aClearance;
    int64_t       best = std::numeric_limits<int64_t>::max();
    VECTOR2I      nearest;

    for( size_t i = 0; i < GetSegmentCount(); ++i )
    {
        SEG     s = GetSegment( int( i ) );
        int64_t d = s.SquaredDistance( aSeg );

        if( d >= best )
            continue;

        VECTOR2I q;

        if( aLocation )
            q = s.NearestPoint( aSeg );

        // With aActual given, only distance 0 gets in here, which is why 0 can be written without
        // a root.
        if( d == 0 || ( d < limit && !aActual ) )
        {
            if( aLocation )
                *aLocation = q;

            if( aActual )
                *aActual = 0;

            return true;
        }

        best = d;
        nearest = q;
    }

    if( best != 0 && best >= limit )
        return false;

    if( aLocation )
        *aLocation = nearest;

    if( aActual )
        *aActual = int( isqrt( best ) );

    return true;
}


int SHAPE_LINE_CHAIN_BASE::EdgeNearPoint( const VECTOR2I& aP, int aAccuracy ) const
{
    // One extra unit of tolerance: accuracy 0 still accepts an edge at distance 1.
    const int64_t reach = int64_t( aAccuracy ) + 1;
    const int64_t limit = reach * reach;

    if( GetPointCount() == 0 )
        return -1;

    if( GetPointCount() == 1 )
        return SEG( GetPoint( 0 ), aP ).SquaredLength() <= limit ? 0 : -1;

    for( size_t i = 0; i < GetSegmentCount(); ++i )
    {
        SEG s = GetSegment( int( i ) );

        // Returns the first edge within reach in chain order, which need not be the nearest.
        if( s.A == aP || s.B == aP || s.SquaredDistance( aP ) <= limit )
            return int( i );
    }

    return -1;
}


int64_t SHAPE_LINE_CHAIN_BASE::SquaredDistance( const VECTOR2I& aP, bool aOutlineOnly ) const
{
    if( IsClosed() && !aOutlineOnly && PointInside( aP ) )
        return 0;

    int64_t best = std::numeric_limits<int64_t>::max();

    for( size_t i = 0; i < GetSegmentCount(); ++i )
        best = std::min( best, GetSegment( int( i ) ).SquaredDistance( aP ) );

    return best;
}


bool SHAPE_LINE_CHAIN_BASE::PointInside( const VECTOR2I& aPt, int aAccuracy, bool aUseBBoxCache ) const
{
    if( aUseBBoxCache && GetCachedBBox() && !GetCachedBBox()->Contains( aPt ) )
        return false;

    const size_t count = GetPointCount();

    if( !IsClosed() || count < 3 )
        return false;

    bool inside = false;

    // Ray casting to the right.
    for( size_t i = 0; i < count; ++i )
    {
        VECTOR2I p1 = GetPoint( int( i ) );
        VECTOR2I p2 = GetPoint( int( ( i + 1 ) % count ) );

        if( p1.y == p2.y )
            continue;

        // An end level with the point counts as not below it, so a vertex on the ray is not
        // counted twice. For aPt.y = 5, an edge from y 0 to 5 counts and the next one from 5 to 10
        // does not.
        if( ( p1.y < aPt.y ) == ( p2.y < aPt.y ) )
            continue;

        // Horizontal offset from p1 at which the edge meets the ray. For the edge (0,0)-(10,10)
        // and the point (2,5) it is 10 * 5 / 10 = 5; 2 < 5, so the crossing lies to the right and
        // toggles the state.
        int64_t x = rescale( int64_t( p2.x ) - p1.x, int64_t( aPt.y ) - p1.y, int64_t( p2.y ) - p1.y );

        if( int64_t( aPt.x ) - p1.x < x )
            inside = !inside;
    }

    if( inside || aAccuracy <= 1 )
        return inside;

    // Near an edge counts as inside.
    return PointOnEdge( aPt, aAccuracy );
}
