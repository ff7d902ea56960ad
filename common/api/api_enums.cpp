/*
 * Converts enumeration values between the protobuf API and the program, in both directions. Item
 * types go through a table of number pairs and board layers through a set of ranges, each written
 * once and searched for the reverse direction; the other mapped enumerations need a range check
 * and a fixed offset. A value that fits nowhere mostly ends in wxCHECK_MSG, which asserts in debug
 * builds and returns the fallback given there. The mappings work on plain numbers, so renumbering
 * an enumeration on either side means changing them here.
 */
#include "api_enums.h"

#include <array>
#include <utility>

#include <wx/debug.h>

#include <qoapi/board/board_types.pb.h>
#include <qoapi/common/types/enums.pb.h>
#include <qoapi/schematic/schematic_types.pb.h>
#include <stroke_params.h>

using namespace qoapi;

namespace
{
/// API item type and internal item type, for every item type the API knows.
constexpr std::pair<int, int> apiItemTypes[] = {
        { 1, 3 },   { 2, 4 },   { 3, 5 },   { 4, 6 },   { 5, 7 },   { 6, 8 },   { 7, 9 },   { 8, 10 },
        { 9, 11 },  { 10, 12 }, { 11, 13 }, { 12, 14 }, { 13, 15 }, { 14, 16 }, { 15, 17 }, { 16, 25 },
        { 17, 28 }, { 18, 56 }, { 19, 57 }, { 20, 58 }, { 21, 59 }, { 22, 60 }, { 23, 61 }, { 24, 51 },
        { 25, 62 }, { 26, 54 }, { 27, 53 }, { 28, 63 }, { 29, 64 }, { 30, 65 }, { 31, 66 }, { 32, 67 },
        { 33, 69 }, { 34, 52 }, { 35, 70 }, { 36, 72 }, { 37, 73 }, { 38, 55 }, { 39, 50 }, { 45, 93 },
        { 46, 94 }, { 47, 95 }, { 48, 96 }, { 49, 97 }, { 50, 98 }, { 51, 71 }, { 52, 18 },
};

/// Board layer of an API value; 0 when the value names none (0 is a layer only for API 3).
bool apiBoardLayer( int aApi, int& aLayer )
{
    // Sets aLayer only when it returns true. API 4 to 33 give the even layers 4 to 62, 43 to 52
    // the odd ones 17 to 35, 53 to 61 give 39 to 55 and 63 to 98 give 57 to 127, while 62 fills
    // the gap at 37. From API 2 on no layer occurs twice, which the reverse search relies on.
    if( aApi == 0 || aApi == 1 )
        aLayer = -1;
    else if( aApi == 2 )
        aLayer = -2;
    else if( aApi == 3 )
        aLayer = 0;
    else if( aApi >= 4 && aApi <= 33 )
        aLayer = 2 * aApi - 4;
    else if( aApi >= 34 && aApi <= 42 )
        aLayer = std::array<int, 9>{ 2, 11, 9, 15, 13, 7, 5, 3, 1 }[size_t( aApi - 34 )];
    else if( aApi >= 43 && aApi <= 52 )
        aLayer = 2 * aApi - 69;
    else if( aApi >= 53 && aApi <= 61 )
        aLayer = 2 * aApi - 67;
    else if( aApi == 62 )
        aLayer = 37;
    else if( aApi >= 63 && aApi <= 98 )
        aLayer = 2 * aApi - 69;
    else
        return false;

    return true;
}
} // namespace


template <>
ORVIL_T FromProtoEnum( common::types::OrvilObjectType aValue )
{
    // 0 is answered before the search because the table has no entry for it and the search would
    // end in the assertion.
    if( int( aValue ) == 0 )
        return TYPE_NOT_INIT;

    // API 16 gives 25, for instance, while 40 to 44 have no entry and reach the assertion.
    for( const auto& [api, internal] : apiItemTypes )
    {
        if( api == int( aValue ) )
            return ORVIL_T( internal );
    }

    wxCHECK_MSG( false, TYPE_NOT_INIT, wxS( "Unhandled case in FromProtoEnum<types::OrvilObjectType>" ) );
}


template <>
common::types::OrvilObjectType ToProtoEnum( ORVIL_T aValue )
{
    // The same table read from the right, so 25 gives 16. No internal number occurs twice; a new
    // pair must keep that, or the first one wins.
    for( const auto& [api, internal] : apiItemTypes )
    {
        if( internal == int( aValue ) )
            return common::types::OrvilObjectType( api );
    }

    wxCHECK_MSG( false, common::types::OOT_UNKNOWN, wxS( "Unhandled case in ToProtoEnum<ORVIL_T>" ) );
}


template <>
PCB_LAYER_ID FromProtoEnum( board::types::BoardLayer aValue )
{
    int layer = 0;

    if( apiBoardLayer( int( aValue ), layer ) )
        return PCB_LAYER_ID( layer );

    wxCHECK_MSG( false, UNDEFINED_LAYER, wxS( "Unhandled case in FromProtoEnum<board::types::BoardLayer>" ) );
}


template <>
board::types::BoardLayer ToProtoEnum( PCB_LAYER_ID aValue )
{
    if( aValue == UNDEFINED_LAYER )
        return board::types::BL_UNDEFINED;

    int layer = 0;

    // Runs the forward mapping until it yields the wanted layer: 37 is found at API 62. It starts
    // at 2 because 0 and 1 both give -1, and its end must grow with the ranges in apiBoardLayer.
    for( int api = 2; api <= 98; ++api )
    {
        if( apiBoardLayer( api, layer ) && layer == int( aValue ) )
            return board::types::BoardLayer( api );
    }

    wxCHECK_MSG( false, board::types::BL_UNKNOWN, wxS( "Unhandled case in ToProtoEnum<PCB_LAYER_ID>" ) );
}


template <>
SCH_LAYER_ID FromProtoEnum( schematic::types::SchematicLayer )
{
    // No schematic layer is mapped, so every value asserts and gives the fallback; the opposite
    // direction answers SL_UNKNOWN without asserting.
    wxCHECK_MSG( false, SCH_LAYER_ID_FALLBACK,
                 wxS( "Unhandled case in FromProtoEnum<schematic::types::SchematicLayer>" ) );
}


template <>
schematic::types::SchematicLayer ToProtoEnum( SCH_LAYER_ID )
{
    return schematic::types::SL_UNKNOWN;
}


namespace
{
/// The alignment of API value aValue: 1 to 4 are -1 to 2, 0 is centre; false for other values.
bool apiAlignment( int aValue, int& aAlign )
{
    // API 0 and 2 both give 0, and the way back turns 0 into 2, so an API 0 returns as 2 after a
    // round trip.
    if( aValue == 0 )
        aAlign = 0;
    else if( aValue >= 1 && aValue <= 4 )
        aAlign = aValue - 2;
    else
        return false;

    return true;
}
} // namespace


template <>
GR_TEXT_H_ALIGN_T FromProtoEnum( common::types::HorizontalAlignment aValue )
{
    int align = 0;

    if( apiAlignment( int( aValue ), align ) )
        return GR_TEXT_H_ALIGN_T( align );

    wxCHECK_MSG( false, GR_TEXT_H_ALIGN_CENTER, wxS( "Unhandled case in FromProtoEnum<types::HorizontalAlignment>" ) );
}


template <>
common::types::HorizontalAlignment ToProtoEnum( GR_TEXT_H_ALIGN_T aValue )
{
    if( int( aValue ) >= -1 && int( aValue ) <= 2 )
        return common::types::HorizontalAlignment( int( aValue ) + 2 );

    wxCHECK_MSG( false, common::types::HA_UNKNOWN, wxS( "Unhandled case in ToProtoEnum<GR_TEXT_H_ALIGN_T>" ) );
}


template <>
GR_TEXT_V_ALIGN_T FromProtoEnum( common::types::VerticalAlignment aValue )
{
    int align = 0;

    if( apiAlignment( int( aValue ), align ) )
        return GR_TEXT_V_ALIGN_T( align );

    wxCHECK_MSG( false, GR_TEXT_V_ALIGN_CENTER, wxS( "Unhandled case in FromProtoEnum<types::VerticalAlignment>" ) );
}


template <>
common::types::VerticalAlignment ToProtoEnum( GR_TEXT_V_ALIGN_T aValue )
{
    if( int( aValue ) >= -1 && int( aValue ) <= 2 )
        return common::types::VerticalAlignment( int( aValue ) + 2 );

    wxCHECK_MSG( false, common::types::VA_UNKNOWN, wxS( "Unhandled case in ToProtoEnum<GR_TEXT_V_ALIGN_T>" ) );
}


template <>
LINE_STYLE FromProtoEnum( common::types::StrokeLineStyle aValue )
{
    // 1 to 6 become -1 to 4. Unlike with the alignments, API 0 is out of range and gives DEFAULT
    // after the assertion.
    if( int( aValue ) >= 1 && int( aValue ) <= 6 )
        return LINE_STYLE( int( aValue ) - 2 );

    wxCHECK_MSG( false, LINE_STYLE::DEFAULT, wxS( "Unhandled case in FromProtoEnum<types::StrokeLineStyle>" ) );
}


template <>
common::types::StrokeLineStyle ToProtoEnum( LINE_STYLE aValue )
{
    if( int( aValue ) >= -1 && int( aValue ) <= 4 )
        return common::types::StrokeLineStyle( int( aValue ) + 2 );

    wxCHECK_MSG( false, common::types::SLS_UNKNOWN, wxS( "Unhandled case in ToProtoEnum<LINE_STYLE>" ) );
}


template <>
ELECTRICAL_PINTYPE FromProtoEnum( common::types::ElectricalPinType aValue )
{
    // The offset is one here, not two: 1 to 12 become 0 to 11.
    if( int( aValue ) >= 1 && int( aValue ) <= 12 )
        return ELECTRICAL_PINTYPE( int( aValue ) - 1 );

    wxCHECK_MSG( false, ELECTRICAL_PINTYPE::PT_UNSPECIFIED,
                 wxS( "Unhandled case in FromProtoEnum<types::ElectricalPinType>" ) );
}


template <>
common::types::ElectricalPinType ToProtoEnum( ELECTRICAL_PINTYPE aValue )
{
    if( int( aValue ) >= 0 && int( aValue ) <= 11 )
        return common::types::ElectricalPinType( int( aValue ) + 1 );

    wxCHECK_MSG( false, common::types::EPT_UNKNOWN, wxS( "Unhandled case in ToProtoEnum<ELECTRICAL_PINTYPE>" ) );
}
