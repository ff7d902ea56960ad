// The branch bar: the branch menu and new branches, fetch, pull and push, and the "Connect to
// Remote" panel with the pending push.
'use strict';

// A network button while its request runs: disabled, same width, only a spinner, and aRunning
// ("Pushing…") as its tooltip and accessible name.
function VCS_BUSY_BUTTON(id, running) {
    this.button = Util.byId(id);
    this.running = running;
    this.busy = false;
    this.tooltip = null;
}

VCS_BUSY_BUTTON.prototype.start = function () {
    var button = this.button;
    this.busy = true;
    this.tooltip = button.getAttribute('data-tooltip');
    button.style.width = button.offsetWidth + 'px';
    button.disabled = true;
    button.classList.add('busy');
    button.setAttribute('aria-busy', 'true');
    button.setAttribute('aria-label', this.running);
    Util.setTooltip(button, this.running);
    button.appendChild(Util.spinner());
};

VCS_BUSY_BUTTON.prototype.stop = function () {
    var button = this.button;
    var spinner = button.querySelector(':scope > .spinner');
    this.busy = false;
    if (spinner)
        spinner.remove();
    button.classList.remove('busy');
    button.removeAttribute('aria-busy');
    button.removeAttribute('aria-label');
    Util.setTooltip(button, this.tooltip);
    button.style.width = '';
    button.disabled = false;
};

var BranchBar = window.BranchBar = {
    fetchButton: null,
    pushButton: null,
    pullButton: null,

    render: function () {
        Util.byId('branch-name').textContent = State.currentBranch || '(no branch)';

        var pushBadge = Util.byId('push-badge');
        var pullBadge = Util.byId('pull-badge');
        pushBadge.textContent = String(State.ahead);
        pullBadge.textContent = String(State.behind);
        Util.show(pushBadge, State.ahead > 0);
        Util.show(pullBadge, State.behind > 0);

        if (BranchBar.pushButton && !BranchBar.pushButton.busy) {
            var push = BranchBar.pushButton.button;
            // A branch without an upstream has nothing to count against; pushing it sets one.
            push.disabled = State.hasRemote && State.remote !== null && State.ahead <= 0;
            Util.setTooltip(push, push.disabled ? 'Up to date'
                : !State.hasRemote ? 'No remote configured — click to connect' : '');
        }
        if (BranchBar.pullButton && !BranchBar.pullButton.busy) {
            var pull = BranchBar.pullButton.button;
            pull.disabled = State.hasRemote && State.behind <= 0;
            Util.setTooltip(pull, pull.disabled ? 'Up to date' : '');
        }

        if (BranchMenu.isOpen())
            BranchMenu.render();
    },

    install: function () {
        BranchBar.fetchButton = new VCS_BUSY_BUTTON('fetch-btn', 'Fetching…');
        BranchBar.pushButton = new VCS_BUSY_BUTTON('push-btn', 'Pushing…');
        BranchBar.pullButton = new VCS_BUSY_BUTTON('pull-btn', 'Pulling…');
        Util.byId('fetch-btn').addEventListener('click', function () { Actions.fetch(); });
        Util.byId('push-btn').addEventListener('click', function () { Actions.push(); });
        Util.byId('pull-btn').addEventListener('click', function () { Actions.pull(); });
        BranchMenu.install();
        NewBranch.install();
        RemotePanel.install();
    }
};

// A menu under a bar button: a second press, a press elsewhere or Escape closes it.
function vcsInstallMenu(buttonId, menuId, render) {
    var button = Util.byId(buttonId);
    var menu = Util.byId(menuId);

    button.addEventListener('click', function () {
        if (menu.classList.contains('gone')) {
            render();
            Util.show(menu, true);
        } else {
            Util.show(menu, false);
        }
    });
    document.addEventListener('mousedown', function (event) {
        if (!menu.classList.contains('gone') && !button.contains(event.target) && !menu.contains(event.target))
            Util.show(menu, false);
    });
    UI.closers.push(function () {
        Util.show(menu, false);
    });
}

var BranchMenu = window.BranchMenu = {
    isOpen: function () {
        return !Util.byId('branch-menu').classList.contains('gone');
    },

    close: function () {
        Util.show(Util.byId('branch-menu'), false);
    },

    entry: function (name, className, current) {
        var entry = Util.el('div', 'menu-item ' + className);
        entry.appendChild(Util.el('span', 'branch-icon', '⎇'));
        entry.appendChild(Util.el('span', 'menu-text', name));
        if (current)
            entry.appendChild(Util.el('span', 'menu-check', '✓'));
        entry.addEventListener('click', function () {
            Actions.switchBranch(name);
        });
        return entry;
    },

    render: function () {
        var menu = Util.byId('branch-menu');
        menu.textContent = '';

        if (State.localBranches.length) {
            menu.appendChild(Util.el('div', 'menu-header', 'Local'));
            State.localBranches.forEach(function (name) {
                var current = name === State.currentBranch;
                menu.appendChild(BranchMenu.entry(name, 'branch-local' + (current ? ' current' : ''), current));
            });
        }
        if (State.remoteBranches.length) {
            menu.appendChild(Util.el('div', 'menu-header', 'Remote'));
            State.remoteBranches.forEach(function (name) {
                menu.appendChild(BranchMenu.entry(name, 'branch-remote', false));
            });
        }
        if (!State.localBranches.length && !State.remoteBranches.length)
            menu.appendChild(Util.el('div', 'menu-empty', 'No branches yet'));

        var create = Util.el('div', 'menu-item menu-new');
        create.appendChild(Util.el('span', 'menu-plus', '＋'));
        create.appendChild(Util.el('span', 'menu-text', 'New branch…'));
        create.addEventListener('click', NewBranch.open);
        menu.appendChild(create);
    },

    install: function () {
        vcsInstallMenu('branch-btn', 'branch-menu', BranchMenu.render);
    }
};

var NewBranch = window.NewBranch = {
    open: function () {
        var field = Util.byId('branch-field');
        BranchMenu.close();
        field.value = '';
        Util.show(Util.byId('branch-overlay'), true);
        field.focus();
    },

    close: function () {
        Util.show(Util.byId('branch-overlay'), false);
    },

    confirm: function () {
        var name = Util.byId('branch-field').value.trim();
        NewBranch.close();
        if (!name)
            return Promise.resolve();

        return Bridge.send('create_branch', { name: name }).then(function () {
            return Bridge.send('switch_branch', { name: name });
        }).then(function () {
            Toast.success('Switched to new branch: ' + name);
            return App.loadBranches();
        }, function (error) {
            Toast.error('Create branch failed: ' + error.message);
        });
    },

    install: function () {
        var field = Util.byId('branch-field');
        Util.byId('branch-create').addEventListener('click', NewBranch.confirm);
        Util.byId('branch-cancel').addEventListener('click', NewBranch.close);
        field.addEventListener('keydown', function (event) {
            if (event.key === 'Enter') {
                event.preventDefault();
                NewBranch.confirm();
            } else if (event.key === 'Escape') {
                event.preventDefault();
                NewBranch.close();
            }
        });
    }
};

var RemotePanel = window.RemotePanel = {
    isOpen: function () {
        return !Util.byId('remote-overlay').classList.contains('gone');
    },

    open: function () {
        Accounts.renderPanelArea();
        Util.show(Util.byId('remote-overlay'), true);
        Util.byId('remote-url').focus();
    },

    close: function () {
        Util.show(Util.byId('remote-overlay'), false);
    },

    add: function () {
        var name = Util.byId('remote-name').value.trim();
        var url = Util.byId('remote-url').value.trim();

        if (!name || !url) {
            Toast.error('Name and URL are required');
            return Promise.resolve();
        }

        return Bridge.send('add_remote', { name: name, url: url }).then(function () {
            RemotePanel.close();
            Toast.success('Remote "' + name + '" added');
            return RemotePanel.remoteAdded();
        }, function (error) {
            Toast.error('Add remote failed: ' + error.message);
        });
    },

    // A remote now exists: the status again, then the push that was waiting for it (once).
    remoteAdded: function () {
        return App.loadStatus().then(function () {
            if (!State._pushAfterRemote)
                return null;
            State._pushAfterRemote = false;
            return Actions.push();
        });
    },

    install: function () {
        var overlay = Util.byId('remote-overlay');
        Util.byId('remote-add').addEventListener('click', RemotePanel.add);
        Util.byId('remote-cancel').addEventListener('click', RemotePanel.close);
        overlay.addEventListener('mousedown', function (event) {
            if (event.target === overlay)
                RemotePanel.close();
        });
        overlay.addEventListener('keydown', function (event) {
            if (event.key === 'Escape') {
                event.preventDefault();
                event.stopPropagation();
                RemotePanel.close();
            }
        });
        UI.closers.push(RemotePanel.close);
    }
};

Object.assign(Actions, {
    switchBranch: function (name) {
        BranchMenu.close();
        if (name === State.currentBranch)
            return Promise.resolve();

        return Bridge.send('switch_branch', { name: name }).then(function () {
            return App.refresh().then(function () {
                Toast.info('Switched to ' + name);
            });
        }, function (error) {
            Toast.error('Switch branch failed: ' + error.message);
        });
    },

    // Sends aAction with aBusy's button busy until the reply; the bar is drawn again then when
    // aRender. aDone and aFailed handle the reply. A transfer may take minutes: past the usual
    // request time a toast says that it is still running.
    sendBusy: function (action, busy, render, done, failed) {
        if (busy.busy)
            return Promise.resolve();
        busy.start();

        var still = setTimeout(function () {
            Toast.info('Still ' + busy.running.charAt(0).toLowerCase() + busy.running.slice(1));
        }, Bridge.DEFAULT_TIMEOUT_MS);

        function finish() {
            clearTimeout(still);
            busy.stop();
            if (render)
                BranchBar.render();
        }

        return Bridge.send(action, {}, Bridge.NETWORK_TIMEOUT_MS).then(function (reply) {
            finish();
            return done(reply);
        }, function (error) {
            finish();
            return failed(error);
        });
    },

    fetch: function () {
        return Actions.sendBusy('fetch', BranchBar.fetchButton, false, function () {
            return App.loadStatus().then(App.loadBranches).then(function () {
                Toast.info('Fetched latest from remote');
            });
        }, function (error) {
            if (error.payload && error.payload.noRemote) {
                RemotePanel.open();
                Toast.info('No remote configured — add one to sync');
            } else {
                Toast.error('Fetch failed: ' + error.message);
            }
        });
    },

    pull: function () {
        return Actions.sendBusy('pull', BranchBar.pullButton, true, function (reply) {
            if (reply.noRemote) {
                State._pushAfterRemote = false;
                RemotePanel.open();
                Toast.info('No remote configured — add one to pull');
                return null;
            }
            var conflicts = Array.isArray(reply.conflicts) ? reply.conflicts : [];
            if (conflicts.length)
                Toast.error('Pull completed with conflicts: ' + conflicts.join(', '));
            else
                Toast.success(reply.message || 'Pull successful');
            return App.refresh();
        }, function (error) {
            if (error.payload && error.payload.noRemote) {
                RemotePanel.open();
                Toast.info('No remote configured — add one to pull');
            } else {
                Toast.error('Pull failed: ' + error.message);
            }
        });
    },

    push: function () {
        if (!State.hasRemote) {
            State._pushAfterRemote = true;
            RemotePanel.open();
            return Promise.resolve();
        }

        return Actions.sendBusy('push', BranchBar.pushButton, true, function (reply) {
            Toast.success(reply.message || 'Push successful');
            return App.loadStatus().then(App.loadBranches);
        }, function (error) {
            var payload = error.payload || {};
            if (payload.noRemote) {
                State._pushAfterRemote = true;
                RemotePanel.open();
                Toast.info('No remote configured — add one to push');
            } else if (payload.authFailed) {
                Toast.error('Push failed: authentication error. Check your credentials.');
            } else {
                Toast.error('Push failed: ' + error.message);
            }
        });
    }
});
