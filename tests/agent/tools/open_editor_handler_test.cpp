/*
 * Pins down how a requested editor file is resolved and confined to a project folder, and which
 * action follows from the request and the editor's state. The fixture builds real folders and a
 * symbolic link in a temporary directory, and the tables compose their expected texts from its
 * canonical root. One table feeds ValidateFilePath directly; the other feeds Evaluate, whose error
 * carries the path check's text behind "Error: ". Evaluate takes the project, the roots and the
 * editor's state as arguments, so no editor has to run. The last test reads the log instead of the
 * returned decision.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>
#include <wx/filename.h>

#include <test_env.h>
#include <tools/handlers/open_editor_handler.h>

#include "../agent_log.h"

using nlohmann::json;

namespace
{
/// A project folder "amp" with its schematic, a sibling "amp2" and a folder elsewhere.
class OpenEditorHandler : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The expected paths are compared as text with resolved ones, so the root has to be
        // canonical. Where the temporary directory is itself reached through a link, the
        // unresolved spelling would not match.
        m_root = std::string( wxFileName( m_dir.Path() ).GetFullPath().utf8_string() );
        // Given a null buffer, realpath allocates the result, so the text is copied into m_root
        // before it is freed.
        char* real = realpath( m_root.c_str(), nullptr );
        m_root = real;
        free( real );

        // "amp2" begins with the text "amp", so a plain prefix comparison would wrongly accept it
        // as part of the project.
        for( const char* folder : { "amp", "amp2", "other" } )
            ASSERT_TRUE( wxFileName::Mkdir( wxString::FromUTF8( m_root + "/" + folder ) ) );

        ASSERT_TRUE( WriteTextFile( wxString::FromUTF8( amp( "amp.orvil_sch" ) ), "sch" ) );
        ASSERT_TRUE( WriteTextFile( wxString::FromUTF8( m_root + "/amp2/x.orvil_sch" ), "x" ) );
        // amp/out looks like a project folder but leads to "other", so a path through it is inside
        // by its text and outside once resolved.
        ASSERT_EQ( symlink( ( m_root + "/other" ).c_str(), amp( "out" ).c_str() ), 0 );
    }

    // Without an argument the result keeps its final slash, which gives the cases a second
    // spelling of the project folder.
    std::string amp( const std::string& aName = "" ) const { return m_root + "/amp/" + aName; }

    TEMP_DIR    m_dir;
    std::string m_root;
};
} // namespace


// The path is resolved before it is compared, through ".." and links alike, and a relative path
// starts at the root. The root must exist but the file need not: amp/new/b.orvil_pcb passes
// although "new" was not created.
TEST_F( OpenEditorHandler, ValidatesFilePathsAgainstOneRoot )
{
    struct CASE
    {
        std::string file;
        std::string root;
        bool        valid;
        // The resolved path if valid is true, otherwise the error text.
        std::string resolvedOrError;
    };

    std::string r = m_root;
    // The root counts as inside itself, and its trailing slash is dropped from the result. The NUL
    // case passes an explicit length of 3, because a plain literal would end at the NUL and become
    // the acceptable name "a".
    const std::vector<CASE> cases = {
        { r + "/amp/amp.orvil_sch", r + "/amp", true, r + "/amp/amp.orvil_sch" },
        { r + "/amp/new/b.orvil_pcb", r + "/amp/", true, r + "/amp/new/b.orvil_pcb" },
        { "sub/../c.orvil_sch", r + "/amp", true, r + "/amp/c.orvil_sch" },
        { r + "/amp", r + "/amp", true, r + "/amp" },
        { r + "/amp/", r + "/amp", true, r + "/amp" },
        { r + "/amp/../other/x.orvil_sch", r + "/amp", false,
          "File path must be within project directory: " + r + "/amp (resolved path: " + r + "/other/x.orvil_sch)" },
        { r + "/amp2/x.orvil_sch", r + "/amp", false,
          "File path must be within project directory: " + r + "/amp (resolved path: " + r + "/amp2/x.orvil_sch)" },
        { r + "/amp/out/x.orvil_sch", r + "/amp", false,
          "File path must be within project directory: " + r + "/amp (resolved path: " + r + "/other/x.orvil_sch)" },
        { "../amp2/x.orvil_sch", r + "/amp", false,
          "File path must be within project directory: " + r + "/amp (resolved path: " + r + "/amp2/x.orvil_sch)" },
        { "/etc/passwd", r + "/amp", false,
          "File path must be within project directory: " + r + "/amp (resolved path: /etc/passwd)" },
        { r + "/amp/x", r + "/gone", false, "Invalid file path: No such file or directory" },
        { r + "/amp/x", "", false, "Invalid file path: no allowed folder to check it against" },
        { "", r + "/amp", false, "Invalid file path: the path is empty or contains a NUL character" },
        { std::string( "a\0b", 3 ), r + "/amp", false,
          "Invalid file path: the path is empty or contains a NUL character" },
        { r + "/amp/" + std::string( 5000, 'l' ), r + "/amp", false, "Invalid file path: File name too long" },
    };

    for( const CASE& c : cases )
    {
        PATH_CHECK check = OPEN_EDITOR_HANDLER::ValidateFilePath( c.file, c.root );
        EXPECT_EQ( check.valid, c.valid ) << c.file << " in " << c.root;
        EXPECT_EQ( c.valid ? check.resolvedPath : check.error, c.resolvedOrError ) << c.file << " in " << c.root;
        // The field that does not apply must stay empty, so a rejected path hands no usable
        // location to the caller.
        EXPECT_EQ( c.valid ? check.error : check.resolvedPath, "" ) << c.file;
    }
}


// The project path and name yield the default file, while the roots are what a requested file is
// checked against. A case therefore fills in one group or the other.
TEST_F( OpenEditorHandler, DecidesWhatToDo )
{
    struct CASE
    {
        json                     input;
        std::string              projectPath;
        std::string              projectName;
        std::vector<std::string> roots;
        bool                     editorOpen;
        std::string              currentFile;
        OPEN_EDITOR_ACTION       action;
        FRAME_T                  frame;
        std::string              file;
        std::string              message;
        std::string              error;
    };

    std::string              sch = amp( "amp.orvil_sch" );
    // The missing folder comes first to show that a failing root does not end the search: the
    // schematic is still accepted under the second root, and the rejection of /etc/passwd names
    // the second one.
    std::vector<std::string> roots = { m_root + "/gone", amp() };
    using A = OPEN_EDITOR_ACTION;

    // Closing skips the path check, so even /etc/passwd does no harm there. "SCH" and "Close" are
    // not recognised, since case matters, and fall back to opening the PCB editor. A missing
    // default file gives an empty path without an error. An open file spelled sub/../amp.orvil_sch
    // still counts as the requested one and is focused, not reloaded.
    const std::vector<CASE> cases = {
        // Close, whatever the file.
        { { { "editor_type", "sch" }, { "action", "close" }, { "file_path", "/etc/passwd" } }, "", "", {}, true, "",
          A::CLOSE_EDITOR, FRAME_SCH, "", "Schematic editor closed", "" },
        { { { "action", "close" } }, "", "", {}, false, "", A::ALREADY_CLOSED, FRAME_PCB_EDITOR, "",
          "PCB editor was not open", "" },
        { { { "editor_type", "SCH" }, { "action", "Close" } }, "", "", {}, true, "", A::FOCUS_EXISTING,
          FRAME_PCB_EDITOR, "", "PCB editor is already open", "" },
        // The default file.
        { { { "editor_type", "sch" } }, amp(), "amp", {}, false, "", A::OPEN_NEW, FRAME_SCH, sch, "", "" },
        { { { "editor_type", "pcb" } }, amp(), "amp", {}, false, "", A::OPEN_NEW, FRAME_PCB_EDITOR, "", "", "" },
        { { { "editor_type", "sch" } }, "", "", {}, true, "", A::FOCUS_EXISTING, FRAME_SCH, "",
          "Schematic editor is already open", "" },
        { { { "editor_type", "sch" } }, amp(), "amp", {}, true, sch, A::FOCUS_EXISTING, FRAME_SCH, sch,
          "Schematic editor already has file open: " + sch, "" },
        { { { "editor_type", "sch" } }, amp(), "amp", {}, true, m_root + "/amp2/x.orvil_sch", A::RELOAD_FILE,
          FRAME_SCH, sch, "Schematic editor reloaded with file: " + sch, "" },
        // A requested file.
        { { { "editor_type", "sch" }, { "file_path", sch } }, "", "", roots, true, "", A::RELOAD_FILE, FRAME_SCH, sch,
          "Schematic editor reloaded with file: " + sch, "" },
        { { { "editor_type", "sch" }, { "file_path", sch } }, "", "", roots, true, amp( "sub/../amp.orvil_sch" ),
          A::FOCUS_EXISTING, FRAME_SCH, sch, "Schematic editor already has file open: " + sch, "" },
        { { { "editor_type", "sch" }, { "file_path", "amp.orvil_sch" } }, "", "", roots, false, "", A::OPEN_NEW,
          FRAME_SCH, sch, "", "" },
        { { { "file_path", sch } }, "", "", {}, false, "", A::FAILED, FRAME_PCB_EDITOR, "", "",
          "Error: no project or editor is open" },
        { { { "file_path", "/etc/passwd" } }, "", "", roots, false, "", A::FAILED, FRAME_PCB_EDITOR, "", "",
          "Error: File path must be within project directory: " + amp() + " (resolved path: /etc/passwd)" },
        { { { "file_path", amp( "out/x.orvil_pcb" ) } }, "", "", { amp() }, true, "", A::FAILED, FRAME_PCB_EDITOR, "",
          "", "Error: File path must be within project directory: " + amp() + " (resolved path: " + m_root
                      + "/other/x.orvil_pcb)" },
        { { { "file_path", amp() } }, "", "", { m_root + "/amp" }, false, "", A::OPEN_NEW, FRAME_PCB_EDITOR,
          m_root + "/amp", "", "" },
        { { { "file_path", amp( "x.orvil_pcb" ) } }, "", "", { m_root + "/gone" }, false, "", A::FAILED,
          FRAME_PCB_EDITOR, "", "", "Error: Invalid file path: No such file or directory" },
    };

    for( const CASE& c : cases )
    {
        OPEN_EDITOR_DECISION d = OPEN_EDITOR_HANDLER().Evaluate( c.input, c.projectPath, c.projectName, c.roots,
                                                                 c.editorOpen, c.currentFile );
        std::string what = c.input.dump() + ( c.editorOpen ? " open" : " closed" );
        EXPECT_EQ( d.action, c.action ) << what;
        EXPECT_EQ( d.frameType, c.frame ) << what;
        // The flag and the editor's name have to agree with the frame, so both expectations are
        // derived from it.
        EXPECT_EQ( d.isSchematic, c.frame == FRAME_SCH ) << what;
        EXPECT_EQ( d.editorName, c.frame == FRAME_SCH ? wxS( "Schematic" ) : wxS( "PCB" ) ) << what;
        EXPECT_EQ( d.filePath.utf8_string(), c.file ) << what;
        EXPECT_EQ( d.message, c.message ) << what;
        EXPECT_EQ( d.error, c.error ) << what;
    }

    // Input of the wrong JSON type is not turned into a FAILED decision; the exception passes
    // through to the caller.
    EXPECT_THROW( OPEN_EDITOR_HANDLER().Evaluate( json::array(), "", "", {}, false, "" ), json::type_error );
    EXPECT_THROW( OPEN_EDITOR_HANDLER().Evaluate( { { "file_path", 3 } }, "", "", {}, false, "" ), json::type_error );
}


// SetUp creates a schematic but no amp.orvil_pcb, so the default board is missing here.
TEST_F( OpenEditorHandler, LogsAMissingDefaultFile )
{
    AGENT_LOG_CAPTURE log;
    OPEN_EDITOR_HANDLER().Evaluate( { { "editor_type", "pcb" } }, amp(), "amp", {}, false, "" );
    // Comparing the whole list also proves that the line is logged exactly once.
    EXPECT_EQ( LogLinesStartingWith( log, "OPEN_EDITOR_HANDLER: Default" ),
               std::vector<std::string>{ "OPEN_EDITOR_HANDLER: Default file does not exist: " + amp( "amp.orvil_pcb" ) } );
}
