/*
 * Feeds synthetic key and button events to the hotkey prompt and checks what it records and how it
 * ends. Key events go straight to the dialog's panel in the order the toolkit would send them:
 * character hook, character, key up. Some tests only look at the recorded event, while others run
 * the dialog's modal loop through runModal, which also ends a prompt that the steps left open. The
 * recorded event is finally turned into a hotkey code by WIDGET_HOTKEY_LIST.
 */
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <hotkeys/hk_prompt_dialog.h>
#include <hotkeys/widget_hotkey_list.h>
#include <tool/tool_event.h>

namespace
{
// Looks at direct children only and returns the first match in child order, or null. A text inside
// the panel is therefore not found from the dialog.
template <typename T>
T* childOf( wxWindow* aParent )
{
    for( wxWindow* child : aParent->GetChildren() )
    {
        if( T* found = dynamic_cast<T*>( child ) )
            return found;
    }

    return nullptr;
}


/// A key event of aType sent to aTarget as the toolkit would; returns it as handled.
wxKeyEvent sendKey( wxWindow* aTarget, wxEventType aType, int aCode, int aModifiers = 0 )
{
    wxKeyEvent event( aType );
    event.m_keyCode = aCode;
    event.SetControlDown( ( aModifiers & MD_CTRL ) != 0 );
    event.SetShiftDown( ( aModifiers & MD_SHIFT ) != 0 );
    event.SetEventObject( aTarget );
    // Handlers run before this returns, so the event handed back already carries their decision to
    // skip it or to let the next event follow.
    aTarget->GetEventHandler()->ProcessEvent( event );
    return event;
}


/// Shows aDialog modally and runs aSteps inside its loop; a dialog still open 300 ms later is
/// ended with wxID_CANCEL.
int runModal( HK_PROMPT_DIALOG& aDialog, const std::function<void()>& aSteps )
{
    // Being local, the timer is destroyed, and so stopped, when this function returns; it cannot
    // fire into a later showing.
    wxTimer watchdog;
    watchdog.Bind( wxEVT_TIMER,
                   [&]( wxTimerEvent& )
                   {
                       if( aDialog.IsModal() )
                           aDialog.EndModal( wxID_CANCEL );
                   } );

    // Queued before ShowModal, because that call blocks; the steps run once the modal loop handles
    // pending events.
    aDialog.CallAfter(
            [&]()
            {
                aSteps();
                // Started after the steps, so their own running time does not use up the 300 ms.
                watchdog.StartOnce( 300 );
            } );

    return aDialog.ShowModal();
}


// The members depend on their order: the dialog takes the frame as parent and the panel is looked
// up in the finished dialog. Destruction runs in reverse, so the dialog member goes first; a frame
// destroyed earlier would delete it as a child window.
class GuiHkPromptDialog : public ::testing::Test
{
protected:
    GuiHkPromptDialog() :
            m_frame( new wxFrame( nullptr, wxID_ANY, wxS( "Hotkeys" ) ) ),
            m_dialog( m_frame.get(), wxID_ANY, wxS( "Set Hotkey" ), wxS( "Zoom In" ), wxS( "F1" ) ),
            m_panel( childOf<wxPanel>( &m_dialog ) )
    {
    }

    std::unique_ptr<wxFrame> m_frame; ///< outlives the dialog
    HK_PROMPT_DIALOG         m_dialog;
    wxPanel*                 m_panel;
};
} // namespace


TEST_F( GuiHkPromptDialog, ShowsCommandAndCurrentKey )
{
    ASSERT_NE( m_panel, nullptr );
    EXPECT_EQ( m_dialog.GetTitle(), "Set Hotkey" );
    EXPECT_FALSE( m_dialog.m_clearRequested );
    // The type wxEVT_NULL means that nothing has been recorded yet; the tests below put the dialog
    // back to this state with a fresh wxKeyEvent.
    EXPECT_EQ( m_dialog.m_event.GetEventType(), wxEVT_NULL );

    wxStaticText* info = childOf<wxStaticText>( &m_dialog );
    ASSERT_NE( info, nullptr );
    EXPECT_EQ( info->GetLabelText(), "Press a new hotkey, or press Esc to cancel..." );

    std::vector<wxString> texts;
    std::vector<bool>     bold;

    for( wxWindow* child : m_panel->GetChildren() )
    {
        if( wxStaticText* text = dynamic_cast<wxStaticText*>( child ) )
        {
            texts.push_back( text->GetLabelText() );
            bold.push_back( text->GetFont().GetWeight() == wxFONTWEIGHT_BOLD );
        }
    }

    // Children come in creation order, each label followed by its value, and the value is the bold
    // one.
    EXPECT_EQ( texts, ( std::vector<wxString>{ "Command:", "Zoom In", "Current key:", "F1" } ) );
    EXPECT_EQ( bold, ( std::vector<bool>{ false, true, false, true } ) );

    wxButton* clear = childOf<wxButton>( &m_dialog );
    ASSERT_NE( clear, nullptr );
    EXPECT_EQ( clear->GetLabelText(), "Clear assigned hotkey" );
    EXPECT_EQ( m_dialog.GetMinSize(), m_dialog.GetSize() );
}


TEST_F( GuiHkPromptDialog, KeyDownDecidesWhatIsRecorded )
{
    ASSERT_NE( m_panel, nullptr );

    // Keys the prompt ignores, keys it takes at once, and printable keys it leaves to the
    // character event.
    struct CASE
    {
        int  code;
        bool recorded;
        bool passedOn;
    };

    const CASE cases[] = {
        { 0, false, false },           { WXK_SHIFT, false, false },  { WXK_ALT, false, false },
        { WXK_CONTROL, false, false }, { WXK_CAPITAL, false, false }, { WXK_NUMLOCK, false, false },
        { WXK_SCROLL, false, false },  { WXK_SPACE, true, false },   { WXK_TAB, true, false },
        { WXK_RETURN, true, false },   { WXK_ESCAPE, true, false },  { WXK_DELETE, true, false },
        { WXK_F1, true, false },       { 'A', false, true },         { '1', false, true },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.code );
        // All cases share one dialog, so a key recorded by an earlier row would otherwise pass for
        // this row's.
        m_dialog.m_event = wxKeyEvent();

        wxKeyEvent event = sendKey( m_panel, wxEVT_CHAR_HOOK, c.code );

        EXPECT_EQ( m_dialog.m_event.GetEventType() != wxEVT_NULL, c.recorded );

        if( c.recorded )
        {
            EXPECT_EQ( m_dialog.m_event.GetKeyCode(), c.code );
        }

        // Skipping hands the hook event on, and allowing the next event lets the toolkit produce
        // the character event. Printable keys need that later event, while keys taken at once must
        // cause no further one.
        EXPECT_EQ( event.GetSkipped(), c.passedOn );
        EXPECT_EQ( event.IsNextEventAllowed(), c.passedOn );
    }
}


TEST_F( GuiHkPromptDialog, EndsWhenTheCapturedKeyIsReleased )
{
    ASSERT_NE( m_panel, nullptr );

    int result = runModal( m_dialog,
                           [&]()
                           {
                               // Keys go to the panel from the start.
                               EXPECT_EQ( wxWindow::FindFocus(), m_panel );

                               // Ctrl alone does not end the prompt.
                               sendKey( m_panel, wxEVT_CHAR_HOOK, WXK_CONTROL, MD_CTRL );
                               // No key has been captured yet, so this release must leave the
                               // prompt open for the combination that follows.
                               sendKey( m_panel, wxEVT_KEY_UP, WXK_CONTROL );

                               sendKey( m_panel, wxEVT_CHAR_HOOK, WXK_CONTROL, MD_CTRL );
                               sendKey( m_panel, wxEVT_CHAR_HOOK, 'A', MD_CTRL );
                               // With Ctrl held, the character event for A carries control code 1.
                               // The expected result shows it turned back into MD_CTRL + 'A'.
                               sendKey( m_panel, wxEVT_CHAR, 1, MD_CTRL );
                               sendKey( m_panel, wxEVT_KEY_UP, 'A', MD_CTRL );
                           } );

    EXPECT_EQ( result, wxID_OK );
    EXPECT_FALSE( m_dialog.m_clearRequested );
    EXPECT_EQ( WIDGET_HOTKEY_LIST::KeyEventToHotkeyCode( m_dialog.m_event ), MD_CTRL + 'A' );
}


TEST_F( GuiHkPromptDialog, OutcomesOfOneShowing )
{
    ASSERT_NE( m_panel, nullptr );

    struct CASE
    {
        const char*           what;
        std::function<void()> steps;
        int                   result;
        bool                  clear;
        long                  hotkey;
    };

    // The first row expects wxID_CANCEL because nothing ends the prompt and the timer in runModal
    // does. Escape ends it with wxID_OK but converts to hotkey 0, so the code, not the result,
    // tells that no key was chosen.
    const CASE cases[] = {
        { "modifier released", [&]()
          {
              sendKey( m_panel, wxEVT_CHAR_HOOK, WXK_CONTROL, MD_CTRL );
              sendKey( m_panel, wxEVT_KEY_UP, WXK_CONTROL );
          },
          wxID_CANCEL, false, 0 },
        { "Escape", [&]()
          {
              sendKey( m_panel, wxEVT_CHAR_HOOK, WXK_ESCAPE );
              sendKey( m_panel, wxEVT_KEY_UP, WXK_ESCAPE );
          },
          wxID_OK, false, 0 },
        { "Shift+Tab", [&]()
          {
              sendKey( m_panel, wxEVT_CHAR_HOOK, WXK_TAB, MD_SHIFT );
              sendKey( m_panel, wxEVT_KEY_UP, WXK_TAB, MD_SHIFT );
          },
          wxID_OK, false, MD_SHIFT + WXK_TAB },
        { "clear button", [&]()
          {
              wxButton*      clear = childOf<wxButton>( &m_dialog );
              wxCommandEvent click( wxEVT_BUTTON, clear->GetId() );
              click.SetEventObject( clear );
              clear->GetEventHandler()->ProcessEvent( click );
          },
          wxID_OK, true, 0 },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.what );
        // The same dialog is shown again for each row, so both the recorded key and the clear flag
        // have to be reset.
        m_dialog.m_event = wxKeyEvent();
        m_dialog.m_clearRequested = false;

        EXPECT_EQ( runModal( m_dialog, c.steps ), c.result );
        EXPECT_EQ( m_dialog.m_clearRequested, c.clear );
        EXPECT_EQ( WIDGET_HOTKEY_LIST::KeyEventToHotkeyCode( m_dialog.m_event ), c.hotkey );
    }
}
