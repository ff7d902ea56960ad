// Headless-browser harness for the embedded pages: Debian's chromium driven by playwright-core.
//
// A page runs with stub WebKit message handlers that record what it posts, and with every
// network request refused and counted, so a page that reaches outside fails its test. Every wait
// is bounded. A test file calls runPageTests(name, cases); each case gets a fresh browser page.
// A case's (or the options') setup(page) runs before the page loads.
// Without a browser the run exits with SKIP_CODE (CTest reports the test as skipped).
'use strict';

const fs = require('fs');
const path = require('path');

const SKIP_CODE = 77;
const CASE_TIMEOUT_MS = 20000;  // a case may set its own timeoutMs
const WAIT_TIMEOUT_MS = 5000;
const PAGE_URL = 'http://page.invalid/index.html';

function findBrowser() {
    const candidates = [process.env.ORVIL_CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser'];
    return candidates.find((file) => file && fs.existsSync(file)) || null;
}

function loadPlaywright() {
    try {
        return require(path.resolve(__dirname, '../../../node_modules/playwright-core'));
    } catch (e) {
        return null;
    }
}

function withTimeout(promise, ms, what) {
    let timer;
    const timeout = new Promise((resolve, reject) => {
        timer = setTimeout(() => reject(new Error(`${what}: no result within ${ms} ms`)), ms);
    });
    return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

// Installed before any script of the page: window.webkit.messageHandlers.<name>.postMessage
// records { handler, message } in window.__posts.
function stubHandlers(names) {
    window.__posts = [];
    const handlers = {};
    for (const name of names) {
        handlers[name] = {
            postMessage: (message) => window.__posts.push({ handler: name, message: message })
        };
    }
    window.webkit = { messageHandlers: handlers };
}

class PAGE_SESSION {
    constructor(page) {
        this.page = page;
        this.requests = [];
        this.consoleErrors = [];
        this.pageErrors = [];
    }

    // The posts so far, messages parsed as JSON where they are JSON.
    async posts() {
        const raw = await this.page.evaluate(() => window.__posts.slice());
        return raw.map((post) => {
            try {
                return { handler: post.handler, message: JSON.parse(post.message) };
            } catch (e) {
                return post;
            }
        });
    }

    async clearPosts() {
        await this.page.evaluate(() => { window.__posts.length = 0; });
    }

    // Waits until aPredicate(posts) is true; returns the posts.
    async waitForPosts(predicate, what, timeoutMs = WAIT_TIMEOUT_MS) {
        const deadline = Date.now() + timeoutMs;
        for (;;) {
            const posts = await this.posts();
            if (predicate(posts))
                return posts;
            if (Date.now() > deadline)
                throw new Error(`${what}: not within ${timeoutMs} ms; posts: ${JSON.stringify(posts)}`);
            await new Promise((resolve) => setTimeout(resolve, 20));
        }
    }

    // Waits until the page function returns a truthy value; returns it.
    async waitForValue(pageFunction, arg, what, timeoutMs = WAIT_TIMEOUT_MS) {
        const handle = await this.page.waitForFunction(pageFunction, arg, { timeout: timeoutMs, polling: 20 })
            .catch((e) => { throw new Error(`${what}: ${e.message.split('\n')[0]}`); });
        return handle.jsonValue();
    }
}

// aSetup(page), when given, runs before the page loads (for example to install a fake clock).
async function openPage(browser, html, handlerNames, setup) {
    const context = await browser.newContext({ viewport: { width: 800, height: 480 } });
    const page = await context.newPage();
    const session = new PAGE_SESSION(page);

    page.setDefaultTimeout(WAIT_TIMEOUT_MS);
    // The page itself is served from a made-up address; anything else it asks for is refused.
    await page.route('**/*', (route) => {
        if (route.request().url() === PAGE_URL)
            return route.fulfill({ status: 200, contentType: 'text/html; charset=utf-8', body: html });
        session.requests.push(route.request().url());
        return route.abort();
    });
    page.on('console', (message) => {
        if (message.type() === 'error')
            session.consoleErrors.push(message.text());
    });
    page.on('pageerror', (error) => session.pageErrors.push(String(error)));
    await page.addInitScript(stubHandlers, handlerNames);
    if (setup)
        await setup(page);
    await page.goto(PAGE_URL, { waitUntil: 'load' });
    return { session, close: () => context.close() };
}

async function runPageTests(name, cases, options = {}) {
    const executablePath = findBrowser();
    const playwright = loadPlaywright();

    if (!executablePath || !playwright) {
        process.stdout.write(`${name}: skipped (${!playwright ? 'playwright-core not installed; run npm ci'
                                                                  : 'no chromium'})\n`);
        process.exit(SKIP_CODE);
    }

    const browser = await withTimeout(playwright.chromium.launch({
        executablePath,
        headless: true,
        args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage']
    }), 30000, 'starting chromium');

    let failed = 0;
    try {
        for (const testCase of cases) {
            let opened = null;
            try {
                await withTimeout((async () => {
                    opened = await openPage(browser, await testCase.html(), options.handlers || [],
                                           testCase.setup || options.setup);
                    await testCase.run(opened.session);
                    if (opened.session.requests.length > 0)
                        throw new Error(`the page asked for ${opened.session.requests.join(', ')}`);
                    if (opened.session.pageErrors.length > 0)
                        throw new Error(`script errors: ${opened.session.pageErrors.join('; ')}`);
                })(), testCase.timeoutMs || CASE_TIMEOUT_MS, testCase.name);
                process.stdout.write(`[ OK ] ${name}.${testCase.name}\n`);
            } catch (e) {
                ++failed;
                process.stdout.write(`[FAIL] ${name}.${testCase.name}: ${e.stack || e}\n`);
            } finally {
                if (opened)
                    await withTimeout(opened.close(), 5000, 'closing the page').catch(() => {});
            }
        }
    } finally {
        await withTimeout(browser.close(), 10000, 'closing chromium').catch(() => {});
    }

    process.stdout.write(`${name}: ${cases.length - failed} passed, ${failed} failed\n`);
    process.exit(failed > 0 ? 1 : 0);
}

module.exports = { runPageTests, SKIP_CODE };
