/*
 * Turns text in a parenthesised, keyword-based format into tokens. The reader hands over one line
 * at a time, and NextTok walks that line with m_pos, leaving the token's code, text and position
 * in members that the other methods share. The Need methods each read one token and check its
 * kind, while parseDouble works on the token already read, so NextTok must have run first. Every
 * mismatch ends in a thrown PARSE_ERROR that carries the line and the place where the current
 * token began.
 */
#include <dsnlexer.h>

#include <cctype>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <sstream>


// The returned pointer refers to m_line, so it holds only until the next call overwrites that
// string.
const char* STRING_LINE_READER::ReadLine()
{
    if( m_pos >= m_text.size() )
        return nullptr;

    size_t end = m_text.find( '\n', m_pos );
    // The newline stays part of the line, and a last line without one is still delivered: "a\nb"
    // gives "a\n" and then "b".
    end = end == std::string::npos ? m_text.size() : end + 1;
    m_line = m_text.substr( m_pos, end - m_pos );
    m_pos = end;
    ++m_lineNum;
    return m_line.c_str();
}


DSNLEXER::DSNLEXER( const std::string& aText, const std::vector<std::string>& aKeywords, const wxString& aSource ) :
        m_reader( aText, aSource )
{
    // A keyword's token is its position in the list, so keyword tokens start at 0. NeedSYMBOL and
    // NeedSYMBOLorNUMBER rely on this when they let through any token that is not negative.
    for( size_t i = 0; i < aKeywords.size(); ++i )
        m_keywords.emplace( aKeywords[i], int( i ) );
}


// At the end of the text m_line and m_pos keep their values, so an error raised there still quotes
// the last line, and a further NextTok gives DSN_EOF again.
bool DSNLEXER::readLine()
{
    const char* line = m_reader.ReadLine();

    if( !line )
        return false;

    m_line = line;
    m_pos = 0;
    return true;
}


int DSNLEXER::NextTok()
{
    for( ;; )
    {
        // The cast matters for bytes above 127: std::isspace is undefined for negative values,
        // which a plain char may hold.
        while( m_pos < m_line.size() && std::isspace( static_cast<unsigned char>( m_line[m_pos] ) ) )
            ++m_pos;

        if( m_pos < m_line.size() )
            break;

        if( !readLine() )
        {
            m_curTok = DSN_EOF;
            m_curText.clear();
            m_tokLine = m_reader.LineNumber();
            m_tokOffset = int( m_pos ) + 1;
            return m_curTok;
        }
    }

    m_tokLine = m_reader.LineNumber();
    // Offsets count from 1, while m_pos counts from 0.
    m_tokOffset = int( m_pos ) + 1;
    const char c = m_line[m_pos];

    if( c == '(' || c == ')' )
    {
        ++m_pos;
        m_curText = std::string( 1, c );
        m_curTok = c == '(' ? DSN_LEFT : DSN_RIGHT;
        return m_curTok;
    }

    if( c == '"' )
    {
        std::string text;
        ++m_pos;

        while( m_pos < m_line.size() && m_line[m_pos] != '"' )
        {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string. Unknown escapes simply lose the backslash. The length test keeps the
            // lookahead inside the line.
            if( m_line[m_pos] == '\\' && m_pos + 1 < m_line.size() )
            {
                char e = m_line[++m_pos];

                switch( e )
                {
                case 'n': text += '\n'; break;
                case 'r': text += '\r'; break;
                case 't': text += '\t'; break;
                default: text += e; break;
                }
            }
            else
            {
                text += m_line[m_pos];
            }

            ++m_pos;
        }

        // A quoted string must close on its own line. The error points at the opening quote,
        // because the token position was stored before scanning.
        if( m_pos >= m_line.size() )
        {
            throw PARSE_ERROR( wxS( "Unterminated delimited string" ), CurSource(), m_line, m_tokLine,
                               m_tokOffset );
        }

        ++m_pos;
        m_curText = text;
        m_curTok = DSN_STRING;
        return m_curTok;
    }

    size_t start = m_pos;

    // At least one character is taken here, since the first is neither white space nor a
    // parenthesis, so m_curText is never empty below. A quote inside a bare word does not end it.
    while( m_pos < m_line.size() && !std::isspace( static_cast<unsigned char>( m_line[m_pos] ) )
           && m_line[m_pos] != '(' && m_line[m_pos] != ')' )
    {
        ++m_pos;
    }

    m_curText = m_line.substr( start, m_pos - start );

    // A number whatever the locale's decimal point: the whole token must read as one.
    const char* text = m_curText.c_str();
    const char* textEnd = text + m_curText.size();
    // std::from_chars refuses a leading plus, so it is skipped here; the test below then turns
    // down "+-5".
    const char* first = text[0] == '+' ? text + 1 : text;
    double      number = 0.0;
    auto [end, error] = std::from_chars( first, textEnd, number );

    // A value out of range, such as 1e999, still counts as a number, while "1mm" does not because
    // reading stops at the "m". The first-character test keeps words like "nan" and "inf" out.
    // Numbers are tested before keywords, so a keyword spelled "10" would come back as DSN_NUMBER.
    if( error != std::errc::invalid_argument && end == textEnd && !( first != text && *first == '-' )
        && ( std::isdigit( static_cast<unsigned char>( text[0] ) ) || text[0] == '-' || text[0] == '+'
             || text[0] == '.' ) )
    {
        m_curTok = DSN_NUMBER;
    }
    else if( auto it = m_keywords.find( m_curText ); it != m_keywords.end() )
    {
        m_curTok = it->second;
    }
    else
    {
        m_curTok = DSN_SYMBOL;
    }

    return m_curTok;
}


std::string DSNLEXER::GetTokenString( int aTok ) const
{
    switch( aTok )
    {
    case DSN_LEFT: return "'('";
    case DSN_RIGHT: return "')'";
    case DSN_NUMBER: return "number";
    case DSN_SYMBOL: return "symbol";
    case DSN_STRING: return "quoted string";
    case DSN_EOF: return "end of input";
    default: break;
    }

    for( const auto& [text, tok] : m_keywords )
    {
        if( tok == aTok )
            return "'" + text + "'";
    }

    return "unknown token " + std::to_string( aTok );
}


void DSNLEXER::Expecting( int aTok ) const
{
    Expecting( GetTokenString( aTok ).c_str() );
}


// Throws with the position of the last token read, so call it before reading another one.
void DSNLEXER::Expecting( const char* aTokenList ) const
{
    throw PARSE_ERROR( wxString::Format( wxS( "Expecting %s" ), wxString::FromUTF8( aTokenList ) ), CurSource(),
                       m_line, m_tokLine, m_tokOffset );
}


void DSNLEXER::Unexpected( int aTok ) const
{
    Unexpected( GetTokenString( aTok ).c_str() );
}


void DSNLEXER::Unexpected( const char* aToken ) const
{
    throw PARSE_ERROR( wxString::Format( wxS( "Unexpected %s" ), wxString::FromUTF8( aToken ) ), CurSource(),
                       m_line, m_tokLine, m_tokOffset );
}


void DSNLEXER::NeedLEFT()
{
    if( NextTok() != DSN_LEFT )
        Expecting( DSN_LEFT );
}


void DSNLEXER::NeedRIGHT()
{
    if( NextTok() != DSN_RIGHT )
        Expecting( DSN_RIGHT );
}


// Keywords are accepted too, so a name that happens to be spelled like one still works; the caller
// then gets the keyword's token and finds the spelling in m_curText.
int DSNLEXER::NeedSYMBOL()
{
    int tok = NextTok();

    if( tok != DSN_SYMBOL && tok != DSN_STRING && tok < 0 )
        Expecting( DSN_SYMBOL );

    return tok;
}


int DSNLEXER::NeedSYMBOLorNUMBER()
{
    int tok = NextTok();

    if( tok != DSN_SYMBOL && tok != DSN_STRING && tok != DSN_NUMBER && tok < 0 )
        Expecting( "a symbol or number" );

    return tok;
}


int DSNLEXER::NeedNUMBER( const char* aExpectation )
{
    int tok = NextTok();

    if( tok != DSN_NUMBER )
        throw PARSE_ERROR( wxString::Format( wxS( "need a number for '%s'" ), wxString::FromUTF8( aExpectation ) ),
                           CurSource(), m_line, m_tokLine, m_tokOffset );

    return tok;
}


double DSNLEXER::parseDouble()
{
    std::istringstream in( m_curText );
    // The classic locale fixes the decimal point as "." whatever the user's settings.
    in.imbue( std::locale::classic() );
    double value = 0.0;
    in >> value;

    // A token such as 1e999 passes NextTok as a number but overflows here, which sets the fail
    // flag and raises the error.
    if( in.fail() )
        Expecting( DSN_NUMBER );

    return value;
}
