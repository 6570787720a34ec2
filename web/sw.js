// The phone build's service worker: keeps the whole build in one cache so the game starts and plays
// without a network after the first visit. A new build changes BUILD (scripts/stamp-web-build writes
// it from the files' contents), so the browser installs this worker again: it fetches the new files
// into a cache of their own, drops the old one and tells the open pages.
const BUILD = 'unstamped';
const CACHE = 'sandsweep-' + BUILD;
const FILES = ['./', 'index.html', 'sandsweep.js', 'sandsweep.wasm', 'manifest.webmanifest',
  'icons/icon-32.png', 'icons/icon-48.png', 'icons/icon-64.png', 'icons/icon-128.png', 'icons/icon-192.png',
  'icons/icon-256.png', 'icons/icon-512.png'];

self.addEventListener('install', (event) => {
  // Fresh from the network, past any HTTP cache: a build is cached whole or not at all.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const old = (await caches.keys()).filter((k) => k.startsWith('sandsweep-') && k !== CACHE);
    await Promise.all(old.map((k) => caches.delete(k)));
    await self.clients.claim();
    if (old.length) {
      for (const client of await self.clients.matchAll({ type: 'window' }))
        client.postMessage({ type: 'sandsweep-updated', build: BUILD });
    }
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(request, { ignoreSearch: true }) ||
      (request.mode === 'navigate' && new URL(request.url).pathname.endsWith('/') ? await cache.match('index.html') : undefined);
    return hit || fetch(request);
  })());
});
