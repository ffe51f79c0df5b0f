"""Reads the vocabulary table (en.tsv beside this file) for the voice build and the asset tests:
one dict per entry, {number, shown, short, said, set, icon, note}, the columns named by the
table's first line. The game's catalogue is made from the same table (catalogue.cmake)."""

import os
import sys

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "en.tsv")


def read(table=TABLE):
    with open(table, encoding="utf-8") as f:
        lines = [line.rstrip("\n") for line in f if line.strip("\n")]
    columns = lines[0].split("\t")
    entries = []
    for line in lines[1:]:
        fields = line.split("\t")
        entry = dict(zip(columns, fields + [""] * (len(columns) - len(fields))))
        entry["number"] = int(entry["number"])
        entries.append(entry)
    return entries


def clips(entries=None):
    """The catalogue's voice clips as (clip, shown, said) rows, said empty where the voice reads
    the shown form as it stands: "word_N" for every entry and "short_N" for each short form."""
    entries = read() if entries is None else entries
    rows = [("word_%d" % e["number"], e["shown"].strip(), e["said"]) for e in entries]
    rows += [("short_%d" % e["number"], e["short"], "") for e in entries if e["short"]]
    return rows


if __name__ == "__main__":
    # The voice build reads the clips as lines of the same three columns as its own words.tsv.
    for row in clips():
        sys.stdout.write("\t".join(row) + "\n")
