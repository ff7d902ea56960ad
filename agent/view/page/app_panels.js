// The top bar's history list, the pending-changes panel and the overlays.
'use strict';

App.TopBar = (function () {
    var DELETE_ARMED_MS = 3000;
    var MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

    var entries = null;                 // null until the program sends a list
    var activeId = '';
    var armedId = null;
    var armedTimer = null;

    function dropdown() { return App.byId('history-dropdown'); }

    // "now", "5min", "3hr", "2d", then the month and day.
    function age(timestamp, now) {
        if (!timestamp)
            return '';
        var time = new Date(timestamp);
        if (isNaN(time.getTime()))
            return '';
        var seconds = Math.floor(((now === undefined ? Date.now() : now) - time.getTime()) / 1000);
        if (seconds < 60)
            return 'now';
        if (seconds < 3600)
            return Math.floor(seconds / 60) + 'min';
        if (seconds < 86400)
            return Math.floor(seconds / 3600) + 'hr';
        if (seconds < 7 * 86400)
            return Math.floor(seconds / 86400) + 'd';
        return MONTHS[time.getMonth()] + ' ' + time.getDate();
    }

    function disarm() {
        clearTimeout(armedTimer);
        armedTimer = null;
        armedId = null;
        document.querySelectorAll('#history-list .history-delete').forEach(function (button) {
            button.textContent = '×';
            button.classList.remove('armed');
        });
    }

    function onDelete(id, button) {
        if (armedId === id) {
            disarm();
            App.Bridge.sendMsg('history_delete', { conversation_id: id });
            return;
        }
        disarm();
        armedId = id;
        button.textContent = 'Delete?';
        button.classList.add('armed');
        armedTimer = setTimeout(disarm, DELETE_ARMED_MS);
    }

    function entryElement(entry) {
        var id = String(entry.id === undefined || entry.id === null ? '' : entry.id);
        var item = document.createElement('div');
        var title = document.createElement('span');
        var when = document.createElement('span');
        var remove = document.createElement('button');
        item.className = 'history-item' + (id === activeId ? ' active' : '');
        item.dataset.id = id;
        title.className = 'history-title flex-1 truncate';
        title.textContent = entry.title ? String(entry.title) : 'Untitled Chat';
        when.className = 'history-age';
        when.textContent = age(entry.timestamp ? String(entry.timestamp) : '');
        remove.type = 'button';
        remove.className = 'history-delete' + (armedId === id ? ' armed' : '');
        remove.title = 'Delete chat';
        remove.textContent = armedId === id ? 'Delete?' : '×';
        remove.addEventListener('click', function (event) {
            event.stopPropagation();
            onDelete(id, remove);
        });
        item.appendChild(title);
        item.appendChild(when);
        item.appendChild(remove);
        item.addEventListener('click', function () {
            App.TopBar.showHistory(false);
            App.Input.clearHistory();
            App.Bridge.sendMsg('history_select', { conversation_id: id });
        });
        return item;
    }

    function note(text, spinner) {
        var element = document.createElement('div');
        element.className = 'history-note';
        if (spinner) {
            var circle = document.createElement('span');
            circle.className = 'spinner spinner-small';
            element.appendChild(circle);
        }
        element.appendChild(document.createTextNode(text));
        return element;
    }

    function render() {
        var list = App.byId('history-list');
        list.textContent = '';
        if (entries === null) {
            list.appendChild(note('Loading chats...', true));
            return;
        }
        if (entries.length === 0) {
            list.appendChild(note('No chat history yet'));
            return;
        }
        var query = App.byId('history-search').value.toLowerCase();
        var shown = entries.filter(function (entry) {
            return String(entry.title || '').toLowerCase().indexOf(query) >= 0;
        });
        if (shown.length === 0)
            list.appendChild(note('No matching chats'));
        shown.forEach(function (entry) { list.appendChild(entryElement(entry)); });
    }

    return {
        init: function () {
            App.byId('history-btn').addEventListener('mousedown', function (event) {
                if (event.button !== 0)
                    return;
                event.preventDefault();
                App.Controls.closeAllMenus();
                if (App.isVisible(dropdown())) {
                    App.TopBar.showHistory(false);
                } else {
                    App.TopBar.showHistory(true);
                    App.Bridge.sendMsg('history_open');
                }
            });
            App.byId('history-search').addEventListener('input', render);
            App.byId('new-chat-btn').addEventListener('click', function () {
                App.Input.clearHistory();
                App.Bridge.sendMsg('new_chat');
            });
            document.addEventListener('mousedown', function (event) {
                if (App.isVisible(dropdown()) && !dropdown().contains(event.target)
                        && !App.byId('history-btn').contains(event.target))
                    App.TopBar.showHistory(false);
            });
        },

        setTitle: function (title) {
            var text = title ? String(title) : 'New Chat';
            var element = App.byId('chat-title');
            element.textContent = text;
            element.title = text;
        },

        // Opens or closes the list; returns whether it was open.
        showHistory: function (show) {
            var wasOpen = App.isVisible(dropdown());
            if (show) {
                App.byId('history-search').value = '';
                App.setVisible(dropdown(), true);
                render();
                App.byId('history-search').focus();
            } else {
                App.setVisible(dropdown(), false);
            }
            return wasOpen;
        },

        setActiveChat: function (id) {
            activeId = id === undefined || id === null ? '' : String(id);
            if (App.isVisible(dropdown()))
                render();
        },

        setHistoryList: function (list) {
            entries = Array.isArray(list) ? list : [];
            if (App.isVisible(dropdown()))
                render();
        },

        age: age
    };
})();

App.PendingChanges = (function () {
    var collapsed = false;

    function headerButton(id, label) {
        var button = App.byId(id);
        button.textContent = label;
        button.disabled = false;
        button.style.opacity = '';
    }

    function busy(button, label, action) {
        button.disabled = true;
        button.style.opacity = '0.7';
        button.textContent = label;
        App.Bridge.sendMsg(action);
    }

    function row(label, path, isPcb) {
        var element = document.createElement('div');
        var text = document.createElement('span');
        element.className = 'pc-row';
        text.className = 'pc-path flex-1 truncate';
        text.textContent = label;
        text.title = label;
        element.appendChild(text);
        [['Accept', 'pending_changes_accept_sheet', 'pc-accept'], ['Reject', 'pending_changes_reject_sheet', 'pc-reject']]
            .forEach(function (spec) {
                var button = document.createElement('button');
                button.type = 'button';
                button.className = 'pc-btn ' + spec[2];
                button.textContent = spec[0];
                button.addEventListener('click', function (event) {
                    event.stopPropagation();
                    App.Bridge.sendMsg(spec[1], { path: path, is_pcb: isPcb });
                });
                element.appendChild(button);
            });
        return element;
    }

    return {
        init: function () {
            App.byId('pc-accept-all').addEventListener('click', function (event) {
                event.stopPropagation();
                busy(event.currentTarget, 'Accepting…', 'pending_changes_accept_all');
            });
            App.byId('pc-reject-all').addEventListener('click', function (event) {
                event.stopPropagation();
                busy(event.currentTarget, 'Rejecting…', 'pending_changes_reject_all');
            });
            App.byId('pc-header').addEventListener('click', function (event) {
                if (event.target.closest('button'))
                    return;
                collapsed = !collapsed;
                App.byId('pc-rows').classList.toggle('collapsed', collapsed);
                App.byId('pc-chevron').classList.toggle('collapsed', collapsed);
            });
        },

        show: function (visible) {
            App.setVisible(App.byId('pending-changes-bar'), !!visible);
        },

        update: function (changes) {
            changes = changes || {};
            headerButton('pc-accept-all', 'Accept All');
            headerButton('pc-reject-all', 'Reject All');
            var rows = App.byId('pc-rows');
            rows.textContent = '';
            (Array.isArray(changes.sheets) ? changes.sheets : []).forEach(function (sheet) {
                var path = String(sheet);
                rows.appendChild(row(path.endsWith('/') ? path : path + '/', path, false));
            });
            if (changes.has_pcb === true)
                rows.appendChild(row('PCB', 'PCB', true));
            App.PendingChanges.show(rows.children.length > 0);
        }
    };
})();

App.Auth = {
    init: function () {
        App.byId('sign-in-btn').addEventListener('click', function () { App.Bridge.sendMsg('sign_in_click'); });
    },

    setState: function (authenticated) {
        App.setVisible(App.byId('sign-in-overlay'), !authenticated);
    }
};

App.CcPromo = {
    GLOW_MS: 4500,

    init: function () {
        App.byId('cc-promo-accept').addEventListener('click', function () {
            App.CcPromo.hide();
            App.Bridge.sendMsg('cc_promo_accept');
        });
        App.byId('cc-promo-dismiss').addEventListener('click', function () {
            App.CcPromo.hide();
            App.Bridge.sendMsg('cc_promo_dismiss');
        });
    },

    show: function () {
        App.setVisible(App.byId('cc-promo-overlay'), true);
    },

    hide: function () {
        App.setVisible(App.byId('cc-promo-overlay'), false);
    },

    glowModelDropdown: function () {
        var trigger = App.byId('model-trigger');
        trigger.classList.remove('glow');
        void trigger.offsetWidth;       // restarts the flash
        trigger.classList.add('glow');
        clearTimeout(trigger._glowTimer);
        trigger._glowTimer = setTimeout(function () { trigger.classList.remove('glow'); }, App.CcPromo.GLOW_MS);
    }
};
