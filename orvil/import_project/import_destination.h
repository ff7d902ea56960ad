#ifndef IMPORT_DESTINATION_H
#define IMPORT_DESTINATION_H

#include <wx/string.h>

/// What a chosen destination folder of an import is.
enum class IMPORT_DESTINATION
{
    MISSING,      ///< not there yet: to be created
    NOT_WRITABLE, ///< there, but no project can be written into it
    EMPTY,        ///< there and holding no file (sub-folders do not count), or not listable
    NOT_EMPTY     ///< there and holding at least one file, hidden ones included
};

IMPORT_DESTINATION ClassifyImportDestination( const wxString& aDir );

/// Creates aDir, one level (its parent must exist); false when that fails.
bool CreateImportDestination( const wxString& aDir );

#endif
