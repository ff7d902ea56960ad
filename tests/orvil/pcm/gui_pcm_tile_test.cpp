/*
 * Checks a single package tile: which buttons and menu entries a state gives, which requests a
 * click sends, which version it suggests and how tall it is. Tiles are built from prepared view
 * data, operated through PANEL_PACKAGE_TEST_ACCESS, and answer into the fixture's m_requests and
 * m_pinRequests. A tile only asks for a change; its buttons follow when SetState() brings the new
 * state back. Tests that click several times clear m_requests in between.
 */
#include <climits>

#include <gtest/gtest.h>

#include <assert_recorder.h>
#include <modal_capture.h>

#include "../log_capture.h"
#include "pcm_view_fixture.h"

using namespace pcm_test;

namespace
{
class GuiPcmTile : public VIEW_FIXTURE
{
protected:
    // The tile is a child window of m_frame, so the raw pointer is not for the caller to delete;
    // loops call Destroy() to avoid piling up tiles.
    PANEL_PACKAGE* makeTile( const PACKAGE_VIEW_DATA& aData )
    {
        return new PANEL_PACKAGE( m_frame, m_actions, m_pins, aData );
    }

    // The newest version is only a testing one, so installing picks 2.0 while updating goes to
    // 3.0, and a mix-up of the two shows in the request.
    PCM_PACKAGE tool()
    {
        return MakePackage( wxS( "com.example.tool" ),
                            { MakeVersion( wxS( "3.0" ), true, PVS_TESTING ), MakeVersion( wxS( "2.0" ), true ),
                              MakeVersion( wxS( "1.0" ), true ) } );
    }
};
} // namespace


TEST_F( GuiPcmTile, StateTable )
{
    const wxString none;

    struct CASE
    {
        PCM_PACKAGE_STATE state;
        bool              pinned;
        bool              split;
        wxString          label;
        bool              enabled;
        wxString          second;         ///< second menu entry of a split button
        bool              secondEnabled;
        std::vector<VIEW_REQUEST> mainSends;
        std::vector<VIEW_REQUEST> secondSends;
    };

    // Each action takes its version from a different place: install from the suggested version,
    // update from the update version 3.0 in the tile's data, uninstall from the installed version
    // 1.0 there.
    const wxString id = wxS( "com.example.tool" );
    const VIEW_REQUEST install{ id, PCM_ACTION_INSTALL, wxS( "2.0" ) };
    const VIEW_REQUEST update{ id, PCM_ACTION_UPDATE, wxS( "3.0" ) };
    const VIEW_REQUEST uninstall{ id, PCM_ACTION_UNINSTALL, wxS( "1.0" ) };

    // Pinning swaps the two actions of an available update: unpinned, the main button updates and
    // the menu uninstalls; pinned, it is the other way round. Pending states offer a disabled
    // plain button and send nothing.
    const CASE cases[] = {
        { PCM_STATE_AVAILABLE, false, false, wxS( "Install" ), true, none, false, { install }, {} },
        { PCM_STATE_UNAVAILABLE, false, false, wxS( "Install" ), false, none, false, {}, {} },
        { PCM_STATE_INSTALLED, false, true, wxS( "Uninstall" ), true, wxS( "Update" ), false, { uninstall }, {} },
        { PCM_STATE_PENDING_INSTALL, false, false, wxS( "Install Pending" ), false, none, false, {}, {} },
        { PCM_STATE_PENDING_UNINSTALL, false, false, wxS( "Uninstall Pending" ), false, none, false, {}, {} },
        { PCM_STATE_UPDATE_AVAILABLE, false, true, wxS( "Update" ), true, wxS( "Uninstall" ), true, { update },
          { uninstall } },
        { PCM_STATE_UPDATE_AVAILABLE, true, true, wxS( "Uninstall" ), true, wxS( "Update" ), true, { uninstall },
          { update } },
        { PCM_STATE_PENDING_UPDATE, false, false, wxS( "Update Pending" ), false, none, false, {}, {} },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( testing::Message() << "state " << c.state << ( c.pinned ? " pinned" : "" ) );

        PANEL_PACKAGE* tile = makeTile( Data( tool(), c.state, c.pinned, wxS( "1.0" ), wxS( "3.0" ) ) );
        PANEL_PACKAGE_TEST_ACCESS access( *tile );

        EXPECT_EQ( access.SplitShown(), c.split );
        // Exactly one of the two buttons may be visible.
        EXPECT_NE( access.PlainShown(), c.split );
        EXPECT_EQ( access.Label(), c.label );
        EXPECT_EQ( access.Enabled(), c.enabled );
        EXPECT_EQ( access.PinItem()->IsChecked(), c.pinned );

        // A disabled button is never clicked: the toolkit does not deliver it.
        m_requests.clear();

        if( c.enabled )
            access.ClickMain();

        EXPECT_EQ( m_requests, c.mainSends );

        if( c.split )
        {
            EXPECT_EQ( access.SecondItem()->GetItemLabelText(), c.second );
            EXPECT_EQ( access.SecondItem()->IsEnabled(), c.secondEnabled );
            m_requests.clear();

            if( c.secondEnabled )
                access.ClickMenu( access.SecondItem() );

            EXPECT_EQ( m_requests, c.secondSends );
        }

        tile->Destroy();
    }
}


// The click changes the pinned flag in the tile's data and reports it at once, but the label stays
// on Uninstall until SetState() is called, here by the test in place of the dialog.
TEST_F( GuiPcmTile, UnpinningSwapsTheActionsAndPinningOnlyReports )
{
    PANEL_PACKAGE* tile = makeTile( Data( tool(), PCM_STATE_UPDATE_AVAILABLE, true, wxS( "1.0" ), wxS( "3.0" ) ) );
    PANEL_PACKAGE_TEST_ACCESS access( *tile );

    access.ClickMenu( access.PinItem() );

    ASSERT_EQ( m_pinRequests.size(), 1u );
    EXPECT_EQ( m_pinRequests[0].id, wxS( "com.example.tool" ) );
    EXPECT_EQ( m_pinRequests[0].state, PCM_STATE_UPDATE_AVAILABLE );
    EXPECT_FALSE( m_pinRequests[0].pinned );
    EXPECT_FALSE( tile->GetPackageData().pinned );
    EXPECT_EQ( access.Label(), wxS( "Uninstall" ) ) << "buttons change only when the state comes back";

    tile->SetState( PCM_STATE_UPDATE_AVAILABLE, false );
    EXPECT_EQ( access.Label(), wxS( "Update" ) );
    access.ClickMain();
    access.ClickMenu( access.SecondItem() );

    std::vector<VIEW_REQUEST> expected = { { wxS( "com.example.tool" ), PCM_ACTION_UPDATE, wxS( "3.0" ) },
                                           { wxS( "com.example.tool" ), PCM_ACTION_UNINSTALL, wxS( "1.0" ) } };
    EXPECT_EQ( m_requests, expected );
}


// In the installed state the main button sends the uninstall, as StateTable shows. Calling
// Uninstall() directly in that state must send nothing and log one error.
TEST_F( GuiPcmTile, UninstallInAnotherStateOnlyLogs )
{
    PANEL_PACKAGE* tile = makeTile( Data( tool(), PCM_STATE_INSTALLED, false, wxS( "1.0" ) ) );
    LOG_CAPTURE    log;

    PANEL_PACKAGE_TEST_ACCESS( *tile ).Uninstall();

    EXPECT_TRUE( m_requests.empty() );
    ASSERT_EQ( log.Errors().size(), 1u );
    EXPECT_EQ( log.Errors()[0], wxS( "Uninstall clicked in unexpected state" ) );
}


// The first compatible stable version wins, even over a newer compatible testing one. Without a
// stable one the compatible testing version is taken, and with no compatible version the result is
// empty.
TEST_F( GuiPcmTile, SuggestedVersion )
{
    struct CASE
    {
        const char*                      name;
        std::vector<PCM_PACKAGE_VERSION> versions;
        wxString                         expected;
    };

    const CASE cases[] = {
        { "compatible stable first",
          { MakeVersion( wxS( "3" ), false ), MakeVersion( wxS( "2" ), true, PVS_TESTING ),
            MakeVersion( wxS( "1" ), true ) },
          wxS( "1" ) },
        { "only compatible testing",
          { MakeVersion( wxS( "3" ), false ), MakeVersion( wxS( "2" ), true, PVS_TESTING ) },
          wxS( "2" ) },
        { "nothing compatible", { MakeVersion( wxS( "3" ), false ) }, wxEmptyString },
        { "no versions", {}, wxEmptyString },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        PANEL_PACKAGE* tile = makeTile( Data( MakePackage( wxS( "p" ), c.versions ) ) );
        EXPECT_EQ( tile->GetSuggestedVersion(), c.expected );

        // An install click without a compatible version sends nothing.
        m_requests.clear();
        PANEL_PACKAGE_TEST_ACCESS( *tile ).ClickMain();
        EXPECT_EQ( m_requests.size(), c.expected.IsEmpty() ? 0u : 1u );
        tile->Destroy();
    }
}


// The expected heights fit first argument + rounded text height + 15, with the last argument as
// the minimum. Six lines of 12.0 give 10 + 72 + 15 = 97, while three give 61 and are raised to 84.
TEST_F( GuiPcmTile, HeightRule )
{
    EXPECT_EQ( PANEL_PACKAGE::TileHeight( 10, 12.0, 3, 84 ), 84 );
    EXPECT_EQ( PANEL_PACKAGE::TileHeight( 10, 12.0, 6, 84 ), 97 );
    EXPECT_EQ( PANEL_PACKAGE::TileHeight( 10, 12.0, 0, 84 ), 84 );
    EXPECT_EQ( PANEL_PACKAGE::TileHeight( 10, 12.5, 7, 0 ), 10 + 88 + 15 ) << "87.5 rounds away from zero";

    {
        // Six lines of 1e12 do not fit an int: the result is held at INT_MAX and an assertion is
        // raised, which the recorder catches so the test can go on.
        ASSERT_RECORDER recorder;
        EXPECT_EQ( PANEL_PACKAGE::TileHeight( 10, 1e12, 6, 84 ), INT_MAX );
        EXPECT_FALSE( recorder.Records().empty() );
    }

    // An empty label has no lines, otherwise each newline adds one. A newline right after a
    // backslash does not count, so the last label is a single line.
    EXPECT_EQ( PANEL_PACKAGE::CountLabelLines( wxEmptyString ), 0 );
    EXPECT_EQ( PANEL_PACKAGE::CountLabelLines( wxS( "one" ) ), 1 );
    EXPECT_EQ( PANEL_PACKAGE::CountLabelLines( wxS( "one\ntwo\nthree" ) ), 3 );
    EXPECT_EQ( PANEL_PACKAGE::CountLabelLines( wxS( "one\\\ntwo" ) ), 1 );

    // A real tile never asks for less than the form's 84.
    PANEL_PACKAGE* tile = makeTile( Data( tool() ) );
    EXPECT_GE( tile->GetMinSize().y, 84 );
}


// wxWidgets labels treat a single ampersand as the mark of a shortcut key, so a name set without
// escaping would lose it.
TEST_F( GuiPcmTile, AmpersandIsShownAsItIs )
{
    PANEL_PACKAGE* tile = makeTile( Data( MakePackage( wxS( "p" ), { MakeVersion( wxS( "1" ), true ) },
                                                       wxS( "Fab & Co" ) ) ) );
    EXPECT_EQ( PANEL_PACKAGE_TEST_ACCESS( *tile ).NameText(), wxS( "Fab & Co" ) );
}
