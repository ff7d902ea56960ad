/*
 * Drives JSON-backed settings from load through change to save, first on a small settings class
 * and then through the manager that holds settings and projects. The tests put a file into a
 * temporary folder, let an object load it, and read the disk again to see what a save did. Manager
 * tests that look at stored settings point XDG_CONFIG_HOME at such a folder before they create the
 * manager, so that its paths fall inside it. The last test creates no program object and relies on
 * one being set up before it runs.
 */
#include <filesystem>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <app_settings.h>
#include <project.h>
#include <project_file.h>
#include <wx/filename.h>
#include <common_settings.h>
#include <notifications_manager.h>
#include <pgm_base.h>
#include <settings_manager.h>

#include "test_env.h"

namespace
{
// Stored as sample.json with version 3, which the round-trip test finds again under meta.version.
class SAMPLE_SETTINGS : public APP_SETTINGS_BASE
{
public:
    SAMPLE_SETTINGS() : APP_SETTINGS_BASE( wxS( "sample" ), 3 )
    {
        // A dotted path leads through nested objects: "a.count" is the member count of the object
        // a. The last argument is what the field holds when the file gives no usable value.
        addParam( "a.flag", &m_flag, true );
        addParam( "a.count", &m_count, 7 );
        addParam( "b.name", &m_name, wxString( wxS( "default" ) ) );
        addParam( "b.list", &m_list, std::vector<wxString>{ wxS( "x" ) } );
    }

    bool                  m_flag;
    int                   m_count;
    wxString              m_name;
    std::vector<wxString> m_list;
};
} // namespace


TEST( JsonSettings, RoundTripKeepsValuesAndUnknownKeys )
{
    TEMP_DIR dir;
    // "keep" matches no registered path, so it can only reach the saved file by being carried over
    // from the loaded one.
    WriteTextFile( dir.File( wxS( "sample.json" ) ),
                   R"({ "a": { "flag": false, "count": 42 }, "keep": { "me": [1, 2] },
                        "b": { "name": "caf\u00e9", "list": ["p", "q"] } })" );

    SAMPLE_SETTINGS s;
    ASSERT_TRUE( s.LoadFromFile( dir.Path() ) );
    EXPECT_FALSE( s.m_flag );
    EXPECT_EQ( s.m_count, 42 );
    EXPECT_EQ( s.m_name, wxString::FromUTF8( "caf\xc3\xa9" ) );
    EXPECT_EQ( s.m_list, ( std::vector<wxString>{ wxS( "p" ), wxS( "q" ) } ) );

    // Two kinds of change in one save: a field registered by the class above, and one inside
    // m_Window, which comes from the base class.
    s.m_count = 43;
    s.m_Window.placement.width = 800;
    ASSERT_TRUE( s.SaveToFile( dir.Path() ) );

    nlohmann::json written = nlohmann::json::parse( ReadTextFile( dir.File( wxS( "sample.json" ) ) ) );
    EXPECT_EQ( written["keep"]["me"], nlohmann::json::array( { 1, 2 } ) );
    EXPECT_EQ( written["meta"]["version"], 3 );

    SAMPLE_SETTINGS again;
    ASSERT_TRUE( again.LoadFromFile( dir.Path() ) );
    EXPECT_EQ( again.m_count, 43 );
    EXPECT_EQ( again.m_Window.placement.width, 800 );
    EXPECT_EQ( again.m_name, s.m_name );
}


TEST( JsonSettings, WrongTypesKeepDefaults )
{
    TEMP_DIR dir;
    // Each value is wrong in its own way: text for a bool, text for a number, and a plain 5 where
    // b should be an object, so that b.name has nothing to be looked up in. The load still
    // succeeds because the document itself parses.
    WriteTextFile( dir.File( wxS( "sample.json" ) ), R"({ "a": { "flag": "yes", "count": "many" }, "b": 5 })" );

    SAMPLE_SETTINGS s;
    EXPECT_TRUE( s.LoadFromFile( dir.Path() ) );
    EXPECT_TRUE( s.m_flag );
    EXPECT_EQ( s.m_count, 7 );
    EXPECT_EQ( s.m_name, wxS( "default" ) );
}


TEST( JsonSettings, CorruptFileGivesDefaultsAndIsKeptOnSave )
{
    // An object cut short, an empty file, valid JSON whose root is an array, and bytes that are
    // not UTF-8. The array shows that parsing is not enough: the root has to be an object.
    const char* corrupt[] = { "{ \"a\": { \"count\": 3 ", "", "[1, 2]", "\xff\xfe garbage" };

    for( const char* text : corrupt )
    {
        // A new folder for each text, so that the name ending in .bad is free every time.
        TEMP_DIR dir;
        wxString file = dir.File( wxS( "sample.json" ) );
        WriteTextFile( file, text );

        SAMPLE_SETTINGS s;
        EXPECT_FALSE( s.LoadFromFile( dir.Path() ) );
        EXPECT_EQ( s.m_count, 7 );

        // Nothing is written by loading.
        EXPECT_EQ( ReadTextFile( file ), text );

        s.m_count = 9;
        ASSERT_TRUE( s.SaveToFile( dir.Path() ) );
        // The first save after a failed load leaves the unreadable text beside the new file, byte
        // for byte.
        EXPECT_EQ( ReadTextFile( file + wxS( ".bad" ) ), text );
        EXPECT_EQ( nlohmann::json::parse( ReadTextFile( file ) )["a"]["count"], 9 );
    }
}


TEST( JsonSettings, UnchangedSettingsAreNotRewritten )
{
    TEMP_DIR        dir;
    SAMPLE_SETTINGS s;

    // The first save writes although no field was changed, as the folder has no file yet. The
    // second returns false, which here means that nothing needed writing, not that writing failed.
    EXPECT_TRUE( s.SaveToFile( dir.Path() ) );
    EXPECT_FALSE( s.SaveToFile( dir.Path() ) );
    EXPECT_EQ( s.GetWriteCount(), 1 );

    s.m_flag = false;
    EXPECT_TRUE( s.SaveToFile( dir.Path() ) );
    // Forcing writes even when the values match the file. That makes three writes: the first save,
    // the changed flag and this one; the skipped save is not counted.
    EXPECT_TRUE( s.SaveToFile( dir.Path(), true ) );
    EXPECT_EQ( s.GetWriteCount(), 3 );

    // No temporary file is left behind.
    EXPECT_FALSE( wxFileName::FileExists( dir.File( wxS( "sample.json.tmp" ) ) ) );
}


TEST( JsonSettings, UnwritableFolderFailsCleanly )
{
    TEMP_DIR dir;
    // A plain file where the folder should be: no folder can be made there, whatever our rights.
    wxString locked = dir.File( wxS( "locked" ) );
    WriteTextFile( locked, "" );

    SAMPLE_SETTINGS s;
    // Forced, so that false cannot come from the shortcut for unchanged values.
    EXPECT_FALSE( s.SaveToFile( locked, true ) );
    EXPECT_EQ( s.GetWriteCount(), 0 );
}


TEST( JsonSettings, SavingKeepsLinksModesAndOlderSetAsideCopies )
{
    namespace fs = std::filesystem;

    // Through a link: the link stays, its target gets the content, and its mode is kept.
    {
        TEMP_DIR dir;
        TEMP_DIR elsewhere;
        wxString target = elsewhere.File( wxS( "real.json" ) );
        ASSERT_TRUE( WriteTextFile( target, "{}" ) );
        // Set explicitly, since the mode a new file gets would otherwise depend on the umask of
        // the test run.
        ASSERT_EQ( chmod( target.fn_str(), 0600 ), 0 );
        fs::create_symlink( std::string( target.fn_str() ), dir.PathUtf8() + "/sample.json" );

        SAMPLE_SETTINGS s;
        s.m_count = 11;
        ASSERT_TRUE( s.SaveToFile( dir.Path(), true ) );

        EXPECT_TRUE( fs::is_symlink( dir.PathUtf8() + "/sample.json" ) );
        EXPECT_EQ( nlohmann::json::parse( ReadTextFile( target ) )["a"]["count"], 11 );
        EXPECT_EQ( fs::status( std::string( target.fn_str() ) ).permissions(), fs::perms( 0600 ) );
        EXPECT_EQ( std::distance( fs::directory_iterator( elsewhere.PathUtf8() ), fs::directory_iterator() ), 1 )
                << "no temporary file left beside the target";
    }

    // New folders and files are the owner's only, whatever the umask.
    {
        TEMP_DIR dir;
        // With no umask, every permission bit the save asks for shows up in the result. The old
        // mask is put back before the first assertion, because a failing ASSERT returns at once
        // and would leave the whole process with mask 0.
        mode_t   old = umask( 0 );
        // Neither level exists yet, so the save has to create both a and a/b.
        wxString folder = dir.File( wxS( "a/b" ) );

        SAMPLE_SETTINGS s;
        bool            saved = s.SaveToFile( folder, true );
        umask( old );

        ASSERT_TRUE( saved );
        EXPECT_EQ( fs::status( dir.PathUtf8() + "/a" ).permissions(), fs::perms( 0700 ) );
        EXPECT_EQ( fs::status( dir.PathUtf8() + "/a/b" ).permissions(), fs::perms( 0700 ) );
        EXPECT_EQ( fs::status( dir.PathUtf8() + "/a/b/sample.json" ).permissions(), fs::perms( 0600 ) );

        // An existing file keeps the mode its user gave it.
        ASSERT_EQ( chmod( ( dir.PathUtf8() + "/a/b/sample.json" ).c_str(), 0640 ), 0 );
        // Gives the unforced save something to write; otherwise it would skip the file and the
        // mode check would prove nothing. 0640 differs from the 0600 of a new file, so a replaced
        // file would be noticed.
        s.m_count = 1;
        ASSERT_TRUE( s.SaveToFile( folder ) );
        EXPECT_EQ( fs::status( dir.PathUtf8() + "/a/b/sample.json" ).permissions(), fs::perms( 0640 ) );
    }

    // A corrupt file set aside twice keeps the first copy too.
    {
        TEMP_DIR dir;
        wxString file = dir.File( wxS( "sample.json" ) );

        // Each round uses a new object on the same folder. In the second round sample.json.bad is
        // already taken, so that copy goes to sample.json.bad.2.
        for( const char* text : { "{ first", "{ second" } )
        {
            ASSERT_TRUE( WriteTextFile( file, text ) );
            SAMPLE_SETTINGS s;
            EXPECT_FALSE( s.LoadFromFile( dir.Path() ) );
            ASSERT_TRUE( s.SaveToFile( dir.Path(), true ) );
        }

        EXPECT_EQ( ReadTextFile( file + wxS( ".bad" ) ), "{ first" );
        EXPECT_EQ( ReadTextFile( file + wxS( ".bad.2" ) ), "{ second" );
    }
}


TEST( JsonSettings, ProblemsAreReportedToTheUserOnce )
{
    NOTIFICATIONS_MANAGER& notes = GetNotificationsManager();
    // The key holds the file name but not the folder, so both settings objects below report under
    // the same key and the entry must be removed between the steps.
    const wxString         key = wxS( "settings:sample.json" );
    TEMP_DIR               dir;
    wxLogNull              quiet;

    // A plain file where the folder should be: the save fails, and the user hears of it once.
    wxString blocked = dir.File( wxS( "blocked" ) );
    ASSERT_TRUE( WriteTextFile( blocked, "" ) );

    SAMPLE_SETTINGS s;
    // The notifications outlive a single test, and an earlier failed save of sample.json may have
    // left an entry here.
    notes.Remove( key );
    EXPECT_FALSE( s.SaveToFile( blocked, true ) );
    ASSERT_EQ( notes.Notifications().count( key ), 1u );
    EXPECT_NE( notes.Notifications().at( key ).description.Find( blocked ), wxNOT_FOUND );

    // With the entry gone, a second failure of the same object must not bring it back. Had it
    // stayed, the count could not tell one report from two.
    notes.Remove( key );
    EXPECT_FALSE( s.SaveToFile( blocked, true ) );
    EXPECT_EQ( notes.Notifications().count( key ), 0u );

    // A corrupt file set aside is told too.
    wxString file = dir.File( wxS( "sample.json" ) );
    ASSERT_TRUE( WriteTextFile( file, "{ broken" ) );
    SAMPLE_SETTINGS corrupt;
    EXPECT_FALSE( corrupt.LoadFromFile( dir.Path() ) );
    ASSERT_TRUE( corrupt.SaveToFile( dir.Path(), true ) );
    ASSERT_EQ( notes.Notifications().count( key ), 1u );
    EXPECT_NE( notes.Notifications().at( key ).description.Find( file + wxS( ".bad" ) ), wxNOT_FOUND );
    notes.Remove( key );
}


TEST( SettingsManager, FlushAndReleaseWritesOnce )
{
    TEMP_DIR   dir;
    SCOPED_ENV config( wxS( "XDG_CONFIG_HOME" ), dir.Path() );

    SETTINGS_MANAGER mgr( true );
    EXPECT_EQ( SETTINGS_MANAGER::GetUserSettingsPath(), dir.Path() + wxS( "/orvil" ) );

    // The raw pointer goes to the manager and is not deleted here. After the release, the lookup
    // by type gives null and s is not dereferenced again.
    SAMPLE_SETTINGS* s = mgr.RegisterSettings( new SAMPLE_SETTINGS );
    EXPECT_EQ( mgr.GetAppSettings<SAMPLE_SETTINGS>(), s );
    s->m_count = 11;

    mgr.FlushAndRelease( s, true );
    EXPECT_EQ( mgr.GetAppSettings<SAMPLE_SETTINGS>(), nullptr );

    wxString file = dir.File( wxS( "orvil/sample.json" ) );
    EXPECT_EQ( nlohmann::json::parse( ReadTextFile( file ) )["a"]["count"], 11 );

    // A pointer that is no longer registered is ignored.
    mgr.FlushAndRelease( s, true );

    // Released without saving, so 99 is dropped and the file keeps the 11 written before.
    SAMPLE_SETTINGS* unsaved = mgr.RegisterSettings( new SAMPLE_SETTINGS );
    unsaved->m_count = 99;
    mgr.FlushAndRelease( unsaved, false );
    EXPECT_EQ( nlohmann::json::parse( ReadTextFile( file ) )["a"]["count"], 11 );
}


TEST( SettingsManager, ProjectsOpenAndClose )
{
    TEMP_DIR   dir;
    SCOPED_ENV config( wxS( "XDG_CONFIG_HOME" ), dir.Path() );

    SETTINGS_MANAGER mgr( true );
    EXPECT_FALSE( mgr.IsProjectOpen() );
    EXPECT_TRUE( mgr.Prj().IsNullProject() );

    wxString proFile = dir.File( wxS( "demo/demo.orvil_pro" ) );
    wxFileName::Mkdir( dir.File( wxS( "demo" ) ) );
    WriteTextFile( proFile, "{}\n" );

    ASSERT_TRUE( mgr.LoadProject( proFile ) );
    EXPECT_TRUE( mgr.IsProjectOpen() );
    EXPECT_EQ( mgr.Prj().GetProjectFullName(), proFile );
    EXPECT_EQ( mgr.Prj().GetProjectPath(), dir.File( wxS( "demo/" ) ) );
    EXPECT_EQ( mgr.Prj().GetProjectName(), wxS( "demo" ) );
    EXPECT_EQ( mgr.GetOpenProjects(), std::vector<wxString>{ proFile } );

    // This state lives in memory until the unload below saves it. Finding it again after the
    // reload shows that it was written with the project and read back under the same file name.
    mgr.Prj().GetLocalSettings().SaveFileState( wxS( "demo.orvil_sch" ), nullptr, true );
    ASSERT_TRUE( mgr.UnloadProject( &mgr.Prj(), true ) );
    EXPECT_FALSE( mgr.IsProjectOpen() );

    ASSERT_TRUE( mgr.LoadProject( proFile ) );
    const auto* state = mgr.Prj().GetLocalSettings().GetFileState( wxS( "demo.orvil_sch" ) );
    ASSERT_NE( state, nullptr );
    EXPECT_TRUE( state->open );
}


TEST( SettingsManager, ProjectTheUserCannotWriteIsNotToBeWritten )
{
    // Rights are dropped in a child, so that "cannot write" holds even for root.
    char pattern[] = "/tmp/orvil-ro-XXXXXX";
    // mkdtemp fills in the X characters in place, so the pattern has to be a writable array. The
    // folder it makes is open to its owner alone, hence the chmod that lets another user id enter.
    ASSERT_NE( mkdtemp( pattern ), nullptr );
    std::string root = pattern;
    chmod( root.c_str(), 0755 );

    for( const char* folder : { "/open", "/closed" } )
    {
        ASSERT_EQ( mkdir( ( root + folder ).c_str(), 0755 ), 0 );
        ASSERT_TRUE( WriteTextFile( wxString::FromUTF8( root + folder + "/demo.orvil_pro" ), "{}\n" ) );
        // The project file is writable by everyone in both folders. Only the rights on the folder
        // differ, so these decide the two results below.
        chmod( ( root + folder + "/demo.orvil_pro" ).c_str(), 0666 );
    }

    chmod( ( root + "/open" ).c_str(), 0777 );
    // Done after the file was created, since a folder with mode 0555 takes no new entries from an
    // ordinary user.
    chmod( ( root + "/closed" ).c_str(), 0555 );

    EXPECT_EQ( RunInChild(
                       [&]()
                       {
                           if( geteuid() == 0 )
                           {
                               // Groups first, then the group id, the user id last: once setuid
                               // has given up root, the other two calls would be refused.
                               ASSERT_EQ( setgroups( 0, nullptr ), 0 );
                               ASSERT_EQ( setgid( 65534 ), 0 );
                               ASSERT_EQ( setuid( 65534 ), 0 );
                           }

                           SETTINGS_MANAGER mgr( true );
                           ASSERT_TRUE( mgr.LoadProject( wxString::FromUTF8( root + "/open/demo.orvil_pro" ) ) );
                           EXPECT_TRUE( mgr.Prj().GetProjectFile().ShouldWrite() );

                           ASSERT_TRUE( mgr.LoadProject( wxString::FromUTF8( root + "/closed/demo.orvil_pro" ) ) );
                           EXPECT_FALSE( mgr.Prj().GetProjectFile().ShouldWrite() );
                       } ),
               0 );

    // Runs in the parent, which still has its original rights; the child dropped only its own.
    RemoveTree( wxString::FromUTF8( root ) );
}


TEST( ProgramBase, CommonSettingsAndPgm )
{
    ASSERT_NE( PgmOrNull(), nullptr );
    COMMON_SETTINGS* common = Pgm().GetCommonSettings();
    ASSERT_NE( common, nullptr );
    EXPECT_GT( common->m_FileHistoryLength, 0 );
    EXPECT_TRUE( Pgm().HasApiServer() );
}
