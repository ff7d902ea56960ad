/*
 * Checks the 16-byte identifier: new ones are distinct version 4 UUIDs, the text form survives a
 * round trip through Parse(), and ordering follows the raw bytes. Malformed text gives no value
 * from Parse() but the nil identifier from the string constructor.
 */
#include <set>

#include <gtest/gtest.h>

#include <qoid.h>

TEST( Qoid, FreshIdentifiersAreDistinctVersion4Uuids )
{
    std::set<QOID> seen;

    for( int i = 0; i < 1000; ++i )
    {
        QOID id;
        EXPECT_FALSE( id.IsNil() );
        // The upper half of byte 6 holds the version; the top two bits of byte 8 hold the variant,
        // so 0x80 to 0xBF pass.
        EXPECT_EQ( id.Bytes()[6] >> 4, 4 );
        EXPECT_EQ( id.Bytes()[8] & 0xC0, 0x80 );
        EXPECT_TRUE( seen.insert( id ).second );
    }
}


TEST( Qoid, TextFormAndNil )
{
    QOID::BYTES bytes = { 0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,
                          0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10 };
    QOID        id( bytes );

    EXPECT_EQ( id.AsStdString(), "01234567-89ab-cdef-fedc-ba9876543210" );
    EXPECT_EQ( id.AsString(), wxS( "01234567-89ab-cdef-fedc-ba9876543210" ) );

    EXPECT_TRUE( niluuid.IsNil() );
    EXPECT_EQ( niluuid.AsStdString(), "00000000-0000-0000-0000-000000000000" );
}


TEST( Qoid, OrderIsBytewiseUnsignedFirstByteFirst )
{
    QOID::BYTES low{};
    QOID::BYTES high{};
    low[15] = 0xff;
    high[0] = 0x80; // would sort first if bytes were compared as signed

    EXPECT_LT( niluuid, QOID( low ) );
    // The first differing byte decides, 0x00 against 0x80; the 0xff at the end no longer matters.
    EXPECT_LT( QOID( low ), QOID( high ) );
    EXPECT_FALSE( QOID( high ) < QOID( low ) );
    EXPECT_EQ( QOID( high ), QOID( high ) );
}


TEST( Qoid, ParsesItsTextFormOnly )
{
    QOID id;
    ASSERT_TRUE( QOID::Parse( id.AsStdString() ).has_value() );
    EXPECT_EQ( *QOID::Parse( id.AsStdString() ), id );
    EXPECT_EQ( QOID::Parse( "ABCDEF01-2345-4678-89AB-CDEF01234567" )->AsStdString(),
               "abcdef01-2345-4678-89ab-cdef01234567" );

    // In turn: empty, far too short, a digit missing, a digit too many, a hyphen replaced, a
    // non-hex digit, a leading blank.
    for( const char* bad : { "", "b1", "abcdef01-2345-4678-89ab-cdef0123456", "abcdef01-2345-4678-89ab-cdef012345678",
                             "abcdef0112345-4678-89ab-cdef01234567", "abcdef01-2345-4678-89ab-cdef0123456g",
                             " bcdef01-2345-4678-89ab-cdef01234567" } )
    {
        EXPECT_FALSE( QOID::Parse( bad ).has_value() ) << bad;
        EXPECT_TRUE( QOID( std::string( bad ) ).IsNil() ) << bad;
    }

    EXPECT_EQ( QOID( std::string( "ABCDEF01-2345-4678-89AB-CDEF01234567" ) ).AsStdString(),
               "abcdef01-2345-4678-89ab-cdef01234567" );
}
