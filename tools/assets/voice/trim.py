#!/usr/bin/env python3
"""trim.py IN.wav OUT.wav LEAD TAIL [LEVEL] : cuts the silence around a spoken word, keeping LEAD
seconds of what the voice made before the first and TAIL seconds after the last sample above
LEVEL dBFS (default -40). The voice's own quiet lead-in is kept rather than replaced by digital
silence: the breath before a soft "w" or the fading "s" is part of the word. 16-bit mono WAV in
and out (Python's standard library only)."""

import struct
import sys
import wave


def main():
    src, dst, lead, tail = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
    threshold = 10 ** (float(sys.argv[5] if len(sys.argv) > 5 else -40) / 20) * 32768
    with wave.open(src) as w:
        params = w.getparams()
        frames = w.readframes(w.getnframes())
    if params.sampwidth != 2 or params.nchannels != 1:
        sys.exit("trim.py: expected 16-bit mono")
    samples = struct.unpack("<%dh" % (len(frames) // 2), frames)
    loud = [i for i, s in enumerate(samples) if abs(s) >= threshold]
    if not loud:
        sys.exit("trim.py: %s is silent" % src)
    first = max(0, loud[0] - int(lead * params.framerate))
    last = min(len(samples), loud[-1] + 1 + int(tail * params.framerate))
    with wave.open(dst, "wb") as w:
        w.setparams(params)
        w.writeframes(frames[2 * first : 2 * last])


if __name__ == "__main__":
    main()
