/*
 * Edits a chain of points in which runs of points may stand for arcs. m_points and m_shapes run in
 * parallel, and each m_shapes entry holds up to two indices into m_arcs, the second being used
 * where one arc ends and the next starts at the same point. Insert, Remove and Split cut an arc
 * with splitArc where they land inside it, so that the parts left over still match their points.
 * Adding an arc in the middle of m_arcs shifts the numbers behind it, so the entries are
 * renumbered with it.
 */
#include <geometry/shape_line_chain.h>

#include <algorithm>
#include <cstdint>
#include <set>

#include <wx/debug.h>


// Cuts an arc at a point in one of two ways. With aCoincident both parts meet at the point, which
// then belongs to both; without it the first part ends one point earlier, leaving a plain segment
// between them. An arc over points 4 to 9 cut at 6 gives 4 to 6 and 6 to 9, or 4 to 5 and 6 to 9.
// A point outside the chain, off any arc or at the start of an unshared arc changes nothing.
void SHAPE_LINE_CHAIN::splitArc( ssize_t aPointIndex, bool aCoincident )
{
    const ssize_t count = ssize_t( m_shapes.size() );
    ssize_t       p = aPointIndex < 0 ? aPointIndex + count : aPointIndex;

    if( p < 0 || p >= count )
        return;

    if( ( !IsSharedPt( p ) && StartsArc( p ) ) || !IsArcPoint( p ) )
        return;

    if( IsSharedPt( p ) || EndsArc( p ) )
    {
        if( aCoincident || p == 0 )
            return;

        // The point is the last of an arc, so that arc is cut back to the point before it; a
        // shared point keeps the arc that starts there, moved into the first slot.
        const ssize_t ending = m_shapes[p].first;
        amendArc( size_t( ending ), m_arcs[ending].GetP0(), m_points[p - 1] );

        if( IsSharedPt( p ) )
            m_shapes[p] = { m_shapes[p].second, SHAPE_IS_PT };
        else
            m_shapes[p] = { SHAPE_IS_PT, SHAPE_IS_PT };

        return;
    }

    // Strictly inside arc k; without a point before it there is nothing to cut back to.
    if( p == 0 && !aCoincident )
        return;

    const ssize_t    k = ArcOfPoint( p );
    const SHAPE_ARC& arc = m_arcs[k];
    // One start, end and center fit two arcs, one each way round, so the direction has to be
    // carried over to both parts.
    const bool       clockwise = clockwiseOf( arc );

    SHAPE_ARC first;
    SHAPE_ARC second;
    first.ConstructFromStartEndCenter( arc.GetP0(), aCoincident ? m_points[p] : m_points[p - 1],
                                       arc.GetCenter(), clockwise );
    second.ConstructFromStartEndCenter( m_points[p], arc.GetP1(), arc.GetCenter(), clockwise );
    first.SetWidth( 0 );
    second.SetWidth( 0 );

    if( !aCoincident && ArcOfPoint( p - 1 ) != k )
    {
        m_arcs[k] = second;
        return;
    }

    // Both parts are built by now, which matters because arc refers into m_arcs: this assignment
    // overwrites it and the insert may move it.
    m_arcs[k] = first;
    m_arcs.insert( m_arcs.begin() + k + 1, second );

    // Points from here on move up one arc, which puts the rest of arc k on the new k + 1 and keeps
    // later arcs matched. This relies on arcs being numbered in chain order.
    ssize_t from = p;

    if( aCoincident )
    {
        m_shapes[p].second = k + 1;
        from = p + 1;
    }

    for( ssize_t i = from; i < count; ++i )
    {
        if( m_shapes[i].first != SHAPE_IS_PT )
            m_shapes[i].first++;

        if( m_shapes[i].second != SHAPE_IS_PT )
            m_shapes[i].second++;
    }
}


void SHAPE_LINE_CHAIN::Insert( size_t aVertex, const VECTOR2I& aP )
{
    if( aVertex == m_points.size() )
    {
        Append( aP );
        return;
    }

    if( aVertex > m_points.size() )
    {
        wxFAIL_COND_MSG( "aVertex < m_points.size()", (const char*) nullptr );
        return;
    }

    // Without the cut the new point would sit between two points of one arc; with it, the arc
    // before ends at aVertex - 1.
    if( aVertex > 0 && IsArcPoint( aVertex ) )
        splitArc( ssize_t( aVertex ), false );

    m_points.insert( m_points.begin() + aVertex, aP );
    m_shapes.insert( m_shapes.begin() + aVertex, { SHAPE_IS_PT, SHAPE_IS_PT } );
}


// Unlike the point form, this refuses an index equal to the point count instead of appending.
void SHAPE_LINE_CHAIN::Insert( size_t aVertex, const SHAPE_ARC& aArc, int aMaxError )
{
    if( aVertex >= m_points.size() )
    {
        wxFAIL_COND_MSG( "aVertex < m_points.size()", (const char*) nullptr );
        return;
    }

    if( aVertex > 0 && IsArcPoint( aVertex ) )
        splitArc( ssize_t( aVertex ), false );

    // After the arcs of the points before it, so that arcs stay in chain order.
    ssize_t k = 0;

    for( size_t i = 0; i < aVertex && i < m_shapes.size(); ++i )
        k = std::max( { k, m_shapes[i].first + 1, m_shapes[i].second + 1 } );

    // Entries are raised before the arc goes in: if the points before use arcs 0 and 1, k is 2 and
    // what was arc 2 becomes 3.
    for( std::pair<ssize_t, ssize_t>& slots : m_shapes )
    {
        if( slots.first != SHAPE_IS_PT && slots.first >= k )
            slots.first++;

        if( slots.second != SHAPE_IS_PT && slots.second >= k )
            slots.second++;
    }

    m_arcs.insert( m_arcs.begin() + k, SHAPE_ARC( aArc, 0 ) );

    const SHAPE_LINE_CHAIN polyline = aArc.ToPolyline( aMaxError );

    m_points.insert( m_points.begin() + aVertex, polyline.m_points.begin(), polyline.m_points.end() );
    m_shapes.insert( m_shapes.begin() + aVertex, polyline.m_points.size(),
                     std::make_pair( k, SHAPE_IS_PT ) );
}


// Removes an inclusive range, negative indices counting from the end; a range that does not fit
// removes nothing. An arc cut by either end keeps its outside part. With arc 0 over points 4 to 9,
// Remove( 6, 7 ) first splits at 6 into 4 to 5 and 6 to 9, then at 8, so that 6 to 8 and 8 to 9
// meet there. Only the middle arc is dropped, along with points 6 and 7.
void SHAPE_LINE_CHAIN::Remove( int aStartIndex, int aEndIndex )
{
    if( m_shapes.size() != m_points.size() )
    {
        wxFAIL_COND_MSG( "m_shapes.size() == m_points.size()", (const char*) nullptr );
        return;
    }

    const bool closed = m_closed;
    SetClosed( false );

    const int n = PointCount();
    int       s = aStartIndex;
    int       e = aEndIndex;

    if( e < 0 )
        e += n;

    if( s < 0 )
        s += n;

    if( s >= 0 && s <= e && s < n && e < n )
    {
        if( !StartsArc( s ) && IsArcPoint( s ) )
            splitArc( s, false );

        // A shared point also ends the arc before it, which is to stay, so the point is kept; the
        // same holds at the other end for the arc that follows.
        if( IsSharedPt( s ) )
            ++s;

        if( !EndsArc( e ) && IsArcPoint( e ) && e < n - 1 )
            splitArc( e + 1, true );

        if( IsSharedPt( e ) )
            --e;

        if( s <= e )
        {
            std::set<ssize_t> doomed;

            for( int i = s; i <= e; ++i )
            {
                const auto& [first, second] = m_shapes[i];

                if( IsSharedPt( i ) )
                {
                    if( i == s )
                        doomed.insert( second );
                    else if( i == e )
                        doomed.insert( first );
                }
                else
                {
                    if( first != SHAPE_IS_PT )
                        doomed.insert( first );

                    if( second != SHAPE_IS_PT )
                        doomed.insert( second );
                }
            }

            // Highest number first, so that erasing one arc does not shift the numbers still
            // waiting.
            for( auto it = doomed.rbegin(); it != doomed.rend(); ++it )
                eraseArc( *it );

            m_points.erase( m_points.begin() + s, m_points.begin() + e + 1 );
            m_shapes.erase( m_shapes.begin() + s, m_shapes.begin() + e + 1 );
        }
    }

    SetClosed( closed );
}


void SHAPE_LINE_CHAIN::RemoveDuplicatePoints()
{
    const size_t n = m_points.size();

    if( n <= 2 )
        return;

    if( n == 3 )
    {
        if( m_points[0] == m_points[1] )
            Remove( 1, 1 );

        return;
    }

    std::vector<VECTOR2I>                    points;
    std::vector<std::pair<ssize_t, ssize_t>> shapes;

    // A run of equal points shrinks to one, except where two arc points have different entries,
    // because each then carries its own arc link. The last point is not compared with the first.
    for( size_t i = 0; i < n; )
    {
        size_t j = i + 1;

        while( j < n && m_points[j] == m_points[i]
               && !( m_shapes[j] != m_shapes[i] && IsArcPoint( i ) && IsArcPoint( j ) ) )
        {
            ++j;
        }

        points.push_back( m_points[i] );
        shapes.push_back( IsArcPoint( i ) ? m_shapes[i] : m_shapes[j - 1] );
        i = j;
    }

    m_points = std::move( points );
    m_shapes = std::move( shapes );
}


SHAPE_LINE_CHAIN& SHAPE_LINE_CHAIN::SimplifyPoints( bool aRemoveColinear )
{
    const size_t before = m_points.size();

    if( before <= 2 )
        return *this;

    RemoveDuplicatePoints();

    if( before == 3 )
        return *this;

    const int n = PointCount();

    if( !aRemoveColinear || n < 3 )
        return *this;

    const std::vector<VECTOR2I>                    pts = m_points;
    const std::vector<std::pair<ssize_t, ssize_t>> shp = m_shapes;

    // True if aMid lies within 1 of the line through the other two, or if the cross product is
    // within 1 of zero. The second test also catches a spike: when aEnd returns to aF, bx and by
    // are 0 and so is cross.
    auto collinear = [&]( int aF, int aMid, int aEnd )
    {
        if( SEG( pts[aF], pts[aEnd] ).LineDistance( pts[aMid] ) <= 1 )
            return true;

        // Differences of two 32-bit coordinates can come near 2^32, so their products can pass the
        // range of int64_t.
        __int128 ax = int64_t( pts[aMid].x ) - pts[aF].x;
        __int128 ay = int64_t( pts[aMid].y ) - pts[aF].y;
        __int128 bx = int64_t( pts[aEnd].x ) - pts[aF].x;
        __int128 by = int64_t( pts[aEnd].y ) - pts[aF].y;
        __int128 cross = ax * by - ay * bx;
        return cross >= -1 && cross <= 1;
    };

    std::vector<int> kept{ 0 };
    int              f = 0;

    // Goes from kept point to kept point, thinning only where f and f + 1 are both plain. For
    // (0,0), (10,0), (20,0), (20,10), (0,10) the first step passes over point 1 and keeps 2, the
    // next stops at n - 2 = 3, and the list ends as 0, 2, 3, 4. The first and last points stay in
    // any case.
    while( f < n - 2 )
    {
        int next = f + 1;

        if( shp[f].first == SHAPE_IS_PT && shp[f + 1].first == SHAPE_IS_PT )
        {
            int m = f;

            while( m + 2 <= n - 1 && collinear( f, m + 1, m + 2 ) )
                ++m;

            next = m + 2 > n - 1 ? n - 1 : m + 1;
        }

        if( next >= n - 2 )
        {
            if( next == n - 2 )
                kept.push_back( n - 2 );

            break;
        }

        kept.push_back( next );
        f = next;
    }

    kept.push_back( n - 1 );

    m_points.clear();
    m_shapes.clear();

    for( int i : kept )
    {
        m_points.push_back( pts[i] );
        m_shapes.push_back( shp[i] );
    }

    return *this;
}


void SHAPE_LINE_CHAIN::RemoveShape( int aPointIndex )
{
    const int n = PointCount();
    int       p = aPointIndex < 0 ? aPointIndex + n : aPointIndex;

    if( p < 0 || p >= n )
        return;

    if( !IsArcPoint( p ) )
    {
        Remove( p, p );
        return;
    }

    const ssize_t k = ArcOfPoint( p );

    if( StartsArc( p ) )
    {
        const int next = NextShape( p );
        // Remove reads -1 as the last point, which covers an arc with no shape after it.
        Remove( p, next < 0 ? -1 : next );
        return;
    }

    int b = p;

    while( b > 0 && ArcOfPoint( b - 1 ) == k )
        --b;

    if( b != p && EndsArc( p ) )
    {
        Remove( b, p );
    }
    else
    {
        const int next = NextShape( p );
        Remove( b, next < 0 ? -1 : next );
    }
}


void SHAPE_LINE_CHAIN::Replace( int aStartIndex, int aEndIndex, const VECTOR2I& aP )
{
    const int n = PointCount();
    // Worked out before Remove, which changes the point count that a negative start is measured
    // from.
    int       s = aStartIndex < 0 ? aStartIndex + n : aStartIndex;

    Remove( aStartIndex, aEndIndex );

    // A start outside the chain is reported by Insert.
    Insert( s < 0 ? m_points.size() + 1 : size_t( s ), aP );
}


void SHAPE_LINE_CHAIN::Replace( int aStartIndex, int aEndIndex, const SHAPE_LINE_CHAIN& aLine )
{
    const int n = PointCount();
    int       s = aStartIndex < 0 ? aStartIndex + n : aStartIndex;
    int       e = aEndIndex < 0 ? aEndIndex + n : aEndIndex;

    // Outside the chain: stop rather than read past it.
    if( s > e )
    {
        wxFAIL_COND_MSG( "aStartIndex <= aEndIndex", (const char*) nullptr );
        return;
    }

    if( s < 0 || e >= n )
    {
        wxFAIL_COND_MSG( "aEndIndex < static_cast<int>( m_points.size() )", (const char*) nullptr );
        return;
    }

    // A copy, since points it shares with the chain at either end are trimmed off. In A B C D,
    // replacing 1 to 2 with B X C leaves only X, with s = 2 and e = 1; Remove then takes nothing
    // out and X goes in at 2, giving A B X C D.
    SHAPE_LINE_CHAIN newLine( aLine );

    if( newLine.PointCount() > 0 && newLine.m_points.front() == m_points[s] )
    {
        newLine.m_points.erase( newLine.m_points.begin() );
        newLine.m_shapes.erase( newLine.m_shapes.begin() );
        ++s;
    }

    // The e > 0 test keeps e from becoming -1, which Remove would take as the last point.
    if( newLine.PointCount() > 0 && e > 0 && newLine.m_points.back() == m_points[e] )
    {
        newLine.m_points.pop_back();
        newLine.m_shapes.pop_back();
        --e;
    }

    Remove( s, e );

    if( newLine.PointCount() == 0 )
        return;

    // Taken after Remove, which may have dropped arcs.
    const ssize_t offset = ssize_t( m_arcs.size() );
    const size_t  at = size_t( std::min( s, PointCount() ) );

    for( auto& [first, second] : newLine.m_shapes )
    {
        if( first != SHAPE_IS_PT )
            first += offset;

        if( second != SHAPE_IS_PT )
            second += offset;
    }

    m_shapes.insert( m_shapes.begin() + at, newLine.m_shapes.begin(), newLine.m_shapes.end() );
    m_points.insert( m_points.begin() + at, newLine.m_points.begin(), newLine.m_points.end() );
    m_arcs.insert( m_arcs.end(), newLine.m_arcs.begin(), newLine.m_arcs.end() );
}


// Returns the index of aP, inserted if need be, or -1 when no segment is near enough. Starting
// best at 2 lets in distances of 0 and 1 only. If aP is already a vertex and aExact is false, only
// a segment before that vertex can take a new point; failing that, the vertex itself is returned.
int SHAPE_LINE_CHAIN::Split( const VECTOR2I& aP, bool aExact )
{
    const int found = Find( aP );

    if( found >= 0 && aExact )
        return found;

    int best = 2;
    int ii = -1;

    for( int s = 0; s < SegmentCount(); ++s )
    {
        const SEG seg = Segment( s );

        if( seg.A == aP || seg.B == aP )
            continue;

        const int d = seg.Distance( aP );

        if( d < best )
        {
            best = d;

            if( found < 0 || s < found )
                ii = s;
        }
    }

    if( ii < 0 )
        ii = found;

    if( ii < 0 )
        return -1;

    if( m_points[ii] == aP )
        return ii;

    const int n = ii + 1;

    if( IsArcSegment( size_t( ii ) ) )
    {
        // The point has to be in the arc before the cut, because splitArc reads its position and
        // its entry; both halves then meet at it.
        m_points.insert( m_points.begin() + n, aP );
        m_shapes.insert( m_shapes.begin() + n, { ArcOfPoint( size_t( ii ) ), SHAPE_IS_PT } );
        splitArc( n, true );
    }
    else
    {
        Insert( size_t( n ), aP );
    }

    return n;
}


void SHAPE_LINE_CHAIN::Append( const SHAPE_LINE_CHAIN& aOther )
{
    if( aOther.PointCount() == 0 )
        return;

    // A copy, so that appending a chain to itself reads what it held before.
    const SHAPE_LINE_CHAIN other( aOther );
    const ssize_t          offset = ssize_t( m_arcs.size() );

    m_arcs.insert( m_arcs.end(), other.m_arcs.begin(), other.m_arcs.end() );

    auto raised = [&]( std::pair<ssize_t, ssize_t> aEntry )
    {
        if( aEntry.first != SHAPE_IS_PT )
            aEntry.first += offset;

        if( aEntry.second != SHAPE_IS_PT )
            aEntry.second += offset;

        return aEntry;
    };

    auto add = [&]( const VECTOR2I& aP, const std::pair<ssize_t, ssize_t>& aEntry )
    {
        m_points.push_back( aP );
        m_shapes.push_back( aEntry );

        if( m_points.size() == 1 || !m_bbox.IsValid() )
            m_bbox = BOX2I( aP, VECTOR2L( 0, 0 ) );
        else
            m_bbox.Merge( aP );
    };

    // The joint is stored once. If this chain has two arcs and ends on arc 1, and the other starts
    // with its arc 0, the last entry becomes { 1, 2 }, a shared point.
    if( !m_points.empty() && m_points.back() == other.m_points.front() )
    {
        if( other.IsArcSegment( 0 ) )
        {
            const ssize_t arc = other.m_shapes[0].first + offset;

            if( m_shapes.back().first != SHAPE_IS_PT )
                m_shapes.back().second = arc;
            else
                m_shapes.back().first = arc;
        }
    }
    else
    {
        add( other.m_points[0], raised( other.m_shapes[0] ) );
    }

    for( size_t i = 1; i < other.m_points.size(); ++i )
    {
        const auto& entry = other.m_shapes[i];
        add( other.m_points[i], entry.first == SHAPE_IS_PT ? std::make_pair( SHAPE_IS_PT, SHAPE_IS_PT )
                                                           : raised( entry ) );
    }

    mergeClosingPoint();
}


// Goes from shape to shape between two inclusive indices, negative ones counting from the end; an
// invalid range gives an empty chain. Whole arcs are appended as arcs, using aMaxError, while an
// arc cut by either index goes through copyArcPart and keeps this chain's own points.
const SHAPE_LINE_CHAIN SHAPE_LINE_CHAIN::Slice( int aStartIndex, int aEndIndex, int aMaxError ) const
{
    SHAPE_LINE_CHAIN rv;
    const int        n = PointCount();

    if( aEndIndex < 0 )
        aEndIndex += n;

    if( aStartIndex < 0 )
        aStartIndex += n;

    if( aStartIndex < 0 )
    {
        wxASSERT( aStartIndex >= 0 );
        return rv;
    }

    if( aEndIndex < 0 )
    {
        wxASSERT( aEndIndex >= 0 );
        return rv;
    }

    if( aStartIndex >= n )
    {
        wxASSERT( aStartIndex < PointCount() );
        return rv;
    }

    if( aEndIndex >= n )
    {
        wxASSERT( aEndIndex < PointCount() );
        return rv;
    }

    if( aEndIndex < aStartIndex )
    {
        wxASSERT( aEndIndex >= aStartIndex );
        return rv;
    }

    // Copies the points of arc aArc from aFrom up to aEnd as the result's next arc, shortened to
    // run from the first to the last point copied; returns the index after the last one.
    auto copyArcPart = [&]( int aFrom, int aEnd, ssize_t aArc )
    {
        const ssize_t slot = ssize_t( rv.m_arcs.size() );
        int           j = aFrom;

        for( ; j <= aEnd && j < n && ArcOfPoint( j ) == aArc; ++j )
        {
            rv.m_points.push_back( m_points[j] );
            rv.m_shapes.emplace_back( slot, SHAPE_IS_PT );
            rv.m_bbox.Merge( m_points[j] );
        }

        const SHAPE_ARC& arc = m_arcs[aArc];
        const VECTOR2I   end = j > aEnd ? m_points[aEnd] : arc.GetP1();

        SHAPE_ARC part;
        part.ConstructFromStartEndCenter( m_points[aFrom], end, arc.GetCenter(), clockwiseOf( arc ) );
        rv.m_arcs.push_back( part );
        return j;
    };

    int s = aStartIndex;
    const int e = aEndIndex;

    if( IsArcSegment( s ) && !StartsArc( s ) )
    {
        // Starts inside an arc: the rest of it, up to the end index.
        if( s == e )
        {
            rv.Append( m_points[s] );
            return rv;
        }

        s = copyArcPart( s, e, ArcOfPoint( s ) );
    }

    const int segCount = SegmentCount();

    for( int i = s; ; )
    {
        if( i == -1 )
            return rv;

        if( i > e || i >= n )
        {
            wxASSERT( rv.m_points.size() == rv.m_shapes.size() );
            return rv;
        }

        const int nx = NextShape( i );

        if( StartsArc( i ) )
        {
            const ssize_t k = ArcOfPoint( i );

            if( ( nx >= 0 && e >= nx ) || ( nx < 0 && e == n - 1 ) )
            {
                rv.Append( m_arcs[k], aMaxError );

                if( nx < 0 )
                    return rv;
            }
            else if( i == e )
            {
                rv.Append( m_points[i] );
                return rv;
            }
            else
            {
                copyArcPart( i, e, k );
                return rv;
            }
        }
        else
        {
            wxASSERT_MSG( !IsArcSegment( i ), wxS( "Still on an arc segment, we missed something..." ) );

            if( i == s )
                rv.Append( m_points[i] );

            // When an arc starts at the next shape, its own append brings that point, so it is not
            // added here.
            if( ( nx < 0 || !IsArcSegment( nx ) ) && ( segCount <= 0 || i < segCount ) && i < e )
                rv.Append( Segment( i ).B );
        }

        i = nx;
    }
}


// Cuts a copy at the points nearest to aStart and aEnd; the three parts share those two points. On
// (0,0) to (100,0) with a start near x = 80 and an end near 20, a is 2 and b is 1, so the copy is
// reversed: aPre runs from 100 to 80, aMid from 80 to 20 and aPost from 20 to 0.
void SHAPE_LINE_CHAIN::Split( const VECTOR2I& aStart, const VECTOR2I& aEnd, SHAPE_LINE_CHAIN& aPre,
                              SHAPE_LINE_CHAIN& aMid, SHAPE_LINE_CHAIN& aPost ) const
{
    SHAPE_LINE_CHAIN work( *this );

    const VECTOR2I nearEnd = NearestPoint( aEnd, false );
    const VECTOR2I nearStart = NearestPoint( aStart, false );

    work.Split( nearEnd, true );
    work.Split( nearStart, true );

    // Looked up only now, since the second Split can shift the index of the first point.
    int a = work.Find( nearStart );
    int b = work.Find( nearEnd );

    if( b < a )
    {
        work = work.Reversed();
        a = work.Find( nearStart );
        b = work.Find( nearEnd );
    }

    aPre = work.Slice( 0, a );
    aPost = work.Slice( b, -1 );
    aMid = work.Slice( a, b );
}
