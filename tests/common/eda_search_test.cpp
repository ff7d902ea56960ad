/*
 * Checks how EDA_ITEM finds and replaces text in each EDA_SEARCH_MODE, mostly by tables of short
 * strings. setUp() turns a table row into search data, which then goes to an item's MatchesText()
 * or to the static EDA_ITEM::ReplaceInText(), which changes the text in place and tells whether it
 * did. The search data also keeps the compiled regular expression, so reusing one object across
 * calls is a case of its own.
 */
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <eda_item.h>
#include <test_env.h>

#include "test_items.h"

namespace
{
using MODE = EDA_SEARCH_MODE;

constexpr bool CASE = true;    // case-sensitive
constexpr bool NOCASE = false; // case ignored

// Fills the fields that vary between the tables and leaves replaceMode and the cached expression
// as they are, so each row starts from a new EDA_SEARCH_DATA.
void setUp( EDA_SEARCH_DATA& aData, MODE aMode, bool aCaseSensitive, const char* aFind, const char* aReplace = "" )
{
    aData.searchMode = aMode;
    aData.caseSensitive = aCaseSensitive;
    aData.findText = wxString::FromUTF8( aFind );
    aData.replaceText = wxString::FromUTF8( aReplace );
}
} // namespace


TEST( EdaItemSearch, MatchesText )
{
    struct MATCH_CASE
    {
        MODE        mode;
        bool        caseSensitive;
        const char* find;
        const char* text;
        bool        matches;
    };

    // Plain mode finds the text anywhere, and an empty search text matches even an empty text.
    // Whole word mode checks the neighbours of each occurrence and counts an underscore as part of
    // a word: in "xab ab" the hit at index 1 follows an x, so the search goes on to index 4.
    // Combined mode wants both words, so "res cap" fails for lack of "cap". An expression that
    // cannot be compiled, such as "a(b", matches nothing.
    const MATCH_CASE cases[] = {
        { MODE::SEARCH_PLAIN, NOCASE, "ab", "xAby", true },
        { MODE::SEARCH_PLAIN, CASE, "ab", "xAby", false },
        { MODE::SEARCH_PLAIN, CASE, "", "", true },
        { MODE::SEARCH_PLAIN, CASE, "", "abc", true },
        { MODE::SEARCH_PLAIN, CASE, "a", "", false },

        { MODE::SEARCH_WHOLE_WORD, NOCASE, "AB", "xab ab", true }, // the second occurrence
        { MODE::SEARCH_WHOLE_WORD, NOCASE, "AB", "ab_", false },
        { MODE::SEARCH_WHOLE_WORD, NOCASE, "ab", "x ab", true },
        { MODE::SEARCH_WHOLE_WORD, NOCASE, "ab", "(ab)", true },
        { MODE::SEARCH_WHOLE_WORD, NOCASE, "ab", "abc xab", false },
        { MODE::SEARCH_WHOLE_WORD, CASE, "ab", "AB", false },
        { MODE::SEARCH_WHOLE_WORD, NOCASE, "ab", "", false },
        { MODE::SEARCH_WHOLE_WORD, NOCASE, "", "", false },
        { MODE::SEARCH_WHOLE_WORD, NOCASE, "", "ab", false },

        { MODE::SEARCH_WILDCARD, NOCASE, "a*c", "ABBC", true },
        { MODE::SEARCH_WILDCARD, CASE, "a*c", "ABBC", false },
        { MODE::SEARCH_WILDCARD, CASE, "a?c", "abc", true },
        { MODE::SEARCH_WILDCARD, CASE, "a?c", "abbc", false },
        { MODE::SEARCH_WILDCARD, CASE, "b", "abc", false }, // the whole text must match

        { MODE::SEARCH_REGULAR_EXPRESSION, NOCASE, "AB", "xaby", true },
        { MODE::SEARCH_REGULAR_EXPRESSION, CASE, "AB", "xaby", false },
        { MODE::SEARCH_REGULAR_EXPRESSION, NOCASE, "^\\d+$", "abc", false },
        { MODE::SEARCH_REGULAR_EXPRESSION, NOCASE, "^\\d+$", "123", true },
        { MODE::SEARCH_REGULAR_EXPRESSION, NOCASE, "^\\w+\\s\\w+$", "ab cd", true },
        { MODE::SEARCH_REGULAR_EXPRESSION, NOCASE, "\\bab\\b", "x AB y", true },
        { MODE::SEARCH_REGULAR_EXPRESSION, NOCASE, "[a-c]+\\d", "xB7", true },
        { MODE::SEARCH_REGULAR_EXPRESSION, CASE, "a(b", "a(b", false },

        { MODE::SEARCH_COMBINED, NOCASE, "res 10k", "Resistor 10K", true },
        { MODE::SEARCH_COMBINED, NOCASE, "res cap", "Resistor 10K", false },
    };

    TEST_ITEM item;

    for( const MATCH_CASE& c : cases )
    {
        EDA_SEARCH_DATA data;
        setUp( data, c.mode, c.caseSensitive, c.find );
        EXPECT_EQ( item.MatchesText( wxString::FromUTF8( c.text ), data ), c.matches )
                << int( c.mode ) << " case " << c.caseSensitive << " /" << c.find << "/ in \"" << c.text << "\"";
    }
}


TEST( EdaItemSearch, ReplaceModeSkipsItemsThatCannotReplace )
{
    EDA_SEARCH_DATA data;
    setUp( data, MODE::SEARCH_PLAIN, CASE, "R1" );
    data.replaceMode = true;

    TEST_ITEM fixed;
    TEST_ITEM editable;
    // MatchesText() lets this decide only while replaceMode is set, as the last check shows: with
    // the mode off the fixed item matches again.
    editable.m_supportsReplace = true;

    EXPECT_FALSE( fixed.MatchesText( wxS( "R1" ), data ) );
    EXPECT_TRUE( editable.MatchesText( wxS( "R1" ), data ) );

    data.replaceMode = false;
    EXPECT_TRUE( fixed.MatchesText( wxS( "R1" ), data ) );
}


TEST( EdaItemSearch, CompiledExpressionFollowsPatternAndCase )
{
    TEST_ITEM       item;
    EDA_SEARCH_DATA data;
    // The bracket is left open, so the pattern does not compile; matching then fails, replacing
    // leaves the text alone and regex stays invalid.
    setUp( data, MODE::SEARCH_REGULAR_EXPRESSION, NOCASE, "a[b" );

    wxString text = wxS( "xab" );
    EXPECT_FALSE( item.MatchesText( text, data ) );
    EXPECT_FALSE( EDA_ITEM::ReplaceInText( data, text ) );
    EXPECT_EQ( text, wxS( "xab" ) );
    EXPECT_FALSE( data.regex.IsValid() );

    data.findText = wxS( "ab" );
    EXPECT_TRUE( item.MatchesText( wxS( "xAB" ), data ) );
    EXPECT_EQ( data.regexPattern, wxS( "ab" ) );

    // Same pattern, case now counts: the cached expression must not be reused.
    data.caseSensitive = true;
    EXPECT_FALSE( item.MatchesText( wxS( "xAB" ), data ) );
    EXPECT_TRUE( item.MatchesText( wxS( "xab" ), data ) );
}


TEST( EdaItemSearch, ReplaceInText )
{
    struct REPLACE_CASE
    {
        MODE        mode;
        bool        caseSensitive;
        const char* find;
        const char* replace;
        const char* text;
        const char* result;
        bool        replaced;
    };

    // Replacement goes from left to right and resumes behind each match: "aa" in "aaa" is replaced
    // at index 0, one "a" is left, and the result is "ba". In expressions \2-\1 turns 10-20 into
    // 20-10, & stands for the whole match, and a backslash before & or before another backslash
    // makes it literal. The anchor in "^a" holds for the start of the whole text only, so "aa"
    // gives "xa" and not "xx".
    const REPLACE_CASE cases[] = {
        { MODE::SEARCH_PLAIN, NOCASE, "ab", "X", "xAbyab", "xXyX", true },
        { MODE::SEARCH_PLAIN, NOCASE, "ab", "Z", "ABcab", "ZcZ", true },
        { MODE::SEARCH_PLAIN, CASE, "ab", "Z", "ABcab", "ABcZ", true },
        { MODE::SEARCH_PLAIN, CASE, "q", "Z", "ABcab", "ABcab", false },
        { MODE::SEARCH_PLAIN, CASE, "aa", "b", "aaa", "ba", true },
        { MODE::SEARCH_PLAIN, CASE, "ab", "Z", "", "", false },
        { MODE::SEARCH_WHOLE_WORD, NOCASE, "ab", "X", "abc ab_ ab", "abc ab_ X", true },
        { MODE::SEARCH_WHOLE_WORD, NOCASE, "ab", "X", "AB,ab", "X,X", true },
        // Wildcard and combined modes replace plain text.
        { MODE::SEARCH_WILDCARD, CASE, "a*", "X", "a*b ab", "Xb ab", true },
        { MODE::SEARCH_COMBINED, NOCASE, "r1 r2", "X", "R1 R2 r1", "X r1", true },

        { MODE::SEARCH_REGULAR_EXPRESSION, CASE, "(\\d+)-(\\d+)", "\\2-\\1", "10-20 x", "20-10 x", true },
        { MODE::SEARCH_REGULAR_EXPRESSION, CASE, "b+", "[&]", "abbc", "a[bb]c", true },
        { MODE::SEARCH_REGULAR_EXPRESSION, CASE, "b", "\\&\\\\", "ab", "a&\\", true },
        { MODE::SEARCH_REGULAR_EXPRESSION, NOCASE, "\\d", "#", "a1B2", "a#B#", true },
        { MODE::SEARCH_REGULAR_EXPRESSION, NOCASE, "b", "x", "aBb", "axx", true },
        { MODE::SEARCH_REGULAR_EXPRESSION, CASE, "b", "x", "aBb", "aBx", true },
        { MODE::SEARCH_REGULAR_EXPRESSION, CASE, "^a", "x", "aa", "xa", true },
        { MODE::SEARCH_REGULAR_EXPRESSION, CASE, "q", "x", "aa", "aa", false },
        { MODE::SEARCH_REGULAR_EXPRESSION, CASE, "a(b", "x", "a(b", "a(b", false },
    };

    for( const REPLACE_CASE& c : cases )
    {
        EDA_SEARCH_DATA data;
        setUp( data, c.mode, c.caseSensitive, c.find, c.replace );

        wxString text = wxString::FromUTF8( c.text );
        EXPECT_EQ( EDA_ITEM::ReplaceInText( data, text ), c.replaced ) << c.find << " in " << c.text;
        EXPECT_EQ( text, wxString::FromUTF8( c.result ) ) << c.find << " in " << c.text;
    }
}


TEST( EdaItemSearch, ReplaceEndsOnEmptyFindTextsAndEmptyMatches )
{
    // Run apart: a replacement loop that does not move on never returns, and may grow its result
    // until memory runs out.
    int status = RunInChild(
            []
            {
                // SIGALRM ends a process by default, so an endless loop is cut off after ten
                // seconds instead of hanging the test run.
                alarm( 10 );

#ifndef __SANITIZE_ADDRESS__
                // AddressSanitizer reserves far more address space than this for itself.
                rlimit memory = { rlim_t( 1 ) << 31, rlim_t( 1 ) << 31 };
                // Caps the address space at 2 GiB, since 1 shifted left by 31 is 2147483648 bytes.
                // The limit binds the process that sets it, which here is the child alone.
                setrlimit( RLIMIT_AS, &memory );
#endif

                struct EMPTY_CASE
                {
                    MODE        mode;
                    const char* find;
                    const char* result;
                    bool        replaced;
                };

                // An empty search text replaces nothing in any mode. An expression may still match
                // nothing at a position: z* does so before a, before b and at the end, giving
                // "-a-b-". With b* the match before a is empty, then b itself is replaced, then
                // the end matches once more, giving "-a--"; $ matches at the end alone.
                const EMPTY_CASE cases[] = {
                    { MODE::SEARCH_PLAIN, "", "ab", false },
                    { MODE::SEARCH_WHOLE_WORD, "", "ab", false },
                    { MODE::SEARCH_WILDCARD, "", "ab", false },
                    { MODE::SEARCH_COMBINED, "", "ab", false },
                    { MODE::SEARCH_REGULAR_EXPRESSION, "", "ab", false },
                    { MODE::SEARCH_REGULAR_EXPRESSION, "z*", "-a-b-", true },
                    { MODE::SEARCH_REGULAR_EXPRESSION, "b*", "-a--", true },
                    { MODE::SEARCH_REGULAR_EXPRESSION, "$", "ab-", true },
                };

                for( const EMPTY_CASE& c : cases )
                {
                    EDA_SEARCH_DATA data;
                    setUp( data, c.mode, CASE, c.find, "-" );

                    wxString text = wxS( "ab" );
                    EXPECT_EQ( EDA_ITEM::ReplaceInText( data, text ), c.replaced ) << c.find;
                    EXPECT_EQ( text, wxString::FromUTF8( c.result ) ) << c.find;
                }
            } );

    // The lambda returns nothing and captures nothing, so this status is all the parent learns of
    // the child.
    EXPECT_EQ( status, 0 );
}
