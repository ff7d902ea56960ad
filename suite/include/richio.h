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

#endif
