// Shared by the version-control page's browser tests: the page as the program hands it over, a
// fake "vcs" handler that replays recorded answers, a test-driven clock and small helpers.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const program = process.argv[2];
const START_TIME = Date.UTC(2026, 0, 5, 10, 0, 0);
const pages = {};
let recorded = null;

function runProgram(args) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vcs-page-'));
    try {
        const file = path.join(folder, 'out');
        execFileSync(program, [args[0], file].concat(args.slice(1)), { timeout: 30000, stdio: 'pipe' });
        return fs.readFileSync(file, 'utf8');
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
}

// The handler's answers on a real repository: recording()[scene][name] = {success, payload | error}.
function recording() {
    if (recorded === null)
        recorded = JSON.parse(runProgram(['record']));
    return JSON.parse(JSON.stringify(recorded));
}

// The page for a theme; aSettings ({githubApi, gitlabHost, debugLog}) as the window would set them.
function pageText(light, settings) {
    const theme = light ? 'light' : 'dark';
    const key = theme + (settings ? JSON.stringify(settings) : '');
    if (!(key in pages))
        pages[key] = runProgram(settings ? ['page', theme, JSON.stringify(settings)] : light ? ['page', 'light'] : ['page']);
    return pages[key];
}

// The fake handler: every request whose action has an answer in window.__answers is answered in
// a microtask; actions in window.__manual wait for the test (answer()).
function fakeHandler(answers, manual) {
    const data = JSON.stringify({ answers, manual }).replace(/</g, '\\u003c');
    return `<script>(function () {
    var setup = ${data};
    window.__answers = setup.answers;
    window.__manual = setup.manual;
    var vcs = window.webkit.messageHandlers.vcs;
    var record = vcs.postMessage;
    vcs.postMessage = function (text) {
        record(text);
        var message = JSON.parse(text);
        if (!message.requestId || window.__manual.indexOf(message.action) >= 0)
            return;
        var answer = window.__answers[message.action];
        if (!answer)
            return;
        Promise.resolve().then(function () {
            VcsApp.onResponse(Object.assign({ requestId: message.requestId }, answer));
        });
    };
})();</script>`;
}

// A page case's document: answers by action, actions the test answers itself, the theme.
function vcsPage({ answers = {}, manual = [], light = false, settings = null } = {}) {
    return () => pageText(light, settings).replace('<head>', '<head>' + fakeHandler(answers, manual));
}

// Recorded answers of a scene; aRename maps recorded names onto actions, aExtra adds answers.
function answersOf(scene, rename = {}, extra = {}) {
    const all = recording()[scene];
    const answers = {};
    for (const name of Object.keys(all)) {
        if (!Object.values(rename).includes(name))
            answers[name] = all[name];
    }
    for (const action of Object.keys(rename))
        answers[action] = all[rename[action]];
    return Object.assign(answers, extra);
}

// The clock stands still at START_TIME from before the page loads until the test moves it.
const setup = async (page) => {
    await page.clock.install({ time: START_TIME - 60000 });
    await page.clock.pauseAt(START_TIME);
};

const postsOf = (posts, action) => posts.filter((post) => post.handler === 'vcs' && post.message.action === action)
    .map((post) => post.message);

function check(condition, what, seen) {
    if (!condition)
        throw new Error(seen === undefined ? what : `${what}; seen ${JSON.stringify(seen)}`);
}

function same(seen, expected, what) {
    check(JSON.stringify(seen) === JSON.stringify(expected), `${what}: expected ${JSON.stringify(expected)}`, seen);
}

// The page's clock moves only when the test says so.
const tick = (session, ms) => session.page.clock.runFor(ms);

async function sent(session, action) {
    return postsOf(await session.posts(), action);
}

// Answers the newest request of aAction the way the program does.
async function answer(session, action, reply) {
    const requests = await sent(session, action);
    check(requests.length > 0, `a ${action} request to answer`);
    const requestId = requests[requests.length - 1].requestId;
    await session.page.evaluate(([id, r]) => VcsApp.onResponse(Object.assign({ requestId: id }, r)), [requestId, reply]);
}

// Sets the answer of aAction from now on.
const setAnswer = (session, action, reply) =>
    session.page.evaluate(([a, r]) => { window.__answers[a] = r; }, [action, reply]);

const texts = (session, selector) => session.page.evaluate((s) =>
    Array.from(document.querySelectorAll(s)).map((element) => element.textContent), selector);

const toasts = (session) => texts(session, '#toast-container .toast:not(.hide) .toast-message');

const shown = (session, id) => session.page.evaluate((i) => {
    const element = document.getElementById(i);
    return !!element && !element.classList.contains('gone') && !element.closest('.gone');
}, id);

// The changes list as [name, checked, glyph] rows.
const changeRows = (session) => session.page.evaluate(() => Array.from(document.querySelectorAll('#changes-list .file-row'))
    .map((row) => [row.querySelector('.file-name').textContent, row.querySelector('input').checked,
                   row.querySelector('.status-glyph').textContent]));

// Clicks a changes row (or its check box) by its base name.
async function clickRow(session, name, { box = false, modifiers = [], button = 'left' } = {}) {
    const rows = session.page.locator('#changes-list .file-row').filter({
        has: session.page.locator('.file-name', { hasText: name })
    });
    const target = box ? rows.first().locator('input') : rows.first().locator('.file-name');
    await target.click({ modifiers, button });
}

const ok = (payload = {}) => ({ success: true, payload });
const fail = (error, payload) => (payload === undefined ? { success: false, error } : { success: false, error, payload });

module.exports = {
    START_TIME, recording, pageText, vcsPage, answersOf, setup, postsOf, check, same, tick, sent, answer, setAnswer,
    texts, toasts, shown, changeRows, clickRow, ok, fail
};
