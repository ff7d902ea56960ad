// Find in chat: marks every case-insensitive occurrence outside the streaming element.
'use strict';

App.Search = (function () {
    var DELAY_MS = 150;

    var marks = [];
    var current = -1;
    var timer = null;
    var heldForStreaming = false;

    function bar() { return App.byId('search-bar'); }
    function input() { return App.byId('search-input'); }
    function counter() { return App.byId('search-count'); }

    function clearHighlights() {
        var parents = new Set();
        document.querySelectorAll('mark.search-highlight').forEach(function (mark) {
            var parent = mark.parentNode;
            parent.replaceChild(document.createTextNode(mark.textContent), mark);
            parents.add(parent);
        });
        parents.forEach(function (parent) { parent.normalize(); });
        marks = [];
        current = -1;
    }

    function textNodes(root) {
        var streaming = App.byId('streaming-content');
        var walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT, {
            acceptNode: function (node) {
                var parent = node.parentNode;
                if (!node.nodeValue || (streaming && streaming.contains(node))
                        || (parent && (parent.tagName === 'SCRIPT' || parent.tagName === 'STYLE')))
                    return NodeFilter.FILTER_REJECT;
                return NodeFilter.FILTER_ACCEPT;
            }
        });
        var nodes = [];
        while (walker.nextNode())
            nodes.push(walker.currentNode);
        return nodes;
    }

    function markNode(node, needle) {
        var text = node.nodeValue;
        var lower = text.toLowerCase();
        var at = lower.indexOf(needle);
        if (at < 0 || lower.length !== text.length)
            return;
        var fragment = document.createDocumentFragment();
        var from = 0;
        while (at >= 0) {
            if (at > from)
                fragment.appendChild(document.createTextNode(text.slice(from, at)));
            var mark = document.createElement('mark');
            mark.className = 'search-highlight';
            mark.textContent = text.slice(at, at + needle.length);
            fragment.appendChild(mark);
            marks.push(mark);
            from = at + needle.length;
            at = lower.indexOf(needle, from);
        }
        if (from < text.length)
            fragment.appendChild(document.createTextNode(text.slice(from)));
        node.parentNode.replaceChild(fragment, node);
    }

    function showCount(query) {
        var streaming = !!App.byId('streaming-content');
        heldForStreaming = streaming;
        if (!query)
            counter().textContent = '';
        else if (streaming)
            counter().textContent = marks.length > 0 ? marks.length + '+ (streaming…)' : '(streaming…)';
        else
            counter().textContent = marks.length > 0 ? (current + 1) + '/' + marks.length : '0/0';
    }

    function select(index) {
        if (marks.length === 0)
            return;
        if (current >= 0)
            marks[current].classList.remove('current');
        current = (index + marks.length) % marks.length;
        marks[current].classList.add('current');
        marks[current].scrollIntoView({ behavior: 'smooth', block: 'center' });
        showCount(input().value);
    }

    function run() {
        clearTimeout(timer);
        timer = null;
        clearHighlights();
        var query = input().value;
        if (query) {
            var needle = query.toLowerCase();
            var wrapper = document.querySelector('.content-wrapper');
            textNodes(wrapper).forEach(function (node) { markNode(node, needle); });
        }
        if (marks.length > 0)
            select(0);
        else
            showCount(query);
    }

    function schedule() {
        clearTimeout(timer);
        timer = setTimeout(run, DELAY_MS);
    }

    return {
        init: function () {
            input().addEventListener('input', schedule);
            input().addEventListener('keydown', function (event) {
                if (event.key === 'Enter' && !event.isComposing) {
                    event.preventDefault();
                    if (timer !== null)
                        run();
                    else
                        select(current + (event.shiftKey ? -1 : 1));
                }
            });
            App.byId('search-next').addEventListener('click', function () { select(current + 1); });
            App.byId('search-prev').addEventListener('click', function () { select(current - 1); });
            App.byId('search-close').addEventListener('click', function () { App.Search.close(); });
        },

        open: function () {
            App.setVisible(bar(), true);
            input().focus();
            input().select();
        },

        close: function () {
            clearTimeout(timer);
            timer = null;
            heldForStreaming = false;
            App.setVisible(bar(), false);
            clearHighlights();
            counter().textContent = '';
            App.Input.focus();
        },

        isOpen: function () {
            return App.isVisible(bar());
        },

        // Runs a find that was held back while content was streaming.
        streamingEnded: function () {
            if (heldForStreaming && App.Search.isOpen() && input().value)
                run();
            heldForStreaming = false;
        }
    };
})();
