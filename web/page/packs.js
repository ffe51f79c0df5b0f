// The packs after the program: a queue, and the packs a game waits for at once.
//
// One pack at a time from the queue, in this order: the main menu's, the picker's and the
// games', then each range of words' pictures followed by their voice. A game that opens a level
// names the files it needs: their packs start at once, beside the one on its way (never
// aborted: every byte is fetched once), and the queue starts nothing new until they are in.
// The files it will need soon move their packs to the front of the queue.
//
// No page in here: the page hands in how a pack is fetched and hears what happens, so the
// queue's rules run under node as they run in the browser.
(function (root) {
  'use strict';

  // The fetch order of the packs in `sets` (the boot pack comes before the queue, by itself).
  function packOrder(sets) {
    var order = ['menus', 'games'];
    for (var n = 0; sets['catalogue-' + n] || sets['voice-' + n]; n++) {
      if (sets['catalogue-' + n]) order.push('catalogue-' + n);
      if (sets['voice-' + n]) order.push('voice-' + n);
    }
    Object.keys(sets).forEach(function (name) {
      if (name !== 'boot' && order.indexOf(name) < 0) order.push(name);
    });
    return order.filter(function (name) { return sets[name]; });
  }

  // options:
  //   sets      {name: {files: [[path in the file system, offset, size]...]}}
  //   fetch     name -> promise of the pack's bytes, or of null when it could not be had
  //   onReady   name: a set is in ("menus", "games", and "catalogue"/"voice" once all of
  //             their packs have settled)
  //   onSettled name, bytes: one pack has settled
  //   onEverything: every pack has settled
  //   onWait    packs a game waits for (a list), or null once it waits no longer
  //   now       ms clock (performance.now); timers: {set, clear} (setInterval, clearInterval)
  function createPackQueue(options) {
    var sets = options.sets;
    var order = packOrder(sets);
    var noop = function () {};
    var onReady = options.onReady || noop;
    var onSettled = options.onSettled || noop;
    var onEverything = options.onEverything || noop;
    var onWait = options.onWait || noop;
    var now = options.now || function () { return Date.now(); };
    // Called as plain functions: the browser's own refuse to run as methods of another object.
    var timers = options.timers || {
      set: function (fn, ms) { return setInterval(fn, ms); },
      clear: function (id) { clearInterval(id); },
    };
    var STOPPED_ASKING_MS = options.stoppedAskingMs || 400;

    // Whether a set is in: the packs by their names, and "catalogue" and "voice" once all of
    // their packs have settled.
    var ready = {boot: false, menus: false, games: false, catalogue: false, voice: false};
    var state = {};  // pack -> 'waiting' | 'fetching' | 'settled' (in, or could not be had)
    var queue = [];  // the packs still waiting, in the order they will go
    var queueBusy = false;
    var urgent = 0;  // packs on their way because a game waits for them
    var unsettled = order.length;
    var everythingDone = false;
    // File name as the game says it ("small_3.png", "voice/word_3.mp3") -> its pack; made once.
    var packOf = {};
    Object.keys(sets).forEach(function (name) {
      sets[name].files.forEach(function (f) {
        packOf[f[0].replace(/^\/(assets\/)?/, '')] = name;
      });
    });
    order.forEach(function (name) { state[name] = 'waiting'; });

    function markReady(name) {
      ready[name] = true;
      onReady(name);
    }
    function everything() {
      if (everythingDone) return;
      everythingDone = true;
      onEverything();
    }
    function allSettled(prefix) {
      return order.every(function (name) {
        return name.indexOf(prefix) !== 0 || state[name] === 'settled';
      });
    }
    function settle(name, bytes) {
      state[name] = 'settled';
      ready[name] = true;
      onSettled(name, bytes);
      if (name === 'menus' || name === 'games') markReady(name);
      ['catalogue', 'voice'].forEach(function (kind) {
        if (!ready[kind] && name.indexOf(kind + '-') === 0 && allSettled(kind + '-')) markReady(kind);
      });
      if (--unsettled === 0) everything();
    }
    function fetchPack(name, then) {
      var i = queue.indexOf(name);
      if (i >= 0) queue.splice(i, 1);
      state[name] = 'fetching';
      options.fetch(name).then(function (bytes) {
        settle(name, bytes);
        then();
      });
    }
    function pump() {
      if (queueBusy || urgent > 0 || !queue.length) return;
      queueBusy = true;
      fetchPack(queue[0], function () {
        queueBusy = false;
        pump();
      });
    }
    // Once the program runs: everything not yet asked for, in order.
    function start() {
      queue = order.filter(function (name) { return state[name] === 'waiting'; });
      if (!order.length) everything();
      // A set with nothing in it (a build without voice) is in from the start.
      ['menus', 'games'].forEach(function (name) {
        if (!sets[name]) markReady(name);
      });
      ['catalogue', 'voice'].forEach(function (kind) {
        if (allSettled(kind + '-')) markReady(kind);
      });
      pump();
    }
    // The packs holding these files (newline-separated), each once, in the order named.
    function packsFor(text) {
      var out = [];
      if (!text) return out;
      var names = text.split('\n');
      for (var i = 0; i < names.length; i++) {
        var pack = packOf[names[i]];
        if (pack && out.indexOf(pack) < 0) out.push(pack);
      }
      return out;
    }
    var lastSoon = null;
    function fetchSoon(soon) {
      // Moving the same packs to the front again changes nothing: the game repeats itself.
      if (soon === lastSoon) return;
      lastSoon = soon;
      var first = packsFor(soon).filter(function (name) { return state[name] === 'waiting'; });
      queue = first.concat(queue.filter(function (name) { return first.indexOf(name) < 0; }));
    }
    // While a game waits, the page shows the packs it waits for; the wait ends when the game
    // has what it needs or stops asking (the child went back).
    var assetWait = null;  // {packs: [...], at: when the game last heard "not yet"}
    var waitTimer = 0;
    function waitFor(packs) {
      var t = now();
      if (assetWait) {
        assetWait.at = t;
        var grown = false;
        packs.forEach(function (p) {
          if (assetWait.packs.indexOf(p) < 0) { assetWait.packs.push(p); grown = true; }
        });
        if (grown) onWait(assetWait.packs);
        return;
      }
      assetWait = {packs: packs.slice(), at: t};
      waitTimer = timers.set(function () {
        if (now() - assetWait.at > STOPPED_ASKING_MS) endWait();
      }, 100);
      onWait(assetWait.packs);
    }
    function endWait() {
      if (!assetWait) return;
      assetWait = null;
      timers.clear(waitTimer);
      waitTimer = 0;
      onWait(null);
    }
    // 1 when every file named in `need` is in the file system (or its pack could not be had,
    // or no pack holds it); else 0, and the packs missing start now. Called every frame at worst.
    function assetsReady(need, soon) {
      var missing = packsFor(need).filter(function (name) { return state[name] !== 'settled'; });
      missing.forEach(function (name) {
        if (state[name] !== 'waiting') return;
        urgent++;
        fetchPack(name, function () {
          urgent--;
          pump();
        });
      });
      fetchSoon(soon);
      if (!missing.length) {
        endWait();
        return 1;
      }
      waitFor(missing);
      return 0;
    }

    return {
      order: order,
      ready: ready,
      state: state,
      start: start,
      markReady: markReady,
      assetsReady: assetsReady,
      queued: function () { return queue.slice(); },
      waiting: function () { return assetWait ? assetWait.packs.slice() : null; },
    };
  }

  var api = {packOrder: packOrder, createPackQueue: createPackQueue};
  if (typeof module === 'object' && module.exports) {
    module.exports = api;
  } else {
    root.twPage = root.twPage || {};
    root.twPage.packs = api;
  }
})(typeof window !== 'undefined' ? window : this);
