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

const std::string FILEEXT::LockFilePrefix( "~" );
const std::string FILEEXT::LockFileExtension( "lck" );

const std::string FILEEXT::ArchiveFileExtension( "zip" );

const std::string FILEEXT::ZipFileWildcard( "Zip archives (*.zip)|*.zip" );
const std::string FILEEXT::AllFilesWildcard( "All files (*)|*" );


std::string FILEEXT::AllProjectFilesWildcard()
{
    return "All project files (*." + ProjectFileExtension + ";*." + LegacyProjectFileExtension + ")|*."
           + ProjectFileExtension + ";*." + LegacyProjectFileExtension;
}


std::string FILEEXT::ProjectFileWildcard()
{
    return "Project files (*." + ProjectFileExtension + ")|*." + ProjectFileExtension;
}


std::string FILEEXT::LegacyProjectFileWildcard()
{
    return "Legacy project files (*." + LegacyProjectFileExtension + ")|*." + LegacyProjectFileExtension;
}


bool FILEEXT::IsGerberFileExtension( const std::string& aExt )
{
    // The generic extension, the layer names of the common CAM conventions and numbered layers.
    static const std::regex gerber( "(gbr|ger|pho|g[tb][lospat]|gko|gm[0-9]{1,2}|g[0-9]{1,2}|gp[0-9]{1,2})",
                                    std::regex::icase );

    return std::regex_match( aExt, gerber );
}
