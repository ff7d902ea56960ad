#ifndef RICHIO_H
#define RICHIO_H

#include <string>

#include <wx/string.h>

/// Reads an input line by line, counting lines.
class LINE_READER
{
public:
    virtual ~LINE_READER() = default;

    /// The next line with its line feed, or null at the end.
    virtual const char* ReadLine() = 0;

    const wxString& GetSource() const { return m_source; }
    int             LineNumber() const { return m_lineNum; }
    const char*     Line() const { return m_line.c_str(); }

protected:
    std::string m_line;
    wxString    m_source;
    int         m_lineNum = 0;
};


/// Lines of a text held in memory.
class STRING_LINE_READER : public LINE_READER
{
public:
    STRING_LINE_READER( const std::string& aText, const wxString& aSource ) : m_text( aText )
    {
        m_source = aSource;
    }

    const char* ReadLine() override;

private:
    std::string m_text;
    size_t      m_pos = 0;
};


/// Writes a text in pieces; the kind of formatter decides where the pieces go.
class OUTPUTFORMATTER
{
public:
    virtual ~OUTPUTFORMATTER() = default;

    /// Writes one piece made by printf from aFormat and the arguments, and nothing else.
    /// Numbers use "." whatever the locale. Returns the number of bytes written.
    int Print( const char* aFormat, ... ) __attribute__( ( format( printf, 2, 3 ) ) );

    /// aText as one quoted token that the s-expression reader gives back unchanged:
    /// in double quotes, with backslash, quote, line feed, return and tab escaped.
    std::string Quotes( const std::string& aText ) const;

    /// As `Quotes`, for a text that is first written as UTF-8.
    std::string Quotew( const wxString& aText ) const;

protected:
    virtual void write( const char* aData, size_t aCount ) = 0;
};


/// Collects what is written in a string.
class STRING_FORMATTER : public OUTPUTFORMATTER
{
public:
    const std::string& GetString() const { return m_text; }
    void               Clear() { m_text.clear(); }

protected:
    void write( const char* aData, size_t aCount ) override { m_text.append( aData, aCount ); }

private:
    std::string m_text;
};

#endif
