/*
 * Pins down how a TOOL_EVENT is built, printed, matched against another event, classified and
 * asked for its parameter or position, and how events join into a TOOL_EVENT_LIST. The small
 * helpers at the top build mouse, command and message events from plain bit masks, and the
 * table-driven tests use them for their rows. Reading a parameter or position that is not there is
 * checked through an ASSERT_RECORDER, which must exist before the faulty call. The predicates also
 * depend on the ids of shared ACTIONS objects, so a scope guard sets those ids and puts them back.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <arc_edit_mode.h>
#include <eda_units.h>
#include <frame_type.h>
#include <tool/actions.h>
#include <tool/tool_event.h>

#include "assert_recorder.h"

namespace
{
// Combining enumerators with | gives an int, which does not convert back to the enum by itself;
// the cast lets a test write TA_PRIME | TA_MOUSE_CLICK directly.
TOOL_EVENT_KIND kinds( int aBits )
{
    return static_cast<TOOL_EVENT_KIND>( aBits );
}

// Does the same for categories, so that a case can belong to two at once, such as TC_MESSAGE |
// TC_VIEW.
TOOL_EVENT_CATEGORY categories( int aBits )
{
    return static_cast<TOOL_EVENT_CATEGORY>( aBits );
}

// Buttons and modifiers go in through setters after construction, so the values that the
// constructor derives come from category and kind alone.
TOOL_EVENT mouse( int aKind, int aButtons, int aModifiers = 0 )
{
    TOOL_EVENT event( TC_MOUSE, kinds( aKind ) );
    event.SetButtons( aButtons );
    event.SetModifiers( aModifiers );
    return event;
}

// Leaves the id unset when none is given. An event without an id is different from one with id 0
// or a negative id, and the matching rules depend on that.
TOOL_EVENT command( int aKind, const std::string& aCommand, std::optional<int> aId = std::nullopt )
{
    TOOL_EVENT event( TC_COMMAND, kinds( aKind ), aCommand );

    if( aId )
        event.SetCommandId( *aId );

    return event;
}

TOOL_EVENT message( int aKind, const std::string& aCommand = "" )
{
    return TOOL_EVENT( TC_MESSAGE, kinds( aKind ), aCommand );
}

/// Sets an action's id for the life of the object.
class SCOPED_ACTION_ID
{
public:
    // The old id is read in the initialiser list, before the body overwrites it.
    SCOPED_ACTION_ID( TOOL_ACTION& aAction, int aId ) : m_action( aAction ), m_old( aAction.GetId() )
    {
        m_action.SetId( aId );
    }

    // The action is an object shared by the whole program, so a changed id would otherwise leak
    // into tests that run later.
    ~SCOPED_ACTION_ID() { m_action.SetId( m_old ); }

private:
    // Held by reference, so the action must outlive the guard.
    TOOL_ACTION& m_action;
    int          m_old;
};
} // namespace


TEST( ToolEvent, FormatDescribesEveryPrintedField )
{
    struct CASE
    {
        const char*                 what;
        // A factory instead of a finished event, so that rows which need several setter calls can
        // make them in a lambda.
        std::function<TOOL_EVENT()> make;
        std::string                 expected;
    };

    // The texts are compared exactly, double and trailing spaces included. Which fields appear
    // depends on the event: the mouse rows print buttons and modifiers, the key row prints key and
    // modifiers, and a command id appears when one is set, even if it is negative. The TA_ANY row
    // prints both the buttons and the key, because its kind covers mouse and keyboard bits
    // together.
    const CASE cases[] = {
        { "left click", [] { return mouse( TA_MOUSE_CLICK, BUT_LEFT ); },
          "category: mouse  action: click  action-group: none btns: left  mods:  cmd-str: " },
        { "key with ctrl",
          []
          {
              TOOL_EVENT e( TC_KEYBOARD, TA_KEY_PRESSED );
              e.SetKeyCode( 65 );
              e.SetModifiers( MD_CTRL );
              return e;
          },
          "category: keyboard  action: key-pressed  action-group: none key: 65 mods: ctrl  cmd-str: " },
        { "action with id", [] { return command( TA_ACTION, "common.Interactive.cancel", 42 ); },
          "category: command  action: action  action-group: none cmd-id: 42 cmd-str: common.Interactive.cancel" },
        { "grouped drag with two buttons and two modifiers",
          []
          {
              TOOL_EVENT e = mouse( TA_MOUSE_DRAG, BUT_LEFT | BUT_RIGHT, MD_SHIFT | MD_ALT );
              e.SetActionGroup( TOOL_ACTION_GROUP( 7, "palette" ) );
              return e;
          },
          "category: mouse  action: drag  action-group: palette(7) btns: left right  mods: shift alt  cmd-str: " },
        { "prime bit prints nothing", [] { return mouse( TA_PRIME | TA_MOUSE_CLICK, BUT_LEFT ); },
          "category: mouse  action: click  action-group: none btns: left  mods:  cmd-str: " },
        { "menu closed has no name", [] { return TOOL_EVENT( TC_COMMAND, TA_CHOICE_MENU_CLOSED ); },
          "category: command  action:  action-group: none cmd-str: " },
        { "two categories and a negative id",
          []
          {
              TOOL_EVENT e( categories( TC_MESSAGE | TC_VIEW ), TA_VIEW_REFRESH );
              e.SetCommandId( -3 );
              return e;
          },
          "category: message view  action: view-refresh  action-group: none cmd-id: -3 cmd-str: " },
        { "any kind", [] { return message( TA_ANY ); },
          "category: message  action: click double click button-up button-down drag motion wheel key-pressed "
          "view-refresh view-zoom view-pan view-dirty change-layer cancel-tool choice-menu-update "
          "choice-menu-choice undo-redo-pre undo-redo-post action activate  action-group: none btns:  key: 0 "
          "mods:  cmd-str: " },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( c.make().Format(), c.expected ) << c.what;
}


TEST( ToolEvent, ConstructionDerivesPassOnAndPosition )
{
    struct CASE
    {
        int         category;
        int         kind;
        const char* command;
        bool        passOn;
        bool        hasPosition;
    };

    // Cancelling is passed on in either category and takes the position away even from a mouse
    // event. A command has a position when it carries a command string: "common.Control.zoomIn"
    // has one, the bare cancel command has none. Category and kind are compared as a whole in the
    // last TA_ACTIVATE row and in the final row: TA_ACTIVATE | TA_ACTION is not passed on as a
    // plain activation would be, and TC_COMMAND | TC_MOUSE gets no position from its mouse bit.
    const CASE cases[] = {
        { TC_COMMAND, TA_CANCEL_TOOL, "", true, false },
        { TC_MOUSE, TA_CANCEL_TOOL, "", true, false },
        { TC_MESSAGE, TA_ACTION, "common.Interactive.selected", true, false },
        { TC_MESSAGE, TA_NONE, "", true, false },
        { TC_MOUSE, TA_MOUSE_CLICK, "", false, true },
        { TC_MOUSE, TA_MOUSE_MOTION, "", false, true },
        { TC_KEYBOARD, TA_KEY_PRESSED, "", false, false },
        { TC_VIEW, TA_VIEW_ZOOM, "", false, false },
        { TC_COMMAND, TA_ACTIVATE, "common.Control.zoomTool", true, true },
        { TC_COMMAND, TA_ACTIVATE | TA_ACTION, "x.y.z", false, true },
        { TC_COMMAND, TA_ACTION, "common.Interactive.cancel", true, true },
        { TC_COMMAND, TA_ACTION, "common.Control.zoomIn", false, true },
        { TC_COMMAND | TC_MOUSE, TA_ACTION, "", false, false },
    };

    for( const CASE& c : cases )
    {
        TOOL_EVENT e( categories( c.category ), kinds( c.kind ), c.command );
        // The rows have no title, so the printed event serves as the label of a failing one.
        std::string what = e.Format();

        EXPECT_EQ( e.PassEvent(), c.passOn ) << what;
        EXPECT_EQ( e.HasPosition(), c.hasPosition ) << what;
        EXPECT_FALSE( e.ForceImmediate() ) << what;
        EXPECT_FALSE( e.IsReactivate() ) << what;
        EXPECT_EQ( e.Scope(), TOOL_ACTION_SCOPE::GLOBAL ) << what;
    }

    // Only command and message events keep a command string.
    EXPECT_EQ( TOOL_EVENT( TC_MOUSE, TA_MOUSE_CLICK, "common.Control.zoomIn" ).getCommandStr(), "" );
    EXPECT_EQ( TOOL_EVENT( TC_VIEW, TA_VIEW_ZOOM, "common.Control.zoomIn" ).getCommandStr(), "" );
    EXPECT_EQ( TOOL_EVENT( TC_MESSAGE, TA_ACTION, "a.b" ).getCommandStr(), "a.b" );

    TOOL_EVENT plain;
    EXPECT_EQ( plain.Category(), TC_NONE );
    EXPECT_EQ( plain.Kind(), TA_NONE );
    EXPECT_EQ( plain.Scope(), TOOL_ACTION_SCOPE::GLOBAL );
    EXPECT_FALSE( plain.Param().has_value() );
    EXPECT_FALSE( plain.GetCommandId() );
    EXPECT_FALSE( plain.GetActionGroup() );
}


TEST( ToolEvent, MatchesFollowsCategoryStringIdAndKindRules )
{
    // The string is set separately because the constructor is not relied on to keep it for a mixed
    // category. With strings "a.b.c" and "x.y.z" the events would differ by name, so a match shows
    // that the kinds decided.
    TOOL_EVENT sharedCategories( categories( TC_COMMAND | TC_MESSAGE ), TA_ACTION );
    sharedCategories.SetCommandString( "a.b.c" );

    // Carries both a string and an id, so that the rows can show which of the two is consulted
    // first.
    TOOL_EVENT stringAndId = command( TA_ACTION, "a.b.c", 5 );

    struct CASE
    {
        const char* what;
        // The event that Matches is called on; the candidate is its argument. The two roles are
        // not to be swapped when adding rows.
        TOOL_EVENT  pattern;
        TOOL_EVENT  candidate;
        bool        expected;
    };

    // The rows follow the order of the decisions: categories must share a bit, then strings, then
    // ids, then kinds. For example, "a.b.c" with id 5 rejects "x.y.z" with id 5, because both have
    // a string and the strings differ. Against an empty string the ids decide, so 5 matches and 6
    // does not, although both candidates share TA_ACTION.
    const CASE cases[] = {
        { "disjoint categories", TOOL_EVENT( TC_MOUSE, TA_ANY ), TOOL_EVENT( TC_KEYBOARD, TA_KEY_PRESSED ), false },
        { "one shared category bit", TOOL_EVENT( categories( TC_MOUSE | TC_KEYBOARD ), TA_ANY ),
          TOOL_EVENT( TC_KEYBOARD, TA_KEY_PRESSED ), true },
        { "equal strings win over disjoint kinds", command( TA_ACTION, "a.b.c" ), command( TA_ACTIVATE, "a.b.c" ),
          true },
        { "different strings lose despite equal kinds", command( TA_ACTION, "a.b.c" ), command( TA_ACTION, "a.b.d" ),
          false },
        { "strings decide before ids", stringAndId, command( TA_ACTION, "x.y.z", 5 ), false },
        { "id when the candidate has no string", stringAndId, command( TA_ACTION, "", 5 ), true },
        { "different id when the candidate has no string", stringAndId, command( TA_ACTION, "", 6 ), false },
        { "message strings", message( TA_ACTION, "m.n" ), message( TA_ACTION, "m.o" ), false },
        { "pattern without string falls back to kinds", command( TA_ACTION, "" ), command( TA_ACTION, "a.b.c" ),
          true },
        { "pattern without string, disjoint kinds", command( TA_ACTIVATE, "" ), command( TA_ACTION, "a.b.c" ),
          false },
        { "string rule only for exactly command or message", sharedCategories, command( TA_ACTION, "x.y.z" ), true },
        { "any kind takes a message without kind", message( TA_ANY ), message( TA_NONE ), true },
        { "any kind takes any message kind", message( TA_ANY ), message( TA_UNDO_REDO_POST ), true },
        { "a kind does not take a message without kind", message( TA_ACTION ), message( TA_NONE ), false },
        { "any kind takes no command without kind", TOOL_EVENT( TC_COMMAND, TA_ANY ), TOOL_EVENT( TC_COMMAND, TA_NONE ),
          false },
        { "buttons and modifiers do not count", mouse( TA_MOUSE_CLICK, BUT_LEFT, MD_CTRL ),
          mouse( TA_MOUSE_CLICK, BUT_RIGHT ), true },
        { "mouse kinds must share a bit", mouse( TA_MOUSE_CLICK, BUT_LEFT ), mouse( TA_MOUSE_DRAG, BUT_LEFT ), false },
    };

    for( const CASE& c : cases )
        EXPECT_EQ( c.pattern.Matches( c.candidate ), c.expected ) << c.what;

    EXPECT_TRUE( ACTIONS::zoomIn.MakeEvent().IsAction( &ACTIONS::zoomIn ) );
    EXPECT_FALSE( ACTIONS::zoomIn.MakeEvent().IsAction( &ACTIONS::zoomOut ) );
    // This event has neither a name nor an id, so just the kind is left to compare, and it is
    // taken for zoomOut as well.
    EXPECT_TRUE( TOOL_EVENT( TC_COMMAND, TA_ACTION ).IsAction( &ACTIONS::zoomOut ) );
}


TEST( ToolEvent, PredicatesRecogniseTheirEvents )
{
    // The rows that match by id need known values. The two ids differ so that a cancel event is
    // not also taken for a point editor event, and 300 stays free for the row that must match
    // neither. Both guards live until the end of the test, since the predicates are called in the
    // loop below.
    SCOPED_ACTION_ID cancelId( ACTIONS::cancelInteractive, 301 );
    SCOPED_ACTION_ID pointEditorId( ACTIONS::activatePointEditor, 302 );

    TOOL_EVENT dblClick = mouse( TA_MOUSE_DBLCLICK, BUT_LEFT );

    // Each row states the result of all six predicates, and no row expects more than one to be
    // true, so an event claimed by two predicates fails too.
    struct CASE
    {
        const char* what;
        TOOL_EVENT  event;
        bool        cancel;
        bool        selection;
        bool        pointEditor;
        bool        move;
        bool        editor;
        bool        simulator;
    };

    // Cancelling is recognised in three ways: by name, by id and by kind. A message of TA_ANY
    // counts as a selection event, while the modified event does not, although it comes from the
    // same EVENTS set.
    const CASE cases[] = {
        { "cancel by name", command( TA_ACTION, "common.Interactive.cancel" ), true, false, false, false, false, false },
        { "cancel by id", command( TA_ACTION, "", 301 ), true, false, false, false, false, false },
        { "cancel by kind", TOOL_EVENT( TC_COMMAND, TA_CANCEL_TOOL ), true, false, false, false, false, false },
        { "another id", command( TA_ACTION, "", 300 ), false, false, false, false, false, false },
        { "selected", EVENTS::SelectedEvent, false, true, false, false, false, false },
        { "point selected", EVENTS::PointSelectedEvent, false, true, false, false, false, false },
        { "any message", message( TA_ANY ), false, true, false, false, false, false },
        { "modified", EVENTS::ModifiedEvent, false, false, false, false, false, false },
        { "point editor by name", command( TA_ACTION, "brayce.PointEditor.arcKeepCenter" ), false, false, true, false,
          false, false },
        { "point editor by id", command( TA_ACTION, "", 302 ), false, false, true, false, false, false },
        { "move", command( TA_ACTION, "brayce.InteractiveMove.move" ), false, false, false, true, false, false },
        { "edit", command( TA_ACTION, "brayce.InteractiveEdit.rotate" ), false, false, false, false, true, false },
        { "simulator", command( TA_ACTION, "tesmor.Simulation.run" ), false, false, false, false, false, true },
        { "double click", dblClick, false, false, false, false, false, false },
    };

    for( const CASE& c : cases )
    {
        EXPECT_EQ( c.event.IsCancelInteractive(), c.cancel ) << c.what;
        EXPECT_EQ( c.event.IsSelectionEvent(), c.selection ) << c.what;
        EXPECT_EQ( c.event.IsPointEditor(), c.pointEditor ) << c.what;
        EXPECT_EQ( c.event.IsMoveTool(), c.move ) << c.what;
        EXPECT_EQ( c.event.IsEditorTool(), c.editor ) << c.what;
        EXPECT_EQ( c.event.IsSimulator(), c.simulator ) << c.what;
    }

    TOOL_EVENT grouped = command( TA_ACTION, "a.b.c" );
    grouped.SetActionGroup( TOOL_ACTION_GROUP( 9, "one" ) );
    // Groups are compared by id and the name is ignored: 9 matches under another name, and 10 does
    // not match under the same one. An event without a group belongs to neither.
    EXPECT_TRUE( grouped.IsActionInGroup( TOOL_ACTION_GROUP( 9, "another name" ) ) );
    EXPECT_FALSE( grouped.IsActionInGroup( TOOL_ACTION_GROUP( 10, "one" ) ) );
    EXPECT_FALSE( command( TA_ACTION, "a.b.c" ).IsActionInGroup( TOOL_ACTION_GROUP( 9, "one" ) ) );
}


TEST( ToolEvent, ClickTestsHonourKindAndButtonMask )
{
    struct CASE
    {
        int  kind;
        int  buttons;
        int  mask;
        bool click;
        bool dblClick;
    };

    // The mask lists the buttons that are allowed, and every pressed button must be in it. A right
    // click passes left | right, but left and right pressed together fail a mask of left. When the
    // click and double click bits are both set, the event counts as a click and not as a double
    // click, and an added TA_PRIME bit does not stop a click from being recognised.
    const CASE cases[] = {
        { TA_MOUSE_CLICK, BUT_LEFT, BUT_LEFT, true, false },
        { TA_MOUSE_CLICK, BUT_RIGHT, BUT_LEFT, false, false },
        { TA_MOUSE_CLICK, BUT_RIGHT, BUT_LEFT | BUT_RIGHT, true, false },
        { TA_MOUSE_CLICK, BUT_LEFT | BUT_RIGHT, BUT_LEFT, false, false },
        { TA_MOUSE_CLICK | TA_MOUSE_DBLCLICK, BUT_LEFT, BUT_LEFT, true, false },
        { TA_PRIME | TA_MOUSE_CLICK, BUT_LEFT, BUT_LEFT, true, false },
        { TA_MOUSE_DBLCLICK, BUT_LEFT, BUT_LEFT, false, true },
        { TA_MOUSE_DBLCLICK, BUT_RIGHT, BUT_LEFT, false, false },
        { TA_MOUSE_UP, BUT_LEFT, BUT_LEFT, false, false },
    };

    for( const CASE& c : cases )
    {
        TOOL_EVENT e = mouse( c.kind, c.buttons );
        EXPECT_EQ( e.IsClick( c.mask ), c.click ) << e.Format() << " mask " << c.mask;
        EXPECT_EQ( e.IsDblClick( c.mask ), c.dblClick ) << e.Format() << " mask " << c.mask;
    }
}


TEST( ToolEvent, ParameterSurvivesCopiesOfTheEvent )
{
    VECTOR2D               point( 1.5, -2.5 );
    ACTIONS::INCREMENT     step{ -1, 1 };
    bool                   filterCalled = false;
    // The lambda captures a local flag by reference, which shows at the end that storing and
    // copying the filter never ran it.
    ACTIONS::SELECTION_FILTER filter = [&filterCalled]( const VECTOR2I&, GENERAL_COLLECTOR&, PCB_SELECTION_TOOL* )
    {
        filterCalled = true;
    };

    // Sends one value through copy construction and through assignment, then reads it from both.
    // The type must allow comparison with ==, which std::function does not offer for two
    // functions, so the filter is checked by hand further down.
    auto roundTrip = []( const auto& aValue )
    {
        using T = std::decay_t<decltype( aValue )>;
        // Allocated on the heap so that it can be destroyed before the copies are read. A copy
        // that merely shared the original's storage would then read freed memory.
        TOOL_EVENT* original = new TOOL_EVENT( TC_COMMAND, TA_ACTION, "a.b.c" );
        original->SetParameter( aValue );

        TOOL_EVENT copy( *original );
        // Declared first and assigned on the next line, so that the assignment operator runs; an
        // initialiser would call the copy constructor again.
        TOOL_EVENT assigned;
        assigned = *original;
        delete original;

        EXPECT_EQ( copy.Parameter<T>(), assigned.Parameter<T>() );
        return copy.Parameter<T>();
    };

    // The enum rows matter beside the int row: each value must come back under its own type, and
    // no conversion between an enum and int is made on reading.
    EXPECT_EQ( roundTrip( 17 ), 17 );
    EXPECT_EQ( roundTrip( EDA_UNITS::MILS ), EDA_UNITS::MILS );
    EXPECT_EQ( roundTrip( ACTIONS::CURSOR_LEFT_FAST ), ACTIONS::CURSOR_LEFT_FAST );
    EXPECT_EQ( roundTrip( ARC_EDIT_MODE::KEEP_CENTER_AND_RADIUS_ADJUST_ANGLE ),
               ARC_EDIT_MODE::KEEP_CENTER_AND_RADIUS_ADJUST_ANGLE );
    EXPECT_EQ( roundTrip( FRAME_FOOTPRINT_BROWSER ), FRAME_FOOTPRINT_BROWSER );
    EXPECT_EQ( roundTrip( wxString( wxS( "Menu entry \u00e9" ) ) ), wxString( wxS( "Menu entry \u00e9" ) ) );
    // Here the address itself is the parameter. The event does not take over the pointed-to
    // object, so point has to outlive the events.
    EXPECT_EQ( roundTrip( &point ), &point );

    TOOL_EVENT* original = new TOOL_EVENT( TC_COMMAND, TA_ACTION );
    original->SetParameter( step );
    // Replaces the step set just before; an event holds one parameter, and the copy must give back
    // the later one.
    original->SetParameter( filter );
    TOOL_EVENT copy( *original );
    delete original;

    ACTIONS::SELECTION_FILTER copied = copy.Parameter<ACTIONS::SELECTION_FILTER>();
    ASSERT_TRUE( copied );
    // Two std::function objects cannot be compared, so the type of the stored callable stands in
    // for the value.
    EXPECT_EQ( copied.target_type(), filter.target_type() );

    TOOL_EVENT withStep( TC_COMMAND, TA_ACTION );
    withStep.SetParameter( step );
    ACTIONS::INCREMENT got = TOOL_EVENT( withStep ).Parameter<ACTIONS::INCREMENT>();
    EXPECT_EQ( got.Step, -1 );
    EXPECT_EQ( got.Field, 1 );
    EXPECT_FALSE( filterCalled );
}


TEST( ToolEvent, MissingOrMistypedParameterIsReportedAndGivesZero )
{
    {
        // Each block has its own recorder, so its count starts at zero and the reports of one
        // block do not mix with those of the other.
        ASSERT_RECORDER recorder;
        TOOL_EVENT      empty( TC_COMMAND, TA_ACTION );

        // A number falls back to 0 and a pointer to nullptr. Each of the two reads makes its own
        // report, hence the count of 2.
        EXPECT_EQ( empty.Parameter<int>(), 0 );
        EXPECT_EQ( empty.Parameter<VECTOR2D*>(), nullptr );
        EXPECT_EQ( recorder.Count(), 2u );
        EXPECT_TRUE( recorder.Has( wxS( "Parameter" ), wxS( "m_param.has_value()" ),
                                   wxS( "Attempted to get a parameter from an event with no parameter." ) ) )
                << recorder.Describe();
    }

    {
        ASSERT_RECORDER recorder;
        TOOL_EVENT      event( TC_COMMAND, TA_ACTION );
        event.SetParameter( ACTIONS::CURSOR_RIGHT );

        // The stored value is a CURSOR_EVENT_TYPE, so asking for another enum or even for int is a
        // mismatch. Both requests are reported and give the zero fallback. The request with the
        // right type adds no report, so the count stays at 2.
        EXPECT_EQ( event.Parameter<EDA_UNITS>(), EDA_UNITS::INCH );
        EXPECT_EQ( event.Parameter<int>(), 0 );
        EXPECT_EQ( event.Parameter<ACTIONS::CURSOR_EVENT_TYPE>(), ACTIONS::CURSOR_RIGHT );
        // Must stop the test on failure, because the first record is read by index below.
        ASSERT_EQ( recorder.Count(), 2u ) << recorder.Describe();

        // The text is built from typeid at run time, since the names it gives differ between
        // compilers. The requested type comes first, the stored one second.
        wxString expected = wxString::Format( "Requested parameter type %s from event with parameter type %s.",
                                              typeid( EDA_UNITS ).name(), typeid( ACTIONS::CURSOR_EVENT_TYPE ).name() );
        EXPECT_EQ( recorder.Records()[0].function, wxS( "Parameter" ) );
        EXPECT_EQ( recorder.Records()[0].condition, wxS( "false" ) );
        EXPECT_EQ( recorder.Records()[0].message, expected );
    }
}


TEST( ToolEvent, PositionOfEventWithoutPositionIsReportedAndZero )
{
    ASSERT_RECORDER recorder;
    TOOL_EVENT      key( TC_KEYBOARD, TA_KEY_PRESSED );
    // The three setters accept values although a key event has no position. They differ from each
    // other and from zero, so that a getter that mixed them up or leaked one would show.
    key.SetPosition( VECTOR2D( 3, 4 ) );
    key.SetDelta( VECTOR2D( 5, 6 ) );
    key.SetDragOrigin( VECTOR2D( 7, 8 ) );

    EXPECT_EQ( key.Position(), VECTOR2D() );
    EXPECT_EQ( key.Delta(), VECTOR2D() );
    EXPECT_EQ( key.DragOrigin(), VECTOR2D() );
    EXPECT_EQ( recorder.Count(), 3u );
    EXPECT_TRUE( recorder.Has( wxS( "returnCheckedPosition" ), wxS( "HasPosition()" ),
                               wxS( "Attempted to get position from non-position event" ) ) )
            << recorder.Describe();

    recorder.Clear();
    // Nothing was lost while the event had no position: once the flag is set, the stored values
    // come back and no further report is made.
    key.SetHasPosition( true );
    EXPECT_EQ( key.Position(), VECTOR2D( 3, 4 ) );
    EXPECT_EQ( key.Delta(), VECTOR2D( 5, 6 ) );
    EXPECT_EQ( key.DragOrigin(), VECTOR2D( 7, 8 ) );
    EXPECT_EQ( recorder.Count(), 0u );
}


TEST( ToolEventList, CombinesInOrderAndJoinsTexts )
{
    EXPECT_EQ( TOOL_EVENT_LIST().CommandNames(), "" );
    EXPECT_EQ( TOOL_EVENT_LIST().Format(), "" );

    TOOL_EVENT a = command( TA_ACTION, "a" );
    TOOL_EVENT b = command( TA_ACTION, "b" );
    TOOL_EVENT c = message( TA_ACTION, "c" );

    // Each name is followed by a space, including the last, so two events give "a b " and not "a
    // b".
    EXPECT_EQ( ( a || b ).CommandNames(), "a b " );

    // The parentheses put a list on the right of ||, which needs a different overload from joining
    // two events. The single event must still come first.
    TOOL_EVENT_LIST list = c || ( a || b );
    EXPECT_EQ( list.CommandNames(), "c a b " );
    // The mouse event has no command string and adds just its separator, so "c a b " gains a
    // second space at the end.
    EXPECT_EQ( ( list || mouse( TA_MOUSE_CLICK, BUT_LEFT ) ).CommandNames(), "c a b  " );
    // Joining gives a new list and leaves its left operand as it was, so the mouse event above is
    // not counted here.
    EXPECT_EQ( list.size(), 3u );

    TOOL_EVENT_LIST two = a || b;
    // Format joins the same way as the names do, with a space after each event's text.
    EXPECT_EQ( two.Format(), a.Format() + " " + b.Format() + " " );
}
