#ifndef REFDES_UTILS_H
#define REFDES_UTILS_H

#include <wx/string.h>

/// A reference designator without its trailing digits and question marks ("R12" gives "R");
/// empty when the designator has nothing else.
wxString GetRefDesPrefix( const wxString& aRefDes );

/// The prefix followed by a single "?" ("R12" gives "R?").
wxString UnnumberedRefDes( const wxString& aRefDes );

/// The number from the first digit to the end ("U12" gives 12); -1 without digits or when other
/// characters follow them.
int RefDesNumberOf( const wxString& aRefDes );

#endif
