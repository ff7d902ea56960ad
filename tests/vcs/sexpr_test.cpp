// Reading design-file text into s-expression trees and writing their canonical text.
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <sexpr.h>
#include <sexpr_parser.h>
#include <sexpr_fuzz_input.h>

using SEXPR::PARSE_EXCEPTION;
using SEXPR::SEXPR_PARSER;

namespace
{
// The parser is destroyed on return, so the tests rely on a tree that stays usable without it.
// Null means that no expression was found; unreadable text raises PARSE_EXCEPTION instead.
std::unique_ptr<SEXPR::SEXPR> parse( const std::string& aText )
{
    SEXPR_PARSER parser;
    return parser.Parse( aText );
}


/// The canonical text of aText's first expression, or "<none>" when there is none.
std::string canonical( const std::string& aText )
{
    std::unique_ptr<SEXPR::SEXPR> root = parse( aText );
    return root ? root->Format( 0 ) : std::string( "<none>" );
}


/// The message of the parse error aText raises, or "<no error>".
std::string parseError( const std::string& aText )
{
    try
    {
        parse( aText );
    }
    catch( const PARSE_EXCEPTION& e )
    {
        return e.what();
    }

    return "<no error>";
}


/// One small board, the kind of text the renderer reads.
const char* const SAMPLE = "(orvil_pcb (version 20240108)\n"
                           "  (net 1 \"GND\")\n"
                           "  (footprint \"R_0603\" (layer \"F.Cu\") (at 10.16 -5.08 90)\n"
                           "    (uuid \"5b1e\") (property \"Ref\" \"R\\\"1\\\\\")\n"
                           "    (pad \"1\" smd rect (at -0.8 0) (size 0.9 0.95)))\n"
                           "  (segment (start 0 0) (end 1.27 0) (width 0.25) (uuid 7c2f))\n"
                           ")\n";
} // namespace


TEST( Sexpr, CanonicalText )
{
    struct CASE
    {
        const char* text;
        const char* expected;
    };

    // A leading zero means octal: 010 gives 8 and -012 gives -10, while 08 stops at the 8 and
    // gives 0. 4294967297 is 2^32 + 1 and keeps its low 32 bits, 1. The number 1.2.3 ends at its
    // second point. A nested list starts on a new line, two spaces deeper, and leaves a space
    // before the line break. A list left open is accepted when white space follows its last
    // symbol. A stray closing parenthesis ends the reading before (a) is reached.
    const CASE cases[] = {
        { "(at 1.50 -2)", "(at 1.5 -2)" },
        { "(x 2.0 2 -0.0 0.10)", "(x 2 2 -0 0.1)" },
        { "(n 010 08 -012)", "(n 8 0 -10)" },
        { "(x 0.00000000001)", "(x 0)" },
        { "(x 0.00001 12345678901.25)", "(x 0.00001 12345678901.25)" },
        { "(x 1e-20 1e5 +5 - 1-2 0x10)", "(x 1e-20 1e5 +5 - 1-2 0x10)" },
        { "(x -.5 . 1.2.3)", "(x -0.5 0 1.2)" },
        { "(n 4294967297)", "(n 1)" },
        { "(s \"a\\\\b\\\"c\" \"\")", "(s \"a\\\\b\\\"c\" \"\")" },
        { "(s \"two\nlines\" x\"y )", "(s \"two\nlines\" x\"y)" },
        { "(name gr\xC3\xBC\xC3\x9F" "e)", "(name gr\xC3\xBC\xC3\x9F" "e)" },
        { "(a (b (c)) ())", "(a \n  (b \n    (c)) \n  ())" },
        { "  \r\n\t\v\f\b(a\r\n   b)  ", "(a b)" },
        { "(a b ", "(a b)" },
        { "(a (b c\n", "(a \n  (b c))" },
        { "(a) (b)", "(a)" },
        { "(a)junk", "(a)" },
        { "", "<none>" },
        { " \n\t ", "<none>" },
        { ")", "<none>" },
        { " ) (a)", "<none>" },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( canonical( c.text ), c.expected ) << "text: " << c.text;
}


TEST( Sexpr, NodeKindsAndValues )
{
    std::unique_ptr<SEXPR::SEXPR> root = parse( "(k 010 -7 1.5 sym \"str\" 99999999999999999999999 "
                                                "-99999999999999999999 1e-20 )" );
    ASSERT_TRUE( root && root->IsList() );
    // Index 0 is the symbol k, so the values start at 1 and index 9 is the first past the end.
    ASSERT_EQ( root->GetChildCount(), 9u );

    EXPECT_EQ( root->GetChild( 1 )->GetInt64(), 8 );
    EXPECT_EQ( root->GetChild( 2 )->GetInt(), -7 );
    // An integer also answers as a double; the reverse throws, as AccessorMisuse shows.
    EXPECT_EQ( root->GetChild( 2 )->GetDouble(), -7.0 );
    EXPECT_EQ( root->GetChild( 3 )->GetDouble(), 1.5 );
    EXPECT_EQ( root->GetChild( 4 )->GetSymbol(), "sym" );
    EXPECT_EQ( root->GetChild( 5 )->GetString(), "str" );

    // Past 64 bits the value saturates; the canonical text keeps the low 32 bits.
    EXPECT_EQ( root->GetChild( 6 )->GetInt64(), LLONG_MAX );
    // LLONG_MAX ends in 32 one bits, which are -1 as a signed 32-bit number; LLONG_MIN ends in 32
    // zero bits, hence the 0 below.
    EXPECT_EQ( root->GetChild( 6 )->Format( 1 ), "-1" );
    EXPECT_EQ( root->GetChild( 7 )->GetInt64(), LLONG_MIN );
    EXPECT_EQ( root->GetChild( 7 )->Format( 1 ), "0" );

    // Text with an exponent becomes a symbol, not a number, which is why CanonicalText gets 1e-20
    // back unchanged.
    EXPECT_TRUE( root->GetChild( 8 )->IsSymbol() );
    EXPECT_THROW( root->GetChild( 9 ), std::out_of_range );
}


TEST( Sexpr, HugeDecimalsAreRead )
{
    // The first number is about 1e400, above the largest double of about 1.8e308, and becomes inf.
    // The second is 1e-401, below the smallest positive double, and becomes 0. Neither may throw.
    std::string huge = "(x 1" + std::string( 400, '0' ) + ".5 0." + std::string( 400, '0' ) + "1 )";
    std::unique_ptr<SEXPR::SEXPR> root = parse( huge );

    ASSERT_TRUE( root );
    EXPECT_EQ( root->Format( 0 ), "(x inf 0)" );
}


TEST( Sexpr, LineNumbers )
{
    // A line feed inside a string is not counted.
    std::unique_ptr<SEXPR::SEXPR> root = parse( "(a\n  (b\n    c) \"s\nt\" d\n\n e)" );
    ASSERT_TRUE( root );

    const SEXPR::SEXPR& inner = *root->GetChild( 1 );
    EXPECT_EQ( root->GetLineNumber(), 1u );
    EXPECT_EQ( inner.GetLineNumber(), 2u );
    EXPECT_EQ( inner.GetChild( 0 )->GetLineNumber(), 2u );
    EXPECT_EQ( inner.GetChild( 1 )->GetLineNumber(), 3u );
    EXPECT_EQ( root->GetChild( 2 )->GetLineNumber(), 3u );
    // d stands on the fourth line of the text but reports 3, because the line feed before it lies
    // inside the string. The two line feeds after d bring e to 5.
    EXPECT_EQ( root->GetChild( 3 )->GetLineNumber(), 3u );
    EXPECT_EQ( root->GetChild( 4 )->GetLineNumber(), 5u );
}


TEST( Sexpr, UnreadableTextThrows )
{
    struct CASE
    {
        std::string text;
        const char* message;
    };

    // An escaped quote does not close a string. A symbol that runs into the end of the text is an
    // error, but an open list that ends after a finished string or an opening parenthesis is not.
    // MAX_DEPTH parentheses are still accepted and one more is refused.
    const CASE cases[] = {
        { "\"abc", "missing closing quote" },
        { "(a \"abc\\", "missing closing quote" },
        { "(a \"x\\\"", "missing closing quote" },
        { "(a \"x\" \"", "missing closing quote" },
        { "abc", "format error" },
        { "(a b", "format error" },
        { "(a (b c)) x", "<no error>" },
        { "(a \"x\"", "<no error>" },
        { std::string( SEXPR_PARSER::MAX_DEPTH, '(' ), "<no error>" },
        { std::string( SEXPR_PARSER::MAX_DEPTH + 1, '(' ), "nesting too deep" },
        { std::string( 1000000, '(' ), "nesting too deep" },
    };

    // Cut to 40 characters because one of the texts is a million long.
    for( const CASE& c : cases )
        EXPECT_EQ( parseError( c.text ), c.message ) << "text: " << c.text.substr( 0, 40 );
}


TEST( Sexpr, EveryTruncationReadsOrThrowsParseError )
{
    const std::string sample = SAMPLE;
    const std::string full = canonical( sample );

    for( size_t length = 0; length <= sample.size(); ++length )
    {
        std::string text = sample.substr( 0, length );

        try
        {
            std::unique_ptr<SEXPR::SEXPR> root = parse( text );

            // Trees from cut-off text must be writable too; what they give is not compared.
            if( root )
                root->Format( 0 );
        }
        catch( const PARSE_EXCEPTION& )
        {
        }
    }

    // Canonical text is a fixed point: reading and writing it again changes nothing.
    EXPECT_EQ( canonical( full ), full );
}


TEST( Sexpr, AccessorMisuse )
{
    std::unique_ptr<SEXPR::SEXPR> root = parse( "(a\n\n \"text\" 1.5 7)" );
    ASSERT_TRUE( root );

    const SEXPR::SEXPR& symbol = *root->GetChild( 0 );
    const SEXPR::SEXPR& string = *root->GetChild( 1 );
    const SEXPR::SEXPR& real = *root->GetChild( 2 );

    struct CASE
    {
        std::function<void()> call;
        const char*           message;
    };

    // GetSymbol reports the line of the node it was called on: the string follows two line feeds
    // and gives 3, the root gives 1.
    const CASE cases[] = {
        { [&] { symbol.GetString(); }, "SEXPR is not a string type!" },
        { [&] { string.GetSymbol(); }, "GetSymbol(): SEXPR is not a symbol type! error line 3" },
        { [&] { root->GetSymbol(); }, "GetSymbol(): SEXPR is not a symbol type! error line 1" },
        { [&] { symbol.GetChildCount(); }, "SEXPR is not a list type!" },
        { [&] { string.GetChildren(); }, "SEXPR is not a list type!" },
        { [&] { symbol.GetChild( 0 ); }, "SEXPR is not a list type!" },
        { [&] { real.GetInt(); }, "SEXPR is not a integer type!" },
        { [&] { real.GetInt64(); }, "SEXPR is not a integer type!" },
        { [&] { string.GetDouble(); }, "SEXPR is not a double type!" },
        { [&] { root->GetChild( 3 )->AddChild( parse( "(b)" ) ); }, "SEXPR is not a list type!" },
    };

    for( size_t i = 0; i < std::size( cases ); ++i )
    {
        try
        {
            cases[i].call();
            ADD_FAILURE() << "case " << i << " did not throw";
        }
        catch( const SEXPR::INVALID_TYPE_EXCEPTION& e )
        {
            EXPECT_STREQ( e.what(), cases[i].message ) << "case " << i;
        }
    }
}


TEST( Sexpr, FuzzSeedCorpusReplays )
{
    size_t files = 0;

    for( const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator( SEXPR_FUZZ_CORPUS ) )
    {
        std::ifstream in( entry.path(), std::ios::binary );
        // The extra parentheses keep this from being read as a function declaration. Stream buffer
        // iterators skip nothing, so white space and zero bytes reach the fuzz function.
        std::string   data( ( std::istreambuf_iterator<char>( in ) ), std::istreambuf_iterator<char>() );

        EXPECT_NO_THROW( FuzzSexprInput( reinterpret_cast<const uint8_t*>( data.data() ), data.size() ) )
                << entry.path();
        ++files;
    }

    // An empty corpus folder would otherwise pass without testing anything.
    EXPECT_GT( files, 0u );
}
