// Helpers for driving the browser build like a child does: real touches through Chromium's
// input pipeline (the page sees touchstart/touchmove/touchend), the game followed through its
// event log on the console (?log=1) and the scene dump for where things are.
import { spawn } from 'node:child_process';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

export const CHROMIUM_ARGS = [
  '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required',
];

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execFileSync('which', ['chromium'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('no chromium on PATH (tools/web/setup.sh installs it)');
  }
}

export async function freePort() {
  return new Promise((resolve, reject) => {
    const srv = net.createServer();
    srv.listen(0, '127.0.0.1', () => {
      const { port } = srv.address();
      srv.close(() => resolve(port));
    });
    srv.on('error', reject);
  });
}

const SERVER = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..', '..', 'tools',
  'web', 'serve.py');

// The build's own server (tools/web/serve.py: gzip, cache headers) on loopback, serving the
// build folder; resolves once it answers. `requests()` reads what it has sent since `from`
// (an index into its log): [{path, status, bytes, encoding, t}].
export async function serve(dir) {
  const port = await freePort();
  const log = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'tw-serve-')), 'requests.jsonl');
  const proc = spawn('python3', [SERVER, dir, String(port), '--log', log],
    { stdio: ['ignore', 'ignore', 'inherit'] });
  // The server goes with this process however it ends (a failed test, an uncaught error).
  const stop = () => { if (proc.exitCode === null) proc.kill('SIGTERM'); };
  process.on('exit', stop);
  const base = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 100; i++) {
    try {
      const r = await fetch(base + 'manifest.webmanifest');
      if (r.ok) {
        await r.arrayBuffer();
        const requests = (from = 0) => {
          if (!fs.existsSync(log)) return [];
          return fs.readFileSync(log, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l))
            .slice(from);
        };
        return { base, stop, requests, dir };
      }
    } catch { /* not up yet */ }
    await new Promise((r) => setTimeout(r, 50));
  }
  stop();
  throw new Error('the test server did not start');
}

export async function launch() {
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args: CHROMIUM_ARGS });
}

// The phone the game is made for: 390 x 844 CSS pixels at device scale 3, touch screen.
export const PHONE = {
  viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
};

export async function phoneContext(browser) {
  return browser.newContext(PHONE);
}

// A phone browser with a profile of its own on disk (not incognito, as contexts are): what a
// browser judges installable only shows there.
export async function phoneProfile(dir) {
  return chromium.launchPersistentContext(dir, {
    executablePath: chromiumPath(), headless: true, args: CHROMIUM_ARGS, ...PHONE,
  });
}

// Follows one page's console: every event-log line ("2.017 scene MainScreen") and every other
// message, with ways to wait for a line.
export class Game {
  constructor(page) {
    this.page = page;
    this.lines = [];
    this.messages = [];
    this.errors = [];
    this.waiters = [];
    page.on('console', (m) => {
      const text = m.text();
      this.messages.push(text);
      if (/^\d+\.\d{3} \S+/.test(text)) this.lines.push(text);
      for (const w of this.waiters.slice()) w(text);
    });
    page.on('pageerror', (e) => this.errors.push(String(e.stack || e)));
  }

  // The event-log lines of one kind ("scene", "effect", ...), details only.
  events(kind) {
    return this.lines.map((l) => l.split(' ')).filter((p) => p[1] === kind)
      .map((p) => p.slice(2).join(' '));
  }

  mark() { return this.messages.length; }

  // Resolves with the first console message at or after `from` matching `re`.
  waitFor(re, { from = 0, timeout = 15000 } = {}) {
    const seen = this.messages.slice(from).find((t) => re.test(t));
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== check);
        reject(new Error(`no console message ${re} within ${timeout} ms; last lines:\n` +
          this.messages.slice(-15).join('\n')));
      }, timeout);
      const check = (text) => {
        if (!re.test(text)) return;
        clearTimeout(timer);
        this.waiters = this.waiters.filter((w) => w !== check);
        resolve(text);
      };
      this.waiters.push(check);
    });
  }

  async dump() {
    return JSON.parse(await this.page.evaluate(() => window.Module.tarnwickDump()));
  }

  // Canvas pixels -> CSS pixels of the page.
  async toPage(x, y) {
    const c = await this.page.evaluate(() => {
      const el = document.getElementById('canvas');
      const r = el.getBoundingClientRect();
      return { left: r.left, top: r.top, w: r.width, h: r.height, pw: el.width, ph: el.height };
    });
    return { x: c.left + x * c.w / c.pw, y: c.top + y * c.h / c.ph };
  }

  async cdp() {
    if (!this.session) this.session = await this.page.context().newCDPSession(this.page);
    return this.session;
  }

  async touch(type, points) {
    const s = await this.cdp();
    await s.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i })),
    });
  }

  // The game's own clock (seconds since it started), as the scene dump reports it.
  async clock() {
    return this.page.evaluate(() => JSON.parse(window.Module.tarnwickDump()).time);
  }

  // Resolves once the game's clock has reached `t` seconds: virtual time, which a slow or busy
  // machine stretches but never skips.
  async clockAt(t, { timeout = 30000 } = {}) {
    try {
      // Asked from the first moment of a page (a reload): the program may not run yet.
      await this.page.waitForFunction((at) => {
        try {
          return JSON.parse(window.Module.tarnwickDump()).time >= at;
        } catch {
          return false;
        }
      }, t, { timeout, polling: 16 });
    } catch (e) {
      throw new Error(`the game's clock never reached ${t} s (at ${await this.clock()} s): ${e.message}`);
    }
  }

  // Resolves once `seconds` of the game's own time have passed from now.
  async gameTime(seconds, options) {
    await this.clockAt((await this.clock()) + seconds, options);
  }

  // Resolves once `from` (an event-log line, "2.017 scene MainScreen") is `seconds` behind.
  async after(line, seconds, options) {
    await this.clockAt(parseFloat(line) + seconds, options);
  }

  // Resolves after the page has drawn `n` more frames, for what must be seen not to happen.
  async frames(n) {
    await this.page.evaluate((count) => new Promise((resolve) => {
      const step = () => (--count <= 0 ? resolve() : requestAnimationFrame(step));
      requestAnimationFrame(step);
    }), n);
  }

  // A finger down and up on a point of the canvas (canvas pixels), held for `hold` seconds of
  // the game's time, so the game sees both in frames of their own.
  async tap(x, y, hold = 0.06) {
    const p = await this.toPage(x, y);
    await this.touch('touchStart', [p]);
    await this.gameTime(hold);
    await this.touch('touchEnd', []);
  }

  async tapNode(node, hold) {
    const c = centre(node);
    await this.tap(c.x, c.y, hold);
  }

  // A finger pressed on one point and slid to another over `seconds` of the game's time, then
  // lifted there.
  async drag(from, to, seconds = 0.4, steps = 12) {
    const a = await this.toPage(from.x, from.y);
    const b = await this.toPage(to.x, to.y);
    await this.touch('touchStart', [a]);
    for (let i = 1; i <= steps; i++) {
      await this.gameTime(seconds / steps);
      const t = i / steps;
      await this.touch('touchMove', [{ x: a.x + (b.x - a.x) * t, y: a.y + (b.y - a.y) * t }]);
    }
    await this.gameTime(0.03);
    await this.touch('touchEnd', []);
  }

  // Waits until the node found by `pick` in the dump exists and has no running action, looking
  // again after each new frame of the game.
  async idleNode(pick, { timeout = 10000 } = {}) {
    const end = Date.now() + timeout;
    for (;;) {
      const d = await this.dump();
      const node = pick(d);
      if (node && node.actions === 0) return node;
      if (Date.now() > end) throw new Error('the node never came to rest');
      await this.clockAt(d.time + 0.05, { timeout });
    }
  }
}

// Resolves once `cond()` (run here, in the test) holds, asked again every 50 ms; rejects with `what` after `timeout` ms.
export async function until(cond, what, { timeout = 10000 } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const v = await cond();
    if (v) return v;
    if (Date.now() > end) throw new Error(`${what} within ${timeout} ms`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

export function walk(node, out = []) {
  out.push(node);
  for (const c of node.children || []) walk(c, out);
  return out;
}

export function nodes(dump, test) { return walk(dump.root).filter(test); }

export function byTexture(dump, texture) {
  return nodes(dump, (n) => n.texture === texture && n.visible);
}

export function centre(node) {
  const [x, y, w, h] = node.box;
  return { x: x + w / 2, y: y + h / 2 };
}

export function artefactDir(root) {
  const dir = path.join(root, 'build', 'web-test');
  fs.mkdirSync(dir, { recursive: true });
  return dir;
}
