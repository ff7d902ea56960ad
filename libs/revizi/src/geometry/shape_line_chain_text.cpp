#include <geometry/shape_line_chain.h>

#include <cmath>
#include <cstdint>
#include <sstream>


const std::string SHAPE_LINE_CHAIN::Format( bool aCplusPlus ) const
{
    std::stringstream out;
    out << "SHAPE_LINE_CHAIN( { ";

    for( size_t i = 0; i < m_points.size(); ++i )
    {
        out << "VECTOR2I( " << m_points[i].x << ", " << m_points[i].y << ")";

        if( i + 1 < m_points.size() )
            out << ", ";
    }

    out << "}, " << ( m_closed ? "true" : "false" ) << " );";
    return out.str();
}


bool SHAPE_LINE_CHAIN::Parse( std::stringstream& aStream )
{
    // A count larger than the whole text cannot be real.
    const size_t textLength = aStream.str().size();

    uint64_t pointCount = 0;
    uint64_t arcCount = 0;
    bool     closed = false;

    if( !( aStream >> pointCount ) || pointCount > textLength )
        return false;

    if( !( aStream >> closed ) )
        return false;

    if( !( aStream >> arcCount ) || arcCount > textLength )
        return false;

    std::vector<VECTOR2I>                    points;
    std::vector<std::pair<ssize_t, ssize_t>> shapes;
    std::vector<SHAPE_ARC>                   arcs;

    points.reserve( pointCount );
    shapes.reserve( pointCount );
    arcs.reserve( arcCount );

    for( uint64_t i = 0; i < pointCount; ++i )
    {
        int     x = 0;
        int     y = 0;
        int64_t arc = 0;

        if( !( aStream >> x >> y >> arc ) )
            return false;

        if( arc != SHAPE_IS_PT && ( arc < 0 || uint64_t( arc ) >= arcCount ) )
            return false;

        points.emplace_back( x, y );
        shapes.emplace_back( ssize_t( arc ), SHAPE_IS_PT );
    }

    for( uint64_t i = 0; i < arcCount; ++i )
    {
        int    cx = 0;
        int    cy = 0;
        int    sx = 0;
        int    sy = 0;
        double angle = 0.0;

        if( !( aStream >> cx >> cy >> sx >> sy >> angle ) )
            return false;

        // An arc turns at most once round; a huge sweep would never be brought into range.
        if( !std::isfinite( angle ) || std::abs( angle ) > 360.0 )
            return false;

        arcs.emplace_back( VECTOR2I( cx, cy ), VECTOR2I( sx, sy ), EDA_ANGLE( angle ), 0 );
    }

    m_points = std::move( points );
    m_shapes = std::move( shapes );
    m_arcs = std::move( arcs );
    m_closed = closed;
    m_bbox = BOX2I();

    for( const VECTOR2I& p : m_points )
        m_bbox.Merge( p );

    return true;
}
