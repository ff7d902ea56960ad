/*
 * Checks collisions between pairs of shapes: the verdict, the reported distance and location, and
 * the translation vector that should separate them. COLLIDE_FIXTURES supplies overlapping shapes
 * and a displaced set, which are tried against each other in both orders. Translation vectors are
 * proved by moving a clone and colliding again, while refusals are read back from an
 * ASSERT_RECORDER. KIND_ONLY_SHAPE stands in for null shapes and nested groups, and the last test
 * turns to SHAPE_COMPOUND, its ownership and its copies.
 */
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <assert_recorder.h>
#include <geometry/shape_arc.h>
#include <geometry/shape_circle.h>
#include <geometry/shape_collisions.h>
#include <geometry/shape_compound.h>
#include <geometry/shape_line_chain.h>
#include <geometry/shape_poly_set.h>
#include <geometry/shape_rect.h>
#include <geometry/shape_segment.h>
#include <geometry/shape_simple.h>


namespace
{
using PTS = std::vector<VECTOR2I>;

/// A shape of a kind without a class of its own here: null, or a group of members.
class KIND_ONLY_SHAPE : public SHAPE
{
public:
    // The members are borrowed, not owned: whoever builds a group must keep them alive while it is
    // in use. Clone is not overridden, and the compound copy test relies on that to get a member
    // that cannot be copied.
    explicit KIND_ONLY_SHAPE( SHAPE_TYPE aType, std::vector<const SHAPE*> aMembers = {} ) :
            SHAPE( aType ), m_members( std::move( aMembers ) )
    {
    }

    // Depends on the member list alone, so the same class acts as a single shape when the list is
    // empty and as a group otherwise.
    bool   HasSubshapes() const override { return !m_members.empty(); }
    size_t SubshapeCount() const override { return m_members.size(); }
    void   GetSubshapes( std::vector<const SHAPE*>& aOut ) const override
    {
        // Appends, so anything the caller has already gathered in aOut stays.
        aOut.insert( aOut.end(), m_members.begin(), m_members.end() );
    }

    using SHAPE::Collide;
    // Declaring this override would hide the other Collide overloads of the base, which is why the
    // using line above brings them back.
    bool Collide( const SEG&, int, int*, VECTOR2I* ) const override { return false; }

    const BOX2I BBox( int aClearance = 0 ) const override { return BOX2I(); }
    void        TransformToPolygon( SHAPE_POLY_SET&, int, ERROR_LOC ) const override {}
    void        Rotate( const EDA_ANGLE&, const VECTOR2I& ) override {}
    void        Move( const VECTOR2I& ) override {}
    bool        IsSolid() const override { return false; }

private:
    std::vector<const SHAPE*> m_members;
};

/// One shape of every kind around (50, 50), each crossing every other; moved by aOffset.
struct COLLIDE_FIXTURES
{
    explicit COLLIDE_FIXTURES( const VECTOR2I& aOffset )
    {
        // The offset goes into the vertices here because the Move loop below only reaches the
        // shapes in owned, and the triangle is not one of them.
        for( const VECTOR2I& p : PTS{ { 0, 100 }, { 100, 100 }, { 50, 0 } } )
            triangleStore.AddVertex( p + aOffset );

        // The indices refer to the vertices just stored, so these have to be added first.
        triangleStore.AddTriangle( 0, 1, 2 );

        // Must stay first: the pair test tells the sharp rectangle from the rounded one by index
        // 0, since both have the type SH_RECT.
        add( "sharp rect", new SHAPE_RECT( { 0, 0 }, 100, 100 ) );
        add( "rounded rect", new SHAPE_RECT( { 10, 10 }, 80, 80, 10 ) );
        add( "segment", new SHAPE_SEGMENT( { 0, 50 }, { 100, 50 }, 10 ) );
        add( "line chain", new SHAPE_LINE_CHAIN( PTS{ { 50, 0 }, { 100, 50 }, { 50, 100 }, { 0, 50 } }, true ) );
        add( "simple", new SHAPE_SIMPLE( SHAPE_LINE_CHAIN( PTS{ { 0, 0 }, { 100, 0 }, { 50, 100 } }, true ) ) );
        add( "circle", new SHAPE_CIRCLE( { 50, 50 }, 30 ) );
        add( "curved arc", new SHAPE_ARC( { 0, 40 }, { 50, 50 }, { 100, 40 }, 0 ) );
        add( "straight arc", new SHAPE_ARC( { 0, 0 }, { 50, 50 }, { 100, 100 }, 0 ) );

        for( auto& shape : owned )
            shape->Move( aOffset );

        // Entered by hand instead of through add(), because the triangle belongs to triangleStore
        // and must not be deleted through owned as well.
        names.push_back( "triangle" );
        shapes.push_back( &triangleStore.Triangles()[0] );
    }

    // Takes ownership of aShape and keeps names and shapes in step, so one index serves both
    // lists.
    void add( const char* aName, SHAPE* aShape )
    {
        owned.emplace_back( aShape );
        names.push_back( aName );
        shapes.push_back( aShape );
    }

    SHAPE_POLY_SET::TRIANGULATED_POLYGON triangleStore;
    std::vector<std::unique_ptr<SHAPE>>  owned;
    std::vector<std::string>             names;
    // Plain pointers into owned and triangleStore, valid only as long as this object lives.
    std::vector<const SHAPE*>            shapes;
};

} // namespace


TEST( ShapeCollisions, EveryPairAnswersTheSameEitherWay )
{
    const COLLIDE_FIXTURES here( { 0, 0 } );
    // Far enough away that no shape of one set reaches a shape of the other at zero clearance.
    const COLLIDE_FIXTURES far( { 1000, 1000 } );

    for( size_t i = 0; i < here.shapes.size(); ++i )
    {
        // Starts at 0 and not at i, so a shape also meets itself and each pair comes up in both
        // orders.
        for( size_t j = 0; j < here.shapes.size(); ++j )
        {
            SCOPED_TRACE( here.names[i] + " with " + here.names[j] );
            const SHAPE* a = here.shapes[i];

            for( const auto& [b, expected] : { std::pair{ here.shapes[j], true }, std::pair{ far.shapes[j], false } } )
            {
                SCOPED_TRACE( expected ? "overlapping" : "separated" );
                EXPECT_EQ( a->Collide( b, 0 ), expected );
                EXPECT_EQ( b->Collide( a, 0 ), expected );

                int      actual = -1;
                VECTOR2I location;
                // Asking for the distance and location must not change the verdict.
                EXPECT_EQ( a->Collide( b, 0, &actual, &location ), expected );

                // A circle centred in a sharp rectangle measures to the nearest side instead.
                const bool circleInRect = ( a->Type() == SH_CIRCLE && b->Type() == SH_RECT && j == 0 )
                                          || ( a->Type() == SH_RECT && b->Type() == SH_CIRCLE && i == 0 );

                // A separated pair is left out because its distance is not compared. The circle in
                // the sharp rectangle is left out because its centre is 50 from the sides and its
                // radius is 30, so the distance is not 0.
                if( expected && !circleInRect )
                {
                    EXPECT_EQ( actual, 0 );
                }

                // Every pair answers a translation vector or refuses it out loud.
                ASSERT_RECORDER recorder;
                // Its value is not checked here, only that asking for it leaves the verdict alone.
                VECTOR2I        mtv;
                EXPECT_EQ( collideShapes( a, b, 0, nullptr, nullptr, &mtv ), expected );
            }
        }
    }
}


TEST( ShapeCollisions, TranslationVectorsSeparateTheShapeTheyMove )
{
    // Each pair 5 apart, colliding only through the clearance of 10.
    const SHAPE_CIRCLE     circle( { 0, 0 }, 20 );
    const SHAPE_CIRCLE     otherCircle( { 45, 0 }, 20 );
    const SHAPE_SEGMENT    segment( { 25, -50 }, { 25, 50 }, 0 );
    const SHAPE_RECT       rect( { 25, -50 }, 100, 100 );
    const SHAPE_LINE_CHAIN chain( PTS{ { 25, -50 }, { 125, -50 }, { 125, 50 }, { 25, 50 } }, true );
    const SHAPE_ARC        arc( { 35, -30 }, { 25, 0 }, { 35, 30 }, 0 );   // bulging towards the circle
    const SHAPE_ARC        facing( { 15, -30 }, { 25, 0 }, { 15, 30 }, 0 );   // bulging towards the next
    const SHAPE_ARC        otherArc( { 40, -30 }, { 30, 0 }, { 40, 30 }, 0 );
    const SHAPE_ARC        rectArc( { 15, -30 }, { 20, 0 }, { 15, 30 }, 0 );   // bulging towards the rect
    // Centred in both the rectangle and the chain, 50 from each side. To clear the rectangle it
    // has to travel at least 50 + 10 + 10 = 70: the way out, its radius and the clearance.
    const SHAPE_CIRCLE     inside( { 75, 0 }, 10 );

    const struct
    {
        const char*  name;
        const SHAPE* a;
        const SHAPE* b;
        // True when the vector applies to a, false when it applies to b. With a chain it is the
        // circle that moves in either order, so the flag differs between those two rows.
        bool         moveA;
    } cases[] = {
        { "circle, circle", &circle, &otherCircle, false },
        { "circle, segment", &circle, &segment, false },
        { "segment, circle", &segment, &circle, false },
        { "circle, sharp rect", &circle, &rect, false },
        { "sharp rect, circle", &rect, &circle, false },
        { "circle, chain: the circle moves", &circle, &chain, true },
        { "chain, circle: the circle moves", &chain, &circle, false },
        { "circle inside a chain", &chain, &inside, false },
        { "circle centred inside a sharp rect", &rect, &inside, false },
        { "arc, circle", &arc, &circle, false },
        { "circle, arc", &circle, &arc, false },
        { "arc, sharp rect", &rectArc, &rect, false },
        { "sharp rect, arc", &rect, &rectArc, false },
        { "arc, arc", &facing, &otherArc, false },
    };

    for( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );
        VECTOR2I mtv;
        // Stops the whole test on failure, since a vector from a pair that does not collide would
        // mean nothing.
        ASSERT_TRUE( collideShapes( c.a, c.b, 10, nullptr, nullptr, &mtv ) );
        EXPECT_NE( mtv, VECTOR2I( 0, 0 ) );

        // The shapes are const and shared between rows, so a clone is moved.
        std::unique_ptr<SHAPE> moved( ( c.moveA ? c.a : c.b )->Clone() );
        moved->Move( mtv );
        // Keeps the argument order and the clearance of the first call, so the same question is
        // asked again after the move.
        EXPECT_FALSE( c.moveA ? collideShapes( moved.get(), c.b, 10, nullptr, nullptr, nullptr )
                              : collideShapes( c.a, moved.get(), 10, nullptr, nullptr, nullptr ) )
                << "moved by " << mtv.x << "," << mtv.y;
    }

    // A circle centred on a segment leaves along the segment's normal.
    const SHAPE_CIRCLE onLine( { 25, 10 }, 5 );
    // With the centre on the segment there is no direction from the line to the centre. The
    // segment is vertical, so its normal is horizontal, and the centre has to end at least 5 + 3 =
    // 8 away.
    VECTOR2I           escape = circleEscapeVector( onLine, segment.GetSeg(), 3 );
    EXPECT_NE( escape, VECTOR2I( 0, 0 ) );
    EXPECT_EQ( escape.y, 0 );
    EXPECT_GE( segment.GetSeg().Distance( onLine.GetCenter() + escape ), 8 );
}


TEST( ShapeCollisions, PairsRefusalsAndNames )
{
    {
        SCOPED_TRACE( "circles" );
        const SHAPE_CIRCLE a( { 0, 0 }, 10 );
        const SHAPE_CIRCLE touching( { 20, 0 }, 10 );
        const SHAPE_CIRCLE same( { 0, 0 }, 0 );
        const SHAPE_CIRCLE negative( { 5, 5 }, -3 );
        // The centres are 20 apart and the radii add up to 20. Mere touching is no collision, and
        // one unit of clearance makes it one.
        EXPECT_FALSE( a.Collide( &touching, 0 ) );
        EXPECT_TRUE( a.Collide( &touching, 1 ) );
        // Radii and clearance add up to -106, so a comparison of distances alone would say no.
        EXPECT_TRUE( negative.Collide( &negative, -100 ) ) << "equal centres always collide";
        EXPECT_TRUE( a.Collide( &same, 0 ) );
    }

    {
        SCOPED_TRACE( "an arc inside a disc, far from its rim" );
        const SHAPE_CIRCLE disc( { 0, 0 }, 100 );
        const SHAPE_ARC    curved( { -10, 0 }, { 0, 10 }, { 10, 0 }, 0 );
        int                actual = -1;
        VECTOR2I           location;
        EXPECT_TRUE( collideShapes( &curved, &disc, 0, &actual, &location, nullptr ) );
        EXPECT_EQ( actual, 0 );
        // No crossing with the rim exists to report, so the location is the start of the arc.
        EXPECT_EQ( location, VECTOR2I( -10, 0 ) );
        EXPECT_TRUE( collideShapes( &disc, &curved, 0, nullptr, nullptr, nullptr ) );
    }

    {
        SCOPED_TRACE( "a circle centred inside a sharp rectangle" );
        const SHAPE_RECT   rect( { 0, 0 }, 100, 50 );
        const SHAPE_CIRCLE circle( { 30, 20 }, 5 );
        int                actual = -1;
        VECTOR2I           mtv;
        EXPECT_TRUE( collideShapes( &rect, &circle, 0, &actual, nullptr, nullptr ) );
        // The sides are 30, 70, 20 and 30 from the centre; the nearest, 20, less the radius 5
        // gives 15.
        EXPECT_EQ( actual, 15 );
        EXPECT_TRUE( collideShapes( &rect, &circle, 0, nullptr, nullptr, &mtv ) );
        EXPECT_EQ( mtv.x, 0 );
        EXPECT_LT( mtv.y, -20 ) << "out through the top side, the nearest";

        // The radius exceeds the 20 to the nearest side, and 20 - 40 is reported as 0, not as a
        // negative distance.
        const SHAPE_CIRCLE big( { 30, 20 }, 40 );
        EXPECT_TRUE( collideShapes( &rect, &big, 0, &actual, nullptr, nullptr ) );
        EXPECT_EQ( actual, 0 );
    }

    {
        SCOPED_TRACE( "containment in closed chains" );
        const SHAPE_LINE_CHAIN square( PTS{ { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } }, true );
        const SHAPE_CIRCLE     circle( { 40, 60 }, 5 );
        int                    actual = -1;
        VECTOR2I               location;
        EXPECT_TRUE( collideShapes( &circle, &square, 0, &actual, &location, nullptr ) );
        EXPECT_EQ( actual, 0 );
        // The outline is nowhere near, so the hit comes from containment and is located at the
        // centre of the circle.
        EXPECT_EQ( location, VECTOR2I( 40, 60 ) );

        const SHAPE_LINE_CHAIN inner( PTS{ { 20, 20 }, { 30, 20 }, { 30, 30 } }, false );
        EXPECT_TRUE( collideShapes( &inner, &square, 0, &actual, &location, nullptr ) );
        EXPECT_EQ( actual, 0 );
        // For a contained chain the location is its first point.
        EXPECT_EQ( location, VECTOR2I( 20, 20 ) );
    }

    {
        SCOPED_TRACE( "refusals name the routine's own order" );
        const SHAPE_SEGMENT    segment( { 0, 0 }, { 100, 0 }, 4 );
        const SHAPE_LINE_CHAIN chain( PTS{ { 0, -5 }, { 100, -5 } }, false );
        const SHAPE_ARC        straight( { 0, 1 }, { 50, 1 }, { 100, 1 }, 0 );
        ASSERT_TRUE( straight.IsStraight() );

        ASSERT_RECORDER recorder;
        VECTOR2I        mtv;
        // The segment's edge is 5 - 2 = 3 from the chain, within the clearance. The call passes
        // the segment first, yet the message names the chain first.
        EXPECT_TRUE( collideShapes( &segment, &chain, 10, nullptr, nullptr, &mtv ) );
        ASSERT_EQ( recorder.Count(), 1u );
        EXPECT_TRUE( recorder.Has( wxS( "Collide" ), wxS( "!aMTV" ),
                                   wxS( "MTV not implemented for SH_LINE_CHAIN : SH_SEGMENT collisions" ) ) )
                << recorder.Describe();

        // Without this the refusal above would be included in the next count.
        recorder.Clear();
        EXPECT_TRUE( collideShapes( &straight, &segment, 0, nullptr, nullptr, &mtv ) );
        // Two refusals from one call: the arc routine raises its own, then the straight arc is
        // treated as a segment and that routine raises another. The assertion on the count also
        // protects the indexing below.
        ASSERT_EQ( recorder.Count(), 2u ) << recorder.Describe();
        EXPECT_TRUE( recorder.Records()[0].message.Contains( wxS( "SH_ARC : SH_SEGMENT" ) ) );
        EXPECT_TRUE( recorder.Records()[1].message.Contains( wxS( "SH_SEGMENT : SH_SEGMENT" ) ) );
    }

    {
        SCOPED_TRACE( "null shapes, groups in groups, names" );
        const KIND_ONLY_SHAPE nothing( SH_NULL );
        const SHAPE_CIRCLE    circle( { 0, 0 }, 10 );
        {
            ASSERT_RECORDER recorder;
            // A null shape collides with nothing, even at a clearance of 100, and does so without
            // an assertion.
            EXPECT_FALSE( collideShapes( &nothing, &circle, 100, nullptr, nullptr, nullptr ) );
            EXPECT_FALSE( collideShapes( &circle, &nothing, 100, nullptr, nullptr, nullptr ) );
            EXPECT_EQ( recorder.Count(), 0u );
        }

        const KIND_ONLY_SHAPE inner( SH_COMPOUND, { &circle } );
        const KIND_ONLY_SHAPE outer( SH_COMPOUND, { &inner } );
        ASSERT_RECORDER       recorder;
        // Groups are opened one level deep. The inner group is then handled as a single shape,
        // which has no routine, so the answer is no although the circle inside it would collide
        // with itself.
        EXPECT_FALSE( collideShapes( &outer, &circle, 0, nullptr, nullptr, nullptr ) );
        EXPECT_TRUE( recorder.Has( wxS( "collideSingleShapes" ), wxS( "\"Assert failure\"" ),
                                   wxS( "Unsupported collision: SH_COMPOUND with SH_CIRCLE" ) ) )
                << recorder.Describe();

        // A group of plain members: the smallest actual and its location.
        const SHAPE_CIRCLE    nearer( { 25, 0 }, 10 );
        const SHAPE_CIRCLE    farther( { 28, 0 }, 10 );
        // The farther circle comes first, so stopping at the first hit would report a gap of 8 and
        // not the 5 expected below.
        const KIND_ONLY_SHAPE group( SH_COMPOUND, { &farther, &nearer } );
        int                   actual = -1;
        VECTOR2I              location;
        EXPECT_TRUE( collideShapes( &group, &circle, 10, &actual, &location, nullptr ) );
        EXPECT_EQ( actual, 5 );
        // Halfway between the two circles is x = 12.5, rounded to 13.
        EXPECT_EQ( location, VECTOR2I( 13, 0 ) );
    }

    EXPECT_EQ( ShapeTypeName( SH_RECT ), "SH_RECT" );
    EXPECT_EQ( ShapeTypeName( SH_POLY_SET_TRIANGLE ), "SH_POLY_SET_TRIANGLE" );
    // A number without a name gives an empty string.
    EXPECT_EQ( ShapeTypeName( 10 ), "" );
}


TEST( ShapeCompound, MembersCollideMoveAndCopy )
{
    {
        SCOPED_TRACE( "the member a segment reaches, the nearer location on ties" );
        // The compound takes over the shapes created here and deletes them itself.
        const SHAPE_COMPOUND pair( { new SHAPE_CIRCLE( { 0, 0 }, 10 ), new SHAPE_CIRCLE( { 100, 0 }, 10 ) } );
        int                  actual = -1;
        VECTOR2I             location;
        EXPECT_TRUE( pair.Collide( SEG( { 100, 15 }, { 120, 15 } ), 10, &actual, &location ) );
        EXPECT_EQ( actual, 5 );
        EXPECT_EQ( location, VECTOR2I( 100, 15 ) );
        EXPECT_FALSE( pair.Collide( SEG( { 50, 15 }, { 60, 15 } ), 10, &actual, &location ) );

        // Both circles 5 from the segment: the location nearer its start wins.
        EXPECT_TRUE( pair.Collide( SEG( { 130, 15 }, { -30, 15 } ), 10, &actual, &location ) );
        EXPECT_EQ( actual, 5 );
        // The candidates are (0, 15) and (100, 15), and the segment starts at x = 130, so the
        // second member wins although it comes later in the list.
        EXPECT_EQ( location, VECTOR2I( 100, 15 ) );
        EXPECT_TRUE( pair.Collide( SEG( { -30, 15 }, { 130, 15 } ), 10, nullptr, nullptr ) );

        // The centres are 50 from both members and the radii add up to 52, so it overlaps each of
        // them by 2.
        SHAPE_CIRCLE probe( { 50, 0 }, 42 );
        VECTOR2I     mtv;
        EXPECT_TRUE( collideShapes( &pair, &probe, 0, &actual, &location, nullptr ) );
        EXPECT_EQ( actual, 0 );
        EXPECT_TRUE( collideShapes( &probe, &pair, 0, nullptr, nullptr, &mtv ) );
        // Either member may supply the vector, so only its size is fixed, not its sign.
        EXPECT_EQ( std::abs( mtv.x ), 5 ) << "52 - 50 + 3 away from either member";
    }

    {
        SCOPED_TRACE( "an empty compound" );
        const SHAPE_COMPOUND empty;
        const SHAPE_CIRCLE   circle( { 0, 0 }, 10 );
        EXPECT_FALSE( empty.Collide( SEG( { 0, 0 }, { 10, 0 } ), 100 ) );
        EXPECT_FALSE( collideShapes( &empty, &circle, 100, nullptr, nullptr, nullptr ) );
        // The clearance must not turn an empty box into a valid one.
        EXPECT_FALSE( empty.BBox( 10 ).IsValid() );
        EXPECT_EQ( empty.Format(), "compound( " );
    }

    {
        SCOPED_TRACE( "boxes grow by the clearance" );
        const SHAPE_COMPOUND pair( { new SHAPE_CIRCLE( { 0, 0 }, 10 ), new SHAPE_RECT( { 100, 0 }, 10, 20 ) } );
        // The union runs from the circle's corner (-10, -10) to the rectangle's corner (110, 20).
        // A clearance of 5 then moves each side out by 5, adding 10 to both dimensions.
        EXPECT_EQ( pair.BBox( 0 ), BOX2I( VECTOR2I( -10, -10 ), VECTOR2L( 120, 30 ) ) );
        EXPECT_EQ( pair.BBox( 5 ), BOX2I( VECTOR2I( -15, -15 ), VECTOR2L( 130, 40 ) ) );
        EXPECT_EQ( pair.Format(), "compound( SHAPE_CIRCLE( VECTOR2I( 0, 0), 10);  SHAPE_RECT( 100, 0, 10, 20, 0); " );
    }

    {
        SCOPED_TRACE( "copies are independent; members without copies are left out" );
        auto source = std::make_unique<SHAPE_COMPOUND>( std::vector<SHAPE*>{ new SHAPE_CIRCLE( { 0, 0 }, 10 ) } );
        SHAPE_COMPOUND copy( *source );
        copy.Move( { 100, 0 } );
        EXPECT_EQ( source->BBox().GetX(), -10 );
        // The source is destroyed before the copy is used again, so members shared between the two
        // would show up here.
        source.reset();
        EXPECT_EQ( copy.BBox().GetX(), 90 );

        ASSERT_RECORDER recorder;
        // The null entry is dropped on construction, leaving two members. The shape without a
        // Clone is dropped on copying, leaving only the circle.
        SHAPE_COMPOUND  odd( { new KIND_ONLY_SHAPE( SH_NULL ), new SHAPE_CIRCLE( { 0, 0 }, 10 ), nullptr } );
        EXPECT_EQ( odd.SubshapeCount(), 2u );
        SHAPE_COMPOUND  oddCopy( odd );
        EXPECT_EQ( oddCopy.SubshapeCount(), 1u );
        // The recorder precedes both objects, so the count covers construction and copying
        // together.
        EXPECT_EQ( recorder.Count(), 2u ) << recorder.Describe();
        EXPECT_TRUE( oddCopy.Collide( SEG( { 0, 0 }, { 1, 1 } ), 0 ) );
    }
}
