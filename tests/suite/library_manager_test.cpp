/*
 * Checks two things a start-up restores from the user's configuration folder: the global library
 * tables and the local path variables. XDG_CONFIG_HOME is pointed at a temporary folder first, so
 * the real configuration is not involved. The table tests write files there, load them into the
 * manager of the running program and read the rows back; that manager is shared by the whole
 * process, so the fixture empties it afterwards. The variable tests run two PGM_BASE objects in
 * turn on one folder, so what the second knows came from stored settings or from the environment.
 */
#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <common_settings.h>
#include <library_manager.h>
#include <paths.h>
#include <pgm_base.h>

#include "log_capture.h"
#include "test_env.h"

namespace
{
using ROWS = std::vector<std::pair<wxString, wxString>>;

// Reduces each row to nickname and uri, in table order; other columns are not compared.
ROWS rowsOf( LIBRARY_TABLE_TYPE aType )
{
    ROWS rows;

    for( const LIBRARY_TABLE_ROW& row : Pgm().GetLibraryManager().Rows( aType, LIBRARY_TABLE_SCOPE::GLOBAL ) )
        rows.emplace_back( row.nickname, row.uri );

    return rows;
}


class GlobalLibraryTables : public ::testing::Test
{
protected:
    GlobalLibraryTables() :
            m_config( wxS( "XDG_CONFIG_HOME" ), m_dir.Path() )
    {
        // write() does not create folders, so the one for the tables has to exist beforehand.
        wxFileName::Mkdir( m_dir.File( wxS( "orvil" ) ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
    }

    ~GlobalLibraryTables() override
    {
        // The manager outlives the fixture, and rows left in it would show up in later tests.
        for( auto type : { LIBRARY_TABLE_TYPE::SYMBOL, LIBRARY_TABLE_TYPE::FOOTPRINT, LIBRARY_TABLE_TYPE::DESIGN_BLOCK } )
            Pgm().GetLibraryManager().SetRows( type, LIBRARY_TABLE_SCOPE::GLOBAL, {} );
    }

    void write( const char* aName, const std::string& aText )
    {
        // A failed ASSERT leaves just this function; the test that called it carries on.
        ASSERT_TRUE( WriteTextFile( m_dir.File( wxS( "orvil/" ) + wxString( aName ) ), aText ) );
    }

    // Has to stay ahead of m_config: members are initialised in the order of declaration, and
    // m_config needs this folder's path.
    TEMP_DIR   m_dir;
    SCOPED_ENV m_config;
};
} // namespace


TEST_F( GlobalLibraryTables, TheStartUpReadsEachKindIntoTheProgramsManager )
{
    // The two entries differ on purpose: one has quoted values without spaces between the lists
    // and a bracket inside a string, the other bare words and a disabled mark. Both become rows,
    // with their variables left unexpanded.
    write( "sym-lib-table", R"T((sym_lib_table
  (version 7)
  (lib (name "Device")(type "Orvil")(uri "${ORVIL9_SYMBOL_DIR}/Device.orvil_sym")(options "")(descr "Parts (generic)"))
  (lib (name my_lib) (type Legacy) (uri "$(MY_LIBS)/a b.lib") (disabled))
)
)T" );
    write( "design-block-lib-table", "(design_block_lib_table)\n" );

    // No footprint table is written, so this row must disappear: a missing file empties the table
    // instead of keeping old rows.
    Pgm().GetLibraryManager().SetRows( LIBRARY_TABLE_TYPE::FOOTPRINT, LIBRARY_TABLE_SCOPE::GLOBAL,
                                       { { wxS( "stale" ), wxS( "/gone" ) } } );

    // An empty list asks for every kind. The result counts the tables read: symbols and design
    // blocks make 2, the missing footprint file adds nothing.
    EXPECT_EQ( LIBRARY_MANAGER::LoadGlobalTables( {} ), 2 );
    EXPECT_EQ( rowsOf( LIBRARY_TABLE_TYPE::SYMBOL ),
               ( ROWS{ { wxS( "Device" ), wxS( "${ORVIL9_SYMBOL_DIR}/Device.orvil_sym" ) },
                       { wxS( "my_lib" ), wxS( "$(MY_LIBS)/a b.lib" ) } } ) );
    EXPECT_TRUE( rowsOf( LIBRARY_TABLE_TYPE::DESIGN_BLOCK ).empty() );
    EXPECT_TRUE( rowsOf( LIBRARY_TABLE_TYPE::FOOTPRINT ).empty() ) << "a table the user never made has no rows";

    // A list of kinds reads only those.
    write( "fp-lib-table", R"((fp_lib_table (lib (name "Pads") (uri "/p"))))" );
    // The symbol file is now empty, but the two rows in memory stay because this load asks for
    // footprints alone.
    write( "sym-lib-table", "(sym_lib_table)" );
    EXPECT_EQ( LIBRARY_MANAGER::LoadGlobalTables( { LIBRARY_TABLE_TYPE::FOOTPRINT } ), 1 );
    EXPECT_EQ( rowsOf( LIBRARY_TABLE_TYPE::FOOTPRINT ), ( ROWS{ { wxS( "Pads" ), wxS( "/p" ) } } ) );
    EXPECT_EQ( rowsOf( LIBRARY_TABLE_TYPE::SYMBOL ).size(), 2u );
}


TEST_F( GlobalLibraryTables, ADamagedTableKeepsItsRowsAndIsNamedInAWarning )
{
    // The first text opens four lists and closes three. In the second the missing quote makes "x)
    // (uri " one string, and the last quote opens another that never ends.
    const std::pair<const char*, std::string> damaged[] = {
        { "unbalanced", "(fp_lib_table (lib (name \"x\") (uri \"y\"))" },
        { "unterminated string", "(fp_lib_table (lib (name \"x) (uri \"y\")))" },
        { "entry without a name", "(fp_lib_table (lib (uri \"y\")))" },
        { "text after the end", "(fp_lib_table) (lib)" },
        { "not a list", "fp_lib_table" },
        { "empty file", "" },
    };

    for( const auto& [what, text] : damaged )
    {
        // Filled anew for each text, so that a surviving row shows this load left the table alone.
        Pgm().GetLibraryManager().SetRows( LIBRARY_TABLE_TYPE::FOOTPRINT, LIBRARY_TABLE_SCOPE::GLOBAL,
                                           { { wxS( "kept" ), wxS( "/k" ) } } );
        write( "fp-lib-table", text );

        // A new capture per text, so the single line expected below belongs to this load.
        LOG_CAPTURE log( wxS( "none" ) );
        EXPECT_EQ( LIBRARY_MANAGER::LoadGlobalTables( { LIBRARY_TABLE_TYPE::FOOTPRINT } ), 0 ) << what;
        EXPECT_EQ( rowsOf( LIBRARY_TABLE_TYPE::FOOTPRINT ), ( ROWS{ { wxS( "kept" ), wxS( "/k" ) } } ) ) << what;
        ASSERT_EQ( log.Lines().size(), 1u ) << what;
        EXPECT_TRUE( log.Lines()[0].StartsWith( wxS( "Could not load the library table " )
                                                + LIBRARY_MANAGER::GlobalTablePath( LIBRARY_TABLE_TYPE::FOOTPRINT ) ) )
                << log.Lines()[0];
    }
}


// Four variables take the four possible ways between two starts: stored and unset, stored and
// handed down unchanged, stored but set differently outside, and removed before the end.
TEST( LocalPathVariables, AreStoredAndComeBackWithTheEnvironmentWinning )
{
    TEMP_DIR   dir;
    SCOPED_ENV config( wxS( "XDG_CONFIG_HOME" ), dir.Path() );
    SCOPED_ENV own( wxS( "ORVIL_TEST_OWN" ) );
    SCOPED_ENV handedDown( wxS( "ORVIL_TEST_HANDED" ) );
    SCOPED_ENV outside( wxS( "ORVIL_TEST_OUTSIDE" ) );
    SCOPED_ENV gone( wxS( "ORVIL_TEST_GONE" ) );

    // Looks up with find() so that a missing name is not inserted, and tells a missing variable
    // from an empty one.
    auto value = []( const PGM_BASE& aPgm, const char* aName ) -> wxString
    {
        auto it = aPgm.GetLocalEnvVariables().find( wxString( aName ) );
        return it == aPgm.GetLocalEnvVariables().end() ? wxS( "<none>" ) : it->second;
    };

    {
        PGM_BASE first;
        ASSERT_TRUE( first.InitPgm( true ) );
        first.GetLocalEnvVariables()[wxS( "ORVIL_TEST_OWN" )] = wxS( "/own" );
        first.GetLocalEnvVariables()[wxS( "ORVIL_TEST_HANDED" )] = wxS( "/handed" );
        first.GetLocalEnvVariables()[wxS( "ORVIL_TEST_OUTSIDE" )] = wxS( "/stored" );
        first.GetLocalEnvVariables()[wxS( "ORVIL_TEST_GONE" )] = wxS( "/gone" );
        // Editing the map changes nothing outside it; this call carries the values into the
        // process environment.
        first.SetLocalEnvVariables();
        EXPECT_EQ( wxGetenv( wxS( "ORVIL_TEST_GONE" ) ), wxString( wxS( "/gone" ) ) );

        // A removed variable leaves the environment that this program had given it.
        first.GetLocalEnvVariables().erase( wxS( "ORVIL_TEST_GONE" ) );
        first.SetLocalEnvVariables();
        EXPECT_FALSE( wxGetEnv( wxS( "ORVIL_TEST_GONE" ), nullptr ) );
        first.Destroy();
    }

    // The next start: one variable left unset, one handed down unchanged, one set otherwise outside.
    wxUnsetEnv( wxS( "ORVIL_TEST_OWN" ) );
    // The value equals the stored one, so it counts as the program's own. OUTSIDE differs from its
    // stored value, which is what makes it external.
    wxSetEnv( wxS( "ORVIL_TEST_HANDED" ), wxS( "/handed" ) );
    wxSetEnv( wxS( "ORVIL_TEST_OUTSIDE" ), wxS( "/outside" ) );

    PGM_BASE second;
    ASSERT_TRUE( second.InitPgm( true ) );
    EXPECT_EQ( value( second, "ORVIL_TEST_OWN" ), wxS( "/own" ) );
    // Start-up also puts the stored value back into the environment, where it had been unset.
    EXPECT_EQ( wxGetenv( wxS( "ORVIL_TEST_OWN" ) ), wxString( wxS( "/own" ) ) );
    EXPECT_FALSE( second.IsLocalEnvVarExternal( wxS( "ORVIL_TEST_OWN" ) ) );
    EXPECT_EQ( value( second, "ORVIL_TEST_HANDED" ), wxS( "/handed" ) );
    EXPECT_FALSE( second.IsLocalEnvVarExternal( wxS( "ORVIL_TEST_HANDED" ) ) );
    EXPECT_EQ( value( second, "ORVIL_TEST_OUTSIDE" ), wxS( "/outside" ) );
    EXPECT_TRUE( second.IsLocalEnvVarExternal( wxS( "ORVIL_TEST_OUTSIDE" ) ) );
    EXPECT_EQ( value( second, "ORVIL_TEST_GONE" ), wxS( "<none>" ) );

    // An outside variable changed here holds for this run; the stored value stays for later.
    second.GetLocalEnvVariables()[wxS( "ORVIL_TEST_OUTSIDE" )] = wxS( "/for-now" );
    second.SetLocalEnvVariables();
    EXPECT_EQ( wxGetenv( wxS( "ORVIL_TEST_OUTSIDE" ) ), wxString( wxS( "/for-now" ) ) );
    // Compares the whole map: OUTSIDE still holds /stored, neither /outside nor /for-now, and the
    // removed variable has left no entry.
    EXPECT_EQ( second.GetCommonSettings()->m_Env.vars,
               ( std::map<wxString, wxString>{ { wxS( "ORVIL_TEST_HANDED" ), wxS( "/handed" ) },
                                               { wxS( "ORVIL_TEST_OUTSIDE" ), wxS( "/stored" ) },
                                               { wxS( "ORVIL_TEST_OWN" ), wxS( "/own" ) } } ) );
    second.Destroy();
}


TEST( LocalPathVariables, TheUserTemplateFolderHasADefaultThatIsNotStored )
{
    TEMP_DIR   dir;
    SCOPED_ENV config( wxS( "XDG_CONFIG_HOME" ), dir.Path() );
    // The default is built from this folder, which gives docs/orvil/template below the temporary
    // directory.
    SCOPED_ENV documents( wxS( "XDG_DOCUMENTS_DIR" ), dir.File( wxS( "docs" ) ) );
    SCOPED_ENV unset( wxS( "ORVIL_USER_TEMPLATE_DIR" ) );
    const wxString name = wxS( "ORVIL_USER_TEMPLATE_DIR" );

    {
        // A fresh start: the folder beside the packages' folder, in the documents folder.
        PGM_BASE fresh;
        ASSERT_TRUE( fresh.InitPgm( true ) );
        // Checked first because at() throws on a missing name.
        ASSERT_EQ( fresh.GetLocalEnvVariables().count( name ), 1u );
        EXPECT_EQ( fresh.GetLocalEnvVariables().at( name ), dir.File( wxS( "docs/orvil/template" ) ) );
        EXPECT_EQ( wxFileName( fresh.GetLocalEnvVariables().at( name ) ).GetPath(),
                   wxFileName( PATHS::GetDefault3rdPartyPath() ).GetPath() );

        // Kept at its default it is not written down, so it follows the documents folder.
        fresh.SetLocalEnvVariables();
        EXPECT_EQ( fresh.GetCommonSettings()->m_Env.vars.count( name ), 0u );

        // The user's own choice is stored and wins at the next start.
        fresh.GetLocalEnvVariables()[name] = dir.File( wxS( "mine" ) );
        fresh.SetLocalEnvVariables();
        fresh.Destroy();
    }

    // The first run had put the choice into the environment. Without this, the next start could
    // find it there and the test would not show that it was stored.
    wxUnsetEnv( name );
    PGM_BASE next;
    ASSERT_TRUE( next.InitPgm( true ) );
    EXPECT_EQ( next.GetLocalEnvVariables().at( name ), dir.File( wxS( "mine" ) ) );
    next.Destroy();
}
