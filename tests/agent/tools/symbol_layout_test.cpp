// The laid-out symbol element made from a component's pins.
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tools/handlers/symbol_generator.h>

#include "../agent_log.h"

namespace
{
PinData layoutPin( const std::string& aNumber, const std::string& aName, const std::string& aType,
                   const std::string& aGroup = "" )
{
    return { aNumber, aName, aType, aGroup };
}


/// The body rectangle and each pin as "type name number x y angle", in the element's order.
std::vector<std::string> layoutDigest( const std::string& aElement )
{
    std::vector<std::string> digest;
    std::smatch              match;

    if( std::regex_search( aElement, match, std::regex( "\\(start (\\S+) (\\S+)\\)\n\t+\\(end (\\S+) (\\S+)\\)" ) ) )
        digest.push_back( "body " + match[1].str() + " " + match[2].str() + " " + match[3].str() + " " + match[4].str() );

    std::regex pin( "\\(pin (\\S+) line\n\t+\\(at (\\S+) (\\S+) (\\d+)\\)\n\t+\\(length 2.54\\)\n\t+\\(name \"([^\"]*)\"[\\s\\S]*?"
                    "\\(number \"([^\"]*)\"" );

    for( std::sregex_iterator it( aElement.begin(), aElement.end(), pin ), end; it != end; ++it )
    {
        const std::smatch& m = *it;
        digest.push_back( m[1].str() + " " + m[5].str() + " " + m[6].str() + " " + m[2].str() + " " + m[3].str() + " "
                          + m[4].str() );
    }

    return digest;
}


std::string layoutElement( const std::vector<PinData>& aPins, const std::string& aManufacturer = "" )
{
    ComponentData data;
    data.part_number = "X1";
    data.manufacturer = aManufacturer;
    data.category = "ic";
    data.datasheet_url = "https://d/x.pdf";
    data.pins = aPins;
    return SYMBOL_GENERATOR().BuildSymbolSexpr( data );
}
} // namespace


TEST( SymbolLayout, SinglePinElementIsExact )
{
    const std::string visible = "\t\t\t(effects (font (size 1.27 1.27)))\n";
    const std::string hidden = "\t\t\t(effects (font (size 1.27 1.27)) (hide yes))\n";
    const std::string expected =
            "\t(symbol \"X1\"\n"
            "\t\t(pin_names\n\t\t\t(offset 1.016)\n\t\t)\n"
            "\t\t(exclude_from_sim no)\n\t\t(in_bom yes)\n\t\t(on_board yes)\n"
            "\t\t(property \"Reference\" \"U\"\n\t\t\t(at 0 6.35 0)\n" + visible + "\t\t)\n"
            "\t\t(property \"Value\" \"X1\"\n\t\t\t(at 0 3.81 0)\n" + visible + "\t\t)\n"
            "\t\t(property \"Footprint\" \"\"\n\t\t\t(at 0 -3.81 0)\n" + hidden + "\t\t)\n"
            "\t\t(property \"Datasheet\" \"https://d/x.pdf\"\n\t\t\t(at 0 -6.35 0)\n" + hidden + "\t\t)\n"
            "\t\t(property \"Description\" \"\"\n\t\t\t(at 0 0 0)\n" + hidden + "\t\t)\n"
            "\t\t(property \"Manufacturer\" \"ACME\"\n\t\t\t(at 0 0 0)\n" + hidden + "\t\t)\n"
            "\t\t(symbol \"X1_0_1\"\n"
            "\t\t\t(rectangle\n"
            "\t\t\t\t(start -5.08 2.54)\n"
            "\t\t\t\t(end 5.08 -2.54)\n"
            "\t\t\t\t(stroke (width 0.254) (type default))\n"
            "\t\t\t\t(fill (type background))\n"
            "\t\t\t)\n"
            "\t\t)\n"
            "\t\t(symbol \"X1_1_1\"\n"
            "\t\t\t(pin input line\n"
            "\t\t\t\t(at -7.62 0.00 0)\n"
            "\t\t\t\t(length 2.54)\n"
            "\t\t\t\t(name \"A\"\n\t\t\t\t\t(effects (font (size 1.27 1.27)))\n\t\t\t\t)\n"
            "\t\t\t\t(number \"1\"\n\t\t\t\t\t(effects (font (size 1.27 1.27)))\n\t\t\t\t)\n"
            "\t\t\t)\n"
            "\t\t)\n"
            "\t\t(embedded_fonts no)\n"
            "\t)\n";

    EXPECT_EQ( layoutElement( { layoutPin( "1", "A", "input" ) }, "ACME" ), expected );

    // Without a manufacturer the property is left out; the other five stay.
    std::string bare = layoutElement( { layoutPin( "1", "A", "input" ) } );
    EXPECT_EQ( bare.find( "Manufacturer" ), std::string::npos );

    for( const char* property : { "Reference", "Value", "Footprint", "Datasheet", "Description" } )
        EXPECT_NE( bare.find( std::string( "(property \"" ) + property + "\"" ), std::string::npos ) << property;

    // No pins: the smallest body and an empty pin unit.
    std::string empty = layoutElement( {} );
    EXPECT_EQ( layoutDigest( empty ), std::vector<std::string>{ "body -5.08 2.54 5.08 -2.54" } );
    EXPECT_NE( empty.find( "\t\t(symbol \"X1_1_1\"\n\t\t)\n\t\t(embedded_fonts no)\n" ), std::string::npos );
}


TEST( SymbolLayout, BodyAndPinPlacement )
{
    struct CASE
    {
        const char*              name;
        std::vector<PinData>     pins;
        std::vector<std::string> digest;
        std::string              trace; ///< the balancing trace line; "" when none
    };

    std::vector<PinData> ten;

    for( const char* letter : { "J", "I", "H", "G", "F", "E", "D", "C", "B", "A" } )
        ten.push_back( layoutPin( letter, letter, "input" ) );

    std::vector<PinData> grouped = { layoutPin( "1", "A1", "input", "A" ), layoutPin( "2", "A2", "input", "A" ),
                                     layoutPin( "3", "A3", "input", "A" ), layoutPin( "4", "B1", "input", "B" ),
                                     layoutPin( "5", "B2", "input", "B" ), layoutPin( "6", "B3", "input", "B" ),
                                     layoutPin( "7", "B4", "input", "B" ), layoutPin( "8", "B5", "input", "B" ),
                                     layoutPin( "9", "C1", "input", "C" ), layoutPin( "10", "C2", "input", "C" ),
                                     layoutPin( "11", "ZZ", "output" ) };

    const std::vector<CASE> cases = {
        { "four and four, no balancing",
          { layoutPin( "1", "ID", "input" ), layoutPin( "2", "IB", "input" ), layoutPin( "3", "IA", "input" ),
            layoutPin( "4", "IC", "input" ), layoutPin( "5", "OB", "output" ), layoutPin( "6", "OA", "output" ),
            layoutPin( "7", "OD", "output" ), layoutPin( "8", "OC", "output" ) },
          { "body -5.08 5.08 5.08 -5.08", "input IA 3 -7.62 3.81 0", "input IB 2 -7.62 1.27 0",
            "input IC 4 -7.62 -1.27 0", "input ID 1 -7.62 -3.81 0", "output OA 6 7.62 3.81 180",
            "output OB 5 7.62 1.27 180", "output OC 8 7.62 -1.27 180", "output OD 7 7.62 -3.81 180" },
          "" },
        { "ten inputs split five and five",
          ten,
          { "body -5.08 6.35 5.08 -6.35", "input F F -7.62 5.08 0", "input G G -7.62 2.54 0",
            "input H H -7.62 0.00 0", "input I I -7.62 -2.54 0", "input J J -7.62 -5.08 0",
            "input A A 7.62 5.08 180", "input B B 7.62 2.54 180", "input C C 7.62 0.00 180",
            "input D D 7.62 -2.54 180", "input E E 7.62 -5.08 180" },
          "(Agent) SYMBOL_GENERATOR: Rebalanced pins L=5 R=5" },
        { "groups of five, three and two against one",
          grouped,
          { "body -5.08 8.89 5.08 -8.89", "input B1 4 -7.62 5.08 0", "input B2 5 -7.62 2.54 0",
            "input B3 6 -7.62 0.00 0", "input B4 7 -7.62 -2.54 0", "input B5 8 -7.62 -5.08 0",
            "output ZZ 11 7.62 7.62 180", "input A1 1 7.62 5.08 180", "input A2 2 7.62 2.54 180",
            "input A3 3 7.62 0.00 180", "input C1 9 7.62 -5.08 180", "input C2 10 7.62 -7.62 180" },
          "(Agent) SYMBOL_GENERATOR: Rebalanced pins L=5 R=6" },
        { "four against two stays",
          { layoutPin( "1", "A", "input" ), layoutPin( "2", "B", "input" ), layoutPin( "3", "C", "input" ),
            layoutPin( "4", "D", "input" ), layoutPin( "5", "E", "output" ), layoutPin( "6", "F", "output" ) },
          { "body -5.08 5.08 5.08 -5.08", "input A 1 -7.62 3.81 0", "input B 2 -7.62 1.27 0",
            "input C 3 -7.62 -1.27 0", "input D 4 -7.62 -3.81 0", "output E 5 7.62 1.27 180",
            "output F 6 7.62 -1.27 180" },
          "" },
        { "a gap between groups",
          { layoutPin( "1", "c", "input", "G2" ), layoutPin( "2", "b", "input", "G1" ),
            layoutPin( "3", "a", "input", "G1" ), layoutPin( "4", "o", "output" ) },
          { "body -5.08 5.08 5.08 -5.08", "input a 3 -7.62 3.81 0", "input b 2 -7.62 1.27 0",
            "input c 1 -7.62 -3.81 0", "output o 4 7.62 0.00 180" },
          "" },
        { "power and ground",
          { layoutPin( "1", "VCC", "power_in" ), layoutPin( "2", "GND", "ground" ), layoutPin( "3", "INB", "input" ),
            layoutPin( "4", "INA", "input" ), layoutPin( "5", "OUT", "output" ) },
          { "body -5.08 6.35 5.08 -6.35", "input INA 4 -7.62 1.27 0", "input INB 3 -7.62 -1.27 0",
            "output OUT 5 7.62 0.00 180", "power_in VCC 1 0.00 8.89 270", "power_in GND 2 0.00 -8.89 90" },
          "" },
        { "a ten-byte name",
          { layoutPin( "1", "ABCDEFGHIJ", "input" ), layoutPin( "2", "O", "output" ) },
          { "body -10.16 2.54 10.16 -2.54", "input ABCDEFGHIJ 1 -12.70 0.00 0", "output O 2 12.70 0.00 180" },
          "" },
        { "A10 before A2",
          { layoutPin( "1", "A2", "input" ), layoutPin( "2", "A10", "input" ) },
          { "body -5.08 2.54 5.08 -2.54", "input A10 2 -7.62 1.27 0", "input A2 1 -7.62 -1.27 0" },
          "" },
    };

    wxLog::AddTraceMask( "Agent" );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        AGENT_LOG_CAPTURE log;

        EXPECT_EQ( layoutDigest( layoutElement( c.pins ) ), c.digest );

        std::vector<std::string> traces = LogLinesStartingWith( log, "(Agent) SYMBOL_GENERATOR: Rebalanced" );
        EXPECT_EQ( traces, c.trace.empty() ? std::vector<std::string>{} : std::vector<std::string>{ c.trace } );
    }

    wxLog::RemoveTraceMask( "Agent" );
}


TEST( SymbolLayout, TypeSideAndPrefixTables )
{
    const std::vector<std::pair<std::string, std::string>> types = {
        { "power_in", "power_in" },         { "power_out", "power_out" },   { "input", "input" },
        { "output", "output" },             { "bidirectional", "bidirectional" }, { "tri_state", "tri_state" },
        { "open_drain", "open_collector" }, { "open_collector", "open_collector" }, { "open_emitter", "open_emitter" },
        { "passive", "passive" },           { "no_connect", "no_connect" }, { "ground", "power_in" },
        { "Power_in", "unspecified" },      { "", "unspecified" },          { "analog", "unspecified" },
    };

    for( const auto& [type, written] : types )
        EXPECT_EQ( MapPinType( type ), written ) << type;

    const std::vector<std::pair<std::string, std::string>> prefixes = {
        { "connector", "J" }, { "passive", "R" },  { "discrete", "Q" }, { "optoelectronic", "D" },
        { "electromechanical", "K" }, { "ic", "U" }, { "module", "U" }, { "Connector", "U" }, { "", "U" },
    };

    for( const auto& [category, prefix] : prefixes )
        EXPECT_EQ( GetReferencePrefix( category ), prefix ) << category;

    // The side follows the raw type: only exact words leave the left edge.
    std::vector<PinData> pins = { layoutPin( "1", "a", "ground" ),     layoutPin( "2", "b", "open_drain" ),
                                  layoutPin( "3", "c", "Power_in" ),   layoutPin( "4", "d", "power_in" ),
                                  layoutPin( "5", "e", "no_connect" ), layoutPin( "6", "f", "bidirectional" ) };
    PinSides sides = SYMBOL_GENERATOR().AssignPinSides( pins );

    auto numbers = []( const std::vector<const PinData*>& aSide )
    {
        std::string text;

        for( const PinData* pin : aSide )
            text += pin->number;

        return text;
    };

    EXPECT_EQ( numbers( sides.top ), "4" );
    EXPECT_EQ( numbers( sides.bottom ), "1" );
    EXPECT_EQ( numbers( sides.right ), "25" );
    EXPECT_EQ( numbers( sides.left ), "36" );

    PinData g1a = layoutPin( "1", "a", "input", "G1" );
    PinData g1b = layoutPin( "2", "b", "input", "G1" );
    PinData g2 = layoutPin( "3", "c", "input", "G2" );
    PinData none = layoutPin( "4", "d", "input" );
    EXPECT_EQ( CountPinSlots( {} ), 0 );
    EXPECT_EQ( CountPinSlots( { &g1a, &g1b, &g2 } ), 4 );
    EXPECT_EQ( CountPinSlots( { &none, &g1a, &g2 } ), 4 ); // no gap after a pin without a group
}


TEST( SymbolLayout, Escaping )
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        { "plain", "plain" },
        { "a\"b", "a\\\"b" },
        { "a\\b", "a\\\\b" },
        { "\\\"", "\\\\\\\"" },
        { "tab\tline\n\xC3\xA9", "tab\tline\n\xC3\xA9" },
    };

    for( const auto& [text, escaped] : cases )
        EXPECT_EQ( EscapeSexprString( text ), escaped ) << text;

    ComponentData data;
    data.part_number = "Q\"1\\x";
    data.description = "say \"hi\"";
    data.pins = { layoutPin( "1\"", "N\\", "input" ) };
    std::string element = SYMBOL_GENERATOR().BuildSymbolSexpr( data );

    EXPECT_EQ( element.rfind( "\t(symbol \"Q\\\"1\\\\x\"\n", 0 ), 0u );
    EXPECT_NE( element.find( "(property \"Value\" \"Q\\\"1\\\\x\"\n" ), std::string::npos );
    EXPECT_NE( element.find( "(property \"Description\" \"say \\\"hi\\\"\"\n" ), std::string::npos );
    EXPECT_NE( element.find( "(symbol \"Q\\\"1\\\\x_1_1\"\n" ), std::string::npos );
    EXPECT_NE( element.find( "(name \"N\\\\\"\n" ), std::string::npos );
    EXPECT_NE( element.find( "(number \"1\\\"\"\n" ), std::string::npos );
}
