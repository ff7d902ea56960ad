#include <tools/handlers/symbol_importer.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include <wx/filename.h>
#include <wx/log.h>

#include <chat_events.h>
#include <tools/tool_registry.h>
#include <tools/util/completion_relay.h>
#include <tools/util/gui_thread_call.h>
#include <tools/util/library_file.h>
#include <tools/util/library_path_lock.h>
#include <tools/util/library_tables.h>
#include <tools/util/tool_input.h>

using nlohmann::json;


namespace
{
const char SI_SYMBOL_REQUIRED[] = "{\"error\": \"orvil_symbol is required\"}";
const char SI_NO_PROJECT[] = "{\"error\": \"No project open. Open or create a project first.\"}";
const char SI_OPENING[] = "(symbol \"";

/// The checked values of one call.
struct SI_CALL
{
    std::string symbol;
    std::string footprint;
    std::string symbolName;
    std::string libraryName;
    std::string projectPath;
    bool        force = false;
};


std::string siReadCall( const json& aInput, SI_CALL& aCall )
{
    try
    {
        aCall.symbol = ToolInputText( aInput, "orvil_symbol" );
        aCall.footprint = ToolInputText( aInput, "orvil_footprint" );
        aCall.symbolName = ToolInputText( aInput, "symbol_name" );
        aCall.libraryName = ToolInputText( aInput, "library_name", "project" );
        aCall.force = ToolInputBool( aInput, "force", false );
    }
    catch( const TOOL_INPUT_ERROR& e )
    {
        return ToolInputErrorText( e );
    }

    if( aCall.symbol.empty() )
        return SI_SYMBOL_REQUIRED;

    if( aCall.libraryName.empty() )
        aCall.libraryName = "project";

    aCall.projectPath = TOOL_REGISTRY::Instance().GetProjectPath();

    if( aCall.projectPath.empty() )
        return SI_NO_PROJECT;

    return std::string();
}


std::string siError( const std::string& aMessage )
{
    return json{ { "error", aMessage } }.dump( -1, ' ', false, json::error_handler_t::replace );
}


/// Whether the import succeeded: its status is "created" or "already_exists".
bool siSucceeded( const std::string& aResult )
{
    json parsed = json::parse( aResult, nullptr, false );

    if( !parsed.is_object() )
        return false;

    auto status = parsed.find( "status" );
    return status != parsed.end() && status->is_string()
           && ( *status == "created" || *status == "already_exists" );
}


/// One symbol element found at the wanted depth.
struct SI_ELEMENT
{
    size_t      start = 0;
    size_t      end = std::string::npos; ///< just past its ")"; npos when the text ends first
    bool        named = false;           ///< a double quote closes its name
    std::string name;
};


/// The symbol elements directly inside the library list, or at the top level of bare text.
std::vector<SI_ELEMENT> siElements( const std::string& aText )
{
    std::vector<SI_ELEMENT> elements;
    size_t                  library = aText.find( "(orvil_symbol_lib" );
    bool                    libraryMode = library != std::string::npos;
    int                     wanted = libraryMode ? 2 : 1;
    int                     depth = 0;
    bool                    quoted = false;
    bool                    open = false;

    for( size_t i = libraryMode ? library : 0; i < aText.size(); ++i )
    {
        char c = aText[i];

        if( quoted )
        {
            if( c == '\\' )
                ++i;
            else if( c == '"' )
                quoted = false;
        }
        else if( c == '"' )
        {
            quoted = true;
        }
        else if( c == '(' )
        {
            ++depth;

            if( depth == wanted && !open && aText.compare( i, 9, SI_OPENING ) == 0 )
            {
                SI_ELEMENT element;
                element.start = i;
                size_t close = aText.find( '"', i + 9 );
                element.named = close != std::string::npos;

                if( element.named )
                    element.name = aText.substr( i + 9, close - i - 9 );

                elements.push_back( element );
                open = true;
            }
        }
        else if( c == ')' )
        {
            if( depth == wanted && open )
            {
                elements.back().end = i + 1;
                open = false;
            }

            --depth;

            if( libraryMode && depth == 0 )
                break;
        }
    }

    return elements;
}


/// The escape-aware end of the quoted value that starts at aStart; npos when it is not closed.
size_t siQuotedEnd( const std::string& aText, size_t aStart )
{
    for( size_t i = aStart; i < aText.size(); ++i )
    {
        if( aText[i] == '\\' )
            ++i;
        else if( aText[i] == '"' )
            return i;
    }

    return std::string::npos;
}


void siReload( const std::string& aLibraryName, bool aFootprint, bool aLog )
{
    TOOL_REGISTRY& registry = TOOL_REGISTRY::Instance();
    wxString       library = wxString::FromUTF8( aLibraryName );

    if( aLog )
        wxLogInfo( "SYMBOL_IMPORTER: Reloading symbol library '%s'", library );

    if( TOOL_REGISTRY::RELOAD_LIBRARY reload = registry.GetReloadSymbolLibrary() )
        reload( aLibraryName );

    if( !aFootprint )
        return;

    if( aLog )
        wxLogInfo( "SYMBOL_IMPORTER: Reloading footprint library '%s'", library );

    if( TOOL_REGISTRY::RELOAD_LIBRARY reload = registry.GetReloadFootprintLibrary() )
        reload( aLibraryName );
}
} // namespace


std::string SYMBOL_IMPORTER::GetDescription( const std::string& aName, const json& aInput ) const
{
    std::string name = ToolInputTextOrEmpty( aInput, "symbol_name" );

    return name.empty() ? std::string( "Importing Orvil symbol into project library" ) : "Importing symbol: " + name;
}


std::string SYMBOL_IMPORTER::Execute( const std::string& aName, const json& aInput )
{
    SI_CALL call;

    if( std::string failure = siReadCall( aInput, call ); !failure.empty() )
        return failure;

    std::string result =
            DoImport( call.symbol, call.footprint, call.symbolName, call.libraryName, call.projectPath, call.force );

    if( siSucceeded( result ) )
    {
        std::string library = call.libraryName;
        bool        footprint = !call.footprint.empty();
        PostToGuiThread( [library, footprint]() { siReload( library, footprint, false ); } );
    }

    return result;
}


void SYMBOL_IMPORTER::ExecuteAsync( const std::string& aName, const json& aInput, const std::string& aToolUseId,
                                    wxEvtHandler* aHandler )
{
    SI_CALL call;

    if( std::string failure = siReadCall( aInput, call ); !failure.empty() )
    {
        PostAsyncToolComplete( aHandler, { aToolUseId, aName, failure, false } );
        return;
    }

    wxLogInfo( "SYMBOL_IMPORTER: Starting import (library=%s, symbol=%s, has_footprint=%s)",
               wxString::FromUTF8( call.libraryName ), wxString::FromUTF8( call.symbolName ),
               call.footprint.empty() ? "no" : "yes" );

    COMPLETION_RELAY relay = MakeCompletionRelay( aHandler, "SYMBOL_IMPORTER" );

    std::thread(
            [this, call, aName, aToolUseId, relay]()
            {
                std::string result;

                try
                {
                    result = DoImport( call.symbol, call.footprint, call.symbolName, call.libraryName,
                                       call.projectPath, call.force );
                }
                catch( const std::exception& e )
                {
                    result = siError( std::string( "Symbol import failed: " ) + e.what() );
                }

                bool success = siSucceeded( result );

                PostToGuiThread(
                        [result, success, call, aName, aToolUseId, relay]()
                        {
                            if( success )
                                siReload( call.libraryName, !call.footprint.empty(), true );

                            relay( { aToolUseId, aName, result, success } );
                        } );
            } )
            .detach();
}


std::string SYMBOL_IMPORTER::DoImport( const std::string& aSymbol, const std::string& aFootprint,
                                       const std::string& aSymbolName, const std::string& aLibraryName,
                                       const std::string& aProjectPath, bool aForce )
{
    std::string symbol = aSymbol;
    std::string footprint = aFootprint;
    symbol.erase( std::remove( symbol.begin(), symbol.end(), '\r' ), symbol.end() );
    footprint.erase( std::remove( footprint.begin(), footprint.end(), '\r' ), footprint.end() );

    if( symbol.find( "(orvil_symbol_lib" ) == std::string::npos && symbol.find( SI_OPENING ) == std::string::npos )
    {
        return siError( "orvil_symbol does not appear to be valid Orvil symbol data. Expected content containing "
                        "(orvil_symbol_lib ...) or (symbol \"...\")." );
    }

    std::string ownName = ExtractSymbolName( symbol );
    std::string name = aSymbolName.empty() ? ownName : aSymbolName;

    if( name.empty() )
    {
        return siError( "Could not determine symbol name from orvil_symbol content. Please provide symbol_name "
                        "explicitly." );
    }

    std::replace( name.begin(), name.end(), '/', '-' );
    size_t first = name.find_first_not_of( " \t\r\n" );

    if( first == std::string::npos )
        return siError( "Symbol name is empty after sanitization. Please provide a valid symbol_name." );

    name = name.substr( first, name.find_last_not_of( " \t\r\n" ) - first + 1 );

    if( !IsUsableLibraryName( aLibraryName ) )
        return siError( UnusableLibraryNameText( aLibraryName ) );

    wxLogInfo( "SYMBOL_IMPORTER: Importing '%s' into library '%s'", wxString::FromUTF8( name ),
               wxString::FromUTF8( aLibraryName ) );

    std::string             elements = ExtractSymbolBlocks( symbol );
    std::vector<std::string> written;

    if( elements.empty() )
    {
        wxLogWarning( "SYMBOL_IMPORTER: ExtractSymbolBlocks returned empty; using raw content" );
        elements = symbol;

        if( !ownName.empty() )
            written.push_back( ownName );
    }
    else
    {
        for( const SI_ELEMENT& element : siElements( symbol ) )
        {
            if( element.end != std::string::npos && element.named )
                written.push_back( element.name );
        }
    }

    // The symbol text is never renamed, so the reported name must be one it holds.
    if( std::find( written.begin(), written.end(), name ) == written.end() )
    {
        std::string own = ownName.empty() && !written.empty() ? written.front() : ownName;

        return siError( "symbol_name '" + name + "' does not name a symbol of orvil_symbol"
                        + ( own.empty() ? std::string() : ", whose symbol is named '" + own + "'" )
                        + ". The symbol text is not renamed: leave symbol_name empty or give the name the text uses." );
    }

    std::vector<std::string> warnings;
    std::string              footprintRef;

    if( !footprint.empty() )
    {
        std::string footprintName = ExtractFootprintName( footprint );

        if( footprintName.empty() )
        {
            footprintName = name;
            wxLogWarning( "SYMBOL_IMPORTER: Could not extract footprint name; using symbol name '%s'",
                          wxString::FromUTF8( name ) );
        }

        if( footprintName.find_first_of( std::string( "/\0", 2 ) ) == std::string::npos && footprintName != "."
            && footprintName != ".." )
        {
            footprintRef = WriteFootprint( footprint, footprintName, aLibraryName, aProjectPath, aForce );
        }

        if( !footprintRef.empty() )
        {
            if( std::string failure = UpdateFpLibTable( aProjectPath, aLibraryName ); !failure.empty() )
                warnings.push_back( "fp-lib-table was not updated: " + failure );

            elements = SetFootprintProperty( elements, footprintRef );
        }
        else
        {
            wxLogWarning( "SYMBOL_IMPORTER: Footprint write failed for '%s'", wxString::FromUTF8( footprintName ) );
        }
    }

    wxFileName file( wxFileName::DirName( wxString::FromUTF8( aProjectPath ) ).GetPath( wxPATH_GET_VOLUME ),
                     wxString::FromUTF8( aLibraryName + ".orvil_sym" ) );
    wxString   path = file.GetFullPath();
    json       result = { { "file_path", path.utf8_string() }, { "lib_id", aLibraryName + ":" + name } };

    if( !footprintRef.empty() )
        result["footprint_lib_id"] = footprintRef;

    wxLogInfo( "SYMBOL_IMPORTER: Symbol output path: %s", path );

    SYMBOL_PLACEMENT placement;

    {
        std::unique_lock<std::mutex> lock = LockLibraryPath( path );
        placement = PlaceSymbolElements( path, name, elements, aForce );
    }

    if( placement.outcome == SYMBOL_PLACEMENT::FAILED )
        return siError( placement.error );

    if( placement.outcome == SYMBOL_PLACEMENT::ALREADY_EXISTS )
    {
        result["status"] = "already_exists";
        result["message"] = "Symbol '" + name + "' already exists in " + aLibraryName
                            + ".orvil_sym. Use force=true to replace.";
    }
    else
    {
        if( placement.replaced )
            wxLogInfo( "SYMBOL_IMPORTER: force=true, replacing '%s'", wxString::FromUTF8( name ) );

        wxLogInfo( "SYMBOL_IMPORTER: Symbol '%s' written successfully", wxString::FromUTF8( name ) );

        if( std::string failure = UpdateSymLibTable( aProjectPath, aLibraryName ); !failure.empty() )
            warnings.push_back( "sym-lib-table was not updated: " + failure );

        result["status"] = "created";
        result["library_name"] = aLibraryName;
        result["symbol_name"] = name;
    }

    if( !warnings.empty() )
        result["warnings"] = warnings;

    return result.dump( 2, ' ', false, json::error_handler_t::replace );
}


std::string SYMBOL_IMPORTER::WriteFootprint( const std::string& aFootprint, const std::string& aFootprintName,
                                             const std::string& aLibraryName, const std::string& aProjectPath,
                                             bool aForce )
{
    wxString folder = wxFileName::DirName( wxString::FromUTF8( aProjectPath ) ).GetPath( wxPATH_GET_VOLUME )
                      + wxS( "/" ) + wxString::FromUTF8( aLibraryName + ".pretty" );
    wxString    path = folder + wxS( "/" ) + wxString::FromUTF8( aFootprintName + ".orvil_mod" );
    std::string reference = aLibraryName + ":" + aFootprintName;

    if( !wxFileName::DirExists( folder ) )
    {
        // Quietly, as another import may make the same folder at the same moment.
        std::error_code ignored;
        std::filesystem::create_directories( std::filesystem::path( folder.utf8_string() ), ignored );
        wxLogInfo( "SYMBOL_IMPORTER: Created directory %s", folder );
    }

    std::unique_lock<std::mutex> lock = LockLibraryPath( path );

    if( !aForce && wxFileName::FileExists( path ) )
    {
        wxLogInfo( "SYMBOL_IMPORTER: Footprint '%s' already exists, reusing", wxString::FromUTF8( aFootprintName ) );
        return reference;
    }

    if( !WriteLibraryText( path, aFootprint ) )
    {
        wxLogWarning( "SYMBOL_IMPORTER: Could not write footprint: %s", path );
        return std::string();
    }

    wxLogInfo( "SYMBOL_IMPORTER: Wrote footprint '%s' to %s", wxString::FromUTF8( aFootprintName ), path );
    return reference;
}


std::string SYMBOL_IMPORTER::ExtractSymbolBlocks( const std::string& aText )
{
    std::string blocks;

    for( const SI_ELEMENT& element : siElements( aText ) )
    {
        if( element.end != std::string::npos )
            blocks += aText.substr( element.start, element.end - element.start ) + "\n";
    }

    return blocks;
}


std::string SYMBOL_IMPORTER::ExtractSymbolName( const std::string& aText )
{
    for( const SI_ELEMENT& element : siElements( aText ) )
    {
        if( !element.named || element.name.empty() )
            return std::string();

        if( !IsSymbolUnitName( element.name ) )
            return element.name;
    }

    return std::string();
}


std::string SYMBOL_IMPORTER::ExtractFootprintName( const std::string& aText )
{
    for( const char* marker : { "(footprint \"", "(module \"" } )
    {
        size_t at = aText.find( marker );

        if( at == std::string::npos )
            continue;

        size_t begin = at + strlen( marker );
        size_t close = aText.find( '"', begin );

        if( close != std::string::npos )
            return aText.substr( begin, close - begin );
    }

    return std::string();
}


std::string SYMBOL_IMPORTER::SetFootprintProperty( const std::string& aElements, const std::string& aReference )
{
    const std::string marker = "(property \"Footprint\" \"";
    size_t            at = aElements.find( marker );

    if( at == std::string::npos )
        return aElements;

    size_t begin = at + marker.size();
    size_t close = siQuotedEnd( aElements, begin );

    if( close == std::string::npos )
        return aElements;

    return aElements.substr( 0, begin ) + EscapeSexprString( aReference ) + aElements.substr( close );
}


namespace
{
std::string siUpdateTable( LIBRARY_TABLE aTable, const std::string& aProjectPath, const std::string& aLibraryName )
{
    bool        added = false;
    std::string failure = RegisterProjectLibrary( aTable, aProjectPath, aLibraryName, &added );
    const char* table = LibraryTableFileName( aTable );

    if( added )
        wxLogInfo( "SYMBOL_IMPORTER: Added '%s' to %s", wxString::FromUTF8( aLibraryName ), table );
    else if( !failure.empty() )
        wxLogWarning( "SYMBOL_IMPORTER: Could not update %s: %s", table, wxString::FromUTF8( failure ) );

    return failure;
}
} // namespace


std::string SYMBOL_IMPORTER::UpdateSymLibTable( const std::string& aProjectPath, const std::string& aLibraryName )
{
    return siUpdateTable( LIBRARY_TABLE::SYMBOL, aProjectPath, aLibraryName );
}


std::string SYMBOL_IMPORTER::UpdateFpLibTable( const std::string& aProjectPath, const std::string& aLibraryName )
{
    return siUpdateTable( LIBRARY_TABLE::FOOTPRINT, aProjectPath, aLibraryName );
}
