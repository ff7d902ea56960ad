// The commit list of the left panel and the commit detail: its header, its changed files and
// their diffs, with the arrow keys of the commit view.
'use strict';

var HistoryList = window.HistoryList = {
    // Each first-page load starts a new generation; pages of an older one are dropped.
    generation: 0,
    moreLoading: false,

    // The first page again; commits loaded by "Load more…" are dropped.
    reload: function () {
        State.history = [];
        State.historyOffset = 0;
        State.historyHasMore = false;
        return HistoryList.load(true, ++HistoryList.generation);
    },

    // The next page; a press while one loads is ignored, so no page comes twice.
    loadMore: function () {
        if (HistoryList.moreLoading)
            return Promise.resolve();
        HistoryList.moreLoading = true;
        return HistoryList.load(false, HistoryList.generation).then(function () {
            HistoryList.moreLoading = false;
        });
    },

    // One page plus one more commit, which only tells whether another page exists.
    load: function (first, generation) {
        return Bridge.send('get_history', { count: State.historyCount + 1, offset: State.historyOffset }).then(function (reply) {
            if (generation !== HistoryList.generation)
                return;
            var commits = Array.isArray(reply.commits) ? reply.commits : [];
            State.historyHasMore = commits.length > State.historyCount;
            if (State.historyHasMore)
                commits = commits.slice(0, State.historyCount);
            State.history = first ? commits : State.history.concat(commits);
            State.historyOffset += commits.length;
            HistoryList.render();
        }, function () {
        });
    },

    indexOf: function (hash) {
        for (var i = 0; i < State.history.length; ++i) {
            if (State.history[i].hash === hash)
                return i;
        }
        return -1;
    },

    selectedIndex: function () {
        return State.selectedCommit ? HistoryList.indexOf(State.selectedCommit.hash) : -1;
    },

    render: function () {
        var list = Util.byId('history-list');
        var selected = HistoryList.selectedIndex();
        var count = State.history.length;

        list.textContent = '';
        Util.show(Util.byId('history-more'), count > 0 && State.historyHasMore);

        if (!count) {
            list.appendChild(Util.el('div', 'empty-list', 'No commits yet'));
            return;
        }

        State.history.forEach(function (commit, index) {
            list.appendChild(HistoryList.buildRow(commit, index, count, index === selected));
        });
    },

    buildRow: function (commit, index, count, selected) {
        var row = Util.el('div', 'commit-row');
        var graph = Util.el('div', 'graph');
        var info = Util.el('div', 'commit-info');
        var top = Util.el('div', 'commit-top');
        var hash = String(commit.hash || '');
        var dot = index === 0 ? 'dot head' : selected ? 'dot selected' : 'dot';

        row.dataset.hash = hash;
        row.classList.toggle('selected', selected);

        graph.appendChild(Util.el('span', 'line' + (index === 0 ? ' hidden' : '')));
        graph.appendChild(Util.el('span', dot));
        graph.appendChild(Util.el('span', 'line' + (index === count - 1 ? ' hidden' : '')));

        top.appendChild(Util.el('span', 'commit-hash', commit.shortHash || hash.substring(0, 7)));
        top.appendChild(Util.el('span', 'commit-subject', commit.subject || commit.message || ''));
        info.appendChild(top);
        info.appendChild(Util.el('div', 'commit-meta', (commit.author || '') + ' · ' + Util.relativeDate(commit.date)));

        row.appendChild(graph);
        row.appendChild(info);
        row.addEventListener('click', function () {
            HistoryList.select(hash);
        });
        return row;
    },

    elementOf: function (hash) {
        var found = null;
        Array.prototype.forEach.call(Util.byId('history-list').children, function (element) {
            if (element.dataset.hash === hash)
                found = element;
        });
        return found;
    },

    // Shows a loaded commit in the commit view; nothing for the one already shown.
    select: function (hash) {
        var index = HistoryList.indexOf(hash);
        if (index < 0 || (State.selectedCommit && State.selectedCommit.hash === hash))
            return Promise.resolve();

        var commit = State.history[index];
        State.selectedCommit = commit;
        State.selectedFile = null;
        State.commitNavTarget = 'history';

        HistoryList.render();
        Changes.render();
        UI.showView('commit');
        CommitView.showHeader(commit);
        CommitView.showEmptyDiff();
        return CommitView.loadFiles(commit);
    },

    // Up or Down through the loaded commits; false when there are none.
    move: function (down, jump) {
        var current = HistoryList.selectedIndex();
        var target = vcsListTarget(State.history.length, current, down, jump);
        if (target < 0)
            return false;
        var hash = State.history[target].hash;
        HistoryList.select(hash);
        var element = HistoryList.elementOf(hash);
        if (element)
            element.scrollIntoView({ block: 'nearest' });
        return true;
    },

    install: function () {
        Util.byId('history-more').addEventListener('click', HistoryList.loadMore);
    }
};

var CommitView = window.CommitView = {
    LOG_DELAY_MS: 300,
    files: [],

    isShown: function (commit) {
        return State.selectedCommit === commit && State.currentView === 'commit';
    },

    showHeader: function (commit) {
        var header = Util.byId('commit-detail-header');
        var hash = Util.el('div', 'commit-full-hash', commit.hash || '');
        var author = Util.el('span', 'commit-author', commit.author || '');
        var date = Util.parseDate(commit.date);
        var meta = Util.el('div', 'commit-detail-meta');

        header.textContent = '';
        Util.setTooltip(hash, 'Click to copy');
        hash.addEventListener('click', function () {
            var full = String(commit.hash || '');
            Util.copyText(full).then(function (copied) {
                if (copied)
                    Toast.success('Copied ' + full.substring(0, 7));
                else
                    Toast.error('Copy failed');
            });
        });
        Util.setTooltip(author, commit.email);

        meta.appendChild(author);
        meta.appendChild(Util.el('span', 'commit-date', date ? date.toLocaleString() : ''));
        header.appendChild(hash);
        header.appendChild(Util.el('div', 'commit-detail-subject', commit.subject || commit.message || ''));
        header.appendChild(meta);
    },

    showEmptyDiff: function () {
        Util.show(Util.byId('diff-view'), false);
        Util.show(Util.byId('commit-diff-empty'), true);
    },

    loadFiles: function (commit) {
        var list = Util.byId('commit-files-list');
        var loading = Util.el('div', 'list-loading');

        CommitView.files = [];
        list.textContent = '';
        loading.appendChild(Util.spinner());
        loading.appendChild(document.createTextNode('Loading…'));
        list.appendChild(loading);

        return Bridge.send('get_commit_files', { hash: commit.hash }).then(function (reply) {
            if (!CommitView.isShown(commit))
                return;
            CommitView.files = Array.isArray(reply.files) ? reply.files : [];
            CommitView.renderFiles();
        }, function (error) {
            if (!CommitView.isShown(commit))
                return;
            list.textContent = '';
            list.appendChild(Util.el('div', 'list-error', error.message));
        });
    },

    renderFiles: function () {
        var list = Util.byId('commit-files-list');
        list.textContent = '';

        if (!CommitView.files.length) {
            list.appendChild(Util.el('div', 'empty-list', 'No changed files'));
            return;
        }

        CommitView.files.forEach(function (file, index) {
            var row = Util.el('div', 'file-row commit-file-row');
            var glyph = Util.statusGlyph(file.status);
            var status = Util.el('span', 'status-glyph ' + glyph.className, glyph.glyph);
            var name = Util.el('span', 'file-name', Util.baseName(file.path));

            Util.setTooltip(status, file.status);
            Util.setTooltip(name, file.path);
            row.appendChild(status);
            row.appendChild(name);
            row.addEventListener('click', function () {
                CommitView.chooseFile(index);
            });
            list.appendChild(row);
        });
    },

    rows: function () {
        return Util.byId('commit-files-list').querySelectorAll('.commit-file-row');
    },

    markedIndex: function () {
        var rows = CommitView.rows();
        for (var i = 0; i < rows.length; ++i) {
            if (rows[i].classList.contains('selected'))
                return i;
        }
        return -1;
    },

    chooseFile: function (index) {
        var commit = State.selectedCommit;
        var file = CommitView.files[index];
        if (!commit || !file)
            return Promise.resolve();

        Array.prototype.forEach.call(CommitView.rows(), function (row, each) {
            row.classList.toggle('selected', each === index);
        });

        var parents = Array.isArray(commit.parents) ? commit.parents : [];
        State.selectedFile = { path: file.path, context: 'commit', status: file.status, commitHash: commit.hash };
        State.commitNavTarget = 'files';
        State.diffContext = { oldCommit: parents.length ? parents[0] : '', newCommit: commit.hash, filePath: file.path };
        State.visualDiffItems = [];

        Util.show(Util.byId('diff-view'), true);
        Util.show(Util.byId('commit-diff-empty'), false);

        var context = State.diffContext;
        return Diff.open(Util.baseName(file.path)).then(function () {
            setTimeout(function () {
                CommitView.logDiff(context);
            }, CommitView.LOG_DELAY_MS);
        });
    },

    // What the text diff of a commit's file brought, for the program's log. The patch itself
    // (file contents) is written only under the debug switch.
    logDiff: function (context) {
        var reply = Caches.text.get(Caches.key(context));
        var panel = Util.byId('diff-text-panel');
        var hasPatch = !!(reply && typeof reply.patch === 'string' && reply.patch !== '');

        console.log('[VCS] diff payload keys: ' + (reply ? Object.keys(reply).join(', ') : 'null'));
        console.log('[VCS] isBinary=' + String(reply ? reply.isBinary : undefined) + ' hasPatch=' + hasPatch + ' hasHunks=false');
        console.log('[VCS] rendered rows — add:' + panel.querySelectorAll('tr.add').length + ' del:'
                    + panel.querySelectorAll('tr.del').length + ' ctx:' + panel.querySelectorAll('tr.ctx').length);

        if (hasPatch) {
            var lines = reply.patch.split('\n');
            var counts = { '+': 0, '-': 0, '@@': 0 };
            lines.forEach(function (line) {
                if (line.startsWith('@@'))
                    ++counts['@@'];
                if (line.charAt(0) === '+')
                    ++counts['+'];
                else if (line.charAt(0) === '-')
                    ++counts['-'];
            });
            if (Settings.debugLog)
                console.log('[VCS] patch[0:200]: ' + reply.patch.substring(0, 200).replace(/\n/g, '\\n'));
            console.log('[VCS] patch lines total:' + lines.length + '  +:' + counts['+'] + '  -:' + counts['-'] + '  @@:' + counts['@@']);
        }

        console.log('[VCS] oldCommit="' + context.oldCommit + '" newCommit="' + context.newCommit + '" filePath="' + context.filePath + '"');
    },

    // Left: back to the history, no file chosen.
    left: function () {
        State.commitNavTarget = 'history';
        Array.prototype.forEach.call(CommitView.rows(), function (row) {
            row.classList.remove('selected');
        });
        State.selectedFile = null;
        CommitView.showEmptyDiff();
    },

    // Right: into the file list, choosing the first file when none is chosen.
    right: function () {
        State.commitNavTarget = 'files';
        if (CommitView.markedIndex() < 0 && CommitView.files.length)
            CommitView.chooseFile(0);
    },

    move: function (down, jump) {
        if (State.commitNavTarget !== 'files')
            return HistoryList.move(down, jump);

        var current = CommitView.markedIndex();
        var target = vcsListTarget(CommitView.files.length, current, down, jump);
        if (target < 0)
            return false;
        if (target !== current)
            CommitView.chooseFile(target);
        var row = CommitView.rows()[target];
        if (row)
            row.scrollIntoView({ block: 'nearest' });
        return true;
    }
};
