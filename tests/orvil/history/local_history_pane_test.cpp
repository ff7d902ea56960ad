/*
 * Drives LOCAL_HISTORY_PANE on a real wxWidgets frame against temporary history projects and
 * checks its rows, colours, tooltips, refreshes and context menu. The fixture builds the pane with
 * two callbacks: one hands it the current m_folder, the other collects the hashes it asks to
 * restore. Tests add commits, then call the pane's handlers directly with hand-made events, so no
 * event loop or waiting is involved. SetUp has to show the frame before it can fetch the list,
 * because the pane creates that child only on screen.
 */
#include <memory>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/tooltip.h>

#include <history/local_history_pane.h>

#include "../log_capture.h"
#include "history_fixture.h"

namespace
{
/// The pane with its menu intercepted: instead of waiting for the user, the pop-up records its
/// items and runs aChoose, which may pick an item.
class TEST_PANE : public LOCAL_HISTORY_PANE
{
public:
    using LOCAL_HISTORY_PANE::LOCAL_HISTORY_PANE;

    // Labels pile up over successive pop-ups; nothing clears them between menus.
    std::vector<wxString>                   m_menuLabels;
    int                                     m_menusShown = 0;
    // Left unset, a pop-up behaves like a menu closed without a choice.
    std::function<void( wxMenu& aMenu )>    m_onMenu;

protected:
    bool DoPopupMenu( wxMenu* aMenu, int, int ) override
    {
        ++m_menusShown;

        // The labels are read before m_onMenu runs, so they show the menu as it was offered.
        // GetItemLabelText leaves out mnemonics and accelerators, which keeps the comparison to
        // the bare words.
        for( wxMenuItem* item : aMenu->GetMenuItems() )
            m_menuLabels.push_back( item->GetItemLabelText() );

        if( m_onMenu )
            m_onMenu( *aMenu );

        return true;
    }
};


/// A shown frame holding the pane; restores asked of the frame are recorded.
class GuiLocalHistoryPane : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame( nullptr, wxID_ANY, wxS( "history" ), wxDefaultPosition, wxSize( 500, 400 ) );
        // The first callback reads m_folder at the time of the call, so a test can switch projects
        // after the pane exists by assigning the member.
        m_pane = new TEST_PANE(
                m_frame, [this] { return m_folder; },
                [this]( const wxString& aHash ) { m_restored.push_back( aHash ); } );

        // The list is made when the pane, on screen, is first refreshed: not while it is hidden.
        m_pane->RefreshHistory( wxEmptyString );
        EXPECT_TRUE( m_pane->GetChildren().IsEmpty() );

        m_frame->Show();
        m_pane->RefreshHistory( wxEmptyString );
        // This has to be fatal: GetFirst() gives null for an empty child list, and the next line
        // dereferences it.
        ASSERT_FALSE( m_pane->GetChildren().IsEmpty() );
        m_list = dynamic_cast<wxListCtrl*>( m_pane->GetChildren().GetFirst()->GetData() );
        ASSERT_NE( m_list, nullptr );
    }

    // Deleting the frame also destroys its children, so m_pane and m_list are borrowed pointers
    // and must not be deleted on their own.
    void TearDown() override { delete m_frame; }

    std::vector<wxString> column( int aCol ) const
    {
        std::vector<wxString> texts;

        for( int row = 0; row < m_list->GetItemCount(); ++row )
            texts.push_back( m_list->GetItemText( row, aCol ) );

        return texts;
    }

    // Builds an event to be passed straight to OnListMotion. aPos is in the list's own
    // coordinates, the same ones HitTest takes.
    wxMouseEvent motionAt( const wxPoint& aPos ) const
    {
        wxMouseEvent event( wxEVT_MOTION );
        event.SetPosition( aPos );
        event.SetEventObject( m_list );
        return event;
    }

    /// A point inside aRow as mouse events over the list give it (found by hit-testing, since
    /// the list may place its rows below a header).
    wxPoint pointInRow( long aRow ) const
    {
        // Scans downwards at x = 10, so the first hit is the top edge of the row. Two pixels are
        // added to step off that edge: a first hit at y = 24 gives (10, 26). aRow must be a real
        // row, since HitTest reports a miss as -1.
        for( int y = 0; y < 1000; ++y )
        {
            int flags = 0;

            if( m_list->HitTest( wxPoint( 10, y ), flags ) == aRow )
                return wxPoint( 10, y + 2 );
        }

        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and a dummy point returned.
        ADD_FAILURE() << "row " << aRow << " not found";
        return wxPoint( 10, 0 );
    }

    // Sets the row index directly instead of clicking, which lets a test pass rows the list does
    // not have, such as -1.
    void rightClick( long aRow )
    {
        wxListEvent event( wxEVT_LIST_ITEM_RIGHT_CLICK, m_list->GetId() );
        event.m_itemIndex = aRow;
        m_pane->OnRightClick( event );
    }

    wxFrame*              m_frame = nullptr;
    TEST_PANE*            m_pane = nullptr;
    wxListCtrl*           m_list = nullptr;
    wxString              m_folder;
    std::vector<wxString> m_restored;
};
} // namespace


TEST_F( GuiLocalHistoryPane, RowsShowTitleAgeAndKind )
{
    HISTORY_PROJECT project;
    // Read once, so that the ages of the commits and the expected full date share one reference
    // time.
    git_time_t      now = NowSeconds();

    enum KIND { PLAIN, GREY, BLUE };

    // The ages sit on both sides of the changes in wording: 90 minutes still counts in minutes
    // while 91 becomes "1 hours ago", and 1439 minutes (23 h 59 min) is cut to 23 hours while 1440
    // switches to the full date. The "Manual save" title shows that the words Autosave and Backup
    // do not colour a row from the middle of a title.
    struct CASE
    {
        std::string message;
        git_time_t  age;       // seconds before now; negative is in the future
        wxString    title;
        wxString    timeText;  // empty: the full local date and time
        KIND        kind;
    };

    // Oldest first; the list shows them newest first.
    const std::vector<CASE> cases = {
        { "Backup before restore\n\nkept files", 1440 * 60, wxS( "Backup before restore" ), wxEmptyString, BLUE },
        { "Saved schematic", 1439 * 60, wxS( "Saved schematic" ), wxS( "23 hours ago" ), PLAIN },
        { "Autosave of 3 files", 91 * 60, wxS( "Autosave of 3 files" ), wxS( "1 hours ago" ), GREY },
        { "Manual save after Autosave and Backup", 90 * 60, wxS( "Manual save after Autosave and Backup" ),
          wxS( "90 minutes ago" ), PLAIN },
        { "First line\nsecond line", 60, wxS( "First line" ), wxS( "1 minutes ago" ), PLAIN },
        { "Recent", 30, wxS( "Recent" ), wxS( "Moments ago" ), PLAIN },
        { "From a clock ahead", -3600, wxS( "From a clock ahead" ), wxS( "Moments ago" ), PLAIN },
    };

    for( const CASE& c : cases )
        project.AddCommit( c.message, now - c.age );

    m_folder = project.Path();
    LOG_CAPTURE log;
    m_pane->RefreshHistory( project.Path() );

    // The extra row is the "Initial snapshot" commit, checked as the last row below.
    ASSERT_EQ( m_list->GetItemCount(), static_cast<int>( cases.size() ) + 1 );

    for( size_t i = 0; i < cases.size(); ++i )
    {
        // Maps a row to its case in reverse: with seven cases, row 0 is cases[6] and row 6 is
        // cases[0].
        const CASE& c = cases[cases.size() - 1 - i];
        SCOPED_TRACE( c.message );
        long row = static_cast<long>( i );

        EXPECT_EQ( m_list->GetItemText( row, 0 ), c.title );

        wxString expectedTime = c.timeText;

        // The "%c" text depends on the locale, so it is computed here and not written into the
        // table.
        if( expectedTime.IsEmpty() )
            expectedTime = wxString::FromUTF8( LocalTimeText( now - c.age, "%c" ) );

        EXPECT_EQ( m_list->GetItemText( row, 1 ), expectedTime );

        wxColour colour = m_list->GetItemTextColour( row );

        switch( c.kind )
        {
        case GREY: EXPECT_EQ( colour, wxSystemSettings::GetColour( wxSYS_COLOUR_GRAYTEXT ) ); break;
        case BLUE: EXPECT_EQ( colour, wxColour( 80, 120, 200 ) ); break;
        // A plain row has no fixed colour to compare with, so it is only required to differ from
        // both special ones.
        case PLAIN:
            EXPECT_NE( colour, wxSystemSettings::GetColour( wxSYS_COLOUR_GRAYTEXT ) );
            EXPECT_NE( colour, wxColour( 80, 120, 200 ) );
            break;
        }
    }

    EXPECT_EQ( m_list->GetItemText( m_list->GetItemCount() - 1, 0 ), wxS( "Initial snapshot" ) );
    EXPECT_TRUE( log.Records().empty() );

    // A rebuild for a project without history empties the list, without a message.
    TEMP_DIR plain;
    m_pane->RefreshHistory( plain.Path() );
    EXPECT_EQ( m_list->GetItemCount(), 0 );
    EXPECT_TRUE( log.Records().empty() );
}


TEST_F( GuiLocalHistoryPane, TooltipShowsWholeMessageAndTime )
{
    HISTORY_PROJECT project;
    // Three days, one hour, two minutes and three seconds ago, so the hours, minutes and seconds
    // of the tooltip's time are put to the test as well.
    git_time_t      when = NowSeconds() - 3 * 86400 - 3723;

    project.AddCommit( "Moved parts\nand rerouted\n", when );   // ends with a line break
    project.AddCommit( "Renamed nets\n\nU1 and U2", when + 1 ); // does not
    m_pane->RefreshHistory( project.Path() );
    ASSERT_EQ( m_list->GetItemCount(), 3 );

    struct CASE
    {
        long     row;
        wxString tip;
        time_t   time;
    };

    // Both tips have exactly one blank line before the time, whether or not the commit message
    // already ended with a line break.
    const CASE cases[] = {
        { 0, wxS( "Renamed nets\n\nU1 and U2\n\n" ), when + 1 },
        { 1, wxS( "Moved parts\nand rerouted\n\n" ), when },
    };

    for( const CASE& c : cases )
    {
        wxMouseEvent event = motionAt( pointInRow( c.row ) );
        m_pane->OnListMotion( event );

        wxString expected = c.tip + wxString::FromUTF8( LocalTimeText( c.time, "%Y-%m-%dT%H:%M:%S" ) );
        EXPECT_EQ( m_list->GetToolTipText(), expected ) << "row " << c.row;
        // The handler must skip the event so that the list still gets its own mouse processing.
        EXPECT_TRUE( event.GetSkipped() );
    }

    // Below the last row there is no tooltip.
    wxRect last;
    // Three row heights below a point in the last row is certainly past it. The loop above left a
    // tooltip set, so a null one here shows that it was removed.
    m_list->GetItemRect( 2, last );
    wxMouseEvent below = motionAt( pointInRow( 2 ) + wxPoint( 0, 3 * last.height ) );
    m_pane->OnListMotion( below );
    EXPECT_EQ( m_list->GetToolTip(), nullptr );
}


TEST_F( GuiLocalHistoryPane, HiddenPaneKeepsItsRows )
{
    struct CASE
    {
        const char*                               name;
        std::function<void( wxFrame*, wxPanel* )> hide;
        std::function<void( wxFrame*, wxPanel* )> show;
    };

    // The two ways differ for the pane: hiding the frame leaves the pane's own shown flag set, so
    // a check of that flag alone would miss the second case.
    const CASE cases[] = {
        { "pane hidden", []( wxFrame*, wxPanel* p ) { p->Hide(); }, []( wxFrame*, wxPanel* p ) { p->Show(); } },
        { "frame hidden", []( wxFrame* f, wxPanel* ) { f->Hide(); }, []( wxFrame* f, wxPanel* ) { f->Show(); } },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        HISTORY_PROJECT project;
        project.AddCommit( "Saved board", NowSeconds() - 600 );
        m_folder = project.Path();

        // The timer is never started; it exists only because the event needs one to be built from.
        wxTimer      timer;
        wxTimerEvent tick( timer );
        m_pane->OnRefreshTimer( tick );
        ASSERT_EQ( column( 0 ), ( std::vector<wxString>{ wxS( "Saved board" ), wxS( "Initial snapshot" ) } ) );

        c.hide( m_frame, m_pane );
        project.AddCommit( "Saved again", NowSeconds() );
        // Both routes to a refresh, the timer and the direct call, must leave the rows alone while
        // the pane is off screen.
        m_pane->OnRefreshTimer( tick );
        m_pane->RefreshHistory( wxEmptyString );
        EXPECT_EQ( column( 0 ), ( std::vector<wxString>{ wxS( "Saved board" ), wxS( "Initial snapshot" ) } ) );

        c.show( m_frame, m_pane );
        m_pane->OnRefreshTimer( tick );
        EXPECT_EQ( column( 0 ), ( std::vector<wxString>{ wxS( "Saved again" ), wxS( "Saved board" ),
                                                         wxS( "Initial snapshot" ) } ) );
    }
}


TEST_F( GuiLocalHistoryPane, MenuRestoresTheCommitClicked )
{
    HISTORY_PROJECT project;
    wxString        saved = project.AddCommit( "Saved board", NowSeconds() - 600 );
    m_folder = project.Path();
    m_pane->RefreshHistory( m_folder );
    ASSERT_EQ( m_list->GetItemCount(), 2 );

    // Outside the rows: no menu.
    for( long row : { -1L, 2L, 10L } )
        rightClick( row );

    EXPECT_EQ( m_pane->m_menusShown, 0 );

    // The list is rebuilt while the menu is open; the clicked commit is still the one restored.
    m_pane->m_onMenu = [&]( wxMenu& aMenu )
    {
        // The new commit takes row 0 and pushes the clicked one to row 1, so looking the row up
        // again after the menu closes would restore the wrong commit.
        project.AddCommit( "Autosave while the menu was open", NowSeconds() );
        m_pane->RefreshHistory( m_folder );
        aMenu.SendEvent( aMenu.FindItemByPosition( 0 )->GetId() );
    };

    rightClick( 0 );

    EXPECT_EQ( m_pane->m_menusShown, 1 );
    EXPECT_EQ( m_pane->m_menuLabels, std::vector<wxString>{ wxS( "Restore Commit" ) } );
    EXPECT_EQ( m_restored, std::vector<wxString>{ saved } );
    EXPECT_EQ( m_list->GetItemText( 0, 0 ), wxS( "Autosave while the menu was open" ) );

    // Closing the menu without a choice restores nothing.
    m_pane->m_onMenu = nullptr;
    rightClick( 1 );
    EXPECT_EQ( m_restored.size(), 1u );
}



// Runs without the fixture, whose SetUp already shows the pane and makes the list.
TEST( GuiLocalHistoryPaneStart, ShowingThePaneMakesItsList )
{
    wxFrame* frame = new wxFrame( nullptr, wxID_ANY, wxS( "history" ), wxDefaultPosition, wxSize( 500, 400 ) );
    auto*    pane = new LOCAL_HISTORY_PANE(
            frame, [] { return wxString(); }, []( const wxString& ) {} );
    // The pane is hidden before the frame appears, so that the later Show() of the pane is what
    // creates the list.
    pane->Hide();
    frame->Show();
    EXPECT_TRUE( pane->GetChildren().IsEmpty() );

    // As the manager shows the pane (from its settings at start, or the toggle).
    pane->Show();
    ASSERT_FALSE( pane->GetChildren().IsEmpty() );
    EXPECT_NE( dynamic_cast<wxListCtrl*>( pane->GetChildren().GetFirst()->GetData() ), nullptr );

    delete frame;
}
