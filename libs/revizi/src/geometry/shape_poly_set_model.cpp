/*
 * Manages the set's contours together with a cached triangulation of them, and converts between
 * global and per-contour vertex numbers. The cache counts as current only while its flag, its hash
 * flag and a fresh checksum of the contours all agree, so a change to the points is noticed even
 * if nobody clears the flag. Copying carries the triangles over only when they are current, while
 * moving hands them over as they are. Triangles refer to their parent's vertex list, so copies
 * must be tied to the new parent.
 */
#include <geometry/shape_poly_set.h>

#include <algorithm>

#include <murmurhash.h>
#include <wx/debug.h>


const BOX2I SHAPE_POLY_SET::TRIANGULATED_POLYGON::TRI::BBox( int aClearance ) const
{
    const VECTOR2I a = GetPoint( 0 );
    const VECTOR2I b = GetPoint( 1 );
    const VECTOR2I c = GetPoint( 2 );

    const int minX = std::min( { a.x, b.x, c.x } );
    const int minY = std::min( { a.y, b.y, c.y } );
    const int maxX = std::max( { a.x, b.x, c.x } );
    const int maxY = std::max( { a.y, b.y, c.y } );

    // The size is computed in 64 bits because the span of two ints may not fit in one: from
    // -2000000000 to 2000000000 it is 4000000000.
    BOX2I box( VECTOR2I( minX, minY ), VECTOR2L( int64_t( maxX ) - minX, int64_t( maxY ) - minY ) );

    if( aClearance != 0 )
        box.Inflate( aClearance );

    return box;
}


// A triangle stores three indices into its parent's vertex list, not points, so it is usable only
// while m_parent points to a live parent.
const VECTOR2I SHAPE_POLY_SET::TRIANGULATED_POLYGON::TRI::GetPoint( int aIndex ) const
{
    switch( aIndex )
    {
    case 0: return m_parent->m_vertices[m_vertexA];
    case 1: return m_parent->m_vertices[m_vertexB];
    case 2: return m_parent->m_vertices[m_vertexC];
    default: wxFAIL_COND_MSG( "false", (const char*) nullptr ); return VECTOR2I( 0, 0 );
    }
}


const SEG SHAPE_POLY_SET::TRIANGULATED_POLYGON::TRI::GetSegment( int aIndex ) const
{
    switch( aIndex )
    {
    case 0: return SEG( GetPoint( 0 ), GetPoint( 1 ) );
    case 1: return SEG( GetPoint( 1 ), GetPoint( 2 ) );
    case 2: return SEG( GetPoint( 2 ), GetPoint( 0 ) );
    default: wxFAIL_COND_MSG( "false", (const char*) nullptr ); return SEG( VECTOR2I( 0, 0 ), VECTOR2I( 0, 0 ) );
    }
}


SHAPE_POLY_SET::TRIANGULATED_POLYGON::TRIANGULATED_POLYGON( const TRIANGULATED_POLYGON& aOther ) :
        m_sourcePolygon( aOther.m_sourcePolygon ),
        m_triangles( aOther.m_triangles ),
        m_vertices( aOther.m_vertices )
{
    // The copied triangles still point to aOther; without this they would read its vertices, even
    // after it is destroyed.
    for( TRI& tri : m_triangles )
        tri.m_parent = this;
}


SHAPE_POLY_SET::TRIANGULATED_POLYGON&
SHAPE_POLY_SET::TRIANGULATED_POLYGON::operator=( const TRIANGULATED_POLYGON& aOther )
{
    m_sourcePolygon = aOther.m_sourcePolygon;
    m_triangles = aOther.m_triangles;
    m_vertices = aOther.m_vertices;

    for( TRI& tri : m_triangles )
        tri.m_parent = this;

    return *this;
}


// Moving the shared vertices moves every triangle, since the triangles hold only indices.
void SHAPE_POLY_SET::TRIANGULATED_POLYGON::Move( const VECTOR2I& aVector )
{
    for( VECTOR2I& p : m_vertices )
        p += aVector;
}


SHAPE_POLY_SET::SHAPE_POLY_SET() :
        SHAPE( SH_POLY_SET )
{
}


SHAPE_POLY_SET::SHAPE_POLY_SET( const SHAPE_POLY_SET& aOther ) :
        SHAPE( aOther.m_type ),
        m_polygons( aOther.m_polygons )
{
    // Stale triangles are not copied; the new set then has the contours alone. The check hashes
    // all points of aOther, so copying a triangulated set costs more than the copy itself.
    if( aOther.IsTriangulationUpToDate() )
    {
        for( const std::unique_ptr<TRIANGULATED_POLYGON>& entry : aOther.m_triangulatedPolygons )
            m_triangulatedPolygons.push_back( std::make_unique<TRIANGULATED_POLYGON>( *entry ) );

        m_hash = aOther.m_hashValid ? aOther.m_hash : aOther.ComputeChecksum();
        m_hashValid = true;
        m_triangulationValid = true;
    }
}


// Takes only the type and the contours, which spares both the checksum and the copying of
// triangles.
SHAPE_POLY_SET::SHAPE_POLY_SET( const SHAPE_POLY_SET& aOther, DROP_TRIANGULATION_FLAG ) :
        SHAPE( aOther.m_type ),
        m_polygons( aOther.m_polygons )
{
}


// The triangulation entries are held by pointer, so they keep their addresses when the vector
// moves and their triangles' m_parent stays right without being reset.
SHAPE_POLY_SET::SHAPE_POLY_SET( SHAPE_POLY_SET&& aOther ) noexcept :
        SHAPE( aOther.m_type ),
        m_polygons( std::move( aOther.m_polygons ) ),
        m_triangulatedPolygons( std::move( aOther.m_triangulatedPolygons ) ),
        m_triangulationValid( aOther.m_triangulationValid.load() ),
        m_hash( aOther.m_hash ),
        m_hashValid( aOther.m_hashValid )
{
    aOther.m_polygons.clear();
    aOther.m_triangulatedPolygons.clear();
}


SHAPE_POLY_SET::~SHAPE_POLY_SET() = default;


SHAPE_POLY_SET& SHAPE_POLY_SET::operator=( const SHAPE_POLY_SET& aOther )
{
    // Without this test, clearing the triangles below would also empty the source.
    if( this == &aOther )
        return *this;

    m_type = aOther.m_type;
    m_polygons = aOther.m_polygons;
    // Must come before copyTriangulationFrom(), which appends and would otherwise leave the old
    // entries in front.
    m_triangulatedPolygons.clear();

    if( aOther.IsTriangulationUpToDate() )
    {
        copyTriangulationFrom( aOther );
        m_hash = aOther.m_hash;
        m_hashValid = aOther.m_hashValid;
        m_triangulationValid = aOther.m_triangulationValid.load();
    }
    else
    {
        m_hashValid = false;
        m_hash = CHECKSUM();
        m_triangulationValid = false;
    }

    return *this;
}


SHAPE_POLY_SET& SHAPE_POLY_SET::operator=( SHAPE_POLY_SET&& aOther ) noexcept
{
    if( this == &aOther )
        return *this;

    m_type = aOther.m_type;
    m_polygons = std::move( aOther.m_polygons );
    m_triangulatedPolygons = std::move( aOther.m_triangulatedPolygons );
    // Move assignment leaves a vector in an unspecified state, so the source is emptied
    // explicitly.
    aOther.m_polygons.clear();
    aOther.m_triangulatedPolygons.clear();
    m_hash = aOther.m_hash;
    m_hashValid = aOther.m_hashValid;
    m_triangulationValid = aOther.m_triangulationValid.load();
    return *this;
}


void SHAPE_POLY_SET::copyTriangulationFrom( const SHAPE_POLY_SET& aOther )
{
    for( const std::unique_ptr<TRIANGULATED_POLYGON>& entry : aOther.m_triangulatedPolygons )
        m_triangulatedPolygons.push_back( std::make_unique<TRIANGULATED_POLYGON>( *entry ) );
}


// The counts are hashed along with the points so that the same points split differently into
// contours or polygons give different input. Negative coordinates enter as their two's complement
// bits.
SHAPE_POLY_SET::CHECKSUM SHAPE_POLY_SET::ComputeChecksum() const
{
    // Little-endian 32-bit words: the counts, then every point's x and y.
    std::vector<uint8_t> bytes;

    auto word = [&]( uint32_t aValue )
    {
        for( int shift = 0; shift < 32; shift += 8 )
            bytes.push_back( uint8_t( aValue >> shift ) );
    };

    word( uint32_t( m_polygons.size() ) );

    for( const POLYGON& polygon : m_polygons )
    {
        word( uint32_t( polygon.size() ) );

        for( const SHAPE_LINE_CHAIN& contour : polygon )
        {
            word( uint32_t( contour.PointCount() ) );

            for( const VECTOR2I& p : contour.CPoints() )
            {
                word( uint32_t( p.x ) );
                word( uint32_t( p.y ) );
            }
        }
    }

    uint64_t out[2] = { 0, 0 };
    lmmh_x64_128( bytes.data(), unsigned( bytes.size() ), 0x68AF835D, out );
    return CHECKSUM{ out[0], out[1] };
}


// Storing the present checksum declares the cached triangles to match the present contours, so
// call it only when they do; otherwise IsTriangulationUpToDate() would accept stale triangles.
SHAPE_POLY_SET::CHECKSUM SHAPE_POLY_SET::UpdateChecksum()
{
    m_hash = ComputeChecksum();
    m_hashValid = true;
    return m_hash;
}


bool SHAPE_POLY_SET::IsTriangulationUpToDate() const
{
    if( !m_triangulationValid )
        return false;

    if( !m_hashValid )
        return false;

    // This walks every point on each call, which is why the two cheap flags are tested first.
    return ComputeChecksum() == m_hash;
}


size_t SHAPE_POLY_SET::SubshapeCount() const
{
    size_t count = 0;

    for( const std::unique_ptr<TRIANGULATED_POLYGON>& entry : m_triangulatedPolygons )
        count += entry->GetTriangleCount();

    return count;
}


// Appends raw pointers to triangles that the set still owns. They must not be used once the
// triangulation is cleared or rebuilt.
void SHAPE_POLY_SET::GetSubshapes( std::vector<const SHAPE*>& aSubshapes ) const
{
    aSubshapes.reserve( SubshapeCount() );

    for( const std::unique_ptr<TRIANGULATED_POLYGON>& entry : m_triangulatedPolygons )
    {
        for( const TRIANGULATED_POLYGON::TRI& tri : entry->Triangles() )
            aSubshapes.push_back( &tri );
    }
}


void SHAPE_POLY_SET::RemoveAllContours()
{
    m_polygons.clear();
    m_triangulatedPolygons.clear();
    // The hash may stay as it is, because this flag alone makes IsTriangulationUpToDate() return
    // false.
    m_triangulationValid = false;
}


// aIdx must name an existing polygon, as it is not checked. With aUpdateHash false the old hash
// stays, so the cache no longer matches the contours and counts as stale, although its entries
// have been renumbered.
void SHAPE_POLY_SET::DeletePolygonAndTriangulation( int aIdx, bool aUpdateHash )
{
    m_polygons.erase( m_polygons.begin() + aIdx );

    if( !m_triangulationValid )
        return;

    bool wholeSetEntries = false;

    // Going backwards keeps the positions still to be visited unchanged by an erase. With sources
    // 0, 1 and 2 and aIdx 1, the middle entry goes and source 2 becomes 1.
    for( int i = int( m_triangulatedPolygons.size() ) - 1; i >= 0; --i )
    {
        TRIANGULATED_POLYGON& entry = *m_triangulatedPolygons[i];

        if( entry.GetSourcePolygon() == aIdx )
            m_triangulatedPolygons.erase( m_triangulatedPolygons.begin() + i );
        else if( entry.GetSourcePolygon() > aIdx )
            entry.SetSourcePolygon( entry.GetSourcePolygon() - 1 );
        else if( entry.GetSourcePolygon() < 0 )
            wholeSetEntries = true;
    }

    // Entries made from the whole set still hold the deleted polygon's triangles: they stay
    // stale until the cache is rebuilt.
    if( aUpdateHash && !wholeSetEntries )
        UpdateChecksum();
}


// Walks the contours in storage order, with base as the number of vertices already passed. With
// contours of 4 and 3 points in polygon 0, global index 5 gives contour 1, vertex 1. An index past
// the last vertex returns false and leaves aRelativeIndices untouched.
bool SHAPE_POLY_SET::ToVertexIndex( int aGlobalIndex, VERTEX_INDEX& aRelativeIndices ) const
{
    if( aGlobalIndex < 0 )
        return false;

    int base = 0;

    for( int p = 0; p < OutlineCount(); ++p )
    {
        const POLYGON& polygon = m_polygons[p];

        for( int c = 0; c < int( polygon.size() ); ++c )
        {
            const int count = polygon[c].PointCount();

            if( aGlobalIndex < base + count )
            {
                aRelativeIndices = { p, c, aGlobalIndex - base };
                return true;
            }

            base += count;
        }
    }

    return false;
}


bool SHAPE_POLY_SET::ToGlobalIndex( VERTEX_INDEX aRelativeIndices, int& aGlobalIdx ) const
{
    // As unsigned values, negative polygon and contour indices become huge, so the single
    // upper-bound test rejects them too.
    const unsigned polygonIdx = unsigned( aRelativeIndices.m_polygon );
    const unsigned contourIdx = unsigned( aRelativeIndices.m_contour );

    if( polygonIdx >= m_polygons.size() )
        return false;

    const POLYGON& polygon = m_polygons[polygonIdx];

    if( contourIdx >= polygon.size() )
        return false;

    if( aRelativeIndices.m_vertex >= polygon[contourIdx].PointCount() )
        return false;

    int global = 0;

    for( unsigned p = 0; p < polygonIdx; ++p )
    {
        for( const SHAPE_LINE_CHAIN& contour : m_polygons[p] )
            global += contour.PointCount();
    }

    for( unsigned c = 0; c < contourIdx; ++c )
        global += polygon[c].PointCount();

    aGlobalIdx = global + aRelativeIndices.m_vertex;
    return true;
}


// Neighbours wrap around within the vertex's own contour and never lead into another one. In a
// closed contour of 4 points, vertex 0 has neighbours 3 and 1, and vertex 3 has 2 and 0; the
// results are then converted to global indices.
bool SHAPE_POLY_SET::GetNeighbourGlobalIndices( int aGlobalIndex, int* aPrevious, int* aNext ) const
{
    VERTEX_INDEX index;

    if( !ToVertexIndex( aGlobalIndex, index ) )
        return false;

    const SHAPE_LINE_CHAIN& contour = m_polygons[index.m_polygon][index.m_contour];
    const int               v = index.m_vertex;
    const int               s = contour.IsClosed() ? contour.PointCount() : contour.PointCount() - 1;
    int                     previous = v - 1;
    int                     next = v + 1;

    if( s > 0 )
    {
        if( v == 0 )
        {
            previous = s - 1;
            next = 1;
        }
        else if( v == s || v + 1 == s )
        {
            next = 0;
        }
    }

    // Either output pointer may be null when the caller wants just one neighbour. A neighbour that
    // cannot be converted is reported as 0, while the method still returns true.
    auto convert = [&]( int aVertex, int* aOut )
    {
        if( !aOut )
            return;

        if( !ToGlobalIndex( { index.m_polygon, index.m_contour, aVertex }, *aOut ) )
            *aOut = 0;
    };

    convert( previous, aPrevious );
    convert( next, aNext );
    return true;
}
