#!/usr/bin/env python3
"""Recorded play-throughs: the same seeds and scripts played by two builds of the program, and
what each recorded compared.

Each play-through runs `tarnwick --headless --seed N --log --script -` from a fresh store and
records everything it shows: the node dumps the script asks for (stdout), the event log with
every scene, sound and store write (stderr) and the store it leaves. Two builds that draw and
play alike record the same bytes.

  tools/replay/playthroughs.py --base e51b8de            # that commit against this tree
  tools/replay/playthroughs.py --base-binary A --head-binary B
  tools/replay/playthroughs.py --head-binary B --record DIR   # only record, into DIR
  tools/replay/playthroughs.py --head-binary B --self-check   # twice alike, every screen

A base commit is built in a temporary worktree (release, the program alone) and removed
afterwards; both builds play with the same asset folder (--assets, default build/assets), so
only the code differs. The exit status is 0 when every play-through matches.
"""
import argparse
import difflib
import hashlib
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WIDTH, HEIGHT = 768, 1024


def run(binary, assets, seed, script, store_dir):
    """Plays `script` (text) and returns (stdout, stderr, store) as text."""
    os.makedirs(store_dir, exist_ok=True)
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
    done = subprocess.run(
        [binary, "--headless", "--assets", assets, "--store", store_dir, "--seed", str(seed),
         "--size", "%dx%d" % (WIDTH, HEIGHT), "--log", "--script", "-"],
        input=script, capture_output=True, text=True, env=env, timeout=600)
    store_file = os.path.join(store_dir, "store.json")
    store = open(store_file).read() if os.path.exists(store_file) else ""
    return done.stdout, done.stderr + "exit %d\n" % done.returncode, store


# --- the play-throughs ---

def monkey(seed, events):
    """A child let loose: taps, drags and now and then the Back key, at random, with a dump of
    the scene after every tenth event. Random taps reach the picker, both its pages and every
    game, and play on inside them."""
    rnd = random.Random(seed)
    lines = ["wait 3", "dump -"]
    for i in range(events):
        r = rnd.random()
        x, y = rnd.randrange(WIDTH), rnd.randrange(HEIGHT)
        if r < 0.6:
            lines.append("tap %d %d" % (x, y))
        elif r < 0.95:
            lines.append("drag %d %d %d %d %.2f" % (x, y, rnd.randrange(WIDTH),
                                                  rnd.randrange(HEIGHT), rnd.uniform(0.1, 0.6)))
        else:
            lines.append("key back")
        lines.append("wait %.2f" % rnd.uniform(0.2, 2.5))
        if i % 10 == 9:
            lines.append("dump -")
    lines.append("dump -")
    return "\n".join(lines) + "\n"


class Driver:
    """Writes a script step by step, finding what to tap in the build's own dumps: the script so
    far is played with a dump at its end and the node's box centre is tapped. The finished
    script is then fixed text, played alike by every build compared."""

    def __init__(self, binary, assets, seed, tmp):
        self.binary, self.assets, self.seed, self.tmp = binary, assets, seed, tmp
        self.lines = []

    def add(self, *lines):
        self.lines += lines

    def nodes(self):
        script = "\n".join(self.lines) + "\ndump -\n"
        out, _, _ = run(self.binary, self.assets, self.seed, script, os.path.join(self.tmp, "d"))
        shutil.rmtree(os.path.join(self.tmp, "d"), ignore_errors=True)
        last = [line for line in out.splitlines() if line.startswith("{")][-1]
        found = []

        def walk(node):
            if not node.get("visible", True):
                return
            found.append(node)
            for child in node.get("children", []):
                walk(child)

        walk(json.loads(last)["root"])
        return found

    def find(self, texture=None, text=None, nth=0):
        hits = [n for n in self.nodes() if (texture is None or n["texture"] == texture) and
                (text is None or n["text"] == text)]
        return hits[nth] if len(hits) > nth else None

    def tap(self, texture=None, text=None, nth=0, wait=1.0):
        node = self.find(texture, text, nth)
        if node is None:
            self.add("# no %s %s to tap" % (texture, text))
            return None
        x, y, w, h = node["box"]
        self.add("tap %d %d" % (round(x + w / 2), round(y + h / 2)), "wait %g" % wait)
        return node

    def script(self):
        return "\n".join(self.lines) + "\n"


NUMBER_WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]


def pass_gate(d):
    """Taps the numbers the gate asks for, in order."""
    words = next((n["text"] for n in d.nodes() if n["kind"] == "Label" and ", " in n["text"]), "")
    for word in words.split(", "):
        if word in NUMBER_WORDS:
            d.tap("", str(NUMBER_WORDS.index(word)), wait=0.3)


def corner(binary, assets, seed, tmp):
    """The padlock, the gate passed, then every page of the grown-ups' corner: a start-over
    declined and one confirmed, each setting switched off and on, the about pages stepped
    through, and back to the menu by the back button."""
    d = Driver(binary, assets, seed, tmp)
    d.add("wait 4")
    d.tap("grown_ups_button.png", wait=1.5)
    d.add("dump -")
    pass_gate(d)
    d.add("wait 1.5", "dump -")
    d.tap("", "Start over", nth=4, wait=0.5)
    d.add("dump -")
    d.tap("", "No", wait=0.5)
    d.tap("", "Start over", nth=0, wait=0.5)
    d.tap("", "Yes", wait=0.5)
    d.add("dump -")
    d.tap("", "Settings", wait=0.5)
    d.add("dump -")
    for row in range(3):
        switch = [n for n in d.nodes() if n["text"] in ("On", "Off")]
        if len(switch) > row:
            x, y, w, h = switch[row]["box"]
            d.add("tap %d %d" % (round(x + w / 2), round(y + h / 2)), "wait 0.3",
                  "tap %d %d" % (round(x + w / 2), round(y + h / 2)), "wait 0.3")
    d.add("dump -")
    d.tap("", "About", wait=0.5)
    d.add("dump -")
    for _ in range(12):
        node = d.find("next_btn.png")
        if node is None or node["opacity"] != 255:
            break
        d.tap("next_btn.png", wait=0.3)
        d.add("dump -")
    d.tap("", "Progress", wait=0.5)
    d.tap("back.png", wait=2)
    d.add("dump -")
    return d.script()


def open_game(d, game):
    """From the main menu to game `game` by its picker icon (the second page for 4 to 6)."""
    d.tap("play_button.png", wait=2)
    if game >= 4:
        d.tap("next_btn.png", wait=1.5)
    d.tap("lel_%d.png" % (game + 1), wait=3.5)


def every_game(binary, assets, seed, tmp):
    """Each game opened from its picker icon, played at random for a while (taps on its items,
    lines drawn between them, its title and sound button), then Back to the picker and the
    menu."""
    d = Driver(binary, assets, seed, tmp)
    rnd = random.Random(seed)
    d.add("wait 4")
    for game in range(7):
        open_game(d, game)
        d.add("dump -")
        items = [n for n in d.nodes() if n["kind"] in ("Sprite", "Label") and
                 0 < n["box"][0] < WIDTH and 0 < n["box"][1] < HEIGHT and n["box"][2] < WIDTH]
        for _ in range(14):
            a, b = rnd.choice(items)["box"], rnd.choice(items)["box"]
            ax, ay = round(a[0] + a[2] / 2), round(a[1] + a[3] / 2)
            if rnd.random() < 0.5:
                d.add("tap %d %d" % (ax, ay), "wait %.2f" % rnd.uniform(0.3, 1.5))
            else:
                d.add("drag %d %d %d %d 0.3" % (ax, ay, round(b[0] + b[2] / 2),
                                                round(b[1] + b[3] / 2)), "wait 1.2")
        d.add("dump -", "key back", "wait 1.5", "dump -", "key back", "wait 2")
    return d.script()


def centre(node):
    x, y, w, h = node["box"]
    return round(x + w / 2), round(y + h / 2)


def maths_to_level_complete(binary, assets, seed, tmp):
    """Maths from the picker, every sum joined to its result for five levels, with the
    level-complete layer after the third and its continue button back into the game."""
    d = Driver(binary, assets, seed, tmp)
    d.add("wait 4")
    open_game(d, 6)
    for _ in range(5):
        d.add("wait 1", "dump -")
        labels = [n for n in d.nodes() if n["kind"] == "Label"]
        results = {n["text"]: n for n in labels if n["text"].isdigit()}
        for sum_label in [n for n in labels if " + " in n["text"]]:
            a, b = sum_label["text"].split(" + ")
            result = results.get(str(int(a) + int(b)))
            if result is not None:
                d.add("drag %d %d %d %d 0.3" % (centre(sum_label) + centre(result)), "wait 2")
        d.add("wait 4", "dump -")
        if d.find("com_btn_01.png") is not None:
            d.tap("com_btn_01.png", wait=3)
    return d.script()


def playthroughs(binary, assets, tmp):
    """(name, seed, script) of every play-through; the corner's reads its gate from `binary`."""
    spelling = open(os.path.join(ROOT, "tools", "audio", "match_the_spelling_level.txt")).read()
    items = [("match_the_spelling_level", 1, spelling.replace("wait 4", "dump -\nwait 4"))]
    items.append(("every_game", 3, every_game(binary, assets, 3, tmp)))
    items.append(("maths_to_level_complete", 2, maths_to_level_complete(binary, assets, 2, tmp)))
    items.append(("corner", 1, corner(binary, assets, 1, tmp)))
    for seed in (1, 2, 3, 4):
        items.append(("monkey_%d" % seed, seed, monkey(seed, 300)))
    return items


def record(binary, assets, items, out_dir, tmp):
    os.makedirs(out_dir, exist_ok=True)
    digests = {}
    for name, seed, script in items:
        store_dir = tempfile.mkdtemp(prefix=name + "-", dir=tmp)  # a first launch every time
        out, err, store = run(binary, assets, seed, script, store_dir)
        # Dumps compared by content, not by the order a build writes their keys in.
        out = "".join((json.dumps(json.loads(line), sort_keys=True, separators=(",", ":"))
                       if line.startswith("{") else line) + "\n" for line in out.splitlines())
        text = "--- dumps\n" + out + "--- log\n" + err + "--- store\n" + store + "\n"
        with open(os.path.join(out_dir, name + ".txt"), "w") as f:
            f.write(text)
        with open(os.path.join(out_dir, name + ".script"), "w") as f:
            f.write(script)
        digests[name] = hashlib.sha256(text.encode()).hexdigest()
        scenes = sorted({line.split()[2] for line in err.splitlines()
                         if len(line.split()) > 2 and line.split()[1] == "scene"})
        print("%-26s %s  %d dumps, scenes %s" % (name, digests[name][:16], out.count('"root"'),
                                                ", ".join(scenes)))
    return digests


def first_difference(old, new, path="root"):
    """The path of the first node (depth first) where two dumps differ, and what differs."""
    if old.get("kind") != new.get("kind") or old.get("class") != new.get("class"):
        return "%s: %s %s -> %s %s" % (path, old.get("kind"), old.get("class"), new.get("kind"),
                                       new.get("class"))
    fields = [k for k in old if k != "children" and old.get(k) != new.get(k)]
    label = "%s(%s%s)" % (path, old.get("kind"), " " + (old.get("texture") or old.get("class")
                                                       or old.get("text") or ""))
    if fields:
        return "%s: %s" % (label, ", ".join("%s %s -> %s" % (k, old.get(k), new.get(k))
                                           for k in fields))
    a, b = old.get("children", []), new.get("children", [])
    for i, (x, y) in enumerate(zip(a, b)):
        found = first_difference(x, y, "%s/%d" % (path, i))
        if found:
            return found
    if len(a) != len(b):
        extra = (b if len(b) > len(a) else a)[min(len(a), len(b)):]
        return "%s: %d -> %d children (%s)" % (label, len(a), len(b), ", ".join(
            "%s %s" % (n.get("kind"), n.get("class") or n.get("texture")) for n in extra))
    return None


def explain(old_text, new_text):
    """What differs between two recordings: the first difference of each dump that differs,
    the log lines by event kind, and the store."""
    def parts(text):
        dumps, rest = text.split("--- log\n")
        log, store = rest.split("--- store\n")
        return ([json.loads(line) for line in dumps.splitlines() if line.startswith("{")],
                log.splitlines(), store)

    (od, ol, os_), (nd, nl, ns) = parts(old_text), parts(new_text)
    out = []
    differing = [i for i, (x, y) in enumerate(zip(od, nd)) if x != y]
    out.append("dumps: %d of %d alike%s" % (min(len(od), len(nd)) - len(differing), len(od),
                                            "" if len(od) == len(nd) else
                                            " (%d -> %d dumps)" % (len(od), len(nd))))
    for i in differing[:6]:
        where = first_difference(od[i]["root"], nd[i]["root"]) or "time %s -> %s" % (
            od[i].get("time"), nd[i].get("time"))
        out.append("  dump %d (t=%s): %s" % (i, od[i].get("time"), where))
    kinds = {}
    for tag, lines in (("-", ol), ("+", nl)):
        other = set(nl if tag == "-" else ol)
        for line in lines:
            if line not in other:
                words = line.split()
                kind = words[1] if len(words) > 1 else line
                kinds.setdefault(kind, {"-": 0, "+": 0})[tag] += 1
    if kinds:
        out.append("log lines only in one build, by kind: " + ", ".join(
            "%s -%d +%d" % (k, v["-"], v["+"]) for k, v in sorted(kinds.items())))
        shown = 0
        for line in difflib.unified_diff(ol, nl, n=0, lineterm=""):
            if line[:1] in "+-" and not line.startswith(("+++", "---")) and shown < 8:
                out.append("  " + line)
                shown += 1
    out.append("store: " + ("alike" if os_ == ns else "differs"))
    return out


# What the play-throughs must reach between them: every screen and every game.
SCREENS = ["SplaceScreen", "MainScreen", "LevelScene", "GrownUpsCorner", "MatchTheSpelling",
           "FillTheBlank", "MatchTheShape", "FindTheName", "ABC", "MemoryView", "Maths"]
LAYERS = ["ParentalGate", "LevelComplete"]


def self_check(binary, assets, items, tmp):
    """The same build twice gives the same bytes, and the set reaches every screen: a
    comparison of two builds then means something."""
    first = record(binary, assets, items, os.path.join(tmp, "first"), tmp)
    second = record(binary, assets, items, os.path.join(tmp, "second"), tmp)
    faults = ["%s: two runs differ" % n for n in first if first[n] != second[n]]
    texts = "".join(open(os.path.join(tmp, "first", n + ".txt")).read() for n in first)
    faults += ["no play-through reaches %s" % s for s in SCREENS if " scene %s\n" % s not in texts]
    faults += ["no dump shows %s" % c for c in LAYERS if '"class":"%s"' % c not in texts]
    for fault in faults:
        print(fault)
    return 1 if faults else 0


def build_base(rev, tmp):
    tree = os.path.join(tmp, "base")
    subprocess.run(["git", "-C", ROOT, "worktree", "add", "--detach", tree, rev], check=True,
                   capture_output=True)
    build = os.path.join(tree, "build-replay")
    subprocess.run(["cmake", "-S", tree, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                    "-DTW_TESTS=OFF", "-DTW_BENCH=OFF"], check=True, capture_output=True)
    subprocess.run(["cmake", "--build", build, "-j3", "--target", "tarnwick"], check=True,
                   capture_output=True)
    found = [os.path.join(d, "tarnwick") for d in (os.path.join(tree, "build"), build)]
    return tree, next(p for p in found if os.path.isfile(p))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--base", help="a git revision to build and compare against")
    ap.add_argument("--base-binary", help="an already built program to compare against")
    ap.add_argument("--head-binary", default=os.path.join(ROOT, "build", "tarnwick"))
    ap.add_argument("--assets", default=os.path.join(ROOT, "build", "assets"))
    ap.add_argument("--record", help="only record the head build's play-throughs into DIR")
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "playthroughs"))
    ap.add_argument("--self-check", action="store_true",
                    help="record the head build twice: both alike, and every screen reached")
    args = ap.parse_args()
    tmp = tempfile.mkdtemp(prefix="tw-replay-")
    tree = None
    try:
        items = playthroughs(args.head_binary, args.assets, tmp)
        if args.record:
            record(args.head_binary, args.assets, items, args.record, tmp)
            return 0
        if args.self_check:
            return self_check(args.head_binary, args.assets, items, tmp)
        base = args.base_binary
        if base is None:
            if args.base is None:
                ap.error("give --base REV, --base-binary FILE or --record DIR")
            tree, base = build_base(args.base, tmp)
        print("base:")
        a = record(base, args.assets, items, os.path.join(args.out, "base"), tmp)
        print("head:")
        b = record(args.head_binary, args.assets, items, os.path.join(args.out, "head"), tmp)
        differ = [name for name in a if a[name] != b[name]]
        for name in differ:
            print("\n" + name + ":")
            for line in explain(open(os.path.join(args.out, "base", name + ".txt")).read(),
                                open(os.path.join(args.out, "head", name + ".txt")).read()):
                print("  " + line)
        print("%d of %d play-throughs match" % (len(a) - len(differ), len(a)))
        return 1 if differ else 0
    finally:
        if tree:
            subprocess.run(["git", "-C", ROOT, "worktree", "remove", "--force", tree],
                           capture_output=True)
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
