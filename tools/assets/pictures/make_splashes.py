#!/usr/bin/env python3
"""Writes the six colour words' drawings (drawn/*-color.svg): one design, a splash of paint, each
colour with its own outline so the shadows of one Match the Shape level differ.

usage: make_splashes.py DRAWN_DIR"""
import math, sys
def lobes(cx, cy, r, k, amp, rot, sx=1.0, sy=1.0):
    # a smooth blob whose rim swells into k rounded lobes
    pts = []
    n = k * 12
    for i in range(n):
        a = rot + 2 * math.pi * i / n
        rr = r * (1 + amp * ((1 + math.cos(k * (a - rot))) / 2) ** 2 * (1 - 0.25 * math.cos(3 * a + 1)))
        pts.append((cx + sx * rr * math.cos(a), cy + sy * rr * math.sin(a)))
    d = 'M%.1f %.1f' % pts[0]
    for i in range(n):
        p0, p1 = pts[i], pts[(i + 1) % n]
        mx, my = (p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2
        d += 'Q%.1f %.1f %.1f %.1f' % (p0[0], p0[1], mx, my)
    return d + 'Z'
def drip(x, top, bottom, w):
    return 'M%.1f %.1fV%.1fA%.1f %.1f 0 0 0 %.1f %.1fV%.1fZ' % (x - w / 2, top, bottom, w / 2, w / 2, x + w / 2, bottom, top)
def svg(name, colour, light, note, blob, drips=(), drops=()):
    p = ['<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 128 128">', '  <!-- %s -->' % note]
    p.append('  <path d="%s" fill="%s"/>' % (lobes(*blob), colour))
    for dx, t, b, w in drips:
        p.append('  <path d="%s" fill="%s"/>' % (drip(dx, t, b, w), colour))
    for x, y, r in drops:
        p.append('  <circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (x, y, r, colour))
    cx, cy, r = blob[0], blob[1], blob[2]
    p.append('  <path d="M%.1f %.1fQ%.1f %.1f %.1f %.1f" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round"/>' % (
        cx - r * 0.6, cy + r * 0.05, cx - r * 0.55, cy - r * 0.5, cx - r * 0.1, cy - r * 0.62, light))
    p.append('</svg>')
    open(sys.argv[1] + '/' + name + '.svg', 'w').write('\n'.join(p) + '\n')
N = "a splash of %s paint, every colour word drawn as a splash, each with its own outline so the colours' shadows differ: %s"
svg('orange-color', '#FF822D', '#FFC28F', N % ('orange', 'round, with eight short lobes and flying drops'),
    (64, 64, 38, 8, 0.45, 0.2), drops=((112, 18, 7), (14, 40, 6), (116, 100, 5), (20, 112, 5)))
svg('red-color', '#F8312F', '#FF9A98', N % ('red', 'with three drips running down'),
    (64, 48, 36, 6, 0.35, -0.5), drips=((44, 60, 112, 12), (70, 70, 120, 10), (92, 60, 98, 9)), drops=((112, 16, 6),))
svg('green-color', '#00B34A', '#8FE3AE', N % ('green', 'wide and low, with drops thrown to both sides'),
    (64, 70, 30, 5, 0.5, 0.0, 1.6, 0.8), drops=((8, 40, 6), (20, 28, 4), (120, 44, 6), (108, 30, 4), (64, 22, 5)))
svg('pink-color', '#FF6DAE', '#FFC2DD', N % ('pink', 'a tall splash thrown upward, with a drop above it'),
    (64, 76, 30, 5, 0.55, -1.5708, 0.85, 1.35), drops=((64, 10, 7), (34, 18, 5), (96, 22, 5)))
svg('purple-color', '#8D4FD8', '#CBA8F2', N % ('purple', 'thrown to one side, its drops trailing off to the right'),
    (46, 64, 34, 7, 0.3, 0.0), drops=((92, 50, 9), (110, 64, 7), (122, 76, 5), (100, 86, 5)))
svg('blue-color', '#1C8CF0', '#9ACBFA', N % ('blue', 'with one long drip and a big drop fallen from it'),
    (64, 46, 38, 9, 0.3, 0.3), drips=((80, 60, 98, 12),), drops=((80, 116, 8), (20, 100, 5)))
