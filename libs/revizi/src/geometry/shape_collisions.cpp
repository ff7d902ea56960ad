/*
 * Decides whether two shapes come closer than a clearance and, on request, gives their distance, a
 * location and a vector to part them (the MTV). collideShapes breaks compounds into pieces and
 * hands the pairs to collideSingleShapes, which leaves poly sets to their own test and picks a
 * Collide overload by the types of the rest. Most pairs have an overload for one order only, so
 * swapped arguments can need the vector negated. A null output pointer means the value is not
 * wanted, which often lets a scan stop at its first hit.
 */
#include <geometry/shape_collisions.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include <wx/debug.h>
#include <wx/string.h>

#include <geometry/shape.h>
#include <geometry/shape_arc.h>
#include <geometry/shape_circle.h>
#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>
#include <geometry/shape_rect.h>
#include <geometry/shape_segment.h>
#include <math/util.h>


// The type value is the index into the table, so the names must stay in the order of the enum.
// Values outside 0 to 9 give an empty string.
std::string ShapeTypeName( int aType )
{
    static const char* const names[] = { "SH_RECT",   "SH_SEGMENT", "SH_LINE_CHAIN", "SH_CIRCLE", "SH_SIMPLE",
                                         "SH_POLY_SET", "SH_COMPOUND", "SH_ARC",      "SH_NULL",   "SH_POLY_SET_TRIANGLE" };

    return aType >= 0 && aType < 10 ? names[aType] : "";
}


namespace
{
using CHAIN_BASE = SHAPE_LINE_CHAIN_BASE;

// Starting value for a search for the least distance. It is never below an int clearance, so a
// scan without hits fails the final check by itself.
constexpr int COLLIDE_NO_ACTUAL = std::numeric_limits<int>::max();

wxString collideMtvMessage( int aTypeA, int aTypeB )
{
    return wxString::Format( wxS( "MTV not implemented for %s : %s collisions" ), ShapeTypeName( aTypeA ),
                             ShapeTypeName( aTypeB ) );
}

// Integer division drops the odd unit, so a width of 5 gives 2. Callers add this half to the
// clearance and take the same half off the distance afterwards, which keeps the two steps
// consistent.
int collideHalfWidth( int aWidth )
{
    return aWidth / 2;
}

// Turns a distance to a centre line into one to the edge of the stroke. With a half width of 3, a
// distance of 9 becomes 6, and a distance of 2 becomes 0 rather than -1.
int collideReduce( int aActual, int aHalf )
{
    return int( std::max<int64_t>( 0, int64_t( aActual ) - aHalf ) );
}

/// The integer length of aD as the escape vector measures it; -1 when it overflows.
int64_t collideLength( const VECTOR2I& aD )
{
    // Widened before abs, because the most negative int has no positive counterpart in 32 bits.
    const int64_t ax = std::abs( int64_t( aD.x ) );
    const int64_t ay = std::abs( int64_t( aD.y ) );

    // Exact diagonals and axis-aligned vectors have their own branches, so hypot is needed only
    // for the general case. A vector of (10, 10) gives 14.
    if( ax == ay )
        return QoROUND( double( ax ) * 1.4142135623730951 );

    if( ax == 0 )
        return ay;

    if( ay == 0 )
        return ax;

    const double length = std::round( std::hypot( double( ax ), double( ay ) ) );

    // The length later takes part in sizes held as int, so one beyond that range is logged and
    // reported as -1. circleEscapeVector answers that with a zero vector.
    if( length > double( std::numeric_limits<int>::max() ) )
    {
        reviziLogOverflow( length, reviziTypeName<int>() );
        return -1;
    }

    return int64_t( length );
}

// Either pointer may be null, so callers can pass their own optional outputs straight through.
void collideWrite( int* aActual, VECTOR2I* aLocation, int aActualValue, const VECTOR2I& aLocationValue )
{
    if( aActual )
        *aActual = aActualValue;

    if( aLocation )
        *aLocation = aLocationValue;
}

/// What a shape does against one segment of a chain in the segment scans.
template <typename SEGMENT_COLLIDE>
bool collideScan( const CHAIN_BASE& aChain, const VECTOR2I* aInsidePoint, int aClearance, int* aActual,
                  VECTOR2I* aLocation, SEGMENT_COLLIDE&& aCollide )
{
    // A shape wholly inside a closed chain may come near none of its segments, so one of its
    // points lying inside settles the matter first, at distance 0. Open chains have no inside and
    // go straight to the scan.
    if( aInsidePoint && aChain.IsClosed() && aChain.PointInside( *aInsidePoint, 0, false ) )
    {
        collideWrite( aActual, aLocation, 0, *aInsidePoint );
        return true;
    }

    int      best = COLLIDE_NO_ACTUAL;
    VECTOR2I where( 0, 0 );
    bool     result = false;
    bool     ended = false;

    for( size_t i = 0; i < aChain.GetSegmentCount() && !ended; ++i )
    {
        int      actual = 0;
        VECTOR2I location( 0, 0 );

        // The distance is also fetched when only a location is wanted, since it decides which
        // location to keep. When neither is wanted actual stays 0, so the first hit ends the scan
        // below.
        if( !aCollide( aChain.GetSegment( int( i ) ), aClearance, ( aActual || aLocation ) ? &actual : nullptr,
                       aLocation ? &location : nullptr ) )
        {
            continue;
        }

        if( actual < best )
        {
            where = location;

            // Nothing can be nearer than 0, so the search ends here and the result needs no
            // further check.
            if( actual == 0 )
            {
                best = 0;
                result = true;
                ended = true;
                break;
            }

            best = actual;
        }

        // Without a distance to minimise, the first hit is enough; otherwise all segments are
        // compared for the least one.
        if( !aActual )
            ended = true;
    }

    // The chosen distance is checked against the clearance again, because it is a whole number and
    // may have been rounded. A best of 5 at clearance 5 is no collision, while a best of 0 counts
    // even at clearance 0.
    if( !ended || !result )
        result = best < aClearance || best == 0;

    if( !result )
        return false;

    collideWrite( aActual, aLocation, best, where );
    return true;
}
} // namespace


// Finds a move for the circle that puts its centre at least aReach plus its radius from the
// segment. With centre (0, 3), radius 5, reach 2 and a segment along the x axis through the
// origin, 7 is needed and 3 is there, so the result is (0, 4). A circle already far enough gets a
// zero vector.
VECTOR2I circleEscapeVector( const SHAPE_CIRCLE& aCircle, const SEG& aSeg, int aReach )
{
    const VECTOR2I centre = aCircle.GetCenter();
    const VECTOR2I nearest = aSeg.NearestPoint( centre );
    const int64_t  dist = collideLength( nearest - centre );

    // A length that overflowed gives no usable distance, so no move is proposed.
    if( dist < 0 )
        return VECTOR2I( 0, 0 );

    const int64_t need = int64_t( aReach ) + aCircle.GetRadius();

    if( dist >= need )
        return VECTOR2I( 0, 0 );

    // A centre on the segment has no direction away from it: leave along the normal.
    VECTOR2I away = centre - nearest;

    // The normal is the segment's direction turned a quarter: (10, 0) gives (0, 10). A segment of
    // no length has no normal either, so the x axis stands in.
    if( away == VECTOR2I( 0, 0 ) )
    {
        const VECTOR2I along = aSeg.B - aSeg.A;
        away = along == VECTOR2I( 0, 0 ) ? VECTOR2I( 1, 0 ) : VECTOR2I( -along.y, along.x );
    }

    VECTOR2I escape( 0, 0 );

    // Resize yields whole coordinates, so a move of exactly the missing length can end short of
    // the goal. Up to five lengths are tried, each one unit longer, and the last is returned even
    // if none passes.
    for( int64_t k = need - dist; k <= need - dist + 4; ++k )
    {
        escape = away.Resize( int( std::min<int64_t>( k, std::numeric_limits<int>::max() ) ) );

        if( aSeg.Distance( centre + escape ) >= need )
            return escape;
    }

    return escape;
}


namespace
{
// Declared ahead of its definition because the rect against rect overload further down calls it
// with two outlines.
bool Collide( const SHAPE_LINE_CHAIN_BASE& aA, const SHAPE_LINE_CHAIN_BASE& aB, int aClearance, int* aActual,
              VECTOR2I* aLocation, VECTOR2I* aMTV );

// Segment against segment: the first applies its own width, the second's half is added here.
bool Collide( const SHAPE_SEGMENT& aA, const SHAPE_SEGMENT& aB, int aClearance, int* aActual, VECTOR2I* aLocation,
              VECTOR2I* aMTV )
{
    // This pair has no escape vector. Asking for one only trips the assert where asserts are
    // enabled; the test itself still runs and *aMTV is not written. The same pattern returns in
    // the other overloads without a vector.
    if( aMTV )
        wxASSERT_MSG( !aMTV, collideMtvMessage( aA.Type(), SH_SEGMENT ) );

    const int half = collideHalfWidth( aB.GetWidth() );

    if( !aA.Collide( aB.GetSeg(), aClearance + half, aActual, aLocation ) )
        return false;

    if( aActual )
        *aActual = collideReduce( *aActual, half );

    return true;
}


// aCircleFirst tells which shape the caller named first. It affects nothing but the sign of the
// MTV.
bool Collide( const SHAPE_CIRCLE& aCircle, const SHAPE_SEGMENT& aSeg, bool aCircleFirst, int aClearance, int* aActual,
              VECTOR2I* aLocation, VECTOR2I* aMTV )
{
    const int half = collideHalfWidth( aSeg.GetWidth() );
    const int reach = aClearance + half;

    if( !aCircle.Collide( aSeg.GetSeg(), reach, aActual, aLocation ) )
        return false;

    // circleEscapeVector moves the circle. The vector is meant for the second shape, so it is used
    // as it is when the circle comes second and negated when the segment does.
    if( aMTV )
    {
        const VECTOR2I escape = circleEscapeVector( aCircle, aSeg.GetSeg(), reach );
        *aMTV = aCircleFirst ? -escape : escape;
    }

    if( aActual )
        *aActual = collideReduce( *aActual, half );

    return true;
}


bool Collide( const SHAPE_CIRCLE& aA, const SHAPE_CIRCLE& aB, int aClearance, int* aActual, VECTOR2I* aLocation,
              VECTOR2I* aMTV )
{
    const VECTOR2I d = aB.GetCenter() - aA.GetCenter();
    // The sum of radii and clearance is formed in 64 bits, since it is squared below.
    const int64_t  m = int64_t( aClearance ) + aA.GetRadius() + aB.GetRadius();
    const int64_t  dsq = int64_t( d.x ) * d.x + int64_t( d.y ) * d.y;

    // Circles whose gap equals the clearance do not collide, but concentric ones do, even with
    // zero radii and no clearance.
    if( !( m * m > dsq || dsq == 0 ) )
        return false;

    const double dist = std::sqrt( double( dsq ) );

    if( aActual )
        *aActual = int( std::max<int64_t>( 0, int64_t( dist ) - aA.GetRadius() - aB.GetRadius() ) );

    if( aLocation )
    {
        *aLocation = VECTOR2I( QoROUND( ( aA.GetCenter().x + aB.GetCenter().x ) * 0.5 ),
                               QoROUND( ( aA.GetCenter().y + aB.GetCenter().y ) * 0.5 ) );
    }

    // The vector points from A to B and so moves B away. Centres 30 apart with radii 10 and 15 and
    // clearance 10 give m = 35, an actual of 5 and a length of 8, leaving them 38 apart. The 3
    // extra units outweigh what is lost by truncating to whole numbers.
    if( aMTV )
        *aMTV = d.Resize( int( double( m ) - dist + 3 ) );

    return true;
}


bool Collide( const SHAPE_RECT& aRect, const SHAPE_SEGMENT& aSeg, int aClearance, int* aActual, VECTOR2I* aLocation,
              VECTOR2I* aMTV )
{
    // Rounded corners are part of the outline, so such a rect is tested as a line chain; the sharp
    // one below uses the rect's own test.
    if( aRect.GetRadius() > 0 )
    {
        const SHAPE_LINE_CHAIN outline = aRect.Outline();
        const int              half = collideHalfWidth( aSeg.GetWidth() );

        if( aMTV )
            wxASSERT_MSG( !aMTV, collideMtvMessage( SH_LINE_CHAIN, SH_SEGMENT ) );

        if( !outline.Collide( aSeg.GetSeg(), aClearance + half, aActual, aLocation ) )
            return false;

        if( aActual )
            *aActual = collideReduce( *aActual, half );

        return true;
    }

    if( aMTV )
        wxASSERT_MSG( !aMTV, collideMtvMessage( SH_RECT, SH_SEGMENT ) );

    const int half = collideHalfWidth( aSeg.GetWidth() );

    if( !aRect.Collide( aSeg.GetSeg(), aClearance + half, aActual, aLocation ) )
        return false;

    if( aActual )
        *aActual = collideReduce( *aActual, half );

    return true;
}


bool Collide( const SHAPE_RECT& aRect, const SHAPE_CIRCLE& aCircle, int aClearance, int* aActual, VECTOR2I* aLocation,
              VECTOR2I* aMTV )
{
    if( aRect.GetRadius() > 0 )
    {
        if( aMTV )
        {
            wxASSERT_MSG( !aMTV, wxS( "MTV not implemented for SHAPE_RECT to SHAPE_CIRCLE collisions when rect has "
                                      "rounded corners" ) );
        }

        const SHAPE_LINE_CHAIN outline = aRect.Outline();
        // Goes through the dispatcher because the circle against chain overload is defined further
        // down. The vector is passed as null, so *aMTV stays unwritten for rounded rects.
        return collideShapes( &outline, &aCircle, aClearance, aActual, aLocation, nullptr );
    }

    const int      x = aRect.GetPosition().x;
    const int      y = aRect.GetPosition().y;
    const int      w = aRect.GetWidth();
    const int      h = aRect.GetHeight();
    const VECTOR2I c = aCircle.GetCenter();
    const VECTOR2I p0( x, y );
    const VECTOR2I p1( x, y + h );
    const VECTOR2I p2( x + w, y + h );
    const VECTOR2I p3( x + w, y );
    const SEG      sides[4] = { SEG( p0, p1 ), SEG( p1, p2 ), SEG( p2, p3 ), SEG( p3, p0 ) };
    const int64_t  m = int64_t( aClearance ) + aCircle.GetRadius();
    const int64_t  msq = m * m;
    // The far edges are summed in 64 bits to avoid wrapping near the int limit. A centre exactly
    // on an edge counts as inside.
    const bool     inside = x <= c.x && c.x <= int64_t( x ) + w && y <= c.y && c.y <= int64_t( y ) + h;

    // With no output wanted, a centre inside the rect already answers the question and the sides
    // need not be measured.
    if( inside && !aActual && !aLocation && !aMTV )
        return true;

    int64_t  best = std::numeric_limits<int64_t>::max();
    VECTOR2I nearest;

    for( const SEG& side : sides )
    {
        const VECTOR2I n = side.NearestPoint( c );
        const int64_t  dsq = ( n - c ).SquaredLength();

        if( dsq < best )
        {
            best = dsq;
            nearest = n;

            // An MTV needs the truly nearest side, so all four are then visited. Without one the
            // loop may stop at distance 0, or at the first side within reach if no distance is
            // wanted; the location then belongs to that side, which need not be the nearest.
            if( !aMTV && ( dsq == 0 || ( dsq < msq && !aActual ) ) )
                break;
        }
    }

    // The inside test matters for a small circle deep in a large rect: radius 5 in the middle of a
    // 100 by 100 rect is 50 from each side, beyond its reach, and still collides.
    if( !( best == 0 || best < msq || inside ) )
        return false;

    const double dist = std::sqrt( double( best ) );

    if( aLocation )
        *aLocation = nearest;

    if( aActual )
        *aActual = int( std::max<int64_t>( 0, int64_t( dist ) - aCircle.GetRadius() ) );

    if( aMTV )
    {
        const VECTOR2I v = c - nearest;

        // Inside, v points from the side inwards, so it is negated and the circle must first cover
        // the distance to the side and then its full reach. With dist 10 and m 8 the length is 20,
        // which ends 10 outside. Outside, only the missing part is covered: dist 5 and m 8 give 5,
        // again ending at 10.
        if( inside )
            *aMTV = -v.Resize( int( std::abs( dist + double( m ) + 1 ) + 1 ) );
        else
            *aMTV = v.Resize( int( std::abs( double( m ) + 1 - dist ) + 1 ) );
    }

    return true;
}


bool Collide( const SHAPE_RECT& aA, const SHAPE_RECT& aB, int aClearance, int* aActual, VECTOR2I* aLocation,
              VECTOR2I* aMTV )
{
    // Sharp rects with no clearance and no outputs need only a box overlap. The comparison
    // includes the edges, so boxes spanning 0 to 10 and 10 to 20 count as colliding.
    if( !aActual && !aLocation && !aMTV && aClearance == 0 && aA.GetRadius() <= 0 && aB.GetRadius() <= 0 )
    {
        const BOX2I a = aA.BBox( 0 );
        const BOX2I b = aB.BBox( 0 );
        return std::max( a.GetX(), b.GetX() ) <= std::min( a.GetEnd().x, b.GetEnd().x )
               && std::max( a.GetY(), b.GetY() ) <= std::min( a.GetEnd().y, b.GetEnd().y );
    }

    // Clearance, rounded corners or a wanted output need real edges, so both rects become line
    // chains here.
    const SHAPE_LINE_CHAIN outlineA = aA.Outline();
    const SHAPE_LINE_CHAIN outlineB = aB.Outline();
    return Collide( outlineA, outlineB, aClearance, aActual, aLocation, aMTV );
}


/// Circle against a chain-like shape; the MTV moves the circle.
bool Collide( const SHAPE_CIRCLE& aCircle, const SHAPE_LINE_CHAIN_BASE& aChain, int aClearance, int* aActual,
              VECTOR2I* aLocation, VECTOR2I* aMTV )
{
    const VECTOR2I centre = aCircle.GetCenter();
    // Kept for the MTV below, which has to treat a circle from inside the chain differently.
    const bool     inside = aChain.IsClosed() && aChain.PointInside( centre, 0, false );

    if( !collideScan( aChain, &centre, aClearance, aActual, aLocation,
                      [&]( const SEG& aSeg, int aC, int* aAct, VECTOR2I* aLoc )
                      { return aCircle.Collide( aSeg, aC, aAct, aLoc ); } ) )
    {
        return false;
    }

    if( aMTV )
    {
        // A copy is moved step by step, so the caller's circle stays put while total gathers the
        // whole shift.
        SHAPE_CIRCLE moved( aCircle );
        VECTOR2I     total( 0, 0 );

        // circleEscapeVector pushes away from a segment on the side where the centre lies, which
        // from inside would drive the circle further in. So the centre is first carried out
        // through the nearest side and on by its radius: a side 4 away and radius 3 give a shift
        // of 7.
        if( inside )
        {
            int64_t  best = std::numeric_limits<int64_t>::max();
            VECTOR2I nearest = centre;

            for( size_t i = 0; i < aChain.GetSegmentCount(); ++i )
            {
                const SEG     seg = aChain.GetSegment( int( i ) );
                const int64_t d = seg.Distance( centre );

                // Equal distances keep the earlier segment, which settles the exit side for a
                // centre in the exact middle.
                if( d < best )
                {
                    best = d;
                    nearest = seg.NearestPoint( centre );
                }
            }

            const VECTOR2I toSide = nearest - centre;
            total = toSide + toSide.Resize( aCircle.GetRadius() );
            moved.SetCenter( centre + total );
        }

        // Each segment acts on the circle where the earlier ones left it, so the steps add up to
        // one vector. The clearance enters here; the shift from inside covers the radius alone.
        for( size_t i = 0; i < aChain.GetSegmentCount(); ++i )
        {
            const VECTOR2I escape = circleEscapeVector( moved, aChain.GetSegment( int( i ) ), aClearance );
            total += escape;
            moved.SetCenter( moved.GetCenter() + escape );
        }

        *aMTV = total;
    }

    return true;
}


bool Collide( const SHAPE_LINE_CHAIN_BASE& aChain, const SHAPE_SEGMENT& aSeg, int aClearance, int* aActual,
              VECTOR2I* aLocation, VECTOR2I* aMTV )
{
    // The type is read from the chain itself, so the message names a line chain, simple shape or
    // triangle as the case may be.
    if( aMTV )
        wxASSERT_MSG( !aMTV, collideMtvMessage( aChain.Type(), SH_SEGMENT ) );

    const int half = collideHalfWidth( aSeg.GetWidth() );

    if( !aChain.Collide( aSeg.GetSeg(), aClearance + half, aActual, aLocation ) )
        return false;

    if( aActual )
        *aActual = collideReduce( *aActual, half );

    return true;
}


bool Collide( const SHAPE_RECT& aRect, const SHAPE_LINE_CHAIN_BASE& aChain, int aClearance, int* aActual,
              VECTOR2I* aLocation, VECTOR2I* aMTV )
{
    if( aRect.GetRadius() > 0 )
    {
        const SHAPE_LINE_CHAIN outline = aRect.Outline();
        return Collide( outline, aChain, aClearance, aActual, aLocation, aMTV );
    }

    if( aMTV )
        wxASSERT_MSG( !aMTV, collideMtvMessage( SH_RECT, aChain.Type() ) );

    // The centre stands for the whole rect when testing whether it lies within a closed chain.
    const VECTOR2I centre = aRect.Centre();
    return collideScan( aChain, &centre, aClearance, aActual, aLocation,
                        [&]( const SEG& aSeg, int aC, int* aAct, VECTOR2I* aLoc )
                        { return aRect.Collide( aSeg, aC, aAct, aLoc ); } );
}


/// The straight segments of a chain (arc segments of a line chain left out), by first end point.
std::vector<SEG> collideSortedSegments( const SHAPE_LINE_CHAIN_BASE& aChain )
{
    // Only a line chain can hold arcs, so the cast is made only after the type check. Segments
    // that belong to an arc are left out because the caller tests the arcs themselves.
    const SHAPE_LINE_CHAIN* lineChain =
            aChain.Type() == SH_LINE_CHAIN ? static_cast<const SHAPE_LINE_CHAIN*>( &aChain ) : nullptr;
    std::vector<SEG> segs;

    for( size_t i = 0; i < aChain.GetSegmentCount(); ++i )
    {
        if( lineChain && lineChain->IsArcSegment( i ) )
            continue;

        segs.push_back( aChain.GetSegment( int( i ) ) );
    }

    // Sorting makes the scan order depend on position instead of chain order. Since only a smaller
    // distance replaces an earlier one, this order decides which of several equally near pairs
    // gives the location.
    std::sort( segs.begin(), segs.end(),
               []( const SEG& a, const SEG& b ) { return a.A.x < b.A.x || ( a.A.x == b.A.x && a.A.y < b.A.y ); } );
    return segs;
}


bool Collide( const SHAPE_LINE_CHAIN_BASE& aA, const SHAPE_LINE_CHAIN_BASE& aB, int aClearance, int* aActual,
              VECTOR2I* aLocation, VECTOR2I* aMTV )
{
    if( aMTV )
        wxASSERT_MSG( !aMTV, collideMtvMessage( aA.Type(), aB.Type() ) );

    int      best = COLLIDE_NO_ACTUAL;
    VECTOR2I where( 0, 0 );

    std::optional<VECTOR2I> contained;

    // One point per chain is enough: if the outlines do not cross, a chain lies wholly inside or
    // wholly outside the other, and if they cross, the segment and arc tests are there to find it.
    // The point count is checked first so an empty chain has no point read.
    if( aB.IsClosed() && aA.GetPointCount() > 0 && aB.PointInside( aA.GetPoint( 0 ), 0, false ) )
        contained = aA.GetPoint( 0 );
    else if( aA.IsClosed() && aB.GetPointCount() > 0 && aA.PointInside( aB.GetPoint( 0 ), 0, false ) )
        contained = aB.GetPoint( 0 );

    if( contained )
    {
        if( aActual || aLocation )
        {
            collideWrite( aActual, aLocation, 0, *contained );
            return true;
        }

        best = 0;
        where = *contained;
    }
    else
    {
        const std::vector<SEG> segsA = collideSortedSegments( aA );
        const std::vector<SEG> segsB = collideSortedSegments( aB );

        for( const SEG& s1 : segsA )
        {
            for( const SEG& s2 : segsB )
            {
                // Stays 0 when no output is wanted, so any hit then sets best to 0.
                int actual = 0;

                if( !s1.Collide( s2, aClearance, ( aActual || aLocation ) ? &actual : nullptr ) )
                    continue;

                if( actual < best )
                {
                    best = actual;
                    where = s1.NearestPoint( s2 );
                }

                // Ends the search for this s1 only; the outer loop continues, and a later segment
                // can still lower best.
                if( best == 0 || !aActual )
                    break;
            }
        }
    }

    // With outputs wanted, a distance of 0 cannot be improved and the arcs are skipped.
    if( !( ( aActual || aLocation ) && best <= 0 ) )
    {
        // Two passes with the roles swapped test the arcs of each chain against the whole of the
        // other.
        for( int pass = 0; pass < 2; ++pass )
        {
            const SHAPE_LINE_CHAIN_BASE& owner = pass == 0 ? aA : aB;
            const SHAPE_LINE_CHAIN_BASE& other = pass == 0 ? aB : aA;

            if( owner.Type() != SH_LINE_CHAIN )
                continue;

            for( const SHAPE_ARC& arc : static_cast<const SHAPE_LINE_CHAIN&>( owner ).CArcs() )
            {
                // The caller's pointers go straight to the arc, so the first arc that hits
                // supplies the outputs and ends the test.
                if( arc.Collide( &other, aClearance, aActual, aLocation ) )
                    return true;
            }
        }
    }

    if( !( best == 0 || best < aClearance ) )
        return false;

    collideWrite( aActual, aLocation, best, where );
    return true;
}


/// The nearest points of two shapes with their distance squared, as a collision.
bool collideNearestPair( bool aFound, const VECTOR2I& aPA, const VECTOR2I& aPB, int64_t aDistSq, int aClearance,
                         int* aActual, VECTOR2I* aLocation, VECTOR2I* aMTV )
{
    // Points that coincide collide even at zero clearance; otherwise the distance must be below
    // it. At clearance 5 a squared distance of 25 misses and 24 hits, and 24 is then reported as a
    // distance of 5 after rounding.
    if( !aFound || ( aDistSq != 0 && aDistSq >= int64_t( aClearance ) * aClearance ) )
        return false;

    const double dist = std::sqrt( double( aDistSq ) );

    // Converted to double before adding, so two large coordinates cannot overflow the sum.
    if( aLocation )
        *aLocation = VECTOR2I( QoROUND( ( double( aPA.x ) + aPB.x ) * 0.5 ), QoROUND( ( double( aPA.y ) + aPB.y ) * 0.5 ) );

    if( aActual )
        *aActual = std::max( 0, QoROUND( dist ) );

    // Points from A's nearest point to B's, so it moves B. Its length is the missing gap plus 3
    // units of margin: clearance 10 at distance 6 gives 7.
    if( aMTV )
        *aMTV = ( aPB - aPA ).Resize( int( aClearance - dist + 3 ) );

    return true;
}


// Stands in for an arc without curvature, keeping its end points and width. Callers check
// IsStraight first, as a curved arc would be reduced to its chord.
SHAPE_SEGMENT collideStraightArc( const SHAPE_ARC& aArc )
{
    return SHAPE_SEGMENT( aArc.GetP0(), aArc.GetP1(), aArc.GetWidth() );
}


bool Collide( const SHAPE_ARC& aArc, const SHAPE_SEGMENT& aSeg, int aClearance, int* aActual, VECTOR2I* aLocation,
              VECTOR2I* aMTV )
{
    if( aMTV )
        wxASSERT_MSG( !aMTV, collideMtvMessage( SH_ARC, SH_SEGMENT ) );

    // A straight arc becomes the first segment, so the segment overload applies the arc's width
    // and takes off the other's half.
    if( aArc.IsStraight() )
        return Collide( collideStraightArc( aArc ), aSeg, aClearance, aActual, aLocation, aMTV );

    const int half = collideHalfWidth( aSeg.GetWidth() );

    if( !aArc.Collide( aSeg.GetSeg(), aClearance + half, aActual, aLocation ) )
        return false;

    if( aActual )
        *aActual = collideReduce( *aActual, half );

    return true;
}


/// Arc against a simple shape or a triangle.
bool Collide( const SHAPE_ARC& aArc, const SHAPE_LINE_CHAIN_BASE& aChain, int aClearance, int* aActual,
              VECTOR2I* aLocation, VECTOR2I* aMTV )
{
    // The chain against segment overload takes the chain first, hence the changed order of
    // arguments.
    if( aArc.IsStraight() )
        return Collide( aChain, collideStraightArc( aArc ), aClearance, aActual, aLocation, aMTV );

    if( aMTV )
        wxASSERT_MSG( !aMTV, collideMtvMessage( SH_ARC, aChain.Type() ) );

    const VECTOR2I start = aArc.GetP0();
    return collideScan( aChain, &start, aClearance, aActual, aLocation,
                        [&]( const SEG& aSeg, int aC, int* aAct, VECTOR2I* aLoc )
                        { return aArc.Collide( aSeg, aC, aAct, aLoc ); } );
}


// A line chain has its own overload because it can contain arcs. Its straight segments and its
// arcs are scanned separately, and both feed the same best and where.
bool Collide( const SHAPE_ARC& aArc, const SHAPE_LINE_CHAIN& aChain, int aClearance, int* aActual,
              VECTOR2I* aLocation, VECTOR2I* aMTV )
{
    if( aMTV )
        wxASSERT_MSG( !aMTV, collideMtvMessage( SH_ARC, SH_LINE_CHAIN ) );

    const VECTOR2I start = aArc.GetP0();

    if( aChain.IsClosed() && aChain.PointInside( start, 0, false ) )
    {
        collideWrite( aActual, aLocation, 0, start );
        return true;
    }

    int      best = COLLIDE_NO_ACTUAL;
    VECTOR2I where( 0, 0 );
    bool     stopped = false;

    // Records a hit if it is nearer and returns true once the scan may stop: at distance 0, or at
    // any hit when no distance is wanted. A miss leaves everything as it was.
    auto consider = [&]( bool aHit, int aAct, const VECTOR2I& aLoc )
    {
        if( !aHit )
            return false;

        if( aAct < best )
        {
            best = aAct;
            where = aLoc;
        }

        return best == 0 || !aActual;
    };

    for( size_t i = 0; i < aChain.GetSegmentCount() && !stopped; ++i )
    {
        // These segments only approximate an arc, which is tested exactly in the second loop.
        if( aChain.IsArcSegment( i ) )
            continue;

        int      actual = 0;
        VECTOR2I location( 0, 0 );
        const bool hit = aArc.Collide( aChain.GetSegment( int( i ) ), aClearance,
                                       ( aActual || aLocation ) ? &actual : nullptr, aLocation ? &location : nullptr );
        stopped = consider( hit, actual, location );
    }

    stopped = false;

    for( const SHAPE_ARC& arc : aChain.CArcs() )
    {
        wxASSERT_MSG( arc.GetWidth() == 0, wxS( "Invalid arc width - should be zero" ) );

        int      actual = 0;
        VECTOR2I location( 0, 0 );
        // Uses the dispatcher because the arc against arc overload is defined further down. It
        // also covers straight arcs on either side.
        const bool hit = collideShapes( &aArc, &arc, aClearance, ( aActual || aLocation ) ? &actual : nullptr,
                                        aLocation ? &location : nullptr, nullptr );

        if( consider( hit, actual, location ) )
            break;
    }

    if( !( best == 0 || best < aClearance ) )
        return false;

    collideWrite( aActual, aLocation, best, where );
    return true;
}


bool Collide( const SHAPE_ARC& aArc, const SHAPE_CIRCLE& aCircle, int aClearance, int* aActual, VECTOR2I* aLocation,
              VECTOR2I* aMTV )
{
    if( aArc.IsStraight() )
    {
        const SHAPE_SEGMENT straight = collideStraightArc( aArc );
        const int           half = collideHalfWidth( straight.GetWidth() );

        if( !aCircle.Collide( straight.GetSeg(), aClearance + half, aActual, aLocation ) )
            return false;

        // The escape vector moves the circle, which is the second shape here, so no sign change is
        // needed.
        if( aMTV )
            *aMTV = circleEscapeVector( aCircle, straight.GetSeg(), aClearance + half );

        if( aActual )
            *aActual = collideReduce( *aActual, half );

        return true;
    }

    // An arc lying inside the disc touches it, however far from the rim.
    const VECTOR2I start = aArc.GetP0();

    if( ( start - aCircle.GetCenter() ).SquaredLength() < int64_t( aCircle.GetRadius() ) * aCircle.GetRadius() )
    {
        collideWrite( aActual, aLocation, 0, start );

        // Pushes the circle from the arc's start towards its own centre, or along x if the two
        // coincide. The length adds radius, clearance, half width, the offset of the centre and 3:
        // for 10, 2, 2 and 6 that makes 23. It is summed in 64 bits and capped because Resize is
        // given an int.
        if( aMTV )
        {
            const VECTOR2I out = aCircle.GetCenter() - start;
            const VECTOR2I direction = out == VECTOR2I( 0, 0 ) ? VECTOR2I( 1, 0 ) : out;
            *aMTV = direction.Resize( int( std::min<int64_t>( int64_t( aCircle.GetRadius() ) + aClearance
                                                                     + aArc.GetWidth() / 2 + out.Length() + 3,
                                                             std::numeric_limits<int>::max() ) ) );
        }

        return true;
    }

    VECTOR2I pA;
    VECTOR2I pB;
    int64_t  distSq = 0;
    const bool found = aArc.NearestPoints( aCircle, pA, pB, distSq );
    return collideNearestPair( found, pA, pB, distSq, aClearance, aActual, aLocation, aMTV );
}


bool Collide( const SHAPE_ARC& aArc, const SHAPE_RECT& aRect, int aClearance, int* aActual, VECTOR2I* aLocation,
              VECTOR2I* aMTV )
{
    // The outline is a line chain, so this picks the overload that also tests the arcs of the
    // chain.
    if( aRect.GetRadius() > 0 )
        return Collide( aArc, aRect.Outline(), aClearance, aActual, aLocation, aMTV );

    if( aArc.IsStraight() )
    {
        const bool hit = Collide( aRect, collideStraightArc( aArc ), aClearance, aActual, aLocation, aMTV );

        if( hit && aMTV )
            *aMTV = -*aMTV;

        return hit;
    }

    VECTOR2I pA;
    VECTOR2I pB;
    int64_t  distSq = 0;
    const bool found = aArc.NearestPointsToRect( aRect, pA, pB, distSq );
    return collideNearestPair( found, pA, pB, distSq, aClearance, aActual, aLocation, aMTV );
}


bool Collide( const SHAPE_ARC& aA, const SHAPE_ARC& aB, int aClearance, int* aActual, VECTOR2I* aLocation,
              VECTOR2I* aMTV )
{
    // A straight first arc turns this into arc against segment with the roles swapped. If the
    // second arc is straight too, that overload reduces it in turn, so both end as segments.
    if( aA.IsStraight() )
    {
        const bool hit = Collide( aB, collideStraightArc( aA ), aClearance, aActual, aLocation, aMTV );

        if( hit && aMTV )
            *aMTV = -*aMTV;

        return hit;
    }

    if( aB.IsStraight() )
        return Collide( aA, collideStraightArc( aB ), aClearance, aActual, aLocation, aMTV );

    VECTOR2I pA;
    VECTOR2I pB;
    int64_t  distSq = 0;
    const bool found = aA.NearestPoints( aB, pA, pB, distSq );
    return collideNearestPair( found, pA, pB, distSq, aClearance, aActual, aLocation, aMTV );
}


// Turns the vector round for a pair tested in swapped order. It does so only after a hit, since a
// miss leaves *aMTV as the caller had it.
VECTOR2I* collideReversed( bool aHit, VECTOR2I* aMTV )
{
    if( aHit && aMTV )
        *aMTV = -*aMTV;

    return aMTV;
}
} // namespace


bool collideSingleShapes( const SHAPE* aA, const SHAPE* aB, int aClearance, int* aActual, VECTOR2I* aLocation,
                          VECTOR2I* aMTV )
{
    // Poly sets come before all other type checks and run their own test, which gets no vector
    // pointer. When both shapes are poly sets, A's test is used.
    if( aA->Type() == SH_POLY_SET )
    {
        wxASSERT( !aMTV );
        return static_cast<const SHAPE_POLY_SET*>( aA )->Collide( aB, aClearance, aActual, aLocation );
    }

    if( aB->Type() == SH_POLY_SET )
    {
        wxASSERT( !aMTV );
        return static_cast<const SHAPE_POLY_SET*>( aB )->Collide( aA, aClearance, aActual, aLocation );
    }

    const int typeA = aA->Type();
    const int typeB = aB->Type();

    // A null shape collides with nothing. The extra conditions for B let a compound or unknown
    // type in A fall through to the failure message below.
    if( typeA == SH_NULL || ( typeB == SH_NULL && typeA <= SH_POLY_SET_TRIANGLE && typeA != SH_COMPOUND ) )
        return false;

    // Compounds have to be split by collideShapes before they get here. One that arrives whole,
    // like an unknown type, is reported and counts as no collision.
    if( typeA == SH_COMPOUND || typeB == SH_COMPOUND || typeA > SH_POLY_SET_TRIANGLE || typeB > SH_POLY_SET_TRIANGLE )
    {
        wxFAIL_MSG( wxString::Format( wxS( "Unsupported collision: %s with %s" ), ShapeTypeName( typeA ),
                                      ShapeTypeName( typeB ) ) );
        return false;
    }

    // These casts are unchecked and hold only because the switch has matched the type before one
    // is used. The static type they return also selects the overload.
    auto rect = []( const SHAPE* s ) { return static_cast<const SHAPE_RECT*>( s ); };
    auto seg = []( const SHAPE* s ) { return static_cast<const SHAPE_SEGMENT*>( s ); };
    auto circle = []( const SHAPE* s ) { return static_cast<const SHAPE_CIRCLE*>( s ); };
    auto arc = []( const SHAPE* s ) { return static_cast<const SHAPE_ARC*>( s ); };
    auto chain = []( const SHAPE* s ) { return static_cast<const SHAPE_LINE_CHAIN_BASE*>( s ); };
    auto lineChain = []( const SHAPE* s ) { return static_cast<const SHAPE_LINE_CHAIN*>( s ); };

    // Kinds: rect, segment, chain (a line chain), circle, simple (a simple shape or a triangle), arc.
    auto kind = []( int aType ) { return aType == SH_POLY_SET_TRIANGLE ? int( SH_SIMPLE ) : aType; };
    // Triangles are treated as simple shapes from here on, while typeA and typeB keep the real
    // types for the messages above.
    const int a = kind( typeA );
    const int b = kind( typeB );
    bool      hit = false;

    switch( a )
    {
    case SH_RECT:
        switch( b )
        {
        case SH_RECT: return Collide( *rect( aA ), *rect( aB ), aClearance, aActual, aLocation, aMTV );
        case SH_SEGMENT: return Collide( *rect( aA ), *seg( aB ), aClearance, aActual, aLocation, aMTV );
        case SH_LINE_CHAIN:
        case SH_SIMPLE: return Collide( *rect( aA ), *chain( aB ), aClearance, aActual, aLocation, aMTV );
        case SH_CIRCLE: return Collide( *rect( aA ), *circle( aB ), aClearance, aActual, aLocation, aMTV );
        // The overload takes the arc first, so the shapes are swapped and the vector, made for the
        // rect, is turned round to suit the arc.
        case SH_ARC:
            hit = Collide( *arc( aB ), *rect( aA ), aClearance, aActual, aLocation, aMTV );
            collideReversed( hit, aMTV );
            return hit;
        }
        break;

    case SH_SEGMENT:
        switch( b )
        {
        // Swapped without a reversal, since the rect against segment overload writes no vector.
        case SH_RECT: return Collide( *rect( aB ), *seg( aA ), aClearance, aActual, aLocation, aMTV );
        case SH_SEGMENT: return Collide( *seg( aA ), *seg( aB ), aClearance, aActual, aLocation, aMTV );
        case SH_LINE_CHAIN:
        case SH_SIMPLE: return Collide( *chain( aB ), *seg( aA ), aClearance, aActual, aLocation, aMTV );
        // False marks the circle as the second shape, so the vector moves the circle.
        case SH_CIRCLE: return Collide( *circle( aB ), *seg( aA ), false, aClearance, aActual, aLocation, aMTV );
        case SH_ARC:
            hit = Collide( *arc( aB ), *seg( aA ), aClearance, aActual, aLocation, aMTV );
            collideReversed( hit, aMTV );
            return hit;
        }
        break;

    case SH_LINE_CHAIN:
    case SH_SIMPLE:
        switch( b )
        {
        case SH_RECT: return Collide( *rect( aB ), *chain( aA ), aClearance, aActual, aLocation, aMTV );
        case SH_SEGMENT: return Collide( *chain( aA ), *seg( aB ), aClearance, aActual, aLocation, aMTV );
        // A simple shape against a line chain is passed with the line chain first, so the pair is
        // tested alike in either order.
        case SH_LINE_CHAIN:
            if( a == SH_SIMPLE )
                return Collide( *chain( aB ), *chain( aA ), aClearance, aActual, aLocation, aMTV );

            return Collide( *chain( aA ), *chain( aB ), aClearance, aActual, aLocation, aMTV );
        case SH_SIMPLE: return Collide( *chain( aA ), *chain( aB ), aClearance, aActual, aLocation, aMTV );
        case SH_CIRCLE: return Collide( *circle( aB ), *chain( aA ), aClearance, aActual, aLocation, aMTV );
        case SH_ARC:
            // The two casts lead to different overloads: as a line chain its arcs are tested as
            // arcs, while a simple shape is scanned by its segments alone.
            if( a == SH_LINE_CHAIN )
                hit = Collide( *arc( aB ), *lineChain( aA ), aClearance, aActual, aLocation, aMTV );
            else
                hit = Collide( *arc( aB ), *chain( aA ), aClearance, aActual, aLocation, aMTV );

            collideReversed( hit, aMTV );
            return hit;
        }
        break;

    case SH_CIRCLE:
        switch( b )
        {
        case SH_RECT:
            hit = Collide( *rect( aB ), *circle( aA ), aClearance, aActual, aLocation, aMTV );
            collideReversed( hit, aMTV );
            return hit;
        case SH_SEGMENT: return Collide( *circle( aA ), *seg( aB ), true, aClearance, aActual, aLocation, aMTV );
        case SH_LINE_CHAIN:
        case SH_SIMPLE: return Collide( *circle( aA ), *chain( aB ), aClearance, aActual, aLocation, aMTV );
        case SH_CIRCLE: return Collide( *circle( aA ), *circle( aB ), aClearance, aActual, aLocation, aMTV );
        case SH_ARC:
            hit = Collide( *arc( aB ), *circle( aA ), aClearance, aActual, aLocation, aMTV );
            collideReversed( hit, aMTV );
            return hit;
        }
        break;

    // The arc overloads already take the arc first, so nothing is swapped or reversed here.
    case SH_ARC:
        switch( b )
        {
        case SH_RECT: return Collide( *arc( aA ), *rect( aB ), aClearance, aActual, aLocation, aMTV );
        case SH_SEGMENT: return Collide( *arc( aA ), *seg( aB ), aClearance, aActual, aLocation, aMTV );
        case SH_LINE_CHAIN: return Collide( *arc( aA ), *lineChain( aB ), aClearance, aActual, aLocation, aMTV );
        case SH_SIMPLE: return Collide( *arc( aA ), *chain( aB ), aClearance, aActual, aLocation, aMTV );
        case SH_CIRCLE: return Collide( *arc( aA ), *circle( aB ), aClearance, aActual, aLocation, aMTV );
        case SH_ARC: return Collide( *arc( aA ), *arc( aB ), aClearance, aActual, aLocation, aMTV );
        }
        break;
    }

    return false;
}


bool collideShapes( const SHAPE* aA, const SHAPE* aB, int aClearance, int* aActual, VECTOR2I* aLocation,
                    VECTOR2I* aMTV )
{
    // Without a compound there is one pair, and the caller's pointers go straight through.
    if( aA->Type() != SH_COMPOUND && aB->Type() != SH_COMPOUND )
        return collideSingleShapes( aA, aB, aClearance, aActual, aLocation, aMTV );

    std::vector<const SHAPE*> piecesA;
    std::vector<const SHAPE*> piecesB;

    if( aA->Type() == SH_COMPOUND )
    {
        // Pieces are not split again here, so a compound among them would be refused by
        // collideSingleShapes. An empty A returns at once, and an empty B gives no pairs and ends
        // as no hit.
        aA->GetSubshapes( piecesA );

        if( piecesA.empty() )
            return false;
    }
    else
    {
        piecesA.push_back( aA );
    }

    if( aB->Type() == SH_COMPOUND )
        aB->GetSubshapes( piecesB );
    else
        piecesB.push_back( aB );

    bool     hit = false;
    int      best = COLLIDE_NO_ACTUAL;
    VECTOR2I where( 0, 0 );
    VECTOR2I longest( 0, 0 );

    for( const SHAPE* a : piecesA )
    {
        for( const SHAPE* b : piecesB )
        {
            int      actual = 0;
            VECTOR2I location( 0, 0 );
            VECTOR2I mtv( 0, 0 );

            // Each pair writes to locals, so a more distant hit cannot overwrite the caller's
            // values. If neither distance nor location is wanted, actual stays 0.
            if( !collideSingleShapes( a, b, aClearance, ( aActual || aLocation ) ? &actual : nullptr,
                                      aLocation ? &location : nullptr, aMTV ? &mtv : nullptr ) )
            {
                continue;
            }

            hit = true;

            if( actual < best )
            {
                best = actual;
                where = location;
            }

            // A wanted vector forces a visit to all pairs, because any later one may need a longer
            // push. Pushes are not added up: (0, 4) and (0, 9) give (0, 9), and of equal lengths
            // the first is kept.
            if( aMTV )
            {
                if( mtv.SquaredLength() > longest.SquaredLength() )
                    longest = mtv;
            }
            else if( !aActual || best <= 0 )
            {
                // Without a vector to find, the search ends at the first hit, or at distance 0 if
                // the distance is wanted.
                collideWrite( aActual, aLocation, best, where );
                return true;
            }
        }
    }

    if( !hit )
        return false;

    // Reached after a full search, so best is the least distance over the pairs that hit, and
    // where belongs to that pair.
    collideWrite( aActual, aLocation, best, where );

    if( aMTV )
        *aMTV = longest;

    return true;
}
