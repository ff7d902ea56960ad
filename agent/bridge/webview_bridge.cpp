/*
 * Turns calls from the agent window into JavaScript run in the chat page. The page methods build a
 * script, with text passed through EscapeForJs or data through jsonArgument, and hand it to call,
 * which traces it and passes it to RunScript. RunScript queues scripts while m_pageReady is false
 * and otherwise sends them through runNow to the replacement runner or the panel.
 * FlushPendingScripts later delivers the queue in its original order.
 */
#include "webview_bridge.h"

#include <nlohmann/json.hpp>
#include <wx/log.h>
#include <wx/webview.h>

#include <widgets/webview_panel.h>

namespace
{
const wxChar* const TRACE_BRIDGE = wxT( "AGENT_BRIDGE" );

const wxString TO_PAGE = wxS( "TO_PAGE" );

wxString boolWord( bool aValue )
{
    return aValue ? wxS( "true" ) : wxS( "false" );
}


/// aValue as compact JSON with sorted keys; throws for text that is not valid UTF-8.
wxString jsonArgument( const nlohmann::json& aValue )
{
    // JSON text is itself a JavaScript expression, so callers insert it without quotes and without
    // EscapeForJs, which would break its own quoting.
    return wxString::FromUTF8( aValue.dump() );
}
} // namespace


WEBVIEW_BRIDGE::WEBVIEW_BRIDGE( CHAT_PAGE_ACTIONS* aWindow, WEBVIEW_PANEL* aPanel ) :
        m_window( aWindow ),
        m_panel( aPanel ),
        m_pageReady( false )
{
    LogBridge( wxS( "INIT" ), wxS( "WEBVIEW_BRIDGE" ), wxS( "Bridge initialized" ) );
}


void WEBVIEW_BRIDGE::LogBridge( const wxString& aDirection, const wxString& aMethod, const wxString& aDetail )
{
    if( aDetail.IsEmpty() )
        wxLogTrace( TRACE_BRIDGE, wxS( "[%s] %s" ), aDirection, aMethod );
    else
        wxLogTrace( TRACE_BRIDGE, wxS( "[%s] %s - %s" ), aDirection, aMethod, aDetail );
}


wxString WEBVIEW_BRIDGE::EscapeForJs( const wxString& aText )
{
    wxString out;
    // Leaves room for an eighth more characters plus 8, so 800 characters reserve 908; text with
    // more escapes just makes the string grow.
    out.reserve( aText.length() + aText.length() / 8 + 8 );

    // One pass gives the same text as the replacements one after another: none of them makes a
    // character that a later one would change again.
    for( auto it = aText.begin(); it != aText.end(); ++it )
    {
        wxUniChar c = *it;

        // Both quote marks and the backtick are escaped, so the result fits any kind of JavaScript
        // string literal. Line breaks must become escapes because a raw one inside a quoted
        // literal is a syntax error. For example, it's becomes it\'s.
        switch( c.GetValue() )
        {
        case '\\': out += wxS( "\\\\" ); break;
        case '\'': out += wxS( "\\'" ); break;
        case '"': out += wxS( "\\\"" ); break;
        case '`': out += wxS( "\\`" ); break;
        case '\n': out += wxS( "\\n" ); break;
        case '\r': out += wxS( "\\r" ); break;
        case '<':
        {
            auto next = it + 1;

            // A closing tag such as </b> becomes <\/b>, which JavaScript reads back as the same
            // text, while an HTML parser no longer sees a closing tag in the script. A lone <
            // passes unchanged.
            if( next != aText.end() && *next == '/' )
            {
                out += wxS( "<\\/" );
                // Skips the slash already written; the loop's own increment then moves to the
                // character after it.
                ++it;
            }
            else
            {
                out += c;
            }

            break;
        }
        default: out += c; break;
        }
    }

    return out;
}


void WEBVIEW_BRIDGE::runNow( const wxString& aScript )
{
    // A set m_runner takes over completely: neither the panel nor its web view is looked at.
    if( m_runner )
    {
        m_runner( aScript );
        return;
    }

    if( !m_panel )
        return;

    wxWebView* view = m_panel->GetWebView();

    // A view that is being destroyed can no longer run scripts, so the script is dropped rather
    // than queued.
    if( view && !view->IsBeingDeleted() )
        m_panel->RunScript( aScript );
}


void WEBVIEW_BRIDGE::RunScript( const wxString& aScript )
{
    if( !m_pageReady )
    {
        // Queued whole and in call order, since later scripts may rely on elements that earlier
        // ones create.
        m_pendingScripts.push_back( aScript );
        return;
    }

    runNow( aScript );
}


void WEBVIEW_BRIDGE::FlushPendingScripts()
{
    if( m_pendingScripts.empty() )
        return;

    // Taken out first: a script run here must not see itself still queued.
    std::deque<wxString> scripts;
    // Swapping also keeps the loop valid: a script queued while it runs goes into the emptied
    // member, not into the deque being walked.
    scripts.swap( m_pendingScripts );

    // With neither a panel nor a runner, the scripts just taken out are discarded with the local
    // deque.
    if( !m_panel && !m_runner )
        return;

    for( const wxString& script : scripts )
        runNow( script );
}


void WEBVIEW_BRIDGE::call( const wxString& aMethod, const wxString& aScript )
{
    // An empty method name sends the script without a trace line, as the streaming, image piece
    // and input text calls do.
    if( !aMethod.IsEmpty() )
        LogBridge( TO_PAGE, aMethod, wxEmptyString );

    RunScript( aScript );
}


void WEBVIEW_BRIDGE::UpdateStreamingContent( const wxString& aHtml )
{
    // FinalizeStreaming, AppendMessage and SetFullContent raise the epoch too, but
    // UpdateStreamingParts does not, so a run of partial updates stays within one epoch.
    ++m_streamingEpoch;
    call( wxEmptyString, wxS( "App.Chat.updateStreamingContent('" ) + EscapeForJs( aHtml ) + wxS( "');" ) );
}


void WEBVIEW_BRIDGE::UpdateStreamingParts( bool aReset, bool aHeadChanged, const wxString& aHeadHtml,
                                           const wxString& aAddedHtml, const wxString& aTailHtml )
{
    // An unchanged head is sent as a bare null, which the page can tell from '', a head that
    // changed to empty. With no reset, an unchanged head, "a" added and "b" as tail, the script is
    // App.Chat.updateStreamingParts(false,null,'a','b');
    wxString head = aHeadChanged ? wxS( "'" ) + EscapeForJs( aHeadHtml ) + wxS( "'" ) : wxString( wxS( "null" ) );
    call( wxEmptyString, wxS( "App.Chat.updateStreamingParts(" ) + boolWord( aReset ) + wxS( "," ) + head + wxS( ",'" )
                                 + EscapeForJs( aAddedHtml ) + wxS( "','" ) + EscapeForJs( aTailHtml ) + wxS( "');" ) );
}


void WEBVIEW_BRIDGE::FinalizeStreaming()
{
    ++m_streamingEpoch;
    // Both calls travel in one script, so no other script can run between clearing the toggle
    // cache and finalizing.
    call( wxS( "finalizeStreaming" ), wxS( "App.Chat.clearToggleCache(); App.Chat.finalizeStreaming();" ) );
}


void WEBVIEW_BRIDGE::AppendMessage( const wxString& aHtml )
{
    ++m_streamingEpoch;
    call( wxS( "appendMessage" ), wxS( "App.Chat.appendMessage('" ) + EscapeForJs( aHtml ) + wxS( "');" ) );
}


void WEBVIEW_BRIDGE::SetFullContent( const wxString& aHtml )
{
    ++m_streamingEpoch;
    call( wxS( "setFullContent" ), wxS( "App.Chat.setFullContent('" ) + EscapeForJs( aHtml ) + wxS( "');" ) );
}


void WEBVIEW_BRIDGE::UpdateToolResult( int aIndex, const wxString& aStatusColour, const wxString& aStatusText,
                                       const wxString& aBodyHtml )
{
    // The texts are format arguments, not part of the format string, so a percent sign in the HTML
    // is not read as a conversion. Each one is escaped separately, since the quotes around them
    // belong to the script.
    call( wxString::Format( wxS( "updateToolResult(%d)" ), aIndex ),
          wxString::Format( wxS( "App.Chat.updateToolResult(%d, '%s', '%s', '%s');" ), aIndex,
                            EscapeForJs( aStatusColour ), EscapeForJs( aStatusText ), EscapeForJs( aBodyHtml ) ) );
}


void WEBVIEW_BRIDGE::ToolActionButton( int aIndex, const wxString& aLabel, const wxString& aLink )
{
    call( wxString::Format( wxS( "toolActionBtn(%d)" ), aIndex ),
          wxString::Format( wxS( "App.Chat.toolActionBtn(%d, '%s', '%s');" ), aIndex, EscapeForJs( aLabel ),
                            EscapeForJs( aLink ) ) );
}


void WEBVIEW_BRIDGE::ToolImageBegin( int aIndex, const wxString& aPrefix )
{
    call( wxEmptyString,
          wxString::Format( wxS( "App.Chat.toolImgBegin(%d, '%s');" ), aIndex, EscapeForJs( aPrefix ) ) );
}


void WEBVIEW_BRIDGE::ToolImageChunk( int aIndex, const wxString& aPiece )
{
    call( wxEmptyString,
          wxString::Format( wxS( "App.Chat.toolImgChunk(%d, '%s');" ), aIndex, EscapeForJs( aPiece ) ) );
}


void WEBVIEW_BRIDGE::ToolImageEnd( int aIndex )
{
    call( wxEmptyString, wxString::Format( wxS( "App.Chat.toolImgEnd(%d);" ), aIndex ) );
}


void WEBVIEW_BRIDGE::SendToolImage( int aIndex, const wxString& aMediaType, const wxString& aBase64 )
{
    // The prefix completes a data address once the Base64 pieces follow it, for example
    // data:image/png;base64, and then the data.
    ToolImageBegin( aIndex, wxS( "data:" ) + aMediaType + wxS( ";base64," ) );

    // Mid shortens the last piece to what is left, so data two and a half pieces long goes out as
    // three chunks. Empty data sends only the begin and end calls. The pieces must arrive in
    // order, and the script queue keeps that order.
    for( size_t start = 0; start < aBase64.length(); start += TOOL_IMAGE_PIECE_CHARS )
        ToolImageChunk( aIndex, aBase64.Mid( start, TOOL_IMAGE_PIECE_CHARS ) );

    ToolImageEnd( aIndex );
}


void WEBVIEW_BRIDGE::MarkRunningToolsCancelled()
{
    // Only labels whose HTML contains "Running" are changed, so finished tools keep their status.
    // The new text lacks that word, which makes a second call harmless. The search depends on the
    // exact wording used in the status labels.
    call( wxEmptyString,
          wxS( "(function(){var ss=document.querySelectorAll('.tool-status');ss.forEach(function(s){"
               "if(s.innerHTML.indexOf('Running')!==-1){s.className='text-text-muted text-[12px] ml-auto';"
               "s.innerHTML='<strong>Cancelled</strong>';}});})();" ) );
}


void WEBVIEW_BRIDGE::ShowPlanApproval()
{
    call( wxS( "showPlanApproval" ), wxS( "App.Chat.showPlanApproval();" ) );
}


void WEBVIEW_BRIDGE::RemovePlanApproval()
{
    call( wxS( "removePlanApproval" ), wxS( "App.Chat.removePlanApproval();" ) );
}


void WEBVIEW_BRIDGE::AppendToEnd( const wxString& aHtml )
{
    // The HTML is parsed in a detached div and its nodes are then moved into the wrapper.
    // appendChild takes each node out of the div, so firstChild advances by itself and the loop
    // ends when the div is empty. Existing content is not parsed again, and without a wrapper
    // nothing happens.
    call( wxS( "appendToEnd" ),
          wxS( "(function(){var w=document.querySelector('.content-wrapper');if(w){var t=document.createElement('div');"
               "t.innerHTML='" )
                  + EscapeForJs( aHtml ) + wxS( "';while(t.firstChild)w.appendChild(t.firstChild);}})();" ) );
}


void WEBVIEW_BRIDGE::ReplaceQueuedBubble( const wxString& aHtml )
{
    // Only the first node of aHtml is inserted, so it must start directly with the bubble element,
    // with no leading whitespace and no second sibling. The new element must carry the id
    // queued-msg itself if it is to be replaced again later.
    call( wxS( "replaceQueuedBubble" ),
          wxS( "(function(){var el=document.getElementById('queued-msg');if(el){var t=document.createElement('div');"
               "t.innerHTML='" )
                  + EscapeForJs( aHtml ) + wxS( "';el.parentNode.replaceChild(t.firstChild,el);}})();" ) );
}


void WEBVIEW_BRIDGE::FinalizeFirstQueuedMessage()
{
    // Takes the first queued bubble in document order. Dropping the class puts it out of reach of
    // RemoveAllQueuedMessages, and dropping the id keeps ReplaceQueuedBubble from overwriting it.
    // Clearing the inline opacity returns it to its style sheet look.
    call( wxS( "finalizeFirstQueuedMessage" ),
          wxS( "var el=document.querySelector('.queued-msg');if(el){el.classList.remove('queued-msg');"
               "el.removeAttribute('id');el.style.opacity='';}" ) );
}


void WEBVIEW_BRIDGE::RemoveAllQueuedMessages()
{
    // querySelectorAll returns a fixed list, so removing elements inside the loop skips none of
    // them.
    call( wxS( "removeAllQueuedMessages" ),
          wxS( "document.querySelectorAll('.queued-msg').forEach(function(el){el.remove();});" ) );
}


void WEBVIEW_BRIDGE::SetInputText( const wxString& aText )
{
    call( wxEmptyString, wxS( "App.Input.setText('" ) + EscapeForJs( aText ) + wxS( "');" ) );
}


void WEBVIEW_BRIDGE::AppendInputText( const wxString& aText )
{
    call( wxEmptyString, wxS( "App.Input.appendText('" ) + EscapeForJs( aText ) + wxS( "');" ) );
}


void WEBVIEW_BRIDGE::PrependInputText( const wxString& aText )
{
    call( wxEmptyString, wxS( "App.Input.prependText('" ) + EscapeForJs( aText ) + wxS( "');" ) );
}


void WEBVIEW_BRIDGE::ClearInput()
{
    call( wxS( "clearInput" ), wxS( "App.Input.clear();" ) );
}


void WEBVIEW_BRIDGE::FocusInput()
{
    call( wxEmptyString, wxS( "App.Input.focus();" ) );
}


void WEBVIEW_BRIDGE::AddAttachment( const wxString& aBase64, const wxString& aMediaType, const wxString& aFileName )
{
    // The trace line carries only the file name; the Base64 data, which can be large, goes into
    // the script alone.
    call( wxS( "addAttachment(" ) + aFileName + wxS( ")" ),
          wxString::Format( wxS( "App.Input.addAttachment('%s', '%s', '%s');" ), EscapeForJs( aBase64 ),
                            EscapeForJs( aMediaType ), EscapeForJs( aFileName ) ) );
}


void WEBVIEW_BRIDGE::SetQueueCount( int aCount )
{
    call( wxEmptyString, wxString::Format( wxS( "App.Input.setQueueCount(%d);" ), aCount ) );
}


void WEBVIEW_BRIDGE::SetActionButton( const wxString& aLabel, bool aEnabled )
{
    // The flag is written as a bare true or false; in quotes, 'false' would be a non-empty string
    // and count as true in JavaScript.
    call( wxS( "setActionButton(" ) + aLabel + wxS( ")" ),
          wxString::Format( wxS( "App.Controls.setActionButton('%s', %s);" ), EscapeForJs( aLabel ),
                            boolWord( aEnabled ) ) );
}


void WEBVIEW_BRIDGE::SetPlanMode( bool aActive )
{
    call( wxS( "setPlanMode(" ) + boolWord( aActive ) + wxS( ")" ),
          wxS( "App.Controls.setPlanMode(" ) + boolWord( aActive ) + wxS( ");" ) );
}


void WEBVIEW_BRIDGE::SetAutoApprove( bool aActive )
{
    call( wxS( "setAutoApprove(" ) + boolWord( aActive ) + wxS( ")" ),
          wxS( "App.Controls.setAutoApprove(" ) + boolWord( aActive ) + wxS( ");" ) );
}


void WEBVIEW_BRIDGE::SetModelList( const std::vector<std::string>& aModels, const std::string& aSelected )
{
    // Each inner pair begins with a string, so the outer braces make a JSON object. The explicit
    // array keeps "models" a list even when aModels is empty. Models "a" and "b" with "a" selected
    // give {"models":["a","b"],"selected":"a"}.
    nlohmann::json list = { { "models", nlohmann::json::array() }, { "selected", aSelected } };

    for( const std::string& model : aModels )
        list["models"].push_back( model );

    wxString argument = jsonArgument( list );
    call( wxS( "setModelList" ), wxS( "App.Controls.setModelList(" ) + argument + wxS( ");" ) );
}


void WEBVIEW_BRIDGE::SetSelectionPill( const wxString& aLabel, bool aVisible )
{
    call( wxEmptyString, wxString::Format( wxS( "App.Controls.setSelectionPill('%s', %s);" ), EscapeForJs( aLabel ),
                                           boolWord( aVisible ) ) );
}


void WEBVIEW_BRIDGE::ShowToast( const wxString& aMessage, const wxString& aKind )
{
    // The kind is the page function's third argument, so the second has to be written out whenever
    // a kind is given; without one, both are left to the page.
    wxString script = aKind.IsEmpty()
                              ? wxS( "App.showToast('" ) + EscapeForJs( aMessage ) + wxS( "');" )
                              : wxString::Format( wxS( "App.showToast('%s', 2500, '%s');" ), EscapeForJs( aMessage ),
                                                  EscapeForJs( aKind ) );

    call( wxS( "showToast(" ) + aMessage + wxS( ")" ), script );
}


void WEBVIEW_BRIDGE::SetAuthState( bool aSignedIn )
{
    call( wxS( "setAuthState(" ) + boolWord( aSignedIn ) + wxS( ")" ),
          wxS( "App.Auth.setState(" ) + boolWord( aSignedIn ) + wxS( ");" ) );
}


void WEBVIEW_BRIDGE::ShowCcPromo()
{
    call( wxS( "showCcPromo" ), wxS( "App.CcPromo.show();" ) );
}


void WEBVIEW_BRIDGE::GlowModelDropdown()
{
    call( wxS( "glowModelDropdown" ), wxS( "App.CcPromo.glowModelDropdown();" ) );
}


void WEBVIEW_BRIDGE::SetTitle( const wxString& aTitle )
{
    // A title such as Bob's board is sent as App.TopBar.setTitle('Bob\'s board'); without the
    // escape the apostrophe would end the literal early.
    call( wxS( "setTitle" ), wxS( "App.TopBar.setTitle('" ) + EscapeForJs( aTitle ) + wxS( "');" ) );
}


void WEBVIEW_BRIDGE::ShowHistory( bool aShow )
{
    call( wxS( "showHistory" ), wxS( "App.TopBar.showHistory(" ) + boolWord( aShow ) + wxS( ");" ) );
}


void WEBVIEW_BRIDGE::SetActiveChat( const std::string& aChatId )
{
    call( wxS( "setActiveChat" ),
          wxS( "App.TopBar.setActiveChat('" ) + EscapeForJs( wxString::FromUTF8( aChatId ) ) + wxS( "');" ) );
}


void WEBVIEW_BRIDGE::SetHistoryList( const nlohmann::json& aChats )
{
    // Built before call, so if the conversion throws on invalid UTF-8, nothing has been traced or
    // queued yet.
    wxString argument = jsonArgument( aChats );
    call( wxS( "setHistoryList" ), wxS( "App.TopBar.setHistoryList(" ) + argument + wxS( ");" ) );
}


void WEBVIEW_BRIDGE::ShowPendingChanges( bool aVisible )
{
    call( wxEmptyString, wxS( "App.PendingChanges.show(" ) + boolWord( aVisible ) + wxS( ");" ) );
}


void WEBVIEW_BRIDGE::UpdatePendingChanges( const nlohmann::json& aChanges )
{
    // aChanges is passed on with whatever shape the caller gave it; its structure is not checked
    // here, so it must already match what the page's update function reads.
    wxString argument = jsonArgument( aChanges );
    call( wxS( "updatePendingChanges" ), wxS( "App.PendingChanges.update(" ) + argument + wxS( ");" ) );
}
