/*
 * Maps project tree file kinds to their extensions and paths back to kinds. The forward switch is
 * the single source: both the Gerber expression and the lookup table are built from it on first
 * use and kept for the life of the process. A path's last extension is lowered and looked up in
 * the table, and what the table doesn't settle is tried against the Gerber expression, whose
 * answers are cached under a lock. Function-local statics are initialised once even when several
 * threads arrive together, so lookups need no set-up call.
 */
#include "tree_file_type.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <cwctype>
#include <vector>

#include <wx/regex.h>

#include <file_ext.h>


// A new kind needs a case here: without one it yields an empty string, the table leaves it out,
// and no path is ever given that kind.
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

    // The pointer stays null for kinds without an extension, which gives the empty string callers
    // test for.
    return ext ? wxString::FromUTF8( *ext ) : wxString();
}


namespace
{
/// Whether aExt matches aPattern, remembered per extension: a project holds few of them.
bool isGerberExtension( const wxString& aExt, const wxRegEx& aPattern )
{
    // The lock covers both the search and the insertion, since the map is shared by every thread
    // that asks for a file's kind.
    static std::mutex               mutex;
    // The key is the extension alone, so every call has to pass the same pattern; a second pattern
    // would get the first one's answers.
    static std::map<wxString, bool> known;

    std::lock_guard<std::mutex> lock( mutex );
    auto                        it = known.find( aExt );

    if( it != known.end() )
        return it->second;

    bool matches = aPattern.IsValid() && aPattern.Matches( aExt );

    // The cap bounds memory when a folder holds endless odd extensions: from 1000 entries on, new
    // ones are still matched, just not remembered.
    if( known.size() < 1000 )
        known[aExt] = matches;

    return matches;
}
} // namespace


namespace
{
const wxRegEx& gerberPattern()
{
    // The group makes both anchors hold for the whole pattern. With alternatives such as "a|b",
    // leaving it out would read as "starts with a, or ends with b".
    static const wxRegEx gerber( wxS( "^(" ) + TreeFileTypeExtension( TREE_FILE_TYPE::GERBER ) + wxS( ")$" ),
                                 wxRE_EXTENDED | wxRE_ICASE );
    return gerber;
}


/// Each lower-case extension with the first kind that has it; an extension the Gerber pattern
/// also matches goes to whichever of the two comes first.
const std::unordered_map<std::string, TREE_FILE_TYPE>& extensionKinds()
{
    static const std::unordered_map<std::string, TREE_FILE_TYPE> table = []()
    {
        std::unordered_map<std::string, TREE_FILE_TYPE> kinds;

        // Walks the kinds by number, so the enumeration must stay without gaps and this bound must
        // name its last member.
        for( int kind = 1; kind <= static_cast<int>( TREE_FILE_TYPE::MULTI_BOARD_SCHEMATIC ); ++kind )
        {
            TREE_FILE_TYPE type = static_cast<TREE_FILE_TYPE>( kind );
            wxString       ext = TreeFileTypeExtension( type ).Lower();

            // The Gerber entry is an expression rather than a literal extension, so it can't serve
            // as a key; OTHER and DIRECTORY have none.
            if( type == TREE_FILE_TYPE::GERBER || ext.IsEmpty() )
                continue;

            // Keeps the order of the enumeration as the priority: kinds 1 to 6 keep an extension
            // the pattern also matches, while kinds from 8 up give it to GERBER.
            if( type > TREE_FILE_TYPE::GERBER && gerberPattern().Matches( ext ) )
                type = TREE_FILE_TYPE::GERBER;

            // emplace leaves an existing key alone, so of two kinds with the same extension the
            // lower number wins.
            kinds.emplace( ext.utf8_string(), type );
        }

        return kinds;
    }();

    return table;
}
} // namespace


TREE_FILE_TYPE TreeFileTypeOf( const wxString& aPath )
{
    // No extension holds a dot, so the text after the path's last dot decides: the kind whose
    // extension it is, letter case ignored, else the Gerber pattern's match.
    size_t dot = aPath.rfind( '.' );

    if( dot == wxString::npos )
        return TREE_FILE_TYPE::OTHER;

    // Bounds the stack buffer that spares a string conversion for usual names; a longer extension
    // skips the table and goes to the pattern.
    constexpr size_t longest = 24;
    // For "board.NC" the dot is at 5 and the length 8, so 8 - 5 - 1 = 2 characters are looked up
    // as "nc". A path ending in a dot gives 0.
    size_t           length = aPath.length() - dot - 1;
    char             lower[longest + 1];
    bool             plain = length <= longest;

    for( size_t i = 0; plain && i < length; ++i )
    {
        wint_t c = towlower( static_cast<wint_t>( aPath[dot + 1 + i].GetValue() ) );

        // A character outside ASCII ends the loop and rules out the table lookup, so the narrowed
        // value stored next is never read.
        plain = c < 0x80;
        lower[i] = static_cast<char>( c );
    }

    if( plain )
    {
        const auto& kinds = extensionKinds();
        // The buffer has no terminating zero, hence the explicit length.
        auto        it = kinds.find( std::string( lower, length ) );

        if( it != kinds.end() )
            return it->second;
    }

    if( isGerberExtension( aPath.Mid( dot + 1 ).Lower(), gerberPattern() ) )
        return TREE_FILE_TYPE::GERBER;

    return TREE_FILE_TYPE::OTHER;
}
