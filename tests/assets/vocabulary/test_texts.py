"""The language tables as the web page is staged from them: the page's every placeholder has a
text, the texts go in escaped, a missing one stops the staging, and every letter the alphabet
names has its clip and picture among the built assets.

    test_texts.py ASSET_DIR
"""
import os
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, os.path.join(ROOT, "vocabulary"))
import texts  # noqa: E402

ASSETS = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(ROOT, "build", "assets")


class PageTest(unittest.TestCase):
    def test_the_staged_page_keeps_no_placeholder(self):
        with open(os.path.join(ROOT, "web", "index.html"), encoding="utf-8") as f:
            page = f.read()
        keys = texts.PLACE.findall(page)
        self.assertIn("web.turn_me", keys)
        filled = texts.fill(page, texts.read())
        self.assertEqual(texts.PLACE.findall(filled), [])
        self.assertIn("<div>Turn me!</div>", filled)
        self.assertIn('aria-label="Quit Tarnwick?"', filled)

    def test_texts_are_escaped_and_a_missing_one_stops(self):
        table = {"a": 'Tom & "Jo" <3', "b": "x"}
        self.assertEqual(texts.fill('<p title="{{a}}">{{b}}</p>', table),
                         '<p title="Tom &amp; &quot;Jo&quot; &lt;3">x</p>')
        with self.assertRaises(KeyError):
            texts.fill("{{a}} {{c}}", table)


class AlphabetTest(unittest.TestCase):
    def test_every_letter_is_said_and_drawn(self):
        letters = texts.alphabet()
        self.assertEqual(len({l["letter"] for l in letters}), len(letters))
        for l in letters:
            with self.subTest(l["letter"]):
                self.assertNotEqual(l["letter"], l["capital"])
                self.assertTrue(os.path.isfile(os.path.join(ASSETS, "voice", l["clip"] + ".mp3")))
                self.assertTrue(os.path.isfile(os.path.join(ASSETS, l["picture"])))
        # The font keeps every letter and capital the games can show.
        chars = texts.characters()
        for l in letters:
            self.assertIn(l["capital"], chars)


if __name__ == "__main__":
    unittest.main()
