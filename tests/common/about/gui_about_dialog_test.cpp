// The about dialog: the record filled for a frame, the dialog's texts and pages, the version
// report on the clipboard, the pages opened in the browser, and the modal showing from the frame's
// About command.

#include <functional>
#include <memory>
#include <vector>

#include <boost/version.hpp>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>
#include <wx/modalhook.h>
#include <wx/notebook.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <build_version.h>
#include <common_settings.h>
#include <control/common_control.h>
#include <dialogs/about_app_info.h>
#include <dialogs/dialog_about.h>
#include <launch_external.h>
#include <pgm_base.h>
#include <qo_bitmap.h>
#include <qoway.h>
#include <tool/actions.h>
#include <tool/tool_manager.h>
#include <version_info.h>

#include "../../support/assert_recorder.h"
#include "../../support/modal_capture.h"
#include "../frame/state_test_frame.h"

namespace
{
// The addresses all differ, so a recorded one tells which setting it came from.
const wxString WEBSITE = wxS( "https://web.test/home" );
const wxString CODE_HOST = wxS( "https://code.test/org" );
const wxString LICENSE = wxS( "https://web.test/license" );
// The percent sign would be mangled if the address ever passed through a format string, so an
// unchanged result shows that it did not.
const wxString NEW_ISSUE = wxS( "https://issues.test/100%/new?x=1" );


// Walks depth first, each window before its own children and siblings in child order. Tests index
// the result by position, so they depend on this order. Subclasses of T match as well, and aParent
// itself is not tested.
template <typename T>
void collect( wxWindow* aParent, std::vector<T*>& aFound )
{
    for( wxWindow* child : aParent->GetChildren() )
    {
        if( T* found = dynamic_cast<T*>( child ) )
            aFound.push_back( found );

        collect( child, aFound );
    }
}


// T cannot be deduced and must be named by the caller. The pointers belong to the window tree and
// are valid only while aParent's children live.
template <typename T>
std::vector<T*> childrenOf( wxWindow* aParent )
{
    std::vector<T*> found;
    collect( aParent, found );
    return found;
}


// The label is compared with its mnemonic mark, so callers pass "&OK" and not "OK". A button whose
// label changes has to be looked up before the change.
wxButton* buttonLabelled( wxWindow* aParent, const wxString& aLabel )
{
    for( wxButton* button : childrenOf<wxButton>( aParent ) )
    {
        if( button->GetLabel() == aLabel )
            return button;
    }

    return nullptr;
}


// Runs the handlers synchronously, so their effects can be checked as soon as this returns. As a
// command event it also travels up to parent windows, which reaches handlers bound on the dialog.
void clickButton( wxButton* aButton )
{
    wxCommandEvent event( wxEVT_BUTTON, aButton->GetId() );
    event.SetEventObject( aButton );
    aButton->ProcessWindowEvent( event );
}


/// Every link target of a page, in page order.
void collectLinks( const wxHtmlCell* aCell, std::vector<wxHtmlLinkInfo>& aLinks )
{
    // Cells form a sibling chain through GetNext(), and a container holds a chain of its own,
    // hence the loop with a recursive call.
    for( const wxHtmlCell* cell = aCell; cell; cell = cell->GetNext() )
    {
        if( wxHtmlLinkInfo* link = cell->GetLink() )
        {
            // The words of one link are separate cells carrying the same target, so equal
            // neighbours are folded into one entry. Two links in a row to the same address would
            // therefore count as one.
            if( aLinks.empty() || aLinks.back().GetHref() != link->GetHref() )
                aLinks.push_back( *link );
        }

        collectLinks( cell->GetFirstChild(), aLinks );
    }
}


// The page must have its content set first; with no cells the walk ends at once and the list is
// empty.
std::vector<wxHtmlLinkInfo> linksOf( wxHtmlWindow* aPage )
{
    std::vector<wxHtmlLinkInfo> links;
    collectLinks( aPage->GetInternalRepresentation(), links );
    return links;
}


/// The text a page shows for aHtml, as the dialog's pages render it.
wxString renderedText( wxWindow* aParent, const wxString& aHtml )
{
    // The page is a temporary child of aParent and leaves it again on return. Passing the expected
    // HTML through the same kind of widget lets tests compare plain text without knowing how tags
    // become lines.
    wxHtmlWindow page( aParent );
    page.SetPage( aHtml );
    return page.ToText();
}


// The two bracketed texts tell a clipboard that would not open from one without text when a
// comparison fails. The clipboard is closed on both paths after a successful opening, as a later
// Open() would otherwise fail.
wxString clipboardText()
{
    wxTextDataObject data;

    if( !wxTheClipboard->Open() )
        return wxS( "<not opened>" );

    bool got = wxTheClipboard->GetData( data );
    wxTheClipboard->Close();
    return got ? data.GetText() : wxString( wxS( "<no text>" ) );
}


/// A frame whose tool manager holds the control tool, as the suite's frames do.
class ABOUT_TEST_FRAME : public STATE_TEST_FRAME
{
public:
    explicit ABOUT_TEST_FRAME( QOWAY* aQoway ) :
            STATE_TEST_FRAME( aQoway )
    {
        m_toolManager = new TOOL_MANAGER;
        // Only the frame is supplied; the other four arguments are null. The environment is set
        // before the tool is registered, and InitTools() comes last, when the tool is in place.
        m_toolManager->SetEnvironment( nullptr, nullptr, nullptr, nullptr, this );
        m_toolManager->RegisterTool( new COMMON_CONTROL );
        m_toolManager->InitTools();
    }

    // Tools are shut down while their manager still exists. The pointer is inherited and the base
    // destructor runs after this body, so it is nulled to keep the base from seeing a freed
    // manager.
    ~ABOUT_TEST_FRAME() override
    {
        m_toolManager->ShutdownAllTools();
        delete m_toolManager;
        m_toolManager = nullptr;
    }
};


// Replaces two things shared by the whole process, the configured web pages and the browser
// launcher, and puts both back when the test ends. Tests can then change the settings freely and
// read the opened addresses from m_opened.
class GuiAboutDialog : public ::testing::Test, private FRAME_TEST_BASE
{
protected:
    // Members are initialised in the order they are declared: the pages are saved before the body
    // overwrites them, and m_qoway exists before the frame is given its address.
    GuiAboutDialog() :
            m_settings( *Pgm().GetCommonSettings() ),
            m_savedPages( m_settings.m_WebPages ),
            m_frame( new ABOUT_TEST_FRAME( &m_qoway ) )
    {
        m_settings.m_WebPages.website = WEBSITE;
        m_settings.m_WebPages.code_host = CODE_HOST;
        m_settings.m_WebPages.license = LICENSE;
        m_settings.m_WebPages.new_issue = NEW_ISSUE;

        // Returning true reports a successful launch, so callers go on as if a browser had opened.
        // The function holds this, so it must be replaced before the fixture is gone.
        m_savedLauncher = SetBrowserLauncher(
                [this]( const wxString& aUrl )
                {
                    m_opened.push_back( aUrl );
                    return true;
                } );
    }

    // The frame goes first, while the launcher and the test's pages are still in place. m_qoway is
    // destroyed after this body, so it outlives the frame that was built on it.
    ~GuiAboutDialog() override
    {
        delete m_frame;
        SetBrowserLauncher( m_savedLauncher );
        m_settings.m_WebPages = m_savedPages;
    }

    // The width of 32 is what the tests look for to see that the frame's own icon was used.
    wxIcon frameIcon()
    {
        wxIcon icon;
        icon.CopyFromBitmap( QoBitmap( BITMAPS::save, 32 ) );
        return icon;
    }

    // A reference to the live settings, so writes take effect for the code under test at once;
    // m_savedPages beside it is a copy.
    COMMON_SETTINGS&            m_settings;
    COMMON_SETTINGS::WEB_PAGES  m_savedPages;
    QOWAY                       m_qoway;
    ABOUT_TEST_FRAME*           m_frame;
    BROWSER_LAUNCHER            m_savedLauncher;
    std::vector<wxString>       m_opened;
};


TEST_F( GuiAboutDialog, RecordHoldsTheVersionsPagesAndIconOfTheFrame )
{
    // The icon has to be on the frame before the record is filled from it.
    m_frame->SetIcon( frameIcon() );

    ABOUT_APP_INFO info;
    BuildAboutAppInfo( m_frame, info );

    EXPECT_EQ( info.GetAppName(), wxTheApp->GetAppName() );
    EXPECT_EQ( info.GetBuildVersion(), GetBuildVersion() + wxS( ", release build" ) );
    EXPECT_EQ( info.GetBuildDate(), GetBuildDate() );

    // Boost packs its version into one number: 108300 gives 108300 / 100000 = 1, 1083 % 1000 = 83
    // and 108300 % 100 = 0, so "1.83.0".
    wxString boost = wxString::Format( wxS( "%d.%d.%d" ), BOOST_VERSION / 100000, BOOST_VERSION / 100 % 1000,
                                       BOOST_VERSION % 100 );
    EXPECT_EQ( info.GetLibVersion(), wxGetLibraryVersionInfo().GetVersionString() + wxS( " Unicode and Boost " )
                                             + boost + wxS( "\nPlatform: " ) + wxGetOsDescription()
                                             + wxS( ", " ) + GetPlatformGetBitnessName() );
    EXPECT_TRUE( info.GetLibVersion().StartsWith( wxS( "wxWidgets 3." ) ) ) << info.GetLibVersion();
    EXPECT_EQ( GetPlatformGetBitnessName(), wxS( "64 bit" ) );

    // The whole markup is compared, so the two addresses also prove that the links were built from
    // the settings the fixture put in place.
    EXPECT_EQ( info.GetDescription(),
               wxS( "<p><b><u>Description</u></b><p>Nuv is an open source fork of Orvil with a focus on "
                    "automation and AI.</p></p><p><b><u>Nuv on the web</u></b><ul>"
                    "<li>Website - <a href='https://web.test/home'>https://web.test/home</a></li>"
                    "<li>GitHub - <a href='https://code.test/org'>https://code.test/org</a></li></ul></p>" ) );
    EXPECT_NE( info.GetLicense().Find( MakeHtmlLink( LICENSE ) ), wxNOT_FOUND ) << info.GetLicense();

    ASSERT_TRUE( info.GetAppIcon().IsOk() );
    EXPECT_EQ( info.GetAppIcon().GetWidth(), 32 );

    // Pointers are listed so that the record's own lists are examined rather than copies.
    for( CONTRIBUTORS* credits : { &info.GetDevelopers(), &info.GetDocWriters(), &info.GetArtists(),
                                   &info.GetTranslators(), &info.GetPackagers(), &info.GetLibrarians() } )
    {
        EXPECT_TRUE( credits->empty() );
    }

    EXPECT_TRUE( info.GetOwnedObjects().empty() );

    // A frame without an icon, and no frame at all, leave the icon unset.
    ABOUT_APP_INFO bare;
    BuildAboutAppInfo( nullptr, bare );
    EXPECT_FALSE( bare.GetAppIcon().IsOk() );
    // The version does not depend on a frame, so the record filled without one must agree with the
    // first.
    EXPECT_EQ( bare.GetBuildVersion(), info.GetBuildVersion() );
}


TEST_F( GuiAboutDialog, HtmlLinkShowsItsAddressWhenGivenNoText )
{
    // The last row carries "%s" in the address, which has to appear twice untouched; used as a
    // format string, the address would lose it.
    const struct
    {
        wxString url;
        wxString text;
        wxString link;
    } cases[] = {
        { wxS( "https://a.test/" ), wxEmptyString, wxS( "<a href='https://a.test/'>https://a.test/</a>" ) },
        { wxS( "https://a.test/" ), wxS( "A" ), wxS( "<a href='https://a.test/'>A</a>" ) },
        { wxS( "https://a.test/%s" ), wxEmptyString, wxS( "<a href='https://a.test/%s'>https://a.test/%s</a>" ) },
    };

    for( const auto& c : cases )
        EXPECT_EQ( MakeHtmlLink( c.url, c.text ), c.link ) << c.url << " / " << c.text;
}


TEST_F( GuiAboutDialog, DialogShowsTitlesVersionsAndThreePages )
{
    ABOUT_APP_INFO info;
    BuildAboutAppInfo( m_frame, info );

    // The dialog is never shown in this test; its controls exist once the constructor is done,
    // which is enough to read them.
    DIALOG_ABOUT dialog( m_frame, info );

    EXPECT_EQ( dialog.GetTitle(), wxS( "About Nuv" ) );
    EXPECT_EQ( dialog.GetParent(), m_frame );

    std::vector<wxStaticText*> texts = childrenOf<wxStaticText>( &dialog );
    // Fatal, because the lines below index the list; the positions follow the order in which the
    // controls became children.
    ASSERT_EQ( texts.size(), 3u );
    EXPECT_EQ( texts[0]->GetLabel(), wxS( "Nuv" ) );
    EXPECT_EQ( texts[1]->GetLabel(), wxS( "Nuv Version: " ) + GetNuvVersion() + wxS( " | Orvil Version: " )
                                             + GetBuildVersion() + wxS( ", release build" ) );
    EXPECT_EQ( texts[2]->GetLabel(), info.GetLibVersion() );

    // The frame has no icon: the built-in application icon stands in, as the window's icon and
    // beside the title.
    wxBitmap builtIn = QoBitmap( IsNightlyVersion() ? BITMAPS::icon_nuv_nightly : BITMAPS::icon_nuv );
    ASSERT_EQ( dialog.GetIcons().GetIconCount(), 1u );
    EXPECT_EQ( dialog.GetIcons().GetIconByIndex( 0 ).GetSize(), builtIn.GetSize() );

    std::vector<wxStaticBitmap*> pictures = childrenOf<wxStaticBitmap>( &dialog );
    ASSERT_EQ( pictures.size(), 1u );
    ASSERT_TRUE( pictures[0]->GetBitmap().IsOk() );
    EXPECT_EQ( pictures[0]->GetBitmap().GetSize(), builtIn.GetSize() );

    std::vector<wxNotebook*> notebooks = childrenOf<wxNotebook>( &dialog );
    ASSERT_EQ( notebooks.size(), 1u );
    wxNotebook* notebook = notebooks[0];

    ASSERT_EQ( notebook->GetPageCount(), 3u );
    ASSERT_NE( notebook->GetImageList(), nullptr );
    EXPECT_EQ( notebook->GetImageList()->GetImageCount(), 3 );
    EXPECT_EQ( notebook->GetSelection(), 0 );

    // Expected pages in tab order. Only the version page allows its text to be selected.
    const struct
    {
        wxString caption;
        bool     selectable;
        wxString html;
    } pages[] = {
        { wxS( "About" ), false, info.GetDescription() },
        { wxS( "Version" ), true, GetVersionInfoData( wxS( "Nuv" ), true, false ) },
        { wxS( "License" ), false, info.GetLicense() },
    };

    for( size_t i = 0; i < 3; ++i )
    {
        SCOPED_TRACE( pages[i].caption );
        EXPECT_EQ( notebook->GetPageText( i ), pages[i].caption );
        // Page i uses image i, so the image list has to keep the order of the pages.
        EXPECT_EQ( notebook->GetPageImage( i ), static_cast<int>( i ) );

        std::vector<wxHtmlWindow*> views = childrenOf<wxHtmlWindow>( notebook->GetPage( i ) );
        ASSERT_EQ( views.size(), 1u );
        EXPECT_EQ( views[0]->GetName(), wxS( "htmlWindow" ) );
        // The style bit forbids selection, so a clear bit means selectable; the comparison turns
        // that into the table's flag.
        EXPECT_EQ( ( views[0]->GetWindowStyleFlag() & wxHW_NO_SELECTION ) == 0, pages[i].selectable );
        // Both sides have been through an HTML window, so differences in markup that do not change
        // the shown text are accepted.
        EXPECT_EQ( views[0]->ToText(), renderedText( &dialog, pages[i].html ) );
    }

    // The version page is the report in its HTML form, for the product's title.
    wxHtmlWindow* version = childrenOf<wxHtmlWindow>( notebook->GetPage( 1 ) )[0];
    EXPECT_TRUE( version->ToText().StartsWith( wxS( "Application: Nuv" ) ) ) << version->ToText();
}


TEST_F( GuiAboutDialog, LinksAndReportButtonOpenTheirPagesInTheBrowser )
{
    ABOUT_APP_INFO info;
    BuildAboutAppInfo( m_frame, info );
    DIALOG_ABOUT dialog( m_frame, info );

    wxNotebook* notebook = childrenOf<wxNotebook>( &dialog )[0];
    wxHtmlWindow* about = childrenOf<wxHtmlWindow>( notebook->GetPage( 0 ) )[0];
    wxHtmlWindow* license = childrenOf<wxHtmlWindow>( notebook->GetPage( 2 ) )[0];

    // The links show their own addresses, and each opens outside the dialog.
    EXPECT_NE( about->ToText().Find( WEBSITE ), wxNOT_FOUND );
    EXPECT_NE( about->ToText().Find( CODE_HOST ), wxNOT_FOUND );

    std::vector<wxHtmlLinkInfo> links = linksOf( about );
    std::vector<wxHtmlLinkInfo> licenseLinks = linksOf( license );
    // The about page gives two links and the license page one, so indexes 0 and 1 belong to the
    // first view and 2 to the other. Each click below goes to the view that owns the link.
    links.insert( links.end(), licenseLinks.begin(), licenseLinks.end() );
    ASSERT_EQ( links.size(), 3u );

    about->OnLinkClicked( links[0] );
    about->OnLinkClicked( links[1] );
    license->OnLinkClicked( links[2] );

    EXPECT_EQ( m_opened, ( std::vector<wxString>{ WEBSITE, CODE_HOST, LICENSE } ) );
    // A page set from a string has no opened address, while loading one would record it here.
    EXPECT_EQ( about->GetOpenedPage(), wxEmptyString ) << "a link never loads inside the dialog";

    // The report button opens the configured page exactly as it is set.
    m_opened.clear();
    wxButton* report = buttonLabelled( &dialog, wxS( "&Report Bug" ) );
    ASSERT_NE( report, nullptr );
    EXPECT_EQ( report->GetToolTipText(), wxS( "Report a problem with Nuv" ) );
    clickButton( report );
    EXPECT_EQ( m_opened, std::vector<wxString>{ NEW_ISSUE } );

    // Changed after the dialog was built, so the second click shows that the address is read at
    // click time and not kept from construction.
    m_settings.m_WebPages.new_issue = wxS( "https://other.test/issues" );
    clickButton( report );
    EXPECT_EQ( m_opened, ( std::vector<wxString>{ NEW_ISSUE, wxS( "https://other.test/issues" ) } ) );
}


TEST_F( GuiAboutDialog, CopyPutsThePlainReportOnTheClipboard )
{
    ABOUT_APP_INFO info;
    BuildAboutAppInfo( m_frame, info );
    DIALOG_ABOUT dialog( m_frame, info );
    // Captures message boxes during the copies; the check at the end expects none.
    MODAL_CAPTURE boxes;

    // Looked up once and kept, since the label is different after the first click and a second
    // search would find nothing.
    wxButton* copy = buttonLabelled( &dialog, wxS( "&Copy Version Info" ) );
    ASSERT_NE( copy, nullptr );
    EXPECT_EQ( copy->GetToolTipText(), wxS( "Copy Nuv version info to the clipboard" ) );

    const wxString report = GetVersionInfoData( wxS( "Nuv" ), false, false );
    ASSERT_TRUE( report.StartsWith( wxS( "Application: Nuv\n" ) ) ) << report;
    ASSERT_EQ( report.Find( '<' ), wxNOT_FOUND ) << "plain text, not HTML";

    // The second round shows that the button still copies after its label has changed.
    for( int round = 0; round < 2; ++round )
    {
        SCOPED_TRACE( round );

        // Different text is put in first, so a round cannot pass on what the one before it left
        // behind.
        if( wxTheClipboard->Open() )
        {
            // The clipboard takes ownership of the data object, so it is not deleted here.
            wxTheClipboard->SetData( new wxTextDataObject( wxS( "something else" ) ) );
            wxTheClipboard->Close();
        }

        clickButton( copy );
        EXPECT_EQ( copy->GetLabel(), wxS( "Copied..." ) );
        EXPECT_EQ( clipboardText(), report );
    }

    EXPECT_TRUE( boxes.Messages().empty() );
}


TEST_F( GuiAboutDialog, ClipboardThatCannotBeOpenedIsReportedAndLabelStays )
{
    ABOUT_APP_INFO info;
    BuildAboutAppInfo( m_frame, info );
    DIALOG_ABOUT dialog( m_frame, info );
    MODAL_CAPTURE boxes;

    wxButton* copy = buttonLabelled( &dialog, wxS( "&Copy Version Info" ) );
    ASSERT_NE( copy, nullptr );

    // A message box takes only a shown window as its parent.
    m_frame->Show();
    dialog.Show();

    // Held open elsewhere, the clipboard cannot be opened for the copy.
    ASSERT_TRUE( wxTheClipboard->Open() );
    {
        // The toolkit also reports the second opening as an assertion of its own.
        ASSERT_RECORDER recorder;
        // The recorder lives only for this click, so assertions raised elsewhere in the test are
        // not absorbed.
        clickButton( copy );
    }
    // Closed before the fatal check below, which would leave the function and keep the clipboard
    // open for later tests.
    wxTheClipboard->Close();

    ASSERT_EQ( boxes.Messages().size(), 1u );
    const CAPTURED_MESSAGE& box = boxes.Messages()[0];
    EXPECT_EQ( box.message, wxS( "Could not open clipboard to write version information." ) );
    EXPECT_EQ( box.caption, wxS( "Clipboard Error" ) );
    // The mask keeps just the button flags, so this demands a lone OK button whatever else the
    // style holds.
    EXPECT_EQ( box.style & ( wxOK | wxCANCEL | wxYES_NO ), wxOK );
    EXPECT_TRUE( box.style & wxICON_WARNING );
    EXPECT_EQ( box.parent, &dialog );
    EXPECT_EQ( copy->GetLabel(), wxS( "&Copy Version Info" ) );
}


TEST_F( GuiAboutDialog, NullParentIsReportedAndTheDialogStillBuilds )
{
    ABOUT_APP_INFO info;
    BuildAboutAppInfo( nullptr, info );

    // Created before the dialog, because the assertion it has to catch is raised during
    // construction.
    ASSERT_RECORDER recorder;
    DIALOG_ABOUT    dialog( nullptr, info );

    EXPECT_TRUE( recorder.Has( wxS( "DIALOG_ABOUT" ), wxS( "aParent != nullptr" ) ) ) << recorder.Describe();
    EXPECT_EQ( childrenOf<wxNotebook>( &dialog )[0]->GetPageCount(), 3u );
}


/// Lets modal dialogs show and runs a step inside each one's loop; a dialog still open after the
/// step and a grace time is cancelled so a fault cannot hang the run.
class MODAL_STEPS : public wxModalDialogHook
{
public:
    // Registration comes last, when the step is stored and the hook can be called. It acts only
    // while this object lives, as the destructor takes it out again.
    explicit MODAL_STEPS( std::function<void( wxDialog* )> aStep ) :
            m_step( std::move( aStep ) )
    {
        Register();
    }

    ~MODAL_STEPS() override { Unregister(); }

    std::vector<wxDialog*> m_entered;
    int                    m_exits = 0;
    bool                   m_cancelled = false;

protected:
    // Called before the dialog's modal loop starts, so the step is queued with CallAfter and runs
    // once that loop handles events. Returning wxID_NONE lets the dialog show as usual; another
    // value would be taken as its result without showing it.
    int Enter( wxDialog* aDialog ) override
    {
        m_entered.push_back( aDialog );

        aDialog->CallAfter(
                [this, aDialog]()
                {
                    // Runs before the watchdog starts, so the grace time counts from the end of
                    // the step. If the step closes the dialog, the timer is still started, and
                    // Exit() stops it when the loop has ended.
                    m_step( aDialog );

                    m_watchdog.Bind( wxEVT_TIMER,
                                     [this, aDialog]( wxTimerEvent& )
                                     {
                                         // Ending a dialog that is no longer modal would be an
                                         // error, so the state is checked first. m_cancelled then
                                         // tells the test that the step did not close it.
                                         if( aDialog->IsModal() )
                                         {
                                             m_cancelled = true;
                                             aDialog->EndModal( wxID_CANCEL );
                                         }
                                     } );
                    m_watchdog.StartOnce( 3000 );
                } );

        return wxID_NONE;
    }

    // Stopping the timer here keeps the callback from reaching a dialog that has already been
    // closed and destroyed.
    void Exit( wxDialog* ) override
    {
        m_watchdog.Stop();
        ++m_exits;
    }

private:
    std::function<void( wxDialog* )> m_step;
    wxTimer                          m_watchdog;
};


TEST_F( GuiAboutDialog, AboutCommandAndActionShowTheDialogModallyUntilOk )
{
    // Both reach the dialog through the control tool's entry, which stays replaceable.
    auto* entry = COMMON_CONTROL::Dialogs().about.target<void ( * )( EDA_BASE_FRAME* )>();
    // target() gives null when the entry holds anything but a plain function of this signature, so
    // the check also fails if another kind of callable was left there.
    ASSERT_NE( entry, nullptr );
    EXPECT_EQ( *entry, &ShowAboutDialog );

    m_frame->SetIcon( frameIcon() );
    m_frame->Show();

    // Two routes to the same dialog: a menu event handled by the frame, and the action run through
    // its tool manager.
    const struct
    {
        const char*           name;
        std::function<void()> run;
    } commands[] = {
        { "menu command",
          [this]()
          {
              wxCommandEvent event( wxEVT_MENU, wxID_ABOUT );
              m_frame->ProcessWindowEvent( event );
          } },
        { "control action", [this]() { m_frame->GetToolManager()->RunAction( ACTIONS::about ); } },
    };

    for( const auto& command : commands )
    {
        SCOPED_TRACE( command.name );
        m_opened.clear();

        // Filled inside the step, since the dialog is gone by the time the values are checked. The
        // defaults fail the expectations below, so a step that never ran is noticed.
        struct SEEN
        {
            bool      about = false;
            bool      modal = false;
            wxWindow* parent = nullptr;
            wxString  title;
            int       iconWidth = 0;
            bool      openAfterLink = false;
        } seen;

        // Must exist before the command runs, and is made anew for each command so its counts
        // start at zero.
        MODAL_STEPS steps(
                [&]( wxDialog* aDialog )
                {
                    seen.about = dynamic_cast<DIALOG_ABOUT*>( aDialog ) != nullptr;
                    seen.modal = aDialog->IsModal();
                    seen.parent = aDialog->GetParent();
                    seen.title = aDialog->GetTitle();
                    seen.iconWidth = aDialog->GetIcon().GetWidth();

                    // A link opens the browser and leaves the dialog open.
                    wxNotebook*   notebook = childrenOf<wxNotebook>( aDialog )[0];
                    wxHtmlWindow* about = childrenOf<wxHtmlWindow>( notebook->GetPage( 0 ) )[0];
                    about->OnLinkClicked( linksOf( about ).at( 0 ) );
                    // Read after the link click: still being modal shows that the click did not
                    // end the dialog.
                    seen.openAfterLink = aDialog->IsModal();

                    wxButton* ok = dynamic_cast<wxButton*>( aDialog->FindWindow( wxID_OK ) );
                    // A fatal check leaves only this lambda, not the test. The dialog would then
                    // stay open until the watchdog cancels it, and m_cancelled reports that below.
                    ASSERT_NE( ok, nullptr );
                    EXPECT_EQ( ok->GetLabel(), wxS( "&OK" ) );
                    EXPECT_EQ( aDialog->GetDefaultItem(), ok );
                    clickButton( ok );
                } );

        // The command is expected to return only when the dialog has closed, so the counts read
        // next are final.
        command.run();

        // One entry and one exit show that the command opened a single dialog, with no message box
        // or second dialog beside it.
        ASSERT_EQ( steps.m_entered.size(), 1u );
        EXPECT_EQ( steps.m_exits, 1 );
        EXPECT_FALSE( steps.m_cancelled ) << "OK closes the dialog";
        EXPECT_TRUE( seen.about );
        EXPECT_TRUE( seen.modal );
        EXPECT_EQ( seen.parent, m_frame );
        EXPECT_EQ( seen.title, wxS( "About Nuv" ) );
        EXPECT_EQ( seen.iconWidth, 32 ) << "the frame's own icon";
        EXPECT_TRUE( seen.openAfterLink );
        // The list was emptied at the start of this round, so the one address comes from the link
        // clicked in the step.
        EXPECT_EQ( m_opened, std::vector<wxString>{ WEBSITE } );

        // Nothing of the dialog outlives the command.
        for( wxWindow* window : wxTopLevelWindows )
            EXPECT_EQ( dynamic_cast<DIALOG_ABOUT*>( window ), nullptr );
    }
}
} // namespace
