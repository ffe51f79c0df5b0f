#!/usr/bin/env python3
"""Checks the catalogue and letter pictures in an asset folder.

usage: test_pictures.py ASSET_DIR

The game loads "small_%d.png" and "big_%d.png" for every catalogue entry 0..324 and "alp_%s.png"
for the letters; it draws the small pictures as silhouettes (black at opacity 150) in Match the
Shape, so a picture's alpha channel must outline a visible object and leave the corners clear,
and two entries showing the same picture would make two answers look alike.
"""
import hashlib
import math
import os
import struct
import sys
import unittest
import zlib

CATALOGUE_SIZE = 325
LETTERS = "abcdefghijklmnopqrstuvwxyz"
SMALL, BIG, LETTER = 150, 420, 130
# A visible object covers a fair part of its square (the thinnest, the rake, covers 8 %); a stray
# dot, a hairline or a nearly blank render does not.
MIN_OPAQUE_SHARE = 0.05
ASSET_DIR = None

# Match the Shape shows the black shadows (opacity 150) of five consecutive small pictures a level.
SHAPE_LEVELS = 65
SHAPE_ROWS = 5
# What a silhouette covers: a pixel the shadow darkens visibly.
SHADOW_ALPHA = 32
# What a child confuses in two shadows is their shape, not their size or place: each mask is moved
# so its centre of mass is in the middle of a SHAPE_GRID square and scaled so it covers
# SHAPE_AREA of it, and the two are compared (intersection over union) at the best of the shifts
# up to SHAPE_SHIFT grid cells either way, which forgives a tool or a stalk pulling the centre
# aside. The other half is how close a shadow is to its own convex hull (its area over the hull's):
# a lump without a handle, stalk, leg or notch tells nothing but its proportions, so two such lumps
# are alike at a lower overlap.
SHAPE_GRID = 64
SHAPE_AREA = 0.25
SHAPE_SHIFT = 8
# Figures from the drawings a review at phone size judged (shape overlap, solidities): a robot's
# head and a school bag 0.83 (0.87, 0.97); lumps near their hulls: an eye and a frog 0.78 (0.98,
# 0.94), a potato and a tomato 0.75 (0.98, 0.91), an egg and a doughnut 0.84, a cookie and a lion's
# head 0.85, a cheese and a die 0.83. Pairs told apart at a glance reach 0.80 to 0.82 where one has
# parts: an elephant and a bus, an apple and a fox, a kiwi and a tree. The review's other look-alikes
# stay under both limits, since no limit on shape alone fails them without failing pairs like those:
# a pen drive and a ruler 0.80, an aquarium and a cupboard 0.79, a sandwich and a hot dog 0.71, five
# head-and-shoulder uniforms told apart by small tools 0.70, four splashes of paint 0.57. Those are
# judged by eye on the level sheet.
MAX_SHAPE_OVERLAP = 0.83
LUMP_SOLIDITY = 0.90
MAX_LUMP_OVERLAP = 0.75
# Share of its bounding box a shadow fills: at 0.94 and above it is a plain rectangle that tells
# nothing (a closed book, a door, a fridge, a building all looked alike at 0.94 to 1.00); the
# fullest shapes kept, an open book and a bus, fill 0.92 and 0.91.
MAX_FILL = 0.93
# Half-transparent pixels (alpha 16 to 229) with no clear pixel within 2 px, that is inside the
# outline and not its soft edge: they show as see-through patches in the shadow. A see-through
# glass or a paint stroke drawn at 70 % made 700 to 940; the most left in a picture is 121.
SEE_THROUGH_MIN, SEE_THROUGH_MAX = 16, 230
MAX_SEE_THROUGH = 200


class PngError(Exception):
    pass


def decode_png(path):
    """Returns (width, height, rows) of an 8-bit RGB(A) PNG or a palette PNG of 1 to 8 bits a pixel
    (what pngquant writes, its alpha in tRNS); rows are bytes of RGBA."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise PngError("not a PNG file")
    pos = 8
    ihdr = None
    palette = None
    trns = b""
    idat = []
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length:
            raise PngError("truncated %s chunk" % kind.decode("latin-1"))
        crc = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            raise PngError("bad CRC in %s chunk" % kind.decode("latin-1"))
        if kind == b"IHDR":
            ihdr = body
        elif kind == b"PLTE":
            palette = body
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        pos += 12 + length
    if ihdr is None or not idat:
        raise PngError("no image data")
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", ihdr)
    if interlace or not ((colour in (2, 6) and depth == 8) or (colour == 3 and depth in (1, 2, 4, 8))):
        raise PngError("expected 8-bit RGB(A) or a palette without interlace, got depth %d colour %d"
                       % (depth, colour))
    if colour == 3 and (palette is None or len(palette) % 3):
        raise PngError("palette picture without a palette")
    channels = {2: 3, 3: 1, 6: 4}[colour]
    step = max(1, channels * depth // 8)
    raw = zlib.decompress(b"".join(idat))
    stride = (width * channels * depth + 7) // 8
    if len(raw) != height * (stride + 1):
        raise PngError("image data has the wrong length")
    rows = []
    prev = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for x in range(step, stride):
                line[x] = (line[x] + line[x - step]) & 255
        elif kind == 2:
            for x in range(stride):
                line[x] = (line[x] + prev[x]) & 255
        elif kind == 3:
            for x in range(stride):
                left = line[x - step] if x >= step else 0
                line[x] = (line[x] + ((left + prev[x]) >> 1)) & 255
        elif kind == 4:
            for x in range(stride):
                a = line[x - step] if x >= step else 0
                b = prev[x]
                c = prev[x - step] if x >= step else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        elif kind != 0:
            raise PngError("unknown filter %d" % kind)
        rows.append(bytes(line))
        prev = line
    if channels == 3:
        rows = [b"".join(r[i:i + 3] + b"\xff" for i in range(0, len(r), 3)) for r in rows]
    elif colour == 3:
        count = len(palette) // 3
        rgba = [palette[3 * i:3 * i + 3] + bytes([trns[i] if i < len(trns) else 255]) for i in range(count)]
        mask = (1 << depth) - 1
        expanded = []
        for r in rows:
            if depth == 8:
                indexes = r
            else:
                indexes = [(r[(x * depth) >> 3] >> (8 - depth - ((x * depth) & 7))) & mask for x in range(width)]
            if max(indexes) >= count:
                raise PngError("palette index out of range")
            expanded.append(b"".join(rgba[i] for i in indexes))
        rows = expanded
    return width, height, rows


def alpha_at(rows, x, y):
    return rows[y][x * 4 + 3]


def opaque_share(width, height, rows):
    opaque = sum(1 for r in rows for a in r[3::4] if a >= 128)
    return opaque / float(width * height)


def catalogue_files():
    for n in range(CATALOGUE_SIZE):
        yield "small_%d.png" % n, SMALL
        yield "big_%d.png" % n, BIG


def letter_files():
    for letter in LETTERS:
        yield "alp_%s.png" % letter, LETTER


def shadow_mask(width, height, rows):
    return [[a >= SHADOW_ALPHA for a in r[3::4]] for r in rows]


def mask_box(mask):
    """(x0, y0, x1, y1) of the set pixels, or None for an empty mask."""
    ys = [y for y, r in enumerate(mask) if any(r)]
    if not ys:
        return None
    xs = [x for x in range(len(mask[0])) if any(r[x] for r in mask)]
    return xs[0], ys[0], xs[-1] + 1, ys[-1] + 1


def fill_share(mask):
    """The share of its bounding box the mask fills."""
    box = mask_box(mask)
    if box is None:
        return 0.0
    x0, y0, x1, y1 = box
    return sum(sum(r[x0:x1]) for r in mask[y0:y1]) / float((x1 - x0) * (y1 - y0))


def normalised_shape(mask):
    """The mask centred on its centre of mass in a SHAPE_GRID square and scaled to cover
    SHAPE_AREA of it, as one int of SHAPE_GRID bits per row (bit x is column x)."""
    area = sum(sum(r) for r in mask)
    if not area:
        return [0] * SHAPE_GRID
    cx = sum(x + 0.5 for r in mask for x, v in enumerate(r) if v) / area
    cy = sum((y + 0.5) * sum(r) for y, r in enumerate(mask)) / area
    scale = math.sqrt(SHAPE_AREA * SHAPE_GRID * SHAPE_GRID / area)
    height, width = len(mask), len(mask[0])
    rows = []
    for gy in range(SHAPE_GRID):
        sy = int(math.floor((gy + 0.5 - SHAPE_GRID / 2.0) / scale + cy))
        bits = 0
        if 0 <= sy < height:
            row = mask[sy]
            for gx in range(SHAPE_GRID):
                sx = int(math.floor((gx + 0.5 - SHAPE_GRID / 2.0) / scale + cx))
                if 0 <= sx < width and row[sx]:
                    bits |= 1 << gx
        rows.append(bits)
    return rows


def shape_overlap(a, b, shift=SHAPE_SHIFT):
    """Intersection over union of two normalised shapes at the best shift of b by up to shift
    cells (in steps of two) either way."""
    count_a = sum(bin(r).count("1") for r in a)
    count_b = sum(bin(r).count("1") for r in b)
    full = (1 << SHAPE_GRID) - 1
    best = 0.0
    for dy in range(-shift, shift + 1, 2):
        for dx in range(-shift, shift + 1, 2):
            both = 0
            for y in range(max(0, -dy), min(SHAPE_GRID, SHAPE_GRID - dy)):
                row = b[y + dy]
                moved = (row << dx) & full if dx >= 0 else row >> -dx
                both += bin(a[y] & moved).count("1")
            either = count_a + count_b - both
            if either:
                best = max(best, both / float(either))
    return best


def solidity(mask):
    """The mask's area over the area of its convex hull (1 for a convex shape)."""
    corners = []
    for y, r in enumerate(mask):
        xs = [x for x, v in enumerate(r) if v]
        if xs:
            corners += [(xs[0], y), (xs[0], y + 1), (xs[-1] + 1, y), (xs[-1] + 1, y + 1)]
    corners = sorted(set(corners))
    if len(corners) < 3:
        return 0.0

    def turn(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    lower, upper = [], []
    for p in corners:
        while len(lower) >= 2 and turn(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(corners):
        while len(upper) >= 2 and turn(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    hull = lower[:-1] + upper[:-1]
    hull_area = abs(sum(hull[i][0] * hull[i - 1][1] - hull[i - 1][0] * hull[i][1] for i in range(len(hull)))) / 2.0
    return sum(sum(r) for r in mask) / hull_area if hull_area else 0.0


def look_alike(shape_a, solid_a, shape_b, solid_b):
    """The pair's shape overlap if a child would take one shadow for the other, else None."""
    similar = shape_overlap(shape_a, shape_b)
    lumps = min(solid_a, solid_b) >= LUMP_SOLIDITY
    if similar > MAX_SHAPE_OVERLAP or (lumps and similar > MAX_LUMP_OVERLAP):
        return similar
    return None


def see_through_pixels(width, height, rows):
    alpha = [r[3::4] for r in rows]
    count = 0
    for y in range(height):
        for x in range(width):
            if SEE_THROUGH_MIN <= alpha[y][x] < SEE_THROUGH_MAX and all(
                alpha[yy][xx] >= SEE_THROUGH_MIN
                for yy in range(max(0, y - 2), min(height, y + 3))
                for xx in range(max(0, x - 2), min(width, x + 3))
            ):
                count += 1
    return count


class SilhouetteMeasureTest(unittest.TestCase):
    """The measures below, on shapes whose answers are known."""

    @staticmethod
    def picture(size, inside):
        """Rows of RGBA with alpha from inside(x, y) (0..255)."""
        return [bytes(v for x in range(size) for v in (0, 0, 0, inside(x, y))) for y in range(size)]

    def test_a_square_fills_its_box_and_a_disc_does_not(self):
        square = self.picture(40, lambda x, y: 255 if 5 <= x < 35 and 5 <= y < 35 else 0)
        disc = self.picture(100, lambda x, y: 255 if (x - 49.5) ** 2 + (y - 49.5) ** 2 < 40 ** 2 else 0)
        self.assertAlmostEqual(fill_share(shadow_mask(40, 40, square)), 1.0)
        self.assertAlmostEqual(fill_share(shadow_mask(100, 100, disc)), 3.14159 / 4, delta=0.02)

    def test_a_shape_overlaps_itself_moved_and_resized_but_not_another(self):
        def shape(size, inside):
            return normalised_shape(shadow_mask(size, size, self.picture(size, inside)))

        small = shape(60, lambda x, y: 255 if 5 <= x < 20 and 40 <= y < 55 else 0)
        big = shape(60, lambda x, y: 255 if 10 <= x < 50 and 10 <= y < 50 else 0)
        bar = shape(60, lambda x, y: 255 if 2 <= x < 58 and 25 <= y < 35 else 0)
        self.assertGreater(shape_overlap(small, big), 0.95)
        self.assertLess(shape_overlap(big, bar), 0.4)
        self.assertEqual(look_alike(small, 0.5, big, 0.5), shape_overlap(small, big))
        self.assertIsNone(look_alike(big, 1.0, bar, 1.0))

    def test_a_shift_forgives_a_handle_pulling_the_centre_aside(self):
        # A disc with a long thin handle to the right against the bare disc: centred on their
        # centres of mass alone the discs miss each other by the handle's pull.
        def pan(x, y):
            return 255 if (x - 40) ** 2 + (y - 60) ** 2 < 30 ** 2 or (60 <= x < 118 and 56 <= y < 64) else 0

        disc = normalised_shape(shadow_mask(120, 120, self.picture(120, lambda x, y: 255 if (x - 60) ** 2 + (y - 60) ** 2 < 30 ** 2 else 0)))
        with_handle = normalised_shape(shadow_mask(120, 120, self.picture(120, pan)))
        self.assertGreater(shape_overlap(disc, with_handle), shape_overlap(disc, with_handle, shift=0) + 0.05)

    def test_convex_shapes_are_solid_and_a_crescent_is_not(self):
        square = self.picture(40, lambda x, y: 255 if 5 <= x < 35 and 5 <= y < 35 else 0)
        crescent = self.picture(100, lambda x, y: 255 if (x - 50) ** 2 + (y - 50) ** 2 < 40 ** 2
                                and (x - 70) ** 2 + (y - 50) ** 2 >= 35 ** 2 else 0)
        self.assertAlmostEqual(solidity(shadow_mask(40, 40, square)), 1.0)
        self.assertLess(solidity(shadow_mask(100, 100, crescent)), 0.6)

    def test_two_lumps_are_alike_where_two_shapes_with_parts_are_not(self):
        # A square and an oval fall between the two limits: as two plain lumps a child mixes them
        # up; the same overlap between shapes with parts (below the lump solidity) is told apart.
        square = normalised_shape(shadow_mask(60, 60, self.picture(60, lambda x, y: 255 if 10 <= x < 50 and 10 <= y < 50 else 0)))
        oval = normalised_shape(shadow_mask(60, 60, self.picture(60, lambda x, y: 255 if ((x - 30) / 27.0) ** 2 + ((y - 30) / 22.0) ** 2 < 1 else 0)))
        similar = shape_overlap(square, oval)
        self.assertTrue(MAX_LUMP_OVERLAP < similar <= MAX_SHAPE_OVERLAP, similar)
        self.assertEqual(look_alike(square, 1.0, oval, 1.0), similar)
        self.assertIsNone(look_alike(square, 1.0, oval, LUMP_SOLIDITY - 0.05))
        self.assertEqual(look_alike(square, 0.5, square, 0.5), 1.0)

    def test_half_transparent_inside_counts_and_a_soft_edge_does_not(self):
        def glass(x, y):
            if not (5 <= x < 35 and 5 <= y < 35):
                return 0
            return 120 if 12 <= x < 28 and 12 <= y < 28 else 255

        def soft(x, y):
            d = max(abs(x - 20), abs(y - 20))
            return 255 if d < 12 else 128 if d < 14 else 0

        self.assertEqual(see_through_pixels(40, 40, self.picture(40, glass)), 16 * 16)
        self.assertEqual(see_through_pixels(40, 40, self.picture(40, soft)), 0)


class DecoderTest(unittest.TestCase):
    """The checks below are only as good as this decoder, so it is tested against PNGs built here."""

    def write_png(self, name, width, height, pixels, filter_kind):
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

        raw = b""
        stride = width * 4
        prev = bytes(stride)
        for y in range(height):
            line = pixels[y * stride:(y + 1) * stride]
            if filter_kind == 2:  # "up": store the difference to the row above
                enc = bytes((line[i] - prev[i]) & 255 for i in range(stride))
            else:
                enc = line
            raw += bytes([filter_kind]) + enc
            prev = line
        path = os.path.join(self.tmp, name)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw)))
            f.write(chunk(b"IEND", b""))
        return path

    def setUp(self):
        import tempfile

        self.tmp = tempfile.mkdtemp()

    def test_decodes_pixels_with_none_and_up_filters(self):
        pixels = bytes([10, 20, 30, 0, 200, 100, 50, 255, 1, 2, 3, 128, 250, 240, 230, 7])
        for filter_kind in (0, 2):
            with self.subTest(filter=filter_kind):
                w, h, rows = decode_png(self.write_png("p%d.png" % filter_kind, 2, 2, pixels, filter_kind))
                self.assertEqual((w, h), (2, 2))
                self.assertEqual(b"".join(rows), pixels)
                self.assertEqual(alpha_at(rows, 1, 0), 255)
                self.assertEqual(alpha_at(rows, 1, 1), 7)

    def test_decodes_palette_pictures_of_every_depth(self):
        # pngquant writes a palette, with fewer bits a pixel when few colours are left.
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

        palette = bytes([255, 0, 0, 0, 255, 0])
        trns = bytes([0])  # entry 0 clear, entry 1 (not listed) opaque
        indexes = [[0, 1, 1], [1, 0, 1]]
        for depth in (1, 2, 4, 8):
            with self.subTest(depth=depth):
                raw = b""
                for row in indexes:
                    bits = "".join(format(i, "0%db" % depth) for i in row)
                    bits += "0" * (-len(bits) % 8)
                    raw += b"\x00" + bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
                path = os.path.join(self.tmp, "pal%d.png" % depth)
                with open(path, "wb") as f:
                    f.write(b"\x89PNG\r\n\x1a\n")
                    f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", 3, 2, depth, 3, 0, 0, 0)))
                    f.write(chunk(b"PLTE", palette))
                    f.write(chunk(b"tRNS", trns))
                    f.write(chunk(b"IDAT", zlib.compress(raw)))
                    f.write(chunk(b"IEND", b""))
                w, h, rows = decode_png(path)
                self.assertEqual((w, h), (3, 2))
                self.assertEqual(rows[0], bytes([255, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 255]))
                self.assertEqual(rows[1], bytes([0, 255, 0, 255, 255, 0, 0, 0, 0, 255, 0, 255]))

    def test_rejects_broken_files(self):
        good = self.write_png("g.png", 2, 2, bytes(16), 0)
        with open(good, "rb") as f:
            data = f.read()
        cases = {
            "empty": b"",
            "not a png": b"GIF89a" + data[6:],
            "truncated": data[: len(data) // 2],
            "bad crc": data[:20] + bytes([data[20] ^ 1]) + data[21:],
        }
        for name, content in cases.items():
            with self.subTest(case=name):
                path = os.path.join(self.tmp, "bad.png")
                with open(path, "wb") as f:
                    f.write(content)
                with self.assertRaises((PngError, zlib.error, struct.error)):
                    decode_png(path)


class PicturesTest(unittest.TestCase):
    decoded = {}

    @classmethod
    def load(cls, name):
        if name not in cls.decoded:
            cls.decoded[name] = decode_png(os.path.join(ASSET_DIR, name))
        return cls.decoded[name]

    def check_picture(self, name, size):
        path = os.path.join(ASSET_DIR, name)
        self.assertTrue(os.path.isfile(path), "missing")
        self.assertGreater(os.path.getsize(path), 0, "empty file")
        try:
            width, height, rows = self.load(name)
        except (PngError, zlib.error, struct.error) as e:
            self.fail("unreadable: %s" % e)
        self.assertEqual((width, height), (size, size), "wrong size")
        last = size - 1
        for x, y in ((0, 0), (last, 0), (0, last), (last, last)):
            self.assertEqual(alpha_at(rows, x, y), 0, "corner (%d, %d) is not transparent" % (x, y))
        self.assertGreaterEqual(opaque_share(width, height, rows), MIN_OPAQUE_SHARE, "too little is visible")

    def test_catalogue_pictures_are_readable_sized_and_outlined(self):
        for name, size in catalogue_files():
            with self.subTest(picture=name):
                self.check_picture(name, size)

    def test_letter_pictures_are_readable_sized_and_outlined(self):
        for name, size in letter_files():
            with self.subTest(picture=name):
                self.check_picture(name, size)

    def test_no_two_catalogue_entries_show_the_same_picture(self):
        for prefix in ("small", "big"):
            seen = {}
            for n in range(CATALOGUE_SIZE):
                name = "%s_%d.png" % (prefix, n)
                try:
                    _, _, rows = self.load(name)
                except (OSError, PngError, zlib.error, struct.error):
                    continue  # reported by the test above
                digest = hashlib.sha256(b"".join(rows)).hexdigest()
                with self.subTest(picture=name):
                    if digest in seen:
                        self.fail("%s shows the same pixels as %s" % (name, seen[digest]))
                seen.setdefault(digest, name)

    def test_small_and_big_picture_of_an_entry_show_the_same_outline(self):
        # The games show the small picture in one place and the big one in another for the same
        # word, so a big picture that got another word's drawing would teach the wrong word.
        for n in range(CATALOGUE_SIZE):
            with self.subTest(entry=n):
                try:
                    _, _, small = self.load("small_%d.png" % n)
                    _, _, big = self.load("big_%d.png" % n)
                except (OSError, PngError, zlib.error, struct.error):
                    continue
                differ = 0
                for y in range(0, SMALL, 5):
                    for x in range(0, SMALL, 5):
                        bx, by = (x * BIG + BIG // 2) // SMALL, (y * BIG + BIG // 2) // SMALL
                        if (alpha_at(small, x, y) >= 128) != (alpha_at(big, bx, by) >= 128):
                            differ += 1
                self.assertLess(differ, 0.08 * (SMALL // 5) ** 2, "the two sizes have different outlines")


class SilhouetteTest(unittest.TestCase):
    """Match the Shape asks a child to tell five shadows apart: each must say what it is."""

    masks = None

    @classmethod
    def setUpClass(cls):
        cls.masks = {}
        for n in range(CATALOGUE_SIZE):
            try:
                width, height, rows = PicturesTest.load("small_%d.png" % n)
            except (OSError, PngError, zlib.error, struct.error):
                continue  # reported by PicturesTest
            mask = shadow_mask(width, height, rows)
            cls.masks[n] = (normalised_shape(mask), solidity(mask), fill_share(mask),
                            see_through_pixels(width, height, rows))

    def test_no_two_shadows_of_a_level_look_alike(self):
        alike = []
        for level in range(SHAPE_LEVELS):
            numbers = [n for n in range(SHAPE_ROWS * level, SHAPE_ROWS * level + SHAPE_ROWS) if n in self.masks]
            for i, a in enumerate(numbers):
                for b in numbers[i + 1:]:
                    (shape_a, solid_a), (shape_b, solid_b) = self.masks[a][:2], self.masks[b][:2]
                    similar = look_alike(shape_a, solid_a, shape_b, solid_b)
                    if similar is not None:
                        alike.append("level %d: %d and %d overlap %.2f (solidity %.2f and %.2f)"
                                     % (level, a, b, similar, solid_a, solid_b))
        self.assertEqual(alike, [])

    def test_no_shadow_is_a_plain_rectangle(self):
        full = ["%d fills %.3f of its box" % (n, m[2]) for n, m in sorted(self.masks.items()) if m[2] > MAX_FILL]
        self.assertEqual(full, [])

    def test_no_shadow_has_see_through_patches(self):
        patchy = ["%d has %d half-transparent pixels inside" % (n, m[3])
                  for n, m in sorted(self.masks.items()) if m[3] > MAX_SEE_THROUGH]
        self.assertEqual(patchy, [])


def main():
    global ASSET_DIR
    if len(sys.argv) < 2 or not os.path.isdir(sys.argv[1]):
        print("usage: test_pictures.py ASSET_DIR", file=sys.stderr)
        return 2
    ASSET_DIR = sys.argv[1]
    result = unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[2:], exit=False).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
