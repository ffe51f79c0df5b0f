// The browser build in Chromium, played with real touches on a phone-sized page: the splash and
// the main menu, a level of Match the Pair and of ABC, the sound setting across a reload, the
// exit prompt and Back, the mouse in a wide window, a web address in a new tab, and offline
// play after one visit. Screenshots go to build/web-test/.
//
//   node tests/web/run.mjs [BUILD_DIR]        (default build/web; exit 77 when it is missing)
import { execFileSync } from 'node:child_process';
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
  await g.waitFor(/^\d+\.\d+ scene MainScreen$/, { from });
  await g.page.waitForTimeout(3600);
  return g.dump();
}

// From the main menu to a game on the picker's second page (ABC is icon 5, Match the Pair 6).
async function openFromPicker(g, icon, gameClass) {
  const menu = await mainMenuSettled(g);
  await g.tapNode(L.byTexture(menu, 'play_button.png')[0]);
  await g.waitFor(/ scene LevelScene$/);
  // No touch counts during the one-second fade.
  await g.page.waitForTimeout(1200);
  // The picker takes touches once the catalogue pictures are in.
  await g.waitFor(/^assets catalogue ready$/, { timeout: 30000 });
  const next = await g.idleNode((d) => L.byTexture(d, 'next_btn.png')[0]);
  await g.tapNode(next);
  const iconNode = await g.idleNode((d) => {
    const n = L.byTexture(d, icon)[0];
    return n && n.box[0] >= 0 && n.box[0] + n.box[2] <= 780 ? n : null;
  });
  await g.tapNode(iconNode);
  await g.waitFor(new RegExp(` scene ${gameClass}$`));
  // The fade into the game takes a second; touches wait for it.
  await g.page.waitForTimeout(1300);
}

const tests = [];
function test(name, fn) { tests.push({ name, fn }); }

test('splash then main menu', async () => {
  const context = await L.phoneContext(browser);
  const g = await openGame(context);
  await g.waitFor(/^0\.000 scene SplaceScreen$/);
  await g.page.waitForTimeout(300);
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
    JSON.parse(window.Module.FS.readFile('/settings.json', { encoding: 'utf8' }))['store-url']),
  '', 'the settings the game reads (no address unless a build sets one)');
  check(await g.page.evaluate(() => document.getElementById('loading').classList.contains('done')),
    'the loading bar is still up on the main menu');
  // Splash first, then the menu, both on the page's timeline.
  const marks = await g.page.evaluate(() =>
    performance.getEntriesByType('mark').map((m) => m.name));
  equal(marks.filter((m) => m.startsWith('tarnwick ')),
    ['tarnwick first frame', 'tarnwick scene SplaceScreen', 'tarnwick scene MainScreen'],
    'timeline marks');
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
  await g.page.waitForTimeout(700);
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

test('on a slow line the splash waits for the menu pictures and the picker for the catalogue',
  async () => {
    const context = await L.phoneContext(browser);
    // Each pack is held back until the test lets it go.
    const held = {};
    for (const name of ['menus', 'catalogue']) {
      let release;
      held[name] = new Promise((r) => { release = r; });
      held[name].release = release;
      await context.route(`**/assets/${name}.pack`, async (route) => {
        await held[name];
        await route.continue();
      });
    }
    const g = await openGame(context);
    await g.waitFor(/ scene SplaceScreen$/);
    await g.page.waitForTimeout(3000);
    // Held on the splash just short of its end, the loading bar up.
    let d = await g.dump();
    check(d.time >= 1.8 && d.time < 2.0, `the splash was not held (time ${d.time})`);
    equal(g.events('scene'), ['SplaceScreen'], 'scenes while the menu pictures are away');
    check(await g.page.isVisible('#loading:not(.done)'), 'no loading bar while waiting');
    held.menus.release();
    const menu = await mainMenuSettled(g);
    equal(L.byTexture(menu, 'play_button.png').length, 1, 'play buttons');

    await g.tapNode(L.byTexture(menu, 'play_button.png')[0]);
    await g.waitFor(/ scene LevelScene$/);
    await g.page.waitForTimeout(1200);
    // A tap on a game while its pictures are away does nothing.
    const icon = L.byTexture(await g.dump(), 'lel_1.png')[0];
    const from = g.mark();
    await g.tapNode(icon);
    await g.page.waitForTimeout(1500);
    equal(g.events('scene').slice(-1), ['LevelScene'], 'the screen after an early tap');
    check(!g.messages.slice(from).some((m) => / effect /.test(m)), 'the early tap was taken');
    check(await g.page.isVisible('#loading:not(.done)'), 'no loading bar on the waiting picker');
    held.catalogue.release();
    await g.waitFor(/^assets catalogue ready$/);
    await g.page.waitForTimeout(200);
    await g.tapNode(icon);
    await g.waitFor(/ scene MatchTheSpelling$/, { from });
    check(await g.page.isVisible('#loading.done'), 'the loading bar stayed up');
    equal(g.events('warn'), [], 'warnings');
    await context.close();
  });

test('a lost WebGL context comes back with every picture', async () => {
  const context = await L.phoneContext(browser);
  const g = await openGame(context);
  await mainMenuSettled(g);
  const before = await shot(g, '14-before-context-loss');
  const lose = await g.page.evaluate(() => {
    const gl = document.getElementById('canvas').getContext('webgl');
    window.twLoser = gl && gl.getExtension('WEBGL_lose_context');
    if (!window.twLoser) return false;
    window.twLoser.loseContext();
    return true;
  });
  check(lose, 'no WEBGL_lose_context here');
  await g.page.waitForTimeout(300);
  const t1 = (await g.dump()).time;
  await g.page.evaluate(() => window.twLoser.restoreContext());
  await g.page.waitForTimeout(800);
  check((await g.dump()).time > t1, 'the game stopped with the context');
  const after = await shot(g, '15-after-context-restored');
  check(after.colours > before.colours * 0.8,
    `the frame after the restore is poorer (${after.colours} colours, ${before.colours} before)`);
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
  const t1 = (await g.dump()).time;
  await setHidden(true);
  await g.page.waitForTimeout(800);
  const t2 = (await g.dump()).time;
  check(t2 - t1 < 0.1, `the game ran on while hidden (${t1} -> ${t2})`);
  await setHidden(false);
  await g.page.waitForTimeout(600);
  const t3 = (await g.dump()).time;
  // Running again, and the time spent hidden was not added to the game's clock.
  check(t3 - t2 > 0.3 && t3 - t2 < 0.9, `after coming back: ${t2} -> ${t3}`);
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
  await g.waitFor(/ effect particle 2\.mp3$/, { from });
  await g.page.waitForTimeout(100);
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

test('match the pair: a level with real taps until the next starts', async () => {
  const context = await L.phoneContext(browser);
  const g = await openGame(context);
  await openFromPicker(g, 'lel_6.png', 'MemoryView');
  await shot(g, '03-match-the-pair');
  // Every picture is on two cards; a card is tapped on its centre, pairs one after the other.
  const board = await g.dump();
  const byPicture = new Map();
  for (const n of L.nodes(board, (n) => /^small_\d+\.png$/.test(n.texture))) {
    if (!byPicture.has(n.texture)) byPicture.set(n.texture, Object.assign([], { texture: n.texture }));
    byPicture.get(n.texture).push(L.centre(n));
  }
  const pairs = [...byPicture.values()];
  check(pairs.length === 8 && pairs.every((p) => p.length === 2),
    `expected 8 pairs of cards, got ${pairs.map((p) => p.length)}`);
  const from = g.mark();
  // The first pair with two fingers at once: each finger is its own touch, so both cards turn.
  {
    const [a, b] = pairs[0];
    await g.touch('touchStart', [await g.toPage(a.x, a.y), await g.toPage(b.x, b.y)]);
    await g.page.waitForTimeout(60);
    await g.touch('touchEnd', []);
    await g.page.waitForTimeout(700);
    const faces = L.nodes(await g.dump(), (n) => n.texture === 'card_open_new.png')
      .filter((n) => n.children.some((c) => c.texture === pairs[0].texture));
    check(faces.length === 2 && faces.every((f) => f.opacity < 255),
      `two fingers did not turn both cards (${faces.map((f) => f.opacity)})`);
  }
  let found = 1;
  for (const [a, b] of pairs.slice(1)) {
    await g.tap(a.x, a.y);
    await g.page.waitForTimeout(250);
    await g.tap(b.x, b.y);
    found++;
    await g.page.waitForTimeout(700);
    if (found === 4) await shot(g, '04-match-the-pair-half');
  }
  // The level is stored and the next one is dealt.
  await g.waitFor(/ store set MemoryLevel 1$/, { from, timeout: 15000 });
  await g.waitFor(/ scene MemoryView$/, { from, timeout: 15000 });
  await g.page.waitForTimeout(1300);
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

test('abc: a level with real drags from letters to pictures until the next starts', async () => {
  const context = await L.phoneContext(browser);
  const g = await openGame(context);
  await openFromPicker(g, 'lel_5.png', 'ABC');
  await shot(g, '06-abc');
  // Level 0 on a fresh store: the letters a b c f d begin the words of the pictures
  // small_0 ... small_4, in that order.
  const partner = { a: 'small_0.png', b: 'small_1.png', c: 'small_2.png', f: 'small_3.png',
    d: 'small_4.png' };
  const board = await g.dump();
  const from = g.mark();
  let joined = 0;
  for (const [letter, picture] of Object.entries(partner)) {
    const l = L.byTexture(board, `alp_${letter}.png`);
    const p = L.byTexture(board, picture);
    check(l.length === 1 && p.length === 1, `no single letter ${letter} or picture ${picture}`);
    const mark = g.mark();
    await g.drag(L.centre(l[0]), L.centre(p[0]), 350);
    await g.waitFor(/ effect particle 2\.mp3$/, { from: mark, timeout: 5000 });
    joined++;
    if (joined === 3) await shot(g, '07-abc-three-joined');
    await g.page.waitForTimeout(300);
  }
  await g.waitFor(/ store set GlobleLevel_4 1$/, { from, timeout: 15000 });
  await g.waitFor(/ scene ABC$/, { from, timeout: 15000 });
  await g.page.waitForTimeout(1300);
  await shot(g, '08-abc-next-level');
  equal(g.events('scene').filter((s) => s === 'ABC').length, 2, 'ABC scenes');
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

test('Back opens the exit prompt over the running game; No closes it', async () => {
  const context = await L.phoneContext(browser);
  const g = await openGame(context);
  await mainMenuSettled(g);
  const from = g.mark();
  await g.page.keyboard.press('Escape');
  await g.waitFor(/ bridge org\/tarnwick\/game\/TarnwickActivity popup1 \(\)V found$/, { from });
  check(await g.page.isVisible('#prompt'), 'no exit prompt');
  await shot(g, '09-exit-prompt');
  // Not blocking: the game's clock keeps running under the prompt.
  const t1 = (await g.dump()).time;
  await g.page.waitForTimeout(500);
  const t2 = (await g.dump()).time;
  check(t2 > t1 + 0.2, `the game stopped under the prompt (${t1} -> ${t2})`);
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
  const t3 = (await g.dump()).time;
  await g.page.waitForTimeout(300);
  equal((await g.dump()).time, t3, 'game time after Yes');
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
  await g.page.setViewportSize({ width: 1000, height: 640 });
  await g.page.waitForTimeout(300);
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
  const find = (node, test) => {
    if (test(node)) return node;
    for (const c of node.children || []) {
      const hit = find(c, test);
      if (hit) return hit;
    }
    return null;
  };
  const dump = await g.dump();
  const gate = find(dump.root, (n) => n.class === 'ParentalGate');
  const asked = find(gate, (n) => /^[a-z]+(, [a-z]+)+$/.test(n.text || '')).text.split(', ');
  for (const word of asked) {
    const digit = String(digits.indexOf(word));
    const key = find(gate, (n) => n.texture === 'gate_key.png' &&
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
  // A game's pictures come from the cache too.
  await g.tapNode(L.byTexture(menu, 'play_button.png')[0]);
  await g.waitFor(/ scene LevelScene$/, { from });
  await context.close();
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
