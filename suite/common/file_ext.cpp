/*
 * Holds the file extensions, fixed file names and file dialog filters of the suite. The extensions
 * carry no leading dot, so whoever builds a name or pattern adds it. A filter is "label|patterns",
 * with semicolons between the patterns. Filters for the suite's own formats join the constants as
 * they are spelled, while those for other programs go through foreignWildcard, which accepts each
 * letter in both cases. The functions read the constants when called, so a static initialiser
 * elsewhere that calls them may run before the strings are constructed.
 */
#include <file_ext.h>

#include <algorithm>
#include <cctype>
#include <regex>

const std::string FILEEXT::ProjectFileExtension( "orvil_pro" );
const std::string FILEEXT::LegacyProjectFileExtension( "pro" );
const std::string FILEEXT::OrvilSchematicFileExtension( "orvil_sch" );
const std::string FILEEXT::LegacySchematicFileExtension( "sch" );
const std::string FILEEXT::OrvilPcbFileExtension( "orvil_pcb" );
const std::string FILEEXT::OrvilJobsetFileExtension( "orvil_jobset" );
const std::string FILEEXT::LegacyPcbFileExtension( "brd" );
const std::string FILEEXT::GerberFileExtension( "gbr" );
const std::string FILEEXT::GerberJobFileExtension( "gbrjob" );
const std::string FILEEXT::DrillFileExtension( "drl" );
const std::string FILEEXT::HotkeyFileExtension( "hotkeys" );
const std::string FILEEXT::DrawingSheetFileExtension( "orvil_wks" );
const std::string FILEEXT::LegacySymbolDocumentFileExtension( "dcm" );
const std::string FILEEXT::LegacySymbolLibFileExtension( "lib" );
const std::string FILEEXT::OrvilFootprintLibPathExtension( "pretty" );
const std::string FILEEXT::ProjectLocalSettingsFileExtension( "orvil_prl" );
const std::string FILEEXT::SchematicSymbolFileExtension( "sym" );
const std::string FILEEXT::OrvilSymbolLibFileExtension( "orvil_sym" );
const std::string FILEEXT::NetlistFileExtension( "net" );
const std::string FILEEXT::OrvilFootprintFileExtension( "orvil_mod" );
const std::string FILEEXT::LegacyFootprintLibPathExtension( "mod" );
const std::string FILEEXT::FootprintAssignmentFileExtension( "cmp" );

const std::string FILEEXT::MbsFileExtension( "orvil_mbs" );
const std::string FILEEXT::ReportFileExtension( "rpt" );
const std::string FILEEXT::FootprintPlaceFileExtension( "pos" );
const std::string FILEEXT::SVGFileExtension( "svg" );
const std::string FILEEXT::CsvFileExtension( "csv" );
const std::string FILEEXT::HtmlFileExtension( "html" );
const std::string FILEEXT::PdfFileExtension( "pdf" );
const std::string FILEEXT::TextFileExtension( "txt" );
const std::string FILEEXT::MarkdownFileExtension( "md" );
const std::string FILEEXT::SpiceFileExtension( "cir" );
const std::string FILEEXT::DesignRulesFileExtension( "orvil_dru" );

// The generic extension, the layer names of the common CAM conventions and numbered layers.
const std::string FILEEXT::GerberFileExtensionsRegex(
        "(gbr|ger|pho|g[tb][lospat]|gko|gm[0-9]{1,2}|g[0-9]{1,2}|gp[0-9]{1,2})" );

const std::string FILEEXT::BackupFileSuffix( "-bak" );

const std::string FILEEXT::SymbolLibraryTableFileName( "sym-lib-table" );
const std::string FILEEXT::FootprintLibraryTableFileName( "fp-lib-table" );
const std::string FILEEXT::DesignBlockLibraryTableFileName( "design-block-lib-table" );

const std::string FILEEXT::LockFilePrefix( "~" );
const std::string FILEEXT::LockFileExtension( "lck" );

const std::string FILEEXT::ArchiveFileExtension( "zip" );

// The part before the bar is what the user sees, the part after it is the pattern. A bare "*" also
// matches names without a dot.
const std::string FILEEXT::AllFilesWildcard( "All files (*)|*" );


// Gives "All project files (*.orvil_pro;*.pro)|*.orvil_pro;*.pro". The semicolon keeps both
// patterns in one filter entry; another bar would start a new one.
std::string FILEEXT::AllProjectFilesWildcard()
{
    return "All project files (*." + ProjectFileExtension + ";*." + LegacyProjectFileExtension + ")|*."
           + ProjectFileExtension + ";*." + LegacyProjectFileExtension;
}


// Only the current extension is offered here; LegacyProjectFileWildcard has the other one and
// AllProjectFilesWildcard both.
std::string FILEEXT::ProjectFileWildcard()
{
    return "Project files (*." + ProjectFileExtension + ")|*." + ProjectFileExtension;
}


std::string FILEEXT::JobsetFileWildcard()
{
    return "Jobset files (*." + OrvilJobsetFileExtension + ")|*." + OrvilJobsetFileExtension;
}


std::string FILEEXT::HotkeyFileWildcard()
{
    return "Hotkey files (*." + HotkeyFileExtension + ")|*." + HotkeyFileExtension;
}


std::string FILEEXT::TextFileWildcard()
{
    return "Text files (*." + TextFileExtension + ")|*." + TextFileExtension;
}


std::string FILEEXT::LegacyProjectFileWildcard()
{
    return "Legacy project files (*." + LegacyProjectFileExtension + ")|*." + LegacyProjectFileExtension;
}


namespace
{
/// "Label (*.a, *.b)|<pattern>;<pattern>", each pattern matching its extension in any letter case.
std::string foreignWildcard( const std::string& aLabel, std::initializer_list<const char*> aExtensions )
{
    // Two lists grow side by side, one to read and one to match. For "csa" and "cpa" they become
    // "*.csa, *.cpa" and "*.[cC][sS][aA];*.[cC][pP][aA]".
    std::string shown;
    std::string patterns;

    for( const char* ext : aExtensions )
    {
        // The conversion to std::string is needed because the conditional yields a plain pointer,
        // and two pointers cannot be added. An empty list marks the first extension, which gets no
        // separator.
        shown += ( shown.empty() ? "*." : ", *." ) + std::string( ext );
        patterns += patterns.empty() ? "*." : ";*.";

        for( const char* c = ext; *c; ++c )
        {
            // The casts keep bytes above 127 from reaching the cctype functions as negative
            // values, which is undefined. Characters that are not letters have no second case and
            // are copied as they are.
            if( std::isalpha( static_cast<unsigned char>( *c ) ) )
            {
                patterns += '[';
                patterns += static_cast<char>( std::tolower( static_cast<unsigned char>( *c ) ) );
                patterns += static_cast<char>( std::toupper( static_cast<unsigned char>( *c ) ) );
                patterns += ']';
            }
            else
            {
                patterns += *c;
            }
        }
    }

    return aLabel + " (" + shown + ")|" + patterns;
}
} // namespace


// The mixed case stays in the label, while the pattern becomes *.[pP][rR][jJ][pP][cC][bB].
std::string FILEEXT::AltiumProjectFilesWildcard()
{
    return foreignWildcard( "Altium Project files", { "PrjPcb" } );
}


std::string FILEEXT::CadstarArchiveFilesWildcard()
{
    return foreignWildcard( "CADSTAR Archive files", { "csa", "cpa" } );
}


// These equal LegacySchematicFileExtension and LegacyPcbFileExtension, so the extension alone does
// not tell which format a file has.
std::string FILEEXT::EagleFilesWildcard()
{
    return foreignWildcard( "EAGLE XML files", { "sch", "brd" } );
}


std::string FILEEXT::EasyEdaArchiveWildcard()
{
    return foreignWildcard( "EasyEDA (JLCEDA) Std backup files", { "json", "zip" } );
}


// "zip" is also in the EasyEdaArchiveWildcard list, so a chosen zip file does not show by its name
// which of the two it is.
std::string FILEEXT::EasyEdaProFileWildcard()
{
    return foreignWildcard( "EasyEDA (JLCEDA) Pro files", { "epro", "zip" } );
}


std::string FILEEXT::PADSProjectFilesWildcard()
{
    return foreignWildcard( "PADS ASCII files", { "asc", "txt" } );
}


std::string FILEEXT::GedaProjectFilesWildcard()
{
    return foreignWildcard( "gEDA / Lepton EDA project files", { "prj", "sch", "pcb" } );
}


// Expects the extension without a dot, in any letter case. regex_match needs the whole string to
// fit: "GTL", "gm1" and "g12" match, while "gbrjob", "g123", ".gbr" and an empty string do not.
bool FILEEXT::IsGerberFileExtension( const std::string& aExt )
{
    // Compiled once, on the first call, because building a regex costs far more than matching such
    // a short string.
    static const std::regex gerber( GerberFileExtensionsRegex, std::regex::icase );

    return std::regex_match( aExt, gerber );
}
