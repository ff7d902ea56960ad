/*
 * Turns a message posted by the page into one call on the window or on the bridge itself.
 * OnMessage parses the text, traces the action's name and passes both to dispatch, which finds the
 * name in a table, checks the types of the fields listed there and then makes the entry's call.
 * Field checks come before the call, so the handlers can read their fields with plain defaults. An
 * exception on this path ends as a log line in OnMessage. The "page_ready" message also changes
 * the bridge's own state: it lets queued scripts run.
 */
#include "webview_bridge.h"

#include <array>
#include <exception>

#include <nlohmann/json.hpp>
#include <wx/log.h>

#include "chat_page_actions.h"

namespace
{
using json = nlohmann::json;

const wxString FROM_PAGE = wxS( "FROM_PAGE" );

enum class FIELD_TYPE
{
    STRING,
    BOOLEAN,
    INTEGER,
    ATTACHMENTS ///< array of objects whose "base64", "media_type" and "filename" are strings
};

// One message field an action reads. The type defaults to a string, so the constants below name a
// type only when it differs.
struct FIELD
{
    const char* name = nullptr;
    FIELD_TYPE  type = FIELD_TYPE::STRING;
};


// Wording for the error of checkFields, which reads for example: field "index" must be an integer.
const char* typeName( FIELD_TYPE aType )
{
    switch( aType )
    {
    case FIELD_TYPE::STRING: return "a string";
    case FIELD_TYPE::BOOLEAN: return "a boolean";
    case FIELD_TYPE::INTEGER: return "an integer";
    case FIELD_TYPE::ATTACHMENTS: return "an array of attachment objects";
    }

    return "";
}


bool hasType( const json& aValue, FIELD_TYPE aType )
{
    switch( aType )
    {
    case FIELD_TYPE::STRING: return aValue.is_string();
    case FIELD_TYPE::BOOLEAN: return aValue.is_boolean();
    // Accepts signed and unsigned integers; a number written with a fraction, such as 3.0, is
    // parsed as floating point and refused.
    case FIELD_TYPE::INTEGER: return aValue.is_number_integer();
    case FIELD_TYPE::ATTACHMENTS:
        if( !aValue.is_array() )
            return false;

        // An empty array passes, since there is no item to refuse.
        for( const json& item : aValue )
        {
            if( !item.is_object() )
                return false;

            for( const char* key : { "base64", "media_type", "filename" } )
            {
                auto it = item.find( key );

                // A missing key is accepted; only one that is present with another type, null
                // included, refuses the whole array.
                if( it != item.end() && !it->is_string() )
                    return false;
            }
        }

        return true;
    }

    return false;
}


/// Throws when a field that aMessage carries has another type than the action reads.
void checkFields( const json& aMessage, const std::array<FIELD, 2>& aFields )
{
    for( const FIELD& field : aFields )
    {
        // Actions with fewer than two fields leave the rest of the array value-initialised, which
        // shows as a null name.
        if( !field.name )
            continue;

        auto it = aMessage.find( field.name );

        // Absent fields pass, so they are optional here and the handler's default applies. A field
        // present as null does not count as absent: it fails the type test and throws.
        if( it != aMessage.end() && !hasType( *it, field.type ) )
        {
            throw std::invalid_argument( std::string( "field \"" ) + field.name + "\" must be "
                                         + typeName( field.type ) );
        }
    }
}


constexpr FIELD TEXT{ "text" };
constexpr FIELD ATTACHMENTS{ "attachments", FIELD_TYPE::ATTACHMENTS };
constexpr FIELD HREF{ "href" };
constexpr FIELD SRC{ "src" };
constexpr FIELD BASE64{ "base64" };
constexpr FIELD FILENAME{ "filename" };
constexpr FIELD INDEX{ "index", FIELD_TYPE::INTEGER };
constexpr FIELD EXPANDED{ "expanded", FIELD_TYPE::BOOLEAN };
constexpr FIELD ACTIVE{ "active", FIELD_TYPE::BOOLEAN };
constexpr FIELD COUPLED{ "coupled", FIELD_TYPE::BOOLEAN };
constexpr FIELD CHAT_ID{ "conversation_id" };
constexpr FIELD QUERY{ "query" };
constexpr FIELD MODEL{ "model" };
constexpr FIELD PATH{ "path" };
constexpr FIELD IS_PCB{ "is_pcb", FIELD_TYPE::BOOLEAN };
constexpr FIELD MESSAGE{ "message" };


// Gives an empty string when the field is absent. json::value would throw for a value of another
// type, but checkFields has already refused such a message for the fields listed in the table.
std::string stringField( const json& aMessage, const char* aName )
{
    return aMessage.value( aName, std::string() );
}
} // namespace


void WEBVIEW_BRIDGE::OnMessage( const wxString& aMessage )
{
    try
    {
        // The page posts UTF-8; the locale's conversion would lose every message with a
        // character it cannot represent.
        json        message = json::parse( aMessage.utf8_string() );
        // Throws when the message is valid JSON but not an object, or when "action" is not a
        // string, so dispatch only ever sees an object.
        std::string action = message.value( "action", std::string() );

        LogBridge( FROM_PAGE, wxString::FromUTF8( action ), wxEmptyString );
        // Runs inside the try block, so errors from checkFields and from the called operation
        // itself are also logged with the "parse error" text below.
        dispatch( action, message );
    }
    catch( const std::exception& e )
    {
        wxLogError( wxS( "WEBVIEW_BRIDGE: OnMessage parse error: %s" ), wxString::FromUTF8( e.what() ) );
    }
    catch( ... )
    {
        wxLogError( wxS( "WEBVIEW_BRIDGE: OnMessage parse error: %s" ), wxS( "unknown exception" ) );
    }
}


// Looks aAction up by a linear search. For {"action":"copy","text":5} the "copy" entry matches,
// checkFields throws because "text" is not a string, and OnBridgeCopy is not called.
void WEBVIEW_BRIDGE::dispatch( const std::string& aAction, const json& aMessage )
{
    using WINDOW_CALL = void ( CHAT_PAGE_ACTIONS::* )();
    using WINDOW_CALL_WITH_MESSAGE = void ( CHAT_PAGE_ACTIONS::* )( const json& );
    using BRIDGE_CALL = void ( WEBVIEW_BRIDGE::* )( const json& );

    // Exactly one of the three calls is set, except for an action that only gets its trace line.
    struct ACTION
    {
        // The table fills these members by position, so a windowWithMessage entry needs one
        // nullptr before it and a bridge entry two.
        const char*              name;
        // Holds at most two fields; a handler's field that is not listed here reaches it
        // unchecked.
        std::array<FIELD, 2>     fields;
        WINDOW_CALL              window = nullptr;
        WINDOW_CALL_WITH_MESSAGE windowWithMessage = nullptr;
        BRIDGE_CALL              bridge = nullptr;
    };

    using A = CHAT_PAGE_ACTIONS;
    using B = WEBVIEW_BRIDGE;

    // In the order of comparison; the first equal name is the only one that runs.
    static const ACTION actions[] = {
        { "submit", { TEXT, ATTACHMENTS }, nullptr, &A::OnBridgeSubmit },
        { "attach_click", {}, &A::DoAttachClick },
        { "text_changed", {} },
        { "edit_queued", {}, &A::OnBridgeEditQueued },
        { "link_click", { HREF }, nullptr, &A::OnBridgeLinkClick },
        { "copy", { TEXT }, nullptr, &A::OnBridgeCopy },
        { "copy_image", { SRC }, nullptr, &A::OnBridgeCopyImage },
        { "preview_image", { BASE64, SRC }, nullptr, &A::OnBridgePreviewImage },
        { "preview_file", { BASE64, FILENAME }, nullptr, &A::OnBridgePreviewFile },
        { "thinking_toggled", { INDEX, EXPANDED }, nullptr, &A::OnBridgeThinkingToggled },
        { "toolresult_toggled", { INDEX, EXPANDED }, nullptr, &A::OnBridgeToolResultToggled },
        { "scroll_activity", { ACTIVE, COUPLED }, nullptr, &A::OnBridgeScrollActivity },
        { "new_chat", {}, &A::DoNewChat },
        { "history_open", {}, &A::DoHistoryOpen },
        { "history_select", { CHAT_ID }, nullptr, nullptr, &B::HandleHistorySelect },
        { "history_search", { QUERY }, nullptr, nullptr, &B::HandleHistorySearch },
        { "history_close", {}, nullptr, nullptr, &B::closeHistory },
        { "history_delete", { CHAT_ID }, nullptr, nullptr, &B::HandleHistoryDelete },
        { "model_change", { MODEL }, nullptr, nullptr, &B::HandleModelChange },
        { "send_click", {}, &A::DoSendClick },
        { "stop_click", {}, &A::DoStopClick },
        { "selection_pill_click", {}, &A::DoSelectionPillClick },
        { "plan_toggle", {}, &A::DoPlanToggle },
        { "plan_approve", {}, &A::DoPlanApprove },
        { "auto_approve_toggle", {}, &A::DoAutoApproveToggle },
        { "pending_changes_toggle", {}, &A::DoPendingChangesToggle },
        { "pending_changes_accept_all", {}, &A::DoPendingChangesAcceptAll },
        { "pending_changes_reject_all", {}, &A::DoPendingChangesRejectAll },
        { "pending_changes_view", { PATH, IS_PCB }, nullptr, nullptr, &B::HandlePendingChangesView },
        { "pending_changes_accept_sheet", { PATH, IS_PCB }, nullptr, nullptr, &B::HandlePendingChangesAcceptSheet },
        { "pending_changes_reject_sheet", { PATH, IS_PCB }, nullptr, nullptr, &B::HandlePendingChangesRejectSheet },
        { "sign_in_click", {}, &A::DoSignIn },
        { "cc_promo_accept", {}, &A::DoCcPromoAccept },
        { "cc_promo_dismiss", {}, &A::DoCcPromoDismiss },
        { "page_ready", {}, nullptr, nullptr, &B::onPageReady },
        { "debug", { MESSAGE }, nullptr, nullptr, &B::HandleDebug },
    };

    for( const ACTION& entry : actions )
    {
        if( aAction != entry.name )
            continue;

        checkFields( aMessage, entry.fields );

        // Bridge calls come first and do not depend on m_window, so "page_ready" and
        // "history_close" work without a window; the other bridge handlers test it themselves
        // where they need it. A window action without a window falls through silently and still
        // counts as handled.
        if( entry.bridge )
            ( this->*entry.bridge )( aMessage );
        else if( m_window && entry.window )
            ( m_window->*entry.window )();
        else if( m_window && entry.windowWithMessage )
            ( m_window->*entry.windowWithMessage )( aMessage );

        return;
    }

    // A message without an "action" also ends here, because its default name equals no entry.
    LogBridge( FROM_PAGE, wxS( "UNKNOWN" ),
               wxString::Format( wxS( "Unhandled action: %s" ), wxString::FromUTF8( aAction ) ) );
}


void WEBVIEW_BRIDGE::onPageReady( const json& )
{
    wxLogInfo( wxS( "WEBVIEW_BRIDGE: PAGE_READY received, flushing %zu pending scripts" ), m_pendingScripts.size() );

    // Set before the debug script below goes through RunScript, which would otherwise queue it
    // instead of running it.
    m_pageReady = true;

    // Straight to the browser: the page repeats "page_ready" until it sees this flag.
    runNow( wxS( "window._pageReadyAcked=true;" ) );

    // On a repeated "page_ready" the acknowledgement is sent again, and only scripts still waiting
    // are left to flush.
    FlushPendingScripts();

    if( wxLog::IsAllowedTraceMask( wxS( "ORVIL_AGENT" ) ) )
        RunScript( wxS( "App.Chat.setDebug(true);" ) );
}


// Needs no window: the answer is a script back to the page that hides the history.
void WEBVIEW_BRIDGE::closeHistory( const json& )
{
    ShowHistory( false );
}


// Both fields are optional: an absent path is passed on as an empty string and an absent "is_pcb"
// as false.
void WEBVIEW_BRIDGE::HandlePendingChangesView( const json& aMessage )
{
    if( m_window )
    {
        m_window->DoPendingChangesView( wxString::FromUTF8( stringField( aMessage, "path" ) ),
                                        aMessage.value( "is_pcb", false ) );
    }
}


void WEBVIEW_BRIDGE::HandlePendingChangesAcceptSheet( const json& aMessage )
{
    if( m_window )
    {
        m_window->DoPendingChangesAcceptSheet( wxString::FromUTF8( stringField( aMessage, "path" ) ),
                                               aMessage.value( "is_pcb", false ) );
    }
}


void WEBVIEW_BRIDGE::HandlePendingChangesRejectSheet( const json& aMessage )
{
    if( m_window )
    {
        m_window->DoPendingChangesRejectSheet( wxString::FromUTF8( stringField( aMessage, "path" ) ),
                                               aMessage.value( "is_pcb", false ) );
    }
}


void WEBVIEW_BRIDGE::HandleModelChange( const json& aMessage )
{
    std::string model = stringField( aMessage, "model" );

    // An absent or empty model is ignored, so the window is not asked to switch to a model without
    // a name.
    if( m_window && !model.empty() )
        m_window->DoModelChange( model );
}


// Unlike the select and delete handlers, this one passes an empty query on to the window.
void WEBVIEW_BRIDGE::HandleHistorySearch( const json& aMessage )
{
    if( m_window )
        m_window->DoHistorySearch( wxString::FromUTF8( stringField( aMessage, "query" ) ) );
}


void WEBVIEW_BRIDGE::HandleHistorySelect( const json& aMessage )
{
    std::string chatId = stringField( aMessage, "conversation_id" );

    // Without an id there is no chat to load, so the message is dropped.
    if( m_window && !chatId.empty() )
        m_window->LoadConversation( chatId );
}


void WEBVIEW_BRIDGE::HandleHistoryDelete( const json& aMessage )
{
    std::string chatId = stringField( aMessage, "conversation_id" );

    if( m_window && !chatId.empty() )
        m_window->DoHistoryDelete( chatId );
}


// The page's text is an argument of the format, not the format itself, so percent signs in it are
// printed as they are.
void WEBVIEW_BRIDGE::HandleDebug( const json& aMessage )
{
    // UTF-8 like every other text of a page message.
    wxLogTrace( wxS( "AGENT_BRIDGE" ), wxS( "JS_DEBUG: %s" ), wxString::FromUTF8( stringField( aMessage, "message" ) ) );
}
