#ifndef FIND_ORVIL_FILE_H
#define FIND_ORVIL_FILE_H

#include <wx/string.h>

/// The full path of the suite's program file aShortName: beside the running program when it is
/// there, else the first match on the search path, else the name beside the running program.
wxString FindOrvilFile( const wxString& aShortName );

#endif
