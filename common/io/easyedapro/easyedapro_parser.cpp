/*
 * Fills the EPRO_ records from parsed JSON. The JSON library finds the from_json overloads when a
 * value is converted with get, also for nested records such as the sheets of a schematic. Project
 * records are read by member name, line records by array position, where element 0 is not looked
 * at. Two sets of helpers decide how strict a field is: eproText, eproInt and eproNumber raise on
 * a wrong kind, while the "When" helpers, eproReadFlag and eproReadVector leave the target as it
 * was. Since at() raises for a missing element, even a lenient field must be present, though it
 * may be null.
 */
#include <io/easyedapro/easyedapro_parser.h>

#include <cmath>
#include <limits>

using nlohmann::json;

namespace
{
// Builds the library's own exception type, so handlers for json::exception, like the one in
// eproReadJsonLines, treat it as any other JSON error. It is returned, not thrown, to keep the
// throw visible at the caller.
json::type_error eproTypeError( const json& aValue, const char* aWanted )
{
    return json::type_error::create( 302, std::string( "type must be " ) + aWanted + ", but is "
                                                  + aValue.type_name(),
                                     &aValue );
}


wxString eproText( const json& aValue )
{
    // get_ref raises the type error for anything but a string, so numbers are not turned into text
    // here.
    return wxString::FromUTF8( aValue.get_ref<const std::string&>() );
}


/// A boolean, an integer (its low 32 bits) or a floating number (truncated toward zero, held
/// to the 32-bit range).
int32_t eproInt( const json& aValue )
{
    switch( aValue.type() )
    {
    case json::value_t::boolean:
        return aValue.get<bool>() ? 1 : 0;
    case json::value_t::number_integer:
        return static_cast<int32_t>( aValue.get<int64_t>() );
    case json::value_t::number_unsigned:
        // Wraps instead of clamping: 4294967295 gives -1. The floating branch below clamps.
        return static_cast<int32_t>( aValue.get<uint64_t>() );
    case json::value_t::number_float:
    {
        // The range is tested before the cast because converting an out-of-range double to an
        // integer is undefined. So -2.7 gives -2 and 3e9 gives 2147483647.
        double value = std::trunc( aValue.get<double>() );

        if( value >= static_cast<double>( std::numeric_limits<int32_t>::max() ) )
            return std::numeric_limits<int32_t>::max();

        if( value <= static_cast<double>( std::numeric_limits<int32_t>::min() ) )
            return std::numeric_limits<int32_t>::min();

        return static_cast<int32_t>( value );
    }
    default:
        throw eproTypeError( aValue, "number" );
    }
}


double eproNumber( const json& aValue )
{
    if( !aValue.is_number() )
        throw eproTypeError( aValue, "number" );

    return aValue.get<double>();
}


/// A member read with a default: absent gives aDefault; raises when aObject is no object.
const json* eproMember( const json& aObject, const char* aName )
{
    // Needed because find() on a value that is no object just returns end(), which would look like
    // an absent member.
    if( !aObject.is_object() )
        throw json::type_error::create( 306, std::string( "cannot use value() with " )
                                                     + aObject.type_name(),
                                        &aObject );

    auto it = aObject.find( aName );
    // The pointer refers into aObject and is valid only as long as that is. A member holding null
    // is present, so eproTextOr and eproIntOr raise for it instead of using the default.
    return it == aObject.end() ? nullptr : &*it;
}


wxString eproTextOr( const json& aObject, const char* aName )
{
    const json* member = eproMember( aObject, aName );
    return member ? eproText( *member ) : wxString();
}


int32_t eproIntOr( const json& aObject, const char* aName, int32_t aDefault )
{
    const json* member = eproMember( aObject, aName );
    return member ? eproInt( *member ) : aDefault;
}


/// A flag from a number (not 0) or a boolean; anything else leaves it.
void eproReadFlag( const json& aValue, bool& aFlag )
{
    // Goes through eproInt, so a fraction is cut off first and 0.5 reads as false.
    if( aValue.is_number() )
        aFlag = eproInt( aValue ) != 0;
    else if( aValue.is_boolean() )
        aFlag = aValue.get<bool>();
}


void eproTextWhenString( const json& aValue, wxString& aText )
{
    if( aValue.is_string() )
        aText = eproText( aValue );
}


void eproNumberWhenNumber( const json& aValue, double& aNumber )
{
    if( aValue.is_number() )
        aNumber = aValue.get<double>();
}


void eproIntWhenNumber( const json& aValue, int32_t& aNumber )
{
    if( aValue.is_number() )
        aNumber = eproInt( aValue );
}


// Sets both coordinates or neither. Callers that ignore the result keep the position the record
// already had.
bool eproReadVector( const json& aX, const json& aY, VECTOR2D& aVector )
{
    if( !aX.is_number() || !aY.is_number() )
        return false;

    aVector = VECTOR2D( aX.get<double>(), aY.get<double>() );
    return true;
}


/// The fields shared by library items and devices.
template <typename RECORD>
void eproReadLibraryFields( const json& aJson, RECORD& aRecord )
{
    // "source" and "version" must exist but may be of any kind; only a string is stored.
    const json& source = aJson.at( "source" );
    eproTextWhenString( source, aRecord.source );

    // The short name wins when both are present. The choice depends on presence alone: a "desc"
    // that is no string raises even if "description" would do.
    if( aJson.contains( "desc" ) )
        aRecord.description = eproText( aJson.at( "desc" ) );
    else if( aJson.contains( "description" ) )
        aRecord.description = eproText( aJson.at( "description" ) );

    if( aJson.contains( "display_title" ) )
        aRecord.title = eproText( aJson.at( "display_title" ) );
    else if( aJson.contains( "title" ) )
        aRecord.title = eproText( aJson.at( "title" ) );

    eproTextWhenString( aJson.at( "version" ), aRecord.version );

    // Anything but an object is ignored, which leaves the field of a new record null.
    if( aJson.contains( "tags" ) && aJson.at( "tags" ).is_object() )
        aRecord.tags = aJson.at( "tags" );

    if( aJson.contains( "custom_tags" ) && aJson.at( "custom_tags" ).is_object() )
        aRecord.customTags = aJson.at( "custom_tags" );
}
} // namespace


std::map<wxString, json> EproObjectMembers( const json& aObject )
{
    // Raises the library's type error for anything but an object, before a single member is
    // copied.
    const json::object_t&    object = aObject.get_ref<const json::object_t&>();
    std::map<wxString, json> members;

    for( const auto& [name, value] : object )
        members.emplace( wxString::FromUTF8( name ), value );

    return members;
}


std::map<wxString, wxString> ToTextMap( const std::map<wxString, json>& aMap )
{
    std::map<wxString, wxString> texts;

    for( const auto& [key, value] : aMap )
    {
        // Booleans, nulls, arrays and objects drop out without an error, so the result can have
        // fewer keys than the input.
        if( value.is_string() )
            texts[key] = eproText( value );
        else if( value.is_number() )
            texts[key] = wxString::FromCDouble( value.get<double>() );
    }

    return texts;
}


void from_json( const json& aJson, EPRO_BOARD& aRecord )
{
    // Both members are optional; an absent one gives empty text. ProjectToSelectorDialog uses
    // these texts as keys into its PCB and schematic maps.
    aRecord.schematic = eproTextOr( aJson, "schematic" );
    aRecord.pcb = eproTextOr( aJson, "pcb" );
}


void from_json( const json& aJson, EPRO_SHEET& aRecord )
{
    aRecord.name = eproTextOr( aJson, "name" );
    aRecord.uuid = eproTextOr( aJson, "uuid" );
    aRecord.id = eproIntOr( aJson, "id", 0 );
}


void from_json( const json& aJson, EPRO_SCHEMATIC& aRecord )
{
    aRecord.name = eproTextOr( aJson, "name" );
    // Cleared first because "sheets" may be absent, and a record that is filled again would then
    // keep its old sheets.
    aRecord.sheets.clear();

    if( const json* sheets = eproMember( aJson, "sheets" ) )
        aRecord.sheets = sheets->get<std::vector<EPRO_SHEET>>();
}


void from_json( const json& aJson, EPRO_LIBRARY_ITEM& aRecord )
{
    eproReadLibraryFields( aJson, aRecord );

    // Must be present; a value that is no number leaves the type as it was, 0 in a new record.
    const json& type = aJson.at( "type" );
    eproIntWhenNumber( type, aRecord.type );
}


void from_json( const json& aJson, EPRO_DEVICE& aRecord )
{
    eproReadLibraryFields( aJson, aRecord );

    const json& attributes = aJson.at( "attributes" );

    // Numeric attributes become text through ToTextMap. If the value is no object, the map is left
    // unchanged.
    if( attributes.is_object() )
        aRecord.attributes = ToTextMap( EproObjectMembers( attributes ) );
}


void from_json( const json& aJson, EPRO_SYMBOL_HEADER& aRecord )
{
    const json& header = aJson.at( 1 );

    // Without a header object the record stays as it was, so a new one has symbolType 0, whereas
    // an object that merely lacks "symbolType" gives 2.
    if( !header.is_object() )
        return;

    aRecord.origin.x = eproIntOr( header, "originX", 0 );
    aRecord.origin.y = eproIntOr( header, "originY", 0 );
    aRecord.maxId = eproIntOr( header, "maxId", 0 );
    aRecord.version = eproTextOr( header, "version" );
    aRecord.symbolType = eproIntOr( header, "symbolType", 2 );
}


void from_json( const json& aJson, EPRO_DATA_LINE& aRecord )
{
    // Both texts are required strings. Element 2 is not read, but the array needs at least four
    // elements.
    aRecord.objectId = eproText( aJson.at( 1 ) );
    aRecord.content = eproText( aJson.at( 3 ) );
}


void from_json( const json& aJson, EPRO_SHAPE_LINE& aRecord )
{
    aRecord.id = eproText( aJson.at( 1 ) );
    aRecord.parentId = eproText( aJson.at( 2 ) );
    aRecord.intValue = eproInt( aJson.at( 3 ) );
    // Strict, unlike eproReadFlag: a number such as 1 raises a type error here.
    aRecord.flag = aJson.at( 4 ).get<bool>();
    // Kept as raw JSON of any kind, null included, for the user of the record to interpret.
    aRecord.data = aJson.at( 5 );
}


void from_json( const json& aJson, EPRO_TEXT_ATTRIBUTE_LINE& aRecord )
{
    aRecord.id = eproText( aJson.at( 1 ) );
    aRecord.parentId = eproText( aJson.at( 2 ) );
    aRecord.key = eproText( aJson.at( 3 ) );
    eproTextWhenString( aJson.at( 4 ), aRecord.value );
    eproReadFlag( aJson.at( 5 ), aRecord.keyVisible );
    eproReadFlag( aJson.at( 6 ), aRecord.valueVisible );

    // Read into a local first so that the optional is set only when both coordinates are numbers;
    // with null for either one, a new record has no position.
    VECTOR2D position;

    if( eproReadVector( aJson.at( 7 ), aJson.at( 8 ), position ) )
        aRecord.position = position;

    eproNumberWhenNumber( aJson.at( 9 ), aRecord.rotation );
    eproTextWhenString( aJson.at( 10 ), aRecord.fontStyle );
}


void from_json( const json& aJson, EPRO_LAYER_ATTRIBUTE_LINE& aRecord )
{
    aRecord.id = eproText( aJson.at( 1 ) );
    // The parent is element 3 here, not 2 as in the text attribute line. Elements 2, 14 and 15 are
    // not read, yet the array must reach element 18.
    aRecord.parentId = eproText( aJson.at( 3 ) );
    aRecord.layer = eproInt( aJson.at( 4 ) );
    eproReadVector( aJson.at( 5 ), aJson.at( 6 ), aRecord.position );
    aRecord.key = eproText( aJson.at( 7 ) );

    const json& value = aJson.at( 8 );

    // Takes a string or a whole number, so 42 becomes "42"; a fraction or null leaves the value
    // alone. The number is appended, which relies on the value being empty beforehand, as in a new
    // record.
    if( value.is_string() )
        aRecord.value = eproText( value );
    else if( value.is_number_integer() )
        aRecord.value << eproInt( value );

    eproReadFlag( aJson.at( 9 ), aRecord.keyVisible );
    eproReadFlag( aJson.at( 10 ), aRecord.valueVisible );
    eproTextWhenString( aJson.at( 11 ), aRecord.fontFace );
    eproNumberWhenNumber( aJson.at( 12 ), aRecord.height );
    eproNumberWhenNumber( aJson.at( 13 ), aRecord.strokeWidth );
    eproIntWhenNumber( aJson.at( 16 ), aRecord.extraIntA );
    eproNumberWhenNumber( aJson.at( 17 ), aRecord.extraNumber );
    eproIntWhenNumber( aJson.at( 18 ), aRecord.extraIntB );
}


void from_json( const json& aJson, EPRO_PLACEMENT_LINE& aRecord )
{
    aRecord.id = eproText( aJson.at( 1 ) );
    aRecord.name = eproText( aJson.at( 2 ) );
    eproReadVector( aJson.at( 3 ), aJson.at( 4 ), aRecord.position );
    eproNumberWhenNumber( aJson.at( 5 ), aRecord.rotation );

    const json& mirror = aJson.at( 6 );

    // The code and the flag are set together so that they agree: 2 gives mirrorCode 2 and mirror
    // true. A boolean is no number and changes neither.
    if( mirror.is_number() )
    {
        aRecord.mirrorCode = eproInt( mirror );
        aRecord.mirror = aRecord.mirrorCode != 0;
    }

    if( aJson.at( 7 ).is_object() )
        aRecord.properties = aJson.at( 7 );

    eproIntWhenNumber( aJson.at( 8 ), aRecord.extraInt );
}


void from_json( const json& aJson, EPRO_PIN_LINE& aRecord )
{
    aRecord.id = eproText( aJson.at( 1 ) );
    eproReadVector( aJson.at( 4 ), aJson.at( 5 ), aRecord.position );
    eproNumberWhenNumber( aJson.at( 6 ), aRecord.length );
    eproNumberWhenNumber( aJson.at( 7 ), aRecord.rotation );

    const json& inverted = aJson.at( 9 );

    // Only the number 2 means inverted; other numbers set the flag to false, and a value that is
    // no number leaves it unchanged.
    if( inverted.is_number() )
        aRecord.inverted = eproInt( inverted ) == 2;
}


void from_json( const json& aJson, EPRO_PATH_LINE& aRecord )
{
    aRecord.id = eproText( aJson.at( 1 ) );
    aRecord.points.clear();

    // get_ref insists on an array. Looping over the JSON value itself would accept a plain number
    // as a list of one and null as an empty list.
    for( const json& inner : aJson.at( 2 ).get_ref<const json::array_t&>() )
    {
        // The reference stays valid because the outer list does not grow again until this row is
        // complete. Rows may differ in length: [[0,0,10,5],[3]] gives rows of four and one.
        std::vector<double>& row = aRecord.points.emplace_back();

        for( const json& value : inner.get_ref<const json::array_t&>() )
            row.push_back( eproNumber( value ) );
    }

    eproTextWhenString( aJson.at( 3 ), aRecord.lineStyle );
}
