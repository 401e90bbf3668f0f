// Keeps the page's files in the browser so that a later visit plays without the server: each
// file is fetched from the network when it answers (a new build is seen at once) and kept;
// without the network, or when it has not answered within NETWORK_WAIT_MS (a connection that
// hangs), the kept copy is served. A late answer still replaces the kept copy.
var CACHE = 'ash-moors';
var FILES = ['./', 'index.html', 'index.js', 'index.wasm', 'index.data', 'manifest.webmanifest',
             'icons/ash-moors-48.png', 'icons/ash-moors-64.png', 'icons/ash-moors-128.png',
             'icons/ash-moors-256.png'];
var NETWORK_WAIT_MS = 3000;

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
  if (request.cache === 'no-store') return; // a file the page asks not to keep (a recording)
  var kept = caches.match(request, {ignoreSearch: true});
  var network = fetch(request);
  // The copy is taken before the page reads the answer (the first reader of the fetch).
  event.waitUntil(network.then(function (response) {
    if (!response.ok) return undefined;
    var copy = response.clone();
    return caches.open(CACHE).then(function (cache) { return cache.put(request, copy); });
  }).catch(function () {}));
  event.respondWith(new Promise(function (resolve) {
    var answered = false;
    var answer = function (response) {
      if (!answered) resolve(response);
      answered = true;
    };
    var fromCache = function () {
      return kept.then(function (copy) {
        if (copy) answer(copy);
        return copy;
      });
    };
    network.then(answer, function () {
      fromCache().then(function (copy) {
        if (!copy) answer(Response.error());
      });
    });
    setTimeout(fromCache, NETWORK_WAIT_MS);
  }));
});
