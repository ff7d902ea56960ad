/*
 * Carries a chain into a Clipper path and builds a chain back from one, keeping track of which
 * arcs the points came from. Going out, each point's z is the index of a record in aZValueBuffer,
 * and the record names up to two arcs in aArcBuffer. Coming back, the constructor follows the same
 * route, so it needs the very buffers the z values were written against. Both buffers only grow
 * here, so several chains can share them.
 */
#include <geometry/shape_line_chain.h>

#include <limits>
#include <map>

#include <wx/debug.h>

#include <math/util.h>

#include "clamped_coord.h"




CLIPPER_PATH SHAPE_LINE_CHAIN::convertToClipper2( bool aRequiredOrientation, std::vector<ARC_Z_VALUE>& aZValueBuffer,
                                                  std::vector<SHAPE_ARC>& aArcBuffer ) const
{
    // An open chain counts as having orientation true, so it is turned round when false is asked
    // for.
    const bool orientation = !m_closed || Area( false ) >= 0.0;

    // Without arcs, turned round in place of a reversed copy.
    if( orientation != aRequiredOrientation && m_arcs.empty() )
    {
        CLIPPER_PATH path;
        path.reserve( m_points.size() );

        for( size_t i = m_points.size(); i-- > 0; )
        {
            path.push_back( { m_points[i].x, m_points[i].y, int64_t( aZValueBuffer.size() ) } );
            aZValueBuffer.emplace_back();
        }

        return path;
    }
    const SHAPE_LINE_CHAIN& input = *this;
    SHAPE_LINE_CHAIN        reversed;

    if( orientation != aRequiredOrientation )
        reversed = Reversed();

    const SHAPE_LINE_CHAIN& work = orientation == aRequiredOrientation ? input : reversed;
    const int64_t           offset = int64_t( aArcBuffer.size() );

    CLIPPER_PATH path;
    path.reserve( work.m_points.size() );

    for( size_t i = 0; i < work.m_points.size(); ++i )
    {
        const std::pair<ssize_t, ssize_t>& shapes = work.m_shapes[i];
        ARC_Z_VALUE                        record;
        // Arc numbers are shifted past the arcs already in the buffer: with 4 there, local arc 1
        // is recorded as 5, while -1 stays for no arc.
        record.m_firstArc = shapes.first >= 0 ? shapes.first + offset : -1;
        record.m_secondArc = shapes.second >= 0 ? shapes.second + offset : -1;

        path.push_back( { work.m_points[i].x, work.m_points[i].y, int64_t( aZValueBuffer.size() ) } );
        aZValueBuffer.push_back( record );
    }

    aArcBuffer.insert( aArcBuffer.end(), work.m_arcs.begin(), work.m_arcs.end() );
    return path;
}


SHAPE_LINE_CHAIN::SHAPE_LINE_CHAIN( std::span<const CLIPPER_POINT> aPath, const std::vector<ARC_Z_VALUE>& aZValueBuffer,
                                    const std::vector<SHAPE_ARC>& aArcBuffer ) :
        SHAPE_LINE_CHAIN()
{
    m_closed = true;
    m_points.reserve( aPath.size() );
    m_shapes.reserve( aPath.size() );

    std::map<int64_t, ssize_t> loaded;

    auto load = [&]( int64_t aGlobal ) -> ssize_t
    {
        if( aGlobal < 0 )
            return SHAPE_IS_PT;

        // Points of one arc share a single local copy; without the map each point would add the
        // arc again.
        auto it = loaded.find( aGlobal );

        if( it != loaded.end() )
            return it->second;

        const SHAPE_ARC& arc = aArcBuffer.at( size_t( aGlobal ) );
        const ssize_t    local = ssize_t( m_arcs.size() );
        m_arcs.push_back( arc );
        loaded.emplace( aGlobal, local );
        return local;
    };

    for( const CLIPPER_POINT& p : aPath )
    {
        const size_t before = m_points.size();
        Append( VECTOR2I( clipperCoordToInt( p.x ), clipperCoordToInt( p.y ) ) );

        // A point dropped as a duplicate takes its entry with it.
        if( m_points.size() == before )
            continue;

        // Only the low 32 bits count: a z of -1 stays negative and fails the range test, so the
        // point keeps the entry Append gave it.
        const int z = int( uint32_t( p.z ) );

        if( z >= 0 && size_t( z ) < aZValueBuffer.size() )
        {
            const ARC_Z_VALUE& record = aZValueBuffer[size_t( z )];
            const ssize_t      first = load( record.m_firstArc );
            m_shapes.back() = { first, load( record.m_secondArc ) };
        }
    }

    wxASSERT( m_shapes.size() == m_points.size() );
    fixIndicesRotation();
}
