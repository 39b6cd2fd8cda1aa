#!/usr/bin/env node
// The browser build measured as a phone runs it (a benchmark: it prints figures, it checks no
// bound). In Debian's chromium, headless, on this machine's loopback:
// - start-up: the first frame of a first visit on the loopback and on a throttled line
//   (1.6 Mbit/s, 150 ms of latency: Lighthouse's mobile line), and of a second visit, started
//   from the service worker's copy (medians of a few starts, each in a fresh browser profile);
// - frame cost under Chromium's 4x CPU throttling (how Lighthouse stands in for a mid-range
//   phone): the automatic player's pirate game and duel in the page, the wasm's work per drawn
//   frame as the page times it (game frames and drawing), p50 / p95, and of it the game frames;
// - the game's frame in the page over the native build's, like for like: the automatic players'
//   seeded game (seed 7, after a 30 s warm-up) run headless in the page, its frames back to back
//   and timed together (window.game.timeFrames), and the same frames run the same way by the
//   native build (bench/seeded_frames_bench) in this run, before and after the page's; the
//   least of each side's plays, per frame. Both must end on the same scene (its fingerprint),
//   or the figure is refused. The same frames in the page under 4x throttling are printed too.
//   node bench/web_bench.js [SITE_DIR [NATIVE_BENCH_DIR]] [--frames-only]
// defaults: build/web/site (scripts/web) and build/bench/bench (cmake --preset bench && cmake
// --build --preset bench); without the native benchmark the ratio is left out. --frames-only:
// only the like-for-like frame figures.
'use strict';
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const { needs, sleep, serve, launch, openGame } = require('../web/test/driver');

const root = path.join(__dirname, '..');
const argv = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const framesOnly = process.argv.includes('--frames-only');
const site = path.resolve(argv[0] || path.join(root, 'build/web/site'));
const nativeDir = path.resolve(argv[1] || path.join(root, 'build/bench/bench'));
const puppeteer = needs('web bench', site);
const STARTS = 3;
const PLAY_MS = 20000;
// The seeded frames both builds time together: ten minutes of the pirate game, five of duels.
const SEEDED = {
  pirate: { scene: 'Pirate_Survival', seed: 7, warmUp: 30, frames: 36000, plays: 3 },
  duel: { scene: 'Cannon_Copters', seed: 7, warmUp: 30, frames: 18000, plays: 3 },
};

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

// The seeded frames timed together by the native build (bench/seeded_frames_bench).
function nativeFrames(seeded) {
  const exe = path.join(nativeDir, 'seeded_frames_bench');
  if (!fs.existsSync(exe)) return { error: `no ${exe} (cmake --preset bench && cmake --build --preset bench)` };
  const r = spawnSync(exe, ['--scene', seeded.scene, '--seed', String(seeded.seed), '--warm-up', String(seeded.warmUp),
                            '--frames', String(seeded.frames), '--plays', String(seeded.plays)],
                      { encoding: 'utf8', env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' } });
  try {
    return JSON.parse(r.stdout);
  } catch (e) {
    return { error: `seeded_frames_bench printed no figures (status ${r.status}): ${r.stderr}` };
  }
}

// The same frames timed together in a page whose own game stands still in the empty scene.
async function pageFrames(browser, url, seeded, throttle) {
  const { page, client } = await openGame(browser);
  await page.goto(url + '?scene=Empty');
  await firstFrame(page);
  if (throttle > 1) await client.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  const got = await page.evaluate((a) => window.game.timeFrames(a.scene, a.seed, a.warmUp, a.frames, a.plays), seeded);
  await page.close();
  return got;
}

// Page over native for the seeded frames: native, page, native again (a machine that grows busier
// or quieter meanwhile moves both sides alike), the least play of each side.
async function likeForLike(browser, url, mode, seeded) {
  const before = nativeFrames(seeded);
  const inPage = await pageFrames(browser, url, seeded, 1);
  const after = nativeFrames(seeded);
  const what = `${mode}, the same ${seeded.frames} seeded frames timed together (seed ${seeded.seed}, after ${seeded.warmUp} s)`;
  if (inPage.error) return `${what}: the page: ${inPage.error}`;
  const page = `in the page ${f2(inPage.least_us)} us a frame (plays ${inPage.ms.map(Math.round).join(', ')} ms)`;
  const bad = [before, after].find((n) => n.error);
  if (bad) return `${what}: ${page}; native: ${bad.error}`;
  const least = Math.min(before.least_us, after.least_us);
  const plays = [...before.ms, ...after.ms].map(Math.round).join(', ');
  if (before.fingerprint !== inPage.fingerprint || after.fingerprint !== inPage.fingerprint || !inPage.same_plays ||
      !before.same_plays || !after.same_plays)
    return `${what}: ${page}; native ${f2(least)} us a frame; NOT the same frames (page ${inPage.fingerprint}, ` +
           `native ${before.fingerprint} / ${after.fingerprint}): no ratio`;
  return `${what}: ${page}, native ${f2(least)} us a frame (plays ${plays} ms); page over native ` +
         `${f2(inPage.least_us / least)} (the same ${inPage.objects} objects at the end, fingerprint ${inPage.fingerprint})`;
}

async function main() {
  const { url, stop } = await serve(site);
  const browser = await launch(puppeteer);
  const lines = [];
  const say = (line) => { console.log(line); lines.push(line); };
  try {
    if (!framesOnly) {
      const loop = [], slow = [], again = [];
      for (let i = 0; i < STARTS; i++) loop.push(await firstVisit(browser, url, null));
      const line = { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };
      for (let i = 0; i < STARTS; i++) slow.push(await firstVisit(browser, url, line));
      for (let i = 0; i < STARTS; i++) again.push(await secondVisit(browser, url));
      say(`web bench: first frame, first visit on the loopback: ${Math.round(median(loop))} ms (median of ${STARTS}; ${loop.map(Math.round).join(', ')})`);
      say(`web bench: first frame, first visit at 1.6 Mbit/s with 150 ms latency: ${Math.round(median(slow))} ms (${slow.map(Math.round).join(', ')})`);
      say(`web bench: first frame, second visit from the service worker: ${Math.round(median(again))} ms (${again.map(Math.round).join(', ')})`);
    }

    for (const [mode, query, seeded] of [['pirate game', '?scene=Pirate_Survival&seed=7&bot', SEEDED.pirate],
                                         ['duel', '?scene=Cannon_Copters&seed=7&bot', SEEDED.duel]]) {
      if (!framesOnly) {
        const slowed = await play(browser, url, query, 4);
        say(`web bench: ${mode}, 4x CPU throttling: the wasm's work per drawn frame p50 ${f2(pct(slowed.frame, 0.5))} ms, ` +
            `p95 ${f2(pct(slowed.frame, 0.95))} ms, max ${f1(Math.max(...slowed.frame))} ms over ${slowed.frame.length} frames ` +
            `(of it the game's frames p50 ${f2(pct(slowed.step, 0.5))} ms, p95 ${f2(pct(slowed.step, 0.95))} ms; scene ${slowed.scene})`);
      }
      say(`web bench: ${await likeForLike(browser, url, mode, seeded)}`);
      const slowed = await pageFrames(browser, url, { ...seeded, plays: 1 }, 4);
      say(`web bench: ${mode}, the same seeded frames in the page under 4x CPU throttling: ` +
          (slowed.error ? slowed.error : `${f2(slowed.least_us)} us a frame`));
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
