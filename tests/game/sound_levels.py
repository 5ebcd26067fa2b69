#!/usr/bin/env python3
"""Tone levels in a recording of the game's mix (a 16-bit PCM WAV file, as OpenAL Soft's wave writer makes it).
  sound_levels.py FILE FROM TO HZ [HZ ...]  -> one line per frequency: "HZ LEVEL", the amplitude of that tone in
                                               the seconds FROM..TO of the recording (channels mixed); negative
                                               seconds count from the recording's end"""
import math
import struct
import sys
import wave


def samples(path, start, end):
    with wave.open(path, "rb") as w:
        rate, channels, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
        if width != 2:
            raise SystemExit("only 16-bit recordings are read")
        length = w.getnframes() / float(rate)
        start = start + length if start < 0 else start
        end = end + length if end < 0 else end
        first = min(w.getnframes(), int(start * rate))
        w.setpos(first)
        count = max(0, min(w.getnframes(), int(end * rate)) - first)
        raw = w.readframes(count)
    values = struct.unpack("<%dh" % (len(raw) // 2), raw)
    mixed = [sum(values[i:i + channels]) / (channels * 32768.0) for i in range(0, len(values), channels)]
    return mixed, rate


def level(mixed, rate, hz):
    """The amplitude of one frequency (Goertzel), 1.0 for a full-scale sine."""
    if not mixed:
        return 0.0
    k = 2.0 * math.cos(2.0 * math.pi * hz / rate)
    s1 = s2 = 0.0
    for x in mixed:
        s1, s2 = x + k * s1 - s2, s1
    power = s1 * s1 + s2 * s2 - k * s1 * s2
    return 2.0 * math.sqrt(max(power, 0.0)) / len(mixed)


def main(argv):
    mixed, rate = samples(argv[1], float(argv[2]), float(argv[3]))
    for hz in argv[4:]:
        print("%s %.6f" % (hz, level(mixed, rate, float(hz))))


if __name__ == "__main__":
    main(sys.argv)
