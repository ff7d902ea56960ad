/*
 * Defines the hotkey file extension, written without a leading dot.
 */
#include <file_extensions.h>

const std::string FILEEXT::HotkeyFileExtension( "hotkeys" );
