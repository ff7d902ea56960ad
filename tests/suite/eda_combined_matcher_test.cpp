/*
 * Checks that EDA_COMBINED_MATCHER splits a pattern at blanks and finds a text only if all terms
 * occur in it, in any order and case.
 */
#include <gtest/gtest.h>

#include <eda_combined_matcher.h>

TEST( EdaCombinedMatcher, EveryTermMustBeFoundIgnoringCase )
{
    struct CASE
    {
        const char* pattern;
        const char* text;
        bool        found;
    };

    // In 1?k the ? stands for the 0 of 10k. A pattern without terms finds nothing, not even in an
    // empty text.
    const CASE cases[] = {
        { "res", "Resistor 10k", true },
        { "10K res", "Resistor 10k", true },
        { "10k cap", "Resistor 10k", false },
        { "r*r", "Resistor 10k", true },
        { "1?k", "Resistor 10k", true },
        { "1?m", "Resistor 10k", false },
        { "   ", "anything", false },
        { "", "", false },
    };

    for( const CASE& c : cases )
    {
        EDA_COMBINED_MATCHER matcher( wxString::FromUTF8( c.pattern ), CTX_SEARCH );
        EXPECT_EQ( matcher.Find( wxString::FromUTF8( c.text ) ), c.found ) << c.pattern << " / " << c.text;
        EXPECT_EQ( matcher.GetPattern(), wxString::FromUTF8( c.pattern ) );
    }
}
