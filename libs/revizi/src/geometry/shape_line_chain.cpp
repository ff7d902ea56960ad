/*
 * Stores an open or closed polyline in which runs of points may stand for true arcs. Beside
 * m_points runs m_shapes, with two arc indices per point: the first names the arc the point lies
 * on, the second is set only where one arc ends and the next begins. Edits must keep both lists
 * equally long and their indices matched to m_arcs. Closing a chain drops a repeated end point and
 * may turn the ring so that arcs are stored in one run, which the arc queries count on. Collision
 * tests treat straight segments and true arcs separately.
 */
#include <geometry/shape_line_chain.h>

#include <algorithm>
#include <limits>
#include <utility>

#include <wx/debug.h>

#include <geometry/shape_poly_set.h>
#include <trigo.h>

#include "clamped_coord.h"


SHAPE_LINE_CHAIN::SHAPE_LINE_CHAIN() :
        SHAPE_LINE_CHAIN_BASE( SH_LINE_CHAIN ),
        m_closed( false ),
        m_width( 0 )
{
}


SHAPE_LINE_CHAIN::SHAPE_LINE_CHAIN( const std::vector<VECTOR2I>& aPoints, bool aClosed ) :
        SHAPE_LINE_CHAIN( std::vector<VECTOR2I>( aPoints ), aClosed )
{
}


// Append() is bypassed, so the arc slots and the bounding box it would maintain are built here.
// SetClosed() comes last because it may drop a repeated end point together with its slots.
SHAPE_LINE_CHAIN::SHAPE_LINE_CHAIN( std::vector<VECTOR2I>&& aPoints, bool aClosed ) :
        SHAPE_LINE_CHAIN()
{
    // Every point, repeats too, as appending each would keep them; in one go.
    m_points = std::move( aPoints );
    m_shapes.assign( m_points.size(), { SHAPE_IS_PT, SHAPE_IS_PT } );

    if( !m_points.empty() )
    {
        VECTOR2I low = m_points[0];
        VECTOR2I high = m_points[0];

        for( const VECTOR2I& p : m_points )
        {
            low.x = std::min( low.x, p.x );
            low.y = std::min( low.y, p.y );
            high.x = std::max( high.x, p.x );
            high.y = std::max( high.y, p.y );
        }

        // The span is formed in 64 bits because it can exceed an int: from -2000000000 to
        // 2000000000 it is 4000000000.
        m_bbox = BOX2I( low, VECTOR2L( int64_t( high.x ) - low.x, int64_t( high.y ) - low.y ) );
    }

    SetClosed( aClosed );
}


// Reads the list as x, y pairs: five values give two points and the fifth is ignored.
SHAPE_LINE_CHAIN::SHAPE_LINE_CHAIN( const std::vector<int>& aCoords ) :
        SHAPE_LINE_CHAIN()
{
    for( size_t i = 0; i + 1 < aCoords.size(); i += 2 )
        Append( aCoords[i], aCoords[i + 1] );
}


SHAPE_LINE_CHAIN::SHAPE_LINE_CHAIN( const SHAPE_ARC& aArc, bool aClosed, std::optional<int> aMaxError ) :
        SHAPE_LINE_CHAIN()
{
    m_width = aArc.GetWidth();
    Append( aArc, aMaxError.value_or( 1000 ) );
    // The flag must be set before mergeClosingPoint(), which reads it to decide whether a repeated
    // end point goes.
    m_closed = aClosed;
    mergeClosingPoint();
}


SHAPE_LINE_CHAIN::SHAPE_LINE_CHAIN( const SHAPE_LINE_CHAIN& aOther ) = default;
SHAPE_LINE_CHAIN& SHAPE_LINE_CHAIN::operator=( const SHAPE_LINE_CHAIN& aOther ) = default;
SHAPE_LINE_CHAIN::~SHAPE_LINE_CHAIN() = default;


SHAPE* SHAPE_LINE_CHAIN::Clone() const
{
    return new SHAPE_LINE_CHAIN( *this );
}


// Only the direct predecessor is compared, so A B A keeps three points, while A A B becomes A B
// unless duplicates are allowed.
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


// The arc first becomes a small chain of its own, which is then appended as a whole.
void SHAPE_LINE_CHAIN::Append( const SHAPE_ARC& aArc, int aMaxError )
{
    SHAPE_LINE_CHAIN polyline = aArc.ToPolyline( aMaxError );

    // Two points or fewer form a plain line, so no arc is recorded. Otherwise the points get index
    // 0, the place of the arc just added to this temporary chain.
    if( polyline.PointCount() > 2 )
    {
        polyline.m_arcs.emplace_back( aArc, 0 );

        for( std::pair<ssize_t, ssize_t>& slots : polyline.m_shapes )
            slots.first = 0;
    }

    if( polyline.PointCount() > 0 )
        Append( polyline );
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


// Keeps the stored points in step with m_closed. A closed A B C A is held as A B C, the segment
// from C to A being implied.
void SHAPE_LINE_CHAIN::mergeClosingPoint()
{
    if( m_closed )
    {
        if( m_points.size() < 2 || m_points.front() != m_points.back() || m_shapes.empty() )
            return;

        // An arc that ended on the dropped point now ends on the first one.
        ssize_t lastArc = ArcOfPoint( m_shapes.size() - 1 );

        if( lastArc != SHAPE_IS_PT )
        {
            // An arc already named at point 0 starts there, so it moves to the second slot and the
            // arriving arc takes the first. If a line starts there, the second slot stays empty.
            m_shapes.front().second = m_shapes.front().first;
            m_shapes.front().first = lastArc;
        }

        m_points.pop_back();
        m_shapes.pop_back();
        fixIndicesRotation();
        return;
    }

    // Open again: a first point shared by two arcs gets its closing point back.
    if( m_points.size() > 1 && !m_shapes.empty() && IsSharedPt( 0 ) )
    {
        m_points.push_back( m_points.front() );
        m_shapes.emplace_back( m_shapes.front().first, SHAPE_IS_PT );
        m_shapes.front() = { m_shapes.front().second, SHAPE_IS_PT };
    }
}


// Turns the ring until point 0 is plain or starts an arc. Take A B C D with an arc running from C
// over D to A: two turns give C D A B, and the arc lies in one run.
void SHAPE_LINE_CHAIN::fixIndicesRotation()
{
    if( m_shapes.size() != m_points.size() )
    {
        wxFAIL_COND_MSG( "m_shapes.size() == m_points.size()", (const char*) nullptr );
        return;
    }

    const size_t n = m_points.size();

    if( n <= 1 )
        return;

    // The cap ends the loop even when no point qualifies, for instance when no stored arc start
    // equals a point.
    for( size_t rotations = 0; rotations < n + 2; ++rotations )
    {
        if( m_shapes[0].first == SHAPE_IS_PT || StartsArc( 0 ) )
            return;

        // The last element moves to the front. Both lists must turn by the same step, or the slots
        // would describe other points.
        std::rotate( m_points.rbegin(), m_points.rbegin() + 1, m_points.rend() );
        std::rotate( m_shapes.rbegin(), m_shapes.rbegin() + 1, m_shapes.rend() );
    }
}


// Wraps around once in either direction: with 4 points, -1 gives point 3 and 4 gives point 0. The
// chain must not be empty, and the index must lie between -n and 2n - 1.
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


// The implied closing segment makes the difference: 4 points give 3 segments when open and 4 when
// closed. An empty chain gives 0.
int SHAPE_LINE_CHAIN::SegmentCount() const
{
    int n = PointCount();
    return std::max( 0, m_closed ? n : n - 1 );
}


// Negative indices count back from the last segment. An index still out of range yields a
// zero-length segment on the last point with index -1, so the caller has a value to work with
// after the assertion.
SEG SHAPE_LINE_CHAIN::Segment( int aIndex ) const
{
    int segCount = SegmentCount();

    if( aIndex < 0 )
        aIndex += segCount;

    if( !( aIndex < segCount && aIndex >= 0 ) )
    {
        wxFAIL_COND_MSG( "aIndex < segCount && aIndex >= 0", (const char*) nullptr );
        VECTOR2I last = m_points.empty() ? VECTOR2I( 0, 0 ) : m_points.back();
        return SEG( last, last, -1 );
    }

    int next = aIndex + 1 < PointCount() ? aIndex + 1 : 0;
    return SEG( m_points[aIndex], m_points[next], aIndex );
}


// Measures the points afresh instead of reading m_bbox, which GenerateBBoxCache() may already have
// widened.
const BOX2I SHAPE_LINE_CHAIN::BBox( int aClearance ) const
{
    BOX2I box;

    for( const VECTOR2I& p : m_points )
        box.Merge( p );

    // Clearance plus width may leave the int range, so the sum is formed in 64 bits and clamped
    // before use.
    int64_t grow = int64_t( aClearance ) + m_width;

    if( grow != 0 )
        box.Inflate( int( std::clamp<int64_t>( grow, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() ) ) );

    return box;
}


void SHAPE_LINE_CHAIN::GenerateBBoxCache()
{
    if( !m_points.empty() )
    {
        // Starting over from the points keeps a second call from adding the width on top of the
        // first.
        m_bbox = BOX2I();

        for( const VECTOR2I& p : m_points )
            m_bbox.Merge( p );
    }

    if( m_width != 0 )
        m_bbox.Inflate( m_width );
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

    // Turning the old box would not give a tight upright box, so it is rebuilt from the turned
    // points.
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
        p = clampedSum( p, aVector );

    for( SHAPE_ARC& arc : m_arcs )
        arc.Move( aVector );

    // A plain shift leaves the size of the box alone, so moving its origin is enough.
    if( m_bbox.IsValid() )
        m_bbox.SetOrigin( clampedSum( m_bbox.GetPosition(), aVector ) );
}


// Reflects one coordinate as 2 * ref - p: with aRef.x at 100, an x of 30 becomes 170. The doubling
// is done in 64 bits because twice a large coordinate does not fit an int.
void SHAPE_LINE_CHAIN::Mirror( const VECTOR2I& aRef, bool aSwapY )
{
    for( VECTOR2I& p : m_points )
    {
        if( aSwapY )
            p.y = clampedCoord( 2 * int64_t( aRef.y ) - p.y );
        else
            p.x = clampedCoord( 2 * int64_t( aRef.x ) - p.x );
    }

    for( SHAPE_ARC& arc : m_arcs )
        arc.Mirror( aRef, aSwapY );
}


void SHAPE_LINE_CHAIN::Mirror( const SEG& aAxis )
{
    for( VECTOR2I& p : m_points )
        p = aAxis.ReflectPoint( p );

    for( SHAPE_ARC& arc : m_arcs )
        arc.Mirror( aAxis );
}


// Sums one trapezoid per edge, with arcs counted by their approximating points. The square (0,0)
// (10,0) (10,10) (0,10) sums to -200, giving 100; the reverse order gives -100 unless aAbsolute is
// set. Doubles avoid integer overflow in the products.
double SHAPE_LINE_CHAIN::Area( bool aAbsolute ) const
{
    if( !m_closed || m_points.empty() )
        return 0.0;

    double sum = 0.0;
    size_t prev = m_points.size() - 1;

    for( size_t i = 0; i < m_points.size(); prev = i++ )
        sum += ( double( m_points[prev].x ) + m_points[i].x ) * ( double( m_points[prev].y ) - m_points[i].y );

    return aAbsolute ? std::abs( 0.5 * sum ) : -0.5 * sum;
}


// Moving one point of an arc breaks its shape, so the arcs touching that point are dropped. Their
// other points stay in place as plain vertices. The index wraps as in CPoint().
void SHAPE_LINE_CHAIN::SetPoint( int aIndex, const VECTOR2I& aPos )
{
    int n = PointCount();

    if( aIndex < 0 )
        aIndex += n;
    else if( aIndex >= n )
        aIndex -= n;

    m_points[aIndex] = aPos;

    std::pair<ssize_t, ssize_t> slots = m_shapes[aIndex];

    if( slots.first != SHAPE_IS_PT && slots.second != SHAPE_IS_PT )
    {
        // The higher index goes first, because eraseArc() shifts later arcs down. With arcs 0 and
        // 1, erasing 0 first would turn 1 into 0 and make the remembered index wrong.
        eraseArc( std::max( slots.first, slots.second ) );
        eraseArc( std::min( slots.first, slots.second ) );
    }
    else if( slots.first != SHAPE_IS_PT )
    {
        eraseArc( slots.first );
    }
}


bool SHAPE_LINE_CHAIN::IsSharedPt( size_t aIndex ) const
{
    return aIndex < m_shapes.size() && m_shapes[aIndex].first != SHAPE_IS_PT
           && m_shapes[aIndex].second != SHAPE_IS_PT;
}


bool SHAPE_LINE_CHAIN::IsArcPoint( size_t aIndex ) const
{
    return aIndex < m_shapes.size()
           && ( m_shapes[aIndex].first != SHAPE_IS_PT || m_shapes[aIndex].second != SHAPE_IS_PT );
}


// At a shared point this gives the arc that starts there, not the one that ends there, so a
// forward walk changes arcs at the right place. A plain point gives SHAPE_IS_PT. The index must be
// in range.
ssize_t SHAPE_LINE_CHAIN::ArcOfPoint( size_t aIndex ) const
{
    return IsSharedPt( aIndex ) ? m_shapes[aIndex].second : m_shapes[aIndex].first;
}


// A segment belongs to an arc when the arc leaving its first point is the one in the first slot of
// its second point. Two neighbouring points on different arcs therefore do not count.
bool SHAPE_LINE_CHAIN::IsArcSegment( size_t aIndex ) const
{
    const size_t n = m_points.size();
    size_t       next = aIndex + 1;

    if( aIndex >= n || aIndex >= m_shapes.size() )
        return false;

    if( next >= n )
    {
        // The implied segment back to point 0 can lie on an arc only when that point is shared;
        // fixIndicesRotation() turns other rings until the arc no longer crosses the end.
        if( next == n && n > 0 && m_closed && IsSharedPt( 0 ) )
            next = 0;
        else
            return false;
    }

    if( !IsArcPoint( aIndex ) )
        return false;

    return ArcOfPoint( aIndex ) == m_shapes[next].first;
}


// A shared point needs no further test, since one arc starts there by definition. Otherwise the
// point must equal the stored start exactly, so points and arcs have to be transformed together.
bool SHAPE_LINE_CHAIN::StartsArc( size_t aIndex ) const
{
    if( !IsArcSegment( aIndex ) )
        return false;

    if( IsSharedPt( aIndex ) )
        return true;

    ssize_t arc = m_shapes[aIndex].first;
    return arc >= 0 && size_t( arc ) < m_arcs.size() && m_points[aIndex] == m_arcs[arc].GetP0();
}


bool SHAPE_LINE_CHAIN::EndsArc( size_t aIndex ) const
{
    const size_t n = m_points.size();

    if( aIndex >= n )
        return false;

    // For point 0 the segment before it is the closing one.
    size_t prev = aIndex == 0 ? n - 1 : aIndex - 1;

    if( !IsArcSegment( prev ) )
        return false;

    if( IsSharedPt( aIndex ) )
        return true;

    ssize_t arc = m_shapes[aIndex].first;
    return arc >= 0 && size_t( arc ) < m_arcs.size() && m_points[aIndex] == m_arcs[arc].GetP1();
}


// Returns the index of the point where the next line or arc starts, or -1 when the shape at
// aPointIndex is the last. A line moves on by one point, an arc by its whole run.
int SHAPE_LINE_CHAIN::NextShape( int aPointIndex ) const
{
    const int n = PointCount();

    if( aPointIndex < 0 )
        aPointIndex += n;

    if( aPointIndex < 0 || aPointIndex >= n - 1 || size_t( aPointIndex ) >= m_shapes.size() )
        return -1;

    const std::pair<ssize_t, ssize_t>& slots = m_shapes[aPointIndex];

    if( slots.first == SHAPE_IS_PT && slots.second == SHAPE_IS_PT )
    {
        // From the last but one point the current line ends at n - 1; only a closed chain has
        // another shape starting there.
        if( aPointIndex == n - 2 )
            return m_closed ? n - 1 : -1;

        return aPointIndex + 1;
    }

    if( slots.first == SHAPE_IS_PT )
    {
        wxFAIL_COND_MSG( "m_shapes[aPointIndex].first != SHAPE_IS_PT", wxS( "malformed chain!" ) );
        return -1;
    }

    const ssize_t arc = ArcOfPoint( aPointIndex );
    int           j = aPointIndex;

    // At a shared end point ArcOfPoint() already names the following arc, so the walk stops
    // exactly there.
    while( j < n - 1 && m_shapes[j].first != SHAPE_IS_PT && ArcOfPoint( j ) == arc )
        ++j;

    // After an unshared end the walk stands one point too far. With points 0 to 2 on an arc and 3
    // plain, it stops at 3 and steps back to 2, where the next line starts. A walk of a single
    // step began at the arc's end, so it has just crossed that line and stays.
    if( m_shapes[j].first != arc && m_shapes[j].second != arc && j - aPointIndex > 1 )
        --j;

    if( j == n - 1 )
    {
        if( !m_closed )
            return -1;

        // If the closing segment is still part of this arc, no further shape follows.
        return IsArcSegment( n - 1 ) ? -1 : n - 1;
    }

    return j;
}


// Counts the first shape, then one for each index NextShape() returns. In an open chain with
// points 0 to 2 on an arc and 3 and 4 plain, it visits 2 and 3 and returns 3.
int SHAPE_LINE_CHAIN::ShapeCount() const
{
    if( m_points.size() != m_shapes.size() )
    {
        wxFAIL_COND_MSG( "m_points.size() == m_shapes.size()", wxS( "Invalid chain!" ) );
        return 0;
    }

    if( m_points.size() <= 1 )
        return 0;

    int count = 1;

    for( int i = NextShape( 0 ); i != -1; i = NextShape( i ) )
        ++count;

    return count;
}


// Removes the arc but none of its points. Later indices close the gap: erasing arc 1 of three
// frees its slots and turns 2 into 1. A negative index counts from the end, and one out of range
// does nothing.
void SHAPE_LINE_CHAIN::eraseArc( ssize_t aArcIndex )
{
    const ssize_t count = ssize_t( m_arcs.size() );

    if( aArcIndex < 0 )
        aArcIndex += count;

    if( aArcIndex < 0 || aArcIndex >= count )
        return;

    auto renumber = [&]( ssize_t& aSlot )
    {
        if( aSlot == aArcIndex )
            aSlot = SHAPE_IS_PT;
        else if( aSlot > aArcIndex )
            --aSlot;
    };

    for( std::pair<ssize_t, ssize_t>& slots : m_shapes )
    {
        renumber( slots.first );
        renumber( slots.second );

        // A lone remaining arc must sit in the first slot, because ArcOfPoint() reads the second
        // only when both are set.
        if( slots.first == SHAPE_IS_PT && slots.second != SHAPE_IS_PT )
            slots = { slots.second, SHAPE_IS_PT };
    }

    m_arcs.erase( m_arcs.begin() + aArcIndex );
}


void SHAPE_LINE_CHAIN::ClearArcs()
{
    // Going from the back means no remaining index has to be renumbered.
    for( ssize_t i = ssize_t( m_arcs.size() ) - 1; i >= 0; --i )
        eraseArc( i );
}


// Judges the direction by the turn at the middle point. Start (0,0), middle (5,5) and end (10,0)
// give -25 <= 25, so true; swapping start and end gives false. Three points in line count as true.
bool SHAPE_LINE_CHAIN::clockwiseOf( const SHAPE_ARC& aArc )
{
    const VECTOR2I& s = aArc.GetP0();
    const VECTOR2I& m = aArc.GetArcMid();
    const VECTOR2I& e = aArc.GetP1();

    // Differences of two ints need 33 bits, so their product can exceed 64 bits.
    __int128 lhs = __int128( int64_t( e.x ) - m.x ) * ( int64_t( s.y ) - m.y );
    __int128 rhs = __int128( int64_t( e.y ) - m.y ) * ( int64_t( s.x ) - m.x );
    return lhs <= rhs;
}


// Rebuilds the arc around its old centre in its old direction, with new ends. The points are not
// touched, so the caller has to bring them in line: StartsArc() and EndsArc() compare exact
// coordinates.
void SHAPE_LINE_CHAIN::amendArc( size_t aArcIndex, const VECTOR2I& aNewStart, const VECTOR2I& aNewEnd )
{
    if( aArcIndex >= m_arcs.size() )
    {
        wxFAIL_COND_MSG( "aArcIndex < m_arcs.size()", wxS( "Invalid arc index requested." ) );
        return;
    }

    const SHAPE_ARC& old = m_arcs[aArcIndex];

    SHAPE_ARC amended;
    amended.ConstructFromStartEndCenter( aNewStart, aNewEnd, old.GetCenter(), clockwiseOf( old ) );
    m_arcs[aArcIndex] = amended;
}


const SHAPE_LINE_CHAIN SHAPE_LINE_CHAIN::Reversed() const
{
    SHAPE_LINE_CHAIN reversed( *this );

    std::reverse( reversed.m_points.begin(), reversed.m_points.end() );
    std::reverse( reversed.m_shapes.begin(), reversed.m_shapes.end() );
    std::reverse( reversed.m_arcs.begin(), reversed.m_arcs.end() );

    // As the arc list is reversed too, index i becomes last - i: of three arcs, 0 becomes 2 and 1
    // stays.
    const ssize_t last = ssize_t( m_arcs.size() ) - 1;

    for( std::pair<ssize_t, ssize_t>& slots : reversed.m_shapes )
    {
        if( slots.first != SHAPE_IS_PT )
            slots.first = last - slots.first;

        if( slots.second != SHAPE_IS_PT )
        {
            slots.second = last - slots.second;

            // The arc that started here now ends here.
            std::swap( slots.first, slots.second );
        }
    }

    for( SHAPE_ARC& arc : reversed.m_arcs )
        arc.Reverse();

    return reversed;
}


namespace
{
// Rounds down, so 24 gives 4, and caps the result at the largest int.
int truncatedRoot( int64_t aSquare )
{
    double root = std::sqrt( double( aSquare ) );
    return root >= double( std::numeric_limits<int>::max() ) ? std::numeric_limits<int>::max() : int( root );
}
} // namespace


// A point inside a closed chain collides at distance 0. Otherwise the straight segments are tried
// first and the arcs after them.
bool SHAPE_LINE_CHAIN::Collide( const VECTOR2I& aP, int aClearance, int* aActual, VECTOR2I* aLocation ) const
{
    if( IsClosed() && PointInside( aP, aClearance, false ) )
    {
        if( aLocation )
            *aLocation = aP;

        if( aActual )
            *aActual = 0;

        return true;
    }

    // Comparing squares avoids a root per segment. The limit itself is outside: with a clearance
    // of 5, a squared distance of 24 collides and 25 does not.
    const int64_t limit = int64_t( aClearance ) * aClearance;
    int64_t       best = std::numeric_limits<int64_t>::max();
    VECTOR2I      nearest;

    for( int i = 0; i < SegmentCount(); ++i )
    {
        // Segments on an arc only approximate it; the arc itself is tested further down.
        if( IsArcSegment( i ) )
            continue;

        VECTOR2I q = Segment( i ).NearestPoint( aP );
        int64_t  d = SEG( q, aP ).SquaredLength();

        if( d >= best )
            continue;

        // Contact counts even when the clearance, and so the limit, is 0.
        if( d == 0 )
        {
            if( aLocation )
                *aLocation = q;

            if( aActual )
                *aActual = 0;

            return true;
        }

        // When no distance is asked for, any segment within the limit settles the answer.
        if( d < limit && !aActual )
        {
            if( aLocation )
                *aLocation = q;

            return true;
        }

        best = d;
        nearest = q;
    }

    if( best < limit )
    {
        if( aLocation )
            *aLocation = nearest;

        if( aActual )
            *aActual = truncatedRoot( best );

        return true;
    }

    for( const SHAPE_ARC& arc : m_arcs )
    {
        wxASSERT_MSG( arc.GetWidth() == 0, wxS( "Invalid arc width - should be zero" ) );

        if( arc.Collide( aP, aClearance, aActual, aLocation ) )
            return true;
    }

    return false;
}


bool SHAPE_LINE_CHAIN::Collide( const SEG& aSeg, int aClearance, int* aActual, VECTOR2I* aLocation ) const
{
    // Testing one end is enough: if A lies outside, a segment reaching the interior must cross the
    // outline, which the loops below detect.
    if( IsClosed() && PointInside( aSeg.A, 0, false ) )
    {
        if( aLocation )
            *aLocation = aSeg.A;

        if( aActual )
            *aActual = 0;

        return true;
    }

    const int64_t limit = int64_t( aClearance ) * aClearance;
    int64_t       best = std::numeric_limits<int64_t>::max();
    VECTOR2I      nearest;

    for( int i = 0; i < SegmentCount(); ++i )
    {
        if( IsArcSegment( i ) )
            continue;

        SEG     s = Segment( i );
        int64_t d = s.SquaredDistance( aSeg );

        if( d >= best )
            continue;

        VECTOR2I q;

        if( aLocation )
            q = s.NearestPoint( aSeg );

        if( d == 0 )
        {
            if( aLocation )
                *aLocation = q;

            if( aActual )
                *aActual = 0;

            return true;
        }

        if( d < limit && !aActual )
        {
            if( aLocation )
                *aLocation = q;

            return true;
        }

        best = d;
        nearest = q;
    }

    if( best == 0 || best < limit )
    {
        if( aLocation )
            *aLocation = nearest;

        if( aActual )
            *aActual = truncatedRoot( best );

        return true;
    }

    // Arcs report plain distances, so the squared best is converted. Without straight segments it
    // becomes about 3.04e9, which is above any int, and the first arc hit replaces it.
    int64_t dist = int64_t( std::sqrt( double( best ) ) );
    int     arcActual = std::numeric_limits<int>::max();

    for( const SHAPE_ARC& arc : m_arcs )
    {
        wxASSERT_MSG( arc.GetWidth() == 0, wxS( "Invalid arc width - should be zero" ) );

        if( aLocation )
        {
            VECTOR2I location;

            if( !arc.Collide( aSeg, aClearance, &arcActual, &location ) )
                continue;

            // Without a distance to report, the first arc hit is final; otherwise the loop goes on
            // to find the nearest one.
            if( !aActual )
            {
                *aLocation = location;
                return true;
            }

            if( arcActual < dist )
            {
                dist = arcActual;
                nearest = location;
            }
        }
        else if( aActual )
        {
            int actual = std::numeric_limits<int>::max();

            if( arc.Collide( aSeg, aClearance, &actual ) && actual < dist )
                dist = actual;
        }
        else if( arc.Collide( aSeg, aClearance ) )
        {
            return true;
        }
    }

    // The straight segments were already at or beyond the limit, so only an arc can bring dist
    // below the clearance here. Zero is tested apart for a clearance of 0.
    if( dist == 0 || dist < aClearance )
    {
        if( aLocation )
            *aLocation = nearest;

        if( aActual )
            *aActual = int( std::min<int64_t>( dist, std::numeric_limits<int>::max() ) );

        return true;
    }

    return false;
}


const VECTOR2I SHAPE_LINE_CHAIN::NearestPoint( const VECTOR2I& aP, bool aAllowInternalShapePts ) const
{
    if( m_points.empty() )
        return VECTOR2I( 0, 0 );

    int nearest = ClosestSegmentIndex( aP );
    SEG seg = Segment( nearest );

    if( nearest == 0 || aAllowInternalShapePts || !IsArcSegment( nearest ) )
        return seg.NearestPoint( aP );

    // Snap to an end of the arc rather than to one of its approximation points.
    int t = nearest;

    // Picks the nearer end of the segment as the vertex to start from.
    if( ( aP - seg.B ).Length() < ( aP - seg.A ).Length() )
        t = ( t + 1 ) % PointCount();   // the closing segment ends on vertex 0

    if( StartsArc( t ) || EndsArc( t ) )
        return CPoint( t );

    // The vertex lies within the arc, so the nearer of the arc's two true ends is returned.
    const SHAPE_ARC& arc = m_arcs[ArcOfPoint( t )];

    return ( aP - arc.GetP1() ).Length() < ( aP - arc.GetP0() ).Length() ? arc.GetP1() : arc.GetP0();
}


// The strict comparison keeps the lowest index on a tie. A chain without segments gives 0, not -1.
int SHAPE_LINE_CHAIN::ClosestSegmentIndex( const VECTOR2I& aP ) const
{
    int best = std::numeric_limits<int>::max();
    int index = 0;

    for( int i = 0; i < SegmentCount(); ++i )
    {
        int d = Segment( i ).Distance( aP );

        if( d < best )
        {
            best = d;
            index = i;
        }
    }

    return index;
}


// Stops at the first segment within the threshold, which need not be the closest one. A distance
// equal to the threshold counts.
int SHAPE_LINE_CHAIN::FirstSegmentNear( const VECTOR2I& aP, int aThreshold ) const
{
    for( int i = 0; i < SegmentCount(); ++i )
    {
        if( Segment( i ).Distance( aP ) <= aThreshold )
            return i;
    }

    return -1;
}


int SHAPE_LINE_CHAIN::Find( const VECTOR2I& aP, int aThreshold ) const
{
    for( int i = 0; i < PointCount(); ++i )
    {
        // A threshold of 0 asks for equal coordinates and needs no length.
        if( aThreshold == 0 ? m_points[i] == aP : ( m_points[i] - aP ).Length() <= aThreshold )
            return i;
    }

    return -1;
}


bool SHAPE_LINE_CHAIN::IsPointOnChain( const VECTOR2I& aP, int aAccuracy ) const
{
    if( m_points.empty() )
        return false;

    // An open chain of one point has no segments, so the loop would miss it.
    if( m_points.size() == 1 )
        return m_points.front() == aP;

    for( int i = 0; i < SegmentCount(); ++i )
    {
        SEG s = Segment( i );

        if( s.A == aP || s.B == aP || s.Distance( aP ) <= aAccuracy )
            return true;
    }

    return false;
}


// Compares the vertices by LineDistance() and keeps the first of equals. For an empty chain aDist
// is not written.
const VECTOR2I SHAPE_LINE_CHAIN::NearestVertexToLine( const SEG& aSeg, int& aDist ) const
{
    if( m_points.empty() )
        return VECTOR2I( 0, 0 );

    int      best = std::numeric_limits<int>::max();
    VECTOR2I nearest;

    for( const VECTOR2I& p : m_points )
    {
        int d = aSeg.LineDistance( p );

        if( d < best )
        {
            best = d;
            nearest = p;
        }
    }

    aDist = best;
    return nearest;
}


bool SHAPE_LINE_CHAIN::Intersects( const SEG& aSeg ) const
{
    // Rejects segments whose boxes lie apart before the costlier exact test. The comparisons are
    // inclusive, so touching boxes, and flat ones of upright or level segments, still go on to it.
    auto overlap = []( int aA1, int aA2, int aB1, int aB2 )
    {
        return std::max( aA1, aA2 ) >= std::min( aB1, aB2 ) && std::max( aB1, aB2 ) >= std::min( aA1, aA2 );
    };

    for( int i = 0; i < SegmentCount(); ++i )
    {
        SEG s = Segment( i );

        if( overlap( s.A.x, s.B.x, aSeg.A.x, aSeg.B.x ) && overlap( s.A.y, s.B.y, aSeg.A.y, aSeg.B.y )
            && s.Intersects( aSeg ) )
        {
            return true;
        }
    }

    return false;
}


int64_t SHAPE_LINE_CHAIN::TotalLength() const
{
    int64_t length = 0;

    for( int i = 0; i < SegmentCount(); ++i )
    {
        // Arcs are added below with their own length, so their approximating segments must not be
        // counted as well.
        if( !IsArcSegment( i ) )
            length += Segment( i ).Length();
    }

    for( const SHAPE_ARC& arc : m_arcs )
        length = int64_t( double( length ) + arc.GetLength() );

    return length;
}


// Adds up the segments before the one at aIndex, then the straight distance from its start to aP.
// With lengths 10 and 20, index 1 and aP 5 from the start of the second, the result is 15. An
// index beyond the segment count gives -1.
int SHAPE_LINE_CHAIN::PathLengthTo( const VECTOR2I& aP, int aIndex ) const
{
    const int segCount = SegmentCount();
    int64_t   sum = 0;

    for( int i = 0; i < segCount; ++i )
    {
        SEG s = Segment( i );

        // An index equal to the segment count names the end of the chain and is taken as the last
        // segment.
        if( aIndex < 0 || ( aIndex == segCount && i == segCount - 1 ) || i == aIndex )
        {
            int64_t total = sum + ( aP - s.A ).Length();
            return int( std::min<int64_t>( total, std::numeric_limits<int>::max() ) );
        }

        sum += s.Length();
    }

    return -1;
}


// Compares each vertex with each of the other chain, so the cost grows with the product of the two
// counts. Returns false and leaves both outputs alone if either chain is empty.
bool SHAPE_LINE_CHAIN::ClosestVertexPair( const SHAPE_LINE_CHAIN& aOther, VECTOR2I& aPt0, VECTOR2I& aPt1 ) const
{
    if( m_points.empty() || aOther.m_points.empty() )
        return false;

    int64_t best = std::numeric_limits<int64_t>::max();

    for( const VECTOR2I& a : m_points )
    {
        for( const VECTOR2I& b : aOther.m_points )
        {
            int64_t d = SEG( a, b ).SquaredLength();

            if( d < best )
            {
                best = d;
                aPt0 = a;
                aPt1 = b;
            }
        }
    }

    return true;
}


namespace
{
// A run of consecutive points with a circle around their bounding box, used to estimate distances
// between runs cheaply.
struct POINT_BLOCK
{
    size_t   first = 0;
    size_t   count = 0;
    VECTOR2I centre;
    int64_t  radius = 0;
};

std::vector<POINT_BLOCK> pointBlocks( const std::vector<VECTOR2I>& aPoints )
{
    // Blocks hold at least 20 points and number at most 100: 50 points give blocks of 20, 20 and
    // 10, while 5000 points give 99 blocks of up to 51.
    const size_t             size = std::max<size_t>( 20, aPoints.size() / 100 + 1 );
    std::vector<POINT_BLOCK> blocks;

    for( size_t first = 0; first < aPoints.size(); first += size )
    {
        POINT_BLOCK block;
        block.first = first;
        block.count = std::min( size, aPoints.size() - first );

        // Held in 64 bits so that the sums and differences below cannot overflow.
        int64_t minX = aPoints[first].x, maxX = minX, minY = aPoints[first].y, maxY = minY;

        for( size_t i = first; i < first + block.count; ++i )
        {
            minX = std::min<int64_t>( minX, aPoints[i].x );
            maxX = std::max<int64_t>( maxX, aPoints[i].x );
            minY = std::min<int64_t>( minY, aPoints[i].y );
            maxY = std::max<int64_t>( maxY, aPoints[i].y );
        }

        block.centre = VECTOR2I( int( ( minX + maxX ) / 2 ), int( ( minY + maxY ) / 2 ) );
        block.radius = int64_t( std::hypot( double( maxX - minX ), double( maxY - minY ) ) * 0.5 );
        blocks.push_back( block );
    }

    return blocks;
}
} // namespace


// Ranks pairs of blocks by a rough distance and compares actual segments only for the most
// promising pairs, which spares long chains a full comparison. If either chain is empty there are
// no pairs and the result is false.
bool SHAPE_LINE_CHAIN::ClosestSegmentPoints( const SHAPE_LINE_CHAIN& aOther, VECTOR2I& aPt0, VECTOR2I& aPt1 ) const
{
    std::vector<POINT_BLOCK> mine = pointBlocks( m_points );
    std::vector<POINT_BLOCK> theirs = pointBlocks( aOther.m_points );

    struct PAIR
    {
        int64_t bound;
        size_t  a;
        size_t  b;
    };

    std::vector<PAIR> pairs;

    for( size_t a = 0; a < mine.size(); ++a )
    {
        for( size_t b = 0; b < theirs.size(); ++b )
        {
            // Centre distance less both radii estimates how near the points of two blocks can
            // come: centres 100 apart with radii 30 and 20 give 50. Overlapping circles give a
            // negative value and sort first.
            int64_t centres = ( mine[a].centre - theirs[b].centre ).Length();
            pairs.push_back( { centres - mine[a].radius - theirs[b].radius, a, b } );
        }
    }

    std::stable_sort( pairs.begin(), pairs.end(),
                      []( const PAIR& aL, const PAIR& aR ) { return aL.bound < aR.bound; } );

    // The segments of a block run from the point before it to each of its points.
    auto segmentsOf = []( const std::vector<VECTOR2I>& aPoints, const POINT_BLOCK& aBlock )
    {
        std::vector<SEG> segs;
        VECTOR2I         prev = aPoints[aBlock.first == 0 ? aPoints.size() - 1 : aBlock.first - 1];

        for( size_t i = aBlock.first; i < aBlock.first + aBlock.count; ++i )
            segs.emplace_back( prev, aPoints[i] );

        return segs;
    };

    int64_t best = std::numeric_limits<int64_t>::max();
    bool    found = false;

    // At most five pairs are examined, so the result rests on the ranking above.
    for( size_t k = 0; k < std::min<size_t>( 5, pairs.size() ); ++k )
    {
        for( const SEG& sa : segmentsOf( m_points, mine[pairs[k].a] ) )
        {
            for( const SEG& sb : segmentsOf( aOther.m_points, theirs[pairs[k].b] ) )
            {
                VECTOR2I pa, pb;
                int64_t  d;

                if( sa.NearestPoints( sb, pa, pb, d ) && d < best )
                {
                    best = d;
                    aPt0 = pa;
                    aPt1 = pb;
                    found = true;
                }
            }
        }
    }

    return found;
}


// Appends to aIp without clearing it, so entries already there are sorted along with the new ones
// and included in the returned count.
int SHAPE_LINE_CHAIN::Intersect( const SEG& aSeg, std::vector<INTERSECTION>& aIp ) const
{
    const int minX = std::min( aSeg.A.x, aSeg.B.x );
    const int maxX = std::max( aSeg.A.x, aSeg.B.x );
    const int minY = std::min( aSeg.A.y, aSeg.B.y );
    const int maxY = std::max( aSeg.A.y, aSeg.B.y );

    for( int i = 0; i < SegmentCount(); ++i )
    {
        const SEG s = Segment( i );

        // Skips segments whose box lies wholly to one side of the box of aSeg.
        if( std::max( s.A.x, s.B.x ) < minX || std::min( s.A.x, s.B.x ) > maxX
            || std::max( s.A.y, s.B.y ) < minY || std::min( s.A.y, s.B.y ) > maxY )
        {
            continue;
        }

        if( std::optional<VECTOR2I> p = s.Intersect( aSeg ) )
        {
            INTERSECTION is;
            is.p = *p;
            is.index_our = i;
            // The other side is a bare segment, so it has no index within a chain.
            is.index_their = -1;
            is.valid = true;
            aIp.push_back( is );
        }
    }

    if( aIp.empty() )
        return 0;

    const VECTOR2I origin = aSeg.A;

    // Orders the hits as met when travelling along aSeg from A.
    std::sort( aIp.begin(), aIp.end(),
               [&]( const INTERSECTION& a, const INTERSECTION& b )
               {
                   return ( a.p - origin ).Length() < ( b.p - origin ).Length();
               } );

    return int( aIp.size() );
}


// Walks the segments until the wanted length falls within one. With lengths 10 and 20, a length of
// 15 ends 5 into the second. Arcs are measured along their approximating segments here, unlike in
// TotalLength().
const VECTOR2I SHAPE_LINE_CHAIN::PointAlong( int aPathLength ) const
{
    if( m_points.empty() )
        return VECTOR2I( 0, 0 );

    if( aPathLength == 0 )
        return m_points.front();

    int64_t total = 0;

    for( int i = 0; i < SegmentCount(); ++i )
    {
        const SEG s = Segment( i );
        const int l = ( s.A - s.B ).Length();

        // A length that ends exactly on a vertex is settled by the segment before it.
        if( total + l >= aPathLength )
            return s.A + ( s.B - s.A ).Resize( int( aPathLength - total ) );

        total += l;
    }

    return m_points.back();
}
