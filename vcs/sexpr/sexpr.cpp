/*
 * Implements the checked accessors and the canonical writer of the node tree. Each accessor
 * compares m_type before it casts to the subclass, which is valid because only the matching
 * subclass constructor sets that kind. Format starts an empty string and the private format
 * appends to it, recursing through lists with a level one higher each time. Layout depends on the
 * tree alone, so spacing and line breaks of the source text do not reach the output.
 */
#include "sexpr.h"

#include <stdexcept>

#include <fmt/format.h>

namespace SEXPR
{

namespace
{
const char* const NOT_A_LIST = "SEXPR is not a list type!";
const char* const NOT_AN_INTEGER = "SEXPR is not a integer type!";
} // namespace


SEXPR_LIST::~SEXPR_LIST()
{
    // Resetting by hand fixes the order as front to back, which the vector's own destructor does
    // not promise.
    for( std::unique_ptr<SEXPR>& child : m_children )
        child.reset();
}


const SEXPR_VECTOR& SEXPR::GetChildren() const
{
    if( m_type != SEXPR_NODE_LIST )
        throw INVALID_TYPE_EXCEPTION( NOT_A_LIST );

    return static_cast<const SEXPR_LIST*>( this )->m_children;
}


size_t SEXPR::GetChildCount() const
{
    return GetChildren().size();
}


SEXPR* SEXPR::GetChild( size_t aIndex ) const
{
    // The pointer is borrowed: the list keeps ownership, so it must not be deleted or outlive the
    // list.
    return GetChildren().at( aIndex ).get();
}


void SEXPR::AddChild( std::unique_ptr<SEXPR> aChild )
{
    if( m_type != SEXPR_NODE_LIST )
        throw INVALID_TYPE_EXCEPTION( NOT_A_LIST );

    // A null child must not be added, because format follows each pointer without a check.
    static_cast<SEXPR_LIST*>( this )->m_children.push_back( std::move( aChild ) );
}


const std::string& SEXPR::GetString() const
{
    if( m_type != SEXPR_NODE_STRING )
        throw INVALID_TYPE_EXCEPTION( "SEXPR is not a string type!" );

    return static_cast<const SEXPR_STRING*>( this )->m_value;
}


const std::string& SEXPR::GetSymbol() const
{
    if( m_type != SEXPR_NODE_SYMBOL )
    {
        throw INVALID_TYPE_EXCEPTION( "GetSymbol(): SEXPR is not a symbol type! error line "
                                      + std::to_string( m_lineNumber ) );
    }

    return static_cast<const SEXPR_SYMBOL*>( this )->m_value;
}


int32_t SEXPR::GetInt() const
{
    return static_cast<int32_t>( GetInt64() );
}


int64_t SEXPR::GetInt64() const
{
    if( m_type != SEXPR_NODE_INTEGER )
        throw INVALID_TYPE_EXCEPTION( NOT_AN_INTEGER );

    return static_cast<const SEXPR_INTEGER*>( this )->m_value;
}


double SEXPR::GetDouble() const
{
    if( m_type == SEXPR_NODE_DOUBLE )
        return static_cast<const SEXPR_DOUBLE*>( this )->m_value;

    // The parser makes a number without a point an integer node, so a value written as 10 has to
    // be readable here just like 10.5.
    if( m_type == SEXPR_NODE_INTEGER )
        return static_cast<double>( static_cast<const SEXPR_INTEGER*>( this )->m_value );

    throw INVALID_TYPE_EXCEPTION( "SEXPR is not a double type!" );
}


std::string SEXPR::Format( unsigned aLevel ) const
{
    std::string out;
    format( out, aLevel );
    return out;
}


void SEXPR::format( std::string& aOut, unsigned aLevel ) const
{
    switch( m_type )
    {
    case SEXPR_NODE_LIST:
    {
        // A nested list starts its own line, two spaces per level. The separator is written before
        // it, so (a (b 1)) becomes "(a ", a line break, then "  (b 1))".
        if( aLevel > 0 )
        {
            aOut += '\n';
            aOut.append( 2 * static_cast<size_t>( aLevel ), ' ' );
        }

        aOut += '(';
        const SEXPR_VECTOR& children = static_cast<const SEXPR_LIST*>( this )->m_children;

        for( size_t i = 0; i < children.size(); ++i )
        {
            if( i > 0 )
                aOut += ' ';

            children[i]->format( aOut, aLevel + 1 );
        }

        aOut += ')';
        break;
    }

    case SEXPR_NODE_SYMBOL:
        aOut += static_cast<const SEXPR_SYMBOL*>( this )->m_value;
        break;

    case SEXPR_NODE_STRING:
        aOut += '"';
        // Escapes were kept when reading, so escaping again here would change the text.
        aOut += static_cast<const SEXPR_STRING*>( this )->m_value;
        aOut += '"';
        break;

    case SEXPR_NODE_INTEGER:
        aOut += std::to_string( GetInt() );
        break;

    case SEXPR_NODE_DOUBLE:
    {
        double      value = static_cast<const SEXPR_DOUBLE*>( this )->m_value;
        // Ten significant digits without trailing zeros: 1.50 gives 1.5, and 2.0 gives 2, the same
        // text as the integer 2.
        std::string text = fmt::format( "{:.10g}", value );

        // An exponent becomes plain digits, without the zeros the fixed form pads with.
        if( text.find( 'e' ) != std::string::npos )
        {
            text = fmt::format( "{:.10f}", value );

            // The loop ends at the point, so zeros of the whole part survive: 1e+10 becomes
            // 10000000000.0000000000, then "10000000000." and at last 10000000000. Likewise 1e-05
            // ends as 0.00001.
            while( text.size() > 1 && text.back() == '0' )
                text.pop_back();

            if( text.size() > 1 && text.back() == '.' )
                text.pop_back();
        }

        aOut += text;
        break;
    }
    }
}

} // namespace SEXPR
