/*
 * Turns a datasheet URL into a symbol element in one of the project's .orvil_sym files. Execute
 * and ExecuteAsync check the input alike and both run DoGenerate, the first on the calling thread,
 * the second on a detached one that hands its outcome to the GUI thread. DoGenerate looks for a
 * local symbol of that datasheet, then for a database row, then asks for an extraction, and writes
 * under a lock on the library path. A footprint is tried once the symbol is on disk, so its
 * failure leaves the symbol in place. Results travel as JSON text whose status decides whether
 * libraries are reloaded.
 */
#include <tools/handlers/symbol_generator.h>

#include <algorithm>
#include <set>
#include <thread>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <chat_events.h>
#include <orvil_curl_easy.h>
#include <tools/handlers/footprint_generator.h>
#include <tools/tool_registry.h>
#include <tools/util/completion_relay.h>
#include <tools/util/component_database.h>
#include <tools/util/gui_thread_call.h>
#include <tools/util/hosted_request.h>
#include <tools/util/library_path_lock.h>
#include <tools/util/tool_input.h>

using nlohmann::json;


namespace
{
const char SG_TOOL[] = "generate_symbol";
const char SG_URL_REQUIRED[] = "{\"error\": \"datasheet_url is required\"}";
const char SG_NO_PROJECT[] = "{\"error\": \"No project open. Open or create a project first.\"}";

/// The checked values of one call.
struct SG_CALL
{
    std::string partNumber;
    std::string manufacturer;
    std::string datasheetUrl;
    // Goes on to the footprint request. The first database query filters by the datasheet URL
    // instead, which sgReadCall requires to be present.
    std::string componentId;
    std::string libraryName;
    // Taken from the tool registry, not from the input.
    std::string projectPath;
    bool        force = false;
};


/// Reads and checks a call's input; the failure text, or "" with aCall filled.
std::string sgReadCall( const json& aInput, SG_CALL& aCall )
{
    // The readers report a bad value by throwing, so one handler covers the six reads and the
    // first bad value decides the message.
    try
    {
        aCall.partNumber = ToolInputText( aInput, "part_number" );
        aCall.manufacturer = ToolInputText( aInput, "manufacturer" );
        aCall.datasheetUrl = ToolInputText( aInput, "datasheet_url" );
        aCall.componentId = ToolInputText( aInput, "component_id" );
        aCall.libraryName = ToolInputText( aInput, "library_name" );
        aCall.force = ToolInputBool( aInput, "force", false );
    }
    catch( const TOOL_INPUT_ERROR& e )
    {
        return ToolInputErrorText( e );
    }

    if( aCall.datasheetUrl.empty() )
        return SG_URL_REQUIRED;

    // The default names the file project.orvil_sym and also prefixes the lib_id in the result.
    if( aCall.libraryName.empty() )
        aCall.libraryName = "project";

    // Read before ExecuteAsync starts its thread, so the worker keeps the path of the project that
    // was open when the call came in.
    aCall.projectPath = TOOL_REGISTRY::Instance().GetProjectPath();

    if( aCall.projectPath.empty() )
        return SG_NO_PROJECT;

    return std::string();
}


std::string sgError( const std::string& aMessage )
{
    // The replace handler swaps invalid UTF-8 for a replacement character. With the default
    // handler dump would throw, and this runs inside the worker's catch block, where a second
    // exception would end the process.
    return json{ { "error", aMessage } }.dump( -1, ' ', false, json::error_handler_t::replace );
}


std::string sgPretty( const json& aResult )
{
    return aResult.dump( 2, ' ', false, json::error_handler_t::replace );
}


/// A text member of a database object: aDefault when aObject is no object or the member is
/// missing or null; another type throws.
std::string sgText( const json& aObject, const char* aKey, const std::string& aDefault = "" )
{
    if( !aObject.is_object() )
        return aDefault;

    // A value of another type makes get throw. FetchComponentData catches that and gives up on the
    // whole row.
    auto it = aObject.find( aKey );
    return it == aObject.end() || it->is_null() ? aDefault : it->get<std::string>();
}


/// The pin number as std::stoi reads it; false when it does not convert or fit.
bool sgPinNumber( const std::string& aText, int& aNumber )
{
    // std::stoi throws invalid_argument or out_of_range, both of which are logic_error. It stops
    // at the first character that is no digit, so "12A" reads as 12 while "EP" fails.
    try
    {
        aNumber = std::stoi( aText );
        return true;
    }
    catch( const std::logic_error& )
    {
        return false;
    }
}


/// The symbol name after the "(symbol \"" at aStart; false when no quote closes it.
bool sgSymbolNameAt( const std::string& aText, size_t aStart, std::string& aName )
{
    // Nine is the length of the opening text: "(symbol" is seven characters, then a space and the
    // quote. Callers must pass the position of the parenthesis.
    size_t begin = aStart + 9;
    size_t close = aText.find( '"', begin );

    if( close == std::string::npos )
        return false;

    aName = aText.substr( begin, close - begin );
    return true;
}


/// The result's "status" when it is a JSON object, else "".
std::string sgStatus( const std::string& aResult, json& aParsed )
{
    // With exceptions turned off, unreadable text gives a discarded value. That is no object, so
    // the next test turns it into an empty status.
    aParsed = json::parse( aResult, nullptr, false );

    if( !aParsed.is_object() || !aParsed.contains( "status" ) || !aParsed.at( "status" ).is_string() )
        return std::string();

    return aParsed.at( "status" ).get<std::string>();
}
} // namespace


SYMBOL_GENERATOR::SYMBOL_GENERATOR() = default;


void SYMBOL_GENERATOR::SetFootprintSource( FOOTPRINT_SOURCE aSource )
{
    // Worker threads read the source through footprintSource, so setting and reading it share this
    // mutex.
    std::lock_guard<std::mutex> lock( m_sourceMutex );
    m_footprintSource = std::move( aSource );
}


FOOTPRINT_SOURCE SYMBOL_GENERATOR::footprintSource() const
{
    // The source is returned as a copy. The lock is thus released before the caller runs it, and a
    // slow footprint request does not block SetFootprintSource.
    std::lock_guard<std::mutex> lock( m_sourceMutex );

    if( m_footprintSource )
        return m_footprintSource;

    return []( const FOOTPRINT_REQUEST& aRequest )
    {
        return FOOTPRINT_GENERATOR::DoGenerate( aRequest.partNumber, aRequest.manufacturer, aRequest.datasheetUrl,
                                                 aRequest.componentId, aRequest.libraryName, aRequest.projectPath,
                                                 aRequest.force );
    };
}


std::string SYMBOL_GENERATOR::GetDescription( const std::string& aName, const json& aInput ) const
{
    std::string part = ToolInputTextOrEmpty( aInput, "part_number" );

    return "Generating Orvil symbol for " + part;
}


std::string SYMBOL_GENERATOR::Execute( const std::string& aName, const json& aInput )
{
    SG_CALL call;

    if( std::string failure = sgReadCall( aInput, call ); !failure.empty() )
        return failure;

    std::string result = DoGenerate( call.partNumber, call.manufacturer, call.datasheetUrl, call.componentId,
                                     call.libraryName, call.projectPath, call.force );
    json        parsed;

    // Other outcomes, "already_exists" among them, leave the library file as it was, so there is
    // nothing to reload.
    if( sgStatus( result, parsed ) == "created" )
    {
        if( TOOL_REGISTRY::RELOAD_LIBRARY reload = TOOL_REGISTRY::Instance().GetReloadSymbolLibrary() )
        {
            // The closure holds its own copies of the callback and the name, so it does not depend
            // on this frame still existing when it runs.
            std::string library = call.libraryName;
            PostToGuiThread( [reload, library]() { reload( library ); } );
        }
    }

    return result;
}


// Input is checked on the calling thread, DoGenerate runs on a worker, and the reloads and the
// final answer run on the GUI thread. Each path ends in one completion for aToolUseId, either the
// immediate failure here or the relay's.
void SYMBOL_GENERATOR::ExecuteAsync( const std::string& aName, const json& aInput, const std::string& aToolUseId,
                                     wxEvtHandler* aHandler )
{
    SG_CALL call;

    if( std::string failure = sgReadCall( aInput, call ); !failure.empty() )
    {
        PostAsyncToolComplete( aHandler, { aToolUseId, aName, failure, false } );
        return;
    }

    wxLogInfo( "SYMBOL_GENERATOR: Starting for %s (datasheet=%s, component_id=%s)",
               wxString::FromUTF8( call.partNumber ), wxString::FromUTF8( call.datasheetUrl ),
               wxString::FromUTF8( call.componentId ) );

    // Made before the thread starts and copied into both closures, so the worker does not use
    // aHandler itself.
    COMPLETION_RELAY relay = MakeCompletionRelay( aHandler, "SYMBOL_GENERATOR" );

    // The thread is detached and calls a member through this, so the generator must outlive a
    // running generation. The other captures are copies.
    std::thread(
            [this, call, aToolUseId, relay]()
            {
                std::string result;

                // An exception that left the thread function would call std::terminate, so it
                // becomes an ordinary error result that still reaches the relay.
                try
                {
                    result = DoGenerate( call.partNumber, call.manufacturer, call.datasheetUrl, call.componentId,
                                         call.libraryName, call.projectPath, call.force );
                }
                catch( const std::exception& e )
                {
                    result = sgError( std::string( "Symbol generation failed: " ) + e.what() );
                }

                bool success = ToolResultSucceeded( result );

                PostToGuiThread(
                        [result, success, call, aToolUseId, relay]()
                        {
                            json parsed;

                            // parsed is filled by sgStatus as a side effect. It stays null when
                            // success is false, and is read only inside this branch.
                            if( success && sgStatus( result, parsed ) == "created" )
                            {
                                TOOL_REGISTRY& registry = TOOL_REGISTRY::Instance();
                                wxString       library = wxString::FromUTF8( call.libraryName );

                                wxLogInfo( "SYMBOL_GENERATOR: Reloading library '%s' after symbol creation", library );

                                // The reloads are called before the relay, so the answer that
                                // names the new symbol goes out after them.
                                if( TOOL_REGISTRY::RELOAD_LIBRARY reload = registry.GetReloadSymbolLibrary() )
                                    reload( call.libraryName );

                                // The member is also present when the footprint came from the
                                // database row and nothing was generated.
                                if( parsed.contains( "footprint_lib_id" ) )
                                {
                                    wxLogInfo( "SYMBOL_GENERATOR: Reloading footprint library '%s'", library );

                                    if( TOOL_REGISTRY::RELOAD_LIBRARY reload = registry.GetReloadFootprintLibrary() )
                                        reload( call.libraryName );
                                }
                            }

                            // The answer carries the fixed tool name, not the name the caller
                            // passed in.
                            relay( { aToolUseId, SG_TOOL, result, success } );
                        } );
            } )
            .detach();
}


// Steps go from cheap to costly: a search on disk, a database query, then an extraction. Problems
// come back as error JSON. The ones before placement leave the library file untouched.
std::string SYMBOL_GENERATOR::DoGenerate( const std::string& aPartNumber, const std::string& aManufacturer,
                                          const std::string& aDatasheetUrl, const std::string& aComponentId,
                                          const std::string& aLibraryName, const std::string& aProjectPath,
                                          bool aForce )
{
    // The name becomes a file name below, so it is checked before a request is spent on it.
    if( !IsUsableLibraryName( aLibraryName ) )
    {
        return sgError( UnusableLibraryNameText( aLibraryName ) );
    }

    // This search goes by datasheet URL through the libraries in the project folder.
    // PlaceSymbolElements checks again later by part number in the target library, which catches
    // the same part under another URL.
    if( !aForce )
    {
        std::string existing = FindExistingLocalSymbol( aDatasheetUrl, aProjectPath );

        if( !existing.empty() )
        {
            wxLogInfo( "SYMBOL_GENERATOR: Found existing local symbol: %s", wxString::FromUTF8( existing ) );
            return sgPretty( { { "status", "already_exists" },
                               { "message", "Symbol already exists in local library. Use force=true to regenerate." },
                               { "lib_id", existing } } );
        }
    }

    ComponentData data;

    // A false answer covers a missing row, an unfinished extraction, a row without pins and a
    // failed request alike. Each of them leads to an extraction.
    if( !FetchComponentData( aPartNumber, aManufacturer, data, aComponentId, aDatasheetUrl ) )
    {
        wxLogInfo( "SYMBOL_GENERATOR: No extraction data found, triggering extraction" );
        std::string extractedId = TriggerExtractionSync( aPartNumber, aManufacturer, aDatasheetUrl );

        if( extractedId.empty() )
            return sgError( "Datasheet extraction failed. Check the URL is accessible." );

        // The empty URL makes FetchComponentData filter by the id that the extraction returned.
        if( !FetchComponentData( aPartNumber, aManufacturer, data, extractedId, std::string() ) )
            return sgError( "Component not found. Provide a datasheet_url to extract data automatically." );
    }

    // DirName treats the whole path as a folder, so its last part is not mistaken for a file name
    // when the path lacks a trailing separator.
    wxFileName  file( wxFileName::DirName( wxString::FromUTF8( aProjectPath ) ).GetPath( wxPATH_GET_VOLUME ),
                      wxString::FromUTF8( aLibraryName + ".orvil_sym" ) );
    wxString    path = file.GetFullPath();
    std::string pathText = path.utf8_string();

    wxLogInfo( "SYMBOL_GENERATOR: Output path: %s", path );

    // Building the text needs nothing but data, so it is done before the lock is taken.
    std::string symbol = BuildSymbolSexpr( data );

    // Held until the last write, so a generation into the same library cannot slip in between.
    std::unique_lock<std::mutex> lock = LockLibraryPath( path );
    // The part number is escaped just as BuildSymbolSexpr escapes it, so the name handed over here
    // equals the one inside the element text.
    SYMBOL_PLACEMENT placement = PlaceSymbolElements( path, EscapeSexprString( data.part_number ), symbol, aForce );

    if( placement.outcome == SYMBOL_PLACEMENT::FAILED )
        return sgError( placement.error );

    if( placement.outcome == SYMBOL_PLACEMENT::ALREADY_EXISTS )
    {
        return sgPretty( { { "status", "already_exists" },
                           { "message", "Symbol '" + data.part_number + "' already exists in " + aLibraryName
                                                + ".orvil_sym. Use force=true to regenerate." },
                           { "lib_id", aLibraryName + ":" + data.part_number },
                           { "file_path", pathText } } );
    }

    if( placement.replaced )
    {
        wxLogInfo( "SYMBOL_GENERATOR: force=true, replacing existing symbol '%s'",
                   wxString::FromUTF8( data.part_number ) );
    }

    wxLogInfo( "SYMBOL_GENERATOR: Symbol written for %s (%zu pins)", wxString::FromUTF8( data.part_number ),
               data.pins.size() );

    // Stays empty when no footprint was generated. The result then falls back to the database's
    // footprint, if there is one.
    std::string footprintId;

    if( data.footprint.empty() )
    {
        wxLogInfo( "SYMBOL_GENERATOR: No footprint set, auto-generating footprint" );

        try
        {
            // The request's force is false whatever the call asked for, so regenerating a symbol
            // does not force a new footprint.
            FOOTPRINT_REQUEST request{ aPartNumber, aManufacturer, aDatasheetUrl, aComponentId,
                                       aLibraryName, aProjectPath, false };
            // The path lock is still held while the source runs, and it wraps a plain std::mutex.
            // A source that locks this same symbol library on this thread would wait for itself.
            // Text that is no JSON throws and ends in the handler below.
            json              reply = json::parse( footprintSource()( request ) );

            if( reply.is_object() && reply.contains( "lib_id" ) )
            {
                footprintId = reply.at( "lib_id" ).get<std::string>();
                wxLogInfo( "SYMBOL_GENERATOR: Auto-generated footprint: %s", wxString::FromUTF8( footprintId ) );

                std::string text;
                // Must match what sgProperty writes for an empty Footprint value, character for
                // character, or the generated footprint is not entered into the symbol.
                const std::string emptyProperty = "(property \"Footprint\" \"\"";
                size_t            at = std::string::npos;

                // The file is read again because placement has changed it. The search starts at
                // the new element, since an earlier symbol in the library may have an empty
                // Footprint too and would otherwise be patched instead.
                if( ReadLibraryText( path, text ) )
                    at = text.find( emptyProperty, placement.elementStart );

                if( at != std::string::npos )
                {
                    // Both the searched text and its replacement end after the closing quote, so
                    // the position and effects that follow stay as they are.
                    text.replace( at, emptyProperty.size(),
                                  "(property \"Footprint\" \"" + EscapeSexprString( footprintId ) + "\"" );

                    // A failed write is logged and no more. The result still reports the
                    // footprint, which exists apart from this property.
                    if( WriteLibraryText( path, text ) )
                        wxLogInfo( "SYMBOL_GENERATOR: Updated Footprint property in symbol file" );
                    else
                        wxLogWarning( "SYMBOL_GENERATOR: Could not write the Footprint property to %s", path );
                }
            }
            else if( reply.is_object() && reply.contains( "error" ) )
            {
                wxLogWarning( "SYMBOL_GENERATOR: Footprint generation failed: %s",
                              wxString::FromUTF8( reply.at( "error" ).get<std::string>() ) );
            }
        }
        catch( const std::exception& )
        {
            // The symbol is already written, so the call still reports "created", just without a
            // generated footprint.
            footprintId.clear();
            wxLogWarning( "SYMBOL_GENERATOR: Failed to parse footprint result" );
        }
    }

    json result = { { "status", "created" },
                    { "message", "Symbol '" + data.part_number + "' generated with "
                                         + std::to_string( data.pins.size() ) + " pins" },
                    { "lib_id", aLibraryName + ":" + data.part_number },
                    { "file_path", pathText },
                    { "pin_count", data.pins.size() } };

    if( !footprintId.empty() )
        result["footprint_lib_id"] = footprintId;
    else if( !data.footprint.empty() )
        result["footprint_lib_id"] = data.footprint;

    return sgPretty( result );
}


// Every failure ends in false and a trace at most, so the caller cannot tell a network error from
// a missing row. aData may be partly filled by then and must not be used.
bool SYMBOL_GENERATOR::FetchComponentData( const std::string& aPartNumber, const std::string& aManufacturer,
                                           ComponentData& aData, const std::string& aComponentId,
                                           const std::string& aDatasheetUrl )
{
    COMPONENT_DB_CONTEXT context;

    if( context.Load() != COMPONENT_DB_CONTEXT::READY )
        return false;

    try
    {
        // The URL wins when both are given; the id counts only when the URL is empty.
        std::string filter = aDatasheetUrl.empty() ? ComponentFilterById( aComponentId )
                                                   : ComponentFilterByDatasheet( aDatasheetUrl );

        ORVIL_CURL_EASY curl;
        context.Prepare( curl, ComponentQueryUrl( context.url, COMPONENT_PROJECTION_SYMBOL, filter ), false );

        long status = PerformHostedRequest( curl );

        if( status < 200 || status > 299 )
        {
            wxLogTrace( "Agent", "SYMBOL_GENERATOR: Query failed HTTP %ld", status );
            return false;
        }

        json rows = json::parse( curl.GetResponseBody() );

        if( !rows.is_array() || rows.empty() )
            return false;

        // Further rows are ignored.
        const json& component = rows[0];

        // Returning false for an unfinished row makes DoGenerate ask for the extraction and wait
        // for it.
        if( sgText( component, "extraction_status" ) != "completed" )
        {
            wxLogTrace( "Agent", "SYMBOL_GENERATOR: Extraction not completed" );
            return false;
        }

        // The database's value replaces the caller's. The caller's text is a fallback for a
        // missing or null member, not for an empty one.
        aData.part_number = sgText( component, "part_number", aPartNumber );
        aData.manufacturer = sgText( component, "manufacturer", aManufacturer );
        aData.description = sgText( component, "description" );
        aData.category = sgText( component, "category" );
        aData.datasheet_url = sgText( component, "datasheet_url" );

        // Pins and footprint are picked separately: the pins from the first package that lists
        // some, the footprint from the first with both a library and a name. If the first package
        // has pins and the second a footprint, the symbol combines the two.
        const json* pinPackage = nullptr;

        if( component.is_object() && component.contains( "component_packages" ) )
        {
            const json& packages = component.at( "component_packages" );

            if( packages.is_structured() )
            {
                for( const json& package : packages )
                {
                    if( !package.is_object() )
                        continue;

                    // empty() is true for null as well as for an empty list, so both are passed
                    // over.
                    if( !pinPackage && package.contains( "component_pins" ) && !package.at( "component_pins" ).empty() )
                        pinPackage = &package;

                    if( aData.footprint.empty() && package.contains( "component_footprints" ) )
                    {
                        for( const json& footprint : package.at( "component_footprints" ) )
                        {
                            std::string library = sgText( footprint, "footprint_library" );
                            std::string name = sgText( footprint, "footprint_name" );

                            if( !library.empty() && !name.empty() )
                            {
                                aData.footprint = library + ":" + name;
                                // Leaves the footprint loop; the empty() test above keeps later
                                // packages from replacing the choice.
                                break;
                            }
                        }
                    }
                }
            }
        }

        if( pinPackage )
        {
            const json& pins = pinPackage->at( "component_pins" );
            // Found in a pass of its own because a pin with a non-numeric number can come before
            // the highest one.
            int         highest = 0;

            for( const json& pin : pins )
            {
                int number = 0;

                if( sgPinNumber( sgText( pin, "pin_number" ), number ) )
                    highest = std::max( highest, number );
            }

            std::set<std::string> taken;

            for( const json& pin : pins )
            {
                std::string number = sgText( pin, "pin_number" );
                int         value = 0;

                if( number.empty() )
                    continue;

                // A number that does not convert is placed after the highest. With pins "1", "8"
                // and "EP", the last becomes "9". The sum is done in long long so that a highest
                // of INT_MAX does not overflow. Text that converts, such as "12A", is kept as it
                // stands.
                if( !sgPinNumber( number, value ) )
                    number = std::to_string( static_cast<long long>( highest ) + 1 );

                // The first pin with a given number text wins and later ones are dropped.
                if( !taken.insert( number ).second )
                    continue;

                aData.pins.push_back( { number, sgText( pin, "pin_name" ), sgText( pin, "pin_type", "passive" ),
                                        sgText( pin, "function_group" ) } );
            }
        }

        wxLogInfo( "SYMBOL_GENERATOR: Loaded %zu unique pins from DB", aData.pins.size() );
        return !aData.pins.empty();
    }
    catch( const std::exception& e )
    {
        // The exception text passes through the context's Redact before it reaches the log.
        wxLogTrace( "Agent", "SYMBOL_GENERATOR: Fetch exception: %s", wxString::FromUTF8( context.Redact( e.what() ) ) );
        return false;
    }
}


std::string SYMBOL_GENERATOR::TriggerExtractionSync( const std::string& aPartNumber, const std::string& aManufacturer,
                                                     const std::string& aDatasheetUrl )
{
    return RequestComponentExtraction( aPartNumber, aManufacturer, aDatasheetUrl, "SYMBOL_GENERATOR" );
}


// Works on the file text without parsing it: finds the Datasheet property, then goes back to the
// symbol that holds it. The first library with a match gives the answer.
std::string SYMBOL_GENERATOR::FindExistingLocalSymbol( const std::string& aDatasheetUrl,
                                                       const std::string& aProjectPath )
{
    wxString      folder = wxFileName::DirName( wxString::FromUTF8( aProjectPath ) ).GetPath( wxPATH_GET_VOLUME );
    wxArrayString files;

    // wxDIR_FILES without wxDIR_DIRS keeps the search out of subfolders. A missing folder leaves
    // the list empty and the answer is "".
    if( wxDir::Exists( folder ) )
        wxDir::GetAllFiles( folder, &files, wxS( "*.orvil_sym" ), wxDIR_FILES );

    // Spelled and escaped as sgProperty writes it. The closing quote makes the whole URL count, so
    // one ending in "a.pd" does not match "a.pdf".
    const std::string search = "(property \"Datasheet\" \"" + EscapeSexprString( aDatasheetUrl ) + "\"";
    const std::string opening = "(symbol \"";

    for( const wxString& file : files )
    {
        std::string text;

        if( !ReadLibraryText( file, text ) )
            continue;

        size_t at = text.find( search );

        if( at == std::string::npos )
            continue;

        // The nearest opening before the property belongs to its symbol, because BuildSymbolSexpr
        // writes the properties ahead of the nested unit symbols.
        size_t      start = text.rfind( opening, at );
        std::string name;

        if( start == std::string::npos || !sgSymbolNameAt( text, start, name ) )
            continue;

        // If the opening found is that of a unit, the one before it supplies the name. The test on
        // start keeps start - 1 from wrapping round at zero.
        if( IsSymbolUnitName( name ) && start > 0 )
        {
            size_t      outer = text.rfind( opening, start - 1 );
            std::string outerName;

            if( outer != std::string::npos && sgSymbolNameAt( text, outer, outerName ) )
                name = outerName;
        }

        // GetName drops the folder and the extension, which leaves the library name.
        return wxFileName( file ).GetName().utf8_string() + ":" + name;
    }

    return std::string();
}
