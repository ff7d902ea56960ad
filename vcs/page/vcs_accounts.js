// Hosted accounts: the accounts menu, connecting and signing out, and the repository pickers that
// list, create and link repositories through the services' REST interfaces. Tokens live in page
// memory only and go to the configured https hosts alone.
'use strict';

var HostedServices = window.HostedServices = {
    github: {
        key: 'github', name: 'GitHub', mark: 'GH', setting: 'githubApi',
        flag: 'hasGitHubAuth', user: 'githubUsername', token: 'githubToken',
        connect: 'connect_github', getToken: 'get_github_token', disconnect: 'disconnect_github',

        listPath: function (page) {
            return '/user/repos?sort=updated&per_page=50&page=' + page;
        },
        createPath: '/user/repos',
        headers: function (token) {
            return { 'Authorization': 'token ' + token, 'Accept': 'application/vnd.github+json' };
        },
        createBody: function (name, description, visibility) {
            return { name: name, description: description, private: visibility === 'private', auto_init: false };
        },
        hasMore: function (response) {
            return String(response.headers.get('Link') || '').indexOf('rel="next"') >= 0;
        },
        listError: function (status) {
            return 'GitHub API error ' + status;
        },
        record: function (repo) {
            return { shown: String(repo.name || ''), description: repo.description ? String(repo.description) : '',
                     updated: repo.updated_at, isPrivate: repo.private === true,
                     cloneUrl: String(repo.clone_url || ''), fullName: String(repo.full_name || '') };
        }
    },

    gitlab: {
        key: 'gitlab', name: 'GitLab', mark: 'GL', setting: 'gitlabHost',
        flag: 'hasGitLabAuth', user: 'gitlabUsername', token: 'gitlabToken',
        connect: 'connect_gitlab', getToken: 'get_gitlab_token', disconnect: 'disconnect_gitlab',

        listPath: function (page) {
            return '/api/v4/projects?membership=true&order_by=last_activity_at&per_page=50&page=' + page + '&simple=true';
        },
        createPath: '/api/v4/projects',
        headers: function (token) {
            return { 'Authorization': 'Bearer ' + token };
        },
        createBody: function (name, description, visibility) {
            return { name: name, description: description, visibility: visibility, initialize_with_readme: false };
        },
        hasMore: function (response) {
            return String(response.headers.get('X-Next-Page') || '') !== '';
        },
        listError: function (status) {
            if (status === 401 || status === 403)
                return 'Token lacks API access. In GitLab → Applications, enable the read_api scope, then sign out and reconnect.';
            return 'GitLab API error ' + status;
        },
        record: function (repo) {
            var visibility = repo.visibility;
            return { shown: String(repo.path_with_namespace || repo.name || ''),
                     description: repo.description ? String(repo.description) : '',
                     updated: repo.last_activity_at, isPrivate: visibility === 'private' || visibility === 'internal',
                     cloneUrl: String(repo.http_url_to_repo || ''), fullName: String(repo.path_with_namespace || '') };
        }
    }
};

// Calls to a hosted service's REST interface.
var HostedApi = window.HostedApi = {
    // The configured host of aService as an https origin; refuses anything else before a token
    // could go out.
    origin: function (service) {
        var host = Settings[service.setting];
        if (typeof host !== 'string' || !/^https:\/\/[^\/?#@\s\\]+$/i.test(host))
            throw new Error(service.name + ' host is not an https address');
        return host;
    },

    call: function (service, token, method, path, body) {
        var headers = service.headers(token);
        var options = { method: method, headers: headers, credentials: 'omit', redirect: 'error', referrerPolicy: 'no-referrer' };
        if (body !== undefined) {
            headers['Content-Type'] = 'application/json';
            options.body = JSON.stringify(body);
        }
        return Promise.resolve().then(function () {
            return fetch(HostedApi.origin(service) + path, options);
        });
    },

    // One page of repositories: {repos, more}.
    list: function (service, token, page) {
        return HostedApi.call(service, token, 'GET', service.listPath(page)).then(function (response) {
            if (!response.ok)
                throw new Error(service.listError(response.status));
            var more = service.hasMore(response);
            return response.json().then(function (repos) {
                return { repos: Array.isArray(repos) ? repos.map(service.record) : [], more: more };
            });
        });
    },

    // The new repository's record.
    create: function (service, token, name, description, visibility) {
        return HostedApi.call(service, token, 'POST', service.createPath, service.createBody(name, description, visibility))
            .then(function (response) {
                return response.json().catch(function () {
                    return {};
                }).then(function (body) {
                    var reply = body !== null && typeof body === 'object' ? body : {};
                    if (response.ok)
                        return service.record(reply);
                    var message = reply.message;
                    if (Array.isArray(message))
                        message = message.join(', ');
                    throw new Error(typeof message === 'string' && message
                        ? message : service.name + ' API error ' + response.status);
                });
            });
    }
};

// Time since a repository's last update.
function vcsPickerAge(text) {
    var date = Util.parseDate(text);
    if (!date)
        return '';
    var minutes = Math.floor((Date.now() - date.getTime()) / 60000);
    if (minutes < 1)
        return 'just now';
    if (minutes < 60)
        return minutes + 'm ago';
    if (minutes < 24 * 60)
        return Math.floor(minutes / 60) + 'h ago';
    var days = Math.floor(minutes / (24 * 60));
    if (days < 30)
        return days + 'd ago';
    return Math.floor(days / 30) + 'mo ago';
}

// One service's repository picker.
function VCS_PICKER(service) {
    this.service = service;
    this.overlay = Util.byId('picker-' + service.key);
    this.state = null;
    this.build();
}

VCS_PICKER.prototype.build = function () {
    var self = this;
    var box = Util.el('div', 'picker');
    var header = Util.el('div', 'picker-header');
    var close = Util.el('button', 'picker-close', '✕');
    var tabs = Util.el('div', 'picker-tabs');
    var listTab = Util.el('div', 'picker-tab-list');
    var createTab = Util.el('div', 'picker-tab-create gone');

    header.appendChild(Util.el('span', 'service-mark mark-' + this.service.key, this.service.mark));
    header.appendChild(Util.el('span', 'picker-title', 'Add ' + this.service.name + ' Repository'));
    header.appendChild(close);
    close.addEventListener('click', function () { self.close(); });

    this.tabButtons = {};
    [['list', 'Your Repositories'], ['create', 'Create New']].forEach(function (tab) {
        var button = Util.el('button', 'picker-tab', tab[1]);
        button.addEventListener('click', function () { self.showTab(tab[0]); });
        self.tabButtons[tab[0]] = button;
        tabs.appendChild(button);
    });

    this.filter = Util.el('input', 'field picker-filter');
    this.filter.type = 'text';
    this.filter.placeholder = 'Filter repositories…';
    this.filter.addEventListener('input', function () { self.renderList(); });
    this.list = Util.el('div', 'picker-list');
    this.more = Util.el('button', 'link-btn picker-more gone', 'Load more…');
    this.more.addEventListener('click', function () { self.loadMore(); });
    listTab.appendChild(this.filter);
    listTab.appendChild(this.list);
    listTab.appendChild(this.more);

    this.nameField = Util.el('input', 'field picker-name');
    this.nameField.type = 'text';
    this.nameField.placeholder = 'my-orvil-project';
    this.descriptionField = Util.el('input', 'field picker-description');
    this.descriptionField.type = 'text';
    this.descriptionField.placeholder = 'Orvil PCB design';

    var nameLabel = Util.el('label', 'field-label', 'Repository name');
    var descriptionLabel = Util.el('label', 'field-label', 'Description ');
    descriptionLabel.appendChild(Util.el('span', 'optional', '(optional)'));

    var visibility = Util.el('div', 'visibility');
    this.visibilityButtons = {};
    [['private', '🔒 Private'], ['public', '📖 Public']].forEach(function (choice) {
        var button = Util.el('button', 'visibility-btn', choice[1]);
        button.addEventListener('click', function () { self.setVisibility(choice[0]); });
        self.visibilityButtons[choice[0]] = button;
        visibility.appendChild(button);
    });

    var buttons = Util.el('div', 'dialog-buttons');
    var cancel = Util.el('button', 'btn', 'Cancel');
    this.createButton = Util.el('button', 'btn-primary picker-create', 'Create Repository');
    cancel.addEventListener('click', function () { self.close(); });
    this.createButton.addEventListener('click', function () { self.create(); });
    buttons.appendChild(cancel);
    buttons.appendChild(this.createButton);

    [nameLabel, this.nameField, descriptionLabel, this.descriptionField, visibility, buttons].forEach(function (part) {
        createTab.appendChild(part);
    });

    this.listTab = listTab;
    this.createTab = createTab;
    box.appendChild(header);
    box.appendChild(tabs);
    box.appendChild(listTab);
    box.appendChild(createTab);
    this.overlay.appendChild(box);
};

VCS_PICKER.prototype.isOpen = function () {
    return !this.overlay.classList.contains('gone');
};

VCS_PICKER.prototype.open = function (user, token) {
    var parts = String(State.repoPath || '').split(/[\\/]/).filter(function (part) { return part !== ''; });

    this.state = { token: token, user: user, repos: [], page: 1, more: false, loading: false, visibility: 'private' };
    this.nameField.value = parts.length ? parts[parts.length - 1] : '';
    this.descriptionField.value = '';
    this.setVisibility('private');
    this.filter.value = '';
    this.list.textContent = '';
    Util.show(this.more, false);
    Util.show(this.overlay, true);
    this.showTab('list');
    return this.load();
};

VCS_PICKER.prototype.close = function () {
    Util.show(this.overlay, false);
};

VCS_PICKER.prototype.showTab = function (tab) {
    this.tabButtons.list.classList.toggle('active', tab === 'list');
    this.tabButtons.create.classList.toggle('active', tab === 'create');
    Util.show(this.listTab, tab === 'list');
    Util.show(this.createTab, tab === 'create');
    if (tab === 'create')
        this.nameField.focus();
};

VCS_PICKER.prototype.setVisibility = function (visibility) {
    var buttons = this.visibilityButtons;
    if (this.state)
        this.state.visibility = visibility;
    Object.keys(buttons).forEach(function (key) {
        buttons[key].classList.toggle('active', key === visibility);
    });
};

VCS_PICKER.prototype.load = function () {
    var self = this;
    var state = this.state;
    if (state.loading)
        return Promise.resolve();
    state.loading = true;

    if (state.page === 1) {
        var loading = Util.el('div', 'list-loading');
        this.list.textContent = '';
        loading.appendChild(Util.spinner());
        loading.appendChild(document.createTextNode('Loading repositories…'));
        this.list.appendChild(loading);
    }

    return HostedApi.list(this.service, state.token, state.page).then(function (result) {
        if (self.state !== state)
            return;
        state.more = result.more;
        state.repos = state.repos.concat(result.repos);
        self.renderList();
    }, function (error) {
        if (self.state !== state)
            return;
        self.list.textContent = '';
        self.list.appendChild(Util.el('div', 'list-error', 'Failed to load repositories: ' + error.message));
    }).then(function () {
        state.loading = false;
    });
};

VCS_PICKER.prototype.loadMore = function () {
    if (!this.state || this.state.loading)
        return Promise.resolve();
    this.state.page += 1;
    return this.load();
};

VCS_PICKER.prototype.renderList = function () {
    var self = this;
    var filter = this.filter.value.trim().toLowerCase();
    var repos = this.state.repos.filter(function (repo) {
        return !filter || repo.shown.toLowerCase().indexOf(filter) >= 0 || repo.description.toLowerCase().indexOf(filter) >= 0;
    });

    this.list.textContent = '';
    Util.show(this.more, this.state.more);

    if (!repos.length) {
        this.list.appendChild(Util.el('div', 'empty-list', filter ? 'No repositories match your filter.' : 'No repositories found.'));
        return;
    }

    repos.forEach(function (repo) {
        var row = Util.el('div', 'repo-row');
        var text = Util.el('div', 'repo-text');
        var use = Util.el('button', 'btn repo-use', 'Use');
        var detail = repo.description ? Util.el('div', 'repo-description', repo.description.substring(0, 80))
                                      : Util.el('div', 'repo-description dim', vcsPickerAge(repo.updated));

        row.appendChild(Util.el('span', 'repo-icon', repo.isPrivate ? '🔒' : '📖'));
        text.appendChild(Util.el('div', 'repo-name', repo.shown));
        text.appendChild(detail);
        row.appendChild(text);
        row.appendChild(Util.el('span', 'repo-badge', repo.isPrivate ? 'Private' : 'Public'));
        row.appendChild(use);
        row.addEventListener('click', function () { self.link(repo); });
        use.addEventListener('click', function (event) {
            event.stopPropagation();
            self.link(repo);
        });
        self.list.appendChild(row);
    });
};

VCS_PICKER.prototype.link = function (repo) {
    var self = this;
    return Bridge.send('add_remote', { name: 'origin', url: repo.cloneUrl }).then(function () {
        self.close();
        Toast.success('Linked to ' + repo.shown);
        return RemotePanel.remoteAdded();
    }, function (error) {
        Toast.error('Failed to add remote: ' + error.message);
    });
};

VCS_PICKER.prototype.create = function () {
    var self = this;
    var state = this.state;
    var name = this.nameField.value.trim();
    var button = this.createButton;

    if (!name) {
        Toast.error('Repository name is required');
        return Promise.resolve();
    }

    button.disabled = true;
    button.textContent = 'Creating…';

    return HostedApi.create(this.service, state.token, name, this.descriptionField.value.trim(), state.visibility)
        .then(function (repo) {
            return Bridge.send('add_remote', { name: 'origin', url: repo.cloneUrl }).then(function () {
                self.close();
                Toast.success('Created ' + repo.fullName);
                State._pushAfterRemote = true;
                return RemotePanel.remoteAdded();
            });
        }).catch(function (error) {
            Toast.error('Create failed: ' + error.message);
        }).then(function () {
            button.disabled = false;
            button.textContent = 'Create Repository';
        });
};

var Accounts = window.Accounts = {
    pickers: {},

    isConnected: function (service) {
        return !!State[service.flag] && State[service.user] !== '';
    },

    picker: function (service) {
        if (!Accounts.pickers[service.key])
            Accounts.pickers[service.key] = new VCS_PICKER(service);
        return Accounts.pickers[service.key];
    },

    // The token from the program, then the picker; the manual panel when the token is refused.
    openPicker: function (service) {
        return Bridge.send(service.getToken).then(function (reply) {
            State[service.token] = typeof reply.token === 'string' ? reply.token : '';
            Accounts.picker(service).open(State[service.user], State[service.token]);
        }, function () {
            RemotePanel.open();
        });
    },

    connect: function (key) {
        var service = HostedServices[key];

        if (Accounts.isConnected(service)) {
            if (State[service.token]) {
                Accounts.picker(service).open(State[service.user], State[service.token]);
                return Promise.resolve();
            }
            return Accounts.openPicker(service);
        }

        return Bridge.send(service.connect).then(function (reply) {
            if (typeof reply.authUrl === 'string' && reply.authUrl)
                Accounts.signInToast(service, reply.authUrl);
            else
                Toast.info('Opening ' + service.name + ' authorization in your browser…');
        }, function () {
            Toast.info('Opening ' + service.name + ' authorization in your browser…');
        });
    },

    // The fallback when no browser came up: a link to the sign-in page and one that copies it.
    signInToast: function (service, address) {
        var toast = Toast.show('', 'info', 30000);
        var message = toast.querySelector('.toast-message');
        var open = Util.el('a', 'toast-link', 'open ' + service.name + ' sign-in');
        var copy = Util.el('a', 'toast-link', 'copy link');
        var reset = null;

        if (/^https?:\/\//i.test(address)) {
            open.href = address;
            open.target = '_blank';
            open.rel = 'noopener noreferrer';
        }
        copy.href = '#';
        copy.addEventListener('click', function (event) {
            event.preventDefault();
            Util.copyText(address).then(function () {
                copy.textContent = 'copied!';
                clearTimeout(reset);
                reset = setTimeout(function () {
                    copy.textContent = 'copy link';
                }, 2000);
            });
        });

        message.textContent = '';
        message.appendChild(document.createTextNode('If the browser did not open, '));
        message.appendChild(open);
        message.appendChild(document.createTextNode(' or '));
        message.appendChild(copy);
        return toast;
    },

    onAuthComplete: function (key, data) {
        var service = HostedServices[key];
        State[service.flag] = true;
        State[service.user] = data && typeof data.username === 'string' ? data.username : '';
        Accounts.renderPanelArea();
        return Accounts.openPicker(service);
    },

    signOut: function (key) {
        var service = HostedServices[key];
        return Bridge.send(service.disconnect).then(function () {
            State[service.flag] = false;
            State[service.user] = '';
            State[service.token] = '';
            Accounts.renderPanelArea();
            Toast.info('Signed out of ' + service.name);
        }, function (error) {
            Toast.error('Sign out failed: ' + error.message);
        });
    },

    signOutLink: function (key, before) {
        var link = Util.el('a', 'sign-out', 'Sign out');
        link.href = '#';
        link.addEventListener('click', function (event) {
            event.preventDefault();
            event.stopPropagation();
            if (before)
                before();
            Accounts.signOut(key);
        });
        return link;
    },

    // The connected-accounts line and the two connect buttons of the "Connect to Remote" panel.
    renderPanelArea: function () {
        var area = Util.byId('remote-accounts');
        var status = Util.el('div', 'accounts-status');
        var buttons = Util.el('div', 'connect-buttons');
        var any = false;

        area.textContent = '';
        Object.keys(HostedServices).forEach(function (key) {
            var service = HostedServices[key];
            var connected = Accounts.isConnected(service);
            var button = Util.el('button', 'connect-btn connect-' + key);

            button.appendChild(Util.el('span', 'service-mark mark-' + key, service.mark));
            button.appendChild(document.createTextNode(connected ? ' ✓ @' + State[service.user] : ' Connect ' + service.name));
            button.addEventListener('click', function () { Accounts.connect(key); });
            buttons.appendChild(button);

            if (connected) {
                if (any)
                    status.appendChild(document.createTextNode(' · '));
                status.appendChild(document.createTextNode(service.name + ': @' + State[service.user] + ' '));
                status.appendChild(Accounts.signOutLink(key));
                any = true;
            }
        });

        if (any)
            area.appendChild(status);
        area.appendChild(buttons);
    },

    renderMenu: function () {
        var menu = Util.byId('accounts-menu');
        var close = function () { Util.show(menu, false); };
        menu.textContent = '';

        Object.keys(HostedServices).forEach(function (key) {
            var service = HostedServices[key];
            menu.appendChild(Util.el('div', 'menu-header', service.name));

            if (Accounts.isConnected(service)) {
                var row = Util.el('div', 'menu-item account-row');
                row.appendChild(Util.el('span', 'service-mark mark-' + key, service.mark));
                row.appendChild(Util.el('span', 'menu-text', '@' + State[service.user]));
                row.appendChild(Accounts.signOutLink(key, close));
                menu.appendChild(row);
            } else {
                var connect = Util.el('div', 'menu-item account-connect', 'Connect ' + service.name + '…');
                connect.addEventListener('click', function () {
                    close();
                    Accounts.connect(key);
                });
                menu.appendChild(connect);
            }
        });

        var identity = State.userConfig;
        if (identity && (identity.name || identity.email)) {
            menu.appendChild(Util.el('div', 'menu-header', 'Git Identity'));
            if (identity.name)
                menu.appendChild(Util.el('div', 'identity-name', identity.name));
            if (identity.email)
                menu.appendChild(Util.el('div', 'identity-email', identity.email));
        }
    },

    install: function () {
        vcsInstallMenu('accounts-btn', 'accounts-menu', Accounts.renderMenu);
        Object.keys(HostedServices).forEach(function (key) {
            Accounts.picker(HostedServices[key]);
        });
    }
};
