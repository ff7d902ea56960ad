#ifndef STRING_UTILS_H
#define STRING_UTILS_H

#include <string>

#include <wx/string.h>

/// Where an escaped text is used; each context escapes its own characters.
enum ESCAPE_CONTEXT
{
    CTX_LIBID = 1
};

/// aSource with the characters that aContext reserves written as "{name}" sequences
/// ("{brace}" for '{' keeps the escaping reversible).
wxString EscapeString( const wxString& aSource, ESCAPE_CONTEXT aContext );

/// aSource with every "{name}" sequence that `EscapeString` writes turned back into its character;
/// other braces stay as they are.
wxString UnescapeString( const wxString& aSource );

/// aValue as a file number: the shortest text that reads back as the same double, with "." as
/// decimal point and no exponent ("0.5", "1", "-2.25").
std::string FormatDouble2Str( double aValue );

/// aOldStr with old overbars, a text between two single "~", written as "~{text}" ("~~" stays a
/// literal pair; an overbar left open closes at the end).
wxString ConvertToNewOverbarNotation( const wxString& aOldStr );

/// aText with "&", "<", ">", '"' and "'" written as HTML entities.
wxString EscapeHTML( const wxString& aText );

/// Compares two texts with runs of digits ordered by their value ("Job 2" before "Job 10");
/// letters without case when aIgnoreCase. Negative, zero or positive, as aString1 sorts before,
/// with or after aString2.
int StrNumCmp( const wxString& aString1, const wxString& aString2, bool aIgnoreCase = false );

#endif
