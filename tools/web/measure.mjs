// Cold-load times of the browser build over loopback, read off the page's own timeline:
// navigation to the first frame the program drew, and to the main menu (which takes touches
// from the frame it appears: the splash replaces itself without a fade). Each load is a fresh
// browser context: no HTTP cache, no service worker.
//
//   node tools/web/measure.mjs [BUILD_DIR] [LOADS]        (default build/web, 9)
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const L = await import(path.join(root, 'tests', 'web', 'lib.mjs'));
const dir = path.resolve(process.argv[2] || path.join(root, 'build', 'web'));
const loads = Number(process.argv[3] || 9);

const server = await L.serve(dir);
const browser = await L.launch();
const rows = [];
for (let i = 0; i < loads; i++) {
  const context = await L.phoneContext(browser);
  const page = await context.newPage();
  await page.goto(server.base);
  const marks = await page.waitForFunction(() => {
    const m = {};
    for (const e of performance.getEntriesByType('mark')) m[e.name] = e.startTime;
    return m['tarnwick scene MainScreen'] !== undefined ? m : null;
  }, null, { timeout: 30000, polling: 50 }).then((h) => h.jsonValue());
  rows.push({ first: marks['tarnwick first frame'], menu: marks['tarnwick scene MainScreen'] });
  await context.close();
}
await browser.close();
server.stop();

const median = (xs) => {
  const s = xs.slice().sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const fmt = (xs) => `median ${median(xs).toFixed(0)} ms (min ${Math.min(...xs).toFixed(0)}, ` +
  `max ${Math.max(...xs).toFixed(0)})`;
console.log(`${loads} cold loads from ${server.base}`);
console.log(`navigation to first frame:            ${fmt(rows.map((r) => r.first))}`);
console.log(`navigation to interactive main menu:  ${fmt(rows.map((r) => r.menu))}`);
