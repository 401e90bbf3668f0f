// Keeps the page's files in the browser so that a later visit plays without the server: each
// file is fetched from the network when it answers (a new build is seen at once) and kept;
// without the network the kept copy is served.
var CACHE = 'ash-moors';
var FILES = ['./', 'index.html', 'index.js', 'index.wasm', 'index.data', 'manifest.webmanifest',
             'icons/ash-moors-48.png', 'icons/ash-moors-64.png', 'icons/ash-moors-128.png',
             'icons/ash-moors-256.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES);
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then(function (response) {
    if (response.ok) {
      var kept = response.clone();
      caches.open(CACHE).then(function (cache) { return cache.put(request, kept); });
    }
    return response;
  }).catch(function () {
    return caches.match(request, {ignoreSearch: true}).then(function (kept) {
      return kept || Response.error();
    });
  }));
});
