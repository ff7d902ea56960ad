// The version-control page's working tree: the changes list, staging, discarding, the context
// menu message, committing, initialising and the keys, in headless Chromium.
// Usage: node vcs_changes_test.js <vcs_page_fixture program>
'use strict';

const { runPageTests } = require('../../support/web/page_harness');
const { recording, vcsPage, answersOf, setup, check, same, tick, sent, answer, setAnswer, texts, toasts, shown,
        changeRows, clickRow, ok, fail } = require('./vcs_page_support');

const UNTRACKED = `new "<b>"'s.txt`;
const repoPage = (extra = {}, manual = []) => vcsPage({ answers: answersOf('repo', {}, extra), manual });

const pathsOf = async (session, action) => (await sent(session, action)).map((message) => message.paths);
const selectAll = (session) => session.page.evaluate(() => {
    const box = document.getElementById('select-all');
    return [box.checked, box.indeterminate];
});
const dialog = (session) => session.page.evaluate(() => document.getElementById('confirm-overlay').classList.contains('gone')
    ? null : document.getElementById('confirm-text').textContent);

runPageTests('VcsChanges', [
    {
        name: 'RecordedStatusBecomesOneSortedRowPerFile',
        setup,
        html: repoPage(),
        run: async (session) => {
            // lib/both.txt is staged and changed again: once, checked, with its staged status.
            same(await changeRows(session), [
                ['board.orvil_pcb', false, '+'],
                ['both.txt', true, '●'],
                ['keep.txt', false, '●'],
                [UNTRACKED, false, '+'],
                ['notes.txt', true, '●']
            ], 'rows');
            same(await texts(session, '#changes-count'), ['(2/5)'], 'count');
            same(await selectAll(session), [false, true], 'select-all mixed');
            same(await session.page.evaluate(() => Array.from(document.querySelectorAll('#changes-list .file-row')).map((row) =>
                [row.querySelector('.discard-btn').getAttribute('data-tooltip'), row.querySelector('.status-glyph').getAttribute('data-tooltip')])),
            [['Delete file', 'untracked'], ['Discard changes', 'modified'], ['Discard changes', 'modified'],
                ['Delete file', 'untracked'], ['Discard changes', 'modified']], 'tooltips');
            same(await texts(session, '#commit-badge'), ['2'], 'the commit badge');

            // Every status word has its glyph, whatever its case; unknown words count as untracked.
            await setAnswer(session, 'get_status', ok({ staged: ['Added', 'MODIFIED', 'deleted', 'renamed', 'conflict', 'copied']
                .map((status, i) => ({ path: `${i}.txt`, status })) }));
            await session.page.evaluate(() => App.loadStatus());
            same((await changeRows(session)).map((row) => row[2]), ['+', '●', '−', '→', '!', '+'], 'glyphs');
            same(await session.page.evaluate(() => Array.from(document.querySelectorAll('.status-glyph')).map((g) => getComputedStyle(g).color)),
                ['rgb(76, 175, 80)', 'rgb(255, 179, 0)', 'rgb(244, 67, 54)', 'rgb(33, 150, 243)', 'rgb(255, 107, 53)', 'rgb(76, 175, 80)'],
                'glyph colours');
        }
    },
    {
        name: 'NoChanges',
        setup,
        html: repoPage({ get_status: ok({ hasRepo: true, staged: [], unstaged: [], untracked: [] }) }),
        run: async (session) => {
            same(await texts(session, '#changes-list'), ['No changes'], 'the list');
            same(await texts(session, '#changes-count'), [''], 'no count');
            same(await selectAll(session), [false, false], 'select-all clear');
            check(await session.page.evaluate(() => document.getElementById('commit-btn').disabled), 'commit off');
            await session.page.click('#select-all');
            same([await sent(session, 'stage'), await sent(session, 'unstage')], [[], []], 'nothing to stage');
        }
    },
    {
        name: 'SelectAllStagesTheRestOrUnstagesAll',
        setup,
        html: repoPage(),
        run: async (session) => {
            // Mixed: a click clears it, so every staged file is unstaged.
            await session.page.click('#select-all');
            same(await pathsOf(session, 'unstage'), [['lib/both.txt', 'notes.txt']], 'unstage all');
            same(await pathsOf(session, 'stage'), [], 'nothing staged');
            same(await sent(session, 'get_status').then((m) => m.length), 2, 'status reloaded');

            const nothingStaged = recording().repo.status_after_commit;
            await setAnswer(session, 'get_status', nothingStaged);
            await session.page.evaluate(() => App.loadStatus());
            same(await selectAll(session), [false, false], 'clear');
            await session.clearPosts();
            await session.page.click('#select-all');
            same(await pathsOf(session, 'stage'), [['board.orvil_pcb', 'lib/both.txt', 'keep.txt', UNTRACKED]],
                'stage unstaged and untracked');

            await setAnswer(session, 'get_status', ok({ staged: [{ path: 'a.txt', status: 'added' }] }));
            await session.page.evaluate(() => App.loadStatus());
            same(await selectAll(session), [true, false], 'all staged');
            await session.clearPosts();
            await session.page.click('#select-all');
            same(await pathsOf(session, 'unstage'), [['a.txt']], 'unstage');
        }
    },
    {
        name: 'CheckBoxesStageAndShiftClicksTakeTheRange',
        setup,
        html: repoPage({ stage: fail('index.lock exists') }),
        run: async (session) => {
            await clickRow(session, 'keep.txt', { box: true });
            same(await pathsOf(session, 'stage'), [['keep.txt']], 'stage one');
            same(await toasts(session), ['Stage failed: index.lock exists'], 'failure toast');
            same((await changeRows(session))[2], ['keep.txt', false, '●'], 'the list stays until a reload');
            check(!await shown(session, 'diff-view'), 'the row is not selected');

            await clickRow(session, 'both.txt', { box: true });
            same(await pathsOf(session, 'unstage'), [['lib/both.txt']], 'unstage one');

            // From the last toggled box to this one, in list order; checked now, so staged.
            await session.clearPosts();
            await clickRow(session, UNTRACKED, { box: true, modifiers: ['Shift'] });
            same(await pathsOf(session, 'stage'), [['lib/both.txt', 'keep.txt', UNTRACKED]], 'the range');

            // The anchor is gone from the list: only the clicked file.
            await setAnswer(session, 'get_status', ok({ unstaged: [{ path: 'keep.txt', status: 'modified' }], untracked: ['z.txt'] }));
            await session.page.evaluate(() => App.loadStatus());
            await session.clearPosts();
            await clickRow(session, 'z.txt', { box: true, modifiers: ['Shift'] });
            same(await pathsOf(session, 'stage'), [['z.txt']], 'only the clicked file');
        }
    },
    {
        name: 'RowClicksSelectCtrlTogglesShiftExtends',
        setup,
        html: repoPage({ get_text_diff: ok({ patch: '' }) }),
        run: async (session) => {
            const marks = () => session.page.evaluate(() => Array.from(document.querySelectorAll('#changes-list .file-row')).map((row) =>
                (row.classList.contains('selected') ? 'S' : '') + (row.classList.contains('multi-selected') ? 'M' : '')));

            await clickRow(session, 'both.txt');
            same(await marks(), ['', 'S', '', '', ''], 'selected');
            same(await session.page.evaluate(() => [State.currentView, State.selectedFile, State.diffContext]),
                ['diff', { path: 'lib/both.txt', context: 'changes', status: 'modified', commitHash: null },
                    { oldCommit: 'HEAD', newCommit: '', filePath: 'lib/both.txt' }], 'the working-tree diff');
            same(await texts(session, '#diff-path'), ['lib/both.txt'], 'the full path');

            await clickRow(session, 'notes.txt', { modifiers: ['Control'] });
            await clickRow(session, 'board.orvil_pcb', { modifiers: ['Control'] });
            await clickRow(session, 'notes.txt', { modifiers: ['Control'] });
            same(await marks(), ['M', 'S', '', '', ''], 'ctrl toggles');

            await clickRow(session, UNTRACKED, { modifiers: ['Shift'] });
            same(await marks(), ['M', 'SM', 'M', 'M', ''], 'shift adds from the anchor');
            same((await sent(session, 'get_text_diff')).length, 1, 'the diff stays');

            await clickRow(session, 'notes.txt');
            same(await marks(), ['', '', '', '', 'S'], 'a plain click ends the multi-selection');

            // A reload that no longer lists the selected file ends the selection.
            await setAnswer(session, 'get_status', ok({ unstaged: [{ path: 'keep.txt', status: 'modified' }] }));
            await session.page.evaluate(() => App.loadStatus());
            same(await session.page.evaluate(() => [State.selectedFile, State.currentView]), [null, 'placeholder'], 'deselected');
        }
    },
    {
        name: 'DiscardAsksFirstAndEnterOnlyConfirms',
        setup,
        html: repoPage({ discard_changes: ok({ discarded: [] }), get_text_diff: ok({ patch: '' }) }),
        run: async (session) => {
            const discardButton = (name) => session.page.locator('#changes-list .file-row', {
                has: session.page.locator('.file-name', { hasText: name })
            }).locator('.discard-btn');

            const questions = [
                [['keep.txt'], 'Discard changes to 1 file(s)? This cannot be undone.'],
                [[UNTRACKED], 'Delete 1 untracked file(s)? This cannot be undone.'],
                [['keep.txt', 'board.orvil_pcb', 'notes.txt'], 'Delete 3 untracked file(s)? This cannot be undone.']
            ];
            for (const [paths, question] of questions) {
                await session.page.evaluate((p) => { Actions.discard(p); }, paths);
                same(await dialog(session), question, `question for ${paths}`);
                await session.page.click('#confirm-cancel');
                same(await dialog(session), null, 'closed');
            }
            await session.page.hover('#changes-list .file-row:nth-child(3)');
            await discardButton('keep.txt').click();
            same(await dialog(session), 'Discard changes to 1 file(s)? This cannot be undone.', 'from the row button');
            await session.page.keyboard.press('Escape');
            same([await dialog(session), await sent(session, 'discard_changes')], [null, []], 'cancelled: nothing sent');

            // Enter confirms and does nothing else, although a row is selected.
            await clickRow(session, 'keep.txt');
            await session.clearPosts();
            await session.page.keyboard.press('Control+Backspace');
            same(await dialog(session), 'Discard changes to 1 file(s)? This cannot be undone.', 'the key asks');
            check(await session.page.evaluate(() => document.activeElement.id) === 'confirm-dialog', 'the dialog has the focus');
            await session.page.keyboard.press('Enter');
            same(await pathsOf(session, 'discard_changes'), [['keep.txt']], 'discarded');
            same([await sent(session, 'stage'), await sent(session, 'unstage')], [[], []], 'nothing staged');
            same(await toasts(session), ['Changes discarded'], 'toast');
            same(await session.page.evaluate(() => [State.selectedFile, State.currentView]), [null, 'placeholder'], 'deselected');

            // The multi-selection.
            await clickRow(session, 'board.orvil_pcb', { modifiers: ['Control'] });
            await clickRow(session, 'notes.txt', { modifiers: ['Control'] });
            await session.clearPosts();
            await session.page.keyboard.press('Control+Backspace');
            same(await dialog(session), 'Delete 2 selected file(s)? This cannot be undone.', 'selected files');
            await session.page.click('#confirm-ok');
            same(await pathsOf(session, 'discard_changes'), [['board.orvil_pcb', 'notes.txt']], 'discarded');
            same((await toasts(session))[0], 'Discarded 2 file(s)', 'toast');
            same(await session.page.evaluate(() => [State.multiSelected.size, State.lastClickedPath]), [0, null], 'cleared');

            await session.page.evaluate(() => { State.multiSelected = new Set(['keep.txt', 'lib/both.txt']); Actions.discardSelected(); });
            same(await dialog(session), 'Discard changes to 2 selected file(s)? This cannot be undone.', 'tracked only');
            await setAnswer(session, 'discard_changes', fail('checkout: locked'));
            await session.page.keyboard.press('Enter');
            same((await toasts(session))[0], 'Discard failed: checkout: locked', 'failure');
        }
    },
    {
        name: 'ContextMenuMessageForOneFileOrAGroup',
        setup,
        html: repoPage({ get_text_diff: ok({ patch: '' }) }),
        run: async (session) => {
            const menu = async (name) => {
                await session.clearPosts();
                await clickRow(session, name, { button: 'right' });
                return (await session.posts()).map((post) => post.message);
            };
            const message = (path, isNew, isStaged, inGroup, groupSize, anyUnstageable, anyStageable) =>
                [{ action: 'show_context_menu', path, isNew, isStaged, inGroup, groupSize, anyUnstageable, anyStageable }];

            same(await menu(UNTRACKED), message(UNTRACKED, true, false, false, 0, false, false), 'untracked');
            same(await menu('notes.txt'), message('notes.txt', false, true, false, 0, false, false), 'staged');

            await clickRow(session, 'notes.txt', { modifiers: ['Control'] });
            same(await menu('notes.txt'), message('notes.txt', false, true, false, 0, false, false), 'a group of one');
            await clickRow(session, 'both.txt', { modifiers: ['Control'] });
            same(await menu('notes.txt'), message('notes.txt', false, true, true, 2, false, true), 'staged group');
            await clickRow(session, 'keep.txt', { modifiers: ['Control'] });
            same(await menu('keep.txt'), message('keep.txt', false, false, true, 3, true, true), 'mixed group');
            same(await menu('board.orvil_pcb'), message('board.orvil_pcb', true, false, false, 0, false, false), 'outside the group');

            // Elsewhere the page's own menu stays.
            await session.clearPosts();
            const prevented = await session.page.evaluate(() => {
                const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
                document.getElementById('commit-message').dispatchEvent(event);
                return event.defaultPrevented;
            });
            same([prevented, await session.posts()], [false, []], 'default kept');

            // What the program runs for the menu's entries.
            await session.page.evaluate(() => Actions.stage([...State.multiSelected]));
            same(await pathsOf(session, 'stage'), [['notes.txt', 'lib/both.txt', 'keep.txt']], 'the group staged');
        }
    },
    {
        name: 'CommitNeedsAMessageAndCheckedFiles',
        setup,
        html: repoPage({}, ['commit']),
        run: async (session) => {
            const button = () => session.page.evaluate(() => {
                const b = document.getElementById('commit-btn');
                return [b.disabled, b.getAttribute('data-tooltip'), b.textContent];
            });

            same(await button(), [true, 'Enter a commit message', 'Commit2'], 'no message');
            await session.page.focus('#commit-message');
            await session.page.keyboard.press('Control+Enter');
            same(await toasts(session), ['Commit message is required'], 'message required');

            await session.page.fill('#commit-message', '   \n ');
            await session.page.keyboard.press('Control+Enter');
            same((await toasts(session))[0], 'Commit message is required', 'blank is empty');

            await session.page.fill('#commit-message', 'Second');
            same(await button(), [false, "Committing as Ann O'Neil <ann@example.org>", 'Commit2'], 'ready');

            await setAnswer(session, 'get_status', recording().repo.status_after_commit);
            await session.page.evaluate(() => App.loadStatus());
            same(await button(), [true, "No files checked — check at least one file to commit", "Commit"], "nothing staged");
            await session.page.focus('#commit-message');
            await session.page.keyboard.press('Control+Enter');
            same((await toasts(session))[0], 'No files checked — check at least one file to commit', 'files required');
            await session.page.evaluate(() => Actions.commit());
            same(await sent(session, 'commit'), [], 'nothing sent');
            same(await session.page.inputValue('#commit-message'), 'Second', 'no line break typed');

            await session.page.fill('#commit-message', '');
            same((await button()).slice(0, 2), [true, 'Check files to stage and enter a commit message'], 'neither');

            // Without an identity.
            await setAnswer(session, 'get_status', recording().repo.get_status);
            await session.page.evaluate(() => App.loadStatus());
            await session.page.fill('#commit-message', 'x');
            await session.page.evaluate(() => { State.userConfig = { name: '', email: '' }; Commit.render(); });
            same((await button())[1], 'No git user configured (set user.name / user.email)', 'no identity');
            await session.page.evaluate(() => { State.userConfig = { name: '', email: 'a@b' }; Commit.render(); });
            same((await button())[1], 'Committing as Unknown <a@b>', 'no name');
        }
    },
    {
        name: 'CommitSendsTheTrimmedMessageThenRefreshes',
        setup,
        html: repoPage({ get_text_diff: ok({ patch: '' }) }, ['commit']),
        run: async (session) => {
            await clickRow(session, 'keep.txt');
            await session.page.fill('#commit-message', '  Second  ');
            await session.clearPosts();
            await session.page.keyboard.press('Meta+Enter');
            same((await sent(session, 'commit')).map((m) => m.message), ['Second'], 'trimmed');
            same(await session.page.evaluate(() => {
                const b = document.getElementById('commit-btn');
                return [b.disabled, b.textContent, !!b.querySelector('.spinner')];
            }), [true, 'Committing…2', true], 'busy');

            // Edits while it runs do not give the button back.
            await session.page.fill('#commit-message', 'Second!');
            check(await session.page.evaluate(() => document.getElementById('commit-btn').disabled), 'still busy');

            await setAnswer(session, 'get_status', recording().repo.status_after_commit);
            const earlier = (await session.posts()).length;
            await answer(session, 'commit', recording().repo.commit);
            const toast = (await toasts(session))[0];
            check(/^Committed: [0-9a-f]{7}$/.test(toast) && recording().repo.commit.payload.hash.startsWith(toast.slice(11)),
                'Committed: and 7 hex', toast);
            same((await session.posts()).slice(earlier).map((post) => post.message.action), ['get_status', 'get_branches', 'get_history'],
                'a full refresh');
            same(await session.page.evaluate(() => [document.getElementById('commit-message').value, State.selectedFile,
                State.currentView, document.getElementById('commit-btn').textContent]),
            ['', null, 'placeholder', 'Commit'], 'after the commit');

            // A failure gives the button back.
            await setAnswer(session, 'get_status', recording().repo.get_status);
            await session.page.evaluate(() => App.loadStatus());
            await session.page.fill('#commit-message', 'Third');
            await session.page.click('#commit-btn');
            await answer(session, 'commit', fail('Commit message cannot be empty'));
            same((await toasts(session))[0], 'Commit failed: Commit message cannot be empty', 'failure');
            same(await session.page.evaluate(() => [document.getElementById('commit-btn').disabled,
                document.getElementById('commit-message').value]), [false, 'Third'], 'usable again');
        }
    },
    {
        name: 'KeysMoveStageAndExtend',
        setup,
        html: repoPage({ get_text_diff: ok({ patch: '' }) }),
        run: async (session) => {
            const selected = () => session.page.evaluate(() => State.selectedFile && State.selectedFile.path);
            const press = (key) => session.page.keyboard.press(key);

            await press('ArrowDown');
            same(await selected(), 'board.orvil_pcb', 'Down with nothing selected: the first row');
            await press('ArrowUp');
            same(await selected(), 'notes.txt', 'Up on the first row: the last');
            await press('ArrowDown');
            same(await selected(), 'board.orvil_pcb', 'Down on the last row: the first');
            await press('Control+ArrowDown');
            same(await selected(), 'notes.txt', 'Ctrl jumps to the end');
            await press('Meta+ArrowUp');
            same(await selected(), 'board.orvil_pcb', 'Cmd jumps to the start');

            // Enter toggles the selected row's staging as its box would.
            await session.clearPosts();
            await press('Enter');
            same(await pathsOf(session, 'stage'), [['board.orvil_pcb']], 'Enter stages');
            await press('Control+ArrowDown');
            await press('Enter');
            same(await pathsOf(session, 'unstage'), [['notes.txt']], 'Enter unstages');

            // Shift extends from the anchor without changing the diff.
            await press('ArrowUp');
            await press('Shift+ArrowUp');
            await press('Shift+ArrowUp');
            same(await session.page.evaluate(() => [Array.from(State.multiSelected), State.selectedFile.path, State.multiCursorPath]),
                [['both.txt', 'keep.txt', UNTRACKED].map((n) => n === 'both.txt' ? 'lib/both.txt' : n), UNTRACKED, 'lib/both.txt'],
                'range');

            // Enter on a group: stage all unless all are staged.
            await session.clearPosts();
            await press('Enter');
            same(await pathsOf(session, 'stage'), [['lib/both.txt', 'keep.txt', UNTRACKED]], 'group staged');
            await session.page.evaluate(() => { State.multiSelected = new Set(['notes.txt', 'lib/both.txt']); });
            await press('Enter');
            same(await pathsOf(session, 'unstage'), [['notes.txt', 'lib/both.txt']], 'all staged: unstaged');

            // Keys typed into the message field are its own.
            await session.clearPosts();
            await session.page.focus('#commit-message');
            await press('ArrowDown');
            await press('Enter');
            same([await selected(), await sent(session, 'stage')], [UNTRACKED, []], 'the field keeps them');
        }
    },
    {
        name: 'InitialiseGivesTheButtonBackUnlessARepositoryAppears',
        setup,
        html: vcsPage({ answers: answersOf('norepo'), manual: ['init_repo'] }),
        run: async (session) => {
            const button = () => session.page.evaluate(() => {
                const b = document.getElementById('init-btn');
                return [b.disabled, b.textContent];
            });

            same(await texts(session, '#view-norepo .norepo-title'), ['No Git Repository'], 'the view');
            await session.page.click('#init-btn');
            same(await button(), [true, 'Initializing…'], 'busy');
            same((await sent(session, 'init_repo')).length, 1, 'sent');

            // Still no repository: the user may try again.
            await answer(session, 'init_repo', recording().norepo.init_repo);
            same((await toasts(session))[0], 'Repository initialized', 'toast');
            same(await button(), [false, 'Initialize Repository'], 'given back');

            // A failing status likewise.
            await setAnswer(session, 'get_status', fail('gone'));
            await session.page.click('#init-btn');
            await answer(session, 'init_repo', ok({}));
            same(await button(), [false, 'Initialize Repository'], 'given back after a failed status');

            await session.page.click('#init-btn');
            await answer(session, 'init_repo', fail('read-only'));
            same((await toasts(session))[0], 'Init failed: read-only', 'failure');
            same(await button(), [false, 'Initialize Repository'], 'given back after a failure');

            await setAnswer(session, 'get_status', recording().norepo.status_after_init);
            await session.page.click('#init-btn');
            await answer(session, 'init_repo', recording().norepo.init_repo);
            same(await button(), [true, 'Initializing…'], 'keeps its busy label');
            check(!await shown(session, 'view-norepo') && await shown(session, 'left-panel'), 'the repository is shown');
            same((await changeRows(session)).map((row) => row[0]), ['.gitignore', 'board.orvil_pro'], 'its files');

            // When the repository goes away again, the button is usable.
            await setAnswer(session, 'get_status', recording().norepo.get_status);
            await session.page.evaluate(() => VcsApp.onMessage({ action: 'project_changed', data: null }));
            same(await button(), [false, 'Initialize Repository'], 'usable on the next no-repository view');
        }
    }
], { handlers: ['vcs'] });
