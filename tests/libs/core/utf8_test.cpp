#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <wx/gdicmn.h>

#include <core/utf8.h>

#include "assert_recorder.h"

namespace
{
std::string bytes( std::initializer_list<unsigned> aBytes )
{
    std::string s;

    for( unsigned b : aBytes )
        s += static_cast<char>( b );

    return s;
}
} // namespace


TEST( Utf8, DecoderByteTable )
{
    struct CASE
    {
        const char* name;
        std::string input;
        int         length;    // of the first sequence; 0 invalid
        unsigned    codePoint; // when valid
        bool        valid;     // whole string
        const char* message;   // assertion when decoding with an out pointer
    };

    const CASE cases[] = {
        { "empty", "", 1, 0, true, nullptr },
        { "ascii", "Az", 1, 'A', true, nullptr },
        { "e acute", bytes( { 0xC3, 0xA9 } ), 2, 0xE9, true, nullptr },
        { "last two-byte", bytes( { 0xDF, 0xBF } ), 2, 0x7FF, true, nullptr },
        { "euro", bytes( { 0xE2, 0x82, 0xAC } ), 3, 0x20AC, true, nullptr },
        { "surrogate accepted", bytes( { 0xED, 0xA0, 0x80 } ), 3, 0xD800, true, nullptr },
        { "emoji", bytes( { 0xF0, 0x9F, 0x98, 0x80 } ), 4, 0x1F600, true, nullptr },
        { "highest", bytes( { 0xF4, 0x8F, 0xBF, 0xBF } ), 4, 0x10FFFF, true, nullptr },
        { "cut short", bytes( { 0xC3 } ), 0, 0, false, "invalid continuation byte" },
        { "cut short 4", bytes( { 0xF0, 0x9F, 0x98 } ), 0, 0, false, "invalid continuation byte" },
        { "lone continuation", bytes( { 0x80 } ), 0, 0, false, "invalid start byte" },
        { "overlong C0", bytes( { 0xC0, 0x80 } ), 0, 0, false, "invalid start byte" },
        { "overlong C1", bytes( { 0xC1, 0xBF } ), 0, 0, false, "invalid start byte" },
        { "overlong 3", bytes( { 0xE0, 0x80, 0x80 } ), 0, 0, false, "invalid continuation byte" },
        { "overlong 4", bytes( { 0xF0, 0x8F, 0xBF, 0xBF } ), 0, 0, false, "invalid continuation byte" },
        { "above U+10FFFF", bytes( { 0xF4, 0x90, 0x80, 0x80 } ), 0, 0, false, "invalid continuation byte" },
        { "F5 start", bytes( { 0xF5, 0x80, 0x80, 0x80 } ), 0, 0, false, "invalid start byte" },
        { "FF start", bytes( { 0xFF } ), 0, 0, false, "invalid start byte" },
        { "bad second", bytes( { 0xE2, 0x41, 0xAC } ), 0, 0, false, "invalid continuation byte" },
        { "bad third", bytes( { 0xE2, 0x82, 0x41 } ), 0, 0, false, "invalid continuation byte" },
        { "valid then invalid", "ok" + bytes( { 0xC3 } ), 1, 'o', false, nullptr },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        const auto* in = reinterpret_cast<const unsigned char*>( c.input.c_str() );

        EXPECT_EQ( UTF8::IsValidUtf8( c.input.c_str() ), c.valid );

        // Asking for the length alone is silent (an assertion would fail the test here).
        EXPECT_EQ( UTF8::uni_forward( in ), c.length );

        ASSERT_RECORDER recorder;
        unsigned        cp = 0xDEADBEEF;

        EXPECT_EQ( UTF8::uni_forward( in, &cp ), c.length );

        if( c.length )
        {
            EXPECT_EQ( cp, c.codePoint );
            EXPECT_EQ( recorder.Count(), 0u ) << recorder.Describe();
        }
        else
        {
            EXPECT_EQ( cp, 0xDEADBEEFu ); // untouched
            EXPECT_EQ( recorder.Count(), 1u ) << recorder.Describe();
            EXPECT_TRUE( recorder.Has( wxS( "uni_forward" ), wxEmptyString,
                                       wxString( "uni_forward: " ) + c.message ) )
                    << recorder.Describe();
        }
    }
}


TEST( Utf8, ConversionsBothWays )
{
    struct CASE
    {
        const wchar_t* wide;
        std::string    utf8;
    };

    const CASE cases[] = {
        { L"", "" },
        { L"plain", "plain" },
        { L"\u00e9", bytes( { 0xC3, 0xA9 } ) },
        { L"R\u00e9sistance \u20ac5", "R" + bytes( { 0xC3, 0xA9 } ) + "sistance " + bytes( { 0xE2, 0x82, 0xAC } ) + "5" },
        { L"\U0001F600", bytes( { 0xF0, 0x9F, 0x98, 0x80 } ) },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.utf8 );
        wxString wx( c.wide );

        EXPECT_EQ( UTF8( c.wide ).Bytes(), c.utf8 );
        EXPECT_EQ( UTF8( wx ).Bytes(), c.utf8 );

        UTF8 assigned( "old content" );
        assigned = wx;
        EXPECT_EQ( assigned.Bytes(), c.utf8 );

        UTF8 fromBytes( c.utf8 );
        EXPECT_EQ( fromBytes.ToWxString(), wx );
        wxString implicitly = fromBytes;
        EXPECT_EQ( implicitly, wx );
    }

    // Bytes that are not UTF-8 convert to nothing rather than to garbage.
    EXPECT_TRUE( UTF8( bytes( { 0xFF, 0xFE } ) ).ToWxString().IsEmpty() );
    EXPECT_TRUE( UTF8( bytes( { 0x61, 0xC3 } ) ).ToWxString().IsEmpty() );
    EXPECT_TRUE( UTF8( static_cast<const char*>( nullptr ) ).empty() );
}


TEST( Utf8, AppendCodePoint )
{
    struct CASE
    {
        unsigned    codePoint;
        std::string appended;
    };

    const CASE cases[] = {
        { 0x41, "A" },
        { 0x7F, bytes( { 0x7F } ) },
        { 0x80, bytes( { 0xC2, 0x80 } ) },
        { 0x20AC, bytes( { 0xE2, 0x82, 0xAC } ) },
        { 0x1F600, bytes( { 0xF0, 0x9F, 0x98, 0x80 } ) },
        { 0x110000, "" }, // cannot be encoded: nothing appended
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.codePoint );
        UTF8 text( "x" );
        EXPECT_EQ( &text.AppendCodePoint( c.codePoint ), &text );
        EXPECT_EQ( text.Bytes(), "x" + c.appended );
    }
}


TEST( Utf8, StreamOutput )
{
    std::ostringstream out;
    out << UTF8( std::string( "a\0b", 3 ) );
    EXPECT_EQ( out.str(), std::string( "a\0b", 3 ) );

    std::ostringstream attrs;
    attrs << wxSize( 3, 4 ) << wxPoint( -1, 2 );
    EXPECT_EQ( attrs.str(), " width=\"3\" height=\"4\" x=\"-1\" y=\"2\"" );
}
