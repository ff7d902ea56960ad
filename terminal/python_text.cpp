#include "python_text.h"

#include <cstdio>


std::string PythonStringLiteral( const std::string& aUtf8 )
{
    std::string literal = "'";

    for( unsigned char c : aUtf8 )
    {
        switch( c )
        {
        case '\\': literal += "\\\\"; break;
        case '\'': literal += "\\'"; break;
        case '\n': literal += "\\n"; break;
        case '\r': literal += "\\r"; break;
        case '\t': literal += "\\t"; break;
        default:
            if( c < 0x20 || c == 0x7f )
            {
                char escaped[8];
                std::snprintf( escaped, sizeof( escaped ), "\\x%02x", c );
                literal += escaped;
            }
            else
            {
                literal += static_cast<char>( c );
            }
        }
    }

    return literal + "'";
}


std::string ValidUtf8( const std::string& aBytes )
{
    static const char replacement[] = "\xEF\xBF\xBD";
    std::string       text;
    size_t            i = 0;
    const size_t      n = aBytes.size();

    text.reserve( n );

    while( i < n )
    {
        unsigned char c = aBytes[i];
        size_t        length = 0;
        unsigned int  min = 0;
        unsigned int  code = 0;

        if( c < 0x80 )
        {
            text += static_cast<char>( c );
            ++i;
            continue;
        }
        else if( ( c & 0xE0 ) == 0xC0 )
        {
            length = 2;
            min = 0x80;
            code = c & 0x1F;
        }
        else if( ( c & 0xF0 ) == 0xE0 )
        {
            length = 3;
            min = 0x800;
            code = c & 0x0F;
        }
        else if( ( c & 0xF8 ) == 0xF0 )
        {
            length = 4;
            min = 0x10000;
            code = c & 0x07;
        }

        bool ok = length > 0 && i + length <= n;

        for( size_t k = 1; ok && k < length; ++k )
        {
            unsigned char next = aBytes[i + k];

            if( ( next & 0xC0 ) != 0x80 )
                ok = false;
            else
                code = ( code << 6 ) | ( next & 0x3F );
        }

        if( ok && ( code < min || code > 0x10FFFF || ( code >= 0xD800 && code <= 0xDFFF ) ) )
            ok = false;

        if( ok )
        {
            text.append( aBytes, i, length );
            i += length;
        }
        else
        {
            text += replacement;
            ++i;
        }
    }

    return text;
}
