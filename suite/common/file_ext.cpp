#include <file_ext.h>

#include <regex>

const std::string FILEEXT::ProjectFileExtension( "orvil_pro" );
const std::string FILEEXT::LegacyProjectFileExtension( "pro" );
const std::string FILEEXT::OrvilSchematicFileExtension( "orvil_sch" );
const std::string FILEEXT::LegacySchematicFileExtension( "sch" );
const std::string FILEEXT::OrvilPcbFileExtension( "orvil_pcb" );
const std::string FILEEXT::LegacyPcbFileExtension( "brd" );
const std::string FILEEXT::GerberFileExtension( "gbr" );
const std::string FILEEXT::GerberJobFileExtension( "gbrjob" );
const std::string FILEEXT::DrillFileExtension( "drl" );
const std::string FILEEXT::HotkeyFileExtension( "hotkeys" );

const std::string FILEEXT::LockFilePrefix( "~" );
const std::string FILEEXT::LockFileExtension( "lck" );


bool FILEEXT::IsGerberFileExtension( const std::string& aExt )
{
    static const std::regex gerber( "gbr|g[bt][lopst]|gko|gm[0-9]{1,2}|g[0-9]{1,2}",
                                    std::regex::icase | std::regex::optimize );
    return std::regex_match( aExt, gerber );
}
