/*
 * Drives the dialog that manages the boards of a multi-board project, on real files in a temporary
 * folder. The fixture loads a container project into the frame and builds the dialog over that
 * project's file object, so tests can compare the list, the records in memory and the file on
 * disk. Buttons are clicked by sending events straight to them, and a modal hook answers the boxes
 * that would otherwise wait for a user. Tests that make saving fail undo the cause before checking
 * results.
 */
#include <deque>
#include <functional>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <pgm_base.h>
#include <project.h>
#include <project_file.h>

#include <dialogs/dialog_multi_board_setup.h>

#include "../log_capture.h"
#include "../open/open_fixture.h"

namespace
{
/// Answers message boxes from a queue (OK when empty) and text entries with m_text, recording
/// the boxes' captions and messages.
class MBS_HOOK : public wxModalDialogHook
{
public:
    // wxWidgets consults the hook from here until the destructor, so a test's dialogs are answered
    // just while its hook object is in scope.
    MBS_HOOK() { Register(); }
    ~MBS_HOOK() override { Unregister(); }

    std::deque<int>                           m_answers;
    wxString                                  m_text;
    std::vector<std::pair<wxString, wxString>> m_boxes; ///< caption, message
    int                                       m_entries = 0;
    bool                                      m_passThrough = false; ///< the setup dialog itself shows

protected:
    // A result other than wxID_NONE keeps the dialog from showing and becomes what its ShowModal
    // returns. Text entries are filled in and accepted, and message boxes are recorded before they
    // are answered.
    int Enter( wxDialog* aDialog ) override
    {
        if( auto* entry = dynamic_cast<wxTextEntryDialog*>( aDialog ) )
        {
            ++m_entries;
            entry->SetValue( m_text );
            return wxID_OK;
        }

        if( auto* box = dynamic_cast<wxMessageDialogBase*>( aDialog ) )
        {
            m_boxes.emplace_back( box->GetCaption(), box->GetMessage() );

            if( m_answers.empty() )
                return wxID_OK;

            // Answers are used in the order the boxes appear, so queue one for each box that needs
            // something other than OK.
            int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        }

        // Dialogs of other kinds are cancelled, so an unexpected one cannot block the test.
        // wxID_NONE lets the setup dialog run its real modal loop when a test asks for that.
        return m_passThrough && dynamic_cast<DIALOG_MULTI_BOARD_SETUP*>( aDialog ) ? wxID_NONE : wxID_CANCEL;
    }

    void Exit( wxDialog* ) override {}
};
} // namespace


class GuiMultiBoardSetup : public GuiOpenFixture
{
protected:
    void SetUp() override
    {
        // Created before the base fixture starts and released after it ends, so messages logged
        // during both are captured too.
        m_log = std::make_unique<LOG_CAPTURE>();
        GuiOpenFixture::SetUp();
        m_containerFile = project( wxS( "mb/main.orvil_pro" ), "{\"multi_board\":{\"container\":true}}\n" );
        ASSERT_TRUE( m_frame->LoadProject( wxFileName( m_containerFile ) ) );
        // The dialog gets a pointer to the same project file object that container() returns, so
        // records changed by either side are seen by the other.
        m_dialog = std::make_unique<DIALOG_MULTI_BOARD_SETUP>( m_frame.get(), &container(),
                                                               wxFileName( m_containerFile ) );
    }

    void TearDown() override
    {
        // The dialog has the frame as parent and points into its project, so it must go before the
        // base fixture takes those down.
        m_dialog.reset();
        GuiOpenFixture::TearDown();
        m_log.reset();
    }

    PROJECT_FILE& container() { return m_frame->Prj().GetProjectFile(); }

    // Makes missing parent folders first, so tests can name nested files directly. The default
    // text serves files whose content does not matter.
    void write( const wxString& aRelative, const std::string& aText = "x" )
    {
        wxFileName name( m_dir.File( aRelative ) );
        ASSERT_TRUE( wxFileName::Mkdir( name.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
        ASSERT_TRUE( WriteTextFile( name.GetFullPath(), aText ) );
    }

    // Looks for the label among the dialog's direct children and sends the button event to the
    // first match, so the dialog need not be shown. The handler has finished when this returns.
    void click( const wxString& aLabel )
    {
        for( wxWindow* child : m_dialog->GetChildren() )
        {
            if( child->GetLabel() == aLabel )
            {
                wxCommandEvent event( wxEVT_BUTTON, child->GetId() );
                event.SetEventObject( child );
                child->GetEventHandler()->ProcessEvent( event );
                return;
            }
        }

        ADD_FAILURE() << "no button " << aLabel;
    }

    // Joins the two columns as "label|path", which lets one comparison cover content and order.
    std::vector<wxString> rows() const
    {
        std::vector<wxString> out;
        wxListCtrl*           list = m_dialog->GetBoardList();

        for( long row = 0; row < list->GetItemCount(); ++row )
            out.push_back( list->GetItemText( row, 0 ) + wxS( "|" ) + list->GetItemText( row, 1 ) );

        return out;
    }

    void select( long aRow )
    {
        m_dialog->GetBoardList()->SetItemState( aRow, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED );
    }

    // Lists one level, files and folders alike, and includes hidden names so that a hidden file
    // copied by mistake would show up. A folder that cannot be opened gives an empty set.
    std::set<wxString> entries( const wxString& aRelative ) const
    {
        std::set<wxString> names;
        wxDir              dir( m_dir.File( aRelative ) );
        wxString           name;

        for( bool more = dir.IsOpened() && dir.GetFirst( &name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN );
             more; more = dir.GetNext( &name ) )
        {
            names.insert( name );
        }

        return names;
    }

    std::unique_ptr<LOG_CAPTURE>              m_log;
    wxString                                  m_containerFile;
    std::unique_ptr<DIALOG_MULTI_BOARD_SETUP> m_dialog;
};


TEST_F( GuiMultiBoardSetup, NamesCountPastFoldersAndRecords )
{
    // A folder on disk without a record is enough to take the name.
    ASSERT_TRUE( wxFileName::Mkdir( m_dir.File( wxS( "mb/boards/amp" ) ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );
    EXPECT_EQ( m_dialog->uniqueBoardDirName( wxS( "amp" ) ), wxS( "amp_2" ) );

    // This record has no folder, yet it takes "amp_2", so the count goes on to "amp_3". Both
    // sources have to be checked for each candidate.
    SUB_PROJECT_INFO record;
    record.name = wxS( "amp_2" );
    container().AddSubProject( record );
    EXPECT_EQ( m_dialog->uniqueBoardDirName( wxS( "amp" ) ), wxS( "amp_3" ) );
    // Differs from the existing folder in case alone and is returned unchanged, so here the
    // comparison respects case.
    EXPECT_EQ( m_dialog->uniqueBoardDirName( wxS( "Amp" ) ), wxS( "Amp" ) );
}


TEST_F( GuiMultiBoardSetup, ImportCopiesRenamesAndRegisters )
{
    write( wxS( "src/amp.orvil_pro" ), "{}\n" );
    write( wxS( "src/amp-old-amp.txt" ) );
    write( wxS( "src/notes.md" ) );
    write( wxS( "src/.hidden" ) );
    write( wxS( "src/libs/part.lib" ) );
    // Takes the name "amp" in advance, so the import has to use "amp_2" and rename the files it
    // copies.
    ASSERT_TRUE( wxFileName::Mkdir( m_dir.File( wxS( "mb/boards/amp" ) ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL ) );

    // Stands in for the file chooser, so the button runs the whole import without a native dialog.
    m_dialog->SetImportFileQuestion( [&]() { return m_dir.File( wxS( "src/amp.orvil_pro" ) ); } );
    click( wxS( "Import existing project..." ) );

    // The old name is replaced wherever it occurs in a file name, so "amp-old-amp.txt" changes
    // twice, while "notes.md" stays. The hidden file and the "libs" folder are not copied.
    EXPECT_EQ( entries( wxS( "mb/boards/amp_2" ) ),
               ( std::set<wxString>{ "amp_2.orvil_pro", "amp_2-old-amp_2.txt", "notes.md" } ) );
    // The label keeps the source project's name; the folder and the file use the unique one.
    EXPECT_EQ( rows(), ( std::vector<wxString>{ "amp|boards/amp_2/amp_2.orvil_pro" } ) );

    // The record is in the container file on disk, and the board knows its container.
    std::string saved = ReadTextFile( m_containerFile );
    EXPECT_NE( saved.find( "\"boards/amp_2/amp_2.orvil_pro\"" ), std::string::npos ) << saved;
    EXPECT_NE( saved.find( "\"standard\"" ), std::string::npos ) << saved;
    ASSERT_EQ( container().SubProjects().size(), 1u );
    EXPECT_EQ( container().SubProjects()[0].name, wxS( "amp_2" ) );
    EXPECT_EQ( container().SubProjects()[0].label, wxS( "amp" ) );
    EXPECT_NE( ReadTextFile( m_dir.File( wxS( "mb/boards/amp_2/amp_2.orvil_pro" ) ) ).find( "main.orvil_pro" ),
               std::string::npos );

    // Two files onto one name: the second copy fails with a warning, the import still succeeds.
    write( wxS( "two/amp.orvil_pro" ), "{}\n" );
    // Importing "amp" as "x" turns "amp.txt" into "x.txt", the name this file already has, so one
    // of the two copies must fail.
    write( wxS( "two/x.txt" ) );
    write( wxS( "two/amp.txt" ) );
    // Drops messages from the first import, so the count below belongs to the second.
    m_log->Clear();
    EXPECT_TRUE( m_dialog->importExistingProject( wxFileName( m_dir.File( wxS( "two/amp.orvil_pro" ) ) ), wxS( "x" ) ) );

    int warnings = 0;

    for( const LOG_CAPTURE::RECORD& r : m_log->Records() )
    {
        if( r.level == wxLOG_Warning && r.text.StartsWith( wxS( "Failed to copy " ) ) )
            ++warnings;
    }

    EXPECT_EQ( warnings, 1 );
    EXPECT_EQ( container().SubProjects().size(), 2u );
}


TEST_F( GuiMultiBoardSetup, CreatingFromTheDefaultTemplate )
{
    MBS_HOOK hook;

    // A blank name does nothing.
    hook.m_text = wxS( "   " );
    click( wxS( "Create new board..." ) );
    EXPECT_TRUE( hook.m_boxes.empty() );
    EXPECT_TRUE( container().SubProjects().empty() );

    // Names that lead out of "boards" are refused before anything is made.
    for( const char* name : { "../x", "a/b", "..", "a\\b" } )
    {
        hook.m_boxes.clear();
        hook.m_text = wxString( name );
        click( wxS( "Create new board..." ) );
        ASSERT_EQ( hook.m_boxes.size(), 1u ) << name;
        EXPECT_EQ( hook.m_boxes[0].first, wxS( "Create New Board Failed" ) );
        // From "boards", "../x" would lead to "mb/x", and "a/b" would first need "boards/a".
        // Neither folder may appear.
        EXPECT_FALSE( wxFileName::DirExists( m_dir.File( wxS( "mb/x" ) ) ) );
        EXPECT_FALSE( wxFileName::DirExists( m_dir.File( wxS( "mb/boards/a" ) ) ) );
    }

    // Without the template variable, or with it empty.
    const wxString noVariable = wxS( "Cannot locate the Orvil user template directory. Set ORVIL_USER_TEMPLATE_DIR in "
                                     "Preferences." );
    hook.m_text = wxS( "board" );

    // The variable may already be set where the tests run, so the case without it is checked when
    // it is really absent. Setting it to empty below covers the other case everywhere.
    if( !Pgm().GetLocalEnvVariables().count( wxS( "ORVIL_USER_TEMPLATE_DIR" ) ) )
    {
        hook.m_boxes.clear();
        click( wxS( "Create new board..." ) );
        ASSERT_EQ( hook.m_boxes.size(), 1u );
        EXPECT_EQ( hook.m_boxes[0].second, noVariable );
    }

    Pgm().SetLocalEnvVariable( wxS( "ORVIL_USER_TEMPLATE_DIR" ), wxEmptyString );
    hook.m_boxes.clear();
    click( wxS( "Create new board..." ) );
    ASSERT_EQ( hook.m_boxes.size(), 1u );
    EXPECT_EQ( hook.m_boxes[0].second, noVariable );
    EXPECT_TRUE( container().SubProjects().empty() );

    // No "default" folder under it: the message names the missing folder.
    Pgm().SetLocalEnvVariable( wxS( "ORVIL_USER_TEMPLATE_DIR" ), m_dir.File( wxS( "templates" ) ) );
    hook.m_boxes.clear();
    click( wxS( "Create new board..." ) );
    ASSERT_EQ( hook.m_boxes.size(), 1u );
    EXPECT_EQ( hook.m_boxes[0].second,
               wxS( "Default project template not found at:\n" ) + m_dir.File( wxS( "templates/default/" ) ) );

    // With the template: boards/board/board.orvil_pro and a record.
    write( wxS( "templates/default/default.orvil_pro" ), "{}\n" );
    // A nested file makes the template more than a lone project file. The template's
    // "default.orvil_pro" has to arrive as "board.orvil_pro".
    write( wxS( "templates/default/meta/info.html" ), "<html/>" );
    hook.m_boxes.clear();
    click( wxS( "Create new board..." ) );
    EXPECT_TRUE( hook.m_boxes.empty() );
    EXPECT_TRUE( wxFileName::FileExists( m_dir.File( wxS( "mb/boards/board/board.orvil_pro" ) ) ) );
    EXPECT_EQ( rows(), ( std::vector<wxString>{ "board|boards/board/board.orvil_pro" } ) );

    // The variable belongs to the program object, which outlives this test, so it must not go on
    // naming a temporary folder.
    Pgm().SetLocalEnvVariable( wxS( "ORVIL_USER_TEMPLATE_DIR" ), wxEmptyString );
}


TEST_F( GuiMultiBoardSetup, RemovingAndFailedSaves )
{
    write( wxS( "src/amp.orvil_pro" ), "{}\n" );
    ASSERT_TRUE( m_dialog->importExistingProject( wxFileName( m_dir.File( wxS( "src/amp.orvil_pro" ) ) ), wxS( "amp" ) ) );
    // The same source goes into a second folder, so both records carry the label "amp" and differ
    // in their path.
    ASSERT_TRUE( m_dialog->importExistingProject( wxFileName( m_dir.File( wxS( "src/amp.orvil_pro" ) ) ),
                                                  wxS( "amp_2" ) ) );
    // Builds the list anew from the container's records, as opening the dialog again would. The
    // old dialog is destroyed after the new one has been constructed.
    m_dialog = std::make_unique<DIALOG_MULTI_BOARD_SETUP>( m_frame.get(), &container(), wxFileName( m_containerFile ) );

    const std::vector<wxString> both = { "amp|boards/amp/amp.orvil_pro", "amp|boards/amp_2/amp_2.orvil_pro" };
    EXPECT_EQ( rows(), both );

    MBS_HOOK hook;

    // No: nothing changes.
    hook.m_answers = { wxID_NO };
    // Remove acts on the selected row, so each click is preceded by a selection.
    select( 0 );
    click( wxS( "Remove" ) );
    ASSERT_EQ( hook.m_boxes.size(), 1u );
    EXPECT_EQ( hook.m_boxes[0].first, wxS( "Confirm Remove" ) );
    EXPECT_EQ( hook.m_boxes[0].second, wxS( "Remove 'amp' from the multi-board project?\n\n(Files on disk at "
                                            "'boards/amp/amp.orvil_pro' are not deleted.)" ) );
    EXPECT_EQ( container().SubProjects().size(), 2u );

    // Yes: the record goes, on disk too; the files stay.
    hook.m_boxes.clear();
    hook.m_answers = { wxID_YES };
    select( 0 );
    click( wxS( "Remove" ) );
    EXPECT_EQ( rows(), ( std::vector<wxString>{ both[1] } ) );
    EXPECT_TRUE( wxFileName::FileExists( m_dir.File( wxS( "mb/boards/amp/amp.orvil_pro" ) ) ) );
    EXPECT_EQ( ReadTextFile( m_containerFile ).find( "\"boards/amp/amp.orvil_pro\"" ), std::string::npos );

    // A save that fails puts the record back and says the change was not made.
    const struct
    {
        const char*           name;
        std::function<void()> arrange;
        std::function<void()> restore;
        wxString              diagnostic;
    } cases[] = {
        { "read-only project", [&] { container().SetWrite( false ); }, [&] { container().SetWrite( true ); },
          wxS( "the project is marked read-only (m_writeFile=false)." ) },
        { "folder gone",
          [&]
          {
              ASSERT_TRUE( wxRenameFile( m_dir.File( wxS( "mb" ) ), m_dir.File( wxS( "mb_moved" ) ) ) );
              // A plain file now has the folder's name, so the save can neither find the directory
              // nor create it again.
              ASSERT_TRUE( WriteTextFile( m_dir.File( wxS( "mb" ) ), "a file" ) );
          },
          [&]
          {
              wxRemoveFile( m_dir.File( wxS( "mb" ) ) );
              wxRenameFile( m_dir.File( wxS( "mb_moved" ) ), m_dir.File( wxS( "mb" ) ) );
          },
          wxS( "the project directory does not exist: " ) + m_dir.File( wxS( "mb" ) ) },
    };

    for( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );
        c.arrange();
        hook.m_boxes.clear();
        // Answers the confirmation; the "Save Failed" box that follows finds the queue empty and
        // gets OK.
        hook.m_answers = { wxID_YES };
        select( 0 );
        click( wxS( "Remove" ) );
        // Undone before the checks, because a failed ASSERT leaves the test at once and would skip
        // it.
        c.restore();

        // The first box is the confirmation and the second reports the failed save.
        ASSERT_EQ( hook.m_boxes.size(), 2u );
        EXPECT_EQ( hook.m_boxes[1].first, wxS( "Save Failed" ) );
        EXPECT_TRUE( hook.m_boxes[1].second.StartsWith(
                wxS( "Could not persist the multi-board project. The change was not made.\n\nDiagnostic: " )
                + c.diagnostic ) )
                << hook.m_boxes[1].second;
        // The record is removed in memory before the save is tried, so both the list and the
        // container must show it again afterwards.
        EXPECT_EQ( rows(), ( std::vector<wxString>{ both[1] } ) );
        EXPECT_EQ( container().SubProjects().size(), 1u );
    }
}


TEST_F( GuiMultiBoardSetup, DoneEndsWithOkWhateverTheSave )
{
    container().SetWrite( false );

    MBS_HOOK hook;
    // Without this the hook would answer the setup dialog itself with Cancel, and its Done button
    // would never be reached.
    hook.m_passThrough = true;
    // Queued now and run by the event loop that ShowModal starts, so Done is clicked while the
    // dialog is really modal.
    m_dialog->CallAfter( [&] { click( wxS( "Done" ) ); } );

    EXPECT_EQ( m_dialog->ShowModal(), wxID_OK );
    container().SetWrite( true );

    ASSERT_EQ( hook.m_boxes.size(), 1u );
    EXPECT_EQ( hook.m_boxes[0].first, wxS( "Save Failed" ) );
    // Unlike a failed removal, which is undone, a failed save on Done keeps the edit in memory and
    // still closes with OK.
    EXPECT_TRUE( hook.m_boxes[0].second.Contains( wxS( "Your edit is in memory" ) ) );
}
