// The chat area: streaming content, toggles, code blocks, tool cards, links and scrolling.
'use strict';

App.Chat = (function () {
    var TOOL_CARD_RETRIES = 20;
    var TOOL_CARD_RETRY_MS = 50;
    var ACTION_BUTTON_DELAY_MS = 100;
    var COPIED_MS = 1500;
    var HIGHLIGHT_SLICE_MS = 8;

    var lastStreamingHtml = null;
    var streamParts = null;             // the streaming element as updateStreamingParts filled it
    var toggles = new Map();            // "type:index" -> expanded
    var imageBuffer = '';
    var elapsedTimer = null;

    function wrapper() {
        return document.querySelector('.content-wrapper');
    }

    function copyText(text) {
        function fallback() {
            var area = document.createElement('textarea');
            area.value = text;
            area.style.position = 'fixed';
            area.style.opacity = '0';
            document.body.appendChild(area);
            area.select();
            try {
                document.execCommand('copy');
            } catch (e) {
                // Nothing more to try.
            }
            area.remove();
        }

        if (navigator.clipboard && navigator.clipboard.writeText)
            return navigator.clipboard.writeText(text).catch(fallback);
        fallback();
        return Promise.resolve();
    }

    function highlight(code) {
        if (code.dataset.highlighted || !window.hljs)
            return;
        try {
            window.hljs.highlightElement(code);
        } catch (e) {
            App.trace('highlight failed', e);
        }
    }

    // Code that may wait is coloured in short slices between the updates of a streaming answer.
    var highlightQueue = [];
    var highlightTimer = null;

    function highlightSlice() {
        highlightTimer = null;
        var start = performance.now();
        while (highlightQueue.length > 0 && performance.now() - start < HIGHLIGHT_SLICE_MS)
            highlight(highlightQueue.shift());
        if (highlightQueue.length > 0)
            highlightTimer = setTimeout(highlightSlice, 0);
    }

    // Highlights code (now, or soon when later is 'later') and gives every "pre" its copy button,
    // once. Code still streaming ('open') whose language is not known yet stays plain: guessing
    // it would try every language on text that is about to change.
    function prepareCodeBlocks(root, later) {
        if (!root || !root.querySelectorAll)
            return;
        root.querySelectorAll('pre code').forEach(function (code) {
            if (later === 'open' && !/\blanguage-/.test(code.className))
                return;
            if (later === 'later')
                highlightQueue.push(code);
            else
                highlight(code);
        });
        if (highlightQueue.length > 0 && highlightTimer === null)
            highlightTimer = setTimeout(highlightSlice, 0);
        root.querySelectorAll('pre').forEach(function (pre) {
            if (pre.parentNode && pre.parentNode.classList && pre.parentNode.classList.contains('code-block-wrap'))
                return;
            var wrap = document.createElement('div');
            var button = document.createElement('button');
            wrap.className = 'code-block-wrap';
            button.className = 'code-copy-btn';
            button.type = 'button';
            button.textContent = 'Copy';
            pre.parentNode.insertBefore(wrap, pre);
            wrap.appendChild(pre);
            wrap.appendChild(button);
        });
    }

    function onCopyButton(button) {
        var pre = button.parentNode.querySelector('pre');
        copyText(pre ? pre.textContent : '');
        button.textContent = '✓ Copied';
        clearTimeout(button._copiedTimer);
        button._copiedTimer = setTimeout(function () { button.textContent = 'Copy'; }, COPIED_MS);
        App.showToast('Copied to clipboard', COPIED_MS);
    }

    function parseFragment(html, highlighting) {
        var template = document.createElement('template');
        template.innerHTML = html;
        prepareCodeBlocks(template.content, highlighting);
        return template.content;
    }

    // Expanded toggles of this turn stay expanded in new streaming HTML.
    function applyToggles(html) {
        toggles.forEach(function (expanded, key) {
            if (!expanded)
                return;
            var colon = key.indexOf(':');
            var hidden = 'data-toggle-type="' + key.slice(0, colon) + '" data-toggle-index="' + key.slice(colon + 1)
                + '" style="display:none;"';
            var at = html.indexOf(hidden);
            if (at >= 0) {
                html = html.slice(0, at) + hidden.replace('display:none;', 'display:block;')
                    + html.slice(at + hidden.length);
            }
        });
        return html;
    }

    function findToggleTarget(type, index) {
        var found = null;
        document.querySelectorAll('[data-toggle-type]').forEach(function (element) {
            if (!found && element.getAttribute('data-toggle-type') === type
                    && element.getAttribute('data-toggle-index') === index)
                found = element;
        });
        App.trace('toggle lookup', type, index, found ? 'found' : 'missing');
        return found;
    }

    function onTogglePress(link, href) {
        var rest = href.slice('toggle:'.length);
        var colon = rest.indexOf(':');
        if (colon < 0)
            return;
        var type = rest.slice(0, colon);
        var index = rest.slice(colon + 1);
        var target = findToggleTarget(type, index);
        if (!target)
            return;
        var expanded = target.style.display === 'none' || target.style.display === '';
        target.style.display = expanded ? 'block' : 'none';
        var chevron = link.querySelector('.toggle-chevron');
        if (chevron)
            chevron.classList.toggle('expanded', expanded);
        toggles.set(type + ':' + index, expanded);
        if (type === 'thinking' || type === 'toolresult')
            App.Bridge.sendMsg(type + '_toggled', { index: Number(index), expanded: expanded });
    }

    function statusDot(colour) {
        var dot = document.createElement('span');
        dot.className = 'tool-status-dot';
        dot.style.background = String(colour).indexOf('red') >= 0 ? 'var(--accent-red)' : 'var(--accent-green)';
        return dot;
    }

    function applyToolResult(card, index, colour, bodyHtml) {
        var dot = null;
        var status = card.querySelector('.tool-status');
        if (status) {
            dot = statusDot(colour);
            status.parentNode.replaceChild(dot, status);
        }
        var body = card.querySelector('.tool-result-body');
        if (body) {
            body.innerHTML = bodyHtml;
            prepareCodeBlocks(body);
        }
        var header = card.querySelector('.tool-result-header');
        if (header && header.tagName !== 'A' && body && body.textContent.trim() !== '') {
            var link = document.createElement('a');
            var chevron = document.createElement('span');
            var description = header.querySelector('.text-text-secondary');
            link.className = header.className;
            link.setAttribute('href', 'toggle:toolresult:' + index);
            if (description)
                link.appendChild(description);
            chevron.className = 'toggle-chevron';
            chevron.textContent = '›';
            link.appendChild(chevron);
            dot = dot || header.querySelector('.tool-status-dot');
            if (dot)
                link.appendChild(dot);
            header.parentNode.replaceChild(link, header);
        }
    }

    // The image wrappers directly after a card, in order; returns the last element of that run.
    function afterCardImages(card) {
        var last = card;
        while (last.nextElementSibling && last.nextElementSibling.classList.contains('my-2'))
            last = last.nextElementSibling;
        return last;
    }

    function insertAfter(node, reference) {
        reference.parentNode.insertBefore(node, reference.nextSibling);
    }

    function formatElapsed(seconds) {
        if (seconds < 1)
            return '';
        if (seconds < 60)
            return seconds + 's';
        var rest = seconds % 60;
        return Math.floor(seconds / 60) + ':' + (rest < 10 ? '0' : '') + rest;
    }

    function tickElapsed() {
        var running = document.querySelectorAll('.tool-elapsed[data-start]');
        if (running.length === 0) {
            clearInterval(elapsedTimer);
            elapsedTimer = null;
            return;
        }
        var now = Date.now();
        running.forEach(function (element) {
            var start = Number(element.getAttribute('data-start'));
            if (isFinite(start))
                element.textContent = formatElapsed(Math.max(0, Math.floor((now - start) / 1000)));
        });
    }

    function isRunningClock(node) {
        return node.nodeType === 1 && (node.matches('.tool-elapsed[data-start]')
            || node.querySelector('.tool-elapsed[data-start]') !== null);
    }

    // Starts the clock when a running card is there; after changes only the added nodes are
    // looked at, so that a long chat is not searched at every streaming update.
    function watchElapsed(records) {
        if (elapsedTimer !== null)
            return;
        var running = records
            ? records.some(function (record) { return Array.prototype.some.call(record.addedNodes, isRunningClock); })
            : document.querySelector('.tool-elapsed[data-start]') !== null;
        if (running) {
            tickElapsed();
            elapsedTimer = setInterval(tickElapsed, 1000);
        }
    }

    function isDataImage(element) {
        return element && element.tagName === 'IMG' && (element.getAttribute('src') || '').indexOf('data:') === 0;
    }

    function markLinkBusy(link) {
        var spinner = document.createElement('span');
        link.style.pointerEvents = 'none';
        link.style.opacity = '0.7';
        spinner.className = 'spinner spinner-small';
        link.insertBefore(spinner, link.firstChild);
        link.appendChild(document.createTextNode('…'));
    }

    function onChatClick(event) {
        var target = event.target;
        var copyButton = target.closest('.code-copy-btn');
        if (copyButton) {
            event.preventDefault();
            onCopyButton(copyButton);
            return;
        }
        if (isDataImage(target)) {
            event.preventDefault();
            App.Bridge.sendMsg('preview_image', { src: target.getAttribute('src') });
            return;
        }
        var doc = target.closest('.doc-preview');
        if (doc && doc.hasAttribute('data-file-base64')) {
            event.preventDefault();
            App.Bridge.sendMsg('preview_file', {
                base64: doc.getAttribute('data-file-base64'),
                filename: doc.getAttribute('data-file-name') || 'document.pdf'
            });
            return;
        }
        var link = target.closest('a[href]');
        if (!link)
            return;
        var href = link.getAttribute('href');
        if (href.indexOf('toggle:') === 0) {
            event.preventDefault();         // acted on at the press
            return;
        }
        if (href === '#' || href === '')
            return;
        event.preventDefault();
        App.Bridge.sendMsg('link_click', { href: href });
        if (href.indexOf('agent:') === 0 && href !== 'agent:open_simulator')
            markLinkBusy(link);
    }

    function onChatPress(event) {
        if (event.button !== 0)
            return;
        var link = event.target.closest('a[href]');
        if (link && link.getAttribute('href').indexOf('toggle:') === 0) {
            event.preventDefault();
            onTogglePress(link, link.getAttribute('href'));
        }
    }

    function onChatContextMenu(event) {
        if (isDataImage(event.target)) {
            event.preventDefault();
            App.Bridge.sendMsg('copy_image', { src: event.target.getAttribute('src') });
            return;
        }
        var selected = window.getSelection ? window.getSelection().toString() : '';
        if (selected) {
            event.preventDefault();
            App.Bridge.sendMsg('copy', { text: selected });
        }
    }

    // The title of a chat element shows above it (below when there is no room), clear of the
    // text it belongs to; the browser's own tooltip would sit on that text.
    var tip = null;

    function hideTip() {
        if (tip)
            tip.style.display = 'none';
    }

    function onChatOver(event) {
        var element = event.target.closest ? event.target.closest('[title], [data-tip]') : null;
        if (!element || !wrapper().contains(element)) {
            hideTip();
            return;
        }
        if (element.hasAttribute('title')) {
            element.setAttribute('data-tip', element.getAttribute('title'));
            element.removeAttribute('title');
        }
        if (!tip) {
            tip = document.createElement('div');
            tip.className = 'chat-tip';
            document.body.appendChild(tip);
        }
        tip.textContent = element.getAttribute('data-tip');
        tip.style.display = tip.textContent ? 'block' : 'none';
        var rect = element.getBoundingClientRect();
        var top = rect.top - tip.offsetHeight - 4;
        if (top < 0)
            top = rect.bottom + 4;
        tip.style.top = top + 'px';
        tip.style.left = Math.max(4, Math.min(rect.left, window.innerWidth - tip.offsetWidth - 4)) + 'px';
    }

    // Laid out in reverse: a scroll offset of 0 is the bottom, going up is negative.
    function distanceFromBottom(area) {
        return Math.abs(area.scrollTop);
    }

    function onScroll() {
        var area = App.byId('chat-area');
        var distance = distanceFromBottom(area);
        var coupled = distance <= 5;
        var jump = App.byId('jump-to-bottom');
        if (coupled)
            App.setVisible(jump, false);
        else if (distance > 200)
            App.setVisible(jump, true);
        App.Bridge.sendMsg('scroll_activity', { active: true, coupled: coupled });
    }

    return {
        init: function () {
            var area = App.byId('chat-area');
            area.addEventListener('click', onChatClick);
            area.addEventListener('mousedown', onChatPress);
            area.addEventListener('contextmenu', onChatContextMenu);
            area.addEventListener('scroll', onScroll, { passive: true });
            area.addEventListener('scroll', hideTip, { passive: true });
            area.addEventListener('mouseover', onChatOver);
            area.addEventListener('mouseleave', hideTip);
            App.byId('jump-to-bottom').addEventListener('click', function () {
                area.scrollTop = 0;
                App.setVisible(App.byId('jump-to-bottom'), false);
            });
            new MutationObserver(watchElapsed).observe(wrapper(), { childList: true, subtree: true });
            prepareCodeBlocks(wrapper());
            watchElapsed(null);
        },

        prepareCodeBlocks: prepareCodeBlocks,

        // Code blocks still waiting for their colours.
        pendingHighlights: function () {
            return highlightQueue.length;
        },

        updateStreamingContent: function (html) {
            var element = App.byId('streaming-content');
            if (!element || html === lastStreamingHtml)
                return;
            lastStreamingHtml = html;
            streamParts = null;
            element.innerHTML = applyToggles(html);
            prepareCodeBlocks(element);
        },

        // The streaming element as head (null: unchanged), the elements it holds plus addedHtml,
        // and tailHtml in place of the last tail; finished elements are parsed and highlighted once.
        updateStreamingParts: function (reset, headHtml, addedHtml, tailHtml) {
            var element = App.byId('streaming-content');
            if (!element)
                return;
            lastStreamingHtml = null;
            if (reset || !streamParts || streamParts.element !== element) {
                element.textContent = '';
                streamParts = { element: element, head: [], tail: [] };
            }
            if (headHtml !== null) {
                var head = parseFragment(applyToggles(headHtml));
                streamParts.head.forEach(function (node) { node.remove(); });
                streamParts.head = Array.prototype.slice.call(head.childNodes);
                element.insertBefore(head, element.firstChild);
            }
            streamParts.tail.forEach(function (node) { node.remove(); });
            // Each update's finished blocks sit in a box of their own, laid out once: later updates
            // do not walk them again.
            if (addedHtml) {
                var part = document.createElement('div');
                part.className = 'stream-part';
                part.appendChild(parseFragment(addedHtml, 'later'));
                element.appendChild(part);
            }
            var tail = parseFragment(tailHtml, 'open');
            streamParts.tail = Array.prototype.slice.call(tail.childNodes);
            element.appendChild(tail);
        },

        finalizeStreaming: function () {
            lastStreamingHtml = null;
            streamParts = null;
            var element = App.byId('streaming-content');
            if (element)
                element.removeAttribute('id');
            if (App.Search)
                App.Search.streamingEnded();
        },

        clearToggleCache: function () {
            toggles.clear();
        },

        appendMessage: function (html) {
            var content = parseFragment(html);
            var target = wrapper();
            var queued = target.querySelector('.queued-msg');
            App.trace('appendMessage', html.length, queued ? 'before the queued message' : 'at the end');
            if (queued)
                queued.parentNode.insertBefore(content, queued);
            else
                target.appendChild(content);
        },

        setFullContent: function (html) {
            var target = wrapper();
            streamParts = null;
            target.innerHTML = html;
            prepareCodeBlocks(target);
        },

        updateToolResult: function (index, statusColour, statusText, bodyHtml) {
            var attempt = function (retries) {
                var card = App.byId('tool-result-' + index);
                if (!card) {
                    if (retries >= TOOL_CARD_RETRIES) {
                        console.warn('[AGENT] updateToolResult: no tool card ' + index);
                        return;
                    }
                    setTimeout(function () { attempt(retries + 1); }, TOOL_CARD_RETRY_MS);
                    return;
                }
                App.trace('updateToolResult', index, statusText);
                applyToolResult(card, index, statusColour, bodyHtml);
            };
            attempt(0);
        },

        toolImgBegin: function (index, prefix) {
            imageBuffer = String(prefix);
        },

        toolImgChunk: function (index, data) {
            imageBuffer += data;
        },

        toolImgEnd: function (index) {
            var source = imageBuffer;
            imageBuffer = '';
            setTimeout(function () {
                var card = App.byId('tool-result-' + index);
                App.trace('toolImgEnd', index, source.length, card ? 'card found' : 'no card');
                if (!card || !source)
                    return;
                var holder = document.createElement('div');
                var image = document.createElement('img');
                holder.className = 'my-2';
                image.className = 'tool-image';
                image.src = source;
                holder.appendChild(image);
                insertAfter(holder, afterCardImages(card));
            }, 0);
        },

        toolActionBtn: function (index, text, href) {
            setTimeout(function () {
                var card = App.byId('tool-result-' + index);
                if (!card)
                    return;
                var holder = document.createElement('div');
                var link = document.createElement('a');
                holder.className = 'my-1';
                link.className = 'tool-action-btn';
                link.setAttribute('href', String(href));
                link.textContent = String(text);
                holder.appendChild(link);
                insertAfter(holder, afterCardImages(card));
            }, ACTION_BUTTON_DELAY_MS);
        },

        showPlanApproval: function () {
            App.Chat.removePlanApproval();
            var button = document.createElement('button');
            button.id = 'plan-approval';
            button.type = 'button';
            button.textContent = 'Approve Plan';
            button.addEventListener('click', function () {
                var spinner = document.createElement('span');
                button.disabled = true;
                spinner.className = 'spinner spinner-small';
                button.textContent = '';
                button.appendChild(spinner);
                button.appendChild(document.createTextNode('Approving…'));
                App.Bridge.sendMsg('plan_approve');
            });
            document.body.appendChild(button);
        },

        removePlanApproval: function () {
            var button = App.byId('plan-approval');
            if (button)
                button.remove();
        },

        setDebug: function (on) {
            App.debug = !!on;
        },

        formatElapsed: formatElapsed
    };
})();
