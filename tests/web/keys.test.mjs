// The page's keys and controllers under node: which keydowns reach the focus ring, and the
// presses a controller's states make (a button or a stick push counts once).
//
//   node --test tests/web/keys.test.mjs
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import test from 'node:test';

const require = createRequire(import.meta.url);
const { KEY, keyOf, padPresses } = require('../../web/page/keys.js');

test('keydowns name their focus key; repeats, modifiers and other keys none', () => {
  const cases = [
    [{ key: 'Tab' }, KEY.tab], [{ key: 'Tab', shiftKey: true }, KEY.shiftTab],
    [{ key: 'Enter' }, KEY.enter], [{ key: ' ' }, KEY.space],
    [{ key: 'ArrowLeft' }, KEY.left], [{ key: 'ArrowRight' }, KEY.right],
    [{ key: 'ArrowUp' }, KEY.up], [{ key: 'ArrowDown' }, KEY.down],
    [{ key: 'Enter', repeat: true }, -1], [{ key: 'Tab', ctrlKey: true }, -1],
    [{ key: 'a' }, -1], [{ key: 'Escape' }, -1],
  ];
  for (const [event, want] of cases) assert.equal(keyOf(event), want, JSON.stringify(event));
});

const pad = (pressed = [], axes = [0, 0]) => ({
  buttons: Array.from({ length: 16 }, (_, i) => ({ pressed: pressed.includes(i), value: 0 })),
  axes,
});

test('a controller button presses once while it is held', () => {
  const last = {};
  assert.deepEqual(padPresses(last, pad([0])), [KEY.padA]);
  assert.deepEqual(padPresses(last, pad([0])), []);
  assert.deepEqual(padPresses(last, pad([0, 1, 15])), [KEY.padB, KEY.padRight]);
  assert.deepEqual(padPresses(last, pad([])), []);
  assert.deepEqual(padPresses(last, pad([12, 13, 14, 3])), [KEY.padA, KEY.padUp, KEY.padDown,
    KEY.padLeft]);
  assert.deepEqual(padPresses(last, pad([6, 7, 16])), [], 'the triggers choose nothing');
});

test('the stick pushes once and again only after coming back near the middle', () => {
  const last = {};
  const steps = [
    [[0.9, 0], [KEY.padRight]], [[1, 0], []], [[0.4, 0], []], [[0.8, 0], []],
    [[0.1, 0], []], [[0.7, 0], [KEY.padRight]], [[0, -0.8], [KEY.padUp]], [[0, 0.9], [KEY.padDown]],
    [[-0.6, 0.9], [KEY.padLeft]],
  ];
  for (const [axes, want] of steps) {
    assert.deepEqual(padPresses(last, pad([], axes)), want, JSON.stringify(axes));
  }
});
