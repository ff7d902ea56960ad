/*
 * Exercises a frame's stack of tool names, the texts it shows for them, its check for the current
 * tool and its reaction to changed settings. Names go in and out through command events handed
 * straight to the frame, and the results are read from the stack and from m_messages. Restarting
 * an interrupted tool takes a detour through the tool manager's queue, so the pop test has to
 * process one more event before it looks. Tests that need no manager use a bare TEST_FRAME; the
 * others use FRAMEWORK, whose journal collects what scripted tools note.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/defs.h>

#include <common_settings.h>
#include <pgm_base.h>
#include <tool/action_manager.h>
#include <tool/actions.h>
#include <tool/tool_action.h>
#include <tool/tool_manager.h>

#include "assert_recorder.h"
#include "tool_test_tools.h"

namespace
{
typedef std::vector<std::string> NAMES;

std::string selectionToolName()
{
    return ACTIONS::selectionTool.GetName();
}

// The text expected in m_messages when a frame falls back to the selection tool. It is read from
// the action, so the expectations hold for whatever friendly name the action has.
std::string selectionToolText()
{
    return ACTIONS::selectionTool.GetFriendlyName().ToStdString();
}


/// The common input settings as the test sets them; the old ones come back afterwards.
class SCOPED_INPUT_SETTINGS
{
public:
    // Saves the old values in the initialiser list, before the body overwrites them. The settings
    // belong to the whole program, so a change left behind would reach later tests.
    SCOPED_INPUT_SETTINGS( bool aWarp, int aDrag, bool aImmediate ) :
            m_settings( *Pgm().GetCommonSettings() ),
            m_oldWarp( m_settings.m_WarpToAnchorOnMove ),
            m_oldDrag( m_settings.m_DragLeft ),
            m_oldImmediate( m_settings.m_HotkeysActImmediately )
    {
        m_settings.m_WarpToAnchorOnMove = aWarp;
        m_settings.m_DragLeft = aDrag;
        m_settings.m_HotkeysActImmediately = aImmediate;
    }

    // Runs at every exit from the scope, also when a fatal check returns early.
    ~SCOPED_INPUT_SETTINGS()
    {
        m_settings.m_WarpToAnchorOnMove = m_oldWarp;
        m_settings.m_DragLeft = m_oldDrag;
        m_settings.m_HotkeysActImmediately = m_oldImmediate;
    }

private:
    // Must stay the first member: members are initialised in declaration order, and the saved
    // values below are read through this reference.
    COMMON_SETTINGS& m_settings;
    bool             m_oldWarp;
    int              m_oldDrag;
    bool             m_oldImmediate;
};
} // namespace


TEST( ToolsHolder, StartsEmptyWithTheDefaultInputSettings )
{
    TEST_FRAME frame;

    EXPECT_EQ( frame.GetToolManager(), nullptr );
    EXPECT_EQ( frame.GetActions(), nullptr );
    EXPECT_EQ( frame.GetToolDispatcher(), nullptr );
    EXPECT_TRUE( frame.ToolStack().empty() );
    EXPECT_EQ( frame.CurrentToolName(), selectionToolName() );
    EXPECT_TRUE( frame.GetDoImmediateActions() );
    EXPECT_EQ( frame.GetDragAction(), 0 );
    EXPECT_TRUE( frame.GetMoveWarpsCursor() );
    EXPECT_EQ( frame.GetCurrentSelection().GetSize(), 0u );
}


TEST( ToolsHolder, PushKeepsTheLastThreeToolsAndShowsTheirNames )
{
    // Made before the framework, whose action manager registers the names; without that the frame
    // would find no friendly name for it.
    TOOL_ACTION known( TOOL_ACTION_ARGS().Name( "tht.push.known" ).FriendlyName( "Known Tool" ) );

    FRAMEWORK fw;
    fw.manager.InitTools();

    // Four pushes onto a stack that holds three: "tht.push.a" drops off the bottom, while
    // m_messages still has one text for each push.
    for( const char* name : { "tht.push.a", "tht.push.known", "tht.push.c", "tht.push.d" } )
        fw.frame.PushTool( CommandEvent( name ) );

    EXPECT_EQ( fw.frame.ToolStack(), ( NAMES{ "tht.push.known", "tht.push.c", "tht.push.d" } ) );
    EXPECT_EQ( fw.frame.CurrentToolName(), "tht.push.d" );

    // Known actions by their friendly names, the others by their own.
    EXPECT_EQ( fw.frame.m_messages, ( NAMES{ "tht.push.a", "Known Tool", "tht.push.c", "tht.push.d" } ) );

    // An empty name is reported and pushed all the same.
    ASSERT_RECORDER recorder;
    // The event has no command string, so its name is empty. It counts as a fourth entry and
    // pushes out "tht.push.known".
    fw.frame.PushTool( TOOL_EVENT( TC_COMMAND, TA_ACTION ) );

    EXPECT_TRUE( recorder.Has( "PushTool", "!actionName.empty()", "Pushed Empty Tool Name!" ) ) << recorder.Describe();
    EXPECT_EQ( fw.frame.ToolStack(), ( NAMES{ "tht.push.c", "tht.push.d", "" } ) );
    EXPECT_EQ( fw.frame.m_messages.back(), "" );
}


// Pops one name from a prepared stack and follows what happens, first directly after the call and
// then once the queue has run.
TEST( ToolsHolder, PopGoesBackToTheInterruptedToolOrToSelection )
{
    TOOL_ACTION toolA( TOOL_ACTION_ARGS().Name( "tht.pop.a" ).FriendlyName( "Tool A" ) );

    struct CASE
    {
        const char* what;
        NAMES       pushed;
        std::string popped;
        NAMES       stack;    ///< once the queue has been processed
        NAMES       messages; ///< shown since the pop
        JOURNAL     notes;    ///< what the interrupted tool heard
    };

    const std::string selection = selectionToolText();

    // In the first case the popped name is on top, so the tool below is started again; its handler
    // pushes "tht.pop.a" once more, which shows "Tool A", and the stack still holds the name once.
    // Popping a name from below the top, or the only one, shows the selection tool's text and
    // starts nothing. A name that is not found changes nothing.
    const CASE cases[] = {
        { "ending the top tool starts the one below again", { "tht.pop.a", "tht.pop.b" }, "tht.pop.b", { "tht.pop.a" },
          { "Tool A" }, { "tht.pop: restarted without position" } },
        { "ending the bottom tool leaves the top one", { "tht.pop.a", "tht.pop.b" }, "tht.pop.a", { "tht.pop.b" },
          { selection }, {} },
        { "ending the only tool leaves the selection tool", { "tht.pop.a" }, "tht.pop.a", {}, { selection }, {} },
        { "ending a tool in the middle", { "tht.pop.a", "tht.pop.b", "tht.pop.c" }, "tht.pop.b",
          { "tht.pop.a", "tht.pop.c" }, { selection }, {} },
        { "a tool that is not on the stack", { "tht.pop.a", "tht.pop.b" }, "tht.pop.x", { "tht.pop.a", "tht.pop.b" },
          {}, {} },
        { "an interrupted tool without an action is not started", { "tht.pop.unknown", "tht.pop.b" }, "tht.pop.b",
          { "tht.pop.unknown" }, {}, {} },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.what );

        FRAMEWORK fw;
        // Answers the event of toolA alone. The other names have no handler, so a note in the
        // journal can come only from a restart of "tht.pop.a".
        fw.Add( "tht.pop" )
                .On( toolA.MakeEvent(),
                     [&fw]( SCRIPTED_TOOL& aTool, const TOOL_EVENT& aEvent )
                     {
                         // Records both properties of the restart: it is marked as a reactivation,
                         // and it carries no position, so the tool can't mistake an old pointer
                         // position for a click.
                         aTool.Note( std::string( aEvent.IsReactivate() ? "restarted" : "started" )
                                     + ( aEvent.HasPosition() ? " at a position" : " without position" ) );
                         fw.frame.PushTool( aEvent );
                         return 0;
                     } );
        fw.manager.InitTools();

        // These pushes go to the frame and not through the manager, so they fill the stack without
        // running the scripted tool.
        for( const std::string& name : c.pushed )
            fw.frame.PushTool( CommandEvent( name ) );

        // Drops the texts of the pushes, leaving just what the pop causes.
        fw.frame.m_messages.clear();
        fw.journal.clear();

        fw.frame.PopTool( CommandEvent( c.popped ) );

        // A tool is started again through the queue, not at once.
        EXPECT_TRUE( fw.journal.empty() );

        // The name matches no handler; the event is there to make the manager work through its
        // queue, where the restart waits.
        fw.manager.ProcessEvent( TOOL_EVENT( TC_MESSAGE, TA_NONE, "tht.pop.trigger" ) );

        EXPECT_EQ( fw.frame.ToolStack(), c.stack );
        EXPECT_EQ( fw.frame.m_messages, c.messages );
        EXPECT_EQ( fw.Notes(), c.notes );
    }
}


TEST( ToolsHolder, PopOfAnEmptyNameIsReportedAndFindsNothing )
{
    TEST_FRAME frame;
    // One name is on the stack, so the test can tell that the empty name removes nothing.
    frame.PushTool( CommandEvent( "tht.empty.a" ) );
    frame.m_messages.clear();

    ASSERT_RECORDER recorder;
    frame.PopTool( TOOL_EVENT( TC_COMMAND, TA_ACTION ) );

    EXPECT_TRUE( recorder.Has( "PopTool", "!aEvent.getCommandStr().empty()", "Popped Empty Tool Name!" ) )
            << recorder.Describe();
    EXPECT_EQ( frame.ToolStack(), NAMES{ "tht.empty.a" } );
    EXPECT_TRUE( frame.m_messages.empty() );
}


TEST( ToolsHolder, OnlyTheSelectionToolItselfIsCurrentWhenNoToolRuns )
{
    // Only an action manager registers names; none is built while this twin lives.
    TOOL_ACTION twin( TOOL_ACTION_ARGS().Name( selectionToolName() ) );
    TOOL_ACTION other( TOOL_ACTION_ARGS().Name( "tht.current.other" ) );
    TEST_FRAME  frame;

    EXPECT_TRUE( frame.IsCurrentTool( ACTIONS::selectionTool ) );
    EXPECT_FALSE( frame.IsCurrentTool( twin ) );
    EXPECT_FALSE( frame.IsCurrentTool( other ) );

    // With a tool running, names decide.
    frame.PushTool( other.MakeEvent() );
    EXPECT_TRUE( frame.IsCurrentTool( other ) );
    EXPECT_FALSE( frame.IsCurrentTool( ACTIONS::selectionTool ) );

    // The twin's event carries the selection tool's name, so now both actions match, where the
    // empty stack told them apart by object.
    frame.PushTool( twin.MakeEvent() );
    EXPECT_TRUE( frame.IsCurrentTool( twin ) );
    EXPECT_TRUE( frame.IsCurrentTool( ACTIONS::selectionTool ) );
}


TEST( ToolsHolder, ChangedLanguageShowsTheCurrentToolAgain )
{
    TOOL_ACTION known( TOOL_ACTION_ARGS().Name( "tht.lang.known" ).FriendlyName( "Known Tool" ) );

    struct CASE
    {
        NAMES pushed;
        NAMES shown;
    };

    // With no tool the selection text is shown. A name without an action shows nothing here,
    // whereas pushing it shows the bare name.
    const CASE cases[] = {
        { {}, { selectionToolText() } },
        { { "tht.lang.known" }, { "Known Tool" } },
        { { "tht.lang.unknown" }, {} },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.pushed.empty() ? "no tool" : c.pushed.back() );

        FRAMEWORK fw;

        for( const std::string& name : c.pushed )
            fw.frame.PushTool( CommandEvent( name ) );

        // The pushes have shown these texts once already; they must go, or the check could not
        // tell a second showing from the first.
        fw.frame.m_messages.clear();
        fw.frame.ShowChangedLanguage();
        EXPECT_EQ( fw.frame.m_messages, c.shown );
    }

    // A frame without a tool manager shows nothing.
    TEST_FRAME lone;
    lone.ShowChangedLanguage();
    EXPECT_TRUE( lone.m_messages.empty() );
}


TEST( ToolsHolder, ChangedSettingsReloadHotKeysAndTakeTheInputSettings )
{
    // F5 is the default key. The test moves the action to F4 later and watches which of the two
    // the manager reports.
    TOOL_ACTION keyed( TOOL_ACTION_ARGS().Name( "tht.settings.keyed" ).DefaultHotkey( WXK_F5 + MD_META ) );

    // All three values differ from those a new frame starts with (true, 0, true), so each check
    // below proves that the setting was really read.
    SCOPED_INPUT_SETTINGS input( false, 2, false );

    // Read whatever the flags say, also without a tool manager.
    TEST_FRAME lone;
    lone.CommonSettingsChanged( 0 );
    EXPECT_FALSE( lone.GetMoveWarpsCursor() );
    EXPECT_EQ( lone.GetDragAction(), 2 );
    EXPECT_FALSE( lone.GetDoImmediateActions() );

    FRAMEWORK fw;
    fw.manager.InitTools();
    // Changes the action alone; the manager's table takes the key over when the frame is told of
    // changed settings.
    keyed.SetHotKey( WXK_F4 + MD_META, 0 );

    // Without the hot-keys-changed flag the tables follow the keys the actions hold now...
    fw.frame.CommonSettingsChanged( 0 );
    EXPECT_EQ( fw.manager.GetHotKey( keyed ), WXK_F4 + MD_META );
    EXPECT_EQ( fw.frame.GetDragAction(), 2 );

    // ...with it the stored keys are applied again.
    fw.frame.CommonSettingsChanged( 4 );
    // The F4 set by hand is gone and the default from the top of the test is back.
    EXPECT_EQ( fw.manager.GetHotKey( keyed ), WXK_F5 + MD_META );
}
