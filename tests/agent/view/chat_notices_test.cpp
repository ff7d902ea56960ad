/*
 * Checks what the chat shows around its messages: the wording of an error, the links under it, the
 * meaning of a clicked link, and the welcome card. Error text, link classes and card titles are
 * tested through tables of input and expected output, while the rest compares pieces of the built
 * HTML directly. The tests share no state. The welcome card is the one part that looks at the
 * disk, so its test builds small project folders first.
 */
#include <string>

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include <test_env.h>
#include <view/chat_notices.h>


// The three inputs are weighed in turn. A positive status picks the wording and is appended in
// brackets, except for 429. With a status of 0 or -1 the error type decides and is appended
// instead. With neither, the message itself is examined for a transfer error.
TEST( ChatErrorText, ByStatusTypeAndTransferError )
{
    struct CASE
    {
        // Either a JSON error body or plain text; the error text may sit directly in "error" or in
        // "error.message".
        const char* message;
        long        status;
        const char* type;
        const char* expected;
    };

    // A 400, 418 or 429 prefers the server's own text, so {"error":"Teapot"} with 418 gives
    // "Teapot (418)". A 401 or a 5xx ignores that text and uses fixed wording. A body that is no
    // JSON, is an array, or has a number as its message falls back to the general sentence for the
    // status. "Curl error:" counts just at the start of the message, and the words after it match
    // in either case.
    const CASE cases[] = {
        { "not json at all", 400, "", "The request was invalid. (400)" },
        { R"({"error":"Bad field"})", 400, "", "Bad field (400)" },
        { R"({"error":{"message":"Field x missing"}})", 400, "", "Field x missing (400)" },
        { R"({"error":{"message":7}})", 400, "", "The request was invalid. (400)" },
        { R"({"error":"expired"})", 401, "", "Your session has expired. Please sign in again. (401)" },
        { R"({"error":{"message":"Monthly limit reached"}})", 429, "", "Monthly limit reached" },
        { "", 429, "", "You've reached your usage limit." },
        { R"({"error":"x"})", 500, "", "The server is temporarily unavailable. (500)" },
        { R"({"error":"x"})", 502, "", "Anthropic's API is temporarily unavailable. (502)" },
        { R"({"error":"x"})", 503, "", "Anthropic's API is temporarily unavailable. (503)" },
        { "", 529, "", "Anthropic's API is temporarily unavailable. (529)" },
        { R"({"error":"Teapot"})", 418, "", "Teapot (418)" },
        { "[1,2]", 404, "", "An unexpected error occurred. (404)" },
        { "m", 0, "overloaded_error", "Anthropic's API is currently overloaded. (overloaded_error)" },
        { "m", 0, "api_error", "Anthropic's API returned an internal error. (api_error)" },
        { "m", -1, "rate_limit_error", "Anthropic's API rate limit reached. (rate_limit_error)" },
        { "m", 0, "authentication_error", "Your session has expired. Please sign in again. (authentication_error)" },
        { "too long", 0, "invalid_request_error", "too long (invalid_request_error)" },
        { "", 0, "invalid_request_error", "The request was invalid. (invalid_request_error)" },
        { "odd", 0, "other_error", "odd (other_error)" },
        { "", 0, "other_error", "An unexpected error occurred. (other_error)" },
        { "Curl error: Could not resolve host", 0, "", "Unable to connect \xE2\x80\x94 check your internet connection." },
        { "Curl error: Failed to CONNECT", 0, "", "Unable to connect \xE2\x80\x94 check your internet connection." },
        { "Curl error: Operation timed out", 0, "", "The request timed out." },
        { "Curl error: Timeout was reached", 0, "", "The request timed out." },
        { "Curl error: SSL handshake failed", 0, "", "A secure connection couldn't be established." },
        { "Curl error: something else", 0, "", "A connection error occurred." },
        { "Failed: Curl error: could not resolve", 0, "", "Failed: Curl error: could not resolve" },
        { "Failed to load chat", 0, "", "Failed to load chat" },
    };

    // A failed row does not stop the loop, so the three inputs are printed to tell the rows apart.
    for( const CASE& c : cases )
    {
        // The comparison is on UTF-8 bytes, which is why the dash in the table is spelled as the
        // three bytes E2 80 94.
        EXPECT_EQ( ChatErrorUserText( c.message, c.status, c.type ).utf8_string(), c.expected )
                << c.message << " " << c.status << " " << c.type;
    }
}


TEST( ChatErrorText, LinksBillingAndRetry )
{
    wxString site = wxS( "http://127.0.0.1:4567" );
    // Status 429 asks for the billing link and the true flag asks for Retry, so this call yields
    // both.
    wxString both = ChatErrorLinksHtml( 429, true, site );

    // Billing and retry share one row.
    EXPECT_TRUE( both.StartsWith( wxS( "<div style=\"display:flex; gap:8px; margin-top:8px;\">" ) ) );
    EXPECT_NE( both.Find( wxS( "href=\"http://127.0.0.1:4567/dashboard/billing\"" ) ), wxNOT_FOUND );
    // Find returns a position, so this checks that billing comes before Retry.
    EXPECT_LT( both.Find( wxS( ">Update Billing</a>" ) ), both.Find( wxS( ">Retry</a>" ) ) );
    EXPECT_TRUE( both.EndsWith( wxS( ">Retry</a></div>" ) ) );
    // In the shared row the top margin belongs to the div; a link with a margin of its own would
    // sit lower than its neighbour.
    EXPECT_EQ( both.Find( wxS( "margin-top:8px; padding" ) ), wxNOT_FOUND );

    wxString billingOnly = ChatErrorLinksHtml( 429, false, site );
    EXPECT_NE( billingOnly.Find( wxS( "Update Billing" ) ), wxNOT_FOUND );
    EXPECT_EQ( billingOnly.Find( wxS( "Retry" ) ), wxNOT_FOUND );

    // A lone link has no div around it and therefore carries the 8px top margin itself.
    EXPECT_EQ( ChatErrorLinksHtml( 500, true, site ),
               wxS( "<a href=\"agent:retry\" style=\"display:inline-block; margin-top:8px; padding:4px 14px; "
                    "border-radius:6px; font-size:12px; font-weight:500; text-decoration:none; cursor:pointer; "
                    "background:rgba(232,85,85,0.15); color:var(--accent-red);\">Retry</a>" ) );
    // With nothing to offer the result is empty, not an empty row that would still take up space.
    EXPECT_TRUE( ChatErrorLinksHtml( 0, false, site ).IsEmpty() );
}


TEST( ChatLinks, Classification )
{
    struct CASE
    {
        const char* href;
        CHAT_LINK   link;
    };

    const CASE cases[] = {
        { "agent:approve_open", CHAT_LINK::APPROVE_OPEN },
        { "agent:reject_open", CHAT_LINK::REJECT_OPEN },
        { "agent:approve_erc", CHAT_LINK::APPROVE_ERC },
        { "agent:reject_erc", CHAT_LINK::REJECT_ERC },
        { "agent:open_simulator", CHAT_LINK::OPEN_SIMULATOR },
        { "agent:retry", CHAT_LINK::RETRY },
        { "agent:cancel_tool", CHAT_LINK::CANCEL_TOOL },
        { "agent:Retry", CHAT_LINK::NONE },
        { "agent:retry2", CHAT_LINK::NONE },
        { "http://example.test/a", CHAT_LINK::WEB },
        { "https://example.test/a", CHAT_LINK::WEB },
        { "HTTPS://example.test/a", CHAT_LINK::NONE },
        { "mailto:someone@example.test", CHAT_LINK::NONE },
        { "file:///etc/passwd", CHAT_LINK::NONE },
        { "", CHAT_LINK::NONE },
    };

    // These kinds carry no text, so a null second argument must be accepted.
    for( const CASE& c : cases )
        EXPECT_EQ( ClassifyChatLink( wxString::FromUTF8( c.href ), nullptr ), c.link ) << c.href;

    wxString text;
    // SUGGEST hands back what follows "agent:suggest:" through the pointer, with %20 decoded to a
    // space.
    EXPECT_EQ( ClassifyChatLink( wxS( "agent:suggest:Review%20my%20board" ), &text ), CHAT_LINK::SUGGEST );
    EXPECT_EQ( text, wxS( "Review my board" ) );
}


TEST( ChatOnboarding, WelcomeCardCases )
{
    TEMP_DIR empty;
    TEMP_DIR schematicOnly;
    TEMP_DIR withBoard;

    // Opening with mode "w" creates the file, and the wxFFile destructor closes it; the content
    // stays empty because the extension is what matters.
    auto touch = []( const wxString& aPath )
    {
        wxFFile file( aPath, wxS( "w" ) );
    };

    touch( schematicOnly.Path() + wxS( "/a.orvil_sch" ) );
    touch( withBoard.Path() + wxS( "/a.orvil_sch" ) );
    touch( withBoard.Path() + wxS( "/a.orvil_pcb" ) );

    // A board in a subfolder does not count.
    wxFileName::Mkdir( schematicOnly.Path() + wxS( "/sub" ) );
    touch( schematicOnly.Path() + wxS( "/sub/b.orvil_pcb" ) );

    struct CASE
    {
        wxString    folder;
        bool        moreChats;
        const char* title;
        const char* subtitle;
    };

    // The folder is judged first: no path, then nothing in it or no such folder, then a schematic
    // without a board. Once a board exists, moreChats chooses between "New Chat" and "Welcome".
    // Titles are HTML-escaped, hence &#39; for the apostrophe.
    const CASE cases[] = {
        { wxEmptyString, true, "Welcome to Nuv", "Open an Orvil project to get started" },
        { empty.Path(), false, "New Project", "This project is empty." },
        { empty.Path() + wxS( "/gone" ), false, "New Project", "This project is empty." },
        { schematicOnly.Path(), true, "What&#39;s next?", "Your schematic is ready." },
        { withBoard.Path(), true, "New Chat", "Start a new conversation about your design." },
        { withBoard.Path(), false, "Welcome", "I can help you edit your schematic" },
    };

    for( const CASE& c : cases )
    {
        std::string html = BuildOnboardingHtml( c.folder, c.moreChats ).utf8_string();
        EXPECT_NE( html.find( std::string( "<div class=\"onboard-title\">" ) + c.title + "</div>" ), std::string::npos )
                << c.folder << "\n" << html;
        // No closing tag is appended here, so the table's subtitle may be just the beginning of
        // the full one.
        EXPECT_NE( html.find( std::string( "<div class=\"onboard-sub\">" ) + c.subtitle ), std::string::npos )
                << c.folder;
    }

    std::string html = BuildOnboardingHtml( wxEmptyString, false ).utf8_string();
    size_t      at = 0;

    // Each entry joins the encoded link text to the visible label, so the two cannot drift apart
    // unnoticed.
    for( const char* chip : { "Review%20my%20schematic\">Review my schematic",
                              "Review%20my%20board\">Review my board",
                              "Help%20me%20create%20something%20new\">Help me create something new",
                              "Help%20me%20get%20ready%20for%20fabrication\">Help me get ready for fabrication" } )
    {
        // The search resumes at the previous hit, which also checks the order of the chips. After
        // a miss, at is npos and the later chips fail as well.
        at = html.find( std::string( "<a class=\"onboard-chip\" href=\"agent:suggest:" ) + chip + "</a>", at );
        EXPECT_NE( at, std::string::npos ) << chip;
    }

    // This platform's keyboards have Ctrl, not the command key.
    EXPECT_NE( html.find( "<div class=\"onboard-keys\"><kbd>Ctrl</kbd> + <kbd>N</kbd> new chat</div>" ),
               std::string::npos );
    EXPECT_EQ( html.find( "&#8984;" ), std::string::npos );
}
