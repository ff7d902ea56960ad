// The version-control page's state, the request channel to the program, toasts, tooltips and the
// right panel's views.
'use strict';

var State = window.State = {
    hasRepo: false,
    staged: [],
    unstaged: [],
    untracked: [],
    ahead: 0,
    behind: 0,
    remote: null,
    repoPath: null,
    currentBranch: '',
    localBranches: [],
    remoteBranches: [],
    history: [],
    historyOffset: 0,
    historyCount: 40,
    historyHasMore: false,
    selectedCommit: null,
    selectedFile: null,
    multiSelected: new Set(),
    lastClickedPath: null,
    multiCursorPath: null,
    currentDiffMode: 'text',
    commitNavTarget: 'history',
    diffContext: null,
    visualDiffItems: [],
    currentView: 'placeholder',
    userConfig: null,
    hasRemote: false,
    _pushAfterRemote: false,
    hasGitHubAuth: false,
    githubUsername: '',
    githubToken: '',
    hasGitLabAuth: false,
    gitlabUsername: '',
    gitlabToken: ''
};

var Util = window.Util = {
    byId: function (id) {
        return document.getElementById(id);
    },

    // An element with optional class and text; text always goes in as text.
    el: function (tag, className, text) {
        var element = document.createElement(tag);
        if (className)
            element.className = className;
        if (text !== undefined && text !== null)
            element.textContent = String(text);
        return element;
    },

    show: function (element, shown) {
        element.classList.toggle('gone', !shown);
    },

    baseName: function (path) {
        var text = String(path);
        var cut = Math.max(text.lastIndexOf('/'), text.lastIndexOf('\\'));
        return cut >= 0 ? text.substring(cut + 1) : text;
    },

    // The glyph and style of a status word.
    statusGlyph: function (status) {
        var word = String(status || '').toLowerCase();
        var glyphs = { added: '+', modified: '●', deleted: '−', renamed: '→', conflict: '!' };
        var known = Object.prototype.hasOwnProperty.call(glyphs, word);
        return { glyph: known ? glyphs[word] : '+', className: 'status-' + (known ? word : 'untracked') };
    },

    spinner: function () {
        return Util.el('span', 'spinner');
    },

    // Copies aText; resolves true when it reached the clipboard.
    copyText: function (text) {
        function fallback() {
            var area = document.createElement('textarea');
            var done = false;
            area.value = String(text);
            area.style.position = 'fixed';
            area.style.opacity = '0';
            document.body.appendChild(area);
            area.select();
            try {
                done = document.execCommand('copy');
            } catch (e) {
                done = false;
            }
            area.remove();
            return done;
        }

        if (navigator.clipboard && navigator.clipboard.writeText) {
            return navigator.clipboard.writeText(String(text)).then(function () {
                return true;
            }, fallback);
        }
        return Promise.resolve(fallback());
    },

    // A program date ("%Y-%m-%dT%H:%M:%S", local time) as a Date, or null.
    parseDate: function (text) {
        if (!text)
            return null;
        var date = new Date(String(text));
        return isNaN(date.getTime()) ? null : date;
    },

    // "just now", "5m ago", "3h ago", "2d ago", else the local date.
    relativeDate: function (text) {
        var date = Util.parseDate(text);
        if (!date)
            return '';
        var seconds = (Date.now() - date.getTime()) / 1000;
        if (seconds < 60)
            return 'just now';
        if (seconds < 3600)
            return Math.floor(seconds / 60) + 'm ago';
        if (seconds < 86400)
            return Math.floor(seconds / 3600) + 'h ago';
        if (seconds < 7 * 86400)
            return Math.floor(seconds / 86400) + 'd ago';
        return date.toLocaleDateString(undefined, { month: 'short', day: 'numeric', year: 'numeric' });
    }
};

// What the program put into the document: the hosted services' addresses and the debug switch.
var Settings = window.Settings = (function () {
    var values = { githubApi: '', gitlabHost: '', debugLog: false };
    try {
        var element = document.getElementById('vcs-settings');
        var read = element ? JSON.parse(element.textContent) : {};
        if (typeof read.githubApi === 'string')
            values.githubApi = read.githubApi;
        if (typeof read.gitlabHost === 'string')
            values.gitlabHost = read.gitlabHost;
        values.debugLog = read.debugLog === true;
    } catch (e) {
        // Without readable settings the hosted services stay unreachable.
    }
    return values;
})();

// Diff replies by version pair and path. A key's middle part is empty for the working tree.
var Caches = window.Caches = {
    text: new Map(),
    visual: new Map(),

    key: function (context) {
        return (context.oldCommit || '') + '|' + (context.newCommit || '') + '|' + context.filePath;
    },

    evictWorkingTree: function () {
        [Caches.text, Caches.visual].forEach(function (cache) {
            Array.from(cache.keys()).forEach(function (key) {
                if (key.split('|')[1] === '')
                    cache.delete(key);
            });
        });
    }
};

var Bridge = window.Bridge = {
    DEFAULT_TIMEOUT_MS: 15000,
    // Push, pull and fetch wait on the network: a slow remote is not a lost request.
    NETWORK_TIMEOUT_MS: 300000,
    ID_CHARACTERS: '0123456789abcdefghijklmnopqrstuvwxyz',
    pending: new Map(),

    newRequestId: function () {
        var random = '';
        for (var i = 0; i < 8; ++i)
            random += Bridge.ID_CHARACTERS.charAt(Math.floor(Math.random() * 36));
        return 'req_' + random + '_' + Date.now();
    },

    // Posts a message object as JSON text; false when the page has no "vcs" handler.
    post: function (message) {
        var handlers = window.webkit && window.webkit.messageHandlers;
        if (!handlers || !handlers.vcs)
            return false;
        handlers.vcs.postMessage(JSON.stringify(message));
        return true;
    },

    // The window adds the "vcs" handler once the page has loaded: until then requests wait here,
    // each still bound by its time-out.
    queue: [],
    queueTimer: null,
    QUEUE_POLL_MS: 25,

    deliver: function (message) {
        if (Bridge.post(message))
            return;
        Bridge.queue.push(message);
        if (!Bridge.queueTimer)
            Bridge.queueTimer = setInterval(Bridge.flush, Bridge.QUEUE_POLL_MS);
    },

    flush: function () {
        var handlers = window.webkit && window.webkit.messageHandlers;
        var ready = !!(handlers && handlers.vcs);
        var waiting = Bridge.queue.filter(function (message) {
            return Bridge.pending.has(message.requestId);
        });

        if (!ready && waiting.length) {
            Bridge.queue = waiting;
            return;
        }

        clearInterval(Bridge.queueTimer);
        Bridge.queueTimer = null;
        Bridge.queue = [];
        if (ready) {
            waiting.forEach(function (message) {
                try {
                    Bridge.post(message);
                } catch (e) {
                    // Not delivered: the request ends by its time-out.
                }
            });
        }
    },

    failure: function (message, payload) {
        var error = new Error(message);
        error.payload = payload;
        return error;
    },

    // A request: completes with the reply's payload, or fails with an Error carrying .payload.
    send: function (action, params, timeoutMs) {
        return new Promise(function (resolve, reject) {
            var requestId = Bridge.newRequestId();
            var message = { action: action, requestId: requestId };

            Object.keys(params || {}).forEach(function (key) {
                if (key !== 'action' && key !== 'requestId')
                    message[key] = params[key];
            });

            var timer = setTimeout(function () {
                Bridge.pending.delete(requestId);
                reject(Bridge.failure('Request timed out: ' + action, {}));
            }, timeoutMs || Bridge.DEFAULT_TIMEOUT_MS);

            Bridge.pending.set(requestId, { resolve: resolve, reject: reject, timer: timer });

            try {
                Bridge.deliver(message);
            } catch (e) {
                // Not delivered: the request ends by its time-out.
            }
        });
    },

    onResponse: function (response) {
        if (!response || typeof response.requestId !== 'string')
            return;

        var waiting = Bridge.pending.get(response.requestId);
        if (!waiting)
            return;

        clearTimeout(waiting.timer);
        Bridge.pending.delete(response.requestId);

        var payload = response.payload !== null && typeof response.payload === 'object' ? response.payload : null;

        if (response.success === true) {
            waiting.resolve(payload || {});
            return;
        }

        var message = response.error || (payload && payload.message) || 'Unknown error';
        waiting.reject(Bridge.failure(String(message), payload || {}));
    },

    // Every console.log also goes to the program's log.
    installLogChannel: function () {
        var original = console.log;
        console.log = function () {
            original.apply(console, arguments);
            try {
                var text = Array.prototype.map.call(arguments, function (value) {
                    if (value !== null && typeof value === 'object') {
                        try {
                            return JSON.stringify(value);
                        } catch (e) {
                            return String(value);
                        }
                    }
                    return String(value);
                }).join(' ');
                Bridge.post({ action: 'console_log', message: text });
            } catch (e) {
                // The log must never break the page.
            }
        };
    }
};

var Toast = window.Toast = {
    ICONS: { success: '✓', error: '✗', info: 'i' },

    show: function (message, type, duration) {
        var kind = Toast.ICONS[type] ? type : 'info';
        var lasting = duration || 4000;
        var container = Util.byId('toast-container');
        var toast = Util.el('div', 'toast toast-' + kind);
        var progress = Util.el('div', 'toast-progress');
        var close = Util.el('span', 'toast-close', '✕');
        var timer = null;
        var gone = false;

        toast.appendChild(Util.el('span', 'toast-icon', Toast.ICONS[kind]));
        toast.appendChild(Util.el('span', 'toast-message', message));
        toast.appendChild(close);
        progress.style.animationDuration = lasting + 'ms';
        toast.appendChild(progress);

        function dismiss() {
            if (gone)
                return;
            gone = true;
            clearTimeout(timer);
            toast.classList.remove('show');
            toast.classList.add('hide');
            setTimeout(function () {
                if (toast.parentNode)
                    toast.parentNode.removeChild(toast);
            }, 200);
        }

        close.addEventListener('click', dismiss);
        toast.addEventListener('mouseenter', function () {
            clearTimeout(timer);
            progress.style.animationPlayState = 'paused';
        });
        toast.addEventListener('mouseleave', dismiss);

        // Newest on top of the stack.
        container.insertBefore(toast, container.firstChild);
        timer = setTimeout(dismiss, lasting);
        requestAnimationFrame(function () {
            requestAnimationFrame(function () {
                if (!gone)
                    toast.classList.add('show');
            });
        });
        return toast;
    },

    success: function (message) {
        return Toast.show(message, 'success', 4000);
    },

    info: function (message) {
        return Toast.show(message, 'info', 4000);
    },

    error: function (message) {
        return Toast.show(message, 'error', 6000);
    }
};

// The page's own tooltip for every element with a data-tooltip text.
var Tooltip = window.Tooltip = {
    target: null,

    install: function () {
        document.addEventListener('mouseover', function (event) {
            var target = event.target.closest ? event.target.closest('[data-tooltip]') : null;
            if (target === Tooltip.target)
                return;
            Tooltip.hide();
            if (target && target.getAttribute('data-tooltip'))
                Tooltip.show(target, event.clientX, event.clientY);
        });
        document.addEventListener('mouseout', function (event) {
            if (Tooltip.target && !Tooltip.target.contains(event.relatedTarget))
                Tooltip.hide();
        });
        document.addEventListener('mousedown', Tooltip.hide, true);
        document.addEventListener('scroll', Tooltip.hide, true);
    },

    show: function (target, x, y) {
        var tip = Util.byId('tooltip');
        Tooltip.target = target;
        tip.textContent = target.getAttribute('data-tooltip');
        var width = tip.offsetWidth;
        var height = tip.offsetHeight;
        var left = Math.max(8, Math.min(x + 12, window.innerWidth - width - 8));
        var top = Math.max(8, Math.min(y + 16, window.innerHeight - height - 8));
        tip.style.left = left + 'px';
        tip.style.top = top + 'px';
        tip.classList.add('visible');
    },

    hide: function () {
        Tooltip.target = null;
        Util.byId('tooltip').classList.remove('visible');
    }
};

// Tooltip texts are set through here: an empty text removes the tooltip.
Util.setTooltip = function (element, text) {
    if (text)
        element.setAttribute('data-tooltip', String(text));
    else
        element.removeAttribute('data-tooltip');
};

var UI = window.UI = {
    LEFT_MIN: 180,
    LEFT_MAX: 480,

    // The diff view lives in the right panel, or in the commit detail's diff pane for "commit".
    showView: function (view) {
        var diffView = Util.byId('diff-view');
        State.currentView = view;

        if (view === 'commit') {
            var pane = Util.byId('commit-diff-pane');
            pane.insertBefore(diffView, Util.byId('commit-diff-empty'));
            Util.show(diffView, false);
        } else {
            Util.byId('right-panel').appendChild(diffView);
            Util.show(diffView, view === 'diff');
        }

        Util.show(Util.byId('view-norepo'), view === 'norepo');
        Util.show(Util.byId('view-placeholder'), view === 'placeholder');
        Util.show(Util.byId('view-commit'), view === 'commit');
    },

    // Left panel and branch bar, hidden without a repository.
    showRepositoryFrame: function (shown) {
        Util.show(Util.byId('left-panel'), shown);
        Util.show(Util.byId('branch-bar'), shown);
    },

    installResizer: function () {
        var resizer = Util.byId('resizer');
        var panel = Util.byId('left-panel');
        var drag = null;

        resizer.addEventListener('mousedown', function (event) {
            if (event.button !== 0)
                return;
            drag = { x: event.clientX, width: panel.getBoundingClientRect().width };
            document.body.classList.add('resizing');
            event.preventDefault();
        });
        document.addEventListener('mousemove', function (event) {
            if (!drag)
                return;
            var width = Math.min(UI.LEFT_MAX, Math.max(UI.LEFT_MIN, drag.width + event.clientX - drag.x));
            panel.style.width = width + 'px';
        });
        document.addEventListener('mouseup', function () {
            if (!drag)
                return;
            drag = null;
            document.body.classList.remove('resizing');
        });
    },

    // Menus and panels that Escape closes register a closer here.
    closers: [],

    closePopups: function () {
        UI.closers.forEach(function (close) {
            close();
        });
    }
};
