/*
 * Runs the WebKit helpers AllowUniversalAccess and DeleteCookies against fake C functions, then
 * against a live web view. The fakes are handed out by name through a lookup, log their calls in
 * the record that s_webkit points at, and return its handles. A test therefore has to point
 * s_webkit at a fresh record before it calls a helper. Afterwards it compares the return value,
 * the order of the recorded calls and the lines logged under "webview". The live test reads the
 * flags back through getters found with GlobalSymbol.
 */
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include <qoplatform/webview.h>

#include <log_capture.h>

using namespace QOPLATFORM::WEBVIEW;

namespace
{
/// What the fake WebKit functions were called with.
struct WEBKIT_CALLS
{
    std::vector<std::string> calls;
    // The handles need only be non-null: the fakes return them and never dereference them. A test
    // sets one to nullptr to act out an object that WebKit did not supply.
    void*                    settings = reinterpret_cast<void*>( 0x5e7 );
    void*                    context = reinterpret_cast<void*>( 0xc0 );
    void*                    manager = reinterpret_cast<void*>( 0xda7a );
    unsigned                 clearedTypes = 0;
    // Starts at -1 so that a recorded span of 0 proves that the clear function really ran.
    long long                clearedSpan = -1;
};

// The fakes are plain functions with no state of their own, so they reach the record through this
// pointer and do not check it for null. It refers to a local of the running test, which is why a
// test resets it before it ends.
WEBKIT_CALLS* s_webkit = nullptr;

void* fakeGetSettings( void* )
{
    s_webkit->calls.push_back( "get_settings" );
    return s_webkit->settings;
}

void fakeSetUniversal( void* aSettings, int aOn )
{
    s_webkit->calls.push_back( "universal=" + std::to_string( aOn ) );
}

void fakeSetFiles( void* aSettings, int aOn )
{
    s_webkit->calls.push_back( "files=" + std::to_string( aOn ) );
}

void* fakeGetContext( void* )
{
    s_webkit->calls.push_back( "get_context" );
    return s_webkit->context;
}

void* fakeGetManager( void* )
{
    s_webkit->calls.push_back( "get_manager" );
    return s_webkit->manager;
}

void fakeClear( void* aManager, unsigned aTypes, long long aSpan, void* aCancel, void* aCallback, void* aData )
{
    s_webkit->calls.push_back( "clear" );
    s_webkit->clearedTypes = aTypes;
    s_webkit->clearedSpan = aSpan;
}

/// A symbol table of fake WebKit functions, less the names in aMissing.
SYMBOL_LOOKUP fakeWebKit( const std::set<std::string>& aMissing )
{
    // Static, so the returned lambda can use the table without capturing it and after this
    // function has returned. The set of missing names is captured by copy, because callers pass
    // temporaries.
    static const std::map<std::string, void*> table = {
        { "webkit_web_view_get_settings", reinterpret_cast<void*>( fakeGetSettings ) },
        { "webkit_settings_set_allow_universal_access_from_file_urls", reinterpret_cast<void*>( fakeSetUniversal ) },
        { "webkit_settings_set_allow_file_access_from_file_urls", reinterpret_cast<void*>( fakeSetFiles ) },
        { "webkit_web_view_get_context", reinterpret_cast<void*>( fakeGetContext ) },
        { "webkit_web_context_get_website_data_manager", reinterpret_cast<void*>( fakeGetManager ) },
        { "webkit_website_data_manager_clear", reinterpret_cast<void*>( fakeClear ) },
    };

    return [aMissing]( const char* aName ) -> void*
    {
        auto it = table.find( aName );
        // The whole "or" is the condition: an unknown name and a withheld name both give a null
        // pointer.
        return it == table.end() || aMissing.count( aName ) ? nullptr : it->second;
    };
}

// Opaque and non-null; the fakes ignore the view they are given.
void* const VIEW = reinterpret_cast<void*>( 0x7ee );
} // namespace


TEST( WebViewHelpers, FileUrlAccess )
{
    struct CASE
    {
        const char*              name;
        std::set<std::string>    missing;
        FILE_URL_ACCESS          access;
        // The getter exists but returns null, unlike an entry in missing, where the getter itself
        // cannot be found.
        bool                     nullSettings;
        bool                     result;
        std::vector<std::string> calls;
        // True when exactly one log line is expected, the one naming the settings getter. A
        // missing setter is expected to stay silent.
        bool                     traced;
    };

    const std::string universal = "webkit_settings_set_allow_universal_access_from_file_urls";
    const std::string files = "webkit_settings_set_allow_file_access_from_file_urls";

    // Both flags are written even when they are 0, so earlier settings do not linger. The two
    // setters are not equal: without the universal one the result is false although the file flag
    // is still set, while without the file one, and with NONE asked for, the result stays true.
    const CASE cases[] = {
        { "closed by default", {}, FILE_URL_ACCESS::NONE, false, true,
          { "get_settings", "universal=0", "files=0" }, false },
        { "local files only", {}, FILE_URL_ACCESS::FILES, false, true,
          { "get_settings", "universal=0", "files=1" }, false },
        { "universal", {}, FILE_URL_ACCESS::UNIVERSAL, false, true,
          { "get_settings", "universal=1", "files=1" }, false },
        { "no universal setter", { universal }, FILE_URL_ACCESS::FILES, false, false,
          { "get_settings", "files=1" }, false },
        { "no file setter", { files }, FILE_URL_ACCESS::NONE, false, true,
          { "get_settings", "universal=0" }, false },
        { "no settings getter", { "webkit_web_view_get_settings" }, FILE_URL_ACCESS::NONE, false, false,
          {}, true },
        { "no settings object", {}, FILE_URL_ACCESS::NONE, true, false, { "get_settings" }, false },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.name );
        WEBKIT_CALLS calls;
        // Has to come before the helper call, and again on each pass, since the previous record is
        // gone by then.
        s_webkit = &calls;

        if( c.nullSettings )
            calls.settings = nullptr;

        LOG_CAPTURE log( wxS( "webview" ) );
        EXPECT_EQ( AllowUniversalAccess( VIEW, fakeWebKit( c.missing ), c.access ), c.result );
        EXPECT_EQ( calls.calls, c.calls );
        EXPECT_EQ( log.Has( wxS( "Failed to load webkit_web_view_get_settings" ) ), c.traced );
        EXPECT_EQ( log.Lines().size(), c.traced ? 1u : 0u );
    }

    s_webkit = nullptr;
}


TEST( WebViewHelpers, DeleteCookies )
{
    // DeleteCookies needs these three functions, listed in the order in which it calls them.
    const std::string names[] = { "webkit_web_view_get_context", "webkit_web_context_get_website_data_manager",
                                  "webkit_website_data_manager_clear" };

    {
        WEBKIT_CALLS calls;
        s_webkit = &calls;
        EXPECT_TRUE( DeleteCookies( VIEW, fakeWebKit( {} ) ) );
        EXPECT_EQ( calls.calls, ( std::vector<std::string>{ "get_context", "get_manager", "clear" } ) );
        EXPECT_EQ( calls.clearedTypes, 256u );
        EXPECT_EQ( calls.clearedSpan, 0 );
    }

    // Any one function missing: nothing at all is called.
    for( const std::string& missing : names )
    {
        SCOPED_TRACE( missing );
        WEBKIT_CALLS calls;
        s_webkit = &calls;
        LOG_CAPTURE log( wxS( "webview" ) );
        EXPECT_FALSE( DeleteCookies( VIEW, fakeWebKit( { missing } ) ) );
        EXPECT_TRUE( calls.calls.empty() );
        // The message is the same whichever name is missing, unlike AllowUniversalAccess, which
        // names the getter it could not load.
        EXPECT_EQ( log.Lines(), std::vector<wxString>{ wxS( "Failed to load WebKit symbols" ) } );
    }

    // A missing context or data manager ends it quietly.
    for( int step = 0; step < 2; ++step )
    {
        // Step 0 takes away the context and step 1 the manager; the conditional below yields the
        // field itself, so it can be assigned to.
        WEBKIT_CALLS calls;
        s_webkit = &calls;
        ( step == 0 ? calls.context : calls.manager ) = nullptr;
        LOG_CAPTURE log( wxS( "webview" ) );
        EXPECT_FALSE( DeleteCookies( VIEW, fakeWebKit( {} ) ) );
        // Only the absence of the clear call is checked, not how far the chain of getters went.
        EXPECT_EQ( std::count( calls.calls.begin(), calls.calls.end(), "clear" ), 0 );
        EXPECT_TRUE( log.Lines().empty() );
    }

    s_webkit = nullptr;
}


TEST( WebViewHelpers, NullViews )
{
    LOG_CAPTURE log( wxS( "webview" ) );
    EXPECT_FALSE( AllowUniversalAccess( static_cast<wxWebView*>( nullptr ) ) );
    EXPECT_FALSE( DeleteCookies( static_cast<wxWebView*>( nullptr ) ) );
    // All fakes can be found here, so the refusal has to come from the null view. s_webkit is null
    // at this point, so a fake that was called would crash the test.
    EXPECT_FALSE( AllowUniversalAccess( nullptr, fakeWebKit( {} ), FILE_URL_ACCESS::UNIVERSAL ) );
    EXPECT_FALSE( DeleteCookies( nullptr, fakeWebKit( {} ) ) );
    EXPECT_TRUE( log.Lines().empty() );
}


TEST( GuiWebViewHelpers, RealWebView )
{
    // A toolkit without a back end fails the test instead of skipping it.
    if( !wxWebView::IsBackendAvailable( wxWebViewBackendDefault ) )
        GTEST_FAIL() << "the toolkit has no web view back end";

    wxFrame*   frame = new wxFrame( nullptr, wxID_ANY, wxS( "web" ) );
    wxWebView* view = wxWebView::New( frame, wxID_ANY );
    ASSERT_NE( view, nullptr );

    using GET_SETTINGS = void* ( * ) ( void* );
    using GET_FLAG = int ( * )( void* );
    auto getSettings = reinterpret_cast<GET_SETTINGS>( GlobalSymbol( "webkit_web_view_get_settings" ) );
    auto getUniversal = reinterpret_cast<GET_FLAG>(
            GlobalSymbol( "webkit_settings_get_allow_universal_access_from_file_urls" ) );
    auto getFiles = reinterpret_cast<GET_FLAG>( GlobalSymbol( "webkit_settings_get_allow_file_access_from_file_urls" ) );
    ASSERT_TRUE( getSettings && getUniversal && getFiles );

    // Fetched once and read again after each change, so the checks rely on the helper altering
    // this same settings object.
    void* settings = getSettings( view->GetNativeBackend() );

    // Ordered from open to closed so that each step has a flag to switch off: FILES must clear the
    // universal flag left by the first case, and NONE the file flag left by the second.
    const std::tuple<FILE_URL_ACCESS, int, int> cases[] = {
        { FILE_URL_ACCESS::UNIVERSAL, 1, 1 },
        { FILE_URL_ACCESS::FILES, 0, 1 },
        { FILE_URL_ACCESS::NONE, 0, 0 },
    };

    for( const auto& [access, universal, files] : cases )
    {
        EXPECT_TRUE( AllowUniversalAccess( view, access ) );
        EXPECT_EQ( getUniversal( settings ), universal );
        EXPECT_EQ( getFiles( settings ), files );
    }

    // The plain call, as the web view panel makes it, leaves local files out of reach.
    AllowUniversalAccess( view, FILE_URL_ACCESS::FILES );
    // The call before this one has set the file flag to 1, so the 0 read below shows that the
    // default clears it.
    EXPECT_TRUE( AllowUniversalAccess( view ) );
    EXPECT_EQ( getUniversal( settings ), 0 );
    EXPECT_EQ( getFiles( settings ), 0 );

    EXPECT_TRUE( DeleteCookies( view ) );

    // Destroy() only schedules the frame for deletion, and the view goes with it as its child.
    // Yielding lets queued events run before the test ends.
    frame->Destroy();
    wxYield();
}
