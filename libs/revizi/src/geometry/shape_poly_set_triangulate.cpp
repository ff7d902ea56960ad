/*
 * Builds and stores the triangles of a polygon set, and rebuilds them after a rotation, mirroring
 * or scaling if they were valid before. The work is done on copies: arcs are cleared, holes are
 * joined into outlines by fracturing, large polygons can be cut into grid cells, and the pieces go
 * to triangulateSet, which appends to m_triangulatedPolygons. The result becomes valid together
 * with a checksum of the geometry, so a later call can return early when nothing has changed.
 */
#include <geometry/shape_poly_set.h>

#include <cmath>
#include <limits>

#include <wx/log.h>

#include <geometry/polygon_triangulation.h>
#include <math/util.h>
#include <revizi_tuning.h>


namespace
{
using TRIANGULATED_POLYGONS = std::vector<std::unique_ptr<SHAPE_POLY_SET::TRIANGULATED_POLYGON>>;

/// A cell of the partition grid is at least this long along the box's longer side.
constexpr double TRIANGULATE_CELL_SIZE = 10000000.0;

/// Triangulates every polygon of aSet (consumed) into aDest, one entry each. A polygon that
/// fails, also after one simplification of the whole set, keeps what was made of it; the others
/// are still tried. True only when every polygon was triangulated.
bool triangulateSet( SHAPE_POLY_SET& aSet, int aSourceIndex, TRIANGULATED_POLYGONS& aDest,
                     TRIANGULATED_POLYGONS* aHintData )
{
    // Hints are taken by position, so a list whose length differs from the number of outlines is
    // of no use and is dropped.
    if( aHintData && int( aHintData->size() ) != aSet.OutlineCount() )
        aHintData = nullptr;

    // An empty set counts as not done, so it never makes the triangulation valid.
    bool   allDone = aSet.OutlineCount() > 0;
    bool   retried = false;
    size_t hint = 0;

    for( int i = 0; i < aSet.OutlineCount(); )
    {
        // An entry without triangles can be left by the polygon before, or by an earlier call that
        // filled the same aDest; it goes before a new one is added.
        if( !aDest.empty() && aDest.back()->GetTriangleCount() == 0 )
            aDest.pop_back();

        // Holes that fracturing could not join would be covered by the bare outline.
        if( aSet.CPolygon( i ).size() > 1 )
        {
            allDone = false;
            ++i;
            continue;
        }

        aDest.push_back( std::make_unique<SHAPE_POLY_SET::TRIANGULATED_POLYGON>( aSourceIndex ) );

        const int64_t         distance = GetReviziTuning().m_TriangulationSimplificationDistance;
        POLYGON_TRIANGULATION tess( *aDest.back(), distance * distance );

        if( tess.TesselatePolygon( aSet.COutline( i ), aHintData ? ( *aHintData )[hint].get() : nullptr ) )
        {
            ++i;
            ++hint;
            continue;
        }

        // One retry per call: i stays where it is, so the same polygon is tried again. The
        // polygons before i have been dealt with, so simplifying starts at i. The hints go because
        // they no longer describe the changed outlines.
        if( !retried )
        {
            // The attempt is made again from the start.
            aDest.pop_back();

            const int maxError = GetReviziTuning().m_TriangulationSimplificationDistance;

            for( int p = i; p < aSet.OutlineCount(); ++p )
            {
                for( SHAPE_LINE_CHAIN& contour : aSet.Polygon( p ) )
                    contour.Simplify( maxError );
            }

            aHintData = nullptr;
            retried = true;
            continue;
        }

        allDone = false;
        ++i;
    }

    aSet.RemoveAllContours();
    return allDone;
}


/// The scratch set cut into a grid of cells, odd and even cells separately so that the pieces of
/// one pass never share an edge; each piece fractured.
SHAPE_POLY_SET partitionForTriangulation( const SHAPE_POLY_SET& aScratch )
{
    const BOX2I  box = aScratch.BBox( 0 );
    const double x0 = box.GetX();
    const double y0 = box.GetY();
    const double w = double( box.GetWidth() );
    const double h = double( box.GetHeight() );

    // A box without area cannot be divided into cells, and the ratio below would divide by zero.
    if( w == 0.0 || h == 0.0 )
        return aScratch;

    int rows;
    int columns;

    // The longer side sets the cell count and the other follows in proportion. For w = 15000000
    // and h = 30000000 there are 3 rows and floor( 0.5 * 3 ) + 1 = 2 columns, so cells measure
    // 7500000 by 10000000.
    if( w <= h )
    {
        rows = int( h / TRIANGULATE_CELL_SIZE );
        columns = int( std::floor( w / h * rows ) + 1.0 );
    }
    else
    {
        columns = int( w / TRIANGULATE_CELL_SIZE );
        rows = int( std::floor( h / w * columns ) + 1.0 );
    }

    // A longer side below the cell size gives a count of 0, and the set is returned uncut.
    if( rows <= 0 || columns <= 0 )
        return aScratch;

    SHAPE_POLY_SET evenCells;
    SHAPE_POLY_SET oddCells;

    // Borders are computed from the index, not by adding up cell sizes, so neighbouring cells get
    // exactly the same coordinate and leave no gap or overlap.
    auto cellX = [&]( int c ) { return int( c * w / columns + x0 ); };
    auto cellY = [&]( int r ) { return int( r * h / rows + y0 ); };

    for( int r = 0; r < rows; ++r )
    {
        for( int c = 0; c < columns; ++c )
        {
            SHAPE_LINE_CHAIN cell;
            cell.Append( cellX( c ), cellY( r ) );
            cell.Append( cellX( c + 1 ), cellY( r ) );
            cell.Append( cellX( c + 1 ), cellY( r + 1 ) );
            cell.Append( cellX( c ), cellY( r + 1 ) );
            cell.SetClosed( true );

            if( ( c + r ) % 2 == 0 )
                evenCells.AddOutline( cell );
            else
                oddCells.AddOutline( cell );
        }
    }

    // The intersection changes its set in place, so each pass needs its own copy of the scratch
    // set.
    SHAPE_POLY_SET odd = aScratch;
    SHAPE_POLY_SET even = aScratch;
    odd.BooleanIntersection( oddCells );
    even.BooleanIntersection( evenCells );

    for( SHAPE_POLY_SET* part : { &odd, &even } )
    {
        part->Simplify();
        part->Fracture( false );
    }

    for( int i = 0; i < even.OutlineCount(); ++i )
        odd.AddOutline( even.COutline( i ) );

    if( odd.OutlineCount() == 0 )
        return aScratch;

    return odd;
}
} // namespace


void SHAPE_POLY_SET::CacheTriangulation( bool aPartition, bool aSimplify )
{
    cacheTriangulation( aPartition, aSimplify, nullptr );
}


// Holds a non-recursive mutex to the end, so nothing called from here may come back to this method
// on the same object. aHintData may be null; it is passed on to triangulateSet.
void SHAPE_POLY_SET::cacheTriangulation( bool aPartition, bool aSimplify,
                                         std::vector<std::unique_ptr<TRIANGULATED_POLYGON>>* aHintData )
{
    std::lock_guard<std::mutex> lock( m_triangulationMutex );

    if( m_triangulationValid && m_hashValid && ComputeChecksum() == m_hash )
        return;

    // Cleared before any work starts, so that a rebuild which fails part way leaves the set marked
    // invalid and the next call tries again.
    m_triangulationValid = false;
    m_hashValid = false;
    m_triangulatedPolygons.clear();

    bool allDone;

    if( !aPartition )
    {
        SHAPE_POLY_SET scratch = CopyWithoutTriangulation();
        scratch.ClearArcs();
        scratch.Fracture( true );
        scratch.splitSelfTouchingOutlines();

        // The polygons were fractured together, so no single source index fits and the entries get
        // -1. The partitioned branch passes i instead.
        allDone = triangulateSet( scratch, -1, m_triangulatedPolygons, aHintData );

        if( !allDone )
            wxLogTrace( wxS( "triangulate" ), wxS( "Failed to triangulate polygon" ) );
    }
    else
    {
        allDone = !m_polygons.empty();

        for( int i = 0; i < OutlineCount(); ++i )
        {
            // One polygon at a time, with its holes, so that each piece can be traced back to
            // polygon i.
            SHAPE_POLY_SET scratch( COutline( i ) );

            for( int h = 0; h < HoleCount( i ); ++h )
                scratch.AddHole( CHole( i, h ), -1 );

            scratch.ClearArcs();

            bool selfIntersecting = false;

            for( int p = 0; p < scratch.OutlineCount() && !selfIntersecting; ++p )
                selfIntersecting = scratch.IsPolygonSelfIntersecting( p );

            // Simplifying is the lighter path, taken on request for a polygon with neither holes
            // nor self-intersections; the others are fractured whatever aSimplify says.
            if( scratch.HasHoles() || selfIntersecting )
            {
                scratch.Fracture( true );
                scratch.splitSelfTouchingOutlines();
            }
            else if( aSimplify )
            {
                scratch.Simplify();
            }

            SHAPE_POLY_SET pieces = partitionForTriangulation( scratch );

            if( !triangulateSet( pieces, i, m_triangulatedPolygons, aHintData ) )
            {
                wxLogTrace( wxS( "triangulate" ), wxS( "Failed to triangulate partitioned polygon %d" ), i );
                allDone = false;
            }
        }
    }

    // Valid only when nothing is missing: a failed polygon would be absent from fills and
    // collisions. What was made stays for the sub-shape views.
    if( allDone )
    {
        m_hash = ComputeChecksum();
        m_hashValid = true;
        m_triangulationValid = true;
    }
}


void SHAPE_POLY_SET::Rotate( const EDA_ANGLE& aAngle, const VECTOR2I& aCenter )
{
    for( POLYGON& polygon : m_polygons )
    {
        for( SHAPE_LINE_CHAIN& contour : polygon )
            contour.Rotate( aAngle, aCenter );
    }

    // The checksum no longer fits the moved points, so this call rebuilds the triangles. It
    // partitions whichever mode was used before. A set that was not valid is left without new
    // triangles.
    if( m_triangulationValid )
        CacheTriangulation( true, false );
}


void SHAPE_POLY_SET::Mirror( const VECTOR2I& aRef, bool aSwapY )
{
    for( POLYGON& polygon : m_polygons )
    {
        for( SHAPE_LINE_CHAIN& contour : polygon )
            contour.Mirror( aRef, aSwapY );
    }

    if( m_triangulationValid )
        CacheTriangulation( true, false );
}


void SHAPE_POLY_SET::Scale( double aXFactor, double aYFactor, const VECTOR2I& aCenter )
{
    for( POLYGON& polygon : m_polygons )
    {
        for( SHAPE_LINE_CHAIN& contour : polygon )
        {
            for( int i = 0; i < contour.PointCount(); ++i )
            {
                const VECTOR2I& p = contour.CPoint( i );
                // The offset from the centre is scaled in double, where the subtraction cannot
                // overflow: x 30 about centre 10 with factor 2 gives 20 * 2 + 10 = 50. Both
                // coordinates are ready before SetPoint changes the point that p refers to.
                const double    x = ( double( p.x ) - aCenter.x ) * aXFactor + aCenter.x;
                const double    y = aCenter.y + ( double( p.y ) - aCenter.y ) * aYFactor;
                contour.SetPoint( i, VECTOR2I( QoROUND( x ), QoROUND( y ) ) );
            }
        }
    }

    if( m_triangulationValid )
        CacheTriangulation( true, false );
}
