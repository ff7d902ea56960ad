// The chat page's input box, controls, history list, panels, overlays, toasts and keys in headless
// Chromium, and every message the page posts with its gesture.
// Usage: node chat_input_test.js <write_chat_page program>
'use strict';

const { runPageTests } = require('../../../support/web/page_harness');
const { pageText, postsOf, check, same, ready, call, waitForPost, postsAfter, text, visible, PNG_BASE64 } =
    require('./chat_page_support');

const page = () => pageText();
const click = (session, selector) => session.page.locator(selector).first().click();
const press = (session, selector) => session.page.locator(selector).first().dispatchEvent('mousedown', { button: 0 });
const values = (session, selector) => session.page.evaluate(
    (s) => Array.from(document.querySelectorAll(s)).map((e) => e.textContent), selector);

// Drops files on the editor box; aFiles are [name, type, size].
function dropFiles(session, files) {
    return session.page.evaluate((list) => {
        const transfer = new DataTransfer();
        for (const [name, type, size] of list)
            transfer.items.add(new File([new Uint8Array(size)], name, { type }));
        const box = document.getElementById('editor-container');
        box.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
        const highlighted = box.classList.contains('drag-over');
        box.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
        return highlighted && !box.classList.contains('drag-over');
    }, files);
}

// A local ISO time without zone, aAgoMs before now, as the history store writes it.
const localIso = (agoMs) => `(function(){var d=new Date(Date.now()-${agoMs});function p(n){return String(n).padStart(2,'0');}`
    + "return d.getFullYear()+'-'+p(d.getMonth()+1)+'-'+p(d.getDate())+'T'+p(d.getHours())+':'+p(d.getMinutes())+':'+p(d.getSeconds());})()";

const HISTORY = "App.TopBar.setHistoryList([{\"id\":\"c1\",\"timestamp\":\"\",\"title\":\"Power supply\"},"
    + "{\"id\":\"c2\",\"timestamp\":\"\",\"title\":\"\"},{\"id\":\"c3\",\"timestamp\":\"\",\"title\":\"Amplifier\"}]);";

runPageTests('ChatInput', [
    {
        name: 'EveryActionIsPostedByItsGesture',
        html: page,
        run: async (session) => {
            await ready(session);
            await call(session, "App.Chat.appendMessage('<a id=\"th\" href=\"toggle:thinking:4\"><span class=\"toggle-chevron\"></span>t</a>"
                + "<div data-toggle-type=\"thinking\" data-toggle-index=\"4\" style=\"display:none;\">x</div>"
                + "<a id=\"tr\" href=\"toggle:toolresult:5\">r</a><div data-toggle-type=\"toolresult\" data-toggle-index=\"5\" style=\"display:block;\">y</div>');");
            // [gesture, set-up script, expected message]
            const table = [
                [async () => { await session.page.keyboard.type('hi'); await session.page.keyboard.press('Enter'); },
                 "App.Input.clear();App.Input.addAttachment('QUJD','application/pdf','a.pdf');App.Input.focus();",
                 { action: 'submit', text: 'hi', attachments: [{ base64: 'QUJD', media_type: 'application/pdf', filename: 'a.pdf' }] }],
                [() => click(session, '#action-btn'), "App.Input.clear();App.Input.setText('by button');App.Controls.setActionButton('Send', true);",
                 { action: 'submit', text: 'by button', attachments: [] }],
                [() => session.page.keyboard.type('x'), "App.Input.clear();App.Input.focus();", { action: 'text_changed', text: 'x' }],
                [() => session.page.keyboard.press('ArrowUp'), "App.Input.clear();App.Input.setQueueCount(1);App.Input.focus();",
                 { action: 'edit_queued' }],
                [() => click(session, '#attach-btn'), 'App.Input.setQueueCount(0);', { action: 'attach_click' }],
                [() => click(session, '#action-btn'), "App.Controls.setActionButton('Stop', true);", { action: 'stop_click' }],
                [() => session.page.keyboard.press('Escape'), "App.Controls.setActionButton('Send', true);", { action: 'stop_click' }],
                [() => click(session, '#new-chat-btn'), '', { action: 'new_chat' }],
                [() => session.page.keyboard.press('Control+n'), '', { action: 'new_chat' }],
                [() => press(session, '#history-btn'), '', { action: 'history_open' }],
                [() => click(session, '.history-item[data-id="c3"] .history-title'), HISTORY,
                 { action: 'history_select', conversation_id: 'c3' }],
                [async () => { await click(session, '.history-item[data-id="c1"] .history-delete');
                               await click(session, '.history-item[data-id="c1"] .history-delete'); },
                 'App.TopBar.showHistory(true);', { action: 'history_delete', conversation_id: 'c1' }],
                [async () => { await click(session, '#mode-trigger'); await click(session, '#mode-menu [data-value="plan"]'); },
                 'App.TopBar.showHistory(false);', { action: 'plan_toggle' }],
                [() => click(session, '#plan-approval'), 'App.Chat.showPlanApproval();', { action: 'plan_approve' }],
                [async () => { await click(session, '#auto-trigger'); await click(session, '#auto-menu [data-value="full"]'); },
                 'App.Chat.removePlanApproval();', { action: 'auto_approve_toggle' }],
                [async () => { await click(session, '#model-trigger'); await click(session, '#model-menu [data-model="B"]'); },
                 'App.Controls.setModelList({"models":["A","B"],"selected":"A"});', { action: 'model_change', model: 'B' }],
                [() => click(session, '#selection-pill'), "App.Controls.setSelectionPill('@{U1}', true);",
                 { action: 'selection_pill_click' }],
                [() => click(session, '#pc-accept-all'), 'App.PendingChanges.update({"has_pcb":true,"sheets":["/a"]});',
                 { action: 'pending_changes_accept_all' }],
                [() => click(session, '#pc-reject-all'), '', { action: 'pending_changes_reject_all' }],
                [() => click(session, '.pc-row:first-child .pc-accept'), 'App.PendingChanges.update({"has_pcb":true,"sheets":["/a"]});',
                 { action: 'pending_changes_accept_sheet', path: '/a', is_pcb: false }],
                [() => click(session, '.pc-row:last-child .pc-reject'), '',
                 { action: 'pending_changes_reject_sheet', path: 'PCB', is_pcb: true }],
                [() => click(session, '#sign-in-btn'), 'App.Auth.setState(false);', { action: 'sign_in_click' }],
                [() => click(session, '#cc-promo-accept'), 'App.Auth.setState(true);App.CcPromo.show();', { action: 'cc_promo_accept' }],
                [() => click(session, '#cc-promo-dismiss'), 'App.CcPromo.show();', { action: 'cc_promo_dismiss' }],
                [() => click(session, '#th'), '', { action: 'thinking_toggled', index: 4, expanded: true }],
                [() => click(session, '#tr'), '', { action: 'toolresult_toggled', index: 5, expanded: false }],
                [() => click(session, '.attachment-thumb'), `App.Input.clear();App.Input.addAttachment('${PNG_BASE64}','image/png','');`,
                 { action: 'preview_image', base64: PNG_BASE64, media_type: 'image/png' }],
                [() => click(session, '.attachment-chip'), "App.Input.clear();App.Input.addAttachment('JVBERg==','application/pdf','s.pdf');",
                 { action: 'preview_file', base64: 'JVBERg==', media_type: 'application/pdf', filename: 's.pdf' }]
            ];
            for (const [gesture, setUp, expected] of table) {
                if (setUp)
                    await call(session, setUp);
                await session.clearPosts();
                await gesture();
                const message = await waitForPost(session, expected.action);
                same(message, expected, expected.action);
                same(Object.keys(message)[0], 'action', 'the action first');
            }
        }
    },
    {
        name: 'EnterSendsShiftEnterBreaksTheLine',
        html: page,
        run: async (session) => {
            await ready(session);
            await session.page.keyboard.type('a');
            await session.page.keyboard.press('Shift+Enter');
            await session.page.keyboard.type('b');
            same(postsOf(await session.posts(), 'submit'), [], 'no submit on Shift+Enter');
            await session.page.keyboard.press('Enter');
            same((await waitForPost(session, 'submit')).text, 'a\nb', 'the text with its line break');
            same(await session.page.inputValue('#input-textarea'), 'a\nb', 'the page leaves clearing to the program');
            same(postsOf(await session.posts(), 'text_changed').map((m) => m.text), ['a', 'a\n', 'a\nb'], 'text_changed');

            // While an input method composes, Enter does not send.
            await session.clearPosts();
            await session.page.evaluate(() => document.getElementById('input-textarea').dispatchEvent(
                new KeyboardEvent('keydown', { key: 'Enter', isComposing: true, bubbles: true, cancelable: true })));
            same(postsOf(await postsAfter(session, 50), 'submit'), [], 'composing');

            // The text area grows between 45 and 200 pixels.
            const heights = [];
            for (const lines of [1, 4, 40]) {
                await call(session, `App.Input.setText('${Array(lines).fill('line').join('\\n')}');`);
                heights.push(await session.page.evaluate(() => document.getElementById('input-textarea').offsetHeight));
            }
            check(heights[0] === 45 && heights[1] > 45 && heights[1] < 200 && heights[2] === 200, 'grows', heights);
        }
    },
    {
        name: 'ArrowsBrowseTheSentTexts',
        html: page,
        run: async (session) => {
            await ready(session);
            const keys = session.page.keyboard;
            for (const sent of ['first', 'second', 'second', '   ']) {
                await call(session, `App.Input.setText('${sent}');`);
                await keys.press('Enter');
                await call(session, 'App.Input.clear();');
            }
            await keys.type('draft');
            // [key, text afterwards, caret afterwards]
            const steps = [
                ['ArrowUp', 'draft', 0],        // the caret moves to the start first
                ['ArrowUp', 'second', 0],
                ['ArrowUp', 'first', 0],
                ['ArrowUp', 'first', 0],        // stops at the oldest
                ['ArrowDown', 'first', 5],       // the caret moves to the end first
                ['ArrowDown', 'second', 6],
                ['ArrowDown', 'draft', 5],
                ['ArrowDown', 'draft', 5]
            ];
            for (const [key, expected, caret] of steps) {
                await keys.press(key);
                await session.page.waitForTimeout(30);
                same(await session.page.evaluate(() => [document.getElementById('input-textarea').value,
                    document.getElementById('input-textarea').selectionStart]), [expected, caret], key);
            }

            // With messages queued, arrow up in an empty input asks for them instead.
            await call(session, 'App.Input.clear();App.Input.setQueueCount(2);');
            await session.clearPosts();
            await keys.press('ArrowUp');
            await session.page.waitForTimeout(30);
            same(postsOf(await session.posts(), 'edit_queued').length, 1, 'edit_queued');
            same(await session.page.inputValue('#input-textarea'), '', 'no browsing');

            // The new-chat button forgets the sent texts; Ctrl+N does not.
            await call(session, 'App.Input.setQueueCount(0);');
            await session.page.keyboard.press('Control+n');
            await call(session, 'App.Input.focus();');
            await keys.press('ArrowUp');
            await session.page.waitForTimeout(30);
            same(await session.page.inputValue('#input-textarea'), 'second', 'kept after Ctrl+N');
            await call(session, 'App.Input.clear();');
            await click(session, '#new-chat-btn');
            await call(session, 'App.Input.focus();');
            await keys.press('ArrowUp');
            await session.page.waitForTimeout(30);
            same(await session.page.inputValue('#input-textarea'), '', 'forgotten after the new-chat button');
        }
    },
    {
        name: 'SelectionTagsAreDeletedWhole',
        html: page,
        run: async (session) => {
            await ready(session);
            // [text, caret, key, text afterwards, caret afterwards]
            const table = [
                ['see @{U1 pin 3} now', 15, 'Backspace', 'see  now', 4],
                ['see @{U1 pin 3} now', 4, 'Delete', 'see  now', 4],
                ['@{a}', 4, 'Backspace', '', 0],
                ['x @{a}b} y', 8, 'Backspace', 'x @{a}b y', 7],   // another closing brace inside: one character
                ['x @{open', 8, 'Backspace', 'x @{ope', 7],
                ['x @{open', 2, 'Delete', 'x {open', 2]         // no closing brace: one character
            ];
            for (const [before, caret, key, after, caretAfter] of table) {
                await session.page.evaluate(([t, c]) => {
                    const area = document.getElementById('input-textarea');
                    area.value = t;
                    area.focus();
                    area.setSelectionRange(c, c);
                }, [before, caret]);
                await session.clearPosts();
                await session.page.keyboard.press(key);
                same(await session.page.evaluate(() => [document.getElementById('input-textarea').value,
                    document.getElementById('input-textarea').selectionStart]), [after, caretAfter], `${key} in ${before}`);
                same(postsOf(await session.posts(), 'text_changed').map((m) => m.text), [after], `text_changed for ${before}`);
            }
        }
    },
    {
        name: 'PasteAndDropAddAttachmentsWithinLimits',
        html: page,
        // A 32 MB file crosses the page and the recorder: slow on a busy machine.
        timeoutMs: 90000,
        run: async (session) => {
            await ready(session);
            const pasted = await session.page.evaluate((base64) => {
                const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
                const outcome = [];
                for (const type of ['image/png', 'image/bmp']) {
                    const transfer = new DataTransfer();
                    transfer.items.add(new File([bytes], 'clip', { type }));
                    const event = new ClipboardEvent('paste', { clipboardData: transfer, bubbles: true, cancelable: true });
                    document.getElementById('input-textarea').dispatchEvent(event);
                    outcome.push(event.defaultPrevented);
                }
                return outcome;
            }, PNG_BASE64);
            same(pasted, [true, false], 'a PNG is taken, a BMP left to the browser');
            await session.waitForValue(() => document.querySelectorAll('.attachment-thumb').length === 1, null, 'the pasted image');

            check(await dropFiles(session, [['board.png', 'image/png', 100], ['notes.txt', 'text/plain', 10],
                ['big.pdf', 'application/pdf', 40 * 1024 * 1024], ['ok.pdf', 'application/pdf', 32 * 1024 * 1024],
                ['run.sh', '', 3]]), 'highlighted while dragging');
            await session.waitForValue(() => document.querySelectorAll('#attachment-bar > *').length === 3, null, 'dropped files');
            same(await values(session, '.toast .toast-text'),
                ['Unsupported file type: notes.txt, run.sh', 'File too large (max 32 MB): big.pdf'], 'toasts');
            same(await session.page.evaluate(() => Array.from(document.querySelectorAll('.toast'))
                .map((t) => t.classList.contains('toast-error') && t.querySelector('.toast-icon').textContent)), ['✗', '✗'], 'error style');

            await session.page.keyboard.press('Enter');
            const submitted = (await waitForPost(session, 'submit')).attachments;
            same(submitted.map((a) => [a.filename, a.media_type]),
                [['pasted_image.png', 'image/png'], ['board.png', 'image/png'], ['ok.pdf', 'application/pdf']], 'attachments');
            same(submitted[0].base64, PNG_BASE64, 'the pasted bytes');
            same(submitted[2].base64.length, Math.ceil(32 * 1024 * 1024 / 3) * 4, 'the whole 32 MB file');
        }
    },
    {
        name: 'AttachmentChipsAndThumbnails',
        html: page,
        run: async (session) => {
            await ready(session);
            check(!(await visible(session, 'attachment-bar')), 'the bar hidden while empty');
            await call(session, `App.Input.addAttachment('${PNG_BASE64}', 'image/png', '');App.Input.addAttachment('JVBERg==', 'application/pdf', '<b>spec</b>.pdf');`);
            same(await session.page.evaluate(() => Array.from(document.querySelectorAll('#attachment-bar > *')).map((e) => [
                e.dataset.attachmentId, e.className, e.querySelector('img') ? e.querySelector('img').src.slice(0, 22) : e.textContent])),
            [['att_1', 'attachment-thumb', 'data:image/png;base64,'], ['att_2', 'attachment-chip', '📄<b>spec</b>.pdf×']],
                'a thumbnail and a chip');
            check(await visible(session, 'attachment-bar'), 'the bar shown');

            await click(session, '.attachment-thumb .attachment-remove');
            same(postsOf(await session.posts(), 'preview_image'), [], 'removing is no preview');
            await call(session, "App.Input.addAttachment('QQ==', 'image/gif', 'g.gif');App.Input.focus();");
            await session.page.keyboard.press('Enter');
            same((await waitForPost(session, 'submit')).attachments.map((a) => a.filename), ['<b>spec</b>.pdf', 'g.gif'], 'left');
            await call(session, 'App.Input.clear();');
            same([await session.page.inputValue('#input-textarea'), await visible(session, 'attachment-bar')], ['', false], 'cleared');
            await call(session, "App.Input.addAttachment('QQ==', 'image/gif', 'h.gif');");
            same(await session.page.evaluate(() => document.querySelector('#attachment-bar > *').dataset.attachmentId), 'att_4',
                'ids keep counting');
        }
    },
    {
        name: 'InputCallsHaveTheirEffect',
        html: page,
        run: async (session) => {
            await ready(session);
            // [script, text afterwards, caret afterwards]
            const table = [
                ["App.Input.appendText('@{U1}');", '@{U1} ', 6],
                ["App.Input.appendText('@{R2}');", '@{U1}  @{R2} ', 13],
                ["App.Input.setText('it\\'s \\\"x\\\"\\n<\\/b>');", 'it\'s "x"\n</b>', 13],
                ["App.Input.prependText('first');", 'first\nit\'s "x"\n</b>', 0],
                ['App.Input.clear();', '', 0],
                ["App.Input.prependText('only');", 'only', 0]
            ];
            for (const [script, expected, caret] of table) {
                await call(session, script);
                same(await session.page.evaluate(() => [document.getElementById('input-textarea').value,
                    document.getElementById('input-textarea').selectionStart]), [expected, caret], script);
            }
            await session.page.locator('#search-input').focus();
            await call(session, 'App.Input.focus();');
            same(await session.page.evaluate(() => document.activeElement.id), 'input-textarea', 'focus');
        }
    },
    {
        name: 'ControlsFollowTheProgram',
        html: page,
        run: async (session) => {
            await ready(session);
            // [script, page expression, expected]
            const state = "[document.getElementById('mode-label').textContent, document.getElementById('auto-label').textContent,"
                + " document.getElementById('auto-trigger').classList.contains('auto-active'),"
                + " Array.from(document.querySelectorAll('#mode-menu .selected, #auto-menu .selected')).map(e => e.dataset.value).join()]";
            const button = "[document.getElementById('action-btn').title, document.getElementById('action-btn').disabled,"
                + " !!document.querySelector('#action-btn rect')]";
            const table = [
                ['', state, ['Agent', 'Supervised', false, 'agent,supervised']],
                ['App.Controls.setPlanMode(true);App.Controls.setAutoApprove(true);', state, ['Plan', 'Full Auto', true, 'plan,full']],
                ['App.Controls.setPlanMode(false);App.Controls.setAutoApprove(false);', state, ['Agent', 'Supervised', false, 'agent,supervised']],
                ["App.Controls.setActionButton('Stop', false);", button, ['Stop', true, true]],
                ["App.Controls.setActionButton('Stop', true);", button, ['Stop', false, true]],
                ["App.Controls.setActionButton('Send', true);", button, ['Send', false, false]],
                ["App.Controls.setActionButton('Sending', false);", button, ['Send', true, false]],
                ["App.Controls.setSelectionPill('<i>U1</i>', true);",
                 "[document.getElementById('selection-pill').textContent, document.getElementById('selection-pill').title,"
                 + " document.getElementById('selection-pill-row').classList.contains('visible')]",
                 ['<i>U1</i>', 'Selected context — click to include in message', true]],
                ["App.Controls.setSelectionPill('', false);", "document.getElementById('selection-pill-row').classList.contains('visible')", false]
            ];
            for (const [script, expression, expected] of table) {
                await call(session, script);
                same(await session.page.evaluate(expression), expected, script || 'initial');
            }

            // Choosing the current item posts nothing; the labels wait for the program.
            await click(session, '#mode-trigger');
            await click(session, '#mode-menu [data-value="agent"]');
            await click(session, '#auto-trigger');
            await click(session, '#auto-menu [data-value="full"]');
            same(postsOf(await session.posts(), 'plan_toggle').length + postsOf(await session.posts(), 'auto_approve_toggle').length,
                1, 'one toggle posted');
            same(await text(session, '#auto-label'), 'Supervised', 'the label waits for the program');
        }
    },
    {
        name: 'TheModelMenu',
        html: page,
        run: async (session) => {
            await ready(session);
            await click(session, '#model-trigger');
            same(await values(session, '#model-menu > *'), ['Loading models…'], 'no names yet');
            await session.page.mouse.click(400, 100);
            check(!(await visible(session, 'model-menu')), 'a click outside closes the menu');

            await call(session, 'App.Controls.setModelList({"models":["Claude Code (Opus)","Claude 4.8 Opus","claude code (sonnet)","<b>Local</b>"],"selected":"Claude 4.8 Opus"});');
            same(await text(session, '#model-label'), 'Claude 4.8 Opus', 'the selected name');
            await click(session, '#model-trigger');
            same(await session.page.evaluate(() => Array.from(document.querySelectorAll('#model-menu .menu-item')).map((item) =>
                item.textContent.replace('✓', '') + (item.classList.contains('selected') ? '*' : '') + (item.querySelector('svg') ? '+icon' : ''))),
            ['Claude 4.8 Opus*+icon', '<b>Local</b>+icon', 'Claude Code (Opus)+icon', 'claude code (sonnet)+icon'], 'menu order');

            await session.clearPosts();
            await click(session, '#model-menu [data-model="Claude Code (Opus)"]');
            same([await text(session, '#model-label'), await visible(session, 'model-menu')], ['Claude Code (Opus)', false],
                'shown at once, menu closed');
            same(await waitForPost(session, 'model_change'), { action: 'model_change', model: 'Claude Code (Opus)' }, 'posted');

            await call(session, 'App.CcPromo.glowModelDropdown();');
            check(await session.page.evaluate(() => document.getElementById('model-trigger').classList.contains('glow')), 'glowing');
            await session.waitForValue(() => !document.getElementById('model-trigger').classList.contains('glow'), null,
                'the glow ends after 4500 ms', 6000);
        }
    },
    {
        name: 'EscapeClosesWhatIsOpenBeforeItStops',
        html: page,
        run: async (session) => {
            await ready(session);
            // [what opens, element that must close]
            const table = [
                [() => click(session, '#model-trigger'), 'model-menu'],
                [() => click(session, '#mode-trigger'), 'mode-menu'],
                [() => press(session, '#history-btn'), 'history-dropdown'],
                [() => session.page.keyboard.press('Control+f'), 'search-bar']
            ];
            for (const [open, id] of table) {
                await open();
                check(await visible(session, id), `${id} open`);
                await session.clearPosts();
                await session.page.keyboard.press('Escape');
                check(!(await visible(session, id)), `${id} closed`);
                same(postsOf(await postsAfter(session, 50), 'stop_click'), [], `no stop_click with ${id} open`);
            }
            await session.page.keyboard.press('Escape');
            same(postsOf(await session.posts(), 'stop_click').length, 1, 'stop_click with nothing open');

            await session.page.locator('#search-input').focus();
            await session.page.keyboard.press('Control+l');
            same(await session.page.evaluate(() => document.activeElement.id), 'input-textarea', 'Ctrl+L');
        }
    },
    {
        name: 'HistoryListAgesSearchAndActiveEntry',
        html: page,
        run: async (session) => {
            await ready(session);
            await call(session, "App.TopBar.setTitle('');");
            same([await text(session, '#chat-title'), await session.page.getAttribute('#chat-title', 'title')], ['New Chat', 'New Chat'], 'empty title');
            await call(session, "App.TopBar.setTitle('Power <supply>');");
            same(await text(session, '#chat-title'), 'Power <supply>', 'title as text');

            await press(session, '#history-btn');
            same(await values(session, '#history-list > *'), ['Loading chats...'], 'no entries yet');
            check(await session.page.evaluate(() => !!document.querySelector('#history-list .spinner')
                && document.activeElement.id === 'history-search'), 'spinner and focused search');

            const eightDays = 8 * 86400000;
            await call(session, `App.TopBar.setActiveChat('c3');App.TopBar.setHistoryList([`
                + `{"id":"c1","title":"Power supply","timestamp":${localIso(10000)}},`
                + `{"id":"c2","title":"","timestamp":${localIso(90000)}},`
                + `{"id":"c3","title":"<img src=x>Amplifier","timestamp":${localIso(2 * 3600000 + 1000)}},`
                + `{"id":"c4","title":"Filters","timestamp":${localIso(3 * 86400000 + 1000)}},`
                + `{"id":"c5","title":"Old power","timestamp":${localIso(eightDays)}},`
                + '{"id":"c6","title":"No time","timestamp":""}]);');
            const expectedOld = await session.page.evaluate((ms) => new Date(Date.now() - ms)
                .toLocaleDateString('en-US', { month: 'short', day: 'numeric' }), eightDays);
            same(await session.page.evaluate(() => Array.from(document.querySelectorAll('.history-item')).map((item) =>
                [item.querySelector('.history-title').textContent, item.querySelector('.history-age').textContent,
                 item.classList.contains('active')])),
            [['Power supply', 'now', false], ['Untitled Chat', '1min', false], ['<img src=x>Amplifier', '2hr', true],
             ['Filters', '3d', false], ['Old power', expectedOld, false], ['No time', '', false]], 'entries');

            await session.page.locator('#history-search').fill('POWER');
            same(await values(session, '.history-title'), ['Power supply', 'Old power'], 'filtered');
            await session.page.locator('#history-search').fill('zz');
            same(await values(session, '#history-list > *'), ['No matching chats'], 'no match');
            await call(session, 'App.TopBar.setHistoryList([]);');
            same(await values(session, '#history-list > *'), ['No chat history yet'], 'empty');

            // Reopening clears the search; a click outside closes.
            await call(session, HISTORY);
            same(await call(session, 'App.TopBar.showHistory(false)'), undefined, 'a call');
            same(await session.page.evaluate(() => [App.TopBar.showHistory(true), App.TopBar.showHistory(true)]), [false, true],
                'showHistory tells whether it was open');
            same(await session.page.inputValue('#history-search'), '', 'search cleared');
            await session.page.mouse.click(400, 300);
            check(!(await visible(session, 'history-dropdown')), 'closed by a click outside');
            await press(session, '#history-btn');
            await press(session, '#history-btn');
            check(!(await visible(session, 'history-dropdown')), 'the title trigger toggles');
        }
    },
    {
        name: 'DeletingAChatTakesTwoClicks',
        html: page,
        run: async (session) => {
            await ready(session);
            await call(session, HISTORY + 'App.TopBar.showHistory(true);');
            const labels = () => values(session, '.history-delete');
            await click(session, '.history-item[data-id="c1"] .history-delete');
            same(await labels(), ['Delete?', '×', '×'], 'armed');
            await click(session, '.history-item[data-id="c3"] .history-delete');
            same(await labels(), ['×', '×', 'Delete?'], 'moved to the other entry');
            same(postsOf(await session.posts(), 'history_delete'), [], 'nothing deleted');
            check(await visible(session, 'history-dropdown'), 'the list stays open');

            // Armed for 3000 ms.
            await session.page.waitForTimeout(2700);
            same(await labels(), ['×', '×', 'Delete?'], 'still armed');
            await session.waitForValue(() => Array.from(document.querySelectorAll('.history-delete'))
                .every((b) => b.textContent === '×'), null, 'disarmed', 2000);
            await click(session, '.history-item[data-id="c3"] .history-delete');
            same(postsOf(await session.posts(), 'history_delete'), [], 'a click after the time arms again');
            await click(session, '.history-item[data-id="c3"] .history-delete');
            same(postsOf(await session.posts(), 'history_delete'), [{ action: 'history_delete', conversation_id: 'c3' }], 'deleted');
        }
    },
    {
        name: 'PendingChangesRowsAndBusyButtons',
        html: page,
        run: async (session) => {
            await ready(session);
            await call(session, 'App.PendingChanges.update({"has_pcb":true,"sheets":["/","/power","<b>/x</b>/"]});');
            same(await values(session, '.pc-row .pc-path'), ['/', '/power/', '<b>/x</b>/', 'PCB'], 'rows');
            check(await visible(session, 'pending-changes-bar'), 'panel shown');
            await click(session, '.pc-row:nth-child(2) .pc-reject');
            same(await waitForPost(session, 'pending_changes_reject_sheet'),
                { action: 'pending_changes_reject_sheet', path: '/power', is_pcb: false }, 'the path as received');

            const headerButtons = () => session.page.evaluate(() => ['pc-accept-all', 'pc-reject-all'].map((id) => {
                const b = document.getElementById(id);
                return [b.textContent, b.disabled, b.style.opacity];
            }));
            await click(session, '#pc-accept-all');
            await click(session, '#pc-reject-all');
            same(await headerButtons(), [['Accepting…', true, '0.7'], ['Rejecting…', true, '0.7']], 'busy');
            await call(session, 'App.PendingChanges.update({"has_pcb":false,"sheets":["/"]});');
            same(await headerButtons(), [['Accept All', false, ''], ['Reject All', false, '']], 'reset by the next update');

            // The header outside its buttons collapses the rows.
            await session.page.locator('#pc-header span').click();
            same(await session.page.evaluate(() => getComputedStyle(document.getElementById('pc-rows')).display), 'none', 'collapsed');
            await session.page.locator('#pc-header span').click();
            same(await session.page.evaluate(() => getComputedStyle(document.getElementById('pc-rows')).display), 'block', 'expanded');

            await call(session, 'App.PendingChanges.show(false);');
            check(!(await visible(session, 'pending-changes-bar')), 'hidden by show(false)');
            await call(session, 'App.PendingChanges.show(true);');
            same(await values(session, '.pc-row .pc-path'), ['/'], 'rows kept');
            await call(session, 'App.PendingChanges.update({"has_pcb":false,"sheets":[]});');
            check(!(await visible(session, 'pending-changes-bar')), 'hidden without rows');
        }
    },
    {
        name: 'OverlaysAndToasts',
        html: page,
        run: async (session) => {
            await ready(session);
            await call(session, 'App.Auth.setState(false);');
            check(await visible(session, 'sign-in-overlay'), 'sign-in shown');
            await call(session, 'App.Auth.setState(true);App.CcPromo.show();');
            check(!(await visible(session, 'sign-in-overlay')) && await visible(session, 'cc-promo-overlay'), 'promotion shown');
            await click(session, '#cc-promo-dismiss');
            check(!(await visible(session, 'cc-promo-overlay')), 'promotion hidden');

            await call(session, "App.showToast('<b>saved</b>');App.showToast('Bad file', 2500, 'error');App.showToast('Careful', 2500, 'warning');");
            same(await session.page.evaluate(() => Array.from(document.querySelectorAll('.toast')).map((t) =>
                [t.className, t.querySelector('.toast-icon').textContent, t.querySelector('.toast-text').textContent])),
            [['toast', '⚠', '<b>saved</b>'], ['toast toast-error', '✗', 'Bad file'], ['toast toast-warning', '⚠', 'Careful']], 'toasts');
            const started = Date.now();
            await session.page.waitForTimeout(2300);
            same(await session.page.evaluate(() => document.querySelectorAll('.toast:not(.toast-out)').length), 3, 'shown for 2500 ms');
            await session.waitForValue(() => document.querySelectorAll('.toast').length === 0, null, 'removed', 2500);
            check(Date.now() - started < 4500, 'gone soon after 2500 ms', Date.now() - started);
        }
    }
], { handlers: ['agent'] });
