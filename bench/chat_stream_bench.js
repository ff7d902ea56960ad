// The page side of chat_stream_bench: replays the recorded page calls of each way in a fresh chat
// page in headless Chromium, timing each update (its calls and a layout of the page in one task,
// plus the code colouring the page leaves for later slices), and prints both sides against the
// baseline, with the page's longest task.
//   node chat_stream_bench.js <chat page file> <steps file>
// With CHAT_STREAM_BENCH_STEPS set it prints every update's times too; with
// CHAT_STREAM_BENCH_ALL_VISIBLE set, blocks out of sight are laid out like the others.
'use strict';

const fs = require('fs');
const path = require('path');
const readline = require('readline');

const PAGE_URL = 'http://page.invalid/index.html';

function stubHandlers() {
    window.__posts = [];
    window.webkit = { messageHandlers: { agent: { postMessage: (message) => window.__posts.push(message) } } };
}

async function openChatPage(browser, html) {
    const context = await browser.newContext({ viewport: { width: 800, height: 900 } });
    const page = await context.newPage();
    await page.route('**/*', (route) => route.request().url() === PAGE_URL
        ? route.fulfill({ status: 200, contentType: 'text/html; charset=utf-8', body: html })
        : route.abort());
    await page.addInitScript(stubHandlers);
    await page.goto(PAGE_URL, { waitUntil: 'load' });
    await page.waitForFunction(() => window.__posts.some((post) => post.indexOf('page_ready') >= 0));
    await page.evaluate(() => { window._pageReadyAcked = true; });
    await page.waitForFunction(() => !document.getElementById('input-textarea').disabled);
    // The page as it was before blocks out of sight were skipped.
    if (process.env.CHAT_STREAM_BENCH_ALL_VISIBLE)
        await page.addStyleTag({ content: '* { content-visibility: visible !important; }' });
    await page.evaluate(() => App.Chat.appendMessage('<div id="streaming-content"></div>'));
    return { page, close: () => context.close() };
}

async function readGroups(file) {
    const groups = new Map();
    const lines = readline.createInterface({ input: fs.createReadStream(file), crlfDelay: Infinity });
    for await (const line of lines) {
        if (!line)
            continue;
        const step = JSON.parse(line);
        const key = `${step.scenario}\t${step.mode}`;
        if (!groups.has(key))
            groups.set(key, { scenario: step.scenario, mode: step.mode, steps: [] });
        groups.get(key).steps.push({ cppMs: step.cpp_ms, scripts: step.scripts });
    }
    return groups;
}

// Counts the time spent colouring code, and the page's long tasks.
function watchPage() {
    window.__highlightMs = 0;
    window.__longTasks = [];
    const hljs = window.hljs;
    const highlightElement = hljs.highlightElement.bind(hljs);
    hljs.highlightElement = (element) => {
        const start = performance.now();
        highlightElement(element);
        window.__highlightMs += performance.now() - start;
    };
    new PerformanceObserver((list) => list.getEntries().forEach((entry) => window.__longTasks.push(entry.duration)))
        .observe({ type: 'longtask' });
}

// One update: its page calls and a layout in one task, then the colouring the page left for
// later, with the layout it brings, to the end.
async function runUpdate(scripts) {
    const colouredBefore = window.__highlightMs;
    const start = performance.now();
    for (const script of scripts)
        (0, eval)(script);
    await Promise.resolve();            // the page's own reactions to the change (mutation observers)
    void document.body.offsetHeight;
    const update = performance.now() - start;
    const colouredInUpdate = window.__highlightMs - colouredBefore;
    let later = 0;
    while (App.Chat.pendingHighlights() > 0)
        await new Promise((resolve) => setTimeout(resolve, 0));
    if (window.__highlightMs - colouredBefore > colouredInUpdate) {
        const layoutStart = performance.now();
        void document.body.offsetHeight;
        later = window.__highlightMs - colouredBefore - colouredInUpdate + performance.now() - layoutStart;
    }
    return { update, later };
}

async function timeGroup(browser, html, group) {
    const opened = await openChatPage(browser, html);
    const result = { cpp: 0, page: 0, later: 0, worst: 0, longest: 0, updates: group.steps.length, text: 0, steps: 0 };
    try {
        await opened.page.evaluate(watchPage);
        for (const step of group.steps) {
            const times = await opened.page.evaluate(runUpdate, step.scripts);
            result.cpp += step.cppMs;
            result.page += times.update + times.later;
            result.later += times.later;
            result.worst = Math.max(result.worst, step.cppMs + times.update);
            if (process.env.CHAT_STREAM_BENCH_STEPS)
                process.stdout.write(`${group.scenario} ${group.mode} #${result.steps++}: program ${step.cppMs.toFixed(1)} ms, `
                    + `page ${times.update.toFixed(1)} ms + ${times.later.toFixed(1)} ms later\n`);
        }
        result.text = await opened.page.evaluate(() => document.querySelector('.content-wrapper').textContent.length);
        result.longest = await opened.page.evaluate(() => Math.max(0, ...window.__longTasks));
    } finally {
        await opened.close();
    }
    return result;
}

async function main() {
    const [pageFile, stepsFile] = process.argv.slice(2);
    const html = fs.readFileSync(pageFile, 'utf8');
    const playwright = require(path.resolve(__dirname, '../node_modules/playwright-core'));
    const browser = await playwright.chromium.launch({
        executablePath: process.env.ORVIL_CHROMIUM || '/usr/bin/chromium',
        headless: true,
        args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage']
    });

    try {
        const groups = await readGroups(stepsFile);
        const results = new Map();
        for (const [key, group] of groups)
            results.set(key, await timeGroup(browser, html, group));

        const ms = (value) => value.toFixed(1).padStart(9);
        const scenarios = [...new Set([...groups.values()].map((group) => group.scenario))];
        for (const scenario of scenarios) {
            const once = results.get(`${scenario}\tonce`);
            const onceTotal = once.cpp + once.page;
            process.stdout.write(`\n${scenario}: finished answer once: program ${once.cpp.toFixed(1)} ms + page `
                + `${once.page.toFixed(1)} ms = ${onceTotal.toFixed(1)} ms\n`);
            process.stdout.write('  way      updates  program ms   page ms (colouring later)  total ms  '
                + 'slowest update ms  longest task ms  total / once  text\n');
            for (const mode of ['whole', 'parts']) {
                const r = results.get(`${scenario}\t${mode}`);
                const total = r.cpp + r.page;
                process.stdout.write(`  ${mode.padEnd(7)} ${String(r.updates).padStart(8)}  ${ms(r.cpp)} ${ms(r.page)} `
                    + `(${ms(r.later)})      ${ms(total)}          ${ms(r.worst)}        ${ms(r.longest)}        `
                    + `${(total / onceTotal).toFixed(2).padStart(6)}  `
                    + `${r.text === once.text ? 'same' : `differs (${r.text} / ${once.text})`}\n`);
            }
        }
    } finally {
        await browser.close();
    }
}

main().catch((error) => {
    process.stderr.write(`${error.stack || error}\n`);
    process.exit(1);
});
