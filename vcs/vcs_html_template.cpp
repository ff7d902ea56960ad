#include <vcs_page_host.h>

namespace
{
// Stored as UTF-8.
const char PAGE[] = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Version Control</title>
<style>
:root { --bg: #1e1e1e; --fg: #d4d4d4; --muted: #8a8a8a; }
html.light { --bg: #ffffff; --fg: #1f1f1f; --muted: #6a6a6a; }
html, body { margin: 0; height: 100%; background: var(--bg); color: var(--fg);
             font: 13px system-ui, sans-serif; }
#app { padding: 16px; }
#app p { color: var(--muted); }
</style>
</head>
<body>
<div id="app"><h3>Version Control</h3><p id="status">Loading…</p></div>
<script>
var VcsApp = (function() {
    var pending = {};

    function newId() {
        return 'req_' + Math.random().toString( 36 ).substr( 2, 8 ) + '_' + Date.now();
    }

    function request( action, fields, timeoutMs ) {
        return new Promise( function( resolve, reject ) {
            var id = newId();
            var message = Object.assign( { action: action, requestId: id }, fields || {} );
            var handlers = window.webkit && window.webkit.messageHandlers;
            var timer = setTimeout( function() {
                delete pending[id];
                reject( { error: 'Request timed out: ' + action, payload: {} } );
            }, timeoutMs || ( action === 'get_visual_diff' ? 60000 : 15000 ) );

            pending[id] = { resolve: resolve, reject: reject, timer: timer };

            if( handlers && handlers.vcs )
                handlers.vcs.postMessage( JSON.stringify( message ) );
        } );
    }

    function onResponse( reply ) {
        var waiting = reply && pending[reply.requestId];

        if( !waiting )
            return;

        delete pending[reply.requestId];
        clearTimeout( waiting.timer );

        var payload = reply.payload || {};

        if( reply.success )
            waiting.resolve( payload );
        else
            waiting.reject( { error: reply.error || payload.message || 'Unknown error', payload: payload } );
    }

    function refresh() {
        request( 'get_branches' ).then( function( b ) {
            document.getElementById( 'status' ).textContent = b.current ? 'On branch ' + b.current
                                                                         : 'No repository';
        }, function() {} );
    }

    function onMessage( notice ) {
        if( notice && notice.action === 'project_changed' )
            refresh();
    }

    return { request: request, onResponse: onResponse, onMessage: onMessage, refresh: refresh };
})();

// The channel appears a moment after the first load; requests wait for it rather than time out.
(function() {
    var tries = 0;
    var wait = setInterval( function() {
        var h = window.webkit && window.webkit.messageHandlers;

        if( !( h && h.vcs ) && ++tries < 400 )
            return;

        clearInterval( wait );
        VcsApp.refresh();
        VcsApp.request( 'get_user_config' ).catch( function() {} );
    }, 25 );
})();
</script>
</body>
</html>
)html";
} // namespace


wxString GetVcsHtmlTemplate()
{
    return wxString::FromUTF8( PAGE );
}
