#include <geometry/shape_collisions.h>

#include <limits>
#include <vector>

#include <geometry/shape.h>
#include <geometry/shape_poly_set.h>


namespace
{
bool isLineChainLike( const SHAPE* aShape )
{
    return aShape->Type() == SH_LINE_CHAIN || aShape->Type() == SH_SIMPLE
           || aShape->Type() == SH_POLY_SET_TRIANGLE;
}

/// A point that belongs to the shape, for the containment test.
VECTOR2I pointOf( const SHAPE* aShape )
{
    if( isLineChainLike( aShape ) )
    {
        const SHAPE_LINE_CHAIN_BASE* chain = static_cast<const SHAPE_LINE_CHAIN_BASE*>( aShape );

        if( chain->GetPointCount() > 0 )
            return chain->GetPoint( 0 );
    }

    if( aShape->Type() == SH_ARC )
        return aShape->GetStart();

    if( aShape->Type() == SH_POLY_SET )
    {
        const SHAPE_POLY_SET* set = static_cast<const SHAPE_POLY_SET*>( aShape );

        if( set->OutlineCount() > 0 && set->COutline( 0 ).PointCount() > 0 )
            return set->COutline( 0 ).CPoint( 0 );
    }

    if( aShape->Type() == SH_RECT )
        return aShape->BBox( 0 ).GetPosition();

    return aShape->BBox( 0 ).GetCenter();
}

/// aShape against every segment of aChain, and against the chain's inside when it is closed.
bool collideWithChain( const SHAPE* aShape, const SHAPE_LINE_CHAIN_BASE* aChain, int aClearance,
                       int* aActual, VECTOR2I* aLocation )
{
    const VECTOR2I inner = pointOf( aShape );

    if( aChain->IsClosed() && aChain->GetPointCount() >= 3 && aChain->PointInside( inner ) )
    {
        if( aActual )
            *aActual = 0;

        if( aLocation )
            *aLocation = inner;

        return true;
    }

    int      best = std::numeric_limits<int>::max();
    VECTOR2I where;
    bool     hit = false;

    for( size_t i = 0; i < aChain->GetSegmentCount(); ++i )
    {
        int      actual = 0;
        VECTOR2I location;

        if( aShape->Collide( aChain->GetSegment( int( i ) ), aClearance, &actual, &location ) )
        {
            hit = true;

            if( actual < best )
            {
                best = actual;
                where = location;
            }

            if( !aActual && !aLocation )
                break;
        }
    }

    if( !hit )
        return false;

    if( aActual )
        *aActual = best;

    if( aLocation )
        *aLocation = where;

    return true;
}

bool collideSingle( const SHAPE* aA, const SHAPE* aB, int aClearance, int* aActual, VECTOR2I* aLocation )
{
    if( aA->Type() == SH_NULL || aB->Type() == SH_NULL )
        return false;

    if( isLineChainLike( aB ) )
        return collideWithChain( aA, static_cast<const SHAPE_LINE_CHAIN_BASE*>( aB ), aClearance, aActual, aLocation );

    if( isLineChainLike( aA ) )
        return collideWithChain( aB, static_cast<const SHAPE_LINE_CHAIN_BASE*>( aA ), aClearance, aActual, aLocation );

    if( aB->Type() == SH_POLY_SET )
    {
        const SHAPE_POLY_SET* set = static_cast<const SHAPE_POLY_SET*>( aB );
        bool                  hit = false;
        int                   best = std::numeric_limits<int>::max();
        VECTOR2I              where;

        for( int i = 0; i < set->OutlineCount(); ++i )
        {
            for( const SHAPE_LINE_CHAIN& contour : set->CPolygon( i ) )
            {
                int      actual = 0;
                VECTOR2I location;

                if( collideWithChain( aA, &contour, aClearance, &actual, &location ) && actual < best )
                {
                    hit = true;
                    best = actual;
                    where = location;
                }
            }
        }

        if( hit && aActual )
            *aActual = best;

        if( hit && aLocation )
            *aLocation = where;

        return hit;
    }

    if( aA->Type() == SH_POLY_SET )
        return collideSingle( aB, aA, aClearance, aActual, aLocation );

    // The remaining pairs of plain shapes have no routine yet.
    return false;
}
} // namespace


bool collideShapes( const SHAPE* aA, const SHAPE* aB, int aClearance, int* aActual,
                    VECTOR2I* aLocation, VECTOR2I* aMTV )
{
    std::vector<const SHAPE*> piecesA;
    std::vector<const SHAPE*> piecesB;

    if( aA->HasSubshapes() )
        aA->GetSubshapes( piecesA );
    else
        piecesA.push_back( aA );

    if( aB->HasSubshapes() )
        aB->GetSubshapes( piecesB );
    else
        piecesB.push_back( aB );

    bool     hit = false;
    int      best = std::numeric_limits<int>::max();
    VECTOR2I where;

    for( const SHAPE* a : piecesA )
    {
        for( const SHAPE* b : piecesB )
        {
            int      actual = 0;
            VECTOR2I location;

            if( !collideSingle( a, b, aClearance, &actual, &location ) )
                continue;

            hit = true;

            if( actual < best )
            {
                best = actual;
                where = location;
            }

            if( !aActual && !aLocation && !aMTV )
                return true;
        }
    }

    if( !hit )
        return false;

    if( aActual )
        *aActual = best;

    if( aLocation )
        *aLocation = where;

    return true;
}
