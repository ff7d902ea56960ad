/*
 * Exercises a TOOL_MANAGER from registration through initialisation, activation, event dispatch,
 * coroutine waits, shutdown and destruction, using tools whose handlers each test supplies. Tools
 * write their lifecycle steps and handler notes into a journal, and the tests compare that
 * journal, the manager's queries, recorded assertions and trace lines with what they expect.
 * Handlers are attached before InitTools, because the transitions are built from the handler list
 * as it stands when they are set. Registered tools belong to the manager, which deletes them, so
 * tests that look at destruction keep the journal outside the framework.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/defs.h>
#include <wx/utils.h>

#include <app_monitor.h>
#include <qoplatform/ui.h>
#include <view/view.h>
#include <view/view_controls.h>
#include <tool/action_manager.h>
#include <tool/tool_action.h>
#include <tool/tool_manager.h>

#include "assert_recorder.h"
#include "tool_test_tools.h"

namespace
{
/// A handler that activates its tool and notes every event it waits for until it gets none.
SCRIPTED_TOOL::HANDLER waitFor( const std::string& aCommand )
{
    // The command is captured by value because the tool stores the handler long after the caller's
    // argument, often a temporary string, is gone.
    return [aCommand]( SCRIPTED_TOOL& aTool, const TOOL_EVENT& aEvent )
    {
        aTool.Activate();
        aTool.Note( "started by " + aEvent.getCommandStr() );

        // Each pass waits for the same command again. Wait gives null when the tool is shut down,
        // which is the way out of the loop; a handler dropped with its manager does not get as far
        // as the note below.
        while( TOOL_EVENT* evt = aTool.Wait( CommandEvent( aCommand ) ) )
            aTool.Note( "woke for " + evt->getCommandStr() );

        aTool.Note( "got nothing" );
        return 0;
    };
}


/// A handler that only notes that it ran.
SCRIPTED_TOOL::HANDLER noteRun( const std::string& aText )
{
    return [aText]( SCRIPTED_TOOL& aTool, const TOOL_EVENT& )
    {
        aTool.Note( aText );
        return 0;
    };
}


/// The tools, registered so that each lies at a lower address than the one before: an order that
/// follows addresses would be the reverse of the registration order.
std::vector<SCRIPTED_TOOL*> registerAgainstAddressOrder( FRAMEWORK& aFw, const std::vector<std::string>& aNames )
{
    // The position picks the class, so at most six names keep the classes distinct: positions 5
    // and 6 would both give NUMBERED_TOOL<5> and set off the same-type assertion.
    std::vector<SCRIPTED_TOOL*> tools;

    for( const std::string& name : aNames )
        tools.push_back( MakeScriptedTool( static_cast<int>( tools.size() ), name, aFw.journal ) );

    std::vector<SCRIPTED_TOOL*> byAddress = tools;
    // std::greater gives a total order for pointers into separate allocations, where a plain >
    // between them is unspecified.
    std::sort( byAddress.begin(), byAddress.end(), std::greater<SCRIPTED_TOOL*>() );

    for( SCRIPTED_TOOL* tool : byAddress )
        aFw.manager.RegisterTool( tool );

    // Registration order is returned, which need not be the order of aNames, so expectations must
    // be built from this result. FRAMEWORK::added is not advanced here, so a later Add would start
    // again at class 0.
    return byAddress;
}
} // namespace


TEST( ToolManagerIds, ToolIdsFollowConstructionOrder )
{
    // Declared before the tools because their destructors still write to it.
    JOURNAL       journal;
    SCRIPTED_TOOL first( "tmt.ids.first", journal );
    SCRIPTED_TOOL second( "tmt.ids.second", journal );

    EXPECT_EQ( second.GetId(), first.GetId() + 1 );

    // Tools and direct callers draw from one counter: if first got 10, second has 11, and the two
    // calls here give 12 and 13.
    int next = TOOL_MANAGER::MakeToolId();
    EXPECT_EQ( next, second.GetId() + 1 );
    EXPECT_EQ( TOOL_MANAGER::MakeToolId(), next + 1 );
}


TEST( ToolManager, RepeatedNameIdOrClassIsReportedAndTheLaterToolIsFound )
{
    // Each case builds a second tool that clashes with the first on a single key, so a report can
    // be tied to one index.
    struct CASE
    {
        const char*                                                  what;
        // Must return a tool from the heap, because the manager deletes what is registered with
        // it.
        std::function<SCRIPTED_TOOL*( SCRIPTED_TOOL&, JOURNAL& )>     makeSecond;
        const char*                                                  condition;
        const char*                                                  message;
    };

    const CASE cases[] = {
        { "name",
          []( SCRIPTED_TOOL& aFirst, JOURNAL& aJournal )
          {
              // Another class and a freshly drawn id leave the name as the only clash.
              return new OTHER_SCRIPTED_TOOL( aFirst.GetName(), aJournal );
          },
          "m_toolNameIndex.find( aTool->GetName() ) == m_toolNameIndex.end()",
          "Adding two tools with the same name may result in unexpected behavior." },
        { "id",
          []( SCRIPTED_TOOL& aFirst, JOURNAL& aJournal )
          {
              return new OTHER_SCRIPTED_TOOL( aFirst.GetId(), "tmt.dup.other", aJournal );
          },
          "m_toolIdIndex.find( aTool->GetId() ) == m_toolIdIndex.end()",
          "Adding two tools with the same ID may result in unexpected behavior." },
        { "class",
          []( SCRIPTED_TOOL& aFirst, JOURNAL& aJournal )
          {
              // Index 0 gives NUMBERED_TOOL<0>, the class that the first Add of a framework uses,
              // as its counter starts at 0.
              return MakeScriptedTool( 0, "tmt.dup.other", aJournal );
          },
          "m_toolTypes.find( typeid( *aTool ).name() ) == m_toolTypes.end()",
          "Adding two tools of the same type may result in unexpected behavior." },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.what );

        FRAMEWORK      fw;
        SCRIPTED_TOOL& first = fw.Add( "tmt.dup.first" );
        SCRIPTED_TOOL* second = c.makeSecond( first, fw.journal );

        {
            ASSERT_RECORDER recorder;
            fw.manager.RegisterTool( second );

            // One report also shows that the other two keys did not clash. A mismatch here ends
            // the whole test, not just this case.
            ASSERT_EQ( recorder.Count(), 1u ) << recorder.Describe();
            EXPECT_TRUE( recorder.Has( "RegisterTool", c.condition, c.message ) ) << recorder.Describe();
        }

        // Both tools stay: both are reset, and both are deleted with the manager.
        fw.manager.InitTools();
        EXPECT_TRUE( fw.Has( "reset tmt.dup.first 0" ) );
        EXPECT_TRUE( fw.Has( "reset " + second->GetName() + " 0" ) );

        // In the name and id cases the contested key now leads to the later tool; in the class
        // case both keys are the second tool's own.
        EXPECT_EQ( fw.manager.FindTool( second->GetName() ), second );
        EXPECT_EQ( fw.manager.FindTool( second->GetId() ), second );
    }
}


TEST( ToolManager, SameToolRegisteredTwiceIsKeptOnce )
{
    // Kept outside the framework so that the delete entry can be read after the manager is gone.
    JOURNAL journal;

    {
        FRAMEWORK      fw( &journal );
        SCRIPTED_TOOL& tool = fw.Add( "tmt.twice" );

        {
            ASSERT_RECORDER recorder;
            fw.manager.RegisterTool( &tool );
            // The same object matches itself on name, id and class, hence three reports for one
            // call.
            EXPECT_EQ( recorder.Count(), 3u ) << recorder.Describe();
            EXPECT_TRUE( recorder.Has( "RegisterTool", "", "Adding two tools with the same name" ) )
                    << recorder.Describe();
            EXPECT_TRUE( recorder.Has( "RegisterTool", "", "Adding two tools with the same ID" ) ) << recorder.Describe();
            EXPECT_TRUE( recorder.Has( "RegisterTool", "", "Adding two tools of the same type" ) )
                    << recorder.Describe();
        }

        fw.manager.InitTools();
        EXPECT_EQ( fw.Count( "init tmt.twice" ), 1u );
        EXPECT_EQ( fw.Count( "reset tmt.twice 0" ), 1u );
    }

    // A tool held twice would be deleted twice.
    EXPECT_EQ( std::count( journal.begin(), journal.end(), "delete tmt.twice" ), 1 );
}


TEST( ToolManager, ToolWhoseInitFailsIsDroppedFromEveryIndexAndTheOthersGoOn )
{
    TOOL_ACTION keyed( TOOL_ACTION_ARGS().Name( "tmt.init.keyed" ).DefaultHotkey( WXK_F9 + MD_META ) );

    FRAMEWORK fw;
    fw.Add( "tmt.init.good" );

    OTHER_SCRIPTED_TOOL* bad = new OTHER_SCRIPTED_TOOL( "tmt.init.bad", fw.journal );
    // Read the id now: InitTools deletes the failing tool and leaves this pointer dangling.
    TOOL_ID              badId = bad->GetId();
    bad->m_initResult = false;
    fw.manager.RegisterTool( bad );

    fw.Add( "tmt.init.last" );

    // Hot keys are loaded by InitTools, so the default is not yet in force and 0 comes back.
    EXPECT_EQ( fw.manager.GetHotKey( keyed ), 0 );

    TOOL_TRACE trace;
    fw.manager.InitTools();

    EXPECT_TRUE( trace.Has( "TOOL_MANAGER initialization of tool 'tmt.init.bad' failed" ) );

    // Name, id and class are looked up separately, and each lookup must have lost the tool; an
    // entry left behind would point to freed memory.
    EXPECT_EQ( fw.manager.FindTool( "tmt.init.bad" ), nullptr );
    EXPECT_EQ( fw.manager.FindTool( badId ), nullptr );
    EXPECT_EQ( fw.manager.GetTool<OTHER_SCRIPTED_TOOL>(), nullptr );
    EXPECT_TRUE( fw.Has( "delete tmt.init.bad" ) );

    // The others are initialised and reset, the hot keys loaded.
    const JOURNAL expected = { "init tmt.init.good", "init tmt.init.bad", "delete tmt.init.bad",
                               "init tmt.init.last", "reset tmt.init.good 0", "reset tmt.init.last 0" };
    // The failing tool is deleted straight after its own Init, before the next tool is
    // initialised. Resets form a second pass that starts once all inits are done.
    EXPECT_EQ( fw.journal, expected );
    EXPECT_EQ( fw.manager.GetHotKey( keyed ), WXK_F9 + MD_META );

    // Nothing of the dropped tool is left to reach: events still flow.
    EXPECT_FALSE( fw.manager.InvokeTool( badId ) );
    EXPECT_TRUE( fw.manager.InvokeTool( "tmt.init.last" ) );
}


TEST( ToolManager, FailingToolLeavesTheIndexOfAToolOfTheSameName )
{
    FRAMEWORK      fw;
    SCRIPTED_TOOL& failing = fw.Add( "tmt.shared" );
    failing.m_initResult = false;

    // The class and the id differ, so only the name entry passes from the failing tool to this
    // one.
    SCRIPTED_TOOL* kept = new OTHER_SCRIPTED_TOOL( "tmt.shared", fw.journal );

    {
        ASSERT_RECORDER recorder;
        fw.manager.RegisterTool( kept );

        EXPECT_EQ( recorder.Count(), 1u ) << recorder.Describe();
        EXPECT_TRUE( recorder.Has( "RegisterTool", "", "Adding two tools with the same name" ) ) << recorder.Describe();
    }

    // The failing tool is deleted in this call, so its reference must not be used afterwards.
    fw.manager.InitTools();

    // Dropping the failing tool may erase a name entry only if it still points to that tool;
    // erasing by name alone would lose kept here.
    EXPECT_EQ( fw.manager.FindTool( "tmt.shared" ), kept );
    EXPECT_EQ( fw.manager.FindTool( kept->GetId() ), kept );
}


TEST( ToolManager, FailingToolLeavesTheIndexesOfAToolOfTheSameClassAndId )
{
    FRAMEWORK            fw;
    // Both tools get the same id by hand, since drawn ids would differ. They share a class too,
    // and only the names are distinct.
    OTHER_SCRIPTED_TOOL* failing = new OTHER_SCRIPTED_TOOL( 4242, "tmt.class.failing", fw.journal );
    OTHER_SCRIPTED_TOOL* kept = new OTHER_SCRIPTED_TOOL( 4242, "tmt.class.kept", fw.journal );
    failing->m_initResult = false;

    {
        ASSERT_RECORDER recorder;
        fw.manager.RegisterTool( failing );
        fw.manager.RegisterTool( kept );

        EXPECT_TRUE( recorder.Has( "RegisterTool", "", "Adding two tools with the same ID" ) ) << recorder.Describe();
        EXPECT_TRUE( recorder.Has( "RegisterTool", "", "Adding two tools of the same type" ) ) << recorder.Describe();
        EXPECT_EQ( recorder.Count(), 2u ) << recorder.Describe();
    }

    fw.manager.InitTools();

    EXPECT_TRUE( fw.Has( "delete tmt.class.failing" ) );
    EXPECT_EQ( fw.manager.FindTool( "tmt.class.failing" ), nullptr );
    // Kept took over the id and class entries when it was registered, so removing the other tool
    // must leave them alone. The failing tool's name entry was still its own and has to go.
    EXPECT_EQ( fw.manager.FindTool( 4242 ), kept );
    EXPECT_EQ( fw.manager.GetTool<OTHER_SCRIPTED_TOOL>(), kept );
    EXPECT_EQ( fw.manager.FindTool( "tmt.class.kept" ), kept );
}


TEST( ToolManager, InitToolsWithoutToolsStillLoadsHotKeysAndResets )
{
    TOOL_ACTION keyed( TOOL_ACTION_ARGS().Name( "tmt.empty.keyed" ).DefaultHotkey( WXK_F10 + MD_META ) );
    FRAMEWORK   fw;

    TOOL_TRACE trace;
    fw.manager.InitTools();

    EXPECT_EQ( fw.manager.GetHotKey( keyed ), WXK_F10 + MD_META );
    // With no tool to journal a reset, the cancel event is what shows that the reset step ran. Has
    // compares whole lines, so the blank after the last colon counts.
    EXPECT_TRUE( trace.Has( "TOOL_MANAGER::processEvent - category: command  action: cancel-tool  action-group: none "
                            "cmd-str: " ) );
}


TEST( ToolManager, ToolsAreResetAndOfferedEventsInRegistrationOrder )
{
    FRAMEWORK                   fw;
    std::vector<SCRIPTED_TOOL*> tools = registerAgainstAddressOrder( fw, { "tmt.ord.a", "tmt.ord.b", "tmt.ord.c" } );

    for( SCRIPTED_TOOL* tool : tools )
    {
        tool->On( CommandEvent( "tmt.ord.command" ), noteRun( "command" ) );
        tool->On( TOOL_EVENT( TC_MESSAGE, TA_NONE, "tmt.ord.message" ), noteRun( "message" ) );
    }

    fw.manager.InitTools();
    fw.journal.clear();

    fw.manager.ResetTools( TOOL_BASE::MODEL_RELOAD );

    JOURNAL expected;

    for( SCRIPTED_TOOL* tool : tools )
        expected.push_back( "reset " + tool->GetName() + " 1" );

    EXPECT_EQ( fw.journal, expected );

    // A command starts the first registered tool only, a message every tool in turn.
    fw.journal.clear();
    EXPECT_TRUE( fw.manager.ProcessEvent( CommandEvent( "tmt.ord.command" ) ) );
    // The whole journal is compared: no other tool ran, and there is no reset entry because
    // noteRun does not activate its tool.
    EXPECT_EQ( fw.journal, JOURNAL{ tools[0]->GetName() + ": command" } );

    fw.journal.clear();
    EXPECT_TRUE( fw.manager.ProcessEvent( TOOL_EVENT( TC_MESSAGE, TA_NONE, "tmt.ord.message" ) ) );

    expected.clear();

    for( SCRIPTED_TOOL* tool : tools )
        expected.push_back( tool->GetName() + ": message" );

    EXPECT_EQ( fw.journal, expected );
}


TEST( ToolManager, ResetCancelsTheActiveToolUnlessOnlyRedrawing )
{
    struct CASE
    {
        TOOL_BASE::RESET_REASON reason;
        bool                    cancels;
    };

    const CASE cases[] = {
        { TOOL_BASE::RUN, true },
        { TOOL_BASE::MODEL_RELOAD, true },
        { TOOL_BASE::REDRAW, false },
        { TOOL_BASE::SHUTDOWN, true },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( static_cast<int>( c.reason ) );

        FRAMEWORK fw;
        fw.Add( "tmt.cancel" )
                .On( CommandEvent( "tmt.cancel.start" ),
                     []( SCRIPTED_TOOL& aTool, const TOOL_EVENT& )
                     {
                         aTool.Activate();

                         if( aTool.Wait( TOOL_EVENT( TC_COMMAND, TA_CANCEL_TOOL ) ) )
                             aTool.Note( "cancelled" );

                         return 0;
                     } );

        fw.manager.InitTools();
        fw.manager.ProcessEvent( CommandEvent( "tmt.cancel.start" ) );
        fw.manager.ResetTools( c.reason );

        // For REDRAW the handler is still waiting at this point, and it is dropped when the
        // framework goes out of scope.
        EXPECT_EQ( fw.Has( "tmt.cancel: cancelled" ), c.cancels );
    }
}


TEST( ToolManager, InvokingTheToolsBuildsTheActiveStack )
{
    FRAMEWORK      fw;
    SCRIPTED_TOOL& a = fw.Add( "tmt.stack.a" );
    SCRIPTED_TOOL& b = fw.Add( "tmt.stack.b" );

    fw.manager.InitTools();
    fw.journal.clear();

    EXPECT_EQ( fw.manager.GetCurrentToolId(), -1 );
    EXPECT_EQ( fw.manager.GetCurrentToolState(), nullptr );

    EXPECT_TRUE( fw.manager.InvokeTool( a.GetId() ) );
    EXPECT_TRUE( fw.manager.InvokeTool( "tmt.stack.b" ) );

    EXPECT_EQ( fw.manager.GetCurrentToolId(), b.GetId() );
    // Priority counts down from the top of the stack: 0 is the current tool, 1 the one beneath, -1
    // a tool that is not on it.
    EXPECT_EQ( fw.manager.GetPriority( b.GetId() ), 0 );
    EXPECT_EQ( fw.manager.GetPriority( a.GetId() ), 1 );
    EXPECT_EQ( fw.journal, ( JOURNAL{ "reset tmt.stack.a 0", "reset tmt.stack.b 0" } ) );

    // An active tool lower down moves to the top without being reset.
    EXPECT_FALSE( fw.manager.runTool( &a ) );
    EXPECT_EQ( fw.manager.GetPriority( a.GetId() ), 0 );
    EXPECT_EQ( fw.manager.GetPriority( b.GetId() ), 1 );

    // InvokeTool answers whether the tool was found, so it gives true here although runTool gave
    // false for the same kind of move.
    EXPECT_TRUE( fw.manager.InvokeTool( b.GetId() ) );
    EXPECT_EQ( fw.manager.GetCurrentToolId(), b.GetId() );
    EXPECT_EQ( fw.journal, ( JOURNAL{ "reset tmt.stack.a 0", "reset tmt.stack.b 0" } ) );

    // Nothing runs yet, so no tool counts as active; unknown ids are neither.
    EXPECT_FALSE( fw.manager.IsToolActive( a.GetId() ) );
    EXPECT_FALSE( fw.manager.IsToolActive( -5 ) );
    EXPECT_EQ( fw.manager.GetPriority( -5 ), -1 );
}


TEST( ToolManager, OnlyActiveToolRunAgainKeepsOneEntry )
{
    FRAMEWORK      fw;
    SCRIPTED_TOOL& a = fw.Add( "tmt.single" );
    a.On( CommandEvent( "tmt.single.quick" ), noteRun( "quick" ) );

    fw.manager.InitTools();
    fw.journal.clear();

    EXPECT_TRUE( fw.manager.InvokeTool( a.GetId() ) );
    // Unlike an active tool lower down, the only active tool is run anew: true comes back and
    // Reset is called again, which makes two resets together with the first activation.
    EXPECT_TRUE( fw.manager.runTool( &a ) );
    EXPECT_EQ( fw.Count( "reset tmt.single 0" ), 2u );

    // One handler that ends takes the tool off the stack: there was only one entry.
    fw.manager.ProcessEvent( CommandEvent( "tmt.single.quick" ) );
    EXPECT_TRUE( fw.Has( "tmt.single: quick" ) );
    EXPECT_EQ( fw.manager.GetCurrentToolId(), -1 );
    EXPECT_EQ( fw.manager.GetPriority( a.GetId() ), -1 );
}


TEST( ToolManager, UnknownOrUnregisteredToolsAreRefused )
{
    FRAMEWORK fw;
    fw.manager.InitTools();

    TOOL_TRACE trace;
    EXPECT_FALSE( fw.manager.InvokeTool( 987654 ) );
    EXPECT_FALSE( fw.manager.InvokeTool( "tmt.nobody" ) );
    fw.manager.ShutdownTool( 987654 );
    fw.manager.ShutdownTool( "tmt.nobody" );

    EXPECT_TRUE( trace.Has( "TOOL_MANAGER::InvokeTool - no tool with ID 987654" ) );
    EXPECT_TRUE( trace.Has( "TOOL_MANAGER::InvokeTool - no tool with name tmt.nobody" ) );
    EXPECT_TRUE( trace.Has( "TOOL_MANAGER::ShutdownTool - no tool with ID 987654" ) );
    EXPECT_TRUE( trace.Has( "TOOL_MANAGER::ShutdownTool - no tool with name tmt.nobody" ) );

    // Running a tool that no manager holds is reported, after the breadcrumb.
    JOURNAL       journal;
    // Can live on the stack only because it is never registered, so no manager will delete it.
    SCRIPTED_TOOL stray( "tmt.stray", journal );

    {
        ASSERT_RECORDER recorder;
        EXPECT_FALSE( fw.manager.runTool( &stray ) );
        EXPECT_TRUE( recorder.Has( "runTool", "false", "You cannot run unregistered tools" ) ) << recorder.Describe();
    }

    APP_MONITOR::BREADCRUMB last = APP_MONITOR::GetTransactionBreadcrumbs().back();
    EXPECT_EQ( last.message, "TOOL_MANAGER::runTool - running tool tmt.stray" );
    EXPECT_EQ( last.category, "tool.run" );
    // No reset entry: the refusal comes before the tool's Reset is called.
    EXPECT_TRUE( journal.empty() );

    // Shutting it down does nothing.
    fw.manager.ShutdownTool( &stray );
}


TEST( ToolManager, ShuttingDownAToolWakesItsWaiterWithNothing )
{
    FRAMEWORK      fw;
    SCRIPTED_TOOL& a = fw.Add( "tmt.shut" );
    a.On( CommandEvent( "tmt.shut.start" ), waitFor( "tmt.shut.next" ) );

    fw.manager.InitTools();
    // The handler runs up to its first Wait and ProcessEvent then returns; the second event wakes
    // it, and the loop brings it back to waiting.
    fw.manager.ProcessEvent( CommandEvent( "tmt.shut.start" ) );
    fw.manager.ProcessEvent( CommandEvent( "tmt.shut.next" ) );

    EXPECT_TRUE( fw.manager.IsToolActive( a.GetId() ) );
    EXPECT_TRUE( a.IsToolActive() );
    EXPECT_EQ( fw.manager.GetCurrentToolId(), a.GetId() );
    EXPECT_TRUE( fw.Has( "tmt.shut: woke for tmt.shut.next" ) );

    TOOL_TRACE trace;
    // The waiter is resumed with null, leaves its loop and returns, which takes the tool off the
    // active stack.
    fw.manager.ShutdownTool( "tmt.shut" );

    EXPECT_TRUE( trace.Has( "TOOL_MANAGER::ShutdownTool - Shutting down tool tmt.shut" ) );
    EXPECT_TRUE( fw.Has( "tmt.shut: got nothing" ) );
    EXPECT_FALSE( fw.manager.IsToolActive( a.GetId() ) );
    EXPECT_EQ( fw.manager.GetPriority( a.GetId() ), -1 );

    // The tool starts afresh afterwards.
    fw.journal.clear();
    fw.manager.ProcessEvent( CommandEvent( "tmt.shut.start" ) );
    EXPECT_TRUE( fw.Has( "tmt.shut: started by tmt.shut.start" ) );
}


TEST( ToolManager, ShuttingDownARunningHandlerThatDoesNotWaitChangesNothing )
{
    FRAMEWORK      fw;
    SCRIPTED_TOOL& a = fw.Add( "tmt.busy" );
    a.On( CommandEvent( "tmt.busy.start" ),
          []( SCRIPTED_TOOL& aTool, const TOOL_EVENT& )
          {
              aTool.Activate();
              // The handler is running and has no wait pending, so there is nothing to wake, and
              // the Wait that follows still works as usual.
              aTool.Manager()->ShutdownTool( &aTool );

              TOOL_EVENT* evt = aTool.Wait( CommandEvent( "tmt.busy.next" ) );
              aTool.Note( evt ? "woke" : "got nothing" );
              return 0;
          } );

    fw.manager.InitTools();
    fw.manager.ProcessEvent( CommandEvent( "tmt.busy.start" ) );
    fw.manager.ProcessEvent( CommandEvent( "tmt.busy.next" ) );

    EXPECT_EQ( fw.journal.back(), "tmt.busy: woke" );
}


TEST( ToolManager, HandlerOfTheSameToolInterruptsAndRestoresTheWaiter )
{
    FRAMEWORK      fw;
    SCRIPTED_TOOL& a = fw.Add( "tmt.nest" );
    a.On( CommandEvent( "tmt.nest.start" ), waitFor( "tmt.nest.next" ) );
    a.On( CommandEvent( "tmt.nest.quick" ), noteRun( "quick" ) );
    // This is the third handler, the most that SCRIPTED_TOOL wires up in setTransitions; a fourth
    // would be stored but never started.
    a.On( CommandEvent( "tmt.nest.inner" ),
          []( SCRIPTED_TOOL& aTool, const TOOL_EVENT& )
          {
              TOOL_EVENT* evt = aTool.Wait( CommandEvent( "tmt.nest.more" ) );
              aTool.Note( evt ? "inner woke" : "inner got nothing" );
              return 0;
          } );

    fw.manager.InitTools();
    fw.manager.ProcessEvent( CommandEvent( "tmt.nest.start" ) );

    // A handler that ends at once hands the tool back to the waiting one.
    fw.manager.ProcessEvent( CommandEvent( "tmt.nest.quick" ) );
    fw.manager.ProcessEvent( CommandEvent( "tmt.nest.next" ) );
    EXPECT_TRUE( fw.Has( "tmt.nest: quick" ) );
    EXPECT_TRUE( fw.Has( "tmt.nest: woke for tmt.nest.next" ) );

    // While a second handler waits, the first one is put aside and hears nothing.
    fw.journal.clear();
    fw.manager.ProcessEvent( CommandEvent( "tmt.nest.inner" ) );
    fw.manager.ProcessEvent( CommandEvent( "tmt.nest.next" ) );
    // The message is evaluated only when the check fails, that is, with at least one entry, so
    // front() is valid there.
    EXPECT_TRUE( fw.journal.empty() ) << fw.journal.front();

    // This ends the inner handler, which gives the tool back to the first; only then does the next
    // event reach it.
    fw.manager.ProcessEvent( CommandEvent( "tmt.nest.more" ) );
    fw.manager.ProcessEvent( CommandEvent( "tmt.nest.next" ) );
    EXPECT_EQ( fw.journal, ( JOURNAL{ "tmt.nest: inner woke", "tmt.nest: woke for tmt.nest.next" } ) );
    EXPECT_TRUE( fw.manager.IsToolActive( a.GetId() ) );
    EXPECT_EQ( fw.manager.GetCurrentToolId(), a.GetId() );
}


TEST( ToolManager, ShutdownOfAllToolsWakesEveryWaiterAndRefusesFurtherWork )
{
    TOOL_ACTION action( TOOL_ACTION_ARGS().Name( "tmt.all.act" ) );
    FRAMEWORK   fw;

    fw.Add( "tmt.all.a" ).On( CommandEvent( "tmt.all.a.go" ), waitFor( "tmt.all.never" ) );
    fw.Add( "tmt.all.b" )
            .On( CommandEvent( "tmt.all.b.go" ), waitFor( "tmt.all.never" ) )
            .On( action.MakeEvent(), noteRun( "action" ) );

    fw.manager.InitTools();
    fw.manager.ProcessEvent( CommandEvent( "tmt.all.a.go" ) );
    fw.manager.ProcessEvent( CommandEvent( "tmt.all.b.go" ) );

    fw.journal.clear();
    fw.manager.ShutdownAllTools();

    // The tool b was activated last and is on top, so it is woken first: the stack is emptied from
    // the top down.
    EXPECT_EQ( fw.journal, ( JOURNAL{ "tmt.all.b: got nothing", "tmt.all.a: got nothing" } ) );
    EXPECT_EQ( fw.manager.GetCurrentToolId(), -1 );

    fw.journal.clear();
    // Both calls give true though no handler starts, so the return value does not show whether
    // work was done; the empty journal does.
    EXPECT_TRUE( fw.manager.ProcessEvent( CommandEvent( "tmt.all.a.go" ) ) );
    EXPECT_TRUE( fw.manager.RunAction( action ) );
    EXPECT_TRUE( fw.journal.empty() );
}


TEST( ToolManager, DestroyingTheManagerDropsAWaitingHandler )
{
    JOURNAL journal;

    {
        FRAMEWORK fw( &journal );
        fw.Add( "tmt.drop" ).On( CommandEvent( "tmt.drop.start" ), waitFor( "tmt.drop.never" ) );
        fw.manager.InitTools();
        fw.manager.ProcessEvent( CommandEvent( "tmt.drop.start" ) );
    }

    // The tool's destructor writes the last entry. The waiting coroutine is discarded without
    // being resumed, so nothing after its Wait runs.
    EXPECT_EQ( journal.back(), "delete tmt.drop" );
    EXPECT_EQ( std::count( journal.begin(), journal.end(), "tmt.drop: got nothing" ), 0 );
}


TEST( ToolManager, ExceptionLeavingAHandlerIsReportedAndTheToolGoesOn )
{
    struct CASE
    {
        const char*            what;
        SCRIPTED_TOOL::HANDLER handler;
        std::vector<TOOL_EVENT> events;
    };

    // The count is raised before the throw, so the first call takes it from 0 to 1 and throws, and
    // the next finds 1 and writes its note.
    auto throwOnce = []( SCRIPTED_TOOL& aTool, int& aCount )
    {
        if( aCount++ == 0 )
            throw std::runtime_error( "boom" );

        aTool.Note( "ran again" );
    };

    // One counter per case, held outside the handlers and captured by reference, so that the
    // second round of events finds it raised.
    int atStart = 0;
    int afterWake = 0;
    int onMainStack = 0;

    const CASE cases[] = {
        { "when started",
          [&]( SCRIPTED_TOOL& aTool, const TOOL_EVENT& )
          {
              throwOnce( aTool, atStart );
              return 0;
          },
          { CommandEvent( "tmt.throw.start" ) } },
        { "after waking",
          [&]( SCRIPTED_TOOL& aTool, const TOOL_EVENT& )
          {
              aTool.Activate();
              aTool.Wait( CommandEvent( "tmt.throw.next" ) );
              throwOnce( aTool, afterWake );
              return 0;
          },
          { CommandEvent( "tmt.throw.start" ), CommandEvent( "tmt.throw.next" ) } },
        { "from the main stack",
          [&]( SCRIPTED_TOOL& aTool, const TOOL_EVENT& )
          {
              aTool.Activate();
              // The exception is raised on the main stack, carried back into the handler by
              // RunMainStack and, as nothing catches it there, leaves the coroutine.
              aTool.RunMainStack(
                      [&]()
                      {
                          throwOnce( aTool, onMainStack );
                      } );
              return 0;
          },
          { CommandEvent( "tmt.throw.start" ) } },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.what );

        FRAMEWORK      fw;
        SCRIPTED_TOOL& tool = fw.Add( "tmt.throw" );
        tool.On( CommandEvent( "tmt.throw.start" ), c.handler );
        fw.manager.InitTools();

        {
            ASSERT_RECORDER recorder;

            for( const TOOL_EVENT& event : c.events )
                fw.manager.ProcessEvent( event );

            ASSERT_EQ( recorder.Count(), 1u ) << recorder.Describe();
            EXPECT_TRUE( recorder.Has( wxEmptyString, wxEmptyString, "Exception escaped a coroutine: boom" ) )
                    << recorder.Describe();
        }

        // The tool must be off the stack even where its handler had activated it, or the manager
        // would still rank a tool that has nothing running.
        EXPECT_FALSE( fw.manager.IsToolActive( tool.GetId() ) );
        EXPECT_EQ( fw.manager.GetPriority( tool.GetId() ), -1 );

        for( const TOOL_EVENT& event : c.events )
            fw.manager.ProcessEvent( event );

        EXPECT_TRUE( fw.Has( "tmt.throw: ran again" ) );
    }
}


TEST( ToolManager, ExceptionOfAMainStackFunctionReachesTheHandler )
{
    FRAMEWORK fw;
    fw.Add( "tmt.catch" )
            .On( CommandEvent( "tmt.catch.start" ),
                 []( SCRIPTED_TOOL& aTool, const TOOL_EVENT& )
                 {
                     try
                     {
                         // RunMainStack hands the exception over with its type kept, which is why
                         // the catch below can name std::invalid_argument.
                         aTool.RunMainStack(
                                 []()
                                 {
                                     throw std::invalid_argument( "bad value" );
                                 } );
                     }
                     catch( const std::invalid_argument& e )
                     {
                         aTool.Note( std::string( "caught " ) + e.what() );
                     }

                     aTool.Note( "went on" );
                     return 0;
                 } );

    fw.manager.InitTools();
    fw.manager.ProcessEvent( CommandEvent( "tmt.catch.start" ) );

    EXPECT_EQ( fw.journal.back(), "tmt.catch: went on" );
    EXPECT_TRUE( fw.Has( "tmt.catch: caught bad value" ) );
}


TEST( ToolManager, MainStackFunctionRunsBetweenTheHandlersSteps )
{
    FRAMEWORK fw;
    fw.Add( "tmt.main" )
            .On( CommandEvent( "tmt.main.start" ),
                 [&fw]( SCRIPTED_TOOL& aTool, const TOOL_EVENT& )
                 {
                     aTool.Note( "before" );
                     // RunMainStack comes back only after the function has run, so the two notes
                     // enclose its entry.
                     aTool.RunMainStack(
                             [&]()
                             {
                                 fw.journal.push_back( "on the main stack" );
                             } );
                     aTool.Note( "after" );
                     return 0;
                 } );

    fw.manager.InitTools();
    fw.manager.ProcessEvent( CommandEvent( "tmt.main.start" ) );

    // The journal was not cleared, so the init and reset from InitTools lead. No second reset
    // follows, as the handler does not activate its tool.
    EXPECT_EQ( fw.journal, ( JOURNAL{ "init tmt.main", "reset tmt.main 0", "tmt.main: before", "on the main stack",
                                      "tmt.main: after" } ) );
}


TEST( ToolManager, CallsForToolsWithoutHandlerOrManagerAreReported )
{
    FRAMEWORK      fw;
    // Registered, so it has a manager, but no handler of it is running. The stray tool below lacks
    // the manager itself, so the two reach different checks.
    SCRIPTED_TOOL& idle = fw.Add( "tmt.idle" );
    fw.manager.InitTools();

    JOURNAL       journal;
    SCRIPTED_TOOL stray( "tmt.lone", journal );
    bool          ran = false;

    struct CASE
    {
        const char*           what;
        std::function<void()> call;
        const char*           function;
        const char*           condition;
    };

    const CASE cases[] = {
        { "main stack without handler",
          [&]()
          {
              idle.RunMainStack(
                      [&]()
                      {
                          ran = true;
                      } );
          },
          "RunMainStack", "st->cofunc" },
        { "activate without manager",
          [&]()
          {
              stray.Activate();
          },
          "Activate", "m_toolMgr" },
        { "wait without manager",
          [&]()
          {
              EXPECT_EQ( stray.Wait( CommandEvent( "tmt.x" ) ), nullptr );
          },
          "Wait", "m_toolMgr" },
        { "menu without manager",
          [&]()
          {
              stray.SetContextMenu( nullptr, MENU_NOW );
          },
          "SetContextMenu", "m_toolMgr" },
        { "main stack without manager",
          [&]()
          {
              stray.RunMainStack(
                      [&]()
                      {
                          ran = true;
                      } );
          },
          "RunMainStack", "m_toolMgr" },
        { "transitions without manager",
          [&]()
          {
              stray.resetTransitions();
          },
          "resetTransitions", "m_toolMgr" },
        { "manager asked to wait for a stranger",
          [&]()
          {
              // The manager exists here but holds no state for this tool; the report comes from
              // the manager, and null is returned.
              EXPECT_EQ( fw.manager.ScheduleWait( &stray, CommandEvent( "tmt.x" ) ), nullptr );
          },
          "ScheduleWait", "st" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.what );

        ASSERT_RECORDER recorder;
        c.call();

        EXPECT_EQ( recorder.Count(), 1u ) << recorder.Describe();
        EXPECT_TRUE( recorder.Has( c.function, c.condition ) ) << recorder.Describe();
    }

    EXPECT_FALSE( ran );
    EXPECT_FALSE( stray.IsToolActive() );
}


TEST( ToolManager, EachToolKeepsItsOwnViewControlSettings )
{
    // The view and its controls are declared before the framework so that they outlive the
    // manager, which is given pointers to them.
    QOGFX::VIEW view;
    view.SetScale( 2.0 );
    view.SetScreenSize( VECTOR2D( 200, 100 ) );

    QOGFX::VIEW_CONTROLS controls( &view );
    FRAMEWORK            fw;
    // Replaces the environment with null view and controls that FRAMEWORK set up; the frame has to
    // be given again.
    fw.manager.SetEnvironment( nullptr, &view, &controls, nullptr, &fw.frame );

    SCRIPTED_TOOL& a = fw.Add( "tmt.vc.a" );
    a.On( CommandEvent( "tmt.vc.a.go" ),
          []( SCRIPTED_TOOL& aTool, const TOOL_EVENT& )
          {
              aTool.Activate();
              // The tool is activated first, so that the forced position is set while it is
              // current and is kept as its own.
              aTool.Manager()->GetViewControls()->ForceCursorPosition( true, VECTOR2D( 5, 7 ) );
              aTool.Wait( CommandEvent( "tmt.vc.never" ) );
              return 0;
          } );

    fw.Add( "tmt.vc.b" ).On( CommandEvent( "tmt.vc.b.go" ), waitFor( "tmt.vc.never" ) );

    fw.manager.InitTools();

    // No tool: the view controls' own settings; the pointer in world units.
    EXPECT_EQ( &fw.manager.GetCurrentToolVC(), &controls.GetSettings() );

    // The screen centre is (100, 50) and the scale 2, so the pointer lies at (120 - 100) / 2 = 10
    // and (70 - 50) / 2 = 10 in the world.
    controls.WarpMouseCursor( VECTOR2D( 120, 70 ) );
    EXPECT_EQ( fw.manager.GetMousePosition(), VECTOR2D( 10, 10 ) );
    EXPECT_EQ( fw.manager.GetCursorPosition(), VECTOR2D( 10, 10 ) );

    fw.manager.ProcessEvent( CommandEvent( "tmt.vc.a.go" ) );
    EXPECT_EQ( fw.manager.GetCursorPosition(), VECTOR2D( 5, 7 ) );

    fw.manager.ProcessEvent( CommandEvent( "tmt.vc.b.go" ) );
    // Starting b puts a's settings away and brings in b's own, which force nothing, so the cursor
    // follows the pointer again.
    EXPECT_FALSE( controls.GetSettings().m_forceCursorPosition );
    EXPECT_EQ( fw.manager.GetCursorPosition(), VECTOR2D( 10, 10 ) );

    // Back to a: its forced cursor comes back with it.
    fw.manager.InvokeTool( a.GetId() );
    EXPECT_TRUE( controls.GetSettings().m_forceCursorPosition );
    EXPECT_EQ( fw.manager.GetCursorPosition(), VECTOR2D( 5, 7 ) );
    EXPECT_TRUE( fw.manager.GetCurrentToolVC().m_forceCursorPosition );
    // The forced cursor does not affect the mouse position, which stays where the pointer was
    // moved.
    EXPECT_EQ( fw.manager.GetMousePosition(), VECTOR2D( 10, 10 ) );

    fw.manager.ShutdownAllTools();
}


TEST( GuiToolManager, WithoutViewControlsPositionsAreTheScreenPointer )
{
    FRAMEWORK fw;
    fw.manager.InitTools();

    // The pointer is read once and has to stay put until both checks are done. The expected values
    // are plain screen coordinates, as there is no view to convert them.
    wxPoint  pointer = QOPLATFORM::UI::GetMousePosition();
    VECTOR2D expected( pointer.x, pointer.y );

    EXPECT_EQ( fw.manager.GetMousePosition(), expected );
    EXPECT_EQ( fw.manager.GetCursorPosition(), expected );
}
