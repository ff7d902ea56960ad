/*
 * Runs PROJECT_IMPORT_HELPER on small projects written to a temporary folder and compares the
 * mails it sends to the editors with the expected ones. A test writes its input files, gets a
 * helper wired to the recording IMPORT_SWITCHBOARD, calls ImportFiles with a schematic and a board
 * type, then checks m_mails and what is left in the destination. In the expected mails 0 is the
 * schematic editor and 8 the board editor; an import payload holds the type, the file, then
 * alternating keys and values, one per line. Modal dialogs are answered by IMPORT_CHOOSER_HOOK, so
 * nothing waits for a user.
 */
#include <functional>
#include <map>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <dialogs/dialog_import_choose_project.h>
#include <io_error.h>
#include <mail_type.h>

#include <import_proj/project_import_helper.h>

#include "../log_capture.h"
#include "import_switchboard.h"
#include "test_env.h"

namespace
{
/// Answers the combination chooser by selecting row m_row (none when -1) and pressing OK;
/// records the file dialogs it sees and cancels them.
class IMPORT_CHOOSER_HOOK : public wxModalDialogHook
{
public:
    // The hook is active exactly as long as the object lives, so tests limit it with a scope.
    IMPORT_CHOOSER_HOOK() { Register(); }
    ~IMPORT_CHOOSER_HOOK() override { Unregister(); }

    // Rows count from 0, so the default picks the second combination, which is P2 with S2 for
    // IMPORT_TWO_BOARDS.
    long                  m_row = 1;
    int                   m_answer = wxID_OK;
    int                   m_choosers = 0;
    std::vector<wxString> m_fileDialogs; ///< title, wildcard and folder, one line each

protected:
    // wxWidgets calls this before a modal dialog is shown. Any result other than wxID_NONE becomes
    // the result of ShowModal() and the dialog never appears.
    int Enter( wxDialog* aDialog ) override
    {
        if( dynamic_cast<DIALOG_IMPORT_CHOOSE_PROJECT*>( aDialog ) )
        {
            ++m_choosers;

            for( wxWindow* child : aDialog->GetChildren() )
            {
                // Only direct children of the dialog are searched. The selection is made even when
                // m_answer is wxID_CANCEL, which lets a test check that a cancelled choice is
                // ignored.
                if( auto* list = dynamic_cast<wxListCtrl*>( child ); list && m_row >= 0 )
                    list->SetItemState( m_row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED );
            }

            return m_answer;
        }

        if( auto* file = dynamic_cast<wxFileDialog*>( aDialog ) )
        {
            m_fileDialogs.push_back( file->GetMessage() + wxS( "\n" ) + file->GetWildcard() + wxS( "\n" )
                                     + file->GetDirectory() );
        }

        // File dialogs and any unexpected dialog end here as cancelled, so a stray one cannot
        // block the run.
        return wxID_CANCEL;
    }

    void Exit( wxDialog* ) override {}
};


// Writes an archive with the single entry project.json, the one the EasyEDA Pro cases take their
// boards from.
void importWriteZip( const wxString& aPath, const std::string& aProjectJson )
{
    wxFFileOutputStream file( aPath );
    wxZipOutputStream   zip( file );
    zip.PutNextEntry( wxS( "project.json" ) );
    zip.Write( aProjectJson.data(), aProjectJson.size() );
    // Closing writes the zip's central directory, without which the file is not a complete
    // archive.
    zip.Close();
}


// One board pairs P1 with S1, so there is a single combination and the chooser is not expected to
// open.
const char IMPORT_ONE_BOARD[] =
        R"({"schematics":{"S1":{"name":"Main"}},"boards":{"B1":{"pcb":"P1","schematic":"S1"}},"pcbs":{"P1":"Board"}})";
// Two boards give two combinations, P1 with S1 and P2 with S2, so a choice is needed.
const char IMPORT_TWO_BOARDS[] =
        R"({"schematics":{"S1":{"name":"Main"},"S2":{"name":"Other"}},)"
        R"("boards":{"B1":{"pcb":"P1","schematic":"S1"},"B2":{"pcb":"P2","schematic":"S2"}},)"
        R"("pcbs":{"P1":"Board","P2":"Second"}})";
} // namespace


class GuiImportHelper : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_src = m_dir.File( wxS( "src" ) );
        m_dest = m_dir.File( wxS( "dest" ) );
        ASSERT_TRUE( wxFileName::Mkdir( m_src ) );
        ASSERT_TRUE( wxFileName::Mkdir( m_dest ) );
    }

    void TearDown() override { m_board.DestroyEditors(); }

    /// A helper for aInput (below the test folder), its project going into the destination.
    std::unique_ptr<PROJECT_IMPORT_HELPER> helper( const wxString& aInput, const std::vector<wxString>& aSch,
                                                   const std::vector<wxString>& aPcb )
    {
        // The null first argument means there is no parent window; the switchboard is passed as a
        // pointer and stays owned by the fixture.
        auto made = std::make_unique<PROJECT_IMPORT_HELPER>( nullptr, aSch, aPcb, &m_board );
        made->m_InputFile = wxFileName( m_dir.File( aInput ) );
        // The target takes the input's name without its last extension: src/x.csa gives
        // dest/x.orvil_pro, and board.rev.PrjPcb gives board.rev.orvil_pro.
        made->m_TargetProj = wxFileName( m_dest, made->m_InputFile.GetName(), wxS( "orvil_pro" ) );
        return made;
    }

    // Creates missing parent folders and replaces the text of an existing file, which lets a test
    // rewrite its project between runs. A failed assertion here leaves only this function; the
    // calling test goes on.
    void write( const wxString& aRelative, const std::string& aText = "x" )
    {
        wxFileName name( m_dir.File( aRelative ) );
        ASSERT_TRUE( wxFileName::Mkdir( name.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
        ASSERT_TRUE( WriteTextFile( name.GetFullPath(), aText ) );
    }

    /// The payload with "{src}", "{dest}" and "{dir}" replaced by the test's folders.
    std::string expand( std::string aText ) const
    {
        const std::pair<std::string, std::string> names[] = {
            { "{src}", m_src.utf8_string() }, { "{dest}", m_dest.utf8_string() }, { "{dir}", m_dir.PathUtf8() }
        };

        for( const auto& [key, value] : names )
        {
            // The search resumes behind the inserted value, so a folder name that happened to
            // contain a key could not be replaced over and over.
            for( size_t at = aText.find( key ); at != std::string::npos; at = aText.find( key, at + value.size() ) )
                aText.replace( at, key.size(), value );
        }

        return aText;
    }

    // Expands the payloads only; editor and command are compared as written in the test.
    std::vector<IMPORT_MAIL> expected( const std::vector<IMPORT_MAIL>& aMails ) const
    {
        std::vector<IMPORT_MAIL> out = aMails;

        for( IMPORT_MAIL& mail : out )
            mail.payload = expand( mail.payload );

        return out;
    }

    // Lists one level, files and folders, hidden ones included. A set makes the comparison
    // independent of the order in which the file system returns the names.
    std::set<wxString> entries( const wxString& aDir ) const
    {
        std::set<wxString> names;
        wxDir              dir( aDir );
        wxString           name;

        for( bool more = dir.GetFirst( &name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN ); more;
             more = dir.GetNext( &name ) )
        {
            names.insert( name );
        }

        return names;
    }

    // Declared first and therefore destroyed last, so the folder outlives the switchboard and the
    // log capture.
    TEMP_DIR           m_dir;
    wxString           m_src;
    wxString           m_dest;
    IMPORT_SWITCHBOARD m_board;
    LOG_CAPTURE        m_log;
};


TEST_F( GuiImportHelper, EachFormatSendsItsMails )
{
    const std::vector<wxString> INPUT = { wxS( "INPUT" ) };

    // sch and pcb are the extensions handed to the helper's constructor, schType and pcbType the
    // numbers handed to ImportFiles. choosers is how often the combination dialog must open, zero
    // unless a case says otherwise.
    struct CASE
    {
        const char*                             name;
        std::vector<std::pair<wxString, std::string>> files;
        wxString                                input;
        std::vector<wxString>                   sch;
        std::vector<wxString>                   pcb;
        int                                     schType;
        int                                     pcbType;
        std::vector<IMPORT_MAIL>                mails;
        int                                     choosers = 0;
    };

    // Some cases are about what is not sent. UP.EPRO holds two boards, yet no chooser opens and no
    // ids follow the path. For gEDA, src/syms counts as a symbol folder because it holds a .sym
    // file and src/none does not; the schematic is read in place from {src} while its board is
    // read from a copy in {dest}. A gEDA board chosen as the input goes alone, although b.sch lies
    // beside it.
    const CASE cases[] = {
        { "CADSTAR with its board",
          { { "src/x.csa", "s" }, { "src/x.cpa", "b" } }, "src/x.csa", { "csa" }, { "cpa" }, 3, 7,
          { { 0, MAIL_IMPORT_FILE, "3\n{dest}/x.csa" }, { 8, MAIL_IMPORT_FILE, "7\n{dest}/x.cpa" } } },
        { "CADSTAR alone", { { "src/x.csa", "s" } }, "src/x.csa", { "csa" }, { "cpa" }, 3, 7,
          { { 0, MAIL_IMPORT_FILE, "3\n{dest}/x.csa" } } },
        { "EAGLE takes the plain path with board type 8",
          { { "src/e.sch", "s" }, { "src/e.brd", "b" } }, "src/e.sch", { "sch" }, { "brd" }, 5, 8,
          { { 0, MAIL_IMPORT_FILE, "5\n{dest}/e.sch" }, { 8, MAIL_IMPORT_FILE, "8\n{dest}/e.brd" } } },
        { "EasyEDA Std from one file", { { "src/std.json", "{}" } }, "src/std.json", INPUT, INPUT, 6, 9,
          { { 0, MAIL_IMPORT_FILE, "6\n{dest}/std.json" }, { 8, MAIL_IMPORT_FILE, "9\n{dest}/std.json" } } },
        { "EasyEDA Pro with one combination", { { "src/p.epro", IMPORT_ONE_BOARD } }, "src/p.epro", INPUT, INPUT, 7,
          10,
          { { 0, MAIL_IMPORT_FILE, "7\n{dest}/p.epro\npcb_id\nP1\nsch_id\nS1" },
            { 8, MAIL_IMPORT_FILE, "10\n{dest}/p.epro\npcb_id\nP1\nsch_id\nS1" } } },
        { "EasyEDA Pro with a chosen combination", { { "src/two.zip", IMPORT_TWO_BOARDS } }, "src/two.zip", INPUT,
          INPUT, 7, 10,
          { { 0, MAIL_IMPORT_FILE, "7\n{dest}/two.zip\npcb_id\nP2\nsch_id\nS2" },
            { 8, MAIL_IMPORT_FILE, "10\n{dest}/two.zip\npcb_id\nP2\nsch_id\nS2" } },
          1 },
        { "EasyEDA Pro named in upper case", { { "src/UP.EPRO", IMPORT_TWO_BOARDS } }, "src/UP.EPRO", INPUT, INPUT,
          7, 10, { { 0, MAIL_IMPORT_FILE, "7\n{dest}/UP.EPRO" }, { 8, MAIL_IMPORT_FILE, "10\n{dest}/UP.EPRO" } } },
        { "gEDA schematic with symbol folders and its board",
          { { "src/g.sch", "s" }, { "src/g.pcb", "b" }, { "src/syms/r.sym", "" }, { "src/none/r.txt", "" } },
          "src/g.sch", { "prj", "sch" }, { "pcb" }, 8, 12,
          { { 0, MAIL_IMPORT_FILE, "8\n{src}/g.sch\nsym_search_paths\n{src}\n{src}/syms" },
            { 8, MAIL_IMPORT_FILE, "12\n{dest}/g.pcb\nsym_search_paths\n{src}\n{src}/syms" } } },
        { "gEDA board alone in any case", { { "src/b.PCB", "b" }, { "src/b.sch", "s" } }, "src/b.PCB",
          { "prj", "sch" }, { "pcb" }, 8, 12, { { 8, MAIL_IMPORT_FILE, "12\n{dest}/b.PCB" } } },
        { "extensions in another case", { { "src/U.CSA", "s" }, { "src/U.Cpa", "b" } }, "src/U.CSA", { "csa" },
          { "cpa" }, 3, 7,
          { { 0, MAIL_IMPORT_FILE, "3\n{dest}/U.CSA" }, { 8, MAIL_IMPORT_FILE, "7\n{dest}/U.Cpa" } } },
        { "a foreign file already in the destination",
          { { "dest/in.csa", "s" }, { "dest/in.cpa", "b" } }, "dest/in.csa", { "csa" }, { "cpa" }, 3, 7,
          { { 0, MAIL_IMPORT_FILE, "3\n{dest}/in.csa" }, { 8, MAIL_IMPORT_FILE, "7\n{dest}/in.cpa" } } },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // Both folders are emptied for each case, because a leftover file with a matching name
        // could be taken as the partner of the next input.
        RemoveTree( m_src );
        RemoveTree( m_dest );
        ASSERT_TRUE( wxFileName::Mkdir( m_src ) );
        ASSERT_TRUE( wxFileName::Mkdir( m_dest ) );

        for( const auto& [file, text] : c.files )
        {
            // EndsWith compares case, hence the separate entry for .EPRO. The std.json input is
            // written as plain text.
            if( file.EndsWith( wxS( ".epro" ) ) || file.EndsWith( wxS( ".zip" ) ) || file.EndsWith( wxS( ".EPRO" ) ) )
                importWriteZip( m_dir.File( file ), text );
            else
                write( file, text );
        }

        // Taken after the input files are written, so a case that puts its files in the
        // destination expects them to survive, while the copies made by the import must be gone.
        std::set<wxString> destBefore = entries( m_dest );
        m_board.m_mails.clear();

        // A fresh hook for each case starts the chooser count at zero.
        IMPORT_CHOOSER_HOOK hook;
        auto                run = helper( c.input, c.sch, c.pcb );
        run->ImportFiles( c.schType, c.pcbType );

        EXPECT_EQ( m_board.m_mails, expected( c.mails ) );
        EXPECT_EQ( hook.m_choosers, c.choosers );

        // Every file an editor was asked to import was there while it read it; the copies are gone.
        for( const IMPORT_MAIL& mail : m_board.m_mails )
            EXPECT_TRUE( mail.fileExisted ) << mail;

        EXPECT_EQ( entries( m_dest ), destBefore );
    }
}


TEST_F( GuiImportHelper, AnEditorTheSwitchboardCannotGiveIsSkipped )
{
    write( wxS( "src/x.csa" ), "s" );
    write( wxS( "src/x.cpa" ), "b" );

    // Two ways for the schematic editor to be unavailable. Both must give the same result: the
    // board is still sent and its copy is removed afterwards.
    for( bool throwing : { false, true } )
    {
        SCOPED_TRACE( throwing ? "module fails to load" : "no frame" );
        m_board.m_missing.clear();
        m_board.m_failing.clear();
        ( throwing ? m_board.m_failing : m_board.m_missing ).insert( FRAME_SCH );
        m_board.m_mails.clear();

        helper( wxS( "src/x.csa" ), { wxS( "csa" ) }, { wxS( "cpa" ) } )->ImportFiles( 3, 7 );

        EXPECT_EQ( m_board.m_mails, expected( { { 8, MAIL_IMPORT_FILE, "7\n{dest}/x.cpa" } } ) );
        EXPECT_EQ( entries( m_dest ), std::set<wxString>() );
    }

    // Without the board editor, the Altium libraries still reach the schematic editor.
    m_board.m_failing.clear();
    // The project lists one board and no schematic, so with the board editor missing the library
    // mail to the schematic editor is all that remains. Its payload is the base folder followed by
    // an empty library list.
    m_board.m_missing = { FRAME_PCB_EDITOR };
    m_board.m_mails.clear();
    write( wxS( "src/a.PrjPcb" ), "[Document1]\nDocumentPath=b.PcbDoc\n" );
    helper( wxS( "src/a.PrjPcb" ), { wxS( "SchDoc" ) }, { wxS( "PcbDoc" ) } )->ImportFiles( 2, 6 );
    EXPECT_EQ( m_board.m_mails, expected( { { 0, MAIL_ADD_LOCAL_LIB, "{src}\n" } } ) );
}


TEST_F( GuiImportHelper, AnExistingTargetIsTakenAndKept )
{
    // A file already in the destination under the foreign file's name is imported and left there.
    write( wxS( "src/x.csa" ), "new" );
    // The two texts differ so that overwriting the file would show. There is no x.cpa, hence the
    // single mail.
    write( wxS( "dest/x.csa" ), "already here" );

    helper( wxS( "src/x.csa" ), { wxS( "csa" ) }, { wxS( "cpa" ) } )->ImportFiles( 3, 7 );

    EXPECT_EQ( m_board.m_mails, expected( { { 0, MAIL_IMPORT_FILE, "3\n{dest}/x.csa" } } ) );
    EXPECT_EQ( ReadTextFile( m_dest + wxS( "/x.csa" ) ), "already here" );
}


TEST_F( GuiImportHelper, EasyEdaProChoicesAndBadArchives )
{
    importWriteZip( m_src + wxS( "/two.epro" ), IMPORT_TWO_BOARDS );

    // The chooser closed without a choice: both ids empty, both sides still sent.
    {
        // The block ends the hook before the archives below are tried.
        IMPORT_CHOOSER_HOOK hook;
        // Row 1 is still selected in the dialog, so the empty ids show that the answer decides and
        // not the selection.
        hook.m_answer = wxID_CANCEL;
        m_board.m_mails.clear();
        helper( wxS( "src/two.epro" ), { wxS( "INPUT" ) }, { wxS( "INPUT" ) } )->ImportFiles( 7, 10 );
        EXPECT_EQ( hook.m_choosers, 1 );
        EXPECT_EQ( m_board.m_mails, expected( { { 0, MAIL_IMPORT_FILE, "7\n{dest}/two.epro\npcb_id\n\nsch_id\n" },
                                                { 8, MAIL_IMPORT_FILE, "10\n{dest}/two.epro\npcb_id\n\nsch_id\n" } } ) );
    }

    // A library archive and a broken one stop before any copy or mail, naming the file.
    wxString library = m_src + wxS( "/lib.epro" );
    {
        // The block closes the archive on disk before the helper opens it. It has device.json and
        // no project.json.
        wxFFileOutputStream file( library );
        wxZipOutputStream   zip( file );
        zip.PutNextEntry( wxS( "device.json" ) );
        // 14 is the length of the text, without its terminating zero.
        zip.Write( "{\"devices\":{}}", 14 );
        zip.Close();
    }

    // Starts with the signature of a zip entry but has no archive behind it, so a check of the
    // first bytes alone would accept it.
    write( wxS( "src/broken.epro" ), "PK\x03\x04 not really" );

    for( const wxString& name : { wxString( wxS( "lib.epro" ) ), wxString( wxS( "broken.epro" ) ) } )
    {
        SCOPED_TRACE( name );
        m_board.m_mails.clear();
        auto run = helper( wxS( "src/" ) + name, { wxS( "INPUT" ) }, { wxS( "INPUT" ) } );

        // Written out instead of using EXPECT_THROW because the text of the error is checked too.
        try
        {
            run->ImportFiles( 7, 10 );
            ADD_FAILURE() << "no error";
        }
        catch( const IO_ERROR& e )
        {
            EXPECT_TRUE( e.What().Contains( name ) ) << e.What();
        }

        EXPECT_TRUE( m_board.m_mails.empty() );
        EXPECT_EQ( entries( m_dest ), std::set<wxString>() );
    }
}


TEST_F( GuiImportHelper, AltiumLibrariesThenSchematicThenFirstBoard )
{
    ASSERT_TRUE( wxFileName::Mkdir( m_dir.File( wxS( "alpha" ) ) ) );
    // The paths are relative to the project file and use backslashes: ..\lib\parts.SchLib seen
    // from alpha must come out as {dir}/lib/parts.SchLib. Two boards are listed so that the test
    // can tell that only the first is imported.
    std::string project = "[Document1]\nDocumentPath=..\\lib\\parts.SchLib\n"
                          "[Document2]\nDocumentPath=foot.PcbLib\n"
                          "[Document3]\nDocumentPath=b.SWPcbDoc\n"
                          "[Document4]\nDocumentPath=c.PcbDoc\n";

    // Eleven sheets, s10 to s20 in sections Document10 to Document20, are just enough to reach a
    // two-digit key: sch0 stands for s10 and sch10 for s20.
    for( int i = 0; i < 11; ++i )
        project += "[Document" + std::to_string( 10 + i ) + "]\nDocumentPath=s" + std::to_string( 10 + i ) + ".SchDoc\n";

    write( wxS( "alpha/board.rev.PrjPcb" ), project );
    helper( wxS( "alpha/board.rev.PrjPcb" ), { wxS( "SchDoc" ) }, { wxS( "PcbDoc" ) } )->ImportFiles( 2, 6 );

    std::string properties = "\nproject_file\n{dir}/alpha/board.rev.PrjPcb";

    // A std::map sorts its keys by bytes, which is the order the payload is expected to have.
    std::map<std::string, std::string> keys;

    for( int i = 0; i < 11; ++i )
        keys["sch" + std::to_string( i )] = "{dir}/alpha/s" + std::to_string( 10 + i ) + ".SchDoc";

    for( const auto& [key, value] : keys )
        properties += "\n" + key + "\n" + value;

    // Keys go in byte order: sch0, sch1, sch10, sch2, ...
    EXPECT_EQ( std::next( keys.begin(), 2 )->first, "sch10" );

    // Libraries go out before any import, so that both editors have them first. The schematic mail
    // has an empty file line, because properties begins with a line break; its sheets travel as
    // the sch keys. The board goes as type 14 although ImportFiles was given 6, since the first
    // board is a .SWPcbDoc.
    EXPECT_EQ( m_board.m_mails, expected( { { 0, MAIL_ADD_LOCAL_LIB, "{dir}/alpha\n{dir}/lib/parts.SchLib\n" },
                                            { 8, MAIL_ADD_LOCAL_LIB, "{dir}/alpha\n{dir}/alpha/foot.PcbLib\n" },
                                            { 0, MAIL_IMPORT_FILE, "2\n" + properties },
                                            { 8, MAIL_IMPORT_FILE, "14\n{dir}/alpha/b.SWPcbDoc" + properties } } ) );

    // No documents at all: only the two library mails, each with the base folder alone.
    m_board.m_mails.clear();
    // A section named Document without a number does not count, so its a.SchDoc must not be
    // imported.
    write( wxS( "alpha/empty.PrjPcb" ), "[Design]\nX=1\n[Document]\nDocumentPath=a.SchDoc\n" );
    helper( wxS( "alpha/empty.PrjPcb" ), { wxS( "SchDoc" ) }, { wxS( "PcbDoc" ) } )->ImportFiles( 2, 6 );
    EXPECT_EQ( m_board.m_mails, expected( { { 0, MAIL_ADD_LOCAL_LIB, "{dir}/alpha\n" },
                                            { 8, MAIL_ADD_LOCAL_LIB, "{dir}/alpha\n" } } ) );
}


TEST_F( GuiImportHelper, GedaProjects )
{
    write( wxS( "proj/a.sch" ) );
    write( wxS( "proj/b.sch" ) );
    write( wxS( "other/c.sch" ) );
    write( wxS( "other/osym/r.sym" ), "" );
    write( wxS( "proj/psym/r.sym" ), "" );
    write( wxS( "proj/named.pcb" ) );     // beside the project: not found by the output name
    write( wxS( "layout/g.pcb" ) );

    // Covers the looseness of the format: keywords in either case, several files on one line, a
    // repeated keyword that adds to the list, a trailing # comment and a ; comment line.
    write( wxS( "proj/g.prj" ), "# gEDA project\n"
                                "SCHEMATICS a.sch b.sch # the first two\n"
                                "; comment\n"
                                "schematics ../other/c.sch\n"
                                "output-name named\n"
                                "elements-dir ../elements\n" );

    auto run = helper( wxS( "proj/g.prj" ), { wxS( "prj" ), wxS( "sch" ) }, { wxS( "pcb" ) } );
    run->ImportFiles( 8, 12 );

    // The first schematic is the file of the mail and the others are joined with semicolons.
    // other/osym is absent here because only the project's folder and that of the first schematic
    // are searched for symbol folders, and a.sch lies in proj.
    std::string properties = "\nadditional_schematics\n{dir}/proj/b.sch;{dir}/other/c.sch"
                             "\nelements_dir\n{dir}/elements"
                             "\nsym_search_paths\n{dir}/proj/psym";

    // The layout named after the project is found in the sibling layout folder.
    EXPECT_EQ( m_board.m_mails, expected( { { 0, MAIL_IMPORT_FILE, "8\n{dir}/proj/a.sch" + properties },
                                            { 8, MAIL_IMPORT_FILE, "12\n{dir}/layout/g.pcb" + properties } } ) );

    // A missing schematic is located; the first schematic's own folder adds its symbol folders.
    RemoveTree( m_dir.File( wxS( "layout" ) ) );
    // The new project names no output, and with the layout folder gone there is no board to be
    // found either.
    write( wxS( "proj/g.prj" ), "schematics gone.sch b.sch\n" );
    m_board.m_mails.clear();
    std::vector<wxString> asked;
    run = helper( wxS( "proj/g.prj" ), { wxS( "prj" ), wxS( "sch" ) }, { wxS( "pcb" ) } );
    // Answers in place of the native file dialog: c.sch for the schematic, nothing for the board.
    run->SetLocateQuestion(
            [&]( const wxString& aTitle, const wxString& aWildcard, const wxString& aFolder )
            {
                asked.push_back( aTitle + wxS( "|" ) + aFolder );
                return aTitle.Contains( wxS( "Schematic" ) ) ? m_dir.File( wxS( "other/c.sch" ) ) : wxString();
            } );
    run->ImportFiles( 8, 12 );

    // The schematic is asked for before the board, both starting in the project's folder.
    EXPECT_EQ( asked, ( std::vector<wxString>{
                              wxS( "Locate gEDA / Lepton EDA Schematic|" ) + m_dir.File( wxS( "proj" ) ),
                              wxS( "Locate gEDA / Lepton EDA PCB|" ) + m_dir.File( wxS( "proj" ) ) } ) );
    // With the located other/c.sch as first schematic, its neighbour osym joins the search paths
    // after psym.
    properties = "\nadditional_schematics\n{dir}/proj/b.sch\nsym_search_paths\n{dir}/proj/psym\n{dir}/other/osym";
    EXPECT_EQ( m_board.m_mails, expected( { { 0, MAIL_IMPORT_FILE, "8\n{dir}/other/c.sch" + properties } } ) );

    // Cancelled: the missing schematic is dropped and the rest go on.
    m_board.m_mails.clear();
    // With gone.sch dropped, b.sch moves up to be the file of the mail, and the
    // additional_schematics key disappears.
    run = helper( wxS( "proj/g.prj" ), { wxS( "prj" ), wxS( "sch" ) }, { wxS( "pcb" ) } );
    run->SetLocateQuestion( []( const wxString&, const wxString&, const wxString& ) { return wxString(); } );
    run->ImportFiles( 8, 12 );
    EXPECT_EQ( m_board.m_mails,
               expected( { { 0, MAIL_IMPORT_FILE, "8\n{dir}/proj/b.sch\nsym_search_paths\n{dir}/proj/psym" } } ) );

    // No schematic named and none beside the project: the native dialog is asked first.
    write( wxS( "proj/g.prj" ), "output-name g\n" );
    write( wxS( "proj/g.pcb" ) );
    m_board.m_mails.clear();
    {
        IMPORT_CHOOSER_HOOK hook;
        // No locate question is set on this helper, so it opens the real dialog, which the hook
        // records and cancels. Exactly one is expected, since g.pcb exists and the board needs no
        // question.
        helper( wxS( "proj/g.prj" ), { wxS( "prj" ), wxS( "sch" ) }, { wxS( "pcb" ) } )->ImportFiles( 8, 12 );
        ASSERT_EQ( hook.m_fileDialogs.size(), 1u );
        EXPECT_EQ( hook.m_fileDialogs[0], wxS( "Locate gEDA / Lepton EDA Schematic\n"
                                               "gEDA / Lepton EDA schematic files (*.sch)|*.sch\n" )
                                                  + m_dir.File( wxS( "proj" ) ) );
    }

    // The project's own base name is found beside the project file.
    EXPECT_EQ( m_board.m_mails,
               expected( { { 8, MAIL_IMPORT_FILE, "12\n{dir}/proj/g.pcb\nsym_search_paths\n{dir}/proj/psym" } } ) );

    // A project file that cannot be opened is logged and nothing is sent.
    m_board.m_mails.clear();
    // Drops what the earlier imports logged, so that the comparison below sees this failure alone.
    m_log.Clear();
    helper( wxS( "proj/nothing.prj" ), { wxS( "prj" ), wxS( "sch" ) }, { wxS( "pcb" ) } )->ImportFiles( 8, 12 );
    EXPECT_TRUE( m_board.m_mails.empty() );
    EXPECT_EQ( m_log.Errors(), ( std::vector<wxString>{ wxS( "Could not open gEDA / Lepton EDA project file '" )
                                                        + m_dir.File( wxS( "proj/nothing.prj" ) ) + wxS( "'." ) } ) );
}


// Feeds every prefix of a project file to the importer, from the empty file to the full text, so
// that a cut inside a section name, key or path is covered.
TEST_F( GuiImportHelper, CutProjectFilesThroughTheHelper )
{
    const std::string altium = "[Document1]\nDocumentPath=..\\l.SchLib\n[Document2]\nDocumentPath=a.SchDoc\n"
                               "[Document3]\nDocumentPath=b.PcbDoc\n";
    const std::string geda = "schematics a.sch\noutput-name g\n";
    // The sheet exists, while the library and the board named in the project do not.
    write( wxS( "src/a.SchDoc" ) );

    for( size_t length = 0; length <= altium.size(); ++length )
    {
        m_board.m_mails.clear();
        write( wxS( "src/cut.PrjPcb" ), altium.substr( 0, length ) );
        helper( wxS( "src/cut.PrjPcb" ), { wxS( "SchDoc" ) }, { wxS( "PcbDoc" ) } )->ImportFiles( 2, 6 );

        // The two library mails always come first.
        ASSERT_GE( m_board.m_mails.size(), 2u ) << length;
        EXPECT_EQ( m_board.m_mails[0].command, MAIL_ADD_LOCAL_LIB );
        EXPECT_EQ( m_board.m_mails[1].command, MAIL_ADD_LOCAL_LIB );
    }

    for( size_t length = 0; length <= geda.size(); ++length )
    {
        m_board.m_mails.clear();
        write( wxS( "src/cut.prj" ), geda.substr( 0, length ) );
        auto run = helper( wxS( "src/cut.prj" ), { wxS( "prj" ), wxS( "sch" ) }, { wxS( "pcb" ) } );
        // Any question is answered with an empty path, so a file name cut short cannot open a
        // dialog.
        run->SetLocateQuestion( []( const wxString&, const wxString&, const wxString& ) { return wxString(); } );
        run->ImportFiles( 8, 12 );
        // No board file lies in src and none is located, so at most the schematic side can be
        // sent.
        EXPECT_LE( m_board.m_mails.size(), 1u ) << length;
    }
}
