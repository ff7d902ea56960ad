/*
 * Pins down the exact pair of points NearestPoints gives for two shapes, from plain circles and
 * rectangles to arcs, polygon sets and groups. The output points follow argument order, so several
 * pairs are run both ways round. Where a test must see whether an output was written, it starts at
 * a value no case expects. Where several pairs are equally close, the expected values fix which
 * one wins.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <geometry/shape_arc.h>
#include <geometry/shape_circle.h>
#include <geometry/shape_collisions.h>
#include <geometry/shape_compound.h>
#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>
#include <geometry/shape_rect.h>
#include <geometry/shape_segment.h>


namespace
{
using PTS = std::vector<VECTOR2I>;
}


TEST( NearestPoints, PairsOfShapes )
{
    const SHAPE_CIRCLE     small( { 0, 0 }, 10 );
    const SHAPE_CIRCLE     large( { 100, 0 }, 20 );
    const SHAPE_CIRCLE     inner( { 5, 5 }, 3 );
    const SHAPE_CIRCLE     outer( { 5, 5 }, 4 );
    const SHAPE_CIRCLE     inRect( { 2, 2 }, 5 );
    const SHAPE_RECT       rect( { 0, 0 }, 10, 10 );
    const SHAPE_SEGMENT    across( { 0, 0 }, { 10, 10 } );
    const SHAPE_SEGMENT    down( { 0, 10 }, { 10, 0 } );
    // Width 10 puts the outline 5 from the axis. Towards the corner (120, 20) the end (100, 0)
    // moves 5 along the diagonal, about 3.54 on each axis, which rounds to (104, 4).
    const SHAPE_SEGMENT    wide( { 0, 0 }, { 100, 0 }, 10 );
    const SHAPE_CIRCLE     dot( { 50, 50 }, 0 );
    const SHAPE_LINE_CHAIN chain( PTS{ { 0, 30 }, { 20, 30 }, { 20, 50 } }, false );
    const SHAPE_RECT       farRect( { 40, 0 }, 10, 10 );
    const SHAPE_RECT       cornerRect( { 120, 20 }, 10, 10 );

    // Circles with the same centre fall back to the +x direction: 5 + 3 = 8 and 5 + 4 = 9. The
    // centre of inRect is 2 from both the x = 0 and y = 0 sides, and x = 0 wins; the circle's own
    // point lies 5 from its centre that way, at x = -3, outside the rectangle.
    const struct
    {
        const char*  name;
        const SHAPE* a;
        const SHAPE* b;
        VECTOR2I     onA;
        VECTOR2I     onB;
    } cases[] = {
        { "two circles", &small, &large, { 10, 0 }, { 80, 0 } },
        { "two circles reversed", &large, &small, { 80, 0 }, { 10, 0 } },
        { "concentric circles", &inner, &outer, { 8, 5 }, { 9, 5 } },
        { "circle inside a rectangle: left side first", &inRect, &rect, { -3, 2 }, { 0, 2 } },
        { "rectangle and circle", &rect, &inRect, { 0, 2 }, { -3, 2 } },
        { "crossing segments", &across, &down, { 5, 5 }, { 5, 5 } },
        { "wide segment and a point circle", &wide, &dot, { 50, 5 }, { 50, 50 } },
        { "point circle and wide segment", &dot, &wide, { 50, 50 }, { 50, 5 } },
        { "rectangle and chain", &rect, &chain, { 10, 10 }, { 10, 30 } },
        { "chain and rectangle", &chain, &rect, { 10, 30 }, { 10, 10 } },
        { "two rectangles", &rect, &farRect, { 10, 0 }, { 40, 0 } },
        { "wide segment and rectangle", &wide, &cornerRect, { 104, 4 }, { 120, 20 } },
    };

    for( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );
        VECTOR2I onA( -99, -99 );
        VECTOR2I onB( -99, -99 );
        ASSERT_TRUE( NearestPoints( c.a, c.b, onA, onB ) );
        EXPECT_EQ( onA, c.onA );
        EXPECT_EQ( onB, c.onB );
    }
}


TEST( NearestPoints, ArcsSetsAndGroups )
{
    // Centre (0, 0) and radius 10, bulging to (0, -10), which is therefore its closest point to a
    // line at y = -30.
    const SHAPE_ARC        arc( { -10, 0 }, { 0, -10 }, { 10, 0 }, 0 );
    const SHAPE_LINE_CHAIN emptyChain;
    const VECTOR2I         untouched( -99, -99 );

    {
        SCOPED_TRACE( "an arc and an empty chain find nothing, either way round" );
        VECTOR2I onA = untouched;
        VECTOR2I onB = untouched;
        EXPECT_FALSE( NearestPoints( &arc, &emptyChain, onA, onB ) );
        EXPECT_FALSE( NearestPoints( &emptyChain, &arc, onA, onB ) );
        EXPECT_EQ( onA, untouched );
        EXPECT_EQ( onB, untouched );
    }

    {
        SCOPED_TRACE( "an arc and a chain" );
        const SHAPE_LINE_CHAIN below( PTS{ { -50, -30 }, { 50, -30 } }, false );
        VECTOR2I               onA;
        VECTOR2I               onB;
        ASSERT_TRUE( NearestPoints( &arc, &below, onA, onB ) );
        EXPECT_EQ( onA, VECTOR2I( 0, -10 ) );
        EXPECT_EQ( onB, VECTOR2I( 0, -30 ) );
    }

    // The 100 square with a hole (40, 40)-(60, 60); a point circle in the hole.
    SHAPE_POLY_SET set( SHAPE_LINE_CHAIN( PTS{ { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } }, true ) );
    set.AddHole( SHAPE_LINE_CHAIN( PTS{ { 40, 40 }, { 60, 40 }, { 60, 60 }, { 40, 60 } }, true ) );
    // It is 5 from the hole's side at y = 40 but 45 from the outer side at y = 0, so skipping
    // holes would give (50, 0).
    const SHAPE_CIRCLE inHole( { 50, 45 }, 0 );

    for( bool setFirst : { true, false } )
    {
        SCOPED_TRACE( setFirst ? "set first: holes visited" : "set second: holes visited as well" );
        VECTOR2I onSet;
        VECTOR2I onCircle;
        // The outputs are swapped along with the shapes, so one set of expectations serves both
        // orders.
        ASSERT_TRUE( setFirst ? NearestPoints( &set, &inHole, onSet, onCircle )
                              : NearestPoints( &inHole, &set, onCircle, onSet ) );
        EXPECT_EQ( onSet, VECTOR2I( 50, 40 ) );
        EXPECT_EQ( onCircle, VECTOR2I( 50, 45 ) );
    }

    {
        SCOPED_TRACE( "groups give their closest pair; an empty group nothing" );
        // The closest circle is in the middle of the list, so keeping just the first or last
        // member's result would fail. Its near side is at 100 - 10 = 90.
        const SHAPE_COMPOUND group( { new SHAPE_CIRCLE( { 200, 0 }, 10 ), new SHAPE_CIRCLE( { 100, 0 }, 10 ),
                                      new SHAPE_CIRCLE( { 150, 0 }, 10 ) } );
        const SHAPE_CIRCLE origin( { 0, 0 }, 10 );

        VECTOR2I onA;
        VECTOR2I onB;
        ASSERT_TRUE( NearestPoints( &group, &origin, onA, onB ) );
        EXPECT_EQ( onA, VECTOR2I( 90, 0 ) );
        EXPECT_EQ( onB, VECTOR2I( 10, 0 ) );

        ASSERT_TRUE( NearestPoints( &origin, &group, onA, onB ) );
        EXPECT_EQ( onA, VECTOR2I( 10, 0 ) );
        EXPECT_EQ( onB, VECTOR2I( 90, 0 ) );

        const SHAPE_COMPOUND nothing;
        // onA still holds (10, 0) from the call above; the reset lets the last check see that
        // neither failing call writes it.
        onA = untouched;
        EXPECT_FALSE( NearestPoints( &nothing, &origin, onA, onB ) );
        EXPECT_FALSE( NearestPoints( &group, &nothing, onA, onB ) );
        EXPECT_EQ( onA, untouched );
    }
}
