/*
 * Checks that text written to files does not depend on the locale and reads back unchanged.
 * STRING_FORMATTER collects the printed pieces, Quotew prepares strings for it, and DSNLEXER reads
 * the result again. LOCALE_IO gives the calling thread C number formatting while it is in scope,
 * and the number functions turn internal units and doubles into plain decimal text.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <dsnlexer.h>
#include <eda_units.h>
#include <locale_io.h>
#include <orvil_format.h>
#include <richio.h>
#include <string_utils.h>

#include "test_env.h"


namespace
{
/// "%.2f" of 1.5 as the calling thread's locale writes it.
std::string localeDecimalText()
{
    char buffer[32];
    // snprintf takes its decimal point from the locale in force on the calling thread, so the same
    // call gives 1.50 or 1,50.
    std::snprintf( buffer, sizeof( buffer ), "%.2f", 1.5 );
    return buffer;
}


/// Makes a locale with "," as decimal point the program's own numeric locale; compiles one into
/// aDir (found through LOCPATH) when the system has none. False when none can be had.
bool useCommaLocale( const TEMP_DIR& aDir )
{
    if( std::setlocale( LC_NUMERIC, "de_DE.UTF-8" ) )
        return true;

    const std::string out = aDir.PathUtf8() + "/de_DE.UTF-8";
    const std::string command = "localedef -c -i de_DE -f UTF-8 '" + out + "' >/dev/null 2>&1";

    // -1 only means that the command could not be run at all. A localedef that is missing or fails
    // shows up below, where setlocale returns null again.
    if( std::system( command.c_str() ) == -1 )
        return false;

    // Has to be set before the next setlocale call, which is what looks for the compiled locale.
    setenv( "LOCPATH", aDir.PathUtf8().c_str(), 1 );
    return std::setlocale( LC_NUMERIC, "de_DE.UTF-8" ) != nullptr;
}
} // namespace


TEST( LocaleIo, CLocaleNumbersInScopeOnlyOnTheCallingThread )
{
    TEMP_DIR dir;

    // The program's locale is changed for good: in a child.
    int code = RunInChild(
            [&]
            {
                if( !useCommaLocale( dir ) )
                {
                    std::printf( "no locale with a decimal comma; nothing checked\n" );
                    return;
                }

                ASSERT_EQ( localeDecimalText(), "1,50" );

                {
                    LOCALE_IO outer;
                    EXPECT_EQ( localeDecimalText(), "1.50" );

                    // The new thread has no LOCALE_IO of its own and so still follows the
                    // program's locale, although the outer scope is open on this one.
                    std::string otherThread;
                    std::thread( [&] { otherThread = localeDecimalText(); } ).join();
                    EXPECT_EQ( otherThread, "1,50" );

                    {
                        // Leaving the inner scope has to bring back the C numbers of the outer
                        // one, not the program's comma.
                        LOCALE_IO inner;
                        EXPECT_EQ( localeDecimalText(), "1.50" );
                    }

                    EXPECT_EQ( localeDecimalText(), "1.50" );
                }

                EXPECT_EQ( localeDecimalText(), "1,50" );

                // Writers and the reader keep "." outside any scope too.
                STRING_FORMATTER out;
                out.Print( "(size %.2f %s)", 1.5, FormatDouble2Str( 0.25 ).c_str() );
                EXPECT_EQ( out.GetString(), "(size 1.50 0.25)" );
                EXPECT_EQ( localeDecimalText(), "1,50" );

                DSNLEXER lexer( "1.27", {}, wxS( "mem" ) );
                EXPECT_EQ( lexer.NextTok(), DSN_NUMBER );
                EXPECT_DOUBLE_EQ( lexer.parseDouble(), 1.27 );
            } );

    EXPECT_EQ( code, 0 );
}


TEST( OutputFormatter, PrintWritesExactlyThePiece )
{
    STRING_FORMATTER out;
    // No blank, newline or indent is put between pieces; the caller writes all separators.
    out.Print( "(effects" );
    out.Print( "(font" );
    out.Print( "(size %s %s)", "2", "1" );
    out.Print( "%d", -7 );
    EXPECT_EQ( out.GetString(), "(effects(font(size 2 1)-7" );

    // Longer than any fixed buffer.
    const std::string big( 5000, 'x' );
    out.Clear();
    // Print returns the number of characters written: 5000 and two parentheses.
    EXPECT_EQ( out.Print( "(%s)", big.c_str() ), 5002 );
    EXPECT_EQ( out.GetString(), "(" + big + ")" );
}


TEST( OutputFormatter, QuotedTextsReadBackUnchanged )
{
    // Covers what quoting has to escape: quotes, control characters, and backslashes, also right
    // before the closing quote. In the last text a backslash stands before a quote, and the reader
    // must not take the pair for an escape.
    const wxString texts[] = {
        wxS( "" ),          wxS( "plain" ),         wxS( "two words" ),
        wxS( "(paren)" ),   wxS( "say \"hi\"" ),    wxS( "back\\slash\\" ),
        wxS( "a\nb\r\tc" ), wxString::FromUTF8( "\xC2\xB5" "F \xE2\x84\xA6" ),
        wxS( "\\\"" ),
    };

    for( const wxString& text : texts )
    {
        SCOPED_TRACE( text.utf8_string() );
        STRING_FORMATTER out;
        // Quotew supplies the surrounding quotes itself, so the format has none around %s.
        out.Print( "(face %s)", out.Quotew( text ).c_str() );

        // One line, so that line-based readers see the item whole.
        EXPECT_EQ( out.GetString().find( '\n' ), std::string::npos );

        DSNLEXER lexer( out.GetString(), { "face" }, wxS( "mem" ) );
        lexer.NeedLEFT();
        EXPECT_EQ( lexer.NextTok(), 0 );
        EXPECT_EQ( lexer.NextTok(), DSN_STRING );
        EXPECT_EQ( wxString::FromUTF8( lexer.CurText() ), text );
        lexer.NeedRIGHT();
    }
}


TEST( OutputFormatter, FlagItems )
{
    STRING_FORMATTER out;
    ORVIL_FORMAT::FormatBool( &out, "bold", true );
    ORVIL_FORMAT::FormatBool( &out, "italic", false );
    EXPECT_EQ( out.GetString(), "(bold yes)(italic no)" );
}


TEST( FileNumbers, InternalUnitsAndDoubles )
{
    const EDA_IU_SCALE nanometres( 1000000.0 );
    const EDA_IU_SCALE tenths( 10000.0 );

    struct UNITS_CASE
    {
        const EDA_IU_SCALE& scale;
        int                 value;
        EDA_DATA_TYPE       type;
        const char*         text;
    };

    // Distances are divided by the scale once, 1270000 / 1000000 = 1.27, and areas twice, 500000 /
    // 1e12 = 0.0000005, while unitless values stay as they are. Small results are written out in
    // full, without an exponent, and 2147483647 is the largest 32-bit int.
    const UNITS_CASE units[] = {
        { nanometres, 1270000, EDA_DATA_TYPE::DISTANCE, "1.27" },
        { nanometres, 0, EDA_DATA_TYPE::DISTANCE, "0" },
        { nanometres, -1, EDA_DATA_TYPE::DISTANCE, "-0.000001" },
        { nanometres, 2000000, EDA_DATA_TYPE::DISTANCE, "2" },
        { nanometres, 2147483647, EDA_DATA_TYPE::DISTANCE, "2147.483647" },
        { nanometres, 1000000, EDA_DATA_TYPE::UNITLESS, "1000000" },
        { nanometres, 500000, EDA_DATA_TYPE::AREA, "0.0000005" },
        { tenths, 254, EDA_DATA_TYPE::DISTANCE, "0.0254" },
        { unityScale, 5, EDA_DATA_TYPE::DISTANCE, "5" },
    };

    for( const UNITS_CASE& c : units )
    {
        SCOPED_TRACE( c.text );
        EXPECT_EQ( EDA_UNIT_UTILS::FormatInternalUnits( c.scale, c.value, c.type ), c.text );
    }

    // Negative zero loses its sign, and very small or large values are written without an
    // exponent.
    const std::pair<double, const char*> doubles[] = {
        { 1.0, "1" },       { 0.5, "0.5" },   { -2.25, "-2.25" }, { 0.1, "0.1" },
        { -0.0, "0" },      { 1e-7, "0.0000001" }, { 1e21, "1000000000000000000000" },
        { 1.0 / 3.0, "0.3333333333333333" },
    };

    for( const auto& [value, text] : doubles )
    {
        SCOPED_TRACE( text );
        EXPECT_EQ( FormatDouble2Str( value ), text );
        // Compared exactly: the text has to carry enough digits to give the same double again, as
        // the sixteen threes do for 1/3. Negative zero passes because it equals 0.
        EXPECT_EQ( std::stod( FormatDouble2Str( value ) ), value );
    }
}
