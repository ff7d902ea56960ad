#ifndef REFDES_UTILS_H
#define REFDES_UTILS_H

#include <wx/string.h>

/// A reference designator without its trailing digits and question marks ("R12" gives "R");
/// empty when the designator has nothing else.
wxString GetRefDesPrefix( const wxString& aRefDes );

#endif
