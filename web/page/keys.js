// Keys and game controllers for the game's focus ring, and its item's name for screen readers.
//
// The keyboard's Tab, Shift+Tab, arrows, Enter and Space go to the program as they are pressed
// (a key held down does not repeat: an adapted switch held down chooses once), Backspace as
// Escape on release (prompt.js sends Escape itself). Controllers come from the Gamepad API,
// polled each frame while one is connected, so one plugged in while the game runs simply
// starts to work: the d-pad and the left stick move, A and the other face and shoulder buttons
// choose, B is Escape; on the exit prompt (the page's own buttons) they move between Yes and No
// and press, B answers No. The name of the focused item goes into a polite live region, so a
// screen reader follows the ring.
//
// The rules that turn events and controller states into the program's key numbers need no page,
// so tests/web/keys.test.mjs runs them under node.
(function (root) {
  'use strict';

  // tw::InputKey, in its order.
  var KEY = { tab: 0, shiftTab: 1, enter: 2, space: 3, left: 4, right: 5, up: 6, down: 7,
    escape: 8, padA: 9, padB: 10, padLeft: 11, padRight: 12, padUp: 13, padDown: 14 };

  // The key number of a keydown, or -1 for a key the game does not use or a repeat.
  function keyOf(e) {
    if (e.repeat || e.altKey || e.ctrlKey || e.metaKey) return -1;
    switch (e.key) {
      case 'Tab': return e.shiftKey ? KEY.shiftTab : KEY.tab;
      case 'Enter': return KEY.enter;
      case ' ': case 'Spacebar': return KEY.space;
      case 'ArrowLeft': return KEY.left;
      case 'ArrowRight': return KEY.right;
      case 'ArrowUp': return KEY.up;
      case 'ArrowDown': return KEY.down;
      default: return -1;
    }
  }

  // The standard mapping's buttons: 0 A, 1 B, 2 X, 3 Y, 4-5 shoulders, 8 back, 9 start, 10-11
  // the sticks, 12-15 the d-pad up, down, left, right.
  var BUTTONS = { 0: KEY.padA, 1: KEY.padB, 2: KEY.padA, 3: KEY.padA, 4: KEY.padA, 5: KEY.padA,
    8: KEY.padB, 9: KEY.padA, 10: KEY.padA, 11: KEY.padA, 12: KEY.padUp, 13: KEY.padDown,
    14: KEY.padLeft, 15: KEY.padRight };
  // Past this the stick counts as pushed; it must come back under half of it to push again.
  var PUSH = 0.5;

  // The key numbers a controller's new state presses, given its last state (a button that went
  // down, a stick pushed past the line); updates `last` in place. `pad` is a Gamepad or alike:
  // { buttons: [{ pressed }], axes: [x, y] }.
  function padPresses(last, pad) {
    var out = [];
    last.buttons = last.buttons || [];
    last.axes = last.axes || [0, 0];
    (pad.buttons || []).forEach(function (b, i) {
      var down = !!(b && (b.pressed || b.value > 0.5));
      if (down && !last.buttons[i] && BUTTONS[i] !== undefined) out.push(BUTTONS[i]);
      last.buttons[i] = down;
    });
    [0, 1].forEach(function (axis) {
      var v = (pad.axes || [])[axis] || 0;
      var side = last.axes[axis];
      var now = v > PUSH ? 1 : v < -PUSH ? -1 : Math.abs(v) < PUSH / 2 ? 0 : side;
      if (now !== side && now !== 0) {
        if (axis === 0) out.push(now > 0 ? KEY.padRight : KEY.padLeft);
        else out.push(now > 0 ? KEY.padDown : KEY.padUp);
      }
      last.axes[axis] = now;
    });
    return out;
  }

  var api = { KEY: KEY, keyOf: keyOf, padPresses: padPresses };
  if (typeof module !== 'undefined' && module.exports) {
    module.exports = api;
    return;
  }
  root.twPage = root.twPage || {};
  root.twPage.keys = api;

  function send(code) {
    if (code >= 0 && root.Module && root.Module['_tw_web_key']) root.Module['_tw_web_key'](code);
  }
  // The exit prompt and the goodbye are the page's own buttons: the browser's keys work there.
  function pageHasKeys() {
    return document.querySelector('#prompt.shown, #bye.shown') !== null;
  }
  root.addEventListener('keydown', function (e) {
    if (pageHasKeys()) return;
    var code = keyOf(e);
    if (code < 0) return;
    // Tab would take the focus out of the game, Space scroll the page.
    e.preventDefault();
    send(code);
  });
  root.addEventListener('keyup', function (e) {
    if (e.key === 'Backspace' && !pageHasKeys()) {
      e.preventDefault();
      send(KEY.escape);
    }
  });

  // The controller on the page's own buttons: the d-pad between them, A presses the one in
  // focus, B answers No (the prompt's way back to the game).
  function onPageButtons(code) {
    var buttons = Array.prototype.slice.call(
      document.querySelectorAll('#prompt.shown button, #bye.shown button'));
    if (!buttons.length) return;
    var at = buttons.indexOf(document.activeElement);
    if (code === KEY.padA) {
      (at >= 0 ? buttons[at] : buttons[0]).click();
    } else if (code === KEY.padB) {
      var no = document.querySelector('#prompt.shown #no');
      if (no) no.click();
    } else {
      var step = code === KEY.padLeft || code === KEY.padUp ? -1 : 1;
      buttons[(at + step + buttons.length) % buttons.length].focus();
    }
  }

  // Polled only while a controller is there: a frame asked for every 16 ms would keep the
  // browser drawing frames while the game itself sleeps.
  var pads = {};
  var polling = false;
  function poll() {
    var list = root.navigator.getGamepads ? root.navigator.getGamepads() : [];
    var any = false;
    for (var i = 0; i < list.length; i++) {
      var pad = list[i];
      if (!pad) continue;
      any = true;
      var last = pads[pad.index] || (pads[pad.index] = {});
      var pressed = padPresses(last, pad);
      if (pageHasKeys()) pressed.forEach(onPageButtons); else pressed.forEach(send);
    }
    polling = any;
    if (any) root.requestAnimationFrame(poll);
  }
  function startPolling() {
    if (polling) return;
    polling = true;
    root.requestAnimationFrame(poll);
  }
  // A controller already known to the page (one used on an earlier visit), else the first
  // press on one: browsers announce a controller only once a button is pressed on it.
  startPolling();
  root.addEventListener('gamepadconnected', startPolling);
  root.addEventListener('gamepaddisconnected', function (e) { delete pads[e.gamepad.index]; });

  var live = document.getElementById('focus-name');
  root.twPage.focusName = function (name) { if (live) live.textContent = name; };
})(typeof window !== 'undefined' ? window : this);
