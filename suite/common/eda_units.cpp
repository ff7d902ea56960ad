/*
 * Converts between internal units and the numbers and text shown to a user. Both directions go
 * through the same factor, the internal units per user unit raised to the power of the data type,
 * so formatting divides by what parsing multiplies by. ToUserUnit and FromUserUnit are plain
 * length conversions that leave the power out. Text output uses a fixed number of decimals and
 * then drops trailing zeros; text input accepts a point or a comma and lets a unit written after
 * the number override the caller's.
 */
#include <eda_units.h>
#include <string_utils.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>


namespace
{
/// Internal units in one user unit of a length.
double iuPerUserUnit( const EDA_IU_SCALE& aScale, EDA_UNITS aUnits )
{
    switch( aUnits )
    {
    case EDA_UNITS::MM: return aScale.IU_PER_MM;
    case EDA_UNITS::MILS: return aScale.IU_PER_MILS;
    case EDA_UNITS::INCH: return aScale.IU_PER_MILS * 1000.0;
    // Units that are not lengths, such as degrees and percent, pass through unscaled.
    default: return 1.0;
    }
}


int lengthPower( EDA_DATA_TYPE aType )
{
    switch( aType )
    {
    case EDA_DATA_TYPE::AREA: return 2;
    case EDA_DATA_TYPE::VOLUME: return 3;
    case EDA_DATA_TYPE::UNITLESS: return 0;
    default: return 1;
    }
}


double typeFactor( const EDA_IU_SCALE& aScale, EDA_UNITS aUnits, EDA_DATA_TYPE aType )
{
    // With 100 internal units per millimetre, an area has the factor 100 * 100 = 10000. UNITLESS
    // has power 0 and so always gives 1.
    return std::pow( iuPerUserUnit( aScale, aUnits ), lengthPower( aType ) );
}


int decimalsFor( EDA_UNITS aUnits )
{
    switch( aUnits )
    {
    case EDA_UNITS::INCH: return 7;
    case EDA_UNITS::MILS: return 4;
    default: return 6;
    }
}


bool labelJoinsNumber( EDA_UNITS aUnits )
{
    return aUnits == EDA_UNITS::DEGREES || aUnits == EDA_UNITS::PERCENT;
}


// An unknown or empty suffix leaves aUnits as it was, so the caller can preset its default and
// ignore the result.
bool unitFromSuffix( wxString aSuffix, EDA_UNITS& aUnits )
{
    aSuffix = aSuffix.Strip( wxString::both ).Lower();

    if( aSuffix == wxS( "mm" ) )
        aUnits = EDA_UNITS::MM;
    else if( aSuffix == wxS( "in" ) || aSuffix == wxS( "\"" ) )
        aUnits = EDA_UNITS::INCH;
    else if( aSuffix == wxS( "mil" ) || aSuffix == wxS( "mils" ) || aSuffix == wxS( "thou" ) )
        aUnits = EDA_UNITS::MILS;
    else
        return false;

    return true;
}
} // namespace


// The result is in millimetres whatever units the user has chosen.
std::string EDA_UNIT_UTILS::FormatInternalUnits( const EDA_IU_SCALE& aScale, int aValue, EDA_DATA_TYPE aType )
{
    return FormatDouble2Str( double( aValue ) / typeFactor( aScale, EDA_UNITS::MM, aType ) );
}


wxString EDA_UNIT_UTILS::GetLabel( EDA_UNITS aUnits, EDA_DATA_TYPE aType )
{
    wxString label;

    switch( aUnits )
    {
    case EDA_UNITS::MM: label = wxS( "mm" ); break;
    case EDA_UNITS::MILS: label = wxS( "mils" ); break;
    case EDA_UNITS::INCH: label = wxS( "in" ); break;
    case EDA_UNITS::DEGREES: return wxString::FromUTF8( "\xC2\xB0" );
    case EDA_UNITS::PERCENT: return wxS( "%" );
    default: return wxEmptyString;
    }

    // Degrees and percent have already returned, so the data type affects only the length labels.
    switch( aType )
    {
    case EDA_DATA_TYPE::UNITLESS: return wxEmptyString;
    case EDA_DATA_TYPE::AREA: return label + wxString::FromUTF8( "\xC2\xB2" );
    case EDA_DATA_TYPE::VOLUME: return label + wxString::FromUTF8( "\xC2\xB3" );
    default: return label;
    }
}


double EDA_UNIT_UTILS::UI::ToUserUnit( const EDA_IU_SCALE& aScale, EDA_UNITS aUnits, double aValue )
{
    return aValue / iuPerUserUnit( aScale, aUnits );
}


double EDA_UNIT_UTILS::UI::FromUserUnit( const EDA_IU_SCALE& aScale, EDA_UNITS aUnits,
                                         double aValue )
{
    return aValue * iuPerUserUnit( aScale, aUnits );
}


wxString EDA_UNIT_UTILS::UI::StringFromValue( const EDA_IU_SCALE& aScale, EDA_UNITS aUnits,
                                              double aValue, bool aAddUnitLabel,
                                              EDA_DATA_TYPE aType )
{
    double user = aValue / typeFactor( aScale, aUnits, aType );
    // The largest double has 309 digits before the point; with a sign, the point and at most 7
    // decimals that makes 318 characters, which fits.
    char   buf[400];
    auto   res = std::to_chars( buf, buf + sizeof( buf ), user, std::chars_format::fixed,
                                decimalsFor( aUnits ) );

    if( res.ec != std::errc() )
        return wxS( "0" );

    std::string text( buf, res.ptr );

    // "1.500000" becomes "1.5", and "2.000000" becomes "2." and then "2". The search for a point
    // skips "inf" and "nan", which have none.
    if( text.find( '.' ) != std::string::npos )
    {
        while( text.back() == '0' )
            text.pop_back();

        if( text.back() == '.' )
            text.pop_back();
    }

    // A small negative value rounds to "-0"; only a true negative zero keeps its sign.
    if( text == "-0" && !( user == 0.0 && std::signbit( user ) ) )
        text = "0";

    wxString result = wxString::FromUTF8( text );

    if( aAddUnitLabel )
    {
        wxString label = GetLabel( aUnits, aType );

        // Gives "45°" but "1 mm"; an empty label adds no trailing space either.
        if( !label.IsEmpty() )
            result << ( labelJoinsNumber( aUnits ) ? wxString() : wxString( wxS( " " ) ) ) << label;
    }

    return result;
}


double EDA_UNIT_UTILS::UI::DoubleValueFromString( const EDA_IU_SCALE& aScale, EDA_UNITS aUnits,
                                                  const wxString& aText, EDA_DATA_TYPE aType )
{
    std::string text( aText.Strip( wxString::both ).ToUTF8() );
    size_t      start = 0;

    // std::from_chars does not accept a plus sign, so it never reaches the number.
    if( !text.empty() && text[0] == '+' )
        start = 1;

    // The number: sign, digits, one decimal point or comma.
    std::string number;
    size_t      pos = start;
    bool        seenPoint = false;

    if( pos < text.size() && text[pos] == '-' )
        number += text[pos++];

    // The scan ends at the first character that does not fit, and the rest is taken as the unit.
    // "1,5 in" gives the number "1.5" and the suffix " in"; a second point or comma also ends the
    // number.
    for( ; pos < text.size(); ++pos )
    {
        char c = text[pos];

        if( c >= '0' && c <= '9' )
            number += c;
        else if( ( c == '.' || c == ',' ) && !seenPoint )
        {
            number += '.';
            seenPoint = true;
        }
        else
            break;
    }

    double value = 0.0;
    auto   res = std::from_chars( number.data(), number.data() + number.size(), value );

    // Covers text without digits, such as an empty string or a lone "-", and a number too large
    // for a double.
    if( res.ec != std::errc() )
        return 0.0;

    EDA_UNITS units = aUnits;
    unitFromSuffix( wxString::FromUTF8( text.substr( pos ) ), units );

    return value * typeFactor( aScale, units, aType );
}


// Rounds to the nearest whole internal unit, halves away from zero, and clamps to the range of
// long long instead of overflowing.
long long EDA_UNIT_UTILS::UI::ValueFromString( const EDA_IU_SCALE& aScale, EDA_UNITS aUnits,
                                               const wxString& aText, EDA_DATA_TYPE aType )
{
    double value = std::round( DoubleValueFromString( aScale, aUnits, aText, aType ) );

    // NaN would pass both range tests below, and casting it to an integer is undefined.
    if( std::isnan( value ) )
        return 0;

    // 2^63 is exactly representable; anything at or past it does not fit.
    if( value >= 9223372036854775808.0 )
        return std::numeric_limits<long long>::max();

    // The comparison is strict because -2^63 itself is the smallest long long and still fits.
    if( value < -9223372036854775808.0 )
        return std::numeric_limits<long long>::min();

    return static_cast<long long>( value );
}
