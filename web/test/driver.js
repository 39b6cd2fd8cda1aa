// What the browser tests share: the site served by web/serve.py, Debian's chromium through
// puppeteer-core, fingers on the page through the browser's own touch input, and ok / not ok lines.
'use strict';
const fs = require('fs');
const path = require('path');
const { spawn } = require('child_process');

const SKIP = 77;
const chromium = process.env.GAME_CHROMIUM || '/usr/bin/chromium';

// Exits 77 (skipped) with one line saying why when chromium, emscripten, puppeteer-core or the
// site is missing; otherwise puppeteer.
function needs(what, site) {
  const skip = (why) => {
    console.log(`${what}: skipped: ${why}`);
    process.exit(SKIP);
  };
  if (!fs.existsSync(chromium)) skip(`no chromium at ${chromium} (scripts/web installs it)`);
  if (!fs.existsSync('/usr/bin/emcc')) skip('no emscripten (scripts/web installs it)');
  if (!fs.existsSync(path.join(site, 'index.html')) || !fs.existsSync(path.join(site, 'files.json')))
    skip(`no web build in ${site} (run scripts/web)`);
  try {
    return require('puppeteer-core');
  } catch (e) {
    return skip('puppeteer-core is not installed in web/test (scripts/web installs it)');
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const results = { passed: 0, failed: 0 };
function check(ok, what) {
  if (ok) results.passed++;
  else results.failed++;
  console.log(`${ok ? 'ok' : 'not ok'} - ${what}`);
  return ok;
}

// Serves a site as scripts/web --serve does, on a free port (or the one given); with bytes, every
// file sent is added up in bytes.sent.
function serve(site, { port = 0, bytes = null } = {}) {
  return new Promise((resolve, reject) => {
    const args = [path.join(__dirname, '..', 'serve.py'), site, String(port), '--quiet'];
    if (bytes) args.push('--log-bytes');
    const server = spawn('python3', args, { stdio: ['ignore', 'pipe', 'inherit'] });
    server.once('error', reject);
    let url = null;
    let rest = '';
    server.stdout.on('data', (d) => {
      rest += String(d);
      const lines = rest.split('\n');
      rest = lines.pop();
      for (const line of lines) {
        if (url === null) {
          url = line.trim();
          resolve({ server, url, stop: () => new Promise((r) => { server.once('exit', r); server.kill(); }) });
        } else if (bytes) {
          const m = /^sent (\d+) (.*)$/.exec(line);
          if (m) {
            bytes.sent += Number(m[1]);
            bytes.files.push(m[2]);
          }
        }
      }
    });
  });
}

// WebGL through SwiftShader (no GPU here); the browser's own rule for sound (none before a touch);
// no address but this machine's resolves (a page that opens another site opens nothing).
function launch(puppeteer) {
  const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--autoplay-policy=user-gesture-required',
                '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
                '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox'); // chromium refuses root otherwise
  return puppeteer.launch({ executablePath: chromium, headless: true, args });
}

async function waitFor(page, expression, timeoutMs, what, arg) {
  try {
    await page.waitForFunction(expression, { timeout: timeoutMs, polling: 50 }, arg);
    return true;
  } catch (e) {
    return check(false, `${what} (waited ${timeoutMs / 1000} s for ${expression})`);
  }
}

// Finger presses through the browser's own touch input (Input.dispatchTouchEvent): the page sees
// touchstart / touchend, exactly as from a phone's screen.
async function touch(client, type, points) {
  await client.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id || 0, radiusX: 4, radiusY: 4, force: 1 })),
  });
}
async function tap(page, client, at) {
  await touch(client, 'touchStart', [at]);
  await sleep(60);
  await touch(client, 'touchEnd', []);
}
async function locate(page, element) {
  return page.evaluate((p) => window.game.locate(p), element);
}
async function tapElement(page, client, element) {
  const at = await locate(page, element);
  if (!check(at !== null, `${element} is on the screen`)) return false;
  await tap(page, client, at);
  return true;
}
async function scene(page) {
  return page.evaluate(() => window.game.scene());
}

// A page of the browser as a phone held sideways (touch, 1280x720 unless told).
async function openGame(browser, width = 1280, height = 720) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error' || /error/i.test(m.text())) console.log(`page console: ${m.text()}`);
  });
  await page.setViewport({ width, height, deviceScaleFactor: 1, hasTouch: true, isMobile: false, isLandscape: width > height });
  const client = await page.createCDPSession();
  return { page, client };
}

function finish(what, main, figures) {
  main().then(() => {
    for (const [k, v] of Object.entries(figures)) console.log(`figure: ${k} ${v}`);
    console.log(`${what}: ${results.passed} passed, ${results.failed} failed`);
    process.exit(results.failed ? 1 : 0);
  }, (e) => {
    console.log(`${what}: failed: ${e.stack || e}`);
    process.exit(1);
  });
}

module.exports = { needs, sleep, check, serve, launch, waitFor, touch, tap, locate, tapElement, scene, openGame, finish, results };
