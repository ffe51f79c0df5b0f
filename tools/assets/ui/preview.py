#!/usr/bin/env python3
"""Draws the game's screens from a built asset folder as a 9:16 phone would show them.

Usage: preview.py ASSET_DIR OUT.png

Each screen is laid out with the positions, anchors and scales the game uses (design units of the
768 x 1024 canvas, origin bottom left, the 0.76 squash that the phone's exact-fit stretch undoes),
written as an SVG that places the PNGs, rendered with rsvg-convert and put side by side with
ImageMagick's montage. It is a look at the pictures together, not a test of the game.
"""

import base64
import functools
import os
import shutil
import struct
import subprocess
import sys
import tempfile

W, H = 768, 1024
PHONE_H = 1365  # 768 wide at 9:16
STRETCH = PHONE_H / H  # the exact-fit stretch of a 9:16 screen
SQUASH = 0.76
FONT = "Carlito"


@functools.lru_cache(maxsize=None)
def data_uri(path):
    # rsvg-convert only loads images beside the SVG; inlining them keeps the asset folder untouched
    with open(path, "rb") as f:
        return "data:image/png;base64," + base64.b64encode(f.read()).decode("ascii")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


class Screen:
    def __init__(self, assets, title):
        self.assets, self.title, self.parts = assets, title, []

    def _map(self, x, y, squashed):
        yd = H / 2 + (y - H / 2) * SQUASH if squashed else y
        return x, (H - yd) * STRETCH

    def sprite(self, name, x, y, sx=1.0, sy=1.0, anchor=(0.5, 0.5), squashed=True, rotate=0.0, opacity=1.0,
               silhouette=False):
        """A sprite at design point (x, y) with scale (sx, sy); squashed: its layer has the 0.76 squash."""
        path = os.path.join(self.assets, name)
        w, h = png_size(path)
        ex, ey = sx, sy * (SQUASH if squashed else 1.0) * STRETCH
        px, py = self._map(x, y, squashed)
        left, top = px - anchor[0] * w * ex, py - (1 - anchor[1]) * h * ey
        pivot = (px, py)
        filt = ' filter="url(#black)"' if silhouette else ""
        self.parts.append(
            f'<g transform="rotate({rotate} {pivot[0]:.1f} {pivot[1]:.1f})" opacity="{opacity}"{filt}>'
            f'<image xlink:href="{data_uri(path)}" x="{left:.1f}" y="{top:.1f}" width="{w * ex:.1f}" height="{h * ey:.1f}" '
            f'preserveAspectRatio="none"/></g>'
        )

    def label(self, text, x, y, size, colour, squashed=True, shadow=None):
        px, py = self._map(x, y, squashed)
        ey = (SQUASH if squashed else 1.0) * STRETCH
        style = f'font-family="{FONT}" font-weight="bold" font-size="{size}" text-anchor="middle" dominant-baseline="central"'
        for dx, dy, fill in ([(2, 2, shadow)] if shadow else []) + [(0, 0, colour)]:
            self.parts.append(
                f'<text transform="translate({px + dx:.1f} {py + dy:.1f}) scale(1 {ey:.3f})" {style} fill="{fill}">{text}</text>'
            )

    def line(self, a, b, name):
        """A joined pair's line: the 1 px line image stretched from centre a to centre b."""
        (ax, ay), (bx, by) = self._map(*a, True), self._map(*b, True)
        path = os.path.join(self.assets, name)
        w, _ = png_size(path)
        import math
        length = math.hypot(bx - ax, by - ay)
        angle = math.degrees(math.atan2(by - ay, bx - ax)) - 90
        self.parts.append(
            f'<g transform="translate({ax:.1f} {ay:.1f}) rotate({angle:.2f})">'
            f'<image xlink:href="{data_uri(path)}" x="{-w / 2}" y="0" width="{w}" height="{length:.1f}" preserveAspectRatio="none"/></g>'
        )

    def svg(self):
        return (
            f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="{W}" height="{PHONE_H}" viewBox="0 0 {W} {PHONE_H}">'
            '<defs><filter id="black"><feColorMatrix type="matrix" values="0 0 0 0 0  0 0 0 0 0  0 0 0 0 0  0 0 0 0.59 0"/></filter></defs>'
            f'<rect width="{W}" height="{PHONE_H}" fill="#000"/>' + "".join(self.parts) + "</svg>"
        )


def frame(s, background, title, size):
    s.sprite(background, W / 2, H / 2, 1, 1.35)
    s.sprite("bg_panel_up.png", W / 2, 1190, anchor=(0.5, 0.85))
    s.label(title, W / 2, 1190 - 0.85 * 260 + 130, size, "rgb(177,90,0)")
    s.sprite("p_sound_on.png", 691, 1190 - 55)
    s.sprite("back.png", 70, 1190 - 55)


def screens(assets):
    out = []

    s = Screen(assets, "splash")
    s.sprite("portrait-splash-screen.png", W / 2, H / 2, 1, 1.35)
    s.sprite("portrait_splash_screen.png", W / 2, H / 2)
    out.append(s)

    s = Screen(assets, "main menu")
    s.sprite("main_bg.png", W / 2, H / 2, squashed=False)
    objects = [((569.5, 306), (0.5, 0.0)), ((60.5, 530.5), (0.23, 0.75)), ((446, 324.5), (0.5, 0.0)),
               ((125.5, 285), (0.5, 0.0)), ((651, 95), (0.5, 0.0))]
    for i, ((x, y), anchor) in enumerate(objects):
        s.sprite("main_obj_%d.png" % (i + 1), x, y, anchor=anchor, squashed=False, sy=SQUASH)
    s.sprite("sound_on_button.png", 50, 630, squashed=False, sy=SQUASH)
    s.sprite("title_android.png", 384, 850, squashed=False, sy=SQUASH)
    s.sprite("play_button_ani.png", 384, 512, squashed=False, sy=SQUASH)
    s.sprite("play_button.png", 384, 512, squashed=False, sy=SQUASH)
    s.sprite("more_game_button.png", 718, 630, squashed=False, sy=SQUASH)
    s.sprite("rateus_button.png", 340, 200, squashed=False, sy=SQUASH)
    out.append(s)

    s = Screen(assets, "game picker")
    s.sprite("lvl_bg.png", W / 2, H / 2, 1, 1.35)
    s.sprite("select_level.png", W / 2, 1070)
    s.sprite("back.png", 50, 1070)
    s.sprite("next_btn.png", 703, 130)
    s.sprite("pre_btn.png", 65, 130, opacity=150 / 255)
    for i in range(4):
        s.sprite("lel_%d.png" % (i + 1), 200 if i % 2 == 0 else 568, 780 if i < 2 else 400)
    for k in range(2):
        s.sprite("n_round_back.png", 359 + 50 * k, 150)
    s.sprite("n_round_up.png", 359, 150)
    out.append(s)

    s = Screen(assets, "Match the Spelling")
    frame(s, "bg_1.png", "Match The Spelling", 60)
    words = ["APPLE", "BANANA", "CAT", "SWIMMING GOGGLES", "HELICOPTER"]
    for r in range(5):
        y = 930 - 192 * r
        s.sprite("v1_tex_btn.png", 160, y)
        size = 32 if len(words[r]) > 10 else 40
        s.label(words[r], 160, y, size, "rgb(0,72,255)")
        s.sprite("v1_obj_btn.png", 648, y)
        s.sprite("small_%d.png" % (r * 7), 648, y)
    s.line((160, 930), (648, 930 - 192 * 2), "v1_line_1.png")
    s.line((160, 738), (648, 738), "v1_line_2.png")
    out.append(s)

    s = Screen(assets, "ABC / Match the Shape")
    frame(s, "bg_2.png", "Match The Alphabet", 55)
    for r in range(5):
        y = 930 - 192 * r
        tile = "com_btn_2.png" if r < 3 else "com_btn_1.png"
        s.sprite(tile, 120, y)
        s.sprite(tile, 648, y)
        if r < 3:
            s.sprite("alp_%s.png" % "abc"[r], 120, y)
            s.sprite("small_%d.png" % r, 648, y)
        else:
            s.sprite("small_%d.png" % (r + 10), 120, y)
            s.sprite("small_%d.png" % (r + 10), 648, y, silhouette=True)
    s.line((120, 930), (648, 930), "v1_line_3.png")
    s.line((120, 738), (648, 546), "v1_line_4.png")
    out.append(s)

    s = Screen(assets, "Maths")
    frame(s, "bg_3.png", "Addition", 65)
    for r, (a, b) in enumerate([(15, 3), (2, 7), (9, 9), (4, 1), (12, 6)]):
        y = 930 - 192 * r
        s.sprite("math_tex_btn.png", 160, y)
        s.label("%d + %d" % (a, b), 160, y, 90, "rgb(0,72,255)", shadow="rgba(161,147,129,0.8)")
        s.sprite("com_btn_1.png", 648, y)
        s.label(str(a + b), 648, y, 90, "rgb(0,72,255)", shadow="rgba(161,147,129,0.8)")
    s.line((160, 546), (648, 546), "v1_line_5.png")
    out.append(s)

    s = Screen(assets, "Fill the Blank")
    frame(s, "bg_3.png", "Fill The Blank", 65)
    s.sprite("v2_pop.png", W / 2, 650)
    fw, fh = png_size(os.path.join(assets, "v2_pop.png"))
    s.sprite("big_0.png", W / 2 - fw / 2 + fw / 2, 650 - fh / 2 + fh / 1.7)
    for i, c in enumerate("A_P_E"):
        s.label(c, 300 + 40 * i, 425.37, 50, "yellow", shadow="black")
    s.sprite("bg_3_panel.png", W / 2, 230)
    for r, c in enumerate("PLKX"):
        s.sprite("v2_ans_tex_button.png", 96 + 192 * r, 230)
        s.label(c, 96 + 192 * r, 230, 60, "white", shadow="black")
    out.append(s)

    s = Screen(assets, "Find the Name")
    frame(s, "bg_2.png", "Find The Name", 65)
    s.sprite("v4_pop.png", W / 2, 650)
    fw, fh = png_size(os.path.join(assets, "v4_pop.png"))
    s.sprite("big_5.png", W / 2, 650 - fh / 2 + fh / 1.7)
    s.label("BLUEBERRY", W / 2, 425.37, 35, "white", shadow="rgba(162,158,135,0.8)")
    s.sprite("bg_2_panel.png", W / 2, 230)
    for r, (name, size) in enumerate([("DOG", 40), ("SWIMMING GOGGLES", 25), ("HELICOPTER", 35)]):
        s.sprite("v4_ans_btn.png", 134 + 250 * r, 230)
        s.label(name, 134 + 250 * r, 230, size, "rgb(134,41,0)", shadow="rgba(162,158,135,0.8)")
    out.append(s)

    s = Screen(assets, "Match the Pair")
    frame(s, "bg_4.png", "Match The Pair", 65)
    for slot in range(20):
        c, r = slot % 4, slot // 4
        x, y = 96 + 192 * c, [930, 730, 530, 330, 130][r]
        if slot in (1, 6, 13):
            s.sprite("card_open_new.png", x, y)
            s.sprite("small_%d.png" % (slot * 3), x, y)
        else:
            s.sprite("card_close_new.png", x, y)
    out.append(s)

    s = Screen(assets, "level complete")
    frame(s, "bg_1.png", "Match The Spelling", 60)
    s.sprite("bg_blank.png", W / 2, H / 2, 1, 2)
    s.sprite("level_up_pop.png", W / 2, 650)
    s.label("Congratulations", W / 2, 580, 65, "rgb(0,74,125)")
    s.sprite("com_btn_00.png", 264, 440)
    s.sprite("com_btn_01.png", 504, 440)
    out.append(s)

    s = Screen(assets, "exit prompt")
    s.sprite("main_bg.png", W / 2, H / 2, squashed=False)
    s.sprite("bg_blank.png", W / 2, H / 2, 1, 2)
    s.sprite("quit_panel.png", W / 2, H / 2, squashed=False, sy=SQUASH)
    s.sprite("quit_yes.png", W / 2 - 120, H / 2 - 80, squashed=False, sy=SQUASH)
    s.sprite("quit_no.png", W / 2 + 120, H / 2 - 80, squashed=False, sy=SQUASH)
    out.append(s)
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: preview.py ASSET_DIR OUT.png")
    assets, target = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    for tool, package in [("rsvg-convert", "librsvg2-bin"), ("montage", "imagemagick")]:
        if shutil.which(tool) is None:
            sys.exit("preview.py needs %s: apt-get install %s" % (tool, package))
    with tempfile.TemporaryDirectory() as tmp:
        shots = []
        for i, screen in enumerate(screens(assets)):
            svg, png = os.path.join(tmp, "%02d.svg" % i), os.path.join(tmp, "%02d.png" % i)
            with open(svg, "w") as f:
                f.write(screen.svg())
            subprocess.run(["rsvg-convert", svg, "-o", png], check=True)
            shots += ["-label", screen.title, png]
        subprocess.run(["montage", "-background", "#222", "-fill", "white", "-pointsize", "28",
                        "-geometry", "384x683+8+8", "-tile", "6x"] + shots + [target], check=True)


if __name__ == "__main__":
    main()
