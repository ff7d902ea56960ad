/*
 * Checks the view that joins the package tiles, the filter, the version grid and the details pane.
 * Tests hand it packages through SetData(), act on it through PANEL_PACKAGES_VIEW_TEST_ACCESS and
 * read the resulting requests from m_requests. The view sends requests but does not carry them
 * out, so tests play the dialog's part by calling UpdatePackageState(). The bell is replaced by a
 * counter, which makes a click that leads nowhere visible to a test.
 */
#include <gtest/gtest.h>

#include <common_settings.h>
#include <launch_external.h>
#include <pgm_base.h>
#include <modal_capture.h>

#include "../log_capture.h"
#include "pcm_view_fixture.h"

using namespace pcm_test;

namespace
{
class GuiPcmView : public VIEW_FIXTURE
{
protected:
    // SetBell() hands back the previous bell, which is kept for TearDown(). The new one captures
    // this, so it must not stay installed after the fixture is gone.
    void SetUp() override
    {
        VIEW_FIXTURE::SetUp();
        m_oldBell = PANEL_PACKAGES_VIEW::SetBell( [this]() { ++m_bells; } );
    }

    void TearDown() override
    {
        PANEL_PACKAGES_VIEW::SetBell( m_oldBell );
        VIEW_FIXTURE::TearDown();
    }

    // With aWithVersion false the package has an empty version list, the kind of package the view
    // must never show.
    PCM_PACKAGE named( const wxString& aId, const wxString& aName, bool aWithVersion = true )
    {
        std::vector<PCM_PACKAGE_VERSION> versions;

        if( aWithVersion )
            versions.push_back( MakeVersion( wxS( "1.0" ), true ) );

        return MakePackage( aId, versions, aName );
    }

    int                   m_bells = 0;
    std::function<void()> m_oldBell;
};


std::vector<wxString> Ids( std::initializer_list<const wchar_t*> aIds )
{
    return std::vector<wxString>( aIds.begin(), aIds.end() );
}
} // namespace


// Below three characters the filter is ignored and packages keep their input order; from three on,
// packages that do not match drop out and the rest are ordered by rank.
TEST_F( GuiPcmView, FilterRanksOnlyFromThreeCharacters )
{
    PANEL_PACKAGES_VIEW*            view = MakeView();
    PANEL_PACKAGES_VIEW_TEST_ACCESS access( *view );

    view->SetData( { Data( named( wxS( "p.one" ), wxS( "Cup" ) ) ),
                     Data( named( wxS( "p.empty" ), wxS( "Cup holder" ), false ) ),
                     Data( named( wxS( "p.two" ), wxS( "Mug" ) ) ),
                     Data( named( wxS( "p.three" ), wxS( "Cup and mug" ) ) ) } );

    struct CASE
    {
        wxString              filter;
        std::vector<wxString> shown;
    };

    // Trailing blanks are cut before the length is measured, so "zz" with blanks behind it is
    // still two characters, while "  m" counts as three and does filter. For "cup mug" the package
    // matching both words comes first, and the two that match one word each follow in input order.
    const CASE cases[] = {
        { wxS( "" ), Ids( { L"p.one", L"p.two", L"p.three" } ) },
        { wxS( "zz" ), Ids( { L"p.one", L"p.two", L"p.three" } ) },          // too short to rank
        { wxS( "zz   " ), Ids( { L"p.one", L"p.two", L"p.three" } ) },       // trailing blanks go
        { wxS( "mug" ), Ids( { L"p.two", L"p.three" } ) },                   // equal ranks, input order
        { wxS( "  m" ), Ids( { L"p.two", L"p.three" } ) },                   // leading blanks count
        { wxS( "cup mug" ), Ids( { L"p.three", L"p.one", L"p.two" } ) },
        { wxS( "holder" ), {} },                                               // versionless never shows
        { wxS( "nothing" ), {} },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.filter.utf8_string() );
        access.SetFilter( c.filter );
        EXPECT_EQ( access.Shown(), c.shown );
        // The first tile shown is selected after each filter change. With none shown the selection
        // is empty, the page is hidden and the grid has no rows; otherwise it has one, as these
        // packages have one version each.
        EXPECT_EQ( access.Selected(), c.shown.empty() ? wxString() : c.shown.front() );
        EXPECT_EQ( access.PageShown(), !c.shown.empty() );
        EXPECT_EQ( access.Grid()->GetNumberRows(), c.shown.empty() ? 0 : 1 );
    }
}


// The first entry with an identifier wins and later ones are dropped whole. The name "Second" is
// therefore not kept anywhere the filter could find it.
TEST_F( GuiPcmView, RepeatedIdentifierGivesOneTile )
{
    PANEL_PACKAGES_VIEW*            view = MakeView();
    PANEL_PACKAGES_VIEW_TEST_ACCESS access( *view );

    view->SetData( { Data( named( wxS( "p.one" ), wxS( "First" ) ) ), Data( named( wxS( "p.two" ), wxS( "Two" ) ) ),
                     Data( named( wxS( "p.one" ), wxS( "Second" ) ) ) } );

    EXPECT_EQ( access.Shown(), Ids( { L"p.one", L"p.two" } ) );
    EXPECT_EQ( access.TileWindows(), 2u );
    EXPECT_EQ( access.Tile( wxS( "p.one" ) )->GetPackageData().package.name, wxS( "First" ) );

    access.SetFilter( wxS( "second" ) );
    EXPECT_TRUE( access.Shown().empty() );
    EXPECT_EQ( access.Selected(), wxString() );

    view->ClearPackages();
    EXPECT_EQ( access.TileWindows(), 0u );
}


// The button takes in updates that are neither pinned nor pending. It starts out enabled before
// any data arrives, and a click then sends nothing.
TEST_F( GuiPcmView, UpdateAll )
{
    WriteInstalled( { Installed( Package( "p.pinned" ), "1.0", "", true ), Installed( Package( "p.plain" ), "1.0", "" ),
                      Installed( Package( "p.one" ), "1.0", "" ), Installed( Package( "p.two" ), "1.0", "" ) } );

    PANEL_PACKAGES_VIEW*            view = MakeView();
    PANEL_PACKAGES_VIEW_TEST_ACCESS access( *view );

    EXPECT_TRUE( access.UpdateAll()->IsEnabled() ) << "enabled after construction";
    PANEL_PACKAGES_VIEW_TEST_ACCESS::Click( access.UpdateAll() );
    EXPECT_TRUE( m_requests.empty() );

    view->SetData( { Data( named( wxS( "p.pinned" ), wxS( "A" ) ), PCM_STATE_UPDATE_AVAILABLE, true, wxS( "1.0" ),
                           wxS( "2.0" ) ),
                     Data( named( wxS( "p.plain" ), wxS( "B" ) ), PCM_STATE_INSTALLED ) } );
    EXPECT_FALSE( access.UpdateAll()->IsEnabled() ) << "only pinned updates";

    view->SetData( { Data( named( wxS( "p.pinned" ), wxS( "A" ) ), PCM_STATE_UPDATE_AVAILABLE, true, wxS( "1.0" ),
                           wxS( "2.0" ) ),
                     Data( named( wxS( "p.one" ), wxS( "B" ) ), PCM_STATE_UPDATE_AVAILABLE, false, wxS( "1.0" ),
                           wxS( "1.1" ) ),
                     Data( named( wxS( "p.two" ), wxS( "C" ) ), PCM_STATE_UPDATE_AVAILABLE, false, wxS( "1.0" ),
                           wxS( "1.2" ) ) } );
    ASSERT_TRUE( access.UpdateAll()->IsEnabled() );

    PANEL_PACKAGES_VIEW_TEST_ACCESS::Click( access.UpdateAll() );

    // Sorted by identifier, so the check does not depend on the order in which the view sends its
    // requests.
    std::vector<VIEW_REQUEST> sent = m_requests;
    std::sort( sent.begin(), sent.end(), []( const auto& a, const auto& b ) { return a.id < b.id; } );
    std::vector<VIEW_REQUEST> expected = { { wxS( "p.one" ), PCM_ACTION_UPDATE, wxS( "1.1" ) },
                                           { wxS( "p.two" ), PCM_ACTION_UPDATE, wxS( "1.2" ) } };
    EXPECT_EQ( sent, expected );

    // The dialog answers with the pending state; pinning the last one leaves nothing to update.
    view->UpdatePackageState( wxS( "p.one" ), PCM_STATE_PENDING_UPDATE, false );
    // With p.one pending, p.two can still be updated and keeps the button enabled. Pinning p.two
    // takes away the last candidate, and a state for an identifier the view does not hold must not
    // bring the button back.
    EXPECT_TRUE( access.UpdateAll()->IsEnabled() );
    view->UpdatePackageState( wxS( "p.two" ), PCM_STATE_UPDATE_AVAILABLE, true );
    EXPECT_FALSE( access.UpdateAll()->IsEnabled() );
    view->UpdatePackageState( wxS( "p.unknown" ), PCM_STATE_UPDATE_AVAILABLE, false );
    EXPECT_FALSE( access.UpdateAll()->IsEnabled() );
}


// The position travels through the common settings: a view reads it when its splitter first goes
// idle and writes it back when it is destroyed.
TEST_F( GuiPcmView, SashIsRestoredAfterReopening )
{
    COMMON_SETTINGS* settings = Pgm().GetCommonSettings();
    settings->m_PackageManager.sash_pos = 420;

    PANEL_PACKAGES_VIEW* view = MakeView();
    m_frame->Show();
    // The stored position takes effect in the splitter's idle handling, so the test triggers that
    // before it reads the sash.
    PANEL_PACKAGES_VIEW_TEST_ACCESS( *view ).SplitterIdle();
    EXPECT_EQ( PANEL_PACKAGES_VIEW_TEST_ACCESS( *view ).Splitter()->GetSashPosition(), 420 );

    PANEL_PACKAGES_VIEW_TEST_ACCESS( *view ).Splitter()->SetSashPosition( 500 );
    view->Destroy();
    // Read directly after Destroy(), so the position has to be saved by the time that call
    // returns.
    EXPECT_EQ( settings->m_PackageManager.sash_pos, 500 );

    view = MakeView();
    PANEL_PACKAGES_VIEW_TEST_ACCESS( *view ).SplitterIdle();
    EXPECT_EQ( PANEL_PACKAGES_VIEW_TEST_ACCESS( *view ).Splitter()->GetSashPosition(), 500 );
}


// Compares the whole page as text, so any change of markup, escaping or order shows up here.
TEST_F( GuiPcmView, DetailsPageIsGoldenAndEscaped )
{
    PCM_PACKAGE package = MakePackage( wxS( "com.x<y" ), { MakeVersion( wxS( "1" ), true ) },
                                       wxS( "Tool <b>" ) );
    package.license = wxS( "MIT & co" );
    package.tags = { "a", "b<" };
    package.description_full = wxS( "See https://x.example/a. or HTTP://caps\r\nnext\n\nlast http://e.example/q?'<\r" );
    package.author.name = wxS( "Ann" );
    package.author.contact = { { "email", wxS( "ann@example.com" ) },
                               { "web", wxS( "https://ann.example" ) },
                               { "z<", wxS( "javascript:alert(1)<" ) } };
    package.resources = { { "homepage", wxS( "http://h.example" ) } };

    wxString expected = wxS( "<h5>Tool &lt;b&gt;</h5>"
                             "<p>See <a href='https://x.example/a.'>https://x.example/a.</a> or HTTP://caps\r</p><p>"
                             "next</p><p></p><p>last "
                             "<a href='http://e.example/q?&#39;&lt;\r'>http://e.example/q?&#39;&lt;\r</a></p>"
                             "<p><b>Metadata</b></p><ul>"
                             "<li>Package identifier: com.x&lt;y</li>"
                             "<li>License: MIT &amp; co</li>"
                             "<li>Tags: a, b&lt;</li>"
                             "<li>Author: Ann<ul>"
                             "<li>email: <a href='mailto:ann@example.com'>ann@example.com</a></li>"
                             "<li>web: <a href='https://ann.example'>https://ann.example</a></li>"
                             "<li>z&lt;: javascript:alert(1)&lt;</li></ul>"
                             "<li>Resources<ul><li>homepage: <a href='http://h.example'>http://h.example</a></li></ul>"
                             "</ul>" );

    EXPECT_EQ( PANEL_PACKAGES_VIEW::BuildDetailsPage( package ), expected );

    package.description_full.clear();
    package.tags.clear();
    package.resources.clear();
    package.author.contact.clear();
    package.maintainer = PCM_CONTACT{ wxS( "Bob" ), {} };

    // An empty description still gives an empty paragraph and a contact without entries an empty
    // list, while the Tags and Resources items vanish when they have nothing to show.
    EXPECT_EQ( PANEL_PACKAGES_VIEW::BuildDetailsPage( package ),
               wxS( "<h5>Tool &lt;b&gt;</h5><p></p><p><b>Metadata</b></p><ul>"
                    "<li>Package identifier: com.x&lt;y</li><li>License: MIT &amp; co</li>"
                    "<li>Author: Ann<ul></ul><li>Maintainer: Bob<ul></ul></ul>" ) );
}


TEST_F( GuiPcmView, PackageSizes )
{
    // The unit changes at powers of 1024, but the number is divided by powers of 1000. 1048575 is
    // still below the MB limit and gives 1048.575, cut to 1048 kB; one byte more gives 1.048576,
    // shown as 1.0 MB. An unknown size is a dash and differs from a size of 0.
    const std::pair<std::optional<uint64_t>, const char*> cases[] = {
        { std::nullopt, "-" },      { 0, "0 B" },          { 1023, "1023 B" },      { 1024, "1 kB" },
        { 1048575, "1048 kB" },     { 1048576, "1.0 MB" }, { 1500000, "1.5 MB" },
    };

    for( const auto& [size, text] : cases )
        EXPECT_EQ( PANEL_PACKAGES_VIEW::formatPackageSize( size ), wxString( text ) );
}


// The launcher is replaced by one that records addresses, so no browser starts. Web and mail links
// arrive there in click order; another scheme, or none at all, is dropped.
TEST_F( GuiPcmView, OnlyWebAndMailLinksOpen )
{
    std::vector<wxString> opened;
    BROWSER_LAUNCHER      old = SetBrowserLauncher( [&]( const wxString& aUrl ) { opened.push_back( aUrl ); return true; } );

    PANEL_PACKAGES_VIEW_TEST_ACCESS access( *MakeView() );

    for( const wxChar* href : { wxS( "https://a.example" ), wxS( "http://b.example" ), wxS( "mailto:c@example.com" ),
                                wxS( "javascript:alert(1)" ), wxS( "file:///etc/passwd" ), wxS( "x.html" ) } )
    {
        access.ClickLink( href );
    }

    // Put back before the check, because the replacement refers to the local list of opened
    // addresses.
    SetBrowserLauncher( old );
    EXPECT_EQ( opened, Ids( { L"https://a.example", L"http://b.example", L"mailto:c@example.com" } ) );
}


// The selected row decides what the action button does: the installed version offers Uninstall,
// another version offers Update.
TEST_F( GuiPcmView, InstalledPackagePreselectsItsVersion )
{
    json versions = json::array( { Version( "3.0" ), Version( "2.0" ), Version( "1.0" ) } );
    WriteInstalled( { Installed( Package( "com.example.tool", versions ), "2.0", "" ) } );

    PCM_PACKAGE package = MakePackage( wxS( "com.example.tool" ),
                                       { MakeVersion( wxS( "3.0" ), true ), MakeVersion( wxS( "2.0" ), true ),
                                         MakeVersion( wxS( "1.0" ), true ) } );

    PANEL_PACKAGES_VIEW*            view = MakeView();
    PANEL_PACKAGES_VIEW_TEST_ACCESS access( *view );
    view->SetData( { Data( package, PCM_STATE_UPDATE_AVAILABLE, false, wxS( "2.0" ), wxS( "3.0" ) ) } );

    // Rows follow the version list, so the installed 2.0 is row 1. It is selected ahead of the
    // newer 3.0 and set in bold.
    EXPECT_EQ( access.SelectedRows(), std::vector<int>{ 1 } );
    EXPECT_EQ( access.Grid()->GetCellFont( 1, 0 ).GetWeight(), wxFONTWEIGHT_BOLD );
    EXPECT_EQ( access.Grid()->GetCellFont( 1, 4 ).GetWeight(), wxFONTWEIGHT_BOLD );
    EXPECT_NE( access.Grid()->GetCellFont( 0, 0 ).GetWeight(), wxFONTWEIGHT_BOLD );
    EXPECT_EQ( access.Action()->GetLabel(), wxS( "Uninstall" ) );

    access.ClickCell( 0 );
    EXPECT_EQ( access.Action()->GetLabel(), wxS( "Update" ) );
    PANEL_PACKAGES_VIEW_TEST_ACCESS::Click( access.Action() );
    access.ClickCell( 1 );
    PANEL_PACKAGES_VIEW_TEST_ACCESS::Click( access.Action() );

    std::vector<VIEW_REQUEST> expected = { { wxS( "com.example.tool" ), PCM_ACTION_UPDATE, wxS( "3.0" ) },
                                           { wxS( "com.example.tool" ), PCM_ACTION_UNINSTALL, wxS( "2.0" ) } };
    EXPECT_EQ( m_requests, expected );

    // The dialog's answer refreshes the pane at once: pending, nothing to run, download stays.
    view->UpdatePackageState( wxS( "com.example.tool" ), PCM_STATE_PENDING_UNINSTALL, false );
    EXPECT_FALSE( access.Action()->IsEnabled() );
    EXPECT_EQ( access.Action()->GetLabel(), wxS( "Pending" ) );
    EXPECT_TRUE( access.Download()->IsEnabled() );

    m_requests.clear();
    // Click() reaches the handler although the button is disabled, so the handler itself has to
    // refuse: nothing is sent and the bell rings once.
    PANEL_PACKAGES_VIEW_TEST_ACCESS::Click( access.Action() );
    EXPECT_TRUE( m_requests.empty() );
    EXPECT_EQ( m_bells, 1 );
}


// Walks one view through a series of steps in which the show-all switch and the selection carry
// over, so their order matters.
TEST_F( GuiPcmView, VersionsAndShowAll )
{
    PCM_PACKAGE package = MakePackage( wxS( "p" ), { MakeVersion( wxS( "4.0" ), false ),
                                                     MakeVersion( wxS( "3.0" ), true, PVS_TESTING ),
                                                     MakeVersion( wxS( "2.0" ), true ),
                                                     MakeVersion( wxS( "1.0" ), false ) } );
    PCM_PACKAGE incompatible = MakePackage( wxS( "q" ), { MakeVersion( wxS( "9.0" ), false ) } );

    PANEL_PACKAGES_VIEW*            view = MakeView();
    PANEL_PACKAGES_VIEW_TEST_ACCESS access( *view );
    view->SetData( { Data( package ), Data( incompatible ) } );

    EXPECT_EQ( access.Rows(), Ids( { L"3.0", L"2.0" } ) );
    EXPECT_EQ( access.SelectedRows(), std::vector<int>{ 1 } ) << "first compatible stable";
    EXPECT_EQ( access.Grid()->GetCellValue( 1, 3 ), wxS( "\u2714" ) );
    EXPECT_EQ( access.Grid()->GetCellValue( 0, 4 ), wxS( "testing" ) );
    EXPECT_EQ( access.Action()->GetLabel(), wxS( "Install" ) );

    // All four versions are listed now, so the preferred 2.0 moves from row 1 to row 2 and the
    // selection has to move with it.
    access.ToggleShowAll();
    EXPECT_EQ( access.Rows(), Ids( { L"4.0", L"3.0", L"2.0", L"1.0" } ) );
    EXPECT_EQ( access.Grid()->GetCellValue( 0, 3 ), wxString() );
    EXPECT_EQ( access.SelectedRows(), std::vector<int>{ 2 } );

    // An incompatible choice asks first; No sends nothing, Yes sends it.
    access.ClickCell( 0 );

    for( int answer : { wxID_NO, wxID_YES } )
    {
        // A new capture for each answer, so each click must raise exactly one question. Two clicks
        // end in a single request, the one answered with Yes.
        MODAL_CAPTURE modal( answer );
        PANEL_PACKAGES_VIEW_TEST_ACCESS::Click( access.Action() );
        ASSERT_EQ( modal.Messages().size(), 1u );
        EXPECT_EQ( modal.Messages()[0].caption, wxS( "Install package" ) );
        EXPECT_TRUE( modal.Messages()[0].message.StartsWith( wxS( "This package version is incompatible" ) ) );
    }

    std::vector<VIEW_REQUEST> expected = { { wxS( "p" ), PCM_ACTION_INSTALL, wxS( "4.0" ) } };
    EXPECT_EQ( m_requests, expected );

    // The selected 4.0 is hidden again, so the selection falls back to the preferred 2.0 in row 1.
    access.ToggleShowAll();
    EXPECT_EQ( access.Rows(), Ids( { L"3.0", L"2.0" } ) );
    EXPECT_EQ( access.SelectedRows(), std::vector<int>{ 1 } );

    // No compatible version: an empty grid and nothing to do.
    access.ClickTile( wxS( "q" ) );
    EXPECT_EQ( access.Grid()->GetNumberRows(), 0 );
    EXPECT_FALSE( access.Download()->IsEnabled() );
    EXPECT_FALSE( access.Action()->IsEnabled() );
    // The label reads Pending although no action is waiting: it is what the button shows whenever
    // there is nothing to run.
    EXPECT_EQ( access.Action()->GetLabel(), wxS( "Pending" ) );

    access.ToggleShowAll();
    EXPECT_EQ( access.Rows(), Ids( { L"9.0" } ) );
    EXPECT_EQ( access.SelectedRows(), std::vector<int>{ 0 } ) << "row 0 when nothing is preferred";

    // Several rows and none selected: the bell, nothing else.
    access.ClickTile( wxS( "p" ) );
    // Show all is still on, so p lists four rows and the view cannot tell which version is meant.
    // A bell count of 1 also shows that none of the earlier steps rang it.
    access.Grid()->ClearSelection();
    m_requests.clear();
    PANEL_PACKAGES_VIEW_TEST_ACCESS::Click( access.Download() );
    EXPECT_EQ( m_bells, 1 );
}
