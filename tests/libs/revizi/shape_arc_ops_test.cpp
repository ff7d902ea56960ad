#include <limits>

#include <gtest/gtest.h>

#include <assert_recorder.h>
#include <geometry/shape_arc.h>
#include <geometry/shape_circle.h>


TEST( ShapeArcOps, FilletBetweenTwoSegments )
{
    ASSERT_RECORDER recorder;
    SHAPE_ARC       fillet( SEG( 0, 0, 100, 0 ), SEG( 0, 0, 0, 100 ), 10, 2 );

    EXPECT_EQ( fillet.GetCenter(), VECTOR2I( 10, 10 ) );
    EXPECT_EQ( fillet.GetP0(), VECTOR2I( 10, 0 ) );
    EXPECT_EQ( fillet.GetP1(), VECTOR2I( 0, 10 ) );
    EXPECT_EQ( fillet.GetArcMid(), VECTOR2I( 3, 3 ) );
    EXPECT_EQ( fillet.GetWidth(), 2 );
    EXPECT_EQ( recorder.Count(), 0u ) << recorder.Describe();
}


TEST( ShapeArcOps, FilletOfSegmentsThatDoNotMeetIsAHalfCircle )
{
    const SEG first( 0, 0, 100, 0 );
    const SEG others[] = { SEG( 0, 10, 100, 10 ), SEG( 5, 5, 5, 5 ) };

    for( const SEG& other : others )
    {
        ASSERT_RECORDER recorder;
        SHAPE_ARC       arc( first, other, 10, 3 );

        ASSERT_EQ( recorder.Count(), 1u ) << recorder.Describe();
        EXPECT_TRUE( recorder.Has( wxS( "SHAPE_ARC" ), wxS( "false" ),
                                   wxS( "The input segments do not intersect or one is zero length." ) ) )
                << recorder.Describe();

        // Start and end are the first segment's ends; mid is its start turned a quarter about the
        // middle.
        EXPECT_EQ( arc.GetP0(), VECTOR2I( 0, 0 ) );
        EXPECT_EQ( arc.GetP1(), VECTOR2I( 100, 0 ) );
        EXPECT_EQ( arc.GetArcMid(), VECTOR2I( 50, 50 ) );
        EXPECT_EQ( arc.GetCenter(), VECTOR2I( 50, 0 ) );
        EXPECT_EQ( arc.GetWidth(), 3 );
    }
}


TEST( ShapeArcOps, FilletCentreBeyondTheRangeIsClamped )
{
    ASSERT_RECORDER recorder;
    const int       maxI = std::numeric_limits<int>::max();

    // The corner sits near the range's edge and the centre would lie past it.
    const int c = maxI - 10;
    SHAPE_ARC arc( SEG( c, c, maxI, c ), SEG( c, c, c, maxI ), 1000, 0 );

    EXPECT_TRUE( recorder.Has( wxS( "reviziLogOverflow" ) ) ) << recorder.Describe();
    EXPECT_EQ( arc.GetP0(), VECTOR2I( maxI, c ) );
    EXPECT_EQ( arc.GetP1(), VECTOR2I( c, maxI ) );
}


TEST( ShapeArcOps, ConstructFromStartEndCenterAtOneAngle )
{
    SHAPE_ARC arc;
    arc.SetWidth( 7 );

    arc.ConstructFromStartEndCenter( VECTOR2I( 10, 0 ), VECTOR2I( 10, 0 ), VECTOR2I( 0, 0 ), false );
    EXPECT_EQ( arc.GetArcMid(), VECTOR2I( 10, 0 ) );   // zero sweep
    EXPECT_EQ( arc.GetWidth(), 7 );

    arc.ConstructFromStartEndCenter( VECTOR2I( 10, 0 ), VECTOR2I( 10, 0 ), VECTOR2I( 0, 0 ), true );
    EXPECT_EQ( arc.GetArcMid(), VECTOR2I( -10, 0 ) );  // full circle
    EXPECT_EQ( arc.GetCenter(), VECTOR2I( 0, 0 ) );
    EXPECT_EQ( arc.GetWidth(), 7 );

    // A quarter each way.
    arc.ConstructFromStartEndCenter( VECTOR2I( 100, 0 ), VECTOR2I( 0, 100 ), VECTOR2I( 0, 0 ), false );
    EXPECT_EQ( arc.GetArcMid(), VECTOR2I( 71, 71 ) );
    arc.ConstructFromStartEndCenter( VECTOR2I( 100, 0 ), VECTOR2I( 0, 100 ), VECTOR2I( 0, 0 ), true );
    EXPECT_EQ( arc.GetArcMid(), VECTOR2I( -71, -71 ) );
}


TEST( ShapeArcOps, CollideWithASegment )
{
    int      actual = -1;
    VECTOR2I where;

    // A crossing: distance 0 at the crossing, even at clearance 0.
    SHAPE_ARC quarter( VECTOR2I( 100, 0 ), VECTOR2I( 71, 71 ), VECTOR2I( 0, 100 ), 0 );
    EXPECT_TRUE( quarter.Collide( SEG( 0, 0, 200, 200 ), 5, &actual, &where ) );
    EXPECT_EQ( actual, 0 );
    EXPECT_EQ( where, VECTOR2I( 71, 71 ) );
    EXPECT_TRUE( quarter.Collide( SEG( 0, 0, 200, 200 ), 0 ) );
    EXPECT_FALSE( quarter.Collide( SEG( 0, 0, -200, -200 ), 5 ) );

    // A radius of 1073741823.5 or more: the chords decide.
    SHAPE_ARC flat( VECTOR2I( -2000000000, 0 ), VECTOR2I( 0, 5 ), VECTOR2I( 2000000000, 0 ), 0 );
    ASSERT_GE( flat.GetRadius(), 1073741823.5 );
    EXPECT_TRUE( flat.Collide( SEG( 0, 20, 0, 100 ), 16, &actual, &where ) );
    EXPECT_EQ( actual, 15 );
    EXPECT_EQ( where, VECTOR2I( 0, 5 ) );
    EXPECT_FALSE( flat.Collide( SEG( 0, 20, 0, 100 ), 14 ) );

    // More than half a turn counter-clockwise with a gap narrower than the clearance: the whole
    // circle answers, measured from the point of the segment nearest the centre.
    SHAPE_ARC almost( VECTOR2I( 100, 2 ), VECTOR2I( -100, 0 ), VECTOR2I( 100, -2 ), 0 );
    ASSERT_GT( almost.GetCentralAngle().AsDegrees(), 180.0 );
    EXPECT_TRUE( almost.Collide( SEG( 110, -50, 110, 50 ), 20, &actual, &where ) );
    EXPECT_EQ( actual, 10 );
    EXPECT_EQ( where, VECTOR2I( 110, 0 ) );
    EXPECT_FALSE( almost.Collide( SEG( -30, -30, 30, 30 ), 20 ) );   // well inside

    // The same shape clockwise is measured as an arc.
    SHAPE_ARC clockwise( VECTOR2I( 100, -2 ), VECTOR2I( -100, 0 ), VECTOR2I( 100, 2 ), 0 );
    ASSERT_LT( clockwise.GetCentralAngle().AsDegrees(), 0.0 );
    EXPECT_TRUE( clockwise.Collide( SEG( 110, -50, 110, 50 ), 20, &actual, &where ) );
    EXPECT_EQ( actual, 10 );
    EXPECT_NE( where, VECTOR2I( 110, 0 ) );
}


TEST( ShapeArcOps, NearestPoints )
{
    VECTOR2I onA;
    VECTOR2I onB;
    int64_t  distSq = -1;

    // Concentric arcs whose sweeps face away: the nearest end points, the widths left out.
    SHAPE_ARC inner( VECTOR2I( 10000, 0 ), VECTOR2I( 7071, 7071 ), VECTOR2I( 0, 10000 ), 100 );
    SHAPE_ARC outer( VECTOR2I( -20000, 0 ), VECTOR2I( -14142, -14142 ), VECTOR2I( 0, -20000 ), 100 );
    EXPECT_TRUE( inner.NearestPoints( outer, onA, onB, distSq ) );
    EXPECT_EQ( onA, VECTOR2I( 10000, 0 ) );
    EXPECT_EQ( onB, VECTOR2I( 0, -20000 ) );
    EXPECT_EQ( distSq, 500000000 );

    // Arcs touching at an end point.
    SHAPE_ARC first( VECTOR2I( 100, 0 ), VECTOR2I( 71, 71 ), VECTOR2I( 0, 100 ), 10 );
    SHAPE_ARC second( VECTOR2I( 0, 100 ), VECTOR2I( -71, 71 ), VECTOR2I( -100, 0 ), 0 );
    EXPECT_TRUE( first.NearestPoints( second, onA, onB, distSq ) );
    EXPECT_EQ( onA, VECTOR2I( 0, 100 ) );
    EXPECT_EQ( onB, VECTOR2I( 0, 100 ) );
    EXPECT_EQ( distSq, 0 );

    // An arc on a circle of the same centre and radius.
    SHAPE_ARC    half( VECTOR2I( 100, 0 ), VECTOR2I( 0, 100 ), VECTOR2I( -100, 0 ), 0 );
    SHAPE_CIRCLE same( VECTOR2I( 0, 0 ), 100 );
    EXPECT_TRUE( half.NearestPoints( same, onA, onB, distSq ) );
    EXPECT_EQ( onA, VECTOR2I( 100, 0 ) );
    EXPECT_EQ( onB, VECTOR2I( 100, 0 ) );
    EXPECT_EQ( distSq, 0 );

    // An arc inside a circle is as far as the circumference.
    SHAPE_CIRCLE around( VECTOR2I( 0, 0 ), 300 );
    EXPECT_TRUE( half.NearestPoints( around, onA, onB, distSq ) );
    EXPECT_EQ( distSq, 40000 );
    EXPECT_EQ( onB.x * onB.x + onB.y * onB.y, 90000 );

    // Against a segment, the width comes off the arc's side.
    SHAPE_ARC thick( VECTOR2I( 100, 0 ), VECTOR2I( 0, 100 ), VECTOR2I( -100, 0 ), 20 );
    EXPECT_TRUE( thick.NearestPoints( SEG( -50, 150, 50, 150 ), onA, onB, distSq ) );
    EXPECT_EQ( onA, VECTOR2I( 0, 110 ) );
    EXPECT_EQ( onB, VECTOR2I( 0, 150 ) );
    EXPECT_EQ( distSq, 1600 );
}


TEST( ShapeArcOps, MirrorAndMove )
{
    const SHAPE_ARC original( VECTOR2I( 100, 0 ), VECTOR2I( 71, 71 ), VECTOR2I( 0, 100 ), 0 );

    SHAPE_ARC alongY( original );
    alongY.Mirror( VECTOR2I( 5, 7 ), true );
    EXPECT_EQ( alongY.GetP0(), VECTOR2I( 100, 14 ) );
    EXPECT_EQ( alongY.GetArcMid(), VECTOR2I( 71, -57 ) );
    EXPECT_EQ( alongY.GetP1(), VECTOR2I( 0, -86 ) );

    SHAPE_ARC alongX( original );
    alongX.Mirror( VECTOR2I( 5, 7 ), false );
    EXPECT_EQ( alongX.GetP0(), VECTOR2I( -90, 0 ) );
    EXPECT_EQ( alongX.GetArcMid(), VECTOR2I( -61, 71 ) );
    EXPECT_EQ( alongX.GetP1(), VECTOR2I( 10, 100 ) );

    SHAPE_ARC reversed = original.ReversedCopy();
    EXPECT_EQ( reversed.GetP0(), original.GetP1() );
    EXPECT_EQ( reversed.GetP1(), original.GetP0() );

    // Near the limits coordinates are clamped, with a report, instead of wrapping around.
    ASSERT_RECORDER recorder;
    const int       maxI = std::numeric_limits<int>::max();
    SHAPE_ARC       edge( VECTOR2I( maxI - 100, 0 ), VECTOR2I( maxI, 100 ), VECTOR2I( maxI - 100, 200 ), 0 );

    SHAPE_ARC mirrored( edge );
    mirrored.Mirror( VECTOR2I( -maxI, 0 ), false );
    EXPECT_EQ( mirrored.GetArcMid().x, std::numeric_limits<int>::min() );

    SHAPE_ARC moved( edge );
    moved.Move( VECTOR2I( 1000, 0 ) );
    EXPECT_EQ( moved.GetArcMid().x, maxI );
    EXPECT_EQ( moved.GetP0().x, maxI );
    EXPECT_TRUE( recorder.Has( wxS( "reviziLogOverflow" ) ) ) << recorder.Describe();
}
