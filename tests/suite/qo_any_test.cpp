/*
 * Exercises a type-erased value holder: how it tells types apart, which casts it grants, and who
 * owns the held object after copies, moves, assignments and resets. Ownership is checked with a
 * payload that counts its live instances, so a leaked object leaves the count above zero and a
 * double destruction takes it below.
 */
#include <memory>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include <qo_any.h>

namespace
{
/// Counts its live copies, so that leaks and double frees show.
struct TRACKED
{
    explicit TRACKED( std::shared_ptr<int> aCount, std::string aText = "payload that does not fit a pointer" ) :
            m_count( std::move( aCount ) ),
            m_text( std::move( aText ) )
    {
        ++*m_count;
    }

    // With a copy constructor declared there is no implicit move constructor, so moving a TRACKED
    // copies and counts it as well; each construction adds one and each destruction takes one off.
    TRACKED( const TRACKED& aOther ) : m_count( aOther.m_count ), m_text( aOther.m_text ) { ++*m_count; }

    ~TRACKED() { --*m_count; }

    std::shared_ptr<int> m_count;
    std::string          m_text;
};
} // namespace


TEST( QoAny, TypesWithCollidingHashesAreStillDifferent )
{
    // Equal hash codes alone must not make two types one.
    EXPECT_FALSE( qo::detail::SameType( 42, "N5alpha4TYPEE", 42, "N4beta4TYPEE" ) );
    // The name alone is not enough either: with different hashes the types differ.
    EXPECT_FALSE( qo::detail::SameType( 42, "i", 43, "i" ) );
    EXPECT_TRUE( qo::detail::SameType( 42, "N5alpha4TYPEE", 42, "N5alpha4TYPEE" ) );

    // A name marked local to one shared object still names the same type.
    EXPECT_TRUE( qo::detail::SameType( 7, "*N5alpha4TYPEE", 7, "N5alpha4TYPEE" ) );
    EXPECT_TRUE( qo::detail::SameType( typeid( int ), typeid( int ) ) );
    EXPECT_FALSE( qo::detail::SameType( typeid( int ), typeid( unsigned ) ) );
}


TEST( QoAny, CastsToTheHeldTypeOnly )
{
    qo::any small( 7 );
    qo::any large( std::string( 100, 'x' ) );
    qo::any empty;

    EXPECT_EQ( qo::any_cast<int>( small ), 7 );
    EXPECT_EQ( qo::any_cast<std::string>( large ), std::string( 100, 'x' ) );
    // The pointer form answers a mismatch with null instead of throwing, and int is not converted
    // to long.
    EXPECT_EQ( qo::any_cast<long>( &small ), nullptr );
    EXPECT_EQ( qo::any_cast<int>( &empty ), nullptr );
    EXPECT_EQ( small.type(), typeid( int ) );
    EXPECT_EQ( empty.type(), typeid( void ) );

    try
    {
        qo::any_cast<unsigned>( small );
        FAIL() << "cast to another type succeeded";
    }
    catch( const std::bad_cast& e )
    {
        EXPECT_NE( dynamic_cast<const qo::bad_any_cast*>( &e ), nullptr );
        EXPECT_STREQ( e.what(), "bad qo::any_cast" );
    }

    EXPECT_THROW( qo::any_cast<int>( empty ), qo::bad_any_cast );
}


TEST( QoAny, CopiesAreIndependentAndMovesEmptyTheSource )
{
    auto live = std::make_shared<int>( 0 );

    {
        qo::any original{ TRACKED( live ) };
        // The temporary makes the count 1, the held copy 2, and the temporary's end brings it back
        // to 1.
        ASSERT_EQ( *live, 1 );

        qo::any copy( original );
        EXPECT_EQ( *live, 2 );
        qo::any_cast<TRACKED>( &copy )->m_text = "changed";
        EXPECT_EQ( qo::any_cast<TRACKED>( original ).m_text, "payload that does not fit a pointer" );

        qo::any moved( std::move( original ) );
        EXPECT_FALSE( original.has_value() );
        EXPECT_EQ( *live, 2 );

        copy = moved;
        // The assignment destroys the changed object and adds a copy of the one in moved: 2 - 1 +
        // 1 = 2.
        EXPECT_EQ( *live, 2 );
        EXPECT_EQ( qo::any_cast<TRACKED>( copy ).m_text, "payload that does not fit a pointer" );

        copy = 5;
        EXPECT_EQ( *live, 1 );
        EXPECT_EQ( qo::any_cast<int>( copy ), 5 );

        moved.reset();
        EXPECT_EQ( *live, 0 );
        EXPECT_FALSE( moved.has_value() );
    }

    // The holders no longer own a TRACKED, so their destruction must leave the count alone.
    EXPECT_EQ( *live, 0 );

    // Values that fit a pointer move the same way.
    qo::any a( 3 );
    qo::any b;
    b = std::move( a );
    EXPECT_FALSE( a.has_value() );
    EXPECT_EQ( qo::any_cast<int>( b ), 3 );
}
