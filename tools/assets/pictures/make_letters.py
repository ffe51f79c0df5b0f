#!/usr/bin/python3
"""Draws the letter pictures letters/a.svg .. letters/z.svg from Andika Bold.

Andika's letter shapes were made for children who are learning to read (a single-storey "a",
a "g" as they write it), so the ABC game shows the letters they know. The glyph outlines are
copied into the SVG as paths, so the build needs no fonts and gives the same pixels everywhere.

Run by hand with Debian's python3-fonttools and fonts-sil-andika when the look should change;
the SVGs it writes are committed.
"""
import os
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.ttLib import TTFont

FONT = "/usr/share/fonts/truetype/andika/Andika-Bold.ttf"
HERE = os.path.dirname(os.path.abspath(__file__))

# One colour per letter, running round the colour wheel, each with a darker rim of its own hue;
# the neighbouring letters of a level never match. The colours are deep enough for a contrast of
# at least 4.5:1 to the pale tiles they lie on (bright yellow or orange was 1.3:1 to 2:1).
COLOURS = [
    ("#c62828", "#7f1414"), ("#b34700", "#6b2a00"), ("#806600", "#4d3d00"), ("#2e7d32", "#174019"),
    ("#00796b", "#003d36"), ("#1565c0", "#0b3466"), ("#6a1b9a", "#380e52"), ("#ad1457", "#5e0b2f"),
]

RIM_WIDTH = 90  # font units; Andika has 2048 to the em


def glyph_height(font, letter):
    glyph_set = font.getGlyphSet()
    bounds = BoundsPen(glyph_set)
    glyph_set[font.getBestCmap()[ord(letter)]].draw(bounds)
    return bounds.bounds[3] - bounds.bounds[1]


def letter_svg(font, letter, fill, rim, side):
    glyph_set = font.getGlyphSet()
    name = font.getBestCmap()[ord(letter)]
    bounds = BoundsPen(glyph_set)
    glyph_set[name].draw(bounds)
    x0, y0, x1, y1 = bounds.bounds
    pen = SVGPathPen(glyph_set)
    glyph_set[name].draw(pen)
    rim_width = RIM_WIDTH
    margin = rim_width
    width = x1 - x0 + 2 * margin
    height = y1 - y0 + 2 * margin
    # Font outlines grow upwards; the SVG's y axis grows downwards.
    transform = f"matrix(1 0 0 -1 {margin - x0} {y1 + margin})"
    shadow = round(rim_width * 0.6)
    # Every letter is framed in a square of the same side, so that all of them are drawn at one
    # scale with rims of one width; only a letter too big for it (the "j") gets a larger square.
    side = max(side, width, height + shadow)
    left = (width - side) / 2
    top = (height + shadow - side) / 2
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="{left:g} {top:g} {side:g} {side:g}">\n'
        f'  <path transform="translate(0 {shadow}) {transform}" d="{pen.getCommands()}" '
        f'fill="{rim}" stroke="{rim}" stroke-width="{2 * rim_width}" stroke-linejoin="round" opacity="0.35"/>\n'
        f'  <path transform="{transform}" d="{pen.getCommands()}" fill="{fill}" stroke="{rim}" '
        f'stroke-width="{2 * rim_width}" stroke-linejoin="round" paint-order="stroke"/>\n'
        "</svg>\n"
    )


def main():
    font = TTFont(FONT)
    out_dir = os.path.join(HERE, "letters")
    os.makedirs(out_dir, exist_ok=True)
    # The common square sits between the size of the small letters (a, c, e...) and of the tall
    # ones (b, d, h...): a small letter fills most of its button, and a tall one, framed by its own
    # height, is drawn only a fifth smaller, so neighbours look alike in weight and rim.
    small = max(glyph_height(font, letter) for letter in "acemnorsuvwxz")
    tall = max(glyph_height(font, letter) for letter in "bdhkl")
    side = (small + tall) / 2 + 2 * RIM_WIDTH + round(RIM_WIDTH * 0.6)
    for i, letter in enumerate("abcdefghijklmnopqrstuvwxyz"):
        fill, rim = COLOURS[i % len(COLOURS)]
        with open(os.path.join(out_dir, letter + ".svg"), "w", encoding="utf-8") as f:
            f.write(letter_svg(font, letter, fill, rim, side))
    return 0


if __name__ == "__main__":
    sys.exit(main())
