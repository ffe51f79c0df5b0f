// Main-thread time of the browser build per second of real time, on a phone-sized page with
// the CPU slowed four times (Chromium's CPU throttling): on the idle main menu, on the idle board
// of every game, and during a drag on the first game's board (a finger held down and moved in
// a slow circle). Each build folder given is measured the same way, one after the other, so
// today's build can stand beside the new one.
//
//   node tools/measure/browser_cpu.mjs --build new=build/web --build today=OTHER/build/web \
//        [--seconds 20] [--moment menu|board0..board6|drag ...]
//
// The figure is the growth of the page's TaskDuration (Performance.getMetrics over CDP) over
// the stretch, in milliseconds per second. Prints a Markdown table.
import * as L from '../../tests/web/lib.mjs';

// Each measurement starts a server that stops with this process.
process.setMaxListeners(0);
const args = process.argv.slice(2);
const builds = [];
const moments = [];
let seconds = 20;
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--build') builds.push(args[++i].split('='));
  else if (args[i] === '--seconds') seconds = Number(args[++i]);
  else if (args[i] === '--moment') moments.push(args[++i]);
}
// The games in picker order (app/game_list.h): their icons and scene classes.
const GAMES = ['MatchTheSpelling', 'FillTheBlank', 'MatchTheShape', 'FindTheName', 'ABC',
  'MemoryView', 'Maths'];
if (!moments.length) moments.push('menu', ...GAMES.map((_, i) => `board${i}`), 'drag');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function taskSeconds(session) {
  const { metrics } = await session.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

// From the main menu to game `index`'s board, its first seven seconds over (the fade, the
// hand that shows a first move to a fresh store, its walk).
async function openBoard(game, index) {
  const mark = game.mark();
  await game.tapNode(L.byTexture(await game.dump(), 'play_button.png')[0]);
  await game.waitFor(/ scene LevelScene$/, { from: mark, timeout: 60000 });
  await game.gameTime(1.5, { timeout: 60000 });
  const icon = `lel_${index + 1}.png`;
  const onPage = (d) => L.byTexture(d, icon).find((n) => n.box[0] >= 0 && n.box[0] + n.box[2] <= d.root.box[2]);
  for (let page = 0; page < 4 && !onPage(await game.dump()); page++) {
    await game.tapNode(L.byTexture(await game.dump(), 'next_btn.png')[0]);
    await game.gameTime(1.0, { timeout: 60000 });
  }
  await game.tapNode(onPage(await game.dump()));
  await game.waitFor(new RegExp(` scene ${GAMES[index]}$`), { from: mark, timeout: 60000 });
  await game.gameTime(7.0, { timeout: 60000 });
}

// A finger down on the first picture of the board, moved in a slow circle for `seconds`
// (a touch move every 16 ms), then lifted where it went down.
async function circle(game, seconds) {
  const d = await game.dump();
  const start = L.centre(L.nodes(d, (n) => n.kind === 'Sprite' && /^small_\d+\.png$/.test(n.texture))[0] ||
    { box: [d.root.box[2] / 2, d.root.box[3] / 2, 0, 0] });
  const at = (t) => game.toPage(start.x + 120 * Math.sin(t), start.y + 120 * (1 - Math.cos(t)));
  await game.touch('touchStart', [await at(0)]);
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    await game.touch('touchMove', [await at((Date.now() % 4000) / 4000 * 2 * Math.PI)]);
    await sleep(16);
  }
  await game.touch('touchEnd', []);
}

async function measure(dir, moment) {
  const server = await L.serve(dir);
  const browser = await L.launch();
  try {
    const context = await L.phoneContext(browser);
    const page = await context.newPage();
    const game = new L.Game(page);
    await page.goto(server.base + '?log=1&seed=1');
    const shown = await game.waitFor(/^\d+\.\d+ scene MainScreen$/, { timeout: 60000 });
    await game.after(shown, 4.0, { timeout: 60000 });
    const board = moment === 'drag' ? 0 : moment.startsWith('board') ? Number(moment.slice(5)) : -1;
    if (board >= 0) await openBoard(game, board);
    const session = await game.cdp();
    await session.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await session.send('Performance.enable');
    await sleep(2000);
    const t0 = Date.now();
    const busy0 = await taskSeconds(session);
    if (moment === 'drag') await circle(game, seconds); else await sleep(seconds * 1000);
    const busy1 = await taskSeconds(session);
    const t1 = Date.now();
    return (1000 * (busy1 - busy0)) / ((t1 - t0) / 1000);
  } finally {
    await browser.close();
    server.stop();
  }
}

const rows = [];
for (const moment of moments) {
  const row = { moment };
  for (const [name, dir] of builds) {
    const ms = await measure(dir, moment);
    row[name] = ms.toFixed(0);
    console.error(`${moment} ${name}: ${ms.toFixed(0)} ms of main thread per second`);
  }
  rows.push(row);
}
const keys = Object.keys(rows[0]);
console.log('| ' + keys.map((k) => (k === 'moment' ? k : `${k} ms/s`)).join(' | ') + ' |');
console.log('|' + '---|'.repeat(keys.length));
for (const r of rows) console.log('| ' + keys.map((k) => r[k]).join(' | ') + ' |');
