#!/usr/bin/env python3
"""Lays out build/web/: the page, the program, the service worker, the manifest, the icons and
the assets, and tells the page which assets to fetch when.

    stage.py --program DIR --assets DIR --out DIR --root REPO

Assets come in three sets, fetched in this order:
  boot       what the first frame needs (the splash pictures, the settings); the program
             starts once these are in
  menus      every other picture, particle file and the font, fetched while the splash shows
  catalogue  the pictures of the catalogue words and letters, which only minigames show
Each set is one file (assets/SET.pack, the files end to end); the page unpacks it into the
program's file system. Sounds are never copied into the program's memory: Web Audio fetches them itself, and the
file system only gets an empty stand-in so the game knows they exist.

The font is cut down to the characters the game can show: every character in the string
literals of the game's sources and settings and in the text files among the assets, plus
letters and digits (labels are also made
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

BOOT = ["settings.json", "portrait-splash-screen.png", "portrait_splash_screen.png"]
CATALOGUE = re.compile(r"^(big|small|alp)_")
SOUND = re.compile(r"\.(mp3|ogg|wav)$")
FONT = re.compile(r"\.(ttf|otf)$")
GAME_SOURCE_DIRS = ["app", "menus", "minigames", "services"]
# The page itself writes these (the exit prompt).
PAGE_TEXT = "See you soon! Play again"
PAGE_FILES = ["calibrib.ttf", "quit_panel.png", "quit_yes.png", "quit_no.png"]


def game_characters(root, assets):
    chars = set("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ")
    chars.update(PAGE_TEXT)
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


def set_of(name):
    if name in BOOT:
        return "boot"
    if CATALOGUE.match(name):
        return "catalogue"
    return "menus"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--root", required=True)
    a = ap.parse_args()

    out = a.out
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(os.path.join(out, "assets"))

    # The settings file belongs with the assets on every host.
    names = sorted(n for n in os.listdir(a.assets) if os.path.isfile(os.path.join(a.assets, n)))
    sources = {n: os.path.join(a.assets, n) for n in names}
    sources["settings.json"] = os.path.join(a.root, "app", "settings.json")

    text = game_characters(a.root, a.assets)
    sets = {"boot": [], "menus": [], "catalogue": []}
    sounds = []
    staged = os.path.join(out, "staged")
    os.makedirs(staged)
    for name in sorted(sources):
        dst = os.path.join(staged, name)
        if FONT.search(name):
            subset_font(sources[name], dst, text)
        else:
            shutil.copyfile(sources[name], dst)
        if SOUND.search(name):
            sounds.append(name)
        else:
            sets[set_of(name)].append(name)
    missing = [n for n in BOOT if n not in sources]
    if missing:
        sys.exit("stage.py: boot assets missing: " + ", ".join(missing))

    # One file per set: hundreds of small requests cost far more than their bytes, and the
    # page unpacks a set into the file system in one go.
    packs = {}
    for s, names in sets.items():
        entries = []
        with open(os.path.join(out, "assets", s + ".pack"), "wb") as pack:
            at = 0
            for n in names:
                with open(os.path.join(staged, n), "rb") as fh:
                    data = fh.read()
                pack.write(data)
                entries.append([fs_path(n), at, len(data)])
                at += len(data)
        packs[s] = {"file": "assets/" + s + ".pack", "bytes": at, "files": entries}
    # Loose files: the sounds (Web Audio fetches them itself) and what the page's own exit
    # prompt shows.
    loose = sounds + [n for n in PAGE_FILES if n in sources]
    for n in loose:
        shutil.copyfile(os.path.join(staged, n), os.path.join(out, "assets", n))

    web = os.path.join(a.root, "web")
    for f in ["tarnwick.js", "tarnwick.wasm"]:
        shutil.copyfile(os.path.join(a.program, f), os.path.join(out, f))
    for f in ["manifest.webmanifest", "icon.svg"]:
        shutil.copyfile(os.path.join(web, f), os.path.join(out, f))
    for size in [192, 512]:
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size),
                        os.path.join(web, "icon.svg"), "-o",
                        os.path.join(out, "icon-%d.png" % size)], check=True)

    listing = {"sets": packs, "sounds": sounds,
               "sizes": {"tarnwick.wasm": os.path.getsize(os.path.join(out, "tarnwick.wasm"))}}
    with open(os.path.join(web, "index.html"), encoding="utf-8") as fh:
        page = fh.read()
    page = page.replace("/*TW_ASSET_LIST*/null", json.dumps(listing, separators=(",", ":")))
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as fh:
        fh.write(page)

    # Everything the page may ask for, so the service worker can keep it all for offline play.
    files = ["./", "index.html", "tarnwick.js", "tarnwick.wasm", "manifest.webmanifest",
             "icon.svg", "icon-192.png", "icon-512.png"]
    files += [packs[s]["file"] for s in ["boot", "menus", "catalogue"]]
    files += ["assets/" + n for n in loose]
    digest = hashlib.sha256()
    for f in files[1:]:
        with open(os.path.join(out, f), "rb") as fh:
            digest.update(f.encode() + b"\0" + fh.read())
    with open(os.path.join(web, "sw.js"), encoding="utf-8") as fh:
        sw = fh.read()
    sw = sw.replace("/*TW_VERSION*/'dev'", json.dumps(digest.hexdigest()[:16]))
    sw = sw.replace("/*TW_FILES*/[]", json.dumps(files, indent=0))
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as fh:
        fh.write(sw)

    def gz(path):
        with open(path, "rb") as fh:
            return len(gzip.compress(fh.read(), 9))

    def total(paths):
        return sum(os.path.getsize(p) for p in paths), sum(gz(p) for p in paths)

    report = {}
    for f in ["tarnwick.wasm", "tarnwick.js"]:
        p = os.path.join(out, f)
        report[f] = (os.path.getsize(p), gz(p))
    asset_dir = os.path.join(out, "assets")
    for s in ["boot", "menus", "catalogue"]:
        report["assets " + s] = total([os.path.join(asset_dir, s + ".pack")])
    report["assets sounds"] = total([os.path.join(asset_dir, n) for n in sounds])
    report["assets all"] = total([os.path.join(staged, n) for n in sources])
    with open(os.path.join(out, "sizes.json"), "w") as fh:
        json.dump({k: {"raw": v[0], "gzip": v[1]} for k, v in report.items()}, fh, indent=1)
    shutil.rmtree(staged)
    for k, (raw, z) in report.items():
        print("%-18s %9d bytes  %9d gzip" % (k, raw, z))
    program_gz = report["tarnwick.wasm"][1] + report["tarnwick.js"][1]
    print("program (wasm + js) gzip: %d bytes" % program_gz)


if __name__ == "__main__":
    main()
