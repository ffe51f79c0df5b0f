// The page's side of the store (TWStore in engine/web/library_tarnwick.js) under random and
// mutated texts, in Node: what localStorage holds may be anything another tab, an older build
// or a hand edit left there. Each case is three texts split at 0x1e: what is stored, what this
// tab last read or wrote (its base), and what the game saves now. The merge must keep the other
// tab's keys, put this tab's changes over them, and write JSON the engine reads back.
//
//   node tests/fuzz/web_store_fuzz.mjs CORPUS_DIR SECONDS [SEED] [CRASH_DIR]
//
// Every file of CORPUS_DIR is run first; then cases are mutated from them for SECONDS. A case
// that breaks a property is written to CRASH_DIR (to keep in the corpus once fixed) and fails.
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const [corpusDir, secondsArg, seedArg, crashDir] = process.argv.slice(2);
const seconds = Number(secondsArg || 5);
let seed = Number(seedArg || Date.now() % 2147483647) >>> 0;
const startSeed = seed;

// A small seeded generator, so a failing run can be repeated from its seed.
function random() {
  seed = (seed * 1103515245 + 12345) >>> 0;
  return seed / 4294967296;
}
const pick = (list) => list[Math.floor(random() * list.length)];

// The library as Emscripten sees it, with a page of our own around it.
function loadStore(storage) {
  const library = {};
  const context = {
    mergeInto: (target, entries) => Object.assign(target, entries),
    LibraryManager: {library},
    console: {log() {}},
    setInterval: () => 1,
    clearInterval() {},
    Module: {},
    window: {localStorage: storage, addEventListener() {}},
  };
  vm.createContext(context);
  const source = path.join(here, '../../engine/web/library_tarnwick.js');
  vm.runInContext(fs.readFileSync(source, 'utf8'), context, {filename: source});
  context.TW = library.$TW;
  context.TWStore = library.$TWStore;
  return library.$TWStore;
}

// localStorage as browsers keep it: strings by key; `refuse` makes every write throw.
function makeStorage() {
  const items = new Map();
  return {
    items,
    refuse: false,
    getItem(k) { return items.has(k) ? items.get(k) : null; },
    setItem(k, v) {
      if (this.refuse) throw new Error('QuotaExceededError');
      items.set(k, String(v));
    },
  };
}

const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const own = (o, k) => Object.prototype.hasOwnProperty.call(o, k);
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
function parsed(text) {
  try {
    const v = JSON.parse(text);
    return isObject(v) ? v : null;
  } catch (e) {
    return null;
  }
}

function fail(what, input) {
  const error = new Error(what);
  error.input = input;
  throw error;
}

function runCase(input) {
  const [stored = '', base = '', next = ''] = input.split('\x1e');
  const storage = makeStorage();
  const store = loadStore(storage);

  for (const text of [stored, base, next]) {
    const v = store.parse(text);
    if (v !== null && !isObject(v)) fail('parse gives an object or null', input);
    if ((v === null) !== (parsed(text) === null)) fail('parse reads what JSON reads', input);
  }

  const s = parsed(stored), b = parsed(base) || {}, n = parsed(next);
  if (s && n) {
    const text = store.merge(s, b, n);
    const out = parsed(text);
    if (!out || !text.endsWith('\n')) fail('a merge writes one JSON object and a newline', input);
    const keys = Object.keys(out);
    if (!same(keys, [...keys].sort())) fail('a merge writes its keys sorted', input);
    for (const k of Object.keys(n)) {
      if ((!own(b, k) || b[k] !== n[k]) && (!own(out, k) || !same(out[k], n[k]))) {
        fail('a merge keeps this tab\'s change of ' + JSON.stringify(k), input);
      }
    }
    for (const k of Object.keys(b)) {
      if (!own(n, k) && own(out, k)) fail('a merge drops what this tab removed', input);
    }
    // Of what the other tab stored, the values the engine reads (booleans and numbers) stay.
    for (const k of Object.keys(s)) {
      if (own(b, k) || own(n, k)) continue;
      const kept = typeof s[k] === 'boolean' || typeof s[k] === 'number';
      if (kept !== own(out, k) || (kept && !same(out[k], s[k]))) {
        fail('a merge keeps the other tab\'s value of ' + JSON.stringify(k), input);
      }
    }
  }

  // The whole save as the game makes it, onto what another tab stored.
  storage.items.set('store', stored);
  store.base.store = base;
  if (!store.write('store', next, false)) fail('a save to a willing storage goes through', input);
  const written = storage.getItem('store');
  if (n && s && !parsed(written)) fail('a merged save is JSON', input);
  if (!n && written !== next) fail('a text that is no object is written as it stands', input);
  if (store.base.store !== next) fail('the saved text becomes the base', input);

  // Storage refused: the save waits and says so, then goes through once storage is back.
  storage.refuse = true;
  if (store.write('store', next, false)) fail('a refused save reports it', input);
  if (!store.pending || store.saving) fail('a refused save waits to be retried', input);
  storage.refuse = false;
  if (!store.write(store.pending.key, store.pending.text, true)) fail('the retry goes through', input);
  if (store.pending || !store.saving) fail('a retry that went through is done', input);
}

// --- mutation ---
const tokens = ['{', '}', '[', ']', ':', ',', '"', '\\', 'true', 'false', 'null', '0', '-1',
  '1e400', '18446744073709551616', '1.5', '"GlobleLevel_0"', '"SFXOnOff"', '"__proto__"',
  '"constructor"', '"toString"', '"hasOwnProperty"', '"\\u0000"', '"\\ud800"', '\u00e9', ' ',
  '\n', '\x1e'];
const keys = ['GlobleLevel_0', 'GlobleLevel_6', 'SFXOnOff', 'MusicOnOff', 'Launch', '__proto__',
  'constructor', 'toString', 'valueOf', '', ' ', '\u0000', 'a\u00e9'];

function randomValue(depth) {
  const r = random();
  if (r < 0.3) return random() < 0.5;
  if (r < 0.6) return Math.floor(random() * 200) - 50;
  if (r < 0.7) return pick([1.5, -0, 1e300, 'x', null]);
  if (depth > 2) return 0;
  if (r < 0.8) return [randomValue(depth + 1)];
  return randomObject(depth + 1);
}

function randomObject(depth) {
  const text = [];
  const count = Math.floor(random() * 6);
  for (let i = 0; i < count; i++) {
    text.push(JSON.stringify(pick(keys)) + ':' + JSON.stringify(randomValue(depth)));
  }
  return JSON.parse('{' + text.join(',') + '}');
}

function objectText() {
  const text = [];
  const count = Math.floor(random() * 6);
  for (let i = 0; i < count; i++) {
    text.push(JSON.stringify(pick(keys)) + ': ' + JSON.stringify(randomValue(0)));
  }
  return '{' + text.join(', ') + '}';
}

function mutate(input) {
  let s = input;
  const rounds = 1 + Math.floor(random() * 4);
  for (let i = 0; i < rounds; i++) {
    const at = Math.floor(random() * (s.length + 1));
    const r = random();
    if (r < 0.3) {
      s = s.slice(0, at) + pick(tokens) + s.slice(at);
    } else if (r < 0.5) {
      s = s.slice(0, at) + s.slice(at + 1 + Math.floor(random() * 4));
    } else if (r < 0.65) {
      s = s.slice(0, at) + String.fromCharCode(Math.floor(random() * 0x800)) + s.slice(at);
    } else if (r < 0.8) {
      const from = Math.floor(random() * (s.length + 1));
      s = s.slice(0, at) + s.slice(from, from + 8) + s.slice(at);
    } else {
      s = [objectText(), objectText(), objectText()].join('\x1e');
    }
  }
  return s;
}

const corpus = fs.readdirSync(corpusDir).sort().map((f) => fs.readFileSync(path.join(corpusDir, f), 'utf8'));
let runs = 0;
let current = '';
try {
  for (const input of corpus) {
    current = input;
    runCase(input);
    runs++;
  }
  const pool = corpus.length ? [...corpus] : ['{}\x1e{}\x1e{}'];
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    for (let i = 0; i < 200; i++) {
      current = mutate(pick(pool));
      runCase(current);
      runs++;
      if (random() < 0.01 && pool.length < 500) pool.push(current);
    }
  }
} catch (error) {
  console.log('web store fuzz: ' + error.message + ' (seed ' + startSeed + ')');
  if (!error.input) console.log(error.stack);
  if (crashDir) {
    fs.mkdirSync(crashDir, {recursive: true});
    const file = path.join(crashDir, 'web_store-crash-' + startSeed);
    fs.writeFileSync(file, current);
    console.log('input written to ' + file);
  }
  process.exit(1);
}
console.log('web store fuzz: ' + runs + ' cases, seed ' + startSeed);
