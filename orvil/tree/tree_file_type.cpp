#include "tree_file_type.h"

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


TREE_FILE_TYPE TreeFileTypeOf( const wxString& aPath )
{
    for( int kind = 1; kind <= static_cast<int>( TREE_FILE_TYPE::MULTI_BOARD_SCHEMATIC ); ++kind )
    {
        wxString ext = TreeFileTypeExtension( static_cast<TREE_FILE_TYPE>( kind ) );

        if( ext.IsEmpty() )
            continue;

        wxRegEx pattern( wxS( "^.*\\." ) + ext + wxS( "$" ), wxRE_EXTENDED | wxRE_ICASE );

        if( pattern.IsValid() && pattern.Matches( aPath ) )
            return static_cast<TREE_FILE_TYPE>( kind );
    }

    return TREE_FILE_TYPE::OTHER;
}
