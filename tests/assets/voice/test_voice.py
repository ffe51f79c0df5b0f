#!/usr/bin/env python3
"""Checks the spoken words that tools/assets/voice/build.sh made into ASSET_DIR/voice.

Usage: test_voice.py ASSET_DIR

The vocabulary table (vocabulary/en.tsv) gives a clip for every catalogue entry in the form the
game shows it and each short form; the alphabet (vocabulary/alphabet_en.tsv) one for every
letter; tools/assets/voice/words.tsv one for the numbers 1 to 18, "plus", "is", "find" and
the games' spoken instructions; every clip must be listed in the manifest, decode as mono mp3 of
0.15 to 2.5 s without clipping, without more than 0.15 s of silence at either end and without
sounding in its last 30 ms (a click), at the praises' loudness; every spoken sum short; all
together at most 1.6 MB. Python's standard library, lame and ffmpeg (installed by the sound build).
"""

import concurrent.futures
import os
import re
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.dirname(HERE))
import sound_checks  # noqa: E402
sys.path.insert(0, os.path.join(ROOT, "vocabulary"))
import texts  # noqa: E402
import vocabulary  # noqa: E402
from sound_checks import loudness  # noqa: E402

TABLE = os.path.join(ROOT, "tools", "assets", "voice", "words.tsv")
MANIFEST = os.path.join(ROOT, "tools", "assets", "manifest.txt")
ASSETS = None  # set from the command line

MAX_TOTAL_BYTES = 1_600_000
# seconds; the quick words of a sum ("eight") are the shortest, an empty or cut clip shorter still
SHORTEST, LONGEST = 0.15, 2.5
MOST_SILENCE = 0.15  # seconds at either end
# below -50 dBFS counts as silence: the soft start of an "f" lies between -50 and -40
SILENCE = 10 ** (-50 / 20) * 32768
CLIPPED = 32767 * 0.99
# a clip that still sounds as it stops clicks: its last 30 ms stay below -45 dBFS
END, END_LEVEL = 0.03, 10 ** (-45 / 20) * 32768
# a sum is said as five clips ("three | plus | four | is | seven") right after one another
LONGEST_SUM = 2.0  # seconds, all five together
LOUDNESS, LOUDNESS_SPREAD = -20.0, 2.5  # LUFS of the praises; speech varies more than a jingle
# Each game's spoken instruction: a sentence, so it may run longer than a word.
INSTRUCTIONS = {
    "match_the_spelling": "Draw a line from each word to its picture.",
    "fill_the_blank": "Tap the two missing letters.",
    "match_the_shape": "Draw a line from each picture to its shadow.",
    "find_the_name": "Tap the name of the picture.",
    "abc": "Draw a line from each letter to its picture.",
    "match_the_pair": "Find the two cards that match.",
    "maths": "Draw a line from each sum to its answer.",
}
# Said a little quicker than the names, so that it is heard before the child moves on.
LONGEST_INSTRUCTION = 2.5  # seconds
NUMBERS = ("one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
           "fifteen sixteen seventeen eighteen").split()


def table():
    """Every clip: the catalogue's from the vocabulary table, then the rest from words.tsv."""
    rows = {name: (shown, said) for name, shown, said in vocabulary.clips()}
    for letter in texts.alphabet():
        rows[letter["clip"]] = (letter["letter"], letter["said"])
    with open(TABLE, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            name, shown, said = (line.rstrip("\n").split("\t") + ["", ""])[:3]
            # one clip, one source: a catalogue clip listed here as well would be said twice over
            assert name not in rows, name + " is in the vocabulary table and in words.tsv"
            rows[name] = (shown, said)
    return rows


def catalogue():
    entries = vocabulary.read()
    standard = [e["shown"] for e in entries]
    short = [e["short"] for e in entries if e["short"]]
    return standard, short


def decode(path):
    channels, rate, _, samples = sound_checks.decode(path)
    return channels, rate, samples


def clip(name):
    return os.path.join(ASSETS, "voice", name + ".mp3")


class TableTest(unittest.TestCase):
    def test_one_clip_per_shown_word_letter_and_number(self):
        rows = table()
        standard, short = catalogue()
        self.assertEqual(len(standard), 325)
        expected = {}
        for n, word in enumerate(standard):
            expected["word_%d" % n] = word.strip()
        for n, word in enumerate(short):
            expected["short_%d" % (240 + n)] = word
        for letter in "abcdefghijklmnopqrstuvwxyz":
            expected["letter_" + letter] = letter
        for n in range(1, 19):
            expected["number_%d" % n] = str(n)
        for word in ("plus", "is", "find"):
            expected[word] = word
        for game, said in INSTRUCTIONS.items():
            expected["instr_" + game] = said
        self.assertEqual({name: shown for name, (shown, _) in rows.items()}, expected)

    def test_letters_and_numbers_are_said_as_names(self):
        # a lone "a" is read as the article, "1" as a digit string: each has its name written out
        rows = table()
        for name, (shown, said) in rows.items():
            if name.startswith("letter_") or name.startswith("number_"):
                with self.subTest(name):
                    self.assertRegex(said, r"^[a-z][a-z ]+$")
        self.assertEqual([rows["number_%d" % n][1] for n in range(1, 19)], NUMBERS)

    def test_every_clip_is_in_the_manifest(self):
        with open(MANIFEST, encoding="utf-8") as f:
            listed = {line.strip() for line in f if line.strip()}
        for name in table():
            self.assertIn("voice/%s.mp3" % name, listed)


class ClipTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.names = sorted(table())
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            cls.decoded = dict(zip(cls.names, pool.map(lambda n: decode(clip(n)), cls.names)))

    def test_every_clip_decodes_as_mono_speech_of_the_right_length(self):
        for name in self.names:
            channels, rate, samples = self.decoded[name]
            with self.subTest(name):
                self.assertEqual(channels, 1)
                self.assertEqual(rate, 22050)
                longest = LONGEST_INSTRUCTION if name.startswith("instr_") else LONGEST
                self.assertTrue(SHORTEST <= len(samples) / rate <= longest, len(samples) / rate)

    def test_no_clipping_and_no_long_silence_at_either_end(self):
        for name in self.names:
            _, rate, samples = self.decoded[name]
            with self.subTest(name):
                self.assertLess(max(abs(s) for s in samples), CLIPPED)
                loud = [i for i, s in enumerate(samples) if abs(s) >= SILENCE]
                self.assertTrue(loud, "nothing but silence")
                self.assertLessEqual(loud[0] / rate, MOST_SILENCE, "silence before the word")
                self.assertLessEqual((len(samples) - 1 - loud[-1]) / rate, MOST_SILENCE, "silence after it")

    def test_no_clip_stops_while_it_sounds(self):
        for name in self.names:
            _, rate, samples = self.decoded[name]
            with self.subTest(name):
                end = samples[-int(END * rate):]
                self.assertLess(max(abs(s) for s in end), END_LEVEL, "still sounding as it ends")

    def test_every_sum_is_said_quickly(self):
        seconds = {name: len(samples) / rate for name, (_, rate, samples) in self.decoded.items()}
        for a in range(1, 18):
            for b in range(1, 19 - a):
                words = ["number_%d" % a, "plus", "number_%d" % b, "is", "number_%d" % (a + b)]
                with self.subTest("%d + %d" % (a, b)):
                    self.assertLessEqual(sum(seconds[w] for w in words), LONGEST_SUM)

    def test_clips_are_as_loud_as_the_praises(self):
        names = self.names[::7]  # a spread of 55 clips keeps the test quick
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            levels = dict(zip(names, pool.map(lambda n: loudness(clip(n)), names)))
        for name, level in levels.items():
            with self.subTest(name):
                self.assertLessEqual(abs(level - LOUDNESS), LOUDNESS_SPREAD, level)

    def test_all_clips_together_stay_small(self):
        total = sum(os.path.getsize(clip(n)) for n in self.names)
        self.assertLessEqual(total, MAX_TOTAL_BYTES, "%.2f MB" % (total / 1e6))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    ASSETS = sys.argv.pop(1)
    unittest.main()
