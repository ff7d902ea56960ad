/*
 * Turns one script tool call into the text of a shell command: the document word, a line that
 * loads the arguments, an optional target line and the script code, in that order.
 * BuildRunShellCommand takes the word from DocumentWord and the target line from TargetPrelude,
 * which looks up a sub-project's path in the container description when the input names one. A
 * target that is refused or not found still yields a command, whose program raises the message in
 * Python before the script code is reached. Nothing is kept between calls except a constant list
 * of refused tools.
 */
#include <tools/handlers/python_tool_program.h>

#include <set>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace
{
/// Schematic tools that have nothing to work on in the multi-board schematic.
bool RefusedOnMultiBoard( const std::string& aTool )
{
    static const std::set<std::string> refused = { "sch_annotate",  "sch_run_simulation", "sch_place_companions",
                                                   "sch_draft_circuit", "sch_find_symbol", "sch_symbols",
                                                   "sch_add_sheet", "sch_update_sheet", "sch_switch_sheet" };
    return refused.count( aTool ) > 0;
}


/// aText as the body of a single-quoted Python string: apostrophes and backslashes escaped.
std::string Escaped( const std::string& aText )
{
    // Works on finished JSON text. A line break in the input is dumped as a backslash and an "n";
    // the backslash is doubled here, Python's string literal undoes the doubling, and json.loads
    // restores the line break. Without the doubling, json.loads would meet a raw line break inside
    // a JSON string and reject it.
    std::string result;
    result.reserve( aText.size() + 8 );

    for( char c : aText )
    {
        if( c == '\'' || c == '\\' )
            result += '\\';

        result += c;
    }

    return result;
}


/// A Python expression whose value is aValue, handed over as JSON data.
std::string PythonValue( const json& aValue )
{
    return "json.loads('" + Escaped( aValue.dump() ) + "')";
}


std::string RaiseLine( const std::string& aMessage )
{
    return "raise RuntimeError(" + PythonValue( aMessage ) + ")\n";
}


const json* TargetOf( const json& aInput )
{
    if( !aInput.is_object() )
        return nullptr;

    auto it = aInput.find( "target" );
    // The pointer refers into aInput, so it is valid only while aInput lives. A target that is
    // null or a string counts as no target.
    return it != aInput.end() && it->is_object() ? &*it : nullptr;
}


/// The sub-project's absolute path, or the message that explains why there is none.
bool ResolveSubProject( const std::string& aUuid, const std::function<std::string()>& aContainer, std::string& aPath,
                        std::string& aMessage )
{
    // Calling an empty std::function throws, so an absent provider is treated like an empty
    // description.
    std::string text = aContainer ? aContainer() : std::string();

    if( text.empty() )
    {
        aMessage = "target.sub_project_uuid was specified but the active project is not a multi-board container.";
        return false;
    }

    // Parsing with exceptions off gives a discarded value for bad text; that is not an object, so
    // it ends in the "malformed" message below.
    json container = json::parse( text, nullptr, false );

    if( !container.is_object() || !container.contains( "sub_projects" ) )
    {
        aMessage = "target.sub_project_uuid lookup failed: container metadata is malformed.";
        return false;
    }

    const json& entries = container["sub_projects"];

    for( const json& entry : entries )
    {
        if( entry.value( "uuid", std::string() ) == aUuid )
        {
            aPath = entry.value( "absolute_path", std::string() );
            return !aPath.empty();
        }
    }

    // Reached only when no uuid matched. The list reads like "u1 (Main), u2 (?)", with the
    // question mark in place of an absent name.
    std::string available;

    for( const json& entry : entries )
    {
        available += available.empty() ? "" : ", ";
        available += entry.value( "uuid", std::string() ) + " (" + entry.value( "name", std::string( "?" ) ) + ")";
    }

    aMessage = "target.sub_project_uuid '" + aUuid + "' does not match any sub-project. Available: "
               + ( available.empty() ? std::string( "none" ) : available );
    return false;
}


std::string TargetPrelude( const std::string& aTool, const std::string& aDocType, const json& aInput,
                           const std::function<std::string()>& aContainer )
{
    const json* target = TargetOf( aInput );

    if( !target || ( aDocType != "sch" && aDocType != "pcb" ) )
        return std::string();

    // Tested before sub_project_uuid, so a uuid given together with "mbs" is ignored.
    if( target->value( "doc_type", std::string() ) == "mbs" )
    {
        if( aDocType == "pcb" )
        {
            return RaiseLine( "target.doc_type=\"mbs\" is not valid for PCB tools — the multi-board schematic has no "
                              "PCB. Use a sub-project PCB target instead." );
        }

        if( RefusedOnMultiBoard( aTool ) )
        {
            return RaiseLine( "Tool '" + aTool
                              + "' is not supported on the multi-board (MBS) canvas. It targets schematic-only "
                                "constructs (e.g. symbol annotation, SPICE simulation, IC support circuitry, or "
                                "hierarchical sub-sheets) that the MBS does not have. Use mbs_refresh / mbs_run_erc / "
                                "sch_add (with target.doc_type=\"mbs\" for wires/labels/text) instead." );
        }

        return "sch = mbs\n";
    }

    std::string uuid = target->value( "sub_project_uuid", std::string() );

    if( uuid.empty() )
        return std::string();

    std::string path;
    std::string message;

    if( !ResolveSubProject( uuid, aContainer, path, message ) )
        return RaiseLine( message );

    if( aDocType == "sch" )
        return "sch = orvil.get_schematic_by_project_path(" + PythonValue( path ) + ")\n";

    return "board = orvil.get_board_by_project_path(" + PythonValue( path ) + ")\n";
}


std::string DocumentWord( const std::string& aDocType, const json& aInput )
{
    // A PCB tool keeps the word "pcb" even with an "mbs" target, because TargetPrelude answers
    // that pair with a raise line.
    const json* target = aDocType == "sch" ? TargetOf( aInput ) : nullptr;

    if( target && target->value( "doc_type", std::string() ) == "mbs" )
        return "mbs";

    return aDocType;
}
} // namespace


bool PythonToolNeedsBbox( const std::string& aTool )
{
    return aTool == "sch_add" || aTool == "sch_update" || aTool == "sch_draft_circuit"
           || aTool == "sch_place_companions" || aTool == "pcb_place";
}


std::string BuildRunShellCommand( const std::string& aTool, const std::string& aDocType, const json& aInput,
                                  const std::string& aCode, const std::function<std::string()>& aContainer )
{
    std::string arguments = "import json\nTOOL_ARGS = json.loads('" + Escaped( aInput.dump() ) + "')\n";
    std::string word = DocumentWord( aDocType, aInput );
    std::string prelude = TargetPrelude( aTool, aDocType, aInput, aContainer );

    // The target line has to precede aCode: the script must find sch or board already rebound, and
    // a raise line must stop it before its first statement.
    return "run_shell " + word + " " + arguments + prelude + aCode;
}
