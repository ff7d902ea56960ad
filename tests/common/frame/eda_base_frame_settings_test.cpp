/*
 * Checks how a live frame takes up changed common settings through CommonSettingsChanged. The
 * fixture builds a frame on its own settings object and puts back the two shared preferences it
 * saved, so a test may alter them freely. One test runs without toolbar settings and watches the
 * tool flags and the deferred menu bar rebuild. The other plugs in a toolbar configuration and a
 * tool manager, then compares the toolbars built by a first and a second change.
 */
#include <optional>

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <common_settings.h>
#include <pgm_base.h>
#include <qoway.h>
#include <toolbar_settings.h>

#include <tool/action_toolbar.h>
#include <tool/actions.h>
#include <tool/tool_manager.h>

#include "../widgets/widget_test_utils.h"
#include "state_test_frame.h"

namespace
{
/// Toolbars at locations 0, 1 and 2, none at 3.
class THREE_TOOLBARS : public TOOLBAR_SETTINGS
{
public:
    THREE_TOOLBARS() : TOOLBAR_SETTINGS( wxS( "frame_settings_test_toolbars" ) ) {}

    std::optional<TOOLBAR_CONFIGURATION> DefaultToolbarConfiguration( TOOLBAR_LOC aLocation ) override
    {
        if( aLocation == TOOLBAR_LOC::RIGHT )
            return std::nullopt;

        TOOLBAR_CONFIGURATION config;
        // Action, separator and action make up the tool count of 3 that the test below expects in
        // each built toolbar.
        config.AppendAction( ACTIONS::open.GetName() ).AppendSeparator().AppendAction( ACTIONS::save.GetName() );
        return config;
    }
};


// Opens the two pointers through which the frame reaches its toolbar configuration and its
// actions, so that a test can plug in local objects and unplug them again.
class TOOLBAR_TEST_FRAME : public STATE_TEST_FRAME
{
public:
    using STATE_TEST_FRAME::STATE_TEST_FRAME;
    using EDA_BASE_FRAME::m_toolbarSettings;
    using TOOLS_HOLDER::m_toolManager;
};


class GuiFrameCommonSettings : public ::testing::Test, protected FRAME_TEST_BASE
{
protected:
    void SetUp() override
    {
        // The common settings belong to the whole program, so a value left changed would leak into
        // later tests.
        m_common = Pgm().GetCommonSettings();
        m_savedDrag = m_common->m_DragLeft;
        m_savedImmediate = m_common->m_HotkeysActImmediately;
        m_frame = new TOOLBAR_TEST_FRAME( &m_qoway );
        m_frame->m_config = &m_settings;
    }

    void TearDown() override
    {
        // The frame goes first, while m_qoway and m_settings, to which it was given pointers,
        // still exist.
        delete m_frame;
        m_common->m_DragLeft = m_savedDrag;
        m_common->m_HotkeysActImmediately = m_savedImmediate;
    }

    QOWAY                  m_qoway;
    STATE_TEST_SETTINGS    m_settings;
    COMMON_SETTINGS*       m_common = nullptr;
    int                    m_savedDrag = 0;
    bool                   m_savedImmediate = true;
    TOOLBAR_TEST_FRAME*    m_frame = nullptr;
};
} // namespace


TEST_F( GuiFrameCommonSettings, ReachTheToolsAndTheMenuBarOfAFrameWithoutToolbars )
{
    m_common->m_DragLeft = 2;
    m_common->m_HotkeysActImmediately = false;
    m_frame->SetMenuBar( new wxMenuBar );

    // No toolbar settings: nothing to rebuild, and no complaint about it.
    m_frame->CommonSettingsChanged( 0 );

    EXPECT_EQ( m_frame->GetDragAction(), 2 );
    EXPECT_FALSE( m_frame->GetDoImmediateActions() );

    for( TOOLBAR_LOC location : { TOOLBAR_LOC::TOP_MAIN, TOOLBAR_LOC::LEFT, TOOLBAR_LOC::TOP_AUX, TOOLBAR_LOC::RIGHT } )
        EXPECT_EQ( m_frame->GetToolbar( location ), nullptr ) << static_cast<int>( location );

    // The call has returned but the count is still 0; the rebuild happens once the loop gets to
    // run.
    EXPECT_EQ( m_frame->m_menuRebuilds, 0 ) << "the menu bar is rebuilt from the event loop";
    RunMainLoopFor( 20 );
    EXPECT_EQ( m_frame->m_menuRebuilds, 1 );

    m_frame->ShowChangedLanguage();
    RunMainLoopFor( 20 );
    EXPECT_EQ( m_frame->m_menuRebuilds, 2 );
}


TEST_F( GuiFrameCommonSettings, RebuildTheToolbarsInPlace )
{
    THREE_TOOLBARS toolbars;
    m_frame->m_toolbarSettings = &toolbars;

    // Toolbars find their actions through the frame's tool manager.
    TOOL_MANAGER manager;
    manager.SetEnvironment( nullptr, nullptr, nullptr, nullptr, m_frame );
    m_frame->m_toolManager = &manager;

    m_frame->CommonSettingsChanged( 0 );

    struct CASE
    {
        TOOLBAR_LOC location;
        bool        vertical;
    };

    // TOP_MAIN is expected to be vertical in spite of its name; TOP_AUX is the horizontal one.
    const CASE cases[] = {
        { TOOLBAR_LOC::TOP_MAIN, true },
        { TOOLBAR_LOC::LEFT, true },
        { TOOLBAR_LOC::TOP_AUX, false },
    };

    ACTION_TOOLBAR* built[std::size( cases )] = {};

    for( size_t i = 0; i < std::size( cases ); ++i )
    {
        const CASE& c = cases[i];
        built[i] = m_frame->GetToolbar( c.location );
        ASSERT_NE( built[i], nullptr ) << static_cast<int>( c.location );
        EXPECT_EQ( built[i]->HasFlag( wxAUI_TB_VERTICAL ), c.vertical ) << static_cast<int>( c.location );
        EXPECT_EQ( built[i]->HasFlag( wxAUI_TB_HORIZONTAL ), !c.vertical ) << static_cast<int>( c.location );
        EXPECT_EQ( built[i]->GetToolCount(), 3u ) << static_cast<int>( c.location );
    }

    EXPECT_EQ( m_frame->GetToolbar( TOOLBAR_LOC::RIGHT ), nullptr );

    // A second change refills the same toolbars instead of adding new ones.
    m_frame->CommonSettingsChanged( 0 );

    for( size_t i = 0; i < std::size( cases ); ++i )
    {
        // The same pointer shows that the toolbar was reused, and a count of 3 rather than 6 that
        // it was emptied before being refilled.
        EXPECT_EQ( m_frame->GetToolbar( cases[i].location ), built[i] );
        EXPECT_EQ( built[i]->GetToolCount(), 3u );
    }

    // Both objects are locals that end with this test, before TearDown deletes the frame, so the
    // frame must let go of them here.
    m_frame->m_toolbarSettings = nullptr;
    m_frame->m_toolManager = nullptr;
}
