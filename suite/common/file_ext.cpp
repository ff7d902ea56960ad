#include <file_ext.h>

const std::string FILEEXT::ProjectFileExtension( "orvil_pro" );
const std::string FILEEXT::HotkeyFileExtension( "hotkeys" );

const std::string FILEEXT::LockFilePrefix( "~" );
const std::string FILEEXT::LockFileExtension( "lck" );
