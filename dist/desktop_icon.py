#!/usr/bin/env python3
"""Makes the desktop's scalable icon from the game's one icon (web/icon.svg).

The home-screen icon fills its whole square because the phone or browser cuts it to its own
shape. A desktop draws an icon as it is, so the same picture is set in a rounded square with a
small margin, as desktop icons are.

    desktop_icon.py IN.svg OUT.svg
"""
import re
import sys

MARGIN = 24   # of the 512 units on each side
RADIUS = 88


def main(src, dst):
    with open(src, encoding="utf-8") as fh:
        text = fh.read()
    m = re.search(r"<svg\b[^>]*viewBox=\"0 0 512 512\"[^>]*>(.*)</svg>", text, re.S)
    if not m:
        sys.exit("desktop_icon.py: %s is not a 512 x 512 SVG" % src)
    inner = re.sub(r"<!--.*?-->", "", m.group(1), flags=re.S).strip()
    side = 512 - 2 * MARGIN
    scale = side / 512
    out = (
        '<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">\n'
        '  <defs><clipPath id="card"><rect width="512" height="512" rx="%g"/></clipPath></defs>\n'
        '  <g transform="translate(%d %d) scale(%g)" clip-path="url(#card)">\n    %s\n  </g>\n'
        "</svg>\n" % (RADIUS / scale, MARGIN, MARGIN, scale, inner))
    with open(dst, "w", encoding="utf-8") as fh:
        fh.write(out)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
