// The input box: text, sent-text browsing, whole-tag deletion, attachments from paste and drop.
'use strict';

App.Input = (function () {
    var MIN_HEIGHT = 45;
    var MAX_HEIGHT = 200;
    var MAX_FILE_BYTES = 32 * 1024 * 1024;
    var PASTE_TYPES = ['image/jpeg', 'image/png', 'image/gif', 'image/webp'];
    var DROP_TYPES = PASTE_TYPES.concat(['application/pdf']);

    var attachments = [];
    var nextAttachment = 0;
    var sent = [];
    var browsing = -1;                  // index into sent while browsing, else -1
    var unsent = '';
    var queueCount = 0;

    function area() { return App.byId('input-textarea'); }

    function grow() {
        var text = area();
        text.style.height = 'auto';
        var height = Math.min(MAX_HEIGHT, Math.max(MIN_HEIGHT, text.scrollHeight));
        text.style.height = height + 'px';
        text.style.overflowY = text.scrollHeight > MAX_HEIGHT ? 'auto' : 'hidden';
    }

    function setValue(value, caret) {
        var text = area();
        text.value = value;
        var at = caret === 'start' ? 0 : value.length;
        text.setSelectionRange(at, at);
        grow();
    }

    function textChanged() {
        App.Bridge.sendMsg('text_changed', { text: area().value });
    }

    function submit() {
        var text = area().value;
        App.Bridge.sendMsg('submit', {
            text: text,
            attachments: attachments.map(function (a) {
                return { base64: a.base64, media_type: a.mediaType, filename: a.filename };
            })
        });
        if (text.trim() !== '' && (sent.length === 0 || sent[sent.length - 1] !== text))
            sent.push(text);
        browsing = -1;
    }

    function browse(up) {
        if (up) {
            if (sent.length === 0)
                return;
            if (browsing < 0) {
                unsent = area().value;
                browsing = sent.length - 1;
            } else if (browsing > 0) {
                --browsing;
            } else {
                return;
            }
            setValue(sent[browsing], 'start');
        } else {
            if (browsing < 0)
                return;
            if (browsing < sent.length - 1) {
                ++browsing;
                setValue(sent[browsing], 'end');
            } else {
                browsing = -1;
                setValue(unsent, 'end');
            }
        }
    }

    // Backspace after "@{...}" or Delete before "@{" removes the whole tag.
    function deleteTag(backward) {
        var text = area();
        if (text.selectionStart !== text.selectionEnd)
            return false;
        var at = text.selectionStart;
        var value = text.value;
        var from;
        var to;
        if (backward) {
            if (at === 0 || value[at - 1] !== '}')
                return false;
            from = value.lastIndexOf('@{', at - 1);
            if (from < 0 || value.slice(from, at - 1).indexOf('}') >= 0)
                return false;
            to = at;
        } else {
            if (value.slice(at, at + 2) !== '@{')
                return false;
            var close = value.indexOf('}', at);
            if (close < 0)
                return false;
            from = at;
            to = close + 1;
        }
        text.value = value.slice(0, from) + value.slice(to);
        text.setSelectionRange(from, from);
        grow();
        textChanged();
        return true;
    }

    function onKeyDown(event) {
        var text = area();
        if (event.key === 'Enter' && !event.shiftKey && !event.isComposing && event.keyCode !== 229) {
            event.preventDefault();
            submit();
            return;
        }
        if ((event.key === 'Backspace' || event.key === 'Delete') && deleteTag(event.key === 'Backspace')) {
            event.preventDefault();
            return;
        }
        if ((event.key === 'ArrowUp' || event.key === 'ArrowDown') && !event.shiftKey && !event.altKey
                && !event.ctrlKey && !event.metaKey) {
            if (event.key === 'ArrowUp' && text.value === '' && queueCount > 0) {
                event.preventDefault();
                App.Bridge.sendMsg('edit_queued');
                return;
            }
            var start = text.selectionStart;
            var end = text.selectionEnd;
            var up = event.key === 'ArrowUp';
            setTimeout(function () {
                if (text.selectionStart === start && text.selectionEnd === end)
                    browse(up);
            }, 0);
        }
    }

    function readFile(file, then) {
        var reader = new FileReader();
        reader.onload = function () {
            var result = String(reader.result);
            then(result.slice(result.indexOf(',') + 1));
        };
        reader.readAsDataURL(file);
    }

    function onPaste(event) {
        var items = event.clipboardData ? Array.from(event.clipboardData.items) : [];
        var images = items.filter(function (item) {
            return item.kind === 'file' && PASTE_TYPES.indexOf(item.type) >= 0;
        });
        if (images.length === 0)
            return;
        event.preventDefault();
        images.forEach(function (item) {
            var file = item.getAsFile();
            if (file)
                readFile(file, function (base64) { App.Input.addAttachment(base64, item.type, 'pasted_image.png'); });
        });
    }

    function onDrop(event) {
        event.preventDefault();
        App.byId('editor-container').classList.remove('drag-over');
        var files = event.dataTransfer ? Array.from(event.dataTransfer.files) : [];
        var unsupported = [];
        var tooLarge = [];
        files.forEach(function (file) {
            if (DROP_TYPES.indexOf(file.type) < 0)
                unsupported.push(file.name);
            else if (file.size > MAX_FILE_BYTES)
                tooLarge.push(file.name);
            else
                readFile(file, function (base64) { App.Input.addAttachment(base64, file.type, file.name); });
        });
        if (unsupported.length > 0)
            App.showToast('Unsupported file type: ' + unsupported.join(', '), 2500, 'error');
        if (tooLarge.length > 0)
            App.showToast('File too large (max 32 MB): ' + tooLarge.join(', '), 2500, 'error');
    }

    function removeButton(id) {
        var button = document.createElement('button');
        button.type = 'button';
        button.className = 'attachment-remove';
        button.title = 'Remove';
        button.textContent = '×';
        button.addEventListener('click', function (event) {
            event.stopPropagation();
            attachments = attachments.filter(function (a) { return a.id !== id; });
            render();
        });
        return button;
    }

    function render() {
        var bar = App.byId('attachment-bar');
        bar.textContent = '';
        attachments.forEach(function (attachment) {
            var item = document.createElement('div');
            var isImage = attachment.mediaType.indexOf('image/') === 0;
            item.dataset.attachmentId = attachment.id;
            if (isImage) {
                var image = document.createElement('img');
                item.className = 'attachment-thumb';
                image.src = 'data:' + attachment.mediaType + ';base64,' + attachment.base64;
                image.alt = attachment.filename;
                item.appendChild(image);
            } else {
                var icon = document.createElement('span');
                var name = document.createElement('span');
                item.className = 'attachment-chip';
                icon.className = 'attachment-doc-icon';
                icon.textContent = '📄';
                name.className = 'attachment-name';
                name.textContent = attachment.filename;
                item.appendChild(icon);
                item.appendChild(name);
            }
            item.title = attachment.filename;
            item.appendChild(removeButton(attachment.id));
            item.addEventListener('click', function () {
                if (isImage)
                    App.Bridge.sendMsg('preview_image', { base64: attachment.base64, media_type: attachment.mediaType });
                else
                    App.Bridge.sendMsg('preview_file', { base64: attachment.base64, media_type: attachment.mediaType,
                                                         filename: attachment.filename });
            });
            bar.appendChild(item);
        });
        App.setVisible(bar, attachments.length > 0);
    }

    return {
        init: function () {
            var text = area();
            var box = App.byId('editor-container');
            text.addEventListener('keydown', onKeyDown);
            text.addEventListener('input', function () {
                browsing = -1;
                grow();
                textChanged();
            });
            text.addEventListener('paste', onPaste);
            box.addEventListener('dragover', function (event) {
                event.preventDefault();
                box.classList.add('drag-over');
            });
            box.addEventListener('dragleave', function (event) {
                if (!box.contains(event.relatedTarget))
                    box.classList.remove('drag-over');
            });
            box.addEventListener('drop', onDrop);
            App.byId('attach-btn').addEventListener('click', function () { App.Bridge.sendMsg('attach_click'); });
            grow();
        },

        submit: submit,

        clear: function () {
            attachments = [];
            render();
            setValue('', 'end');
        },

        focus: function () {
            area().focus();
        },

        setText: function (text) {
            setValue(String(text), 'end');
        },

        appendText: function (text) {
            var value = area().value;
            setValue((value ? value + ' ' : '') + text + ' ', 'end');
        },

        prependText: function (text) {
            var value = area().value;
            setValue(value ? text + '\n' + value : String(text), 'start');
        },

        addAttachment: function (base64, mediaType, filename) {
            attachments.push({
                id: 'att_' + (++nextAttachment),
                base64: String(base64 || ''),
                mediaType: String(mediaType || ''),
                filename: filename ? String(filename) : 'image'
            });
            render();
        },

        setQueueCount: function (n) {
            queueCount = Number(n) || 0;
        },

        clearHistory: function () {
            sent = [];
            browsing = -1;
            unsent = '';
        }
    };
})();
