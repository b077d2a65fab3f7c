// Keeps the hosted page's files so that it opens with no network after the
// first visit. With a network every file comes from the server (and is kept
// anew), so a new version is there on the next visit; without one, from
// what was kept. make_web_pages.py fills in the version and the files.
'use strict';
const kVersion = '@VERSION@';
const kCache = 'quillmere-' + kVersion;
const kFiles = [/*@FILES@*/];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((n) => n.startsWith('quillmere-') && n !== kCache)
      .map((n) => caches.delete(n)))).then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok && response.type === 'basic') {
      const copy = response.clone();
      caches.open(kCache).then((cache) => cache.put(request, copy));
    }
    return response;
  }, () => caches.open(kCache).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((kept) => kept ||
      (request.mode === 'navigate' ? cache.match('index.html') : undefined))
      .then((kept) => kept || Response.error()))));
});
