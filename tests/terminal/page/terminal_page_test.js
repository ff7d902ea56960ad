// The shell tab's page in headless Chromium, with the page text the program hands to the web view.
// Usage: node terminal_page_test.js <write_terminal_page program>
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { runPageTests } = require('../../support/web/page_harness');

const writer = process.argv[2];
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'terminal-page-'));
process.on('exit', () => fs.rmSync(folder, { recursive: true, force: true }));

function pageText(theme, fontUrl) {
    const file = path.join(folder, `${theme}.html`);
    execFileSync(writer, [file, theme].concat(fontUrl ? [fontUrl] : []), { timeout: 20000 });
    return fs.readFileSync(file, 'utf8');
}

const base64 = (text) => Buffer.from(text, 'utf8').toString('base64');
const isReady = (posts) => posts.some((post) => post.message.action === 'ready');

// The terminal's text on screen, line by line, without trailing blanks.
function screenLines() {
    const buffer = window.term.buffer.active;
    const lines = [];
    for (let i = 0; i < buffer.length; ++i)
        lines.push(buffer.getLine(i).translateToString(true));
    return lines;
}

runPageTests('TerminalPage', [
    {
        name: 'PostsReadyThenResizeWithItsSize',
        html: () => pageText('dark'),
        run: async (session) => {
            const posts = await session.waitForPosts(
                (all) => all.some((post) => post.message.action === 'resize'), 'ready and resize');
            const actions = posts.map((post) => post.message.action);
            const ready = posts[0].message;
            const resize = posts.find((post) => post.message.action === 'resize').message;
            const size = await session.page.evaluate(() => ({ cols: window.term.cols, rows: window.term.rows }));

            if (actions[0] !== 'ready' || actions.indexOf('resize') < 1)
                throw new Error(`order: ${actions}`);
            if (posts.some((post) => post.handler !== 'terminal'))
                throw new Error('posted to another handler');
            if (Object.keys(ready)[0] !== 'action')
                throw new Error(`"action" is not the first member: ${JSON.stringify(ready)}`);
            if (!(ready.cols > 20 && ready.rows > 5))
                throw new Error(`ready without a fitted size: ${JSON.stringify(ready)}`);
            if (resize.cols !== size.cols || resize.rows !== size.rows)
                throw new Error(`resize ${JSON.stringify(resize)} is not the terminal's size ${JSON.stringify(size)}`);
        }
    },
    {
        // A view not laid out yet makes the fit throw; the shell must start all the same.
        name: 'PostsReadyWhenTheFirstFitFails',
        html: () => pageText('dark'),
        setup: (page) => page.addInitScript(() => {
            const real = window.getComputedStyle;
            window.getComputedStyle = function(element, ...rest) {
                if (element && element.id === 'terminal')
                    throw new Error('not laid out');
                return real.call(window, element, ...rest);
            };
        }),
        run: async (session) => {
            await session.waitForPosts(isReady, 'ready');
        }
    },
    {
        name: 'TermWriteShowsUtf8Output',
        html: () => pageText('dark'),
        run: async (session) => {
            await session.waitForPosts(isReady, 'ready');
            // Split inside a character: the terminal joins the bytes of both writes.
            const bytes = Buffer.from('é→ ok\r\nline two', 'utf8');
            const first = bytes.subarray(0, 2).toString('base64');
            const second = bytes.subarray(2).toString('base64');
            await session.page.evaluate(([a, b]) => { window.termWrite(a); window.termWrite(b); }, [first, second]);
            const lines = await session.waitForValue(
                (fn) => { const l = eval(fn)(); return l[0] === 'é→ ok' && l[1] === 'line two' ? l : null; },
                `(${screenLines})`, 'the written text on screen');
            if (lines[0] !== 'é→ ok')
                throw new Error(JSON.stringify(lines));

            // Not base64: reported on the console, the terminal keeps working.
            await session.page.evaluate(() => window.termWrite('***'));
            if (!session.consoleErrors.some((text) => text.startsWith('termWrite error:')))
                throw new Error(`no console error: ${session.consoleErrors}`);
        }
    },
    {
        name: 'TypedTextReachesTheProgramAsUtf8Bytes',
        html: () => pageText('light'),
        run: async (session) => {
            await session.waitForPosts(isReady, 'ready');
            await session.clearPosts();
            await session.page.evaluate(() => window.term.focus());
            await session.page.keyboard.type('ls é→€😀');
            await session.page.keyboard.press('Enter');
            const posts = await session.waitForPosts(
                (all) => all.filter((post) => post.message.action === 'input')
                    .map((post) => Buffer.from(post.message.data, 'base64').toString('utf8')).join('').endsWith('\r'),
                'typed input');
            const bytes = Buffer.concat(posts.filter((post) => post.message.action === 'input')
                .map((post) => Buffer.from(post.message.data, 'base64')));
            if (!bytes.equals(Buffer.from('ls é→€😀\r', 'utf8')))
                throw new Error(`bytes ${bytes.toString('hex')}`);
        }
    },
    {
        name: 'TitleAndResizeMessages',
        html: () => pageText('dark'),
        run: async (session) => {
            await session.waitForPosts((all) => all.some((post) => post.message.action === 'resize'), 'resize');
            await session.clearPosts();
            await session.page.evaluate((data) => window.termWrite(data), base64('\x1b]0;vim: ~\x07'));
            await session.waitForPosts((all) => all.some((post) => post.message.action === 'title'
                && post.message.title === 'vim: ~'), 'the title');

            await session.page.setViewportSize({ width: 400, height: 200 });
            const posts = await session.waitForPosts((all) => all.some((post) => post.message.action === 'resize'),
                'a resize after the window shrank');
            const resize = posts.find((post) => post.message.action === 'resize').message;
            const size = await session.page.evaluate(() => ({ cols: window.term.cols, rows: window.term.rows }));
            if (resize.cols !== size.cols || resize.rows !== size.rows)
                throw new Error(`${JSON.stringify(resize)} against ${JSON.stringify(size)}`);
        }
    },
    {
        name: 'ThemesAndTheWebFontSetting',
        html: () => pageText('light'),
        run: async (session) => {
            await session.waitForPosts(isReady, 'ready');
            const seen = await session.page.evaluate(() => ({
                background: getComputedStyle(document.body).backgroundColor,
                theme: window.term.options.theme.background,
                fontFaces: Array.from(document.styleSheets).flatMap((sheet) => Array.from(sheet.cssRules))
                    .filter((rule) => rule instanceof CSSFontFaceRule).length
            }));
            if (seen.background !== 'rgb(255, 255, 255)' || seen.theme !== '#ffffff' || seen.fontFaces !== 0)
                throw new Error(JSON.stringify(seen));

            const dark = pageText('dark');
            if (!dark.includes('background:#1e1e1e') || !dark.includes('var isLightMode = false;'))
                throw new Error('the dark page has the wrong colours');

            const withFont = pageText('dark', 'https://fonts.example/symbols.woff2');
            if (!withFont.includes("@font-face{font-family:'Symbols Nerd Font Mono'")
                || !withFont.includes("src:url('https://fonts.example/symbols.woff2') format('woff2')"))
                throw new Error('the font setting is not in the page');

            const refused = pageText('dark', "https://x/');}body{display:none}");
            if (refused.includes('@font-face'))
                throw new Error('an address that breaks out of the style was used');
        }
    }
], { handlers: ['terminal'] });
