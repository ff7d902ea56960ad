/*
 * Tests what a tool gets from its interactive base: handlers declared again after a reset, a typed
 * frame pointer, and a menu that depends on the graphical interface. Tools given to a manager are
 * made with new, since the manager deletes them when it is destroyed; the headless test keeps its
 * tool on the stack and registers it nowhere.
 */
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <pgm_base.h>
#include <tool/action_menu.h>
#include <selection/selection.h>
#include <tool/tool_menu.h>

#include "assert_recorder.h"
#include "tool_test_tools.h"

namespace
{
/// A frame of another class than the one a tool asks for.
class OTHER_FRAME : public TOOLS_HOLDER
{
};


/// Runs with the program's graphical-interface flag set as given, then restores it.
class SCOPED_GUI_FLAG
{
public:
    // The old value is read in the initializer list, before the body overwrites it. The destructor
    // puts it back even when an ASSERT leaves a test early.
    explicit SCOPED_GUI_FLAG( bool aGui ) : m_old( Pgm().IsGUI() ) { Pgm().SetGUI( aGui ); }
    ~SCOPED_GUI_FLAG() { Pgm().SetGUI( m_old ); }

private:
    bool m_old;
};
} // namespace


TEST( ToolInteractive, TransitionsAreTracedAndDeclaredOnceAfterEachReset )
{
    JOURNAL       journal;
    TEST_FRAME    frame;
    TOOL_MANAGER  manager;
    SCRIPTED_TOOL* tool = new SCRIPTED_TOOL( "t", journal );

    manager.SetEnvironment( nullptr, nullptr, nullptr, nullptr, &frame );
    tool->On( CommandEvent( "a" ) || CommandEvent( "b" ),
              []( SCRIPTED_TOOL& aTool, const TOOL_EVENT& aEvent )
              {
                  aTool.Note( "ran for " + aEvent.getCommandStr() );
                  return 0;
              } );
    manager.RegisterTool( tool );

    {
        TOOL_TRACE trace;
        manager.InitTools();

        EXPECT_TRUE( trace.Has( "TOOL_INTERACTIVE::goInternal: Tool 't', Registering handler for actions 'a b '" ) );
    }

    // Handlers declared by InitTools must not pile up with those declared after this reset. The
    // journal is therefore compared as a whole: one event b has to give exactly one line.
    manager.ResetTools( TOOL_BASE::MODEL_RELOAD );
    tool->resetTransitions();

    journal.clear();
    manager.ProcessEvent( CommandEvent( "b" ) );
    EXPECT_EQ( journal, JOURNAL{ "t: ran for b" } );
}


TEST( ToolInteractive, ToolMenuExistsOnlyWithAGraphicalInterface )
{
    JOURNAL journal;

    SCOPED_GUI_FLAG headless( false );
    SCRIPTED_TOOL   tool( "tmt.nomenu", journal );

    EXPECT_EQ( tool.GetToolMenu(), nullptr );
    EXPECT_EQ( tool.GetType(), INTERACTIVE );
    EXPECT_EQ( tool.GetManager(), nullptr );
}


TEST( ToolInteractive, EditFrameOfAnotherClassIsReported )
{
    JOURNAL        journal;
    TEST_FRAME     frame;
    TOOL_MANAGER   manager;
    SCRIPTED_TOOL* tool = new SCRIPTED_TOOL( "tmt.frame", journal );

    manager.SetEnvironment( nullptr, nullptr, nullptr, nullptr, &frame );
    manager.RegisterTool( tool );

    EXPECT_EQ( tool->EditFrame<TEST_FRAME>(), &frame );

    // Created after the matching call, so it records only the failed one. OTHER_FRAME is a
    // TOOLS_HOLDER too, but the frame here is a TEST_FRAME, so the dynamic_cast gives null.
    ASSERT_RECORDER recorder;

    // Reported, and no pointer of the wrong type is handed out.
    EXPECT_EQ( tool->EditFrame<OTHER_FRAME>(), nullptr );

    EXPECT_TRUE( recorder.Has( "getEditFrame", "dynamic_cast<T*>( getToolHolderInternal() )" ) ) << recorder.Describe();
}


TEST( GuiToolInteractive, ToolMenuBelongsToItsToolAndOpensAtOnce )
{
    JOURNAL                    journal;
    TEST_FRAME                 frame;
    std::weak_ptr<ACTION_MENU> watched;

    {
        TOOL_MANAGER   manager;
        SCRIPTED_TOOL* tool = new SCRIPTED_TOOL( "tmt.menu", journal );

        manager.SetEnvironment( nullptr, nullptr, nullptr, nullptr, &frame );
        manager.RegisterTool( tool );
        manager.InitTools();

        ASSERT_NE( tool->GetToolMenu(), nullptr );

        CONDITIONAL_MENU& menu = tool->GetToolMenu()->GetMenu();
        EXPECT_EQ( menu.GetTool(), tool );
        EXPECT_TRUE( menu.IsContextMenu() );
        EXPECT_TRUE( menu.IsDirty() );

        // A shared submenu lives as long as the tool menu holds it.
        {
            // When this block ends, shared is gone and the tool menu alone owns the submenu. The
            // weak pointer watches it without keeping it alive.
            auto shared = std::make_shared<ACTION_MENU>( false );
            watched = shared;
            tool->GetToolMenu()->AddSubMenu( shared );
        }

        EXPECT_FALSE( watched.expired() );

        // Showing the menu for a given selection brings it up to date; showing it without one
        // leaves it dirty again.
        SELECTION selection;
        tool->GetToolMenu()->ShowContextMenu( selection );
        EXPECT_FALSE( menu.IsDirty() );

        tool->GetToolMenu()->ShowContextMenu();
        EXPECT_TRUE( menu.IsDirty() );

        // A menu handed over directly gets the tool as its owner.
        ACTION_MENU other( true );
        tool->SetContextMenu( &other, MENU_ON_RIGHT_CLICK );
        EXPECT_EQ( other.GetTool(), tool );
        // other is destroyed at the end of this block, before the manager and its tool, so the
        // tool has to let go of the pointer first.
        tool->SetContextMenu( nullptr, MENU_NOW );
    }

    EXPECT_TRUE( watched.expired() );
    EXPECT_EQ( journal.back(), "delete tmt.menu" );
}
