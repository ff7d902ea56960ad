// The version-control page's history: paging, the commit detail, its files and diffs, the diff
// log lines and the arrow keys of the commit view, in headless Chromium.
// Usage: node vcs_history_test.js <vcs_page_fixture program>
'use strict';

const { runPageTests } = require('../../support/web/page_harness');
const { recording, vcsPage, answersOf, setup, check, same, tick, sent, answer, setAnswer, texts, toasts, shown, ok, fail } =
    require('./vcs_page_support');

const history = () => recording().history;
const commitsOf = (name) => history()[name].payload.commits;
const historyPage = (extra = {}, manual = [], settings = null) =>
    vcsPage({ answers: answersOf('history', {}, extra), manual, settings });

const rows = (session) => session.page.evaluate(() => Array.from(document.querySelectorAll('#history-list .commit-row'))
    .map((row) => [row.querySelector('.commit-hash').textContent, row.querySelector('.commit-subject').textContent]));
const moreShown = (session) => shown(session, 'history-more');
const clickCommit = (session, index) => session.page.locator('#history-list .commit-row').nth(index).click();
const clickFile = (session, name) => session.page.locator('#commit-files-list .commit-file-row', { hasText: name }).first().click();
const logLines = async (session) => (await sent(session, 'console_log')).map((message) => message.message)
    .filter((line) => line.startsWith('[VCS] '));
const fileRows = (session) => session.page.evaluate(() => Array.from(document.querySelectorAll('#commit-files-list .commit-file-row'))
    .map((row) => [row.querySelector('.status-glyph').textContent, row.querySelector('.file-name').textContent,
                   row.querySelector('.file-name').getAttribute('data-tooltip'), row.classList.contains('selected')]));

runPageTests('VcsHistory', [
    {
        name: 'PagesOfFortyAskForOneMore',
        setup,
        html: historyPage({}, ['get_history']),
        run: async (session) => {
            const all = commitsOf('get_history');
            const root = commitsOf('history_page_2');
            check(all.length === 41 && root.length === 1, 'recorded 41 commits and a second page of one', [all.length, root.length]);
            same((await sent(session, 'get_history')).map((m) => [m.count, m.offset]), [[41, 0]], 'the first request');

            // Exactly one page, one more than a page, nothing at all.
            const table = [
                [all.slice(0, 40), 40, false],
                [all, 40, true],
                [[], 0, false],
                [undefined, 0, false]
            ];
            for (const [commits, count, more] of table) {
                await session.page.evaluate(() => { HistoryList.reload(); });
                await answer(session, 'get_history', ok(commits === undefined ? {} : { commits }));
                same([(await rows(session)).length, await moreShown(session)], [count, more], `${commits ? commits.length : 'no'} commits`);
            }
            same(await texts(session, '#history-list .empty-list'), ['No commits yet'], 'empty history');

            // The rows: short hash, subject, author and date; the head dot and the open ends.
            await session.page.evaluate(() => { HistoryList.reload(); });
            await answer(session, 'get_history', ok({ commits: all }));
            same((await rows(session))[0], [all[0].shortHash, 'Count 40'], 'the newest row');
            check(all[0].shortHash.length === 8, 'eight characters', all[0].shortHash);
            same(await session.page.evaluate(() => {
                const list = document.querySelectorAll('#history-list .commit-row');
                const graph = (row) => Array.from(row.querySelectorAll('.graph > span')).map((span) => span.className);
                return [graph(list[0]), graph(list[1]), graph(list[list.length - 1]),
                        list[0].querySelector('.commit-meta').textContent];
            }), [['line hidden', 'dot head', 'line'], ['line', 'dot', 'line'], ['line', 'dot', 'line hidden'], 'Cy Count · just now'],
            'graph and meta');

            // The next page brings the 41st commit and ends paging.
            await session.page.locator('#history-more').click();
            same((await sent(session, 'get_history')).slice(-1).map((m) => [m.count, m.offset]), [[41, 40]], 'the second request');
            await answer(session, 'get_history', history().history_page_2);
            const loaded = await rows(session);
            same([loaded.length, loaded[40][1], await moreShown(session)], [41, 'Root commit', false], 'after the second page');

            // A second press while a page loads asks nothing; a refresh meanwhile drops the late page.
            await session.page.evaluate(() => VcsApp.onMessage({ action: 'project_changed', data: {} }));
            await answer(session, 'get_history', ok({ commits: all }));
            await session.page.locator('#history-more').click();
            await session.page.locator('#history-more').click();
            same((await sent(session, 'get_history')).slice(-2).map((m) => m.offset), [0, 40], 'one request for the next page');
            const late = (await sent(session, 'get_history')).slice(-1)[0].requestId;
            await session.page.evaluate(() => VcsApp.onMessage({ action: 'project_changed', data: {} }));
            await answer(session, 'get_history', ok({ commits: all }));
            await session.page.evaluate(([id, reply]) => VcsApp.onResponse(Object.assign({ requestId: id }, reply)),
                [late, history().history_page_2]);
            same([(await rows(session)).length, await moreShown(session)], [40, true], 'the late page dropped');

            // A refresh keeps the first page only; a failure keeps nothing more.
            await session.page.evaluate(() => VcsApp.onMessage({ action: 'project_changed', data: {} }));
            await answer(session, 'get_history', ok({ commits: all }));
            same([(await rows(session)).length, await session.page.evaluate(() => State.historyOffset)], [40, 40], 'after a refresh');
            await session.page.locator('#history-more').click();
            await answer(session, 'get_history', fail('boom'));
            same([(await rows(session)).length, await moreShown(session), await toasts(session)], [40, true, []], 'a silent failure');
        }
    },
    {
        name: 'ACommitShowsItsHeaderFilesAndDiffs',
        setup,
        html: historyPage({}, ['get_commit_files']),
        run: async (session) => {
            const head = commitsOf('get_history')[0];
            await session.page.evaluate(() => { document.addEventListener('copy', () => { window.__copied = getSelection().toString(); }); });

            await clickCommit(session, 0);
            same(await session.page.evaluate(() => [State.currentView, State.commitNavTarget]), ['commit', 'history'], 'the commit view');
            same((await sent(session, 'get_commit_files')).map((m) => m.hash), [head.hash], 'files asked by full hash');
            same(await texts(session, '#commit-files-list'), ['Loading…'], 'loading');
            check(await shown(session, 'commit-diff-empty') && !(await shown(session, 'diff-view')), 'the empty diff state');
            same(await texts(session, '#commit-diff-empty'), ['📄Select a file to view diff'], 'the empty text');
            same(await session.page.evaluate(() => {
                const hash = document.querySelector('.commit-full-hash');
                return [hash.textContent, hash.getAttribute('data-tooltip'), document.querySelector('.commit-detail-subject').textContent,
                        document.querySelector('.commit-author').textContent, document.querySelector('.commit-author').getAttribute('data-tooltip'),
                        document.querySelector('#history-list .commit-row.selected') !== null];
            }), [head.hash, 'Click to copy', 'Count 40', 'Cy Count', 'cy@example.org', true], 'the header');

            // The selected commit again: nothing sent.
            await clickCommit(session, 0);
            same((await sent(session, 'get_commit_files')).length, 1, 'no second request');

            await answer(session, 'get_commit_files', history().get_commit_files);
            same(await fileRows(session), [['●', 'count.txt', 'count.txt', false]], 'the file list, nothing chosen');

            // The hash copies itself.
            await session.page.locator('.commit-full-hash').click();
            same([await toasts(session), await session.page.evaluate(() => window.__copied)],
                [[`Copied ${head.hash.substring(0, 7)}`], head.hash], 'copied');

            // A file: its diff between the first parent and the commit, headed by its base name.
            await clickFile(session, 'count.txt');
            same((await sent(session, 'get_text_diff')).map((m) => [m.oldCommit, m.newCommit, m.filePath]),
                [[head.parents[0], head.hash, 'count.txt']], 'the diff request');
            same(await session.page.evaluate(() => [document.getElementById('diff-path').textContent, State.selectedFile,
                State.commitNavTarget]), ['count.txt', { path: 'count.txt', context: 'commit', status: 'modified', commitHash: head.hash },
                'files'], 'the chosen file');
            check(await shown(session, 'diff-view') && !(await shown(session, 'commit-diff-empty')), 'the diff shown');
            same(await texts(session, '#diff-text-panel tr.add .text'), ['40'], 'the added line');

            // The log lines come 300 ms later; file contents stay out without the debug switch.
            await tick(session, 299);
            same(await logLines(session), [], 'nothing before 300 ms');
            await tick(session, 1);
            const patch = history().get_text_diff.payload.patch;
            const lines = patch.split('\n');
            same(await logLines(session), [
                '[VCS] diff payload keys: ' + Object.keys(history().get_text_diff.payload).join(', '),
                '[VCS] isBinary=undefined hasPatch=true hasHunks=false',
                '[VCS] rendered rows — add:1 del:1 ctx:0',
                `[VCS] patch lines total:${lines.length}  +:${lines.filter((l) => l.startsWith('+')).length}  -:${lines.filter((l) => l.startsWith('-')).length}  @@:1`,
                `[VCS] oldCommit="${head.parents[0]}" newCommit="${head.hash}" filePath="count.txt"`
            ], 'the log lines');

            // A second visit to the same file asks nothing.
            await session.page.evaluate(() => CommitView.left());
            await clickFile(session, 'count.txt');
            same((await sent(session, 'get_text_diff')).length, 1, 'cached');

            // A working-tree choice or a refresh leaves; files of another commit that fail show red.
            await clickCommit(session, 1);
            await answer(session, 'get_commit_files', fail('bad object'));
            same(await session.page.evaluate(() => {
                const error = document.querySelector('#commit-files-list .list-error');
                return [error.textContent, getComputedStyle(error).color];
            }), ['bad object', 'rgb(244, 67, 54)'], 'the failure in red');
            await clickCommit(session, 2);
            await answer(session, 'get_commit_files', ok({}));
            same(await texts(session, '#commit-files-list'), ['No changed files'], 'no files');
        }
    },
    {
        name: 'ARootCommitComparesWithNothingAndTheSwitchLogsThePatch',
        setup,
        html: historyPage({ get_history: recording().history.history_page_2, get_commit_files: recording().history.root_files,
            get_text_diff: recording().history.root_text_diff }, [], { githubApi: 'https://api.github.com',
            gitlabHost: 'https://gitlab.com', debugLog: true }),
        run: async (session) => {
            const root = commitsOf('history_page_2')[0];
            same([root.parentCount, root.parents], [0, []], 'a root commit');

            await clickCommit(session, 0);
            same((await fileRows(session)).map((row) => row.slice(0, 3)), [['+', '.gitignore', '.gitignore'], ['+', 'a.txt', 'lib/a.txt'], ['+', 'root.txt', 'root.txt']],
                'the root files');
            await clickFile(session, 'root.txt');
            same((await sent(session, 'get_text_diff')).map((m) => [m.oldCommit, m.newCommit, m.filePath]),
                [['', root.hash, 'root.txt']], 'no older version');
            same(await session.page.evaluate(() => State.diffContext.oldCommit), '', 'the context');
            same(await texts(session, '#diff-text-panel tr.add .text'), ['first line', 'second line'], 'every line added');

            await tick(session, 300);
            const patch = recording().history.root_text_diff.payload.patch;
            const line = (await logLines(session)).find((each) => each.startsWith('[VCS] patch[0:200]: '));
            same(line, '[VCS] patch[0:200]: ' + patch.substring(0, 200).replace(/\n/g, '\\n'), 'the patch line under the switch');
            check(!line.includes('\n'), 'one line');
        }
    },
    {
        name: 'ArrowKeysInTheCommitView',
        setup,
        html: historyPage(),
        run: async (session) => {
            const all = commitsOf('get_history').slice(0, 40);
            const selected = () => session.page.evaluate(() => State.selectedCommit && State.selectedCommit.hash);

            // Nothing changed in the working tree: Down goes through the history.
            same(await session.page.evaluate(() => [State.currentView, Changes.rows.length]), ['placeholder', 0], 'clean');
            await session.page.keyboard.press('ArrowDown');
            same(await selected(), all[0].hash, 'Down picks the newest');

            // Up on the first row goes to the last loaded commit; Ctrl jumps to the ends.
            await session.page.keyboard.press('ArrowUp');
            same(await selected(), all[39].hash, 'wrapped to the last');
            await session.page.keyboard.press('ArrowDown');
            same(await selected(), all[0].hash, 'wrapped to the first');
            await session.page.keyboard.press('Control+ArrowDown');
            same(await selected(), all[39].hash, 'jumped to the last');
            same((await sent(session, 'get_commit_files')).map((m) => m.hash),
                [all[0].hash, all[39].hash, all[0].hash, all[39].hash], 'each commit reached loads its files');

            // Right chooses the first file; Up and Down then move in the files; Left goes back.
            await session.page.keyboard.press('ArrowRight');
            same(await session.page.evaluate(() => [State.commitNavTarget, State.selectedFile && State.selectedFile.path]),
                ['files', 'count.txt'], 'the first file');
            await session.page.keyboard.press('ArrowDown');
            same((await sent(session, 'get_commit_files')).length, 4, 'Down stays in the files');
            await session.page.keyboard.press('ArrowLeft');
            same(await session.page.evaluate(() => [State.commitNavTarget, State.selectedFile,
                document.querySelectorAll('#commit-files-list .selected').length]), ['history', null, 0], 'back to the history');
            check(!(await shown(session, 'diff-view')) && await shown(session, 'commit-diff-empty'), 'the empty state again');

            // Without files, Right changes the target only.
            await setAnswer(session, 'get_commit_files', ok({ files: [] }));
            await session.page.keyboard.press('ArrowUp');
            await session.clearPosts();
            await session.page.keyboard.press('ArrowRight');
            same([await session.page.evaluate(() => [State.commitNavTarget, State.selectedFile]), await session.posts()],
                [['files', null], []], 'only the target');
        }
    }
], { handlers: ['vcs'] });
