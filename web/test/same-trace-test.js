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
if (!fs.existsSync(path.join(site, 'files.json'))) skip(`no web build in ${site} (run scripts/web)`);
fs.mkdirSync(work, { recursive: true });

// Each script with its seed, its length and the scene loads it must make: a pirate game, a duel.
const plays = [['pirate-taps.txt', '5', '18', 4], ['duel-taps.txt', '2', '12', 3]];
let passed = 0;
let failed = 0;
for (const [script, seed, seconds, leastScenes] of plays) {
  const name = path.basename(script, '.txt');
  const input = path.join(__dirname, script);
  const flags = ['--headless', '--seed', seed, '--seconds', seconds, '--input', input];
  const data = path.join(work, `${name}-native-data`);
  fs.rmSync(data, { recursive: true, force: true });
  const runs = {
    native: [nativeGame, [...flags, '--data-dir', data, '--trace', path.join(work, `${name}-native.jsonl`)]],
    browser: [process.execPath, ['--no-experimental-fetch', path.join(__dirname, 'run-node.js'), site, ...flags,
                                 '--trace', path.join(work, `${name}-browser.jsonl`)]],
  };
  const traces = {};
  for (const [build, [cmd, args]] of Object.entries(runs)) {
    const r = spawnSync(cmd, args, { encoding: 'utf8', env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' } });
    if (r.status !== 0) {
      console.log(`web same-trace test: ${name}: the ${build} run failed (status ${r.status}):\n${r.stderr}${r.error || ''}`);
      process.exit(1);
    }
    traces[build] = fs.readFileSync(path.join(work, `${name}-${build}.jsonl`), 'utf8').split('\n');
  }
  const { native, browser } = traces;
  const scenes = native.filter((l) => l.includes('"ev":"scene"')).length;
  let parted = -1;
  for (let i = 0; i < Math.max(native.length, browser.length) && parted < 0; i++)
    if (native[i] !== browser[i]) parted = i;
  if (parted >= 0) {
    console.log(`web same-trace test: ${name}: the traces part at line ${parted + 1}:\n` +
                `  native:  ${native[parted]}\n  browser: ${browser[parted]}`);
    failed++;
  } else if (scenes < leastScenes || native.length < 300) {
    console.log(`web same-trace test: ${name}: the script played too little (${native.length} lines, ${scenes} scenes)`);
    failed++;
  } else {
    console.log(`web same-trace test: ${name}: ${native.length} trace lines (${scenes} scene loads) alike in both builds`);
    passed++;
  }
}
console.log(`web same-trace test: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
