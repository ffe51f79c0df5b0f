// What the page keeps: the offline cache a first visit fills by itself (so the service worker
// fetches nothing twice), and the grown-ups' notice while the game's saves do not go through.
(function (page) {
  'use strict';
  var CACHE = 'tarnwick-' + page.list.build;
  var sw = 'serviceWorker' in navigator ? navigator.serviceWorker : null;
  var notice = document.getElementById('notice');
  var saving = true;

  page.cacheName = CACHE;

  // Into this build's cache, unless a worker already runs the page (it keeps what it serves).
  page.keep = function (href, bytes, type) {
    if (!window.caches || (sw && sw.controller)) return;
    caches.open(CACHE).then(function (c) {
      return c.put(href, new Response(bytes, {headers: {'Content-Type': type}}));
    }).catch(function () {});
  };

  // Shown on the main menu only: the corners and the games are the child's.
  function showNotice() {
    notice.classList.toggle('shown', !saving && page.screen === 'MainScreen');
  }
  page.storeSaving = function (ok) {
    saving = ok;
    showNotice();
  };
  page.noticeScreen = showNotice;
})(window.twPage);
