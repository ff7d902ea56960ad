#include <tools/handlers/footprint_generator.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <wx/filename.h>
#include <wx/log.h>

#include <chat_events.h>
#include <core/atomic_write.h>
#include <orvil_curl_easy.h>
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
const char FG_TOOL[] = "generate_footprint";
const char FG_URL_REQUIRED[] = "{\"error\": \"datasheet_url is required\"}";
const char FG_NO_PROJECT[] = "{\"error\": \"No project open. Open or create a project first.\"}";
const char FG_NO_PACKAGE[] = "No package data available. Provide a datasheet_url to extract data.";
const char FG_EXTRACTION_FAILED[] = "Datasheet extraction failed. Check the URL is accessible.";


/// The members of one call, checked.
struct FG_CALL
{
    std::string partNumber;
    std::string manufacturer;
    std::string datasheetUrl;
    std::string componentId;
    std::string libraryName;
    std::string projectDir;
    bool        force = false;
};


std::string fgDump( const json& aValue, int aIndent )
{
    return aValue.dump( aIndent, ' ', false, json::error_handler_t::replace );
}


std::string fgError( const std::string& aMessage )
{
    return fgDump( json{ { "error", aMessage } }, -1 );
}


/// A project folder without trailing separators.
std::string fgProjectDir( std::string aPath )
{
    while( aPath.size() > 1 && aPath.back() == '/' )
        aPath.pop_back();

    return aPath;
}


/// Why aLibrary cannot name a project library (it becomes a folder and a table entry); empty
/// when it can.
std::string fgLibraryNameProblem( const std::string& aLibrary )
{
    bool bad = aLibrary.find( ".." ) != std::string::npos;

    for( char c : aLibrary )
    {
        if( strchr( "/\\\"'()", c ) || static_cast<unsigned char>( c ) < 0x20 || c == 0x7F )
            bad = true;
    }

    if( !bad )
        return std::string();

    return "Invalid library_name: it must not contain \"/\", \"\\\", \"..\", quotes, parentheses or control "
           "characters";
}


/// Reads and checks the input; the failure text, or empty with aCall filled.
std::string fgReadCall( const json& aInput, FG_CALL& aCall )
{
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
        return fgError( std::string( "Invalid input: " ) + e.what() );
    }

    if( aCall.datasheetUrl.empty() )
        return FG_URL_REQUIRED;

    if( aCall.libraryName.empty() )
        aCall.libraryName = "project";

    if( std::string bad = fgLibraryNameProblem( aCall.libraryName ); !bad.empty() )
        return fgError( bad );

    aCall.projectDir = fgProjectDir( TOOL_REGISTRY::Instance().GetProjectPath() );

    if( aCall.projectDir.empty() )
        return FG_NO_PROJECT;

    return std::string();
}


/// Whether aResult reports a newly written footprint.
bool fgCreated( const std::string& aResult )
{
    json parsed = json::parse( aResult );
    auto status = parsed.find( "status" );
    return status != parsed.end() && !status->is_null() && status->get<std::string>() == "created";
}


/// Whether a library table text has a library entry named aLibrary: a (lib ...) list of the
/// table holding (name aLibrary). Text inside quoted strings is never taken for structure.
bool fgTableListsLibrary( const std::string& aText, const std::string& aLibrary )
{
    struct LIST
    {
        std::string head;
        int         atoms = 0;
    };

    std::vector<LIST> open;
    size_t            i = 0;

    while( i < aText.size() )
    {
        char c = aText[i];

        if( c == '(' )
        {
            open.push_back( {} );
            ++i;
            continue;
        }

        if( c == ')' )
        {
            if( !open.empty() )
                open.pop_back();

            ++i;
            continue;
        }

        if( c == ' ' || c == '\t' || c == '\n' || c == '\r' )
        {
            ++i;
            continue;
        }

        std::string atom;

        if( c == '"' )
        {
            for( ++i; i < aText.size() && aText[i] != '"'; ++i )
            {
                if( aText[i] == '\\' && i + 1 < aText.size() )
                    ++i;

                atom += aText[i];
            }

            ++i;
        }
        else
        {
            for( ; i < aText.size() && ( aText[i] == '\0' || !strchr( " \t\r\n()\"", aText[i] ) ); ++i )
                atom += aText[i];
        }

        if( open.empty() )
            continue;

        LIST& list = open.back();

        if( list.atoms++ == 0 )
            list.head = atom;
        else if( list.atoms == 2 && list.head == "name" && atom == aLibrary && open.size() >= 2
                 && open[open.size() - 2].head == "lib" )
            return true;
    }

    return false;
}


bool fgReadFile( const wxString& aPath, std::string& aText )
{
    std::ifstream in( aPath.fn_str(), std::ios::binary );

    if( !in )
        return false;

    std::ostringstream text;
    text << in.rdbuf();

    if( in.bad() )
        return false;

    aText = text.str();
    return true;
}
} // namespace


std::string FOOTPRINT_GENERATOR::GetDescription( const std::string& aName, const json& aInput ) const
{
    std::string part = ToolInputTextOrEmpty( aInput, "part_number" );

    return "Generating Orvil footprint for " + part;
}


std::string FOOTPRINT_GENERATOR::Execute( const std::string& aName, const json& aInput )
{
    FG_CALL call;

    if( std::string failure = fgReadCall( aInput, call ); !failure.empty() )
        return failure;

    std::string result = DoGenerate( call.partNumber, call.manufacturer, call.datasheetUrl, call.componentId,
                                     call.libraryName, call.projectDir, call.force );

    try
    {
        if( fgCreated( result ) )
        {
            if( TOOL_REGISTRY::RELOAD_LIBRARY reload = TOOL_REGISTRY::Instance().GetReloadFootprintLibrary() )
                reload( call.libraryName );
        }
    }
    catch( ... )
    {
    }

    return result;
}


void FOOTPRINT_GENERATOR::ExecuteAsync( const std::string& aName, const json& aInput, const std::string& aToolUseId,
                                        wxEvtHandler* aHandler )
{
    FG_CALL call;

    if( std::string failure = fgReadCall( aInput, call ); !failure.empty() )
    {
        PostAsyncToolComplete( aHandler, { aToolUseId, aName, failure, false } );
        return;
    }

    wxLogInfo( "FOOTPRINT_GENERATOR: Starting for %s (datasheet=%s)", wxString::FromUTF8( call.partNumber ),
               wxString::FromUTF8( call.datasheetUrl ) );

    COMPLETION_RELAY relay = MakeCompletionRelay( aHandler, "FOOTPRINT_GENERATOR" );

    std::thread(
            [call, aToolUseId, relay]()
            {
                std::string result = DoGenerate( call.partNumber, call.manufacturer, call.datasheetUrl,
                                                 call.componentId, call.libraryName, call.projectDir, call.force );
                bool        success = ToolResultSucceeded( result );

                // The editors reload the new footprint's library before the chat hears of it.
                PostToGuiThread(
                        [call, aToolUseId, relay, result, success]()
                        {
                            try
                            {
                                if( success && fgCreated( result ) )
                                {
                                    wxLogInfo( "FOOTPRINT_GENERATOR: Reloading footprint library '%s'",
                                               wxString::FromUTF8( call.libraryName ) );

                                    if( TOOL_REGISTRY::RELOAD_LIBRARY reload =
                                                TOOL_REGISTRY::Instance().GetReloadFootprintLibrary() )
                                    {
                                        reload( call.libraryName );
                                    }
                                }
                            }
                            catch( ... )
                            {
                            }

                            relay( { aToolUseId, FG_TOOL, result, success } );
                        } );
            } )
            .detach();
}


std::string FOOTPRINT_GENERATOR::DoGenerate( const std::string& aPartNumber, const std::string& aManufacturer,
                                             const std::string& aDatasheetUrl, const std::string& aComponentId,
                                             const std::string& aLibraryName, const std::string& aProjectDir,
                                             bool aForce )
{
    const std::string library = aLibraryName.empty() ? std::string( "project" ) : aLibraryName;

    if( std::string bad = fgLibraryNameProblem( library ); !bad.empty() )
        return fgError( bad );

    const std::string projectDir = fgProjectDir( aProjectDir );

    if( projectDir.empty() )
        return fgError( "No project open. Open or create a project first." );

    FootprintComponentData rec;

    if( !FetchComponentData( aPartNumber, aManufacturer, rec, aComponentId, aDatasheetUrl ) )
    {
        if( aDatasheetUrl.empty() )
            return fgError( FG_NO_PACKAGE );

        wxLogInfo( "FOOTPRINT_GENERATOR: No extraction data, triggering extraction" );

        std::string id = TriggerExtractionSync( aPartNumber, aManufacturer, aDatasheetUrl );

        if( id.empty() )
            return fgError( FG_EXTRACTION_FAILED );

        if( !FetchComponentData( aPartNumber, aManufacturer, rec, id, std::string() ) )
            return fgError( FG_NO_PACKAGE );
    }

    const PackageData& pkg = rec.package;

    if( pkg.pin_count <= 0 )
        return fgError( FG_NO_PACKAGE );

    wxLogInfo( "FOOTPRINT_GENERATOR: Package %s, %d pins, %.1fx%.1fmm, pitch=%.2fmm, EP=%.1fx%.1fmm",
               wxString::FromUTF8( pkg.package_type ), pkg.pin_count, pkg.length_mm, pkg.width_mm, pkg.pin_pitch_mm,
               pkg.thermal_pad_width_mm, pkg.thermal_pad_length_mm );

    std::string stock = MatchStandardFootprint( pkg );

    if( !stock.empty() )
    {
        wxLogInfo( "FOOTPRINT_GENERATOR: Matched standard footprint: %s", wxString::FromUTF8( stock ) );
        return fgDump( json{ { "status", "matched" },
                             { "message", "Matched existing Orvil library footprint" },
                             { "lib_id", stock } },
                       2 );
    }

    const std::string name = BuildFootprintName( pkg );
    const std::string dir = projectDir + "/" + library + ".pretty";
    const std::string path = dir + "/" + name + ".orvil_mod";
    const std::string libId = library + ":" + name;
    const wxString    wxDirName = wxString::FromUTF8( dir );
    const wxString    wxPath = wxString::FromUTF8( path );

    if( !wxFileName::DirExists( wxDirName ) )
    {
        wxFileName::Mkdir( wxDirName, 0777, wxPATH_MKDIR_FULL );
        wxLogInfo( "FOOTPRINT_GENERATOR: Created directory %s", wxDirName );
    }

    {
        // Two generations of one footprint never interleave their test and write.
        std::unique_lock<std::mutex> lock = LockLibraryPath( wxPath );

        if( !aForce && wxFileName::FileExists( wxPath ) )
        {
            return fgDump( json{ { "status", "already_exists" },
                                 { "message", "Footprint '" + name + "' already exists in " + library
                                                      + ".pretty. Use force=true to regenerate." },
                                 { "lib_id", libId },
                                 { "file_path", path } },
                           2 );
        }

        std::string text = SynthesizeFootprint( pkg, name );

        if( text.empty() )
            return fgError( "Unsupported package type for footprint generation: " + pkg.package_type );

        if( !ReplaceFileAtomically( wxPath, text, 0644 ) )
            return fgError( "Failed to create footprint file: " + path );
    }

    if( !EnsureFpLibTableEntry( projectDir, library ) )
    {
        return fgError( "Footprint written to " + path + " but the footprint library table could not be updated: "
                        + projectDir + "/fp-lib-table" );
    }

    wxLogInfo( "FOOTPRINT_GENERATOR: Wrote %s (%d pins)", wxPath, pkg.pin_count );

    return fgDump( json{ { "status", "created" },
                         { "message", "Footprint '" + name + "' generated with " + std::to_string( pkg.pin_count )
                                              + " pads" },
                         { "lib_id", libId },
                         { "file_path", path },
                         { "pin_count", pkg.pin_count } },
                   2 );
}


bool FOOTPRINT_GENERATOR::FetchComponentData( const std::string& aPartNumber, const std::string& aManufacturer,
                                              FootprintComponentData& aData, const std::string& aComponentId,
                                              const std::string& aDatasheetUrl )
{
    COMPONENT_DB_CONTEXT context;

    if( COMPONENT_DB_CONTEXT::STATE state = context.Load(); state != COMPONENT_DB_CONTEXT::READY )
    {
        if( state == COMPONENT_DB_CONTEXT::INSECURE )
            wxLogTrace( "Agent", "FOOTPRINT_GENERATOR: Refused: the database address is neither https nor loopback" );

        return false;
    }

    try
    {
        std::string filter = !aDatasheetUrl.empty() ? ComponentFilterByDatasheet( aDatasheetUrl )
                             : !aComponentId.empty() ? ComponentFilterById( aComponentId )
                                                     : ComponentFilterByPart( aPartNumber, std::string() );

        ORVIL_CURL_EASY curl;
        context.Prepare( curl, ComponentQueryUrl( context.url, COMPONENT_PROJECTION_FOOTPRINT, filter ), false );

        long status = PerformHostedRequest( curl );

        if( status < 200 || status > 299 )
            return false;

        json rows = json::parse( curl.GetResponseBody() );

        if( !rows.is_array() || rows.empty() )
            return false;

        const json& row = rows[0];

        if( ToolInputText( row, "extraction_status" ) != "completed" )
            return false;

        std::string part = ToolInputText( row, "part_number" );
        std::string manufacturer = ToolInputText( row, "manufacturer" );
        aData.part_number = row.contains( "part_number" ) && !row["part_number"].is_null() ? part : aPartNumber;
        aData.manufacturer =
                row.contains( "manufacturer" ) && !row["manufacturer"].is_null() ? manufacturer : aManufacturer;
        aData.description = ToolInputText( row, "description" );
        aData.datasheet_url = ToolInputText( row, "datasheet_url" );

        auto packages = row.find( "component_packages" );

        if( packages != row.end() && !packages->is_null() && !( packages->is_structured() && packages->empty() ) )
        {
            if( !packages->is_array() )
                throw std::runtime_error( "component_packages must be an array" );

            aData.package.Fill( packages->front() );
        }

        return aData.package.pin_count > 0;
    }
    catch( const std::exception& e )
    {
        wxLogTrace( "Agent", "FOOTPRINT_GENERATOR: Fetch exception: %s",
                    wxString::FromUTF8( context.Redact( e.what() ) ) );
        return false;
    }
}


std::string FOOTPRINT_GENERATOR::TriggerExtractionSync( const std::string& aPartNumber,
                                                        const std::string& aManufacturer,
                                                        const std::string& aDatasheetUrl )
{
    return RequestComponentExtraction( aPartNumber, aManufacturer, aDatasheetUrl, "FOOTPRINT_GENERATOR" );
}


bool FOOTPRINT_GENERATOR::EnsureFpLibTableEntry( const std::string& aProjectDir, const std::string& aLibrary )
{
    const wxString    table = wxString::FromUTF8( aProjectDir + "/fp-lib-table" );
    const std::string entry = "(lib (name \"" + aLibrary + "\")(type \"Orvil\")(uri \"${QOPRJMOD}/" + aLibrary
                              + ".pretty\")(options \"\")(descr \"Agent-generated footprints\"))";

    // Read, change and write as one step against other tools changing the same table.
    std::unique_lock<std::mutex> lock = LockLibraryPath( table );

    if( wxFileName::FileExists( table ) )
    {
        std::string text;

        if( !fgReadFile( table, text ) )
            return false;

        if( fgTableListsLibrary( text, aLibrary ) )
            return true;

        size_t close = text.rfind( ')' );

        if( close != std::string::npos
            && !ReplaceFileAtomically( table, text.substr( 0, close ) + "  " + entry + "\n)\n", 0644 ) )
        {
            return false;
        }
    }
    else if( !ReplaceFileAtomically( table, "(fp_lib_table\n  (version 7)\n  " + entry + "\n)\n", 0644 ) )
    {
        return false;
    }

    wxLogInfo( "FOOTPRINT_GENERATOR: Ensured fp-lib-table entry for '%s'", wxString::FromUTF8( aLibrary ) );
    return true;
}
