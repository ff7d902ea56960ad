#ifndef EASYEDAPRO_PARSER_H
#define EASYEDAPRO_PARSER_H

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>
#include <wx/string.h>

#include <math/vector2d.h>

// Records of the project description and of the JSON-lines documents of EasyEDA Pro archives.
// Each has a from_json reader, so a JSON value converts straight into it, into lists of it and
// into maps from text to it. Texts and member names are decoded as UTF-8 whatever the locale.
// Readers catch nothing: kind and length faults are the JSON library's errors.

struct EPRO_BOARD
{
    wxString schematic;
    wxString pcb;
};

struct EPRO_SHEET
{
    int32_t  id = 0;
    wxString name;
    wxString uuid;
};

struct EPRO_SCHEMATIC
{
    wxString                name;
    std::vector<EPRO_SHEET> sheets;
};

struct EPRO_LIBRARY_ITEM
{
    wxString       source;
    wxString       description;
    nlohmann::json tags;
    nlohmann::json customTags;
    wxString       title;
    wxString       version;
    int32_t        type = 0;
};

using EPRO_SYMBOL = EPRO_LIBRARY_ITEM;
using EPRO_FOOTPRINT = EPRO_LIBRARY_ITEM;

struct EPRO_DEVICE
{
    wxString                     source;
    wxString                     description;
    nlohmann::json               tags;
    nlohmann::json               customTags;
    wxString                     title;
    wxString                     version;
    std::map<wxString, wxString> attributes;
};

struct EPRO_SYMBOL_HEADER
{
    VECTOR2D origin;
    wxString version;
    int32_t  maxId = 0;
    int32_t  symbolType = 0;
};

struct EPRO_DATA_LINE
{
    wxString objectId;
    wxString content;
};

struct EPRO_SHAPE_LINE
{
    wxString       id;
    wxString       parentId;
    int32_t        intValue = 0;
    bool           flag = false;
    nlohmann::json data;
};

struct EPRO_TEXT_ATTRIBUTE_LINE
{
    wxString                id;
    wxString                parentId;
    wxString                key;
    wxString                value;
    bool                    keyVisible = false;
    bool                    valueVisible = false;
    std::optional<VECTOR2D> position;
    double                  rotation = 0.0;
    wxString                fontStyle;
};

struct EPRO_LAYER_ATTRIBUTE_LINE
{
    wxString id;
    int32_t  layer = 0;
    wxString parentId;
    int32_t  extraIntA = 0;
    VECTOR2D position;
    wxString key;
    wxString value;
    bool     keyVisible = false;
    bool     valueVisible = false;
    wxString fontFace;
    double   height = 0.0;
    double   strokeWidth = 0.0;
    double   extraNumber = 0.0;
    int32_t  extraIntB = 0;
};

struct EPRO_PLACEMENT_LINE
{
    wxString       id;
    wxString       name;
    VECTOR2D       position;
    double         rotation = 0.0;
    bool           mirror = false;
    nlohmann::json properties;
    int32_t        mirrorCode = 0;
    int32_t        extraInt = 0;
};

struct EPRO_PIN_LINE
{
    wxString id;
    VECTOR2D position;
    double   length = 0.0;
    double   rotation = 0.0;
    bool     inverted = false;
};

struct EPRO_PATH_LINE
{
    wxString                         id;
    std::vector<std::vector<double>> points;
    wxString                         lineStyle;
};

void from_json( const nlohmann::json& aJson, EPRO_BOARD& aRecord );
void from_json( const nlohmann::json& aJson, EPRO_SHEET& aRecord );
void from_json( const nlohmann::json& aJson, EPRO_SCHEMATIC& aRecord );
void from_json( const nlohmann::json& aJson, EPRO_LIBRARY_ITEM& aRecord );
void from_json( const nlohmann::json& aJson, EPRO_DEVICE& aRecord );
void from_json( const nlohmann::json& aJson, EPRO_SYMBOL_HEADER& aRecord );
void from_json( const nlohmann::json& aJson, EPRO_DATA_LINE& aRecord );
void from_json( const nlohmann::json& aJson, EPRO_SHAPE_LINE& aRecord );
void from_json( const nlohmann::json& aJson, EPRO_TEXT_ATTRIBUTE_LINE& aRecord );
void from_json( const nlohmann::json& aJson, EPRO_LAYER_ATTRIBUTE_LINE& aRecord );
void from_json( const nlohmann::json& aJson, EPRO_PLACEMENT_LINE& aRecord );
void from_json( const nlohmann::json& aJson, EPRO_PIN_LINE& aRecord );
void from_json( const nlohmann::json& aJson, EPRO_PATH_LINE& aRecord );

/// Strings give their text, numbers the locale-independent text of their double value; other
/// values are left out.
std::map<wxString, wxString> ToTextMap( const std::map<wxString, nlohmann::json>& aMap );

/// The members of a JSON object with their names decoded as UTF-8; the library's type error
/// for any other value.
std::map<wxString, nlohmann::json> EproObjectMembers( const nlohmann::json& aObject );

template <typename T>
struct IS_EPRO_MAPPED : std::false_type
{
};

template <> struct IS_EPRO_MAPPED<EPRO_BOARD> : std::true_type {};
template <> struct IS_EPRO_MAPPED<EPRO_SCHEMATIC> : std::true_type {};
template <> struct IS_EPRO_MAPPED<EPRO_LIBRARY_ITEM> : std::true_type {};
template <> struct IS_EPRO_MAPPED<EPRO_DEVICE> : std::true_type {};

namespace nlohmann
{
/// Maps from text to records take the member names decoded as UTF-8 (the library's own map
/// reading would convert them through the C library's locale).
template <typename T>
struct adl_serializer<std::map<wxString, T>, std::enable_if_t<IS_EPRO_MAPPED<T>::value>>
{
    static void from_json( const json& aJson, std::map<wxString, T>& aMap )
    {
        aMap.clear();

        for( const auto& [name, value] : EproObjectMembers( aJson ) )
            aMap.emplace( name, value.template get<T>() );
    }
};
} // namespace nlohmann

#endif
