#ifndef EDA_UNITS_H
#define EDA_UNITS_H

#include <string>

#include <wx/string.h>

/// Units a value is shown in. Codes 2 to 4 are not lengths.
enum class EDA_UNITS : int
{
    INCH = 0,
    MM = 1,
    UNSCALED = 2,
    DEGREES = 3,
    PERCENT = 4,
    MILS = 5
};

/// Kind of quantity a value stands for; decides how lengths are scaled and labelled.
enum class EDA_DATA_TYPE : int
{
    DISTANCE = 0,
    AREA = 1,
    VOLUME = 2,
    UNITLESS = 3
};

/// Internal units of one kind of document.
struct EDA_IU_SCALE
{
    constexpr explicit EDA_IU_SCALE( double aIuPerMm ) :
            IU_PER_MM( aIuPerMm ),
            IU_PER_MILS( aIuPerMm * 0.0254 ),
            IU_PER_PS( 1000000.0 ),
            IU_PER_PS_PER_MM( 1000000.0 ),
            MM_PER_IU( 1.0 / aIuPerMm )
    {
    }

    const double IU_PER_MM;
    const double IU_PER_MILS;
    const double IU_PER_PS;
    const double IU_PER_PS_PER_MM;
    const double MM_PER_IU;
};

/// One internal unit per millimetre, for frames that show no measured document.
inline constexpr EDA_IU_SCALE unityScale( 1.0 );

namespace EDA_UNIT_UTILS
{
/// Inches and mils.
inline bool IsImperialUnit( EDA_UNITS aUnit )
{
    return aUnit == EDA_UNITS::INCH || aUnit == EDA_UNITS::MILS;
}

/// Millimetres.
inline bool IsMetricUnit( EDA_UNITS aUnit )
{
    return aUnit == EDA_UNITS::MM;
}

/// Label of a unit for a kind of quantity ("mm", "in", "mils", "°", "%"; "mm²" for an area).
/// Unscaled values and unitless quantities have no label.
wxString GetLabel( EDA_UNITS aUnits, EDA_DATA_TYPE aType = EDA_DATA_TYPE::DISTANCE );

/// An internal value as a file number: millimetres (square or cubic ones for areas and volumes;
/// unitless values as they are), "." as decimal point, no exponent, no trailing zeros.
std::string FormatInternalUnits( const EDA_IU_SCALE& aScale, int aValue,
                                 EDA_DATA_TYPE aType = EDA_DATA_TYPE::DISTANCE );

namespace UI
{
/// Internal units to user units. Values in codes 2 to 4 are not scaled.
double ToUserUnit( const EDA_IU_SCALE& aScale, EDA_UNITS aUnits, double aValue );

/// User units to internal units.
double FromUserUnit( const EDA_IU_SCALE& aScale, EDA_UNITS aUnits, double aValue );

/// An internal value as text in aUnits, with trailing zeros dropped; "." is the decimal point.
/// A unit label follows after a blank, except for degrees and percent ("90°", "50%").
wxString StringFromValue( const EDA_IU_SCALE& aScale, EDA_UNITS aUnits, double aValue,
                          bool aAddUnitLabel = false,
                          EDA_DATA_TYPE aType = EDA_DATA_TYPE::DISTANCE );

/// The number at the start of aText in internal units. A unit written after the number
/// ("mm", "in", "\"", "mil", "mils", "thou") overrides aUnits. Text without a number reads as 0.
double DoubleValueFromString( const EDA_IU_SCALE& aScale, EDA_UNITS aUnits, const wxString& aText,
                              EDA_DATA_TYPE aType = EDA_DATA_TYPE::DISTANCE );

/// As DoubleValueFromString, rounded to the nearest integer and held inside the 64-bit range.
long long ValueFromString( const EDA_IU_SCALE& aScale, EDA_UNITS aUnits, const wxString& aText,
                           EDA_DATA_TYPE aType = EDA_DATA_TYPE::DISTANCE );
} // namespace UI
} // namespace EDA_UNIT_UTILS

#endif
