/*
 * Tests how a TOOL_MANAGER routes events: a key press goes to the hot keys first, other events to
 * handlers waiting in active tools from the top of the stack down, then to the declared
 * transitions, and posted events follow afterwards. A test adds scripted tools to a FRAMEWORK,
 * calls InitTools so that their handlers are declared, clears the journal, sends events and
 * compares the lines noted. Posted events wait until some event is processed, which is what
 * trigger() is for. Tests that leave a handler waiting call ShutdownAllTools before they end.
 */
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/defs.h>

#include <view/view.h>
#include <view/view_controls.h>
#include <tool/action_manager.h>
#include <tool/actions.h>
#include <tool/tool_action.h>
#include <tool/tool_manager.h>

#include "assert_recorder.h"
#include "test_env.h"
#include "tool_test_tools.h"

namespace
{
/// A handler that activates its tool and notes each event of aEvents it wakes for, until it gets
/// none; with aPassOn it hands each event on to the tools below.
SCRIPTED_TOOL::HANDLER waiter( const TOOL_EVENT_LIST& aEvents, bool aPassOn = false )
{
    // Both arguments are captured by value, because the handler runs long after the call that
    // built it, when a temporary event list is already gone.
    return [aEvents, aPassOn]( SCRIPTED_TOOL& aTool, const TOOL_EVENT& )
    {
        aTool.Activate();

        // The handler is suspended inside Wait and goes on when a listed event arrives. A null
        // result comes when the tool is shut down; it ends the loop and with it the handler.
        while( TOOL_EVENT* evt = aTool.Wait( aEvents ) )
        {
            aTool.Note( "woke for " + evt->getCommandStr() );

            // The mark has to be set before the next Wait, because that is where the manager gets
            // control back and decides whether the event goes further.
            if( aPassOn )
                evt->SetPassEvent();
        }

        return 0;
    };
}


/// A handler that notes the command it was started by.
int noteCommand( SCRIPTED_TOOL& aTool, const TOOL_EVENT& aEvent )
{
    // A key press has no command string, so it is noted as "ran " with nothing behind it.
    aTool.Note( "ran " + aEvent.getCommandStr() );
    return 0;
}


// An event holds key code and modifiers apart, while an action's hot key is one number with both
// added. A press built from WXK_F8 and MD_META therefore matches an action on WXK_F8 + MD_META.
TOOL_EVENT keyPress( int aKeyCode, int aModifiers )
{
    TOOL_EVENT press( TC_KEYBOARD, TA_KEY_PRESSED );
    press.SetKeyCode( aKeyCode );
    press.SetModifiers( aModifiers );
    return press;
}


/// A message nobody waits for: processing it drains the queue.
TOOL_EVENT trigger()
{
    return TOOL_EVENT( TC_MESSAGE, TA_NONE, "tmq.trigger" );
}


/// Some object whose address stands for a commit; the manager only carries the pointer.
COMMIT* fakeCommit()
{
    // Static, so the address stays valid and the same between calls, and handlers can compare
    // against it. No COMMIT is stored there, so the pointer must not be dereferenced.
    static int commit;
    return reinterpret_cast<COMMIT*>( &commit );
}


} // namespace


// Each case sends one key press and compares the whole journal. Three actions share F8 with Meta
// to show the order of choice: the context action of an active tool, deepest tool first, and
// otherwise the global one. A context action goes with the tool its name begins with, so
// tmh.one.act needs tmh.one to be active.
TEST( ToolManagerHotKeys, KeyPressRunsTheBoundActionOrReachesTheTools )
{
    const int   shared = WXK_F8 + MD_META;
    TOOL_ACTION ctxOne( keyed( "tmh.one.act", shared, TOOL_ACTION_SCOPE::CONTEXT ) );
    TOOL_ACTION ctxTwo( keyed( "tmh.two.act", shared, TOOL_ACTION_SCOPE::CONTEXT ) );
    TOOL_ACTION global( keyed( "tmh.global", shared ) );
    TOOL_ACTION letter( keyed( "tmh.letter", 'K' + MD_META ) );
    TOOL_ACTION question( keyed( "tmh.question", '?' + MD_META ) );

    struct CASE
    {
        const char*              what;
        int                      key;
        int                      modifiers;
        std::vector<std::string> activate;
        bool                     disableOne;
        JOURNAL                  expected;
    };

    // The expected modifier numbers are the raw bits: MD_META is 65536 and MD_SHIFT is 4096, which
    // makes 69632 together. Key 107 is lower-case k, passed on to the tools as it was sent.
    const CASE cases[] = {
        { "a letter is found in upper case", 'k', MD_META, {}, false, { "tmh.one: ran tmh.letter" } },
        { "a shifted character is tried again without shift", '?', MD_META | MD_SHIFT, {}, false,
          { "tmh.one: ran tmh.question" } },
        { "a shifted letter is not, and reaches the tools", 'k', MD_META | MD_SHIFT, {}, false,
          { "tmh.keys: key 107 mods 69632" } },
        { "the global action when no tool of a context action is active", WXK_F8, MD_META, {}, false,
          { "tmh.one: ran tmh.global" } },
        { "the context action of an active tool over the global one", WXK_F8, MD_META, { "tmh.two" }, false,
          { "tmh.two: ran tmh.two.act" } },
        { "the tool deepest in the stack wins", WXK_F8, MD_META, { "tmh.one", "tmh.two" }, false,
          { "tmh.one: ran tmh.one.act" } },
        { "a disabled context action keeps the global one from running", WXK_F8, MD_META, { "tmh.one" }, true,
          { "tmh.keys: key " + std::to_string( WXK_F8 ) + " mods 65536" } },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.what );

        FRAMEWORK fw;
        // This tool also handles the global, letter and question actions, so their runs are noted
        // under tmh.one even when no tool is active.
        fw.Add( "tmh.one" ).On( ctxOne.MakeEvent() || global.MakeEvent() || letter.MakeEvent() || question.MakeEvent(),
                                noteCommand );
        fw.Add( "tmh.two" ).On( ctxTwo.MakeEvent(), noteCommand );
        // Takes the key presses that ran no action, so that such a press leaves a line in the
        // journal as well.
        fw.Add( "tmh.keys" )
                .On( TOOL_EVENT( TC_KEYBOARD, TA_KEY_PRESSED ),
                     []( SCRIPTED_TOOL& aTool, const TOOL_EVENT& aEvent )
                     {
                         aTool.Note( "key " + std::to_string( aEvent.KeyCode() ) + " mods "
                                     + std::to_string( aEvent.Modifiers() ) );
                         return 0;
                     } );
        fw.manager.InitTools();

        if( c.disableOne )
        {
            ACTION_CONDITIONS off;
            off.enableCondition = []( const SELECTION& )
            {
                return false;
            };

            fw.manager.GetActionManager()->SetConditions( ctxOne, off );
        }

        for( const std::string& name : c.activate )
            fw.manager.InvokeTool( name );

        fw.journal.clear();
        // True in each case, because the press either ran an action or was taken by the key
        // handler.
        EXPECT_TRUE( fw.manager.ProcessEvent( keyPress( c.key, c.modifiers ) ) );
        EXPECT_EQ( fw.journal, c.expected );
    }
}


// Each case sends its events in order and checks the journal and the answer to the last event.
// Where a handler has to be waiting, the earlier events start it, so the last one meets a stack
// that is already built.
TEST( ToolManagerDispatch, EventsGoToWaitersFromTheTopThenToTransitions )
{
    const TOOL_EVENT x = CommandEvent( "tmd.x" );
    const TOOL_EVENT message( TC_MESSAGE, TA_NONE, "tmd.msg" );
    const TOOL_EVENT start = CommandEvent( "tmd.start" );
    const TOOL_EVENT startB = CommandEvent( "tmd.startB" );
    const TOOL_EVENT nest = CommandEvent( "tmd.nest" );

    // Waits once for x, then ends.
    auto inner = []( SCRIPTED_TOOL& aTool, const TOOL_EVENT& )
    {
        // Activate is not called here, since this handler is started while the waiter of the same
        // tool already keeps the tool on the stack. It takes at most one event and ends, which
        // brings the interrupted waiter back.
        if( TOOL_EVENT* evt = aTool.Wait( CommandEvent( "tmd.x" ) ) )
            aTool.Note( "inner woke for " + evt->getCommandStr() );

        return 0;
    };

    struct CASE
    {
        const char*                        what;
        std::function<void( FRAMEWORK& )> setup; ///< adds tools tmd.a, tmd.b and tmd.c
        std::vector<TOOL_EVENT>            events;
        bool                               handled; ///< answer for the last event
        JOURNAL                            expected;
    };

    const CASE cases[] = {
        { "a woken handler keeps a command from the transitions",
          [&]( FRAMEWORK& aFw )
          {
              // The waiter takes x without marking it to pass, so the command stops there and the
              // transition of tmd.b is not started.
              aFw.Add( "tmd.a" ).On( start, waiter( x ) );
              aFw.Add( "tmd.b" ).On( x, noteCommand );
          },
          { start, x }, true, { "tmd.a: woke for tmd.x" } },
        { "handlers that pass it on hand it down the stack and on to the transitions",
          [&]( FRAMEWORK& aFw )
          {
              // tmd.a is activated first and tmd.b after it, so tmd.b is on top and wakes first.
              // Both mark the event to pass, and x goes on to tmd.a and then to the transition of
              // tmd.c.
              aFw.Add( "tmd.a" ).On( start, waiter( x, true ) );
              aFw.Add( "tmd.b" ).On( startB, waiter( x, true ) );
              aFw.Add( "tmd.c" ).On( x, noteCommand );
          },
          { start, startB, x }, true, { "tmd.b: woke for tmd.x", "tmd.a: woke for tmd.x", "tmd.c: ran tmd.x" } },
        { "a message passes on by itself and starts every matching transition",
          [&]( FRAMEWORK& aFw )
          {
              // No pass mark is set here, but a TC_MESSAGE event goes on all the same. One
              // matching transition does not use it up either, so tmd.b and tmd.c both run.
              aFw.Add( "tmd.a" ).On( start, waiter( message ) );
              aFw.Add( "tmd.b" ).On( message, noteCommand );
              aFw.Add( "tmd.c" ).On( message, noteCommand );
          },
          { start, message }, true, { "tmd.a: woke for tmd.msg", "tmd.b: ran tmd.msg", "tmd.c: ran tmd.msg" } },
        { "menu events wake nobody while no menu is shown",
          [&]( FRAMEWORK& aFw )
          {
              // The handler waits for menu events, but no menu is open. The choice event therefore
              // wakes nobody, and the answer is false.
              aFw.Add( "tmd.a" ).On( start, waiter( TOOL_EVENT( TC_COMMAND, TA_CHOICE_MENU ) ) );
          },
          { start, TOOL_EVENT( TC_COMMAND, TA_CHOICE_MENU_CHOICE ) }, false, {} },
        { "an inner handler that ends brings back the waiter it interrupted, which keeps waiting",
          [&]( FRAMEWORK& aFw )
          {
              // nest starts a second handler in a tool whose first one is still waiting, and the
              // first is set aside. x wakes inner, which ends; the first handler returns to its
              // wait without seeing this x.
              aFw.Add( "tmd.a" ).On( start, waiter( x || message ) ).On( nest, inner );
          },
          { start, nest, x }, true, { "tmd.a: inner woke for tmd.x" } },
        { "the waiter brought back is offered the same event when its last wake passed on",
          [&]( FRAMEWORK& aFw )
          {
              // The handlers are the same as in the case above, but the message has already woken
              // the waiter and passed on. That pass still counts when inner ends, so x is offered
              // to the waiter too and gives a second line.
              aFw.Add( "tmd.a" ).On( start, waiter( x || message ) ).On( nest, inner );
          },
          { start, message, nest, x }, true,
          { "tmd.a: woke for tmd.msg", "tmd.a: inner woke for tmd.x", "tmd.a: woke for tmd.x" } },
        { "activating a tool that does not exist is not handled",
          [&]( FRAMEWORK& aFw )
          {
              // A tool is present, so the false answer comes from the unknown name and not from a
              // manager without tools.
              aFw.Add( "tmd.a" );
          },
          { TOOL_EVENT( TC_COMMAND, TA_ACTIVATE, "tmd.nobody" ) }, false, {} },
        { "activating a tool that is only moved up the stack still counts",
          [&]( FRAMEWORK& aFw )
          {
              // The third event activates tmd.a again, which already lies on the stack below
              // tmd.b. It only changes its place, and the answer is still true.
              aFw.Add( "tmd.a" );
              aFw.Add( "tmd.b" );
          },
          { TOOL_EVENT( TC_COMMAND, TA_ACTIVATE, "tmd.a" ), TOOL_EVENT( TC_COMMAND, TA_ACTIVATE, "tmd.b" ),
            TOOL_EVENT( TC_COMMAND, TA_ACTIVATE, "tmd.a" ) },
          true, {} },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.what );

        FRAMEWORK fw;
        // Has to come before InitTools, which declares the handlers that setup adds with On.
        c.setup( fw );
        fw.manager.InitTools();
        fw.journal.clear();

        bool handled = false;

        for( const TOOL_EVENT& event : c.events )
            handled = fw.manager.ProcessEvent( event );

        EXPECT_EQ( handled, c.handled );
        EXPECT_EQ( fw.Notes(), c.expected );
        // Handlers still waiting get null from Wait and end here, while the tools and the journal
        // they use still exist.
        fw.manager.ShutdownAllTools();
    }
}


// With immediate actions off in the frame, a command loses its position before the tool sees it.
// It keeps the position when the event forces immediate handling or when the command is the name
// of the selection tool's action.
TEST( ToolManagerDispatch, CommandsForAnotherToolComeWithoutPositionUnlessImmediate )
{
    const std::string selection = ACTIONS::selectionTool.GetName();

    struct CASE
    {
        bool        immediateActions;
        std::string command;
        bool        forceImmediate;
        bool        hasPosition;
    };

    const CASE cases[] = {
        { true, "tmd.pos.act", false, true },
        { false, "tmd.pos.act", false, false },
        { false, "tmd.pos.act", true, true },
        { false, selection, false, true },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.command + ( c.immediateActions ? " immediate" : "" ) + ( c.forceImmediate ? " forced" : "" ) );

        FRAMEWORK fw;
        fw.Add( "tmd.pos" )
                .On( CommandEvent( "tmd.pos.act" ) || CommandEvent( selection ),
                     []( SCRIPTED_TOOL& aTool, const TOOL_EVENT& aEvent )
                     {
                         aTool.Note( aEvent.HasPosition() ? "at a position" : "without position" );
                         return 0;
                     } );
        fw.manager.InitTools();
        fw.frame.SetImmediateActions( c.immediateActions );
        fw.journal.clear();

        TOOL_EVENT event = CommandEvent( c.command );
        event.SetForceImmediate( c.forceImmediate );
        fw.manager.ProcessEvent( event );

        EXPECT_EQ( fw.journal,
                   JOURNAL{ std::string( "tmd.pos: " ) + ( c.hasPosition ? "at a position" : "without position" ) } );
    }
}


// PostEvent only queues, so "posted" is noted before q1 runs. q1 then posts q3 while q2 is still
// waiting, and the same call to ProcessEvent works through q3 as well.
TEST( ToolManagerQueue, PostedEventsRunAfterTheCurrentOneFirstInFirstOut )
{
    FRAMEWORK fw;
    fw.Add( "tmq.a" )
            .On( CommandEvent( "tmq.first" ),
                 []( SCRIPTED_TOOL& aTool, const TOOL_EVENT& )
                 {
                     aTool.Manager()->PostEvent( CommandEvent( "tmq.q1" ) );
                     aTool.Manager()->PostEvent( CommandEvent( "tmq.q2" ) );
                     aTool.Note( "posted" );
                     return 0;
                 } );
    fw.Add( "tmq.b" )
            .On( CommandEvent( "tmq.q1" ) || CommandEvent( "tmq.q2" ) || CommandEvent( "tmq.q3" ),
                 []( SCRIPTED_TOOL& aTool, const TOOL_EVENT& aEvent )
                 {
                     // Posted while the queue is being worked through: it goes behind q2.
                     if( aEvent.getCommandStr() == "tmq.q1" )
                         aTool.Manager()->PostEvent( CommandEvent( "tmq.q3" ) );

                     return noteCommand( aTool, aEvent );
                 } );
    fw.manager.InitTools();
    fw.journal.clear();

    fw.manager.ProcessEvent( CommandEvent( "tmq.first" ) );

    EXPECT_EQ( fw.journal, ( JOURNAL{ "tmq.a: posted", "tmq.b: ran tmq.q1", "tmq.b: ran tmq.q2", "tmq.b: ran tmq.q3" } ) );
}


// A simulator event replaces another one that stands last in the queue. Posting 1, 2 and 3 in a
// row leaves only 3. With tmq.other between 1 and 2, the last entry is no simulator event when 2
// arrives, so all three stay in order.
TEST( ToolManagerQueue, OnlyTheLatestOfSimulatorEventsInARowWaits )
{
    struct CASE
    {
        std::vector<std::string> posted;
        JOURNAL                  ran;
    };

    const CASE cases[] = {
        { { "tmq.Simulation.1", "tmq.Simulation.2" }, { "ran tmq.Simulation.2" } },
        { { "tmq.Simulation.1", "tmq.Simulation.2", "tmq.Simulation.3" }, { "ran tmq.Simulation.3" } },
        { { "tmq.Simulation.1", "tmq.other", "tmq.Simulation.2" },
          { "ran tmq.Simulation.1", "ran tmq.other", "ran tmq.Simulation.2" } },
        { { "tmq.other", "tmq.Simulation.1" }, { "ran tmq.other", "ran tmq.Simulation.1" } },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.posted.back() + " after " + c.posted.front() );

        FRAMEWORK fw;
        // The handler takes commands of any name, while the trigger is a message and so adds no
        // line of its own.
        fw.Add( "tmq" ).On( TOOL_EVENT( TC_COMMAND, TA_ANY ),
                            []( SCRIPTED_TOOL& aTool, const TOOL_EVENT& aEvent )
                            {
                                aTool.Note( "ran " + aEvent.getCommandStr() );
                                return 0;
                            } );
        fw.manager.InitTools();
        fw.journal.clear();

        for( const std::string& name : c.posted )
            fw.manager.PostEvent( CommandEvent( name ) );

        fw.manager.ProcessEvent( trigger() );

        JOURNAL expected;

        for( const std::string& line : c.ran )
            expected.push_back( "tmq: " + line );

        EXPECT_EQ( fw.journal, expected );
    }
}


TEST( ToolManagerQueue, HotKeyPressIsNotDispatchedAndItsActionRunsBeforeTheQueue )
{
    TOOL_ACTION action( keyed( "tmq.key.act", WXK_F7 + MD_META ) );

    FRAMEWORK fw;
    fw.Add( "tmq.key" ).On( action.MakeEvent() || CommandEvent( "tmq.key.posted" ), noteCommand );
    fw.Add( "tmq.keys" ).On( TOOL_EVENT( TC_KEYBOARD, TA_KEY_PRESSED ), noteCommand );
    fw.manager.InitTools();
    fw.journal.clear();

    // The press itself reaches no tool and leaves the queue alone; the action it runs is processed
    // like any event, and the queue drains behind it.
    fw.manager.PostEvent( CommandEvent( "tmq.key.posted" ) );

    EXPECT_TRUE( fw.manager.ProcessEvent( keyPress( WXK_F7, MD_META ) ) );
    EXPECT_EQ( fw.journal, ( JOURNAL{ "tmq.key: ran tmq.key.act", "tmq.key: ran tmq.key.posted" } ) );

    // A press that no hot key takes is dispatched, and drains the queue after it.
    fw.journal.clear();
    fw.manager.PostEvent( CommandEvent( "tmq.key.posted" ) );

    // No action here is bound to F7 without Meta, so the press reaches tmq.keys and is noted ahead
    // of the posted command.
    EXPECT_TRUE( fw.manager.ProcessEvent( keyPress( WXK_F7, 0 ) ) );
    EXPECT_EQ( fw.journal, ( JOURNAL{ "tmq.keys: ran ", "tmq.key: ran tmq.key.posted" } ) );
}


// PrimeTool queues the click and runs nothing, so the journal stays empty until the trigger. The
// event carries TA_PRIME besides TA_MOUSE_CLICK, and a transition declared for TA_MOUSE_CLICK
// alone still matches it.
TEST( ToolManagerQueue, PrimeToolPostsALeftClickAtThePosition )
{
    FRAMEWORK fw;
    fw.Add( "tmq.prime" )
            .On( TOOL_EVENT( TC_MOUSE, TA_MOUSE_CLICK ),
                 []( SCRIPTED_TOOL& aTool, const TOOL_EVENT& aEvent )
                 {
                     VECTOR2D at = aEvent.Position();
                     // std::to_string would print a double with six decimals, 3.000000 for
                     // instance, so the coordinates are cast to int first.
                     aTool.Note( "kind " + std::to_string( aEvent.Kind() ) + " buttons "
                                 + std::to_string( aEvent.Buttons() ) + " mods " + std::to_string( aEvent.Modifiers() )
                                 + " at " + std::to_string( int( at.x ) ) + "," + std::to_string( int( at.y ) ) );
                     return 0;
                 } );
    fw.manager.InitTools();
    fw.journal.clear();

    fw.manager.PrimeTool( VECTOR2D( 3, 4 ) );
    EXPECT_TRUE( fw.journal.empty() );

    fw.manager.ProcessEvent( trigger() );
    EXPECT_EQ( fw.journal, JOURNAL{ "tmq.prime: kind " + std::to_string( TA_PRIME | TA_MOUSE_CLICK )
                                    + " buttons 1 mods 0 at 3,4" } );
}


// The answers mean different things. With the TOOL_ACTION itself, RunAction tells whether a tool
// handled it; with a name it tells only whether an action of that name exists; a queued action
// answers false even though it runs later.
TEST( ToolManagerActions, RunAndPostAnswerAsTheirCallersExpect )
{
    TOOL_ACTION handled( TOOL_ACTION_ARGS().Name( "tma.handled" ) );
    TOOL_ACTION unhandled( TOOL_ACTION_ARGS().Name( "tma.unhandled" ) );

    FRAMEWORK fw;
    fw.Add( "tma" ).On( handled.MakeEvent(),
                        []( SCRIPTED_TOOL& aTool, const TOOL_EVENT& aEvent )
                        {
                            // The parameter is optional, so its presence is checked before it is
                            // read as an int.
                            aTool.Note( aEvent.Param().has_value()
                                                ? "param " + std::to_string( aEvent.Parameter<int>() )
                                                : std::string( "no param" ) );
                            return 0;
                        } );
    fw.manager.InitTools();
    fw.journal.clear();

    EXPECT_TRUE( fw.manager.RunAction( handled ) );
    EXPECT_TRUE( fw.manager.RunAction( handled, 7 ) );
    EXPECT_FALSE( fw.manager.RunAction( unhandled ) );

    // By name the answer only says whether the name is known.
    EXPECT_TRUE( fw.manager.RunAction( "tma.unhandled" ) );
    EXPECT_TRUE( fw.manager.RunAction( "tma.handled", 8 ) );

    {
        ASSERT_RECORDER recorder;
        EXPECT_FALSE( fw.manager.RunAction( "tma.nobody" ) );
        fw.manager.PostAction( "tma.nobody" );

        // RunAction and PostAction each report the unknown name, which makes two.
        EXPECT_EQ( recorder.Count(), 2u ) << recorder.Describe();
        EXPECT_TRUE( recorder.Has( "doRunAction", "false", "Could not find action tma.nobody." ) )
                << recorder.Describe();
    }

    EXPECT_EQ( fw.journal, ( JOURNAL{ "tma: no param", "tma: param 7", "tma: param 8" } ) );

    // Posted actions wait for the next event; posting answers false.
    fw.journal.clear();
    fw.manager.PostAction( handled, 9 );
    // The false asks for queueing instead of running at once. This entry has no parameter and
    // comes out after the one posted with 9.
    EXPECT_FALSE( fw.manager.doRunAction( handled, false, qo::any(), nullptr ) );
    EXPECT_TRUE( fw.journal.empty() );

    fw.manager.ProcessEvent( trigger() );
    EXPECT_EQ( fw.journal, ( JOURNAL{ "tma: param 9", "tma: no param" } ) );
}


// A command action takes the cursor position with it when it is run, while an action flagged
// AF_MESSAGE arrives without one.
TEST( ToolManagerActions, CommandActionsActAtTheCursor )
{
    TOOL_ACTION command( TOOL_ACTION_ARGS().Name( "tma.cursor.cmd" ) );
    TOOL_ACTION message( TOOL_ACTION_ARGS().Name( "tma.cursor.msg" ).Flags( AF_MESSAGE ) );

    QOGFX::VIEW          view;
    QOGFX::VIEW_CONTROLS controls( &view );
    FRAMEWORK            fw;
    // The manager gets pointers to the view and its controls. Both are declared before fw, so they
    // are destroyed after the manager.
    fw.manager.SetEnvironment( nullptr, &view, &controls, nullptr, &fw.frame );

    fw.Add( "tma.cursor" )
            .On( command.MakeEvent() || message.MakeEvent(),
                 []( SCRIPTED_TOOL& aTool, const TOOL_EVENT& aEvent )
                 {
                     if( !aEvent.HasPosition() )
                     {
                         aTool.Note( "no position" );
                         return 0;
                     }

                     VECTOR2D at = aEvent.Position();
                     aTool.Note( "at " + std::to_string( int( at.x ) ) + "," + std::to_string( int( at.y ) ) );
                     return 0;
                 } );
    fw.manager.InitTools();
    fw.journal.clear();

    // Fixes the cursor at a known point, so the expected position does not depend on a mouse.
    controls.ForceCursorPosition( true, VECTOR2D( 12, 34 ) );

    fw.manager.RunAction( command );
    fw.manager.RunAction( message );
    EXPECT_EQ( fw.journal, ( JOURNAL{ "tma.cursor: at 12,34", "tma.cursor: no position" } ) );
}


// For an action run at once with a commit, the handler gets a slot in which it leaves its state.
// While the slot says SYNC_RUNNING, doRunAction waits; it then answers true for a finished handler
// and false for one that cancelled or was shut down. The cases cover handlers that answer at once,
// later, or not at all.
TEST( ToolManagerActions, ActionWithACommitWaitsWhileItsHandlerAsks )
{
    TOOL_ACTION action( TOOL_ACTION_ARGS().Name( "tma.sync.act" ) );

    struct CASE
    {
        const char* what;
        SYNC_STATE  first;   ///< what the handler sets the slot to at once; SYNC_FINISHED leaves it alone
        bool        later;   ///< the handler then waits for an event that a queued call sends
        SYNC_STATE  final;   ///< what the handler sets once that event came
        bool        shutDown; ///< the queued call shuts the tools down instead
        bool        result;
    };

    const CASE cases[] = {
        { "a handler that leaves the slot alone", SYNC_FINISHED, false, SYNC_FINISHED, false, true },
        { "a handler that cancels at once", SYNC_CANCELLED, false, SYNC_FINISHED, false, false },
        { "a handler that finishes later", SYNC_RUNNING, true, SYNC_FINISHED, false, true },
        { "a handler that cancels later", SYNC_RUNNING, true, SYNC_CANCELLED, false, false },
        { "a handler that is shut down while the caller waits", SYNC_RUNNING, true, SYNC_FINISHED, true, false },
    };

    // A wait that never ends shows as the child dying of the alarm.
    int exitCode = RunInChild(
            [&]()
            {
                // One alarm of ten seconds covers all cases together, not each one.
                alarm( 10 );

                for( const CASE& c : cases )
                {
                    SCOPED_TRACE( c.what );

                    FRAMEWORK fw;
                    fw.Add( "tma.sync" )
                            .On( action.MakeEvent(),
                                 [&]( SCRIPTED_TOOL& aTool, const TOOL_EVENT& aEvent )
                                 {
                                     aTool.Note( aEvent.Commit() == fakeCommit() ? "with the commit" : "no commit" );

                                     SYNC_STATE* slot = aEvent.SynchronousState();

                                     if( !slot )
                                         return 0;

                                     // When the handler writes nothing, the caller takes the
                                     // slot's starting value as finished, so the first case
                                     // answers true.
                                     if( c.first != SYNC_FINISHED )
                                         *slot = c.first;

                                     if( !c.later )
                                         return 0;

                                     // Only a tool on the stack is woken or shut down.
                                     aTool.Activate();

                                     // CallAfter leaves the call to the event loop, so it runs
                                     // after the handler has reached its Wait. doRunAction has not
                                     // returned by then, which is why fw and c can be captured by
                                     // reference.
                                     wxAppConsole::GetInstance()->CallAfter(
                                             [&fw, &c]()
                                             {
                                                 if( c.shutDown )
                                                     fw.manager.ShutdownAllTools();
                                                 else
                                                     fw.manager.ProcessEvent( CommandEvent( "tma.sync.done" ) );
                                             } );

                                     // On shutdown Wait gives null. The handler then notes no
                                     // "done" and writes nothing more to the slot, and doRunAction
                                     // answers false.
                                     if( aTool.Wait( CommandEvent( "tma.sync.done" ) ) )
                                     {
                                         aTool.Note( "done" );
                                         *slot = c.final;
                                     }

                                     return 0;
                                 } );
                    fw.manager.InitTools();
                    fw.journal.clear();

                    EXPECT_EQ( fw.manager.doRunAction( action, true, qo::any(), fakeCommit() ), c.result );

                    JOURNAL expected = { "tma.sync: with the commit" };

                    if( c.later && !c.shutDown )
                        expected.push_back( "tma.sync: done" );

                    EXPECT_EQ( fw.Notes(), expected );
                }
            } );

    EXPECT_EQ( exitCode, 0 );
}


// doRunAction answers false both when it refuses the action and when it queues it, so only the
// journal after a trigger tells the two apart.
TEST( ToolManagerActions, DeferredActionCarriesACommitOnlyForTheApi )
{
    TOOL_ACTION action( TOOL_ACTION_ARGS().Name( "tma.deferred" ) );

    FRAMEWORK fw;
    fw.Add( "tma.deferred" )
            .On( action.MakeEvent(),
                 []( SCRIPTED_TOOL& aTool, const TOOL_EVENT& aEvent )
                 {
                     aTool.Note( aEvent.Commit() == fakeCommit() ? "with the commit" : "no commit" );
                     return 0;
                 } );
    fw.manager.InitTools();
    fw.journal.clear();

    // Any other caller's commit could be gone by the time the action runs: it is refused.
    {
        ASSERT_RECORDER recorder;
        EXPECT_FALSE( fw.manager.doRunAction( action, false, qo::any(), fakeCommit() ) );

        EXPECT_EQ( recorder.Count(), 1u ) << recorder.Describe();
        EXPECT_TRUE( recorder.Has( "doRunAction", "aFromAPI",
                                   "Deferred actions have no way of guaranteeing the lifetime of the COMMIT object" ) )
                << recorder.Describe();
    }

    // Shows that the refused action was not left in the queue without its commit.
    fw.manager.ProcessEvent( trigger() );
    EXPECT_TRUE( fw.journal.empty() );

    // The last argument marks the call as coming from the API. The commit is then queued along
    // with the action and reaches the handler.
    EXPECT_FALSE( fw.manager.doRunAction( action, false, qo::any(), fakeCommit(), true ) );
    fw.manager.ProcessEvent( trigger() );
    EXPECT_EQ( fw.journal, JOURNAL{ "tma.deferred: with the commit" } );
}


// After ShutdownAllTools, processing an event and running an action still answer true although no
// handler runs. True therefore does not mean that anything was done; the empty journal at the end
// shows that nothing was.
TEST( ToolManagerActions, AfterShutdownNothingRunsNorIsQueued )
{
    TOOL_ACTION action( keyed( "tma.inert", WXK_F6 + MD_META ) );

    FRAMEWORK fw;
    fw.Add( "tma.inert" ).On( action.MakeEvent() || CommandEvent( "tma.inert.cmd" ), noteCommand );
    fw.manager.InitTools();
    fw.manager.ShutdownAllTools();
    fw.journal.clear();

    EXPECT_TRUE( fw.manager.ProcessEvent( CommandEvent( "tma.inert.cmd" ) ) );
    EXPECT_TRUE( fw.manager.ProcessEvent( keyPress( WXK_F6, MD_META ) ) );
    EXPECT_TRUE( fw.manager.RunAction( action ) );
    EXPECT_TRUE( fw.manager.RunAction( "tma.inert" ) );
    EXPECT_TRUE( fw.manager.doRunAction( action, true, qo::any(), fakeCommit() ) );
    fw.manager.PostAction( action );
    fw.manager.PostAction( "tma.inert" );

    // Cancelling still works through the queue; nothing was put there.
    fw.manager.CancelTool();
    EXPECT_TRUE( fw.journal.empty() );
}


// tma.wait.b asks the manager for a wait on behalf of a, whose handler already waits for x. The
// request for y is answered with null and an assertion, and must not replace the wait for x.
TEST( ToolManagerActions, SecondWaitBeforeWakingIsRefused )
{
    FRAMEWORK      fw;
    SCRIPTED_TOOL& a = fw.Add( "tma.wait.a" );
    a.On( CommandEvent( "tma.wait.start" ), waiter( CommandEvent( "tma.wait.x" ) ) );
    fw.Add( "tma.wait.b" )
            .On( CommandEvent( "tma.wait.other" ),
                 [&a]( SCRIPTED_TOOL& aTool, const TOOL_EVENT& )
                 {
                     // Lives only inside this handler, so it records the assertion of this one
                     // call.
                     ASSERT_RECORDER recorder;
                     aTool.Note( aTool.Manager()->ScheduleWait( &a, CommandEvent( "tma.wait.y" ) ) ? "waited"
                                                                                                 : "refused" );
                     aTool.Note( recorder.Has( "ScheduleWait", "!st->pendingWait" ) ? "reported" : "silent" );
                     return 0;
                 } );
    fw.manager.InitTools();
    fw.manager.ProcessEvent( CommandEvent( "tma.wait.start" ) );
    fw.journal.clear();

    fw.manager.ProcessEvent( CommandEvent( "tma.wait.other" ) );
    EXPECT_EQ( fw.journal, ( JOURNAL{ "tma.wait.b: refused", "tma.wait.b: reported" } ) );

    // The first wait still holds.
    fw.manager.ProcessEvent( CommandEvent( "tma.wait.x" ) );
    EXPECT_EQ( fw.journal.back(), "tma.wait.a: woke for tma.wait.x" );
    fw.manager.ShutdownAllTools();
}
