#!/usr/bin/env python3
"""Checks a built asset folder against what the game asks of it.

Usage: test_assets.py ASSET_DIR

Every file of tools/assets/manifest.txt must be there and not empty; pictures must be sound PNGs
of the sizes the layouts rely on; particle definitions must parse and name a texture that exists;
sounds must decode as mono 44.1 kHz, effects at most 2 s, and the background music must loop
without a gap or a click; effects and praises share one loudness. Python's standard library, sox,
lame and ffmpeg (all installed by the sound build).
"""

import os
import struct
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET
import zlib

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from sound_checks import decode, loudness  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
MANIFEST = os.path.join(HERE, "..", "..", "..", "tools", "assets", "manifest.txt")
ASSETS = None  # set from the command line

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
SAMPLES_PER_CHANNEL = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}  # by PNG colour type
MAX_TOTAL_BYTES = 15 * 1024 * 1024
RATE = 44100


def manifest_names():
    with open(MANIFEST, encoding="utf-8") as f:
        return [line.rstrip("\n") for line in f if line.strip()]


def asset(name):
    return os.path.join(ASSETS, name)


class Png:
    """A parsed PNG: every chunk's CRC checked, the image data inflated and its size checked."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        if not data.startswith(PNG_SIGNATURE):
            raise ValueError("not a PNG signature")
        pos, idat, self.chunks = 8, [], []
        self.palette, self.trns = b"", b""
        while pos < len(data):
            if pos + 8 > len(data):
                raise ValueError("chunk header cut short")
            length, kind = struct.unpack(">I4s", data[pos : pos + 8])
            body = data[pos + 8 : pos + 8 + length]
            (crc,) = struct.unpack(">I", data[pos + 8 + length : pos + 12 + length])
            if len(body) != length or zlib.crc32(kind + body) != crc:
                raise ValueError("bad chunk %r" % kind)
            self.chunks.append(kind)
            if kind == b"IHDR":
                (self.width, self.height, self.depth, self.colour, _, _, interlace) = struct.unpack(
                    ">IIBBBBB", body
                )
                if interlace:
                    raise ValueError("interlaced")
            elif kind == b"PLTE":
                self.palette = body
            elif kind == b"tRNS":
                self.trns = body
            elif kind == b"IDAT":
                idat.append(body)
            pos += 12 + length
            if kind == b"IEND":
                break
        if self.chunks[0] != b"IHDR" or self.chunks[-1] != b"IEND" or not idat:
            raise ValueError("chunks out of order: %r" % self.chunks)
        self.step = max(1, SAMPLES_PER_CHANNEL[self.colour] * self.depth // 8)
        self.stride = (self.width * SAMPLES_PER_CHANNEL[self.colour] * self.depth + 7) // 8
        self.raw = zlib.decompress(b"".join(idat))
        if len(self.raw) != self.height * (self.stride + 1):
            raise ValueError("image data of %d bytes for %dx%d" % (len(self.raw), self.width, self.height))

    def rows(self):
        """The unfiltered rows as stored (palette indexes for a palette picture)."""
        prior = bytearray(self.stride)
        step = self.step
        for y in range(self.height):
            at = y * (self.stride + 1)
            kind, row = self.raw[at], bytearray(self.raw[at + 1 : at + 1 + self.stride])
            if kind == 1:
                for i in range(step, len(row)):
                    row[i] = (row[i] + row[i - step]) & 255
            elif kind == 2:
                for i in range(len(row)):
                    row[i] = (row[i] + prior[i]) & 255
            elif kind == 3:
                for i in range(len(row)):
                    left = row[i - step] if i >= step else 0
                    row[i] = (row[i] + ((left + prior[i]) >> 1)) & 255
            elif kind == 4:
                for i in range(len(row)):
                    a = row[i - step] if i >= step else 0
                    c = prior[i - step] if i >= step else 0
                    b = prior[i]
                    pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                    row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            elif kind != 0:
                raise ValueError("unknown filter %d in row %d" % (kind, y))
            yield bytes(row)
            prior = row

    def rgba_row(self, y):
        """Row y as 8-bit RGBA; pictures of other kinds than 8-bit RGB, RGBA or a palette (what
        pngquant writes, with its alpha in tRNS) read as opaque white."""
        for i, row in enumerate(self.rows()):
            if i == y:
                break
        else:
            raise IndexError(y)
        if self.colour == 6 and self.depth == 8:
            return row
        if self.colour == 2 and self.depth == 8:
            return b"".join(row[i : i + 3] + b"\xff" for i in range(0, len(row), 3))
        if self.colour == 3:
            mask = (1 << self.depth) - 1
            out = bytearray()
            for x in range(self.width):
                bit = x * self.depth
                index = (row[bit >> 3] >> (8 - self.depth - (bit & 7))) & mask
                out += self.palette[3 * index : 3 * index + 3]
                out.append(self.trns[index] if index < len(self.trns) else 255)
            return bytes(out)
        return b"\xff" * (4 * self.width)

    def alpha(self, x, y):
        """Alpha of one pixel: 255 for pictures without an alpha channel."""
        return self.rgba_row(y)[4 * x + 3]


def sox_info(path, flag):
    return subprocess.run(
        ["sox", "--i", flag, path], check=True, capture_output=True, text=True
    ).stdout.strip()


def lame_gapless(path):
    """(encoder delay, padding, frames) from the LAME tag in the first frame, or None."""
    with open(path, "rb") as f:
        head = f.read(4096)
    if head.startswith(b"ID3"):
        return None  # we write no ID3 tags; a player would see them before the Info frame
    tag = max(head.find(b"Info"), head.find(b"Xing"))
    lame = head.find(b"LAME")
    if tag < 0 or lame < 0:
        return None
    (flags,) = struct.unpack(">I", head[tag + 4 : tag + 8])
    if not flags & 1:
        return None
    (frames,) = struct.unpack(">I", head[tag + 8 : tag + 12])
    b = head[lame + 21 : lame + 24]
    return (b[0] << 4) | (b[1] >> 4), ((b[1] & 15) << 8) | b[2], frames


LOUDNESS = -20.0  # LUFS, the level tools/assets/sounds/build.sh gives every effect and praise


def decode_gapless(path):
    """The samples a gapless player plays, of a 16-bit mono sound."""
    channels, _, width, samples = decode(path)
    if channels != 1 or width != 2:
        raise ValueError("expected 16-bit mono")
    return samples


# ---- what the layouts rely on ------------------------------------------------------------------

FULL_SCREEN = ["main_bg.png", "lvl_bg.png", "bg_blank.png", "portrait-splash-screen.png",
               "portrait_splash_screen.png"] + ["bg_%d.png" % i for i in range(1, 5)]
EXACT_SIZES = dict(
    [(name, (768, 1024)) for name in FULL_SCREEN]
    + [("v1_line_%d.png" % i, None) for i in range(1, 7)]  # width free, checked apart
    + [("bg_panel_up.png", (768, 260)), ("bg_2_panel.png", (768, 200)), ("bg_3_panel.png", (768, 200)),
       ("v1_tex_btn.png", (320, 150)), ("math_tex_btn.png", (300, 150)),
       ("com_btn_1.png", (170, 170)), ("com_btn_2.png", (170, 170)), ("v1_obj_btn.png", (170, 170))]
    + [("small_%d.png" % i, (150, 150)) for i in range(325)]
    + [("big_%d.png" % i, (420, 420)) for i in range(325)]
)
# (name, largest width, largest height): pictures that share a grid with their neighbours
FITS = [
    ("card_open_new.png", 192, 200), ("card_close_new.png", 192, 200),  # cards 192 and 200+ apart
    ("com_btn_1.png", 190, 190), ("com_btn_2.png", 190, 190), ("v1_obj_btn.png", 190, 190),  # rows 192 apart
    ("v1_tex_btn.png", 330, 190), ("math_tex_btn.png", 330, 190),  # left column at x 160
    ("v2_ans_tex_button.png", 190, 200), ("v4_ans_btn.png", 248, 200),  # buttons 192 and 250 apart
    ("lel_1.png", 360, 370), ("play_button.png", 300, 300), ("back.png", 140, 140),
    ("n_round_back.png", 48, 48), ("n_round_up.png", 48, 48),  # page dots 50 apart
    ("com_btn_00.png", 230, 230), ("com_btn_01.png", 230, 230),  # buttons 240 apart
]
# round or rounded pictures whose corners must stay see-through over the backgrounds
TRANSPARENT_CORNERS = ["play_button.png", "play_button_ani.png", "sound_on_button.png",
                       "sound_off_button.png", "more_game_button.png", "rateus_button.png", "back.png",
                       "next_btn.png", "pre_btn.png", "p_sound_on.png", "p_sound_off.png",
                       "com_btn_00.png", "com_btn_01.png", "com_btn_1.png", "com_btn_2.png",
                       "card_open_new.png", "card_close_new.png", "star_particle.png",
                       "lel_1.png", "lel_7.png", "n_round_up.png", "quit_yes.png", "quit_no.png"]
EFFECTS = ["tap button.mp3", "particle 2.mp3", "Wrong_tap.mp3", "flip_card.mp3", "done.mp3", "clapping.mp3"]
PRAISES = ["apprication_%d.mp3" % i for i in range(1, 8)]
MUSIC = "bg_sound_bird.mp3"
PLIST_KEYS = {
    "integer": ["emitterType", "maxParticles"],
    "real": ["duration", "particleLifespan", "particleLifespanVariance", "speed", "speedVariance", "angle",
             "angleVariance", "gravityx", "gravityy", "sourcePositionVariancex", "sourcePositionVariancey",
             "startParticleSize", "startParticleSizeVariance", "finishParticleSize",
             "finishParticleSizeVariance"]
    + ["%sColor%s%s" % (e, v, c) for e in ("start", "finish") for v in ("", "Variance")
       for c in ("Red", "Green", "Blue", "Alpha")]
    + ["rotationStart", "rotationStartVariance", "rotationEnd", "rotationEndVariance"],
    "string": ["textureFileName"],
}


class ManifestTest(unittest.TestCase):
    def test_every_named_file_exists_and_is_not_empty(self):
        missing = [n for n in manifest_names() if not os.path.isfile(asset(n)) or os.path.getsize(asset(n)) == 0]
        self.assertEqual(missing, [], "missing or empty assets")

    def test_folder_holds_nothing_the_game_does_not_name(self):
        # a stray file is a misspelt name (the game would not find it) or a leftover of a build
        found = set()
        for root, dirs, files in os.walk(ASSETS):
            dirs[:] = [d for d in dirs if not d.startswith(".")]
            for n in files:
                if not n.startswith("."):
                    found.add(os.path.relpath(os.path.join(root, n), ASSETS))
        extra = sorted(found - set(manifest_names()))
        self.assertEqual(extra, [])

    def test_manifest_has_no_duplicates_and_covers_the_numbered_sets(self):
        names = manifest_names()
        self.assertEqual(len(names), len(set(names)))
        for pattern, keys in [("small_%d.png", range(325)), ("big_%d.png", range(325)),
                              ("alp_%s.png", "abcdefghijklmnopqrstuvwxyz"), ("main_obj_%d.png", range(1, 6)),
                              ("lel_%d.png", range(1, 8)), ("bg_%d.png", range(1, 5)),
                              ("v1_line_%d.png", range(1, 7)), ("com_btn_0%d.png", range(2)),
                              ("apprication_%d.mp3", range(1, 8))]:
            for key in keys:
                self.assertIn(pattern % key, names)

    def test_all_assets_together_stay_small(self):
        total = sum(os.path.getsize(asset(n)) for n in manifest_names() if os.path.isfile(asset(n)))
        self.assertLess(total, MAX_TOTAL_BYTES, "%.1f MB" % (total / 1e6))


class PictureTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pngs, cls.broken = {}, {}
        for name in manifest_names():
            if name.endswith(".png") and os.path.isfile(asset(name)):
                try:
                    cls.pngs[name] = Png(asset(name))
                except (ValueError, KeyError, zlib.error, struct.error) as e:
                    cls.broken[name] = str(e)

    def test_every_picture_is_a_readable_png(self):
        self.assertEqual(self.broken, {})
        for name, png in self.pngs.items():
            with self.subTest(name):
                self.assertGreater(png.width * png.height, 0)

    def test_sizes_the_layouts_depend_on(self):
        for name, size in EXACT_SIZES.items():
            if name in self.pngs and size:
                with self.subTest(name):
                    self.assertEqual((self.pngs[name].width, self.pngs[name].height), size)
        for name, most_w, most_h in FITS:
            if name in self.pngs:
                with self.subTest(name):
                    self.assertLessEqual(self.pngs[name].width, most_w)
                    self.assertLessEqual(self.pngs[name].height, most_h)

    def test_line_images_are_one_pixel_tall_and_opaque(self):
        # the engine stretches a line image vertically by the line's length in points
        for i in range(1, 7):
            png = self.pngs.get("v1_line_%d.png" % i)
            if png is None:
                continue
            with self.subTest(i):
                self.assertEqual(png.height, 1)
                self.assertTrue(4 <= png.width <= 16, png.width)
                self.assertEqual(png.alpha(png.width // 2, 0), 255)
        colours = {self.pngs["v1_line_%d.png" % i].rgba_row(0) for i in range(1, 7)
                   if "v1_line_%d.png" % i in self.pngs}
        self.assertEqual(len(colours), 6, "the six lines should differ")

    def test_round_pictures_have_transparent_corners(self):
        for name in TRANSPARENT_CORNERS:
            png = self.pngs.get(name)
            if png is None:
                continue
            with self.subTest(name):
                for x, y in [(0, 0), (png.width - 1, 0), (0, png.height - 1), (png.width - 1, png.height - 1)]:
                    self.assertEqual(png.alpha(x, y), 0, (x, y))
                self.assertGreater(png.alpha(png.width // 2, png.height // 2), 0)

    def test_backgrounds_are_opaque(self):
        for name in ["main_bg.png", "lvl_bg.png", "bg_1.png", "portrait-splash-screen.png"]:
            png = self.pngs.get(name)
            if png is not None:
                with self.subTest(name):
                    self.assertEqual(png.alpha(0, 0), 255)

    def test_big_picture_fits_inside_its_frame(self):
        # the big picture's centre sits at half the frame's width and 1/1.7 of its height
        big = self.pngs.get("big_0.png")
        for name in ["v2_pop.png", "v4_pop.png"]:
            frame = self.pngs.get(name)
            if frame is None or big is None:
                continue
            with self.subTest(name):
                cy = frame.height / 1.7
                self.assertLessEqual(big.width, frame.width)
                self.assertGreaterEqual(cy - big.height / 2, 0)
                self.assertLessEqual(cy + big.height / 2, frame.height)

    def test_small_picture_fits_on_its_tiles_and_cards(self):
        small = self.pngs.get("small_0.png")
        for name in ["com_btn_1.png", "com_btn_2.png", "v1_obj_btn.png", "card_open_new.png"]:
            tile = self.pngs.get(name)
            if tile is not None and small is not None:
                with self.subTest(name):
                    self.assertLessEqual(small.width, tile.width)
                    self.assertLessEqual(small.height, tile.height)


class ParticleTest(unittest.TestCase):
    def plists(self):
        return [n for n in manifest_names() if n.endswith(".plist")]

    def test_each_definition_parses_and_names_an_existing_texture(self):
        self.assertEqual(sorted(self.plists()), ["full_screen.plist", "white_star.plist"])
        for name in self.plists():
            with self.subTest(name):
                root = ET.parse(asset(name)).getroot()
                self.assertEqual(root.tag, "plist")
                entries = list(root.find("dict"))
                keys = [e.text for e in entries[0::2]]
                self.assertTrue(all(e.tag == "key" for e in entries[0::2]), "keys and values must alternate")
                self.assertEqual(len(keys), len(set(keys)), "duplicate keys")
                values = dict(zip(keys, entries[1::2]))
                for kind, wanted in PLIST_KEYS.items():
                    for key in wanted:
                        self.assertIn(key, values)
                        self.assertEqual(values[key].tag, kind, key)
                        if kind != "string":
                            float(values[key].text)
                texture = values["textureFileName"].text
                self.assertIn(texture, manifest_names())
                self.assertTrue(os.path.isfile(asset(texture)), texture)

    def test_bursts_end_and_stay_within_the_particle_budget(self):
        # (name, shortest and longest emission in s): a burst per tap, a celebration per level
        for name, shortest, longest in [("white_star.plist", 0.1, 0.6), ("full_screen.plist", 1.0, 3.0)]:
            with self.subTest(name):
                values = {}
                entries = list(ET.parse(asset(name)).getroot().find("dict"))
                for k, v in zip(entries[0::2], entries[1::2]):
                    values[k.text] = v.text
                self.assertEqual(int(values["emitterType"]), 0)
                self.assertTrue(0 < int(values["maxParticles"]) <= 150)
                self.assertTrue(shortest <= float(values["duration"]) <= longest, values["duration"])
                self.assertGreater(float(values["particleLifespan"]), 0)
                self.assertEqual(float(values["finishColorAlpha"]), 0, "particles should fade out")


class SoundTest(unittest.TestCase):
    def sounds(self):
        # the spoken words under voice/ are checked by tests/assets/voice
        return [n for n in manifest_names() if n.endswith(".mp3") and not n.startswith("voice/")]

    def test_every_sound_decodes_as_mono_44100(self):
        self.assertEqual(set(self.sounds()), set(EFFECTS + PRAISES + [MUSIC]))
        for name in self.sounds():
            with self.subTest(name):
                self.assertGreater(float(sox_info(asset(name), "-D")), 0.05)
                self.assertEqual(sox_info(asset(name), "-r"), str(RATE))
                self.assertEqual(sox_info(asset(name), "-c"), "1")

    def test_lengths(self):
        # (names, shortest, longest) in seconds
        for names, shortest, longest in [(EFFECTS, 0.05, 2.0), (PRAISES, 0.3, 2.5), ([MUSIC], 30, 60)]:
            for name in names:
                with self.subTest(name):
                    gap = lame_gapless(asset(name))
                    self.assertIsNotNone(gap, "no LAME gapless tag")
                    delay, padding, frames = gap
                    seconds = (frames * 1152 - delay - padding) / RATE
                    self.assertTrue(shortest <= seconds <= longest, seconds)
                    # a player that ignores the tag plays the encoder's delay and padding too
                    self.assertLessEqual(float(sox_info(asset(name), "-D")), longest)

    def test_praises_differ(self):
        contents = set()
        for name in PRAISES:
            with open(asset(name), "rb") as f:
                contents.add(f.read())
        self.assertEqual(len(contents), len(PRAISES))

    def test_music_is_quieter_than_the_effects(self):
        # by loudness, as a listener hears it: the effects share one loudness, so a soft tap has
        # lower peaks than the music and is still heard above it
        def peak(name):
            return max(abs(s) for s in decode_gapless(asset(name)))
        music = loudness(asset(MUSIC))
        for name in EFFECTS:
            with self.subTest(name):
                self.assertLess(music, loudness(asset(name)))
                self.assertLessEqual(peak(name), 32767 * 0.9, "effects should keep some headroom")

    def test_effects_and_praises_share_one_loudness(self):
        # every effect and praise at -20 LUFS (EBU R128), within 1 LU; a wrong answer is never
        # louder than a praise
        levels = {name: loudness(asset(name)) for name in EFFECTS + PRAISES}
        for name, level in levels.items():
            with self.subTest(name):
                self.assertLessEqual(abs(level - LOUDNESS), 1.0, level)
        self.assertLessEqual(levels["Wrong_tap.mp3"], min(levels[p] for p in PRAISES) + 0.5)

    def test_music_loops_without_gap_or_click(self):
        gap = lame_gapless(asset(MUSIC))
        self.assertIsNotNone(gap, "no LAME gapless tag: a player cannot loop it without a gap")
        delay, padding, frames = gap
        loop = decode_gapless(asset(MUSIC))
        self.assertEqual(len(loop), frames * 1152 - delay - padding)

        def rms(part):
            return (sum(s * s for s in part) / len(part)) ** 0.5

        window = RATE // 50  # 20 ms
        overall = rms(loop[::7])
        head, tail = rms(loop[:window]), rms(loop[-window:])
        self.assertGreater(head, overall * 0.1, "silence at the start of the loop")
        self.assertGreater(tail, overall * 0.1, "silence at the end of the loop")
        around = loop[-1000:] + loop[:1000]
        steps = [abs(b - a) for a, b in zip(around, around[1:])]
        seam = steps[999]
        typical = sorted(steps)[len(steps) * 99 // 100]
        self.assertLessEqual(seam, max(typical * 2, 64), "a click where the loop wraps")


class FontTest(unittest.TestCase):
    def test_font_is_carlito_bold_truetype(self):
        with open(asset("calibrib.ttf"), "rb") as f:
            data = f.read()
        self.assertEqual(data[:4], b"\x00\x01\x00\x00")
        (tables,) = struct.unpack(">H", data[4:6])
        tags = {data[12 + 16 * i : 16 + 16 * i] for i in range(tables)}
        self.assertTrue({b"glyf", b"cmap", b"name", b"hmtx"} <= tags)
        self.assertIn("Carlito".encode("utf-16-be"), data)


if __name__ == "__main__":
    if len(sys.argv) < 2 or not os.path.isdir(sys.argv[1]):
        sys.exit("usage: test_assets.py ASSET_DIR")
    ASSETS = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
