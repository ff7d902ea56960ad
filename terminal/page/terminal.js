// Glue between the terminal emulator and the program: typed bytes, sizes and titles go out as
// JSON messages to the "terminal" message handler; output comes in through termWrite.
(function() {
    'use strict';

    var lightMode = window.isLightMode === true;

    var DARK = {
        background: '#1e1e1e', foreground: '#d4d4d4', cursor: '#aeafad', cursorAccent: '#1e1e1e',
        selectionBackground: '#44688b', black: '#1e1e1e', red: '#f44747', green: '#6a9955',
        yellow: '#d7ba7d', blue: '#569cd6', magenta: '#c586c0', cyan: '#4ec9b0', white: '#d4d4d4',
        brightBlack: '#808080', brightRed: '#f44747', brightGreen: '#6a9955', brightYellow: '#d7ba7d',
        brightBlue: '#569cd6', brightMagenta: '#c586c0', brightCyan: '#4ec9b0', brightWhite: '#ffffff'
    };

    var LIGHT = {
        background: '#ffffff', foreground: '#383a42', cursor: '#526eff', cursorAccent: '#ffffff',
        selectionBackground: '#add6ff', black: '#383a42', red: '#e45649', green: '#50a14f',
        yellow: '#c18401', blue: '#4078f2', magenta: '#a626a4', cyan: '#0184bc', white: '#a0a1a7',
        brightBlack: '#4f525e', brightRed: '#e06c75', brightGreen: '#98c379', brightYellow: '#e5c07b',
        brightBlue: '#61afef', brightMagenta: '#c678dd', brightCyan: '#56b6c2', brightWhite: '#ffffff'
    };

    var FONTS = [ 'MesloLGS NF', 'JetBrainsMono Nerd Font', 'JetBrains Mono', 'FiraCode Nerd Font', 'Fira Code',
                  'Hack Nerd Font', 'Geist Mono', 'SF Mono', 'Menlo', 'Monaco', 'Courier New',
                  'Symbols Nerd Font Mono' ];

    var SYMBOL_FONT = 'Symbols Nerd Font Mono';

    function send(action, data) {
        var handlers = window.webkit && window.webkit.messageHandlers;

        if (!handlers || !handlers.terminal)
            return;

        var message = { action: action };

        for (var key in data)
            message[key] = data[key];

        handlers.terminal.postMessage(JSON.stringify(message));
    }

    // Base64 of a string whose characters are bytes.
    function bytesToBase64(binary) {
        return btoa(binary);
    }

    // Typed text goes to the program as its UTF-8 bytes.
    function textToBase64(text) {
        var bytes = new TextEncoder().encode(text);
        var binary = '';

        for (var i = 0; i < bytes.length; ++i)
            binary += String.fromCharCode(bytes[i]);

        return btoa(binary);
    }

    // The symbol font comes after the generic monospace one: it only fills in glyphs the text
    // font lacks, and never sets the cell's width.
    var fontFamily = FONTS.filter(function(name) { return name !== SYMBOL_FONT; })
        .map(function(name) { return '"' + name + '"'; }).join(', ') + ', monospace, "' + SYMBOL_FONT + '"';

    var term = new Terminal({
        theme: lightMode ? LIGHT : DARK,
        fontSize: 13,
        fontFamily: fontFamily,
        cursorBlink: true,
        scrollback: 10000,
        allowProposedApi: true
    });

    var fitAddon = new FitAddon.FitAddon();
    term.loadAddon(fitAddon);

    // A fit fails while the view is not laid out yet; the terminal works on at its old size.
    function refit() {
        try {
            fitAddon.fit();
        } catch (e) {
            console.error('refit error:', e);
        }
    }

    if (typeof Unicode11Addon !== 'undefined') {
        term.loadAddon(new Unicode11Addon.Unicode11Addon());
        term.unicode.activeVersion = '11';
    }

    var container = document.getElementById('terminal');
    term.open(container);
    refit();

    // The window's own keys (new tab, close tab, tab 1 to 9) reach the window, not the shell.
    term.attachCustomKeyEventHandler(function(event) {
        if (!event.ctrlKey || event.altKey || event.shiftKey || event.metaKey)
            return true;

        var key = (event.key || '').toLowerCase();

        if (key !== 't' && key !== 'w' && !/^[1-9]$/.test(key))
            return true;

        if (event.type === 'keydown')
            send('shortcut', { key: key });

        event.preventDefault();
        return false;
    });

    term.onData(function(data) { send('input', { data: textToBase64(data) }); });
    term.onBinary(function(data) { send('input', { data: bytesToBase64(data) }); });
    term.onResize(function(size) { send('resize', { cols: size.cols, rows: size.rows }); });
    term.onTitleChange(function(title) { send('title', { title: title }); });

    if (typeof ResizeObserver !== 'undefined') {
        new ResizeObserver(refit).observe(container);
    }

    window.termWrite = function(base64) {
        try {
            var binary = atob(base64);
            var bytes = new Uint8Array(binary.length);

            for (var i = 0; i < binary.length; ++i)
                bytes[i] = binary.charCodeAt(i);

            term.write(bytes);
        } catch (e) {
            console.error('termWrite error:', e);
        }
    };

    window.triggerRefit = refit;

    window.term = term;

    // A font that arrives after the terminal measured its cells would draw glyphs wider or
    // narrower than a cell: measure again once the page's fonts are there.
    if (document.fonts && document.fonts.ready) {
        document.fonts.ready.then(function() {
            term.options.fontFamily = 'monospace';
            term.options.fontFamily = fontFamily;
            window.triggerRefit();
        });
    }

    setTimeout(function() {
        refit();
        term.focus();
        send('ready', { cols: term.cols, rows: term.rows });
    }, 50);

    setTimeout(function() {
        refit();
        term.focus();
        send('resize', { cols: term.cols, rows: term.rows });
    }, 200);

    setTimeout(function() { term.focus(); }, 500);
})();
