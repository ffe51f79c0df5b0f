// Keeps the whole game for offline play: on install every file of this build goes into a
// cache named after the build, older builds' caches go on activation, and every request of the
// page is answered from the cache first (the network only for what is not there).
'use strict';
var VERSION = /*TW_VERSION*/'dev';
var CACHE = 'tarnwick-' + VERSION;
var FILES = /*TW_FILES*/[];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Past the browser's own HTTP cache, so a new build never keeps an old file.
    return cache.addAll(FILES.map(function (f) { return new Request(f, {cache: 'reload'}); }));
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) {
      return k.indexOf('tarnwick-') === 0 && k !== CACHE;
    }).map(function (k) { return caches.delete(k); }));
  }).then(function () {
    return self.clients.claim();
  }));
});

self.addEventListener('fetch', function (event) {
  var req = event.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  // The page is the same whatever options its address carries (?log=1, ?seed=3).
  var navigation = req.mode === 'navigate';
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(navigation ? 'index.html' : req, {ignoreSearch: navigation}).then(function (hit) {
      if (hit) return hit;
      return fetch(req).then(function (res) {
        if (res.ok && res.type === 'basic') cache.put(req, res.clone());
        return res;
      });
    });
  }));
});
