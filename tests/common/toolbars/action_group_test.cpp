/*
 * Checks action groups, the registry of toolbar controls and two small static helpers of the
 * toolbar, all without building a window. Group tests run in a fixture whose tool manager gives
 * the actions distinct ids, which the group compares to decide membership. Bad input is expected
 * to be reported and then applied all the same, so each such test opens an ASSERT_RECORDER just
 * before the call and afterwards looks at both the report and the resulting state. The control
 * registry is shared by the whole program, and one test adds to it for good.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tool/action_manager.h>
#include <tool/action_toolbar.h>
#include <tool/tool_manager.h>

#include "assert_recorder.h"
#include "toolbar_test_actions.h"

namespace
{
/// Gives the test actions their ids.
class ActionGroup : public ::testing::Test
{
protected:
    // Built anew for each test, before its body runs, so the ids are in place when the first group
    // is made.
    TOOL_MANAGER m_manager;
};


// Keeps the order of the controls, so comparing the result also checks the order of registration.
std::vector<std::string> names( const std::vector<ACTION_TOOLBAR_CONTROL*>& aControls )
{
    std::vector<std::string> out;

    for( const ACTION_TOOLBAR_CONTROL* control : aControls )
        out.push_back( control->GetName() );

    return out;
}
} // namespace


TEST_F( ActionGroup, IdFollowsTheActionIdCounter )
{
    // Groups and actions draw from one counter, so a group's button id is no action's.
    int          before = ACTION_MANAGER::MakeActionId();
    // Takes exactly one number from the counter. If before is 100, the group gets 101, after is
    // 102 and the group's UI id is 20101.
    ACTION_GROUP group( "counted" );
    int          after = ACTION_MANAGER::MakeActionId();

    EXPECT_EQ( group.GetId(), before + 1 );
    EXPECT_EQ( after, before + 2 );
    EXPECT_EQ( group.GetUIId(), group.GetId() + 20000 );
    EXPECT_EQ( group.GetName(), "counted" );
    EXPECT_EQ( group.GetDefaultAction(), nullptr );
}


TEST_F( ActionGroup, ActionsAndTheirDefault )
{
    using A = TOOLBAR_TEST_ACTIONS;

    // The first action in the list becomes the default without being asked for.
    ACTION_GROUP group( "shapes", { &A::alpha, &A::beta, &A::gamma } );

    EXPECT_EQ( group.GetActions(), ( std::vector<const TOOL_ACTION*>{ &A::alpha, &A::beta, &A::gamma } ) );
    EXPECT_EQ( group.GetDefaultAction(), &A::alpha );

    group.SetDefaultAction( A::gamma );
    EXPECT_EQ( group.GetDefaultAction(), &A::gamma );

    // Membership is by action id, not by object.
    TOOL_ACTION twin;
    // The twin shares nothing with beta but the id, which is enough to be accepted as a member.
    twin.SetId( A::beta.GetId() );

    ASSERT_RECORDER recorder;
    group.SetDefaultAction( twin );
    EXPECT_EQ( recorder.Count(), 0u ) << recorder.Describe();
    // The group keeps the pointer it was given, not the member with the same id, so an action
    // passed here has to live as long as the group may use it.
    EXPECT_EQ( group.GetDefaultAction(), &twin );

    // A new list replaces the default too: the twin is dropped and the first new action, delta,
    // takes its place.
    group.SetActions( { &A::delta, &A::alpha } );
    EXPECT_EQ( group.GetDefaultAction(), &A::delta );
    EXPECT_EQ( group.GetActions().size(), 2u );
}


TEST_F( ActionGroup, BadInputIsReportedAndLeavesAUsableGroup )
{
    using A = TOOLBAR_TEST_ACTIONS;

    {
        // Opened before the group, because here the constructor itself makes the report.
        ASSERT_RECORDER recorder;
        ACTION_GROUP    empty( "empty", {} );

        EXPECT_TRUE( recorder.Has( wxS( "SetActions" ), wxS( "aActions.size() > 0" ),
                                   wxS( "Action groups must have at least one action" ) ) )
                << recorder.Describe();
        EXPECT_TRUE( empty.GetActions().empty() );
        EXPECT_EQ( empty.GetDefaultAction(), nullptr );
    }

    {
        // A group that had actions loses its default with them.
        ACTION_GROUP    group( "emptied", { &A::alpha } );
        // Opened after the group is built, so the count of one below belongs to SetActions alone.
        ASSERT_RECORDER recorder;
        group.SetActions( {} );

        EXPECT_EQ( recorder.Count(), 1u );
        EXPECT_EQ( group.GetDefaultAction(), nullptr );
    }

    {
        ACTION_GROUP    group( "pair", { &A::alpha, &A::beta } );
        ASSERT_RECORDER recorder;
        group.SetDefaultAction( A::delta );

        EXPECT_TRUE( recorder.Has( wxS( "SetDefaultAction" ), wxS( "valid" ),
                                   wxS( "Action must be present in a group to be the default" ) ) )
                << recorder.Describe();
        // The report does not stop the change: delta becomes the default although it is not in the
        // group.
        EXPECT_EQ( group.GetDefaultAction(), &A::delta );
    }
}


TEST( ToolbarControls, FrameControlsInRegistrationOrder )
{
    struct CASE
    {
        FRAME_T                  frame;
        std::vector<std::string> expected;
    };

    // The same control can serve several frames, and the lists differ in length down to none for
    // the project manager. Each is compared in full, so a control offered to a further frame has
    // to be added here as well.
    const CASE cases[] = {
        { FRAME_PCB_EDITOR,
          { "control.GridSelector", "control.ZoomSelector", "control.IPCPlugin", "control.LayerSelector",
            "control.OverrideLocks" } },
        { FRAME_SYMBOL_EDITOR,
          { "control.GridSelector", "control.ZoomSelector", "control.UnitSelector", "control.BodyStyleSelector" } },
        { FRAME_SCH, { "control.GridSelector", "control.ZoomSelector", "control.IPCPlugin" } },
        { FRAME_3D_VIEWER, { "control.ZoomSelector" } },
        { FRAME_GERBER_VIEWER, { "control.GridSelector", "control.ZoomSelector", "control.LayerSelector" } },
        { FRAME_PROJECT_MANAGER, {} },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( names( ACTION_TOOLBAR_CONTROLS::GetFrameControls( c.frame ) ), c.expected ) << c.frame;

    EXPECT_EQ( ACTION_TOOLBAR_CONTROLS::overrideLocks.GetUiName(), wxS( "Override locks" ) );
    EXPECT_EQ( ACTION_TOOLBAR_CONTROLS::overrideLocks.GetDescription(),
               wxS( "Allow moving of locked items with the mouse" ) );
}


TEST( ToolbarControls, NameMustStartWithControl )
{
    struct CASE
    {
        const char* name;
        bool        accepted;
    };

    // The prefix alone is enough and needs no dot after it. It is compared with case and from the
    // first character, so "Control.Extra" and "xcontrol.Extra" fail, and "contro" is one letter
    // short.
    const CASE cases[] = {
        { "control", true },
        { "control.Extra", true },
        { "contro", false },
        { "xcontrol.Extra", false },
        { "Control.Extra", false },
        { "", false },
    };

    for( const CASE& c : cases )
    {
        // A new recorder for each name, so the count below covers a single constructor call.
        ASSERT_RECORDER recorder;

        // Slots live as long as the program, as static ones do; no frame offers these.
        ACTION_TOOLBAR_CONTROL* control = new ACTION_TOOLBAR_CONTROL( c.name, wxS( "Extra" ), wxS( "An extra" ), {} );

        wxString message = wxString::Format( wxS( "Control name \"%s\" must start with \"control\"" ), c.name );
        EXPECT_EQ( recorder.Has( wxS( "ACTION_TOOLBAR_CONTROL" ), wxS( "aName.starts_with( \"control\" )" ),
                                 message ),
                   !c.accepted )
                << c.name << recorder.Describe();
        EXPECT_EQ( recorder.Count(), c.accepted ? 0u : 1u ) << c.name;

        // Registered all the same.
        EXPECT_EQ( ACTION_TOOLBAR_CONTROLS::GetAllControls().back(), control ) << c.name;
        EXPECT_EQ( control->GetName(), c.name );
    }
}


TEST( ToolbarGeometry, PaletteTriangleLegs )
{
    // The values fit a fifth of the height rounded to the nearest whole number: 24 / 5 = 4.8 gives
    // 5, 22 / 5 = 4.4 gives 4, and 13 and 12 fall on either side of 2.5. A height of 2 gives 0.4
    // and so no triangle.
    const std::pair<int, int> cases[] = { { 24, 5 }, { 22, 4 }, { 13, 3 }, { 12, 2 }, { 2, 0 }, { 0, 0 } };

    for( auto [height, legs] : cases )
        EXPECT_EQ( ACTION_TOOLBAR::PaletteTriangleSize( height ), legs ) << height;
}


TEST( ToolbarGeometry, TextOfTooltips )
{
    // The tab before the hot key turns into two spaces while the line break stays.
    EXPECT_EQ( ACTION_TOOLBAR::ToolTipText( wxS( "Zoom In\t(Ctrl+A)\nMagnify the view" ) ),
               wxS( "Zoom In  (Ctrl+A)\nMagnify the view" ) );
    // Each tab is replaced, not just the first.
    EXPECT_EQ( ACTION_TOOLBAR::ToolTipText( wxS( "a\tb\tc" ) ), wxS( "a  b  c" ) );
    EXPECT_EQ( ACTION_TOOLBAR::ToolTipText( wxS( "plain" ) ), wxS( "plain" ) );
}
