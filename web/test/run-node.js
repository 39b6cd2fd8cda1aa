#!/usr/bin/env node
// Runs the web build's game under node, headless, with the game's own flags:
//   node --no-experimental-fetch web/test/run-node.js SITE_DIR --headless --seed 3 --input in.txt --trace out.jsonl
// The site's packed content (both its packs, before the start) is read as the page reads it. Flags that name files on this machine
// (--input, --trace) are carried across: an input file is copied into the game's in-memory
// folders before the start, a trace file copied out when the game exits. The exit status is the
// game's. GAME_OPENED=FILE writes down every path the game opens, one a line (the web build
// records so which files the main menu reads).
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const [site, ...flags] = process.argv.slice(2);
if (!site) {
  console.error('usage: run-node.js SITE_DIR [game flags...]');
  process.exit(2);
}
const siteDir = path.resolve(site);
// The site names its files after their content (files.json has the plain names' new ones); the
// game's build folder has the plain names.
const listed = path.join(siteDir, 'files.json');
const names = fs.existsSync(listed) ? JSON.parse(fs.readFileSync(listed, 'utf8')).names : {};
const named = (file) => path.join(siteDir, names[file] || file);
const inputs = [];
const outputs = [];
const args = ['--content', '/content', '--data-dir', '/data'];
for (let i = 0; i < flags.length; i++) {
  const flag = flags[i];
  if ((flag === '--input' || flag === '--trace') && i + 1 < flags.length) {
    const file = path.resolve(flags[++i]);
    const inside = '/host/' + (inputs.length + outputs.length) + '-' + path.basename(file);
    (flag === '--input' ? inputs : outputs).push({ file, inside });
    args.push(flag, inside);
  } else {
    args.push(flag);
  }
}

let exited = false;
function finish(code) {
  if (exited) return;
  exited = true;
  for (const { file, inside } of outputs) {
    try {
      fs.writeFileSync(file, globalThis.Module.FS.readFile(inside));
    } catch (e) {
      console.error(`run-node: ${inside} was not written by the game (${e.message})`);
      code = code || 1;
    }
  }
  process.exitCode = code;
}

globalThis.Module = {
  arguments: args,
  locateFile: (name) => named(name),
  print: (line) => process.stdout.write(line + '\n'),
  printErr: (line) => process.stderr.write(line + '\n'),
  preRun: [() => {
    const FS = globalThis.Module.FS;
    FS.mkdirTree('/host');
    FS.mkdirTree('/data');
    for (const { file, inside } of inputs) FS.writeFile(inside, fs.readFileSync(file));
    if (process.env.GAME_OPENED) {
      const opened = [];
      const open = FS.open;
      FS.open = function (at, ...rest) {
        if (typeof at === 'string') opened.push(at);
        return open.call(this, at, ...rest);
      };
      process.on('exit', () => fs.writeFileSync(process.env.GAME_OPENED, opened.join('\n') + '\n'));
    }
  }],
  postRun: [() => finish(0)],
  onExit: (code) => finish(code),
  onAbort: (what) => { console.error('run-node: the game aborted: ' + what); finish(1); },
};
// The module's scripts expect to run as the page runs them: at the top level, with node's
// require and their own folder.
globalThis.require = require;
globalThis.__dirname = siteDir;
globalThis.__filename = path.join(siteDir, 'game.js');
for (const script of ['game-data.js', 'game-rest-data.js', 'game.js']) {
  const file = named(script);
  if (script === 'game-rest-data.js' && !fs.existsSync(file)) continue; // a build of one pack
  vm.runInThisContext(fs.readFileSync(file, 'utf8'), { filename: file });
}
