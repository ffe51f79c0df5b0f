// The page's pack queue under node, with fetches the test answers by hand: the order, one pack
// at a time, a game's packs beside the queue's, each pack once, and the waits the page shows.
//
//   node --test tests/web/packs.test.mjs
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import test from 'node:test';

const require = createRequire(import.meta.url);
const { packOrder, createPackQueue } = require('../../web/page/packs.js');

// A listing like the build's: each pack holds the files named, under /assets/.
function sets(spec) {
  const out = {};
  for (const [name, files] of Object.entries(spec)) {
    out[name] = { files: files.map((f, i) => [f === 'settings.json' ? '/' + f : '/assets/' + f, i, 1]) };
  }
  return out;
}

const LISTING = sets({
  boot: ['settings.json', 'portrait-splash-screen.png'],
  menus: ['play_button.png', 'font.ttf'],
  games: ['lel_1.png'],
  'catalogue-0': ['small_0.png', 'alp_a.png'],
  'voice-0': ['voice/word_0.mp3'],
  'catalogue-1': ['small_25.png'],
  'voice-1': ['voice/word_25.mp3'],
  'catalogue-3': ['small_80.png'],
  extra: ['odd.bin'],
});

// A queue whose fetches stay open until the test answers them; a clock and an interval the
// test moves by hand.
function harness(listing = LISTING) {
  const asked = [];
  const pending = new Map();
  const heard = { ready: [], settled: [], everything: 0, waits: [] };
  const clock = { t: 0, tick: null };
  const q = createPackQueue({
    sets: listing,
    fetch: (name) => {
      asked.push(name);
      return new Promise((resolve) => pending.set(name, resolve));
    },
    onReady: (name) => heard.ready.push(name),
    onSettled: (name, bytes) => heard.settled.push([name, bytes]),
    onEverything: () => { heard.everything++; },
    onWait: (packs) => heard.waits.push(packs && packs.slice()),
    now: () => clock.t,
    timers: { set: (fn) => { clock.tick = fn; return 1; }, clear: () => { clock.tick = null; } },
  });
  // Answers one open fetch (null: it could not be had) and lets the queue go on.
  const answer = async (name, bytes = name) => {
    assert.ok(pending.has(name), `${name} was not being fetched (asked: ${asked})`);
    const resolve = pending.get(name);
    pending.delete(name);
    resolve(bytes);
    await new Promise((r) => setImmediate(r));
  };
  const open = () => [...pending.keys()];
  return { q, asked, heard, clock, answer, open };
}

test('the order: menus, games, then each range of pictures followed by its voice, the rest last', () => {
  assert.deepEqual(packOrder(LISTING),
    ['menus', 'games', 'catalogue-0', 'voice-0', 'catalogue-1', 'voice-1', 'catalogue-3', 'extra']);
  // A build without voice, and one without games.
  assert.deepEqual(packOrder(sets({ boot: ['settings.json'], menus: ['a.png'], 'catalogue-0': ['small_0.png'] })),
    ['menus', 'catalogue-0']);
});

test('the queue fetches one pack at a time, in order, each once, until everything is in', async () => {
  const h = harness();
  h.q.start();
  const seen = [];
  while (h.open().length) {
    assert.equal(h.open().length, 1, `more than one pack at a time: ${h.open()}`);
    seen.push(h.open()[0]);
    await h.answer(h.open()[0]);
  }
  assert.deepEqual(seen, h.q.order);
  assert.deepEqual(h.asked, h.q.order);
  assert.equal(h.heard.everything, 1);
  assert.deepEqual(h.heard.ready, ['menus', 'games', 'voice', 'catalogue']);
  assert.ok(h.q.order.every((name) => h.q.ready[name] === true && h.q.state[name] === 'settled'));
});

test('a game waits for the packs of its level: they start at once, beside the queue', async () => {
  const h = harness();
  h.q.start();
  assert.deepEqual(h.open(), ['menus']);
  // Level 16 shows small_80: its pack starts now, beside the menus pack, which goes on.
  assert.equal(h.q.assetsReady('small_80.png\nsmall_0.png', ''), 0);
  assert.deepEqual(h.open().sort(), ['catalogue-0', 'catalogue-3', 'menus']);
  assert.deepEqual(h.heard.waits, [['catalogue-3', 'catalogue-0']]);
  // Asked again every frame: nothing is fetched twice.
  assert.equal(h.q.assetsReady('small_80.png\nsmall_0.png', ''), 0);
  assert.equal(h.asked.filter((n) => n === 'catalogue-3').length, 1);
  // The queue's pack comes in; the queue starts nothing new while the game waits.
  await h.answer('menus');
  assert.deepEqual(h.open().sort(), ['catalogue-0', 'catalogue-3']);
  await h.answer('catalogue-3');
  assert.equal(h.q.assetsReady('small_80.png\nsmall_0.png', ''), 0);
  assert.deepEqual(h.open(), ['catalogue-0']);
  await h.answer('catalogue-0');
  // Both in: the queue goes on, and the wait is over once the game hears so.
  assert.deepEqual(h.open(), ['games']);
  assert.equal(h.q.assetsReady('small_80.png\nsmall_0.png', ''), 1);
  assert.equal(h.heard.waits.at(-1), null);
  assert.equal(h.q.waiting(), null);
});

test('files needed soon move their packs to the front of the queue, once', async () => {
  const h = harness();
  h.q.start();
  assert.equal(h.q.assetsReady('', 'voice/word_25.mp3\nsmall_25.png'), 1);
  assert.deepEqual(h.q.queued(),
    ['voice-1', 'catalogue-1', 'games', 'catalogue-0', 'voice-0', 'catalogue-3', 'extra']);
  // The same again changes nothing, even after the queue was moved on.
  await h.answer('menus');
  assert.equal(h.q.assetsReady('', 'voice/word_25.mp3\nsmall_25.png'), 1);
  assert.deepEqual(h.open(), ['voice-1']);
  assert.deepEqual(h.q.queued(), ['catalogue-1', 'games', 'catalogue-0', 'voice-0', 'catalogue-3', 'extra']);
});

test('a pack that cannot be had settles all the same: the game goes on with placeholders', async () => {
  const h = harness(sets({ boot: ['settings.json'], menus: ['a.png'], 'catalogue-0': ['small_0.png'] }));
  h.q.start();
  await h.answer('menus', null);
  assert.equal(h.q.assetsReady('small_0.png', ''), 0);
  await h.answer('catalogue-0', null);
  assert.equal(h.q.assetsReady('small_0.png', ''), 1);
  assert.deepEqual(h.heard.settled, [['menus', null], ['catalogue-0', null]]);
  // A build without games or voice has those sets in from the start.
  assert.deepEqual(h.heard.ready.slice(0, 2), ['games', 'voice']);
  assert.equal(h.heard.everything, 1);
  // Files no pack holds are never waited for.
  assert.equal(h.q.assetsReady('nowhere.png', ''), 1);
});

test('the wait ends when the game stops asking (the child went back)', async () => {
  const h = harness();
  h.q.start();
  assert.equal(h.q.assetsReady('small_80.png', ''), 0);
  assert.deepEqual(h.q.waiting(), ['catalogue-3']);
  // Still asking: the wait stays; a new file in another pack joins it.
  h.clock.t = 300;
  assert.equal(h.q.assetsReady('small_80.png\nsmall_25.png', ''), 0);
  h.clock.t = 600;
  h.clock.tick();
  assert.deepEqual(h.q.waiting(), ['catalogue-3', 'catalogue-1']);
  // Asked no more for longer than the page waits: over, though the packs are still coming.
  h.clock.t = 1001;
  h.clock.tick();
  assert.equal(h.q.waiting(), null);
  assert.deepEqual(h.heard.waits, [['catalogue-3'], ['catalogue-3', 'catalogue-1'], null]);
  assert.ok(h.open().includes('catalogue-3'));
});

test('a listing with nothing after the boot pack is everything at once', () => {
  const h = harness(sets({ boot: ['settings.json'] }));
  h.q.start();
  assert.equal(h.heard.everything, 1);
  assert.deepEqual(h.open(), []);
  assert.deepEqual(h.heard.ready.sort(), ['catalogue', 'games', 'menus', 'voice']);
});
