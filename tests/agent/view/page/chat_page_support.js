// Shared by the chat page's browser tests: the page as the program builds it, start-up, and
// small helpers for posts and page state.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const writer = process.argv[2];
let cachedPage = null;

// The document GetChatPageHtml returns; aEdit may change it the way the agent window does.
function pageText(edit) {
    if (cachedPage === null) {
        const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'chat-page-'));
        try {
            const file = path.join(folder, 'chat.html');
            execFileSync(writer, [file], { timeout: 20000 });
            cachedPage = fs.readFileSync(file, 'utf8');
        } finally {
            fs.rmSync(folder, { recursive: true, force: true });
        }
    }
    return edit ? edit(cachedPage) : cachedPage;
}

const postsOf = (posts, action) => posts.filter((post) => post.message.action === action).map((post) => post.message);

function check(condition, what, seen) {
    if (!condition)
        throw new Error(seen === undefined ? what : `${what}; seen ${JSON.stringify(seen)}`);
}

function same(seen, expected, what) {
    check(JSON.stringify(seen) === JSON.stringify(expected), `${what}: expected ${JSON.stringify(expected)}`, seen);
}

// Acknowledges "page_ready" the way the program does and waits until the input is on; posts so
// far are dropped.
async function ready(session) {
    await session.waitForPosts((posts) => postsOf(posts, 'page_ready').length > 0, 'page_ready');
    await session.page.evaluate(() => { window._pageReadyAcked = true; });
    await session.waitForValue(() => !document.getElementById('input-textarea').disabled, null, 'the input enabled');
    await session.clearPosts();
}

// Runs a script as the program's bridge would send it.
async function call(session, script) {
    await session.page.evaluate(script);
}

// Waits until a post of aAction arrives; returns its message.
async function waitForPost(session, action, what) {
    const posts = await session.waitForPosts((all) => postsOf(all, action).length > 0, what || action);
    const matching = postsOf(posts, action);
    return matching[matching.length - 1];
}

// Posts over aMs milliseconds, for "nothing is posted" checks.
async function postsAfter(session, ms) {
    await session.page.waitForTimeout(ms);
    return session.posts();
}

const text = (session, selector) => session.page.evaluate((s) => {
    const element = document.querySelector(s);
    return element ? element.textContent : null;
}, selector);

const visible = (session, id) => session.page.evaluate((i) => document.getElementById(i).classList.contains('visible'), id);

// A 1x1 PNG, and its base64 text.
const PNG_BASE64 = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';

module.exports = { pageText, postsOf, check, same, ready, call, waitForPost, postsAfter, text, visible, PNG_BASE64 };
