// The loading bar: the program and the splash pictures while the page starts, then the packs
// the game waits for, if it waits; gone while the game has all it needs.
(function (page) {
  'use strict';
  var loading = document.getElementById('loading');
  var bar = document.getElementById('bar');

  // What the bar stands for; main.js and the pack queue keep it up to date.
  page.bar = {
    started: false,  // the program runs
    waitingFor: null,  // the set the program itself waits for ("menus" on the splash)
    packs: null,  // the packs a game waits for
  };

  // The bytes in of these sets, out of their size. A set's name stands for its packs too
  // ("catalogue" for catalogue-0, catalogue-1, ...).
  function show(sets) {
    var got = 0, total = 0;
    Object.keys(page.progress).forEach(function (k) {
      var p = page.progress[k];
      if (sets.indexOf(k) >= 0 || sets.indexOf(k.replace(/-\d+$/, '')) >= 0) {
        got += p.got;
        total += p.total;
      }
    });
    var percent = total > 0 ? Math.round(100 * got / total) : 0;
    bar.style.width = percent + '%';
    loading.setAttribute('aria-valuenow', String(percent));
  }

  page.barChanged = function () {
    var b = page.bar;
    if (!b.started) {
      show(['program', 'boot']);
    } else if (b.waitingFor) {
      show([b.waitingFor]);
    } else if (b.packs) {
      show(b.packs);
    }
    var done = b.started && !b.waitingFor && !b.packs;
    loading.classList.toggle('done', done);
    loading.setAttribute('aria-hidden', done ? 'true' : 'false');
  };
  page.barChanged();
})(window.twPage);
