// The service worker: the game starts without the network once it has been played here.
// One build's files are kept together in a cache named after the build (scripts/web fills in
// BUILD and FILES). A newer build is fetched in the background when the browser finds a changed
// sw.js; it takes over only when no page of the older build runs (the next start; a page that
// finds it waiting hands over before it loads anything: web/page.js), so a page never mixes two
// builds' files. The player's store lives in IndexedDB, which none of this touches.
'use strict';
const BUILD = '';
const FILES = [];
const CACHE = 'pirate-copters-' + BUILD;
const PREFIX = 'pirate-copters-';

// A file named after its content is the same in every build that has it: take it from an older
// build's cache rather than from the network.
async function fetchFile(name) {
  const request = new Request(name, { cache: name === './' ? 'no-cache' : 'default' });
  if (name !== './') {
    const kept = await caches.match(request);
    if (kept) return kept;
  }
  const response = await fetch(request);
  if (!response.ok) throw new Error(`${name}: ${response.status}`);
  return response;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const responses = await Promise.all(FILES.map(fetchFile));
    // The page must be this build's: a site updated between the two fetches is taken next time.
    const page = await responses[FILES.indexOf('./')].clone().text();
    if (!page.includes(`<meta name="game-build" content="${BUILD}">`))
      throw new Error('the page is of another build than this worker');
    const cache = await caches.open(CACHE);
    await Promise.all(FILES.map((name, i) => cache.put(name, responses[i])));
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// A page that finds this build waiting asks it to take over before it loads the game.
self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // Every address of the page (index.html?scene=...) is the one page of this build.
    const scope = new URL(self.registration.scope);
    const isPage = request.mode === 'navigate' || url.pathname === scope.pathname ||
                   url.pathname === scope.pathname + 'index.html';
    const kept = await cache.match(isPage ? './' : request, { ignoreSearch: isPage });
    return kept || fetch(request);
  })());
});
