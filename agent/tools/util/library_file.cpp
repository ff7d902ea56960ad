/*
 * Edits symbol libraries as plain text, without building a parse tree. PlaceSymbolElements drives
 * the work: it reads the old file, finds the named element and its end by scanning, splices the
 * new elements in and hands the whole text to an atomic replace. Every refusal returns before the
 * write, so the old file stays as it was. Names are compared as they are written in the file, so a
 * caller passes them already escaped.
 */
#include <tools/util/library_file.h>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include <wx/filename.h>

#include <core/atomic_write.h>


const char SYMBOL_LIBRARY_HEADER[] = "(orvil_symbol_lib\n"
                                     "\t(version 20241209)\n"
                                     "\t(generator \"nuv_agent\")\n"
                                     "\t(generator_version \"1.0\")\n";


std::string EscapeSexprString( const std::string& aText )
{
    std::string escaped;
    escaped.reserve( aText.size() );

    for( char c : aText )
    {
        if( c == '\\' || c == '"' )
            escaped += '\\';

        escaped += c;
    }

    return escaped;
}


bool IsUsableLibraryName( const std::string& aName )
{
    if( aName.empty() || aName == "." || aName == ".." )
        return false;

    // The explicit length 4 makes the NUL byte part of the refused set; without it the string
    // would end after the double quote.
    return aName.find_first_of( std::string( "/\\\"\0", 4 ) ) == std::string::npos;
}


std::string UnusableLibraryNameText( const std::string& aName )
{
    return "Invalid library_name '" + aName
           + "': use a single file name without folders, double quotes or backslashes.";
}


// Works backwards from the end, taking one "_<digits>" group per pass. For "R_0_1" the first pass
// strips "_1" and the second "_0", giving true; "R_1" has no digits left before its end in the
// second pass, giving false.
bool IsSymbolUnitName( const std::string& aName )
{
    size_t end = aName.size();

    for( int part = 0; part < 2; ++part )
    {
        size_t digits = end;

        while( digits > 0 && aName[digits - 1] >= '0' && aName[digits - 1] <= '9' )
            --digits;

        if( digits == end || digits == 0 || aName[digits - 1] != '_' )
            return false;

        end = digits - 1;
    }

    return true;
}


std::string NewSymbolLibraryText( const std::string& aElements )
{
    return SYMBOL_LIBRARY_HEADER + aElements + "\n)\n";
}


size_t FindSymbolElement( const std::string& aText, const std::string& aName )
{
    // The closing quote belongs to the pattern, so a search for "R" does not stop at "R_0_1".
    return aText.find( "(symbol \"" + aName + "\"" );
}


// Counts depth from aStart and returns when it falls back to zero. For (a ")") the quoted
// parenthesis at index 4 is skipped, the one at index 6 closes the element, and the result is 7.
size_t SexprElementEnd( const std::string& aText, size_t aStart )
{
    int  depth = 0;
    bool quoted = false;

    for( size_t i = aStart; i < aText.size(); ++i )
    {
        char c = aText[i];

        if( quoted )
        {
            // Skips the escaped byte, so \" does not end the quoted text.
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
        else if( c == ')' && --depth == 0 )
        {
            return i + 1;
        }
    }

    return std::string::npos;
}


bool ReadLibraryText( const wxString& aPath, std::string& aText )
{
    int fd = open( aPath.fn_str(), O_RDONLY | O_CLOEXEC );

    if( fd < 0 )
        return false;

    // Cleared only once the file is open: a failed open leaves the caller's text alone, while a
    // failed read leaves the part read so far.
    aText.clear();
    char buffer[65536];
    bool ok = true;

    for( ;; )
    {
        ssize_t n = read( fd, buffer, sizeof( buffer ) );

        if( n > 0 )
            aText.append( buffer, static_cast<size_t>( n ) );
        else if( n == 0 )
            break;
        else if( errno != EINTR )
        {
            ok = false;
            break;
        }
    }

    close( fd );
    return ok;
}


bool WriteLibraryText( const wxString& aPath, const std::string& aText )
{
    return ReplaceFileAtomically( aPath, aText, 0644 );
}


SYMBOL_PLACEMENT PlaceSymbolElements( const wxString& aPath, const std::string& aName, const std::string& aElements,
                                      bool aForce )
{
    SYMBOL_PLACEMENT placement;
    std::string      path = aPath.utf8_string();
    std::string      old;

    if( wxFileName::Exists( aPath, wxFILE_EXISTS_ANY ) )
    {
        // An existing file that cannot be read must not pass for an empty one, or the branch below
        // would overwrite it with a new library.
        if( !ReadLibraryText( aPath, old ) )
        {
            placement.error = "Could not read library file " + path + "; it was left unchanged.";
            return placement;
        }
    }

    if( old.find_first_not_of( " \t\r\n" ) == std::string::npos )
    {
        // Missing or empty: a new library.
        placement.newFile = true;
        // The size of the array counts its terminating NUL, so one less is the offset at which
        // aElements follows the header.
        placement.elementStart = sizeof( SYMBOL_LIBRARY_HEADER ) - 1;
        placement.text = NewSymbolLibraryText( aElements );

        if( !WriteLibraryText( aPath, placement.text ) )
        {
            placement.error = "Failed to create library file: " + path;
            return placement;
        }

        placement.outcome = SYMBOL_PLACEMENT::CREATED;
        return placement;
    }

    size_t lastClose = old.rfind( ')' );

    if( lastClose == std::string::npos )
    {
        placement.error = "Library file " + path + " has no closing parenthesis; it was left unchanged.";
        return placement;
    }

    size_t found = FindSymbolElement( old, aName );

    if( found != std::string::npos && !aForce )
    {
        placement.outcome = SYMBOL_PLACEMENT::ALREADY_EXISTS;
        placement.text = old;
        return placement;
    }

    if( found != std::string::npos )
    {
        // Has to be measured in the old text, before the splice; the element's own offset stays
        // valid because everything in front of it is kept.
        size_t end = SexprElementEnd( old, found );
        placement.replaced = true;
        placement.elementStart = found;
        placement.text = old.substr( 0, found ) + aElements
                         + ( end == std::string::npos ? old.substr( found ) : old.substr( end ) );
    }
    else
    {
        placement.elementStart = lastClose;
        // The last parenthesis is cut off and written again after the new elements, so whatever
        // followed it is reduced to one line feed.
        placement.text = old.substr( 0, lastClose ) + aElements + "\n)\n";
    }

    if( !WriteLibraryText( aPath, placement.text ) )
    {
        placement.error = "Failed to open library file for writing: " + path;
        return placement;
    }

    placement.outcome = SYMBOL_PLACEMENT::CREATED;
    return placement;
}
