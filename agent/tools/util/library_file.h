#ifndef LIBRARY_FILE_H
#define LIBRARY_FILE_H

#include <string>

#include <wx/string.h>

/// The opening of a symbol library file that the agent's tools create.
extern const char SYMBOL_LIBRARY_HEADER[];

/// aText escaped for a double-quoted value of a library file: backslash and double quote get a
/// backslash in front; nothing else changes.
std::string EscapeSexprString( const std::string& aText );

/// True for a library or footprint name that may become a file name in the project folder and
/// stand unescaped in a library table: one non-empty file-name component, not "." or "..",
/// without a double quote, a backslash or a NUL byte.
bool IsUsableLibraryName( const std::string& aName );

/// The error message for a library name that IsUsableLibraryName refuses.
std::string UnusableLibraryNameText( const std::string& aName );

/// Whether aName ends in "_<digits>_<digits>", as the units inside a symbol are named.
bool IsSymbolUnitName( const std::string& aName );

/// A new symbol library holding aElements.
std::string NewSymbolLibraryText( const std::string& aElements );

/// Where the element "(symbol \"<aName>\"" begins in aText (aName as written between the
/// quotes); npos when there is none.
size_t FindSymbolElement( const std::string& aText, const std::string& aName );

/// Just past the parenthesis that closes the element opening at aStart; parentheses inside
/// double-quoted texts (where a backslash escapes the next byte) do not count. npos when the
/// text ends first.
size_t SexprElementEnd( const std::string& aText, size_t aStart );

/// The outcome of putting symbol elements into a library file.
struct SYMBOL_PLACEMENT
{
    enum OUTCOME
    {
        CREATED,        ///< written: a new file, appended, or replaced when forced
        ALREADY_EXISTS, ///< the name is there and replacing was not asked for; nothing written
        FAILED          ///< nothing written; see error
    };

    OUTCOME     outcome = FAILED;
    bool        newFile = false;  ///< the file was made (it was missing or empty)
    bool        replaced = false; ///< an element of the same name was replaced
    size_t      elementStart = 0; ///< where the new elements begin in text
    std::string text;             ///< the file's text as written
    std::string error;
};

/**
 * Puts aElements into the symbol library file aPath. The caller holds the path's lock
 * (LockLibraryPath) for this call and any further change it makes to the file.
 *
 * A missing or empty file becomes a new library. Otherwise the element named aName (as written
 * between quotes) is looked for: when present it stays unless aForce, which replaces it where it
 * stands; when absent the elements go in before the file's last ")". A file that cannot be read,
 * or that has text but no ")", is left alone and the placement fails. The file is replaced in one
 * step, so a reader sees the old or the new text, never a part.
 */
SYMBOL_PLACEMENT PlaceSymbolElements( const wxString& aPath, const std::string& aName, const std::string& aElements,
                                      bool aForce );

/// Reads the whole file; false when it cannot be opened or read.
bool ReadLibraryText( const wxString& aPath, std::string& aText );

/// Replaces the file aPath with aText in one step (readable by everyone); false on failure.
bool WriteLibraryText( const wxString& aPath, const std::string& aText );

#endif
