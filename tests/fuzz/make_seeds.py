#!/usr/bin/env python3
"""Writes the fuzz targets' seed inputs into tests/fuzz/corpus/<target>/seed-*.

The seeds are small on purpose (a few KB at most): fonts cut down to a few characters of the
game's font with pyftsubset, a few of the game's own pictures and particle files, PNGs of
every colour type written here, and texts of the store, settings, scripts and command lines.
Run it again after the assets change; crashing inputs (regress-*) are kept by hand.

    python3 tests/fuzz/make_seeds.py [ASSET_DIR]    (default build/assets)
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(ROOT, "corpus")
FONT = "/usr/share/fonts/truetype/crosextra/Carlito-Bold.ttf"


def put(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, "seed-" + name), "wb") as f:
        f.write(data)


def png(width, height, colour_type, depth, rows, interlace=0, extra=b""):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, interlace)
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def fonts():
    cuts = {
        "letters.ttf": ("Match the Spelling 7+5=12", []),
        "accents.ttf": ("caf\u00e9 \u00e0\u00fc\u2019\u00c9", []),
        "kerning.ttf": ("AVAWAyTo", ["--layout-features=kern"]),
        "hinted.ttf": ("Ab", ["--hinting"]),
    }
    with tempfile.TemporaryDirectory() as tmp:
        for name, (text, options) in cuts.items():
            out = os.path.join(tmp, name)
            subprocess.run(["pyftsubset", FONT, "--text=" + text, "--output-file=" + out,
                            "--no-hinting", "--desubroutinize"] + options, check=True)
            with open(out, "rb") as f:
                put("font", name, f.read())


def pictures(assets):
    for name in ("v1_line_1.png", "confetti_particle.png", "star_particle.png", "alp_l.png"):
        with open(os.path.join(assets, name), "rb") as f:
            put("png", name, f.read())
    put("png", "rgba.png", png(3, 2, 6, 8, [bytes(range(12)), bytes(range(100, 112))]))
    put("png", "grey16.png", png(2, 2, 0, 16, [b"\x12\x34\xff\x00", b"\x00\x00\x80\x80"]))
    put("png", "grey-alpha.png", png(2, 1, 4, 8, [b"\x10\x20\x30\x40"]))
    put("png", "rgb-interlaced.png",
        png(3, 3, 2, 8, [bytes([i * 9 + j for j in range(9)]) for i in range(3)], interlace=1))
    palette = struct.pack(">I", 6) + b"PLTE" + b"\xff\x00\x00\x00\x00\xff"
    palette += struct.pack(">I", zlib.crc32(b"PLTE\xff\x00\x00\x00\x00\xff") & 0xFFFFFFFF)
    put("png", "palette-1bit.png", png(8, 1, 3, 1, [b"\xa5"], extra=palette))


def particles(assets):
    for name in ("white_star.plist", "full_screen.plist"):
        with open(os.path.join(assets, name), "rb") as f:
            put("particle", name, f.read())
    # Pictures named outside the asset folder, which the loader must never read.
    for name, picture in (("picture-outside.plist", "../assets/white_star.plist"),
                          ("picture-absolute.plist", "/etc/hostname")):
        put("particle", name,
            "<plist><dict><key>maxParticles</key><real>10</real><key>particleLifespan</key>"
            "<real>1</real><key>textureFileName</key><string>" + picture +
            "</string></dict></plist>")


def texts():
    put("store", "game.json",
        '{\n  "GlobleLevel_0": 3,\n  "GlobleLevel_6": 12,\n  "Launch": true,\n'
        '  "MusicOnOff": true,\n  "SFXOnOff": false\n}\n')
    put("store", "bad-values.json", '{"SFXOnOff": "no", "GlobleLevel_1": 2.5, "Launch": 1}')
    put("store", "two-windows.json",
        '{"GlobleLevel_2": 1, "VoiceOnOff": false}\x1e{"GlobleLevel_2": 4, "GlobleLevel_3": 9}')
    put("store", "not-object.json", '[1, 2, {"a": true}]\x1e{"big": 18446744073709551615}')
    put("settings", "shipped.json", '{\n  "store-url": "",\n  "review-url": ""\n}\n')
    put("settings", "addresses.json",
        '{"store-url": "https://example.org/games", "review-url": "http://example.org/r?x=1"}')
    put("settings", "refused.json", '{"store-url": "file:///etc/passwd", "review-url": 42}')
    put("script", "commands.txt",
        "# every command\nwait 2.5\ntap 225 400\ndown 10 20\nmove 30.5 40\nup 30.5 40\n"
        "cancel 1 2\ndrag 100 700 300 500 0.4\nkey back\nkey shift+tab\nkey enter\npad a\n"
        "pad down\nbackground\nforeground\n"
        "shot out/menu.png\ndump -\ndump scene dump.json\n")
    put("script", "refused.txt", "wait -1\ntap 1e7 0\ndrag 1 2 3\nkey front\nshot -\nfly 1\n")
    put("command_line", "headless.txt",
        "--headless\n--store\n/tmp/store\n--seed=42\n--size\n390x844\n--log\n--script\n-\n")
    put("command_line", "desktop.txt",
        "--fullscreen\n--size=450x800\n--store-url\nhttps://example.org/\n--review-url=\n")
    put("command_line", "refused.txt", "--seed\nx\n--size\n0x0\n--nope\n--help=1\nword\n--\n")
    put("command_line", "query.txt", "?log=1&seed=3&store-url=https%3A%2F%2Fexample.org%2F+x&%zz")


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else "build/assets"
    fonts()
    pictures(assets)
    particles(assets)
    texts()


if __name__ == "__main__":
    main()
