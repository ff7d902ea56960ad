/*
 * Has the hosted web service propose net classes for the open board and, unless only a preview is
 * wanted, writes them into the board. Both entry points check the preconditions, read net names
 * and board setup through the registry's scripts, send them with BuildRequestBody and
 * CallNetclassEndpoint, and hand the reply to FinishGenerate. In the asynchronous form only
 * building the request and waiting for the server happen on a worker thread; the scripts that read
 * the board run in the caller's thread and those that write it on the GUI thread. Failures travel
 * between the steps as JSON text with an "error" member, so each step can pass on what it
 * received.
 */
#include <tools/handlers/netclass_generator.h>

#include <climits>
#include <cmath>
#include <map>
#include <stdexcept>
#include <thread>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <wx/log.h>

#include <chat_events.h>
#include <common_settings.h>
#include <nuv/agent_auth.h>
#include <orvil_curl_easy.h>
#include <tools/tool_registry.h>
#include <tools/util/completion_relay.h>
#include <tools/util/gui_thread_call.h>
#include <tools/util/hosted_request.h>

using nlohmann::json;


namespace
{
const char NC_NO_EDITOR[] = "{\"error\": \"PCB editor must be open to generate net classes.\"}";
const char NC_SIGN_IN[] = "{\"error\": \"Please sign in to Nuv to use AI features.\"}";
// The same sentence exists twice: this one is plain text for ncError, the next is already wrapped
// as JSON and is posted as it stands.
const char NC_NO_NETS_MESSAGE[] = "No nets found in the PCB. Add components and create a netlist first.";
const char NC_NO_NETS[] = "{\"error\": \"No nets found in the PCB. Add components and create a netlist first.\"}";
const char NC_TOOL[] = "generate_net_classes";

// Has to be a long, because curl_easy_setopt is variadic and libcurl reads the CURLOPT_TIMEOUT
// argument as one.
const long NC_TIMEOUT_S = 120;

// Members copied from the board's existing classes into the request, under the same names.
const char* const NC_LENGTHS[] = { "clearance", "track_width", "via_diameter", "via_drill", "diff_pair_width",
                                   "diff_pair_gap" };


/// Data of the wrong shape in a reply or the input; its text becomes the call's "error".
struct NC_DATA_ERROR : std::runtime_error
{
    using std::runtime_error::runtime_error;
};


// Building the object with the JSON library keeps quotes and line breaks in the message properly
// escaped.
std::string ncError( const std::string& aMessage )
{
    return json{ { "error", aMessage } }.dump();
}


/// The text member aKey of aObject, empty when absent; aWhat names the object in an error.
std::string ncText( const json& aObject, const char* aKey, const std::string& aWhat )
{
    if( !aObject.is_object() )
        throw NC_DATA_ERROR( aWhat + ": entries must be objects" );

    auto it = aObject.find( aKey );

    // Only an absent member gives empty text; a null one is not a string and throws below.
    if( it == aObject.end() )
        return std::string();

    if( !it->is_string() )
        throw NC_DATA_ERROR( aWhat + ": \"" + aKey + "\" must be text" );

    return it->get<std::string>();
}


/// An "error" member as text for messages: the text itself, other values as JSON.
std::string ncErrorText( const json& aError )
{
    return aError.is_string() ? aError.get<std::string>() : aError.dump();
}


/// The reply of a board script, parsed; an object with "error" when it does not parse.
json ncRunScript( const std::string& aTool, const json& aInput, const char* aParseFailure )
{
    // Blocks until the script has answered. Only a parse failure is turned into an "error" object
    // here; any other exception goes on to the caller's handler.
    std::string text = TOOL_REGISTRY::Instance().ExecuteToolSync( aTool, aInput );

    try
    {
        return json::parse( text );
    }
    catch( const json::parse_error& e )
    {
        return json{ { "error", std::string( aParseFailure ) + e.what() } };
    }
}


// The mere presence of the member counts, even with a null value. A reply that is not an object
// never counts as an error here.
bool ncHasError( const json& aReply )
{
    return aReply.is_object() && aReply.contains( "error" );
}


/// The usable net names of a "pcb_get_nets" reply, in order, duplicates kept.
json ncNetNames( const json& aReply )
{
    json names = json::array();
    // Anything but an object is mapped to end(), so the next test handles a wrong reply and a
    // missing "nets" member alike. Both give an empty list, which the callers report as a board
    // without nets.
    auto nets = aReply.is_object() ? aReply.find( "nets" ) : aReply.end();

    if( nets == aReply.end() || !nets->is_array() )
        return names;

    for( const json& net : *nets )
    {
        // Malformed or unnamed entries are dropped one by one, so a single bad net does not fail
        // the whole call.
        if( !net.is_object() )
            continue;

        auto name = net.find( "name" );

        if( name != net.end() && name->is_string() && !name->get<std::string>().empty() )
            names.push_back( *name );
    }

    return names;
}


/// The preconditions of both forms; the failure text, or empty with aApply set.
std::string ncPreconditions( const json& aInput, bool& aApply )
{
    TOOL_REGISTRY& registry = TOOL_REGISTRY::Instance();

    // Checked first, so with the editor closed the user hears about that even when not signed in
    // either.
    if( !registry.m_pcbEditorOpen )
        return NC_NO_EDITOR;

    AGENT_AUTH* auth = registry.GetAuth();

    if( !auth || auth->GetAccessToken().empty() )
        return NC_SIGN_IN;

    // Writing to the board is the default; a missing input, or an absent or null "apply", leaves
    // it on.
    aApply = true;

    if( !aInput.is_object() && !aInput.is_null() )
        return ncError( "Invalid input: the input must be an object" );

    if( aInput.is_object() )
    {
        auto apply = aInput.find( "apply" );

        if( apply != aInput.end() && !apply->is_null() )
        {
            // Refuses values such as "false" in quotes, so that a caller who wanted a preview does
            // not get the board changed.
            if( !apply->is_boolean() )
                return ncError( "Invalid input: \"apply\" must be true or false" );

            aApply = apply->get<bool>();
        }
    }

    return std::string();
}


/// The board's class entries for the server's proposed classes.
json ncBoardClasses( const json& aClasses )
{
    // Left the server's name in millimetres, right the board script's name in nanometres; a
    // "track_width_mm" of 0.25 becomes a "track_width_nm" of 250000.
    static const std::pair<const char*, const char*> lengths[] = {
        { "track_width_mm", "track_width_nm" },     { "clearance_mm", "clearance_nm" },
        { "via_diameter_mm", "via_diameter_nm" },   { "via_drill_mm", "via_drill_nm" },
        { "diff_pair_width_mm", "diff_pair_width_nm" }, { "diff_pair_gap_mm", "diff_pair_gap_nm" }
    };

    json entries = json::array();

    for( const json& proposed : aClasses )
    {
        // ncText also throws when the entry is not an object, so the lookups below can rely on
        // having one.
        json entry = { { "name", ncText( proposed, "name", "Server response net class" ) } };
        std::string name = entry["name"];

        for( const auto& [mm, nm] : lengths )
        {
            auto value = proposed.find( mm );

            // A length the server does not give is left out of the entry, not sent as zero.
            if( value == proposed.end() || value->is_null() )
                continue;

            if( !value->is_number() )
                throw NC_DATA_ERROR( "Net class \"" + name + "\": " + mm + " must be a number" );

            try
            {
                entry[nm] = NETCLASS_GENERATOR::MillimetresToNanometres( value->get<double>() );
            }
            catch( const std::range_error& )
            {
                // Translates the plain range error into one that names the class, the member and
                // the value, since this text ends up as the call's "error".
                throw NC_DATA_ERROR( "Net class \"" + name + "\": " + mm + " is out of range ("
                                     + value->dump() + " mm)" );
            }
        }

        entries.push_back( std::move( entry ) );
    }

    return entries;
}


/// Writes the server's classes into the board; the script's reply text.
std::string ncApplyNetclasses( const json& aReply )
{
    json args = { { "action", "set" } };
    auto classes = aReply.find( "netclasses" );

    // All classes are converted before the script is called, so a bad length in any of them throws
    // while the board is still unchanged.
    if( classes != aReply.end() && classes->is_array() )
        args["net_classes"] = ncBoardClasses( *classes );

    size_t count = args.contains( "net_classes" ) ? args["net_classes"].size() : 0;
    wxLogInfo( "NETCLASS_GENERATOR: Applying %zu net classes via pcb_setup", count );
    return TOOL_REGISTRY::Instance().ExecuteToolSync( "pcb_setup", args );
}


/// Writes the assignment patterns into the board; whether the script took them.
bool ncApplyAssignments( const json& aAssignments )
{
    json entries = json::array();

    for( const json& assignment : aAssignments )
    {
        // Only these two members are passed on; whatever else the server put into an assignment is
        // dropped.
        entries.push_back( { { "pattern", ncText( assignment, "pattern", "Server response assignment" ) },
                             { "netclass", ncText( assignment, "netclass", "Server response assignment" ) } } );
    }

    wxLogInfo( "NETCLASS_GENERATOR: Applying %zu assignments via pcb_setup", entries.size() );

    std::string text = TOOL_REGISTRY::Instance().ExecuteToolSync(
            "pcb_setup", { { "action", "set" }, { "net_class_assignments", entries } } );
    // Parsed without exceptions: a reply that is not JSON comes back as discarded and counts as a
    // failure, just like one with "error".
    json reply = json::parse( text, nullptr, false );
    return !reply.is_discarded() && !ncHasError( reply );
}


/// "Generated 3 net classes with 1 assignment…"
std::string ncMessage( int aClasses, int aAssignments, bool aApply, bool aAssignmentsApplied )
{
    std::string message = "Generated " + std::to_string( aClasses ) + " net class" + ( aClasses == 1 ? "" : "es" )
                          + " with " + std::to_string( aAssignments ) + " assignment"
                          + ( aAssignments == 1 ? "" : "s" );

    // One class and two assignments in a preview give "Generated 1 net class with 2 assignments
    // (preview only)".
    if( !aApply )
        return message + " (preview only)";

    message += ". Net classes applied to board";

    if( aAssignmentsApplied )
        message += " and assignments applied";
    else if( aAssignments > 0 )
        message += ". Assignments could not be applied automatically \u2014 apply via Board Setup > Net Classes";

    return message;
}


/// Number of elements as the summary counts them: none for absent or null, members of a
/// container, one for any other value.
int ncCount( const json& aReply, const char* aKey )
{
    auto it = aReply.find( aKey );
    return it == aReply.end() ? 0 : static_cast<int>( it->size() );
}


/// The server's answer for the board read on the GUI thread: request body built and sent.
std::string ncBuildAndCall( const json& aNetNames, const json& aSetup, const std::string& aSiteBaseUrl )
{
    try
    {
        std::string body = NETCLASS_GENERATOR::BuildRequestBody( aNetNames, aSetup );
        return NETCLASS_GENERATOR::CallNetclassEndpoint( body, aSiteBaseUrl );
    }
    catch( const NC_DATA_ERROR& e )
    {
        return ncError( e.what() );
    }
    catch( const std::exception& e )
    {
        return ncError( std::string( "Invalid pcb_setup reply: " ) + e.what() );
    }
}


/// The result's success flag: a JSON text that is not an object with "error".
bool ncSucceeded( const std::string& aResult )
{
    json parsed = json::parse( aResult, nullptr, false );
    return !parsed.is_discarded() && !ncHasError( parsed );
}
} // namespace


std::string NETCLASS_GENERATOR::GetDescription( const std::string& aName, const json& aInput ) const
{
    return "Generating net classes from design analysis";
}


// Cuts off fractions of a nanometre. The result must fit an int, so the limit is about 2147.48 mm
// either way; 0.2 mm gives 200000.
int NETCLASS_GENERATOR::MillimetresToNanometres( double aMillimetres )
{
    double nm = std::trunc( aMillimetres * 1000000.0 );

    // Written as a negated "inside" test so that NaN is refused too. The check must precede the
    // cast, which is undefined for values outside the range of int.
    if( !( nm >= static_cast<double>( INT_MIN ) && nm <= static_cast<double>( INT_MAX ) ) )
        throw std::range_error( "length out of range" );

    return static_cast<int>( nm );
}


// Groups components with the same value and datasheet, so repeated parts are described once. R1
// and R2, both "10k" without a datasheet, become one entry with the value "10k" and the refs R1
// and R2. The result is null when the setup has no component array.
json NETCLASS_GENERATOR::BuildDesignContext( const json& aSetup )
{
    struct GROUP
    {
        std::string value;
        std::string datasheet;
        // Starts as an array, not as null, so it is already the right JSON type for the list of
        // references.
        json        refs = json::array();
    };

    auto components = aSetup.is_object() ? aSetup.find( "components" ) : aSetup.end();

    if( components == aSetup.end() || !components->is_array() )
        return nullptr;

    // An ordered map, so the groups come out sorted by key whatever the order on the board; inside
    // a group the references keep the board's order.
    std::map<std::string, GROUP> groups;

    for( const json& component : *components )
    {
        std::string ref = ncText( component, "ref", "pcb_setup components" );
        std::string value = ncText( component, "value", "pcb_setup components" );
        std::string datasheet = ncText( component, "datasheet", "pcb_setup components" );
        GROUP&      group = groups[value + "|" + datasheet];

        group.value = value;
        group.datasheet = datasheet;
        group.refs.push_back( ref );
    }

    json list = json::array();

    for( const auto& [key, group] : groups )
    {
        json entry = { { "value", group.value }, { "refs", group.refs } };

        // The member is left out when empty, so its presence means there is a datasheet text.
        if( !group.datasheet.empty() )
            entry["datasheet"] = group.datasheet;

        list.push_back( std::move( entry ) );
    }

    return { { "components", list } };
}


// Missing lists become empty arrays, so the request has the same five members for every board.
// Throws NC_DATA_ERROR for entries of the wrong shape; ncBuildAndCall catches it.
std::string NETCLASS_GENERATOR::BuildRequestBody( const json& aNetNames, const json& aSetup )
{
    json classes = json::array();
    json assignments = json::array();

    if( aSetup.is_object() )
    {
        if( auto list = aSetup.find( "net_classes" ); list != aSetup.end() && list->is_array() )
        {
            for( const json& netclass : *list )
            {
                json entry = { { "name", ncText( netclass, "name", "pcb_setup net_classes" ) } };

                for( const char* length : NC_LENGTHS )
                {
                    // Values are copied as they are, without a check of type or unit; null ones
                    // are omitted.
                    if( auto value = netclass.find( length ); value != netclass.end() && !value->is_null() )
                        entry[length] = *value;
                }

                classes.push_back( std::move( entry ) );
            }
        }

        if( auto list = aSetup.find( "net_class_assignments" ); list != aSetup.end() && list->is_array() )
        {
            for( const json& assignment : *list )
            {
                assignments.push_back(
                        { { "pattern", ncText( assignment, "pattern", "pcb_setup net_class_assignments" ) },
                          { "netclass", ncText( assignment, "netclass", "pcb_setup net_class_assignments" ) } } );
            }
        }
    }

    json context = BuildDesignContext( aSetup );
    // The design context is sent as JSON text inside a string, not as a nested object, and a
    // missing one as the text "null".
    json body = { { "net_names", aNetNames },
                  { "existing_netclasses", classes },
                  { "existing_assignments", assignments },
                  { "design_context", context.is_null() ? std::string( "null" ) : context.dump() },
                  { "editor_type", "pcb" } };

    wxLogInfo( "NETCLASS_GENERATOR: Calling /api/llm/netclasses with %zu nets, %zu existing classes",
               aNetNames.size(), classes.size() );
    // Throws when a string is not valid UTF-8; ncBuildAndCall turns that into an error result.
    return body.dump();
}


// Returns the body of a 200 reply unparsed, or an "error" text for everything else, so
// FinishGenerate can treat both alike. Blocks until the server answers or the timeout ends the
// request.
std::string NETCLASS_GENERATOR::CallNetclassEndpoint( const std::string& aBody, const std::string& aSiteBaseUrl )
{
    AGENT_AUTH* auth = TOOL_REGISTRY::Instance().GetAuth();

    if( !auth )
        return ncError( "Not authenticated" );

    std::string url = aSiteBaseUrl + "/api/llm/netclasses";

    // The token travels only encrypted or within this machine.
    if( !ORVIL_CURL_EASY::IsSecureOrLoopback( url ) )
        return ncError( "Refused: the web service address must use https or be a loopback address" );

    std::string token = auth->GetAccessToken();

    // Tested again although ncPreconditions did so, because reading the board comes in between and
    // the token may be gone by now.
    if( token.empty() )
        return ncError( "Access token expired. Please sign in again." );

    try
    {
        ORVIL_CURL_EASY curl;
        PrepareHostedRequest( curl );
        curl.SetURL( url );
        curl.SetHeader( "Content-Type", "application/json" );
        curl.SetHeader( "Authorization", "Bearer " + token );
        curl.SetPostFields( aBody );
        curl_easy_setopt( curl.GetCurl(), CURLOPT_TIMEOUT, NC_TIMEOUT_S );

        long status = PerformHostedRequest( curl );

        if( status == 200 )
        {
            wxLogInfo( "NETCLASS_GENERATOR: Server responded OK" );
            return curl.GetResponseBody();
        }

        if( status == 401 )
            return ncError( "Authentication expired. Please sign in to Nuv again." );

        // The reply is logged with the token masked, in case the server echoes it. The caller only
        // gets the status code.
        wxLogInfo( "NETCLASS_GENERATOR: Server error HTTP %ld: %s", status,
                   wxString::FromUTF8( RedactSecrets( curl.GetResponseBody(), { token } ) ) );
        return ncError( "Server error (HTTP " + std::to_string( status ) + ")" );
    }
    catch( const std::exception& e )
    {
        // The exception text goes into the log and into the result, so the token is masked once
        // before both uses.
        std::string message = RedactSecrets( e.what(), { token } );
        wxLogInfo( "NETCLASS_GENERATOR: Network error: %s", wxString::FromUTF8( message ) );
        return ncError( "Network error: " + message );
    }
}


// Takes the text of CallNetclassEndpoint, whether reply or error, and makes the tool's result from
// it. With aApply set it runs board scripts, which is why the asynchronous form calls it on the
// GUI thread.
std::string NETCLASS_GENERATOR::FinishGenerate( const std::string& aReply, bool aApply )
{
    json reply;

    try
    {
        reply = json::parse( aReply );
    }
    catch( const json::parse_error& e )
    {
        return ncError( std::string( "Failed to parse server response: " ) + e.what() );
    }

    if( !reply.is_object() )
        return ncError( "Unexpected server response: not a JSON object" );

    // Also the way out for failures made locally by ncBuildAndCall, which arrive here in the same
    // form. The object is returned whole, with any further members it has.
    if( auto error = reply.find( "error" ); error != reply.end() )
    {
        wxLogInfo( "NETCLASS_GENERATOR: Server error: %s", wxString::FromUTF8( ncErrorText( *error ) ) );
        return reply.dump( -1, ' ', false, json::error_handler_t::replace );
    }

    int classCount = ncCount( reply, "netclasses" );
    int assignmentCount = ncCount( reply, "assignments" );

    wxLogInfo( "NETCLASS_GENERATOR: Got %zu net classes, %zu assignments", static_cast<size_t>( classCount ),
               static_cast<size_t>( assignmentCount ) );

    bool classesApplied = false;
    bool assignmentsApplied = false;

    try
    {
        if( aApply )
        {
            wxLogInfo( "NETCLASS_GENERATOR: Applying net classes..." );

            // Classes are written before the assignments, because the assignments refer to classes
            // by name.
            json written = json::parse( ncApplyNetclasses( reply ), nullptr, false );

            if( !written.is_discarded() && ncHasError( written ) )
            {
                // The server's proposal is returned with the failure, so the generated classes are
                // not lost when the board refuses them.
                json failure = { { "error", "Generated net classes but failed to apply: "
                                                    + ncErrorText( written["error"] ) },
                                 { "generated", reply } };
                return failure.dump( -1, ' ', false, json::error_handler_t::replace );
            }

            classesApplied = true;

            // An empty list is not sent to the script; the flag then stays false and the message
            // says nothing about assignments.
            if( auto list = reply.find( "assignments" ); list != reply.end() && list->is_array() && !list->empty() )
            {
                assignmentsApplied = ncApplyAssignments( *list );

                // Refused assignments do not fail the call: the status stays "success",
                // "assignments_applied" is false, and the result still carries the list.
                if( !assignmentsApplied )
                {
                    wxLogInfo( "NETCLASS_GENERATOR: Failed to apply assignments. Returning assignments for manual "
                               "application." );
                }
            }
        }
    }
    catch( const NC_DATA_ERROR& e )
    {
        return ncError( e.what() );
    }

    std::string message = ncMessage( classCount, assignmentCount, aApply, assignmentsApplied );
    // "netclasses" and "assignments" repeat the server's data in its own form, in millimetres, and
    // are null when the server left them out.
    json        result = { { "status", "success" },
                           { "classes_applied", classesApplied },
                           { "assignments_applied", assignmentsApplied },
                           { "netclasses", reply.value( "netclasses", json() ) },
                           { "assignments", reply.value( "assignments", json() ) },
                           { "message", message } };

    wxLogInfo( "NETCLASS_GENERATOR: %s", wxString::FromUTF8( message ) );
    // The replace handler puts a substitute character in place of invalid UTF-8, where the default
    // would throw.
    return result.dump( 2, ' ', false, json::error_handler_t::replace );
}


// The blocking form: every step, including the wait for the server, runs in the caller's thread,
// and failures come back as the result text.
std::string NETCLASS_GENERATOR::Execute( const std::string& aName, const json& aInput )
{
    bool apply = true;

    if( std::string failure = ncPreconditions( aInput, apply ); !failure.empty() )
        return failure;

    try
    {
        wxLogInfo( "NETCLASS_GENERATOR: Gathering net names..." );
        json nets = ncRunScript( "pcb_get_nets", { { "include_pads", false } },
                                 "Failed to parse pcb_get_nets result: " );

        if( ncHasError( nets ) )
        {
            wxLogInfo( "NETCLASS_GENERATOR: Failed to gather net names: %s",
                       wxString::FromUTF8( ncErrorText( nets["error"] ) ) );
            // The script's own error is returned whole, so details beside "error" reach the
            // caller.
            return nets.dump( -1, ' ', false, json::error_handler_t::replace );
        }

        json names = ncNetNames( nets );

        // Stops before the setup is read and the server is asked, as there would be nothing to
        // classify.
        if( names.empty() )
            return ncError( NC_NO_NETS_MESSAGE );

        wxLogInfo( "NETCLASS_GENERATOR: Found %zu nets", names.size() );
        wxLogInfo( "NETCLASS_GENERATOR: Gathering setup data..." );
        json setup = ncRunScript( "pcb_setup", { { "action", "get" } }, "Failed to parse pcb_setup result: " );

        if( ncHasError( setup ) )
        {
            wxLogInfo( "NETCLASS_GENERATOR: Failed to gather setup data: %s",
                       wxString::FromUTF8( ncErrorText( setup["error"] ) ) );
            return setup.dump( -1, ' ', false, json::error_handler_t::replace );
        }

        return FinishGenerate( ncBuildAndCall( names, setup, COMMON_SETTINGS::SiteBaseUrl() ), apply );
    }
    catch( const std::exception& e )
    {
        return ncError( e.what() );
    }
}


void NETCLASS_GENERATOR::ExecuteAsync( const std::string& aName, const json& aInput, const std::string& aToolUseId,
                                       wxEvtHandler* aHandler )
{
    // Posts a failed completion. Each early exit below goes through it once and then returns, so
    // the caller waiting for aToolUseId gets an answer even when no thread is started.
    auto fail = [&]( const std::string& aResult )
    {
        PostAsyncToolComplete( aHandler, { aToolUseId, aName, aResult, false } );
    };

    bool apply = true;

    if( std::string failure = ncPreconditions( aInput, apply ); !failure.empty() )
        return fail( failure );

    // Declared outside the try block because the worker thread takes copies of them further down.
    json names;
    json setup;

    try
    {
        wxLogInfo( "NETCLASS_GENERATOR: Starting async (apply=%s)", apply ? "true" : "false" );
        wxLogInfo( "NETCLASS_GENERATOR: Gathering net names (main thread)..." );
        // The board is read here, before the thread starts, so the worker needs only copied data
        // and no board script.
        json nets = ncRunScript( "pcb_get_nets", { { "include_pads", false } },
                                 "Failed to parse pcb_get_nets result: " );

        if( ncHasError( nets ) )
            return fail( nets.dump( -1, ' ', false, json::error_handler_t::replace ) );

        names = ncNetNames( nets );

        if( names.empty() )
            return fail( NC_NO_NETS );

        wxLogInfo( "NETCLASS_GENERATOR: Found %zu nets", names.size() );
        wxLogInfo( "NETCLASS_GENERATOR: Gathering setup data (main thread)..." );
        setup = ncRunScript( "pcb_setup", { { "action", "get" } }, "Failed to parse pcb_setup result: " );

        if( ncHasError( setup ) )
            return fail( setup.dump( -1, ' ', false, json::error_handler_t::replace ) );
    }
    catch( const std::exception& e )
    {
        return fail( ncError( e.what() ) );
    }

    // Made before the thread starts; the worker's last step then reports through the relay and
    // does not touch aHandler itself.
    COMPLETION_RELAY relay = MakeCompletionRelay( aHandler, "NETCLASS_GENERATOR" );
    std::string      site = COMMON_SETTINGS::SiteBaseUrl();

    // Everything is captured by value, because the detached thread goes on after this method has
    // returned and its parameters are gone.
    std::thread(
            [names, setup, apply, aToolUseId, relay, site]()
            {
                std::string reply = ncBuildAndCall( names, setup, site );

                // Returns to the GUI thread with the server's text, since applying the classes
                // runs board scripts.
                PostToGuiThread(
                        [reply, apply, aToolUseId, relay]()
                        {
                            std::string result;

                            // Whatever goes wrong while applying becomes an error result, so the
                            // completion below is still sent.
                            try
                            {
                                result = FinishGenerate( reply, apply );
                            }
                            catch( const std::exception& e )
                            {
                                result = ncError( e.what() );
                            }

                            // The success flag is derived from the result text, so a server error
                            // or a refused write is reported as a failure although the request
                            // itself completed.
                            relay( { aToolUseId, NC_TOOL, result, ncSucceeded( result ) } );
                        } );
            } )
            .detach();
}
