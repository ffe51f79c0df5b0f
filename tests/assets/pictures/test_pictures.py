#!/usr/bin/env python3
"""Checks the catalogue and letter pictures in an asset folder.

usage: test_pictures.py ASSET_DIR

The game loads "small_%d.png" and "big_%d.png" for every catalogue entry 0..324 and "alp_%s.png"
for the letters; it draws the small pictures as silhouettes (black at opacity 150) in Match the
Shape, so a picture's alpha channel must outline a visible object and leave the corners clear,
and two entries showing the same picture would make two answers look alike.
"""
import hashlib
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
# Two shadows are compared as masks fitted into one square of FIT_BOX px (each scaled about its
# bounding box, proportions kept, centred) and also as the game shows them, unscaled; the
# intersection over union of either above MAX_LEVEL_OVERLAP is near-identical to a child: the four
# head-and-shoulders uniforms of one level were 0.79 to 0.93, a round cookie and a lion's head 0.89,
# a round tomato and pumpkin 0.85. Pairs a child tells apart at a glance (elephant and bus, cheese
# and sofa, shirt and coffee cup) measure 0.80 to 0.82, so the line cannot be lower.
FIT_BOX = 64
MAX_LEVEL_OVERLAP = 0.82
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


def fitted_mask(mask):
    """The mask scaled about its bounding box into FIT_BOX x FIT_BOX, proportions kept, centred;
    and the share of the bounding box the mask fills."""
    ys = [y for y, r in enumerate(mask) if any(r)]
    xs = [x for x in range(len(mask[0])) if any(r[x] for r in mask)]
    if not ys:
        return bytes(FIT_BOX * FIT_BOX), 0.0
    x0, x1, y0, y1 = xs[0], xs[-1] + 1, ys[0], ys[-1] + 1
    scale = FIT_BOX / float(max(x1 - x0, y1 - y0))
    ox = (FIT_BOX - (x1 - x0) * scale) / 2
    oy = (FIT_BOX - (y1 - y0) * scale) / 2
    out = bytearray(FIT_BOX * FIT_BOX)
    for fy in range(FIT_BOX):
        sy = (fy + 0.5 - oy) / scale + y0
        if not y0 <= sy < y1:
            continue
        row = mask[int(sy)]
        for fx in range(FIT_BOX):
            sx = (fx + 0.5 - ox) / scale + x0
            if x0 <= sx < x1 and row[int(sx)]:
                out[fy * FIT_BOX + fx] = 1
    filled = sum(sum(r[x0:x1]) for r in mask[y0:y1])
    return bytes(out), filled / float((x1 - x0) * (y1 - y0))


def overlap(a, b):
    """Intersection over union of two equally long 0/1 masks."""
    both = sum(1 for p, q in zip(a, b) if p and q)
    either = sum(1 for p, q in zip(a, b) if p or q)
    return both / float(either) if either else 1.0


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
        self.assertAlmostEqual(fitted_mask(shadow_mask(40, 40, square))[1], 1.0)
        self.assertAlmostEqual(fitted_mask(shadow_mask(100, 100, disc))[1], 3.14159 / 4, delta=0.02)

    def test_fitting_makes_a_small_and_a_big_square_alike_but_not_a_bar(self):
        small = self.picture(40, lambda x, y: 255 if 15 <= x < 25 and 15 <= y < 25 else 0)
        big = self.picture(40, lambda x, y: 255 if 2 <= x < 38 and 2 <= y < 38 else 0)
        bar = self.picture(40, lambda x, y: 255 if 2 <= x < 38 and 15 <= y < 25 else 0)
        fit = lambda p: fitted_mask(shadow_mask(40, 40, p))[0]
        self.assertGreater(overlap(fit(small), fit(big)), 0.95)
        self.assertLess(overlap(fit(big), fit(bar)), 0.4)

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
            fitted, fill = fitted_mask(mask)
            shown = bytes(1 if v else 0 for r in mask for v in r)
            cls.masks[n] = (fitted, fill, shown, see_through_pixels(width, height, rows))

    def test_no_two_shadows_of_a_level_are_near_identical(self):
        alike = []
        for level in range(SHAPE_LEVELS):
            numbers = [n for n in range(SHAPE_ROWS * level, SHAPE_ROWS * level + SHAPE_ROWS) if n in self.masks]
            for i, a in enumerate(numbers):
                for b in numbers[i + 1:]:
                    fitted = overlap(self.masks[a][0], self.masks[b][0])
                    shown = overlap(self.masks[a][2], self.masks[b][2])
                    if max(fitted, shown) > MAX_LEVEL_OVERLAP:
                        alike.append("level %d: %d and %d overlap %.2f fitted, %.2f as shown"
                                     % (level, a, b, fitted, shown))
        self.assertEqual(alike, [])

    def test_no_shadow_is_a_plain_rectangle(self):
        full = ["%d fills %.3f of its box" % (n, m[1]) for n, m in sorted(self.masks.items()) if m[1] > MAX_FILL]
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
