#!/usr/bin/env python3
"""Resident memory of the real game over hours of monkey play, headless, at 768 x 1024.

Runs `tarnwick --headless` with its script read from standard input and plays like a child who
does not read: most taps and drags aim at pictures and labels of the running scene (found with
`dump -`), some land anywhere, now and then the Back key. Every virtual ten minutes it reads the
program's VmRSS from /proc and at the end prints one row per virtual hour.

    python3 tools/measure/memory_soak.py --tarnwick build/tarnwick --assets build/assets \
        [--hours 8] [--seed 1]

Exit code 1 when the last hour's resident memory is above --limit-mb (96 by default) or grew
by more than --flat-mb (8) after the first hour.
"""
import argparse
import json
import os
import random
import subprocess
import sys
import tempfile

FPS = 60


def rss_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def targets(node, out):
    """Boxes (window pixels) of visible pictures and labels worth touching."""
    if not node or not node.get("visible", True):
        return
    x, y, w, h = node.get("box", [0, 0, 0, 0])
    if (node.get("texture") or node.get("text")) and 8 < w < 700 and 8 < h < 900:
        if -10 < x < 768 and -10 < y < 1024:
            out.append((x + w / 2.0, y + h / 2.0))
    for child in node.get("children", []):
        targets(child, out)


class Game:
    def __init__(self, args, store):
        cmd = [args.tarnwick, "--headless", "--assets", args.assets, "--store", store,
               "--seed", str(args.seed), "--size", "768x1024", "--script", "-"]
        self.proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.frames = 0

    def send(self, line, frames=0):
        self.proc.stdin.write(line + "\n")
        self.frames += frames

    def dump(self):
        self.send("dump -")
        self.proc.stdin.flush()
        line = self.proc.stdout.readline()
        return json.loads(line) if line else None

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=120)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tarnwick", default="build/tarnwick")
    parser.add_argument("--assets", default="build/assets")
    parser.add_argument("--hours", type=float, default=8.0)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--limit-mb", type=float, default=96.0)
    parser.add_argument("--flat-mb", type=float, default=8.0)
    args = parser.parse_args()

    dice = random.Random(args.seed)
    samples = []  # (virtual hours, MB)
    with tempfile.TemporaryDirectory() as store:
        game = Game(args, store)
        game.dump()
        samples.append((0.0, rss_mb(game.proc.pid)))
        screens = set()
        end = int(args.hours * 3600 * FPS)
        next_sample = 600 * FPS
        spots = []
        actions = 0
        while game.frames < end:
            if actions % 8 == 0:
                doc = game.dump()
                if doc is None:
                    print("the program stopped", file=sys.stderr)
                    return 2
                spots = []
                targets(doc.get("root"), spots)
                for child in (doc.get("root") or {}).get("children", []):
                    screens.add(child.get("class", ""))
            actions += 1
            roll = dice.random()
            if spots and roll < 0.55:
                x, y = dice.choice(spots)
                game.send("tap %d %d" % (x, y), 1)
            elif len(spots) > 1 and roll < 0.85:
                (x1, y1), (x2, y2) = dice.sample(spots, 2)
                game.send("drag %d %d %d %d 0.3" % (x1, y1, x2, y2), 18)
            elif roll < 0.97:
                game.send("tap %d %d" % (dice.randrange(768), dice.randrange(1024)), 1)
            else:
                game.send("key back")
            wait = dice.randint(10, 90)
            game.send("wait %.4f" % (wait / float(FPS)), wait)
            if game.frames >= next_sample:
                game.dump()  # the program has caught up with the script
                samples.append((game.frames / (3600.0 * FPS), rss_mb(game.proc.pid)))
                next_sample += 600 * FPS
        game.dump()
        samples.append((game.frames / (3600.0 * FPS), rss_mb(game.proc.pid)))
        game.close()

    print("screens seen: %s" % ", ".join(sorted(s for s in screens if s)))
    print("virtual hours  resident MB")
    for hours, mb in samples:
        if abs(hours - round(hours)) < 0.01 or hours == samples[-1][0]:
            print("%13.1f  %11.1f" % (hours, mb))
    peak = max(mb for _, mb in samples)
    after_first = [mb for h, mb in samples if h >= 1.0]
    growth = (max(after_first) - after_first[0]) if after_first else 0.0
    print("peak %.1f MB, growth after the first hour %.1f MB" % (peak, growth))
    return 0 if samples[-1][1] <= args.limit_mb and growth <= args.flat_mb else 1


if __name__ == "__main__":
    sys.exit(main())
