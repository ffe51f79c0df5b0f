"""What the asset checks measure of a sound, shared by the sound and the voice checks."""
import functools
import os
import struct
import subprocess
import tempfile
import wave


@functools.lru_cache(maxsize=None)
def loudness(path):
    """Integrated loudness in LUFS (EBU R128, ffmpeg's ebur128), of the sound played four times
    over so that a short one fills the 400 ms gating blocks."""
    run = subprocess.run(["ffmpeg", "-nostdin", "-nostats", "-hide_banner", "-stream_loop", "3", "-i", path,
                          "-af", "ebur128", "-f", "null", "-"], capture_output=True, text=True, check=True)
    summary = run.stderr[run.stderr.rindex("Integrated loudness"):]
    return float(summary.split("I:")[1].split()[0])


def decode(path):
    """(channels, rate, sample width, samples) as a gapless player plays them: lame's decoder
    drops the delay and padding of the tag. Samples are 16-bit, interleaved."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "out.wav")
        subprocess.run(["lame", "--quiet", "--decode", path, wav], check=True)
        with wave.open(wav) as w:
            channels, rate, width = w.getnchannels(), w.getframerate(), w.getsampwidth()
            frames = w.readframes(w.getnframes())
    return channels, rate, width, struct.unpack("<%dh" % (len(frames) // 2), frames)
