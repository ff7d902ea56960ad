// Importing symbol and footprint text into a temporary project's libraries and tables.
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <wx/dir.h>
#include <wx/filefn.h>

#include <test_env.h>
#include <tools/handlers/symbol_importer.h>
#include <tools/util/library_file.h>
#include <tools/util/library_tables.h>

#include "../agent_log.h"
#include "board_tool_fixture.h"
#include "event_pump.h"
#include "scoped_tool_context.h"

using nlohmann::json;

namespace
{
// Stops before the list's closing parenthesis, so an expected table is this head, the entries
// joined by newlines, then "\n)\n". Tables are compared byte for byte, so the two-space indent and
// the line breaks count.
const std::string SI_SYM_HEAD = "(sym_lib_table\n  (version 7)\n";
const std::string SI_FP_HEAD = "(fp_lib_table\n  (version 7)\n";


// Gives one symbol table line without its newline, so the caller decides what follows it. The uri
// stays relative to the project through the variable, which is why the temporary folder's path
// does not occur in an expected table.
std::string siSymEntry( const std::string& aName )
{
    return "  (lib (name \"" + aName + "\")(type \"Orvil\")(uri \"${QOPRJMOD}/" + aName
           + ".orvil_sym\")(options \"\")(descr \"\"))";
}


std::string siFpEntry( const std::string& aName )
{
    return "  (lib (name \"" + aName + "\")(type \"Orvil\")(uri \"${QOPRJMOD}/" + aName
           + ".pretty\")(options \"\")(descr \"\"))";
}


// The description holds a ")" inside quotes, so code that counts parentheses without regard to
// quotes would end the element too early. The nested "_1_1" symbol checks that a unit is not taken
// for a symbol of its own. There is no newline at the end, so the expected library files spell out
// each one.
std::string siElement( const std::string& aName, const std::string& aFootprint = "" )
{
    return "(symbol \"" + aName + "\"\n\t(property \"Footprint\" \"" + aFootprint
           + "\")\n\t(property \"Description\" \"a ) b\")\n\t(symbol \"" + aName + "_1_1\" (pin 1))\n)";
}


/// A project folder in the registry and the two reload callbacks recorded.
class SymbolImporter : public ::testing::Test
{
protected:
    SymbolImporter()
    {
        m_context->SetProjectPath( m_project.PathUtf8() );
        // The suffix records order: if the completion has already reached m_sink when the reload
        // runs, the entry reads "sym parts late" and no longer equals the expected "sym parts".
        // Comparing m_reloads therefore also checks that reloading comes before the completion is
        // delivered.
        m_context->SetReloadSymbolLibrary(
                [this]( const std::string& aName )
                { m_reloads.push_back( "sym " + aName + ( m_sink.m_results.empty() ? "" : " late" ) ); } );
        m_context->SetReloadFootprintLibrary(
                [this]( const std::string& aName )
                { m_reloads.push_back( "fp " + aName + ( m_sink.m_results.empty() ? "" : " late" ) ); } );
    }

    ~SymbolImporter() override
    {
        // Both callbacks capture this and use m_reloads and m_sink. They are cleared here, while
        // those members still exist, so that a later reload cannot reach a destroyed fixture.
        m_context->SetReloadSymbolLibrary( nullptr );
        m_context->SetReloadFootprintLibrary( nullptr );
    }

    /// One call through ExecuteAsync and the event loop; its result, with its one completion checked.
    json run( const json& aInput, bool* aSuccess = nullptr )
    {
        // Both records are emptied before the call, so m_reloads holds just the reloads of the
        // latest run, and the "late" test in the callbacks starts from an empty sink.
        m_sink.m_results.clear();
        m_reloads.clear();
        m_importer.ExecuteAsync( "sch_import_symbol", aInput, "tu-si", &m_sink );
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns json. The test for an empty list below then guards the indexing.
        EXPECT_TRUE( m_sink.WaitForOne() );
        EXPECT_EQ( m_sink.m_results.size(), 1u );

        if( m_sink.m_results.empty() )
            return json();

        EXPECT_EQ( m_sink.m_results[0].toolUseId, "tu-si" );
        EXPECT_EQ( m_sink.m_results[0].toolName, "sch_import_symbol" );

        if( aSuccess )
            *aSuccess = m_sink.m_results[0].success;

        // The raw text is kept so that a test can check key order and indentation, which parsing
        // would lose.
        m_lastText = m_sink.m_results[0].result;
        // With exceptions switched off, text that is not JSON gives a discarded value here instead
        // of throwing.
        return json::parse( m_lastText, nullptr, false );
    }

    std::string file( const std::string& aRelative ) const
    {
        return ReadTextFile( m_project.File( wxString::FromUTF8( aRelative ) ) );
    }

    // wxFileName::Exists accepts folders as well as files, so a false answer means that nothing of
    // that name is there.
    bool exists( const std::string& aRelative ) const
    {
        return wxFileName::Exists( m_project.File( wxString::FromUTF8( aRelative ) ) );
    }

    // Members are destroyed in reverse order, so the folder declared first outlives the context,
    // the importer and the sink that are declared after it.
    TEMP_DIR                 m_project;
    SCOPED_TOOL_CONTEXT      m_context;
    SYMBOL_IMPORTER          m_importer;
    COMPLETION_SINK          m_sink;
    std::vector<std::string> m_reloads;
    std::string              m_lastText;
};
} // namespace


// Calls RegisterProjectLibrary directly on a table with known text and checks three things
// together: the returned failure text, the added flag and the bytes of the file. A refused call
// must leave the file as it was, so those cases give the same text before and after.
TEST( LibraryTables, RegisteringALibrary )
{
    struct CASE
    {
        const char*                name;
        LIBRARY_TABLE              table;
        std::optional<std::string> before; ///< none: no table file
        std::string                library;
        std::string                after;  ///< the table afterwards
        // True when the returned failure text is empty. A library that is already listed counts as
        // a success too, with nothing added.
        bool                       ok;
    };

    const std::string symOne = SI_SYM_HEAD + siSymEntry( "project" ) + "\n)\n";
    const std::string fpOne = SI_FP_HEAD + siFpEntry( "project" ) + "\n)\n";
    // The name has no quotes here. The lookup does not match that form, so the case below expects
    // a second, quoted entry beside this one.
    const std::string foreign = "(sym_lib_table\n  (version 7)\n  (lib (name project)(type \"Orvil\"))\n)\n";

    // A new entry goes in front of the list's last ")", and blank text after the list is dropped.
    // That place is right only if this parenthesis closes the whole list: in "no closing
    // parenthesis" there are two "(" and one ")", so the last one closes the version and an entry
    // would land inside the list's unfinished text. Such tables are refused. A name must match in
    // full, so "projectX" does not count as "project".
    const std::vector<CASE> cases = {
        { "new symbol table", LIBRARY_TABLE::SYMBOL, std::nullopt, "project", symOne, true },
        { "new footprint table", LIBRARY_TABLE::FOOTPRINT, std::nullopt, "project", fpOne, true },
        { "empty file", LIBRARY_TABLE::SYMBOL, "", "project", symOne, true },
        { "second library", LIBRARY_TABLE::SYMBOL, symOne, "mylib",
          SI_SYM_HEAD + siSymEntry( "project" ) + "\n" + siSymEntry( "mylib" ) + "\n)\n", true },
        { "already named", LIBRARY_TABLE::SYMBOL, symOne, "project", symOne, true },
        { "a longer name with the same start", LIBRARY_TABLE::FOOTPRINT, SI_FP_HEAD + siFpEntry( "projectX" ) + "\n)\n",
          "project", SI_FP_HEAD + siFpEntry( "projectX" ) + "\n" + siFpEntry( "project" ) + "\n)\n", true },
        { "named in the other table only", LIBRARY_TABLE::FOOTPRINT, SI_FP_HEAD + ")\n", "project", fpOne, true },
        { "an unquoted name is not recognised", LIBRARY_TABLE::SYMBOL, foreign, "project",
          foreign.substr( 0, foreign.rfind( ')' ) ) + siSymEntry( "project" ) + "\n)\n", true },
        { "blank lines after the list", LIBRARY_TABLE::SYMBOL, symOne + "\n\n  \n", "b",
          symOne.substr( 0, symOne.rfind( ')' ) ) + siSymEntry( "b" ) + "\n)\n", true },
        { "no closing parenthesis", LIBRARY_TABLE::SYMBOL, "(sym_lib_table\n  (version 7)\n", "b",
          "(sym_lib_table\n  (version 7)\n", false },
        { "unbalanced", LIBRARY_TABLE::SYMBOL, "(sym_lib_table\n  (version 7\n)\n", "b",
          "(sym_lib_table\n  (version 7\n)\n", false },
        { "closes more than it opens", LIBRARY_TABLE::SYMBOL, symOne + ")\n", "b", symOne + ")\n", false },
        { "text after the list", LIBRARY_TABLE::FOOTPRINT, fpOne + "junk\n", "b", fpOne + "junk\n", false },
        { "a parenthesis inside a quoted value counts for nothing", LIBRARY_TABLE::SYMBOL,
          SI_SYM_HEAD + "  (lib (name \"x\")(descr \"a ) b\"))\n)\n", "b",
          SI_SYM_HEAD + "  (lib (name \"x\")(descr \"a ) b\"))\n" + siSymEntry( "b" ) + "\n)\n", true },
        { "a name with a quote", LIBRARY_TABLE::SYMBOL, symOne, "q\"", symOne, false },
        { "a name with a folder", LIBRARY_TABLE::FOOTPRINT, fpOne, "../x", fpOne, false },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // Each case has its own folder, so no table is left over from the case before.
        TEMP_DIR    project;
        wxString    path = project.File( LibraryTableFileName( c.table ) );

        // No value means that the file does not exist, while an empty string writes an empty file.
        // Both must end as a complete new table.
        if( c.before )
        {
            ASSERT_TRUE( WriteTextFile( path, *c.before ) );
        }

        // Starts as true, so the cases that add nothing pass only if the function itself sets it
        // to false.
        bool        added = true;
        std::string failure = RegisterProjectLibrary( c.table, project.PathUtf8(), c.library, &added );

        EXPECT_EQ( failure.empty(), c.ok ) << failure;
        // Added is expected only when the call succeeds and the text changes. For "already named"
        // before equals after, which gives false; for a missing file "" differs from the new
        // table, which gives true.
        EXPECT_EQ( added, c.ok && c.before.value_or( "" ) != c.after );
        EXPECT_EQ( ReadTextFile( path ), c.after );
    }

    // A table that cannot be read is not replaced.
    TEMP_DIR project;
    // A folder with the table's name is something that exists but cannot be read as a file, which
    // must not be treated like a missing table.
    ASSERT_TRUE( wxMkdir( project.File( "sym-lib-table" ) ) );
    EXPECT_FALSE( RegisterProjectLibrary( LIBRARY_TABLE::SYMBOL, project.PathUtf8(), "b" ).empty() );
    EXPECT_TRUE( wxDirExists( project.File( "sym-lib-table" ) ) );
}


// Covers the calls that are turned down before anything is written. Execute returns the error text
// directly, while ExecuteAsync must deliver the same text as a failed completion and must not
// throw.
TEST_F( SymbolImporter, CallChecks )
{
    struct CASE
    {
        const char* name;
        json        input;
        bool        project;
        std::string expected;
    };

    // With both the symbol and the project missing, the symbol is the one reported, which fixes
    // the order of the checks. The texts are compared as strings, so the blank after "error": in
    // the first two and its absence in the last two both matter.
    const std::vector<CASE> cases = {
        { "no symbol, no project", json::object(), false, "{\"error\": \"orvil_symbol is required\"}" },
        { "no project", { { "orvil_symbol", siElement( "X" ) } }, false,
          "{\"error\": \"No project open. Open or create a project first.\"}" },
        { "symbol not text", { { "orvil_symbol", 5 } }, true,
          "{\"error\":\"Invalid input: \\\"orvil_symbol\\\" must be text\"}" },
        { "not an object", "text", true, "{\"error\":\"Invalid input: the input must be an object\"}" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        m_context->SetProjectPath( c.project ? m_project.PathUtf8() : std::string() );
        EXPECT_EQ( m_importer.Execute( "sch_import_symbol", c.input ), c.expected );

        // A separate sink per case keeps these completions out of m_sink, whose contents decide
        // the "late" mark.
        COMPLETION_SINK sink;
        EXPECT_NO_THROW( m_importer.ExecuteAsync( "sch_import_symbol", c.input, "tu-early", &sink ) );
        // There is no waiting here: the completion must already be queued when ExecuteAsync
        // returns, so handling the pending events once is enough.
        sink.ProcessPendingEvents();
        ASSERT_EQ( sink.m_results.size(), 1u );
        EXPECT_EQ( sink.m_results[0].result, c.expected );
        EXPECT_FALSE( sink.m_results[0].success );
    }

    // Set again so that the calls below do not depend on which case came last.
    m_context->SetProjectPath( m_project.PathUtf8() );

    // The library name becomes part of a file name, a folder name and a quoted table value, so
    // separators, dot names and quotes are all refused. A footprint is passed as well, so that its
    // folder and table would show up below if the refusal came too late.
    for( const char* name : { "../x", "a/b", "q\"", ".", "..", "b\\s" } )
    {
        SCOPED_TRACE( name );
        bool success = true;
        json result = run( { { "orvil_symbol", siElement( "X" ) }, { "orvil_footprint", "(footprint \"F\")" },
                             { "library_name", name } },
                           &success );
        EXPECT_FALSE( success );
        EXPECT_EQ( result.value( "error", "" ), UnusableLibraryNameText( name ) );
        EXPECT_TRUE( m_reloads.empty() );
    }

    // Checked after all the calls above: not one of them may leave a file, a table or a footprint
    // folder in the project.
    EXPECT_FALSE( wxDir( m_project.Path() ).HasFiles() );
    EXPECT_FALSE( wxDir( m_project.Path() ).HasSubDirs() );
    // The description uses the symbol_name argument and falls back to a general text when there is
    // none.
    EXPECT_EQ( m_importer.GetDescription( "sch_import_symbol", { { "symbol_name", "U7" } } ), "Importing symbol: U7" );
    EXPECT_EQ( m_importer.GetDescription( "sch_import_symbol", json::object() ),
               "Importing Orvil symbol into project library" );
}


// Follows one library through creating, appending, meeting a duplicate and forced replacement. The
// steps build on each other's file, so their order matters.
TEST_F( SymbolImporter, ImportsABareElement )
{
    bool success = false;
    // The blanks around the element must not reach the library: the expected file has the element
    // directly after the header.
    json result = run( { { "orvil_symbol", "  " + siElement( "OPA1" ) + "\n" } }, &success );

    EXPECT_TRUE( success );
    // Fixes the whole text, with keys in alphabetical order and an indent of two. Without a
    // footprint in the input there is no footprint_lib_id, no footprint table and no footprint
    // reload.
    EXPECT_EQ( m_lastText, "{\n  \"file_path\": \"" + m_project.PathUtf8()
                                   + "/project.orvil_sym\",\n  \"lib_id\": \"project:OPA1\",\n  \"library_name\": "
                                     "\"project\",\n  \"status\": \"created\",\n  \"symbol_name\": \"OPA1\"\n}" );
    // The first newline ends the imported element and the second comes before the closing
    // parenthesis, which leaves a blank line between them.
    EXPECT_EQ( file( "project.orvil_sym" ), std::string( SYMBOL_LIBRARY_HEADER ) + siElement( "OPA1" ) + "\n\n)\n" );
    EXPECT_EQ( file( "sym-lib-table" ), SI_SYM_HEAD + siSymEntry( "project" ) + "\n)\n" );
    EXPECT_FALSE( exists( "fp-lib-table" ) );
    EXPECT_EQ( m_reloads, std::vector<std::string>{ "sym project" } );

    // A second symbol goes in before the last ")"; the table keeps one entry.
    run( { { "orvil_symbol", siElement( "OPA2" ) } } );
    EXPECT_EQ( file( "project.orvil_sym" ), std::string( SYMBOL_LIBRARY_HEADER ) + siElement( "OPA1" ) + "\n\n"
                                                    + siElement( "OPA2" ) + "\n\n)\n" );
    EXPECT_EQ( file( "sym-lib-table" ), SI_SYM_HEAD + siSymEntry( "project" ) + "\n)\n" );

    // The same name again: left as it is; forced: replaced where it stands.
    std::string before = file( "project.orvil_sym" );
    // The same name with another footprint value: if the file were rewritten the text "new" would
    // appear in it, which repeating identical input could not show.
    result = run( { { "orvil_symbol", siElement( "OPA1", "new" ) } }, &success );
    EXPECT_TRUE( success );
    EXPECT_EQ( m_lastText, "{\n  \"file_path\": \"" + m_project.PathUtf8()
                                   + "/project.orvil_sym\",\n  \"lib_id\": \"project:OPA1\",\n  \"message\": \"Symbol "
                                     "'OPA1' already exists in project.orvil_sym. Use force=true to replace.\",\n  "
                                     "\"status\": \"already_exists\"\n}" );
    EXPECT_EQ( file( "project.orvil_sym" ), before );
    // The reload also happens when the symbol was already there and the file did not change.
    EXPECT_EQ( m_reloads, std::vector<std::string>{ "sym project" } );

    run( { { "orvil_symbol", siElement( "OPA1", "new" ) }, { "force", true } } );
    // Three newlines now follow the first element: one comes with the replacement and the two that
    // stood behind the old element remain. The second symbol keeps its place.
    EXPECT_EQ( file( "project.orvil_sym" ), std::string( SYMBOL_LIBRARY_HEADER ) + siElement( "OPA1", "new" )
                                                    + "\n\n\n" + siElement( "OPA2" ) + "\n\n)\n" );
}


// Checks how a name is found in the text and how a given symbol_name is cleaned and compared with
// it.
TEST_F( SymbolImporter, SymbolNames )
{
    // The units are nested in X and must stay inside its element. The version line belongs to the
    // wrapper and serves below to show that the wrapper is not copied.
    const std::string library = "(orvil_symbol_lib\n\t(version 1)\n\t(symbol \"X\"\n\t\t(symbol \"X_0_1\" (r))\n"
                                "\t\t(symbol \"X_1_1\" (pin))\n\t)\n)\n";
    const std::string unitsAlone = "(symbol \"X_0_1\" (r))\n(symbol \"X_1_1\" (pin))\n";

    EXPECT_EQ( SYMBOL_IMPORTER::ExtractSymbolName( library ), "X" );
    // The element keeps its inner indentation, loses the tab in front of it and gains a newline
    // after its last parenthesis.
    EXPECT_EQ( SYMBOL_IMPORTER::ExtractSymbolBlocks( library ),
               "(symbol \"X\"\n\t\t(symbol \"X_0_1\" (r))\n\t\t(symbol \"X_1_1\" (pin))\n\t)\n" );
    EXPECT_EQ( SYMBOL_IMPORTER::ExtractSymbolName( unitsAlone ), "" );
    // An empty first name is not skipped in favour of "Y"; the result is empty.
    EXPECT_EQ( SYMBOL_IMPORTER::ExtractSymbolName( "(symbol \"\" (x))(symbol \"Y\")" ), "" );
    // Two underscores alone do not make a unit name: "A_B_C" is kept, while "X_0_1" and "X_1_1"
    // above are passed over.
    EXPECT_EQ( SYMBOL_IMPORTER::ExtractSymbolName( "(symbol \"A_B_C\" (x))" ), "A_B_C" );

    struct CASE
    {
        const char* name;
        std::string symbol;
        std::string symbolName;
        std::string reported; ///< the symbol name of a created import
        std::string error;    ///< the start of the error otherwise
    };

    // An empty symbol_name means the name is taken from the text, while " \t " counts as given and
    // is an error once trimmed. A slash becomes a dash before the comparison, so "a/b" matches a
    // symbol called "a-b". A symbol called "a/b" is refused, because its cleaned name "a-b" no
    // longer occurs in the text.
    const std::vector<CASE> cases = {
        { "library with units", library, "", "X", "" },
        { "units alone", unitsAlone, "", "", "Could not determine symbol name from orvil_symbol content." },
        { "a slash given, the text uses a dash", siElement( "a-b" ), "a/b", "a-b", "" },
        { "a slash in the text", siElement( "a/b" ), "",  "",
          "symbol_name 'a-b' does not name a symbol of orvil_symbol, whose symbol is named 'a/b'." },
        { "another name given", siElement( "X" ), "Y", "",
          "symbol_name 'Y' does not name a symbol of orvil_symbol, whose symbol is named 'X'." },
        { "blanks only", siElement( "X" ), " \t ", "",
          "Symbol name is empty after sanitization. Please provide a valid symbol_name." },
        { "blanks around", siElement( "X" ), "  X\n", "X", "" },
        { "no marker", "(footprint \"F\")", "", "",
          "orvil_symbol does not appear to be valid Orvil symbol data." },
    };

    int index = 0;

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // Each case imports into its own library, numbered from "names1", so the check that no
        // file exists is not disturbed by an earlier success.
        std::string lib = "names" + std::to_string( ++index );
        json        result = run( { { "orvil_symbol", c.symbol }, { "symbol_name", c.symbolName }, { "library_name", lib } } );

        if( c.error.empty() )
        {
            EXPECT_EQ( result.value( "symbol_name", "" ), c.reported );
            EXPECT_EQ( result.value( "lib_id", "" ), lib + ":" + c.reported );
            // The element must start exactly where the header ends, so the offset found equals the
            // header's length.
            EXPECT_EQ( FindSymbolElement( file( lib + ".orvil_sym" ), c.reported ), strlen( SYMBOL_LIBRARY_HEADER ) );
        }
        else
        {
            // Searching backwards from position 0 can match only at the start, so this compares
            // the beginning of the error and allows more text after it.
            EXPECT_EQ( result.value( "error", "" ).rfind( c.error, 0 ), 0u ) << m_lastText;
            EXPECT_FALSE( exists( lib + ".orvil_sym" ) );
        }
    }

    // The library with units gives one element in the file.
    std::string text = file( "names1.orvil_sym" );
    // Only one more newline is expected before the closing parenthesis, since the extracted block
    // already ends with one.
    EXPECT_EQ( text, std::string( SYMBOL_LIBRARY_HEADER ) + SYMBOL_IMPORTER::ExtractSymbolBlocks( library ) + "\n)\n" );
    EXPECT_EQ( text.find( "version 1" ), std::string::npos );
}


TEST_F( SymbolImporter, Footprints )
{
    // A "(footprint" name wins even when a "(module" stands before it; the latter is used when
    // there is no other.
    EXPECT_EQ( SYMBOL_IMPORTER::ExtractFootprintName( "(module \"M\")(footprint \"F\")" ), "F" );
    EXPECT_EQ( SYMBOL_IMPORTER::ExtractFootprintName( "(module \"M\")" ), "M" );
    EXPECT_EQ( SYMBOL_IMPORTER::ExtractFootprintName( "(pad 1)" ), "" );

    const std::string footprint = "(footprint \"SOIC-8\"\r\n\t(layer \"F.Cu\")\r\n)\r\n";
    // Two symbols in one input, separated by a carriage return and newline. Both are stored, but
    // the result and the new footprint reference concern the first.
    const std::string symbol = siElement( "U1", "old" ) + "\r\n" + siElement( "U2", "keep" );

    json result = run( { { "orvil_symbol", symbol }, { "orvil_footprint", footprint }, { "library_name", "parts" } } );

    EXPECT_EQ( m_lastText, "{\n  \"file_path\": \"" + m_project.PathUtf8()
                                   + "/parts.orvil_sym\",\n  \"footprint_lib_id\": \"parts:SOIC-8\",\n  \"lib_id\": "
                                     "\"parts:U1\",\n  \"library_name\": \"parts\",\n  \"status\": \"created\",\n  "
                                     "\"symbol_name\": \"U1\"\n}" );

    // Carriage returns are gone from both files; only the first Footprint property points at it.
    EXPECT_EQ( file( "parts.pretty/SOIC-8.orvil_mod" ), "(footprint \"SOIC-8\"\n\t(layer \"F.Cu\")\n)\n" );
    EXPECT_EQ( file( "parts.orvil_sym" ), std::string( SYMBOL_LIBRARY_HEADER ) + siElement( "U1", "parts:SOIC-8" )
                                                  + "\n" + siElement( "U2", "keep" ) + "\n\n)\n" );
    EXPECT_EQ( file( "fp-lib-table" ), SI_FP_HEAD + siFpEntry( "parts" ) + "\n)\n" );
    EXPECT_EQ( file( "sym-lib-table" ), SI_SYM_HEAD + siSymEntry( "parts" ) + "\n)\n" );
    EXPECT_EQ( m_reloads, ( std::vector<std::string>{ "sym parts", "fp parts" } ) );

    // An existing footprint is reused, not rewritten; an already imported symbol still registers
    // the footprint library and reloads both.
    ASSERT_TRUE( wxRemoveFile( m_project.File( "fp-lib-table" ) ) );
    bool success = false;
    // The content differs from the stored footprint though the name is the same, so overwriting
    // the file would be visible.
    result = run( { { "orvil_symbol", siElement( "U1" ) }, { "orvil_footprint", "(footprint \"SOIC-8\" (other))" },
                    { "library_name", "parts" } },
                  &success );
    EXPECT_TRUE( success );
    EXPECT_EQ( result.value( "status", "" ), "already_exists" );
    EXPECT_EQ( result.value( "footprint_lib_id", "" ), "parts:SOIC-8" );
    EXPECT_EQ( file( "parts.pretty/SOIC-8.orvil_mod" ), "(footprint \"SOIC-8\"\n\t(layer \"F.Cu\")\n)\n" );
    EXPECT_EQ( file( "fp-lib-table" ), SI_FP_HEAD + siFpEntry( "parts" ) + "\n)\n" );
    EXPECT_EQ( m_reloads, ( std::vector<std::string>{ "sym parts", "fp parts" } ) );

    // Names from "(module", else the symbol name; a reference with a quote is escaped.
    struct CASE
    {
        const char* name;
        std::string footprint;
        std::string file;
        // The property text as it stands in the symbol file, escapes included.
        std::string property;
    };

    const std::vector<CASE> cases = {
        { "module", "(module \"DIP-8\" (x))", "DIP-8", "fp2:DIP-8" },
        { "no name", "(pad 1)", "V2", "fp3:V2" },
        { "a quote in the name", "(footprint \"Q\\\"1\" (x))", "Q\\", "fp4:Q\\\\" },
    };

    // Raised before use, so the first library is "fp2", the number that the expected property
    // values above are written for.
    int index = 1;

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        std::string lib = "fp" + std::to_string( ++index );
        // The second footprint has no name of its own, so the symbol's name V2 is used for both
        // the file and the reference.
        run( { { "orvil_symbol", siElement( "V2" ) }, { "orvil_footprint", c.footprint }, { "library_name", lib } } );
        EXPECT_TRUE( exists( lib + ".pretty/" + c.file + ".orvil_mod" ) );
        EXPECT_NE( file( lib + ".orvil_sym" ).find( "(property \"Footprint\" \"" + c.property + "\")" ), std::string::npos );
    }

    // A footprint name that would leave the folder is not written; the symbol still is.
    result = run( { { "orvil_symbol", siElement( "W" ) }, { "orvil_footprint", "(footprint \"..\")" },
                    { "library_name", "fp9" } } );
    EXPECT_EQ( result.value( "status", "" ), "created" );
    EXPECT_FALSE( result.contains( "footprint_lib_id" ) );
    // Earlier imports in this test have created the table, so its text is searched for this
    // library's name; a missing table would do as well.
    EXPECT_FALSE( exists( "fp-lib-table" ) && file( "fp-lib-table" ).find( "fp9" ) != std::string::npos );
    // The footprint reload is still called here, although no footprint was written.
    EXPECT_EQ( m_reloads, ( std::vector<std::string>{ "sym fp9", "fp fp9" } ) );
}


// Separates two kinds of trouble: a library file that cannot be used makes the import fail, while
// a table that cannot be updated only adds a warning to a successful one.
TEST_F( SymbolImporter, LibraryFilesAndTablesThatCannotBeUsed )
{
    // An empty library file becomes a new library.
    ASSERT_TRUE( WriteTextFile( m_project.File( "empty.orvil_sym" ), "" ) );
    json result = run( { { "orvil_symbol", siElement( "E" ) }, { "library_name", "empty" } } );
    EXPECT_EQ( result.value( "status", "" ), "created" );
    EXPECT_EQ( file( "empty.orvil_sym" ), std::string( SYMBOL_LIBRARY_HEADER ) + siElement( "E" ) + "\n\n)\n" );

    // A damaged or unreadable one is never overwritten.
    ASSERT_TRUE( WriteTextFile( m_project.File( "damaged.orvil_sym" ), "(orvil_symbol_lib\n" ) );
    // The folder takes the place of the library file, so the path exists but cannot be read as
    // text.
    ASSERT_TRUE( wxMkdir( m_project.File( "folder.orvil_sym" ) ) );

    for( const char* lib : { "damaged", "folder" } )
    {
        SCOPED_TRACE( lib );
        bool success = true;
        result = run( { { "orvil_symbol", siElement( "E" ) }, { "library_name", lib } }, &success );
        EXPECT_FALSE( success );
        EXPECT_TRUE( result.contains( "error" ) );
        // A failed import must not ask for a reload, since no library has changed.
        EXPECT_TRUE( m_reloads.empty() );
    }

    EXPECT_EQ( file( "damaged.orvil_sym" ), "(orvil_symbol_lib\n" );
    EXPECT_TRUE( wxDirExists( m_project.File( "folder.orvil_sym" ) ) );

    // A table that could not be updated is named in the result; the table stays as it was.
    ASSERT_TRUE( WriteTextFile( m_project.File( "sym-lib-table" ), "(sym_lib_table\n" ) );
    ASSERT_TRUE( WriteTextFile( m_project.File( "fp-lib-table" ), "(fp_lib_table)\nrest" ) );
    result = run( { { "orvil_symbol", siElement( "T" ) }, { "orvil_footprint", "(footprint \"F\")" },
                    { "library_name", "tables" } } );

    EXPECT_EQ( result.value( "status", "" ), "created" );
    // ASSERT stops the test here, because the lines below index into the array.
    ASSERT_TRUE( result.contains( "warnings" ) ) << m_lastText;
    ASSERT_EQ( result["warnings"].size(), 2u );
    // The warnings have a fixed order, with the footprint table before the symbol table.
    EXPECT_EQ( result["warnings"][0].get<std::string>().rfind( "fp-lib-table was not updated: ", 0 ), 0u );
    EXPECT_EQ( result["warnings"][1].get<std::string>().rfind( "sym-lib-table was not updated: ", 0 ), 0u );
    EXPECT_EQ( file( "sym-lib-table" ), "(sym_lib_table\n" );
    EXPECT_EQ( file( "fp-lib-table" ), "(fp_lib_table)\nrest" );
}


// Execute needs no event loop: the result and both reloads are there when it returns. No
// completion is sent to m_sink, so the entries carry no "late" mark, and without a library_name
// the library is "project".
TEST_F( SymbolImporter, ExecuteRunsOnTheCallingThread )
{
    std::string result = m_importer.Execute(
            "sch_import_symbol", { { "orvil_symbol", siElement( "S" ) }, { "orvil_footprint", "(footprint \"F\")" } } );

    EXPECT_EQ( json::parse( result ).value( "status", "" ), "created" );
    EXPECT_EQ( m_reloads, ( std::vector<std::string>{ "sym project", "fp project" } ) );
}


// Eight threads import at the same time, each once into a common library and once into its own.
// All of them change the same two tables, so a read and write that were not kept together would
// lose a symbol or an entry.
TEST_F( SymbolImporter, ImportsAtOnceKeepEverySymbolAndEntry )
{
    const int                count = 8;
    std::vector<std::thread> threads;
    // Sized before the threads start, so each one writes to its own two places without a lock or a
    // reallocation; thread 3 uses 6 and 7.
    std::vector<std::string> results( count * 2 );

    for( int i = 0; i < count; ++i )
    {
        // The index is captured by value because the loop changes it while the threads run.
        threads.emplace_back(
                [&, i]()
                {
                    std::string n = std::to_string( i );
                    results[i * 2] = m_importer.DoImport( siElement( "S" + n ), "(footprint \"F" + n + "\")", "",
                                                          "shared", m_project.PathUtf8(), false );
                    results[i * 2 + 1] = m_importer.DoImport( siElement( "T" + n ), "(footprint \"G" + n + "\")", "",
                                                              "lib" + n, m_project.PathUtf8(), false );
                } );
    }

    // All threads must have ended before the results and files are read.
    for( std::thread& thread : threads )
        thread.join();

    for( const std::string& result : results )
        EXPECT_EQ( json::parse( result ).value( "status", "" ), "created" ) << result;

    std::string shared = file( "shared.orvil_sym" );
    std::string symTable = file( "sym-lib-table" );
    std::string fpTable = file( "fp-lib-table" );

    for( int i = 0; i < count; ++i )
    {
        std::string n = std::to_string( i );
        // The quote after the number keeps the nested unit "S3_1_1" from matching as "S3".
        std::string element = "(symbol \"S" + n + "\"";
        EXPECT_NE( shared.find( element ), std::string::npos ) << n;
        // The first and last match being the same means the element occurs once. Both searches
        // would also agree if nothing were found, so the check above is needed too.
        EXPECT_EQ( shared.find( element ), shared.rfind( element ) ) << n;

        for( const std::string& table : { symTable, fpTable } )
        {
            std::string entry = "(name \"lib" + n + "\")";
            EXPECT_NE( table.find( entry ), std::string::npos ) << n;
            EXPECT_EQ( table.find( entry ), table.rfind( entry ) ) << n;
        }
    }

    for( const std::string& table : { symTable, fpTable } )
    {
        // Eight imports registered this library, yet each table may hold a single entry for it.
        EXPECT_EQ( table.find( "(name \"shared\")" ), table.rfind( "(name \"shared\")" ) );
        EXPECT_NE( table.find( "(name \"shared\")" ), std::string::npos );
    }
}
