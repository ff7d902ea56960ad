/*
 * Builds, queries and edits a set of polygons held in m_polygons, where each polygon is a list of
 * contours with the outline first and the holes after it. Callers name a contour by outline and
 * hole number, a negative hole meaning the outline, or name a vertex by one global index that
 * ToVertexIndex() turns into polygon, contour and vertex. Hole h is therefore contour h + 1, and
 * the methods convert between the two. Adding or removing vertices, contours or polygons shifts
 * the numbers that follow, so indices taken earlier have to be looked up again.
 */
#include <geometry/shape_poly_set.h>

#include <cstdint>
#include <set>
#include <stdexcept>

#include <wx/debug.h>


namespace
{
// Shared by the methods that take a global index. As it does not return, the code after a failed
// lookup never runs with an unfilled index.
[[noreturn]] void throwNoVertex()
{
    throw std::out_of_range( "aGlobalIndex-th vertex does not exist" );
}
} // namespace


SHAPE_POLY_SET::SHAPE_POLY_SET( const SHAPE_LINE_CHAIN& aOutline ) :
        SHAPE_POLY_SET()
{
    // Takes the same path as later additions, so an open chain is closed in the stored copy.
    AddOutline( aOutline );
}


SHAPE_POLY_SET::SHAPE_POLY_SET( const POLYGON& aPolygon ) :
        SHAPE_POLY_SET()
{
    m_polygons.push_back( aPolygon );
}


// The far corners are summed as doubles and converted once. With x = 0.6 and a width of 0.6 the
// right side is 1.2, stored as 1; converting both parts first would give 0.
SHAPE_POLY_SET::SHAPE_POLY_SET( const BOX2D& aRect ) :
        SHAPE_POLY_SET()
{
    // Truncated toward zero, clamped to the coordinate range.
    auto corner = []( double aX, double aY )
    {
        return VECTOR2I( VECTOR2D( aX, aY ) );
    };

    const double x = aRect.GetX();
    const double y = aRect.GetY();
    const double w = aRect.GetWidth();
    const double h = aRect.GetHeight();

    SHAPE_LINE_CHAIN outline;
    outline.Append( corner( x, y ) );
    outline.Append( corner( x + w, y ) );
    outline.Append( corner( x + w, y + h ) );
    outline.Append( corner( x, y + h ) );
    outline.SetClosed( true );
    m_polygons.push_back( POLYGON{ outline } );
}


int SHAPE_POLY_SET::NewOutline()
{
    SHAPE_LINE_CHAIN outline;
    outline.SetClosed( true );
    m_polygons.push_back( POLYGON{ outline } );
    return OutlineCount() - 1;
}


int SHAPE_POLY_SET::NewHole( int aOutline )
{
    SHAPE_LINE_CHAIN hole;
    hole.SetClosed( true );

    POLYGON& polygon = m_polygons[polygonIndex( aOutline )];
    polygon.push_back( hole );
    // The outline takes up one place and the index starts at zero, hence the 2: the first hole
    // makes the size 2 and gets number 0.
    return int( polygon.size() ) - 2;
}


int SHAPE_POLY_SET::AddOutline( const SHAPE_LINE_CHAIN& aOutline )
{
    POLYGON polygon{ aOutline };

    if( !aOutline.IsClosed() )
    {
        // The condition is only text for the report, since the test was made above. The stored
        // copy is then closed, and the caller's chain stays as it was.
        wxFAIL_COND_MSG( "aOutline.IsClosed()", wxS( "Warning: non-closed outline added to SHAPE_POLY_SET" ) );
        polygon[0].SetClosed( true );
    }

    m_polygons.push_back( std::move( polygon ) );
    return OutlineCount() - 1;
}


int SHAPE_POLY_SET::AddHole( const SHAPE_LINE_CHAIN& aHole, int aOutline )
{
    POLYGON& polygon = m_polygons[polygonIndex( aOutline )];
    polygon.push_back( aHole );
    return int( polygon.size() ) - 2;
}


int SHAPE_POLY_SET::AddPolygon( const POLYGON& aPolygon )
{
    m_polygons.push_back( aPolygon );
    return OutlineCount() - 1;
}


// Adds to the end of aArcBuffer and keeps what it already holds.
void SHAPE_POLY_SET::CollectArcs( std::vector<SHAPE_ARC>& aArcBuffer ) const
{
    for( const POLYGON& polygon : m_polygons )
    {
        for( const SHAPE_LINE_CHAIN& contour : polygon )
            aArcBuffer.insert( aArcBuffer.end(), contour.CArcs().begin(), contour.CArcs().end() );
    }
}


bool SHAPE_POLY_SET::HasRepeatedVertices() const
{
    for( const POLYGON& polygon : m_polygons )
    {
        // A new set for each polygon: a point shared by an outline and its own hole counts as
        // repeated, one shared by two polygons does not.
        std::set<uint64_t> seen;

        for( const SHAPE_LINE_CHAIN& contour : polygon )
        {
            for( const VECTOR2I& p : contour.CPoints() )
            {
                // Both halves go through uint32_t so that a negative y is not sign-extended over
                // x: (1, -1) becomes 0x00000001FFFFFFFF.
                const uint64_t key = ( uint64_t( uint32_t( p.x ) ) << 32 ) | uint32_t( p.y );

                if( !seen.insert( key ).second )
                    return true;
            }
        }
    }

    return false;
}


// The pointer leads into m_polygons, so use it before anything adds or removes polygons or
// contours. An empty set gives null, which both callers turn into a count of 0.
SHAPE_LINE_CHAIN* SHAPE_POLY_SET::contourFor( int aOutline, int aHole )
{
    if( m_polygons.empty() )
    {
        wxASSERT_MSG( !m_polygons.empty(), wxS( "No polygon to append to" ) );
        return nullptr;
    }

    POLYGON& polygon = m_polygons[polygonIndex( aOutline )];
    return aHole < 0 ? &polygon[0] : &polygon[aHole + 1];
}


// Returns the contour's point count after the call, not the index of the new point.
int SHAPE_POLY_SET::Append( int aX, int aY, int aOutline, int aHole, bool aAllowDuplication )
{
    SHAPE_LINE_CHAIN* contour = contourFor( aOutline, aHole );

    if( !contour )
        return 0;

    contour->Append( aX, aY, aAllowDuplication );
    return contour->PointCount();
}


void SHAPE_POLY_SET::Append( const VECTOR2I& aP, int aOutline, int aHole )
{
    Append( aP.x, aP.y, aOutline, aHole, false );
}


int SHAPE_POLY_SET::Append( const SHAPE_ARC& aArc, int aOutline, int aHole, std::optional<int> aMaxError )
{
    SHAPE_LINE_CHAIN* contour = contourFor( aOutline, aHole );

    if( !contour )
        return 0;

    contour->Append( aArc, aMaxError.value_or( 1000 ) );
    return contour->PointCount();
}


void SHAPE_POLY_SET::Append( const SHAPE_POLY_SET& aSet )
{
    m_polygons.insert( m_polygons.end(), aSet.m_polygons.begin(), aSet.m_polygons.end() );
}


const VECTOR2I& SHAPE_POLY_SET::CVertex( int aIndex, int aOutline, int aHole ) const
{
    const POLYGON& polygon = m_polygons[polygonIndex( aOutline )];
    return ( aHole < 0 ? polygon[0] : polygon[aHole + 1] ).CPoint( aIndex );
}


const VECTOR2I& SHAPE_POLY_SET::CVertex( int aGlobalIndex ) const
{
    VERTEX_INDEX index;

    if( !ToVertexIndex( aGlobalIndex, index ) )
        throwNoVertex();

    return CVertex( index );
}


const VECTOR2I& SHAPE_POLY_SET::CVertex( VERTEX_INDEX aIndex ) const
{
    // Back from contour number to hole number: contour 0 becomes -1, the outline, and contour 2
    // becomes hole 1.
    return CVertex( aIndex.m_vertex, aIndex.m_polygon, aIndex.m_contour - 1 );
}


void SHAPE_POLY_SET::InsertVertex( int aGlobalIndex, const VECTOR2I& aNewVertex )
{
    if( m_polygons.empty() )
    {
        wxASSERT_MSG( !m_polygons.empty(), wxS( "No polygon to insert into" ) );
        return;
    }

    // Negative indices mean the front. From TotalVertices() upwards there is no vertex to insert
    // at, so the point goes to Append() instead: in a set of 4 vertices, index 4 is the first to
    // do so.
    if( aGlobalIndex < 0 )
        aGlobalIndex = 0;

    if( aGlobalIndex < TotalVertices() )
    {
        VERTEX_INDEX index;

        if( !ToVertexIndex( aGlobalIndex, index ) )
            throwNoVertex();

        m_polygons[index.m_polygon][index.m_contour].Insert( size_t( index.m_vertex ), aNewVertex );
    }
    else
    {
        Append( aNewVertex.x, aNewVertex.y, -1, -1, false );
    }
}


void SHAPE_POLY_SET::RemoveVertex( int aGlobalIndex )
{
    VERTEX_INDEX index;

    if( !ToVertexIndex( aGlobalIndex, index ) )
        throwNoVertex();

    RemoveVertex( index );
}


void SHAPE_POLY_SET::RemoveVertex( VERTEX_INDEX aIndex )
{
    // Removes a range of one point. The contour keeps its place in the polygon even when this was
    // its last point, so hole numbers do not move.
    m_polygons[aIndex.m_polygon][aIndex.m_contour].Remove( aIndex.m_vertex, aIndex.m_vertex );
}


void SHAPE_POLY_SET::SetVertex( int aGlobalIndex, const VECTOR2I& aPos )
{
    VERTEX_INDEX index;

    if( !ToVertexIndex( aGlobalIndex, index ) )
        throwNoVertex();

    SetVertex( index, aPos );
}


void SHAPE_POLY_SET::SetVertex( const VERTEX_INDEX& aIndex, const VECTOR2I& aPos )
{
    m_polygons[aIndex.m_polygon][aIndex.m_contour].SetPoint( aIndex.m_vertex, aPos );
}


int SHAPE_POLY_SET::HoleCount( int aOutline ) const
{
    const POLYGON& polygon = m_polygons[polygonIndex( aOutline )];
    // The test also covers a polygon without contours, which would otherwise count -1 holes.
    return polygon.size() < 2 ? 0 : int( polygon.size() ) - 1;
}


// Numbers that match no polygon or contour give 0, so callers can probe without checking first.
// The empty set is dealt with before polygonIndex() is asked.
int SHAPE_POLY_SET::VertexCount( int aOutline, int aHole ) const
{
    if( m_polygons.empty() )
        return 0;

    const int p = polygonIndex( aOutline );

    if( p < 0 || p >= OutlineCount() )
        return 0;

    const POLYGON& polygon = m_polygons[p];
    const size_t   contour = aHole < 0 ? 0 : size_t( aHole ) + 1;

    return contour < polygon.size() ? polygon[contour].PointCount() : 0;
}


// Counts the points of outlines and holes alike. InsertVertex() uses this as the limit of the
// global indices.
int SHAPE_POLY_SET::TotalVertices() const
{
    int total = 0;

    for( const POLYGON& polygon : m_polygons )
    {
        for( const SHAPE_LINE_CHAIN& contour : polygon )
            total += contour.PointCount();
    }

    return total;
}


int SHAPE_POLY_SET::PointCountWithHoles() const
{
    return TotalVertices();
}


bool SHAPE_POLY_SET::HasHoles() const
{
    for( const POLYGON& polygon : m_polygons )
    {
        if( polygon.size() > 1 )
            return true;
    }

    return false;
}


bool SHAPE_POLY_SET::IsVertexInHole( int aGlobalIdx ) const
{
    VERTEX_INDEX index;
    // An index without a vertex gives false here, where CVertex() would throw.
    return ToVertexIndex( aGlobalIdx, index ) && index.m_contour > 0;
}


int SHAPE_POLY_SET::ArcCount() const
{
    int count = 0;

    for( const POLYGON& polygon : m_polygons )
    {
        for( const SHAPE_LINE_CHAIN& contour : polygon )
            count += int( contour.ArcCount() );
    }

    return count;
}


double SHAPE_POLY_SET::Area() const
{
    double area = 0.0;

    for( const POLYGON& polygon : m_polygons )
    {
        // Holes are taken off the outline: contour areas of 100 and 6 add up to 94.
        for( size_t c = 0; c < polygon.size(); ++c )
            area += c == 0 ? polygon[c].Area() : -polygon[c].Area();
    }

    return area;
}


// aContourIdx counts contours, not holes: 1 is the first hole. Removing 0 takes away the outline
// and moves the first hole into its place.
void SHAPE_POLY_SET::RemoveContour( int aContourIdx, int aPolygonIdx )
{
    POLYGON& polygon = m_polygons[polygonIndex( aPolygonIdx )];
    polygon.erase( polygon.begin() + aContourIdx );
}


// aIdx is used as it is, without polygonIndex(), so it must be a valid position.
void SHAPE_POLY_SET::DeletePolygon( int aIdx )
{
    m_polygons.erase( m_polygons.begin() + aIdx );
}


// Compares each point with the one after it, and a contour's last point with its first. In A, A,
// B, A the points 0 and 3 are marked, leaving A, B. A contour with a single point ends where it
// starts and loses that point too.
int SHAPE_POLY_SET::RemoveNullSegments()
{
    if( m_polygons.empty() )
        return 0;

    std::vector<VERTEX_INDEX> doomed;
    CONST_ITERATOR            it = CIterateWithHoles();
    VECTOR2I                  contourStart = it ? *it : VECTOR2I();

    while( it )
    {
        const VECTOR2I     start = *it;
        // Taken before the iterator advances, as it is the segment's starting point that gets
        // removed.
        const VERTEX_INDEX index = it.GetIndex();
        VECTOR2I           end;

        if( it.IsEndOfContour() )
        {
            end = contourStart;
            it.Advance();

            if( it )
                contourStart = *it;
        }
        else
        {
            it.Advance();

            if( !it )
            {
                wxFAIL_COND_MSG( "iterator", wxS( "Invalid polygon.  Reached end without noticing.  Please report this error" ) );
                return int( doomed.size() );
            }

            end = *it;
        }

        if( start == end )
            doomed.push_back( index );
    }

    // From the back, so that the indices still waiting stay valid: removing point 0 first would
    // turn point 3 into point 2.
    for( auto it = doomed.rbegin(); it != doomed.rend(); ++it )
        RemoveVertex( *it );

    return int( doomed.size() );
}


void SHAPE_POLY_SET::ClearArcs()
{
    for( POLYGON& polygon : m_polygons )
    {
        for( SHAPE_LINE_CHAIN& contour : polygon )
            contour.ClearArcs();
    }
}


// Each contour is simplified by itself; overlapping contours are not merged here.
void SHAPE_POLY_SET::SimplifyOutlines( int aMaxError )
{
    for( POLYGON& polygon : m_polygons )
    {
        for( SHAPE_LINE_CHAIN& contour : polygon )
            contour.Simplify( aMaxError );
    }
}


// aLastPolygon is not included: Subset( 1, 3 ) copies polygons 1 and 2. Only the polygons are
// copied, not their triangulation.
SHAPE_POLY_SET SHAPE_POLY_SET::Subset( int aFirstPolygon, int aLastPolygon ) const
{
    SHAPE_POLY_SET subset;

    for( int i = aFirstPolygon; i < aLastPolygon; ++i )
        subset.m_polygons.push_back( m_polygons[i] );

    return subset;
}


void SHAPE_POLY_SET::Move( const VECTOR2I& aVector )
{
    for( POLYGON& polygon : m_polygons )
    {
        for( SHAPE_LINE_CHAIN& contour : polygon )
            contour.Move( aVector );
    }

    // The triangles hold positions of their own and must shift by the same vector to keep matching
    // the contours.
    for( std::unique_ptr<TRIANGULATED_POLYGON>& entry : m_triangulatedPolygons )
        entry->Move( aVector );

    // Comes last, when contours and triangles have reached their new positions.
    UpdateChecksum();
}
