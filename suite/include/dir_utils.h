#ifndef DIR_UTILS_H
#define DIR_UTILS_H

#include <wx/string.h>

/// Removes the folder aPath and everything below it; links are removed, never followed. An empty
/// path or a root folder is refused. False when something could not be removed; the reason goes
/// to aErrors when given.
bool RmDirRecursive( const wxString& aPath, wxString* aErrors = nullptr );

#endif
