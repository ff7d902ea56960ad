// Start-up: wiring, the page-ready exchange with the program, keys anywhere in the page.
'use strict';

(function () {
    var READY_REPEAT_MS = 100;

    if (window.hljs)
        window.hljs.configure({ ignoreUnescapedHTML: true });

    [App.Chat, App.Search, App.Input, App.Controls, App.TopBar, App.PendingChanges, App.Auth, App.CcPromo]
        .forEach(function (part) { part.init(); });

    // Input stays off until the program has answered "page_ready".
    var input = App.byId('input-textarea');
    input.disabled = true;
    input.placeholder = 'Connecting…';

    var readyTimer = null;

    function pageReady() {
        if (window._pageReadyAcked) {
            clearInterval(readyTimer);
            input.disabled = false;
            input.placeholder = 'Message the agent…';
            App.Controls.setReady();
            input.focus();
            return true;
        }
        App.Bridge.sendMsg('page_ready');
        return false;
    }

    if (!pageReady())
        readyTimer = setInterval(pageReady, READY_REPEAT_MS);

    document.addEventListener('keydown', function (event) {
        if ((event.ctrlKey || event.metaKey) && !event.altKey && !event.shiftKey) {
            var key = event.key.toLowerCase();
            if (key === 'n') {
                event.preventDefault();
                App.Bridge.sendMsg('new_chat');
            } else if (key === 'f') {
                event.preventDefault();
                App.Search.open();
            } else if (key === 'l') {
                event.preventDefault();
                App.Input.focus();
            }
            return;
        }
        if (event.key === 'Escape') {
            var findOpen = App.Search.isOpen();
            if (findOpen)
                App.Search.close();
            var menuOpen = App.Controls.closeAllMenus();
            var historyOpen = App.TopBar.showHistory(false);
            if (!findOpen && !menuOpen && !historyOpen)
                App.Bridge.sendMsg('stop_click');
        }
    });

    // Fades in once visible, also when the window was loaded hidden.
    function reveal() {
        if (document.visibilityState === 'visible') {
            document.body.classList.add('page-visible');
            document.removeEventListener('visibilitychange', reveal);
        }
    }
    document.addEventListener('visibilitychange', reveal);
    reveal();
})();
