#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include <assert_recorder.h>
#include <math/util.h>


TEST( QoRound, RoundsHalvesAwayFromZero )
{
    struct CASE
    {
        double  in;
        int32_t out;
    };

    const CASE cases[] = {
        { 0.5, 1 },   { -0.5, -1 },  { 1.5, 2 },          { -1.5, -2 },          { 2.4999, 2 },
        { -2.4999, -2 }, { 0.0, 0 }, { 2147483646.5, 2147483647 }, { -2147483647.5, -2147483648 },
    };

    ASSERT_RECORDER recorder;

    for( const CASE& c : cases )
        EXPECT_EQ( QoROUND( c.in ), c.out ) << c.in;

    EXPECT_EQ( recorder.Count(), 0u ) << recorder.Describe();
}


TEST( QoRound, ClampsToTheIntRangeAndReportsTheUnroundedValue )
{
    struct CASE
    {
        double  in;
        int32_t out;
        wxString message;
    };

    const CASE cases[] = {
        { 2147483647.5, std::numeric_limits<int32_t>::max(), wxS( "Overflow converting value 2147483647.500000 to i." ) },
        { -2147483648.5, std::numeric_limits<int32_t>::min(), wxS( "Overflow converting value -2147483648.500000 to i." ) },
        { 1e300, std::numeric_limits<int32_t>::max(), wxS( "to i." ) },
        { -std::numeric_limits<double>::infinity(), std::numeric_limits<int32_t>::min(), wxS( "Overflow converting value -inf" ) },
    };

    for( const CASE& c : cases )
    {
        ASSERT_RECORDER recorder;

        EXPECT_EQ( QoROUND( c.in ), c.out ) << c.in;
        ASSERT_EQ( recorder.Count(), 1u ) << c.in;
        EXPECT_TRUE( recorder.Has( wxS( "reviziLogOverflow" ), wxEmptyString, c.message ) ) << recorder.Describe();
        EXPECT_TRUE( recorder.Records()[0].message.StartsWith( wxS( "\n\nOverflow" ) ) ) << recorder.Describe();
    }
}


TEST( QoRound, OverflowReportIsSilentWithoutAnAssertionHandler )
{
    wxAssertHandler_t previous = wxSetAssertHandler( nullptr );
    int32_t           value = QoROUND( 5e9 );
    wxSetAssertHandler( previous );

    EXPECT_EQ( value, std::numeric_limits<int32_t>::max() );
}


TEST( Rescale, RoundsTheExactQuotientHalvesAwayFromZero )
{
    const int32_t narrow[][4] = {
        { 1, 1, 2, 1 },   { -1, 1, 2, -1 }, { 1, 1, -2, -1 }, { -1, 1, -2, 1 }, { 1, 1, 3, 0 },
        { 2, 1, 3, 1 },   { -2, 1, 3, -1 }, { 5, 2, 4, 3 },   { -5, 2, 4, -3 }, { 7, 1, -2, -4 },
        { 0, 5, -3, 0 },  { 2147483647, 2147483647, 2147483647, 2147483647 },
        { -2147483647 - 1, 2, 4, -1073741824 },
    };

    for( const auto& c : narrow )
        EXPECT_EQ( rescale( c[0], c[1], c[2] ), c[3] ) << c[0] << " " << c[1] << " " << c[2];

    const int64_t p40 = int64_t( 1 ) << 40;
    const int64_t p62 = int64_t( 1 ) << 62;
    const int64_t wideCases[][4] = {
        { p40, p40, int64_t( 1 ) << 30, int64_t( 1 ) << 50 },
        { p62 + 1, 2, 4, ( int64_t( 1 ) << 61 ) + 1 },
        { -( p62 + 1 ), 2, 4, -( ( int64_t( 1 ) << 61 ) + 1 ) },
        { std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max(),
          std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max() },
    };

    for( const auto& c : wideCases )
        EXPECT_EQ( rescale( c[0], c[1], c[2] ), c[3] ) << c[0] << " " << c[1] << " " << c[2];
}
