// The working tree: the changes list, staging, discarding, the commit panel, the no-repository
// view and the page's keys.
'use strict';

var Changes = window.Changes = {
    rows: [],
    lastToggledPath: null,

    // Staged entries (checked), then unstaged and untracked files not staged, by base name.
    computeRows: function () {
        var staged = new Set();
        var rows = [];

        State.staged.forEach(function (entry) {
            staged.add(entry.path);
            rows.push({ path: entry.path, status: entry.status, staged: true, untracked: false });
        });
        State.unstaged.forEach(function (entry) {
            if (!staged.has(entry.path))
                rows.push({ path: entry.path, status: entry.status, staged: false, untracked: false });
        });
        State.untracked.forEach(function (entry) {
            var path = typeof entry === 'string' ? entry : entry && entry.path;
            if (typeof path === 'string' && !staged.has(path))
                rows.push({ path: path, status: 'untracked', staged: false, untracked: true });
        });

        rows.sort(function (a, b) {
            return Util.baseName(a.path).localeCompare(Util.baseName(b.path));
        });
        return rows;
    },

    indexOf: function (path) {
        for (var i = 0; i < Changes.rows.length; ++i) {
            if (Changes.rows[i].path === path)
                return i;
        }
        return -1;
    },

    rowOf: function (path) {
        var index = Changes.indexOf(path);
        return index >= 0 ? Changes.rows[index] : null;
    },

    // Paths from one listed path to another, inclusive, in list order.
    range: function (fromPath, toPath) {
        var a = Changes.indexOf(fromPath);
        var b = Changes.indexOf(toPath);
        return Changes.rows.slice(Math.min(a, b), Math.max(a, b) + 1).map(function (row) {
            return row.path;
        });
    },

    selectedPath: function () {
        var file = State.selectedFile;
        return file && file.context !== 'commit' ? file.path : null;
    },

    isUntracked: function (path) {
        var row = Changes.rowOf(path);
        return row ? row.untracked : State.untracked.indexOf(path) >= 0;
    },

    render: function () {
        var list = Util.byId('changes-list');
        var selectAll = Util.byId('select-all');
        var rows = Changes.rows = Changes.computeRows();
        var stagedCount = rows.filter(function (row) { return row.staged; }).length;
        var selected = Changes.selectedPath();

        Util.byId('changes-count').textContent = rows.length ? '(' + stagedCount + '/' + rows.length + ')' : '';
        selectAll.checked = rows.length > 0 && stagedCount === rows.length;
        selectAll.indeterminate = stagedCount > 0 && stagedCount < rows.length;
        selectAll.dataset.mixed = selectAll.indeterminate ? 'true' : 'false';

        list.textContent = '';

        if (!rows.length) {
            list.appendChild(Util.el('div', 'empty-list', 'No changes'));
        } else {
            rows.forEach(function (row) {
                list.appendChild(Changes.buildRow(row, selected));
            });
        }

        Commit.render();
    },

    buildRow: function (row, selectedPath) {
        var element = Util.el('div', 'file-row');
        var check = Util.el('input', 'file-check');
        var name = Util.el('span', 'file-name', Util.baseName(row.path));
        var discard = Util.el('button', 'discard-btn', '↩');
        var glyph = Util.statusGlyph(row.status);
        var status = Util.el('span', 'status-glyph ' + glyph.className, glyph.glyph);

        element.dataset.path = row.path;
        element.classList.toggle('selected', row.path === selectedPath);
        element.classList.toggle('multi-selected', State.multiSelected.has(row.path));

        // A list item for assistive tools, named by its full path.
        element.setAttribute('role', 'listitem');
        element.setAttribute('aria-label', row.path);
        element.setAttribute('aria-current', row.path === selectedPath ? 'true' : 'false');
        check.type = 'checkbox';
        check.checked = row.staged;
        check.setAttribute('aria-label', 'Stage ' + row.path);
        Util.setTooltip(name, row.path);
        Util.setTooltip(discard, row.untracked ? 'Delete file' : 'Discard changes');
        Util.setTooltip(status, row.status);

        check.addEventListener('click', function (event) {
            event.stopPropagation();
            Actions.toggleFile(row.path, check.checked, event.shiftKey);
        });
        discard.addEventListener('click', function (event) {
            event.stopPropagation();
            Actions.discard([row.path]);
        });
        element.addEventListener('click', function (event) {
            Changes.click(row.path, event);
        });

        element.appendChild(check);
        element.appendChild(name);
        element.appendChild(discard);
        element.appendChild(status);
        return element;
    },

    elementOf: function (path) {
        var found = null;
        Array.prototype.forEach.call(Util.byId('changes-list').children, function (element) {
            if (element.dataset.path === path)
                found = element;
        });
        return found;
    },

    // A click on a row; aModifiers holds shiftKey, ctrlKey and metaKey.
    click: function (path, modifiers) {
        var row = Changes.rowOf(path);
        if (!row)
            return;

        if (modifiers.shiftKey && State.lastClickedPath !== null) {
            if (Changes.indexOf(State.lastClickedPath) >= 0) {
                Changes.range(State.lastClickedPath, path).forEach(function (each) {
                    State.multiSelected.add(each);
                });
                Changes.render();
            }
            return;
        }

        if (modifiers.ctrlKey || modifiers.metaKey) {
            if (State.multiSelected.has(path))
                State.multiSelected.delete(path);
            else
                State.multiSelected.add(path);
            Changes.render();
            return;
        }

        State.multiSelected.clear();
        State.lastClickedPath = path;
        State.multiCursorPath = null;
        State.selectedCommit = null;
        State.selectedFile = { path: path, context: 'changes', status: row.status, commitHash: null };
        Changes.render();
        HistoryList.render();
        Diff.openWorkingTree(path);
    },

    // The one-way message behind the program's context menu.
    contextMenuMessage: function (path) {
        var row = Changes.rowOf(path);
        var group = State.multiSelected;
        var inGroup = group.has(path) && group.size > 1;
        var stagedPaths = new Set(State.staged.map(function (entry) { return entry.path; }));
        var paths = Array.from(group);

        return {
            action: 'show_context_menu',
            path: path,
            isNew: !!(row && row.untracked),
            isStaged: stagedPaths.has(path),
            inGroup: inGroup,
            groupSize: inGroup ? group.size : 0,
            anyUnstageable: inGroup && paths.some(function (each) { return !stagedPaths.has(each); }),
            anyStageable: inGroup && paths.some(function (each) { return stagedPaths.has(each); })
        };
    },

    installContextMenu: function () {
        document.addEventListener('contextmenu', function (event) {
            var element = event.target.closest ? event.target.closest('.file-row') : null;
            if (!element || !Util.byId('changes-list').contains(element))
                return;
            var path = element.dataset.path;
            if (!path)
                return;
            event.preventDefault();
            try {
                Bridge.post(Changes.contextMenuMessage(path));
            } catch (e) {
                console.log('[VCS] context menu:', String(e));
            }
        });
    }
};

// The confirmation before discarding; ask() answers true or false.
var Confirm = window.Confirm = {
    answer: null,

    isOpen: function () {
        return Confirm.answer !== null;
    },

    ask: function (question) {
        if (Confirm.answer)
            Confirm.close(false);

        return new Promise(function (resolve) {
            Confirm.answer = resolve;
            Util.byId('confirm-text').textContent = question;
            Util.show(Util.byId('confirm-overlay'), true);
            Util.byId('confirm-dialog').focus();
        });
    },

    close: function (yes) {
        var answer = Confirm.answer;
        if (!answer)
            return;
        Confirm.answer = null;
        Util.show(Util.byId('confirm-overlay'), false);
        answer(!!yes);
    },

    install: function () {
        Util.byId('confirm-ok').addEventListener('click', function () { Confirm.close(true); });
        Util.byId('confirm-cancel').addEventListener('click', function () { Confirm.close(false); });
    }
};

var Commit = window.Commit = {
    busy: false,

    message: function () {
        return Util.byId('commit-message').value.trim();
    },

    authorLine: function () {
        var identity = State.userConfig;
        if (!identity)
            return '';
        if (!identity.name && !identity.email)
            return 'No git user configured (set user.name / user.email)';
        return 'Committing as ' + (identity.name || 'Unknown') + (identity.email ? ' <' + identity.email + '>' : '');
    },

    render: function () {
        var button = Util.byId('commit-btn');
        var badge = Util.byId('commit-badge');
        var count = State.staged.length;
        var hasMessage = Commit.message() !== '';

        badge.textContent = count > 0 ? String(count) : '';
        Util.show(badge, count > 0);

        if (Commit.busy)
            return;

        button.disabled = count === 0 || !hasMessage;

        if (!count && !hasMessage)
            Util.setTooltip(button, 'Check files to stage and enter a commit message');
        else if (!count)
            Util.setTooltip(button, 'No files checked — check at least one file to commit');
        else if (!hasMessage)
            Util.setTooltip(button, 'Enter a commit message');
        else
            Util.setTooltip(button, Commit.authorLine());
    },

    setBusy: function (busy) {
        var button = Util.byId('commit-btn');
        var label = button.querySelector('.commit-label');
        Commit.busy = busy;
        label.textContent = '';
        if (busy) {
            button.disabled = true;
            label.appendChild(Util.spinner());
            label.appendChild(document.createTextNode('Committing…'));
        } else {
            label.textContent = 'Commit';
            button.disabled = false;
        }
    },

    install: function () {
        var field = Util.byId('commit-message');
        field.addEventListener('input', Commit.render);
        field.addEventListener('keydown', function (event) {
            if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
                event.preventDefault();
                Actions.commit();
            }
        });
        Util.byId('commit-btn').addEventListener('click', function () { Actions.commit(); });
    }
};

var Actions = window.Actions = {
    // The list is drawn again on failure, so that a clicked box shows the state it still has.
    stage: function (paths) {
        return Bridge.send('stage', { paths: Array.from(paths || []) }).then(function () {
            return App.loadStatus();
        }, function (error) {
            Toast.error('Stage failed: ' + error.message);
            Changes.render();
        });
    },

    unstage: function (paths) {
        return Bridge.send('unstage', { paths: Array.from(paths || []) }).then(function () {
            return App.loadStatus();
        }, function (error) {
            Toast.error('Unstage failed: ' + error.message);
            Changes.render();
        });
    },

    // A selected working-tree file among aPaths is deselected.
    forgetSelection: function (paths) {
        var selected = Changes.selectedPath();
        if (selected !== null && paths.indexOf(selected) >= 0) {
            State.selectedFile = null;
            UI.showView('placeholder');
        }
    },

    discard: function (paths) {
        var list = Array.from(paths || []);
        var untracked = list.some(Changes.isUntracked);
        var question = untracked ? 'Delete ' + list.length + ' untracked file(s)? This cannot be undone.'
                                 : 'Discard changes to ' + list.length + ' file(s)? This cannot be undone.';

        return Confirm.ask(question).then(function (yes) {
            if (!yes)
                return null;
            return Bridge.send('discard_changes', { paths: list }).then(function () {
                Actions.forgetSelection(list);
                App.loadStatus();
                Toast.info('Changes discarded');
            }, function (error) {
                Toast.error('Discard failed: ' + error.message);
            });
        });
    },

    discardSelected: function () {
        var list = Array.from(State.multiSelected);
        if (!list.length)
            return Promise.resolve(null);

        var untracked = list.some(Changes.isUntracked);
        var question = untracked ? 'Delete ' + list.length + ' selected file(s)? This cannot be undone.'
                                 : 'Discard changes to ' + list.length + ' selected file(s)? This cannot be undone.';

        return Confirm.ask(question).then(function (yes) {
            if (!yes)
                return null;
            return Bridge.send('discard_changes', { paths: list }).then(function () {
                State.multiSelected.clear();
                State.lastClickedPath = null;
                Actions.forgetSelection(list);
                App.loadStatus();
                Toast.info('Discarded ' + list.length + ' file(s)');
            }, function (error) {
                Toast.error('Discard failed: ' + error.message);
            });
        });
    },

    // A row's check box now reads aChecked; Shift stages or unstages from the last toggled row.
    toggleFile: function (path, checked, shift) {
        var paths = [path];
        if (shift && Changes.lastToggledPath !== null && Changes.indexOf(Changes.lastToggledPath) >= 0)
            paths = Changes.range(Changes.lastToggledPath, path);
        Changes.lastToggledPath = path;
        return checked ? Actions.stage(paths) : Actions.unstage(paths);
    },

    toggleAll: function () {
        var box = Util.byId('select-all');

        // A click on the mixed state clears the box.
        if (box.dataset.mixed === 'true') {
            box.checked = false;
            box.indeterminate = false;
            box.dataset.mixed = 'false';
        }

        if (box.checked) {
            var unstaged = Changes.rows.filter(function (row) { return !row.staged; }).map(function (row) { return row.path; });
            return unstaged.length ? Actions.stage(unstaged) : Promise.resolve();
        }

        var staged = State.staged.map(function (entry) { return entry.path; });
        return staged.length ? Actions.unstage(staged) : Promise.resolve();
    },

    commit: function () {
        var message = Commit.message();

        if (!message) {
            Toast.error('Commit message is required');
            return Promise.resolve();
        }
        if (!State.staged.length) {
            Toast.error('No files checked — check at least one file to commit');
            return Promise.resolve();
        }
        if (Commit.busy)
            return Promise.resolve();

        Commit.setBusy(true);

        return Bridge.send('commit', { message: message }).then(function (reply) {
            Util.byId('commit-message').value = '';
            State.selectedCommit = null;
            State.selectedFile = null;
            Toast.success('Committed: ' + String(reply.hash || '').substring(0, 7));
            App.refresh();
            UI.showView('placeholder');
        }, function (error) {
            Toast.error('Commit failed: ' + error.message);
        }).then(function () {
            Commit.setBusy(false);
            Commit.render();
        });
    },

    initRunning: false,

    // The initialise button, usable again.
    resetInit: function () {
        var button = Util.byId('init-btn');
        button.disabled = false;
        button.textContent = 'Initialize Repository';
    },

    initRepo: function () {
        var button = Util.byId('init-btn');

        if (Actions.initRunning)
            return Promise.resolve();

        Actions.initRunning = true;
        button.disabled = true;
        button.textContent = 'Initializing…';

        return Bridge.send('init_repo', {}).then(function () {
            Toast.success('Repository initialized');
            // The view goes once a repository is reported; otherwise the user may try again.
            return App.refresh().then(function (found) {
                Actions.initRunning = false;
                if (!found)
                    Actions.resetInit();
            });
        }, function (error) {
            Actions.initRunning = false;
            Toast.error('Init failed: ' + error.message);
            Actions.resetInit();
        });
    }
};

// Up and Down in a list: the row to go to, or -1.
function vcsListTarget(count, current, down, jump) {
    if (!count)
        return -1;
    if (jump)
        return down ? count - 1 : 0;
    if (current < 0)
        return down ? 0 : count - 1;
    return (current + (down ? 1 : count - 1)) % count;
}

var Keys = window.Keys = {
    isEntry: function (target) {
        if (!target || !target.tagName)
            return false;
        var tag = target.tagName.toLowerCase();
        return tag === 'input' || tag === 'textarea' || tag === 'select' || target.isContentEditable;
    },

    // Up or Down through the changes list; false when it has no rows.
    moveInChanges: function (down, jump) {
        var current = Changes.indexOf(Changes.selectedPath());
        var target = vcsListTarget(Changes.rows.length, current, down, jump);
        if (target < 0)
            return false;
        if (target === current && !jump)
            return true;
        var path = Changes.rows[target].path;
        Changes.click(path, {});
        var element = Changes.elementOf(path);
        if (element)
            element.scrollIntoView({ block: 'nearest' });
        return true;
    },

    extendSelection: function (down, jump) {
        var rows = Changes.rows;
        if (!rows.length)
            return;

        var anchor = Changes.indexOf(State.lastClickedPath);
        if (anchor < 0)
            anchor = Math.max(0, Changes.indexOf(Changes.selectedPath()));
        var end = Changes.indexOf(State.multiCursorPath);
        if (end < 0)
            end = anchor;

        var next = jump ? (down ? rows.length - 1 : 0) : Math.min(rows.length - 1, Math.max(0, end + (down ? 1 : -1)));
        if (next === end)
            return;

        State.multiSelected = new Set(rows.slice(Math.min(anchor, next), Math.max(anchor, next) + 1).map(function (row) {
            return row.path;
        }));
        State.multiCursorPath = rows[next].path;
        Changes.render();
        var element = Changes.elementOf(rows[next].path);
        if (element)
            element.scrollIntoView({ block: 'nearest' });
    },

    onKeyDown: function (event) {
        var key = event.key;
        var command = event.ctrlKey || event.metaKey;

        if (Keys.isEntry(event.target))
            return;

        if (Confirm.isOpen()) {
            if (key === 'Enter' || key === 'Escape') {
                event.preventDefault();
                Confirm.close(key === 'Enter');
            }
            return;
        }

        if (key === 'ArrowLeft' || key === 'ArrowRight') {
            if (State.currentView === 'commit') {
                event.preventDefault();
                if (key === 'ArrowLeft')
                    CommitView.left();
                else
                    CommitView.right();
            } else if (State.currentView === 'diff' && Diff.stepMode(key === 'ArrowRight')) {
                event.preventDefault();
            }
            return;
        }

        if (key === 'ArrowUp' || key === 'ArrowDown') {
            event.preventDefault();
            if (State.currentView === 'commit') {
                CommitView.move(key === 'ArrowDown', command);
                return;
            }
            if (event.shiftKey)
                Keys.extendSelection(key === 'ArrowDown', command);
            else if (!Keys.moveInChanges(key === 'ArrowDown', command) && State.currentView !== 'diff')
                HistoryList.move(key === 'ArrowDown', command);
            return;
        }

        if (key === 'Enter') {
            var group = Array.from(State.multiSelected);
            if (group.length > 1) {
                event.preventDefault();
                var stagedPaths = new Set(State.staged.map(function (entry) { return entry.path; }));
                if (group.every(function (path) { return stagedPaths.has(path); }))
                    Actions.unstage(group);
                else
                    Actions.stage(group);
                return;
            }
            var row = Changes.rowOf(Changes.selectedPath());
            if (row) {
                event.preventDefault();
                Changes.lastToggledPath = row.path;
                Actions.toggleFile(row.path, !row.staged, false);
            }
            return;
        }

        if (key === 'Backspace' && command) {
            if (State.multiSelected.size > 1) {
                event.preventDefault();
                Actions.discardSelected();
            } else if (State.selectedFile) {
                event.preventDefault();
                Actions.discard([State.selectedFile.path]);
            }
            return;
        }

        if (key === 'Escape')
            UI.closePopups();
    }
};
