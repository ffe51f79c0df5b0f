#!/usr/bin/python3
"""Mixes what a headless event log says was played and reports how well each word is heard.

    tools/audio/voice_mix.py LOG --assets build/assets [--wav mix.wav] [--min-db 10] [--json]

LOG holds the lines `tarnwick --headless --log` prints ("12.350 effect voice/word_3.mp3").
Every sound is decoded with ffmpeg to 44.1 kHz mono and placed at its logged time, with the
logged volumes ("volume effects 1.0", "volume music 0.3"), per-play gains ("effect x.mp3 gain
0.50") and ducks ("duck start effects 0.20 music 0.30" ... "duck end"), as a sink mixes them.
Gains change as steps at the logged times (a sink may ramp over a few ms). Two tracks come out:
the voice (clips under voice/, one at a time: a new clip or the end of the duck cuts the one
speaking) and the rest (effects, praises and the looping music).

For each spoken clip the report gives the word's level against the rest over the word's
length: the RMS in dB of each track, A-weighted (IEC 61672, so each band counts as loud as it
sounds; --weighting band keeps only 1-3 kHz, where the drop chime sits and where the synthetic
voice has little of its energy), over the part of the clip within 30 dB of its loudest 10 ms.
A clip with nothing under it reports the rest as silent (margin 99); a clip cut off more than
20 ms before its end is marked "(cut)". --wav writes the mix (voice + rest). With --min-db the
exit status is 1 when any whole (not cut) word stands less than that above the rest.
"""

import argparse
import json
import os
import subprocess
import sys

import numpy as np

RATE = 44100
BAND = (1000.0, 3000.0)
SILENT_DB = -200.0


def decode(path, cache={}):
    """A file's samples; a missing or undecodable file is silence, as in the sinks."""
    if path not in cache:
        out = b""
        if os.path.isfile(path):
            out = subprocess.run(
                ["ffmpeg", "-v", "quiet", "-i", path, "-ac", "1", "-ar", str(RATE), "-f", "f32le",
                 "-"], stdout=subprocess.PIPE).stdout
        cache[path] = np.frombuffer(out[: len(out) // 4 * 4], dtype=np.float32).astype(np.float64)
    return cache[path]


class Steps:
    """A gain that changes at given times: value(t) for sample arrays."""

    def __init__(self, start):
        self.times, self.values = [0.0], [start]

    def set(self, t, v):
        self.times.append(t)
        self.values.append(v)

    def over(self, start, n):
        t = start + np.arange(n) / RATE
        idx = np.searchsorted(np.array(self.times), t, side="right") - 1
        return np.array(self.values)[idx]


def parse(lines):
    events = []
    for line in lines:
        parts = line.rstrip("\n").split(" ", 2)
        if len(parts) < 3:
            continue
        try:
            t = float(parts[0])
        except ValueError:
            continue
        events.append((t, parts[1], parts[2]))
    return events


def effect_detail(detail):
    """'tap button.mp3 gain 0.50 loop' -> ('tap button.mp3', 0.5, True)."""
    loop = detail.endswith(" loop")
    if loop:
        detail = detail[: -len(" loop")]
    gain = 1.0
    at = detail.rfind(" gain ")
    if at >= 0:
        try:
            gain = float(detail[at + 6:])
            detail = detail[:at]
        except ValueError:
            pass
    return detail, gain, loop


def render(events, assets):
    end = max((t for t, _, _ in events), default=0.0) + 3.0
    n = int(end * RATE) + 1
    voice = np.zeros(n)
    effects = np.zeros(n)
    music = np.zeros(n)
    eff_vol, mus_vol = Steps(1.0), Steps(1.0)
    duck_eff, duck_mus = Steps(1.0), Steps(1.0)
    clips = []  # [start sample, end sample, name]
    for t, kind, detail in events:
        if kind == "volume":
            which, _, v = detail.partition(" ")
            (eff_vol if which == "effects" else mus_vol).set(t, float(v))
        elif kind == "duck":
            if detail.startswith("start"):
                f = detail.split()
                duck_eff.set(t, float(f[2]))
                duck_mus.set(t, float(f[4]))
            else:
                duck_eff.set(t, 1.0)
                duck_mus.set(t, 1.0)
                # The duck ends when its clip is over or the voice is stopped: the clip
                # speaking then stops at the latest.
                e = int(round(t * RATE))
                if clips and clips[-1][1] > e:
                    clips[-1][1] = max(clips[-1][0], e)
        elif kind == "music":
            # The game's music always loops; a new track replaces the one before.
            data = decode(os.path.join(assets, detail))
            s = int(round(t * RATE))
            if len(data) and s < n:
                music[s:] = np.tile(data, (n - s) // len(data) + 1)[: n - s]
        elif kind == "effect":
            name, gain, loop = effect_detail(detail)
            s = int(round(t * RATE))
            data = decode(os.path.join(assets, name))
            if not len(data) or s >= n:
                continue
            if name.startswith("voice/"):
                if clips and clips[-1][1] > s:
                    clips[-1][1] = s
                clips.append([s, min(n, s + len(data)), name])
            else:
                if loop:
                    data = np.tile(data, (n - s) // len(data) + 1)
                m = min(n - s, len(data))
                effects[s:s + m] += gain * data[:m]
    for c in clips:
        data = decode(os.path.join(assets, c[2]))
        voice[c[0]:c[1]] += data[: c[1] - c[0]]
        # Cut off more than 20 ms before its end (by the next clip, a praise or Back).
        c.append(c[1] - c[0] < len(data) - RATE // 50)
    ev = eff_vol.over(0.0, n)
    voice *= ev
    rest = effects * ev * duck_eff.over(0.0, n) + music * mus_vol.over(0.0, n) * duck_mus.over(0.0, n)
    return voice, rest, clips


def a_weight(f):
    """The A-weighting curve (IEC 61672) as an amplitude factor, 1 at 1 kHz."""
    f2 = f * f
    ra = (12194.0 ** 2 * f2 * f2) / ((f2 + 20.6 ** 2) * np.sqrt((f2 + 107.7 ** 2) * (f2 + 737.9 ** 2))
                                      * (f2 + 12194.0 ** 2))
    return ra * 10 ** (2.0 / 20)


def weigh(x, weighting):
    """The signal as the measure hears it: A-weighted, or only its 1-3 kHz band."""
    spectrum = np.fft.rfft(x)
    freqs = np.fft.rfftfreq(len(x), 1.0 / RATE)
    if weighting == "band":
        spectrum[(freqs < BAND[0]) | (freqs > BAND[1])] = 0
    else:
        spectrum *= a_weight(freqs)
    return np.fft.irfft(spectrum, len(x))


def db(x):
    r = np.sqrt(np.mean(x * x)) if len(x) else 0.0
    return 20 * np.log10(r) if r > 0 else SILENT_DB


def word_span(clip):
    """The part of a clip within 30 dB of its loudest 10 ms window."""
    w = RATE // 100
    if len(clip) < w:
        return 0, len(clip)
    windows = len(clip) // w
    levels = np.array([np.sqrt(np.mean(clip[i * w:(i + 1) * w] ** 2)) for i in range(windows)])
    loud = levels >= levels.max() * 10 ** (-30 / 20)
    idx = np.nonzero(loud)[0]
    return idx[0] * w, (idx[-1] + 1) * w


def measure(voice, rest, clips, weighting):
    vb, rb = weigh(voice, weighting), weigh(rest, weighting)
    report = []
    for s, e, name, cut in clips:
        if e - s <= 0:
            report.append({"time": s / RATE, "clip": name, "cut": True, "word_db": SILENT_DB,
                           "rest_db": SILENT_DB, "margin_db": 0.0})
            continue
        a, b = word_span(voice[s:e])
        word_db, rest_db = db(vb[s + a:s + b]), db(rb[s + a:s + b])
        margin = 99.0 if rest_db == SILENT_DB else word_db - rest_db
        report.append({"time": s / RATE, "clip": name, "cut": cut, "word_db": round(word_db, 2),
                       "rest_db": round(rest_db, 2), "margin_db": round(margin, 2)})
    return report


def write_wav(path, x):
    import wave
    peak = max(1.0, float(np.max(np.abs(x))) if len(x) else 1.0)
    pcm = np.clip(x / peak * 32767, -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("log")
    ap.add_argument("--assets", required=True)
    ap.add_argument("--wav")
    ap.add_argument("--min-db", type=float)
    ap.add_argument("--json", action="store_true")
    ap.add_argument("--weighting", choices=["a", "band"], default="a")
    args = ap.parse_args()
    with open(args.log, encoding="utf-8", errors="replace") as f:
        events = parse(f)
    voice, rest, clips = render(events, args.assets)
    if args.wav:
        write_wav(args.wav, voice + rest)
    report = measure(voice, rest, clips, args.weighting)
    # A clip cut off is said again whole (after a praise) or was given up for a newer one: the
    # words a child hears to their end are the ones that must stand out.
    margins = [r["margin_db"] for r in report if not r["cut"]]
    if args.json:
        print(json.dumps({"clips": report}))
    else:
        for r in report:
            print("%9.3f  %-28s word %7.2f dB  rest %7.2f dB  margin %6.2f dB%s" %
                  (r["time"], r["clip"], r["word_db"], r["rest_db"], r["margin_db"],
                   "  (cut)" if r["cut"] else ""))
        if margins:
            print("%d whole words (%d cut): margin median %.1f dB, min %.1f, max %.1f" %
                  (len(margins), len(report) - len(margins), float(np.median(margins)),
                   min(margins), max(margins)))
    if args.min_db is not None and (not margins or min(margins) < args.min_db):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
