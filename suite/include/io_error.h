#ifndef IO_ERROR_H
#define IO_ERROR_H

#include <stdexcept>
#include <string>

#include <wx/string.h>

/// A failure to read, write or load something, with a text for the user.
class IO_ERROR : public std::runtime_error
{
public:
    explicit IO_ERROR( const wxString& aProblem ) :
            std::runtime_error( aProblem.utf8_string() ),
            m_problem( aProblem )
    {
    }

    /// A failure at a place of an input: aSource's line aLine (from 1), byte aOffset (from 1).
    IO_ERROR( const wxString& aProblem, const wxString& aSource, int aLine, int aOffset ) :
            std::runtime_error( locate( aProblem, aSource, aLine, aOffset ).utf8_string() ),
            m_problem( locate( aProblem, aSource, aLine, aOffset ) ),
            m_source( aSource ),
            m_line( aLine ),
            m_offset( aOffset )
    {
    }

    /// The full message, with the place when there is one.
    const wxString& What() const { return m_problem; }

    const wxString& Source() const { return m_source; }
    int             Line() const { return m_line; }
    int             Offset() const { return m_offset; }

private:
    static wxString locate( const wxString& aProblem, const wxString& aSource, int aLine, int aOffset )
    {
        return wxString::Format( wxS( "%s\nfrom %s : line %d, offset %d" ), aProblem, aSource, aLine, aOffset );
    }

    wxString m_problem;
    wxString m_source;
    int      m_line = 0;
    int      m_offset = 0;
};


/// A reader's complaint about its input, with the offending line's text.
class PARSE_ERROR : public IO_ERROR
{
public:
    PARSE_ERROR( const wxString& aProblem, const wxString& aSource, const std::string& aInputLine, int aLine,
                 int aOffset ) :
            IO_ERROR( aProblem, aSource, aLine, aOffset ),
            m_inputLine( aInputLine )
    {
    }

    const std::string& InputLine() const { return m_inputLine; }

private:
    std::string m_inputLine;
};


/// Input written by a newer program than this one.
class FUTURE_FORMAT_ERROR : public PARSE_ERROR
{
public:
    FUTURE_FORMAT_ERROR( const PARSE_ERROR& aError, const wxString& aRequiredVersion,
                         const wxString& aRequiredGenerator = wxEmptyString ) :
            PARSE_ERROR( wxString::Format( wxS( "This file was written by a newer version (%s%s%s)." ),
                                           aRequiredVersion, aRequiredGenerator.IsEmpty() ? wxS( "" ) : wxS( ", " ),
                                           aRequiredGenerator )
                                 + wxS( "\n" ) + aError.What(),
                         aError.Source(), aError.InputLine(), aError.Line(), aError.Offset() ),
            m_requiredVersion( aRequiredVersion ),
            m_requiredGenerator( aRequiredGenerator )
    {
    }

    const wxString& RequiredVersion() const { return m_requiredVersion; }
    const wxString& RequiredGenerator() const { return m_requiredGenerator; }

private:
    wxString m_requiredVersion;
    wxString m_requiredGenerator;
};

#endif
