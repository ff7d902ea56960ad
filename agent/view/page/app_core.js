// The chat page's namespace, the channel to the program and toasts.
'use strict';

var App = window.App = {
    debug: false,

    byId: function (id) {
        return document.getElementById(id);
    },

    trace: function () {
        if (App.debug)
            console.log.apply(console, ['[AGENT]'].concat(Array.prototype.slice.call(arguments)));
    },

    // Elements of id "X" that are hidden until they gain the class "visible".
    setVisible: function (element, visible) {
        element.classList.toggle('visible', !!visible);
    },

    isVisible: function (element) {
        return element.classList.contains('visible');
    }
};

App.Bridge = {
    // Posts {"action": action, ...fields} as JSON text to the program.
    sendMsg: function (action, fields) {
        var message = { action: action };
        if (fields) {
            Object.keys(fields).forEach(function (key) {
                if (key !== 'action')
                    message[key] = fields[key];
            });
        }
        var text = JSON.stringify(message);
        var handlers = window.webkit && window.webkit.messageHandlers;

        if (handlers && handlers.agent)
            handlers.agent.postMessage(text);
        else if (window.chrome && window.chrome.webview && typeof window.chrome.webview.postMessage === 'function')
            window.chrome.webview.postMessage(text);
        else if (window.external && typeof window.external.invoke === 'function')
            window.external.invoke(text);
        else
            console.error('[AGENT] No message handler available!');
    }
};

App.TOAST_DEFAULT_MS = 2500;

// A toast with the message as plain text; "error" and "warning" select their style.
App.showToast = function (message, durationMs, type) {
    var container = App.byId('toast-container');
    var toast = document.createElement('div');
    var icon = document.createElement('span');
    var text = document.createElement('span');

    toast.className = 'toast' + (type === 'error' || type === 'warning' ? ' toast-' + type : '');
    icon.className = 'toast-icon';
    icon.textContent = type === 'error' ? '✗' : '⚠';
    text.className = 'toast-text';
    text.textContent = message === undefined || message === null ? '' : String(message);
    toast.appendChild(icon);
    toast.appendChild(text);
    container.appendChild(toast);

    var duration = typeof durationMs === 'number' && durationMs >= 0 ? durationMs : App.TOAST_DEFAULT_MS;
    setTimeout(function () {
        toast.classList.add('toast-out');
        setTimeout(function () { toast.remove(); }, 200);
    }, duration);
    return toast;
};
