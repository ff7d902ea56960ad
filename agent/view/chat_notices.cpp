/*
 * Turns failed turns, link addresses and the contents of a project folder into the text and HTML
 * that the chat shows around a conversation. ChatErrorUserText chooses one sentence for an error,
 * and ChatErrorLinksHtml builds the links that go with it. Addresses written here, such as
 * agent:retry and agent:suggest:, are recognised again by ClassifyChatLink, so changing one means
 * changing both places. BuildOnboardingHtml looks into the project folder on disk to select its
 * greeting. No state is kept between calls.
 */
#include <view/chat_notices.h>

#include <nlohmann/json.hpp>
#include <wx/dir.h>
#include <wx/uri.h>

#include <view/chat_html.h>


namespace
{
// A printf format whose single %s takes an optional margin. A literal percent sign added to this
// style would have to be doubled.
const char NOTICE_RETRY_STYLE[] = "display:inline-block; %spadding:4px 14px; border-radius:6px; font-size:12px; "
                                  "font-weight:500; text-decoration:none; cursor:pointer; "
                                  "background:rgba(232,85,85,0.15); color:var(--accent-red);";

wxString noticeRetryLink( bool aInRow )
{
    // In a flex row the gap already separates the links, so the margin is left out; a link
    // standing alone brings its own 8px distance.
    return wxS( "<a href=\"agent:retry\" style=\"" )
           + wxString::Format( NOTICE_RETRY_STYLE, aInRow ? wxS( "" ) : wxS( "margin-top:8px; " ) )
           + wxS( "\">Retry</a>" );
}


/// The "error" text of a JSON body, or its "error"."message"; empty otherwise.
std::string noticeServerMessage( const std::string& aBody )
{
    // The false argument makes the parser return a discarded value instead of throwing, so a
    // plain-text or HTML body simply gives an empty string and the caller falls back to its own
    // sentence.
    nlohmann::json body = nlohmann::json::parse( aBody, nullptr, false );

    if( body.is_discarded() || !body.is_object() || !body.contains( "error" ) )
        return std::string();

    const nlohmann::json& error = body["error"];

    if( error.is_string() )
        return error.get<std::string>();

    if( error.is_object() && error.contains( "message" ) && error["message"].is_string() )
        return error["message"].get<std::string>();

    return std::string();
}
} // namespace


wxString ChatErrorUserText( const std::string& aMessage, long aHttpStatus, const std::string& aErrorType )
{
    // With a positive status, aMessage is read as the response body and aErrorType is ignored.
    // Status 404 with {"error":{"message":"Not found"}} gives "Not found (404)"; with a body that
    // is not JSON it gives "An unexpected error occurred. (404)".
    if( aHttpStatus > 0 )
    {
        wxString server = wxString::FromUTF8( noticeServerMessage( aMessage ) );

        // Only 400, 429 and the default case use the server's own words. The other cases have a
        // fixed sentence, whatever the body says.
        switch( aHttpStatus )
        {
        case 400:
            return server.IsEmpty() ? wxString::Format( wxS( "The request was invalid. (%ld)" ), aHttpStatus )
                                    : wxString::Format( wxS( "%s (%ld)" ), server, aHttpStatus );
        case 401: return wxString::Format( wxS( "Your session has expired. Please sign in again. (%ld)" ), aHttpStatus );
        case 429: return server.IsEmpty() ? wxString( wxS( "You've reached your usage limit." ) ) : server;
        case 500: return wxString::Format( wxS( "The server is temporarily unavailable. (%ld)" ), aHttpStatus );
        case 502:
        case 503:
        case 529:
            return wxString::Format( wxS( "Anthropic's API is temporarily unavailable. (%ld)" ), aHttpStatus );
        default:
            return server.IsEmpty() ? wxString::Format( wxS( "An unexpected error occurred. (%ld)" ), aHttpStatus )
                                    : wxString::Format( wxS( "%s (%ld)" ), server, aHttpStatus );
        }
    }

    wxString message = wxString::FromUTF8( aMessage );

    // Without a status the error type decides. The four types tested first replace the message
    // with a fixed sentence; for the rest a non-empty message wins, so "too long" with
    // invalid_request_error becomes "too long (invalid_request_error)", and the sentences further
    // down serve only an empty message.
    if( !aErrorType.empty() )
    {
        wxString type = wxString::FromUTF8( aErrorType );

        if( aErrorType == "overloaded_error" )
            return wxString::Format( wxS( "Anthropic's API is currently overloaded. (%s)" ), type );

        if( aErrorType == "api_error" )
            return wxString::Format( wxS( "Anthropic's API returned an internal error. (%s)" ), type );

        if( aErrorType == "rate_limit_error" )
            return wxString::Format( wxS( "Anthropic's API rate limit reached. (%s)" ), type );

        if( aErrorType == "authentication_error" )
            return wxString::Format( wxS( "Your session has expired. Please sign in again. (%s)" ), type );

        if( !message.IsEmpty() )
            return wxString::Format( wxS( "%s (%s)" ), message, type );

        if( aErrorType == "invalid_request_error" )
            return wxString::Format( wxS( "The request was invalid. (%s)" ), type );

        return wxString::Format( wxS( "An unexpected error occurred. (%s)" ), type );
    }

    // Transfer errors are sorted by words in the lowercased text, and the order of the tests
    // matters: "Curl error: Connection timed out" contains "connect" and so gets the connection
    // sentence, not the timeout one.
    if( message.StartsWith( wxS( "Curl error:" ) ) )
    {
        wxString lower = message.Lower();

        if( lower.Contains( wxS( "resolve" ) ) || lower.Contains( wxS( "connect" ) ) )
            return wxString::FromUTF8( "Unable to connect \xE2\x80\x94 check your internet connection." );

        if( lower.Contains( wxS( "timed out" ) ) || lower.Contains( wxS( "timeout" ) ) )
            return wxS( "The request timed out." );

        if( lower.Contains( wxS( "ssl" ) ) )
            return wxS( "A secure connection couldn't be established." );

        return wxS( "A connection error occurred." );
    }

    return message;
}


wxString ChatErrorLinksHtml( long aHttpStatus, bool aOfferRetry, const wxString& aSiteBaseUrl )
{
    if( aHttpStatus == 429 )
    {
        // The base address is escaped because it lands inside an href attribute. The path appended
        // to it starts with a slash, so the base is expected without a trailing one.
        return wxS( "<div style=\"display:flex; gap:8px; margin-top:8px;\"><a href=\"" ) + EscapeHtml( aSiteBaseUrl )
               + wxS( "/dashboard/billing\" style=\"display:inline-block; padding:4px 14px; border-radius:6px; "
                      "font-size:12px; font-weight:500; text-decoration:none; cursor:pointer; "
                      "background:var(--text-primary); color:var(--bg-primary);\">Update Billing</a>" )
               + ( aOfferRetry ? noticeRetryLink( true ) : wxString() ) + wxS( "</div>" );
    }

    return aOfferRetry ? noticeRetryLink( false ) : wxString();
}


// Fixed addresses must match exactly, including case; suggestions and web links match by prefix.
// Anything else gives NONE, for example "agent:retry2". aSuggestion may be null and is written
// only for a suggestion.
CHAT_LINK ClassifyChatLink( const wxString& aHref, wxString* aSuggestion )
{
    static const std::pair<const wxChar*, CHAT_LINK> fixed[] = {
        { wxS( "agent:approve_open" ), CHAT_LINK::APPROVE_OPEN },
        { wxS( "agent:reject_open" ), CHAT_LINK::REJECT_OPEN },
        { wxS( "agent:approve_erc" ), CHAT_LINK::APPROVE_ERC },
        { wxS( "agent:reject_erc" ), CHAT_LINK::REJECT_ERC },
        { wxS( "agent:open_simulator" ), CHAT_LINK::OPEN_SIMULATOR },
        { wxS( "agent:retry" ), CHAT_LINK::RETRY },
        { wxS( "agent:cancel_tool" ), CHAT_LINK::CANCEL_TOOL },
    };

    for( const auto& [href, link] : fixed )
    {
        if( aHref == href )
            return link;
    }

    wxString rest;

    if( aHref.StartsWith( wxS( "agent:suggest:" ), &rest ) )
    {
        // Unescaping reverses the %20 that BuildOnboardingHtml puts into its chip links, so
        // "Review%20my%20board" comes back as "Review my board".
        if( aSuggestion )
            *aSuggestion = wxURI::Unescape( rest );

        return CHAT_LINK::SUGGEST;
    }

    if( aHref.StartsWith( wxS( "http://" ) ) || aHref.StartsWith( wxS( "https://" ) ) )
        return CHAT_LINK::WEB;

    return CHAT_LINK::NONE;
}


wxString BuildOnboardingHtml( const wxString& aProjectFolder, bool aMoreChats )
{
    bool hasSchematic = false;
    bool hasBoard = false;

    // A folder that is named but does not exist leaves both flags false and so gets the greeting
    // of an empty project. The search covers plain files directly in the folder, not in
    // subfolders.
    if( !aProjectFolder.IsEmpty() && wxDir::Exists( aProjectFolder ) )
    {
        wxDir dir( aProjectFolder );
        wxString name;

        if( dir.IsOpened() )
        {
            hasSchematic = dir.GetFirst( &name, wxS( "*.orvil_sch" ), wxDIR_FILES );
            hasBoard = dir.GetFirst( &name, wxS( "*.orvil_pcb" ), wxDIR_FILES );
        }
    }

    wxString title, subtitle;

    // The order of these tests carries meaning. Once the first two have failed, a missing board
    // implies that a schematic exists, which the third text relies on. The last two texts also
    // cover a project with a board but no schematic.
    if( aProjectFolder.IsEmpty() )
    {
        title = wxS( "Welcome to Nuv" );
        subtitle = wxS( "Open an Orvil project to get started, or ask me anything about electronics design." );
    }
    else if( !hasSchematic && !hasBoard )
    {
        title = wxS( "New Project" );
        subtitle = wxS( "This project is empty. I can help you design a schematic, place components, or plan your "
                        "circuit." );
    }
    else if( !hasBoard )
    {
        title = wxS( "What's next?" );
        subtitle = wxS( "Your schematic is ready. I can run checks, update it, or help with the PCB layout." );
    }
    else if( aMoreChats )
    {
        title = wxS( "New Chat" );
        subtitle = wxS( "Start a new conversation about your design." );
    }
    else
    {
        title = wxS( "Welcome" );
        subtitle = wxS( "I can help you edit your schematic, route your PCB, run checks, and more." );
    }

    static const wxChar* chips[] = { wxS( "Review my schematic" ), wxS( "Review my board" ),
                                     wxS( "Help me create something new" ),
                                     wxS( "Help me get ready for fabrication" ) };

    wxString html = wxS( "<div class=\"onboard\"><div class=\"onboard-title\">" ) + EscapeHtml( title )
                    + wxS( "</div><div class=\"onboard-sub\">" ) + EscapeHtml( subtitle )
                    + wxS( "</div><div class=\"onboard-grid\">" );

    for( const wxChar* chip : chips )
    {
        // Only spaces are encoded, and the chip text goes into the page unescaped. A new chip
        // containing a percent sign, quote, ampersand or angle bracket would need proper encoding
        // here.
        wxString href = chip;
        href.Replace( wxS( " " ), wxS( "%20" ) );
        html += wxS( "<a class=\"onboard-chip\" href=\"agent:suggest:" ) + href + wxS( "\">" ) + chip + wxS( "</a>" );
    }

    // The window's accelerator is Ctrl+N.
    html += wxS( "</div><div class=\"onboard-keys\"><kbd>Ctrl</kbd> + <kbd>N</kbd> new chat</div></div>" );
    return html;
}
