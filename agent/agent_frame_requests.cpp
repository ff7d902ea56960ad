// The agent window's mail from the other frames and its blocking requests to them.
#include <agent_frame.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/time.h>

#include <agent_request_id.h>
#include <agent_sign_in.h>
#include <api_server.h>
#include <bridge/webview_bridge.h>
#include <chat_events.h>
#include <core/chat_controller.h>
#include <pgm_base.h>
#include <project.h>
#include <qoway.h>
#include <tools/tool_registry.h>

namespace
{
/// A reply slot holding this has not been answered.
const std::string REQUEST_SENTINEL = "\x01__NO_RESPONSE__\x01";

constexpr int REQUEST_PAUSE_MS = 10;

const char SELECTION_CLEARED[] = "SELECTION\nSCH\nCLEARED";


std::string relayedToolError( const std::string& aMessage )
{
    // With the message "timeout" this gives {"message":"Agent tool execution failed:
    // timeout","status":"error"}.
    return nlohmann::json{ { "message", "Agent tool execution failed: " + aMessage }, { "status", "error" } }.dump();
}


/// The text of a JSON value as a label shows it: strings bare, anything else as JSON.
std::string selectionText( const nlohmann::json& aValue )
{
    return aValue.is_string() ? aValue.get<std::string>() : aValue.dump();
}


/// Receives the completion of one relayed asynchronous tool.
class RELAY_SINK : public wxEvtHandler
{
public:
    RELAY_SINK() { Bind( wxEventTypeTag<wxCommandEvent>( EVT_ASYNC_TOOL_COMPLETE ), &RELAY_SINK::onComplete, this ); }

    bool        m_done = false;
    std::string m_result;

private:
    // Takes ownership of the event's data, so it is freed here. m_done is set even without data,
    // in which case the wait ends with an empty result.
    void onComplete( wxCommandEvent& aEvent )
    {
        std::unique_ptr<AsyncToolCompleteData> data( static_cast<AsyncToolCompleteData*>( aEvent.GetClientData() ) );

        if( data )
            m_result = data->result;

        m_done = true;
    }
};
} // namespace


/**
 * Prints a JSON summary of the schematic bound to `sch`: its symbols and labels by id and its
 * wire count. Every attribute is read with a default, so a missing one never fails the program.
 */
extern const char AGENT_SCHEMATIC_SNAPSHOT_PROGRAM[] = R"PY(import json
_snap = {"symbols": {}, "labels": {}, "wire_count": 0}
try:
    if hasattr(sch, "refresh_document"):
        sch.refresh_document()
except Exception:
    pass
def _snap_key(item):
    return str(item.id.value) if hasattr(item, "id") else ""
def _snap_xy(item):
    pos = getattr(item, "position", None)
    x = getattr(pos, "x", 0) if pos is not None else 0
    y = getattr(pos, "y", 0) if pos is not None else 0
    return round(x / 1e6, 2), round(y / 1e6, 2)
try:
    for sym in sch.symbols.get_all():
        x, y = _snap_xy(sym)
        _snap["symbols"][_snap_key(sym)] = {"ref": getattr(sym, "reference", "?"), "val": getattr(sym, "value", ""),
            "lib": str(getattr(sym, "lib_id", "")), "x": x, "y": y, "ang": getattr(sym, "angle", 0)}
    for label in sch.labels.get_all():
        x, y = _snap_xy(label)
        _snap["labels"][_snap_key(label)] = {"name": getattr(label, "text", None) or getattr(label, "name", None) or "",
            "x": x, "y": y}
except Exception:
    pass
try:
    _snap["wire_count"] = len(list(sch.crud.get_wires()))
except Exception:
    pass
print(json.dumps(_snap))
)PY";


// A set m_requestClock replaces the system clock, as m_requestSleep replaces the pause, so the
// waits can run on supplied time.
long long AGENT_FRAME::requestNow() const
{
    return m_requestClock ? m_requestClock() : wxGetLocalTimeMillis().GetValue();
}


// One turn of a blocking wait. It lets events, API requests and queued calls run, because the
// reply or completion being waited for arrives through such events.
void AGENT_FRAME::requestWaitPass()
{
    if( wxEventLoopBase* loop = wxEventLoopBase::GetActive() )
    {
        // The user-input category is left out of the mask, so this yield does not dispatch key and
        // mouse events in the middle of a request.
        loop->YieldFor( wxEVT_CATEGORY_UI | wxEVT_CATEGORY_SOCKET | wxEVT_CATEGORY_TIMER | wxEVT_CATEGORY_THREAD
                            | wxEVT_CATEGORY_UNKNOWN );
    }

    if( PGM_BASE* pgm = PgmOrNull(); pgm && pgm->HasApiServer() )
        pgm->GetApiServer().ProcessPendingRequests();

    if( wxTheApp )
        wxTheApp->ProcessPendingEvents();
}


// Sends one request to a frame and blocks until a reply, a cancellation or the time limit.
// onRequestReplyMail fills m_requestReply while requestWaitPass runs events. The failures met here
// come back as texts beginning with "Error:", so callers must look at the text.
std::string AGENT_FRAME::SendRequest( int aFrameType, const std::string& aPayload )
{
    // Static, so all agent windows share it. requestWaitPass can run code that calls SendRequest
    // again, and a nested call would overwrite m_requestReply under the outer one.
    static bool busy = false;

    if( busy )
    {
        wxLogWarning( wxS( "AGENT: SendRequest - reentrant call blocked (frame %d)" ), aFrameType );
        return "Error: Concurrent tool execution blocked. Please retry.";
    }

    // Made after the busy test, so a blocked nested call does not reset the outer call's flag. The
    // destructor covers the returns below and clears m_requestId, after which a late tagged reply
    // matches nothing.
    struct BUSY_GUARD
    {
        AGENT_FRAME* frame;
        BUSY_GUARD( AGENT_FRAME* aFrame ) : frame( aFrame ) { busy = true; }
        ~BUSY_GUARD()
        {
            busy = false;
            frame->m_requestId.clear();
        }
    } guard( this );

    wxWindow* target = nullptr;

    try
    {
        // The terminal alone is opened on demand; another frame must already be open, or the call
        // ends with the not-open error.
        target = Qoway().Player( static_cast<FRAME_T>( aFrameType ), aFrameType == FRAME_TERMINAL, nullptr );
    }
    catch( const std::exception& e )
    {
        wxLogWarning( wxS( "AGENT: SendRequest - opening frame %d failed: %s" ), aFrameType, e.what() );
    }

    if( !target )
    {
        wxLogWarning( wxS( "AGENT: SendRequest - target frame %d is not open" ), aFrameType );
        return "Error: Target frame is not open.";
    }

    wxLogInfo( wxS( "AGENT: SendRequest to frame %d, payload: %s" ), aFrameType, wxString::FromUTF8( aPayload ) );

    // Set before the mail goes out, since a frame may answer while SendMail is still running. The
    // sentinel also tells "no answer yet" from an empty answer, which is reported as an error of
    // its own.
    m_requestReply = REQUEST_SENTINEL;
    std::string mail = aPayload;

    // The terminal carries the request's id back in its reply, so a late reply to an earlier
    // request is never taken for this one's.
    if( aFrameType == FRAME_TERMINAL )
    {
        // Notifications draw from the same counter, so after request "4" a notification takes "5",
        // and a reply to it is not mistaken for the one awaited.
        m_requestId = std::to_string( ++m_lastRequestId );
        mail = TagWithRequestId( m_requestId, aPayload );
    }

    try
    {
        Qoway().SendMail( static_cast<FRAME_T>( aFrameType ), MAIL_AGENT_REQUEST, mail, this );
    }
    catch( const std::exception& e )
    {
        wxLogWarning( wxS( "AGENT: SendRequest - sending to frame %d failed: %s" ), aFrameType, e.what() );
        return "Error: Target frame is not open.";
    }

    long long start = requestNow();
    // LoadConversation may have left the flag true; without this reset the request would be
    // cancelled after its first wait pass.
    m_cancelRequested = false;

    for( ;; )
    {
        long elapsed = static_cast<long>( requestNow() - start );

        // The reply is tested along with the limit and looked at first inside, so an answer that
        // came in during the last pass is returned even if the limit has been reached by then.
        if( m_requestReply != REQUEST_SENTINEL || elapsed >= REQUEST_LIMIT_MS )
        {
            if( m_requestReply == REQUEST_SENTINEL )
            {
                wxLogError( wxS( "AGENT: SendRequest TIMEOUT after %ld ms waiting for frame %d (no response received)" ),
                            elapsed, aFrameType );
                return wxString::Format( wxS( "Error: Tool execution timed out after %ld ms (no response received)." ),
                                         elapsed )
                        .utf8_string();
            }

            if( m_requestReply.empty() )
            {
                wxLogWarning( wxS( "AGENT: SendRequest got EMPTY response after %ld ms from frame %d" ), elapsed,
                              aFrameType );
                return wxString::Format( wxS( "Error: Tool returned empty response after %ld ms." ), elapsed )
                        .utf8_string();
            }

            wxLogInfo( wxS( "AGENT: SendRequest got response after %ld ms: %s" ), elapsed,
                       wxString::FromUTF8( m_requestReply ) );
            return m_requestReply;
        }

        requestWaitPass();

        // Tested before the reply slot is read again, so when a cancellation and a reply come in
        // the same pass, the cancellation wins.
        if( m_cancelRequested )
        {
            wxLogInfo( wxS( "AGENT: SendRequest cancelled by user after %lld ms" ), requestNow() - start );
            return "Error: Tool execution cancelled by user.";
        }

        if( m_requestSleep )
            m_requestSleep( REQUEST_PAUSE_MS );
        else
            std::this_thread::sleep_for( std::chrono::milliseconds( REQUEST_PAUSE_MS ) );
    }
}


// Returns the JSON printed by the snapshot program. The result is empty when the schematic editor
// is closed, the controller is being destroyed or the reply does not start like a JSON object.
std::string AGENT_FRAME::TakeSchematicSummary()
{
    if( !Qoway().Player( FRAME_SCH, false, nullptr ) )
    {
        wxLogInfo( wxS( "AGENT: schematic summary skipped \u2014 SCH editor not open" ) );
        return std::string();
    }

    if( m_chatController && m_chatController->m_destroying.load() )
    {
        wxLogInfo( wxS( "AGENT: schematic summary skipped \u2014 controller destroying" ) );
        return std::string();
    }

    std::string reply = SendRequest( FRAME_TERMINAL, std::string( "run_shell sch " ) + AGENT_SCHEMATIC_SNAPSHOT_PROGRAM );

    // The error texts of SendRequest start with "E", so the brace test turns them into an empty
    // summary as well.
    if( reply.empty() || reply[0] != '{' )
        return std::string();

    return reply;
}


void AGENT_FRAME::NotifyVcsAutoInit()
{
    try
    {
        Qoway().Player( FRAME_VCS, true, nullptr );
        std::string payload;
        Qoway().SendMail( FRAME_VCS, MAIL_VCS_AUTO_INIT, payload, nullptr );
    }
    catch( ... )
    {
    }
}


// Runs on each RefreshToolContext and before each relayed tool, which points the shared registry
// at this window again.
void AGENT_FRAME::InstallRequestCallbacks()
{
    TOOL_REGISTRY&     registry = TOOL_REGISTRY::Instance();
    std::weak_ptr<int> life = m_requestLife;

    // The registry outlives the window: its callbacks answer as unset once the window is gone.
    registry.SetSendRequest(
            [this, life]( int aFrame, const std::string& aPayload ) -> std::string
            {
                if( life.expired() )
                    return "Error: SendRequest function not configured";

                return SendRequest( aFrame, aPayload );
            } );
    registry.SetSendNotification(
            [this, life]( int aFrame, const std::string& aPayload )
            {
                if( life.expired() )
                    return;

                // A reply to a notification carries an id no request waits for, so it is dropped.
                std::string payload = aPayload;

                if( aFrame == FRAME_TERMINAL )
                    payload = TagWithRequestId( std::to_string( ++m_lastRequestId ), aPayload );

                // Neither the busy flag nor the reply slot is used, so a notification can go out
                // while a request waits.
                Qoway().SendMail( static_cast<FRAME_T>( aFrame ), MAIL_AGENT_REQUEST, payload, nullptr );
            } );

    if( m_chatController )
    {
        m_chatController->m_sendRequest = [this]( int aFrame, const std::string& aPayload )
        {
            return SendRequest( aFrame, aPayload );
        };
        m_chatController->m_schematicSnapshotCallback = [this]() { return TakeSchematicSummary(); };
    }
}


// A JSON mail has the marker on its first line, "SCH" or "PCB" on the second and the JSON after
// that. The raw text is stored for its editor before it is parsed, so text that fails to parse is
// kept too, although the pill does not change.
void AGENT_FRAME::onSelectionMail( const std::string& aPayload )
{
    std::string payload = aPayload;

    if( payload.rfind( "JSON_PAYLOAD", 0 ) == 0 )
    {
        std::istringstream lines( payload );
        std::string        line;
        std::string        kind;
        std::string        json;

        std::getline( lines, line );
        std::getline( lines, kind );

        while( std::getline( lines, line ) )
            json += line + "\n";

        if( kind == "SCH" )
            m_schSelectionJson = json;
        else if( kind == "PCB" )
            m_pcbSelectionJson = json;

        try
        {
            nlohmann::json selection = nlohmann::json::parse( json );

            if( !selection.is_object() || !selection.contains( "selection" ) || selection["selection"].empty() )
            {
                m_selectionPillLabel.clear();
                m_bridge->SetSelectionPill( wxEmptyString, false );
                return;
            }

            const nlohmann::json& items = selection["selection"];
            // An array gives its first element. An object gives the value of its first key, and
            // nlohmann::json keeps keys sorted, so "a" comes before "b".
            const nlohmann::json& first = items.is_array() ? items.front() : items.begin().value();
            std::string           label = "Add: Selection";

            // A "ref" wins over a "type". If the first of three items has the ref "R1", the label
            // ends up as "Add: R1 +2"; a pin with neither ref nor number gives "Add: pin ?".
            if( first.is_object() && first.contains( "ref" ) )
            {
                label = "Add: " + selectionText( first["ref"] );
            }
            else if( first.is_object() && first.contains( "type" ) )
            {
                std::string type = selectionText( first["type"] );

                if( type == "pin" || type == "pad" )
                {
                    label = "Add: " + type + " " + ( first.contains( "number" ) ? selectionText( first["number"] ) : "?" );
                }
                else if( type == "wire" || type == "track" )
                {
                    label = "Add: " + type;

                    if( first.contains( "net_name" ) )
                    {
                        // One leading slash is cut below, so the net "/SDA" on a wire shows as
                        // "SDA" after the dot. A net_name that is not a string throws here, and
                        // the handler keeps the old pill.
                        std::string net = first["net_name"].get<std::string>();

                        if( !net.empty() && net[0] == '/' )
                            net.erase( 0, 1 );

                        if( !net.empty() )
                            label += " \u00B7 " + net;
                    }
                }
                else
                {
                    label = "Add: " + type;
                }
            }

            if( ( items.is_array() || items.is_object() ) && items.size() > 1 )
                label += " +" + std::to_string( items.size() - 1 );

            m_selectionPillLabel = wxString::FromUTF8( label );
            m_bridge->SetSelectionPill( m_selectionPillLabel, true );
        }
        catch( const std::exception& )
        {
            // A selection that cannot be read leaves the pill as it was.
        }

        return;
    }

    if( payload == SELECTION_CLEARED )
    {
        m_selectionPillLabel.clear();
        m_bridge->SetSelectionPill( wxEmptyString, false );
    }
}


// Decides whether a reply belongs to the waiting request. While "5" waits, a reply tagged "5" is
// taken, and one tagged "4" or untagged is dropped. With no id set, as for frames other than the
// terminal, an untagged reply is taken and a tagged one dropped.
void AGENT_FRAME::onRequestReplyMail( const std::string& aPayload )
{
    std::string reply;
    std::string id = SplitRequestId( aPayload, reply );

    if( !id.empty() && id != m_requestId )
    {
        wxLogInfo( wxS( "AGENT: dropped a reply to request %s, which no longer waits" ), wxString::FromUTF8( id ) );
        return;
    }

    if( id.empty() && !m_requestId.empty() )
    {
        wxLogInfo( wxS( "AGENT: dropped a reply without request id while the terminal request %s waits" ),
                   wxString::FromUTF8( m_requestId ) );
        return;
    }

    // An untagged reply that arrives between requests is overwritten by the sentinel when the next
    // request starts.
    m_requestReply = id.empty() ? aPayload : reply;
}


// aPayload is both request and answer: it comes in as JSON naming the tool and is overwritten with
// the tool's result or a JSON error. A synchronous tool is answered at once; an asynchronous one
// is waited for through a RELAY_SINK.
void AGENT_FRAME::onExecuteAgentToolMail( std::string& aPayload )
{
    wxLogMessage( wxS( "AGENT_FRAME: MAIL_MCP_EXECUTE_AGENT_TOOL received, payload_len=%zu" ), aPayload.size() );

    TOOL_REGISTRY& registry = TOOL_REGISTRY::Instance();
    registry.SetProjectPath( Prj().GetProjectPath().utf8_string() );
    registry.SetProjectName( Prj().GetProjectName().utf8_string() );

    if( m_buildProjectContext )
        m_buildProjectContext();

    InstallRequestCallbacks();

    try
    {
        nlohmann::json request = nlohmann::json::parse( aPayload );
        std::string    name = request.value( "tool_name", std::string() );
        std::string    argsText = request.value( "tool_args_json", std::string() );

        wxLogMessage( wxS( "AGENT_FRAME: MCP executing agent tool '%s'" ), wxString::FromUTF8( name ) );

        // The arguments are JSON text inside a JSON string, hence the second parse. An empty text
        // counts as {}, and a malformed one ends in the handler below as a JSON error.
        nlohmann::json args = argsText.empty() ? nlohmann::json::object() : nlohmann::json::parse( argsText );

        if( !registry.IsAsync( name ) )
        {
            aPayload = registry.Execute( name, args );
            wxLogMessage( wxS( "AGENT_FRAME: MCP agent tool '%s' completed, result_len=%zu" ),
                          wxString::FromUTF8( name ), aPayload.size() );
            return;
        }

        wxLogMessage( wxS( "AGENT_FRAME: MCP async execution for '%s'" ), wxString::FromUTF8( name ) );

        // Receivers whose tools have reported are no longer needed.
        m_relaySinks.erase( std::remove_if( m_relaySinks.begin(), m_relaySinks.end(),
                                            []( const std::shared_ptr<wxEvtHandler>& aSink )
                                            {
                                                return static_cast<RELAY_SINK*>( aSink.get() )->m_done;
                                            } ),
                            m_relaySinks.end() );

        auto sink = std::make_shared<RELAY_SINK>();
        // The list shares ownership, so after a timeout the sink lives on and a late completion
        // still finds its receiver. It is removed on a later asynchronous call, once m_done is
        // set.
        m_relaySinks.push_back( sink );

        m_relayedToolWaiting = true;
        m_relayedToolResult.clear();
        registry.ExecuteAsync( name, args, "mcp", sink.get() );

        long long start = requestNow();
        long      elapsed = 0;

        // m_done is tested first, so a tool that completes inside ExecuteAsync skips the loop.
        // Otherwise elapsed is refreshed on each turn, and after a timeout it holds the value the
        // error text reports.
        while( !sink->m_done && ( elapsed = static_cast<long>( requestNow() - start ) ) < REQUEST_LIMIT_MS )
        {
            requestWaitPass();

            if( sink->m_done )
                break;

            if( m_requestSleep )
                m_requestSleep( REQUEST_PAUSE_MS );
            else
                std::this_thread::sleep_for( std::chrono::milliseconds( REQUEST_PAUSE_MS ) );
        }

        m_relayedToolWaiting = false;

        if( !sink->m_done )
        {
            std::string limit = wxString::Format( wxS( "Tool execution timed out after %ld ms (no response received)." ),
                                                  elapsed )
                                        .utf8_string();
            wxLogError( wxS( "AGENT_FRAME: MCP agent tool execution failed: %s" ), wxString::FromUTF8( limit ) );
            aPayload = relayedToolError( limit );
            return;
        }

        m_relayedToolResult = sink->m_result;
        wxLogMessage( wxS( "AGENT_FRAME: MCP async tool '%s' completed, result_len=%zu" ), wxString::FromUTF8( name ),
                      m_relayedToolResult.size() );
        aPayload = m_relayedToolResult;
    }
    catch( const std::exception& e )
    {
        // An exception skips the reset after the loop, so the flag is cleared here too.
        m_relayedToolWaiting = false;
        wxLogError( wxS( "AGENT_FRAME: MCP agent tool execution failed: %s" ), wxString::FromUTF8( e.what() ) );
        aPayload = relayedToolError( e.what() );
    }
}
