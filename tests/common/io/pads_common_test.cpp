// Recognising PADS files, finding a project's pair of files, identifiers and lenient numbers.
#include <cmath>
#include <set>

#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <io/pads/pads_common.h>
#include <log_capture.h>
#include <qoid.h>
#include <test_env.h>

TEST( PadsDetect, FirstLineHeaders )
{
    TEMP_DIR dir;

    // A header must stand at the very start of the file, in capitals and complete, after either
    // "*" or "!". What follows it is free: a version, a line end of either kind or the end of the
    // file. A leading space, a leading empty line or a shortened name gives UNKNOWN.
    const std::vector<std::pair<std::string, PADS_FILE_FORMAT>> cases = {
        { "*PADS-POWERPCB-V9.0-MILS*\n", PADS_FILE_FORMAT::BOARD },
        { "!PADS-POWERPCB-V5.0-BASIC! DESIGN DATABASE\r\nmore\n", PADS_FILE_FORMAT::BOARD },
        { "*PADS2000-V3.0-MILS*\n", PADS_FILE_FORMAT::BOARD },
        { "!PADS2000\r\n", PADS_FILE_FORMAT::BOARD },
        { "*PADS-POWERLOGIC-V9.0-MIL*\n", PADS_FILE_FORMAT::SCHEMATIC },
        { "!PADS-POWERLOGIC-V5.0\r\n", PADS_FILE_FORMAT::SCHEMATIC },
        { "*PADS-LOGIC-V9.0-MIL*\r\n", PADS_FILE_FORMAT::SCHEMATIC },
        { "!PADS-LOGIC", PADS_FILE_FORMAT::SCHEMATIC },
        { " *PADS-POWERPCB\n", PADS_FILE_FORMAT::UNKNOWN },
        { "*pads-powerpcb\n", PADS_FILE_FORMAT::UNKNOWN },
        { "*PADS-POWER\n", PADS_FILE_FORMAT::UNKNOWN },
        { "\n*PADS-POWERPCB\n", PADS_FILE_FORMAT::UNKNOWN },
        { "", PADS_FILE_FORMAT::UNKNOWN },
    };

    for( const auto& [text, expected] : cases )
    {
        SCOPED_TRACE( text );
        wxString path = dir.File( wxS( "file.asc" ) );
        // If the write failed unnoticed, the rows that expect UNKNOWN could pass for the wrong
        // reason.
        ASSERT_TRUE( WriteTextFile( path, text ) );
        EXPECT_EQ( PadsDetectFileType( path ), expected );
    }

    // A path that cannot be read as a file, be it missing or a directory, is answered with UNKNOWN
    // and not with an exception.
    EXPECT_EQ( PadsDetectFileType( dir.File( wxS( "missing.asc" ) ) ), PADS_FILE_FORMAT::UNKNOWN );
    EXPECT_EQ( PadsDetectFileType( dir.Path() ), PADS_FILE_FORMAT::UNKNOWN );

    // A pipe nobody writes to would block a reader forever.
    wxString fifo = dir.File( wxS( "pipe.asc" ) );
    ASSERT_EQ( mkfifo( fifo.fn_str(), 0600 ), 0 );
    // A detector that opened the pipe and waited would hang the test here instead of failing it.
    EXPECT_EQ( PadsDetectFileType( fifo ), PADS_FILE_FORMAT::UNKNOWN );
}


TEST( PadsDetect, ProjectPairs )
{
    struct PAIR_CASE
    {
        const char*                                      name;
        std::vector<std::pair<const char*, const char*>> files; // name, first line
        const char*                                      chosen;
        const char*                                      board;     // expected, "" for none
        const char*                                      schematic; // expected
    };

    const char* pcb = "*PADS-POWERPCB-V9.0*\n";
    const char* sch = "*PADS-LOGIC-V9.0*\n";

    // In the first row the right partner, main.txt, sorts between aaa.asc and zzz.txt, so taking
    // simply the first or last schematic would fail. Extensions match in any case, as "s.TXT" and
    // "b.Asc" show. A chosen file that is missing or unrecognised gives an empty pair, even with
    // good files beside it.
    const std::vector<PAIR_CASE> cases = {
        { "same base name beats another",
          { { "aaa.asc", sch }, { "zzz.txt", sch }, { "main.asc", pcb }, { "main.txt", sch } },
          "main.asc", "main.asc", "main.txt" },
        { "schematic alone", { { "s.asc", sch }, { "notes.txt", "hello\n" } }, "s.asc", "", "s.asc" },
        { "schematic finds a board", { { "s.TXT", sch }, { "b.Asc", pcb } }, "s.TXT", "b.Asc", "s.TXT" },
        { "unknown choice", { { "x.asc", "nothing\n" }, { "b.asc", pcb }, { "s.asc", sch } },
          "x.asc", "", "" },
        { "other extensions are never looked at", { { "b.asc", pcb }, { "b.sch", sch } }, "b.asc",
          "b.asc", "" },
        { "missing choice", { { "b.asc", pcb } }, "gone.asc", "", "" },
    };

    for( const PAIR_CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // Each row gets a directory of its own, because files left from an earlier row could be
        // picked as partners.
        TEMP_DIR dir;

        for( const auto& [file, line] : c.files )
            ASSERT_TRUE( WriteTextFile( dir.File( file ), line ) );

        // An empty name has to stay an empty string. Joined to the directory it would become a
        // path and no longer match a result without a file.
        auto full = [&]( const char* aName ) { return *aName ? dir.File( aName ) : wxString(); };
        PADS_FILE_PAIR pair = PadsFindProjectFiles( dir.File( c.chosen ) );
        EXPECT_EQ( pair.boardFile, full( c.board ) );
        EXPECT_EQ( pair.schematicFile, full( c.schematic ) );
    }
}


TEST( PadsIds, DeterministicVersion4Identifiers )
{
    EXPECT_EQ( PadsMakeDeterministicId( "" ).AsStdString(), "66a50225-8e73-41cc-a6a1-fc258e7151c3" );
    // The literal pins the derivation itself. Comparing two calls, as below, would still pass if
    // the derivation changed, and identifiers made earlier would then no longer match.
    EXPECT_EQ( PadsMakeDeterministicId( "U1" ).AsStdString(),
               "866d873b-6dce-493e-a615-8134eea9f989" );
    EXPECT_EQ( PadsMakeDeterministicId( "U1" ), PadsMakeDeterministicId( "U1" ) );

    std::set<QOID> seen;

    for( int i = 0; i < 200; ++i )
    {
        QOID        id = PadsMakeDeterministicId( "NET" + std::to_string( i ) );
        std::string text = id.AsStdString();
        // In the 8-4-4-4-12 layout index 14 is the first digit of the third group, which is the
        // version. Index 19 starts the fourth group, whose variant bits allow only 8, 9, a or b.
        // The identifier of "U1" shows both, in 493e and a615.
        EXPECT_EQ( text[14], '4' ) << text;
        EXPECT_NE( std::string( "89ab" ).find( text[19] ), std::string::npos ) << text;
        // The insertion reports false for an identifier that is already in the set, so all 200
        // names must give different ones.
        EXPECT_TRUE( seen.insert( id ).second );
    }
}


TEST( PadsNumbers, LenientParsing )
{
    LOG_CAPTURE trace( wxS( "PADS" ) );

    struct INT_CASE
    {
        const char* text;
        const char* context;
        int         expected;
        bool        traced;
    };

    // Leading spaces and trailing text are tolerated, so "12abc" gives 12. A number too large for
    // an int gives the default 99 and is not clamped. The same "abc" appears with and without a
    // context: a failure is logged only when the context is not empty.
    for( const INT_CASE& c : std::vector<INT_CASE>{ { "42", "ctx", 42, false },
                                                   { "  -7", "ctx", -7, false },
                                                   { "12abc", "ctx", 12, false },
                                                   { "abc", "", 99, false },
                                                   { "abc", "pin", 99, true },
                                                   { "99999999999", "pin", 99, true },
                                                   { "", "pin", 99, true } } )
    {
        SCOPED_TRACE( c.text );
        // Clearing the capture makes the line count below belong to this row alone.
        trace.Clear();
        EXPECT_EQ( ParseInt( c.text, 99, c.context ), c.expected );
        EXPECT_EQ( trace.Lines().size(), c.traced ? 1u : 0u );

        // The count above is only an expectation and does not stop the test, so the list may still
        // be empty when its first line is wanted.
        if( c.traced && !trace.Lines().empty() )
        {
            EXPECT_EQ( trace.Lines()[0], wxString::Format( "Parse error in %s: '%s' is not a valid "
                                                           "integer", c.context, c.text ) );
        }
    }

    struct DOUBLE_CASE
    {
        const char* text;
        const char* context;
        double      expected;
        bool        traced;
    };

    // In " +2.5e1mil" the exponent counts and the unit is ignored: 2.5 times 10 is 25. Only one
    // sign is allowed. Values beyond the range of a double, at the large or the small end, give
    // the default 3 and not infinity or zero.
    for( const DOUBLE_CASE& c : std::vector<DOUBLE_CASE>{ { "1.5", "ctx", 1.5, false },
                                                         { " +2.5e1mil", "ctx", 25, false },
                                                         { "-0.25", "", -0.25, false },
                                                         { "x", "", 3, false },
                                                         { "x", "via", 3, true },
                                                         { "+-1", "via", 3, true },
                                                         { "1e999", "via", 3, true },
                                                         { "1e-999", "via", 3, true } } )
    {
        SCOPED_TRACE( c.text );
        trace.Clear();
        // Exact comparison works because 1.5, 25, -0.25 and 3 all have exact binary forms.
        EXPECT_EQ( ParseDouble( c.text, 3, c.context ), c.expected );
        EXPECT_EQ( trace.Lines().size(), c.traced ? 1u : 0u );

        if( c.traced && !trace.Lines().empty() )
        {
            EXPECT_EQ( trace.Lines()[0], wxString::Format( "Parse error in %s: '%s' is not a valid "
                                                           "number", c.context, c.text ) );
        }
    }

    // The decimal point is not the locale's.
    std::string oldLocale = setlocale( LC_NUMERIC, nullptr );

    // The call returns null and changes nothing where the German locale is not installed, and the
    // check is then skipped.
    if( setlocale( LC_NUMERIC, "de_DE.UTF-8" ) )
    {
        // With a decimal comma in force, a parser that follows the locale would stop at the point
        // and return 1.
        EXPECT_EQ( ParseDouble( "1.5", 0, "" ), 1.5 );
        setlocale( LC_NUMERIC, oldLocale.c_str() );
    }
}


TEST( PadsNames, TextsAndCodes )
{
    EXPECT_EQ( PadsNameToText( "" ), wxString() );
    EXPECT_EQ( PadsNameToText( "/RESET" ), wxS( "~{RESET}" ) );
    // A slash with nothing after it still gives the markup, with empty braces.
    EXPECT_EQ( PadsNameToText( "/" ), wxS( "~{}" ) );
    EXPECT_EQ( PadsNameToText( "GND\xc3\xa4" ), wxString::FromUTF8( "GND\xc3\xa4" ) );

    // Codes from -1 down to -5 map to -code - 1, so -3 gives 2, and 0 maps to 1. Everything else
    // tried falls back to 0, including the neighbours -6 and 1 and both ends of the int8_t range.
    const std::vector<std::pair<int, int>> codes = { { -6, 0 }, { -5, 4 }, { -4, 3 }, { -3, 2 },
                                                     { -2, 1 }, { -1, 0 }, { 0, 1 },  { 1, 0 },
                                                     { 127, 0 }, { -128, 0 } };

    for( const auto& [code, expected] : codes )
        EXPECT_EQ( PadsMapSignedCode( static_cast<int8_t>( code ) ), expected ) << code;
}


TEST( PadsDetect, CutAndChangedFilesGiveAFormat )
{
    TEMP_DIR          dir;
    const std::string text = "!PADS-POWERPCB-V9.0-MILS! DESIGN\r\n*PART*\nU1 SOIC8\n";
    wxString          path = dir.File( wxS( "cut.asc" ) );

    for( size_t length = 0; length <= text.size(); ++length )
    {
        ASSERT_TRUE( WriteTextFile( path, text.substr( 0, length ) ) );
        // The header "!PADS-POWERPCB" is 14 characters long: one mark, four letters, a hyphen and
        // eight letters. With 13 the file is still unknown, and with 14 nothing more is needed.
        PADS_FILE_FORMAT expected = length >= 14 ? PADS_FILE_FORMAT::BOARD : PADS_FILE_FORMAT::UNKNOWN;
        EXPECT_EQ( PadsDetectFileType( path ), expected ) << length;
        // The result is ignored, since the call only has to return for a file cut at any length.
        PadsFindProjectFiles( path );
    }

    for( size_t pos = 0; pos < text.size(); ++pos )
    {
        std::string flipped = text;
        // Flipping this bit changes the case of a letter, "P" to "p", and turns other characters
        // into different ones, such as "-" into a carriage return. Any such change within the
        // first 14 characters spoils the header, and later ones do not matter.
        flipped[pos] ^= static_cast<char>( 0x20 );
        ASSERT_TRUE( WriteTextFile( path, flipped ) );
        PADS_FILE_FORMAT expected = pos < 14 ? PADS_FILE_FORMAT::UNKNOWN : PADS_FILE_FORMAT::BOARD;
        EXPECT_EQ( PadsDetectFileType( path ), expected ) << pos;
    }

    // A first line without any line feed is read only as far as the headers need.
    ASSERT_TRUE( WriteTextFile( path, "*PADS-LOGIC" + std::string( 1 << 20, 'x' ) ) );
    // The header is followed directly by an "x", so no separator is needed after it.
    EXPECT_EQ( PadsDetectFileType( path ), PADS_FILE_FORMAT::SCHEMATIC );
}
