#!/usr/bin/env node
// The site as a phone keeps it, in Debian's chromium (headless) with real touch events: what a
// first visit moves and that the browser finds the site installable; a start with the server gone
// (the service worker's copy, the store kept); a game paused by a phone turned upright and by a
// hidden page, resumed by the player; the screen kept awake while a game runs; the safe area
// from the page; vibration; "Our games" in a new tab; a newer build that replaces the old one
// on the next start, never mixed with it; and a page opened upright that starts once turned.
//   node web/test/phone-test.js SITE_DIR WORK_DIR
// The site is copied into WORK_DIR and served from there (the newer build is made in the copy).
// Exits 77 (skipped) with one line saying why when chromium, emscripten, puppeteer-core or the
// site is missing.
'use strict';
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const { needs, sleep, check, serve, launch, waitFor, tap, tapElement, scene, openGame, finish } = require('./driver');

const WHAT = 'web phone test';
const [siteArg, workArg] = process.argv.slice(2);
const built = path.resolve(siteArg || 'build/web/site');
const work = path.resolve(workArg || 'build/web/phone-test');
const puppeteer = needs(WHAT, built);
const figures = {};
const MiB = 1048576;

// The copy of the site that is served, and the parts it was made of (under their plain names) to
// make a newer build from.
const site = path.join(work, 'site');
const parts = path.join(work, 'parts');
fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(parts, { recursive: true });
fs.cpSync(built, site, { recursive: true });
const names = JSON.parse(fs.readFileSync(path.join(built, 'files.json'), 'utf8')).names;
for (const [plain, named] of Object.entries(names)) fs.copyFileSync(path.join(built, named), path.join(parts, plain));

const stats = (page) => page.evaluate(() => window.gameStats);
const firstFrame = (page, what) => waitFor(page, () => window.gameStats && window.gameStats.firstFrameMs !== null, 60000, what);
// The page's files as the browser fetched them (from the network, its cache or the worker).
const loaded = (page) => page.evaluate(() => performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname.slice(1))
  .filter((n) => n && !n.startsWith('blob:')));
const controlled = (page) => waitFor(page, async () => {
  const reg = await navigator.serviceWorker.getRegistration();
  return navigator.serviceWorker.controller !== null && reg && reg.active && reg.active.state === 'activated';
}, 20000, 'the service worker controls the page');

// Into a pirate game and its first steps on the water.
async function startPirate(page, client) {
  await tapElement(page, client, 'Canvas/Play');
  await waitFor(page, () => window.game.scene() === 'Play_Menu', 10000, 'Play opens the play menu');
  await sleep(300);
  await tapElement(page, client, 'Canvas/Pirate');
  await waitFor(page, () => window.game.scene() === 'Pirate_Survival', 10000, 'Pirate opens the game');
  await sleep(700);
  await tapElement(page, client, 'Canvas/Start');
  return waitFor(page, () => window.game.active('Canvas/Start') === '0' && window.gameStats.playing, 5000, 'Start starts');
}
const gameFrames = (page) => page.evaluate(() => window.gameStats.gameFrames);
const paused = (page) => page.evaluate(() => window.game.timeScale() === 0 && window.game.active('Canvas/End Menu/Paused') === '1');

async function main() {
  const bytes = { sent: 0, files: [] };
  let { url, stop } = await serve(site, { bytes });
  const port = new URL(url).port;
  const browser = await launch(puppeteer);
  try {
    // --- a first visit: what it moves, and an installable site ---------------------------------
    let { page, client } = await openGame(browser);
    await page.goto(url);
    if (!(await firstFrame(page, 'the first frame is drawn'))) return;
    await controlled(page);
    await waitFor(page, async () => (await caches.keys()).length === 1, 10000, 'the worker keeps the build');
    await sleep(500); // the browser's own last fetches (the launcher's icon)
    const first = bytes.sent;
    figures.firstVisitMiB = (first / MiB).toFixed(2);
    check(first > 0.3 * MiB && first <= 1.6 * MiB,
          `a first visit moves ${figures.firstVisitMiB} MiB (at most 1.6; ${bytes.files.length} files)`);
    // (The worker asks for the page itself once more, to see that it is of the worker's build.)
    const twice = bytes.files.filter((f, i) => bytes.files.indexOf(f) !== i && f !== '/');
    check(twice.length === 0, `no file is fetched twice on a first visit (${twice.join(' ') || 'none'}; ${bytes.files.join(' ')})`);
    // The loading bar counted every byte of the game's four files, as they are on the server.
    const parts4 = ['game.js', 'game.wasm', 'game.data', 'game-data.js'];
    const onDisk = parts4.reduce((sum, n) => sum + fs.statSync(path.join(site, names[n])).size, 0);
    const bar = await stats(page);
    check(bar.loadedBytes === onDisk && bar.totalBytes === onDisk,
          `the loading bar counted every byte it waited for (${bar.loadedBytes} of ${bar.totalBytes}; the files hold ${onDisk})`);
    const installable = await client.send('Page.getInstallabilityErrors');
    check(installable.installabilityErrors.length === 0,
          `the browser finds the site installable (${JSON.stringify(installable.installabilityErrors)})`);
    const manifest = await client.send('Page.getAppManifest');
    const parsed = JSON.parse(manifest.data || '{}');
    const sizes = (parsed.icons || []).map((i) => `${i.sizes}/${i.purpose || 'any'}`);
    check(parsed.display === 'fullscreen' && parsed.orientation === 'landscape' && sizes.includes('192x192/any') &&
          sizes.includes('512x512/any') && sizes.includes('512x512/maskable'),
          `the manifest asks for the full screen held sideways, with icons ${sizes.join(' ')}`);
    const build1 = (await stats(page)).build;

    // --- manners on the main menu: vibration, the safe area, "Our games" -------------------------
    // The toggle switches vibration off (no vibration), then on again (one, as its confirmation).
    await tapElement(page, client, 'Canvas/Safe Area/Vibration');
    await sleep(300);
    await tapElement(page, client, 'Canvas/Safe Area/Vibration');
    await waitFor(page, () => window.gameStats.vibrations > 0, 3000, 'the phone vibrates');
    await sleep(300);
    check((await stats(page)).vibrations === 1, 'switching vibration on vibrates the phone once, through the browser');
    const studio = () => page.evaluate(() => window.game.locate('Canvas/Safe Area/Studio'));
    const before = await studio();
    await client.send('Emulation.setSafeAreaInsetsOverride', { insets: { left: 0, top: 0, right: 64, bottom: 24 } });
    await waitFor(page, () => window.gameStats.safeArea, 3000, 'the page hands the safe area over');
    await sleep(200);
    const after = await studio();
    const area = (await stats(page)).safeArea;
    check(before && after && before.x - after.x > 40 && before.y - after.y > 10,
          `the safe area from env(safe-area-inset-*) (${area}) moves the corner button in ` +
          `(${before && Math.round(before.x)},${before && Math.round(before.y)} -> ${after && Math.round(after.x)},${after && Math.round(after.y)})`);
    await client.send('Emulation.setSafeAreaInsetsOverride', { insets: {} });
    const opened = new Promise((resolve) => {
      browser.on('targetcreated', (t) => resolve(t.url()));
      setTimeout(() => resolve(null), 5000);
    });
    await tapElement(page, client, 'Canvas/Safe Area/Studio');
    const tab = await opened;
    check(tab && tab.startsWith('https://'), `"Our games" opens ${tab} in a new tab`);
    for (const p of await browser.pages()) if (p !== page) await p.close();
    await page.bringToFront();
    await waitFor(page, () => window.gameStats.storeSaves > 0, 10000, 'the store is saved');
    await sleep(300);
    await page.close();

    // --- offline: the server is gone; the game starts and plays, its store kept -------------------
    await stop();
    ({ page, client } = await openGame(browser));
    const fromWorker = [];
    page.on('response', (r) => { if (!r.url().startsWith('blob:')) fromWorker.push(r.fromServiceWorker()); });
    await page.goto(url);
    if (!(await firstFrame(page, 'the game starts without the network'))) return;
    figures.offlineFirstFrameMs = Math.round((await stats(page)).firstFrameMs);
    check(fromWorker.length >= 6 && fromWorker.every(Boolean),
          `with the server gone the game starts from the worker's copy (${fromWorker.length} files, first frame at ${figures.offlineFirstFrameMs} ms)`);
    check(await page.evaluate(() => window.game.pref('VibrationDisabled')) === '0',
          'the store is kept: the vibration setting written online reads back offline');
    const playing = await startPirate(page, client);
    check(playing, 'a pirate game starts offline');
    const f0 = await gameFrames(page);
    await tap(page, client, { x: 1000, y: 250 });
    check(await waitFor(page, (f) => window.gameStats.gameFrames > f + 20, 10000, 'the game goes on', f0), 'and plays');
    // The screen stays on while the game runs (headless chromium grants the lock).
    await waitFor(page, () => window.gameStats.wakeLock !== 'none', 5000, 'the page asks for a wake lock');
    check((await stats(page)).wakeLock === 'held', `a running game keeps the screen awake (wake lock ${(await stats(page)).wakeLock})`);

    // --- held upright mid-game: asked to turn, paused; turned back, the player resumes ------------
    await page.setViewport({ width: 720, height: 1280, deviceScaleFactor: 1, hasTouch: true, isMobile: false, isLandscape: false });
    await waitFor(page, () => document.body.classList.contains('upright'), 3000, 'the page sees the phone upright');
    const prompt = await page.evaluate(() => {
      const t = document.getElementById('turn');
      return getComputedStyle(t).display !== 'none' ? t.textContent.trim() : '';
    });
    check(/sideways/.test(prompt), `held upright, the page asks to be turned ("${prompt}")`);
    check(await waitFor(page, () => window.game.timeScale() === 0, 3000, 'the game pauses upright'),
          'a game held upright pauses');
    await waitFor(page, () => window.gameStats.wakeLock === 'released', 3000, 'the wake lock goes');
    check((await stats(page)).wakeLock === 'released', 'a paused game lets the screen sleep');
    await waitFor(page, () => window.gameStats.resting, 5000, 'the game rests upright');
    const drawn = (await stats(page)).drawn;
    await sleep(500);
    check((await stats(page)).drawn === drawn, 'and the game draws nothing while the request covers it');
    await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1, hasTouch: true, isMobile: false, isLandscape: true });
    await waitFor(page, () => !document.body.classList.contains('upright'), 3000, 'the page sees the phone sideways');
    await sleep(500);
    check(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display === 'none') && await paused(page),
          'turned back sideways, the request is gone and the game waits in its pause menu');
    await tapElement(page, client, 'Canvas/End Menu/Paused/Continue');
    check(await waitFor(page, () => window.game.timeScale() > 0, 3000, 'the game resumes'), 'the player resumes it with Continue');

    // --- a hidden page (another tab, a locked phone) pauses as a lost focus does -------------------
    await sleep(300);
    const other = await browser.newPage();
    await other.bringToFront();
    check(await waitFor(page, () => document.visibilityState === 'hidden', 5000, 'the page is hidden'),
          'another tab hides the game\'s page');
    await page.bringToFront();
    check(await waitFor(page, () => window.game.timeScale() === 0 && window.game.active('Canvas/End Menu/Paused') === '1',
                        5000, 'the game pauses'), 'coming back, the game is paused in its pause menu');
    await other.close();
    await page.close();

    // --- a newer build: fetched in the background, taken at the next start, never mixed ----------
    const made = spawnSync('python3', [path.join(__dirname, '..', 'make-site.py'), parts, path.join(__dirname, '..'),
                                       path.join(work, 'site2'), '--label', 'second'], { encoding: 'utf8' });
    if (!check(made.status === 0, `a newer build is made (${(made.stderr || '').trim()})`)) return;
    const build2 = made.stdout.trim();
    // The new build takes the old one's place in the folder being served, as a host's upload would.
    fs.rmSync(site, { recursive: true, force: true });
    fs.renameSync(path.join(work, 'site2'), site);
    const names2 = JSON.parse(fs.readFileSync(path.join(site, 'files.json'), 'utf8')).names;
    ({ stop } = await serve(site, { port }));
    ({ page, client } = await openGame(browser));
    await page.goto(url);
    await firstFrame(page, 'the old build starts');
    check((await stats(page)).build === build1, 'the start after the upload still runs the build it has');
    check(await waitFor(page, async () => !!(await navigator.serviceWorker.getRegistration()).waiting, 20000,
                        'the newer build is fetched'), 'meanwhile the newer build is fetched in the background and waits');
    const oldFiles = await loaded(page);
    check(oldFiles.every((n) => !Object.values(names2).includes(n) || Object.values(names).includes(n)),
          `the running page has only its own build's files (${oldFiles.length})`);
    await page.close();
    ({ page, client } = await openGame(browser));
    await page.goto(url);
    await firstFrame(page, 'the next start draws');
    const s2 = await stats(page);
    const newFiles = await loaded(page);
    const own = new Set([...Object.values(names2), '', 'sw.js', 'index.html']);
    check(s2.build === build2 && s2.label === 'second', `the next start runs the newer build (${s2.build}, was ${build1})`);
    check(newFiles.length >= 6 && newFiles.every((n) => own.has(n)), `with only its own files (${newFiles.join(' ')})`);
    check(await page.evaluate(() => window.game.pref('VibrationDisabled')) === '0', 'and the store the older build wrote');
    check(await page.evaluate(async () => (await caches.keys()).length) === 1, 'the older build\'s copy is gone');
    await page.close();

    // --- opened upright: the request first, the game's first frame once turned sideways ----------
    ({ page, client } = await openGame(browser, 720, 1280));
    await page.goto(url);
    await waitFor(page, () => window.Module.calledRun && window.gameStats.resting, 20000, 'the game waits upright');
    await sleep(300);
    const waiting = await page.evaluate(() => [window.gameStats.firstFrameMs, document.body.className, window.gameStats.drawn]);
    check(waiting[0] === null && waiting[1] === 'upright',
          `opened upright, the page asks to be turned and the game draws nothing yet (${JSON.stringify(waiting)})`);
    await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1, hasTouch: true, isMobile: false, isLandscape: true });
    check(await firstFrame(page, 'turned sideways, the game draws') && await scene(page) === 'Principal_Menu',
          'turned sideways, the game starts on its main menu');
    await page.close();
    await stop();
  } finally {
    await browser.close();
  }
}

finish(WHAT, main, figures);
