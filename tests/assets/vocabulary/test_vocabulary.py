#!/usr/bin/env python3
"""Checks the vocabulary table (vocabulary/en.tsv) and what it names.

Usage: test_vocabulary.py ASSET_DIR

The table holds the 325 catalogue entries numbered in order, each with a picture source that
exists (a drawing in tools/assets/pictures/drawn/ or icons the installed icon sets hold), a short
form only where Fill the Blank shortens the word and a spoken form only where it differs from the
shown one; the asset build made every picture and voice clip the table and words.tsv name.
"""

import json
import os
import sys
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "vocabulary"))
import vocabulary  # noqa: E402

PICTURES = os.path.join(ROOT, "tools", "assets", "pictures")
WORDS = os.path.join(ROOT, "tools", "assets", "voice", "words.tsv")
ICON_SETS = {"fluent-emoji-flat", "noto", "openmoji"}
ASSETS = None  # set from the command line


def own_clips():
    with open(WORDS, encoding="utf-8") as f:
        return [line.split("\t")[0] for line in f if line.strip() and not line.startswith("#")]


def icon_names(spec):
    """The icons a picture is composed of: "cook+pot-of-food@-0.3,0.5,0.5" names two."""
    return [part.split("@")[0] for part in spec.split("+")]


class TableTest(unittest.TestCase):
    def test_entries_are_numbered_in_order(self):
        entries = vocabulary.read()
        self.assertEqual([e["number"] for e in entries], list(range(325)))

    def test_short_and_spoken_forms_only_where_they_differ(self):
        entries = vocabulary.read()
        shortened = [e["number"] for e in entries if e["short"]]
        self.assertEqual(shortened, list(range(240, 252)))
        for e in entries:
            with self.subTest(e["number"]):
                self.assertNotEqual(e["short"], e["shown"])
                self.assertNotEqual(e["said"], e["shown"])
                # the voice says the word, so it must have one to say
                self.assertTrue((e["said"] or e["shown"]).strip())

    def test_every_picture_source_exists(self):
        sets = {}
        for name in ICON_SETS:
            path = os.path.join(PICTURES, "node_modules", "@iconify-json", name, "icons.json")
            if os.path.exists(path):
                with open(path, encoding="utf-8") as f:
                    data = json.load(f)
                sets[name] = set(data["icons"]) | set(data.get("aliases", {}))
        for e in vocabulary.read():
            with self.subTest(e["number"]):
                if e["set"] == "drawn":
                    self.assertTrue(os.path.isfile(os.path.join(PICTURES, "drawn", e["icon"] + ".svg")),
                                    e["icon"])
                    continue
                self.assertIn(e["set"], ICON_SETS)
                self.assertIn(e["set"], sets, "icon set not installed (the picture build does)")
                for icon in icon_names(e["icon"]):
                    self.assertIn(icon, sets[e["set"]])

    def test_words_tsv_leaves_the_catalogue_to_the_table(self):
        for name in own_clips():
            self.assertFalse(name.startswith(("word_", "short_")), name)


class AssetTest(unittest.TestCase):
    def test_every_picture_and_clip_named_was_built(self):
        names = ["%s_%d.png" % (size, e["number"]) for e in vocabulary.read() for size in ("small", "big")]
        names += ["voice/%s.mp3" % clip for clip, _, _ in vocabulary.clips()]
        names += ["voice/%s.mp3" % clip for clip in own_clips()]
        self.assertEqual(len(names), 2 * 325 + 325 + 12 + len(own_clips()))
        for name in names:
            with self.subTest(name):
                self.assertGreater(os.path.getsize(os.path.join(ASSETS, name)), 0)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    ASSETS = sys.argv.pop(1)
    unittest.main()
