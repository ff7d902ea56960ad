#ifndef LIBRARY_TABLES_H
#define LIBRARY_TABLES_H

#include <string>

/// The project's two library tables.
enum class LIBRARY_TABLE
{
    SYMBOL,   ///< "sym-lib-table", entries naming "<name>.orvil_sym"
    FOOTPRINT ///< "fp-lib-table", entries naming "<name>.pretty"
};

/// "sym-lib-table" or "fp-lib-table".
const char* LibraryTableFileName( LIBRARY_TABLE aTable );

/// The entry line of aLibrary, with its two leading blanks and no line feed.
std::string LibraryTableEntry( LIBRARY_TABLE aTable, const std::string& aLibrary );

/// Whether the table text names aLibrary: the text holds (name "<aLibrary>").
bool LibraryTableNames( const std::string& aText, const std::string& aLibrary );

/**
 * Registers the project library aLibrary in the table file of aProjectPath (the path text with
 * "/sym-lib-table" or "/fp-lib-table" appended), under the table's lock. A table that already
 * names it is left as it is; a missing one is created; otherwise the entry goes in before the
 * table's closing ")". A table that cannot be read, or that is not one list (no closing ")",
 * unbalanced parentheses, text after the last ")"), and an unusable library name, leave the file
 * byte for byte as it was. Returns "" when the library is registered, else the reason it is not;
 * aAdded (when given) tells whether an entry was written.
 */
std::string RegisterProjectLibrary( LIBRARY_TABLE aTable, const std::string& aProjectPath,
                                    const std::string& aLibrary, bool* aAdded = nullptr );

#endif
