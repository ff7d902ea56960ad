/*
 * Tests the frame's info bar: its place in the AUI layout, how long each kind of message stays,
 * what replaces what, and how saved pane layouts are restored. The fixture builds a shown frame
 * with a toolbar, a centre pane and the info bar, in that order, and finishes the layout once,
 * which leaves the bar hidden until a message arrives. Tests then call the frame's show methods
 * and read the result from the bar, using an access class for its timer and text. The layout
 * switch is global, so the fixture saves it first and puts it back last.
 */
#include <gtest/gtest.h>
#include <wx/aui/auibar.h>
#include <wx/panel.h>

#include <advanced_config.h>
#include <qoway.h>

#include "../widgets/wx_infobar_test_access.h"
#include "assert_recorder.h"
#include "state_test_frame.h"

namespace
{
using FRAME_INFOBAR_ACCESS = WX_INFOBAR_TEST_ACCESS;

/// A shown frame with a centre pane, a toolbar pane and the info bar pane, laid out once.
class GuiFrameInfoBar : public ::testing::Test, protected FRAME_TEST_BASE
{
protected:
    void SetUp() override
    {
        // Read before anything else so that TearDown always has the true earlier value to write
        // back.
        m_savedSwitch = ADVANCED_CFG::GetCfg().m_EnableSavedPaneLayouts;

        m_frame = new STATE_TEST_FRAME( &m_qoway );
        wxAuiManager& mgr = m_frame->GetAuiManager();

        m_toolbar = new wxAuiToolBar( m_frame, wxID_ANY );
        m_toolbar->AddTool( 1, wxS( "tool" ), wxNullBitmap );
        m_toolbar->Realize();
        // Layer 6 lies further from the centre than the info bar's layer 1, so the bar appears
        // beneath the toolbar, next to the working area.
        mgr.AddPane( m_toolbar, wxAuiPaneInfo().Name( wxS( "Toolbar" ) ).ToolbarPane().Top().Layer( 6 ) );
        mgr.AddPane( new wxPanel( m_frame ), wxAuiPaneInfo().Name( wxS( "Centre" ) ).CentrePane() );

        // The pane has to be added before FinishPaneLayout, which lays out all three panes and
        // hides this one.
        m_frame->AddInfoBarPane();
        m_frame->Show();
        m_frame->FinishPaneLayout();
    }

    void TearDown() override
    {
        delete m_frame;
        // The configuration is shared by the whole process; a value left behind by a layout test
        // would carry over to later tests.
        ADVANCED_CFG::GetCfg().m_EnableSavedPaneLayouts = m_savedSwitch;
    }

    WX_INFOBAR*    bar() const { return m_frame->GetInfoBar(); }
    // Returns a reference into the manager, so changes made through it reach the real pane. An
    // unknown name gives a placeholder whose IsOk() is false.
    wxAuiPaneInfo& pane( const wxString& aName ) { return m_frame->GetAuiManager().GetPane( aName ); }

    QOWAY             m_qoway;
    STATE_TEST_FRAME* m_frame = nullptr;
    wxAuiToolBar*     m_toolbar = nullptr;
    bool              m_savedSwitch = true;
};


TEST_F( GuiFrameInfoBar, PaneIsDockedAtTheTopAndHiddenAfterTheFirstLayout )
{
    wxAuiPaneInfo& info = pane( wxS( "InfoBar" ) );
    // Stops here if the pane was not found, as the checks below would otherwise describe the
    // placeholder.
    ASSERT_TRUE( info.IsOk() );
    EXPECT_EQ( info.window, bar() );
    EXPECT_EQ( info.dock_direction, wxAUI_DOCK_TOP );
    EXPECT_EQ( info.dock_layer, 1 );
    EXPECT_FALSE( info.HasCaption() );
    EXPECT_FALSE( info.IsMovable() );
    EXPECT_TRUE( info.IsResizable() );
    EXPECT_FALSE( info.HasBorder() );
    EXPECT_TRUE( info.HasFlag( wxAuiPaneInfo::optionDockFixed ) );
    EXPECT_FALSE( info.IsShown() );

    m_frame->ShowInfoInInfoBar( wxS( "Saved." ) );
    // The pane is looked up again instead of reusing the earlier reference, since showing the bar
    // goes through the manager.
    EXPECT_TRUE( pane( wxS( "InfoBar" ) ).IsShown() );
}


TEST_F( GuiFrameInfoBar, EachKindShowsForItsDuration )
{
    struct CASE
    {
        const char*                   name;
        // The argument says whether a close button is wanted; the text and any extra parameter are
        // fixed inside each row's function.
        std::function<void( bool )>   show;
        int                           duration;
        INFOBAR_MESSAGE_TYPE          type;
    };

    // Any value passed explicitly will do here: the row using it checks that the type reaches the
    // bar unchanged.
    const INFOBAR_MESSAGE_TYPE other = static_cast<INFOBAR_MESSAGE_TYPE>( 3 );

    // Durations are in milliseconds. The third argument of ShowErrorInInfoBar selects the
    // overload: a message type keeps the 8000 of a plain error, while a callback, even an empty
    // one, gives 6000.
    const CASE cases[] = {
        { "error", [&]( bool aClose ) { m_frame->ShowErrorInInfoBar( wxS( "error" ), aClose ); }, 8000,
          INFOBAR_MESSAGE_TYPE::GENERIC },
        { "error of a type", [&]( bool aClose ) { m_frame->ShowErrorInInfoBar( wxS( "typed" ), aClose, other ); },
          8000, other },
        { "error with a callback",
          [&]( bool aClose ) { m_frame->ShowErrorInInfoBar( wxS( "called" ), aClose, std::function<void()>() ); },
          6000, INFOBAR_MESSAGE_TYPE::GENERIC },
        { "warning", [&]( bool aClose ) { m_frame->ShowWarningInInfoBar( wxS( "warning" ), aClose ); }, 6000,
          INFOBAR_MESSAGE_TYPE::GENERIC },
        { "information", [&]( bool aClose ) { m_frame->ShowInfoInInfoBar( wxS( "information" ), aClose ); }, 8000,
          INFOBAR_MESSAGE_TYPE::GENERIC },
    };

    for( const CASE& c : cases )
    {
        // The bar is not dismissed between rounds. Asking for the button first and then for none
        // shows that the old button is really removed, not just that none was added.
        for( bool close : { true, false } )
        {
            SCOPED_TRACE( wxString::Format( wxS( "%s, close button %d" ), c.name, close ) );

            // The previous message's buttons go, whatever they were.
            c.show( close );

            EXPECT_TRUE( bar()->IsShown() );
            EXPECT_EQ( FRAME_INFOBAR_ACCESS::AutoHideTime( *bar() ), c.duration );
            // The stored time alone would not hide anything, so the timer must also be running,
            // and with the same interval.
            EXPECT_TRUE( FRAME_INFOBAR_ACCESS::HideTimer( *bar() ).IsRunning() );
            EXPECT_EQ( FRAME_INFOBAR_ACCESS::HideTimer( *bar() ).GetInterval(), c.duration );
            EXPECT_EQ( bar()->GetMessageType(), c.type );
            EXPECT_EQ( bar()->EndsWithCloseButton(), close );

            if( close )
            {
                EXPECT_EQ( bar()->GetCloseButton()->GetToolTipText(), wxS( "Hide this message." ) );
            }
        }
    }
}


TEST_F( GuiFrameInfoBar, SecondMessageReplacesTheFirst )
{
    m_frame->ShowInfoInInfoBar( wxS( "first" ), true );
    // Sent without dismissing the first message. The interval has to drop from 8000 to 6000, and
    // the close button requested before must vanish, because the default is to have none.
    m_frame->ShowWarningInInfoBar( wxS( "second" ) );

    EXPECT_EQ( FRAME_INFOBAR_ACCESS::Message( *bar() ), wxS( "second" ) );
    EXPECT_EQ( FRAME_INFOBAR_ACCESS::HideTimer( *bar() ).GetInterval(), 6000 );
    EXPECT_TRUE( FRAME_INFOBAR_ACCESS::HideTimer( *bar() ).IsRunning() );
    EXPECT_FALSE( bar()->EndsWithCloseButton() );
}


TEST_F( GuiFrameInfoBar, DismissCallbackIsKeptUntilReplaced )
{
    int first = 0;
    int second = 0;

    m_frame->ShowErrorInInfoBar( wxS( "one" ), true, [&]() { ++first; } );
    // Dismissing runs the stored callback but does not forget it, which is what the next step
    // relies on.
    bar()->Dismiss();
    EXPECT_EQ( first, 1 );

    // An empty callback leaves the earlier one in place.
    m_frame->ShowErrorInInfoBar( wxS( "two" ), true, std::function<void()>() );
    bar()->Dismiss();
    // The count rises from 1 to 2 although the second message brought no callback of its own.
    EXPECT_EQ( first, 2 );

    m_frame->ShowErrorInInfoBar( wxS( "three" ), true, [&]() { ++second; } );
    bar()->Dismiss();
    // Now only the new callback runs: first stays at 2 and second becomes 1, so callbacks are
    // replaced and not chained.
    EXPECT_EQ( first, 2 );
    EXPECT_EQ( second, 1 );
}


TEST_F( GuiFrameInfoBar, RestorePaneLayoutFollowsTheSwitch )
{
    wxAuiManager& mgr = m_frame->GetAuiManager();

    // A saved layout with the toolbar and the centre pane hidden.
    pane( wxS( "Toolbar" ) ).Hide();
    pane( wxS( "Centre" ) ).Hide();
    // The string records both panes as hidden. The centre pane is shown again afterwards, so that
    // only loading this string can hide it.
    wxString hiddenLayout = mgr.SavePerspective();
    pane( wxS( "Centre" ) ).Show();
    mgr.Update();

    struct CASE
    {
        const char* name;
        bool        enabled;
        wxString    perspective;
        bool        toolbarShown;
        bool        centreShown;
    };

    // With the switch off, nothing changes, not even with a saved layout at hand: the toolbar
    // stays hidden. With it on, the toolbar is shown in both rows, even though the saved layout
    // hides it, while the centre pane follows the layout.
    const CASE cases[] = {
        { "switched off", false, hiddenLayout, false, true },
        { "switched on, no saved layout", true, wxEmptyString, true, true },
        { "switched on, saved layout", true, hiddenLayout, true, false },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        // Each case starts from toolbar hidden and centre shown, whatever the case before left
        // behind.
        pane( wxS( "Toolbar" ) ).Hide();
        pane( wxS( "Centre" ) ).Show();
        ADVANCED_CFG::GetCfg().m_EnableSavedPaneLayouts = c.enabled;
        m_frame->m_savedPerspective = c.perspective;

        m_frame->RestorePaneLayout();

        // The panes are fetched by name after the restore, so the values reflect what the manager
        // holds now.
        EXPECT_EQ( pane( wxS( "Toolbar" ) ).IsShown(), c.toolbarShown );
        EXPECT_EQ( pane( wxS( "Centre" ) ).IsShown(), c.centreShown );
    }
}


// AddInfoBarPane is never called here, so the frame has no bar to write to.
TEST( GuiFrameWithoutInfoBar, MessagesAssert )
{
    QOWAY             qoway;
    STATE_TEST_FRAME* frame = new STATE_TEST_FRAME( &qoway );

    {
        ASSERT_RECORDER recorder;
        frame->ShowErrorInInfoBar( wxS( "error" ) );
        frame->ShowErrorInInfoBar( wxS( "error" ), false, []() {} );
        frame->ShowWarningInInfoBar( wxS( "warning" ) );
        frame->ShowInfoInInfoBar( wxS( "info" ) );
        // Four calls, one assertion each, and both overloads of the error method are covered.
        EXPECT_EQ( recorder.Count(), 4u ) << recorder.Describe();
    }

    // The recorder's scope has ended by now, so it takes no part in the frame's destruction.
    delete frame;
}
} // namespace
