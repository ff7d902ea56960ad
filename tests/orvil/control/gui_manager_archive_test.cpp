/*
 * Drives the manager's archive, unarchive, recent-project, local-history and save-as commands
 * against real files in a test folder. Path dialogs are replaced by a callback that takes the next
 * prepared answer from a queue, so a test fills the queue in the order the command asks, runs the
 * command and then checks the recorded questions, the files on disk and the open project. Commands
 * go through the tool manager where the effect is enough, and straight to the control tool where
 * the return value matters.
 */
#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/choicdlg.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <file_history.h>
#include <local_history.h>
#include <project.h>

#include <frame/orvil_manager_menu_ids.h>
#include <tool/actions.h>
#include <tool/tool_manager.h>
#include <tools/orvil_manager_actions.h>

#include "control_fixture.h"

namespace
{
using PATH_DIALOG = ORVIL_MANAGER_FRAME::PATH_DIALOG;

/// One path dialog as it was asked.
struct ASKED_PATH
{
    PATH_DIALOG kind;
    wxString    title;
    wxString    folder;
    wxString    name;
};


/// The names of the entries of a zip file.
std::vector<std::string> archiveEntries( const wxString& aPath )
{
    std::vector<std::string> names;
    wxFFileInputStream       in( aPath );
    wxZipInputStream         zip( in );

    // GetNextEntry() hands over ownership and gives null at the end, which stops the loop. Names
    // are read in Unix form, so an entry in a subfolder compares as "sub/notes.txt".
    for( std::unique_ptr<wxZipEntry> entry( zip.GetNextEntry() ); entry; entry.reset( zip.GetNextEntry() ) )
        names.push_back( entry->GetName( wxPATH_UNIX ).utf8_string() );

    return names;
}


/// A zip file of the given (name, text) entries.
void writeArchive( const wxString& aPath, const std::vector<std::pair<std::string, std::string>>& aEntries )
{
    wxFFileOutputStream file( aPath );
    wxZipOutputStream   zip( file );

    for( const auto& [name, text] : aEntries )
    {
        zip.PutNextEntry( wxString::FromUTF8( name ) );
        zip.Write( text.data(), text.size() );
    }

    // Closing the zip stream writes the archive's directory at the end of the file, so it has to
    // happen while the file stream is still open.
    zip.Close();
    file.Close();
}


/// A manager frame with the project "motor" open; path dialogs take their answers from m_answers
/// (cancelled once they run out) and are recorded in m_askedPaths.
class GuiManagerArchive : public GuiControlFixture
{
protected:
    void SetUp() override
    {
        GuiControlFixture::SetUp();
        m_project = singleProject( wxS( "motor" ), { wxS( "orvil_sch" ) } );
        ASSERT_TRUE( m_frame->LoadProject( wxFileName( m_project ) ) );
        m_board.m_journal.clear();

        // Each question takes one answer from the front. Unpacking asks twice, so { archive,
        // target } answers first the archive and then the folder. The empty string returned for an
        // empty queue stands for a cancelled dialog.
        m_frame->SetPathQuestion(
                [this]( PATH_DIALOG aKind, const wxString& aTitle, const wxString& aFolder, const wxString& aName )
                {
                    m_askedPaths.push_back( { aKind, aTitle, aFolder, aName } );

                    if( m_answers.empty() )
                        return wxString();

                    wxString answer = m_answers.front();
                    m_answers.pop_front();
                    return answer;
                } );
    }

    void TearDown() override
    {
        // The callback captures this fixture, so it is taken off the frame before the frame is
        // torn down.
        m_frame->SetPathQuestion( nullptr );
        GuiControlFixture::TearDown();
    }

    void run( const TOOL_ACTION& aAction ) { EXPECT_TRUE( m_frame->GetToolManager()->RunAction( aAction ) ); }

    wxString file( const wxString& aRelative ) const { return m_dir.File( aRelative ); }

    wxString                 m_project;
    std::deque<wxString>     m_answers;
    std::vector<ASKED_PATH>  m_askedPaths;
};
} // namespace


TEST_F( GuiManagerArchive, ArchiveProposesTheProjectNameAndNeverPacksItself )
{
    // A file one level down shows that entries keep their path relative to the project folder.
    ASSERT_TRUE( wxFileName::Mkdir( file( wxS( "motor/sub" ) ) ) );
    ASSERT_TRUE( WriteTextFile( file( wxS( "motor/sub/notes.txt" ) ), "n" ) );

    // Cancel writes nothing.
    run( ORVIL_MANAGER_ACTIONS::archiveProject );
    // Fatal, because the following lines index the first record.
    ASSERT_EQ( m_askedPaths.size(), 1u );
    EXPECT_EQ( m_askedPaths[0].kind, PATH_DIALOG::SAVE_ARCHIVE );
    EXPECT_EQ( m_askedPaths[0].title, wxS( "Archive Project Files" ) );
    EXPECT_EQ( m_askedPaths[0].folder, file( wxS( "motor" ) ) );
    EXPECT_EQ( m_askedPaths[0].name, wxS( "motor.zip" ) );
    EXPECT_FALSE( wxFileName::FileExists( file( wxS( "motor/motor.zip" ) ) ) );

    // Written into the folder it packs, twice: the second archive holds no copy of the first.
    for( int round = 0; round < 2; ++round )
    {
        // The queue is refilled for each round, as the previous run used up its answer. In round
        // two motor.zip already exists in the folder being packed.
        m_answers = { file( wxS( "motor/motor.zip" ) ) };
        run( ORVIL_MANAGER_ACTIONS::archiveProject );
    }

    std::vector<std::string> entries = archiveEntries( file( wxS( "motor/motor.zip" ) ) );
    EXPECT_EQ( std::count( entries.begin(), entries.end(), "motor.zip" ), 0 );
    // A count of exactly 1 also rules out a file being packed twice, or entries of the first round
    // surviving in the second archive.
    EXPECT_EQ( std::count( entries.begin(), entries.end(), "motor.orvil_pro" ), 1 );
    EXPECT_EQ( std::count( entries.begin(), entries.end(), "sub/notes.txt" ), 1 );

    // The check is on the end of the name, so it covers lock files in subfolders as well.
    for( const std::string& name : entries )
        EXPECT_FALSE( wxString::FromUTF8( name ).EndsWith( wxS( ".lck" ) ) ) << name;
}


TEST_F( GuiManagerArchive, UnpackingIntoTheProjectFolderClosesTheEditorsFirst )
{
    const wxString archive = file( wxS( "extra.zip" ) );
    writeArchive( archive, { { "extra.txt", "x" } } );
    ASSERT_TRUE( wxFileName::Mkdir( file( wxS( "elsewhere" ) ) ) );
    // The link gives the project folder a second path that shares no text with the first below the
    // test folder. A comparison of path strings would take it for another folder.
    ASSERT_EQ( symlink( file( wxS( "motor" ) ).utf8_string().c_str(), file( wxS( "link" ) ).utf8_string().c_str() ), 0 );

    // An editor keeps itself open.
    m_board.m_closeAnswer = false;

    struct CASE
    {
        wxString target;
        bool     ownFolder;
    };

    // Four spellings of the project folder (plain, trailing slash, through "..", through a link)
    // and one folder that really is different. The ".." spelling passes through "elsewhere", which
    // is why that folder is made first.
    const CASE cases[] = {
        { file( wxS( "motor" ) ), true },
        { file( wxS( "motor/" ) ), true },
        { file( wxS( "elsewhere/../motor" ) ), true },
        { file( wxS( "link" ) ), true },
        { file( wxS( "elsewhere" ) ), false },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.target );
        // The journal and the questions are compared exactly, so leftovers of the previous case
        // would fail this one.
        m_board.m_journal.clear();
        m_askedPaths.clear();
        m_answers = { archive, c.target };
        run( ORVIL_MANAGER_ACTIONS::unarchiveProject );

        ASSERT_EQ( m_askedPaths.size(), 2u );
        EXPECT_EQ( m_askedPaths[0].kind, PATH_DIALOG::OPEN_ARCHIVE );
        EXPECT_EQ( m_askedPaths[0].title, wxS( "Unzip Project" ) );
        EXPECT_EQ( m_askedPaths[0].name, wxS( "motor.zip" ) );
        EXPECT_EQ( m_askedPaths[1].kind, PATH_DIALOG::TARGET_FOLDER );
        EXPECT_EQ( m_askedPaths[1].title, wxS( "Target Directory" ) );
        EXPECT_EQ( m_askedPaths[1].folder, file( wxS( "motor" ) ) );

        // For the project folder the editors are asked once to close; they refuse, and the file
        // must not appear. For "elsewhere" nobody is asked and the file is unpacked, although an
        // editor would still refuse.
        EXPECT_EQ( m_board.m_journal, c.ownFolder ? std::vector<std::string>{ "close all" }
                                                  : std::vector<std::string>{} );
        EXPECT_EQ( wxFileName::FileExists( c.target + wxS( "/extra.txt" ) ), !c.ownFolder );
    }

    // Once the editors close, the files are unpacked there.
    m_board.m_closeAnswer = true;
    m_answers = { archive, file( wxS( "motor" ) ) };
    run( ORVIL_MANAGER_ACTIONS::unarchiveProject );
    EXPECT_EQ( ReadTextFile( file( wxS( "motor/extra.txt" ) ) ), "x" );
    // The archive holds no project file, so the open project stays the same.
    EXPECT_EQ( m_frame->GetProjectFileName(), m_project );
}


TEST_F( GuiManagerArchive, OnlyAProjectFileAtTheTopIsOpened )
{
    struct CASE
    {
        std::vector<std::pair<std::string, std::string>> entries;
        const char*                                      opened; ///< relative to the target; null: none
    };

    // A project file in a subfolder is not opened, two at the top are ambiguous and open nothing,
    // and a single one at the top is opened. The opening case has to come last: the others expect
    // m_project to be still open.
    const CASE cases[] = {
        { { { "amp/amp.orvil_pro", "{}" } }, nullptr },
        { { { "a.orvil_pro", "{}" }, { "b.orvil_pro", "{}" } }, nullptr },
        { { { "amp.orvil_pro", "{}" }, { "amp.orvil_sch", "" } }, "amp.orvil_pro" },
    };

    int round = 0;

    for( const CASE& c : cases )
    {
        const wxString target = file( wxString::Format( wxS( "out%d" ), round ) );
        // The increment comes with the second use, so target and archive share a number: out0 goes
        // with in0.zip.
        const wxString archive = file( wxString::Format( wxS( "in%d.zip" ), round++ ) );
        SCOPED_TRACE( target );
        ASSERT_TRUE( wxFileName::Mkdir( target ) );
        writeArchive( archive, c.entries );

        m_answers = { archive, target };
        run( ORVIL_MANAGER_ACTIONS::unarchiveProject );

        // Unpacking does not depend on whether a project is opened afterwards; every entry must be
        // there in all three cases.
        for( const auto& [name, text] : c.entries )
            EXPECT_TRUE( wxFileName::FileExists( target + wxS( "/" ) + wxString::FromUTF8( name ) ) ) << name;

        EXPECT_EQ( m_frame->GetProjectFileName(),
                   c.opened ? target + wxS( "/" ) + wxString::FromUTF8( c.opened ) : m_project );
    }

    // A broken archive unpacks and opens nothing.
    ASSERT_TRUE( WriteTextFile( file( wxS( "broken.zip" ) ), "not a zip" ) );
    ASSERT_TRUE( wxFileName::Mkdir( file( wxS( "out9" ) ) ) );
    // The last case above has opened out2/amp.orvil_pro, so the comparison is with the project
    // open now, not with m_project.
    const wxString opened = m_frame->GetProjectFileName();
    m_answers = { file( wxS( "broken.zip" ) ), file( wxS( "out9" ) ) };
    run( ORVIL_MANAGER_ACTIONS::unarchiveProject );
    EXPECT_EQ( m_frame->GetProjectFileName(), opened );
}


TEST_F( GuiManagerArchive, RecentProjectsOpenAndClear )
{
    const wxString other = singleProject( wxS( "amp" ), {} );
    FILE_HISTORY*  history = m_frame->GetFileHistory();
    ASSERT_NE( history, nullptr );
    // Loading the fixture's project may already have left an entry, so the list is emptied to
    // start from a known state. The entry added last is the most recent, which puts "amp" first
    // and "motor" second.
    history->ClearFileHistory();
    history->AddFileToHistory( m_project );
    history->AddFileToHistory( other );

    // "motor" is already open, so a change to "amp" proves that the first entry was used.
    wxCommandEvent first( wxEVT_MENU, ID_RECENT_PROJECT_FIRST );
    m_frame->GetEventHandler()->ProcessEvent( first );
    EXPECT_EQ( m_frame->GetProjectFileName(), other );

    wxCommandEvent clear( wxEVT_MENU, ID_RECENT_PROJECT_CLEAR );
    m_frame->GetEventHandler()->ProcessEvent( clear );
    EXPECT_EQ( history->GetCount(), 0u );
}


TEST_F( GuiManagerArchive, RestoreWritesBackTheChosenSnapshot )
{
    const wxString folder = file( wxS( "motor" ) );
    LOCAL_HISTORY& history = m_board.LocalHistory();

    ASSERT_TRUE( WriteTextFile( file( wxS( "motor/notes.txt" ) ), "one" ) );
    ASSERT_TRUE( history.CommitFullProjectSnapshot( folder, wxS( "first" ) ) );
    ASSERT_TRUE( WriteTextFile( file( wxS( "motor/notes.txt" ) ), "two" ) );
    ASSERT_TRUE( history.CommitFullProjectSnapshot( folder, wxS( "second" ) ) );
    // This third text is in no snapshot yet. Restoring overwrites it, so it would be lost unless
    // the command takes a snapshot beforehand.
    ASSERT_TRUE( WriteTextFile( file( wxS( "motor/notes.txt" ) ), "three" ) );

    DIALOG_LOG            dialogs;
    std::vector<wxString> listed;
    // Stays -1 if no entry matches, which the check on pick after the run would show.
    int                   pick = -1;
    dialogs.m_onDialog = [&]( wxDialog* aDialog )
    {
        wxSingleChoiceDialog* choice = dynamic_cast<wxSingleChoiceDialog*>( aDialog );

        // Other dialogs may come up during the command; they pass through here untouched.
        if( !choice )
            return;

        // The dialog offers no access to its list, so the entries are read from the list box among
        // its direct children.
        for( unsigned i = 0; i < choice->GetChildren().size(); ++i )
        {
            if( auto* list = dynamic_cast<wxListBox*>( choice->GetChildren()[i] ) )
            {
                for( unsigned j = 0; j < list->GetCount(); ++j )
                    listed.push_back( list->GetString( j ) );
            }
        }

        for( size_t i = 0; i < listed.size(); ++i )
        {
            // Only the end of an entry is compared, since the title given to the snapshot closes
            // the line. With "second" listed before "first", pick becomes 1.
            if( listed[i].EndsWith( wxS( "first" ) ) )
                pick = static_cast<int>( i );
        }

        choice->SetSelection( pick );
    };

    run( ORVIL_MANAGER_ACTIONS::restoreLocalHistory );
    ASSERT_EQ( listed.size(), 2u );
    EXPECT_TRUE( listed[0].EndsWith( wxS( "second" ) ) ) << "newest first";
    EXPECT_EQ( pick, 1 );
    EXPECT_EQ( ReadTextFile( file( wxS( "motor/notes.txt" ) ) ), "one" );

    // What was there is kept as a snapshot of its own.
    std::vector<LOCAL_HISTORY::SNAPSHOT> snapshots = history.ListSnapshots( folder );
    // The two commits made above and at least one more taken by the restore itself.
    ASSERT_GE( snapshots.size(), 3u );
    EXPECT_TRUE( dialogs.m_messages.empty() );
}


TEST_F( GuiManagerArchive, SaveAsCopiesIntoANewFolderOnly )
{
    ASSERT_TRUE( WriteTextFile( file( wxS( "motor/notes.txt" ) ), "n" ) );
    // This file shares the project's base name, so the copy has to rename it to demo.txt, while
    // notes.txt keeps its name.
    ASSERT_TRUE( WriteTextFile( file( wxS( "motor/motor.txt" ) ), "named" ) );
    ASSERT_TRUE( wxFileName::Mkdir( file( wxS( "taken" ) ) ) );
    ASSERT_TRUE( WriteTextFile( file( wxS( "afile" ) ), "" ) );

    DIALOG_LOG dialogs;

    // An existing folder, even an empty one, or a file: nothing is copied.
    for( const wxString& existing : { file( wxS( "taken" ) ), file( wxS( "afile" ) ) } )
    {
        SCOPED_TRACE( existing );
        dialogs.m_messages.clear();
        // Cleared in each pass, so exactly one question, that of the last pass, is left for the
        // checks after the loop.
        m_askedPaths.clear();
        m_answers = { existing };
        // The handler is called directly because RunAction() would not show its return value: -1
        // for a refused or failed save, 0 for a finished one.
        EXPECT_EQ( control()->SaveProjectAs( ACTIONS::saveAs.MakeEvent() ), -1 );
        // The answer is treated as a folder, so the message ends the path with a slash even when
        // the existing item is the plain file "afile".
        EXPECT_EQ( dialogs.m_messages, std::vector<wxString>{ wxString::Format( wxS( "'%s/' already exists." ),
                                                                                 existing ) } );
        EXPECT_EQ( m_frame->GetProjectFileName(), m_project );
    }

    wxArrayString none;
    // Hidden files are included so that a leftover dot file would be noticed too.
    EXPECT_EQ( wxDir::GetAllFiles( file( wxS( "taken" ) ), &none, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN ), 0u );

    // The dialog starts beside the project, not in it; it asks for a folder.
    ASSERT_EQ( m_askedPaths.size(), 1u );
    EXPECT_EQ( m_askedPaths[0].kind, PATH_DIALOG::SAVE_PROJECT_TO );
    EXPECT_EQ( m_askedPaths[0].title, wxS( "Save Project To" ) );
    EXPECT_EQ( m_askedPaths[0].folder, m_dir.Path() );

    // Missing parents are not made.
    dialogs.m_messages.clear();
    m_answers = { file( wxS( "no/such/demo" ) ) };
    EXPECT_EQ( control()->SaveProjectAs( ACTIONS::saveAs.MakeEvent() ), -1 );
    EXPECT_EQ( dialogs.m_messages,
               std::vector<wxString>{ wxString::Format( wxS( "Folder '%s' could not be created.\n\nPlease make sure you "
                                                             "have sufficient permissions." ),
                                                        file( wxS( "no/such/demo" ) ) ) } );
    // Looks at the topmost missing folder, so a partly made path would also fail.
    EXPECT_FALSE( wxFileName::Exists( file( wxS( "no" ) ) ) );

    dialogs.m_messages.clear();
    m_answers = { file( wxS( "demo" ) ) };
    EXPECT_EQ( control()->SaveProjectAs( ACTIONS::saveAs.MakeEvent() ), 0 );
    // A successful save also switches the frame to the copy, whose folder and project file both
    // carry the new name.
    EXPECT_EQ( m_frame->GetProjectFileName(), file( wxS( "demo/demo.orvil_pro" ) ) );
    EXPECT_TRUE( wxFileName::FileExists( file( wxS( "demo/demo.orvil_pro" ) ) ) );
    EXPECT_EQ( ReadTextFile( file( wxS( "demo/notes.txt" ) ) ), "n" );
    EXPECT_EQ( ReadTextFile( file( wxS( "demo/demo.txt" ) ) ), "named" );
    EXPECT_FALSE( wxFileName::FileExists( file( wxS( "demo/motor.orvil_pro" ) ) ) );
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE( dialogs.m_messages.empty() ) << dialogs.m_messages.front();

    // The old project is left as it was.
    EXPECT_TRUE( wxFileName::FileExists( m_project ) );
    EXPECT_EQ( ReadTextFile( file( wxS( "motor/motor.txt" ) ) ), "named" );
}


TEST_F( GuiManagerArchive, SaveAsBelowTheProjectDoesNotCopyItself )
{
    ASSERT_TRUE( WriteTextFile( file( wxS( "motor/notes.txt" ) ), "n" ) );

    // The target lies inside the folder being copied. A copy that walks the source while writing
    // would meet its own output and go on into motor/copy/copy.
    m_answers = { file( wxS( "motor/copy" ) ) };
    EXPECT_EQ( control()->SaveProjectAs( ACTIONS::saveAs.MakeEvent() ), 0 );
    EXPECT_EQ( m_frame->GetProjectFileName(), file( wxS( "motor/copy/copy.orvil_pro" ) ) );
    EXPECT_EQ( ReadTextFile( file( wxS( "motor/copy/notes.txt" ) ) ), "n" );
    EXPECT_FALSE( wxFileName::Exists( file( wxS( "motor/copy/copy" ) ) ) );
}
