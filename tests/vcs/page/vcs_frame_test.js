// The version-control page's frame: start-up, the request channel, theme, resizer, toasts and
// literal display of program texts, in headless Chromium.
// Usage: node vcs_frame_test.js <vcs_page_fixture program>
'use strict';

const { runPageTests } = require('../../support/web/page_harness');
const { START_TIME, recording, pageText, vcsPage, answersOf, setup, check, same, tick, sent, answer, texts, toasts,
        shown, clickRow, ok, fail } = require('./vcs_page_support');

// Runs Bridge.send in the page; window.__results collects [outcome, message or payload, payload].
const sendInPage = (session, action, params, timeoutMs) => session.page.evaluate(([a, p, t]) => {
    window.__results = window.__results || {};
    const results = window.__results[a] = [];
    Bridge.send(a, p, t).then((payload) => results.push(['ok', payload]),
        (error) => results.push(['error', error.message, error.payload]));
}, [action, params, timeoutMs]);

const resultsOf = (session, action) => session.page.evaluate((a) => window.__results[a], action);

runPageTests('VcsFrame', [
    {
        name: 'StartUpAsksForStatusBranchesAndIdentityWithWellFormedIds',
        setup,
        html: vcsPage({ answers: answersOf('repo') }),
        run: async (session) => {
            const posts = await session.posts();
            // The history follows once status and branches are in.
            same(posts.map((post) => post.message.action), ['get_status', 'get_branches', 'get_user_config', 'get_history'],
                'the first requests');

            for (const post of posts) {
                check(post.handler === 'vcs', 'to the "vcs" handler', post);
                same(Object.keys(post.message), post.message.action === 'get_history' ? ['action', 'requestId', 'count', 'offset']
                    : ['action', 'requestId'], 'fields in order');
                const id = /^req_([0-9a-z]{8})_(\d+)$/.exec(post.message.requestId);
                check(id && Number(id[2]) === START_TIME, 'req_, 8 base-36 characters, _, the time in ms', post.message);
            }
            check(new Set(posts.map((post) => post.message.requestId)).size === 4, 'distinct ids');

            same(await session.page.evaluate(() => [document.title, State.currentView, State.currentBranch,
                document.getElementById('branch-name').textContent]),
            ['Orvil VCS', 'placeholder', 'main', 'main'], 'title, view and branch');
            check(await shown(session, 'view-placeholder') && await shown(session, 'left-panel'), 'placeholder and list');

            // The page's console reaches the program's log as one-way messages.
            await session.clearPosts();
            await session.page.evaluate(() => {
                const cyclic = {};
                cyclic.self = cyclic;
                console.log('[VCS] a', { b: [1, 'x'] }, null, 3, undefined, cyclic);
            });
            same((await session.posts()).map((post) => post.message),
                [{ action: 'console_log', message: '[VCS] a {"b":[1,"x"]} null 3 undefined [object Object]' }],
                'the log message');

            // The document refers to nothing outside itself.
            const html = pageText(false);
            check(!/(src|href)\s*=\s*["']?(https?:)?\/\//i.test(html) && !/url\(\s*["']?(?!data:)[a-z]+:/i.test(html),
                'nothing outside');
        }
    },
    {
        name: 'TimeOutsLateAnswersAndFailures',
        setup,
        html: vcsPage({ answers: answersOf('repo') }),
        run: async (session) => {
            await sendInPage(session, 'get_text_diff', { filePath: 'a.txt' });
            await tick(session, 14999);
            same(await resultsOf(session, 'get_text_diff'), [], 'pending before 15000 ms');
            await tick(session, 1);
            same(await resultsOf(session, 'get_text_diff'), [['error', 'Request timed out: get_text_diff', {}]], 'timed out');

            // The late answer changes nothing.
            await answer(session, 'get_text_diff', ok({ patch: 'late' }));
            same(await resultsOf(session, 'get_text_diff'), [['error', 'Request timed out: get_text_diff', {}]], 'after the late answer');

            // A given time-out replaces the default.
            await sendInPage(session, 'get_visual_diff', {}, 60000);
            await tick(session, 59999);
            same(await resultsOf(session, 'get_visual_diff'), [], 'pending before 60000 ms');
            await tick(session, 1);
            same(await resultsOf(session, 'get_visual_diff'), [['error', 'Request timed out: get_visual_diff', {}]], 'after 60000 ms');

            // What a reply makes of its outcome.
            const table = [
                [ok(), ['ok', {}]],
                [{ success: true }, ['ok', {}]],
                [ok({ hash: 'abc' }), ['ok', { hash: 'abc' }]],
                [fail('Push failed', { authFailed: true }), ['error', 'Push failed', { authFailed: true }]],
                [{ success: false, payload: { message: 'No remote', noRemote: true } }, ['error', 'No remote', { message: 'No remote', noRemote: true }]],
                [{ success: false, payload: { noRemote: true } }, ['error', 'Unknown error', { noRemote: true }]],
                [{ success: false }, ['error', 'Unknown error', {}]],
                [{ success: false, error: '', payload: null }, ['error', 'Unknown error', {}]]
            ];
            for (const [reply, expected] of table) {
                await sendInPage(session, 'push', {});
                await answer(session, 'push', reply);
                same(await resultsOf(session, 'push'), [expected], `reply ${JSON.stringify(reply)}`);
            }

            // Unknown ids, malformed replies and unknown pushes are ignored.
            await session.clearPosts();
            await session.page.evaluate(() => {
                VcsApp.onResponse({ requestId: 'req_unknown_1', success: true, payload: {} });
                VcsApp.onResponse({ requestId: '__proto__', success: false });
                VcsApp.onResponse(null);
                VcsApp.onResponse({});
                VcsApp.onMessage({ action: 'no_such_push', data: {} });
                VcsApp.onMessage(null);
            });
            same(await session.posts(), [], 'nothing sent');
        }
    },
    {
        name: 'RequestsWaitForAChannelThatComesLate',
        setup,
        html: () => vcsPage({ answers: answersOf('repo') })().replace('</head>',
            '<script>window.__vcs = window.webkit.messageHandlers.vcs; delete window.webkit.messageHandlers.vcs;</script></head>'),
        run: async (session) => {
            await tick(session, 500);
            same(await session.posts(), [], 'no channel yet');

            // The start-up requests go out once the channel is there, and are answered.
            await session.page.evaluate(() => { window.webkit.messageHandlers.vcs = window.__vcs; });
            await tick(session, 25);
            same((await session.posts()).map((post) => post.message.action), ['get_status', 'get_branches', 'get_user_config', 'get_history'],
                'delivered in order, then the history');
            same(await session.page.evaluate(() => [State.currentBranch, State.staged.length, Bridge.pending.size, Bridge.queueTimer]),
                ['main', 2, 0, null], 'answered');

            // Without a channel a request ends by its time-out, and the page stops looking.
            await session.page.evaluate(() => { delete window.webkit.messageHandlers.vcs; });
            await sendInPage(session, 'get_text_diff', {});
            await tick(session, 15000);
            same(await resultsOf(session, 'get_text_diff'), [['error', 'Request timed out: get_text_diff', {}]], 'timed out');
            await tick(session, 25);
            same(await session.page.evaluate(() => [Bridge.queue.length, Bridge.queueTimer]), [0, null], 'idle');
            await session.page.evaluate(() => { window.webkit.messageHandlers.vcs = window.__vcs; });
            await tick(session, 100);
            same((await session.posts()).length, 4, 'the timed-out request is never sent');
        }
    },
    {
        name: 'StatusWithoutHasRepoCountsAsRepositoryOtherwiseTheNoRepositoryView',
        setup,
        html: vcsPage({ answers: answersOf('norepo', {}, { get_status: ok({}) }) }),
        run: async (session) => {
            check(await session.page.evaluate(() => State.hasRepo), 'a repository');
            check(await shown(session, 'left-panel') && await shown(session, 'branch-bar'), 'left panel and bar');
            same(await texts(session, '#changes-list .empty-list'), ['No changes'], 'empty list');

            await session.page.evaluate((status) => { window.__answers.get_status = status; }, recording().norepo.get_status);
            await session.page.evaluate(() => VcsApp.onMessage({ action: 'project_changed', data: null }));
            same(await session.page.evaluate(() => [State.hasRepo, State.currentView]), [false, 'norepo'], 'no repository');
            check(await shown(session, 'view-norepo'), 'the no-repository view');
            check(!await shown(session, 'left-panel') && !await shown(session, 'branch-bar') && !await shown(session, 'view-placeholder'),
                'left panel, bar and placeholder hidden');

            // A failing status keeps what is on screen and says why.
            await session.page.evaluate(() => { window.__answers.get_status = { success: false, error: 'disk <gone>' }; });
            await session.page.evaluate(() => VcsApp.onMessage({ action: 'project_changed', data: null }));
            same(await toasts(session), ['Failed to get status: disk <gone>'], 'the toast');
            check(await shown(session, 'view-norepo'), 'still the no-repository view');
        }
    },
    {
        name: 'ProjectChangedEvictsOnlyWorkingTreeDiffs',
        setup,
        html: vcsPage({ answers: answersOf('repo', {}, { get_text_diff: ok({ patch: '@@ -1 +1 @@\n-a\n+b\n' }) }) }),
        run: async (session) => {
            await clickRow(session, 'keep.txt');
            await session.page.evaluate(() => {
                Caches.visual.set('HEAD||keep.txt', { reply: {} });
                Caches.text.set('abc1|def2|keep.txt', { patch: '' });
                Caches.visual.set('abc1|def2|board.orvil_pcb', { reply: {} });
                Caches.text.set('|def2|a|b.txt', { patch: '' });
            });
            same(await session.page.evaluate(() => Array.from(Caches.text.keys())),
                ['HEAD||keep.txt', 'abc1|def2|keep.txt', '|def2|a|b.txt'], 'cached');

            // A second visit is served from the cache.
            await clickRow(session, 'notes.txt');
            await clickRow(session, 'keep.txt');
            same((await sent(session, 'get_text_diff')).map((m) => m.filePath), ['keep.txt', 'notes.txt'], 'requests');

            await session.clearPosts();
            await session.page.evaluate(() => VcsApp.onMessage({ action: 'project_changed', data: null }));
            same(await session.page.evaluate(() => [Array.from(Caches.text.keys()), Array.from(Caches.visual.keys())]),
                [['abc1|def2|keep.txt', '|def2|a|b.txt'], ['abc1|def2|board.orvil_pcb']], 'commit entries stay');
            same((await session.posts()).map((post) => post.message.action), ['get_status', 'get_branches', 'get_history'], 'a full refresh');

            await clickRow(session, 'notes.txt');
            same((await sent(session, 'get_text_diff')).map((m) => m.filePath), ['notes.txt'], 'asked again');
        }
    },
    ...[
        [false, ['rgb(30, 30, 30)', 'rgb(204, 204, 204)', '13px', 'rgb(37, 37, 38)', '#0d2a0d', '#569cd6', '#094771', '#f44336']],
        [true, ['rgb(255, 255, 255)', 'rgb(51, 51, 51)', '13px', 'rgb(243, 243, 243)', '#e6ffec', '#0066cc', '#cce5ff', '#c62828']]
    ].map(([light, expected]) => ({
        name: light ? 'LightColoursWithTheRootClass' : 'DarkColoursByDefault',
        setup,
        html: vcsPage({ answers: answersOf('repo'), light }),
        run: async (session) => {
            same(await session.page.evaluate(() => {
                const root = getComputedStyle(document.documentElement);
                const body = getComputedStyle(document.body);
                const panel = getComputedStyle(document.getElementById('left-panel'));
                return [document.documentElement.className, body.backgroundColor, body.color, body.fontSize, panel.backgroundColor,
                    ...['--diff-add', '--green', '--bg-selected', '--red'].map((name) => root.getPropertyValue(name).trim())];
            }), [light ? 'light' : ''].concat(expected), 'colours');
        }
    })),
    {
        name: 'ResizerStopsAt180And480',
        setup,
        html: vcsPage({ answers: answersOf('repo') }),
        run: async (session) => {
            const width = () => session.page.evaluate(() => document.getElementById('left-panel').getBoundingClientRect().width);
            const drag = async (dx) => {
                const box = await session.page.locator('#resizer').boundingBox();
                const x = box.x + 2;
                const y = box.y + box.height / 2;
                await session.page.mouse.move(x, y);
                await session.page.mouse.down();
                await session.page.mouse.move(x + dx, y, { steps: 4 });
                await session.page.mouse.up();
            };

            same(await width(), 280, 'default');
            await drag(-50);
            same(await width(), 230, 'dragged left');
            await drag(-500);
            same(await width(), 180, 'stops at 180');
            await drag(120);
            same(await width(), 300, 'dragged right');
            await drag(700);
            same(await width(), 480, 'stops at 480');
            check(!await session.page.evaluate(() => document.body.classList.contains('resizing')), 'drag ended');
        }
    },
    {
        name: 'ToastsLastTheirTimeAndStayWhileHovered',
        setup,
        html: vcsPage({ answers: answersOf('repo') }),
        run: async (session) => {
            const count = () => session.page.evaluate(() => document.querySelectorAll('#toast-container .toast').length);

            await session.page.evaluate(() => { Toast.info('info'); Toast.success('done'); Toast.error('<b>bad</b>'); });
            await tick(session, 40);
            same(await session.page.evaluate(() => Array.from(document.querySelectorAll('.toast')).map((t) =>
                [t.querySelector('.toast-icon').textContent, t.querySelector('.toast-message').textContent, t.classList.contains('show')])),
            [['✗', '<b>bad</b>', true], ['✓', 'done', true], ['i', 'info', true]], 'newest on top, shown after two frames');
            check(!await session.page.evaluate(() => !!document.querySelector('.toast b')), 'messages are text');

            await tick(session, 3959);
            same(await toasts(session), ['<b>bad</b>', 'done', 'info'], 'before 4000 ms');
            await tick(session, 1);
            same(await toasts(session), ['<b>bad</b>'], 'info and success after 4000 ms');
            await tick(session, 200);
            same(await count(), 1, 'removed 200 ms later');
            await tick(session, 1799);
            same(await toasts(session), ['<b>bad</b>'], 'the error before 6000 ms');
            await tick(session, 1);
            same(await toasts(session), [], 'the error after 6000 ms');

            // Hovered, it stays; when the pointer leaves, it goes at once.
            await tick(session, 200);
            same(await count(), 0, 'the error removed');
            await session.page.evaluate(() => Toast.info('hover me'));
            await tick(session, 40);
            // The slide-in runs on the real clock; the pointer goes over the toast where it ends.
            await session.page.waitForTimeout(400);
            await session.page.hover('.toast:not(.hide) .toast-message');
            await tick(session, 10000);
            same(await toasts(session), ['hover me'], 'kept while hovered');
            await session.page.mouse.move(5, 5);
            same(await toasts(session), [], 'gone when left');

            // The close mark.
            await session.page.evaluate(() => Toast.error('close me'));
            await tick(session, 40);
            await session.page.click('.toast:not(.hide) .toast-close');
            same(await toasts(session), [], 'closed');
            await tick(session, 200);
            same(await count(), 0, 'all removed');
        }
    },
    {
        name: 'ProgramTextsShowLiterally',
        setup,
        html: vcsPage({ answers: answersOf('repo', {}, {
            get_branches: ok({ current: `<i>feat</i>'"x`, local: [], remote: [] }),
            get_text_diff: ok({ patch: '@@ -0,0 +1 @@\n+<script>window.__ran = 1</script>\n' })
        }) }),
        run: async (session) => {
            const name = `new "<b>"'s.txt`;
            same(await texts(session, '#changes-list .file-name'), ['board.orvil_pcb', 'both.txt', 'keep.txt', name, 'notes.txt'],
                'names');
            same(await texts(session, '#branch-name'), [`<i>feat</i>'"x`], 'branch');
            check(await session.page.evaluate(() => !document.querySelector('#changes-list b, #branch-bar i')), 'no markup made');

            await clickRow(session, name);
            same((await sent(session, 'get_text_diff')).map((m) => m.filePath), [name], 'the path as data');
            same(await texts(session, '#diff-path'), [name], 'the header');
            same(await texts(session, '#diff-text-panel .code .text'), ['<script>window.__ran = 1</script>'], 'code as text');
            check(await session.page.evaluate(() => window.__ran === undefined), 'nothing ran');
            same(await session.page.evaluate((n) => Array.from(document.querySelectorAll('#changes-list .file-name'))
                .filter((e) => e.textContent === n).map((e) => e.getAttribute('data-tooltip')), name), [name], 'the tooltip');

            // The page's own tooltip shows it as text near the pointer.
            await session.page.hover(`#changes-list .file-row.selected .file-name`);
            same(await session.page.evaluate(() => [document.getElementById('tooltip').textContent,
                document.getElementById('tooltip').classList.contains('visible')]), [name, true], 'tooltip');
        }
    }
], { handlers: ['vcs'] });
