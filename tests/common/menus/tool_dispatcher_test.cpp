/*
 * Feeds hand-made wx events to a TOOL_DISPATCHER and compares the tool events that come out, the
 * skip flag left on the wx event and, for keys, the trace text. DISPATCH joins a dispatcher to a
 * recording tool, so a test sends input through Mouse or Key and then reads the recorded events.
 * Gestures also depend on the real button state of the display, which PHYSICAL_MOUSE sets and
 * which has to be in place before the matching event is sent. The focus tests need real windows,
 * and wait for the focus to arrive before going on.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <tool/action_menu.h>
#include <tool/tool_dispatcher.h>
#include <tool/tools_holder.h>

#include "assert_recorder.h"
#include "menu_test_support.h"

namespace
{
/// Drag threshold of the display, in pixels.
int dragLimit()
{
    // The metric is negative where the platform does not know it, and 8 pixels stand in. The
    // gesture cases place their points relative to this value, so it has to agree with the
    // threshold the dispatcher uses.
    int limit = wxSystemSettings::GetMetric( wxSYS_DRAG_X );
    return limit < 0 ? 8 : limit;
}


/// Waits until the physical state of the mouse buttons is aButtons (BUT_LEFT ...).
void waitForButtons( int aButtons )
{
    // Simulated input reaches the display with a delay, so the state is polled: 200 rounds of 5
    // ms, about one second in all.
    for( int i = 0; i < 200; ++i )
    {
        wxMouseState state = wxGetMouseState();
        // Builds the same bit mask the callers pass, so that one comparison covers all three
        // buttons, those that must be up included.
        int          held = ( state.LeftIsDown() ? BUT_LEFT : 0 ) | ( state.RightIsDown() ? BUT_RIGHT : 0 )
                   | ( state.MiddleIsDown() ? BUT_MIDDLE : 0 );

        if( held == aButtons )
            return;

        wxMilliSleep( 5 );
    }

    // FAIL returns from this function only. The caller carries on, with the running test already
    // marked as failed.
    FAIL() << "mouse buttons never reached state " << aButtons;
}


/// Holds the mouse buttons down on the display, away from every window, as the test says.
class PHYSICAL_MOUSE
{
public:
    // Parks the pointer two pixels inside the bottom right corner of the display, so that the
    // simulated presses do not land on the small window at the top left.
    PHYSICAL_MOUSE()
    {
        // The simulator reads the display scale from a top-level window.
        m_window = new wxFrame( nullptr, wxID_ANY, "mouse", wxPoint( 0, 0 ), wxSize( 40, 40 ) );
        m_window->Show();

        wxSize display = wxGetDisplaySize();
        m_sim.MouseMove( display.x - 2, display.y - 2 );
    }

    ~PHYSICAL_MOUSE()
    {
        // Releases whatever a test left pressed. The button state belongs to the display, not to
        // this object, and would leak into the next test.
        Hold( 0 );
        m_window->Destroy();
        wxTheApp->ProcessIdle();
    }

    // Brings the display to exactly the buttons in aButtons and returns once the change can be
    // seen, or the wait has failed.
    void Hold( int aButtons )
    {
        // Only differences from m_held are sent. Going from BUT_LEFT to 0 sends one left release,
        // while asking for BUT_LEFT twice sends nothing the second time, so a repeated press in a
        // test is a wx event only.
        for( auto [bit, button] : { std::pair( BUT_LEFT, wxMOUSE_BTN_LEFT ), std::pair( BUT_RIGHT, wxMOUSE_BTN_RIGHT ),
                                    std::pair( BUT_MIDDLE, wxMOUSE_BTN_MIDDLE ) } )
        {
            if( ( aButtons & bit ) && !( m_held & bit ) )
                m_sim.MouseDown( button );
            else if( !( aButtons & bit ) && ( m_held & bit ) )
                m_sim.MouseUp( button );
        }

        m_held = aButtons;
        waitForButtons( aButtons );
    }

private:
    wxFrame*            m_window;
    wxUIActionSimulator m_sim;
    // Mask of the buttons this object has pressed, not a reading of the display.
    int                 m_held = 0;
};


std::string text( const VECTOR2D& aPoint )
{
    // The casts cut off fractions, so expected strings hold whole numbers: 10.9 would read as 10.
    return std::to_string( static_cast<int>( aPoint.x ) ) + "," + std::to_string( static_cast<int>( aPoint.y ) );
}


/// A mouse tool event in short: kind, buttons and position, with origin and delta for drags.
std::string describe( const TOOL_EVENT& aEvent )
{
    std::string kind;

    switch( aEvent.Kind() )
    {
    case TA_MOUSE_DOWN: kind = "down"; break;
    case TA_MOUSE_UP: kind = "up"; break;
    case TA_MOUSE_CLICK: kind = "click"; break;
    case TA_MOUSE_DBLCLICK: kind = "dclick"; break;
    case TA_MOUSE_DRAG: kind = "drag"; break;
    case TA_MOUSE_MOTION: kind = "motion"; break;
    case TA_MOUSE_WHEEL: kind = "wheel"; break;
    // An unexpected kind keeps its number, so a failed comparison shows what arrived.
    default: kind = "kind " + std::to_string( aEvent.Kind() ); break;
    }

    // Buttons are printed as their mask, so the expected strings have 1 for left, 2 for right and
    // 4 for middle. A left press at 10,10 reads "down 1@10,10".
    std::string result = kind + " " + std::to_string( aEvent.Buttons() ) + "@" + text( aEvent.Position() );

    if( aEvent.Kind() == TA_MOUSE_DRAG )
        result += " from " + text( aEvent.DragOrigin() ) + " by " + text( aEvent.Delta() );

    return result;
}


/// A dispatcher for a tool manager whose tool takes the given categories of events.
struct DISPATCH
{
    explicit DISPATCH( int aCategories = TC_MOUSE | TC_KEYBOARD | TC_COMMAND, bool aViewControls = true ) :
            tools( aCategories, aViewControls ),
            dispatcher( &tools.manager )
    {
    }

    /// Sends a mouse event with the pointer at aWorld (canvas pixels aScreen); true when skipped.
    bool Mouse( wxEventType aType, const VECTOR2D& aWorld, const VECTOR2D& aScreen, int aMods = 0, int aWheel = 0 )
    {
        // The position goes into the fake view controls and not into the wx event, which is left
        // without one. It has to be placed before dispatching, because the dispatcher asks the
        // controls for it.
        tools.viewControls.Place( aWorld, aScreen );

        wxMouseEvent event( aType );
        event.SetControlDown( aMods & MD_CTRL );
        event.SetShiftDown( aMods & MD_SHIFT );
        event.SetAltDown( aMods & MD_ALT );
        event.m_wheelRotation = aWheel;

        dispatcher.DispatchWxEvent( event );
        // A skipped event goes on to the toolkit's own handling; one that is not skipped ends with
        // the dispatcher.
        return event.GetSkipped();
    }

    /// Sends a key event; true when skipped.
    bool Key( wxEventType aType, int aCode, int aMods = 0 )
    {
        // The key code is written straight into the event, so a test can give a character event
        // the control code that a real key press would bring.
        wxKeyEvent event( aType );
        event.m_keyCode = aCode;
        event.SetControlDown( aMods & MD_CTRL );
        event.SetShiftDown( aMods & MD_SHIFT );
        event.SetAltDown( aMods & MD_ALT );

        dispatcher.DispatchWxEvent( event );
        return event.GetSkipped();
    }

    std::vector<std::string> MouseEvents() const
    {
        std::vector<std::string> found;

        // The tool may record commands and keys as well, so these are left out to keep the
        // comparison to mouse gestures.
        for( const TOOL_EVENT& event : tools.events )
        {
            if( event.Category() == TC_MOUSE )
                found.push_back( describe( event ) );
        }

        return found;
    }

    // Must stay ahead of the dispatcher: members are built in this order, and the dispatcher is
    // given a pointer to the manager in here.
    RECORDING_TOOLS tools;
    TOOL_DISPATCHER dispatcher;
};


// Builds the key press a case expects, to be compared through its formatted text.
TOOL_EVENT dispatcherKey( int aCode, int aMods )
{
    TOOL_EVENT event( TC_KEYBOARD, TA_KEY_PRESSED );
    event.SetKeyCode( aCode );
    event.SetModifiers( aMods );
    return event;
}


// The event expected for Escape: a cancel command that carries the key code as its command id, and
// not a key press.
TOOL_EVENT cancel()
{
    TOOL_EVENT event( TC_COMMAND, TA_CANCEL_TOOL );
    event.SetCommandId( WXK_ESCAPE );
    return event;
}
} // namespace


TEST( GuiToolDispatcher, ButtonGesturesBecomeClicksDragsAndReleases )
{
    const int L = dragLimit();

    struct STEP
    {
        wxEventType type;
        VECTOR2D    world;
        VECTOR2D    screen;
        int         held; ///< buttons physically down during the step
    };

    struct CASE
    {
        const char*              name;
        std::vector<STEP>        steps;
        std::vector<std::string> expected;
    };

    // Taking L as 8, the first case moves to 108,108, which is 8 pixels each way and still a
    // click; the second moves to 109,100, and 9 pixels make a drag. A click is reported where the
    // press was, a release after a drag where the pointer is. When only the canvas position
    // changes, no motion or drag comes out, even past the limit. In the case of the unsent release
    // no button is physically down, so the first motion yields the missing click and the second is
    // plain motion.
    const CASE cases[] = {
        { "click within the limit",
          { { wxEVT_LEFT_DOWN, { 10, 10 }, { 100, 100 }, BUT_LEFT },
            { wxEVT_MOTION, { 11, 11 }, { 100.0 + L, 100.0 + L }, BUT_LEFT },
            { wxEVT_LEFT_UP, { 11, 11 }, { 100.0 + L, 100.0 + L }, 0 } },
          { "down 1@10,10", "motion 0@11,11", "click 1@10,10" } },
        { "drag beyond the limit",
          { { wxEVT_LEFT_DOWN, { 10, 10 }, { 100, 100 }, BUT_LEFT },
            { wxEVT_MOTION, { 12, 10 }, { 101.0 + L, 100 }, BUT_LEFT },
            { wxEVT_MOTION, { 13, 9 }, { 102.0 + L, 99 }, BUT_LEFT },
            { wxEVT_LEFT_UP, { 13, 9 }, { 102.0 + L, 99 }, 0 } },
          { "down 1@10,10", "drag 1@12,10 from 10,10 by 2,0", "drag 1@13,9 from 10,10 by 3,-1", "up 1@13,9" } },
        { "vertical drag",
          { { wxEVT_RIGHT_DOWN, { 0, 0 }, { 50, 50 }, BUT_RIGHT },
            { wxEVT_MOTION, { 0, 5 }, { 50, 51.0 + L }, BUT_RIGHT },
            { wxEVT_RIGHT_UP, { 0, 5 }, { 50, 51.0 + L }, 0 } },
          { "down 2@0,0", "drag 2@0,5 from 0,0 by 0,5", "up 2@0,5" } },
        { "only the canvas position moves",
          { { wxEVT_LEFT_DOWN, { 10, 10 }, { 100, 100 }, BUT_LEFT },
            { wxEVT_MOTION, { 10, 10 }, { 110.0 + L, 100 }, BUT_LEFT },
            { wxEVT_LEFT_UP, { 10, 10 }, { 110.0 + L, 100 }, 0 } },
          { "down 1@10,10", "click 1@10,10" } },
        { "release the toolkit never sent",
          { { wxEVT_MIDDLE_DOWN, { 10, 10 }, { 100, 100 }, 0 },
            { wxEVT_MOTION, { 20, 20 }, { 200, 200 }, 0 },
            { wxEVT_MOTION, { 21, 21 }, { 210, 210 }, 0 } },
          { "down 4@10,10", "click 4@10,10", "motion 0@21,21" } },
        { "double click",
          { { wxEVT_LEFT_DCLICK, { 5, 5 }, { 50, 50 }, 0 }, { wxEVT_LEFT_UP, { 5, 5 }, { 50, 50 }, 0 } },
          { "dclick 1@5,5" } },
        { "second press of a held button",
          { { wxEVT_LEFT_DOWN, { 10, 10 }, { 100, 100 }, BUT_LEFT },
            { wxEVT_LEFT_DOWN, { 10, 10 }, { 100, 100 }, BUT_LEFT },
            { wxEVT_LEFT_UP, { 10, 10 }, { 100, 100 }, 0 } },
          { "down 1@10,10", "click 1@10,10" } },
    };

    for( const CASE& c : cases )
    {
        // Made for each case, so that its destructor releases the buttons before the next case
        // begins.
        PHYSICAL_MOUSE mouse;
        DISPATCH       d;

        for( const STEP& step : c.steps )
        {
            // The physical state comes first, because the dispatcher checks it while it handles
            // the event: a button recorded as down but physically up counts as released.
            mouse.Hold( step.held );
            d.Mouse( step.type, step.world, step.screen );
        }

        EXPECT_EQ( d.MouseEvents(), c.expected ) << c.name;
    }
}


TEST( GuiToolDispatcher, ResetForgetsHeldButtonsWithoutEvents )
{
    PHYSICAL_MOUSE mouse;
    DISPATCH       d;

    mouse.Hold( BUT_LEFT );
    d.Mouse( wxEVT_LEFT_DOWN, { 1, 1 }, { 10, 10 } );
    // Drops the recorded press while the button is still held. The release sent below then finds
    // no press to complete, so neither a click nor an up follows the "down".
    d.dispatcher.ResetState();
    mouse.Hold( 0 );
    d.Mouse( wxEVT_LEFT_UP, { 1, 1 }, { 10, 10 } );

    EXPECT_EQ( d.MouseEvents(), std::vector<std::string>{ "down 1@1,1" } );
}


TEST( GuiToolDispatcher, WithoutViewControlsButtonsWorkAtTheLastKnownPlace )
{
    // With false the manager gets no view controls, so the points passed to Mouse below do not
    // reach the dispatcher.
    DISPATCH d( TC_MOUSE, false );

    d.Mouse( wxEVT_LEFT_DOWN, { 10, 10 }, { 100, 100 } );
    // No button is physically down here, so this motion completes the press as a click. Both
    // events stay at 0,0, not at 10,10 or 20,20.
    d.Mouse( wxEVT_MOTION, { 20, 20 }, { 200, 200 } );

    EXPECT_EQ( d.MouseEvents(), ( std::vector<std::string>{ "down 1@0,0", "click 1@0,0" } ) );
}


TEST( GuiToolDispatcher, PressesAndWheelTurnsArePassedOnByTheirKind )
{
    struct CASE
    {
        const char* name;
        wxEventType type;
        int         mods;
        int         wheel;
        // Whether the tool is expected to receive exactly one event; otherwise it must receive
        // none.
        bool        event;
        bool        skipped;
    };

    // A left press is skipped even though the tool takes it, while a right press is not. The wheel
    // with no modifier or with Ctrl alone stays with the toolkit; the cases with two modifiers
    // become tool events and are not skipped.
    const CASE cases[] = {
        { "left press, taken", wxEVT_LEFT_DOWN, 0, 0, true, true },
        { "right press, taken", wxEVT_RIGHT_DOWN, 0, 0, true, false },
        { "wheel alone", wxEVT_MOUSEWHEEL, 0, 120, false, true },
        { "wheel with Ctrl", wxEVT_MOUSEWHEEL, MD_CTRL, 120, false, true },
        { "wheel with Ctrl and Shift", wxEVT_MOUSEWHEEL, MD_CTRL | MD_SHIFT, -120, true, false },
        { "wheel with Alt and Shift", wxEVT_MOUSEWHEEL, MD_ALT | MD_SHIFT, 240, true, false },
    };

    for( const CASE& c : cases )
    {
        DISPATCH d;
        bool     skipped = d.Mouse( c.type, { 0, 0 }, { 0, 0 }, c.mods, c.wheel );

        EXPECT_EQ( skipped, c.skipped ) << c.name;
        // An ASSERT and not an EXPECT, since the first element is read below.
        ASSERT_EQ( d.tools.events.size(), c.event ? 1u : 0u ) << c.name;

        if( c.event && c.type == wxEVT_MOUSEWHEEL )
        {
            const TOOL_EVENT& event = d.tools.events[0];
            EXPECT_EQ( event.Kind(), TA_MOUSE_WHEEL ) << c.name;
            // The modifiers must arrive unchanged, and the event's parameter must keep the sign
            // and size of the rotation, such as -120 or 240.
            EXPECT_EQ( event.Modifiers(), c.mods ) << c.name;
            EXPECT_EQ( event.Parameter<int>(), c.wheel ) << c.name;
        }
    }
}


namespace
{
/// A frame with an editable and a read-only text field and a button, one of which has the focus.
class FOCUS_FRAME
{
public:
    enum FOCUS
    {
        BUTTON,
        EDITABLE,
        READ_ONLY
    };

    // The controls are children of the frame and go with it, so only the frame is destroyed later.
    FOCUS_FRAME()
    {
        m_frame = new wxFrame( nullptr, wxID_ANY, "dispatch", wxPoint( 0, 0 ), wxSize( 300, 200 ) );
        m_button = new wxButton( m_frame, wxID_ANY, "button", wxPoint( 0, 0 ) );
        m_editable = new wxTextCtrl( m_frame, wxID_ANY, "edit", wxPoint( 0, 40 ) );
        m_readOnly = new wxTextCtrl( m_frame, wxID_ANY, "fixed", wxPoint( 0, 80 ), wxDefaultSize, wxTE_READONLY );
        m_frame->Show();
    }

    ~FOCUS_FRAME()
    {
        // Destroying a top-level window only queues it; the idle pass carries the deletion out, so
        // that no stale window can hold the focus in a later test.
        m_frame->Destroy();
        wxTheApp->ProcessIdle();
    }

    /// Gives the focus to one of the windows; false when the display would not.
    bool Focus( FOCUS aFocus )
    {
        // The casts give the branches of the conditional one common type, as a button and a text
        // field pointer have none that the compiler would pick.
        wxWindow* window = aFocus == BUTTON ? static_cast<wxWindow*>( m_button )
                           : aFocus == EDITABLE ? static_cast<wxWindow*>( m_editable )
                                                : m_readOnly;
        window->SetFocus();

        // The focus changes only as events are processed, so this yields and looks again, for
        // about half a second at most.
        for( int i = 0; i < 100 && wxWindow::FindFocus() != window; ++i )
        {
            wxYield();
            wxMilliSleep( 5 );
        }

        return wxWindow::FindFocus() == window;
    }

private:
    wxFrame*    m_frame;
    wxButton*   m_button;
    wxTextCtrl* m_editable;
    wxTextCtrl* m_readOnly;
};
} // namespace


TEST( GuiToolDispatcher, KeysBecomeKeyPressesOrGoBackToTheToolkit )
{
    enum TOOL
    {
        TAKEN,
        NOT_TAKEN
    };

    struct CASE
    {
        const char*               name;
        FOCUS_FRAME::FOCUS        focus;
        TOOL                      taken;
        wxEventType               type;
        int                       code;
        int                       mods;
        // The event the dispatcher must offer to the tools; empty when the key must go to the
        // toolkit without being offered.
        std::optional<TOOL_EVENT> expected;
        bool                      skipped;
    };

    // Ctrl+A arrives as character code 1 and must come out as 'A', which is 65, or 1 + 64. A
    // keypad arrow becomes the plain arrow in the hook event but keeps its own code in the
    // character event. The shifted hook for '2' is passed over, because the character event that
    // follows brings the real result, '@'. Unlike a letter, Page Down and Escape are not skipped
    // even when no tool takes them. An editable field keeps its letters and Escape; the read-only
    // one keeps Ctrl+C but lets letters through.
    const CASE cases[] = {
        { "Ctrl+A character", FOCUS_FRAME::BUTTON, TAKEN, wxEVT_CHAR, 1, MD_CTRL, dispatcherKey( 'A', MD_CTRL ), false },
        { "Ctrl+A hook", FOCUS_FRAME::BUTTON, TAKEN, wxEVT_CHAR_HOOK, 'A', MD_CTRL, dispatcherKey( 'A', MD_CTRL ), false },
        { "keypad left hook", FOCUS_FRAME::BUTTON, TAKEN, wxEVT_CHAR_HOOK, WXK_NUMPAD_LEFT, 0, dispatcherKey( WXK_LEFT, 0 ),
          false },
        { "keypad left character", FOCUS_FRAME::BUTTON, TAKEN, wxEVT_CHAR, WXK_NUMPAD_LEFT, 0,
          dispatcherKey( WXK_NUMPAD_LEFT, 0 ), false },
        { "page down, not taken", FOCUS_FRAME::BUTTON, NOT_TAKEN, wxEVT_CHAR_HOOK, WXK_PAGEDOWN, 0,
          dispatcherKey( WXK_PAGEDOWN, 0 ), false },
        { "keypad page up, not taken", FOCUS_FRAME::BUTTON, NOT_TAKEN, wxEVT_CHAR_HOOK, WXK_NUMPAD_PAGEUP, 0,
          dispatcherKey( WXK_PAGEUP, 0 ), false },
        { "letter, not taken", FOCUS_FRAME::BUTTON, NOT_TAKEN, wxEVT_CHAR, 'Q', 0, dispatcherKey( 'Q', 0 ), true },
        { "shifted hook", FOCUS_FRAME::BUTTON, TAKEN, wxEVT_CHAR_HOOK, '2', MD_SHIFT, std::nullopt, true },
        { "shifted character", FOCUS_FRAME::BUTTON, TAKEN, wxEVT_CHAR, '@', MD_SHIFT, dispatcherKey( '@', MD_SHIFT ),
          false },
        { "lone Ctrl", FOCUS_FRAME::BUTTON, TAKEN, wxEVT_CHAR_HOOK, WXK_CONTROL, MD_CTRL, std::nullopt, true },
        { "Escape, not taken", FOCUS_FRAME::BUTTON, NOT_TAKEN, wxEVT_CHAR_HOOK, WXK_ESCAPE, 0, cancel(), false },
        { "editable field keeps letters", FOCUS_FRAME::EDITABLE, TAKEN, wxEVT_CHAR, 'Q', 0, std::nullopt, true },
        { "editable field keeps Escape", FOCUS_FRAME::EDITABLE, TAKEN, wxEVT_CHAR_HOOK, WXK_ESCAPE, 0, std::nullopt,
          true },
        { "read-only field keeps Ctrl+C", FOCUS_FRAME::READ_ONLY, TAKEN, wxEVT_CHAR_HOOK, 'C', MD_CTRL, std::nullopt,
          true },
        { "read-only field passes letters", FOCUS_FRAME::READ_ONLY, TAKEN, wxEVT_CHAR, 'Q', 0, dispatcherKey( 'Q', 0 ),
          false },
    };

    FOCUS_FRAME frame;

    for( const CASE& c : cases )
    {
        ASSERT_TRUE( frame.Focus( c.focus ) ) << c.name;

        // For NOT_TAKEN the tool listens to mouse events alone, so a key or cancel event finds no
        // taker.
        DISPATCH   d( c.taken == TAKEN ? TC_MOUSE | TC_KEYBOARD | TC_COMMAND : TC_MOUSE );
        TOOL_TRACE trace;
        bool       skipped = d.Key( c.type, c.code, c.mods );

        EXPECT_EQ( skipped, c.skipped ) << c.name;

        // The trace line names the event offered and whether it was handled. The recording tool
        // could not show this for keys it does not take.
        std::vector<std::string> handled = trace.Starting( "TOOL_DISPATCHER::DispatchWxEvent - Handled: " );

        // No such line means that the dispatcher gave the key back before offering it to a tool.
        if( !c.expected )
        {
            EXPECT_TRUE( handled.empty() ) << c.name;
            continue;
        }

        std::string flag = c.taken == TAKEN ? "true" : "false";
        // The two spaces between the flag and the event text belong to the trace format and have
        // to match exactly.
        EXPECT_EQ( handled, std::vector<std::string>{ "TOOL_DISPATCHER::DispatchWxEvent - Handled: " + flag + "  "
                                                      + c.expected->Format() } )
                << c.name;
    }
}


TEST( GuiToolDispatcher, EscapeReleasesButtonsRecordedAsHeld )
{
    FOCUS_FRAME frame;

    // Both kinds of focus are tried, because the recorded button must be released even when the
    // field keeps the key.
    for( FOCUS_FRAME::FOCUS focus : { FOCUS_FRAME::BUTTON, FOCUS_FRAME::EDITABLE } )
    {
        ASSERT_TRUE( frame.Focus( focus ) );

        DISPATCH d;
        // Only the wx event is sent, with no physical press, so the dispatcher records a button
        // that the display reports as up.
        d.Mouse( wxEVT_RIGHT_DOWN, { 7, 8 }, { 70, 80 } );
        // Removes the "down", leaving just what Escape brings about.
        d.tools.events.clear();

        // The button is already up; the toolkit never said so.
        d.tools.viewControls.Place( { 9, 9 }, { 90, 90 } );
        bool skipped = d.Key( wxEVT_CHAR_HOOK, WXK_ESCAPE );

        // The click carries the place of the press, 7,8, although the pointer has since moved to
        // 9,9.
        EXPECT_EQ( d.MouseEvents(), std::vector<std::string>{ "click 2@7,8" } );

        // A text field keeps the key itself.
        size_t cancels = 0;

        for( const TOOL_EVENT& event : d.tools.events )
            cancels += event.IsCancelInteractive() ? 1 : 0;

        // With the button focused, one cancel reaches the tool and the key is used up; with the
        // editable field focused there is no cancel and the key is skipped.
        EXPECT_EQ( cancels, focus == FOCUS_FRAME::EDITABLE ? 0u : 1u );
        EXPECT_EQ( skipped, focus == FOCUS_FRAME::EDITABLE );
    }
}


TEST( GuiToolDispatcher, MenuEventsGoToTheirActionMenu )
{
    DISPATCH    d;
    // Tied to the recording tool and declared after d, so the menu is destroyed while that tool's
    // holder still exists.
    ACTION_MENU menu( false, d.tools.tool );
    menu.Add( "Item", 10, BITMAPS::INVALID_BITMAP );

    TOOL_TRACE  trace;
    wxMenuEvent highlight( wxEVT_MENU_HIGHLIGHT, 10, &menu );
    d.dispatcher.DispatchWxEvent( highlight );

    EXPECT_TRUE( highlight.GetSkipped() );
    ASSERT_EQ( d.tools.OfKind( TA_CHOICE_MENU_UPDATE ).size(), 1u );
    // The id of the highlighted item travels as the command id of the update event.
    EXPECT_EQ( d.tools.OfKind( TA_CHOICE_MENU_UPDATE )[0].GetCommandId(), std::optional<int>( 10 ) );
    EXPECT_TRUE( trace.Has( "TOOL_DISPATCHER::DispatchWxEvent - Wx event skipped: true" ) );

    // A menu event of another menu, or one that is no menu event object, only goes on.
    wxMenu      plain;
    // A plain wxMenu is not an ACTION_MENU, so the dispatcher has nowhere to send this event.
    wxMenuEvent other( wxEVT_MENU_OPEN, wxID_ANY, &plain );
    d.dispatcher.DispatchWxEvent( other );
    EXPECT_TRUE( other.GetSkipped() );

    // Has the type of a menu event but is an object of another class, so its type alone must not
    // be enough to treat it as a wxMenuEvent.
    wxCommandEvent impostor( wxEVT_MENU_HIGHLIGHT, 10 );
    d.dispatcher.DispatchWxEvent( impostor );
    EXPECT_TRUE( impostor.GetSkipped() );
    // Still the single update from the first highlight: neither later event added one.
    EXPECT_EQ( d.tools.OfKind( TA_CHOICE_MENU_UPDATE ).size(), 1u );
}


TEST( GuiToolDispatcher, UnknownButtonCountsAsReleased )
{
    // 32 is none of the three button masks used in these tests, which leaves GetState without a
    // button to look up.
    TOOL_DISPATCHER::BUTTON_STATE state( 32, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK );

    // Has to exist before GetState is called, in order to catch the assertion raised there.
    ASSERT_RECORDER recorder;
    EXPECT_FALSE( state.GetState() );
    EXPECT_TRUE( recorder.Has( "GetState", "", "unknown button" ) ) << recorder.Describe();
}


namespace
{
/// A frame that is its own tools holder, with a canvas for tool input and a button beside it.
class CANVAS_FRAME : public wxFrame, public TOOLS_HOLDER
{
public:
    CANVAS_FRAME() : wxFrame( nullptr, wxID_ANY, "canvas", wxPoint( 0, 0 ), wxSize( 300, 200 ) )
    {
        // The canvas ends at x = 100 and the button starts at 150, so the two do not overlap.
        m_canvas = new wxPanel( this, wxID_ANY, wxPoint( 0, 0 ), wxSize( 100, 100 ) );
        m_button = new wxButton( this, wxID_ANY, "button", wxPoint( 150, 0 ) );
    }

    wxWindow* GetToolCanvas() const override { return m_canvas; }

    wxPanel*  m_canvas;
    wxButton* m_button;
};
} // namespace


TEST( GuiToolDispatcher, ButtonEventsBringTheFocusToTheCanvas )
{
    struct CASE
    {
        wxEventType type;
        bool        canvasFocused;
    };

    // Presses, releases and double clicks bring the focus to the canvas; moving the pointer or
    // turning the wheel must leave it where it is.
    const CASE cases[] = {
        { wxEVT_MOTION, false },
        { wxEVT_MOUSEWHEEL, false },
        { wxEVT_RIGHT_DOWN, true },
        { wxEVT_LEFT_UP, true },
        { wxEVT_MIDDLE_DCLICK, true },
    };

    // Allocated with new because Destroy deletes it later. No tool is registered in this test, so
    // the focus moves whether or not a tool takes the event.
    CANVAS_FRAME*   frame = new CANVAS_FRAME();
    TOOL_MANAGER    manager;
    TOOL_DISPATCHER dispatcher( &manager );
    manager.SetEnvironment( nullptr, nullptr, nullptr, nullptr, frame );
    frame->Show();

    for( const CASE& c : cases )
    {
        // An earlier case may have left the focus on the canvas, so each one starts from the
        // button again and confirms it below.
        frame->m_button->SetFocus();

        for( int i = 0; i < 100 && wxWindow::FindFocus() != frame->m_button; ++i )
        {
            wxYield();
            wxMilliSleep( 5 );
        }

        ASSERT_EQ( wxWindow::FindFocus(), frame->m_button );

        wxMouseEvent event( c.type );
        dispatcher.DispatchWxEvent( event );

        // A fixed number of yields instead of a wait for the canvas: the cases that expect no
        // change also need time for a wrong one to show up.
        for( int i = 0; i < 20; ++i )
            wxYield();

        EXPECT_EQ( wxWindow::FindFocus() == frame->m_canvas, c.canvasFocused ) << c.type;
    }

    frame->Destroy();
    wxTheApp->ProcessIdle();
}
