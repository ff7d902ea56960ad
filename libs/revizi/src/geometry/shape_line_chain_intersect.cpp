#include <geometry/shape_line_chain.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <geometry/circle.h>
#include <trigo.h>


namespace
{
struct SEG_RANGE
{
    int min_x;
    int max_x;
    int min_y;
    int max_y;
    int index;
};


bool collinearTo( const SEG& aOurs, const VECTOR2I& aP )
{
    const VECTOR2I& a = aOurs.A;
    const VECTOR2I& b = aOurs.B;
    int64_t v = ( int64_t( a.y ) - b.y ) * ( int64_t( aP.x ) - a.x )
                + ( int64_t( b.x ) - a.x ) * ( int64_t( aP.y ) - a.y );
    return v >= -1 && v <= 1;
}
} // namespace


int SHAPE_LINE_CHAIN::Intersect( const SHAPE_LINE_CHAIN& aChain, std::vector<INTERSECTION>& aIp,
                                 bool aExcludeColinearAndTouching, BOX2I* aChainBBox ) const
{
    const int s = SegmentCount();
    const int t = aChain.SegmentCount();

    if( s == 0 || t == 0 )
        return 0;

    const BOX2I bb_other = aChainBBox ? *aChainBBox : aChain.BBox( 0 );

    thread_local std::vector<SEG>       theirs;
    thread_local std::vector<SEG_RANGE> ranges;

    theirs.resize( t );
    ranges.resize( t );

    for( int i = 0; i < t; ++i )
    {
        theirs[i] = aChain.Segment( i );
        const SEG& g = theirs[i];
        ranges[i] = { std::min( g.A.x, g.B.x ), std::max( g.A.x, g.B.x ), std::min( g.A.y, g.B.y ),
                      std::max( g.A.y, g.B.y ), i };
    }

    std::sort( ranges.begin(), ranges.end(),
               []( const SEG_RANGE& a, const SEG_RANGE& b ) { return a.min_x < b.min_x; } );

    const int64_t oMinX = bb_other.GetX();
    const int64_t oMinY = bb_other.GetY();
    const int64_t oMaxX = oMinX + bb_other.GetWidth();
    const int64_t oMaxY = oMinY + bb_other.GetHeight();

    for( int j = 0; j < s; ++j )
    {
        const SEG a = Segment( j );
        const int minX = std::min( a.A.x, a.B.x );
        const int maxX = std::max( a.A.x, a.B.x );
        const int minY = std::min( a.A.y, a.B.y );
        const int maxY = std::max( a.A.y, a.B.y );

        if( maxX < oMinX || minX > oMaxX || maxY < oMinY || minY > oMaxY )
            continue;

        auto end = std::upper_bound( ranges.begin(), ranges.end(), maxX,
                                     []( int v, const SEG_RANGE& r ) { return v < r.min_x; } );

        for( auto it = ranges.begin(); it != end; ++it )
        {
            if( it->max_x < minX || it->max_y < minY || maxY < it->min_y )
                continue;

            const int  u = it->index;
            const SEG& b = theirs[u];

            auto record = [&]( const VECTOR2I& aP, int aOur, int aTheir, bool aCornerOur,
                               bool aCornerTheir )
            {
                INTERSECTION is;
                is.p = aP;
                is.index_our = aOur;
                is.index_their = aTheir;
                is.is_corner_our = aCornerOur;
                is.is_corner_their = aCornerTheir;
                is.valid = true;
                aIp.push_back( is );
            };

            if( !aExcludeColinearAndTouching && collinearTo( a, b.A ) && collinearTo( a, b.B ) )
            {
                if( a.Contains( b.A ) )
                    record( b.A, j, u, false, true );

                if( a.Contains( b.B ) )
                    record( b.B, j, u + 1, false, true );

                if( b.Contains( a.A ) )
                    record( a.A, j, u, true, false );

                if( b.Contains( a.B ) )
                    record( a.B, j + 1, u, true, false );
            }
            else if( std::optional<VECTOR2I> p = a.Intersect( b ) )
            {
                int  our = j;
                int  their = u;
                bool cornerOur = false;
                bool cornerTheir = false;

                if( *p == a.A )
                    cornerOur = true;

                if( *p == a.B )
                {
                    cornerOur = true;
                    our = j + 1;
                }

                if( *p == b.A )
                    cornerTheir = true;

                if( *p == b.B )
                {
                    cornerTheir = true;
                    their = u + 1;
                }

                record( *p, our, their, cornerOur, cornerTheir );
            }
        }
    }

    return int( aIp.size() );
}


bool SHAPE_LINE_CHAIN::Intersects( const SHAPE_LINE_CHAIN& aChain ) const
{
    std::vector<INTERSECTION> dummy;
    return Intersect( aChain, dummy ) != 0;
}


const std::optional<INTERSECTION> SHAPE_LINE_CHAIN::FindSelfIntersection() const
{
    const int s = SegmentCount();

    if( s <= 1 )
        return std::nullopt;

    auto answer = []( const VECTOR2I& aP, int aOur, int aTheir )
    {
        INTERSECTION is;
        is.p = aP;
        is.index_our = aOur;
        is.index_their = aTheir;
        return std::optional<INTERSECTION>( is );
    };

    for( int i = 0; i + 1 < s; ++i )
    {
        const SEG     si = Segment( i );
        const int64_t minX = int64_t( std::min( si.A.x, si.B.x ) ) - 2;
        const int64_t maxX = int64_t( std::max( si.A.x, si.B.x ) ) + 2;
        const int64_t minY = int64_t( std::min( si.A.y, si.B.y ) ) - 2;
        const int64_t maxY = int64_t( std::max( si.A.y, si.B.y ) ) + 2;

        for( int j = i + 1; j < s; ++j )
        {
            const SEG sj = Segment( j );

            if( std::max( sj.A.x, sj.B.x ) < minX || std::min( sj.A.x, sj.B.x ) > maxX
                || std::max( sj.A.y, sj.B.y ) < minY || std::min( sj.A.y, sj.B.y ) > maxY )
            {
                continue;
            }

            if( j != i + 1 && si.Contains( sj.A ) )
                return answer( sj.A, i, j );

            if( si.Contains( sj.B ) && !( m_closed && i == 0 && j == s - 1 ) )
                return answer( sj.B, i, j );

            if( std::optional<VECTOR2I> p = si.Intersect( sj, true ) )
                return answer( *p, i, j );
        }
    }

    return std::nullopt;
}


void SHAPE_LINE_CHAIN::Simplify( int aMaxError )
{
    const int n = int( m_points.size() );

    if( n <= 2 )
        return;

    std::vector<VECTOR2I>                    points;
    std::vector<std::pair<ssize_t, ssize_t>> shapes;

    auto keep = [&]( int aIndex )
    {
        points.push_back( m_points[aIndex] );
        shapes.push_back( m_shapes[aIndex] );
    };

    auto plain = [&]( int aIndex ) { return m_shapes[aIndex].first == SHAPE_IS_PT; };

    int i = 0;

    while( i < n )
    {
        keep( i );

        if( !m_closed && i == n - 2 )
            break;

        int j = ( i + 2 ) % n;

        if( j == i )
        {
            ++i;
            continue;
        }

        while( j != i && ( m_closed || j > i ) )
        {
            bool holds = plain( i ) && plain( j );

            for( int k = ( i + 1 ) % n; holds && k != j; k = ( k + 1 ) % n )
                holds = plain( k ) && TestSegmentHit( m_points[k], m_points[i], m_points[j], aMaxError );

            if( !holds )
                break;

            j = ( j + 1 ) % n;
        }

        if( j == ( i + 2 ) % n )
        {
            ++i;
            continue;
        }

        const int m = ( j + n - 1 ) % n;

        if( m <= i )
            break;

        i = m;
    }

    if( points.size() == 1 || ( !m_closed && points.back() != m_points[n - 1] ) )
    {
        points.push_back( m_points[n - 1] );
        shapes.push_back( m_shapes[n - 1] );
    }

    m_points = std::move( points );
    m_shapes = std::move( shapes );
}


bool SHAPE_LINE_CHAIN::SameGeometry( const SHAPE_LINE_CHAIN& aOther, bool aCyclic, int aEpsilon ) const
{
    SHAPE_LINE_CHAIN a( *this );
    SHAPE_LINE_CHAIN b( aOther );
    a.Simplify( 0 );
    b.Simplify( 0 );

    const std::vector<VECTOR2I>& pa = a.CPoints();
    const std::vector<VECTOR2I>& pb = b.CPoints();
    const size_t                 n = pa.size();

    if( n != pb.size() )
        return false;

    auto near = [&]( const VECTOR2I& aP, const VECTOR2I& aQ )
    {
        return std::abs( int64_t( aP.x ) - aQ.x ) <= aEpsilon
               && std::abs( int64_t( aP.y ) - aQ.y ) <= aEpsilon;
    };

    if( !aCyclic )
    {
        for( size_t i = 0; i < n; ++i )
        {
            if( !near( pa[i], pb[i] ) )
                return false;
        }

        return true;
    }

    if( n == 0 )
        return true;

    // Any start, either direction.
    for( size_t start = 0; start < n; ++start )
    {
        for( int dir : { 1, -1 } )
        {
            bool same = true;

            for( size_t i = 0; same && i < n; ++i )
            {
                size_t k = dir > 0 ? ( start + i ) % n : ( start + n - i ) % n;
                same = near( pa[i], pb[k] );
            }

            if( same )
                return true;
        }
    }

    return false;
}


bool POINT_INSIDE_TRACKER::processVertex( const VECTOR2I& aCurrent )
{
    const VECTOR2I& p = m_point;
    const VECTOR2I& l = m_lastPoint;
    const VECTOR2I& c = aCurrent;

    if( c.y == p.y )
    {
        if( c.x == p.x
            || ( l.y == p.y && ( ( l.x < p.x && p.x < c.x ) || ( c.x <= p.x && p.x <= l.x ) ) ) )
        {
            m_finished = true;
            m_state = -1;
            return false;
        }
    }

    if( ( l.y < p.y ) == ( c.y < p.y ) )
        return true;

    if( l.x >= p.x && c.x > p.x )
    {
        m_state = 1 - m_state;
        return true;
    }

    if( l.x < p.x && c.x <= p.x )
        return true;

    double x = ( double( l.x ) - p.x ) * ( double( c.y ) - p.y )
               - ( double( c.x ) - p.x ) * ( double( l.y ) - p.y );

    if( x == 0 )
    {
        m_finished = true;
        m_state = -1;
        return false;
    }

    if( ( x > 0 ) == ( l.y < c.y ) )
        m_state = 1 - m_state;

    return true;
}


void POINT_INSIDE_TRACKER::AddChain( const SHAPE_LINE_CHAIN& aChain )
{
    if( aChain.PointCount() == 0 )
        return;

    if( m_count == 0 )
    {
        m_firstPoint = aChain.CPoint( 0 );
        m_lastPoint = aChain.CPoint( 0 );
    }

    m_count += aChain.PointCount();

    for( int i = 1; i < aChain.PointCount() && !m_finished; ++i )
    {
        if( !processVertex( aChain.CPoint( i ) ) )
            return;

        m_lastPoint = aChain.CPoint( i );
    }
}


bool POINT_INSIDE_TRACKER::IsInside()
{
    if( m_finished )
        return false;

    processVertex( m_firstPoint );
    return m_state == 1;
}


const std::optional<INTERSECTION> SHAPE_LINE_CHAIN::FindSelfIntersectionWithArcs() const
{
    struct SHAPE_INFO
    {
        int     start;
        ssize_t arc;
        BOX2I   box;
    };

    std::vector<SHAPE_INFO> shapes;
    const int               segCount = SegmentCount();

    for( int v = 0; v >= 0 && v < segCount; v = NextShape( v ) )
    {
        SHAPE_INFO info{ v, SHAPE_IS_PT, BOX2I() };

        if( m_shapes[v].first != SHAPE_IS_PT )
            info.arc = ArcOfPoint( v );

        if( info.arc != SHAPE_IS_PT && IsArcSegment( v ) )
        {
            info.box = m_arcs[info.arc].BBox( 0 );
        }
        else
        {
            info.arc = SHAPE_IS_PT;
            const SEG s = Segment( v );
            info.box = BOX2I( s.A, VECTOR2L( 0, 0 ) );
            info.box.Merge( s.B );
        }

        shapes.push_back( info );
    }

    auto near2 = []( const VECTOR2I& aP, const VECTOR2I& aQ )
    {
        return ( aP - aQ ).SquaredLength() <= 2;
    };

    auto answer = []( const VECTOR2I& aP, int aOur, int aTheir )
    {
        INTERSECTION is;
        is.p = aP;
        is.index_our = aOur;
        is.index_their = aTheir;
        return std::optional<INTERSECTION>( is );
    };

    auto segArc = [&]( const SEG& aSeg, const SHAPE_ARC& aArc ) -> std::optional<VECTOR2I>
    {
        CIRCLE circle( aArc.GetCenter(), QoROUND<double, int>( aArc.GetRadius() ) );

        for( const VECTOR2I& p : circle.Intersect( aSeg ) )
        {
            if( aSeg.A == aArc.GetP1() && near2( p, aArc.GetP1() ) )
                continue;

            if( aSeg.B == aArc.GetP0() && near2( p, aArc.GetP0() ) )
                continue;

            VECTOR2I location;

            if( aArc.Collide( p, 0, nullptr, &location ) )
                return location;
        }

        return std::nullopt;
    };

    // Boxes normalised by construction; touching edges count.
    auto overlap = []( const BOX2I& aA, const BOX2I& aB )
    {
        const VECTOR2L aEnd = aA.GetEnd();
        const VECTOR2L bEnd = aB.GetEnd();
        return aA.GetX() <= bEnd.x && aB.GetX() <= aEnd.x && aA.GetY() <= bEnd.y && aB.GetY() <= aEnd.y;
    };

    const int lastSeg = segCount - 1;

    for( size_t f = 0; f < shapes.size(); ++f )
    {
        for( size_t g = f + 1; g < shapes.size(); ++g )
        {
            const SHAPE_INFO& a = shapes[f];
            const SHAPE_INFO& b = shapes[g];

            if( !overlap( a.box, b.box ) )
                continue;

            if( a.arc == SHAPE_IS_PT && b.arc == SHAPE_IS_PT )
            {
                const SEG sa = Segment( a.start );
                const SEG sb = Segment( b.start );

                if( b.start != a.start + 1 && sa.Contains( sb.A ) )
                    return answer( sb.A, a.start, b.start );

                if( sa.Contains( sb.B ) && !( m_closed && a.start == 0 && b.start == lastSeg ) )
                    return answer( sb.B, a.start, b.start );

                if( std::optional<VECTOR2I> p = sa.Intersect( sb, true ) )
                    return answer( *p, a.start, b.start );
            }
            else if( a.arc == SHAPE_IS_PT || b.arc == SHAPE_IS_PT )
            {
                const SHAPE_INFO& segInfo = a.arc == SHAPE_IS_PT ? a : b;
                const SHAPE_INFO& arcInfo = a.arc == SHAPE_IS_PT ? b : a;

                if( std::optional<VECTOR2I> p = segArc( Segment( segInfo.start ), m_arcs[arcInfo.arc] ) )
                    return answer( *p, a.start, b.start );
            }
            else
            {
                const SHAPE_ARC&      arcA = m_arcs[a.arc];
                const SHAPE_ARC&      arcB = m_arcs[b.arc];
                std::vector<VECTOR2I> ips;
                arcA.IntersectArc( arcB, &ips );

                for( const VECTOR2I& p : ips )
                {
                    if( arcA.GetP1() == arcB.GetP0() && near2( p, arcA.GetP1() ) )
                        continue;

                    if( arcB.GetP1() == arcA.GetP0() && near2( p, arcB.GetP1() ) )
                        continue;

                    return answer( p, a.start, b.start );
                }
            }
        }
    }

    return std::nullopt;
}
