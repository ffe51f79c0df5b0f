#!/usr/bin/env python3
"""Lays out build/web/: the page and its scripts, the program, the service worker, the manifest, the icons and
the assets, and tells the page which assets to fetch when.

    stage.py --program DIR --assets DIR --out DIR --root REPO

Assets come in sets, fetched in this order:
  boot       what the first frame needs (the splash pictures, the settings); the page shows
             the splash from them, then fetches the program
  menus      what the main menu shows (its pictures, its particles, the font), fetched while
             the splash shows
  games      every other picture and particle file: the picker's and the games' frames
  catalogue-N, voice-N
             the words' pictures and spoken clips, 25 picture numbers a pack ("catalogue-0":
             small_0..small_24 and big_0..big_24; "voice-0": word_0..word_24 and short_0..
             short_24), each range's voice right after its pictures. The letters' pictures go in
             catalogue-0, the letters', numbers' and other spoken words in voice-0. A game asks
             the page for the packs of the level it opens, which then come first.
Each set is one file (assets/SET.HASH.pack, the files end to end); the page unpacks it into the
program's file system. The program and the packs carry a hash of their content in their names,
so a server may let browsers keep them for good, and a new build shares what did not change. Sounds are never copied into the program's memory: Web Audio fetches them itself, and the
file system only gets an empty stand-in so the game knows they exist.

The font is cut down to the characters the game can show: every character of the language's
texts and alphabet (vocabulary/), in the string literals of the game's sources and settings
and in the text files among the assets, plus letters and digits (labels are also made
from numbers and single letters at run time).
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "vocabulary"))
import texts  # noqa: E402  (vocabulary/texts.py: the language's texts and alphabet)

BOOT = ["settings.json", "portrait-splash-screen.png", "portrait_splash_screen.png"]
CATALOGUE = re.compile(r"^(big|small|alp)_")
# Picture numbers a catalogue (and voice) pack holds: a level shows at most 20 small pictures or
# one big one of neighbouring numbers, so it needs one pack, two where it crosses a boundary.
RANGE = 25
NUMBERED = re.compile(r"^(?:voice/)?(?:big|small|word|short)_(\d+)\.")
# Pictures only the picker, the games and the level-complete layer show; anything not named
# here goes with the main menu, so a new menu picture is never missing there.
GAMES = re.compile(r"^(lel_|lvl_|bg_|v\d_|card_|com_btn|n_round|next_btn|pre_btn|select_level|"
                   r"level_up_pop|math_|hint_hand|back\.png|p_sound_|confetti_particle|full_screen\.plist)")
SOUND = re.compile(r"\.(mp3|ogg|wav)$")
FONT = re.compile(r"\.(ttf|otf)$")
GAME_SOURCE_DIRS = ["app", "menus", "minigames", "services"]
# The page's pictures for the exit prompt are its alone, loose files fetched when it first shows.
PAGE_FILES = ["quit_panel.png", "quit_yes.png", "quit_no.png"]


def game_characters(root, assets):
    chars = set("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ")
    # The game's texts and letters, and the page's own words (the exit prompt, the notices), which
    # it writes in the game's font taken from the menus pack.
    chars.update(texts.characters())
    # Text files among the assets are shown as they stand (the licence texts of the corner).
    for name in sorted(os.listdir(assets)):
        if name.endswith(".txt"):
            with open(os.path.join(assets, name), encoding="utf-8", errors="replace") as fh:
                chars.update(c for c in fh.read() if c.isprintable())
    literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
    for d in GAME_SOURCE_DIRS:
        for base, _, files in os.walk(os.path.join(root, d)):
            for f in sorted(files):
                if not f.endswith((".cpp", ".h", ".json")):
                    continue
                with open(os.path.join(base, f), encoding="utf-8", errors="replace") as fh:
                    text = fh.read()
                for m in literal.finditer(text):
                    # The texts' "{}" marks a place filled at run time, not drawn itself.
                    if m.group(1) == "{}":
                        continue
                    # An escape stands for one character (backslash-n a line break, and so on).
                    s = re.sub(r"\\(.)", lambda e: {"n": "\n", "t": "\t"}.get(e.group(1), e.group(1)),
                               m.group(1))
                    chars.update(c for c in s if c.isprintable())
    return "".join(sorted(chars))


def subset_font(src, dst, text):
    subprocess.run(
        ["pyftsubset", src, "--text=" + text, "--output-file=" + dst,
         # The label renderer reads kerning and nothing else of the layout tables.
         "--layout-features=kern",
         "--no-hinting", "--desubroutinize"],
        check=True)


def fs_path(name):
    """Where a file goes in the program's file system: the assets in /assets, the settings
    beside that folder, where every host keeps them."""
    return "/" + name if name == "settings.json" else "/assets/" + name


def range_of(name):
    """The pack number of a numbered picture or clip; the rest (letters, numbers' clips) go
    with the first range, which every game's opening level needs."""
    m = NUMBERED.match(name)
    return int(m.group(1)) // RANGE if m else 0


def animal_pictures(root):
    """The catalogue pictures the children's animals show (app/children.h's kAnimals): the
    main menu and the corner show them, so they go with the menu, not their catalogue pack."""
    with open(os.path.join(root, "app", "children.h"), encoding="utf-8") as f:
        text = f.read()
    table = re.search(r"kAnimals\[\] = \{(.*?)\};", text, re.S)
    return {"small_%s.png" % n for n in re.findall(r"\{(\d+), \"", table.group(1))}


ANIMALS = set()


def set_of(name):
    if name.startswith("voice/"):
        return "voice-%d" % range_of(name)
    if name in BOOT:
        return "boot"
    if name in ANIMALS:
        return "menus"
    if CATALOGUE.match(name):
        return "catalogue-%d" % range_of(name)
    if GAMES.match(name):
        return "games"
    return "menus"


# The page's scripts (web/page/), each staged under a name with its content's hash.
PAGE_SCRIPT = re.compile(r'src="page/([a-z]+)\.js"')

SCREENSHOTS = ["docs/shots/main_menu.png", "docs/shots/picker_page1.png", "docs/screens/abc.png"]
COMPRESS = re.compile(r"\.(wasm|js|html|json|webmanifest|svg)$")


# The install sheet's names for them, keys of the language's texts.
SHOT_LABELS = ["web.shot.menu", "web.shot.picker", "web.shot.abc"]


def fetch_order(name):
    """Where a set comes in the page's default order: the first three, then each range's
    pictures and its voice."""
    head = ["boot", "menus", "games"]
    if name in head:
        return (head.index(name), 0, 0)
    kind, _, n = name.partition("-")
    return (len(head), int(n), 0 if kind == "catalogue" else 1)


def png_size(path):
    with open(path, "rb") as fh:
        head = fh.read(24)
    return "%dx%d" % (int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big"))


def short_hash(data):
    return hashlib.sha256(data).hexdigest()[:12]


def gzip_size(path):
    """The file's size compressed: its gzip copy's, where the build wrote one."""
    if os.path.isfile(path + ".gz"):
        return os.path.getsize(path + ".gz")
    with open(path, "rb") as fh:
        return len(gzip.compress(fh.read(), 9))


def sent_size(path):
    """Bytes a server that compresses text sends for the file."""
    return gzip_size(path) if COMPRESS.search(path) else os.path.getsize(path)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--root", required=True)
    a = ap.parse_args()

    ANIMALS.update(animal_pictures(a.root))
    out = a.out
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(os.path.join(out, "assets"))

    # The settings file belongs with the assets on every host.
    names = sorted(n for n in os.listdir(a.assets) if os.path.isfile(os.path.join(a.assets, n)))
    voice_dir = os.path.join(a.assets, "voice")
    if os.path.isdir(voice_dir):
        names += sorted("voice/" + n for n in os.listdir(voice_dir)
                        if os.path.isfile(os.path.join(voice_dir, n)) and SOUND.search(n))
    sources = {n: os.path.join(a.assets, n) for n in names}
    sources["settings.json"] = os.path.join(a.root, "app", "settings.json")

    text = game_characters(a.root, a.assets)
    sets = {"boot": [], "menus": [], "games": []}
    sounds = []
    staged = os.path.join(out, "staged")
    os.makedirs(os.path.join(staged, "voice"))
    for name in sorted(sources):
        dst = os.path.join(staged, name)
        if FONT.search(name):
            subset_font(sources[name], dst, text)
        else:
            shutil.copyfile(sources[name], dst)
        if SOUND.search(name) and not name.startswith("voice/"):
            sounds.append(name)
        elif name in PAGE_FILES:
            pass
        else:
            sets.setdefault(set_of(name), []).append(name)
    missing = [n for n in BOOT if n not in sources]
    if missing:
        sys.exit("stage.py: boot assets missing: " + ", ".join(missing))

    # One file per set: hundreds of small requests cost far more than their bytes, and the
    # page unpacks a set into the file system in one go.
    packs = {}
    for s, names in sorted(sets.items(), key=lambda kv: fetch_order(kv[0])):
        if not names:
            continue
        entries = []
        blob = bytearray()
        for n in names:
            with open(os.path.join(staged, n), "rb") as fh:
                data = fh.read()
            entries.append([fs_path(n), len(blob), len(data)])
            blob += data
        file = "assets/%s.%s.pack" % (s, short_hash(blob))
        with open(os.path.join(out, file), "wb") as pack:
            pack.write(blob)
        packs[s] = {"file": file, "bytes": len(blob), "files": entries}
    # Loose files: the sounds (Web Audio fetches them itself) and what the page's own exit
    # prompt shows.
    loose = sounds + [n for n in PAGE_FILES if n in sources]
    for n in loose:
        shutil.copyfile(os.path.join(staged, n), os.path.join(out, "assets", n))

    web = os.path.join(a.root, "web")
    program = {}
    for f in ["tarnwick.js", "tarnwick.wasm"]:
        with open(os.path.join(a.program, f), "rb") as fh:
            data = fh.read()
        base, ext = os.path.splitext(f)
        program[ext[1:]] = "%s.%s%s" % (base, short_hash(data), ext)
        with open(os.path.join(out, program[ext[1:]]), "wb") as fh:
            fh.write(data)
    for f in ["manifest.webmanifest", "icon.svg"]:
        shutil.copyfile(os.path.join(web, f), os.path.join(out, f))
    with open(os.path.join(web, "index.html"), encoding="utf-8") as fh:
        page = fh.read()
    scripts = {}
    for name in PAGE_SCRIPT.findall(page):
        with open(os.path.join(web, "page", name + ".js"), "rb") as fh:
            data = fh.read()
        scripts[name] = "%s.%s.js" % (name, short_hash(data))
        with open(os.path.join(out, scripts[name]), "wb") as fh:
            fh.write(data)
    page = PAGE_SCRIPT.sub(lambda m: 'src="%s"' % scripts[m.group(1)], page)
    # The page's words and accessible names, from the language's table as the game's are.
    page = texts.fill(page, texts.read())
    for size in [192, 512]:
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size),
                        os.path.join(web, "icon.svg"), "-o",
                        os.path.join(out, "icon-%d.png" % size)], check=True)
    # The maskable icon keeps its picture inside the middle circle a launcher may cut out.
    subprocess.run(["rsvg-convert", "-w", "512", "-h", "512", os.path.join(web, "icon-maskable.svg"),
                    "-o", os.path.join(out, "icon-maskable-512.png")], check=True)
    # Screenshots for the install sheet: the README's pictures of the game, as the game draws them.
    # Only the install sheet shows them, so the offline cache leaves them out.
    shots = []
    for i, name in enumerate(SCREENSHOTS):
        src = os.path.join(a.root, name)
        if os.path.isfile(src):
            dst = "screenshot-%d.png" % (i + 1)
            shutil.copyfile(src, os.path.join(out, dst))
            shots.append(dst)

    # The build stands for everything a visitor keeps: the program, the page's scripts, the
    # packs, the loose sounds and pictures, the icons, the install sheet's screenshots and the
    # templates the page, the worker and the manifest are made from. A new sound or icon alone is a new build too,
    # or the worker would go on answering with the old one for good.
    kept = [program["js"], program["wasm"]] + list(scripts.values()) + [
        "icon.svg", "icon-192.png", "icon-512.png", "icon-maskable-512.png"] + [
        "assets/" + n for n in loose] + shots

    def named_bytes(folder, names):
        return b"".join(n.encode() + b"\0" + open(os.path.join(folder, n), "rb").read()
                        for n in names)

    build = short_hash(named_bytes(out, kept) + json.dumps(packs, sort_keys=True).encode() +
                       named_bytes(web, ["index.html", "sw.js", "manifest.webmanifest"]))
    voice = sorted(n for s, names in sets.items() if s.startswith("voice-") for n in names)
    listing = {"build": build, "program": program, "sets": packs, "sounds": sounds,
               "voice": voice,
               "sizes": {program["wasm"]: os.path.getsize(os.path.join(out, program["wasm"]))}}
    page = page.replace("/*TW_ASSET_LIST*/null", json.dumps(listing, separators=(",", ":")))
    with open(os.path.join(web, "manifest.webmanifest"), encoding="utf-8") as fh:
        manifest = json.load(fh)
    # The install sheet's words, from the same table as the page's.
    words = texts.read()
    manifest["name"] = manifest["short_name"] = words["app.name"]
    manifest["description"] = words["web.description"]
    manifest["screenshots"] = [{"src": f, "sizes": png_size(os.path.join(out, f)),
                                "type": "image/png", "form_factor": "narrow",
                                "label": words[label]} for f, label in zip(shots, SHOT_LABELS)]
    with open(os.path.join(out, "manifest.webmanifest"), "w", encoding="utf-8") as fh:
        json.dump(manifest, fh, indent=2)
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as fh:
        fh.write(page)

    # Everything the page may ask for, so the service worker can keep it all for offline play,
    # each with its content's hash: a new build's worker copies from the old cache whatever is
    # unchanged, named by its content or not, so a redeployment sends only what changed.
    hashed = ([program["js"], program["wasm"]] + list(scripts.values()) +
              [p["file"] for p in packs.values()])
    files = ["index.html", "manifest.webmanifest", "icon.svg", "icon-192.png",
             "icon-512.png", "icon-maskable-512.png"] + hashed
    files += ["assets/" + n for n in loose]
    listed = {}
    for f in files:
        with open(os.path.join(out, f), "rb") as fh:
            listed[f] = short_hash(fh.read())
    with open(os.path.join(web, "sw.js"), encoding="utf-8") as fh:
        sw = fh.read()
    # The worker's version is the page's build, so each can tell the other's.
    sw = sw.replace("/*TW_VERSION*/'dev'", json.dumps(build))
    sw = sw.replace("/*TW_FILES*/{}", json.dumps(listed, indent=0))
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as fh:
        fh.write(sw)

    def total(paths):
        return sum(os.path.getsize(p) for p in paths), sum(gzip_size(p) for p in paths)

    # Text compresses well: a gzip copy beside each such file, for servers that send it as is.
    for f in sorted(os.listdir(out)):
        if COMPRESS.search(f):
            with open(os.path.join(out, f), "rb") as fh:
                data = fh.read()
            with open(os.path.join(out, f + ".gz"), "wb") as fh:
                fh.write(gzip.compress(data, 9, mtime=0))

    report = {}
    for key, f in [("tarnwick.wasm", program["wasm"]), ("tarnwick.js", program["js"]),
                   ("index.html", "index.html")]:
        p = os.path.join(out, f)
        report[key] = (os.path.getsize(p), gzip_size(p))
    report["page scripts"] = total([os.path.join(out, f) for f in scripts.values()])
    for s in ["boot", "menus", "games"]:
        report["assets " + s] = total([os.path.join(out, packs[s]["file"])] if s in packs else [])
    for s in ["catalogue", "voice"]:
        report["assets " + s] = total([os.path.join(out, p["file"])
                                       for name, p in packs.items() if name.startswith(s + "-")])
    report["assets sounds"] = total([os.path.join(out, "assets", n) for n in sounds])
    report["assets all"] = total([os.path.join(staged, n) for n in sources])
    # What the offline cache holds: every file the worker keeps, as sent (text compressed).
    report["offline cache"] = (sum(os.path.getsize(os.path.join(out, f)) for f in files),
                               sum(sent_size(os.path.join(out, f)) for f in files))
    with open(os.path.join(out, "sizes.json"), "w") as fh:
        json.dump({k: {"raw": v[0], "gzip": v[1]} for k, v in report.items()}, fh, indent=1)
    shutil.rmtree(staged)
    for k, (raw, z) in report.items():
        print("%-18s %9d bytes  %9d gzip" % (k, raw, z))
    program_gz = report["tarnwick.wasm"][1] + report["tarnwick.js"][1]
    print("program (wasm + js) gzip: %d bytes" % program_gz)


if __name__ == "__main__":
    main()
