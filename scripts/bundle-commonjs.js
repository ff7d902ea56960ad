#!/usr/bin/env node
// Bundles a CommonJS module and the modules it requires by relative path into one browser script
// that sets a global to the module's exports.
//
//   node scripts/bundle-commonjs.js <entry.js> <out.js> <globalName>
//
// Only relative requires with literal paths are followed; any other require fails the bundle.
'use strict';

const fs = require('fs');
const path = require('path');

function fail(message) {
    process.stderr.write(`bundle-commonjs: ${message}\n`);
    process.exit(1);
}

function resolveFile(from, request) {
    const base = path.resolve(path.dirname(from), request);
    for (const candidate of [base, `${base}.js`, path.join(base, 'index.js')]) {
        if (fs.existsSync(candidate) && fs.statSync(candidate).isFile())
            return candidate;
    }
    fail(`cannot find ${request} from ${from}`);
}

const [entryArg, outArg, globalName] = process.argv.slice(2);
if (!entryArg || !outArg || !/^[A-Za-z_$][\w$]*$/.test(globalName || ''))
    fail('usage: bundle-commonjs.js <entry.js> <out.js> <globalName>');

const ids = new Map();
const bodies = [];

function addModule(file) {
    if (ids.has(file))
        return ids.get(file);
    const id = bodies.length;
    ids.set(file, id);
    bodies.push(null);
    const source = fs.readFileSync(file, 'utf8').replace(/\brequire\(\s*(['"])([^'"]*)\1\s*\)/g, (match, quote, request) => {
        if (!request.startsWith('.'))
            fail(`${path.basename(file)} requires ${request}, which is not a relative path`);
        return `__require(${addModule(resolveFile(file, request))})`;
    });
    if (/\brequire\s*\(/.test(source.replace(/__require\(/g, '')))
        fail(`${path.basename(file)} has a require that is not a literal path`);
    bodies[id] = `function (module, exports, __require) {\n${source}\n}`;
    return id;
}

addModule(path.resolve(entryArg));

const text = `(function () {
var __modules = [
${bodies.join(',\n')}
];
var __cache = [];
function __require(id) {
    if (!__cache[id]) {
        __cache[id] = { exports: {} };
        __modules[id].call(__cache[id].exports, __cache[id], __cache[id].exports, __require);
    }
    return __cache[id].exports;
}
window.${globalName} = __require(0);
})();
`;

if (!fs.existsSync(outArg) || fs.readFileSync(outArg, 'utf8') !== text) {
    fs.mkdirSync(path.dirname(path.resolve(outArg)), { recursive: true });
    fs.writeFileSync(outArg, text);
}
