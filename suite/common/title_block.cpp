/*
 * Offers the title block's fields as text variables: one method lists the names, and the other
 * replaces a known name in place with the field's value. An unknown name leaves the token
 * untouched and returns false.
 */
#include <title_block.h>

void TITLE_BLOCK::GetContextualTextVars( wxArrayString* aVars )
{
    aVars->push_back( wxS( "ISSUE_DATE" ) );
    aVars->push_back( wxS( "REVISION" ) );
    aVars->push_back( wxS( "TITLE" ) );
    aVars->push_back( wxS( "COMPANY" ) );

    for( int i = 1; i <= COMMENT_COUNT; ++i )
        aVars->push_back( wxString::Format( wxS( "COMMENT%d" ), i ) );
}


// COMMENT must be followed by exactly one digit from 1 to 9, which is turned into a zero-based
// index: COMMENT3 reads index 2.
bool TITLE_BLOCK::TextVarResolver( wxString* aToken, const PROJECT* aProject, int aFlags ) const
{
    const wxString& token = *aToken;

    if( token == wxS( "ISSUE_DATE" ) )
        *aToken = m_date;
    else if( token == wxS( "REVISION" ) )
        *aToken = m_revision;
    else if( token == wxS( "TITLE" ) )
        *aToken = m_title;
    else if( token == wxS( "COMPANY" ) )
        *aToken = m_company;
    else if( token.StartsWith( wxS( "COMMENT" ) ) && token.length() == 8 && token[7] >= '1' && token[7] <= '9' )
        *aToken = m_comments[token[7].GetValue() - '1'];
    else
        return false;

    return true;
}
