// Records of EasyEDA Pro project descriptions and document lines, read from JSON.
#include <functional>

#include <gtest/gtest.h>

#include <io/easyedapro/easyedapro_parser.h>

using nlohmann::json;

namespace
{
// The library's type_error and out_of_range are siblings under its common exception, so a row that
// names one of them fails when the other is thrown.
enum class EPRO_OUTCOME
{
    READS,
    TYPE_ERROR,
    RANGE_ERROR
};

// One row of the table. The loop at the end of the test parses the input and hands it to the
// check. In a row that expects an error, the exception has to leave the check, because the loop
// holds the expectation.
struct EPRO_READ_CASE
{
    const char*                         name;
    // This must be valid JSON even in rows that expect an error, since it is parsed outside the
    // expectation. Rows that build their own line put "null" here and ignore it.
    const char*                         input;
    EPRO_OUTCOME                        outcome;
    std::function<void( const json& )> check; // runs the reader and checks what it read
};


// Reads a complete layer attribute line of 19 elements in which only element 8 varies, so that a
// difference in the result can come from that element alone.
EPRO_LAYER_ATTRIBUTE_LINE eproReadLayerLine( const json& aValue8 )
{
    json line = json::array( { "ATTR", "a1", 0, "p1", 3, 10, 20, "Name", nullptr, 1, 0, "Arial",
                               1.5, 0.2, 0, 0, 7, 2.5, 9 } );
    // Indexes count from zero: this replaces the nullptr after "Name".
    line[8] = aValue8;
    return line.get<EPRO_LAYER_ATTRIBUTE_LINE>();
}
} // namespace


TEST( EasyEdaProModel, ReadersFollowTheirRules )
{
    const std::vector<EPRO_READ_CASE> cases = {
        { "board without pcb", R"({"schematic":"s1"})", EPRO_OUTCOME::READS,
          []( const json& j )
          {
              auto board = j.get<EPRO_BOARD>();
              EXPECT_EQ( board.schematic, "s1" );
              // The absent key leaves the field empty and raises no error, whereas a key present
              // with a wrong kind, such as a number, is a type error in a later row.
              EXPECT_TRUE( board.pcb.empty() );
          } },
        { "schematic without sheets", R"({"name":"Main"})", EPRO_OUTCOME::READS,
          []( const json& j )
          {
              auto schematic = j.get<EPRO_SCHEMATIC>();
              EXPECT_EQ( schematic.name, "Main" );
              EXPECT_TRUE( schematic.sheets.empty() );
          } },
        { "schematic with sheets", R"({"sheets":[{"id":2.7,"name":"A","uuid":"u"},{}]})",
          EPRO_OUTCOME::READS,
          []( const json& j )
          {
              auto schematic = j.get<EPRO_SCHEMATIC>();
              // The size has to be asserted before the elements are indexed. The assertion returns
              // only from this lambda, so the remaining rows still run.
              ASSERT_EQ( schematic.sheets.size(), 2u );
              // Fractions are cut, not rounded: 2.7 gives 2, where rounding would give 3.
              EXPECT_EQ( schematic.sheets[0].id, 2 );
              EXPECT_EQ( schematic.sheets[0].name, "A" );
              EXPECT_EQ( schematic.sheets[0].uuid, "u" );
              // An empty object still counts as a sheet and keeps its place in the list, with id
              // 0.
              EXPECT_EQ( schematic.sheets[1].id, 0 );
          } },
        { "sheets as a string", R"({"sheets":"x"})", EPRO_OUTCOME::TYPE_ERROR,
          []( const json& j ) { j.get<EPRO_SCHEMATIC>(); } },
        { "board name not a string", R"({"pcb":5})", EPRO_OUTCOME::TYPE_ERROR,
          []( const json& j ) { j.get<EPRO_BOARD>(); } },
        { "desc not a string beside a good description",
          R"({"source":"s","desc":1,"description":"d","version":"1","type":2})",
          EPRO_OUTCOME::TYPE_ERROR, []( const json& j ) { j.get<EPRO_LIBRARY_ITEM>(); } },
        { "description when desc is absent",
          R"({"source":"s","description":"d","title":"T","version":"1.2","type":2.9,)"
          R"("tags":{"a":1},"custom_tags":[1]})",
          EPRO_OUTCOME::READS,
          []( const json& j )
          {
              auto item = j.get<EPRO_LIBRARY_ITEM>();
              EXPECT_EQ( item.source, "s" );
              // The fallback depends on "desc" being absent. In the row above, "desc" is present
              // as a number, and that is a type error although a good description stands beside
              // it.
              EXPECT_EQ( item.description, "d" );
              EXPECT_EQ( item.title, "T" );
              EXPECT_EQ( item.version, "1.2" );
              EXPECT_EQ( item.type, 2 );
              EXPECT_EQ( item.tags, json::parse( R"({"a":1})" ) );
              // An array under "custom_tags" is dropped without an error and the field stays null,
              // while the object under "tags" is kept as it is.
              EXPECT_TRUE( item.customTags.is_null() );
          } },
        { "display_title before title",
          R"({"source":"s","display_title":"D","title":"T","version":"1","type":"x"})",
          EPRO_OUTCOME::READS,
          []( const json& j )
          {
              auto item = j.get<EPRO_LIBRARY_ITEM>();
              // Both titles are given, so this fixes the precedence: "display_title" wins, and
              // "title" is used when it is absent, as in the row above.
              EXPECT_EQ( item.title, "D" );
              // A type that is not a number becomes 0 and does not throw. The version is stricter:
              // leaving it out is a range error.
              EXPECT_EQ( item.type, 0 );
          } },
        { "library item without version", R"({"source":"s","type":1})", EPRO_OUTCOME::RANGE_ERROR,
          []( const json& j ) { j.get<EPRO_LIBRARY_ITEM>(); } },
        { "device without version", R"({"source":"s","attributes":{}})",
          EPRO_OUTCOME::RANGE_ERROR, []( const json& j ) { j.get<EPRO_DEVICE>(); } },
        { "device with a numeric version", R"({"source":"s","version":3,"attributes":{}})",
          EPRO_OUTCOME::READS,
          []( const json& j ) { EXPECT_TRUE( j.get<EPRO_DEVICE>().version.empty() ); } },
        { "device without attributes", R"({"source":"s","version":"1"})",
          EPRO_OUTCOME::RANGE_ERROR, []( const json& j ) { j.get<EPRO_DEVICE>(); } },
        { "device attributes as an array", R"({"source":"s","version":"1","attributes":["a"]})",
          EPRO_OUTCOME::READS,
          []( const json& j ) { EXPECT_TRUE( j.get<EPRO_DEVICE>().attributes.empty() ); } },
        { "device attribute values",
          R"({"source":"s","version":"1","attributes":{"t":true,"n":null,"o":{},"a":[],)"
          R"("ten":10,"half":0.5,"s":"x"}})",
          EPRO_OUTCOME::READS,
          []( const json& j )
          {
              // Of seven attributes three remain. Numbers turn into text and strings stay, but the
              // boolean, null, object and array lose their keys too, which comparing the whole map
              // proves.
              std::map<wxString, wxString> expected = { { "ten", "10" }, { "half", "0.5" },
                                                        { "s", "x" } };
              EXPECT_EQ( j.get<EPRO_DEVICE>().attributes, expected );
          } },
        { "symbol header origin truncated", R"(["META",{"originX":1.9,"originY":-2.7,"maxId":5}])",
          EPRO_OUTCOME::READS,
          []( const json& j )
          {
              auto header = j.get<EPRO_SYMBOL_HEADER>();
              // Coordinates are cut towards zero, so -2.7 gives -2, where rounding down would give
              // -3. The row with 1e300 shows the upper end: the value stops at 2147483647, the
              // largest 32-bit integer.
              EXPECT_EQ( header.origin, VECTOR2D( 1, -2 ) );
              EXPECT_EQ( header.maxId, 5 );
              // Nothing in this object gives a symbol type, and the result is 2. When element 1 is
              // not an object at all, as in the next row, it is 0, so the two defaults must be
              // kept apart.
              EXPECT_EQ( header.symbolType, 2 );
          } },
        { "symbol header of a string", R"(["META","x"])", EPRO_OUTCOME::READS,
          []( const json& j )
          {
              auto header = j.get<EPRO_SYMBOL_HEADER>();
              EXPECT_EQ( header.symbolType, 0 );
              EXPECT_EQ( header.origin, VECTOR2D( 0, 0 ) );
          } },
        { "symbol header of a huge origin", R"(["META",{"originX":1e300}])", EPRO_OUTCOME::READS,
          []( const json& j )
          { EXPECT_EQ( j.get<EPRO_SYMBOL_HEADER>().origin.x, 2147483647.0 ); } },
        { "layer attribute element 8 of 5", "null", EPRO_OUTCOME::READS,
          []( const json& )
          {
              auto line = eproReadLayerLine( 5 );
              // A whole number is turned into text here, while 2.5 in the same place gives an
              // empty value in the next row.
              EXPECT_EQ( line.value, "5" );
              EXPECT_EQ( line.id, "a1" );
              EXPECT_EQ( line.parentId, "p1" );
              EXPECT_EQ( line.layer, 3 );
              // The position comes from elements 5 and 6, which directly follow the layer in
              // element 4.
              EXPECT_EQ( line.position, VECTOR2D( 10, 20 ) );
              EXPECT_TRUE( line.keyVisible );
              EXPECT_FALSE( line.valueVisible );
              EXPECT_EQ( line.fontFace, "Arial" );
              // The last three elements, 16 to 18, hold 7, 2.5 and 9, so a reader that is off by
              // one place would show up here.
              EXPECT_EQ( line.extraIntA, 7 );
              EXPECT_EQ( line.extraNumber, 2.5 );
              EXPECT_EQ( line.extraIntB, 9 );
          } },
        { "layer attribute element 8 of 2.5", "null", EPRO_OUTCOME::READS,
          []( const json& ) { EXPECT_TRUE( eproReadLayerLine( 2.5 ).value.empty() ); } },
        { "pin element 9 of 2", R"(["PIN","p",0,0,1,2,3,90,0,2])", EPRO_OUTCOME::READS,
          []( const json& j )
          {
              auto pin = j.get<EPRO_PIN_LINE>();
              // Only the exact value 2 inverts the pin. The next two rows try its neighbours 1 and
              // 3, which rules out tests such as "not zero" or "at least 2".
              EXPECT_TRUE( pin.inverted );
              // Elements 4 to 7 are position x, position y, length and rotation. They hold four
              // different numbers, so swapped indexes are noticed.
              EXPECT_EQ( pin.position, VECTOR2D( 1, 2 ) );
              EXPECT_EQ( pin.length, 3 );
              EXPECT_EQ( pin.rotation, 90 );
          } },
        { "pin element 9 of 1", R"(["PIN","p",0,0,1,2,3,90,0,1])", EPRO_OUTCOME::READS,
          []( const json& j ) { EXPECT_FALSE( j.get<EPRO_PIN_LINE>().inverted ); } },
        { "pin element 9 of 3", R"(["PIN","p",0,0,1,2,3,90,0,3])", EPRO_OUTCOME::READS,
          []( const json& j ) { EXPECT_FALSE( j.get<EPRO_PIN_LINE>().inverted ); } },
        { "placement element 6 of 1", R"(["COMPONENT","c","R1",5,6,180,1,{"k":1},4])",
          EPRO_OUTCOME::READS,
          []( const json& j )
          {
              auto placement = j.get<EPRO_PLACEMENT_LINE>();
              EXPECT_TRUE( placement.mirror );
              // Element 6 is kept twice, as a flag and as the number itself.
              EXPECT_EQ( placement.mirrorCode, 1 );
              EXPECT_EQ( placement.position, VECTOR2D( 5, 6 ) );
              EXPECT_EQ( placement.rotation, 180 );
              EXPECT_EQ( placement.properties, json::parse( R"({"k":1})" ) );
              EXPECT_EQ( placement.extraInt, 4 );
          } },
        { "text attribute", R"(["ATTR","t","p","Key",7,true,0,1.5,2,45,"bold"])",
          EPRO_OUTCOME::READS,
          []( const json& j )
          {
              auto text = j.get<EPRO_TEXT_ATTRIBUTE_LINE>();
              // Element 4 is the number 7, and it leaves the value empty. This differs from the
              // layer attribute line, where the number 5 becomes the text "5".
              EXPECT_TRUE( text.value.empty() );
              // The two visibility elements are given as true and 0, so booleans and numbers are
              // both accepted.
              EXPECT_TRUE( text.keyVisible );
              EXPECT_FALSE( text.valueVisible );
              // Dereferencing an empty optional is undefined, so the check must stop here if there
              // is no position.
              ASSERT_TRUE( text.position.has_value() );
              EXPECT_EQ( *text.position, VECTOR2D( 1.5, 2 ) );
              EXPECT_EQ( text.rotation, 45 );
              EXPECT_EQ( text.fontStyle, "bold" );
          } },
        { "text attribute without position", R"(["ATTR","t","p","Key","v",1,1,null,2,0,null])",
          EPRO_OUTCOME::READS,
          []( const json& j )
          {
              auto text = j.get<EPRO_TEXT_ATTRIBUTE_LINE>();
              EXPECT_EQ( text.value, "v" );
              // A null in element 7 is enough to leave the position out, even though element 8
              // holds a 2. The null font style in the last element raises no error either.
              EXPECT_FALSE( text.position.has_value() );
          } },
        { "path of points", R"(["POLY","l",[[1,2.5],[3]],"dash"])", EPRO_OUTCOME::READS,
          []( const json& j )
          {
              auto path = j.get<EPRO_PATH_LINE>();
              // The inner lists may have different lengths: a list with the single number 3 is
              // kept and not rejected as half a point. A string among the numbers is a type error,
              // as the next row shows.
              std::vector<std::vector<double>> expected = { { 1, 2.5 }, { 3 } };
              EXPECT_EQ( path.points, expected );
              EXPECT_EQ( path.lineStyle, "dash" );
          } },
        { "path with a text point", R"(["POLY","l",[[1,"2"]],"dash"])", EPRO_OUTCOME::TYPE_ERROR,
          []( const json& j ) { j.get<EPRO_PATH_LINE>(); } },
        { "shape line", R"(["RECT","s","p",2.9,true,{"w":1}])", EPRO_OUTCOME::READS,
          []( const json& j )
          {
              auto shape = j.get<EPRO_SHAPE_LINE>();
              EXPECT_EQ( shape.intValue, 2 );
              // This flag has to be a real boolean. The number 1, which the text attribute accepts
              // for its visibility, is a type error in the next row.
              EXPECT_TRUE( shape.flag );
              EXPECT_EQ( shape.data, json::parse( R"({"w":1})" ) );
          } },
        { "shape flag not a boolean", R"(["RECT","s","p",2,1,null])", EPRO_OUTCOME::TYPE_ERROR,
          []( const json& j ) { j.get<EPRO_SHAPE_LINE>(); } },
        { "data line", R"(["DATA","o",0,"content"])", EPRO_OUTCOME::READS,
          []( const json& j )
          {
              auto data = j.get<EPRO_DATA_LINE>();
              EXPECT_EQ( data.objectId, "o" );
              EXPECT_EQ( data.content, "content" );
          } },
        { "line record of an object", R"({"a":1})", EPRO_OUTCOME::TYPE_ERROR,
          []( const json& j ) { j.get<EPRO_DATA_LINE>(); } },
    };

    for( const EPRO_READ_CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        json input = json::parse( c.input );

        switch( c.outcome )
        {
        // An exception from a reader is not caught here. It would end the whole test, and the rows
        // after it would not run.
        case EPRO_OUTCOME::READS: c.check( input ); break;
        case EPRO_OUTCOME::TYPE_ERROR: EXPECT_THROW( c.check( input ), json::type_error ); break;
        case EPRO_OUTCOME::RANGE_ERROR: EXPECT_THROW( c.check( input ), json::out_of_range ); break;
        }
    }
}


// Each line is built to the smallest length its reader accepts, read once, then shortened by one
// and read again. A reader that starts to use a further element needs its length raised here.
TEST( EasyEdaProModel, LineRecordsOneElementShortAreRangeErrors )
{
    // Full-length lines (every element a number, so no kind is wrong for "when" fields) read;
    // one element less is the library's out-of-range error, whatever the element holds.
    struct LINE_CASE
    {
        const char*                        name;
        size_t                             length;
        std::function<void( const json& )> read;
    };

    const std::vector<LINE_CASE> cases = {
        { "data", 4, []( const json& j ) { j.get<EPRO_DATA_LINE>(); } },
        { "shape", 6, []( const json& j ) { j.get<EPRO_SHAPE_LINE>(); } },
        { "text attribute", 11, []( const json& j ) { j.get<EPRO_TEXT_ATTRIBUTE_LINE>(); } },
        { "layer attribute", 19, []( const json& j ) { j.get<EPRO_LAYER_ATTRIBUTE_LINE>(); } },
        { "placement", 9, []( const json& j ) { j.get<EPRO_PLACEMENT_LINE>(); } },
        { "pin", 10, []( const json& j ) { j.get<EPRO_PIN_LINE>(); } },
        { "path", 4, []( const json& j ) { j.get<EPRO_PATH_LINE>(); } },
        { "symbol header", 2, []( const json& j ) { j.get<EPRO_SYMBOL_HEADER>(); } },
    };

    for( const LINE_CASE& c : cases )
    {
        SCOPED_TRACE( c.name );

        // Strings where texts are required, a boolean where one is, an empty list of points.
        json line = json::array();

        for( size_t i = 0; i < c.length; ++i )
            line.push_back( 1 );

        for( size_t i : { 1, 2, 3, 7 } )
        {
            // Without this bound, indexing past the end would make the library extend the array
            // with nulls. A data line of 4 elements would grow to 8, and removing one would no
            // longer make it too short.
            if( i < c.length )
                line[i] = "x";
        }

        // This has to follow the loop above, which has put "x" into element 3, where a shape needs
        // a number. The name is wrapped in a std::string because comparing two char pointers would
        // compare addresses.
        if( std::string( c.name ) == "shape" )
        {
            line[3] = 1;
            line[4] = true;
        }
        else if( std::string( c.name ) == "path" )
        {
            line[2] = json::array();
        }

        // The full line has to read first. Otherwise the exception below might have another cause
        // than the missing element.
        EXPECT_NO_THROW( c.read( line ) );

        line.erase( line.size() - 1 );
        EXPECT_THROW( c.read( line ), json::out_of_range );
    }
}


TEST( EasyEdaProModel, MapsKeepUtf8MemberNamesWhateverTheLocale )
{
    // With a null argument setlocale only reports the current locale. The text it returns may be
    // overwritten by the next call, so it is copied.
    std::string oldLocale = setlocale( LC_ALL, nullptr );
    // In the "C" locale, a conversion that relies on the locale cannot be counted on for
    // characters beyond ASCII, so names survive only if they are read as UTF-8 explicitly.
    setlocale( LC_ALL, "C" );

    json boards = json::parse( R"({"Platine \u00e4":{"schematic":"Schaltplan \u00fc","pcb":"p"}})" );
    auto read = boards.get<std::map<wxString, EPRO_BOARD>>();

    // The locale is restored before the assertion below, which leaves the test when it fails and
    // would otherwise pass the "C" locale on to later tests.
    setlocale( LC_ALL, oldLocale.c_str() );

    ASSERT_EQ( read.size(), 1u );
    EXPECT_EQ( read.begin()->first, wxString::FromUTF8( "Platine \xc3\xa4" ) );
    EXPECT_EQ( read.begin()->second.schematic, wxString::FromUTF8( "Schaltplan \xc3\xbc" ) );
    using BOARD_MAP = std::map<wxString, EPRO_BOARD>;
    // An empty array is not taken for an empty map. The alias is needed because the comma between
    // the template arguments would split the macro's argument in two.
    EXPECT_THROW( json::array().get<BOARD_MAP>(), json::type_error );
}
