#!/usr/bin/env node
// The browser build measured as a phone runs it (a benchmark: it prints figures, it checks no
// bound). In Debian's chromium, headless, on this machine's loopback:
// - start-up: the first frame of a first visit on the loopback and on a throttled line
//   (1.6 Mbit/s, 150 ms of latency: Lighthouse's mobile line), and of a second visit, started
//   from the service worker's copy (medians of a few starts, each in a fresh browser profile);
// - frame cost: the automatic player's pirate game and duel in the page under Chromium's 4x CPU
//   throttling (how Lighthouse stands in for a mid-range phone): the wasm's work per drawn frame
//   as the page times it (game frames and drawing), p50 / p95; and, without throttling, the
//   game's own frame (the engine frame, without drawing) in the page over the same frame of the
//   native build (bench/pirate_frame_bench and duel_frame_bench, run here), p50 over p50.
//   node bench/web_bench.js [SITE_DIR [NATIVE_BENCH_DIR]]
// defaults: build/web/site (scripts/web) and build/bench/bench (cmake --preset bench && cmake
// --build --preset bench); without the native benchmarks the ratio is left out.
'use strict';
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const { needs, sleep, serve, launch, openGame } = require('../web/test/driver');

const root = path.join(__dirname, '..');
const site = path.resolve(process.argv[2] || path.join(root, 'build/web/site'));
const nativeDir = path.resolve(process.argv[3] || path.join(root, 'build/bench/bench'));
const puppeteer = needs('web bench', site);
const STARTS = 3;
const PLAY_MS = 20000;

const sorted = (a) => a.slice().sort((x, y) => x - y);
const pct = (a, p) => (a.length ? sorted(a)[Math.min(a.length - 1, Math.floor(p * a.length))] : NaN);
const median = (a) => pct(a, 0.5);
const f1 = (v) => (Number.isFinite(v) ? v.toFixed(1) : '-');
const f2 = (v) => (Number.isFinite(v) ? v.toFixed(2) : '-');

async function firstFrame(page) {
  await page.waitForFunction(() => window.gameStats && window.gameStats.firstFrameMs !== null, { timeout: 120000, polling: 20 });
  return page.evaluate(() => window.gameStats.firstFrameMs);
}

// A first visit in a fresh profile, on the line given (null: the loopback as it is).
async function firstVisit(browser, url, line) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 720 });
  const client = await page.createCDPSession();
  await client.send('Network.enable');
  await client.send('Network.setCacheDisabled', { cacheDisabled: true });
  if (line) await client.send('Network.emulateNetworkConditions', { offline: false, ...line });
  await page.goto(url);
  const ms = await firstFrame(page);
  await context.close();
  return ms;
}

// A second visit: the first one leaves the service worker with its copy, the next start uses it.
async function secondVisit(browser, url) {
  const context = await browser.createBrowserContext();
  let page = await context.newPage();
  await page.goto(url);
  await firstFrame(page);
  await page.waitForFunction(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    return reg && reg.active && reg.active.state === 'activated' && (await caches.keys()).length === 1;
  }, { timeout: 30000, polling: 100 });
  await page.close();
  page = await context.newPage();
  await page.setViewport({ width: 1280, height: 720 });
  await page.goto(url);
  const ms = await firstFrame(page);
  await context.close();
  return ms;
}

// The automatic player's game in the page, its frames timed by the page.
async function play(browser, url, query, throttle) {
  const { page, client } = await openGame(browser);
  if (throttle > 1) await client.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  await page.goto(url + query);
  await firstFrame(page);
  await sleep(3000); // the start and the first pictures
  const from = await page.evaluate(() => [window.gameStats.frameMs.length, window.gameStats.stepMs.length]);
  await sleep(PLAY_MS);
  const got = await page.evaluate((f) => ({ frame: window.gameStats.frameMs.slice(f[0]), step: window.gameStats.stepMs.slice(f[1]),
                                            scene: window.game.scene(), playing: window.gameStats.playing }), from);
  await page.close();
  return got;
}

// The native build's frame of the same game (microseconds), from its own benchmark.
function native(program) {
  const exe = path.join(nativeDir, program);
  if (!fs.existsSync(exe)) return null;
  const r = spawnSync(exe, ['--benchmark_format=json'], { encoding: 'utf8', maxBuffer: 64 << 20,
                                                          env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' } });
  let b = null;
  try {
    b = JSON.parse(r.stdout).benchmarks[0];
  } catch (e) {
    return { error: `${program} printed no figures (status ${r.status})` };
  }
  if (b.error_occurred) return { error: `${program}: ${b.error_message}` };
  return { p50: b.frame_p50_us, p99: b.frame_p99_us };
}

async function main() {
  const { url, stop } = await serve(site);
  const browser = await launch(puppeteer);
  const lines = [];
  const say = (line) => { console.log(line); lines.push(line); };
  try {
    const loop = [], slow = [], again = [];
    for (let i = 0; i < STARTS; i++) loop.push(await firstVisit(browser, url, null));
    const line = { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };
    for (let i = 0; i < STARTS; i++) slow.push(await firstVisit(browser, url, line));
    for (let i = 0; i < STARTS; i++) again.push(await secondVisit(browser, url));
    say(`web bench: first frame, first visit on the loopback: ${Math.round(median(loop))} ms (median of ${STARTS}; ${loop.map(Math.round).join(', ')})`);
    say(`web bench: first frame, first visit at 1.6 Mbit/s with 150 ms latency: ${Math.round(median(slow))} ms (${slow.map(Math.round).join(', ')})`);
    say(`web bench: first frame, second visit from the service worker: ${Math.round(median(again))} ms (${again.map(Math.round).join(', ')})`);

    for (const [mode, query, program] of [['pirate game', '?scene=Pirate_Survival&seed=7&bot', 'pirate_frame_bench'],
                                          ['duel', '?scene=Cannon_Copters&seed=7&bot', 'duel_frame_bench']]) {
      const slowed = await play(browser, url, query, 4);
      say(`web bench: ${mode}, 4x CPU throttling: the wasm's work per drawn frame p50 ${f2(pct(slowed.frame, 0.5))} ms, ` +
          `p95 ${f2(pct(slowed.frame, 0.95))} ms, max ${f1(Math.max(...slowed.frame))} ms over ${slowed.frame.length} frames ` +
          `(of it the game's frame p50 ${f2(pct(slowed.step, 0.5))} ms, p95 ${f2(pct(slowed.step, 0.95))} ms; scene ${slowed.scene})`);
      const plain = await play(browser, url, query, 1);
      const n = native(program);
      const page50 = 1000 * pct(plain.step, 0.5);
      say(`web bench: ${mode}, no throttling: the game's frame in the page p50 ${f1(page50)} us, p95 ${f1(1000 * pct(plain.step, 0.95))} us; ` +
          (!n ? `native: no ${path.join(nativeDir, program)} (cmake --preset bench && cmake --build --preset bench)`
              : n.error ? `native: ${n.error}`
                        : `native (${program}) p50 ${f1(n.p50)} us, p99 ${f1(n.p99)} us; page over native ${f2(page50 / n.p50)}`));
    }
  } finally {
    await browser.close();
    await stop();
  }
  const out = path.join(root, 'build/web/bench.txt');
  fs.mkdirSync(path.dirname(out), { recursive: true });
  fs.writeFileSync(out, lines.join('\n') + '\n');
}

main().catch((e) => {
  console.error(`web bench: failed: ${e.stack || e}`);
  process.exit(1);
});
