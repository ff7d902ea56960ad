/*
 * Formats printf-style text for a write() sink and quotes strings so that line breaks and quote
 * marks in them are escaped.
 */
#include <richio.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

#include <locale_io.h>
#include <orvil_format.h>


int OUTPUTFORMATTER::Print( const char* aFormat, ... )
{
    LOCALE_IO cLocale;
    char      small[256];

    va_list args;
    va_start( args, aFormat );
    va_list again;
    // The first vsnprintf uses up args, so the second pass over a long text needs its own copy.
    va_copy( again, args );
    int length = std::vsnprintf( small, sizeof( small ), aFormat, args );
    va_end( args );

    if( length < 0 )
    {
        va_end( again );
        return 0;
    }

    // length leaves out the terminating zero: 255 characters still fit in small, while 256 go
    // through a vector of 257 bytes.
    if( size_t( length ) < sizeof( small ) )
    {
        write( small, size_t( length ) );
    }
    else
    {
        std::vector<char> big( size_t( length ) + 1 );
        std::vsnprintf( big.data(), big.size(), aFormat, again );
        write( big.data(), size_t( length ) );
    }

    va_end( again );
    return length;
}


std::string OUTPUTFORMATTER::Quotes( const std::string& aText ) const
{
    std::string quoted;
    quoted.reserve( aText.size() + 2 );
    quoted += '"';

    // The backslash is escaped as well, so that a reader can tell a typed \n from a real line
    // break.
    for( char c : aText )
    {
        switch( c )
        {
        case '\\': quoted += "\\\\"; break;
        case '"': quoted += "\\\""; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        case '\t': quoted += "\\t"; break;
        default: quoted += c; break;
        }
    }

    quoted += '"';
    return quoted;
}


std::string OUTPUTFORMATTER::Quotew( const wxString& aText ) const
{
    return Quotes( aText.utf8_string() );
}


namespace ORVIL_FORMAT
{
void FormatBool( OUTPUTFORMATTER* aOut, const char* aKey, bool aValue )
{
    aOut->Print( "(%s %s)", aKey, aValue ? "yes" : "no" );
}
} // namespace ORVIL_FORMAT
