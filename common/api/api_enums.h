/*
 * Declares the conversions between the API's enumerations and the program's own as explicit
 * specialisations of two templates that have no general definition, so a call for a pair not
 * listed here compiles but does not link. FromProtoEnum deduces the API type from its argument,
 * and callers name only the result type. ToProtoEnum has its result type second in the list, so
 * callers must name both types.
 */
#ifndef API_ENUMS_H
#define API_ENUMS_H

#include <font/text_attributes.h>
#include <layer_ids.h>
#include <pin_type.h>
#include <typeinfo.h>

// Declared with its underlying type so that it can be passed by value here without its full
// definition; the type must match the one in that definition.
enum class LINE_STYLE : int;

namespace qoapi::common::types
{
// Opaque declarations again, which keep the generated protobuf headers out of the files that
// include this one.
enum OrvilObjectType : int;
enum HorizontalAlignment : int;
enum VerticalAlignment : int;
enum StrokeLineStyle : int;
enum ElectricalPinType : int;
} // namespace qoapi::common::types

namespace qoapi::board::types
{
enum BoardLayer : int;
}

namespace qoapi::schematic::types
{
enum SchematicLayer : int;
}

/// An API enumeration value as the program's own; a value without a counterpart gives the pair's
/// fallback after an assertion.
template <typename INTERNAL, typename API>
INTERNAL FromProtoEnum( API aValue );

/// The program's enumeration value as the API's; 0 for a value without a counterpart.
template <typename INTERNAL, typename API>
API ToProtoEnum( INTERNAL aValue );

template <>
ORVIL_T FromProtoEnum( qoapi::common::types::OrvilObjectType aValue );
template <>
qoapi::common::types::OrvilObjectType ToProtoEnum( ORVIL_T aValue );

template <>
PCB_LAYER_ID FromProtoEnum( qoapi::board::types::BoardLayer aValue );
template <>
qoapi::board::types::BoardLayer ToProtoEnum( PCB_LAYER_ID aValue );

template <>
SCH_LAYER_ID FromProtoEnum( qoapi::schematic::types::SchematicLayer aValue );
template <>
qoapi::schematic::types::SchematicLayer ToProtoEnum( SCH_LAYER_ID aValue );

template <>
GR_TEXT_H_ALIGN_T FromProtoEnum( qoapi::common::types::HorizontalAlignment aValue );
template <>
qoapi::common::types::HorizontalAlignment ToProtoEnum( GR_TEXT_H_ALIGN_T aValue );

template <>
GR_TEXT_V_ALIGN_T FromProtoEnum( qoapi::common::types::VerticalAlignment aValue );
template <>
qoapi::common::types::VerticalAlignment ToProtoEnum( GR_TEXT_V_ALIGN_T aValue );

template <>
LINE_STYLE FromProtoEnum( qoapi::common::types::StrokeLineStyle aValue );
template <>
qoapi::common::types::StrokeLineStyle ToProtoEnum( LINE_STYLE aValue );

template <>
ELECTRICAL_PINTYPE FromProtoEnum( qoapi::common::types::ElectricalPinType aValue );
template <>
qoapi::common::types::ElectricalPinType ToProtoEnum( ELECTRICAL_PINTYPE aValue );

#endif
