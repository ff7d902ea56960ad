#ifndef FILE_EXTENSIONS_H
#define FILE_EXTENSIONS_H

#include <file_ext.h>

#endif
