// The controls row: send or stop, mode, autonomy and model menus, and the selection pill.
'use strict';

App.Controls = (function () {
    var ICONS = {
        send: '<svg viewBox="0 0 16 16" fill="none" stroke="currentColor" stroke-width="1.8" stroke-linecap="round"'
            + ' stroke-linejoin="round"><path d="M8 13V3M3.5 7.5L8 3l4.5 4.5"/></svg>',
        stop: '<svg viewBox="0 0 16 16" fill="currentColor"><rect x="4" y="4" width="8" height="8" rx="1.5"/></svg>',
        agent: '<svg viewBox="0 0 16 16" fill="none" stroke="currentColor" stroke-width="1.4"><path d="M5 3.5l7 4.5-7'
            + ' 4.5z"/></svg>',
        plan: '<svg viewBox="0 0 16 16" fill="none" stroke="currentColor" stroke-width="1.4"><path d="M4 4h8M4 8h8M4'
            + ' 12h5"/></svg>',
        supervised: '<svg viewBox="0 0 16 16" fill="none" stroke="currentColor" stroke-width="1.4"><path d="M8 2l5'
            + ' 2v4c0 3-2.2 5-5 6-2.8-1-5-3-5-6V4z"/></svg>',
        bolt: '<svg viewBox="0 0 16 16" fill="currentColor"><path d="M9 1.5L3.5 9H7.5l-1 5.5L12.5 7H8.5z"/></svg>',
        model: '<svg viewBox="0 0 16 16" fill="none" stroke="currentColor" stroke-width="1.4"><path d="M8 1.5l1.6'
            + ' 4.9 4.9 1.6-4.9 1.6L8 14.5l-1.6-4.9L1.5 8l4.9-1.6z"/></svg>'
    };

    var MENUS = [['mode-trigger', 'mode-menu'], ['auto-trigger', 'auto-menu'], ['model-trigger', 'model-menu']];

    var showsStop = false;
    var actionEnabled = true;
    var ready = false;
    var planMode = false;
    var fullAuto = false;
    var models = [];
    var selectedModel = '';

    function isClaudeCode(name) {
        return String(name).toLowerCase().indexOf('claude code') >= 0;
    }

    function updateActionButton() {
        var button = App.byId('action-btn');
        button.innerHTML = showsStop ? ICONS.stop : ICONS.send;
        button.title = showsStop ? 'Stop' : 'Send';
        button.classList.toggle('is-stop', showsStop);
        button.disabled = !ready || !actionEnabled;
    }

    function setChecks(menuId, value) {
        App.byId(menuId).querySelectorAll('.menu-item').forEach(function (item) {
            item.classList.toggle('selected', item.dataset.value === value);
        });
    }

    function menuItem(name) {
        var item = document.createElement('div');
        var icon = document.createElement('span');
        var label = document.createElement('span');
        var check = document.createElement('span');
        item.className = 'menu-item' + (name === selectedModel ? ' selected' : '');
        item.dataset.model = name;
        icon.className = 'selector-icon';
        icon.innerHTML = ICONS.model;
        label.className = 'flex-1 truncate menu-title';
        label.textContent = name;
        check.className = 'menu-check';
        check.textContent = '✓';
        item.appendChild(icon);
        item.appendChild(label);
        item.appendChild(check);
        item.addEventListener('click', function (event) {
            event.stopPropagation();
            chooseModel(name);
        });
        return item;
    }

    function buildModelMenu() {
        var menu = App.byId('model-menu');
        menu.textContent = '';
        if (models.length === 0) {
            var loading = document.createElement('div');
            loading.className = 'menu-loading';
            loading.textContent = 'Loading models…';
            menu.appendChild(loading);
            return;
        }
        models.filter(function (name) { return !isClaudeCode(name); })
            .concat(models.filter(isClaudeCode))
            .forEach(function (name) { menu.appendChild(menuItem(name)); });
    }

    function showModel() {
        App.byId('model-label').textContent = selectedModel;
        App.byId('model-icon').innerHTML = selectedModel ? ICONS.model : '';
    }

    function chooseModel(name) {
        selectedModel = name;
        showModel();
        buildModelMenu();
        App.Controls.closeAllMenus();
        requestAnimationFrame(function () {
            requestAnimationFrame(function () { App.Bridge.sendMsg('model_change', { model: name }); });
        });
    }

    function toggleMenu(triggerId, menuId) {
        var menu = App.byId(menuId);
        var open = App.isVisible(menu);
        App.Controls.closeAllMenus();
        App.TopBar.showHistory(false);
        if (!open) {
            if (menuId === 'model-menu')
                buildModelMenu();
            App.setVisible(menu, true);
        }
    }

    return {
        init: function () {
            MENUS.forEach(function (pair) {
                App.byId(pair[0]).addEventListener('click', function (event) {
                    event.stopPropagation();
                    toggleMenu(pair[0], pair[1]);
                });
            });
            App.byId('mode-menu').querySelectorAll('.menu-item').forEach(function (item) {
                item.addEventListener('click', function (event) {
                    event.stopPropagation();
                    App.Controls.closeAllMenus();
                    if ((item.dataset.value === 'plan') !== planMode)
                        App.Bridge.sendMsg('plan_toggle');
                });
            });
            App.byId('auto-menu').querySelectorAll('.menu-item').forEach(function (item) {
                item.addEventListener('click', function (event) {
                    event.stopPropagation();
                    App.Controls.closeAllMenus();
                    if ((item.dataset.value === 'full') !== fullAuto)
                        App.Bridge.sendMsg('auto_approve_toggle');
                });
            });
            App.byId('action-btn').addEventListener('click', function () {
                if (showsStop)
                    App.Bridge.sendMsg('stop_click');
                else
                    App.Input.submit();
            });
            App.byId('selection-pill').addEventListener('click', function () {
                App.Bridge.sendMsg('selection_pill_click');
            });
            // A press outside the menus and their triggers closes them.
            document.addEventListener('mousedown', function (event) {
                var inside = MENUS.some(function (pair) {
                    return App.byId(pair[0]).contains(event.target) || App.byId(pair[1]).contains(event.target);
                });
                if (!inside)
                    App.Controls.closeAllMenus();
            });
            App.Controls.setPlanMode(false);
            App.Controls.setAutoApprove(false);
            showModel();
            updateActionButton();
        },

        // Start-up is over: the button follows the program's last word from now on.
        setReady: function () {
            ready = true;
            updateActionButton();
        },

        setActionButton: function (label, enabled) {
            showsStop = label === 'Stop';
            actionEnabled = enabled !== false;
            updateActionButton();
        },

        setModelList: function (list) {
            list = list || {};
            models = Array.isArray(list.models) ? list.models.map(String) : [];
            selectedModel = list.selected === undefined || list.selected === null ? '' : String(list.selected);
            showModel();
            buildModelMenu();
        },

        setPlanMode: function (active) {
            planMode = !!active;
            App.byId('mode-label').textContent = planMode ? 'Plan' : 'Agent';
            App.byId('mode-icon').innerHTML = planMode ? ICONS.plan : ICONS.agent;
            setChecks('mode-menu', planMode ? 'plan' : 'agent');
        },

        setAutoApprove: function (active) {
            fullAuto = !!active;
            App.byId('auto-label').textContent = fullAuto ? 'Full Auto' : 'Supervised';
            App.byId('auto-icon').innerHTML = fullAuto ? ICONS.bolt : ICONS.supervised;
            App.byId('auto-trigger').classList.toggle('auto-active', fullAuto);
            setChecks('auto-menu', fullAuto ? 'full' : 'supervised');
        },

        setSelectionPill: function (label, visible) {
            var pill = App.byId('selection-pill');
            pill.textContent = label === undefined || label === null ? '' : String(label);
            if (visible)
                pill.title = 'Selected context — click to include in message';
            App.setVisible(App.byId('selection-pill-row'), !!visible);
        },

        // Closes every menu; true when one was open.
        closeAllMenus: function () {
            var wasOpen = false;
            MENUS.forEach(function (pair) {
                var menu = App.byId(pair[1]);
                wasOpen = wasOpen || App.isVisible(menu);
                App.setVisible(menu, false);
            });
            return wasOpen;
        }
    };
})();
