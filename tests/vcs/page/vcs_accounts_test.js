// The version-control page's hosted accounts: the accounts menu, connecting and signing out, and
// the repository pickers against stand-ins of the two REST interfaces on the loopback address,
// in headless Chromium.
// Usage: node vcs_accounts_test.js <vcs_page_fixture program>
'use strict';

const { runPageTests } = require('../../support/web/page_harness');
const { START_TIME, recording, vcsPage, answersOf, setup, check, same, tick, sent, answer, setAnswer, texts, toasts, shown,
        ok, fail } = require('./vcs_page_support');
const { HOSTED_STUB, routeToStubs } = require('./hosted_stub');

const GITHUB_TOKEN = 'ghp_S3cretT0ken';
const GITLAB_TOKEN = 'glpat-S3cretT0ken';
const github = new HOSTED_STUB('github');
const gitlab = new HOSTED_STUB('gitlab');

const settings = () => ({ githubApi: github.origin, gitlabHost: gitlab.origin, debugLog: false });
const statusWith = (accounts) => ({ success: true, payload: Object.assign({}, recording().repo.get_status.payload, accounts) });
const CONNECTED = { hasGitHubAuth: true, githubUsername: 'octo', hasGitLabAuth: true, gitlabUsername: 'lab' };
const TOKENS = { get_github_token: ok({ token: GITHUB_TOKEN }), get_gitlab_token: ok({ token: GITLAB_TOKEN }) };

// The stubs' addresses are known once they listen, so the page is made when the case starts.
const accountsPage = ({ accounts = CONNECTED, extra = {}, manual = [], hosts = null } = {}) => () => vcsPage({
    answers: answersOf('repo', {}, Object.assign({ get_status: statusWith(accounts) }, TOKENS, extra)),
    manual,
    settings: hosts || settings()
})();
const withStubs = async (page) => {
    github.reset();
    gitlab.reset();
    await setup(page);
    await routeToStubs(page, [github, gitlab]);
};

const ago = (ms) => new Date(START_TIME - ms).toISOString();
const githubRepo = (name, extra = {}) => Object.assign({ name, full_name: `octo/${name}`, description: null, private: false,
    updated_at: ago(5 * 60000), clone_url: `https://github.example/octo/${name}.git` }, extra);
const gitlabRepo = (path, extra = {}) => Object.assign({ name: path.split('/').pop(), path_with_namespace: path, description: '',
    visibility: 'public', last_activity_at: ago(3 * 3600000), http_url_to_repo: `https://gitlab.example/${path}.git` }, extra);

const picker = (key) => `#picker-${key}`;
const pickerRows = (session, key) => session.page.evaluate((p) => Array.from(document.querySelectorAll(`${p} .repo-row`))
    .map((row) => [row.querySelector('.repo-icon').textContent, row.querySelector('.repo-name').textContent,
                   row.querySelector('.repo-description').textContent, row.querySelector('.repo-badge').textContent]), picker(key));
const pickerText = (session, key) => session.page.evaluate((p) => document.querySelector(`${p} .picker-list`).textContent, picker(key));
const pickerOpen = (session, key) => shown(session, `picker-${key}`);
const moreShown = (session, key) => session.page.evaluate((p) => !document.querySelector(`${p} .picker-more`).classList.contains('gone'), picker(key));
const waitForList = (session, key) => session.waitForValue((p) => {
    const list = document.querySelector(`${p} .picker-list`);
    return list && !list.querySelector('.list-loading') && list.textContent !== '';
}, picker(key), 'the repository list');
const settled = (session) => session.waitForValue(() => !Bridge.pending.size, null, 'no request left');
const actions = async (session) => (await session.posts()).map((post) => post.message.action).filter((a) => a !== 'console_log');
// What the page asked for after its newest request of aAction.
const actionsAfter = async (session, action) => {
    const all = await actions(session);
    return all.slice(all.lastIndexOf(action) + 1);
};

// The token shows nowhere: not in the document, a toast or the log channel.
async function tokenHidden(session) {
    // The head holds the test's own fake handler with its answers; the page's part is the body
    // and the settings block.
    const seen = await session.page.evaluate(() => [document.body.outerHTML, document.getElementById('vcs-settings').textContent,
        document.getElementById('toast-container').textContent]
        .concat(Array.from(document.querySelectorAll('input')).map((input) => input.value)));
    const logs = (await sent(session, 'console_log')).map((message) => message.message);
    for (const token of [GITHUB_TOKEN, GITLAB_TOKEN])
        check(!seen.some((text) => text.includes(token)) && !logs.some((text) => text.includes(token)), `${token} hidden`);
}

const cases = [
    {
        name: 'TheGitHubPickerListsPagesFiltersAndLinks',
        setup: withStubs,
        html: accountsPage({ manual: ['add_remote'], extra: { push: recording().remote.push } }),
        run: async (session) => {
            github.pages = [
                [githubRepo('board', { private: true, description: 'Main <b>board</b>' }), githubRepo('lib', { updated_at: ago(40 * 86400000) })],
                [githubRepo('old-project', { updated_at: ago(30) })]
            ];

            // The accounts menu.
            await session.page.locator('#accounts-btn').click();
            same(await texts(session, '#accounts-menu > div'), ['GitHub', 'GH@octoSign out', 'GitLab', 'GL@labSign out', 'Git Identity',
                "Ann O'Neil", 'ann@example.org'], 'the menu');
            await session.page.keyboard.press('Escape');
            check(!(await shown(session, 'accounts-menu')), 'closed by Escape');

            // Push without a remote opens the panel; its account area shows both accounts.
            await session.page.locator('#push-btn').click();
            same(await texts(session, '#remote-accounts .accounts-status, #remote-accounts .connect-btn'),
                ['GitHub: @octo Sign out · GitLab: @lab Sign out', 'GH ✓ @octo', 'GL ✓ @lab'], 'the account area');

            await session.page.locator('#remote-accounts .connect-github').click();
            await waitForList(session, 'github');
            same(github.requests.map((r) => [r.method, r.path, r.headers.authorization, r.headers.accept]),
                [['GET', '/user/repos?sort=updated&per_page=50&page=1', `token ${GITHUB_TOKEN}`, 'application/vnd.github+json']],
                'the first page request');
            same(await session.page.evaluate((p) => [document.querySelector(`${p} .picker-title`).textContent,
                document.querySelector(`${p} .picker-name`).value, document.querySelector(`${p} .picker-tab.active`).textContent],
            picker('github')), ['Add GitHub Repository', 'repo', 'Your Repositories'], 'opened');
            same(await pickerRows(session, 'github'), [['🔒', 'board', 'Main <b>board</b>', 'Private'], ['📖', 'lib', '1mo ago', 'Public']],
                'the first page');
            check(await moreShown(session, 'github'), 'rel="next" gives more');

            await session.page.locator(`${picker('github')} .picker-more`).click();
            await session.waitForValue((p) => document.querySelectorAll(`${p} .repo-row`).length === 3, picker('github'), 'the second page');
            same([github.requests[1].path, (await pickerRows(session, 'github'))[2], await moreShown(session, 'github')],
                ['/user/repos?sort=updated&per_page=50&page=2', ['📖', 'old-project', 'just now', 'Public'], false], 'the last page');

            // Filtering by name or description, ignoring case; blanks only filter nothing.
            const filterTable = [['   ', 3], ['BOARD', 1], ['<b>', 1], ['zzz', 0]];
            for (const [filter, count] of filterTable) {
                await session.page.locator(`${picker('github')} .picker-filter`).fill(filter);
                same((await pickerRows(session, 'github')).length, count, `filter "${filter}"`);
            }
            same(await pickerText(session, 'github'), 'No repositories match your filter.', 'nothing left');
            await session.page.locator(`${picker('github')} .picker-filter`).fill('');

            // Linking after Push without a remote: the remote, the status, then one push.
            await session.page.locator(`${picker('github')} .repo-row`).nth(1).locator('.repo-use').click();
            same((await sent(session, 'add_remote')).map((m) => [m.name, m.url]), [['origin', 'https://github.example/octo/lib.git']], 'linked');
            await setAnswer(session, 'get_status', recording().repo.status_after_add_remote);
            await answer(session, 'add_remote', recording().repo.add_remote);
            await settled(session);
            same(await actionsAfter(session, 'add_remote'), ['get_status', 'push', 'get_status', 'get_branches'], 'exactly one push');
            same([await pickerOpen(session, 'github'), await shown(session, 'remote-overlay'), await toasts(session)],
                [false, true, ['Pushed successfully', 'Linked to lib']], 'the picker closed, the panel stays');
            same(github.requests.length, 2, 'nothing more asked of the service');
            await tokenHidden(session);
        }
    },
    {
        name: 'GitLabPagesAndErrorsOfBothServices',
        setup: withStubs,
        html: accountsPage(),
        run: async (session) => {
            gitlab.pages = [[gitlabRepo('lab/one', { visibility: 'internal' })], [gitlabRepo('lab/two')]];
            await session.page.evaluate(() => Accounts.connect('gitlab'));
            await waitForList(session, 'gitlab');
            same(gitlab.requests.map((r) => [r.method, r.path, r.headers.authorization, r.headers.accept === 'application/vnd.github+json']),
                [['GET', '/api/v4/projects?membership=true&order_by=last_activity_at&per_page=50&page=1&simple=true', `Bearer ${GITLAB_TOKEN}`, false]],
                'the GitLab request');
            same([await pickerRows(session, 'gitlab'), await moreShown(session, 'gitlab')],
                [[['🔒', 'lab/one', '3h ago', 'Private']], true], 'X-Next-Page gives more');
            await session.page.locator(`${picker('gitlab')} .picker-more`).click();
            await session.waitForValue((p) => document.querySelectorAll(`${p} .repo-row`).length === 2, picker('gitlab'), 'page two');
            check(!(await moreShown(session, 'gitlab')), 'an empty X-Next-Page ends paging');

            // A GitHub reply without Link ends paging at once.
            github.pages = [[githubRepo('only')]];
            await session.page.evaluate(() => Accounts.connect('github'));
            await waitForList(session, 'github');
            same([(await pickerRows(session, 'github')).length, await moreShown(session, 'github')], [1, false], 'no Link header');

            // Statuses that are not OK, for each service.
            const table = [
                [gitlab, 'gitlab', 401, 'Failed to load repositories: Token lacks API access. In GitLab → Applications, enable the read_api scope, then sign out and reconnect.'],
                [gitlab, 'gitlab', 403, 'Failed to load repositories: Token lacks API access. In GitLab → Applications, enable the read_api scope, then sign out and reconnect.'],
                [gitlab, 'gitlab', 500, 'Failed to load repositories: GitLab API error 500'],
                [github, 'github', 401, 'Failed to load repositories: GitHub API error 401'],
                [github, 'github', 502, 'Failed to load repositories: GitHub API error 502']
            ];
            for (const [stub, key, status, message] of table) {
                stub.listStatus = status;
                await session.page.evaluate((k) => Accounts.connect(k), key);
                await session.waitForValue(([p, m]) => document.querySelector(`${p} .picker-list`).textContent === m,
                    [picker(key), message], `${key} ${status}`);
                same(await session.page.evaluate((p) => getComputedStyle(document.querySelector(`${p} .list-error`)).color, picker(key)),
                    'rgb(244, 67, 54)', 'in red');
            }

            // Still usable: Load more tries the next page.
            gitlab.listStatus = null;
            gitlab.pages = [[], [gitlabRepo('lab/later')]];
            await session.page.evaluate(() => Accounts.pickers.gitlab.loadMore());
            same(gitlab.requests.slice(-1)[0].path.includes('&page=2&'), true, 'the next page');
            await tokenHidden(session);
        }
    },
    {
        name: 'CreatingARepositoryLinksItAndPushes',
        setup: withStubs,
        html: accountsPage({ extra: { push: recording().remote.push }, manual: ['add_remote'] }),
        run: async (session) => {
            const create = async (key) => {
                await session.page.evaluate(() => { document.getElementById('toast-container').textContent = ''; });
                await session.page.locator(`${picker(key)} .picker-create`).click();
            };
            await session.page.evaluate(() => Accounts.connect('github'));
            await waitForList(session, 'github');
            same(await pickerText(session, 'github'), 'No repositories found.', 'an empty account');
            await session.page.locator(`${picker('github')} .picker-tab`, { hasText: 'Create New' }).click();
            same(await session.page.evaluate((p) => [document.activeElement.className, document.querySelector(`${p} .visibility-btn.active`).textContent],
                picker('github')), ['field picker-name', '🔒 Private'], 'the create tab');

            // A name is needed.
            await session.page.locator(`${picker('github')} .picker-name`).fill('   ');
            await create('github');
            same([await toasts(session), github.requests.length], [['Repository name is required'], 1], 'nothing created');

            // Refusals: the service's message, a list of messages, or the status.
            const failures = [
                [github, 'github', 422, { message: 'name already exists on this account' }, 'Create failed: name already exists on this account'],
                [github, 'github', 500, 'not json', 'Create failed: GitHub API error 500'],
                [gitlab, 'gitlab', 400, { message: ['has already been taken', 'is too short'] }, 'Create failed: has already been taken, is too short'],
                [gitlab, 'gitlab', 400, { message: { name: ['bad'] } }, 'Create failed: GitLab API error 400']
            ];
            for (const [stub, key, status, body, message] of failures) {
                if (!(await pickerOpen(session, key))) {
                    await session.page.evaluate((k) => Accounts.connect(k), key);
                    await waitForList(session, key);
                    await session.page.locator(`${picker(key)} .picker-tab`, { hasText: 'Create New' }).click();
                }
                stub.createStatus = status;
                stub.createBody = body;
                await session.page.evaluate(() => { document.getElementById('toast-container').textContent = ''; });
                await session.page.locator(`${picker(key)} .picker-name`).fill('board');
                await create(key);
                await session.waitForValue(() => document.querySelectorAll('#toast-container .toast').length > 0, null, 'the toast');
                same([(await toasts(session))[0], await session.page.evaluate((p) => {
                    const button = document.querySelector(`${p} .picker-create`);
                    return [button.disabled, button.textContent];
                }, picker(key))], [message, [false, 'Create Repository']], `${key} ${status}`);
            }
            same((await sent(session, 'add_remote')).length, 0, 'nothing linked');

            // GitLab creation: its body, then origin, then exactly one push that finds the remote.
            gitlab.createStatus = 201;
            await session.page.locator(`${picker('gitlab')} .picker-description`).fill('  Orvil board ');
            await session.page.locator(`${picker('gitlab')} .visibility-btn`, { hasText: 'Public' }).click();
            await session.page.locator(`${picker('gitlab')} .picker-name`).fill(' board ');
            await create('gitlab');
            await session.waitForPosts((posts) => posts.some((p) => p.message.action === 'add_remote'), 'the remote');
            const made = gitlab.requests.slice(-1)[0];
            same([made.method, made.path, made.headers.authorization, made.headers['content-type'], JSON.parse(made.body)],
                ['POST', '/api/v4/projects', `Bearer ${GITLAB_TOKEN}`, 'application/json',
                    { name: 'board', description: 'Orvil board', visibility: 'public', initialize_with_readme: false }], 'the GitLab creation');
            same((await sent(session, 'add_remote')).map((m) => [m.name, m.url]), [['origin', 'https://gitlab.example/lab/board.git']], 'origin');

            await setAnswer(session, 'get_status', recording().repo.status_after_add_remote);
            await answer(session, 'add_remote', recording().repo.add_remote);
            await settled(session);
            same(await actionsAfter(session, 'add_remote'), ['get_status', 'push', 'get_status', 'get_branches'], 'one push after the status');
            same([(await toasts(session)).slice(0, 2), await pickerOpen(session, 'gitlab'), await session.page.evaluate(() => State._pushAfterRemote)],
                [['Pushed successfully', 'Created lab/board'], false, false], 'done');

            // GitHub's creation body.
            github.createStatus = 201;
            await session.page.locator(`${picker('github')} .picker-name`).fill('pcb');
            await create('github');
            await session.waitForPosts((posts) => posts.filter((p) => p.message.action === 'add_remote').length === 2, 'the GitHub remote');
            const asked = github.requests.slice(-1)[0];
            same([asked.path, asked.headers.authorization, asked.headers.accept, asked.headers['content-type'], JSON.parse(asked.body)],
                ['/user/repos', `token ${GITHUB_TOKEN}`, 'application/vnd.github+json', 'application/json',
                    { name: 'pcb', description: '', private: true, auto_init: false }], 'the GitHub creation');
            await tokenHidden(session);
        }
    },
    {
        name: 'ConnectingCompletingAndSigningOut',
        setup: withStubs,
        html: accountsPage({ accounts: {}, manual: ['connect_github', 'get_github_token', 'disconnect_github'],
            extra: { connect_gitlab: ok({}) } }),
        run: async (session) => {
            // Not connected: the browser flow, with a fallback toast when an address comes back.
            await session.page.locator('#accounts-btn').click();
            same(await texts(session, '#accounts-menu > div'), ['GitHub', 'Connect GitHub…', 'GitLab', 'Connect GitLab…', 'Git Identity',
                "Ann O'Neil", 'ann@example.org'], 'nothing connected');
            await session.page.locator('#accounts-menu .account-connect', { hasText: 'GitHub' }).click();
            check(!(await shown(session, 'accounts-menu')), 'the menu closes');
            same((await actions(session)).slice(-1), ['connect_github'], 'connect asked');
            const address = 'https://maker.example/auth/connect-vcs?redirect_uri=http%3A%2F%2F127.0.0.1%3A5000%2F';
            await answer(session, 'connect_github', ok({ authUrl: address }));
            same(await session.page.evaluate(() => {
                const message = document.querySelector('#toast-container .toast .toast-message');
                const links = message.querySelectorAll('a');
                return [message.textContent, links[0].getAttribute('href'), links[0].getAttribute('target'), links[1].textContent];
            }), ['If the browser did not open, open GitHub sign-in or copy link', address, '_blank', 'copy link'], 'the fallback toast');
            await session.page.evaluate(() => { document.addEventListener('copy', () => { window.__copied = getSelection().toString(); }); });
            await session.page.locator('#toast-container .toast a', { hasText: 'copy link' }).click();
            await session.waitForValue(() => document.querySelector('#toast-container .toast a:last-child').textContent === 'copied!', null, 'copied!');
            same(await session.page.evaluate(() => window.__copied), address, 'the address copied');
            await tick(session, 2000);
            same(await texts(session, '#toast-container .toast a:last-child'), ['copy link'], 'back after 2 s');

            await session.page.evaluate(() => Accounts.connect('gitlab'));
            await session.waitForValue(() => document.querySelectorAll('#toast-container .toast').length > 1, null, 'the GitLab toast');
            same((await toasts(session))[0], 'Opening GitLab authorization in your browser…', 'without an address');

            // The completion asks for the token and opens the picker; a GitLab completion while
            // it is open opens the GitLab picker as well.
            await session.page.evaluate(() => VcsApp.onMessage({ action: 'github_auth_complete', data: { username: 'octo' } }));
            await answer(session, 'get_github_token', ok({ token: GITHUB_TOKEN }));
            await waitForList(session, 'github');
            await session.page.evaluate(() => VcsApp.onMessage({ action: 'gitlab_auth_complete', data: { username: 'lab' } }));
            await waitForList(session, 'gitlab');
            same([await pickerOpen(session, 'github'), await pickerOpen(session, 'gitlab'), github.requests.length, gitlab.requests.length],
                [true, true, 1, 1], 'both pickers');
            same(await session.page.evaluate(() => [State.hasGitHubAuth, State.githubUsername, State.hasGitLabAuth, State.gitlabUsername]),
                [true, 'octo', true, 'lab'], 'connected');

            // Only the close button and Cancel close a picker.
            await session.page.keyboard.press('Escape');
            check(await pickerOpen(session, 'gitlab'), 'Escape leaves it');
            await session.page.locator(`${picker('gitlab')} .picker-close`).click();
            await session.page.locator(`${picker('github')} .picker-tab`, { hasText: 'Create New' }).click();
            await session.page.locator(`${picker('github')} .btn`, { hasText: 'Cancel' }).click();
            same([await pickerOpen(session, 'github'), await pickerOpen(session, 'gitlab')], [false, false], 'closed');

            // Connected with the token in memory: straight to the picker.
            await session.clearPosts();
            await session.page.evaluate(() => Accounts.connect('github'));
            same(await actions(session), [], 'no request for the token');
            await session.page.locator(`${picker('github')} .picker-close`).click();

            // Signing out forgets the token; the next connect starts the browser flow again.
            await session.page.evaluate(() => RemotePanel.open());
            await session.page.locator('#remote-accounts .sign-out').first().click();
            await answer(session, 'disconnect_github', fail('locked'));
            same((await toasts(session))[0], 'Sign out failed: locked', 'a refused sign-out');
            await session.page.locator('#remote-accounts .sign-out').first().click();
            await answer(session, 'disconnect_github', ok());
            same([(await toasts(session))[0], await session.page.evaluate(() => [State.hasGitHubAuth, State.githubUsername, State.githubToken]),
                await texts(session, '#remote-accounts .accounts-status, #remote-accounts .connect-btn')],
            ['Signed out of GitHub', [false, '', ''], ['GitLab: @lab Sign out', 'GH Connect GitHub', 'GL ✓ @lab']], 'signed out');
            await session.clearPosts();
            await session.page.locator('#remote-accounts .connect-github').click();
            same(await actions(session), ['connect_github'], 'the browser flow again');

            // A refused token opens the manual panel instead of the picker.
            await session.page.evaluate(() => RemotePanel.close());
            await session.page.evaluate(() => VcsApp.onMessage({ action: 'github_auth_complete', data: {} }));
            await answer(session, 'get_github_token', fail('no secret service'));
            same([await pickerOpen(session, 'github'), await shown(session, 'remote-overlay')], [false, true], 'the panel instead');
            await tokenHidden(session);
        }
    },
    {
        name: 'TokensGoToTheConfiguredHttpsHostsAlone',
        setup: withStubs,
        html: accountsPage({ hosts: { githubApi: 'http://127.0.0.1:1', gitlabHost: 'https://gitlab.example/path', debugLog: true } }),
        run: async (session) => {
            // Addresses that are not https origins never reach the page.
            same(await session.page.evaluate(() => [Settings.githubApi, Settings.gitlabHost, Settings.debugLog]), ['', '', true],
                'refused settings');
            for (const [key, name] of [['github', 'GitHub'], ['gitlab', 'GitLab']]) {
                await session.page.evaluate((k) => Accounts.connect(k), key);
                await waitForList(session, key);
                same(await pickerText(session, key), `Failed to load repositories: ${name} host is not an https address`, `${key} refused`);
            }
            same([github.requests.length, gitlab.requests.length], [0, 0], 'nothing sent');
            same(await session.page.evaluate(() => document.querySelector('meta[http-equiv="Content-Security-Policy"]').content),
                "connect-src 'none'", 'no connections allowed');
        }
    },
    {
        name: 'ThePolicyAllowsTheTwoHostsOnly',
        setup: withStubs,
        html: accountsPage(),
        run: async (session) => {
            same(await session.page.evaluate(() => document.querySelector('meta[http-equiv="Content-Security-Policy"]').content),
                `connect-src ${github.origin} ${gitlab.origin}`, 'the policy');
            await session.page.evaluate(() => {
                window.__blocked = [];
                document.addEventListener('securitypolicyviolation', (event) => window.__blocked.push(event.blockedURI));
                fetch('https://elsewhere.example/user/repos').then(() => { window.__outcome = 'reached'; },
                    () => { window.__outcome = 'refused'; });
            });
            await session.waitForValue(() => window.__outcome, null, 'the outcome');
            await tick(session, 10);
            const outcome = await session.page.evaluate(() => [window.__outcome, window.__blocked]);
            same(outcome, ['refused', ['https://elsewhere.example/user/repos']], 'another host is refused by the page');
        }
    }
];

Promise.all([github.start(), gitlab.start()]).then(() => runPageTests('VcsAccounts', cases, { handlers: ['vcs'] }));
