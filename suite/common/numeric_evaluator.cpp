/*
 * Evaluates a typed arithmetic expression with optional length units and gives the result as
 * decimal text in the evaluator's own unit. Process runs a PARSER whose methods call each other by
 * precedence: expression, term, factor, number. Each returns an empty optional on error, which
 * passes straight up and makes the whole input invalid. Input takes a point or a comma as decimal
 * sign, while output uses the locale's, so LocaleChanged has to be called after a locale switch.
 */
#include <numeric_evaluator.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include <wx/intl.h>


namespace
{
/// Millimetres in one unit, for the length units.
std::optional<double> mmPerUnit( EDA_UNITS aUnits )
{
    // Units that are not lengths have no factor, which makes applyUnit refuse a length suffix for
    // them.
    switch( aUnits )
    {
    case EDA_UNITS::MM: return 1.0;
    case EDA_UNITS::INCH: return 25.4;
    case EDA_UNITS::MILS: return 0.0254;
    default: return std::nullopt;
    }
}


/// Recursive-descent reader over one expression text.
class PARSER
{
public:
    // The text is held by reference, so the string must outlive the parser.
    PARSER( const std::string& aText, EDA_UNITS aUnits ) : m_text( aText ), m_pos( 0 ), m_units( aUnits ) {}

    std::optional<double> Parse()
    {
        std::optional<double> value = expression();
        skipBlanks();

        // All of the text must be used: "2 3" stops after the 2 and is refused. The finite test
        // rejects results that overflowed, as from a very long product.
        if( !value || m_pos != m_text.size() || !std::isfinite( *value ) )
            return std::nullopt;

        return value;
    }

private:
    void skipBlanks()
    {
        while( m_pos < m_text.size() && ( m_text[m_pos] == ' ' || m_text[m_pos] == '\t' ) )
            ++m_pos;
    }

    // Steps over blanks even when the character does not match; it consumes the character only on
    // a match.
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

    // Works from left to right, so "5-2-1" is (5-2)-1 = 2. A failed right side empties value,
    // which also ends the loop.
    std::optional<double> expression()
    {
        std::optional<double> value = term();

        while( value )
        {
            if( take( '+' ) )
            {
                std::optional<double> rhs = term();
                value = rhs ? std::optional<double>( *value + *rhs ) : std::nullopt;
            }
            else if( take( '-' ) )
            {
                std::optional<double> rhs = term();
                value = rhs ? std::optional<double>( *value - *rhs ) : std::nullopt;
            }
            else
            {
                break;
            }
        }

        return value;
    }

    // Binds tighter than expression: in "1+2*3" the term takes 2*3, giving 7.
    std::optional<double> term()
    {
        std::optional<double> value = factor();

        while( value )
        {
            if( take( '*' ) )
            {
                std::optional<double> rhs = factor();
                value = rhs ? std::optional<double>( *value * *rhs ) : std::nullopt;
            }
            else if( take( '/' ) )
            {
                std::optional<double> rhs = factor();

                // Division by zero is an error here and not an infinity.
                if( !rhs || *rhs == 0.0 )
                    return std::nullopt;

                value = *value / *rhs;
            }
            else
            {
                break;
            }
        }

        return value;
    }

    // Signs call back into factor, so "2*-3" gives -6 and "--2" gives 2. Brackets restart at the
    // lowest precedence.
    std::optional<double> factor()
    {
        if( take( '-' ) )
        {
            std::optional<double> value = factor();
            return value ? std::optional<double>( -*value ) : std::nullopt;
        }

        if( take( '+' ) )
            return factor();

        if( take( '(' ) )
        {
            std::optional<double> value = expression();

            if( !value || !take( ')' ) )
                return std::nullopt;

            return value;
        }

        return number();
    }

    std::optional<double> number()
    {
        skipBlanks();

        std::string digits;
        bool        seenPoint = false;

        while( m_pos < m_text.size() )
        {
            char c = m_text[m_pos];

            // Both decimal signs are stored as '.', the only one from_chars knows. A second one
            // ends the number, so "1,000.5" leaves ".5" unread and Parse refuses it instead of
            // guessing at a thousands separator.
            if( c >= '0' && c <= '9' )
                digits += c;
            else if( ( c == '.' || c == ',' ) && !seenPoint )
            {
                digits += '.';
                seenPoint = true;
            }
            else
                break;

            ++m_pos;
        }

        double value = 0.0;
        auto   res = std::from_chars( digits.data(), digits.data() + digits.size(), value );

        // Catches a missing number, a lone "." and a value out of range.
        if( digits.empty() || res.ec != std::errc() || res.ptr != digits.data() + digits.size() )
            return std::nullopt;

        return applyUnit( value );
    }

    std::optional<double> applyUnit( double aValue )
    {
        skipBlanks();

        // The first match wins, so "mils" has to stand before "mil"; otherwise its 's' would be
        // left over and spoil the expression.
        static const std::pair<const char*, EDA_UNITS> suffixes[] = {
            { "mils", EDA_UNITS::MILS }, { "mil", EDA_UNITS::MILS }, { "thou", EDA_UNITS::MILS },
            { "mm", EDA_UNITS::MM },     { "in", EDA_UNITS::INCH },  { "\"", EDA_UNITS::INCH }
        };

        for( const auto& [suffix, units] : suffixes )
        {
            std::string s( suffix );

            if( m_text.compare( m_pos, s.size(), s ) != 0 )
                continue;

            std::optional<double> from = mmPerUnit( units );
            std::optional<double> to = mmPerUnit( m_units );

            if( !to )
                return std::nullopt;

            m_pos += s.size();
            // Converts by way of millimetres: "100mil" in an evaluator set to mm is 100 * 0.0254 /
            // 1.0 = 2.54. A number without a suffix is taken to be in the target unit already.
            return aValue * *from / *to;
        }

        return aValue;
    }

    const std::string& m_text;
    size_t             m_pos;
    EDA_UNITS          m_units;
};
} // namespace


NUMERIC_EVALUATOR::NUMERIC_EVALUATOR( EDA_UNITS aUnits ) :
        m_units( aUnits ),
        m_decimalPoint( '.' ),
        m_valid( false )
{
    LocaleChanged();
}


void NUMERIC_EVALUATOR::LocaleChanged()
{
    wxString point = wxLocale::GetInfo( wxLOCALE_DECIMAL_POINT, wxLOCALE_CAT_NUMBER );
    m_decimalPoint = point.IsEmpty() ? wxChar( '.' ) : wxChar( point[0] );
}


void NUMERIC_EVALUATOR::Clear()
{
    m_valid = false;
    m_result.clear();
    m_originalText.clear();
}


bool NUMERIC_EVALUATOR::Process( const wxString& aText )
{
    // The original text is kept even when the input turns out invalid, while the old result is
    // dropped at once.
    m_originalText = aText;
    m_result.clear();

    std::string           text( aText.ToUTF8() );
    PARSER                parser( text, m_units );
    std::optional<double> value = parser.Parse();

    m_valid = value.has_value();

    if( !m_valid )
        return false;

    // Negative zero compares equal to 0.0, so this removes its sign.
    double v = *value == 0.0 ? 0.0 : *value;
    // Fixed notation of the largest double needs 309 digits before the point; with sign, point and
    // ten decimals that is 321 characters.
    char   buf[400];
    auto   res = std::to_chars( buf, buf + sizeof( buf ), v, std::chars_format::fixed, 10 );

    if( res.ec != std::errc() )
    {
        m_valid = false;
        return false;
    }

    std::string out( buf, res.ptr );

    // Ten decimals are printed each time, so a point stops this loop before it can reach
    // whole-number zeros: "100.0000000000" becomes "100." and then "100".
    while( out.back() == '0' )
        out.pop_back();

    if( out.back() == '.' )
        out.pop_back();

    // A tiny negative value such as -0.00000000001 is not zero but rounds to "-0.0000000000",
    // which the trimming turns into "-0".
    if( out == "-0" )
        out = "0";

    m_result = wxString::FromUTF8( out );
    // The locale's sign goes in last, because the trimming above looks for '.'.
    m_result.Replace( wxS( "." ), wxString( m_decimalPoint ) );
    return true;
}
