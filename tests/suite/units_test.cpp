/*
 * Runs tables of inputs against the unit conversions and the formula evaluator. The first two
 * tests turn internal values into text and text back into values, sharing one scale, and the
 * second also checks that a round trip keeps the value. The third feeds formulas to an evaluator
 * that takes and returns text. The two readers treat bad input differently: the plain parser falls
 * back to the leading number or to 0, while the evaluator reports failure and leaves its result
 * empty.
 */
#include <limits>

#include <gtest/gtest.h>

#include <eda_units.h>
#include <numeric_evaluator.h>

using namespace EDA_UNIT_UTILS;

namespace
{
// One millimetre is 1000000 internal units, so 1239000 reads as 1.239 mm and one inch is 25400000
// units.
const EDA_IU_SCALE nanometres( 1000000.0 );
}


TEST( UnitsLibrary, StringFromValue )
{
    struct CASE
    {
        EDA_UNITS     units;
        EDA_DATA_TYPE type;
        double        value;
        bool          label;
        const char*   text;
    };

    const EDA_DATA_TYPE distance = EDA_DATA_TYPE::DISTANCE;

    // Lengths divide by the scale once and areas twice: 2e12 / 1e6 / 1e6 gives 2 mm². Degrees,
    // percent and unscaled values pass through unchanged even with the distance type, and UNITLESS
    // switches scaling off although the unit is millimetres.
    const CASE cases[] = {
        { EDA_UNITS::MM, distance, 1239000, false, "1.239" },
        { EDA_UNITS::MM, distance, 1239000, true, "1.239 mm" },
        { EDA_UNITS::MM, distance, 1, false, "0.000001" },
        { EDA_UNITS::MM, distance, 3e12, false, "3000000" },
        { EDA_UNITS::INCH, distance, 25400000, true, "1 in" },
        { EDA_UNITS::INCH, distance, 1000000, false, "0.0393701" },
        { EDA_UNITS::MILS, distance, 25400, true, "1 mils" },
        { EDA_UNITS::DEGREES, distance, 90, true, "90\xC2\xB0" },
        { EDA_UNITS::PERCENT, distance, 50, true, "50%" },
        { EDA_UNITS::UNSCALED, distance, 3, true, "3" },
        { EDA_UNITS::MM, EDA_DATA_TYPE::AREA, 2e12, true, "2 mm\xC2\xB2" },
        { EDA_UNITS::MM, EDA_DATA_TYPE::UNITLESS, 5, true, "5" },
        // Only a true negative zero keeps its sign.
        { EDA_UNITS::MM, distance, -0.0, false, "-0" },
        { EDA_UNITS::MM, distance, -0.0001, false, "0" },
        { EDA_UNITS::MM, distance, -1500000, false, "-1.5" },
    };

    for( const CASE& c : cases )
    {
        // The table texts are UTF-8 bytes, so they need an explicit conversion for the degree and
        // square signs to compare equal.
        EXPECT_EQ( UI::StringFromValue( nanometres, c.units, c.value, c.label, c.type ),
                   wxString::FromUTF8( c.text ) )
                << c.value << " in units " << static_cast<int>( c.units );
    }
}


TEST( UnitsLibrary, ValueFromString )
{
    struct CASE
    {
        EDA_UNITS   units;
        const char* text;
        double      value;
    };

    // A unit written in the text overrides the default one, so "2 mm" gives 2000000 even under
    // inches. A comma counts as a decimal point. Parsing stops after the first number: "10+5"
    // yields 10 mm, not 15.
    const CASE cases[] = {
        { EDA_UNITS::MM, "1.5", 1500000 },
        { EDA_UNITS::MM, "1,5", 1500000 },
        { EDA_UNITS::MM, "  2.5 mm ", 2500000 },
        { EDA_UNITS::MM, "1in", 25400000 },
        { EDA_UNITS::MM, "1\"", 25400000 },
        { EDA_UNITS::MM, "10 mils", 254000 },
        { EDA_UNITS::INCH, "2 mm", 2000000 },
        { EDA_UNITS::INCH, "+0.5", 12700000 },
        { EDA_UNITS::MM, "-3", -3000000 },
        { EDA_UNITS::MM, "-.5", -500000 },
        { EDA_UNITS::DEGREES, "45.5", 45.5 },
        { EDA_UNITS::MM, "", 0 },
        { EDA_UNITS::MM, "abc", 0 },
        { EDA_UNITS::MM, "-", 0 },
        { EDA_UNITS::MM, "-- mixed values --", 0 },
        { EDA_UNITS::MM, "10+5", 10000000 },
    };

    for( const CASE& c : cases )
    {
        EXPECT_DOUBLE_EQ( UI::DoubleValueFromString( nanometres, c.units, c.text ), c.value )
                << c.text;
    }

    // Integers are rounded and held inside the 64-bit range.
    EXPECT_EQ( UI::ValueFromString( nanometres, EDA_UNITS::MM, "0.0000006" ), 1 );
    // 0.0000006 mm is 0.6 units and rounds to 1; the negative case must round away from zero too,
    // not up to 0.
    EXPECT_EQ( UI::ValueFromString( nanometres, EDA_UNITS::MM, "-0.0000006" ), -1 );
    // This is about 1e26 units, far above the 64-bit maximum of about 9.2e18, so the limit itself
    // is expected.
    EXPECT_EQ( UI::ValueFromString( nanometres, EDA_UNITS::MM, "99999999999999999999" ),
               std::numeric_limits<long long>::max() );
    EXPECT_EQ( UI::ValueFromString( nanometres, EDA_UNITS::MM, "-99999999999999999999" ),
               std::numeric_limits<long long>::min() );

    // Text and value agree both ways.
    for( double mm : { 0.001, 1.239, -25.4, 1234.5678 } )
    {
        wxString text = UI::StringFromValue( nanometres, EDA_UNITS::MM, mm * 1e6 );
        // The tolerance is a millionth of one unit, which absorbs floating-point noise but no lost
        // digit.
        EXPECT_NEAR( UI::DoubleValueFromString( nanometres, EDA_UNITS::MM, text ), mm * 1e6, 1e-6 )
                << text;
    }
}


TEST( UnitsLibrary, NumericEvaluator )
{
    struct CASE
    {
        EDA_UNITS   units;
        const char* text;
        bool        valid;
        const char* result;
    };

    // Mixed units are brought to the default unit: 1in + 0.6mm is 25.4 + 0.6 = 26. "0*-1" must
    // give "0" without a sign, and 1/3 shows ten decimals.
    const CASE cases[] = {
        { EDA_UNITS::MM, "10+5", true, "15" },
        { EDA_UNITS::MM, " 2 * ( 3 + 4 ) ", true, "14" },
        { EDA_UNITS::MM, "-2--3", true, "1" },
        { EDA_UNITS::MM, "1/3", true, "0.3333333333" },
        { EDA_UNITS::MM, "2,5*2", true, "5" },
        { EDA_UNITS::MM, "0*-1", true, "0" },
        { EDA_UNITS::MM, "12.5", true, "12.5" },
        { EDA_UNITS::MM, "1in + 0.6mm", true, "26" },
        { EDA_UNITS::INCH, "25.4mm", true, "1" },
        { EDA_UNITS::MILS, "0.001in", true, "1" },
        { EDA_UNITS::MM, "1/0", false, "" },
        { EDA_UNITS::MM, "", false, "" },
        { EDA_UNITS::MM, "abc", false, "" },
        { EDA_UNITS::MM, "10+", false, "" },
        { EDA_UNITS::MM, "(1", false, "" },
        { EDA_UNITS::MM, "1)", false, "" },
        { EDA_UNITS::MM, "1..2", false, "" },
        { EDA_UNITS::MM, "-- mixed values --", false, "" },
        // A length unit means nothing in degrees.
        { EDA_UNITS::DEGREES, "1mm", false, "" },
        { EDA_UNITS::DEGREES, "45+45", true, "90" },
    };

    for( const CASE& c : cases )
    {
        NUMERIC_EVALUATOR evaluator( EDA_UNITS::MM );
        // Replaces the unit given to the constructor, so rows in inches, mils or degrees prove
        // that the setter takes effect.
        evaluator.SetDefaultUnits( c.units );

        EXPECT_EQ( evaluator.Process( c.text ), c.valid ) << c.text;
        EXPECT_EQ( evaluator.Result(), wxString( c.result ) ) << c.text;
        // The input must stay readable after a failed evaluation as well, since this runs for
        // invalid rows too.
        EXPECT_EQ( evaluator.OriginalText(), wxString( c.text ) );
    }

    NUMERIC_EVALUATOR evaluator( EDA_UNITS::MM );
    evaluator.Process( "1+1" );
    evaluator.Clear();
    EXPECT_TRUE( evaluator.OriginalText().IsEmpty() );
    EXPECT_TRUE( evaluator.Result().IsEmpty() );
}
