#include <geometry/shape_line_chain.h>

#include <algorithm>
#include <limits>

#include <wx/debug.h>

#include <geometry/shape_poly_set.h>
#include <trigo.h>


SHAPE_LINE_CHAIN::SHAPE_LINE_CHAIN() :
        SHAPE_LINE_CHAIN_BASE( SH_LINE_CHAIN ),
        m_closed( false ),
        m_width( 0 )
{
}


SHAPE_LINE_CHAIN::SHAPE_LINE_CHAIN( const std::vector<VECTOR2I>& aPoints, bool aClosed ) :
        SHAPE_LINE_CHAIN()
{
    m_points.reserve( aPoints.size() );
    m_shapes.reserve( aPoints.size() );

    for( const VECTOR2I& p : aPoints )
        Append( p, true );

    SetClosed( aClosed );
}


SHAPE_LINE_CHAIN::SHAPE_LINE_CHAIN( const SHAPE_LINE_CHAIN& aOther ) = default;
SHAPE_LINE_CHAIN& SHAPE_LINE_CHAIN::operator=( const SHAPE_LINE_CHAIN& aOther ) = default;
SHAPE_LINE_CHAIN::~SHAPE_LINE_CHAIN() = default;


SHAPE* SHAPE_LINE_CHAIN::Clone() const
{
    return new SHAPE_LINE_CHAIN( *this );
}


void SHAPE_LINE_CHAIN::Append( const VECTOR2I& aP, bool aAllowDuplication )
{
    if( m_points.empty() )
        m_bbox = BOX2I( aP, VECTOR2L( 0, 0 ) );
    else if( !aAllowDuplication && m_points.back() == aP )
        return;

    m_points.push_back( aP );
    m_shapes.emplace_back( SHAPE_IS_PT, SHAPE_IS_PT );
    m_bbox.Merge( aP );
}


void SHAPE_LINE_CHAIN::Append( const SHAPE_ARC& aArc, int aMaxError )
{
    SHAPE_LINE_CHAIN polyline = aArc.ToPolyline( aMaxError );

    if( polyline.PointCount() == 0 )
        return;

    ssize_t arcIndex = ssize_t( m_arcs.size() );
    m_arcs.push_back( aArc );

    for( int i = 0; i < polyline.PointCount(); ++i )
    {
        const VECTOR2I& p = polyline.CPoint( i );

        // The first point meets the chain's last one: that point now belongs to the arc too.
        if( i == 0 && !m_points.empty() && m_points.back() == p )
        {
            std::pair<ssize_t, ssize_t>& last = m_shapes.back();

            if( last.first == SHAPE_IS_PT )
                last.first = arcIndex;
            else
                last.second = arcIndex;

            continue;
        }

        if( m_points.empty() )
            m_bbox = BOX2I( p, VECTOR2L( 0, 0 ) );

        m_points.push_back( p );
        m_shapes.emplace_back( arcIndex, SHAPE_IS_PT );
        m_bbox.Merge( p );
    }
}


void SHAPE_LINE_CHAIN::Clear()
{
    m_points.clear();
    m_shapes.clear();
    m_arcs.clear();
    m_closed = false;
    m_bbox = BOX2I();
}


void SHAPE_LINE_CHAIN::SetClosed( bool aClosed )
{
    m_closed = aClosed;
    mergeClosingPoint();
}


void SHAPE_LINE_CHAIN::mergeClosingPoint()
{
    if( m_closed )
    {
        if( m_points.size() < 2 || m_points.front() != m_points.back() )
            return;

        // An arc that ended on the dropped point now ends on the first one.
        std::pair<ssize_t, ssize_t> last = m_shapes.back();
        std::pair<ssize_t, ssize_t>& first = m_shapes.front();

        if( last.first != SHAPE_IS_PT && last.first != first.first )
        {
            if( first.first == SHAPE_IS_PT )
                first.first = last.first;
            else
                first.second = last.first;
        }

        m_points.pop_back();
        m_shapes.pop_back();
        return;
    }

    // Open again: a first point shared by two arcs gets its closing point back.
    if( !m_points.empty() && m_shapes.front().second != SHAPE_IS_PT )
    {
        m_points.push_back( m_points.front() );
        m_shapes.emplace_back( m_shapes.front().second, SHAPE_IS_PT );
        m_shapes.front().second = SHAPE_IS_PT;
    }
}


const VECTOR2I& SHAPE_LINE_CHAIN::CPoint( int aIndex ) const
{
    int n = PointCount();

    if( aIndex < 0 )
        aIndex += n;
    else if( aIndex >= n )
        aIndex -= n;

    return m_points[aIndex];
}


const VECTOR2I SHAPE_LINE_CHAIN::GetPoint( int aIndex ) const
{
    return CPoint( aIndex );
}


int SHAPE_LINE_CHAIN::SegmentCount() const
{
    int n = PointCount();
    return std::max( 0, m_closed ? n : n - 1 );
}


SEG SHAPE_LINE_CHAIN::Segment( int aIndex ) const
{
    int segCount = SegmentCount();

    if( aIndex < 0 )
        aIndex += segCount;

    if( !( aIndex < segCount && aIndex >= 0 ) )
    {
        wxASSERT( aIndex < segCount && aIndex >= 0 );
        VECTOR2I last = m_points.empty() ? VECTOR2I( 0, 0 ) : m_points.back();
        return SEG( last, last, -1 );
    }

    int next = aIndex + 1 < PointCount() ? aIndex + 1 : 0;
    return SEG( m_points[aIndex], m_points[next], aIndex );
}


bool SHAPE_LINE_CHAIN::Collide( const SEG& aSeg, int aClearance, int* aActual, VECTOR2I* aLocation ) const
{
    for( const SHAPE_ARC& arc : m_arcs )
        wxASSERT_MSG( arc.GetWidth() == 0, wxS( "Invalid arc width - should be zero" ) );

    int64_t  best = std::numeric_limits<int64_t>::max();
    VECTOR2I nearest;

    for( int i = 0; i < SegmentCount(); ++i )
    {
        SEG      s = Segment( i );
        VECTOR2I onChain;
        VECTOR2I onSeg;
        int64_t  distSq;

        s.NearestPoints( aSeg, onChain, onSeg, distSq );

        if( distSq < best )
        {
            best = distSq;
            nearest = onChain;
        }

        if( best == 0 )
            break;
    }

    if( best == std::numeric_limits<int64_t>::max() )
        return false;

    if( best != 0 && best >= int64_t( aClearance ) * aClearance )
        return false;

    if( aActual )
        *aActual = int( std::min<int64_t>( isqrt( best ), std::numeric_limits<int>::max() ) );

    if( aLocation )
        *aLocation = nearest;

    return true;
}


const BOX2I SHAPE_LINE_CHAIN::BBox( int aClearance ) const
{
    BOX2I box;

    for( const VECTOR2I& p : m_points )
        box.Merge( p );

    int64_t grow = int64_t( aClearance ) + m_width;

    if( grow != 0 )
        box.Inflate( int( std::clamp<int64_t>( grow, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() ) ) );

    return box;
}


void SHAPE_LINE_CHAIN::TransformToPolygon( SHAPE_POLY_SET& aBuffer, int aError, ERROR_LOC aErrorLoc ) const
{
    aBuffer.AddOutline( *this );
}


void SHAPE_LINE_CHAIN::Rotate( const EDA_ANGLE& aAngle, const VECTOR2I& aCenter )
{
    for( VECTOR2I& p : m_points )
        RotatePoint( p, aCenter, aAngle );

    for( SHAPE_ARC& arc : m_arcs )
        arc.Rotate( aAngle, aCenter );

    if( !m_points.empty() )
    {
        m_bbox = BOX2I();

        for( const VECTOR2I& p : m_points )
            m_bbox.Merge( p );
    }
}


void SHAPE_LINE_CHAIN::Move( const VECTOR2I& aVector )
{
    for( VECTOR2I& p : m_points )
        p += aVector;

    for( SHAPE_ARC& arc : m_arcs )
        arc.Move( aVector );

    if( m_bbox.IsValid() )
        m_bbox.SetOrigin( m_bbox.GetPosition() + aVector );
}
