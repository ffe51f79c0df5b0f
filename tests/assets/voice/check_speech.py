#!/usr/bin/env python3
"""Can a machine that does not know the game tell the words apart? Debian's offline recogniser
(pocketsphinx with its US English model) hears the clips, each group against a grammar of that
group only: the 325 catalogue names (at least 95 % must be heard as their own name), the 26
letters (at least 22) and the words of a sum, the numbers 1 to 18, "plus" and "is" (all of them).

Usage: check_speech.py ASSET_DIR [--list]

Prints the figures and every miss (--list: every clip and what was heard). The clips are brought
to 16 kHz without dither, so that the figure is the same from run to run: dither noise moved it by
a few names either way. This small recogniser is weakest on one-syllable words (fox, fish, cow):
listen to a miss before changing its clip. Needs sox (with mp3), pocketsphinx and
pocketsphinx-en-us; about a minute on two cores.
"""

import concurrent.futures
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "vocabulary"))
import vocabulary  # noqa: E402

MODEL = "/usr/share/pocketsphinx/model/en-us"
NUMBERS = ("one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
           "fifteen sixteen seventeen eighteen").split()


def groups():
    """[(group, least share heard right, {clip name: the words it must be heard as})]. A letter is
    heard as the letter itself (the dictionary knows each letter's name), whatever spelling the
    table gives the synthesiser."""
    names = {name: said or shown for name, shown, said in vocabulary.clips() if name.startswith("word_")}
    letters = {"letter_" + c: c for c in "abcdefghijklmnopqrstuvwxyz"}
    sums = {"number_%d" % (n + 1): w for n, w in enumerate(NUMBERS)}
    sums.update({"plus": "plus", "is": "is"})
    return [("names", 0.95, names), ("letters", 22 / 26, letters), ("sums", 1.0, sums)]


def heard(clip, grammar, tmp):
    # 16 kHz as the model expects, with a moment of silence around the word as a person leaves it
    wav = os.path.join(tmp, os.path.basename(clip) + ".wav")
    subprocess.run(["sox", "-D", clip, "-r", "16000", "-c", "1", "-b", "16", wav, "pad", "0.3", "0.3"],
                   check=True, env=dict(os.environ, SOX_OPTS="-R -V1"))
    run = subprocess.run(["pocketsphinx_continuous", "-infile", wav, "-jsgf", grammar, "-logfn", os.devnull,
                          "-hmm", os.path.join(MODEL, "en-us"),
                          "-dict", os.path.join(MODEL, "cmudict-en-us.dict"),
                          # the clips are clean: the noise estimate only eats into short words
                          "-remove_noise", "no"],
                         capture_output=True, text=True, check=True)
    lines = [l for l in run.stdout.splitlines() if l.strip()]
    return lines[-1].strip() if lines else ""


def measure(path_of, workers=2):
    """[(group, least share, {clip: expected}, {clip: heard})] for clips at path_of(clip name)."""
    out = []
    with tempfile.TemporaryDirectory() as tmp:
        for group, least, expected in groups():
            grammar = os.path.join(tmp, group + ".gram")
            with open(grammar, "w", encoding="utf-8") as f:
                f.write("#JSGF V1.0;\ngrammar %s;\npublic <word> = %s;\n"
                        % (group, " | ".join(sorted(set(expected.values())))))
            clips = sorted(expected)
            with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
                results = list(pool.map(lambda n: heard(path_of(n), grammar, tmp), clips))
            out.append((group, least, expected, dict(zip(clips, results))))
    return out


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    assets, listing = sys.argv[1], "--list" in sys.argv
    failed = False
    for group, least, expected, results in measure(lambda n: os.path.join(assets, "voice", n + ".mp3")):
        right = [n for n, h in results.items() if h == expected[n]]
        share = len(right) / len(results)
        print("%s: %d of %d heard right (%.1f %%)" % (group, len(right), len(results), 100 * share))
        for n, h in sorted(results.items()):
            if listing or h != expected[n]:
                print("  %s %r heard as %r" % (n, expected[n], h))
        if share < least - 1e-9:
            print("  fewer than %.1f %% of the %s heard right" % (100 * least, group))
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
