/*
 * Tests the start-up helpers that need neither a window nor a running program: frame names, the
 * command line, project file names, the choice of the project to open and the template search
 * paths. Most tests are tables of inputs and expected results run through one function, with real
 * temporary files where the function looks at the disk. The working directory and the user id
 * belong to the whole process, so the tests that change them restore the one and change the other
 * in a child process.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <env_vars.h>
#include <search_stack.h>

#include <app/startup.h>

#include "test_env.h"

using namespace ORVIL_STARTUP;

namespace
{
// Puts the program name first, because the parser takes a full argument list: args( {} ) has one
// entry, not none.
wxArrayString args( std::initializer_list<const char*> aArgs )
{
    wxArrayString out;
    out.Add( wxS( "orvil" ) );

    for( const char* arg : aArgs )
        out.Add( wxString::FromUTF8( arg ) );

    return out;
}

// Copies the stack into a vector so that order and content can be compared in one step.
std::vector<wxString> asVector( const SEARCH_STACK& aStack )
{
    return std::vector<wxString>( aStack.begin(), aStack.end() );
}
} // namespace


TEST( ManagerStartup, FrameNamesSelectFrameTypes )
{
    struct CASE
    {
        const char* name;
        FRAME_T     type;
        bool        skipsScripting;
    };

    // The last five names show that the match is exact: upper case, a trailing blank or the mere
    // beginning of a name gives NO_FRAME_MATCH, and that value does not skip the scripting set-up.
    const CASE cases[] = {
        { "pcb", FRAME_PCB_EDITOR, false },
        { "fpedit", FRAME_FOOTPRINT_EDITOR, false },
        { "sch", FRAME_SCH, false },
        { "calc", FRAME_CALCULATOR, true },
        { "pixmold", FRAME_IMAGE_CONVERTER, true },
        { "ds", FRAME_DRAWING_SHEET_EDITOR, true },
        { "gerb", FRAME_GERBER_VIEWER, true },
        { "agent", FRAME_AGENT, false },
        { "", NO_FRAME_MATCH, false },
        { "nosuch", NO_FRAME_MATCH, false },
        { "PCB", NO_FRAME_MATCH, false },
        { "pcb ", NO_FRAME_MATCH, false },
        { "sc", NO_FRAME_MATCH, false },
    };

    for( const CASE& c : cases )
    {
        FRAME_T type = FrameTypeForName( wxString::FromUTF8( c.name ) );
        EXPECT_EQ( type, c.type ) << "'" << c.name << "'";
        EXPECT_EQ( SkipsScriptingInit( type ), c.skipsScripting ) << "'" << c.name << "'";
    }

    // Pins the number itself, so a change to it does not pass unnoticed.
    EXPECT_EQ( NO_FRAME_MATCH, 28 );
    EXPECT_FALSE( SkipsScriptingInit( FRAME_PROJECT_MANAGER ) );
}


TEST( ManagerStartup, CommandLineOptionsSwitchesAndFiles )
{
    struct CASE
    {
        const char*                 what;
        wxArrayString               line;
        // Without a value there was no frame option, while an empty string means the option was
        // given with an empty name. The program refuses the second as an unknown frame, so the two
        // must stay apart.
        std::optional<wxString>     frame;
        bool                        newInstance;
        bool                        softwareRendering;
        std::vector<wxString>       files;
    };

    // In "--frame sch a.sch" the word after the option is its value and is not counted as a file,
    // which leaves { "a.sch" }. Files keep the order in which they were given.
    const CASE cases[] = {
        { "nothing", args( {} ), std::nullopt, false, false, {} },
        { "long frame and a file", args( { "--frame", "sch", "a.sch" } ), wxString( "sch" ), false, false, { "a.sch" } },
        { "short frame", args( { "-f", "pcb" } ), wxString( "pcb" ), false, false, {} },
        { "empty frame", args( { "--frame", "" } ), wxString( "" ), false, false, {} },
        { "new", args( { "-n", "x.orvil_pro" } ), std::nullopt, true, false, { "x.orvil_pro" } },
        { "long new and rendering", args( { "--new", "--software-rendering" } ), std::nullopt, true, true, {} },
        { "several files", args( { "a", "b", "c" } ), std::nullopt, false, false, { "a", "b", "c" } },
    };

    for( const CASE& c : cases )
    {
        COMMAND_LINE line = ParseCommandLine( c.line );
        EXPECT_EQ( line.frame, c.frame ) << c.what;
        EXPECT_EQ( line.newInstance, c.newInstance ) << c.what;
        EXPECT_EQ( line.softwareRendering, c.softwareRendering ) << c.what;
        EXPECT_EQ( line.files, c.files ) << c.what;
    }
}


TEST( ManagerStartup, UnknownOptionsLeaveTheRestUnderstood )
{
    // The known switch stands before three options the parser does not know, and they must not
    // undo it.
    COMMAND_LINE line = ParseCommandLine( args( { "--new", "--bogus", "-x", "--help" } ) );
    EXPECT_TRUE( line.newInstance );
    EXPECT_FALSE( line.frame );

    // A frame option without its value is dropped, not taken from the next word.
    COMMAND_LINE dangling = ParseCommandLine( args( { "--frame" } ) );
    EXPECT_FALSE( dangling.frame );
}


TEST( ManagerStartup, ProjectFileNamesAreRecognisedByExactExtension )
{
    struct CASE
    {
        const char* name;
        bool        project;
    };

    // The names are judged as text, and none of these files is created. Only the last extension
    // counts: "board.orvil_pro.bak" ends in "bak" and is no project.
    const CASE cases[] = {
        { "/p/board.orvil_pro", true }, { "/p/old.pro", true },        { "/p/BOARD.ORVIL_PRO", false },
        { "/p/board.Orvil_Pro", false }, { "/p/old.PRO", false },      { "/p/board.orvil_sch", false },
        { "/p/board", false },           { "/p/board.orvil_pro.bak", false },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( IsProjectFileName( wxFileName( wxString::FromUTF8( c.name ) ) ), c.project ) << c.name;
}


TEST( ManagerStartup, ChoosesArgumentThenRememberedProject )
{
    TEMP_DIR dir;
    wxString first = dir.File( wxS( "first.orvil_pro" ) );
    wxString second = dir.File( wxS( "second.orvil_pro" ) );
    wxString upper = dir.File( wxS( "upper.ORVIL_PRO" ) );
    wxString text = dir.File( wxS( "notes.txt" ) );

    // All four must exist, because a missing argument is reported through the other callback.
    for( const wxString& file : { first, second, upper, text } )
        ASSERT_TRUE( WriteTextFile( file, "{}" ) );

    // Both callbacks write to this one list, and the missing one adds a prefix, so a case shows
    // which was called and how often.
    std::vector<wxString> reported;
    auto                  report = [&]( const wxString& aPath ) { reported.push_back( aPath ); };

    struct CASE
    {
        const char*             what;
        std::vector<wxString>   files;
        std::vector<wxString>   remembered;
        bool                    newInstance;
        std::optional<wxString> chosen;
        // What is left of the list after the call, since the function takes the chosen entry out
        // of it.
        std::vector<wxString>   rememberedAfter;
        std::vector<wxString>   reported;
    };

    wxString missing = dir.File( wxS( "gone.orvil_pro" ) );

    // Just the first argument is looked at. With { text, first } the text file is refused and
    // "first" is not tried, so nothing is chosen. A refused argument does fall back on the list:
    // the upper-case file is reported, then "second" is chosen and taken out. A remembered project
    // that is gone is taken out as well, but the next in the list is not tried in its place, and
    // nothing is reported.
    const CASE cases[] = {
        { "no arguments, nothing remembered", {}, {}, false, std::nullopt, {}, {} },
        { "a project argument", { first }, { second }, false, first, { second }, {} },
        { "only the first argument counts", { first, second }, {}, false, first, {}, {} },
        { "upper-case extension is refused", { upper }, { second }, false, second, {}, { upper } },
        { "a file of another kind", { text, first }, {}, false, std::nullopt, {}, { text } },
        { "remembered project", {}, { second, first }, false, second, { first }, {} },
        { "remembered project is taken out even when gone", {}, { missing, first }, false, std::nullopt,
          { first }, {} },
        { "new instance leaves the list alone", {}, { second }, true, std::nullopt, { second }, {} },
        { "a missing project argument", { missing }, {}, false, std::nullopt, {}, { wxS( "missing: " ) + missing } },
    };

    for( const CASE& c : cases )
    {
        reported.clear();
        // The function changes the list it is given and the cases are const, so it works on a
        // copy.
        std::vector<wxString>   remembered = c.remembered;
        std::optional<wxString> chosen = ChooseProjectToOpen( c.files, remembered, c.newInstance, report,
                                                              [&]( const wxString& aPath )
                                                              {
                                                                  reported.push_back( wxS( "missing: " ) + aPath );
                                                              } );

        EXPECT_EQ( chosen, c.chosen ) << c.what;
        EXPECT_EQ( remembered, c.rememberedAfter ) << c.what;
        EXPECT_EQ( reported, c.reported ) << c.what;
    }
}


TEST( ManagerStartup, RelativeProjectArgumentIsMadeAbsolute )
{
    TEMP_DIR dir;
    ASSERT_TRUE( WriteTextFile( dir.File( wxS( "rel.orvil_pro" ) ), "{}" ) );

    wxString old = wxGetCwd();
    ASSERT_TRUE( wxSetWorkingDirectory( dir.Path() ) );

    std::vector<wxString>   none;
    // The folder "sub" does not exist, so the path has to be resolved as text. The test has to
    // change the working directory first, since the relative name is resolved against it.
    std::optional<wxString> chosen = ChooseProjectToOpen( { wxS( "./sub/../rel.orvil_pro" ) }, none, false, {} );
    // Put back before the checks, because a failed ASSERT leaves the test and later tests would
    // run in a deleted folder.
    wxSetWorkingDirectory( old );

    ASSERT_TRUE( chosen );
    // Compared as file names rather than strings, so a difference in spelling alone does not fail
    // the test.
    EXPECT_EQ( wxFileName( *chosen ), wxFileName( dir.File( wxS( "rel.orvil_pro" ) ) ) );
    EXPECT_TRUE( wxFileName( *chosen ).IsAbsolute() );
    EXPECT_EQ( chosen->Find( wxS( ".." ) ), wxNOT_FOUND );
}


TEST( ManagerStartup, TemplateFoldersInOrder )
{
    TEMP_DIR dir;

    // "sys2" is made without a "template" folder and must be passed over without ending the
    // search, as "sys3" after it is still expected.
    for( const char* sub : { "sys1/template", "sys3/template", "sys2" } )
        ASSERT_TRUE( wxFileName::Mkdir( dir.File( wxString::FromUTF8( sub ) ), 0755, wxPATH_MKDIR_FULL ) );

    SEARCH_STACK system;
    system.Add( dir.File( wxS( "sys1" ) ) );
    system.Add( dir.File( wxS( "sys2" ) ) );
    system.Add( dir.File( wxS( "sys3" ) ) );

    ENV_VAR_MAP env;
    // The two folders from the environment do not have to exist to be listed, while the system
    // ones are checked on disk.
    env[ENV_VAR::GetVersionedEnvVarName( wxS( "TEMPLATE_DIR" ) )] = wxS( "/env/versioned" );
    env[wxS( "ORVIL_USER_TEMPLATE_DIR" )] = wxS( "/env/user" );

    SEARCH_STACK paths;
    BuildTemplateSearchPaths( paths, system, env, wxS( "/home/me/templates" ) );
    EXPECT_EQ( asVector( paths ), ( std::vector<wxString>{ wxS( "/env/user" ), wxS( "/home/me/templates" ),
                                                           wxS( "/env/versioned" ), dir.File( wxS( "sys1/template" ) ),
                                                           dir.File( wxS( "sys3/template" ) ) } ) );

    // A variable that is set but empty counts as not set. Otherwise an empty path would enter the
    // list.
    ENV_VAR_MAP emptyValues;
    emptyValues[ENV_VAR::GetVersionedEnvVarName( wxS( "TEMPLATE_DIR" ) )] = wxEmptyString;
    emptyValues[wxS( "ORVIL_USER_TEMPLATE_DIR" )] = wxEmptyString;

    SEARCH_STACK fewer;
    BuildTemplateSearchPaths( fewer, SEARCH_STACK(), emptyValues, wxS( "/home/me/templates" ) );
    EXPECT_EQ( asVector( fewer ), std::vector<wxString>{ wxS( "/home/me/templates" ) } );
}


TEST( ManagerStartup, UnreadableSystemTemplateFolderIsSkipped )
{
    // A folder outside the private test folder, so that an unprivileged user can reach it.
    char pattern[] = "/tmp/orvil-templates-XXXXXX";
    ASSERT_NE( mkdtemp( pattern ), nullptr );
    wxString root = wxString::FromUTF8( pattern );
    // mkdtemp() makes the folder for its owner alone, so it is opened for the other user the child
    // may become.
    chmod( pattern, 0755 );

    ASSERT_TRUE( wxFileName::Mkdir( root + wxS( "/open/template" ), 0755, wxPATH_MKDIR_FULL ) );
    ASSERT_TRUE( wxFileName::Mkdir( root + wxS( "/closed/template" ), 0755, wxPATH_MKDIR_FULL ) );
    // Set again after the creation, because the process's umask may have taken bits away from the
    // mode passed to Mkdir().
    chmod( ( root + wxS( "/open" ) ).fn_str(), 0755 );
    chmod( ( root + wxS( "/closed" ) ).fn_str(), 0755 );
    // The folder still exists and its parent can be entered, so a test for existence would accept
    // it. It is the missing read permission that has to exclude it.
    chmod( ( root + wxS( "/closed/template" ) ).fn_str(), 0 );

    // Runs in a child because a process that has given up the superuser's rights cannot take them
    // back for the tests that follow.
    int rc = RunInChild(
            [&]()
            {
                // Permissions do not bind the superuser: look as an ordinary user.
                if( geteuid() == 0 )
                {
                    // The group has to change first: after setuid() the process would no longer be
                    // allowed to change it.
                    ASSERT_EQ( setgid( 65534 ), 0 );
                    ASSERT_EQ( setuid( 65534 ), 0 );
                }

                SEARCH_STACK system;
                // The closed folder comes first, so the test also shows that skipping it does not
                // stop the search before the open one.
                system.Add( root + wxS( "/closed" ) );
                system.Add( root + wxS( "/open" ) );

                SEARCH_STACK paths;
                BuildTemplateSearchPaths( paths, system, ENV_VAR_MAP(), wxS( "/home/me/templates" ) );
                EXPECT_EQ( asVector( paths ), ( std::vector<wxString>{ wxS( "/home/me/templates" ),
                                                                       root + wxS( "/open/template" ) } ) );
            } );

    EXPECT_EQ( rc, 0 );
    // Done in the parent, which kept its user id and so still owns the folders.
    RemoveTree( root );
}
