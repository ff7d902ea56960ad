/*
 * Turns a tool call's JSON input into one line of progress text. PythonToolDescriber looks the
 * tool name up in the table built by rules() and hands back a copy of its rule, which the caller
 * later runs on the input. Rules are either plain functions or closures made by small factories
 * such as fixed and refRule, and they read the input through the helpers text, array and flag.
 * Those helpers differ in strictness: text throws on a wrong type, while array answers null, so a
 * rule's choice of helper decides whether bad input throws or falls back to a general phrase.
 */
#include <tools/handlers/python_tool_descriptions.h>

#include <map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace
{
using RULE = std::function<std::string( const json& )>;

/// The text under aKey, or aDefault when absent; throws on a non-object or a non-text value.
std::string text( const json& aInput, const char* aKey, const char* aDefault )
{
    // The default stands in only for an absent key; a key that is present with null throws like
    // any other non-text value.
    return aInput.value( aKey, std::string( aDefault ) );
}


/// The array under aKey, or null when the input is no object or holds no array there.
const json* array( const json& aInput, const char* aKey )
{
    // The check comes first because find is meant for objects; with it, a rule that uses only this
    // helper gives its general phrase even for input that is no object.
    if( !aInput.is_object() )
        return nullptr;

    auto it = aInput.find( aKey );
    // The pointer refers into aInput and is valid only as long as that value lives unchanged.
    return it != aInput.end() && it->is_array() ? &*it : nullptr;
}


/// Whether aKey is present and true; a present non-boolean throws.
bool flag( const json& aInput, const char* aKey )
{
    // contains answers false on a non-object, so such input reads as an unset flag and at is
    // reached only when the key exists.
    return aInput.contains( aKey ) && aInput.at( aKey ).get<bool>();
}


std::string count( size_t aCount )
{
    return std::to_string( aCount );
}


// The closure keeps the pointer, not a copy of the characters, so aText must outlive the rule;
// string literals do. The same holds for the other rule factories here.
RULE fixed( const char* aText )
{
    return [aText]( const json& ) { return std::string( aText ); };
}


RULE ercRule( const char* aDetailed, const char* aByType, const char* aOther )
{
    return [=]( const json& aInput )
    {
        std::string format = text( aInput, "output_format", "summary" );
        // A format other than the two named ones, including the default "summary", ends in aOther,
        // so an unknown value is not an error.
        return std::string( format == "detailed" ? aDetailed : format == "by_type" ? aByType : aOther );
    };
}


RULE sectionRule( const char* aPrefix )
{
    return [aPrefix]( const json& aInput ) { return aPrefix + text( aInput, "section", "all" ); };
}


/// aPrefix and the text under aKey, or under aFallbackKey (or aFallbackText) when that is empty.
RULE refRule( const char* aPrefix, const char* aKey, const char* aFallbackKey, const char* aFallbackText )
{
    return [=]( const json& aInput )
    {
        std::string ref = text( aInput, aKey, "" );

        // An empty value counts as missing. For pcb_get_pads, {"footprint": "U1"} has no "ref", so
        // the second key is read and the result is "Getting pads for U1"; pcb_get_footprint
        // without "ref" gives "Getting footprint info".
        if( ref.empty() )
            ref = aFallbackKey ? text( aInput, aFallbackKey, "" ) : std::string( aFallbackText );

        return aPrefix + ref;
    };
}


std::string simulation( const json& aInput )
{
    std::string result = "Running simulation";
    std::string command = text( aInput, "command", "" );
    // Keeps only the first word, so ".tran 1u 10m" shows as ".tran". Without a space find returns
    // npos and substr takes the whole command; a leading space gives an empty word, which is then
    // left out.
    std::string word = command.substr( 0, command.find( ' ' ) );

    if( !word.empty() )
        result += ": " + word;

    if( flag( aInput, "save_to_schematic" ) )
        result += " (saving to schematic)";

    return result;
}


std::string findSymbol( const json& aInput )
{
    // The object check keeps text from throwing, so input that is no object gets the general
    // phrase below.
    std::string libId = aInput.is_object() ? text( aInput, "lib_id", "" ) : std::string();

    if( libId.empty() )
        return "Getting library symbol info";

    // Regex characters are tested before wildcards because a pattern can hold both: "^R.*" must be
    // reported as a regex although it contains "*", while "R*" falls through to the wildcard test.
    if( libId.find_first_of( "[]{}()|\\+^$" ) != std::string::npos )
        return "Searching symbols matching regex: " + libId;

    if( libId.find_first_of( "*?" ) != std::string::npos )
        return "Searching symbols matching: " + libId;

    return "Getting symbol info: " + libId;
}


std::string mbsInspect( const json& aInput )
{
    std::string result = "Inspecting MBS " + text( aInput, "section", "all" );
    std::string filter = text( aInput, "filter", "" );

    if( !filter.empty() )
        result += " matching '" + filter + "'";

    return result;
}


std::string symbols( const json& aInput )
{
    std::string filter = text( aInput, "filter", "*" );
    // An absent, empty or "*" filter all mean no restriction and share one phrase.
    return filter.empty() || filter == "*" ? "Querying all symbols" : "Querying symbols: " + filter;
}


std::string schematicNets( const json& aInput )
{
    std::string filter = text( aInput, "filter", "" );
    return filter.empty() ? "Getting schematic nets" : "Getting nets matching " + filter;
}


std::string connectNet( const json& aInput )
{
    const json* pins = array( aInput, "pins" );

    if( !pins )
        return "Connecting pins";

    // Up to three pins are named, more are only counted. In the counted case the entries are not
    // read, so a non-text entry throws only in a list of three or fewer.
    if( pins->size() > 3 )
        return "Connecting " + count( pins->size() ) + " pins";

    std::string result = "Connecting ";

    // The separator goes before each entry but the first: ["U1.1", "R1.2"] gives "Connecting U1.1,
    // R1.2".
    for( size_t i = 0; i < pins->size(); ++i )
        result += ( i ? ", " : "" ) + ( *pins )[i].get<std::string>();

    return result;
}


std::string label( const json& aInput )
{
    std::string ref = text( aInput, "ref", "?" );
    // The text call above has already thrown for input that is no object, so find runs on an
    // object here.
    auto        labels = aInput.find( "labels" );

    // "labels" is expected to be an object, and its number of keys is the pin count; an array or
    // an empty object gets the phrase without a number.
    if( labels != aInput.end() && labels->is_object() && !labels->empty() )
        return "Labeling " + count( labels->size() ) + " pins on " + ref;

    return "Labeling pins on " + ref;
}


std::string placeCompanions( const json& aInput )
{
    // Read first, so input that is no object throws here, although array would accept it.
    std::string ref = text( aInput, "ic_ref", "?" );
    const json* companions = array( aInput, "companions" );

    if( companions && !companions->empty() )
        return "Placing " + count( companions->size() ) + " companions for " + ref;

    return "Placing companions for " + ref;
}


std::string switchSheet( const json& aInput )
{
    std::string path = text( aInput, "sheet_path", "" );
    // A call without a path is described as a listing, not as a switch.
    return path.empty() ? "Listing available sheets" : "Switching to sheet: " + path;
}


std::string schematicSetup( const json& aInput )
{
    // Whatever is not "get" is described as an update, unknown actions included; a missing action
    // counts as "get".
    return text( aInput, "action", "get" ) == "get" ? "Reading schematic setup settings"
                                                    : "Updating schematic setup settings";
}


std::string mbsSetup( const json& aInput )
{
    static const std::map<std::string, std::string> texts = {
        { "get", "Reading MBS rules" },
        { "set", "Updating MBS rules" },
        { "create_container", "Creating multi-board container" },
        { "add_sub_project", "Adding sub-project to container" },
        { "remove_sub_project", "Removing sub-project from container" },
    };

    std::string action = text( aInput, "action", "get" );
    auto        it = texts.find( action );
    // An action outside the table is shown as it was given, so a new one still gets a readable
    // line before it is added above.
    return it != texts.end() ? it->second : "MBS setup: " + action;
}


std::string pcbSetup( const json& aInput )
{
    // A vector and not a map, because its order is the order in which sections appear in the text,
    // whatever order the input uses.
    static const std::vector<std::pair<const char*, const char*>> sections = {
        { "physical_stackup", "physical stackup" },
        { "board_finish", "board finish" },
        { "solder_mask_paste", "solder mask/paste" },
        { "zone_hatch_offsets", "zone hatch offsets" },
        { "board_editor_layers", "board editor layers" },
        { "design_rules", "design rules" },
        { "text_and_graphics", "text/graphics defaults" },
        { "dimension_defaults", "dimension defaults" },
        { "zone_defaults", "zone defaults" },
        { "predefined_sizes", "predefined sizes" },
        { "teardrops", "teardrops" },
        { "length_tuning_patterns", "length tuning patterns" },
        { "tuning_profiles", "tuning profiles" },
        { "component_classes", "component classes" },
        { "custom_rules", "custom DRC rules" },
        { "grid", "grid" },
        { "drc_severities", "DRC severities" },
        { "net_classes", "net classes" },
        { "text_variables", "text variables" },
        { "title_block", "title block" },
        { "origins", "origins" },
    };

    // Returns before the sections are looked at, so a read has the same text whichever section
    // keys it carries.
    if( text( aInput, "action", "get" ) == "get" )
        return "Reading PCB board settings";

    std::vector<std::string> labels;

    for( const auto& [key, name] : sections )
    {
        // Presence alone counts: a section is named even when its value is null or empty.
        if( aInput.contains( key ) )
            labels.emplace_back( name );
    }

    if( labels.empty() )
        return "Updating PCB settings";

    std::string result = "Updating ";

    for( size_t i = 0; i < labels.size(); ++i )
    {
        // The last name is joined with " and ", the others with commas. Three sections give
        // "Updating design rules, grid and origins": at i = 1 the sum 2 is not 3, so a comma; at i
        // = 2 it is 3, so " and ".
        if( i > 0 )
            result += i + 1 == labels.size() ? " and " : ", ";

        result += labels[i];
    }

    return result;
}


std::string place( const json& aInput )
{
    const json* placements = array( aInput, "placements" );
    return placements ? "Placing " + count( placements->size() ) + " footprint(s)" : "Placing footprints";
}


std::string draftCircuit( const json& aInput )
{
    // A missing or non-array entry counts as 0, so every part of the sentence is present: three
    // symbols and two connections give "Drafting circuit: 3 symbols, 0 power, 2 connections".
    auto size = [&]( const char* aKey )
    {
        const json* entries = array( aInput, aKey );
        return count( entries ? entries->size() : 0 );
    };

    return "Drafting circuit: " + size( "symbols" ) + " symbols, " + size( "power_symbols" ) + " power, "
           + size( "connections" ) + " connections";
}


std::string schematicAdd( const json& aInput )
{
    const json* elements = array( aInput, "elements" );

    if( !elements )
        return "Adding elements";

    // Also covers the empty list, so the index 0 below is in range.
    if( elements->size() != 1 )
        return "Adding " + count( elements->size() ) + " elements";

    const json& element = ( *elements )[0];
    std::string type = text( element, "element_type", "element" );
    // The library id is read only for symbols; other element types are shown by their type, even
    // if they carry a "lib_id".
    std::string libId = type == "symbol" ? text( element, "lib_id", "" ) : std::string();

    if( libId.empty() )
        return "Adding " + type;

    size_t colon = libId.find( ':' );
    // Drops the library name before the first colon: "Device:R" gives "Adding R", and an id
    // without a colon is shown whole.
    return "Adding " + ( colon == std::string::npos ? libId : libId.substr( colon + 1 ) );
}


std::string pcbAdd( const json& aInput )
{
    const json* elements = array( aInput, "elements" );

    if( !elements )
        return "Adding elements";

    if( elements->size() != 1 )
        return "Adding " + count( elements->size() ) + " elements";

    return "Adding " + text( ( *elements )[0], "element_type", "element" );
}


std::string schematicUpdate( const json& aInput )
{
    const json* updates = array( aInput, "updates" );

    if( !updates )
        return "Updating elements";

    // A single update is named by its target; one without a target drops through to the counted
    // text at the end.
    if( updates->size() == 1 )
    {
        std::string target = text( ( *updates )[0], "target", "" );

        if( !target.empty() )
            return "Updating " + target;
    }

    return "Updating " + count( updates->size() ) + " elements";
}


std::string pcbUpdate( const json& aInput )
{
    const json* updates = array( aInput, "updates" );

    if( !updates )
        return "Updating elements";

    if( updates->size() != 1 )
        return "Updating " + count( updates->size() ) + " elements";

    std::string target = text( ( *updates )[0], "target", "" );
    // Exactly one entry is left at this point, so a missing target gives the singular phrase and
    // no count.
    return target.empty() ? "Updating element" : "Updating " + target;
}


std::string schematicDelete( const json& aInput )
{
    // The prefix is chosen first because every return below starts with it, as in "Chain-deleting
    // net for R1".
    std::string prefix = flag( aInput, "chain_delete" ) ? "Chain-deleting net for " : "Deleting ";
    const json* targets = array( aInput, "targets" );

    if( !targets )
        return prefix + "elements";

    if( targets->size() == 1 )
    {
        const json& target = ( *targets )[0];

        // A target may be plain text or an object. {"type": "label", "text": "VCC"} gives
        // "Deleting label 'VCC'"; a single target of another kind, such as a number, is counted at
        // the end.
        if( target.is_string() )
            return prefix + target.get<std::string>();

        if( target.is_object() )
        {
            std::string result = prefix + text( target, "type", "element" );

            if( target.contains( "text" ) )
                result += " '" + target.at( "text" ).get<std::string>() + "'";

            return result;
        }
    }

    return prefix + count( targets->size() ) + " elements";
}


std::string pcbDelete( const json& aInput )
{
    const json* targets = array( aInput, "targets" );

    if( !targets )
        return "Deleting elements";

    if( targets->size() == 1 )
    {
        const json& target = ( *targets )[0];

        if( target.is_string() )
            return "Deleting " + target.get<std::string>();

        if( target.is_object() )
        {
            // Unlike text, this skips a value of the wrong type and does not throw, so a pad
            // number given as a JSON number is left out of the name.
            auto textAt = [&]( const char* aKey ) -> const json*
            {
                auto it = target.find( aKey );
                return it != target.end() && it->is_string() ? &*it : nullptr;
            };

            // The name grows from the parts present: "pad", "U1" and "3" give "pad U1.3", and
            // without the type "U1.3". The space is added only when a type stands before the
            // reference.
            std::string name;

            if( const json* type = textAt( "target_type" ) )
                name = type->get<std::string>();

            if( const json* ref = textAt( "footprint_ref" ) )
                name += ( name.empty() ? "" : " " ) + ref->get<std::string>();

            if( const json* pad = textAt( "pad_number" ) )
                name += "." + pad->get<std::string>();

            return "Deleting " + ( name.empty() ? std::string( "1 element" ) : name );
        }
    }

    return "Deleting " + count( targets->size() ) + " elements";
}


const std::map<std::string, RULE>& rules()
{
    // Built on the first call and kept for the life of the program, so iterators and references
    // into it stay valid. The keys must equal the tool names used at registration; a tool with no
    // entry here has no rule.
    static const std::map<std::string, RULE> table = {
        { "sch_get_summary", fixed( "Getting schematic summary" ) },
        { "sch_save", fixed( "Saving schematic" ) },
        { "mbs_save", fixed( "Saving MBS schematic" ) },
        { "mbs_get_summary", fixed( "Getting MBS summary" ) },
        { "mbs_refresh", fixed( "Refreshing MBS from sub-projects" ) },
        { "mbs_sync_to_pcb", fixed( "Syncing cross-board nets to sub-project PCBs" ) },
        { "pcb_get_summary", fixed( "Getting PCB summary" ) },
        { "pcb_run_drc", fixed( "Running DRC check" ) },
        { "pcb_sync_schematic", fixed( "Updating PCB from schematic" ) },
        { "pcb_get_nets", fixed( "Getting net list" ) },
        { "pcb_refill_zones", fixed( "Refilling copper zones" ) },
        { "pcb_save", fixed( "Saving PCB" ) },
        { "sch_run_erc",
          ercRule( "Running detailed ERC analysis", "Running ERC (grouped by type)", "Running ERC check" ) },
        { "mbs_run_erc", ercRule( "Running detailed MBS ERC", "Running MBS ERC (grouped by type)", "Running MBS ERC" ) },
        { "sch_annotate",
          []( const json& aInput )
          {
              // Only "all" changes the wording; a missing or different scope gives the general
              // phrase.
              return std::string( text( aInput, "scope", "unannotated_only" ) == "all" ? "Annotating all symbols"
                                                                                      : "Annotating symbols" );
          } },
        { "sch_run_simulation", simulation },
        { "sch_find_symbol", findSymbol },
        { "sch_inspect", sectionRule( "Inspecting schematic " ) },
        { "mbs_inspect", mbsInspect },
        { "pcb_inspect", sectionRule( "Inspecting PCB " ) },
        { "sch_get_pins", refRule( "Getting pins for ", "ref", "symbol", nullptr ) },
        { "pcb_get_pads", refRule( "Getting pads for ", "ref", "footprint", nullptr ) },
        { "pcb_get_footprint", refRule( "Getting footprint ", "ref", nullptr, "info" ) },
        { "sch_symbols", symbols },
        { "sch_get_nets", schematicNets },
        { "sch_connect_net", connectNet },
        { "sch_label", label },
        { "sch_place_companions", placeCompanions },
        { "sch_update_sheet",
          []( const json& aInput ) { return "Updating sheet " + text( aInput, "target", "?" ); } },
        { "sch_switch_sheet", switchSheet },
        { "sch_add_sheet", []( const json& aInput ) { return "Adding sheet: " + text( aInput, "sheet_name", "sheet" ); } },
        { "sch_setup", schematicSetup },
        { "mbs_setup", mbsSetup },
        { "pcb_setup", pcbSetup },
        { "pcb_set_outline",
          []( const json& aInput ) { return "Setting board outline (" + text( aInput, "shape", "rectangle" ) + ")"; } },
        { "pcb_export", []( const json& aInput ) { return "Exporting " + text( aInput, "format", "gerber" ); } },
        { "pcb_place", place },
        { "sch_draft_circuit", draftCircuit },
        { "sch_add", schematicAdd },
        { "pcb_add", pcbAdd },
        { "sch_update", schematicUpdate },
        { "pcb_update", pcbUpdate },
        { "sch_delete", schematicDelete },
        { "pcb_delete", pcbDelete },
    };

    return table;
}
} // namespace


std::function<std::string( const json& )> PythonToolDescriber( const std::string& aName )
{
    auto it = rules().find( aName );
    // An unknown name gives an empty function, and calling that would throw, so the caller has to
    // test the result first, as GetDescription does.
    return it == rules().end() ? RULE() : it->second;
}
