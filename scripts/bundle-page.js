#!/usr/bin/env node
// Bundles an embedded web page into one self-contained HTML document.
//
//   node scripts/bundle-page.js <template.html> <out.html> [--cpp <out.cpp> --symbol <NAME>] [--build <dir>]
//
// In the template, a line "<!-- inline-css: PATH -->" becomes a style element holding that file
// (comments and runs of white space removed), "<!-- inline-js: PATH -->" a script element holding
// it; "<!-- inline-css: PATH #name -->" gives the element the id "name". PATH is relative to the
// repository, or to the build folder given with --build when it begins with "@build/".
// Source-map references are dropped, so the document asks for nothing beyond itself. With --cpp
// the document is also written as a C++ source that defines "extern const char NAME[]".
'use strict';

const fs = require('fs');
const path = require('path');

const root = path.resolve(__dirname, '..');

function fail(message) {
    process.stderr.write(`bundle-page: ${message}\n`);
    process.exit(1);
}

function parseArgs(argv) {
    const args = { positional: [] };
    for (let i = 0; i < argv.length; ++i) {
        if (argv[i] === '--cpp' || argv[i] === '--symbol' || argv[i] === '--build') {
            if (i + 1 >= argv.length)
                fail(`${argv[i]} needs a value`);
            args[argv[i].slice(2)] = argv[++i];
        } else {
            args.positional.push(argv[i]);
        }
    }
    if (args.positional.length !== 2)
        fail('usage: bundle-page.js <template.html> <out.html> [--cpp <out.cpp> --symbol <NAME>]');
    if (('cpp' in args) !== ('symbol' in args))
        fail('--cpp and --symbol go together');
    if (args.symbol !== undefined && !/^[A-Za-z_][A-Za-z0-9_]*$/.test(args.symbol))
        fail(`not a C++ name: ${args.symbol}`);
    return args;
}

let buildDir = null;

function readSource(relative) {
    const inBuild = relative.startsWith('@build/');
    if (inBuild && buildDir === null)
        fail(`${relative} needs --build`);
    const file = inBuild ? path.resolve(buildDir, relative.slice(7)) : path.resolve(root, relative);
    if (!fs.existsSync(file))
        fail(`missing ${relative} (run "npm ci" in ${root})`);
    return fs.readFileSync(file, 'utf8');
}

function dropSourceMaps(text) {
    return text.replace(/\n?\/\/# sourceMappingURL=\S*\s*$/gm, '').replace(/\/\*# sourceMappingURL=[^*]*\*\//g, '');
}

function minifyCss(text) {
    return dropSourceMaps(text)
        .replace(/\/\*[\s\S]*?\*\//g, '')
        .replace(/\s+/g, ' ')
        .replace(/\s*([{};,>])\s*/g, '$1')
        .replace(/:\s+/g, ':')
        .replace(/;}/g, '}')
        .trim();
}

function inlineJs(text) {
    // A script element ends at the first "</script", wherever it stands; after a "<!--" a "<script"
    // would keep it from ending at all. Both escapes mean the same in strings and regular expressions.
    return dropSourceMaps(text).replace(/<\/(script)/gi, '<\\/$1').replace(/<!--/g, '\\x3C!--');
}

function bundle(templateText) {
    return templateText.replace(/^[ \t]*<!--\s*inline-(css|js):\s*(\S+)(?:\s+#([A-Za-z][\w-]*))?\s*-->[ \t]*$/gm,
        (line, kind, relative, id) => {
            const text = readSource(relative);
            const idAttribute = id ? ` id="${id}"` : '';
            return kind === 'css' ? `<style${idAttribute}>${minifyCss(text)}</style>`
                                  : `<script${idAttribute}>${inlineJs(text)}</script>`;
    });
}

function checkSelfContained(html) {
    const external = html.match(/<(script|link|img|iframe)\b[^>]*\b(src|href)\s*=/i);
    if (external)
        fail(`the page loads something from outside: ${external[0]}`);
}

// Octal escapes never run into the next character the way hexadecimal ones do.
function cppLiteral(text) {
    const bytes = Buffer.from(text, 'utf8');
    const lines = [];
    let line = '';
    for (const byte of bytes) {
        let piece;
        if (byte === 0x5c) piece = '\\\\';
        else if (byte === 0x22) piece = '\\"';
        else if (byte === 0x0a) piece = '\\n';
        else if (byte === 0x3f) piece = '\\?';
        else if (byte >= 0x20 && byte < 0x7f) piece = String.fromCharCode(byte);
        else piece = '\\' + byte.toString(8).padStart(3, '0');
        line += piece;
        if (line.length >= 120 || byte === 0x0a) {
            lines.push(`"${line}"`);
            line = '';
        }
    }
    if (line.length > 0)
        lines.push(`"${line}"`);
    return lines.join('\n');
}

function writeIfChanged(file, text) {
    if (fs.existsSync(file) && fs.readFileSync(file, 'utf8') === text)
        return;
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, text);
}

const args = parseArgs(process.argv.slice(2));
buildDir = args.build !== undefined ? path.resolve(args.build) : null;
const templatePath = path.resolve(args.positional[0]);
const html = bundle(fs.readFileSync(templatePath, 'utf8'));
checkSelfContained(html);
writeIfChanged(path.resolve(args.positional[1]), html);

if (args.cpp !== undefined) {
    const source = `// Generated by scripts/bundle-page.js from ${path.relative(root, templatePath)}; do not edit.\n`
        + `extern const char ${args.symbol}[];\n`
        + `const char ${args.symbol}[] =\n${cppLiteral(html)};\n`;
    writeIfChanged(path.resolve(args.cpp), source);
}
