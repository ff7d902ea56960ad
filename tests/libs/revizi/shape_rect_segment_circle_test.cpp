/*
 * Checks rectangles, segments and circles: their text forms, their collisions with segments, and
 * their boxes, conversions and rotations. The collision test runs a table through the common SHAPE
 * interface, so the three kinds answer to the same rules. The expected values also fix the
 * rounding: distances lose their fraction, and half of an odd width is rounded up.
 */
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include <geometry/shape_circle.h>
#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>
#include <geometry/shape_rect.h>
#include <geometry/shape_segment.h>


namespace
{
/// A segment from the origin's side: A - B points at aDegrees.
SHAPE_SEGMENT segmentAt( double aDegrees )
{
    const double radians = aDegrees * M_PI / 180.0;
    // The length of 1e6 keeps the rounding to whole coordinates far below a thousandth of a
    // degree, so it cannot tip a comparison with a tolerance of 1 degree.
    return SHAPE_SEGMENT( VECTOR2I( int( std::lround( 1e6 * std::cos( radians ) ) ),
                                    int( std::lround( 1e6 * std::sin( radians ) ) ) ),
                          VECTOR2I( 0, 0 ), 10 );
}
} // namespace


TEST( SimpleShapes, TextForms )
{
    const SHAPE_RECT    rect( VECTOR2I( 1, -2 ), 30, 40, 5 );
    const SHAPE_SEGMENT segment( VECTOR2I( 1, 2 ), VECTOR2I( 3, 4 ), 5 );
    const SHAPE_CIRCLE  circle( VECTOR2I( -7, 8 ), 9 );

    EXPECT_EQ( rect.Format( true ), "SHAPE_RECT( 1, -2, 30, 40, 5);" );
    // Rectangles give the same text for both values of the flag, and without the trailing space
    // that segments and circles have.
    EXPECT_EQ( rect.Format( false ), "SHAPE_RECT( 1, -2, 30, 40, 5);" );
    EXPECT_EQ( segment.Format( true ), "SHAPE_SEGMENT( VECTOR2I( 1, 2), VECTOR2I( 3, 4), 5); " );
    // The short form is "shape", the number of the shape type, then the bare values: 1 for a
    // segment, 3 for a circle.
    EXPECT_EQ( segment.Format( false ), "shape 1 1 2 3 4 5" );
    EXPECT_EQ( circle.Format( true ), "SHAPE_CIRCLE( VECTOR2I( -7, 8), 9); " );
    EXPECT_EQ( circle.Format( false ), "shape 3 -7 8 9" );
}


TEST( SimpleShapes, CollideWithSegments )
{
    const SHAPE_RECT    sharp( VECTOR2I( 0, 0 ), 100, 50 );
    const SHAPE_RECT    rounded( VECTOR2I( 0, 0 ), 100, 50, 10 );
    const SHAPE_CIRCLE  circle( VECTOR2I( 0, 0 ), 10 );
    // Half of width 3 counts as 2. A segment 5 away is thus at distance 3, which clearance 3
    // misses and clearance 4 hits.
    const SHAPE_SEGMENT thick( VECTOR2I( 0, 0 ), VECTOR2I( 100, 0 ), 3 );
    // Half of width -3 counts as -1, which shortens the reach. At distance 1, clearance 1 reaches
    // 0 and misses; clearance 3 reaches 2 and hits, reporting 1 + 1 = 2.
    const SHAPE_SEGMENT negative( VECTOR2I( 0, 0 ), VECTOR2I( 100, 0 ), -3 );

    const struct
    {
        const char*             name;
        const SHAPE*            shape;
        SEG                     seg;
        // A hit needs a distance strictly below the clearance: at 10 away, 11 hits and 10 does
        // not. Segments that run into a shape hit even with clearance 0.
        int                     clearance;
        bool                    hit;
        // Distance with the fraction cut off, compared only for hits. The segment from 120,50 to
        // 100,70 passes the corner 100,50 at 14.14, which is reported as 14.
        int                     actual;
        // Left empty where the case does not fix the point, such as a segment parallel to a side,
        // where many points are equally near.
        std::optional<VECTOR2I> location;
    } cases[] = {
        { "inside the rectangle", &sharp, SEG( { 10, 10 }, { 20, 20 } ), 0, true, 0, VECTOR2I( 10, 10 ) },
        { "end inside the rectangle", &sharp, SEG( { 200, 10 }, { 20, 20 } ), 0, true, 0, VECTOR2I( 20, 20 ) },
        { "through, crossing nearest the start", &sharp, SEG( { -10, 25 }, { 110, 25 } ), 0, true, 0, VECTOR2I( 0, 25 ) },
        { "through the other way", &sharp, SEG( { 110, 25 }, { -10, 25 } ), 0, true, 0, VECTOR2I( 100, 25 ) },
        { "10 away, clearance 11", &sharp, SEG( { 0, 60 }, { 100, 60 } ), 11, true, 10, std::nullopt },
        { "10 away, clearance 10", &sharp, SEG( { 0, 60 }, { 100, 60 } ), 10, false, 0, std::nullopt },
        { "two sides equally near a corner", &sharp, SEG( { 120, 50 }, { 100, 70 } ), 20, true, 14, VECTOR2I( 100, 50 ) },
        { "rounded corner keeps its distance", &rounded, SEG( { 104, 54 }, { 120, 70 } ), 1, false, 0, std::nullopt },
        { "sharp corner there is hit", &sharp, SEG( { 104, 54 }, { 120, 70 } ), 6, true, 5, VECTOR2I( 100, 50 ) },
        { "10 from the centre, clearance 0", &circle, SEG( { -20, 10 }, { 20, 10 } ), 0, false, 0, std::nullopt },
        { "10 from the centre, clearance 1", &circle, SEG( { -20, 10 }, { 20, 10 } ), 1, true, 0, VECTOR2I( 0, 10 ) },
        { "through the centre", &circle, SEG( { -20, 0 }, { 20, 0 } ), 0, true, 0, VECTOR2I( 10, 0 ) },
        { "ending at the centre", &circle, SEG( { 0, 0 }, { 5, 0 } ), 0, true, 0, VECTOR2I( 0, 0 ) },
        { "width 3: half 2, at the reach", &thick, SEG( { 50, 5 }, { 60, 5 } ), 3, false, 0, std::nullopt },
        { "width 3: half 2, inside the reach", &thick, SEG( { 50, 5 }, { 60, 5 } ), 4, true, 3, VECTOR2I( 50, 0 ) },
        { "width 3: a point", &thick, SEG( { 50, 5 }, { 50, 5 } ), 4, true, 3, VECTOR2I( 50, 0 ) },
        { "width -3: half -1", &negative, SEG( { 50, 1 }, { 50, 1 } ), 1, false, 0, std::nullopt },
        { "width -3: within", &negative, SEG( { 50, 1 }, { 50, 1 } ), 3, true, 2, VECTOR2I( 50, 0 ) },
    };

    for( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );
        // The start values differ from the results expected in the table, so a write on a miss
        // would show.
        int      actual = -1;
        VECTOR2I location( 12345, 12345 );
        EXPECT_EQ( c.shape->Collide( c.seg, c.clearance, &actual, &location ), c.hit );

        if( c.hit )
        {
            EXPECT_EQ( actual, c.actual );

            if( c.location )
            {
                EXPECT_EQ( location, *c.location );
            }
        }
        else
        {
            // A miss must leave both outputs as the caller set them.
            EXPECT_EQ( actual, -1 );
            EXPECT_EQ( location, VECTOR2I( 12345, 12345 ) );
        }
    }

    // A zero-length segment answers as the point.
    for( int clearance : { 0, 3, 4, 10 } )
    {
        int      actualPoint = -1;
        int      actualSeg = -1;
        VECTOR2I atPoint;
        VECTOR2I atSeg;
        // The overload for points and the one for segments must agree on the result and on both
        // outputs.
        EXPECT_EQ( thick.Collide( VECTOR2I( 120, 3 ), clearance, &actualPoint, &atPoint ),
                   thick.Collide( SEG( { 120, 3 }, { 120, 3 } ), clearance, &actualSeg, &atSeg ) );
        EXPECT_EQ( actualPoint, actualSeg );
        EXPECT_EQ( atPoint, atSeg );
    }
}


TEST( SimpleShapes, OvalsAnglesBoxesAndTurns )
{
    // The shorter side becomes the width, and the ends lie half the difference from the centre:
    // (10 - 4) / 2 = 3.
    const SHAPE_SEGMENT oval = SHAPE_SEGMENT::FromOval( { 10, 4 }, { 0, 0 }, EDA_ANGLE( 0.0 ) );
    EXPECT_EQ( oval.GetSeg().A, VECTOR2I( -3, 0 ) );
    EXPECT_EQ( oval.GetSeg().B, VECTOR2I( 3, 0 ) );
    EXPECT_EQ( oval.GetWidth(), 4 );
    EXPECT_EQ( oval.Type(), SH_SEGMENT );

    // With equal sides the difference is 0. Both ends fall on the centre and the angle has no
    // effect.
    const SHAPE_SEGMENT round = SHAPE_SEGMENT::FromOval( { 4, 4 }, { 7, 8 }, EDA_ANGLE( 30.0 ) );
    EXPECT_EQ( round.GetSeg().A, VECTOR2I( 7, 8 ) );
    EXPECT_EQ( round.GetSeg().B, VECTOR2I( 7, 8 ) );
    EXPECT_EQ( round.GetWidth(), 4 );

    const SHAPE_SEGMENT tall = SHAPE_SEGMENT::FromOval( { 4, 10 }, { 100, 100 }, EDA_ANGLE( 90.0 ) );
    // The longer side runs along y, and the turn by 90 degrees lays it along x, with the ends 10 -
    // 4 = 6 apart. The absolute value leaves open which end comes first.
    EXPECT_EQ( std::abs( tall.GetSeg().A.x - tall.GetSeg().B.x ), 6 );
    EXPECT_EQ( tall.GetSeg().A.y, 100 );

    // The tolerance is 1 degree: 44.5 is half a degree from 45 and passes, while -91.5 is 1.5
    // degrees from -90 and does not.
    for( const auto& [degrees, multiple] : { std::pair{ 30.0, false }, std::pair{ 44.5, true }, std::pair{ 0.5, true },
                                             std::pair{ -30.0, false }, std::pair{ 135.0, true }, std::pair{ -91.5, false } } )
    {
        SCOPED_TRACE( degrees );
        EXPECT_EQ( segmentAt( degrees ).IsMultipleOf45( EDA_ANGLE( 1.0 ) ), multiple );
    }

    {
        SCOPED_TRACE( "a negative width boxes normalised, converts raw" );
        const SHAPE_RECT rect( VECTOR2I( 0, 0 ), -10, 5 );
        // The box moves its origin to -10 to get a positive width, unlike the stored rectangle.
        EXPECT_EQ( rect.BBox( 0 ), BOX2I( VECTOR2I( -10, 0 ), VECTOR2L( 10, 5 ) ) );
        // Clearance 2 is added on both sides of each axis: 10 + 4 = 14 and 5 + 4 = 9.
        EXPECT_EQ( rect.BBox( 2 ), BOX2I( VECTOR2I( -12, -2 ), VECTOR2L( 14, 9 ) ) );

        SHAPE_POLY_SET polygons;
        rect.TransformToPolygon( polygons, 10, ERROR_INSIDE );
        ASSERT_EQ( polygons.OutlineCount(), 1 );
        // The conversion uses the width as stored, so the corners go left from the origin and the
        // outline runs the other way round than for a positive width.
        EXPECT_EQ( polygons.COutline( 0 ).CPoints(), ( std::vector<VECTOR2I>{ { 0, 0 }, { -10, 0 }, { -10, 5 }, { 0, 5 } } ) );
        EXPECT_TRUE( polygons.COutline( 0 ).IsClosed() );
    }

    {
        SCOPED_TRACE( "segment boxes grow by clearance and half the width" );
        const SHAPE_SEGMENT seg( VECTOR2I( 10, 20 ), VECTOR2I( 0, 0 ), 3 );
        // Clearance 1 plus the half width 2 gives 3 on each side: 10 + 6 = 16 and 20 + 6 = 26. The
        // start lies right of the end, which the box has to sort out.
        EXPECT_EQ( seg.BBox( 1 ), BOX2I( VECTOR2I( -3, -3 ), VECTOR2L( 16, 26 ) ) );
        EXPECT_EQ( seg.GetStart(), VECTOR2I( 10, 20 ) );
        EXPECT_EQ( seg.GetEnd(), VECTOR2I( 0, 0 ) );

        // Clone returns a raw pointer that the caller owns.
        std::unique_ptr<SHAPE> copy( seg.Clone() );
        copy->Move( VECTOR2I( 1, 1 ) );
        EXPECT_EQ( copy->GetStart(), VECTOR2I( 11, 21 ) );
        EXPECT_EQ( seg.GetStart(), VECTOR2I( 10, 20 ) );
    }

    {
        SCOPED_TRACE( "turning rectangles" );
        SHAPE_RECT rect( VECTOR2I( 0, 0 ), 10, 20 );
        rect.Rotate( EDA_ANGLE( 90.0 ) );
        EXPECT_EQ( rect.GetWidth(), 20 );
        EXPECT_EQ( rect.GetHeight(), 10 );

        // At 45 degrees the box of all corners, not the collapsed box of one diagonal.
        SHAPE_RECT square( VECTOR2I( 0, 0 ), 10, 10 );
        square.Rotate( EDA_ANGLE( 45.0 ) );
        // The diagonal of a 10 by 10 square is 14.14, cut to whole units.
        EXPECT_EQ( square.GetWidth(), 14 );
        EXPECT_EQ( square.GetHeight(), 14 );
    }
}
