#include <orvil_file_renderer.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <wx/filename.h>
#include <wx/log.h>

#include <process/orvil_cli_util.h>
#include <process/process_util.h>
#include <sexpr.h>
#include <sexpr_parser.h>

using json = nlohmann::json;

namespace
{
const std::set<std::string>& schematicTypes()
{
    static const std::set<std::string> types = { "symbol", "wire", "junction", "no_connect", "bus",
                                                 "bus_entry", "label", "global_label",
                                                 "hierarchical_label", "text", "text_box", "sheet",
                                                 "image" };
    return types;
}


const std::set<std::string>& boardTypes()
{
    static const std::set<std::string> types = { "footprint", "segment", "arc", "via", "zone",
                                                 "gr_line", "gr_arc", "gr_circle", "gr_rect",
                                                 "gr_poly", "gr_text", "dimension" };
    return types;
}


/// A list of at least aMin children whose first child is a symbol.
bool isTagged( const SEXPR::SEXPR& aNode, size_t aMin )
{
    return aNode.IsList() && aNode.GetChildCount() >= aMin && aNode.GetChild( 0 )->IsSymbol();
}


/// A coordinate of an "at" child; anything but a number leaves aValue as it was.
void readCoordinate( const SEXPR::SEXPR& aNode, float& aValue )
{
    if( aNode.IsDouble() )
        aValue = static_cast<float>( aNode.GetDouble() );
    else if( aNode.IsInteger() )
        aValue = static_cast<float>( aNode.GetInt() );
}


json changedItem( const std::string& aUuid, const char* aChange, const ORVIL_FILE_RENDERER::ItemInfo& aItem )
{
    return json{ { "uuid", aUuid },
                 { "changeType", aChange },
                 { "itemType", aItem.type },
                 { "x", static_cast<double>( aItem.x ) },
                 { "y", static_cast<double>( aItem.y ) } };
}


/// Removes the folder when the export ends, whichever way.
struct TEMP_DIR_GUARD
{
    std::string m_path;
    ~TEMP_DIR_GUARD() { ProcessUtil::RemoveTempDir( wxString::FromUTF8( m_path ) ); }
};


/// The first regular, non-hidden "*.svg" file the listing of aFolder yields, or "".
std::string firstSvgIn( const std::string& aFolder )
{
    namespace fs = std::filesystem;
    std::error_code ec;

    for( fs::directory_iterator it( aFolder, ec ), end; !ec && it != end; it.increment( ec ) )
    {
        std::string    name = it->path().filename().string();
        std::error_code typeEc;

        if( name.empty() || name[0] == '.' || name.size() < 4 || name.compare( name.size() - 4, 4, ".svg" ) != 0 )
            continue;

        if( it->is_regular_file( typeEc ) )
            return aFolder + "/" + name;
    }

    return std::string();
}


/// The whole file, or "" when it is empty or cannot be read.
std::string readWholeFile( const std::string& aPath )
{
    std::ifstream in( aPath, std::ios::binary | std::ios::ate );

    if( !in )
        return std::string();

    std::streamoff size = in.tellg();

    if( size < 1 )
        return std::string();

    std::string data( static_cast<size_t>( size ), '\0' );
    in.seekg( 0 );
    in.read( data.data(), size );
    data.resize( static_cast<size_t>( in.gcount() ) );
    return data;
}
} // namespace


ORVIL_FILE_RENDERER::ITEM_MAP ORVIL_FILE_RENDERER::ExtractItems( const std::string& aText,
                                                                const std::set<std::string>& aTypes )
{
    ITEM_MAP items;

    if( aText.empty() )
        return items;

    std::unique_ptr<SEXPR::SEXPR> root;

    try
    {
        SEXPR::SEXPR_PARSER parser;
        root = parser.Parse( aText );
    }
    catch( const std::exception& e )
    {
        wxLogError( wxS( "RENDERER: S-expression parse error: %s" ), wxString::FromUTF8( e.what() ) );
        return items;
    }

    if( !root || !root->IsList() )
        return items;

    const SEXPR::SEXPR_VECTOR& children = root->GetChildren();

    for( size_t i = 1; i < children.size(); ++i )
    {
        const SEXPR::SEXPR& candidate = *children[i];

        if( !isTagged( candidate, 1 ) || !aTypes.count( candidate.GetChild( 0 )->GetSymbol() ) )
            continue;

        ItemInfo    info;
        std::string uuid;
        info.type = candidate.GetChild( 0 )->GetSymbol();

        const SEXPR::SEXPR_VECTOR& fields = candidate.GetChildren();

        for( size_t j = 1; j < fields.size(); ++j )
        {
            const SEXPR::SEXPR& field = *fields[j];

            if( !isTagged( field, 2 ) )
                continue;

            const std::string& tag = field.GetChild( 0 )->GetSymbol();

            if( tag == "uuid" )
            {
                const SEXPR::SEXPR& value = *field.GetChild( 1 );

                if( value.IsString() )
                    uuid = value.GetString();
                else if( value.IsSymbol() )
                    uuid = value.GetSymbol();
            }
            else if( tag == "at" && field.GetChildCount() >= 3 )
            {
                readCoordinate( *field.GetChild( 1 ), info.x );
                readCoordinate( *field.GetChild( 2 ), info.y );
            }
        }

        if( uuid.empty() || items.count( uuid ) )
            continue;

        info.canonical = candidate.Format( 0 );
        items.emplace( std::move( uuid ), std::move( info ) );
    }

    return items;
}


json ORVIL_FILE_RENDERER::GetVisualDiff( const std::string& aOld, const std::string& aNew, const std::string& aPath )
{
    wxString ext = wxFileName( wxString::FromUTF8( aPath ) ).GetExt().Lower();
    bool     isSch = false;
    const std::set<std::string>* types = nullptr;

    if( ext == wxS( "orvil_sch" ) )
    {
        types = &schematicTypes();
        isSch = true;
    }
    else if( ext == wxS( "orvil_pcb" ) )
    {
        types = &boardTypes();
    }
    else
    {
        return json{ { "success", false }, { "error", "Unsupported file type: " + aPath } };
    }

    wxLogDebug( wxS( "RENDERER: Extracting items from old content (%zu bytes)" ), aOld.size() );
    ITEM_MAP oldItems = ExtractItems( aOld, *types );
    wxLogDebug( wxS( "RENDERER: Extracting items from new content (%zu bytes)" ), aNew.size() );
    ITEM_MAP newItems = ExtractItems( aNew, *types );
    wxLogDebug( wxS( "RENDERER: old=%zu items, new=%zu items" ), oldItems.size(), newItems.size() );

    json changed = json::array();

    for( const auto& [uuid, item] : newItems )
    {
        auto old = oldItems.find( uuid );

        if( old == oldItems.end() )
            changed.push_back( changedItem( uuid, "added", item ) );
        else if( old->second.canonical != item.canonical )
            changed.push_back( changedItem( uuid, "modified", item ) );
    }

    for( const auto& [uuid, item] : oldItems )
    {
        if( !newItems.count( uuid ) )
            changed.push_back( changedItem( uuid, "deleted", item ) );
    }

    wxLogDebug( wxString::FromUTF8( "RENDERER: %zu changed items; exporting SVGs\u2026" ), changed.size() );

    std::string beforeSvg = aOld.empty() ? std::string() : ExportToSvg( aOld, isSch );
    std::string afterSvg = aNew.empty() ? std::string() : ExportToSvg( aNew, isSch );

    wxLogDebug( wxS( "RENDERER: beforeSvg=%zu bytes, afterSvg=%zu bytes" ), beforeSvg.size(), afterSvg.size() );

    return json{ { "success", true },
                 { "fileIsNew", aOld.empty() },
                 { "beforeSvg", std::move( beforeSvg ) },
                 { "afterSvg", std::move( afterSvg ) },
                 { "changedItems", std::move( changed ) },
                 { "isSch", isSch } };
}


std::string ORVIL_FILE_RENDERER::GetCliPrefix()
{
    if( m_cliPrefix.empty() )
        m_cliPrefix = OrvilCliUtil::GetOrvilCliPath();

    return m_cliPrefix;
}


std::string ORVIL_FILE_RENDERER::ExportToSvg( const std::string& aContent, bool aIsSch )
{
    const char* kind = aIsSch ? "sch" : "pcb";
    std::string exporter = GetCliPrefix();

    if( exporter.empty() )
    {
        wxLogWarning( wxString::FromUTF8( "RENDERER: orvil-cli not available \u2014 SVG export skipped" ) );
        return std::string();
    }

    std::string dir = ProcessUtil::MakeTempDir( "nuv_vcs_" );

    if( dir.empty() )
    {
        wxLogError( wxS( "RENDERER: Failed to create temp dir" ) );
        return std::string();
    }

    TEMP_DIR_GUARD guard{ dir };
    std::string    input = dir + "/diff_input" + ( aIsSch ? ".orvil_sch" : ".orvil_pcb" );

    {
        std::ofstream out( input, std::ios::binary | std::ios::trunc );

        if( out )
        {
            out.write( aContent.data(), static_cast<std::streamsize>( aContent.size() ) );
            out.close();
        }

        // A short write would have the exporter draw a truncated file.
        if( !out )
        {
            wxLogError( wxS( "RENDERER: Failed to write temp file" ) );
            return std::string();
        }
    }

    std::string              output;
    std::vector<std::string> args;

    if( aIsSch )
    {
        output = dir + "/svg_out";
        mkdir( output.c_str(), 0777 );
        args = { "sch", "export", "svg", "--exclude-drawing-sheet", "--no-background-color",
                 "--theme", "_builtin_default", "-o", output, input };
    }
    else
    {
        output = dir + "/diff_out.svg";
        args = { "pcb", "export", "svg", "--exclude-drawing-sheet", "--fit-page-to-board",
                 "--theme", "_builtin_default",
                 "--layers", "F.Cu,B.Cu,F.Silkscreen,B.Silkscreen,Edge.Cuts", "-o", output, input };
    }

    std::string stdOut;
    std::string stdErr;
    int status = ProcessUtil::RunCommand( exporter, args, stdOut, stdErr, m_exportTimeLimit );

    if( !stdErr.empty() )
        wxLogDebug( wxS( "RENDERER: %s export stderr: %s" ), kind, wxString::FromUTF8( stdErr ) );

    if( status != 0 )
    {
        wxLogError( wxS( "RENDERER: orvil-cli %s export failed (exit %d)" ), kind, status );
        return std::string();
    }

    std::string picture = aIsSch ? firstSvgIn( output ) : output;
    std::error_code ec;

    if( !picture.empty() && std::filesystem::exists( picture, ec ) )
        return readWholeFile( picture );

    wxLogError( wxS( "RENDERER: SVG output file not found at: %s" ), wxString::FromUTF8( picture ) );
    return std::string();
}
