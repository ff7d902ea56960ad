/*
 * Reads an expression by recursive descent. ParseNode skips blanks, then lets the first byte
 * decide between a list, a quoted string and a bare atom, and calls itself for the members of a
 * list. The position is shared by reference, so each call goes on where the previous one stopped,
 * and m_lineNumber runs along with it. Atoms are sorted into symbols, integers and doubles by
 * their bytes alone.
 */
#include "sexpr_parser.h"

#include <cstdlib>

#include <locale.h>

namespace SEXPR
{

namespace
{
// Unlike std::isspace this counts a backspace as blank and does not depend on the locale.
bool isWhitespace( char aChar )
{
    switch( aChar )
    {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case '\b':
    case '\f':
    case '\v':
        return true;
    default:
        return false;
    }
}


bool isNumberByte( char aChar )
{
    return ( aChar >= '0' && aChar <= '9' ) || aChar == '.';
}


/// All digits and points, or a minus sign followed by at least one of them.
bool isNumber( const std::string& aAtom )
{
    size_t start = 0;

    // A lone "-" keeps start at 0 and so fails below, which makes it a symbol. So are 1e5 and +5,
    // as neither letters nor a plus sign are accepted.
    if( aAtom.size() > 1 && aAtom[0] == '-' )
        start = 1;

    for( size_t i = start; i < aAtom.size(); ++i )
    {
        if( !isNumberByte( aAtom[i] ) )
            return false;
    }

    return true;
}


/// A point is the decimal separator whatever the user's locale.
double readDouble( const std::string& aAtom )
{
    // Created on first use and kept for the rest of the run; the language guarantees a single
    // initialization even when several threads arrive together.
    static locale_t cLocale = newlocale( LC_ALL_MASK, "C", nullptr );

    if( !cLocale )
        return std::strtod( aAtom.c_str(), nullptr );

    return strtod_l( aAtom.c_str(), nullptr, cLocale );
}


/// Base 0: a leading 0 reads octal; out-of-range values saturate.
int64_t readInteger( const std::string& aAtom )
{
    return std::strtoll( aAtom.c_str(), nullptr, 0 );
}
} // namespace


std::unique_ptr<SEXPR> SEXPR_PARSER::Parse( const std::string& aText )
{
    size_t pos = 0;
    return ParseNode( aText, pos, 0 );
}


std::unique_ptr<SEXPR> SEXPR_PARSER::ParseNode( const std::string& aText, size_t& aPos, int aDepth )
{
    const size_t end = aText.size();

    while( aPos < end && isWhitespace( aText[aPos] ) )
    {
        if( aText[aPos] == '\n' )
            ++m_lineNumber;

        ++aPos;
    }

    if( aPos >= end )
        return nullptr;

    const char first = aText[aPos];

    if( first == '(' )
    {
        // The root has depth 0, so 1000 nested lists are read and the next "(" throws. The limit
        // also bounds the recursion of formatting and destroying the tree.
        if( aDepth >= MAX_DEPTH )
            throw PARSE_EXCEPTION( "nesting too deep" );

        ++aPos;
        auto list = std::make_unique<SEXPR_LIST>( m_lineNumber );

        while( aPos < end )
        {
            const char c = aText[aPos];

            // The closing parenthesis has to be taken here: ParseNode returns nothing for it
            // without moving aPos, and this loop would never advance.
            if( c == ')' )
            {
                ++aPos;
                break;
            }

            if( c == '\n' )
                ++m_lineNumber;

            if( isWhitespace( c ) )
            {
                ++aPos;
                continue;
            }

            if( std::unique_ptr<SEXPR> child = ParseNode( aText, aPos, aDepth + 1 ) )
                list->AddChild( std::move( child ) );
        }

        return list;
    }

    if( first == ')' )
        return nullptr;

    if( first == '"' )
    {
        size_t i = aPos + 1;

        // A backslash takes the following byte with it, so \" does not end the string. As the last
        // byte of the text it moves i to end + 1, hence the >= below.
        while( i < end && aText[i] != '"' )
            i += aText[i] == '\\' ? 2 : 1;

        if( i >= end )
            throw PARSE_EXCEPTION( "missing closing quote" );

        auto node = std::make_unique<SEXPR_STRING>( aText.substr( aPos + 1, i - aPos - 1 ), m_lineNumber );
        aPos = i + 1;
        return node;
    }

    size_t stop = aPos + 1;

    // A quote does not end an atom, so ab"c is read as one symbol.
    while( stop < end && !isWhitespace( aText[stop] ) && aText[stop] != '(' && aText[stop] != ')' )
        ++stop;

    if( stop >= end )
        throw PARSE_EXCEPTION( "format error" );

    std::string atom = aText.substr( aPos, stop - aPos );
    aPos = stop;

    if( !isNumber( atom ) )
        return std::make_unique<SEXPR_SYMBOL>( std::move( atom ), m_lineNumber );

    // The point alone decides: 1.0 becomes a double, 1 an integer.
    if( atom.find( '.' ) != std::string::npos )
        return std::make_unique<SEXPR_DOUBLE>( readDouble( atom ), m_lineNumber );

    return std::make_unique<SEXPR_INTEGER>( readInteger( atom ), m_lineNumber );
}

} // namespace SEXPR
