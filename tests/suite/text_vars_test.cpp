/*
 * Checks the replacement of ${NAME} tokens in text and the objects that supply the values. A
 * resolver works on the token in place: it overwrites it with the value and returns true, or
 * returns false and the text stays as written. The first test counts calls to a resolver over a
 * small table; the second asks a title block and two projects directly, then expands a text
 * through a project.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <expand_vars.h>
#include <project.h>
#include <title_block.h>

TEST( TextVars, ResolverExpansion )
{
    // SELF yields its own token, which must not be expanded forever. EMPTY shows that an empty
    // value is still a found one.
    const std::map<wxString, wxString> values = { { wxS( "A" ), wxS( "1" ) },
                                                  { wxS( "SELF" ), wxS( "${SELF}" ) },
                                                  { wxS( "C1" ), wxS( "first" ) },
                                                  { wxS( "EMPTY" ), wxS( "" ) } };
    int asked = 0;

    std::function<bool( wxString* )> resolver = [&]( wxString* aToken )
    {
        ++asked;
        auto it = values.find( *aToken );

        if( it == values.end() )
            return false;

        *aToken = it->second;
        return true;
    };

    struct CASE
    {
        const char* text;
        const char* expected;
    };

    // In "${C${A}}" the inner token gives 1, which makes ${C1} and then "first". An unclosed brace
    // and an empty name are left alone.
    for( const CASE& c : { CASE{ "x ${A} y", "x 1 y" }, CASE{ "${SELF}", "${SELF}" }, CASE{ "${NOPE}", "${NOPE}" },
                           CASE{ "${C${A}}", "first" }, CASE{ "${EMPTY}|", "|" }, CASE{ "${A", "${A" },
                           CASE{ "$A {A} ${}", "$A {A} ${}" } } )
    {
        EXPECT_EQ( ExpandTextVars( wxString::FromUTF8( c.text ), &resolver, 0, 0 ), wxString::FromUTF8( c.expected ) )
                << c.text;
    }

    // Names nested beyond the limit are left as written instead of recursing further.
    wxString deep = wxS( "A" );

    for( int i = 0; i < 200; ++i )
        deep = wxS( "${" ) + deep + wxS( "}" );

    // Reset to count this call alone. If the innermost ${A} had been replaced, the text would no
    // longer equal deep.
    asked = 0;
    EXPECT_EQ( ExpandTextVars( deep, &resolver, 0, 0 ), deep );
    EXPECT_LE( asked, TEXT_VAR_MAX_DEPTH + 2 );

    // No resolver: nothing is replaced.
    EXPECT_EQ( ExpandTextVars( wxS( "${A}" ), static_cast<std::function<bool( wxString* )>*>( nullptr ), 0, 0 ),
               wxS( "${A}" ) );
}


TEST( TextVars, TitleBlockAndProject )
{
    TITLE_BLOCK block;
    block.m_title = wxS( "T" );
    block.m_date = wxS( "D" );
    block.m_revision = wxS( "R" );
    block.m_company = wxS( "C" );
    block.m_comments[8] = wxS( "nine" );

    struct CASE
    {
        const char* token;
        bool        found;
        const char* value;
    };

    // Comment tokens count from 1 but the array from 0, so m_comments[8] answers COMMENT9. An
    // unset comment is found and empty, while 0 and 10 are out of range and leave the token
    // untouched. Case matters.
    for( const CASE& c : { CASE{ "TITLE", true, "T" }, CASE{ "ISSUE_DATE", true, "D" }, CASE{ "REVISION", true, "R" },
                           CASE{ "COMPANY", true, "C" }, CASE{ "COMMENT9", true, "nine" }, CASE{ "COMMENT1", true, "" },
                           CASE{ "COMMENT0", false, "COMMENT0" }, CASE{ "COMMENT10", false, "COMMENT10" },
                           CASE{ "title", false, "title" } } )
    {
        wxString token = wxString::FromUTF8( c.token );
        EXPECT_EQ( block.TextVarResolver( &token, nullptr ), c.found ) << c.token;
        EXPECT_EQ( token, wxString::FromUTF8( c.value ) ) << c.token;
    }

    wxArrayString names;
    TITLE_BLOCK::GetContextualTextVars( &names );
    EXPECT_EQ( names.size(), 13u );

    PROJECT  none;
    wxString token = wxS( "PROJECTNAME" );
    EXPECT_FALSE( none.TextVarResolver( &token ) );

    PROJECT named;
    named.SetProjectFullName( wxS( "/tmp/somewhere/board.orvil_pro" ) );
    // Uses the same token again, which works because the failed lookup above left it unchanged.
    EXPECT_TRUE( named.TextVarResolver( &token ) );
    EXPECT_EQ( token, wxS( "board" ) );
    EXPECT_EQ( ExpandTextVars( wxS( "${PROJECTNAME}-${OTHER}" ), &named, 0 ), wxS( "board-${OTHER}" ) );
}
