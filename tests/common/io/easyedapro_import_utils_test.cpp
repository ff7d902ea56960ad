// EasyEDA Pro archives, JSON-lines documents and the board and schematic combinations of a project.
#include <clocale>
#include <stdexcept>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/dir.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <io/easyedapro/easyedapro_import_utils.h>
#include <io_error.h>
#include <lib_id.h>
#include <log_capture.h>
#include <test_env.h>

using nlohmann::json;

namespace
{
// The name goes into the archive as given, which lets the tests use backslashes and ".." parts.
struct EPRO_TEST_ENTRY
{
    std::string name;
    std::string data;
};


// Entries are stored in the order given. Some tests depend on it, because the first matching name
// decides the result.
void eproWriteZip( const wxString& aPath, const std::vector<EPRO_TEST_ENTRY>& aEntries )
{
    wxFFileOutputStream file( aPath, wxS( "wb" ) );
    // Declared after the file stream it writes to, so it is destroyed first.
    wxZipOutputStream   zip( file );

    for( const EPRO_TEST_ENTRY& entry : aEntries )
    {
        zip.PutNextEntry( wxString::FromUTF8( entry.name ) );
        zip.Write( entry.data.data(), entry.data.size() );
    }

    // Writes the central directory that readers use to find the entries. With no entries this
    // still gives a valid, empty archive.
    zip.Close();
}


/// The text of the IO_ERROR that aBody raises; fails the test when none comes.
template <typename BODY>
wxString eproIoErrorOf( BODY&& aBody )
{
    // Only IO_ERROR is caught. Any other exception leaves the helper and fails the test, which is
    // how a wrong exception type shows up.
    try
    {
        aBody();
    }
    catch( const IO_ERROR& e )
    {
        return e.What();
    }

    // Not a fatal failure: the caller goes on with an empty string, so its own comparison usually
    // fails too.
    ADD_FAILURE() << "no IO_ERROR";
    return wxString();
}


// The whole message is compared, so a change of its wording in the library has to be made here as
// well.
wxString eproNotAProjectMessage( const wxString& aPath )
{
    return wxS( "'" ) + aPath
           + wxS( "' does not appear to be a valid EasyEDA (JLCEDA) Pro project or library file. "
                  "Cannot find project.json or device.json." );
}


// The name "doc.epru" is what the warnings quote. The memory stream reads aText in place without a
// copy, which works because parsing finishes before the function returns.
std::vector<json> eproLinesOf( const std::string& aText )
{
    wxMemoryInputStream input( aText.data(), aText.size() );
    return ParseJsonLines( input, wxS( "doc.epru" ) );
}


/// aSize bytes of 'x', a line feed and a short good line, made as they are read.
class EPRO_LONG_LINE_STREAM : public wxInputStream
{
public:
    explicit EPRO_LONG_LINE_STREAM( size_t aSize ) : m_size( aSize ) {}

protected:
    // Fills the buffer from a running position, so the line can be longer than any one read. The
    // total is m_size plus the 5 bytes of the tail.
    size_t OnSysRead( void* aBuffer, size_t aSize ) override
    {
        static const std::string tail = "\n[1]\n";
        char*                    out = static_cast<char*>( aBuffer );
        size_t                   count = 0;

        while( count < aSize && m_pos < m_size + tail.size() )
        {
            // With m_size 3, positions 0 to 2 give 'x' and position 3 gives tail[0], the line feed
            // that ends the long line.
            out[count++] = m_pos < m_size ? 'x' : tail[m_pos - m_size];
            ++m_pos;
        }

        // The end is reported only by a read that yields nothing, so a shorter last read still
        // hands over its bytes.
        if( count == 0 )
            m_lasterror = wxSTREAM_EOF;

        return count;
    }

private:
    size_t m_size;
    size_t m_pos = 0;
};


// Covers the ways a name can be given: "p1" is a plain string, "p2" an object with an empty title
// and "s2" has an empty name. The last two have to fall back to their ids. Board1 uses s1 and p1,
// which leaves s2 and p2 without a board.
const char* const EPRO_SAMPLE_PROJECT = R"({
    "schematics": { "s1": { "name": "Main", "sheets": [ { "id": 1, "name": "P1", "uuid": "u" } ] },
                    "s2": { "name": "" } },
    "boards": { "Board1": { "schematic": "s1", "pcb": "p1" } },
    "pcbs": { "p1": "Top", "p2": { "title": "" } }
})";
} // namespace


TEST( EasyEdaProArchive, FindsTheDescription )
{
    TEMP_DIR dir;

    struct ARCHIVE_CASE
    {
        const char*                  name;
        std::vector<EPRO_TEST_ENTRY> entries;
        const char*                  expectedSource; // null: not a project
    };

    // The entry name must match as a whole. A folder in front of it is not searched, and
    // "a/../project.json" is not shortened to a match. When several names match, the first in the
    // archive wins, so device.json gives "d".
    const std::vector<ARCHIVE_CASE> cases = {
        { "project at the top", { { "readme.txt", "x" }, { "project.json", R"({"source":"p"})" } }, "p" },
        { "first name in archive order",
          { { "device.json", R"({"source":"d"})" }, { "project.json", R"({"source":"p"})" } }, "d" },
        { "symbol description", { { "symbol.json", R"({"source":"s"})" } }, "s" },
        { "only inside a folder", { { "folder/project.json", R"({"source":"p"})" } }, nullptr },
        { "above the archive", { { "../project.json", R"({"source":"p"})" } }, nullptr },
        { "through a folder and back", { { "a/../project.json", R"({"source":"p"})" } }, nullptr },
        { "empty archive", {}, nullptr },
    };

    for( const ARCHIVE_CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // Every case overwrites this one file, which is why the count at the end must be 1.
        wxString path = dir.File( wxS( "case.epro" ) );
        eproWriteZip( path, c.entries );

        if( c.expectedSource )
        {
            // A missing "source" gives the default text and fails the comparison instead of
            // throwing.
            EXPECT_EQ( ReadProjectOrDeviceFile( path ).value( "source", "" ), c.expectedSource );
        }
        else
        {
            EXPECT_EQ( eproIoErrorOf( [&] { ReadProjectOrDeviceFile( path ); } ),
                       eproNotAProjectMessage( path ) );
        }
    }

    // Nothing is written beside the archive.
    wxArrayString files;
    wxDir::GetAllFiles( dir.Path(), &files );
    // Anything unpacked next to the archive would raise this number; the listing includes
    // subfolders.
    EXPECT_EQ( files.size(), 1u );
}


TEST( EasyEdaProArchive, UnreadableFilesAndBadEntries )
{
    TEMP_DIR dir;
    wxString notZip = dir.File( wxS( "plain.epro" ) );
    wxString missing = dir.File( wxS( "missing.epro" ) );
    ASSERT_TRUE( WriteTextFile( notZip, "this is no archive\n" ) );

    // A file that is no archive and a file that does not exist get the same messages. The two
    // functions differ, though: one speaks of a project, the other of a ZIP archive.
    for( const wxString& path : { notZip, missing } )
    {
        SCOPED_TRACE( path.utf8_string() );
        EXPECT_EQ( eproIoErrorOf( [&] { ReadProjectOrDeviceFile( path ); } ), eproNotAProjectMessage( path ) );
        EXPECT_EQ( eproIoErrorOf( [&] { IterateZipFiles( path, []( auto&&... ) { return false; } ); } ),
                   wxS( "Cannot read ZIP archive '" ) + path + wxS( "'" ) );
    }

    wxString broken = dir.File( wxS( "broken.epro" ) );
    // The JSON stops after "boards", so the entry is found but cannot be parsed. The message has
    // to name the entry and not the archive.
    eproWriteZip( broken, { { "project.json", R"({"boards": )" } } );
    EXPECT_TRUE( eproIoErrorOf( [&] { ReadProjectOrDeviceFile( broken ); } )
                         .StartsWith( wxS( "JSON error reading 'project.json': " ) ) );

    // The limit counts bytes as they come out of the archive.
    wxString large = dir.File( wxS( "large.epro" ) );
    // Leading spaces are valid JSON, so only the size can be wrong here: the limit plus the 2
    // bytes of "{}". They compress to very little, which means the size of the archive file says
    // nothing about the limit.
    std::string padding( EASYEDAPRO_MAX_JSON_BYTES, ' ' );
    eproWriteZip( large, { { "project.json", padding + "{}" } } );
    wxString problem = eproIoErrorOf( [&] { ReadProjectOrDeviceFile( large ); } );
    EXPECT_TRUE( problem.Contains( wxS( "'project.json'" ) ) ) << problem;

    // Limit minus 2 spaces plus 2 bytes is exactly the limit, and that must still be accepted.
    eproWriteZip( large, { { "project.json", std::string( EASYEDAPRO_MAX_JSON_BYTES - 2, ' ' ) + "{}" } } );
    EXPECT_EQ( ReadProjectOrDeviceFile( large ), json::object() );
}


TEST( EasyEdaProArchive, WalksEntriesWithBaseNames )
{
    TEMP_DIR dir;
    wxString path = dir.File( wxS( "lib.elibz" ) );
    // The base name drops the folders, with a backslash counting as a separator too, and ends at
    // the first dot: "sym.v2.esym" gives "sym". A name without a dot stays whole.
    eproWriteZip( path, { { "FOOTPRINT/abc.efoo", "[1]" },
                      { "a\\b\\sym.v2.esym", "[2]" },
                      { "plain", "" },
                      { "stop.json", "" },
                      { "never.json", "" } } );

    std::vector<std::pair<wxString, wxString>> seen;
    std::string                                firstData;

    IterateZipFiles( path,
                     [&]( const wxString& aName, const wxString& aBaseName, wxInputStream& aZip )
                     {
                         // Reads the data of the first entry only. The walk has to reach the next
                         // entries even when the visitor leaves their data unread.
                         if( seen.empty() )
                         {
                             char buffer[16] = {};
                             // One byte less than the zeroed buffer, so the text keeps its
                             // terminator.
                             aZip.Read( buffer, sizeof( buffer ) - 1 );
                             firstData = buffer;
                         }

                         seen.emplace_back( aName, aBaseName );
                         // Returning true ends the walk, so "stop.json" is the last entry seen and
                         // "never.json" is missing from the expected list.
                         return aBaseName == wxS( "stop" );
                     } );

    std::vector<std::pair<wxString, wxString>> expected = { { "FOOTPRINT/abc.efoo", "abc" },
                                                            { "a\\b\\sym.v2.esym", "sym" },
                                                            { "plain", "plain" },
                                                            { "stop.json", "stop" } };
    EXPECT_EQ( seen, expected );
    EXPECT_EQ( firstData, "[1]" );

    // Errors of the visitor name the entry; IO_ERROR passes as it is.
    EXPECT_EQ( eproIoErrorOf( [&]
                          {
                              // The parse throws before is_null() is reached; the call only gives
                              // the lambda a bool to return. The parser's own details follow the
                              // first colon, so just the part before it is compared.
                              IterateZipFiles( path, []( const wxString&, const wxString&,
                                                         wxInputStream& ) -> bool
                                               { return json::parse( "{" ).is_null(); } );
                          } )
                       .BeforeFirst( ':' ),
               wxS( "JSON error reading 'FOOTPRINT/abc.efoo'" ) );
    EXPECT_EQ( eproIoErrorOf( [&]
                          {
                              // An ordinary exception is turned into an IO_ERROR with the entry
                              // name in front of its text.
                              IterateZipFiles( path, []( auto&&... ) -> bool
                                               { throw std::runtime_error( "boom" ); } );
                          } ),
               wxS( "Error reading 'FOOTPRINT/abc.efoo': boom" ) );
    EXPECT_EQ( eproIoErrorOf( [&]
                          {
                              // An IO_ERROR keeps its text without the entry name, so a visitor
                              // can raise a finished message.
                              IterateZipFiles( path, []( auto&&... ) -> bool
                                               { throw IO_ERROR( wxS( "own" ) ); } );
                          } ),
               wxS( "own" ) );
}


TEST( EasyEdaProJsonLines, BadAndEmptyLines )
{
    LOG_CAPTURE log( wxS( "EPRO_TEST" ) );

    // Four lines: "[1]" with a CR, a blank one, a bad one and a string without a line end. The
    // blank line becomes a null value, the bad line is dropped, and the last one is still read.
    std::vector<json> lines = eproLinesOf( "[1]\r\n\n{bad\n\"x\"" );
    std::vector<json> expected = { json::array( { 1 } ), json(), "x" };
    EXPECT_EQ( lines, expected );
    ASSERT_EQ( log.Lines().size(), 1u );
    // The number counts lines of the input, blank ones included, so the bad line is 3 although
    // only two results come before it.
    EXPECT_TRUE( log.Lines()[0].StartsWith( wxS( "Cannot parse JSON line 3 in 'doc.epru': " ) ) )
            << log.Lines()[0];

    const char groupedText[] = "[1]\n[2]\n\n\n[3]\nnope\n[4]\n\n";
    // Leaves out the terminator of the array, which would otherwise be read as one more line.
    wxMemoryInputStream grouped( groupedText, sizeof( groupedText ) - 1 );
    log.Clear();
    auto groups = ParseJsonLinesWithSeparation( grouped, wxS( "g" ) );
    std::vector<std::vector<json>> expectedGroups = {
        { json::array( { 1 } ), json::array( { 2 } ) },
        {},
        { json::array( { 3 } ), json::array( { 4 } ) },
        {},
    };
    EXPECT_EQ( groups, expectedGroups );
    ASSERT_EQ( log.Lines().size(), 1u );
    EXPECT_TRUE( log.Lines()[0].StartsWith( wxS( "Cannot parse JSON line 6 in 'g': " ) ) );

    wxMemoryInputStream empty( "", 0 );
    // With no blank line there is still one group, an empty one. The plain reader returns no lines
    // at all for the same input.
    EXPECT_EQ( ParseJsonLinesWithSeparation( empty, wxS( "e" ) ).size(), 1u );
    EXPECT_TRUE( eproLinesOf( "" ).empty() );

    // A line over the limit is a bad line; reading goes on after it.
    log.Clear();
    EPRO_LONG_LINE_STREAM longLine( EASYEDAPRO_MAX_JSON_BYTES + 1 );
    lines = ParseJsonLines( longLine, wxS( "long" ) );
    EXPECT_EQ( lines, std::vector<json>{ json::array( { 1 } ) } );
    // The long line gives one warning, not one for each piece read.
    ASSERT_EQ( log.Lines().size(), 1u );
    EXPECT_TRUE( log.Lines()[0].StartsWith( wxS( "Cannot parse JSON line 1 in 'long': " ) ) );
}


TEST( EasyEdaProSelector, CombinationsOfAProject )
{
    using ROWS = std::vector<IMPORT_PROJECT_COMBINATION>;
    // The combination name is used as its id too, so a row needs five values for six fields.
    auto row = []( const char* aCombination, const char* aPcbName, const char* aSchName,
                   const char* aPcbId, const char* aSchId )
    {
        return IMPORT_PROJECT_COMBINATION{ aCombination, aPcbName, aSchName,
                                           aCombination, aPcbId,   aSchId };
    };
    // Turns the rows into lists of strings that compare field by field. Both sides pass through
    // it, so the order of fields here only has to cover them all.
    auto flatten = []( const ROWS& aRows )
    {
        std::vector<std::vector<wxString>> out;

        for( const IMPORT_PROJECT_COMBINATION& r : aRows )
            out.push_back( { r.combinationName, r.pcbName, r.schematicName, r.combinationId,
                             r.pcbId, r.schematicId } );

        return out;
    };

    struct SELECTOR_CASE
    {
        const char* name;
        const char* project;
        bool        pcbOnly;
        bool        schematicOnly;
        ROWS        expected;
    };

    // "B" is written first, but the JSON library keeps object keys sorted, so "A" is handled first
    // and takes the names. "B" keeps the ids and gets empty names.
    const char* shared = R"({"schematics":{"s1":{"name":"Main"}},
        "boards":{"B":{"schematic":"s1","pcb":"p1"},"A":{"schematic":"s1","pcb":"p1"}},
        "pcbs":{"p1":"Top"}})";
    // The ids "sx" and "px" exist nowhere, so the board keeps them but has no names. The PCB "p9"
    // has a number where a name belongs and gives no row.
    const char* missing = R"({"schematics":{},"boards":{"B":{"schematic":"sx","pcb":"px"}},
        "pcbs":{"p9":7,"p1":"Lone"}})";

    // Board rows come first, then PCBs without a board, then schematics without one. The two flags
    // drop only the lone items of the other kind; a board row keeps both halves.
    const std::vector<SELECTOR_CASE> cases = {
        { "boards, lone PCBs, lone schematics", EPRO_SAMPLE_PROJECT, false, false,
          { row( "Board1", "Top", "Main", "p1", "s1" ), row( "", "p2", "", "p2", "" ),
            row( "", "", "s2", "", "s2" ) } },
        { "pcb only", EPRO_SAMPLE_PROJECT, true, false,
          { row( "Board1", "Top", "Main", "p1", "s1" ), row( "", "p2", "", "p2", "" ) } },
        { "schematic only", EPRO_SAMPLE_PROJECT, false, true,
          { row( "Board1", "Top", "Main", "p1", "s1" ), row( "", "", "s2", "", "s2" ) } },
        { "shared by two boards goes to the first", shared, false, false,
          { row( "A", "Top", "Main", "p1", "s1" ), row( "B", "", "", "p1", "s1" ) } },
        { "missing ids and a numeric pcb", missing, false, false,
          { row( "B", "", "", "px", "sx" ), row( "", "Lone", "", "p1", "" ) } },
    };

    for( const SELECTOR_CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        EXPECT_EQ( flatten( ProjectToSelectorDialog( json::parse( c.project ), c.pcbOnly,
                                                     c.schematicOnly ) ),
                   flatten( c.expected ) );
    }

    // In turn: no schematics, no pcbs, a board that is an array, a PCB object without a title, and
    // pcbs as an array.
    for( const char* bad : { R"({"boards":{},"pcbs":{}})", R"({"schematics":{},"boards":{}})",
                             R"({"schematics":{},"boards":{"b":[]},"pcbs":{}})",
                             R"({"schematics":{},"boards":{},"pcbs":{"p":{}}})",
                             R"({"schematics":{},"boards":{},"pcbs":[]})" } )
    {
        SCOPED_TRACE( bad );
        // The JSON exception comes out unchanged here, not as an IO_ERROR, so callers have to
        // handle that type.
        EXPECT_THROW( ProjectToSelectorDialog( json::parse( bad ) ), json::exception );
    }
}


TEST( EasyEdaProSelector, NonAsciiNamesUnderTheCLocale )
{
    TEMP_DIR dir;
    wxString path = dir.File( wxS( "p.epro" ) );
    eproWriteZip( path, { { "project.json",
                        R"({"schematics":{"s\u00e9":{"name":"Sch\u00e9ma"}},)"
                        R"("boards":{"Carte \u00e9":{"schematic":"s\u00e9","pcb":"p"}},)"
                        R"("pcbs":{"p":{"title":"Circuit \u00e9"}}})" } } );

    // Copied into a string, because a later setlocale() call may overwrite the text behind the
    // returned pointer.
    std::string oldLocale = setlocale( LC_ALL, nullptr );
    setlocale( LC_ALL, "C" );
    auto rows = ProjectToSelectorDialog( ReadProjectOrDeviceFile( path ) );
    // Restored before the checks, since a failing ASSERT_EQ leaves the test at once and other
    // tests would then run under the C locale.
    setlocale( LC_ALL, oldLocale.c_str() );

    ASSERT_EQ( rows.size(), 1u );
    EXPECT_EQ( rows[0].combinationName, wxString::FromUTF8( "Carte \xc3\xa9" ) );
    EXPECT_EQ( rows[0].schematicName, wxString::FromUTF8( "Sch\xc3\xa9ma" ) );
    EXPECT_EQ( rows[0].schematicId, wxString::FromUTF8( "s\xc3\xa9" ) );
    EXPECT_EQ( rows[0].pcbName, wxString::FromUTF8( "Circuit \xc3\xa9" ) );
}


TEST( EasyEdaProNames, LibraryNamesAndIds )
{
    // "ProProject_" is taken out first and "ProDocument_" after it, anywhere in the name:
    // "ProProProject_Document_x" becomes "ProDocument_x" and then "x". The rest is cut to 10
    // characters before the suffix, so 14 letters end at "J". Colon and slash turn into
    // underscores.
    const std::vector<std::pair<wxString, wxString>> shortened = {
        { "ProProject_Motor", "Motor-easyedapro" },
        { "ABProDocument_CDEFGHIJKLMN", "ABCDEFGHIJ-easyedapro" },
        { "ProProProject_Document_x", "x-easyedapro" },
        { "a:b/c", "a_b_c-easyedapro" },
    };

    for( const auto& [name, expected] : shortened )
        EXPECT_EQ( ShortenLibraryName( name ), expected ) << name;

    // The two halves are treated differently: the space in the library name becomes an underscore,
    // while the item name has its colon and slash escaped, which keeps them recoverable.
    LIB_ID id = MakeLibraryItemId( wxS( "my lib" ), wxS( "R:1/2" ) );
    EXPECT_EQ( id.GetLibNickname().Bytes(), "my_lib" );
    EXPECT_EQ( id.GetLibItemName().Bytes(), "R{colon}1{slash}2" );

    // Without a library name the nickname stays empty, and the item name is escaped in the same
    // way.
    LIB_ID alone = MakeLibraryItemId( wxEmptyString, wxS( "C:1" ) );
    EXPECT_TRUE( alone.GetLibNickname().empty() );
    EXPECT_EQ( alone.GetLibItemName().Bytes(), "C{colon}1" );
}


TEST( EasyEdaProArchive, DamagedArchivesEndInAResultOrIoError )
{
    TEMP_DIR dir;
    wxString good = dir.File( wxS( "good.epro" ) );
    // Holds a JSON-lines sheet and a project file, so damage can hit the data that either of the
    // two readers uses.
    eproWriteZip( good, { { "SHEET/doc.esch", "[\"DOCTYPE\",\"SCH\",\"1.1\"]\n\n[\"PIN\",\"p\"]\n" },
                      { "project.json", EPRO_SAMPLE_PROJECT } } );
    std::string bytes = ReadTextFile( good );
    ASSERT_FALSE( bytes.empty() );

    wxString damaged = dir.File( wxS( "damaged.epro" ) );
    // Catches the warnings about bad lines, of which damaged data can produce many.
    LOG_CAPTURE quiet( wxS( "EPRO_TEST" ) );

    // A damaged file may give a result or an IO_ERROR, and both are accepted. Other exception
    // types are not caught and fail the test.
    auto tryAll = [&]( const std::string& aBytes )
    {
        ASSERT_TRUE( WriteTextFile( damaged, aBytes ) );

        try
        {
            ReadProjectOrDeviceFile( damaged );
        }
        catch( const IO_ERROR& )
        {
        }

        try
        {
            IterateZipFiles( damaged,
                             []( const wxString& aName, const wxString&, wxInputStream& aZip )
                             {
                                 // Parses each entry as JSON lines, whatever its kind, so its data
                                 // really is unpacked. Returning false keeps the walk going to the
                                 // last entry.
                                 ParseJsonLinesWithSeparation( aZip, aName );
                                 return false;
                             } );
        }
        catch( const IO_ERROR& )
        {
        }
    };

    // Starts with an empty file and stops one byte short of the whole archive.
    for( size_t length = 0; length < bytes.size(); ++length )
        tryAll( bytes.substr( 0, length ) );

    for( size_t pos = 0; pos < bytes.size(); pos += 3 )
    {
        std::string flipped = bytes;
        // XOR with a value other than zero changes the byte whatever it was, so no round repeats
        // the good archive.
        flipped[pos] ^= static_cast<char>( 0x5A );
        tryAll( flipped );
    }

    // A JSON-lines document cut anywhere, or with a byte changed, still reads.
    const std::string doc = "[\"A\",1,{\"k\":\"\xc3\xa9\"}]\r\n\n[2]\n";

    // Includes the full length. One of the cuts falls between the two bytes of the accented letter
    // and leaves invalid UTF-8.
    for( size_t length = 0; length <= doc.size(); ++length )
        eproLinesOf( doc.substr( 0, length ) );

    for( size_t pos = 0; pos < doc.size(); ++pos )
    {
        std::string flipped = doc;
        // Flips the top bit: plain ASCII becomes a byte above 127, and 0xC3 of the accented letter
        // becomes 0x43, a "C". There is nothing to compare; the reader just must not throw.
        flipped[pos] ^= static_cast<char>( 0x80 );
        eproLinesOf( flipped );
    }
}
