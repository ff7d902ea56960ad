#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <dialogs/eda_view_switcher_base.h>
#include <dialogs/hotkey_cycle_popup.h>
#include <qoui.h>
#include <tool/tool_dispatcher.h>

#include "event_pump.h"
#include "../draw_frame/test_draw_frame.h"
#include "../menus/menu_test_support.h"

namespace
{
/// The form with its controls in reach.
class TEST_SWITCHER_FORM : public EDA_VIEW_SWITCHER_BASE
{
public:
    using EDA_VIEW_SWITCHER_BASE::EDA_VIEW_SWITCHER_BASE;
    using EDA_VIEW_SWITCHER_BASE::m_ChoiceList;
    using EDA_VIEW_SWITCHER_BASE::m_TitleLabel;
};


/// The popup with its controls and close timer in reach.
class TEST_CYCLE_POPUP : public HOTKEY_CYCLE_POPUP
{
public:
    using HOTKEY_CYCLE_POPUP::HOTKEY_CYCLE_POPUP;
    using HOTKEY_CYCLE_POPUP::m_ChoiceList;
    using HOTKEY_CYCLE_POPUP::m_closeTimer;
    using HOTKEY_CYCLE_POPUP::m_TitleLabel;

    /// Fires the close timer now, as the toolkit would when it runs out.
    void FireCloseTimer()
    {
        m_closeTimer->Stop();
        m_closeTimer->Notify();
    }
};


/// Centre of aWindow on the screen.
wxPoint centreOf( wxWindow* aWindow )
{
    wxRect rect = aWindow->GetScreenRect();
    return wxPoint( rect.x + rect.width / 2, rect.y + rect.height / 2 );
}


class GuiViewSwitcherForm : public ::testing::Test
{
protected:
    GuiViewSwitcherForm() : m_parent( nullptr, wxID_ANY, wxS( "parent" ), wxPoint( 0, 0 ), wxSize( 600, 400 ) ) {}

    wxFrame m_parent;
};


TEST_F( GuiViewSwitcherForm, TitleOverAnEmptyListWithFivePixelBorders )
{
    TEST_SWITCHER_FORM* form = new TEST_SWITCHER_FORM( &m_parent );

    EXPECT_EQ( form->GetTitle(), wxS( "View Preset Switcher" ) );
    EXPECT_EQ( form->m_TitleLabel->GetLabel(), wxS( "View Preset Switcher" ) );
    EXPECT_EQ( form->m_ChoiceList->GetCount(), 0u );
    EXPECT_TRUE( form->HasFlag( wxSTAY_ON_TOP ) );
    EXPECT_FALSE( form->HasFlag( wxCAPTION ) );
    EXPECT_FALSE( form->HasFlag( wxRESIZE_BORDER ) );
    EXPECT_FALSE( form->IsShown() );

    // The list grows with the form; the title keeps its height and both keep their borders.
    for( wxSize size : { form->GetClientSize(), wxSize( 320, 260 ) } )
    {
        form->SetClientSize( size );
        form->Layout();

        wxSize client = form->GetClientSize();
        wxRect title = form->m_TitleLabel->GetRect();
        wxRect list = form->m_ChoiceList->GetRect();

        EXPECT_EQ( title.GetTopLeft(), wxPoint( 5, 5 ) ) << size.x;
        EXPECT_EQ( title.GetRight(), client.x - 6 ) << size.x;
        EXPECT_EQ( title.height, form->m_TitleLabel->GetBestSize().y ) << size.x;
        EXPECT_EQ( list.x, 5 ) << size.x;
        EXPECT_EQ( list.y, title.GetBottom() + 1 + 5 ) << size.x;
        EXPECT_EQ( list.GetRight(), client.x - 6 ) << size.x;
        EXPECT_EQ( list.GetBottom(), client.y - 6 ) << size.x;
    }

    form->Destroy();
}


class GuiHotkeyCyclePopup : public ::testing::Test, protected DRAW_FRAME_TEST_BASE
{
protected:
    GuiHotkeyCyclePopup() : m_frame( &m_qoway )
    {
        m_frame.SetSize( 100, 80, 900, 600 );
        m_frame.MakeCanvas();
        m_popup = new TEST_CYCLE_POPUP( &m_frame );
    }

    EDA_DRAW_PANEL_GAL* canvas() { return m_frame.GetDrawPanel(); }

    TEST_DRAW_FRAME   m_frame;
    TEST_CYCLE_POPUP* m_popup;
};


TEST_F( GuiHotkeyCyclePopup, StartsHiddenOnItsFrameWithAMarkedList )
{
    EXPECT_EQ( m_popup->GetParent(), &m_frame );
    EXPECT_FALSE( m_popup->IsShown() );
    EXPECT_FALSE( m_popup->m_closeTimer->IsRunning() );
    EXPECT_EQ( m_popup->GetTitle(), wxS( "View Preset Switcher" ) );
    EXPECT_TRUE( m_popup->HasFlag( wxSTAY_ON_TOP ) );
    EXPECT_FALSE( m_popup->HasFlag( wxCAPTION ) );
    EXPECT_EQ( m_popup->m_ChoiceList->GetName(), QOUI::s_FocusStealableInputName );
    EXPECT_FALSE( QOUI::IsInputControlFocused( m_popup->m_ChoiceList ) );
}


TEST_F( GuiHotkeyCyclePopup, ShowsTitleChoicesAndTheSelectionClampedToTheLast )
{
    struct CASE
    {
        int selection;
        int shown;
    };

    const std::vector<wxString> choices = { wxS( "Default" ), wxS( "Copper only" ), wxS( "Front layers" ) };

    for( CASE c : { CASE{ 0, 0 }, CASE{ 1, 1 }, CASE{ 2, 2 }, CASE{ 3, 2 }, CASE{ 40, 2 } } )
    {
        m_popup->ShowSelection( wxS( "Layer Presets" ), choices, c.selection );

        EXPECT_TRUE( m_popup->IsShown() ) << c.selection;
        EXPECT_EQ( m_popup->m_TitleLabel->GetLabel(), wxS( "Layer Presets" ) ) << c.selection;
        ASSERT_EQ( m_popup->m_ChoiceList->GetCount(), 3u ) << c.selection;

        for( unsigned i = 0; i < choices.size(); ++i )
            EXPECT_EQ( m_popup->m_ChoiceList->GetString( i ), choices[i] ) << c.selection;

        EXPECT_EQ( m_popup->m_ChoiceList->GetSelection(), c.shown ) << c.selection;
    }

    // A second run with fewer choices replaces the earlier ones.
    m_popup->ShowSelection( wxS( "Grid" ), { wxS( "1 mm" ) }, 0 );

    EXPECT_EQ( m_popup->m_TitleLabel->GetLabel(), wxS( "Grid" ) );
    ASSERT_EQ( m_popup->m_ChoiceList->GetCount(), 1u );
    EXPECT_EQ( m_popup->m_ChoiceList->GetString( 0 ), wxS( "1 mm" ) );
    EXPECT_EQ( m_popup->m_ChoiceList->GetSelection(), 0 );
}


TEST_F( GuiHotkeyCyclePopup, ListIsSizedByTheWidestTextAndTheChoiceHeights )
{
    struct CASE
    {
        const char*           name;
        wxString              title;
        std::vector<wxString> choices;
        wxString              widest;      ///< the text that sets the width
        bool                  widestTitle; ///< measured with the title's font
        int                   fixedHeight; ///< list height less one text height per choice
    };

    // Height: 16, plus each choice's text height and 8.
    const CASE cases[] = {
        { "title widest", wxS( "A rather long title for two short choices" ), { wxS( "ab" ), wxS( "cd" ) },
          wxS( "A rather long title for two short choices" ), true, 32 },
        { "choice widest", wxS( "T" ), { wxS( "x" ), wxS( "a considerably longer choice text" ), wxS( "y" ) },
          wxS( "a considerably longer choice text" ), false, 40 },
        { "one choice", wxS( "Presets" ), { wxS( "Presets and more" ) }, wxS( "Presets and more" ), false, 24 },
    };

    // Every text here is one line of the list's font.
    int h = m_popup->m_ChoiceList->GetTextExtent( wxS( "Ay" ) ).y;

    for( const CASE& c : cases )
    {
        m_popup->ShowSelection( c.title, c.choices, 0 );

        wxWindow* measuredBy = c.widestTitle ? static_cast<wxWindow*>( m_popup->m_TitleLabel )
                                             : static_cast<wxWindow*>( m_popup->m_ChoiceList );
        int       width = measuredBy->GetTextExtent( c.widest ).x;
        int       height = c.fixedHeight + static_cast<int>( c.choices.size() ) * h;

        EXPECT_EQ( m_popup->m_ChoiceList->GetMinSize(), wxSize( width + 20, height ) ) << c.name;

        // The popup is fitted to the list and the title with their borders.
        EXPECT_EQ( m_popup->GetClientSize().x, width + 20 + 10 ) << c.name;
        EXPECT_EQ( m_popup->GetClientSize().y, m_popup->m_TitleLabel->GetBestSize().y + 10 + height + 5 )
                << c.name;
    }
}


TEST_F( GuiHotkeyCyclePopup, RepeatedCallsKeepItUpUntilTheCloseTimerRunsOut )
{
    m_popup->ShowSelection( wxS( "Presets" ), { wxS( "A" ), wxS( "B" ) }, 0 );

    ASSERT_TRUE( m_popup->IsShown() );
    EXPECT_TRUE( m_popup->m_closeTimer->IsRunning() );
    EXPECT_TRUE( m_popup->m_closeTimer->IsOneShot() );
    EXPECT_EQ( m_popup->m_closeTimer->GetInterval(), 500 );

    wxPoint popupCentre = centreOf( m_popup );
    wxPoint frameCentre = centreOf( &m_frame );
    EXPECT_NEAR( popupCentre.x, frameCentre.x, 1 );
    EXPECT_NEAR( popupCentre.y, frameCentre.y, 1 );

    // A call while it is up restarts the timer from the full delay and leaves the popup in place.
    m_popup->Move( 20, 30 );
    m_popup->m_closeTimer->StartOnce( 60000 );
    m_popup->ShowSelection( wxS( "Presets" ), { wxS( "A" ), wxS( "B" ) }, 1 );

    EXPECT_TRUE( m_popup->IsShown() );
    EXPECT_TRUE( m_popup->m_closeTimer->IsRunning() );
    EXPECT_TRUE( m_popup->m_closeTimer->IsOneShot() );
    EXPECT_EQ( m_popup->m_closeTimer->GetInterval(), 500 );
    EXPECT_EQ( m_popup->GetPosition(), wxPoint( 20, 30 ) );
    EXPECT_EQ( m_popup->m_ChoiceList->GetSelection(), 1 );

    // Running out hides the popup and gives the canvas the focus.
    int focusRequests = static_cast<TEST_DRAW_PANEL*>( canvas() )->m_focusRequests;
    m_popup->FireCloseTimer();

    EXPECT_FALSE( m_popup->IsShown() );
    EXPECT_EQ( static_cast<TEST_DRAW_PANEL*>( canvas() )->m_focusRequests, focusRequests + 1 );

    // The next call starts a new run: shown and centred again.
    m_popup->Move( 20, 30 );
    m_popup->ShowSelection( wxS( "Presets" ), { wxS( "A" ), wxS( "B" ) }, 0 );

    EXPECT_TRUE( m_popup->IsShown() );
    EXPECT_TRUE( m_popup->m_closeTimer->IsRunning() );
    popupCentre = centreOf( m_popup );
    EXPECT_NEAR( popupCentre.x, frameCentre.x, 1 );
    EXPECT_NEAR( popupCentre.y, frameCentre.y, 1 );
}


TEST_F( GuiHotkeyCyclePopup, GoesNoEarlierThanTheDelayAfterTheLastCall )
{
    using CLOCK = std::chrono::steady_clock;

    CLOCK::time_point lastCall = CLOCK::now();
    m_popup->ShowSelection( wxS( "Presets" ), { wxS( "A" ), wxS( "B" ) }, 0 );

    ASSERT_TRUE( PumpEventsUntil( [&]() { return !m_popup->IsShown(); } ) );

    auto shownFor = std::chrono::duration_cast<std::chrono::milliseconds>( CLOCK::now() - lastCall );
    EXPECT_GE( shownFor.count(), 500 );
}


TEST_F( GuiHotkeyCyclePopup, TypedKeysGoToTheCanvasAsCharacters )
{
    struct SEEN
    {
        wxEventType type;
        int         code;
    };

    std::vector<SEEN> atCanvas;
    std::vector<SEEN> atPopup;

    DISPATCHER_SPY spy(
            [&]( wxEvent& aEvent )
            {
                wxKeyEvent* key = dynamic_cast<wxKeyEvent*>( &aEvent );
                atCanvas.push_back( { aEvent.GetEventType(), key ? key->GetKeyCode() : -1 } );
            } );
    canvas()->SetEventDispatcher( &spy );

    for( const wxEventTypeTag<wxKeyEvent>& type : { wxEVT_CHAR, wxEVT_CHAR_HOOK, wxEVT_KEY_DOWN, wxEVT_KEY_UP } )
    {
        m_popup->Bind( type,
                       [&]( wxKeyEvent& aEvent )
                       {
                           atPopup.push_back( { aEvent.GetEventType(), aEvent.GetKeyCode() } );
                       } );
    }

    struct CASE
    {
        const char* name;
        wxEventType type;
        bool        toCanvas;
    };

    const CASE cases[] = {
        { "character", wxEVT_CHAR, true },
        { "character hook", wxEVT_CHAR_HOOK, true },
        { "key down", wxEVT_KEY_DOWN, false },
        { "key up", wxEVT_KEY_UP, false },
    };

    m_popup->ShowSelection( wxS( "Presets" ), { wxS( "A" ), wxS( "B" ) }, 0 );

    for( const CASE& c : cases )
    {
        atCanvas.clear();
        atPopup.clear();

        wxKeyEvent event( c.type );
        event.m_keyCode = 'V';
        event.SetEventObject( m_popup );

        bool processed = m_popup->GetEventHandler()->ProcessEvent( event );

        if( c.toCanvas )
        {
            EXPECT_TRUE( processed ) << c.name;
            ASSERT_EQ( atCanvas.size(), 1u ) << c.name;
            EXPECT_EQ( atCanvas[0].type, wxEVT_CHAR ) << c.name;
            EXPECT_EQ( atCanvas[0].code, 'V' ) << c.name;
            EXPECT_TRUE( atPopup.empty() ) << c.name;
        }
        else
        {
            EXPECT_TRUE( atCanvas.empty() ) << c.name;
            ASSERT_EQ( atPopup.size(), 1u ) << c.name;
            EXPECT_EQ( atPopup[0].type, c.type ) << c.name;
        }
    }

    // Other events are the popup's own.
    atCanvas.clear();
    wxCommandEvent select( wxEVT_LISTBOX, m_popup->m_ChoiceList->GetId() );
    m_popup->GetEventHandler()->ProcessEvent( select );
    EXPECT_TRUE( atCanvas.empty() );
}


TEST_F( GuiHotkeyCyclePopup, KeysDriveTheFrameToolsThroughTheCanvas )
{
    RECORDING_TOOLS tools( TC_KEYBOARD | TC_COMMAND );
    TOOL_DISPATCHER dispatcher( &tools.manager );

    canvas()->SetEventDispatcher( &dispatcher );

    m_popup->ShowSelection( wxS( "Presets" ), { wxS( "A" ), wxS( "B" ) }, 0 );
    m_popup->m_ChoiceList->SetFocus();

    wxKeyEvent event( wxEVT_CHAR_HOOK );
    event.m_keyCode = 'Q';
    event.SetEventObject( m_popup->m_ChoiceList );
    m_popup->GetEventHandler()->ProcessEvent( event );

    std::vector<TOOL_EVENT> presses = tools.OfKind( TA_KEY_PRESSED );
    ASSERT_EQ( presses.size(), 1u );
    EXPECT_EQ( presses[0].KeyCode(), 'Q' );
}


TEST_F( GuiHotkeyCyclePopup, WithoutACanvasKeysStayAndClosingOnlyHides )
{
    std::vector<wxEventType> atPopup;

    m_popup->Bind( wxEVT_CHAR_HOOK, [&]( wxKeyEvent& aEvent ) { atPopup.push_back( aEvent.GetEventType() ); } );

    m_popup->ShowSelection( wxS( "Presets" ), { wxS( "A" ) }, 0 );
    m_frame.DropCanvas();

    wxKeyEvent event( wxEVT_CHAR_HOOK );
    event.m_keyCode = 'V';
    m_popup->GetEventHandler()->ProcessEvent( event );

    EXPECT_EQ( atPopup, std::vector<wxEventType>{ wxEVT_CHAR_HOOK } );

    m_popup->FireCloseTimer();
    EXPECT_FALSE( m_popup->IsShown() );
}


TEST( GuiHotkeyCyclePopupLife, GoesWithItsFrameWhileItsTimerRuns )
{
    bool exitOnFrameDelete = wxTheApp->GetExitOnFrameDelete();
    wxTheApp->SetExitOnFrameDelete( false );

    QOWAY                        qoway;
    wxWeakRef<TEST_CYCLE_POPUP> popup;

    {
        TEST_DRAW_FRAME frame( &qoway );
        frame.MakeCanvas();
        popup = new TEST_CYCLE_POPUP( &frame );
        popup->ShowSelection( wxS( "Presets" ), { wxS( "A" ) }, 0 );
        ASSERT_TRUE( popup->m_closeTimer->IsRunning() );
    }

    EXPECT_FALSE( popup );

    wxTheApp->SetExitOnFrameDelete( exitOnFrameDelete );
}
} // namespace
