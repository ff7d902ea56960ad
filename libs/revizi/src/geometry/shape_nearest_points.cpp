#include <geometry/shape_collisions.h>

#include <algorithm>
#include <vector>

#include <geometry/seg.h>
#include <geometry/shape.h>
#include <geometry/shape_arc.h>
#include <geometry/shape_circle.h>
#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>
#include <geometry/shape_rect.h>
#include <geometry/shape_segment.h>


namespace
{
/// The closest pair offered so far; a later pair wins only when strictly closer.
struct NEAREST_PAIR
{
    bool     found = false;
    VECTOR2I a;
    VECTOR2I b;
    int64_t  distSq = 0;

    void Offer( const VECTOR2I& aA, const VECTOR2I& aB )
    {
        const int64_t dx = int64_t( aB.x ) - aA.x;
        const int64_t dy = int64_t( aB.y ) - aA.y;
        const int64_t d = dx * dx + dy * dy;

        if( !found || d < distSq )
        {
            found = true;
            a = aA;
            b = aB;
            distSq = d;
        }
    }

    void Offer( const NEAREST_PAIR& aOther )
    {
        if( aOther.found )
            Offer( aOther.a, aOther.b );
    }

    bool Write( VECTOR2I& aA, VECTOR2I& aB ) const
    {
        if( found )
        {
            aA = a;
            aB = b;
        }

        return found;
    }
};

/// Rectangle 0, segment 1, chains 2, circle 3, arc 4; -1 for the rest.
int nearestRank( int aType )
{
    switch( aType )
    {
    case SH_RECT: return 0;
    case SH_SEGMENT: return 1;
    case SH_LINE_CHAIN:
    case SH_SIMPLE:
    case SH_POLY_SET_TRIANGLE: return 2;
    case SH_CIRCLE: return 3;
    case SH_ARC: return 4;
    default: return -1;
    }
}

const SHAPE_LINE_CHAIN* asLineChain( const SHAPE_LINE_CHAIN_BASE* aChain )
{
    return aChain->Type() == SH_LINE_CHAIN ? static_cast<const SHAPE_LINE_CHAIN*>( aChain ) : nullptr;
}

bool isArcSegmentOf( const SHAPE_LINE_CHAIN_BASE* aChain, size_t aIndex )
{
    const SHAPE_LINE_CHAIN* lc = asLineChain( aChain );
    return lc && lc->IsArcSegment( aIndex );
}

VECTOR2I widened( const VECTOR2I& aP, const VECTOR2I& aToward, int aWidth )
{
    return aP + ( aToward - aP ).Resize( aWidth / 2 );
}

/// Point on the segment first, then on the chain.
NEAREST_PAIR nearestSegChain( const SEG& aSeg, const SHAPE_LINE_CHAIN_BASE* aChain )
{
    NEAREST_PAIR best;

    for( size_t i = 0; i < aChain->GetSegmentCount(); ++i )
    {
        if( isArcSegmentOf( aChain, i ) )
            continue;

        const SEG      other = aChain->GetSegment( int( i ) );
        const VECTOR2I onSeg = aSeg.NearestPoint( other );
        best.Offer( onSeg, other.NearestPoint( onSeg ) );
    }

    if( const SHAPE_LINE_CHAIN* lc = asLineChain( aChain ) )
    {
        for( const SHAPE_ARC& arc : lc->CArcs() )
        {
            VECTOR2I onArc;
            VECTOR2I onSeg;
            int64_t  d = 0;

            if( arc.NearestPoints( aSeg, onArc, onSeg, d ) )
                best.Offer( onSeg, onArc );
        }
    }

    return best;
}

NEAREST_PAIR nearestChainChain( const SHAPE_LINE_CHAIN_BASE* aA, const SHAPE_LINE_CHAIN_BASE* aB )
{
    NEAREST_PAIR            best;
    const SHAPE_LINE_CHAIN* lcA = asLineChain( aA );
    const SHAPE_LINE_CHAIN* lcB = asLineChain( aB );

    for( size_t i = 0; i < aA->GetSegmentCount(); ++i )
    {
        if( isArcSegmentOf( aA, i ) )
            continue;

        const SEG segA = aA->GetSegment( int( i ) );

        for( size_t j = 0; j < aB->GetSegmentCount(); ++j )
        {
            if( isArcSegmentOf( aB, j ) )
                continue;

            const SEG      segB = aB->GetSegment( int( j ) );
            const VECTOR2I onA = segA.NearestPoint( segB );
            best.Offer( onA, segB.NearestPoint( onA ) );
        }
    }

    if( lcA )
    {
        for( const SHAPE_ARC& arcA : lcA->CArcs() )
        {
            VECTOR2I pa;
            VECTOR2I pb;
            int64_t  d = 0;

            if( lcB )
            {
                for( const SHAPE_ARC& arcB : lcB->CArcs() )
                {
                    if( arcA.NearestPoints( arcB, pa, pb, d ) )
                        best.Offer( pa, pb );
                }
            }

            for( size_t j = 0; j < aB->GetSegmentCount(); ++j )
            {
                if( isArcSegmentOf( aB, j ) )
                    continue;

                if( arcA.NearestPoints( aB->GetSegment( int( j ) ), pa, pb, d ) )
                    best.Offer( pa, pb );
            }
        }
    }

    if( lcB )
    {
        for( const SHAPE_ARC& arcB : lcB->CArcs() )
        {
            for( size_t i = 0; i < aA->GetSegmentCount(); ++i )
            {
                VECTOR2I onArc;
                VECTOR2I onSeg;
                int64_t  d = 0;

                if( isArcSegmentOf( aA, i ) )
                    continue;

                if( arcB.NearestPoints( aA->GetSegment( int( i ) ), onArc, onSeg, d ) )
                    best.Offer( onSeg, onArc );
            }
        }
    }

    return best;
}

/// Point on the circle first, then on the segment.
NEAREST_PAIR nearestCircleSeg( const SHAPE_CIRCLE& aCircle, const SEG& aSeg )
{
    const VECTOR2I centre = aCircle.GetCenter();
    const VECTOR2I onSeg = aSeg.NearestPoint( centre );
    const VECTOR2I dir = onSeg != centre ? onSeg - centre : VECTOR2I( aSeg.A.y - aSeg.B.y, aSeg.B.x - aSeg.A.x );

    NEAREST_PAIR best;
    best.Offer( centre + dir.Resize( aCircle.GetRadius() ), onSeg );
    return best;
}

NEAREST_PAIR nearestCircleChain( const SHAPE_CIRCLE& aCircle, const SHAPE_LINE_CHAIN_BASE* aChain )
{
    NEAREST_PAIR best;

    for( size_t i = 0; i < aChain->GetSegmentCount(); ++i )
    {
        if( !isArcSegmentOf( aChain, i ) )
            best.Offer( nearestCircleSeg( aCircle, aChain->GetSegment( int( i ) ) ) );
    }

    if( const SHAPE_LINE_CHAIN* lc = asLineChain( aChain ) )
    {
        for( const SHAPE_ARC& arc : lc->CArcs() )
        {
            VECTOR2I onArc;
            VECTOR2I onCircle;
            int64_t  d = 0;

            if( arc.NearestPoints( aCircle, onArc, onCircle, d ) )
                best.Offer( onCircle, onArc );
        }
    }

    return best;
}

/// Point on the circle first, then on the rectangle.
NEAREST_PAIR nearestCircleRect( const SHAPE_CIRCLE& aCircle, const SHAPE_RECT& aRect )
{
    const VECTOR2I centre = aCircle.GetCenter();
    const VECTOR2I p0 = aRect.GetPosition();
    const int      x1 = p0.x + aRect.GetWidth();
    const int      y1 = p0.y + aRect.GetHeight();
    VECTOR2I       onRect( std::clamp( centre.x, p0.x, x1 ), std::clamp( centre.y, p0.y, y1 ) );

    if( onRect == centre )
    {
        // Inside: the nearest side, left, right, top, bottom on ties.
        const int64_t sides[4] = { int64_t( centre.x ) - p0.x, int64_t( x1 ) - centre.x,
                                   int64_t( centre.y ) - p0.y, int64_t( y1 ) - centre.y };
        const int     side = int( std::min_element( sides, sides + 4 ) - sides );
        const VECTOR2I projections[4] = { { p0.x, centre.y }, { x1, centre.y }, { centre.x, p0.y }, { centre.x, y1 } };
        onRect = projections[side];
    }

    NEAREST_PAIR best;
    best.Offer( centre + ( onRect - centre ).Resize( aCircle.GetRadius() ), onRect );
    return best;
}

NEAREST_PAIR nearestCircleCircle( const SHAPE_CIRCLE& aA, const SHAPE_CIRCLE& aB )
{
    const VECTOR2I ca = aA.GetCenter();
    const VECTOR2I cb = aB.GetCenter();
    NEAREST_PAIR   best;

    if( ca == cb )
        best.Offer( ca + VECTOR2I( aA.GetRadius(), 0 ), cb + VECTOR2I( aB.GetRadius(), 0 ) );
    else
        best.Offer( ca + ( cb - ca ).Resize( aA.GetRadius() ), cb + ( ca - cb ).Resize( aB.GetRadius() ) );

    return best;
}

/// Point on the arc first, then on the chain.
NEAREST_PAIR nearestArcChain( const SHAPE_ARC& aArc, const SHAPE_LINE_CHAIN_BASE* aChain )
{
    NEAREST_PAIR best;
    VECTOR2I     pa;
    VECTOR2I     pb;
    int64_t      d = 0;

    for( size_t i = 0; i < aChain->GetSegmentCount(); ++i )
    {
        if( aArc.NearestPoints( aChain->GetSegment( int( i ) ), pa, pb, d ) )
            best.Offer( pa, pb );
    }

    if( const SHAPE_LINE_CHAIN* lc = asLineChain( aChain ) )
    {
        for( const SHAPE_ARC& arc : lc->CArcs() )
        {
            if( aArc.NearestPoints( arc, pa, pb, d ) )
                best.Offer( pa, pb );
        }
    }

    return best;
}

NEAREST_PAIR swappedPair( const NEAREST_PAIR& aPair )
{
    NEAREST_PAIR out = aPair;
    std::swap( out.a, out.b );
    return out;
}

/// Two plain shapes with nearestRank( A ) <= nearestRank( B ).
NEAREST_PAIR nearestOrdered( const SHAPE* aA, const SHAPE* aB )
{
    auto rect = []( const SHAPE* s ) { return static_cast<const SHAPE_RECT*>( s ); };
    auto seg = []( const SHAPE* s ) { return static_cast<const SHAPE_SEGMENT*>( s ); };
    auto chain = []( const SHAPE* s ) { return static_cast<const SHAPE_LINE_CHAIN_BASE*>( s ); };
    auto circle = []( const SHAPE* s ) { return static_cast<const SHAPE_CIRCLE*>( s ); };
    auto arc = []( const SHAPE* s ) { return static_cast<const SHAPE_ARC*>( s ); };

    NEAREST_PAIR best;
    VECTOR2I     pa;
    VECTOR2I     pb;
    int64_t      d = 0;

    switch( nearestRank( aA->Type() ) * 5 + nearestRank( aB->Type() ) )
    {
    case 0:   // rectangle, rectangle
    {
        const SHAPE_LINE_CHAIN outlineA = rect( aA )->Outline();
        const SHAPE_LINE_CHAIN outlineB = rect( aB )->Outline();
        return nearestChainChain( &outlineA, &outlineB );
    }
    case 1:   // rectangle, segment
    {
        const SHAPE_LINE_CHAIN outline = rect( aA )->Outline();
        best = swappedPair( nearestSegChain( seg( aB )->GetSeg(), &outline ) );

        if( best.found )
            best.b = widened( best.b, best.a, seg( aB )->GetWidth() );

        return best;
    }
    case 2:   // rectangle, chain
    {
        const SHAPE_LINE_CHAIN outline = rect( aA )->Outline();
        return nearestChainChain( &outline, chain( aB ) );
    }
    case 3: return swappedPair( nearestCircleRect( *circle( aB ), *rect( aA ) ) );
    case 4:
        if( arc( aB )->NearestPointsToRect( *rect( aA ), pb, pa, d ) )
            best.Offer( pa, pb );

        return best;
    case 6:   // segment, segment
    {
        const SEG segA = seg( aA )->GetSeg();
        const SEG segB = seg( aB )->GetSeg();
        pa = segA.NearestPoint( segB );
        pb = segB.NearestPoint( pa );
        pa = widened( pa, pb, seg( aA )->GetWidth() );
        pb = widened( pb, pa, seg( aB )->GetWidth() );
        best.Offer( pa, pb );
        return best;
    }
    case 7:
        best = nearestSegChain( seg( aA )->GetSeg(), chain( aB ) );

        if( best.found )
            best.a = widened( best.a, best.b, seg( aA )->GetWidth() );

        return best;
    case 8:
        best = swappedPair( nearestCircleSeg( *circle( aB ), seg( aA )->GetSeg() ) );
        best.a = widened( best.a, best.b, seg( aA )->GetWidth() );
        return best;
    case 9:
        if( arc( aB )->NearestPoints( seg( aA )->GetSeg(), pb, pa, d ) )
            best.Offer( widened( pa, pb, seg( aA )->GetWidth() ), pb );

        return best;
    case 12: return nearestChainChain( chain( aA ), chain( aB ) );
    case 13: return swappedPair( nearestCircleChain( *circle( aB ), chain( aA ) ) );
    case 14: return swappedPair( nearestArcChain( *arc( aB ), chain( aA ) ) );
    case 18: return nearestCircleCircle( *circle( aA ), *circle( aB ) );
    case 19:
        if( arc( aB )->NearestPoints( *circle( aA ), pb, pa, d ) )
            best.Offer( pa, pb );

        return best;
    case 24:
        if( arc( aA )->NearestPoints( *arc( aB ), pa, pb, d ) )
            best.Offer( pa, pb );

        return best;
    default: return best;
    }
}

NEAREST_PAIR nearestSingle( const SHAPE* aA, const SHAPE* aB );

/// Every segment of every contour of the set, as a width-0 segment, against the other shape.
NEAREST_PAIR nearestPolySet( const SHAPE_POLY_SET& aSet, const SHAPE* aOther, bool aSetFirst )
{
    NEAREST_PAIR best;

    for( int i = 0; i < aSet.OutlineCount(); ++i )
    {
        for( const SHAPE_LINE_CHAIN& contour : aSet.CPolygon( i ) )
        {
            for( int j = 0; j < contour.SegmentCount(); ++j )
            {
                const SHAPE_SEGMENT segment( contour.Segment( j ), 0 );
                best.Offer( aSetFirst ? nearestSingle( &segment, aOther ) : nearestSingle( aOther, &segment ) );
            }
        }
    }

    return best;
}

NEAREST_PAIR nearestSingle( const SHAPE* aA, const SHAPE* aB )
{
    if( aA->Type() == SH_POLY_SET )
        return nearestPolySet( *static_cast<const SHAPE_POLY_SET*>( aA ), aB, true );

    if( aB->Type() == SH_POLY_SET )
        return nearestPolySet( *static_cast<const SHAPE_POLY_SET*>( aB ), aA, false );

    const int rankA = nearestRank( aA->Type() );
    const int rankB = nearestRank( aB->Type() );

    if( rankA < 0 || rankB < 0 )
        return NEAREST_PAIR();

    return rankA <= rankB ? nearestOrdered( aA, aB ) : swappedPair( nearestOrdered( aB, aA ) );
}

std::vector<const SHAPE*> nearestMembers( const SHAPE* aShape )
{
    std::vector<const SHAPE*> members;

    if( aShape->Type() == SH_COMPOUND )
        aShape->GetSubshapes( members );
    else
        members.push_back( aShape );

    return members;
}
} // namespace


bool NearestPoints( const SHAPE* aA, const SHAPE* aB, VECTOR2I& aPtA, VECTOR2I& aPtB )
{
    NEAREST_PAIR best;

    for( const SHAPE* a : nearestMembers( aA ) )
    {
        for( const SHAPE* b : nearestMembers( aB ) )
            best.Offer( nearestSingle( a, b ) );
    }

    return best.Write( aPtA, aPtB );
}
