#!/usr/bin/env node
// Installs the pages' npm libraries with "npm ci" when node_modules is missing or older than the
// lock file; quiet and quick otherwise. Usage: node scripts/ensure-node-modules.js [stamp-file]
'use strict';

const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');

const root = path.resolve(__dirname, '..');
const lock = path.join(root, 'package-lock.json');
const manifest = path.join(root, 'package.json');
const installed = path.join(root, 'node_modules', '.package-lock.json');

function mtime(file) {
    try {
        return fs.statSync(file).mtimeMs;
    } catch (e) {
        return -1;
    }
}

const stale = mtime(installed) < 0 || mtime(installed) < mtime(lock) || mtime(installed) < mtime(manifest);

if (stale) {
    const npm = process.platform === 'win32' ? 'npm.cmd' : 'npm';
    const result = spawnSync(npm, ['ci', '--no-audit', '--no-fund', '--loglevel=error'], { cwd: root, stdio: 'inherit' });

    if (result.status !== 0) {
        process.stderr.write('ensure-node-modules: "npm ci" failed\n');
        process.exit(1);
    }
}

if (process.argv[2]) {
    fs.mkdirSync(path.dirname(process.argv[2]), { recursive: true });
    fs.writeFileSync(process.argv[2], '');
}
