/*
 * Checks an info bar's layout, messages, timed hiding, dismissal and buttons against a real frame,
 * together with the reporter that feeds it and the panel that stacks it above another window. Each
 * test gets a fresh frame and bar from the fixture, which also notes the show and dismiss events
 * reaching the bar. Direct calls such as ShowMessage() are checked right after they return. Posted
 * requests take effect only once ProcessPendingEvents() has run, and timed hiding needs the main
 * loop to turn.
 */
#include <optional>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include <widgets/wx_infobar.h>

#include "assert_recorder.h"
#include "widget_test_utils.h"
#include "wx_infobar_test_access.h"

namespace
{
using INFOBAR_ACCESS = WX_INFOBAR_TEST_ACCESS;

// Owns the frame, and through it the bar, for the length of one test. The recording handlers
// capture the fixture, which is sound because TearDown() deletes the bar before the fixture itself
// goes.
class GuiInfoBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Deleting the last frame would otherwise end the application's main loop, which later
        // tests still need. The old setting is kept for TearDown().
        m_exitOnFrameDelete = wxTheApp->GetExitOnFrameDelete();
        wxTheApp->SetExitOnFrameDelete( false );

        m_frame = new wxFrame( nullptr, wxID_ANY, wxS( "info bar" ), wxDefaultPosition, wxSize( 600, 300 ) );
        m_bar = new WX_INFOBAR( m_frame );
        wxBoxSizer* sizer = new wxBoxSizer( wxVERTICAL );
        sizer->Add( m_bar, 0, wxEXPAND );
        sizer->Add( new wxPanel( m_frame ), 1, wxEXPAND );
        m_frame->SetSizer( sizer );
        m_frame->Show();
        m_frame->Layout();

        // What the bar is asked to show, as queued events carry it.
        m_bar->Bind( INFOBAR_SHOW_EVENT,
                     [this]( wxCommandEvent& aEvent )
                     {
                         m_showRequests.emplace_back( aEvent.GetString(), aEvent.GetInt() );
                         // Without Skip() the event would stop here, and the bar's own handler,
                         // bound earlier, would not see it.
                         aEvent.Skip();
                     } );
        m_bar->Bind( INFOBAR_DISMISS_EVENT,
                     [this]( wxCommandEvent& aEvent )
                     {
                         ++m_dismissRequests;
                         aEvent.Skip();
                     } );
    }

    void TearDown() override
    {
        // Deleting directly destroys the frame and its children at once, where Destroy() would
        // wait for idle time. The exit setting is restored only afterwards, so that it doesn't
        // apply to this deletion.
        delete m_frame;
        wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete );
    }

    wxSizer* sizer() const { return m_bar->GetSizer(); }

    /// Windows after the bar's stretch spacer.
    std::vector<wxWindow*> buttons() const
    {
        std::vector<wxWindow*> found;

        // Items 0 to 2 are the icon, the text and the spacer, so buttons()[1] is sizer item 4.
        for( size_t i = 3; i < sizer()->GetItemCount(); ++i )
            found.push_back( sizer()->GetItem( i )->GetWindow() );

        return found;
    }

    // Sends the click straight through the button's handler, so its effects are visible on return.
    // The close button must be the last one on the bar, since GetCloseButton() gives null
    // otherwise.
    void clickClose()
    {
        wxCommandEvent click( wxEVT_BUTTON, INFOBAR_CLOSE_ID );
        click.SetEventObject( m_bar->GetCloseButton() );
        m_bar->GetCloseButton()->GetEventHandler()->ProcessEvent( click );
    }

    wxFrame*                                m_frame = nullptr;
    WX_INFOBAR*                             m_bar = nullptr;
    std::vector<std::pair<wxString, int>>   m_showRequests;
    int                                     m_dismissRequests = 0;
    bool                                    m_exitOnFrameDelete = true;
};
} // namespace


TEST_F( GuiInfoBar, NewBarHasIconTextSpacerAndNoButton )
{
    // Stops the test on a wrong count, because the lines below dereference items 0 to 2.
    ASSERT_EQ( sizer()->GetItemCount(), 3u );
    // The cast picks the index overload: a plain 0 could also mean a null window or sizer pointer.
    EXPECT_TRUE( sizer()->GetItem( (size_t) 0 )->IsWindow() );
    EXPECT_NE( dynamic_cast<wxStaticText*>( sizer()->GetItem( 1 )->GetWindow() ), nullptr );
    EXPECT_TRUE( sizer()->GetItem( 2 )->IsSpacer() );
    EXPECT_FALSE( m_bar->EndsWithCloseButton() );
    EXPECT_FALSE( m_bar->IsShown() );

    // Harmless on a bar without buttons.
    m_bar->ClearButtons();
    EXPECT_EQ( sizer()->GetItemCount(), 3u );
}


TEST_F( GuiInfoBar, MessageKeepsLeadingBlanksAndLosesTrailingOnes )
{
    const std::pair<wxString, wxString> cases[] = {
        { wxS( "plain" ), wxS( "plain" ) },
        { wxS( "  indented  \n\n" ), wxS( "  indented" ) },
        { wxS( "two\nlines\t \r\n" ), wxS( "two\nlines" ) },
    };

    // The second case drops two blanks and two newlines from the end, but keeps the two blanks in
    // front. Line breaks inside the text survive, as the third case shows.
    for( const auto& [input, shown] : cases )
    {
        m_bar->ShowMessage( input, wxICON_INFORMATION );
        EXPECT_EQ( INFOBAR_ACCESS::Message( *m_bar ), shown );
        EXPECT_TRUE( m_bar->IsShown() );
    }
}


TEST_F( GuiInfoBar, RecordsTheMessageType )
{
    const auto special = static_cast<INFOBAR_MESSAGE_TYPE>( 3 );

    m_bar->ShowMessage( wxS( "typed" ), wxICON_WARNING, special );
    EXPECT_EQ( m_bar->GetMessageType(), special );

    // A message without a type must go back to GENERIC instead of keeping the type of the one
    // before.
    m_bar->ShowMessage( wxS( "plain" ), wxICON_WARNING );
    EXPECT_EQ( m_bar->GetMessageType(), INFOBAR_MESSAGE_TYPE::GENERIC );

    m_bar->ShowMessageForDuration( wxS( "timed" ), 10000, wxICON_WARNING, special );
    EXPECT_EQ( m_bar->GetMessageType(), special );
}


TEST_F( GuiInfoBar, TimedMessageHidesItselfAndResetsTheTime )
{
    m_bar->AddStandardCloseButton();
    m_bar->ShowMessageForDuration( wxS( "timed" ), 150 );

    EXPECT_EQ( INFOBAR_ACCESS::AutoHideTime( *m_bar ), 150 );
    EXPECT_TRUE( INFOBAR_ACCESS::HideTimer( *m_bar ).IsRunning() );
    EXPECT_TRUE( INFOBAR_ACCESS::HideTimer( *m_bar ).IsOneShot() );
    EXPECT_EQ( INFOBAR_ACCESS::HideTimer( *m_bar ).GetInterval(), 150 );

    // The hide timer can fire only while the loop runs. The 5000 ms are just an upper bound, as
    // the wait ends as soon as the bar is hidden.
    EXPECT_TRUE( RunMainLoopUntil( [&]() { return !m_bar->IsShown(); }, 5000 ) );
    EXPECT_EQ( INFOBAR_ACCESS::AutoHideTime( *m_bar ), 0 );

    // Without a time, a plain message stays.
    m_bar->ShowMessage( wxS( "stays" ) );
    EXPECT_FALSE( INFOBAR_ACCESS::HideTimer( *m_bar ).IsRunning() );
}


TEST_F( GuiInfoBar, ClosedTimedMessageTimesTheNextPlainOne )
{
    m_bar->AddStandardCloseButton();
    m_bar->ShowMessageForDuration( wxS( "timed" ), 250 );

    // Closing by hand before the 250 ms are over hides the bar but leaves the timer running. The
    // time stays set as well, which is why the plain message below is timed too.
    clickClose();
    EXPECT_FALSE( m_bar->IsShown() );
    EXPECT_TRUE( INFOBAR_ACCESS::HideTimer( *m_bar ).IsRunning() );

    // Whatever queued work the close left runs first; the timer is not waited for.
    wxTheApp->ProcessPendingEvents();
    wxStopWatch clock;
    m_bar->ShowMessage( wxS( "plain, but timed" ) );
    EXPECT_TRUE( m_bar->IsShown() );
    EXPECT_TRUE( INFOBAR_ACCESS::HideTimer( *m_bar ).IsRunning() );
    EXPECT_EQ( INFOBAR_ACCESS::HideTimer( *m_bar ).GetInterval(), 250 );

    // The plain message goes when its timer fires, not before.
    EXPECT_TRUE( RunMainLoopUntil( [&]() { return !m_bar->IsShown(); }, 5000 ) );
    // The clock started before the message was shown, so it covers the whole interval. The 10 ms
    // below 250 allow for timer and clock granularity.
    EXPECT_GE( clock.Time(), 240 );
}


TEST_F( GuiInfoBar, DismissRunsTheCallbackOnceAndIgnoresReentry )
{
    int calls = 0;
    // The callback calls back into the bar on purpose. Both calls must have no effect while a
    // dismissal is under way: otherwise the text would change, or Dismiss() would enter the
    // callback again and raise the count.
    m_bar->SetDismissCallback(
            [&]()
            {
                ++calls;
                m_bar->ShowMessage( wxS( "from the callback" ) );
                m_bar->Dismiss();
            } );

    m_bar->Dismiss();
    EXPECT_EQ( calls, 0 ) << "hidden bar";

    m_bar->ShowMessage( wxS( "shown" ) );
    m_bar->Dismiss();
    EXPECT_EQ( calls, 1 );
    EXPECT_FALSE( m_bar->IsShown() );
    EXPECT_EQ( INFOBAR_ACCESS::Message( *m_bar ), wxS( "shown" ) );

    // The bar is already hidden, so this second call must not reach the callback.
    m_bar->Dismiss();
    EXPECT_EQ( calls, 1 );

    // The close button dismisses through the same path.
    m_bar->AddStandardCloseButton();
    m_bar->ShowMessage( wxS( "again" ) );
    clickClose();
    EXPECT_EQ( calls, 2 );
}


TEST_F( GuiInfoBar, ButtonsGoAfterTheSpacer )
{
    // Must exist before the null buttons are added below, so that it catches the asserts they
    // raise.
    ASSERT_RECORDER asserts;

    m_bar->AddStandardCloseButton( wxS( "Close it" ) );
    ASSERT_TRUE( m_bar->EndsWithCloseButton() );
    EXPECT_EQ( m_bar->GetCloseButton()->GetId(), INFOBAR_CLOSE_ID );
    EXPECT_EQ( m_bar->GetCloseButton()->GetToolTipText(), wxS( "Close it" ) );

    m_bar->AddButton( 42, wxS( "Go" ) );
    // The close button is still on the bar, but it no longer comes last, and that alone makes
    // GetCloseButton() return null.
    EXPECT_FALSE( m_bar->EndsWithCloseButton() );
    EXPECT_EQ( m_bar->GetCloseButton(), nullptr );

    wxHyperlinkCtrl* link = new wxHyperlinkCtrl( m_bar, wxID_ANY, wxS( "more" ), wxS( "https://example.com" ) );
    m_bar->AddButton( link );

    ASSERT_EQ( buttons().size(), 3u );
    EXPECT_EQ( buttons()[1]->GetId(), 42 );
    EXPECT_EQ( buttons()[2], link );

    // Sizer item 4 is the button with id 42: three fixed items, then the close button at 3. The
    // hyperlink follows at 5.
    const wxSizerItem* button = sizer()->GetItem( 4 );
    EXPECT_EQ( button->GetFlag(), wxSHRINK | wxEXPAND | wxSHAPED );
    EXPECT_EQ( button->GetBorder(), 6 );
    EXPECT_EQ( button->GetProportion(), 0 );

    const wxSizerItem* hyperlink = sizer()->GetItem( 5 );
    EXPECT_EQ( hyperlink->GetFlag(), wxALIGN_CENTER | wxRIGHT | wxSHAPED );
    EXPECT_EQ( hyperlink->GetBorder(), 6 );

    m_bar->AddButton( static_cast<wxButton*>( nullptr ) );
    m_bar->AddButton( static_cast<wxHyperlinkCtrl*>( nullptr ) );
    EXPECT_EQ( asserts.Count(), 2u ) << asserts.Describe();
    EXPECT_EQ( buttons().size(), 3u );

    m_bar->ClearButtons();
    EXPECT_EQ( sizer()->GetItemCount(), 3u );
    // Counting children shows that the buttons were destroyed. Had they only been taken out of the
    // sizer, they would still be counted here.
    EXPECT_EQ( m_bar->GetChildren().GetCount(), 2u ) << "icon and text only";
}


TEST_F( GuiInfoBar, ShowEventReplacesButtonsWithOneCloseButton )
{
    m_bar->AddButton( 42, wxS( "Go" ) );
    m_bar->AddStandardCloseButton( wxS( "custom tip" ) );

    m_bar->PostShowMessage( wxS( "queued" ), wxICON_WARNING );
    EXPECT_FALSE( m_bar->IsShown() ) << "nothing happens before the event is handled";
    wxTheApp->ProcessPendingEvents();

    EXPECT_TRUE( m_bar->IsShown() );
    EXPECT_EQ( INFOBAR_ACCESS::Message( *m_bar ), wxS( "queued" ) );
    ASSERT_EQ( buttons().size(), 1u );
    ASSERT_TRUE( m_bar->EndsWithCloseButton() );
    // The default tip in place of "custom tip" shows that the event made a new close button
    // instead of keeping the old one.
    EXPECT_EQ( m_bar->GetCloseButton()->GetToolTipText(), wxS( "Hide this message." ) );

    m_bar->PostDismiss();
    wxTheApp->ProcessPendingEvents();
    EXPECT_FALSE( m_bar->IsShown() );
}


TEST_F( GuiInfoBar, ThemeChangeRebuildsOnlyATrailingCloseButton )
{
    wxSysColourChangedEvent themeChanged;

    m_bar->AddButton( 42, wxS( "Go" ) );
    m_bar->AddStandardCloseButton( wxS( "custom tip" ) );
    // The close button is last here, so the bar clears its buttons and makes a new close button
    // with the same tip. Button 42 is gone afterwards, which leaves one.
    m_bar->GetEventHandler()->ProcessEvent( themeChanged );

    ASSERT_EQ( buttons().size(), 1u );
    ASSERT_TRUE( m_bar->EndsWithCloseButton() );
    EXPECT_EQ( m_bar->GetCloseButton()->GetToolTipText(), wxS( "custom tip" ) );

    // With button 43 last, the same event must leave both buttons as they are.
    m_bar->AddButton( 43, wxS( "Last" ) );
    m_bar->GetEventHandler()->ProcessEvent( themeChanged );
    ASSERT_EQ( buttons().size(), 2u );
    EXPECT_EQ( buttons()[1]->GetId(), 43 );
}


TEST_F( GuiInfoBar, FollowsParentWidthAndFitsItsLines )
{
    m_bar->ShowMessage( wxS( "one\ntwo\nthree" ) );
    m_frame->SetSize( 700, 320 );
    // Sent by hand so that the check doesn't hang on when the platform delivers its own size
    // event. ProcessEvent() needs a modifiable object, and the temporary pointer keeps this one
    // alive until the call returns.
    m_frame->GetEventHandler()->ProcessEvent( *std::make_unique<wxSizeEvent>( m_frame->GetSize() ) );

    wxStaticText* text = dynamic_cast<wxStaticText*>( sizer()->GetItem( 1 )->GetWindow() );
    ASSERT_NE( text, nullptr );
    wxWindowDC dc( text );
    int        lineHeight = dc.GetTextExtent( wxS( "Xp" ) ).GetHeight();

    EXPECT_EQ( m_bar->GetSize().GetWidth(), m_frame->GetClientSize().GetWidth() );
    // Three lines of text ask for four line heights less one pixel: at a line height of 16 the
    // minimum is 63.
    EXPECT_EQ( m_bar->GetMinSize().GetHeight(), 4 * lineHeight - 1 );
    EXPECT_EQ( text->GetLabelText(), wxS( "one\ntwo\nthree" ) );
}


TEST_F( GuiInfoBar, AuiPaneShowsAndHidesWithTheBar )
{
    wxFrame      frame( nullptr, wxID_ANY, wxS( "managed" ), wxDefaultPosition, wxSize( 500, 300 ) );
    wxAuiManager manager( &frame );
    WX_INFOBAR*  bar = new WX_INFOBAR( &frame, &manager );

    // The pane starts hidden, so it can only be the bar that makes it visible below.
    manager.AddPane( bar, wxAuiPaneInfo().Name( wxS( "InfoBar" ) ).Top().Hide() );
    manager.AddPane( new wxPanel( &frame ), wxAuiPaneInfo().Name( wxS( "Work" ) ).CenterPane() );
    manager.Update();
    frame.Show();

    bar->ShowMessage( wxS( "managed" ) );
    EXPECT_TRUE( manager.GetPane( bar ).IsShown() );

    bar->Dismiss();
    EXPECT_FALSE( manager.GetPane( bar ).IsShown() );

    // The manager has hooked itself into the frame's event handling and must let go before the
    // frame is destroyed at the end of the scope.
    manager.UnInit();
}


TEST_F( GuiInfoBar, ReporterPublishesBySeverity )
{
    // Severities are matched as whole values, not as bit masks: 3 combines 1 and 2, which both
    // give the information icon, yet it ends up with wxICON_NONE.
    const std::pair<int, int> cases[] = {
        { 0, wxICON_NONE },          { 1, wxICON_INFORMATION }, { 2, wxICON_INFORMATION },
        { 4, wxICON_WARNING },       { 8, wxICON_WARNING },     { 16, wxICON_WARNING },
        { 32, wxICON_ERROR },        { 64, wxICON_INFORMATION }, { 128, wxICON_INFORMATION },
        { 3, wxICON_NONE },
    };

    for( const auto& [severity, icon] : cases )
    {
        SCOPED_TRACE( severity );
        m_showRequests.clear();

        INFOBAR_REPORTER reporter( m_bar );
        reporter.Report( wxS( "line one\nline two\n" ), static_cast<SEVERITY>( severity ) );
        EXPECT_TRUE( reporter.HoldsMessage() );
        reporter.Publish();
        wxTheApp->ProcessPendingEvents();

        // One publish makes one request, however many lines the report has. Its text has already
        // lost the trailing newline when the event arrives.
        ASSERT_EQ( m_showRequests.size(), 1u );
        EXPECT_EQ( m_showRequests[0].first, wxS( "line one\nline two" ) );
        EXPECT_EQ( m_showRequests[0].second, icon );
    }
}


TEST_F( GuiInfoBar, ReporterWithoutMessage )
{
    // Never reported: nothing.
    INFOBAR_REPORTER silent( m_bar );
    EXPECT_FALSE( silent.HoldsMessage() );
    silent.Publish();

    // An empty report on a hidden bar: nothing.
    INFOBAR_REPORTER empty( m_bar );
    empty.Report( wxEmptyString, RPT_SEVERITY_ERROR );
    EXPECT_FALSE( empty.HoldsMessage() );
    empty.Publish();
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE( m_showRequests.empty() );
    EXPECT_EQ( m_dismissRequests, 0 );

    // An empty report on a shown bar dismisses it.
    m_bar->ShowMessage( wxS( "shown" ) );
    // The same reporter is published again without a new report. Only the bar's state has changed,
    // and that turns doing nothing into a dismissal.
    empty.Publish();
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ( m_dismissRequests, 1 );
    EXPECT_FALSE( m_bar->IsShown() );

    // No bar: nothing.
    INFOBAR_REPORTER detached( nullptr );
    detached.Report( wxS( "lost" ) );
    detached.Publish();
    wxTheApp->ProcessPendingEvents();
    // Still empty although the bar was shown above, because ShowMessage() works directly and sends
    // no show event.
    EXPECT_TRUE( m_showRequests.empty() );
}


TEST_F( GuiInfoBar, PanelStacksTheBarAboveTheOtherWindow )
{
    // The bar and the work window start as children of the frame, so the parent checks below prove
    // that the panel takes them over.
    EDA_INFOBAR_PANEL* panel = new EDA_INFOBAR_PANEL( m_frame );
    WX_INFOBAR*        bar = new WX_INFOBAR( m_frame );
    wxPanel*           work = new wxPanel( m_frame );

    panel->AddInfoBar( bar );
    panel->AddOtherItem( work );

    EXPECT_EQ( bar->GetParent(), panel );
    EXPECT_EQ( work->GetParent(), panel );

    wxFlexGridSizer* grid = dynamic_cast<wxFlexGridSizer*>( panel->GetSizer() );
    ASSERT_NE( grid, nullptr );
    ASSERT_EQ( grid->GetItemCount(), 2u );
    EXPECT_EQ( grid->GetItem( (size_t) 0 )->GetWindow(), bar );
    EXPECT_EQ( grid->GetItem( 1 )->GetWindow(), work );
    // Only row 1 may grow: spare height goes to the work window, while the bar's row keeps the
    // height it asks for.
    EXPECT_TRUE( grid->IsColGrowable( 0 ) );
    EXPECT_FALSE( grid->IsRowGrowable( 0 ) );
    EXPECT_TRUE( grid->IsRowGrowable( 1 ) );

    // The bar now follows the panel, and the frame no longer holds on to it.
    EXPECT_TRUE( INFOBAR_ACCESS::FollowsSizeOf( panel, bar ) );
    EXPECT_FALSE( INFOBAR_ACCESS::FollowsSizeOf( m_frame, bar ) );

    ASSERT_RECORDER asserts;
    panel->AddInfoBar( nullptr );
    panel->AddOtherItem( nullptr );
    EXPECT_EQ( asserts.Count(), 2u ) << asserts.Describe();
    EXPECT_EQ( grid->GetItemCount(), 2u );

    // Bar and panel go; the frame's later size events must not reach the bar.
    panel->Destroy();
    m_frame->SetSize( 640, 330 );
    m_frame->GetEventHandler()->ProcessEvent( *std::make_unique<wxSizeEvent>( m_frame->GetSize() ) );
}
