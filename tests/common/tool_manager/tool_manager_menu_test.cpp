/*
 * Checks when a tool manager opens the context menus that tools hand it, and which tool hears the
 * outcome. Each test registers scripted tools with a framework, initialises them, then sends start
 * commands that leave the handlers suspended in a wait loop. What the handlers hear is turned into
 * short texts and compared with the journal, which is cleared before each step under test so that
 * start-up entries don't count. The last two tests also cover cursor settings, pointer warping and
 * dispatch from inside a wxWidgets yield.
 */
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>

#include <view/view.h>
#include <view/view_controls.h>
#include <tool/action_menu.h>
#include <tool/tool_manager.h>

#include "tool_test_tools.h"

// Without a window to show them over, menus close at once as if the user cancelled them.

namespace
{
/// The menu events and commands a handler hears, in short.
std::string describe( const TOOL_EVENT& aEvent, ACTION_MENU* aOwnMenu )
{
    std::string text;

    if( aEvent.Kind() == TA_CHOICE_MENU_CHOICE )
        text = "choice";
    else if( aEvent.Kind() == TA_CHOICE_MENU_CLOSED )
        text = "closed";
    else if( aEvent.IsClick( BUT_RIGHT ) )
        text = "right click";
    else
        text = "other";

    // Tests that an id is present, not its value, so the -1 of a cancelled menu is still written
    // out as "id -1".
    if( aEvent.GetCommandId() )
        text += " id " + std::to_string( *aEvent.GetCommandId() );

    // The mask matches both the choice and the closed event. The parameter is read as a menu
    // pointer for these kinds only, as other events need not carry one.
    if( aEvent.Kind() & TA_CHOICE_MENU )
        text += aEvent.Parameter<ACTION_MENU*>() == aOwnMenu ? " own menu" : " another menu";

    if( !aEvent.HasPosition() )
        text += " no position";

    return text;
}


/// A handler that activates its tool, hands it aMenu (when given) and notes what it hears.
SCRIPTED_TOOL::HANDLER menuUser( ACTION_MENU* aMenu, CONTEXT_MENU_TRIGGER aTrigger,
                                 const TOOL_EVENT_LIST& aEvents = TOOL_EVENT( TC_COMMAND, TA_CHOICE_MENU ) )
{
    // Copying matters here: aEvents may refer to the default argument, a temporary that is gone by
    // the time the handler runs. Of the menu only the pointer is copied, so the menu itself must
    // outlive the handler.
    return [=]( SCRIPTED_TOOL& aTool, const TOOL_EVENT& )
    {
        aTool.Activate();

        if( aMenu )
            aTool.SetContextMenu( aMenu, aTrigger );

        // A null event ends the loop and lets the handler return.
        while( TOOL_EVENT* evt = aTool.Wait( aEvents ) )
            aTool.Note( describe( *evt, aMenu ) );

        return 0;
    };
}


TOOL_EVENT click( int aButton )
{
    TOOL_EVENT evt( TC_MOUSE, TA_MOUSE_CLICK );
    evt.SetButtons( aButton );
    return evt;
}
} // namespace


TEST( GuiToolManagerContextMenu, MenuDueNowOpensOnceForItsOwnerOnly )
{
    // Declared before the framework, so it is destroyed after it and the tools' pointer to it
    // stays valid throughout.
    ACTION_MENU menu( true );
    FRAMEWORK   fw;

    // Waits for menu events too, but the menu is not its own.
    fw.Add( "tmc.below" ).On( CommandEvent( "tmc.below.start" ), menuUser( nullptr, MENU_OFF ) );
    // Waits for clicks as well, so the later right click shows up in the journal whether or not a
    // menu opens.
    fw.Add( "tmc.now" )
            .On( CommandEvent( "tmc.now.start" ),
                 menuUser( &menu, MENU_NOW, TOOL_EVENT( TC_COMMAND, TA_CHOICE_MENU ) || TOOL_EVENT( TC_MOUSE, TA_MOUSE_CLICK ) ) );
    fw.manager.InitTools();

    fw.manager.ProcessEvent( CommandEvent( "tmc.below.start" ) );
    fw.journal.clear();

    fw.manager.ProcessEvent( CommandEvent( "tmc.now.start" ) );
    EXPECT_EQ( fw.Notes(), ( JOURNAL{ "tmc.now: choice id -1 own menu no position", "tmc.now: closed own menu no position" } ) );

    // The menu was due once.
    fw.journal.clear();
    // A right click is the event most likely to reopen a menu; here it must arrive as a plain
    // click, with no choice or closed event around it.
    fw.manager.ProcessEvent( click( BUT_RIGHT ) );
    EXPECT_EQ( fw.journal, JOURNAL{ "tmc.now: right click" } );

    fw.manager.ShutdownAllTools();
}


TEST( GuiToolManagerContextMenu, RightClickMenuOnTopDecidesForTheToolsBelow )
{
    ACTION_MENU lowerMenu( true );
    ACTION_MENU upperMenu( true );
    FRAMEWORK   fw;

    SCRIPTED_TOOL& lower = fw.Add( "tmc.lower" );
    lower.On( CommandEvent( "tmc.lower.start" ), menuUser( &lowerMenu, MENU_OFF ) );

    SCRIPTED_TOOL& upper = fw.Add( "tmc.upper" );
    upper.On( CommandEvent( "tmc.upper.start" ), menuUser( &upperMenu, MENU_ON_RIGHT_CLICK ) );

    fw.manager.InitTools();
    fw.manager.ProcessEvent( CommandEvent( "tmc.lower.start" ) );
    fw.manager.ProcessEvent( CommandEvent( "tmc.upper.start" ) );
    // Scheduling alone opens nothing; the menu waits for the next event. It comes after both start
    // commands, so neither of them can be that event.
    fw.manager.ScheduleContextMenu( &lower, &lowerMenu, MENU_NOW );
    fw.journal.clear();

    // The lower menu is due, but the upper tool's waits for a right click.
    fw.manager.ProcessEvent( click( BUT_LEFT ) );
    EXPECT_TRUE( fw.journal.empty() );

    fw.manager.ProcessEvent( click( BUT_RIGHT ) );
    EXPECT_EQ( fw.journal, ( JOURNAL{ "tmc.upper: choice id -1 own menu no position",
                                      "tmc.upper: closed own menu no position" } ) );

    // Without a menu on top, the one below opens at the next event.
    fw.journal.clear();
    // A null menu with MENU_OFF withdraws the upper tool's menu. The lower one is still due from
    // the earlier MENU_NOW, so even a left click opens it.
    fw.manager.ScheduleContextMenu( &upper, nullptr, MENU_OFF );
    fw.manager.ProcessEvent( click( BUT_LEFT ) );
    EXPECT_EQ( fw.journal, ( JOURNAL{ "tmc.lower: choice id -1 own menu no position",
                                      "tmc.lower: closed own menu no position" } ) );

    fw.manager.ShutdownAllTools();
}


TEST( GuiToolManagerContextMenu, ToolsKeepTheirCursorsAndThePointerMovesOnlyWhenAsked )
{
    for( bool warpAsked : { false, true } )
    {
        SCOPED_TRACE( warpAsked ? "warp asked" : "no warp asked" );

        QOGFX::VIEW          view;
        // The view, controls and menu precede the framework, which holds pointers to them and must
        // be destroyed first.
        QOGFX::VIEW_CONTROLS controls( &view );
        ACTION_MENU          menu( true );
        FRAMEWORK            fw;
        fw.manager.SetEnvironment( nullptr, &view, &controls, nullptr, &fw.frame );

        SCRIPTED_TOOL& forcing = fw.Add( "tmc.forcing" );
        forcing.On( CommandEvent( "tmc.forcing.start" ),
                    []( SCRIPTED_TOOL& aTool, const TOOL_EVENT& )
                    {
                        aTool.Activate();
                        aTool.Manager()->GetViewControls()->ForceCursorPosition( true, VECTOR2D( 1, 2 ) );
                        // No such command is sent, so the tool stays suspended, with its forced
                        // cursor, while the other tool runs.
                        aTool.Wait( CommandEvent( "tmc.never" ) );
                        return 0;
                    } );

        SCRIPTED_TOOL& owner = fw.Add( "tmc.owner" );
        owner.On( CommandEvent( "tmc.owner.start" ),
                  [&menu, warpAsked]( SCRIPTED_TOOL& aTool, const TOOL_EVENT& )
                  {
                      aTool.Activate();
                      aTool.SetContextMenu( &menu, MENU_NOW );

                      while( TOOL_EVENT* evt = aTool.Wait( TOOL_EVENT( TC_COMMAND, TA_CHOICE_MENU ) ) )
                      {
                          // The choice event comes even for a cancelled menu, and before the
                          // closed one, so the warp is requested once per menu.
                          if( evt->Kind() == TA_CHOICE_MENU_CHOICE && warpAsked )
                              aTool.Manager()->WarpToMenuCursor();
                      }

                      return 0;
                  } );

        fw.manager.InitTools();
        fw.manager.ProcessEvent( CommandEvent( "tmc.forcing.start" ) );

        // Taken before the menu opens. The pointer doesn't move meanwhile, so a warp back leads to
        // the same position, and only IsCursorWarped() tells the two passes apart.
        VECTOR2D menuAt = controls.GetMousePosition( true );
        fw.manager.ProcessEvent( CommandEvent( "tmc.owner.start" ) );

        EXPECT_EQ( controls.IsCursorWarped(), warpAsked );
        EXPECT_EQ( controls.GetMousePosition( true ), menuAt );

        // The owner never forced its cursor; the other tool gets its own back.
        EXPECT_FALSE( controls.GetSettings().m_forceCursorPosition );

        // Switching between the running tools must swap the cursor settings: forced at (1, 2) for
        // this one, not forced for the owner.
        fw.manager.InvokeTool( forcing.GetId() );
        EXPECT_TRUE( controls.GetSettings().m_forceCursorPosition );
        EXPECT_EQ( controls.GetSettings().m_forcedPosition, VECTOR2D( 1, 2 ) );

        fw.manager.InvokeTool( owner.GetId() );
        EXPECT_FALSE( controls.GetSettings().m_forceCursorPosition );

        fw.manager.ShutdownAllTools();
    }
}


TEST( GuiToolManagerContextMenu, NoMenuOpensWhileTheToolkitYields )
{
    ACTION_MENU    menu( true );
    FRAMEWORK      fw;
    SCRIPTED_TOOL& tool = fw.Add( "tmc.yield" );
    tool.On( CommandEvent( "tmc.yield.start" ), menuUser( &menu, MENU_OFF ) );

    fw.manager.InitTools();
    fw.manager.ProcessEvent( CommandEvent( "tmc.yield.start" ) );
    fw.manager.ScheduleContextMenu( &tool, &menu, MENU_NOW );
    fw.journal.clear();

    {
        wxEventLoop          loop;
        wxEventLoopActivator active( &loop );
        bool                 called = false;

        // The callback is only queued here and runs once wxYield() handles pending events, which
        // puts the dispatch inside the yield.
        wxTheApp->CallAfter(
                [&]()
                {
                    called = true;
                    fw.manager.DispatchContextMenu( TOOL_EVENT() );
                } );
        wxYield();

        // Without this check, the empty journal would also pass if the callback had never run.
        ASSERT_TRUE( called );
        EXPECT_TRUE( fw.journal.empty() );
    }

    // The refused dispatch must not use up the schedule: the same call outside the yield now opens
    // the menu.
    fw.manager.DispatchContextMenu( TOOL_EVENT() );
    EXPECT_EQ( fw.journal, ( JOURNAL{ "tmc.yield: choice id -1 own menu no position",
                                      "tmc.yield: closed own menu no position" } ) );

    fw.manager.ShutdownAllTools();
}
