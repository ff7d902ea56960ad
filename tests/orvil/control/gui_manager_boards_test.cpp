#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/choicdlg.h>
#include <wx/filename.h>
#include <wx/listbox.h>

#include <pgm_base.h>
#include <project.h>
#include <qoid.h>
#include <settings_manager.h>
#include <tool/tool_event.h>

#include <tools/orvil_manager_actions.h>

#include "control_fixture.h"

namespace
{
const QOID BOARD_A( QOID::BYTES{ 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x41, 0x11, 0x81, 0x11, 0x11, 0x11, 0x11, 0x11,
                                 0x11, 0x11 } );
const QOID BOARD_B( QOID::BYTES{ 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x42, 0x22, 0x82, 0x22, 0x22, 0x22, 0x22, 0x22,
                                 0x22, 0x22 } );
// Not listed by openContainer(), so a lookup by this identity has to fail.
const QOID UNKNOWN( QOID::BYTES{ 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x43, 0x33, 0x83, 0x33, 0x33, 0x33, 0x33, 0x33,
                                 0x33, 0x33 } );


// The parts are joined without escaping, so the arguments must not contain quotes or backslashes.
std::string subBoardJson( const QOID& aId, const std::string& aName, const std::string& aLabel, const std::string& aPath )
{
    return "{\"uuid\": \"" + aId.AsStdString() + "\", \"name\": \"" + aName + "\", \"label\": \"" + aLabel
           + "\", \"relative_path\": \"" + aPath + "\", \"kind\": \"standard\"}";
}


/// Answers single-choice dialogs with a given entry (or cancels) and keeps what they offered.
struct CHOOSER
{
    // Entries are appended at every dialog, so a test that compares the list again has to clear it
    // first.
    std::vector<wxString> offered;
    wxString              caption;
    int                   answer = wxID_OK;
    int                   choose = 0;

    // Installed through std::ref: a std::function would otherwise keep a copy, and the caption and
    // entries would be collected where the test cannot see them.
    void operator()( wxDialog* aDialog )
    {
        auto* choice = dynamic_cast<wxSingleChoiceDialog*>( aDialog );

        if( !choice )
            return;

        caption = choice->GetTitle();

        for( wxWindow* child : choice->GetChildren() )
        {
            if( wxListBox* list = dynamic_cast<wxListBox*>( child ) )
            {
                for( unsigned i = 0; i < list->GetCount(); ++i )
                    offered.push_back( list->GetString( i ) );
            }
        }

        // The selection is an index into the listed boards, so 0 is board A and 1 is board B.
        choice->SetSelection( choose );
    }
};


class GuiManagerBoards : public GuiControlFixture
{
protected:
    /// A container with boards A (a project with schematic and board) and, when asked, B (labelled).
    void openContainer( bool aWithB )
    {
        project( wxS( "boards/a/a.orvil_pro" ) );
        project( wxS( "boards/b/b.orvil_pro" ) );

        // The path is relative to the container's folder "mb", hence the step up before "boards".
        // A has no label and is listed by its name "a"; B is listed by its label "Power" instead
        // of its name.
        std::string subs = subBoardJson( BOARD_A, "a", "", "../boards/a/a.orvil_pro" );

        if( aWithB )
            subs += ", " + subBoardJson( BOARD_B, "b", "Power", "../boards/b/b.orvil_pro" );

        wxString file = project( wxS( "mb/main.orvil_pro" ),
                                 "{\"multi_board\": {\"container\": true, \"sub_projects\": [" + subs + "]}}\n" );
        // A fatal failure here leaves only this helper, not the test that called it. That is why
        // each test checks HasFatalFailure() right after the call.
        ASSERT_TRUE( m_frame->OpenProject( wxFileName( file ) ) );
    }

    // Calls the handler that belongs to the action and returns its result. Actions not matched by
    // name, such as editPCB and editSchematic, go to ShowPlayer(). The event carries an identity
    // only if aId is given.
    int run( const TOOL_ACTION& aAction, const QOID* aId = nullptr )
    {
        TOOL_EVENT event = aAction.MakeEvent();

        if( aId )
            event.SetParameter( *aId );

        if( aAction.GetName() == ORVIL_MANAGER_ACTIONS::openSubProjectSchematicById.GetName() )
            return control()->OpenSubProjectSchematicById( event );

        if( aAction.GetName() == ORVIL_MANAGER_ACTIONS::switchSubBoard.GetName() )
            return control()->SwitchSubBoard( event );

        if( aAction.GetName() == ORVIL_MANAGER_ACTIONS::openAssemblyViewer.GetName() )
            return control()->OpenAssemblyViewer( event );

        return control()->ShowPlayer( event );
    }
};
} // namespace


TEST_F( GuiManagerBoards, WithoutAContainerEachCommandExplains )
{
    DIALOG_LOG dialogs;

    EXPECT_EQ( control()->SwitchSubBoard( ORVIL_MANAGER_ACTIONS::switchSubBoard.MakeEvent() ), 0 );
    EXPECT_EQ( control()->SpawnPeerSchematic( ORVIL_MANAGER_ACTIONS::spawnPeerSchematic.MakeEvent() ), 0 );
    EXPECT_EQ( control()->OpenAssemblyViewer( ORVIL_MANAGER_ACTIONS::openAssemblyViewer.MakeEvent() ), 0 );
    EXPECT_EQ( control()->SyncCrossBoardNets( ORVIL_MANAGER_ACTIONS::syncCrossBoardNets.MakeEvent() ), 0 );
    EXPECT_EQ( control()->ManageSubBoards( ORVIL_MANAGER_ACTIONS::manageSubBoards.MakeEvent() ), 0 );
    EXPECT_EQ( control()->EditMultiBoardSchematic( ORVIL_MANAGER_ACTIONS::editMultiBoardSchematic.MakeEvent() ), 0 );

    // Six commands give the same sentence six times. All of them return 0, so the message is the
    // only sign that nothing was done.
    EXPECT_EQ( dialogs.m_messages, std::vector<wxString>( 6, wxS( "The current session is not a multi-board project." ) ) );
    EXPECT_TRUE( dialogs.m_titles.empty() );
}


TEST_F( GuiManagerBoards, OneSubBoardOpensWithoutAChooser )
{
    openContainer( false );
    ASSERT_FALSE( HasFatalFailure() );

    DIALOG_LOG dialogs;
    EXPECT_EQ( run( ORVIL_MANAGER_ACTIONS::editPCB ), 0 );
    EXPECT_TRUE( dialogs.m_titles.empty() );
    EXPECT_TRUE( dialogs.m_messages.empty() );
    // Fatal, since the next line takes the first created frame.
    ASSERT_EQ( m_board.m_board.m_created.size(), 1u );
    // The container names the project file; the editor gets the board file beside it with the same
    // base name.
    EXPECT_EQ( m_board.m_board.m_created[0]->m_opened,
               ( std::vector<wxString>{ m_dir.File( wxS( "boards/a/a.orvil_pcb" ) ) } ) );

    // The switch chooser shows even the one board.
    CHOOSER chooser;
    // The hook is set only now, so the request above ran with nothing prepared to answer a
    // chooser.
    dialogs.m_onDialog = std::ref( chooser );
    EXPECT_EQ( run( ORVIL_MANAGER_ACTIONS::switchSubBoard ), 0 );
    EXPECT_EQ( chooser.caption, wxS( "Switch Sub-Board" ) );
    EXPECT_EQ( chooser.offered, ( std::vector<wxString>{ wxS( "a   ../boards/a/a.orvil_pro" ) } ) );
    // The chooser's default answer is entry 0, which is board A, the one already active.
    EXPECT_EQ( m_board.m_schematic.m_created.size(), 0u ) << "the active entry opens nothing";
}


TEST_F( GuiManagerBoards, TheChooserOpensTheChosenBoardAndCancelOpensNothing )
{
    openContainer( true );
    ASSERT_FALSE( HasFatalFailure() );

    CHOOSER    chooser;
    DIALOG_LOG dialogs;
    dialogs.m_onDialog = std::ref( chooser );

    chooser.choose = 0;
    EXPECT_EQ( run( ORVIL_MANAGER_ACTIONS::editSchematic ), 0 );
    EXPECT_EQ( chooser.caption, wxS( "Open Sub-Board Schematic" ) );
    EXPECT_EQ( chooser.offered, ( std::vector<wxString>{ wxS( "a   ../boards/a/a.orvil_pro" ),
                                                         wxS( "Power   ../boards/b/b.orvil_pro" ) } ) );
    // The counts in this test add up: one schematic editor here, two after the switch, and still
    // two after the cancelled requests.
    ASSERT_EQ( m_board.m_schematic.m_created.size(), 1u );
    EXPECT_EQ( m_board.m_schematic.m_created[0]->m_opened,
               ( std::vector<wxString>{ m_dir.File( wxS( "boards/a/a.orvil_sch" ) ) } ) );

    // Switching to another board than the first opens its schematic in a peer editor.
    chooser.offered.clear();
    chooser.choose = 1;
    EXPECT_EQ( run( ORVIL_MANAGER_ACTIONS::switchSubBoard ), 0 );
    ASSERT_EQ( m_board.m_schematic.m_created.size(), 2u );
    EXPECT_EQ( m_board.m_schematic.m_created[1]->m_opened,
               ( std::vector<wxString>{ m_dir.File( wxS( "boards/b/b.orvil_sch" ) ) } ) );

    // Cancel opens nothing and says nothing.
    struct CANCEL : wxModalDialogHook
    {
        // wxWidgets asks the hook registered last first, and a result other than wxID_NONE ends
        // the dialog without showing it. While this object lives, each modal dialog is therefore
        // cancelled before earlier hooks are asked.
        CANCEL() { Register(); }
        ~CANCEL() override { Unregister(); }
        int  Enter( wxDialog* ) override { return wxID_CANCEL; }
        void Exit( wxDialog* ) override {}
    };

    {
        // The block limits the hook's life; its destructor unregisters it at the closing brace.
        CANCEL cancel;
        EXPECT_EQ( run( ORVIL_MANAGER_ACTIONS::editPCB ), 0 );
        EXPECT_EQ( run( ORVIL_MANAGER_ACTIONS::switchSubBoard ), 0 );
    }

    // The cancelled editPCB must not even have created an editor without a file.
    EXPECT_TRUE( m_board.m_board.m_created.empty() );
    EXPECT_EQ( m_board.m_schematic.m_created.size(), 2u );
    EXPECT_TRUE( dialogs.m_messages.empty() );
}


TEST_F( GuiManagerBoards, SubBoardsByIdentity )
{
    openContainer( true );
    ASSERT_FALSE( HasFatalFailure() );

    DIALOG_LOG dialogs;

    // The nil identity does nothing at all.
    EXPECT_EQ( run( ORVIL_MANAGER_ACTIONS::openSubProjectSchematicById, &niluuid ), 0 );
    EXPECT_TRUE( dialogs.m_messages.empty() );
    EXPECT_TRUE( m_board.m_schematic.m_created.empty() );

    // An identity that is not in the container also returns 0, so the failure has to be read from
    // the message.
    EXPECT_EQ( run( ORVIL_MANAGER_ACTIONS::openSubProjectSchematicById, &UNKNOWN ), 0 );
    EXPECT_EQ( dialogs.m_messages,
               ( std::vector<wxString>{ wxS( "Failed to open the selected sub-board's schematic editor." ) } ) );

    EXPECT_EQ( run( ORVIL_MANAGER_ACTIONS::openSubProjectSchematicById, &BOARD_A ), 0 );
    ASSERT_EQ( m_board.m_schematic.m_created.size(), 1u );
    EXPECT_EQ( m_board.m_schematic.m_created[0]->m_opened,
               ( std::vector<wxString>{ m_dir.File( wxS( "boards/a/a.orvil_sch" ) ) } ) );
}


TEST_F( GuiManagerBoards, ASecondViewerRequestRaisesTheFirst )
{
    openContainer( true );
    ASSERT_FALSE( HasFatalFailure() );

    // The board module names its viewer after the manager frame.
    EXPECT_EQ( run( ORVIL_MANAGER_ACTIONS::openAssemblyViewer ), 0 );
    ASSERT_EQ( m_board.m_board.m_created.size(), 1u );
    STAND_IN_EDITOR* viewer = m_board.m_board.m_created[0];
    EXPECT_EQ( viewer->GetFrameType(), FRAME_3D_VIEWER );
    EXPECT_TRUE( viewer->IsShown() );
    viewer->SetName( wxS( "Viewer3DFrameName:OrvilFrame" ) );

    EXPECT_EQ( run( ORVIL_MANAGER_ACTIONS::openAssemblyViewer ), 0 );
    EXPECT_EQ( m_board.m_board.m_created.size(), 1u );
}


TEST_F( GuiManagerBoards, SyncReadsTheNetsSavedAfterTheLoad )
{
    openContainer( true );
    ASSERT_FALSE( HasFatalFailure() );

    DIALOG_LOG dialogs;
    EXPECT_EQ( control()->SyncCrossBoardNets( ORVIL_MANAGER_ACTIONS::syncCrossBoardNets.MakeEvent() ), 0 );
    ASSERT_EQ( dialogs.m_messages.size(), 1u );
    EXPECT_TRUE( dialogs.m_messages[0].StartsWith( wxS( "No cross-board nets are defined yet." ) ) );
    // The dash is written as UTF-8 bytes, so the text has to be decoded with FromUTF8 before it is
    // searched for.
    EXPECT_NE( dialogs.m_messages[0].Find( wxString::FromUTF8( "save \xE2\x80\x94 the nets" ) ), wxNOT_FOUND );

    // The multi-board schematic writes its nets into the container's file.
    wxString    file = m_dir.File( wxS( "mb/main.orvil_pro" ) );
    std::string text = ReadTextFile( file );
    // The new key goes in directly before "sub_projects" and brings its own trailing comma, so the
    // object stays valid JSON.
    size_t      at = text.find( "\"sub_projects\"" );
    ASSERT_NE( at, std::string::npos );
    text.insert( at, "\"cross_board_nets\": [{\"name\": \"SDA\"}, {\"name\": \"SCL\"}], " );
    // The file changes behind the back of the project that is already open. The two nets can be
    // counted only if the command reads the file again.
    ASSERT_TRUE( WriteTextFile( file, text ) );

    EXPECT_EQ( control()->SyncCrossBoardNets( ORVIL_MANAGER_ACTIONS::syncCrossBoardNets.MakeEvent() ), 0 );
    ASSERT_EQ( dialogs.m_messages.size(), 2u );
    EXPECT_TRUE( dialogs.m_messages[1].StartsWith( wxS( "2 cross-board nets found" ) ) ) << dialogs.m_messages[1];

    // The container's file keeps the nets and the boards.
    EXPECT_NE( ReadTextFile( file ).find( "SCL" ), std::string::npos );
    EXPECT_NE( ReadTextFile( file ).find( BOARD_B.AsStdString() ), std::string::npos );
}


TEST_F( GuiManagerBoards, MultiBoardSchematicOpensForTheContainer )
{
    openContainer( true );
    ASSERT_FALSE( HasFatalFailure() );

    // While another editor comes up the request is refused without a word.
    DIALOG_LOG dialogs;
    // Starts at 0, so the -1 expected below also proves that the nested request was really made.
    int        inner = 0;
    m_board.m_whileCreating = [&]( FRAME_T aType )
    {
        // Runs while the outer request is still creating its frame, which makes this a second
        // request inside the first.
        if( aType == FRAME_MBSCH )
            inner = control()->EditMultiBoardSchematic( ORVIL_MANAGER_ACTIONS::editMultiBoardSchematic.MakeEvent() );
    };

    EXPECT_EQ( control()->EditMultiBoardSchematic( ORVIL_MANAGER_ACTIONS::editMultiBoardSchematic.MakeEvent() ), 0 );
    EXPECT_EQ( inner, -1 );
    EXPECT_TRUE( dialogs.m_messages.empty() );
    // The busy state must end with the outer request, or later ones would be refused as well.
    EXPECT_FALSE( control()->IsOpeningPlayer() );

    // A single entry means that the nested request was turned down before it asked the switchboard
    // for a frame.
    ASSERT_EQ( m_board.m_created, ( std::vector<FRAME_T>{ FRAME_MBSCH } ) );
    ASSERT_EQ( m_board.m_schematic.m_created.size(), 1u );
    STAND_IN_EDITOR* editor = m_board.m_schematic.m_created[0];
    EXPECT_EQ( editor->m_opened, ( std::vector<wxString>{ m_dir.File( wxS( "mb/main.orvil_mbs" ) ) } ) );
    EXPECT_TRUE( editor->IsShown() );
    // The editor has to work on the container project, not on one of the sub-boards.
    EXPECT_EQ( &editor->Prj(), Pgm().GetSettingsManager().GetProject( m_dir.File( wxS( "mb/main.orvil_pro" ) ) ) );

    // The set-up dialog edits the container; its file is saved afterwards.
    m_board.m_whileCreating = nullptr;
    EXPECT_EQ( control()->ManageSubBoards( ORVIL_MANAGER_ACTIONS::manageSubBoards.MakeEvent() ), 0 );
    EXPECT_EQ( dialogs.m_titles, ( std::vector<wxString>{ wxS( "Multi-Board Project Setup" ) } ) );
}
