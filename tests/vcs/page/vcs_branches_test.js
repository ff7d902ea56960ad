// The version-control page's branch bar: its buttons, the branch menu, new branches, fetch, pull
// and push, and the "Connect to Remote" panel with the pending push, in headless Chromium.
// Usage: node vcs_branches_test.js <vcs_page_fixture program>
'use strict';

const { runPageTests } = require('../../support/web/page_harness');
const { recording, vcsPage, answersOf, setup, check, same, tick, sent, answer, setAnswer, texts, toasts, shown, ok, fail } =
    require('./vcs_page_support');

const remotePage = (extra = {}, manual = []) => vcsPage({ answers: answersOf('remote', {}, extra), manual });
const repoPage = (extra = {}, manual = []) => vcsPage({ answers: answersOf('repo', {}, extra), manual });

// [disabled, tooltip, badge shown, badge text] of a bar button.
const button = (session, id, badge) => session.page.evaluate(([i, b]) => {
    const element = document.getElementById(i);
    const count = b ? document.getElementById(b) : null;
    return [element.disabled, element.getAttribute('data-tooltip'), count ? !count.classList.contains('gone') : null,
            count ? count.textContent : null];
}, [id, badge]);
const menuEntries = (session) => session.page.evaluate(() => Array.from(document.querySelectorAll('#branch-menu > div'))
    .map((entry) => [entry.className, entry.textContent]));
const menuOpen = (session) => shown(session, 'branch-menu');
const panelOpen = (session) => shown(session, 'remote-overlay');
const actions = async (session) => (await session.posts()).map((post) => post.message.action).filter((a) => a !== 'console_log');

runPageTests('VcsBranches', [
    {
        name: 'TheBarFollowsTheStatus',
        setup,
        html: remotePage(),
        run: async (session) => {
            const remote = recording().remote;
            same(await texts(session, '#branch-btn'), ['⎇main▼'], 'the branch button');

            // Recorded statuses and a few made up: [status, push, pull].
            const table = [
                [remote.get_status, [true, 'Up to date', false, '0'], [true, 'Up to date', false, '0']],
                [remote.status_ahead, [false, null, true, '1'], [true, 'Up to date', false, '0']],
                [recording().repo.get_status, [false, 'No remote configured — click to connect', false, '0'], [false, null, false, '0']],
                [ok({ hasRemote: true, ahead: 2, behind: 3 }), [false, null, true, '2'], [false, null, true, '3']],
                // A new branch has no upstream to count against: pushing it is what sets one.
                [ok({ hasRemote: true, ahead: 0, behind: 0, remote: null }), [false, null, false, '0'], [true, 'Up to date', false, '0']]
            ];
            for (const [status, push, pull] of table) {
                await setAnswer(session, 'get_status', status);
                await session.page.evaluate(() => App.loadStatus());
                same([await button(session, 'push-btn', 'push-badge'), await button(session, 'pull-btn', 'pull-badge')],
                    [push, pull], `status ${JSON.stringify(status.payload)}`);
                same(await button(session, 'fetch-btn'), [false, null, null, null], 'fetch always enabled');
            }
            check(remote.get_status.payload.hasRemote === true && remote.get_status.payload.ahead === 0, 'the recording has a remote');

            await setAnswer(session, 'get_branches', ok({ current: '' }));
            await session.page.evaluate(() => App.loadBranches());
            same(await texts(session, '#branch-name'), ['(no branch)'], 'no branch');
        }
    },
    {
        name: 'TheBranchMenuSwitchesBranches',
        setup,
        html: remotePage({}, ['switch_branch']),
        run: async (session) => {
            same(recording().remote.get_branches.payload, { current: 'main', local: ['feature', 'main'], remote: ['origin/other'] },
                'the recorded branches');
            await session.page.locator('#branch-btn').click();
            same(await menuEntries(session), [
                ['menu-header', 'Local'], ['menu-item branch-local', '⎇feature'], ['menu-item branch-local current', '⎇main✓'],
                ['menu-header', 'Remote'], ['menu-item branch-remote', '⎇origin/other'], ['menu-item menu-new', '＋New branch…']
            ], 'the entries');

            // A second press, a press elsewhere and Escape close it.
            await session.page.locator('#branch-btn').click();
            check(!(await menuOpen(session)), 'second press');
            await session.page.locator('#branch-btn').click();
            await session.page.mouse.click(400, 300);
            check(!(await menuOpen(session)), 'a press elsewhere');
            await session.page.locator('#branch-btn').click();
            await session.page.keyboard.press('Escape');
            check(!(await menuOpen(session)), 'Escape');

            // The current branch sends nothing.
            await session.clearPosts();
            await session.page.locator('#branch-btn').click();
            await session.page.locator('#branch-menu .current').click();
            same([await actions(session), await menuOpen(session)], [[], false], 'nothing for the current branch');

            // A remote branch goes with its prefix; success refreshes everything.
            await session.page.locator('#branch-btn').click();
            await session.page.locator('#branch-menu .branch-remote').click();
            same((await sent(session, 'switch_branch')).map((m) => m.name), ['origin/other'], 'sent as listed');
            await answer(session, 'switch_branch', recording().remote.switch_branch);
            await session.waitForValue(() => document.querySelectorAll('#toast-container .toast').length > 0, null, 'the toast');
            same(await actions(session), ['switch_branch', 'get_status', 'get_branches', 'get_history'], 'a full refresh');
            same(await toasts(session), ['Switched to origin/other'], 'the toast');

            await session.page.locator('#branch-btn').click();
            await session.page.locator('#branch-menu .branch-local').first().click();
            await answer(session, 'switch_branch', fail('checkout conflict'));
            same((await toasts(session))[0], 'Switch branch failed: checkout conflict', 'the failure');

            await setAnswer(session, 'get_branches', ok({ current: '', local: [], remote: [] }));
            await session.page.evaluate(() => App.loadBranches());
            await session.page.locator('#branch-btn').click();
            same(await menuEntries(session), [['menu-empty', 'No branches yet'], ['menu-item menu-new', '＋New branch…']], 'no branches');
        }
    },
    {
        name: 'NewBranchesAreCreatedThenChosen',
        setup,
        html: repoPage({}, ['create_branch']),
        run: async (session) => {
            const open = async () => {
                await session.page.locator('#branch-btn').click();
                await session.page.locator('#branch-menu .menu-new').click();
            };

            await open();
            check(await shown(session, 'branch-overlay') && !(await menuOpen(session)), 'the dialog instead of the menu');
            same(await session.page.evaluate(() => [document.activeElement.id, document.getElementById('branch-field').placeholder]),
                ['branch-field', 'branch-name'], 'focused field');

            // Blanks only: a cancel.
            await session.clearPosts();
            await session.page.keyboard.type('   ');
            await session.page.keyboard.press('Enter');
            same([await actions(session), await shown(session, 'branch-overlay')], [[], false], 'nothing created');

            // The field starts empty again; the name is trimmed; switching follows creating.
            await open();
            same(await session.page.evaluate(() => document.getElementById('branch-field').value), '', 'emptied');
            await session.page.keyboard.type('  topic ');
            await session.page.locator('#branch-create').click();
            same(await actions(session), ['create_branch'], 'creating first');
            await answer(session, 'create_branch', recording().repo.create_branch);
            await session.waitForValue(() => document.querySelectorAll('#toast-container .toast').length > 0, null, 'the toast');
            same([(await sent(session, 'create_branch'))[0].name, (await sent(session, 'switch_branch'))[0].name], ['topic', 'topic'], 'names');
            same(await actions(session), ['create_branch', 'switch_branch', 'get_branches'], 'then the branches only');
            same(await toasts(session), ['Switched to new branch: topic'], 'the toast');

            await open();
            await session.page.keyboard.type('bad');
            await session.page.keyboard.press('Enter');
            await answer(session, 'create_branch', fail('Branch name is required'));
            same((await toasts(session))[0], 'Create branch failed: Branch name is required', 'the failure');

            await open();
            await session.page.keyboard.press('Escape');
            check(!(await shown(session, 'branch-overlay')), 'Escape cancels');
        }
    },
    {
        name: 'PushWithoutRemoteWaitsForOneAddedByHand',
        setup,
        html: repoPage({ push: recording().remote.push }, ['add_remote']),
        run: async (session) => {
            const repo = recording().repo;
            await session.clearPosts();
            await session.page.locator('#push-btn').click();
            same([await actions(session), await panelOpen(session), await session.page.evaluate(() => [State._pushAfterRemote,
                document.activeElement.id])], [[], true, [true, 'remote-url']], 'the panel, no request');

            // Both fields are needed.
            await session.page.locator('#remote-add').click();
            same([await toasts(session), await actions(session)], [['Name and URL are required'], []], 'no URL');

            // Escape closes the panel and it keeps what was typed.
            await session.page.locator('#remote-url').fill('https://example.org/ann/board.git');
            await session.page.keyboard.press('Escape');
            check(!(await panelOpen(session)), 'closed');
            await session.page.locator('#push-btn').click();
            same(await session.page.evaluate(() => [document.getElementById('remote-name').value, document.getElementById('remote-url').value]),
                ['origin', 'https://example.org/ann/board.git'], 'kept');

            await session.page.locator('#remote-add').click();
            same((await sent(session, 'add_remote')).map((m) => [m.name, m.url]), [['origin', 'https://example.org/ann/board.git']], 'added');
            await setAnswer(session, 'get_status', repo.status_after_add_remote);
            await answer(session, 'add_remote', repo.add_remote);
            await session.waitForValue(() => State._pushAfterRemote === false && !Bridge.pending.size, null, 'the push done');
            same(await actions(session), ['add_remote', 'get_status', 'push', 'get_status', 'get_branches'], 'exactly one push');
            same((await toasts(session)).slice(0, 2), ['Pushed successfully', 'Remote "origin" added'], 'the toasts');
            check(!(await panelOpen(session)), 'the panel closed');

            // Another remote later pushes nothing.
            await tick(session, 6500);
            await session.clearPosts();
            await session.page.evaluate(() => RemotePanel.open());
            await session.page.locator('#remote-add').click();
            await answer(session, 'add_remote', repo.add_remote);
            await session.waitForValue(() => !Bridge.pending.size, null, 'settled');
            same(await actions(session), ['add_remote', 'get_status'], 'no push');

            // A refused remote keeps the panel open.
            await session.page.evaluate(() => RemotePanel.open());
            await session.page.locator('#remote-add').click();
            await answer(session, 'add_remote', repo.add_remote_empty);
            same([(await toasts(session))[0], await panelOpen(session)], ['Add remote failed: Remote name and URL are required', true],
                'the failure');

            // Cancel and the backdrop close it.
            await session.page.locator('#remote-cancel').click();
            check(!(await panelOpen(session)), 'Cancel');
            await session.page.evaluate(() => RemotePanel.open());
            await session.page.mouse.click(5, 5);
            check(!(await panelOpen(session)), 'the backdrop');
        }
    },
    {
        name: 'PushPullAndFetchOutcomes',
        setup,
        // One commit each way, so that both buttons can be pressed.
        html: remotePage({ get_status: ok(Object.assign({}, recording().remote.status_ahead.payload, { behind: 1 })) },
            ['push', 'pull', 'fetch']),
        run: async (session) => {
            const remote = recording().remote;
            const repo = recording().repo;
            const run = async (id, action, reply) => {
                await session.page.evaluate(() => { document.getElementById('toast-container').textContent = ''; });
                await session.clearPosts();
                await session.page.locator('#' + id).click();
                await answer(session, action, reply);
                await session.waitForValue(() => !Bridge.pending.size, null, 'settled');
                return [(await toasts(session))[0], await actions(session)];
            };

            // While it runs: disabled, same width, a spinner only, named for what runs.
            const busy = () => session.page.evaluate(() => {
                const push = document.getElementById('push-btn');
                return [push.disabled, push.offsetWidth, push.querySelectorAll('.spinner').length,
                        getComputedStyle(push.querySelector('.net-label')).display, push.getAttribute('data-tooltip'),
                        push.getAttribute('aria-label'), push.getAttribute('aria-busy')];
            });
            const width = await session.page.evaluate(() => document.getElementById('push-btn').offsetWidth);
            await session.page.locator('#push-btn').click();
            same(await busy(), [true, width, 1, 'none', 'Pushing…', 'Pushing…', 'true'], 'busy');

            // A push held up by the network for 20 s is still running past the usual request time,
            // and ends with what the push really did.
            await tick(session, 15000);
            same([(await toasts(session))[0], await busy()],
                ['Still pushing…', [true, width, 1, 'none', 'Pushing…', 'Pushing…', 'true']], 'still running at 15 s');
            await tick(session, 5000);
            same((await toasts(session)).filter((t) => t.includes('timed out')), [], 'no time-out at 20 s');
            await answer(session, 'push', remote.push);
            await session.waitForValue(() => !Bridge.pending.size, null, 'the late push settled');
            same([(await toasts(session))[0], await button(session, 'push-btn', 'push-badge'),
                  await session.page.evaluate(() => document.getElementById('push-btn').hasAttribute('aria-busy'))],
                ['Pushed successfully', [false, null, true, '1'], false], 'the real result, restored');

            // A push that never answers ends at the network limit.
            await session.page.locator('#push-btn').click();
            await tick(session, 299000);
            same((await busy())[0], true, 'running until the limit');
            await tick(session, 1000);
            same([(await toasts(session))[0], await button(session, 'push-btn', 'push-badge')],
                ['Push failed: Request timed out: push', [false, null, true, '1']], 'timed out, restored');

            const table = [
                ['push-btn', 'push', remote.push, 'Pushed successfully', ['push', 'get_status', 'get_branches'], false],
                ['push-btn', 'push', ok({}), 'Push successful', ['push', 'get_status', 'get_branches'], false],
                ['push-btn', 'push', fail(undefined, { success: false, authFailed: true, message: 'auth' }),
                    'Push failed: authentication error. Check your credentials.', ['push'], false],
                ['push-btn', 'push', fail('Push failed'), 'Push failed: Push failed', ['push'], false],
                ['push-btn', 'push', repo.push_no_remote, 'No remote configured — add one to push', ['push'], true],
                ['pull-btn', 'pull', remote.pull, 'Already up to date',
                    ['pull', 'get_status', 'get_branches', 'get_history'], false],
                ['pull-btn', 'pull', ok({ conflicts: ['a', 'b'] }), 'Pull completed with conflicts: a, b',
                    ['pull', 'get_status', 'get_branches', 'get_history'], false],
                ['pull-btn', 'pull', remote.pull_conflicts, 'Pull completed with conflicts: a.txt',
                    ['pull', 'get_status', 'get_branches', 'get_history'], false],
                ['pull-btn', 'pull', repo.pull_no_remote, 'No remote configured — add one to pull', ['pull'], true],
                ['pull-btn', 'pull', fail('network down'), 'Pull failed: network down', ['pull'], false],
                ['fetch-btn', 'fetch', ok({ message: 'Fetch complete' }), 'Fetched latest from remote', ['fetch', 'get_status', 'get_branches'], false],
                ['fetch-btn', 'fetch', { success: false, payload: { success: false, noRemote: true, message: 'No remote repository configured. Add one first.' } },
                    'No remote configured — add one to sync', ['fetch'], true],
                ['fetch-btn', 'fetch', fail('timeout'), 'Fetch failed: timeout', ['fetch'], false]
            ];
            check(remote.push.success && repo.push_no_remote.payload.noRemote && !repo.pull_no_remote.success, 'recorded outcomes');
            for (const [id, action, reply, toast, sentActions, panel] of table) {
                await session.page.evaluate(() => RemotePanel.close());
                same([...await run(id, action, reply), await panelOpen(session)], [toast, sentActions, panel], `${action} ${JSON.stringify(reply)}`);
            }

            // The pending push: set by a push without remote, cleared by a pull that finds none.
            same(await session.page.evaluate(() => State._pushAfterRemote), true, 'set by the failed push');
            await run('pull-btn', 'pull', ok({ noRemote: true }));
            same([await session.page.evaluate(() => State._pushAfterRemote), await panelOpen(session), (await toasts(session))[0]],
                [false, true, 'No remote configured — add one to pull'], 'cleared by the pull');
        }
    }
], { handlers: ['vcs'] });
