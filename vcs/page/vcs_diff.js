// The diff view: the line diff, the settings table of project files and the visual diff of
// schematics and boards with zoom and pan.
'use strict';

var Diff = window.Diff = {
    MODES: ['text', 'visual', 'settings'],
    SPINNER_DELAY_MS: 80,
    VISUAL_TIMEOUT_MS: 60000,
    FIT_SHARE: 0.92,
    ZOOM_STEP: 1.15,
    HEADER_PREFIXES: ['---', '+++', 'diff ', 'index ', 'new file mode', 'deleted file mode', 'old mode', 'new mode',
                      'similarity index', 'rename from', 'rename to', 'copy from', 'copy to', 'Binary files'],
    visualRun: 0,

    isDrawing: function (path) {
        return /\.orvil_(sch|pcb)$/.test(path);
    },

    isSchematic: function (path) {
        return /\.orvil_sch$/.test(path);
    },

    isProject: function (path) {
        return /\.orvil_pro$/.test(path);
    },

    // The diff of a working-tree file against HEAD.
    openWorkingTree: function (path) {
        State.diffContext = { oldCommit: 'HEAD', newCommit: '', filePath: path };
        State.visualDiffItems = [];
        UI.showView('diff');
        Diff.open(path);
    },

    open: function (headerText) {
        var path = State.diffContext.filePath;
        var drawing = Diff.isDrawing(path);
        var project = Diff.isProject(path);

        Util.byId('diff-path').textContent = headerText;
        Util.show(Util.byId('mode-visual'), drawing);
        Util.show(Util.byId('mode-settings'), project);
        Util.show(Util.byId('open-editor-btn'), drawing);

        Diff.setMode(drawing ? 'visual' : project ? 'settings' : 'text');
        return Diff.loadText();
    },

    visibleModes: function () {
        return Diff.MODES.filter(function (mode) {
            return !Util.byId('mode-' + mode).classList.contains('gone');
        });
    },

    setMode: function (mode) {
        State.currentDiffMode = mode;
        Diff.MODES.forEach(function (each) {
            Util.byId('mode-' + each).classList.toggle('active', each === mode);
            Util.show(Util.byId('diff-' + each + '-panel'), each === mode);
        });
        if (mode === 'visual')
            Diff.renderVisual();
    },

    // Left and Right: the previous or next visible mode; false with a single mode.
    stepMode: function (forward) {
        var modes = Diff.visibleModes();
        if (modes.length < 2)
            return false;
        var index = modes.indexOf(State.currentDiffMode);
        Diff.setMode(modes[(index + (forward ? 1 : modes.length - 1)) % modes.length]);
        return true;
    },

    isCurrent: function (key) {
        return State.diffContext !== null && Caches.key(State.diffContext) === key;
    },

    loadText: function () {
        var context = State.diffContext;
        var key = Caches.key(context);
        var panel = Util.byId('diff-text-panel');

        if (Caches.text.has(key)) {
            Diff.showText(Caches.text.get(key));
            return Promise.resolve();
        }

        var spinner = setTimeout(function () {
            if (!Diff.isCurrent(key))
                return;
            panel.textContent = '';
            var loading = Util.el('div', 'diff-loading');
            loading.appendChild(Util.spinner());
            loading.appendChild(document.createTextNode('Loading diff…'));
            panel.appendChild(loading);
        }, Diff.SPINNER_DELAY_MS);

        return Bridge.send('get_text_diff', {
            oldCommit: context.oldCommit, newCommit: context.newCommit, filePath: context.filePath
        }).then(function (reply) {
            clearTimeout(spinner);
            Caches.text.set(key, reply);
            if (Diff.isCurrent(key))
                Diff.showText(reply);
        }, function (error) {
            clearTimeout(spinner);
            if (!Diff.isCurrent(key))
                return;
            panel.textContent = '';
            panel.appendChild(Util.el('div', 'diff-error', 'Error: ' + error.message));
        });
    },

    showText: function (reply) {
        var panel = Util.byId('diff-text-panel');
        panel.textContent = '';

        if (reply.isBinary)
            panel.appendChild(Util.el('div', 'diff-message italic', 'Binary file — no text diff available'));
        else if (typeof reply.patch === 'string' && reply.patch !== '')
            panel.appendChild(Diff.buildLineTable(Diff.parsePatch(reply.patch)));
        else
            panel.appendChild(Util.el('div', 'diff-message', 'No changes'));

        if (State.diffContext && Diff.isProject(State.diffContext.filePath))
            Diff.renderSettings(reply.oldContent, reply.newContent);
    },

    // Rows of a unified diff: {kind: "hunk" | "add" | "del" | "ctx", oldLine, newLine, text}.
    // Header lines are skipped only outside hunks; within one (as far as its header's counts
    // reach) the first character decides, so a removed "--x" or an added "++x" is shown.
    parsePatch: function (patch) {
        var lines = String(patch).split('\n');
        var rows = [];
        var oldLine = 0;
        var newLine = 0;
        var oldLeft = 0;
        var newLeft = 0;

        if (lines.length && lines[lines.length - 1] === '')
            lines.pop();

        lines.forEach(function (line) {
            var inHunk = oldLeft > 0 || newLeft > 0;

            if (line.startsWith('@@')) {
                var header = /^@@ -(\d+)(?:,(\d+))? \+(\d+)(?:,(\d+))? @@/.exec(line);
                if (header) {
                    oldLine = parseInt(header[1], 10);
                    newLine = parseInt(header[3], 10);
                    oldLeft = header[2] === undefined ? 1 : parseInt(header[2], 10);
                    newLeft = header[4] === undefined ? 1 : parseInt(header[4], 10);
                } else {
                    oldLeft = 0;
                    newLeft = 0;
                }
                rows.push({ kind: 'hunk', oldLine: null, newLine: null, text: line });
                return;
            }

            if (!inHunk && Diff.HEADER_PREFIXES.some(function (prefix) { return line.startsWith(prefix); }))
                return;

            var first = line.charAt(0);

            if (first === '\\')
                return;

            if (first === '+') {
                rows.push({ kind: 'add', oldLine: null, newLine: newLine++, text: line.substring(1) });
                newLeft = Math.max(0, newLeft - 1);
            } else if (first === '-') {
                rows.push({ kind: 'del', oldLine: oldLine++, newLine: null, text: line.substring(1) });
                oldLeft = Math.max(0, oldLeft - 1);
            } else {
                rows.push({ kind: 'ctx', oldLine: oldLine++, newLine: newLine++, text: line.substring(1) });
                oldLeft = Math.max(0, oldLeft - 1);
                newLeft = Math.max(0, newLeft - 1);
            }
        });

        return rows;
    },

    buildLineTable: function (rows) {
        var table = Util.el('table', 'line-table');
        var signs = { add: '+', del: '−', ctx: ' ' };

        rows.forEach(function (row) {
            var tr = Util.el('tr', row.kind);

            if (row.kind === 'hunk') {
                var cell = Util.el('td', 'hunk-text', row.text);
                cell.colSpan = 3;
                tr.appendChild(cell);
            } else {
                var code = Util.el('td', 'code');
                tr.appendChild(Util.el('td', 'ln', row.oldLine === null ? '' : row.oldLine));
                tr.appendChild(Util.el('td', 'ln', row.newLine === null ? '' : row.newLine));
                code.appendChild(Util.el('span', 'sign', signs[row.kind]));
                code.appendChild(Util.el('span', 'text', row.text));
                tr.appendChild(code);
            }
            table.appendChild(tr);
        });

        return table;
    },

    // Key-by-key differences of two JSON texts: [{kind, key, before, after}], or null when one
    // of them is not a JSON object.
    settingsRows: function (oldText, newText) {
        function parse(text) {
            if (!text)
                return {};
            var value = JSON.parse(text);
            if (value === null || typeof value !== 'object' || Array.isArray(value))
                throw new Error('not an object');
            return value;
        }

        function isObject(value) {
            return value !== null && typeof value === 'object' && !Array.isArray(value);
        }

        function display(value) {
            if (value === undefined)
                return '';
            if (value === null || typeof value === 'object')
                return JSON.stringify(value);
            return String(value);
        }

        var before;
        var after;
        try {
            before = parse(oldText);
            after = parse(newText);
        } catch (e) {
            return null;
        }

        var rows = [];
        var own = Object.prototype.hasOwnProperty;

        (function walk(a, b, prefix) {
            var keys = Object.keys(a).concat(Object.keys(b).filter(function (key) { return !own.call(a, key); }));

            keys.forEach(function (key) {
                var path = prefix ? prefix + '.' + key : key;
                var inA = own.call(a, key);
                var inB = own.call(b, key);

                if (inA && inB && isObject(a[key]) && isObject(b[key])) {
                    walk(a[key], b[key], path);
                    return;
                }

                var textA = inA ? display(a[key]) : '';
                var textB = inB ? display(b[key]) : '';

                if (!inA)
                    rows.push({ kind: 'added', key: path, before: '', after: textB });
                else if (!inB)
                    rows.push({ kind: 'removed', key: path, before: textA, after: '' });
                else if (textA !== textB)
                    rows.push({ kind: 'changed', key: path, before: textA, after: textB });
            });
        })(before, after, '');

        return rows;
    },

    renderSettings: function (oldText, newText) {
        var table = Util.byId('settings-table');
        table.textContent = '';

        if (!oldText && !newText)
            return;

        function messageRow(text) {
            var tr = Util.el('tr');
            var cell = Util.el('td', 'message', text);
            cell.colSpan = 4;
            tr.appendChild(cell);
            table.appendChild(tr);
        }

        var rows = Diff.settingsRows(oldText, newText);

        if (rows === null) {
            messageRow('Could not parse as JSON');
            return;
        }
        if (!rows.length) {
            messageRow('No setting changes detected');
            return;
        }

        var head = Util.el('tr');
        ['Key', 'Before', '', 'After'].forEach(function (title) {
            head.appendChild(Util.el('th', null, title));
        });
        table.appendChild(head);

        rows.forEach(function (row) {
            var tr = Util.el('tr', row.kind);
            tr.appendChild(Util.el('td', 'key', row.key));
            tr.appendChild(Util.el('td', 'before', row.before));
            tr.appendChild(Util.el('td', 'arrow', '→'));
            tr.appendChild(Util.el('td', 'after', row.after));
            table.appendChild(tr);
        });
    }
};

// Drawings from commit contents are placed as markup, so anything that could run or reach out
// is taken out first; titles go too, so that hovering shows no tooltips.
var SvgCleaner = window.SvgCleaner = {
    DROPPED: ['script', 'foreignobject', 'title', 'iframe', 'object', 'embed'],

    isLocalReference: function (value) {
        var text = String(value).replace(/[\u0000-\u0020]/g, '').toLowerCase();
        return text.charAt(0) === '#' || text.startsWith('data:image/');
    },

    // An SVG element from aText, cleaned, or null when the text is no SVG document.
    parse: function (text) {
        var doc = new DOMParser().parseFromString(String(text), 'image/svg+xml');
        var root = doc.documentElement;

        if (!root || root.nodeName.toLowerCase() !== 'svg' || doc.getElementsByTagName('parsererror').length)
            return null;

        Array.prototype.slice.call(root.querySelectorAll('*')).forEach(function (element) {
            if (SvgCleaner.DROPPED.indexOf(element.localName.toLowerCase()) >= 0 && element.parentNode)
                element.parentNode.removeChild(element);
        });

        [root].concat(Array.prototype.slice.call(root.querySelectorAll('*'))).forEach(function (element) {
            var name = element.localName.toLowerCase();

            // Animations that would set a handler or a link later.
            if ((name === 'set' || name === 'animate') && element.parentNode) {
                var target = String(element.getAttribute('attributeName') || '').toLowerCase();
                if (target.startsWith('on') || target.endsWith('href')) {
                    element.parentNode.removeChild(element);
                    return;
                }
            }

            Array.prototype.slice.call(element.attributes).forEach(function (attribute) {
                var attributeName = attribute.name.toLowerCase();
                if (attributeName.startsWith('on'))
                    element.removeAttributeNode(attribute);
                else if ((attribute.localName.toLowerCase() === 'href' || attributeName === 'src')
                         && !SvgCleaner.isLocalReference(attribute.value))
                    element.removeAttributeNode(attribute);
            });
        });

        return document.importNode(root, true);
    }
};

// One pane of the visual diff: its drawing, the box recorded when it was fitted, and its view.
function VCS_PANE(element) {
    this.element = element;
    this.canvas = null;
    this.svg = null;
    this.content = null;
    this.view = null;
}

VCS_PANE.prototype.size = function () {
    var width = this.canvas ? this.canvas.clientWidth : 0;
    var height = this.canvas ? this.canvas.clientHeight : 0;
    return { width: width > 0 ? width : 400, height: height > 0 ? height : 300 };
};

VCS_PANE.prototype.setView = function (view) {
    this.view = view;
    this.svg.setAttribute('viewBox', [view.x, view.y, view.width, view.height].join(' '));
};

// The drawing's view box, or its size from the origin.
VCS_PANE.prototype.drawingBox = function () {
    var parts = String(this.svg.getAttribute('viewBox') || '').trim().split(/[\s,]+/).map(Number);
    if (parts.length === 4 && parts.every(isFinite))
        return { x: parts[0], y: parts[1], width: parts[2], height: parts[3] };
    var width = parseFloat(this.svg.getAttribute('width'));
    var height = parseFloat(this.svg.getAttribute('height'));
    return { x: 0, y: 0, width: width || 0, height: height || 0 };
};

// Shows aBox filling 92 % of the pane in its tighter direction, centred.
VCS_PANE.prototype.fit = function (box) {
    if (!this.svg || !box || !(box.width > 0) || !(box.height > 0))
        return;

    var size = this.size();
    var width;
    var height;

    if (box.width / box.height > size.width / size.height) {
        width = box.width / Diff.FIT_SHARE;
        height = width * size.height / size.width;
    } else {
        height = box.height / Diff.FIT_SHARE;
        width = height * size.width / size.height;
    }

    this.content = { x: box.x, y: box.y, width: box.width, height: box.height };
    this.svg.setAttribute('width', '100%');
    this.svg.setAttribute('height', '100%');
    this.setView({ x: box.x + box.width / 2 - width / 2, y: box.y + box.height / 2 - height / 2,
                   width: width, height: height });
};

// Zooms by one wheel step about the pane point (aX, aY).
VCS_PANE.prototype.zoom = function (x, y, inward) {
    var size = this.size();
    var view = this.view;
    var pointX = view.x + x / size.width * view.width;
    var pointY = view.y + y / size.height * view.height;
    var factor = inward ? 1 / Diff.ZOOM_STEP : Diff.ZOOM_STEP;
    var width = view.width * factor;
    var height = view.height * factor;

    this.setView({ x: pointX - x / size.width * width, y: pointY - y / size.height * height,
                   width: width, height: height });
};

Object.assign(Diff, {
    panes: null,
    visualInFlight: new Map(),

    pane: function (name) {
        if (!Diff.panes)
            Diff.panes = { before: new VCS_PANE(Util.byId('visual-before')), after: new VCS_PANE(Util.byId('visual-after')) };
        return Diff.panes[name];
    },

    paneOf: function (target) {
        var element = target && target.closest ? target.closest('.visual-pane') : null;
        if (!element)
            return null;
        var pane = Diff.pane(element.id === 'visual-before' ? 'before' : 'after');
        return pane.element === element ? pane : null;
    },

    badge: function (path) {
        var schematic = Diff.isSchematic(path);
        return Util.el('span', 'file-badge ' + (schematic ? 'badge-sch' : 'badge-pcb'), schematic ? 'SCH' : 'PCB');
    },

    placeholder: function (parts) {
        var box = Util.el('div', 'visual-placeholder');
        parts.forEach(function (part) {
            box.appendChild(part);
        });
        return box;
    },

    clearPane: function (pane) {
        pane.element.textContent = '';
        pane.canvas = null;
        pane.svg = null;
        pane.content = null;
        pane.view = null;
    },

    countBar: function (items) {
        var counts = { added: 0, modified: 0, deleted: 0 };
        items.forEach(function (item) {
            if (item && Object.prototype.hasOwnProperty.call(counts, item.changeType))
                ++counts[item.changeType];
        });
        if (!counts.added && !counts.modified && !counts.deleted)
            return null;

        var bar = Util.el('div', 'count-bar');
        if (counts.added)
            bar.appendChild(Util.el('span', 'count-badge count-added', '+' + counts.added + ' added'));
        if (counts.modified)
            bar.appendChild(Util.el('span', 'count-badge count-modified', '~' + counts.modified + ' modified'));
        if (counts.deleted)
            bar.appendChild(Util.el('span', 'count-badge count-deleted', '-' + counts.deleted + ' deleted'));
        return bar;
    },

    // Puts a drawing (or its placeholder) into a pane; false when the pane stays empty.
    placeDrawing: function (pane, svgText, label, path) {
        var svg = svgText ? SvgCleaner.parse(svgText) : null;

        pane.element.appendChild(Util.el('div', 'pane-label', label));

        if (!svg) {
            pane.element.appendChild(Diff.placeholder([Diff.badge(path), Util.el('div', 'name', Util.baseName(path)),
                Util.el('div', null, 'SVG export unavailable'), Util.el('div', 'small', 'orvil-cli not found')]));
            return false;
        }

        pane.canvas = Util.el('div', 'visual-canvas');
        pane.canvas.appendChild(svg);
        pane.element.appendChild(pane.canvas);
        pane.svg = svg;
        return true;
    },

    // A schematic drawing's box around what it shows, grown by 5 % of its larger side.
    cropBox: function (pane) {
        var box;
        try {
            box = pane.svg.getBBox();
        } catch (e) {
            return null;
        }
        if (!(box.width > 0) || !(box.height > 0))
            return null;
        var margin = Math.max(box.width, box.height) * 0.05;
        return { x: box.x - margin, y: box.y - margin, width: box.width + 2 * margin, height: box.height + 2 * margin };
    },

    renderVisual: function () {
        var context = State.diffContext;
        if (!context)
            return Promise.resolve();

        var key = Caches.key(context);
        var path = context.filePath;
        var run = ++Diff.visualRun;
        var before = Diff.pane('before');
        var after = Diff.pane('after');
        var entry = Caches.visual.get(key);

        Util.show(before.element, false);
        Util.show(Util.byId('visual-sep'), false);
        Diff.clearPane(before);

        if (!entry) {
            Diff.clearPane(after);
            after.element.appendChild(Diff.placeholder([Diff.badge(path), Util.el('div', null, 'Rendering visual diff…'),
                Util.el('div', 'small', 'Running orvil-cli export')]));
        }

        // One export at a time per key, however often the mode is switched meanwhile.
        var pending = entry ? Promise.resolve(entry) : Diff.visualInFlight.get(key);
        if (!pending) {
            pending = Bridge.send('get_visual_diff', {
                oldCommit: context.oldCommit, newCommit: context.newCommit, filePath: path, skipBefore: false
            }, Diff.VISUAL_TIMEOUT_MS).then(function (reply) {
                var fresh = { reply: reply, viewBoxes: null };
                Diff.visualInFlight.delete(key);
                Caches.visual.set(key, fresh);
                return fresh;
            }, function (error) {
                Diff.visualInFlight.delete(key);
                throw error;
            });
            Diff.visualInFlight.set(key, pending);
        }

        var stillShown = function () {
            return run === Diff.visualRun && Diff.isCurrent(key) && State.currentDiffMode === 'visual';
        };

        return pending.then(function (cached) {
            if (stillShown())
                Diff.showVisual(cached, path);
        }, function (error) {
            if (!stillShown())
                return;
            // A failed export carries its text in the payload only.
            var payload = error.payload || {};
            var message = error.message === 'Unknown error' && typeof payload.error === 'string' && payload.error
                ? payload.error : error.message;
            [before, after].forEach(function (pane) {
                Diff.clearPane(pane);
                pane.element.appendChild(Diff.placeholder([Util.el('div', 'warning', '⚠'), Util.el('div', 'message', message)]));
            });
            Util.show(before.element, true);
            Util.show(Util.byId('visual-sep'), true);
        });
    },

    showVisual: function (entry, path) {
        var reply = entry.reply;
        var before = Diff.pane('before');
        var after = Diff.pane('after');
        var schematic = Diff.isSchematic(path);
        var items = Array.isArray(reply.changedItems) ? reply.changedItems : [];

        State.visualDiffItems = items;
        Util.show(Util.byId('open-editor-btn'), Diff.isDrawing(path));

        if (!reply.fileIsNew) {
            Util.show(before.element, true);
            Util.show(Util.byId('visual-sep'), true);
        }

        Diff.clearPane(before);
        Diff.clearPane(after);

        var bar = Diff.countBar(items);
        if (bar)
            after.element.appendChild(bar);

        // A new file has no "Before" drawing at all.
        var hasBefore = !reply.fileIsNew && Diff.placeDrawing(before, reply.beforeSvg, 'Before', path);
        var hasAfter = Diff.placeDrawing(after, reply.afterSvg, 'After', path);

        // Laid out but unseen while measuring and fitting.
        before.element.classList.add('fitting');
        after.element.classList.add('fitting');

        var panes = [];
        if (hasBefore)
            panes.push(['before', before]);
        if (hasAfter)
            panes.push(['after', after]);

        var remembered = entry.viewBoxes;
        var boxes = { before: null, after: null };

        panes.forEach(function (named) {
            var name = named[0];
            var pane = named[1];
            var box = remembered && remembered[name];

            if (!box && schematic)
                box = Diff.cropBox(pane);
            if (box) {
                pane.svg.setAttribute('viewBox', [box.x, box.y, box.width, box.height].join(' '));
                boxes[name] = box;
            }
            pane.fit(pane.drawingBox());
        });

        if (!remembered && schematic)
            entry.viewBoxes = boxes;

        before.element.classList.remove('fitting');
        after.element.classList.remove('fitting');
    },

    installVisualHandlers: function () {
        var drag = null;

        document.addEventListener('wheel', function (event) {
            var pane = Diff.paneOf(event.target);
            if (!pane || !pane.view || !pane.canvas)
                return;
            event.preventDefault();
            var rect = pane.canvas.getBoundingClientRect();
            pane.zoom(event.clientX - rect.left, event.clientY - rect.top, event.deltaY < 0);
        }, { passive: false });

        document.addEventListener('mousedown', function (event) {
            var pane = Diff.paneOf(event.target);
            if (event.button !== 0 || !pane || !pane.view || !pane.canvas || event.target.closest('button, a'))
                return;
            var size = pane.size();
            drag = { pane: pane, x: event.clientX, y: event.clientY, view: pane.view,
                     unitsX: pane.view.width / size.width, unitsY: pane.view.height / size.height };
            pane.element.classList.add('grabbing');
            event.preventDefault();
        });

        document.addEventListener('mousemove', function (event) {
            if (!drag)
                return;
            drag.pane.setView({ x: drag.view.x - (event.clientX - drag.x) * drag.unitsX,
                                y: drag.view.y - (event.clientY - drag.y) * drag.unitsY,
                                width: drag.view.width, height: drag.view.height });
        });

        document.addEventListener('mouseup', function () {
            if (!drag)
                return;
            drag.pane.element.classList.remove('grabbing');
            drag = null;
        });

        document.addEventListener('dblclick', function (event) {
            var pane = Diff.paneOf(event.target);
            if (pane && pane.content)
                pane.fit(pane.content);
        });
    },

    openInEditor: function () {
        var button = Util.byId('open-editor-btn');
        var context = State.diffContext;
        if (!context || button.disabled)
            return Promise.resolve();

        button.disabled = true;
        button.textContent = '';
        button.appendChild(Util.spinner());

        return Bridge.send('open_in_editor', {
            filePath: context.filePath,
            oldCommit: context.oldCommit || '',
            newCommit: context.newCommit || '',
            changedItems: State.visualDiffItems || []
        }).then(function () {
            Toast.success('Opened in editor');
        }, function (error) {
            Toast.error('Open in editor failed: ' + error.message);
        }).then(function () {
            button.textContent = 'Open in Editor';
            button.disabled = false;
        });
    },

    install: function () {
        Diff.MODES.forEach(function (mode) {
            Util.byId('mode-' + mode).addEventListener('click', function () {
                Diff.setMode(mode);
            });
        });
        Util.byId('open-editor-btn').addEventListener('click', Diff.openInEditor);
    }
});
