#ifndef FILE_EXTENSIONS_H
#define FILE_EXTENSIONS_H

#include <string>

/// File name extensions of the suite's own files (without the dot).
struct FILEEXT
{
    static const std::string HotkeyFileExtension;
};

#endif
