#include <geometry/shape_poly_set.h>

#include <limits>

#include <wx/debug.h>


int SHAPE_POLY_SET::NewOutline()
{
    SHAPE_LINE_CHAIN outline;
    outline.SetClosed( true );
    m_polys.push_back( POLYGON{ outline } );
    return OutlineCount() - 1;
}


int SHAPE_POLY_SET::NewHole( int aOutline )
{
    SHAPE_LINE_CHAIN hole;
    hole.SetClosed( true );

    POLYGON& polygon = m_polys[polygonIndex( aOutline )];
    polygon.push_back( hole );
    return int( polygon.size() ) - 2;
}


int SHAPE_POLY_SET::AddOutline( const SHAPE_LINE_CHAIN& aOutline )
{
    SHAPE_LINE_CHAIN outline( aOutline );

    if( !outline.IsClosed() )
    {
        wxFAIL_MSG( wxS( "Warning: non-closed outline added to SHAPE_POLY_SET" ) );
        outline.SetClosed( true );
    }

    m_polys.push_back( POLYGON{ outline } );
    return OutlineCount() - 1;
}


int SHAPE_POLY_SET::Append( int aX, int aY, int aOutline, int aHole, bool aAllowDuplication )
{
    POLYGON&          polygon = m_polys[polygonIndex( aOutline )];
    SHAPE_LINE_CHAIN& contour = aHole < 0 ? polygon[0] : polygon[aHole + 1];

    contour.Append( aX, aY, aAllowDuplication );
    return contour.PointCount();
}


int SHAPE_POLY_SET::Append( const VECTOR2I& aP, int aOutline, int aHole )
{
    return Append( aP.x, aP.y, aOutline, aHole, false );
}


void SHAPE_POLY_SET::Append( const SHAPE_POLY_SET& aSet )
{
    m_polys.insert( m_polys.end(), aSet.m_polys.begin(), aSet.m_polys.end() );
}


int SHAPE_POLY_SET::HoleCount( int aOutline ) const
{
    return int( m_polys[polygonIndex( aOutline )].size() ) - 1;
}


bool SHAPE_POLY_SET::Collide( const SEG& aSeg, int aClearance, int* aActual, VECTOR2I* aLocation ) const
{
    int      best = std::numeric_limits<int>::max();
    VECTOR2I where;
    bool     hit = false;

    for( const POLYGON& polygon : m_polys )
    {
        // A segment starting inside the filled area touches it.
        if( polygon[0].PointInside( aSeg.A ) )
        {
            bool inHole = false;

            for( size_t h = 1; h < polygon.size(); ++h )
                inHole = inHole || polygon[h].PointInside( aSeg.A );

            if( !inHole )
            {
                if( aActual )
                    *aActual = 0;

                if( aLocation )
                    *aLocation = aSeg.A;

                return true;
            }
        }

        for( const SHAPE_LINE_CHAIN& contour : polygon )
        {
            int      actual = 0;
            VECTOR2I location;

            if( contour.Collide( aSeg, aClearance, &actual, &location ) && actual < best )
            {
                hit = true;
                best = actual;
                where = location;
            }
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


const BOX2I SHAPE_POLY_SET::BBox( int aClearance ) const
{
    BOX2I box;

    for( const POLYGON& polygon : m_polys )
    {
        for( const VECTOR2I& p : polygon[0].CPoints() )
            box.Merge( p );
    }

    if( aClearance != 0 )
        box.Inflate( aClearance );

    return box;
}


void SHAPE_POLY_SET::TransformToPolygon( SHAPE_POLY_SET& aBuffer, int aError, ERROR_LOC aErrorLoc ) const
{
    aBuffer.Append( *this );
}


void SHAPE_POLY_SET::Rotate( const EDA_ANGLE& aAngle, const VECTOR2I& aCenter )
{
    for( POLYGON& polygon : m_polys )
    {
        for( SHAPE_LINE_CHAIN& contour : polygon )
            contour.Rotate( aAngle, aCenter );
    }
}


void SHAPE_POLY_SET::Move( const VECTOR2I& aVector )
{
    for( POLYGON& polygon : m_polys )
    {
        for( SHAPE_LINE_CHAIN& contour : polygon )
            contour.Move( aVector );
    }
}
