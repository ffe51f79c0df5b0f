#!/usr/bin/env python3
"""trim.py IN.wav OUT.wav MARGIN : cuts the silence around a spoken word, keeping MARGIN seconds
of what the voice made before the first and after the last sample above -40 dBFS. The voice's own
quiet lead-in is kept rather than replaced by digital silence: the breath before a soft "w" or the
fading "s" is part of the word. 16-bit mono WAV in and out (Python's standard library only)."""

import struct
import sys
import wave

THRESHOLD = 10 ** (-40 / 20) * 32768


def main():
    src, dst, margin = sys.argv[1], sys.argv[2], float(sys.argv[3])
    with wave.open(src) as w:
        params = w.getparams()
        frames = w.readframes(w.getnframes())
    if params.sampwidth != 2 or params.nchannels != 1:
        sys.exit("trim.py: expected 16-bit mono")
    samples = struct.unpack("<%dh" % (len(frames) // 2), frames)
    loud = [i for i, s in enumerate(samples) if abs(s) >= THRESHOLD]
    if not loud:
        sys.exit("trim.py: %s is silent" % src)
    keep = int(margin * params.framerate)
    first, last = max(0, loud[0] - keep), min(len(samples), loud[-1] + 1 + keep)
    with wave.open(dst, "wb") as w:
        w.setparams(params)
        w.writeframes(frames[2 * first : 2 * last])


if __name__ == "__main__":
    main()
