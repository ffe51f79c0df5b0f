// The browser build in Chromium, played with real touches on a phone-sized page: the splash and
// the main menu, packs held back (a game waits for its own pictures, a word for its voice), a
// level of Match the Pair and of ABC, the sound setting across a reload, the
// exit prompt and Back, the menus and a level by keys and a virtual controller, the mouse in a
// wide window, a web address in a new tab, and offline
// play after one visit. Screenshots go to build/web-test/.
//
//   node tests/web/run.mjs [BUILD_DIR]        (default build/web; exit 77 when it is missing)
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const buildDir = path.resolve(process.argv[2] || path.join(root, 'build', 'web'));
if (!fs.existsSync(path.join(buildDir, 'index.html'))) {
  console.log(`no web build in ${buildDir} (make web builds it); skipping the browser tests`);
  process.exit(77);
}
if (!fs.existsSync(path.join(here, 'node_modules', 'playwright-core'))) {
  console.log('playwright-core is not installed in tests/web (tools/web/setup.sh installs it)');
  process.exit(1);
}
const L = await import('./lib.mjs');
const shots = L.artefactDir(root);
const only = process.env.TW_WEB_TEST ? new RegExp(process.env.TW_WEB_TEST) : null;

function check(cond, message) {
  if (!cond) throw new Error(message);
}

function equal(actual, expected, what) {
  const a = JSON.stringify(actual), e = JSON.stringify(expected);
  if (a !== e) throw new Error(`${what}: got ${a}, expected ${e}`);
}

// A screenshot that must show a drawn frame: many distinct colours, not a blank or one-colour
// page. The pixels are counted by the browser itself from the PNG.
async function shot(g, name) {
  const file = path.join(shots, name + '.png');
  const bytes = await g.page.screenshot({ path: file });
  const colours = await g.page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = 130;
    c.height = 280;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0, c.width, c.height);
    const px = ctx.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < px.length; i += 4) seen.add((px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | px[i + 2] >> 3);
    return seen.size;
  }, bytes.toString('base64'));
  check(colours > 200, `${name}.png is nearly blank (${colours} colours)`);
  return { file, colours, bytes };
}

const server = await L.serve(buildDir);
const browser = await L.launch();

async function openGame(context, query = '?log=1&seed=1') {
  const page = await context.newPage();
  const g = new L.Game(page);
  await page.goto(server.base + query);
  return g;
}

// The main menu's buttons slide in one after the other; the last has settled 3.5 s after the
// menu appears.
async function mainMenuSettled(g, from = 0) {
  const shown = await g.waitFor(/^\d+\.\d+ scene MainScreen$/, { from });
  await g.after(shown, 3.6);
  return g.dump();
}

// From the main menu to a game on the picker's second page (ABC is icon 5, Match the Pair 6).
// `from`: the console message the page's current visit begins with (after a reload).
async function openFromPicker(g, icon, gameClass, from = 0) {
  const menu = await mainMenuSettled(g, from);
  await g.tapNode(L.byTexture(menu, 'play_button.png')[0]);
  const picker = await g.waitFor(/ scene LevelScene$/, { from });
  // No touch counts during the one-second fade.
  await g.after(picker, 1.2);
  // Every picture in first, so the game opens at the picker's own pace (the tests of packs
  // held back see a game wait for its own).
  await g.waitFor(/^assets catalogue ready$/, { from, timeout: 30000 });
  const next = await g.idleNode((d) => L.byTexture(d, 'next_btn.png')[0]);
  await g.tapNode(next);
  const iconNode = await g.idleNode((d) => {
    const n = L.byTexture(d, icon)[0];
    return n && n.box[0] >= 0 && n.box[0] + n.box[2] <= 780 ? n : null;
  });
  await g.tapNode(iconNode);
  const game = await g.waitFor(new RegExp(` scene ${gameClass}$`), { from });
  // The fade into the game takes a second; touches wait for it.
  await g.after(game, 1.3);
}

const tests = [];
function test(name, fn) { tests.push({ name, fn }); }

test('splash then main menu', async () => {
  const context = await L.phoneContext(browser);
  const g = await openGame(context);
  await g.waitFor(/^0\.000 scene SplaceScreen$/);
  await g.clockAt(0.3);
  const splash = await shot(g, '01-splash');
  const menu = await mainMenuSettled(g);
  const main = await shot(g, '02-main-menu');
  check(!splash.bytes.equals(main.bytes), 'the splash and the main menu look the same');
  const scenes = g.events('scene');
  equal(scenes, ['SplaceScreen', 'MainScreen'], 'scenes');
  const menuAt = parseFloat(g.lines.find((l) => / scene MainScreen$/.test(l)));
  check(menuAt >= 2.0 && menuAt < 2.2, `the main menu came at ${menuAt} s, not at 2.0 s`);
  check(L.byTexture(menu, 'play_button.png').length === 1, 'no play button on the main menu');
  equal(g.events('warn'), [], 'warnings');
  equal(g.errors, [], 'page errors');
  // The canvas fills the phone's screen at twice its CSS size.
  const size = await g.page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return [r.left, r.top, r.width, r.height, c.width, c.height];
  });
  equal(size, [0, 0, 390, 844, 780, 1688], 'canvas box and pixels');
  // The settings lie beside the asset folder, where the game looks for them on every host.
  equal(await g.page.evaluate(() =>
    JSON.parse(window.Module.FS_readFile('/settings.json', { encoding: 'utf8' }))['store-url']),
  '', 'the settings the game reads (no address unless a build sets one)');
  check(await g.page.evaluate(() => document.getElementById('loading').classList.contains('done')),
    'the loading bar is still up on the main menu');
  // What a screen reader finds: a named game with a short description, a progress bar.
  equal(await g.page.evaluate(() => {
    const c = document.getElementById('canvas');
    const about = document.getElementById(c.getAttribute('aria-describedby'));
    const bar = document.getElementById('loading');
    return [c.getAttribute('aria-label'), about.textContent.length > 40, bar.getAttribute('role'),
      bar.getAttribute('aria-valuenow')];
  }), ['Tarnwick', true, 'progressbar', '100'], 'canvas name, description, progress bar');
  // Splash first, then the menu, both on the page's timeline.
  const marks = await g.page.evaluate(() =>
    performance.getEntriesByType('mark').map((m) => m.name));
  equal(marks.filter((m) => m.startsWith('tarnwick ')),
    ['tarnwick first frame', 'tarnwick scene SplaceScreen', 'tarnwick scene MainScreen'],
    'timeline marks');
  // The program compiled as it arrived: the server's type for it allows that.
  equal(await g.page.evaluate(() => window.twPage.compiledFrom), 'stream', 'how the program compiled');
  await context.close();
});

test('the splash looks like the headless picture of the same moment', async () => {
  const headless = path.join(root, 'build', 'tarnwick');
  const assets = path.join(root, 'build', 'assets');
  if (!fs.existsSync(headless) || !fs.existsSync(assets)) return 'skip: no build/tarnwick (make build)';
  const reference = path.join(shots, '13-splash-headless.png');
  execFileSync(headless, ['--headless', '--assets', assets, '--size', '780x1688', '--script', '-'],
    { input: `wait 1\nshot ${reference}\n` });
  // At device scale 2 the page's pixels are the canvas's pixels.
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  const g = await openGame(context);
  await g.waitFor(/ scene SplaceScreen$/);
  await g.clockAt(0.7);
  const { bytes } = await shot(g, '13-splash-web');
  const diff = await g.page.evaluate(async ([a, b]) => {
    const pixels = async (b64) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const ctx = c.getContext('2d');
      ctx.drawImage(img, 0, 0);
      return { w: img.width, h: img.height, px: ctx.getImageData(0, 0, img.width, img.height).data };
    };
    const x = await pixels(a), y = await pixels(b);
    if (x.w !== y.w || x.h !== y.h) return { size: [x.w, x.h, y.w, y.h] };
    let sum = 0, far = 0;
    for (let i = 0; i < x.px.length; i += 4) {
      let d = 0;
      for (let k = 0; k < 3; k++) d = Math.max(d, Math.abs(x.px[i + k] - y.px[i + k]));
      sum += d;
      if (d > 48) far++;
    }
    return { mean: sum / (x.px.length / 4), far: far / (x.px.length / 4) };
  }, [bytes.toString('base64'), fs.readFileSync(reference).toString('base64')]);
  check(!diff.size, `sizes differ: ${diff.size}`);
  check(diff.mean < 3 && diff.far < 0.01,
    `the browser's splash differs from the headless one: mean ${diff.mean}, far ${diff.far}`);
  await context.close();
  return null;
});

// The packs the page fetches: the listing stage.py writes into the page.
const listing = () => JSON.parse(fs.readFileSync(path.join(buildDir, 'index.html'), 'utf8')
  .match(/var LIST = (\{.*?\}) \|\| /)[1]);

// Holds back the packs whose names match `pattern` until the test lets them go; `let` names
// those that pass all the same.
async function holdPacks(context, pattern, pass = /^$/) {
  let release;
  const held = new Promise((r) => { release = r; });
  const asked = [];
  await context.route(pattern, async (route) => {
    const name = route.request().url().split('/').pop();
    asked.push(name);
    if (!pass.test(name)) await held;
    await route.continue();
  });
  return { release, asked };
}

// From the main menu to the picker's first game, Match the Spelling, tapped once the picker
// has come to rest; resolves with the tapped icon and the console mark before the tap.
// `after`: the console mark the main menu is looked for from.
async function tapFirstGame(g, after = 0) {
  const menu = await mainMenuSettled(g, after);
  await g.tapNode(L.byTexture(menu, 'play_button.png')[0]);
  const picker = await g.waitFor(/ scene LevelScene$/, { from: after });
  // No touch counts during the one-second fade.
  await g.after(picker, 1.2);
  const icon = await g.idleNode((d) => L.byTexture(d, 'lel_1.png')[0]);
  const from = g.mark();
  const at = await g.clock();
  await g.tapNode(icon);
  return { icon, from, at };
}

test('on a slow line the splash waits for the menu pictures, a game for its pictures, and ' +
  'the tapped game opens by itself once they are in', async () => {
  const context = await L.phoneContext(browser);
  const menus = await holdPacks(context, '**/assets/menus.*.pack');
  const catalogue = await holdPacks(context, '**/assets/catalogue-*.pack');
  const g = await openGame(context);
  await g.waitFor(/ scene SplaceScreen$/);
  // Held on the splash just short of its end, the loading bar up: the clock comes near the end
  // and then stands, a second's worth of frames later.
  await g.clockAt(1.8);
  await g.frames(60);
  const d = await g.dump();
  check(d.time >= 1.8 && d.time < 2.0, `the splash was not held (time ${d.time})`);
  equal(g.events('scene'), ['SplaceScreen'], 'scenes while the menu pictures are away');
  check(await g.page.isVisible('#loading:not(.done)'), 'no loading bar while waiting');
  menus.release();

  // A tap on a game while its pictures are away opens nothing yet, but the icon shows that it
  // was heard, and the game opens by itself once the pictures are in.
  const early = await tapFirstGame(g);
  // The picker's own second after a tap, and more: the game would have opened by then.
  await g.clockAt(early.at + 1.5);
  const heard = async (tap) => {
    await g.waitFor(/ picker waits for the pictures of game 0$/, { from: tap.from })
      .catch(() => { throw new Error('the picker did not wait for the pictures'); });
    equal(g.events('scene').slice(-1), ['LevelScene'], 'the screen after an early tap');
    const waiting = L.byTexture(await g.dump(), 'lel_1.png')[0];
    check(waiting && waiting.actions > 0, 'the tapped icon does not show that it heard the tap');
    check(await g.page.isVisible('#loading:not(.done)'), 'no loading bar on the waiting picker');
  };
  await heard(early);
  await shot(g, '17-picker-waits');
  // The child goes back: the picker stops asking, and the loading bar goes with it.
  const back = g.mark();
  await g.page.keyboard.press('Escape');
  await g.after(await g.waitFor(/ scene MainScreen$/, { from: back }), 0.7);
  check(await g.page.isVisible('#loading.done'), 'the loading bar stayed up on the main menu');
  // And chooses the game again.
  const { icon, from } = await tapFirstGame(g, back);
  await heard({ from });
  catalogue.release();
  await g.after(await g.waitFor(/ scene MatchTheSpelling$/, { from }), 0.3);
  check(await g.page.isVisible('#loading.done'), 'the loading bar stayed up');
  check(!(await g.page.isVisible('.heard')), 'a heard ring stayed up');
  equal(icon.texture, 'lel_1.png', 'the icon tapped');
  await g.waitFor(/^assets catalogue ready$/);
  equal(g.events('warn'), [], 'warnings');
  equal(g.errors, [], 'page errors');
  await context.close();
});

// Match the Spelling shows five pictures a level, from 5 x its level on: level 0 needs the first
// pack only; level 16 (pictures 80 to 84) the fourth, which is fetched at once even while the
// queue's own pack (the first) is still on its way.
for (const c of [
  { name: 'a fresh start', level: null, pass: /^catalogue-0\./, range: [0, 25] },
  { name: 'level 16', level: 16, pass: /^catalogue-3\./, range: [75, 100] },
]) {
  test(`a game waits only for the pictures its level shows (${c.name})`, async () => {
    const context = await L.phoneContext(browser);
    if (c.level !== null) {
      await context.addInitScript(([k, level]) => {
        if (!sessionStorage.getItem('seeded')) {
          sessionStorage.setItem('seeded', '1');
          localStorage.setItem(k, JSON.stringify({ Launch: true, GlobleLevel_0: level }));
        }
      }, [storeKey, c.level]);
    }
    const others = await holdPacks(context, '**/assets/catalogue-*.pack', c.pass);
    const g = await openGame(context);
    const { from } = await tapFirstGame(g);
    await g.after(await g.waitFor(/ scene MatchTheSpelling$/, { from, timeout: 10000 }), 1.3);
    const shown = L.nodes(await g.dump(), (n) => n.visible && /^(small|big)_\d+\.png$/.test(n.texture || ''))
      .map((n) => Number(n.texture.match(/\d+/)[0]));
    // The level's own five, all from the one pack let through.
    const first = 5 * (c.level || 0);
    equal(shown.sort((a, b) => a - b), [0, 1, 2, 3, 4].map((i) => first + i), 'pictures on show');
    check(shown.every((n) => n >= c.range[0] && n < c.range[1]), `pictures outside the pack: ${shown}`);
    check(!g.messages.includes('assets catalogue ready'), 'the other packs came in after all');
    check(await g.page.isVisible('#loading.done'), 'the loading bar is up in the game');
    equal(g.events('warn'), [], 'warnings (a missing picture warns)');
    others.release();
    await g.waitFor(/^assets catalogue ready$/);
    // Each pack asked for once.
    const packs = others.asked.filter((n) => /^catalogue-/.test(n));
    equal(packs.length, new Set(packs).size, 'catalogue packs asked for more than once');
    equal(packs.length, Object.keys(listing().sets).filter((n) => /^catalogue-/.test(n)).length,
      'catalogue packs asked for');
    equal(g.errors, [], 'page errors');
    await context.close();
  });
}

test('a word asked for before its voice pack arrived stays silent, then speaks once it is in',
  async () => {
    const context = await L.phoneContext(browser);
    // Every sound Web Audio starts, with the size of the bytes it was decoded from.
    await context.addInitScript(() => {
      window.twStarts = [];
      const sizes = new WeakMap();
      const decode = BaseAudioContext.prototype.decodeAudioData;
      BaseAudioContext.prototype.decodeAudioData = function (bytes, ok, fail) {
        const n = bytes.byteLength;
        const tag = (b) => { sizes.set(b, n); return b; };
        const decoded = decode.call(this, bytes, ok && ((b) => ok(tag(b))), fail);
        decoded.then(tag, () => {});
        return decoded;
      };
      const start = AudioBufferSourceNode.prototype.start;
      AudioBufferSourceNode.prototype.start = function (...args) {
        window.twStarts.push({ at: performance.now(), bytes: this.buffer ? sizes.get(this.buffer) : 0 });
        return start.apply(this, args);
      };
    });
    const voice = await holdPacks(context, '**/assets/voice-0.*.pack');
    const g = await openGame(context);
    const { from } = await tapFirstGame(g);
    await g.after(await g.waitFor(/ scene MatchTheSpelling$/, { from, timeout: 10000 }), 1.3);
    const picture = L.byTexture(await g.dump(), 'small_0.png')[0];
    check(picture, 'no picture 0 in the first level');
    // The clip's size picks it out among the sounds Web Audio starts.
    const entry = listing().sets['voice-0'].files.find((f) => f[0] === '/assets/voice/word_0.mp3');
    const others = fs.readdirSync(path.join(buildDir, 'assets')).filter((f) => f.endsWith('.mp3'))
      .map((f) => fs.statSync(path.join(buildDir, 'assets', f)).size);
    check(entry && !others.includes(entry[2]), 'word 0 cannot be told from the other sounds');
    const spoken = () => g.page.evaluate((n) => window.twStarts.filter((s) => s.bytes === n).length,
      entry[2]);

    let mark = g.mark();
    await g.tapNode(picture);
    await g.after(await g.waitFor(/ effect voice\/word_0\.mp3$/, { from: mark }), 0.5);
    equal(await spoken(), 0, 'word 0 spoken before its pack arrived');
    voice.release();
    await g.page.waitForFunction(() => window.Module.twAssetSets['voice-0'] === true, null,
      { timeout: 10000 });
    // Not late, once its bytes are here.
    await g.gameTime(1.0);
    equal(await spoken(), 0, 'word 0 spoken late, when its pack arrived');
    mark = g.mark();
    await g.tapNode(picture);
    await g.waitFor(/ effect voice\/word_0\.mp3$/, { from: mark });
    await g.page.waitForFunction((n) => window.twStarts.some((s) => s.bytes === n), entry[2],
      { timeout: 3000 });
    equal(await spoken(), 1, 'word 0 spoken after its pack arrived');
    equal(g.errors, [], 'page errors');
    await context.close();
  });

test('a spoken word ducks the effects and the music under it, and not itself', async () => {
  const context = await L.phoneContext(browser);
  // Every gain the page ramps, and where each sound it starts goes.
  await context.addInitScript(() => {
    window.twRamps = [];
    window.twRoutes = [];
    const ramp = AudioParam.prototype.setTargetAtTime;
    AudioParam.prototype.setTargetAtTime = function (v, ...rest) {
      this.twDuck = true;
      window.twRamps.push(Math.round(v * 100) / 100);
      return ramp.call(this, v, ...rest);
    };
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (target, ...rest) {
      if (this instanceof AudioBufferSourceNode && this.buffer && this.buffer.duration > 0.2 &&
          !this.loop && target instanceof GainNode) {
        window.twRoutes.push({ seconds: this.buffer.duration, ducked: target.gain.twDuck === true });
      }
      return connect.call(this, target, ...rest);
    };
  });
  const g = await openGame(context);
  const { from } = await tapFirstGame(g);
  const opened = await g.waitFor(/ scene MatchTheSpelling$/, { from, timeout: 10000 });
  await g.page.waitForFunction(() => window.Module.twAssetSets['voice-0'] === true, null,
    { timeout: 20000 });
  await g.after(opened, 1.3);
  const picture = L.byTexture(await g.dump(), 'small_0.png')[0];
  check(picture, 'no picture 0 in the first level');
  // A word the level itself began with may still hold the duck: it ends first.
  const ducks = g.messages.map((m, i) => [m, i]).filter(([m]) => / duck (start|end)/.test(m));
  const lastDuck = ducks[ducks.length - 1];
  if (lastDuck && / duck start/.test(lastDuck[0])) await g.waitFor(/ duck end$/, { from: lastDuck[1] });
  const mark = g.mark();
  await g.page.evaluate(() => { window.twRamps = []; window.twRoutes = []; });
  await g.tapNode(picture);
  await g.waitFor(/ duck start effects 0\.06 music 0\.50$/, { from: mark });
  await g.waitFor(/ duck end$/, { from: mark, timeout: 5000 });
  equal(await g.page.evaluate(() => window.twRamps), [0.06, 0.5, 1, 1], 'duck ramps');
  // The word (the only sound of the tap longer than 0.2 s) goes around the duck.
  const routes = await g.page.evaluate(() => window.twRoutes);
  check(routes.length >= 1 && routes.every((r) => !r.ducked),
    `the word went through the duck: ${JSON.stringify(routes)}`);
  equal(g.errors, [], 'page errors');
  await context.close();
});

for (const present of ['webgl', 'canvas']) {
test(`a lost WebGL context comes back with every picture (frames through ${present})`, async () => {
  const context = await L.phoneContext(browser);
  const g = await openGame(context, `?log=1&seed=1&present=${present}`);
  await mainMenuSettled(g);
  const before = await shot(g, `14-before-context-loss-${present}`);
  const lose = await g.page.evaluate(() => {
    // Frames that go through the 2D canvas are drawn on a hidden one.
    const canvas = document.getElementById('tw-gl') || document.getElementById('canvas');
    const gl = canvas.getContext('webgl');
    window.twLoser = gl && gl.getExtension('WEBGL_lose_context');
    if (!window.twLoser) return false;
    const lost = new Promise((r) => canvas.addEventListener('webglcontextlost', r, { once: true }));
    window.twLoser.loseContext();
    return lost.then(() => true);
  });
  check(lose, 'no WEBGL_lose_context here');
  await g.frames(10);
  const t1 = (await g.dump()).time;
  await g.page.evaluate(() => {
    const canvas = document.getElementById('tw-gl') || document.getElementById('canvas');
    const back = new Promise((r) => canvas.addEventListener('webglcontextrestored', r, { once: true }));
    window.twLoser.restoreContext();
    return back;
  });
  // Running on, and drawing again: a few frames of the game's time after the restore.
  await g.clockAt(t1 + 0.5, { timeout: 10000 }).catch(() => {});
  check((await g.dump()).time > t1, 'the game stopped with the context');
  const after = await shot(g, `15-after-context-restored-${present}`);
  check(after.colours > before.colours * 0.8,
    `the frame after the restore is poorer (${after.colours} colours, ${before.colours} before)`);
  equal(g.errors, [], 'page errors');
  await context.close();
});
}

test('a board at rest: while the game sleeps the page asks for next to no animation frames',
  async () => {
  const context = await L.phoneContext(browser);
  await context.addInitScript(() => {
    // Every game's first-move hand already seen, so nothing moves on a fresh board.
    if (!sessionStorage.getItem('seeded')) {
      sessionStorage.setItem('seeded', '1');
      const store = { Launch: true };
      for (let i = 0; i < 10; i++) store['HandShown_' + i] = true;
      localStorage.setItem('tarnwick.store', JSON.stringify(store));
    }
    const ask = window.requestAnimationFrame.bind(window);
    window.twFramesAsked = 0;
    window.requestAnimationFrame = (f) => { window.twFramesAsked++; return ask(f); };
  });
  const g = await openGame(context);
  await openFromPicker(g, 'lel_5.png', 'ABC');
  await g.gameTime(1.0);
  // Two seconds of the page's own time: a sleeping loop wakes at most twice a second, for a
  // frame or two; anything polling every frame (the controller's poll with no controller, a
  // loop that never sleeps) asks about 120 times.
  const asked = await g.page.evaluate(() => new Promise((resolve) => {
    const from = window.twFramesAsked;
    setTimeout(() => resolve(window.twFramesAsked - from), 2000);
  }));
  check(asked <= 20, `the page asked for ${asked} animation frames in 2 s on a board at rest`);
  equal(g.errors, [], 'page errors');
  await context.close();
});

// Frames presented through the 2D canvas (?presentcheck=1 compares each one with the same frame
// drawn whole, in the page) and the rectangles they were copied from.
async function presented(g) {
  return g.page.evaluate(() => ({ frames: 0, differing: 0, ...(window.twPresentCheck || {}) }));
}

// Presented frames over the next `n` animation frames of the page.
async function presentedOver(g, n) {
  const before = (await presented(g)).frames;
  await g.frames(n);
  return (await presented(g)).frames - before;
}

test('through the 2D canvas: every frame shown is the frame drawn whole; a calm screen shows ' +
  'every other frame until the next touch', async () => {
  const context = await L.phoneContext(browser);
  const g = await openGame(context, '?log=1&seed=1&present=canvas&presentcheck=1');
  const menu = await g.waitFor(/^\d+\.\d+ scene MainScreen$/);
  check(await g.page.evaluate(() => !!document.getElementById('tw-gl')),
    'the frames went straight to the WebGL canvas');
  // Every frame of the menu changes (buttons breathe, the glow turns). Its entrance is shown
  // whole; four seconds after it began the menu is calm.
  await g.after(menu, 2.0);
  const entrance = await presentedOver(g, 60);
  check(entrance >= 54, `the entrance showed ${entrance} of 60 frames`);
  await g.after(menu, 4.5);
  const calm = await presentedOver(g, 60);
  check(calm >= 25 && calm <= 35, `the calm menu showed ${calm} of 60 frames`);
  // A finger on the sky, on no button: every frame again, while it is down and after.
  const sky = await g.toPage(60, 120);
  await g.touch('touchStart', [sky]);
  const held = await presentedOver(g, 30);
  await g.touch('touchEnd', []);
  const after = await presentedOver(g, 60);
  check(held >= 27 && after >= 54, `after the touch ${held} of 30, then ${after} of 60 frames`);
  // Another size and back: the kept picture is made again at each.
  await g.page.setViewportSize({ width: 412, height: 915 });
  await g.frames(30);
  await g.page.setViewportSize(L.PHONE.viewport);
  await g.frames(30);

  // The picker, a level of ABC played through and the next one dealt: partial frames of every
  // kind (a line drawn, a picture flying, the praise, the fades).
  await openFromPicker(g, 'lel_5.png', 'ABC');
  const from = g.mark();
  await playAbcLevel(g);
  await g.after(await g.waitFor(/ scene ABC$/, { from, timeout: 15000 }), 1.3);
  const tally = await presented(g);
  check(tally.frames > 400, `only ${tally.frames} frames were compared`);
  equal(tally.differing, 0, `frames unlike a full redraw (first at ${tally.first})`);
  equal(g.errors, [], 'page errors');
  await context.close();
});

test('a hidden page is the game in the background', async () => {
  const context = await L.phoneContext(browser);
  const g = await openGame(context);
  await g.waitFor(/ scene MainScreen$/);
  // Headless Chromium never hides a page by itself: the page is told it is hidden the way the
  // browser tells it, through document.hidden and a visibilitychange event.
  const setHidden = (hidden) => g.page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true,
      get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const t1 = await g.clock();
  const hiddenAt = await g.page.evaluate(() => performance.now());
  await setHidden(true);
  // The page goes on drawing frames (it is not really hidden); the game's clock must not.
  await g.frames(45);
  const t2 = await g.clock();
  check(t2 - t1 < 0.1, `the game ran on while hidden (${t1} -> ${t2})`);
  // Back on show: the clock runs again from where it stood. Its first steps may not hold the
  // time spent hidden, so it is never ahead of the time since the page came back.
  const back = await g.page.evaluate(async ([since, from]) => {
    const clock = () => JSON.parse(window.Module.tarnwickDump()).time;
    const hidden = (performance.now() - since) / 1000;
    const shownAt = performance.now();
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => false });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'visible' });
    document.dispatchEvent(new Event('visibilitychange'));
    for (let i = 0; i < 600 && clock() <= from; i++) {
      await new Promise((r) => requestAnimationFrame(r));
    }
    return { hidden, t3: clock(), shown: (performance.now() - shownAt) / 1000 };
  }, [hiddenAt, t2]);
  check(back.t3 > t2, `the game did not run again after coming back (${t2} -> ${back.t3})`);
  check(back.hidden > 0.3, `hidden for only ${back.hidden} s`);
  check(back.t3 - t2 <= back.shown + 0.05,
    `the time spent hidden (${back.hidden.toFixed(3)} s) went onto the clock: ${t2} -> ${back.t3} ` +
    `${back.shown.toFixed(3)} s after coming back`);
  await context.close();
});

test('sound waits for the first tap, then music loops and effects play', async () => {
  const context = await L.phoneContext(browser);
  // Every sound the page starts, as Web Audio sees it.
  await context.addInitScript(() => {
    window.twStarts = [];
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...args) {
      window.twStarts.push({ loop: this.loop, seconds: this.buffer ? this.buffer.duration : 0 });
      return start.apply(this, args);
    };
  });
  const g = await openGame(context);
  const menu = await mainMenuSettled(g);
  check(!g.messages.includes('audio unlocked'), 'sound was unlocked before any tap');
  equal(g.events('music'), ['bg_sound_bird.mp3'], 'music asked for');
  equal(await g.page.evaluate(() => window.twStarts.length), 0, 'sounds started before a tap');
  // The first touch is on the play button: its touchstart alone unlocks nothing, its touchend
  // does, and the effect the button asked for on touchstart plays then.
  const from = g.mark();
  const play = L.centre(L.byTexture(menu, 'play_button.png')[0]);
  await g.touch('touchStart', [await g.toPage(play.x, play.y)]);
  await g.after(await g.waitFor(/ effect particle 2\.mp3$/, { from }), 0.1);
  check(!g.messages.slice(from).includes('audio unlocked'), 'sound was unlocked on touchstart');
  equal(await g.page.evaluate(() => window.twStarts.length), 0, 'sounds started on touchstart');
  await g.touch('touchEnd', []);
  await g.waitFor(/^audio unlocked$/, { from, timeout: 5000 });
  await g.page.waitForFunction(() => window.twStarts.some((s) => s.loop && s.seconds > 5),
    null, { timeout: 5000 });
  await g.page.waitForFunction(() => window.twStarts.some((s) => !s.loop && s.seconds > 0.05),
    null, { timeout: 5000 });
  // Besides the one-sample unlock: the looping music and the play effect, each once.
  const started = await g.page.evaluate(() => window.twStarts.filter((s) => s.seconds > 0.01));
  equal(started.map((s) => s.loop).sort(), [false, true], 'sounds started at the unlock');
  await context.close();
});

// Plays the Match the Pair level on show to its end (the first pair with two fingers at once:
// each finger is its own touch, so both cards turn); `onFound(n)` after each pair.
async function playPairsLevel(g, onFound = async () => {}) {
  // Every picture is on two cards; a card is tapped on its centre, pairs one after the other.
  const board = await g.dump();
  const byPicture = new Map();
  // The hand that shows the first move may be turning an overlay of a pair: only the real cards.
  const shown = new Set(L.nodes(board, (n) => n.class === 'HandHint').flatMap((h) => L.walk(h)));
  for (const n of L.nodes(board, (n) => /^small_\d+\.png$/.test(n.texture) && !shown.has(n))) {
    if (!byPicture.has(n.texture)) byPicture.set(n.texture, Object.assign([], { texture: n.texture }));
    byPicture.get(n.texture).push(L.centre(n));
  }
  const pairs = [...byPicture.values()];
  check(pairs.length === 8 && pairs.every((p) => p.length === 2),
    `expected 8 pairs of cards, got ${pairs.map((p) => p.length)}`);
  {
    const [a, b] = pairs[0];
    await g.touch('touchStart', [await g.toPage(a.x, a.y), await g.toPage(b.x, b.y)]);
    await g.gameTime(0.06);
    await g.touch('touchEnd', []);
    await g.gameTime(0.7);
    const faces = L.nodes(await g.dump(), (n) => n.texture === 'card_open_new.png')
      .filter((n) => n.children.some((c) => c.texture === pairs[0].texture));
    check(faces.length === 2 && faces.every((f) => f.opacity < 255),
      `two fingers did not turn both cards (${faces.map((f) => f.opacity)})`);
  }
  let found = 1;
  for (const [a, b] of pairs.slice(1)) {
    await g.tap(a.x, a.y);
    await g.gameTime(0.25);
    await g.tap(b.x, b.y);
    found++;
    await g.gameTime(0.7);
    await onFound(found);
  }
}

test('match the pair: a level with real taps until the next starts (frames straight to WebGL)', async () => {
  const context = await L.phoneContext(browser);
  const g = await openGame(context, '?log=1&seed=1&present=webgl');
  await openFromPicker(g, 'lel_6.png', 'MemoryView');
  await shot(g, '03-match-the-pair');
  const from = g.mark();
  await playPairsLevel(g, async (found) => {
    if (found === 4) await shot(g, '04-match-the-pair-half');
  });
  // The level is stored and the next one is dealt.
  await g.waitFor(/ store set MemoryLevel 1$/, { from, timeout: 15000 });
  await g.after(await g.waitFor(/ scene MemoryView$/, { from, timeout: 15000 }), 1.3);
  await shot(g, '05-match-the-pair-next-level');
  const effects = g.events('effect');
  check(effects.filter((e) => e === 'flip_card.mp3').length >= 16, 'not every card turned');
  equal(g.events('scene').filter((s) => s === 'MemoryView').length, 2, 'Match the Pair scenes');
  equal(g.events('warn'), [], 'warnings');
  equal(g.errors, [], 'page errors');
  await context.close();
});

test('?seed=N: the same seed deals the same cards, another seed others', async () => {
  const deal = async (seed) => {
    const context = await L.phoneContext(browser);
    const g = await openGame(context, `?log=1&seed=${seed}`);
    await openFromPicker(g, 'lel_6.png', 'MemoryView');
    const cards = L.nodes(await g.dump(), (n) => /^small_\d+\.png$/.test(n.texture))
      .map((n) => `${n.texture}@${Math.round(n.box[0])},${Math.round(n.box[1])}`).sort();
    await context.close();
    return cards;
  };
  const first = await deal(7);
  equal(await deal(7), first, 'the deal with seed 7 again');
  check(JSON.stringify(await deal(8)) !== JSON.stringify(first), 'seeds 7 and 8 dealt alike');
});

// Plays ABC's level 0 (a fresh store) to its end by drags; `onJoined(n)` after each line.
async function playAbcLevel(g, onJoined = async () => {}) {
  // The letters a b c f d begin the words of the pictures small_0 ... small_4, in that order.
  const partner = { a: 'small_0.png', b: 'small_1.png', c: 'small_2.png', f: 'small_3.png',
    d: 'small_4.png' };
  const board = await g.dump();
  let joined = 0;
  for (const [letter, picture] of Object.entries(partner)) {
    const l = L.byTexture(board, `alp_${letter}.png`);
    const p = L.byTexture(board, picture);
    check(l.length === 1 && p.length === 1, `no single letter ${letter} or picture ${picture}`);
    const mark = g.mark();
    await g.drag(L.centre(l[0]), L.centre(p[0]), 0.35);
    await g.waitFor(/ effect particle 2\.mp3$/, { from: mark, timeout: 5000 });
    joined++;
    await onJoined(joined);
    await g.gameTime(0.3);
  }
}

test('abc: a level with real drags from letters to pictures until the next starts', async () => {
  const context = await L.phoneContext(browser);
  const g = await openGame(context);
  await openFromPicker(g, 'lel_5.png', 'ABC');
  await shot(g, '06-abc');
  const from = g.mark();
  await playAbcLevel(g, async (joined) => {
    if (joined === 3) await shot(g, '07-abc-three-joined');
  });
  await g.waitFor(/ store set GlobleLevel_4 1$/, { from, timeout: 15000 });
  await g.after(await g.waitFor(/ scene ABC$/, { from, timeout: 15000 }), 1.3);
  await shot(g, '08-abc-next-level');
  equal(g.events('scene').filter((s) => s === 'ABC').length, 2, 'ABC scenes');
  equal(g.events('warn'), [], 'warnings');
  equal(g.errors, [], 'page errors');
  await context.close();
});

// A controller the page sees through the Gamepad API, whose buttons the test holds down.
async function virtualPad(context) {
  await context.addInitScript(() => {
    const pad = { index: 0, id: 'virtual', mapping: 'standard', connected: true, axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
    window.twVirtualPad = pad;
    navigator.getGamepads = () => [pad];
  });
}

async function padPress(g, button) {
  await g.page.evaluate((b) => { window.twVirtualPad.buttons[b].pressed = true; }, button);
  await g.frames(3);
  await g.page.evaluate((b) => { window.twVirtualPad.buttons[b].pressed = false; }, button);
  await g.frames(3);
}

const PAD = { a: 0, up: 12, down: 13, left: 14, right: 15 };

function inside(box, point) {
  return box && point.x >= box[0] && point.x <= box[0] + box[2] && point.y >= box[1] &&
    point.y <= box[1] + box[3];
}

// Tab until the ring is on the item holding `point`.
async function tabTo(g, point) {
  for (let i = 0; i < 40; i++) {
    const d = await g.dump();
    if (d.focus && inside(d.focus.box, point)) return d.focus;
    await g.page.keyboard.press('Tab');
    await g.frames(2);
  }
  throw new Error(`Tab never reached (${point.x}, ${point.y})`);
}

// The d-pad toward `point`, the longer way first, until the ring is on the item holding it.
async function padTo(g, point) {
  for (let i = 0; i < 20; i++) {
    const d = await g.dump();
    if (d.focus && inside(d.focus.box, point)) return d.focus;
    if (!d.focus) { await padPress(g, PAD.down); continue; }
    const c = L.centre({ box: d.focus.box });
    const dx = point.x - c.x, dy = point.y - c.y;
    await padPress(g, Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? PAD.right : PAD.left)
      : (dy > 0 ? PAD.down : PAD.up));
  }
  throw new Error(`the d-pad never reached (${point.x}, ${point.y})`);
}

test('keys and a controller: the menus and a level of ABC without a touch, named for screen readers',
  async () => {
    const context = await L.phoneContext(browser);
    await virtualPad(context);
    const g = await openGame(context);
    const menu = await mainMenuSettled(g);
    const from = g.mark();
    await tabTo(g, L.centre(L.byTexture(menu, 'play_button.png')[0]));
    await g.page.keyboard.press('Enter');
    const picker = await g.waitFor(/ scene LevelScene$/, { from });
    await g.after(picker, 1.2);
    await g.waitFor(/^assets catalogue ready$/, { timeout: 30000 });
    // Right of page 1's top right icon turns to page 2, on ABC's icon.
    const onPicker = await g.dump();
    await tabTo(g, L.centre(L.byTexture(onPicker, 'lel_2.png')[0]));
    await g.page.keyboard.press('ArrowRight');
    await g.gameTime(1.2);
    await g.page.keyboard.press('Enter');
    const game = await g.waitFor(/ scene ABC$/, { from });
    await g.after(game, 1.3);
    await shot(g, '20-abc-by-keys');

    const partner = { a: 'small_0.png', b: 'small_1.png', c: 'small_2.png', f: 'small_3.png',
      d: 'small_4.png' };
    const board = await g.dump();
    const level = g.mark();
    let joined = 0;
    for (const [letter, picture] of Object.entries(partner)) {
      const l = L.centre(L.byTexture(board, `alp_${letter}.png`)[0]);
      const p = L.centre(L.byTexture(board, picture)[0]);
      const mark = g.mark();
      // Three lines by the keyboard, two by the controller.
      if (joined < 3) {
        await tabTo(g, l);
        equal(await g.page.textContent('#focus-name'), letter, 'the live region');
        await g.page.keyboard.press('Enter');
        await g.frames(2);
        await tabTo(g, p);
        await g.page.keyboard.press('Enter');
      } else {
        await padTo(g, l);
        await padPress(g, PAD.a);
        await padTo(g, p);
        await padPress(g, PAD.a);
      }
      await g.waitFor(/ effect particle 2\.mp3$/, { from: mark, timeout: 5000 });
      joined++;
      await g.gameTime(0.3);
    }
    await g.waitFor(/ store set GlobleLevel_4 1$/, { from: level, timeout: 15000 });
    await g.after(await g.waitFor(/ scene ABC$/, { from: level, timeout: 15000 }), 1.3);
    // The controller's B is Back: the exit prompt, whose No it answers again.
    const back = g.mark();
    await padPress(g, 1);
    await g.waitFor(/ scene LevelScene$/, { from: back });
    await g.gameTime(1.2);
    await padPress(g, 1);
    await g.waitFor(/ scene MainScreen$/, { from: back });
    await g.gameTime(1.2);
    await padPress(g, 1);
    await g.page.waitForSelector('#prompt.shown');
    await padPress(g, PAD.right);
    equal(await g.page.evaluate(() => document.activeElement.id), 'yes', 'the d-pad on the prompt');
    await padPress(g, 1);
    check(!(await g.page.isVisible('#prompt')), 'B did not answer No');
    equal(g.events('warn'), [], 'warnings');
    equal(g.errors, [], 'page errors');
    await context.close();
  });

test('the sound setting survives a reload', async () => {
  const context = await L.phoneContext(browser);
  const g = await openGame(context);
  const menu = await mainMenuSettled(g);
  const on = L.byTexture(menu, 'sound_on_button.png');
  check(on.length === 1, 'the sound button is not on');
  const from = g.mark();
  await g.tapNode(on[0]);
  await g.waitFor(/ store set SFXOnOff false$/, { from });
  await g.waitFor(/ store save$/, { from });
  const stored = await g.page.evaluate(() => JSON.parse(localStorage.getItem('tarnwick.store')));
  equal(stored.SFXOnOff, false, 'stored sound setting');

  const again = g.mark();
  await g.page.reload();
  const menu2 = await mainMenuSettled(g, again);
  equal(L.byTexture(menu2, 'sound_off_button.png').length, 1, 'sound buttons off after a reload');
  equal(L.byTexture(menu2, 'sound_on_button.png').length, 0, 'sound buttons on after a reload');
  const volumes = g.lines.slice(0).filter((l) => / volume effects /.test(l));
  check(volumes.length >= 1 && / volume effects 0\.0$/.test(volumes[volumes.length - 1]),
    `effects volume after a reload: ${volumes}`);
  // The first launch's defaults are not written again.
  check(!g.messages.slice(again).some((m) => / store set Launch true$/.test(m)),
    'the first-launch defaults were written again');
  await context.close();
});

test('a corrupt store starts empty and is kept aside', async () => {
  const context = await L.phoneContext(browser);
  await context.addInitScript(() => {
    if (!sessionStorage.getItem('seeded')) {
      sessionStorage.setItem('seeded', '1');
      localStorage.setItem('tarnwick.store', '{"Launch": tru');
    }
  });
  const g = await openGame(context);
  await g.waitFor(/ scene SplaceScreen$/);
  const warnings = g.events('warn');
  check(warnings.length === 1 && warnings[0].endsWith(': tarnwick.store.corrupt-1'),
    `warnings: ${JSON.stringify(warnings)}`);
  const kept = await g.page.evaluate(() => localStorage.getItem('tarnwick.store.corrupt-1'));
  equal(kept, '{"Launch": tru', 'the unreadable text kept aside');
  const fresh = await g.page.evaluate(() => JSON.parse(localStorage.getItem('tarnwick.store')));
  equal(fresh.Launch, true, 'a fresh store with the first-launch defaults');
  await context.close();
});

test('a store nested too deeply is kept aside and replaced', async () => {
  const context = await L.phoneContext(browser);
  await context.addInitScript(() => {
    if (!sessionStorage.getItem('seeded')) {
      sessionStorage.setItem('seeded', '1');
      const deep = '['.repeat(100000) + ']'.repeat(100000);
      localStorage.setItem('tarnwick.store', '{"Launch": true, "MemoryLevel": ' + deep + '}');
    }
  });
  const g = await openGame(context);
  await g.waitFor(/ scene SplaceScreen$/);
  const warnings = g.events('warn');
  check(warnings.length === 1 &&
    warnings[0].endsWith(': tarnwick.store.corrupt-1 (nested more than 64 deep)'),
  `warnings: ${JSON.stringify(warnings)}`);
  const fresh = await g.page.evaluate(() => JSON.parse(localStorage.getItem('tarnwick.store')));
  equal(fresh.Launch, true, 'a fresh store with the first-launch defaults');
  equal(fresh.MemoryLevel, 0, 'the deep value replaced by its default');
  await context.close();
});

test('Back opens the exit prompt over the running game; No closes it', async () => {
  const context = await L.phoneContext(browser);
  const g = await openGame(context);
  await mainMenuSettled(g);
  const from = g.mark();
  await g.page.keyboard.press('Escape');
  await g.waitFor(/ bridge org\/tarnwick\/game\/TarnwickActivity popup1 \(\)V found$/, { from });
  check(await g.page.isVisible('#prompt'), 'no exit prompt');
  // A screen reader lands on the prompt's answer that keeps playing.
  equal(await g.page.evaluate(() => document.activeElement && document.activeElement.id), 'no',
    'focus in the exit prompt');
  await shot(g, '09-exit-prompt');
  // Not blocking: the game's clock keeps running under the prompt.
  const t1 = await g.clock();
  await g.clockAt(t1 + 0.2, { timeout: 10000 }).catch(() => {});
  const t2 = await g.clock();
  check(t2 >= t1 + 0.2, `the game stopped under the prompt (${t1} -> ${t2})`);
  await g.page.tap('#no');
  check(!(await g.page.isVisible('#prompt')), 'No did not close the prompt');
  // The browser's own Back button does the same as Escape and the page stays.
  const back = g.mark();
  await g.page.goBack({ waitUntil: 'commit' }).catch(() => {});
  await g.waitFor(/ bridge .* popup1 \(\)V found$/, { from: back });
  check(await g.page.isVisible('#prompt'), 'the Back button gave no exit prompt');
  await g.page.tap('#yes');
  check(await g.page.isVisible('#bye'), 'Yes did not end the game');
  await shot(g, '10-goodbye');
  const t3 = await g.clock();
  // The page goes on drawing; the game must not.
  await g.frames(20);
  equal(await g.clock(), t3, 'game time after Yes');
  // The page's own history entry is given back: the next Back would leave the page.
  await g.page.waitForFunction(() => history.state && history.state.tarnwick === 'base');
  await context.close();
});

test('mouse in a wide window: a centred 9:16 frame and clicks as touches', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const g = await openGame(context);
  const menu = await mainMenuSettled(g);
  const box = await g.page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  });
  equal(box, [415, 0, 450, 800], 'frame box');
  await shot(g, '11-wide-window');
  const play = L.centre(L.byTexture(menu, 'play_button.png')[0]);
  const p = await g.toPage(play.x, play.y);
  await g.page.mouse.click(p.x, p.y);
  await g.waitFor(/ scene LevelScene$/);
  // A resized window gives a new frame, and the game lays out over the new canvas.
  const before = (await g.dump()).time;
  await g.page.setViewportSize({ width: 1000, height: 640 });
  await g.page.waitForFunction(() => document.getElementById('canvas').width === 360, null,
    { timeout: 10000 }).catch(() => {});
  // The game lays out on its next frame.
  await g.clockAt(before + 0.1);
  const resized = await g.page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return [r.left, r.width, r.height, c.width, c.height];
  });
  equal(resized, [320, 360, 640, 360, 640], 'frame box and pixels after a resize');
  equal((await g.dump()).root.box, [0, 0, 360, 640], 'the scene over the resized canvas');
  await context.close();
});

test('more games, past the parental gate, opens the store page in a new tab; ?store-url= changes it', async () => {
  const context = await L.phoneContext(browser);
  await context.route('https://shop.example/**', (route) =>
    route.fulfill({ contentType: 'text/plain', body: 'the store page' }));
  // An address option reaches the game like the desktop's --store-url, decoded.
  const g = await openGame(context,
    '?log=1&store-url=' + encodeURIComponent('https://shop.example/kids?from=tarnwick&age=3+'));
  const menu = await mainMenuSettled(g);
  const more = L.byTexture(menu, 'more_game_button.png')[0];
  const from = g.mark();
  const popup = context.waitForEvent('page', { timeout: 5000 });
  await g.tapNode(more);
  // The parental gate first: its numbers, in words, tapped in order on their keys.
  await g.waitFor(/ gate open$/, { from });
  const digits = ['zero', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine'];
  const inGate = L.walk(L.nodes(await g.dump(), (n) => n.class === 'ParentalGate')[0]);
  const asked = inGate.find((n) => /^[a-z]+(, [a-z]+)+$/.test(n.text || '')).text.split(', ');
  for (const word of asked) {
    const digit = String(digits.indexOf(word));
    const key = inGate.find((n) => n.texture === 'gate_key.png' &&
      (n.children || []).some((c) => c.text === digit));
    await g.tapNode(key);
  }
  const url = (await g.waitFor(/ url https?:\/\/\S+$/, { from })).split(' ').pop();
  equal(url, 'https://shop.example/kids?from=tarnwick&age=3+', 'address');
  const tab = await popup;
  await tab.waitForLoadState();
  equal(tab.url(), url, 'the new tab');
  equal(await tab.textContent('body'), 'the store page', 'the new tab shows');
  // The game's own page stays where it was.
  check(g.page.url().startsWith(server.base), 'the game page navigated away');
  await context.close();
});

test('installable: Chromium finds nothing against adding it to the home screen', async () => {
  const dir = fs.mkdtempSync(path.join(shots, 'profile-'));
  const context = await L.phoneProfile(dir);
  try {
    const page = await context.newPage();
    const g = new L.Game(page);
    await page.goto(server.base + '?log=1');
    await g.waitFor(/^offline ready$/, { timeout: 30000 });
    const cdp = await context.newCDPSession(page);
    equal((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, [],
      'installability errors');
    const manifest = await cdp.send('Page.getAppManifest');
    equal(manifest.errors, [], 'manifest errors');
    const parsed = JSON.parse(manifest.data);
    equal([parsed.orientation, parsed.display], ['portrait', 'fullscreen'], 'orientation, display');
    equal([parsed.id, parsed.lang, parsed.categories.includes('education')], ['./', 'en', true],
      'id, lang, categories');
    check(parsed.screenshots.length >= 2, 'no screenshots in the manifest');
    check(parsed.icons.some((i) => i.purpose === 'maskable' && i.src !== 'icon-512.png'),
      'no maskable icon of its own');
    // The maskable icon's sun and letter (yellow, white, brown) stay inside the circle of 40 %
    // radius that every launcher mask keeps; outside it is only sky and hill.
    const outside = await page.evaluate(async (src) => {
      const img = new Image();
      img.src = src;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = c.height = 512;
      const ctx = c.getContext('2d');
      ctx.drawImage(img, 0, 0, 512, 512);
      const px = ctx.getImageData(0, 0, 512, 512).data;
      let n = 0;
      for (let y = 0; y < 512; y++) {
        for (let x = 0; x < 512; x++) {
          if (Math.hypot(x + 0.5 - 256, y + 0.5 - 256) <= 0.4 * 512) continue;
          const i = 4 * (y * 512 + x), r = px[i], gr = px[i + 1], b = px[i + 2];
          if ((r > 200 && gr > 170 && b < 120) || (r > 230 && gr > 230 && b > 230) || (r < 120 && gr < 80 && b < 40)) n++;
        }
      }
      return n;
    }, parsed.icons.find((i) => i.purpose === 'maskable').src);
    equal(outside, 0, 'pixels of the picture outside the safe circle');
  } finally {
    await context.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('offline after one visit', async () => {
  const context = await L.phoneContext(browser);
  const g = await openGame(context);
  await g.waitFor(/^offline ready$/, { timeout: 30000 });
  await context.setOffline(true);
  const from = g.mark();
  await g.page.reload();
  await g.waitFor(/^assets catalogue ready$/, { from, timeout: 30000 });
  const menu = await mainMenuSettled(g, from);
  check(L.byTexture(menu, 'play_button.png').length === 1, 'no main menu offline');
  await shot(g, '12-offline');
  equal(g.events('warn'), [], 'warnings');
  // From the offline cache too, whoever put it there, the program compiles as it is read.
  equal(await g.page.evaluate(() => window.twPage.compiledFrom), 'stream', 'how the program compiled offline');
  // A game's pictures come from the cache too.
  await g.tapNode(L.byTexture(menu, 'play_button.png')[0]);
  await g.waitFor(/ scene LevelScene$/, { from });
  await context.close();
});

const storeKey = 'tarnwick.store';
const storedOf = (g) => g.page.evaluate((k) => JSON.parse(localStorage.getItem(k) || 'null'), storeKey);

// From a minigame back to the main menu by the Back key (the picker first), settled.
async function backToMainMenu(g) {
  const from = g.mark();
  await g.page.keyboard.press('Escape');
  await g.after(await g.waitFor(/ scene LevelScene$/, { from }), 1.2);
  const again = g.mark();
  await g.page.keyboard.press('Escape');
  return mainMenuSettled(g, again);
}

// The store's own warnings (not the refused store-url setting's).
const storeWarnings = (g) => g.events('warn').filter((w) => /store/.test(w) && !/store-url/.test(w));

async function toggleSound(g, menu, to) {
  const from = g.mark();
  const button = L.byTexture(menu, to ? 'sound_off_button.png' : 'sound_on_button.png');
  check(button.length === 1, `no sound button to switch ${to ? 'on' : 'off'}`);
  await g.tapNode(button[0]);
  await g.waitFor(new RegExp(` store set SFXOnOff ${to}$`), { from });
  await g.waitFor(/ store save$/, { from });
}

test('two tabs: no finished level is lost, whichever tab saves last', async () => {
  const context = await L.phoneContext(browser);
  // As on a phone, one tab is on show at a time; the other waits in the background.
  const a = await openGame(context);
  const b = await openGame(context);
  await mainMenuSettled(b);
  // A finishes a level of Match the Pair; B, back on show, takes that save in.
  await a.page.bringToFront();
  await openFromPicker(a, 'lel_6.png', 'MemoryView');
  const fromB = b.mark();
  await playPairsLevel(a);
  await a.waitFor(/ store set MemoryLevel 1$/, { timeout: 15000 });
  await b.page.bringToFront();
  await b.waitFor(/ store load another tab's save$/, { from: fromB, timeout: 5000 });
  // B then finishes ABC: its save keeps A's level.
  const fromA = a.mark();
  await openFromPicker(b, 'lel_5.png', 'ABC');
  await playAbcLevel(b);
  await b.waitFor(/ store set GlobleLevel_4 1$/, { timeout: 15000 });
  let stored = await storedOf(b);
  equal([stored.MemoryLevel, stored.GlobleLevel_4], [1, 1], 'both levels after B saved');
  await a.page.bringToFront();
  await a.waitFor(/ store load another tab's save$/, { from: fromA, timeout: 5000 });
  // A saves again (the sound setting): B's level stays.
  const menuA = await backToMainMenu(a);
  await toggleSound(a, menuA, false);
  stored = await storedOf(a);
  equal([stored.MemoryLevel, stored.GlobleLevel_4, stored.SFXOnOff], [1, 1, false],
    'both levels after A saved');
  // A save from another tab that A has not heard of yet (written behind its back, no event):
  // A's next save still keeps it, as it writes only the key it changed.
  await a.page.evaluate((k) => {
    const v = JSON.parse(localStorage.getItem(k));
    v.GlobleLevel_2 = 5;
    localStorage.setItem(k, JSON.stringify(v));
  }, storeKey);
  // The button takes a tap again once its 0.9 s press animation is over.
  await a.gameTime(1.0);
  await toggleSound(a, await a.dump(), true);
  stored = await storedOf(a);
  equal([stored.MemoryLevel, stored.GlobleLevel_4, stored.GlobleLevel_2, stored.SFXOnOff],
    [1, 1, 5, true], 'the levels after a save that crossed another');
  equal(storeWarnings(a).concat(storeWarnings(b)), [], 'store warnings');
  equal(a.errors.concat(b.errors), [], 'page errors');
  await context.close();
});

// A store of two children at their first levels: the first (today's keys) and a second, the lion.
function twoChildrenStore() {
  const children = { Launch: true, MusicOnOff: true, SFXOnOff: true, MemoryLevel: 0,
    'Child_2.Animal': 3, 'Child_2.SFXOnOff': true, 'Child_2.MemoryLevel': 0 };
  for (let i = 0; i < 7; i++) {
    children[`GlobleLevel_${i}`] = 0;
    children[`Child_2.GlobleLevel_${i}`] = 0;
  }
  return children;
}

// Two children on one device, each playing in a tab of their own: the first child's tab and
// the second's (chosen on its main menu by the animals) each count their own child's levels,
// and neither tab's save undoes the other's.
test('two tabs as two children: each plays and keeps its own child\'s levels', async () => {
  const context = await L.phoneContext(browser);
  const children = twoChildrenStore();
  await context.addInitScript(([k, v]) => {
    if (localStorage.getItem(k) === null) localStorage.setItem(k, v);
  }, [storeKey, JSON.stringify(children)]);
  const a = await openGame(context);
  const b = await openGame(context);
  // B's main menu: the first child's cat in the corner; the row of both, the lion is the second.
  let menu = await mainMenuSettled(b);
  const visible = (d, texture) => L.nodes(d, (n) => n.visible && n.texture === texture);
  const cat = visible(menu, 'small_19.png');
  check(cat.length === 1, `the playing child's animal in the corner: ${cat.length}`);
  await b.tapNode(cat[0]);
  const row = await b.idleNode((d) => visible(d, 'small_59.png')[0]);
  const chose = b.mark();
  await b.tapNode(row);
  await b.waitFor(/ store set PlayingChild 2$/, { from: chose });
  menu = await b.dump();
  equal(visible(menu, 'small_59.png').length, 1, 'the lion in the corner once chosen');

  // A, the first child, finishes a level of Match the Pair.
  await a.page.bringToFront();
  await openFromPicker(a, 'lel_6.png', 'MemoryView');
  await playPairsLevel(a);
  await a.waitFor(/ store set MemoryLevel 1$/, { timeout: 15000 });
  // B, the second child, finishes ABC and Match the Pair's level is still the first child's.
  await b.page.bringToFront();
  await openFromPicker(b, 'lel_5.png', 'ABC');
  await playAbcLevel(b);
  await b.waitFor(/ store set Child_2\.GlobleLevel_4 1$/, { timeout: 15000 });
  let stored = await storedOf(b);
  equal([stored.MemoryLevel, stored.GlobleLevel_4, stored['Child_2.MemoryLevel'],
    stored['Child_2.GlobleLevel_4'], stored.PlayingChild], [1, 0, 0, 1, 2],
  'each child\'s levels after B saved');
  // A plays on as the first child: its sound switch is the first child's, B's level stays.
  await a.page.bringToFront();
  const menuA = await backToMainMenu(a);
  await toggleSound(a, menuA, false);
  stored = await storedOf(a);
  equal([stored.SFXOnOff, stored['Child_2.SFXOnOff'], stored['Child_2.GlobleLevel_4'],
    stored.MemoryLevel], [false, true, 1, 1], 'after A switched its sound off');
  equal(storeWarnings(a).concat(storeWarnings(b)), [], 'store warnings');
  equal(a.errors.concat(b.errors), [], 'page errors');
  await context.close();
});

// Storage the browser refuses (private mode, storage off) and storage that is full: the game
// plays on, the main menu says so to a grown-up, and saves are retried until they go through.
const brokenStorage = [
  {
    name: 'refused',
    init: () => {
      Object.defineProperty(window, 'localStorage', {
        get() { throw new DOMException('The operation is insecure.', 'SecurityError'); },
      });
    },
  },
  {
    name: 'full',
    init: () => {
      const setItem = Storage.prototype.setItem;
      window.twFull = true;
      Storage.prototype.setItem = function (k, v) {
        if (window.twFull) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
        return setItem.call(this, k, v);
      };
    },
    // Room again: the waiting save goes through by itself.
    mend: async (g) => {
      const from = g.mark();
      await g.page.evaluate(() => { window.twFull = false; });
      await g.waitFor(/^store saved after a retry$/, { from, timeout: 12000 });
      const stored = await storedOf(g);
      equal([stored.Launch, stored.SFXOnOff], [true, false], 'the store once there is room');
    },
  },
];
for (const c of brokenStorage) {
  test(`storage ${c.name}: a notice on the main menu, play goes on, saves retried`, async () => {
    const context = await L.phoneContext(browser);
    await context.addInitScript(c.init);
    const g = await openGame(context);
    const menu = await mainMenuSettled(g);
    check(await g.page.isVisible('#notice'), 'no notice on the main menu');
    equal(await g.page.textContent('#notice'), 'Progress cannot be saved in this browser',
      'the notice');
    // Along the bottom, clear of the corners and of the game's buttons.
    const box = await g.page.evaluate(() => {
      const n = document.getElementById('notice').getBoundingClientRect();
      const f = document.getElementById('frame').getBoundingClientRect();
      return { top: (n.top - f.top) / f.height, bottom: (n.bottom - f.top) / f.height,
        left: (n.left - f.left) / f.width, right: (n.right - f.left) / f.width };
    });
    check(box.top > 0.9 && box.bottom <= 1 && box.left > 0.04 && box.right < 0.96,
      `the notice is not along the bottom: ${JSON.stringify(box)}`);
    // Over none of the main menu's buttons (the grown-ups' corner one included).
    const noticePx = await g.page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      const n = document.getElementById('notice').getBoundingClientRect();
      const k = c.width / r.width;
      return [(n.left - r.left) * k, (n.top - r.top) * k, n.width * k, n.height * k];
    });
    const buttons = L.nodes(menu, (n) => n.visible && /button/.test(n.texture || ''));
    check(buttons.length >= 4, `buttons on the main menu: ${buttons.length}`);
    const hit = buttons.filter((n) => n.box[0] < noticePx[0] + noticePx[2] &&
      noticePx[0] < n.box[0] + n.box[2] && n.box[1] < noticePx[1] + noticePx[3] &&
      noticePx[1] < n.box[1] + n.box[3]);
    equal(hit.map((n) => n.texture), [], 'buttons under the notice');
    await shot(g, `14-storage-${c.name}`);
    await toggleSound(g, menu, false);
    const warnings = storeWarnings(g);
    check(warnings.length === 1 && /store\.json$/.test(warnings[0]),
      `one warning for the failed saves: ${JSON.stringify(warnings)}`);
    if (c.mend) {
      await c.mend(g);
      check(!(await g.page.isVisible('#notice')), 'the notice stayed once saves went through');
    }
    // Play goes on: the picker, then a game.
    const from = g.mark();
    await g.tapNode(L.byTexture(await g.dump(), 'play_button.png')[0]);
    const picker = await g.waitFor(/ scene LevelScene$/, { from });
    check(!(await g.page.isVisible('#notice')), 'the notice is up on the picker');
    await g.waitFor(/^assets catalogue ready$/, { timeout: 30000 });
    await g.after(picker, 1.2);
    await g.tapNode(await g.idleNode((d) => L.byTexture(d, 'lel_1.png')[0]));
    await g.waitFor(/ scene MatchTheSpelling$/, { from });
    equal(g.errors, [], 'page errors');
    await context.close();
  });
}

// Storage full on a device of two children: choosing the second child and switching its sound
// off are kept while the saves fail, with the notice up, and saved for that child once there
// is room.
test('storage full with two children: the choice and the child\'s sound wait, then are saved',
  async () => {
    const context = await L.phoneContext(browser);
    const children = twoChildrenStore();
    await context.addInitScript(([k, v]) => {
      if (localStorage.getItem(k) === null) localStorage.setItem(k, v);
      const setItem = Storage.prototype.setItem;
      window.twFull = true;
      Storage.prototype.setItem = function (key, value) {
        if (window.twFull && key === k) {
          throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
        }
        return setItem.call(this, key, value);
      };
    }, [storeKey, JSON.stringify(children)]);
    const g = await openGame(context);
    let menu = await mainMenuSettled(g);
    const visible = (d, texture) => L.nodes(d, (n) => n.visible && n.texture === texture);
    await g.tapNode(visible(menu, 'small_19.png')[0]);
    const lion = await g.idleNode((d) => visible(d, 'small_59.png')[0]);
    const from = g.mark();
    await g.tapNode(lion);
    await g.waitFor(/ store set PlayingChild 2$/, { from });
    check(await g.page.isVisible('#notice'), 'no notice once the save failed');
    menu = await g.dump();
    const sound = g.mark();
    await g.tapNode(L.byTexture(menu, 'sound_on_button.png')[0]);
    await g.waitFor(/ store set Child_2\.SFXOnOff false$/, { from: sound });
    let stored = await storedOf(g);
    equal([stored.PlayingChild, stored['Child_2.SFXOnOff']], [undefined, true],
      'nothing saved while the storage is full');
    const mended = g.mark();
    await g.page.evaluate(() => { window.twFull = false; });
    await g.waitFor(/^store saved after a retry$/, { from: mended, timeout: 12000 });
    stored = await storedOf(g);
    equal([stored.PlayingChild, stored['Child_2.SFXOnOff'], stored.SFXOnOff], [2, false, true],
      'the second child\'s choice and sound once there is room');
    check(!(await g.page.isVisible('#notice')), 'the notice stayed once saves went through');
    equal(g.errors, [], 'page errors');
    await context.close();
  });

test('a bad value: every other stored key survives', async () => {
  const context = await L.phoneContext(browser);
  await context.addInitScript((k) => {
    if (!sessionStorage.getItem('seeded')) {
      sessionStorage.setItem('seeded', '1');
      localStorage.setItem(k, JSON.stringify({ Launch: true, MusicOnOff: true, SFXOnOff: 'no',
        GlobleLevel_4: 3, MemoryLevel: 2 }));
    }
  }, storeKey);
  const g = await openGame(context);
  const menu = await mainMenuSettled(g);
  // The first-launch defaults are not written again: the store is not taken for a new one.
  check(!g.lines.some((l) => / store set Launch true$/.test(l)), 'the defaults were written again');
  // The unreadable value reads as its default: sound on.
  equal(L.byTexture(menu, 'sound_on_button.png').length, 1, 'the sound button after a bad value');
  await toggleSound(g, menu, false);
  const stored = await storedOf(g);
  equal([stored.Launch, stored.GlobleLevel_4, stored.MemoryLevel], [true, 3, 2],
    'the good keys after a save');
  equal(stored.SFXOnOff, false, 'the bad value replaced by the button');
  await context.close();
});

// A copy of the build as a second deployment would change it: a new build name in the page and
// the worker (their compressed copies go, so the server sends the new text).
// The files the service worker keeps, each with its content's hash, as its build lists them.
function workerFiles(dir) {
  return JSON.parse(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8').match(/var FILES = (\{[^}]*\})/)[1]);
}

// A new build in place of the old one: the page and the worker name it, and the worker lists
// the page's new hash and that of each other file in `changed`.
function redeploy(dir, from, to, changed = []) {
  for (const f of ['index.html', 'sw.js']) {
    const p = path.join(dir, f);
    const text = fs.readFileSync(p, 'utf8');
    check(text.includes(from), `${f} does not name build ${from}`);
    fs.writeFileSync(p, text.split(from).join(to));
    fs.rmSync(p + '.gz', { force: true });
  }
  const files = workerFiles(dir);
  const sw = path.join(dir, 'sw.js');
  let text = fs.readFileSync(sw, 'utf8');
  for (const f of ['index.html', ...changed]) {
    const hash = createHash('sha256').update(fs.readFileSync(path.join(dir, f))).digest('hex').slice(0, 12);
    text = text.replace(`"${f}": "${files[f]}"`, `"${f}": "${hash}"`);
  }
  fs.writeFileSync(sw, text);
}

test('a new deployment reaches the next launch, never under a running level', async () => {
  const dir = fs.mkdtempSync(path.join(shots, 'deploy-'));
  fs.cpSync(buildDir, dir, { recursive: true });
  const own = await L.serve(dir);
  const context = await L.phoneContext(browser);
  try {
    const page = await context.newPage();
    const g = new L.Game(page);
    await page.goto(own.base + '?log=1&seed=1');
    const build0 = (await g.waitFor(/^build \S+$/)).split(' ')[1];
    await g.waitFor(/^offline ready$/, { timeout: 30000 });
    // A child plays a level in this tab when a new build reaches the server; a new tab (a
    // next launch) finds it, installs it in the background and starts on it. The tab in the
    // level keeps its build until the child is back on the main menu.
    await openFromPicker(g, 'lel_5.png', 'ABC');
    redeploy(dir, build0, 'a0000000000b');
    const tab = new L.Game(await context.newPage());
    await tab.page.goto(own.base + '?log=1&seed=2');
    await tab.waitFor(/^new build installed$/, { timeout: 30000 });
    await tab.waitFor(/^build a0000000000b$/, { timeout: 30000 });
    await tab.page.close();
    await page.bringToFront();
    await g.gameTime(1.0);
    check(!g.messages.some((m) => /^build a0000000000b$/.test(m)),
      'the new build took over under a running level');
    equal(g.events('scene').slice(-1), ['ABC'], 'the screen while the new build waits');
    const from = g.mark();
    await backToMainMenu(g).catch(() => {});
    await g.waitFor(/^build a0000000000b$/, { from, timeout: 30000 });
    // The old build's cache goes once no page runs it.
    await page.waitForFunction(async () => (await caches.keys()).length === 1, null,
      { timeout: 10000 }).catch(() => {});
    equal(await page.evaluate(() => caches.keys()), ['tarnwick-a0000000000b'],
      'caches after the switch');
    equal(g.errors, [], 'page errors');
  } finally {
    await context.close();
    own.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

// Every file of a deployment written anew (fresh file times, as a build server's copy has),
// with one picture changed.
function redeployFresh(dir, from, to, changed) {
  fs.appendFileSync(path.join(dir, changed), Buffer.alloc(16));
  redeploy(dir, from, to, [changed]);
  const later = new Date(Date.now() + 120000);
  const touch = (d) => {
    for (const e of fs.readdirSync(d, { withFileTypes: true })) {
      const f = path.join(d, e.name);
      if (e.isDirectory()) touch(f); else fs.utimesSync(f, later, later);
    }
  };
  touch(dir);
}

test('a deployment while no tab is open: the next tab asks at once, fetches only what changed, ' +
  'and starts the new build on the main menu', async () => {
  const dir = fs.mkdtempSync(path.join(shots, 'deploy-'));
  fs.cpSync(buildDir, dir, { recursive: true });
  const own = await L.serve(dir);
  const context = await L.phoneContext(browser);
  try {
    const first = new L.Game(await context.newPage());
    await first.page.goto(own.base + '?log=1&seed=1');
    const build0 = (await first.waitFor(/^build \S+$/)).split(' ')[1];
    await first.waitFor(/^offline ready$/, { timeout: 30000 });
    await first.page.close();
    const changed = 'assets/quit_yes.png';
    check(workerFiles(dir)[changed], `${changed} is not among the worker's files`);
    redeployFresh(dir, build0, 'c0000000000d', changed);
    const mark = own.requests().length;
    const g = new L.Game(await context.newPage());
    await g.page.goto(own.base + '?log=1&seed=2');
    await g.waitFor(/ scene MainScreen$/, { timeout: 30000 });
    const menuAt = Date.now() / 1000;
    await g.waitFor(/^build c0000000000d$/, { timeout: 30000 });
    await g.waitFor(/ scene MainScreen$/, { from: g.messages.indexOf('build c0000000000d'), timeout: 30000 });
    const got = own.requests(mark);
    const asked = got.find((r) => r.path === '/sw.js');
    check(asked && asked.t <= menuAt, 'the new tab did not ask for sw.js before its main menu');
    // A revalidation answered 304 sends no body: the browser's own worker check may add one
    // for sw.js beside the page's, depending on how the two race.
    const sent = [...new Set(got.filter((r) => r.status !== 304).map((r) => `${r.path} ${r.status}`))].sort();
    equal(sent, ['/' + changed + ' 200', '/index.html 200', '/sw.js 200'],
      'what the server sent for the new build');
    equal(g.errors, [], 'page errors');
  } finally {
    await context.close();
    own.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

const sizes = () => JSON.parse(fs.readFileSync(path.join(buildDir, 'sizes.json'), 'utf8'));
const budget = JSON.parse(fs.readFileSync(path.join(here, 'budget.json'), 'utf8'));

test('a first visit fetches every byte once, within the written budget', async () => {
  const context = await L.phoneContext(browser);
  const mark = server.requests().length;
  const g = await openGame(context);
  await g.waitFor(/ scene MainScreen$/, { timeout: 30000 });
  const menuAt = Date.now() / 1000;
  await g.waitFor(/^offline ready$/, { timeout: 60000 });
  const files = new Set(Object.keys(workerFiles(buildDir)).map((f) => '/' + f));
  // The page under its two names is one file.
  const named = (p) => (p === '/' ? '/index.html' : p);
  // Everything the page fetches by itself has been answered (the music last of all) before
  // what was sent is counted.
  await L.until(() => {
    const paths = new Set(server.requests(mark).map((r) => named(r.path)));
    return [...paths].some((p) => /bg_sound_bird\.mp3$/.test(p)) && [...files].every((f) => paths.has(f));
  }, 'the page did not fetch every offline file and the music', { timeout: 30000 }).catch(() => {});
  const got = server.requests(mark);
  const bodies = new Map();
  for (const r of got.filter((r) => r.status === 200)) {
    bodies.set(named(r.path), (bodies.get(named(r.path)) || 0) + 1);
  }
  const twice = [...bodies].filter(([, n]) => n > 1);
  equal(twice, [], 'files sent more than once');
  const missing = [...files].filter((f) => !bodies.has(f) && !got.some((r) => named(r.path) === f));
  equal(missing, [], 'offline files never fetched');
  const sent = got.reduce((n, r) => n + r.bytes, 0);
  // What the main menu waits for: everything sent up to its pictures' pack (the page fetches
  // in that order; over loopback the clock would count the rest too).
  const menus = got.findIndex((r) => /\/assets\/menus\.[0-9a-f]+\.pack$/.test(r.path));
  check(menus >= 0 && got.slice(0, menus).every((r) => r.t <= menuAt), 'the menus pack came late');
  const beforeMenu = got.slice(0, menus + 1).reduce((n, r) => n + r.bytes, 0);
  console.log(`     first visit: ${got.length} responses, ${sent} bytes in all, ` +
    `${beforeMenu} before the main menu`);
  check(beforeMenu <= budget['before the main menu'],
    `${beforeMenu} bytes before the main menu, budget ${budget['before the main menu']}`);
  const z = sizes();
  const program = z['tarnwick.wasm'].gzip + z['tarnwick.js'].gzip;
  check(program <= budget.program, `the program is ${program} bytes gzip, budget ${budget.program}`);
  check(z['assets voice'].raw <= budget.voice, `voice ${z['assets voice'].raw}, budget ${budget.voice}`);
  check(z['offline cache'].gzip <= budget['offline cache'],
    `the offline cache is ${z['offline cache'].gzip} bytes, budget ${budget['offline cache']}`);
  // The music comes after every picture.
  const last = (re) => got.map((r) => re.test(r.path)).lastIndexOf(true);
  check(last(/\/assets\/(catalogue|voice)-\d+\.[0-9a-f]+\.pack$/) >= 0 &&
    got.findIndex((r) => /bg_sound_bird\.mp3$/.test(r.path)) >
    last(/\/assets\/(catalogue|voice)-\d+\.[0-9a-f]+\.pack$/),
  'the music was fetched before the last pictures and voice');
  await context.close();
});

test('text goes out compressed with the right type; hashed files may be kept for good', async () => {
  const list = listing();
  const cases = [
    [list.program.wasm, 'application/wasm', 'gzip', 'immutable'],
    [list.program.js, 'text/javascript; charset=utf-8', 'gzip', 'immutable'],
    ['index.html', 'text/html; charset=utf-8', 'gzip', 'no-cache'],
    ['sw.js', 'text/javascript; charset=utf-8', 'gzip', 'no-cache'],
    ['manifest.webmanifest', 'application/manifest+json', 'gzip', 'no-cache'],
    [list.sets.boot.file, 'application/octet-stream', null, 'immutable'],
    ['assets/bg_sound_bird.mp3', 'audio/mpeg', null, 'no-cache'],
  ];
  for (const [file, type, encoding, caching] of cases) {
    const r = await fetch(server.base + file, { headers: { 'Accept-Encoding': 'gzip' } });
    const body = await r.arrayBuffer();
    equal([r.status, r.headers.get('content-type')], [200, type], `${file} status and type`);
    // Node's fetch undoes the compression; the header says what went over the wire.
    equal(r.headers.get('content-encoding'), encoding, `${file} encoding`);
    check((r.headers.get('cache-control') || '').includes(caching), `${file} caching`);
    check(body.byteLength > 0, `${file} is empty`);
    const again = await fetch(server.base + file, { headers: { 'If-None-Match': r.headers.get('etag'), 'Accept-Encoding': 'gzip' } });
    equal(again.status, 304, `${file} revalidated`);
  }
});

test('landscape: a phone held sideways asks to be turned; a tablet keeps the portrait frame',
  async () => {
    for (const [what, options, turn] of [
      ['phone', { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true,
        hasTouch: true }, true],
      ['tablet', { viewport: { width: 1180, height: 820 }, deviceScaleFactor: 2, isMobile: true,
        hasTouch: true }, false],
      ['desktop', { viewport: { width: 1280, height: 800 } }, false],
    ]) {
      const context = await browser.newContext(options);
      const g = await openGame(context);
      await g.waitFor(/ scene SplaceScreen$/);
      equal(await g.page.isVisible('#turn'), turn, `${what}: the turn-me picture`);
      if (turn) {
        await g.page.screenshot({ path: path.join(shots, '15-turn-me.png') });
      } else {
        const box = await g.page.evaluate(() => {
          const r = document.getElementById('canvas').getBoundingClientRect();
          return [r.width / r.height, r.left + r.width / 2];
        });
        check(Math.abs(box[0] - 9 / 16) < 0.01 && Math.abs(box[1] - options.viewport.width / 2) < 1,
          `${what}: no centred 9:16 frame (${box})`);
      }
      await context.close();
    }
  });

test('a camera cutout: the game keeps inside the safe area, with every touch still in place',
  async () => {
    const context = await L.phoneContext(browser);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    const insets = { top: 44, bottom: 34, left: 0, right: 0 };
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
    const g = new L.Game(page);
    await page.goto(server.base + '?log=1&seed=1');
    const menu = await mainMenuSettled(g);
    const box = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      const c = document.getElementById('canvas');
      return { top: r.top, bottom: r.bottom, height: r.height, width: r.width,
        pixels: [c.width, c.height], inner: window.innerHeight, ratio: devicePixelRatio };
    });
    equal(box.top, insets.top, 'the canvas top');
    equal(box.bottom, box.inner - insets.bottom, 'the canvas bottom');
    // Drawn at the safe area's size, not the window's: nothing squashed, nothing cut.
    const ratio = Math.min(box.ratio, 2);
    check(Math.abs(box.pixels[1] - box.height * ratio) <= 1 && Math.abs(box.pixels[0] - box.width * ratio) <= 1,
      `canvas pixels ${box.pixels} for ${box.width} x ${box.height} CSS px`);
    // A tap still lands where it is aimed: the play button leads to the picker.
    await g.tapNode(L.byTexture(menu, 'play_button.png')[0]);
    await g.after(await g.waitFor(/ scene LevelScene$/), 1.2);
    const picker = await g.dump();
    const back = L.byTexture(picker, 'back.png')[0];
    const c = L.centre(back);
    const { y } = await g.toPage(c.x, c.y);
    check(y - insets.top > 20, `the picker's back button is ${y - insets.top} px below the cutout`);
    await shot(g, '16-safe-area');
    await context.close();
  });

test('a throttled first visit (1.6 Mbit/s, 150 ms): the splash at once, the figures', async () => {
  const context = await L.phoneContext(browser);
  const page = await context.newPage();
  const g = new L.Game(page);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 150, downloadThroughput: 200000, uploadThroughput: 100000,
  });
  const t0 = Date.now();
  await page.goto(server.base + '?log=1&seed=1');
  await page.waitForFunction(() => /^url\("blob:/.test(document.getElementById('early').style.backgroundImage),
    null, { timeout: 30000, polling: 50 });
  const splash = Date.now() - t0;
  const menuLine = await g.waitFor(/ scene MainScreen$/, { timeout: 60000 });
  const menu = Date.now() - t0;
  const marks = await page.evaluate(() => Object.fromEntries(
    performance.getEntriesByType('mark').map((m) => [m.name, m.startTime])));
  check(splash < marks['tarnwick first frame'], 'the splash waited for the program');
  // A tap on the play button once it has come to its place (the games' pictures may still be
  // on their way: the tap then counts when they are in); then a game as soon as possible.
  await g.after(menuLine, 3.6);
  const d = await g.dump();
  const from = g.mark();
  await g.tapNode(L.byTexture(d, 'play_button.png')[0]);
  await g.after(await g.waitFor(/ scene LevelScene$/, { from, timeout: 60000 }), 1.2);
  const icon = await g.idleNode((x) => L.byTexture(x, 'lel_1.png')[0]);
  const tapAt = Date.now();
  await g.tapNode(icon);
  const opened = await g.waitFor(/ scene MatchTheSpelling$/, { from, timeout: 90000 });
  const game = Date.now() - tapAt;
  // The game is fully on show once its one-second fade in is over.
  const fadeEnds = parseFloat(opened) + 1.0;
  await page.waitForFunction((t) => JSON.parse(window.Module.tarnwickDump()).time >= t, fadeEnds,
    { timeout: 10000, polling: 20 });
  const shown = Date.now() - tapAt;
  console.log(`     throttled: splash ${splash} ms, first frame ${marks['tarnwick first frame'].toFixed(0)} ms, ` +
    `main menu ${menu} ms, first game ${game} ms after its tap (faded in at ${shown} ms)`);
  check(menu < 15000, `the main menu came at ${menu} ms`);
  // The picker's own second after the tap, then the game: its pictures were in by then.
  check(game <= 2000, `the first game opened ${game} ms after its tap`);
  await context.close();
});

// The page's own record of its main thread on a slow phone: long tasks (the Performance
// timeline's "longtask" entries, over 50 ms) and the gaps between animation frames, from the
// main menu's first frame on, while the packs arrive and the first game is played.
test('a slow phone (CPU 4x slower): no task over 100 ms and no frame over 50 ms from the main menu on',
  async () => {
    const context = await L.phoneContext(browser);
    const page = await context.newPage();
    await page.addInitScript(() => {
      const seen = window.twTimeline = { tasks: [], frames: [], from: Infinity };
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) seen.tasks.push([e.startTime, e.duration]);
      }).observe({ type: 'longtask', buffered: true });
      let last = 0;
      const step = (t) => {
        if (last) seen.frames.push([last, t - last]);
        last = t;
        requestAnimationFrame(step);
      };
      requestAnimationFrame(step);
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) {
          if (e.name === 'tarnwick scene MainScreen') seen.from = Math.min(seen.from, e.startTime);
        }
      }).observe({ type: 'mark', buffered: true });
    });
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    const g = new L.Game(page);
    await page.goto(server.base + '?log=1&seed=1');
    // Playwright puts its own script into the page the first time the test waits on the page:
    // on the splash, not in the first frames of the main menu that are measured.
    await g.waitFor(/ scene SplaceScreen$/, { timeout: 60000 });
    await g.clockAt(0.1);
    const { from } = await tapFirstGame(g);
    const opened = await g.waitFor(/ scene MatchTheSpelling$/, { from, timeout: 60000 });
    await g.after(opened, 2.0, { timeout: 60000 });
    // Play: a few lines drawn from each written word to a picture, right or wrong.
    const d = await g.dump();
    const words = L.nodes(d, (n) => n.text && n.visible && n.kind === 'Label').slice(1, 5);
    const pictures = L.nodes(d, (n) => /^small_\d+\.png$/.test(n.texture) && n.visible).slice(0, 4);
    for (let i = 0; i < Math.min(words.length, pictures.length); i++) {
      await g.drag(L.centre(words[i]), L.centre(pictures[i]), 0.4, 8);
      await g.gameTime(0.5);
    }
    await g.page.waitForFunction(() => window.Module.twAssetSets['voice-12'] === true, null, { timeout: 120000 })
      .catch(() => {});
    await g.gameTime(1.0);
    const t = await page.evaluate(() => window.twTimeline);
    const scenes = await page.evaluate(() => performance.getEntriesByType('mark')
      .filter((m) => m.name.startsWith('tarnwick scene ')).map((m) => [m.name.slice(15), Math.round(m.startTime)]));
    check(Number.isFinite(t.from), 'no main menu mark on the timeline');
    const tasks = t.tasks.filter(([at]) => at >= t.from);
    const frames = t.frames.filter(([at]) => at >= t.from);
    const worstTask = Math.max(0, ...tasks.map(([, d]) => d));
    const worstFrame = Math.max(0, ...frames.map(([, d]) => d));
    const over = (list, ms) => list.filter(([, d]) => d > ms).map(([at, d]) => `${Math.round(d)} ms at ${Math.round(at)}`);
    console.log(`     CPU 4x: ${tasks.length} long tasks from the main menu on, the longest ${Math.round(worstTask)} ms; ` +
      `${frames.length} frames, the longest ${Math.round(worstFrame)} ms, ${over(frames, 50).length} over 50 ms; ` +
      `before the menu: the longest task ${Math.round(Math.max(0, ...t.tasks.filter(([at]) => at < t.from).map(([, d]) => d)))} ms`);
    console.log(`     frames over 50 ms: ${over(frames, 50).join(', ') || 'none'}; ` +
      `long tasks: ${over(tasks, 50).join(', ') || 'none'}; scenes at ` +
      scenes.map(([n, at]) => `${n} ${at}`).join(', '));
    check(frames.length > 100, `only ${frames.length} frames seen`);
    equal(over(tasks, 100), [], 'tasks over 100 ms');
    // Three refreshes of a 60 Hz display are 50 ms; the page reads frame times to 0.1 ms, so
    // such a frame may read 50.1 ms. A fourth refresh (66.7 ms) is a frame over 50 ms.
    equal(over(frames, 50.5), [], 'frames over 50 ms');
    await context.close();
  });

// Two fingers spreading over the same CSS points, the way a pinch reaches the page.
async function pinch(g, cx, cy) {
  await g.touch('touchStart', [{ x: cx - 20, y: cy, id: 1 }, { x: cx + 20, y: cy, id: 2 }]);
  for (let i = 1; i <= 10; i++) {
    await g.frames(2);
    await g.touch('touchMove', [{ x: cx - 20 - i * 12, y: cy, id: 1 }, { x: cx + 20 + i * 12, y: cy, id: 2 }]);
  }
  await g.touch('touchEnd', []);
  await g.frames(10);
}

const zoomOf = (page) => page.evaluate(() =>
  [visualViewport.scale, visualViewport.offsetLeft, visualViewport.offsetTop, scrollX, scrollY]);

test('the page may be zoomed, the game is not: a pinch or a double tap on it changes nothing',
  async () => {
    const context = await L.phoneContext(browser);
    // The same pinch zooms a page that does not keep it from doing so: the gesture is real.
    const plain = new L.Game(await context.newPage());
    await plain.page.setContent('<meta name="viewport" content="width=device-width, initial-scale=1">' +
      '<div style="height: 2000px">text</div>');
    await pinch(plain, 195, 250);
    check((await zoomOf(plain.page))[0] > 1.5, 'the pinch did not zoom a plain page');
    await plain.page.close();

    const g = await openGame(context);
    await mainMenuSettled(g);
    const viewport = await g.page.evaluate(() =>
      document.querySelector('meta[name="viewport"]').getAttribute('content'));
    check(!/user-scalable\s*=\s*no|maximum-scale/.test(viewport), `the viewport forbids zoom: ${viewport}`);
    // In the sky under the title, where no button is.
    const from = g.mark();
    await pinch(g, 195, 250);
    for (let i = 0; i < 2; i++) {
      await g.touch('touchStart', [{ x: 195, y: 250 }]);
      await g.touch('touchEnd', []);
    }
    await g.frames(10);
    equal(await zoomOf(g.page), [1, 0, 0, 0, 0], 'zoom and scroll after a pinch and a double tap');
    equal((await g.page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return [r.left, r.top, r.width, r.height];
    })), [0, 0, 390, 844], 'the canvas box');
    equal(g.events('scene').slice(-1), ['MainScreen'], 'the screen after the pinch');
    // Play goes on: the clock runs and the play button still leads to the picker.
    await g.gameTime(0.5);
    const menu = await g.dump();
    await g.tapNode(L.byTexture(menu, 'play_button.png')[0]);
    await g.waitFor(/ scene LevelScene$/, { from });
    equal(g.errors, [], 'page errors');
    await context.close();
  });

// Lighthouse (npm) in Debian's Chromium, against the build as served: accessibility, SEO and
// best practices must all score 100. Performance is not scored: a canvas page has no largest
// contentful paint.
test('Lighthouse: accessibility, SEO and best practices at 100', async () => {
  const bin = path.join(here, 'node_modules', '.bin', 'lighthouse');
  if (!fs.existsSync(bin)) return 'skip: lighthouse is not installed in tests/web (tools/web/setup.sh installs it)';
  const out = path.join(shots, 'lighthouse.json');
  execFileSync(bin, [server.base, '--quiet', '--output=json', `--output-path=${out}`,
    '--only-categories=accessibility,seo,best-practices', '--form-factor=mobile',
    '--chrome-flags=--headless=new --no-sandbox ' + L.CHROMIUM_ARGS.join(' ')],
  { env: { ...process.env, CHROME_PATH: L.chromiumPath() }, stdio: ['ignore', 'ignore', 'pipe'], timeout: 180000 });
  const report = JSON.parse(fs.readFileSync(out, 'utf8'));
  const failing = Object.values(report.audits)
    .filter((a) => a.score !== null && a.score < 1 && ['binary', 'numeric'].includes(a.scoreDisplayMode))
    .map((a) => a.id);
  const scores = Object.fromEntries(Object.entries(report.categories)
    .map(([k, c]) => [k, Math.round(c.score * 100)]));
  console.log(`     lighthouse ${report.lighthouseVersion}: ${JSON.stringify(scores)}`);
  equal(scores, { accessibility: 100, 'best-practices': 100, seo: 100 },
    `Lighthouse scores (failing audits: ${failing.join(', ') || 'none'})`);
});

let passed = 0, failed = 0, skipped = 0;
for (const t of tests) {
  if (only && !only.test(t.name)) continue;
  const started = Date.now();
  try {
    const outcome = await t.fn();
    if (typeof outcome === 'string' && outcome.startsWith('skip')) {
      skipped++;
      console.log(`skip ${t.name}: ${outcome.slice(6)}`);
      continue;
    }
    passed++;
    console.log(`ok   ${t.name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failed++;
    console.log(`FAIL ${t.name}\n     ${String(e.stack || e).split('\n').join('\n     ')}`);
  }
}
await browser.close();
server.stop();
console.log(`screenshots in ${shots}`);
console.log(`${passed} passed, ${failed} failed` + (skipped ? `, ${skipped} skipped` : ''));
process.exit(failed === 0 ? 0 : 1);
