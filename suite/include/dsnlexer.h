#ifndef DSNLEXER_H
#define DSNLEXER_H

#include <map>
#include <string>
#include <vector>

#include <io_error.h>
#include <richio.h>

/// Token kinds other than keywords (which are their table position, from 0).
enum DSN_SYNTAX_T
{
    DSN_NONE = -11,
    DSN_STRING = -7,
    DSN_SYMBOL = -6,
    DSN_NUMBER = -5,
    DSN_RIGHT = -4,
    DSN_LEFT = -3,
    DSN_EOF = -1
};

/// Splits an s-expression text into parentheses, numbers, symbols, quoted strings and keywords.
class DSNLEXER
{
public:
    DSNLEXER( const std::string& aText, const std::vector<std::string>& aKeywords, const wxString& aSource );

    /// Reads the next token; its text stays readable through `CurText`.
    int NextTok();

    int                CurTok() const { return m_curTok; }
    const std::string& CurText() const { return m_curText; }
    int                CurLineNumber() const { return m_tokLine; }
    int                CurOffset() const { return m_tokOffset; }
    const wxString&    CurSource() const { return m_reader.GetSource(); }

    void NeedLEFT();
    void NeedRIGHT();
    int  NeedSYMBOL();
    int  NeedSYMBOLorNUMBER();
    int  NeedNUMBER( const char* aExpectation );

    /// The text a reader writes for a token kind.
    std::string GetTokenString( int aTok ) const;

    [[noreturn]] void Expecting( int aTok ) const;
    [[noreturn]] void Expecting( const char* aTokenList ) const;
    [[noreturn]] void Unexpected( int aTok ) const;
    [[noreturn]] void Unexpected( const char* aToken ) const;

    /// True for a symbol, a quoted string or a keyword: a token that can stand for a plain word.
    static bool IsSymbol( int aTok ) { return aTok == DSN_SYMBOL || aTok == DSN_STRING || aTok >= 0; }

    /// The current token read as a number in the C locale.
    double parseDouble();

private:
    bool readLine();

    STRING_LINE_READER         m_reader;
    std::map<std::string, int> m_keywords;
    std::string                m_line;
    size_t                     m_pos = 0;
    bool                       m_eof = false;
    int                        m_curTok = DSN_NONE;
    std::string                m_curText;
    int                        m_tokLine = 0;
    int                        m_tokOffset = 0;
};

#endif
