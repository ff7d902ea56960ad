#include <string_utils.h>
#include <charconv>
#include <system_error>
#include <utility>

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

        if( !replaced )
            result += aSource[i++];
    }

    return result;
}


std::string FormatDouble2Str( double aValue )
{
    // Fixed notation never needs more than a few hundred characters for a double.
    char buffer[400];
    auto [end, error] = std::to_chars( buffer, buffer + sizeof( buffer ), aValue, std::chars_format::fixed );

    if( error != std::errc() )
        return "0";

    std::string text( buffer, end );

    if( text == "-0" )
        text = "0";

    return text;
}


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

    if( inOverbar )
        newStr += '}';

    return newStr;
}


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
