#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filename.h>

#include <pgm_base.h>
#include <project.h>
#include <project_file.h>
#include <qoid.h>
#include <settings_manager.h>
#include <usage_sync.h>

#include <dialogs/dialog_multi_board_setup.h>

#include "open_fixture.h"

namespace
{
// The ids are fixed so that the JSON from sub() and the later Spawn calls name the same board.
const QOID PEER_BOARD_A( QOID::BYTES{ 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x41, 0x11, 0x81, 0x11, 0x11, 0x11, 0x11, 0x11,
                                 0x11, 0x11 } );
const QOID PEER_BOARD_B( QOID::BYTES{ 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x42, 0x22, 0x82, 0x22, 0x22, 0x22, 0x22, 0x22,
                                 0x22, 0x22 } );
// Not among the sub-boards written by openContainer(), so looking it up has to fail.
const QOID PEER_UNKNOWN( QOID::BYTES{ 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x43, 0x33, 0x83, 0x33, 0x33, 0x33, 0x33, 0x33,
                                 0x33, 0x33 } );


// aSubProjects goes between the list brackets as it is. An empty string gives a container without
// boards, and several entries must already be joined by commas.
std::string container( const std::string& aSubProjects )
{
    return "{\"multi_board\": {\"container\": true, \"sub_projects\": [" + aSubProjects + "]}}\n";
}


// The path is put in without JSON escaping, so it must hold no quotes or backslashes; forward
// slashes are fine.
std::string sub( const QOID& aId, const std::string& aPath )
{
    return "{\"id\": \"" + aId.AsStdString() + "\", \"name\": \"board\", \"path\": \"" + aPath + "\"}";
}


/// Records usage events while alive.
class EVENT_LOG
{
public:
    EVENT_LOG()
    {
        USAGE_SYNC::Instance().SetEventSink(
                [this]( const USAGE_SYNC::EVENT_RECORD& aEvent )
                {
                    // An event becomes its name and application, with a suffix if it carries
                    // properties. A plain "mbs.setup orvil" therefore also proves that no
                    // properties were sent.
                    m_events.push_back( aEvent.event + " " + aEvent.application
                                        + ( aEvent.properties.empty() ? "" : " with properties" ) );
                } );
    }

    // The sink holds a pointer to this object, so it has to be removed before the object goes.
    ~EVENT_LOG() { USAGE_SYNC::Instance().SetEventSink( nullptr ); }

    std::vector<std::string> m_events;
};


class GuiPeerEditors : public GuiOpenFixture
{
protected:
    /// A container with boards A (schematic and board present) and B (its project file missing).
    wxString openContainer()
    {
        project( wxS( "boards/a/a.orvil_pro" ) );
        // Sub-board paths are relative to the container's folder mb, so "../boards/a/a.orvil_pro"
        // leads to the file that boardA() names.
        wxString file = project( wxS( "mb/main.orvil_pro" ),
                                 container( sub( PEER_BOARD_A, "../boards/a/a.orvil_pro" ) + ", "
                                            + sub( PEER_BOARD_B, "../boards/b/b.orvil_pro" ) ) );
        EXPECT_TRUE( m_frame->OpenProject( wxFileName( file ) ) );
        return file;
    }

    wxString boardA() const
    {
        return m_dir.File( wxS( "boards/a/a.orvil_pro" ) );
    }
};
} // namespace


TEST_F( GuiPeerEditors, ContainerWithoutBoardsIsSetUpOnEveryOpening )
{
    // Both logs exist before the first opening, because the setup dialog comes up inside
    // OpenProject. DIALOG_LOG answers it without showing it.
    EVENT_LOG  events;
    DIALOG_LOG dialogs;
    wxString   file = project( wxS( "mb/main.orvil_pro" ), container( "" ) );

    ASSERT_TRUE( m_frame->OpenProject( wxFileName( file ) ) );
    ASSERT_TRUE( m_frame->CloseProject( true ) );
    ASSERT_TRUE( m_frame->OpenProject( wxFileName( file ) ) );

    // Nothing was added in the first dialog, so the container is still empty the second time and
    // the dialog comes again.
    EXPECT_EQ( dialogs.m_titles, std::vector<wxString>( 2, wxS( "Multi-Board Project Setup" ) ) );
    EXPECT_EQ( events.m_events, std::vector<std::string>( 2, "mbs.setup orvil" ) );
    EXPECT_TRUE( wxFileName::FileExists( m_dir.File( wxS( "mb/main.orvil_mbs" ) ) ) );
    EXPECT_NE( m_frame->GetMultiBoardProjectFile(), nullptr );

    // A board added in the dialog is saved with the container, and the dialog is not shown again.
    project( wxS( "a_src/a.orvil_pro" ) );
    ASSERT_TRUE( m_frame->CloseProject( true ) );
    dialogs.m_onDialog = [&]( wxDialog* aDialog )
    {
        if( auto* setup = dynamic_cast<DIALOG_MULTI_BOARD_SETUP*>( aDialog ) )
        {
            // The hook runs before DIALOG_LOG answers with wxID_OK, so the import is done by the
            // time the dialog returns.
            EXPECT_TRUE( setup->importExistingProject( wxFileName( m_dir.File( wxS( "a_src/a.orvil_pro" ) ) ), wxS( "a" ) ) );
        }
    };
    ASSERT_TRUE( m_frame->OpenProject( wxFileName( file ) ) );
    ASSERT_TRUE( m_frame->CloseProject( true ) );
    ASSERT_TRUE( m_frame->OpenProject( wxFileName( file ) ) );

    // Two dialogs come from the empty openings above and one from the opening with the import. The
    // last opening finds a board and adds none.
    EXPECT_EQ( dialogs.m_titles.size(), 3u );
    EXPECT_EQ( events.m_events.size(), 4u );
    // The container lists the board below boards/a, not below a_src where the import read it.
    EXPECT_NE( ReadTextFile( file ).find( "\"boards/a/a.orvil_pro\"" ), std::string::npos );
}


TEST_F( GuiPeerEditors, ContainerTitleAndStatusAfterOpening )
{
    openContainer();

    EXPECT_EQ( m_frame->GetTitle(), wxS( "main  \u2014  Nuv" ) );
    EXPECT_TRUE( m_frame->GetStatusBar()->GetToolTipText().Contains( wxS( "Multi-Board" ) ) );

    // Any other project forgets the container.
    ASSERT_TRUE( m_frame->OpenProject( wxFileName( project( wxS( "single/single.orvil_pro" ) ) ) ) );
    EXPECT_EQ( m_frame->GetMultiBoardProjectFile(), nullptr );
    // The title of a single project is its name alone, without the program name that the
    // container's title carries.
    EXPECT_EQ( m_frame->GetTitle(), wxS( "single" ) );
}


TEST_F( GuiPeerEditors, SecondSpawnRaisesTheFirstPeer )
{
    openContainer();

    ASSERT_TRUE( m_frame->SpawnPeerSchematicEditor( PEER_BOARD_A ) );
    ASSERT_EQ( m_switchboard.m_schematic.m_created.size(), 1u );
    STAND_IN_EDITOR* peer = m_switchboard.m_schematic.m_created[0];

    PROJECT* subProject = Pgm().GetSettingsManager().GetProject( boardA() );
    ASSERT_NE( subProject, nullptr );
    // The peer works on the sub-board's project, not on the active one, which remains the
    // container.
    EXPECT_EQ( &peer->Prj(), subProject );
    // The schematic is found from the project path by its extension: boards/a/a.orvil_pro gives
    // boards/a/a.orvil_sch.
    EXPECT_EQ( peer->m_opened, std::vector<wxString>{ wxFileName( boardA() ).GetPathWithSep() + wxS( "a.orvil_sch" ) } );
    EXPECT_TRUE( peer->IsShown() );
    EXPECT_EQ( m_switchboard.GetAllPlayerFrames( FRAME_SCH ), std::vector<wxWindow*>{ peer } );
    EXPECT_EQ( m_frame->GetProjectFileName(), m_dir.File( wxS( "mb/main.orvil_pro" ) ) );

    EXPECT_TRUE( m_frame->SpawnPeerSchematicEditor( PEER_BOARD_A ) );
    // This request is also met by the first peer, so the count of frames made stays at one.
    m_frame->OpenSubBoardSchematic( PEER_BOARD_A );
    EXPECT_EQ( m_switchboard.m_schematic.m_created.size(), 1u );

    // The board is a peer of its own type, opened on the board file.
    ASSERT_TRUE( m_frame->SpawnPeerPcbEditor( PEER_BOARD_A ) );
    ASSERT_EQ( m_switchboard.m_board.m_created.size(), 1u );
    EXPECT_EQ( m_switchboard.m_board.m_created[0]->m_opened,
               std::vector<wxString>{ wxFileName( boardA() ).GetPathWithSep() + wxS( "a.orvil_pcb" ) } );

    // A peer the user closes leaves the switchboard; the next request makes a new one.
    ASSERT_TRUE( peer->Close( true ) );
    EXPECT_TRUE( m_switchboard.GetAllPlayerFrames( FRAME_SCH ).empty() );
    ASSERT_TRUE( m_frame->SpawnPeerSchematicEditor( PEER_BOARD_A ) );
    // m_created keeps the closed frame too, so two means that exactly one new frame was made.
    EXPECT_EQ( m_switchboard.m_schematic.m_created.size(), 2u );
}


TEST_F( GuiPeerEditors, SpawnFailsWithoutAMessage )
{
    DIALOG_LOG dialogs;

    // No container at all.
    ASSERT_TRUE( m_frame->OpenProject( wxFileName( project( wxS( "single/single.orvil_pro" ) ) ) ) );
    EXPECT_FALSE( m_frame->SpawnPeerSchematicEditor( PEER_BOARD_A ) );

    openContainer();
    EXPECT_FALSE( m_frame->SpawnPeerSchematicEditor( PEER_UNKNOWN ) ); // no such sub-board
    EXPECT_FALSE( m_frame->SpawnPeerPcbEditor( PEER_BOARD_B ) );       // its project file is missing
    // These requests fail before a frame is made, unlike the one below, which fails once the
    // editor exists.
    EXPECT_TRUE( m_switchboard.m_schematic.m_created.empty() );
    EXPECT_TRUE( m_switchboard.m_board.m_created.empty() );

    // The editor cannot open the file: the frame is unregistered and goes.
    m_switchboard.m_schematic.m_openResult = false;
    EXPECT_FALSE( m_frame->SpawnPeerSchematicEditor( PEER_BOARD_A ) );
    ASSERT_EQ( m_switchboard.m_schematic.m_created.size(), 1u );
    // Destroy() on a top-level window only puts it on the wxPendingDelete list until idle time. No
    // event loop has run since, so the pointer can still be used.
    EXPECT_TRUE( wxPendingDelete.Member( m_switchboard.m_schematic.m_created[0] ) );
    EXPECT_TRUE( m_switchboard.GetAllPlayerFrames( FRAME_SCH ).empty() );

    EXPECT_TRUE( dialogs.m_titles.empty() );
    EXPECT_TRUE( dialogs.m_messages.empty() );
}


TEST_F( GuiPeerEditors, CloseProjectClosesPeersAsStillOpen )
{
    openContainer();
    ASSERT_TRUE( m_frame->SpawnPeerSchematicEditor( PEER_BOARD_A ) );
    ASSERT_TRUE( m_frame->SpawnPeerPcbEditor( PEER_BOARD_A ) );
    STAND_IN_EDITOR* schematic = m_switchboard.m_schematic.m_created[0];
    STAND_IN_EDITOR* board = m_switchboard.m_board.m_created[0];

    ASSERT_TRUE( m_frame->CloseProject( true ) );

    // Closed peers wait in wxPendingDelete, so their state can still be read through the pointers
    // taken before the close.
    for( STAND_IN_EDITOR* peer : { schematic, board } )
    {
        EXPECT_TRUE( wxPendingDelete.Member( peer ) );
        EXPECT_TRUE( peer->SessionEnding() );
        EXPECT_EQ( &peer->Prj(), &Pgm().GetSettingsManager().Prj() ); // override cleared
    }

    EXPECT_TRUE( m_switchboard.GetAllPlayerFrames( FRAME_SCH ).empty() );
    EXPECT_TRUE( m_switchboard.GetAllPlayerFrames( FRAME_PCB_EDITOR ).empty() );
    // The sub-board's project was loaded beside the container, and closing the container has to
    // unload it as well.
    EXPECT_TRUE( Pgm().GetSettingsManager().GetOpenProjects().empty() );
    EXPECT_EQ( m_frame->GetMultiBoardProjectFile(), nullptr );
}


TEST_F( GuiPeerEditors, ContainerIsFoundAgainAfterItsProjectWentAway )
{
    wxString file = openContainer();
    SETTINGS_MANAGER& mgr = Pgm().GetSettingsManager();

    // A second container open beside it, not active.
    wxString other = project( wxS( "mb2/other.orvil_pro" ), container( "" ) );
    // False loads the project without making it the active one, so only a search through the open
    // projects can find it.
    ASSERT_TRUE( mgr.LoadProject( other, false ) );

    // The remembered container's project goes away under the frame.
    mgr.UnloadProject( mgr.GetProject( file ), false );

    // The remembered container is gone, so the frame has to give up its old pointer and find
    // another open container.
    PROJECT_FILE* found = m_frame->GetMultiBoardProjectFile();
    ASSERT_NE( found, nullptr );
    EXPECT_EQ( found, &mgr.GetProject( other )->GetProjectFile() );

    mgr.UnloadProject( mgr.GetProject( other ), false );
    // With the last container unloaded the answer is null rather than a pointer to a project that
    // is gone.
    EXPECT_EQ( m_frame->GetMultiBoardProjectFile(), nullptr );
}
