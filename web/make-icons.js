#!/usr/bin/env node
// The home-screen icons, drawn from the game's own art at build time (scripts/web runs this):
// the pirate in its boat on the game's sea, as SVG, and as the PNGs a phone's launcher wants,
// rendered by Debian's chromium through puppeteer-core.
//   node web/make-icons.js SPRITES_DIR OUT_DIR
// writes icon.svg (rounded, for browsers' tabs and launchers that take the icon as it is),
// icon-192.png, icon-512.png and icon-maskable-512.png (the sea to the edges and the pirate inside
// the middle circle a launcher's mask always keeps).
'use strict';
const fs = require('fs');
const path = require('path');

const [spritesArg, outArg] = process.argv.slice(2);
if (!spritesArg || !outArg) {
  console.error('usage: make-icons.js SPRITES_DIR OUT_DIR');
  process.exit(2);
}
const chromium = process.env.GAME_CHROMIUM || '/usr/bin/chromium';

// The sprite's own drawing, placed as a nested picture (its viewBox keeps its proportions).
function sprite(name, x, y, size) {
  const svg = fs.readFileSync(path.join(spritesArg, name), 'utf8');
  const open = /<svg\b[^>]*>/.exec(svg);
  const box = /viewBox="([^"]+)"/.exec(open[0]);
  const inner = svg.slice(open.index + open[0].length, svg.lastIndexOf('</svg>')).replace(/<!--[\s\S]*?-->/g, '');
  return `<svg x="${x}" y="${y}" width="${size}" height="${size}" viewBox="${box[1]}">${inner}</svg>`;
}

// The sea of the game's palette, with a few wave lines and foam, and the pirate on it.
function icon({ rounded, art }) {
  const s = 512;
  const corner = rounded ? 96 : 0;
  const pad = (s - art) / 2;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${s}" height="${s}" viewBox="0 0 ${s} ${s}">
<defs><radialGradient id="icon-sea" cx="50%" cy="42%" r="70%">
<stop offset="0%" stop-color="#3fd0c9"/><stop offset="60%" stop-color="#1fa3a8"/><stop offset="100%" stop-color="#0e7c86"/>
</radialGradient></defs>
<rect width="${s}" height="${s}" rx="${corner}" fill="url(#icon-sea)"/>
<g fill="none" stroke="#8ff0e0" stroke-width="10" stroke-linecap="round" opacity="0.55">
<path d="M${pad - 10} ${s * 0.25} q40 -22 80 0 t80 0"/><path d="M${s - pad - 150} ${s * 0.8} q40 -22 80 0 t80 0"/>
</g>
<ellipse cx="${s / 2}" cy="${s / 2 + art * 0.36}" rx="${art * 0.3}" ry="${art * 0.06}" fill="#e9fffb" opacity="0.5"/>
${sprite('pirate.svg', pad, pad, art)}
</svg>
`;
}

async function main() {
  fs.mkdirSync(outArg, { recursive: true });
  const any = icon({ rounded: true, art: 400 });
  // A launcher may cut the icon to a circle of 80% of its width: the pirate stays inside it.
  const maskable = icon({ rounded: false, art: 300 });
  fs.writeFileSync(path.join(outArg, 'icon.svg'), any);
  const puppeteer = require(path.join(__dirname, 'test', 'node_modules', 'puppeteer-core'));
  const args = ['--disable-gpu'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
  try {
    const page = await browser.newPage();
    for (const [file, svg, size] of [['icon-192.png', any, 192], ['icon-512.png', any, 512],
                                     ['icon-maskable-512.png', maskable, 512]]) {
      await page.setViewport({ width: size, height: size, deviceScaleFactor: 1 });
      const scaled = svg.replace('width="512" height="512"', `width="${size}" height="${size}"`);
      await page.setContent(`<html><body style="margin:0;background:transparent">${scaled}</body></html>`);
      await page.screenshot({ path: path.join(outArg, file), omitBackground: true,
                              clip: { x: 0, y: 0, width: size, height: size } });
    }
  } finally {
    await browser.close();
  }
}

main().catch((e) => {
  console.error(`make-icons: ${e.stack || e}`);
  process.exit(1);
});
