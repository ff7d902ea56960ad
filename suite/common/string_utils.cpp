/*
 * Stateless text helpers for escaping, HTML output, number formatting, overbar markup and
 * number-aware comparison. EscapeString and UnescapeString form a pair: each sequence that the
 * first writes must also be in the table of the second, or text will not survive a round trip. The
 * other functions are independent of each other.
 */
#include <string_utils.h>
#include <algorithm>
#include <charconv>
#include <system_error>
#include <utility>

#include <wx/wxcrt.h>

// The opening brace is escaped in every context because it starts each sequence; otherwise a
// literal {slash} in the source would come back as a slash. With CTX_LIBID, a/b becomes a{slash}b.
wxString EscapeString( const wxString& aSource, ESCAPE_CONTEXT aContext )
{
    wxString escaped;
    escaped.reserve( aSource.length() );

    for( wxUniChar c : aSource )
    {
        if( c == '{' )
            escaped += wxS( "{brace}" );
        else if( aContext == CTX_LIBID && c == ':' )
            escaped += wxS( "{colon}" );
        else if( aContext == CTX_LIBID && c == '/' )
            escaped += wxS( "{slash}" );
        else if( aContext == CTX_LIBID && c == '\\' )
            escaped += wxS( "{backslash}" );
        else if( aContext == CTX_LIBID && c == '"' )
            escaped += wxS( "{dblquote}" );
        else if( aContext == CTX_LIBID && c == '\n' )
            escaped += wxS( "{return}" );
        else
            escaped += c;
    }

    return escaped;
}


wxString UnescapeString( const wxString& aSource )
{
    static const std::pair<const char*, wxUniChar> sequences[] = {
        { "{brace}", '{' },     { "{colon}", ':' },     { "{slash}", '/' },
        { "{backslash}", '\\' }, { "{dblquote}", '"' }, { "{return}", '\n' },
    };

    wxString result;
    result.reserve( aSource.length() );

    // The index moves past a whole sequence or a single character, so output is not scanned again:
    // {brace}slash} gives {slash} and not a slash.
    for( size_t i = 0; i < aSource.length(); )
    {
        bool replaced = false;

        if( aSource[i] == '{' )
        {
            for( const auto& [name, ch] : sequences )
            {
                wxString seq = wxString::FromAscii( name );

                if( aSource.compare( i, seq.length(), seq ) == 0 )
                {
                    result += ch;
                    i += seq.length();
                    replaced = true;
                    break;
                }
            }
        }

        // Unknown or unterminated sequences end up here and are copied unchanged, one character at
        // a time.
        if( !replaced )
            result += aSource[i++];
    }

    return result;
}


std::string FormatDouble2Str( double aValue )
{
    // Fixed notation never needs more than a few hundred characters for a double.
    char buffer[400];
    // Without a precision, to_chars picks the shortest digits that read back as the same value,
    // and it ignores the locale: 0.1 stays 0.1 and 1e3 becomes 1000.
    auto [end, error] = std::to_chars( buffer, buffer + sizeof( buffer ), aValue, std::chars_format::fixed );

    if( error != std::errc() )
        return "0";

    std::string text( buffer, end );

    if( text == "-0" )
        text = "0";

    return text;
}


// A single tilde toggles the overbar, so ~RD~ becomes ~{RD}. A doubled tilde is copied as two and
// does not toggle.
wxString ConvertToNewOverbarNotation( const wxString& aOldStr )
{
    wxString newStr;
    bool     inOverbar = false;

    for( auto it = aOldStr.begin(); it != aOldStr.end(); ++it )
    {
        if( *it != '~' )
        {
            newStr += *it;
            continue;
        }

        auto next = it + 1;

        if( next != aOldStr.end() && *next == '~' )
        {
            newStr += wxS( "~~" );
            ++it;
        }
        else if( inOverbar )
        {
            newStr += '}';
            inOverbar = false;
        }
        else
        {
            newStr += wxS( "~{" );
            inOverbar = true;
        }
    }

    // Closes an overbar that runs to the end of the text, so ~CS becomes ~{CS}.
    if( inOverbar )
        newStr += '}';

    return newStr;
}


// Each source character is replaced once, so the ampersands of the entities written here are not
// escaped again.
wxString EscapeHTML( const wxString& aText )
{
    wxString text;
    text.reserve( aText.length() );

    for( wxUniChar c : aText )
    {
        switch( c.GetValue() )
        {
        case '&':  text += wxS( "&amp;" ); break;
        case '<':  text += wxS( "&lt;" ); break;
        case '>':  text += wxS( "&gt;" ); break;
        case '"':  text += wxS( "&quot;" ); break;
        case '\'': text += wxS( "&#39;" ); break;
        default:   text += c; break;
        }
    }

    return text;
}


// Compares runs of digits by value and other characters one by one, so R2 sorts before R10. Runs
// of equal value count as equal whatever their leading zeros, so R01 and R1 give 0.
int StrNumCmp( const wxString& aString1, const wxString& aString2, bool aIgnoreCase )
{
    size_t i = 0;
    size_t j = 0;

    while( i < aString1.length() && j < aString2.length() )
    {
        if( wxIsdigit( aString1[i] ) && wxIsdigit( aString2[j] ) )
        {
            size_t iEnd = i;
            size_t jEnd = j;

            while( iEnd < aString1.length() && wxIsdigit( aString1[iEnd] ) )
                ++iEnd;

            while( jEnd < aString2.length() && wxIsdigit( aString2[jEnd] ) )
                ++jEnd;

            // The numbers without their leading zeros: the longer is larger, else by digits.
            wxString a = aString1.Mid( i, iEnd - i );
            wxString b = aString2.Mid( j, jEnd - j );
            // For 000 the search finds nothing and returns npos, so the limit of length minus one
            // leaves a single 0. Working on digit strings avoids overflow for long runs.
            a.erase( 0, std::min( a.find_first_not_of( '0' ), a.length() - 1 ) );
            b.erase( 0, std::min( b.find_first_not_of( '0' ), b.length() - 1 ) );

            if( a.length() != b.length() )
                return a.length() < b.length() ? -1 : 1;

            if( a != b )
                return a < b ? -1 : 1;

            i = iEnd;
            j = jEnd;
            continue;
        }

        wxUniChar a = aIgnoreCase ? wxUniChar( wxTolower( aString1[i] ) ) : aString1[i];
        wxUniChar b = aIgnoreCase ? wxUniChar( wxTolower( aString2[j] ) ) : aString2[j];

        if( a != b )
            return a < b ? -1 : 1;

        ++i;
        ++j;
    }

    // One string has run out here, and the one with characters left is the larger: AB sorts before
    // ABC.
    size_t left1 = aString1.length() - i;
    size_t left2 = aString2.length() - j;
    return left1 == left2 ? 0 : ( left1 < left2 ? -1 : 1 );
}
