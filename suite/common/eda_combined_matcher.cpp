/*
 * Splits a pattern at white space into upper-case terms and accepts a text when each term occurs
 * somewhere in it, in any order and ignoring case.
 */
#include <eda_combined_matcher.h>

#include <wx/tokenzr.h>

EDA_COMBINED_MATCHER::EDA_COMBINED_MATCHER( const wxString& aPattern, COMBINED_MATCHER_CONTEXT aContext ) :
        m_pattern( aPattern )
{
    wxStringTokenizer tokens( aPattern.Upper(), wxS( " \t\r\n" ), wxTOKEN_STRTOK );

    while( tokens.HasMoreTokens() )
        m_terms.Add( tokens.GetNextToken() );
}


bool EDA_COMBINED_MATCHER::Find( const wxString& aText ) const
{
    // Without this test an empty pattern would pass the loop and match every text.
    if( m_terms.IsEmpty() )
        return false;

    wxString text = aText.Upper();

    for( const wxString& term : m_terms )
    {
        bool wildcard = term.find_first_of( wxS( "*?" ) ) != wxString::npos;
        // The added stars let a wildcard term match anywhere, as Contains does for a plain one.
        bool found = wildcard ? text.Matches( wxS( "*" ) + term + wxS( "*" ) ) : text.Contains( term );

        if( !found )
            return false;
    }

    return true;
}
