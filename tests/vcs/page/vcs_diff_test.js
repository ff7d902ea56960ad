// The version-control page's diff view: modes, the line table, the settings table and the visual
// diff with its fitting, zoom and pan, in headless Chromium.
// Usage: node vcs_diff_test.js <vcs_page_fixture program>
'use strict';

const { runPageTests } = require('../../support/web/page_harness');
const { vcsPage, answersOf, setup, check, same, tick, sent, answer, setAnswer, texts, toasts, shown, ok, fail } =
    require('./vcs_page_support');

const repoPage = (extra = {}, manual = []) => vcsPage({ answers: answersOf('repo', {}, extra), manual });
const open = (session, path) => session.page.evaluate((p) => { Diff.openWorkingTree(p); }, path);

const svg = (viewBox, body) => `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="${viewBox}" width="200mm" height="100mm">${body}</svg>`;
const BOARD_SVG = svg('0 0 100 50', '<rect x="10" y="10" width="80" height="30" fill="#888"/>');
const SHEET_SVG = svg('0 0 1000 1000', '<rect x="100" y="200" width="300" height="100" fill="#888"/>');
const item = (changeType, uuid) => ({ uuid, changeType, itemType: 'symbol', x: 1, y: 2 });

// The rendered line table: [row class, old number, new number, sign, text] or [class, whole line].
const lineRows = (session) => session.page.evaluate(() => Array.from(document.querySelectorAll('#diff-text-panel tr')).map((tr) =>
    tr.classList.contains('hunk') ? ['hunk', tr.textContent]
        : [tr.className, ...Array.from(tr.querySelectorAll('td.ln')).map((td) => td.textContent),
            tr.querySelector('.sign').textContent, tr.querySelector('.text').textContent]));

const settingsRows = (session) => session.page.evaluate(() => Array.from(document.querySelectorAll('#settings-table tr')).map((tr) =>
    [tr.className, ...Array.from(tr.children).map((cell) => cell.textContent)]));

// The view box of a pane's drawing, and its canvas size.
const paneView = (session, id) => session.page.evaluate((i) => {
    const canvas = document.querySelector(`#${i} .visual-canvas`);
    const drawing = canvas && canvas.querySelector('svg');
    return drawing ? { box: drawing.getAttribute('viewBox').split(' ').map(Number), cw: canvas.clientWidth, ch: canvas.clientHeight,
        rect: canvas.getBoundingClientRect().toJSON() } : null;
}, id);

function near(seen, expected, what) {
    check(seen.length === expected.length && seen.every((value, i) => Math.abs(value - expected[i]) < 1e-6),
        `${what}: expected ${JSON.stringify(expected)}`, seen);
}

// The view that fits aBox (x, y, w, h) into 92 % of a cw x ch pane, centred.
function fitted([x, y, w, h], cw, ch) {
    let width;
    let height;
    if (w / h > cw / ch) {
        width = w / 0.92;
        height = width * ch / cw;
    } else {
        height = h / 0.92;
        width = height * cw / ch;
    }
    return [x + w / 2 - width / 2, y + h / 2 - height / 2, width, height];
}

runPageTests('VcsDiff', [
    {
        name: 'ModeButtonsAndFirstModeByExtension',
        setup,
        html: repoPage({ get_text_diff: ok({ patch: '' }), get_visual_diff: ok({ success: true, fileIsNew: false, beforeSvg: '', afterSvg: '', changedItems: [] }) }),
        run: async (session) => {
            const table = [
                ['docs/readme.txt', ['Diff'], 'text', false],
                ['sheets/top.orvil_sch', ['Diff', 'Visual'], 'visual', true],
                ['board.orvil_pcb', ['Diff', 'Visual'], 'visual', true],
                ['board.orvil_pro', ['Diff', 'Settings'], 'settings', false],
                ['board.orvil_pcb.bak', ['Diff'], 'text', false],
                ['x.orvil_schx', ['Diff'], 'text', false]
            ];
            for (const [path, buttons, mode, editor] of table) {
                await open(session, path);
                same(await session.page.evaluate(() => [
                    Array.from(document.querySelectorAll('#diff-modes .mode-btn:not(.gone)')).map((b) => b.textContent),
                    State.currentDiffMode,
                    Array.from(document.querySelectorAll('#diff-modes .mode-btn.active')).map((b) => b.textContent),
                    ['text', 'visual', 'settings'].filter((m) => !document.getElementById(`diff-${m}-panel`).classList.contains('gone')),
                    !document.getElementById('open-editor-btn').classList.contains('gone')
                ]), [buttons, mode, [buttons[['text', 'visual', 'settings'].indexOf(mode) === 0 ? 0 : 1]], [mode], editor], path);
            }
            same((await sent(session, 'get_text_diff')).map((m) => m.filePath), table.map((row) => row[0]), 'the text diff is always loaded');
            same((await sent(session, 'get_visual_diff')).map((m) => [m.filePath, m.oldCommit, m.newCommit, m.skipBefore]),
                [['sheets/top.orvil_sch', 'HEAD', '', false], ['board.orvil_pcb', 'HEAD', '', false]], 'visual diffs');

            // Left and Right step through the visible modes, wrapping; one mode: the key is left alone.
            const key = (k) => session.page.evaluate((name) => {
                const event = new KeyboardEvent('keydown', { key: name, bubbles: true, cancelable: true });
                document.body.dispatchEvent(event);
                return [State.currentDiffMode, event.defaultPrevented];
            }, k);
            await open(session, 'board.orvil_pro');
            same([await key('ArrowRight'), await key('ArrowRight'), await key('ArrowLeft')],
                [['text', true], ['settings', true], ['text', true]], 'two modes');
            await open(session, 'notes.txt');
            same([await key('ArrowRight'), await key('ArrowLeft')], [['text', false], ['text', false]], 'one mode');
            await session.page.click('#mode-text');
            same(await session.page.evaluate(() => State.currentDiffMode), 'text', 'the button');
        }
    },
    {
        name: 'SpinnerOnlyAfter80Ms',
        setup,
        html: repoPage({}, ['get_text_diff']),
        run: async (session) => {
            const loading = () => texts(session, '#diff-text-panel .diff-loading');

            await open(session, 'a.txt');
            await tick(session, 79);
            same(await loading(), [], 'not yet');
            await tick(session, 1);
            same(await loading(), ['Loading diff…'], 'after 80 ms');
            await answer(session, 'get_text_diff', ok({ patch: '@@ -1 +1 @@\n-a\n+b\n' }));
            same(await loading(), [], 'replaced');
            same((await lineRows(session)).length, 3, 'the table');

            await open(session, 'b.txt');
            await tick(session, 50);
            await answer(session, 'get_text_diff', ok({ isBinary: true }));
            await tick(session, 100);
            same([await loading(), await texts(session, '#diff-text-panel')], [[], ['Binary file — no text diff available']],
                'a fast reply never shows it');

            // A reply for a file no longer shown is cached but not drawn.
            await open(session, 'c.txt');
            await open(session, 'd.txt');
            await answer(session, 'get_text_diff', ok({ patch: '@@ -0,0 +1 @@\n+d\n' }));
            await session.page.evaluate(() => {
                const requests = window.__posts.map((p) => JSON.parse(p.message)).filter((m) => m.action === 'get_text_diff');
                VcsApp.onResponse({ requestId: requests[requests.length - 2].requestId, success: true, payload: { isBinary: true } });
            });
            same(await lineRows(session), [['hunk', '@@ -0,0 +1 @@'], ['add', '', '1', '+', 'd']], 'd.txt stays, c.txt is not drawn');
            same(await session.page.evaluate(() => Caches.text.get('HEAD||c.txt')), { isBinary: true }, 'c.txt cached');
        }
    },
    {
        name: 'TextDiffOutcomes',
        setup,
        html: repoPage(),
        run: async (session) => {
            const table = [
                [ok({ isBinary: true, filePath: 'x' }), 'Binary file — no text diff available', 'italic'],
                [ok({ patch: '' }), 'No changes', 'normal'],
                [ok({}), 'No changes', 'normal'],
                [fail('diff: <bad> object'), 'Error: diff: <bad> object', 'normal']
            ];
            let index = 0;
            for (const [reply, text, style] of table) {
                await setAnswer(session, 'get_text_diff', reply);
                await open(session, `file${index++}.txt`);
                same(await session.page.evaluate(() => {
                    const shownElement = document.querySelector('#diff-text-panel > div');
                    return [shownElement.textContent, getComputedStyle(shownElement).fontStyle];
                }), [text, style], JSON.stringify(reply));
            }
            same(await session.page.evaluate(() => getComputedStyle(document.querySelector('#diff-text-panel .diff-error')).color),
                'rgb(244, 67, 54)', 'errors in red');
        }
    },
    {
        name: 'LineTableFromPatches',
        setup,
        html: repoPage(),
        run: async (session) => {
            const table = [
                ['an untracked file numbered from 1, no row after the final line break',
                    '--- /dev/null\n+++ b/new.txt\n@@ -0,0 +1,3 @@\n+a\n+b\n+\n',
                    [['hunk', '@@ -0,0 +1,3 @@'], ['add', '', '1', '+', 'a'], ['add', '', '2', '+', 'b'], ['add', '', '3', '+', '']]],
                ['headers skipped outside hunks; "--x" removed and "++x" added inside',
                    'diff --git a/f.txt b/f.txt\nindex 1234567..89abcde 100644\n--- a/f.txt\n+++ b/f.txt\n'
                    + '@@ -3,4 +3,4 @@ fn\n keep\n---x\n+++x\n same\n-old\n+new\n\\ No newline at end of file\n',
                    [['hunk', '@@ -3,4 +3,4 @@ fn'], ['ctx', '3', '3', ' ', 'keep'], ['del', '4', '', '−', '--x'],
                        ['add', '', '4', '+', '++x'], ['ctx', '5', '5', ' ', 'same'], ['del', '6', '', '−', 'old'],
                        ['add', '', '6', '+', 'new']]],
                ['two hunks, the last line without a break, an empty context line',
                    '@@ -1,2 +1,2 @@\n-a\n+b\n\n@@ -10 +10 @@\n-diff x\n+index y',
                    [['hunk', '@@ -1,2 +1,2 @@'], ['del', '1', '', '−', 'a'], ['add', '', '1', '+', 'b'], ['ctx', '2', '2', ' ', ''],
                        ['hunk', '@@ -10 +10 @@'], ['del', '10', '', '−', 'diff x'], ['add', '', '10', '+', 'index y']]],
                ['a header line that is no hunk header keeps the numbers',
                    '@@ -5 +7 @@\n x\n@@ junk @@\n y\n',
                    [['hunk', '@@ -5 +7 @@'], ['ctx', '5', '7', ' ', 'x'], ['hunk', '@@ junk @@'], ['ctx', '6', '8', ' ', 'y']]]
            ];
            let index = 0;
            for (const [what, patch, rows] of table) {
                await setAnswer(session, 'get_text_diff', ok({ patch }));
                await open(session, `patch${index++}.txt`);
                same(await lineRows(session), rows, what);
            }

            await setAnswer(session, 'get_text_diff', ok({ patch: table[1][1] }));
            await open(session, 'look.txt');
            const look = await session.page.evaluate(() => {
                const style = (selector) => getComputedStyle(document.querySelector(`#diff-text-panel ${selector}`));
                return [style('tr.add td.code').backgroundColor, style('tr.add td.ln').backgroundColor, style('tr.add .text').color,
                    style('tr.del td.code').backgroundColor, style('tr.del .text').color, style('tr.hunk td').fontStyle,
                    style('td.ln').width, style('td.ln').userSelect, style('td.code').userSelect, style('td.code').whiteSpace];
            });
            same(look, ['rgb(13, 42, 13)', 'rgb(26, 74, 26)', 'rgb(168, 216, 168)', 'rgb(42, 13, 13)', 'rgb(216, 168, 168)',
                'italic', '42px', 'none', 'text', 'pre'], 'the look');

            // Added and removed lines (text, sign and number) read at 4.5:1 or better in both themes.
            const contrasts = await session.page.evaluate(() => {
                const channels = (color) => color.match(/[\d.]+/g).slice(0, 3).map(Number);
                const luminance = (color) => {
                    const [r, g, b] = channels(color).map((c) => {
                        const v = c / 255;
                        return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
                    });
                    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
                };
                const ratio = (a, b) => {
                    const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
                    return (x + 0.05) / (y + 0.05);
                };
                const found = [];
                for (const theme of ['dark', 'light']) {
                    document.documentElement.classList.toggle('light', theme === 'light');
                    for (const row of ['add', 'del']) {
                        for (const [part, cell] of [['text', 'td.code'], ['sign', 'td.code'], ['ln', 'td.ln']]) {
                            const selector = part === 'ln' ? `tr.${row} td.ln` : `tr.${row} .${part}`;
                            const shown = document.querySelector(`#diff-text-panel ${selector}`);
                            const under = shown.closest(cell);
                            found.push([theme, row, part,
                                ratio(getComputedStyle(shown).color, getComputedStyle(under).backgroundColor) >= 4.5]);
                        }
                    }
                }
                document.documentElement.classList.remove('light');
                return found.filter((entry) => !entry[3]).map((entry) => entry.slice(0, 3).join(' '));
            });
            same(contrasts, [], 'lines below 4.5:1');
        }
    },
    {
        name: 'SettingsTableOfProjectFiles',
        setup,
        html: repoPage(),
        run: async (session) => {
            const head = ['', 'Key', 'Before', '', 'After'];
            const table = [
                ['unparsable', '{"a":1', '{}', [['', 'Could not parse as JSON']]],
                ['not an object', '[1]', '{}', [['', 'Could not parse as JSON']]],
                ['unchanged', '{"a":{"b":1}}', '{ "a": { "b": 1 } }', [['', 'No setting changes detected']]],
                ['a list change is one row', '{"net":{"classes":[1,2],"w":1}}', '{"net":{"classes":[1,3],"w":1}}',
                    [head, ['changed', 'net.classes', '[1,2]', '→', '[1,3]']]],
                ['an object turned number is one row', '{"a":{"b":1,"c":{"d":2}}}', '{"a":5}',
                    [head, ['changed', 'a', '{"b":1,"c":{"d":2}}', '→', '5']]],
                ['added, removed, null and text', '{"x":1,"n":null,"s":"t","o":{"k":true}}', '{"x":1,"s":"u","o":{"k":true,"m":[]},"y":false}',
                    [head, ['removed', 'n', 'null', '→', ''], ['changed', 's', 't', '→', 'u'], ['added', 'o.m', '', '→', '[]'],
                        ['added', 'y', '', '→', 'false']]],
                ['a new project file', '', '{"a":{"b":2}}', [head, ['added', 'a', '', '→', '{"b":2}']]],
                ['both empty', '', '', []]
            ];
            let index = 0;
            for (const [what, oldContent, newContent, rows] of table) {
                await setAnswer(session, 'get_text_diff', ok({ patch: '@@ -1 +1 @@\n-a\n+b\n', oldContent, newContent }));
                await open(session, `p${index++}.orvil_pro`);
                same(await settingsRows(session), rows, what);
            }

            await setAnswer(session, 'get_text_diff', ok({ patch: '', oldContent: table[5][1], newContent: table[5][2] }));
            await open(session, 'look.orvil_pro');
            same(await session.page.evaluate(() => {
                const style = (selector) => getComputedStyle(document.querySelector(`#settings-table ${selector}`));
                return [style('tr.added td').backgroundColor, style('tr.removed td').backgroundColor, style('tr.changed td').backgroundColor];
            }), ['rgb(13, 42, 13)', 'rgb(42, 13, 13)', 'rgb(26, 26, 46)'], 'row colours');

            // A binary project file has no table; a failed diff keeps the table it had.
            await setAnswer(session, 'get_text_diff', ok({ isBinary: true }));
            await open(session, 'bin.orvil_pro');
            same(await settingsRows(session), [], 'binary');
            await setAnswer(session, 'get_text_diff', ok({ patch: '', oldContent: '{"a":1}', newContent: '{"a":2}' }));
            await open(session, 'ok.orvil_pro');
            await setAnswer(session, 'get_text_diff', fail('gone'));
            await open(session, 'gone.orvil_pro');
            same(await texts(session, '#diff-text-panel'), ['Error: gone'], 'the failure');
            same(await settingsRows(session), [head, ['changed', 'a', '1', '→', '2']], 'kept after a failure');
        }
    },
    {
        name: 'VisualDiffCountsPanesAndPlaceholders',
        setup,
        html: repoPage({ get_text_diff: ok({ patch: '' }) }, ['get_visual_diff']),
        run: async (session) => {
            const panes = () => session.page.evaluate(() => ['visual-before', 'visual-sep', 'visual-after'].map((id) =>
                !document.getElementById(id).classList.contains('gone')));

            await open(session, 'sheets/top.orvil_sch');
            same(await panes(), [false, false, true], 'only the placeholder pane');
            same(await texts(session, '#visual-after .visual-placeholder > *'), ['SCH', 'Rendering visual diff…', 'Running orvil-cli export'],
                'the placeholder');
            same((await sent(session, 'get_visual_diff')).map((m) => Object.keys(m)),
                [['action', 'requestId', 'oldCommit', 'newCommit', 'filePath', 'skipBefore']], 'the request');

            // Switching modes while the drawings are made asks for them once.
            await session.page.click('#mode-text');
            await session.page.click('#mode-visual');
            same((await sent(session, 'get_visual_diff')).length, 1, 'one request');
            same(await texts(session, '#visual-after .visual-placeholder > *'), ['SCH', 'Rendering visual diff…', 'Running orvil-cli export'],
                'still waiting');

            await answer(session, 'get_visual_diff', ok({ success: true, fileIsNew: false, beforeSvg: SHEET_SVG, afterSvg: SHEET_SVG,
                changedItems: [item('added', 'u1'), item('modified', 'u2'), item('added', 'u3')], isSch: true }));
            same(await panes(), [true, true, true], 'both panes');
            same(await texts(session, '#visual-after .count-bar .count-badge'), ['+2 added', '~1 modified'], 'counts');
            same(await session.page.evaluate(() => [document.querySelectorAll('.visual-canvas svg').length,
                document.querySelectorAll('.visual-pane.fitting').length, State.visualDiffItems.length]), [2, 0, 3], 'drawings placed');

            // A new board: only "After", only an added count.
            await open(session, 'new.orvil_pcb');
            await answer(session, 'get_visual_diff', ok({ success: true, fileIsNew: true, beforeSvg: '', afterSvg: BOARD_SVG,
                changedItems: [item('added', 'a')] }));
            same(await panes(), [false, false, true], 'only after');
            same(await texts(session, '#visual-after .count-badge'), ['+1 added'], 'added only');
            same(await texts(session, '#visual-after .pane-label'), ['After'], 'the label');

            // Drawings that could not be exported; no counts, no bar.
            await open(session, 'old.orvil_pcb');
            await answer(session, 'get_visual_diff', ok({ success: true, fileIsNew: false, beforeSvg: '', afterSvg: '', changedItems: [] }));
            same(await texts(session, '#visual-before .visual-placeholder > *'), ['PCB', 'old.orvil_pcb', 'SVG export unavailable', 'orvil-cli not found'],
                'before unavailable');
            same(await texts(session, '#visual-after .visual-placeholder > *'), ['PCB', 'old.orvil_pcb', 'SVG export unavailable', 'orvil-cli not found'],
                'after unavailable');
            same(await texts(session, '.count-bar'), [], 'no bar');

            // A failed diff: the message in both panes, or "Unknown error".
            await open(session, 'f.orvil_pcb');
            await answer(session, 'get_visual_diff', { success: false, payload: { success: false, error: 'Renderer: <bad> text' } });
            same(await texts(session, '.visual-placeholder .message'), ['Renderer: <bad> text', 'Renderer: <bad> text'], 'the renderer error');
            same(await panes(), [true, true, true], 'both panes');
            await open(session, 'g.orvil_pcb');
            await answer(session, 'get_visual_diff', { success: false, payload: { success: false } });
            same(await texts(session, '.visual-placeholder .message'), ['Unknown error', 'Unknown error'], 'no message');

            // Replies are cached per version pair and path.
            await open(session, 'sheets/top.orvil_sch');
            same((await sent(session, 'get_visual_diff')).length, 5, 'no new request');
            same(await texts(session, '#visual-after .count-badge'), ['+2 added', '~1 modified'], 'from the cache');
        }
    },
    {
        // The request handler's own reply on a changed schematic where no exporter is installed.
        name: 'VisualDiffWithoutTheExporterSaysSo',
        setup,
        html: vcsPage({ answers: answersOf('visual') }),
        run: async (session) => {
            await open(session, 'amp.orvil_sch');
            const unavailable = ['SCH', 'amp.orvil_sch', 'SVG export unavailable', 'orvil-cli not found'];
            same(await texts(session, '#visual-before .visual-placeholder > *'), unavailable, 'before');
            same(await texts(session, '#visual-after .visual-placeholder > *'), unavailable, 'after');
            same(await session.page.evaluate(() => document.querySelectorAll('.visual-pane svg, .visual-canvas').length), 0,
                'no picture');
            same(await texts(session, '#visual-after .count-badge'), ['+1 added'], 'the change is still counted');
        }
    },
    {
        name: 'VisualDiffTimesOutAfter60Seconds',
        setup,
        html: repoPage({ get_text_diff: ok({ patch: '' }) }, ['get_visual_diff']),
        run: async (session) => {
            await open(session, 'top.orvil_sch');
            await tick(session, 59999);
            same(await texts(session, '.visual-placeholder .message'), [], 'still waiting');
            await tick(session, 1);
            same(await texts(session, '.visual-placeholder .message'), ['Request timed out: get_visual_diff', 'Request timed out: get_visual_diff'],
                'both panes');
            same(await texts(session, '.visual-placeholder .warning'), ['⚠', '⚠'], 'warning signs');
        }
    },
    {
        name: 'FitZoomPanAndDoubleClick',
        setup,
        html: repoPage({ get_text_diff: ok({ patch: '' }), get_visual_diff: ok({ success: true, fileIsNew: true, beforeSvg: '', afterSvg: BOARD_SVG, changedItems: [] }) }),
        run: async (session) => {
            await open(session, 'board.orvil_pcb');
            const first = await paneView(session, 'visual-after');
            check(first.cw > 0 && first.ch > 0, 'a laid-out pane', first);
            near(first.box, fitted([0, 0, 100, 50], first.cw, first.ch), 'the board fills 92 %');

            // A wheel step away from the user zooms in by 1.15 about the pointer.
            const mx = 40;
            const my = 30;
            await session.page.mouse.move(first.rect.x + mx, first.rect.y + my);
            await session.page.mouse.wheel(0, -100);
            const [vx, vy, w, h] = first.box;
            const zoomedWidth = w / 1.15;
            const zoomedHeight = h / 1.15;
            const pointX = vx + mx / first.cw * w;
            const pointY = vy + my / first.ch * h;
            const zoomed = [pointX - mx / first.cw * zoomedWidth, pointY - my / first.ch * zoomedHeight, zoomedWidth, zoomedHeight];
            near((await paneView(session, 'visual-after')).box, zoomed, 'zoomed in');
            check(await session.page.evaluate(() => window.scrollY === 0 && document.getElementById('diff-visual-panel').scrollTop === 0),
                'the page does not scroll');
            await session.page.mouse.wheel(0, 100);
            near((await paneView(session, 'visual-after')).box, first.box, 'and out again');

            // Dragging moves the view by the pointer's travel in drawing units.
            await session.page.mouse.down();
            await session.page.mouse.move(first.rect.x + mx + 20, first.rect.y + my - 10, { steps: 3 });
            check(await session.page.evaluate(() => document.getElementById('visual-after').classList.contains('grabbing')), 'grabbing');
            await session.page.mouse.up();
            near((await paneView(session, 'visual-after')).box,
                [vx - 20 * w / first.cw, vy + 10 * h / first.ch, w, h], 'panned');

            await session.page.mouse.wheel(0, -100);
            await session.page.mouse.wheel(0, -100);
            await session.page.mouse.dblclick(first.rect.x + 10, first.rect.y + 10);
            near((await paneView(session, 'visual-after')).box, first.box, 'double-click restores the first view');
        }
    },
    {
        name: 'SchematicsAreCroppedOnceAndRemembered',
        setup,
        html: repoPage({ get_text_diff: ok({ patch: '' }), get_visual_diff: ok({ success: true, fileIsNew: false, beforeSvg: SHEET_SVG, afterSvg: SHEET_SVG, changedItems: [] }) }),
        run: async (session) => {
            await open(session, 'top.orvil_sch');
            const view = await paneView(session, 'visual-before');
            // The content box 100,200 300x100 grown by 5 % of 300 on every side.
            near(view.box, fitted([85, 185, 330, 130], view.cw, view.ch), 'cropped and fitted');
            same(await session.page.evaluate(() => Caches.visual.get('HEAD||top.orvil_sch').viewBoxes),
                { before: { x: 85, y: 185, width: 330, height: 130 }, after: { x: 85, y: 185, width: 330, height: 130 } }, 'remembered');

            // Later displays take the remembered boxes without measuring.
            await session.page.evaluate(() => {
                Caches.visual.get('HEAD||top.orvil_sch').viewBoxes.after = { x: 0, y: 0, width: 50, height: 50 };
                Diff.cropBox = () => { throw new Error('measured again'); };
            });
            await open(session, 'notes.txt');
            await open(session, 'top.orvil_sch');
            const again = await paneView(session, 'visual-after');
            near(again.box, fitted([0, 0, 50, 50], again.cw, again.ch), 'the remembered box');
            same((await sent(session, 'get_visual_diff')).length, 1, 'one request');
        }
    },
    {
        name: 'DrawingsLoseScriptsHandlersLinksAndTitles',
        setup,
        html: repoPage({ get_text_diff: ok({ patch: '' }) }, ['get_visual_diff']),
        run: async (session) => {
            const hostile = svg('0 0 100 100', '<title>tip</title><script>window.__ran = 1</script>'
                + '<foreignObject><div xmlns="http://www.w3.org/1999/xhtml"><img src="x" onerror="window.__ran = 2"/></div></foreignObject>'
                + '<rect id="r" width="10" height="10" onclick="window.__ran = 3" onmouseover="window.__ran = 4"><title>r</title></rect>'
                + '<a href="javascript:window.__ran = 5"><text y="20">t</text></a><a xlink:href=" JaVaScRiPt:window.__ran = 6"><text>u</text></a>'
                + '<image href="http://outside.invalid/x.png" width="5" height="5"/><use href="#r"/>'
                + '<set attributeName="href" to="javascript:window.__ran = 7"/><animate attributeName="onclick" to="x"/>'
                + '<g><SCRIPT>window.__ran = 8</SCRIPT></g>');

            await open(session, 'evil.orvil_pcb');
            await answer(session, 'get_visual_diff', ok({ success: true, fileIsNew: false, beforeSvg: hostile, afterSvg: hostile, changedItems: [] }));
            await tick(session, 100);
            await session.page.click('#visual-after .visual-canvas', { position: { x: 5, y: 5 } });
            const seen = await session.page.evaluate(() => {
                const canvas = document.querySelector('#visual-after .visual-canvas');
                const all = Array.from(canvas.querySelectorAll('*'));
                return {
                    ran: window.__ran === undefined,
                    elements: all.map((e) => e.localName),
                    handlers: all.filter((e) => Array.from(e.attributes).some((a) => a.name.startsWith('on'))).length,
                    links: all.map((e) => e.getAttribute('href') || e.getAttribute('xlink:href')).filter((v) => v !== null)
                };
            });
            same(seen, { ran: true, elements: ['svg', 'rect', 'a', 'text', 'a', 'text', 'image', 'use', 'g'], handlers: 0, links: ['#r'] },
                'cleaned');
            check(await shown(session, 'visual-before'), 'both panes');
            same(await toasts(session), [], 'no toast');
        }
    },
    {
        name: 'OpenInEditorSendsTheContextAndItems',
        setup,
        html: repoPage({ get_text_diff: ok({ patch: '' }), get_visual_diff: ok({ success: true, fileIsNew: false, beforeSvg: '', afterSvg: '', changedItems: [item('deleted', 'd1')] }) },
            ['open_in_editor']),
        run: async (session) => {
            const button = () => session.page.evaluate(() => {
                const b = document.getElementById('open-editor-btn');
                return [b.disabled, b.textContent, !!b.querySelector('.spinner'), b.getAttribute('data-tooltip')];
            });

            await open(session, 'top.orvil_sch');
            same(await button(), [false, 'Open in Editor', false, 'Open in editor with change highlights'], 'ready');
            await session.page.click('#open-editor-btn');
            same(await button(), [true, '', true, 'Open in editor with change highlights'], 'busy');
            same((await sent(session, 'open_in_editor')).map(({ requestId, ...rest }) => rest),
                [{ action: 'open_in_editor', filePath: 'top.orvil_sch', oldCommit: 'HEAD', newCommit: '', changedItems: [item('deleted', 'd1')] }],
                'the request');
            await answer(session, 'open_in_editor', ok());
            same([await toasts(session), await button()], [['Opened in editor'], [false, 'Open in Editor', false, 'Open in editor with change highlights']],
                'done');

            await session.page.click('#open-editor-btn');
            await answer(session, 'open_in_editor', fail('Failed to open diff viewer'));
            same([(await toasts(session))[0], (await button())[0]], ['Open in editor failed: Failed to open diff viewer', false], 'failure');
        }
    }
], { handlers: ['vcs'] });
