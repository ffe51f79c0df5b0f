"""Reads a language's texts and alphabet (texts_LANG.tsv and alphabet_LANG.tsv beside this
file), the tables the game's own texts are made from (texts.cmake), for the web page's staging:
its words and accessible names, and the characters its font must keep.

    texts.read()            -> {key: text}, "\\n" in a text a line break
    texts.alphabet()        -> [{letter, capital, clip, picture, said}, ...]
    texts.py                prints the letters' clips for the voice build: clip, letter, said
    texts.fill(page, table) -> page with each {{key}} replaced by its text, HTML-escaped
"""

import html
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PLACE = re.compile(r"\{\{([A-Za-z0-9_.]+)\}\}")


def _rows(path):
    with open(path, encoding="utf-8") as f:
        lines = [line.rstrip("\n") for line in f if line.strip("\n")]
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[1:]]


def read(language="en"):
    return {r["key"]: r["text"].replace("\\n", "\n")
            for r in _rows(os.path.join(HERE, "texts_%s.tsv" % language))}


def alphabet(language="en"):
    return _rows(os.path.join(HERE, "alphabet_%s.tsv" % language))


def fill(page, table):
    """Every {{key}} of the page replaced by its text; a key the table lacks stops the staging
    rather than shipping a page with a hole in it."""
    missing = sorted(set(PLACE.findall(page)) - set(table))
    if missing:
        raise KeyError("no text for " + ", ".join(missing))
    return PLACE.sub(lambda m: html.escape(table[m.group(1)], quote=True), page)


def characters(language="en"):
    """Every character the language's texts and alphabet can show."""
    chars = set()
    for text in read(language).values():
        # A "{}" is a place the game fills (a number, a name), never drawn itself.
        chars.update(c for c in text.replace("{}", "") if c.isprintable())
    for letter in alphabet(language):
        chars.update(letter["letter"] + letter["capital"])
    return chars


if __name__ == "__main__":
    # The same three columns as the voice build's own words.tsv.
    for letter in alphabet():
        sys.stdout.write("\t".join((letter["clip"], letter["letter"], letter["said"])) + "\n")
