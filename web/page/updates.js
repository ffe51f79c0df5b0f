// Offline play and updates. A first visit registers the service worker once everything has
// been fetched (and put into the cache by the page). Every later start asks the server for a
// new build; one that has been installed in the background takes over at a safe moment: while
// this page is still starting, or on the main menu, never under a running level.
(function (page) {
  'use strict';
  var BUILD = page.list.build;
  var sw = 'serviceWorker' in navigator ? navigator.serviceWorker : null;
  var activeBuild = null;
  var switching = false;

  function say(text) { if (page.logOn) console.log(text); }

  page.everythingFetched = function () {
    if (!sw) return;
    if (sw.controller) {
      checkForBuild();
      page.switchWhenSafe();
      return;
    }
    // The page itself, from the browser's HTTP cache (no second download), for offline starts;
    // the worker installs once it is in.
    var kept = !window.caches ? Promise.resolve() :
      fetch(location.href, {cache: 'force-cache'}).then(function (r) {
        if (r.ok) return caches.open(page.cacheName).then(function (c) { return c.put('index.html', r); });
      }).catch(function () {});
    kept.then(register);
  };
  // Chromium holds an update check of the worker's own address (update(), its own checks)
  // until about a minute after the game's program started in a page: update() resolved 56 to
  // 60 s late here, with no request for sw.js meanwhile, while a page without the program, or
  // a worker at another address, was answered at once. So the page asks for sw.js itself and,
  // when it names another build, registers that build's worker at an address of its own,
  // which Chromium installs at once.
  function checkForBuild() {
    return fetch('sw.js?check=' + Date.now(), {cache: 'no-store'}).then(function (r) {
      return r.ok ? r.text() : '';
    }).then(function (text) {
      var m = /var VERSION = "([0-9a-z]+)"/.exec(text);
      if (!m || m[1] === BUILD || m[1] === activeBuild) return null;
      say('new build on the server');
      return sw.register('sw.js?build=' + m[1]);
    }).catch(function () {});
  }
  function register() {
    sw.register('sw.js?build=' + BUILD).then(function (reg) {
      var w = reg.installing || reg.waiting || reg.active;
      function ready() { if (w.state === 'activated') say('offline ready'); }
      if (w) { w.addEventListener('statechange', ready); ready(); }
    }, function (e) {
      console.warn('tarnwick: no offline play: ' + e);
    });
  }
  function safeMoment() { return !page.bar.started || page.screen === 'MainScreen'; }
  page.switchWhenSafe = function () {
    if (!sw || switching || !safeMoment()) return;
    sw.getRegistration().then(function (reg) {
      if (!reg || switching || !safeMoment()) return;
      if (reg.waiting) {
        switching = true;
        say('switching to a new build');
        reg.waiting.postMessage({tarnwick: 'switch'});
      } else if (activeBuild && activeBuild !== BUILD &&
                 sessionStorage.getItem('tarnwick.reloaded-for') !== activeBuild) {
        // Another tab let the new build in; this page still runs the old one.
        switching = true;
        sessionStorage.setItem('tarnwick.reloaded-for', activeBuild);
        location.reload();
      }
    });
  };
  if (!sw) return;
  sw.addEventListener('message', function (e) {
    var d = e.data || {};
    if (d.tarnwick === 'build?' && e.ports && e.ports[0]) {
      e.ports[0].postMessage({build: BUILD});
    } else if (d.tarnwick === 'version') {
      activeBuild = d.version;
      page.switchWhenSafe();
    }
  });
  sw.addEventListener('controllerchange', function () {
    if (switching) location.reload();
  });
  say('build ' + BUILD);
  if (!sw.controller) return;
  sw.controller.postMessage({tarnwick: 'version'});
  sw.controller.postMessage({tarnwick: 'tidy'});
  sw.getRegistration().then(function (reg) {
    if (!reg) return;
    function watch(w) {
      if (!w) return;
      w.addEventListener('statechange', function () {
        if (w.state === 'installed') {
          say('new build installed');
          page.switchWhenSafe();
        }
      });
    }
    // The browser may have found the new build itself while the page was on its way.
    if (reg.waiting) say('new build installed');
    watch(reg.installing);
    reg.addEventListener('updatefound', function () { watch(reg.installing); });
    page.switchWhenSafe();
    return checkForBuild();
  }).catch(function () {});
})(window.twPage);
