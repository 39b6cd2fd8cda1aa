#!/usr/bin/env node
// Two tabs of the game on one site share one store: both record results and count duel wins at
// the same time, their saves crossing, and a tab opened afterwards finds every result of both in
// the high scores and every win in the tally.
//   node web/test/two-tabs-test.js SITE_DIR
// Exits 77 (skipped) with one line saying why when chromium, emscripten, puppeteer-core or the
// site is missing.
'use strict';
const path = require('path');
const { needs, sleep, check, serve, launch, waitFor, openGame, finish } = require('./driver');

const [siteArg] = process.argv.slice(2);
const site = path.resolve(siteArg || 'build/web/site');
const puppeteer = needs('web two tabs test', site);
const figures = {};
const kEach = 12;        // results and wins of each tab (both fit the fifty of the table)
const kStartWins = 3;    // wins the store holds before the tabs play

async function opened(browser, url) {
  const tab = await openGame(browser, 960, 540);
  await tab.page.goto(url);
  await waitFor(tab.page, () => window.gameStats.firstFrameMs !== null, 60000, 'the tab draws its first frame');
  return tab;
}

const pref = (page, key) => page.evaluate((k) => window.game.pref(k), key);
const saves = (page) => page.evaluate(() => window.gameStats.storeSaves);

// Waits until the tab has saved everything it was told (its count of saves stays still a while).
async function settled(page) {
  let last = -1;
  for (let i = 0; i < 100; i++) {
    await sleep(400);
    const now = await saves(page);
    if (now === last) return true;
    last = now;
  }
  return false;
}

// One tab's games: a result and a win, one after the other, a moment apart.
async function play(page, name, base, pauseMs) {
  for (let r = 1; r <= kEach; r++) {
    await page.evaluate((n, s, t) => {
      Module.ccall('gameRecordResult', null, ['string', 'number', 'string'], [n, s, t]);
      Module.ccall('gameCountWin', null, ['string'], ['Ruvo']);
    }, name, base + r, String(638000000000000000 + base + r));
    await sleep(pauseMs);
  }
}

async function main() {
  const { server, url } = await serve(site);
  process.on('exit', () => server.kill());
  const browser = await launch(puppeteer);
  try {
    // A store with wins in it already, saved by a tab that is closed again.
    {
      const { page } = await opened(browser, url);
      await page.evaluate((n) => { for (let i = 0; i < n; i++) Module.ccall('gameCountWin', null, ['string'], ['Ruvo']); }, kStartWins);
      check(await settled(page) && (await saves(page)) > 0, 'the first tab saves its wins');
      await page.close();
    }

    // Two tabs open together, each with the store as it was at its start.
    const one = await opened(browser, url);
    const two = await opened(browser, url);
    check(await pref(two.page, 'RuvoScore') === String(kStartWins), 'both tabs start with the stored wins');
    await Promise.all([play(one.page, 'ONE', 1000, 35), play(two.page, 'TWO', 2000, 50)]);
    check(await settled(one.page) && await settled(two.page), 'both tabs have saved');
    figures.savesOne = await saves(one.page);
    figures.savesTwo = await saves(two.page);
    check(figures.savesOne > 1 && figures.savesTwo > 1, `both tabs saved more than once (${figures.savesOne}, ${figures.savesTwo})`);
    await one.page.close();
    await two.page.close();

    // A fresh tab finds what both saved.
    const { page } = await opened(browser, url);
    const found = [];
    for (let i = 0; i < 50; i++) {
      const name = await pref(page, `leaderboard[${i}].name`);
      const score = await pref(page, `leaderboard[${i}].score`);
      if (name === 'ONE' || name === 'TWO') found.push(`${name} ${score}`);
    }
    const expected = [];
    for (const [name, base] of [['ONE', 1000], ['TWO', 2000]])
      for (let r = 1; r <= kEach; r++) expected.push(`${name} ${base + r}`);
    const missing = expected.filter((e) => !found.includes(e));
    check(missing.length === 0 && found.length === expected.length,
          `every result of both tabs is in the high scores (${found.length} of ${expected.length}; missing: ${missing.join(', ') || 'none'})`);
    const wins = await pref(page, 'RuvoScore');
    check(wins === String(kStartWins + 2 * kEach), `the wins of both tabs are added to the stored ones (${wins}, want ${kStartWins + 2 * kEach})`);
    await page.close();
  } finally {
    await browser.close();
  }
}

finish('web two tabs test', main, figures);
