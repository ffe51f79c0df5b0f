// Main-thread time of the browser build per second of real time, on a phone-sized page with
// the CPU slowed four times (Chromium's CPU throttling): on the idle main menu and on the
// first game's idle board. Each build folder given is measured the same way, one after the
// other, so today's build can stand beside the new one.
//
//   node tools/measure/browser_cpu.mjs --build new=build/web --build today=OTHER/build/web \
//        [--seconds 20]
//
// The figure is the growth of the page's TaskDuration (Performance.getMetrics over CDP) over
// the stretch, in milliseconds per second. Prints a Markdown table.
import * as L from '../../tests/web/lib.mjs';

const args = process.argv.slice(2);
const builds = [];
let seconds = 20;
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--build') builds.push(args[++i].split('='));
  else if (args[i] === '--seconds') seconds = Number(args[++i]);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function taskSeconds(session) {
  const { metrics } = await session.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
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
    if (moment === 'board') {
      const mark = game.mark();
      await game.tapNode(L.byTexture(await game.dump(), 'play_button.png')[0]);
      await game.waitFor(/ scene LevelScene$/, { from: mark, timeout: 60000 });
      await game.gameTime(1.5, { timeout: 60000 });
      await game.tapNode(L.byTexture(await game.dump(), 'lel_1.png')[0]);
      await game.waitFor(/ scene MatchTheSpelling$/, { from: mark, timeout: 60000 });
      await game.gameTime(7.0, { timeout: 60000 });
    }
    const session = await game.cdp();
    await session.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await session.send('Performance.enable');
    await sleep(2000);
    const t0 = Date.now();
    const busy0 = await taskSeconds(session);
    await sleep(seconds * 1000);
    const busy1 = await taskSeconds(session);
    const t1 = Date.now();
    return (1000 * (busy1 - busy0)) / ((t1 - t0) / 1000);
  } finally {
    await browser.close();
    server.stop();
  }
}

const rows = [];
for (const moment of ['menu', 'board']) {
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
