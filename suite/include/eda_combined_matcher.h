#ifndef EDA_COMBINED_MATCHER_H
#define EDA_COMBINED_MATCHER_H

#include <wx/arrstr.h>
#include <wx/string.h>

/// Where a combined matcher is used; the value selects which kinds of term it accepts.
enum COMBINED_MATCHER_CONTEXT : int
{
    CTX_NETCLASS = 1,
    CTX_SEARCH = 4
};

/// Matches a text against a pattern of blank-separated terms. Every term must occur in the text,
/// ignoring case; a term holding "*" or "?" is a wildcard that may match any part of the text.
class EDA_COMBINED_MATCHER
{
public:
    EDA_COMBINED_MATCHER( const wxString& aPattern, COMBINED_MATCHER_CONTEXT aContext );

    const wxString& GetPattern() const { return m_pattern; }

    /// True when every term of the pattern is found in aText. A pattern without terms finds nothing.
    bool Find( const wxString& aText ) const;

private:
    wxString      m_pattern;
    wxArrayString m_terms;
};

#endif
