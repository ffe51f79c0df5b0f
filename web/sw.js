// Keeps the whole game for offline play, one cache per build ("tarnwick-BUILD").
//
// Install: every file of this build into its cache, each byte fetched at most once: what the
// page already put there on a first visit stays, a file whose content an older build's cache
// holds already (the same hash in FILES as in that cache's own list) is copied from there, and
// only the rest is fetched. A new build so sends what changed, whatever the server says of
// the files' times.
// Switch: a new build waits until a page says it is at a safe moment (starting, or on the main
// menu); never under a running level.
// Tidy: an older build's cache goes only once no open page is still running that build.
'use strict';
var VERSION = /*TW_VERSION*/'dev';
var CACHE = 'tarnwick-' + VERSION;
// Every file this build keeps, with a hash of its content.
var FILES = /*TW_FILES*/{};
// Where each build's cache keeps its FILES once it is complete.
var LISTED = 'tarnwick-files.json';
var ASK_MS = 1000;

function oldCaches() {
  return caches.keys().then(function (keys) {
    return keys.filter(function (k) { return k.indexOf('tarnwick-') === 0 && k !== CACHE; });
  });
}

// The older builds' caches that are complete, each with the hashes of what it holds.
function olderLists(names) {
  return Promise.all(names.map(function (name) {
    return caches.open(name).then(function (cache) {
      return cache.match(LISTED).then(function (r) { return r ? r.json() : null; }).then(function (files) {
        return files ? {cache: cache, files: files} : null;
      });
    }).catch(function () { return null; });
  })).then(function (lists) { return lists.filter(Boolean); });
}

function fill(cache, file, older) {
  return cache.match(file).then(function (hit) {
    if (hit) return null;
    var same = older.filter(function (o) { return o.files[file] === FILES[file]; });
    var copy = same.reduce(function (found, o) {
      return found.then(function (res) { return res || o.cache.match(file); });
    }, Promise.resolve(null));
    return copy.then(function (res) {
      if (res) return cache.put(file, res);
      return fetch(new Request(file, {cache: 'no-cache'})).then(function (r) {
        if (!r.ok) throw new Error(file + ': HTTP ' + r.status);
        return cache.put(file, r);
      });
    });
  });
}

self.addEventListener('install', function (event) {
  event.waitUntil(Promise.all([caches.open(CACHE), oldCaches().then(olderLists)]).then(function (both) {
    return Promise.all(Object.keys(FILES).map(function (f) { return fill(both[0], f, both[1]); }))
      .then(function () {
        return both[0].put(LISTED, new Response(JSON.stringify(FILES), {headers: {'Content-Type': 'application/json'}}));
      });
  }));
});

// The build each open page runs, or null for a page that does not answer (an older page that
// cannot say, or one too busy to): its cache then stays.
function buildsInUse() {
  return self.clients.matchAll({type: 'window', includeUncontrolled: true}).then(function (list) {
    return Promise.all(list.map(function (client) {
      return new Promise(function (resolve) {
        var channel = new MessageChannel();
        var timer = setTimeout(function () { resolve(null); }, ASK_MS);
        channel.port1.onmessage = function (e) {
          clearTimeout(timer);
          resolve(e.data && typeof e.data.build === 'string' ? e.data.build : null);
        };
        client.postMessage({tarnwick: 'build?'}, [channel.port2]);
      });
    }));
  });
}

function tidy() {
  return Promise.all([oldCaches(), buildsInUse()]).then(function (both) {
    var inUse = both[1];
    if (inUse.indexOf(null) >= 0) return null;
    return Promise.all(both[0].filter(function (k) {
      return inUse.indexOf(k.slice('tarnwick-'.length)) < 0;
    }).map(function (k) { return caches.delete(k); }));
  });
}

self.addEventListener('activate', function (event) {
  event.waitUntil(self.clients.claim().then(function () {
    return self.clients.matchAll({type: 'window'});
  }).then(function (list) {
    list.forEach(function (c) { c.postMessage({tarnwick: 'version', version: VERSION}); });
    return tidy();
  }));
});

self.addEventListener('message', function (event) {
  var what = event.data && event.data.tarnwick;
  if (what === 'switch') {
    event.waitUntil(self.skipWaiting());
  } else if (what === 'version' && event.source) {
    event.source.postMessage({tarnwick: 'version', version: VERSION});
  } else if (what === 'tidy') {
    event.waitUntil(tidy());
  }
});

// "assets/tap button.mp3" for .../assets/tap%20button.mp3: a file's name as FILES has it.
function nameOf(url) {
  var scope = new URL(self.registration.scope).pathname;
  try {
    return decodeURIComponent(url.pathname.slice(scope.length));
  } catch (e) {
    return '';
  }
}

self.addEventListener('fetch', function (event) {
  var req = event.request;
  var url = new URL(req.url);
  if (req.method !== 'GET' || url.origin !== self.location.origin) return;
  // The page is the same whatever options its address carries (?log=1, ?seed=3).
  var navigation = req.mode === 'navigate';
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(navigation ? 'index.html' : req, {ignoreSearch: navigation}).then(function (hit) {
      if (hit) return hit;
      // A page of an older build still running asks for its own hashed files: they are in its
      // build's cache until no page runs it.
      return (navigation ? Promise.resolve(null) : caches.match(req)).then(function (old) {
        if (old) return old;
        return fetch(req).then(function (res) {
          // Only this build's own files: never a page's check for a new sw.js.
          if (res.ok && res.type === 'basic' && !url.search && FILES[nameOf(url)]) cache.put(req, res.clone());
          return res;
        });
      });
    });
  }));
});
