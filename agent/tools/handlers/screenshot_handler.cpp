/*
 * Produces a picture in stages that hand each other file paths inside one temporary folder: get an
 * SVG, render it to PNG, crop and scale it, encode it. ExecuteScreenshot checks the input, drives
 * the stages in that order and picks the SVG source: the open editor through the registry's
 * request function, or else the command-line exporter, which needs a file path. The export stages
 * report failure as an empty string and the image stages as false; a failed crop is only logged,
 * while the other failures end the call with an error text. The registry also supplies the project
 * path and the model name that sets the size limit.
 */
#include <tools/handlers/screenshot_handler.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>
#include <wx/base64.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

#include <agent_paths/agent_path_rules.h>
#include <frame_type.h>
#include <process/orvil_cli_util.h>
#include <process/process_util.h>
#include <tools/tool_registry.h>

using nlohmann::json;

namespace
{
// These input members are copied unchanged into the editor request. The command-line exporter does
// not receive them, so they have no effect on a picture made that way.
const char* const SCREENSHOT_VIEW_KEYS[] = { "view",      "layers",     "show_zones",  "show_vias",
                                             "show_pads", "show_tracks", "show_values", "show_references" };

const int SCREENSHOT_TIME_LIMIT = 120;
// Kept apart from ordinary exit codes so that the export methods can return at once, without
// logging a second error after the one in screenshotRunCli.
const int SCREENSHOT_NO_CLI = -1000; ///< no exporter to run


/// Removes the call's folder however the call ends.
struct SCREENSHOT_FOLDER
{
    explicit SCREENSHOT_FOLDER( std::string aDir ) : m_dir( std::move( aDir ) ) {}
    ~SCREENSHOT_FOLDER() { ProcessUtil::RemoveTempDir( wxString::FromUTF8( m_dir ) ); }

    // A copy would remove the folder when it is destroyed, while the original still needs the
    // files in it.
    SCREENSHOT_FOLDER( const SCREENSHOT_FOLDER& ) = delete;
    SCREENSHOT_FOLDER& operator=( const SCREENSHOT_FOLDER& ) = delete;

    std::string m_dir;
};


bool screenshotFileExists( const std::string& aPath )
{
    return !aPath.empty() && wxFileName::FileExists( wxString::FromUTF8( aPath ) );
}


void screenshotMakeFolder( const std::string& aPath )
{
    // The full flag also creates missing parent folders and accepts a folder that already exists.
    wxFileName::Mkdir( wxString::FromUTF8( aPath ), 0777, wxPATH_MKDIR_FULL );
}


/// True when aPath lies in the open project's folder.
bool screenshotInProject( const std::string& aPath )
{
    std::string project = TOOL_REGISTRY::Instance().GetProjectPath();

    // With no open project no file counts as inside it, so a given path goes to the command-line
    // exporter.
    if( project.empty() )
        return false;

    // The error_code overload keeps a failing lookup from throwing. The working folder is passed
    // along with aPath to resolve it.
    std::error_code ec;
    std::string     cwd = std::filesystem::current_path( ec ).string();
    std::string     folder = AGENT_PATHS::ResolveFolder( project );
    std::string     resolved = AGENT_PATHS::Resolve( aPath, cwd );

    // An empty result on either side counts as "not in the project", which selects the exporter
    // rather than the editor.
    return !folder.empty() && !resolved.empty() && AGENT_PATHS::IsWithin( resolved, folder );
}


/// Runs the command-line exporter; its exit code, or SCREENSHOT_NO_CLI when it cannot be found.
int screenshotRunCli( const std::vector<std::string>& aArgs )
{
    std::string cli = OrvilCliUtil::GetOrvilCliPath();

    if( cli.empty() )
    {
        wxLogError( wxS( "SCREENSHOT: orvil-cli not found" ) );
        return SCREENSHOT_NO_CLI;
    }

    std::string out;
    std::string err;
    int         code = ProcessUtil::RunCommand( cli, aArgs, out, err, SCREENSHOT_TIME_LIMIT );

    // Text on stderr is only logged; success is judged by the exit code, which the callers test.
    if( !err.empty() )
        wxLogWarning( wxS( "SCREENSHOT: orvil-cli stderr: %s" ), wxString::FromUTF8( err ) );

    return code;
}
} // namespace


bool IsSafeForShell( const std::string& aText )
{
    static const std::string refused = "`$\\\"!#&|;(){}[]<>?*~\n\r";
    return aText.find_first_of( refused ) == std::string::npos;
}


SCREENSHOT_HANDLER::~SCREENSHOT_HANDLER() = default;


std::string SCREENSHOT_HANDLER::Execute( const std::string& aName, const json& aInput )
{
    if( aName != "screenshot" )
        return "Error: Unknown tool: " + aName;

    return ExecuteScreenshot( aInput );
}


std::string SCREENSHOT_HANDLER::GetDescription( const std::string& aName, const json& aInput ) const
{
    // Unlike ExecuteScreenshot, this lets the JSON library's type error through when aInput is not
    // an object or file_path is not a string.
    std::string path = aInput.value( "file_path", std::string() );

    if( path.empty() )
        return "Taking screenshot of current view";

    return "Taking screenshot of " + std::string( wxFileName( wxString::FromUTF8( path ) ).GetFullName().utf8_str() );
}


std::string SCREENSHOT_HANDLER::ExecuteScreenshot( const json& aInput )
{
    if( !aInput.is_object() )
        return "Error: The tool input must be a JSON object";

    std::string path;

    // A null file_path is treated like an absent or empty one: the current view is pictured.
    if( auto it = aInput.find( "file_path" ); it != aInput.end() && !it->is_null() )
    {
        if( !it->is_string() )
            return "Error: file_path must be a string";

        path = it->get<std::string>();
    }

    // Without a path this stays true, so the schematic editor is asked first. With a path the
    // extension decides.
    bool schematic = true;

    if( !path.empty() )
    {
        wxLogInfo( wxS( "SCREENSHOT: Processing %s" ), wxString::FromUTF8( path ) );

        if( !IsSafeForShell( path ) )
            return "Error: file_path contains characters that are not allowed";

        if( !screenshotFileExists( path ) )
            return "Error: File not found: " + path;

        // Lower-casing lets "BOARD.ORVIL_PCB" pass as a board.
        std::string extension = wxFileName( wxString::FromUTF8( path ) ).GetExt().Lower().utf8_string();

        if( extension != "orvil_sch" && extension != "orvil_pcb" )
            return "Error: Unsupported file type '" + extension + "'. Expected .orvil_sch or .orvil_pcb";

        schematic = extension == "orvil_sch";
    }
    else
    {
        wxLogInfo( wxS( "SCREENSHOT: No file_path provided, will screenshot current view" ) );
    }

    std::string dir = ProcessUtil::MakeTempDir( "nuv_screenshot_" );

    if( dir.empty() )
        return "Error: Failed to create temporary directory";

    // Created only once dir is known to be non-empty. From here on each return deletes the folder,
    // so the picture must be encoded into the result before leaving.
    SCREENSHOT_FOLDER folder( dir );

    // Starts as JSON null and becomes an object with the first key copied. If no key is present it
    // stays null, and ExportViaIpc then leaves view_config out.
    json viewConfig;

    for( const char* key : SCREENSHOT_VIEW_KEYS )
    {
        if( aInput.contains( key ) )
            viewConfig[key] = aInput[key];
    }

    // The replace handler substitutes invalid UTF-8; the default one would throw, and this method
    // must report failures as text.
    wxLogInfo( wxS( "SCREENSHOT: viewConfig = %s" ),
               wxString::FromUTF8( viewConfig.dump( -1, ' ', false, json::error_handler_t::replace ) ) );

    std::string svg;
    std::string fileName = path.empty() ? std::string()
                                        : wxFileName( wxString::FromUTF8( path ) ).GetFullName().utf8_string();

    // The editor knows its design by file name only: a file outside the project would be
    // pictured as the editor's own design of that name.
    bool useEditor = path.empty() || screenshotInProject( path );

    if( !useEditor )
        wxLogInfo( wxS( "SCREENSHOT: %s is outside the open project, using orvil-cli" ), wxString::FromUTF8( path ) );

    if( useEditor && TOOL_REGISTRY::Instance().GetSendRequest() )
    {
        svg = ExportViaIpc( schematic, dir, fileName, viewConfig );

        // Only the current view may switch editors, since a given file's extension has already
        // fixed its kind. Clearing the flag matters beyond this request: it later selects the
        // background colour and the label.
        if( svg.empty() && path.empty() && schematic )
        {
            wxLogInfo( wxS( "SCREENSHOT: Schematic IPC failed for current view, trying PCB" ) );
            schematic = false;
            svg = ExportViaIpc( false, dir, std::string(), viewConfig );
        }

        if( svg.empty() )
            wxLogWarning( wxS( "SCREENSHOT: IPC export failed, falling back to orvil-cli" ) );
    }

    if( svg.empty() )
    {
        // The exporter needs a design file, so there is no fallback for the current view.
        if( path.empty() )
            return "Error: Failed to export current view. Is a schematic or PCB editor open?";

        svg = schematic ? ExportSchematicSvg( path, dir ) : ExportPcbSvg( path, dir );

        if( svg.empty() )
            return "Error: Failed to export SVG from " + path;
    }

    std::string png = dir + "/screenshot.png";

    if( !ConvertSvgToPng( svg, png ) )
        return "Error: Failed to convert SVG to PNG";

    // The colour has to match the background of the rendered kind, because CropAndResize uses it
    // both to fill transparent areas and to tell content from empty space.
    bool cropped = schematic ? CropAndResize( png, 245, 244, 239 ) : CropAndResize( png, 0, 16, 35 );

    if( !cropped )
        wxLogWarning( wxS( "SCREENSHOT: Crop and resize failed, using original image" ) );

    std::string data = ReadFileAsBase64( png );

    if( data.empty() )
        return "Error: Failed to read and encode PNG file";

    wxLogInfo( wxS( "SCREENSHOT: Success, base64 length=%zu" ), data.size() );

    // When the current view came from the board editor after the schematic one failed, the flag is
    // already false and the label says PCB.
    std::string label = !fileName.empty() ? fileName : schematic ? "current schematic sheet" : "current PCB view";
    json        result = { { "text", "Screenshot of " + label },
                           { "image", { { "media_type", "image/png" }, { "base64", data } } } };
    return result.dump( -1, ' ', false, json::error_handler_t::replace );
}


std::string SCREENSHOT_HANDLER::ExportViaIpc( bool aSchematic, const std::string& aTempDir,
                                              const std::string& aSheetFile, const json& aViewConfig )
{
    std::string outDir = aTempDir + "/svg_out";
    screenshotMakeFolder( outDir );

    int  frame = aSchematic ? FRAME_SCH : FRAME_PCB_EDITOR;
    json request = { { "type", "export_screenshot" }, { "output_dir", outDir } };

    // Leaving sheet_file out is how a request for the current view differs from one for a named
    // design.
    if( !aSheetFile.empty() )
        request["sheet_file"] = aSheetFile;

    if( !aViewConfig.is_null() && !aViewConfig.empty() )
        request["view_config"] = aViewConfig;

    wxLogInfo( wxS( "SCREENSHOT: Requesting in-memory export via IPC (frame=%d, file=%s)" ), frame,
               aSheetFile.empty() ? wxString( wxS( "current" ) ) : wxString::FromUTF8( aSheetFile ) );

    std::string reply = TOOL_REGISTRY::Instance().SendRequest(
            frame, request.dump( -1, ' ', false, json::error_handler_t::replace ) );

    if( reply.empty() )
    {
        wxLogError( wxS( "SCREENSHOT: IPC export returned empty response" ) );
        return std::string();
    }

    // With exceptions off, a bad reply becomes a discarded value that can be logged and turned
    // into a failure.
    json parsed = json::parse( reply, nullptr, false );

    if( parsed.is_discarded() )
    {
        wxLogError( wxS( "SCREENSHOT: IPC export response is not valid JSON: %s" ), wxString::FromUTF8( reply ) );
        return std::string();
    }

    if( !parsed.is_object() )
    {
        wxLogError( wxS( "SCREENSHOT: IPC export response is not a JSON object: %s" ), wxString::FromUTF8( reply ) );
        return std::string();
    }

    auto success = parsed.find( "success" );

    // A missing member, a non-boolean and false all count as failure. The type test comes first
    // because get<bool>() throws on other types.
    if( success == parsed.end() || !success->is_boolean() || !success->get<bool>() )
    {
        wxLogError( wxS( "SCREENSHOT: IPC export reported failure" ) );
        return std::string();
    }

    std::string svg;

    if( auto it = parsed.find( "svg_path" ); it != parsed.end() && it->is_string() )
        svg = it->get<std::string>();

    // The reply's word is not enough: the file must exist. If svg_path was absent, svg is still
    // empty, the test fails and the error below is logged.
    if( screenshotFileExists( svg ) )
    {
        wxLogInfo( wxS( "SCREENSHOT: IPC export succeeded: %s" ), wxString::FromUTF8( svg ) );
        return svg;
    }

    wxLogError( wxS( "SCREENSHOT: IPC export SVG not found at: %s" ), wxString::FromUTF8( svg ) );
    return std::string();
}


std::string SCREENSHOT_HANDLER::ExportPcbSvg( const std::string& aBoardPath, const std::string& aTempDir )
{
    std::string output = aTempDir + "/pcb.svg";
    int         code = screenshotRunCli( { "pcb", "export", "svg", "--exclude-drawing-sheet", "--fit-page-to-board",
                                           "--theme", "_builtin_default", "--layers",
                                           "F.Cu,B.Cu,F.Silkscreen,B.Silkscreen,Edge.Cuts", "-o", output,
                                           aBoardPath } );

    if( code == SCREENSHOT_NO_CLI )
        return std::string();

    if( code != 0 )
    {
        wxLogError( wxS( "SCREENSHOT: orvil-cli pcb export failed (exit %d)" ), code );
        return std::string();
    }

    // Exit code 0 alone does not count as success; the file must be there as well.
    if( screenshotFileExists( output ) )
        return output;

    wxLogError( wxS( "SCREENSHOT: PCB SVG not found at: %s" ), wxString::FromUTF8( output ) );
    return std::string();
}


std::string SCREENSHOT_HANDLER::ExportSchematicSvg( const std::string& aSchematicPath, const std::string& aTempDir )
{
    std::string outDir = aTempDir + "/svg_out";
    screenshotMakeFolder( outDir );

    // Here the output argument is a folder, unlike the board export, so the SVG's name is not
    // known beforehand and has to be found by listing the folder.
    int code = screenshotRunCli( { "sch", "export", "svg", "--exclude-drawing-sheet", "--theme", "_builtin_default",
                                   "-o", outDir, aSchematicPath } );

    if( code == SCREENSHOT_NO_CLI )
        return std::string();

    if( code != 0 )
    {
        wxLogError( wxS( "SCREENSHOT: orvil-cli sch export failed (exit %d)" ), code );
        return std::string();
    }

    wxDir listing;

    {
        // Silences the wxWidgets messages of a failed Open. The block ends the silence so that the
        // error logged further down still appears.
        wxLogNull quiet;

        if( !listing.Open( wxString::FromUTF8( outDir ) ) )
            return std::string();
    }

    wxString name;

    // Takes the first match only; other SVG files in the folder are ignored. The listing gives a
    // bare name, so the folder is put back in front.
    if( listing.GetFirst( &name, wxS( "*.svg" ), wxDIR_FILES ) )
        return outDir + "/" + name.utf8_string();

    wxLogError( wxS( "SCREENSHOT: No SVG files found in output directory" ) );
    return std::string();
}


bool SCREENSHOT_HANDLER::ConvertSvgToPng( const std::string& aSvgPath, const std::string& aPngPath )
{
    std::string out;
    std::string err;
    // Width and height are upper bounds here: a drawing twice as wide as high becomes 4096 by
    // 2048. Rendering this large leaves detail for small content once CropAndResize has cut the
    // empty space away.
    int         code = ProcessUtil::RunCommand( "rsvg-convert",
                                                { "-w", "4096", "-h", "4096", "--keep-aspect-ratio", "-o", aPngPath,
                                                  aSvgPath },
                                                out, err, SCREENSHOT_TIME_LIMIT );

    if( !err.empty() )
        wxLogWarning( wxS( "SCREENSHOT: SVG convert stderr: %s" ), wxString::FromUTF8( err ) );

    if( code != 0 )
    {
        wxLogError( wxS( "SCREENSHOT: SVG to PNG conversion failed (exit %d)" ), code );
        return false;
    }

    return screenshotFileExists( aPngPath );
}


bool SCREENSHOT_HANDLER::CropAndResize( const std::string& aPngPath, int aRed, int aGreen, int aBlue )
{
    // wxImage cannot load or save PNG without a registered handler. The test avoids registering it
    // again on each call; wxImage owns the handler once it is added.
    if( !wxImage::FindHandler( wxBITMAP_TYPE_PNG ) )
        wxImage::AddHandler( new wxPNGHandler );

    wxImage image;

    {
        wxLogNull quiet;

        if( !image.LoadFile( wxString::FromUTF8( aPngPath ), wxBITMAP_TYPE_PNG ) )
        {
            image = wxImage();
        }
    }

    if( !image.IsOk() )
    {
        wxLogError( wxS( "SCREENSHOT: Failed to load PNG for cropping" ) );
        return false;
    }

    int width = image.GetWidth();
    int height = image.GetHeight();
    wxLogInfo( wxS( "SCREENSHOT: Using background color RGB(%d, %d, %d)" ), aRed, aGreen, aBlue );

    // Points into the image's own buffer, so the blending below changes the image itself. It must
    // not be used after the crop replaces the image.
    unsigned char* rgb = image.GetData();

    if( image.HasAlpha() )
    {
        const unsigned char* alpha = image.GetAlpha();
        const int            background[3] = { aRed, aGreen, aBlue };

        for( size_t i = 0; i < static_cast<size_t>( width ) * height; ++i )
        {
            // Blends each pixel over the background. For a background channel of 245, a black
            // pixel with alpha 128 gives 0 + 0.498 * 245, cut to 122; alpha 0 gives exactly 245,
            // so transparent areas count as empty in the scan below.
            float a = alpha[i] / 255.0f;

            for( int c = 0; c < 3; ++c )
                rgb[i * 3 + c] = static_cast<unsigned char>( rgb[i * 3 + c] * a + ( 1.0f - a ) * background[c] );
        }

        image.ClearAlpha();
    }

    // The bounds start inverted so that the first content pixel sets all four. If there is none,
    // maxX and maxY stay -1, which marks the picture as blank.
    int minX = width;
    int maxX = -1;
    int minY = height;
    int maxY = -1;

    for( int y = 0; y < height; ++y )
    {
        for( int x = 0; x < width; ++x )
        {
            const unsigned char* p = rgb + ( static_cast<size_t>( y ) * width + x ) * 3;

            // One channel differing by more than 5 is enough to make a pixel content. With a
            // background red of 245, a red of 240 is still background and 239 is content.
            if( std::abs( p[0] - aRed ) > 5 || std::abs( p[1] - aGreen ) > 5 || std::abs( p[2] - aBlue ) > 5 )
            {
                minX = std::min( minX, x );
                maxX = std::max( maxX, x );
                minY = std::min( minY, y );
                maxY = std::max( maxY, y );
            }
        }
    }

    const std::string& model = TOOL_REGISTRY::Instance().m_model;
    int                maxDim = 1568;

    // A substring match on the model name, with a dot or a hyphen: a name containing "4-7" raises
    // the longest side allowed from 1568 to 2576 pixels.
    for( const char* marker : { "4.7", "4-7", "4.8", "4-8" } )
    {
        if( model.find( marker ) != std::string::npos )
            maxDim = 2576;
    }

    bool content = maxX >= 0 && maxY >= 0;

    if( content )
    {
        int contentW = maxX - minX + 1;
        int contentH = maxY - minY + 1;
        // A margin of one twentieth of the content, but at least 10 pixels: 219 wide gives 10, 220
        // gives 11 and 400 gives 20.
        int marginX = contentW <= 219 ? 10 : contentW / 20;
        int marginY = contentH <= 219 ? 10 : contentH / 20;
        int x0 = std::max( 0, minX - marginX );
        int y0 = std::max( 0, minY - marginY );
        // The size is not reduced when the start is clamped to 0. Content 100 wide starting at x =
        // 5 gives x0 = 0 and a crop of 120, so 5 pixels remain on the left and 15 on the right.
        // The second bound keeps the rectangle inside the image.
        int cropW = std::min( contentW + 2 * marginX, width - x0 );
        int cropH = std::min( contentH + 2 * marginY, height - y0 );

        if( x0 != 0 || y0 != 0 || cropW != width || cropH != height )
        {
            image = image.GetSubImage( wxRect( x0, y0, cropW, cropH ) );
            // The scaling below works from these, so they must follow the crop.
            width = cropW;
            height = cropH;
        }
    }

    int croppedW = width;
    int croppedH = height;

    if( std::max( width, height ) > maxDim )
    {
        // Taking the smaller ratio keeps both sides within the limit and the proportions
        // unchanged: 3136 by 1568 with a limit of 1568 gives 0.5, so 1568 by 784. Smaller pictures
        // are never enlarged.
        double scale = std::min( static_cast<double>( maxDim ) / width, static_cast<double>( maxDim ) / height );
        image.Rescale( static_cast<int>( width * scale ), static_cast<int>( height * scale ), wxIMAGE_QUALITY_HIGH );
    }

    // A blank picture skips the crop but is still scaled and saved, so only this message depends
    // on content.
    if( content )
    {
        wxLogInfo( wxS( "SCREENSHOT: Cropped %dx%d -> %dx%d (maxDim=%d)" ), croppedW, croppedH, image.GetWidth(),
                   image.GetHeight(), maxDim );
    }

    // Silences the library's own messages; the caller logs a warning when the result is false.
    wxLogNull quiet;
    return image.SaveFile( wxString::FromUTF8( aPngPath ), wxBITMAP_TYPE_PNG );
}


std::string SCREENSHOT_HANDLER::ReadFileAsBase64( const std::string& aPath )
{
    // Opening at the end makes tellg() give the file size.
    std::ifstream in( aPath, std::ios::binary | std::ios::ate );

    if( !in )
        return std::string();

    std::streamoff size = in.tellg();

    // Covers an empty file as well as the -1 that tellg() returns on failure, which must not reach
    // the conversion to size_t.
    if( size < 1 )
        return std::string();

    std::vector<char> bytes( static_cast<size_t>( size ) );
    // Reading has to start from the beginning again, since the file was opened at its end. A short
    // read counts as failure, so a partly read picture is not returned.
    in.seekg( 0 );

    if( !in.read( bytes.data(), size ) )
        return std::string();

    return std::string( wxBase64Encode( bytes.data(), bytes.size() ).utf8_str() );
}
