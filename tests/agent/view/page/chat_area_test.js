// The chat page's document, start-up, chat area and find bar in headless Chromium.
// Usage: node chat_area_test.js <write_chat_page program>
'use strict';

const { runPageTests } = require('../../../support/web/page_harness');
const { pageText, postsOf, check, same, ready, call, waitForPost, postsAfter, text, visible, PNG_BASE64 } =
    require('./chat_page_support');

const page = () => pageText();

// What the bridge sends for a thinking block; aShown is the style the program writes.
const thinkingHtml = (body, shown) => '<a href="toggle:thinking:0" class="thinking-link">'
    + '<span class="toggle-chevron">›</span>Thinking</a>'
    + `<div class="thinking-content" data-toggle-type="thinking" data-toggle-index="0" style="display:${shown ? 'block' : 'none'};">${body}</div>`;

const toolCard = (index) => `<div id="tool-result-${index}" class="tool-result-card">`
    + '<div class="tool-result-header"><span class="text-text-secondary">Reading the schematic</span>'
    + '<span class="tool-status text-[12px]">Running <span class="tool-elapsed"></span></span></div>'
    + `<div class="tool-result-body" data-toggle-type="toolresult" data-toggle-index="${index}" style="display:none;"></div></div>`;

const js = (value) => `'${String(value).replace(/\\/g, '\\\\').replace(/'/g, "\\'").replace(/\n/g, '\\n')
    .replace(/<\//g, '<\\/')}'`;

runPageTests('ChatArea', [
    {
        name: 'StartUpWaitsForTheAcknowledgement',
        html: page,
        run: async (session) => {
            const before = await session.page.evaluate(() => ({
                disabled: document.getElementById('input-textarea').disabled,
                send: document.getElementById('action-btn').disabled,
                placeholder: document.getElementById('input-textarea').placeholder,
                root: document.documentElement.className,
                background: getComputedStyle(document.body).backgroundColor,
                theme: !!document.querySelector('style#hljs-theme')
            }));
            same(before, { disabled: true, send: true, placeholder: 'Connecting…', root: 'h-full',
                background: 'rgb(26, 26, 26)', theme: true },
                'before the acknowledgement');

            // Repeated about every 100 ms, to the "agent" handler only, "action" first.
            await session.waitForPosts((all) => all.length > 0, 'the first page_ready');
            await session.clearPosts();
            await session.page.waitForTimeout(500);
            const posts = await session.posts();
            check(posts.length >= 2 && posts.length <= 7, 'page_ready about every 100 ms', posts.length);
            check(posts.every((post) => post.handler === 'agent' && JSON.stringify(post.message) === '{"action":"page_ready"}'),
                'only page_ready to "agent"', posts);

            // A call the program queued before the page was ready keeps the button off.
            await session.page.evaluate(() => {
                App.Controls.setActionButton('Stop', false);
                window._pageReadyAcked = true;
            });
            await session.waitForValue(() => !document.getElementById('input-textarea').disabled, null, 'enabled');
            const after = await session.page.evaluate(() => ({
                placeholder: document.getElementById('input-textarea').placeholder,
                focused: document.activeElement && document.activeElement.id,
                send: document.getElementById('action-btn').disabled,
                visible: document.body.classList.contains('page-visible')
            }));
            same(after, { placeholder: 'Message the agent…', focused: 'input-textarea', send: true, visible: true },
                'after the acknowledgement');

            // No more page_ready; a second acknowledgement changes nothing.
            await session.clearPosts();
            await session.page.evaluate(() => {
                App.Controls.setActionButton('Send', true);
                document.getElementById('input-textarea').value = 'draft';
                App.Search.open();
                window._pageReadyAcked = true;
            });
            const later = await postsAfter(session, 350);
            same(later, [], 'posts after the acknowledgement');
            same(await session.page.evaluate(() => [document.activeElement.id, document.getElementById('input-textarea').value,
                document.getElementById('action-btn').disabled]), ['search-input', 'draft', false], 'state');
        }
    },
    {
        name: 'WithoutAHandlerPostingReportsAnError',
        html: () => pageText((html) => html.replace('<head>', '<head><script>delete window.webkit;</script>')),
        run: async (session) => {
            await session.waitForValue(() => true, null, 'load');
            await session.page.waitForTimeout(150);
            check(session.consoleErrors.includes('[AGENT] No message handler available!'), 'the console error',
                session.consoleErrors);
        }
    },
    {
        name: 'ThemesHighlightingAndUtilityClasses',
        html: () => pageText((html) => html.replace('<html class="h-full">', '<html class="h-full light">')),
        run: async (session) => {
            const html = pageText();
            check(!/(src|href)\s*=\s*["']?(https?:)?\/\//i.test(html) && !/url\(\s*["']?(?!data:)[a-z]+:/i.test(html),
                'the document refers to nothing outside');
            await ready(session);
            await call(session, `App.Chat.appendMessage(${js('<pre class="code-block"><code class="language-python">def f():\n    return 1</code></pre>'
                + '<span id="probe" class="text-text-muted text-[12px] ml-auto bg-bg-tertiary font-mono">x</span>')});`);
            const seen = await session.page.evaluate(() => {
                const probe = getComputedStyle(document.getElementById('probe'));
                return {
                    background: getComputedStyle(document.body).backgroundColor,
                    bodySize: getComputedStyle(document.body).fontSize,
                    probe: [probe.color, probe.fontSize, probe.marginLeft === '0px' ? 'no' : 'auto', probe.backgroundColor,
                            probe.fontFamily.split(',')[0]],
                    keyword: !!document.querySelector('pre code .hljs-keyword'),
                    wrapped: document.querySelectorAll('.code-block-wrap > pre + .code-copy-btn').length
                };
            });
            same(seen, {
                background: 'rgb(255, 255, 255)', bodySize: '13px',
                probe: ['rgb(136, 136, 136)', '12px', 'auto', 'rgb(235, 235, 235)', 'Menlo'],
                keyword: true, wrapped: 1
            }, 'light theme, highlighting and generated classes');
        }
    },
    {
        name: 'ChatAreaCallsHaveTheirEffect',
        html: page,
        run: async (session) => {
            await ready(session);
            const wrapper = "document.querySelector('.content-wrapper')";
            // [what, script as the bridge sends it, page expression, expected value]
            const table = [
                ['appendMessage at the end', `App.Chat.appendMessage(${js('<p id="m1">one</p>')});`,
                 `${wrapper}.lastElementChild.id`, 'm1'],
                ['AppendToEnd adds the queued bubble',
                 `(function(){var w=document.querySelector('.content-wrapper');if(w){var t=document.createElement('div');t.innerHTML=${js('<div id="queued-msg" class="queued-msg user-msg-row" style="opacity:0.5"><div class="user-msg">later</div></div>')};while(t.firstChild)w.appendChild(t.firstChild);}})();`,
                 `${wrapper}.lastElementChild.id`, 'queued-msg'],
                ['appendMessage goes above the queued bubble', `App.Chat.appendMessage(${js('<p id="m2">two</p>')});`,
                 `Array.from(${wrapper}.children).map(e => e.id).join()`, 'm1,m2,queued-msg'],
                ['ReplaceQueuedBubble',
                 `(function(){var el=document.getElementById('queued-msg');if(el){var t=document.createElement('div');t.innerHTML=${js('<div id="queued-msg" class="queued-msg"><div class="user-msg">edited</div></div>')};el.parentNode.replaceChild(t.firstChild,el);}})();`,
                 "document.getElementById('queued-msg').textContent", 'edited'],
                ['FinalizeFirstQueuedMessage',
                 "var el=document.querySelector('.queued-msg');if(el){el.classList.remove('queued-msg');el.removeAttribute('id');el.style.opacity='';}",
                 "document.querySelectorAll('.queued-msg').length + ':' + " + wrapper + '.lastElementChild.textContent', '0:edited'],
                ['RemoveAllQueuedMessages',
                 `App.Chat.appendMessage(${js('<div class="queued-msg">q</div>')});document.querySelectorAll('.queued-msg').forEach(function(el){el.remove();});`,
                 "document.querySelectorAll('.queued-msg').length", 0],
                ['setFullContent replaces', `App.Chat.setFullContent(${js('<div id="streaming-content"></div>')});`,
                 `${wrapper}.children.length`, 1],
                ['updateStreamingContent', `App.Chat.updateStreamingContent(${js('<b>partial</b> answer')});`,
                 "document.getElementById('streaming-content').innerHTML", '<b>partial</b> answer'],
                ['finalizeStreaming keeps the content', 'App.Chat.clearToggleCache(); App.Chat.finalizeStreaming();',
                 `!document.getElementById('streaming-content') && ${wrapper}.textContent`, 'partial answer'],
                ['updateStreamingContent without the element does nothing', `App.Chat.updateStreamingContent('x');`,
                 `${wrapper}.textContent`, 'partial answer'],
                ['MarkRunningToolsCancelled',
                 `App.Chat.appendMessage(${js(toolCard(9))});(function(){var ss=document.querySelectorAll('.tool-status');ss.forEach(function(s){if(s.innerHTML.indexOf('Running')!==-1){s.className='text-text-muted text-[12px] ml-auto';s.innerHTML='<strong>Cancelled</strong>';}});})();`,
                 "(function(){var s=document.querySelector('#tool-result-9 .ml-auto');var c=getComputedStyle(s);return s.textContent+' '+c.fontSize+' '+c.color;})()",
                 'Cancelled 12px rgb(112, 112, 112)'],
                ['showPlanApproval', 'App.Chat.showPlanApproval();App.Chat.showPlanApproval();',
                 "document.querySelectorAll('#plan-approval').length + ' ' + document.getElementById('plan-approval').textContent + ' ' + getComputedStyle(document.getElementById('plan-approval')).position",
                 '1 Approve Plan fixed'],
                ['removePlanApproval', 'App.Chat.removePlanApproval();', "document.querySelectorAll('#plan-approval').length", 0]
            ];
            for (const [what, script, expression, expected] of table) {
                await call(session, script);
                same(await session.page.evaluate(expression), expected, what);
            }

            // Debug traces.
            const logs = [];
            session.page.on('console', (message) => { if (message.type() === 'log') logs.push(message.text()); });
            await call(session, "App.Chat.setDebug(true);App.Chat.appendMessage('<p>x</p>');App.Chat.setDebug(false);App.Chat.appendMessage('<p>y</p>');");
            await session.page.waitForTimeout(100);
            same(logs.filter((line) => line.startsWith('[AGENT] appendMessage')).length, 1, 'traces while debugging only');
        }
    },
    {
        name: 'StreamingSkipsIdenticalHtmlAndKeepsExpandedToggles',
        html: page,
        run: async (session) => {
            await ready(session);
            await call(session, `App.Chat.appendMessage('<div id="streaming-content"></div>');`);
            await call(session, `App.Chat.updateStreamingContent(${js(thinkingHtml('deep', false) + '<p>answer</p>')});`);

            // Identical HTML leaves the element alone.
            await session.page.evaluate(() => { document.querySelector('#streaming-content p').dataset.kept = 'yes'; });
            await call(session, `App.Chat.updateStreamingContent(${js(thinkingHtml('deep', false) + '<p>answer</p>')});`);
            same(await session.page.evaluate(() => document.querySelector('#streaming-content p').dataset.kept), 'yes',
                'identical HTML skipped');

            // Press (no release yet) expands; the next update arrives between press and release.
            const link = await session.page.locator('a[href="toggle:thinking:0"]').boundingBox();
            await session.page.mouse.move(link.x + 5, link.y + link.height / 2);
            await session.page.mouse.down();
            same(await session.page.evaluate(() => document.querySelector('[data-toggle-type="thinking"]').style.display),
                'block', 'expanded on press');
            same(await waitForPost(session, 'thinking_toggled'), { action: 'thinking_toggled', index: 0, expanded: true },
                'the toggle post');
            check(await session.page.evaluate(() => document.querySelector('.toggle-chevron').classList.contains('expanded')),
                'the chevron turned');
            await call(session, `App.Chat.updateStreamingContent(${js(thinkingHtml('deeper', false) + '<p>answer 2</p>')});`);
            await session.page.mouse.up();
            same(await session.page.evaluate(() => [document.querySelector('[data-toggle-type="thinking"]').style.display,
                document.querySelector('[data-toggle-type="thinking"]').textContent]), ['block', 'deeper'],
                'still expanded after the update');
            same(postsOf(await postsAfter(session, 100), 'link_click'), [], 'the click after the press');

            // Collapsing again is remembered too.
            await session.page.locator('a[href="toggle:thinking:0"]').click();
            await call(session, `App.Chat.updateStreamingContent(${js(thinkingHtml('deepest', true))});`);
            same(await session.page.evaluate(() => document.querySelector('[data-toggle-type="thinking"]').style.display),
                'block', 'the program\'s own display:block is kept');
            same(postsOf(await session.posts(), 'thinking_toggled').map((post) => post.expanded), [true, false],
                'toggle posts');

            // A new turn forgets the toggles.
            await call(session, 'App.Chat.clearToggleCache(); App.Chat.finalizeStreaming();');
            await call(session, `App.Chat.appendMessage('<div id="streaming-content"></div>');App.Chat.updateStreamingContent(${js(thinkingHtml('x', false))});`);
            await call(session, `App.Chat.updateStreamingContent(${js(thinkingHtml('y', false))});`);
            same(await session.page.evaluate(() => document.querySelector('#streaming-content [data-toggle-type]').style.display),
                'none', 'collapsed in the next turn');
        }
    },
    {
        name: 'StreamingInPartsBuildsWhatTheWholeHtmlBuilds',
        html: page,
        run: async (session) => {
            await ready(session);
            const head = thinkingHtml('deep', false);
            const code = '<pre class="code-block"><code class="language-python">x = 1</code></pre>';
            const steps = [
                [true, head, '', 'First line<br>'],
                [false, null, 'First line<br>', '<ul><li>a</li></ul><span style="color:#888888">..</span>'],
                [false, null, '<ul><li>a</li><li>b</li></ul>', code],
                [false, thinkingHtml('deeper', false), code, '<div class="table-scroll-wrapper"><table><tr><td>open</td>'
                    + '</tr></table></div><span style="color:#888888">...</span>'],
                [false, null, '', '<div class="table-scroll-wrapper"><table><tr><td>open</td></tr><tr><td>row</td></tr>'
                    + '</table></div>'],
            ];
            const parts = ([reset, h, added, tail]) =>
                `App.Chat.updateStreamingParts(${reset},${h === null ? 'null' : js(h)},${js(added)},${js(tail)});`;

            await call(session, `App.Chat.appendMessage('<div id="streaming-content"></div>');`);
            for (const step of steps.slice(0, 3))
                await call(session, parts(step));
            await session.page.evaluate(() => { document.querySelector('#streaming-content ul').dataset.kept = 'yes'; });
            for (const step of steps.slice(3))
                await call(session, parts(step));

            // Finished elements stay as they were made; the finished code block is coloured soon after.
            await session.waitForValue(() => App.Chat.pendingHighlights() === 0, null, 'the code coloured');
            same(await session.page.evaluate(() => document.querySelector('#streaming-content ul').dataset.kept), 'yes',
                'the finished list kept');
            same(await session.page.evaluate(() => document.querySelectorAll('#streaming-content pre').length), 1,
                'one code block');
            // Each update's finished blocks come in a box of their own; without the boxes the
            // element is the one the whole HTML makes.
            const inParts = await session.page.evaluate(() => {
                delete document.querySelector('#streaming-content ul').dataset.kept;
                const element = document.getElementById('streaming-content').cloneNode(true);
                const parts = element.querySelectorAll(':scope > .stream-part');
                if (parts.length !== 3)
                    return `${parts.length} boxes`;
                parts.forEach((part) => part.replaceWith(...part.childNodes));
                return element.innerHTML;
            });

            await call(session, 'App.Chat.finalizeStreaming();');
            await call(session, `App.Chat.appendMessage('<div id="streaming-content"></div>');`);
            await call(session, `App.Chat.updateStreamingContent(${js(thinkingHtml('deeper', false)
                + 'First line<br><ul><li>a</li><li>b</li></ul>' + code + steps[4][3])});`);
            same(await session.page.evaluate(() => document.getElementById('streaming-content').innerHTML), inParts,
                'the same element as from the whole HTML');

            // A reset, and a new element, start from nothing.
            await call(session, parts([false, head, 'kept?<br>', '']));
            await call(session, parts([true, head, 'fresh<br>', 'tail']));
            same(await text(session, '#streaming-content'), '›Thinkingdeepfreshtail', 'after a reset');
            await call(session, 'App.Chat.finalizeStreaming();');
            await call(session, `App.Chat.appendMessage('<div id="streaming-content"></div>');`);
            await call(session, parts([false, head, 'new<br>', '']));
            same(await text(session, '#streaming-content'), '›Thinkingdeepnew', 'in a new element');
        }
    },
    {
        name: 'TheCopyButtonAndTitlesLeaveTheirTextFree',
        html: page,
        run: async (session) => {
            await ready(session);
            const long = 'Found 12 symbols on sheet one: R1 R2 R3 C1 C2 U1 U2 J1 J2 D1 Q1 L1 and the nets VCC GND SDA SCL';
            await call(session, `App.Chat.appendMessage(${js('<p>Before the card, a line of the answer.</p>'
                + '<div id="tool-result-0" class="tool-result-card rounded-lg my-2 max-w-full break-words">'
                + '<a href="toggle:toolresult:0" class="tool-result-header py-2.5 px-3 no-underline flex items-center gap-2">'
                + '<span class="text-text-secondary text-[12px]" title="Reading the schematic file">Reading the schematic '
                + 'file</span></a><div class="tool-result-body p-3 pt-0" data-toggle-type="toolresult" data-toggle-index="0" '
                + 'style="display:block;"><pre class="text-text-secondary font-mono text-[12px] whitespace-pre-wrap '
                + `break-words m-0 mt-2">${long}\nsecond line</pre></div></div>`)});`);

            // Every line box of the result's text against the button, shown by hovering.
            await session.page.hover('.tool-result-body pre');
            const overlaps = await session.page.evaluate(() => {
                const button = document.querySelector('.tool-result-body .code-copy-btn').getBoundingClientRect();
                const range = document.createRange();
                range.selectNodeContents(document.querySelector('.tool-result-body pre'));
                return Array.from(range.getClientRects()).filter((line) => line.width > 0 && line.left < button.right
                    && button.left < line.right && line.top < button.bottom && button.top < line.bottom).length;
            });
            same(overlaps, 0, 'text under the copy button');

            // The title shows in the page's own tip, off the text it names; the browser's is not asked for.
            await session.page.hover('.tool-result-header span');
            const shown = await session.page.evaluate(() => {
                const tip = document.querySelector('.chat-tip');
                const named = document.querySelector('.tool-result-header span');
                const a = tip.getBoundingClientRect();
                const b = named.getBoundingClientRect();
                return { text: tip.textContent, display: getComputedStyle(tip).display, title: named.hasAttribute('title'),
                    covers: a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom };
            });
            same(shown, { text: 'Reading the schematic file', display: 'block', title: false, covers: false }, 'the tip');

            await session.page.mouse.move(1, 1);
            await session.page.hover('.tool-result-body pre');
            same(await session.page.evaluate(() => getComputedStyle(document.querySelector('.chat-tip')).display), 'none',
                'the tip gone off its element');
        }
    },
    {
        name: 'ToolCardsTakeResultsImagesAndButtons',
        html: page,
        run: async (session) => {
            await ready(session);
            // A card added 300 ms after its update.
            await call(session, `App.Chat.updateToolResult(1, 'var(--accent-red)', 'Failed', ${js('<pre><code>Error: no sheet</code></pre>')});`);
            await session.page.waitForTimeout(300);
            await call(session, `App.Chat.appendMessage(${js(toolCard(1))});`);
            await session.waitForValue(() => !!document.querySelector('#tool-result-1 a.tool-result-header'), null, 'late card updated');
            const card = await session.page.evaluate(() => {
                const header = document.querySelector('#tool-result-1 .tool-result-header');
                return {
                    href: header.getAttribute('href'),
                    parts: Array.from(header.children).map((e) => e.className.split(' ')[0]),
                    description: header.textContent.includes('Reading the schematic'),
                    dot: document.querySelector('#tool-result-1 .tool-status-dot').style.background,
                    status: document.querySelectorAll('#tool-result-1 .tool-status').length,
                    body: !!document.querySelector('#tool-result-1 .tool-result-body .code-block-wrap .code-copy-btn')
                };
            });
            same(card, { href: 'toggle:toolresult:1', parts: ['text-text-secondary', 'toggle-chevron', 'tool-status-dot'],
                description: true, dot: 'var(--accent-red)', status: 0, body: true }, 'the finished card');

            // Its body opens on press and posts the toggle.
            await session.page.locator('#tool-result-1 a.tool-result-header').click();
            same(await waitForPost(session, 'toolresult_toggled'), { action: 'toolresult_toggled', index: 1, expanded: true },
                'toolresult toggle');

            // An empty body keeps the plain header; the dot is green.
            await call(session, `App.Chat.appendMessage(${js(toolCard(2))});App.Chat.updateToolResult(2, 'var(--accent-green)', 'Done', '');`);
            same(await session.page.evaluate(() => [document.querySelector('#tool-result-2 .tool-result-header').tagName,
                document.querySelector('#tool-result-2 .tool-status-dot').style.background]), ['DIV', 'var(--accent-green)'],
                'empty body');

            // A card that never comes: a warning after about a second.
            const started = Date.now();
            await call(session, "App.Chat.updateToolResult(7, 'green', '', 'x');");
            const warned = await new Promise((resolve, reject) => {
                const timer = setTimeout(() => reject(new Error('no warning')), 5000);
                session.page.on('console', (message) => {
                    if (message.type() === 'warning' && message.text().includes('7')) {
                        clearTimeout(timer);
                        resolve(Date.now() - started);
                    }
                });
            });
            check(warned >= 900 && warned < 3500, 'gave up after about a second', warned);

            // Images in pieces after the card, the action button after the images.
            await call(session, `App.Chat.appendMessage(${js(toolCard(3))});`);
            await call(session, "App.Chat.toolActionBtn(3, 'Open <Simulator>', 'agent:open_simulator');");
            const half = PNG_BASE64.length >> 1;
            await call(session, `App.Chat.toolImgBegin(3, 'data:image/png;base64,');App.Chat.toolImgChunk(3, '${PNG_BASE64.slice(0, half)}');`
                + `App.Chat.toolImgChunk(3, '${PNG_BASE64.slice(half)}');App.Chat.toolImgEnd(3);`);
            await call(session, `App.Chat.toolImgBegin(3, 'data:image/png;base64,');App.Chat.toolImgChunk(3, '${PNG_BASE64}');App.Chat.toolImgEnd(3);`);
            await session.waitForValue(() => document.querySelectorAll('.my-1').length === 1, null, 'the action button');
            const order = await session.page.evaluate(() => {
                const list = [];
                for (let e = document.getElementById('tool-result-3'); e; e = e.nextElementSibling)
                    list.push(e.className + (e.querySelector('img') ? ':' + e.querySelector('img').src.length : '')
                        + (e.querySelector('a') ? ':' + e.querySelector('a').textContent : ''));
                return list;
            });
            const imageLength = 'data:image/png;base64,'.length + PNG_BASE64.length;
            same(order, ['tool-result-card', `my-2:${imageLength}`, `my-2:${imageLength}`, 'my-1:Open <Simulator>'],
                'card, images, button');

            // Dropped silently without a card.
            await call(session, "App.Chat.toolImgBegin(8, 'data:image/png;base64,');App.Chat.toolImgEnd(8);App.Chat.toolActionBtn(8, 'x', 'agent:retry');");
            await session.page.waitForTimeout(200);
            same(await session.page.evaluate(() => document.querySelectorAll('.my-1, .my-2').length), 3, 'nothing added');
        }
    },
    {
        name: 'RunningToolsShowElapsedTime',
        html: page,
        run: async (session) => {
            await ready(session);
            await session.page.evaluate(() => {
                const now = Date.now();
                App.Chat.appendMessage([[0, 200], [1, 5200], [2, 65400], [3, 3600000 + 1000]]
                    .map(([i, ago]) => `<span id="e${i}" class="tool-elapsed" data-start="${now - ago}">?</span>`).join(''));
            });
            const shown = await session.waitForValue(() => {
                const values = [0, 1, 2, 3].map((i) => document.getElementById('e' + i).textContent);
                return values.every((v) => v !== '?') ? values : null;
            }, null, 'elapsed times');
            same(shown, ['', '5s', '1:05', '60:01'], 'elapsed texts');
        }
    },
    {
        name: 'LinksImagesAndRightClicks',
        html: page,
        run: async (session) => {
            await ready(session);
            await call(session, `App.Chat.appendMessage(${js('<p><a id="l1" href="agent:approve_open">Approve</a> '
                + '<a id="l2" href="agent:open_simulator">Sim</a> <a id="l3" href="https://example.org/x">web</a> '
                + '<a id="l4" href="#">none</a></p><img id="i1" style="width:24px;height:24px" src="data:image/png;base64,' + PNG_BASE64 + '">'
                + '<span id="d1" class="doc-preview" data-file-base64="JVBERg==" data-file-name="spec.pdf">spec</span>'
                + '<span id="d2" class="doc-preview" data-file-base64="JVBERg==">doc</span><p id="plain">plain words</p>')});`);
            // [gesture, element, expected post or null]
            const table = [
                ['click', '#l1', { action: 'link_click', href: 'agent:approve_open' }],
                ['click', '#l2', { action: 'link_click', href: 'agent:open_simulator' }],
                ['click', '#l3', { action: 'link_click', href: 'https://example.org/x' }],
                ['click', '#l4', null],
                ['click', '#i1', { action: 'preview_image', src: `data:image/png;base64,${PNG_BASE64}` }],
                ['click', '#d1', { action: 'preview_file', base64: 'JVBERg==', filename: 'spec.pdf' }],
                ['click', '#d2', { action: 'preview_file', base64: 'JVBERg==', filename: 'document.pdf' }],
                ['right', '#i1', { action: 'copy_image', src: `data:image/png;base64,${PNG_BASE64}` }],
                ['right', '#plain', null]
            ];
            for (const [gesture, selector, expected] of table) {
                await session.clearPosts();
                await session.page.locator(selector).click({ button: gesture === 'right' ? 'right' : 'left' });
                const posts = (await postsAfter(session, 60)).map((post) => post.message)
                    .filter((message) => message.action !== 'scroll_activity');
                same(posts, expected ? [expected] : [], `${gesture} on ${selector}`);
            }

            // A program link waits for the program: dimmed, spinner, no second post.
            const busy = await session.page.evaluate(() => ['l1', 'l2', 'l3'].map((id) => {
                const link = document.getElementById(id);
                return [link.style.opacity, !!link.querySelector('.spinner'), link.textContent];
            }));
            same(busy, [['0.7', true, 'Approve…'], ['', false, 'Sim'], ['', false, 'web']], 'busy links');
            await session.clearPosts();
            await session.page.locator('#l1').click({ force: true });
            same(postsOf(await postsAfter(session, 60), 'link_click'), [], 'a busy link posts nothing');

            // Selected text and a right click.
            await session.clearPosts();
            await session.page.evaluate(() => {
                const range = document.createRange();
                range.selectNodeContents(document.getElementById('plain'));
                window.getSelection().removeAllRanges();
                window.getSelection().addRange(range);
            });
            await session.page.locator('#plain').click({ button: 'right' });
            same(await waitForPost(session, 'copy'), { action: 'copy', text: 'plain words' }, 'copy');

            // The copy button of a code block.
            await call(session, "App.Chat.appendMessage('<pre><code>make all</code></pre>');");
            same(await session.page.evaluate(() => {
                const button = document.querySelector('.code-copy-btn');
                button.click();
                return [button.textContent, document.querySelector('.toast .toast-text').textContent];
            }), ['✓ Copied', 'Copied to clipboard'], 'copied');
            await session.waitForValue(() => document.querySelector('.code-copy-btn').textContent === 'Copy', null,
                'the label back after 1500 ms', 2500);
        }
    },
    {
        name: 'ScrollingReportsCouplingAndJumps',
        html: page,
        run: async (session) => {
            await ready(session);
            await call(session, `App.Chat.appendMessage(${js(Array.from({ length: 80 }, (_, i) => `<p>line ${i}</p>`).join(''))});`);
            await session.page.evaluate(() => { document.getElementById('chat-area').scrollTop = -600; });
            same(await waitForPost(session, 'scroll_activity'), { action: 'scroll_activity', active: true, coupled: false },
                'scrolled up');
            check(await visible(session, 'jump-to-bottom'), 'the jump button shown');
            await session.clearPosts();
            await session.page.locator('#jump-to-bottom').click();
            await session.waitForPosts((posts) => postsOf(posts, 'scroll_activity').some((m) => m.coupled), 'coupled again');
            check(!(await visible(session, 'jump-to-bottom')), 'the jump button hidden');
            same(await session.page.evaluate(() => Math.abs(document.getElementById('chat-area').scrollTop) <= 5), true,
                'at the bottom');
        }
    },
    {
        name: 'FindCountsWrapsAndCleansUp',
        html: page,
        run: async (session) => {
            await ready(session);
            await call(session, `App.Chat.appendMessage(${js('<p>Alpha beta <b>ALPHA</b></p><p>gamma alpha</p>')});`);
            const before = await session.page.evaluate(() => document.querySelector('.content-wrapper').innerHTML);
            await session.page.keyboard.press('Control+f');
            check(await visible(session, 'search-bar'), 'Ctrl+F opens the find bar');
            await session.page.keyboard.type('alpha');
            // "alp" already counts 3: wait for the marks of the whole word.
            await session.waitForValue(() => document.getElementById('search-count').textContent === '1/3'
                && Array.from(document.querySelectorAll('mark.search-highlight')).every((m) => m.textContent.length === 5),
            null, 'count 1/3 for the whole word');
            same(await session.page.evaluate(() => Array.from(document.querySelectorAll('mark.search-highlight'))
                .map((m) => m.textContent + (m.classList.contains('current') ? '*' : ''))), ['Alpha*', 'ALPHA', 'alpha'], 'marks');

            const steps = [['Enter', '2/3'], ['Enter', '3/3'], ['Enter', '1/3'], ['Shift+Enter', '3/3'], ['Shift+Enter', '2/3']];
            for (const [key, expected] of steps) {
                await session.page.keyboard.press(key);
                same(await text(session, '#search-count'), expected, key);
            }
            await session.page.locator('#search-input').fill('zzz');
            await session.waitForValue(() => document.getElementById('search-count').textContent === '0/0', null, '0/0');

            await session.page.locator('#search-input').fill('alpha');
            await session.waitForValue(() => document.querySelectorAll('mark').length === 3, null, 'marks again');
            await session.clearPosts();
            await session.page.keyboard.press('Escape');
            same(await session.page.evaluate(() => [document.querySelectorAll('mark').length,
                document.querySelector('.content-wrapper').innerHTML, document.activeElement.id,
                document.getElementById('search-bar').classList.contains('visible')]),
                [0, before, 'input-textarea', false], 'after Escape');
            same(postsOf(await postsAfter(session, 50), 'stop_click'), [], 'Escape closed the bar only');
        }
    },
    {
        name: 'FindWhileStreamingRunsAgainAtTheEnd',
        html: page,
        run: async (session) => {
            await ready(session);
            await call(session, `App.Chat.appendMessage(${js('<p>one match</p><div id="streaming-content"></div>')});`);
            await call(session, `App.Chat.updateStreamingContent(${js('<p>match in the stream</p>')});`);
            await session.page.evaluate(() => App.Search.open());
            await session.page.keyboard.type('match');
            await session.waitForValue(() => document.getElementById('search-count').textContent === '1+ (streaming…)', null,
                'the streaming count');
            same(await session.page.evaluate(() => document.querySelectorAll('#streaming-content mark').length), 0,
                'the stream is not searched');

            await session.page.locator('#search-input').fill('stream');
            await session.waitForValue(() => document.getElementById('search-count').textContent === '(streaming…)', null,
                'nothing yet');
            await call(session, 'App.Chat.clearToggleCache(); App.Chat.finalizeStreaming();');
            same(await text(session, '#search-count'), '1/1', 'run again once streaming ended');
        }
    }
], { handlers: ['agent'] });
