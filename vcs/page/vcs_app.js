// Status and branch loading, the full refresh, the program's entry points and the start-up.
'use strict';

var App = window.App = {
    // Resolves true when the status names a repository, false otherwise (also on failure).
    loadStatus: function () {
        return Bridge.send('get_status').then(function (status) {
            function list(value) {
                return Array.isArray(value) ? value : [];
            }

            State.hasRepo = status.hasRepo !== false;
            State.staged = list(status.staged);
            State.unstaged = list(status.unstaged);
            State.untracked = list(status.untracked);
            State.ahead = status.ahead || 0;
            State.behind = status.behind || 0;
            State.remote = status.remote === undefined ? null : status.remote;
            State.repoPath = status.repoPath === undefined ? null : status.repoPath;
            State.hasRemote = !!status.hasRemote;
            State.hasGitHubAuth = !!status.hasGitHubAuth;
            State.githubUsername = status.githubUsername || '';
            State.hasGitLabAuth = !!status.hasGitLabAuth;
            State.gitlabUsername = status.gitlabUsername || '';

            if (!State.hasRepo) {
                // A repository that went away may be made again.
                if (!Actions.initRunning)
                    Actions.resetInit();
                UI.showView('norepo');
                UI.showRepositoryFrame(false);
                return false;
            }

            UI.showRepositoryFrame(true);
            Changes.render();
            BranchBar.render();

            var selected = Changes.selectedPath();
            if (selected !== null && Changes.indexOf(selected) < 0)
                State.selectedFile = null;
            if (!State.selectedFile && !State.selectedCommit)
                UI.showView('placeholder');
            return true;
        }, function (error) {
            Toast.error('Failed to get status: ' + error.message);
            return false;
        });
    },

    loadBranches: function () {
        return Bridge.send('get_branches').then(function (branches) {
            State.currentBranch = typeof branches.current === 'string' ? branches.current : '';
            State.localBranches = Array.isArray(branches.local) ? branches.local : [];
            State.remoteBranches = Array.isArray(branches.remote) ? branches.remote : [];
            BranchBar.render();
        }, function () {
        });
    },

    // Resolves with what the status said: true when there is a repository.
    refresh: function () {
        Caches.evictWorkingTree();
        return Promise.all([App.loadStatus(), App.loadBranches()]).then(function (results) {
            return HistoryList.reload().then(function () {
                return results[0];
            });
        });
    },

    loadUserConfig: function () {
        return Bridge.send('get_user_config').then(function (identity) {
            State.userConfig = { name: identity.name || '', email: identity.email || '' };
            Commit.render();
        }, function () {
        });
    },

    start: function () {
        Bridge.installLogChannel();
        Diff.installVisualHandlers();
        Changes.installContextMenu();
        UI.installResizer();
        Tooltip.install();
        Confirm.install();
        Commit.install();
        Diff.install();
        HistoryList.install();
        BranchBar.install();
        Accounts.install();
        Util.byId('select-all').addEventListener('click', Actions.toggleAll);
        Util.byId('init-btn').addEventListener('click', Actions.initRepo);
        document.addEventListener('keydown', Keys.onKeyDown);

        UI.showView('placeholder');
        App.refresh();
        App.loadUserConfig();
    }
};

// What the program calls.
var VcsApp = window.VcsApp = {
    onResponse: function (response) {
        Bridge.onResponse(response);
    },

    onMessage: function (notice) {
        if (!notice)
            return;
        if (notice.action === 'project_changed')
            App.refresh();
        else if (notice.action === 'github_auth_complete')
            Accounts.onAuthComplete('github', notice.data);
        else if (notice.action === 'gitlab_auth_complete')
            Accounts.onAuthComplete('gitlab', notice.data);
    }
};

App.start();
