#include <file_ext.h>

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
