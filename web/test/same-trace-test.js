#!/usr/bin/env node
// The same seed and input script give the same game in the browser build (its site, run headless
// under node) as in the native build: the two traces must be equal, line for line.
//   node web/test/same-trace-test.js NATIVE_GAME SITE_DIR WORK_DIR
// Exits 77 (skipped) with one line saying why when the site or emscripten is missing.
'use strict';
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');

const [nativeGame, siteArg, workArg] = process.argv.slice(2);
const site = path.resolve(siteArg || 'build/web/site');
const work = path.resolve(workArg || 'build/web/same-trace');
function skip(why) {
  console.log(`web same-trace test: skipped: ${why}`);
  process.exit(77);
}
if (!fs.existsSync('/usr/bin/emcc')) skip('no emscripten (scripts/web installs it)');
if (!fs.existsSync(path.join(site, 'game.wasm'))) skip(`no web build in ${site} (run scripts/web)`);
fs.mkdirSync(work, { recursive: true });

const input = path.join(__dirname, 'pirate-taps.txt');
const flags = ['--headless', '--seed', '5', '--seconds', '18', '--input', input];
const runs = {
  native: [nativeGame, [...flags, '--data-dir', path.join(work, 'native-data'), '--trace', path.join(work, 'native.jsonl')]],
  browser: [process.execPath, ['--no-experimental-fetch', path.join(__dirname, 'run-node.js'), site, ...flags,
                               '--trace', path.join(work, 'browser.jsonl')]],
};
fs.rmSync(path.join(work, 'native-data'), { recursive: true, force: true });
const traces = {};
for (const [name, [cmd, args]] of Object.entries(runs)) {
  const r = spawnSync(cmd, args, { encoding: 'utf8', env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' } });
  if (r.status !== 0) {
    console.log(`web same-trace test: the ${name} run failed (status ${r.status}):\n${r.stderr}${r.error || ''}`);
    process.exit(1);
  }
  traces[name] = fs.readFileSync(path.join(work, `${name}.jsonl`), 'utf8').split('\n');
}
const { native, browser } = traces;
const scenes = native.filter((l) => l.includes('"ev":"scene"')).length;
for (let i = 0; i < Math.max(native.length, browser.length); i++) {
  if (native[i] !== browser[i]) {
    console.log(`web same-trace test: the traces part at line ${i + 1}:\n  native:  ${native[i]}\n  browser: ${browser[i]}`);
    console.log('web same-trace test: 0 passed, 1 failed');
    process.exit(1);
  }
}
if (scenes < 4 || native.length < 500) {
  console.log(`web same-trace test: the script played too little (${native.length} lines, ${scenes} scenes)`);
  process.exit(1);
}
console.log(`web same-trace test: ${native.length} trace lines (${scenes} scene loads) alike in both builds`);
console.log('web same-trace test: 1 passed, 0 failed');
