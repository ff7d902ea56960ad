#ifndef TERMINAL_PAGE_H
#define TERMINAL_PAGE_H

#include <wx/string.h>

/// The shell tab's page, one self-contained document: white background and the light theme when
/// aIsLight, else dark. The symbols web font is declared only for a usable aFontUrl (an http or
/// https address without quotes, brackets, backslashes or white space); empty leaves it out.
wxString BuildTerminalPage( bool aIsLight, const wxString& aFontUrl );

/// Whether aUrl may stand in the page's font declaration.
bool IsUsableFontUrl( const wxString& aUrl );

#endif
