#!/usr/bin/env python3
"""Writes the packages' copyright file in Debian's machine-readable format (DEP-5).

Each Files paragraph names the files of the source tree a licence covers; the licence texts are
taken from ASSETS.md and tools/assets/pictures/LICENSES.md, so the notices never drift from what
the asset pipeline used. The catalogue pictures' icon sets come in through npm
(tools/assets/pictures/package-lock.json) and are named by the folder npm puts them in.

    debian_copyright.py SOURCE_DIR OUT
"""
import re
import sys
from pathlib import Path

FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"


def fenced_blocks(text):
    return re.findall(r"^```\n(.*?)^```$", text, flags=re.S | re.M)


def section(text, heading, level=3):
    """The text under a heading, up to the next heading of its level or above."""
    start = text.find(heading)
    if start < 0:
        sys.exit(f"debian_copyright: no section {heading!r}")
    rest = text[start + len(heading):]
    end = re.search(r"^#{2,%d} " % level, rest, flags=re.M)
    return rest[: end.start()] if end else rest


def only_block(text, heading):
    blocks = fenced_blocks(section(text, heading))
    if not blocks:
        sys.exit(f"debian_copyright: no licence text under {heading!r}")
    return blocks


def field_text(text):
    """A licence text as a DEP-5 continuation: each line indented, an empty line as " ."."""
    lines = text.strip("\n").split("\n")
    return "\n".join(" " + line.rstrip() if line.strip() else " ." for line in lines)


def folded(value):
    """A field's value with its continuation lines indented, as deb822 wants them."""
    first, *rest = value.split("\n")
    return "\n".join([first] + [line if line.startswith(" ") else " " + line for line in rest])


def main():
    source, out = Path(sys.argv[1]), Path(sys.argv[2])
    assets = (source / "ASSETS.md").read_text(encoding="utf-8")
    pictures = (source / "tools/assets/pictures/LICENSES.md").read_text(encoding="utf-8")
    mit = (source / "LICENSE").read_text(encoding="utf-8")
    mit_body = mit[mit.index("Permission is hereby granted"):]
    # The font licence by its text, whichever font the section is headed by.
    ofl = next((b for b in fenced_blocks(section(assets, "## Licence texts\n", level=2))
                if b.startswith("SIL OPEN FONT LICENSE Version 1.1")), None)
    if ofl is None:
        sys.exit("debian_copyright: no SIL Open Font License text in ASSETS.md")
    slt, slt_scm = only_block(assets, "### cmu_us_slt_arctic_hts voice")[:2]
    flite = only_block(assets, "### flite and its cmu_us_rms voice")[0]
    apache_note = ("On Debian systems the complete text of the Apache License, Version 2.0\n"
                   "is in /usr/share/common-licenses/Apache-2.0.")

    paragraphs = [
        {"Format": FORMAT, "Upstream-Name": "Tarnwick",
         "Upstream-Contact": "The Tarnwick developers",
         "Comment": "The program is the Tarnwick developers' own work. The pictures, sounds and\n"
                    "spoken words in /usr/share/tarnwick/assets are made at build time by\n"
                    "tools/assets/ from the files named below; the game's font is the one\n"
                    "of the font package the data package depends on."},
        {"Files": "*", "Copyright": "The Tarnwick developers", "License": "Expat"},
        {"Files": "tools/assets/pictures/drawn/* tools/assets/pictures/letters/*",
         "Copyright": "The Tarnwick developers", "License": "CC-BY-4.0",
         "Comment": "The catalogue pictures whose set in vocabulary/en.tsv is \"drawn\", and the\n"
                    "letters alp_*.png. The letter outlines are taken from the font Andika\n"
                    "Bold, Copyright (c) 2004-2022 SIL International, SIL Open Font License\n"
                    "1.1; the licence does not extend to artwork made with the font."},
        {"Files": "tools/assets/pictures/node_modules/@iconify-json/fluent-emoji-flat/*",
         "Copyright": "Microsoft Corporation", "License": "Expat",
         "Comment": "Fluent Emoji (https://github.com/microsoft/fluentui-emoji), the source of\n"
                    "the catalogue pictures whose set in vocabulary/en.tsv is\n"
                    "\"fluent-emoji-flat\", converted from SVG to PNG."},
        {"Files": "tools/assets/pictures/node_modules/@iconify-json/noto/*",
         "Copyright": "Google Inc.", "License": "Apache-2.0",
         "Comment": "Noto Emoji (https://github.com/googlefonts/noto-emoji), the source of the\n"
                    "catalogue pictures whose set in vocabulary/en.tsv is \"noto\"; the images\n"
                    "were modified: converted from SVG to PNG."},
        {"Files": "tools/assets/ui/svg/*",
         "Copyright": "The Tarnwick developers", "License": "Expat",
         "Comment": "The lettering inside the screen pictures is drawn with Comfortaa Bold\n"
                    "(Debian package fonts-comfortaa), Copyright 2011 The Comfortaa Project\n"
                    "Authors, SIL Open Font License 1.1. The font itself is not shipped."},
        {"Files": "tools/assets/sounds/*",
         "Copyright": "The Tarnwick developers", "License": "Expat and EST-2003",
         "Comment": "The sound effects and the music are synthesised with sox. The praises\n"
                    "apprication_*.mp3 are spoken by festival with the voice\n"
                    "cmu_us_slt_arctic_hts (Debian package festvox-us-slt-hts), whose notices\n"
                    "follow as EST-2003."},
        {"Files": "tools/assets/voice/*",
         "Copyright": "The Tarnwick developers", "License": "Expat and CMU-flite",
         "Comment": "The spoken words voice/*.mp3 are spoken by flite with its voice\n"
                    "cmu_us_rms (Debian package flite), whose notice follows as CMU-flite."},
        {"License": "Expat\n" + field_text(mit_body)},
        {"License": "Apache-2.0\n" + field_text(apache_note)},
        {"License": "CC-BY-4.0\n" + field_text(
            "Creative Commons Attribution 4.0 International.\n"
            "The licence text is at https://creativecommons.org/licenses/by/4.0/legalcode.")},
        {"License": "OFL-1.1\n" + field_text(ofl)},
        {"License": "EST-2003\n" + field_text(slt + "\n" + slt_scm)},
        {"License": "CMU-flite\n" + field_text(flite)},
    ]
    text = "\n".join("".join(f"{key}: {folded(value)}\n" for key, value in p.items())
                      for p in paragraphs)
    out.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
