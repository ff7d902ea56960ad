// The paged dialog, its tree book and lazy pages, and the resettable page base.
#include <stdexcept>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <dialogs/paged_dialog.h>
#include <dialogs/resettable_panel.h>
#include <dialogs/wx_treebook.h>
#include <widgets/wx_infobar.h>

#include "assert_recorder.h"

namespace
{
/// A page that counts the dialog's calls and can refuse its values.
class COUNTING_PAGE : public RESETTABLE_PANEL
{
public:
    // An empty tooltip means that the page uses the one of the base class.
    explicit COUNTING_PAGE( wxWindow* aParent, const wxString& aTooltip = wxEmptyString ) :
            RESETTABLE_PANEL( aParent ),
            m_tooltip( aTooltip )
    {
        // The page owns this button. A test clicks it to see that events from inside a page still
        // travel upwards.
        m_button = new wxButton( this, wxID_ANY, wxS( "Act" ) );
    }

    bool TransferDataToWindow() override
    {
        m_toWindow++;
        return true;
    }

    // Counts the call even when the values are refused, so a test can tell a refusal from a page
    // that was not asked.
    bool TransferDataFromWindow() override
    {
        m_fromWindow++;
        return !m_refuse;
    }

    void ResetPanel() override { m_resets++; }

    // Lets one class stand both for pages that keep the default tooltip and for pages that replace
    // it.
    wxString GetResetTooltip() const override
    {
        return m_tooltip.IsEmpty() ? RESETTABLE_PANEL::GetResetTooltip() : m_tooltip;
    }

    wxButton* m_button;
    wxString  m_tooltip;
    int       m_toWindow = 0;
    int       m_fromWindow = 0;
    int       m_resets = 0;
    bool      m_refuse = false;
};


/// A plain page with one child, so that the dialog sees it as built.
wxPanel* plainPage( wxWindow* aParent )
{
    wxPanel* page = new wxPanel( aParent );
    new wxButton( page, wxID_ANY, wxS( "Plain" ) );
    return page;
}


/// A group header: an empty page.
wxPanel* groupPage( wxWindow* aParent )
{
    return new wxPanel( aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE );
}


/// A title of its own for each run of a test, so that the page memory of other tests and runs
/// stays apart.
wxString testTitle()
{
    // Static, so the number goes on counting when a test is repeated within one process: the same
    // test gets "#1" and later "#2", and does not find the page remembered by its earlier run.
    static int runs = 0;

    return wxString::Format( wxS( "%s #%d" ),
                             ::testing::UnitTest::GetInstance()->current_test_info()->name(), ++runs );
}


// Gives each test a host frame and one title. Dialogs made with the same suffix within a test
// share that title and so the remembered page, which the tests of page memory rely on.
class GuiPagedDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame( nullptr, wxID_ANY, wxS( "paged dialog host" ) );
        m_title = testTitle();
    }

    // Destroying the frame also destroys dialogs still parented to it, for instance when a failed
    // ASSERT returned before the test's own delete.
    void TearDown() override { delete m_frame; }

    /// A dialog titled after this run of the test (and aTitleSuffix).
    PAGED_DIALOG* makeDialog( const wxString& aTitleSuffix = wxEmptyString, bool aShowReset = true )
    {
        // The frame becomes the parent, but the tests delete the dialog themselves, because some
        // behaviour is only seen once it is destroyed.
        return new PAGED_DIALOG( m_frame, m_title + aTitleSuffix, aShowReset, false, wxEmptyString,
                                 wxSize( 700, 500 ) );
    }

    /// Pages: 0 "Common", 1 "Grids", 2 "A" [3 "Grids", 4 "Plugins", 5 "Colors"],
    /// 6 "B" [7 "Grids", 8 "Colors"], 9 "Plugins".
    static void addSampleTree( WX_TREEBOOK& aBook )
    {
        // The order of the calls makes the indices: AddSubPage hangs a page below the last
        // top-level page, and pages are numbered in the order of the tree. Adding or moving a page
        // here shifts the numbers that several tests expect.
        aBook.AddPage( plainPage( &aBook ), wxS( "Common" ) );
        aBook.AddPage( plainPage( &aBook ), wxS( "Grids" ) );
        aBook.AddPage( groupPage( &aBook ), wxS( "A" ) );
        aBook.AddSubPage( plainPage( &aBook ), wxS( "Grids" ) );
        aBook.AddSubPage( plainPage( &aBook ), wxS( "Plugins" ) );
        aBook.AddSubPage( plainPage( &aBook ), wxS( "Colors" ) );
        aBook.AddPage( groupPage( &aBook ), wxS( "B" ) );
        aBook.AddSubPage( plainPage( &aBook ), wxS( "Grids" ) );
        aBook.AddSubPage( plainPage( &aBook ), wxS( "Colors" ) );
        aBook.AddPage( plainPage( &aBook ), wxS( "Plugins" ) );
    }

    wxFrame* m_frame = nullptr;
    wxString m_title;
};


// Sends the key to the book as a char hook event. aSource stands for the window that the key was
// typed in, which the book can use to tell a text field from other windows.
void pressKey( WX_TREEBOOK& aBook, wxWindow* aSource, int aKeyCode, bool* aSkipped = nullptr )
{
    wxKeyEvent key( wxEVT_CHAR_HOOK );
    key.m_keyCode = aKeyCode;
    key.SetEventObject( aSource );
    aBook.GetEventHandler()->ProcessEvent( key );

    // Valid only after ProcessEvent. True means that the handler passed the key on, false that it
    // was used up or not skipped by anyone.
    if( aSkipped )
        *aSkipped = key.GetSkipped();
}
} // namespace


// Indices in this test: 0 "First", 1 "Resolved", 2 "Selected", 3 "Group", 4 "Sub", and later 5
// "Field". The three lazy pages share one factory, so the build counter shows how many of them
// exist.
TEST_F( GuiPagedDialog, LazyPageIsBuiltOnceWhenShownOrResolved )
{
    PAGED_DIALOG* dialog = makeDialog();
    WX_TREEBOOK&  book = *dialog->GetTreebook();
    int           builds = 0;
    COUNTING_PAGE* built = nullptr;

    auto factory = [&]( wxWindow* aParent ) -> wxWindow*
    {
        builds++;
        built = new COUNTING_PAGE( aParent );
        return built;
    };

    book.AddPage( plainPage( &book ), wxS( "First" ) );
    ASSERT_TRUE( book.AddLazyPage( factory, wxS( "Resolved" ) ) );
    ASSERT_TRUE( book.AddLazyPage( factory, wxS( "Selected" ) ) );
    book.AddPage( groupPage( &book ), wxS( "Group" ) );
    ASSERT_TRUE( book.AddLazySubPage( factory, wxS( "Sub" ) ) );

    // Adding lazy pages must not call the factory.
    EXPECT_EQ( builds, 0 );
    EXPECT_EQ( book.GetPageParent( 4 ), 3 );
    EXPECT_EQ( book.GetPageParent( 2 ), wxNOT_FOUND );

    // The slot holds a LAZY_PAGE from the start, and it stays there as the parent of the page
    // built later.
    LAZY_PAGE* placeholder = dynamic_cast<LAZY_PAGE*>( book.GetPage( 1 ) );
    ASSERT_NE( placeholder, nullptr );
    EXPECT_TRUE( placeholder->GetChildren().IsEmpty() );

    // Resolving builds the page inside the placeholder and loads it, once.
    wxWindow* page = book.ResolvePage( 1 );
    ASSERT_NE( page, nullptr );
    EXPECT_EQ( page, built );
    EXPECT_EQ( page->GetParent(), placeholder );
    // Values are loaded as part of building. The second ResolvePage below must return the same
    // window and leave the build count at 1.
    EXPECT_EQ( built->m_toWindow, 1 );
    EXPECT_EQ( book.ResolvePage( 1 ), page );
    EXPECT_EQ( builds, 1 );

    // Showing builds the page too.
    book.SetSelection( 2 );
    EXPECT_EQ( builds, 2 );
    EXPECT_FALSE( book.GetPage( 2 )->GetChildren().IsEmpty() );
    // Building page 2 must not build its neighbours: "Sub" is still an empty placeholder.
    EXPECT_TRUE( book.GetPage( 4 )->GetChildren().IsEmpty() );

    // A plain page resolves to itself.
    EXPECT_EQ( book.ResolvePage( 0 ), book.GetPage( 0 ) );

    // A page built in the dialog starts with its text fields selected.
    wxTextCtrl* field = nullptr;
    book.AddLazyPage(
            [&]( wxWindow* aParent ) -> wxWindow*
            {
                wxPanel* page = new wxPanel( aParent );
                field = new wxTextCtrl( page, wxID_ANY, wxS( "2.54" ) );
                return page;
            },
            wxS( "Field" ) );

    // The text "2.54" has four characters, so a full selection runs from 0 to 4. Both ends start
    // at -1 below, so a field left unread would not pass.
    book.ResolvePage( 5 );
    ASSERT_NE( field, nullptr );
    long from = -1;
    long to = -1;
    field->GetSelection( &from, &to );
    EXPECT_EQ( from, 0 );
    EXPECT_EQ( to, 4 );

    delete dialog;
}


// A factory may return null. The page then resolves to null but can still be selected, and its
// placeholder stays without children.
TEST_F( GuiPagedDialog, LazyPageWithoutContentsStaysEmpty )
{
    PAGED_DIALOG* dialog = makeDialog();
    WX_TREEBOOK&  book = *dialog->GetTreebook();
    int           calls = 0;

    book.AddPage( plainPage( &book ), wxS( "First" ) );
    book.AddLazyPage(
            [&]( wxWindow* ) -> wxWindow*
            {
                calls++;
                return nullptr;
            },
            wxS( "Nothing" ) );

    EXPECT_EQ( book.ResolvePage( 1 ), nullptr );
    book.SetSelection( 1 );
    EXPECT_EQ( book.GetSelection(), 1 );
    EXPECT_TRUE( book.GetPage( 1 )->GetChildren().IsEmpty() );
    // Only a lower bound, because the test does not settle whether an empty page is tried again
    // when it is shown.
    EXPECT_GE( calls, 1 );

    // A placeholder without a factory cannot be built.
    LAZY_PAGE* empty = new LAZY_PAGE( &book, PAGE_FACTORY() );
    // Calling an empty std::function throws std::bad_function_call, and Resolve lets that reach
    // its caller. The placeholder is a child of the book and is destroyed with the dialog.
    EXPECT_THROW( empty->Resolve(), std::bad_function_call );

    delete dialog;
}


TEST_F( GuiPagedDialog, ButtonsFollowTheConstructorArguments )
{
    struct CASE
    {
        bool     showReset;
        bool     showOpenFolder;
        wxString auxiliary;
    };

    const CASE cases[] = {
        { false, false, wxEmptyString },
        { true, false, wxEmptyString },
        { true, true, wxS( "Do & Go" ) },
        { false, true, wxEmptyString },
    };

    for( const CASE& c : cases )
    {
        // On the stack, so each dialog is gone before the next case and before TearDown deletes
        // the frame.
        PAGED_DIALOG dialog( m_frame, m_title, c.showReset, c.showOpenFolder, c.auxiliary, wxSize( 500, 400 ) );
        std::vector<wxString> labels;

        // Only direct children count, so buttons inside a page would not be listed.
        for( wxWindow* child : dialog.GetChildren() )
        {
            if( wxButton* button = dynamic_cast<wxButton*>( child ) )
                labels.push_back( button->GetLabel() );
        }

        auto has = [&]( const wxString& aLabel )
        {
            // Compares the label as it was set, with its ampersand, so "Do & Go" must be found in
            // exactly this form.
            return std::find( labels.begin(), labels.end(), aLabel ) != labels.end();
        };

        EXPECT_EQ( has( wxS( "Reset to Defaults" ) ), c.showReset );
        EXPECT_EQ( has( wxS( "Open Preferences Directory" ) ), c.showOpenFolder );
        // For an empty auxiliary text this asks that no button has an empty label, so a blank
        // button would be noticed.
        EXPECT_EQ( has( c.auxiliary ), !c.auxiliary.IsEmpty() );
        EXPECT_NE( dialog.FindWindow( wxID_OK ), nullptr );
        EXPECT_NE( dialog.FindWindow( wxID_CANCEL ), nullptr );
        // OK and Cancel make 2, and each flag adds 0 or 1 as a bool. The third case, with all
        // options on, gives 2 + 1 + 1 + 1 = 5.
        EXPECT_EQ( labels.size(), 2u + c.showReset + c.showOpenFolder + !c.auxiliary.IsEmpty() );
    }
}


TEST_F( GuiPagedDialog, OpensOnTheRememberedPage )
{
    // A page caption, the caption of its group or nothing, and the index that must be selected
    // after opening in the sample tree.
    struct CASE
    {
        wxString page;
        wxString parent;
        int      expected;
    };

    // A remembered parent passes over pages without that parent, top-level ones included. Without
    // one, a top-level page of the caption comes before group pages of the same caption.
    const CASE cases[] = {
        { wxEmptyString, wxEmptyString, 0 },
        { wxS( "Grids" ), wxEmptyString, 1 },
        { wxS( "Grids" ), wxS( "A" ), 3 },
        { wxS( "Grids" ), wxS( "B" ), 7 },
        { wxS( "Colors" ), wxEmptyString, 5 },
        { wxS( "Colors" ), wxS( "B" ), 8 },
        { wxS( "Plugins" ), wxEmptyString, 9 },
        { wxS( "Plugins" ), wxS( "A" ), 4 },
        { wxS( "Plugins" ), wxS( "B" ), 0 },
        { wxS( "Grids" ), wxS( "Missing" ), 0 },
        { wxS( "Missing" ), wxEmptyString, 0 },
        { wxS( "grids" ), wxEmptyString, 0 },
    };

    int n = 0;

    // Some results to compare with the tree: "Plugins" alone gives 9 although 4 comes earlier,
    // since 9 is top-level; "Colors" alone gives 5, the first group page of that name; "Plugins"
    // in "B" gives 0, as B has no such page. "grids" gives 0 because captions are matched by case.
    for( const CASE& c : cases )
    {
        SCOPED_TRACE( ( c.page + wxS( " in " ) + c.parent ).ToStdString() );

        // The number makes a new title for each case. With a shared title, the page stored when
        // the previous dialog was deleted could decide where the next one opens.
        PAGED_DIALOG* dialog = makeDialog( wxString::Format( wxS( " %d" ), n++ ) );
        addSampleTree( *dialog->GetTreebook() );

        // The first case sets nothing, and so covers a dialog that has no page to go back to.
        if( !c.page.IsEmpty() )
            dialog->SetInitialPage( c.page, c.parent );

        // The pages must be added and the start page set before this call, after which the
        // selection is read.
        ASSERT_TRUE( dialog->TransferDataToWindow() );
        EXPECT_EQ( dialog->GetTreebook()->GetSelection(), c.expected );
        delete dialog;
    }
}


TEST_F( GuiPagedDialog, RemembersThePageShownLastPerTitle )
{
    // Opens a dialog with the sample tree up to the point where its start page is chosen. The
    // caller has to delete it, and that deletion is what records the page.
    auto open = [&]( const wxString& aSuffix )
    {
        PAGED_DIALOG* dialog = makeDialog( aSuffix );
        addSampleTree( *dialog->GetTreebook() );
        EXPECT_TRUE( dialog->TransferDataToWindow() );
        return dialog;
    };

    PAGED_DIALOG* first = open( wxEmptyString );
    EXPECT_EQ( first->GetTreebook()->GetSelection(), 0 );
    // Page 7 is "Grids" below "B". Two other pages have that caption, so coming back to 7 needs
    // the parent as well.
    first->GetTreebook()->SetSelection( 7 );
    delete first;

    PAGED_DIALOG* same = open( wxEmptyString );
    // Open at the same time under another title, and still starts at page 0: the memory goes by
    // title.
    PAGED_DIALOG* other = open( wxS( " other" ) );
    EXPECT_EQ( same->GetTreebook()->GetSelection(), 7 );
    EXPECT_EQ( other->GetTreebook()->GetSelection(), 0 );
    delete other;

    // Closing records the page on show, over a start page set meanwhile.
    same->SetInitialPage( wxS( "Plugins" ), wxS( "A" ) );
    delete same;

    PAGED_DIALOG* third = open( wxEmptyString );
    EXPECT_EQ( third->GetTreebook()->GetSelection(), 7 );
    // Page 9 is the top-level "Plugins", which shares its caption with page 4 below "A".
    third->GetTreebook()->SetSelection( 9 );
    delete third;

    // A top-level page comes back as itself, not as an earlier group page of its caption.
    PAGED_DIALOG* fourth = open( wxEmptyString );
    EXPECT_EQ( fourth->GetTreebook()->GetSelection(), 9 );
    delete fourth;
}


// Covers the three outcomes of leaving a page: its values are accepted and the page changes, they
// are refused and the selection stays, or there is no window to ask.
TEST_F( GuiPagedDialog, LeavingAPageStoresItsValuesOrKeepsIt )
{
    PAGED_DIALOG* dialog = makeDialog();
    WX_TREEBOOK&  book = *dialog->GetTreebook();

    COUNTING_PAGE* first = new COUNTING_PAGE( &book );
    COUNTING_PAGE* second = new COUNTING_PAGE( &book );
    book.AddPage( first, wxS( "First" ) );
    book.AddPage( second, wxS( "Second" ) );
    // A slot without a window, used at the end to leave a page that cannot be asked for its
    // values.
    book.AddPage( nullptr, wxS( "Empty" ) );
    ASSERT_TRUE( dialog->TransferDataToWindow() );
    ASSERT_EQ( book.GetSelection(), 0 );

    book.SetSelection( 1 );
    EXPECT_EQ( book.GetSelection(), 1 );
    // Leaving the page asked it for its values exactly once.
    EXPECT_EQ( first->m_fromWindow, 1 );

    second->m_refuse = true;
    // The page is asked and refuses, so the change is vetoed and the selection remains at 1.
    book.SetSelection( 0 );
    EXPECT_EQ( book.GetSelection(), 1 );
    EXPECT_EQ( second->m_fromWindow, 1 );

    // Once the page accepts again, it can be left; a refusal does not hold it for good.
    second->m_refuse = false;
    book.SetSelection( 2 );
    EXPECT_EQ( book.GetSelection(), 2 );

    // Leaving a slot without a window is reported and allowed.
    ASSERT_RECORDER recorder;
    // The recorder is created before this change so that it catches the assertion raised on the
    // way. The change itself must still go through.
    book.SetSelection( 0 );
    EXPECT_EQ( book.GetSelection(), 0 );
    EXPECT_TRUE( recorder.Has( wxS( "onPageChanging" ), wxS( "page" ) ) ) << recorder.Describe();

    delete dialog;
}


// Accepting must ask the pages that exist without building the rest, as building them would create
// pages whose values nobody has seen.
TEST_F( GuiPagedDialog, AcceptingTransfersOnlyPagesThatWereBuilt )
{
    PAGED_DIALOG*  dialog = makeDialog();
    WX_TREEBOOK&   book = *dialog->GetTreebook();
    int            builds = 0;
    COUNTING_PAGE* visited = nullptr;

    auto factory = [&]( wxWindow* aParent ) -> wxWindow*
    {
        builds++;
        visited = new COUNTING_PAGE( aParent );
        return visited;
    };

    book.AddPage( plainPage( &book ), wxS( "First" ) );
    book.AddLazyPage( factory, wxS( "Visited" ) );
    book.AddLazyPage( factory, wxS( "Never shown" ) );
    ASSERT_TRUE( dialog->TransferDataToWindow() );

    // Showing page 1 builds it; page 2 remains a placeholder for the whole test.
    book.SetSelection( 1 );
    ASSERT_EQ( builds, 1 );

    EXPECT_TRUE( dialog->TransferDataFromWindow() );
    // Still 1, so accepting did not run the factory for the page that was never shown.
    EXPECT_EQ( builds, 1 );
    // The page was on show and had not been left before, so this one call comes from accepting the
    // dialog.
    EXPECT_EQ( visited->m_fromWindow, 1 );

    // One built page that refuses makes the whole transfer fail, which is the result a caller
    // needs to keep the dialog open.
    visited->m_refuse = true;
    EXPECT_FALSE( dialog->TransferDataFromWindow() );

    delete dialog;
}


TEST_F( GuiPagedDialog, ExpandedGroupHandsSelectionToItsFirstPage )
{
    PAGED_DIALOG* dialog = makeDialog();
    WX_TREEBOOK&  book = *dialog->GetTreebook();

    addSampleTree( book );
    ASSERT_TRUE( dialog->TransferDataToWindow() );

    // With the group open, selecting its header at 2 moves on to 3, its first page.
    book.ExpandNode( 2, true );
    book.SetSelection( 2 );
    EXPECT_EQ( book.GetSelection(), 3 );

    // With the group closed, its header keeps the selection. Moving on to a page inside would work
    // against the closed node.
    book.ExpandNode( 6, false );
    book.SetSelection( 6 );
    EXPECT_EQ( book.GetSelection(), 6 );

    delete dialog;
}


// Page 0 uses the default tooltip, page 1 its own, page 2 cannot be reset, and page 3 is built
// only when it is shown.
TEST_F( GuiPagedDialog, ResetButtonFollowsTheSelectedPage )
{
    PAGED_DIALOG* dialog = makeDialog();
    WX_TREEBOOK&  book = *dialog->GetTreebook();

    COUNTING_PAGE* origins = new COUNTING_PAGE( &book );
    COUNTING_PAGE* custom = new COUNTING_PAGE( &book, wxS( "Reset every key" ) );
    // Set by the factory below, so it stays null until page 3 is selected in the loop.
    COUNTING_PAGE* lazy = nullptr;

    book.AddPage( origins, wxS( "Origins & Axes" ) );
    book.AddPage( custom, wxS( "Hotkeys" ) );
    book.AddPage( plainPage( &book ), wxS( "Packages" ) );
    book.AddLazyPage(
            [&]( wxWindow* aParent ) -> wxWindow*
            {
                lazy = new COUNTING_PAGE( aParent );
                return lazy;
            },
            wxS( "Lazy" ) );
    ASSERT_TRUE( dialog->TransferDataToWindow() );

    wxButton* reset = nullptr;

    // Finds the reset button by elimination. makeDialog asks for no folder or auxiliary button, so
    // one button besides OK and Cancel is left, and the "Act" buttons are not reached because they
    // are children of their pages.
    for( wxWindow* child : dialog->GetChildren() )
    {
        wxButton* button = dynamic_cast<wxButton*>( child );

        if( button && button->GetId() != wxID_OK && button->GetId() != wxID_CANCEL )
            reset = button;
    }

    ASSERT_NE( reset, nullptr );

    // label is the raw text, where a literal ampersand is doubled; shownLabel is what GetLabelText
    // gives after mnemonics are removed.
    struct CASE
    {
        int      page;
        wxString label;
        wxString shownLabel;
        wxString tooltip;
        bool     enabled;
    };

    // "Origins & Axes" has to become "Origins && Axes" in the label, or wxWidgets would take the
    // ampersand as a mnemonic mark. The plain page brings back the general label, an empty tooltip
    // and a disabled button.
    const CASE cases[] = {
        { 0, wxS( "Reset Origins && Axes to Defaults" ), wxS( "Reset Origins & Axes to Defaults" ),
          wxS( "Reset all settings on this page to their default" ), true },
        { 1, wxS( "Reset Hotkeys to Defaults" ), wxS( "Reset Hotkeys to Defaults" ), wxS( "Reset every key" ), true },
        { 2, wxS( "Reset to Defaults" ), wxS( "Reset to Defaults" ), wxEmptyString, false },
        { 3, wxS( "Reset Lazy to Defaults" ), wxS( "Reset Lazy to Defaults" ),
          wxS( "Reset all settings on this page to their default" ), true },
    };

    // The order matters: page 2 disables the button and page 3 must enable it again. Page 3 also
    // shows that the button looks at the page built inside the placeholder and not at the
    // placeholder itself.
    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.page );
        book.SetSelection( c.page );

        EXPECT_EQ( reset->GetLabel(), c.label );
        EXPECT_EQ( reset->GetLabelText(), c.shownLabel );
        EXPECT_EQ( reset->GetToolTipText(), c.tooltip );
        EXPECT_EQ( reset->IsEnabled(), c.enabled );
    }

    // The button resets the page on show, and nothing else.
    book.SetSelection( 1 );
    // A click made by hand and sent to the button's handlers; it takes the same path as a real one
    // without needing the mouse.
    wxCommandEvent click( wxEVT_BUTTON, reset->GetId() );
    click.SetEventObject( reset );
    reset->GetEventHandler()->ProcessEvent( click );

    EXPECT_EQ( custom->m_resets, 1 );
    EXPECT_EQ( origins->m_resets, 0 );
    // The loop has shown page 3 by now, so the page exists and its counter can be read.
    ASSERT_NE( lazy, nullptr );
    EXPECT_EQ( lazy->m_resets, 0 );

    // The page's own buttons still reach their handlers above the page.
    int pageClicks = 0;
    // Bound on the dialog and only for this button's id. Command events travel up through the
    // parents, so the click must pass the page and the book to get here.
    dialog->Bind( wxEVT_BUTTON, [&]( wxCommandEvent& ) { pageClicks++; }, custom->m_button->GetId() );
    wxCommandEvent pageClick( wxEVT_BUTTON, custom->m_button->GetId() );
    pageClick.SetEventObject( custom->m_button );
    custom->m_button->GetEventHandler()->ProcessEvent( pageClick );

    EXPECT_EQ( pageClicks, 1 );
    // Still 1 from the earlier click: a button inside the page must not be taken for the reset
    // button.
    EXPECT_EQ( custom->m_resets, 1 );

    delete dialog;
}


TEST_F( GuiPagedDialog, DialogWithoutResetButtonStillChangesPages )
{
    // The second argument leaves the reset button out.
    PAGED_DIALOG* dialog = makeDialog( wxEmptyString, false );
    WX_TREEBOOK&  book = *dialog->GetTreebook();

    // Both pages can be reset, so a page change that went on to update the button would have none
    // to update. The change must work all the same.
    book.AddPage( new COUNTING_PAGE( &book ), wxS( "First" ) );
    book.AddPage( new COUNTING_PAGE( &book ), wxS( "Second" ) );
    ASSERT_TRUE( dialog->TransferDataToWindow() );

    book.SetSelection( 1 );
    EXPECT_EQ( book.GetSelection(), 1 );

    delete dialog;
}


// The dialog's minimum size follows its pages but is held between a lower and an upper limit.
TEST_F( GuiPagedDialog, MinimumSizeIsKeptWithinBounds )
{
    struct CASE
    {
        wxSize pageMinimum;
        wxSize dialogMinimum;
    };

    // A page of 10 x 10 is raised to 600 x 500, and one of 2000 x 1200 is cut to 1500 x 900, each
    // direction on its own limit.
    const CASE cases[] = {
        { wxSize( 10, 10 ), wxSize( 600, 500 ) },
        { wxSize( 2000, 1200 ), wxSize( 1500, 900 ) },
    };

    for( const CASE& c : cases )
    {
        // Starts at 300 x 200, smaller than both expected minimums, so the size checks pass only
        // if the dialog has grown.
        PAGED_DIALOG dialog( m_frame, m_title, false, false, wxEmptyString, wxSize( 300, 200 ) );
        WX_TREEBOOK& book = *dialog.GetTreebook();

        book.AddPage( plainPage( &book ), wxS( "A" ) );

        wxPanel* sized = plainPage( &book );
        // Set before the page is added, so the book knows the wish from the start.
        sized->SetMinSize( c.pageMinimum );
        book.AddPage( sized, wxS( "B" ) );
        ASSERT_TRUE( dialog.TransferDataToWindow() );

        book.SetSelection( 1 );

        EXPECT_EQ( dialog.GetMinSize(), c.dialogMinimum );
        // Only a lower bound, since the dialog may be larger than its minimum.
        EXPECT_GE( dialog.GetSize().x, c.dialogMinimum.x );
        EXPECT_GE( dialog.GetSize().y, c.dialogMinimum.y );
    }
}


TEST_F( GuiPagedDialog, ArrowKeysWalkThePages )
{
    PAGED_DIALOG* dialog = makeDialog();
    WX_TREEBOOK&  book = *dialog->GetTreebook();

    book.AddPage( plainPage( &book ), wxS( "First" ) );
    book.AddLazyPage( []( wxWindow* aParent ) -> wxWindow* { return plainPage( aParent ); }, wxS( "Lazy" ) );
    book.AddPage( plainPage( &book ), wxS( "Third" ) );
    ASSERT_TRUE( dialog->TransferDataToWindow() );
    ASSERT_EQ( book.GetSelection(), 0 );

    // The page itself is the source of the keys, not a text field, so the book may take the
    // arrows.
    wxWindow* source = book.GetPage( 0 );
    bool      skipped = true;

    // One key, the selection after it, and whether the key was passed on. The steps depend on each
    // other, as each starts from the selection that the last one left.
    struct STEP
    {
        int  key;
        int  selection;
        bool skipped;
    };

    // Up passes over the lazy page while it was never shown, and stops at the first page; Down
    // stops at the last page; other keys go on.
    const STEP steps[] = {
        { WXK_UP, 0, false },
        { WXK_UP, 0, false },
        { WXK_DOWN, 1, false },
        { WXK_DOWN, 2, false },
        { WXK_DOWN, 2, false },
        { WXK_UP, 1, false },
        { 'A', 1, true },
    };

    // Goes from 0 to 2 directly, so the lazy page 1 is not built. The first Up therefore leads
    // from 2 to 0; the first Down shows and builds page 1, and so the last Up stops there instead
    // of passing over it.
    book.SetSelection( 2 );
    ASSERT_TRUE( book.GetPage( 1 )->GetChildren().IsEmpty() );

    for( const STEP& step : steps )
    {
        pressKey( book, source, step.key, &skipped );
        EXPECT_EQ( book.GetSelection(), step.selection );
        EXPECT_EQ( skipped, step.skipped );
    }

    // Keys typed into a text field are the field's.
    wxTextCtrl* text = new wxTextCtrl( book.GetPage( 0 ), wxID_ANY );
    // Down from page 1 would lead to page 2. Since the source is a text field, the selection stays
    // at 1 and the key is passed on to the field.
    pressKey( book, text, WXK_DOWN, &skipped );
    EXPECT_TRUE( skipped );
    EXPECT_EQ( book.GetSelection(), 1 );

    delete dialog;
}


TEST_F( GuiPagedDialog, PageErrorShowsMessageAndPointsAtControl )
{
    PAGED_DIALOG* dialog = makeDialog();
    WX_TREEBOOK&  book = *dialog->GetTreebook();
    wxPanel*      page = plainPage( &book );

    // Five characters, so a complete selection runs from 0 to 5.
    wxTextCtrl*       text = new wxTextCtrl( page, wxID_ANY, wxS( "12 mm" ) );
    wxStyledTextCtrl* styled = new wxStyledTextCtrl( page, wxID_ANY );
    wxGrid*           grid = new wxGrid( page, wxID_ANY, wxDefaultPosition, wxSize( 500, 300 ) );

    // Three lines, so that the error can point at a line that is neither the first nor the last.
    styled->SetText( wxS( "first line\nsecond line\nthird" ) );
    grid->CreateGrid( 5, 4 );

    book.AddPage( page, wxS( "Page" ) );

    // A grid edits only cells that it shows.
    dialog->Show();

    // Without a control only the message is shown. The spaces at its end are trimmed.
    dialog->ReportPageError( wxS( "Value out of range  " ), page, nullptr );
    EXPECT_EQ( dialog->GetInfoBar()->GetMessage(), wxS( "Value out of range" ) );
    EXPECT_EQ( dialog->GetInfoBar()->GetAutoHideTime(), 10000 );

    dialog->ReportPageError( wxS( "Bad text" ), page, text );
    long from = 0;
    long to = 0;
    text->GetSelection( &from, &to );
    EXPECT_EQ( from, 0 );
    EXPECT_EQ( to, 5 );

    dialog->ReportPageError( wxS( "Bad line" ), page, styled, 2, 4 );
    EXPECT_EQ( styled->GetCurrentPos(), styled->PositionFromLine( 1 ) + 3 );

    // For a grid the row and column count from 0, unlike the text position above: 3 and 2 are the
    // cursor's own coordinates.
    dialog->ReportPageError( wxS( "Bad cell" ), page, grid, 3, 2 );
    EXPECT_EQ( grid->GetGridCursorRow(), 3 );
    EXPECT_EQ( grid->GetGridCursorCol(), 2 );
    EXPECT_TRUE( grid->IsCellEditControlEnabled() );
    // Closes the cell editor that the report has opened, so the dialog is not destroyed in the
    // middle of an edit.
    grid->DisableCellEditControl();

    EXPECT_EQ( book.GetSelection(), 0 );

    delete dialog;
}


TEST_F( GuiPagedDialog, FindsTheDialogAboveAWindow )
{
    PAGED_DIALOG* dialog = makeDialog();
    WX_TREEBOOK&  book = *dialog->GetTreebook();
    wxPanel*      page = plainPage( &book );
    wxButton*     deep = new wxButton( page, wxID_ANY, wxS( "deep" ) );

    book.AddPage( page, wxS( "Page" ) );

    // The button lies two levels below the book's parent, so the search has to climb through the
    // page and the book.
    EXPECT_EQ( PAGED_DIALOG::GetDialog( deep ), dialog );
    // A dialog counts as being above itself.
    EXPECT_EQ( PAGED_DIALOG::GetDialog( dialog ), dialog );
    // The frame is the dialog's parent. The search goes upwards only, so it does not find a dialog
    // among the children, and null likewise gives null.
    EXPECT_EQ( PAGED_DIALOG::GetDialog( m_frame ), nullptr );
    EXPECT_EQ( PAGED_DIALOG::GetDialog( nullptr ), nullptr );

    delete dialog;
}
