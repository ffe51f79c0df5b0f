#!/usr/bin/env python3
"""Can a machine that does not know the game tell the names apart? The clips of all 325
catalogue names go through Debian's offline recogniser (pocketsphinx with its US English model),
restricted to a grammar of those 325 names; at least 90 % must be heard as their own name.

Usage: check_speech.py ASSET_DIR [--list]

Prints the figure and every miss (--list: every clip and what was heard). This small recogniser is
weakest on one-syllable words (fox, fish, cow): listen to a miss before changing its clip.
Needs sox (with mp3), pocketsphinx and pocketsphinx-en-us; about a minute on two cores.
"""

import concurrent.futures
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, "..", "..", "..", "tools", "assets", "voice", "words.tsv")
MODEL = "/usr/share/pocketsphinx/model/en-us"
LEAST_SHARE = 0.90


def names():
    """clip name -> the words the clip says (the table's spoken form)."""
    out = {}
    with open(TABLE, encoding="utf-8") as f:
        for line in f:
            if line.startswith("word_"):
                name, shown, said = (line.rstrip("\n").split("\t") + [""])[:3]
                out[name] = said or shown
    return out


def heard(clip, grammar, tmp):
    # 16 kHz as the model expects, with a moment of silence around the word as a person leaves it
    wav = os.path.join(tmp, os.path.basename(clip) + ".wav")
    subprocess.run(["sox", clip, "-r", "16000", "-c", "1", "-b", "16", wav, "pad", "0.3", "0.3"],
                   check=True, env=dict(os.environ, SOX_OPTS="-R -V1"))
    run = subprocess.run(["pocketsphinx_continuous", "-infile", wav, "-jsgf", grammar, "-logfn", os.devnull,
                          "-hmm", os.path.join(MODEL, "en-us"),
                          "-dict", os.path.join(MODEL, "cmudict-en-us.dict"),
                          # the clips are clean: the noise estimate only eats into short words
                          "-remove_noise", "no"],
                         capture_output=True, text=True, check=True)
    lines = [l for l in run.stdout.splitlines() if l.strip()]
    return lines[-1].strip() if lines else ""


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    assets, listing = sys.argv[1], "--list" in sys.argv
    said = names()
    with tempfile.TemporaryDirectory() as tmp:
        grammar = os.path.join(tmp, "names.gram")
        with open(grammar, "w", encoding="utf-8") as f:
            f.write("#JSGF V1.0;\ngrammar names;\npublic <name> = %s;\n" % " | ".join(sorted(set(said.values()))))
        clips = sorted(said, key=lambda n: int(n.split("_")[1]))
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            results = list(pool.map(
                lambda n: heard(os.path.join(assets, "voice", n + ".mp3"), grammar, tmp), clips))
    right = [n for n, h in zip(clips, results) if h == said[n]]
    share = len(right) / len(clips)
    print("%d of %d names heard right (%.1f %%)" % (len(right), len(clips), 100 * share))
    for n, h in zip(clips, results):
        if listing or h != said[n]:
            print("  %s %r heard as %r" % (n, said[n], h))
    if share < LEAST_SHARE:
        print("fewer than %d %% heard right" % (100 * LEAST_SHARE))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
