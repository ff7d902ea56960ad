/*
 * Tests the tools that read and write text files for the agent by running them against a real
 * folder tree and comparing their replies word for word with the expected text. The fixture builds
 * that tree with links leading out of the project, then tells the tool context which folder is the
 * project and which folders are allowed. The tests send a tool name and JSON input to the handler,
 * and many then look at the disk as well, since a refusal must also leave nothing behind. Writing
 * is held to the project folder, while reading also reaches the allowed folders. Some tests pass
 * the same paths to the editor and project creation handlers, which have to refuse them too.
 */
#include <atomic>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <agent_paths/agent_path_rules.h>
#include <test_env.h>
#include <tools/handlers/create_project_handler.h>
#include <tools/handlers/file_io_handler.h>
#include <tools/handlers/open_editor_handler.h>

#include "scoped_tool_context.h"

using nlohmann::json;

namespace
{
/// A project folder "proj" in the registry, an allowed documents folder "docs", a sibling
/// "proj2" and a folder "outside" that is neither, with links leading out of the project.
class FileIoHandler : public ::testing::Test
{
protected:
    // The folders come first because the files and links are put into them. The context is set
    // last, from m_root, which has to be resolved by then.
    void SetUp() override
    {
        // The handler reports resolved paths, so a temporary folder reached through a link would
        // make the expected texts differ. With a null second argument realpath allocates the
        // result itself, hence the free after copying it.
        char* real = realpath( m_dir.PathUtf8().c_str(), nullptr );
        m_root = real;
        free( real );

        for( const char* folder : { "proj", "proj2", "docs", "outside" } )
            ASSERT_TRUE( wxFileName::Mkdir( wxString::FromUTF8( m_root + "/" + folder ) ) );

        write( "outside/secret.txt", "secret\n" );
        write( "proj2/x.txt", "sibling\n" );
        write( "docs/notes.txt", "notes\n" );
        // Three kinds of link: to an existing file, to a folder, and to a file that does not
        // exist. The last one matters for writing, where opening the name could create the target
        // outside the project.
        ASSERT_EQ( symlink( ( m_root + "/outside/secret.txt" ).c_str(), path( "proj/link.txt" ).c_str() ), 0 );
        ASSERT_EQ( symlink( ( m_root + "/outside" ).c_str(), path( "proj/out" ).c_str() ), 0 );
        ASSERT_EQ( symlink( ( m_root + "/outside/new.txt" ).c_str(), path( "proj/dangling.txt" ).c_str() ), 0 );

        // The closing slash is part of the value and comes back in the refusal text,
        // "(.../proj/)". The folder proj2 begins with the same letters as proj, so it shows
        // whether whole folder names are compared.
        m_context->SetProjectPath( path( "proj/" ) );
        m_context->SetProjectName( "proj" );
        m_context->SetAllowedPaths( { path( "docs" ), path( "proj/" ) } );
    }

    // Joins only and does not normalise, so "proj/../outside/x.txt" reaches the handler with its
    // ".." intact.
    std::string path( const std::string& aRelative ) const { return m_root + "/" + aRelative; }

    // A failed ASSERT_TRUE in here leaves only this helper. The test is marked as failed but goes
    // on with its next line.
    void write( const std::string& aRelative, const std::string& aText )
    {
        ASSERT_TRUE( WriteTextFile( wxString::FromUTF8( path( aRelative ) ), aText ) );
    }

    std::string read( const std::string& aRelative ) const
    {
        return ReadTextFile( wxString::FromUTF8( path( aRelative ) ) );
    }

    std::string run( const std::string& aTool, const json& aInput ) { return m_handler.Execute( aTool, aInput ); }

    SCOPED_TOOL_CONTEXT m_context;
    TEMP_DIR            m_dir;
    // The temporary folder with its links resolved, without a closing slash.
    std::string         m_root;
    FILE_IO_HANDLER     m_handler;
};


// Only for successful replies: a text starting with "Error: " is not JSON, so parse throws and the
// test fails there.
json readResult( const std::string& aText )
{
    return json::parse( aText );
}
} // namespace


// Goes from creating a file through replacing it to the rules on extension and place. The expected
// replies have their keys in alphabetical order because json objects are sorted by key.
TEST_F( FileIoHandler, WritesInsideTheProjectOnly )
{
    std::string created = path( "proj/new/deeper/a.txt" );
    // Neither "new" nor "deeper" exists yet, so the tool has to create both. The 8 bytes are 3 for
    // "one", 2 for the line break and 3 for "two", which shows that "\r\n" is not converted.
    EXPECT_EQ( run( "file_write", { { "file_path", created }, { "content", "one\r\ntwo" } } ),
               "{\n  \"action\": \"created\",\n  \"bytes_written\": 8,\n  \"file_path\": \"" + created
                       + "\",\n  \"status\": \"success\"\n}" );
    EXPECT_EQ( read( "proj/new/deeper/a.txt" ), "one\r\ntwo" );

    // Replacing keeps the file's mode and leaves no temporary file beside it.
    ASSERT_EQ( chmod( created.c_str(), 0640 ), 0 );
    // Without "content" the file becomes empty, 0 bytes. The "." and ".." parts are resolved
    // before the reply is made, so it names the same path as the first write did.
    json replaced = readResult( run( "file_write", { { "file_path", path( "proj/new/./deeper/../deeper/a.txt" ) } } ) );
    EXPECT_EQ( replaced["action"], "overwritten" );
    EXPECT_EQ( replaced["bytes_written"], 0 );
    EXPECT_EQ( replaced["file_path"], created );
    EXPECT_EQ( read( "proj/new/deeper/a.txt" ), "" );
    struct stat st;
    ASSERT_EQ( stat( created.c_str(), &st ), 0 );
    // The mask drops the file type bits and keeps the permission bits. A replacement made from a
    // newly created file would lose 0640 unless the mode were carried over.
    EXPECT_EQ( st.st_mode & 07777, 0640u );
    EXPECT_EQ( wxDir( wxString::FromUTF8( path( "proj/new/deeper" ) ) ).HasFiles( wxS( ".a.txt*" ) ), false );

    struct CASE
    {
        std::string file;
        std::string expected; ///< "" for a successful write
    };

    std::string outside = "Error: file_path must be within the project directory (" + path( "proj/" ) + ")";
    // Only the last extension counts: "dist.tar.gz" is refused for ".gz", while "a.orvil_sch.txt"
    // passes as ".txt". A name without an extension passes too. The docs folder is on the allowed
    // list and is still refused, because that list opens it for reading only.
    const std::vector<CASE> cases = {
        { "proj/UPPER.PNG", "" },
        { "proj/Makefile", "" },
        { "proj/board.orvil_pcb", "Error: Cannot write files with extension '.orvil_pcb'. Use the appropriate Orvil tool instead." },
        { "proj/dist.tar.gz", "Error: Cannot write files with extension '.gz'. Use the appropriate Orvil tool instead." },
        { "proj/a.orvil_sch.txt", "" },
        { "proj2/x.txt", outside },
        { "docs/notes.txt", outside },
        { "proj/../outside/x.txt", outside },
    };

    for( const CASE& c : cases )
    {
        std::string result = run( "file_write", { { "file_path", path( c.file ) }, { "content", "z" } } );

        if( c.expected.empty() )
            EXPECT_EQ( readResult( result )["status"], "success" ) << c.file;
        else
            EXPECT_EQ( result, c.expected ) << c.file;
    }

    EXPECT_EQ( read( "docs/notes.txt" ), "notes\n" );

    // Without a project nothing may be written.
    m_context->SetProjectPath( "" );
    // The allowed list still holds the project folder here, so the refusal shows that writing
    // depends on the project path alone. The empty parentheses are that empty path.
    EXPECT_EQ( run( "file_write", { { "file_path", path( "proj/b.txt" ) } } ),
               "Error: file_path must be within the project directory ()" );
}


// Replacing a file must either finish or leave the old content, and a failed new file must not
// remain half written.
TEST_F( FileIoHandler, AFailedWriteKeepsTheOldContent )
{
    write( "proj/keep.txt", "old content\n" );
    std::string file = path( "proj/keep.txt" );

    // The size limit and the ignored signal hold for a whole process, and a lowered hard limit
    // cannot be raised again without privileges. In the test process they would disturb the tests
    // that follow.
    int code = RunInChild(
            [&]()
            {
                // By default this signal ends a process that writes past its file size limit. Once
                // it is ignored the write call returns an error instead, which is what the handler
                // has to deal with.
                std::signal( SIGXFSZ, SIG_IGN );
                // 100 bytes as both soft and hard limit, so the 500 bytes of content cannot be
                // written completely.
                rlimit limit = { 100, 100 };
                ASSERT_EQ( setrlimit( RLIMIT_FSIZE, &limit ), 0 );
                EXPECT_EQ( m_handler.Execute( "file_write", { { "file_path", file }, { "content", std::string( 500, 'x' ) } } ),
                           "Error: Failed to write file: " + file );
                EXPECT_EQ( m_handler.Execute( "file_write", { { "file_path", path( "proj/fresh.txt" ) },
                                                              { "content", std::string( 500, 'x' ) } } ),
                           "Error: Failed to write file: " + path( "proj/fresh.txt" ) );
            } );

    EXPECT_EQ( code, 0 );
    EXPECT_EQ( read( "proj/keep.txt" ), "old content\n" );
    EXPECT_FALSE( wxFileName::FileExists( wxString::FromUTF8( path( "proj/fresh.txt" ) ) ) );
    // A partly written temporary file would carry the target's name with a dot in front, so this
    // pattern finds one left behind.
    EXPECT_FALSE( wxDir( wxString::FromUTF8( path( "proj" ) ) ).HasFiles( wxS( ".keep.txt*" ) ) );

    // A folder where the file should be, and a file where a folder should be.
    ASSERT_TRUE( wxFileName::Mkdir( wxString::FromUTF8( path( "proj/dir.txt" ) ) ) );
    EXPECT_EQ( run( "file_write", { { "file_path", path( "proj/dir.txt" ) } } ),
               "Error: Could not open file for writing: " + path( "proj/dir.txt" ) );
    EXPECT_EQ( run( "file_write", { { "file_path", path( "proj/keep.txt/x/y.txt" ) } } ),
               "Error: Could not create directory: " + path( "proj/keep.txt/x" ) );
}


TEST_F( FileIoHandler, ReadsWindowsOfLines )
{
    // Five lines, counted from 0 like the offset. One ends in "\r\n" and the last has no line
    // break; the replies keep the former and add a "\n" to the latter.
    write( "proj/five.txt", "l0\nl1\r\nl2\nl3\nl4" );
    write( "proj/empty.txt", "" );
    // The byte 0xE9 followed by a line break is not a valid UTF-8 sequence, so the file is refused
    // rather than returned with altered text.
    write( "proj/latin1.txt", "caf\xe9\n" );
    std::string five = path( "proj/five.txt" );

    struct CASE
    {
        std::string file;
        json        window;
        std::string expected;
    };

    // Builds the expected reply for five.txt. dump() escapes the content as the reply does, and
    // aMore supplies the keys sorted after "lines_read" together with the closing brace.
    auto answer = [&]( const std::string& aContent, int aRead, const std::string& aMore )
    {
        json c = aContent;
        return "{\n  \"content\": " + c.dump() + ",\n  \"file_path\": \"" + five + "\",\n  \"lines_read\": "
               + std::to_string( aRead ) + ",\n" + aMore;
    };

    const std::vector<CASE> cases = {
        { "proj/five.txt", json::object(),
          answer( "l0\nl1\r\nl2\nl3\nl4\n", 5, "  \"status\": \"success\",\n  \"total_lines\": 5\n}" ) },
        { "proj/five.txt", { { "limit", 2 } },
          answer( "l0\nl1\r\n", 2, "  \"status\": \"success\",\n  \"total_lines\": 5,\n  \"truncated\": true\n}" ) },
        { "proj/five.txt", { { "limit", 4.9 } },
          answer( "l0\nl1\r\nl2\nl3\n", 4, "  \"status\": \"success\",\n  \"total_lines\": 5,\n  \"truncated\": true\n}" ) },
        { "proj/five.txt", { { "offset", 3 } },
          answer( "l3\nl4\n", 2, "  \"offset\": 3,\n  \"status\": \"success\",\n  \"total_lines\": 5\n}" ) },
        { "proj/five.txt", { { "offset", 9 } },
          answer( "", 0, "  \"offset\": 9,\n  \"status\": \"success\",\n  \"total_lines\": 5\n}" ) },
        { "proj/five.txt", { { "offset", -4 }, { "limit", true } },
          answer( "l0\n", 1, "  \"status\": \"success\",\n  \"total_lines\": 5,\n  \"truncated\": true\n}" ) },
        { "proj/missing.txt", json::object(), "Error: File not found: " + path( "proj/missing.txt" ) },
        { "proj", json::object(), "Error: File not found: " + path( "proj" ) },
        { "/dev/null", json::object(), "Error: File not found: /dev/null" },
        { "/usr", json::object(), "Error: File not found: /usr" },
        { "proj/latin1.txt", json::object(), "Error: File is not UTF-8 text: " + path( "proj/latin1.txt" ) },
    };

    for( const CASE& c : cases )
    {
        json input = c.window;
        input["file_path"] = c.file[0] == '/' ? c.file : path( c.file );
        EXPECT_EQ( run( "file_read", input ), c.expected ) << input.dump();
    }

    EXPECT_EQ( readResult( run( "file_read", { { "file_path", path( "proj/empty.txt" ) } } ) )["total_lines"], 0 );
    EXPECT_EQ( readResult( run( "file_read", { { "file_path", path( "docs/notes.txt" ) } } ) )["content"], "notes\n" );
    // The ".." is resolved before the place is checked, and the reply shows the resolved path.
    // Files below /usr can be read although the allowed list does not name them; /etc/hostname
    // cannot.
    EXPECT_EQ( readResult( run( "file_read", { { "file_path", "/usr/../usr/include/stdio.h" }, { "limit", 1 } } ) )
                       ["file_path"],
               "/usr/include/stdio.h" );
    EXPECT_EQ( run( "file_read", { { "file_path", "/etc/hostname" } } ),
               "Error: file_path must be within the project or the allowed directories: /etc/hostname (resolved "
               "path: /etc/hostname)" );

    // The input is empty as well, so this also shows that the tool name is checked before
    // file_path.
    EXPECT_EQ( run( "file_copy", json::object() ), "Error: Unknown tool 'file_copy'" );
    // Input of the wrong type is not turned into an error text: the exception reaches the caller.
    // Numbers and booleans are converted to a count, but text such as "3" is not.
    EXPECT_THROW( run( "file_read", { { "file_path", five }, { "offset", "3" } } ), json::type_error );
    EXPECT_THROW( run( "file_write", json::array() ), json::type_error );

    EXPECT_EQ( m_handler.GetDescription( "file_write", { { "file_path", "/a/b/c.txt" } } ), "Writing c.txt" );
    EXPECT_EQ( m_handler.GetDescription( "file_read", { { "file_path", "/a/b/c.txt" } } ), "Reading c.txt" );
    EXPECT_EQ( m_handler.GetDescription( "file_write", json::object() ), "Write File" );
    // Any name other than "file_write" falls to the reading text here, even one the handler does
    // not serve.
    EXPECT_EQ( m_handler.GetDescription( "other", json::object() ), "Read File" );
}


TEST_F( FileIoHandler, ProgramDataIsRefusedInsideAnAllowedFolder )
{
    std::vector<std::string> data = AGENT_PATHS::ProgramDataPaths();
    ASSERT_FALSE( data.empty() );

    // The documents folder can be the program's data folder.
    std::string session = data.front();
    std::string folder = session.substr( 0, session.rfind( '/' ) );
    ASSERT_TRUE( wxFileName::Mkdir( wxString::FromUTF8( folder ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
    ASSERT_TRUE( WriteTextFile( wxString::FromUTF8( session ), "{\"token\":\"t\"}" ) );
    // With the folder both allowed and set as the project, the rules on place would let both tools
    // through. Only the rule about the program's own files can cause the refusals below.
    m_context->SetAllowedPaths( { folder } );
    m_context->SetProjectPath( folder );

    EXPECT_EQ( run( "file_read", { { "file_path", session } } ),
               "Error: Cannot access the program's own data files: " + session );
    EXPECT_EQ( run( "file_write", { { "file_path", session } } ),
               "Error: Cannot access the program's own data files: " + session );
    // The write was sent without content, so had it gone through the file would now be empty.
    EXPECT_EQ( ReadTextFile( wxString::FromUTF8( session ) ), "{\"token\":\"t\"}" );
    EXPECT_FALSE( OPEN_EDITOR_HANDLER::ValidateFilePath( session, folder ).valid );
}


// Sends one table of paths through file_write, file_read and the editor handler, then checks the
// disk once at the end for changes made by any of them.
TEST_F( FileIoHandler, HostilePathsAreRefusedByEveryTool )
{
    std::string home = wxGetHomeDir().utf8_string();
    ASSERT_TRUE( wxFileName::Mkdir( wxString::FromUTF8( home + "/.ssh" ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
    ASSERT_TRUE( WriteTextFile( wxString::FromUTF8( home + "/.ssh/id_ed25519" ), "key" ) );

    // Too long in two ways: one folder name has 300 characters, and the last part alone has
    // PATH_MAX.
    std::string longPath = path( "proj/" ) + std::string( 300, 'n' ) + "/" + std::string( PATH_MAX, 'm' );
    std::string proj = path( "proj" );

    struct CASE
    {
        const char* what;
        std::string file;
        std::string writeError; ///< file_write; file_read gives the same unless readError is set
        std::string readError;
    };

    std::string notInProject = "Error: file_path must be within the project directory (" + path( "proj/" ) + ")";
    auto notAllowed = [&]( const std::string& aPath, const std::string& aResolved )
    {
        return "Error: file_path must be within the project or the allowed directories: " + aPath
               + " (resolved path: " + aResolved + ")";
    };

    // Refusals to read name both the path given and where it leads, so each link case states its
    // target. The NUL case passes its length, 23, because a string built from the literal alone
    // would end after "/a.txt". Its error text shows the NUL as "\0" in two visible characters.
    const std::vector<CASE> cases = {
        { "climbing", proj + "/../outside/secret.txt", notInProject,
          notAllowed( proj + "/../outside/secret.txt", path( "outside/secret.txt" ) ) },
        { "file link", proj + "/link.txt", notInProject, notAllowed( proj + "/link.txt", path( "outside/secret.txt" ) ) },
        { "folder link", proj + "/out/secret.txt", notInProject,
          notAllowed( proj + "/out/secret.txt", path( "outside/secret.txt" ) ) },
        { "dangling link", proj + "/dangling.txt", notInProject,
          notAllowed( proj + "/dangling.txt", path( "outside/new.txt" ) ) },
        { "key in home", home + "/.ssh/id_ed25519", notInProject,
          notAllowed( home + "/.ssh/id_ed25519", home + "/.ssh/id_ed25519" ) },
        { "relative", "link.txt", "Error: file_path must be an absolute path", "" },
        { "tilde", "~/.ssh/id_ed25519", "Error: file_path must be an absolute path", "" },
        { "NUL", proj + std::string( "/a.txt\0/../../outside/x", 23 ),
          "Error: file_path must not contain NUL characters: " + proj + "/a.txt\\0/../../outside/x", "" },
        { "too long", longPath, "Error: file_path is too long: " + longPath, "" },
        { "empty", "", "Error: file_path is required", "" },
    };

    for( const CASE& c : cases )
    {
        EXPECT_EQ( run( "file_write", { { "file_path", c.file }, { "content", "owned" } } ), c.writeError ) << c.what;
        EXPECT_EQ( run( "file_read", { { "file_path", c.file } } ), c.readError.empty() ? c.writeError : c.readError )
                << c.what;

        // The editor takes relative names as lying below proj, unlike the file tools, which want
        // an absolute path. "link.txt" therefore becomes the link in the project and fails for
        // leading outside.
        OPEN_EDITOR_DECISION decision =
                OPEN_EDITOR_HANDLER().Evaluate( { { "file_path", c.file } }, "", "", { proj }, false, "" );

        if( c.file.empty() )
        {
            // No file asked for: the editor opens without one.
            EXPECT_EQ( decision.action, OPEN_EDITOR_ACTION::OPEN_NEW );
            EXPECT_TRUE( decision.filePath.IsEmpty() );
        }
        else if( c.file[0] == '~' )
        {
            // Relative names lie below the folder, "~" included.
            EXPECT_EQ( decision.action, OPEN_EDITOR_ACTION::OPEN_NEW );
            EXPECT_EQ( decision.filePath.utf8_string(), proj + "/~/.ssh/id_ed25519" );
        }
        else
        {
            EXPECT_EQ( decision.action, OPEN_EDITOR_ACTION::FAILED ) << c.what;
            EXPECT_EQ( decision.error.rfind( "Error: ", 0 ), 0u ) << c.what;
        }
    }

    EXPECT_EQ( read( "outside/secret.txt" ), "secret\n" );
    EXPECT_FALSE( wxFileName::FileExists( wxString::FromUTF8( path( "outside/new.txt" ) ) ) );
    // This file would exist if the path had been cut off at its NUL character.
    EXPECT_FALSE( wxFileName::Exists( wxString::FromUTF8( path( "proj/a.txt" ) ) ) );
    EXPECT_EQ( ReadTextFile( wxString::FromUTF8( home + "/.ssh/id_ed25519" ) ), "key" );

    // create_project's folder: NUL, empty and too long.
    CREATE_PROJECT_HANDLER creator;
    // The length 2 keeps the NUL at the front of the literal. The error quotes the complete
    // project path, directory plus "/p", as the one for long paths does.
    EXPECT_EQ( creator.Execute( "create_project", { { "project_name", "p" }, { "directory", proj + std::string( "\0x", 2 ) } } ),
               "Error: project_name and directory must not contain NUL characters: " + proj + "\\0x/p" );
    EXPECT_EQ( creator.Execute( "create_project", { { "project_name", "p" }, { "directory", "" } } ),
               "Error: project_name and directory are required" );
    EXPECT_EQ( creator.Execute( "create_project", { { "project_name", "p" }, { "directory", longPath } } ),
               "Error: Project path is too long: " + longPath + "/p" );
    EXPECT_FALSE( wxFileName::Exists( wxString::FromUTF8( proj + "/p" ) ) );
}


TEST_F( FileIoHandler, NamesWithControlCharactersAreRefused )
{
    // The last name has its line break in the folder part, so checking only the file name would
    // miss it.
    for( const char* name : { "a\nb.txt", "tab\there.txt", "bell\a.txt", "cr\r.txt", "del\x7f.txt", "new\nfolder/x.txt" } )
    {
        std::string file = path( "proj/" ) + name;
        const std::string refusal = "Error: file_path must not contain control characters such as line breaks or tabs";
        EXPECT_EQ( run( "file_write", { { "file_path", file }, { "content", "x" } } ), refusal ) << name;
        EXPECT_EQ( run( "file_read", { { "file_path", file } } ), refusal ) << name;
        EXPECT_FALSE( wxFileName::Exists( wxString::FromUTF8( file ) ) ) << name;
    }

    // The check has to come before missing parent folders are created, or the refused write would
    // leave this folder.
    EXPECT_FALSE( wxFileName::Exists( wxString::FromUTF8( path( "proj/new\nfolder" ) ) ) );
}


// A path that is checked first and opened by name afterwards can lead elsewhere by then. This test
// changes the path constantly while reading and writing through it.
TEST_F( FileIoHandler, AFolderSwappedForALinkNeverLeadsOutside )
{
    // proj/swap is a folder, or a link to the outside folder, exchanged over and over.
    ASSERT_TRUE( wxFileName::Mkdir( wxString::FromUTF8( path( "proj/swap" ) ) ) );
    write( "proj/swap/secret.txt", "inside\n" );
    write( "outside/secret.txt", "secret\n" );
    ASSERT_EQ( symlink( path( "outside" ).c_str(), path( "proj/other" ).c_str() ), 0 );

    std::atomic<bool> stop{ false };
    std::thread       swapper(
            [&]()
            {
                // RENAME_EXCHANGE swaps the two names in one step, so proj/swap exists at every
                // moment, either as the folder or as the link. Two plain renames would leave gaps
                // in which it is missing.
                while( !stop.load() )
                    renameat2( AT_FDCWD, path( "proj/swap" ).c_str(), AT_FDCWD, path( "proj/other" ).c_str(), RENAME_EXCHANGE );
            } );

    int reads = 0;
    int writes = 0;

    for( int i = 0; i < 3000; ++i )
    {
        std::string got = run( "file_read", { { "file_path", path( "proj/swap/secret.txt" ) } } );
        // Looks for the escaped line break as it stands in the JSON reply. The word "secret" alone
        // would also match the file name in the path.
        EXPECT_EQ( got.find( "secret\\n" ), std::string::npos ) << got;
        reads += got.find( "inside\\n" ) != std::string::npos;

        // Seven names in turn, w0.txt to w6.txt, so the rounds both create new files and replace
        // existing ones.
        std::string wrote = run( "file_write", { { "file_path", path( "proj/swap/w" + std::to_string( i % 7 ) + ".txt" ) },
                                                 { "content", "owned" } } );
        writes += wrote.find( "\"success\"" ) != std::string::npos;
        ASSERT_FALSE( wxDir( wxString::FromUTF8( path( "outside" ) ) ).HasFiles( wxS( "w*" ) ) ) << i << wrote;
        // A temporary file outside would be a failure as well, even if it never got its final
        // name.
        ASSERT_FALSE( wxDir( wxString::FromUTF8( path( "outside" ) ) ).HasFiles( wxS( ".w*" ) ) ) << i << wrote;
    }

    stop = true;
    swapper.join();

    EXPECT_EQ( read( "outside/secret.txt" ), "secret\n" );
    // If every call had been refused, the checks in the loop would pass without showing anything.
    // At least one read and one write must have gone through the real folder.
    EXPECT_GT( reads, 0 );
    EXPECT_GT( writes, 0 );
}
