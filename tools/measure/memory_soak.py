#!/usr/bin/env python3
"""Resident memory of the real game over long monkey play, as a curve.

Plays like a child who does not read: most taps and drags aim at pictures and labels of the
running scene (found with `dump -`), some land anywhere, now and then the Back key. The program
runs with its script read from standard input and `--log`, whose "scene" lines count the scene
changes.

    python3 tools/measure/memory_soak.py headless [--hours 24] [--seed 1]
    python3 tools/measure/memory_soak.py desktop [--scenes 1000] [--seed 1]

headless: `tarnwick --headless` at 768 x 1024 on its virtual clock, sampled every virtual ten
minutes. desktop: the real window under a virtual X display (Xvfb, SDL's dummy audio driver so
the mixer really decodes every sound) at 450 x 800, playing the same script language at full
speed; sampled every ten scene changes.

Each sample is VmRSS, and RssAnon (the heap, decoded pictures and sounds) from /proc. Writes
OUT/memory_HOST.csv, OUT/memory_HOST.png (the curve) and prints a text curve, the first, peak
and last figures and the slope over the second half of the run. OUT is build/bench by default.

Exit code 1 when the last sample is above --limit-mb or the second half's slope projects more
than --flat-mb of growth over a run as long again.
"""
import argparse
import csv
import json
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "linux"))
from xvfb import VirtualDisplay  # noqa: E402

FPS = 60
SCENE_LINE = re.compile(r"^\d+\.\d+ scene ")


def proc_status(pid):
    """(VmRSS, RssAnon) in MB."""
    values = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "RssAnon"):
                values[key] = int(rest.split()[0]) / 1024.0
    return values.get("VmRSS", 0.0), values.get("RssAnon", 0.0)


def targets(node, width, height, out):
    """Centres (window pixels) of visible pictures and labels worth touching."""
    if not node or not node.get("visible", True):
        return
    x, y, w, h = node.get("box", [0, 0, 0, 0])
    if (node.get("texture") or node.get("text")) and 8 < w < width * 0.9 and 8 < h < height * 0.9:
        if -10 < x < width and -10 < y < height:
            out.append((x + w / 2.0, y + h / 2.0))
    for child in node.get("children", []):
        targets(child, width, height, out)


def find_texture(node, suffix):
    """Centre of the first visible picture whose file ends with suffix, or None."""
    if not node or not node.get("visible", True):
        return None
    x, y, w, h = node.get("box", [0, 0, 0, 0])
    if str(node.get("texture", "")).endswith(suffix):
        return (x + w / 2.0, y + h / 2.0)
    for child in node.get("children", []):
        found = find_texture(child, suffix)
        if found:
            return found
    return None


class Game:
    def __init__(self, cmd, env):
        self.proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True, bufsize=1, env=env)
        self.frames = 0
        self.scenes = 0
        self.last_lines = []  # the end of standard error, to say why the program stopped
        self.reader = threading.Thread(target=self._count_scenes, daemon=True)
        self.reader.start()

    def _count_scenes(self):
        for line in self.proc.stderr:
            if SCENE_LINE.match(line):
                self.scenes += 1
            self.last_lines = (self.last_lines + [line.rstrip()])[-8:]

    def send(self, line, frames=0):
        try:
            self.proc.stdin.write(line + "\n")
        except BrokenPipeError:
            pass  # the program ended; the next dump reads nothing and says so
        self.frames += frames

    def dump(self):
        """The running scene; also waits until the program has caught up with the script."""
        self.send("dump -")
        try:
            self.proc.stdin.flush()
        except BrokenPipeError:
            return None
        line = self.proc.stdout.readline()
        return json.loads(line) if line else None

    def tell_why(self):
        print("after %d scene changes the program ended with %s; its last lines:\n  %s"
              % (self.scenes, self.proc.returncode, "\n  ".join(self.last_lines)),
              file=sys.stderr)

    def close(self):
        try:
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
        self.proc.wait(timeout=300)
        self.reader.join(timeout=10)


def play(game, dice, width, height, done, due, sample):
    """Monkey play until done(game); sample(game) whenever due(game) says so (after a dump)."""
    spots = []
    actions = 0
    while not done(game):
        if actions % 8 == 0:
            doc = game.dump()
            if doc is None:
                return False
            spots = []
            targets(doc.get("root"), width, height, spots)
            # The window's exit prompt is answered No: the run is about playing, not leaving.
            stay = find_texture(doc.get("root"), "quit_no.png")
            if stay:
                game.send("tap %d %d" % stay, 1)
                game.send("wait 0.5", 30)
                actions = 0
                continue
        actions += 1
        roll = dice.random()
        if spots and roll < 0.55:
            x, y = dice.choice(spots)
            game.send("tap %d %d" % (x, y), 1)
        elif len(spots) > 1 and roll < 0.85:
            (x1, y1), (x2, y2) = dice.sample(spots, 2)
            game.send("drag %d %d %d %d 0.3" % (x1, y1, x2, y2), 18)
        elif roll < 0.97:
            game.send("tap %d %d" % (dice.randrange(width), dice.randrange(height)), 1)
        else:
            game.send("key back")
            actions = 0  # look before the next touch: Back may have opened the exit prompt
        wait = dice.randint(10, 90)
        game.send("wait %.4f" % (wait / float(FPS)), wait)
        if due(game):
            if game.dump() is None:
                return False
            sample(game)
    return game.dump() is not None


def soak(game, seed, width, height, done, due, sample):
    """Plays until done with a sample at the start, whenever due, and at a good end; closes the
    game and, when it stopped early, says why."""
    game.dump()
    sample(game)
    ok = play(game, random.Random(seed), width, height, done, due, sample)
    if ok:
        sample(game)
    game.close()
    if not ok:
        game.tell_why()
    return ok


def png_curve(path, xs, series, x_label):
    """A small line chart (480 x 240, white, one colour per series) written as a PNG by hand, so
    the measurement needs nothing beyond Python."""
    w, h, left, bottom, top, right = 480, 240, 40, 24, 10, 10
    pixels = bytearray(b"\xff" * (w * h * 3))

    def put(x, y, rgb):
        if 0 <= x < w and 0 <= y < h:
            i = (y * w + x) * 3
            pixels[i:i + 3] = bytes(rgb)

    all_y = [v for _, ys in series for v in ys]
    y_max = max(all_y) * 1.1 if all_y else 1.0
    x_max = max(xs) if xs and max(xs) > 0 else 1.0

    def to_px(x, y):
        return (left + int(round(x / x_max * (w - left - right))),
                h - bottom - int(round(y / y_max * (h - bottom - top))))

    grey = (200, 200, 200)
    for step in range(0, int(y_max) + 1, 10):  # a grid line every 10 MB
        _, py = to_px(0, step)
        for px in range(left, w - right):
            put(px, py, grey)
    for px in range(left, w - right):
        put(px, h - bottom, (0, 0, 0))
    for py in range(top, h - bottom + 1):
        put(left, py, (0, 0, 0))
    for quarter in range(1, 5):  # ticks at a quarter, half, three quarters and the end
        px, _ = to_px(x_max * quarter / 4.0, 0)
        for py in range(h - bottom, h - bottom + 6):
            put(px, py, (0, 0, 0))
    colours = [(200, 40, 40), (40, 90, 200)]
    for (_, ys), rgb in zip(series, colours):
        points = [to_px(x, y) for x, y in zip(xs, ys)]
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            n = max(abs(x1 - x0), abs(y1 - y0), 1)
            for k in range(n + 1):
                px = x0 + (x1 - x0) * k // n
                py = y0 + (y1 - y0) * k // n
                for dy in (0, 1):
                    put(px, py + dy, rgb)
    raw = b"".join(b"\x00" + bytes(pixels[y * w * 3:(y + 1) * w * 3]) for y in range(h))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    text = ("x: %s 0..%g, ticks every quarter; y: MB 0..%d, grid every 10 MB; red %s, blue %s"
            % (x_label, x_max, int(y_max), series[0][0], series[1][0])).encode()
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)))
        f.write(chunk(b"tEXt", b"Comment\x00" + text))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def slope(points):
    """Least-squares slope of (x, y) points."""
    n = len(points)
    if n < 2:
        return 0.0
    mx = sum(x for x, _ in points) / n
    my = sum(y for _, y in points) / n
    sxx = sum((x - mx) ** 2 for x, _ in points)
    return sum((x - mx) * (y - my) for x, y in points) / sxx if sxx else 0.0


def report(host, rows, x_name, x_unit, out_dir, args):
    """rows: dicts with x_name, 'scenes', 'rss_mb', 'anon_mb'. Writes the CSV and PNG, prints
    the text curve and figures; returns the exit code."""
    os.makedirs(out_dir, exist_ok=True)
    csv_path = os.path.join(out_dir, "memory_%s.csv" % host)
    with open(csv_path, "w", newline="") as f:
        writer = csv.writer(f)
        writer.writerow([x_name, "scene_changes", "rss_mb", "rss_anon_mb"])
        for r in rows:
            writer.writerow(["%g" % r[x_name], r["scenes"], "%.1f" % r["rss_mb"],
                             "%.1f" % r["anon_mb"]])
    png_path = os.path.join(out_dir, "memory_%s.png" % host)
    xs = [r[x_name] for r in rows]
    png_curve(png_path, xs, [("resident", [r["rss_mb"] for r in rows]),
                             ("anonymous", [r["anon_mb"] for r in rows])], x_unit)

    peak = max(r["rss_mb"] for r in rows)
    print("%s: %s" % (host, " ".join(args.command_line)))
    print("%12s  %13s  %11s  %12s" % (x_unit, "scene changes", "resident MB", "anonymous MB"))
    marks = max(1, len(rows) // 12)
    for i, r in enumerate(rows):
        if i % marks == 0 or i == len(rows) - 1:
            bar = "#" * int(round(r["rss_mb"] / peak * 40)) if peak > 0 else ""
            x = ("%12.1f" if x_name == "hours" else "%12d") % r[x_name]
            print("%s  %13d  %11.1f  %12.1f  %s" % (x, r["scenes"], r["rss_mb"], r["anon_mb"], bar))
    end = xs[-1]
    second_half = [(r[x_name], r["rss_mb"]) for r in rows if r[x_name] >= end / 2.0]
    per = slope(second_half)
    unit = x_unit.rstrip("s")
    print("first %.1f MB, peak %.1f MB, last %.1f MB; second half's slope %+.3f MB per %s "
          "(%+.1f MB over a run as long again)" % (rows[0]["rss_mb"], peak, rows[-1]["rss_mb"],
                                                   per, unit, per * end))
    print("wrote %s and %s" % (csv_path, png_path))
    return 0 if rows[-1]["rss_mb"] <= args.limit_mb and per * end <= args.flat_mb else 1


def run_headless(args, store):
    cmd = [args.tarnwick, "--headless", "--log", "--assets", args.assets, "--store", store,
           "--seed", str(args.seed), "--size", "768x1024", "--script", "-"]
    game = Game(cmd, dict(os.environ))
    rows = []
    end = int(args.hours * 3600 * FPS)
    next_sample = [0]

    def sample(g):
        rss, anon = proc_status(g.proc.pid)
        rows.append({"hours": g.frames / (3600.0 * FPS), "scenes": g.scenes, "rss_mb": rss,
                     "anon_mb": anon})
        next_sample[0] += 600 * FPS

    ok = soak(game, args.seed, 768, 1024, lambda g: g.frames >= end,
              lambda g: g.frames >= next_sample[0], sample)
    return ok, rows


def run_desktop(args, store):
    width, height = 450, 800
    display = VirtualDisplay(width, height)
    try:
        env = dict(os.environ, DISPLAY=display.name, SDL_AUDIODRIVER="dummy")
        env.pop("SDL_VIDEODRIVER", None)
        cmd = [args.tarnwick, "--log", "--assets", args.assets, "--store", store, "--seed",
               str(args.seed), "--size", "%dx%d" % (width, height), "--script", "-"]
        game = Game(cmd, env)
        rows = []
        next_sample = [0]

        def sample(g):
            rss, anon = proc_status(g.proc.pid)
            rows.append({"scenes_x": g.scenes, "scenes": g.scenes, "rss_mb": rss,
                         "anon_mb": anon})
            next_sample[0] = (g.scenes // 10 + 1) * 10

        # The log line of a scene change is read on another thread; the dump after each sample
        # lets it catch up.
        ok = soak(game, args.seed, width, height, lambda g: g.scenes >= args.scenes,
                  lambda g: g.scenes >= next_sample[0], sample)
        return ok, rows
    finally:
        display.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("host", choices=["headless", "desktop"])
    parser.add_argument("--tarnwick", default="build/tarnwick")
    parser.add_argument("--assets", default="build/assets")
    parser.add_argument("--hours", type=float, default=24.0, help="headless: virtual hours")
    parser.add_argument("--scenes", type=int, default=1000, help="desktop: scene changes")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--out", default="build/bench")
    parser.add_argument("--limit-mb", type=float, help="96 headless, 160 desktop")
    # The window's figure swings by about 5 MB with what its caches hold at the moment.
    parser.add_argument("--flat-mb", type=float, help="4 headless, 8 desktop")
    args = parser.parse_args()
    if args.limit_mb is None:
        args.limit_mb = 96.0 if args.host == "headless" else 160.0
    if args.flat_mb is None:
        args.flat_mb = 4.0 if args.host == "headless" else 8.0
    args.command_line = ["tools/measure/memory_soak.py"] + sys.argv[1:]
    if args.host == "desktop" and not shutil.which("Xvfb"):
        print("desktop: needs Xvfb (Debian's xvfb package)", file=sys.stderr)
        return 77

    with tempfile.TemporaryDirectory() as store:
        if args.host == "headless":
            ok, rows = run_headless(args, store)
            x_name, x_unit = "hours", "virtual hours"
        else:
            ok, rows = run_desktop(args, store)
            for r in rows:
                r["scene_changes"] = r.pop("scenes_x")
            x_name, x_unit = "scene_changes", "scene changes"
    if len(rows) < 2:
        print("the program stopped", file=sys.stderr)
        return 2
    # A run cut short still shows its curve so far.
    code = report(args.host, rows, x_name, x_unit, args.out, args)
    if not ok:
        print("the program stopped before the end of the run", file=sys.stderr)
        return 2
    return code


if __name__ == "__main__":
    sys.exit(main())
