/*
 * Checks rounding to int with clamping, the rounded quotient n * v / d, vector length and a debug
 * logging helper. Tables pair each input with its exact result and, where it matters, with the
 * assertion report it must raise; rows that may raise one run under a recorder of their own. The
 * assertion handler, log target and log level are global, so a test that changes one puts it back
 * before a check that could end the test early.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include <assert_recorder.h>
#include <math/util.h>
#include <math/vector2d.h>

#include <wx/log.h>

#include <typeinfo>
#include <utility>
#include <vector>


TEST( QoRound, RoundsHalvesAwayFromZero )
{
    struct CASE
    {
        double  in;
        int32_t out;
    };

    // Only the rounded value has to fit: 2147483646.5 rounds up to the largest int and
    // -2147483647.5 down to the smallest, both without a report.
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

    // 2147483647.5 rounds to 2^31, one above the range. The messages quote the value before
    // rounding, and the letter at their end is the name typeid gives for int. 1e300 prints over
    // 300 digits, so only the end of its message is compared.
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
    // Columns are n, v, d and the rounded n * v / d: 5 * 2 / 4 = 2.5 gives 3, and 7 * 1 / -2 =
    // -3.5 gives -4. The largest int squared needs 62 bits, so the product must be formed in a
    // wider type.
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
    // 2^40 * 2^40 is 2^80, beyond 64 bits, although the quotient 2^50 fits. ( 2^62 + 1 ) * 2 / 4
    // is 2^61 + 0.5 and rounds up; a double has 53 bits of precision and would lose that half.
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


TEST( Rescale, ExactCasesSaturationAndZeroDenominator )
{
    struct NARROW
    {
        int32_t n, v, d, out;
    };

    // In the row with the smallest int, -2^31 * -1 is 2^31, one more than the type holds, so it
    // becomes the maximum.
    const NARROW narrow[] = {
        { 1, 1, 2, 1 },   { -1, 1, 2, -1 }, { 1, 1, -2, -1 }, { -1, 1, -2, 1 },  { 1, 1, 3, 0 },  { 2, 1, 3, 1 },
        { -2, 1, 3, -1 }, { 5, 2, 4, 3 },   { -5, 2, 4, -3 }, { 7, 1, -2, -4 },  { 0, 5, -3, 0 },
        // Quotients beyond the result type saturate instead of wrapping.
        { 2147483647, 2, 1, 2147483647 }, { -2147483647 - 1, -1, 1, 2147483647 },
        { -2147483647, 2, 1, -2147483647 - 1 },
    };

    ASSERT_RECORDER recorder;

    for( const NARROW& c : narrow )
        EXPECT_EQ( rescale( c.n, c.v, c.d ), c.out ) << c.n << " " << c.v << " " << c.d;

    struct WIDE
    {
        int64_t n, v, d, out;
    };

    const int64_t p62 = int64_t( 1 ) << 62;
    const int64_t maxL = std::numeric_limits<int64_t>::max();
    // 2^62 * 4 is 2^64 and ends at the 64-bit maximum, its negative at the minimum. Negating the
    // minimum gives 2^63, again one too many.
    const WIDE    wide[] = {
        { int64_t( 1 ) << 40, int64_t( 1 ) << 40, int64_t( 1 ) << 30, int64_t( 1 ) << 50 },
        { p62 + 1, 2, 4, ( int64_t( 1 ) << 61 ) + 1 },
        { -( p62 + 1 ), 2, 4, -( ( int64_t( 1 ) << 61 ) + 1 ) },
        { p62, 4, 1, maxL },
        { -p62, 4, 1, std::numeric_limits<int64_t>::min() },
        { std::numeric_limits<int64_t>::min(), -1, 1, maxL },
    };

    for( const WIDE& c : wide )
        EXPECT_EQ( rescale( c.n, c.v, c.d ), c.out ) << c.n << " " << c.v << " " << c.d;

    // Saturation is silent here, unlike the clamping in QoROUND.
    EXPECT_EQ( recorder.Count(), 0u ) << recorder.Describe();

    // A zero denominator is a caller error: reported, and 0.
    EXPECT_EQ( rescale( 5, 7, 0 ), 0 );
    EXPECT_EQ( rescale( int64_t( 5 ), int64_t( 7 ), int64_t( 0 ) ), 0 );
    EXPECT_EQ( recorder.Count(), 2u ) << recorder.Describe();
}


TEST( QoRound, ConversionTable )
{
    // The name typeid returns depends on the compiler, so the expected text takes it from there.
    const wxString intName( typeid( int ).name() );

    struct CASE
    {
        double   in;
        // Suppresses the report only; the value is clamped all the same.
        bool     quiet;
        int32_t  out;
        wxString message;   ///< empty: no report
    };

    // 2147483647.4 rounds down into the range, while 2147483647.5 does not fit. NaN compares false
    // with every limit, so clamping by comparison alone would miss it: the result is 0, with a
    // report unless quiet.
    const CASE cases[] = {
        { 2.5, false, 3, wxEmptyString },
        { -2.5, false, -3, wxEmptyString },
        { 2147483647.4, false, 2147483647, wxEmptyString },
        { 2147483647.5, false, 2147483647, wxS( "\n\nOverflow converting value 2147483647.500000 to " ) + intName + wxS( "." ) },
        { -2147483649.0, false, -2147483647 - 1, wxS( "\n\nOverflow converting value -2147483649.000000 to " ) + intName + wxS( "." ) },
        { 2147483647.5, true, 2147483647, wxEmptyString },
        { -1e12, true, -2147483647 - 1, wxEmptyString },
        { std::nan( "" ), false, 0, wxS( "\n\nOverflow converting value nan to " ) + intName + wxS( "." ) },
        { std::nan( "" ), true, 0, wxEmptyString },
    };

    for( const CASE& c : cases )
    {
        ASSERT_RECORDER recorder;

        EXPECT_EQ( QoROUND( c.in, c.quiet ), c.out ) << c.in;

        if( c.message.IsEmpty() )
        {
            EXPECT_EQ( recorder.Count(), 0u ) << c.in << recorder.Describe();
            continue;
        }

        ASSERT_EQ( recorder.Count(), 1u ) << c.in << recorder.Describe();
        const ASSERT_RECORD& r = recorder.Records()[0];
        EXPECT_EQ( r.condition, wxS( "\"Assert failure\"" ) );
        EXPECT_EQ( r.function, wxS( "reviziLogOverflow" ) );
        EXPECT_EQ( r.message, c.message );
        // Only the end of the path is compared, since the part before it depends on where the
        // sources were built.
        EXPECT_TRUE( r.file.EndsWith( wxS( "libs/revizi/src/math/util.cpp" ) ) ) << r.file;
    }

    // Without a handler nothing is reported and the clamped value still comes back.
    wxAssertHandler_t previous = wxSetAssertHandler( nullptr );
    int32_t           high = QoROUND( 2147483647.5 );
    int32_t           low = QoROUND( -2147483649.0 );
    wxSetAssertHandler( previous );

    EXPECT_EQ( high, 2147483647 );
    EXPECT_EQ( low, -2147483647 - 1 );
}


TEST( VectorLength, RoundedAndClamped )
{
    struct CASE
    {
        VECTOR2I v;
        int      length;
        size_t   reports;
    };

    const CASE cases[] = {
        { { 3, 4 }, 5, 0 },
        { { -7, 7 }, 10, 0 },
        { { 0, -5 }, 5, 0 },
        { { 2000000000, 2000000000 }, 2147483647, 1 },
    };

    for( const CASE& c : cases )
    {
        ASSERT_RECORDER recorder;
        EXPECT_EQ( c.v.Length(), c.length ) << c.v;
        EXPECT_EQ( recorder.Count(), c.reports ) << c.v << recorder.Describe();
    }
}


namespace
{
/// Keeps every record with its level.
class LEVEL_LOG : public wxLog
{
public:
    std::vector<std::pair<wxLogLevel, wxString>> records;
    std::vector<wxString>                        functions;

protected:
    // Overriding at this stage gives access to the level and origin of a record. The base version
    // is not called, so nothing is printed.
    void DoLogRecord( wxLogLevel aLevel, const wxString& aMessage, const wxLogRecordInfo& aInfo ) override
    {
        records.emplace_back( aLevel, aMessage );
        // The function pointer can be null when a record names no function; it is then stored as
        // empty text, which keeps both vectors the same length.
        functions.emplace_back( aInfo.func ? aInfo.func : "" );
    }
};
} // namespace


TEST( ReviziLogDebug, GatedOnTheDebugLevel )
{
    LEVEL_LOG  log;
    // The new target lives on the stack, so the previous one must be active again before this test
    // returns, including a return through the fatal size check below.
    wxLog*     previous = wxLog::SetActiveTarget( &log );
    wxLogLevel level = wxLog::GetLogLevel();

    wxLog::SetLogLevel( wxLOG_Info );
    reviziLogDebug( "value %d of %s", 42, "x" );
    EXPECT_TRUE( log.records.empty() );

    wxLog::SetLogLevel( wxLOG_Debug );
    reviziLogDebug( "value %d of %s", 42, "x" );

    wxLog::SetLogLevel( level );
    wxLog::SetActiveTarget( previous );

    ASSERT_EQ( log.records.size(), 1u );
    // The helper is gated on the debug level but logs its record as a warning.
    EXPECT_EQ( log.records[0].first, wxLOG_Warning );
    EXPECT_EQ( log.records[0].second, wxS( "value 42 of x" ) );
    EXPECT_EQ( log.functions[0], wxS( "reviziLogDebug" ) );
}
