#!/usr/bin/env python3
"""What the desktop window costs while a child looks at it: CPU share of one core and frames
shown per second, over a stretch of real time, under a virtual X display.

Moments: the idle main menu, an idle board of each game (opened through the picker by
clicks, as a child would), and a drag on the first game's board (the mouse held down and moved
every frame). Renderers: SDL's software renderer (what the game picks on a CPU-drawn GL) and
SDL's GL renderer on Mesa's software rasteriser (SDL_RENDER_DRIVER=opengl). Each program given
with --program NAME=PATH is measured the same way, one after the other, so today's build can
stand beside the new one.

    python3 tools/measure/idle_cpu.py --program new=build/tarnwick \\
        --program today=build/today/rel/tarnwick --assets build/assets [--seconds 20]

CPU share is (user + system time) of the program's process from /proc over the stretch, as a
percentage of one core; frames shown are counted by an LD_PRELOAD shim (present_counter.c,
compiled here) over SDL_RenderPresent and SDL_UpdateWindowSurfaceRects. Writes a Markdown
table to standard output and OUT/idle_cpu.csv (OUT is build/bench by default). Exit code 77
when Xvfb or xdotool is missing.
"""
import argparse
import csv
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, os.pardir, "linux"))
from xvfb import VirtualDisplay  # noqa: E402

SKIP = 77
WIDTH, HEIGHT = 450, 800
# Window pixels of the 450 x 800 window (from `dump -` of the headless game at that size).
PLAY = (225, 400)
NEXT_PAGE = (412, 627)
ICONS = [(117, 241), (333, 241), (117, 467), (333, 467)]
# Match the Spelling's first word on the left and the space between the columns.
DRAG_FROM = (94, 266)
MENU_SETTLE = 7.0  # the splash, then the menu's entry animations
BOARD_SETTLE = 6.0  # the fade, the instruction, the hand's first move
RENDERERS = {"software": {}, "gl": {"SDL_RENDER_DRIVER": "opengl"}}


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def presents(path):
    try:
        with open(path) as f:
            return int(f.read().strip() or 0)
    except (OSError, ValueError):
        return 0


def xdo(display, *args):
    subprocess.run(["xdotool"] + [str(a) for a in args], env=dict(os.environ, DISPLAY=display),
                   check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def click(display, point):
    xdo(display, "mousemove", point[0], point[1], "click", 1)


def open_game(display, game):
    click(display, PLAY)
    time.sleep(3.0)
    if game >= len(ICONS):
        click(display, NEXT_PAGE)
        time.sleep(2.0)
        game -= len(ICONS)
    click(display, ICONS[game])


def dragging(display, stop):
    """Holds the mouse down on the first word and circles it around until `stop` is set."""
    xdo(display, "mousemove", DRAG_FROM[0], DRAG_FROM[1], "mousedown", 1)
    step = 0
    while not stop.is_set():
        x = DRAG_FROM[0] + 56 + (step % 120)
        y = DRAG_FROM[1] + (step % 40)
        xdo(display, "mousemove", x, y)
        step += 1
        time.sleep(1.0 / 60)
    xdo(display, "mouseup", 1)


def measure(program, assets, shim, renderer, moment, seconds, work):
    display = VirtualDisplay(WIDTH, HEIGHT)
    store = tempfile.mkdtemp(prefix="store-", dir=work)
    count_file = os.path.join(work, "presents.txt")
    env = dict(os.environ, DISPLAY=display.name, SDL_AUDIODRIVER="dummy",
               LD_PRELOAD=shim, TW_PRESENT_COUNT_FILE=count_file)
    env.update(RENDERERS[renderer])
    proc = subprocess.Popen([program, "--assets", assets, "--store", store, "--seed", "1",
                             "--size", "%dx%d" % (WIDTH, HEIGHT)], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    stop = threading.Event()
    drag = None
    try:
        time.sleep(MENU_SETTLE)
        if moment.startswith("board"):
            open_game(display.name, int(moment[5:]))
            time.sleep(BOARD_SETTLE)
        elif moment == "drag":
            open_game(display.name, 0)
            time.sleep(BOARD_SETTLE)
            drag = threading.Thread(target=dragging, args=(display.name, stop))
            drag.start()
            time.sleep(1.0)
        cpu0, shown0, t0 = cpu_seconds(proc.pid), presents(count_file), time.monotonic()
        time.sleep(seconds)
        cpu1, shown1, t1 = cpu_seconds(proc.pid), presents(count_file), time.monotonic()
    finally:
        stop.set()
        if drag:
            drag.join()
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
        display.close()
        shutil.rmtree(store, ignore_errors=True)
    return 100.0 * (cpu1 - cpu0) / (t1 - t0), (shown1 - shown0) / (t1 - t0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", action="append", required=True, help="NAME=PATH")
    parser.add_argument("--assets", required=True)
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--games", type=int, default=7)
    parser.add_argument("--renderer", action="append", choices=sorted(RENDERERS))
    parser.add_argument("--moment", action="append", help="menu, board0..board6, drag")
    parser.add_argument("--out", default="build/bench")
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "cc"):
        if shutil.which(tool) is None:
            print("idle_cpu: %s is missing" % tool, file=sys.stderr)
            return SKIP
    os.makedirs(args.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="idle-cpu-", dir=args.out)
    shim = os.path.join(work, "present_counter.so")
    subprocess.run(["cc", "-shared", "-fPIC", "-O2", "-o", shim,
                    os.path.join(HERE, "present_counter.c"), "-ldl"], check=True)
    programs = [p.split("=", 1) for p in args.program]
    moments = args.moment or (["menu"] + ["board%d" % g for g in range(args.games)] + ["drag"])
    renderers = args.renderer or ["software", "gl"]
    rows = []
    for renderer in renderers:
        for moment in moments:
            row = {"renderer": renderer, "moment": moment}
            for name, path in programs:
                cpu, fps = measure(os.path.abspath(path), os.path.abspath(args.assets), shim,
                                   renderer, moment, args.seconds, work)
                row[name + " cpu %"] = "%.1f" % cpu
                row[name + " frames/s"] = "%.1f" % fps
                print("%-8s %-7s %-6s %5.1f %% of a core, %5.1f frames/s" %
                      (renderer, moment, name, cpu, fps), file=sys.stderr, flush=True)
            rows.append(row)
    shutil.rmtree(work, ignore_errors=True)
    keys = list(rows[0].keys())
    with open(os.path.join(args.out, "idle_cpu.csv"), "w", newline="") as f:
        writer = csv.DictWriter(f, fieldnames=keys)
        writer.writeheader()
        writer.writerows(rows)
    print("| " + " | ".join(keys) + " |")
    print("|" + "---|" * len(keys))
    for row in rows:
        print("| " + " | ".join(row[k] for k in keys) + " |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
