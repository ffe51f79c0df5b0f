#!/usr/bin/env python3
"""The window redrawing only what changed shows the same pixels as one that redraws every
frame whole: both play the same script under a virtual X display, and at chosen moments (the
menu's entry and its idle animations, the picker after the fade, a board, mid-drag with the
line following the finger, after the drop, Back) the screen is read back from the X server and
compared byte for byte. Once with SDL's software renderer (what the game picks on a CPU-drawn
GL), once with its GL renderer (SDL_RENDER_DRIVER=opengl).

Needs Xvfb and ImageMagick (import); exits with code 77 (CTest's skip) without them.

  xvfb_partial_redraw_test.py --tarnwick PROGRAM --assets DIR --work DIR
"""
import argparse
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, os.pardir, os.pardir, os.pardir, "tools", "linux"))
from xvfb import VirtualDisplay  # noqa: E402

SKIP = 77
WIDTH, HEIGHT = 450, 800
# Each chunk is played, then the screen is read back.
MOMENTS = [
    ("menu entering", "wait 2.6"),
    ("menu idle", "wait 4"),
    ("picker", "tap 225 400\nwait 2.4"),
    ("board", "tap 117 241\nwait 3.5"),
    ("mid-drag", "down 94 266\nmove 150 280\nwait 0.1\nmove 230 320\nwait 0.1"),
    ("dropped", "up 230 320\nwait 1"),
    ("back", "key back\nwait 0.6"),
]


def screens(args, renderer, full_redraw):
    display = VirtualDisplay(WIDTH, HEIGHT)
    store = os.path.join(args.work, "store-%s-%s" % (renderer, full_redraw))
    shutil.rmtree(store, ignore_errors=True)
    env = dict(os.environ, DISPLAY=display.name, SDL_AUDIODRIVER="dummy",
               ASAN_OPTIONS="detect_leaks=0")
    env.pop("SDL_VIDEODRIVER", None)
    if renderer == "gl":
        env["SDL_RENDER_DRIVER"] = "opengl"
    cmd = [args.tarnwick, "--size", "%dx%d" % (WIDTH, HEIGHT), "--seed", "1", "--store", store,
           "--assets", args.assets, "--script", "-"] + (["--full-redraw"] if full_redraw else [])
    proc = subprocess.Popen(cmd, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)
    pictures = []
    try:
        for name, chunk in MOMENTS:
            proc.stdin.write(chunk + "\ndump -\n")
            proc.stdin.flush()
            # The dump comes after the chunk's last frame was presented.
            if not proc.stdout.readline():
                sys.exit("%s: the program ended before \"%s\"" % (renderer, name))
            shot = subprocess.run(["import", "-display", display.name, "-window", "root",
                                   "-depth", "8", "rgb:-"], capture_output=True, timeout=60)
            if shot.returncode != 0 or len(shot.stdout) != WIDTH * HEIGHT * 3:
                sys.exit("could not read the screen back: %s" % shot.stderr.decode()[:200])
            pictures.append((name, shot.stdout))
        proc.stdin.close()
        proc.wait(timeout=60)
    finally:
        if proc.poll() is None:
            proc.kill()
        display.close()
    return pictures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tarnwick", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    for tool in ("Xvfb", "import"):
        if shutil.which(tool) is None:
            print("skipped: %s is missing" % tool)
            return SKIP
    os.makedirs(args.work, exist_ok=True)
    failed = False
    for renderer in ("software", "gl"):
        partial = screens(args, renderer, False)
        full = screens(args, renderer, True)
        previous = None
        for (name, got), (_, want) in zip(partial, full):
            if got != want:
                differing = sum(1 for i in range(0, len(got), 3) if got[i:i + 3] != want[i:i + 3])
                print("%s, %s: %d pixels differ from the full redraw" % (renderer, name,
                                                                         differing))
                failed = True
            if got == previous:
                # Each moment shows something new: a blank or frozen window would pass above.
                print("%s, %s: the screen did not change since the last moment" %
                      (renderer, name))
                failed = True
            previous = got
        if not failed:
            print("%s: %d moments, the same pixels as full redraws" % (renderer, len(partial)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
