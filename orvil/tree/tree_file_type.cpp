#include "tree_file_type.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <wx/regex.h>

#include <file_ext.h>


wxString TreeFileTypeExtension( TREE_FILE_TYPE aType )
{
    const std::string* ext = nullptr;

    switch( aType )
    {
    case TREE_FILE_TYPE::LEGACY_PROJECT:       ext = &FILEEXT::LegacyProjectFileExtension; break;
    case TREE_FILE_TYPE::PROJECT:              ext = &FILEEXT::ProjectFileExtension; break;
    case TREE_FILE_TYPE::LEGACY_SCHEMATIC:     ext = &FILEEXT::LegacySchematicFileExtension; break;
    case TREE_FILE_TYPE::SCHEMATIC:            ext = &FILEEXT::OrvilSchematicFileExtension; break;
    case TREE_FILE_TYPE::LEGACY_PCB:           ext = &FILEEXT::LegacyPcbFileExtension; break;
    case TREE_FILE_TYPE::PCB:                  ext = &FILEEXT::OrvilPcbFileExtension; break;
    case TREE_FILE_TYPE::GERBER:               ext = &FILEEXT::GerberFileExtensionsRegex; break;
    case TREE_FILE_TYPE::GERBER_JOB:           ext = &FILEEXT::GerberJobFileExtension; break;
    case TREE_FILE_TYPE::HTML:                 ext = &FILEEXT::HtmlFileExtension; break;
    case TREE_FILE_TYPE::PDF:                  ext = &FILEEXT::PdfFileExtension; break;
    case TREE_FILE_TYPE::TEXT:                 ext = &FILEEXT::TextFileExtension; break;
    case TREE_FILE_TYPE::MARKDOWN:             ext = &FILEEXT::MarkdownFileExtension; break;
    case TREE_FILE_TYPE::NETLIST:              ext = &FILEEXT::NetlistFileExtension; break;
    case TREE_FILE_TYPE::SPICE_NETLIST:        ext = &FILEEXT::SpiceFileExtension; break;
    case TREE_FILE_TYPE::FOOTPRINT_ASSIGNMENT: ext = &FILEEXT::FootprintAssignmentFileExtension; break;
    case TREE_FILE_TYPE::REPORT:               ext = &FILEEXT::ReportFileExtension; break;
    case TREE_FILE_TYPE::FOOTPRINT_PLACE:      ext = &FILEEXT::FootprintPlaceFileExtension; break;
    case TREE_FILE_TYPE::DRILL:                ext = &FILEEXT::DrillFileExtension; break;
    case TREE_FILE_TYPE::DRILL_NC:             return wxS( "nc" );
    case TREE_FILE_TYPE::DRILL_XNC:            return wxS( "xnc" );
    case TREE_FILE_TYPE::SVG:                  ext = &FILEEXT::SVGFileExtension; break;
    case TREE_FILE_TYPE::CSV:                  ext = &FILEEXT::CsvFileExtension; break;
    case TREE_FILE_TYPE::DRAWING_SHEET:        ext = &FILEEXT::DrawingSheetFileExtension; break;
    case TREE_FILE_TYPE::FOOTPRINT:            ext = &FILEEXT::OrvilFootprintFileExtension; break;
    case TREE_FILE_TYPE::LEGACY_SYMBOL_LIB:    ext = &FILEEXT::LegacySymbolLibFileExtension; break;
    case TREE_FILE_TYPE::SYMBOL_LIB:           ext = &FILEEXT::OrvilSymbolLibFileExtension; break;
    case TREE_FILE_TYPE::DESIGN_RULES:         ext = &FILEEXT::DesignRulesFileExtension; break;
    case TREE_FILE_TYPE::ARCHIVE:              ext = &FILEEXT::ArchiveFileExtension; break;
    case TREE_FILE_TYPE::JOBSET:               ext = &FILEEXT::OrvilJobsetFileExtension; break;
    case TREE_FILE_TYPE::MULTI_BOARD_SCHEMATIC: ext = &FILEEXT::MbsFileExtension; break;
    default: break;
    }

    return ext ? wxString::FromUTF8( *ext ) : wxString();
}


namespace
{
/// Whether aExt matches aPattern, remembered per extension: a project holds few of them.
bool isGerberExtension( const wxString& aExt, const wxRegEx& aPattern )
{
    static std::mutex               mutex;
    static std::map<wxString, bool> known;

    std::lock_guard<std::mutex> lock( mutex );
    auto                        it = known.find( aExt );

    if( it != known.end() )
        return it->second;

    bool matches = aPattern.IsValid() && aPattern.Matches( aExt );

    if( known.size() < 1000 )
        known[aExt] = matches;

    return matches;
}
} // namespace


namespace
{
/// Each kind's "." + lower-case extension, made once (the Gerber pattern is left empty).
const std::vector<std::pair<TREE_FILE_TYPE, wxString>>& lowerExtensionTable()
{
    static const std::vector<std::pair<TREE_FILE_TYPE, wxString>> table = []()
    {
        std::vector<std::pair<TREE_FILE_TYPE, wxString>> kinds;

        for( int kind = 1; kind <= static_cast<int>( TREE_FILE_TYPE::MULTI_BOARD_SCHEMATIC ); ++kind )
        {
            TREE_FILE_TYPE type = static_cast<TREE_FILE_TYPE>( kind );
            wxString       ext = TreeFileTypeExtension( type );

            if( type == TREE_FILE_TYPE::GERBER )
                kinds.emplace_back( type, wxString() );
            else if( !ext.IsEmpty() )
                kinds.emplace_back( type, wxS( "." ) + ext.Lower() );
        }

        return kinds;
    }();

    return table;
}
} // namespace


TREE_FILE_TYPE TreeFileTypeOf( const wxString& aPath )
{
    // The extensions are plain text but for the Gerber pattern, which holds no dot: comparing the
    // path's end, and matching its last extension against that pattern, equals matching
    // "^.*\\.<extension>$" without regard to case against the whole path.
    static const wxRegEx gerber( wxS( "^(" ) + TreeFileTypeExtension( TREE_FILE_TYPE::GERBER ) + wxS( ")$" ),
                                 wxRE_EXTENDED | wxRE_ICASE );

    size_t dot = aPath.rfind( '.' );

    if( dot == wxString::npos )
        return TREE_FILE_TYPE::OTHER;

    // Every extension is shorter than this; only the path's end is compared.
    constexpr size_t tailLength = 40;
    size_t           from = aPath.length() > tailLength ? aPath.length() - tailLength : 0;
    wxString         lower = aPath.Mid( from ).Lower();

    for( const auto& [type, ext] : lowerExtensionTable() )
    {
        if( type == TREE_FILE_TYPE::GERBER )
        {
            if( isGerberExtension( aPath.Mid( dot + 1 ).Lower(), gerber ) )
                return type;

            continue;
        }

        if( lower.EndsWith( ext ) )
            return type;
    }

    return TREE_FILE_TYPE::OTHER;
}
