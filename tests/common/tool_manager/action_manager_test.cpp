/*
 * Tests how actions are numbered, named, given conditions and bound to hot keys, and what a
 * pressed key then runs. Actions are built before the TOOL_MANAGER that should know them, because
 * its constructor registers those that exist at that moment; recorders and traces that watch the
 * registration are created in between. InitTools loads the hot keys, so files and preset keys have
 * to be in place before it. HOTKEY_BENCH joins a frame, a manager and tools that write to a
 * journal, and the tests compare journal and trace lines with expected ones.
 */
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/defs.h>
#include <wx/filename.h>

#include <file_extensions.h>
#include <hotkeys_basic.h>
#include <tool/action_manager.h>
#include <tool/tool_action.h>
#include <tool/tool_manager.h>

#include "assert_recorder.h"
#include "test_env.h"
#include "tool_test_tools.h"

namespace
{
// Set only in the environment of the process that runInFreshProcess starts. The id test reads it
// to choose between starting that process and running its own checks, so the child does not start
// another child.
const char* FRESH_PROCESS_VARIABLE = "ORVIL_TEST_FRESH_PROCESS";

/// Runs the named tests of this binary in a new process, marked as fresh; its exit code.
int runInFreshProcess( const std::string& aFilter )
{
    fflush( stdout );
    fflush( stderr );

    pid_t pid = fork();

    if( pid == 0 )
    {
        setenv( FRESH_PROCESS_VARIABLE, "1", 1 );

        std::string filter = "--gtest_filter=" + aFilter;
        char*       argv[] = { const_cast<char*>( "common_tests" ), filter.data(), nullptr };

        // On Linux this path is the running binary itself. execv returns only when it fails, and
        // _exit then ends the child without running the exit handlers or flushing the buffers it
        // copied from the parent.
        execv( "/proc/self/exe", argv );
        _exit( 127 );
    }

    int status = 0;
    waitpid( pid, &status, 0 );
    // A child killed by a signal gives 128 plus the signal number, so an abort, signal 6, becomes
    // 134 and cannot pass for the 0 that the caller expects.
    return WIFEXITED( status ) ? WEXITSTATUS( status ) : 128 + WTERMSIG( status );
}


/// A private settings folder for the hot key files, and a frame that names its legacy section.
class ActionManagerHotKeys : public ::testing::Test
{
protected:
    // Members are initialized in the order of their declaration, so m_dir has to stay ahead of
    // m_config, which needs its path. The name given to m_frame is also the base name of the
    // legacy hot key file.
    ActionManagerHotKeys() :
            m_config( wxS( "XDG_CONFIG_HOME" ), m_dir.Path() ),
            m_frame( wxS( "AmtLegacyFrame" ) )
    {
        wxFileName::Mkdir( SettingsPath(), 0700, wxPATH_MKDIR_FULL );
    }

    wxString SettingsPath() const { return m_dir.Path() + wxS( "/orvil" ); }

    wxString FileIn( const wxString& aName ) const
    {
        return SettingsPath() + wxS( "/" ) + aName + wxS( "." ) + wxString::FromUTF8( FILEEXT::HotkeyFileExtension );
    }

    TEMP_DIR   m_dir;
    SCOPED_ENV m_config;
    JOURNAL    m_journal;
    TEST_FRAME m_frame;
};


/// A manager over the actions that exist now, with tools that note the actions they get.
struct HOTKEY_BENCH
{
    // Frame and manager are made known to each other. The manager member has already registered
    // the living actions by now, so a test has to create its actions before the bench.
    HOTKEY_BENCH()
    {
        frame.SetToolManager( &manager );
        manager.SetEnvironment( nullptr, nullptr, nullptr, nullptr, &frame );
    }

    /// A tool that notes every action of aActions it receives.
    SCRIPTED_TOOL& AddTool( const std::string& aName, const std::vector<const TOOL_ACTION*>& aActions )
    {
        SCRIPTED_TOOL*  tool = MakeScriptedTool( added++, aName, journal );
        TOOL_EVENT_LIST events;

        for( const TOOL_ACTION* action : aActions )
            events.Add( action->MakeEvent() );

        if( !events.empty() )
        {
            tool->On( events,
                      []( SCRIPTED_TOOL& aTool, const TOOL_EVENT& aEvent )
                      {
                          aTool.Note( aEvent.getCommandStr() );
                          return 0;
                      } );
        }

        // The manager deletes its tools when it is destroyed, so the returned reference is good
        // only while the bench lives.
        manager.RegisterTool( tool );
        return *tool;
    }

    int          added = 0;
    // Declared before manager and so destroyed after it: a tool still writes a line here when the
    // manager deletes it.
    JOURNAL      journal;
    TEST_FRAME   frame;
    TOOL_MANAGER manager;
};


} // namespace


// The id counters are shared by the whole process, so their first values show only where no
// manager was built before. Two managers in a row then show that numbering goes on and does not
// start again.
TEST( ActionManagerIds, CountersStartAtTheirFirstValuesAndIdsAreKept )
{
    if( !getenv( FRESH_PROCESS_VARIABLE ) )
    {
        // Other tests of this process have numbered actions already.
        EXPECT_EQ( runInFreshProcess( "ActionManagerIds.*" ), 0 );
        return;
    }

    std::list<TOOL_ACTION*>& list = ACTION_MANAGER::GetActionList();

    TOOL_ACTION early( TOOL_ACTION_ARGS().Name( "amt.ids.early" ) );

    // An id of -1 marks an action without a number. Constructing an action does not number it;
    // constructing a manager does.
    ASSERT_TRUE( std::all_of( list.begin(), list.end(),
                              []( TOOL_ACTION* aAction )
                              {
                                  return aAction->GetId() == -1;
                              } ) );

    // Taking two tool ids first also shows that tools and actions are counted apart, since the
    // first action below still gets 1.
    EXPECT_EQ( TOOL_MANAGER::MakeToolId(), 0 );
    EXPECT_EQ( TOOL_MANAGER::MakeToolId(), 1 );

    // Holds the next id to be given out. With five actions in the list, the loop checks 1 to 5 and
    // leaves 6, which late gets; MakeActionId at the end then gives 7.
    int expected = 1;

    {
        TOOL_MANAGER first;

        for( TOOL_ACTION* action : list )
        {
            EXPECT_EQ( action->GetId(), expected++ ) << action->GetName();
            EXPECT_EQ( first.GetActionManager()->FindAction( action->GetName() ), action );
        }
    }

    EXPECT_EQ( early.GetUIId(), early.GetId() + ACTION_BASE_UI_ID );

    // A later manager keeps every id and numbers only what was built since.
    int         earlyId = early.GetId();
    TOOL_ACTION late( TOOL_ACTION_ARGS().Name( "amt.ids.late" ) );

    TOOL_MANAGER second;
    EXPECT_EQ( early.GetId(), earlyId );
    EXPECT_EQ( late.GetId(), expected );
    EXPECT_EQ( list.front()->GetId(), 1 );
    EXPECT_EQ( ACTION_MANAGER::MakeActionId(), expected + 1 );
}


// A name without a dot and a name used twice each raise an assertion, yet registration goes on. Of
// two equal names the later one is found by name, while the earlier action still gets its id.
TEST( ActionManager, BadActionNamesAreReportedAndRegisteredAnyway )
{
    TOOL_ACTION noDot( TOOL_ACTION_ARGS().Name( "amtnodot" ) );
    TOOL_ACTION first( TOOL_ACTION_ARGS().Name( "amt.twice.act" ).DefaultHotkey( WXK_F11 + MD_META ) );
    TOOL_ACTION second( TOOL_ACTION_ARGS().Name( "amt.twice.act" ) );

    ASSERT_RECORDER recorder;
    TOOL_MANAGER    manager;

    // The recorder compares the function name and the text of the failed condition, so rewording
    // that condition in RegisterAction breaks this check.
    EXPECT_TRUE( recorder.Has( "RegisterAction", "aAction->GetName().find( '.', 0 ) != std::string::npos" ) )
            << recorder.Describe();
    EXPECT_TRUE( recorder.Has( "RegisterAction", "m_actionNameIndex.find( aAction->m_name ) == m_actionNameIndex.end()",
                               "Action 'amt.twice.act' already registered" ) )
            << recorder.Describe();
    EXPECT_EQ( recorder.Count(), 2u ) << recorder.Describe();

    ACTION_MANAGER* actions = manager.GetActionManager();
    EXPECT_EQ( actions->FindAction( "amtnodot" ), &noDot );
    EXPECT_EQ( actions->FindAction( "amt.twice.act" ), &second );
    EXPECT_NE( first.GetId(), -1 );
    EXPECT_EQ( actions->FindAction( "amt.twice" ), nullptr );
}


TEST( ActionManager, RegistrationIsTracedWithGroupAndToolbarStates )
{
    TOOL_ACTION grouped( TOOL_ACTION_ARGS()
                                 .Name( "amt.trace.grouped" )
                                 .Group( TOOL_ACTION_GROUP( 12, "amtGroup" ) )
                                 .ToolbarState( TOOLBAR_STATE::TOGGLE_ENTRY ) );
    TOOL_ACTION stock( TOOL_ACTION_ARGS().Name( "amt.trace.stock" ).UIId( 5031 ).Icon( BITMAPS::save ) );

    TOOL_TRACE   trace;
    TOOL_MANAGER manager;

    EXPECT_TRUE( trace.Has( "ACTION_MANAGER::ACTION_MANAGER: Registering action amt.trace.grouped with ID "
                            + std::to_string( grouped.GetId() ) + ", UI ID "
                            + std::to_string( grouped.GetId() + ACTION_BASE_UI_ID )
                            + ", group amtGroup(12), toolbar state 011" ) );
    // A UI id given in the arguments is used as it is, not derived from the action id. Without a
    // group or toolbar state the trace shows none(0) and 000.
    EXPECT_TRUE( trace.Has( "ACTION_MANAGER::ACTION_MANAGER: Registering action amt.trace.stock with ID "
                            + std::to_string( stock.GetId() ) + ", UI ID 5031, group none(0), toolbar state 000" ) );
}


// From ACTION_BASE_UI_ID upwards the number alone decides, whether or not an action has it. Below
// the base an id counts only when an action registered with that manager carries it, so 7123 is
// unknown to the first manager and known to the second.
TEST( ActionManager, UIIdsBelowTheActionRangeCountOnlyOnceRegistered )
{
    TOOL_MANAGER before;
    EXPECT_TRUE( before.GetActionManager()->IsActionUIId( ACTION_BASE_UI_ID ) );
    EXPECT_TRUE( before.GetActionManager()->IsActionUIId( ACTION_BASE_UI_ID + 123456 ) );
    EXPECT_FALSE( before.GetActionManager()->IsActionUIId( 7123 ) );

    TOOL_ACTION  stock( TOOL_ACTION_ARGS().Name( "amt.stock.act" ).UIId( 7123 ) );
    TOOL_MANAGER after;
    EXPECT_TRUE( after.GetActionManager()->IsActionUIId( 7123 ) );
    EXPECT_FALSE( after.GetActionManager()->IsActionUIId( 7124 ) );
}


// SetConditions stores the conditions and also has the frame drop the action's UI binding and make
// a new one, even the first time. An action without stored conditions gives a null pointer.
TEST( ActionManager, ConditionsAreStoredPerActionAndBoundThroughTheFrame )
{
    TOOL_ACTION plain( TOOL_ACTION_ARGS().Name( "amt.cond.plain" ) );
    TOOL_ACTION stock( TOOL_ACTION_ARGS().Name( "amt.cond.stock" ).UIId( 7001 ) );

    HOTKEY_BENCH    bench;
    ACTION_MANAGER* actions = bench.manager.GetActionManager();

    EXPECT_EQ( actions->GetCondition( plain ), nullptr );

    const SELECTION*  seen = nullptr;
    ACTION_CONDITIONS conditions;
    conditions.enableCondition = [&]( const SELECTION& aSelection )
    {
        seen = &aSelection;
        return false;
    };

    actions->SetConditions( plain, conditions );
    actions->SetConditions( stock, ACTION_CONDITIONS() );
    actions->SetConditions( plain, conditions );

    const std::string plainId = std::to_string( plain.GetId() + ACTION_BASE_UI_ID );
    // Three calls give six entries, each unregister ahead of its register. plain appears under its
    // action id plus the base, stock under its own 7001.
    const std::vector<std::string> expected = { "unregister " + plainId, "register " + plainId, "unregister 7001",
                                                "register 7001", "unregister " + plainId, "register " + plainId };
    EXPECT_EQ( bench.frame.m_uiUpdates, expected );

    const ACTION_CONDITIONS* stored = actions->GetCondition( plain );
    ASSERT_NE( stored, nullptr );
    EXPECT_FALSE( stored->enableCondition( bench.frame.m_selection ) );
    EXPECT_EQ( seen, &bench.frame.m_selection );

    // The defaults: never checked, always enabled and shown.
    const ACTION_CONDITIONS* defaults = actions->GetCondition( stock );
    ASSERT_NE( defaults, nullptr );
    EXPECT_FALSE( defaults->checkCondition( bench.frame.m_selection ) );
    EXPECT_TRUE( defaults->enableCondition( bench.frame.m_selection ) );
    EXPECT_TRUE( defaults->showCondition( bench.frame.m_selection ) );
}


// The action both has an entry in each of the three sources, legacy and user have one besides
// their default, and plain has only its default, because its legacy name is in no file.
TEST_F( ActionManagerHotKeys, UserFileWinsOverLegacySettingsWhichWinOverDefaults )
{
    ASSERT_TRUE( WriteTextFile( FileIn( wxS( "AmtLegacyFrame" ) ), "[hotkeys]\n"
                                                                   "shortcut F9 \"Amt Both\"\n"
                                                                   "shortcut Ctrl+F9 \"Amt Legacy Only\"\n" ) );
    // Tabs separate action name, key and alternate key. An empty field means no key, so the line
    // for amt.prec.user takes away its default key and leaves only Meta+F9 as the alternate.
    ASSERT_TRUE( WriteTextFile( FileIn( wxS( "user" ) ), "amt.prec.both\tAlt+F9\tShift+F9\n"
                                                         "amt.prec.user\t\tMeta+F9\n" ) );

    TOOL_ACTION both( keyed( "amt.prec.both", 'J' + MD_META ).LegacyHotkeyName( "Amt Both" ) );
    TOOL_ACTION legacy( keyed( "amt.prec.legacy", 'K' + MD_META ).LegacyHotkeyName( "Amt Legacy Only" ) );
    TOOL_ACTION user( keyed( "amt.prec.user", 'L' + MD_META ) );
    TOOL_ACTION plain( keyed( "amt.prec.plain", 'M' + MD_META ).LegacyHotkeyName( "Amt Not In File" ) );

    // Keys from an earlier load: a legacy key clears the alternate key, the default keeps it.
    legacy.SetHotKey( 0, WXK_F12 + MD_META );
    plain.SetHotKey( 0, WXK_F11 + MD_ALT );

    TOOL_MANAGER manager;
    m_frame.SetToolManager( &manager );
    manager.SetEnvironment( nullptr, nullptr, nullptr, nullptr, &m_frame );

    // Until the hot keys are loaded the manager answers 0, whatever default key the action has.
    EXPECT_EQ( manager.GetHotKey( both ), 0 );

    manager.InitTools();

    struct EXPECTED
    {
        const TOOL_ACTION* action;
        int                key;
        int                alt;
    };

    // For both, the user's Alt+F9 beats the legacy F9 and the default Meta+J. The legacy entry
    // clears the alternate key set above, while plain keeps its Alt+F11 next to the default.
    const EXPECTED rows[] = {
        { &both, WXK_F9 + MD_ALT, WXK_F9 + MD_SHIFT },
        { &legacy, WXK_F9 + MD_CTRL, 0 },
        { &user, 0, WXK_F9 + MD_META },
        { &plain, 'M' + MD_META, WXK_F11 + MD_ALT },
    };

    for( const EXPECTED& row : rows )
    {
        EXPECT_EQ( row.action->GetHotKey(), row.key ) << row.action->GetName();
        EXPECT_EQ( row.action->GetHotKeyAlt(), row.alt ) << row.action->GetName();
        EXPECT_EQ( manager.GetHotKey( *row.action ), row.key ) << row.action->GetName();
    }

    // An update that is not full keeps the keys and the files as read.
    ASSERT_TRUE( WriteTextFile( FileIn( wxS( "user" ) ), "amt.prec.both\tAlt+F10\t\n" ) );
    manager.GetActionManager()->UpdateHotKeys( false );
    EXPECT_EQ( both.GetHotKey(), WXK_F9 + MD_ALT );

    // A full update reads the files again. The last field of the new line is empty, so the
    // alternate Shift+F9 goes back to 0.
    manager.GetActionManager()->UpdateHotKeys( true );
    EXPECT_EQ( both.GetHotKey(), WXK_F10 + MD_ALT );
    EXPECT_EQ( both.GetHotKeyAlt(), 0 );
    EXPECT_EQ( manager.GetHotKey( both ), WXK_F10 + MD_ALT );

    // The user's entry read before stays: files add to what was read, never take away.
    EXPECT_EQ( user.GetHotKeyAlt(), WXK_F9 + MD_META );
}


// A lower-case letter is searched as upper case. When a key that is not a letter finds nothing, it
// is searched once more without Shift, because a character such as '?' may need Shift to be typed.
// Letters get no second search, so Shift+J does not run the action on J.
TEST( ActionManagerRunHotKey, KeysAreFoundAsTheKeyboardMakesThem )
{
    TOOL_ACTION letter( keyed( "amt.keys.letter", 'J' ) );
    TOOL_ACTION question( keyed( "amt.keys.question", '?' ) );

    HOTKEY_BENCH bench;
    bench.AddTool( "amt.keys", { &letter, &question } );
    bench.manager.InitTools();

    ACTION_MANAGER* actions = bench.manager.GetActionManager();

    struct CASE
    {
        int                      key;
        bool                     runs;
        const char*              ran;
        std::vector<std::string> trace;
    };

    const CASE cases[] = {
        { 'j', true, "amt.keys.letter", {} },
        { 'J', true, "amt.keys.letter", {} },
        { 'J' + MD_SHIFT, false, nullptr, { "ACTION_MANAGER::RunHotKey Key: Shift+J" } },
        { '?' + MD_SHIFT, true, "amt.keys.question",
          { "ACTION_MANAGER::RunHotKey Key: Shift+?",
            "ACTION_MANAGER::RunHotKey No actions found, searching with key: ?",
            "ACTION_MANAGER::RunHotKey Running global action: amt.keys.question for hotkey Shift+?" } },
        { WXK_F12 + MD_META + MD_ALT, false, nullptr,
          { "ACTION_MANAGER::RunHotKey Key: Alt+Meta+F12",
            "ACTION_MANAGER::RunHotKey No actions found, searching with key: Alt+Meta+F12" } },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.key );

        bench.journal.clear();
        TOOL_TRACE trace;

        EXPECT_EQ( actions->RunHotKey( c.key ), c.runs );

        if( c.ran )
            EXPECT_EQ( bench.journal, JOURNAL{ std::string( "amt.keys: " ) + c.ran } );
        else
            EXPECT_TRUE( bench.journal.empty() );

        if( !c.trace.empty() )
        {
            std::vector<std::string> hotKeyLines = trace.Starting( "ACTION_MANAGER::RunHotKey" );
            // A key that runs something may trace further lines, which are cut off. For a key that
            // runs nothing, one line beyond the expected ones is kept, so an extra line makes the
            // comparison fail. The min keeps resize from padding a short trace with empty strings.
            hotKeyLines.resize( std::min( hotKeyLines.size(), c.trace.size() + ( c.runs ? 0 : 1 ) ) );
            EXPECT_EQ( hotKeyLines, c.trace );
        }
    }
}


// The four actions share one key. A context action counts only while the tool its name begins with
// is active: amtctx.one.act goes with amtctx.one. The tool activated first lies deepest in the
// stack and wins. The global action runs only when no active tool has a context action on the key,
// even a disabled one.
TEST( ActionManagerRunHotKey, ContextActionsOfActiveToolsComeFirstDeepestToolWinning )
{
    const int   key = WXK_F10 + MD_META + MD_SHIFT;
    TOOL_ACTION ctx1( keyed( "amtctx.one.act", key, TOOL_ACTION_SCOPE::CONTEXT ) );
    TOOL_ACTION ctx2( keyed( "amtctx.two.act", key, TOOL_ACTION_SCOPE::CONTEXT ) );
    TOOL_ACTION global( keyed( "amtctx.global", key ) );
    TOOL_ACTION orphan( keyed( "amtctx.nobody.act", key, TOOL_ACTION_SCOPE::CONTEXT ) );

    struct CASE
    {
        const char*              what;
        std::vector<std::string> activate;
        bool                     disableOne;
        bool                     runs;
        const char*              ran;
    };

    const CASE cases[] = {
        { "no active tool: the global action", {}, false, true, "amtctx.one: amtctx.global" },
        { "one active tool", { "amtctx.two" }, false, true, "amtctx.two: amtctx.two.act" },
        { "the tool activated first wins", { "amtctx.one", "amtctx.two" }, false, true, "amtctx.one: amtctx.one.act" },
        { "and still after the other one", { "amtctx.two", "amtctx.one" }, false, true,
          "amtctx.two: amtctx.two.act" },
        { "a disabled context action blocks the global one", { "amtctx.one" }, true, false, nullptr },
        { "an inactive tool's disabled action does not", { "amtctx.two" }, true, true, "amtctx.two: amtctx.two.act" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.what );

        HOTKEY_BENCH bench;
        // This tool also handles the global action, which is why the first case is noted under
        // amtctx.one.
        bench.AddTool( "amtctx.one", { &ctx1, &global } );
        bench.AddTool( "amtctx.two", { &ctx2 } );
        bench.manager.InitTools();

        if( c.disableOne )
        {
            ACTION_CONDITIONS off;
            off.enableCondition = []( const SELECTION& )
            {
                return false;
            };

            bench.manager.GetActionManager()->SetConditions( ctx1, off );
        }

        for( const std::string& name : c.activate )
            bench.manager.InvokeTool( name );

        bench.journal.clear();
        EXPECT_EQ( bench.manager.GetActionManager()->RunHotKey( key ), c.runs );

        if( c.ran )
            EXPECT_EQ( bench.journal, JOURNAL{ c.ran } );
        else
            EXPECT_TRUE( bench.journal.empty() );
    }
}


// The first action by name has no handler and the second is disabled, so the search moves on to
// the third, which is handled and ends it. The fourth is not tried.
TEST( ActionManagerRunHotKey, GlobalActionsAreTriedInNameOrderUntilOneIsHandled )
{
    const int   key = WXK_F11 + MD_META + MD_SHIFT;
    TOOL_ACTION unhandled( keyed( "amt.glob.a", key ) );
    TOOL_ACTION disabled( keyed( "amt.glob.b", key ) );
    TOOL_ACTION handled( keyed( "amt.glob.c", key ) );
    TOOL_ACTION late( keyed( "amt.glob.d", key ) );
    TOOL_ACTION twice( keyed( "amt.glob.twice", WXK_F12 + MD_META + MD_SHIFT ) );

    // Has to come before InitTools, which keeps an alternate key already set when it takes the
    // default key.
    twice.SetHotKey( twice.GetHotKey(), WXK_F12 + MD_META + MD_SHIFT );

    HOTKEY_BENCH bench;
    bench.AddTool( "amt.glob", { &disabled, &handled, &late } );
    bench.manager.InitTools();

    ACTION_CONDITIONS off;
    off.enableCondition = []( const SELECTION& )
    {
        return false;
    };

    bench.manager.GetActionManager()->SetConditions( disabled, off );

    TOOL_TRACE trace;
    EXPECT_TRUE( bench.manager.GetActionManager()->RunHotKey( key ) );
    EXPECT_EQ( bench.journal.back(), "amt.glob: amt.glob.c" );

    const std::vector<std::string> expected = {
        "ACTION_MANAGER::RunHotKey Running global action: amt.glob.a for hotkey Shift+Meta+F11",
        "ACTION_MANAGER::RunHotKey Not running global action: amt.glob.b for hotkey Shift+Meta+F11",
        "ACTION_MANAGER::RunHotKey Running global action: amt.glob.c for hotkey Shift+Meta+F11",
    };
    EXPECT_EQ( trace.Starting( "ACTION_MANAGER::RunHotKey Running global" ).size(), 2u );
    EXPECT_EQ( trace.Starting( "ACTION_MANAGER::RunHotKey Not running" ).size(), 1u );

    std::vector<std::string> actionLines;

    // The counts above do not show the order, so lines of both kinds are gathered here as they
    // were traced.
    for( const std::string& line : trace.m_lines )
    {
        if( line.find( "global action" ) != std::string::npos )
            actionLines.push_back( line );
    }

    EXPECT_EQ( actionLines, expected );

    // An action whose two keys are the same is tried under that key twice.
    TOOL_TRACE second;
    EXPECT_FALSE( bench.manager.GetActionManager()->RunHotKey( WXK_F12 + MD_META + MD_SHIFT ) );
    EXPECT_EQ( second.Starting( "ACTION_MANAGER::RunHotKey Running global action: amt.glob.twice" ).size(), 2u );
    EXPECT_TRUE( second.Has( "ACTION_MANAGER::RunHotKey No action found for key Shift+Meta+F12" ) );
}


// A press is offered to the hot keys before the tools. With Ctrl and Alt, 'q' matches the action
// on upper-case Q; with Ctrl alone it matches nothing and reaches the key handler.
TEST( ActionManagerRunHotKey, KeyPressEventsReachTheHotKeysFirst )
{
    TOOL_ACTION action( keyed( "amt.press.act", 'Q' + MD_CTRL + MD_ALT ) );

    HOTKEY_BENCH   bench;
    SCRIPTED_TOOL& tool = bench.AddTool( "amt.press", { &action } );
    tool.On( TOOL_EVENT( TC_KEYBOARD, TA_KEY_PRESSED ),
             []( SCRIPTED_TOOL& aTool, const TOOL_EVENT& aEvent )
             {
                 aTool.Note( "key " + std::to_string( aEvent.KeyCode() ) );
                 return 0;
             } );
    bench.manager.InitTools();

    TOOL_EVENT press( TC_KEYBOARD, TA_KEY_PRESSED );
    press.SetKeyCode( 'q' );
    press.SetModifiers( MD_CTRL | MD_ALT );

    EXPECT_TRUE( bench.manager.ProcessEvent( press ) );
    EXPECT_EQ( bench.journal.back(), "amt.press: amt.press.act" );

    // A key that no action takes goes to the tools.
    press.SetModifiers( MD_CTRL );
    EXPECT_TRUE( bench.manager.ProcessEvent( press ) );
    // 113 is lower-case q: the tool gets the code as it was sent, not the upper-case letter used
    // for the search.
    EXPECT_EQ( bench.journal.back(), "amt.press: key 113" );
}
