/*
 * Drives the template selector dialog with hand-made events and checks its tiles, end codes,
 * timers, info page, folder watching and template copies. The fixture makes a user and a stock
 * folder in a temporary directory and activates an event loop. A test fills the folders, calls
 * open() for a fresh dialog and an accessor to its members, then sends mouse or command events or
 * fires a timer by hand. Event handlers run inside these calls, while watcher events, web pages
 * and deferred messages need the event loop pumped. Menus and modal questions are answered by a
 * subclass and by dialog hooks, and trace lines are read from a captured log.
 */
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/fswatcher.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/menu.h>
#include <wx/stopwatch.h>
#include <wx/textdlg.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include <orvil_settings.h>
#include <pgm_base.h>
#include <settings_manager.h>
#include <widgets/web_page_view.h>

#include <dialogs/dialog_template_selector.h>
#include <project/project_template.h>

#include "../log_capture.h"
#include "event_pump.h"
#include "modal_capture.h"
#include "test_env.h"

// Reaches into the dialog and its tiles by member name, so a renamed member there has to be
// renamed here too. It keeps a plain pointer and owns nothing: it is valid as long as the dialog
// it was made for, which is why open() replaces both together.
class DIALOG_TEMPLATE_SELECTOR_TEST_ACCESS
{
public:
    explicit DIALOG_TEMPLATE_SELECTOR_TEST_ACCESS( DIALOG_TEMPLATE_SELECTOR* aDialog ) : m_dialog( aDialog ) {}

    // A reference to the dialog's own list, so each call sees the tiles as they are after the
    // latest rebuild.
    std::vector<TEMPLATE_WIDGET*>&     Tiles() { return m_dialog->m_templateWidgets; }
    std::vector<TEMPLATE_MRU_WIDGET*>& Recent() { return m_dialog->m_recentWidgets; }
    TEMPLATE_WIDGET*                   Selected() { return m_dialog->m_selectedWidget; }
    int                                PageMode() { return m_dialog->m_pageMode; }
    wxTimer&                           SearchTimer() { return m_dialog->m_searchTimer; }
    wxTimer&                           RebuildTimer() { return m_dialog->m_rebuildTimer; }
    wxSearchCtrl*                      Search() { return m_dialog->m_searchCtrl; }
    wxChoice*                          Filter() { return m_dialog->m_filterChoice; }
    wxButton*                          Back() { return m_dialog->m_backButton; }
    wxButton*                          Ok() { return m_dialog->m_sdbSizerOK; }
    wxButton*                          Cancel() { return m_dialog->m_sdbSizerCancel; }
    wxPanel*                           RecentPanel() { return m_dialog->m_recentPanel; }
    WEB_PAGE_VIEW*                     Web() { return m_dialog->m_pageView; }
    wxFileSystemWatcherBase*           Watcher() { return m_dialog->m_watcher; }
    // These two fields belong to the tile and not to the dialog, hence the tile argument.
    wxStaticText*                      Description( TEMPLATE_WIDGET* aTile ) { return aTile->m_staticDescription; }
    wxStaticBitmap*                    Icon( TEMPLATE_WIDGET* aTile ) { return aTile->m_bitmapIcon; }

    /// Runs the pending timer the way its tick would.
    static void Fire( wxTimer& aTimer )
    {
        // Stopping first keeps the real tick from coming later as a second run. Notify() then
        // calls the handler before it returns, so tests need not wait out the 200 or 500 ms.
        aTimer.Stop();
        aTimer.Notify();
    }

private:
    DIALOG_TEMPLATE_SELECTOR* m_dialog;
};

using SELECTOR_ACCESS = DIALOG_TEMPLATE_SELECTOR_TEST_ACCESS;

namespace
{
// Upper limit for the polling in waitForPage(). A page that is ready returns earlier; a failing
// check costs the whole time.
const int TEMPLATE_PAGE_WAIT_MS = 15000;

/// The selector with its tile menus answered by the test: the labels are recorded and the item
/// m_choose (none when 0) is chosen.
class TEST_TEMPLATE_SELECTOR : public DIALOG_TEMPLATE_SELECTOR
{
public:
    using DIALOG_TEMPLATE_SELECTOR::DIALOG_TEMPLATE_SELECTOR;

    // Runs in place of the popup while the right click is still being handled, so the labels and
    // the effect of the choice are there when mouse() returns. The labels are replaced on each
    // call and describe the latest menu.
    void PopupTileMenu( TEMPLATE_WIDGET* aTile, wxMenu& aMenu ) override
    {
        m_menuLabels.clear();

        // GetItemLabelText() leaves out mnemonics and accelerators, so tests can compare plain
        // words.
        for( wxMenuItem* item : aMenu.GetMenuItems() )
            m_menuLabels.push_back( item->GetItemLabelText() );

        if( m_choose )
        {
            // The event is sent to the menu itself with the chosen item's id, and is processed at
            // once instead of being queued.
            wxCommandEvent event( wxEVT_MENU, m_choose );
            event.SetEventObject( &aMenu );
            aMenu.ProcessEvent( event );
        }
    }

    std::vector<wxString> m_menuLabels;
    // Belongs to one dialog: open() makes a new one with 0 here, so a test sets it after open().
    int                   m_choose = 0;
};


class GuiTemplateSelector : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A value already in the environment is kept. Both are set before a test can create a
        // dialog with its web view.
        for( const char* name : { "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "NO_AT_BRIDGE" } )
        {
            if( !wxGetEnv( name, nullptr ) )
                wxSetEnv( name, "1" );
        }

        // The handler list is shared by the whole process, so the handler is added when an earlier
        // test has not done so. wxImage owns it from then on.
        if( !wxImage::FindHandler( wxBITMAP_TYPE_PNG ) )
            wxImage::AddHandler( new wxPNGHandler );

        // Capture and trace mask come before any dialog, so that lines traced while a dialog is
        // being built are recorded too. Without the mask wxWidgets drops them.
        m_log = std::make_unique<LOG_CAPTURE>();
        wxLog::AddTraceMask( traceTemplateSelector );

        // The folder watcher works through the running event loop.
        m_loop = std::make_unique<wxGUIEventLoop>();
        m_activeLoop = std::make_unique<wxEventLoopActivator>( m_loop.get() );

        m_user = m_dir.File( wxS( "user" ) );
        m_stock = m_dir.File( wxS( "stock" ) );
        wxFileName::Mkdir( m_user, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
        wxFileName::Mkdir( m_stock, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );
    }

    void TearDown() override
    {
        // The dialog goes first, while the settings, the event loop and the log that it works with
        // still exist.
        m_dialog.reset();

        // Set just in tests that called registerSettings(). Releasing the settings keeps a later
        // test from starting with this one's remembered filter.
        if( m_settings )
            Pgm().GetSettingsManager().FlushAndRelease( m_settings, false );

        // The activator restores the previously active loop when it is destroyed, so it has to go
        // before the loop it activated.
        m_activeLoop.reset();
        m_loop.reset();
        wxLog::RemoveTraceMask( traceTemplateSelector );
        m_log.reset();
    }

    /// A template folder aRoot/aName with its info file (none when aInfo is empty) and a project
    /// file named after it.
    wxString makeTemplate( const wxString& aRoot, const wxString& aName, const std::string& aInfo = "<p>about</p>",
                           bool aProjectFile = true )
    {
        // Creating the meta folder with wxPATH_MKDIR_FULL creates the template folder above it as
        // well. A template made with an empty aInfo therefore still has its meta folder, which is
        // what separates "no_info" from "plain_folder" in the scan test.
        wxString folder = aRoot + wxS( "/" ) + aName;
        wxFileName::Mkdir( folder + wxS( "/meta" ), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL );

        if( !aInfo.empty() )
            WriteTextFile( folder + wxS( "/meta/info.html" ), aInfo );

        if( aProjectFile )
            WriteTextFile( folder + wxS( "/" ) + aName + wxS( ".orvil_pro" ), "{}\n" );

        return folder;
    }

    // Opens on the fixture's two folders. aRecent lists the most recent template folder first, and
    // that first entry is the one the dialog tries to highlight.
    TEST_TEMPLATE_SELECTOR* open( const std::vector<wxString>& aRecent = {} )
    {
        return open( m_user, m_stock, aRecent );
    }

    TEST_TEMPLATE_SELECTOR* open( const wxString& aUser, const wxString& aStock,
                                  const std::vector<wxString>& aRecent = {} )
    {
        // Destroys the old dialog before the new one is built; assigning alone would construct the
        // second while the first, with its watcher, is still alive. Tile pointers taken before
        // open() are invalid afterwards.
        m_dialog.reset();
        m_dialog = std::make_unique<TEST_TEMPLATE_SELECTOR>( nullptr, wxDefaultPosition, wxSize( 900, 600 ), aUser,
                                                             aStock, aRecent );
        m_access = std::make_unique<SELECTOR_ACCESS>( m_dialog.get() );
        return m_dialog.get();
    }

    // Needs an earlier open(), since m_access is null until then.
    SELECTOR_ACCESS& access() { return *m_access; }

    // Titles in tile order, including tiles that the filter or the search has hidden.
    std::vector<wxString> titles()
    {
        std::vector<wxString> result;

        for( TEMPLATE_WIDGET* tile : access().Tiles() )
            result.push_back( tile->GetTemplate()->GetTitle() );

        return result;
    }

    // IsShown() reads the tile's own flag, so this also works while the dialog itself is not on
    // screen.
    std::vector<wxString> visibleTitles()
    {
        std::vector<wxString> result;

        for( TEMPLATE_WIDGET* tile : access().Tiles() )
        {
            if( tile->IsShown() )
                result.push_back( tile->GetTemplate()->GetTitle() );
        }

        return result;
    }

    // Gives the first tile with this title, or nullptr when there is none. Tests look a tile up
    // again after a rebuild instead of keeping the pointer.
    TEMPLATE_WIDGET* tile( const wxString& aTitle )
    {
        for( TEMPLATE_WIDGET* t : access().Tiles() )
        {
            if( t->GetTemplate()->GetTitle() == aTitle )
                return t;
        }

        return nullptr;
    }

    // Sends the event straight to the window's handler and returns when it has been processed. No
    // pointer is moved, and the event's position stays at its default.
    static void mouse( wxWindow* aWindow, wxEventType aType )
    {
        wxMouseEvent event( aType );
        event.SetEventObject( aWindow );
        aWindow->GetEventHandler()->ProcessEvent( event );
    }

    // Carries the window's id, and as a command event it travels up to the parents when the window
    // does not handle it, so a handler bound in the dialog gets it as well.
    static void command( wxWindow* aWindow, wxEventType aType )
    {
        wxCommandEvent event( aType, aWindow->GetId() );
        event.SetEventObject( aWindow );
        aWindow->GetEventHandler()->ProcessEvent( event );
    }

    /// Shows the dialog modally, runs aInside in its loop, and returns its end code; a dialog
    /// that aInside did not end ends with -7.
    int runModal( const std::function<void()>& aInside )
    {
        // ShowModal() blocks, so the work is queued beforehand and the modal loop picks it up once
        // it runs.
        m_dialog->CallAfter(
                [this, aInside]()
                {
                    aInside();

                    // Keeps a test from hanging in ShowModal() when its action did not close the
                    // dialog. -7 equals none of the end codes that the tests expect, so the
                    // failure shows in the comparison.
                    if( m_dialog->IsModal() )
                        m_dialog->EndModal( -7 );
                } );

        return m_dialog->ShowModal();
    }

    // Looks for aLine as a part of any record, so a test can give just the start of a line.
    // Records pile up from SetUp() on unless the test clears the log.
    bool traced( const wxString& aLine ) const
    {
        for( const LOG_CAPTURE::RECORD& r : m_log->Records() )
        {
            if( r.text.Contains( aLine ) )
                return true;
        }

        return false;
    }

    /// Waits until aScript, run in the info page, gives aExpected.
    bool waitForPage( const wxString& aScript, const wxString& aExpected )
    {
        wxStopWatch clock;

        while( clock.Time() < TEMPLATE_PAGE_WAIT_MS )
        {
            // Fetched anew in each round, as the page view or its web view may still be null. A
            // script that fails or gives another value simply leads to the next try.
            wxWebView* view = access().Web() ? access().Web()->GetWebView() : nullptr;
            wxString   out;

            // The result is compared as text, which is why the scripts wrap numbers and booleans
            // in String().
            if( view && view->RunScript( aScript, &out ) && out == aExpected )
                return true;

            // The condition is never met, so this pumps events for the full 20 ms and lets the
            // page load go on between two tries.
            PumpEventsUntil( []() { return false; }, 20 );
        }

        return false;
    }

    // The settings manager receives the new object; the fixture keeps a plain pointer for
    // TearDown(). Tests can then change the remembered choice through m_settings before each
    // open().
    ORVIL_SETTINGS* registerSettings( int aFilter )
    {
        m_settings = Pgm().GetSettingsManager().RegisterSettings( new ORVIL_SETTINGS, false );
        m_settings->m_TemplateFilterChoice = aFilter;
        return m_settings;
    }

    // Declared first and so destroyed last: the folders outlive the other members.
    TEMP_DIR                                m_dir;
    wxString                                m_user;
    wxString                                m_stock;
    std::unique_ptr<LOG_CAPTURE>            m_log;
    std::unique_ptr<wxGUIEventLoop>         m_loop;
    std::unique_ptr<wxEventLoopActivator>   m_activeLoop;
    std::unique_ptr<TEST_TEMPLATE_SELECTOR> m_dialog;
    std::unique_ptr<SELECTOR_ACCESS>        m_access;
    // Stays null in tests without settings, and TearDown() then has nothing to release.
    ORVIL_SETTINGS*                         m_settings = nullptr;
};
} // namespace


// Eight folders are made and six are templates: the dot folder and the one without meta are left
// out. "Default" comes first, the rest follow by title without regard to case or root. A
// case-sensitive order would put "Alpha2" and "Beta" before "alpha".
TEST_F( GuiTemplateSelector, ScanFindsTemplatesAndOrdersThem )
{
    makeTemplate( m_user, wxS( "Beta" ) );
    makeTemplate( m_user, wxS( "alpha" ) );
    makeTemplate( m_user, wxS( ".hidden" ) );
    makeTemplate( m_user, wxS( "no_info" ), "" );
    wxFileName::Mkdir( m_user + wxS( "/plain_folder" ) );
    makeTemplate( m_stock, wxS( "zeta" ) );
    makeTemplate( m_stock, wxS( "Default" ) );
    makeTemplate( m_stock, wxS( "Alpha2" ) );

    open();

    EXPECT_EQ( titles(), ( std::vector<wxString>{ wxS( "Default" ), wxS( "alpha" ), wxS( "Alpha2" ), wxS( "Beta" ),
                                                  wxS( "no_info" ), wxS( "zeta" ) } ) );
    EXPECT_TRUE( tile( wxS( "alpha" ) )->m_isUserTemplate );
    EXPECT_FALSE( tile( wxS( "Default" ) )->m_isUserTemplate );
    // The description is the text of the info file without its tags: "<p>about</p>" gives "about".
    EXPECT_EQ( tile( wxS( "alpha" ) )->m_description, wxS( "about" ) );

    // A template without its info file says what is missing.
    EXPECT_TRUE( tile( wxS( "no_info" ) )->m_description.Contains( wxS( "meta HTML file" ) ) );

    // One watched path for each root folder, not one for each of the six templates.
    EXPECT_EQ( access().Watcher()->GetWatchedPathsCount(), 2 );
    EXPECT_TRUE( traced( wxS( "BuildTemplateList() found 6 templates" ) ) );

    // With no template used before, the first one starts highlighted (without its page), so that
    // OK takes it without a click.
    EXPECT_EQ( access().Selected(), tile( wxS( "Default" ) ) );
    EXPECT_TRUE( tile( wxS( "Default" ) )->IsSelected() );
    ASSERT_NE( m_dialog->GetSelectedTemplate(), nullptr );
    EXPECT_EQ( m_dialog->GetSelectedTemplate()->GetTitle(), wxS( "Default" ) );
    EXPECT_EQ( access().PageMode(), 0 );
}


// The user path itself holds a meta folder here, so it is taken as the template and its subfolders
// are not searched. Otherwise "inner" would be listed as well.
TEST_F( GuiTemplateSelector, AFolderHoldingMetaIsOneTemplate )
{
    wxString folder = makeTemplate( m_dir.Path(), wxS( "single" ) );
    makeTemplate( folder, wxS( "inner" ) );

    // An empty stock folder path contributes nothing and is not watched.
    open( folder, wxEmptyString );

    EXPECT_EQ( titles(), std::vector<wxString>{ wxS( "single" ) } );
    EXPECT_EQ( access().Watcher()->GetWatchedPathsCount(), 1 );
}


// Some codes are compared as numbers, which pins the values a caller sees: 5100 is wxID_OK, 5101
// is wxID_CANCEL, and 5102 comes with a path in GetProjectToOpen(). Each part opens a fresh
// dialog, so no choice carries over.
TEST_F( GuiTemplateSelector, EndCodes )
{
    wxString alpha = makeTemplate( m_user, wxS( "alpha" ) );
    makeTemplate( m_user, wxS( "beta" ) );
    makeTemplate( m_stock, wxS( "stock" ) );
    makeTemplate( m_stock, wxS( "bare" ), "<p>x</p>", false );

    // The most recent template starts highlighted, without its page: OK takes it.
    open( { alpha } );
    ASSERT_EQ( access().Selected(), tile( wxS( "alpha" ) ) );
    EXPECT_TRUE( tile( wxS( "alpha" ) )->IsSelected() );
    EXPECT_EQ( access().PageMode(), 0 );

    EXPECT_EQ( runModal( [this]() { command( access().Ok(), wxEVT_BUTTON ); } ), wxID_OK );
    EXPECT_EQ( wxID_OK, 5100 );
    // The dialog object lives on after its modal loop has ended, so the choice can still be read,
    // as a caller would do.
    ASSERT_NE( m_dialog->GetSelectedTemplate(), nullptr );
    EXPECT_EQ( m_dialog->GetSelectedTemplate()->GetTitle(), wxS( "alpha" ) );

    open();
    EXPECT_EQ( runModal( [this]() { command( access().Cancel(), wxEVT_BUTTON ); } ), 5101 );

    // A double click on a tile chooses it and ends with OK.
    open();
    EXPECT_EQ( runModal( [this]() { mouse( tile( wxS( "beta" ) ), wxEVT_LEFT_DCLICK ); } ), 5100 );
    EXPECT_EQ( m_dialog->GetSelectedTemplate()->GetTitle(), wxS( "beta" ) );

    // A stock template's own project is opened where it is.
    open();
    m_dialog->m_choose = wxID_EDIT;
    // The right click opens the tile menu, the override picks wxID_EDIT, and its handler ends the
    // dialog, all within this one call.
    EXPECT_EQ( runModal( [this]() { mouse( tile( wxS( "stock" ) ), wxEVT_RIGHT_DOWN ); } ), 5102 );
    EXPECT_EQ( m_dialog->GetProjectToOpen(), m_stock + wxS( "/stock/stock.orvil_pro" ) );

    // Without a project file the dialog explains and stays open.
    open();
    m_dialog->m_choose = wxID_EDIT;
    std::vector<CAPTURED_MESSAGE> messages;
    int                           code = runModal(
            [&]()
            {
                // Made inside the modal loop, once the selector itself is already showing, to
                // catch the message box that the click brings up. It ends with the lambda, so its
                // messages are copied out first.
                MODAL_CAPTURE boxes;
                mouse( tile( wxS( "bare" ) ), wxEVT_RIGHT_DOWN );
                messages = boxes.Messages();
                EXPECT_TRUE( m_dialog->IsModal() );
                // The dialog is still open at this point, so the test closes it itself; without
                // this the code would be -7.
                command( access().Cancel(), wxEVT_BUTTON );
            } );
    EXPECT_EQ( code, wxID_CANCEL );
    ASSERT_EQ( messages.size(), 1u );
    EXPECT_EQ( messages[0].message, wxS( "No project file found in template directory." ) );
    EXPECT_EQ( messages[0].parent, m_dialog.get() );
    EXPECT_TRUE( m_dialog->GetProjectToOpen().IsEmpty() );
}


TEST_F( GuiTemplateSelector, RememberedFilter )
{
    makeTemplate( m_user, wxS( "mine" ) );
    makeTemplate( m_stock, wxS( "stock" ) );

    // Without settings the dialog starts at all templates.
    open();
    EXPECT_EQ( access().Filter()->GetSelection(), 0 );
    EXPECT_EQ( visibleTitles().size(), 2u );

    struct CASE
    {
        int                   remembered;
        int                   selected;
        std::vector<wxString> visible;
    };

    // Choice 0 shows all templates, 1 the user's and 2 the stock ones. A remembered value outside
    // that range falls back to 0, tried with the nearest ones on both sides, -1 and 3.
    const CASE cases[] = {
        { 2, 2, { wxS( "stock" ) } },
        { 1, 1, { wxS( "mine" ) } },
        { -1, 0, { wxS( "mine" ), wxS( "stock" ) } },
        { 3, 0, { wxS( "mine" ), wxS( "stock" ) } },
    };

    // Registered after the first open(), because that one checks the start without settings.
    registerSettings( 0 );

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.remembered );
        m_settings->m_TemplateFilterChoice = c.remembered;
        open();
        EXPECT_EQ( access().Filter()->GetSelection(), c.selected );
        EXPECT_EQ( visibleTitles(), c.visible );
    }

    // A new choice is remembered.
    access().Filter()->SetSelection( 1 );
    command( access().Filter(), wxEVT_CHOICE );
    EXPECT_EQ( m_settings->m_TemplateFilterChoice, 1 );
    EXPECT_EQ( visibleTitles(), std::vector<wxString>{ wxS( "mine" ) } );
}


TEST_F( GuiTemplateSelector, SearchWaitsForTheLastKeyAndCancelShowsAllAtOnce )
{
    makeTemplate( m_user, wxS( "motor" ) );
    makeTemplate( m_user, wxS( "sensor" ) );
    makeTemplate( m_stock, wxS( "stock_motor" ) );

    // The hidden words sit past the 120 characters the tile shows.
    wxString folder = makeTemplate( m_user, wxS( "long" ),
                                    "<p>" + std::string( 130, 'x' ) + " hiddenword</p>" );
    open();

    TEMPLATE_WIDGET* longTile = tile( wxS( "long" ) );
    EXPECT_EQ( access().Description( longTile )->GetLabel(), wxString( 120, 'x' ) + wxS( "..." ) );

    // SetValue() sends a text event each time, as typing would. All three changes share one timer,
    // so a single firing below filters for the final text "Mot".
    for( const char* text : { "M", "Mo", "Mot" } )
        access().Search()->SetValue( text );

    // Nothing is filtered before the timer ends.
    EXPECT_EQ( visibleTitles().size(), 4u );
    ASSERT_TRUE( access().SearchTimer().IsRunning() );
    EXPECT_TRUE( access().SearchTimer().IsOneShot() );
    EXPECT_EQ( access().SearchTimer().GetInterval(), 200 );

    SELECTOR_ACCESS::Fire( access().SearchTimer() );
    // "Mot" matches both titles although it is written with a capital and stands in the middle of
    // "stock_motor".
    EXPECT_EQ( visibleTitles(), ( std::vector<wxString>{ wxS( "motor" ), wxS( "stock_motor" ) } ) );

    access().Search()->SetValue( wxS( "HIDDENWORD" ) );
    SELECTOR_ACCESS::Fire( access().SearchTimer() );
    EXPECT_EQ( visibleTitles(), std::vector<wxString>{ wxS( "long" ) } );

    // A search that only stock templates match shows nothing under "User Templates".
    access().Filter()->SetSelection( 1 );
    access().Search()->SetValue( wxS( "stock" ) );
    SELECTOR_ACCESS::Fire( access().SearchTimer() );
    EXPECT_TRUE( visibleTitles().empty() );

    // Clears the text and filters at once, with no wait for the timer. The filter is still at user
    // templates, so "stock_motor" stays hidden.
    command( access().Search(), wxEVT_SEARCHCTRL_CANCEL_BTN );
    EXPECT_TRUE( access().Search()->GetValue().IsEmpty() );
    EXPECT_EQ( visibleTitles(), ( std::vector<wxString>{ wxS( "long" ), wxS( "motor" ), wxS( "sensor" ) } ) );
    EXPECT_FALSE( access().SearchTimer().IsRunning() );
}


TEST_F( GuiTemplateSelector, TileIconAndDescriptionWrapping )
{
    wxImage wide( 256, 128 );
    wide.SetRGB( wxRect( 0, 0, 256, 128 ), 200, 30, 30 );
    std::string words;

    // 23 times five characters make 115, and the closing "abcde" brings the text to exactly 120,
    // the longest that is shown without being cut.
    for( int i = 0; i < 23; ++i )
        words += "abcd ";

    wxString folder = makeTemplate( m_user, wxS( "wide" ), "<p>" + words + "abcde</p>" );
    ASSERT_TRUE( wide.SaveFile( folder + wxS( "/meta/icon.png" ), wxBITMAP_TYPE_PNG ) );

    wxBitmapBundle icon = MakeTemplateTileIcon( wxBitmapBundle::FromBitmap( wxBitmap( wide ) ) );
    // The longer side becomes 48 times the scale and the proportions are kept. At 4/3 the width is
    // 48 * 4 / 3 = 64, and the height is 64 * 128 / 256 = 32.
    EXPECT_EQ( icon.GetPreferredBitmapSizeAtScale( 1.0 ), wxSize( 48, 24 ) );
    EXPECT_EQ( icon.GetPreferredBitmapSizeAtScale( 4.0 / 3 ), wxSize( 64, 32 ) );
    EXPECT_EQ( icon.GetPreferredBitmapSizeAtScale( 2.0 ), wxSize( 96, 48 ) );
    EXPECT_EQ( icon.GetPreferredBitmapSizeAtScale( 8.0 / 3 ), wxSize( 128, 64 ) );

    open();
    TEMPLATE_WIDGET* wideTile = tile( wxS( "wide" ) );
    EXPECT_EQ( access().Icon( wideTile )->GetBitmap().GetSize(), wxSize( 48, 24 ) );

    // Exactly 120 characters are shown whole (the tile may have wrapped them already).
    wxString shown = access().Description( wideTile )->GetLabel();
    // A wrapped label has line breaks in place of spaces; turning them back allows a comparison
    // with the full description.
    shown.Replace( wxS( "\n" ), wxS( " " ) );
    EXPECT_EQ( shown, wideTile->m_description );
    EXPECT_EQ( wideTile->m_description.length(), 120u );

    // Sets the text anew before the width checks, as an earlier layout may already have wrapped
    // it.
    wideTile->SetDescription( wideTile->m_description );

    // Sets the width and then sends the size event itself, so the tile has handled it by the time
    // the label is read, without waiting for the desktop.
    auto wrapAt = [&]( int aClientWidth )
    {
        wideTile->SetClientSize( aClientWidth, 80 );
        wxSizeEvent event( wxSize( aClientWidth, -1 ), wideTile->GetId() );
        event.SetEventObject( wideTile );
        wideTile->GetEventHandler()->ProcessEvent( event );
        return access().Description( wideTile )->GetLabel();
    };

    // The two widths sit on either side of the limit: at 168 the text stays on one line, and one
    // pixel more makes the tile wrap it.
    EXPECT_FALSE( wrapAt( 168 ).Contains( wxS( "\n" ) ) );
    EXPECT_TRUE( wrapAt( 169 ).Contains( wxS( "\n" ) ) );
}


// A stock template is offered as read-only, a user template for editing. The right click acts on
// the tile under it without selecting it, so "mine" stays highlighted while the menu of "stock" is
// open.
TEST_F( GuiTemplateSelector, TileMenuFollowsTheKindAndKeepsTheSelection )
{
    wxString mine = makeTemplate( m_user, wxS( "mine" ) );
    makeTemplate( m_stock, wxS( "stock" ) );
    open( { mine } );

    m_dialog->m_choose = 0;
    mouse( tile( wxS( "stock" ) ), wxEVT_RIGHT_DOWN );
    EXPECT_EQ( m_dialog->m_menuLabels, ( std::vector<wxString>{ wxS( "Open Template (Read-Only)" ),
                                                                wxS( "Open Template Folder" ),
                                                                wxS( "Duplicate Template" ) } ) );
    EXPECT_EQ( access().Selected(), tile( wxS( "mine" ) ) );
    EXPECT_FALSE( tile( wxS( "stock" ) )->IsSelected() );

    mouse( tile( wxS( "mine" ) ), wxEVT_RIGHT_DOWN );
    EXPECT_EQ( m_dialog->m_menuLabels.at( 0 ), wxS( "Edit Template" ) );
}


TEST_F( GuiTemplateSelector, OpenTemplateFolderAsksTheDesktop )
{
    wxString folder = makeTemplate( m_user, wxS( "mine" ) );
    wxString bin = m_dir.File( wxS( "bin" ) );
    wxString journal = m_dir.File( wxS( "opened.txt" ) );
    wxFileName::Mkdir( bin );
    // This script takes the place of the desktop's xdg-open and writes its arguments to the
    // journal, so no file manager starts. It appends, so a second launch would add a line and fail
    // the exact comparison below.
    WriteTextFile( bin + wxS( "/xdg-open" ), "#!/bin/sh\necho \"$@\" >> '" + std::string( journal.ToUTF8() ) + "'\n" );
    // Without the execute permission the script could not be run from PATH.
    wxFileName( bin + wxS( "/xdg-open" ) ).SetPermissions( wxPOSIX_USER_READ | wxPOSIX_USER_WRITE | wxPOSIX_USER_EXECUTE );

    open();
    m_dialog->m_choose = wxID_OPEN;

    {
        // The test's folder comes first, so its script is found before an installed xdg-open.
        SCOPED_ENV path( wxS( "PATH" ), bin + wxS( ":/usr/bin:/bin" ) );
        MODAL_CAPTURE boxes;
        mouse( tile( wxS( "mine" ) ), wxEVT_RIGHT_DOWN );
        EXPECT_TRUE( boxes.Messages().empty() );
    }

    // The script runs as a process of its own, and its line may arrive after the click has
    // returned.
    EXPECT_TRUE( PumpEventsUntil( [&]() { return !ReadTextFile( journal ).empty(); } ) );
    EXPECT_EQ( ReadTextFile( journal ), std::string( folder.ToUTF8() ) + "\n" );

    {
        // PATH names a folder that was not created, so no opener is found and the failure message
        // is expected.
        SCOPED_ENV    path( wxS( "PATH" ), m_dir.File( wxS( "nothing" ) ) );
        MODAL_CAPTURE boxes;
        mouse( tile( wxS( "mine" ) ), wxEVT_RIGHT_DOWN );
        ASSERT_EQ( boxes.Messages().size(), 1u );
        EXPECT_EQ( boxes.Messages()[0].message, wxS( "Failed to open '" ) + folder + wxS( "'." ) );
    }
}


TEST_F( GuiTemplateSelector, RecentTemplates )
{
    wxString alpha = makeTemplate( m_user, wxS( "alpha" ) );
    wxString beta = makeTemplate( m_user, wxS( "beta" ) );
    wxString gone = m_user + wxS( "/gone" );

    // A recent folder that is gone gives no entry, and, being first, no selection.
    open( { gone, beta, alpha } );
    ASSERT_EQ( access().Recent().size(), 2u );
    EXPECT_EQ( access().Recent()[0]->GetTemplatePath(), beta );
    EXPECT_EQ( access().Selected(), nullptr );
    EXPECT_TRUE( traced( wxS( "SelectTemplateByPath: template not found at " ) + gone ) );

    // A click highlights without the page; a double click chooses and ends with OK.
    mouse( access().Recent()[1], wxEVT_LEFT_DOWN );
    EXPECT_EQ( access().Selected(), tile( wxS( "alpha" ) ) );
    EXPECT_EQ( access().PageMode(), 0 );

    // A real double click also delivers a button press before the double click event, so both are
    // sent in that order.
    EXPECT_EQ( runModal( [this]() { mouse( access().Recent()[0], wxEVT_LEFT_DOWN );
                                    mouse( access().Recent()[0], wxEVT_LEFT_DCLICK ); } ),
               wxID_OK );
    EXPECT_EQ( m_dialog->GetSelectedTemplate()->GetTitle(), wxS( "beta" ) );
    EXPECT_EQ( access().PageMode(), 1 );
    EXPECT_FALSE( tile( wxS( "alpha" ) )->IsSelected() );
}


// Page mode 1 means an info page is shown and the recent panel hidden; mode 0 is the start view.
// The test goes through a template's own page, two generated pages and back, and asks the loaded
// page itself by script.
TEST_F( GuiTemplateSelector, ChoosingShowsTheInfoPageAndGoBackReturns )
{
    makeTemplate( m_user, wxS( "own" ),
                  "<html><head><style>body{color:red}</style></head><body><p id='own'>own page</p></body></html>" );
    wxString bare = makeTemplate( m_user, wxS( "bare" ) );
    makeTemplate( m_user, wxS( "<img src=x onerror=document.title=1>" ), "" );
    open();
    m_dialog->Show();

    mouse( tile( wxS( "own" ) ), wxEVT_LEFT_DOWN );
    EXPECT_EQ( access().PageMode(), 1 );
    EXPECT_FALSE( access().RecentPanel()->IsShown() );
    EXPECT_TRUE( access().Back()->IsEnabled() );
    ASSERT_NE( access().Web(), nullptr );

    // The template's own page gets the theme sheet after its own style.
    EXPECT_TRUE( waitForPage( wxS( "String(document.getElementById('own') !== null"
                                   " && document.head.querySelectorAll('style').length)" ),
                              wxS( "2" ) ) );
    // The theme sheet has to be the last element of the head, because with equal selectors the
    // later rule wins over the template's own style.
    EXPECT_TRUE( waitForPage( wxS( "String(document.head.lastElementChild.textContent.indexOf("
                                   "':root{color-scheme: light dark;') === 0)" ),
                              wxS( "true" ) ) );

    // Without its info file the generated page shows the title, and gets no second sheet.
    wxRemoveFile( bare + wxS( "/meta/info.html" ) );
    mouse( tile( wxS( "bare" ) ), wxEVT_LEFT_DOWN );
    EXPECT_FALSE( tile( wxS( "own" ) )->IsSelected() );
    EXPECT_TRUE( waitForPage( wxS( "document.title" ), wxS( "bare - Orvil Template" ) ) );
    EXPECT_TRUE( waitForPage( wxS( "document.querySelector('h1').textContent" ), wxS( "bare" ) ) );
    // Leaves time for a second sheet to arrive late. Without the pause the count of 1 could be met
    // before it was added.
    PumpEventsUntil( []() { return false; }, 200 );
    EXPECT_TRUE( waitForPage( wxS( "String(document.querySelectorAll('style').length)" ), wxS( "1" ) ) );

    // A folder name with markup shows as text and runs nothing.
    mouse( tile( wxS( "<img src=x onerror=document.title=1>" ) ), wxEVT_LEFT_DOWN );
    EXPECT_TRUE( waitForPage( wxS( "document.querySelector('h1').textContent" ),
                              wxS( "<img src=x onerror=document.title=1>" ) ) );
    // Were the name inserted as markup, the page would hold an image and its error handler would
    // set the title to 1. No images and the full name in the title show that neither happened.
    EXPECT_TRUE( waitForPage( wxS( "String(document.images.length) + ' ' + document.title" ),
                              wxS( "0 <img src=x onerror=document.title=1> - Orvil Template" ) ) );

    // Going back also drops the choice: no template is selected afterwards, and the start page
    // replaces the info page.
    command( access().Back(), wxEVT_BUTTON );
    EXPECT_EQ( access().PageMode(), 0 );
    EXPECT_TRUE( access().RecentPanel()->IsShown() );
    EXPECT_FALSE( access().Back()->IsEnabled() );
    EXPECT_EQ( m_dialog->GetSelectedTemplate(), nullptr );
    EXPECT_TRUE( waitForPage( wxS( "document.title" ), wxS( "Orvil Project Template Selector" ) ) );
}


// A change in a watched folder only starts a one-shot timer of 500 ms, and the list is rebuilt
// when that fires. Making one template causes several file events, which the timer gathers into
// one rebuild.
TEST_F( GuiTemplateSelector, FolderChangesRebuildAfterQuiet )
{
    wxString alpha = makeTemplate( m_user, wxS( "alpha" ) );
    open( { alpha } );
    ASSERT_EQ( access().Selected(), tile( wxS( "alpha" ) ) );

    makeTemplate( m_user, wxS( "beta" ) );
    ASSERT_TRUE( PumpEventsUntil( [&]() { return access().RebuildTimer().IsRunning(); } ) );
    EXPECT_TRUE( access().RebuildTimer().IsOneShot() );
    EXPECT_EQ( access().RebuildTimer().GetInterval(), 500 );
    // The change has been noticed, but the list still shows the old state until the timer fires.
    EXPECT_EQ( titles().size(), 1u );

    SELECTOR_ACCESS::Fire( access().RebuildTimer() );
    EXPECT_EQ( titles(), ( std::vector<wxString>{ wxS( "alpha" ), wxS( "beta" ) } ) );

    // The highlighted template is chosen again, now with its page.
    ASSERT_NE( access().Selected(), nullptr );
    // Compared with a fresh lookup, so it holds whether or not the rebuild made new tiles.
    EXPECT_EQ( access().Selected(), tile( wxS( "alpha" ) ) );
    EXPECT_TRUE( tile( wxS( "alpha" ) )->IsSelected() );
    EXPECT_EQ( access().PageMode(), 1 );

    // Deleting the chosen template leaves none chosen; the page stays.
    RemoveTree( alpha );
    ASSERT_TRUE( PumpEventsUntil( [&]() { return access().RebuildTimer().IsRunning(); } ) );
    SELECTOR_ACCESS::Fire( access().RebuildTimer() );
    EXPECT_EQ( titles(), std::vector<wxString>{ wxS( "beta" ) } );
    EXPECT_EQ( access().Selected(), nullptr );
    EXPECT_EQ( m_dialog->GetSelectedTemplate(), nullptr );
    EXPECT_EQ( access().PageMode(), 1 );
}


// Beta arms the timer, and gamma is made right before closing so that its file events are still
// unread when the dialog ends. Neither may lead to a rebuild afterwards.
TEST_F( GuiTemplateSelector, NoRebuildOnceClosed )
{
    makeTemplate( m_user, wxS( "alpha" ) );
    open();

    int code = runModal(
            [this]()
            {
                makeTemplate( m_user, wxS( "beta" ) );
                EXPECT_TRUE( PumpEventsUntil( [&]() { return access().RebuildTimer().IsRunning(); } ) );
                makeTemplate( m_user, wxS( "gamma" ) );
                command( access().Cancel(), wxEVT_BUTTON );
            } );

    EXPECT_EQ( code, wxID_CANCEL );
    // Opening the dialog has already traced a list build. Clearing the log makes the later check
    // cover just the time after closing.
    m_log->Clear();
    EXPECT_FALSE( access().RebuildTimer().IsRunning() );

    // Events still on their way arm nothing.
    PumpEventsUntil( []() { return false; }, 300 );
    EXPECT_FALSE( access().RebuildTimer().IsRunning() );
    EXPECT_FALSE( traced( wxS( "BuildTemplateList() called" ) ) );
    EXPECT_EQ( titles().size(), 1u );
}


namespace
{
/// Answers the name question with m_name (Cancel when unset) and records every message box.
class TEMPLATE_NAME_ANSWER : public wxModalDialogHook
{
public:
    // The hook applies to modal dialogs of the whole process while it is registered, so it is tied
    // to the life of this object and kept in a narrow scope.
    explicit TEMPLATE_NAME_ANSWER( std::optional<wxString> aName ) : m_name( std::move( aName ) ) { Register(); }
    ~TEMPLATE_NAME_ANSWER() override { Unregister(); }

    std::optional<wxString> m_name;
    // The name the dialog proposed, read before the answer overwrites it.
    wxString                m_offered;
    std::vector<wxString>   m_messages;

protected:
    // Returning anything but wxID_NONE keeps the dialog from being shown, and the value becomes
    // the result of its ShowModal(). Each path here returns such a code, so a test never waits for
    // a user.
    int Enter( wxDialog* aDialog ) override
    {
        if( wxTextEntryDialog* ask = dynamic_cast<wxTextEntryDialog*>( aDialog ) )
        {
            m_offered = ask->GetValue();

            if( !m_name )
                return wxID_CANCEL;

            // The caller reads the name from the dialog after OK, so it has to be put in as if it
            // had been typed.
            ask->SetValue( *m_name );
            return wxID_OK;
        }

        if( wxMessageDialogBase* box = dynamic_cast<wxMessageDialogBase*>( aDialog ) )
            m_messages.push_back( box->GetMessage() );

        return wxID_OK;
    }

    // Nothing to undo: wxWidgets skips this call for a dialog that Enter() has already answered.
    void Exit( wxDialog* ) override {}
};
} // namespace


TEST_F( GuiTemplateSelector, DuplicateMakesAUserTemplate )
{
    // Mixes line endings and has three title elements. The expected copy shows that each
    // lower-case title gets the new name whatever it said before, that the upper-case one is left
    // alone, and that the other bytes, "\r\n" included, stay as they were.
    wxString demo = makeTemplate( m_stock, wxS( "demo" ),
                                  "<html><head><title>demo</title></head>\r\n"
                                  "<body><h1>x</h1><title>again</title>\n"
                                  "<TITLE>Upper</TITLE></body></html>\n" );
    open( wxString( m_user ), m_stock );
    m_dialog->m_choose = wxID_COPY;

    const wxString copy = m_user + wxS( "/demo_copy" );

    {
        // Has to outlive the pump below, because the success message comes from the event loop and
        // would otherwise appear as a real box.
        TEMPLATE_NAME_ANSWER answer( wxS( "demo_copy" ) );
        mouse( tile( wxS( "demo" ) ), wxEVT_RIGHT_DOWN );
        EXPECT_EQ( answer.m_offered, wxS( "demo_copy" ) );

        // Told and rebuilt once the menu command is over.
        EXPECT_TRUE( answer.m_messages.empty() );
        EXPECT_TRUE( PumpEventsUntil( [&]() { return !answer.m_messages.empty(); } ) );
        EXPECT_EQ( answer.m_messages, std::vector<wxString>{ wxS( "Template duplicated successfully to '" ) + copy
                                                              + wxS( "'." ) } );
    }

    // The project file is renamed along with the folder, from demo.orvil_pro to
    // demo_copy.orvil_pro.
    EXPECT_TRUE( wxFileName::FileExists( copy + wxS( "/demo_copy.orvil_pro" ) ) );
    EXPECT_EQ( ReadTextFile( copy + wxS( "/meta/info.html" ) ),
               "<html><head><title>demo_copy</title></head>\r\n"
               "<body><h1>x</h1><title>demo_copy</title>\n"
               "<TITLE>Upper</TITLE></body></html>\n" );
    // The copy is listed without the rebuild timer being fired by hand.
    EXPECT_EQ( titles(), ( std::vector<wxString>{ wxS( "demo" ), wxS( "demo_copy" ) } ) );
    ASSERT_NE( tile( wxS( "demo_copy" ) ), nullptr );
    EXPECT_TRUE( tile( wxS( "demo_copy" ) )->m_isUserTemplate );

    m_dialog->m_choose = 0;
    mouse( tile( wxS( "demo_copy" ) ), wxEVT_RIGHT_DOWN );
    EXPECT_EQ( m_dialog->m_menuLabels.at( 0 ), wxS( "Edit Template" ) );

    // A markup character in the name goes into the title as text.
    m_dialog->m_choose = wxID_COPY;

    {
        // The folder keeps the name as typed, while the title has it escaped: "a&b<c>" becomes
        // "a&amp;b&lt;c&gt;".
        TEMPLATE_NAME_ANSWER answer( wxS( "a&b<c>" ) );
        mouse( tile( wxS( "demo" ) ), wxEVT_RIGHT_DOWN );
        PumpEventsUntil( [&]() { return !answer.m_messages.empty(); } );
    }

    EXPECT_TRUE( wxString::FromUTF8( ReadTextFile( m_user + wxS( "/a&b<c>/meta/info.html" ) ) )
                         .StartsWith( wxS( "<html><head><title>a&amp;b&lt;c&gt;</title>" ) ) );
    // The source keeps its project file, so the template was copied and not moved.
    EXPECT_TRUE( wxFileName::FileExists( demo + wxS( "/demo.orvil_pro" ) ) );
}


TEST_F( GuiTemplateSelector, DuplicateRefusals )
{
    makeTemplate( m_stock, wxS( "demo" ) );
    makeTemplate( m_user, wxS( "taken" ) );
    WriteTextFile( m_user + wxS( "/a_file" ), "x" );

    struct CASE
    {
        std::optional<wxString> name;
        wxString                message; // empty for none
        bool                    noUserFolder = false;
    };

    // "taken" is an existing folder, while "a_file" is a plain file of that name, so creating the
    // folder fails. The next three names would lead out of the user folder or to the folder
    // itself. The last name is valid and fails because the user path is empty.
    const CASE cases[] = {
        { std::nullopt, wxEmptyString },
        { wxS( "" ), wxS( "Template name cannot be empty." ) },
        { wxS( "taken" ), wxS( "Directory '" ) + m_user + wxS( "/taken' already exists." ) },
        { wxS( "a_file" ), wxS( "Could not create directory '" ) + m_user + wxS( "/a_file'." ) },
        { wxS( "../escape" ), wxS( "'../escape' is not a folder name: leave out '/', '.' and '..'." ) },
        { wxS( ".." ), wxS( "'..' is not a folder name: leave out '/', '.' and '..'." ) },
        { wxS( "." ), wxS( "'.' is not a folder name: leave out '/', '.' and '..'." ) },
        { wxS( "fine" ), wxS( "Could not find user templates directory." ), true },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name ? *c.name : wxString( wxS( "(cancelled)" ) ) );
        open( c.noUserFolder ? wxString() : m_user, m_stock );
        m_dialog->m_choose = wxID_COPY;

        TEMPLATE_NAME_ANSWER answer( c.name );
        mouse( tile( wxS( "demo" ) ), wxEVT_RIGHT_DOWN );
        // A success message is deferred until the menu command is over. Running the queued work
        // here lets one that should not exist show up in the comparison.
        wxTheApp->ProcessPendingEvents();

        EXPECT_EQ( answer.m_messages,
                   c.message.IsEmpty() ? std::vector<wxString>() : std::vector<wxString>{ c.message } );
    }

    // Nothing was made, outside the user folder neither.
    EXPECT_FALSE( wxFileName::DirExists( m_dir.File( wxS( "escape" ) ) ) );
    EXPECT_FALSE( wxFileName::DirExists( m_user + wxS( "/fine" ) ) );
    // The folder that was in the way still has its contents.
    EXPECT_TRUE( wxFileName::DirExists( m_user + wxS( "/taken/meta" ) ) );
}
