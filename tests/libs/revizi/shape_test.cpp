/*
 * Checks the defaults of the shape interface and the behaviour of closed outlines, line chains and
 * arcs. A minimal subclass shows what a shape answers when it overrides only what it must, and the
 * remaining tests use the real classes. Much of the checking concerns state that has to stay in
 * step: a chain's points, the pair kept for each point that links it to an arc, and the cached
 * box, through appending, moving and copying.
 */
#include <cstdint>
#include <limits>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include <assert_recorder.h>
#include <geometry/shape_arc.h>
#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>
#include <geometry/shape_simple.h>

#include "coord_limits.h"

namespace
{
/// A shape that keeps every default and gives no polygon.
class BARE_SHAPE : public SHAPE
{
public:
    // The type is chosen freely; it shows up again as the 6 in the default text form.
    explicit BARE_SHAPE( const BOX2I& aBox ) : SHAPE( SH_COMPOUND ), m_box( aBox ) {}

    bool Collide( const SEG& aSeg, int aClearance, int* aActual, VECTOR2I* aLocation ) const override
    {
        return false;
    }

    // Ignores the clearance, so the tests know the box exactly.
    const BOX2I BBox( int aClearance ) const override { return m_box; }
    void TransformToPolygon( SHAPE_POLY_SET& aBuffer, int aError, ERROR_LOC aErrorLoc ) const override {}
    void Rotate( const EDA_ANGLE& aAngle, const VECTOR2I& aCenter ) override {}
    void Move( const VECTOR2I& aVector ) override {}
    bool IsSolid() const override { return false; }

private:
    BOX2I m_box;
};

SHAPE_LINE_CHAIN closedSquare( int aX, int aY, int aSize )
{
    // The start point is not repeated at the end; the closed flag supplies the fourth side.
    return SHAPE_LINE_CHAIN( { { aX, aY }, { aX + aSize, aY }, { aX + aSize, aY + aSize }, { aX, aY + aSize } }, true );
}
} // namespace


TEST( Shape, DefaultsOfTheInterface )
{
    BARE_SHAPE bare( BOX2I( VECTOR2I( -3, -3 ), VECTOR2L( 3, 3 ) ) );

    // The box runs from -3 to 0. Half of its size 3 is cut to 1, so the centre is -3 + 1 = -2.
    EXPECT_EQ( bare.Centre(), VECTOR2I( -2, -2 ) );
    // With no polygon to measure against, the largest value of the type is returned. Callers have
    // to read it as "no distance" and must not add to it.
    EXPECT_EQ( bare.SquaredDistance( VECTOR2I( 0, 0 ) ), I64_MAX );
    EXPECT_FALSE( bare.PointInside( VECTOR2I( -2, -2 ) ) );
    EXPECT_EQ( bare.Distance( VECTOR2I( 0, 0 ) ), I32_MAX );
    EXPECT_EQ( bare.GetStart(), VECTOR2I( 0, 0 ) );
    EXPECT_EQ( bare.GetEnd(), VECTOR2I( 0, 0 ) );
    // A shape that does not override Clone gives a null pointer, so generic code has to check the
    // result.
    EXPECT_EQ( bare.Clone(), nullptr );
    EXPECT_FALSE( bare.HasSubshapes() );
    EXPECT_EQ( bare.SubshapeCount(), 0u );

    // The default setter drops the value, so the width still reads 0.
    bare.SetWidth( 12 );
    EXPECT_EQ( bare.GetWidth(), 0 );

    std::stringstream text( "shape 4" );
    EXPECT_FALSE( bare.Parse( text ) );
    // The refusal leaves the stream where it was, so the caller can still read the text in another
    // way.
    EXPECT_EQ( text.tellg(), 0 );
    EXPECT_EQ( bare.Format(), "shape 6" );
    // SHAPE_SIMPLE writes only its type number here; its points do not appear, so the text cannot
    // restore it.
    EXPECT_EQ( SHAPE_SIMPLE( closedSquare( 0, 0, 10 ) ).Format( false ), "shape 4" );
}


TEST( ShapeSimple, OutlineIsClosedAndMeasured )
{
    // An open chain of five points whose last equals the first.
    SHAPE_LINE_CHAIN open( { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 }, { 0, 0 } }, false );
    SHAPE_SIMPLE     simple( open );

    EXPECT_TRUE( simple.IsClosed() );
    // The repeated last point is dropped when the outline is closed; kept, it would add a side of
    // length 0.
    ASSERT_EQ( simple.GetPointCount(), 4u );
    EXPECT_EQ( simple.GetSegmentCount(), 4u );
    EXPECT_TRUE( simple.Vertices().IsClosed() );
    // Point indices wrap in both directions: -1 is the last point and 4, one past the end, is the
    // first again.
    EXPECT_EQ( simple.GetPoint( -1 ), VECTOR2I( 0, 10 ) );
    EXPECT_EQ( simple.GetPoint( 4 ), VECTOR2I( 0, 0 ) );
    // The last segment is the closing side, from the last point back to the first.
    EXPECT_EQ( simple.GetSegment( 3 ), SEG( 0, 10, 0, 0 ) );
    EXPECT_EQ( simple.GetCachedBBox(), nullptr );
    EXPECT_EQ( SHAPE_SIMPLE().GetSegmentCount(), 0u );

    EXPECT_EQ( simple.BBox( 0 ), BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 10, 10 ) ) );

    SHAPE_LINE_CHAIN wide = closedSquare( 0, 0, 10 );
    wide.SetWidth( 10 );
    // The chain's full width is added to the clearance: 5 + 10 = 15 on each side, and 10 + 30 = 40
    // in size.
    EXPECT_EQ( SHAPE_SIMPLE( wide ).BBox( 5 ), BOX2I( VECTOR2I( -15, -15 ), VECTOR2L( 40, 40 ) ) );

    struct CASE
    {
        VECTOR2I p;
        // Square of the distance, 0 inside the outline: for -3,-4 the nearest corner is 0,0,
        // giving 9 + 16 = 25.
        int64_t  distSq;
        bool     inside;
        // An accuracy of 2 also accepts points near the edge, such as 11,5, which lies 1 outside.
        bool     insideWithAccuracy2;
    };

    const CASE cases[] = {
        { { 5, 5 }, 0, true, true },
        { { 15, 5 }, 25, false, false },
        { { 11, 5 }, 1, false, true },
        { { 10, 5 }, 0, false, true },   // on the right edge: the crossing rule leaves it out
        { { 0, 5 }, 0, true, true },     // on the left edge: in
        { { -3, -4 }, 25, false, false },
    };

    for( const CASE& c : cases )
    {
        EXPECT_EQ( simple.SquaredDistance( c.p ), c.distSq ) << c.p;
        EXPECT_EQ( simple.PointInside( c.p ), c.inside ) << c.p;
        EXPECT_EQ( simple.PointInside( c.p, 2 ), c.insideWithAccuracy2 ) << c.p;
    }

    // The flag asks for the distance to the outline alone, so an inside point no longer gives 0:
    // the sides are 5 away, squared 25.
    EXPECT_EQ( simple.SquaredDistance( VECTOR2I( 5, 5 ), true ), 25 );
    EXPECT_EQ( simple.Distance( VECTOR2I( 13, 14 ) ), 5 );
    EXPECT_EQ( simple.Centre(), VECTOR2I( 5, 5 ) );

    // Near the closed outline the point counts as inside; the open chain measures it.
    int      actual = -1;
    VECTOR2I where;
    // The point is 3 to the right of the side at x = 10. Clearance 4 takes it in, so the distance
    // is 0 and the location is the point itself.
    EXPECT_TRUE( simple.Collide( VECTOR2I( 13, 4 ), 4, &actual, &where ) );
    EXPECT_EQ( actual, 0 );
    EXPECT_EQ( where, VECTOR2I( 13, 4 ) );
    EXPECT_FALSE( simple.Collide( VECTOR2I( 13, 4 ), 1 ) );

    // Follows the same line x = 10 as the square's right side, so the two kinds of answer can be
    // compared: here the real distance 3 and the nearest point on the chain.
    SHAPE_LINE_CHAIN open3( { { 10, -5 }, { 10, 20 } } );
    EXPECT_TRUE( open3.Collide( VECTOR2I( 13, 4 ), 4, &actual, &where ) );
    EXPECT_EQ( actual, 3 );
    EXPECT_EQ( where, VECTOR2I( 10, 4 ) );
    EXPECT_FALSE( open3.Collide( VECTOR2I( 13, 4 ), 3 ) );
    EXPECT_TRUE( simple.Collide( SEG( 12, -5, 12, 20 ), 3, &actual ) );
    EXPECT_EQ( actual, 2 );

    SHAPE_POLY_SET polygons;
    simple.TransformToPolygon( polygons, 0, ERROR_INSIDE );
    ASSERT_EQ( polygons.OutlineCount(), 1 );
    EXPECT_EQ( polygons.COutline( 0 ).PointCount(), 4 );
}


TEST( ShapeSimple, CopiesAreIndependentAndMovesKeepTheCachedBox )
{
    SHAPE_SIMPLE           simple( closedSquare( 0, 0, 10 ) );
    // Taken before the move, so it must keep the old points and the old box.
    std::unique_ptr<SHAPE> clone( simple.Clone() );

    simple.Move( VECTOR2I( 100, -100 ) );
    EXPECT_EQ( simple.GetPoint( 0 ), VECTOR2I( 100, -100 ) );
    // Moving shifts the cached box along with the points. Updating only one of them would make
    // later box checks wrong.
    EXPECT_EQ( *simple.Vertices().GetCachedBBox(), BOX2I( VECTOR2I( 100, -100 ), VECTOR2L( 10, 10 ) ) );

    const SHAPE_SIMPLE* copy = static_cast<const SHAPE_SIMPLE*>( clone.get() );
    EXPECT_EQ( copy->GetPoint( 0 ), VECTOR2I( 0, 0 ) );
    EXPECT_EQ( copy->BBox( 0 ), BOX2I( VECTOR2I( 0, 0 ), VECTOR2L( 10, 10 ) ) );

    simple.Rotate( EDA_ANGLE( 90.0 ), VECTOR2I( 100, -100 ) );
    // Point 1 was 10 to the right of the centre and ends up 10 below it in y, so a positive angle
    // turns +x towards -y.
    EXPECT_EQ( simple.GetPoint( 1 ), VECTOR2I( 100, -110 ) );
}


TEST( Shape, ClearanceToLeavesOutPairsBeyondReach )
{
    SHAPE_SIMPLE a( closedSquare( 0, 0, 10 ) );
    SHAPE_SIMPLE b( closedSquare( 110, 0, 10 ) );

    EXPECT_EQ( a.ClearanceTo( &b ), 100 );
    EXPECT_EQ( b.ClearanceTo( &a ), 100 );

    SHAPE_POLY_SET set;
    set.AddOutline( closedSquare( 0, 30, 10 ) );
    EXPECT_EQ( a.ClearanceTo( &set ), 20 );

    // A closedSquare inside the arc's box but away from the arc.
    SHAPE_ARC    arc( VECTOR2I( 100, 0 ), VECTOR2I( 0, 100 ), VECTOR2I( -100, 0 ), 0 );
    SHAPE_SIMPLE small( closedSquare( -5, 45, 10 ) );
    EXPECT_FALSE( arc.Collide( &small, 0 ) );
    EXPECT_FALSE( small.Collide( &arc, 0 ) );
    // The square's corner at 5,55 is about 55.2 from the centre, which leaves about 44.8 to the
    // arc, reported as 45.
    EXPECT_EQ( arc.ClearanceTo( &small ), 45 );

    // More than 1073741823 apart: nothing within reach, not a touching pair.
    SHAPE_SIMPLE farLeft( closedSquare( -2147483000, 0, 10 ) );
    SHAPE_SIMPLE farRight( closedSquare( 2147483000, 0, 10 ) );
    EXPECT_EQ( farLeft.ClearanceTo( &farRight ), I32_MAX );
}


TEST( ShapeLineChain, AppendingPointsKeepsPairsAndBox )
{
    SHAPE_LINE_CHAIN chain;
    chain.Append( VECTOR2I( 5, 5 ) );
    // A point equal to the last one is skipped by default, which keeps segments of length 0 out.
    chain.Append( VECTOR2I( 5, 5 ) );
    EXPECT_EQ( chain.PointCount(), 1 );
    EXPECT_EQ( *chain.GetCachedBBox(), BOX2I( VECTOR2I( 5, 5 ), VECTOR2L( 0, 0 ) ) );

    // The flag keeps the repeat, and the list of pairs must grow with it.
    chain.Append( VECTOR2I( 5, 5 ), true );
    EXPECT_EQ( chain.PointCount(), 2 );
    EXPECT_EQ( chain.CShapes().size(), 2u );

    SHAPE_LINE_CHAIN boxed;
    boxed.Append( VECTOR2I( 0, 0 ) );
    boxed.Append( VECTOR2I( 10, -5 ) );
    EXPECT_EQ( *boxed.GetCachedBBox(), BOX2I( VECTOR2I( 0, -5 ), VECTOR2L( 10, 5 ) ) );

    // After an arc: a plain point, the arcs untouched.
    SHAPE_LINE_CHAIN withArc;
    withArc.Append( VECTOR2I( -10, 0 ) );
    // The arc starts on the chain's last point. The two are merged, so the first point now belongs
    // to arc 0 and its pair changes from plain to 0.
    withArc.Append( SHAPE_ARC( VECTOR2I( -10, 0 ), VECTOR2I( 0, 10 ), VECTOR2I( 10, 0 ), 0 ), 1 );
    ASSERT_EQ( withArc.ArcCount(), 1u );
    EXPECT_EQ( withArc.CShapes().front(), std::make_pair( ssize_t( 0 ), SHAPE_LINE_CHAIN::SHAPE_IS_PT ) );
    EXPECT_EQ( withArc.CPoint( -1 ), VECTOR2I( 10, 0 ) );
    EXPECT_EQ( withArc.CShapes().back().first, 0 );

    withArc.Append( VECTOR2I( 20, 0 ) );
    // A pair of two -1 marks a point that belongs to no arc.
    EXPECT_EQ( withArc.CShapes().back(), std::make_pair( ssize_t( -1 ), ssize_t( -1 ) ) );
    EXPECT_EQ( withArc.ArcCount(), 1u );
    // There is one pair for each point; code that adds or removes points has to change both lists.
    EXPECT_EQ( withArc.CShapes().size(), size_t( withArc.PointCount() ) );

    // Appending to a closed chain adds before the closing segment.
    SHAPE_LINE_CHAIN closed = closedSquare( 0, 0, 10 );
    closed.Append( VECTOR2I( -5, 5 ) );
    EXPECT_TRUE( closed.IsClosed() );
    // The new point comes last, so the closing segment, index 4, now runs from it to the first
    // point.
    EXPECT_EQ( closed.Segment( -1 ), SEG( VECTOR2I( -5, 5 ), VECTOR2I( 0, 0 ), 4 ) );
}


TEST( ShapeLineChain, CopiesAreIndependent )
{
    SHAPE_LINE_CHAIN source;
    source.Append( VECTOR2I( -10, 0 ) );
    source.Append( SHAPE_ARC( VECTOR2I( -10, 0 ), VECTOR2I( 0, 10 ), VECTOR2I( 10, 0 ), 0 ), 1 );
    source.SetWidth( 3 );

    SHAPE_LINE_CHAIN copy( source );
    const int        points = source.PointCount();
    // Held by value, so that the checks below do not read the source's own box again.
    const BOX2I      box = *source.GetCachedBBox();

    EXPECT_EQ( copy.CPoints(), source.CPoints() );
    EXPECT_EQ( copy.CShapes(), source.CShapes() );
    EXPECT_EQ( copy.Width(), 3 );
    EXPECT_EQ( *copy.GetCachedBBox(), box );

    // Append, move and a further arc touch the points, the pairs, the arcs and the box of the
    // copy; the source must show none of it.
    copy.Append( VECTOR2I( 50, 50 ) );
    copy.Move( VECTOR2I( 1, 1 ) );
    // Starts at 51,51, where the move has just put the point appended at 50,50.
    copy.Append( SHAPE_ARC( VECTOR2I( 51, 51 ), VECTOR2I( 60, 60 ), VECTOR2I( 70, 51 ), 0 ), 1 );

    EXPECT_EQ( source.PointCount(), points );
    EXPECT_EQ( source.CShapes().size(), size_t( points ) );
    EXPECT_EQ( source.ArcCount(), 1u );
    EXPECT_EQ( source.CArcs()[0].GetP0(), VECTOR2I( -10, 0 ) );
    EXPECT_EQ( *source.GetCachedBBox(), box );
    EXPECT_EQ( copy.CArcs()[0].GetP0(), VECTOR2I( -9, 1 ) );

    std::unique_ptr<SHAPE> clone( source.Clone() );
    EXPECT_EQ( static_cast<SHAPE_LINE_CHAIN*>( clone.get() )->CPoints(), source.CPoints() );
}


TEST( ShapeLineChain, QueriesOfTheInterface )
{
    SHAPE_LINE_CHAIN chain( { { 0, 0 }, { 10, 0 }, { 10, 10 } } );
    chain.SetWidth( 7 );

    // The interface's GetWidth is the default 0 and not the stored width, which Width returns. The
    // box does use the stored 7: 10 + 14 = 24.
    EXPECT_EQ( chain.GetWidth(), 0 );
    EXPECT_EQ( chain.BBox( 0 ), BOX2I( VECTOR2I( -7, -7 ), VECTOR2L( 24, 24 ) ) );
    EXPECT_EQ( chain.GetPoint( -1 ), VECTOR2I( 10, 10 ) );
    EXPECT_EQ( chain.GetPoint( 3 ), VECTOR2I( 0, 0 ) );
    EXPECT_EQ( chain.GetSegmentCount(), 2u );
    EXPECT_FALSE( chain.IsSolid() );
    EXPECT_FALSE( chain.PointInside( VECTOR2I( 8, 2 ) ) );   // open chains contain nothing
    // The sides y = 0 and x = 10 are both 2 away, so the square is 4. An open chain is measured
    // even from within its bend.
    EXPECT_EQ( chain.SquaredDistance( VECTOR2I( 8, 2 ) ), 4 );

    // Must exist before the calls below, so that it catches the assertions they raise.
    ASSERT_RECORDER recorder;
    SEG             outside = chain.Segment( 2 );
    // Three open points give segments 0 and 1. Index 2 raises the assertion and then yields a
    // segment of length 0 at the last point, marked with index -1.
    EXPECT_EQ( outside, SEG( VECTOR2I( 10, 10 ), VECTOR2I( 10, 10 ) ) );
    EXPECT_EQ( outside.Index(), -1 );
    EXPECT_TRUE( recorder.Has( wxS( "Segment" ), wxS( "\"aIndex < segCount && aIndex >= 0\"" ) ) ) << recorder.Describe();

    recorder.Clear();
    SHAPE_POLY_SET set;
    set.AddOutline( chain );
    EXPECT_TRUE( recorder.Has( wxEmptyString, wxEmptyString, wxS( "non-closed outline" ) ) ) << recorder.Describe();
    // After complaining, the set closes the outline it stores, so its contours stay closed.
    EXPECT_TRUE( set.COutline( 0 ).IsClosed() );
}


TEST( ShapeArc, ThreePointArcAndItsText )
{
    SHAPE_ARC arc( VECTOR2I( 10, 0 ), VECTOR2I( 0, 10 ), VECTOR2I( -10, 0 ), 0 );

    EXPECT_EQ( arc.GetCenter(), VECTOR2I( 0, 0 ) );
    EXPECT_EQ( arc.GetRadius(), 10.0 );
    EXPECT_EQ( arc.GetCentralAngle().AsDegrees(), 180.0 );
    EXPECT_EQ( arc.BBox( 0 ), BOX2I( VECTOR2I( -10, 0 ), VECTOR2L( 20, 10 ) ) );

    arc.Reverse();
    // Reversing swaps the ends and flips the sign of the angle; the curve itself stays the same.
    EXPECT_EQ( arc.GetCentralAngle().AsDegrees(), -180.0 );

    SHAPE_ARC turned( VECTOR2I( 0, 0 ), VECTOR2I( 10, 0 ), EDA_ANGLE( 90.0 ) );
    EXPECT_EQ( turned.GetArcMid(), VECTOR2I( 7, 7 ) );
    // The same positive angle takes 10,0 to 0,10 here, the opposite sense to Rotate on the square
    // above. The middle at 45 degrees is 7.07, rounded to 7.
    EXPECT_EQ( turned.GetP1(), VECTOR2I( 0, 10 ) );

    std::ostringstream text;
    text << SHAPE_ARC( VECTOR2I( 0, 0 ), VECTOR2I( 5, 5 ), VECTOR2I( 10, 0 ), 0 );
    // The text lists both ends before the middle, whereas the constructor takes start, middle,
    // end.
    EXPECT_EQ( text.str(), "Arc( P0=[ 0 | 0 ] P1=[ 10 | 0 ] Mid=[ 5 | 5 ] Width=0 )" );

    SHAPE_LINE_CHAIN polyline = turned.ToPolyline( 1 );
    // The ends of the polyline must hit the arc's ends exactly, or chains built from it would show
    // gaps.
    EXPECT_EQ( polyline.CPoint( 0 ), VECTOR2I( 10, 0 ) );
    EXPECT_EQ( polyline.CPoint( -1 ), VECTOR2I( 0, 10 ) );
    EXPECT_GT( polyline.PointCount(), 3 );
}
