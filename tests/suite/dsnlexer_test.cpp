/*
 * Checks how DSNLEXER splits parenthesised text into tokens, what its errors report, and how
 * STRING_LINE_READER hands out lines. NextTok returns the kind of the next token; its text or
 * number is then asked for with CurText or parseDouble.
 */
#include <gtest/gtest.h>

#include <functional>

#include <dsnlexer.h>


TEST( Dsnlexer, TokenKinds )
{
    // A keyword comes back as its position in this list, so font is 0 and size is 1. Parentheses
    // give -3 and -4, a number gives -5, and sym, which is not in the list, is a plain symbol.
    DSNLEXER lexer( "(font (size 1.27 -2) \"a \\\"b\\\"\" sym)\n", { "font", "size" }, wxS( "mem" ) );

    EXPECT_EQ( lexer.NextTok(), -3 );
    EXPECT_EQ( lexer.NextTok(), 0 );
    EXPECT_EQ( lexer.NextTok(), -3 );
    EXPECT_EQ( lexer.NextTok(), 1 );
    EXPECT_EQ( lexer.NextTok(), -5 );
    EXPECT_DOUBLE_EQ( lexer.parseDouble(), 1.27 );
    EXPECT_EQ( lexer.NextTok(), -5 );
    EXPECT_EQ( lexer.CurText(), "-2" );
    EXPECT_EQ( lexer.NextTok(), -4 );
    EXPECT_EQ( lexer.NextTok(), DSN_STRING );
    // CurText gives the string without its outer quotes and with the escapes resolved.
    EXPECT_EQ( lexer.CurText(), "a \"b\"" );
    EXPECT_EQ( lexer.NextTok(), DSN_SYMBOL );
    EXPECT_EQ( lexer.NextTok(), -4 );
    EXPECT_EQ( lexer.NextTok(), DSN_EOF );
}


TEST( Dsnlexer, ErrorsNameSourceLineAndOffset )
{
    struct CASE
    {
        const char*                     name;
        std::function<void( DSNLEXER& )> read;
        const char*                     message;
        const char*                     text = "\n   )";
    };

    const CASE cases[] = {
        { "NeedLEFT", []( DSNLEXER& l ) { l.NeedLEFT(); }, "Expecting '('" },
        { "NeedRIGHT", []( DSNLEXER& l ) { l.NeedRIGHT(); }, "Expecting ')'", "\n   (" },
        { "NeedSYMBOL", []( DSNLEXER& l ) { l.NeedSYMBOL(); }, "Expecting symbol" },
        { "NeedSYMBOLorNUMBER", []( DSNLEXER& l ) { l.NeedSYMBOLorNUMBER(); }, "Expecting a symbol or number" },
        { "NeedNUMBER", []( DSNLEXER& l ) { l.NeedNUMBER( "width" ); }, "need a number for 'width'" },
        { "Unexpected", []( DSNLEXER& l ) { l.NextTok(); l.Unexpected( l.CurTok() ); }, "Unexpected ')'" },
        { "Expecting", []( DSNLEXER& l ) { l.NextTok(); l.Expecting( "bold" ); }, "Expecting bold" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        DSNLEXER lexer( c.text, {}, wxS( "sheet.txt" ) );

        try
        {
            c.read( lexer );
            ADD_FAILURE() << "no error";
        }
        catch( const PARSE_ERROR& e )
        {
            EXPECT_EQ( e.Source(), wxS( "sheet.txt" ) );
            EXPECT_EQ( e.Line(), 2 );
            EXPECT_EQ( e.Offset(), 4 );
            EXPECT_TRUE( e.What().Contains( wxString::FromUTF8( c.message ) ) ) << e.What();
            EXPECT_TRUE( e.What().Contains( wxS( "sheet.txt" ) ) );
        }
    }
}


TEST( Dsnlexer, UnterminatedStringAndFutureFormat )
{
    DSNLEXER lexer( "(\"open", {}, wxS( "x" ) );
    lexer.NextTok();
    // The parenthesis reads without error; the quote that is never closed fails only when the next
    // token is asked for.
    EXPECT_THROW( lexer.NextTok(), PARSE_ERROR );

    PARSE_ERROR         parse( wxS( "bad" ), wxS( "x" ), "(", 3, 9 );
    FUTURE_FORMAT_ERROR future( parse, wxS( "20991231" ), wxS( "9.0" ) );
    EXPECT_EQ( future.RequiredVersion(), wxS( "20991231" ) );
    EXPECT_EQ( future.Line(), 3 );
    EXPECT_TRUE( future.What().Contains( wxS( "20991231" ) ) );
}


TEST( Dsnlexer, LineReaderCountsLines )
{
    // Lines keep their newline, a last line without one still counts, and nullptr marks the end.
    STRING_LINE_READER reader( "a\nb", wxS( "src" ) );
    EXPECT_STREQ( reader.ReadLine(), "a\n" );
    EXPECT_STREQ( reader.ReadLine(), "b" );
    EXPECT_EQ( reader.LineNumber(), 2 );
    EXPECT_EQ( reader.ReadLine(), nullptr );
}
