// The page's service worker: the page, its program and its icons kept in a
// cache named after this build (the build writes its version below), so that
// the game reloads with no network after one visit. A new build is a new
// worker with a new cache; the old one is deleted once the new one runs.
const CACHE = 'floxar-@FLOXAR_WEB_VERSION@';
const FILES = ['floxar.html', 'floxar.js', 'floxar.wasm', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('floxar-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The cache first (the page's options in its address do not matter), the
// network for anything else.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== location.origin) return;
  const name = url.pathname.slice(url.pathname.lastIndexOf('/') + 1) || 'floxar.html';
  if (!FILES.includes(name)) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(name))
    .then((kept) => kept || fetch(event.request)));
});
