/*
 * Adds a library to a project's symbol or footprint table by editing the table's text.
 * RegisterProjectLibrary checks the name, takes the path's lock, reads the table, looks for an
 * existing entry and writes the table back with the new one. The lock is held until the function
 * returns, which keeps the check and the write together for callers that use the same lock. Each
 * refusal comes before the write.
 */
#include <tools/util/library_tables.h>

#include <wx/filename.h>

#include <tools/util/library_file.h>
#include <tools/util/library_path_lock.h>


namespace
{
/// Whether aText is one parenthesised list with nothing but blanks after it: parentheses outside
/// quoted texts balance, never close more than they opened, and the last ")" closes the list.
bool isSingleTableList( const std::string& aText, size_t aLastClose )
{
    // Only blanks may follow the last parenthesis, because the caller drops that tail when it
    // rebuilds the table.
    if( aText.find_first_not_of( " \t\r\n", aLastClose + 1 ) != std::string::npos )
        return false;

    int  depth = 0;
    bool quoted = false;

    for( size_t i = 0; i < aText.size(); ++i )
    {
        char c = aText[i];

        if( quoted )
        {
            if( c == '\\' )
                ++i;
            else if( c == '"' )
                quoted = false;
        }
        else if( c == '"' )
        {
            quoted = true;
        }
        else if( c == '(' )
        {
            ++depth;
        }
        else if( c == ')' )
        {
            if( --depth < 0 )
                return false;

            // Reaching depth zero early means a second list follows, as in (a)(b), and an entry
            // put before the last parenthesis would land in the wrong one.
            if( depth == 0 && i != aLastClose )
                return false;
        }
    }

    return depth == 0 && !quoted;
}
} // namespace


const char* LibraryTableFileName( LIBRARY_TABLE aTable )
{
    return aTable == LIBRARY_TABLE::SYMBOL ? "sym-lib-table" : "fp-lib-table";
}


std::string LibraryTableEntry( LIBRARY_TABLE aTable, const std::string& aLibrary )
{
    // The name goes in unescaped, which relies on IsUsableLibraryName having refused quotes and
    // backslashes. A symbol library "mcu" gets the uri "${QOPRJMOD}/mcu.orvil_sym".
    return "  (lib (name \"" + aLibrary + "\")(type \"Orvil\")(uri \"${QOPRJMOD}/" + aLibrary
           + ( aTable == LIBRARY_TABLE::SYMBOL ? ".orvil_sym" : ".pretty" ) + "\")(options \"\")(descr \"\"))";
}


bool LibraryTableNames( const std::string& aText, const std::string& aLibrary )
{
    // The closing quote and parenthesis make the match exact: "mcu" is not found in an entry for
    // "mcu2".
    return aText.find( "(name \"" + aLibrary + "\")" ) != std::string::npos;
}


std::string RegisterProjectLibrary( LIBRARY_TABLE aTable, const std::string& aProjectPath,
                                    const std::string& aLibrary, bool* aAdded )
{
    // Cleared first, so that every early return reports that no entry was written.
    if( aAdded )
        *aAdded = false;

    const char* fileName = LibraryTableFileName( aTable );

    if( !IsUsableLibraryName( aLibrary ) )
        return "the library name '" + aLibrary + "' is not a single file name";

    std::string                  path = aProjectPath + "/" + fileName;
    wxString                     wxPath = wxString::FromUTF8( path );
    // Taken before the file is looked at, so that two registrations cannot both miss an entry and
    // then overwrite each other's table.
    std::unique_lock<std::mutex> lock = LockLibraryPath( wxPath );
    std::string                  text;

    if( wxFileName::Exists( wxPath, wxFILE_EXISTS_ANY ) && !ReadLibraryText( wxPath, text ) )
        return "could not read " + path;

    if( !text.empty() && LibraryTableNames( text, aLibrary ) )
        return std::string();

    std::string entry = LibraryTableEntry( aTable, aLibrary );
    std::string updated;

    // A missing table arrives here as empty text and is treated like a blank one: both get a
    // complete new table.
    if( text.find_first_not_of( " \t\r\n" ) == std::string::npos )
    {
        updated = std::string( "(" ) + ( aTable == LIBRARY_TABLE::SYMBOL ? "sym_lib_table" : "fp_lib_table" )
                  + "\n  (version 7)\n" + entry + "\n)\n";
    }
    else
    {
        size_t lastClose = text.rfind( ')' );

        if( lastClose == std::string::npos || !isSingleTableList( text, lastClose ) )
            return path + " is not a well-formed library table";

        // The text up to the last parenthesis is kept byte for byte; the entry and a fresh closing
        // line follow it.
        updated = text.substr( 0, lastClose ) + entry + "\n)\n";
    }

    if( !WriteLibraryText( wxPath, updated ) )
        return "could not write " + path;

    if( aAdded )
        *aAdded = true;

    return std::string();
}
