/*
 * Lays out a component's pins around a rectangle and writes the result as one symbol element.
 * AssignPinSides picks an edge for each pin by its type, evens out left and right, and sorts each
 * edge by group. BuildSymbolSexpr then counts the slots of each edge, sizes the rectangle from
 * slots and name lengths, and writes properties, body and pins. The sides hold pointers into the
 * caller's pin vector, which must stay alive and unchanged meanwhile. Counting and writing share
 * one gap rule, and the pins are centred correctly only while both follow it.
 */
#include <tools/handlers/symbol_generator.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include <wx/log.h>


namespace
{
// Serves as pin spacing, as pin length and as the step the rectangle's size is rounded up to. The
// pin length is written again as literal text in BuildSymbolSexpr.
const double SG_GRID = 2.54;
const double SG_TEXT = 1.27;
// Equals the pin_names offset that BuildSymbolSexpr writes as text, so the two must change
// together.
const double SG_NAME_OFFSET = 1.016;
const double SG_MIN_WIDTH = 10.16;

/// The key of a pin's function group for side assignment.
std::string sgGroupKey( const PinData* aPin )
{
    // Pins without a group share a key with pins whose group is really named "Other".
    return aPin->group.empty() ? std::string( "Other" ) : aPin->group;
}


/// aPins grouped by key, keys ascending, pins in their order.
std::map<std::string, std::vector<const PinData*>> sgGroupByKey( const std::vector<const PinData*>& aPins )
{
    std::map<std::string, std::vector<const PinData*>> groups;

    for( const PinData* pin : aPins )
        groups[sgGroupKey( pin )].push_back( pin );

    return groups;
}


/// A length with two decimals and a '.' whatever the locale; never "-0.00".
std::string sgNum( double aValue )
{
    char buffer[64];
    // to_chars ignores the locale, so no comma can get into the file. A value too long for the
    // buffer gives empty text.
    auto [end, ec] = std::to_chars( buffer, buffer + sizeof( buffer ), aValue, std::chars_format::fixed, 2 );
    std::string text( buffer, ec == std::errc() ? end : buffer );

    // A small negative value such as -0.001 rounds to "-0.00".
    if( text == "-0.00" )
        text = "0.00";

    return text;
}


/// The space that the longest pin name of a side takes beside the pins.
double sgNameExtent( const std::vector<const PinData*>& aPins )
{
    if( aPins.empty() )
        return SG_TEXT;

    size_t longest = 0;

    for( const PinData* pin : aPins )
        longest = std::max( longest, pin->name.size() );

    // Each character counts as 0.7 of the text size. Four characters give 3.556, and the fixed
    // parts raise that to 5.707. The length is in bytes, so a non-ASCII letter counts more than
    // once.
    return static_cast<double>( longest ) * SG_TEXT * 0.7 + SG_NAME_OFFSET + 0.635 + 0.5;
}


// No gap follows an ungrouped pin. Sorting puts the empty group first, so the groups "", "A", "B"
// get a single gap, between A and B.
bool sgGapBefore( const PinData* aPrevious, const PinData* aPin )
{
    return !aPrevious->group.empty() && aPrevious->group != aPin->group;
}


const char SG_VISIBLE_EFFECTS[] = "\t\t\t(effects (font (size 1.27 1.27)))\n";
const char SG_HIDDEN_EFFECTS[] = "\t\t\t(effects (font (size 1.27 1.27)) (hide yes))\n";


// aValue goes in as it is, so the caller must have escaped it. DoGenerate and
// FindExistingLocalSymbol search library files for the opening text written here.
void sgProperty( std::string& aOut, const char* aName, const std::string& aValue, double aY, bool aVisible )
{
    aOut += "\t\t(property \"" + std::string( aName ) + "\" \"" + aValue + "\"\n";
    aOut += "\t\t\t(at 0 " + ( aY == 0.0 ? std::string( "0" ) : sgNum( aY ) ) + " 0)\n";
    aOut += aVisible ? SG_VISIBLE_EFFECTS : SG_HIDDEN_EFFECTS;
    aOut += "\t\t)\n";
}
} // namespace


std::string MapPinType( const std::string& aType )
{
    // Two words change on the way: open_drain becomes open_collector and ground becomes power_in.
    // A word not listed here becomes "unspecified".
    static const std::map<std::string, std::string> types = {
        { "power_in", "power_in" },   { "power_out", "power_out" },           { "input", "input" },
        { "output", "output" },       { "bidirectional", "bidirectional" },   { "tri_state", "tri_state" },
        { "open_drain", "open_collector" }, { "open_collector", "open_collector" },
        { "open_emitter", "open_emitter" }, { "passive", "passive" },         { "no_connect", "no_connect" },
        { "ground", "power_in" }
    };

    auto it = types.find( aType );
    return it == types.end() ? std::string( "unspecified" ) : it->second;
}


std::string GetReferencePrefix( const std::string& aCategory )
{
    static const std::map<std::string, std::string> prefixes = { { "connector", "J" },
                                                                 { "passive", "R" },
                                                                 { "discrete", "Q" },
                                                                 { "optoelectronic", "D" },
                                                                 { "electromechanical", "K" } };

    // The match is exact, case included; other categories get "U".
    auto it = prefixes.find( aCategory );
    return it == prefixes.end() ? std::string( "U" ) : it->second;
}


int CountPinSlots( const std::vector<const PinData*>& aPins )
{
    int slots = 0;

    // A pin after a gap takes two slots, the empty one and its own. Groups A, A, B give 1 + 1 + 2
    // = 4. The pins must already be in their final order.
    for( size_t i = 0; i < aPins.size(); ++i )
        slots += ( i > 0 && sgGapBefore( aPins[i - 1], aPins[i] ) ) ? 2 : 1;

    return slots;
}


PinSides SYMBOL_GENERATOR::AssignPinSides( const std::vector<PinData>& aPins ) const
{
    static const std::vector<std::string> rightTypes = { "output",         "power_out",    "open_drain", "open_collector",
                                                         "open_emitter",   "tri_state",    "no_connect" };

    std::vector<const PinData*> all;

    for( const PinData& pin : aPins )
        all.push_back( &pin );

    PinSides sides;

    for( const auto& [key, pins] : sgGroupByKey( all ) )
    {
        for( const PinData* pin : pins )
        {
            // Tests the database's own type word. MapPinType would turn ground into power_in, and
            // ground pins could no longer be sent to the bottom.
            if( pin->type == "power_in" )
                sides.top.push_back( pin );
            else if( pin->type == "ground" )
                sides.bottom.push_back( pin );
            else if( std::find( rightTypes.begin(), rightTypes.end(), pin->type ) != rightTypes.end() )
                sides.right.push_back( pin );
            else
                sides.left.push_back( pin );
        }
    }

    bool                         leftLarger = sides.left.size() >= sides.right.size();
    // References into sides, so the moves below change the result directly. On a tie the left side
    // counts as the larger.
    std::vector<const PinData*>& larger = leftLarger ? sides.left : sides.right;
    std::vector<const PinData*>& smaller = leftLarger ? sides.right : sides.left;
    size_t                       lg = larger.size();
    size_t                       sm = smaller.size();

    // Rebalances when the larger side has over 3 pins and more than three times those of the
    // other: 10 against 3 qualifies, 9 against 3 does not.
    if( lg > 3 && ( sm == 0 || 3 * sm < lg ) )
    {
        std::vector<std::vector<const PinData*>> groups;

        for( auto& [key, pins] : sgGroupByKey( larger ) )
            groups.push_back( std::move( pins ) );

        // Largest groups are dealt out first; the stable sort keeps groups of equal size in key
        // order.
        std::stable_sort( groups.begin(), groups.end(),
                          []( const auto& a, const auto& b ) { return a.size() > b.size(); } );

        if( groups.size() == 1 )
        {
            // A lone group has to be split, and the larger side keeps half of the total, rounded
            // up. With 9 against 2, keep is 6 and three pins move, giving 6 and 5. They are copied
            // before the resize drops them.
            size_t keep = ( sm + lg + 1 ) / 2;
            smaller.insert( smaller.end(), larger.begin() + keep, larger.end() );
            larger.resize( keep );
        }
        else
        {
            std::vector<const PinData*> kept;
            size_t                      keptCount = 0;
            size_t                      smallerCount = sm;

            for( const std::vector<const PinData*>& group : groups )
            {
                // Each group goes whole to the side that has fewer pins so far, and a tie keeps
                // it. Groups of 5, 3 and 2 against one pin: the 5 stay, the 3 and the 2 move,
                // giving 5 and 6.
                if( keptCount <= smallerCount )
                {
                    kept.insert( kept.end(), group.begin(), group.end() );
                    keptCount += group.size();
                }
                else
                {
                    smaller.insert( smaller.end(), group.begin(), group.end() );
                    smallerCount += group.size();
                }
            }

            larger = std::move( kept );
        }

        wxLogTrace( "Agent", "SYMBOL_GENERATOR: Rebalanced pins L=%zu R=%zu", sides.left.size(), sides.right.size() );
    }

    // Brings pins of one group together, which the gap rule relies on. Names compare as text, so
    // "D10" comes before "D2".
    auto byGroupAndName = []( const PinData* a, const PinData* b )
    {
        if( a->group != b->group )
            return a->group < b->group;

        return a->name < b->name;
    };

    for( std::vector<const PinData*>* side : { &sides.top, &sides.bottom, &sides.left, &sides.right } )
        std::stable_sort( side->begin(), side->end(), byGroupAndName );

    return sides;
}


std::string SYMBOL_GENERATOR::BuildSymbolSexpr( const ComponentData& aData ) const
{
    PinSides sides = AssignPinSides( aData.pins );
    int      a = CountPinSlots( sides.left );
    int      b = CountPinSlots( sides.right );
    int      c = CountPinSlots( sides.top );
    int      d = CountPinSlots( sides.bottom );
    int      n = std::max( a, b );
    int      m = std::max( c, d );

    double halfHeight = SG_GRID;

    if( n > 0 )
    {
        // Names of top and bottom pins run vertically, so they take up height at both ends. Four
        // slots beside 4-character names need 7.62 + 11.414 = 19.034, which rounds up to 8 grid
        // steps, a half height of 10.16.
        double extent = std::max( sgNameExtent( sides.top ), sgNameExtent( sides.bottom ) );
        double t = m > 0 ? extent + extent : SG_GRID;
        double h = static_cast<double>( n - 1 ) * SG_GRID + t;

        if( h > 5.08 )
            halfHeight = std::ceil( h / SG_GRID ) * SG_GRID * 0.5;
    }

    double least = SG_MIN_WIDTH;

    if( m > 0 )
    {
        double f = std::max( sgNameExtent( sides.left ), sgNameExtent( sides.right ) );
        // The same idea across: the top or bottom row must fit between the names of the left and
        // right pins.
        least = std::max( static_cast<double>( m - 1 ) * SG_GRID + ( f + f ), SG_MIN_WIDTH );
    }

    size_t longest = 0;

    for( const std::vector<const PinData*>* side : { &sides.left, &sides.right } )
    {
        for( const PinData* pin : *side )
            longest = std::max( longest, pin->name.size() );
    }

    double w = static_cast<double>( longest ) * SG_TEXT * 0.7;
    // Left and right names face each other, so the longest counts twice, plus a space of 2. Six
    // characters give 12.668, rounded up to 12.7, a half width of 6.35.
    w = w + w + 2.0;
    double halfWidth = std::ceil( std::max( w, least ) / SG_GRID ) * SG_GRID * 0.5;

    std::string name = EscapeSexprString( aData.part_number );
    std::string out;

    out += "\t(symbol \"" + name + "\"\n";
    out += "\t\t(pin_names\n\t\t\t(offset 1.016)\n\t\t)\n";
    out += "\t\t(exclude_from_sim no)\n\t\t(in_bom yes)\n\t\t(on_board yes)\n";

    sgProperty( out, "Reference", GetReferencePrefix( aData.category ), ( halfHeight + SG_TEXT ) + SG_GRID, true );
    sgProperty( out, "Value", name, halfHeight + SG_TEXT, true );
    // Written even when empty, because DoGenerate later fills in this property in the file.
    sgProperty( out, "Footprint", EscapeSexprString( aData.footprint ), -( halfHeight + SG_TEXT ), false );
    sgProperty( out, "Datasheet", EscapeSexprString( aData.datasheet_url ), -( ( halfHeight + SG_TEXT ) + SG_GRID ),
                false );
    sgProperty( out, "Description", EscapeSexprString( aData.description ), 0.0, false );

    if( !aData.manufacturer.empty() )
        sgProperty( out, "Manufacturer", EscapeSexprString( aData.manufacturer ), 0.0, false );

    out += "\t\t(symbol \"" + name + "_0_1\"\n";
    out += "\t\t\t(rectangle\n";
    out += "\t\t\t\t(start " + sgNum( -halfWidth ) + " " + sgNum( halfHeight ) + ")\n";
    out += "\t\t\t\t(end " + sgNum( halfWidth ) + " " + sgNum( -halfHeight ) + ")\n";
    out += "\t\t\t\t(stroke (width 0.254) (type default))\n";
    out += "\t\t\t\t(fill (type background))\n";
    out += "\t\t\t)\n\t\t)\n";
    out += "\t\t(symbol \"" + name + "_1_1\"\n";

    auto writePins = [&out]( const std::vector<const PinData*>& aPins, int aAngle, double aX0, double aY0,
                             double aDx, double aDy )
    {
        int slot = 0;

        for( size_t i = 0; i < aPins.size(); ++i )
        {
            // Steps just as CountPinSlots counts, so the last pin lands on slot count - 1. Groups
            // A, A, B use slots 0, 1 and 3.
            if( i > 0 )
                slot += sgGapBefore( aPins[i - 1], aPins[i] ) ? 2 : 1;

            double x = aDx * slot + aX0;
            double y = slot * aDy + aY0;

            out += "\t\t\t(pin " + MapPinType( aPins[i]->type ) + " line\n";
            out += "\t\t\t\t(at " + sgNum( x ) + " " + sgNum( y ) + " " + std::to_string( aAngle ) + ")\n";
            out += "\t\t\t\t(length 2.54)\n";
            out += "\t\t\t\t(name \"" + EscapeSexprString( aPins[i]->name ) + "\"\n";
            out += "\t\t\t\t\t(effects (font (size 1.27 1.27)))\n\t\t\t\t)\n";
            out += "\t\t\t\t(number \"" + EscapeSexprString( aPins[i]->number ) + "\"\n";
            out += "\t\t\t\t\t(effects (font (size 1.27 1.27)))\n\t\t\t\t)\n";
            out += "\t\t\t)\n";
        }
    };

    // Pins start one pin length outside the rectangle and point inwards, so they end on its edge.
    // The first offset centres the row: 4 slots start at 3.81, and slots 0, 1 and 3 fall at 3.81,
    // 1.27 and -3.81.
    writePins( sides.left, 0, -( halfWidth + SG_GRID ), ( a - 1 ) * SG_GRID * 0.5, 0, -SG_GRID );
    writePins( sides.right, 180, halfWidth + SG_GRID, ( b - 1 ) * SG_GRID * 0.5, 0, -SG_GRID );
    writePins( sides.top, 270, -( ( c - 1 ) * SG_GRID ) * 0.5, halfHeight + SG_GRID, SG_GRID, 0 );
    writePins( sides.bottom, 90, -( ( d - 1 ) * SG_GRID ) * 0.5, -( halfHeight + SG_GRID ), SG_GRID, 0 );

    out += "\t\t)\n";
    out += "\t\t(embedded_fonts no)\n";
    out += "\t)\n";
    return out;
}
