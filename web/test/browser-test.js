#!/usr/bin/env node
// The web build played as a player would, in Debian's chromium (headless) with real touch events:
// the loading bar, the first menu frame, the menus into a pirate game, steering on the water, the
// end of the game, the duel's two fire buttons held by two fingers at once, and a reload that
// finds what the game stored. Screenshots go to OUT_DIR; the figures are printed.
//   node web/test/browser-test.js SITE_DIR OUT_DIR
// Exits 77 (skipped) with one line saying why when chromium, emscripten, puppeteer-core or the
// site is missing.
'use strict';
const fs = require('fs');
const path = require('path');
const { needs, sleep, check, serve, launch, waitFor, touch, tap, locate, tapElement, scene, openGame, finish } = require('./driver');

const [siteArg, outArg] = process.argv.slice(2);
const site = path.resolve(siteArg || 'build/web/site');
const out = path.resolve(outArg || 'build/web/screenshots');
needs('web browser test', site);
fs.mkdirSync(out, { recursive: true });
const figures = {};

async function shot(page, name) {
  const file = path.join(out, name);
  await page.screenshot({ path: file });
  console.log(`screenshot: ${file}`);
}

async function main() {
  const { server, url } = await serve(site);
  process.on('exit', () => server.kill());
  const browser = await launch(needs('web browser test', site));
  try {
    // The page's loading bar, on a slow line so that it is seen.
    {
      const { page, client } = await openGame(browser, 1280, 720);
      await client.send('Network.enable');
      await client.send('Network.emulateNetworkConditions',
                        { offline: false, latency: 40, downloadThroughput: 400 * 1024, uploadThroughput: 100 * 1024 });
      await page.goto(url, { waitUntil: 'domcontentloaded' });
      const seen = await waitFor(page, () => {
        const w = parseFloat(document.getElementById('progress').style.width);
        return w >= 20 && w < 90;
      }, 30000, 'the loading bar fills');
      if (seen) {
        check(true, 'the loading bar shows the download before the first frame');
        await shot(page, 'web-loading.png');
      }
      await page.close();
    }

    // A phone held sideways: touch, 1280x720.
    const { page, client } = await openGame(browser, 1280, 720);
    await page.goto(url);
    if (!(await waitFor(page, () => window.gameStats.firstFrameMs !== null, 60000, 'the first frame is drawn'))) return;
    figures.firstMenuFrameMs = Math.round(await page.evaluate(() => window.gameStats.firstFrameMs));
    check(await scene(page) === 'Principal_Menu', 'the game opens on the main menu');
    check(await page.evaluate(() => document.getElementById('loading').classList.contains('done')),
          'the loading bar is gone once the game draws');
    const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    check(canvas[0] === 1280 && canvas[1] === 720, `the canvas fills the page (${canvas.join('x')})`);
    await sleep(500);
    await shot(page, 'web-menu.png');

    // Sound starts at the latest with the first touch, as browsers ask.
    const sound = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
    // (Headless chromium may let sound start at once; a phone's browser waits for the touch.)
    console.log(`sound before the first touch: ${await sound()}`);

    // Into a pirate game with the finger.
    await tapElement(page, client, 'Canvas/Play');
    check(await waitFor(page, () => Module.SDL2.audioContext.state === 'running', 5000, 'sound starts'),
          'the first touch starts the sound');
    check(await waitFor(page, () => window.game.scene() === 'Play_Menu', 10000, 'Play opens the play menu'),
          'a tap on Play opens the play menu');
    await sleep(300);
    await tapElement(page, client, 'Canvas/Pirate');
    check(await waitFor(page, () => window.game.scene() === 'Pirate_Survival', 10000, 'Pirate opens the game'),
          'a tap on Pirate opens the pirate game');
    await sleep(700);
    await tapElement(page, client, 'Canvas/Start');
    check(await waitFor(page, () => window.game.active('Canvas/Start') === '0', 5000, 'Start starts'),
          'a tap on Start starts the game');
    // Steer: the pirate sails to where the finger taps the water.
    const before = await page.evaluate(() => window.gameStats.drawn);
    const t0 = Date.now();
    await tap(page, client, { x: 1000, y: 250 });
    await sleep(1200);
    await shot(page, 'web-pirate.png');
    await tap(page, client, { x: 300, y: 500 });
    await sleep(1800);
    const drawn = (await page.evaluate(() => window.gameStats.drawn)) - before;
    figures.pirateFps = Math.round((10 * drawn) / ((Date.now() - t0) / 1000)) / 10;
    check(figures.pirateFps > 10, `the pirate game runs at ${figures.pirateFps} frames a second in the page`);

    // The pirate's end: an idle pirate is hit within seconds; the end menu follows.
    check(await waitFor(page, () => window.game.active('Canvas/End Menu') === '1', 60000, 'the game ends'),
          'the pirate game ends with the end menu');
    await sleep(500);
    await shot(page, 'web-end.png');

    // The result signed with three letters picked by finger, when the game has the table of results.
    const end = 'Canvas/End Menu/';
    const table = await page.evaluate((p) => window.game.active(p) !== '', end + 'Initials');
    let name = null;
    let points = null;
    if (table) {
      await waitFor(page, (p) => window.game.active(p) === '1', 10000, 'the end menu asks for initials', end + 'Initials');
      points = String(Number((await page.evaluate((p) => window.game.texts(p), end + 'Time'))[0]));
      for (const button of ['Column 1/Down', 'Column 1/Down', 'Column 2/Up']) {
        await tapElement(page, client, end + 'Initials/' + button);
        await sleep(250);
      }
      name = '';
      for (const column of [1, 2, 3])
        name += (await page.evaluate((p) => window.game.texts(p), `${end}Initials/Column ${column}/Tile/Letter`))[0];
      await tapElement(page, client, end + 'Initials/Confirm');
      check(await waitFor(page, (p) => window.game.active(p) === '1', 5000, 'the table shows', end + 'High Scores'),
            `the result is signed ${name} and the table shows`);
      const row = await page.evaluate((p) => window.game.texts(p), end + 'High Scores/Row 1');
      check(row.includes(name) && row.includes(points), `the table's first row is ${name}, ${points} (${row.join(' ')})`);
      await sleep(400);
      await shot(page, 'web-scores.png');
    } else {
      console.log('the end menu has no table of results in this build: the store is checked by a setting');
    }
    check(await waitFor(page, () => window.gameStats.storeSaves > 0, 10000, 'the store is saved'),
          'the store was copied into the browser\'s storage');
    const stored = await page.evaluate(() => window.game.pref('sharkVelocity'));
    check(stored !== '', `the game stored its settings (sharkVelocity ${stored})`);

    // A reload finds what was stored.
    await sleep(300); // the last copy into the browser's storage
    await page.reload();
    await waitFor(page, () => window.gameStats.firstFrameMs !== null, 60000, 'the reloaded page draws');
    const kept = await page.evaluate(() => window.game.pref('sharkVelocity'));
    check(kept === stored && kept !== '', `the settings are still there after a reload (sharkVelocity ${kept})`);
    if (table) {
      await sleep(300);
      await tapElement(page, client, 'Canvas/High Scores');
      check(await waitFor(page, () => window.game.scene() === 'High_Scores', 10000, 'the high scores open'),
            'High Scores opens the list');
      await sleep(600);
      const list = await page.evaluate(() => window.game.texts('Canvas/Scores/List/Content'));
      const first = list.indexOf(name);
      check(first >= 0 && list.slice(first, first + 3).includes(points),
            `after the reload the high-score list has ${name} with ${points} (${list.slice(0, 6).join(' ')} ...)`);
      await shot(page, 'web-high-scores.png');
      await tapElement(page, client, 'Canvas/Safe Area/Back');
      await waitFor(page, () => window.game.scene() === 'Principal_Menu', 10000, 'back to the main menu');
      await sleep(300);
    }
    await shot(page, 'web-reloaded.png');

    // The duel: two players on one phone, each holding a fire button with a finger, at once.
    await tapElement(page, client, 'Canvas/Play');
    await waitFor(page, () => window.game.scene() === 'Play_Menu', 10000, 'Play opens the play menu');
    await sleep(300);
    await tapElement(page, client, 'Canvas/Copters');
    await waitFor(page, () => window.game.active('Canvas/Difficulty') === '1', 5000, 'the duel asks for a level');
    await sleep(300);
    await tapElement(page, client, 'Canvas/Difficulty/Board/Hard');
    check(await waitFor(page, () => window.game.scene() === 'Cannon_Copters', 10000, 'the duel opens'),
          'the duel opens after its level is chosen');
    await sleep(800);
    const ruvo = await locate(page, 'Canvas/GUI/Fire Ruvo');
    const tasi = await locate(page, 'Canvas/GUI/Fire Tasi');
    if (check(ruvo && tasi, 'both fire buttons are on the screen')) {
      await touch(client, 'touchStart', [{ ...ruvo, id: 1 }, { ...tasi, id: 2 }]);
      await sleep(400);
      const held = await page.evaluate(() => [window.game.held('Canvas/GUI/Fire Ruvo'), window.game.held('Canvas/GUI/Fire Tasi'),
                                              window.game.touches()]);
      check(held[0] === '1' && held[1] === '1' && held[2] === 2,
            `two fingers hold both fire buttons at once (held ${held[0]}, ${held[1]}; ${held[2]} touches)`);
      await shot(page, 'web-duel-aiming.png');
      await touch(client, 'touchEnd', []);
      // Each shot flies as its hero's bullet.
      check(await waitFor(page, () => window.game.count('Bullet_Ruvo') > 0 && window.game.count('Bullet_Tasi') > 0,
                          3000, 'both cannons fire'), 'letting go fires both cannons');
      await sleep(100);
      await shot(page, 'web-duel-shots.png');
    }

    // A page opened straight into a mode (as the benchmark's are) plays from its first frame: the
    // window the game opens is not the player looking away.
    for (const mode of ['Pirate_Survival', 'Cannon_Copters']) {
      const { page: direct } = await openGame(browser, 1280, 720);
      await direct.goto(`${url}?scene=${mode}&seed=7&bot`);
      if (await waitFor(direct, () => window.gameStats.firstFrameMs !== null, 60000, `${mode} draws`)) {
        const f0 = await direct.evaluate(() => window.gameStats.gameFrames);
        await sleep(1500);
        const s = await direct.evaluate(() => ({ scale: window.game.timeScale(), frames: window.gameStats.gameFrames }));
        check(s.scale === 1 && s.frames > f0 + 20,
              `${mode} opened from the address plays unpaused (time scale ${s.scale}, ${s.frames - f0} frames in 1.5 s)`);
      }
      await direct.close();
    }
  } finally {
    await browser.close();
    server.kill();
  }
}

finish('web browser test', main, figures);
