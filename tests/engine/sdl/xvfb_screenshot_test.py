#!/usr/bin/env python3
"""The desktop window under a virtual X display, compared with the headless picture.

Starts Xvfb with a screen exactly the window's size (so the window covers it), runs
`tarnwick --size 450x800 --seed 1` there, waits until the first screen has settled, takes a
screenshot and checks that it is not blank and that its colours match the headless
rasteriser's PNG of the same moment. The game's window carries the desktop entry's class and
the icon from its asset folder (xprop reads WM_CLASS and _NET_WM_ICON). Then it drives the window like a player: Escape opens the
exit prompt (the screen dims), a click on No closes it, hiding the window stops the game's
clock, and Escape with a click on Yes ends the program. The run uses the demo app on fixture
pictures made here; then the game's own splash screen is compared as well.

Needs Xvfb, ImageMagick (import, convert) and xdotool; installs them with apt-get when run as
root, otherwise exits with code 77 (CTest's skip) and says what is missing.

  xvfb_screenshot_test.py --tarnwick build/asan/program/tarnwick --work DIR [--assets DIR]
                          [--game-assets DIR]
                          [--app-args "--demo"] [--cpu-seconds 10] [--app-id ID]
"""

import argparse
import glob
import os
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, os.pardir, os.pardir, os.pardir, "tools", "linux"))
from xvfb import VirtualDisplay  # noqa: E402

SKIP = 77
WIDTH, HEIGHT = 450, 800
DESIGN_W, DESIGN_H = 768.0, 1024.0
# How long after the first scene appears the screenshot is taken (and the headless shot): the
# demo's entry animations are over by then.
SETTLE_SECONDS = 1.5
# Real and virtual time differ by a frame or two, and the GPU samples slightly differently
# from the software rasteriser: a small mean difference is expected, a wrong transform,
# colour or orientation gives a large one.
MAX_MEAN_ABS_DIFF = 12.0  # per channel, 0..255
MIN_HISTOGRAM_OVERLAP = 0.85
HIDDEN_SECONDS = 2.0
# The game's splash stands still for its two seconds; halfway is safely inside.
GAME_SPLASH_SECONDS = 1.0
# The exit prompt's No and Yes buttons, in design units (see engine/sdl/quit_prompt.cpp).
PROMPT_NO = (384.0 + 150.0, 512.0 - 100.0)
PROMPT_YES = (384.0 - 150.0, 512.0 - 100.0)

TOOLS = {"Xvfb": "xvfb", "import": "imagemagick", "convert": "imagemagick", "xdotool": "xdotool",
         "xprop": "x11-utils"}


def write_png(path, width, height, pixel_rows):
    """pixel_rows yields one bytes object of width * 4 RGBA bytes per row, top row first."""
    raw = b"".join(b"\x00" + bytes(row) for row in pixel_rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def shape_rows(width, height, colour_at):
    for y in range(height):
        row = bytearray(width * 4)
        for x in range(width):
            row[x * 4:x * 4 + 4] = bytes(colour_at(x, y))
        yield row


def rounded(width, height, radius, fill, border=None, border_width=0):
    """A rounded rectangle, transparent outside, optionally with a border; its top third is
    lighter so that a picture drawn upside down or mirrored differs from the right one."""
    def colour(x, y):
        cx = min(max(x, radius), width - 1 - radius)
        cy = min(max(y, radius), height - 1 - radius)
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        if d > radius:
            return (0, 0, 0, 0)
        if border and (d > radius - border_width or x < border_width or y < border_width or
                       x >= width - border_width or y >= height - border_width):
            return border + (255,)
        r, g, b = fill
        if y < height // 3:
            r, g, b = (min(255, r + 50), min(255, g + 50), min(255, b + 50))
        if x < width // 4:
            r, g, b = (r * 3 // 4, g * 3 // 4, b * 3 // 4)
        return (r, g, b, 255)
    return colour


def background_rows(width, height, top, bottom, disc_centre, disc_radius, disc_colour):
    """A vertical gradient with a disc and a band: plenty of structure in a few row spans."""
    cx, cy = disc_centre
    for y in range(height):
        t = y / (height - 1)
        colour = bytes(int(top[c] + (bottom[c] - top[c]) * t) for c in range(3)) + b"\xff"
        if height * 0.88 <= y < height * 0.95:
            colour = bytes((240, 210, 60, 255))
        row = bytearray(colour * width)
        dy = y - cy
        if abs(dy) < disc_radius:
            half = int((disc_radius ** 2 - dy ** 2) ** 0.5)
            x0, x1 = max(0, cx - half), min(width, cx + half)
            row[x0 * 4:x1 * 4] = bytes(disc_colour + (255,)) * (x1 - x0)
        yield row


PARTICLES = """<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>duration</key><real>0.3</real>
<key>maxParticles</key><integer>40</integer>
<key>particleLifespan</key><real>0.6</real>
<key>angle</key><real>90</real><key>angleVariance</key><real>180</real>
<key>speed</key><real>200</real><key>speedVariance</key><real>60</real>
<key>gravityy</key><real>-150</real>
<key>startParticleSize</key><real>24</real><key>finishParticleSize</key><real>6</real>
<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.9</real>
<key>startColorBlue</key><real>0.5</real><key>startColorAlpha</key><real>1</real>
<key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>0.8</real>
<key>finishColorBlue</key><real>0.3</real><key>finishColorAlpha</key><real>0</real>
<key>textureFileName</key><string>fixture_star.png</string>
</dict></plist>
"""


def write_fixture_assets(folder):
    """The pictures, font and particles the demo and the exit prompt name, made here so the
    test does not depend on the asset pipeline and every picture has an up and a down."""
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, "main_bg.png"), 768, 1024,
              background_rows(768, 1024, (40, 120, 220), (60, 180, 90), (180, 200), 120,
                              (220, 40, 40)))
    write_png(os.path.join(folder, "bg_1.png"), 768, 1024,
              background_rows(768, 1024, (250, 200, 120), (200, 90, 150), (560, 820), 90,
                              (60, 60, 200)))
    pictures = {
        "main_obj_1.png": (200, 160, rounded(200, 160, 40, (230, 130, 30), (90, 50, 20), 6)),
        "play_button.png": (240, 120, rounded(240, 120, 50, (40, 170, 60), (255, 255, 255), 8)),
        "quit_panel.png": (640, 460, rounded(640, 460, 60, (250, 235, 200), (120, 80, 40), 10)),
        "quit_yes.png": (200, 200, rounded(200, 200, 100, (60, 180, 70))),
        "quit_no.png": (200, 200, rounded(200, 200, 100, (210, 60, 50))),
        "fixture_star.png": (32, 32, rounded(32, 32, 16, (255, 255, 255))),
    }
    for name, (w, h, colour) in pictures.items():
        write_png(os.path.join(folder, name), w, h, shape_rows(w, h, colour))
    with open(os.path.join(folder, "white_star.plist"), "w") as f:
        f.write(PARTICLES)
    # Any bold TrueType font stands in for the game's; without one, labels draw their
    # fallback in both pictures alike.
    fonts = (["/usr/share/fonts/truetype/crosextra/Carlito-Bold.ttf",
              "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"] +
             sorted(glob.glob("/usr/share/fonts/truetype/*/*.ttf")))
    for font in fonts:
        if os.path.isfile(font):
            shutil.copyfile(font, os.path.join(folder, "calibrib.ttf"))
            break


def log(msg):
    print(msg, flush=True)


def ensure_tools():
    missing = sorted({pkg for tool, pkg in TOOLS.items() if shutil.which(tool) is None})
    if not missing:
        return True
    if os.geteuid() != 0:
        log("SKIP: missing %s and not root to install them (apt-get install %s)"
            % (", ".join(missing), " ".join(missing)))
        return False
    log("installing " + " ".join(missing))
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    cmd = ["apt-get", "install", "-y", "-q"] + missing
    if subprocess.call(cmd, env=env) != 0:
        subprocess.call(["apt-get", "update", "-q"], env=env)
        if subprocess.call(cmd, env=env) != 0:
            log("SKIP: could not install " + " ".join(missing))
            return False
    return all(shutil.which(t) for t in TOOLS)


def read_rgb(path, width, height, crop=False):
    """Raw RGB bytes; with crop, of the top left width x height (a smaller window)."""
    fit = ["-crop", "%dx%d+0+0" % (width, height), "+repage"] if crop else \
        ["-resize", "%dx%d!" % (width, height)]
    raw = subprocess.check_output(["convert", path] + fit +
                                  ["-alpha", "off", "-depth", "8", "rgb:-"])
    if len(raw) != width * height * 3:
        raise RuntimeError("%s: unexpected size" % path)
    return raw


def mean_abs_diff(a, b):
    sums = [0, 0, 0]
    for i in range(0, len(a), 3):
        for c in range(3):
            sums[c] += abs(a[i + c] - b[i + c])
    n = len(a) // 3
    return [s / n for s in sums]


def histogram_overlap(a, b, bins=16):
    """Share of pixels whose coarse colour (16 levels per channel) the two pictures have in
    common: 1.0 for the same colours in any arrangement."""
    def hist(data):
        h = {}
        step = 256 // bins
        for i in range(0, len(data), 3):
            key = (data[i] // step, data[i + 1] // step, data[i + 2] // step)
            h[key] = h.get(key, 0) + 1
        return h
    ha, hb = hist(a), hist(b)
    common = sum(min(v, hb.get(k, 0)) for k, v in ha.items())
    return common / (len(a) // 3)


def distinct_colours(data):
    return len({data[i:i + 3] for i in range(0, len(data), 3)})


def mean_brightness(data):
    return sum(data) / len(data)


def design_to_window(point, size=(WIDTH, HEIGHT)):
    x, y = point
    w, h = size
    return int(round(x * w / DESIGN_W)), int(round((DESIGN_H - y) * h / DESIGN_H))


class Window:
    """The tarnwick program in its window, its event log read line by line."""

    def __init__(self, args, display, work, app_args, assets):
        self.display = display
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        # X and GL libraries keep caches for the process's life; they are not our leaks.
        env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
        cmd = [args.tarnwick, "--size", "%dx%d" % (WIDTH, HEIGHT), "--seed", "1",
               "--store", os.path.join(work, "store-window"), "--log"] + app_args
        if assets:
            cmd += ["--assets", assets]
        log("running: " + " ".join(shlex.quote(c) for c in cmd))
        self.stderr_path = os.path.join(work, "window-stderr.txt")
        self.stderr = open(self.stderr_path, "w+")
        self.proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=self.stderr)

    def log_lines(self):
        self.stderr.flush()
        with open(self.stderr_path) as f:
            return f.read().splitlines()

    def wait_for(self, predicate, timeout, what):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                raise RuntimeError("tarnwick ended (%s) while waiting for %s:\n%s"
                                   % (self.proc.returncode, what, "\n".join(self.log_lines())))
            if predicate():
                return
            time.sleep(0.05)
        raise RuntimeError("timed out waiting for %s:\n%s" % (what, "\n".join(self.log_lines())))

    def log_times(self, kind):
        """Game times of the event log's lines of one kind."""
        times = []
        for line in self.log_lines():
            parts = line.split()
            if len(parts) >= 2 and parts[1] == kind:
                times.append(float(parts[0]))
        return times

    def first_scene(self, timeout=30):
        found = []

        def has_scene():
            for line in self.log_lines():
                parts = line.split()
                if len(parts) >= 3 and parts[1] == "scene":
                    found.append(parts[2])
                    # Game time 0 is now, give or take the 50 ms of this poll.
                    self.started = time.monotonic()
                    return True
            return False
        self.wait_for(has_scene, timeout, "the first scene")
        return found[0]

    def screenshot(self, path):
        subprocess.check_call(["import", "-display", self.display, "-window", "root", path])

    def press_back(self, timeout=10):
        """Escape, and wait until the game has asked for the exit prompt; returns the game
        time of that request. The prompt is on screen from the next frame."""
        calls = len(self.log_times("bridge"))
        self.key("Escape")
        self.wait_for(lambda: len(self.log_times("bridge")) > calls, timeout,
                      "the game to ask for the exit prompt")
        return self.log_times("bridge")[-1]

    def screen_until(self, predicate, path, size=(WIDTH, HEIGHT), timeout=5.0):
        """Screenshots until predicate(rgb) holds or the time is up; returns the last one."""
        deadline = time.monotonic() + timeout
        while True:
            self.screenshot(path)
            rgb = read_rgb(path, size[0], size[1], crop=size != (WIDTH, HEIGHT))
            if predicate(rgb) or time.monotonic() > deadline:
                return rgb
            time.sleep(0.1)

    def xdotool(self, *args):
        subprocess.check_call(["xdotool"] + list(args), env=dict(os.environ, DISPLAY=self.display))

    def key(self, name):
        self.xdotool("key", name)

    def click(self, point, size=(WIDTH, HEIGHT)):
        x, y = design_to_window(point, size)
        self.xdotool("mousemove", str(x), str(y))
        time.sleep(0.1)
        self.xdotool("mousedown", "1")
        time.sleep(0.1)
        self.xdotool("mouseup", "1")

    def title(self):
        out = subprocess.check_output(["xwininfo", "-display", self.display, "-root", "-tree"],
                                      text=True) if shutil.which("xwininfo") else ""
        return out

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        try:
            return self.proc.wait(timeout=15)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            return None


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks  # utime + stime


def headless_shot(args, work, app_args, assets, seconds, size=(WIDTH, HEIGHT), name="headless",
                  before_shot=""):
    script = os.path.join(work, name + ".script")
    shot = os.path.join(work, name + ".png")
    with open(script, "w") as f:
        f.write("wait %.3f\n%sshot %s\n" % (seconds, before_shot, shot))
    cmd = [args.tarnwick, "--headless", "--size", "%dx%d" % size, "--seed", "1",
           "--store", os.path.join(work, "store-headless"), "--script", script] + app_args
    if assets:
        cmd += ["--assets", assets]
    log("running: " + " ".join(shlex.quote(c) for c in cmd))
    subprocess.check_call(cmd, stdout=subprocess.DEVNULL)
    return shot


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24]) if head[:8] == b"\x89PNG\r\n\x1a\n" else None


def check_window_identity(window, app_id, assets, check):
    """What a dock reads to tie the window to its desktop entry: WM_CLASS names the entry's
    StartupWMClass, and _NET_WM_ICON holds the window_icon.png of the asset folder."""
    env = dict(os.environ, DISPLAY=window.display)
    ids = subprocess.check_output(["xdotool", "search", "--name", "Tarnwick"], env=env,
                                  text=True).split()
    props = subprocess.run(["xprop", "-id", ids[-1], "WM_CLASS", "_NET_WM_ICON"], env=env,
                           capture_output=True, text=True).stdout
    want_class = 'WM_CLASS(STRING) = "%s", "%s"' % (app_id, app_id)
    check(want_class in props, "the window's class is %s (%s)"
          % (app_id, props.splitlines()[0] if props else "no xprop output"))
    icon = png_size(os.path.join(assets, "window_icon.png"))
    want_icon = "Icon (%d x %d):" % icon if icon else "no window_icon.png in " + assets
    check(want_icon in props, "the window's _NET_WM_ICON is the %s icon" % want_icon)


def compare_game_splash(args, display, work, assets, check):
    """The game itself: its splash screen in the window against the headless picture of the
    same moment."""
    os.makedirs(work, exist_ok=True)
    window = Window(args, display, work, [], assets)
    try:
        scene = window.first_scene()
        # The program always opens on the game's splash; anything else is a fault, not a skip.
        check(scene == "SplaceScreen", "the game opens on its splash (first scene %s)" % scene)
        if scene != "SplaceScreen":
            return
        time.sleep(GAME_SPLASH_SECONDS)
        window_png = os.path.join(work, "splash.png")
        window.screenshot(window_png)
        win_rgb = read_rgb(window_png, WIDTH, HEIGHT)
        ref_rgb = read_rgb(headless_shot(args, work, [], assets, GAME_SPLASH_SECONDS),
                           WIDTH, HEIGHT)
        diff = mean_abs_diff(win_rgb, ref_rgb)
        check(distinct_colours(win_rgb) > 16 and max(diff) <= MAX_MEAN_ABS_DIFF,
              "the game's splash matches the headless picture (%s)"
              % ", ".join("%.2f" % d for d in diff))
        if args.app_id:
            check_window_identity(window, args.app_id, assets, check)
    finally:
        code = window.stop()
    # SDL turns the terminate signal into a quit request: the program ends on its own.
    check(code == 0, "the game's window ended cleanly on SIGTERM (exit code %s)" % code)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tarnwick", required=True)
    parser.add_argument("--work", default=None)
    parser.add_argument("--assets", default=None,
                        help="asset folder (default: fixture pictures made by this test)")
    parser.add_argument("--app-args", default="")
    parser.add_argument("--game-assets", default=None,
                        help="asset folder for the game's own splash check (default: the "
                             "fixtures)")
    parser.add_argument("--app-id", default=None,
                        help="the class the game's window must carry (the desktop entry's)")
    parser.add_argument("--cpu-seconds", type=float, default=0.0,
                        help="also report the window's CPU use over this many seconds")
    args = parser.parse_args()
    if not ensure_tools():
        return SKIP
    work = args.work or tempfile.mkdtemp(prefix="tarnwick-xvfb-")
    os.makedirs(work, exist_ok=True)
    app_args = shlex.split(args.app_args)
    if args.assets:
        assets = args.assets
    else:
        assets = os.path.join(work, "assets")
        write_fixture_assets(assets)
    failures = []

    def check(ok, what):
        log(("ok:   " if ok else "FAIL: ") + what)
        if not ok:
            failures.append(what)

    display = VirtualDisplay(WIDTH, HEIGHT)
    window = None
    try:
        window = Window(args, display.name, work, app_args, assets)
        scene = window.first_scene()
        log("first scene: " + scene)
        time.sleep(SETTLE_SECONDS)
        window_png = os.path.join(work, "window.png")
        window.screenshot(window_png)
        check("Tarnwick" in window.title() or not shutil.which("xwininfo"),
              'a window titled "Tarnwick" is on the display')

        shot = headless_shot(args, work, app_args, assets, SETTLE_SECONDS)
        win_rgb = read_rgb(window_png, WIDTH, HEIGHT)
        ref_rgb = read_rgb(shot, WIDTH, HEIGHT)
        colours = distinct_colours(win_rgb)
        check(colours > 16, "the window is not blank (%d distinct colours)" % colours)
        diff = mean_abs_diff(win_rgb, ref_rgb)
        check(max(diff) <= MAX_MEAN_ABS_DIFF,
              "mean absolute difference to the headless picture per channel %s <= %.1f"
              % (", ".join("%.2f" % d for d in diff), MAX_MEAN_ABS_DIFF))
        # The comparison must be able to fail: the same picture upside down is far off.
        row = WIDTH * 3
        flipped = b"".join(ref_rgb[y * row:(y + 1) * row] for y in reversed(range(HEIGHT)))
        flipped_diff = max(mean_abs_diff(win_rgb, flipped))
        check(flipped_diff > 2 * MAX_MEAN_ABS_DIFF,
              "an upside-down picture would be caught (difference %.2f)" % flipped_diff)
        overlap = histogram_overlap(win_rgb, ref_rgb)
        check(overlap >= MIN_HISTOGRAM_OVERLAP,
              "colour histograms overlap %.3f >= %.2f" % (overlap, MIN_HISTOGRAM_OVERLAP))

        if args.cpu_seconds > 0:
            before = cpu_seconds(window.proc.pid)
            t0 = time.monotonic()
            time.sleep(args.cpu_seconds)
            used = cpu_seconds(window.proc.pid) - before
            elapsed = time.monotonic() - t0
            log("cpu: %.2f s of CPU in %.1f s = %.1f %% of one core"
                % (used, elapsed, 100.0 * used / elapsed))

        # The Back key opens the exit prompt over the screen, which dims it. The corner lies
        # outside the panel: only the dimming changes it.
        corner_before = mean_brightness(win_rgb[:30])
        window.press_back()
        prompt_rgb = window.screen_until(
            lambda rgb: mean_brightness(rgb[:30]) < corner_before * 0.6,
            os.path.join(work, "prompt.png"))
        check(mean_brightness(prompt_rgb[:30]) < corner_before * 0.6 and
              max(mean_abs_diff(prompt_rgb, win_rgb)) > MAX_MEAN_ABS_DIFF,
              "Escape opened the exit prompt (corner brightness %.1f -> %.1f, screen %.1f -> "
              "%.1f)" % (corner_before, mean_brightness(prompt_rgb[:30]),
                         mean_brightness(win_rgb), mean_brightness(prompt_rgb)))
        # No closes it and the game carries on.
        window.click(PROMPT_NO)
        closed_rgb = window.screen_until(
            lambda rgb: max(mean_abs_diff(rgb, win_rgb)) <= MAX_MEAN_ABS_DIFF,
            os.path.join(work, "closed.png"))
        closed_diff = max(mean_abs_diff(closed_rgb, win_rgb))
        check(closed_diff <= MAX_MEAN_ABS_DIFF and window.proc.poll() is None,
              "No closed the prompt (difference to before %.2f)" % closed_diff)
        # Hidden (as when minimised) the game is in the background and its clock stands
        # still; shown again it carries on from where it was.
        window.xdotool("search", "--name", "Tarnwick", "windowunmap", "--sync")
        time.sleep(HIDDEN_SECONDS)
        # Without a window manager nobody gives the mapped window the keyboard back.
        window.xdotool("search", "--name", "Tarnwick", "windowmap", "--sync", "windowfocus",
                       "--sync")
        game_time = window.press_back()
        real_time = time.monotonic() - window.started
        check(game_time < real_time - HIDDEN_SECONDS * 0.75,
              "the clock stood still while hidden (game %.2f s, real %.2f s, hidden %.1f s)"
              % (game_time, real_time, HIDDEN_SECONDS))
        # A smaller window still shows the whole canvas stretched over it (exact fit) and
        # touches still land where they are drawn: No must be hit where the smaller window
        # shows it, or the prompt stays in the picture.
        small = (300, 400)
        window.xdotool("search", "--name", "Tarnwick", "windowsize", "--sync", str(small[0]),
                       str(small[1]))
        time.sleep(0.3)  # the resize reaches the program as an event of its own
        window.click(PROMPT_NO, small)
        small_ref = read_rgb(headless_shot(args, work, app_args, assets, SETTLE_SECONDS, small,
                                           "headless-small"), small[0], small[1])
        small_rgb = window.screen_until(
            lambda rgb: max(mean_abs_diff(rgb, small_ref)) <= MAX_MEAN_ABS_DIFF,
            os.path.join(work, "small.png"), small)
        small_diff = mean_abs_diff(small_rgb, small_ref)
        check(max(small_diff) <= MAX_MEAN_ABS_DIFF,
              "resized to %dx%d it matches the headless picture of that size (%s)"
              % (small + (", ".join("%.2f" % d for d in small_diff),)))
        # Yes ends the program on its own, with success.
        window.press_back()
        window.click(PROMPT_YES, small)
        try:
            code = window.proc.wait(timeout=15)
        except subprocess.TimeoutExpired:
            code = None
        check(code == 0, "Yes ended the program (exit code %s)" % code)
        window.stop()
        window = None
        game_assets = args.game_assets if args.game_assets and os.path.isdir(
            args.game_assets) else assets
        compare_game_splash(args, display.name, os.path.join(work, "game"), game_assets, check)
    except (RuntimeError, subprocess.CalledProcessError) as e:
        failures.append(str(e))
        log("FAIL: " + str(e))
    finally:
        if window is not None:
            window.stop()
        display.close()
    if failures:
        log("screenshots and logs are in " + work)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
