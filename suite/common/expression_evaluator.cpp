/*
 * Replaces each "@{...}" in a text with the value of the arithmetic expression inside it and
 * copies the rest through. Evaluate finds the spans by matching braces, gives the inside to a
 * fresh EXPR_READER and turns the resulting double into text with exprValueText. The reader has
 * one method per precedence level, each calling the next tighter one, and reports trouble by
 * throwing EXPR_FAILURE. Evaluate catches that for each expression, so a bad one costs only its
 * own span and the scan goes on. Messages gather in m_errors, which the next call clears.
 */
#include <expression_evaluator.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <utility>

#include <string_utils.h>


namespace
{
// Carries a message from any depth of the recursion straight to Evaluate, which records it and may
// also print it into the text.
struct EXPR_FAILURE
{
    wxString m_message;
};


/// Recursive-descent reader of one expression; throws EXPR_FAILURE.
class EXPR_READER
{
public:
    explicit EXPR_READER( std::string aText ) : m_text( std::move( aText ) ) {}

    double Run()
    {
        // additive() stops at the first character it cannot use, so leftovers show up only in the
        // check below: "2 3" fails at the 3 and "1)" at the parenthesis.
        double value = additive();
        skipBlanks();

        if( m_pos < m_text.size() )
            fail( wxString::Format( wxS( "unexpected '%s'" ), wxString::FromUTF8( m_text.substr( m_pos, 1 ) ) ) );

        return value;
    }

private:
    [[noreturn]] void fail( const wxString& aMessage ) { throw EXPR_FAILURE{ aMessage }; }

    void skipBlanks()
    {
        // The cast matters because std::isspace is undefined for negative values, which non-ASCII
        // UTF-8 bytes become where char is signed.
        while( m_pos < m_text.size() && std::isspace( static_cast<unsigned char>( m_text[m_pos] ) ) )
            ++m_pos;
    }

    // Skips blanks even when it returns false, so after a failed take() m_pos stands on a
    // non-blank character or at the end.
    bool take( char aChar )
    {
        skipBlanks();

        if( m_pos < m_text.size() && m_text[m_pos] == aChar )
        {
            ++m_pos;
            return true;
        }

        return false;
    }

    /// Counts the nesting of the reader's calls; a text nested deeper is refused rather than
    /// allowed to exhaust the stack.
    struct NESTING
    {
        // If this constructor throws, the destructor does not run and m_depth stays raised.
        // Evaluate makes a new reader per expression, so the count does not carry over.
        explicit NESTING( EXPR_READER& aReader ) : m_reader( aReader )
        {
            // Each parenthesis level costs three counts, from additive(), power() and unary(). 65
            // nested pairs around a number reach 3 + 65 * 3 = 198 and pass; 66 reach 201 and are
            // refused.
            if( ++m_reader.m_depth > 200 )
                m_reader.fail( wxS( "expression nested too deeply" ) );
        }

        ~NESTING() { --m_reader.m_depth; }

        EXPR_READER& m_reader;
    };

    double additive()
    {
        NESTING nesting( *this );
        double  value = multiplicative();

        // Looping instead of recursing groups from the left, so 10 - 4 - 3 is 3, and a long sum
        // adds no nesting.
        for( ;; )
        {
            if( take( '+' ) )
                value += multiplicative();
            else if( take( '-' ) )
                value -= multiplicative();
            else
                return value;
        }
    }

    double multiplicative()
    {
        double value = power();

        for( ;; )
        {
            if( take( '*' ) )
            {
                value *= power();
            }
            else if( take( '/' ) )
            {
                double divisor = power();

                // Refused here rather than left to the final range check, because an infinity can
                // vanish again: 1/(1/0) would come out as 0.
                if( divisor == 0.0 )
                    fail( wxS( "division by zero" ) );

                value /= divisor;
            }
            else if( take( '%' ) )
            {
                double divisor = power();

                if( divisor == 0.0 )
                    fail( wxS( "division by zero" ) );

                // fmod keeps the sign of the dividend and accepts fractions: -7 % 3 is -1 and 5.5
                // % 2 is 1.5.
                value = std::fmod( value, divisor );
            }
            else
            {
                return value;
            }
        }
    }

    double power()
    {
        NESTING nesting( *this );
        // The sign is read as part of the base, so -2^2 is 4. The exponent recurses into power(),
        // which groups from the right: 2^3^2 is 2^9 = 512, and 2^-1 is 0.5.
        double  base = unary();

        if( take( '^' ) )
            return std::pow( base, power() );

        return base;
    }

    double unary()
    {
        // Every sign in a run such as "---1" is a further call, so signs have to count towards the
        // limit as well.
        NESTING nesting( *this );

        if( take( '-' ) )
            return -unary();

        if( take( '+' ) )
            return unary();

        return primary();
    }

    double primary()
    {
        skipBlanks();

        // Reached by an empty "@{}" and by a dangling operator as in "1 +". It also guards the
        // read of m_text[m_pos] below.
        if( m_pos >= m_text.size() )
            fail( wxS( "missing operand" ) );

        if( take( '(' ) )
        {
            double value = additive();

            if( !take( ')' ) )
                fail( wxS( "missing ')'" ) );

            return value;
        }

        const char c = m_text[m_pos];

        if( std::isdigit( static_cast<unsigned char>( c ) ) || c == '.' )
            return number();

        if( std::isalpha( static_cast<unsigned char>( c ) ) )
            return function();

        fail( wxString::Format( wxS( "unexpected '%s'" ), wxString::FromUTF8( m_text.substr( m_pos, 1 ) ) ) );
    }

    double number()
    {
        // from_chars ignores the locale, so the decimal separator is a point. It takes exponents
        // such as 1e3; a lone "." or an overflowing 1e999 ends as "bad number".
        double      value = 0.0;
        const char* first = m_text.data() + m_pos;
        auto [end, error] = std::from_chars( first, m_text.data() + m_text.size(), value );

        if( error != std::errc() )
            fail( wxS( "bad number" ) );

        m_pos += size_t( end - first );
        return value;
    }

    double function()
    {
        size_t start = m_pos;

        while( m_pos < m_text.size() && std::isalnum( static_cast<unsigned char>( m_text[m_pos] ) ) )
            ++m_pos;

        const std::string name = m_text.substr( start, m_pos - start );
        std::vector<double> args;

        // There are no named constants: a name without a parenthesis after it is an error. Blanks
        // may stand between the two.
        if( !take( '(' ) )
            fail( wxString::Format( wxS( "unknown name '%s'" ), wxString::FromUTF8( name ) ) );

        // An empty list has to be recognised before additive() runs, which would fail on the ')'.
        // The call then goes on with no arguments, and each function checks the count itself.
        if( !take( ')' ) )
        {
            do
                args.push_back( additive() );
            while( take( ',' ) );

            if( !take( ')' ) )
                fail( wxS( "missing ')'" ) );
        }

        // Must be called before args[0] is read, since args may be empty.
        auto need = [&]( size_t aCount )
        {
            if( args.size() != aCount )
            {
                fail( wxString::Format( wxS( "%s takes %d argument%s" ), wxString::FromUTF8( name ), int( aCount ),
                                        aCount == 1 ? wxS( "" ) : wxS( "s" ) ) );
            }
        };

        using ONE_ARG = double ( * )( double );
        // Captureless lambdas convert to plain function pointers and settle which overload is
        // meant. round() takes halves away from zero, so round(-2.5) is -3.
        static const std::pair<const char*, ONE_ARG> unary[] = {
            { "abs", []( double v ) { return std::fabs( v ); } },
            { "round", []( double v ) { return std::round( v ); } },
            { "floor", []( double v ) { return std::floor( v ); } },
            { "ceil", []( double v ) { return std::ceil( v ); } },
        };

        for( const auto& [fname, apply] : unary )
        {
            if( name == fname )
            {
                need( 1 );
                return apply( args[0] );
            }
        }

        if( name == "sqrt" )
        {
            need( 1 );

            if( args[0] < 0.0 )
                fail( wxS( "square root of a negative number" ) );

            return std::sqrt( args[0] );
        }

        if( name == "min" || name == "max" )
        {
            if( args.empty() )
                fail( wxString::Format( wxS( "%s needs an argument" ), wxString::FromUTF8( name ) ) );

            double value = args[0];

            for( double arg : args )
                value = name == "min" ? std::min( value, arg ) : std::max( value, arg );

            return value;
        }

        fail( wxString::Format( wxS( "unknown function '%s'" ), wxString::FromUTF8( name ) ) );
    }

    // UTF-8 bytes; m_pos is a byte index into them, not a character index.
    std::string m_text;
    size_t      m_pos = 0;
    // Number of NESTING objects alive, raised and lowered only by them.
    int         m_depth = 0;
};


std::string exprValueText( double aValue )
{
    // Ten decimals hide the binary noise of sums like 0.1 + 0.2.
    char buffer[400];
    // The largest double has 309 digits before the point; with sign, point and ten decimals that
    // makes 321 characters, so a finite value fits the buffer.
    auto [end, error] = std::to_chars( buffer, buffer + sizeof( buffer ), aValue, std::chars_format::fixed, 10 );

    if( error != std::errc() )
        return FormatDouble2Str( aValue );

    std::string text( buffer, end );

    // The point is always present and stops this loop, so whole numbers keep their zeros:
    // "100.0000000000" becomes "100." and then "100".
    while( text.back() == '0' )
        text.pop_back();

    if( text.back() == '.' )
        text.pop_back();

    // A tiny negative value such as -1e-12 prints as "-0.0000000000" and would otherwise end up as
    // "-0".
    if( text == "-0" )
        text = "0";

    return text;
}
} // namespace


// Results are not scanned again, because the search resumes behind the closing brace. In
// "a@{1+1}b" open is 1 and close is 6, the reader gets the three characters "1+1", and the result
// is "a2b".
wxString EXPRESSION_EVALUATOR::Evaluate( const wxString& aText )
{
    m_errors.clear();

    wxString result;
    size_t   pos = 0;

    for( ;; )
    {
        size_t open = aText.find( wxS( "@{" ), pos );

        if( open == wxString::npos )
        {
            result += aText.Mid( pos );
            return result;
        }

        result += aText.Mid( pos, open - pos );

        // The expression ends at the brace that closes "@{"; braces inside it nest.
        size_t close = wxString::npos;
        int    depth = 1;

        for( size_t i = open + 2; i < aText.length(); ++i )
        {
            if( aText[i] == '{' )
            {
                ++depth;
            }
            else if( aText[i] == '}' && --depth == 0 )
            {
                close = i;
                break;
            }
        }

        if( close == wxString::npos )
        {
            // With no closing brace the end of the expression is unknown, so the remainder is kept
            // as written, "@{" included, and the scan ends.
            m_errors.push_back( wxS( "missing '}' after '@{'" ) );
            result += aText.Mid( open );
            return result;
        }

        // Includes the "@{" and "}", so that a failed expression can be put back unchanged when
        // m_errorsInText is off.
        const wxString written = aText.Mid( open, close + 1 - open );

        try
        {
            double value = EXPR_READER( aText.Mid( open + 2, close - open - 2 ).utf8_string() ).Run();

            // Arithmetic can leave the finite range without throwing: 10^400 gives infinity and
            // (-8)^0.5 gives NaN.
            if( !std::isfinite( value ) )
                throw EXPR_FAILURE{ wxS( "result out of range" ) };

            result += wxString::FromUTF8( exprValueText( value ) );
        }
        catch( const EXPR_FAILURE& failure )
        {
            m_errors.push_back( failure.m_message );
            result += m_errorsInText ? wxS( "<" ) + failure.m_message + wxS( ">" ) : written;
        }

        pos = close + 1;
    }
}
