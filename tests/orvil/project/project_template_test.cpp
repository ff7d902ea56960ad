/*
 * Tests how a project template is opened, listed and copied under a new project name. Fixture
 * helpers build template folders below a temporary folder; the tests then compare the planned
 * destinations and the tree really written with expected sets of relative names, in which a
 * trailing "/" marks a folder. Further tests cover the listing's exclusions and the error texts.
 * The last ones check that a template which cannot be read copies nothing, while a single failed
 * entry does not stop the rest.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <project/project_template.h>

#include "test_env.h"

namespace
{

using PATH_SET = std::set<std::string>;


/// Every file below aRoot (relative), folders with a trailing "/", hidden entries included.
PATH_SET listTemplateTree( const wxString& aRoot )
{
    // A set gives a fixed order whatever order the file system lists entries in.
    PATH_SET result;

    class SINK : public wxDirTraverser
    {
    public:
        SINK( const wxString& aRoot, PATH_SET& aOut ) : m_root( aRoot ), m_out( aOut ) {}

        wxDirTraverseResult OnFile( const wxString& aPath ) override
        {
            // The extra 1 skips the separator: with root "/t/motor", "/t/motor/a.txt" becomes
            // "a.txt". The root must therefore come without a trailing "/".
            m_out.insert( std::string( aPath.Mid( m_root.length() + 1 ).ToUTF8() ) );
            return wxDIR_CONTINUE;
        }

        wxDirTraverseResult OnDir( const wxString& aPath ) override
        {
            // The slash keeps a folder apart from a file of the same name, and continuing makes
            // the traversal go into the folder.
            m_out.insert( std::string( aPath.Mid( m_root.length() + 1 ).ToUTF8() ) + "/" );
            return wxDIR_CONTINUE;
        }

    private:
        wxString m_root;
        // Refers to the caller's set, so the results are there once the traversal ends.
        PATH_SET&   m_out;
    };

    // A missing folder counts as an empty tree. Opening it with wxDir would log an error instead.
    if( !wxDirExists( aRoot ) )
        return result;

    SINK  sink( aRoot, result );
    wxDir dir( aRoot );
    // The empty pattern matches all file names; the hidden flag is needed to see names that begin
    // with a dot.
    dir.Traverse( sink, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN );
    return result;
}


/// aNames relative to aRoot, folders (directory-form names) with a trailing "/".
std::vector<std::string> relative( const wxString& aRoot, const std::vector<wxFileName>& aNames )
{
    std::vector<std::string> result;

    for( const wxFileName& fn : aNames )
    {
        // A directory-form name has no file part, so its path with separator is the whole name,
        // and this gives the trailing "/".
        wxString path = fn.IsDir() ? fn.GetPathWithSep() : fn.GetFullPath();
        // An EXPECT, since googletest's ASSERT macros need a function that returns void.
        EXPECT_TRUE( path.StartsWith( aRoot + wxS( "/" ) ) ) << path;
        result.push_back( std::string( path.Mid( aRoot.length() + 1 ).ToUTF8() ) );
    }

    return result;
}


class ProjectTemplate : public ::testing::Test
{
protected:
    /// Creates the file aRelative below aRoot (and its folders).
    void put( const wxString& aRoot, const std::string& aRelative, const std::string& aText = "x" )
    {
        wxFileName fn( aRoot + wxS( "/" ) + wxString::FromUTF8( aRelative ) );
        // Creates missing parent folders and accepts a folder that is already there, so several
        // files can share one.
        ASSERT_TRUE( wxFileName::Mkdir( fn.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
        // A failed ASSERT leaves put() but not the calling test, which carries on with the failure
        // recorded.
        ASSERT_TRUE( WriteTextFile( fn.GetFullPath(), aText ) );
    }

    /// A template folder named aName holding a meta folder and aFiles.
    wxString makeTemplate( const std::string& aName, const std::vector<std::string>& aFiles )
    {
        wxString root = m_dir.File( wxS( "templates/" ) + wxString::FromUTF8( aName ) );
        // The title differs on purpose from the folder name, so a test can tell which of them
        // GetTitle() uses.
        put( root, "meta/info.html", "<html><head><title>Something Else</title></head></html>" );

        // Each file holds its own relative path as text, so a copy can be traced to its source
        // even after it was renamed.
        for( const std::string& file : aFiles )
            put( root, file, file );

        return root;
    }

    TEMP_DIR m_dir;
};


// Mixes names that follow the project with names that keep "blinky", such as the .lib and
// .orvil_wks files and the .pretty folder with its content. The last name holds the project name
// twice, to check that both places change.
const std::vector<std::string> BLINKY_FILES = {
    "blinky.orvil_pro", "blinky.orvil_sch", "blinky.orvil_pcb", "blinky-cache.lib", "blinky.lib",
    "blinky.orvil_wks", "blinky/notes.txt", "blinky-libs/parts.txt", "blinky.pretty/blinky.orvil_mod",
    "blinky_blinky.txt" };

} // namespace


TEST_F( ProjectTemplate, CopyRenamesWhatIsNamedAfterTheProject )
{
    wxString         root = makeTemplate( "blinky", BLINKY_FILES );
    PROJECT_TEMPLATE tmpl( root );

    struct CASE
    {
        const char* location; ///< the new project's folder, below the test folder
        PATH_SET       expected;
    };

    // Ten files and the three folders that hold them: 13 entries. The folder "blinky" becomes
    // "motor", while "blinky.pretty" stays.
    const PATH_SET renamed = { "motor.orvil_pro",     "motor.orvil_sch",
                            "motor.orvil_pcb",     "motor-cache.lib",
                            "blinky.lib",          "blinky.orvil_wks",
                            "motor/",              "motor/notes.txt",
                            "motor-libs/",         "motor-libs/parts.txt",
                            "blinky.pretty/",      "blinky.pretty/blinky.orvil_mod",
                            "motor_motor.txt" };

    // A chosen location that itself holds a folder named like the template project stays as it is.
    const std::vector<CASE> cases = { { "out/motor", renamed }, { "blinky/motor", renamed } };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.location );
        wxString   dest = m_dir.File( wxString::FromUTF8( c.location ) );
        wxFileName project( dest, wxS( "motor.orvil_pro" ) );

        // Planned before anything is written, so the plan cannot lean on what the copy leaves
        // behind.
        std::vector<wxFileName> planned;
        size_t                  count = tmpl.GetDestinationFiles( project, planned );

        wxString errors;
        EXPECT_TRUE( tmpl.CreateProject( project, &errors ) );
        EXPECT_EQ( errors, wxString() );

        PATH_SET written = listTemplateTree( dest );
        EXPECT_EQ( written, c.expected );

        std::vector<std::string> plannedNames = relative( dest, planned );
        EXPECT_EQ( count, plannedNames.size() );
        // Comparing sets shows that plan and copy agree but would hide a repeated entry, so the
        // sizes are compared as well.
        EXPECT_EQ( PATH_SET( plannedNames.begin(), plannedNames.end() ), written );
        EXPECT_EQ( plannedNames.size(), written.size() ) << "an entry was planned twice";
        // The text is the source's path from makeTemplate(): the name changed, the content did
        // not.
        EXPECT_EQ( ReadTextFile( dest + wxS( "/motor-cache.lib" ) ), "blinky-cache.lib" );
    }
}


TEST_F( ProjectTemplate, DestinationsAreAppendedToTheCallersList )
{
    wxString         root = makeTemplate( "blinky", { "blinky.orvil_pro" } );
    PROJECT_TEMPLATE tmpl( root );

    // The list starts with one entry and the template adds one, so the returned 2 is the size of
    // the whole list, not the number added.
    std::vector<wxFileName> planned = { wxFileName( wxS( "/already/there" ) ) };
    EXPECT_EQ( tmpl.GetDestinationFiles( wxFileName( m_dir.File( wxS( "m/motor.orvil_pro" ) ) ), planned ), 2u );
    EXPECT_FALSE( wxDirExists( m_dir.File( wxS( "m" ) ) ) ) << "planning creates nothing";
}


TEST_F( ProjectTemplate, SeveralProjectFilesTakeTheFolderNameAsBase )
{
    // With two project files there is no single name to replace, so the folder name "kit" is used.
    // Only "kit.orvil_sch" becomes "motor.orvil_sch"; both files named "a" keep their names.
    wxString root = makeTemplate( "kit", { "a.orvil_pro", "b.pro", "kit.orvil_sch", "a.orvil_sch" } );
    wxString dest = m_dir.File( wxS( "motor" ) );

    EXPECT_TRUE( PROJECT_TEMPLATE( root ).CreateProject( wxFileName( dest, wxS( "motor.orvil_pro" ) ) ) );
    EXPECT_EQ( listTemplateTree( dest ), ( PATH_SET{ "a.orvil_pro", "b.pro", "motor.orvil_sch", "a.orvil_sch" } ) );
}


TEST_F( ProjectTemplate, ListingLeavesOutWhatDoesNotBelong )
{
    // Many entries come in pairs that differ in one point. The folder "old-backups" is left out
    // but the file "board-backups" stays; "meta" is left out but "metadata" stays; ".hidden" is
    // left out but ".gitattributes" stays.
    wxString root = makeTemplate( "blinky",
                                  { "blinky.orvil_pro",
                                    ".git/config",
                                    "old-backups/blinky.orvil_pcb",
                                    "board-backups",
                                    "fp-info-cache",
                                    "my-fp-info-cache.txt",
                                    "~blinky.orvil_sch.lck",
                                    ".hidden",
                                    ".secret/key",
                                    ".gitattributes",
                                    "metadata/readme.txt",
                                    "meta/icon-source.svg",
                                    "x.bak",
                                    "gen/out.txt",
                                    "out",
                                    "sub/x.bak",
                                    "sub/gen/out.txt",
                                    "sub/.gitignore" } );

    // Covers a comment, an empty line and a pattern with blanks around it. "*.bak" drops "x.bak"
    // but not "sub/x.bak", and "gen/" drops the top folder but not "sub/gen". "out/" leaves the
    // plain file "out" alone, because the slash limits it to folders.
    put( root, ".gitignore", "# build products\n\n  *.bak  \ngen/\nout/\n" );
    // Replaces the text that makeTemplate() put there, the file's own path, which could be read as
    // a pattern.
    put( root, "sub/.gitignore", "# only a comment\n" );

    std::vector<std::string> listed = relative( root, PROJECT_TEMPLATE( root ).GetFileList() );

    // The listing's order is not part of the test. Sorting a vector instead of filling a set keeps
    // duplicates, so an entry listed twice would fail.
    std::vector<std::string> sorted = listed;
    std::sort( sorted.begin(), sorted.end() );

    EXPECT_EQ( sorted, ( std::vector<std::string>{ ".gitattributes", ".gitignore", "blinky.orvil_pro",
                                                   "board-backups", "metadata/", "metadata/readme.txt", "out",
                                                   "sub/", "sub/.gitignore", "sub/gen/", "sub/gen/out.txt",
                                                   "sub/x.bak" } ) );
}


TEST_F( ProjectTemplate, ConstructorReportsTheFirstProblem )
{
    // Each broken template stops at a different step: no folder at all, a folder without "meta",
    // and a "meta" folder without its page.
    wxString noMeta = m_dir.File( wxS( "templates/bare" ) );
    ASSERT_TRUE( wxFileName::Mkdir( noMeta, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );

    wxString noInfo = m_dir.File( wxS( "templates/quiet" ) );
    ASSERT_TRUE( wxFileName::Mkdir( noInfo + wxS( "/meta" ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );

    wxString missing = m_dir.File( wxS( "templates/gone" ) );

    struct CASE
    {
        wxString path;
        wxString title;
        wxString error;
    };

    const std::vector<CASE> cases = {
        { makeTemplate( "fine", {} ), wxS( "fine" ), wxString() },
        { missing, wxS( "gone" ), wxS( "Could not open the template path '" ) + missing + wxS( "'" ) },
        { noMeta, wxS( "bare" ), wxS( "Could not find the expected 'meta' directory at '" ) + noMeta + wxS( "/meta'" ) },
        { noInfo, wxS( "quiet" ),
          wxS( "Could not find the expected meta HTML file at '" ) + noInfo + wxS( "/meta/info.html'" ) },
    };

    // The title comes from the last part of the path, so it is known even for a folder that does
    // not exist.
    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.path.ToStdString() );
        PROJECT_TEMPLATE tmpl( c.path );

        // Empty for the sound template, otherwise one message with the full path that was looked
        // for.
        EXPECT_EQ( tmpl.GetErrorMsg(), c.error );
        EXPECT_EQ( tmpl.GetTitle(), c.title ) << "the info page's title is never used";
        // Compares addresses: without an icon file the shared null bitmap itself is returned, not
        // a null pointer.
        EXPECT_EQ( tmpl.GetIcon(), &wxNullBitmap );
        // The page's path is given whether or not the file exists.
        EXPECT_EQ( tmpl.GetHtmlFile().GetFullPath(), c.path + wxS( "/meta/info.html" ) );
    }
}


TEST_F( ProjectTemplate, MissingOrUnlistableTemplateFailsTheCopy )
{
    wxString missing = m_dir.File( wxS( "templates/gone" ) );
    wxString notAFolder = m_dir.File( wxS( "templates/file" ) );
    // Makes "templates/file" a plain file, so the path exists but cannot be listed as a folder.
    put( m_dir.File( wxS( "templates" ) ), "file" );

    for( const wxString& path : { missing, notAFolder } )
    {
        SCOPED_TRACE( path.ToStdString() );
        PROJECT_TEMPLATE tmpl( path );
        wxString         dest = m_dir.File( wxS( "motor" ) );
        // Text already in the string must survive; the new message follows on a line of its own.
        wxString         errors = wxS( "earlier" );

        EXPECT_FALSE( tmpl.CreateProject( wxFileName( dest, wxS( "motor.orvil_pro" ) ), &errors ) );
        EXPECT_EQ( errors, wxS( "earlier\n" ) + tmpl.GetErrorMsg() );
        // The copy must give up before it creates the project folder.
        EXPECT_FALSE( wxDirExists( dest ) );

        std::vector<wxFileName> planned;
        EXPECT_EQ( tmpl.GetDestinationFiles( wxFileName( dest, wxS( "motor.orvil_pro" ) ), planned ), 0u );
    }
}


TEST_F( ProjectTemplate, UnreadableTemplateFolderFailsTheCopy )
{
    // A folder outside the private test folder, so that an unprivileged user can reach it.
    char pattern[] = "/tmp/orvil-template-XXXXXX";
    // mkdtemp() writes the chosen name over the X characters, so the pattern has to be a writable
    // array.
    ASSERT_NE( mkdtemp( pattern ), nullptr );
    wxString root = wxString::FromUTF8( pattern );
    // mkdtemp() gives access to the owner alone. Opening the folder up lets the child's user enter
    // it and write there, so the template folder remains as the only obstacle.
    chmod( pattern, 0777 );

    wxString closed = root + wxS( "/closed" );
    put( closed, "closed.orvil_pro" );
    put( closed, "meta/info.html" );
    // Done after the files are in place. Search permission without read permission means that
    // "meta/info.html" can be reached by name while the folder cannot be listed.
    chmod( closed.fn_str(), 0311 );

    // Runs in a child process because giving up superuser rights cannot be undone; the test
    // process keeps its own.
    int rc = RunInChild(
            [&]()
            {
                // Permissions do not bind the superuser: look as an ordinary user.
                if( geteuid() == 0 )
                {
                    // The group has to change first: after setuid() the process may no longer
                    // change it.
                    ASSERT_EQ( setgid( 65534 ), 0 );
                    ASSERT_EQ( setuid( 65534 ), 0 );
                }

                PROJECT_TEMPLATE tmpl( closed );
                wxString         errors;

                EXPECT_FALSE( tmpl.CreateProject( wxFileName( root + wxS( "/motor" ), wxS( "motor.orvil_pro" ) ),
                                                  &errors ) );
                EXPECT_EQ( errors, wxS( "Could not open the template path '" ) + closed + wxS( "'" ) );
            } );

    EXPECT_EQ( rc, 0 );
    // This folder lies outside m_dir, so the test has to remove it itself.
    RemoveTree( root );
}


TEST_F( ProjectTemplate, TemplateWithOnlyItsMetaFolderCopiesNothing )
{
    // The "meta" folder describes the template and is not part of the project, which leaves
    // nothing to copy.
    PROJECT_TEMPLATE tmpl( makeTemplate( "empty", {} ) );
    wxFileName       project( m_dir.File( wxS( "motor" ) ), wxS( "motor.orvil_pro" ) );

    std::vector<wxFileName> planned;
    EXPECT_EQ( tmpl.GetDestinationFiles( project, planned ), 0u );
    // Copying nothing is a success, unlike a template that cannot be opened.
    EXPECT_TRUE( tmpl.CreateProject( project ) );
    // Holds whether or not the project folder was created, as a missing folder also gives an empty
    // set.
    EXPECT_TRUE( listTemplateTree( project.GetPath() ).empty() );
}


TEST_F( ProjectTemplate, FailuresAreReportedAndTheRestIsCopied )
{
    wxString         root = makeTemplate( "blinky", BLINKY_FILES );
    PROJECT_TEMPLATE tmpl( root );
    wxString         dest = m_dir.File( wxS( "motor" ) );

    // A folder where the schematic goes cannot be overwritten; a file where the sub-folder goes
    // cannot become a folder.
    ASSERT_TRUE( wxFileName::Mkdir( dest + wxS( "/motor.orvil_sch" ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
    // The folder made above is also the parent this file needs, so the order matters.
    ASSERT_TRUE( WriteTextFile( dest + wxS( "/motor-libs" ), "in the way" ) );

    wxString errors;
    EXPECT_FALSE( tmpl.CreateProject( wxFileName( dest, wxS( "motor.orvil_pro" ) ), &errors ) );

    // The '\0' turns off wxSplit's escape character, so a backslash in a message would stay as it
    // is.
    wxArrayString lines = wxSplit( errors, '\n', '\0' );
    std::vector<wxString> sorted( lines.begin(), lines.end() );
    // The messages follow the order of the listing, which is not fixed, so they are sorted before
    // the comparison.
    std::sort( sorted.begin(), sorted.end() );

    // The "motor-libs" message comes twice: once for the folder and once for "parts.txt", which
    // needs that folder.
    EXPECT_EQ( sorted, ( std::vector<wxString>{ wxS( "Cannot copy file '" ) + dest + wxS( "/motor.orvil_sch'." ),
                                                wxS( "Cannot create folder '" ) + dest + wxS( "/motor-libs'." ),
                                                wxS( "Cannot create folder '" ) + dest + wxS( "/motor-libs'." ) } ) );

    // Entries that do not depend on the blocked names are copied in full, and the file in the way
    // keeps its text.
    EXPECT_EQ( ReadTextFile( dest + wxS( "/motor.orvil_pcb" ) ), "blinky.orvil_pcb" );
    EXPECT_EQ( ReadTextFile( dest + wxS( "/motor/notes.txt" ) ), "blinky/notes.txt" );
    EXPECT_EQ( ReadTextFile( dest + wxS( "/motor-libs" ) ), "in the way" );

    // Without an error string the result still says so.
    EXPECT_FALSE( tmpl.CreateProject( wxFileName( dest, wxS( "motor.orvil_pro" ) ) ) );
}
