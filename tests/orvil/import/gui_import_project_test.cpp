/*
 * Drives the project import commands of the manager frame and checks what they ask, create on disk
 * and send to the editors. The fixture gives the frame a recording switchboard and replaces its
 * file and folder choosers with a callback that answers from m_chosenFile and m_destinations. A
 * test writes source files under m_dir, sets those answers, sends a menu command and then examines
 * the questions, mails and folders that resulted. Message boxes are answered by a hook object,
 * which has to exist before the command runs.
 */
#include <deque>
#include <fnmatch.h>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/richmsgdlg.h>
#include <wx/treectrl.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <mail_type.h>
#include <qodialog.h>

#include <frame/orvil_manager_menu_ids.h>
#include <tree/project_tree_pane.h>

#include "../log_capture.h"
#include "import_switchboard.h"

namespace
{
/// Answers message boxes from a queue (wxID_OK when it is empty), ticking the do-not-show box
/// of a question when asked to, and records what they said.
class IMPORT_BOX_HOOK : public wxModalDialogHook
{
public:
    // The hook works for exactly as long as the object lives, so one made inside a block answers
    // only the boxes that open before the block ends.
    IMPORT_BOX_HOOK() { Register(); }
    ~IMPORT_BOX_HOOK() override { Unregister(); }

    // The texts are copied out of the dialog, because the dialog belongs to the command and is
    // usually gone by the time a test looks.
    struct BOX
    {
        wxString message;
        wxString extended;
        wxString caption;
        // True only for a rich message dialog that has text for its check box; a plain message
        // dialog gives false.
        bool     checkBox;
    };

    // Used up from the front, one per message box. With { wxID_CANCEL } the first box is cancelled
    // and a second one gets wxID_OK.
    std::deque<int>  m_answers;
    // Stays in force for every box that has a check box until a test resets it.
    bool             m_tick = false;
    std::vector<BOX> m_boxes;

protected:
    // wxWidgets calls this before it shows a modal dialog. Any result other than wxID_NONE becomes
    // the result of ShowModal() and the dialog never opens, so m_answers must not hold wxID_NONE
    // or the test would wait for a user.
    int Enter( wxDialog* aDialog ) override
    {
        auto* box = dynamic_cast<wxMessageDialogBase*>( aDialog );

        // Other dialogs are cancelled without being recorded and without using up an answer, so
        // the size of m_boxes counts message boxes only.
        if( !box )
            return wxID_CANCEL;

        auto* rich = dynamic_cast<wxRichMessageDialog*>( aDialog );
        bool  hasBox = rich && !rich->GetCheckBoxText().IsEmpty();

        // ShowCheckBox() sets label and state together, so the label is passed back unchanged. The
        // state set here is what the caller reads afterwards, since the dialog itself is never
        // shown.
        if( rich && hasBox && m_tick )
            rich->ShowCheckBox( rich->GetCheckBoxText(), true );

        m_boxes.push_back( { box->GetMessage(), box->GetExtendedMessage(), box->GetCaption(), hasBox } );

        if( m_answers.empty() )
            return wxID_OK;

        int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    void Exit( wxDialog* ) override {}
};


// Compared as a whole, so the two spaces between the sentences and the blank line count as well.
const wxString IMPORT_NOT_EMPTY_TEXT =
        wxS( "The selected directory is not empty.  We recommend you create projects in their own clean "
             "directory.\n\nDo you want to create a new empty directory for the project?" );
} // namespace


// A test has to set m_chosenFile and m_destinations before it calls command(), because the
// choosers are answered while the command runs.
class GuiImportProject : public GuiOpenFixture
{
protected:
    void SetUp() override
    {
        // Made before the base class sets up and released after it has torn down, so that the
        // capture spans both.
        m_log = std::make_unique<LOG_CAPTURE>();
        GuiOpenFixture::SetUp();
        m_frame->SetQoway( &m_board );
        // A remembered answer would suppress a question in a later test, as the ticked Yes in
        // DestinationLoop does on purpose. It is therefore cleared here and again in TearDown().
        QODIALOG::ClearDoNotShowAgainDialogs();

        m_frame->SetImportQuestion(
                [this]( ORVIL_MANAGER_FRAME::IMPORT_DIALOG aKind, const wxString& aTitle, const wxString& aFolder,
                        const wxString& aWildcard )
                {
                    // Recorded before it is answered, so m_asked also holds the choosers that get
                    // cancelled.
                    m_asked.push_back( { aKind, aTitle, aFolder, aWildcard } );

                    // The file is not used up: each command in a test gets the same one until the
                    // test changes m_chosenFile.
                    if( aKind == ORVIL_MANAGER_FRAME::IMPORT_DIALOG::FOREIGN_FILE )
                        return m_chosenFile;

                    // Destinations are handed out once each, which lets a test steer a chooser
                    // that comes back, one answer per round.
                    if( aKind == ORVIL_MANAGER_FRAME::IMPORT_DIALOG::DESTINATION && !m_destinations.empty() )
                    {
                        wxString next = m_destinations.front();
                        m_destinations.pop_front();
                        return next;
                    }

                    // An empty string is the cancelled chooser. Returning it when the queue has
                    // run out also ends an import that keeps asking for a destination.
                    return wxString();
                } );
    }

    void TearDown() override
    {
        QODIALOG::ClearDoNotShowAgainDialogs();
        // The frame has to let go of m_board before the editors of m_board are destroyed and
        // before the base class tears down, so that neither step runs with the frame still
        // pointing at it.
        m_frame->SetQoway( &m_switchboard );
        m_board.DestroyEditors();
        GuiOpenFixture::TearDown();
        m_log.reset();
    }

    // Missing parent folders are made first, so "pads/plain.asc" works in an empty m_dir. A failed
    // assertion leaves only this helper: the failure is recorded and the calling test goes on.
    void write( const wxString& aRelative, const std::string& aText = "x" )
    {
        wxFileName name( m_dir.File( aRelative ) );
        ASSERT_TRUE( wxFileName::Mkdir( name.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
        ASSERT_TRUE( WriteTextFile( name.GetFullPath(), aText ) );
    }

    // ProcessEvent() runs the handler before it returns, so a test can check the outcome on the
    // next line.
    void command( int aId )
    {
        wxCommandEvent event( wxEVT_MENU, aId );
        m_frame->GetEventHandler()->ProcessEvent( event );
    }

    /// The number of destination choosers shown so far.
    int destinationsAsked() const
    {
        // Each comparison adds 0 or 1, which leaves the file choosers out of the count.
        int count = 0;

        for( const ASKED& asked : m_asked )
            count += asked.kind == ORVIL_MANAGER_FRAME::IMPORT_DIALOG::DESTINATION;

        return count;
    }

    /// Paths of every item of the project tree.
    std::set<wxString> treePaths() const
    {
        std::set<wxString> paths;
        PROJECT_TREE_PANE* pane = m_frame->GetProjectTreePane();
        wxTreeCtrl*        tree = pane->GetTreeCtrl();

        // A folder read off the GUI thread may still be on its way.
        pane->FinishPendingFolders();

        // A std::function, because the lambda has to call itself by name for the levels below.
        std::function<void( const wxTreeItemId& )> walk = [&]( const wxTreeItemId& aItem )
        {
            paths.insert( pane->GetItemPath( aItem ) );
            // The cookie holds the position among the children of one item. Each level needs its
            // own, or the walk through a sub-folder would disturb the walk through its parent.
            wxTreeItemIdValue cookie;

            for( wxTreeItemId child = tree->GetFirstChild( aItem, cookie ); child.IsOk();
                 child = tree->GetNextChild( aItem, cookie ) )
            {
                walk( child );
            }
        };

        // A tree without items has no valid root and gives an empty set.
        if( tree->GetRootItem().IsOk() )
            walk( tree->GetRootItem() );

        return paths;
    }

    // One call of the chooser callback with the arguments the frame passed. The entries keep the
    // order of the calls, so after a clear the first one is the file chooser of the next command.
    struct ASKED
    {
        ORVIL_MANAGER_FRAME::IMPORT_DIALOG kind;
        wxString                           title;
        wxString                           folder;
        wxString                           wildcard;
    };

    IMPORT_SWITCHBOARD           m_board;
    std::unique_ptr<LOG_CAPTURE> m_log;
    // Empty means that the user cancels the file chooser.
    wxString                     m_chosenFile;
    // Taken from the front; an empty queue cancels the destination chooser.
    std::deque<wxString>         m_destinations;
    std::vector<ASKED>           m_asked;
};


// Runs the import commands one after another in the same frame, so from the second case on the
// project of the previous import is still open when the command starts.
TEST_F( GuiImportProject, EachCommandNamesItsFormat )
{
    // The extensions of the two PADS files do not tell which is which: the .asc holds the board
    // header and is expected at frame 8, the .txt holds the schematic header and is expected at
    // frame 0.
    const std::string padsBoard = "!PADS-POWERPCB-V9.0-MILS! DESIGN\n";
    const std::string padsLogic = "*PADS-LOGIC-V9.0-MIL*\n";

    struct CASE
    {
        int                                           id;
        const char*                                   title;
        // Extensions without the dot that the wildcard of the file chooser has to accept.
        std::vector<const char*>                      admitted;
        // Path below m_dir and content. The EasyEDA Pro case leaves this empty, because its input
        // is a real zip archive that the loop builds.
        std::vector<std::pair<wxString, std::string>> files;
        wxString                                      chosen;
        // {src} stands for the folder of the chosen file and {dest} for the destination. Only the
        // start of a payload is compared, so whatever follows the given text is not checked.
        std::vector<std::pair<int, std::string>>      mails; ///< frame and payload start, in order
    };

    // The paths show which file an editor is told to read: the CADSTAR, Eagle, EasyEDA and PADS
    // files are named in the destination folder, the Altium board and the gEDA schematic in the
    // source folder.
    const CASE cases[] = {
        { MENU_IMPORT_ALTIUM, "Import Altium Project Files", { "PrjPcb" },
          { { "alt/a.PrjPcb", "[Document1]\nDocumentPath=a.SchDoc\n[Document2]\nDocumentPath=a.CMPcbDoc\n" } },
          "alt/a.PrjPcb",
          { { 0, "{src}\n" }, { 8, "{src}\n" }, { 0, "2\n\nproject_file" }, { 8, "4\n{src}/a.CMPcbDoc\n" } } },
        { MENU_IMPORT_CADSTAR, "Import CADSTAR Archive Project Files", { "csa", "cpa" },
          { { "cad/c.csa", "s" }, { "cad/c.cpa", "b" } }, "cad/c.csa",
          { { 0, "3\n{dest}/c.csa" }, { 8, "7\n{dest}/c.cpa" } } },
        { MENU_IMPORT_EAGLE, "Import Eagle Project Files", { "sch", "brd" },
          { { "eag/e.sch", "s" }, { "eag/e.brd", "b" } }, "eag/e.sch",
          { { 0, "5\n{dest}/e.sch" }, { 8, "8\n{dest}/e.brd" } } },
        { MENU_IMPORT_EASYEDA_STD, "Import EasyEDA Std Backup", { "json", "zip" }, { { "std/s.json", "{}" } },
          "std/s.json", { { 0, "6\n{dest}/s.json" }, { 8, "9\n{dest}/s.json" } } },
        { MENU_IMPORT_EASYEDA_PRO, "Import EasyEDA Pro Project", { "epro", "zip" }, {}, "pro/p.epro",
          { { 0, "7\n{dest}/p.epro\npcb_id\nP1" }, { 8, "10\n{dest}/p.epro\npcb_id\nP1" } } },
        { MENU_IMPORT_PADS, "Import PADS Project Files", { "asc", "txt" },
          { { "pads/board.asc", padsBoard }, { "pads/board.txt", padsLogic } }, "pads/board.asc",
          { { 0, "11\n{dest}/board.txt" }, { 8, "17\n{dest}/board.asc" } } },
        { MENU_IMPORT_GEDA, "Import gEDA / Lepton EDA Project Files", { "prj", "sch", "pcb" },
          { { "geda/g.sch", "s" }, { "geda/g.pcb", "b" } }, "geda/g.sch",
          { { 0, "8\n{src}/g.sch\nsym_search_paths" }, { 8, "12\n{dest}/g.pcb\nsym_search_paths" } } },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.title );

        for( const auto& [file, text] : c.files )
            write( file, text );

        if( c.id == MENU_IMPORT_EASYEDA_PRO )
        {
            ASSERT_TRUE( wxFileName::Mkdir( m_dir.File( wxS( "pro" ) ) ) );
            wxFFileOutputStream file( m_dir.File( wxS( "pro/p.epro" ) ) );
            wxZipOutputStream   zip( file );
            zip.PutNextEntry( wxS( "project.json" ) );
            // The one board links PCB P1 to schematic S1, and this is where the "pcb_id\nP1" in
            // the expected mails comes from.
            std::string json = R"({"schematics":{"S1":{}},"boards":{"B":{"pcb":"P1","schematic":"S1"}},"pcbs":{}})";
            zip.Write( json.data(), json.size() );
            // Close() writes the directory at the end of the archive, without which it could not
            // be read. Both streams leave their scope before the command runs.
            zip.Close();
        }

        wxFileName input( m_dir.File( c.chosen ) );
        // Name and extension are joined, so "cad/c.csa" gives "out_ccsa". The result differs for
        // each case, and a folder that does not exist yet brings no question, which matters as no
        // box hook is active here.
        wxString   dest = m_dir.File( wxS( "out_" ) + input.GetName() + input.GetExt() );
        m_chosenFile = input.GetFullPath();
        // A single answer: if the chooser came back, it would be cancelled and the check for the
        // project file would fail.
        m_destinations = { dest };
        m_asked.clear();
        m_board.m_mails.clear();

        command( c.id );

        ASSERT_FALSE( m_asked.empty() );
        EXPECT_EQ( m_asked[0].title, wxString( c.title ) );

        // The wildcard admits each extension in any letter case.
        wxString patterns = m_asked[0].wildcard.AfterFirst( '|' );

        for( const char* ext : c.admitted )
        {
            // For "PrjPcb" the names tried are f.PrjPcb, F.PRJPCB and f.prjpcb.
            for( wxString name : { wxString( "f." ) + ext, ( wxString( "f." ) + ext ).Upper(),
                                   ( wxString( "f." ) + ext ).Lower() } )
            {
                bool matched = false;

                // fnmatch() without flags minds the case, so a plain "*.csa" would not match
                // "F.CSA"; the pattern itself has to allow for both. The '\0' turns off the escape
                // character of wxSplit().
                for( const wxString& pattern : wxSplit( patterns, ';', '\0' ) )
                    matched |= fnmatch( pattern.utf8_str(), name.utf8_str(), 0 ) == 0;

                EXPECT_TRUE( matched ) << name << " in " << m_asked[0].wildcard;
            }
        }

        EXPECT_TRUE( wxFileName::FileExists( dest + wxS( "/" ) + input.GetName() + wxS( ".orvil_pro" ) ) );
        EXPECT_TRUE( m_frame->IsProjectActive() );

        // Stops the test on a difference, because the loop below uses the same index for both
        // lists.
        ASSERT_EQ( m_board.m_mails.size(), c.mails.size() );

        for( size_t i = 0; i < c.mails.size(); ++i )
        {
            std::string start = c.mails[i].second;

            // Replaces one occurrence of each placeholder, which is enough as no expected text
            // holds the same one twice.
            for( const auto& [key, value] : { std::pair<std::string, std::string>{ "{src}", input.GetPath().utf8_string() },
                                              std::pair<std::string, std::string>{ "{dest}", dest.utf8_string() } } )
            {
                if( size_t at = start.find( key ); at != std::string::npos )
                    start.replace( at, key.size(), value );
            }

            EXPECT_EQ( m_board.m_mails[i].frame, c.mails[i].first ) << i;
            EXPECT_EQ( m_board.m_mails[i].payload.substr( 0, start.size() ), start ) << m_board.m_mails[i];
        }
    }
}


// A file that is not recognised ends the import before a destination is asked for and before the
// open project is closed.
TEST_F( GuiImportProject, PadsFileWithoutHeaderChangesNothing )
{
    wxString open = project( wxS( "open/open.orvil_pro" ) );
    ASSERT_TRUE( m_frame->LoadProject( open ) );
    m_switchboard.m_journal.clear();
    // Emptied after the project was loaded, so that an entry found later can only come from the
    // import.
    m_board.m_journal.clear();

    // The text that resembles a header stands on the second line and carries no version, and the
    // file is refused.
    write( wxS( "pads/plain.asc" ), "just text\n*PADS-LOGIC*\n" );
    m_chosenFile = m_dir.File( wxS( "pads/plain.asc" ) );

    IMPORT_BOX_HOOK boxes;
    command( MENU_IMPORT_PADS );

    ASSERT_EQ( boxes.m_boxes.size(), 1u );
    EXPECT_EQ( boxes.m_boxes[0].message, wxS( "The selected file does not appear to be a PADS ASCII schematic or PCB." ) );
    EXPECT_TRUE( m_board.m_journal.empty() ) << "nothing was closed";
    EXPECT_EQ( m_frame->GetProjectFileName(), open );
    EXPECT_TRUE( m_frame->IsProjectActive() );
    EXPECT_EQ( destinationsAsked(), 0 );
    EXPECT_TRUE( m_board.m_mails.empty() );
}


// The blocks build on each other and must keep their order: "hidden" gains amp_1, then amp_2, then
// amp_3, because each import finds the earlier folders taken.
TEST_F( GuiImportProject, DestinationLoop )
{
    write( wxS( "src/amp.csa" ), "s" );
    m_chosenFile = m_dir.File( wxS( "src/amp.csa" ) );

    // Only sub-folders: used without a question.
    ASSERT_TRUE( wxFileName::Mkdir( m_dir.File( wxS( "subs/inner" ) ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
    {
        IMPORT_BOX_HOOK boxes;
        m_destinations = { m_dir.File( wxS( "subs" ) ) };
        command( MENU_IMPORT_CADSTAR );
        EXPECT_TRUE( boxes.m_boxes.empty() );
        EXPECT_TRUE( wxFileName::FileExists( m_dir.File( wxS( "subs/amp.orvil_pro" ) ) ) );
    }

    // One hidden file brings the question; Yes where "amp" exists gives amp_1 with amp.orvil_pro.
    write( wxS( "hidden/.keep" ), "" );
    // Takes the plain name, so that the new folder has to be numbered.
    ASSERT_TRUE( wxFileName::Mkdir( m_dir.File( wxS( "hidden/amp" ) ) ) );
    {
        IMPORT_BOX_HOOK boxes;
        boxes.m_answers = { wxID_YES };
        m_destinations = { m_dir.File( wxS( "hidden" ) ) };
        command( MENU_IMPORT_CADSTAR );

        ASSERT_EQ( boxes.m_boxes.size(), 1u );
        EXPECT_EQ( boxes.m_boxes[0].message, IMPORT_NOT_EMPTY_TEXT );
        EXPECT_EQ( boxes.m_boxes[0].caption, wxS( "Confirmation" ) );
        EXPECT_TRUE( boxes.m_boxes[0].checkBox );
        // Only the folder gets the number; the project file keeps the name of the imported file.
        EXPECT_TRUE( wxFileName::FileExists( m_dir.File( wxS( "hidden/amp_1/amp.orvil_pro" ) ) ) );
        EXPECT_EQ( m_frame->GetProjectFileName(), m_dir.File( wxS( "hidden/amp_1/amp.orvil_pro" ) ) );
    }

    // No: straight into the chosen folder, beside what is there.
    {
        IMPORT_BOX_HOOK boxes;
        boxes.m_answers = { wxID_NO };
        m_destinations = { m_dir.File( wxS( "hidden" ) ) };
        command( MENU_IMPORT_CADSTAR );
        EXPECT_TRUE( wxFileName::FileExists( m_dir.File( wxS( "hidden/amp.orvil_pro" ) ) ) );
        EXPECT_TRUE( wxFileName::FileExists( m_dir.File( wxS( "hidden/.keep" ) ) ) );
    }

    // Cancel brings the chooser back; a folder two levels down cannot be made and does too.
    {
        IMPORT_BOX_HOOK boxes;
        // Meant for the question about "hidden". The message about "deep/er" finds the queue empty
        // and gets wxID_OK.
        boxes.m_answers = { wxID_CANCEL };
        // The count of destination choosers below is for this command alone.
        m_asked.clear();
        // One answer per round: "hidden" is cancelled at the question, "deep/er" fails because its
        // parent "deep" is missing, and "fresh" is accepted.
        m_destinations = { m_dir.File( wxS( "hidden" ) ), m_dir.File( wxS( "deep/er" ) ), m_dir.File( wxS( "fresh" ) ) };
        command( MENU_IMPORT_CADSTAR );

        EXPECT_EQ( destinationsAsked(), 3 );
        ASSERT_EQ( boxes.m_boxes.size(), 2u );
        EXPECT_EQ( boxes.m_boxes[1].message,
                   wxString::Format( wxS( "Folder '%s' could not be created.\n\nMake sure you have write permissions "
                                          "and try again." ),
                                     m_dir.File( wxS( "deep/er" ) ) ) );
        EXPECT_FALSE( wxFileName::DirExists( m_dir.File( wxS( "deep" ) ) ) );
        EXPECT_TRUE( wxFileName::FileExists( m_dir.File( wxS( "fresh/amp.orvil_pro" ) ) ) );
    }

    // A ticked Yes is remembered: the next import into a full folder asks nothing.
    {
        IMPORT_BOX_HOOK boxes;
        boxes.m_answers = { wxID_YES };
        boxes.m_tick = true;
        m_destinations = { m_dir.File( wxS( "hidden" ) ) };
        command( MENU_IMPORT_CADSTAR );
        EXPECT_EQ( boxes.m_boxes.size(), 1u );
        EXPECT_TRUE( wxFileName::FileExists( m_dir.File( wxS( "hidden/amp_2/amp.orvil_pro" ) ) ) );
    }
    {
        IMPORT_BOX_HOOK boxes;
        // No answer is queued, so an unexpected question would show up in m_boxes. The new amp_3
        // proves that the remembered Yes is acted on and not just that the question is skipped.
        m_destinations = { m_dir.File( wxS( "hidden" ) ) };
        command( MENU_IMPORT_CADSTAR );
        EXPECT_TRUE( boxes.m_boxes.empty() );
        EXPECT_TRUE( wxFileName::FileExists( m_dir.File( wxS( "hidden/amp_3/amp.orvil_pro" ) ) ) );
    }
}


TEST_F( GuiImportProject, NamesFoldersTreeAndActiveProject )
{
    wxString open = project( wxS( "last/last.orvil_pro" ) );
    ASSERT_TRUE( m_frame->LoadProject( open ) );

    // The name has a dot of its own: only the last extension is replaced, which gives
    // board.rev.orvil_pro and not board.orvil_pro.
    write( wxS( "alt/board.rev.PrjPcb" ), "[Document1]\nDocumentPath=main.SchDoc\n" );
    m_chosenFile = m_dir.File( wxS( "alt/board.rev.PrjPcb" ) );
    m_destinations = { m_dir.File( wxS( "target" ) ) };

    // The schematic editor writes its result while it handles the import.
    m_board.m_onMail = [&]( const IMPORT_MAIL& aMail )
    {
        // Other mails are passed over. The file comes into being during the import, so the tree
        // can list it only if it is read again after that.
        if( aMail.command == MAIL_IMPORT_FILE )
            WriteTextFile( m_dir.File( wxS( "target/board.rev.orvil_sch" ) ), "(schematic)" );
    };

    command( MENU_IMPORT_ALTIUM );

    ASSERT_GE( m_asked.size(), 2u );
    // The file chooser starts in the folder of the open project, while the destination chooser
    // starts in the folder of the file just chosen.
    EXPECT_EQ( m_asked[0].folder, m_dir.File( wxS( "last/" ) ) );
    EXPECT_EQ( m_asked[1].kind, ORVIL_MANAGER_FRAME::IMPORT_DIALOG::DESTINATION );
    EXPECT_EQ( m_asked[1].title, wxS( "Orvil Project Destination" ) );
    EXPECT_EQ( m_asked[1].folder, m_dir.File( wxS( "alt" ) ) );

    wxString made = m_dir.File( wxS( "target/board.rev.orvil_pro" ) );
    EXPECT_EQ( m_frame->GetProjectFileName(), made );
    EXPECT_TRUE( m_frame->IsProjectActive() );
    EXPECT_TRUE( treePaths().count( m_dir.File( wxS( "target/board.rev.orvil_sch" ) ) ) ) << "the tree was rebuilt";
}


TEST_F( GuiImportProject, RefusalsAndCancelling )
{
    wxString open = project( wxS( "open/open.orvil_pro" ) );
    ASSERT_TRUE( m_frame->LoadProject( open ) );
    write( wxS( "src/amp.csa" ), "s" );
    m_chosenFile = m_dir.File( wxS( "src/amp.csa" ) );

    // An editor refuses to close once the destination is chosen: the old project stays, and
    // the folder made for the import goes again.
    m_board.m_closeAnswer = false;
    m_destinations = { m_dir.File( wxS( "never" ) ) };
    command( MENU_IMPORT_CADSTAR );
    EXPECT_EQ( m_frame->GetProjectFileName(), open );
    EXPECT_TRUE( m_frame->IsProjectActive() );
    EXPECT_EQ( destinationsAsked(), 1 );
    EXPECT_FALSE( wxFileName::DirExists( m_dir.File( wxS( "never" ) ) ) );

    // Cancelling the destination keeps the open project: it closes only once a destination is
    // chosen.
    m_board.m_closeAnswer = true;
    m_board.m_journal.clear();
    // With no destination queued, the chooser is cancelled.
    m_destinations.clear();
    command( MENU_IMPORT_CADSTAR );
    // Counts both commands so far, as m_asked has not been cleared: one chooser for the refused
    // import and one for this one.
    EXPECT_EQ( destinationsAsked(), 2 );
    EXPECT_TRUE( m_frame->IsProjectActive() );
    EXPECT_EQ( m_frame->GetProjectFileName(), open );
    EXPECT_TRUE( m_board.m_journal.empty() ) << "nothing was closed";
    EXPECT_FALSE( wxFileName::DirExists( m_dir.File( wxS( "never" ) ) ) );
    // The mails are not cleared in this test either, so this covers the refused import too.
    EXPECT_TRUE( m_board.m_mails.empty() );

    // The file chooser cancelled: nothing at all.
    ASSERT_TRUE( m_frame->LoadProject( open ) );
    m_chosenFile.clear();
    m_asked.clear();
    command( MENU_IMPORT_CADSTAR );
    // Just the file chooser; no destination is asked for without a file.
    EXPECT_EQ( m_asked.size(), 1u );
    EXPECT_EQ( m_frame->GetProjectFileName(), open );
}


TEST_F( GuiImportProject, FailuresAreReportedNotMarkedActive )
{
    write( wxS( "src/amp.csa" ), "s" );
    m_chosenFile = m_dir.File( wxS( "src/amp.csa" ) );

    // The project file's place is taken by a folder: it cannot be made.
    ASSERT_TRUE( wxFileName::Mkdir( m_dir.File( wxS( "taken/amp.orvil_pro" ) ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
    {
        IMPORT_BOX_HOOK boxes;
        // "taken" holds nothing but a sub-folder, so it counts as empty and the import goes on to
        // the project file without a question.
        m_destinations = { m_dir.File( wxS( "taken" ) ) };
        command( MENU_IMPORT_CADSTAR );

        // Guards the call of back() below.
        ASSERT_FALSE( boxes.m_boxes.empty() );
        EXPECT_EQ( boxes.m_boxes.back().message, wxString::Format( wxS( "Project file '%s' could not be created." ),
                                                                  m_dir.File( wxS( "taken/amp.orvil_pro" ) ) ) );
        EXPECT_FALSE( m_frame->IsProjectActive() );
        EXPECT_TRUE( m_board.m_mails.empty() );
    }

    // A broken EasyEDA Pro archive and a library archive: the reader's message, before anything
    // closes or is made.
    wxString open = project( wxS( "open/open.orvil_pro" ) );
    ASSERT_TRUE( m_frame->LoadProject( open ) );
    // Starts with the signature of a zip entry and breaks off right after it.
    write( wxS( "pro/broken.epro" ), "PK\x03\x04 cut" );
    {
        wxFFileOutputStream file( m_dir.File( wxS( "pro/lib.epro" ) ) );
        wxZipOutputStream   zip( file );
        // A complete archive, but one without the project.json that the successful EasyEDA Pro
        // import contains.
        zip.PutNextEntry( wxS( "device.json" ) );
        zip.Write( "{}", 2 );
        zip.Close();
    }

    for( const wxString& name : { wxString( wxS( "broken.epro" ) ), wxString( wxS( "lib.epro" ) ) } )
    {
        SCOPED_TRACE( name );
        IMPORT_BOX_HOOK boxes;
        m_board.m_journal.clear();
        m_asked.clear();
        m_chosenFile = m_dir.File( wxS( "pro/" ) + name );
        // Queued although it should stay unused: if the import got as far as asking,
        // destinationsAsked() and the "proout" folder would show it.
        m_destinations = { m_dir.File( wxS( "proout" ) ) };
        command( MENU_IMPORT_EASYEDA_PRO );

        ASSERT_EQ( boxes.m_boxes.size(), 1u );
        EXPECT_TRUE( boxes.m_boxes[0].message.Contains( m_chosenFile ) ) << boxes.m_boxes[0].message;
        EXPECT_TRUE( m_board.m_journal.empty() );
        EXPECT_EQ( destinationsAsked(), 0 );
        EXPECT_EQ( m_frame->GetProjectFileName(), open );
        EXPECT_FALSE( wxFileName::DirExists( m_dir.File( wxS( "proout" ) ) ) );
    }
}
